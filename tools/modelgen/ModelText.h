// The readable description of a sample printer model and its encoding into the items of the
// universal model file. The text format is described in models/README.md.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace modelgen {

using Bytes = std::vector<uint8_t>;

// One item of the model, in the binary layout of its item type.
struct TypedItem {
  uint32_t type;
  Bytes bytes;
  // Type 3 only: the paper's sub-table entries (20 bytes each), one per PDL of the model,
  // in the model's PDL order; the pool writer stores them and puts their indices into the
  // item at offset 24 + 4k.
  std::vector<Bytes> subEntries;
};

// A line of the model list: kind, model name, series, brand code, model key, file name and,
// for a Japanese user interface, the second model key and file name (empty when absent).
struct ListLine {
  std::string kind, name, series, brand, key, file, japaneseKey, japaneseFile;
};

// A parsed model: its index name, its items in list order (the model item first), its lines
// of the model list and the generic model file names it is also written under.
struct Model {
  std::string name;
  std::vector<TypedItem> items;
  std::vector<ListLine> listLines;
  std::vector<std::string> genericFiles;
};

// A description error, with the file and line where it was found.
struct TextError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Parses one model description; throws TextError.
Model ParseModel(const std::string& text, const std::string& fileName);

}  // namespace modelgen
