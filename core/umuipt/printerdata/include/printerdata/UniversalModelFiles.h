// Readers of the universal driver's two model data files: the universal model file (".MDU"),
// a pool of model data items sorted into typed blocks, and the universal model index file
// (".BIN"), which names the models and lists the items of each. Their layouts:
// UniversalFilesLayout.h; the items: UniversalModelLayout.h.
//
// Both readers keep the whole file in memory and check every head, length and count against
// the bytes read: an item, entry or list that does not fit reads as absent.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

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
