// The font layer's internals: the catalog of installed sfnt faces (fontconfig lists them,
// FreeType reads their tables), the mapping of a LOGFONT to one of them and the font
// realized at a size. Catalog entries live for the whole process, so pointers to them
// stay valid.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "win/gdi.h"

namespace plat::gdi::font {

// One face of a font file, with the design values (font units) the metrics are made of.
struct FaceInfo {
  std::string file;
  int index = 0;           // face index within a collection
  std::u16string family;   // name ID 1
  std::u16string style;    // name ID 2
  std::u16string full;     // name ID 4
  std::u16string unique;   // name ID 3
  bool cff = false;        // CFF outlines (else glyf)
  int weight = FW_NORMAL;  // OS/2 usWeightClass
  bool italic = false;
  bool fixedPitch = false;
  BYTE familyClass = FF_DONTCARE;  // FF_ROMAN, FF_SWISS ...
  FONTSIGNATURE signature{};       // fsCsb derived from the cmap when the font has none
  std::vector<BYTE> charsets;      // supported character sets, in ulCodePageRange bit order
  PANOSE panose{};
  int unitsPerEm = 2048;
  int winAscent = 0, winDescent = 0;  // OS/2 (hhea when there is no OS/2)
  int typoAscender = 0, typoDescender = 0, typoLineGap = 0;
  int hheaAscender = 0, hheaDescender = 0, hheaLineGap = 0;
  int avgWidth = 0, maxAdvance = 0;
  int capHeight = 0, xHeight = 0;
  int strikeoutSize = 0, strikeoutPosition = 0, underlineSize = 0, underlinePosition = 0;
  int subXSize = 0, subYSize = 0, subXOffset = 0, subYOffset = 0;
  int supXSize = 0, supYSize = 0, supXOffset = 0, supYOffset = 0;
  int slopeRise = 1, slopeRun = 0, italicAngle = 0;  // italicAngle in tenths of a degree
  int xMin = 0, yMin = 0, xMax = 0, yMax = 0;
  UINT fsSelection = 0, fsType = 0, lowestPpem = 0;
  WCHAR firstChar = 0x20, lastChar = 0xFF, defaultChar = 0x1F, breakChar = 0x20;

  bool Supports(BYTE charset) const;
};

// A family: its faces ordered by italic then weight.
struct Family {
  std::u16string name;
  std::vector<const FaceInfo*> faces;
  std::vector<BYTE> charsets;  // union of the faces' sets, in bit order
};

// The installed families in name order (without case), built on first use.
const std::vector<Family>& Families();
const Family* FindFamily(std::u16string_view name);

// A character set's script name (elfScript) and the fontconfig language standing for it.
std::u16string_view ScriptName(BYTE charset);

// The face a LOGFONT maps to; null only when no font is installed.
const FaceInfo* MapFont(const LOGFONTW& log);

// A face realized at the size a LOGFONT asks: pixels per font unit and the text metrics.
struct Realized {
  const FaceInfo* face = nullptr;
  LOGFONTW log{};
  BYTE charset = ANSI_CHARSET;
  double scaleX = 0, scaleY = 0;
  TEXTMETRICW tm{};
};

// Null when no font is installed.
std::shared_ptr<const Realized> Realize(const LOGFONTW& log);
// Metrics of a face at the LOGFONT's height and width in the given character set.
Realized Measure(const FaceInfo& face, const LOGFONTW& log, BYTE charset);
// Advance width in pixels of a character (a code point), its missing glyph's when absent.
int Advance(const Realized& font, char32_t ch);

// The realized font selected into a DC (realized on first use and kept by the font
// object); null with ERROR_INVALID_HANDLE for a bad DC, or when no font is installed.
std::shared_ptr<const Realized> DcFont(HDC hdc);

// LOGFONT and name conversions between the W and A forms (ANSI code page).
LOGFONTA ToLogFontA(const LOGFONTW& log);
LOGFONTW ToLogFontW(const LOGFONTA& log);
// Copies text into a fixed array, cut to leave room for the terminating null.
void CopyName(std::u16string_view text, WCHAR* out, size_t capacity);
void CopyName(std::u16string_view text, CHAR* out, size_t capacity);
inline void CopyName(std::u16string_view text, BYTE* out, size_t capacity) {
  CopyName(text, reinterpret_cast<CHAR*>(out), capacity);
}
std::u16string_view FaceOf(const LOGFONTW& log);
TEXTMETRICA ToTextMetricA(const TEXTMETRICW& tm);
// A character of a TEXTMETRICW in the A form: symbol codes U+F0xx become xx, others past
// 0xFF become 0xFF.
BYTE ToAnsiChar(WCHAR c);

// FreeType access: every call into FreeType holds this lock.
std::mutex& FtLock();
FT_Library Library();
// The face opened once and kept for the process (FtLock held); null when it fails.
FT_Face OpenFace(const FaceInfo& face);

}  // namespace plat::gdi::font
