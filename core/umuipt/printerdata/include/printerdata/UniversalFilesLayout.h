// The two universal model data files: the item pool (".MDU") and its index (".BIN"), as the
// converter's readers (UniversalModelFiles.h) read them and the model writer writes them.
// Offsets count from the start of the file, of a directory entry, of an index entry or of
// an item list; all numbers are little-endian. The items themselves: UniversalModelLayout.h.
#pragma once

#include <cstddef>
#include <cstdint>

#include "printerdata/RecordField.h"

namespace ufile {

// Both files start with the bytes "VZDU" (the u32 0x55445A56).
constexpr TypedField<uint32_t> Magic{0};
constexpr char kMagicBytes[4] = {'V', 'Z', 'D', 'U'};
constexpr uint32_t kMagic = 0x55445A56;

// The pool: its header, then one directory entry per block.
namespace PoolHeader {
constexpr TypedField<uint32_t> BlockMask{4};  // one set bit per block present
constexpr TypedField<uint32_t> Reserved{8};
constexpr size_t kSize = 12;  // the directory follows
}  // namespace PoolHeader

// Bit of a block in the block mask: types 1-22 take bits 0-21, types 254 and 255 bits 22, 23.
constexpr uint32_t BlockBit(uint32_t type) { return 1u << (type <= 22 ? type - 1 : type - 232); }

// A directory entry (20 bytes).
namespace Directory {
constexpr TypedField<uint32_t> Type{0};
constexpr TypedField<uint16_t> Count{4};
constexpr TypedField<uint16_t> Reserved{6};
constexpr TypedField<uint32_t> SubTable{8};  // type 3 only: from the block start
constexpr TypedField<uint32_t> Start{12};    // from the file start; 0 = absent
constexpr TypedField<uint32_t> Length{16};   // type 3 only: bounds the sub-table
constexpr size_t kSize = 20;
// A field of entry `entry` of the pool's directory.
template <class T>
constexpr TypedField<T> Of(size_t entry, TypedField<T> field) {
  return FieldWithin(PoolHeader::kSize + entry * kSize, field);
}
}  // namespace Directory

// The index: its header, then one entry per model, back to back.
namespace IndexHeader {
constexpr TypedField<uint32_t> ModelCount{4};
constexpr size_t kSize = 8;
}  // namespace IndexHeader

// An index entry: a zero-padded 8-bit name, the entry length (head included), then item lists
// up to that length.
namespace IndexEntry {
constexpr TypedField<char> Name{0};
constexpr size_t kNameSize = 12;
constexpr TypedField<uint32_t> Length{12};
constexpr size_t kHeadSize = 16;
}  // namespace IndexEntry

// An item list of an index entry: Count u32 whose low 16 bits are item numbers.
namespace ItemList {
constexpr TypedField<uint32_t> Type{0};
constexpr TypedField<uint16_t> Count{4};
constexpr TypedField<uint16_t> Reserved{6};
constexpr TypedField<uint32_t> Numbers{8};
constexpr size_t kHeadSize = 8;
}  // namespace ItemList

}  // namespace ufile
