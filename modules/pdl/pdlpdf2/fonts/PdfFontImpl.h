// The private state of CFont, shared by its source files (PdfFont.cpp, PdfFontWrite.cpp).
#pragma once

#include <windows.h>

#include <cstdint>
#include <map>
#include <memory>
#include <new>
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

// The per-code table: one entry for each of the 65,536 codes, kept in blocks of 256 codes
// that are made (zeroed) when the first code of the block is recorded, so that a font a
// document uses for a few characters holds a few small blocks instead of the whole table.
class CodeGlyphTable {
 public:
  static constexpr uint32_t kCodes = 65536;
  // The code's entry; null when no code of its block was recorded.
  const CodeGlyphEntry* Find(uint16_t code) const {
    const std::unique_ptr<CodeGlyphEntry[]>& block = m_blocks[code / kBlockCodes];
    return block ? &block[code % kBlockCodes] : nullptr;
  }
  // The code's entry, its block made on first use; null when that allocation fails.
  CodeGlyphEntry* Make(uint16_t code) {
    std::unique_ptr<CodeGlyphEntry[]>& block = m_blocks[code / kBlockCodes];
    if (!block) block.reset(new (std::nothrow) CodeGlyphEntry[kBlockCodes]());
    return block ? &block[code % kBlockCodes] : nullptr;
  }

 private:
  static constexpr uint32_t kBlockCodes = 256;
  std::unique_ptr<CodeGlyphEntry[]> m_blocks[kCodes / kBlockCodes];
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
  CodeGlyphTable codes;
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
