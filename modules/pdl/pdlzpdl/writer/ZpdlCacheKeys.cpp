// The font keys of the ZPDL resource cache: when two font realisations of a page share one
// downloaded font. Outline forms (Type 42 and Type 1) serve every size and transform of a
// face; Type 3 bitmap glyphs only the size and transform they were made at. Releasing a font
// undefines each of its subfonts in the printer.
#include "ZpdlPrinter.h"
#include "jobcontrol/CacheEntries.h"
#include "umcore/ApiObjFont.h"

namespace {

size_t Length(const WCHAR* s) {
  size_t n = 0;
  if (s)
    while (s[n]) ++n;
  return n;
}

// Two UTF-16 units read as one little-endian 32-bit value.
uint32_t Pair(const WCHAR* s) { return uint32_t{s[0]} | uint32_t{s[1]} << 16; }

bool SameText(const WCHAR* a, const WCHAR* b) {
  if (!a || !b) return a == b;
  size_t i = 0;
  for (; a[i] && a[i] == b[i]; ++i) {
  }
  return a[i] == b[i];
}

bool Has(uint32_t flags, uint32_t bit) { return (flags & bit) != 0; }

}  // namespace

uint32_t CZpdlPrinter::HashFont(CApiObjFont* font) {
  const FontInfo* d = font ? font->GetFontInfo() : nullptr;
  if (!d) return 0;
  if (Has(d->flags, kFontInfoDevice)) return d->deviceFace;
  // The cache keeps the family name of a downloaded font: the key is made of it too.
  const size_t L = Length(d->familyName), S = Length(d->styleName);
  uint32_t h = 0;
  if (L > 2) h = Pair(d->familyName) ^ Pair(d->familyName + L - 2);
  if (S > 2) h ^= Pair(d->styleName) << 8;
  if (Has(d->flags, kFontInfoGlyphIndexText)) h += 1;
  if (Has(d->flags, kFontInfoBitmapDownload)) h ^= static_cast<uint32_t>(static_cast<int64_t>(d->pointSize * 600.0f));
  const uint32_t styles = (Has(d->flags, kFontInfoSimulatedBold) ? 64u : 0u) + (Has(d->flags, kFontInfoSimulatedItalic) ? 128u : 0u);
  h ^= (static_cast<uint32_t>(L) + styles) * 1365u + 286327841u;
  // The weight too: the font records of a family's bold face may carry the family's regular
  // names, and its glyphs are not the regular face's.
  h ^= static_cast<uint32_t>(d->weight) << 20;
  return h;
}

int CZpdlPrinter::IsSameFont(const CFontCacheEntry* e, uint32_t hash, CApiObjFont* font) {
  const FontInfo* d = font ? font->GetFontInfo() : nullptr;
  if (!e || !d || e->GetHash() != hash) return 0;
  const bool device = Has(d->flags, kFontInfoDevice);
  if (e->IsDeviceFont() != device) return 0;
  if (device) return e->fontNumber == static_cast<int32_t>(d->deviceFace) ? 1 : 0;
  const bool bitmap = Has(d->flags, kFontInfoBitmapDownload);
  if (Has(e->flags, CFontCacheEntry::kModuleFlag1) != bitmap) return 0;
  if (!SameText(e->GetFamilyName(), d->familyName) || !SameText(e->GetStyleName(), d->styleName)) return 0;
  if (Has(e->flags, CFontCacheEntry::kBold) != Has(d->flags, kFontInfoSimulatedBold)) return 0;
  if (Has(e->flags, CFontCacheEntry::kModuleFlag6) != Has(d->flags, kFontInfoSimulatedItalic)) return 0;
  if (Has(e->flags, CFontCacheEntry::kGlyphIndexCodes) != Has(d->flags, kFontInfoGlyphIndexText)) return 0;
  if (!bitmap) return 1;
  if (!(e->size == d->pointSize)) return 0;
  for (int i = 0; i < 6; ++i)
    if (!(e->transform[i] == d->transform[i])) return 0;
  return 1;
}

void CZpdlPrinter::ReleaseFont(CFontCacheEntry* entry) {
  // A font of which nothing was sent has nothing to undefine.
  if (!entry || entry->IsDeviceFont() || (entry->GetSubfont() == 0 && entry->GetLastCode() == 0)) return;
  for (int s = 0; s <= entry->GetSubfont(); ++s) {
    PutName("/" + MakeSubfontName(entry, s));
    PutName("uf");
    Flush();
  }
  if (GetSelectedFont() == entry) ForgetFont();
}
