/*
 * Collects pictures into rows and renders them as one HTML page of tables. Add merges the pictures
 * of one printer, sheet and name into a row with a slot per language, and Write turns each slot
 * into a cell. Both index slots by position in languages, so a language must be listed before its
 * pictures are added.
 */
#include "index.h"

#include <fstream>

namespace uishot {
namespace {

// UTF-8 passes through bytewise; the single quote stays as it is, so attributes need double
// quotes.
std::string Escaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

}  // namespace

void Index::Add(const std::string& printer, const std::string& sheet, const std::string& name, size_t language,
                const std::string& caption) {
  Row* row = nullptr;
  for (Row& r : rows_)
    if (r.printer == printer && r.sheet == sheet && r.name == name) row = &r;
  if (!row) {
    rows_.push_back({printer, sheet, name, {}, {}});
    row = &rows_.back();
  }
  // Languages may have been appended since the row was made; resizing keeps earlier slots and
  // leaves new ones absent.
  row->captions.resize(languages.size());
  row->present.resize(languages.size());
  if (language >= languages.size()) return;
  row->captions[language] = caption;
  row->present[language] = true;
}

bool Index::Write(const std::string& path) const {
  std::ofstream page(path, std::ios::binary | std::ios::trunc);
  page << "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>The sheets as the user sees "
          "them</title>\n<style>\nbody { font-family: sans-serif; }\ntable { border-collapse: collapse; }\n"
          "td, th { border: 1px solid #aaa; padding: 6px; vertical-align: top; }\ncode, span { font-size: 90%; }\n"
          "</style>\n</head>\n<body>\n"
          "<h1>The sheets as the user sees them</h1>\n";
  std::string section;
  for (const Row& row : rows_) {
    const std::string heading = row.printer + ": " + (row.sheet == "document" ? "Printing Preferences" : "Properties");
    // Only neighbouring rows share a section: a row first added after another sheet's rows repeats
    // its heading.
    if (heading != section) {
      if (!section.empty()) page << "</table>\n";
      section = heading;
      page << "<h2>" << Escaped(heading) << "</h2>\n<table>\n<tr>";
      for (const Language& l : languages) page << "<th>" << Escaped(l.name) << "</th>";
      page << "</tr>\n";
    }
    page << "<tr>";
    for (size_t i = 0; i < languages.size(); ++i) {
      const Language& l = languages[i];
      // A row last added to under one language has one slot, so with two languages column 1 fails
      // the size check before present is read.
      if (i >= row.present.size() || !row.present[i]) {
        page << "<td>(no such picture)</td>";
        continue;
      }
      const std::string dir = l.rightToLeft ? "rtl" : "ltr";
      page << "<td><img src=\"" << Escaped(l.folder + row.name) << "\" alt=\"" << Escaped(row.name)
           << "\"><br><code>" << Escaped(row.name) << "</code><br><span dir=\"" << dir << "\">"
           << Escaped(row.captions[i]) << "</span></td>";
    }
    page << "</tr>\n";
  }
  if (!section.empty()) page << "</table>\n";
  page << "</body>\n</html>\n";
  // Closing flushes, so a late write error, like a failed open, yields false.
  page.close();
  return static_cast<bool>(page);
}

}  // namespace uishot
