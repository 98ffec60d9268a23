// The font keys of the ZPDL resource cache: when two font realisations of a page share one
// downloaded font. Outline forms (Type 42 and Type 1) serve every size and transform of a
// face; Type 3 bitmap glyphs only the size and transform they were made at. Releasing a font
// undefines each of its subfonts in the printer.
#include "ZpdlPrinter.h"
#include "jobcontrol/CacheEntries.h"
#include "pdlkit/FontCacheKey.h"
#include "umcore/ApiObjFont.h"

namespace {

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
  // The simulated styles of an outline font too, and the weight: the font records of a
  // family's bold face may carry the family's regular names, and its glyphs are not the
  // regular face's.
  return d ? pdlkit::FontCacheKey(*d, {.outlineStyles = true, .weight = true}) : 0;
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
