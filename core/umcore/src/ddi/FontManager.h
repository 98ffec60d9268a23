// CFontManager: the font manager of one font object of the print job. Every answer comes
// from GDI on the printer data's memory DC, into which the font's GDI font is selected on
// demand; the selection is left in place after an operation (selecting the current
// font again costs nothing), and every operation selects its own font first because all
// managers of a job share that DC. Used on the job's thread only.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>

#include "printerdata/ObjArray.h"
#include "printerdata/PrinterData.h"
#include "umcore/ApiFontManager.h"
#include "umcore/ApiObjFont.h"

class CFontManager : public CApiFontManager {
 public:
  explicit CFontManager(CPrinterData* printerData);
  ~CFontManager() override;
  CFontManager(const CFontManager&) = delete;
  CFontManager& operator=(const CFontManager&) = delete;

  void SetFont(CApiObjFont* font) override;
  void ResetUsedChars() override;
  int32_t FilterNewChars(WCHAR* text, int32_t length) override;
  uint32_t GetMaxGlyphBufferSize(const WCHAR* codes, int32_t count, int32_t format) override;
  uint32_t GetMaxGlyphBufferSizeForText(const WCHAR* codes, const MAT2* matrix, int32_t format) override;
  uint32_t GetMaxGlyphDataSizeByIndex(const WCHAR* indices, int32_t unused) override;
  uint32_t GetMaxGlyphDataSize(const WCHAR* codes, int32_t count, int32_t mode) override;
  uint32_t GetGlyph(uint16_t code, void* buffer, uint32_t size, GLYPHMETRICS* metrics, int32_t format) override;
  uint32_t GetGlyphTransformed(uint16_t code, void* buffer, uint32_t size, GLYPHMETRICS* metrics, const MAT2* matrix,
                               int32_t format) override;
  uint32_t RenderGlyphBitmap(uint16_t code, void* buffer, uint32_t size, GLYPHMETRICS* metrics) override;
  uint32_t GetGlyphData(uint16_t code, int32_t mode, void* buffer) override;
  uint32_t GetGlyphDataByIndex(uint16_t index, void* buffer) override;
  uint16_t GetGlyphIndex(uint16_t code) override;
  uint16_t GetVerticalGlyphIndex(uint16_t index) override;
  uint32_t ReadFontData(uint32_t table, uint32_t offset, void* buffer, uint32_t size) override;
  const TEXTMETRICW* GetTextMetricsWide() override;
  const TEXTMETRICA* GetTextMetricsNarrow() override;
  uint32_t GetTextAlignment() override;
  BOOL GetABCWidths(uint32_t first, uint32_t last, ABC* out) override;
  BOOL GetAdvanceWidths(uint32_t first, uint32_t last, int32_t* out) override;
  BOOL GetAdvanceWidthsFloat(uint32_t first, uint32_t last, float* out) override;
  uint32_t GetKernPairs(uint32_t count, KERNINGPAIR* out) override;
  uint32_t GetOutlineMetricsWide(uint32_t size, OUTLINETEXTMETRICW* out) override;
  uint32_t GetOutlineMetricsNarrow(uint32_t size, OUTLINETEXTMETRICA* out) override;
  uint32_t GetLanguageInfo() override;
  int32_t GetFaceNameWide(int32_t count, WCHAR* out) override;
  int32_t GetFaceNameNarrow(int32_t count, char* out) override;
  uint16_t GetFontCodePage() override;
  int32_t GetCharsetCodePage(uint16_t code) override;
  uint8_t GetFontCharset() override;
  bool IsBoldSimulated() override;
  bool IsRotatedBoldSimulated() override;
  uint32_t RenderTextBitmap(const WCHAR* text, uint16_t count, void* buffer, uint32_t size,
                            GLYPHMETRICS* metrics) override;

  // Crops a glyph bitmap of `rows` rows of `rowBytes` bytes (white background 0xFF, ink
  // any other byte) to the bytes holding ink, packing the cropped rows from the start of
  // the buffer with rows padded to 4 bytes; adjusts the black box and origin. A bitmap
  // without ink becomes one row of 4 background bytes, 32 pixels wide. Answers the
  // cropped size.
  static uint32_t GetInkBounds(uint8_t* buffer, uint32_t rowBytes, uint32_t rows, GLYPHMETRICS* metrics);

  // The code page of a GDI character set.
  static int32_t CodePageOfCharset(uint8_t charset);

 private:
  // The memory DC with this font selected; null without a GDI font, printer data or DC.
  HDC SelectFont();
  uint32_t Flags() const;
  bool HasFlag(uint32_t flag) const { return (Flags() & flag) != 0; }
  bool IsTrueType() const { return HasFlag(kFontInfoTrueType); }
  bool IsGlyphIndexText() const { return HasFlag(kFontInfoGlyphIndexText); }
  // tmMaxCharWidth, tmAscent and tmAscent + tmDescent of the wide metrics, else the narrow
  // ones; false when neither can be read.
  bool CellMetrics(int32_t& maxWidth, int32_t& ascent, int32_t& height);
  // The width and height estimate of GetMaxGlyphBufferSize for fonts without outlines:
  // the largest advance of the codes by the cell height, in device pixels.
  bool EstimatedBox(const WCHAR* codes, int32_t count, bool terminated, int32_t& dx, int32_t& dy);
  // The largest GetGlyphOutlineW answer for the codes (count < 0: zero-terminated).
  uint32_t LargestOutline(HDC dc, const WCHAR* codes, int32_t count, uint32_t format, const MAT2& matrix);
  // Draws the text (one code, or a run) into a 1-bit section and copies it out cropped and
  // inverted; see RenderGlyphBitmap and RenderTextBitmap.
  struct SectionJob;
  uint32_t DrawThroughSection(const SectionJob& job, void* buffer, uint32_t size, GLYPHMETRICS* metrics);
  // The whole table (empty when the font has none or it cannot be read).
  bool ReadTable(uint32_t tag, std::unique_ptr<uint8_t[]>& data, uint32_t& length);

  // What GetGlyphDataByIndex reads once for the font ('head' and the 'glyf' table's length),
  // and the 'loca' entry of the glyph last asked for: a glyph's length and then its data
  // read that entry once. Cleared by SetFont; a font's tables do not change under it.
  struct GlyphTable {
    bool known = false;
    bool longLoca = false;
    uint32_t glyfLength = 0;
    bool hasLast = false;
    uint16_t lastIndex = 0;
    uint32_t lastStart = 0, lastEnd = 0;
  };

  CApiObjFont* m_pFont = nullptr;
  HFONT m_hFont = nullptr;
  GlyphTable m_glyphTable;
  std::unique_ptr<TEXTMETRICA> m_pTextMetricsA;
  std::unique_ptr<TEXTMETRICW> m_pTextMetricsW;
  CObjArray<WCHAR> m_usedChars;
  uint32_t m_nLastBlockFill = 0;
  CPrinterData* m_pPrinterData;
};
