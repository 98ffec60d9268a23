/*
 * Turns polygons into the pixel rectangles they cover, sampling at pixel centres. Edges sorted by
 * top enter an active list as the rows descend; their crossings with each row's centre line become
 * column spans, and consecutive rows with equal spans merge into one band of rectangles. A
 * non-finite point or too great a height gives nullopt, while polygons with nothing to fill give
 * an empty list.
 */
#include "ddi/ddi_scan.h"

#include <algorithm>
#include <cmath>

namespace plat::ddi {

namespace {

struct Edge {
  double yTop, yBottom;
  double xTop, slope;  // x at yTop, and dx/dy
  int direction;       // +1 downwards, -1 upwards
};

struct Crossing {
  double x;
  int direction;
};

using Spans = std::vector<std::pair<LONG, LONG>>;  // [left, right) pixel columns

void FlushBand(std::vector<RECTL>& out, const Spans& spans, LONG top, LONG bottom) {
  for (const auto& s : spans) out.push_back(RECTL{s.first, top, s.second, bottom});
}

}  // namespace

std::optional<std::vector<RECTL>> ScanConvert(const std::vector<Polygon>& polygons, bool winding) {
  std::vector<Edge> edges;
  double minY = HUGE_VAL, maxY = -HUGE_VAL;
  for (const Polygon& poly : polygons) {
    for (size_t i = 0; i < poly.size(); ++i) {
      auto [x0, y0] = poly[i];
      auto [x1, y1] = poly[(i + 1) % poly.size()];
      if (!std::isfinite(x0) || !std::isfinite(y0)) return std::nullopt;
      // A horizontal edge has no crossing to add, and its slope would divide by zero.
      if (y0 == y1) continue;
      int direction = y1 > y0 ? 1 : -1;
      if (direction < 0) std::swap(x0, x1), std::swap(y0, y1);
      edges.push_back(Edge{y0, y1, x0, (x1 - x0) / (y1 - y0), direction});
      minY = std::min(minY, y0);
      maxY = std::max(maxY, y1);
    }
  }
  std::vector<RECTL> out;
  if (edges.empty()) return out;
  if (maxY - minY > kMaxScanRows) return std::nullopt;
  std::sort(edges.begin(), edges.end(), [](const Edge& a, const Edge& b) { return a.yTop < b.yTop; });

  const LONG firstRow = static_cast<LONG>(std::floor(minY)), endRow = static_cast<LONG>(std::ceil(maxY));
  std::vector<const Edge*> active;
  std::vector<Crossing> crossings;
  size_t next = 0;
  Spans band, row;
  LONG bandTop = firstRow;
  for (LONG y = firstRow; y < endRow; ++y) {
    const double yc = y + 0.5;
    while (next < edges.size() && edges[next].yTop <= yc) active.push_back(&edges[next++]);
    // An edge counts for yTop <= yc < yBottom, so where one edge ends and the next begins at y
    // 2.5, row 2 gets one crossing, not two.
    active.erase(std::remove_if(active.begin(), active.end(), [yc](const Edge* e) { return e->yBottom <= yc; }),
                 active.end());
    crossings.clear();
    for (const Edge* e : active)
      if (e->yTop <= yc) crossings.push_back(Crossing{e->xTop + (yc - e->yTop) * e->slope, e->direction});
    std::sort(crossings.begin(), crossings.end(), [](const Crossing& a, const Crossing& b) { return a.x < b.x; });

    row.clear();
    int count = 0;
    double spanStart = 0;
    for (const Crossing& c : crossings) {
      // Two nested squares of the same direction count 1, 2, 1, 0: one span by winding, two with a
      // hole between by parity.
      bool wasInside = winding ? count != 0 : (count & 1) != 0;
      count += winding ? c.direction : 1;
      bool inside = winding ? count != 0 : (count & 1) != 0;
      if (!wasInside && inside) spanStart = c.x;
      // A span from 1.2 to 3.5 gives ceil(0.7) = 1 and ceil(3.0) = 3, so columns 1 and 2.
      if (wasInside && !inside) {
        // Columns whose centre x + 0.5 lies in [spanStart, c.x).
        LONG left = static_cast<LONG>(std::ceil(spanStart - 0.5)), right = static_cast<LONG>(std::ceil(c.x - 0.5));
        if (left >= right) continue;
        // Crossings come in ascending x, so only the last span can touch this one; joining them
        // keeps equal coverage equal for the band comparison.
        if (!row.empty() && row.back().second >= left)
          row.back().second = std::max(row.back().second, right);
        else
          row.emplace_back(left, right);
      }
    }
    // The finished band ends above row y; an empty one adds no rectangles.
    if (row != band) {
      FlushBand(out, band, bandTop, y);
      band.swap(row);
      bandTop = y;
    }
  }
  FlushBand(out, band, bandTop, endRow);
  return out;
}

}  // namespace plat::ddi
