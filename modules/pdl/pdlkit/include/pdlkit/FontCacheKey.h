// The key under which a job's font cache remembers a font it downloaded (CBasePrinter's
// HashFont): a language finds a cached font by it first and then compares the entry with the
// font in full, so the key only has to be equal for two realisations the language serves with
// one downloaded font. Every language makes it here and differs only in the terms it mixes in.
#pragma once

#include <cmath>
#include <cstdint>

#include "umcore/ApiObjFont.h"

namespace pdlkit {

// The terms beside those of every language: the family and style names, the glyph-index form
// and, for a bitmap download, the size and the simulated bold and italic.
struct FontKeyTerms {
  // The character set (a PCL XL font is downloaded per character set).
  bool charset = false;
  // Strike-out counts as the simulated italic does for a bitmap download.
  bool strikeOut = false;
  // The simulated bold and italic count for an outline download too.
  bool outlineStyles = false;
  // The weight counts, from bit 20 up: a family's bold face may carry the regular face's names.
  bool weight = false;
  // A device font is keyed by its face number and size like a downloaded one (else the key
  // is its face number alone).
  bool deviceFontBySize = false;
  // A value of the language's own mixed into the key (PCL XL: the size of the font's "name"
  // table).
  uint32_t own = 0;
};

// The key of the font in 32-bit arithmetic with wrap-around. L and S are the lengths of the
// family and style names in UTF-16 units (both 0 for a device font keyed by its size):
//   a device font not keyed by its size: its face number;
//   h = 0; L > 2: h = first two family units XOR last two family units, each pair as one
//   little-endian 32-bit value; S > 2: h ^= first two style units << 8;
//   charset: h ^= the character set; h += 1 when the text comes as glyph indices;
//   a bitmap download: h ^= ScaledFontSize(size), k = 64 for simulated bold + 128 for
//   simulated italic (+ 128 for strike-out with strikeOut);
//   else with outlineStyles: k = 64 for simulated bold + 128 for simulated italic;
//   else a device font keyed by its size: h = (h + face number) ^ ScaledFontSize(size);
//   h ^= own; h ^= (L + k) x 1365 + 286327841; weight: h ^= weight << 20.
[[nodiscard]] inline uint32_t FontCacheKey(const FontInfo& font, const FontKeyTerms& terms);

// The point size times 600, truncated toward zero; 0 when that is not a finite value within
// 32 bits.
[[nodiscard]] inline uint32_t ScaledFontSize(float pointSize) {
  const double scaled = static_cast<double>(pointSize) * 600.0;
  if (!std::isfinite(scaled) || scaled >= 2147483648.0 || scaled <= -2147483649.0) return 0;
  return static_cast<uint32_t>(static_cast<int32_t>(scaled));
}

namespace fontkey {

inline uint32_t Length(const WCHAR* s) {
  uint32_t n = 0;
  if (s)
    while (s[n]) ++n;
  return n;
}

// Two UTF-16 units read as one little-endian 32-bit value.
inline uint32_t Pair(const WCHAR* s) {
  return uint32_t{static_cast<uint16_t>(s[0])} | uint32_t{static_cast<uint16_t>(s[1])} << 16;
}

inline bool Has(uint32_t flags, uint32_t bit) { return (flags & bit) != 0; }

}  // namespace fontkey

inline uint32_t FontCacheKey(const FontInfo& d, const FontKeyTerms& terms) {
  using fontkey::Has;
  const bool device = Has(d.flags, kFontInfoDevice);
  if (device && !terms.deviceFontBySize) return d.deviceFace;
  const uint32_t L = device ? 0 : fontkey::Length(d.familyName), S = device ? 0 : fontkey::Length(d.styleName);
  uint32_t h = 0;
  if (L > 2) h = fontkey::Pair(d.familyName) ^ fontkey::Pair(d.familyName + L - 2);
  if (S > 2) h ^= fontkey::Pair(d.styleName) << 8;
  if (terms.charset) h ^= d.charset;
  if (Has(d.flags, kFontInfoGlyphIndexText)) h += 1;
  const uint32_t styles =
      (Has(d.flags, kFontInfoSimulatedBold) ? 64u : 0u) + (Has(d.flags, kFontInfoSimulatedItalic) ? 128u : 0u);
  uint32_t k = 0;
  if (Has(d.flags, kFontInfoBitmapDownload)) {
    h ^= ScaledFontSize(d.pointSize);
    k = styles + (terms.strikeOut && Has(d.flags, kFontInfoStrikeOut) ? 128u : 0u);
  } else if (terms.outlineStyles) {
    k = styles;
  } else if (device) {
    h = (h + d.deviceFace) ^ ScaledFontSize(d.pointSize);
  }
  h ^= terms.own;
  h ^= (L + k) * 1365u + 286327841u;
  if (terms.weight) h ^= static_cast<uint32_t>(d.weight) << 20;
  return h;
}

}  // namespace pdlkit
