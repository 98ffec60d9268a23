// The services the page description modules of one-bit printers call: the clip as rectangles
// and as bounds, one-bit work bitmaps, bitmaps and brush patterns scaled and converted to one
// bit per pixel (0 black), and points of a path moved.
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

#include "RenderFilter.h"
#include "umcore/ApiObjBitmap.h"
#include "umcore/ApiObjPath.h"
#include "umcore/ApiObjRegion.h"

namespace {

// A one-bit bitmap of the filter's own (palette entry 0 black, 1 white), rows bottom-up and
// padded to 4 bytes, standing in for the surface it was acquired for until it is released.
class WorkBitmap final : public CApiObjBitmap {
 public:
  WorkBitmap(CApiObjBitmap* surface, int width, int height) : surface_(surface) {
    std::memset(&info_, 0, sizeof info_);
    info_.header.biSize = sizeof(BITMAPINFOHEADER);
    info_.header.biWidth = width;
    info_.header.biHeight = height;
    info_.header.biPlanes = 1;
    info_.header.biBitCount = 1;
    info_.header.biCompression = BI_RGB;
    info_.header.biSizeImage = GetStride() * static_cast<uint32_t>(height);
    info_.header.biClrUsed = 2;
    info_.colours[1] = RGBQUAD{255, 255, 255, 0};
    bits_.assign(info_.header.biSizeImage, 0xFF);
  }
  CApiObjBitmap* Surface() const { return surface_; }

  HBITMAP GetHandle() override { return nullptr; }
  bool IsValid() override { return info_.header.biWidth != 0 && info_.header.biHeight != 0; }
  uint32_t GetStride() override { return (static_cast<uint32_t>(info_.header.biWidth) + 31) / 32 * 4; }
  HPALETTE GetPalette() override { return nullptr; }
  HBITMAP CreateDib(HDC) override { return reinterpret_cast<HBITMAP>(1); }
  BITMAPINFOHEADER* GetInfoHeader() override { return &info_.header; }
  RGBQUAD* GetColorTable() override { return info_.colours; }
  BYTE* GetBits() override { return bits_.data(); }
  uint32_t GetColorUsage() override { return DIB_RGB_COLORS; }
  int32_t GetReserved() override { return 0; }
  void SetColorUsage(uint32_t) override {}
  bool WriteBits(const void* source, uint32_t length, uint32_t offset) override {
    if (uint64_t{offset} + length > bits_.size()) return false;
    std::memcpy(bits_.data() + offset, source, length);
    return true;
  }
  bool Reset(uint32_t, uint32_t, uint32_t, uint32_t) override { return true; }
  bool SelectPalette(HDC) override { return false; }
  HBITMAP SelectIntoDC(HDC) override { return nullptr; }
  CApiObjBitmap* CopyFrom(CApiObjBitmap*) override { return this; }
  bool IsPageSurface() override { return false; }
  bool AllocBits(const void* source, uint32_t length, uint32_t offset) override {
    return WriteBits(source, length, offset);
  }
  bool SetTrueColor24() override { return false; }

 private:
  CApiObjBitmap* surface_;
  struct {
    BITMAPINFOHEADER header;
    RGBQUAD colours[256];
  } info_;
  std::vector<BYTE> bits_;
};

// The grey level 0-255 of a pixel of rows in any uncompressed depth (16 bits as 5-5-5 or, with
// the 5-6-5 masks, 5-6-5; 24 bits R, G, B, as the job's bitmaps hold them; 32 bits B, G, R).
struct RawPixels {
  const uint8_t* bits;
  int stride;
  int rows;
  int bitCount;
  const uint32_t* colours;  // B, G, R, x entries
  bool rgb565;

  int Grey(int x, int rowFromTop) const {
    const uint8_t* row = bits + static_cast<size_t>(rows - 1 - rowFromTop) * static_cast<size_t>(stride);
    uint32_t r = 0, g = 0, b = 0;
    auto fromTable = [&](uint32_t index) {
      const uint32_t c = colours ? colours[index] : (index ? 0xFFFFFFu : 0u);
      b = c & 0xFF, g = (c >> 8) & 0xFF, r = (c >> 16) & 0xFF;
    };
    switch (bitCount) {
      case 1: fromTable((row[x / 8] >> (7 - x % 8)) & 1); break;
      case 4: fromTable((row[x / 2] >> (x % 2 ? 0 : 4)) & 0x0F); break;
      case 8: fromTable(row[x]); break;
      case 16: {
        const uint32_t v = row[2 * x] | uint32_t{row[2 * x + 1]} << 8;
        if (rgb565) {
          r = (v >> 11) * 255 / 31, g = ((v >> 5) & 0x3F) * 255 / 63, b = (v & 0x1F) * 255 / 31;
        } else {
          r = ((v >> 10) & 0x1F) * 255 / 31, g = ((v >> 5) & 0x1F) * 255 / 31, b = (v & 0x1F) * 255 / 31;
        }
        break;
      }
      case 24: r = row[3 * x], g = row[3 * x + 1], b = row[3 * x + 2]; break;
      case 32: b = row[4 * x], g = row[4 * x + 1], r = row[4 * x + 2]; break;
      default: return 255;
    }
    return static_cast<int>((5 * r + 9 * g + 2 * b) >> 4);
  }
};

// The 8 x 8 ordered-dither thresholds, scaled to 2..254: a grey above the threshold of its
// device pixel prints white.
int DitherThreshold(int x, int y) {
  static constexpr uint8_t kBayer[8][8] = {{0, 32, 8, 40, 2, 34, 10, 42},  {48, 16, 56, 24, 50, 18, 58, 26},
                                           {12, 44, 4, 36, 14, 46, 6, 38}, {60, 28, 52, 20, 62, 30, 54, 22},
                                           {3, 35, 11, 43, 1, 33, 9, 41},  {51, 19, 59, 27, 49, 17, 57, 25},
                                           {15, 47, 7, 39, 13, 45, 5, 37}, {63, 31, 55, 23, 61, 29, 53, 21}};
  return kBayer[y & 7][x & 7] * 4 + 2;
}

// Uncompressed rows of a depth the conversions read; JPEG or PNG data (compression 4 and 5)
// are not pixels.
bool Supported(int bitCount, uint32_t compression) {
  return (compression == BI_RGB || compression == BI_BITFIELDS) &&
         (bitCount == 1 || bitCount == 4 || bitCount == 8 || bitCount == 16 || bitCount == 24 || bitCount == 32);
}

constexpr uint32_t kRgbMasks = 3;

}  // namespace

int CRenderFilter::GetClipRects(CApiObjRegion* clip, RECT** rects) {
  if (rects) *rects = nullptr;
  clipRects_.clear();
  if (!clip) return 0;
  if (clip->IsRectangle() && clip->GetRectangle()) {
    const RECT r = *clip->GetRectangle();
    if (r.right <= r.left || r.bottom <= r.top) return -1;
    clipRects_.push_back(r);
  } else if (RGNDATA* data = clip->GetRegionData(); data && !clip->IsPath()) {
    const auto* list = reinterpret_cast<const RECT*>(data->Buffer);
    for (DWORD i = 0; i < data->rdh.nCount; ++i)
      if (list[i].right > list[i].left && list[i].bottom > list[i].top) clipRects_.push_back(list[i]);
  } else {
    // A path: its runs scan line by scan line, a line whose runs repeat the line above
    // growing the rectangles of that line.
    RECT box{};
    if (clip->GetBox(&box) == 0) return -1;
    size_t lineStart = 0, lineEnd = 0;
    for (LONG y = box.top; y < box.bottom; ++y) {
      std::vector<RECT> line;
      for (const SpanNode* s = clip->GetSpans(y); s; s = s->next)
        if (s->length > 0) line.push_back(RECT{s->start, y, s->start + s->length, y + 1});
      const bool same = lineEnd - lineStart == line.size() &&
                        std::equal(line.begin(), line.end(), clipRects_.begin() + static_cast<long>(lineStart),
                                   [](const RECT& a, const RECT& b) { return a.left == b.left && a.right == b.right; });
      if (same && !line.empty()) {
        for (size_t i = lineStart; i < lineEnd; ++i) clipRects_[i].bottom = y + 1;
        continue;
      }
      lineStart = clipRects_.size();
      clipRects_.insert(clipRects_.end(), line.begin(), line.end());
      lineEnd = clipRects_.size();
    }
  }
  if (clipRects_.empty()) return -1;
  if (rects) *rects = clipRects_.data();
  return static_cast<int>(clipRects_.size());
}

// 0 without a clip (the bounds stay as given), 1 for one rectangle (the bounds become it),
// the rectangle count of a complex clip with the bounds cut to its box; -1 when nothing of it
// is visible.
int CRenderFilter::GetClipBounds(CApiObjRegion* clip, RECT* bounds) {
  if (!clip) return 0;
  RECT* rects = nullptr;
  const int n = GetClipRects(clip, &rects);
  if (n < 0) return -1;
  RECT box = rects[0];
  for (int i = 1; i < n; ++i) {
    box.left = std::min(box.left, rects[i].left), box.top = std::min(box.top, rects[i].top);
    box.right = std::max(box.right, rects[i].right), box.bottom = std::max(box.bottom, rects[i].bottom);
  }
  if (n == 1) {
    if (bounds) *bounds = box;
    return 1;
  }
  if (bounds) {
    RECT r{std::max(bounds->left, box.left), std::max(bounds->top, box.top), std::min(bounds->right, box.right),
           std::min(bounds->bottom, box.bottom)};
    if (bounds->right <= bounds->left || bounds->bottom <= bounds->top) r = box;
    if (r.right <= r.left || r.bottom <= r.top) return -1;
    *bounds = r;
  }
  return n;
}

CApiObjBitmap* CRenderFilter::AcquireWorkBitmap(CApiObjBitmap* surface, int width, int height) {
  if (width <= 0 || height <= 0 || int64_t{width} * height > (int64_t{1} << 31)) return nullptr;
  return new (std::nothrow) WorkBitmap(surface, width, height);
}

CApiObjBitmap* CRenderFilter::ReleaseWorkBitmap(CApiObjBitmap* work) {
  auto* own = dynamic_cast<WorkBitmap*>(work);
  if (!own) return nullptr;
  CApiObjBitmap* surface = own->Surface();
  delete own;
  return surface;
}

// Every byte of the bitmap's rows set to value (0 black, 255 white for one-bit bitmaps).
void CRenderFilter::FillWorkBitmap(CApiObjBitmap* bitmap, uint8_t value, int, int) {
  if (!bitmap || !bitmap->GetBits() || !bitmap->GetInfoHeader()) return;
  const BITMAPINFOHEADER* h = bitmap->GetInfoHeader();
  std::memset(bitmap->GetBits(), value, size_t{bitmap->GetStride()} * static_cast<size_t>(std::abs(h->biHeight)));
}

void CRenderFilter::OffsetPoints(void* firstSubPath, int dx, int dy) {
  auto* p = static_cast<uint8_t*>(firstSubPath);
  for (int guard = 0; p && guard < (1 << 24); ++guard) {
    PathBlockHead head;
    std::memcpy(&head, p, sizeof head);
    auto* points = reinterpret_cast<int32_t*>(p + sizeof head);
    for (uint32_t i = 0; i < head.count; ++i) {
      points[2 * i] += dx;
      points[2 * i + 1] += dy;
    }
    if (head.flags & kPathBlockLast) return;
    p += sizeof head + 8 * size_t{head.count};
  }
}

// Nearest-neighbour scaling of the source rectangle to |dstWidth| x |dstHeight| (mirrored by
// negative sizes), each pixel's grey ordered-dithered at its device position (dstX, dstY is
// the image's place on the page) into one-bit rows, bottom row first. The grey adjustments
// are not applied by the stand-in.
int CRenderFilter::StretchToMono(const uint8_t* source, uint8_t* target, int srcX, int srcY, int, int, int srcWidth,
                                 int srcHeight, int dstWidth, int dstHeight, int sourceStride, int targetStride,
                                 const uint32_t* colourTable, int bitCount, int dstX, int dstY, int sourceRows,
                                 int targetRows, uint32_t compression, int, int, int) {
  const int w = std::abs(dstWidth), h = std::abs(dstHeight);
  if (!source || !target || !Supported(bitCount, compression) || srcWidth <= 0 || srcHeight <= 0 || w == 0 || h == 0 ||
      targetRows < h || targetStride * 8 < w || sourceRows < srcY + srcHeight || srcX < 0 || srcY < 0 ||
      int64_t{sourceStride} * 8 < int64_t{srcX + srcWidth} * bitCount)
    return 0;
  const RawPixels pixels{source, sourceStride, sourceRows, bitCount, colourTable,
                         bitCount == 16 && compression == kRgbMasks && colourTable && colourTable[0] == 0xF800};
  for (int i = 0; i < h; ++i) {
    const int si = srcY + static_cast<int>((int64_t{dstHeight < 0 ? h - 1 - i : i} * srcHeight) / h);
    uint8_t* row = target + static_cast<size_t>(targetRows - 1 - i) * static_cast<size_t>(targetStride);
    std::memset(row, 0, static_cast<size_t>(targetStride));
    for (int j = 0; j < w; ++j) {
      const int sj = srcX + static_cast<int>((int64_t{dstWidth < 0 ? w - 1 - j : j} * srcWidth) / w);
      if (pixels.Grey(sj, si) > DitherThreshold(dstX + j, dstY + i)) row[j / 8] |= static_cast<uint8_t>(0x80 >> (j % 8));
    }
  }
  return 1;
}

// The pattern scaled to dstWidth x |dstHeight| and turned to one bit by a threshold at the
// middle grey (1 white); a negative dstHeight asks for rows top first.
int CRenderFilter::ConvertPatternToMono(const uint8_t* source, uint8_t* target, int srcX, int srcY, int srcWidth,
                                        int srcHeight, int dstWidth, int dstHeight, int sourceStride,
                                        int targetStride, const uint32_t* colourTable, int bitCount, int, int,
                                        int sourceRows, int targetRows, uint32_t compression, int) {
  const int h = std::abs(dstHeight);
  if (!source || !target || !Supported(bitCount, compression) || srcWidth <= 0 || srcHeight <= 0 || dstWidth <= 0 || h == 0 ||
      targetRows < h || targetStride * 8 < dstWidth || srcX < 0 || srcY < 0 || sourceRows < srcY + srcHeight ||
      int64_t{sourceStride} * 8 < int64_t{srcX + srcWidth} * bitCount)
    return 0;
  const RawPixels pixels{source, sourceStride, sourceRows, bitCount, colourTable,
                         bitCount == 16 && compression == kRgbMasks && colourTable && colourTable[0] == 0xF800};
  for (int i = 0; i < h; ++i) {
    const int si = srcY + static_cast<int>(int64_t{i} * srcHeight / h);
    uint8_t* row = target + static_cast<size_t>(dstHeight < 0 ? i : targetRows - 1 - i) * static_cast<size_t>(targetStride);
    std::memset(row, 0, static_cast<size_t>(targetStride));
    for (int j = 0; j < dstWidth; ++j) {
      const int sj = srcX + static_cast<int>(int64_t{j} * srcWidth / dstWidth);
      if (pixels.Grey(sj, si) >= 128) row[j / 8] |= static_cast<uint8_t>(0x80 >> (j % 8));
    }
  }
  return 1;
}
