/*
 * Stores pixels of 1 to 32 bits in padded rows and converts between their raw values and colours.
 * Create goes through Wrap, which checks format, masks and size and completes the palette, and
 * then attaches zeroed memory of its own; a wrapped surface only keeps the caller's pointer. Get
 * and Set do no bounds checks, so x and y must already lie inside the surface. ToColor and
 * FromColor choose in the same order, palette, then masks, then the default layout, so both read a
 * raw value alike.
 */
#include "gdi/gdi_surface.h"

#include <bit>
#include <cstring>
#include <limits>
#include <new>

namespace plat::gdi {

bool ValidBpp(int bpp) { return bpp == 1 || bpp == 4 || bpp == 8 || bpp == 16 || bpp == 24 || bpp == 32; }

size_t RowBytes(int width, int bpp, RowAlign align) {
  if (width <= 0 || bpp <= 0) return 0;
  uint64_t bits = static_cast<uint64_t>(width) * static_cast<uint64_t>(bpp);
  uint64_t unit = static_cast<uint64_t>(align) * 8;
  // Rounds up to whole units: 3 pixels of 24 bits are 72 bits, which take 12 bytes with Dword
  // alignment and 10 with Word.
  uint64_t bytes = (bits + unit - 1) / unit * static_cast<uint64_t>(align);
  if (bytes > std::numeric_limits<uint32_t>::max()) return 0;
  return static_cast<size_t>(bytes);
}

bool ValidColorMasks(int bpp, const ColorMasks& m) {
  if (bpp != 16 && bpp != 32) return false;
  const uint32_t pixel = bpp == 16 ? 0xFFFFu : 0xFFFFFFFFu;
  for (uint32_t mask : {m.red, m.green, m.blue}) {
    if (mask == 0 || (mask & ~pixel)) return false;
    // One run of set bits: shifted down to its lowest bit, one more is a power of two.
    const uint64_t run = uint64_t{mask >> std::countr_zero(mask)} + 1;
    // 0x07E0 shifts down to 0x3F and one more is 0x40, a single bit; 0x0A00 gives 5 and then 6,
    // two bits, and is refused. The sum is 64 bits wide so that a full 32-bit mask does not wrap
    // to 0.
    if (!std::has_single_bit(run)) return false;
  }
  return !(m.red & m.green) && !(m.red & m.blue) && !(m.green & m.blue);
}

namespace {

// The channel of a masked raw value widened (or narrowed) to 8 bits, its bits repeated
// downwards as Windows widens 5 and 6 bits.
BYTE Channel(uint32_t raw, uint32_t mask) {
  const int shift = std::countr_zero(mask), bits = std::popcount(mask);
  const uint32_t v = (raw & mask) >> shift;
  if (bits >= 8) return static_cast<BYTE>(v >> (bits - 8));
  uint32_t wide = 0;
  int filled = 0;
  // Five bits of value 22 become 726 after two rounds, and dropping the 2 surplus bits leaves 181.
  // The mask must not be empty, or filled would never grow; Wrap admits none such.
  for (; filled < 8; filled += bits) wide = (wide << bits) | v;
  return static_cast<BYTE>(wide >> (filled - 8));
}

// The nearest raw bits of a mask for an 8-bit channel value.
uint32_t ToChannel(uint32_t value, uint32_t mask) {
  const int shift = std::countr_zero(mask), bits = std::popcount(mask);
  // Narrow masks drop the low bits (200 in 5 bits is 25). Up to 16 bits the top bits are repeated
  // below, so 255 fills a 10-bit mask as 1023; beyond that the repeating shift would be negative,
  // and the low bits stay zero.
  const uint32_t v = bits <= 8 ? value >> (8 - bits)
                     : bits <= 16 ? (value << (bits - 8)) | (value >> (16 - bits))
                                  : value << (bits - 8);
  return (v << shift) & mask;
}

// Largest pixel memory a surface allocates (1 GiB): a bigger request is a bad size.
constexpr size_t kMaxBytes = size_t{1} << 30;

std::vector<RGBQUAD> DefaultTable(int bpp) {
  if (bpp == 1) return {RGBQUAD{0, 0, 0, 0}, RGBQUAD{255, 255, 255, 0}};
  if (bpp <= 8) return std::vector<RGBQUAD>(size_t{1} << bpp, RGBQUAD{0, 0, 0, 0});
  return {};
}

}  // namespace

std::unique_ptr<Surface> Surface::Wrap(BYTE* bits, int width, int height, int bpp, RowAlign align, bool topDown,
                                       std::vector<RGBQUAD> table, ColorMasks masks) {
  if (!ValidBpp(bpp) || width <= 0 || height <= 0) return nullptr;
  // Masks given for a format other than 16 or 32 bits also end here.
  if (masks.Given() && !ValidColorMasks(bpp, masks)) return nullptr;
  size_t stride = RowBytes(width, bpp, align);
  // Dividing the limit instead of multiplying stride by height keeps the check itself from
  // overflowing.
  if (stride == 0 || stride > kMaxBytes / static_cast<size_t>(height)) return nullptr;
  std::unique_ptr<Surface> s(new Surface);
  s->width_ = width;
  s->height_ = height;
  s->bpp_ = bpp;
  s->stride_ = stride;
  s->topDown_ = topDown;
  s->masks_ = masks;
  if (bpp <= 8) {
    size_t entries = size_t{1} << bpp;
    if (table.empty()) table = DefaultTable(bpp);
    // Exactly 2^bpp entries, short tables padded with black and long ones cut, so a masked index
    // always falls inside the table.
    table.resize(entries, RGBQUAD{0, 0, 0, 0});
    s->table_ = std::move(table);
  }
  // The memory is not copied: it must outlive the surface.
  s->bits_ = bits;
  return s;
}

std::unique_ptr<Surface> Surface::Create(int width, int height, int bpp, RowAlign align, bool topDown,
                                         std::vector<RGBQUAD> table, ColorMasks masks) {
  // Wrapping null first validates the size, so ByteSize below is within kMaxBytes.
  auto s = Wrap(nullptr, width, height, bpp, align, topDown, std::move(table), masks);
  if (!s) return nullptr;
  s->owned_.reset(new (std::nothrow) BYTE[s->ByteSize()]());
  if (!s->owned_) return nullptr;
  s->bits_ = s->owned_.get();
  return s;
}

uint32_t Surface::Get(int x, int y) const {
  const BYTE* row = Row(y);
  switch (bpp_) {
    case 1:
      // The leftmost pixel is the highest bit: x = 10 is bit 5 of byte 1.
      return (row[x >> 3] >> (7 - (x & 7))) & 1u;
    case 4:
      return (row[x >> 1] >> ((x & 1) ? 0 : 4)) & 0xFu;
    case 8:
      return row[x];
    case 16: {
      const BYTE* p = row + 2 * static_cast<size_t>(x);
      return static_cast<uint32_t>(p[0] | (p[1] << 8));
    }
    case 24: {
      const BYTE* p = row + 3 * static_cast<size_t>(x);
      return static_cast<uint32_t>(p[0] | (p[1] << 8) | (p[2] << 16));
    }
    default: {
      const BYTE* p = row + 4 * static_cast<size_t>(x);
      const uint32_t low = static_cast<uint32_t>(p[0] | (p[1] << 8) | (p[2] << 16));
      // The cast comes before the shift because a byte of 0x80 or more would not fit a signed int
      // when moved up by 24.
      return masks_.Given() ? low | static_cast<uint32_t>(p[3]) << 24 : low;
    }
  }
}

void Surface::Set(int x, int y, uint32_t raw) {
  BYTE* row = Row(y);
  switch (bpp_) {
    case 1: {
      BYTE bit = static_cast<BYTE>(0x80u >> (x & 7));
      if (raw & 1)
        row[x >> 3] |= bit;
      else
        row[x >> 3] &= static_cast<BYTE>(~bit);
      break;
    }
    case 4: {
      BYTE& b = row[x >> 1];
      if (x & 1)
        b = static_cast<BYTE>((b & 0xF0) | (raw & 0x0F));
      else
        b = static_cast<BYTE>((b & 0x0F) | ((raw & 0x0F) << 4));
      break;
    }
    case 8:
      row[x] = static_cast<BYTE>(raw);
      break;
    case 16: {
      BYTE* p = row + 2 * static_cast<size_t>(x);
      // Without masks the top bit is dropped: 0xFFFF is stored as 0x7FFF.
      const uint32_t kept = raw & ValueMask();
      p[0] = static_cast<BYTE>(kept);
      p[1] = static_cast<BYTE>(kept >> 8);
      break;
    }
    case 24: {
      BYTE* p = row + 3 * static_cast<size_t>(x);
      p[0] = static_cast<BYTE>(raw);
      p[1] = static_cast<BYTE>(raw >> 8);
      p[2] = static_cast<BYTE>(raw >> 16);
      break;
    }
    default: {
      BYTE* p = row + 4 * static_cast<size_t>(x);
      p[0] = static_cast<BYTE>(raw);
      p[1] = static_cast<BYTE>(raw >> 8);
      p[2] = static_cast<BYTE>(raw >> 16);
      p[3] = masks_.Given() ? static_cast<BYTE>((raw & ValueMask()) >> 24) : 0;
      break;
    }
  }
}

uint32_t Surface::ValueMask() const {
  if (masks_.Given()) return masks_.red | masks_.green | masks_.blue;
  switch (bpp_) {
    case 1:
      return 1u;
    case 4:
      return 0xFu;
    case 8:
      return 0xFFu;
    case 16:
      return 0x7FFFu;
    default:
      return 0xFFFFFFu;
  }
}

COLORREF Surface::ToColor(uint32_t raw) const {
  if (bpp_ <= 8) {
    const RGBQUAD& q = table_[raw & ValueMask()];
    return RGB(q.rgbRed, q.rgbGreen, q.rgbBlue);
  }
  if (masks_.Given()) return RGB(Channel(raw, masks_.red), Channel(raw, masks_.green), Channel(raw, masks_.blue));
  if (bpp_ == 16) {
    // Repeats the top three bits below the five, so 31 widens to 255 and not 248.
    auto expand = [](uint32_t v) { return static_cast<BYTE>((v << 3) | (v >> 2)); };
    return RGB(expand((raw >> 10) & 0x1F), expand((raw >> 5) & 0x1F), expand(raw & 0x1F));
  }
  return RGB((raw >> 16) & 0xFF, (raw >> 8) & 0xFF, raw & 0xFF);
}

uint32_t Surface::FromColor(COLORREF color) const {
  uint32_t r = GetRValue(color), g = GetGValue(color), b = GetBValue(color);
  if (bpp_ <= 8) {
    // Searches by squared distance, at most 195075, so the first entry always replaces the initial
    // maximum. Ties keep the lowest index. With a black and white table, grey 128 gives 49152
    // against 48387 and becomes white.
    uint32_t best = 0;
    uint32_t bestDistance = std::numeric_limits<uint32_t>::max();
    for (size_t i = 0; i < table_.size(); ++i) {
      int dr = static_cast<int>(table_[i].rgbRed) - static_cast<int>(r);
      int dg = static_cast<int>(table_[i].rgbGreen) - static_cast<int>(g);
      int db = static_cast<int>(table_[i].rgbBlue) - static_cast<int>(b);
      uint32_t d = static_cast<uint32_t>(dr * dr + dg * dg + db * db);
      if (d < bestDistance) {
        bestDistance = d;
        best = static_cast<uint32_t>(i);
        if (d == 0) break;
      }
    }
    return best;
  }
  if (masks_.Given()) return ToChannel(r, masks_.red) | ToChannel(g, masks_.green) | ToChannel(b, masks_.blue);
  if (bpp_ == 16) return ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3);
  // COLORREF holds red in its low byte and the raw value holds blue there, so the two change
  // places.
  return b | (g << 8) | (r << 16);
}

}  // namespace plat::gdi
