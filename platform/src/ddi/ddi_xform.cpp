// Transforms (XFORMOBJ): a 2 x 2 matrix and an offset, applied as
// x' = x eM11 + y eM21 + eDx, y' = x eM12 + y eM22 + eDy.
#include <cmath>
#include <cstdint>

#include "ddi/ddi_state.h"
#include "platform/ddi_engine.h"
#include "win/error.h"

namespace plat::ddi {

namespace {

struct EngXform {
  XFORMOBJ pub{};
  XFORML m{};
};

LiveTable<EngXform>& Xforms() {
  static auto* table = new LiveTable<EngXform>;
  return *table;
}

// Rounds half away from zero to a LONG; false when the value does not fit.
bool ToLong(double v, LONG& out) {
  double r = std::round(v);
  if (!(r >= INT32_MIN && r <= INT32_MAX)) return false;
  out = static_cast<LONG>(r);
  return true;
}

}  // namespace

}  // namespace plat::ddi

using namespace plat::ddi;

ULONG WINAPI XFORMOBJ_iGetXform(XFORMOBJ* pxo, XFORML* pxform) {
  const EngXform* x = Xforms().Find(pxo);
  if (!x) return DDI_ERROR;
  const XFORML& m = x->m;
  if (pxform) *pxform = m;
  if (m.eM12 != 0 || m.eM21 != 0) return GX_GENERAL;
  if (m.eM11 != 1 || m.eM22 != 1) return GX_SCALE;
  return (m.eDx != 0 || m.eDy != 0) ? GX_OFFSET : GX_IDENTITY;
}

BOOL WINAPI XFORMOBJ_bApplyXform(XFORMOBJ* pxo, ULONG iMode, ULONG cPoints, PVOID pvIn, PVOID pvOut) {
  const EngXform* x = Xforms().Find(pxo);
  if (!x || !pvIn || !pvOut || iMode > XF_INV_FXTOL) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  double m11 = x->m.eM11, m12 = x->m.eM12, m21 = x->m.eM21, m22 = x->m.eM22, dx = x->m.eDx, dy = x->m.eDy;
  const bool inverse = iMode == XF_INV_LTOL || iMode == XF_INV_FXTOL;
  if (inverse) {
    double det = m11 * m22 - m12 * m21;
    if (det == 0 || !std::isfinite(det)) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    double i11 = m22 / det, i12 = -m12 / det, i21 = -m21 / det, i22 = m11 / det;
    double idx = -(dx * i11 + dy * i21), idy = -(dx * i12 + dy * i22);
    m11 = i11, m12 = i12, m21 = i21, m22 = i22, dx = idx, dy = idy;
  }
  // Input fixed-point (28.4) points are scaled to units first; fixed-point output is scaled
  // up last. POINTL and POINTFIX have the same size, so input and output may coincide.
  const double inScale = iMode == XF_INV_FXTOL ? 1.0 / 16 : 1.0;
  const double outScale = iMode == XF_LTOFX ? 16.0 : 1.0;
  const POINTL* in = static_cast<const POINTL*>(pvIn);
  POINTL* out = static_cast<POINTL*>(pvOut);
  for (ULONG i = 0; i < cPoints; ++i) {
    double px = in[i].x * inScale, py = in[i].y * inScale;
    LONG ox, oy;
    if (!ToLong((px * m11 + py * m21 + dx) * outScale, ox) || !ToLong((px * m12 + py * m22 + dy) * outScale, oy)) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    out[i].x = ox;
    out[i].y = oy;
  }
  return TRUE;
}

namespace ddi {

XFORMOBJ* CreateXform(const XFORML& matrix) {
  auto x = std::make_unique<EngXform>();
  x->m = matrix;
  return AddByAddress(Xforms(), std::move(x));
}

void DeleteXform(XFORMOBJ* pxo) { Xforms().Remove(pxo); }

}  // namespace ddi
