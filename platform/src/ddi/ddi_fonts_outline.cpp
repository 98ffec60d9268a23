// Glyph outlines for FONTOBJ_cGetGlyphs(FO_PATHOBJ): FreeType's outline at the device size
// and transform, as an engine path in 28.4 device units around the glyph origin. Conic
// (quadratic) segments become the equal cubic Béziers, as GDI paths have no quadratics.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_SYNTHESIS_H

#include <cmath>

#include "ddi/ddi_fonts.h"

namespace plat::ddi {
namespace {

// Carries one outline from FreeType's decomposition into an engine path: OutlineGlyph passes it as
// the user pointer, and the four callbacks share it. last keeps the previous end point in
// unrounded 26.6 because ConicTo needs it. Once ok is false it stays false, and the remaining path
// calls are skipped.
struct Builder {
  PATHOBJ* path;
  FT_Vector last{};
  bool open = false;
  bool ok = true;
};

// 26.6 with y upwards to 28.4 with y downwards.
POINTFIX Fix(const FT_Vector& v) {
  // 64ths become 16ths, rounded to the nearest: (70, 70) gives 17.5 and -17.5, stored as (18,
  // -18).
  return POINTFIX{static_cast<FIX>(std::lround(v.x / 4.0)), static_cast<FIX>(std::lround(-v.y / 4.0))};
}
POINTFIX Fix(double x, double y) {
  return POINTFIX{static_cast<FIX>(std::lround(x / 4.0)), static_cast<FIX>(std::lround(-y / 4.0))};
}

// FreeType reports no end of contour, so a figure is closed when the next one starts, and the last
// one by OutlineGlyph.
void Close(Builder& b) {
  if (b.open) b.ok = b.ok && PATHOBJ_bCloseFigure(b.path);
  b.open = false;
}

int MoveTo(const FT_Vector* to, void* user) {
  auto& b = *static_cast<Builder*>(user);
  Close(b);
  b.ok = b.ok && PATHOBJ_bMoveTo(b.path, Fix(*to));
  b.open = true;
  b.last = *to;
  // A nonzero result makes FT_Outline_Decompose stop and return it.
  return b.ok ? 0 : 1;
}

int LineTo(const FT_Vector* to, void* user) {
  auto& b = *static_cast<Builder*>(user);
  POINTFIX p = Fix(*to);
  b.ok = b.ok && PATHOBJ_bPolyLineTo(b.path, &p, 1);
  b.last = *to;
  return b.ok ? 0 : 1;
}

int ConicTo(const FT_Vector* control, const FT_Vector* to, void* user) {
  auto& b = *static_cast<Builder*>(user);
  // Each cubic control point lies two thirds of the way from an end point to the conic's: x from 0
  // by 96 to 192 gives 64 and 128, stored as 16 and 32.
  double c1x = b.last.x + 2.0 / 3 * (control->x - b.last.x), c1y = b.last.y + 2.0 / 3 * (control->y - b.last.y);
  double c2x = to->x + 2.0 / 3 * (control->x - to->x), c2y = to->y + 2.0 / 3 * (control->y - to->y);
  POINTFIX p[3] = {Fix(c1x, c1y), Fix(c2x, c2y), Fix(*to)};
  b.ok = b.ok && PATHOBJ_bPolyBezierTo(b.path, p, 3);
  b.last = *to;
  return b.ok ? 0 : 1;
}

int CubicTo(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
  auto& b = *static_cast<Builder*>(user);
  POINTFIX p[3] = {Fix(*c1), Fix(*c2), Fix(*to)};
  b.ok = b.ok && PATHOBJ_bPolyBezierTo(b.path, p, 3);
  b.last = *to;
  return b.ok ? 0 : 1;
}

}  // namespace

GlyphPath::~GlyphPath() {
  if (path) EngDeletePath(path);
}

const GlyphPath* OutlineGlyph(FontObject& font, HGLYPH hg) {
  if (!font.face) return nullptr;
  if (auto it = font.outlines.find(hg); it != font.outlines.end()) return it->second.get();
  // The glyph's advance and ink metrics are those of its bitmap.
  const GlyphEntry* metrics = GlyphMetrics(font, hg);
  if (!metrics) return nullptr;
  auto entry = std::make_unique<GlyphPath>();
  entry->path = EngCreatePath();
  if (!entry->path) return nullptr;
  {
    // GlyphMetrics takes this non-recursive lock itself, so it has to run before this point.
    std::lock_guard<std::mutex> g(gdi::font::FtLock());
    FT_Face ft = gdi::font::OpenFace(*font.face);
    if (!ft) return nullptr;
    FT_Matrix matrix = FreeTypeMatrix(font);
    ActiveSize size(font, ft);
    bool ok = size.ok();
    // From here failures go into ok instead of returning, so that the transform is reset below on
    // every path.
    FT_Set_Transform(ft, &matrix, nullptr);
    ok = ok && FT_Load_Glyph(ft, hg, FT_LOAD_TARGET_MONO | FT_LOAD_NO_BITMAP) == 0 &&
         ft->glyph->format == FT_GLYPH_FORMAT_OUTLINE;
    if (ok && (font.fo.flFontType & FO_SIM_BOLD)) FT_GlyphSlot_Embolden(ft->glyph);
    Builder builder{entry->path};
    FT_Outline_Funcs funcs{MoveTo, LineTo, ConicTo, CubicTo, 0, 0};
    ok = ok && FT_Outline_Decompose(&ft->glyph->outline, &funcs, &builder) == 0;
    Close(builder);
    FT_Set_Transform(ft, nullptr, nullptr);
    if (!ok || !builder.ok) return nullptr;
  }
  // The copied gdf belongs to the bitmap entry, so the path replaces it.
  entry->data = metrics->data;
  entry->data.gdf.ppo = entry->path;
  const GlyphPath* out = entry.get();
  font.outlines[hg] = std::move(entry);
  return out;
}

}  // namespace plat::ddi
