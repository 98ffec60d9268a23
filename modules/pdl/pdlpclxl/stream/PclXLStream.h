// CPclXLStream: the PCL XL stream writer of the PCL XL generator. Every byte of PCL XL the
// generator produces goes through it: each call writes one complete operator (its attributes,
// each value followed by its identifier, then the operator byte, then any embedded data) in the
// little-endian binding. The fixed bytes of an operator are gathered in a small buffer; arrays
// and data blocks go from the caller's memory straight to the output stream. The writer keeps
// the graphics state it has sent and leaves out a setting equal to the one in force.
//
// The writer is the printer object's writing role: it derives from the printer resource cache
// CBasePrinter, whose font and pattern caches its font and pattern operations use, and the
// printer object CPclXLPrinter supplies the cache's six module operations. One job, one
// thread, no lock; no writer operation allocates.
//
// Output failures: the writer keeps writing, and remembers that a write to its output failed
// (WriteFailed), so that the generator can fail the job instead of reporting it printed.
#pragma once

#include <cstddef>
#include <cstdint>

#include "jobcontrol/BasePrinter.h"

class COutputStream;
class CApiDeviceFonts;
class CApiObjFont;

class CPclXLStream : public CBasePrinter {
 public:
  // A source (brush or pen) as the writer last sent it.
  struct SourceRecord {
    enum Kind : int32_t { kUnset = 0, kGray = 1, kRgb = 2, kNull = 3, kPattern = 4 };
    int32_t kind = kUnset;
    uint8_t gray = 0;
    uint8_t rgb[3] = {};
    int16_t patternId = 0;
    int16_t originX = 0, originY = 0;
    uint16_t width = 0, height = 0;
  };
  struct DashRecord {
    static constexpr int32_t kUnset = 255;
    static constexpr int kMaxValues = 32;
    int32_t count = 0;
    uint16_t values[kMaxValues] = {};
    uint16_t offset = 0;
  };
  enum ClipState : int32_t { kClipPage = 0, kClipRectangle = 1, kClipPath = 2 };

  static constexpr int32_t kUnsetPoint = INT32_MIN;   // 0x80000000
  static constexpr int32_t kUnsetSymbolSet = INT32_MIN;
  static const float kUnsetFloat;                      // -3.4e38, bits 0xFF7FC99E
  static const float kForceFloat;                      // 2^31: no caller passes it
  static constexpr size_t kOpBufferBytes = 256;
  static constexpr size_t kStagingAt = 64;
  static constexpr uint32_t kMaxPoints = 0xFFFF;       // points of one LinePath
  static constexpr uint32_t kFontHeaderBlock = 65532;  // bytes of one ReadFontHeader

  CPclXLStream();
  ~CPclXLStream() override;

  // --- Attach -----------------------------------------------------------------------------
  // The output every byte goes to (not owned); set before the first writer call.
  void Attach(COutputStream* output) { m_output = output; }
  COutputStream* GetOutput() const { return m_output; }
  // True once a write to the output failed.
  bool WriteFailed() const { return m_writeFailed; }
  // Whether BeginPage names the media size (universal driver bound to another maker's
  // printer); the generator sets it from the printer data before each BeginPage.
  void SetMediaSizeByName(bool byName) { m_mediaSizeByName = byName; }
  // The printer's device font list, for the names of device fonts (not owned; may be null).
  void SetDeviceFonts(CApiDeviceFonts* fonts) { m_deviceFonts = fonts; }

  // --- Primitives ---------------------------------------------------------------------------
  void Flush();
  void PutUByte(uint8_t v) { *m_cursor++ = v; }
  void PutUInt16(uint16_t v);
  void PutSInt16(int16_t v) { PutUInt16(static_cast<uint16_t>(v)); }
  void PutUInt32(uint32_t v);
  void PutReal32(float v);
  void PutAttrId(uint8_t id);
  void WriteUByteAttr(uint8_t id, uint8_t v);
  void WriteUInt16Attr(uint8_t id, uint16_t v);
  void WriteSInt16Attr(uint8_t id, int16_t v);
  void WriteReal32Attr(uint8_t id, float v);
  void WriteUInt16XYAttr(uint8_t id, uint16_t x, uint16_t y);
  void WriteSInt16XYAttr(uint8_t id, int16_t x, int16_t y);
  void WriteReal32XYAttr(uint8_t id, float x, float y);
  void WriteSInt16BoxAttr(uint8_t id, int16_t x1, int16_t y1, int16_t x2, int16_t y2);
  void WriteUByteArray(uint16_t n, const uint8_t* data);
  void WriteUInt16Array(uint16_t n, const uint16_t* data);
  void WriteSInt16Array(uint16_t n, const int16_t* data);
  static int ClassifyValues(uint16_t n, const uint16_t* values);
  void WriteNarrowArray(uint16_t n, uint16_t* values);
  void WriteCodeArrayAttr(uint8_t id, uint16_t n, uint16_t* values);
  void WriteSpacingAttr(uint8_t id, uint16_t n, int16_t* values);
  void WriteDataLength(uint32_t n, const void* data);

  // --- State (each skipped when equal to the state in force) -------------------------------
  void ResetPageState();
  int WriteSetColorSpace(uint8_t space);
  int WriteSetColorSpacePalette(uint8_t space, uint16_t length, const uint8_t* palette);
  int WriteSetBrushGray(uint8_t level);
  int WriteSetBrushRGB(uint8_t red, uint8_t green, uint8_t blue);
  int WriteSetNullBrush();
  int WriteSetBrushPattern(uint16_t patternKey, int16_t originX, int16_t originY, uint16_t width, uint16_t height);
  int WriteSetPenGray(uint8_t level);
  int WriteSetPenRGB(uint8_t red, uint8_t green, uint8_t blue);
  int WriteSetNullPen();
  int WriteSetPenPattern(uint16_t patternKey, int16_t originX, int16_t originY, uint16_t width, uint16_t height);
  int WriteSetROP(uint8_t rop);
  int WriteSetPaintTxMode(uint8_t mode);
  int WriteSetSourceTxMode(uint8_t mode);
  int WriteSetFillMode(uint8_t mode);
  int WriteSetClipMode(uint8_t mode);
  int WriteSetLineCap(uint8_t cap);
  int WriteSetLineJoin(uint8_t join);
  int WriteSetMiterLimit(uint16_t limit);
  int WriteSetPenWidth(uint16_t width);
  int WriteSetLineDash(uint16_t count, uint16_t* values, uint16_t offset);
  int WriteSetCharAngle(float angle);
  int WriteSetCharScale(float x, float y);
  int WriteSetCharShear(float x, float y);
  int WriteSetCharBoldValue(float bold);
  int WriteSetCharAttributes(uint8_t writingMode);
  int WriteSetCharSubMode(uint16_t count, const uint8_t* modes);
  int WriteSetCursor(int16_t x, int16_t y);
  int WriteSetCursorRel(int16_t dx, int16_t dy);
  int WriteSetClipRectangle(uint8_t region, int16_t left, int16_t top, int16_t right, int16_t bottom);
  int WriteSetClipReplace(int32_t pathKey, uint8_t region);
  int WriteSetClipIntersect(int32_t pathKey, uint8_t region);
  int WriteSetClipToPage();
  int WriteSetPathToClip();
  int IsClipPathSet(int32_t pathKey) const;
  bool IsPathClip() const { return m_clipState == kClipPath; }

  // Pattern definitions through the pattern cache (they write nothing themselves; a pattern
  // new to the cache is written by the printer object's TouchPattern when it is committed).
  int BeginPattern(uint8_t colorDepth, uint8_t colorMapping, uint16_t sourceWidth, uint16_t sourceHeight,
                   uint16_t destinationWidth, uint16_t destinationHeight, uint16_t patternKey);
  int AddPatternBlock(uint8_t compressMode, uint16_t startLine, uint16_t blockHeight, uint32_t length,
                      const void* data);
  int EndPattern();
  int FindPattern(uint16_t patternKey);

  // --- Job, page, path and image operators --------------------------------------------------
  int WriteBeginSession(uint8_t measure, uint16_t unitsX, uint16_t unitsY, uint8_t errorReport);
  int WriteEndSession();
  int WriteOpenDataSource(uint8_t sourceType, uint8_t dataOrg);
  int WriteCloseDataSource();
  // A text longer than 65,535 bytes goes as several Comment operators.
  int WriteComment(size_t length, const uint8_t* text);
  // Data longer than a 32-bit length goes as several PassThrough operators.
  int WritePassThrough(uint64_t length, const void* data);
  static const char* GetMediaName(uint8_t code);
  int WriteBeginPage(uint8_t orientation, uint8_t mediaSource, uint8_t mediaSize, const char* mediaType,
                     int16_t duplexMode, int32_t duplexSide);
  int WriteBeginPageCustomSize(uint8_t orientation, uint8_t mediaSource, uint16_t width, uint16_t height,
                               uint8_t units, int16_t duplexMode, int32_t duplexSide);
  int WriteBeginPageCustomSizeType(uint8_t orientation, uint8_t mediaSource, uint16_t width, uint16_t height,
                                   uint8_t units, const char* mediaType, int16_t duplexMode, int32_t duplexSide);
  int WriteEndPage(int32_t copies);
  int WriteSetPageDefaultCTM();
  int WriteSetPageOrigin(int16_t x, int16_t y);
  int WriteSetPageRotation(int16_t angle);
  int WriteSetPageScale(uint16_t x, uint16_t y);
  int WriteSetPageScaleReal(float x, float y);
  int WriteSetHalftoneMethod(uint16_t width, uint16_t height, uint16_t originX, uint16_t originY);
  int WriteNewPath();
  int WriteCloseSubPath();
  int WritePaintPath();
  int WriteRectangle(int16_t left, int16_t top, int16_t right, int16_t bottom);
  int WriteRectanglePath(int16_t left, int16_t top, int16_t right, int16_t bottom);
  int WriteEllipsePath(int16_t left, int16_t top, int16_t right, int16_t bottom);
  int WriteArcPath(int16_t left, int16_t top, int16_t right, int16_t bottom, POINT start, POINT end);
  int WritePiePath(int16_t left, int16_t top, int16_t right, int16_t bottom, POINT start, POINT end);
  int WriteChordPath(int16_t left, int16_t top, int16_t right, int16_t bottom, POINT start, POINT end);
  int WriteLinePath(int16_t x, int16_t y);
  int WriteLineRelPath(int16_t dx, int16_t dy);
  // count points (x, y pairs) from the current point. A list longer than 65,535 points goes
  // as several line paths, each continuing from the last point of the one before.
  int WriteLinePathPoints(size_t count, const int16_t* points);
  int WriteLineRelPathPoints(uint16_t count, const int16_t* deltas);
  int WriteBezierPath(int16_t c1x, int16_t c1y, int16_t c2x, int16_t c2y, int16_t ex, int16_t ey);
  int WriteBezierRelPath(int16_t c1x, int16_t c1y, int16_t c2x, int16_t c2y, int16_t ex, int16_t ey);
  int WriteBeginImage(uint8_t colorDepth, uint8_t colorMapping, uint16_t sourceWidth, uint16_t sourceHeight,
                      uint16_t destinationWidth, uint16_t destinationHeight);
  // 0 and nothing written for a block longer than a 32-bit length can name.
  int WriteReadImage(uint8_t compressMode, uint16_t startLine, uint16_t blockHeight, uint64_t length,
                     const void* data);
  int WriteEndImage();
  // Raster pattern definition (the printer object's download of a pattern new to the cache).
  int WriteBeginRastPattern(uint8_t colorDepth, uint8_t colorMapping, uint16_t sourceWidth, uint16_t sourceHeight,
                            uint16_t destinationWidth, uint16_t destinationHeight, int16_t patternId,
                            uint8_t persistence);
  int WriteReadRastPattern(uint8_t compressMode, uint16_t startLine, uint16_t blockHeight, uint32_t length,
                           const void* data);
  int WriteEndRastPattern();
  int WriteBeginScan();
  int WriteScanLineRel(uint16_t lines, uint64_t length, const void* data);
  int WriteEndScan();

  // --- Fonts and text --------------------------------------------------------------------------
  static constexpr size_t kFontNameBytes = 80;
  // The width of a resident font's name: a device font's name from the device font list is
  // padded with spaces to it. A downloaded font is named by its download number in hexadecimal.
  static constexpr size_t kResidentFontNameBytes = 16;
  void GetFontName(const CFontCacheEntry* entry, char name[kFontNameBytes]) const;
  static int SetFontKind(CApiObjFont* font, bool bitmap);
  int IsFontHeaderSent(CApiObjFont* font);
  int ReserveFontMemory(uint32_t bytes);
  int FilterUnsentChars(CApiObjFont* font, uint16_t* text);
  int FilterUnsentCodes(CApiObjFont* font, uint16_t count, uint16_t* codes);
  int IsCharSent(uint16_t code) const;
  static uint16_t GetSymbolSet(uint16_t charset);
  int EndText(CApiObjFont*) { return 1; }
  int WriteBeginFontHeader(CApiObjFont* font);
  int WriteReadFontHeader(uint32_t length, const void* data);
  int WriteEndFontHeader();
  int WriteBeginChar(CApiObjFont* font);
  // 0 and nothing written for glyph data longer than CharDataSize can name (65,535 bytes).
  int WriteReadChar(uint16_t code, size_t size, const void* data);
  int WriteEndChar();
  int WriteRemoveFont(const CFontCacheEntry* entry);
  int WriteSetFont(CApiObjFont* font, float size, uint16_t symbolSet);
  int WriteSetFontIntSize(CApiObjFont* font, uint16_t size, uint16_t symbolSet);
  // A run longer than 65,535 codes goes as several Text operators.
  int WriteText(size_t count, uint16_t* codes, int16_t* xSpacing, int16_t* ySpacing);

  // --- Cached state, for the generator's drawing code and the tests -------------------------
  int32_t GetCurX() const { return m_curX; }
  int32_t GetCurY() const { return m_curY; }
  int32_t GetColorSpaceKind() const { return m_colorSpaceKind; }
  const SourceRecord& GetBrushSource() const { return m_brush; }
  const SourceRecord& GetPenSource() const { return m_pen; }
  int32_t GetClipState() const { return m_clipState; }
  float GetCharSize() const { return m_charSize; }
  int32_t GetSymbolSetInForce() const { return m_symbolSet; }

 private:
  void Begin() { m_cursor = m_opBuffer; }
  void Op(uint8_t op);
  void OpWithData(uint8_t op, uint32_t length, const void* data);
  void Send(const void* data, size_t length);
  void UnsetPoint() { m_curX = m_curY = kUnsetPoint; }
  bool PointSet() const { return m_curX != kUnsetPoint && m_curY != kUnsetPoint; }
  int SetSource(SourceRecord& cached, const SourceRecord& wanted, uint8_t op);
  int MarkerU8(int32_t& field, uint8_t value, int32_t marker, uint8_t attr, uint8_t op);
  void WriteFontNameAttr(const CFontCacheEntry* entry);
  void WriteDuplexAttrs(int16_t duplexMode, int32_t duplexSide);
  int WriteBoxOp(uint8_t op, int16_t left, int16_t top, int16_t right, int16_t bottom);
  int WriteArcOp(uint8_t op, int16_t left, int16_t top, int16_t right, int16_t bottom, POINT start, POINT end);
  void WriteLinePathRun(uint16_t count, const int16_t* points);
  void WriteTextRun(uint16_t count, uint16_t* codes, int16_t* xSpacing, int16_t* ySpacing);
  int EndDownloadBracket(uint8_t op);

  COutputStream* m_output = nullptr;
  bool m_writeFailed = false;
  bool m_mediaSizeByName = false;
  CApiDeviceFonts* m_deviceFonts = nullptr;
  uint8_t m_opBuffer[kOpBufferBytes] = {};
  uint8_t* m_cursor = m_opBuffer;

  // Cached graphics state (ResetPageState gives the page-start values).
  int32_t m_curX = kUnsetPoint, m_curY = kUnsetPoint;
  int32_t m_colorSpaceKind = 0;
  uint16_t m_paletteLength = 0;
  uint8_t m_paletteData[768] = {};
  SourceRecord m_brush, m_pen;
  int32_t m_fillMode = 0;
  int32_t m_clipMode = 0;
  int32_t m_lineCap = 0;
  int32_t m_lineJoin = 0;
  int32_t m_miterLimit = 10;
  DashRecord m_dash;
  int32_t m_penWidth = 1;
  int32_t m_paintTxMode = 0;
  int32_t m_sourceTxMode = 0;
  uint8_t m_rop3 = 252;
  float m_charAngle = 0, m_charScaleX = 1, m_charScaleY = 1, m_charShearX = 0, m_charShearY = 0;
  float m_charBoldValue = 0;
  uint8_t m_writingMode = 0;
  int32_t m_symbolSet = kUnsetSymbolSet;
  float m_charSize = kUnsetFloat;
  int32_t m_clipState = kClipPage;
  uint8_t m_clipRegion = 0;
  int32_t m_clipPathKey = 0;
  int32_t m_clipBox[4] = {};
  bool m_patternBroken = false;  // the pattern being built lost its entry or a block
};

// Brackets that always get their end: the end operator is written when the bracket leaves
// scope, also when the code inside it returns early or an allocation throws. Done() writes
// the end at once.
class CPclXLImageBracket {
 public:
  CPclXLImageBracket(CPclXLStream& stream, uint8_t colorDepth, uint8_t colorMapping, uint16_t sourceWidth,
                     uint16_t sourceHeight, uint16_t destinationWidth, uint16_t destinationHeight)
      : m_stream(stream), m_open(true) {
    m_stream.WriteBeginImage(colorDepth, colorMapping, sourceWidth, sourceHeight, destinationWidth,
                             destinationHeight);
  }
  ~CPclXLImageBracket() { Done(); }
  CPclXLImageBracket(const CPclXLImageBracket&) = delete;
  CPclXLImageBracket& operator=(const CPclXLImageBracket&) = delete;
  void Done() {
    if (m_open) m_stream.WriteEndImage();
    m_open = false;
  }

 private:
  CPclXLStream& m_stream;
  bool m_open;
};

class CPclXLFontHeaderBracket {
 public:
  // Opened only when WriteBeginFontHeader answers 1 (Opened()); a header already in the
  // printer opens nothing and ends nothing.
  CPclXLFontHeaderBracket(CPclXLStream& stream, CApiObjFont* font)
      : m_stream(stream), m_open(stream.WriteBeginFontHeader(font) == 1) {}
  ~CPclXLFontHeaderBracket() { Done(); }
  CPclXLFontHeaderBracket(const CPclXLFontHeaderBracket&) = delete;
  CPclXLFontHeaderBracket& operator=(const CPclXLFontHeaderBracket&) = delete;
  bool Opened() const { return m_open; }
  void Done() {
    if (m_open) m_stream.WriteEndFontHeader();
    m_open = false;
  }

 private:
  CPclXLStream& m_stream;
  bool m_open;
};

class CPclXLCharBracket {
 public:
  CPclXLCharBracket(CPclXLStream& stream, CApiObjFont* font)
      : m_stream(stream), m_open(stream.WriteBeginChar(font) == 1) {}
  bool Opened() const { return m_open; }
  ~CPclXLCharBracket() { Done(); }
  CPclXLCharBracket(const CPclXLCharBracket&) = delete;
  CPclXLCharBracket& operator=(const CPclXLCharBracket&) = delete;
  void Done() {
    if (m_open) m_stream.WriteEndChar();
    m_open = false;
  }

 private:
  CPclXLStream& m_stream;
  bool m_open;
};
