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
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "ModelText.h"
#include "UniversalWriter.h"
#include "printerdata/UniversalModelConverter.h"

namespace {

using modelgen::Bytes;

// The pool and index of all models: an item (or sub-table entry) equal to one already in the
// pool is stored once and its number reused.
class PoolWriter {
 public:
  // Adds the model's items and its index entry.
  void AddModel(const modelgen::Model& model) {
    universalwriter::Index::Model entry{model.name, {}};
    for (modelgen::TypedItem item : model.items) {
      for (size_t k = 0; k < item.subEntries.size(); ++k)
        universalwriter::Put32(item.bytes, 24 + 4 * k, InternSubEntry(item.subEntries[k]));
      const uint32_t number = InternItem(item.type, item.bytes);
      auto list = std::find_if(entry.lists.begin(), entry.lists.end(), [&](auto& l) { return l.first == item.type; });
      if (list == entry.lists.end()) list = entry.lists.insert(entry.lists.end(), {item.type, {}});
      list->second.push_back(number);
    }
    m_index.models.push_back(std::move(entry));
  }

  Bytes BuildPool() const { return m_pool.Build(); }
  Bytes BuildIndex() const { return m_index.Build(); }

 private:
  uint32_t InternItem(uint32_t type, const Bytes& bytes) {
    auto [it, added] = m_itemIndex[type].try_emplace(bytes, 0);
    if (added) it->second = m_pool.Add(type, bytes);
    return it->second;
  }
  uint32_t InternSubEntry(const Bytes& bytes) {
    auto [it, added] = m_subIndex.try_emplace(bytes, 0);
    if (added) it->second = m_pool.AddSubEntry(bytes);
    return it->second;
  }

  universalwriter::Pool m_pool;
  universalwriter::Index m_index;
  std::map<uint32_t, std::map<Bytes, uint32_t>> m_itemIndex;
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
      writer.AddModel(model);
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
  const std::string mdu = folder + "/" + pool + ".MDU", bin = folder + "/" + pool + ".BIN";
  const std::string dat = folder + "/" + pool + ".DAT";
  if (!WriteAll(mdu, writer.BuildPool()) || !WriteAll(bin, writer.BuildIndex()) ||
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
