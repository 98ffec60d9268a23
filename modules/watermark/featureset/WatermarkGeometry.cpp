/*
 * Works out where a page's watermark lines stand and turns the text outline into path bytes, from
 * the arguments alone. PlanPage reads the watermark record and gives an angle and the line
 * centres; LineTransform makes the matrix for one such centre, and BuildLinePath applies a matrix
 * to the view that ReadOutline has checked against its length. That view borrows the caller's
 * bytes, so they must stay alive and unchanged while a path is built.
 */
#include "featureset/WatermarkGeometry.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>

#include "printerdata/ModulePrivateRecordsLayout.h"
#include "printerdata/PrivateEscapeLayout.h"
#include "printerdata/SetupDataLayout.h"
#include "umcore/ApiObjPath.h"
#include "win/winddi.h"

namespace wmgeometry {

namespace {

namespace wb = watermarkblock;

constexpr double kPi = 3.141592653589793;
constexpr double kMillimetresPerInch = 25.4;
constexpr int32_t kPointsPerInch = 72;
// The grey a colour watermark takes where the printer is locked to black and white.
constexpr COLORREF kLockedGrey = 0xE6E6E6;
// The 8 x 8 screen of a pattern fill: every other dot, or every other column in fine mode.
constexpr uint32_t kScreenEven = 0xAA, kScreenOdd = 0x55;
constexpr uint32_t kFigureFlags = kPathBlockBeginFigure | kPathBlockEndSubpath | kPathBlockCloseFigure;

int32_t ReadI32(const uint8_t* p) {
  int32_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

void Append(std::vector<uint8_t>* out, const void* data, size_t n) {
  const auto* bytes = static_cast<const uint8_t*>(data);
  out->insert(out->end(), bytes, bytes + n);
}

// A coordinate as a device integer: cut toward zero, held to the 32-bit range (an outline or a
// size an application sent can put points far off the page), 0 for a value that is no number.
int32_t ToDevice(double v) {
  // Must come first: NaN fails both comparisons below and would reach the cast, which is undefined
  // for it.
  if (std::isnan(v)) return 0;
  if (v >= static_cast<double>(INT32_MAX)) return INT32_MAX;
  if (v <= static_cast<double>(INT32_MIN)) return INT32_MIN;
  return static_cast<int32_t>(v);
}

int32_t Truncate(double v) { return ToDevice(v); }

}  // namespace

int32_t RoundToInt(double x) { return ToDevice(x > 0 ? x + 0.5 : x - 0.5); }

void Matrix3::SetScale(double s) {
  *this = Matrix3{};
  m[0][0] = s;
  m[1][1] = s;
  m[2][2] = 1.0;
}

void Matrix3::SetTranslation(double tx, double ty) {
  SetIdentity();
  m[0][2] = tx;
  m[1][2] = ty;
}

void Matrix3::SetRotation(double radians) {
  *this = Matrix3{};
  m[0][0] = std::cos(radians);
  m[0][1] = -std::sin(radians);
  m[1][0] = std::sin(radians);
  m[1][1] = std::cos(radians);
  m[2][2] = 1.0;
}

void Matrix3::PreMultiply(const Matrix3& b) {
  Matrix3 r;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      for (int k = 0; k < 3; ++k) r.m[i][j] += b.m[i][k] * m[k][j];
  *this = r;
}

void Matrix3::Apply(const double v[3], double out[3]) const {
  for (int i = 0; i < 3; ++i) out[i] = m[i][0] * v[0] + m[i][1] * v[1] + m[i][2] * v[2];
}

// 360 counts as horizontal because PlanPage can leave it: an angle of 270 plus a quarter turn is
// not brought back to 0.
bool IsNearHorizontal(int32_t angle) {
  return (angle >= 0 && angle < 45) || (angle >= 135 && angle < 225) || (angle >= 315 && angle <= 360);
}

bool PageRangeContains(uint32_t n, uint32_t a, uint32_t b) {
  if (b > a) return a <= n && n <= b;
  return (b <= n && n <= a) || (b == 0 && n >= a);
}

bool IsPageInList(uint32_t n, const char* list, size_t capacity) {
  if (n == 0) return false;
  if (!list || capacity == 0 || !list[0]) return true;
  uint32_t a = 0, b = 0;
  bool inRange = false;
  auto entryHolds = [&] { return inRange ? PageRangeContains(n, a, b) : a == n; };
  for (size_t i = 0; i < capacity && list[i]; ++i) {
    const char c = list[i];
    if (c >= '0' && c <= '9') {
      uint32_t& number = inRange ? b : a;
      number = number * 10 + static_cast<uint32_t>(c - '0');
    } else if (c == ',') {
      if (entryHolds()) return true;
      a = b = 0;
      inRange = false;
    } else if (c == '-') {
      // A second dash closes one range and opens the next at its end: 2-5-9 is tested as 2-5 and
      // then as 5-9.
      if (inRange) {
        if (PageRangeContains(n, a, b)) return true;
        a = b;
        b = 0;
      }
      inRange = true;
    }
  }
  // A list ending in a bare dash leaves both numbers 0, which PageRangeContains would take for an
  // open range holding every page.
  if (a == 0 && b == 0) return false;
  return entryHolds();
}

int32_t DiagonalAngle(int32_t width, int32_t height, int32_t orientation) {
  if (width <= 0 || height <= 0) return 0;
  // Width and height stay in portrait order for either orientation: 2100 x 2970 gives atan(1.414),
  // 55 degrees, upright and atan(0.707), 35 degrees, in landscape.
  const double ratio = orientation == DMORIENT_PORTRAIT ? double(height) / width : double(width) / height;
  return RoundToInt(std::atan(ratio) * 360 / 2 / kPi);
}

OutlineView ReadOutline(const void* data, uint64_t length) {
  OutlineView view;
  // The count may be read only once the bytes are known to hold it; the next check then covers the
  // points and types it names.
  if (!data || length < privesc::outline::PointCount.end()) return view;
  const uint32_t count = ReadField(data, privesc::outline::PointCount);
  if (privesc::outline::Length(count) > length) return view;
  view.valid = true;
  view.count = count;
  view.points = static_cast<const uint8_t*>(data) + privesc::outline::kPointsStart;
  view.types = view.points + uint64_t{count} * privesc::outline::kPointSize;
  return view;
}

std::vector<uint8_t> BuildLinePath(const OutlineView& outline, const Matrix3& m) {
  std::vector<uint8_t> data;
  if (!outline.valid) return data;
  uint32_t start = 0;
  size_t lastHead = 0;
  for (uint32_t i = 0; i < outline.count; ++i) {
    if (!(outline.types[i] & privesc::outline::kCloseFigure)) continue;
    const PathBlockHead head{kFigureFlags, i - start + 1};
    // Kept as an offset, not a pointer, because later appends may move the vector's storage.
    lastHead = data.size();
    Append(&data, &head, sizeof head);
    for (uint32_t p = start; p <= i; ++p) {
      const uint8_t* at = outline.points + uint64_t{p} * privesc::outline::kPointSize;
      const double v[3] = {double(ReadI32(at)), double(ReadI32(at + sizeof(int32_t))), 1.0};
      double r[3];
      m.Apply(v, r);
      const int32_t xy[2] = {Truncate(r[0]), Truncate(r[1])};
      Append(&data, xy, sizeof xy);
    }
    start = i + 1;
  }
  // The path ends with its last figure, also when open points after it were dropped.
  if (!data.empty()) {
    PathBlockHead head;
    std::memcpy(&head, data.data() + lastHead, sizeof head);
    head.flags |= kPathBlockLast;
    std::memcpy(data.data() + lastHead, &head, sizeof head);
  }
  return data;
}

std::vector<POINT> LineCentres(int32_t repeat, int32_t spacing, POINT centre, bool horizontal) {
  std::vector<POINT> lines;
  if (repeat <= 0) return lines;
  const int32_t q = repeat / 2;
  const bool odd = repeat % 2 != 0;
  if (odd) lines.push_back(centre);
  for (int side : {-1, 1}) {
    double at = horizontal ? centre.y : centre.x;
    for (int32_t i = 0; i < q; ++i) {
      const double step = (i == 0 && !odd) ? spacing / 2.0 : double(spacing);
      at = Truncate(at + side * step);
      POINT p = centre;
      (horizontal ? p.y : p.x) = static_cast<LONG>(at);
      lines.push_back(p);
    }
  }
  return lines;
}

PagePlan PlanPage(const void* record, const PageFrame& frame) {
  PagePlan plan;
  plan.angle = ReadField(record, wb::Angle);
  if (ReadField(record, wb::Diagonal))
    plan.angle = DiagonalAngle(frame.paperWidth, frame.paperLength, frame.portrait ? DMORIENT_PORTRAIT : DMORIENT_LANDSCAPE);
  const RECT& c = frame.cell;
  int32_t w = c.right - c.left, h = c.bottom - c.top;
  POINT origin{c.left, c.top};
  // Offsets are measured in the document's own directions, so a turned cell swaps its sides here
  // and maps the result back below. A portrait document's cell at (0, 0), 400 wide and 300 high,
  // has origin (400, 0); centred, its steps 150 and 200 become -200 and 150 and give (200, 150),
  // the cell's middle.
  if (frame.turned) {
    std::swap(w, h);
    if (frame.portrait) {
      plan.angle -= 90;
      if (plan.angle < 0) plan.angle += 360;
      origin = {c.right, c.top};
    } else {
      plan.angle += 90;
      if (plan.angle > 360) plan.angle -= 360;
      origin = {c.left, c.bottom};
    }
  }
  const bool centred = ReadField(record, wb::Centred) != 0;
  const double ox = centred ? 0 : ReadField(record, wb::PositionX);
  const double oy = centred ? 0 : ReadField(record, wb::PositionY);
  // Offsets are percentages of the cell counted from its middle: 10 on a width of 600 gives 360,
  // and -50 falls on the starting edge.
  int32_t dx = RoundToInt((ox + 50) * w / 100);
  int32_t dy = RoundToInt((oy + 50) * h / 100);
  if (frame.turned) {
    std::swap(dx, dy);
    if (frame.portrait) dx = -dx;
    else dy = -dy;
  }
  const POINT centre{origin.x + dx, origin.y + dy};
  int32_t spacing = Truncate(ReadField(record, wb::TextCountSize) * double(frame.yResolution) / kMillimetresPerInch);
  if (frame.scale != 0) spacing = Truncate(static_cast<float>(spacing) * frame.scale);
  plan.lines = LineCentres(ReadField(record, wb::TextCount), spacing, centre, IsNearHorizontal(plan.angle));
  return plan;
}

Matrix3 LineTransform(int16_t size, int16_t yResolution, float scale, int32_t angle, POINT centre) {
  // Whole dots, remainder dropped: 48 points at 600 dpi give 400, which makes the outline's scale
  // 400 / 500 = 0.8. The factors are widened first so that the product of two 16-bit values fits.
  const int32_t px = int32_t{size} * int32_t{yResolution} / kPointsPerInch;
  Matrix3 m, rotation, translation;
  m.SetScale(px / double(privesc::outline::kFontHeight) * scale);
  rotation.SetRotation(-angle * kPi / 180);
  translation.SetTranslation(centre.x, centre.y);
  // Each PreMultiply acts after what is already in m, so the text is scaled and turned about its
  // own origin and moved last; moving first would swing the centre round the page's origin.
  m.PreMultiply(rotation);
  m.PreMultiply(translation);
  return m;
}

FillStyle ChooseFill(int pdlId, COLORREF colour, bool rasterMode, bool monochromeLock, bool lockLifted, bool fine) {
  FillStyle style;
  style.wrapped = pdlId == PdlLanguage::Zpdl && !rasterMode;
  style.colour = colour;
  if ((style.wrapped && colour != 0) || pdlId == PdlLanguage::Pdf) {
    style.pattern = true;
    for (int row = 0; row < 8; ++row) style.rows[row] = (fine || row % 2 == 0) ? kScreenEven : kScreenOdd;
    style.mix = R2_COPYPEN;
    return style;
  }
  // Only a colour with unequal channels is replaced; black, white and greys such as 0x808080 pass
  // the lock unchanged.
  if (monochromeLock && !lockLifted && !(GetRValue(colour) == GetGValue(colour) && GetGValue(colour) == GetBValue(colour)))
    style.colour = kLockedGrey;
  style.mix = R2_MASKPEN;
  return style;
}

}  // namespace wmgeometry
