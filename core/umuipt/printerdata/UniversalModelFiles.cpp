#include "printerdata/UniversalModelFiles.h"

#include <windows.h>

#include <bit>
#include <cstring>

namespace {

uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t U32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// Largest file either reader takes in; the shipped pools are a few megabytes.
constexpr DWORD kMaxFileSize = 256u << 20;

using universalfile::kDirectoryEntrySize;
using universalfile::kHeaderSize;
constexpr size_t kIndexHeadSize = universalindex::kEntryHeadSize;
// Model names compare on their first 11 characters, the last byte of the name field being
// its terminator.
constexpr size_t kModelNameCompare = universalindex::kEntryNameSize - 1;

// How the items of one type are sized and placed.
struct ItemRule {
  uint32_t fixedSize;  // non-zero: every item has this size and item n is at n x size
  size_t headSize;     // variable items: bytes needed to read the size
  bool aligned;        // variable items: each starts at the next multiple of 4
};

ItemRule RuleOf(uint32_t type) {
  switch (type) {
    case 1: return {0, 48, false};
    case 2: return {16, 0, false};
    case 3: return {0, 24, true};
    case 4: return {10, 0, false};
    case 5: return {32, 0, false};
    case 6: case 8: return {12, 0, false};
    case 7: return {18, 0, false};
    case 10: case 11: return {0, 8, false};
    case 12: return {0, 20, true};
    case 13: return {0, 12, false};
    case 14: return {0, 4, true};
    case 15: case 22: return {0, 2, true};
    case 16: return {28, 0, false};
    case 17: case 254: case 255: return {4, 0, false};
    case 18: return {58, 0, false};
    case 19: return {34, 0, false};
    case 20: return {66, 0, false};
    case 21: return {20, 0, false};
    default: return {0, 0, false};
  }
}

// Size of a variable item whose head (rule.headSize bytes) is at p; 0 when the size is
// smaller than the head, which makes the item unreadable.
uint64_t VariableSize(uint32_t type, const uint8_t* p, size_t headSize) {
  uint64_t size = 0;
  switch (type) {
    case 1: size = 432 + 2ull * U16(p + 46); break;
    case 3: size = 24 + 4ull * U16(p + 20); break;
    case 10: case 11: case 13: size = U32(p); break;
    case 12: size = 20ull + U32(p + 16); break;
    case 14: size = 4 + 2ull * U16(p); break;
    case 15: case 22: size = 2 + 2ull * U16(p); break;
    default: return 0;
  }
  return size < headSize ? 0 : size;
}

}  // namespace

bool ReadWholeFile(const char* path, std::vector<uint8_t>& bytes) {
  bytes.clear();
  HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD high = 0;
  DWORD size = GetFileSize(file, &high);
  bool ok = size != INVALID_FILE_SIZE && high == 0 && size <= kMaxFileSize;
  if (ok) {
    bytes.resize(size);
    DWORD read = 0;
    ok = size == 0 || (ReadFile(file, bytes.data(), size, &read, nullptr) && read == size);
  }
  CloseHandle(file);
  if (!ok) bytes.clear();
  return ok;
}

bool CUniversalModelFile::Open(const char* path) {
  Close();
  if (!ReadWholeFile(path, m_bytes) || m_bytes.size() < kHeaderSize ||
      U32(m_bytes.data() + universalfile::kMagic) != kUniversalModelMagic) {
    Close();
    return false;
  }
  const size_t count = static_cast<size_t>(std::popcount(U32(m_bytes.data() + universalfile::kBlockMask)));
  if (m_bytes.size() < kHeaderSize + count * kDirectoryEntrySize) {
    Close();
    return false;
  }
  m_directory.resize(count);
  for (size_t i = 0; i < count; ++i) {
    const uint8_t* p = m_bytes.data() + kHeaderSize + i * kDirectoryEntrySize;
    namespace F = universalfile;
    m_directory[i] = {U32(p + F::kEntryType), U16(p + F::kEntryCount), U32(p + F::kEntrySubTable),
                      U32(p + F::kEntryBlockOffset), U32(p + F::kEntryBlockLength)};
  }
  m_tables.assign(count, ItemTable{});
  m_open = true;
  return true;
}

void CUniversalModelFile::Close() {
  m_bytes.clear();
  m_directory.clear();
  m_tables.clear();
  m_open = false;
}

const CUniversalModelFile::Directory* CUniversalModelFile::Find(uint32_t type) const {
  for (const Directory& d : m_directory)
    if (d.type == type) return &d;
  return nullptr;
}

// Locates every item of the block once, so that reading item n costs one step whatever n
// is. The walk ends at the first item that does not fit.
void CUniversalModelFile::BuildItemTable(const Directory& dir, ItemTable& table) const {
  table.built = true;
  const ItemRule rule = RuleOf(dir.type);
  if (dir.blockOffset == 0 || dir.blockOffset >= m_bytes.size() ||
      (rule.fixedSize == 0 && rule.headSize == 0))
    return;
  uint64_t limit = m_bytes.size();
  if (dir.type == 3 && dir.blockLength != 0) {
    const uint64_t itemsEnd = dir.subTableOffset != 0 ? dir.subTableOffset : dir.blockLength;
    limit = std::min<uint64_t>(limit, dir.blockOffset + itemsEnd);
  }
  const uint8_t* base = m_bytes.data();
  uint64_t pos = 0;  // relative to the block start
  for (uint32_t n = 0; n < dir.count; ++n) {
    if (rule.aligned) pos = (pos + 3) & ~uint64_t{3};
    const uint64_t at = dir.blockOffset + pos;
    uint64_t size = rule.fixedSize;
    if (size == 0) {
      if (at + rule.headSize > limit) return;
      size = VariableSize(dir.type, base + at, rule.headSize);
      if (size == 0) return;
    }
    if (at + size > limit) return;
    table.items.emplace_back(base + at, static_cast<size_t>(size));
    pos += size;
  }
}

std::span<const uint8_t> CUniversalModelFile::Item(uint32_t type, uint32_t number) {
  if (!m_open) return {};
  for (size_t i = 0; i < m_directory.size(); ++i) {
    if (m_directory[i].type != type) continue;
    ItemTable& table = m_tables[i];
    if (!table.built) BuildItemTable(m_directory[i], table);
    return number < table.items.size() ? table.items[number] : std::span<const uint8_t>{};
  }
  return {};
}

std::span<const uint8_t> CUniversalModelFile::SubTableEntry(uint32_t index) const {
  const Directory* dir = m_open ? Find(3) : nullptr;
  if (!dir || dir->blockOffset == 0 || dir->subTableOffset > dir->blockLength) return {};
  const uint64_t entries = (dir->blockLength - dir->subTableOffset) / kUniversalSubTableEntrySize;
  if (index >= entries) return {};
  const uint64_t at = uint64_t{dir->blockOffset} + dir->subTableOffset +
                      uint64_t{index} * kUniversalSubTableEntrySize;
  if (at + kUniversalSubTableEntrySize > m_bytes.size()) return {};
  return {m_bytes.data() + at, kUniversalSubTableEntrySize};
}

bool CUniversalModelIndex::Open(const char* path) {
  Close();
  if (!ReadWholeFile(path, m_bytes) || m_bytes.size() < universalindex::kEntries ||
      U32(m_bytes.data() + universalfile::kMagic) != kUniversalModelMagic) {
    Close();
    return false;
  }
  const uint32_t count = U32(m_bytes.data() + universalindex::kModelCount);
  size_t at = universalindex::kEntries;
  for (uint32_t i = 0; i < count; ++i) {
    if (m_bytes.size() - at < kIndexHeadSize) break;
    const uint32_t length = U32(m_bytes.data() + at + universalindex::kEntryLength);
    if (length < kIndexHeadSize || length > m_bytes.size() - at) break;
    m_entries.push_back(at);
    at += length;
  }
  if (m_entries.empty()) {
    Close();
    return false;
  }
  return true;
}

void CUniversalModelIndex::Close() {
  m_bytes.clear();
  m_entries.clear();
}

bool CUniversalModelIndex::FindModel(const char* model, std::vector<UniversalItemList>& lists) const {
  lists.clear();
  for (size_t at : m_entries) {
    const char* name = reinterpret_cast<const char*>(m_bytes.data() + at + universalindex::kEntryName);
    if (std::strncmp(name, model, kModelNameCompare) != 0) continue;
    namespace I = universalindex;
    const size_t length = U32(m_bytes.data() + at + I::kEntryLength);
    size_t pos = kIndexHeadSize;
    while (pos + I::kListHeadSize <= length) {
      const uint8_t* p = m_bytes.data() + at + pos;
      const uint16_t count = U16(p + I::kListCount);
      const uint64_t listSize = I::kListHeadSize + uint64_t{I::kListNumberSize} * count;
      if (pos + listSize > length) break;
      UniversalItemList list;
      list.type = U32(p + I::kListType);
      list.numbers.reserve(count);
      for (uint16_t k = 0; k < count; ++k) list.numbers.push_back(U16(p + I::kListNumbers + I::kListNumberSize * k));
      lists.push_back(std::move(list));
      pos += listSize;
    }
    return true;
  }
  return false;
}
