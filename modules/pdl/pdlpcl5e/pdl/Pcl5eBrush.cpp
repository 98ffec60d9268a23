// Brushes of the PCL5e output: a brush becomes a shading level, a user-defined pattern (a
// dithered grey or a bitmap pattern, downloaded once through the printer resource cache) or
// one of the printer's cross-hatches; the logical operations; and the operations that only
// fill rectangles (Paint, FillRects, FillRegion).
#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "PdlPcl5e.h"
#include "fsmain/DriverSettingsLayout.h"
#include "jobcontrol/JobView.h"
#include "pdlkit/DrawingKit.h"
#include "printerdata/ModelRecordLayout.h"
#include "umcore/ApiObjBrush.h"
#include "umcore/ApiObjPath.h"
#include "umcore/ApiObjPen.h"
#include "umcore/ApiObjRegion.h"
#include "umcore/ApiRenderFilter.h"
#include "umcore/ChainOpRecords.h"

namespace {

constexpr uint16_t kShadingKey = 100;
constexpr uint16_t kFirstBitmapKey = 101;
constexpr uint16_t kLastBitmapKey = 65279;
constexpr COLORREF kWhite = 0xFFFFFF;
constexpr int kMaxPatternResolution = 600;
constexpr uint8_t kFillRopCopy = 252;  // 0xFC: pattern OR source

// The dither thresholds: a pixel at column x, row y of the 16 x 16 pattern is black when the
// adjusted grey is below kDither[(x + 14) % 16][y].
constexpr uint8_t kDither[16][16] = {
    {145, 185, 177, 137, 107, 67, 75, 115, 147, 187, 179, 139, 105, 65, 73, 113},
    {193, 241, 233, 161, 59, 11, 19, 91, 195, 243, 235, 163, 57, 9, 17, 89},
    {201, 249, 225, 169, 51, 3, 27, 83, 203, 251, 227, 171, 49, 1, 25, 81},
    {153, 217, 209, 129, 99, 35, 43, 123, 155, 219, 211, 131, 97, 33, 41, 121},
    {108, 68, 76, 116, 148, 188, 180, 140, 110, 70, 78, 118, 150, 190, 182, 142},
    {60, 12, 20, 92, 196, 244, 236, 164, 62, 14, 22, 94, 198, 246, 238, 166},
    {52, 4, 28, 84, 204, 252, 228, 172, 54, 6, 30, 86, 206, 254, 230, 174},
    {100, 36, 44, 124, 156, 220, 212, 132, 102, 38, 46, 126, 158, 222, 214, 134},
    {146, 186, 178, 138, 104, 64, 72, 112, 144, 184, 176, 136, 106, 66, 74, 114},
    {194, 242, 234, 162, 56, 8, 16, 88, 192, 240, 232, 160, 58, 10, 18, 90},
    {202, 250, 226, 170, 48, 0, 24, 80, 200, 248, 224, 168, 50, 2, 26, 82},
    {154, 218, 210, 130, 96, 32, 40, 120, 152, 216, 208, 128, 98, 34, 42, 122},
    {111, 71, 79, 119, 151, 191, 183, 143, 109, 69, 77, 117, 149, 189, 181, 141},
    {63, 15, 23, 95, 199, 247, 239, 167, 61, 13, 21, 93, 197, 245, 237, 165},
    {55, 7, 31, 87, 207, 254, 231, 175, 53, 5, 29, 85, 205, 253, 229, 173},
    {103, 39, 47, 127, 159, 223, 215, 135, 101, 37, 45, 125, 157, 221, 213, 133},
};

uint8_t GreyOfColour(COLORREF c) { return pdlkit::GreyOf(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

// One pixel of a row of b bits per pixel copied to the same place of another row.
void CopyPixel(const uint8_t* from, int fx, uint8_t* to, int tx, int b) {
  if (b >= 8) {
    std::memcpy(to + static_cast<size_t>(tx) * (b / 8), from + static_cast<size_t>(fx) * (b / 8), static_cast<size_t>(b / 8));
    return;
  }
  const int perByte = 8 / b;
  const unsigned mask = (1u << b) - 1;
  const unsigned v = (from[fx / perByte] >> (8 - b - (fx % perByte) * b)) & mask;
  const int shift = 8 - b - (tx % perByte) * b;
  to[tx / perByte] = static_cast<uint8_t>((to[tx / perByte] & ~(mask << shift)) | (v << shift));
}

}  // namespace

uint8_t CPdlPcl5e::AdjustGrey(uint8_t level) const { return pdlkit::AdjustGrey(level, brightness, contrast); }

uint8_t CPdlPcl5e::MixToRop3(uint32_t mix) {
  static constexpr uint8_t kRop3[16] = {0x00, 0x05, 0x0A, 0x0F, 0x50, 0x55, 0x5A, 0x5F,
                                        0xA0, 0xA5, 0xAA, 0xAF, 0xF0, 0xF5, 0xFA, 0xFF};
  const uint32_t m = mix & 0xFF;
  return m >= 1 && m <= 16 ? kRop3[m - 1] : 0x00;
}

uint16_t CPdlPcl5e::CrossHatchNumber(uint16_t hatch) {
  static constexpr uint16_t kNumbers[6] = {1, 2, 4, 3, 5, 6};
  return hatch < 6 ? kNumbers[hatch] : hatch;
}

// The solid-colour rule: black prints as shading 100 unless the adjustment lightens it; any
// other grey is a dithered pattern under the key 65279 + grey.
static void SolidColour(uint8_t g, uint8_t adjustedBlack, CPdlPcl5e::BrushDescription* out) {
  out->key = static_cast<uint16_t>(g - 257);
  if (g != 0) {
    out->kind = CPdlPcl5e::kUserPattern;
    out->level = g;
  } else if (adjustedBlack < 1) {
    out->kind = CPdlPcl5e::kShading;
    out->key = kShadingKey;
  } else {
    out->kind = CPdlPcl5e::kUserPattern;
    out->level = 0;
  }
}

bool CPdlPcl5e::RealiseBrush(CApiObjBrush* brush, BrushDescription* out) {
  const LOGBRUSH* log = brush ? brush->GetLogBrush() : nullptr;
  if (!log) return false;
  switch (log->lbStyle) {
    case BS_SOLID:
      SolidColour(GreyOfColour(log->lbColor), AdjustGrey(0), out);
      return true;
    case BS_HATCHED:
      if ((brush->GetBackColor() & 0xFFFFFF) == kWhite) {
        out->kind = kCrossHatch;
        out->key = static_cast<uint16_t>(log->lbHatch);
        return true;
      }
      if (!brush->IsHatchBuilt() && !brush->BuildHatchPattern(8, 8, false, 1, 1)) return false;
      if (!brush->GetPatternDib() || !brush->GetPatternBits()) return false;
      out->patternDib = brush->GetPatternDib();
      out->patternBits = brush->GetPatternBits();
      out->patternColours = reinterpret_cast<const uint32_t*>(brush->GetPatternColors());
      out->kind = kUserPattern;
      out->key = static_cast<uint16_t>(log->lbHatch - 16384);
      out->ditherColours = true;
      return true;
    case BS_DIBPATTERNPT:
      if (!brush->GetPatternDib() || !brush->GetPatternBits()) return false;
      out->patternDib = brush->GetPatternDib();
      out->patternBits = brush->GetPatternBits();
      out->patternColours = reinterpret_cast<const uint32_t*>(brush->GetPatternColors());
      nextPatternId = nextPatternId >= kLastBitmapKey ? kFirstBitmapKey : static_cast<uint16_t>(nextPatternId + 1);
      out->kind = kUserPattern;
      out->key = nextPatternId;
      return true;
    default:
      return false;
  }
}

void CPdlPcl5e::SelectBrush(CApiObjBrush* brush) {
  BrushDescription d;
  if (!RealiseBrush(brush, &d)) {
    // No brush at all: no area-fill selection (solid black fills).
    if (!brush) brushKind = kNoBrush;
    return;
  }
  if (d.kind == kUserPattern) DefineBrushPattern(d);
  brushKind = d.kind;
  brushValue = d.key;
}

void CPdlPcl5e::SelectPenBrush(CApiObjPen* pen) {
  if (!pen) return;
  BrushDescription d;
  const LOGBRUSH* log = pen->GetLogBrush();
  const bool solid = !log || log->lbStyle == BS_SOLID;
  CApiObjBrush* brush = pen->GetSolidBrush();
  if (solid || !brush) {
    SolidColour(GreyOfColour(pen->GetColor()), AdjustGrey(0), &d);
  } else if (!RealiseBrush(brush, &d)) {
    return;
  }
  if (d.kind == kUserPattern) DefineBrushPattern(d);
  brushKind = d.kind;
  brushValue = d.key;
}

bool CPdlPcl5e::MakePatternBytes(const BrushDescription& d, uint16_t* width, uint16_t* height,
                                 std::vector<uint8_t>* bytes) {
  jobview::JobView view(job);
  const DEVMODEW* dm = view.DevMode();
  const int r = std::min(dm && dm->dmPrintQuality > 0 ? static_cast<int>(dm->dmPrintQuality) : 600, kMaxPatternResolution);
  try {
    if (d.level < kBitmapLevel) {
      const uint8_t g = static_cast<uint8_t>(d.level);
      if (g == 255 && AdjustGrey(255) == 255) {
        *width = *height = 8;
        bytes->assign(8, 0);
        return true;
      }
      const uint8_t a = AdjustGrey(g);
      *width = *height = 16;
      bytes->assign(32, 0);
      for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
          if (a < kDither[(x + 14) % 16][y]) (*bytes)[size_t(y) * 2 + size_t(x) / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
      return true;
    }
    const BITMAPINFOHEADER* h = d.patternDib ? &d.patternDib->bmiHeader : nullptr;
    if (!h || h->biWidth <= 0 || h->biHeight == 0 || h->biWidth > 4096 || std::abs(h->biHeight) > 4096) return false;
    const int w = h->biWidth, hh = std::abs(h->biHeight), b = h->biBitCount;
    if (b != 1 && b != 4 && b != 8 && b != 16 && b != 24 && b != 32) return false;
    const int scaleBits = (view.Setting(SETTINGS_FIELD(ImageFlags)) >> SettingsBit::ImagePatternScaleShift) & 7;
    const int m = scaleBits == 2 ? 2 : scaleBits == 3 ? 1 : 4;
    int f = 1;
    if ((view.ModelField(modelrec::Model::FlagsB) & modelrec::ModelBit::FamilyMask) != 3) {
      f = static_cast<uint16_t>(r * m) / 600;
      if (f == 0) f = 1;
    }
    if (d.ditherColours && b == 1 && d.patternBits && d.patternColours && w <= 64 && hh <= 64) {
      DitherTwoColourPattern(d, f, width, height, bytes);
      return true;
    }
    const int W = w * f, H = hh * f;
    if (W > 0xFFFF || H > 0xFFFF) return false;
    *width = static_cast<uint16_t>(W);
    *height = static_cast<uint16_t>(H);
    const size_t rowBytes = (static_cast<size_t>(W) + 7) / 8;
    bytes->assign(rowBytes * static_cast<size_t>(H), 0);
    const uint32_t* table = d.patternColours;
    const uint8_t* bits = d.patternBits;
    if (!bits) return false;
    const int stride = (w * b + 31) / 32 * 4;
    if (!renderFilter) return false;
    if ((w > 15 && hh > 15) || f == 1) {
      renderFilter->ConvertPatternToMono(bits, bytes->data(), 0, 0, w, hh, W, -H, stride, static_cast<int>(rowBytes),
                                         table, b, 2, 0, hh, H, h->biCompression, 0);
    } else {
      // Scaled first in the pattern's own depth by the nearest source pixel.
      const int scaledStride = (W * b + 31) / 32 * 4;
      std::vector<uint8_t> scaled(static_cast<size_t>(scaledStride) * static_cast<size_t>(H), 0);
      for (int i = 0; i < H; ++i) {
        const int si = std::min(i * hh / H, hh - 1);
        for (int j = 0; j < W; ++j)
          CopyPixel(bits + static_cast<size_t>(si) * static_cast<size_t>(stride), std::min(j * w / W, w - 1),
                    scaled.data() + static_cast<size_t>(i) * static_cast<size_t>(scaledStride), j, b);
      }
      renderFilter->ConvertPatternToMono(scaled.data(), bytes->data(), 0, 0, W, H, W, -H, scaledStride,
                                         static_cast<int>(rowBytes), table, b, 2, 0, H, H, h->biCompression, 0);
    }
    for (uint8_t& v : *bytes) v = static_cast<uint8_t>(~v);
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

// The one-bit pattern enlarged by f, each pixel black where the adjusted grey of its colour
// is below the dither threshold at that pixel: the colours print as the greys a solid brush of
// each would. The pattern is a whole number of 16 x 16 dither cells in each direction, so its
// tiles join.
void CPdlPcl5e::DitherTwoColourPattern(const BrushDescription& d, int f, uint16_t* width, uint16_t* height,
                                       std::vector<uint8_t>* bytes) const {
  const BITMAPINFOHEADER& h = d.patternDib->bmiHeader;
  const int w = h.biWidth, hh = std::abs(h.biHeight);
  auto cells = [](int n) {
    int m = n;
    while (m % 16) m += n;
    return m;
  };
  const int W = cells(w * f), H = cells(hh * f);
  const size_t stride = (static_cast<size_t>(w) + 31) / 32 * 4, rowBytes = (static_cast<size_t>(W) + 7) / 8;
  uint8_t greys[2];
  for (int i = 0; i < 2; ++i) {
    const uint32_t c = d.patternColours[i];  // B, G, R, reserved
    greys[i] = AdjustGrey(pdlkit::GreyOf((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF));
  }
  bytes->assign(rowBytes * static_cast<size_t>(H), 0);
  for (int y = 0; y < H; ++y) {
    const int sy = (y / f) % hh;
    const uint8_t* row = d.patternBits + stride * static_cast<size_t>(h.biHeight > 0 ? hh - 1 - sy : sy);
    for (int x = 0; x < W; ++x) {
      const int sx = (x / f) % w;
      const int index = (row[sx / 8] >> (7 - sx % 8)) & 1;
      if (greys[index] < kDither[(x + 14) % 16][y % 16])
        (*bytes)[static_cast<size_t>(y) * rowBytes + static_cast<size_t>(x) / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
    }
  }
  *width = static_cast<uint16_t>(W);
  *height = static_cast<uint16_t>(H);
}

void CPdlPcl5e::DefineBrushPattern(const BrushDescription& d) {
  uint16_t w = 0, h = 0;
  std::vector<uint8_t> bytes;
  if (!MakePatternBytes(d, &w, &h, &bytes) || bytes.size() > 0xFFFF) return;
  jobview::JobView view(job);
  const DEVMODEW* dm = view.DevMode();
  const auto r = static_cast<uint16_t>(
      std::min(dm && dm->dmPrintQuality > 0 ? static_cast<int>(dm->dmPrintQuality) : 600, kMaxPatternResolution));
  printer->SetPatternKey(d.key);
  printer->DefineUserPattern(w, h, r, r, static_cast<uint16_t>(bytes.size()), bytes.data());
}

void CPdlPcl5e::SetAreaFillKey() {
  if (brushKind == kShading || brushKind == kUserPattern) printer->SetPatternKey(brushValue);
  else if (brushKind == kCrossHatch) printer->SetPatternKey(CrossHatchNumber(brushValue));
}

void CPdlPcl5e::SelectPatternType() {
  if (brushKind == kShading) printer->SelectPattern(2);
  else if (brushKind == kUserPattern) printer->SelectPattern(4);
  else if (brushKind == kCrossHatch) printer->SelectPattern(3);
}

void CPdlPcl5e::SetRopFromRopWord(uint32_t ropWord) {
  printer->SetSourceTransparency(1);
  printer->SetPatternTransparency(1);
  printer->SetLogicalOperation(static_cast<uint8_t>(ropWord >> 16));
}

void CPdlPcl5e::SetRopFromMix(uint32_t mix) {
  printer->SetSourceTransparency(1);
  printer->SetPatternTransparency(1);
  printer->SetLogicalOperation(MixToRop3(mix));
}

void CPdlPcl5e::SetRopMaskPassOne(uint32_t ropWord) {
  printer->SetSourceTransparency(1);
  printer->SetPatternTransparency(1);
  printer->SetLogicalOperation(static_cast<uint8_t>(((ropWord >> 16) & 0xCC) | 0x22));
}

void CPdlPcl5e::SetRopMaskPassTwo(uint32_t ropWord) {
  printer->SetSourceTransparency(1);
  printer->SetPatternTransparency(1);
  printer->SetLogicalOperation(static_cast<uint8_t>(((ropWord >> 16) & 0x33) | 0x88));
}

void CPdlPcl5e::FillClippedRect(const RECT& rect, CApiObjRegion* clip) {
  const uint8_t type = brushKind == kShading ? 2 : brushKind == kUserPattern ? 4 : brushKind == kCrossHatch ? 3 : 0;
  if (!renderFilter) return;
  RECT* rects = nullptr;
  const int n = renderFilter->GetClipRects(clip, &rects);
  if (n < 0) return;
  if (n == 0 || !rects) {
    FillRect(rect.left, rect.top, rect.right, rect.bottom, type);
    return;
  }
  for (int i = 0; i < n; ++i) {
    const RECT& c = rects[i];
    if (rect.bottom >= c.top && rect.right >= c.left && c.bottom - 1 >= rect.top && c.right - 1 >= rect.left)
      FillRect(std::max(rect.left, c.left), std::max(rect.top, c.top), std::min(rect.right, c.right - 1),
               std::min(rect.bottom, c.bottom - 1), type);
  }
}

void CPdlPcl5e::FillRect(int32_t left, int32_t top, int32_t right, int32_t bottom, uint8_t type) {
  left = std::max(left, 0);
  top = std::max(top, 0);
  printer->SetCursor(left, top);
  printer->SetRectangleWidth(std::max<int32_t>(right - left + 1, 0));
  printer->SetRectangleHeight(std::max<int32_t>(bottom - top + 1, 0));
  printer->FillRectangle(type);
}

int CPdlPcl5e::Paint(int, PaintOp* op) {
  if (!op || !op->target || !renderFilter || !printer) return Outcome();
  RECT rect{op->bounds.left, op->bounds.top, op->bounds.right, op->bounds.bottom};
  if (op->clip) {
    RECT box{};
    if (op->clip->GetBox(&box) == 0) return Outcome();
    rect = box;
  }
  // The bounds and boxes exclude their right and bottom edges; the fill includes them.
  rect.right -= 1;
  rect.bottom -= 1;
  renderFilter->BeginOperation(op->clip, op->target);
  printer->SetPixelPlacement(0);
  SetRopFromMix(op->foregroundMix);
  SelectBrush(op->brush);
  SetAreaFillKey();
  FillClippedRect(rect, op->clip);
  renderFilter->EndOperation();
  return Outcome();
}

int CPdlPcl5e::FillRects(int, FillRectsOp* op) {
  if (!op || !printer || !renderFilter || (op->count && !op->rects)) return Outcome();
  printer->SetPixelPlacement(0);
  SelectBrush(op->brush);
  printer->SetSourceTransparency(1);
  printer->SetPatternTransparency(1);
  printer->SetLogicalOperation(kFillRopCopy);
  SetAreaFillKey();
  renderFilter->BeginOperation(op->clip, op->target);
  for (uint32_t i = 0; i < op->count; ++i) {
    const RECTL& r = op->rects[i];
    FillClippedRect(RECT{r.left, r.top, r.right, r.bottom}, op->clip);
  }
  renderFilter->EndOperation();
  return Outcome();
}

int CPdlPcl5e::FillRegion(int, FillRegionOp* op) {
  if (!op || !printer || !renderFilter) return Outcome();
  renderFilter->BeginOperation(op->clip, op->target);
  printer->SetPixelPlacement(1);
  SetRopFromMix(op->foregroundMix);
  SelectBrush(op->brush);
  SetAreaFillKey();
  CApiObjPath* path = op->region ? op->region->GetPath() : nullptr;
  if (path) path->ConvertFixedPoints();
  const auto* p = static_cast<const uint8_t*>(path ? path->GetPoints() : nullptr);
  while (p) {
    PathBlockHead head;
    std::memcpy(&head, p, sizeof head);
    const auto* points = reinterpret_cast<const int32_t*>(p + sizeof head);
    if ((head.flags & kPathBlockBeginFigure) && head.count == 4)
      FillClippedRect(RECT{points[0], points[1], points[2], points[5]}, op->clip);
    if (head.flags & kPathBlockLast) break;
    p += sizeof head + 8 * size_t{head.count};
  }
  renderFilter->EndOperation();
  return Outcome();
}
