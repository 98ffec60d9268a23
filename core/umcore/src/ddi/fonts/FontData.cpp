// DrvQueryFontData and DrvQueryAdvanceWidths for the device fonts: advances and extents from
// the stored metrics and width tables, put through the font's transform. Widths are in a
// 1000-unit em; device values in 28.4 fixed point rounded to whole pixels.
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "ddi/DrvEntry.h"
#include "ddi/Printer.h"
#include "ddi/StringHelpers.h"

namespace {

constexpr uint8_t kLineGapTwoPoints = 0x10;
constexpr uint8_t kLineGapBySize = 0x20;
constexpr LONG kUnitVector = 4096;  // 1.0 in the 20.12 scale of the advance arithmetic
constexpr LONG kEm = 1000;
constexpr LONG kMaxExtentsSize = sizeof(FD_DEVICEMETRICS);

LONG WholePixels(int64_t fx) { return static_cast<LONG>((fx + 8) & ~int64_t{15}); }

POINTL Apply(XFORMOBJ* pxo, ULONG mode, LONG x, LONG y) {
  POINTL in{x, y}, out{0, 0};
  if (!XFORMOBJ_bApplyXform(pxo, mode, 1, &in, &out)) return POINTL{0, 0};
  return out;
}

int Length(const POINTL& p) { return VectorLength(p.x, p.y); }

struct DeviceFont {
  CDevFonts* fonts;
  uint32_t index;
  IFIMETRICS* ifi;
};

bool FindDeviceFont(DHPDEV dhpdev, FONTOBJ* pfo, DeviceFont* out) {
  auto* pdev = reinterpret_cast<CPrinter*>(dhpdev);
  if (!pdev || !pfo || pfo->iFace == 0) return false;
  out->fonts = &pdev->GetDevFonts();
  out->index = pfo->iFace - 1;
  out->ifi = out->fonts->GetIfiMetrics(out->index);
  return out->ifi != nullptr;
}

// Advance of a glyph in the 1000-unit em: Shift-JIS fonts are half width below 256 and full
// width above; other fonts take the width table.
LONG GlyphAdvance(const DeviceFont& font, HGLYPH hg, LONG below256, LONG from256) {
  if (font.ifi->jWinCharSet == SHIFTJIS_CHARSET) return hg < 256 ? below256 : from256;
  return font.fonts->GetAdvance(font.index, hg);
}

LONG SignedLength(XFORMOBJ* pxo, LONG y) {
  const int length = Length(Apply(pxo, XF_LTOFX, 0, y));
  return y < 0 ? -length : length;
}

LONG GlyphAndBitmap(const DeviceFont& font, XFORMOBJ* pxo, HGLYPH hg, GLYPHDATA* pgd) {
  const LONG advance = GlyphAdvance(font, hg, kEm / 2, kEm);
  const RECTL& box = font.ifi->rclFontBox;
  pgd->fxInkBottom = WholePixels(SignedLength(pxo, box.bottom));
  pgd->fxInkTop = WholePixels(SignedLength(pxo, box.top));
  const POINTL unit = Apply(pxo, XF_LTOFX, kUnitVector, 0);
  const int64_t length = Length(unit);
  pgd->fxD = WholePixels((advance * length) >> 12);
  pgd->ptqD.x.HighPart = WholePixels((int64_t{unit.x} * advance) >> 12);
  pgd->ptqD.x.LowPart = 0;
  pgd->ptqD.y.HighPart = WholePixels((int64_t{unit.y} * advance) >> 12);
  pgd->ptqD.y.LowPart = 0;
  pgd->fxA = 0;
  pgd->fxAB = pgd->fxD;
  pgd->hg = hg;
  return 0;
}

POINTE Direction(const POINTL& p) {
  const int length = Length(p);
  if (length == 0) return POINTE{0, 0};
  return POINTE{static_cast<FLOATL>(p.x) / length, static_cast<FLOATL>(p.y) / length};
}

LONG MaxExtents(const DeviceFont& font, XFORMOBJ* pxo, LONG resolution, FD_DEVICEMETRICS* dm) {
  const IFIMETRICS& ifi = *font.ifi;
  const bool fixedPitch = ifi.jWinPitchAndFamily & FIXED_PITCH;
  dm->flRealizedType = 0;
  dm->pteBase = Direction(Apply(pxo, XF_LTOFX, kEm, 0));
  const POINTL side = Apply(pxo, XF_LTOFX, 0, -kEm);
  dm->pteSide = Direction(side);

  const int32_t em = std::abs(strh::RoundedDivide(Length(side), 1, 16));
  const int32_t points = strh::RoundedDivide(em, 72, resolution);
  int32_t gap;
  if (ifi.jWinPitchAndFamily & kLineGapTwoPoints) gap = 2;
  else if (ifi.jWinPitchAndFamily & kLineGapBySize) gap = points <= 12 ? 2 : points == 13 ? 3 : 4;
  else gap = strh::RoundedDivide(points, 196, 1000);
  int32_t internal = strh::RoundedDivide(ifi.rclFontBox.top - ifi.rclFontBox.bottom - kEm, em, kEm);
  if (internal < 0) internal = 0;
  const int32_t external = (strh::RoundedDivide(gap, resolution, 72) - internal) * 16;
  dm->lNonLinearExtLeading = external < 0 || fixedPitch ? 0 : external;
  if (fixedPitch) dm->lNonLinearIntLeading = 0;

  dm->cxMax = static_cast<ULONG>(Length(Apply(pxo, XF_LTOL, ifi.fwdMaxCharInc, 0)));
  const bool evenShiftJis = ifi.jWinCharSet == SHIFTJIS_CHARSET && ifi.fwdMaxCharInc == ifi.fwdAveCharWidth;
  dm->lD = evenShiftJis || fixedPitch ? static_cast<LONG>(dm->cxMax) : 0;
  dm->fxMaxAscender = WholePixels(Length(Apply(pxo, XF_LTOFX, 0, ifi.rclFontBox.top)));
  dm->fxMaxDescender = WholePixels(Length(Apply(pxo, XF_LTOFX, 0, std::abs(ifi.rclFontBox.bottom))));
  dm->ptlUnderline1 = Apply(pxo, XF_LTOL, 0, -ifi.fwdUnderscorePosition);
  dm->ptlStrikeOut = Apply(pxo, XF_LTOL, 0, -ifi.fwdStrikeoutPosition);
  dm->ptlULThickness = Apply(pxo, XF_LTOL, 0, ifi.fwdUnderscoreSize);
  dm->ptlSOThickness = dm->ptlULThickness;
  return kMaxExtentsSize;
}

}  // namespace

LONG WINAPI DrvQueryFontData(DHPDEV dhpdev, FONTOBJ* pfo, ULONG iMode, HGLYPH hg, GLYPHDATA* pgd, PVOID pv,
                             ULONG cjSize) {
  if (iMode != QFD_GLYPHANDBITMAP && iMode != QFD_MAXEXTENTS) return static_cast<LONG>(FD_ERROR);
  if (iMode == QFD_GLYPHANDBITMAP && !pgd) return 0;
  if (iMode == QFD_MAXEXTENTS && !pv) return kMaxExtentsSize;
  DeviceFont font{};
  if (!FindDeviceFont(dhpdev, pfo, &font)) return static_cast<LONG>(FD_ERROR);
  XFORMOBJ* pxo = FONTOBJ_pxoGetXform(pfo);
  if (!pxo) return static_cast<LONG>(FD_ERROR);
  if (iMode == QFD_GLYPHANDBITMAP) return GlyphAndBitmap(font, pxo, hg, pgd);
  // The metrics are written whole or not at all.
  if (cjSize < sizeof(FD_DEVICEMETRICS)) return static_cast<LONG>(FD_ERROR);
  const DEVMODEW* devmode = reinterpret_cast<CPrinter*>(dhpdev)->GetDevMode();
  const LONG resolution = devmode ? devmode->dmPrintQuality : 0;
  return MaxExtents(font, pxo, resolution, static_cast<FD_DEVICEMETRICS*>(pv));
}

BOOL WINAPI DrvQueryAdvanceWidths(DHPDEV dhpdev, FONTOBJ* pfo, ULONG iMode, HGLYPH* phg, PVOID pvWidths,
                                  ULONG cGlyphs) {
  if (iMode != QAW_GETWIDTHS && iMode != QAW_GETEASYWIDTHS) return FALSE;
  if (cGlyphs == 0) return TRUE;
  DeviceFont font{};
  if (!phg || !pvWidths || !FindDeviceFont(dhpdev, pfo, &font)) return FALSE;
  XFORMOBJ* pxo = FONTOBJ_pxoGetXform(pfo);
  if (!pxo) return FALSE;
  const int64_t length = Length(Apply(pxo, XF_LTOFX, kUnitVector, 0));
  auto* widths = static_cast<USHORT*>(pvWidths);
  for (ULONG i = 0; i < cGlyphs; ++i) {
    const LONG advance = GlyphAdvance(font, phg[i], font.ifi->fwdAveCharWidth, font.ifi->fwdMaxCharInc);
    widths[i] = static_cast<USHORT>(WholePixels((length * advance) >> 12));
  }
  return TRUE;
}
