// Blits: BitBlt and StretchBlt as images, image masks, filled rectangles and patterns. PDF
// has no raster operations, so the sequences applications use for transparent output are
// recognised: XOR, AND (mask), XOR blits become an image mask and an image drawn through it;
// PATINVERT, AND, PATINVERT becomes the mask painted in the brush colour.
#include <cstdint>
#include <cstdlib>

#include "PdfDrawSupport.h"
#include "PdlPdf.h"
#include "umcore/ApiObjBitmap.h"
#include "umcore/ApiObjBrush.h"
#include "umcore/ApiPrintJob.h"
#include "umcore/ApiRenderFilter.h"
#include "umcore/ChainOpRecords.h"

using namespace pdfdraw;

namespace {

constexpr COLORREF kWhite = 0xFFFFFF;
constexpr uint32_t kStretchBlackOnWhite = 1;
// Covers the low byte of m_rasterState. StretchBlt turns an 8-bit or 24-bit source into a mask
// only while this whole byte is zero.
constexpr uint32_t kRasterSequenceBits = 0xFF;
constexpr PdfExtGStateParams kPatternAndAlpha{200, 200};

bool IsWhite(const RGBQUAD& entry) { return ColorOfEntry(entry) == kWhite; }

// A 1-bit source whose colour table holds exactly two colours.
bool IsTwoColorMono(const BITMAPINFOHEADER* h) { return h->biBitCount == 1 && h->biClrUsed == 2; }

// For a PDF image mask, the pair 0,1 paints where a sample is 0 and the pair 1,0 paints where it
// is 1. The callers choose the pair by which sample value has to leave ink.
void SetDecode(ImageOptions& options, int32_t first, int32_t second) {
  options.decode[0] = first;
  options.decode[1] = second;
}

// Right and bottom of a pattern fill are inclusive in GDI's PATCOPY of these sequences.
int32_t Inclusive(int32_t edge) { return edge > 1 ? edge - 1 : edge; }

}  // namespace

// The result only decides between a flat rectangle, a pattern fill and an image. Several codes
// fold into one here, so BitBlt goes back to the unmapped code wherever the exact operation
// matters; kRopPatInvert, for instance, comes out as kRopPatCopy.
uint32_t CPdlPdf::MapBitBltRop(uint32_t rop) {
  switch (rop) {
    case 0x1100A6: case 0x440328: case 0x550009: return kRopBlackness;
    case 0x30032A: case kRopColorSelect: case 0xFC008A: return 0xFC008A;
    case kRopPatInvert: case kRopPatAnd: return kRopPatCopy;
    case kRopSrcAnd: case kRopSrcPaint: case kRopSrcInvert: return kRopSrcCopy;
    case kRopMergeCopy: return kRopMergeCopy;
    case kRopSourceOverPattern: case kRopMergePaint: return kRopNotSrcCopy;
    case kRopPatPaint: return 0xF3022A;
    default: return rop;
  }
}

// Works as a toggle around the AND step: the first PATINVERT stores a colour in m_brushColorMemo,
// the closing one puts it back to -1. While the memo holds a colour, BitBlt paints 1-bit SRCAND
// sources and pattern fills with it.
void CPdlPdf::RememberBrushColor(CApiObjBrush* brush) {
  // A stored colour means this call closes the sequence, so the memo is cleared whatever brush
  // comes with it.
  if (m_brushColorMemo != -1) {
    m_brushColorMemo = -1;
    return;
  }
  const uint32_t style = BrushStyle(brush);
  if (!brush) return;
  if (style == BS_SOLID) {
    m_brushColorMemo = static_cast<int32_t>(brush->GetForeColor() & 0xFFFFFF);
  } else if (style == BS_HATCHED) {
    const COLORREF back = brush->GetBackColor() & 0xFFFFFF;
    // A white background leaves the memo at -1, so a following 1-bit SRCAND is kept as a mask
    // instead of being painted in a colour.
    if (back != kWhite) m_brushColorMemo = static_cast<int32_t>(back);
  } else if (style == BS_DIBPATTERNPT) {
    const BITMAPINFO* dib = brush->GetPatternDib();
    if (!dib) return;
    const BITMAPINFOHEADER& h = dib->bmiHeader;
    // Only an 8 by 8 pattern with one bit per pixel can stand for a single colour. The height may
    // be negative, as in a top-down DIB.
    if (h.biWidth != 8 || std::abs(h.biHeight) != 8 || h.biBitCount != 1) return;
    if (const RGBQUAD* entries = PatternEntries(brush, 1))
      m_brushColorMemo = static_cast<int32_t>(ColorOfEntry(entries[0]));
  }
}

// Renders the part of the source that the blit uses into a new 24-bit bitmap of the target size.
// The caller owns the result and must delete it. Null comes back without a job, filter or source,
// for a target size of zero or less, or when the bitmap gets no bits; BitBlt then draws the source
// itself.
CApiObjBitmap* CPdlPdf::MakeTrueColorSource(BitBltOp* op, CApiObjBitmap* source) {
  CApiRenderFilter* filter = m_job ? m_job->GetRenderFilter() : nullptr;
  if (!filter || !source || op->targetWidth <= 0 || op->targetHeight <= 0) return nullptr;
  CApiObjBitmap* copy = m_job->CreateBitmap(false);
  if (!copy) return nullptr;
  copy->Reset(static_cast<uint32_t>(op->targetWidth), static_cast<uint32_t>(op->targetHeight), 24, 1);
  copy->SetTrueColor24();
  copy->CreateDib(nullptr);
  if (!copy->GetBits()) {
    delete copy;
    return nullptr;
  }
  BitBltOp clear{};
  clear.target = copy;
  clear.targetWidth = op->targetWidth;
  clear.targetHeight = op->targetHeight;
  // The copy is made white first, so pixels that the source does not cover stay white.
  clear.foregroundRop = clear.backgroundRop = kRopWhiteness;
  filter->RenderBitBlt(&clear, 1);
  BitBltOp fill = clear;
  fill.source = source;
  fill.sourceX = op->sourceX;
  fill.sourceY = op->sourceY;
  fill.foregroundRop = fill.backgroundRop = kRopSrcCopy;
  filter->RenderBitBlt(&fill, 1);
  return copy;
}

// Runs in three stages: steps that only change state return early, fills are drawn as rectangles,
// and the rest goes out as an image with options chosen by the raster code. m_rasterState and
// m_brushColorMemo carry a sequence from one call to the next, and StretchBlt shares the raster
// state, so the order of calls matters.
int CPdlPdf::BitBlt(int, BitBltOp* op) {
  if (!op || op->sourceX < 0 || op->sourceY < 0) return 0;
  if (op->source && !op->source->GetBits()) return 0;
  const uint32_t rop = op->foregroundRop;
  // Outside a masked sequence PATINVERT puts nothing on the page; it only stores or clears the
  // brush colour. This comes before OpenPageContent, so no page content is opened for it.
  if (rop == kRopPatInvert && !(m_rasterState & kMasked)) {
    RememberBrushColor(op->brush);
    return 0;
  }
  // An XOR with no mask before it is the opening step of a sequence. It is dropped, because the
  // image is drawn by the XOR that follows the AND.
  if (rop == kRopSrcInvert && !(m_rasterState & (kMasked | kMaskPending))) return 0;
  m_printer->OpenPageContent(false);
  ApplyClip(op->clip);
  RECTL dest{op->targetX, op->targetY, op->targetX + op->targetWidth, op->targetY + op->targetHeight};
  const uint32_t drawn = MapBitBltRop(rop);

  if (drawn == kRopBlackness || drawn == kRopWhiteness) {
    m_printer->SetFillColor(drawn == kRopBlackness ? 0 : kWhite);
    m_printer->Rectangles(&dest, 1);
    m_printer->Fill(1);
    return 0;
  }
  if (drawn == kRopPatInvert || drawn == kRopPatCopy) {
    CApiObjBrush* brush = op->brush;
    if (!brush) return 0;
    const uint32_t style = BrushStyle(brush);
    if (style == BS_SOLID) {
      const COLORREF color = brush->GetForeColor();
      // Tests the unmapped code, since the mapping has already turned PATINVERT into PATCOPY.
      // Inverting within 24 bits makes 0x0000FF into 0xFFFF00.
      m_printer->SetFillColor(rop == kRopPatInvert ? ~color & 0xFFFFFF : color);
      // With targetX 10 and targetWidth 50 the right edge goes from 60 to 59; an edge of 1 or less
      // stays as it is.
      dest.right = Inclusive(dest.right);
      dest.bottom = Inclusive(dest.bottom);
    } else if (style == BS_DIBPATTERNPT) {
      const BITMAPINFO* dib = FetchPatternDib(brush);
      if (!dib) return 1;
      if (m_brushColorMemo < 0) {
        // StretchBlt has seen the opening XOR, so the pattern is not painted now. For kRopPatAnd
        // the kPatternAnd bit is left behind, which lets the next SRCINVERT in StretchBlt draw its
        // image.
        if (m_rasterState & kXorPending) {
          if (rop == kRopPatAnd) m_rasterState |= kPatternAnd;
          return 0;
        }
        if (dib->bmiHeader.biBitCount != 1) return 0;
        if (RGBQUAD* entries = PatternEntries(brush, 2)) {
          ExchangeRedBlue(entries[0]);
          ExchangeRedBlue(entries[1]);
        }
        m_printer->UsePattern(brush, true, false);
      } else {
        if (RGBQUAD* entries = PatternEntries(brush, 1))
          entries[0] = EntryOfColor(static_cast<COLORREF>(m_brushColorMemo));
        m_printer->UsePattern(brush, true, true);
      }
    } else {
      return 0;
    }
    m_printer->Rectangles(&dest, 1);
    m_printer->Fill(1);
    return 0;
  }

  CApiObjBitmap* source = op->source ? op->source : op->target;
  BITMAPINFOHEADER* header = source ? source->GetInfoHeader() : nullptr;
  if (!header || !source->GetBits()) return 0;
  // A PDF image fills a unit square; this matrix scales it to the target size and moves it to the
  // target position.
  float matrix[6] = {static_cast<float>(op->targetWidth), 0, 0, static_cast<float>(op->targetHeight),
                     static_cast<float>(op->targetX), static_cast<float>(op->targetY)};
  ImageOptions options;
  CApiObjBitmap* image = source;
  CApiObjBitmap* copy = nullptr;
  bool restoreClip = false;
  // True when the blit does not take the source whole at its own size, for example a source 100
  // wide going to a target 40 wide. The mask and image steps then work on a cut copy.
  const bool mustCut = op->sourceX != 0 || op->sourceY != 0 ||
                       (op->source && (header->biWidth != op->targetWidth || std::abs(header->biHeight) != op->targetHeight));
  RGBQUAD* colors = source->GetColorTable();

  if (rop == kRopSrcInvert) {
    // The early return above ensures that kMasked or kMaskPending is set here. Clearing the bit
    // ends the sequence, so the next XOR counts as an opening step again.
    if (m_rasterState & kMasked) {
      options.flags = kImageOptionPlaced;
      m_rasterState &= ~kMasked;
    } else {
      options.flags = kImageOptionExplicitMask;
      m_rasterState &= ~kMaskPending;
      if (mustCut) copy = MakeTrueColorSource(op, source);
    }
  } else if (rop == kRopSrcAnd && header->biBitCount == 1) {
    // This is the AND between two PATINVERT calls: the 1-bit source becomes a stencil painted in
    // the remembered colour.
    if (m_brushColorMemo >= 0) {
      m_printer->SetFillColor(static_cast<COLORREF>(m_brushColorMemo));
      options.flags = kImageOptionDecode | kImageOptionImageMask;
      SetDecode(options, 1, 0);
      // The whole bitmap is placed at its own size, with its origin moved back by the source
      // offset. With targetX 100 and sourceX 20 it starts at 80, so source column 20 lands on 100.
      matrix[0] = static_cast<float>(header->biWidth);
      matrix[3] = static_cast<float>(std::abs(header->biHeight));
      matrix[4] = static_cast<float>(std::abs(op->targetX - op->sourceX));
      matrix[5] = static_cast<float>(std::abs(op->targetY - op->sourceY));
    } else {
      if (mustCut || op->mask) copy = MakeTrueColorSource(op, source);
      options.flags = kImageOptionDecode | kImageOptionImageMask | kImageOptionKeepAsMask;
      // MakeTrueColorSource may return null even when a cut was wanted, so the flags and the
      // decode pair depend on the copy and not on mustCut.
      if (copy && copy->GetInfoHeader()->biBitCount == 24) options.flags |= kImageOptionWhiteMask;
      if (copy)
        SetDecode(options, 0, 1);
      else
        SetDecode(options, 1, 0);
      // Lets the next SRCINVERT pass the early return and be drawn through this mask.
      m_rasterState |= kMaskPending;
    }
  } else if (rop == kRopColorSelect) {
    if (IsTwoColorMono(header) && op->brush) {
      colors[0] = EntryOfColor(op->brush->GetForeColor());
      options.flags = kImageOptionColorKeyMask;
    } else if (op->brush) {
      // The matrix below uses the bitmap's own size, which can exceed the target, so drawing is
      // clipped to the target rectangle. The saved state must be restored after DrawImage, or the
      // clip would also cut later drawing.
      m_printer->SaveState();
      m_printer->Rectangles(&dest, 1);
      m_printer->ClipPath(true);
      matrix[0] = static_cast<float>(header->biWidth);
      matrix[3] = static_cast<float>(std::abs(header->biHeight));
      options.color = op->brush->GetForeColor();
      restoreClip = true;
    }
  } else if (rop == kRopSourceOverPattern && IsTwoColorMono(header) && op->brush) {
    const COLORREF color = op->brush->GetForeColor();
    colors[0] = EntryOfColor(color);
    m_printer->SetFillColor(color);
    options.flags = kImageOptionDecode | kImageOptionImageMask;
    SetDecode(options, 1, 0);
  }
  if (copy) image = copy;
  m_printer->DrawImage(image, matrix, &options);
  if (restoreClip) m_printer->RestoreState();
  // Only the temporary copy is owned here; deleting null does nothing when the source was drawn
  // directly.
  delete copy;
  return 0;
}

// Follows the same sequences as BitBlt but draws everything as an image. It also records the
// opening XOR, which BitBlt reads when a pattern step comes in between.
int CPdlPdf::StretchBlt(int, StretchBltOp* op) {
  // Only zero sizes are turned away; negative ones go into the matrix with their sign.
  if (!op || op->targetWidth == 0 || op->targetHeight == 0) return 0;
  if (op->source && !op->source->GetBits()) return 0;
  const uint32_t rop = op->foregroundRop;
  // With no mask or pattern step before it, the XOR is only noted and nothing is drawn.
  // kXorPending then makes a following 1-bit SRCAND count as a mask.
  if (rop == kRopSrcInvert && !(m_rasterState & (kMasked | kMaskPending | kPatternAnd))) {
    m_rasterState |= kXorPending;
    return 0;
  }
  m_printer->OpenPageContent(false);
  ApplyClip(op->clip);
  CApiObjBitmap* source = op->source ? op->source : op->target;
  BITMAPINFOHEADER* header = source ? source->GetInfoHeader() : nullptr;
  if (!header || !source->GetBits()) return 0;
  const float matrix[6] = {static_cast<float>(op->targetWidth), 0, 0, static_cast<float>(op->targetHeight),
                           static_cast<float>(op->targetX), static_cast<float>(op->targetY)};
  ImageOptions options;
  RGBQUAD* colors = source->GetColorTable();

  if (rop == kRopSrcInvert) {
    if (m_rasterState & kMasked) {
      options.flags = kImageOptionPlaced;
      m_rasterState &= ~kMasked;
    } else if (m_rasterState & kMaskPending) {
      options.flags = kImageOptionExplicitMask;
      m_rasterState &= ~kMaskPending;
    } else if (m_rasterState & kPatternAnd) {
      m_rasterState &= ~kPatternAnd;
      if (m_printer->GetPdfVersion() != 0) m_printer->UseExtGState(kPatternAndAlpha);
    }
    // Cleared on each of the paths above, so the next sequence starts with its own opening XOR.
    m_rasterState &= ~kXorPending;
  } else if (rop == kRopSrcAnd) {
    const bool firstWhite = colors && IsWhite(colors[0]);
    if (header->biBitCount == 1) {
      // A 1-bit AND becomes a mask if any one of these signs is present; otherwise it is drawn as
      // an ordinary image and the state stays unchanged.
      if ((m_rasterState & kXorPending) || op->stretchMode == kStretchBlackOnWhite || firstWhite) {
        options.flags = kImageOptionDecode | kImageOptionImageMask | kImageOptionKeepAsMask;
        // The mask has to paint the samples that are not white. If entry 0 is white those are the
        // 1 samples, hence 1,0; otherwise the 0 samples are painted.
        if (firstWhite)
          SetDecode(options, 1, 0);
        else
          SetDecode(options, 0, 1);
        m_rasterState = (m_rasterState | kMaskPending) & ~kXorPending;
      }
    } else if ((header->biBitCount == 8 || (header->biBitCount == 24 && op->stretchMode == kStretchBlackOnWhite)) &&
               !(m_rasterState & kRasterSequenceBits)) {
      // Sources with more colours have no two-entry table to judge by, so they are flagged as
      // white masks, and only when no sequence is under way.
      options.flags = kImageOptionDecode | kImageOptionImageMask | kImageOptionKeepAsMask | kImageOptionWhiteMask;
      SetDecode(options, 0, 1);
      m_rasterState |= kMaskPending;
    }
  } else if (rop == kRopColorSelect && op->brush) {
    if (header->biBitCount == 8 && colors && header->biClrUsed > 0) {
      colors[0] = EntryOfColor(op->brush->GetForeColor());
      options.flags = kImageOptionColorKeyMask;
    } else if (header->biBitCount == 24) {
      options.color = op->brush->GetForeColor();
    }
  } else if (rop == kRopSourceOverPattern && IsTwoColorMono(header) && op->brush) {
    const COLORREF color = op->brush->GetForeColor();
    colors[0] = EntryOfColor(color);
    m_printer->SetFillColor(color);
    options.flags = kImageOptionDecode | kImageOptionImageMask;
    SetDecode(options, 1, 0);
  } else if (rop == kRopSrcPaint && (m_rasterState & kMaskPending)) {
    // An OR after the mask step closes the sequence just as an XOR does: the image is drawn
    // through the pending mask. Without a pending mask, SRCPAINT is drawn as a plain image.
    options.flags = kImageOptionExplicitMask;
    m_rasterState &= ~kMaskPending;
  }
  m_printer->DrawImage(source, matrix, &options);
  return 0;
}
