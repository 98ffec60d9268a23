// The private state of CFont, shared by its source files (PdfFont.cpp, PdfFontWrite.cpp).
#pragma once

#include <windows.h>

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "FontDescriptor.h"
#include "PdfFont.h"
#include "PdfFontCid.h"
#include "PdfFontFile.h"
#include "PdfFontTables.h"
#include "PdfObject.h"

// One character code of the document's text in this font.
struct CodeGlyphEntry {
  uint32_t flags;   // kRecorded once AddGlyph saw the code
  uint16_t glyph;
  uint16_t width;   // advance in 1/1000 em
  static constexpr uint32_t kRecorded = 0x1;
};

// One glyph of the CID list and the (first) code that showed it.
struct CidEntry {
  uint16_t code;
  uint16_t glyph;
};

struct CFont::Impl {
  // Indices into the name tables of the font dictionary.
  enum Subtype : int32_t { kUnknown = 0, kType0, kType1, kMMType1, kTrueType, kType3 };
  enum Encoding : int32_t { kNoEncoding = 0, kStandard, kWinAnsi, kIdentityH, kIdentityV };
  static constexpr uint32_t kOptionSubset = 0x1;
  static constexpr uint32_t kCodes = 65536;

  CFontDescriptor descriptor;
  CFontFile program;
  CFontCID cid;
  CPdfStream toUnicode;

  CFontCacheEntry* entry = nullptr;
  CApiFontManager* manager = nullptr;
  std::unique_ptr<LOGFONTW> logFont;

  int32_t subtype = kUnknown;
  int32_t encoding = kNoEncoding;
  int32_t kind = kFontProgramNone;
  char baseName[80] = {};
  int32_t firstChar = 65535;
  int32_t lastChar = -1;
  uint16_t widths[256] = {};
  uint32_t descriptorNumber = 0;
  uint32_t cidNumber = 0;
  uint32_t toUnicodeNumber = 0;
  uint32_t fontFileNumber = 0;
  int32_t resourceNumber = -1;
  FontFacts facts = {};
  std::unique_ptr<CodeGlyphEntry[]> codes;  // kCodes entries, made at the first AddGlyph
  std::vector<CidEntry> cidList;
  pdffont::Bytes hmtx;
  uint32_t options = kOptionSubset;
  char prefix[8] = {};
  bool hasCff = false;
  bool prepared = false;  // PrepareEmbedding ran
  bool realised = false;  // and could realise the font
  bool standard = false;  // a standard font of the reader, named only (UseStandardFont)
  // Glyph-index text: the character of each glyph of the CID list, from the font's cmap.
  std::map<uint16_t, uint32_t> glyphChars;

  bool GlyphIndexText() const;
  uint16_t GlyphOfCode(uint16_t code) const;
  // A memory DC with the kept font selected; false (and nothing to free) when either fails.
  bool Realise(HDC* dc, HFONT* font, HGDIOBJ* previous) const;
  static void Release(HDC dc, HFONT font, HGDIOBJ previous);
};
