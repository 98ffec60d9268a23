// Engine devices and surfaces as the other engine objects see them.
#pragma once

#include <array>
#include <vector>

#include "win/winddi.h"

namespace plat::ddi {

struct Device {
  std::array<PFN, INDEX_LAST + 1> hooks{};
  // The PDEV of the device surface last associated with this device; bitmap surfaces
  // associated with or made for the device carry it as their dhpdev.
  DHPDEV pdev = nullptr;
};

struct EngSurface {
  SURFOBJ pub{};
  FLONG hooks = 0;           // the flags EngAssociateSurface was given
  std::vector<BYTE> bits;    // pixel memory (or the JPEG/PNG file) of a bitmap surface
};

// Null for an unknown handle.
Device* FindDevice(HDEV hdev);
EngSurface* FindSurface(HSURF hsurf);

}  // namespace plat::ddi
