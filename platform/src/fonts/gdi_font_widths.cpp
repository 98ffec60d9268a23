// Widths of the DC's font by character and by glyph index (ABC, integer, floating point),
// its kerning pairs, the narrow outline metrics and its language information.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <vector>

#include "fonts/gdi_font_glyph.h"

#include FT_TRUETYPE_TABLES_H
#include "gdi/gdi_objects.h"
#include "strings/codepage.h"

using namespace plat::gdi;
using namespace plat::gdi::font;

namespace {

// Measures the DC's font: advances and ABC widths, kerning pairs, narrow outline metrics and
// language flags. Widths come from PixelAdvance and the glyph's box, while kerning joins the
// font's 'kern' table with its character map. Face access happens under FtLock: ReadKernTable and
// CharactersOfGlyphs expect the caller to hold it, whereas KerningPairs takes it itself and must
// be called without it.
constexpr FT_ULong kKernTag = FT_MAKE_TAG('k', 'e', 'r', 'n');

// Font tables are big-endian: the bytes 0x01 0x2C read as 300. The caller checks that both bytes
// exist.
uint16_t U16(const BYTE* p) { return static_cast<uint16_t>((p[0] << 8) | p[1]); }

// The glyph pairs of the font's 'kern' table: the horizontal, non-minimum, non-cross-stream
// subtables of format 0 of a version 0 table. Every count and length is checked against the
// table's size.
struct GlyphKern {
  FT_UInt left, right;
  // In unscaled font units; KerningPairs turns it into pixels.
  int value;
};

std::vector<GlyphKern> ReadKernTable(FT_Face face) {
  std::vector<GlyphKern> pairs;
  FT_ULong length = 0;
  // The first call has no buffer and just asks for the table's length. A missing table, or one
  // shorter than its 4-byte header, yields no pairs.
  if (FT_Load_Sfnt_Table(face, kKernTag, 0, nullptr, &length) || length < 4) return pairs;
  std::vector<BYTE> table(length);
  if (FT_Load_Sfnt_Table(face, kKernTag, 0, table.data(), &length)) return pairs;
  const BYTE* t = table.data();
  if (U16(t) != 0) return pairs;
  size_t count = U16(t + 2), at = 4;
  for (size_t s = 0; s < count && at + 6 <= length; ++s) {
    size_t subLength = U16(t + at + 2);
    // The high byte is the format and the low three bits are the horizontal, minimum and
    // cross-stream flags, so 0x0001 is accepted and 0x0005 is skipped.
    uint16_t coverage = U16(t + at + 4);
    size_t body = at + 6;
    // The 16-bit length of a big subtable wraps; the pair count bounds it instead.
    if ((coverage >> 8) == 0 && (coverage & 0x7) == 0x1 && body + 8 <= length) {
      size_t n = U16(t + body);
      size_t first = body + 8;
      // Each pair takes 6 bytes after the 14 bytes of headers. With first = 18 in a 100-byte
      // table, at most 13 pairs are read, whatever the count claims.
      size_t fits = (length - first) / 6;
      n = std::min(n, fits);
      for (size_t i = 0; i < n; ++i) {
        const BYTE* p = t + first + i * 6;
        // The adjustment is signed: 0xFFCE means -50, which moves the glyphs closer together.
        pairs.push_back(GlyphKern{U16(p), U16(p + 2), static_cast<int16_t>(U16(p + 4))});
      }
      // 12000 pairs take 72014 bytes, but a 16-bit length field would hold 6478; the larger value
      // leads to the next subtable.
      subLength = std::max(subLength, 8 + n * 6 + 6);
    }
    // A length below the 6-byte header cannot lead to a next subtable; with 0 the same bytes would
    // be read again.
    if (subLength < 6) break;
    at += subLength;
  }
  return pairs;
}

// The characters (U+0000-U+FFFF) of each glyph.
std::map<FT_UInt, std::vector<WORD>> CharactersOfGlyphs(FT_Face face) {
  std::map<FT_UInt, std::vector<WORD>> chars;
  FT_UInt index = 0;
  // FreeType walks the characters in ascending order and sets index to 0 at the end, so the first
  // character above U+FFFF can stop the loop.
  for (FT_ULong c = FT_Get_First_Char(face, &index); index != 0 && c <= 0xFFFF; c = FT_Get_Next_Char(face, c, &index))
    chars[index].push_back(static_cast<WORD>(c));
  return chars;
}

std::vector<KERNINGPAIR> KerningPairs(const Realized& font) {
  std::lock_guard<std::mutex> g(FtLock());
  std::vector<KERNINGPAIR> out;
  FT_Face face = OpenFace(*font.face);
  if (!face || !FT_IS_SFNT(face)) return out;
  std::vector<GlyphKern> pairs = ReadKernTable(face);
  if (pairs.empty()) return out;
  auto chars = CharactersOfGlyphs(face);
  for (const GlyphKern& k : pairs) {
    auto l = chars.find(k.left), r = chars.find(k.right);
    // Pairs whose glyphs no 16-bit character reaches cannot be expressed as a KERNINGPAIR.
    if (l == chars.end() || r == chars.end()) continue;
    int amount = static_cast<int>(std::lround(k.value * font.scaleX));
    // A glyph may serve several characters, so each combination is listed: two on the left and
    // three on the right make six pairs.
    for (WORD a : l->second)
      for (WORD b : r->second) out.push_back(KERNINGPAIR{a, b, amount});
  }
  // Being stable, the sort leaves entries for the same two characters in the order the table gave
  // them.
  std::stable_sort(out.begin(), out.end(), [](const KERNINGPAIR& a, const KERNINGPAIR& b) {
    return a.wFirst != b.wFirst ? a.wFirst < b.wFirst : a.wSecond < b.wSecond;
  });
  return out;
}

bool IsDbcs(BYTE charset) {
  return charset == SHIFTJIS_CHARSET || charset == HANGEUL_CHARSET || charset == JOHAB_CHARSET ||
         charset == GB2312_CHARSET || charset == CHINESEBIG5_CHARSET;
}

}  // namespace

extern "C" {

BOOL WINAPI GetCharABCWidthsW(HDC hdc, UINT first, UINT last, LPABC widths) {
  if (!widths || last < first) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  auto font = DcFont(hdc);
  if (!font) return FALSE;
  // Works on a copy without escapement, so the box is measured on upright glyphs while the DC's
  // own font stays unchanged.
  Realized upright = *font;
  upright.log.lfEscapement = 0;
  std::lock_guard<std::mutex> g(FtLock());
  FT_Face face = OpenFace(*font->face);
  if (!face) return FALSE;
  // The range includes last. Leaving by equality after the work, instead of testing c <= last,
  // also ends the loop when last is the largest UINT.
  for (UINT c = first;; ++c) {
    FT_UInt glyph = CharGlyph(face, c);
    int advance = static_cast<int>(std::lround(PixelAdvance(face, upright, glyph)));
    // A glyph without ink keeps this form, with its whole advance in the C part.
    ABC abc{0, 0, advance};
    LoadedGlyph loaded;
    if (LoadGlyph(face, upright, glyph, nullptr, loaded)) {
      PixelBox box = BoxOf(*loaded.outline, true);
      // A + B + C equals the advance: left 1, width 7 and advance 9 give C = 1. C turns negative
      // when the ink overhangs the advance.
      if (box.width > 0) abc = ABC{box.left, static_cast<UINT>(box.width), advance - box.left - box.width};
    }
    widths[c - first] = abc;
    if (c == last) break;
  }
  return TRUE;
}

BOOL WINAPI GetCharWidthI(HDC hdc, UINT first, UINT count, LPWORD indices, LPINT widths) {
  if (!widths && count) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  auto font = DcFont(hdc);
  if (!font) return FALSE;
  std::lock_guard<std::mutex> g(FtLock());
  FT_Face face = OpenFace(*font->face);
  if (!face) return FALSE;
  for (UINT i = 0; i < count; ++i) {
    // Without an index array the glyphs are count consecutive indices from first; with one, first
    // is ignored.
    FT_UInt glyph = indices ? indices[i] : first + i;
    widths[i] = static_cast<int>(std::lround(PixelAdvance(face, *font, glyph)));
  }
  return TRUE;
}

BOOL WINAPI GetCharWidthFloatW(HDC hdc, UINT first, UINT last, PFLOAT widths) {
  if (!widths || last < first) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  auto font = DcFont(hdc);
  if (!font) return FALSE;
  std::lock_guard<std::mutex> g(FtLock());
  FT_Face face = OpenFace(*font->face);
  if (!face) return FALSE;
  for (UINT c = first;; ++c) {
    // Unlike the integer widths, the advance is passed on without rounding to whole pixels.
    widths[c - first] = static_cast<FLOAT>(PixelAdvance(face, *font, CharGlyph(face, c)));
    if (c == last) break;
  }
  return TRUE;
}

DWORD WINAPI GetKerningPairsW(HDC hdc, DWORD count, LPKERNINGPAIR pairs) {
  auto font = DcFont(hdc);
  if (!font) return 0;
  std::vector<KERNINGPAIR> all = KerningPairs(*font);
  // Without a buffer the result is the number of pairs available; otherwise it is the number
  // copied, taken from the front of the sorted list.
  if (!pairs || count == 0) return static_cast<DWORD>(all.size());
  size_t n = std::min<size_t>(count, all.size());
  if (n) std::memcpy(pairs, all.data(), n * sizeof(KERNINGPAIR));
  return static_cast<DWORD>(n);
}

// Fetches the wide form, converts its four names and packs a narrow structure with the strings
// behind it. The size is computed anew because the converted names can differ in length.
UINT WINAPI GetOutlineTextMetricsA(HDC hdc, UINT size, LPOUTLINETEXTMETRICA metrics) {
  UINT wideSize = GetOutlineTextMetricsW(hdc, 0, nullptr);
  if (!wideSize) return 0;
  std::vector<BYTE> wide(wideSize);
  auto* w = reinterpret_cast<OUTLINETEXTMETRICW*>(wide.data());
  if (!GetOutlineTextMetricsW(hdc, wideSize, w)) return 0;
  std::string names[4];
  PSTR* wideOffsets[] = {&w->otmpFamilyName, &w->otmpFaceName, &w->otmpStyleName, &w->otmpFullName};
  UINT total = sizeof(OUTLINETEXTMETRICA);
  for (int i = 0; i < 4; ++i) {
    // The name fields hold byte offsets from the start of the structure, not real pointers.
    auto at = reinterpret_cast<uintptr_t>(*wideOffsets[i]);
    const auto* text = reinterpret_cast<const WCHAR*>(wide.data() + at);
    names[i] = plat::FromWide(std::u16string_view(text));
    total += static_cast<UINT>(names[i].size() + 1);
  }
  if (!metrics) return total;
  if (size < total) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  OUTLINETEXTMETRICA a{};
  a.otmSize = total;
  a.otmTextMetrics = ToTextMetricA(w->otmTextMetrics);
  // From otmFiller to otmsUnderscorePosition both forms have the same fields and padding.
  std::memcpy(
      &a.otmFiller, &w->otmFiller,
      offsetof(OUTLINETEXTMETRICW, otmsUnderscorePosition) + sizeof(int) - offsetof(OUTLINETEXTMETRICW, otmFiller));
  PSTR* offsets[] = {&a.otmpFamilyName, &a.otmpFaceName, &a.otmpStyleName, &a.otmpFullName};
  auto* base = reinterpret_cast<BYTE*>(metrics);
  // Names of 5 and 7 bytes start at S and S + 6, and the third at S + 14, where S is the
  // structure's size.
  size_t at = sizeof(OUTLINETEXTMETRICA);
  for (int i = 0; i < 4; ++i) {
    *offsets[i] = reinterpret_cast<PSTR>(static_cast<uintptr_t>(at));
    std::memcpy(base + at, names[i].c_str(), names[i].size() + 1);
    at += names[i].size() + 1;
  }
  // Copied last, once the loop has stored the name offsets in the local structure.
  std::memcpy(metrics, &a, sizeof a);
  return total;
}

DWORD WINAPI GetFontLanguageInfo(HDC hdc) {
  auto font = DcFont(hdc);
  if (!font) return GCP_ERROR;
  DWORD info = 0;
  if (IsDbcs(font->charset)) info |= GCP_DBCS;
  if (font->charset == HEBREW_CHARSET || font->charset == ARABIC_CHARSET) info |= GCP_REORDER;
  if (font->charset == ARABIC_CHARSET) info |= GCP_GLYPHSHAPE | GCP_LIGATE;
  {
    // The lock covers just the face access. GCP_USEKERNING is set when ReadKernTable finds at
    // least one usable pair.
    std::lock_guard<std::mutex> g(FtLock());
    FT_Face face = OpenFace(*font->face);
    if (face && FT_IS_SFNT(face) && !ReadKernTable(face).empty()) info |= GCP_USEKERNING;
  }
  return info;
}

BOOL WINAPI GetTextExtentPointW(HDC hdc, LPCWSTR text, int count, LPSIZE size) {
  return GetTextExtentPoint32W(hdc, text, count, size);
}

int WINAPI EnumFontsW(HDC hdc, LPCWSTR face, FONTENUMPROCW proc, LPARAM lParam) {
  return EnumFontFamiliesW(hdc, face, proc, lParam);
}

}  // extern "C"
