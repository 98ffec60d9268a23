// Test helpers over the universal model files: the files are written with the generator's
// writer (tools/modelgen/UniversalWriter.h), which works from the file layouts independently
// of the driver's readers; compiled model files are read back here record by record.
#pragma once

#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "UniversalWriter.h"
#include "printerdata/ModelChain.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/UniversalModelLayout.h"

namespace ufb {

using Bytes = universalwriter::Bytes;
using universalwriter::Index;
using universalwriter::Put;
using universalwriter::Put16;
using universalwriter::Put32;

inline uint16_t Get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
inline uint32_t Get32(const uint8_t* p) { return Get16(p) | (static_cast<uint32_t>(Get16(p + 2)) << 16); }

// The pool, with sub-table entries made from their fields: u16 variant, u16 paper code and
// up to eight u16 words.
struct Pool : universalwriter::Pool {
  using universalwriter::Pool::AddSubEntry;
  uint32_t AddSubEntry(uint16_t variant, uint16_t code, std::vector<uint16_t> words) {
    namespace SubEntry = uitem::SubEntry;
    Bytes e(SubEntry::kSize, 0);
    Put(e, SubEntry::Variant, variant);
    Put(e, SubEntry::PaperCode, code);
    for (size_t i = 0; i < words.size() && i < SubEntry::kGeometryWords; ++i)
      Put(e, FieldElement(SubEntry::Geometry, i), words[i]);
    return AddSubEntry(e);
  }
};

inline void WriteFile(const std::string& path, const Bytes& bytes) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
}
inline Bytes ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct Record {
  uint16_t category = 0;
  uint16_t item = 0;
  Bytes bytes;  // the whole record, head included
  uint16_t U16(size_t at) const { return Get16(bytes.data() + at); }
  uint32_t U32(size_t at) const { return Get32(bytes.data() + at); }
  // A named field (ModelRecordLayout.h); 0 when the record ends before it.
  template <class T>
  T Get(TypedField<T> field) const {
    return ReadFieldIn(bytes.data(), bytes.size(), field);
  }
};

// The records of a compiled model file: "*Lang" heads of 32 bytes, 16 bytes of file times,
// then the chain. `heads` receives the number of heads; `ok` is false when a record head,
// tag or length is wrong or the file is too short.
struct Chain {
  std::vector<Record> records;
  int heads = 0;
  bool ok = false;
  size_t chainStart = 0;

  explicit Chain(const Bytes& file) {
    namespace H = modelrec::Head;
    size_t at = 0;
    while (file.size() >= at + kModelLanguageHeadSize && std::memcmp(file.data() + at, "*Lang", 5) == 0) {
      at += kModelLanguageHeadSize;
      ++heads;
    }
    if (file.size() < at + kModelFileTimesSize) return;
    at += kModelFileTimesSize;
    chainStart = at;
    while (at < file.size()) {
      if (file.size() - at < H::kSize) return;
      const uint8_t* head = file.data() + at;
      const uint32_t length = ReadField(head, H::Length);
      if (length < H::kSize || length > file.size() - at || ReadField(head, H::Tag) != kModelRecordTag) return;
      records.push_back({ReadField(head, H::Category), ReadField(head, H::Item),
                         Bytes(file.begin() + at, file.begin() + at + length)});
      at += length;
    }
    ok = true;
  }
  std::vector<const Record*> Of(uint16_t category) const {
    std::vector<const Record*> out;
    for (const Record& r : records)
      if (r.category == category) out.push_back(&r);
    return out;
  }
};

}  // namespace ufb
