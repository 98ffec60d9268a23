// DrvRealizeBrush: GDI asks the driver to realise a hatch or pattern brush that a drawing
// hook needs. The realisation is a small block whose first word is the brush's id; the
// brush itself goes into the record stream as record 7 and drawing records refer to the id.
#include <windows.h>

#include <atomic>
#include <cstdlib>
#include <cstring>

#include "ddi/DrawingRecordLayout.h"
#include "ddi/HookSupport.h"
#include "ddi/Printer.h"
#include "printerdata/DebugMessage.h"

namespace {

// Brush ids start above every solid colour so that a brush value tells the two apart. One
// counter serves every PDEV of the process, on whatever thread GDI calls them.
std::atomic<uint32_t> g_nextBrushId{kFirstBrushId};

constexpr ULONG kRealizedBrushSize = 24;
constexpr ULONG kBrushPaletteEntriesMax = 256;

uint32_t PatternBitsPerPixel(ULONG format) {
  switch (format) {
    case BMF_1BPP: return 1;
    case BMF_4BPP: case BMF_4RLE: return 4;
    case BMF_8BPP: case BMF_8RLE: return 8;
    case BMF_16BPP: return 16;
    case BMF_24BPP: return 24;
    case BMF_32BPP: return 32;
    default: return 1;
  }
}

BOOL RealizeHatch(CPrinter* pdev, uint32_t id, int32_t target, XLATEOBJ* pxlo, ULONG iHatch) {
  BrushHatchPart colours{0x000000, 0xFFFFFF};
  if (pxlo && (pxlo->flXlate & XO_TABLE) && pxlo->pulXlate && pxlo->cEntries >= 2) {
    colours.foreground = pxlo->pulXlate[1];
    colours.background = pxlo->pulXlate[0];
  }
  BrushRecord record{};
  record.head = hooks::MakeHead(RecordType::Brush, sizeof(record) + sizeof(colours));
  record.brushId = id;
  record.surfaceId = target;
  record.style = iHatch;
  if (!hooks::AppendFixed(pdev, &record, sizeof(record), "DrvRealizeBrush")) return FALSE;
  return hooks::AppendPart(pdev, &colours, sizeof(colours), "DrvRealizeBrush") ? TRUE : FALSE;
}

struct PatternPalette {
  const ULONG* entries = nullptr;
  uint16_t bytes = 0;
  bool untranslated = false;
  ULONG fetched[kBrushPaletteEntriesMax]{};
};

void ChoosePalette(XLATEOBJ* pxlo, uint32_t bitsPerPixel, PatternPalette* palette) {
  if (!pxlo) return;
  if (pxlo->flXlate & XO_TRIVIAL) {
    palette->untranslated = bitsPerPixel <= 8;
    return;
  }
  if (bitsPerPixel > 8) return;
  if (pxlo->pulXlate) {
    // The record's palette length is 16 bits; the table is written as far as that length
    // says, so that the record's lengths and bytes agree.
    palette->entries = pxlo->pulXlate;
    palette->bytes = static_cast<uint16_t>(pxlo->cEntries * sizeof(ULONG));
    return;
  }
  ULONG count = XLATEOBJ_cGetPalette(pxlo, XO_SRCPALETTE, 0, nullptr);
  if (count > kBrushPaletteEntriesMax) count = kBrushPaletteEntriesMax;
  count = count ? XLATEOBJ_cGetPalette(pxlo, XO_SRCPALETTE, count, palette->fetched) : 0;
  if (count > kBrushPaletteEntriesMax) count = kBrushPaletteEntriesMax;
  palette->entries = palette->fetched;
  palette->bytes = static_cast<uint16_t>(count * sizeof(ULONG));
  palette->untranslated = true;
}

// The pattern's bits bottom row first, as the record carries them. Top-down patterns are
// turned over; a 24-bit pattern of untranslated colours has every pixel's bytes reversed.
// Answers the cjBits bytes to write (rows beyond the bits stay zero), or null.
const BYTE* PatternBits(CPrinter* pdev, const SURFOBJ& pattern, bool reverse24) {
  const BYTE* bits = static_cast<const BYTE*>(pattern.pvBits);
  const bool topDown = (pattern.fjBitmap & BMF_TOPDOWN) != 0;
  if (!topDown && !reverse24) return bits;
  const uint32_t length = pattern.cjBits;
  const uint32_t stride = static_cast<uint32_t>(std::abs(pattern.lDelta));
  BYTE* out = pdev->GetScratchBuffer(length);
  if (!out) return nullptr;
  std::memset(out, 0, length);
  if (stride == 0) return out;
  uint32_t rows = pattern.sizlBitmap.cy > 0 ? static_cast<uint32_t>(pattern.sizlBitmap.cy) : 0;
  if (rows > length / stride) rows = length / stride;
  const uint32_t pixels = reverse24 ? stride / 3 : 0;
  for (uint32_t row = 0; row < rows; ++row) {
    const BYTE* from = bits + static_cast<size_t>(topDown ? rows - 1 - row : row) * stride;
    BYTE* to = out + static_cast<size_t>(row) * stride;
    std::memcpy(to, from, stride);
    for (uint32_t p = 0; p < pixels; ++p) {
      to[3 * p] = from[3 * p + 2];
      to[3 * p + 2] = from[3 * p];
    }
  }
  return out;
}

BOOL RealizePattern(CPrinter* pdev, uint32_t id, int32_t target, SURFOBJ* psoPattern, XLATEOBJ* pxlo) {
  const uint32_t bpp = PatternBitsPerPixel(psoPattern->iBitmapFormat);
  PatternPalette palette;
  ChoosePalette(pxlo, bpp, &palette);
  const bool trivial = pxlo && (pxlo->flXlate & XO_TRIVIAL);
  const BYTE* bits = PatternBits(pdev, *psoPattern, bpp == 24 && trivial);
  if (!bits) {
    debugmsg::Failure("DrvRealizeBrush", "no buffer for the pattern's rows");
    return FALSE;
  }
  const uint64_t length = sizeof(BrushRecord) + sizeof(BrushPatternPart) + palette.bytes + uint64_t{psoPattern->cjBits};
  if (length > hooks::kRecordLengthLimit) {
    debugmsg::Failure("DrvRealizeBrush", "the pattern is too large for a brush record");
    return FALSE;
  }
  BrushRecord record{};
  record.head = hooks::MakeHead(RecordType::Brush, static_cast<uint32_t>(length));
  record.brushId = id;
  record.surfaceId = target;
  record.style = kBrushStylePattern;
  BrushPatternPart part{};
  part.bitsPerPixel = bpp;
  part.planes = 1;
  part.untranslated = palette.untranslated ? 1 : 0;
  part.width = psoPattern->sizlBitmap.cx;
  part.height = psoPattern->sizlBitmap.cy;
  part.bitsLength = psoPattern->cjBits;
  part.paletteLength = palette.bytes;
  const char* op = "DrvRealizeBrush";
  if (!hooks::AppendFixed(pdev, &record, sizeof(record), op)) return FALSE;
  if (!hooks::AppendPart(pdev, &part, sizeof(part), op)) return FALSE;
  if (!hooks::AppendPart(pdev, palette.entries, palette.bytes, op)) return FALSE;
  return hooks::AppendPart(pdev, bits, psoPattern->cjBits, op) ? TRUE : FALSE;
}

}  // namespace

BOOL WINAPI DrvRealizeBrush(BRUSHOBJ* pbo, SURFOBJ* psoTarget, SURFOBJ* psoPattern, SURFOBJ* /*psoMask*/,
                            XLATEOBJ* pxlo, ULONG iHatch) {
  CPrinter* pdev = hooks::PdevOf(psoTarget);
  if (!pbo || !pdev) return FALSE;
  auto* realized = static_cast<uint32_t*>(BRUSHOBJ_pvAllocRbrush(pbo, kRealizedBrushSize));
  if (!realized) {
    debugmsg::Failure("DrvRealizeBrush", "no memory for the realised brush");
    return FALSE;
  }
  const uint32_t id = g_nextBrushId.fetch_add(1, std::memory_order_relaxed);
  *realized = id;
  const int32_t target = pdev->LookupCachedObject(psoTarget, nullptr, SurfaceRole::MaskOrBrushTarget, 0, nullptr);

  if (iHatch < HS_DDI_MAX) return RealizeHatch(pdev, id, target, pxlo, iHatch);
  if (!psoPattern) {
    // Neither hatch nor pattern: the asking hook sees no brush.
    *realized = kBrushNone;
    return TRUE;
  }
  if (!psoPattern->pvBits) return TRUE;
  return RealizePattern(pdev, id, target, psoPattern, pxlo);
}
