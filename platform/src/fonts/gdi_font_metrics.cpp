// Metrics of the DC's font: text metrics, extents, character widths, outline metrics.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "fonts/gdi_font.h"
#include "fonts/gdi_font_bidi.h"
#include "fonts/gdi_font_glyph.h"
#include "gdi/gdi_objects.h"
#include "strings/codepage.h"

namespace plat::gdi::font {

// Folds a UTF-16 metric character into one byte without consulting a code page. Symbol codes keep
// their low byte, so U+F020 gives 0x20, while any other character above 0xFF becomes 0xFF, as
// U+2022 does.
BYTE ToAnsiChar(WCHAR c) {
  if (c >= 0xF000 && c <= 0xF0FF) return static_cast<BYTE>(c & 0xFF);
  return c > 0xFF ? 0xFF : static_cast<BYTE>(c);
}

TEXTMETRICA ToTextMetricA(const TEXTMETRICW& w) {
  TEXTMETRICA a{};
  // Both structures hold the same LONG fields up to tmFirstChar, so one copy covers them. From
  // there on the character fields are WCHAR in one and BYTE in the other, the offsets differ, and
  // each field has to be assigned by name.
  std::memcpy(&a, &w, offsetof(TEXTMETRICW, tmFirstChar));
  a.tmFirstChar = ToAnsiChar(w.tmFirstChar);
  a.tmLastChar = ToAnsiChar(w.tmLastChar);
  a.tmDefaultChar = ToAnsiChar(w.tmDefaultChar);
  a.tmBreakChar = ToAnsiChar(w.tmBreakChar);
  a.tmItalic = w.tmItalic;
  a.tmUnderlined = w.tmUnderlined;
  a.tmStruckOut = w.tmStruckOut;
  a.tmPitchAndFamily = w.tmPitchAndFamily;
  a.tmCharSet = w.tmCharSet;
  return a;
}

namespace {

// The sum of the advances of UTF-16 text (a surrogate pair is one character).
LONG Width(const Realized& font, const WCHAR* text, size_t count) {
  // Advance takes FtLock for each character, so this overload must be called without that lock: it
  // is a plain std::mutex and cannot be taken twice by one thread. The advances arrive already
  // rounded, so the sum is one of whole pixels.
  LONG width = 0;
  for (size_t i = 0; i < count; ++i) {
    char32_t c = text[i];
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < count && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
      // The pair D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The extra step of i
      // skips the low half, which would otherwise be measured again. A surrogate without its
      // partner is measured as a character of its own.
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    }
    width += Advance(font, c);
  }
  return width;
}

// The sum of the advances of a laid-out text's glyphs.
LONG Width(const Realized& font, const std::vector<VisualCode>& layout) {
  // PixelAdvance expects the lock to be held, and the face is shared, so the lock stays taken over
  // the whole loop, unlike in the overload above.
  std::lock_guard<std::mutex> g(FtLock());
  FT_Face face = OpenFace(*font.face);
  if (!face) return 0;
  LONG width = 0;
  // Each advance is rounded before it is added, as Advance does for plain text: two glyphs of 5.5
  // pixels count 12, not 11. Entries marked none add nothing.
  for (const VisualGlyph& glyph : VisualGlyphs(face, layout))
    if (!glyph.none) width += static_cast<LONG>(std::lround(PixelAdvance(face, font, glyph.glyph)));
  return width;
}

}  // namespace
}  // namespace plat::gdi::font

using namespace plat::gdi;
using namespace plat::gdi::font;

extern "C" {

BOOL WINAPI GetTextMetricsW(HDC hdc, LPTEXTMETRICW metrics) {
  if (!metrics) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  auto f = DcFont(hdc);
  if (!f) return FALSE;
  *metrics = f->tm;
  return TRUE;
}

BOOL WINAPI GetTextMetricsA(HDC hdc, LPTEXTMETRICA metrics) {
  TEXTMETRICW w;
  if (!metrics || !GetTextMetricsW(hdc, &w)) {
    // Only the null pointer is reported here. When GetTextMetricsW failed, the error it left must
    // not be overwritten.
    if (!metrics) SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *metrics = ToTextMetricA(w);
  return TRUE;
}

// Null text is accepted with a count of 0: the width is then 0 and the height still that of the
// font.
BOOL WINAPI GetTextExtentPoint32W(HDC hdc, LPCWSTR text, int count, LPSIZE size) {
  if (!size || count < 0 || (!text && count > 0)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  auto f = DcFont(hdc);
  if (!f) return FALSE;
  // Right-to-left text is measured as ExtTextOutW draws it: shaped, in the DC's reading order.
  const auto* codes = reinterpret_cast<const char16_t*>(text);
  std::vector<VisualCode> layout;
  if (HoldsRightToLeft(codes, static_cast<size_t>(count))) {
    // The reading order comes from the DC's text alignment; should the DC no longer be found, the
    // layout is made without TA_RTLREADING.
    auto dc = FindDc(hdc);
    layout = VisualLayout(codes, static_cast<size_t>(count), dc && (dc->state.textAlign & TA_RTLREADING));
  }
  size->cx = layout.empty() ? Width(*f, text, static_cast<size_t>(count)) : Width(*f, layout);
  size->cy = f->tm.tmHeight;
  return TRUE;
}

// Measures the runs between tabs one by one and moves x to the next stop after each tab. The
// result packs the width in the low word and the height of one line in the high word; 0 means
// failure.
DWORD WINAPI GetTabbedTextExtentW(HDC hdc, LPCWSTR text, int count, int tabCount, const INT* tabStops) {
  if (count < 0 || (!text && count > 0) || tabCount < 0 || (tabCount > 0 && !tabStops)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  TEXTMETRICW metrics{};
  if (!GetTextMetricsW(hdc, &metrics)) return 0;
  // A single stop is a repeating interval. Without stops, or beyond the last of several, tabs fall
  // at every eighth average character width.
  const int even = tabCount == 1 ? tabStops[0] : 8 * metrics.tmAveCharWidth;
  const auto next = [&](int x) {
    if (tabCount > 1)
      for (int i = 0; i < tabCount; ++i)
        if (tabStops[i] > x) return tabStops[i];
    // The next stop lies strictly after x: with an interval of 56, both 56 and 60 move to 112. An
    // interval of zero or less leaves x alone, which also avoids dividing by zero.
    return even > 0 ? (x / even + 1) * even : x;
  };
  int x = 0, from = 0;
  // The loop runs one step past the text so that the run after the last tab is measured too; i <
  // count is tested first, so text[count] is never read. For "ab", a tab and "c", the runs are
  // [0,2) and [3,4).
  for (int i = 0; i <= count; ++i) {
    if (i < count && text[i] != u'\t') continue;
    SIZE size{};
    // Adjacent tabs leave an empty run, which keeps the zero size and needs no measuring.
    if (i > from && !GetTextExtentPoint32W(hdc, text + from, i - from, &size)) return 0;
    x += size.cx;
    if (i < count) x = next(x);
    from = i + 1;
  }
  return static_cast<DWORD>(MAKELONG(static_cast<WORD>(x), static_cast<WORD>(metrics.tmHeight)));
}

BOOL WINAPI GetTextExtentPoint32A(HDC hdc, LPCSTR text, int count, LPSIZE size) {
  if (count < 0 || (!text && count > 0)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // The count is in bytes, and a double-byte character becomes one UTF-16 unit, so the call below
  // passes the converted length. A null size is left for GetTextExtentPoint32W to reject.
  std::u16string wide = count ? plat::ToWide(std::string_view(text, static_cast<size_t>(count))) : std::u16string();
  return GetTextExtentPoint32W(hdc, wide.c_str(), static_cast<int>(wide.size()), size);
}

BOOL WINAPI GetCharWidth32W(HDC hdc, UINT first, UINT last, LPINT widths) {
  if (!widths || last < first) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  auto f = DcFont(hdc);
  if (!f) return FALSE;
  // The caller's array needs last - first + 1 entries. A character the font lacks gets the advance
  // of glyph 0, since Advance does not stop at a missing glyph.
  for (UINT c = first; c <= last; ++c) {
    widths[c - first] = Advance(*f, c);
    if (c == last) break;  // last may be the largest UINT
  }
  return TRUE;
}

BOOL WINAPI GetCharWidthW(HDC hdc, UINT first, UINT last, LPINT widths) {
  return GetCharWidth32W(hdc, first, last, widths);
}

// Meant to be called twice: with null metrics it returns the bytes needed for the structure and
// its four strings, then it fills a buffer of at least that size. A smaller buffer is left
// untouched.
UINT WINAPI GetOutlineTextMetricsW(HDC hdc, UINT size, LPOUTLINETEXTMETRICW metrics) {
  auto f = DcFont(hdc);
  if (!f) return 0;
  const FaceInfo& face = *f->face;
  // The order here must match that of the offsets array below, as the two are paired by index: the
  // full name goes to otmpFaceName and the unique name to otmpFullName.
  const std::u16string* names[] = {&face.family, &face.full, &face.style, &face.unique};
  UINT total = sizeof(OUTLINETEXTMETRICW);
  for (const auto* n : names) total += static_cast<UINT>((n->size() + 1) * sizeof(WCHAR));
  if (!metrics) return total;
  if (size < total) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  auto sy = [&](int v) { return static_cast<int>(std::lround(v * f->scaleY)); };
  auto sx = [&](int v) { return static_cast<int>(std::lround(v * f->scaleX)); };
  OUTLINETEXTMETRICW o{};
  o.otmSize = total;
  o.otmTextMetrics = f->tm;
  o.otmPanoseNumber = face.panose;
  o.otmfsSelection = face.fsSelection;
  o.otmfsType = face.fsType;
  o.otmsCharSlopeRise = face.slopeRise;
  o.otmsCharSlopeRun = face.slopeRun;
  o.otmItalicAngle = face.italicAngle;
  o.otmEMSquare = static_cast<UINT>(face.unitsPerEm);
  o.otmAscent = sy(face.typoAscender);
  o.otmDescent = sy(face.typoDescender);
  // The field is unsigned, so a negative value is raised to 0 first; otherwise it would turn into
  // a huge number. The other unsigned sizes below do the same.
  o.otmLineGap = static_cast<UINT>(std::max(0, sy(face.typoLineGap)));
  o.otmsCapEmHeight = static_cast<UINT>(std::max(0, sy(face.capHeight)));
  o.otmsXHeight = static_cast<UINT>(std::max(0, sy(face.xHeight)));
  // Font coordinates run upwards, so top takes yMax and is normally greater than bottom.
  o.otmrcFontBox = RECT{sx(face.xMin), sy(face.yMax), sx(face.xMax), sy(face.yMin)};
  o.otmMacAscent = sy(face.hheaAscender);
  o.otmMacDescent = sy(face.hheaDescender);
  o.otmMacLineGap = static_cast<UINT>(std::max(0, sy(face.hheaLineGap)));
  o.otmusMinimumPPEM = face.lowestPpem;
  o.otmptSubscriptSize = POINT{sx(face.subXSize), sy(face.subYSize)};
  o.otmptSubscriptOffset = POINT{sx(face.subXOffset), sy(face.subYOffset)};
  o.otmptSuperscriptSize = POINT{sx(face.supXSize), sy(face.supYSize)};
  o.otmptSuperscriptOffset = POINT{sx(face.supXOffset), sy(face.supYOffset)};
  o.otmsStrikeoutSize = static_cast<UINT>(std::max(0, sy(face.strikeoutSize)));
  o.otmsStrikeoutPosition = sy(face.strikeoutPosition);
  o.otmsUnderscoreSize = sy(face.underlineSize);
  o.otmsUnderscorePosition = sy(face.underlinePosition);
  auto* base = reinterpret_cast<BYTE*>(metrics);
  // The name fields hold byte offsets from the start of the buffer, not addresses, and the strings
  // follow the structure directly. "Arial" takes 6 WCHARs with its terminator, so the next name
  // starts 12 bytes later.
  size_t at = sizeof(OUTLINETEXTMETRICW);
  PSTR* offsets[] = {&o.otmpFamilyName, &o.otmpFaceName, &o.otmpStyleName, &o.otmpFullName};
  for (size_t i = 0; i < 4; ++i) {
    *offsets[i] = reinterpret_cast<PSTR>(static_cast<uintptr_t>(at));
    size_t bytes = (names[i]->size() + 1) * sizeof(WCHAR);
    std::memcpy(base + at, names[i]->c_str(), bytes);
    at += bytes;
  }
  // The structure goes in last because its name offsets are filled in by the loop above.
  std::memcpy(metrics, &o, sizeof(o));
  return total;
}

}  // extern "C"
