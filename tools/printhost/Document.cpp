#include "Document.h"

namespace printhost {

Figure& Figure::LineTo(LONG x, LONG y) {
  Segment s;
  s.points[0] = {x, y};
  segments.push_back(s);
  return *this;
}

Figure& Figure::BezierTo(POINTL c1, POINTL c2, POINTL end) {
  Segment s;
  s.bezier = true;
  s.points[0] = c1;
  s.points[1] = c2;
  s.points[2] = end;
  segments.push_back(s);
  return *this;
}

Figure& Figure::Close() {
  closed = true;
  return *this;
}

LONG Image::Stride(LONG width, ULONG format) {
  const LONG bits = format == BMF_1BPP ? 1 : 24;
  return ((width * bits + 31) / 32) * 4;
}

}  // namespace printhost
