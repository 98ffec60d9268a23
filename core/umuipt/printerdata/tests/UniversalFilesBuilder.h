// Test-side writers of the universal model files and a reader of compiled model files,
// written from the file layouts (UniversalModelFiles.h) independently of the readers.
#pragma once

#include <cstdint>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace ufb {

using Bytes = std::vector<uint8_t>;

inline void Put16(Bytes& b, size_t at, uint32_t v) {
  if (b.size() < at + 2) b.resize(at + 2);
  b[at] = v & 0xFF;
  b[at + 1] = (v >> 8) & 0xFF;
}
inline void Put32(Bytes& b, size_t at, uint32_t v) {
  Put16(b, at, v & 0xFFFF);
  Put16(b, at + 2, v >> 16);
}
inline uint16_t Get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
inline uint32_t Get32(const uint8_t* p) { return Get16(p) | (static_cast<uint32_t>(Get16(p + 2)) << 16); }

inline bool AlignedType(uint32_t type) {
  return type == 3 || type == 12 || type == 14 || type == 15 || type == 22;
}

// An item pool: items are added per type and numbered from 0 in each block.
struct Pool {
  std::map<uint32_t, std::vector<Bytes>> blocks;
  std::vector<Bytes> subTable;  // 20-byte entries of the type-3 block
  char magic[5] = "VZDU";

  uint16_t Add(uint32_t type, const Bytes& item) {
    blocks[type].push_back(item);
    return static_cast<uint16_t>(blocks[type].size() - 1);
  }
  uint32_t AddSubEntry(uint16_t variant, uint16_t code, std::vector<uint16_t> words) {
    Bytes e(20, 0);
    Put16(e, 0, variant);
    Put16(e, 2, code);
    for (size_t i = 0; i < words.size() && i < 8; ++i) Put16(e, 4 + 2 * i, words[i]);
    subTable.push_back(e);
    return static_cast<uint32_t>(subTable.size() - 1);
  }
  Bytes Build() const {
    Bytes out(12 + 20 * blocks.size(), 0);
    std::memcpy(out.data(), magic, 4);
    uint32_t mask = 0;
    size_t dir = 12;
    for (const auto& [type, items] : blocks) {
      mask |= 1u << (type <= 22 ? type - 1 : type - 232);
      while (out.size() % 4) out.push_back(0);
      const size_t start = out.size();
      for (const Bytes& item : items) {
        if (AlignedType(type)) while ((out.size() - start) % 4) out.push_back(0);
        out.insert(out.end(), item.begin(), item.end());
      }
      uint32_t subOffset = 0, length = 0;
      if (type == 3) {
        while ((out.size() - start) % 4) out.push_back(0);
        subOffset = static_cast<uint32_t>(out.size() - start);
        for (const Bytes& e : subTable) out.insert(out.end(), e.begin(), e.end());
        length = static_cast<uint32_t>(out.size() - start);
      }
      Put32(out, dir, type);
      Put16(out, dir + 4, static_cast<uint32_t>(items.size()));
      Put32(out, dir + 8, subOffset);
      Put32(out, dir + 12, static_cast<uint32_t>(start));
      Put32(out, dir + 16, length);
      dir += 20;
    }
    Put32(out, 4, mask);
    return out;
  }
};

// An index file: models with their item lists.
struct Index {
  struct Model {
    std::string name;
    std::vector<std::pair<uint32_t, std::vector<uint32_t>>> lists;
  };
  std::vector<Model> models;
  char magic[5] = "VZDU";

  Bytes Build() const {
    Bytes out(8, 0);
    std::memcpy(out.data(), magic, 4);
    Put32(out, 4, static_cast<uint32_t>(models.size()));
    for (const Model& m : models) {
      Bytes e(16, 0);
      std::memcpy(e.data(), m.name.data(), std::min<size_t>(m.name.size(), 12));
      for (const auto& [type, numbers] : m.lists) {
        const size_t at = e.size();
        Put32(e, at, type);
        Put16(e, at + 4, static_cast<uint32_t>(numbers.size()));
        Put16(e, at + 6, 0);
        for (size_t k = 0; k < numbers.size(); ++k) Put32(e, at + 8 + 4 * k, numbers[k]);
      }
      Put32(e, 12, static_cast<uint32_t>(e.size()));
      out.insert(out.end(), e.begin(), e.end());
    }
    return out;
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
    size_t at = 0;
    while (file.size() >= at + 32 && std::memcmp(file.data() + at, "*Lang", 5) == 0) {
      at += 32;
      ++heads;
    }
    if (file.size() < at + 16) return;
    at += 16;
    chainStart = at;
    while (at < file.size()) {
      if (file.size() - at < 12) return;
      const uint32_t length = Get32(file.data() + at + 4);
      if (length < 12 || length > file.size() - at || Get32(file.data() + at + 8) != 0x4A774D64) return;
      records.push_back({Get16(file.data() + at), Get16(file.data() + at + 2),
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
