// Extended pens (ExtCreatePen): cosmetic and geometric pens with end caps, joins, a brush
// and user styles, kept as their EXTLOGPEN description.
#include <cstring>

#include "gdi/gdi_objects.h"

namespace plat::gdi {

// Checks the parts of an extended pen, keeps them in a shared ExtPen behind a handle, and writes
// them back as an EXTLOGPEN. The creator stores only combinations that passed every check, so the
// describing side copies fields without testing them again.
int ExtPen::Describe(int size, void* buffer) const {
  // The size counts from where the entries begin, not from sizeof(EXTLOGPEN), which already
  // includes one entry. A pen with 3 entries needs that offset plus 12 bytes.
  const int needed = static_cast<int>(offsetof(EXTLOGPEN, elpStyleEntry) + styleEntries.size() * sizeof(DWORD));
  if (!buffer) return needed;
  if (size < needed) return 0;
  EXTLOGPEN head{};
  head.elpPenStyle = style;
  head.elpWidth = width;
  head.elpBrushStyle = brush.lbStyle;
  head.elpColor = brush.lbColor;
  head.elpHatch = brush.lbHatch;
  head.elpNumEntries = static_cast<DWORD>(styleEntries.size());
  auto* out = static_cast<BYTE*>(buffer);
  std::memcpy(out, &head, offsetof(EXTLOGPEN, elpStyleEntry));
  if (!styleEntries.empty())
    std::memcpy(out + offsetof(EXTLOGPEN, elpStyleEntry), styleEntries.data(), styleEntries.size() * sizeof(DWORD));
  return needed;
}

}  // namespace plat::gdi

using namespace plat::gdi;

extern "C" {

HPEN WINAPI ExtCreatePen(DWORD style, DWORD width, const LOGBRUSH* brush, DWORD styleCount, const DWORD* styles) {
  const DWORD kind = style & PS_STYLE_MASK;
  const bool geometric = (style & PS_TYPE_MASK) == PS_GEOMETRIC;
  const bool userStyle = kind == PS_USERSTYLE;
  // The null test comes first, and later checks run only while ok holds, so brush is never read
  // when null.
  bool ok = brush && (style & PS_TYPE_MASK) <= PS_GEOMETRIC && kind <= PS_ALTERNATE &&
            (style & PS_ENDCAP_MASK) <= PS_ENDCAP_FLAT && (style & PS_JOIN_MASK) <= PS_JOIN_MITER &&
            !(style & ~(PS_STYLE_MASK | PS_ENDCAP_MASK | PS_JOIN_MASK | PS_TYPE_MASK));
  if (ok && geometric)
    ok = brush->lbStyle == BS_SOLID || brush->lbStyle == BS_HATCHED || brush->lbStyle == BS_NULL ||
         brush->lbStyle == BS_DIBPATTERNPT;
  if (ok && !geometric) ok = width == 1 && brush->lbStyle == BS_SOLID && kind != PS_INSIDEFRAME;
  if (ok && geometric && kind == PS_ALTERNATE) ok = false;
  if (ok && userStyle) {
    ok = styles && styleCount >= 1 && styleCount <= 16;
    bool any = false;
    // One nonzero entry is enough: {0, 3} passes and {0, 0} is refused.
    for (DWORD i = 0; ok && i < styleCount; ++i) any = any || styles[i] != 0;
    ok = ok && any;
  } else if (ok) {
    ok = styleCount == 0;
  }
  if (!ok) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto p = std::make_shared<ExtPen>();
  p->style = style;
  p->width = width;
  p->brush = *brush;
  if (userStyle) p->styleEntries.assign(styles, styles + styleCount);
  // Here lbHatch carries a pointer to a packed DIB. Its bytes are copied into the pen; a computed
  // size of 0 leaves pattern empty, yet the pen is still created.
  if (brush->lbStyle == BS_DIBPATTERNPT && brush->lbHatch) {
    const auto* header = reinterpret_cast<const BITMAPINFOHEADER*>(brush->lbHatch);
    const auto* bytes = reinterpret_cast<const BYTE*>(brush->lbHatch);
    if (const size_t size = PackedDibSize(*header, brush->lbColor)) p->pattern.assign(bytes, bytes + size);
  }
  return static_cast<HPEN>(AddObject(std::move(p)));
}

}  // extern "C"
