#include "job/ObjPath.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#include "job/PolygonFill.h"

namespace {

constexpr uint32_t kMinimumLength = sizeof(PathBlockHead);
constexpr uint32_t kAppendStep = 1024;

int32_t Saturate(int64_t v) {
  return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

int32_t ScaleCoordinate(int32_t v, float factor) {
  const float scaled = static_cast<float>(v) * factor + 0.5f;
  if (!(scaled > -2147483648.0f)) return INT32_MIN;  // also NaN
  if (scaled >= 2147483648.0f) return INT32_MAX;
  return static_cast<int32_t>(scaled);
}

// Zeroed owned memory; null when it cannot be had (allocation failures are not reported).
uint8_t* Allocate(uint32_t bytes) { return new (std::nothrow) uint8_t[bytes](); }

// A curve's chords stay within half a device pixel of it: a clip or fill edge is then where
// the curve is, to the pixel. A longer curve gets more chords, by the square root of its
// bend (the bound on the distance between a cubic and its chords of equal parameter steps).
constexpr double kFlatness = 0.5;
constexpr int kMaxChordsPerCurve = 256;
// Beyond this many points of a path's polygons a curve keeps only its end point: a damaged path
// of huge curves cannot make the spans' polygons grow without bound.
constexpr size_t kMaxFlatPoints = size_t{1} << 22;

int32_t RoundToPixel(double v) {
  return static_cast<int32_t>(std::clamp(std::floor(v + 0.5), double{INT32_MIN}, double{INT32_MAX}));
}

// The Bézier curves of points[at ...] (groups of three control points, each curve starting
// at the point before its group) replaced by the ends of their chords. Points that are not
// whole curves are kept as corners.
void FlattenBeziers(std::vector<POINT>& points, size_t at) {
  if (at == 0 || points.size() <= at) return;
  const std::vector<POINT> controls(points.begin() + static_cast<std::ptrdiff_t>(at), points.end());
  points.resize(at);
  size_t i = 0;
  for (; i + 3 <= controls.size(); i += 3) {
    const double x0 = points.back().x, y0 = points.back().y;
    const double x1 = controls[i].x, y1 = controls[i].y, x2 = controls[i + 1].x, y2 = controls[i + 1].y;
    const double x3 = controls[i + 2].x, y3 = controls[i + 2].y;
    const double bend = std::max(std::hypot(x0 - 2 * x1 + x2, y0 - 2 * y1 + y2),
                                 std::hypot(x1 - 2 * x2 + x3, y1 - 2 * y2 + y3));
    const double wanted = std::ceil(std::sqrt(0.75 * bend / kFlatness));
    int chords = static_cast<int>(std::clamp(wanted, 1.0, double{kMaxChordsPerCurve}));
    if (points.size() + size_t(chords) > kMaxFlatPoints) chords = 1;
    for (int k = 1; k < chords; ++k) {
      const double t = double(k) / chords, s = 1 - t;
      const double a = s * s * s, b = 3 * s * s * t, c = 3 * s * t * t, d = t * t * t;
      points.push_back(POINT{RoundToPixel(a * x0 + b * x1 + c * x2 + d * x3), RoundToPixel(a * y0 + b * y1 + c * y2 + d * y3)});
    }
    points.push_back(controls[i + 2]);
  }
  points.insert(points.end(), controls.begin() + static_cast<std::ptrdiff_t>(i), controls.end());
}

}  // namespace

CObjPath::~CObjPath() { FreeOwned(); }

void CObjPath::FreeOwned() {
  if (m_capacity != 0) delete[] m_data;
  m_data = nullptr;
  m_capacity = 0;
}

template <class Fn>
void CObjPath::ForEachBlock(Fn&& fn) const {
  if (!m_data) return;
  // The walk stays within the length even when no block carries the last flag.
  uint64_t offset = 0;
  while (offset + sizeof(PathBlockHead) <= m_length) {
    PathBlockHead head;
    std::memcpy(&head, m_data + offset, sizeof head);
    const uint64_t bytes = sizeof(PathBlockHead) + uint64_t{head.count} * 8;
    if (offset + bytes > m_length) return;
    fn(head, m_data + offset + sizeof(PathBlockHead));
    if (head.flags & kPathBlockLast) return;
    offset += bytes;
  }
}

template <class Fn>
void CObjPath::ForEachPoint(Fn&& fn) {
  ForEachBlock([&fn](const PathBlockHead& head, uint8_t* points) {
    for (uint32_t i = 0; i < head.count; ++i) {
      int32_t xy[2];
      std::memcpy(xy, points + 8 * i, sizeof xy);
      fn(xy[0], xy[1]);
      std::memcpy(points + 8 * i, xy, sizeof xy);
    }
  });
}

void CObjPath::ConvertFixedPoints() {
  if (!IsFixedPoint() || !m_data) return;
  DropSpans();
  ForEachPoint([](int32_t& x, int32_t& y) {
    x = static_cast<int32_t>((int64_t{x} + 8) >> 4);
    y = static_cast<int32_t>((int64_t{y} + 8) >> 4);
  });
  m_flags &= ~kPathFixedPoint;
}

bool CObjPath::Replay(HDC dc) {
  if (!m_data) return false;
  BeginPath(dc);
  ForEachBlock([dc](const PathBlockHead& head, const uint8_t* bytes) {
    std::vector<POINT> points(head.count);
    if (head.count) std::memcpy(points.data(), bytes, 8 * size_t{head.count});
    size_t first = 0;
    if ((head.flags & kPathBlockBeginFigure) && !points.empty()) {
      MoveToEx(dc, points[0].x, points[0].y, nullptr);
      first = 1;
    }
    if (head.flags & kPathBlockArc) {
      if (points.size() >= 4)
        Arc(dc, points[0].x, points[0].y, points[1].x, points[1].y, points[2].x, points[2].y, points[3].x,
            points[3].y);
    } else if (first < points.size()) {
      const auto count = static_cast<DWORD>(points.size() - first);
      if (head.flags & kPathBlockBeziers)
        PolyBezierTo(dc, points.data() + first, count);
      else
        PolylineTo(dc, points.data() + first, count);
    }
    if (head.flags & kPathBlockCloseFigure) CloseFigure(dc);
  });
  EndPath(dc);
  return true;
}

void CObjPath::Scale(float factor) {
  DropSpans();
  ForEachPoint([factor](int32_t& x, int32_t& y) {
    x = ScaleCoordinate(x, factor);
    y = ScaleCoordinate(y, factor);
  });
}

void CObjPath::Offset(int32_t dx, int32_t dy) {
  DropSpans();
  const int64_t unit = IsFixedPoint() ? 16 : 1;
  ForEachPoint([=](int32_t& x, int32_t& y) {
    x = Saturate(x + dx * unit);
    y = Saturate(y + dy * unit);
  });
}

void CObjPath::Rotate(int32_t orientation) {
  DropSpans();
  ForEachPoint([orientation](int32_t& x, int32_t& y) {
    const int32_t ox = x, oy = y;
    if (orientation == 2) {
      x = oy;
      y = Saturate(-int64_t{ox});
    } else {
      x = Saturate(-int64_t{oy});
      y = ox;
    }
  });
}

void CObjPath::SetBandOffset(int32_t offset) {
  if (offset == m_bandOffset || !m_data) return;
  const int64_t dy = (int64_t{offset} - m_bandOffset) * (IsFixedPoint() ? 16 : 1);
  ForEachPoint([dy](int32_t&, int32_t& y) { y = Saturate(y + dy); });
  m_bandOffset = offset;
  DropSpans();
}

bool CObjPath::SetPoints(uint32_t length, uint32_t count, uint32_t flags, void* data, bool copy) {
  DropSpans();
  if (length < kMinimumLength) return false;
  if (m_capacity != 0 && (!copy || m_capacity < length))
    FreeOwned();
  else if (m_capacity == 0)
    m_data = nullptr;
  m_length = length;
  m_count = count;
  m_flags = flags;
  m_bandOffset = 0;
  m_appendArea = nullptr;
  if (!copy) {
    m_data = static_cast<uint8_t*>(data);
    return true;
  }
  if (!m_data) {
    m_data = Allocate(length);
    if (!m_data) {
      m_length = m_count = 0;
      return true;
    }
    m_capacity = length;
  }
  if (data)
    std::memmove(m_data, data, length);
  else
    std::memset(m_data, 0, length);
  return true;
}

bool CObjPath::AppendPoints(uint32_t length, uint32_t count) {
  DropSpans();
  if (length < kMinimumLength) return false;
  const uint64_t wanted = uint64_t{std::max(length, kAppendStep)} + m_length;
  if (wanted > UINT32_MAX) return false;
  const auto capacity = static_cast<uint32_t>(wanted);
  if (!m_data) {
    m_data = Allocate(capacity);
    if (!m_data) return false;
    m_capacity = capacity;
    m_length = 0;
    m_count = 0;
    m_flags = 0;
    m_bandOffset = 0;
  } else if (uint64_t{m_length} + length > m_capacity) {
    uint8_t* grown = Allocate(capacity);
    if (!grown) return false;
    std::memcpy(grown, m_data, m_length);
    if (m_capacity != 0) delete[] m_data;
    m_data = grown;
    m_capacity = capacity;
  }
  m_count += count;
  m_appendArea = m_data + m_length;
  m_length += length;
  return true;
}

SpanNode* CObjPath::GetSpans(int32_t y) {
  if (!m_spans) {
    ConvertFixedPoints();
    m_spans = std::make_unique<CRangeBucketTable>();
    std::vector<POINT> points;
    std::vector<int32_t> sizes;
    int32_t open = 0;  // points of the polygon being gathered
    ForEachBlock([&](const PathBlockHead& head, const uint8_t* bytes) {
      const size_t at = points.size();
      points.resize(at + head.count);
      if (head.count) std::memcpy(points.data() + at, bytes, 8 * size_t{head.count});
      // Curves are filled by their chords, from the figure's start point or the point before.
      if (head.flags & kPathBlockBeziers) FlattenBeziers(points, (head.flags & kPathBlockBeginFigure) ? at + 1 : at);
      open += static_cast<int32_t>(points.size() - at);
      // A closing block without points of its own ends no polygon: there is nothing to fill.
      if ((head.flags & (kPathBlockCloseFigure | kPathBlockLast)) && open > 0) {
        sizes.push_back(open);
        open = 0;
      }
    });
    if (!points.empty() && !sizes.empty()) {
      const auto total = static_cast<int32_t>(points.size() - static_cast<size_t>(open));
      FillPolygonSpans(total, points.data(), sizes.data(), static_cast<int32_t>(sizes.size()), *m_spans,
                       m_fillMode);
    }
  }
  return m_spans->Get(y);
}

void CObjPath::SetFillMode(uint32_t mode) {
  if (mode != m_fillMode) DropSpans();
  m_fillMode = mode;
}
