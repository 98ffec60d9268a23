#include "PdfFontInfo.h"

#include <cmath>
#include <cstring>

namespace pdffont {

namespace {

constexpr uint16_t kPlatformWindows = 3;
constexpr uint16_t kLanguageEnglishUs = 0x0409;
constexpr uint16_t kNameFamily = 1;
constexpr uint16_t kNameSubfamily = 2;
constexpr uint16_t kNamePostScript = 6;

constexpr int32_t kFlagFixedPitch = 0x1;
constexpr int32_t kFlagSerif = 0x2;
constexpr int32_t kFlagSymbolic = 0x4;
constexpr int32_t kFlagScript = 0x8;
constexpr int32_t kFlagNonsymbolic = 0x20;
constexpr int32_t kFlagItalic = 0x40;
constexpr int32_t kFlagForceBold = 0x40000;

// A name string of the name table into an 80-byte field: the low byte of each UTF-16BE unit;
// stopAtBlank ends the text at the first blank.
void CopyName(const Bytes& name, size_t at, size_t length, bool stopAtBlank, char (&field)[80]) {
  std::memset(field, 0, sizeof field);
  size_t units = length / 2;
  for (size_t i = 0; i < units && i < sizeof field - 1; ++i) {
    if (at + 2 * i + 2 > name.size()) break;
    char c = static_cast<char>(name[at + 2 * i + 1]);
    if (c == ' ' && stopAtBlank) break;
    field[i] = c;
  }
}

void ReadNames(const Bytes& name, LoadedFont* out) {
  uint32_t count = ReadU16(name, 2);
  size_t strings = ReadU16(name, 4);
  for (uint32_t i = 0; i < count && 6 + 12 * size_t{i} + 12 <= name.size(); ++i) {
    size_t record = 6 + 12 * size_t{i};
    if (ReadU16(name, record) != kPlatformWindows || ReadU16(name, record + 4) != kLanguageEnglishUs) continue;
    uint16_t id = ReadU16(name, record + 6);
    size_t length = ReadU16(name, record + 8);
    size_t at = strings + ReadU16(name, record + 10);
    if (id == kNamePostScript) CopyName(name, at, length, true, out->baseName);
    // The subfamily keeps its blanks: "Bold Italic" is a style of its own to the drawing
    // operations, which compare the whole name.
    if (id == kNameSubfamily) CopyName(name, at, length, false, out->facts.styleName);
    if (id == kNameFamily) {
      char family[80];
      CopyName(name, at, length, false, family);
      std::memcpy(out->values.fontFamily, family, sizeof family);
    }
  }
}

}  // namespace

int32_t ToTextSpace(int32_t value, uint16_t unitsPerEm) {
  if (unitsPerEm == 0) return 0;
  return static_cast<int32_t>(std::lround(static_cast<double>(value) * 1000.0 / unitsPerEm));
}

int16_t StemVOf(int32_t weight) {
  double w = weight / 65.0;
  return static_cast<int16_t>(std::lround(w * w) + 50);
}

uint16_t AdvanceOf(const Bytes& hmtx, uint16_t glyph, uint16_t unitsPerEm) {
  size_t metrics = hmtx.size() / 4;
  if (metrics == 0) return 0;
  size_t entry = glyph < metrics ? glyph : metrics - 1;
  return static_cast<uint16_t>(ToTextSpace(ReadU16(hmtx, 4 * entry), unitsPerEm));
}

void ReadFontTables(SfntSource& source, bool simpleFont, const WCHAR* face, LoadedFont* out) {
  std::memset(out->baseName, 0, sizeof out->baseName);
  std::memset(&out->facts, 0, sizeof out->facts);
  std::memset(&out->values, 0, sizeof out->values);
  std::strcpy(out->values.typeName, "FontDescriptor");
  out->hmtx.clear();
  out->hasCff = false;
  FontDescriptorValues& v = out->values;
  FontFacts& f = out->facts;

  ReadNames(source.ReadTable(MakeTag("name")), out);
  if (out->baseName[0] == 0) {
    size_t n = 0;
    for (size_t i = 0; face && face[i] && n < sizeof out->baseName - 1; ++i)
      if (face[i] > 0x20 && face[i] < 0x7F) out->baseName[n++] = static_cast<char>(face[i]);
  }
  std::memcpy(v.fontName, out->baseName, sizeof v.fontName);

  Bytes head = source.ReadTable(MakeTag("head"));
  f.unitsPerEm = ReadU16(head, 18);
  f.indexToLocFormat = ReadU16(head, 50);
  f.glyphDataFormat = ReadU16(head, 52);
  uint16_t em = f.unitsPerEm;
  int32_t xMin = ToTextSpace(ReadS16(head, 36), em), yMin = ToTextSpace(ReadS16(head, 38), em);
  int32_t xMax = ToTextSpace(ReadS16(head, 40), em), yMax = ToTextSpace(ReadS16(head, 42), em);
  v.fontBBox[0] = xMin;
  v.fontBBox[1] = yMax;
  v.fontBBox[2] = xMax;
  v.fontBBox[3] = yMin;

  Bytes os2 = source.ReadTable(MakeTag("OS/2"));
  if (!os2.empty()) {
    if (os2.size() >= 32 + sizeof f.panose) std::memcpy(f.panose, &os2[32], sizeof f.panose);
    f.sFamilyClass = ReadU16(os2, 30);
    f.fsSelection = ReadU16(os2, 62);
    v.fontWeight = ReadU16(os2, 4);
    v.ascent = static_cast<int16_t>(ToTextSpace(ReadS16(os2, 74), em));
    v.descent = static_cast<int16_t>(ToTextSpace(ReadS16(os2, 70), em));
    if (ReadU16(os2, 0) >= 2) {
      v.capHeight = static_cast<int16_t>(ToTextSpace(ReadS16(os2, 88), em));
      v.xHeight = static_cast<int16_t>(ToTextSpace(ReadS16(os2, 86), em));
    } else {
      v.capHeight = v.ascent;
    }
  } else {
    v.fontWeight = 400;
    v.ascent = static_cast<int16_t>(yMax);
    v.descent = static_cast<int16_t>(yMin);
    v.capHeight = static_cast<int16_t>(yMax);
  }
  v.stemV = StemVOf(v.fontWeight);

  Bytes post = source.ReadTablePart(MakeTag("post"), 0, kPostHeadBytes);
  if (!post.empty()) {
    f.isFixedPitch = ReadU32(post, 12);
    v.italicAngle = static_cast<float>(static_cast<int32_t>(ReadU32(post, 4)) / 65536.0);
    int32_t flags = 0;
    if (f.isFixedPitch != 0) flags |= kFlagFixedPitch;
    if (v.italicAngle != 0) flags |= kFlagItalic;
    if (v.fontWeight > 400) flags |= kFlagForceBold;
    unsigned familyClass = f.sFamilyClass >> 8;
    if ((familyClass >= 1 && familyClass <= 5) || familyClass == 7) flags |= kFlagSerif;
    if (familyClass == 10) flags |= kFlagScript;
    flags |= simpleFont ? kFlagNonsymbolic : kFlagSymbolic;
    v.flags = flags;
  }

  f.numberOfHMetrics = ReadU16(source.ReadTable(MakeTag("hhea")), 34);
  f.numGlyphs = ReadU16(source.ReadTable(MakeTag("maxp")), 4);
  if (f.numberOfHMetrics != 0) {
    Bytes hmtx = source.ReadTable(MakeTag("hmtx"));
    hmtx.resize(std::min<size_t>(hmtx.size(), 4 * size_t{f.numberOfHMetrics}) / 4 * 4);
    out->hmtx = std::move(hmtx);
  }
  out->hasCff = source.HasTable(MakeTag("CFF "));
}

}  // namespace pdffont
