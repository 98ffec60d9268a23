// The sample data of a ZPDL image: the bitmap's rows converted to grey or RGB samples (or
// copied as indices), compressed with RunLength and sent raw, as ASCII85 text or quoted
// under TBCP, once a document for data the printer keeps. Every pixel read stays inside the
// bitmap: a crop window is clipped to it.
#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "PdlZpdl.h"
#include "umcore/ApiRenderFilter.h"
#include "ZpdlEncoders.h"
#include "umcore/ApiPrintJob.h"

namespace {

// Pieces the job's output takes at once.
constexpr size_t kChunk = 64512;

size_t Stride(const BITMAPINFOHEADER& h) {
  return ((static_cast<size_t>(h.biWidth) * h.biBitCount + 31) / 32) * 4;
}

struct Window {
  int firstRow, lastRow, firstColumn, lastColumn;  // inclusive, stored-row numbering
};

// The rows and columns to take: the whole bitmap, or the crop window (its rows counted from
// the top of the picture) clipped to the bitmap.
Window TakeWindow(const BITMAPINFOHEADER& h, const CPdlZpdl::ImageWindow* w) {
  const int height = std::abs(static_cast<int>(h.biHeight));
  Window out{0, height - 1, 0, static_cast<int>(h.biWidth) - 1};
  if (!w) return out;
  out.firstRow = std::max(height - w->y - w->height, 0);
  out.lastRow = std::min(height - w->y - 1, height - 1);
  out.firstColumn = std::max(w->x, 0);
  out.lastColumn = std::min(w->x + w->width - 1, static_cast<int>(h.biWidth) - 1);
  return out;
}

void Unpack16(uint16_t v, bool is565, int* r, int* g, int* b) {
  if (is565) {
    *r = (v >> 11) & 0x1F;
    *g = (v >> 5) & 0x3F;
    *b = v & 0x1F;
  } else {
    *r = (v >> 10) & 0x1F;
    *g = (v >> 5) & 0x1F;
    *b = v & 0x1F;
  }
}

// 0.3 R + 0.59 G + 0.11 B truncated, in whole numbers: a grey pixel keeps its level (the same
// weights in floating point turn 20, 20, 20 into 19.999... and so into 19).
uint8_t Grey(int r, int g, int b) { return static_cast<uint8_t>((30 * r + 59 * g + 11 * b) / 100); }

// The colour index of column x of a row of 1-, 4- or 8-bit pixels, first pixel in the high bits.
uint32_t IndexAt(const uint8_t* row, size_t x, int bpp) {
  const size_t at = x * static_cast<size_t>(bpp);
  return (row[at / 8] >> (8 - bpp - at % 8)) & ((1u << bpp) - 1);
}

}  // namespace

void CPdlZpdl::MarkColourSamples(const std::vector<uint8_t>& rgb) {
  if (!(m_colorFlags & kCountColour) || (m_colorFlags & kPageHasColour)) return;
  for (size_t i = 0; i + 2 < rgb.size(); i += 3)
    if (rgb[i] != rgb[i + 1] || rgb[i + 1] != rgb[i + 2]) {
      MarkColorPage();
      return;
    }
}

bool CPdlZpdl::UsesColourEntry(const BITMAPINFOHEADER& h, const uint8_t* bits, size_t size, const ImageWindow* window,
                               const std::vector<RGBQUAD>& colours) {
  const int bpp = h.biBitCount;
  if ((bpp != 1 && bpp != 4 && bpp != 8) || !bits || h.biWidth <= 0 || h.biHeight == 0) return false;
  std::vector<bool> colour(colours.size());
  bool any = false;
  for (size_t i = 0; i < colours.size(); ++i) {
    const RGBQUAD& q = colours[i];
    colour[i] = IsColorValue(RGB(q.rgbRed, q.rgbGreen, q.rgbBlue));
    any = any || colour[i];
  }
  if (!any) return false;
  const size_t stride = Stride(h);
  const int height = std::abs(static_cast<int>(h.biHeight));
  if (size < stride * static_cast<size_t>(height)) return false;
  const Window w = TakeWindow(h, window);
  for (int y = w.firstRow; y <= w.lastRow; ++y) {
    const uint8_t* row = bits + static_cast<size_t>(y) * stride;
    for (int x = w.firstColumn; x <= w.lastColumn; ++x) {
      const uint32_t v = IndexAt(row, static_cast<size_t>(x), bpp);
      if (v < colour.size() && colour[v]) return true;
    }
  }
  return false;
}

std::vector<uint8_t> CPdlZpdl::ConvertImage(const BITMAPINFOHEADER& h, const uint8_t* bits, size_t size, bool grey,
                                            const ImageWindow* window, bool topDown) const {
  std::vector<uint8_t> out;
  if (!bits || h.biWidth <= 0 || h.biHeight == 0) return out;
  const size_t stride = Stride(h);
  const int height = std::abs(static_cast<int>(h.biHeight));
  if (size < stride * static_cast<size_t>(height)) return out;  // bits shorter than the header says
  const bool is565 = (m_state & kPixels565) != 0;
  const int bpp = h.biBitCount;
  const Window w = TakeWindow(h, window);
  if (w.firstRow > w.lastRow || w.firstColumn > w.lastColumn) return out;
  if (bpp == 1 || bpp == 4 || bpp == 8) {
    // Rows of colour indices, each begun on a byte; a window's columns are moved to its start.
    const size_t columns = static_cast<size_t>(w.lastColumn - w.firstColumn + 1);
    const size_t rowBytes = (columns * bpp + 7) / 8;
    for (int y = w.firstRow; y <= w.lastRow; ++y) {
      const uint8_t* row = bits + static_cast<size_t>(y) * stride;
      if (bpp == 8 || w.firstColumn == 0) {
        const size_t first = static_cast<size_t>(w.firstColumn) * bpp / 8;
        out.insert(out.end(), row + first, row + first + rowBytes);
        continue;
      }
      const size_t at = out.size();
      out.resize(at + rowBytes, 0);
      for (size_t i = 0; i < columns; ++i) {
        const uint32_t v = IndexAt(row, static_cast<size_t>(w.firstColumn) + i, bpp);
        const size_t to = i * bpp;
        out[at + to / 8] = static_cast<uint8_t>(out[at + to / 8] | v << (8 - bpp - to % 8));
      }
    }
    return out;
  }
  if (bpp != 16 && bpp != 24 && bpp != 32) return out;
  const size_t columns = static_cast<size_t>(w.lastColumn - w.firstColumn + 1);
  const size_t rows = static_cast<size_t>(w.lastRow - w.firstRow + 1);
  const size_t channels = grey ? 1 : 3;
  // The samples are written in place into the block sized for them, row by row, by a loop
  // made for the pixel form: the state's flags are read once, not for every pixel.
  out.resize(rows * columns * channels);
  uint8_t* o = out.data();
  auto put = [&o, grey](int r, int g, int b) {
    if (grey) {
      *o++ = Grey(r, g, b);
    } else {
      o[0] = static_cast<uint8_t>(r);
      o[1] = static_cast<uint8_t>(g);
      o[2] = static_cast<uint8_t>(b);
      o += 3;
    }
  };
  const bool redFirst = (m_state & kPixelsRedFirst) != 0;
  const bool masked = bpp == 24 && !grey && m_maskColor >= 0;
  const uint32_t mask = static_cast<uint32_t>(m_maskColor);
  const size_t bytesPerPixel = static_cast<size_t>(bpp / 8);
  for (size_t i = 0; i < rows; ++i) {
    const int y = topDown ? w.lastRow - static_cast<int>(i) : w.firstRow + static_cast<int>(i);
    const uint8_t* row = bits + static_cast<size_t>(y) * stride;
    if (bpp == 16) {
      for (int x = w.firstColumn; x <= w.lastColumn; ++x) {
        uint16_t v;
        std::memcpy(&v, row + 2 * x, 2);
        int r, g, b;
        Unpack16(v, is565, &r, &g, &b);
        if (grey) {
          r <<= 3;
          g <<= is565 ? 2 : 3;
          b <<= 3;
        } else {
          r = r * 255 / 31;
          g = g * 255 / (is565 ? 63 : 31);
          b = b * 255 / 31;
        }
        put(r, g, b);
      }
      continue;
    }
    const uint8_t* p = row + static_cast<size_t>(w.firstColumn) * bytesPerPixel;
    const size_t red = redFirst ? 0 : 2, blue = redFirst ? 2 : 0;
    auto convert = [&]<bool kGrey, bool kMasked>() {
      for (size_t x = 0; x < columns; ++x, p += bytesPerPixel) {
        int b = p[blue], g = p[1], r = p[red];
        if constexpr (kMasked) {
          if (r != 255) r = mask & 0xFF;
          if (g != 255) g = (mask >> 8) & 0xFF;
          if (b != 255) b = (mask >> 16) & 0xFF;
        }
        if constexpr (kGrey) {
          *o++ = Grey(r, g, b);
        } else {
          o[0] = static_cast<uint8_t>(r);
          o[1] = static_cast<uint8_t>(g);
          o[2] = static_cast<uint8_t>(b);
          o += 3;
        }
      }
    };
    if (grey)
      convert.operator()<true, false>();
    else if (masked)
      convert.operator()<false, true>();
    else
      convert.operator()<false, false>();
  }
  return out;
}

std::vector<uint8_t> CPdlZpdl::PackImageData(const BITMAPINFOHEADER& header, const uint8_t* bits, size_t size,
                                             const ImageWindow* window) {
  // The inputs: the pixels (every stored row, as the conversion takes them whole), their size
  // and depth, the window, the output's colour mode, the pixel-form state, the mask colour and
  // the DCT choice with the encoder to take it.
  const size_t stride = Stride(header);
  const size_t rowsBytes = stride * static_cast<size_t>(std::abs(static_cast<int>(header.biHeight)));
  const bool keyed = bits && header.biWidth > 0 && size >= rowsBytes && rowsBytes < kPackedImageBytes;
  pdlkit::ContentKey key;
  if (keyed) {
    const int32_t inputs[] = {header.biWidth, header.biHeight, header.biBitCount, window ? 1 : 0,
                              window ? window->x : 0, window ? window->y : 0, window ? window->width : 0,
                              window ? window->height : 0, static_cast<int32_t>(m_colorMode), static_cast<int32_t>(m_state & kPixels565),
                              static_cast<int32_t>(m_state & kPixelsRedFirst), m_maskColor, m_imageIsDct ? 1 : 0,
                              renderFilter ? 1 : 0};
    key.Reserve(sizeof inputs + rowsBytes);
    key.Value(inputs);
    key.Bytes(bits, rowsBytes);
    if (const PackedImage* kept = m_packedImages.Find(key)) {
      m_imageIsDct = kept->dct;
      if (kept->colour) MarkColorPage();
      return kept->data;
    }
  }
  bool colour = false;
  std::vector<uint8_t> packed = MakeImageData(header, bits, size, window, &colour);
  if (colour) MarkColorPage();
  if (keyed && !packed.empty()) {
    try {
      PackedImage made{packed, m_imageIsDct, colour};
      const size_t bytes = made.data.capacity();
      // Not kept (too large, or memory short): the next copy is packed again.
      static_cast<void>(m_packedImages.Keep(std::move(key), std::move(made), bytes));
    } catch (const std::bad_alloc&) {
    }
  }
  return packed;
}

// The image's data in the form its header line is to name: DCT data when m_imageIsDct is set
// and the encoder takes the samples, else RunLength data, and m_imageIsDct is cleared, so that
// no header line promises data that never follow. Empty: the image cannot be drawn.
std::vector<uint8_t> CPdlZpdl::MakeImageData(const BITMAPINFOHEADER& header, const uint8_t* bits, size_t size,
                                             const ImageWindow* window, bool* colour) {
  const bool grey = m_colorMode == kGrey;
  if (m_imageIsDct && !renderFilter) m_imageIsDct = false;
  // DCT data run top row first, the other forms in the bitmap's row order.
  std::vector<uint8_t> samples = ConvertImage(header, bits, size, grey, window, m_imageIsDct);
  if (samples.empty()) return {};
  if (!grey && header.biBitCount >= 16)
    for (size_t i = 0; i + 2 < samples.size() && !*colour; i += 3)
      *colour = samples[i] != samples[i + 1] || samples[i + 1] != samples[i + 2];
  std::vector<uint8_t> packed;
  if (m_imageIsDct) {
    const int width = window ? window->width : header.biWidth;
    const int height = window ? window->height : std::abs(static_cast<int>(header.biHeight));
    packed.resize(2 * samples.size() + 1280);
    renderFilter->DctBegin(width, height, 3, nullptr, nullptr, nullptr, 0.2f, 0, 0, true);
    const int n = renderFilter->DctEncode(samples.data(), static_cast<int>(samples.size()), packed.data());
    if (n > 0 && static_cast<size_t>(n) <= packed.size()) {
      packed.resize(static_cast<size_t>(n));
      return packed;
    }
    // The encoder refused the samples: they go as RunLength data, in the bitmap's row order.
    m_imageIsDct = false;
    samples = ConvertImage(header, bits, size, grey, window, false);
  }
  packed.resize(zpdl::RunLengthBound(samples.size()));
  packed.resize(zpdl::EncodeRunLength(samples.data(), samples.size(), packed.data()));
  return packed;
}

void CPdlZpdl::WriteImageData(const std::vector<uint8_t>& packed) {
  if (!m_printer) return;
  m_printer->Flush();
  if (m_jobFlags & kJobCaptured) {
    m_printer->WriteRaw(packed.data(), packed.size());
  } else if (m_asciiMode) {
    std::string text(zpdl::Ascii85Bound(packed.size()), '\0');
    text.resize(zpdl::EncodeAscii85(packed.data(), packed.size(), text.data()));
    m_printer->WriteRaw(zpdl::Lines80(text.data(), text.size()));
  } else {
    // Two halves, each quoted into a buffer of twice its size.
    const size_t first = (packed.size() + 1) / 2;
    for (const auto& [at, n] : {std::pair<size_t, size_t>{0, first}, {first, packed.size() - first}}) {
      std::vector<uint8_t> quoted(zpdl::TbcpBound(n));
      quoted.resize(zpdl::QuoteTbcp(packed.data() + at, n, quoted.data()));
      for (size_t k = 0; k < quoted.size(); k += kChunk)
        m_printer->WriteRaw(quoted.data() + k, std::min(kChunk, quoted.size() - k));
    }
  }
}

std::optional<int> CPdlZpdl::KeepImage(const std::vector<uint8_t>& packed) {
  if (std::optional<int> kept = m_imageStore.Find(packed, m_imageIsDct)) return kept;
  if (!m_keepImages || !m_printer) return std::nullopt;
  const std::optional<int> kept = m_imageStore.Add(packed, m_imageIsDct);
  if (!kept) return kept;
  PutF("%d %zu %c IMS\n", *kept, packed.size(), m_asciiMode ? 't' : 'f');
  WriteImageData(packed);
  // The line that draws them starts a line of its own (ASCII85 text ends with its newline).
  if (!m_asciiMode) Put("\n");
  return kept;
}
