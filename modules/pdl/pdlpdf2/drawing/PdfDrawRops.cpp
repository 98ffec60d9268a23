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
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <utility>

#include "PdfDrawSupport.h"
#include "PdfImage.h"
#include "PdfOperandKey.h"
#include "PdlPdf.h"
#include "printerdata/DebugMessage.h"
#include "umcore/ApiObjBitmap.h"
#include "umcore/ApiObjBrush.h"
#include "umcore/ApiPrintJob.h"
#include "umcore/ApiRenderFilter.h"
#include "umcore/ChainOpRecords.h"
#include "win/winddi.h"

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

namespace {

// Whether the ternary raster operation index reads the source, the pattern: whether its
// result changes with S (bit 1 of the index) or with P (bit 2).
bool ReadsSource(uint8_t operand) { return (((operand >> 2) ^ operand) & 0x33) != 0; }
bool ReadsPattern(uint8_t operand) { return (((operand >> 4) ^ operand) & 0x0F) != 0; }

void KeyValue(OperandKey* key, uint64_t value, int bytes) { key->Value(value, bytes); }

void KeyBytes(OperandKey* key, const uint8_t* bytes, uint64_t count) { key->Bytes(bytes, count); }

// The bytes of the rows a bitmap's header describes, no more than the image size it gives; 0
// for a header that describes no pixels.
uint64_t RowBytes(const BITMAPINFOHEADER& header) {
  if (header.biWidth <= 0 || header.biHeight == 0 || header.biHeight == INT32_MIN) return 0;
  const uint64_t height = header.biHeight < 0 ? 0ull - static_cast<int64_t>(header.biHeight)
                                              : static_cast<uint64_t>(header.biHeight);
  const uint64_t bytes = (static_cast<uint64_t>(header.biWidth) * header.biBitCount + 31) / 32 * 4 * height;
  return header.biSizeImage != 0 && header.biSizeImage < bytes ? header.biSizeImage : bytes;
}

// A job bitmap as a blit reads it: its header, its colour table (or the masks of a bit-field
// bitmap) and its pixels.
void KeyBitmap(OperandKey* key, CApiObjBitmap* bitmap) {
  const BITMAPINFOHEADER* header = bitmap ? bitmap->GetInfoHeader() : nullptr;
  if (!header) {
    KeyValue(key, 0, 1);
    return;
  }
  KeyValue(key, 1, 1);
  key->Raw(reinterpret_cast<const uint8_t*>(header), sizeof *header);
  uint64_t tableBytes = 0;
  if (header->biBitCount <= 8) {
    const uint32_t all = 1u << header->biBitCount;
    tableBytes = uint64_t{header->biClrUsed && header->biClrUsed < all ? header->biClrUsed : all} * sizeof(RGBQUAD);
  } else if (header->biCompression == BI_BITFIELDS) {
    tableBytes = 3 * sizeof(DWORD);
  }
  const RGBQUAD* table = bitmap->GetColorTable();
  KeyBytes(key, reinterpret_cast<const uint8_t*>(table), table ? tableBytes : 0);
  const BYTE* bits = bitmap->GetBits();
  KeyBytes(key, bits, bits ? RowBytes(*header) : 0);
}

// A brush's pattern DIB (header, colour table, pixels up to the end of its rows), whose pixels
// start at bits; false when it cannot be bounded so.
bool KeyPackedDib(OperandKey* key, const BITMAPINFO* dib, const BYTE* bits) {
  const auto* start = reinterpret_cast<const uint8_t*>(dib);
  if (!bits || bits < start + sizeof(BITMAPINFOHEADER) || dib->bmiHeader.biSize < sizeof(BITMAPINFOHEADER))
    return false;
  KeyBytes(key, start, static_cast<uint64_t>(bits - start));
  KeyBytes(key, bits, RowBytes(dib->bmiHeader));
  return true;
}

}  // namespace

bool CPdlPdf::KeyOperand(uint8_t operand, const RasterBlit& blit, CApiObjBrush* brush, int32_t width, int32_t height,
                         OperandKey* key) {
  KeyValue(key, operand, 1);
  KeyValue(key, static_cast<uint32_t>(width), 4);
  KeyValue(key, static_cast<uint32_t>(height), 4);
  if (ReadsSource(operand)) {
    if (blit.stretch) {
      const StretchBltOp& op = *blit.stretch;
      KeyValue(key, 1, 1);
      for (int32_t value : {op.sourceX, op.sourceY, op.sourceWidth, op.sourceHeight, op.halftoneX, op.halftoneY})
        KeyValue(key, static_cast<uint32_t>(value), 4);
      KeyValue(key, op.stretchMode, 4);
      // The colour adjustment of a halftoning stretch, by its values.
      KeyBytes(key, reinterpret_cast<const uint8_t*>(op.colorAdjustment),
               op.colorAdjustment ? sizeof(COLORADJUSTMENT) : 0);
      KeyBitmap(key, op.source);
    } else if (blit.blit) {
      KeyValue(key, 2, 1);
      KeyValue(key, static_cast<uint32_t>(blit.blit->sourceX), 4);
      KeyValue(key, static_cast<uint32_t>(blit.blit->sourceY), 4);
      KeyBitmap(key, blit.blit->source);
    } else {
      KeyValue(key, 0, 1);
    }
  }
  if (ReadsPattern(operand)) {
    if (!brush) {
      KeyValue(key, 0, 1);
    } else {
      // The brush as the filter paints it: realised for the area first (the filter would
      // realise it so when it paints), then its values and pattern.
      brush->GetHandle();
      const LOGBRUSH* log = brush->GetLogBrush();
      const POINT* origin = brush->GetOrigin();
      if (!log) return false;
      KeyValue(key, 1, 1);
      KeyValue(key, log->lbStyle, 4);
      KeyValue(key, log->lbColor, 4);
      KeyValue(key, brush->GetForeColor(), 4);
      KeyValue(key, brush->GetBackColor(), 4);
      KeyValue(key, origin ? 1u : 0u, 1);
      if (origin) {
        KeyValue(key, static_cast<uint32_t>(origin->x), 4);
        KeyValue(key, static_cast<uint32_t>(origin->y), 4);
      }
      // The brush's own pattern, and the pattern DIB its logical brush points to, which is
      // this brush's or the record's (a copy's logical brush keeps the record's): another is
      // not bounded, and the operand is not keyed.
      const BITMAPINFO* own = brush->GetPatternDib();
      if (own && !KeyPackedDib(key, own, brush->GetPatternBits())) return false;
      const auto* pointed = reinterpret_cast<const BITMAPINFO*>(log->lbHatch);
      if (log->lbStyle == BS_DIBPATTERN || log->lbStyle == BS_DIBPATTERNPT || log->lbStyle == BS_DIBPATTERN8X8) {
        if (!pointed) {
          KeyValue(key, 0, 1);
        } else if (pointed == own) {
          KeyValue(key, 1, 1);
        } else if (blit.brush && pointed == blit.brush->GetPatternDib()) {
          KeyValue(key, 2, 1);
          if (!KeyPackedDib(key, pointed, blit.brush->GetPatternBits())) return false;
        } else {
          return false;
        }
      } else {
        KeyValue(key, static_cast<uint64_t>(log->lbHatch), 8);
      }
    }
  }
  return true;
}

const uint8_t* CPdlPdf::FindComposed(const OperandKey& key, uint8_t hashed[16]) {
  const bool byDigest = key.Size() > kComposedKeyMaxBytes;
  if (byDigest) key.Digest(hashed);
  for (size_t i = 0; i < m_composed.size(); ++i) {
    const ComposedOperand& kept = m_composed[i];
    if (kept.byDigest != byDigest) continue;
    if (byDigest ? std::memcmp(kept.hashed, hashed, 16) != 0 : !key.SameAs(kept.input)) continue;
    // The most recent first.
    std::rotate(m_composed.begin(), m_composed.begin() + static_cast<ptrdiff_t>(i),
                m_composed.begin() + static_cast<ptrdiff_t>(i + 1));
    return m_composed.front().digest;
  }
  return nullptr;
}

bool CPdlPdf::KeepComposedKey(const OperandKey& key, const uint8_t hashed[16], ComposedOperand* composed) {
  composed->byDigest = key.Size() > kComposedKeyMaxBytes;
  if (!composed->byDigest) return key.CopyTo(&composed->input);
  std::memcpy(composed->hashed, hashed, sizeof composed->hashed);
  return true;
}

void CPdlPdf::NoteComposed(ComposedOperand composed, const uint8_t digest[16]) {
  std::memcpy(composed.digest, digest, sizeof composed.digest);
  try {
    uint64_t held = composed.input.size();
    for (const ComposedOperand& kept : m_composed) held += kept.input.size();
    while (!m_composed.empty() && (m_composed.size() >= kComposedKept || held > kComposedKeysBytes)) {
      held -= m_composed.back().input.size();
      m_composed.pop_back();
    }
    m_composed.insert(m_composed.begin(), std::move(composed));
  } catch (const std::bad_alloc&) {
    // Not kept: composed again when drawn again.
  }
}

bool CPdlPdf::DrawComposedOperand(uint8_t operand, const RasterBlit& blit) {
  CApiRenderFilter* filter = m_job ? m_job->GetRenderFilter() : nullptr;
  const int32_t width = std::abs(blit.dest.right - blit.dest.left), height = std::abs(blit.dest.bottom - blit.dest.top);
  if (!filter || width <= 0 || height <= 0) return false;
  // The area's pixels are made only when the operand is composed; a brush is realised for the
  // area by its header alone.
  std::unique_ptr<CApiObjBitmap> area(m_job->CreateBitmap(false));
  if (!area) return false;
  area->Reset(static_cast<uint32_t>(width), static_cast<uint32_t>(height), 24, 1);
  area->SetTrueColor24();
  // The filter paints a brush as realised for the bitmap it is made for: a copy of the record's
  // brush is made for the area, laid from the area's pixel (0, 0), the blit's top left. The
  // record's brush stays as the job made it.
  std::unique_ptr<CApiObjBrush> brush;
  if (blit.brush) {
    brush.reset(m_job->CreateBrush(false));
    if (!brush) return false;
    brush->CopyFrom(blit.brush);
    brush->SetForeColor(blit.brush->GetForeColor());
    brush->SetTargetBitmap(area.get());
    const POINT* origin = blit.brush->GetOrigin();
    brush->SetOrigin((origin ? origin->x : 0) - blit.dest.left, (origin ? origin->y : 0) - blit.dest.top);
  }
  const float matrix[6] = {static_cast<float>(blit.dest.right - blit.dest.left), 0, 0,
                           static_cast<float>(blit.dest.bottom - blit.dest.top), static_cast<float>(blit.dest.left),
                           static_cast<float>(blit.dest.top)};
  const ImageOptions options;
  // An operand of equal inputs was composed before in the document: its image is drawn again.
  OperandKey key;
  uint8_t hashed[16] = {};
  bool keyed = KeyOperand(operand, blit, brush.get(), width, height, &key) && !key.Failed();
  if (keyed)
    if (const uint8_t* digest = FindComposed(key, hashed))
      if (m_printer->DrawImageOfDigest(digest, matrix, &options)) return true;
  // The key is kept as it is now, before the filter reads (and may realise) its inputs; without
  // memory for it the operand is composed again when drawn again.
  ComposedOperand noted{};
  keyed = keyed && KeepComposedKey(key, hashed, &noted);
  area->CreateDib(nullptr);
  if (!area->GetBits()) return false;
  BitBltOp clear{};
  clear.target = area.get();
  clear.targetWidth = width;
  clear.targetHeight = height;
  clear.foregroundRop = clear.backgroundRop = kRopWhiteness;
  filter->RenderBitBlt(&clear, 1);
  const uint32_t rop = uint32_t{operand} << 16;
  // The call's own operation, drawn whole into the area with the one operation.
  const auto intoArea = [&](auto op) {
    op.target = area.get();
    op.brush = brush.get();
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
  if (drawn != 1) return false;
  const CImage* image = m_printer->DrawComposedImage(area.get(), matrix, &options);
  if (keyed && image) NoteComposed(std::move(noted), image->GetDigest());
  return true;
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
    if (!DrawComposedOperand(operand, blit)) {
      // Without a filter (or memory for its bitmap) the source is the nearest the page gets.
      debugmsg::Failure("CPdlPdf::BitBlt", "no render filter bitmap to compose the raster operation in; the source is copied");
      const ImageOptions options;
      if (blit.source) m_printer->DrawImage(blit.source, blit.matrix, &options);
    }
  }
  m_printer->RestoreState();
}
