// The helper's DrawBitmap: the plug-in's bitmap copied into a 24-bit bottom-up DIB, turned in
// quarter turns by the request's angle, and sent as a single StretchBltOp into the request's
// rectangle.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "job/PlugInFSHelper.h"
#include "job/PlugInWrapFS.h"
#include "pdlkit/ApiPDL.h"
#include "umcore/ApiObjBitmap.h"
#include "umcore/ApiObjRegion.h"
#include "fsmain/ApiPlugInUtil.h"
#include "umcore/ApiPrintJob.h"
#include "umcore/ApiRenderFilter.h"

namespace {

constexpr LONG kPixelsPerMetre = 2834;
constexpr int kBitmapFirstPhase = 1;

// Quarter turns counter-clockwise (0-3) for an angle in degrees, to the nearest quarter.
int QuarterTurns(int32_t angle) {
  const int64_t k = (std::llabs(int64_t{angle}) + 45) / 90;
  const int q = static_cast<int>(angle >= 0 ? k % 4 : 4 - k % 4);
  return q == 4 ? 0 : q;
}

size_t Stride24(LONG width) { return ((static_cast<size_t>(width) * 24 + 31) >> 5) * 4; }

BITMAPINFOHEADER Header24(LONG width, LONG height) {
  BITMAPINFOHEADER header{};
  header.biSize = sizeof header;
  header.biWidth = width;
  header.biHeight = height;
  header.biPlanes = 1;
  header.biBitCount = 24;
  header.biCompression = BI_RGB;
  header.biXPelsPerMeter = kPixelsPerMetre;
  header.biYPelsPerMeter = kPixelsPerMetre;
  return header;
}

// Pixels of a bottom-up 24-bit image of w x h turned by q quarter turns counter-clockwise
// (rows counted from the bottom, as stored).
std::vector<uint8_t> TurnByQuarters(const uint8_t* source, LONG w, LONG h, int q) {
  const LONG outW = q == 2 ? w : h;
  const LONG outH = q == 2 ? h : w;
  const size_t inStride = Stride24(w);
  const size_t outStride = Stride24(outW);
  std::vector<uint8_t> out(outStride * static_cast<size_t>(outH));
  for (LONG r = 0; r < h; ++r)
    for (LONG c = 0; c < w; ++c) {
      LONG x = 0, y = 0;
      if (q == 2) {
        x = w - 1 - c;
        y = h - 1 - r;
      } else if (q == 1) {
        x = h - 1 - r;
        y = c;
      } else {
        x = r;
        y = w - 1 - c;
      }
      std::memcpy(&out[static_cast<size_t>(y) * outStride + static_cast<size_t>(x) * 3],
                  source + static_cast<size_t>(r) * inStride + static_cast<size_t>(c) * 3, 3);
    }
  return out;
}

}  // namespace

bool CPlugInFSHelper::DrawBitmap(const PlugInBitmapRequest* request) {
  if (!m_wrapper->IsInsidePage()) return false;
  CApiPrintJob* job = m_wrapper->GetJob();
  if (!job || !request || !request->bitmap) return false;
  BITMAP described{};
  if (!GetObjectA(request->bitmap, sizeof described, &described) || described.bmWidth <= 0 ||
      described.bmHeight <= 0)
    return false;
  const LONG w = described.bmWidth;
  const LONG h = described.bmHeight;
  const int q = QuarterTurns(request->angle);

  // The plug-in's bitmap, whatever its format, as a 24-bit bottom-up DIB.
  HDC screen = GetDC(nullptr);
  BITMAPINFOHEADER header = Header24(w, h);
  void* bits = nullptr;
  HBITMAP section = CreateDIBSection(screen, reinterpret_cast<const BITMAPINFO*>(&header), DIB_RGB_COLORS, &bits,
                                     nullptr, 0);
  bool copied = false;
  if (section && bits) {
    HDC from = CreateCompatibleDC(screen);
    HDC to = CreateCompatibleDC(screen);
    if (from && to) {
      HGDIOBJ fromPrevious = SelectObject(from, request->bitmap);
      HGDIOBJ toPrevious = SelectObject(to, section);
      copied = BitBlt(to, 0, 0, w, h, from, 0, 0, SRCCOPY) != 0;
      SelectObject(from, fromPrevious);
      SelectObject(to, toPrevious);
    }
    if (from) DeleteDC(from);
    if (to) DeleteDC(to);
  }
  std::vector<uint8_t> pixels;
  if (copied) {
    const auto* source = static_cast<const uint8_t*>(bits);
    if (q == 0) {
      pixels.assign(source, source + Stride24(w) * static_cast<size_t>(h));
    } else {
      pixels = TurnByQuarters(source, w, h, q);
      if (q != 2) header = Header24(h, w);
    }
  }
  if (section) DeleteObject(section);
  if (screen) ReleaseDC(nullptr, screen);
  if (!copied) return false;

  CApiObjBitmap* bitmap = job->CreateBitmap(false);
  if (!bitmap) return false;
  *bitmap->GetInfoHeader() = header;
  if (!bitmap->WriteBits(pixels.data(), static_cast<uint32_t>(pixels.size()), 0)) {
    delete bitmap;
    return false;
  }

  // The clip is the output paper's printable extents as the plug-in utility reports them.
  RECT extents{0, 0, 0, 0};
  if (CApiPlugInUtil_122* util = m_wrapper->GetPlugInUtil())
    if (const PaperInfo* paper = util->GetPrintPaperInfo()) extents = RECT{0, 0, paper->value3, paper->value4};
  CApiObjRegion* clip = job->CreateRegion(false);
  if (clip) clip->SetRects(&extents, 1, &extents);

  StretchBltOp op{};
  op.source = bitmap;
  op.target = job->GetDrawingSurface();
  op.clip = clip;
  op.sourceWidth = header.biWidth;
  op.sourceHeight = header.biHeight;
  op.targetX = request->x;
  op.targetY = request->y;
  op.targetWidth = request->width;
  op.targetHeight = request->height;
  op.foregroundRop = op.backgroundRop = request->rop;
  if (clip) {
    if (IsGdiMode()) {
      if (CApiRenderFilter* filter = job->GetRenderFilter()) filter->RenderStretchBlt(&op, 0);
    } else if (CApiPDL* pdl = job->GetPdl()) {
      // A PDL that fails keeps its failure and answers it again at the page's end, where the job
      // sees it; a plug-in drawing has no caller to answer.
      static_cast<void>(pdl->StretchBlt(kBitmapFirstPhase, &op));
    }
  }
  delete clip;
  delete bitmap;
  return clip != nullptr;
}
