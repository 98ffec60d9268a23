// CFontFile: the embedded font program stream of a PDF font (FlateDecode). A TrueType program
// is the subset of the used glyphs or the whole font (/FontFile2, with /Length1); a CFF font
// goes whole inside an OpenType wrapper (/FontFile3 with /Subtype/OpenType).
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

#include "PdfFont.h"
#include "PdfFontTables.h"
#include "PdfObject.h"

class CFontCacheEntry;

namespace pdffont {

// The codes the entry's used-glyph sets hold, ascending (the glyph ids themselves for
// glyph-index text). Empty for a null entry.
std::vector<uint16_t> UsedCodes(const CFontCacheEntry* entry);

}  // namespace pdffont

class CFontFile : public CPdfStream {
 public:
  // Index into the program subtype names: "Unknown", "Type1C", "CIDFontType0C", "OpenType".
  enum ProgramSubtype : int32_t { kSubtypeUnknown = 0, kSubtypeType1C, kSubtypeCidFontType0C, kSubtypeOpenType };

  CFontFile();

  // FontProgramKind of the program to build; a CFF program is marked OpenType.
  void SetProgramKind(int32_t kind);
  int32_t GetProgramKind() const { return m_kind; }
  // Whether the program serves a CIDFontType2 (CIDToGIDMap Identity) rather than a simple
  // TrueType font: its TrueType subset then leaves out the character map. Default false.
  void SetForCidFont(bool cid) { m_forCidFont = cid; }

  // Builds the program of the font selected into dc (kind TrueType: the subset of the entry's
  // used glyphs when subset is set, else the whole font; kind CFF: the OpenType wrapper; kind
  // none: nothing) and appends it to the stream. Answers its length, which becomes Length1.
  uint32_t BuildProgram(HDC dc, const CFontCacheEntry* entry, const FontFacts& facts, bool subset);
  // The same from any source of tables: codes are characters, or glyph ids with
  // glyphIndexText.
  uint32_t BuildProgramFrom(pdffont::SfntSource& source, const std::vector<uint16_t>& codes, bool glyphIndexText,
                            const FontFacts& facts, bool subset);
  uint32_t GetLength1() const { return m_length1; }

  // Compresses the program, then the dictionary (/Length, /Filter, /Length1, /Length2,
  // /Subtype and /Length3 when set), the stream and its end. 0 and nothing written without
  // writer or without program bytes.
  uint32_t WriteBody() override;

 private:
  uint32_t m_length1 = 0;
  uint32_t m_length2 = 0;
  uint32_t m_length3 = 0;
  int32_t m_subtype = kSubtypeUnknown;
  int32_t m_kind = kFontProgramNone;
  bool m_forCidFont = false;
};
