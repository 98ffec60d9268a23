#include "UniversalWriter.h"

#include <algorithm>
#include <cstring>

#include "printerdata/UniversalFilesLayout.h"
#include "printerdata/UniversalModelLayout.h"

namespace universalwriter {
namespace {

void PadTo4(Bytes& b, size_t from) {
  while ((b.size() - from) % 4) b.push_back(0);
}

}  // namespace

void Put16(Bytes& b, size_t at, uint32_t v) {
  if (b.size() < at + 2) b.resize(at + 2);
  b[at] = static_cast<uint8_t>(v & 0xFF);
  b[at + 1] = static_cast<uint8_t>((v >> 8) & 0xFF);
}

void Put32(Bytes& b, size_t at, uint32_t v) {
  Put16(b, at, v & 0xFFFF);
  Put16(b, at + 2, v >> 16);
}

uint32_t MaskBit(uint32_t type) { return ufile::BlockBit(type); }

bool IsAlignedType(uint32_t type) {
  return type == uitem::kTypePaper || type == uitem::kTypeDataBlock || type == uitem::kTypeCommandOrder ||
         type == uitem::kTypeMemorySizes || type == uitem::kTypeRamSizes;
}

uint32_t Pool::Add(uint32_t type, const Bytes& item) {
  blocks[type].push_back(item);
  return static_cast<uint32_t>(blocks[type].size() - 1);
}

uint32_t Pool::AddSubEntry(const Bytes& entry) {
  subTable.push_back(entry);
  return static_cast<uint32_t>(subTable.size() - 1);
}

Bytes Pool::Build() const {
  Bytes out(ufile::PoolHeader::kSize + ufile::Directory::kSize * blocks.size(), 0);
  std::memcpy(out.data(), ufile::kMagicBytes, sizeof ufile::kMagicBytes);
  uint32_t mask = 0;
  size_t entry = 0;
  for (const auto& [type, items] : blocks) {
    mask |= MaskBit(type);
    PadTo4(out, 0);
    const size_t start = out.size();
    for (const Bytes& item : items) {
      if (IsAlignedType(type)) PadTo4(out, start);
      out.insert(out.end(), item.begin(), item.end());
    }
    uint32_t subOffset = 0, length = 0;
    if (type == uitem::kTypePaper) {
      PadTo4(out, start);
      subOffset = static_cast<uint32_t>(out.size() - start);
      for (const Bytes& e : subTable) out.insert(out.end(), e.begin(), e.end());
      length = static_cast<uint32_t>(out.size() - start);
    }
    using namespace ufile::Directory;
    Put(out, Of(entry, Type), type);
    Put(out, Of(entry, Count), items.size());
    Put(out, Of(entry, Reserved), 0);
    Put(out, Of(entry, SubTable), subOffset);
    Put(out, Of(entry, Start), start);
    Put(out, Of(entry, Length), length);
    ++entry;
  }
  Put(out, ufile::PoolHeader::BlockMask, mask);
  return out;
}

Bytes Index::Build() const {
  Bytes out(ufile::IndexHeader::kSize, 0);
  std::memcpy(out.data(), ufile::kMagicBytes, sizeof ufile::kMagicBytes);
  Put(out, ufile::IndexHeader::ModelCount, models.size());
  for (const Model& m : models) {
    Bytes e(ufile::IndexEntry::kHeadSize, 0);
    std::memcpy(FieldBytes(e.data(), ufile::IndexEntry::Name), m.name.data(),
                std::min(m.name.size(), ufile::IndexEntry::kNameSize));
    for (const auto& [type, numbers] : m.lists) {
      using namespace ufile::ItemList;
      const size_t at = e.size();
      Put(e, FieldWithin(at, Type), type);
      Put(e, FieldWithin(at, Count), numbers.size());
      Put(e, FieldWithin(at, Reserved), 0);
      for (size_t k = 0; k < numbers.size(); ++k) Put(e, FieldWithin(at, FieldElement(Numbers, k)), numbers[k]);
    }
    Put(e, ufile::IndexEntry::Length, e.size());
    out.insert(out.end(), e.begin(), e.end());
  }
  return out;
}

}  // namespace universalwriter
