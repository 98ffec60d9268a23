#include "ModelText.h"

#include <cctype>
#include <cstring>
#include <functional>
#include <map>
#include <sstream>

#include "../TextFields.h"

namespace modelgen {
namespace {

void Put8(Bytes& b, size_t at, uint32_t v) {
  if (b.size() < at + 1) b.resize(at + 1);
  b[at] = static_cast<uint8_t>(v);
}
void Put16(Bytes& b, size_t at, uint32_t v) {
  Put8(b, at, v & 0xFF);
  Put8(b, at + 1, (v >> 8) & 0xFF);
}
void Put32(Bytes& b, size_t at, uint32_t v) {
  Put16(b, at, v & 0xFFFF);
  Put16(b, at + 2, v >> 16);
}
uint32_t Get32(const Bytes& b, size_t at) {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}

// Rounds a x b / c to the nearest integer, as MulDiv does.
int32_t MulDiv(int64_t a, int64_t b, int64_t c) { return static_cast<int32_t>((a * b + c / 2) / c); }

// Offset in the model item of the model-record byte `offset`, or -1 for bytes that the
// converter does not take from the item.
int ModelItemOffset(size_t offset) {
  if (offset >= 12 && offset < 54) return static_cast<int>(offset) - 8;
  if (offset >= 54 && offset < 174) return static_cast<int>(offset) - 6;
  if (offset >= 176 && offset < 190) return static_cast<int>(offset) - 8;
  if (offset >= 190 && offset < 216) return static_cast<int>(offset) - 6;
  if (offset >= 226 && offset < 250) return static_cast<int>(offset) - 6;
  if (offset >= 252 && offset < 304) return static_cast<int>(offset) - 6;
  return -1;
}

// One line: a keyword, an optional name and key=value pairs.
struct Line {
  std::string where;
  std::string keyword;
  std::string name;
  std::vector<std::pair<std::string, std::string>> values;

  [[noreturn]] void Fail(const std::string& what) const { throw TextError(where + ": " + what); }

  const std::string* Find(const std::string& key) const {
    for (const auto& [k, v] : values)
      if (k == key) return &v;
    return nullptr;
  }
};

std::vector<uint32_t> Numbers(const Line& line, const std::string& text) {
  std::vector<uint32_t> out;
  for (const std::string& p : Split(text, ',')) out.push_back(Number(line, p));
  return out;
}

Line Tokenize(const std::string& text, const std::string& where) {
  Line line;
  line.where = where;
  std::vector<std::string> tokens;
  std::string token;
  bool quoted = false;
  for (char c : text) {
    if (c == '"') {
      quoted = !quoted;
      token += c;
    } else if (!quoted && (c == ' ' || c == '\t')) {
      if (!token.empty()) tokens.push_back(token);
      token.clear();
    } else {
      token += c;
    }
  }
  if (quoted) line.Fail("unterminated text");
  if (!token.empty()) tokens.push_back(token);
  line.keyword = tokens[0];
  for (size_t i = 1; i < tokens.size(); ++i) {
    const size_t eq = tokens[i].find('=');
    if (eq == std::string::npos) {
      if (i != 1) line.Fail("expected key=value: " + tokens[i]);
      line.name = tokens[i];
    } else {
      line.values.emplace_back(tokens[i].substr(0, eq), tokens[i].substr(eq + 1));
    }
  }
  return line;
}

// Reads a line's key=value pairs through a table of handlers; an unknown key fails.
using Handler = std::function<void(const std::string&)>;
void Apply(const Line& line, const std::map<std::string, Handler>& handlers) {
  for (const auto& [key, value] : line.values) {
    auto h = handlers.find(key);
    if (h == handlers.end()) line.Fail("unknown key " + key + " for " + line.keyword);
    h->second(value);
  }
}

struct Pdl {
  uint32_t id;
  uint32_t margin;     // 0.1 mm
  uint32_t allowance;  // dots at the model's resolution taken off the sheet's extent
};

class Builder {
 public:
  explicit Builder(std::string file) : m_file(std::move(file)) { m_modelItem.resize(432); }

  void Take(const Line& line);
  Model Finish();

 private:
  uint16_t Position(const Line& line, uint32_t type, const std::string& name) const {
    auto it = m_names.find({type, name});
    if (it == m_names.end()) line.Fail("unknown name " + name);
    return it->second;
  }
  uint32_t Mask(const Line& line, uint32_t type, const std::string& names) const {
    if (names == "*") return m_counts.count(type) ? (1u << m_counts.at(type)) - 1 : 0;
    uint32_t mask = 0;
    for (const std::string& n : Split(names, ',')) mask |= 1u << Position(line, type, n);
    return mask;
  }
  void Add(const Line& line, uint32_t type, Bytes bytes, std::vector<Bytes> sub = {}) {
    uint16_t& count = m_counts[type];
    if (!line.name.empty()) {
      if (m_names.count({type, line.name})) line.Fail("name used twice: " + line.name);
      m_names[{type, line.name}] = count;
    }
    ++count;
    m_items.push_back({type, std::move(bytes), std::move(sub)});
  }
  void SetModelField(const Line& line, size_t offset, size_t width, uint32_t value) {
    const int at = ModelItemOffset(offset);
    if (at < 0 || ModelItemOffset(offset + width - 1) != at + static_cast<int>(width) - 1)
      line.Fail("the model record byte " + std::to_string(offset) + " does not come from the model item");
    if (width == 1) Put8(m_modelItem, at, value);
    else if (width == 2) Put16(m_modelItem, at, value);
    else Put32(m_modelItem, at, value);
  }
  void TakeModelSettings(const Line& line);
  void TakePaper(const Line& line);
  void TakePdlCommands(const Line& line);
  void TakeFontFiles(const Line& line);

  void TakeListing(const Line& line);

  std::string m_file;
  std::string m_name;
  std::vector<ListLine> m_listLines;
  std::vector<std::string> m_genericFiles;
  Bytes m_modelItem;
  std::vector<uint16_t> m_pdlIds;
  std::vector<Pdl> m_pdls;
  uint32_t m_dpiX = 600, m_dpiY = 600;
  std::vector<TypedItem> m_items;
  std::map<std::pair<uint32_t, std::string>, uint16_t> m_names;
  std::map<uint32_t, uint16_t> m_counts;
  std::vector<Line> m_defaults;
};

void Builder::TakeModelSettings(const Line& line) {
  // Named model-record fields: {record offset, width}.
  static const std::map<std::string, std::pair<size_t, size_t>> fields = {
      {"ramdiskmin", {52, 2}}, {"flagsA", {190, 4}}, {"flagsB", {194, 4}}, {"flagsC", {198, 4}},
      {"word202", {202, 4}},   {"flagsE", {206, 4}}, {"flagsF", {210, 4}}, {"flagsD", {214, 1}},
      {"ppm", {228, 2}},       {"defaultpdl", {256, 2}},
  };
  for (const auto& [key, value] : line.values) {
    if (key == "format") {
      Put16(m_modelItem, 8, Number(line, value));
    } else if (key == "levels") {
      uint32_t bits = 0;
      for (uint32_t level : Numbers(line, value)) {
        if (level != 2 && level != 3) line.Fail("language levels are 2 and 3");
        bits |= level == 2 ? 1 : 2;
      }
      Put32(m_modelItem, 0, bits);
    } else if (key == "dpi") {
      auto dpi = Numbers(line, value);
      if (dpi.size() != 2) line.Fail("dpi=x,y");
      m_dpiX = dpi[0];
      m_dpiY = dpi[1];
      SetModelField(line, 48, 2, m_dpiX);
      SetModelField(line, 50, 2, m_dpiY);
    } else if (key == "code") {
      const uint32_t word = Get32(m_modelItem, 196) & ~(0xFFu << 7);
      Put32(m_modelItem, 196, word | ((Number(line, value) & 0xFF) << 7));
    } else if (key == "subkind") {
      Put16(m_modelItem, 244, Number(line, value));  // read when flags C bit 30 is set
    } else if (key == "custommin" || key == "custommax") {
      auto wl = Numbers(line, value);
      if (wl.size() != 2) line.Fail(key + "=width,length");
      const size_t at = key == "custommin" ? 230 : 234;
      SetModelField(line, at, 2, wl[0]);
      SetModelField(line, at + 2, 2, wl[1]);
    } else if (auto f = fields.find(key); f != fields.end()) {
      SetModelField(line, f->second.first, f->second.second, Number(line, value));
    } else if (key.rfind("u8@", 0) == 0 || key.rfind("u16@", 0) == 0 || key.rfind("u32@", 0) == 0) {
      const size_t at = key.find('@');
      const size_t width = key[1] == '8' ? 1 : key[1] == '1' ? 2 : 4;
      SetModelField(line, Number(line, key.substr(at + 1)), width, Number(line, value));
    } else {
      line.Fail("unknown model setting " + key);
    }
  }
}

// A paper gets one sub-table entry per PDL: paper code, margins and the printable extents
// at the model's resolution, less the PDL's allowance.
void Builder::TakePaper(const Line& line) {
  uint32_t stringId = 0, code = 0, width = 0, length = 0, flags = 0, punch = 0, fold = 0, pflags = 0;
  Apply(line, {{"string", [&](auto& v) { stringId = Number(line, v); }},
               {"code", [&](auto& v) { code = Number(line, v); }},
               {"size", [&](auto& v) {
                  auto s = Numbers(line, v);
                  if (s.size() != 2) line.Fail("size=width,length");
                  width = s[0];
                  length = s[1];
                }},
               {"duplex", [&](auto& v) { flags |= Number(line, v) ? 1 : 0; }},
               {"staple", [&](auto& v) { flags |= Number(line, v) ? 2 : 0; }},
               {"punch", [&](auto& v) { punch = Number(line, v); }},
               {"fold", [&](auto& v) { fold = Number(line, v); }},
               {"flags", [&](auto& v) { pflags = Number(line, v); }}});
  if (!width || !length || !code) line.Fail("a paper needs code and size");
  if (m_pdls.empty()) line.Fail("papers come after the model's pdl lines");
  Bytes item(24 + 4 * m_pdls.size(), 0);
  Put16(item, 0, stringId);
  Put16(item, 8, pflags);
  Put16(item, 10, width);
  Put16(item, 12, length);
  Put8(item, 14, flags);
  Put16(item, 16, punch);
  Put16(item, 18, fold);
  Put16(item, 20, static_cast<uint32_t>(m_pdls.size()));
  std::vector<Bytes> entries;
  for (const Pdl& pdl : m_pdls) {
    const int32_t across = MulDiv(m_dpiX, width, 254), down = MulDiv(m_dpiY, length, 254);
    const int32_t landscapeAcross = MulDiv(m_dpiY, length, 254), landscapeDown = MulDiv(m_dpiX, width, 254);
    Bytes e(20, 0);
    Put16(e, 0, pdl.id);
    Put16(e, 2, code);
    for (size_t at : {4, 6, 12, 14}) Put16(e, at, pdl.margin);
    Put16(e, 8, static_cast<uint32_t>(across - static_cast<int32_t>(pdl.allowance)));
    Put16(e, 10, static_cast<uint32_t>(down - static_cast<int32_t>(pdl.allowance)));
    Put16(e, 16, static_cast<uint32_t>(landscapeAcross - static_cast<int32_t>(pdl.allowance)));
    Put16(e, 18, static_cast<uint32_t>(landscapeDown - static_cast<int32_t>(pdl.allowance)));
    entries.push_back(e);
  }
  Add(line, 3, item, entries);
}

// A command table: keys are command numbers or names of input bins (their bin values);
// values are numbers or "quoted text".
void Builder::TakePdlCommands(const Line& line) {
  uint32_t pdl = 0, kind = 0;
  std::vector<std::pair<uint32_t, std::string>> entries;
  for (const auto& [key, value] : line.values) {
    if (key == "pdl") { pdl = Number(line, value); continue; }
    if (key == "kind") { kind = Number(line, value); continue; }
    uint32_t command = 0;
    if (!key.empty() && (std::isdigit(static_cast<unsigned char>(key[0])) || key[0] == '-')) {
      command = Number(line, key);
    } else {
      const uint16_t position = Position(line, 5, key);
      uint16_t seen = 0;
      for (const TypedItem& item : m_items)
        if (item.type == 5 && seen++ == position) command = item.bytes[2] | (item.bytes[3] << 8);
    }
    entries.emplace_back(command, value);
  }
  Bytes item(12 + 8 * entries.size(), 0);
  Put16(item, 4, pdl);
  Put16(item, 6, kind);
  Put16(item, 8, static_cast<uint32_t>(entries.size()));
  for (size_t j = 0; j < entries.size(); ++j) {
    const auto& [command, value] = entries[j];
    Put32(item, 12 + 8 * j, command);
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
      Put32(item, 16 + 8 * j, 0x80000000u | static_cast<uint32_t>(item.size()));
      item.insert(item.end(), value.begin() + 1, value.end() - 1);
      item.push_back(0);
    } else {
      Put32(item, 16 + 8 * j, Number(line, value) & 0x7FFFFFFFu);
    }
  }
  Put32(item, 0, static_cast<uint32_t>(item.size()));
  Add(line, 13, item);
}

// A field of a list line: quotes taken off; a separator or line end inside is refused.
std::string ListField(const Line& line, const std::string& value) {
  std::string v = value.size() >= 2 && value.front() == '"' && value.back() == '"' ? value.substr(1, value.size() - 2)
                                                                                  : value;
  if (v.empty() || v.find_first_of(",\r\n") != std::string::npos) line.Fail("not a list field: " + value);
  return v;
}

void Builder::TakeListing(const Line& line) {
  ListLine l{"S", "", "-", "VZ", "", "", "", ""};
  Apply(line, {{"kind", [&](auto& v) { l.kind = ListField(line, v); }},
               {"name", [&](auto& v) { l.name = ListField(line, v); }},
               {"series", [&](auto& v) { l.series = ListField(line, v); }},
               {"brand", [&](auto& v) { l.brand = ListField(line, v); }},
               {"key", [&](auto& v) { l.key = ListField(line, v); }},
               {"file", [&](auto& v) { l.file = ListField(line, v); }},
               {"jakey", [&](auto& v) { l.japaneseKey = ListField(line, v); }},
               {"jafile", [&](auto& v) { l.japaneseFile = ListField(line, v); }}});
  if (l.japaneseKey.empty() != l.japaneseFile.empty()) line.Fail("jakey and jafile go together");
  m_listLines.push_back(l);
}

// The model's font description files: a count of {u16 value, u32 text offset} entries from
// item offset 8, then their UTF-16 names.
void Builder::TakeFontFiles(const Line& line) {
  std::vector<std::string> names;
  std::vector<uint32_t> values;
  Apply(line, {{"names", [&](auto& v) { names = Split(v, ','); }},
               {"values", [&](auto& v) { values = Numbers(line, v); }}});
  if (names.empty() || names.size() > 2) line.Fail("one or two font file names");
  if (!values.empty() && values.size() != names.size()) line.Fail("one value per font file");
  Bytes item(8 + 6 * names.size(), 0);
  Put16(item, 4, static_cast<uint32_t>(names.size()));
  for (size_t j = 0; j < names.size(); ++j) {
    Put16(item, 8 + 6 * j, values.empty() ? 0 : values[j]);
    Put32(item, 10 + 6 * j, static_cast<uint32_t>(item.size()));
    for (char c : names[j]) item.insert(item.end(), {static_cast<uint8_t>(c), 0});
    item.insert(item.end(), {0, 0});
  }
  Put32(item, 0, static_cast<uint32_t>(item.size()));
  Add(line, 11, item);
}

void Builder::Take(const Line& line) {
  const std::string& k = line.keyword;
  if (k == "model") {
    if (!m_name.empty()) line.Fail("one model per file");
    if (line.name.empty() || line.name.size() > 11) line.Fail("a model name of 1 to 11 characters");
    m_name = line.name;
  } else if (k == "set") {
    TakeModelSettings(line);
  } else if (k == "pdl") {
    Pdl pdl{Number(line, line.name), 42, 200};
    Apply(line, {{"margin", [&](auto& v) { pdl.margin = Number(line, v); }},
                 {"allowance", [&](auto& v) { pdl.allowance = Number(line, v); }}});
    m_pdls.push_back(pdl);
    m_pdlIds.push_back(static_cast<uint16_t>(pdl.id));
  } else if (k == "paper") {
    TakePaper(line);
  } else if (k == "media") {
    Bytes item(10, 0);
    Apply(line, {{"string", [&](auto& v) { Put16(item, 0, Number(line, v)); }},
                 {"value", [&](auto& v) { Put16(item, 2, Number(line, v)); }},
                 {"staple", [&](auto& v) { Put8(item, 4, Number(line, v)); }},
                 {"duplex", [&](auto& v) { Put8(item, 5, Number(line, v)); }},
                 {"punch", [&](auto& v) { Put8(item, 6, Number(line, v)); }},
                 {"fold", [&](auto& v) { Put16(item, 8, Number(line, v)); }}});
    Add(line, 4, item);
  } else if (k == "inbin") {
    Bytes item(32, 0);
    auto range = [&](size_t at, const std::string& v) {
      auto r = Numbers(line, v);
      if (r.size() != 2) line.Fail("range=min,max");
      Put16(item, at, r[1]);
      Put16(item, at + 2, r[0]);
    };
    Apply(line, {{"string", [&](auto& v) { Put16(item, 0, Number(line, v)); }},
                 {"value", [&](auto& v) { Put16(item, 2, Number(line, v)); }},
                 {"papers", [&](auto& v) { Put32(item, 4, Mask(line, 3, v)); }},
                 {"length", [&](auto& v) { range(16, v); }},
                 {"width", [&](auto& v) { range(20, v); }},
                 {"custom", [&](auto& v) { Put8(item, 24, Number(line, v)); }},
                 {"duplex", [&](auto& v) { Put8(item, 28, Number(line, v)); }},
                 {"staple", [&](auto& v) { Put8(item, 29, Number(line, v)); }}});
    Add(line, 5, item);
  } else if (k == "outbin") {
    Bytes item(12, 0);
    Apply(line, {{"string", [&](auto& v) { Put16(item, 0, Number(line, v)); }},
                 {"value", [&](auto& v) { Put16(item, 2, Number(line, v)); }},
                 {"finisher", [&](auto& v) { Put16(item, 4, Position(line, 16, v)); }},
                 {"direction", [&](auto& v) { Put16(item, 6, Number(line, v)); }},
                 {"sorter", [&](auto& v) { Put8(item, 8, Number(line, v)); }},
                 {"mailbox", [&](auto& v) { Put16(item, 10, Number(line, v)); }}});
    Add(line, 6, item);
  } else if (k == "resolution") {
    Bytes item(18, 0);
    for (size_t at = 6; at < 16; at += 2) Put16(item, at, 0xFFFF);
    Apply(line, {{"string", [&](auto& v) { Put16(item, 0, Number(line, v)); }},
                 {"dpi", [&](auto& v) {
                    auto d = Numbers(line, v);
                    if (d.size() != 2) line.Fail("dpi=x,y");
                    Put16(item, 2, d[0]);
                    Put16(item, 4, d[1]);
                  }},
                 {"dither", [&](auto& v) {
                    auto d = Numbers(line, v);
                    if (d.size() != 5) line.Fail("dither takes five values");
                    for (size_t i = 0; i < 5; ++i) Put16(item, 6 + 2 * i, d[i]);
                  }},
                 {"colorformat", [&](auto& v) { Put8(item, 16, Number(line, v)); }}});
    Add(line, 7, item);
  } else if (k == "option") {
    Bytes item(16, 0);
    Apply(line, {{"type", [&](auto& v) { Put16(item, 0, Number(line, v)); }},
                 {"string", [&](auto& v) { Put16(item, 2, Number(line, v)); }},
                 {"group", [&](auto& v) { Put16(item, 4, Number(line, v)); }},
                 {"kind", [&](auto& v) { Put8(item, 6, Number(line, v)); }},
                 {"conflicts", [&](auto& v) { Put32(item, 8, Mask(line, 2, v)); }},
                 {"requires", [&](auto& v) { Put32(item, 12, Mask(line, 2, v)); }}});
    Add(line, 2, item);
  } else if (k == "state") {
    Bytes item(12, 0);
    Apply(line, {{"options", [&](auto& v) { Put32(item, 0, v == "-" ? 0 : Mask(line, 2, v)); }},
                 {"inbins", [&](auto& v) { Put32(item, 4, Mask(line, 5, v)); }},
                 {"outbins", [&](auto& v) { Put32(item, 8, Mask(line, 6, v)); }}});
    Add(line, 8, item);
  } else if (k == "inbinset" || k == "outbinset") {
    Bytes item(4, 0);
    Apply(line, {{"bins", [&](auto& v) { Put32(item, 0, Mask(line, k == "inbinset" ? 5 : 6, v)); }}});
    Add(line, k == "inbinset" ? 254 : 255, item);
  } else if (k == "finisher") {
    Bytes item(28, 0);
    Apply(line, {{"staple", [&](auto& v) { Put8(item, 1, Number(line, v)); }},
                 {"punch", [&](auto& v) { Put16(item, 4, Number(line, v)); }},
                 {"offset", [&](auto& v) { Put8(item, 6, Number(line, v)); }},
                 {"saddle", [&](auto& v) { Put8(item, 7, Number(line, v)); }},
                 {"direction", [&](auto& v) { Put16(item, 8, Number(line, v)); }}});
    Add(line, 16, item);
  } else if (k == "mailbox") {
    Bytes item(4, 0);
    Apply(line, {{"string", [&](auto& v) { Put16(item, 0, Number(line, v)); }},
                 {"value", [&](auto& v) { Put16(item, 2, Number(line, v)); }}});
    Add(line, 17, item);
  } else if (k == "defaultres") {
    Bytes item(34, 0);
    Apply(line, {{"pdl", [&](auto& v) { Put16(item, 0, Number(line, v)); }},
                 {"values", [&](auto& v) {
                    auto d = Numbers(line, v);
                    if (d.size() > 8) line.Fail("at most 8 resolution values");
                    Put16(item, 2, static_cast<uint32_t>(d.size()));
                    for (size_t i = 0; i < d.size(); ++i) Put16(item, 4 + 2 * i, d[i]);
                  }},
                 {"qualitymask", [&](auto& v) { Put16(item, 20, Number(line, v)); }},
                 {"resmask", [&](auto& v) { Put16(item, 22, Number(line, v)); }},
                 {"quality", [&](auto& v) { Put16(item, 24, Number(line, v)); }},
                 {"high", [&](auto& v) { Put16(item, 26, Number(line, v)); }},
                 {"proof", [&](auto& v) { Put16(item, 28, Number(line, v)); }},
                 {"draft", [&](auto& v) { Put16(item, 30, Number(line, v)); }},
                 {"custom", [&](auto& v) { Put16(item, 32, Number(line, v)); }}});
    Add(line, 19, item);
  } else if (k == "memory" || k == "ramsizes") {
    Bytes item(2, 0);
    Apply(line, {{"sizes", [&](auto& v) {
                    auto s = Numbers(line, v);
                    Put16(item, 0, static_cast<uint32_t>(s.size()));
                    for (size_t i = 0; i < s.size(); ++i) Put16(item, 2 + 2 * i, s[i]);
                  }}});
    Add(line, k == "memory" ? 15 : 22, item);
  } else if (k == "fontfiles") {
    TakeFontFiles(line);
  } else if (k == "pdlcommands") {
    TakePdlCommands(line);
  } else if (k == "defaults") {
    m_defaults.push_back(line);
  } else if (k == "listing") {
    TakeListing(line);
  } else if (k == "generic") {
    Apply(line, {{"file", [&](auto& v) { m_genericFiles.push_back(ListField(line, v)); }}});
  } else {
    line.Fail("unknown line " + k);
  }
}

Model Builder::Finish() {
  if (m_name.empty()) throw TextError(m_file + ": no model line");
  if (m_pdls.empty()) throw TextError(m_file + ": no pdl line");
  // Defaults name the items of their lists; record offsets 22-38.
  static const std::map<std::string, std::pair<size_t, uint32_t>> defaults = {
      {"paper", {22, 3}},  {"media", {24, 4}},  {"inbin", {26, 5}}, {"outbin", {28, 6}},
      {"resolution", {30, 7}}, {"high", {32, 7}}, {"medium", {34, 7}}, {"low", {36, 7}},
      {"draft", {38, 7}},
  };
  for (const Line& line : m_defaults)
    for (const auto& [key, value] : line.values) {
      auto d = defaults.find(key);
      if (d == defaults.end()) line.Fail("unknown default " + key);
      SetModelField(line, d->second.first, 2, Position(line, d->second.second, value));
    }
  Put16(m_modelItem, 46, static_cast<uint32_t>(m_pdlIds.size()));
  for (size_t i = 0; i < m_pdlIds.size(); ++i) Put16(m_modelItem, 432 + 2 * i, m_pdlIds[i]);
  Model model;
  model.name = m_name;
  for (ListLine& l : m_listLines) {
    if (l.name.empty()) l.name = m_name;
    if (l.key.empty()) l.key = m_name + ".MDU";
    if (l.file.empty()) l.file = m_name + ".MDX";
  }
  model.listLines = m_listLines;
  model.genericFiles = m_genericFiles;
  model.items.push_back({1, m_modelItem, {}});
  for (TypedItem& item : m_items) model.items.push_back(std::move(item));
  return model;
}

}  // namespace

Model ParseModel(const std::string& text, const std::string& fileName) {
  Builder builder(fileName);
  std::istringstream in(text);
  std::string raw;
  for (int number = 1; std::getline(in, raw); ++number) {
    const size_t hash = raw.find('#');
    if (hash != std::string::npos) raw.erase(hash);
    if (raw.find_first_not_of(" \t\r") == std::string::npos) continue;
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    builder.Take(Tokenize(raw, fileName + ":" + std::to_string(number)));
  }
  return builder.Finish();
}

}  // namespace modelgen
