// Raster rows of the PCL XL PDL object: the rows of a bottom-up source bitmap converted to grey
// bytes, R,G,B triples or copied bits, padded, grey data adjusted by the job's brightness and
// contrast, colour detected for the colour-page count, and the block compressed through the
// render filter (PCL XL run-length, delta row or JPEG). Without a render filter the blocks go
// uncompressed.
#include <cstring>
#include <new>
#include <vector>

#include "PdlPclXL.h"
#include "pdlkit/DrawingKit.h"
#include "umcore/ApiRenderFilter.h"

namespace {

// Compression codes the callers pass in. ConvertGreyRows and CopyRows act on kRle alone and leave
// the rows uncompressed for other values; ConvertColourRows handles all three.
constexpr int kRle = 1;
constexpr int kJpeg = 2;
constexpr int kDeltaRow = 3;

struct Rgb {
  uint8_t r, g, b;
};

// A table entry holds red in bits 16 to 23, green in 8 to 15 and blue in 0 to 7, so 0x00FF8000
// gives 255, 128, 0. With no table, index 0 is black and every other index white. The index is not
// checked against the table's length.
Rgb FromTable(const uint32_t* table, uint32_t index) {
  const uint32_t e = table ? table[index] : (index ? 0xFFFFFFu : 0u);
  return {static_cast<uint8_t>(e >> 16), static_cast<uint8_t>(e >> 8), static_cast<uint8_t>(e)};
}

// The weights 5, 9 and 2 add up to 16, so the shift by 4 keeps the result in a byte: white stays
// 255, and pure red gives 5 * 255 >> 4 = 79.
uint8_t Grey(Rgb c) { return static_cast<uint8_t>((5u * c.r + 9u * c.g + 2u * c.b) >> 4); }

// One pixel of a source row in each layout.
template <int Bits, int Layout>
Rgb Pixel(const uint8_t* row, int32_t x, const uint32_t* table) {
  if constexpr (Bits == 1) {
    // The leftmost pixel is the highest bit: x = 10 reads byte 1 shifted right by 5.
    return FromTable(table, (row[x / 8] >> (7 - x % 8)) & 1);
  } else if constexpr (Bits == 4) {
    // An even x takes the high half of the byte, an odd x the low half.
    return FromTable(table, (x % 2 == 0) ? row[x / 2] >> 4 : row[x / 2] & 0xF);
  } else if constexpr (Bits == 8) {
    return FromTable(table, row[x]);
  } else if constexpr (Bits == 16) {
    // The two bytes are joined low byte first, whatever the byte order of the machine. Layout 2
    // splits the word 5-6-5, other layouts 5-5-5, and each part is stretched so that its largest
    // value becomes 255.
    const uint32_t w = row[2 * x] | (uint32_t{row[2 * x + 1]} << 8);
    if constexpr (Layout == 2)
      return {static_cast<uint8_t>(((w >> 11) & 31) * 255 / 31), static_cast<uint8_t>(((w >> 5) & 63) * 255 / 63),
              static_cast<uint8_t>((w & 31) * 255 / 31)};
    else
      return {static_cast<uint8_t>(((w >> 10) & 31) * 255 / 31), static_cast<uint8_t>(((w >> 5) & 31) * 255 / 31),
              static_cast<uint8_t>((w & 31) * 255 / 31)};
  } else if constexpr (Bits == 24 && Layout == 4) {
    // Layout 4 stores red first; the other 24-bit and 32-bit layouts store blue first, and the
    // fourth byte of a 32-bit pixel is ignored.
    return {row[3 * x], row[3 * x + 1], row[3 * x + 2]};
  } else if constexpr (Bits == 24) {
    return {row[3 * x + 2], row[3 * x + 1], row[3 * x]};
  } else if constexpr (Layout == 4) {
    return {row[4 * x], row[4 * x + 1], row[4 * x + 2]};
  } else {
    return {row[4 * x + 2], row[4 * x + 1], row[4 * x]};
  }
}

// Output row i comes from source row firstRow - i, which turns the bottom-up bitmap over. The
// caller must keep firstRow at or above rows - 1, or the index would drop below zero.
const uint8_t* SourceRow(const CPdlPclXL::RowSource& s, int32_t i) {
  return s.bits + static_cast<size_t>(s.firstRow - i) * s.stride;
}

template <int Bits, int Layout>
uint32_t GreyRows(const CPdlPclXL::RowSource& s, uint8_t* out) {
  // Zero bytes that bring the row to a multiple of four: width 5 needs 3, width 8 none. The result
  // must agree with Padded, because ConvertGreyRows steps through the rows by that length.
  const uint32_t pad = (4 - s.width % 4) % 4;
  uint8_t* o = out;
  for (int32_t i = 0; i < s.rows; ++i) {
    const uint8_t* row = SourceRow(s, i);
    for (int32_t x = s.firstColumn; x < s.firstColumn + s.width; ++x) *o++ = Grey(Pixel<Bits, Layout>(row, x, s.colours));
    std::memset(o, 0, pad);
    o += pad;
  }
  return static_cast<uint32_t>(o - out);
}

template <int Bits, int Layout>
uint32_t RgbRows(const CPdlPclXL::RowSource& s, uint8_t* out, bool padRows) {
  // Padding counts bytes, not pixels: 5 pixels are 15 bytes and take 1 more. With padRows false
  // the triples of all rows follow each other without gaps, the form the JPEG path hands on.
  const uint32_t pad = padRows ? (4 - (3u * s.width) % 4) % 4 : 0;
  uint8_t* o = out;
  for (int32_t i = 0; i < s.rows; ++i) {
    const uint8_t* row = SourceRow(s, i);
    for (int32_t x = s.firstColumn; x < s.firstColumn + s.width; ++x) {
      const Rgb c = Pixel<Bits, Layout>(row, x, s.colours);
      *o++ = c.r;
      *o++ = c.g;
      *o++ = c.b;
    }
    std::memset(o, 0, pad);
    o += pad;
  }
  return static_cast<uint32_t>(o - out);
}

uint32_t Padded(uint32_t n) { return (n + 3) / 4 * 4; }

}  // namespace

// The depth and layout are settled once per block, so the pixel loop carries no branch on them.
// There is no grey converter for 1 bit; the null result makes ConvertGreyRows return 0.
CPdlPclXL::GreyConverter CPdlPclXL::GreyConverterFor(int bits, int layout) {
  switch (bits) {
    case 4: return GreyRows<4, 0>;
    case 8: return GreyRows<8, 0>;
    case 16: return layout == 2 ? GreyRows<16, 2> : GreyRows<16, 1>;
    case 24: return layout == 4 ? GreyRows<24, 4> : GreyRows<24, 0>;
    case 32: return layout == 4 ? GreyRows<32, 4> : GreyRows<32, 3>;
    default: return nullptr;
  }
}

CPdlPclXL::RgbConverter CPdlPclXL::RgbConverterFor(int bits, int layout) {
  switch (bits) {
    case 1: return RgbRows<1, 0>;
    case 4: return RgbRows<4, 0>;
    case 8: return RgbRows<8, 0>;
    case 16: return layout == 2 ? RgbRows<16, 2> : RgbRows<16, 1>;
    case 24: return layout == 4 ? RgbRows<24, 4> : RgbRows<24, 0>;
    case 32: return layout == 4 ? RgbRows<32, 4> : RgbRows<32, 3>;
    default: return nullptr;
  }
}

// Callers must pass the wanted code through here before ConvertGreyRows, which uses the render
// filter for kRle without testing it.
int CPdlPclXL::UsableCompression(int wanted) const { return renderFilter ? wanted : 0; }

uint32_t CPdlPclXL::ConvertGreyRows(int compression, const RowSource& s, uint8_t* out, GreyConverter convert) {
  if (!convert || s.rows <= 0 || s.width <= 0) return 0;
  // With kRle the rows are built in a buffer of their own and only the encoded bytes reach out.
  // Otherwise they are written straight to out, which must hold rowBytes * rows bytes.
  const uint32_t rowBytes = Padded(static_cast<uint32_t>(s.width));
  std::vector<uint8_t> buffer;
  uint8_t* target = out;
  if (compression == kRle) {
    try {
      buffer.resize(size_t{rowBytes} * static_cast<size_t>(s.rows));
    } catch (const std::bad_alloc&) {
      return 0;
    }
    target = buffer.data();
  }
  const uint32_t n = convert(s, target);
  if (brightness != 0 || contrast != 0) {
    uint8_t table[256];
    // The adjustment is worked out once for each of the 256 grey values and then looked up per
    // pixel.
    for (int v = 0; v < 256; ++v) table[v] = AdjustGrey(static_cast<uint8_t>(v), brightness, contrast);
    for (int32_t i = 0; i < s.rows; ++i) {
      uint8_t* row = target + size_t{rowBytes} * static_cast<size_t>(i);
      // The loop stops at the width so that the padding bytes stay 0 and are not brightened.
      for (int32_t x = 0; x < s.width; ++x) row[x] = table[row[x]];
    }
  }
  if (compression != kRle) return n;
  return static_cast<uint32_t>(renderFilter->EncodePackBits(target, static_cast<int>(n), out));
}

uint32_t CPdlPclXL::ConvertColourRows(int compression, const RowSource& s, uint32_t rowLength, uint8_t* out,
                                      uint8_t* seed, RgbConverter convert) {
  if (!convert || s.rows <= 0 || s.width <= 0) return 0;
  std::vector<uint8_t> scratch;
  try {
    // The converter writes here first, because colour detection and the encoders need whole
    // uncompressed rows. Outside JPEG, rowLength must equal the padded length RgbRows produces,
    // since the rows are found again by that step.
    scratch.resize(2 * size_t{rowLength} * static_cast<size_t>(s.rows) + 4);
  } catch (const std::bad_alloc&) {
    return 0;
  }
  const bool pad = compression != kJpeg;
  const uint32_t n = convert(s, scratch.data(), pad);
  // Once colorPage is set the scan is skipped, so a later grey block can neither clear it nor cost
  // time.
  const bool detect = countColorPages && !colorPage && colorMode == kColour;
  if (compression == kJpeg) {
    // The JPEG rows have no padding, so the step is exactly three bytes per pixel and not
    // rowLength.
    if (detect) colorPage = HasColorRgbRows(scratch.data(), s.width, s.rows, 3u * static_cast<uint32_t>(s.width));
    if (!renderFilter) return 0;
    renderFilter->DctBegin(s.width, s.rows, 3, nullptr, nullptr, nullptr, 0.2f, 0, 0, 1);
    return static_cast<uint32_t>(renderFilter->DctEncode(scratch.data(), static_cast<int>(n), out));
  }
  if (detect) colorPage = HasColorRgbRows(scratch.data(), s.width, s.rows, rowLength);
  const size_t total = size_t{rowLength} * static_cast<size_t>(s.rows);
  if (compression == kRle && renderFilter)
    return static_cast<uint32_t>(renderFilter->EncodePackBits(scratch.data(), static_cast<int>(total), out));
  // Without a filter or a seed row there is nothing to encode against, and the padded rows go out
  // as they are. The same path serves every other compression code.
  if (compression != kDeltaRow || !renderFilter || !seed) {
    std::memcpy(out, scratch.data(), total);
    return static_cast<uint32_t>(total);
  }
  uint8_t* o = out;
  for (int32_t i = 0; i < s.rows; ++i) {
    const uint8_t* row = scratch.data() + size_t{rowLength} * static_cast<size_t>(i);
    // Each row is encoded against the seed, which holds the row before it, and lands two bytes on
    // to leave room for its length.
    const int len = renderFilter->EncodeDeltaRow(row, seed, static_cast<int>(rowLength), o + 2);
    const uint32_t m = len > 0 ? static_cast<uint32_t>(len) : 0;
    // The length goes in front of the row, low byte first: 300 is written as 0x2C, 0x01. A result
    // of zero or below becomes a row of length 0.
    o[0] = static_cast<uint8_t>(m);
    o[1] = static_cast<uint8_t>(m >> 8);
    o += 2 + m;
    // The seed must follow each row, even one of length 0. It belongs to the caller and leaves
    // holding the last row, so a following block can continue from it.
    std::memcpy(seed, row, rowLength);
  }
  return static_cast<uint32_t>(o - out);
}

void CPdlPclXL::CopyBitsShifted(int offset, uint32_t n, uint32_t m, const uint8_t* source, uint8_t* out) {
  pdlkit::CopyBitsShifted(offset, n, m, source, out);
}

uint32_t CPdlPclXL::CopyRows(int compression, const RowSource& s, uint8_t* out, int bits) {
  if (s.rows <= 0 || s.width <= 0) return 0;
  // Bytes that carry pixels, rounded up: 10 pixels of 1 bit take 2 bytes, and the padded row 4.
  const uint32_t used = (static_cast<uint32_t>(s.width) * static_cast<uint32_t>(bits) + 7) / 8;
  const uint32_t rowBytes = Padded(used);
  std::vector<uint8_t> buffer;
  uint8_t* target = out;
  if (compression == kRle && renderFilter) {
    try {
      buffer.resize(size_t{rowBytes} * static_cast<size_t>(s.rows) + 1);
    } catch (const std::bad_alloc&) {
      return 0;
    }
    target = buffer.data();
  }
  for (int32_t i = 0; i < s.rows; ++i) {
    const uint8_t* row = SourceRow(s, i);
    uint8_t* o = target + size_t{rowBytes} * static_cast<size_t>(i);
    // Clearing the row first gives the padding after the used bytes a fixed value of 0.
    std::memset(o, 0, rowBytes);
    if (bits == 1) {
      const uint32_t skip = static_cast<uint32_t>(s.firstColumn) / 8;
      // Counts the source bytes the bits touch. First column 7 and width 10 end at column 17, so 3
      // bytes are read for 2 written.
      const uint32_t sourceBytes = (static_cast<uint32_t>(s.firstColumn + s.width) + 7) / 8 - skip;
      // The shifted copy writes at most the row's bytes: one byte less than it reads when the
      // bits start inside a byte and end in the byte after the row's last one.
      CopyBitsShifted(s.firstColumn % 8, sourceBytes, used, row + skip, o);
      // Bits past the width are not ink.
      if (s.width % 8) o[used - 1] &= static_cast<uint8_t>(0xFF00 >> (s.width % 8));
    } else {
      std::memcpy(o, row, used);
    }
  }
  const uint32_t n = rowBytes * static_cast<uint32_t>(s.rows);
  // Detection has to run on the rows before they are encoded.
  if (countColorPages && !colorPage && colorMode == kColour)
    colorPage = HasColorIndexedRows(target, s.width, s.rows, rowBytes, bits, s.colours);
  if (target == out) return n;
  return static_cast<uint32_t>(renderFilter->EncodePackBits(target, static_cast<int>(n), out));
}

uint32_t CPdlPclXL::InvertRows(const uint8_t* bits, int32_t width, int32_t rows, uint8_t* out) {
  if (!bits || width <= 0 || rows <= 0) return 0;
  // Rows are taken as already padded to 32 bits, in source and result alike: 33 pixels make 8
  // bytes. The block is therefore inverted as one stretch, padding included, and keeps its row
  // order.
  const uint32_t rowBytes = (static_cast<uint32_t>(width) + 31) / 32 * 4;
  const size_t n = size_t{rowBytes} * static_cast<size_t>(rows);
  std::vector<uint8_t> buffer;
  try {
    buffer.resize(n);
  } catch (const std::bad_alloc&) {
    return 0;
  }
  for (size_t i = 0; i < n; ++i) buffer[i] = static_cast<uint8_t>(~bits[i]);
  if (!renderFilter) {
    std::memcpy(out, buffer.data(), n);
    return static_cast<uint32_t>(n);
  }
  return static_cast<uint32_t>(renderFilter->EncodePackBits(buffer.data(), static_cast<int>(n), out));
}

// A pixel is grey when its three parts are equal; the first one that differs ends the scan. Bytes
// past the width are never looked at.
bool CPdlPclXL::HasColorRgbRows(const uint8_t* rows, int32_t width, int32_t count, uint32_t rowLength) {
  for (int32_t i = 0; i < count; ++i) {
    const uint8_t* p = rows + size_t{rowLength} * static_cast<size_t>(i);
    for (int32_t x = 0; x < width; ++x, p += 3)
      if (p[0] != p[1] || p[1] != p[2]) return true;
  }
  return false;
}

bool CPdlPclXL::HasColorIndexedRows(const uint8_t* rows, int32_t width, int32_t count, uint32_t rowLength, int bits,
                                    const uint32_t* colours) {
  // Only the indexed depths are examined. A null table yields just black and white, so such rows
  // never count as colour.
  if (bits != 1 && bits != 4 && bits != 8) return false;
  for (int32_t i = 0; i < count; ++i) {
    const uint8_t* row = rows + size_t{rowLength} * static_cast<size_t>(i);
    for (int32_t x = 0; x < width; ++x) {
      const Rgb c = bits == 1 ? Pixel<1, 0>(row, x, colours) : bits == 4 ? Pixel<4, 0>(row, x, colours)
                                                                           : Pixel<8, 0>(row, x, colours);
      if (c.r != c.g || c.g != c.b) return true;
    }
  }
  return false;
}
