// Readers of the universal driver's two model data files.
//
// The universal model file (".MDU") is a pool of model data items sorted into typed blocks:
//   0  4  magic, the bytes "VZDU"
//   4  u32 block mask: one set bit per block; the number of set bits is the directory size
//   8  u32 reserved
//  12  directory: one 20-byte entry per block {u32 item type, u16 item count, u16 reserved,
//      u32 sub-table offset (from the block start, type 3 only), u32 block offset (from the
//      file start; 0 = absent), u32 block length (type 3 only, bounds its sub-table)}
// Items of a block lie from its offset; their sizes and alignment depend on the type (see
// UniversalItemSize). The type-3 block ends with a table of 20-byte entries from its
// sub-table offset to its block length.
//
// The universal model index file (".BIN") names the models:
//   0  4  magic, as above
//   4  u32 model count (0 makes the file unusable)
//   8  entries back to back: 12-byte zero-padded 8-bit name, u32 entry length (head
//      included), then item lists {u32 item type, u16 count, u16 reserved, count x u32 whose
//      low 16 bits are item numbers} up to the entry length.
//
// All numbers are little-endian. Both readers keep the whole file in memory and check every
// head, length and count against the bytes read: an item, entry or list that does not fit
// reads as absent.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

// Magic of both files: the bytes "VZDU" (the u32 0x55445A56).
constexpr uint32_t kUniversalModelMagic = 0x55445A56;

// Item types with a meaning; any other type has unreadable items.
constexpr uint32_t kUniversalTypeOptionBinsIn = 254;   // one u32 per item: input-bin masks
constexpr uint32_t kUniversalTypeOptionBinsOut = 255;  // one u32 per item: output-bin masks

// Size of a sub-table entry of the type-3 block.
constexpr size_t kUniversalSubTableEntrySize = 20;

// The offsets above, by name: the model file's header and directory entry, the index file's
// header, model entry and item list.
namespace universalfile {
constexpr size_t kMagic = 0;
constexpr size_t kBlockMask = 4;
constexpr size_t kHeaderSize = 12;
constexpr size_t kDirectoryEntrySize = 20;
constexpr size_t kEntryType = 0;
constexpr size_t kEntryCount = 4;
constexpr size_t kEntrySubTable = 8;
constexpr size_t kEntryBlockOffset = 12;
constexpr size_t kEntryBlockLength = 16;
}  // namespace universalfile
namespace universalindex {
constexpr size_t kModelCount = 4;
constexpr size_t kEntries = 8;
constexpr size_t kEntryName = 0;
constexpr size_t kEntryNameSize = 12;
constexpr size_t kEntryLength = 12;
constexpr size_t kEntryHeadSize = 16;
constexpr size_t kListType = 0;
constexpr size_t kListCount = 4;
constexpr size_t kListNumbers = 8;
constexpr size_t kListHeadSize = 8;
constexpr size_t kListNumberSize = 4;  // the low 16 bits are the item number
}  // namespace universalindex

// The universal model file held in memory.
class CUniversalModelFile {
 public:
  // Reads the whole file (8-bit path, Windows or host form). False when it cannot be read,
  // is shorter than its 12-byte header or its directory, or fails the magic test.
  bool Open(const char* path);
  void Close();
  bool IsOpen() const { return m_open; }

  // The bytes of item `number` of the block of `type`; empty when the file is not open,
  // the block is absent, the number is not below the item count, the type has no item
  // size, or the item (or one before it, for the walked types) does not fit in the file.
  std::span<const uint8_t> Item(uint32_t type, uint32_t number);

  // Sub-table entry `index` of the type-3 block (20 bytes); empty when it does not exist.
  std::span<const uint8_t> SubTableEntry(uint32_t index) const;

 private:
  struct Directory {
    uint32_t type = 0;
    uint16_t count = 0;
    uint32_t subTableOffset = 0;
    uint32_t blockOffset = 0;
    uint32_t blockLength = 0;
  };
  struct ItemTable {
    bool built = false;
    std::vector<std::span<const uint8_t>> items;  // the items that fit, from item 0
  };

  const Directory* Find(uint32_t type) const;
  void BuildItemTable(const Directory& dir, ItemTable& table) const;

  std::vector<uint8_t> m_bytes;
  std::vector<Directory> m_directory;
  std::vector<ItemTable> m_tables;  // one per directory entry, built on first use
  bool m_open = false;
};

// One model's entry of the index file: its item lists.
struct UniversalItemList {
  uint32_t type = 0;
  std::vector<uint16_t> numbers;  // item numbers in the block of that type, in list order
};

// The universal model index file held in memory.
class CUniversalModelIndex {
 public:
  // Reads the whole file. False when it cannot be read, is shorter than 8 bytes, fails the
  // magic test or lists no model. Entries are walked up to the model count; the walk ends
  // at the first entry whose head or length does not fit in the file.
  bool Open(const char* path);
  void Close();

  // The item lists of the first entry whose name equals `model` over 11 characters; false
  // when no entry has that name. Lists are read up to the entry length; a list that does
  // not fit ends them.
  bool FindModel(const char* model, std::vector<UniversalItemList>& lists) const;

 private:
  std::vector<uint8_t> m_bytes;
  std::vector<size_t> m_entries;  // offset of each usable entry
};

// Reads a whole file into `bytes` through the platform file API; false on failure.
bool ReadWholeFile(const char* path, std::vector<uint8_t>& bytes);
