// The index page of uishot --all: every picture of the sheets in each language, side by side.
#pragma once

#include <string>
#include <vector>

namespace uishot {

class Index {
 public:
  struct Language {
    std::string folder;  // where its pictures are, relative to the page ("" or "he/")
    std::string name;    // in English ("Hebrew")
    bool rightToLeft = false;
  };
  std::vector<Language> languages;

  // A picture of the printer's sheet in languages[language], file name and what it shows (in
  // that language). Pictures of one name stand in one row, rows in the order first added.
  void Add(const std::string& printer, const std::string& sheet, const std::string& name, size_t language,
           const std::string& caption);
  // Writes the page (UTF-8 HTML): a section per printer and sheet, a column per language, a
  // cell without its picture where that language's sheet had none.
  bool Write(const std::string& path) const;

 private:
  struct Row {
    std::string printer, sheet, name;
    std::vector<std::string> captions;  // per language; empty: no picture
    std::vector<bool> present;
  };
  std::vector<Row> rows_;
};

}  // namespace uishot
