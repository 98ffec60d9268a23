// The glyph road of DrvTextOut: the string as 1-bit glyph bitmaps blitted through the
// pattern (ROP4 0xE2E2: where the glyph has ink the brush is painted, elsewhere the page
// stays), so that text the device cannot take as text still prints.
#include <windows.h>

#include <cstring>

#include "ddi/DrawingRecordLayout.h"
#include "ddi/HookSupport.h"
#include "ddi/TextRoads.h"
#include "printerdata/DebugMessage.h"

namespace textout {
namespace {

constexpr const char* kOperation = "DrvTextOut";

// The glyph's bits as GDI gives them: through the glyph position, or asked of the font.
const GLYPHBITS* GlyphBitsOf(FONTOBJ* pfo, const GLYPHPOS& pos) {
  if (pos.pgdf) return pos.pgdf->pgb;
  HGLYPH hg = pos.hg;
  GLYPHDATA* data = nullptr;
  if (FONTOBJ_cGetGlyphs(pfo, FO_GLYPHBITS, 1, &hg, reinterpret_cast<PVOID*>(&data)) != 1 || !data) return nullptr;
  return data->gdf.pgb;
}

uint32_t RowBytes(const GLYPHBITS& gb) {
  return gb.sizlBitmap.cx > 0 ? (static_cast<uint32_t>(gb.sizlBitmap.cx) + 7) / 8 : 0;
}
uint32_t Stride(const GLYPHBITS& gb) { return (RowBytes(gb) + 3) & ~3u; }
uint32_t Rows(const GLYPHBITS& gb) { return gb.sizlBitmap.cy > 0 ? static_cast<uint32_t>(gb.sizlBitmap.cy) : 0; }
uint64_t Need(const GLYPHBITS& gb) { return uint64_t{Stride(gb)} * Rows(gb); }

class GlyphBuffer {
 public:
  ~GlyphBuffer() {
    if (m_memory) GlobalFree(m_memory);
  }
  bool Allocate(uint64_t bytes) {
    m_size = bytes ? bytes : sizeof(uint32_t);
    m_memory = GlobalAlloc(GMEM_FIXED, static_cast<SIZE_T>(m_size));
    return m_memory != nullptr;
  }
  BYTE* Bytes() const { return static_cast<BYTE*>(m_memory); }
  uint64_t Size() const { return m_size; }

 private:
  HGLOBAL m_memory = nullptr;
  uint64_t m_size = 0;
};

}  // namespace

BOOL DrawGlyphs(CPrinter* pdev, SURFOBJ* pso, STROBJ* pstro, FONTOBJ* pfo, CLIPOBJ* pco, RECTL* prclOpaque,
                BRUSHOBJ* pboFore, BRUSHOBJ* pboOpaque, POINTL* pptlOrg, MIX mix) {
  // Black where the glyph has no ink, white (all bits set) where it has: with ROP 0xE2 the
  // set bits take the brush.
  ULONG glyphColours[2] = {0x000000, 0xFFFFFF};
  XLATEOBJ glyphXlate{};
  glyphXlate.iUniq = 1;
  glyphXlate.flXlate = XO_TABLE;
  glyphXlate.iSrcType = PAL_INDEXED;
  glyphXlate.iDstType = PAL_RGB;
  glyphXlate.cEntries = 2;
  glyphXlate.pulXlate = glyphColours;
  SURFOBJ glyph{};
  glyph.dhpdev = pso->dhpdev;
  glyph.hdev = pso->hdev;
  glyph.iType = STYPE_BITMAP;
  glyph.fjBitmap = BMF_TOPDOWN;
  glyph.iUniq = 0xFFFFFFFF;
  glyph.iBitmapFormat = BMF_1BPP;

  const int32_t target = pdev->LookupCachedObject(pso, nullptr, SurfaceRole::Target, 0, nullptr);
  if (prclOpaque)
    DrvBitBlt(pso, nullptr, nullptr, pco, &glyphXlate, prclOpaque, nullptr, nullptr, pboOpaque, pptlOrg, 0xF0F0);

  uint64_t largest = 0;
  const bool allBits = ForEachGlyph(pstro, [&](const GLYPHPOS& pos) {
    const GLYPHBITS* gb = GlyphBitsOf(pfo, pos);
    if (!gb) return false;
    if (Need(*gb) > largest) largest = Need(*gb);
    return true;
  });
  if (!allBits) {
    debugmsg::Failure(kOperation, "a glyph of the string has no bits");
    return FALSE;
  }
  if (largest > hooks::kRecordLengthLimit) {
    debugmsg::Failure(kOperation, "a glyph is too large for a bitmap record");
    return FALSE;
  }
  GlyphBuffer buffer;
  if (!buffer.Allocate(largest)) {
    debugmsg::Failure(kOperation, "no memory for the glyph bitmaps");
    return FALSE;
  }

  uint32_t brush = kBrushNone;
  if (pboFore && hooks::MixNeedsBrush(mix)) {
    brush = GetBrushId(pdev, pboFore);
    if (brush == kBrushNone) return FALSE;
    if (brush <= 0xFFFFFF && hooks::IsTextInBlack(pdev)) brush = 0x000000;
  }
  const int32_t clip = hooks::BlitClipId(pdev, pco);

  bool written = true;
  ForEachGlyph(pstro, [&](const GLYPHPOS& pos) {
    const GLYPHBITS* gb = GlyphBitsOf(pfo, pos);
    // The font answers the bits again on this walk; a glyph that grew would not fit.
    if (!gb || Need(*gb) > buffer.Size()) {
      debugmsg::Failure(kOperation, "a glyph changed between the two walks over the string");
      written = false;
      return false;
    }
    const uint32_t rowBytes = RowBytes(*gb);
    const uint32_t stride = Stride(*gb);
    BYTE* out = buffer.Bytes();
    for (uint32_t row = 0; row < Rows(*gb); ++row) {
      std::memcpy(out + size_t{row} * stride, gb->aj + size_t{row} * rowBytes, rowBytes);
      std::memset(out + size_t{row} * stride + rowBytes, 0, stride - rowBytes);
    }
    glyph.sizlBitmap = gb->sizlBitmap;
    glyph.cjBits = static_cast<ULONG>(Need(*gb));
    glyph.lDelta = static_cast<LONG>(stride);
    glyph.pvBits = out;
    glyph.pvScan0 = out;
    // Glyph bitmaps are sent for their one blit and never kept in the page cache.
    BOOL keep = FALSE;
    int32_t id = 0;
    pdev->GetCache().FindOrAddBitmap(&glyph, &glyphXlate, &keep, &id);
    pdev->WriteBitmapRecords(&glyph, &glyphXlate, SurfaceRole::Source, target, id);

    BitBltRecord record{};
    record.head = hooks::MakeHead(RecordType::BitBlt, sizeof(record), kBlitSourceNotKept | kBlitMaskNotKept);
    record.targetRect.left = pos.ptl.x + gb->ptlOrigin.x;
    record.targetRect.top = pos.ptl.y + gb->ptlOrigin.y;
    record.targetRect.right = record.targetRect.left + gb->sizlBitmap.cx;
    record.targetRect.bottom = record.targetRect.top + gb->sizlBitmap.cy;
    record.bounds = hooks::ClipBoundsOr(pco, record.targetRect);
    record.targetId = target;
    record.sourceId = id;
    record.maskId = kSurfaceNone;
    record.brush = brush;
    record.clipId = clip;
    record.brushOrigin = hooks::PointOrZero(pptlOrg);
    record.rop4 = 0xE2E2;
    written = hooks::AppendFixed(pdev, &record, sizeof(record), kOperation);
    return written;
  });
  return written ? TRUE : FALSE;
}

}  // namespace textout
