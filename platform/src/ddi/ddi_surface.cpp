// Engine surfaces: the device surface a driver makes for its PDEV, and the bitmap surfaces
// a host hands to the drawing hooks as sources, patterns and masks.
#include <algorithm>
#include <cstring>
#include <limits>

#include "ddi/ddi_device.h"
#include "ddi/ddi_pixels.h"
#include "ddi/ddi_state.h"
#include "platform/ddi_engine.h"
#include "win/error.h"

namespace plat::ddi {

namespace {
LiveTable<EngSurface>& Surfaces() {
  static auto* table = new LiveTable<EngSurface>;
  return *table;
}

// Largest pixel memory a bitmap surface holds (1 GiB): a bigger request is a bad size.
constexpr size_t kMaxBitmapBytes = size_t{1} << 30;

HSURF AddSurface(std::unique_ptr<EngSurface> surface) {
  HSURF hsurf = static_cast<HSURF>(NextHandle());
  surface->pub.hsurf = hsurf;
  Surfaces().Add(hsurf, std::move(surface));
  return hsurf;
}
}  // namespace

EngSurface* FindSurface(HSURF hsurf) { return Surfaces().Find(hsurf); }

}  // namespace plat::ddi

using namespace plat::ddi;

HSURF WINAPI EngCreateDeviceSurface(DHSURF dhsurf, SIZEL sizl, ULONG iFormatCompat) {
  if (sizl.cx <= 0 || sizl.cy <= 0 || iFormatCompat < BMF_1BPP || iFormatCompat > BMF_8RLE) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto surface = std::make_unique<EngSurface>();
  SURFOBJ& so = surface->pub;
  so.dhsurf = dhsurf;
  so.sizlBitmap = sizl;
  so.iUniq = NextUniq();
  so.iBitmapFormat = iFormatCompat;
  so.iType = STYPE_DEVICE;
  return AddSurface(std::move(surface));
}

BOOL WINAPI EngAssociateSurface(HSURF hsurf, HDEV hdev, FLONG flHooks) {
  EngSurface* surface = FindSurface(hsurf);
  Device* device = FindDevice(hdev);
  if (!surface || !device) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  SURFOBJ& so = surface->pub;
  so.hdev = hdev;
  // A device surface's dhsurf is the driver's PDEV (it made the surface for it); GDI hands
  // that PDEV to the hooks as the surface's dhpdev, and to bitmaps of the same device.
  if (so.iType == STYPE_DEVICE) {
    so.dhpdev = reinterpret_cast<DHPDEV>(so.dhsurf);
    device->pdev = so.dhpdev;
  } else {
    so.dhpdev = device->pdev;
  }
  surface->hooks = flHooks;
  return TRUE;
}

BOOL WINAPI EngDeleteSurface(HSURF hsurf) {
  if (!Surfaces().Remove(hsurf)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return TRUE;
}

BOOL WINAPI EngEraseSurface(SURFOBJ* pso, RECTL* prcl, ULONG iColor) {
  if (!pso || !prcl) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // A device surface has no pixels here: what the driver records is the page.
  if (pso->iType != STYPE_BITMAP) return TRUE;
  PixelView view;
  if (!ViewOf(*pso, view)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  LONG left = std::max<LONG>(prcl->left, 0), top = std::max<LONG>(prcl->top, 0);
  LONG right = std::min<LONG>(prcl->right, view.width), bottom = std::min<LONG>(prcl->bottom, view.height);
  for (LONG y = top; y < bottom; ++y)
    for (LONG x = left; x < right; ++x) view.Set(x, y, iColor);
  return TRUE;
}

namespace ddi {

SURFOBJ* LockSurface(HSURF hsurf) {
  EngSurface* surface = FindSurface(hsurf);
  return surface ? &surface->pub : nullptr;
}

FLONG GetSurfaceHooks(HSURF hsurf) {
  EngSurface* surface = FindSurface(hsurf);
  return surface ? surface->hooks : 0;
}

HSURF CreateBitmapSurface(const BitmapDesc& desc, HDEV hdev) {
  const LONG width = desc.size.cx, height = desc.size.cy;
  const bool compressed = desc.format == BMF_JPEG || desc.format == BMF_PNG;
  const int bpp = BitsPerPixel(desc.format);
  if (width <= 0 || height <= 0 || (!compressed && bpp == 0) || desc.stride < 0 ||
      (compressed && (!desc.bits || desc.byteCount == 0 || desc.byteCount > kMaxBitmapBytes))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto surface = std::make_unique<EngSurface>();
  SURFOBJ& so = surface->pub;
  if (compressed) {
    // A JPEG or PNG source is its file: pvBits holds the bytes, there are no scan lines.
    const BYTE* file = static_cast<const BYTE*>(desc.bits);
    surface->bits.assign(file, file + desc.byteCount);
    so.cjBits = desc.byteCount;
    so.pvBits = surface->bits.data();
    so.pvScan0 = so.pvBits;
  } else {
    size_t minStride = DibStride(width, bpp);
    size_t stride = desc.stride ? static_cast<size_t>(desc.stride) : minStride;
    if (minStride == 0 || stride < minStride || stride > kMaxBitmapBytes / static_cast<size_t>(height) ||
        stride > static_cast<size_t>(std::numeric_limits<LONG>::max())) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
    }
    size_t bytes = stride * static_cast<size_t>(height);
    if (desc.bits) {
      const BYTE* src = static_cast<const BYTE*>(desc.bits);
      surface->bits.assign(src, src + bytes);
    } else {
      surface->bits.assign(bytes, 0);
    }
    so.cjBits = static_cast<ULONG>(bytes);
    so.pvBits = surface->bits.data();
    // pvScan0 is the top scan line: the first in memory for a top-down bitmap, the last
    // for a bottom-up one, whose lDelta is then negative.
    if (desc.topDown) {
      so.pvScan0 = so.pvBits;
      so.lDelta = static_cast<LONG>(stride);
    } else {
      so.pvScan0 = surface->bits.data() + stride * static_cast<size_t>(height - 1);
      so.lDelta = -static_cast<LONG>(stride);
    }
  }
  so.sizlBitmap = desc.size;
  so.iUniq = NextUniq();
  so.iBitmapFormat = desc.format;
  so.iType = STYPE_BITMAP;
  so.fjBitmap = static_cast<USHORT>((desc.topDown ? BMF_TOPDOWN : 0) | (desc.dontCache ? BMF_DONTCACHE : 0));
  if (Device* device = FindDevice(hdev)) {
    so.hdev = hdev;
    so.dhpdev = device->pdev;
  }
  return AddSurface(std::move(surface));
}

void TouchSurface(HSURF hsurf) {
  if (EngSurface* surface = FindSurface(hsurf)) surface->pub.iUniq = NextUniq();
}

}  // namespace ddi
