// Raster images of the PCL5e output. Every image reaches the monochrome printer as one-bit
// rows (1 = black): a region the render filter renders itself, a black-and-white bitmap drawn
// unscaled sent as it is, anything else first stretched and converted by the render filter.
// Rows are cut by the operation's clip rectangles and compressed one at a time: delta row or
// PackBits per row, or adaptive blocks (method 5) on the models that take them.
#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "PdlPcl5e.h"
#include "fsmain/DriverSettingsLayout.h"
#include "jobcontrol/JobView.h"
#include "pdlkit/DrawingKit.h"
#include "printerdata/DebugMessage.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/SetupDataLayout.h"
#include "umcore/ApiObjBitmap.h"
#include "umcore/ApiObjBrush.h"
#include "umcore/ApiRenderFilter.h"
#include "umcore/ChainOpRecords.h"

namespace {

constexpr size_t kBlockBytes = 32767;
constexpr uint8_t kRopNoOp = 0xAA;
constexpr uint8_t kRopMergeCopy = 0xE2;
constexpr uint8_t kMethodNone = 0, kMethodPackBits = 2, kMethodDelta = 3, kMethodAdaptive = 5;
constexpr uint8_t kEntryDuplicate = 5;

size_t PackBitsRoom(size_t n) { return (n + 1) / 2 * 3 + 2; }

// to[k] = ~from[k] for k < n, eight bytes at a time: a page's bitmap rows are sent inverted
// (the printer's 1 is black, the bitmap's white).
void InvertRasterBytes(const uint8_t* from, uint8_t* to, size_t n) {
  size_t k = 0;
  for (; k + 8 <= n; k += 8) {
    uint64_t word;
    std::memcpy(&word, from + k, 8);
    word = ~word;
    std::memcpy(to + k, &word, 8);
  }
  for (; k < n; ++k) to[k] = static_cast<uint8_t>(~from[k]);
}

// Palette class 0: entry 0 black and entry 1 white (or no colour table); such rows are sent
// inverted as they are.
int ClassifyMonoPalette(CApiObjBitmap* bitmap) {
  const BITMAPINFOHEADER* h = bitmap->GetInfoHeader();
  const RGBQUAD* t = bitmap->GetColorTable();
  if (!h || !t || h->biClrUsed == 1) return 0;
  const uint8_t g0 = pdlkit::GreyOf(t[0].rgbRed, t[0].rgbGreen, t[0].rgbBlue);
  const uint8_t g1 = pdlkit::GreyOf(t[1].rgbRed, t[1].rgbGreen, t[1].rgbBlue);
  if (g0 == 0 && g1 == 255) return 0;
  if (g0 == 255 && g1 == 0) return 1;
  return 2;
}

}  // namespace

// One raster in flight: the start sequence, rows against the seed row, the end.
class CPdlPcl5e::RasterWriter {
 public:
  RasterWriter(CPdlPcl5e& pdl, uint32_t rowBytes)
      : pdl_(pdl), printer_(*pdl.printer), filter_(pdl.renderFilter), adaptive_(pdl.UsesAdaptiveCompression()),
        n_(rowBytes) {}

  bool Start(int32_t x, int32_t y, int32_t w, int32_t h) {
    try {
      seed_.assign(n_, 0);
      out_.assign(PackBitsRoom(n_) + n_ + 16, 0);
      packed_.assign(PackBitsRoom(n_) + 16, 0);
      if (adaptive_) block_.assign(kBlockBytes, 0);
    } catch (const std::bad_alloc&) {
      return false;
    }
    rowsLeft_ = h;
    first_ = true;
    pdl_.adaptivePending = 0;
    printer_.SetCursor(x, y);
    printer_.SetRasterWidth(w);
    printer_.SetRasterHeight(h);
    printer_.StartRaster(1);
    return true;
  }

  void Row(const uint8_t* row) {
    if (rowsLeft_ <= 0) return;
    if (adaptive_) AdaptiveRow(row);
    else DeltaOrTiffRow(row);
    std::memcpy(seed_.data(), row, n_);
    --rowsLeft_;
  }

  void End() { printer_.EndRaster(); }

 private:
  int Delta(const uint8_t* row) {
    return filter_->EncodeDeltaRow(row, seed_.data(), static_cast<int>(n_), out_.data());
  }
  int Pack(const uint8_t* row) { return filter_->EncodePackBits(row, static_cast<int>(n_), packed_.data()); }

  void DeltaOrTiffRow(const uint8_t* row) {
    const int d = Delta(row);
    if (d > static_cast<int>(n_ / 4)) {
      const int t = Pack(row);
      printer_.SetCompression(kMethodPackBits);
      printer_.TransferRow(static_cast<uint16_t>(t), packed_.data());
    } else {
      printer_.SetCompression(kMethodDelta);
      printer_.TransferRow(static_cast<uint16_t>(d), out_.data());
    }
  }

  void Append(uint8_t type, uint32_t length, const uint8_t* data) {
    size_t& at = pending_;
    block_[at] = type;
    block_[at + 1] = static_cast<uint8_t>(length >> 8);
    block_[at + 2] = static_cast<uint8_t>(length);
    if (data) std::memcpy(&block_[at + 3], data, length);
    at += 3 + (data ? length : 0);
    pdl_.adaptivePending = static_cast<int32_t>(at);
  }

  void TransferBlock() {
    printer_.TransferRow(static_cast<uint16_t>(pending_), block_.data());
    pending_ = 0;
    pdl_.adaptivePending = 0;
  }

  void AdaptiveRow(const uint8_t* row) {
    const bool newBlock = first_ || pending_ + n_ + 6 > kBlockBytes;
    if (newBlock) {
      printer_.SetCompression(kMethodAdaptive);
      if (pending_ > 0) {
        // The rows repeated so far belong to the block they repeat: their count goes in
        // before it is sent (3 bytes the block always keeps free).
        if (dupCount_ > 0) {
          Append(kEntryDuplicate, dupCount_, nullptr);
          dupCount_ = 0;
        }
        TransferBlock();
        std::fill(seed_.begin(), seed_.end(), uint8_t{0});
      }
      pending_ = 0;
      std::fill(block_.begin(), block_.end(), uint8_t{0});
      first_ = false;
    }
    uint8_t type = kMethodDelta;
    int length = Delta(row);
    const uint8_t* data = out_.data();
    bool entry = length != 0;
    if (length > static_cast<int>(n_ / 4)) {
      const int t = Pack(row);
      if (t < length) type = kMethodPackBits, length = t, data = packed_.data();
      if (length > static_cast<int>(n_)) type = kMethodNone, length = static_cast<int>(n_), data = row;
    }
    if (!entry) ++dupCount_;
    if (dupCount_ > 0 && (entry || dupCount_ >= 65535 || rowsLeft_ == 1)) {
      Append(kEntryDuplicate, dupCount_, nullptr);
      dupCount_ = 0;
    }
    if (entry) Append(type, static_cast<uint32_t>(length), data);
    if (rowsLeft_ == 1) TransferBlock();
  }

  CPdlPcl5e& pdl_;
  CPcl5ePrinter& printer_;
  CApiRenderFilter* filter_;
  bool adaptive_;
  size_t n_;
  int32_t rowsLeft_ = 0;
  bool first_ = true;
  size_t pending_ = 0;
  uint32_t dupCount_ = 0;
  std::vector<uint8_t> seed_, out_, packed_, block_;
};

bool CPdlPcl5e::UsesAdaptiveCompression() const {
  jobview::JobView view(job);
  if (!(view.ModelField(modelrec::Model::FlagsE) & modelrec::ModelBit::AdaptiveCompressionMask)) return false;
  return modelrec::Code(view.Model()) != 16 || !view.ModelBit(modelrec::ModelBit::AdaptiveCompressionOff);
}

void CPdlPcl5e::TransferRowPackBits(const uint8_t* row, uint32_t n) {
  if (!renderFilter || n == 0) return;
  std::vector<uint8_t> packed(PackBitsRoom(n) + 16);
  const int t = renderFilter->EncodePackBits(row, static_cast<int>(n), packed.data());
  if (t > 0 && static_cast<uint32_t>(t) < n) {
    printer->SetCompression(kMethodPackBits);
    printer->TransferRow(static_cast<uint16_t>(t), packed.data());
  } else {
    printer->SetCompression(kMethodNone);
    printer->TransferRow(static_cast<uint16_t>(n), row);
  }
}

void CPdlPcl5e::SendRasterRow(int32_t left, int32_t y, int32_t width, const uint8_t* bytes) {
  printer->SetCursor(left, y);
  printer->SetRasterWidth(width);
  printer->SetRasterHeight(1);
  printer->StartRaster(1);
  TransferRowPackBits(bytes, (static_cast<uint32_t>(width) + 7) / 8);
  printer->EndRaster();
}

void CPdlPcl5e::SendRasterUnclipped(int32_t x, int32_t y, int32_t w, int32_t h, const uint8_t* topRow, int32_t stride) {
  const uint32_t b = (static_cast<uint32_t>(w) + 7) / 8;
  RasterWriter raster(*this, b);
  std::vector<uint8_t> row(static_cast<size_t>(stride));
  if (!raster.Start(x, y, w, h)) return;
  for (int32_t i = 0; i < h; ++i) {
    const uint8_t* from = topRow - static_cast<ptrdiff_t>(i) * stride;
    InvertRasterBytes(from, row.data(), static_cast<size_t>(stride));
    raster.Row(row.data());
  }
  raster.End();
}

void CPdlPcl5e::SendRasterOneClip(int32_t x, int32_t y, int32_t w, int32_t h, const uint8_t* topRow, int32_t stride,
                                  const RECT& clip) {
  const int32_t left = std::max<int32_t>(x, clip.left), right = std::min<int32_t>(x + w, clip.right);
  const int32_t top = std::max<int32_t>(y, clip.top), bottom = std::min<int32_t>(y + h, clip.bottom);
  if (left >= right || top >= bottom) return;
  const int32_t width = right - left;
  const uint32_t b = (static_cast<uint32_t>(width) + 7) / 8;
  RasterWriter raster(*this, b);
  std::vector<uint8_t> inverted(static_cast<size_t>(stride) + 1), row(static_cast<size_t>(stride) + 1);
  if (!raster.Start(left, top, width, bottom - top)) return;
  const int32_t k = left - x;
  for (int32_t i = top; i < bottom; ++i) {
    const uint8_t* from = topRow - static_cast<ptrdiff_t>(i - y) * stride;
    InvertRasterBytes(from, inverted.data(), static_cast<size_t>(stride));
    const uint32_t skip = static_cast<uint32_t>(k) / 8;
    pdlkit::CopyBitsShifted(k % 8, static_cast<uint32_t>(stride) - skip, static_cast<uint32_t>(stride),
                            inverted.data() + skip, row.data());
    raster.Row(row.data());
  }
  raster.End();
}

void CPdlPcl5e::SendRasterRowsPerClip(int32_t x, int32_t y, int32_t w, int32_t h, const uint8_t* topRow,
                                      int32_t stride, const RECT* rects, int n) {
  std::vector<uint8_t> row(static_cast<size_t>(stride) + 1);
  for (int r = 0; r < n; ++r) {
    const int32_t left = std::max<int32_t>(x, rects[r].left), right = std::min<int32_t>(x + w, rects[r].right);
    const int32_t top = std::max<int32_t>(y, rects[r].top), bottom = std::min<int32_t>(y + h, rects[r].bottom);
    if (left >= right || top >= bottom) continue;
    const int32_t k = left - x;
    const uint32_t skip = static_cast<uint32_t>(k) / 8;
    for (int32_t i = top; i < bottom; ++i) {
      const uint8_t* from = topRow - static_cast<ptrdiff_t>(i - y) * stride;
      pdlkit::CopyBitsShifted(k % 8, static_cast<uint32_t>(stride) - skip, static_cast<uint32_t>(stride), from + skip,
                              row.data());
      for (uint8_t& v : row) v = static_cast<uint8_t>(~v);
      SendRasterRow(left, i, right - left, row.data());
    }
  }
}

void CPdlPcl5e::SendRasterMasked(int32_t x, int32_t y, int32_t w, int32_t h, const uint8_t* topRow, int32_t stride,
                                 const RECT* rects, int n, uint32_t ropWord) {
  int32_t top = INT32_MAX, bottom = INT32_MIN;
  for (int r = 0; r < n; ++r) top = std::min<int32_t>(top, rects[r].top), bottom = std::max<int32_t>(bottom, rects[r].bottom);
  top = std::max(top, y);
  bottom = std::min(bottom, y + h);
  if (top >= bottom) return;
  const size_t rows = static_cast<size_t>(bottom - top);
  const size_t rowBytes = (static_cast<size_t>(w) + 7) / 8 + 1;
  // The two passes' masks: a's bits cleared where the source's are set inside a clip
  // rectangle, b's set where the source's are clear inside one; every other bit 1 in a, 0 in b.
  std::vector<uint8_t> a(rows * rowBytes, 0xFF), b(rows * rowBytes, 0);
  for (int r = 0; r < n; ++r) {
    const int32_t left = std::max<int32_t>(x, rects[r].left), right = std::min<int32_t>(x + w, rects[r].right);
    const int32_t t = std::max<int32_t>(top, rects[r].top), bt = std::min<int32_t>(bottom, rects[r].bottom);
    // Columns [c0, c1) of the clip rectangle, a byte of eight at a time: the first and last
    // bytes under their masks, the bytes between whole.
    const int32_t c0 = left - x, c1 = right - x;
    if (c0 >= c1) continue;
    const int32_t firstByte = c0 / 8, lastByte = (c1 - 1) / 8;
    const auto firstMask = static_cast<uint8_t>(0xFFu >> (c0 % 8));
    const auto lastMask = static_cast<uint8_t>(0xFFu << (7 - (c1 - 1) % 8));
    for (int32_t i = t; i < bt; ++i) {
      const uint8_t* from = topRow - static_cast<ptrdiff_t>(i - y) * stride;
      uint8_t* ra = &a[static_cast<size_t>(i - top) * rowBytes];
      uint8_t* rb = &b[static_cast<size_t>(i - top) * rowBytes];
      const auto take = [&](int32_t k, uint8_t mask) {
        ra[k] = static_cast<uint8_t>(ra[k] & ~(from[k] & mask));
        rb[k] = static_cast<uint8_t>(rb[k] | (~from[k] & mask));
      };
      if (firstByte == lastByte) {
        take(firstByte, static_cast<uint8_t>(firstMask & lastMask));
        continue;
      }
      take(firstByte, firstMask);
      for (int32_t k = firstByte + 1; k < lastByte; ++k) {
        ra[k] = static_cast<uint8_t>(ra[k] & ~from[k]);
        rb[k] = static_cast<uint8_t>(rb[k] | ~from[k]);
      }
      take(lastByte, lastMask);
    }
  }
  for (int pass = 0; pass < 2; ++pass) {
    if (pass == 0) SetRopMaskPassOne(ropWord);
    else SetRopMaskPassTwo(ropWord);
    const std::vector<uint8_t>& mask = pass == 0 ? a : b;
    RasterWriter raster(*this, static_cast<uint32_t>(rowBytes));
    if (!raster.Start(x, top, w, static_cast<int32_t>(rows))) return;
    for (size_t i = 0; i < rows; ++i) raster.Row(&mask[i * rowBytes]);
    raster.End();
  }
}

void CPdlPcl5e::DrawMonoBitmap(CApiObjBitmap* bitmap, int32_t srcX, int32_t srcY, int32_t srcWidth,
                               int32_t srcHeight, int32_t dstX, int32_t dstY, int32_t dstWidth, int32_t dstHeight,
                               CApiObjRegion* clip, uint32_t ropWord) {
  if (dstWidth < 1 || dstHeight < 1 || !bitmap || !renderFilter) return;
  const BITMAPINFOHEADER* header = bitmap->GetInfoHeader();
  const uint8_t* bits = bitmap->GetBits();
  if (!header || !bits) return;
  const int32_t height = std::abs(header->biHeight);
  const auto stride = static_cast<int32_t>(bitmap->GetStride());
  // Every count and position from the record is checked against the bitmap: rows and columns
  // outside it are never read.
  if (srcX < 0 || srcY < 0 || srcHeight < dstHeight || srcWidth < dstWidth || srcY + dstHeight > height ||
      int64_t{srcX} + dstWidth > int64_t{stride} * 8)
    return;
  RECT* rects = nullptr;
  const int n = renderFilter->GetClipRects(clip, &rects);
  if (n < 0) return;
  jobview::JobView view(job);
  std::vector<uint8_t> shifted;
  const uint8_t* topRow = nullptr;
  try {
    if (srcX != 0) {
      shifted.assign(static_cast<size_t>(stride) * static_cast<size_t>(dstHeight) + 1, 0);
      const uint32_t skip = static_cast<uint32_t>(srcX) / 8;
      for (int32_t i = 0; i < dstHeight; ++i) {
        const uint8_t* from = bits + static_cast<size_t>(height - 1 - (srcY + i)) * static_cast<size_t>(stride);
        uint8_t* to = shifted.data() + static_cast<size_t>(dstHeight - 1 - i) * static_cast<size_t>(stride);
        pdlkit::CopyBitsShifted(srcX % 8, static_cast<uint32_t>(stride) - skip, static_cast<uint32_t>(stride),
                                from + skip, to);
      }
      topRow = shifted.data() + static_cast<size_t>(dstHeight - 1) * static_cast<size_t>(stride);
    } else if (view.SettingsFlag(SettingsBit::BindingInForce) && !view.SettingsFlag(SettingsBit::PosterOn) &&
               ((dstX < 0) != (dstY < 0))) {
      // Only the part on the page, taken from the top rows of the bitmap.
      if (dstX < 0) {
        const int32_t k = -dstX;
        if (k >= dstWidth || dstHeight > height) return;
        shifted.assign(static_cast<size_t>(stride) * static_cast<size_t>(dstHeight) + 1, 0);
        const uint32_t skip = static_cast<uint32_t>(k) / 8;
        for (int32_t i = 0; i < dstHeight; ++i) {
          const uint8_t* from = bits + static_cast<size_t>(height - 1 - i) * static_cast<size_t>(stride);
          uint8_t* to = shifted.data() + static_cast<size_t>(dstHeight - 1 - i) * static_cast<size_t>(stride);
          pdlkit::CopyBitsShifted(k % 8, static_cast<uint32_t>(stride) - skip, static_cast<uint32_t>(stride),
                                  from + skip, to);
        }
        topRow = shifted.data() + static_cast<size_t>(dstHeight - 1) * static_cast<size_t>(stride);
        dstWidth += dstX;
        dstX = 0;
      } else {
        const int32_t skipRows = -dstY;
        if (skipRows >= dstHeight || dstHeight > height) return;
        topRow = bits + static_cast<size_t>(height - 1 - skipRows) * static_cast<size_t>(stride);
        dstHeight += dstY;
        dstY = 0;
      }
    } else {
      topRow = bits + static_cast<size_t>(height - 1 - srcY) * static_cast<size_t>(stride);
    }
  } catch (const std::bad_alloc&) {
    return;
  }
  if (n == 0 || !rects) {
    SetRopFromRopWord(ropWord);
    SendRasterUnclipped(dstX, dstY, dstWidth, dstHeight, topRow, stride);
  } else if (n == 1) {
    SetRopFromRopWord(ropWord);
    SendRasterOneClip(dstX, dstY, dstWidth, dstHeight, topRow, stride, rects[0]);
  } else if (dstX < 0) {
    SetRopFromRopWord(ropWord);
    SendRasterRowsPerClip(dstX, dstY, dstWidth, dstHeight, topRow, stride, rects, n);
  } else {
    std::vector<RECT> copy(rects, rects + n);
    SendRasterMasked(dstX, dstY, dstWidth, dstHeight, topRow, stride, copy.data(), n, ropWord);
  }
}

int CPdlPcl5e::RenderImageByFilter(int32_t srcX, int32_t srcY, int32_t srcWidth, int32_t srcHeight, int32_t dstX,
                                   int32_t dstY, int32_t dstWidth, int32_t dstHeight, CApiObjBitmap* bitmap,
                                   RECT* region) {
  if (!region) return 1;
  if (region->right < dstX || region->bottom < dstY || region->left > dstX + dstWidth || region->top > dstY + dstHeight)
    return 1;
  region->left = std::max<LONG>(region->left, dstX);
  region->top = std::max<LONG>(region->top, dstY);
  region->right = std::min<LONG>(region->right, dstX + dstWidth);
  region->bottom = std::min<LONG>(region->bottom, dstY + dstHeight);
  const int32_t w = region->right - region->left, h = region->bottom - region->top;
  if (w <= 0 || h <= 0) return 1;
  const uint32_t r = (static_cast<uint32_t>(w) + 7) / 8;
  std::vector<uint8_t> buffer;
  try {
    buffer.assign(size_t{r} * static_cast<size_t>(h), 0);
  } catch (const std::bad_alloc&) {
    return 1;
  }
  if (renderFilter->RenderImageMono(bitmap, srcX, srcY, srcWidth, srcHeight, dstX, dstY, dstWidth, dstHeight, region,
                                    buffer.data(), static_cast<int>(r), 0) == 0)
    return 1;
  RasterWriter raster(*this, r);
  std::vector<uint8_t> row(r);
  if (!raster.Start(region->left, region->top, w, h)) return 1;
  for (int32_t i = h - 1; i >= 0; --i) {
    const uint8_t* from = &buffer[static_cast<size_t>(i) * r];
    InvertRasterBytes(from, row.data(), r);
    raster.Row(row.data());
  }
  raster.End();
  return 0;
}

// The source scaled to the target into a one-bit work bitmap by the render filter, then drawn
// as a mono bitmap at the target's top-left corner.
void CPdlPcl5e::DrawScaledViaFilter(CApiObjBitmap* target, CApiObjBitmap* source, CApiObjRegion* clip,
                                    const SourceArea& from, int32_t targetX, int32_t targetY, int32_t targetWidth,
                                    int32_t targetHeight, uint32_t foregroundRop) {
  const int32_t W = std::abs(targetWidth), H = std::abs(targetHeight);
  CApiObjBitmap* work = renderFilter->AcquireWorkBitmap(target, W, H);
  if (!work) return;
  const BITMAPINFOHEADER* sh = source->GetInfoHeader();
  const BITMAPINFOHEADER* wh = work->GetInfoHeader();
  const int bitCount = sh->biBitCount;
  const uint8_t rop = static_cast<uint8_t>(foregroundRop >> 16);
  const bool plain = bitCount == 1 && rop == kRopMergeCopy;
  const int32_t adjustBrightness = plain ? 0 : brightness, adjustContrast = plain ? 0 : contrast;
  const auto* table = reinterpret_cast<const uint32_t*>(source->GetColorTable());
  const int32_t sourceRows = std::abs(sh->biHeight), workRows = std::abs(wh->biHeight);
  const size_t sourceStride = source->GetStride(), workStride = work->GetStride();
  const size_t workBytes = workStride * static_cast<size_t>(workRows);
  // The inputs of the conversion: the stored rows the source rectangle covers (a bottom-up
  // bitmap keeps its top row last; a top-down one is taken whole), the colours its pixels name
  // (the masks of 16- and 32-bit pixels), and every number the filter is given.
  const size_t tableEntries = !table ? 0 : bitCount <= 8 ? size_t{1} << bitCount : bitCount == 24 ? 0 : 3;
  int32_t firstRow = 0, rows = sourceRows;
  if (sh->biHeight > 0) {
    firstRow = std::max(0, sourceRows - from.y - from.height);
    rows = std::min(sourceRows, sourceRows - from.y) - firstRow;
  }
  const bool keyed = source->GetBits() && work->GetBits() && rows > 0 &&
                     sourceStride * static_cast<size_t>(rows) + workBytes < kScaledBitmapBytes;
  pdlkit::ContentKey key;
  if (keyed) {
    const int32_t inputs[] = {from.x, from.y, from.width, from.height, targetWidth, targetHeight,
                              static_cast<int32_t>(sourceStride), static_cast<int32_t>(workStride), bitCount,
                              targetX, targetY, sh->biHeight, workRows, static_cast<int32_t>(sh->biCompression),
                              adjustBrightness, adjustContrast, W, H, static_cast<int32_t>(tableEntries), firstRow,
                              rows};
    key.Reserve(sizeof inputs + 4 * tableEntries + sourceStride * static_cast<size_t>(rows));
    key.Value(inputs);
    if (tableEntries) key.Bytes(table, 4 * tableEntries);
    key.Bytes(source->GetBits() + sourceStride * static_cast<size_t>(firstRow), sourceStride * static_cast<size_t>(rows));
  }
  if (const std::vector<uint8_t>* kept = keyed ? scaledBitmaps.Find(key) : nullptr) {
    std::memcpy(work->GetBits(), kept->data(), workBytes);
  } else {
    const int converted = renderFilter->StretchToMono(
        source->GetBits(), work->GetBits(), from.x, from.y, 0, 0, from.width, from.height, targetWidth, targetHeight,
        static_cast<int>(sourceStride), static_cast<int>(workStride), table, bitCount, targetX, targetY, sourceRows,
        workRows, sh->biCompression, 0, adjustBrightness, adjustContrast);
    if (keyed && converted) {
      try {
        std::vector<uint8_t> bits(work->GetBits(), work->GetBits() + workBytes);
        // Not kept (too large, or memory short): the next copy is converted again.
        static_cast<void>(scaledBitmaps.Keep(std::move(key), std::move(bits), workBytes));
      } catch (const std::bad_alloc&) {
      }
    }
  }
  const int32_t x0 = targetWidth >= 0 ? targetX : targetX + targetWidth;
  const int32_t y0 = targetHeight >= 0 ? targetY : targetY + targetHeight;
  DrawMonoBitmap(work, 0, 0, W, H, x0, y0, W, H, clip, foregroundRop);
  renderFilter->ReleaseWorkBitmap(work);
}

void CPdlPcl5e::StretchBltViaFilter(StretchBltOp* op) {
  DrawScaledViaFilter(op->target, op->source, op->clip,
                      SourceArea{op->sourceX, op->sourceY, op->sourceWidth, op->sourceHeight},
                      op->targetX, op->targetY, op->targetWidth, op->targetHeight, op->foregroundRop);
}

// A block transfer takes as much of the source as it covers of the target.
void CPdlPcl5e::BitBltViaFilter(BitBltOp* op) {
  DrawScaledViaFilter(op->target, op->source, op->clip,
                      SourceArea{op->sourceX, op->sourceY, op->targetWidth, op->targetHeight},
                      op->targetX, op->targetY, op->targetWidth, op->targetHeight, op->foregroundRop);
}

// Rows of pixels the conversions read: JPEG and PNG sources (compression 4 and 5) are not.
static bool HasPixelRows(CApiObjBitmap* bitmap) {
  const BITMAPINFOHEADER* h = bitmap->GetInfoHeader();
  return h && bitmap->GetBits() && (h->biCompression == BI_RGB || h->biCompression == BI_BITFIELDS);
}

int CPdlPcl5e::StretchBlt(int, StretchBltOp* op) {
  if (op && op->source && !op->source->GetBits()) {
    debugmsg::Failure("CPdlPcl5e::StretchBlt",
                      "the source bitmap has no pixels (its DIB could not be made); nothing is drawn");
    return 1;
  }
  if (!op || !printer || !renderFilter || !op->source || !HasPixelRows(op->source)) return Outcome();
  if (op->sourceX < 0 || op->sourceY < 0 || op->sourceWidth < 0 || op->sourceHeight < 0 || op->targetWidth == 0 ||
      op->targetHeight == 0 || !op->source->GetBits() || !op->source->GetInfoHeader())
    return Outcome();
  printer->SetPixelPlacement(0);
  SelectBrush(op->brush);
  SetAreaFillKey();
  SelectPatternType();
  renderFilter->BeginOperation(op->clip, op->target);
  if (RECT* region = renderFilter->GetImageRegion(op->targetX, op->targetY, op->targetWidth, op->targetHeight, op->clip)) {
    SetRopFromRopWord(op->foregroundRop);
    RenderImageByFilter(op->sourceX, op->sourceY, op->sourceWidth, op->sourceHeight, op->targetX, op->targetY,
                        op->targetWidth, op->targetHeight, op->source, region);
  } else if (op->source->GetInfoHeader()->biBitCount == 1 && op->targetWidth == op->sourceWidth &&
             op->targetHeight == op->sourceHeight && brightness == 0 && contrast == 0 &&
             ClassifyMonoPalette(op->source) == 0) {
    DrawMonoBitmap(op->source, op->sourceX, op->sourceY, op->sourceWidth, op->sourceHeight, op->targetX, op->targetY,
                   op->targetWidth, op->targetHeight, op->clip, op->foregroundRop);
  } else {
    StretchBltViaFilter(op);
  }
  renderFilter->EndOperation();
  return Outcome();
}

int CPdlPcl5e::BitBlt(int, BitBltOp* op) {
  if (!op || !printer || !renderFilter) return Outcome();
  const uint8_t rop = static_cast<uint8_t>(op->foregroundRop >> 16);
  if (rop == kRopNoOp || op->sourceX < 0 || op->sourceY < 0) return Outcome();
  if (op->source && !op->source->GetBits()) {
    debugmsg::Failure("CPdlPcl5e::BitBlt", "the source bitmap has no pixels (its DIB could not be made); nothing is drawn");
    return 1;
  }
  if (op->source && !HasPixelRows(op->source)) return Outcome();
  printer->SetPixelPlacement(0);
  if (!op->brush) {
    if (((rop >> 4) & 0x0F) != (rop & 0x0F)) return Outcome();
  } else {
    SelectBrush(op->brush);
  }
  renderFilter->BeginOperation(op->clip, op->target);
  if (!op->source) {
    SetRopFromRopWord(op->foregroundRop);
    SetAreaFillKey();
    FillClippedRect(RECT{op->targetX, op->targetY, op->targetX + op->targetWidth - 1, op->targetY + op->targetHeight - 1},
                    op->clip);
  } else {
    SetAreaFillKey();
    SelectPatternType();
    jobview::JobView view(job);
    if (RECT* region = renderFilter->GetImageRegion(op->targetX, op->targetY, op->targetWidth, op->targetHeight, op->clip)) {
      SetRopFromRopWord(op->foregroundRop);
      RenderImageByFilter(op->sourceX, op->sourceY, op->targetWidth, op->targetHeight, op->targetX, op->targetY,
                          op->targetWidth, op->targetHeight, op->source, region);
    } else if (view.DeviceFlag(SetupPdlMode::RasterMode) ||
               (op->source->GetInfoHeader()->biBitCount == 1 && brightness == 0 && contrast == 0 &&
                ClassifyMonoPalette(op->source) == 0)) {
      DrawMonoBitmap(op->source, op->sourceX, op->sourceY, op->targetWidth, op->targetHeight, op->targetX, op->targetY,
                     op->targetWidth, op->targetHeight, op->clip, op->foregroundRop);
    } else {
      BitBltViaFilter(op);
    }
  }
  renderFilter->EndOperation();
  return Outcome();
}
