// CPropertyList: the page properties that travel with every document and page start as
// record 11 (PDEV side), rebuilt from that record on the reader side. Entries {u32 id,
// u32 length, data} in the order they were set; ids are unique.
#pragma once

#include <cstdint>

class CPropertyList {
 public:
  struct Entry {
    uint32_t id = 0;
    uint32_t length = 0;
    uint8_t* data = nullptr;  // heap copy, owned
    Entry* next = nullptr;
  };

  CPropertyList() = default;
  ~CPropertyList() { Clear(); }
  CPropertyList(const CPropertyList&) = delete;
  CPropertyList& operator=(const CPropertyList&) = delete;

  // Replaces the entry with that id, fills the empty first entry or appends. False when the
  // copy cannot be allocated (the list is then unchanged).
  bool Set(uint32_t id, const void* data, uint32_t length);
  const Entry* Find(uint32_t id) const;
  uint32_t GetLength(uint32_t id) const;
  // Length of the entry (0 when absent); copies the data when a destination is given.
  uint32_t GetEntry(uint32_t id, void* destination) const;
  // Every entry with data as {u32 id, u32 length, data}; with no destination only counts.
  uint32_t Serialize(void* destination) const;
  // Clears the list and rebuilds it; false on a malformed entry (entries so far stay).
  bool Parse(const void* bytes, uint32_t count);
  void Clear();

 private:
  Entry m_first;  // part of the owner, may be empty
};
