// The block transfers of CPdlZpdl: BitBlt and StretchBlt as solid rectangles (BLACKNESS,
// WHITENESS, PATCOPY with a solid brush) and as images of the source bitmap placed on the
// destination rectangle, in a grey, RGB or indexed colour space, or as an image mask in the
// colour of the bitmap's first entry when the call is transparent.
//
// Every extent, origin, colour count and data length of a call is checked against its bitmap
// before anything is read: a source window outside the bitmap, pixels shorter than the header
// says or a colour count above the table's 256 entries draw nothing.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "PdlZpdl.h"
#include "fsmain/DriverSettingsLayout.h"
#include "jobcontrol/JobView.h"
#include "printerdata/DebugMessage.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/PrinterData.h"
#include "umcore/ApiObjBitmap.h"
#include "umcore/ApiObjBrush.h"
#include "umcore/ApiPrintJob.h"
#include "umcore/ApiObjRegion.h"
#include "umcore/ApiRenderFilter.h"
#include "umcore/ChainOpRecords.h"

namespace {

bool IsBlack(const RGBQUAD& q) { return q.rgbRed == 0 && q.rgbGreen == 0 && q.rgbBlue == 0; }
bool IsWhite(const RGBQUAD& q) { return q.rgbRed == 255 && q.rgbGreen == 255 && q.rgbBlue == 255; }

uint8_t GreyOf(const RGBQUAD& q) { return static_cast<uint8_t>((30 * q.rgbRed + 59 * q.rgbGreen + 11 * q.rgbBlue) / 100); }

size_t BlitStride(const BITMAPINFOHEADER& h) { return ((static_cast<size_t>(h.biWidth) * h.biBitCount + 31) / 32) * 4; }

}  // namespace

uint32_t CPdlZpdl::MapRop(uint32_t rop, bool* transparent) const {
  switch (rop) {
    case 0x1100A6:
    case 0x440328:
    case 0x550009:
      return kRopBlackness;
    case kRopBrushWhereSourceBlack:
    case kRopDestWhereSourceWhite:
    case 0xFC008A:
      return 0xFC008A;
    case kRopPatInvert:
    case kRopPatAndDest:
      return kRopPatCopy;
    case kRopSrcAnd:
    case kRopSrcPaint:
      if (m_maskColor == -1) *transparent = true;
      return kRopSrcCopy;
    case kRopSrcInvert:
      return kRopSrcCopy;
    case kRopBrushThroughSource:
      *transparent = true;
      return kRopNotSrcCopy;
    case kRopMergePaint:
      return kRopNotSrcCopy;
    case kRopPatPaint:
      return 0xF3022A;
    default:
      return rop;
  }
}

// The rectangle's part inside the clip (none, a rectangle or a list of rectangles) is now that
// colour; under a path clip the page stays unknown there.
void CPdlZpdl::MarkSolidFill(CApiObjRegion* clip, const RECT& fill, COLORREF colour) {
  const auto mark = [&](const RECT& r) {
    const RECT part{std::max(r.left, fill.left), std::max(r.top, fill.top), std::min(r.right, fill.right),
                    std::min(r.bottom, fill.bottom)};
    m_pageContent.MarkSolid(part, colour);
  };
  if (!clip) {
    mark(fill);
  } else if (clip->IsPath()) {
    return;
  } else if (clip->IsRectangle()) {
    if (const RECT* r = clip->GetRectangle()) mark(*r);
  } else if (const RGNDATA* data = clip->GetRegionData(); data && data->rdh.dwSize >= sizeof(RGNDATAHEADER)) {
    uint32_t count = data->rdh.nCount;
    if (count > data->rdh.nRgnSize / sizeof(RECT)) count = data->rdh.nRgnSize / sizeof(RECT);
    const uint8_t* first = reinterpret_cast<const uint8_t*>(data) + data->rdh.dwSize;
    for (uint32_t i = 0; i < count; ++i) {
      RECT r;
      std::memcpy(&r, first + i * sizeof(RECT), sizeof r);
      mark(r);
    }
  }
}

int CPdlZpdl::BitBlt(int phase, BitBltOp* op) {
  if (!op) return Outcome();
  StretchBltOp stretch{};
  stretch.source = op->source;
  stretch.target = op->target;
  stretch.mask = op->mask;
  stretch.brush = op->brush;
  stretch.clip = op->clip;
  stretch.sourceX = op->sourceX;
  stretch.sourceY = op->sourceY;
  stretch.sourceWidth = stretch.targetWidth = op->targetWidth;
  stretch.sourceHeight = stretch.targetHeight = op->targetHeight;
  stretch.targetX = op->targetX;
  stretch.targetY = op->targetY;
  stretch.maskX = op->maskX;
  stretch.maskY = op->maskY;
  stretch.foregroundRop = op->foregroundRop;
  stretch.backgroundRop = op->backgroundRop;
  return StretchBlt(phase, &stretch);
}

void CPdlZpdl::TakeMaskColor(CApiObjBrush* brush) {
  if (m_maskColor != -1) {
    m_maskColor = -1;
    return;
  }
  const LOGBRUSH* log = brush ? brush->GetLogBrush() : nullptr;
  if (!log) return;
  if (log->lbStyle == BS_SOLID) {
    m_maskColor = static_cast<int32_t>(brush->GetForeColor() & 0xFFFFFF);
  } else if (log->lbStyle == BS_HATCHED) {
    const COLORREF back = brush->GetBackColor() & 0xFFFFFF;
    if (back != 0xFFFFFF) m_maskColor = static_cast<int32_t>(back);
  } else if (log->lbStyle == BS_DIBPATTERN || log->lbStyle == BS_DIBPATTERNPT || log->lbStyle == BS_PATTERN) {
    const BITMAPINFO* dib = brush->GetPatternDib();
    const RGBQUAD* table = dib ? brush->GetPatternColors() : nullptr;
    if (dib && table && dib->bmiHeader.biBitCount == 1)
      m_maskColor = static_cast<int32_t>(RGB(table[0].rgbRed, table[0].rgbGreen, table[0].rgbBlue));
  }
}

int CPdlZpdl::StretchBlt(int, StretchBltOp* op) {
  if (!op || !m_printer || !m_job) return Outcome();
  // A PATINVERT closes the transparent-mask sequence, cancels the PATINVERT just before it on
  // the same rectangle, or is held until the next call: a SRCAND then takes it as the
  // sequence's opening, any other call draws it first.
  const uint32_t call = op->foregroundRop;
  if (call == kRopPatInvert && op->targetWidth != 0 && op->targetHeight != 0) {
    const RECTL area{op->targetX, op->targetY, op->targetWidth, op->targetHeight};
    const bool cancels = m_patInvertPending && area.left == m_patInvertArea.left &&
                         area.top == m_patInvertArea.top && area.right == m_patInvertArea.right &&
                         area.bottom == m_patInvertArea.bottom;
    const bool opens = !m_patInvertClosing && !cancels;
    if (cancels) {
      DropHeldPatInvert();
      m_patInvertPending = false;
    }
    DrawHeldPatInvert();
    TakeMaskColor(op->brush);
    m_patInvertPending = opens;
    m_patInvertArea = area;
    if (opens) HoldPatInvert(op);
    return Outcome();
  }
  if (m_patInvertPending && (call == kRopSrcAnd || call == kRopPatAndDest)) {
    DropHeldPatInvert();
    m_patInvertPending = false;
    m_patInvertClosing = true;
  } else {
    DrawHeldPatInvert();
  }
  FlushTransform();
  // Copies, fills and JPEG data need no render filter; the compositions of other raster
  // operations do (below).
  if (IsJpegBitmap(op->source)) {
    DrawJpegImage(op);
    return Outcome();
  }
  if (op->targetWidth == 0 || op->targetHeight == 0) return Outcome();
  uint32_t rop = op->foregroundRop;
  if (rop == kRopDestination || rop == kRopNoDraw) return Outcome();
  if (rop != kRopPatAndDest && rop != kRopSrcAnd) m_maskColor = -1;
  const RECTL target{op->targetX, op->targetY, op->targetX + op->targetWidth, op->targetY + op->targetHeight};
  const bool level = OpenDrawingLevel();
  SelectClip(op->clip);
  bool transparent = false;
  if (rop == kRopSrcCopyTransparent) {
    rop = kRopSrcCopy;
    transparent = true;
  }
  // What the call asked for, before the reduction to what the language draws directly.
  const uint32_t asked = rop;
  rop = MapRop(rop, &transparent);
  // A source whose pixels cannot be had ends the call, reported as not carried out.
  if (op->source && !op->source->GetBits()) {
    debugmsg::Failure("CPdlZpdl::StretchBlt",
                      "the source bitmap has no pixels (its DIB could not be made); nothing is drawn");
    CloseDrawingLevel(level);
    return 1;
  }
  // An operation that reads the page where the module painted it with solid fills is composed
  // over what it painted (the transparent-mask sequence's SRCAND excepted: it paints the brush
  // through its mask, whatever the page).
  const bool overKnownPage = ReadsPage(asked) && m_maskColor == -1 && !op->mask && DrawOverKnownPage(op, asked);
  // The page's drawn area grows by the clip's box, or by the destination without a clip; what
  // the module knows of the page under it is lost either way.
  RECT box{};
  if (op->clip && op->clip->GetBox(&box)) {
    AddPageBounds(RECTL{box.left, box.top, box.right, box.bottom});
  } else if (!op->clip) {
    AddPageBounds(target);
  } else {
    m_pageContent.MarkUnknown(RECT{target.left, target.top, target.right, target.bottom});
  }
  if (overKnownPage) {
    m_printer->InvalidatePoint();
    CloseDrawingLevel(level);
    return Outcome();
  }
  // Operations that combine the source with the page are composed, keeping the page where
  // they leave it.
  const bool withPage = ComposesWithPage(op, asked);
  // A hatch replacing the page is composed too where a render filter is: the procset's hatch
  // cells at the pattern scale print their lines about twice as heavy as GDI's one-pixel hatch
  // of the same cell; the filter's cell is GDI's.
  const LOGBRUSH* brushLog = op->brush ? op->brush->GetLogBrush() : nullptr;
  const bool hatchCopy =
      renderFilter && rop == kRopPatCopy && !op->source && brushLog && brushLog->lbStyle == BS_HATCHED;
  const bool direct = !withPage && !op->mask && !hatchCopy &&
                      (rop == kRopSrcCopy || rop == kRopNotSrcCopy || rop == kRopBlackness || rop == kRopWhiteness ||
                       rop == kRopPatCopy);
  if (!direct) {
    DrawComposed(op, withPage ? asked : rop, withPage);
    m_printer->InvalidatePoint();
    CloseDrawingLevel(level);
    return Outcome();
  }
  // A fill's rectangle is held to the coordinates the page can take; what lies past them is
  // off any paper.
  const auto limit = CZpdlPrinter::LimitCoordinate;
  const int32_t fillX = limit(op->targetX), fillY = limit(op->targetY);
  const int32_t fillWidth = limit(int64_t{op->targetX} + op->targetWidth) - fillX;
  const int32_t fillHeight = limit(int64_t{op->targetY} + op->targetHeight) - fillY;
  switch (rop) {
    case kRopBlackness:
    case kRopWhiteness:
      Put(FormatColor(rop == kRopBlackness ? RGB(0, 0, 0) : RGB(255, 255, 255), true));
      PutF("%d %d %d %d RSF\n", fillX, fillY, fillWidth - 1, fillHeight - 1);
      MarkSolidFill(op->clip, RECT{fillX, fillY, fillX + fillWidth, fillY + fillHeight},
                    rop == kRopBlackness ? RGB(0, 0, 0) : RGB(255, 255, 255));
      break;
    case kRopPatCopy: {
      const LOGBRUSH* log = op->brush ? op->brush->GetLogBrush() : nullptr;
      if (!log) break;
      if (IsPatternBrush(op->brush)) {
        // A pattern over the rectangle: the same as painting it. PATCOPY replaces the page,
        // so a hatch's background is painted even when it is white (painting leaves a white
        // background out): the page under it need not be white paper.
        if (log->lbStyle == BS_HATCHED && (op->brush->GetBackColor() & 0xFFFFFF) == 0xFFFFFF) {
          Put(FormatColor(RGB(255, 255, 255), true));
          PutF("%d %d %d %d RSF\n", fillX, fillY, fillWidth - 1, fillHeight - 1);
        }
        PaintOp paint{op->target, op->clip, op->brush, target, 0, 0};
        Paint(0, &paint);
        break;
      }
      if (log->lbStyle != BS_SOLID) {
        PutF("%%%% BRUSH STYLE is %d!!!!!\n", static_cast<int>(log->lbStyle));
        break;
      }
      const int w = fillWidth == 1 ? 1 : fillWidth - 1;
      const int h = fillHeight == 1 ? 1 : fillHeight - 1;
      // A one-pixel row of a reduced page (pages per sheet, or scaled below 60%) on rows 2 and
      // 3 of every four is filled without the outline, which would widen it to two rows.
      const jobview::JobView view(m_job);
      const int rowInFour = op->targetY % 4;
      const bool reduced = view.Setting(SETTINGS_FIELD(NupPages)) != 1 || view.Setting(SETTINGS_FIELD(ScalingPercent)) < 60;
      const bool fillOnly = op->targetHeight == 1 && (rowInFour == 2 || rowInFour == 3) && reduced;
      Put(FormatColor(op->brush->GetForeColor(), true));
      PutF("%d %d %d %d %s\n", fillX, fillY, w, h, fillOnly ? "RNSF" : "RSF");
      MarkSolidFill(op->clip, RECT{fillX, fillY, fillX + fillWidth, fillY + fillHeight}, op->brush->GetForeColor());
      break;
    }
    case kRopSrcCopy:
    case kRopNotSrcCopy: {
      // A 24-bit copy reaching past a rectangular clip sends only the part inside it.
      StretchBltOp cropped = *op;
      if (rop == kRopSrcCopy && op->foregroundRop == kRopSrcCopy) CropToClip(&cropped);
      if (!op->mask) DrawSourceImage(&cropped, rop == kRopNotSrcCopy, transparent);
      break;
    }
    default:
      break;  // raster operations that need the destination's pixels are not drawn
  }
  m_printer->InvalidatePoint();
  CloseDrawingLevel(level);
  return Outcome();
}

void CPdlZpdl::DrawSourceImage(const StretchBltOp* op, bool invert, bool transparent) {
  CApiObjBitmap* source = op->source;
  if (!source) return;
  const BITMAPINFOHEADER* header = source->GetInfoHeader();
  const uint8_t* bits = source->GetBits();
  if (!header || !bits) return;
  const BITMAPINFOHEADER& h = *header;
  const int bpp = h.biBitCount;
  if (h.biWidth <= 0 || h.biHeight == 0 || h.biPlanes != 1) return;
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return;
  if (h.biCompression != BI_RGB && !(bpp == 16 && h.biCompression == BI_BITFIELDS) &&
      !(bpp == 32 && h.biCompression == BI_BITFIELDS))
    return;
  const int width = h.biWidth, height = std::abs(static_cast<int>(h.biHeight));
  const size_t size = h.biSizeImage;
  if (size < BlitStride(h) * static_cast<size_t>(height)) return;  // pixels shorter than the header says
  // The source window: the whole bitmap or any window inside it.
  if (op->sourceWidth <= 0 || op->sourceHeight <= 0 || op->sourceX < 0 || op->sourceY < 0 ||
      op->sourceX > width - op->sourceWidth || op->sourceY > height - op->sourceHeight)
    return;
  const bool whole = op->sourceX == 0 && op->sourceY == 0 && op->sourceWidth == width && op->sourceHeight == height;
  // 16-bit pixels follow the bitmap's own masks: 5-6-5 when the green mask has six bits.
  bool is565 = false;
  if (bpp == 16 && h.biCompression == BI_BITFIELDS) {
    uint32_t masks[3];
    std::memcpy(masks, source->GetColorTable(), sizeof masks);
    is565 = masks[1] == 0x07E0;
  }
  SetPixels565(is565);
  // The job's 24-bit bitmaps hold their pixels red first (the record stream turns GDI's
  // blue-green-red rows around); 32-bit pixels are red first when their masks say so.
  bool redFirst = bpp == 24;
  if (bpp == 32 && h.biCompression == BI_BITFIELDS) {
    uint32_t masks[3];
    std::memcpy(masks, source->GetColorTable(), sizeof masks);
    redFirst = masks[0] == 0x000000FF && masks[2] == 0x00FF0000;
  }
  m_state = redFirst ? (m_state | kPixelsRedFirst) : (m_state & ~kPixelsRedFirst);
  // The colour count is read from the header but never past what the pixels can index (the
  // table has room for 256 entries); two entries at least for 1-bit pixels.
  uint32_t paletteSize = 0;
  if (bpp <= 8) {
    const uint32_t most = 1u << bpp;
    paletteSize = (h.biClrUsed == 0 || h.biClrUsed > most) ? most : h.biClrUsed;
    if (paletteSize < 2) paletteSize = 2;
  }
  std::vector<RGBQUAD> palette(paletteSize);
  if (paletteSize) std::memcpy(palette.data(), source->GetColorTable(), paletteSize * sizeof(RGBQUAD));
  // 0xE20746 paints the brush through the source's set pixels and leaves the others.
  const bool brushThroughSource = op->foregroundRop == kRopBrushThroughSource && bpp == 1 && op->brush;
  if (brushThroughSource) {
    const COLORREF c = op->brush->GetForeColor();
    palette[0] = RGBQUAD{GetBValue(c), GetGValue(c), GetRValue(c), 0};
  }

  // Inverting an indexed image inverts its colours; its indices stay as they are.
  std::vector<RGBQUAD> colours = palette;
  if (invert && bpp <= 8)
    for (RGBQUAD& q : colours) q = RGBQUAD{uint8_t(255 - q.rgbBlue), uint8_t(255 - q.rgbGreen), uint8_t(255 - q.rgbRed), 0};
  // The brush keeps its own colour: only the choice of the painted pixels is inverted.
  if (brushThroughSource) colours[0] = palette[0];
  const ImageSource image{op, &h, bits, size, whole};
  const bool grey = m_colorMode != kColour;
  const bool mask = transparent && bpp == 1;
  const RGBQUAD white{255, 255, 255, 0};
  if (bpp == 1 && !mask && grey && !IsBlack(palette[0])) {
    // Grey output paints an opaque two-colour image whose first colour is not black as two
    // image masks: the pixels of value 0 in the first colour, then those of value 1 in the
    // second, from the same data.
    std::vector<uint8_t> packed;
    DrawImagePass(image, {colours[0], white}, ImageForm::kMask, false, false, &packed);
    DrawImagePass(image, {colours[1], white}, ImageForm::kMask, true, false, &packed);
    return;
  }
  if (bpp == 1 && !mask && grey && IsWhite(palette[1])) {
    // Black and white: a grey image of one bit (its decode array inverts it).
    DrawImagePass(image, palette, ImageForm::kBlackWhite, invert, false);
    return;
  }
  DrawImagePass(image, colours, mask ? ImageForm::kMask : ImageForm::kPlain, invert, mask);
}

// One image line with its colour space, placement and data, in a saved state of its own. A
// mask paints the pixels of value 0 in the first colour, or with `invert` those of value 1;
// `maybeSwap` lets SRCAND and SRCPAINT masks take their entries the other way (see below).
void CPdlZpdl::DrawImagePass(const ImageSource& image, std::vector<RGBQUAD> colours, ImageForm form, bool invert,
                             bool maybeSwap, std::vector<uint8_t>* packed) {
  const StretchBltOp* op = image.op;
  const BITMAPINFOHEADER& h = *image.header;
  const int bpp = h.biBitCount;
  const int height = std::abs(static_cast<int>(h.biHeight));
  const bool grey = m_colorMode != kColour;
  const bool mask = form == ImageForm::kMask;
  // The source window, its rows counted from the top of the picture as shown.
  const bool topDown = h.biHeight < 0;
  ImageWindow shown{op->sourceX, op->sourceY, op->sourceWidth, op->sourceHeight};
  if (topDown) shown.y = height - shown.y - shown.height;
  Put("G\n");
  // Colour space.
  bool indexed = false;
  bool swapped = false;
  if (form == ImageForm::kBlackWhite) {
    Put(FormatColor(RGB(colours[0].rgbRed, colours[0].rgbGreen, colours[0].rgbBlue), true));
  } else if (bpp <= 8) {
    if (mask) {
      // The mask paints the pixels the operation changes: SRCAND those of a black entry,
      // SRCPAINT those of a white one; with those in entry 1 the entries are taken the other way.
      if (maybeSwap && ((op->foregroundRop == kRopSrcPaint && IsWhite(colours[1])) ||
                        (op->foregroundRop == kRopSrcAnd && IsBlack(colours[1])))) {
        std::swap(colours[0], colours[1]);
        swapped = true;
      }
      Put(FormatColor(RGB(colours[0].rgbRed, colours[0].rgbGreen, colours[0].rgbBlue), true));
    } else {
      if (bpp == 1 && m_maskColor >= 0) {
        const COLORREF c = static_cast<COLORREF>(m_maskColor);
        colours[1] = RGBQUAD{GetBValue(c), GetGValue(c), GetRValue(c), 0};
      }
      indexed = true;
      // A colour the pixels do not use leaves a grey picture a grey page.
      if (!grey && !(m_colorFlags & kPageHasColour) &&
          UsesColourEntry(h, image.bits, image.size, image.whole ? nullptr : &shown, colours))
        MarkColorPage();
      if (bpp == 1) {
        const RGBQUAD &a = colours[0], &b = colours[1];
        if (grey)
          PutF("1 <%02X %02X> SGI\n", GreyOf(a), GreyOf(b));
        else
          PutF("1 <%02X%02X%02X %02X%02X%02X> SCI\n", a.rgbRed, a.rgbGreen, a.rgbBlue, b.rgbRed, b.rgbGreen,
               b.rgbBlue);
      } else {
        std::string line = std::to_string(colours.size() - 1) + " <";
        char item[16];
        for (const RGBQUAD& q : colours) {
          if (grey)
            std::snprintf(item, sizeof item, "%02X ", GreyOf(q));
          else
            std::snprintf(item, sizeof item, "%02X%02X%02X ", q.rgbRed, q.rgbGreen, q.rgbBlue);
          line += item;
          if (line.size() > 240) {
            Put(line + "\n");
            line = " ";
          }
        }
        Put(line + (grey ? "> SGI\n" : "> SCI\n"));
      }
    }
  } else {
    Put(grey ? "SCG\n" : "SCR\n");
  }
  // Placement: a bitmap stored top row first is turned over.
  if (topDown)
    PutF("%d %d T %d %d S\n", op->targetX, op->targetY + op->targetHeight, op->targetWidth, -op->targetHeight);
  else
    PutF("%d %d T %d %d S\n", op->targetX, op->targetY, op->targetWidth, op->targetHeight);
  // Decode array.
  std::string decode;
  const bool invertSamples = invert && !indexed && (bpp > 8 || form == ImageForm::kBlackWhite);
  const bool invertMask = (invert != swapped) && mask;
  if (indexed)
    decode = "[0 " + std::to_string((1 << bpp) - 1) + "]";
  else if (mask)
    decode = invertMask ? "[1 0]" : "[0 1]";
  else if (grey)
    decode = invertSamples ? "[1 0]" : "[0 1]";
  else
    decode = invertSamples ? "[1 0 1 0 1 0]" : "[0 1 0 1 0 1]";
  const int bitsPerComponent = bpp > 8 ? 8 : bpp;
  // Colour 24-bit images go as DCT data on the models that take them.
  const jobview::JobView view(m_job);
  m_imageIsDct = renderFilter && !grey && bpp == 24 && !mask && op->sourceWidth > 1 && op->sourceHeight > 1 &&
                 op->targetWidth > 1 && op->targetHeight > 1 &&
                 (view.ModelBit(modelrec::ModelBit::JpegAlways) ||
                  (view.ModelBit(modelrec::ModelBit::JpegBySetting) && view.Setting(SETTINGS_FIELD(Setting996)) != 0));
  std::vector<uint8_t> own;
  std::vector<uint8_t>& data = packed ? *packed : own;
  if (data.empty()) data = PackImageData(h, image.bits, image.size, image.whole ? nullptr : &shown);
  if (!data.empty()) {
    if (const std::optional<int> kept = KeepImage(data)) {
      PutF("%d %s %d %d %d %s\n", *kept, decode.c_str(), bitsPerComponent, op->sourceWidth, op->sourceHeight,
           m_imageIsDct ? "jDR" : mask ? "IDR" : "iDR");
    } else {
      PutF("%c %s %d %d %d %s\n", m_asciiMode ? 't' : 'f', decode.c_str(), bitsPerComponent, op->sourceWidth,
           op->sourceHeight, m_imageIsDct ? "jDP" : mask ? "IDP" : "iDP");
      WriteImageData(data);
    }
  }
  m_imageIsDct = false;
  Put("H\n");
}

// The image's source window and destination cut to a rectangular clip, for an uncompressed
// 24-bit source whose destination reaches past the clip: the rows and columns the clip hides
// are not sent. Nothing changes when the destination lies inside the clip or outside it, or
// when the cut would not make the image smaller.
bool CPdlZpdl::CropToClip(StretchBltOp* op) {
  const BITMAPINFOHEADER* header = op->source ? op->source->GetInfoHeader() : nullptr;
  if (!header || header->biBitCount != 24 || header->biCompression != BI_RGB || !op->clip || !op->clip->IsRectangle())
    return false;
  const RECT* clip = op->clip->GetRectangle();
  if (!clip) return false;
  const int x = op->targetX, y = op->targetY, w = op->targetWidth, h = op->targetHeight;
  if (w <= 0 || h <= 0 || op->sourceWidth <= 0 || op->sourceHeight <= 0) return false;
  // Only a clip of one rectangle with all four coordinates above 0 cuts the image: an enlarged
  // one (more destination pixels than source pixels) always, one drawn at its size or smaller
  // when its origin lies left of or above the clip.
  const bool simple = clip->left > 0 && clip->top > 0 && clip->right > 0 && clip->bottom > 0;
  if (!simple) return false;
  const bool enlarges = static_cast<int64_t>(op->sourceWidth) * op->sourceHeight < static_cast<int64_t>(w) * h;
  const bool startsBefore = x < clip->left || y < clip->top;
  if (!enlarges && !startsBefore) return false;
  const bool inside = x >= clip->left && y >= clip->top && x + w <= clip->right && y + h <= clip->bottom;
  const bool apart = x >= clip->right || y >= clip->bottom || x + w <= clip->left || y + h <= clip->top;
  if (inside || apart) return false;
  const int left = std::max<int>(clip->left, x), top = std::max<int>(clip->top, y);
  const int right = std::min<int>(x + w, clip->right), bottom = std::min<int>(y + h, clip->bottom);
  // An enlarged image keeps one more destination column and row past the clip, so that the
  // truncated source window still reaches the clip's edge (the printer's clip hides the rest).
  const int more = enlarges ? 1 : 0;
  const int width = right - left + more, height = bottom - top + more;
  const float rx = static_cast<float>(op->sourceWidth) / static_cast<float>(w);
  const float ry = static_cast<float>(op->sourceHeight) / static_cast<float>(h);
  if (std::lround(width * rx) >= op->sourceWidth || std::lround(height * ry) >= op->sourceHeight || width >= w ||
      height >= h)
    return false;
  op->sourceX += static_cast<int>((left - x) * rx);
  op->sourceY += static_cast<int>((top - y) * ry);
  op->sourceWidth = std::max(1, static_cast<int>(width * rx));
  op->sourceHeight = std::max(1, static_cast<int>(height * ry));
  op->targetX = left;
  op->targetY = top;
  op->targetWidth = width;
  op->targetHeight = height;
  return true;
}
