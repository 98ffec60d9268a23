// Builders of subpath blocks and an independent reference of polygon filling for the render
// object tests: the reference decides every pixel on its own, by the winding number of its
// centre, without a sweep over scan lines.
#pragma once

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "umcore/ApiObjPath.h"

namespace pathfix {

using Pt = std::pair<int32_t, int32_t>;
using Polygon = std::vector<Pt>;

// Subpath blocks laid out as the path records carry them.
class Blocks {
 public:
  Blocks& Add(uint32_t flags, std::initializer_list<Pt> points) { return Add(flags, std::vector<Pt>(points)); }
  Blocks& Add(uint32_t flags, const std::vector<Pt>& points) {
    Word(flags);
    Word(static_cast<uint32_t>(points.size()));
    for (const Pt& p : points) {
      Word(static_cast<uint32_t>(p.first));
      Word(static_cast<uint32_t>(p.second));
    }
    count_ += static_cast<uint32_t>(points.size());
    return *this;
  }
  // One closed figure a polygon; the last carries the last-block flag.
  static Blocks Polygons(const std::vector<Polygon>& polygons) {
    Blocks b;
    for (size_t i = 0; i < polygons.size(); ++i) {
      uint32_t flags = kPathBlockBeginFigure | kPathBlockCloseFigure | kPathBlockEndSubpath;
      if (i + 1 == polygons.size()) flags |= kPathBlockLast;
      b.Add(flags, polygons[i]);
    }
    return b;
  }
  std::vector<uint8_t>& Bytes() { return bytes_; }
  uint32_t Length() const { return static_cast<uint32_t>(bytes_.size()); }
  uint32_t Count() const { return count_; }

 private:
  void Word(uint32_t v) {
    uint8_t b[4];
    std::memcpy(b, &v, 4);
    bytes_.insert(bytes_.end(), b, b + 4);
  }
  std::vector<uint8_t> bytes_;
  uint32_t count_ = 0;
};

// The point of block `block`, index `i`, read back from the bytes.
inline Pt PointAt(const void* data, size_t block, size_t i) {
  const auto* p = static_cast<const uint8_t*>(data);
  for (size_t b = 0; b < block; ++b) {
    uint32_t count;
    std::memcpy(&count, p + 4, 4);
    p += 8 + 8 * size_t{count};
  }
  int32_t xy[2];
  std::memcpy(xy, p + 8 + 8 * i, 8);
  return {xy[0], xy[1]};
}

// Covered pixels as scan line -> set of x.
using Pixels = std::map<int32_t, std::set<int32_t>>;

// Pixel (px, py) is inside when the edges crossing the line y = py + 0.5 strictly left of
// x = px + 0.5 give a nonzero sum of directions (winding) or an odd count (alternate).
// Crossings are compared exactly in integers.
inline Pixels Reference(const std::vector<Polygon>& polygons, bool winding, int32_t x0, int32_t x1, int32_t y0,
                        int32_t y1) {
  Pixels out;
  for (int32_t py = y0; py < y1; ++py) {
    for (int32_t px = x0; px < x1; ++px) {
      int64_t sum = 0, count = 0;
      for (const Polygon& poly : polygons) {
        for (size_t i = 0; i < poly.size(); ++i) {
          const Pt a = poly[i], b = poly[(i + 1) % poly.size()];
          if (a.second == b.second) continue;
          const int64_t lo = std::min(a.second, b.second), hi = std::max(a.second, b.second);
          if (py < lo || py >= hi) continue;
          // crossing x = ax + (bx - ax)(yc - ay) / (by - ay); with doubled centre coordinates:
          // x < xc  <=>  2 ax dy + (bx - ax)(2 yc - 2 ay) < 2 xc dy  for dy > 0 (reversed below 0).
          const int64_t dy = int64_t{b.second} - a.second;
          const int64_t lhs = 2 * int64_t{a.first} * dy + (int64_t{b.first} - a.first) * (2 * int64_t{py} + 1 - 2 * int64_t{a.second});
          const int64_t rhs = (2 * int64_t{px} + 1) * dy;
          const bool left = dy > 0 ? lhs < rhs : lhs > rhs;
          if (!left) continue;
          sum += dy > 0 ? 1 : -1;
          ++count;
        }
      }
      if (winding ? sum != 0 : (count & 1) != 0) out[py].insert(px);
    }
  }
  return out;
}

}  // namespace pathfix
