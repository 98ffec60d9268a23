// Enumeration of the installed font families by name and character set.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fonts/gdi_font.h"
#include "gdi/gdi_objects.h"
#include "strings/codepage.h"
#include "strings/text.h"

namespace plat::gdi::font {
namespace {

constexpr LONG kEnumEmHeight = 12;

// What one callback receives (the older form reads the prefixes ENUMLOGFONTW and
// NEWTEXTMETRICW of the same structures).
struct FaceEntry {
  ENUMLOGFONTEXW elf{};
  NEWTEXTMETRICEXW ntm{};
};

FaceEntry DescribeFace(const FaceInfo& f, BYTE charset) {
  LOGFONTW asked{};
  asked.lfHeight = -kEnumEmHeight;
  asked.lfWeight = f.weight;
  Realized r = Measure(f, asked, charset);
  FaceEntry e;
  LOGFONTW& lf = e.elf.elfLogFont;
  lf.lfHeight = r.tm.tmHeight;
  lf.lfWidth = r.tm.tmAveCharWidth;
  lf.lfWeight = f.weight;
  lf.lfItalic = f.italic ? 255 : 0;
  lf.lfCharSet = charset;
  lf.lfOutPrecision = OUT_STROKE_PRECIS;
  lf.lfClipPrecision = CLIP_STROKE_PRECIS;
  lf.lfQuality = DRAFT_QUALITY;
  lf.lfPitchAndFamily = static_cast<BYTE>((f.fixedPitch ? FIXED_PITCH : VARIABLE_PITCH) | f.familyClass);
  CopyName(f.family, lf.lfFaceName, LF_FACESIZE);
  CopyName(f.full, e.elf.elfFullName, LF_FULLFACESIZE);
  CopyName(f.style, e.elf.elfStyle, LF_FACESIZE);
  CopyName(ScriptName(charset), e.elf.elfScript, LF_FACESIZE);

  NEWTEXTMETRICW& tm = e.ntm.ntmTm;
  std::memcpy(&tm, &r.tm, offsetof(TEXTMETRICW, tmCharSet) + 1);
  if (f.italic) tm.ntmFlags |= NTM_ITALIC;
  if (f.weight >= FW_SEMIBOLD) tm.ntmFlags |= NTM_BOLD;
  if (!tm.ntmFlags) tm.ntmFlags = NTM_REGULAR;
  if (f.cff) tm.ntmFlags |= NTM_PS_OPENTYPE;
  tm.ntmSizeEM = static_cast<UINT>(f.unitsPerEm);
  tm.ntmCellHeight = static_cast<UINT>(f.winAscent + f.winDescent);
  tm.ntmAvgWidth = static_cast<UINT>(f.avgWidth);
  e.ntm.ntmFontSig = f.signature;
  return e;
}

// The upright face of the family nearest a normal weight that has the character set.
const FaceInfo* Representative(const Family& fam, BYTE charset) {
  const FaceInfo* best = nullptr;
  for (const FaceInfo* f : fam.faces) {
    if (!f->Supports(charset)) continue;
    auto score = [](const FaceInfo* x) { return (x->italic ? 10000 : 0) + std::abs(x->weight - FW_NORMAL); };
    if (!best || score(f) < score(best)) best = f;
  }
  return best;
}

std::vector<BYTE> SetsAsked(const std::vector<BYTE>& supported, BYTE asked) {
  if (asked == DEFAULT_CHARSET) return supported;
  for (BYTE c : supported)
    if (c == asked) return {c};
  return {};
}

// Calls emit for each entry the request selects until it answers 0; answers the last
// answer (1 when there was none).
template <class Emit>
int Enumerate(std::u16string_view face, BYTE charset, Emit emit) {
  int last = 1;
  if (face.empty()) {
    for (const Family& fam : Families())
      for (BYTE c : SetsAsked(fam.charsets, charset))
        if ((last = emit(DescribeFace(*Representative(fam, c), c), TRUETYPE_FONTTYPE)) == 0) return 0;
    return last;
  }
  const Family* fam = FindFamily(face);
  if (!fam) return last;
  for (const FaceInfo* f : fam->faces)
    for (BYTE c : SetsAsked(f->charsets, charset))
      if ((last = emit(DescribeFace(*f, c), TRUETYPE_FONTTYPE)) == 0) return 0;
  return last;
}

// The older form: each family (or each style of the named family) in its first set.
template <class Emit>
int EnumerateOld(std::u16string_view face, Emit emit) {
  int last = 1;
  if (face.empty()) {
    for (const Family& fam : Families())
      if ((last = emit(DescribeFace(*Representative(fam, fam.charsets.front()), fam.charsets.front()),
                       TRUETYPE_FONTTYPE)) == 0)
        return 0;
    return last;
  }
  const Family* fam = FindFamily(face);
  if (!fam) return last;
  for (const FaceInfo* f : fam->faces)
    if ((last = emit(DescribeFace(*f, f->charsets.front()), TRUETYPE_FONTTYPE)) == 0) return 0;
  return last;
}

struct EntryA {
  ENUMLOGFONTEXA elf{};
  NEWTEXTMETRICEXA ntm{};
};

EntryA ToA(const FaceEntry& w) {
  EntryA a;
  a.elf.elfLogFont = ToLogFontA(w.elf.elfLogFont);
  CopyName(plat::WView(w.elf.elfFullName), a.elf.elfFullName, LF_FULLFACESIZE);
  CopyName(plat::WView(w.elf.elfStyle), a.elf.elfStyle, LF_FACESIZE);
  CopyName(plat::WView(w.elf.elfScript), a.elf.elfScript, LF_FACESIZE);
  TEXTMETRICW tmw;
  std::memcpy(&tmw, &w.ntm.ntmTm, sizeof(tmw));
  TEXTMETRICA tma = ToTextMetricA(tmw);
  std::memcpy(&a.ntm.ntmTm, &tma, offsetof(TEXTMETRICA, tmCharSet) + 1);
  a.ntm.ntmTm.ntmFlags = w.ntm.ntmTm.ntmFlags;
  a.ntm.ntmTm.ntmSizeEM = w.ntm.ntmTm.ntmSizeEM;
  a.ntm.ntmTm.ntmCellHeight = w.ntm.ntmTm.ntmCellHeight;
  a.ntm.ntmTm.ntmAvgWidth = w.ntm.ntmTm.ntmAvgWidth;
  a.ntm.ntmFontSig = w.ntm.ntmFontSig;
  return a;
}

// A DC is not needed to list the installed fonts; a handle given must be a DC.
bool DcOk(HDC hdc) { return !hdc || FindDc(hdc); }

}  // namespace
}  // namespace plat::gdi::font

using namespace plat::gdi::font;

extern "C" {

int WINAPI EnumFontFamiliesExW(HDC hdc, const LOGFONTW* font, FONTENUMPROCW proc, LPARAM lParam, DWORD) {
  if (!font || !proc || !DcOk(hdc)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  return Enumerate(FaceOf(*font), font->lfCharSet, [&](const FaceEntry& e, DWORD type) {
    return proc(&e.elf.elfLogFont, reinterpret_cast<const TEXTMETRICW*>(&e.ntm.ntmTm), type, lParam);
  });
}

int WINAPI EnumFontFamiliesExA(HDC hdc, const LOGFONTA* font, FONTENUMPROCA proc, LPARAM lParam, DWORD) {
  if (!font || !proc || !DcOk(hdc)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  LOGFONTW w = ToLogFontW(*font);
  return Enumerate(FaceOf(w), w.lfCharSet, [&](const FaceEntry& e, DWORD type) {
    EntryA a = ToA(e);
    return proc(&a.elf.elfLogFont, reinterpret_cast<const TEXTMETRICA*>(&a.ntm.ntmTm), type, lParam);
  });
}

int WINAPI EnumFontFamiliesW(HDC hdc, LPCWSTR family, FONTENUMPROCW proc, LPARAM lParam) {
  if (!proc || !DcOk(hdc)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  return EnumerateOld(family ? plat::WView(family) : std::u16string_view(), [&](const FaceEntry& e, DWORD type) {
    return proc(&e.elf.elfLogFont, reinterpret_cast<const TEXTMETRICW*>(&e.ntm.ntmTm), type, lParam);
  });
}

int WINAPI EnumFontFamiliesA(HDC hdc, LPCSTR family, FONTENUMPROCA proc, LPARAM lParam) {
  if (!proc || !DcOk(hdc)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::u16string wide = family ? plat::ToWide(family) : std::u16string();
  return EnumerateOld(wide, [&](const FaceEntry& e, DWORD type) {
    EntryA a = ToA(e);
    return proc(&a.elf.elfLogFont, reinterpret_cast<const TEXTMETRICA*>(&a.ntm.ntmTm), type, lParam);
  });
}

}  // extern "C"
