// Drawing lines with the DC's pen outside path brackets.
#pragma once

#include <utility>
#include <vector>

#include "gdi/gdi_objects.h"

namespace plat::gdi {

// Strokes the open polyline through the points (logical coordinates) with the DC's pen. A
// cosmetic pen draws one-pixel steps from each point up to, not including, the next, and the
// last point is not drawn; a wide pen fills its outline (gdi_stroke.h). The dash pattern
// starts anew with every call and runs on across the vertices.
void StrokeLines(DeviceContext& dc, const POINT* points, size_t count);

// The same for points already in device coordinates (a cosmetic pen takes them rounded),
// closed back to the first point when asked.
void StrokeDeviceLines(DeviceContext& dc, const std::vector<std::pair<double, double>>& points, bool closed);

}  // namespace plat::gdi
