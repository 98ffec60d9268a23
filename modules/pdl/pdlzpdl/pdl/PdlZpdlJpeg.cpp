// JPEG source bitmaps drawn as DCT images: the frame's size and components read from the
// data, the placement from the call's rectangles, and the data sent as they are (ASCII85 in
// 7-bit output, quoted for the binary channel otherwise, raw in an enciphered job).
//
// The JPEG data are read only as far as the bitmap holds them: every segment length of the
// frame search is checked against the data, and an image without data draws nothing.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "PdlZpdl.h"
#include "ZpdlEncoders.h"
#include "umcore/ApiObjBitmap.h"
#include "umcore/ApiObjRegion.h"
#include "umcore/ApiPrintJob.h"
#include "umcore/ChainOpRecords.h"
#include "umcore/PageTransform.h"

namespace {

constexpr uint32_t kRopNotSourceCopy = 0x330008;
// JPEG markers.
constexpr uint8_t kMarker = 0xFF, kStartOfImage = 0xD8, kEndOfImage = 0xD9;
// The range from kFrameFirst to kFrameLast also holds three markers that open no frame, so
// ParseJpegFrame leaves them out by name.
constexpr uint8_t kFrameFirst = 0xC0, kFrameLast = 0xCF, kHuffmanTable = 0xC4, kArithmeticExtension = 0xC8,
                  kArithmeticTable = 0xCC;
// Binary data go out in halves, each quoted into a buffer of twice its size.
constexpr size_t kJpegChunk = 64512;

}  // namespace

// A null bitmap or a missing header counts as not JPEG.
bool IsJpegBitmap(CApiObjBitmap* bitmap) {
  const BITMAPINFOHEADER* header = bitmap ? bitmap->GetInfoHeader() : nullptr;
  return header && header->biCompression == BI_JPEG;
}

// Returns the bits per pixel, 8 or 24. Failure also gives 24 and leaves width and height
// untouched, so the caller must set both to 0 beforehand to notice it.
int CPdlZpdl::ParseJpegFrame(const uint8_t* data, size_t length, int* width, int* height) {
  if (!data || length < 2 || data[0] != kMarker || data[1] != kStartOfImage) return 24;
  size_t at = 2;
  while (at + 1 < length) {
    if (data[at] != kMarker) return 24;
    const uint8_t marker = data[at + 1];
    if (marker >= kFrameFirst && marker <= kFrameLast && marker != kHuffmanTable && marker != kArithmeticExtension &&
        marker != kArithmeticTable) {
      // Offset 9, the component count, is the furthest byte read. Height comes before width, both
      // high byte first: 01 E0 02 80 gives height 480 and width 640.
      if (at + 9 >= length) return 24;
      *height = data[at + 5] << 8 | data[at + 6];
      *width = data[at + 7] << 8 | data[at + 8];
      return data[at + 9] == 1 ? 8 : 24;
    }
    if (at + 3 >= length) return 24;
    // The stored length counts its own two bytes but not the marker, hence the extra 2: a segment
    // at offset 2 with length 16 leads to offset 20. Even a length of 0 moves on, so the loop
    // ends.
    at += 2 + (static_cast<size_t>(data[at + 2]) << 8 | data[at + 3]);
  }
  return 24;
}

// Searching from the back drops padding behind the last 0xD9 byte: with it at index 99 of 103
// bytes, the result is 100. Without one the full length stays.
size_t CPdlZpdl::TrimAfterJpegEnd(const uint8_t* data, size_t length) {
  for (size_t n = length; n > 0; --n)
    if (data[n - 1] == kEndOfImage) return n;
  return length;
}

void CPdlZpdl::DrawJpegImage(const StretchBltOp* op) {
  CApiObjBitmap* source = op->source;
  const BITMAPINFOHEADER* header = source->GetInfoHeader();
  const uint8_t* bits = source->GetBits();
  // Leaves before the drawing level opens; every later exit has to close it.
  if (!header || !bits || header->biSizeImage == 0) return;
  const bool level = OpenDrawingLevel();
  SelectClip(op->clip);
  int parsedWidth = 0, parsedHeight = 0;
  const int bpp = ParseJpegFrame(bits, header->biSizeImage, &parsedWidth, &parsedHeight);
  const int bitmapWidth = header->biWidth, bitmapHeight = std::abs(header->biHeight);
  // A frame size that differs from the header's wins, while 0 means no frame was found and keeps
  // the header's. The source extent then becomes the whole frame: header 100, frame 200 and target
  // 400 give a factor of 2 and a drawn width of 400.
  const bool widthGiven = parsedWidth != 0 && parsedWidth != bitmapWidth;
  const bool heightGiven = parsedHeight != 0 && parsedHeight != bitmapHeight;
  const int w = widthGiven ? parsedWidth : bitmapWidth, h = heightGiven ? parsedHeight : bitmapHeight;
  const int sourceWidth = widthGiven ? w : op->sourceWidth, sourceHeight = heightGiven ? h : op->sourceHeight;
  // Guards the divisions below.
  if (sourceWidth == 0 || sourceHeight == 0 || w <= 0 || h <= 0) {
    CloseDrawingLevel(level);
    return;
  }
  const double fx = static_cast<double>(op->targetWidth) / sourceWidth;
  const double fy = static_cast<double>(op->targetHeight) / sourceHeight;
  // The whole image is sent even for a partial source, so its origin moves back by the scaled
  // offset: target 300, source offset 50 and factor 2 give 200.
  const int x = op->sourceX == 0 ? op->targetX : static_cast<int>(op->targetX - op->sourceX * fx);
  const int y = op->sourceY == 0 ? op->targetY : static_cast<int>(op->targetY - op->sourceY * fy);
  const int drawnWidth = op->targetWidth == op->sourceWidth ? op->targetWidth : static_cast<int>(w * fx);
  const int drawnHeight = op->targetHeight == op->sourceHeight ? op->targetHeight : static_cast<int>(h * fy);
  Put("G\n");
  if (op->sourceX != 0 || op->sourceY != 0 || op->targetWidth != op->sourceWidth || op->targetHeight != op->sourceHeight)
    PutF("%d %d %d %d rcl\n", op->targetX, op->targetY, op->targetWidth, op->targetHeight);
  if (header->biClrUsed == 0) Put(bpp == 24 ? "SCR\n" : "SCG\n");
  const PageTransform* layout = m_job->GetPageState();
  if (layout && (layout->flags & kPageTransformQuarterTurn))
    PutF("%d %d T %d %d S -90 rotate\n", x, y + drawnHeight, drawnWidth, drawnHeight);
  else
    PutF("%d %d T %d %d S\n", x, y, drawnWidth, drawnHeight);
  // Inversion reverses the Decode array, so the compressed data need no change.
  const bool invert = op->foregroundRop == kRopNotSourceCopy;
  const char* decode = bpp == 24 ? (invert ? "[1 0 1 0 1 0]" : "[0 1 0 1 0 1]") : (invert ? "[1 0]" : "[0 1]");
  PutF("%c %s %d %d %d %s\n", m_asciiMode ? 't' : 'f', decode, 8, w, h, "jDP");
  const size_t length = TrimAfterJpegEnd(bits, header->biSizeImage);
  m_printer->Flush();
  // Tested first, so a captured job gets the bytes unencoded even in ASCII mode.
  if (m_jobFlags & kJobCaptured) {
    m_printer->WriteRaw(bits, length);
  } else if (m_asciiMode) {
    std::string text(zpdl::Ascii85Bound(length), '\0');
    text.resize(zpdl::EncodeAscii85(bits, length, text.data()));
    m_printer->WriteRaw(zpdl::Lines80(text.data(), text.size()));
  } else {
    // An odd length puts the extra byte in the first half: 5 splits into 3 and 2. With a length of
    // 1 the second half is empty and writes nothing.
    const size_t first = (length + 1) / 2;
    for (const auto& [at, n] : {std::pair<size_t, size_t>{0, first}, {first, length - first}}) {
      std::vector<uint8_t> quoted(zpdl::TbcpBound(n));
      quoted.resize(zpdl::QuoteTbcp(bits + at, n, quoted.data()));
      for (size_t k = 0; k < quoted.size(); k += kJpegChunk)
        m_printer->WriteRaw(quoted.data() + k, std::min(kJpegChunk, quoted.size() - k));
    }
    Put("\n");
  }
  Put("H\n");
  CloseDrawingLevel(level);
  // With a clip, its box is what counts towards the page bounds, not the target rectangle; if
  // GetBox fails, nothing is added.
  if (op->clip) {
    RECT bounds{};
    if (op->clip->GetBox(&bounds)) AddPageBounds(RECTL{bounds.left, bounds.top, bounds.right, bounds.bottom});
  } else {
    AddPageBounds(RECTL{op->targetX, op->targetY, op->targetX + op->targetWidth, op->targetY + op->targetHeight});
  }
}
