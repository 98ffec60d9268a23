// The pure parts of drawing a watermark: which pages carry it, the angle and the places of its
// lines, and the text outline turned into the path data of one line. No job, no printer data:
// each is a function of its arguments.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace wmgeometry {

// Halves away from zero: x + 0.5 truncated for x > 0, x - 0.5 truncated otherwise.
int32_t RoundToInt(double x);

// A 3 x 3 matrix of doubles, rows first, applied to column vectors (x, y, 1).
struct Matrix3 {
  double m[3][3] = {};
  void SetScale(double s);
  void SetIdentity() { SetScale(1.0); }
  void SetTranslation(double tx, double ty);
  void SetRotation(double radians);  // first row cos, -sin; second row sin, cos
  // This becomes b x this.
  void PreMultiply(const Matrix3& b);
  // Element i of the result: the sum over j of m[i][j] x v[j].
  void Apply(const double v[3], double out[3]) const;
};

// True for 0 <= angle < 45, 135 <= angle < 225 and 315 <= angle <= 360 (false below 0): the
// lines of such a watermark stack along y, otherwise along x.
bool IsNearHorizontal(int32_t angle);

// Whether page n lies in the range a-b: a <= n <= b when b > a; else b <= n <= a (written high
// to low), or n >= a when b is 0 (open).
bool PageRangeContains(uint32_t n, uint32_t a, uint32_t b);
// Whether page n is in the page list (digits, "," and "-"; other characters skipped), read
// up to its terminator or capacity bytes: page 0 never is, an empty list holds every page.
bool IsPageInList(uint32_t n, const char* list, size_t capacity);

// The angle of the page's diagonal in whole degrees for paper w x h (any unit): atan(h / w) for
// a portrait document (orientation 1), atan(w / h) otherwise; 0 for a paper without extent.
int32_t DiagonalAngle(int32_t width, int32_t height, int32_t orientation);

// The text outline as the job keeps it, checked against its length: the point count, then
// the points and their types. valid is false (and the view empty) when the bytes cannot hold
// the count or the points the count names.
struct OutlineView {
  bool valid = false;
  uint32_t count = 0;
  const uint8_t* points = nullptr;  // count x (i32 x, i32 y), unaligned
  const uint8_t* types = nullptr;   // count bytes
};
OutlineView ReadOutline(const void* data, uint64_t length);

// The path data of one line: each closed figure of the outline (its points up to one whose
// type closes the figure) as a figure record (flags begin, end and close, and last on the
// last figure; the point count; the points), every point transformed by m and truncated
// toward zero. Points after the last closed figure are dropped; an outline without a closed
// figure gives no data.
std::vector<uint8_t> BuildLinePath(const OutlineView& outline, const Matrix3& m);

// The centres of repeat lines about centre, spacing apart along y (horizontal) or x: with an
// odd count one at the centre; then the lines before it outward, then those after it outward,
// the first step spacing / 2 for an even count (each coordinate truncated toward zero).
std::vector<POINT> LineCentres(int32_t repeat, int32_t spacing, POINT centre, bool horizontal);

// What one page of the job is for the watermark: its cell in device dots, whether the sheet
// is turned a quarter turn against the document, the document's orientation, the paper in
// tenths of a millimetre (for the diagonal), the vertical resolution and the cell's scale.
struct PageFrame {
  RECT cell{};
  bool turned = false;
  bool portrait = true;
  int32_t paperWidth = 0, paperLength = 0;
  int32_t yResolution = 0;
  float scale = 1.0f;
};
// The drawing angle of the page and the centres of its lines, from the watermark record
// (angle or diagonal, offsets or centred, line count and spacing).
struct PagePlan {
  int32_t angle = 0;
  std::vector<POINT> lines;
};
PagePlan PlanPage(const void* record, const PageFrame& frame);
// The transform of the outline for a line centred at centre: scaled from the outline's
// 500-unit height to size points at the resolution (times the cell's scale), turned
// counterclockwise on the y-down page by angle degrees, moved to centre.
Matrix3 LineTransform(int16_t size, int16_t yResolution, float scale, int32_t angle, POINT centre);

// How a line is filled, by the PDL language and the settings.
struct FillStyle {
  bool pattern = false;       // the 8 x 8 screen of the colour; else a solid brush
  COLORREF colour = 0;
  uint32_t rows[8] = {};      // the screen's row words (pattern only)
  uint32_t mix = 0;           // foreground and background mix
  bool wrapped = false;       // ZPDL: each line enclosed as a feature of the document
};
// pdlId the job's language; rasterMode the GDI-compatible mode (every page an image);
// monochromeLock the printer's black-and-white lock, lockLifted the document's release of it;
// fine the 600-dpi fine print quality.
FillStyle ChooseFill(int pdlId, COLORREF colour, bool rasterMode, bool monochromeLock, bool lockLifted, bool fine);

}  // namespace wmgeometry
