// Engine palettes: what a driver describes its device colours with (DEVINFO hpalDefault).
// The platform's GDI has no palette objects, so these are engine handles.
#include <vector>

#include "ddi/ddi_state.h"
#include "win/error.h"
#include "win/winddi.h"

namespace plat::ddi {

namespace {
struct Palette {
  ULONG mode = 0;
  std::vector<ULONG> colors;  // PAL_INDEXED entries
  FLONG masks[3] = {};        // PAL_BITFIELDS red, green, blue
};

LiveTable<Palette>& Palettes() {
  static auto* table = new LiveTable<Palette>;
  return *table;
}
}  // namespace

}  // namespace plat::ddi

using namespace plat::ddi;

HPALETTE WINAPI EngCreatePalette(ULONG iMode, ULONG cColors, ULONG* pulColors, FLONG flRed, FLONG flGreen,
                                 FLONG flBlue) {
  auto palette = std::make_unique<Palette>();
  palette->mode = iMode;
  switch (iMode) {
    case PAL_INDEXED:
      // An indexed palette without colours given starts black, as GDI's does.
      if (cColors == 0 || cColors > 65536) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
      }
      palette->colors.assign(cColors, 0);
      if (pulColors) palette->colors.assign(pulColors, pulColors + cColors);
      break;
    case PAL_BITFIELDS:
      palette->masks[0] = flRed;
      palette->masks[1] = flGreen;
      palette->masks[2] = flBlue;
      break;
    case PAL_RGB:
    case PAL_BGR:
    case PAL_CMYK:
      break;
    default:
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
  }
  HPALETTE hpal = static_cast<HPALETTE>(NextHandle());
  Palettes().Add(hpal, std::move(palette));
  return hpal;
}

BOOL WINAPI EngDeletePalette(HPALETTE hpal) {
  if (!Palettes().Remove(hpal)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return TRUE;
}
