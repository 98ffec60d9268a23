// The path writer of the PCL XL PDL object: sub-path blocks of the job's paths, point lists
// and rectangle lists as PCL XL path operators. Points go out as 16-bit values: a coordinate
// outside -32768..32767 is clamped, and the clamped value is written back into the caller's
// points.
#include <cmath>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

#include "PdlPclXL.h"
#include "pdlkit/DrawingKit.h"
#include "umcore/ApiObjPath.h"
#include "umcore/PathBlockWalk.h"

namespace {

int16_t Clamp16(int32_t& v) {
  if (v > 32767) v = 32767;
  if (v < -32768) v = -32768;
  return static_cast<int16_t>(v);
}

int32_t RoundHalfAway(double v) { return static_cast<int32_t>(v > 0 ? v + 0.5 : v - 0.5); }

}  // namespace

float CPdlPclXL::VectorAngleDegrees(double dx, double dy) { return pdlkit::VectorAngleDegrees(dx, dy); }

// The ellipse is scaled to a circle, the point projected from the centre onto it and the
// result scaled back.
POINT CPdlPclXL::ArcPoint(const int32_t box[4], int32_t px, int32_t py) {
  const int32_t a = box[0], c = box[1], b = box[2], d = box[3];
  const double w = static_cast<double>(b) - a, h = static_cast<double>(d) - c;
  double gx = 1, ux = 1, gy = 1, uy = 1;
  if (w != h && w != 0 && h != 0) {
    if (w > h) {
      gx = h / w;
      ux = w / h;
    } else {
      gy = w / h;
      uy = h / w;
    }
  }
  const int32_t cx = RoundHalfAway(((a + static_cast<int64_t>(b)) / 2) * gx);
  const int32_t cy = RoundHalfAway(((c + static_cast<int64_t>(d)) / 2) * gy);
  const double r = static_cast<uint16_t>(static_cast<int64_t>(std::fabs(w * gx / 2)));
  const double dx = px * gx - cx, dy = py * gy - cy;
  const double angle = VectorAngleDegrees(dx, dy) * 0.017453;
  POINT p;
  p.x = RoundHalfAway(RoundHalfAway(cx + r * std::cos(angle)) * ux);
  const int32_t y1 = dy < 0 ? RoundHalfAway(cy - std::sin(angle) * r) : RoundHalfAway(std::fabs(std::sin(angle) * r) + cy);
  p.y = RoundHalfAway(y1 * uy);
  return p;
}

void CPdlPclXL::EmitPolyline(POINTL* points, uint32_t count) {
  if (!points || count == 0 || !printer) return;
  // The point list is had before anything is sent: a line that cannot be sent leaves no
  // cursor behind.
  std::vector<int16_t> list;
  try {
    list.resize(2 * size_t{count - 1});
  } catch (const std::bad_alloc&) {
    return;
  }
  auto clamped = [points](uint32_t i) {
    POINTL p;
    std::memcpy(&p, reinterpret_cast<const uint8_t*>(points) + size_t{i} * sizeof p, sizeof p);
    int32_t x = p.x, y = p.y;
    const int16_t xy[2] = {Clamp16(x), Clamp16(y)};
    p = POINTL{x, y};
    std::memcpy(reinterpret_cast<uint8_t*>(points) + size_t{i} * sizeof p, &p, sizeof p);
    return std::pair<int16_t, int16_t>{xy[0], xy[1]};
  };
  const auto first = clamped(0);
  for (uint32_t i = 1; i < count; ++i) {
    const auto p = clamped(i);
    list[2 * (i - 1)] = p.first;
    list[2 * (i - 1) + 1] = p.second;
  }
  printer->WriteSetCursor(first.first, first.second);
  if (count > 1) printer->WriteLinePathPoints(count - 1, list.data());
}

bool CPdlPclXL::EmitPath(void* first, uint32_t length) {
  if (!first || !printer) return false;
  std::vector<int16_t> list;
  pathwalk::Block block;
  pathwalk::Reader reader(first, length);
  while (reader.Next(&block)) {
    // The walk keeps every block within the path's length; the points are 4-byte aligned in
    // the job's buffers and clamped in place.
    auto* pts = reinterpret_cast<int32_t*>(block.points);
    uint32_t remaining = block.count;
    const uint32_t flags = block.flags;
    if ((flags & kPathBlockBeginFigure) && remaining > 0) {
      printer->WriteSetCursor(Clamp16(pts[0]), Clamp16(pts[1]));
      pts += 2;
      --remaining;
    }
    if (flags & kPathBlockBeziers) {
      if (remaining % 3 == 0) {
        for (uint32_t i = 0; i < remaining; i += 3) {
          int32_t* q = pts + 2 * i;
          printer->WriteBezierPath(Clamp16(q[0]), Clamp16(q[1]), Clamp16(q[2]), Clamp16(q[3]), Clamp16(q[4]),
                                   Clamp16(q[5]));
        }
      }
    } else if (flags & kPathBlockEllipse) {
      if (block.count != 2) return false;
      auto* q = reinterpret_cast<int32_t*>(block.points);
      printer->WriteEllipsePath(Clamp16(q[0]), Clamp16(q[1]), Clamp16(q[2]), Clamp16(q[3]));
    } else if (flags & (kPathBlockPie | kPathBlockArc | kPathBlockChord)) {
      if (block.count != 5) return false;
      const int32_t* q = block.Coordinates();
      const int32_t box[4] = {q[0], q[1], q[2], q[3]};
      const POINT start = ArcPoint(box, q[4], q[5]);
      const POINT end = ArcPoint(box, q[6], q[7]);
      const auto l = static_cast<int16_t>(q[0]), t = static_cast<int16_t>(q[1]);
      const auto r = static_cast<int16_t>(q[2]), b = static_cast<int16_t>(q[3]);
      if (flags & kPathBlockPie)
        printer->WritePiePath(l, t, r, b, start, end);
      else if (flags & kPathBlockArc)
        printer->WriteArcPath(l, t, r, b, start, end);
      else
        printer->WriteChordPath(l, t, r, b, start, end);
    } else {
      if (remaining == 0) return false;
      try {
        list.resize(2 * size_t{remaining});
      } catch (const std::bad_alloc&) {
        return false;
      }
      for (uint32_t i = 0; i < 2 * remaining; ++i) list[i] = Clamp16(pts[i]);
      printer->WriteLinePathPoints(remaining, list.data());
    }
    if (flags & kPathBlockCloseFigure) printer->WriteCloseSubPath();
  }
  return reader.EndedAtLast();
}

bool CPdlPclXL::EmitPathObject(CApiObjPath* path) {
  if (!path) return false;
  path->ConvertFixedPoints();
  return EmitPath(path->GetPoints(), path->GetPointsLength());
}

void CPdlPclXL::EmitRectangles(const RECTL* rects, uint32_t count) {
  if (!rects || !printer) return;
  for (uint32_t i = 0; i < count; ++i) {
    int32_t v[4] = {rects[i].left, rects[i].top, rects[i].right, rects[i].bottom};
    if (v[0] >= v[2]) v[2] = v[0] + 1;
    if (v[1] >= v[3]) v[3] = v[1] + 1;
    for (int32_t& e : v) e = e > 32767 ? 32767 : (e < 0 ? 0 : e);
    printer->WriteRectangle(static_cast<int16_t>(v[0]), static_cast<int16_t>(v[1]), static_cast<int16_t>(v[2]),
                            static_cast<int16_t>(v[3]));
  }
}
