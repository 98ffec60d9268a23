// The services the page description modules of one-bit printers call: the clip as rectangles
// and as bounds, one-bit work bitmaps, bitmaps and brush patterns scaled and converted to one
// bit per pixel (0 black), and points of a path moved.
#include <windows.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <new>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// The grey levels 0-255 of rows in any uncompressed depth (16 bits as 5-5-5 or, with the
// 5-6-5 masks, 5-6-5; 24 bits R, G, B, as the job's bitmaps hold them; 32 bits B, G, R), a
// row at a time: the depth is chosen once per row, and the grey of a colour-table entry is
// worked out once per conversion, when a pixel first names it.
class GreyRows {
 public:
  GreyRows(const uint8_t* bits, int stride, int rows, int bitCount, const uint32_t* colours, bool rgb565)
      : bits_(bits), stride_(stride), rows_(rows), bitCount_(bitCount), colours_(colours), rgb565_(rgb565) {
    std::fill(std::begin(entryGrey_), std::end(entryGrey_), int16_t{-1});
  }

  // out[j] = the grey of column columns[j] of row rowFromTop, for j < count.
  void Row(int rowFromTop, const int* columns, int count, uint8_t* out) {
    const uint8_t* row = bits_ + static_cast<size_t>(rows_ - 1 - rowFromTop) * static_cast<size_t>(stride_);
    switch (bitCount_) {
      case 1:
        for (int j = 0; j < count; ++j) out[j] = Entry((row[columns[j] / 8] >> (7 - columns[j] % 8)) & 1);
        break;
      case 4:
        for (int j = 0; j < count; ++j) out[j] = Entry((row[columns[j] / 2] >> (columns[j] % 2 ? 0 : 4)) & 0x0F);
        break;
      case 8:
        for (int j = 0; j < count; ++j) out[j] = Entry(row[columns[j]]);
        break;
      case 16:
        for (int j = 0; j < count; ++j) {
          const int x = columns[j];
          const uint32_t v = row[2 * x] | uint32_t{row[2 * x + 1]} << 8;
          out[j] = rgb565_ ? Of((v >> 11) * 255 / 31, ((v >> 5) & 0x3F) * 255 / 63, (v & 0x1F) * 255 / 31)
                           : Of(((v >> 10) & 0x1F) * 255 / 31, ((v >> 5) & 0x1F) * 255 / 31, (v & 0x1F) * 255 / 31);
        }
        break;
      case 24:
        for (int j = 0; j < count; ++j) {
          const uint8_t* p = row + 3 * static_cast<size_t>(columns[j]);
          out[j] = Of(p[0], p[1], p[2]);
        }
        break;
      case 32:
        for (int j = 0; j < count; ++j) {
          const uint8_t* p = row + 4 * static_cast<size_t>(columns[j]);
          out[j] = Of(p[2], p[1], p[0]);
        }
        break;
      default:
        std::fill(out, out + count, uint8_t{255});
    }
  }

 private:
  static uint8_t Of(uint32_t r, uint32_t g, uint32_t b) { return static_cast<uint8_t>((5 * r + 9 * g + 2 * b) >> 4); }
  uint8_t Entry(uint32_t index) {
    if (entryGrey_[index] < 0) {
      const uint32_t c = colours_ ? colours_[index] : (index ? 0xFFFFFFu : 0u);
      entryGrey_[index] = Of((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF);
    }
    return static_cast<uint8_t>(entryGrey_[index]);
  }

  const uint8_t* bits_;
  int stride_;
  int rows_;
  int bitCount_;
  const uint32_t* colours_;  // B, G, R, x entries
  bool rgb565_;
  int16_t entryGrey_[256];
};

// columns[j] = srcX + the source column of target column j of a nearest-pixel scaling of
// srcWidth columns to count (right to left when mirrored).
std::vector<int> SourceColumns(int srcX, int srcWidth, int count, bool mirrored) {
  std::vector<int> columns(static_cast<size_t>(count));
  for (int j = 0; j < count; ++j)
    columns[static_cast<size_t>(j)] =
        srcX + static_cast<int>((int64_t{mirrored ? count - 1 - j : j} * srcWidth) / count);
  return columns;
}

// The 8 x 8 ordered-dither thresholds, scaled to 2..254: a grey above the threshold of its
// device pixel (x & 7, y & 7) prints white.
constexpr uint8_t kBayer[8][8] = {{0, 32, 8, 40, 2, 34, 10, 42},  {48, 16, 56, 24, 50, 18, 58, 26},
                                  {12, 44, 4, 36, 14, 46, 6, 38}, {60, 28, 52, 20, 62, 30, 54, 22},
                                  {3, 35, 11, 43, 1, 33, 9, 41},  {51, 19, 59, 27, 49, 17, 57, 25},
                                  {15, 47, 7, 39, 13, 45, 5, 37}, {63, 31, 55, 23, 61, 29, 53, 21}};
int DitherThreshold(int x, int y) { return kBayer[y & 7][x & 7] * 4 + 2; }

// Bit j of the row set where grey[j] > thresholds[j & 7], for j < count; the row's bytes up
// to stride cleared first. Sixteen pixels at a time where the processor compares bytes in
// one instruction.
void DitherRow(uint8_t* row, int stride, int count, const uint8_t* grey, const uint8_t (&thresholds)[8]) {
  int j = 0;
#if defined(__SSE2__)
  static constexpr auto kReversed = [] {
    std::array<uint8_t, 256> table{};
    for (unsigned v = 0; v < 256; ++v)
      for (unsigned k = 0; k < 8; ++k)
        if (v & (1u << k)) table[v] = static_cast<uint8_t>(table[v] | (0x80u >> k));
    return table;
  }();
  // Unsigned bytes compared as signed ones with their top bit flipped.
  const __m128i flip = _mm_set1_epi8(static_cast<char>(0x80));
  uint8_t twice[16];
  std::memcpy(twice, thresholds, 8);
  std::memcpy(twice + 8, thresholds, 8);
  const __m128i limits = _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(twice)), flip);
  for (; j + 16 <= count; j += 16) {
    const __m128i g = _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(grey + j)), flip);
    const auto above = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpgt_epi8(g, limits)));
    row[j / 8] = kReversed[above & 0xFF];
    row[j / 8 + 1] = kReversed[above >> 8];
  }
#endif
  std::memset(row + j / 8, 0, static_cast<size_t>(stride - j / 8));
  for (; j < count; ++j)
    if (grey[j] > thresholds[j & 7]) row[j / 8] = static_cast<uint8_t>(row[j / 8] | (0x80u >> (j % 8)));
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
  GreyRows greys(source, sourceStride, sourceRows, bitCount, colourTable,
                 bitCount == 16 && compression == kRgbMasks && colourTable && colourTable[0] == 0xF800);
  const std::vector<int> columns = SourceColumns(srcX, srcWidth, w, dstWidth < 0);
  // An image enlarged across has its source row's greys read once a column, then spread.
  const bool enlarged = w > srcWidth;
  const std::vector<int> sourceColumns = enlarged ? SourceColumns(srcX, srcWidth, srcWidth, false) : std::vector<int>{};
  std::vector<uint8_t> grey(static_cast<size_t>(w)), sourceGrey(enlarged ? static_cast<size_t>(srcWidth) : 0);
  int greyRow = -1;
  for (int i = 0; i < h; ++i) {
    const int si = srcY + static_cast<int>((int64_t{dstHeight < 0 ? h - 1 - i : i} * srcHeight) / h);
    // Rows of an enlarged image repeat their source row: its greys are read once.
    if (si != greyRow && enlarged) {
      greys.Row(si, sourceColumns.data(), srcWidth, sourceGrey.data());
      for (size_t j = 0; j < grey.size(); ++j) grey[j] = sourceGrey[static_cast<size_t>(columns[j] - srcX)];
    } else if (si != greyRow) {
      greys.Row(si, columns.data(), w, grey.data());
    }
    greyRow = si;
    uint8_t thresholds[8];
    for (int k = 0; k < 8; ++k) thresholds[k] = static_cast<uint8_t>(DitherThreshold(dstX + k, dstY + i));
    uint8_t* row = target + static_cast<size_t>(targetRows - 1 - i) * static_cast<size_t>(targetStride);
    DitherRow(row, targetStride, w, grey.data(), thresholds);
  }
  return 1;
}

// The pattern scaled to dstWidth x |dstHeight| and turned to one bit (1 white) by the 8 x 8
// ordered dither at the pattern's own pixel positions, so that a colour keeps its grey as the
// share of white in every 8 x 8 cell and the tiles repeat the same dots; a negative dstHeight
// asks for rows top first.
int CRenderFilter::ConvertPatternToMono(const uint8_t* source, uint8_t* target, int srcX, int srcY, int srcWidth,
                                        int srcHeight, int dstWidth, int dstHeight, int sourceStride,
                                        int targetStride, const uint32_t* colourTable, int bitCount, int, int,
                                        int sourceRows, int targetRows, uint32_t compression, int) {
  const int h = std::abs(dstHeight);
  if (!source || !target || !Supported(bitCount, compression) || srcWidth <= 0 || srcHeight <= 0 || dstWidth <= 0 || h == 0 ||
      targetRows < h || targetStride * 8 < dstWidth || srcX < 0 || srcY < 0 || sourceRows < srcY + srcHeight ||
      int64_t{sourceStride} * 8 < int64_t{srcX + srcWidth} * bitCount)
    return 0;
  GreyRows greys(source, sourceStride, sourceRows, bitCount, colourTable,
                 bitCount == 16 && compression == kRgbMasks && colourTable && colourTable[0] == 0xF800);
  const std::vector<int> columns = SourceColumns(srcX, srcWidth, dstWidth, false);
  std::vector<uint8_t> grey(static_cast<size_t>(dstWidth));
  for (int i = 0; i < h; ++i) {
    const int si = srcY + static_cast<int>(int64_t{i} * srcHeight / h);
    greys.Row(si, columns.data(), dstWidth, grey.data());
    uint8_t thresholds[8];
    for (int k = 0; k < 8; ++k) thresholds[k] = static_cast<uint8_t>(DitherThreshold(k, i));
    uint8_t* row = target + static_cast<size_t>(dstHeight < 0 ? i : targetRows - 1 - i) * static_cast<size_t>(targetStride);
    DitherRow(row, targetStride, dstWidth, grey.data(), thresholds);
  }
  return 1;
}
