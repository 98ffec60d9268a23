/*
 * Serializes a pool of typed items and an index of models into byte buffers that open with the
 * same magic. Add and AddSubEntry return positions for later references, and Build lays out what
 * was collected. Numbers are stored lowest byte first.
 */
#include "UniversalWriter.h"

#include <algorithm>
#include <cstring>

namespace universalwriter {
namespace {

constexpr char kMagic[4] = {'V', 'Z', 'D', 'U'};
constexpr size_t kPoolHeaderSize = 12;
constexpr size_t kDirectoryEntrySize = 20;
constexpr size_t kIndexHeaderSize = 8;
constexpr size_t kEntryHeadSize = 16;
constexpr size_t kNameSize = 12;
constexpr size_t kListHeadSize = 8;

void PadTo4(Bytes& b, size_t from) {
  while ((b.size() - from) % 4) b.push_back(0);
}

}  // namespace

// Keeps the low 16 bits of v. A buffer that is too short grows with zeros, so writing at its end
// appends.
void Put16(Bytes& b, size_t at, uint32_t v) {
  if (b.size() < at + 2) b.resize(at + 2);
  b[at] = static_cast<uint8_t>(v & 0xFF);
  b[at + 1] = static_cast<uint8_t>((v >> 8) & 0xFF);
}

void Put32(Bytes& b, size_t at, uint32_t v) {
  Put16(b, at, v & 0xFFFF);
  Put16(b, at + 2, v >> 16);
}

// Types 1 to 22 take bits 0 to 21; higher ones continue from there, so 254 would give bit 22.
uint32_t MaskBit(uint32_t type) { return 1u << (type <= 22 ? type - 1 : type - 232); }

bool IsAlignedType(uint32_t type) { return type == 3 || type == 12 || type == 14 || type == 15 || type == 22; }

uint32_t Pool::Add(uint32_t type, const Bytes& item) {
  blocks[type].push_back(item);
  return static_cast<uint32_t>(blocks[type].size() - 1);
}

uint32_t Pool::AddSubEntry(const Bytes& entry) {
  subTable.push_back(entry);
  return static_cast<uint32_t>(subTable.size() - 1);
}

Bytes Pool::Build() const {
  // The whole directory is reserved first, so block offsets are final when written.
  Bytes out(kPoolHeaderSize + kDirectoryEntrySize * blocks.size(), 0);
  std::memcpy(out.data(), kMagic, sizeof kMagic);
  uint32_t mask = 0;
  size_t dir = kPoolHeaderSize;
  for (const auto& [type, items] : blocks) {
    mask |= MaskBit(type);
    PadTo4(out, 0);
    const size_t start = out.size();
    for (const Bytes& item : items) {
      if (IsAlignedType(type)) PadTo4(out, start);
      out.insert(out.end(), item.begin(), item.end());
    }
    // Both stay 0 except for type 3, whose block also carries the sub-table.
    uint32_t subOffset = 0, length = 0;
    if (type == 3) {
      PadTo4(out, start);
      // Counted from the start of the block, whereas the block's own offset counts from the start
      // of the pool.
      subOffset = static_cast<uint32_t>(out.size() - start);
      for (const Bytes& e : subTable) out.insert(out.end(), e.begin(), e.end());
      length = static_cast<uint32_t>(out.size() - start);
    }
    Put32(out, dir, type);
    Put16(out, dir + 4, static_cast<uint32_t>(items.size()));
    Put16(out, dir + 6, 0);
    Put32(out, dir + 8, subOffset);
    Put32(out, dir + 12, static_cast<uint32_t>(start));
    Put32(out, dir + 16, length);
    dir += kDirectoryEntrySize;
  }
  Put32(out, 4, mask);
  return out;
}

Bytes Index::Build() const {
  Bytes out(kIndexHeaderSize, 0);
  std::memcpy(out.data(), kMagic, sizeof kMagic);
  Put32(out, 4, static_cast<uint32_t>(models.size()));
  for (const Model& m : models) {
    Bytes e(kEntryHeadSize, 0);
    std::memcpy(e.data(), m.name.data(), std::min(m.name.size(), kNameSize));
    for (const auto& [type, numbers] : m.lists) {
      const size_t at = e.size();
      Put32(e, at, type);
      Put16(e, at + 4, static_cast<uint32_t>(numbers.size()));
      Put16(e, at + 6, 0);
      for (size_t k = 0; k < numbers.size(); ++k) Put32(e, at + kListHeadSize + 4 * k, numbers[k]);
    }
    // Written last, when the size is known: one list of two numbers gives 16 + 8 + 8 = 32.
    Put32(e, kNameSize, static_cast<uint32_t>(e.size()));
    out.insert(out.end(), e.begin(), e.end());
  }
  return out;
}

}  // namespace universalwriter
