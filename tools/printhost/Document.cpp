/*
 * Builds figures segment by segment through calls that can be chained, and computes the size of
 * bitmap rows.
 */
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

int Image::BitsOf(ULONG format) {
  switch (format) {
    case BMF_1BPP: return 1;
    case BMF_4BPP: return 4;
    case BMF_8BPP: return 8;
    case BMF_16BPP: return 16;
    case BMF_32BPP: return 32;
    default: return 24;
  }
}

// Rows fill whole 32-bit words: 10 pixels of 24 bits are 240 bits, so 8 words or 32 bytes.
LONG Image::Stride(LONG width, ULONG format) { return ((width * BitsOf(format) + 31) / 32) * 4; }

}  // namespace printhost
