// Images of the PCL XL PDL object: the blits, the common image writer (bands of at most 200
// rows, colour space, palette and compression), JPEG data passed through, clipped images the
// object renders itself, brush patterns and the one-bit text images of the text output.
// Every buffer an image needs is had before its BeginImage, so an image that begins always
// ends; a source rectangle is read only inside its bitmap.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "PdlPclXL.h"
#include "fsmain/DriverSettingsLayout.h"
#include "jobcontrol/JobView.h"
#include "printerdata/DebugMessage.h"
#include "printerdata/ModelRecordLayout.h"
#include "umcore/ApiObjBitmap.h"
#include "umcore/ApiObjBrush.h"
#include "umcore/ApiObjRegion.h"
#include "umcore/ApiPrintJob.h"
#include "umcore/ApiRenderFilter.h"

namespace {

// Sends bitmaps, patterns and glyph images to the printer as PCL XL image data. StretchBlt and
// BitBlt set brush, raster operation and clip, then pass JPEG data through, let SendImage write
// the source for the printer to scale, or have the pixels rendered here first. SendImage writes
// only the cursor, the colour space and the image, so the rest must be set before it is called. It
// picks a form by bit depth, converts the rows band by band and keeps small encoded results for
// reuse; colorMode steers the form and colorPage collects whether colour was seen.
constexpr uint8_t kDepth1 = 0, kDepth4 = 1, kDepth8 = 2;
// Direct pixels carry their own grey or RGB samples; indexed pixels are looked up in a palette
// sent with the colour space.
constexpr uint8_t kDirect = 0, kIndexed = 1;
constexpr uint8_t kGraySpace = 1, kRgbSpace = 2;
// These are the PCL XL compression mode numbers and go into the ReadImage operator unchanged.
constexpr int kImageUncompressed = 0, kImageRle = 1, kImageJpeg = 2, kImageDeltaRow = 3;
constexpr int32_t kBandRows = 200;
constexpr uint32_t kBiJpeg = 4;
constexpr uint32_t kPatCopy = 0x00F00021;
// The converters' layout of pixels stored red, green, blue.
constexpr int kJobBitmapRgb = 4;

// Describes how the pixels go out. Depth counts bits per sample, so 24-bit colour is kDepth8 with
// kRgbSpace; rows tells whether the stored bits are copied or converted to grey or RGB samples.
struct ImageForm {
  uint8_t depth = kDepth1;
  uint8_t mapping = kDirect;
  uint8_t space = kGraySpace;
  enum Rows { kCopied, kGrey, kRgb } rows = kCopied;
};

// The form of an image of b bits per pixel (the image writer's table).
ImageForm FormFor(int b, int32_t sx, bool colour, bool indexedAlways = false) {
  ImageForm f;
  const uint8_t space = colour ? kRgbSpace : kGraySpace;
  switch (b) {
    case 1: f = {kDepth1, kIndexed, space, ImageForm::kCopied}; break;
    case 4:
      // A 4-bit row is copied as palette indices only when it starts at column 0; from another
      // column it is widened to 8-bit samples, unless the caller insists on indices.
      if (sx == 0 || indexedAlways) f = {kDepth4, kIndexed, space, ImageForm::kCopied};
      else f = {kDepth8, kDirect, space, colour ? ImageForm::kRgb : ImageForm::kGrey};
      break;
    case 8:
      // Colour jobs keep 8-bit indices when the row starts at column 0. Grey jobs convert to grey
      // samples unless indexedAlways is set, as it is for patterns.
      if (colour && (sx == 0 || indexedAlways)) f = {kDepth8, kIndexed, space, ImageForm::kCopied};
      else if (!colour && indexedAlways) f = {kDepth8, kIndexed, space, ImageForm::kCopied};
      else f = {kDepth8, kDirect, space, colour ? ImageForm::kRgb : ImageForm::kGrey};
      break;
    case 16:
    case 24:
    case 32: f = {kDepth8, kDirect, space, colour ? ImageForm::kRgb : ImageForm::kGrey}; break;
    default: f = {kDepth1, kDirect, kGraySpace, ImageForm::kCopied}; break;
  }
  return f;
}

uint32_t RowBytes(int32_t width, int bits) {
  // Rows are padded to four bytes: 10 pixels of 24 bits take 30 bytes and occupy 32. The 64-bit
  // product keeps wide rows from overflowing.
  return static_cast<uint32_t>((static_cast<int64_t>(width) * bits + 31) / 32 * 4);
}

// A destination side scaled down to nothing is still drawn one pixel wide.
uint16_t AtLeastOne(int32_t v) { return static_cast<uint16_t>(v == 0 ? 1 : v); }

// The data of a bitmap marked as JPEG.
bool IsJpegBitmap(CApiObjBitmap* bitmap) {
  const BITMAPINFOHEADER* h = bitmap ? bitmap->GetInfoHeader() : nullptr;
  return h && h->biCompression == kBiJpeg && bitmap->GetBits() && h->biSizeImage > 0;
}

// The length up to and including the last 0xD9 byte; the whole length when there is none.
uint32_t TrimAfterJpegEnd(const uint8_t* data, uint32_t length) {
  // Searches backwards for the second byte of the end marker FF D9, dropping what follows: FF D9
  // 00 00 at the end loses its two zeros.
  for (uint32_t n = length; n > 0; --n)
    if (data[n - 1] == 0xD9) return n;
  return length;
}

// Narrows clip in place. On an empty overlap, which a negative width or height also gives, it
// returns false and leaves clip as it was.
bool Intersect(RECT* clip, int32_t x, int32_t y, int32_t w, int32_t h) {
  const int32_t l = std::max<int32_t>(clip->left, x), t = std::max<int32_t>(clip->top, y);
  const int32_t r = std::min<int32_t>(clip->right, x + w), b = std::min<int32_t>(clip->bottom, y + h);
  if (l >= r || t >= b) return false;
  *clip = {l, t, r, b};
  return true;
}

// ROP3 codes that read the source.
bool UsesSource(uint8_t rop3) { return ((rop3 >> 2) ^ rop3) & 0x33; }

}  // namespace

// Walks the marker segments to the first frame header. If none is found the frame comes back with
// its defaults, and callers treat a width or height of 0 as not found.
CPdlPclXL::JpegFrame CPdlPclXL::ParseJpegHeader(const uint8_t* data, uint32_t length) {
  JpegFrame frame;
  if (!data || length < 2 || data[0] != 0xFF || data[1] != 0xD8) return frame;
  // A 64-bit position cannot wrap when a segment length is added close to the end of a 32-bit
  // length.
  uint64_t at = 2;
  // Every read stays inside the data: a marker whose fields would reach past the end ends the
  // scan as not found.
  while (at + 4 <= length) {
    if (data[at] != 0xFF) return frame;
    const uint8_t marker = data[at + 1];
    // C0 to CF are frame headers except C4, C8 and CC, which are the Huffman tables, a reserved
    // code and the arithmetic coding conditions.
    if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
      if (at + 10 > length) return frame;
      // The sizes follow the marker, the segment length and the precision byte; both are
      // big-endian, with height before width.
      frame.height = (data[at + 5] << 8) | data[at + 6];
      frame.width = (data[at + 7] << 8) | data[at + 8];
      frame.depth = data[at + 9] == 1 ? 8 : 24;
      return frame;
    }
    const uint32_t segment = (uint32_t{data[at + 2]} << 8) | data[at + 3];
    // The stored length counts its own two bytes but not the marker's, hence the 2: a segment of
    // length 16 at offset 2 is followed by the next marker at 20.
    at += segment + 2;
  }
  return frame;
}

bool CPdlPclXL::JpegAllowed() const {
  jobview::JobView view(job);
  return view.ModelBit(modelrec::ModelBit::JpegAlways) ||
         (view.ModelBit(modelrec::ModelBit::JpegBySetting) && view.Setting(SETTINGS_FIELD(Setting996)) != 0);
}

bool CPdlPclXL::ObjectHintModel() const {
  jobview::JobView view(job);
  namespace B = modelrec::ModelBit;
  const uint32_t flagsB = view.ModelField(modelrec::Model::FlagsB);
  const uint32_t kind = (flagsB >> B::KindShift) & B::KindMask;
  // The sub-kind is read from its own field when the model bit says so, otherwise from bits of the
  // flags word that also holds the kind.
  const uint32_t sub = view.ModelBit(B::SubKindAt250) ? view.ModelField(modelrec::Model::SubKind)
                                                        : (flagsB >> B::SubKindShift) & B::SubKindMask;
  return (kind == 2 && sub > 27) || (kind == 1 && sub > 32);
}

// Form 0 opens a hint and any other form closes it, so calls come in pairs around an image. The
// arguments 0, 2, 1 give "!R! CMNT OT r=t; EXIT;".
void CPdlPclXL::WriteObjectTypeHint(int form, int first, int second) {
  auto letter = [](int kind) { return kind == 1 ? 't' : kind == 2 ? 'r' : kind == 3 ? 'v' : ' '; };
  char text[40];
  if (form == 0)
    std::snprintf(text, sizeof text, "!R! CMNT OT %c=%c; EXIT;", letter(first), letter(second));
  else
    std::snprintf(text, sizeof text, "!R! CMNT OT; EXIT;");
  // The length leaves out the terminating zero, so only the text enters the comment.
  printer->WriteComment(std::strlen(text), reinterpret_cast<const uint8_t*>(text));
}

// Draws a source rectangle into a destination box that the printer scales to. The steps run in a
// fixed order: trim the source, choose the form, mirror if needed, look for an earlier encoding,
// allocate, and only then begin the image.
void CPdlPclXL::SendImage(CApiObjBitmap* bitmap, int32_t sx, int32_t sy, int32_t sw, int32_t sh, int32_t dx,
                          int32_t dy, int32_t dw, int32_t dh) {
  const BITMAPINFOHEADER* header = bitmap ? bitmap->GetInfoHeader() : nullptr;
  if (!header || !bitmap->GetBits() || !printer) return;
  // A top-down bitmap is not drawn: its rows do not run the way the row readers take them.
  if (header->biHeight <= 0 || header->biWidth <= 0) return;
  // The source rectangle inside the bitmap; the destination shrinks with what was cut.
  const int32_t bw = header->biWidth, bh = header->biHeight;
  if (sx < 0 || sy < 0 || sw <= 0 || sh <= 0 || sx >= bw || sy >= bh) return;
  // With a 100-pixel bitmap, sx 90, sw 20 and dw 40, only 10 columns exist, so dw becomes 20 and
  // the scale stays the same. A negative dw keeps its sign.
  if (sx + sw > bw) {
    dw = static_cast<int32_t>(static_cast<int64_t>(dw) * (bw - sx) / sw);
    sw = bw - sx;
  }
  if (sy + sh > bh) {
    dh = static_cast<int32_t>(static_cast<int64_t>(dh) * (bh - sy) / sh);
    sh = bh - sy;
  }
  const int b = header->biBitCount;
  const bool colour = colorMode == kColour;
  // Chosen from the caller's sx. Mirroring sets sx to 0 further down, but the form stays as
  // decided here.
  const ImageForm form = FormFor(b, sx, colour);
  const uint32_t* table = reinterpret_cast<const uint32_t*>(bitmap->GetColorTable());
  int layout = 0;
  if (b == 16 && renderFilter) layout = renderFilter->GetPixelLayout16(header->biCompression, table);
  if (b == 32 && renderFilter) layout = renderFilter->GetRgb32Layout(header->biCompression, table);
  // The job's 24-bit bitmaps hold their pixels red first (the record stream turns GDI's
  // blue-green-red rows around).
  if (b == 24) layout = kJobBitmapRgb;

  const uint8_t* bits = bitmap->GetBits();
  int32_t height = bh;
  uint32_t stride = bitmap->GetStride();
  std::vector<uint8_t> mirrored;
  // A negative destination size asks for mirroring. The mirrored copy then replaces the bitmap as
  // the source, which is why the offsets, height and stride are all set anew.
  if (dw < 0 || dh < 0) {
    if (!renderFilter) return;
    try {
      mirrored.assign(size_t{RowBytes(sw, b)} * static_cast<size_t>(sh) + 100, 0);
    } catch (const std::bad_alloc&) {
      return;
    }
    renderFilter->MirrorCopy(sx, sy, sw, sh, dw, dh, bitmap, mirrored.data());
    bits = mirrored.data();
    sx = sy = 0;
    height = sh;
    stride = RowBytes(sw, b);
    // The box reached back from dx, so its left edge moves: dx 500 with dw -200 becomes 300 with a
    // width of 200.
    if (dw < 0) dx += dw;
    if (dh < 0) dy += dh;
    dw = std::abs(dw);
    dh = std::abs(dh);
  }
  // Length of one row as handed to the colour converters: padded RGB for direct colour, the source
  // stride otherwise.
  const uint32_t rowLength = (colour && form.mapping == kDirect) ? RowBytes(sw, 24) : stride;

  int compression = kImageRle;
  bool jpeg = false;
  if (colour && form.mapping == kDirect) {
    // JPEG is considered only for true 24-bit colour with more than one pixel in each direction,
    // both in the source and on the page.
    jpeg = b == 24 && sw > 1 && sh > 1 && dw > 1 && dh > 1 && JpegAllowed() && renderFilter;
    compression = kImageDeltaRow;
  }
  // The mode returned here may differ from the one asked for. The converters and ReadImage both
  // use this result, so data and declared mode agree.
  compression = UsableCompression(compression);

  // Rows are stored bottom-up, so image row sy lies in memory row height - sy - 1: row 10 of 100
  // is memory row 89. The row count is filled in later, per block.
  RowSource source{bits, sx, height - sy - 1, sw, 0, stride, table};
  GreyConverter grey = form.rows == ImageForm::kGrey ? GreyConverterFor(b, layout) : nullptr;
  RgbConverter rgb = form.rows == ImageForm::kRgb ? RgbConverterFor(b, layout) : nullptr;
  // Checked before anything is written, so an unsupported pixel layout sends no operators at all.
  if ((form.rows == ImageForm::kGrey && !grey) || (form.rows == ImageForm::kRgb && !rgb)) return;

  // Everything the blocks are made from: the rows behind the source rectangle, the form, the
  // colours the converters look up, the compression and the grey adjustment. The place and
  // size on the page are not among them: they go in the image's own attributes.
  const size_t tableEntries = table && b <= 8 ? size_t{1} << b : 0;
  // Covers whole strides, including columns outside the source rectangle, so a change anywhere in
  // those rows gives a different key.
  const size_t rowsBytes = size_t{stride} * static_cast<size_t>(sh);
  // Images too big for the cache skip the key, sparing the copy of their rows.
  const bool keyed = rowsBytes + 4 * tableEntries + 64 < kEncodedImageBytes;
  pdlkit::ContentKey key;
  if (keyed) {
    // Brightness and contrast belong here because kept grey bytes already contain the adjustment;
    // a change in either must not find the old bytes.
    const int32_t inputs[] = {b, layout, form.depth, form.mapping, form.space, static_cast<int32_t>(form.rows),
                              compression, jpeg ? 1 : 0, sx, sw, sh, static_cast<int32_t>(stride),
                              static_cast<int32_t>(rowLength), brightness, contrast, countColorPages,
                              static_cast<int32_t>(tableEntries)};
    key.Reserve(sizeof inputs + 4 * tableEntries + rowsBytes);
    key.Value(inputs);
    if (tableEntries) key.Bytes(table, 4 * tableEntries);
    // The lowest memory row of the rectangle is its last image row: with height 100, sy 10 and sh
    // 20 the key takes memory rows 70 to 89.
    key.Bytes(bits + size_t{stride} * static_cast<size_t>(height - sy - sh), rowsBytes);
  }
  // Shared by the kept and the newly made image, so both open with the same operators; only the
  // data blocks come from different places.
  auto begin = [&] {
    printer->WriteSetCursor(static_cast<int16_t>(dx), static_cast<int16_t>(dy));
    if (form.mapping == kIndexed)
      SelectPaletteColorSpace(form.space, table, header->biClrUsed, b, 0);
    else
      SelectColorSpace(form.space);
    printer->WriteBeginImage(form.depth, form.mapping, static_cast<uint16_t>(sw), static_cast<uint16_t>(sh),
                             AtLeastOne(dw), AtLeastOne(dh));
  };
  if (const EncodedImage* kept = keyed ? encodedImages.Find(key) : nullptr) {
    begin();
    const uint8_t* data = kept->data.data();
    for (size_t i = 0; i < kept->lengths.size(); ++i) {
      const int32_t first = jpeg ? 0 : static_cast<int32_t>(i) * kBandRows;
      // Bands are cut exactly as they were when encoded, so each kept length matches its rows; a
      // JPEG is a single block of all rows.
      const int32_t rows = jpeg ? sh : std::min(sh - first, kBandRows);
      printer->WriteReadImage(static_cast<uint8_t>(jpeg ? kImageJpeg : compression), static_cast<uint16_t>(first),
                              static_cast<uint16_t>(rows), kept->lengths[i], data);
      data += kept->lengths[i];
    }
    printer->WriteEndImage();
    // No converter runs for a kept image, so the colour it showed when it was made is applied to
    // the current page here.
    if (kept->colour && countColorPages && colorMode == kColour) colorPage = 1;
    return;
  }

  // The band buffers before the image begins.
  std::vector<uint8_t> band, seed;
  // Grey output takes one byte per pixel padded to four: 10 pixels give 12 bytes a row, 2400 a
  // band.
  const size_t rawBand = colour ? size_t{rowLength} * kBandRows : size_t{(static_cast<uint32_t>(sw) + 3) / 4 * 4} * kBandRows;
  try {
    // Encoded data can be longer than the raw rows, so both sizes leave room beyond them: JPEG
    // twice the whole image plus 1280 bytes, a band half as much again plus two bytes per row.
    if (jpeg)
      band.resize(size_t{rowLength} * static_cast<size_t>(sh) * 2 + 1280);
    else
      band.resize((std::max(rawBand, size_t{rowLength} * kBandRows) + 1) / 2 * 3 + 2 * kBandRows + 16);
    // The seed row starts as zeros, and the same buffer is handed to ConvertColourRows for each
    // band.
    seed.assign(rowLength, 0);
  } catch (const std::bad_alloc&) {
    return;
  }

  // The blocks as they are made, kept when they are all had. Each block's colour is looked at
  // whether or not the page is already known to hold colour, so that a later copy of the image
  // counts its page as this one does.
  EncodedImage made;
  bool keeping = keyed;
  // Colour is recorded even when nothing is kept, because the page flag is set from it at the end.
  auto keep = [&](uint32_t n, uint8_t bandColour) {
    made.colour = made.colour || bandColour;
    if (!keeping) return;
    try {
      made.data.insert(made.data.end(), band.data(), band.data() + n);
      made.lengths.push_back(n);
    } catch (const std::bad_alloc&) {
      // The data may already have grown without its length, so the half-recorded result is
      // dropped; the image itself still goes out in full.
      keeping = false;
    }
  };
  begin();
  // The flag is set aside and cleared so that what the converters put into it tells about this
  // image alone; it is combined with the saved value after the last band.
  const uint8_t pageColour = colorPage;
  colorPage = 0;
  if (jpeg) {
    source.rows = sh;
    const uint32_t n = ConvertColourRows(kImageJpeg, source, rowLength, band.data(), nullptr, rgb);
    keep(n, colorPage);
    printer->WriteReadImage(kImageJpeg, 0, static_cast<uint16_t>(sh), n, band.data());
  } else {
    for (int32_t remaining = sh; remaining > 0;) {
      const int32_t d = std::min(remaining, kBandRows);
      source.rows = d;
      // Bands move down the image and so backwards through memory: 450 rows go as 200, 200 and 50,
      // the second starting 200 memory rows below the first.
      source.firstRow = height - sy - 1 - (sh - remaining);
      colorPage = 0;
      uint32_t n = 0;
      if (form.rows == ImageForm::kGrey)
        n = ConvertGreyRows(compression, source, band.data(), grey);
      else if (form.rows == ImageForm::kRgb)
        n = ConvertColourRows(compression, source, rowLength, band.data(), seed.data(), rgb);
      else
        n = CopyRows(compression, source, band.data(), b == 4 || b == 8 || b == 1 ? b : 1);
      keep(n, colorPage);
      printer->WriteReadImage(static_cast<uint8_t>(compression), static_cast<uint16_t>(sh - remaining),
                              static_cast<uint16_t>(d), n, band.data());
      remaining -= d;
    }
  }
  colorPage = static_cast<uint8_t>(pageColour || made.colour);
  printer->WriteEndImage();
  if (keeping) {
    // Capacity is counted instead of size, since that is the memory the entry really holds.
    const size_t bytes = made.data.capacity() + 4 * made.lengths.capacity();
    // Not kept (too large, or memory short): the next copy is made again, as this one was.
    static_cast<void>(encodedImages.Keep(std::move(key), std::move(made), bytes));
  }
}

void CPdlPclXL::SendJpegImage(const RowSource& source, uint32_t rowLength, RgbConverter convert) {
  std::vector<uint8_t> out;
  try {
    out.resize(size_t{rowLength} * static_cast<size_t>(source.rows) * 2 + 1280);
  } catch (const std::bad_alloc&) {
    return;
  }
  const uint32_t n = ConvertColourRows(kImageJpeg, source, rowLength, out.data(), nullptr, convert);
  printer->WriteReadImage(kImageJpeg, 0, static_cast<uint16_t>(source.rows), n, out.data());
  printer->WriteEndImage();
}

// JPEG data of a bitmap passed through as one block. A one-component JPEG is described as
// grey: taken as RGB its samples would be read three to a pixel.
void CPdlPclXL::StretchBltJpeg(StretchBltOp* op) {
  const BITMAPINFOHEADER* h = op->source->GetInfoHeader();
  const uint8_t* data = op->source->GetBits();
  // The frame's own dimensions win over the bitmap header where they differ, because the printer
  // decodes the data by what the JPEG says.
  const JpegFrame frame = ParseJpegHeader(data, h->biSizeImage);
  const bool foundW = frame.width != 0 && frame.width != h->biWidth;
  const bool foundH = frame.height != 0 && frame.height != h->biHeight;
  const int32_t w = foundW ? frame.width : h->biWidth, hh = foundH ? frame.height : std::abs(h->biHeight);
  if (w <= 0 || hh <= 0 || op->sourceWidth <= 0 || op->sourceHeight <= 0) return;
  // If the JPEG's width differs from the header's, the target spans the whole JPEG; otherwise the
  // scale is target over source: a source 400 wide drawn 200 wide gives 0.5.
  const float fx = static_cast<float>(op->targetWidth) / static_cast<float>(foundW ? w : op->sourceWidth);
  const float fy = static_cast<float>(op->targetHeight) / static_cast<float>(foundH ? hh : op->sourceHeight);
  // The data cannot be cropped, so the whole picture is placed further left: with sourceX 100,
  // targetX 300 and scale 0.5 it starts at 250.
  const int32_t x = op->sourceX ? static_cast<int32_t>(op->targetX - op->sourceX * fx) : op->targetX;
  const int32_t y = op->sourceY ? static_cast<int32_t>(op->targetY - op->sourceY * fy) : op->targetY;
  const int32_t ow = op->targetWidth == op->sourceWidth ? op->targetWidth : static_cast<int32_t>(w * fx);
  const int32_t oh = op->targetHeight == op->sourceHeight ? op->targetHeight : static_cast<int32_t>(hh * fy);
  const uint32_t length = TrimAfterJpegEnd(data, h->biSizeImage);
  // The region's clip is set first. Without a region, a cropped or scaled draw gets the target box
  // as its clip, which hides the parts of the whole picture outside it.
  SetClip(op->clip, 0);
  if (!op->clip && (op->sourceX || op->sourceY || op->targetWidth != op->sourceWidth ||
                    op->targetHeight != op->sourceHeight))
    printer->WriteSetClipRectangle(0, static_cast<int16_t>(op->targetX), static_cast<int16_t>(op->targetY),
                                   static_cast<int16_t>(op->targetX + op->targetWidth),
                                   static_cast<int16_t>(op->targetY + op->targetHeight));
  printer->WriteSetCursor(static_cast<int16_t>(x), static_cast<int16_t>(y));
  printer->WriteSetColorSpace(frame.depth == 8 ? kGraySpace : kRgbSpace);
  printer->WriteBeginImage(kDepth8, kDirect, static_cast<uint16_t>(w), static_cast<uint16_t>(hh), AtLeastOne(ow),
                           AtLeastOne(oh));
  printer->WriteReadImage(kImageJpeg, 0, static_cast<uint16_t>(hh), length, data);
  printer->WriteEndImage();
}

// Unlike StretchBltJpeg, the scale stays 1 unless the JPEG's own size differs from the header's,
// and the image is drawn at the target size.
void CPdlPclXL::BitBltJpeg(BitBltOp* op) {
  const BITMAPINFOHEADER* h = op->source->GetInfoHeader();
  const uint8_t* data = op->source->GetBits();
  const JpegFrame frame = ParseJpegHeader(data, h->biSizeImage);
  const bool foundW = frame.width != 0 && frame.width != h->biWidth;
  const bool foundH = frame.height != 0 && frame.height != h->biHeight;
  const int32_t w = foundW ? frame.width : h->biWidth, hh = foundH ? frame.height : std::abs(h->biHeight);
  if (w <= 0 || hh <= 0) return;
  const float fx = foundW ? static_cast<float>(op->targetWidth) / static_cast<float>(w) : 1.0f;
  const float fy = foundH ? static_cast<float>(op->targetHeight) / static_cast<float>(hh) : 1.0f;
  const int32_t x = op->sourceX ? static_cast<int32_t>(op->targetX - op->sourceX * fx) : op->targetX;
  const int32_t y = op->sourceY ? static_cast<int32_t>(op->targetY - op->sourceY * fy) : op->targetY;
  const uint32_t length = TrimAfterJpegEnd(data, h->biSizeImage);
  SetClip(op->clip, 0);
  printer->WriteSetCursor(static_cast<int16_t>(x), static_cast<int16_t>(y));
  printer->WriteSetColorSpace(frame.depth == 8 ? kGraySpace : kRgbSpace);
  printer->WriteBeginImage(kDepth8, kDirect, static_cast<uint16_t>(w), static_cast<uint16_t>(hh),
                           AtLeastOne(op->targetWidth), AtLeastOne(op->targetHeight));
  printer->WriteReadImage(kImageJpeg, 0, static_cast<uint16_t>(hh), length, data);
  printer->WriteEndImage();
}

// Has the filter render the visible part at device resolution into one-bit rows, then sends them
// pixel for pixel, so no scaling is left to the printer. The caller's clip is narrowed to the
// destination box.
void CPdlPclXL::SendMonochromeImage(CApiObjBitmap* bitmap, int32_t sx, int32_t sy, int32_t sw, int32_t sh, int32_t dx,
                                    int32_t dy, int32_t dw, int32_t dh, RECT* clip) {
  if (!clip || !renderFilter || !Intersect(clip, dx, dy, dw, dh)) return;
  const int32_t w = clip->right - clip->left, h = clip->bottom - clip->top;
  if (w <= 0 || h <= 0) return;
  const uint32_t rowBytes = RowBytes(w, 1);
  std::vector<uint8_t> rows, band;
  try {
    rows.assign(size_t{rowBytes} * static_cast<size_t>(h), 0);
    band.resize(size_t{rowBytes} * kBandRows * 3 / 2 + 16);
  } catch (const std::bad_alloc&) {
    return;
  }
  // Rendering comes before this method's first operator, so a failure leaves no half-written
  // image.
  if (!renderFilter->RenderImageMono(bitmap, sx, sy, sw, sh, dx, dy, dw, dh, clip, rows.data(),
                                     static_cast<int>(rowBytes), 1))
    return;
  // Index 0 is black and 1 is white. The used count of 0 passed below stands for both entries.
  const uint32_t blackWhite[2] = {0x000000, 0xFFFFFF};
  SelectPaletteColorSpace(kGraySpace, blackWhite, 0, 1, 0);
  printer->WriteSetCursor(static_cast<int16_t>(clip->left), static_cast<int16_t>(clip->top));
  printer->WriteBeginImage(kDepth1, kIndexed, static_cast<uint16_t>(w), static_cast<uint16_t>(h),
                           static_cast<uint16_t>(w), static_cast<uint16_t>(h));
  const int compression = UsableCompression(kImageRle);
  for (int32_t remaining = h; remaining > 0;) {
    const int32_t d = std::min(remaining, kBandRows);
    // The buffer is read from its last row upwards: 450 rows start at memory rows 449, 249 and 49.
    RowSource source{rows.data(), 0, remaining - 1, w, d, rowBytes, blackWhite};
    const uint32_t n = CopyRows(compression, source, band.data(), 1);
    printer->WriteReadImage(static_cast<uint8_t>(compression), static_cast<uint16_t>(h - remaining),
                            static_cast<uint16_t>(d), n, band.data());
    remaining -= d;
  }
  printer->WriteEndImage();
}

// Sends the whole image and leaves the cutting to the printer's clip rectangle, which is first
// narrowed to the destination box.
void CPdlPclXL::SendClippedImage(CApiObjBitmap* bitmap, int32_t sx, int32_t sy, int32_t sw, int32_t sh, int32_t dx,
                                 int32_t dy, int32_t dw, int32_t dh, RECT* clip) {
  if (!clip || !Intersect(clip, dx, dy, dw, dh)) return;
  printer->WriteSetClipRectangle(0, static_cast<int16_t>(clip->left), static_cast<int16_t>(clip->top),
                                 static_cast<int16_t>(clip->right), static_cast<int16_t>(clip->bottom));
  SendImage(bitmap, sx, sy, sw, sh, dx, dy, dw, dh);
}

// Nearest-neighbour resampling of the part of the source behind the clip rectangle, sent as
// an image of that part.
void CPdlPclXL::SendResampledImage(CApiObjBitmap* bitmap, int32_t sx, int32_t sy, int32_t sw, int32_t sh, int32_t dx,
                                   int32_t dy, int32_t dw, int32_t dh, RECT* clip) {
  const BITMAPINFOHEADER* header = bitmap ? bitmap->GetInfoHeader() : nullptr;
  if (!header || !bitmap->GetBits() || !clip || header->biHeight <= 0 || dw <= 0 || dh <= 0) return;
  // Stricter than SendImage, which trims: a rectangle reaching outside the bitmap is not drawn,
  // because the loops below index the source directly.
  if (sx < 0 || sy < 0 || sw <= 0 || sh <= 0 || sx + sw > header->biWidth || sy + sh > header->biHeight) return;
  if (!Intersect(clip, dx, dy, dw, dh)) return;
  const int32_t w = clip->right - clip->left, h = clip->bottom - clip->top;
  if (w <= 0 || h <= 0) return;
  // Areas are compared in 64 bits. An enlargement sends the fewer source pixels and lets the
  // printer scale them; equal or reduced sizes are sampled here.
  if (int64_t{sw} * sh < int64_t{dw} * dh) {
    // Enlarged: the part of the source behind the clipped area, at the source's resolution,
    // drawn over that area. (Its columns count from the source's first column: sx, where the
    // enlargement's own rule would start from the destination's x.)
    const double f = static_cast<double>(sw) / dw, g = static_cast<double>(sh) / dh;
    // Adding 0.5 rounds to the nearest column: 100 columns drawn 300 wide and clipped from 30 to
    // 150 use columns 10 to 50.
    const int32_t left = sx + static_cast<int32_t>((clip->left - dx) * f + 0.5);
    int32_t right = std::min(sx + sw, sx + static_cast<int32_t>((clip->right - dx) * f + 0.5));
    const int32_t top = sy + static_cast<int32_t>((clip->top - dy) * g + 0.5);
    int32_t bottom = std::min(sy + sh, sy + static_cast<int32_t>((clip->bottom - dy) * g + 0.5));
    // A narrow clip can round to no column at all, so one is always taken.
    if (right <= left) right = left + 1;
    if (bottom <= top) bottom = top + 1;
    if (right > sx + sw || bottom > sy + sh) return;
    SendImage(bitmap, left, top, right - left, bottom - top, clip->left, clip->top, w, h);
    return;
  }
  const int b = header->biBitCount;
  // The output pixels: one per device pixel of the clipped area, each the source pixel under it.
  const uint32_t outStride = RowBytes(w, b);
  std::vector<uint8_t> pixels;
  try {
    pixels.assign(size_t{outStride} * static_cast<size_t>(h), 0);
  } catch (const std::bad_alloc&) {
    return;
  }
  const uint8_t* bits = bitmap->GetBits();
  const uint32_t stride = bitmap->GetStride();
  const int32_t top = header->biHeight - sy - 1;
  for (int32_t i = 0; i < h; ++i) {
    // Output memory row i is image row h - 1 - i (bottom-up).
    const int32_t deviceY = clip->top + (h - 1 - i) - dy;
    // Maps a device row to its source row by truncation: with 100 source rows on 50 device rows,
    // device row 10 reads source row 20. The minimum holds it at the last source row.
    const int32_t srcY = sy + std::min(sh - 1, static_cast<int32_t>(static_cast<int64_t>(deviceY) * sh / dh));
    const uint8_t* row = bits + size_t{stride} * static_cast<size_t>(top - (srcY - sy));
    uint8_t* out = pixels.data() + size_t{outStride} * static_cast<size_t>(i);
    for (int32_t j = 0; j < w; ++j) {
      const int32_t deviceX = clip->left + j - dx;
      const int32_t srcX = sx + std::min(sw - 1, static_cast<int32_t>(static_cast<int64_t>(deviceX) * sw / dw));
      if (b >= 8) {
        std::memcpy(out + size_t{static_cast<uint32_t>(b / 8)} * static_cast<size_t>(j),
                    row + size_t{static_cast<uint32_t>(b / 8)} * static_cast<size_t>(srcX), static_cast<size_t>(b / 8));
      } else {
        const int perByte = 8 / b;
        // Packed pixels start at the high bits of a byte: for 4 bits, column 5 is the low half of
        // byte 2 and the shift is 0.
        const uint32_t v = (row[srcX / perByte] >> (8 - b - (srcX % perByte) * b)) & ((1u << b) - 1);
        // Merging with OR relies on the buffer having been filled with zeros.
        out[j / perByte] = static_cast<uint8_t>(out[j / perByte] | (v << (8 - b - (j % perByte) * b)));
      }
    }
  }
  // The resampled pixels as a bitmap of their own, sent by the image writer.
  struct Resampled final : CApiObjBitmap {
    // Just enough of a bitmap for SendImage, which reads the header, colour table, bits and
    // stride; the remaining overrides return fixed values.
    BITMAPINFOHEADER head{};
    RGBQUAD table[256]{};
    // Points into the pixels vector and owns nothing, so this object must not outlive that vector.
    uint8_t* data = nullptr;
    uint32_t rowBytes = 0;
    HBITMAP GetHandle() override { return nullptr; }
    bool IsValid() override { return true; }
    uint32_t GetStride() override { return rowBytes; }
    HPALETTE GetPalette() override { return nullptr; }
    HBITMAP CreateDib(HDC) override { return nullptr; }
    BITMAPINFOHEADER* GetInfoHeader() override { return &head; }
    RGBQUAD* GetColorTable() override { return table; }
    BYTE* GetBits() override { return data; }
    uint32_t GetColorUsage() override { return DIB_RGB_COLORS; }
    int32_t GetReserved() override { return 0; }
    void SetColorUsage(uint32_t) override {}
    bool WriteBits(const void*, uint32_t, uint32_t) override { return false; }
    bool Reset(uint32_t, uint32_t, uint32_t, uint32_t) override { return true; }
    bool SelectPalette(HDC) override { return false; }
    HBITMAP SelectIntoDC(HDC) override { return nullptr; }
    CApiObjBitmap* CopyFrom(CApiObjBitmap*) override { return this; }
    bool IsPageSurface() override { return false; }
    bool AllocBits(const void*, uint32_t, uint32_t) override { return false; }
    bool SetTrueColor24() override { return true; }
  } resampled;
  // Copying the header carries over bit depth, compression and colour count, so SendImage treats
  // these pixels like the original's.
  resampled.head = *header;
  resampled.head.biWidth = w;
  resampled.head.biHeight = h;
  std::memcpy(resampled.table, bitmap->GetColorTable(), sizeof resampled.table);
  resampled.data = pixels.data();
  resampled.rowBytes = outStride;
  // Source and destination sizes are equal, so the printer does not scale. Starting at column 0
  // also lets 4- and 8-bit colour pixels stay palette indices.
  SendImage(&resampled, 0, 0, w, h, clip->left, clip->top, w, h);
}

// Encodes the brush's tile as one block, defines it under id and then makes it the source of
// target. The unnamed third argument has no effect here.
void CPdlPclXL::DownloadPattern(int target, uint16_t id, uint8_t, CApiObjBrush* brush, const BITMAPINFOHEADER* header) {
  if (!brush || !header || !printer) return;
  const uint8_t* bits = brush->GetPatternBits();
  const auto* table = reinterpret_cast<const uint32_t*>(brush->GetPatternColors());
  const int32_t w = header->biWidth, h = std::abs(header->biHeight);
  const int b = header->biBitCount;
  // Top-down tiles are refused, since the row source below starts at the last memory row and works
  // upwards.
  if (!bits || w <= 0 || h <= 0 || header->biHeight < 0) return;
  const bool colour = colorMode == kColour;
  const ImageForm form = FormFor(b, 0, colour, true);
  // The brush's pattern colours are RGBQUAD entries (blue first), as the job's brushes keep
  // them.
  if (form.mapping == kIndexed)
    SelectPaletteColorSpace(form.space, table, header->biClrUsed, b, 0);
  else
    SelectColorSpace(form.space);
  int layout = 0;
  if (b == 16 && renderFilter) layout = renderFilter->GetPixelLayout16(header->biCompression, table);
  if (b == 32 && renderFilter) layout = renderFilter->GetRgb32Layout(header->biCompression, table);
  // A pattern brush's 24-bit pixels come red first, as the record stream turns a bitmap's rows;
  // the job's own hatch tiles keep GDI's blue-green-red.
  const LOGBRUSH* log = brush->GetLogBrush();
  if (b == 24 && log && (log->lbStyle & 0xFF) == BS_DIBPATTERNPT) layout = kJobBitmapRgb;
  const uint32_t stride = RowBytes(w, b);
  const bool direct = form.mapping == kDirect;
  // Stays uncompressed for copied and grey rows; only direct colour uses delta row or JPEG.
  int compression = kImageUncompressed;
  bool jpeg = false;
  if (colour && direct) {
    jpeg = b == 24 && w > 1 && h > 1 && JpegAllowed() && renderFilter;
    compression = UsableCompression(kImageDeltaRow);
  }
  const uint32_t rowLength = (colour && direct && b != 24) ? RowBytes(w, 24) : stride;
  const size_t rowsBytes = colour ? size_t{rowLength} * static_cast<size_t>(h)
                                  : size_t{RowBytes(w, form.depth == kDepth1 ? 1 : 8)} * static_cast<size_t>(h);
  std::vector<uint8_t> out, seed;
  try {
    out.resize(std::max(rowsBytes, size_t{rowLength} * static_cast<size_t>(h)) * 2 + 2 * static_cast<size_t>(h) +
               (jpeg ? 1280 : 16));
    seed.assign(rowLength, 0);
  } catch (const std::bad_alloc&) {
    return;
  }
  // All h rows go in one piece; patterns are not split into bands as images are.
  RowSource source{bits, 0, h - 1, w, h, stride, table};
  uint32_t n = 0;
  int mode = compression;
  if (form.rows == ImageForm::kGrey) {
    n = ConvertGreyRows(kImageUncompressed, source, out.data(), GreyConverterFor(b, layout));
    mode = kImageUncompressed;
  } else if (form.rows == ImageForm::kRgb) {
    RgbConverter convert = RgbConverterFor(b, layout);
    if (jpeg) {
      mode = kImageJpeg;
      n = ConvertColourRows(kImageJpeg, source, rowLength, out.data(), nullptr, convert);
    } else {
      n = ConvertColourRows(compression, source, rowLength, out.data(), seed.data(), convert);
    }
  } else {
    n = CopyRows(kImageUncompressed, source, out.data(), b == 4 || b == 8 ? b : 1);
    mode = kImageUncompressed;
  }
  // Without data the pattern is neither defined nor selected, so an undefined id never becomes the
  // source.
  if (n == 0) return;
  printer->BeginPattern(form.depth, form.mapping, static_cast<uint16_t>(w), static_cast<uint16_t>(h),
                        static_cast<uint16_t>(w), static_cast<uint16_t>(h), id);
  printer->AddPatternBlock(static_cast<uint8_t>(mode), 0, static_cast<uint16_t>(h), n, out.data());
  printer->EndPattern();
  const POINT* origin = brush->GetOrigin();
  int32_t ox = origin ? origin->x : 0;
  const int32_t oy = origin ? origin->y : 0;
  jobview::JobView view(job);
  if (view.Data() && job) {
    const uint32_t* sheet = job->GetSheetFlags();
    const int32_t code = sheet ? static_cast<int32_t>((*sheet & kSheetOrientationMask) >> kSheetOrientationShift) : 0;
    // On a landscape sheet the pattern origin moves one pixel along x.
    if (view.Data()->GetOrientation(code) == DMORIENT_LANDSCAPE) ++ox;
  }
  SetPatternSource(target, id, ox, oy, static_cast<uint32_t>(w), static_cast<uint32_t>(h), brush->IsScaled());
}

void CPdlPclXL::SendTextBitmap(const uint8_t* bits, int32_t x, int32_t y, int32_t w, int32_t h) {
  if (!bits || w < 1 || h < 1 || !printer) return;
  const uint32_t rowBytes = RowBytes(w, 1);
  std::vector<uint8_t> band;
  try {
    band.resize(size_t{rowBytes} * kBandRows * 3 / 2 + 16);
  } catch (const std::bad_alloc&) {
    return;
  }
  const bool hint = colorMode == kColour && ObjectHintModel();
  if (hint) WriteObjectTypeHint(0, 2, 1);
  // The given y is the lower edge, while the cursor marks the top: y 1000 with h 40 starts at 960.
  printer->WriteSetCursor(static_cast<int16_t>(x), static_cast<int16_t>(y - h));
  // No palette is sent, so a sample is itself the grey level, 0 black and 1 white; the rows go
  // through InvertRows for that reason.
  printer->WriteSetColorSpace(kGraySpace);
  printer->WriteBeginImage(kDepth1, kDirect, static_cast<uint16_t>(w), static_cast<uint16_t>(h),
                           static_cast<uint16_t>(w), static_cast<uint16_t>(h));
  const int compression = UsableCompression(kImageRle);
  // Unlike the DIB images, these rows are stored top-down, so bands simply advance through the
  // buffer.
  for (int32_t start = 0; start < h; start += kBandRows) {
    const int32_t d = std::min(h - start, kBandRows);
    const uint32_t n = InvertRows(bits + size_t{rowBytes} * static_cast<size_t>(start), w, d, band.data());
    printer->WriteReadImage(static_cast<uint8_t>(compression), static_cast<uint16_t>(start), static_cast<uint16_t>(d),
                            n, band.data());
  }
  printer->WriteEndImage();
  if (hint) WriteObjectTypeHint(1, 0, 0);
}

// Returns 0 for arguments it refuses, 1 when a source without pixels is reported and skipped, and
// otherwise Outcome().
int CPdlPclXL::StretchBlt(int, StretchBltOp* op) {
  // Cleared before any check, so even a refused call marks the page as not blank.
  blankPage = 0;
  if (!op || !printer || !op->source) return 0;
  if (!op->source->GetBits()) {
    debugmsg::Failure("CPdlPclXL::StretchBlt",
                      "the source bitmap has no pixels (its DIB could not be made); nothing is drawn");
    return 1;
  }
  if (op->sourceX < 0 || op->sourceY < 0 || op->sourceWidth <= 0 || op->sourceHeight <= 0) return 0;
  printer->WriteNewPath();
  SelectBrush(op->brush);
  SetRop3(op->foregroundRop);
  // Compressed JPEG bytes have no rows to convert or sample, so they leave here before any pixel
  // path.
  if (IsJpegBitmap(op->source)) {
    StretchBltJpeg(op);
    return Outcome();
  }
  const bool mirrored = colorMode == kGrey && (op->targetWidth < 0 || op->targetHeight < 0);
  RECT* rect = renderFilter ? renderFilter->GetImageRegion(op->targetX, op->targetY, op->targetWidth, op->targetHeight,
                                                           op->clip)
                            : nullptr;
  if (!rect || mirrored) {
    // The printer scales in this case, so only the clip is needed; a box lying inside a
    // rectangular region gets the page clip.
    SetClipForRect(op->clip, 0, op->targetX, op->targetY, op->targetWidth, op->targetHeight);
  } else if (op->targetWidth % op->sourceWidth != 0 && op->targetHeight % op->sourceHeight != 0) {
    // Reached when neither side is a whole multiple: 100 by 80 to 250 by 200 leaves remainders 50
    // and 40. Pixels rendered here are already cut to the region, so the page clip is enough;
    // SendClippedImage sets its own rectangle.
    printer->WriteSetClipToPage();
    // A copy, since the methods below narrow it in place.
    RECT clip = *rect;
    const bool enlarging = int64_t{op->sourceWidth} * op->sourceHeight < int64_t{op->targetWidth} * op->targetHeight;
    if (colorMode == kColour)
      SendResampledImage(op->source, op->sourceX, op->sourceY, op->sourceWidth, op->sourceHeight, op->targetX,
                         op->targetY, op->targetWidth, op->targetHeight, &clip);
    else if (enlarging)
      SendClippedImage(op->source, op->sourceX, op->sourceY, op->sourceWidth, op->sourceHeight, op->targetX,
                       op->targetY, op->targetWidth, op->targetHeight, &clip);
    else
      SendMonochromeImage(op->source, op->sourceX, op->sourceY, op->sourceWidth, op->sourceHeight, op->targetX,
                          op->targetY, op->targetWidth, op->targetHeight, &clip);
    return Outcome();
  } else {
    // At least one side is a whole multiple of the source, so the printer scales and the region's
    // rectangle does the cutting.
    printer->WriteSetClipRectangle(0, static_cast<int16_t>(rect->left), static_cast<int16_t>(rect->top),
                                   static_cast<int16_t>(rect->right), static_cast<int16_t>(rect->bottom));
  }
  SendImage(op->source, op->sourceX, op->sourceY, op->sourceWidth, op->sourceHeight, op->targetX, op->targetY,
            op->targetWidth, op->targetHeight);
  return Outcome();
}

int CPdlPclXL::BitBlt(int, BitBltOp* op) {
  blankPage = 0;
  if (!op || !printer) return 0;
  uint32_t rop = op->foregroundRop;
  const auto index = static_cast<uint8_t>(rop >> 16);
  // 0xAA leaves the destination unchanged, so the call ends before any operator is written.
  if (index == 0xAA || op->sourceX < 0 || op->sourceY < 0) return 0;
  if (op->source && !op->source->GetBits()) {
    debugmsg::Failure("CPdlPclXL::BitBlt", "the source bitmap has no pixels (its DIB could not be made); nothing is drawn");
    return 1;
  }
  printer->WriteNewPath();
  SelectBrush(op->brush);
  // Codes from 0xF0 to 0xFF without a brush get the null brush, so a brush from an earlier
  // operation is not used.
  if (!op->brush && (index & 0xF0) == 0xF0) printer->WriteSetNullBrush();
  // Keeps the rectangle of a fill-only operation from getting an outline.
  printer->WriteSetNullPen();
  // 0xF0 gives 0x3C ^ 0xF0 = 0xCC, which has no bit of 0x33 and so needs no source; 0xCC gives
  // 0xFF and does.
  bool fillOnly = !UsesSource(index);
  if (index == 0x00 || index == 0xFF) {
    // Blackness and whiteness become a solid black or white brush with the pattern-copy code, so
    // they are drawn as an ordinary filled rectangle.
    SetSolidSource(0, index == 0x00 ? 0x000000 : 0xFFFFFF);
    rop = kPatCopy;
    fillOnly = true;
  }
  SetRop3(rop);
  if (fillOnly || !op->source) {
    SetClip(op->clip, 0);
    const RECTL box = {op->targetX, op->targetY, op->targetX + op->targetWidth, op->targetY + op->targetHeight};
    EmitRectangles(&box, 1);
    return Outcome();
  }
  if (IsJpegBitmap(op->source)) {
    BitBltJpeg(op);
    return Outcome();
  }
  // Tested on the operation's own codes, both of which must be 0xE2. The hint applies only to the
  // plain path at the end, as the other paths return before it.
  const bool hint = static_cast<uint8_t>(op->foregroundRop >> 16) == 0xE2 &&
                    static_cast<uint8_t>(op->backgroundRop >> 16) == 0xE2 && colorMode == kColour && ObjectHintModel();
  RECT* rect = renderFilter ? renderFilter->GetImageRegion(op->targetX, op->targetY, op->targetWidth, op->targetHeight,
                                                           op->clip)
                            : nullptr;
  if (rect) {
    // The pixels are cut to the region before they are sent, so a clip from an earlier operation
    // must not cut them again.
    printer->WriteSetClipToPage();
    RECT clip = *rect;
    // A blit does not scale: the target size is passed as the source size too, so in colour the
    // sampling copies pixel for pixel.
    if (colorMode == kColour)
      SendResampledImage(op->source, op->sourceX, op->sourceY, op->targetWidth, op->targetHeight, op->targetX,
                         op->targetY, op->targetWidth, op->targetHeight, &clip);
    else
      SendMonochromeImage(op->source, op->sourceX, op->sourceY, op->targetWidth, op->targetHeight, op->targetX,
                          op->targetY, op->targetWidth, op->targetHeight, &clip);
    return Outcome();
  }
  SetClip(op->clip, 0);
  if (hint) WriteObjectTypeHint(0, 2, 1);
  // Drawn only after SetClip, since SendImage sets no clip of its own.
  SendImage(op->source, op->sourceX, op->sourceY, op->targetWidth, op->targetHeight, op->targetX, op->targetY,
            op->targetWidth, op->targetHeight);
  if (hint) WriteObjectTypeHint(1, 0, 0);
  return Outcome();
}
