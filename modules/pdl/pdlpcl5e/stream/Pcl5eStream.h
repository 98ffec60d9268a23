// CPcl5eStream: the escape-sequence writer of the PCL5e generator. Every PCL5e and HP-GL/2
// byte the generator produces goes through it. It keeps a small buffer in front of the output,
// joins consecutive parameterised escape sequences of one group into one combined sequence
// ("ESC*c100a200B"), remembers the last value it sent for each setting so that an unchanged
// setting is not sent again, and switches the printer between PCL and HP-GL/2 whenever a
// command of the other language is written. Raw data (raster rows, font data, pattern
// bitmaps, text bytes) goes straight to the output after the pending command was completed
// and the buffer flushed, so the byte order of the stream is the order of the calls.
//
// The writer is the printer object's writing role: it derives from the printer resource cache
// CBasePrinter, whose font and pattern caches its font and pattern operations use, and the
// printer object CPcl5ePrinter supplies the cache's six module operations. One job, one
// thread, no lock; only the text of a long string allocates.
//
// Output failures: the writer keeps writing, and remembers that a write to its output failed
// (WriteFailed), so that the generator can fail the job instead of reporting it printed.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>

#include "jobcontrol/BasePrinter.h"

class COutputStream;
class CApiDeviceFonts;
class CApiObjFont;
struct DriverSettingsRecord;
struct FontInfo;

class CPcl5eStream : public CBasePrinter {
 public:
  static constexpr int32_t kUnset = INT32_MIN;  // 0x80000000: the writer does not know the value
  static const float kUnsetFloat;               // -3.4e38, bits 0xFF7FC99E
  static constexpr size_t kBufferBytes = 128;
  static constexpr size_t kFlushAbove = 64;
  // Soft-font ids are the cache's download number plus this.
  static constexpr uint32_t kSoftFontIdBase = 16384;
  // The default input window of ResetInputWindow.
  static constexpr int32_t kDefaultWindow = 32768;

  // A PCL group: first character in the low byte, second (or 0) in the high byte.
  static constexpr uint16_t Group(char a, char b = 0) {
    return static_cast<uint16_t>(static_cast<uint8_t>(a) | static_cast<uint8_t>(b) << 8);
  }
  // An HP-GL/2 mnemonic: first letter in the low byte.
  static constexpr uint16_t Mnemonic(const char (&m)[3]) { return Group(m[0], m[1]); }

  // The integer cache slots.
  enum Slot : int {
    // Job settings.
    kCopies, kDuplex, kLeftOffset, kTopOffset, kPageSide, kOutputBin,
    kFirstStateSlot,
    // Page and cursor.
    kUnitOfMeasure = kFirstStateSlot, kMediaType, kPaperSource, kPageSize, kOrientation, kPrintDirection,
    kTopMargin, kTextLength, kLeftMargin, kRightMargin, kHmi, kVmi, kPenX, kPenY,
    // Font attributes.
    kFontSpacing, kStyle, kStrokeWeight, kTypeface, kEscapement, kTextPath,
    // Raster, pattern, rectangle, picture frame.
    kRasterResolution, kRasterPresentation, kCompression, kRasterHeight, kRasterWidth, kDestinationHeight,
    kDestinationWidth, kScaleAlgorithm, kPatternType, kPatternSelect, kAreaFillId, kSourceTransparency,
    kPatternTransparency, kLogicalOperation, kRectangleWidth, kRectangleHeight, kPatternReference, kPlotSizeH,
    kPlotSizeV, kFrameWidth, kFrameHeight, kPixelPlacement, kPatternKey, kMappedPatternId,
    // HP-GL/2.
    kPenDown, kRelativeMode, kPolygonMode, kSubpolygonX, kSubpolygonY, kSavedPenDown, kLineType, kLineTypeMode,
    kLineEnds, kLineJoins, kMiterLimit, kPenWidthUnit, kSelectedPen, kFillType, kFillParam1, kFillParam2,
    kScreenType, kScreenParam, kWindow1, kWindow2, kWindow3, kWindow4, kAnchorX, kAnchorY, kScaling1, kScaling2,
    kScaling3, kScaling4, kTransparencyMode, kCharFillMode, kCharFillEdge,
    // The page-setup memory of the page start.
    kSetupOrientation, kSetupPaper, kSetupSource, kSetupMedia, kSetupFlag,
    kSlotCount
  };
  enum FloatSlot : int { kFontHeight, kFontPitch, kLinePatternLength, kPenWidth0, kPenWidth1, kFloatSlotCount };

  CPcl5eStream();
  ~CPcl5eStream() override;

  // --- Attach -------------------------------------------------------------------------------
  // The output every byte goes to (not owned); set before the first writer call.
  void Attach(COutputStream* output) { m_output = output; }
  COutputStream* GetOutput() const { return m_output; }
  bool WriteFailed() const { return m_writeFailed; }
  // The printer's device font list (typeface numbers and face names; not owned, may be null)
  // and the DEVMODE TrueType option the font selection reads (dmTTOption).
  void SetDeviceFonts(CApiDeviceFonts* fonts) { m_deviceFonts = fonts; }
  void SetTrueTypeOption(int16_t option) { m_trueTypeOption = option; }

  // --- Core -----------------------------------------------------------------------------------
  void Flush();
  int ClosePending();
  void BeginGroup(uint16_t group);
  void WriteGroupPrefix(uint16_t group);
  void LeaveHpgl2();
  void EnterHpgl2();
  int CloseHpglCommand();
  void WriteHpglMnemonic(uint16_t mnemonic);
  void WriteNumber(float value);
  // The six-decimal form of a value that is not whole, |value| below kWholeFloatsFrom.
  void WriteFractionSix(float value);
  // 2^23: every float from here on is whole.
  static constexpr float kWholeFloatsFrom = 8388608.0f;
  void WriteDecimal(int64_t value);
  void ResetJobSettingCache();
  void ResetStateCache();
  void ResetPageCaches();
  // Completes the pending command: in HP-GL/2 the open command, in PCL the open terminator.
  void CompletePending();
  // Raw bytes to the output after the buffered ones (no completion: callers complete first).
  void WriteRaw(const void* data, size_t length);

  // --- PCL commands -------------------------------------------------------------------------
  int SetCopies(uint16_t copies);
  int SetDuplex(uint8_t mode);
  int SetLeftOffset(int32_t decipoints);
  int SetTopOffset(int32_t decipoints);
  int SetPageSide(uint8_t side);
  int SetOutputBin(uint8_t bin);
  int SetUnitOfMeasure(uint16_t units);
  int SetMediaType(uint8_t type);
  int SetPaperSource(uint8_t source);
  int SetPageSize(uint8_t size);
  int SetOrientation(uint8_t orientation);
  int SetPrintDirection(uint16_t degrees);
  int SetTopMargin(uint16_t lines);
  int SetTextLength(uint16_t lines);
  int SetLeftMargin(uint16_t column);
  int SetRightMargin(uint16_t column);
  int SetHmi(int32_t value);
  int SetVmi(int32_t value);
  int SetCursor(int32_t x, int32_t y);
  int SetSymbolSet(uint16_t value);
  int SetFontSpacing(uint8_t spacing);
  int SetFontHeight(float points);
  int SetFontPitch(float pitch);
  int SetTypeface(uint16_t typeface);
  int SetTextParsing(const FontInfo* font);
  int SetTextPath(int16_t path);
  int SetRasterResolution(uint16_t dpi);
  int SetRasterPresentation(uint8_t mode);
  int StartRaster(uint8_t mode);
  int SetRasterYOffset(int32_t rows);
  int SetCompression(uint8_t method);
  int TransferRow(uint16_t count, const void* data);
  int EndRaster();
  int SetRasterHeight(int32_t rows);
  int SetRasterWidth(int32_t pixels);
  int SetDestinationHeight(int32_t decipoints);
  int SetDestinationWidth(int32_t decipoints);
  int SetScaleAlgorithm(uint8_t algorithm);
  int SelectPattern(uint8_t type);
  uint16_t MapPatternId(uint16_t key);
  int SetSourceTransparency(uint8_t mode);
  int SetPatternTransparency(uint8_t mode);
  int SetLogicalOperation(uint8_t rop);
  int SetRectangleWidth(int32_t width);
  int SetRectangleHeight(int32_t height);
  int FillRectangle(uint8_t type);
  int SetPatternKey(uint16_t key);
  int DefineUserPattern(uint16_t width, uint16_t height, uint16_t xResolution, uint16_t yResolution,
                        uint16_t byteCount, const uint8_t* bits);
  int SetPatternReference(uint8_t reference);
  int SetPlotSize(int32_t width);
  int SetPlotSizeVertical(int32_t height);
  int SetPictureFrameAnchor();
  int SetPictureFrameWidth(int32_t decipoints);
  int SetPictureFrameHeight(int32_t decipoints);
  int SetPixelPlacement(uint8_t placement);
  int WriteReset();
  int WritePaperSizeComment(bool withComments, uint32_t first, uint32_t second, const char* paperName);
  int WriteBlankPageMark(const DriverSettingsRecord* settings);
  int WriteMarkedPageEnd(bool withComments, uint32_t first, uint32_t second, const char* paperName);
  // Pattern download of the printer object (its TouchPattern): primes the pattern slots.
  int WriteUserPattern(uint16_t id, uint16_t width, uint16_t height, uint16_t xResolution, uint16_t yResolution,
                       uint32_t bitmapBytes, const uint8_t* bits);

  // --- HP-GL/2 ------------------------------------------------------------------------------
  void WriteEncodedNumber(int64_t value);
  void WriteEncodedPoints(uint32_t count, const int32_t* points, bool penUp);
  void WriteEncodedDeltas(uint32_t count, const int32_t* deltas, bool penUp);
  int PlotAbsolute(uint32_t count, const int32_t* points);
  int PlotRelative(uint32_t count, const int32_t* deltas);
  int PenDown(uint32_t count, const int32_t* points);
  int PenUp(uint32_t count, const int32_t* points);
  int SetPolygonMode(int type);
  int BezierAbsolute(uint32_t count, const int32_t* points);
  int BezierRelative(uint32_t count, const int32_t* deltas);
  int FillPolygon(uint8_t rule);
  int EdgePolygon();
  int Circle(uint16_t radius);
  int EdgeWedge(uint16_t radius, float start, float sweep);
  int FillWedge(uint16_t radius, float start, float sweep);
  int ArcAbsolute(int32_t x, int32_t y, float sweep);
  int FillRectangleAbsolute(int32_t x, int32_t y);
  int FillRectangleRelative(int32_t dx, int32_t dy);
  int SetLineType(uint8_t type, float length, uint8_t mode);
  int SetLineAttributes(uint8_t ends, uint8_t joins, uint16_t miterLimit);
  int SetPenWidth(float width, uint8_t pen);
  int SetPenWidthUnit(uint8_t unit);
  int SelectPen(uint8_t pen);
  int SetUserLineType(uint8_t index, uint8_t count, const float* values);
  int SetFillType(uint8_t type, uint16_t p1, uint16_t p2);
  int SetScreenedVectors(uint8_t type, uint16_t value);
  int SetInputWindow(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
  int ResetInputWindow();
  int SetAnchorCorner(int32_t x, int32_t y);
  int SetScalingPoint(int32_t x, int32_t y);
  int SetScalingPoints(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
  int SetScalingPointRelative(int32_t dx, int32_t dy);
  int SetScalingPointsRelative(int32_t a, int32_t b, int32_t c, int32_t d);
  int SetScale(float x1, float x2, float y1, float y2, uint8_t type);
  int SetMergeControl(int16_t rop);
  int SetTransparencyMode(int16_t mode);
  int SetCharacterFill(int16_t mode, int16_t edgePen);
  int WriteHpglInitialize();
  int SelectFillFromPattern();

  // --- Fonts and soft fonts -----------------------------------------------------------------
  static uint32_t GetFontDownloadId(const CFontCacheEntry* entry);
  static int SetFontDownloadFormat(CApiObjFont* font, bool bitmap);
  int IsFontDownloaded(CApiObjFont* font);
  int ReserveFontMemory(uint32_t bytes);
  int WriteFontHeader(CApiObjFont* font, uint32_t headerSize);
  int WriteFontData(uint32_t length, const void* bytes);
  int EndFontDownload();
  int SelectFontById(CApiObjFont* font);
  // text holds at least two units and ends with 0.
  int FilterCharactersToDownload(CApiObjFont* font, uint16_t* text);
  int IsCharacterDownloaded(uint16_t character);
  int WriteCharacter(uint16_t character, uint16_t size, const void* bytes, bool continuation);
  int EndCharacterDownload() { return EndFontDownload(); }
  int EndTextWithFont(CApiObjFont*) { return 1; }
  int SetFontControl(const CFontCacheEntry* entry);
  int SelectFontByAttributes(CApiObjFont* font, uint16_t height, uint16_t symbolSet, uint16_t style, int16_t weight);

  // --- Text ---------------------------------------------------------------------------------
  int WriteText(uint16_t count, const uint16_t* characters);
  int WriteGlyphRun(uint16_t count, const uint16_t* characters, const int32_t* positions);
  int WriteOemText(uint16_t count, const uint16_t* characters);

  // --- State, for the generator and the tests -----------------------------------------------
  int32_t GetSlot(Slot slot) const { return m_slots[slot]; }
  void SetSlot(Slot slot, int32_t value) { m_slots[slot] = value; }
  float GetFloatSlot(FloatSlot slot) const { return m_floatSlots[slot]; }
  bool InHpgl2() const { return m_hpglMode; }
  int GetHpglCommandState() const { return m_hpglCommandState; }
  char GetPendingTerminator() const { return m_pendingTerminator; }
  size_t GetPendingBytes() const { return static_cast<size_t>(m_cursor - m_buffer); }
  // The label terminator the printer holds (3 after a reset or "IN").
  uint8_t GetLabelTerminator() const { return m_labelTerminator; }

 protected:
  // Text bytes of a font: the current font's encoding of a character (1 or 2 bytes); 0 when
  // it has none.
  int EncodeCharacter(uint16_t character, uint8_t out[2]);

 private:
  void Put(const char* text, size_t length);
  void Put(const char* text);
  void PutByte(uint8_t byte);
  void FlushIfAbove();
  // The cache rule: true when the command must be written (the slot changed to a real value).
  bool Changed(Slot slot, int32_t value);
  bool ChangedFloat(FloatSlot slot, float value);
  // A parameterised PCL command of a group with one decimal parameter.
  void Command(uint16_t group, int64_t value, char terminator);
  void CommandNumber(uint16_t group, float value, char terminator);
  // HP-GL/2 parameters: a separator after the first.
  void Separator();
  void HpglInt(int64_t value);
  void HpglFloat(float value);
  void PenPositionUnset() { m_slots[kPenX] = m_slots[kPenY] = kUnset; }
  bool PenKnown() const { return m_slots[kPenX] != kUnset && m_slots[kPenY] != kUnset; }
  void PolygonBookkeeping(int64_t x, int64_t y);
  void AddToPen(int64_t dx, int64_t dy);
  void WriteLabel(const uint8_t* bytes, size_t length, uint8_t terminator);
  void SetLabelTerminator(uint8_t terminator);
  void WriteComments(uint32_t first, uint32_t second, const char* paperName);

  COutputStream* m_output = nullptr;
  bool m_writeFailed = false;
  CApiDeviceFonts* m_deviceFonts = nullptr;
  int16_t m_trueTypeOption = 0;

  uint8_t m_buffer[kBufferBytes] = {};
  uint8_t* m_cursor = m_buffer;
  char m_pendingTerminator = 0;
  uint16_t m_pendingGroup = 0;
  int m_hpglCommandState = 0;
  bool m_hpglMode = false;
  bool m_lastWasPE = false;
  // The printer's label terminator: what "DT" last set; ETX after a reset and "IN".
  uint8_t m_labelTerminator = 3;

  int32_t m_slots[kSlotCount] = {};
  float m_floatSlots[kFloatSlotCount] = {};
};
