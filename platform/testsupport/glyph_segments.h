// Glyph outlines as lists of segments, for tests that compare GDI's GGO_NATIVE records
// with FreeType's reading of the same glyph: FreeType's decomposition on one side, the
// records read back (quadratic splines with their implied on-curve midpoints, cubic ones in
// threes) on the other.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "windows.h"

namespace glyphsegments {

// An outline as a list of segments in 26.6 units: kind 'M' move, 'L' line, 'Q' conic
// (control, end), 'C' cubic; every contour closed by a line back to its start when it
// does not end there.
struct Segment {
  char kind;
  std::vector<long> points;
  bool operator==(const Segment&) const = default;
};

inline std::vector<Segment> FreeTypeSegments(FT_Outline* outline) {
  std::vector<Segment> out;
  FT_Outline_Funcs f{};
  f.move_to = [](const FT_Vector* to, void* u) {
    static_cast<std::vector<Segment>*>(u)->push_back({'M', {to->x, to->y}});
    return 0;
  };
  f.line_to = [](const FT_Vector* to, void* u) {
    static_cast<std::vector<Segment>*>(u)->push_back({'L', {to->x, to->y}});
    return 0;
  };
  f.conic_to = [](const FT_Vector* c, const FT_Vector* to, void* u) {
    static_cast<std::vector<Segment>*>(u)->push_back({'Q', {c->x, c->y, to->x, to->y}});
    return 0;
  };
  f.cubic_to = [](const FT_Vector* a, const FT_Vector* b, const FT_Vector* to, void* u) {
    static_cast<std::vector<Segment>*>(u)->push_back({'C', {a->x, a->y, b->x, b->y, to->x, to->y}});
    return 0;
  };
  FT_Outline_Decompose(outline, &f, &out);
  return out;
}

inline long To26(FIXED f) {
  int32_t raw = static_cast<int32_t>(f.value) * 65536 + f.fract;
  EXPECT_EQ(0, raw % 1024) << "a point between 1/64 pixel steps";
  return raw / 1024;
}

// Reads GGO_NATIVE records (quadratic splines with implied on-curve midpoints) as segments.
inline std::vector<Segment> NativeSegments(const std::vector<BYTE>& buffer) {
  std::vector<Segment> out;
  size_t at = 0;
  while (at + sizeof(TTPOLYGONHEADER) <= buffer.size()) {
    TTPOLYGONHEADER h;
    std::memcpy(&h, buffer.data() + at, sizeof h);
    EXPECT_EQ(static_cast<DWORD>(TT_POLYGON_TYPE), h.dwType);
    size_t end = at + h.cb;
    long sx = To26(h.pfxStart.x), sy = To26(h.pfxStart.y), cx = sx, cy = sy;
    out.push_back({'M', {sx, sy}});
    size_t p = at + sizeof h;
    while (p < end) {
      WORD type, count;
      std::memcpy(&type, buffer.data() + p, 2);
      std::memcpy(&count, buffer.data() + p + 2, 2);
      std::vector<long> pts;
      for (WORD i = 0; i < count; ++i) {
        POINTFX pf;
        std::memcpy(&pf, buffer.data() + p + 4 + i * sizeof(POINTFX), sizeof pf);
        pts.push_back(To26(pf.x));
        pts.push_back(To26(pf.y));
      }
      p += 4 + count * sizeof(POINTFX);
      if (type == TT_PRIM_LINE) {
        for (size_t i = 0; i < pts.size(); i += 2) out.push_back({'L', {pts[i], pts[i + 1]}});
      } else if (type == TT_PRIM_CSPLINE) {
        EXPECT_EQ(0u, pts.size() % 6);
        for (size_t i = 0; i + 5 < pts.size(); i += 6)
          out.push_back({'C', {pts[i], pts[i + 1], pts[i + 2], pts[i + 3], pts[i + 4], pts[i + 5]}});
      } else {
        EXPECT_EQ(TT_PRIM_QSPLINE, type);
        for (size_t i = 0; i + 2 < pts.size(); i += 2) {
          bool last = i + 4 >= pts.size();
          long ex = last ? pts[i + 2] : (pts[i] + pts[i + 2]) / 2;
          long ey = last ? pts[i + 3] : (pts[i + 1] + pts[i + 3]) / 2;
          out.push_back({'Q', {pts[i], pts[i + 1], ex, ey}});
        }
      }
      cx = out.back().points[out.back().points.size() - 2];
      cy = out.back().points.back();
    }
    if (cx != sx || cy != sy) out.push_back({'L', {sx, sy}});
    at = end;
  }
  EXPECT_EQ(at, buffer.size());
  return out;
}

// Reads GGO_BEZIER records (lines and cubic splines) as segments in 16.16 units.
inline std::vector<Segment> BezierSegments(const std::vector<BYTE>& buffer) {
  auto raw = [](FIXED f) { return static_cast<long>(static_cast<int32_t>(f.value) * 65536 + f.fract); };
  std::vector<Segment> out;
  size_t at = 0;
  while (at + sizeof(TTPOLYGONHEADER) <= buffer.size()) {
    TTPOLYGONHEADER h;
    std::memcpy(&h, buffer.data() + at, sizeof h);
    size_t end = at + h.cb;
    long sx = raw(h.pfxStart.x), sy = raw(h.pfxStart.y);
    out.push_back({'M', {sx, sy}});
    for (size_t p = at + sizeof h; p < end;) {
      WORD type, count;
      std::memcpy(&type, buffer.data() + p, 2);
      std::memcpy(&count, buffer.data() + p + 2, 2);
      std::vector<long> pts;
      for (WORD i = 0; i < count; ++i) {
        POINTFX pf;
        std::memcpy(&pf, buffer.data() + p + 4 + i * sizeof(POINTFX), sizeof pf);
        pts.push_back(raw(pf.x));
        pts.push_back(raw(pf.y));
      }
      p += 4 + count * sizeof(POINTFX);
      size_t step = type == TT_PRIM_CSPLINE ? 6 : 2;
      EXPECT_TRUE(type == TT_PRIM_CSPLINE || type == TT_PRIM_LINE);
      for (size_t i = 0; i + step <= pts.size(); i += step)
        out.push_back({step == 6 ? 'C' : 'L', std::vector<long>(pts.begin() + i, pts.begin() + i + step)});
    }
    const std::vector<long>& last = out.back().points;
    if (last[last.size() - 2] != sx || last.back() != sy) out.push_back({'L', {sx, sy}});
    at = end;
  }
  EXPECT_EQ(at, buffer.size());
  return out;
}

// FreeType's segments (26.6) as GGO_BEZIER gives them: 16.16 units, every quadratic
// segment raised to the cubic of the same curve.
inline std::vector<Segment> CubicSegments(const std::vector<Segment>& segments) {
  std::vector<Segment> out;
  auto fx = [](double v26) { return static_cast<long>(std::lround(v26 * 1024.0)); };
  double cx = 0, cy = 0;
  for (const Segment& s : segments) {
    const std::vector<long>& p = s.points;
    if (s.kind == 'Q') {
      double c1x = cx + 2.0 / 3.0 * (p[0] - cx), c1y = cy + 2.0 / 3.0 * (p[1] - cy);
      double c2x = p[2] + 2.0 / 3.0 * (p[0] - p[2]), c2y = p[3] + 2.0 / 3.0 * (p[1] - p[3]);
      out.push_back({'C', {fx(c1x), fx(c1y), fx(c2x), fx(c2y), fx(p[2]), fx(p[3])}});
    } else {
      std::vector<long> scaled;
      for (long v : p) scaled.push_back(fx(v));
      out.push_back({s.kind, scaled});
    }
    cx = static_cast<double>(p[p.size() - 2]);
    cy = static_cast<double>(p.back());
  }
  return out;
}

}  // namespace glyphsegments
