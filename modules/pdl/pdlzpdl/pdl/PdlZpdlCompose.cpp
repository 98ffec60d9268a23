// The raster operations of CPdlZpdl's block transfers that PostScript cannot draw from the call
// alone: the render filter composes them into 24-bit work bitmaps of the source's size, which
// are then drawn as an image in the place of the call.
//
// PostScript paints opaquely and cannot read the page, so an operation that combines the
// source or the brush with the page (SRCINVERT, 0xE20746, SRCAND and SRCPAINT of a picture,
// MERGEPAINT, PATPAINT, 0xB8074A) or the brush with the inverted source (0x30032A) is composed
// twice, over white and over black. A pixel that comes out white over white and black
// over black is one the operation leaves as the page had it: it is not painted, and whatever
// lies under it stays. Every other pixel is painted as the operation makes it over white
// paper; where the page under it is not white, a pixel the operation inverts or mixes with the
// page shows its value over white. A hatched PATCOPY is composed over white alone, so that its
// cell is GDI's; a PATINVERT is composed over white when it comes and drawn at the next call
// unless that call shows it opening the transparent-mask sequence.
//
// Where the module itself painted the page under such an operation with solid fills (what it
// keeps in m_pageContent), the operation is composed by the render filter over that page
// instead, as the printer would compose it: a pixel over a known part of the page is painted
// as the operation makes it there; the others as over white paper, as above.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "PdlZpdl.h"
#include "ZpdlEncoders.h"
#include "printerdata/PrinterData.h"
#include "umcore/ApiObjBitmap.h"
#include "umcore/ApiObjBrush.h"
#include "umcore/ApiObjRegion.h"
#include "umcore/ApiPrintJob.h"
#include "umcore/ApiRenderFilter.h"
#include "umcore/ChainOpRecords.h"

namespace {

// The sample value of pixels left unpainted (the image's MaskColor); a painted pixel of that
// very value is written one level darker in its last component.
constexpr uint8_t kKeySample = 254;
// A hatch's cell, pixels on each side.
constexpr int32_t kHatchCellPixels = 8;

size_t Stride24(int width) { return ((static_cast<size_t>(width) * 24 + 31) / 32) * 4; }

}  // namespace

bool CPdlZpdl::ComposesWithPage(const StretchBltOp* op, uint32_t rop) const {
  const BITMAPINFOHEADER* header = op->source ? op->source->GetInfoHeader() : nullptr;
  if (!header || op->mask) return false;
  const LOGBRUSH* log = op->brush ? op->brush->GetLogBrush() : nullptr;
  switch (rop) {
    case kRopSrcInvert:
    case kRopMergePaint:
    case kRopPatPaint:
    case kRopBrushWhereSourceBlack:
    case kRopDestWhereSourceWhite:
      // The reductions of these to other operations differ from them even over white paper.
      return true;
    case kRopBrushThroughSource:
      // A one-bit source under a solid brush is an image mask in the brush's colour.
      return !(header->biBitCount == 1 && log && log->lbStyle == BS_SOLID);
    case kRopSrcAnd:
    case kRopSrcPaint:
      // One-bit sources are image masks of the pixels the operation changes; after PATINVERT
      // the mask colour paints them.
      return header->biBitCount != 1 && m_maskColor == -1;
    default:
      return false;
  }
}

// Without a render filter, a work bitmap or a source of known size nothing is drawn.
void CPdlZpdl::DrawComposed(const StretchBltOp* op, uint32_t rop, bool keepPage, bool overPageWanted) {
  if (!renderFilter) return;
  const BITMAPINFOHEADER* header = op->source ? op->source->GetInfoHeader() : nullptr;
  const int width = header ? std::abs(op->sourceWidth) : std::abs(op->targetWidth);
  const int height = header ? std::abs(op->sourceHeight) : std::abs(op->targetHeight);
  if (width <= 0 || height <= 0) return;
  if (op->source && !op->source->GetBits()) return;
  auto makeWork = [&]() -> CApiObjBitmap* {
    CApiObjBitmap* work = m_job->CreateBitmap(false);
    if (!work) return nullptr;
    work->Reset(static_cast<uint32_t>(width), static_cast<uint32_t>(height), 24, 1);
    work->SetTrueColor24();
    work->CreateDib(nullptr);
    return work;
  };
  // The render filter composes in the job's order (24-bit pixels red first), as the image
  // writers read the work bitmaps.
  StretchBltOp call = *op;
  CApiObjBrush* brush = ComposeBrush(op->brush);
  if (brush) call.brush = brush;
  CApiObjBitmap* overWhite = makeWork();
  CApiObjBitmap* overBlack = keepPage ? makeWork() : nullptr;
  // Over a page known under the destination, the operation is composed over it too.
  std::vector<uint8_t> known;
  CApiObjBitmap* overPage = overPageWanted ? makeWork() : nullptr;
  const bool pageKnown = overPage && FillWithKnownPage(overPage, op, &known);
  if (!pageKnown) {
    delete overPage;
    overPage = nullptr;
  }
  const bool composed = overWhite && ComposeOnto(overWhite, &call, rop, kRopWhiteness) &&
                        (!keepPage || (overBlack && ComposeOnto(overBlack, &call, rop, kRopBlackness))) &&
                        (!overPage || ComposeOnto(overPage, &call, rop, kRopDestination));
  if (!composed) {
    OutputDebugStringA("CPdlZpdl::DrawComposed: no work bitmap for the raster operation\n");
  } else if (keepPage) {
    DrawKeyedImage(op, overWhite, overBlack, overPage, &known);
  } else {
    StretchBltOp image = *op;
    image.source = overWhite;
    image.mask = nullptr;
    image.sourceX = image.sourceY = 0;
    image.sourceWidth = width;
    image.sourceHeight = height;
    image.foregroundRop = image.backgroundRop = kRopSrcCopy;
    DrawSourceImage(&image, false, false);
  }
  delete overPage;
  delete overBlack;
  delete overWhite;
  delete brush;
}

// The brush as the render filter is to paint it, as a job brush of the call's own (null: the
// call's brush serves as it is). The filter reads a pattern's DIB with a blue-first colour
// table, while a job brush keeps the record's entries red first; and a hatch the filter
// realises itself loses its colours. A hatch goes as its 8 x 8 cell of one bit in the hatch
// and background colours, a DIB pattern of up to 8 bits with its table turned blue first.
CApiObjBrush* CPdlZpdl::ComposeBrush(CApiObjBrush* source) {
  const LOGBRUSH* log = source ? source->GetLogBrush() : nullptr;
  if (!log) return nullptr;
  const BITMAPINFO* dib = source->GetPatternDib();
  const bool hatch = log->lbStyle == BS_HATCHED;
  const bool pattern = (log->lbStyle == BS_DIBPATTERN || log->lbStyle == BS_DIBPATTERNPT) && dib &&
                       dib->bmiHeader.biBitCount <= 8 && source->GetPatternColors() && source->GetPatternBits();
  if (!hatch && !pattern) return nullptr;
  CApiObjBrush* brush = m_job->CreateBrush(false);
  if (!brush) return nullptr;
  brush->CopyFrom(source);
  brush->SetRgbQuadOrder(true);
  bool made = false;
  if (hatch) {
    made = brush->BuildHatchPattern(kHatchCellPixels, kHatchCellPixels, false, 1, 1);
  } else {
    const BITMAPINFOHEADER& from = dib->bmiHeader;
    if (BITMAPINFO* own = brush->AllocPatternDib(from.biWidth, std::abs(static_cast<int>(from.biHeight)),
                                                 from.biBitCount, 1, DIB_RGB_COLORS)) {
      const uint32_t all = 1u << from.biBitCount;
      const uint32_t entries = std::min(from.biClrUsed && from.biClrUsed < all ? from.biClrUsed : all,
                                        static_cast<uint32_t>(own->bmiHeader.biClrUsed));
      std::memcpy(brush->GetPatternColorTable(), source->GetPatternColors(), entries * sizeof(RGBQUAD));
      std::memcpy(brush->GetPatternBits(), source->GetPatternBits(),
                  std::min<size_t>(from.biSizeImage, own->bmiHeader.biSizeImage));
      own->bmiHeader.biHeight = from.biHeight;
      made = true;
    }
  }
  if (made) return brush;
  OutputDebugStringA("CPdlZpdl::ComposeBrush: the brush's pattern could not be made; the brush serves as it is\n");
  delete brush;
  return nullptr;
}

// The work bitmap cleared with the ground (WHITENESS or BLACKNESS; kRopDestination keeps it),
// then the call's source, mask and brush composed onto it by the operation. An ANSI job (environment 3) asks for the
// whole source as an unscaled request with its signed extent; there a 1-bit source only partly
// used is composed with its two colours taken as black and white.
bool CPdlZpdl::ComposeOnto(CApiObjBitmap* work, const StretchBltOp* op, uint32_t rop, uint32_t ground) {
  if (!work->GetBits()) return false;
  const BITMAPINFOHEADER* header = op->source ? op->source->GetInfoHeader() : nullptr;
  const int width = static_cast<int>(work->GetInfoHeader()->biWidth);
  const int height = std::abs(static_cast<int>(work->GetInfoHeader()->biHeight));
  // The ground kRopDestination keeps what the work bitmap holds (the page it was filled with).
  if (ground != kRopDestination) {
    BitBltOp clear{};
    clear.target = work;
    clear.targetWidth = width;
    clear.targetHeight = height;
    clear.foregroundRop = clear.backgroundRop = ground;
    renderFilter->RenderBitBlt(&clear, 1);
  }
  const bool ansiJob = m_job->GetEnvironmentKind() == kEnvironmentWin9x;
  const bool wholeSource = header && width == header->biWidth && height == std::abs(header->biHeight);
  if (ansiJob && wholeSource) {
    StretchBltOp compose = *op;
    compose.target = work;
    compose.clip = nullptr;
    compose.targetX = compose.targetY = 0;
    compose.targetWidth = width;
    compose.targetHeight = height;
    if (op->sourceWidth < 1) --compose.sourceX;
    if (op->sourceHeight < 1) ++compose.sourceY;
    compose.halftoneX = compose.halftoneY = 0;
    compose.stretchMode = 0;
    compose.foregroundRop = rop;
    compose.backgroundRop = op->backgroundRop;  // the filter's own value, passed unchanged
    renderFilter->RenderStretchBlt(&compose, 1);
    return true;
  }
  BitBltOp compose{work, op->source, op->mask, op->brush, nullptr, 0, 0, width, height,
                   op->source ? op->sourceX : 0, op->source ? op->sourceY : 0, op->maskX, op->maskY, rop,
                   op->backgroundRop};
  RGBQUAD* table = header && header->biBitCount == 1 ? op->source->GetColorTable() : nullptr;
  RGBQUAD kept[2] = {};
  const bool forceBlackWhite = ansiJob && table;
  if (forceBlackWhite) {
    std::memcpy(kept, table, sizeof kept);
    table[0] = RGBQUAD{0, 0, 0, 0};
    table[1] = RGBQUAD{255, 255, 255, 0};
  }
  renderFilter->RenderBitBlt(&compose, 1);
  if (forceBlackWhite) std::memcpy(table, kept, sizeof kept);
  return true;
}

// The composition over white as an image with colour-key masking (ImageType 4): the pixels the
// operation leaves as the page had them take the key value and are not painted.
void CPdlZpdl::DrawKeyedImage(const StretchBltOp* op, CApiObjBitmap* overWhite, CApiObjBitmap* overBlack,
                              CApiObjBitmap* overPage, const std::vector<uint8_t>* known) {
  const BITMAPINFOHEADER& h = *overWhite->GetInfoHeader();
  const int width = h.biWidth, height = std::abs(static_cast<int>(h.biHeight));
  const size_t stride = Stride24(width);
  const size_t size = stride * static_cast<size_t>(height);
  const uint8_t* white = overWhite->GetBits();
  const uint8_t* black = overBlack->GetBits();
  const BITMAPINFOHEADER* blackHeader = overBlack->GetInfoHeader();
  if (!white || !black || !blackHeader || blackHeader->biWidth != h.biWidth || blackHeader->biHeight != h.biHeight)
    return;
  const bool grey = m_colorMode != kColour;
  // The work bitmaps hold their pixels red first, as the job's 24-bit bitmaps do.
  m_state = (m_state | kPixelsRedFirst) & ~kPixels565;
  std::vector<uint8_t> samples = ConvertImage(h, white, size, grey, nullptr, false);
  const size_t components = grey ? 1 : 3;
  const size_t pixels = static_cast<size_t>(width) * height;
  if (samples.size() != pixels * components) return;
  std::vector<uint8_t> pageSamples;
  if (overPage) {
    const BITMAPINFOHEADER* pageHeader = overPage->GetInfoHeader();
    if (!overPage->GetBits() || !pageHeader || pageHeader->biWidth != h.biWidth || pageHeader->biHeight != h.biHeight ||
        !known || known->size() != pixels)
      return;
    pageSamples = ConvertImage(h, overPage->GetBits(), size, grey, nullptr, false);
    if (pageSamples.size() != samples.size()) return;
  }
  size_t kept = 0;
  for (int y = 0; y < height; ++y) {
    const uint8_t* w = white + static_cast<size_t>(y) * stride;
    const uint8_t* b = black + static_cast<size_t>(y) * stride;
    for (int x = 0; x < width; ++x, w += 3, b += 3) {
      const size_t at = static_cast<size_t>(y) * width + x;
      uint8_t* s = samples.data() + at * components;
      if (overPage && (*known)[at]) std::memcpy(s, pageSamples.data() + at * components, components);
      const bool unchanged = !(overPage && (*known)[at]) && w[0] == 255 && w[1] == 255 && w[2] == 255 && b[0] == 0 &&
                             b[1] == 0 && b[2] == 0;
      if (unchanged) {
        std::memset(s, kKeySample, components);
        ++kept;
        continue;
      }
      bool isKey = true;
      for (size_t c = 0; c < components; ++c) isKey = isKey && s[c] == kKeySample;
      if (isKey) --s[components - 1];
    }
  }
  // The operation leaves the whole area as it was.
  if (kept == samples.size() / components) return;
  if (!grey) MarkColourSamples(samples);
  std::vector<uint8_t> packed(zpdl::RunLengthBound(samples.size()));
  packed.resize(zpdl::EncodeRunLength(samples.data(), samples.size(), packed.data()));
  Put("G\n");
  Put(grey ? "SCG\n" : "SCR\n");
  if (h.biHeight < 0)
    PutF("%d %d T %d %d S\n", op->targetX, op->targetY + op->targetHeight, op->targetWidth, -op->targetHeight);
  else
    PutF("%d %d T %d %d S\n", op->targetX, op->targetY, op->targetWidth, op->targetHeight);
  // The image dictionary of the procset's iDP, keyed.
  const int key = kKeySample;
  const std::string maskColour = grey ? std::to_string(key) : std::to_string(key) + " " + std::to_string(key) + " " +
                                                                    std::to_string(key);
  // The same composition drawn again (a page that repeats) is drawn from the data the printer
  // keeps: IDK takes their number where IDD takes the flag of the data that follow.
  const std::optional<int> number = KeepImage(packed);
  const std::string source = number ? std::to_string(*number) : std::string(m_asciiMode ? "t" : "f");
  PutF("%s %s 8 %d %d 9 dict begin IMX %s /RunLengthDecode filter /DataSource exch def /ImageType 4 def"
       " /MaskColor [%s] def currentdict end image\n",
       source.c_str(), grey ? "[0 1]" : "[0 1 0 1 0 1]", width, height, number ? "IDK" : "IDD", maskColour.c_str());
  if (!number) WriteImageData(packed);
  Put("H\n");
}

bool CPdlZpdl::ReadsPage(uint32_t rop) {
  // Bit (P << 2 | S << 1 | D) of the code is the result for pattern P, source S and page D.
  const uint32_t code = (rop >> 16) & 0xFF;
  return ((code >> 1) ^ code) & 0x55;
}

bool CPdlZpdl::FillWithKnownPage(CApiObjBitmap* work, const StretchBltOp* op, std::vector<uint8_t>* known) {
  const BITMAPINFOHEADER* header = work->GetInfoHeader();
  uint8_t* bits = work->GetBits();
  if (!header || !bits) return false;
  const int width = header->biWidth, height = std::abs(static_cast<int>(header->biHeight));
  std::vector<uint8_t> rgb, cells;
  // The cells as the image of the work bitmap is placed on the destination (DrawKeyedImage):
  // its first column at the destination's left edge, its rows from the top.
  if (!m_pageContent.Sample(op->targetX, op->targetY, op->targetX + op->targetWidth, op->targetY + op->targetHeight,
                            width, height, &rgb, &cells))
    return false;
  // A bottom-up bitmap keeps its top row last.
  const bool bottomUp = header->biHeight > 0;
  const size_t stride = Stride24(width);
  known->assign(cells.size(), 0);
  for (int row = 0; row < height; ++row) {
    const int y = bottomUp ? height - 1 - row : row;
    std::memcpy(bits + static_cast<size_t>(y) * stride, rgb.data() + static_cast<size_t>(row) * width * 3,
                static_cast<size_t>(width) * 3);
    std::memcpy(known->data() + static_cast<size_t>(y) * width, cells.data() + static_cast<size_t>(row) * width,
                static_cast<size_t>(width));
  }
  return true;
}

bool CPdlZpdl::DrawOverKnownPage(const StretchBltOp* op, uint32_t rop) {
  if (!renderFilter || op->mask) return false;
  const BITMAPINFOHEADER* header = op->source ? op->source->GetInfoHeader() : nullptr;
  if (op->source && (!header || !op->source->GetBits())) return false;
  // The page under the destination, looked at before the composition is made, at the size the
  // composition is made at (DrawComposed).
  const int width = header ? std::abs(op->sourceWidth) : std::abs(op->targetWidth);
  const int height = header ? std::abs(op->sourceHeight) : std::abs(op->targetHeight);
  if (width <= 0 || height <= 0 ||
      !m_pageContent.HasColourUnder(op->targetX, op->targetY, op->targetX + op->targetWidth,
                                    op->targetY + op->targetHeight, width, height))
    return false;
  DrawComposed(op, rop, true, true);
  return true;
}

// The PATINVERT composed now, while its brush lives, with a copy of its clip; drawn by
// DrawHeldPatInvert as a copy of that image. It is composed over the solid fills the module
// painted under it and over white elsewhere: over white paper that is what GDI draws; over
// other drawings PostScript cannot invert the page. Without a render filter or a work bitmap,
// or under a path clip (no copy of it is kept), nothing is held and nothing drawn.
void CPdlZpdl::HoldPatInvert(const StretchBltOp* op) {
  DropHeldPatInvert();
  const int width = std::abs(op->targetWidth), height = std::abs(op->targetHeight);
  if (!renderFilter || width <= 0 || height <= 0 || !op->brush) return;
  CApiObjRegion* clip = nullptr;
  if (op->clip) {
    std::vector<RECT> rects;
    RECT bounds{};
    if (op->clip->IsPath()) {
      OutputDebugStringA("CPdlZpdl::HoldPatInvert: a PATINVERT under a path clip is not drawn\n");
      return;
    }
    if (op->clip->IsRectangle()) {
      const RECT* r = op->clip->GetRectangle();
      if (!r) return;
      bounds = *r;
    } else {
      const RGNDATA* data = op->clip->GetRegionData();
      if (!data || data->rdh.dwSize < sizeof(RGNDATAHEADER)) return;
      uint32_t count = data->rdh.nCount;
      if (count > data->rdh.nRgnSize / sizeof(RECT)) count = data->rdh.nRgnSize / sizeof(RECT);
      if (count == 0) return;  // clipped away
      rects.resize(count);
      std::memcpy(rects.data(), reinterpret_cast<const uint8_t*>(data) + data->rdh.dwSize, count * sizeof(RECT));
      bounds = data->rdh.rcBound;
    }
    clip = m_job->CreateRegion(false);
    const uint32_t count = static_cast<uint32_t>(rects.size());
    if (!clip || !clip->SetRects(&bounds, count, rects.empty() ? nullptr : rects.data())) {
      OutputDebugStringA("CPdlZpdl::HoldPatInvert: no copy of the clip; the PATINVERT is not drawn\n");
      delete clip;
      return;
    }
  }
  CApiObjBitmap* work = m_job->CreateBitmap(false);
  if (work) {
    work->Reset(static_cast<uint32_t>(width), static_cast<uint32_t>(height), 24, 1);
    work->SetTrueColor24();
    work->CreateDib(nullptr);
  }
  StretchBltOp call = *op;
  call.source = nullptr;
  call.mask = nullptr;
  CApiObjBrush* brush = ComposeBrush(op->brush);
  if (brush) call.brush = brush;
  // Over the page known under it the brush is inverted into that page, elsewhere over white.
  std::vector<uint8_t> known;
  const bool pageKnown = work && work->GetBits() && FillWithKnownPage(work, op, &known);
  const bool composed = work && ComposeOnto(work, &call, kRopPatInvert, pageKnown ? kRopDestination : kRopWhiteness);
  delete brush;
  if (!composed) {
    OutputDebugStringA("CPdlZpdl::HoldPatInvert: no work bitmap for the PATINVERT; it is not drawn\n");
    delete work;
    delete clip;
    return;
  }
  m_heldPatInvert = {work, clip, op->targetX, op->targetY, op->targetWidth, op->targetHeight};
}

// The PATINVERT held before this call, when no SRCAND took it as its opening, drawn as its
// image; and the sequence ends either way.
void CPdlZpdl::DrawHeldPatInvert() {
  m_patInvertClosing = false;
  if (!m_patInvertPending) return;
  m_patInvertPending = false;
  const HeldPatInvert held = m_heldPatInvert;
  m_heldPatInvert = {};
  if (held.image) {
    StretchBltOp image{};
    image.source = held.image;
    image.clip = held.clip;
    image.targetX = held.x;
    image.targetY = held.y;
    image.targetWidth = held.width;
    image.targetHeight = held.height;
    image.sourceWidth = std::abs(held.width);
    image.sourceHeight = std::abs(held.height);
    image.foregroundRop = image.backgroundRop = kRopSrcCopy;
    if (StretchBlt(0, &image) != 0) OutputDebugStringA("CPdlZpdl::DrawHeldPatInvert: the PATINVERT was not drawn\n");
  }
  delete held.image;
  delete held.clip;
}

void CPdlZpdl::DropHeldPatInvert() {
  delete m_heldPatInvert.image;
  delete m_heldPatInvert.clip;
  m_heldPatInvert = {};
}
