// GDI's simpler forms of drawings the driver refused: text as glyph bitmaps, paths and
// strokes as the pattern blits of their scan-converted area.
#include <algorithm>
#include <cstring>
#include <vector>

#include "EngineObjects.h"
#include "EnginePaths.h"
#include "HostError.h"
#include "PagePlayer.h"

namespace printhost {
namespace {

constexpr ROP4 kPatCopy = 0xF0F0;
// Where a glyph bit is set the pattern is painted, elsewhere the destination stays (PSDPxax).
constexpr ROP4 kGlyphRop = 0xB8B8;

}  // namespace

void PagePlayer::GlyphBlits(STROBJ* str, FONTOBJ* font, BRUSHOBJ* fore) {
  auto bitBlt = RequireDrawing<PFN_DrvBitBlt>(INDEX_DrvBitBlt, HOOK_BITBLT, "DrvBitBlt");
  static const ULONG kMono[2] = {0x000000, 0xFFFFFF};
  ddi::XlateDesc xd;
  xd.flXlate = XO_TABLE;
  xd.srcType = PAL_INDEXED;
  xd.vector = kMono;
  xd.entries = 2;
  XlatePtr xlate(ddi::CreateXlate(xd));
  if (!xlate) throw HostError("creating a colour translation");
  POINTL org{0, 0};
  STROBJ_vEnumStart(str);
  BOOL more = TRUE;
  while (more) {
    ULONG count = 0;
    GLYPHPOS* pos = nullptr;
    more = STROBJ_bEnum(str, &count, &pos);
    for (ULONG i = 0; pos && i < count; ++i) {
      GLYPHBITS* bits = pos[i].pgdf ? pos[i].pgdf->pgb : nullptr;
      if (!bits) {
        HGLYPH hg = pos[i].hg;
        GLYPHDATA* data = nullptr;
        if (FONTOBJ_cGetGlyphs(font, FO_GLYPHBITS, 1, &hg, reinterpret_cast<PVOID*>(&data)) == 1 && data)
          bits = data->gdf.pgb;
      }
      if (!bits || bits->sizlBitmap.cx <= 0 || bits->sizlBitmap.cy <= 0) continue;
      // Glyph rows are packed to bytes; a bitmap surface's rows to 4 bytes.
      const size_t rowBytes = size_t(bits->sizlBitmap.cx + 7) / 8;
      // A glyph without ink (a space) leaves the page as it is: no blit.
      const BYTE* ink = bits->aj;
      if (std::all_of(ink, ink + rowBytes * size_t(bits->sizlBitmap.cy), [](BYTE b) { return b == 0; })) continue;
      const size_t stride = (rowBytes + 3) / 4 * 4;
      std::vector<BYTE> rows(stride * size_t(bits->sizlBitmap.cy), 0);
      for (LONG y = 0; y < bits->sizlBitmap.cy; ++y)
        std::memcpy(rows.data() + size_t(y) * stride, bits->aj + size_t(y) * rowBytes, rowBytes);
      ddi::BitmapDesc desc;
      desc.size = bits->sizlBitmap;
      desc.format = BMF_1BPP;
      desc.topDown = true;
      desc.bits = rows.data();
      HSURF glyph = ddi::CreateBitmapSurface(desc, device_.hdev);
      if (!glyph) throw HostError("creating a glyph bitmap");
      RECTL dest{pos[i].ptl.x + bits->ptlOrigin.x, pos[i].ptl.y + bits->ptlOrigin.y, 0, 0};
      dest.right = dest.left + bits->sizlBitmap.cx;
      dest.bottom = dest.top + bits->sizlBitmap.cy;
      POINTL src{0, 0};
      const BOOL ok = bitBlt(device_.surface, ddi::LockSurface(glyph), nullptr, Clip(), xlate.get(), &dest, &src,
                             nullptr, fore, &org, kGlyphRop);
      const DWORD error = GetLastError();
      EngDeleteSurface(glyph);
      if (!ok) throw HostError("DrvBitBlt of a glyph after DrvTextOut refused the string", error);
    }
  }
}

void PagePlayer::Blit(const RECTL& rect, BRUSHOBJ* brush, BYTE rop3) {
  auto bitBlt = RequireDrawing<PFN_DrvBitBlt>(INDEX_DrvBitBlt, HOOK_BITBLT, "DrvBitBlt");
  RECTL r = rect;
  POINTL org{0, 0};
  const ROP4 rop4 = rop3 == 0xF0 ? kPatCopy : ROP4(rop3) | ROP4(rop3) << 8;
  // An operation that does not use the pattern gets no brush, as GDI hands none.
  BRUSHOBJ* pattern = (rop3 & 0x0F) != ((rop3 >> 4) & 0x0F) ? brush : nullptr;
  if (!bitBlt(device_.surface, nullptr, nullptr, Clip(), nullptr, &r, nullptr, nullptr, pattern, &org, rop4))
    throw HostError(rop3 == 0xF0 ? "DrvBitBlt (pattern copy)" : "DrvBitBlt (pattern blit)");
}

// The area inside the path, as the engine scan-converts it, painted rectangle by rectangle
// with pattern blits; the driver clips each blit with the drawing's clip.
void PagePlayer::FillArea(PATHOBJ* path, bool winding, BRUSHOBJ* brush) {
  ClipPtr area(ddi::CreatePathClip(path, winding, 0));
  if (!area) throw HostError("scan-converting a path");
  struct {
    ULONG c;
    RECTL arcl[32];
  } batch;
  CLIPOBJ_cEnumStart(area.get(), TRUE, CT_RECTANGLES, CD_ANY, 0);
  BOOL more = TRUE;
  while (more) {
    more = CLIPOBJ_bEnum(area.get(), sizeof batch, reinterpret_cast<ULONG*>(&batch));
    for (ULONG i = 0; i < batch.c && i < 32; ++i)
      if (batch.arcl[i].left < batch.arcl[i].right && batch.arcl[i].top < batch.arcl[i].bottom)
        Blit(batch.arcl[i], brush);
  }
}

// The stroke's outline (each straight segment widened to the pen's width) filled the same way.
void PagePlayer::StrokeArea(const std::vector<Figure>& figures, const Pen& pen, BRUSHOBJ* brush) {
  PathPtr outline(BuildStrokeOutline(figures, pen.width, pen.dashes));
  if (!outline) throw HostError("building a stroke outline");
  FillArea(outline.get(), true, brush);
}

}  // namespace printhost
