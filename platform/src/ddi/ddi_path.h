// Engine paths (PATHOBJ) as the clip and glyph code see them.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "win/winddi.h"

namespace plat::ddi {

// A run of segments of one kind: from points[first] (the current position it starts at)
// to points[last]; a Bézier run holds three points a curve.
struct PathRun {
  size_t first = 0;
  size_t last = 0;
  bool bezier = false;
};

// A subpath: its start point, then the points of its runs in order.
struct PathFigure {
  std::vector<POINTFIX> points;
  std::vector<PathRun> runs;
  bool closed = false;
};

struct EngPath {
  PATHOBJ pub{};
  std::vector<PathFigure> figures;
  bool allIntegers = true;  // every point so far lies on whole device units
  bool beziers = false;
  // Enumeration position: the figure and run PATHOBJ_bEnum answers next.
  size_t enumFigure = 0;
  size_t enumRun = 0;
};

// Null for a PATHOBJ the engine did not make.
EngPath* FindPath(const PATHOBJ* ppo);
// Enters a path built by engine code and answers its PATHOBJ (deleted with EngDeletePath).
PATHOBJ* AddPath(std::unique_ptr<EngPath> path);
// A copy of the figures, flags and curve count, with its enumeration at the start.
std::unique_ptr<EngPath> CopyPath(const EngPath& path);

// The figures as closed polygons in device units (Béziers flattened), for filling.
using Polygon = std::vector<std::pair<double, double>>;
std::vector<Polygon> FlattenForFill(const EngPath& path);

}  // namespace plat::ddi
