// The graphics-state cache of the stream writer and its state operators: each setter compares
// with the value last sent and writes its operator only on a change. The page-start values are
// the defaults a printer applies at BeginPage, so settings equal to them are never sent.
#include <cstring>

#include "PclXLFormat.h"
#include "PclXLPatternLayout.h"
#include "PclXLStream.h"

using namespace pclxl;

void CPclXLStream::ResetPageState() {
  UnsetPoint();
  m_colorSpaceKind = 0;
  m_brush = SourceRecord{};
  m_pen = SourceRecord{};
  m_fillMode = 0;
  m_clipMode = 0;
  m_lineCap = 0;
  m_lineJoin = 0;
  m_miterLimit = 10;
  m_dash.count = 0;
  m_penWidth = 1;
  m_paintTxMode = 0;
  m_sourceTxMode = 0;
  m_rop3 = 252;
  m_charAngle = 0;
  m_charScaleX = m_charScaleY = 1;
  m_charShearX = m_charShearY = 0;
  m_charBoldValue = 0;
  m_writingMode = 0;
  m_symbolSet = kUnsetSymbolSet;
  m_charSize = kUnsetFloat;
  m_clipState = kClipPage;
  selectedFont = nullptr;
  downloadFont = nullptr;
  lastHitFont = nullptr;
}

// Marker form on an int32 field: equal -> nothing; else store, and write unless the value is
// the marker (which only unsets the field).
int CPclXLStream::MarkerU8(int32_t& field, uint8_t value, int32_t marker, uint8_t attr, uint8_t op) {
  if (field == int32_t{value}) return 1;
  field = value;
  if (field == marker) return 1;
  Begin();
  WriteUByteAttr(attr, value);
  Op(op);
  return 1;
}

int CPclXLStream::WriteSetColorSpace(uint8_t space) {
  return MarkerU8(m_colorSpaceKind, space, 0, kColorSpace, kSetColorSpace);
}

int CPclXLStream::WriteSetColorSpacePalette(uint8_t space, uint16_t length, const uint8_t* palette) {
  int32_t kind;
  if (space == 1 && (length == 2 || length == 16 || length == 256))
    kind = 5;
  else if (space == 2 && (length == 6 || length == 48 || length == 768))
    kind = 6;
  else
    return 0;
  if (!palette) return 0;
  if (m_colorSpaceKind == kind && m_paletteLength == length && std::memcmp(m_paletteData, palette, length) == 0)
    return 1;
  m_colorSpaceKind = kind;
  m_paletteLength = length;
  std::memcpy(m_paletteData, palette, length);
  Begin();
  WriteUByteAttr(kColorSpace, space);
  WriteUByteAttr(kPaletteDepth, kPaletteDepth8);
  WriteUByteArray(length, palette);
  PutAttrId(kPaletteData);
  Op(kSetColorSpace);
  return 1;
}

int CPclXLStream::SetSource(SourceRecord& cached, const SourceRecord& wanted, uint8_t op) {
  bool same = cached.kind == wanted.kind;
  if (same) {
    switch (wanted.kind) {
      case SourceRecord::kGray: same = cached.gray == wanted.gray; break;
      case SourceRecord::kRgb: same = std::memcmp(cached.rgb, wanted.rgb, 3) == 0; break;
      case SourceRecord::kPattern:
        same = cached.patternId == wanted.patternId && cached.originX == wanted.originX &&
               cached.originY == wanted.originY && cached.width == wanted.width && cached.height == wanted.height;
        break;
      default: break;
    }
  }
  if (same) return 1;
  cached = wanted;
  bool brush = op == kSetBrushSource;
  Begin();
  switch (wanted.kind) {
    case SourceRecord::kGray: WriteUByteAttr(kGrayLevel, wanted.gray); break;
    case SourceRecord::kRgb:
      WriteUByteArray(3, wanted.rgb);
      PutAttrId(kRGBColor);
      break;
    case SourceRecord::kNull: WriteUByteAttr(brush ? kNullBrush : kNullPen, 0); break;
    case SourceRecord::kPattern:
      WriteSInt16Attr(kPatternSelectID, wanted.patternId);
      WriteSInt16XYAttr(kPatternOrigin, wanted.originX, wanted.originY);
      WriteUInt16XYAttr(kNewDestinationSize, wanted.width, wanted.height);
      break;
    default: break;
  }
  Op(op);
  return 1;
}

namespace {
CPclXLStream::SourceRecord Gray(uint8_t level) {
  CPclXLStream::SourceRecord s;
  s.kind = CPclXLStream::SourceRecord::kGray;
  s.gray = level;
  return s;
}
CPclXLStream::SourceRecord Rgb(uint8_t r, uint8_t g, uint8_t b) {
  CPclXLStream::SourceRecord s;
  s.kind = CPclXLStream::SourceRecord::kRgb;
  s.rgb[0] = r;
  s.rgb[1] = g;
  s.rgb[2] = b;
  return s;
}
CPclXLStream::SourceRecord Null() {
  CPclXLStream::SourceRecord s;
  s.kind = CPclXLStream::SourceRecord::kNull;
  return s;
}
}  // namespace

int CPclXLStream::WriteSetBrushGray(uint8_t level) { return SetSource(m_brush, Gray(level), kSetBrushSource); }
int CPclXLStream::WriteSetBrushRGB(uint8_t r, uint8_t g, uint8_t b) {
  return SetSource(m_brush, Rgb(r, g, b), kSetBrushSource);
}
int CPclXLStream::WriteSetNullBrush() { return SetSource(m_brush, Null(), kSetBrushSource); }
int CPclXLStream::WriteSetPenGray(uint8_t level) { return SetSource(m_pen, Gray(level), kSetPenSource); }
int CPclXLStream::WriteSetPenRGB(uint8_t r, uint8_t g, uint8_t b) {
  return SetSource(m_pen, Rgb(r, g, b), kSetPenSource);
}
int CPclXLStream::WriteSetNullPen() { return SetSource(m_pen, Null(), kSetPenSource); }

int CPclXLStream::WriteSetBrushPattern(uint16_t key, int16_t originX, int16_t originY, uint16_t width,
                                       uint16_t height) {
  SourceRecord s;
  s.kind = SourceRecord::kPattern;
  s.patternId = static_cast<int16_t>(GetPatternId(key));
  s.originX = originX;
  s.originY = originY;
  s.width = width;
  s.height = height;
  return SetSource(m_brush, s, kSetBrushSource);
}

int CPclXLStream::WriteSetPenPattern(uint16_t key, int16_t originX, int16_t originY, uint16_t width,
                                     uint16_t height) {
  SourceRecord s;
  s.kind = SourceRecord::kPattern;
  s.patternId = static_cast<int16_t>(GetPatternId(key));
  s.originX = originX;
  s.originY = originY;
  s.width = width;
  s.height = height;
  return SetSource(m_pen, s, kSetPenSource);
}

int CPclXLStream::WriteSetROP(uint8_t rop) {
  if (m_rop3 == rop) return 1;
  m_rop3 = rop;
  Begin();
  WriteUByteAttr(kROP3, rop);
  Op(kSetROP);
  return 1;
}

int CPclXLStream::WriteSetPaintTxMode(uint8_t mode) { return MarkerU8(m_paintTxMode, mode, 2, kTxMode, kSetPaintTxMode); }
int CPclXLStream::WriteSetSourceTxMode(uint8_t mode) {
  return MarkerU8(m_sourceTxMode, mode, 2, kTxMode, kSetSourceTxMode);
}
int CPclXLStream::WriteSetFillMode(uint8_t mode) { return MarkerU8(m_fillMode, mode, 2, kFillMode, kSetFillMode); }
int CPclXLStream::WriteSetClipMode(uint8_t mode) { return MarkerU8(m_clipMode, mode, 2, kClipMode, kSetClipMode); }
int CPclXLStream::WriteSetLineCap(uint8_t cap) { return MarkerU8(m_lineCap, cap, 4, kLineCapStyle, kSetLineCap); }
int CPclXLStream::WriteSetLineJoin(uint8_t join) {
  return MarkerU8(m_lineJoin, join, 4, kLineJoinStyle, kSetLineJoin);
}

int CPclXLStream::WriteSetMiterLimit(uint16_t limit) {
  if (m_miterLimit == int32_t{limit}) return 1;
  m_miterLimit = limit;
  Begin();
  WriteUInt16Attr(kMiterLength, limit);
  Op(kSetMiterLimit);
  return 1;
}

int CPclXLStream::WriteSetPenWidth(uint16_t width) {
  if (m_penWidth == int32_t{width}) return 1;
  m_penWidth = width;
  Begin();
  WriteUInt16Attr(kPenWidth, width);
  Op(kSetPenWidth);
  return 1;
}

int CPclXLStream::WriteSetLineDash(uint16_t count, uint16_t* values, uint16_t offset) {
  if (count > 0 && !values) return 0;
  if (count <= DashRecord::kMaxValues && m_dash.count == int32_t{count} && m_dash.offset == offset &&
      (count == 0 || std::memcmp(m_dash.values, values, size_t{count} * 2) == 0))
    return 1;
  if (count > DashRecord::kMaxValues) {
    m_dash.count = DashRecord::kUnset;
  } else {
    m_dash.count = count;
    m_dash.offset = offset;
    if (count) std::memcpy(m_dash.values, values, size_t{count} * 2);
  }
  Begin();
  if (count == 0) {
    WriteUByteAttr(kSolidLine, 0);
  } else {
    WriteCodeArrayAttr(kLineDashStyle, count, values);
    WriteUInt16Attr(kDashOffset, offset);
  }
  Op(kSetLineDash);
  return 1;
}

int CPclXLStream::WriteSetCharAngle(float angle) {
  if (m_charAngle == angle) return 1;
  m_charAngle = angle;
  if (angle == kUnsetFloat) return 1;
  Begin();
  WriteReal32Attr(kCharAngle, angle);
  Op(kSetCharAngle);
  // The printer combines angle and shear into one transform: a shear after an angle must be
  // sent again.
  m_charShearX = m_charShearY = kForceFloat;
  return 1;
}

int CPclXLStream::WriteSetCharScale(float x, float y) {
  if (m_charScaleX == x && m_charScaleY == y) return 1;
  m_charScaleX = x;
  m_charScaleY = y;
  Begin();
  WriteReal32XYAttr(kCharScale, x, y);
  Op(kSetCharScale);
  return 1;
}

int CPclXLStream::WriteSetCharShear(float x, float y) {
  if (m_charShearX == x && m_charShearY == y) return 1;
  m_charShearX = x;
  m_charShearY = y;
  Begin();
  WriteReal32XYAttr(kCharShear, x, y);
  Op(kSetCharShear);
  m_charAngle = kForceFloat;
  return 1;
}

int CPclXLStream::WriteSetCharBoldValue(float bold) {
  if (m_charBoldValue == bold) return 1;
  m_charBoldValue = bold;
  if (bold == kUnsetFloat) return 1;
  Begin();
  WriteReal32Attr(kCharBoldValue, bold);
  Op(kSetCharBoldValue);
  return 1;
}

int CPclXLStream::WriteSetCharAttributes(uint8_t writingMode) {
  if (m_writingMode == writingMode) return 1;
  m_writingMode = writingMode;
  Begin();
  WriteUByteAttr(kWritingMode, writingMode);
  Op(kSetCharAttributes);
  return 1;
}

int CPclXLStream::WriteSetCharSubMode(uint16_t count, const uint8_t* modes) {
  Begin();
  WriteUByteArray(count, modes);
  PutAttrId(kCharSubModeArray);
  Op(kSetCharSubMode);
  return 1;
}

int CPclXLStream::WriteSetCursor(int16_t x, int16_t y) {
  if (PointSet() && m_curX == x && m_curY == y) return 1;
  m_curX = x;
  m_curY = y;
  Begin();
  WriteSInt16XYAttr(kPoint, x, y);
  Op(kSetCursor);
  return 1;
}

int CPclXLStream::WriteSetCursorRel(int16_t dx, int16_t dy) {
  Begin();
  WriteSInt16XYAttr(kPoint, dx, dy);
  Op(kSetCursorRel);
  if (m_curX != kUnsetPoint) m_curX += dx;
  if (m_curY != kUnsetPoint) m_curY += dy;
  return 1;
}

int CPclXLStream::WriteSetClipRectangle(uint8_t region, int16_t left, int16_t top, int16_t right, int16_t bottom) {
  if (m_clipState == kClipRectangle && m_clipRegion == region && m_clipBox[0] == left && m_clipBox[1] == top &&
      m_clipBox[2] == right && m_clipBox[3] == bottom)
    return 1;
  m_clipState = kClipRectangle;
  m_clipRegion = region;
  m_clipBox[0] = left;
  m_clipBox[1] = top;
  m_clipBox[2] = right;
  m_clipBox[3] = bottom;
  Begin();
  WriteUByteAttr(kClipRegion, region);
  WriteSInt16BoxAttr(kBoundingBox, left, top, right, bottom);
  Op(kSetClipRectangle);
  UnsetPoint();
  return 1;
}

int CPclXLStream::WriteSetClipReplace(int32_t pathKey, uint8_t region) {
  m_clipState = kClipPath;
  m_clipRegion = region;
  m_clipPathKey = pathKey;
  Begin();
  WriteUByteAttr(kClipRegion, region);
  Op(kSetClipReplace);
  UnsetPoint();
  return 1;
}

int CPclXLStream::WriteSetClipIntersect(int32_t pathKey, uint8_t region) {
  m_clipState = kClipPath;
  m_clipRegion = region;
  m_clipPathKey = pathKey;
  Begin();
  WriteUByteAttr(kClipRegion, region);
  Op(kSetClipIntersect);
  UnsetPoint();
  return 1;
}

int CPclXLStream::WriteSetClipToPage() {
  if (m_clipState == kClipPage) return 1;
  m_clipState = kClipPage;
  Begin();
  Op(kSetClipToPage);
  UnsetPoint();
  return 1;
}

int CPclXLStream::WriteSetPathToClip() {
  Begin();
  Op(kSetPathToClip);
  UnsetPoint();
  return 1;
}

int CPclXLStream::IsClipPathSet(int32_t pathKey) const {
  return m_clipState == kClipPath && pathKey == m_clipPathKey && pathKey >= 0 ? 2 : 1;
}

// --- Pattern definitions ------------------------------------------------------------------------

int CPclXLStream::BeginPattern(uint8_t colorDepth, uint8_t colorMapping, uint16_t sourceWidth, uint16_t sourceHeight,
                               uint16_t destinationWidth, uint16_t destinationHeight, uint16_t patternKey) {
  using H = pclxlpattern::Header;
  uint8_t header[H::kBytes] = {};
  pclxlpattern::Put<uint16_t>(header, H::kKeyAt, patternKey);
  pclxlpattern::Put<uint16_t>(header, H::kSourceWidthAt, sourceWidth);
  pclxlpattern::Put<uint16_t>(header, H::kSourceHeightAt, sourceHeight);
  pclxlpattern::Put<uint8_t>(header, H::kColorDepthAt, colorDepth);
  pclxlpattern::Put<uint8_t>(header, H::kColorMappingAt, colorMapping);
  pclxlpattern::Put<uint16_t>(header, H::kDestinationWidthAt, destinationWidth);
  pclxlpattern::Put<uint16_t>(header, H::kDestinationHeightAt, destinationHeight);
  pclxlpattern::Put<uint8_t>(header, H::kPersistenceAt, kSessionPattern);
  int begun = colorMapping == 1 ? CBasePrinter::BeginPatternWithData(header, m_paletteLength, m_paletteData)
                                 : CBasePrinter::BeginPattern(header);
  m_patternBroken = begun == 0;
  return 1;
}

int CPclXLStream::AddPatternBlock(uint8_t compressMode, uint16_t startLine, uint16_t blockHeight, uint32_t length,
                                  const void* data) {
  using B = pclxlpattern::Block;
  uint8_t head[B::kBytes] = {};
  pclxlpattern::Put<uint16_t>(head, B::kCompressModeAt, compressMode);
  pclxlpattern::Put<uint16_t>(head, B::kStartLineAt, startLine);
  pclxlpattern::Put<uint16_t>(head, B::kBlockHeightAt, blockHeight);
  pclxlpattern::Put<uint32_t>(head, B::kLengthAt, length);
  if (!CBasePrinter::AddPatternBlock(head, static_cast<const uint8_t*>(data))) m_patternBroken = true;
  return 1;
}

int CPclXLStream::EndPattern() {
  // A pattern that lost a block (no memory for it) is never committed: downloaded, it would
  // print wrongly, and every equal pattern after it would be taken for it. Left uncommitted,
  // its key finds no id and the next pattern begun drops it.
  if (!m_patternBroken) CommitPattern();
  m_patternBroken = false;
  return 1;
}

int CPclXLStream::FindPattern(uint16_t patternKey) { return SelectPatternByKey(patternKey) == 2 ? 2 : 0; }
