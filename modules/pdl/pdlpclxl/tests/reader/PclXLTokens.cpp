// The reader's own tables of the PCL XL binary format (data types, attributes, operators with
// the attributes each takes), its tokeniser and the checks of attributes and brackets.
#include <algorithm>
#include <bit>
#include <cstring>
#include <functional>
#include <sstream>

#include "PclXLReader.h"
#include "PjlLineChecker.h"

namespace pxlread {
namespace {

// --- Data types -----------------------------------------------------------------------------

enum Kind { kScalar, kArray, kXY, kBox };
enum Elem { kU8, kU16, kU32, kS16, kS32, kR32 };
struct TypeInfo {
  uint8_t tag;
  const char* name;
  Kind kind;
  Elem elem;
};
constexpr TypeInfo kTypes[] = {
    {0xC0, "ubyte", kScalar, kU8},          {0xC1, "uint16", kScalar, kU16},
    {0xC2, "uint32", kScalar, kU32},        {0xC3, "sint16", kScalar, kS16},
    {0xC4, "sint32", kScalar, kS32},        {0xC5, "real32", kScalar, kR32},
    {0xC8, "ubyte_array", kArray, kU8},     {0xC9, "uint16_array", kArray, kU16},
    {0xCA, "uint32_array", kArray, kU32},   {0xCB, "sint16_array", kArray, kS16},
    {0xCC, "sint32_array", kArray, kS32},   {0xCD, "real32_array", kArray, kR32},
    {0xD0, "ubyte_xy", kXY, kU8},           {0xD1, "uint16_xy", kXY, kU16},
    {0xD2, "uint32_xy", kXY, kU32},         {0xD3, "sint16_xy", kXY, kS16},
    {0xD4, "sint32_xy", kXY, kS32},         {0xD5, "real32_xy", kXY, kR32},
    {0xE0, "ubyte_box", kBox, kU8},         {0xE1, "uint16_box", kBox, kU16},
    {0xE2, "uint32_box", kBox, kU32},       {0xE3, "sint16_box", kBox, kS16},
    {0xE4, "sint32_box", kBox, kS32},       {0xE5, "real32_box", kBox, kR32},
};
const TypeInfo* FindType(uint8_t tag) {
  for (const auto& t : kTypes)
    if (t.tag == tag) return &t;
  return nullptr;
}
size_t ElemSize(Elem e) { return e == kU8 ? 1 : (e == kU16 || e == kS16) ? 2 : 4; }

// --- Attributes: id, name and the types this reader accepts for it -------------------------

struct AttrInfo {
  uint8_t id;
  const char* name;
  const char* types;  // type names separated by '|'
};
constexpr AttrInfo kAttrs[] = {
    {2, "PaletteDepth", "ubyte"},
    {3, "ColorSpace", "ubyte"},
    {4, "NullBrush", "ubyte"},
    {5, "NullPen", "ubyte"},
    {6, "PaletteData", "ubyte_array"},
    {8, "PatternSelectID", "sint16"},
    {9, "GrayLevel", "ubyte|real32"},
    {11, "RGBColor", "ubyte_array|real32_array"},
    {12, "PatternOrigin", "sint16_xy"},
    {13, "NewDestinationSize", "uint16_xy"},
    {33, "DeviceMatrix", "ubyte"},
    {34, "DitherMatrixDataType", "ubyte"},
    {35, "DitherOrigin", "sint16_xy|uint16_xy"},
    {37, "MediaSize", "ubyte|ubyte_array"},
    {38, "MediaSource", "ubyte"},
    {39, "MediaType", "ubyte_array"},
    {40, "Orientation", "ubyte"},
    {41, "PageAngle", "sint16"},
    {42, "PageOrigin", "sint16_xy|uint16_xy"},
    {43, "PageScale", "uint16_xy|real32_xy"},
    {44, "ROP3", "ubyte"},
    {45, "TxMode", "ubyte"},
    {47, "CustomMediaSize", "uint16_xy|real32_xy"},
    {48, "CustomMediaSizeUnits", "ubyte"},
    {49, "PageCopies", "uint16"},
    {50, "DitherMatrixSize", "uint16_xy"},
    {51, "DitherMatrixDepth", "ubyte"},
    {52, "SimplexPageMode", "ubyte"},
    {53, "DuplexPageMode", "ubyte"},
    {54, "DuplexPageSide", "ubyte"},
    {65, "ArcDirection", "ubyte"},
    {66, "BoundingBox", "sint16_box|uint16_box"},
    {67, "DashOffset", "uint16|sint16"},
    {68, "EllipseDimension", "uint16_xy"},
    {69, "EndPoint", "sint16_xy"},
    {70, "FillMode", "ubyte"},
    {71, "LineCapStyle", "ubyte"},
    {72, "LineJoinStyle", "ubyte"},
    {73, "MiterLength", "uint16"},
    {74, "LineDashStyle", "ubyte_array|uint16_array"},
    {75, "PenWidth", "uint16"},
    {76, "Point", "sint16_xy"},
    {77, "NumberOfPoints", "uint16"},
    {78, "SolidLine", "ubyte"},
    {79, "StartPoint", "sint16_xy"},
    {80, "PointType", "ubyte"},
    {81, "ControlPoint1", "sint16_xy"},
    {82, "ControlPoint2", "sint16_xy"},
    {83, "ClipRegion", "ubyte"},
    {84, "ClipMode", "ubyte"},
    {98, "ColorDepth", "ubyte"},
    {99, "BlockHeight", "uint16"},
    {100, "ColorMapping", "ubyte"},
    {101, "CompressMode", "ubyte"},
    {102, "DestinationBox", "uint16_box"},
    {103, "DestinationSize", "uint16_xy"},
    {104, "PatternPersistence", "ubyte"},
    {105, "PatternDefineID", "sint16"},
    {107, "SourceHeight", "uint16"},
    {108, "SourceWidth", "uint16"},
    {109, "StartLine", "uint16"},
    {110, "PadBytesMultiple", "ubyte"},
    {111, "BlockByteLength", "uint32"},
    {115, "NumberOfScanLines", "uint16"},
    {129, "CommentData", "ubyte_array"},
    {130, "DataOrg", "ubyte"},
    {134, "Measure", "ubyte"},
    {136, "SourceType", "ubyte"},
    {137, "UnitsPerMeasure", "uint16_xy|real32_xy"},
    {143, "ErrorReport", "ubyte"},
    {161, "CharAngle", "real32"},
    {162, "CharCode", "uint16"},
    {163, "CharDataSize", "uint16"},
    {164, "CharScale", "real32_xy"},
    {165, "CharShear", "real32_xy"},
    {166, "CharSize", "real32"},
    {167, "FontHeaderLength", "uint16"},
    {168, "FontName", "ubyte_array"},
    {169, "FontFormat", "ubyte"},
    {170, "SymbolSet", "uint16"},
    {171, "TextData", "ubyte_array|uint16_array"},
    {172, "CharSubModeArray", "ubyte_array"},
    {173, "WritingMode", "ubyte"},
    {175, "XSpacingData", "ubyte_array|sint16_array"},
    {176, "YSpacingData", "ubyte_array|sint16_array"},
    {177, "CharBoldValue", "real32"},
};
const AttrInfo* FindAttr(uint8_t id) {
  for (const auto& a : kAttrs)
    if (a.id == id) return &a;
  return nullptr;
}
const AttrInfo* FindAttrByName(std::string_view name) {
  for (const auto& a : kAttrs)
    if (name == a.name) return &a;
  return nullptr;
}

// --- Operators ------------------------------------------------------------------------------

enum DataRule { kNoData, kData, kMaybeData };
struct OpInfo {
  uint8_t code;
  const char* name;
  // Space-separated attribute names; "A|B" means exactly one of them. Required, then allowed.
  const char* required;
  const char* optional;
  DataRule data;
};
constexpr OpInfo kOps[] = {
    {0x41, "BeginSession", "Measure UnitsPerMeasure", "ErrorReport", kNoData},
    {0x42, "EndSession", "", "", kNoData},
    {0x43, "BeginPage", "Orientation MediaSize|CustomMediaSize",
     "MediaSource CustomMediaSizeUnits MediaType SimplexPageMode DuplexPageMode DuplexPageSide", kNoData},
    {0x44, "EndPage", "", "PageCopies", kNoData},
    {0x47, "Comment", "", "CommentData", kNoData},
    {0x48, "OpenDataSource", "SourceType DataOrg", "", kNoData},
    {0x49, "CloseDataSource", "", "", kNoData},
    {0x4F, "BeginFontHeader", "FontName FontFormat", "", kNoData},
    {0x50, "ReadFontHeader", "FontHeaderLength", "", kData},
    {0x51, "EndFontHeader", "", "", kNoData},
    {0x52, "BeginChar", "FontName", "", kNoData},
    {0x53, "ReadChar", "CharCode CharDataSize", "", kData},
    {0x54, "EndChar", "", "", kNoData},
    {0x55, "RemoveFont", "FontName", "", kNoData},
    {0x56, "SetCharAttributes", "WritingMode", "", kNoData},
    {0x62, "SetClipReplace", "ClipRegion", "", kNoData},
    {0x63, "SetBrushSource", "NullBrush|GrayLevel|RGBColor|PatternSelectID", "PatternOrigin NewDestinationSize", kNoData},
    {0x64, "SetCharAngle", "CharAngle", "", kNoData},
    {0x65, "SetCharScale", "CharScale", "", kNoData},
    {0x66, "SetCharShear", "CharShear", "", kNoData},
    {0x67, "SetClipIntersect", "ClipRegion", "", kNoData},
    {0x68, "SetClipRectangle", "ClipRegion BoundingBox", "", kNoData},
    {0x69, "SetClipToPage", "", "", kNoData},
    {0x6A, "SetColorSpace", "ColorSpace", "PaletteDepth PaletteData", kNoData},
    {0x6B, "SetCursor", "Point", "", kNoData},
    {0x6C, "SetCursorRel", "Point", "", kNoData},
    {0x6D, "SetHalftoneMethod", "DeviceMatrix|DitherMatrixDataType", "DitherMatrixSize DitherMatrixDepth DitherOrigin",
     kMaybeData},
    {0x6E, "SetFillMode", "FillMode", "", kNoData},
    {0x6F, "SetFont", "FontName CharSize SymbolSet", "", kNoData},
    {0x70, "SetLineDash", "LineDashStyle|SolidLine", "DashOffset", kNoData},
    {0x71, "SetLineCap", "LineCapStyle", "", kNoData},
    {0x72, "SetLineJoin", "LineJoinStyle", "", kNoData},
    {0x73, "SetMiterLimit", "MiterLength", "", kNoData},
    {0x74, "SetPageDefaultCTM", "", "", kNoData},
    {0x75, "SetPageOrigin", "PageOrigin", "", kNoData},
    {0x76, "SetPageRotation", "PageAngle", "", kNoData},
    {0x77, "SetPageScale", "PageScale", "", kNoData},
    {0x78, "SetPaintTxMode", "TxMode", "", kNoData},
    {0x79, "SetPenSource", "NullPen|GrayLevel|RGBColor|PatternSelectID", "PatternOrigin NewDestinationSize", kNoData},
    {0x7A, "SetPenWidth", "PenWidth", "", kNoData},
    {0x7B, "SetROP", "ROP3", "", kNoData},
    {0x7C, "SetSourceTxMode", "TxMode", "", kNoData},
    {0x7D, "SetCharBoldValue", "CharBoldValue", "", kNoData},
    {0x7F, "SetClipMode", "ClipMode", "", kNoData},
    {0x80, "SetPathToClip", "", "", kNoData},
    {0x81, "SetCharSubMode", "CharSubModeArray", "", kNoData},
    {0x84, "CloseSubPath", "", "", kNoData},
    {0x85, "NewPath", "", "", kNoData},
    {0x86, "PaintPath", "", "", kNoData},
    {0x91, "ArcPath", "BoundingBox StartPoint EndPoint", "ArcDirection", kNoData},
    {0x93, "BezierPath", "", "ControlPoint1 ControlPoint2 EndPoint NumberOfPoints PointType", kMaybeData},
    {0x95, "BezierRelPath", "", "ControlPoint1 ControlPoint2 EndPoint NumberOfPoints PointType", kMaybeData},
    {0x97, "ChordPath", "BoundingBox StartPoint EndPoint", "", kNoData},
    {0x99, "EllipsePath", "BoundingBox", "", kNoData},
    {0x9B, "LinePath", "", "EndPoint NumberOfPoints PointType", kMaybeData},
    {0x9D, "LineRelPath", "", "EndPoint NumberOfPoints PointType", kMaybeData},
    {0x9F, "PiePath", "BoundingBox StartPoint EndPoint", "ArcDirection", kNoData},
    {0xA0, "Rectangle", "BoundingBox", "", kNoData},
    {0xA1, "RectanglePath", "BoundingBox", "", kNoData},
    {0xA8, "Text", "TextData", "XSpacingData YSpacingData", kNoData},
    {0xB0, "BeginImage", "ColorDepth ColorMapping SourceWidth SourceHeight DestinationSize", "", kNoData},
    {0xB1, "ReadImage", "CompressMode StartLine BlockHeight", "PadBytesMultiple", kData},
    {0xB2, "EndImage", "", "", kNoData},
    {0xB3, "BeginRastPattern",
     "ColorDepth ColorMapping SourceWidth SourceHeight DestinationSize PatternDefineID PatternPersistence", "", kNoData},
    {0xB4, "ReadRastPattern", "CompressMode StartLine BlockHeight", "PadBytesMultiple", kData},
    {0xB5, "EndRastPattern", "", "", kNoData},
    {0xB6, "BeginScan", "", "", kNoData},
    {0xB8, "EndScan", "", "", kNoData},
    {0xB9, "ScanLineRel", "NumberOfScanLines", "", kData},
    {0xBF, "PassThrough", "", "", kData},
};
const OpInfo* FindOp(uint8_t code) {
  for (const auto& o : kOps)
    if (o.code == code) return &o;
  return nullptr;
}

std::vector<std::string> Words(const char* text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

bool TypeAllowed(const AttrInfo& a, uint8_t tag) {
  const char* name = TypeName(tag);
  if (!name) return false;
  std::string types = std::string("|") + a.types + "|";
  return types.find(std::string("|") + name + "|") != std::string::npos;
}

std::string Hex8(size_t v) {
  std::ostringstream s;
  s << "0x" << std::hex << std::uppercase << v;
  return s.str();
}

}  // namespace

// --- Public lookups -------------------------------------------------------------------------

std::string Value::Text() const { return raw; }

const Value* Operator::Find(uint8_t id) const {
  for (const auto& a : attributes)
    if (a.id == id) return &a.value;
  return nullptr;
}
double Operator::Number(uint8_t id, size_t i) const {
  const Value* v = Find(id);
  return v ? v->At(i) : 0;
}

const char* OperatorName(uint8_t code) {
  const OpInfo* o = FindOp(code);
  return o ? o->name : nullptr;
}
const char* AttributeName(uint8_t id) {
  const AttrInfo* a = FindAttr(id);
  return a ? a->name : nullptr;
}
const char* TypeName(uint8_t tag) {
  const TypeInfo* t = FindType(tag);
  return t ? t->name : nullptr;
}

// --- Tokeniser --------------------------------------------------------------------------------

std::string Tokenize(std::string_view s, std::vector<Operator>* ops) {
  ops->clear();
  size_t pos = 0;
  auto byteAt = [&](size_t i) { return static_cast<uint8_t>(s[i]); };
  auto need = [&](size_t n) { return pos + n <= s.size(); };
  auto readElem = [&](Elem e, double* out) {
    size_t n = ElemSize(e);
    uint32_t u = 0;
    for (size_t i = 0; i < n; ++i) u |= uint32_t{byteAt(pos + i)} << (8 * i);
    pos += n;
    switch (e) {
      case kU8: case kU16: case kU32: *out = u; break;
      case kS16: *out = static_cast<int16_t>(u); break;
      case kS32: *out = static_cast<int32_t>(u); break;
      case kR32: *out = std::bit_cast<float>(u); break;
    }
  };
  std::vector<Attribute> pending;
  bool haveValue = false;
  Value value;
  while (pos < s.size()) {
    size_t at = pos;
    uint8_t b = byteAt(pos);
    if (const TypeInfo* t = FindType(b)) {
      if (haveValue) return "offset " + Hex8(at) + ": a value follows a value without an attribute id";
      ++pos;
      value = Value{};
      value.tag = b;
      size_t count = t->kind == kScalar ? 1 : t->kind == kXY ? 2 : t->kind == kBox ? 4 : 0;
      if (t->kind == kArray) {
        if (!need(1)) return "offset " + Hex8(at) + ": stream ends inside an array";
        uint8_t countTag = byteAt(pos++);
        if (countTag == 0xC0) {
          if (!need(1)) return "offset " + Hex8(at) + ": stream ends inside an array";
          count = byteAt(pos++);
        } else if (countTag == 0xC1) {
          if (!need(2)) return "offset " + Hex8(at) + ": stream ends inside an array";
          count = byteAt(pos) | byteAt(pos + 1) << 8;
          pos += 2;
        } else {
          return "offset " + Hex8(at) + ": array length of type " + Hex8(countTag);
        }
        if (!need(count * ElemSize(t->elem))) return "offset " + Hex8(at) + ": stream ends inside an array";
        value.raw = std::string(s.substr(pos, count * ElemSize(t->elem)));
      } else if (!need(count * ElemSize(t->elem))) {
        return "offset " + Hex8(at) + ": stream ends inside a value";
      }
      for (size_t i = 0; i < count; ++i) {
        double d;
        readElem(t->elem, &d);
        value.numbers.push_back(d);
      }
      haveValue = true;
      continue;
    }
    if (b == 0xF8 || b == 0xF9) {
      size_t n = b == 0xF8 ? 1 : 2;
      if (!need(1 + n)) return "offset " + Hex8(at) + ": stream ends inside an attribute id";
      uint16_t id = byteAt(pos + 1) | (n == 2 ? byteAt(pos + 2) << 8 : 0);
      pos += 1 + n;
      if (!haveValue) return "offset " + Hex8(at) + ": attribute id " + std::to_string(id) + " without a value";
      if (id > 255 || !FindAttr(static_cast<uint8_t>(id)))
        return "offset " + Hex8(at) + ": unknown attribute " + std::to_string(id);
      pending.push_back(Attribute{static_cast<uint8_t>(id), value});
      haveValue = false;
      continue;
    }
    if (b == 0xFA || b == 0xFB) return "offset " + Hex8(at) + ": embedded data without an operator";
    if (const OpInfo* o = FindOp(b)) {
      if (haveValue) return "offset " + Hex8(at) + ": " + o->name + ": a value without an attribute id";
      Operator op;
      op.offset = at;
      op.code = b;
      op.attributes = std::move(pending);
      pending.clear();
      ++pos;
      if (pos < s.size() && (byteAt(pos) == 0xFA || byteAt(pos) == 0xFB)) {
        size_t n = byteAt(pos) == 0xFB ? 1 : 4;
        if (!need(1 + n)) return "offset " + Hex8(pos) + ": stream ends inside a data length";
        uint32_t length = 0;
        for (size_t i = 0; i < n; ++i) length |= uint32_t{byteAt(pos + 1 + i)} << (8 * i);
        pos += 1 + n;
        if (!need(length)) return "offset " + Hex8(at) + ": " + o->name + ": embedded data longer than the stream";
        op.hasData = true;
        op.data = std::string(s.substr(pos, length));
        pos += length;
      }
      ops->push_back(std::move(op));
      continue;
    }
    // White space bytes of the binary binding are allowed between tokens.
    if (b == 0x00 || (b >= 0x09 && b <= 0x0D) || b == 0x20) {
      if (haveValue || !pending.empty()) return "offset " + Hex8(at) + ": white space inside an operator";
      ++pos;
      continue;
    }
    return "offset " + Hex8(at) + ": byte " + Hex8(b) + " is no data type, attribute or operator";
  }
  if (haveValue || !pending.empty()) return "offset " + Hex8(s.size()) + ": stream ends inside an operator";
  return "";
}

// --- Checks -----------------------------------------------------------------------------------

namespace {

// The names of the printer-resident fonts of PCL XL printers, as the published font lists of the
// format give them: 16 characters, the family at the start, the style at the end, spaces
// between. A font the stream selects without downloading it must be one of these; any other
// name is substituted by the printer, which reports it on a page of its own.
const std::set<std::string>& ResidentFontNames() {
  static const std::set<std::string> names = {
      "Albertus      Md", "Albertus      Xb", "AntiqOlive      ", "AntiqOlive    Bd", "AntiqOlive    It",
      "Arial           ", "Arial         Bd", "Arial         It", "Arial       BdIt", "CG Omega        ",
      "CG Omega      Bd", "CG Omega      It", "CG Omega    BdIt", "CG Times        ", "CG Times      Bd",
      "CG Times      It", "CG Times    BdIt", "Clarendon   CdBd", "Coronet         ", "Courier         ",
      "Courier       Bd", "Courier       It", "Courier     BdIt", "CourierPS       ", "CourierPS     Bd",
      "CourierPS     Ob", "CourierPS   BdOb", "Helvetica       ", "Helvetica     Bd", "Helvetica     Ob",
      "Helvetica   BdOb", "Helvetica     Nr", "Helvetica   NrBd", "Helvetica   NrOb", "Helvetica NrBdOb",
      "ITCAvantGard  Bk", "ITCAvantGardBkOb", "LetterGothic    ", "LetterGothic  Bd", "LetterGothic  It",
      "Marigold        ", "NwCentSchlbk Rmn", "NwCentSchlbk  Bd", "NwCentSchlbk  It", "NwCentSchlbkBdIt",
      "Palatino     Rmn", "Palatino      Bd", "Palatino      It", "Palatino    BdIt", "Symbol          ",
      "SymbolPS        ", "Times        Rmn", "Times         Bd", "Times         It", "Times       BdIt",
      "TimesNewRmn     ", "TimesNewRmn   Bd", "TimesNewRmn   It", "TimesNewRmn BdIt", "Univers       Md",
      "Univers       Bd", "Univers     MdIt", "Univers     BdIt", "Univers     CdMd", "Univers     CdBd",
      "Univers   CdMdIt", "Univers   CdBdIt", "Wingdings       ", "ZapfChanceryMdIt"};
  return names;
}

struct FontState {
  bool headerDone = false;
  std::set<uint16_t> chars;
};

struct Checker {
  bool session = false, dataSource = false, page = false, scan = false;
  bool image = false, pattern = false, fontHeader = false, charBracket = false;
  uint32_t blockNextLine = 0, blockHeight = 0;
  std::string fontName;
  std::map<std::string, FontState> fonts;
  std::set<int> patterns;
  int pendingPattern = 0;
  std::string pageFont;
  bool pageFontSet = false;
  bool point = false;

  std::string Check(const Operator& op);
};

uint8_t AttrId(const char* name) { return FindAttrByName(name)->id; }

std::string CheckAttributes(const OpInfo& info, const Operator& op) {
  std::vector<std::string> required = Words(info.required), optional = Words(info.optional);
  std::set<uint8_t> allowed;
  for (const auto& group : required) {
    int present = 0;
    std::string names;
    size_t start = 0;
    while (start <= group.size()) {
      size_t bar = group.find('|', start);
      std::string name = group.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
      uint8_t id = AttrId(name.c_str());
      allowed.insert(id);
      if (op.Find(id)) ++present;
      names += names.empty() ? name : " or " + name;
      if (bar == std::string::npos) break;
      start = bar + 1;
    }
    if (present == 0) return "missing attribute " + names;
    if (present > 1) return "more than one of " + names;
  }
  for (const auto& name : optional) allowed.insert(AttrId(name.c_str()));
  std::set<uint8_t> seen;
  for (const auto& a : op.attributes) {
    const AttrInfo* ai = FindAttr(a.id);
    if (!allowed.count(a.id)) return std::string("attribute ") + ai->name + " does not belong to the operator";
    if (!seen.insert(a.id).second) return std::string("attribute ") + ai->name + " given twice";
    if (!TypeAllowed(*ai, a.value.tag))
      return std::string("attribute ") + ai->name + " has type " + TypeName(a.value.tag);
  }
  if (info.data == kData && !op.hasData) return "missing embedded data";
  if (info.data == kNoData && op.hasData) return "embedded data after an operator that takes none";
  return "";
}

size_t PointBytes(double pointType) { return pointType == 0 || pointType == 1 ? 1 : 2; }

std::string Checker::Check(const Operator& op) {
  const OpInfo& info = *FindOp(op.code);
  if (std::string e = CheckAttributes(info, op); !e.empty()) return e;
  uint8_t c = op.code;
  auto has = [&](const char* name) { return op.Find(AttrId(name)) != nullptr; };
  auto num = [&](const char* name, size_t i = 0) { return op.Number(AttrId(name), i); };

  if (c == 0x47) return "";  // comments stand anywhere
  // Inside an image, pattern, font header or character bracket only its own operators.
  if (image && c != 0xB1 && c != 0xB2) return "operator inside an image";
  if (pattern && c != 0xB4 && c != 0xB5) return "operator inside a raster pattern";
  if (fontHeader && c != 0x50 && c != 0x51) return "operator inside a font header";
  if (charBracket && c != 0x53 && c != 0x54) return "operator inside a character download";
  if (scan && c != 0xB9 && c != 0xB8) return "operator inside scan lines";

  if (c == 0x41) {
    if (session) return "session inside a session";
    session = true;
    return "";
  }
  if (!session) return "outside a session";
  switch (c) {
    case 0x42:
      if (dataSource) return "session ends with its data source open";
      session = false;
      return "";
    case 0x48:
      if (dataSource) return "data source already open";
      dataSource = true;
      return "";
    case 0x49:
      if (!dataSource) return "no data source open";
      if (page) return "data source closed inside a page";
      dataSource = false;
      return "";
    default: break;
  }
  if (!dataSource) return "no data source open";
  switch (c) {
    case 0x43:
      if (page) return "page inside a page";
      if (has("CustomMediaSize") != has("CustomMediaSizeUnits")) return "custom size without its units";
      if (has("SimplexPageMode") == has("DuplexPageMode")) return "neither or both of SimplexPageMode and DuplexPageMode";
      if (has("DuplexPageSide") && !has("DuplexPageMode")) return "DuplexPageSide without DuplexPageMode";
      page = true;
      pageFontSet = false;
      point = false;
      return "";
    case 0x44:
      if (!page) return "no page open";
      page = false;
      return "";
    case 0x4F: {
      std::string name = op.Find(AttrId("FontName"))->Text();
      if (fonts.count(name)) return "font " + name + " downloaded twice";
      if (num("FontFormat") != 0) return "font format is not 0";
      fontHeader = true;
      fontName = name;
      fonts[name];
      return "";
    }
    case 0x50:
      if (!fontHeader) return "no font header open";
      if (op.data.size() != num("FontHeaderLength")) return "FontHeaderLength differs from the data's length";
      return "";
    case 0x51:
      if (!fontHeader) return "no font header open";
      fontHeader = false;
      fonts[fontName].headerDone = true;
      return "";
    case 0x52: {
      std::string name = op.Find(AttrId("FontName"))->Text();
      if (!fonts.count(name) || !fonts[name].headerDone) return "characters for font " + name + " before its header";
      charBracket = true;
      fontName = name;
      return "";
    }
    case 0x53: {
      if (!charBracket) return "no character download open";
      if (op.data.size() != num("CharDataSize")) return "CharDataSize differs from the data's length";
      auto code = static_cast<uint16_t>(num("CharCode"));
      // Code 0xFFFF carries the components of composite glyphs and may come again.
      if (!fonts[fontName].chars.insert(code).second && code != 0xFFFF)
        return "character " + std::to_string(code) + " downloaded twice";
      return "";
    }
    case 0x54:
      if (!charBracket) return "no character download open";
      charBracket = false;
      return "";
    case 0x55: {
      std::string name = op.Find(AttrId("FontName"))->Text();
      if (!fonts.erase(name)) return "font " + name + " removed but never downloaded";
      if (pageFont == name) pageFontSet = false;
      return "";
    }
    case 0xB3:
      if (pattern) return "pattern inside a pattern";
      pattern = true;
      pendingPattern = static_cast<int>(num("PatternDefineID"));
      blockNextLine = 0;
      blockHeight = static_cast<uint32_t>(num("SourceHeight"));
      return "";
    case 0xB4:
    case 0xB1:
      if ((c == 0xB4 && !pattern) || (c == 0xB1 && !image)) return c == 0xB4 ? "no raster pattern open" : "no image open";
      if (num("StartLine") != blockNextLine) return "block does not start at the next line";
      blockNextLine += static_cast<uint32_t>(num("BlockHeight"));
      if (blockNextLine > blockHeight) return "blocks pass the source height";
      if (num("CompressMode") > 3) return "unknown compression";
      return "";
    case 0xB5:
      if (!pattern) return "no raster pattern open";
      pattern = false;
      patterns.insert(pendingPattern);
      return "";
    case 0xBF:
      return "";
    default: break;
  }
  if (!page) return "outside a page";
  switch (c) {
    case 0xB0:
      image = true;
      blockNextLine = 0;
      blockHeight = static_cast<uint32_t>(num("SourceHeight"));
      if (num("ColorDepth") > 2 || num("ColorMapping") > 1) return "unknown colour depth or mapping";
      return "";
    case 0xB2:
      image = false;
      point = false;
      return "";
    case 0xB6:
      scan = true;
      return "";
    case 0xB8:
      if (!scan) return "no scan lines open";
      scan = false;
      point = false;
      return "";
    case 0xB9:
      if (!scan) return "no scan lines open";
      return "";
    case 0x63:
    case 0x79:
      if (has("PatternSelectID") && !patterns.count(static_cast<int>(num("PatternSelectID"))))
        return "pattern " + std::to_string(static_cast<int>(num("PatternSelectID"))) + " was never defined";
      if (has("RGBColor") && op.Find(AttrId("RGBColor"))->numbers.size() != 3) return "RGBColor without three values";
      return "";
    case 0x6A:
      if (has("PaletteData") != has("PaletteDepth")) return "palette without its depth or depth without palette";
      if (has("PaletteData")) {
        size_t n = op.Find(AttrId("PaletteData"))->numbers.size();
        const int space = static_cast<int>(num("ColorSpace"));
        size_t per = space == 2 || space == 6 ? 3 : 1;  // eRGB, eSRGB
        if (n == 0 || n % per != 0 || n / per > 256) return "palette does not fit the colour space";
      }
      return "";
    case 0x70:
      if (has("DashOffset") && !has("LineDashStyle")) return "DashOffset without LineDashStyle";
      return "";
    case 0x6F: {
      std::string name = op.Find(AttrId("FontName"))->Text();
      auto f = fonts.find(name);
      if (f != fonts.end() && !f->second.headerDone) return "font " + name + " selected before its header ends";
      if (f == fonts.end() && !ResidentFontNames().count(name))
        return "font \"" + name + "\" is neither downloaded nor a resident font";
      pageFont = name;
      pageFontSet = true;
      return "";
    }
    case 0xA8: {
      if (!pageFontSet) return "text without a font on the page";
      auto f = fonts.find(pageFont);
      const Value* codes = op.Find(AttrId("TextData"));
      size_t n = codes->numbers.size();
      for (uint8_t id : {AttrId("XSpacingData"), AttrId("YSpacingData")})
        if (const Value* sp = op.Find(id); sp && sp->numbers.size() != n) return "spacing count differs from the text's";
      if (f != fonts.end())
        for (double code : codes->numbers)
          if (!f->second.chars.count(static_cast<uint16_t>(code)))
            return "character " + std::to_string(static_cast<int>(code)) + " of font " + pageFont + " never downloaded";
      return "";
    }
    case 0x6B:
    case 0x6C:
      point = true;
      return "";
    case 0x85:
      point = false;
      return "";
    case 0x84:
      return "";
    case 0x9B:
    case 0x9D:
    case 0x93:
    case 0x95: {
      bool bezier = c == 0x93 || c == 0x95;
      bool list = has("NumberOfPoints") || has("PointType") || op.hasData;
      if (list) {
        if (!has("NumberOfPoints") || !has("PointType") || !op.hasData || has("EndPoint"))
          return "point list without its count, type or data";
        size_t n = static_cast<size_t>(num("NumberOfPoints"));
        if (op.data.size() != n * 2 * PointBytes(num("PointType"))) return "point data do not match NumberOfPoints";
        if (bezier && n % 3 != 0) return "curve points not a multiple of three";
      } else if (bezier ? !(has("ControlPoint1") && has("ControlPoint2") && has("EndPoint")) : !has("EndPoint")) {
        return "missing end point";
      }
      if (!point) return "no current point";
      return "";
    }
    case 0x91:
    case 0x97:
    case 0x99:
    case 0x9F:
    case 0xA0:
    case 0xA1:
      point = true;
      return "";
    default:
      return "";
  }
}

}  // namespace

std::string CheckStream(const std::vector<Operator>& ops) {
  Checker checker;
  for (size_t i = 0; i < ops.size(); ++i)
    if (std::string e = checker.Check(ops[i]); !e.empty())
      return "op #" + std::to_string(i) + " (offset " + Hex8(ops[i].offset) + ") " + OperatorName(ops[i].code) + ": " + e;
  if (checker.session) return "stream ends inside a session";
  return "";
}

namespace {

// Where a stream ends: after EndSession, where the envelope begins again (the exit sequence).
size_t StreamEnd(std::string_view stream) {
  for (size_t uel = stream.find("\x1b%-12345X"); uel != std::string_view::npos; uel = stream.find("\x1b%-12345X", uel + 1)) {
    std::vector<Operator> trial;
    if (uel > 0 && static_cast<uint8_t>(stream[uel - 1]) == 0x42 && Tokenize(stream.substr(0, uel), &trial).empty())
      return uel;
  }
  return stream.size();
}

}  // namespace

std::string ReadJob(std::string_view bytes, Job* job) {
  *job = Job{};
  size_t header = bytes.find(") HP-PCL XL;");
  if (header == std::string_view::npos) {
    if (bytes.find("( HP-PCL XL;") != std::string_view::npos) return "big-endian binding is not read";
    return "no PCL XL stream header";
  }
  size_t lineEnd = bytes.find('\n', header);
  if (lineEnd == std::string_view::npos) return "stream header line has no end";
  job->before = std::string(bytes.substr(0, header));
  job->header = std::string(bytes.substr(header, lineEnd + 1 - header));
  // The envelope's own check: PJL lines with ZORBITALK groups between them.
  pdltest::PjlCheckOptions options;
  if (std::string e = pdltest::CheckPjlLines(job->before, options); !e.empty()) return "envelope before the stream: " + e;
  // A file may hold several jobs one after another (a driver's copies, each a PJL job of its
  // own): the envelope between two streams is PJL again, and the operators of every stream
  // are read in order.
  std::string_view stream = bytes.substr(lineEnd + 1);
  for (int number = 1;; ++number) {
    const std::string which = number == 1 ? "" : "stream " + std::to_string(number) + ": ";
    const size_t end = StreamEnd(stream);
    const std::string_view after = stream.substr(end);
    const size_t next = after.find(") HP-PCL XL;");
    if (next == std::string_view::npos) {
      job->after = std::string(after);
      if (!job->after.empty())
        if (std::string e = pdltest::CheckPjlLines(job->after, options); !e.empty()) return "envelope after the stream: " + e;
    } else if (std::string e = pdltest::CheckPjlLines(after.substr(0, next), options); !e.empty()) {
      return "envelope between the streams: " + e;
    }
    std::vector<Operator> ops;
    if (std::string e = Tokenize(stream.substr(0, end), &ops); !e.empty()) return which + e;
    if (std::string e = CheckStream(ops); !e.empty()) return which + e;
    job->ops.insert(job->ops.end(), ops.begin(), ops.end());
    if (next == std::string_view::npos) return "";
    const size_t nextLineEnd = after.find('\n', next);
    if (nextLineEnd == std::string_view::npos) return "stream header line has no end";
    stream = after.substr(nextLineEnd + 1);
  }
}

}  // namespace pxlread
