#include "printerdata/UniversalModelFiles.h"

#include <windows.h>

#include <bit>
#include <cstring>

#include "printerdata/RecordField.h"
#include "printerdata/UniversalFilesLayout.h"
#include "printerdata/UniversalModelLayout.h"

namespace {

// Largest file either reader takes in; the shipped pools are a few megabytes.
constexpr DWORD kMaxFileSize = 256u << 20;

// Model names compare on their first 11 characters, the last byte of the name field being
// its terminator.
constexpr size_t kModelNameCompare = ufile::IndexEntry::kNameSize - 1;

// How the items of one type are sized and placed.
struct ItemRule {
  size_t fixedSize;  // non-zero: every item has this size and item n is at n x size
  size_t headSize;   // variable items: bytes needed to read the size
  bool aligned;      // variable items: each starts at the next multiple of 4 from the block start
};

// Types 9 and those without a layout have no item size: their items are unreadable.
ItemRule RuleOf(uint32_t type) {
  using namespace uitem;
  switch (type) {
    case kTypeModel: return {0, Model::ValueCount.end(), false};
    case kTypeOption: return {Option::kSize, 0, false};
    case kTypePaper: return {0, Paper::kHeadSize, true};
    case kTypeMediaType: return {MediaType::kSize, 0, false};
    case kTypeInputBin: return {InputBin::kSize, 0, false};
    case kTypeOutputBin: return {OutputBin::kSize, 0, false};
    case kTypeOptionState: return {OptionState::kSize, 0, false};
    case kTypeResolution: return {Resolution::kSize, 0, false};
    case kTypeTextTable: return {0, TextTable::kEntries, false};
    case kTypeFontFiles: return {0, FontFiles::kEntries, false};
    case kTypeDataBlock: return {0, DataBlock::kData, true};
    case kTypePdlCommands: return {0, PdlCommands::kEntries, false};
    case kTypeCommandOrder: return {0, CommandOrder::Entries, true};
    case kTypeMemorySizes: case kTypeRamSizes: return {0, SizeList::Entries, true};
    case kTypeFinisher: return {Finisher::kSize, 0, false};
    case kTypeMailbox: return {Mailbox::kSize, 0, false};
    case kTypeInputBinSets: case kTypeOutputBinSets: return {BinSet::kSize, 0, false};
    case kTypeBlock18: return {Block18::kSize, 0, false};
    case kTypeDefaultResolution: return {DefaultResolution::kSize, 0, false};
    case kTypeHelpFile: return {HelpFile::kSize, 0, false};
    case kTypeBlock21: return {Block21::kSize, 0, false};
    default: return {0, 0, false};
  }
}

// Size of a variable item whose head (rule.headSize bytes, all readable) is at p; 0 when
// the size is smaller than the head, which makes the item unreadable.
uint64_t VariableSize(uint32_t type, const uint8_t* p, size_t headSize) {
  using namespace uitem;
  constexpr uint64_t kWord = sizeof(uint16_t);
  uint64_t size = 0;
  switch (type) {
    case kTypeModel: size = Model::kHeadSize + kWord * ReadField(p, Model::ValueCount); break;
    case kTypePaper: size = Paper::kHeadSize + sizeof(uint32_t) * uint64_t{ReadField(p, Paper::IndexCount)}; break;
    case kTypeTextTable: size = ReadField(p, TextTable::Length); break;
    case kTypeFontFiles: size = ReadField(p, FontFiles::Length); break;
    case kTypePdlCommands: size = ReadField(p, PdlCommands::Length); break;
    case kTypeDataBlock: size = DataBlock::kData + uint64_t{ReadField(p, DataBlock::Length)}; break;
    case kTypeCommandOrder: size = CommandOrder::Entries + kWord * ReadField(p, CommandOrder::Count); break;
    case kTypeMemorySizes: case kTypeRamSizes: size = SizeList::Entries + kWord * ReadField(p, SizeList::Count); break;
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
  if (!ReadWholeFile(path, m_bytes) || m_bytes.size() < ufile::PoolHeader::kSize ||
      ReadField(m_bytes.data(), ufile::Magic) != ufile::kMagic) {
    Close();
    return false;
  }
  const size_t count = static_cast<size_t>(std::popcount(ReadField(m_bytes.data(), ufile::PoolHeader::BlockMask)));
  if (m_bytes.size() < ufile::PoolHeader::kSize + count * ufile::Directory::kSize) {
    Close();
    return false;
  }
  m_directory.resize(count);
  for (size_t i = 0; i < count; ++i) {
    namespace D = ufile::Directory;
    const uint8_t* p = m_bytes.data();
    m_directory[i] = {ReadField(p, D::Of(i, D::Type)), ReadField(p, D::Of(i, D::Count)),
                      ReadField(p, D::Of(i, D::SubTable)), ReadField(p, D::Of(i, D::Start)),
                      ReadField(p, D::Of(i, D::Length))};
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
  if (dir.type == uitem::kTypePaper && dir.blockLength != 0) {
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
  const Directory* dir = m_open ? Find(uitem::kTypePaper) : nullptr;
  if (!dir || dir->blockOffset == 0 || dir->subTableOffset > dir->blockLength) return {};
  const uint64_t entries = (dir->blockLength - dir->subTableOffset) / uitem::SubEntry::kSize;
  if (index >= entries) return {};
  const uint64_t at = uint64_t{dir->blockOffset} + dir->subTableOffset +
                      uint64_t{index} * uitem::SubEntry::kSize;
  if (at + uitem::SubEntry::kSize > m_bytes.size()) return {};
  return {m_bytes.data() + at, uitem::SubEntry::kSize};
}

bool CUniversalModelIndex::Open(const char* path) {
  Close();
  if (!ReadWholeFile(path, m_bytes) || m_bytes.size() < ufile::IndexHeader::kSize ||
      ReadField(m_bytes.data(), ufile::Magic) != ufile::kMagic) {
    Close();
    return false;
  }
  namespace E = ufile::IndexEntry;
  const uint32_t count = ReadField(m_bytes.data(), ufile::IndexHeader::ModelCount);
  size_t at = ufile::IndexHeader::kSize;
  for (uint32_t i = 0; i < count; ++i) {
    if (m_bytes.size() - at < E::kHeadSize) break;
    const uint32_t length = ReadField(m_bytes.data() + at, E::Length);
    if (length < E::kHeadSize || length > m_bytes.size() - at) break;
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
    const uint8_t* entry = m_bytes.data() + at;
    if (std::strncmp(FieldText(entry, ufile::IndexEntry::Name), model, kModelNameCompare) != 0) continue;
    namespace L = ufile::ItemList;
    const size_t length = ReadField(entry, ufile::IndexEntry::Length);
    size_t pos = ufile::IndexEntry::kHeadSize;
    while (pos + L::kHeadSize <= length) {
      const uint8_t* p = entry + pos;
      const uint16_t count = ReadField(p, L::Count);
      const uint64_t listSize = L::kHeadSize + uint64_t{sizeof(uint32_t)} * count;
      if (pos + listSize > length) break;
      UniversalItemList list;
      list.type = ReadField(p, L::Type);
      list.numbers.reserve(count);
      // The low 16 bits of each number are the item number; the high 16 are reserved.
      for (uint16_t k = 0; k < count; ++k)
        list.numbers.push_back(static_cast<uint16_t>(ReadField(p, FieldElement(L::Numbers, k))));
      lists.push_back(std::move(list));
      pos += listSize;
    }
    return true;
  }
  return false;
}
