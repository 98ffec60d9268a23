// Text clipping of the PCL5e output: the printer cannot clip text, so a run keeps only the
// glyphs inside its clip rectangle (upright or along its escapement), glyph images are cut to
// the clip as rasters, and the opaque background is painted first.
#include <algorithm>
#include <cmath>
#include <vector>

#include "PdlPcl5e.h"
#include "fsmain/DriverSettingsLayout.h"
#include "jobcontrol/JobView.h"
#include "pdlkit/DrawingKit.h"
#include "pdlkit/GlyphKit.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/ModelRecordLayout.h"
#include "umcore/ApiFontManager.h"
#include "umcore/ApiObjFont.h"
#include "umcore/ApiObjRegion.h"
#include "umcore/ApiRenderFilter.h"
#include "umcore/ChainOpRecords.h"

namespace {


// Falls back to 600 when the device mode is absent or its resolution is not positive, so the size
// calculations never work with 0.
int YResolution(const jobview::JobView& view) {
  return view.DevMode() && view.DevMode()->dmYResolution > 0 ? view.DevMode()->dmYResolution : 600;
}

}  // namespace

void CPdlPcl5e::FillTextBackground(TextOutOp* op) {
  // Needs both the rectangle and its brush. It sets the raster operation and brush for itself, so
  // the writers call it before SelectTextBrush; the other way round, the text would be drawn with
  // the background's brush.
  if (!op->opaqueRect || !op->opaqueBrush) return;
  SetRopFromMix(op->backgroundMix);
  SelectBrush(op->opaqueBrush);
  SetAreaFillKey();
  const RECTL& r = *op->opaqueRect;
  FillClippedRect(RECT{r.left, r.top, r.right, r.bottom}, op->clip);
}

// Returns false and leaves the rectangle as it was when the device mode, the settings or the paper
// record is missing. The text writers then keep every glyph instead of clipping.
bool CPdlPcl5e::ClampToPrintable(RECT* rect) const {
  jobview::JobView view(job);
  CApiPrinterData* data = view.Data();
  const ModelCapabilityRecord* paper = data ? data->GetCurrentPaperSize() : nullptr;
  if (!view.DevMode() || !view.HasSettings() || !paper) return false;
  const int r = view.DevMode()->dmPrintQuality > 0 ? view.DevMode()->dmPrintQuality : 600;
  const int o = view.DevMode()->dmOrientation;
  const uint16_t n = view.Setting(SETTINGS_FIELD(NupPages));
  const bool turned = view.SettingsFlag(SettingsBit::CellsTurned);
  const bool longPaper = view.Setting(SETTINGS_FIELD(LongPaperFlag)) != 0;
  // The landscape pair for a landscape page of one cell on paper that is not long paper, and
  // for sheets of several cells whose cells are turned against the page (the page is taken
  // as upright: the sheet's own turn is not known here).
  const bool second = (o == 2 && n == 1 && !longPaper) || (n >= 2 && o == 2 && !turned) || (n >= 2 && o == 1 && turned);
  const uint16_t px = modelrec::Value(paper, second ? modelrec::Paper::LandscapeWidth : modelrec::Paper::PortraitWidth);
  const uint16_t py = modelrec::Value(paper, second ? modelrec::Paper::LandscapeLength : modelrec::Paper::PortraitLength);
  // Paper sizes are recorded at 600 dots per inch and scaled to the job's resolution: a width of
  // 4800 becomes 2400 at 300.
  const auto x = static_cast<int16_t>(r * px / 600), y = static_cast<int16_t>(r * py / 600);
  rect->top = std::min<LONG>(rect->top, y), rect->bottom = std::min<LONG>(rect->bottom, y);
  rect->left = std::min<LONG>(rect->left, x), rect->right = std::min<LONG>(rect->right, x);
  // With a width limit of 4800, a rectangle from -20 to 6000 becomes 0 to 4800. One that lies
  // wholly off the page collapses to an empty rectangle at the edge.
  for (LONG* v : {&rect->left, &rect->top, &rect->right, &rect->bottom}) *v = std::max<LONG>(*v, 0);
  return true;
}

bool CPdlPcl5e::IsSingleRectangle(CApiObjRegion* clip) {
  // A null clip gives false, so callers that need to tell no clip from a complex one must test the
  // pointer themselves.
  return clip && clip->IsRectangle() && !clip->IsPath() && clip->GetRectangle();
}

bool CPdlPcl5e::GetComplexClipRects(CApiObjRegion* clip, std::vector<RECT>* rects) {
  rects->clear();
  // An empty list together with true means there is nothing to mask: no clip, a single rectangle,
  // or no filter to ask. Only a negative count from the filter gives false, and the callers then
  // leave out the glyphs.
  if (!clip || IsSingleRectangle(clip) || !renderFilter) return true;
  RECT* list = nullptr;
  const int n = renderFilter->GetClipRects(clip, &list);
  if (n < 0) return false;
  if (n > 0 && list) rects->assign(list, list + n);
  return true;
}

void CPdlPcl5e::MaskToRects(uint8_t* bits, int32_t x, int32_t y, int32_t width, int32_t height,
                            const std::vector<RECT>& rects) {
  // An empty list leaves the image whole; it does not blank it.
  if (!bits || width <= 0 || height <= 0 || rects.empty()) return;
  // Rows are padded to four bytes, as in the glyph bitmaps: 33 dots take 5 bytes, padded to 8.
  const size_t stride = ((static_cast<size_t>(width) + 7) / 8 + 3) / 4 * 4;
  // Only the rectangles the image meets are looked at row by row.
  std::vector<RECT> meeting;
  for (const RECT& r : rects)
    if (r.bottom > y && r.top < int64_t{y} + height && r.right > x && r.left < int64_t{x} + width) meeting.push_back(r);
  // The mask of one row is the union of the rectangles crossing it, so overlapping rectangles do
  // no harm. A row that none of them crosses keeps an empty mask and is blanked.
  std::vector<uint8_t> keep(stride);
  for (int32_t row = 0; row < height; ++row) {
    const int64_t py = int64_t{y} + row;
    std::fill(keep.begin(), keep.end(), uint8_t{0});
    for (const RECT& r : meeting) {
      if (py < r.top || py >= r.bottom) continue;
      // Columns relative to the image, with the right end exclusive. An image at x 100 and 16 dots
      // wide, under a rectangle from 103 to 110, keeps columns 3 to 9, which are the mask bytes
      // 0x1F and 0xC0.
      const int64_t from = std::max<int64_t>(r.left - int64_t{x}, 0), to = std::min<int64_t>(r.right - int64_t{x}, width);
      for (int64_t col = from; col < to; ++col) keep[size_t(col) / 8] |= static_cast<uint8_t>(0x80 >> (col % 8));
    }
    uint8_t* line = bits + static_cast<size_t>(row) * stride;
    for (size_t i = 0; i < stride; ++i) line[i] &= keep[i];
  }
}

bool CPdlPcl5e::GetTextClipRect(TextOutOp* op, RECT* rect) const {
  RECT r{op->bounds.left, op->bounds.top, op->bounds.right, op->bounds.bottom};
  // A complex clip is not used here: the run's own bounds stand in for it, and the glyph images
  // are masked elsewhere.
  if (IsSingleRectangle(op->clip)) r = *op->clip->GetRectangle();
  if (!ClampToPrintable(&r)) return false;
  *rect = r;
  return true;
}

namespace {

// The glyphs kept, with their positions as the writer takes them.
struct Kept {
  std::vector<uint16_t> codes;
  // Holds x and y in turn, two entries for each code, so code i has its position at 2i and 2i + 1.
  // Add is what keeps the two lists in step.
  std::vector<int32_t> positions;
  void Add(uint16_t code, const POINTL& at) {
    codes.push_back(code);
    positions.push_back(at.x);
    positions.push_back(at.y);
  }
};

}  // namespace

// Glyphs are kept or dropped whole, by their start point and, at the left edge, their width.
// Without a usable clip rectangle all of them are kept.
void CPdlPcl5e::WriteClippedText(TextOutOp* op) {
  const uint32_t count = std::min(op->textLength, op->glyphCount);
  if (count == 0 || !op->positions) return;
  RECT clip{};
  Kept kept;
  if (!GetTextClipRect(op, &clip)) {
    for (uint32_t i = 0; i < count; ++i) kept.Add(op->text[i], op->positions[i]);
  } else {
    const FontInfo& f = *op->font->GetFontInfo();
    CApiFontManager* fonts = op->font->GetFontManager();
    jobview::JobView view(job);
    const double scale = pdlkit::GlyphScaleOf(f, YResolution(view));
    std::vector<uint8_t> bits;
    for (uint32_t i = 0; i < count; ++i) {
      const POINTL at = op->positions[i];
      bool inX = at.x >= clip.left;
      if (!inX && at.x >= 0 && fonts) {
        // Only a glyph starting left of the clip needs its width: it stays when it reaches in.
        GLYPHMETRICS gm;
        int32_t w = 0;
        if (pdlkit::GlyphBitmap(fonts, op->text[i], bits, &gm, scale)) {
          w = static_cast<int32_t>(gm.gmBlackBoxX);
          // A box of 24 dots or less fills at most three bytes and is taken as 25 dots wide for
          // Shift-JIS fonts.
          if (f.charset == SHIFTJIS_CHARSET && (gm.gmBlackBoxX + 7) / 8 < 4) w = 25;
        } else if (fonts->GetAdvanceWidths(op->text[i], op->text[i], &w)) {
          w = static_cast<int32_t>(w * scale);
        }
        // With the clip starting at 100, a glyph at 90 that is 15 wide reaches 105 and stays; one
        // that is 10 wide ends at 100 and goes.
        inX = clip.left < at.x + w;
      }
      if (at.x >= 0 && inX && at.x <= clip.right + 1 && clip.top <= at.y && at.y <= clip.bottom + 1)
        kept.Add(op->text[i], at);
    }
  }
  if (kept.codes.empty()) return;
  // The first glyph kept may not be the first of the run, so the cursor starts from the kept list.
  printer->SetCursor(kept.positions[0], kept.positions[1]);
  printer->WriteGlyphRun(static_cast<uint16_t>(std::min<size_t>(kept.codes.size(), 0xFFFF)), kept.codes.data(),
                         kept.positions.data());
}

void CPdlPcl5e::WriteClippedRotatedText(TextOutOp* op) {
  const uint32_t count = std::min(op->textLength, op->glyphCount);
  if (count == 0 || !op->positions) return;
  RECT clip{};
  Kept kept;
  if (!GetTextClipRect(op, &clip)) {
    for (uint32_t i = 0; i < count; ++i) kept.Add(op->text[i], op->positions[i]);
  } else {
    const FontInfo& f = *op->font->GetFontInfo();
    jobview::JobView view(job);
    const double h = std::trunc(pdlkit::PointSizeOf(f, YResolution(view)) * YResolution(view) / 72.0);
    // The font's width stands for every glyph of the run, so no glyph needs to be measured.
    const double w = f.width;
    const double a = f.escapement == 0 ? 0 : f.escapement * 3.14159265 / 1800;
    // Negated because device y grows downwards while escapement turns counter-clockwise.
    const double t = -a;
    for (uint32_t i = 0; i < count; ++i) {
      const POINTL at = op->positions[i];
      // Turns the middle of the glyph cell about its start point. For a width of 40 and a height
      // of 100 the centre is (x + 20, y - 50) upright and (x - 50, y - 20) at 900.
      const double cx = at.x + (w / 2 * std::cos(t) - (-h / 2) * std::sin(t));
      const double cy = std::trunc(at.y + (w / 2 * std::sin(t) + (-h / 2) * std::cos(t)));
      // The centre decides, with one dot of slack on each side, but the position stored is the
      // glyph's start, which is what the printer needs.
      if (at.x >= 0 && cx >= clip.left - 1 && cx <= clip.right + 1 && cy >= clip.top - 1 && cy <= clip.bottom + 1)
        kept.Add(op->text[i], at);
    }
  }
  if (kept.codes.empty()) return;
  printer->SetCursor(kept.positions[0], kept.positions[1]);
  printer->WriteGlyphRun(static_cast<uint16_t>(std::min<size_t>(kept.codes.size(), 0xFFFF)), kept.codes.data(),
                         kept.positions.data());
}

void CPdlPcl5e::SendGlyphImage(const uint8_t* bits, int32_t x, int32_t y, int32_t width, int32_t height,
                               CApiObjRegion* clip, const RECT* rect) {
  if (!bits || width <= 0 || height <= 0) return;
  // A single rectangle crops the image; otherwise the bounds passed in do, and with neither the
  // image goes out whole.
  const RECT* c = IsSingleRectangle(clip) ? clip->GetRectangle() : nullptr;
  if (c && (x + width < c->left || y + height < c->top || c->right < x || c->bottom < y)) return;
  const uint32_t r = (static_cast<uint32_t>(width) + 7) / 8, s = (r + 3) / 4 * 4;
  int32_t left = x, right = x + width, top = y, bottom = y + height;
  if (c) {
    left = std::max<int32_t>(x, c->left), right = std::min<int32_t>(x + width, c->right);
    top = std::max<int32_t>(y, c->top), bottom = std::min<int32_t>(y + height, c->bottom);
  } else if (rect) {
    // std::clamp requires the rectangle's left not to exceed its right, nor its top its bottom.
    // The outer maximum keeps the cursor from becoming negative.
    left = std::max<int32_t>(std::clamp<int32_t>(x, rect->left, rect->right), 0);
    right = std::max<int32_t>(std::clamp<int32_t>(x + width, rect->left, rect->right), 0);
    top = std::max<int32_t>(std::clamp<int32_t>(y, rect->top, rect->bottom), 0);
    bottom = std::max<int32_t>(std::clamp<int32_t>(y + height, rect->top, rect->bottom), 0);
  }
  if (left >= right || top >= bottom) return;
  // The cursor goes to the first visible dot, not to the image's corner, and the raster's size is
  // set before it is started.
  printer->SetCursor(left, top);
  printer->SetRasterWidth(right - left);
  printer->SetRasterHeight(bottom - top);
  printer->StartRaster(1);
  // Hidden dots on the left split into whole bytes and a bit shift: 11 dots skip 1 byte and shift
  // by 3.
  const uint32_t k = static_cast<uint32_t>(left - x), skip = k / 8;
  const uint32_t visible = (static_cast<uint32_t>(right - left) + 7) / 8;
  std::vector<uint8_t> row(s + 1, 0);
  for (int32_t i = top; i < bottom; ++i) {
    // Counted from the image's top, so rows above the visible part are passed over.
    const uint8_t* from = bits + static_cast<size_t>(i - y) * s;
    std::fill(row.begin(), row.end(), uint8_t{0});
    pdlkit::CopyBitsShifted(static_cast<int>(k % 8), r - skip, r, from + skip, row.data());
    // Bits right of the visible part are not ink of this raster.
    const uint32_t w = static_cast<uint32_t>(right - left);
    // With 13 dots visible, 5 fall in the last byte, and the mask 0xF8 keeps just those.
    if (w % 8) row[visible - 1] = static_cast<uint8_t>(row[visible - 1] & (0xFF << (8 - w % 8)));
    TransferRowPackBits(row.data(), visible);
  }
  printer->EndRaster();
}
