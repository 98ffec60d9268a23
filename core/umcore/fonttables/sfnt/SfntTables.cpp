/*
 * Reads tables of an sfnt font from two sources: a whole font file in memory, and the font
 * selected into a GDI device context. The big-endian accessors check bounds on each access, so
 * FindTable can walk a truncated directory and get zeros instead of stray bytes. CopyTable relies
 * on FindTable for the range it copies. The device context functions first ask GetFontData for the
 * size, hold it against kMaxTableBytes and only then allocate and read.
 */
#include "sfnt/SfntTables.h"

#include <algorithm>
#include <new>

namespace sfnt {

uint16_t ReadU16(View bytes, size_t at) {
  if (!Fits(bytes, at, 2)) return 0;
  return static_cast<uint16_t>((bytes[at] << 8) | bytes[at + 1]);
}

// The cast keeps the bit pattern: 0xFFFE reads as -2.
int16_t ReadS16(View bytes, size_t at) { return static_cast<int16_t>(ReadU16(bytes, at)); }

uint32_t ReadU32(View bytes, size_t at) {
  if (!Fits(bytes, at, 4)) return 0;
  // The bytes are widened before the shift because a byte of 0x80 or more moved up 24 places would
  // not fit a signed int.
  return (uint32_t{bytes[at]} << 24) | (uint32_t{bytes[at + 1]} << 16) | (uint32_t{bytes[at + 2]} << 8) |
         bytes[at + 3];
}

void PutU16(Bytes& bytes, size_t at, uint16_t value) {
  if (!Fits(bytes, at, 2)) return;
  bytes[at] = static_cast<uint8_t>(value >> 8);
  bytes[at + 1] = static_cast<uint8_t>(value);
}

// Each half on its own, as PutU16 writes it.
void PutU32(Bytes& bytes, size_t at, uint32_t value) {
  // The halves are checked separately: at 4 in a 6-byte buffer the upper half is written and the
  // lower one dropped.
  PutU16(bytes, at, static_cast<uint16_t>(value >> 16));
  PutU16(bytes, at + 2, static_cast<uint16_t>(value));
}

// The table directory: a 12-byte head whose u16 at 4 counts the 16-byte records that follow
// (tag, checksum, offset, length).
bool FindTable(View file, uint32_t tag, uint64_t* offset, uint64_t* length) {
  const uint32_t count = ReadU16(file, 4);
  // Record 2 starts at 12 + 16 * 2 = 44. The walk ends at the first record that is cut off,
  // whatever the count claims.
  for (uint32_t i = 0; i < count && Fits(file, 12 + 16 * size_t{i}, 16); ++i) {
    const size_t record = 12 + 16 * size_t{i};
    if (ReadU32(file, record) != tag) continue;
    *offset = ReadU32(file, record + 8);
    *length = ReadU32(file, record + 12);
    // The first record with the tag decides, even when it is unusable; a later duplicate is not
    // tried. The outputs are already set here, so callers must go by the result.
    return *length != 0 && *length <= kMaxTableBytes && Fits(file, *offset, *length);
  }
  return false;
}

Bytes CopyTable(View file, uint32_t tag) {
  uint64_t offset = 0, length = 0;
  if (!FindTable(file, tag, &offset, &length)) return {};
  // FindTable has checked the range against the file, so both iterators stay inside it.
  const auto first = file.begin() + static_cast<ptrdiff_t>(offset);
  return Bytes(first, first + static_cast<ptrdiff_t>(length));
}

Bytes ReadFontTable(HDC dc, uint32_t tag) {
  const DWORD size = GetFontData(dc, GdiTag(tag), 0, nullptr, 0);
  // The limit is tested before the allocation, so a huge reported size costs no memory.
  if (size == static_cast<DWORD>(GDI_ERROR) || size == 0 || size > kMaxTableBytes) return {};
  Bytes table;
  try {
    table.resize(size);
  } catch (const std::bad_alloc&) {
    return {};
  }
  const DWORD read = GetFontData(dc, GdiTag(tag), 0, table.data(), size);
  if (read == static_cast<DWORD>(GDI_ERROR) || read == 0) return {};
  // A short read shrinks the table to the bytes received; the minimum keeps it from growing past
  // the size asked for.
  table.resize(std::min<size_t>(read, size));
  return table;
}

uint32_t FontTableLength(HDC dc, uint32_t tag) {
  const DWORD size = GetFontData(dc, GdiTag(tag), 0, nullptr, 0);
  return size == static_cast<DWORD>(GDI_ERROR) || size > kMaxTableBytes ? 0 : size;
}

Bytes ReadFontTablePart(HDC dc, uint32_t tag, uint32_t offset, uint32_t bytes) {
  const uint32_t size = FontTableLength(dc, tag);
  // This also covers a length of 0 and keeps size - offset from wrapping. With 100 bytes, offset
  // 90 and 32 wanted, 10 are read.
  if (offset >= size) return {};
  Bytes part;
  try {
    part.resize(std::min<size_t>(size - offset, bytes));
  } catch (const std::bad_alloc&) {
    return {};
  }
  // A request for 0 bytes must stop here: GetFontData without a buffer answers the table's size,
  // which would pass for a read count.
  if (part.empty()) return part;
  const DWORD read = GetFontData(dc, GdiTag(tag), offset, part.data(), static_cast<DWORD>(part.size()));
  if (read == static_cast<DWORD>(GDI_ERROR) || read == 0) return {};
  part.resize(std::min<size_t>(read, part.size()));
  return part;
}

bool HasFontTable(HDC dc, uint32_t tag) {
  const DWORD size = GetFontData(dc, GdiTag(tag), 0, nullptr, 0);
  return size != static_cast<DWORD>(GDI_ERROR) && size != 0 && size <= kMaxTableBytes;
}

}  // namespace sfnt
