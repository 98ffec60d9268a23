// Text records: the glyphs are drawn by GDI with the record's font into a one-bit mask of
// the record's bounds, one glyph at each of the record's positions (its origin on the
// baseline), and the mask's ink is painted on the target in the foreground brush's colour
// where the clip lets it through. The opaque rectangle, when given, is filled first.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "DrawMask.h"
#include "DrawTarget.h"
#include "RenderFilter.h"
#include "umcore/ApiObjFont.h"
#include "umcore/ChainOpRecords.h"

namespace {

using drawing::Clip;

// Where the glyphs at the positions can put ink, whatever their turn: each origin widened by
// the font's height and widest advance. The mask then covers a run, not a page.
RECT GlyphReach(HFONT font, const POINTL* positions, uint32_t count) {
  TEXTMETRICW tm{};
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ saved = dc ? SelectObject(dc, font) : nullptr;
  const bool known = saved && GetTextMetricsW(dc, &tm);
  if (saved) SelectObject(dc, saved);
  if (dc) DeleteDC(dc);
  if (!known) return RECT{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX};
  const int64_t reach = int64_t{tm.tmHeight} + tm.tmMaxCharWidth + 2;
  int64_t left = INT64_MAX, top = INT64_MAX, right = INT64_MIN, bottom = INT64_MIN;
  for (uint32_t i = 0; i < count; ++i) {
    left = std::min<int64_t>(left, positions[i].x), right = std::max<int64_t>(right, positions[i].x);
    top = std::min<int64_t>(top, positions[i].y), bottom = std::max<int64_t>(bottom, positions[i].y);
  }
  auto clamp = [](int64_t v) { return static_cast<LONG>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
  return RECT{clamp(left - reach), clamp(top - reach), clamp(right + reach + 1), clamp(bottom + reach + 1)};
}

}  // namespace

int CRenderFilter::RenderTextOut(TextOutOp* op) {
  if (!op || !op->font) return 0;
  auto target = BitmapPixels::Of(op->target);
  if (!target) return 0;
  const Clip clip(op->clip);
  const RECT page{0, 0, target->Width(), target->Height()};
  if (op->opaqueRect && op->opaqueBrush) {
    const RECTL& o = *op->opaqueRect;
    drawing::Paint paint = drawing::BrushPaint(op->opaqueBrush, *target);
    drawing::Fill(*target, clip, RECT{o.left, o.top, o.right, o.bottom}, drawing::Rop3(PATCOPY), paint,
                  [](LONG, LONG) { return true; });
  }
  const uint32_t count = std::min(op->textLength, op->glyphCount);
  HFONT font = op->font->GetHandle();
  if (count == 0 || !op->text || !op->positions || !font) return 1;

  const bool noBounds = op->bounds.right <= op->bounds.left || op->bounds.bottom <= op->bounds.top;
  const RECT area = clip.Limit(drawing::Intersect(
      drawing::Intersect(noBounds ? page : RECT{op->bounds.left, op->bounds.top, op->bounds.right, op->bounds.bottom},
                         page),
      GlyphReach(font, op->positions, count)));
  if (area.left >= area.right || area.top >= area.bottom) return 1;
  DrawMask mask(area, false);
  if (!mask.Ready()) return 0;
  HDC dc = mask.Dc();
  HGDIOBJ savedFont = SelectObject(dc, font);
  SetTextColor(dc, RGB(255, 255, 255));
  SetBkMode(dc, TRANSPARENT);
  SetTextAlign(dc, TA_BASELINE | TA_LEFT);
  const FontInfo* info = op->font->GetFontInfo();
  const UINT options = info && (info->flags & kFontInfoGlyphIndexText) ? ETO_GLYPH_INDEX : 0;
  for (uint32_t i = 0; i < count; ++i)
    ExtTextOutW(dc, op->positions[i].x, op->positions[i].y, options, nullptr, op->text + i, 1, nullptr);
  if (savedFont) SelectObject(dc, savedFont);

  drawing::Paint ink = drawing::BrushPaint(op->foregroundBrush, *target);
  mask.ForEachInk([&](int x, int y) {
    if (clip.Contains(x, y)) target->Set(x, y, ink.At(x, y));
  });
  return 1;
}
