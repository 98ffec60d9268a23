// Text records: the glyphs are drawn by GDI with the record's font into a one-bit mask of
// the record's bounds, one glyph at each of the record's positions (its origin on the
// baseline), and the mask's ink is painted on the target in the foreground brush's colour
// where the clip lets it through. The opaque rectangle, when given, is filled first.
#include <algorithm>
#include <cmath>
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

// The GDI font at the size the glyphs have on the page. A font whose transform only scales
// keeps its em height as its GDI height (the page description modules scale the em by the
// transform themselves), so its glyphs would be drawn em-sized, running into one another; it
// is drawn through a copy made at the transform's height and width. A font whose sizes were
// worked out from its transform, or that does not scale, draws as it is.
class DeviceSizeFont {
 public:
  explicit DeviceSizeFont(CApiObjFont* font) : m_handle(font->GetHandle()) {
    const FontInfo* info = font->GetFontInfo();
    if (!m_handle || !info || !(info->flags & kFontInfoScales) ||
        (info->flags & (kFontInfoSizesFromMatrix | kFontInfoGeneralTransform)))
      return;
    const double across = std::hypot(double{info->transform[0]}, double{info->transform[1]});
    const double down = std::hypot(double{info->transform[2]}, double{info->transform[3]});
    if (!std::isfinite(across) || !std::isfinite(down) || down <= 0 || (across == 1 && down == 1)) return;
    LOGFONTW log{};
    if (GetObjectW(m_handle, sizeof log, &log) != sizeof log) return;
    log.lfHeight = static_cast<LONG>(std::clamp(std::lround(log.lfHeight * down), -32767L, 32767L));
    log.lfWidth = static_cast<LONG>(std::clamp(std::lround(log.lfWidth * (across > 0 ? across : down)), 0L, 32767L));
    if (log.lfHeight == 0) log.lfHeight = -1;
    m_scaled = CreateFontIndirectW(&log);
    if (m_scaled) m_handle = m_scaled;
  }
  ~DeviceSizeFont() {
    if (m_scaled) DeleteObject(m_scaled);
  }
  DeviceSizeFont(const DeviceSizeFont&) = delete;
  DeviceSizeFont& operator=(const DeviceSizeFont&) = delete;
  HFONT Handle() const { return m_handle; }

 private:
  HFONT m_handle;
  HFONT m_scaled = nullptr;
};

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
  const DeviceSizeFont sized(op->font);
  HFONT font = sized.Handle();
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
