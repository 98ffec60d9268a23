// Raster operations outside the recognised sequences. PDF has no raster operations, so each
// operation is split into the part that does not read the page (its operand: the source, the
// inverted source, the brush, black or white, or source and brush together) and the way that
// operand meets the page: replacing it, or combined by AND, OR or XOR, which the Multiply,
// Lighten and Difference blend modes paint (exactly where the operand's components are 0 or
// full: black, white and the pure colours). An operand of source and brush together is
// composed by the render filter into a bitmap of the blit's size, as the job's own blits
// compose. An operation that selects between its result on black and its result on white by
// the page (the first within the second) is the second in Multiply and the first in Screen over
// it, exact for a black and white page and a black and white brush; one of any other form is
// composed against white paper and painted over the page.
#include <cstdint>
#include <cstdlib>

#include "PdfDrawSupport.h"
#include "PdlPdf.h"
#include "printerdata/DebugMessage.h"
#include "umcore/ApiObjBitmap.h"
#include "umcore/ApiObjBrush.h"
#include "umcore/ApiPrintJob.h"
#include "umcore/ApiRenderFilter.h"
#include "umcore/ChainOpRecords.h"

using namespace pdfdraw;

namespace pdfdraw {

RopPlan PlanRop(uint8_t rop) {
  // Bit (P << 2 | S << 1 | D) of the index is the result for pattern P, source S and
  // destination D: the even bits are the result on a black page, the odd bits on a white one.
  const uint8_t onBlack = rop & 0x55, onWhite = static_cast<uint8_t>((rop >> 1) & 0x55);
  const auto operand = [](uint8_t evenBits) { return static_cast<uint8_t>(evenBits | evenBits << 1); };
  if (onBlack == onWhite) return {rop, RopBlend::kNone};
  if (onBlack == 0) return {operand(onWhite), RopBlend::kMultiply};
  if (onWhite == 0x55) return {operand(onBlack), RopBlend::kLighten};
  if (onWhite == (~onBlack & 0x55)) return {operand(onBlack), RopBlend::kDifference};
  // The page selects between the result on black and the result on white, the first within
  // the second (ROP 0xE2: the brush where the source is set, else the page).
  if ((onBlack & ~onWhite) == 0) return {operand(onWhite), RopBlend::kSelect, operand(onBlack)};
  return {operand(onWhite), RopBlend::kOnWhite};
}

}  // namespace pdfdraw

namespace {

constexpr COLORREF kWhite = 0xFFFFFF;
constexpr uint8_t kOperandBlack = 0x00, kOperandWhite = 0xFF, kOperandSource = 0xCC, kOperandNotSource = 0x33,
                  kOperandBrush = 0xF0, kOperandNotBrush = 0x0F;
constexpr PdfExtGStateParams kMultiply{1000, 1000, "Multiply"};
constexpr PdfExtGStateParams kLighten{1000, 1000, "Lighten"};
constexpr PdfExtGStateParams kDifference{1000, 1000, "Difference"};
constexpr PdfExtGStateParams kScreen{1000, 1000, "Screen"};

const PdfExtGStateParams* StateOf(RopBlend blend) {
  switch (blend) {
    case RopBlend::kMultiply: return &kMultiply;
    case RopBlend::kLighten: return &kLighten;
    case RopBlend::kDifference: return &kDifference;
    default: return nullptr;
  }
}

}  // namespace

CApiObjBitmap* CPdlPdf::MakeWhiteArea(int32_t width, int32_t height) {
  CApiRenderFilter* filter = m_job ? m_job->GetRenderFilter() : nullptr;
  if (!filter || width <= 0 || height <= 0) return nullptr;
  CApiObjBitmap* area = m_job->CreateBitmap(false);
  if (!area) return nullptr;
  area->Reset(static_cast<uint32_t>(width), static_cast<uint32_t>(height), 24, 1);
  area->SetTrueColor24();
  area->CreateDib(nullptr);
  if (!area->GetBits()) {
    delete area;
    return nullptr;
  }
  BitBltOp clear{};
  clear.target = area;
  clear.targetWidth = width;
  clear.targetHeight = height;
  clear.foregroundRop = clear.backgroundRop = kRopWhiteness;
  filter->RenderBitBlt(&clear, 1);
  return area;
}

CApiObjBitmap* CPdlPdf::ComposeOperand(uint8_t operand, const RasterBlit& blit) {
  CApiRenderFilter* filter = m_job ? m_job->GetRenderFilter() : nullptr;
  const int32_t width = std::abs(blit.dest.right - blit.dest.left), height = std::abs(blit.dest.bottom - blit.dest.top);
  CApiObjBitmap* area = filter ? MakeWhiteArea(width, height) : nullptr;
  if (!area) return nullptr;
  const uint32_t rop = uint32_t{operand} << 16;
  // The filter paints a brush as realised for the bitmap it is made for: a copy of the record's
  // brush is made for the area, laid from the area's pixel (0, 0), the blit's top left. The
  // record's brush stays as the job made it.
  CApiObjBrush* brush = nullptr;
  if (blit.brush) {
    brush = m_job->CreateBrush(false);
    if (!brush) {
      delete area;
      return nullptr;
    }
    brush->CopyFrom(blit.brush);
    brush->SetForeColor(blit.brush->GetForeColor());
    brush->SetTargetBitmap(area);
    const POINT* origin = blit.brush->GetOrigin();
    brush->SetOrigin((origin ? origin->x : 0) - blit.dest.left, (origin ? origin->y : 0) - blit.dest.top);
  }
  // The call's own operation, drawn whole into the area with the one operation.
  const auto intoArea = [&](auto op) {
    op.target = area;
    op.brush = brush;
    op.clip = nullptr;
    op.mask = nullptr;
    op.targetX = op.targetY = 0;
    op.targetWidth = width;
    op.targetHeight = height;
    op.foregroundRop = op.backgroundRop = rop;
    return op;
  };
  int drawn = 0;
  if (blit.stretch) {
    StretchBltOp op = intoArea(*blit.stretch);
    drawn = filter->RenderStretchBlt(&op, 0);
  } else {
    BitBltOp op = intoArea(blit.blit ? *blit.blit : BitBltOp{});
    drawn = filter->RenderBitBlt(&op, 1);
  }
  delete brush;
  if (drawn != 1) {
    delete area;
    return nullptr;
  }
  return area;
}

bool CPdlPdf::FillWithBrush(CApiObjBrush* brush, const RECTL& dest, bool inverted) {
  const uint32_t style = BrushStyle(brush);
  if (style == BS_SOLID) {
    const COLORREF color = brush->GetForeColor() & kWhite;
    m_printer->SetFillColor(inverted ? ~color & kWhite : color);
  } else if (!inverted && (style == BS_HATCHED || style == BS_DIBPATTERNPT)) {
    if (style == BS_HATCHED && !brush->IsHatchBuilt() && !brush->BuildHatchPattern(8, 8, false, 1, 1)) return false;
    if (!FetchPatternDib(brush) || !m_printer->UsePattern(brush, true, false)) return false;
  } else {
    return false;
  }
  m_printer->Rectangles(&dest, 1);
  m_printer->Fill(1);
  return true;
}

void CPdlPdf::DrawRasterOperation(uint32_t rop, const RasterBlit& blit) {
  const RopPlan plan = PlanRop(static_cast<uint8_t>(rop >> 16));
  // Multiply and Screen over the transparent backdrop paint the operand unchanged, as AND on
  // white paper does; OR and XOR need the paper.
  if (plan.blend == RopBlend::kLighten || plan.blend == RopBlend::kDifference) m_printer->PaintPaperUnderPage();
  if (plan.blend == RopBlend::kSelect) {
    // The result on white paper where the page is white (AND), then the result on black paper
    // added where it is black (the first layer left it black there; where the page is white the
    // second result lies within the first, and Screen leaves it).
    DrawOperand(plan.operand, &kMultiply, blit);
    DrawOperand(plan.onBlack, &kScreen, blit);
    return;
  }
  DrawOperand(plan.operand, StateOf(plan.blend), blit);
}

void CPdlPdf::DrawOperand(uint8_t operand, const PdfExtGStateParams* blend, const RasterBlit& blit) {
  m_printer->SaveState();
  if (blend) m_printer->UseExtGState(*blend);
  bool drawn = false;
  switch (operand) {
    case kOperandBlack:
    case kOperandWhite:
      m_printer->SetFillColor(operand == kOperandWhite ? kWhite : 0);
      m_printer->Rectangles(&blit.dest, 1);
      m_printer->Fill(1);
      drawn = true;
      break;
    case kOperandSource:
    case kOperandNotSource:
      if (blit.source) {
        ImageOptions options;
        if (operand == kOperandNotSource) options.flags = kImageOptionInvert;
        m_printer->DrawImage(blit.source, blit.matrix, &options);
        drawn = true;
      }
      break;
    case kOperandBrush:
    case kOperandNotBrush:
      drawn = blit.brush && FillWithBrush(blit.brush, blit.dest, operand == kOperandNotBrush);
      break;
    default:
      break;
  }
  if (!drawn) {
    // Source and brush together (or a brush the page cannot paint inverted): the filter
    // composes the operand, which is drawn as an image over the blit's rectangle.
    if (CApiObjBitmap* area = ComposeOperand(operand, blit)) {
      const float matrix[6] = {static_cast<float>(blit.dest.right - blit.dest.left), 0, 0,
                               static_cast<float>(blit.dest.bottom - blit.dest.top), static_cast<float>(blit.dest.left),
                               static_cast<float>(blit.dest.top)};
      const ImageOptions options;
      m_printer->DrawImage(area, matrix, &options);
      delete area;
    } else {
      // Without a filter (or memory for its bitmap) the source is the nearest the page gets.
      debugmsg::Failure("CPdlPdf::BitBlt", "no render filter bitmap to compose the raster operation in; the source is copied");
      const ImageOptions options;
      if (blit.source) m_printer->DrawImage(blit.source, blit.matrix, &options);
    }
  }
  m_printer->RestoreState();
}
