// CApiFontManager: what a module of the print job needs to download or draw a realised
// font (glyph bitmaps and outlines, raw TrueType data, indices, widths, kerning pairs,
// metrics, names, code pages). One manager belongs to one font object
// (CApiObjFont::GetFontManager makes it; the font object deletes it; callers never do).
//
// Operations that need the DC select the font into the printer data's memory DC first and
// answer 0 (null, false) without a GDI font. Operations for TrueType fonts answer 0 when
// the font is not flagged TrueType. Glyph bitmaps are one bit per pixel, most significant
// bit leftmost, rows top to bottom padded to 4 bytes, 1 = ink; their GLYPHMETRICS give the
// black box, its upper-left corner relative to the character origin (y upwards) and the
// cell increment.
#pragma once

#include <windows.h>

#include <cstdint>

class CApiObjFont;

class CApiFontManager {
 public:
  // Frees the text metrics and the used-character set.
  virtual ~CApiFontManager() = default;
  // Binds the manager to the font object (its GDI font follows the object's handle).
  virtual void SetFont(CApiObjFont* font) = 0;
  // Empties the used-character set.
  virtual void ResetUsedChars() = 0;
  // Keeps in the zero-terminated text, in order, only the code units not seen before,
  // remembers them, terminates the text and answers how many remain. length is not used.
  virtual int32_t FilterNewChars(WCHAR* text, int32_t length) = 0;
  // A buffer size that fits the largest glyph of the codes in the GGO format.
  virtual uint32_t GetMaxGlyphBufferSize(const WCHAR* codes, int32_t count, int32_t format) = 0;
  // The same for a zero-terminated text under the caller's matrix.
  virtual uint32_t GetMaxGlyphBufferSizeForText(const WCHAR* codes, const MAT2* matrix, int32_t format) = 0;
  // The largest 'glyf' entry of the zero-terminated glyph indices. The count is not used.
  virtual uint32_t GetMaxGlyphDataSizeByIndex(const WCHAR* indices, int32_t unused) = 0;
  // The largest 'glyf' entry of the codes (mode 1: their vertical substitutes).
  virtual uint32_t GetMaxGlyphDataSize(const WCHAR* codes, int32_t count, int32_t mode) = 0;
  // One glyph in the GGO format under the identity matrix; GDI_ERROR on failure.
  virtual uint32_t GetGlyph(uint16_t code, void* buffer, uint32_t size, GLYPHMETRICS* metrics, int32_t format) = 0;
  // One glyph under the caller's matrix; GDI_ERROR on failure.
  virtual uint32_t GetGlyphTransformed(uint16_t code, void* buffer, uint32_t size, GLYPHMETRICS* metrics,
                                       const MAT2* matrix, int32_t format) = 0;
  // The glyph drawn through a bitmap and cropped to its ink, in the glyph bitmap format.
  virtual uint32_t RenderGlyphBitmap(uint16_t code, void* buffer, uint32_t size, GLYPHMETRICS* metrics) = 0;
  // The glyph's raw 'glyf' entry (mode 1: of its vertical substitute); a null buffer
  // answers the length.
  virtual uint32_t GetGlyphData(uint16_t code, int32_t mode, void* buffer) = 0;
  virtual uint32_t GetGlyphDataByIndex(uint16_t index, void* buffer) = 0;
  // The glyph index of a code (the code itself for glyph-index text); 0 when missing.
  virtual uint16_t GetGlyphIndex(uint16_t code) = 0;
  // The vertical substitute of a glyph index from the font's tables, else the index.
  virtual uint16_t GetVerticalGlyphIndex(uint16_t index) = 0;
  // GetFontData of the table (tag in memory order); 0 instead of GDI_ERROR.
  virtual uint32_t ReadFontData(uint32_t table, uint32_t offset, void* buffer, uint32_t size) = 0;
  // The text metrics, read once and kept (wide: null in the ANSI environment; narrow: only
  // there).
  virtual const TEXTMETRICW* GetTextMetricsWide() = 0;
  virtual const TEXTMETRICA* GetTextMetricsNarrow() = 0;
  // GetTextAlign of the memory DC; TA_LEFT without one.
  virtual uint32_t GetTextAlignment() = 0;
  virtual BOOL GetABCWidths(uint32_t first, uint32_t last, ABC* out) = 0;
  virtual BOOL GetAdvanceWidths(uint32_t first, uint32_t last, int32_t* out) = 0;
  virtual BOOL GetAdvanceWidthsFloat(uint32_t first, uint32_t last, float* out) = 0;
  // GetKerningPairsW: count 0 and no buffer answer the number of pairs.
  virtual uint32_t GetKernPairs(uint32_t count, KERNINGPAIR* out) = 0;
  virtual uint32_t GetOutlineMetricsWide(uint32_t size, OUTLINETEXTMETRICW* out) = 0;
  virtual uint32_t GetOutlineMetricsNarrow(uint32_t size, OUTLINETEXTMETRICA* out) = 0;
  // GetFontLanguageInfo; GCP_ERROR without a DC.
  virtual uint32_t GetLanguageInfo() = 0;
  virtual int32_t GetFaceNameWide(int32_t count, WCHAR* out) = 0;
  virtual int32_t GetFaceNameNarrow(int32_t count, char* out) = 0;
  // The east-Asian code page of the font's OS/2 code page ranges, else 1252.
  virtual uint16_t GetFontCodePage() = 0;
  // The code page of the font's character set. The code is not used.
  virtual int32_t GetCharsetCodePage(uint16_t code) = 0;
  // The character set of GetFontCodePage's code page.
  virtual uint8_t GetFontCharset() = 0;
  // Always false: the manager never embolds by over-striking.
  virtual bool IsBoldSimulated() = 0;
  virtual bool IsRotatedBoldSimulated() = 0;
  // The whole text drawn through a bitmap and cropped to its ink; a null buffer answers
  // the uncropped size.
  virtual uint32_t RenderTextBitmap(const WCHAR* text, uint16_t count, void* buffer, uint32_t size,
                                    GLYPHMETRICS* metrics) = 0;
};
