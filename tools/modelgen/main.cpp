// zomodelgen: builds the universal model files of the sample printers and their compiled
// model files.
//
//   zomodelgen <output folder> <pool name> <model.txt>...
//
// Writes <pool name>.MDU (the item pool; identical items of several models are stored once),
// <pool name>.BIN (one index entry per model) and the model list <pool name>.DAT (the models'
// "listing" lines, CR LF each) into the output folder, then converts each model with the
// driver's converter into <model name>.MDX beside them, and again into each generic model
// file name the model names. Exit code 0 on
// success; a description error or a failed conversion is reported on stderr with exit code 1.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "ModelText.h"
#include "printerdata/UniversalModelConverter.h"

namespace {

using modelgen::Bytes;

void Put16(Bytes& b, size_t at, uint32_t v) {
  if (b.size() < at + 2) b.resize(at + 2);
  b[at] = v & 0xFF;
  b[at + 1] = (v >> 8) & 0xFF;
}
void Put32(Bytes& b, size_t at, uint32_t v) {
  Put16(b, at, v & 0xFFFF);
  Put16(b, at + 2, v >> 16);
}

bool IsAligned(uint32_t type) { return type == 3 || type == 12 || type == 14 || type == 15 || type == 22; }

// Bit of a block in the pool's block mask: types 1-22 take bits 0-21, 254 and 255 bits 22, 23.
uint32_t MaskBit(uint32_t type) { return 1u << (type <= 22 ? type - 1 : type - 232); }

class PoolWriter {
 public:
  // Adds the model's items and answers its index entry.
  Bytes AddModel(const modelgen::Model& model) {
    std::vector<std::pair<uint32_t, std::vector<uint32_t>>> lists;
    for (modelgen::TypedItem item : model.items) {
      for (size_t k = 0; k < item.subEntries.size(); ++k)
        Put32(item.bytes, 24 + 4 * k, Intern(m_subTable, m_subIndex, item.subEntries[k]));
      const uint32_t number = Intern(m_blocks[item.type], m_itemIndex[item.type], item.bytes);
      auto list = std::find_if(lists.begin(), lists.end(), [&](auto& l) { return l.first == item.type; });
      if (list == lists.end()) list = lists.insert(lists.end(), {item.type, {}});
      list->second.push_back(number);
    }
    Bytes entry(16, 0);
    std::memcpy(entry.data(), model.name.data(), model.name.size());
    for (const auto& [type, numbers] : lists) {
      const size_t at = entry.size();
      Put32(entry, at, type);
      Put16(entry, at + 4, static_cast<uint32_t>(numbers.size()));
      Put16(entry, at + 6, 0);
      for (size_t k = 0; k < numbers.size(); ++k) Put32(entry, at + 8 + 4 * k, numbers[k]);
    }
    Put32(entry, 12, static_cast<uint32_t>(entry.size()));
    return entry;
  }

  Bytes Build() const {
    Bytes out(12 + 20 * m_blocks.size(), 0);
    std::memcpy(out.data(), "VZDU", 4);
    uint32_t mask = 0;
    size_t dir = 12;
    for (const auto& [type, items] : m_blocks) {
      mask |= MaskBit(type);
      while (out.size() % 4) out.push_back(0);
      const size_t start = out.size();
      for (const Bytes& item : items) {
        while (IsAligned(type) && (out.size() - start) % 4) out.push_back(0);
        out.insert(out.end(), item.begin(), item.end());
      }
      uint32_t subOffset = 0, length = 0;
      if (type == 3) {
        while ((out.size() - start) % 4) out.push_back(0);
        subOffset = static_cast<uint32_t>(out.size() - start);
        for (const Bytes& e : m_subTable) out.insert(out.end(), e.begin(), e.end());
        length = static_cast<uint32_t>(out.size() - start);
      }
      Put32(out, dir, type);
      Put16(out, dir + 4, static_cast<uint32_t>(items.size()));
      Put16(out, dir + 6, 0);
      Put32(out, dir + 8, subOffset);
      Put32(out, dir + 12, static_cast<uint32_t>(start));
      Put32(out, dir + 16, length);
      dir += 20;
    }
    Put32(out, 4, mask);
    return out;
  }

 private:
  static uint32_t Intern(std::vector<Bytes>& items, std::map<Bytes, uint32_t>& index, const Bytes& bytes) {
    auto [it, added] = index.try_emplace(bytes, static_cast<uint32_t>(items.size()));
    if (added) items.push_back(bytes);
    return it->second;
  }

  std::map<uint32_t, std::vector<Bytes>> m_blocks;
  std::map<uint32_t, std::map<Bytes, uint32_t>> m_itemIndex;
  std::vector<Bytes> m_subTable;
  std::map<Bytes, uint32_t> m_subIndex;
};

bool WriteAll(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  out.close();
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: zomodelgen <output folder> <pool name> <model.txt>...\n");
    return 2;
  }
  const std::string folder = argv[1], pool = argv[2];
  PoolWriter writer;
  Bytes index(8, 0);
  std::memcpy(index.data(), "VZDU", 4);
  std::vector<std::string> names;
  std::vector<std::vector<std::string>> generics;
  std::string list;
  try {
    for (int i = 3; i < argc; ++i) {
      std::ifstream in(argv[i], std::ios::binary);
      if (!in) throw modelgen::TextError(std::string(argv[i]) + ": cannot be read");
      std::stringstream text;
      text << in.rdbuf();
      modelgen::Model model = modelgen::ParseModel(text.str(), argv[i]);
      const Bytes entry = writer.AddModel(model);
      index.insert(index.end(), entry.begin(), entry.end());
      names.push_back(model.name);
      generics.push_back(model.genericFiles);
      for (const modelgen::ListLine& l : model.listLines) {
        list += l.kind + "," + l.name + "," + l.series + "," + l.brand + "," + l.key + "," + l.file;
        if (!l.japaneseKey.empty()) list += "," + l.japaneseKey + "," + l.japaneseFile;
        list += "\r\n";
      }
    }
  } catch (const modelgen::TextError& e) {
    std::fprintf(stderr, "zomodelgen: %s\n", e.what());
    return 1;
  }
  Put32(index, 4, static_cast<uint32_t>(names.size()));
  const std::string mdu = folder + "/" + pool + ".MDU", bin = folder + "/" + pool + ".BIN";
  const std::string dat = folder + "/" + pool + ".DAT";
  if (!WriteAll(mdu, writer.Build()) || !WriteAll(bin, index) ||
      !WriteAll(dat, Bytes(list.begin(), list.end()))) {
    std::fprintf(stderr, "zomodelgen: cannot write %s, %s or %s\n", mdu.c_str(), bin.c_str(), dat.c_str());
    return 1;
  }
  for (size_t i = 0; i < names.size(); ++i) {
    std::vector<std::string> targets = {names[i] + ".MDX"};
    targets.insert(targets.end(), generics[i].begin(), generics[i].end());
    for (const std::string& file : targets) {
      CUniversalModelConverter converter(mdu.c_str(), bin.c_str());
      const int code = converter.Convert(names[i].c_str(), (folder + "/" + file).c_str());
      if (code != kConvertOk) {
        std::fprintf(stderr, "zomodelgen: converting %s into %s gave %d\n", names[i].c_str(), file.c_str(), code);
        return 1;
      }
    }
  }
  return 0;
}
