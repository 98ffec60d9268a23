// Loading, measuring and rendering one glyph, and its outline as GDI's polygon records.
#include "fonts/gdi_font_glyph.h"

#include FT_ADVANCES_H
#include FT_GLYPH_H

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <unordered_map>

namespace plat::gdi::font {
namespace {

constexpr double kPi = 3.14159265358979323846;

FT_Fixed ToFixed(double v) { return static_cast<FT_Fixed>(std::lround(v * 65536.0)); }

// A 26.6 coordinate as GDI's 16.16 FIXED.
FIXED Fixed26(double v26) {
  auto raw = static_cast<int32_t>(std::lround(v26 * 1024.0));
  FIXED f;
  f.fract = static_cast<WORD>(raw & 0xFFFF);
  f.value = static_cast<SHORT>(raw >> 16);
  return f;
}

POINTFX PointFx(double x26, double y26) { return POINTFX{Fixed26(x26), Fixed26(y26)}; }

// Builds the records of one outline: a header per contour, then curve records. The bytes go
// through a cursor into out, grown ahead of need, and each count is written once its record
// ends; Finish cuts out to what was written.
class RecordWriter {
 public:
  RecordWriter(std::vector<BYTE>& out, size_t expected) : out_(out), at_(out.size()) {
    out_.resize(at_ + expected);
  }

  void StartContour(POINTFX start) {
    EndContour();
    header_ = at_;
    TTPOLYGONHEADER h{0, TT_POLYGON_TYPE, start};
    Append(&h, sizeof h);
    start_ = start;
  }

  // Adds a point to a record of the type, starting a new record when the type changes.
  void Add(WORD type, POINTFX p) {
    if (record_ == kNone || type != type_) {
      CloseRecord();
      record_ = at_;
      type_ = type;
      count_ = 0;
      WORD head[2] = {type, 0};
      Append(head, sizeof head);
    }
    Append(&p, sizeof p);
    ++count_;
  }

  // Makes the next point start a new record.
  void Break() { CloseRecord(); }

  // Drops a closing line point that only returns to the contour's start (GDI closes
  // every contour itself).
  void DropClosingLine() {
    if (record_ == kNone || type_ != TT_PRIM_LINE) return;
    POINTFX last;
    std::memcpy(&last, out_.data() + at_ - sizeof last, sizeof last);
    if (std::memcmp(&last, &start_, sizeof last) != 0) return;
    at_ -= sizeof last;
    if (--count_ == 0) {
      at_ = record_;
      record_ = kNone;
    }
  }

  void EndContour() {
    CloseRecord();
    if (header_ == kNone) return;
    auto cb = static_cast<DWORD>(at_ - header_);
    std::memcpy(out_.data() + header_, &cb, sizeof cb);
    header_ = kNone;
  }

  void Finish() {
    EndContour();
    out_.resize(at_);
  }

 private:
  static constexpr size_t kNone = static_cast<size_t>(-1);
  void CloseRecord() {
    if (record_ == kNone) return;
    std::memcpy(out_.data() + record_ + 2, &count_, sizeof count_);
    record_ = kNone;
  }
  void Append(const void* data, size_t n) {
    if (out_.size() - at_ < n) out_.resize(std::max(out_.size() * 2, at_ + n));
    std::memcpy(out_.data() + at_, data, n);
    at_ += n;
  }
  std::vector<BYTE>& out_;
  size_t at_;
  size_t header_ = kNone;
  size_t record_ = kNone;
  WORD type_ = 0;
  WORD count_ = 0;
  POINTFX start_{};
};

struct BezierState {
  RecordWriter* writer;
  FT_Vector current;
};

int MoveTo(const FT_Vector* to, void* user) {
  auto* s = static_cast<BezierState*>(user);
  s->writer->DropClosingLine();
  s->writer->StartContour(PointFx(to->x, to->y));
  s->current = *to;
  return 0;
}

int LineTo(const FT_Vector* to, void* user) {
  auto* s = static_cast<BezierState*>(user);
  s->writer->Add(TT_PRIM_LINE, PointFx(to->x, to->y));
  s->current = *to;
  return 0;
}

int CubicTo(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
  auto* s = static_cast<BezierState*>(user);
  s->writer->Add(TT_PRIM_CSPLINE, PointFx(c1->x, c1->y));
  s->writer->Add(TT_PRIM_CSPLINE, PointFx(c2->x, c2->y));
  s->writer->Add(TT_PRIM_CSPLINE, PointFx(to->x, to->y));
  s->current = *to;
  return 0;
}

// A quadratic segment raised to the cubic of the same curve.
int ConicTo(const FT_Vector* c, const FT_Vector* to, void* user) {
  auto* s = static_cast<BezierState*>(user);
  const FT_Vector& p0 = s->current;
  double c1x = p0.x + 2.0 / 3.0 * (c->x - p0.x), c1y = p0.y + 2.0 / 3.0 * (c->y - p0.y);
  double c2x = to->x + 2.0 / 3.0 * (c->x - to->x), c2y = to->y + 2.0 / 3.0 * (c->y - to->y);
  s->writer->Add(TT_PRIM_CSPLINE, PointFx(c1x, c1y));
  s->writer->Add(TT_PRIM_CSPLINE, PointFx(c2x, c2y));
  s->writer->Add(TT_PRIM_CSPLINE, PointFx(to->x, to->y));
  s->current = *to;
  return 0;
}

// The character size of the face's own size object, set only when it differs from what this
// layer set there last: the outlines of one font at one size are read one glyph after another.
// The engine's font objects load through sizes of their own and make the face's size active
// again before they let go of FtLock, so the face's size object stays the one set here.
bool SetCharSize(FT_Face face, FT_F26Dot6 w, FT_F26Dot6 h) {
  struct Set {
    FT_Face face = nullptr;
    FT_Size size = nullptr;
    FT_F26Dot6 w = 0, h = 0;
  };
  static Set last;
  if (last.face == face && last.size == face->size && last.w == w && last.h == h) return true;
  if (FT_Set_Char_Size(face, w, h, 72, 72)) {
    last = Set{};
    return false;
  }
  last = Set{face, face->size, w, h};
  return true;
}

}  // namespace

namespace {

FT_UInt LookUpCharGlyph(FT_Face face, char32_t ch) {
  FT_UInt glyph = FT_Get_Char_Index(face, ch);
  if (!glyph && ch < 0x100 && face->charmap && face->charmap->encoding == FT_ENCODING_MS_SYMBOL)
    glyph = FT_Get_Char_Index(face, 0xF000 | ch);
  return glyph;
}

}  // namespace

FT_UInt CharGlyph(FT_Face face, char32_t ch) {
  // The first codes of a face are looked up once: text asks for the same letters again and
  // again, and each lookup searches the cmap. The faces are OpenFace's, open with their
  // charmap for the process, so a face pointer names one face for good.
  constexpr char32_t kKeptCodes = 0x100;
  if (ch >= kKeptCodes) return LookUpCharGlyph(face, ch);
  using Codes = std::array<std::int32_t, kKeptCodes>;  // -1: not looked up yet
  static auto* kept = new std::unordered_map<FT_Face, Codes>;
  static FT_Face lastFace = nullptr;
  static Codes* last = nullptr;
  if (face != lastFace) {
    auto [at, added] = kept->try_emplace(face);
    if (added) at->second.fill(-1);
    lastFace = face;
    last = &at->second;
  }
  std::int32_t& glyph = (*last)[ch];
  if (glyph < 0) glyph = static_cast<std::int32_t>(LookUpCharGlyph(face, ch));
  return static_cast<FT_UInt>(glyph);
}

double PixelAdvance(FT_Face face, const Realized& font, FT_UInt glyph) {
  FT_Fixed design = 0;
  if (FT_Get_Advance(face, glyph, FT_LOAD_NO_SCALE, &design)) return 0;
  return static_cast<double>(design) * font.scaleX;
}

bool LoadGlyph(FT_Face face, const Realized& font, FT_UInt glyph, const FT_Matrix* matrix, LoadedGlyph& out) {
  if (glyph >= static_cast<FT_UInt>(face->num_glyphs)) return false;
  int upem = font.face->unitsPerEm;
  auto w = static_cast<FT_F26Dot6>(std::lround(font.scaleX * upem * 64));
  auto h = static_cast<FT_F26Dot6>(std::lround(font.scaleY * upem * 64));
  FT_Fixed design = 0;
  if (FT_Get_Advance(face, glyph, FT_LOAD_NO_SCALE, &design)) return false;
  if (!SetCharSize(face, w > 0 ? w : 1, h > 0 ? h : 1)) return false;
  if (FT_Load_Glyph(face, glyph, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP)) return false;
  FT_GlyphSlot slot = face->glyph;
  if (slot->format != FT_GLYPH_FORMAT_OUTLINE) return false;
  out.outline = &slot->outline;
  out.cff = font.face->cff;
  // The advance of the platform's widths, so that drawn text and measured text agree.
  out.advance = FT_Vector{static_cast<FT_Pos>(std::lround(static_cast<double>(design) * font.scaleX) * 64), 0};
  FT_Matrix m{0x10000, 0, 0, 0x10000};
  if (font.log.lfEscapement % 3600 != 0) {
    double angle = font.log.lfEscapement * kPi / 1800.0;
    m = FT_Matrix{ToFixed(std::cos(angle)), ToFixed(-std::sin(angle)), ToFixed(std::sin(angle)),
                  ToFixed(std::cos(angle))};
  }
  if (matrix) FT_Matrix_Multiply(matrix, &m);
  if (m.xx != 0x10000 || m.xy != 0 || m.yx != 0 || m.yy != 0x10000) {
    FT_Outline_Transform(out.outline, &m);
    FT_Vector_Transform(&out.advance, &m);
  }
  return true;
}

PixelBox BoxOf(const FT_Outline& outline, bool mono) {
  PixelBox box;
  if (outline.n_points == 0) return box;
  FT_BBox cbox;
  FT_Outline_Get_CBox(&outline, &cbox);
  auto floor64 = [](FT_Pos v) { return v >= 0 ? v / 64 * 64 : -((-v + 63) / 64 * 64); };
  auto ceil64 = [&](FT_Pos v) { return -floor64(-v); };
  // Monochrome rendering inks a pixel whose centre is inside, so its box is the control
  // box rounded to whole pixels (at least one pixel wide and high); gray rendering needs
  // every pixel the outline touches.
  auto span = [&](FT_Pos& lo, FT_Pos& hi) {
    if (!mono) {
      lo = floor64(lo);
      hi = ceil64(hi);
    } else if (hi - lo >= 64) {
      lo = floor64(lo + 32);
      hi = floor64(hi + 32);
    } else {
      lo = floor64((lo + hi) / 2);
      hi = lo + 64;
    }
  };
  span(cbox.xMin, cbox.xMax);
  span(cbox.yMin, cbox.yMax);
  box.left = static_cast<int>(cbox.xMin / 64);
  box.top = static_cast<int>(cbox.yMax / 64);
  box.width = static_cast<int>((cbox.xMax - cbox.xMin) / 64);
  box.height = static_cast<int>((cbox.yMax - cbox.yMin) / 64);
  return box;
}

void Render(FT_Outline& outline, const PixelBox& box, bool gray, BYTE* rows, int pitch) {
  if (box.width <= 0 || box.height <= 0) return;
  FT_Pos dx = -static_cast<FT_Pos>(box.left) * 64, dy = -static_cast<FT_Pos>(box.top - box.height) * 64;
  FT_Outline_Translate(&outline, dx, dy);
  FT_Bitmap bitmap{};
  bitmap.rows = static_cast<unsigned>(box.height);
  bitmap.width = static_cast<unsigned>(box.width);
  bitmap.pitch = pitch;  // positive: the first row is the top one
  bitmap.buffer = rows;
  bitmap.pixel_mode = gray ? FT_PIXEL_MODE_GRAY : FT_PIXEL_MODE_MONO;
  bitmap.num_grays = gray ? 256 : 2;
  // A stroke thinner than a pixel between two pixel centres still inks its nearest pixel, its
  // ends included (the bars of "]" at dialog sizes), as Windows' scan converter does for the
  // fonts that ask for dropout control: unhinted outlines otherwise lose such strokes whole.
  const int flags = outline.flags;
  if (!gray) outline.flags = (flags & ~FT_OUTLINE_IGNORE_DROPOUTS) | FT_OUTLINE_SMART_DROPOUTS | FT_OUTLINE_INCLUDE_STUBS;
  FT_Outline_Get_Bitmap(Library(), &outline, &bitmap);
  outline.flags = flags;
  FT_Outline_Translate(&outline, -dx, -dy);
}

// Room for an outline's records: a header per contour and, at most, a record head with each
// point and two more points a contour (an implied start and its return).
size_t ExpectedRecordBytes(const FT_Outline& outline, size_t pointsPerSegment) {
  const size_t contours = outline.n_contours > 0 ? static_cast<size_t>(outline.n_contours) : 0;
  const size_t points = outline.n_points > 0 ? static_cast<size_t>(outline.n_points) : 0;
  return contours * sizeof(TTPOLYGONHEADER) + (points + 2 * contours) * (4 + pointsPerSegment * sizeof(POINTFX));
}

void NativeRecords(const FT_Outline& outline, bool cff, std::vector<BYTE>& out) {
  RecordWriter writer(out, ExpectedRecordBytes(outline, 1));
  const WORD curve = cff ? TT_PRIM_CSPLINE : TT_PRIM_QSPLINE;
  int first = 0;
  for (int c = 0; c < outline.n_contours; ++c) {
    int last = outline.contours[c];
    int n = last - first + 1;
    if (n <= 0) {
      first = last + 1;
      continue;
    }
    // k runs below 2n: one turn past the contour's end wraps to its start.
    auto at = [&](int k) { return outline.points[first + (k < n ? k : k - n)]; };
    auto on = [&](int k) { return FT_CURVE_TAG(outline.tags[first + (k < n ? k : k - n)]) == FT_CURVE_TAG_ON; };
    int start = -1;
    for (int k = 0; k < n && start < 0; ++k)
      if (on(k)) start = k;
    if (start < 0) {
      // Only off-curve points: the contour starts at the implied point between the first two.
      FT_Vector a = at(0), b = at(n > 1 ? 1 : 0);
      double sx = (a.x + b.x) / 2.0, sy = (a.y + b.y) / 2.0;
      writer.StartContour(PointFx(sx, sy));
      for (int k = 1; k <= n; ++k) writer.Add(curve, PointFx(at(k).x, at(k).y));
      writer.Add(curve, PointFx(sx, sy));
    } else {
      writer.StartContour(PointFx(at(start).x, at(start).y));
      bool inCurve = false;
      for (int k = start + 1; k < start + n; ++k) {
        FT_Vector p = at(k);
        if (on(k)) {
          writer.Add(inCurve ? curve : static_cast<WORD>(TT_PRIM_LINE), PointFx(p.x, p.y));
          inCurve = false;
        } else {
          // A curve record holds the off-curve points after an on-curve one and ends at the
          // next on-curve point.
          if (!inCurve) writer.Break();
          writer.Add(curve, PointFx(p.x, p.y));
          inCurve = true;
        }
      }
      // A curve that runs into the end of the contour ends at its start point.
      if (inCurve) writer.Add(curve, PointFx(at(start).x, at(start).y));
    }
    writer.EndContour();
    first = last + 1;
  }
  writer.Finish();
}

void BezierRecords(const FT_Outline& outline, std::vector<BYTE>& out) {
  RecordWriter writer(out, ExpectedRecordBytes(outline, 3));
  BezierState state{&writer, FT_Vector{0, 0}};
  FT_Outline_Funcs funcs{MoveTo, LineTo, ConicTo, CubicTo, 0, 0};
  FT_Outline_Decompose(const_cast<FT_Outline*>(&outline), &funcs, &state);
  writer.DropClosingLine();
  writer.Finish();
}

}  // namespace plat::gdi::font
