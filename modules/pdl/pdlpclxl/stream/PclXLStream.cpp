// The stream writer's primitives (data types in the little-endian binding, arrays, embedded
// data) and the operators that carry no cached state: session, data source, comments,
// pass-through, pages, paths, images and scan lines.
#include "PclXLStream.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>

#include "PclXLFormat.h"
#include "umcore/OutputStream.h"

using namespace pclxl;

const float CPclXLStream::kUnsetFloat = std::bit_cast<float>(uint32_t{0xFF7FC99E});
const float CPclXLStream::kForceFloat = std::bit_cast<float>(uint32_t{0x4F000000});

CPclXLStream::CPclXLStream() = default;
CPclXLStream::~CPclXLStream() = default;

// --- Primitives -------------------------------------------------------------------------------

void CPclXLStream::Send(const void* data, size_t length) {
  if (!m_output) {
    m_writeFailed = true;
    return;
  }
  if (!m_output->Write(data, length)) m_writeFailed = true;
}

void CPclXLStream::Flush() {
  Send(m_opBuffer, static_cast<size_t>(m_cursor - m_opBuffer));
  m_cursor = m_opBuffer;
}

void CPclXLStream::PutUInt16(uint16_t v) {
  PutUByte(static_cast<uint8_t>(v));
  PutUByte(static_cast<uint8_t>(v >> 8));
}

void CPclXLStream::PutUInt32(uint32_t v) {
  for (int i = 0; i < 4; ++i) PutUByte(static_cast<uint8_t>(v >> (8 * i)));
}

void CPclXLStream::PutReal32(float v) { PutUInt32(std::bit_cast<uint32_t>(v)); }

void CPclXLStream::PutAttrId(uint8_t id) {
  PutUByte(kAttrId);
  PutUByte(id);
}

void CPclXLStream::WriteUByteAttr(uint8_t id, uint8_t v) {
  PutUByte(kUByte);
  PutUByte(v);
  PutAttrId(id);
}

void CPclXLStream::WriteUInt16Attr(uint8_t id, uint16_t v) {
  PutUByte(kUInt16);
  PutUInt16(v);
  PutAttrId(id);
}

void CPclXLStream::WriteSInt16Attr(uint8_t id, int16_t v) {
  PutUByte(kSInt16);
  PutSInt16(v);
  PutAttrId(id);
}

void CPclXLStream::WriteReal32Attr(uint8_t id, float v) {
  PutUByte(kReal32);
  PutReal32(v);
  PutAttrId(id);
}

void CPclXLStream::WriteUInt16XYAttr(uint8_t id, uint16_t x, uint16_t y) {
  PutUByte(kUInt16XY);
  PutUInt16(x);
  PutUInt16(y);
  PutAttrId(id);
}

void CPclXLStream::WriteSInt16XYAttr(uint8_t id, int16_t x, int16_t y) {
  PutUByte(kSInt16XY);
  PutSInt16(x);
  PutSInt16(y);
  PutAttrId(id);
}

void CPclXLStream::WriteReal32XYAttr(uint8_t id, float x, float y) {
  PutUByte(kReal32XY);
  PutReal32(x);
  PutReal32(y);
  PutAttrId(id);
}

void CPclXLStream::WriteSInt16BoxAttr(uint8_t id, int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  PutUByte(kSInt16Box);
  PutSInt16(x1);
  PutSInt16(y1);
  PutSInt16(x2);
  PutSInt16(y2);
  PutAttrId(id);
}

void CPclXLStream::WriteUByteArray(uint16_t n, const uint8_t* data) {
  PutUByte(kUByteArray);
  PutUByte(kUInt16);
  PutUInt16(n);
  Flush();
  Send(data, n);
}

// The elements go in memory order; the machine is little-endian, as the binding.
static_assert(std::endian::native == std::endian::little, "the writer hands arrays over in memory order");

void CPclXLStream::WriteUInt16Array(uint16_t n, const uint16_t* data) {
  PutUByte(kUInt16Array);
  PutUByte(kUInt16);
  PutUInt16(n);
  Flush();
  Send(data, size_t{n} * 2);
}

void CPclXLStream::WriteSInt16Array(uint16_t n, const int16_t* data) {
  PutUByte(kSInt16Array);
  PutUByte(kUInt16);
  PutUInt16(n);
  Flush();
  Send(data, size_t{n} * 2);
}

int CPclXLStream::ClassifyValues(uint16_t n, const uint16_t* values) {
  uint16_t i = 0;
  while (i < n && values[i] == 0) ++i;
  if (i == n) return 0;
  for (; i < n; ++i)
    if (values[i] > 255) return 2;
  return 1;
}

void CPclXLStream::WriteNarrowArray(uint16_t n, uint16_t* values) {
  // In place: byte i of the array's memory takes element i's low byte (a forward pass never
  // overwrites an element not yet read), then the elements are widened back from the end.
  auto* bytes = reinterpret_cast<uint8_t*>(values);
  for (uint16_t i = 0; i < n; ++i) {
    uint16_t v;
    std::memcpy(&v, bytes + 2 * size_t{i}, 2);
    bytes[i] = static_cast<uint8_t>(v);
  }
  WriteUByteArray(n, bytes);
  for (size_t i = n; i-- > 0;) {
    uint16_t v = bytes[i];
    std::memcpy(bytes + 2 * i, &v, 2);
  }
}

void CPclXLStream::WriteCodeArrayAttr(uint8_t id, uint16_t n, uint16_t* values) {
  if (ClassifyValues(n, values) < 2)
    WriteNarrowArray(n, values);
  else
    WriteUInt16Array(n, values);
  PutAttrId(id);
}

void CPclXLStream::WriteSpacingAttr(uint8_t id, uint16_t n, int16_t* values) {
  auto* u = reinterpret_cast<uint16_t*>(values);
  int c = ClassifyValues(n, u);
  if (c == 0) return;
  if (c == 1)
    WriteNarrowArray(n, u);
  else
    WriteSInt16Array(n, values);
  PutAttrId(id);
}

void CPclXLStream::WriteDataLength(uint32_t n, const void* data) {
  if (n < 256) {
    PutUByte(kDataLengthByte);
    PutUByte(static_cast<uint8_t>(n));
  } else {
    PutUByte(kDataLength);
    PutUInt32(n);
  }
  Flush();
  Send(data, n);
}

void CPclXLStream::Op(uint8_t op) {
  PutUByte(op);
  Flush();
}

void CPclXLStream::OpWithData(uint8_t op, uint32_t length, const void* data) {
  PutUByte(op);
  WriteDataLength(length, data);
}

// --- Session and data source ------------------------------------------------------------------

int CPclXLStream::WriteBeginSession(uint8_t measure, uint16_t unitsX, uint16_t unitsY, uint8_t errorReport) {
  Begin();
  WriteUByteAttr(kMeasure, measure);
  WriteUInt16XYAttr(kUnitsPerMeasure, unitsX, unitsY);
  WriteUByteAttr(kErrorReport, errorReport);
  Op(kBeginSession);
  return 1;
}

int CPclXLStream::WriteEndSession() {
  Begin();
  Op(kEndSession);
  return 1;
}

int CPclXLStream::WriteOpenDataSource(uint8_t sourceType, uint8_t dataOrg) {
  Begin();
  WriteUByteAttr(kSourceType, sourceType);
  WriteUByteAttr(kDataOrg, dataOrg);
  Op(kOpenDataSource);
  return 1;
}

int CPclXLStream::WriteCloseDataSource() {
  Begin();
  Op(kCloseDataSource);
  return 1;
}

int CPclXLStream::WriteComment(size_t length, const uint8_t* text) {
  // The array's count is 16 bits: a longer text goes in several comments, never cut short.
  do {
    auto n = static_cast<uint16_t>(std::min<size_t>(length, 0xFFFF));
    Begin();
    WriteUByteArray(n, text);
    PutAttrId(kCommentData);
    Op(kComment);
    text += n;
    length -= n;
  } while (length > 0);
  return 1;
}

int CPclXLStream::WritePassThrough(uint64_t length, const void* data) {
  auto* p = static_cast<const uint8_t*>(data);
  do {
    auto n = static_cast<uint32_t>(std::min<uint64_t>(length, std::numeric_limits<uint32_t>::max()));
    Begin();
    OpWithData(kPassThrough, n, p);
    p += n;
    length -= n;
  } while (length > 0);
  return 1;
}

// --- Pages ------------------------------------------------------------------------------------

const char* CPclXLStream::GetMediaName(uint8_t code) {
  switch (code) {
    case 101: return "MONARCH";
    case 102: return "COM10";
    case 103: return "DL";
    case 104: return "C5";
    case 105: return "EXEC";
    case 106: return "LETTER";
    case 107: return "LEGAL";
    case 108: return "A4";
    case 109: return "JIS B5";
    case 110: return "A3";
    case 111: return "B4";
    case 112: return "LEDGER";
    case 113: return "A5";
    case 114: return "A6";
    case 115: return "B6";
    case 116: return "COM9";
    case 117: return "COM6";
    case 118: return "ISO B5";
    case 130: return "C4";
    case 139: return "ROC8K";
    case 140: return "ROC16K";
    case 150: return "STATEMENT";
    default: return "LETTER";
  }
}

void CPclXLStream::WriteDuplexAttrs(int16_t duplexMode, int32_t duplexSide) {
  if (duplexMode == -1) {
    WriteUByteAttr(kSimplexPageMode, 0);
    return;
  }
  WriteUByteAttr(kDuplexPageMode, static_cast<uint8_t>(duplexMode));
  if (duplexSide != 0) WriteUByteAttr(kDuplexPageSide, 0);
}

int CPclXLStream::WriteBeginPage(uint8_t orientation, uint8_t mediaSource, uint8_t mediaSize, const char* mediaType,
                                 int16_t duplexMode, int32_t duplexSide) {
  ResetPageState();
  Begin();
  WriteUByteAttr(kOrientation, orientation);
  WriteUByteAttr(kMediaSource, mediaSource);
  if (m_mediaSizeByName) {
    const char* name = GetMediaName(mediaSize);
    WriteUByteArray(static_cast<uint16_t>(std::strlen(name)), reinterpret_cast<const uint8_t*>(name));
    PutAttrId(kMediaSize);
  } else {
    WriteUByteAttr(kMediaSize, mediaSize);
  }
  if (mediaType) {
    WriteUByteArray(static_cast<uint16_t>(std::min<size_t>(std::strlen(mediaType), 0xFFFF)),
                    reinterpret_cast<const uint8_t*>(mediaType));
    PutAttrId(kMediaType);
  }
  WriteDuplexAttrs(duplexMode, duplexSide);
  Op(kBeginPage);
  return 1;
}

int CPclXLStream::WriteBeginPageCustomSize(uint8_t orientation, uint8_t mediaSource, uint16_t width, uint16_t height,
                                           uint8_t units, int16_t duplexMode, int32_t duplexSide) {
  return WriteBeginPageCustomSizeType(orientation, mediaSource, width, height, units, nullptr, duplexMode,
                                      duplexSide);
}

int CPclXLStream::WriteBeginPageCustomSizeType(uint8_t orientation, uint8_t mediaSource, uint16_t width,
                                               uint16_t height, uint8_t units, const char* mediaType,
                                               int16_t duplexMode, int32_t duplexSide) {
  ResetPageState();
  Begin();
  WriteUByteAttr(kOrientation, orientation);
  WriteUByteAttr(kMediaSource, mediaSource);
  WriteUInt16XYAttr(kCustomMediaSize, width, height);
  WriteUByteAttr(kCustomMediaSizeUnits, units);
  if (mediaType) {
    WriteUByteArray(static_cast<uint16_t>(std::min<size_t>(std::strlen(mediaType), 0xFFFF)),
                    reinterpret_cast<const uint8_t*>(mediaType));
    PutAttrId(kMediaType);
  }
  WriteDuplexAttrs(duplexMode, duplexSide);
  Op(kBeginPage);
  return 1;
}

int CPclXLStream::WriteEndPage(int32_t copies) {
  Begin();
  if (copies >= 0) WriteUInt16Attr(kPageCopies, static_cast<uint16_t>(copies));
  Op(kEndPage);
  return 1;
}

int CPclXLStream::WriteSetPageDefaultCTM() {
  Begin();
  Op(kSetPageDefaultCTM);
  return 1;
}

int CPclXLStream::WriteSetPageOrigin(int16_t x, int16_t y) {
  Begin();
  WriteSInt16XYAttr(kPageOrigin, x, y);
  Op(kSetPageOrigin);
  return 1;
}

int CPclXLStream::WriteSetPageRotation(int16_t angle) {
  Begin();
  WriteSInt16Attr(kPageAngle, angle);
  Op(kSetPageRotation);
  return 1;
}

int CPclXLStream::WriteSetPageScale(uint16_t x, uint16_t y) {
  Begin();
  WriteUInt16XYAttr(kPageScale, x, y);
  Op(kSetPageScale);
  return 1;
}

int CPclXLStream::WriteSetPageScaleReal(float x, float y) {
  Begin();
  WriteReal32XYAttr(kPageScale, x, y);
  Op(kSetPageScale);
  return 1;
}

int CPclXLStream::WriteSetHalftoneMethod(uint16_t width, uint16_t height, uint16_t originX, uint16_t originY) {
  Begin();
  if (width == 0) {
    WriteUByteAttr(kDeviceMatrix, 0);
  } else {
    WriteUByteAttr(kDitherMatrixDataType, 0);
    WriteUInt16XYAttr(kDitherMatrixSize, width, height);
    WriteUByteAttr(kDitherMatrixDepth, kDitherDepth8);
    WriteUInt16XYAttr(kDitherOrigin, originX, originY);
  }
  Op(kSetHalftoneMethod);
  return 1;
}

// --- Paths --------------------------------------------------------------------------------------

int CPclXLStream::WriteNewPath() {
  Begin();
  Op(kNewPath);
  UnsetPoint();
  return 1;
}

int CPclXLStream::WriteCloseSubPath() {
  Begin();
  Op(kCloseSubPath);
  UnsetPoint();
  return 1;
}

int CPclXLStream::WritePaintPath() {
  Begin();
  Op(kPaintPath);
  return 1;
}

int CPclXLStream::WriteBoxOp(uint8_t op, int16_t left, int16_t top, int16_t right, int16_t bottom) {
  Begin();
  WriteSInt16BoxAttr(kBoundingBox, left, top, right, bottom);
  Op(op);
  m_curX = left;
  m_curY = top;
  return 1;
}

int CPclXLStream::WriteRectangle(int16_t left, int16_t top, int16_t right, int16_t bottom) {
  return WriteBoxOp(kRectangle, left, top, right, bottom);
}
int CPclXLStream::WriteRectanglePath(int16_t left, int16_t top, int16_t right, int16_t bottom) {
  return WriteBoxOp(kRectanglePath, left, top, right, bottom);
}
int CPclXLStream::WriteEllipsePath(int16_t left, int16_t top, int16_t right, int16_t bottom) {
  return WriteBoxOp(kEllipsePath, left, top, right, bottom);
}

int CPclXLStream::WriteArcOp(uint8_t op, int16_t left, int16_t top, int16_t right, int16_t bottom, POINT start,
                             POINT end) {
  Begin();
  WriteSInt16BoxAttr(kBoundingBox, left, top, right, bottom);
  WriteSInt16XYAttr(kStartPoint, static_cast<int16_t>(start.x), static_cast<int16_t>(start.y));
  WriteSInt16XYAttr(kEndPoint, static_cast<int16_t>(end.x), static_cast<int16_t>(end.y));
  Op(op);
  m_curX = end.x;
  m_curY = end.y;
  return 1;
}

int CPclXLStream::WriteArcPath(int16_t l, int16_t t, int16_t r, int16_t b, POINT s, POINT e) {
  return WriteArcOp(kArcPath, l, t, r, b, s, e);
}
int CPclXLStream::WritePiePath(int16_t l, int16_t t, int16_t r, int16_t b, POINT s, POINT e) {
  return WriteArcOp(kPiePath, l, t, r, b, s, e);
}
int CPclXLStream::WriteChordPath(int16_t l, int16_t t, int16_t r, int16_t b, POINT s, POINT e) {
  return WriteArcOp(kChordPath, l, t, r, b, s, e);
}

int CPclXLStream::WriteLinePath(int16_t x, int16_t y) {
  Begin();
  WriteSInt16XYAttr(kEndPoint, x, y);
  Op(kLinePath);
  m_curX = x;
  m_curY = y;
  return 1;
}

int CPclXLStream::WriteLineRelPath(int16_t dx, int16_t dy) {
  Begin();
  WriteSInt16XYAttr(kEndPoint, dx, dy);
  Op(kLineRelPath);
  if (m_curX != kUnsetPoint) m_curX += dx;
  if (m_curY != kUnsetPoint) m_curY += dy;
  return 1;
}

void CPclXLStream::WriteLinePathRun(uint16_t count, const int16_t* points) {
  // The relative form: fewer than 96 points, the current point known, every step within a
  // signed byte; the steps are staged in the operator buffer behind the fixed bytes.
  bool relative = count < 96 && PointSet();
  uint8_t* staged = m_opBuffer + kStagingAt;
  if (relative) {
    int16_t px = static_cast<int16_t>(m_curX), py = static_cast<int16_t>(m_curY);
    for (uint16_t i = 0; i < count && relative; ++i) {
      auto dx = static_cast<int16_t>(static_cast<uint16_t>(points[2 * i]) - static_cast<uint16_t>(px));
      auto dy = static_cast<int16_t>(static_cast<uint16_t>(points[2 * i + 1]) - static_cast<uint16_t>(py));
      if (dx < -128 || dx > 127 || dy < -128 || dy > 127) {
        relative = false;
        break;
      }
      staged[2 * i] = static_cast<uint8_t>(static_cast<int8_t>(dx));
      staged[2 * i + 1] = static_cast<uint8_t>(static_cast<int8_t>(dy));
      px = points[2 * i];
      py = points[2 * i + 1];
    }
  }
  Begin();
  WriteUInt16Attr(kNumberOfPoints, count);
  if (relative) {
    WriteUByteAttr(kPointType, kPointTypeByte);
    OpWithData(kLineRelPath, 2u * count, staged);
  } else {
    WriteUByteAttr(kPointType, kPointTypeSInt16);
    OpWithData(kLinePath, 4u * count, points);
  }
  m_curX = points[2 * (count - 1)];
  m_curY = points[2 * (count - 1) + 1];
}

int CPclXLStream::WriteLinePathPoints(size_t count, const int16_t* points) {
  if (count == 0 || !points) return 1;
  // NumberOfPoints is 16 bits: a longer list goes as several paths that continue each other,
  // never as one path whose count has lost its high bits.
  while (count > 0) {
    auto n = static_cast<uint16_t>(std::min<size_t>(count, kMaxPoints));
    WriteLinePathRun(n, points);
    points += 2 * size_t{n};
    count -= n;
  }
  return 1;
}

int CPclXLStream::WriteLineRelPathPoints(uint16_t count, const int16_t* deltas) {
  Begin();
  WriteUInt16Attr(kNumberOfPoints, count);
  WriteUByteAttr(kPointType, kPointTypeSInt16);
  OpWithData(kLineRelPath, 4u * count, deltas);
  for (uint16_t i = 0; i < count; ++i) {
    if (m_curX != kUnsetPoint) m_curX += deltas[2 * i];
    if (m_curY != kUnsetPoint) m_curY += deltas[2 * i + 1];
  }
  return 1;
}

int CPclXLStream::WriteBezierPath(int16_t c1x, int16_t c1y, int16_t c2x, int16_t c2y, int16_t ex, int16_t ey) {
  Begin();
  WriteSInt16XYAttr(kControlPoint1, c1x, c1y);
  WriteSInt16XYAttr(kControlPoint2, c2x, c2y);
  WriteSInt16XYAttr(kEndPoint, ex, ey);
  Op(kBezierPath);
  m_curX = ex;
  m_curY = ey;
  return 1;
}

int CPclXLStream::WriteBezierRelPath(int16_t c1x, int16_t c1y, int16_t c2x, int16_t c2y, int16_t ex, int16_t ey) {
  Begin();
  WriteSInt16XYAttr(kControlPoint1, c1x, c1y);
  WriteSInt16XYAttr(kControlPoint2, c2x, c2y);
  WriteSInt16XYAttr(kEndPoint, ex, ey);
  Op(kBezierRelPath);
  if (m_curX != kUnsetPoint) m_curX += c1x + c2x + ex;
  if (m_curY != kUnsetPoint) m_curY += c1y + c2y + ey;
  return 1;
}

// --- Images and scan lines --------------------------------------------------------------------

int CPclXLStream::WriteBeginImage(uint8_t colorDepth, uint8_t colorMapping, uint16_t sourceWidth,
                                  uint16_t sourceHeight, uint16_t destinationWidth, uint16_t destinationHeight) {
  Begin();
  WriteUByteAttr(kColorDepth, colorDepth);
  WriteUByteAttr(kColorMapping, colorMapping);
  WriteUInt16Attr(kSourceWidth, sourceWidth);
  WriteUInt16Attr(kSourceHeight, sourceHeight);
  WriteUInt16XYAttr(kDestinationSize, destinationWidth ? destinationWidth : 1, destinationHeight ? destinationHeight : 1);
  Op(kBeginImage);
  return 1;
}

int CPclXLStream::WriteReadImage(uint8_t compressMode, uint16_t startLine, uint16_t blockHeight, uint64_t length,
                                 const void* data) {
  if (length > std::numeric_limits<uint32_t>::max()) return 0;
  Begin();
  WriteUByteAttr(kCompressMode, compressMode);
  WriteUInt16Attr(kStartLine, startLine);
  WriteUInt16Attr(kBlockHeight, blockHeight);
  OpWithData(kReadImage, static_cast<uint32_t>(length), data);
  return 1;
}

int CPclXLStream::WriteEndImage() {
  Begin();
  Op(kEndImage);
  UnsetPoint();
  return 1;
}

int CPclXLStream::WriteBeginRastPattern(uint8_t colorDepth, uint8_t colorMapping, uint16_t sourceWidth,
                                        uint16_t sourceHeight, uint16_t destinationWidth, uint16_t destinationHeight,
                                        int16_t patternId, uint8_t persistence) {
  Begin();
  WriteUByteAttr(kColorDepth, colorDepth);
  WriteUByteAttr(kColorMapping, colorMapping);
  WriteUInt16Attr(kSourceWidth, sourceWidth);
  WriteUInt16Attr(kSourceHeight, sourceHeight);
  WriteUInt16XYAttr(kDestinationSize, destinationWidth, destinationHeight);
  WriteSInt16Attr(kPatternDefineID, patternId);
  WriteUByteAttr(kPatternPersistence, persistence);
  Op(kBeginRastPattern);
  return 1;
}

int CPclXLStream::WriteReadRastPattern(uint8_t compressMode, uint16_t startLine, uint16_t blockHeight,
                                       uint32_t length, const void* data) {
  Begin();
  WriteUByteAttr(kCompressMode, compressMode);
  WriteUInt16Attr(kStartLine, startLine);
  WriteUInt16Attr(kBlockHeight, blockHeight);
  OpWithData(kReadRastPattern, length, data);
  return 1;
}

int CPclXLStream::WriteEndRastPattern() {
  Begin();
  Op(kEndRastPattern);
  return 1;
}

int CPclXLStream::WriteBeginScan() {
  Begin();
  Op(kBeginScan);
  return 1;
}

int CPclXLStream::WriteScanLineRel(uint16_t lines, uint64_t length, const void* data) {
  if (length > std::numeric_limits<uint32_t>::max()) return 0;
  Begin();
  WriteUInt16Attr(kNumberOfScanLines, lines);
  OpWithData(kScanLineRel, static_cast<uint32_t>(length), data);
  return 1;
}

int CPclXLStream::WriteEndScan() {
  Begin();
  Op(kEndScan);
  UnsetPoint();
  return 1;
}
