// Blits: BitBlt and StretchBlt as images, image masks, filled rectangles and patterns. PDF
// has no raster operations, so the sequences applications use for transparent output are
// recognised: XOR, AND (mask), XOR blits become an image mask and an image drawn through it;
// PATINVERT, AND, PATINVERT becomes the mask painted in the brush colour. Every other raster
// operation is drawn by DrawRasterOperation (PdfDrawRops.cpp).
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <vector>

#include "PdfDrawSupport.h"
#include "PdfPageTree.h"
#include "PdlPdf.h"
#include "printerdata/DebugMessage.h"
#include "umcore/ApiObjBitmap.h"
#include "umcore/ApiObjBrush.h"
#include "umcore/ApiPrintJob.h"
#include "umcore/ApiRenderFilter.h"
#include "umcore/ChainOpRecords.h"

using namespace pdfdraw;

namespace {

constexpr COLORREF kBlitWhite = 0xFFFFFF;
constexpr uint32_t kStretchBlackOnWhite = 1;
// Mask over the low byte of m_rasterState. StretchBlt tests it to learn whether a sequence step is
// under way before it takes an 8-bit or 24-bit AND for a new mask.
constexpr uint32_t kRasterSequenceBits = 0xFF;
constexpr PdfExtGStateParams kPatternAndAlpha{200, 200};
// XOR with a black and white source: white inverts, black leaves the page as it is.
constexpr PdfExtGStateParams kXorBlend{1000, 1000, "Difference"};

bool IsWhite(const RGBQUAD& entry) { return ColorOfEntry(entry) == kBlitWhite; }

// A 1-bit source whose colour table holds exactly two colours.
bool IsTwoColorMono(const BITMAPINFOHEADER* h) { return h->biBitCount == 1 && h->biClrUsed == 2; }

// For an image mask PDF reads the pair as a choice of which samples are painted: 0 1 paints the 0
// bits, 1 0 paints the 1 bits. The callers swap the two values to reverse a mask without touching
// its pixels.
void SetDecode(ImageOptions& options, int32_t first, int32_t second) {
  options.decode[0] = first;
  options.decode[1] = second;
}

// The largest source that becomes a stencil (pixels per side).
constexpr int32_t kMaxStencilSide = 32767;

// Grey level (0-255) of a colour.
uint32_t Luminance(uint32_t red, uint32_t green, uint32_t blue) { return (299 * red + 587 * green + 114 * blue) / 1000; }

// A 1-bit stencil of the source's light pixels (luminance of half or more), rows in the source's
// order and at its stride; empty when the format is not one read here. Throws std::bad_alloc.
std::vector<uint8_t> LightPixelStencil(const BITMAPINFOHEADER& h, const uint8_t* bits, const RGBQUAD* colors) {
  // A negative height marks a top-down bitmap. Only its size matters here, because the rows are
  // copied in the order they are stored and the caller repeats the signed height in the mask's
  // header.
  const int32_t width = h.biWidth, height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
  const uint32_t bpp = h.biBitCount;
  if (!bits || width <= 0 || height <= 0 || width > kMaxStencilSide || height > kMaxStencilSide ||
      h.biCompression != BI_RGB)
    return {};
  const bool indexed = bpp == 1 || bpp == 4 || bpp == 8;
  if (!indexed && bpp != 24 && bpp != 32) return {};
  if (indexed && !colors) return {};
  // A biClrUsed of 0 means a full table, and a count too large for the depth is cut down. At 4
  // bits 0 gives 16 entries; at 8 bits 300 gives 256.
  const uint32_t entries = indexed ? (h.biClrUsed ? std::min<uint32_t>(h.biClrUsed, 1u << bpp) : 1u << bpp) : 0;
  // DIB rows are padded to 4 bytes. A row of 10 pixels at 24 bits has 240 bits, so (240 + 31) / 32
  // * 4 = 32 bytes, while its stencil row takes (10 + 31) / 32 * 4 = 4 bytes.
  const size_t sourceStride = (static_cast<size_t>(width) * bpp + 31) / 32 * 4;
  const size_t stride = (static_cast<size_t>(width) + 31) / 32 * 4;
  std::vector<uint8_t> stencil(stride * static_cast<size_t>(height), 0);
  for (int32_t y = 0; y < height; ++y) {
    const uint8_t* row = bits + sourceStride * static_cast<size_t>(y);
    uint8_t* out = stencil.data() + stride * static_cast<size_t>(y);
    for (int32_t x = 0; x < width; ++x) {
      uint32_t grey = 0;
      if (indexed) {
        const size_t bit = static_cast<size_t>(x) * bpp;
        // The leftmost pixel sits in the highest bits of a byte. At 4 bits, x = 3 gives bit 12:
        // byte 1, shifted by 8 - 4 - 4 = 0, so the low half of that byte is the index.
        const uint32_t index = (row[bit / 8] >> (8 - bpp - bit % 8)) & ((1u << bpp) - 1);
        // An index beyond the table is never looked up; the pixel keeps grey 0 and counts as dark.
        if (index < entries) grey = Luminance(colors[index].rgbRed, colors[index].rgbGreen, colors[index].rgbBlue);
      } else {
        // The job's bitmaps hold red, green, blue.
        const uint8_t* px = row + static_cast<size_t>(x) * (bpp / 8);
        grey = Luminance(px[0], px[1], px[2]);
      }
      // The weights matter for saturated colours: pure green gives 587 * 255 / 1000 = 149 and is
      // light, pure red gives 76 and is dark. The stencil was filled with zeros, so only light
      // pixels need a write.
      if (grey >= 128) out[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
    }
  }
  return stencil;
}

// Right and bottom of a pattern fill are inclusive in GDI's PATCOPY of these sequences.
int32_t Inclusive(int32_t edge) { return edge > 1 ? edge - 1 : edge; }

}  // namespace

// Folds raster operations into the few shapes BitBlt draws directly. BitBlt uses the result only
// to pick the black, white and brush fills, and goes on testing the unmapped code elsewhere, so
// PATINVERT and PATAND can share the PATCOPY path and still be told apart there.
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

// Works as a toggle: the first PATINVERT stores a colour, the next one clears it. -1 means no
// colour is held, which cannot clash with a colour because those are masked to 24 bits. A null
// brush, a white hatch background or a pattern other than 8 by 8 at 1 bit leaves -1, so the
// following PATINVERT counts as an opening one again.
void CPdlPdf::RememberBrushColor(CApiObjBrush* brush) {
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
    if (back != kBlitWhite) m_brushColorMemo = static_cast<int32_t>(back);
  } else if (style == BS_DIBPATTERNPT) {
    const BITMAPINFO* dib = brush->GetPatternDib();
    if (!dib) return;
    const BITMAPINFOHEADER& h = dib->bmiHeader;
    if (h.biWidth != 8 || std::abs(h.biHeight) != 8 || h.biBitCount != 1) return;
    if (const RGBQUAD* entries = PatternEntries(brush, 1))
      m_brushColorMemo = static_cast<int32_t>(ColorOfPatternEntry(entries[0]));
  }
}

void CPdlPdf::DrawProvisionalXor(CApiObjBitmap* source, const float matrix[6]) {
  // Difference blending works against what is already painted, so the paper has to be there first:
  // a white source on white paper gives 255 - 255 = 0, black. On an unpainted backdrop the white
  // would simply stay white.
  m_printer->PaintPaperUnderPage();
  m_printer->SaveState();
  // The graphics state is kept because the drawing itself stays in the page content.
  // HideProvisionalXor later acts on this state alone, so it must not be shared with other
  // drawings.
  m_provisionalXor = m_printer->UseOwnExtGState(kXorBlend);
  const ImageOptions options;
  m_printer->DrawImage(source, matrix, &options);
  m_printer->RestoreState();
  // Measured after RestoreState so that the restore counts as part of the XOR. Taken earlier, the
  // length would differ at the next blit and ExpireSequences would close the sequence at once.
  m_provisionalXorEnd = m_printer->GetContentLength();
}

// Paints the brush where the source is light and leaves the rest of the page alone. The stencil is
// made before any colour or pattern is set, so a source that cannot be read returns false with
// nothing sent to the page.
bool CPdlPdf::DrawBrushThroughSource(CApiObjBitmap* source, CApiObjBrush* brush, const float matrix[6]) {
  const BITMAPINFOHEADER* header = source ? source->GetInfoHeader() : nullptr;
  const uint32_t style = BrushStyle(brush);
  if (!header || style == BS_NULL) return false;
  std::vector<uint8_t> stencil;
  try {
    stencil = LightPixelStencil(*header, source->GetBits(), source->GetColorTable());
  } catch (const std::bad_alloc&) {
    // The brush would be missing from the page: the document fails instead.
    m_printer->FailDocument("CPdlPdf::BitBlt", "out of memory for the stencil of the source's light pixels");
    return false;
  }
  if (stencil.empty()) return false;
  if (style == BS_SOLID) {
    m_printer->SetFillColor(brush->GetForeColor());
  } else if (style == BS_HATCHED || style == BS_DIBPATTERNPT) {
    // A hatch brush has no pattern bitmap until it is built, so this must come before
    // FetchPatternDib.
    if (style == BS_HATCHED && !brush->IsHatchBuilt() && !brush->BuildHatchPattern(8, 8, false, 1, 1)) return false;
    if (!FetchPatternDib(brush)) return false;
    m_printer->UsePattern(brush, true, false);
  } else {
    return false;
  }
  BITMAPINFOHEADER mask{};
  mask.biSize = sizeof mask;
  mask.biWidth = header->biWidth;
  // The signed height is passed on unchanged: the stencil keeps the source's row order, and a
  // changed sign would turn the mask upside down.
  mask.biHeight = header->biHeight;
  mask.biPlanes = 1;
  mask.biBitCount = 1;
  mask.biCompression = BI_RGB;
  mask.biSizeImage = static_cast<DWORD>(stencil.size());
  mask.biClrUsed = 2;
  const RGBQUAD colors[2] = {{0, 0, 0, 0}, {255, 255, 255, 0}};
  ImageOptions options;
  options.flags = kImageOptionDecode | kImageOptionImageMask;
  // The stencil's 1 bits are the light pixels, and 1 0 makes those the painted ones.
  SetDecode(options, 1, 0);
  m_printer->DrawBitmap(&mask, stencil.data(), colors, matrix, &options);
  return true;
}

void CPdlPdf::DrawProvisionalPatternXor(CApiObjBrush* brush, const RECTL& area) {
  m_printer->PaintPaperUnderPage();
  m_printer->SaveState();
  m_provisionalXor = m_printer->UseOwnExtGState(kXorBlend);
  const bool drawn = FillWithBrush(brush, area, false);
  m_printer->RestoreState();
  if (!drawn) {
    // A brush the page cannot paint: the filter composes it.
    RasterBlit raster;
    raster.brush = brush;
    raster.dest = area;
    DrawRasterOperation(kRopPatInvert, raster);
    // What the filter composed is not tied to the blend state, so hiding that state could not take
    // it back. With null here a closing PATINVERT that directly follows is drawn as a second
    // inversion instead of being dropped.
    m_provisionalXor = nullptr;
    return;
  }
  m_provisionalXorEnd = m_printer->GetContentLength();
}

// The length of the page content serves as a clock. If a step ended at 5000 and the length is
// still 5000, nothing came between; at 5120 something was drawn and the step is dropped. BitBlt
// and StretchBlt call this before they look at any sequence state, since stale bits would turn an
// unrelated blit into the end of a sequence.
void CPdlPdf::ExpireSequences() {
  const uint32_t length = m_printer->GetContentLength();
  // An opening XOR stays open to a sequence only while nothing else was drawn after it.
  if (m_provisionalXor && length != m_provisionalXorEnd) m_provisionalXor = nullptr;
  // So do the pending steps of the blit sequences (an XOR waiting for its AND, a mask for its
  // image) and a PATINVERT's brush colour: a drawing between the steps ends the sequence.
  if ((m_rasterState & kSequenceSteps) && length != m_sequenceEnd) m_rasterState &= ~kSequenceSteps;
  if (m_brushColorMemo >= 0 && length != m_brushColorMemoEnd) {
    m_brushColorMemo = -1;
    m_patternSequenceDrawn = false;
  }
}

// Has to run after the step's last output, or the step's own drawing would make ExpireSequences
// end the sequence.
void CPdlPdf::NoteSequenceStep() {
  if (m_rasterState & kSequenceSteps) m_sequenceEnd = m_printer->GetContentLength();
}

void CPdlPdf::HideProvisionalXor() {
  m_printer->HideExtGState(m_provisionalXor);
  m_provisionalXor = nullptr;
}

// Renders the part of the source that starts at sourceX, sourceY into a new bitmap of the target's
// size, without scaling. DrawImage fits a whole bitmap to its matrix, so a partial source has to
// be cut out this way first. The caller deletes the result; null means no cut could be made.
CApiObjBitmap* CPdlPdf::MakeTrueColorSource(BitBltOp* op, CApiObjBitmap* source) {
  if (!source) return nullptr;
  CApiObjBitmap* copy = MakeWhiteArea(op->targetWidth, op->targetHeight);
  if (!copy) return nullptr;
  BitBltOp fill{};
  fill.target = copy;
  fill.targetWidth = op->targetWidth;
  fill.targetHeight = op->targetHeight;
  fill.source = source;
  fill.sourceX = op->sourceX;
  fill.sourceY = op->sourceY;
  fill.foregroundRop = fill.backgroundRop = kRopSrcCopy;
  m_job->GetRenderFilter()->RenderBitBlt(&fill, 1);
  return copy;
}

// Steps run in a fixed order: expire old sequences, handle an opening or closing PATINVERT, handle
// an opening SRCINVERT, then plain fills, and last the blits that need a source. Returns 1 when
// the source has no pixels or a pattern cannot be obtained, and 0 otherwise, also when there is
// nothing to draw.
int CPdlPdf::BitBlt(int, BitBltOp* op) {
  if (!op || op->sourceX < 0 || op->sourceY < 0) return 0;
  if (op->source && !op->source->GetBits()) {
    debugmsg::Failure("CPdlPdf::BitBlt", "the source bitmap has no pixels (its DIB could not be made); nothing is drawn");
    return 1;
  }
  const uint32_t rop = op->foregroundRop;
  ExpireSequences();
  if (rop == kRopPatInvert && !(m_rasterState & kMasked)) {
    // Read before RememberBrushColor, which clears the colour on the closing call.
    const bool closing = m_brushColorMemo >= 0;
    RememberBrushColor(op->brush);
    if (closing && (m_patternSequenceDrawn || m_provisionalXor)) {
      // The sequence drew the brush through its mask, or nothing came between the two
      // inversions, which cancel: the opening inversion stays hidden, this one is not drawn.
      HideProvisionalXor();
      m_patternSequenceDrawn = false;
      return 0;
    }
    m_patternSequenceDrawn = false;
    // Set before the early return too, so that a remembered colour survives to the next blit even
    // when this one draws nothing. It is set again below once the inversion has been drawn.
    m_brushColorMemoEnd = m_printer->GetContentLength();
    if (!op->brush || op->targetWidth <= 0 || op->targetHeight <= 0) return 0;
    m_printer->OpenPageContent(false);
    ApplyClip(op->clip);
    const RECTL area{op->targetX, op->targetY, op->targetX + op->targetWidth, op->targetY + op->targetHeight};
    DrawProvisionalPatternXor(op->brush, area);
    m_brushColorMemoEnd = m_printer->GetContentLength();
    return 0;
  }
  if (rop == kRopSrcInvert && !(m_rasterState & (kMasked | kMaskPending))) {
    // Drawn as XOR now; an AND and XOR that follow take it back.
    if (!op->source || !op->source->GetInfoHeader() || op->targetWidth <= 0 || op->targetHeight <= 0) return 0;
    const BITMAPINFOHEADER* header = op->source->GetInfoHeader();
    // The image is fitted to the whole target, so any offset or difference in size would scale the
    // source or show the wrong part of it. BitBlt itself never scales.
    const bool cut = op->sourceX != 0 || op->sourceY != 0 || header->biWidth != op->targetWidth ||
                     std::abs(header->biHeight) != op->targetHeight;
    m_printer->OpenPageContent(false);
    ApplyClip(op->clip);
    CApiObjBitmap* copy = cut ? MakeTrueColorSource(op, op->source) : nullptr;
    if (cut && !copy) return 0;
    // The matrix maps the unit square, which a PDF image fills, onto the target. A target of 100
    // by 50 at 20, 30 gives 100 0 0 50 20 30.
    const float matrix[6] = {static_cast<float>(op->targetWidth), 0, 0, static_cast<float>(op->targetHeight),
                             static_cast<float>(op->targetX), static_cast<float>(op->targetY)};
    DrawProvisionalXor(copy ? copy : op->source, matrix);
    delete copy;
    return 0;
  }
  m_printer->OpenPageContent(false);
  ApplyClip(op->clip);
  RECTL dest{op->targetX, op->targetY, op->targetX + op->targetWidth, op->targetY + op->targetHeight};
  const uint32_t drawn = MapBitBltRop(rop);
  RasterBlit raster;
  raster.brush = op->brush;
  raster.dest = dest;
  raster.blit = op;

  // A PATAND belongs to a sequence only when a brush colour is held or a stretched XOR is waiting.
  // On its own it is a real raster operation and must not reach the PATCOPY path, which would
  // paint over the page.
  if (rop == kRopDstInvert || (rop == kRopPatAnd && m_brushColorMemo < 0 && !(m_rasterState & kXorPending))) {
    DrawRasterOperation(rop, raster);
    return 0;
  }
  if (drawn == kRopBlackness || drawn == kRopWhiteness) {
    m_printer->SetFillColor(drawn == kRopBlackness ? 0 : kBlitWhite);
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
      // PATINVERT gets this far only while kMasked is set. The colour is then inverted in its 24
      // bits: 0x0000FF becomes 0xFFFF00.
      m_printer->SetFillColor(rop == kRopPatInvert ? ~color & 0xFFFFFF : color);
      dest.right = Inclusive(dest.right);
      dest.bottom = Inclusive(dest.bottom);
    } else if (style == BS_DIBPATTERNPT) {
      const BITMAPINFO* dib = FetchPatternDib(brush);
      if (!dib) return 1;
      if (m_brushColorMemo < 0) {
        if (m_rasterState & kXorPending) {
          // This PATAND is the middle step of XOR, PATAND, XOR. Nothing is painted now; the bit
          // tells the closing SRCINVERT in StretchBlt to draw its image with the kPatternAndAlpha
          // state.
          if (rop == kRopPatAnd) m_rasterState |= kPatternAnd;
          HideProvisionalXor();
          NoteSequenceStep();
          return 0;
        }
        // The tile in its own colours, at any depth.
        m_printer->UsePattern(brush, true, false);
      } else {
        // The colour held from the opening PATINVERT replaces the tile's first entry, and this has
        // to happen before UsePattern takes the brush.
        if (RGBQUAD* entries = PatternEntries(brush, 1))
          entries[0] = PatternEntryOfColor(static_cast<COLORREF>(m_brushColorMemo));
        m_printer->UsePattern(brush, true, true);
      }
    } else if (style == BS_HATCHED) {
      // The hatch with its background, as GDI paints it in the opaque background mode.
      if (!brush->IsHatchBuilt() && !brush->BuildHatchPattern(8, 8, false, 1, 1)) return 1;
      if (!FetchPatternDib(brush)) return 1;
      m_printer->UsePattern(brush, true, false);
    } else {
      return 0;
    }
    m_printer->Rectangles(&dest, 1);
    m_printer->Fill(1);
    return 0;
  }

  // Without a source the target bitmap itself is drawn, and then a difference in size alone does
  // not call for a cut.
  CApiObjBitmap* source = op->source ? op->source : op->target;
  BITMAPINFOHEADER* header = source ? source->GetInfoHeader() : nullptr;
  if (!header || !source->GetBits()) return 0;
  float matrix[6] = {static_cast<float>(op->targetWidth), 0, 0, static_cast<float>(op->targetHeight),
                     static_cast<float>(op->targetX), static_cast<float>(op->targetY)};
  ImageOptions options;
  CApiObjBitmap* image = source;
  CApiObjBitmap* copy = nullptr;
  bool restoreClip = false;
  const bool mustCut = op->sourceX != 0 || op->sourceY != 0 ||
                       (op->source && (header->biWidth != op->targetWidth || std::abs(header->biHeight) != op->targetHeight));
  RGBQUAD* colors = source->GetColorTable();

  if (rop == kRopSrcInvert) {
    // An opening SRCINVERT has already returned above, so this one closes a sequence. Clearing the
    // bit lets the next SRCINVERT open a new one.
    if (m_rasterState & kMasked) {
      options.flags = kImageOptionPlaced;
      m_rasterState &= ~kMasked;
    } else {
      options.flags = kImageOptionExplicitMask;
      m_rasterState &= ~kMaskPending;
      if (mustCut) copy = MakeTrueColorSource(op, source);
    }
  } else if (rop == kRopSrcAnd && header->biBitCount == 1) {
    // Middle step of PATINVERT, AND, PATINVERT. The opening inversion is hidden, the mask is
    // painted in the held colour at the source's own size, and m_patternSequenceDrawn makes the
    // closing PATINVERT draw nothing.
    if (m_brushColorMemo >= 0) {
      HideProvisionalXor();
      m_patternSequenceDrawn = true;
      m_printer->SetFillColor(static_cast<COLORREF>(m_brushColorMemo));
      options.flags = kImageOptionDecode | kImageOptionImageMask;
      SetDecode(options, 1, 0);
      matrix[0] = static_cast<float>(header->biWidth);
      matrix[3] = static_cast<float>(std::abs(header->biHeight));
      matrix[4] = static_cast<float>(std::abs(op->targetX - op->sourceX));
      matrix[5] = static_cast<float>(std::abs(op->targetY - op->sourceY));
    } else {
      HideProvisionalXor();
      if (mustCut || op->mask) copy = MakeTrueColorSource(op, source);
      // The AND itself, in case no closing image follows; one that does covers it.
      raster.source = copy ? copy : source;
      raster.matrix = matrix;
      DrawRasterOperation(rop, raster);
      options.flags = kImageOptionDecode | kImageOptionImageMask | kImageOptionKeepAsMask;
      // The cut copy can differ in depth from the 1-bit source, so the flag and the decode order
      // follow the bitmap that is really kept as the mask.
      if (copy && copy->GetInfoHeader()->biBitCount == 24) options.flags |= kImageOptionWhiteMask;
      if (copy)
        SetDecode(options, 0, 1);
      else
        SetDecode(options, 1, 0);
      m_rasterState |= kMaskPending;
    }
  } else if (rop == kRopColorSelect) {
    if (IsTwoColorMono(header) && op->brush) {
      colors[0] = EntryOfColor(op->brush->GetForeColor());
      options.flags = kImageOptionColorKeyMask;
    } else if (op->brush) {
      // The image keeps the source's own size and the clip cuts it to the target: a source of 300
      // by 200 on a target of 100 by 50 is not shrunk, only its part inside the target shows. The
      // saved state must be restored after DrawImage, or the clip would stay on for later
      // drawings.
      m_printer->SaveState();
      m_printer->Rectangles(&dest, 1);
      m_printer->ClipPath(true);
      matrix[0] = static_cast<float>(header->biWidth);
      matrix[3] = static_cast<float>(std::abs(header->biHeight));
      options.color = op->brush->GetForeColor();
      restoreClip = true;
    }
  } else if (rop == kRopSourceOverPattern && IsTwoColorMono(header) && BrushStyle(op->brush) == BS_SOLID) {
    const COLORREF color = op->brush->GetForeColor();
    // The entry is changed in the table the source returned, not in a local copy.
    colors[0] = EntryOfColor(color);
    m_printer->SetFillColor(color);
    options.flags = kImageOptionDecode | kImageOptionImageMask;
    SetDecode(options, 1, 0);
  } else if (rop == kRopSourceOverPattern && op->brush && m_job && m_job->GetRenderFilter()) {
    // Any other source or brush: the filter composes the brush where the source is set.
    DrawRasterOperation(rop, raster);
    return 0;
  } else if (rop == kRopSourceOverPattern && op->brush) {
    // Without a filter: the brush where the source is light.
    if (mustCut) copy = MakeTrueColorSource(op, source);
    // If the cut fails nothing is drawn, since the uncut source would put the brush in the wrong
    // places.
    if (!mustCut || copy) DrawBrushThroughSource(copy ? copy : source, op->brush, matrix);
    delete copy;
    return 0;
  } else if (rop != kRopSrcCopy) {
    if (mustCut) copy = MakeTrueColorSource(op, source);
    raster.source = copy ? copy : source;
    raster.matrix = matrix;
    DrawRasterOperation(rop, raster);
    delete copy;
    return 0;
  } else if (mustCut && op->source) {
    // A copy of a part of the source draws that part only.
    copy = MakeTrueColorSource(op, source);
    if (!copy)
      debugmsg::Failure("CPdlPdf::BitBlt",
                        "no render filter bitmap to cut the source's part out of; the whole source is drawn");
  }
  if (copy) image = copy;
  m_printer->DrawImage(image, matrix, &options);
  if (restoreClip) m_printer->RestoreState();
  delete copy;
  // Moves the mark past the mask just drawn. Otherwise the closing PATINVERT would find the colour
  // expired and be drawn as a new opening one.
  if (m_patternSequenceDrawn) m_brushColorMemoEnd = m_printer->GetContentLength();
  NoteSequenceStep();
  return 0;
}

// Follows BitBlt's sequences but lets the matrix do the scaling, so no part is cut out of the
// source. Only sizes of 0 are turned away; a negative one mirrors the image, as with a width of
// -100 at x = 200, which runs from 200 back to 100.
int CPdlPdf::StretchBlt(int, StretchBltOp* op) {
  if (!op || op->targetWidth == 0 || op->targetHeight == 0) return 0;
  if (op->source && !op->source->GetBits()) {
    debugmsg::Failure("CPdlPdf::StretchBlt",
                      "the source bitmap has no pixels (its DIB could not be made); nothing is drawn");
    return 1;
  }
  const uint32_t rop = op->foregroundRop;
  ExpireSequences();
  // kPatternAnd is excluded as well, because after a PATAND this XOR is the closing one and has to
  // be drawn as an image further down.
  if (rop == kRopSrcInvert && !(m_rasterState & (kMasked | kMaskPending | kPatternAnd))) {
    // Drawn as XOR now; an AND and XOR that follow take it back.
    m_rasterState |= kXorPending;
    CApiObjBitmap* source = op->source ? op->source : op->target;
    if (!source || !source->GetInfoHeader() || !source->GetBits()) return 0;
    m_printer->OpenPageContent(false);
    ApplyClip(op->clip);
    const float matrix[6] = {static_cast<float>(op->targetWidth), 0, 0, static_cast<float>(op->targetHeight),
                             static_cast<float>(op->targetX), static_cast<float>(op->targetY)};
    DrawProvisionalXor(source, matrix);
    NoteSequenceStep();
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
  RasterBlit raster;
  raster.source = source;
  raster.brush = op->brush;
  raster.dest = RECTL{op->targetX, op->targetY, op->targetX + op->targetWidth, op->targetY + op->targetHeight};
  raster.matrix = matrix;
  raster.stretch = op;

  if (rop == kRopSrcInvert) {
    if (m_rasterState & kMasked) {
      options.flags = kImageOptionPlaced;
      m_rasterState &= ~kMasked;
    } else if (m_rasterState & kMaskPending) {
      options.flags = kImageOptionExplicitMask;
      m_rasterState &= ~kMaskPending;
    } else if (m_rasterState & kPatternAnd) {
      m_rasterState &= ~kPatternAnd;
      // Must come before the DrawImage at the end, because a graphics state affects only what is
      // drawn after it.
      if (m_printer->GetPdfVersion() != 0) m_printer->UseExtGState(kPatternAndAlpha);
    }
    m_rasterState &= ~kXorPending;
  } else if (rop == kRopSrcAnd) {
    const bool firstWhite = colors && IsWhite(colors[0]);
    if (header->biBitCount == 1) {
      // A 1-bit AND is taken as a mask only on one of these signs; otherwise only the raster
      // operation below is drawn. The decode order picks the pixels that are not white: if entry 0
      // is white the 1 bits are painted, else the 0 bits.
      if ((m_rasterState & kXorPending) || op->stretchMode == kStretchBlackOnWhite || firstWhite) {
        if (m_rasterState & kXorPending) HideProvisionalXor();
        options.flags = kImageOptionDecode | kImageOptionImageMask | kImageOptionKeepAsMask;
        if (firstWhite)
          SetDecode(options, 1, 0);
        else
          SetDecode(options, 0, 1);
        m_rasterState = (m_rasterState | kMaskPending) & ~kXorPending;
      }
    } else if ((header->biBitCount == 8 || (header->biBitCount == 24 && op->stretchMode == kStretchBlackOnWhite)) &&
               !(m_rasterState & kRasterSequenceBits)) {
      options.flags = kImageOptionDecode | kImageOptionImageMask | kImageOptionKeepAsMask | kImageOptionWhiteMask;
      SetDecode(options, 0, 1);
      m_rasterState |= kMaskPending;
    }
    // The AND itself, in case no closing image follows; one that does covers it. A mask kept
    // for that image is not drawn.
    DrawRasterOperation(rop, raster);
    // Without a kept mask the AND is complete. Going on would draw the source a second time, as an
    // ordinary image.
    if (!(options.flags & kImageOptionKeepAsMask)) return 0;
  } else if (rop == kRopColorSelect && op->brush) {
    if (header->biBitCount == 8 && colors && header->biClrUsed > 0) {
      colors[0] = EntryOfColor(op->brush->GetForeColor());
      options.flags = kImageOptionColorKeyMask;
    } else if (header->biBitCount == 24) {
      options.color = op->brush->GetForeColor();
    }
  } else if (rop == kRopSourceOverPattern && IsTwoColorMono(header) && BrushStyle(op->brush) == BS_SOLID) {
    const COLORREF color = op->brush->GetForeColor();
    colors[0] = EntryOfColor(color);
    m_printer->SetFillColor(color);
    options.flags = kImageOptionDecode | kImageOptionImageMask;
    SetDecode(options, 1, 0);
  } else if (rop == kRopSourceOverPattern && op->brush && m_job && m_job->GetRenderFilter()) {
    // Any other source or brush: the filter composes the brush where the source is set.
    DrawRasterOperation(rop, raster);
    return 0;
  } else if (rop == kRopSourceOverPattern && op->brush) {
    // Without a filter: the brush where the source is light.
    DrawBrushThroughSource(source, op->brush, matrix);
    return 0;
  } else if (rop == kRopSrcPaint && (m_rasterState & kMaskPending)) {
    // An OR closes the sequence just as an XOR does: the AND left black where the image goes, and
    // for any colour c both 0 | c and 0 ^ c give c.
    options.flags = kImageOptionExplicitMask;
    m_rasterState &= ~kMaskPending;
  } else if (rop != kRopSrcCopy) {
    DrawRasterOperation(rop, raster);
    return 0;
  }
  m_printer->DrawImage(source, matrix, &options);
  // Records the end of a kept mask so that the image which follows directly still finds it
  // pending.
  NoteSequenceStep();
  return 0;
}
