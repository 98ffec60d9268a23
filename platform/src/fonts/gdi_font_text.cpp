// Text drawing into a DC's bitmap (ExtTextOut), text alignment and the logical-to-device
// point conversions.
#include <algorithm>
#include <cmath>
#include <vector>

#include "fonts/gdi_font_bidi.h"
#include "fonts/gdi_font_glyph.h"
#include "gdi/gdi_objects.h"

using namespace plat::gdi;
using namespace plat::gdi::font;

namespace {

// The contours of a glyph outline (26.6, y up) as closed figures in device space with the
// glyph's origin at (x, y); curves become 8 lines each.
struct FigureSink {
  double x, y;
  std::vector<std::vector<std::pair<double, double>>>* figures;
  // Kept in the outline's own 26.6 units, not device space, because the curve callbacks
  // interpolate from it before converting.
  FT_Vector last{};
  // With the origin at (10, 20), the point (96, -32) lands at (11.5, 20.5).
  std::pair<double, double> At(const FT_Vector* v) const { return {x + v->x / 64.0, y - v->y / 64.0}; }
};
constexpr int kCurveSteps = 8;

// Opens a new figure. The other callbacks append to the newest figure, so a move has to come
// first, as FT_Outline_Decompose does for each contour. Returning 0 lets the decomposition go on.
int TextMoveTo(const FT_Vector* to, void* user) {
  auto* k = static_cast<FigureSink*>(user);
  k->figures->push_back({k->At(to)});
  k->last = *to;
  return 0;
}
int TextLineTo(const FT_Vector* to, void* user) {
  auto* k = static_cast<FigureSink*>(user);
  k->figures->back().push_back(k->At(to));
  k->last = *to;
  return 0;
}
int TextConicTo(const FT_Vector* c, const FT_Vector* to, void* user) {
  auto* k = static_cast<FigureSink*>(user);
  const FT_Vector a = k->last;
  // Starts at 1 because the curve's start point is already in the figure; the last step has t = 1
  // and ends exactly on the end point.
  for (int i = 1; i <= kCurveSteps; ++i) {
    const double t = static_cast<double>(i) / kCurveSteps, u = 1 - t;
    const FT_Vector p{static_cast<FT_Pos>(u * u * a.x + 2 * u * t * c->x + t * t * to->x),
                      static_cast<FT_Pos>(u * u * a.y + 2 * u * t * c->y + t * t * to->y)};
    k->figures->back().push_back(k->At(&p));
  }
  k->last = *to;
  return 0;
}
int TextCubicTo(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
  auto* k = static_cast<FigureSink*>(user);
  const FT_Vector a = k->last;
  for (int i = 1; i <= kCurveSteps; ++i) {
    const double t = static_cast<double>(i) / kCurveSteps, u = 1 - t;
    // Cubic Bernstein weights: halfway along, the four points count 1/8, 3/8, 3/8 and 1/8. The sum
    // is cut to whole 26.6 units before conversion.
    const FT_Vector p{
        static_cast<FT_Pos>(u * u * u * a.x + 3 * u * u * t * c1->x + 3 * u * t * t * c2->x + t * t * t * to->x),
        static_cast<FT_Pos>(u * u * u * a.y + 3 * u * u * t * c1->y + 3 * u * t * t * c2->y + t * t * t * to->y)};
    k->figures->back().push_back(k->At(&p));
  }
  k->last = *to;
  return 0;
}

// Appends to out without clearing it, so a caller can gather the figures of a whole string. The
// zeroed funcs leave shift and delta at 0, which passes coordinates through unscaled.
void OutlineFigures(FT_Outline& outline, double x, double y, std::vector<std::vector<std::pair<double, double>>>& out) {
  FigureSink sink{x, y, &out, {}};
  FT_Outline_Funcs funcs{};
  funcs.move_to = TextMoveTo;
  funcs.line_to = TextLineTo;
  funcs.conic_to = TextConicTo;
  funcs.cubic_to = TextCubicTo;
  FT_Outline_Decompose(&outline, &funcs, &sink);
}


constexpr double kTextPi = 3.14159265358979323846;

struct Clip {
  int left, top, right, bottom;  // right and bottom excluded
  bool Contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
};

// Areas that do not overlap give right <= left or bottom <= top. That needs no special case: loops
// over such a clip do not run and Contains is false.
Clip Intersect(const Clip& a, const Clip& b) {
  return Clip{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
              std::min(a.bottom, b.bottom)};
}

// Fills the parallelogram with corner (x0, y0) spanned by length along (ux, uy) and
// height along (vx, vy), pixel centres inside.
void FillCell(Surface& s, const Clip& clip, double x0, double y0, double ux, double uy, double vx, double vy,
              double length, double height, uint32_t raw) {
  double xs[] = {x0, x0 + ux * length, x0 + vx * height, x0 + ux * length + vx * height};
  double ys[] = {y0, y0 + uy * length, y0 + vy * height, y0 + uy * length + vy * height};
  // The bounding box of the four corners, cut to the clip, limits which pixels are tested; a
  // slanted cell fills just part of it.
  int left = std::max(clip.left, static_cast<int>(std::floor(*std::min_element(xs, xs + 4))));
  int right = std::min(clip.right, static_cast<int>(std::ceil(*std::max_element(xs, xs + 4))));
  int top = std::max(clip.top, static_cast<int>(std::floor(*std::min_element(ys, ys + 4))));
  int bottom = std::min(clip.bottom, static_cast<int>(std::ceil(*std::max_element(ys, ys + 4))));
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x) {
      double px = x + 0.5 - x0, py = y + 0.5 - y0;
      // Projects the pixel centre onto both axes, which works because the callers' axes are
      // perpendicular unit vectors. The half-open tests make a length of 10 from x0 = 0 cover
      // pixels 0 to 9.
      double a = px * ux + py * uy, b = px * vx + py * vy;
      if (a >= 0 && a < length && b >= 0 && b < height) s.Set(x, y, raw);
    }
}

}  // namespace

extern "C" {

UINT WINAPI GetTextAlign(HDC hdc) {
  auto dc = FindDc(hdc);
  return dc ? dc->state.textAlign : static_cast<UINT>(GDI_ERROR);
}

UINT WINAPI SetTextAlign(HDC hdc, UINT align) {
  auto dc = FindDc(hdc);
  if (!dc) return static_cast<UINT>(GDI_ERROR);
  UINT old = dc->state.textAlign;
  dc->state.textAlign = align & TA_MASK;
  return old;
}

BOOL WINAPI LPtoDP(HDC hdc, LPPOINT points, int count) {
  auto dc = FindDc(hdc);
  if (!dc || count < 0 || (count && !points)) return FALSE;
  for (int i = 0; i < count; ++i) points[i] = dc->ToDevice(points[i].x, points[i].y);
  return TRUE;
}

BOOL WINAPI DPtoLP(HDC hdc, LPPOINT points, int count) {
  auto dc = FindDc(hdc);
  if (!dc || count < 0 || (count && !points)) return FALSE;
  for (int i = 0; i < count; ++i) points[i] = dc->ToLogical(points[i]);
  return TRUE;
}

// Fills the opaque rectangle first, then turns the text into glyphs and advances, places the
// baseline, and either adds outlines to an open path or paints background and ink. The advances
// are needed before placement because centre and right alignment depend on their total.
BOOL WINAPI ExtTextOutW(HDC hdc, int x, int y, UINT options, const RECT* rect, LPCWSTR text, UINT count,
                        const INT* dx) {
  auto dc = FindDc(hdc);
  if (!dc) return FALSE;
  if (count && !text) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  Surface& s = dc->Target();
  // Starting from the whole surface keeps later Set calls inside the bitmap even without a
  // rectangle.
  Clip clip{0, 0, s.Width(), s.Height()};
  if (rect && (options & (ETO_OPAQUE | ETO_CLIPPED))) {
    POINT a = dc->ToDevice(rect->left, rect->top), b = dc->ToDevice(rect->right, rect->bottom);
    // The left and right edges come from DeviceSpan, and just the y values of the converted
    // corners are used. Taking min and max keeps the edges ordered when the mapping flips them.
    const auto span = dc->DeviceSpan(rect->left, rect->right);
    Clip r{std::min(span.first, span.second), std::min(a.y, b.y), std::max(span.first, span.second), std::max(a.y, b.y)};
    if (options & ETO_OPAQUE) {
      Clip fill = Intersect(clip, r);
      uint32_t bk = s.FromColor(dc->state.bkColor);
      for (int py = fill.top; py < fill.bottom; ++py)
        for (int px = fill.left; px < fill.right; ++px) s.Set(px, py, bk);
    }
    if (options & ETO_CLIPPED) clip = Intersect(clip, r);
  }
  // An empty string with ETO_OPAQUE is a plain rectangle fill and succeeds without a font.
  if (count == 0) return TRUE;
  auto font = DcFont(hdc);
  if (!font) return FALSE;
  bool indices = (options & ETO_GLYPH_INDEX) != 0;
  // Characters are laid out as the language pack does (right-to-left text in visual order,
  // Arabic joined); glyph indices and ETO_IGNORELANGUAGE are drawn as given.
  std::vector<VisualCode> layout;
  if (!indices && !(options & ETO_IGNORELANGUAGE))
    layout = VisualLayout(reinterpret_cast<const char16_t*>(text), count,
                          (options & ETO_RTLREADING) || (dc->state.textAlign & TA_RTLREADING));

  // Held to the end of the call, since face is used for every glyph. It is a plain std::mutex, so
  // nothing called from here on may lock it again.
  std::lock_guard<std::mutex> g(FtLock());
  FT_Face face = OpenFace(*font->face);
  if (!face) return FALSE;
  std::vector<FT_UInt> glyphs(count);
  // A slot marked false has no glyph to draw but keeps its index, so glyphs, advances and dx stay
  // in step.
  std::vector<bool> drawn(count, true);
  if (!layout.empty()) {
    std::vector<VisualGlyph> visual = VisualGlyphs(face, layout);
    for (UINT i = 0; i < count; ++i) {
      glyphs[i] = visual[i].glyph;
      drawn[i] = !visual[i].none;
    }
  } else {
    for (UINT i = 0; i < count; ++i) glyphs[i] = indices ? text[i] : CharGlyph(face, text[i]);
  }
  std::vector<double> advances(count);
  double total = 0;
  for (UINT i = 0; i < count; ++i) {
    // Caller-supplied spacing wins, even for slots that draw nothing. Otherwise each advance is
    // rounded by itself: two of 7.4 pixels total 14, not 15.
    advances[i] = dx ? dx[i] : drawn[i] ? std::lround(PixelAdvance(face, *font, glyphs[i])) : 0;
    total += advances[i];
  }

  // Baseline direction (ux, uy) and the direction down the cell (vx, vy), in device space.
  double angle = font->log.lfEscapement * kTextPi / 1800.0;
  // lfEscapement is in tenths of a degree. At 900 the baseline direction is (0, -1), up the
  // device, and the cell's down direction is (1, 0).
  double ux = std::cos(angle), uy = -std::sin(angle), vx = std::sin(angle), vy = std::cos(angle);
  const TEXTMETRICW& tm = font->tm;
  UINT align = dc->state.textAlign;
  // A mirrored DC reads its alignment logically: a left-aligned line starts at the reference
  // point and runs to the left on the device, so the device draws it right-aligned at the
  // right edge of the reference pixel.
  if (dc->Mirrored() && (align & TA_CENTER) != TA_CENTER) align ^= TA_RIGHT;
  // TA_CENTER contains the TA_RIGHT bit, so it is compared as a whole and tested first;
  // TA_BASELINE and TA_BOTTOM below have the same relation.
  double along = (align & TA_CENTER) == TA_CENTER ? -total / 2 : (align & TA_RIGHT) ? -total : 0;
  // Distance from the reference point to the baseline. With ascent 12, descent 3 and y = 100 in
  // unrotated text, top alignment puts the baseline at 112 and bottom alignment at 97.
  double down = (align & TA_BASELINE) == TA_BASELINE ? 0 : (align & TA_BOTTOM) ? -tm.tmDescent : tm.tmAscent;
  POINT ref = dc->ToDevice(x, y);
  if (dc->Mirrored()) ref.x += 1;
  double ox = ref.x + along * ux + down * vx, oy = ref.y + along * uy + down * vy;

  if (PathIsOpen(*dc)) {
    // Inside a path bracket the glyphs' outlines join the path instead of being drawn.
    std::vector<std::vector<std::pair<double, double>>> figures;
    double pen = 0;
    for (UINT i = 0; i < count; ++i) {
      LoadedGlyph loaded;
      if (drawn[i] && LoadGlyph(face, *font, glyphs[i], nullptr, loaded))
        OutlineFigures(*loaded.outline, ox + pen * ux, oy + pen * uy, figures);
      // The pen moves even when a glyph is skipped or fails to load, so the following ones keep
      // their places.
      pen += advances[i];
    }
    return AddClosedFigures(*dc, std::move(figures)) ? TRUE : FALSE;
  }
  // The background covers the whole line before any ink is drawn; filling it glyph by glyph could
  // erase parts of a neighbour that overhang.
  if (dc->state.bkMode == OPAQUE)
    FillCell(s, clip, ox - tm.tmAscent * vx, oy - tm.tmAscent * vy, ux, uy, vx, vy, total, tm.tmHeight,
             s.FromColor(dc->state.bkColor));

  uint32_t ink = s.FromColor(dc->state.textColor);
  std::vector<BYTE> rows;
  double pen = 0;
  for (UINT i = 0; i < count; ++i) {
    LoadedGlyph loaded;
    if (drawn[i] && LoadGlyph(face, *font, glyphs[i], nullptr, loaded)) {
      PixelBox box = BoxOf(*loaded.outline, true);
      if (box.width > 0 && box.height > 0) {
        // Rows here are padded to whole bytes, not to the 4 bytes used for GetGlyphOutline: 10
        // pixels take 2 bytes.
        int pitch = (box.width + 7) / 8;
        rows.assign(static_cast<size_t>(pitch) * static_cast<size_t>(box.height), 0);
        Render(*loaded.outline, box, false, rows.data(), pitch);
        // Rounds the exact pen position for each glyph, so rounding errors on a slanted baseline
        // do not add up.
        auto gx = static_cast<int>(std::lround(ox + pen * ux));
        auto gy = static_cast<int>(std::lround(oy + pen * uy));
        for (int r = 0; r < box.height; ++r)
          for (int c = 0; c < box.width; ++c) {
            // The leftmost pixel is the top bit: column 10 is tested in byte 1 with mask 0x20.
            if (!(rows[static_cast<size_t>(r) * pitch + c / 8] & (0x80 >> (c % 8)))) continue;
            // box.top counts upwards from the baseline, so with gy = 100 and top = 9 the first row
            // lands on y = 91.
            int px = gx + box.left + c, py = gy - box.top + r;
            if (clip.Contains(px, py)) s.Set(px, py, ink);
          }
      }
    }
    pen += advances[i];
  }
  return TRUE;
}

BOOL WINAPI TextOutW(HDC hdc, int x, int y, LPCWSTR text, int count) {
  // Has to be checked before the cast, which would turn -1 into a huge unsigned count.
  if (count < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return ExtTextOutW(hdc, x, y, 0, nullptr, text, static_cast<UINT>(count), nullptr);
}

}  // extern "C"
