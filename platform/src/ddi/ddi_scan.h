// Scan conversion of filled paths into the rectangles of a clip region.
#pragma once

#include <optional>
#include <vector>

#include "ddi/ddi_path.h"

namespace plat::ddi {

// Tallest region scan-converted (device rows): a taller path is refused.
constexpr double kMaxScanRows = 1 << 20;

// The pixels whose centres lie inside the closed polygons (winding or alternate rule), as
// y-x banded rectangles: bands top to bottom, rectangles left to right within a band, and
// a band's rectangles on the next band only when its rows differ. Nothing for a region
// taller than kMaxScanRows or with coordinates that are not finite.
std::optional<std::vector<RECTL>> ScanConvert(const std::vector<Polygon>& polygons, bool winding);

}  // namespace plat::ddi
