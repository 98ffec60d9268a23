// CPrinter: bitmaps sent once per page as records 3 (head and palette) and 4 (bits), the
// recent-bitmap ring and the copy of the last volatile bitmap.
#include <cstdlib>
#include <cstring>

#include "ddi/Printer.h"
#include "ddi/RecordWriter.h"
#include "ddi/StateRecordLayout.h"

namespace {

constexpr FLONG kVolatileTestMask = XO_TRIVIAL | XO_TABLE | XO_TO_MONO | XO_FROM_CMYK;
constexpr ULONG kNoUniq = 0xFFFFFFFF;
constexpr uint32_t kVolatileCopyLimit = 128000;
constexpr ULONG kMaxPaletteEntries = 256;
constexpr uint32_t kRowBlockBytes = 4096;

bool IsIndexed(ULONG format) { return format == BMF_1BPP || format == BMF_4BPP || format == BMF_8BPP; }

uint32_t Stride(const SURFOBJ* pso) { return static_cast<uint32_t>(pso->lDelta < 0 ? -pso->lDelta : pso->lDelta); }

}  // namespace

bool CPrinter::NoteRecentBitmap(ULONG bitmapUniq, ULONG xlateKey) {
  bool seen = false;
  for (int i = 0; i < 4; ++i)
    if (m_recentBitmaps[i] == bitmapUniq && m_recentXlates[i] == xlateKey) seen = true;
  m_recentBitmaps[m_recentNext] = bitmapUniq;
  m_recentXlates[m_recentNext] = xlateKey;
  m_recentNext = (m_recentNext + 1) % 4;
  return seen;
}

int32_t CPrinter::LookupCachedObject(SURFOBJ* pso, XLATEOBJ* pxlo, SurfaceRole role, int32_t reference,
                                     BOOL* recentlySeen) {
  if (!pso) return kSurfaceNone;
  if (pso->iType == STYPE_DEVICE) return kSurfaceDevice;
  XLATEOBJ unchanged;
  if (pxlo && !(pxlo->flXlate & kVolatileTestMask) && IsSameVolatileBitmap(pso)) {
    // The bits are those already sent: the translation is keyed as "none" from here on.
    unchanged = *pxlo;
    unchanged.iUniq = kNoUniq;
    pxlo = &unchanged;
  }
  const ULONG key = pxlo ? pxlo->iUniq : kNoUniq;
  if (recentlySeen && !*recentlySeen) *recentlySeen = NoteRecentBitmap(pso->iUniq, key);
  int32_t id = 0;
  if (m_cache.FindOrAddBitmap(pso, pxlo, recentlySeen, &id)) return id;
  WriteBitmapRecords(pso, pxlo, role, reference, id);
  return id;
}

void CPrinter::WriteBitmapRecords(SURFOBJ* pso, XLATEOBJ* pxlo, SurfaceRole role, int32_t reference, int32_t id) {
  ULONG palette[kMaxPaletteEntries];
  ULONG entries = 0;
  uint32_t format = (pso->iBitmapFormat & 0xFF) | ((pso->iType & 0xFFu) << 8) | (static_cast<uint32_t>(pso->fjBitmap) << 16);
  if (pxlo && pxlo->iUniq != kNoUniq && IsIndexed(pso->iBitmapFormat) && role != SurfaceRole::MaskOrBrushTarget) {
    if (pxlo->pulXlate && role == SurfaceRole::Source) {
      entries = pxlo->cEntries < kMaxPaletteEntries ? pxlo->cEntries : kMaxPaletteEntries;
      std::memcpy(palette, pxlo->pulXlate, entries * sizeof(ULONG));
    } else {
      ULONG kind = role == SurfaceRole::Source ? XO_SRCPALETTE : XO_DESTPALETTE;
      ULONG count = XLATEOBJ_cGetPalette(pxlo, kind, 0, nullptr);
      if (count > kMaxPaletteEntries) count = kMaxPaletteEntries;
      entries = count ? XLATEOBJ_cGetPalette(pxlo, kind, count, palette) : 0;
      if (entries > count) entries = count;
      format |= bmphead::kPaletteFromTranslation;
    }
  } else if (pxlo && pso->iBitmapFormat == BMF_16BPP) {
    entries = XLATEOBJ_cGetPalette(pxlo, XO_SRCBITFIELDS, 3, palette) ? 3 : 0;
    if (entries) format |= bmphead::kPaletteBitfields;
  }
  const uint32_t paletteBytes = entries * sizeof(ULONG);
  BYTE head[bmphead::kSize] = {};
  PutRecordHead(head, RecordType::BitmapHeader, bmphead::kSize + paletteBytes);
  WriteField(head, bmphead::Id, id);
  WriteField(head, bmphead::Width, pso->sizlBitmap.cx);
  WriteField(head, bmphead::Height, pso->sizlBitmap.cy);
  WriteField(head, bmphead::Format, format);
  int32_t paletteReference = 0;
  if (entries) paletteReference = static_cast<int32_t>(bmphead::kSize);
  else if (pxlo && (pxlo->flXlate & XO_TRIVIAL)) paletteReference = reference;
  WriteField(head, bmphead::PaletteReference, paletteReference);
  WriteField(head, bmphead::PaletteBytes, paletteBytes);
  WriteRecord(head, sizeof head, true, false, kHeadRoom);
  if (paletteBytes) WriteRecord(palette, paletteBytes, false, false, kHeadRoom);
  if (pso->pvBits && pso->cjBits) WriteBitmapBits(pso, pxlo, id);
}

void CPrinter::WriteBitmapBits(SURFOBJ* pso, XLATEOBJ* pxlo, int32_t id) {
  const BYTE* bits = static_cast<const BYTE*>(pso->pvBits);
  BYTE head[bmpbits::kSize] = {};
  if (pso->iBitmapFormat == BMF_JPEG || pso->iBitmapFormat == BMF_PNG) {
    PutRecordHead(head, RecordType::BitmapBits, bmpbits::kSize + pso->cjBits);
    WriteField(head, bmpbits::Id, id);
    WriteField(head, bmpbits::DataLength, pso->cjBits);
    WriteRecord(head, sizeof head, true, false, kBitmapBitsHeadRoom);
    WriteRecord(bits, pso->cjBits, false, false, kHeadRoom);
    return;
  }
  const uint32_t stride = Stride(pso);
  const uint32_t width = static_cast<uint32_t>(pso->sizlBitmap.cx);
  uint32_t rows = static_cast<uint32_t>(pso->sizlBitmap.cy);
  // Rows are read from the bits GDI gives, never past cjBits.
  if (stride && rows > pso->cjBits / stride) rows = pso->cjBits / stride;
  uint32_t rowBytes = stride;
  if (pso->iBitmapFormat == BMF_32BPP && stride > 4 * width) rowBytes = 4 * width;
  const bool swap = pso->iBitmapFormat == BMF_24BPP && (!pxlo || (pxlo->flXlate & XO_TRIVIAL));
  // Rows are gathered in a block of whole rows and written a block at a time: one write a
  // row costs more than the copy for the narrow rows of glyphs and 1-bit bitmaps.
  uint32_t blockRows = rowBytes && rowBytes < kRowBlockBytes ? kRowBlockBytes / rowBytes : 1;
  if (blockRows > rows) blockRows = rows ? rows : 1;
  // Without the block, rows that need no swap are written one by one, straight from the bits.
  BYTE* block = static_cast<BYTE*>(std::malloc(size_t{blockRows} * (rowBytes ? rowBytes : 1)));
  if (!block && swap) return;
  const uint32_t dataLength = rowBytes * rows;
  PutRecordHead(head, RecordType::BitmapBits, bmpbits::kSize + dataLength);
  WriteField(head, bmpbits::Id, id);
  WriteField(head, bmpbits::DataLength, dataLength);
  WriteRecord(head, sizeof head, true, false, kBitmapBitsHeadRoom);
  const bool topDown = pso->fjBitmap & BMF_TOPDOWN;
  uint32_t gathered = 0;
  for (uint32_t k = 0; k < rows; ++k) {
    // Bottom row first: a top-down bitmap is walked from its last row back.
    const BYTE* source = bits + static_cast<size_t>(topDown ? rows - 1 - k : k) * stride;
    if (!block) {
      WriteRecord(source, rowBytes, false, false, kHeadRoom);
      continue;
    }
    BYTE* row = block + size_t{gathered} * rowBytes;
    if (swap) {
      uint32_t x = 0;
      for (; x < width && 3 * x + 2 < rowBytes; ++x) {
        row[3 * x] = source[3 * x + 2];
        row[3 * x + 1] = source[3 * x + 1];
        row[3 * x + 2] = source[3 * x];
      }
      std::memset(row + 3 * x, 0, rowBytes - 3 * x);
    } else {
      std::memcpy(row, source, rowBytes);
    }
    if (++gathered == blockRows || k + 1 == rows) {
      WriteRecord(block, gathered * rowBytes, false, false, kHeadRoom);
      gathered = 0;
    }
  }
  std::free(block);
}

bool CPrinter::IsSameVolatileBitmap(SURFOBJ* pso) {
  if (pso->iUniq != m_lastVolatileUniq) {
    m_lastVolatileUniq = pso->iUniq;
    return false;
  }
  SURFOBJ& copy = m_volatile.so;
  if (m_volatile.bits && copy.iUniq == pso->iUniq && pso->iType == STYPE_BITMAP && (pso->fjBitmap & BMF_DONTCACHE) && pso->pvBits &&
      pso->cjBits == copy.cjBits && pso->sizlBitmap.cx == copy.sizlBitmap.cx &&
      pso->sizlBitmap.cy == copy.sizlBitmap.cy && pso->iBitmapFormat == copy.iBitmapFormat &&
      pso->lDelta == copy.lDelta && pso->hsurf == copy.hsurf && pso->hdev == copy.hdev) {
    if (std::memcmp(m_volatile.bits, pso->pvBits, pso->cjBits) == 0) return true;
    std::memcpy(m_volatile.bits, pso->pvBits, pso->cjBits);
    m_cache.RemoveBitmap(reinterpret_cast<uint64_t>(pso->hsurf), pso->iUniq);
    return false;
  }
  std::free(m_volatile.bits);
  m_volatile = VolatileCopy{};
  if (pso->pvBits && pso->cjBits && pso->cjBits <= kVolatileCopyLimit) {
    if (BYTE* bits = static_cast<BYTE*>(std::malloc(pso->cjBits))) {
      std::memcpy(bits, pso->pvBits, pso->cjBits);
      m_volatile.so = *pso;
      m_volatile.bits = bits;
    }
  }
  return false;
}

void CPrinter::ReleaseVolatileBitmap() {
  std::free(m_volatile.bits);
  m_volatile = VolatileCopy{};
  m_lastVolatileUniq = 0;
}

void CPrinter::ResetBitmapCache() { m_cache.ResetBitmaps(); }
