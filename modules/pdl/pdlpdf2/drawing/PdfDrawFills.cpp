// Area fills: FillRects, and FillPath with the XOR, AND, XOR sequence of path fills that
// applications use for transparent shapes (the AND shape becomes a clip, the closing XOR is
// filled inside it).
#include <cstdint>

#include "PdfDrawSupport.h"
#include "PdlPdf.h"
#include "umcore/ApiObjBrush.h"
#include "umcore/ApiPrintJob.h"
#include "umcore/ApiRenderFilter.h"
#include "umcore/ChainOpRecords.h"

using namespace pdfdraw;

namespace {

// Bits 16-31 of the raster state: the opening XOR fills that wait for their closing XOR.
constexpr uint32_t kSkippedXorUnit = 0x10000;
constexpr uint32_t kSkippedXorMask = 0xFFFF0000;
constexpr PdfExtGStateParams kSequenceAlpha{650, 650};

int FillRuleOfMode(uint32_t fillMode) { return IsWindingFill(fillMode) ? 1 : 2; }

}  // namespace

int CPdlPdf::FillRects(int, FillRectsOp* op) {
  if (!op || !op->brush) return 0;
  CApiObjBrush* brush = op->brush;
  const uint32_t style = BrushStyle(brush);
  if (style == BS_NULL) return 0;
  m_printer->OpenPageContent(false);
  ApplyClip(op->clip);
  if (style == BS_SOLID) {
    m_printer->SetFillColor(brush->GetForeColor());
  } else if (style == BS_HATCHED || style == BS_DIBPATTERNPT) {
    // The hatch lines over their background, a pattern brush's tile in its own colours, as
    // Paint paints them; nothing when the pattern cannot be made (the level's last fill colour
    // or pattern is not the brush's).
    if (style == BS_HATCHED && !brush->IsHatchBuilt() && !brush->BuildHatchPattern(8, 8, false, 1, 1)) return 0;
    if (!FetchPatternDib(brush)) return 0;
    m_printer->UsePattern(brush, true, false);
  }
  if (!op->rects || op->count == 0) return 0;
  DrawRectangles(op->rects, op->count);
  m_printer->Fill(1);
  return 0;
}

// The clip region filled with the brush (a window's background, a hatched area): the region is
// the clip, its bounds the rectangle that is filled. A hatch is painted with its background,
// as GDI paints it in the opaque background mode.
int CPdlPdf::Paint(int, PaintOp* op) {
  if (!op || !op->brush || (op->foregroundMix & 0xFF) == kMixNop) return 0;
  CApiObjBrush* brush = op->brush;
  const uint32_t style = BrushStyle(brush);
  if (style == BS_NULL) return 0;
  const RECTL& b = op->bounds;
  if (b.right <= b.left || b.bottom <= b.top) return 0;
  m_printer->OpenPageContent(false);
  ApplyClip(op->clip);
  if (style == BS_SOLID) {
    m_printer->SetFillColor(brush->GetForeColor());
  } else if (style == BS_HATCHED || style == BS_DIBPATTERNPT) {
    if (style == BS_HATCHED && !brush->IsHatchBuilt() && !brush->BuildHatchPattern(8, 8, false, 1, 1)) return 1;
    if (!FetchPatternDib(brush)) return 1;
    m_printer->UsePattern(brush, true, false);
  } else {
    return 0;
  }
  m_printer->Rectangles(&b, 1);
  m_printer->Fill(1);
  return 0;
}

int CPdlPdf::FillPath(int, FillPathOp* op) {
  if (!op || op->foregroundMix == kMixNop || !op->brush) return 0;
  const uint32_t mix = op->foregroundMix;
  // Without a render filter every path counts as visible.
  if (CApiRenderFilter* filter = m_job ? m_job->GetRenderFilter() : nullptr) {
    RECT bounds{op->bounds.left, op->bounds.top, op->bounds.right, op->bounds.bottom};
    if (filter->GetClipBounds(op->clip, &bounds) < 0) return 0;
  }
  ExpireSequences();
  if (mix == kMixXor && !(m_rasterState & kMasked)) {
    if ((m_rasterState & kSkippedXorMask) != kSkippedXorMask) m_rasterState += kSkippedXorUnit;
    return 0;
  }
  CApiObjBrush* brush = op->brush;
  const uint32_t style = BrushStyle(brush);
  if (style == BS_NULL) return 0;
  m_printer->OpenPageContent(false);
  ApplyClip(op->clip);

  const bool pattern = style == BS_HATCHED || style == BS_DIBPATTERNPT;
  const bool sequenceShape = mix == kMixAnd && op->path && (m_rasterState & kXorPending);
  if (sequenceShape) HideProvisionalXor();
  if (mix == kMixAnd && m_brushColorMemo >= 0) {
    // The AND of a PATINVERT, AND, PATINVERT sequence: the opening inversion is taken back.
    HideProvisionalXor();
    m_patternSequenceDrawn = true;
  }
  if (style == BS_SOLID) {
    m_printer->SetFillColor(brush->GetForeColor());
  } else if (pattern) {
    if (style == BS_HATCHED && !brush->IsHatchBuilt() && !brush->BuildHatchPattern(8, 8, false, 1, 1)) return 1;
    if (style == BS_DIBPATTERNPT && (op->fillMode & kFillWithPatternImage)) return FillPathWithPatternImage(op);
    if (!FetchPatternDib(brush)) return 1;
    if (mix == kMixAnd) {
      if (!sequenceShape) {
        if (RGBQUAD* entries = PatternEntries(brush, 1))
          entries[0] = PatternEntryOfColor(m_brushColorMemo >= 0 ? static_cast<COLORREF>(m_brushColorMemo)
                                                          : brush->GetForeColor());
        m_printer->UsePattern(brush, true, true);
      }
    } else {
      m_printer->UsePattern(brush, true, false);
    }
  }

  // A painting or clipping operator without a path is not valid content: a record without
  // points paints nothing but still takes its place in a sequence.
  const bool hasPath = HasPoints(op->path);
  if (mix == kMixXor) {
    if (m_rasterState & kSkippedXorMask) m_rasterState -= kSkippedXorUnit;
    if (!(m_rasterState & kSkippedXorMask)) m_rasterState &= ~kMasked;
    if (!hasPath) return 0;
    DrawPath(op->path);
    m_printer->Fill(FillRuleOfMode(op->fillMode));
    return 0;
  }
  if (!hasPath) return 0;
  if (mix == kMixAnd && (style == BS_SOLID || (pattern && sequenceShape))) {
    m_printer->SaveState();
    DrawPath(op->path);
    m_printer->ClipPath(true);
    m_rasterState |= kMasked;
    if (style != BS_SOLID && m_printer->GetPdfVersion() != 0) m_printer->UseExtGState(kSequenceAlpha);
    if (m_patternSequenceDrawn) m_brushColorMemoEnd = m_printer->GetContentLength();
    return 0;
  }
  DrawPath(op->path);
  m_printer->Fill(FillRuleOfMode(op->fillMode));
  if (m_patternSequenceDrawn) m_brushColorMemoEnd = m_printer->GetContentLength();
  return 0;
}

int CPdlPdf::FillPathWithPatternImage(FillPathOp* op) {
  if (!op || !HasPoints(op->path) || !op->brush) return 0;
  CApiObjBrush* brush = op->brush;
  m_printer->OpenPageContent(false);
  ApplyClip(op->clip);
  m_printer->UsePattern(brush, true, true);
  DrawPath(op->path);
  m_printer->Fill(1);
  ApplyClip(nullptr);
  return 0;
}
