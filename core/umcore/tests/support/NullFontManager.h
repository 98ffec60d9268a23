// A font manager that knows nothing: every query answers empty, glyph indices are the codes.
// Test doubles derive from it and answer only what their case needs.
#pragma once

#include <windows.h>

#include "umcore/ApiFontManager.h"

class NullFontManager : public CApiFontManager {
 public:
  void SetFont(CApiObjFont*) override {}
  void ResetUsedChars() override {}
  int32_t FilterNewChars(WCHAR*, int32_t) override { return 0; }
  uint32_t GetMaxGlyphBufferSize(const WCHAR*, int32_t, int32_t) override { return 0; }
  uint32_t GetMaxGlyphBufferSizeForText(const WCHAR*, const MAT2*, int32_t) override { return 0; }
  uint32_t GetMaxGlyphDataSizeByIndex(const WCHAR*, int32_t) override { return 0; }
  uint32_t GetMaxGlyphDataSize(const WCHAR*, int32_t, int32_t) override { return 0; }
  uint32_t GetGlyph(uint16_t, void*, uint32_t, GLYPHMETRICS*, int32_t) override { return 0; }
  uint32_t GetGlyphTransformed(uint16_t, void*, uint32_t, GLYPHMETRICS*, const MAT2*, int32_t) override { return 0; }
  uint32_t RenderGlyphBitmap(uint16_t, void*, uint32_t, GLYPHMETRICS*) override { return 0; }
  uint32_t GetGlyphData(uint16_t, int32_t, void*) override { return 0; }
  uint32_t GetGlyphDataByIndex(uint16_t, void*) override { return 0; }
  uint16_t GetGlyphIndex(uint16_t code) override { return code; }
  uint16_t GetVerticalGlyphIndex(uint16_t index) override { return index; }
  uint32_t ReadFontData(uint32_t, uint32_t, void*, uint32_t) override { return 0; }
  const TEXTMETRICW* GetTextMetricsWide() override { return nullptr; }
  const TEXTMETRICA* GetTextMetricsNarrow() override { return nullptr; }
  uint32_t GetTextAlignment() override { return 0; }
  BOOL GetABCWidths(uint32_t, uint32_t, ABC*) override { return FALSE; }
  BOOL GetAdvanceWidths(uint32_t, uint32_t, int32_t*) override { return FALSE; }
  BOOL GetAdvanceWidthsFloat(uint32_t, uint32_t, float*) override { return FALSE; }
  uint32_t GetKernPairs(uint32_t, KERNINGPAIR*) override { return 0; }
  uint32_t GetOutlineMetricsWide(uint32_t, OUTLINETEXTMETRICW*) override { return 0; }
  uint32_t GetOutlineMetricsNarrow(uint32_t, OUTLINETEXTMETRICA*) override { return 0; }
  uint32_t GetLanguageInfo() override { return 0; }
  int32_t GetFaceNameWide(int32_t, WCHAR*) override { return 0; }
  int32_t GetFaceNameNarrow(int32_t, char*) override { return 0; }
  uint16_t GetFontCodePage() override { return 1252; }
  int32_t GetCharsetCodePage(uint16_t) override { return 1252; }
  uint8_t GetFontCharset() override { return ANSI_CHARSET; }
  bool IsBoldSimulated() override { return false; }
  bool IsRotatedBoldSimulated() override { return false; }
  uint32_t RenderTextBitmap(const WCHAR*, uint16_t, void*, uint32_t, GLYPHMETRICS*) override { return 0; }
};
