// CPSFont: the glyph programs of the ZPDL generator's downloaded fonts. For the glyphs a text
// run needs and the printer lacks it makes Type 1 charstrings from the platform's glyph
// outlines, bitmap glyphs for fonts printed as bitmaps (Type 3), or hands on the TrueType glyph
// data (Type 42) with the components of composite glyphs; the resource cache CZpdlPrinter
// writes the font programs around them.
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

#include "Type1Charstring.h"

class CZpdlPrinter;
class CApiObjFont;
struct TextOutOp;

// The charstring encoder (its command codes, numbers, encryption and the charstring of a glyph
// from its outline) is CType1Charstring's, which the class takes on.
class CPSFont : public CType1Charstring {
 public:
  // What the download takes from the job's settings.
  struct Settings {
    int trueTypeOption = 2;  // DEVMODE dmTTOption
  };
  CPSFont() = default;
  virtual ~CPSFont() = default;

  // Downloads the run's glyphs that the printer lacks: bitmaps (Type 3) without the outline
  // flag; with it Type 42 for a TrueType font that UsesType42 accepts, else Type 1 from the
  // outlines. `codes` (zero-terminated) replaces the run's characters when given.
  int DownloadTextGlyphs(CZpdlPrinter* cache, const TextOutOp* op, bool outline, const WCHAR* codes,
                         const Settings& settings);
  // Whether an outline download of the font is made as Type 42.
  static bool UsesType42(const CApiObjFont* font, const Settings& settings);
  static bool HasWideCharacters(const WCHAR* text);
  // Sends a Type 1 font file in its segmented binary form (PFB) as text: text segments with
  // their line ends made LF, binary segments as hexadecimal lines of 32 bytes. False (and the
  // rest unsent) at a segment that is not whole or not of a known type.
  static bool SendPfbSegments(CZpdlPrinter* out, const uint8_t* data, size_t length);

  // The inverse of [a b c d tx ty] with its y axis flipped on both sides; the identity (and
  // false) when the determinant is 0.
  static bool InvertMatrix(const float* source, float* out);
  static MAT2 MatrixToMat2(const float* m);
 private:
  int DownloadBitmapGlyphs(CZpdlPrinter* cache, const TextOutOp* op, const WCHAR* codes);
  int DownloadOutlineGlyphs(CZpdlPrinter* cache, const TextOutOp* op, const WCHAR* codes);
  int DownloadType42Glyphs(CZpdlPrinter* cache, const TextOutOp* op, const WCHAR* codes);
  void AddType42Glyph(CZpdlPrinter* cache, CApiObjFont* font, uint16_t glyph, std::vector<uint8_t>& buffer, int tables,
                      int depth);
};
