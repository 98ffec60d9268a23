// The drawing services the text writers use: the clip of a run, its opaque background, the
// brush of its glyphs, the clip to the text's bounds, the clip's bounds and one-bit images of
// glyphs. They write through the stream writer, whose state cache drops what is in force
// already; the clip and the brushes are those of the drawing operations.
#include <algorithm>
#include <vector>

#include "PdlPclXL.h"
#include "umcore/ApiObjBrush.h"
#include "umcore/ApiObjFont.h"
#include "umcore/ApiObjRegion.h"
#include "umcore/ChainOpRecords.h"

namespace {

constexpr uint8_t kInterior = 0;
constexpr uint8_t kTextGraySpace = 1;
constexpr uint8_t kTextRgbSpace = 2;
constexpr uint8_t kNonZeroWinding = 0;
constexpr uint8_t kNoCompression = 0;
constexpr uint8_t kOneBit = 0;
constexpr uint8_t kDirectPixel = 0;
constexpr int32_t kTextBandRows = 200;
constexpr uint32_t kNoOperationMix = 11;
// The ternary raster operation of each binary mix 1-16.
constexpr uint8_t kMixRop[17] = {0x00, 0x00, 0x05, 0x0A, 0x0F, 0x50, 0x55, 0x5A, 0x5F,
                                 0xA0, 0xA5, 0xAA, 0xAF, 0xF0, 0xF5, 0xFA, 0xFF};

int16_t ToInt16Clamped(int32_t v) { return static_cast<int16_t>(std::clamp<int32_t>(v, INT16_MIN, INT16_MAX)); }

}  // namespace

// The clip of a run as every drawing operation sets it: a rectangle, a rectangle list or a
// clip path, or the page without a region.
void CPdlPclXL::ApplyClip(CApiObjRegion* region) { SetClip(region, kInterior); }

// The glyphs' brush as a drawing operation selects it (solid, hatched or a pattern); a brush
// that has no LOGBRUSH paints in its foreground colour.
void CPdlPclXL::SelectTextBrush(CApiObjBrush* brush) {
  if (brush && brush->GetLogBrush()) {
    SelectBrush(brush);
    return;
  }
  const COLORREF colour = brush ? brush->GetForeColor() : 0;
  const uint8_t r = GetRValue(colour), g = GetGValue(colour), b = GetBValue(colour);
  if (colorMode == kColour) {
    printer->WriteSetColorSpace(kTextRgbSpace);
    if (countColorPages && !colorPage && !(r == g && g == b)) colorPage = 1;
    printer->WriteSetBrushRGB(r, g, b);
  } else {
    printer->WriteSetColorSpace(kTextGraySpace);
    printer->WriteSetBrushGray(AdjustGrey(static_cast<uint8_t>((5 * r + 9 * g + 2 * b) >> 4), brightness, contrast));
  }
}

int CPdlPclXL::FillOpaqueRectangle(TextOutOp* op) {
  if (!op || !op->opaqueRect || !op->opaqueBrush) return 1;
  const uint32_t mix = op->backgroundMix & 0xFF;
  if (mix == kNoOperationMix || mix == 0 || mix > 16) return 1;
  printer->WriteSetROP(kMixRop[mix]);
  printer->WriteNewPath();
  SelectTextBrush(op->opaqueBrush);
  printer->WriteSetNullPen();
  printer->WriteSetFillMode(kNonZeroWinding);
  const RECTL& r = *op->opaqueRect;
  printer->WriteRectangle(ToInt16Clamped(r.left), ToInt16Clamped(r.top), ToInt16Clamped(r.right), ToInt16Clamped(r.bottom));
  return 1;
}

int CPdlPclXL::ClipToTextBounds(TextOutOp* op, bool vertical) {
  if (!op || !op->clip || !op->opaqueRect) return 0;
  RECTL box = op->bounds;
  const TextPiece run = WholeRun(op);
  if (GetCharShearX(run, vertical) != 0 || GetCharShearY(run, vertical) != 0) {
    const int32_t size = GetCharSize(*op->font->GetFontInfo());
    box.left -= size;
    box.right += size;
  }
  printer->WriteNewPath();
  printer->WriteRectanglePath(ToInt16Clamped(box.left), ToInt16Clamped(box.top), ToInt16Clamped(box.right), ToInt16Clamped(box.bottom));
  printer->WriteSetClipIntersect(-1, kInterior);
  clipSubPathCount = 0;
  return 0;
}

bool CPdlPclXL::GetClipBounds(TextOutOp* op, RECT* out) {
  RECT box{op->bounds.left, op->bounds.top, op->bounds.right, op->bounds.bottom};
  if (op->clip) {
    RECT region{};
    if (op->clip->GetBox(&region) == 0) return false;
    box = region;
  }
  // Limited to the page's printable extents; without the printer data's paper record, to the
  // page's top-left corner only.
  if (!LimitToPrintableArea(&box)) {
    box.left = std::max<LONG>(box.left, 0);
    box.top = std::max<LONG>(box.top, 0);
  }
  if (box.right <= box.left || box.bottom <= box.top) return false;
  *out = box;
  return true;
}

// A one-bit image of rows padded to 4 bytes (ink = 1) with its top-left corner at
// (x, y - height), in bands of at most 200 rows. The rows go inverted, so that ink is 0 and
// the text ROP paints the brush there.
int CPdlPclXL::DrawMonoBitmap(const uint8_t* bits, int32_t x, int32_t y, int32_t width, int32_t height) {
  if (!bits || width <= 0 || height <= 0 || width > 0xFFFF || height > 0xFFFF) return 0;
  const size_t stride = ((static_cast<size_t>(width) + 31) / 32) * 4;
  std::vector<uint8_t> band;
  try {
    band.resize(stride * static_cast<size_t>(std::min(height, kTextBandRows)));
  } catch (const std::bad_alloc&) {
    return 0;
  }
  printer->WriteSetCursor(ToInt16Clamped(x), ToInt16Clamped(y - height));
  printer->WriteSetColorSpace(kTextGraySpace);
  CPclXLImageBracket image(*printer, kOneBit, kDirectPixel, static_cast<uint16_t>(width), static_cast<uint16_t>(height),
                           static_cast<uint16_t>(width), static_cast<uint16_t>(height));
  for (int32_t first = 0; first < height; first += kTextBandRows) {
    const int32_t rows = std::min(kTextBandRows, height - first);
    const uint8_t* from = bits + stride * static_cast<size_t>(first);
    for (size_t i = 0; i < stride * static_cast<size_t>(rows); ++i) band[i] = static_cast<uint8_t>(~from[i]);
    printer->WriteReadImage(kNoCompression, static_cast<uint16_t>(first), static_cast<uint16_t>(rows),
                            stride * static_cast<size_t>(rows), band.data());
  }
  return 0;
}
