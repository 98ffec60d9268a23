// The writer of the universal driver's two model data files, the pool (".MDU") and its index
// (".BIN"), in the layouts the driver reads (core/umuipt/printerdata/UniversalModelFiles.h).
// The sample model generator and the tests both write their files with it, so that the
// layout is written in one place.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "printerdata/RecordField.h"

namespace universalwriter {

using Bytes = std::vector<uint8_t>;

// Little-endian numbers into a byte buffer, which grows as needed.
void Put16(Bytes& b, size_t at, uint32_t v);
void Put32(Bytes& b, size_t at, uint32_t v);

// A field of an item (printerdata/UniversalModelLayout.h), growing the buffer as needed.
template <class T>
void Put(Bytes& b, TypedField<T> field, std::type_identity_t<T> v) {
  if (b.size() < field.end()) b.resize(field.end());
  WriteField(b.data(), field, v);
}

// Bit of a block in the pool's block mask: types 1-22 take bits 0-21, 254 and 255 bits 22, 23.
uint32_t MaskBit(uint32_t type);
// The types whose items each start at a multiple of 4 from their block's start.
bool IsAlignedType(uint32_t type);

// The item pool. Items are numbered from 0 in each block, in the order they are added; the
// 20-byte entries of the type-3 block's sub-table likewise. Blocks are written in the order
// of their types, each from a multiple of 4.
struct Pool {
  std::map<uint32_t, std::vector<Bytes>> blocks;
  std::vector<Bytes> subTable;

  uint32_t Add(uint32_t type, const Bytes& item);
  uint32_t AddSubEntry(const Bytes& entry);
  Bytes Build() const;
};

// The index: one entry per model, in the order of `models`. A name is cut to the 12 bytes of
// its field; its lists hold item numbers of the pool's blocks.
struct Index {
  struct Model {
    std::string name;
    std::vector<std::pair<uint32_t, std::vector<uint32_t>>> lists;  // item type, numbers
  };
  std::vector<Model> models;

  Bytes Build() const;
};

}  // namespace universalwriter
