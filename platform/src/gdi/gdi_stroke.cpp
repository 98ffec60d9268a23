#include "gdi/gdi_stroke.h"

#include <algorithm>
#include <cmath>

namespace plat::gdi {
namespace {

using Point = std::pair<double, double>;
using ddi::Polygon;

constexpr double kStrokePi = 3.14159265358979323846;

Point Add(Point a, Point b) { return {a.first + b.first, a.second + b.second}; }
Point Sub(Point a, Point b) { return {a.first - b.first, a.second - b.second}; }
Point Scale(Point a, double k) { return {a.first * k, a.second * k}; }
double Cross(Point a, Point b) { return a.first * b.second - a.second * b.first; }
double Length(Point a) { return std::hypot(a.first, a.second); }

double SignedArea(const Polygon& p) {
  double area = 0;
  for (size_t i = 0; i < p.size(); ++i) area += Cross(p[i], p[(i + 1) % p.size()]);
  return area / 2;
}

class Outline {
 public:
  explicit Outline(const StrokeShape& shape) : shape_(shape), half_(shape.width / 2) {}

  // One dash (or the whole line): at least two distinct points.
  void AddPiece(const Polygon& piece) {
    for (size_t i = 0; i + 1 < piece.size(); ++i) {
      Point a = piece[i], b = piece[i + 1];
      const Point unit = Scale(Sub(b, a), 1 / Length(Sub(b, a)));
      if (shape_.cap == Cap::Square) {
        if (i == 0) a = Sub(a, Scale(unit, half_));
        if (i + 2 == piece.size()) b = Add(b, Scale(unit, half_));
      }
      const Point normal = Scale(Point{-unit.second, unit.first}, half_);
      Push({Add(a, normal), Add(b, normal), Sub(b, normal), Sub(a, normal)});
    }
    if (shape_.cap == Cap::Round) {
      Circle(piece.front());
      Circle(piece.back());
    }
    for (size_t i = 1; i + 1 < piece.size(); ++i) JoinAt(piece[i - 1], piece[i], piece[i + 1]);
  }

  void AddRing(const Polygon& ring) {
    const size_t n = ring.size();
    for (size_t i = 0; i < n; ++i) {
      const Point a = ring[i], b = ring[(i + 1) % n];
      const Point unit = Scale(Sub(b, a), 1 / Length(Sub(b, a)));
      const Point normal = Scale(Point{-unit.second, unit.first}, half_);
      Push({Add(a, normal), Add(b, normal), Sub(b, normal), Sub(a, normal)});
      JoinAt(ring[(i + n - 1) % n], a, b);
    }
  }

  std::vector<Polygon> Take() { return std::move(polygons_); }

 private:
  // Vertices are snapped to 1/1024 pixel, so that rounding errors of the geometry do not move
  // an edge that lies exactly on pixel centres off them.
  void Push(Polygon p) {
    if (p.size() < 3) return;
    for (Point& q : p) q = {std::round(q.first * 1024) / 1024, std::round(q.second * 1024) / 1024};
    if (SignedArea(p) < 0) std::reverse(p.begin(), p.end());
    polygons_.push_back(std::move(p));
  }

  void Circle(Point c) {
    // A multiple of four vertices keeps the polygon symmetric about both axes.
    const int n = 4 * std::max(2, static_cast<int>(std::ceil(2 * kStrokePi * half_ / 2)));
    Polygon p;
    for (int k = 0; k < n; ++k) {
      const double a = 2 * kStrokePi * k / n;
      p.emplace_back(c.first + half_ * std::cos(a), c.second + half_ * std::sin(a));
    }
    Push(std::move(p));
  }

  // The segments' quads meet at v on the inner side; the outer side gets the join's shape.
  void JoinAt(Point prev, Point v, Point next) {
    if (shape_.join == Join::Round) {
      Circle(v);
      return;
    }
    const Point u1 = Scale(Sub(v, prev), 1 / Length(Sub(v, prev)));
    const Point u2 = Scale(Sub(next, v), 1 / Length(Sub(next, v)));
    const double turn = Cross(u1, u2);
    if (turn == 0) return;  // straight on, or straight back (the caps' business)
    // The outer side is to the left of the travel for a right turn and the reverse.
    const double side = turn > 0 ? -1 : 1;
    const Point n1 = Scale(Point{-u1.second, u1.first}, half_ * side);
    const Point n2 = Scale(Point{-u2.second, u2.first}, half_ * side);
    const Point a = Add(v, n1), b = Add(v, n2);
    if (shape_.join == Join::Miter) {
      // The miter's tip lies along the bisector of the two normals, at half / cos(theta / 2);
      // |n1 + n2| = 2 half cos(theta / 2), so the tip is v + (n1 + n2) 2 half^2 / |n1 + n2|^2.
      const Point bisector = Add(n1, n2);
      const double squared = bisector.first * bisector.first + bisector.second * bisector.second;
      if (squared > 0) {
        const double cosHalf = std::sqrt(squared) / (2 * half_);
        if (1 / cosHalf <= shape_.miterLimit) {
          Push({v, a, Add(v, Scale(bisector, 2 * half_ * half_ / squared)), b});
          return;
        }
      }
    }
    Push({v, a, b});
  }

  const StrokeShape& shape_;
  const double half_;
  std::vector<Polygon> polygons_;
};

// The pattern's place along the line: the entry and what is left of it.
class DashWalker {
 public:
  DashWalker(const std::vector<double>& pattern, double total) : pattern_(pattern), total_(total) {
    left_ = std::max(pattern_[0], 0.0);
    if (left_ <= 0) Next();
  }
  bool On() const { return entry_ % 2 == 0; }
  double Left() const { return left_; }
  // Moves on by step (at most Left()); true when that ended the entry.
  bool Consume(double step) {
    left_ -= step;
    if (left_ > 0) return false;
    Next();
    return true;
  }
  // Moves on by a distance without drawing, whole periods at once.
  void Skip(double distance) {
    distance = std::fmod(distance, total_);
    while (distance > 0) {
      const double step = std::min(left_, distance);
      distance -= step;
      Consume(step);
    }
  }

 private:
  // Zero lengths are skipped; the pattern is not all zeros, so this ends.
  void Next() {
    do {
      entry_ = (entry_ + 1) % pattern_.size();
      left_ = std::max(pattern_[entry_], 0.0);
    } while (left_ <= 0);
  }
  const std::vector<double>& pattern_;
  const double total_;
  size_t entry_ = 0;
  double left_ = 0;
};

// The part [t0, t1] of the segment a + t d, 0 <= t <= 1, that lies in the box; false when
// none does (Liang-Barsky).
bool ClipSegment(Point a, Point d, const StrokeBox& box, double& t0, double& t1) {
  t0 = 0, t1 = 1;
  const double p[4] = {-d.first, d.first, -d.second, d.second};
  const double q[4] = {a.first - box.left, box.right - a.first, a.second - box.top, box.bottom - a.second};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0) {
      if (q[i] < 0) return false;
      continue;
    }
    const double t = q[i] / p[i];
    if (p[i] < 0)
      t0 = std::max(t0, t);
    else
      t1 = std::min(t1, t);
  }
  return t0 < t1;
}

// Splits the polyline into its dashes: pieces of two or more distinct points. Only the parts
// of the segments inside the box are split; the pattern moves on over the rest without
// making pieces, so a long line far outside the surface costs nothing per dash.
std::vector<Polygon> Dashes(const Polygon& points, const std::vector<double>& pattern, const StrokeBox& box) {
  std::vector<Polygon> pieces;
  double total = 0;
  for (double d : pattern) total += std::max(d, 0.0);
  if (pattern.empty() || total <= 0) {
    pieces.push_back(points);
    return pieces;
  }
  DashWalker walker(pattern, total);
  Polygon current;
  auto close = [&] {
    if (current.size() >= 2) pieces.push_back(std::move(current));
    current.clear();
  };
  for (size_t i = 0; i + 1 < points.size(); ++i) {
    const Point a = points[i], d = Sub(points[i + 1], a);
    const double length = Length(d);
    double t0, t1;
    if (!ClipSegment(a, d, box, t0, t1)) {
      close();
      walker.Skip(length);
      continue;
    }
    if (t0 > 0) {
      close();
      walker.Skip(length * t0);
    }
    double at = length * t0;
    const double end = length * t1;
    if (walker.On() && current.empty()) current.push_back(Add(a, Scale(d, t0)));
    while (at < end) {
      const double step = std::min(walker.Left(), end - at);
      at += step;
      const bool on = walker.On();
      const Point p = Add(a, Scale(d, at / length));
      if (on) current.push_back(p);
      if (walker.Consume(step)) {
        if (on) close();
        current.clear();
        if (walker.On()) current.push_back(p);
      }
    }
    if (t1 < 1) {
      close();
      walker.Skip(length * (1 - t1));
    }
  }
  close();
  return pieces;
}

}  // namespace

std::vector<Polygon> StrokeOutline(const Polygon& points, const StrokeShape& shape, const StrokeBox& visible,
                                   bool closed) {
  Polygon distinct;
  for (const Point& p : points)
    if (distinct.empty() || p != distinct.back()) distinct.push_back(p);
  if (closed && distinct.size() > 1 && distinct.back() == distinct.front()) distinct.pop_back();
  if (distinct.size() < 2 || !(shape.width > 0)) return {};
  Outline outline(shape);
  if (closed && distinct.size() >= 3 && shape.dashes.empty()) {
    // A ring: every vertex is a join and there are no ends to cap.
    outline.AddRing(distinct);
    return outline.Take();
  }
  if (closed) distinct.push_back(distinct.front());
  const double margin = shape.width + 2;
  const StrokeBox box{visible.left - margin, visible.top - margin, visible.right + margin, visible.bottom + margin};
  for (Polygon& piece : Dashes(distinct, shape.dashes, box)) {
    Polygon clean;
    for (const Point& p : piece)
      if (clean.empty() || Length(Sub(p, clean.back())) > 1e-9) clean.push_back(p);
    if (clean.size() >= 2) outline.AddPiece(clean);
  }
  return outline.Take();
}

}  // namespace plat::gdi
