// Reading the tables of an sfnt font (TrueType or OpenType), shared by every reader of font
// tables in the driver: the font manager, the plug-in helper's font and the PDF fonts.
//
// Every table is outside data: a field that does not lie wholly inside the bytes read as 0,
// and no walker trusts a count or an offset it has not checked against the bytes it holds.
// Tags are kept as the font stores them, big-endian ('head' = 0x68656164); GdiTag gives the
// form GetFontData takes.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace sfnt {

using Bytes = std::vector<uint8_t>;
using View = std::span<const uint8_t>;

// A table tag from its four characters, big-endian.
constexpr uint32_t MakeTag(const char (&text)[5]) {
  return (uint32_t{static_cast<uint8_t>(text[0])} << 24) | (uint32_t{static_cast<uint8_t>(text[1])} << 16) |
         (uint32_t{static_cast<uint8_t>(text[2])} << 8) | uint32_t{static_cast<uint8_t>(text[3])};
}

// The tag as GetFontData takes it: the four characters in memory order.
constexpr DWORD GdiTag(uint32_t tag) {
  return ((tag & 0xFF) << 24) | ((tag & 0xFF00) << 8) | ((tag >> 8) & 0xFF00) | (tag >> 24);
}

// The largest table read through GetFontData; GDI may report any 32-bit size.
constexpr uint32_t kMaxTableBytes = 256u << 20;

// Big-endian fields; 0 for a field not wholly inside the bytes.
uint16_t ReadU16(View bytes, size_t at);
int16_t ReadS16(View bytes, size_t at);
uint32_t ReadU32(View bytes, size_t at);
// Writes nothing for a field not wholly inside the bytes (PutU32: for each 16-bit half).
void PutU16(Bytes& bytes, size_t at, uint16_t value);
void PutU32(Bytes& bytes, size_t at, uint32_t value);

// Whether [at, at + length) lies inside the bytes.
constexpr bool Fits(View bytes, uint64_t at, uint64_t length) {
  return at <= bytes.size() && length <= bytes.size() - at;
}

// The place of a table in an sfnt file through its table directory; false when the font lacks
// the table, it is empty or larger than kMaxTableBytes, or its record points outside the file.
bool FindTable(View file, uint32_t tag, uint64_t* offset, uint64_t* length);
// A copy of the table; empty as FindTable fails.
Bytes CopyTable(View file, uint32_t tag);

// The table of the font selected into the device context through GetFontData; empty when the
// size query answers GDI_ERROR or 0, the size passes kMaxTableBytes, the memory cannot be had
// or the read fails.
Bytes ReadFontTable(HDC dc, uint32_t tag);
// Bytes of the table from offset (at most that many; fewer where the table ends), read as
// ReadFontTable reads the whole table: for a reader that needs only a part of it. Empty as
// ReadFontTable fails, and for an offset at or past the table's end.
Bytes ReadFontTablePart(HDC dc, uint32_t tag, uint32_t offset, uint32_t bytes);
// The table's length in bytes as ReadFontTable would read it; 0 as it would fail.
uint32_t FontTableLength(HDC dc, uint32_t tag);
// Whether ReadFontTable would find the table, without reading it.
bool HasFontTable(HDC dc, uint32_t tag);

}  // namespace sfnt
