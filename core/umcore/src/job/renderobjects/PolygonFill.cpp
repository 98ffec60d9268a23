#include "job/PolygonFill.h"

#include <algorithm>
#include <vector>

#include "umcore/ApiObjPath.h"

namespace {

// An active edge. Its crossing with the centre line y + 0.5 of the current scan line,
// rounded to the pixel boundary, is kept exactly: boundary + fraction / denominator is
// x + 0.5, with 0 <= fraction < denominator. Stepping a scan line adds 2 dx / 2 dy.
struct ActiveEdge {
  int64_t boundary;
  int64_t fraction;
  int64_t denominator;  // 2 x the edge's height
  int64_t stepWhole;    // floor(2 dx / denominator)
  int64_t stepFraction;
  int32_t key;          // index of the edge's first point
  int32_t direction;    // +1 when the edge runs down from its first point
};

bool Before(const ActiveEdge& a, const ActiveEdge& b) {
  if (a.boundary != b.boundary) return a.boundary < b.boundary;
  return static_cast<double>(a.fraction) / static_cast<double>(a.denominator) <
         static_cast<double>(b.fraction) / static_cast<double>(b.denominator);
}

int64_t FloorDiv(int64_t n, int64_t d) {
  int64_t q = n / d;
  return (n % d != 0 && (n < 0) != (d < 0)) ? q - 1 : q;
}

ActiveEdge MakeEdge(const POINT& from, const POINT& to, int32_t key) {
  const bool down = from.y < to.y;
  const POINT& upper = down ? from : to;
  const POINT& lower = down ? to : from;
  const int64_t dx = static_cast<int64_t>(lower.x) - upper.x;
  const int64_t denominator = 2 * (static_cast<int64_t>(lower.y) - upper.y);
  // x + 0.5 at upper.y + 0.5 is upper.x + (dx + dy) / (2 dy).
  const int64_t n = dx + denominator / 2;
  ActiveEdge edge{};
  edge.boundary = upper.x + FloorDiv(n, denominator);
  edge.fraction = n - FloorDiv(n, denominator) * denominator;
  edge.denominator = denominator;
  edge.stepWhole = FloorDiv(2 * dx, denominator);
  edge.stepFraction = 2 * dx - edge.stepWhole * denominator;
  edge.key = key;
  edge.direction = down ? 1 : -1;
  return edge;
}

void Step(ActiveEdge& edge) {
  edge.boundary += edge.stepWhole;
  edge.fraction += edge.stepFraction;
  if (edge.fraction >= edge.denominator) {
    edge.fraction -= edge.denominator;
    ++edge.boundary;
  }
}

int32_t Clamp(int64_t v) {
  return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

void AddSpan(CRangeBucketTable& table, int32_t y, int64_t a, int64_t b) {
  if (a < b) table.Add(y, Clamp(a), Clamp(b - a));
}

}  // namespace

void FillPolygonSpans(int32_t pointCount, const POINT* points, const int32_t* sizes, int32_t polygonCount,
                      CRangeBucketTable& table, uint32_t mode) {
  if (pointCount < 1 || !points || !sizes) return;

  std::vector<int32_t> prev(static_cast<size_t>(pointCount)), next(static_cast<size_t>(pointCount));
  int32_t n = 0;
  for (int32_t p = 0; p < polygonCount && n < pointCount; ++p) {
    if (sizes[p] <= 0) continue;
    const int32_t first = n, last = static_cast<int32_t>(std::min<int64_t>(int64_t{n} + sizes[p], pointCount)) - 1;
    for (int32_t i = first; i <= last; ++i) {
      prev[static_cast<size_t>(i)] = i == first ? last : i - 1;
      next[static_cast<size_t>(i)] = i == last ? first : i + 1;
    }
    n = last + 1;
  }
  if (n < 1) return;

  std::vector<int32_t> order(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) order[static_cast<size_t>(i)] = i;
  std::sort(order.begin(), order.end(), [points](int32_t a, int32_t b) { return points[a].y < points[b].y; });
  const int32_t yMin = points[order.front()].y, yMax = points[order.back()].y;

  if (!table.HasHeads())
    table.Reset(yMin, yMax);
  else if (yMin < table.Low() || yMax > table.High())
    table.Resize(std::min(yMin, table.Low()), std::max(yMax, table.High()));
  if (!table.HasHeads()) return;

  const bool winding = (mode & kPathFillWinding) != 0;
  std::vector<ActiveEdge> active;
  active.reserve(static_cast<size_t>(n));
  auto remove = [&active](int32_t key) {
    auto it = std::find_if(active.begin(), active.end(), [key](const ActiveEdge& e) { return e.key == key; });
    if (it != active.end()) active.erase(it);
  };

  size_t taken = 0;
  for (int64_t line = yMin; line <= yMax; ++line) {
    const auto y = static_cast<int32_t>(line);
    for (; taken < order.size() && points[order[taken]].y <= y; ++taken) {
      const int32_t v = order[taken];
      const int32_t before = prev[static_cast<size_t>(v)], after = next[static_cast<size_t>(v)];
      if (points[before].y < y)
        remove(before);
      else if (points[before].y > y)
        active.push_back(MakeEdge(points[before], points[v], before));
      if (points[after].y < y)
        remove(v);
      else if (points[after].y > y)
        active.push_back(MakeEdge(points[v], points[after], v));
    }
    // The order changes little from one scan line to the next: insertion sort.
    for (size_t i = 1; i < active.size(); ++i)
      for (size_t j = i; j > 0 && Before(active[j], active[j - 1]); --j) std::swap(active[j], active[j - 1]);

    if (!winding) {
      for (size_t i = 0; i + 1 < active.size(); i += 2) AddSpan(table, y, active[i].boundary, active[i + 1].boundary);
    } else if (!active.empty()) {
      int32_t w = active[0].direction;
      int64_t a = active[0].boundary;
      for (size_t i = 1; i < active.size(); ++i) {
        w += active[i].direction;
        if (w == 0) {
          AddSpan(table, y, a, active[i].boundary);
          if (i + 1 < active.size()) a = active[i + 1].boundary;
        }
      }
    }
    for (ActiveEdge& edge : active) Step(edge);
  }
}
