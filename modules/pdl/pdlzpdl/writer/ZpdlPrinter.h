// CZpdlPrinter: the printer resource cache of the ZPDL module and, at the same time, its
// token writer. It keeps one output line, writes names, numbers, arrays and the abbreviated
// operators of the base procset into it with the blank-separation rules of the language,
// and sends the line whole to the job's output (through the Type 1 eexec encryption while an
// eexec section is open). A small cache of the printer's graphics state (current point, clip,
// font matrix) keeps unchanged state from being written twice.
//
// Every write goes to one COutputStream; the first refused write is kept (WriteFailed), so
// that the generator can fail the job instead of reporting a truncated one as printed.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "jobcontrol/BasePrinter.h"
#include "umcore/ChainOpRecords.h"
#include "umcore/OutputStream.h"

class CApiDeviceFonts;
class CApiObjFont;
struct TextOutOp;

class CZpdlPrinter : public CBasePrinter {
 public:
  // The line is flushed before it passes this many characters by the writers that may grow it.
  static constexpr size_t kFlushColumn = 480;
  static constexpr size_t kLineSize = 512;
  // Rectangle lists of this many rectangles or more are written as paths.
  static constexpr int kRectListPathLimit = 5000;
  // The operator ids the generator writes (their numbers in the Level 2 system name table).
  enum Operator : int {
    kClearToMark = 19,
    kClosePath = 22,
    kCurrentFile = 31,
    kCurveTo = 43,
    kEoClip = 58,
    kFill = 66,
    kGRestore = 77,
    kGSave = 78,
    kLineTo = 99,
    kMoveTo = 107,
    kNewPath = 111,
    kRCurveTo = 122,
    kRectClip = 127,
    kRLineTo = 133,
    kShow = 160,
    kShowPage = 161,
    kStroke = 167,
  };
  // Clip states of the cache.
  static constexpr int32_t kClipNone = 0;
  static constexpr int32_t kClipRect = 1;
  static constexpr int32_t kClipRegion = 2;
  static constexpr int32_t kUnknownPoint = INT32_MIN;
  // Device coordinates are written within +-32767, as the other languages write them: a
  // damaged or far-off position must not make the interpreter refuse the whole job
  // (limitcheck), and differences of two limited values always fit 32 bits.
  static constexpr int32_t kCoordinateLimit = 32767;
  static int32_t LimitCoordinate(int64_t v) {
    return static_cast<int32_t>(v < -kCoordinateLimit ? -kCoordinateLimit : v > kCoordinateLimit ? kCoordinateLimit : v);
  }

  CZpdlPrinter();
  ~CZpdlPrinter() override;

  void Attach(COutputStream* out) {
    SendEexecBlock();
    m_out = out;
  }
  bool WriteFailed() const { return m_failed; }

  // --- Token writers (append to the line; callers flush at least every 480 characters) ---
  void PutText(std::string_view text);
  void PutName(std::string_view text);
  void PutInt(int32_t value);
  void PutOperator(int id);
  void PutIntArray(int count, const int32_t* values);
  void PutRealArray(int count, const float* values);
  void Flush();
  // Raw data straight to the output: 78 bytes and a newline while 80 or more remain, then the
  // rest and a newline.
  void WriteLines78(size_t count, const uint8_t* data);
  // Upper-case hexadecimal in lines of 39 bytes, continuing a line that already holds
  // `column` bytes; returns the column after the call.
  int WriteHexRun(size_t count, const uint8_t* data, bool noFinalNewline, int column);
  // Bytes as they are, straight to the output (the line must be empty).
  void WriteRaw(const void* data, size_t length);
  void WriteRaw(std::string_view text) { WriteRaw(text.data(), text.size()); }

  // --- Path and page operations (each writes one line) ----------------------------------
  void MoveTo(int32_t x, int32_t y);
  void LineTo(int32_t x, int32_t y);
  void CurveTo(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3);
  void ClosePath();
  void NewPath();
  void Fill();
  void Stroke();
  void ShowPage();
  // The current point is no longer known (the output consumed or changed the path).
  void InvalidatePoint() { m_x = m_y = kUnknownPoint; }

  // --- Clip ------------------------------------------------------------------------------
  void SetRectClip(const RECT& rect);
  int IsSameRectClip(const RECT& rect) const;
  void SetRectListClip(uint32_t regionId, int count, const RECT* rects);
  void SetEoClip(uint32_t regionId);
  int IsSameRegionClip(int64_t regionId) const;
  void ResetClip();
  void ResetState();
  bool SetFontMatrix(const float matrix[6]);

  // --- eexec --------------------------------------------------------------------------------
  void BeginEexec();
  void EndEexec();
  // The encryption of one byte with the running key (exposed for the tests' decryption).
  uint8_t EncryptByte(uint8_t plain);

  // --- Text (ZpdlText.cpp) ------------------------------------------------------------------
  // The foreground mix of text that the print job drew for a plug-in (watermark, security).
  static constexpr uint32_t kPlugInTextMix = ::kPlugInTextMix;
  // The printer's resident fonts, for their PostScript names (not owned; may be null).
  void SetDeviceFonts(CApiDeviceFonts* fonts) { m_deviceFonts = fonts; }
  // Shows a run with its glyph positions in the selected form; `count` is 6, the matrix's size.
  int WriteGlyphRun(const TextOutOp* op, int count, const float* matrix, bool deviceItalic);
  int WriteFontSelection(CFontCacheEntry* entry, int subfont, int count, const float* matrix);
  int ReencodeFont(CApiObjFont* font);
  // After a grestore the printer's font is the one of the saved state: nothing is known.
  void ForgetFont();

  // --- Font download (ZpdlFontDownload.cpp, ZpdlType42.cpp) ------------------------------
  // Download forms of SetDownloadForm.
  static constexpr int kFormType1 = 0;
  static constexpr int kFormType3 = 1;
  static constexpr int kFormType42 = 2;
  std::string MakeFontName(const CFontCacheEntry* entry) const;
  std::string MakeSubfontName(const CFontCacheEntry* entry, int subfont) const;
  int SetDownloadForm(CApiObjFont* font, int form, bool plugIn);
  // Keeps in `text` (zero-terminated, changed in place) the characters not yet sent, each
  // once; answers how many remain.
  int FilterNewGlyphs(CApiObjFont* font, WCHAR* text, bool whole, int count);
  int BeginDownload(CApiObjFont* font, bool whole);
  int AddType3Glyph(uint16_t code, const int16_t* values, uint32_t length, const uint8_t* rows, uint32_t rowBytes);
  // `charstring` is the glyph's charstring before its encryption: it is encrypted under the
  // charstring key (and inside eexec under the running eexec key too) as it is sent.
  int AddType1Glyph(uint16_t code, const float* matrix, uint32_t length, const uint8_t* charstring);
  // The Type 1 charstring encryption's starting key.
  static constexpr uint16_t kCharstringKey = 4330;
  // Adds a TrueType glyph; the indices of a composite glyph's components go to `components`.
  int AddType42Chars(uint16_t glyph, uint32_t length, const uint8_t* data, CApiObjFont* font, int tables,
                     std::vector<uint16_t>* components);
  uint32_t DownloadType42Font(CApiObjFont* font, const std::string& name, int subfont);
  int Type42StringCount(CApiObjFont* font, uint32_t* total);
  int DownloadType42Glyphs(CApiObjFont* font, bool locate, uint16_t glyph, uint32_t* offset);
  // Whether the font's tables can be sent as Type 42: every table the download needs is
  // there and its loca offsets stay inside its glyf table.
  bool CanDownloadType42(CApiObjFont* font);
  int EndDownload();
  // The character the next glyph added shows (0: none known), so that its text can be read
  // out of the page again; each Add call uses it once.
  void SetGlyphText(WCHAR character) { m_glyphText = character; }

  // --- CBasePrinter ---------------------------------------------------------------------
  int IsSamePattern(const CPatternCacheEntry* cached, const CPatternCacheEntry* candidate) override;
  int IsSameFont(const CFontCacheEntry* cached, uint32_t hash, CApiObjFont* font) override;
  void ReleaseFont(CFontCacheEntry* entry) override;
  uint32_t HashFont(CApiObjFont* font) override;
  uint32_t HashPattern(const CPatternCacheEntry* entry) override;
  int TouchPattern(CPatternCacheEntry* entry) override;

  // State for the tests and the generator.
  int32_t CurrentX() const { return m_x; }
  int32_t CurrentY() const { return m_y; }
  int32_t ClipState() const { return m_clipState; }
  size_t PendingLength() const { return m_cursor; }
  bool InEexec() const { return m_eexec != 0; }
  static const char* OperatorText(int id);

 private:
  void Emit(const void* data, size_t length);
  // Sends the bytes eexec-encrypted as hexadecimal lines; a charstring's bytes are first
  // encrypted under the charstring key.
  void EmitEncrypted(const uint8_t* data, size_t length, bool charstring = false);
  // Sends the encrypted lines gathered in the eexec block (Emit sends them first, so that the
  // output keeps its order; so do the end of eexec and attaching another stream).
  void SendEexecBlock();
  // The charstring encryption in place, from the charstring key.
  static void EncryptCharstring(uint8_t* data, size_t length);
  void Separate();
  void Append(std::string_view text);
  void PutRectNumbers(const RECT& r);

  // The line's characters (at most kLineSize) and the line end Flush may add after them.
  char m_line[kLineSize + 1] = {};
  size_t m_cursor = 0;
  uint8_t m_separator = 0;
  uint8_t m_eexec = 0;
  int32_t m_x = kUnknownPoint;
  int32_t m_y = kUnknownPoint;
  int32_t m_clipState = kClipNone;
  uint32_t m_regionId = 0;
  int32_t m_rectX = 0, m_rectY = 0, m_rectW = 0, m_rectH = 0;
  uint32_t m_eexecKey = 0;
  float m_fontMatrix[6] = {};
  // The column of the current hexadecimal line of encrypted bytes.
  int m_hexColumn = 0;
  // Encrypted hexadecimal lines not yet sent (the first m_eexecUsed bytes; left uninitialised,
  // so that a printer that sends no eexec section never touches its pages): a font's glyphs go
  // in a few large writes, not three small ones each.
  static constexpr size_t kEexecBlock = 8192;
  char m_eexecBlock[kEexecBlock];
  size_t m_eexecUsed = 0;
  // Font download: the subfont open for glyphs (-1 none), the resident fonts, and the table
  // layout of the last TrueType font sent as Type 42.
  int m_openSubfont = -1;
  WCHAR m_glyphText = 0;
  void WriteGlyphText(const char* op, int code, const std::string* font);
  CApiDeviceFonts* m_deviceFonts = nullptr;
  struct Type42Layout;
  std::vector<std::shared_ptr<Type42Layout>> m_type42;  // the last few fonts, newest last
  const Type42Layout* Type42For(CApiObjFont* font);
  void ShowPiece(const std::vector<uint8_t>& bytes, const int32_t* dx, const int32_t* dy, size_t n);
  COutputStream* m_out = nullptr;
  bool m_failed = false;
};
