// CPSFont: the glyph programs of the ZPDL generator's downloaded fonts. For the glyphs a text
// run needs and the printer lacks it makes Type 1 charstrings from the platform's glyph
// outlines, bitmap glyphs for fonts printed as bitmaps (Type 3), or hands on the TrueType glyph
// data (Type 42) with the components of composite glyphs; the resource cache CZpdlPrinter
// writes the font programs around them.
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

class CZpdlPrinter;
class CApiObjFont;
struct TextOutOp;

class CPSFont {
 public:
  // What the download takes from the job's settings.
  struct Settings {
    int trueTypeOption = 2;  // DEVMODE dmTTOption
  };
  // Charstring command codes: argument count << 16 | second byte << 8 | command byte.
  static constexpr uint32_t kHsbw = 2 << 16 | 13;
  static constexpr uint32_t kSbw = 4 << 16 | 7 << 8 | 12;
  static constexpr uint32_t kRmoveto = 2 << 16 | 21;
  static constexpr uint32_t kHmoveto = 1 << 16 | 22;
  static constexpr uint32_t kVmoveto = 1 << 16 | 4;
  static constexpr uint32_t kRlineto = 2 << 16 | 5;
  static constexpr uint32_t kHlineto = 1 << 16 | 6;
  static constexpr uint32_t kVlineto = 1 << 16 | 7;
  static constexpr uint32_t kRrcurveto = 6 << 16 | 8;
  static constexpr uint32_t kHvcurveto = 4 << 16 | 31;
  static constexpr uint32_t kVhcurveto = 4 << 16 | 30;
  static constexpr uint32_t kClosepath = 9;
  static constexpr uint32_t kEndchar = 14;
  static constexpr uint32_t kStart = 0xFFFF;
  static constexpr uint16_t kCharstringKey = 4330;
  static constexpr uint8_t kLeadBytes[4] = {71, 36, 181, 202};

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

  // --- The Type 1 charstring encoder -------------------------------------------------------
  // A charstring under construction: commands appended, then encrypted by endchar.
  struct Charstring {
    std::vector<uint8_t> bytes;
  };
  static void EncodeCharstringNumber(Charstring& cs, int32_t value);
  // Appends the command with its arguments, in a shortened form where one applies.
  static void EncodeCharstringCommand(Charstring& cs, uint32_t command, const int32_t* args);
  // The Type 1 encryption in place; answers the key after the last byte.
  static uint16_t Encrypt(uint8_t* data, size_t length, uint16_t key);
  // The inverse of [a b c d tx ty] with its y axis flipped on both sides; the identity (and
  // false) when the determinant is 0.
  static bool InvertMatrix(const float* source, float* out);
  static MAT2 MatrixToMat2(const float* m);
  // The charstring of one glyph from its metrics and native outline (TTPOLYGONHEADER records);
  // empty when the outline is malformed (or no memory holds its charstring: a debug line). `diagnostic` receives the text the printer gets for a
  // malformed outline.
  static std::vector<uint8_t> BuildType1Charstring(const GLYPHMETRICS& metrics, const uint8_t* outline, uint32_t size,
                                                   const char** diagnostic);
  // The same charstring before its encryption (the download encrypts it as it sends it).
  static std::vector<uint8_t> BuildPlainType1Charstring(const GLYPHMETRICS& metrics, const uint8_t* outline,
                                                        uint32_t size, const char** diagnostic);

 private:
  int DownloadBitmapGlyphs(CZpdlPrinter* cache, const TextOutOp* op, const WCHAR* codes);
  int DownloadOutlineGlyphs(CZpdlPrinter* cache, const TextOutOp* op, const WCHAR* codes);
  int DownloadType42Glyphs(CZpdlPrinter* cache, const TextOutOp* op, const WCHAR* codes);
  void AddType42Glyph(CZpdlPrinter* cache, CApiObjFont* font, uint16_t glyph, std::vector<uint8_t>& buffer, int tables,
                      int depth);
};
