// The outline of a wide (geometric) line: the polygons whose union is the area the pen
// covers, for the scan converter to fill under the winding rule.
#pragma once

#include <vector>

#include "ddi/ddi_path.h"

namespace plat::gdi {

enum class Cap { Round, Square, Flat };
enum class Join { Round, Bevel, Miter };

struct StrokeShape {
  double width = 1;
  Cap cap = Cap::Round;
  Join join = Join::Round;
  double miterLimit = 10;  // largest miter length as a multiple of the width
  // On and off lengths along the line, starting with on; empty draws it whole.
  std::vector<double> dashes;
};

struct StrokeBox {
  double left, top, right, bottom;
};

// The outline of the polyline (points in device units, a pixel's centre at + 0.5), closed
// back to its first point when asked. Every polygon winds the same way, so overlapping parts
// add up instead of cancelling. Each dash gets the pen's caps at both ends; joins are made
// where a dash passes a vertex, and all round a closed figure drawn without dashes. Dashes
// are made only near the visible box (what lies farther out is never drawn).
std::vector<ddi::Polygon> StrokeOutline(const ddi::Polygon& points, const StrokeShape& shape, const StrokeBox& visible,
                                        bool closed = false);

}  // namespace plat::gdi
