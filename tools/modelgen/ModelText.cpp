/*
 * Turns the text description of a printer model into binary items, working line by line.
 * ParseModel cuts comments, splits each line with Tokenize and hands it to a Builder, which
 * encodes item lines as they arrive and appends the result to one list. A name on such a line
 * stands for a position within its item type, and later lines refer to it through Position and
 * Mask, so an item has to be described above the lines that name it. Defaults lines wait for
 * Finish instead, which also completes the model item and puts it first.
 */
#include "ModelText.h"

#include <cctype>
#include <cstring>
#include <functional>
#include <map>
#include <sstream>

#include "../TextFields.h"
#include "UniversalWriter.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/UniversalModelLayout.h"

namespace modelgen {
namespace {

using universalwriter::Put;
namespace Item = uitem;
namespace Record = modelrec;

// Rounds a x b / c to the nearest integer, as MulDiv does.
int32_t MulDiv(int64_t a, int64_t b, int64_t c) { return static_cast<int32_t>((a * b + c / 2) / c); }

// Offset in the model item of the model-record byte `offset` by the converter's copy runs, or
// -1 for bytes that the converter does not copy from the item.
int ModelItemOffset(size_t offset) {
  // The first run that holds the record byte wins, and the distance into the run is kept. With a
  // run of 8 bytes going from item offset 40 to record offset 100, record byte 103 gives 40 + 3 =
  // 43.
  for (const Item::Run& run : Item::Model::kRuns)
    if (offset >= run.recordOffset && offset < run.recordOffset + run.length)
      return static_cast<int>(run.itemOffset + (offset - run.recordOffset));
  return -1;
}

// The record's FlagsA top byte: the converter takes only its low bits from the item.
constexpr size_t kFlagsATopByte = Record::Model::FlagsA.offset + 3;

// A model-record field given as {offset, width}.
struct RecordSpan {
  // Counted in the model record, not in the model item; SetModelField translates it byte by byte.
  size_t offset;
  size_t width;
};
template <class T>
constexpr RecordSpan Span(TypedField<T> field) {
  // Drops the value type but keeps its size, so that fields of different types fit into one table.
  // A uint16_t field at offset 10 becomes {10, 2}.
  return {field.offset, sizeof(T)};
}

// A paper sub-table entry's geometry word that becomes the paper record's `field`.
constexpr TypedField<uint16_t> Geometry(TypedField<uint16_t> field) {
  // Relies on the entry's geometry words standing in the same order as the record's fields from
  // PortraitLeft on. A field 4 bytes after PortraitLeft is element 4 / 2 = 2.
  return FieldElement(Item::SubEntry::Geometry, (field.offset - Record::Paper::PortraitLeft.offset) / sizeof(uint16_t));
}

// One line: a keyword, an optional name and key=value pairs.
struct Line {
  // File name and line number as "file:number", which Fail puts in front of its message.
  std::string where;
  std::string keyword;
  // Empty when the second token is already a key=value pair or there is none; Add then registers
  // no name.
  std::string name;
  // A vector rather than a map, because the order of the pairs and repeated keys must survive:
  // TakePdlCommands writes its table in this order.
  std::vector<std::pair<std::string, std::string>> values;

  [[noreturn]] void Fail(const std::string& what) const { throw TextError(where + ": " + what); }

  const std::string* Find(const std::string& key) const {
    for (const auto& [k, v] : values)
      if (k == key) return &v;
    return nullptr;
  }
};

// Keeps the order of the parts, since callers pick values by position. The count is not checked
// here; callers that need a fixed number test it themselves.
std::vector<uint32_t> Numbers(const Line& line, const std::string& text) {
  std::vector<uint32_t> out;
  for (const std::string& p : Split(text, ',')) out.push_back(Number(line, p));
  return out;
}

// Splits at blanks and tabs outside quotes. The text must hold at least one token, which
// ParseModel ensures by skipping blank lines. For example, inbin Tray1 value=3 gives the keyword
// inbin, the name Tray1 and the pair {value, 3}.
Line Tokenize(const std::string& text, const std::string& where) {
  Line line;
  line.where = where;
  std::vector<std::string> tokens;
  std::string token;
  bool quoted = false;
  for (char c : text) {
    if (c == '"') {
      // The quote marks stay in the token, so that TakePdlCommands can later tell "12" as text
      // from 12 as a number.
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
    // The split is at the first equals sign, so a value may contain more of them.
    const size_t eq = tokens[i].find('=');
    if (eq == std::string::npos) {
      // Only the token right after the keyword may be a bare name; a bare word further on is an
      // error, not a second name.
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
// Runs the handlers in the order of the keys on the line, not of the table. A repeated key runs
// its handler again, so with handlers that simply store, the last value stands. Handlers may hold
// references to the caller's locals, because none is kept after the call.
void Apply(const Line& line, const std::map<std::string, Handler>& handlers) {
  for (const auto& [key, value] : line.values) {
    auto h = handlers.find(key);
    if (h == handlers.end()) line.Fail("unknown key " + key + " for " + line.keyword);
    h->second(value);
  }
}

// One pdl line of the description. TakePaper turns each of these into one sub-table entry per
// paper.
struct Pdl {
  uint32_t id;
  uint32_t margin;     // 0.1 mm
  uint32_t allowance;  // dots at the model's resolution taken off the sheet's extent
};

// Collects the state of one description. Take is called for each line in file order, then Finish
// once, as it moves the items out of the builder.
class Builder {
 public:
  // The model item has its full head from the start, so settings may come in any order and the
  // code setting can read the old CodeWord before changing it.
  explicit Builder(std::string file) : m_file(std::move(file)) { m_modelItem.resize(Item::Model::kHeadSize); }

  void Take(const Line& line);
  Model Finish();

 private:
  // Gives the zero-based position among the items of this type, not in the whole item list. The
  // type is part of the key, so a paper and an input bin may share a name.
  uint16_t Position(const Line& line, uint32_t type, const std::string& name) const {
    auto it = m_names.find({type, name});
    if (it == m_names.end()) line.Fail("unknown name " + name);
    return it->second;
  }
  // Bit n stands for the item at position n of the type. Names at positions 0 and 2 give 1 | 4 =
  // 5.
  uint32_t Mask(const Line& line, uint32_t type, const std::string& names) const {
    // The star covers the items taken so far: with three of them it gives (1 << 3) - 1 = 7, and
    // with none 0. Items described further down are not included.
    if (names == "*") return m_counts.count(type) ? (1u << m_counts.at(type)) - 1 : 0;
    uint32_t mask = 0;
    for (const std::string& n : Split(names, ',')) mask |= 1u << Position(line, type, n);
    return mask;
  }
  // Appends an item and gives it the next position of its type. Every item that becomes the target
  // of a name or mask must come through here, or the positions no longer match the list.
  void Add(const Line& line, uint32_t type, Bytes bytes, std::vector<Bytes> sub = {}) {
    uint16_t& count = m_counts[type];
    // An unnamed item cannot be referred to by name, but it still takes up a position.
    if (!line.name.empty()) {
      if (m_names.count({type, line.name})) line.Fail("name used twice: " + line.name);
      m_names[{type, line.name}] = count;
    }
    ++count;
    m_items.push_back({type, std::move(bytes), std::move(sub)});
  }
  // Puts each byte of the record field into the item byte the converter makes it from; a
  // field or bits that the converter does not carry into the record are refused.
  void SetModelField(const Line& line, size_t offset, size_t width, uint32_t value) {
    // Goes byte by byte, lowest byte first, because neighbouring record bytes may come from
    // different places in the item. The value 0x1234 with width 2 puts 0x34 at offset and 0x12 at
    // offset + 1.
    for (size_t i = 0; i < width; ++i) {
      const uint8_t byte = static_cast<uint8_t>(value >> (8 * i));
      if (offset + i == kFlagsATopByte) {
        // Bits outside the mask are refused rather than dropped, so the description cannot ask for
        // a flag that would not reach the record.
        if (byte & ~Item::Model::kFlagsATopMask) line.Fail("the model record's FlagsA keeps only bits 0-27");
        Put(m_modelItem, Item::Model::FlagsATop, byte);
        continue;
      }
      // Looked up afresh for each byte, since a field may cross the end of a copy run.
      const int at = ModelItemOffset(offset + i);
      if (at < 0)
        line.Fail("the model record byte " + std::to_string(offset + i) + " does not come from the model item");
      Put(m_modelItem, TypedField<uint8_t>{static_cast<size_t>(at)}, byte);
    }
  }
  void SetModelField(const Line& line, RecordSpan field, uint32_t value) {
    SetModelField(line, field.offset, field.width, value);
  }
  void TakeModelSettings(const Line& line);
  void TakePaper(const Line& line);
  void TakePdlCommands(const Line& line);
  void TakeFontFiles(const Line& line);

  void TakeListing(const Line& line);

  std::string m_file;
  // Empty until the model line has been taken; this is how a second model line and a missing one
  // are noticed.
  std::string m_name;
  std::vector<ListLine> m_listLines;
  std::vector<std::string> m_genericFiles;
  // Kept apart from m_items, because set lines change it at any time and Finish writes the PDL ids
  // and defaults into it.
  Bytes m_modelItem;
  // The ids of m_pdls in the same order, cut to 16 bits for the model item.
  std::vector<uint16_t> m_pdlIds;
  std::vector<Pdl> m_pdls;
  // Working copy of the resolution for the paper extents, so a dpi setting has to stand above the
  // papers it is meant for.
  uint32_t m_dpiX = 600, m_dpiY = 600;
  // In file order with all types mixed; the position of an item counts only those of its own type.
  std::vector<TypedItem> m_items;
  std::map<std::pair<uint32_t, std::string>, uint16_t> m_names;
  // Items taken so far for each type, which is also the position the next one gets.
  std::map<uint32_t, uint16_t> m_counts;
  // Held back until Finish, so defaults may name items that are described further down.
  std::vector<Line> m_defaults;
};

void Builder::TakeModelSettings(const Line& line) {
  // Named model-record fields: {record offset, width}.
  static const std::map<std::string, RecordSpan> fields = {
      {"ramdiskmin", Span(Record::Model::Word52)},  {"flagsA", Span(Record::Model::FlagsA)},
      {"flagsB", Span(Record::Model::FlagsB)},      {"flagsC", Span(Record::Model::FlagsC)},
      {"word202", Span(Record::Model::CodeWord)},   {"flagsE", Span(Record::Model::FlagsE)},
      {"flagsF", Span(Record::Model::FlagsF)},      {"flagsD", Span(Record::Model::FlagsD)},
      {"ppm", Span(Record::Model::PrintRate)},      {"defaultpdl", Span(Record::Model::DefaultPdlId)},
  };
  // Each setting writes straight into the model item, so a later line can replace an earlier
  // value.
  for (const auto& [key, value] : line.values) {
    if (key == "format") {
      Put(m_modelItem, Item::Model::Format, Number(line, value));
    } else if (key == "levels") {
      // Collects all listed levels before the write, so the field holds exactly the levels of this
      // line: levels=2,3 sets both bits and levels=2 only the first.
      uint32_t bits = 0;
      for (uint32_t level : Numbers(line, value)) {
        if (level != 2 && level != 3) line.Fail("language levels are 2 and 3");
        bits |= level == 2 ? Item::Model::kLevel2 : Item::Model::kLevel3;
      }
      Put(m_modelItem, Item::Model::Levels, bits);
    } else if (key == "dpi") {
      auto dpi = Numbers(line, value);
      if (dpi.size() != 2) line.Fail("dpi=x,y");
      // Kept in the builder as well as in the item, because TakePaper needs both numbers to turn
      // sizes into dots.
      m_dpiX = dpi[0];
      m_dpiY = dpi[1];
      SetModelField(line, Span(Record::Model::DpiX), m_dpiX);
      SetModelField(line, Span(Record::Model::DpiY), m_dpiY);
    } else if (key == "code") {
      // The model code is bits 7-14 of the record's CodeWord (modelrec::Code).
      const uint32_t word = ReadField(m_modelItem.data(), Item::Model::CodeWord) & ~(0xFFu << 7);
      // Only these eight bits change and the rest of the word stays. Code 5 is stored as 5 << 7 =
      // 0x280.
      Put(m_modelItem, Item::Model::CodeWord, word | ((Number(line, value) & 0xFF) << 7));
    } else if (key == "subkind") {
      Put(m_modelItem, Item::Model::SubKind, Number(line, value));  // read when FlagsC bit 30 is set
    } else if (key == "custommin" || key == "custommax") {
      auto wl = Numbers(line, value);
      if (wl.size() != 2) line.Fail(key + "=width,length");
      const bool min = key == "custommin";
      SetModelField(line, Span(min ? Record::Model::CustomMinWidth : Record::Model::CustomMaxWidth), wl[0]);
      SetModelField(line, Span(min ? Record::Model::CustomMinLength : Record::Model::CustomMaxLength), wl[1]);
    } else if (auto f = fields.find(key); f != fields.end()) {
      SetModelField(line, f->second, Number(line, value));
    } else if (key.rfind("u8@", 0) == 0 || key.rfind("u16@", 0) == 0 || key.rfind("u32@", 0) == 0) {
      // A raw setting names the record offset after the @ sign. The character after the u is
      // enough to tell the widths apart: 8 for one byte, 1 for u16 and 3 for u32. For example,
      // u16@20=5 writes record bytes 20 and 21, under the same limits as a named field.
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
  // Values are gathered first and checked before the item is built, as the keys can come in any
  // order.
  uint32_t stringId = 0, code = 0, width = 0, length = 0, flags = 0, punch = 0, fold = 0, pflags = 0;
  Apply(line, {{"string", [&](auto& v) { stringId = Number(line, v); }},
               {"code", [&](auto& v) { code = Number(line, v); }},
               {"size", [&](auto& v) {
                  auto s = Numbers(line, v);
                  if (s.size() != 2) line.Fail("size=width,length");
                  width = s[0];
                  length = s[1];
                }},
               {"duplex", [&](auto& v) { flags |= Number(line, v) ? Item::Paper::kDuplex : 0; }},
               {"staple", [&](auto& v) { flags |= Number(line, v) ? Item::Paper::kStaple : 0; }},
               {"punch", [&](auto& v) { punch = Number(line, v); }},
               {"fold", [&](auto& v) { fold = Number(line, v); }},
               {"flags", [&](auto& v) { pflags = Number(line, v); }}});
  // Zero counts as missing here, so neither the code nor a side of the sheet can be given as 0.
  if (!width || !length || !code) line.Fail("a paper needs code and size");
  // The entries are made for the PDLs known at this point, so all pdl lines belong above the first
  // paper.
  if (m_pdls.empty()) line.Fail("papers come after the model's pdl lines");
  // The item ends after one index slot per PDL. The slots stay zero here; the pool writer fills
  // them once it has stored the entries.
  Bytes item(Item::Paper::Index(m_pdls.size()).offset, 0);
  Put(item, Item::Paper::StringId, stringId);
  Put(item, Item::Paper::Flags, pflags);
  Put(item, Item::Paper::Width, width);
  Put(item, Item::Paper::Length, length);
  Put(item, Item::Paper::Abilities, flags);
  Put(item, Item::Paper::Punch, punch);
  Put(item, Item::Paper::Fold, fold);
  Put(item, Item::Paper::IndexCount, m_pdls.size());
  std::vector<Bytes> entries;
  for (const Pdl& pdl : m_pdls) {
    // Sizes are in 0.1 mm, 254 of which make an inch. A width of 2100 at 600 dpi gives 1260000 /
    // 254, rounded to 4961 dots; an allowance of 200 leaves 4761.
    const int32_t across = MulDiv(m_dpiX, width, 254), down = MulDiv(m_dpiY, length, 254);
    // In landscape the sheet's length runs across, but each side keeps the resolution of its own
    // axis, so these are the portrait extents swapped.
    const int32_t landscapeAcross = MulDiv(m_dpiY, length, 254), landscapeDown = MulDiv(m_dpiX, width, 254);
    const int32_t allowance = static_cast<int32_t>(pdl.allowance);
    Bytes e(Item::SubEntry::kSize, 0);
    Put(e, Item::SubEntry::Variant, pdl.id);
    Put(e, Item::SubEntry::PaperCode, code);
    // The four margins get the same value and stay in 0.1 mm, unlike the extents below, which are
    // in dots.
    for (auto margin : {Record::Paper::PortraitLeft, Record::Paper::PortraitTop, Record::Paper::LandscapeLeft,
                        Record::Paper::LandscapeTop})
      Put(e, Geometry(margin), pdl.margin);
    Put(e, Geometry(Record::Paper::PortraitWidth), across - allowance);
    Put(e, Geometry(Record::Paper::PortraitLength), down - allowance);
    Put(e, Geometry(Record::Paper::LandscapeWidth), landscapeAcross - allowance);
    Put(e, Geometry(Record::Paper::LandscapeLength), landscapeDown - allowance);
    entries.push_back(e);
  }
  Add(line, Item::kTypePaper, item, entries);
}

// A command table: keys are command numbers or names of input bins (their bin values);
// values are numbers or "quoted text".
void Builder::TakePdlCommands(const Line& line) {
  // The pdl and kind keys fill the head of the item wherever they stand on the line; every other
  // key is a table entry.
  uint32_t pdl = 0, kind = 0;
  std::vector<std::pair<uint32_t, std::string>> entries;
  for (const auto& [key, value] : line.values) {
    if (key == "pdl") { pdl = Number(line, value); continue; }
    if (key == "kind") { kind = Number(line, value); continue; }
    uint32_t command = 0;
    // A digit or a minus sign at the start makes the key a number; anything else must be the name
    // of an input bin already taken.
    if (!key.empty() && (std::isdigit(static_cast<unsigned char>(key[0])) || key[0] == '-')) {
      command = Number(line, key);
    } else {
      const uint16_t position = Position(line, Item::kTypeInputBin, key);
      // Counts only the input bins in the mixed list until the wanted position is reached, then
      // reads the bin's value back from its encoded bytes.
      uint16_t seen = 0;
      for (const TypedItem& item : m_items)
        if (item.type == Item::kTypeInputBin && seen++ == position)
          command = ReadField(item.bytes.data(), Item::InputBin::Value);
    }
    entries.emplace_back(command, value);
  }
  // Sized to the end of the table, so texts can be appended behind it without moving any entry.
  Bytes item(Item::PdlCommands::Command(entries.size()).offset, 0);
  Put(item, Item::PdlCommands::PdlId, pdl);
  Put(item, Item::PdlCommands::Kind, kind);
  Put(item, Item::PdlCommands::Count, entries.size());
  for (size_t j = 0; j < entries.size(); ++j) {
    const auto& [command, value] = entries[j];
    Put(item, Item::PdlCommands::Command(j), static_cast<int32_t>(command));
    // Text needs both quote marks. Its offset is the item size before it is appended: with a table
    // ending at byte 40, a first text "AB" starts at 40, takes 3 bytes with its closing zero, and
    // the next text starts at 43.
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
      // The item offset of the text; the converter raises it to the record offset.
      Put(item, Item::PdlCommands::Value(j), Record::PdlCommands::kTextBit | static_cast<uint32_t>(item.size()));
      item.insert(item.end(), value.begin() + 1, value.end() - 1);
      item.push_back(0);
    } else {
      // The text bit is cleared so that a number cannot be mistaken for a text offset.
      Put(item, Item::PdlCommands::Value(j), Number(line, value) & ~Record::PdlCommands::kTextBit);
    }
  }
  // Written last, because the texts have made the item longer.
  Put(item, Item::PdlCommands::Length, item.size());
  Add(line, Item::kTypePdlCommands, item);
}

// A field of a list line: quotes taken off; a separator or line end inside is refused.
std::string ListField(const Line& line, const std::string& value) {
  std::string v = value.size() >= 2 && value.front() == '"' && value.back() == '"' ? value.substr(1, value.size() - 2)
                                                                                  : value;
  // An empty value is refused too, so an empty field in a ListLine can only mean that the key was
  // not given. TakeListing and Finish depend on that.
  if (v.empty() || v.find_first_of(",\r\n") != std::string::npos) line.Fail("not a list field: " + value);
  return v;
}

void Builder::TakeListing(const Line& line) {
  // Starting values for keys left out. The empty name, key and file are filled in by Finish, since
  // the model line may come later.
  ListLine l{"S", "", "-", "VZ", "", "", "", ""};
  Apply(line, {{"kind", [&](auto& v) { l.kind = ListField(line, v); }},
               {"name", [&](auto& v) { l.name = ListField(line, v); }},
               {"series", [&](auto& v) { l.series = ListField(line, v); }},
               {"brand", [&](auto& v) { l.brand = ListField(line, v); }},
               {"key", [&](auto& v) { l.key = ListField(line, v); }},
               {"file", [&](auto& v) { l.file = ListField(line, v); }},
               {"jakey", [&](auto& v) { l.japaneseKey = ListField(line, v); }},
               {"jafile", [&](auto& v) { l.japaneseFile = ListField(line, v); }}});
  // Fails when just one of the two is given; both or neither is accepted.
  if (l.japaneseKey.empty() != l.japaneseFile.empty()) line.Fail("jakey and jafile go together");
  m_listLines.push_back(l);
}

// The model's font description files: a count of {u16 value, u32 text offset} entries, then
// their UTF-16 names.
void Builder::TakeFontFiles(const Line& line) {
  std::vector<std::string> names;
  std::vector<uint32_t> values;
  Apply(line, {{"names", [&](auto& v) { names = Split(v, ','); }},
               {"values", [&](auto& v) { values = Numbers(line, v); }}});
  if (names.empty() || names.size() > 2) line.Fail("one or two font file names");
  // Values may be left out altogether, in which case each one is stored as 0.
  if (!values.empty() && values.size() != names.size()) line.Fail("one value per font file");
  const size_t entries = Item::FontFiles::kEntries;
  // Room for the count and all entries comes first, so the names can follow and their offsets are
  // simply the item size at that moment.
  Bytes item(entries + Item::TextEntry::kSize * names.size(), 0);
  Put(item, Item::FontFiles::Count, names.size());
  for (size_t j = 0; j < names.size(); ++j) {
    Put(item, Item::TextValue(entries, j), values.empty() ? 0 : values[j]);
    Put(item, Item::TextOffset(entries, j), item.size());
    // Widens each char to two bytes by adding a zero high byte, which is right for ASCII names
    // only. A name of 3 characters takes 8 bytes with its terminator.
    for (char c : names[j]) item.insert(item.end(), {static_cast<uint8_t>(c), 0});
    item.insert(item.end(), {0, 0});
  }
  Put(item, Item::FontFiles::Length, item.size());
  Add(line, Item::kTypeFontFiles, item);
}

// Picks the encoder by keyword. The simple item types share one pattern: a zeroed item of fixed
// size, handlers that put the values given, then Add. A key left out therefore keeps its zero
// unless the branch sets another start value.
void Builder::Take(const Line& line) {
  const std::string& k = line.keyword;
  if (k == "model") {
    if (!m_name.empty()) line.Fail("one model per file");
    // Eleven characters leave at least one zero byte in the 12-byte name field of the index.
    if (line.name.empty() || line.name.size() > 11) line.Fail("a model name of 1 to 11 characters");
    m_name = line.name;
  } else if (k == "set") {
    TakeModelSettings(line);
  } else if (k == "pdl") {
    // The bare word after the keyword is the PDL id, so it must be a number here. Margin and
    // allowance start at 42 and 200 and may be replaced by their keys.
    Pdl pdl{Number(line, line.name), 42, 200};
    Apply(line, {{"margin", [&](auto& v) { pdl.margin = Number(line, v); }},
                 {"allowance", [&](auto& v) { pdl.allowance = Number(line, v); }}});
    m_pdls.push_back(pdl);
    m_pdlIds.push_back(static_cast<uint16_t>(pdl.id));
  } else if (k == "paper") {
    TakePaper(line);
  } else if (k == "media") {
    namespace F = Item::MediaType;
    Bytes item(F::kSize, 0);
    Apply(line, {{"string", [&](auto& v) { Put(item, F::StringId, Number(line, v)); }},
                 {"value", [&](auto& v) { Put(item, F::Value, Number(line, v)); }},
                 {"staple", [&](auto& v) { Put(item, F::StapleAllowed, Number(line, v)); }},
                 {"duplex", [&](auto& v) { Put(item, F::DuplexAllowed, Number(line, v)); }},
                 {"punch", [&](auto& v) { Put(item, F::PunchAllowed, Number(line, v)); }},
                 {"fold", [&](auto& v) { Put(item, F::Fold, Number(line, v)); }}});
    Add(line, Item::kTypeMediaType, item);
  } else if (k == "inbin") {
    namespace F = Item::InputBin;
    Bytes item(F::kSize, 0);
    // Shared by the length and width keys, which both expect the smaller bound first.
    auto range = [&](TypedField<uint16_t> min, TypedField<uint16_t> max, const std::string& v) {
      auto r = Numbers(line, v);
      if (r.size() != 2) line.Fail("range=min,max");
      Put(item, max, r[1]);
      Put(item, min, r[0]);
    };
    // The papers mask is resolved now, so the papers a bin accepts must stand above it.
    Apply(line, {{"string", [&](auto& v) { Put(item, F::StringId, Number(line, v)); }},
                 {"value", [&](auto& v) { Put(item, F::Value, Number(line, v)); }},
                 {"papers", [&](auto& v) { Put(item, F::PaperMask, Mask(line, Item::kTypePaper, v)); }},
                 {"length", [&](auto& v) { range(F::MinLength, F::MaxLength, v); }},
                 {"width", [&](auto& v) { range(F::MinWidth, F::MaxWidth, v); }},
                 {"custom", [&](auto& v) { Put(item, F::CustomSizes, Number(line, v)); }},
                 {"duplex", [&](auto& v) { Put(item, F::DuplexAllowed, Number(line, v)); }},
                 {"staple", [&](auto& v) { Put(item, F::StapleAllowed, Number(line, v)); }}});
    Add(line, Item::kTypeInputBin, item);
  } else if (k == "outbin") {
    namespace F = Item::OutputBin;
    Bytes item(F::kSize, 0);
    // The finisher is stored as its position among the finishers, so its line has to come first.
    Apply(line, {{"string", [&](auto& v) { Put(item, F::StringId, Number(line, v)); }},
                 {"value", [&](auto& v) { Put(item, F::Value, Number(line, v)); }},
                 {"finisher", [&](auto& v) { Put(item, F::Finisher, Position(line, Item::kTypeFinisher, v)); }},
                 {"direction", [&](auto& v) { Put(item, F::Direction, Number(line, v)); }},
                 {"sorter", [&](auto& v) { Put(item, F::Sorter, Number(line, v)); }},
                 {"mailbox", [&](auto& v) { Put(item, F::Mailbox, Number(line, v)); }}});
    Add(line, Item::kTypeOutputBin, item);
  } else if (k == "resolution") {
    namespace F = Item::Resolution;
    Bytes item(F::kSize, 0);
    // Every dither word starts as -1, not 0, so a resolution without a dither key stays distinct
    // from one that asks for dither value 0.
    for (size_t i = 0; i < F::kDitherWords; ++i) Put(item, FieldElement(F::Dither, i), -1);
    Apply(line, {{"string", [&](auto& v) { Put(item, F::StringId, Number(line, v)); }},
                 {"dpi", [&](auto& v) {
                    auto d = Numbers(line, v);
                    if (d.size() != 2) line.Fail("dpi=x,y");
                    Put(item, F::DpiX, d[0]);
                    Put(item, F::DpiY, d[1]);
                  }},
                 {"dither", [&](auto& v) {
                    auto d = Numbers(line, v);
                    if (d.size() != F::kDitherWords) line.Fail("dither takes five values");
                    for (size_t i = 0; i < F::kDitherWords; ++i) Put(item, FieldElement(F::Dither, i), d[i]);
                  }},
                 {"colorformat", [&](auto& v) { Put(item, F::ColourFormat, Number(line, v)); }}});
    Add(line, Item::kTypeResolution, item);
  } else if (k == "option") {
    namespace F = Item::Option;
    Bytes item(F::kSize, 0);
    // Conflicts and requires can name only options further up: the option itself is added after
    // its keys are read, so a star does not include it either.
    Apply(line, {{"type", [&](auto& v) { Put(item, F::Code, Number(line, v)); }},
                 {"string", [&](auto& v) { Put(item, F::Value, Number(line, v)); }},
                 {"group", [&](auto& v) { Put(item, F::Group, Number(line, v)); }},
                 {"kind", [&](auto& v) { Put(item, F::Kind, Number(line, v)); }},
                 {"conflicts", [&](auto& v) { Put(item, F::Conflicts, Mask(line, Item::kTypeOption, v)); }},
                 {"requires", [&](auto& v) { Put(item, F::Requires, Mask(line, Item::kTypeOption, v)); }}});
    Add(line, Item::kTypeOption, item);
  } else if (k == "state") {
    namespace F = Item::OptionState;
    Bytes item(F::kSize, 0);
    // A lone minus sign for options means the state with no option fitted, giving the key 0.
    Apply(line, {{"options", [&](auto& v) { Put(item, F::Key, v == "-" ? 0 : Mask(line, Item::kTypeOption, v)); }},
                 {"inbins", [&](auto& v) { Put(item, F::InputBins, Mask(line, Item::kTypeInputBin, v)); }},
                 {"outbins", [&](auto& v) { Put(item, F::OutputBins, Mask(line, Item::kTypeOutputBin, v)); }}});
    Add(line, Item::kTypeOptionState, item);
  } else if (k == "inbinset" || k == "outbinset") {
    const bool in = k == "inbinset";
    Bytes item(Item::BinSet::kSize, 0);
    Apply(line, {{"bins", [&](auto& v) {
                    Put(item, Item::BinSet::Bins, Mask(line, in ? Item::kTypeInputBin : Item::kTypeOutputBin, v));
                  }}});
    Add(line, in ? Item::kTypeInputBinSets : Item::kTypeOutputBinSets, item);
  } else if (k == "finisher") {
    namespace F = Item::Finisher;
    Bytes item(F::kSize, 0);
    Apply(line, {{"staple", [&](auto& v) { Put(item, F::Staple, Number(line, v)); }},
                 {"punch", [&](auto& v) { Put(item, F::Punch, Number(line, v)); }},
                 {"offset", [&](auto& v) { Put(item, F::Offset, Number(line, v)); }},
                 {"saddle", [&](auto& v) { Put(item, F::Saddle, Number(line, v)); }},
                 {"direction", [&](auto& v) { Put(item, F::Direction, Number(line, v)); }}});
    Add(line, Item::kTypeFinisher, item);
  } else if (k == "mailbox") {
    namespace F = Item::Mailbox;
    Bytes item(F::kSize, 0);
    Apply(line, {{"string", [&](auto& v) { Put(item, F::StringId, Number(line, v)); }},
                 {"value", [&](auto& v) { Put(item, F::Value, Number(line, v)); }}});
    Add(line, Item::kTypeMailbox, item);
  } else if (k == "defaultres") {
    namespace F = Item::DefaultResolution;
    Bytes item(F::kSize, 0);
    Apply(line, {{"pdl", [&](auto& v) { Put(item, F::PdlId, Number(line, v)); }},
                 {"values", [&](auto& v) {
                    auto d = Numbers(line, v);
                    // Checked before anything is put, as the values go into a fixed array that
                    // other fields must not be overwritten by.
                    if (d.size() > Record::DefaultResolution::kMaxValues) line.Fail("at most 8 resolution values");
                    Put(item, F::Count, d.size());
                    for (size_t i = 0; i < d.size(); ++i) Put(item, FieldElement(F::Values, i), d[i]);
                  }},
                 {"qualitymask", [&](auto& v) { Put(item, F::QualityMask, Number(line, v)); }},
                 {"resmask", [&](auto& v) { Put(item, F::ResolutionMask, Number(line, v)); }},
                 {"quality", [&](auto& v) { Put(item, F::DefaultQuality, Number(line, v)); }},
                 {"high", [&](auto& v) { Put(item, F::HighQuality, Number(line, v)); }},
                 {"proof", [&](auto& v) { Put(item, F::Proof, Number(line, v)); }},
                 {"draft", [&](auto& v) { Put(item, F::Draft, Number(line, v)); }},
                 {"custom", [&](auto& v) { Put(item, F::Custom, Number(line, v)); }}});
    Add(line, Item::kTypeDefaultResolution, item);
  } else if (k == "memory" || k == "ramsizes") {
    // Begins with the count alone; the sizes follow it, so the item is as long as its list needs.
    Bytes item(Item::SizeList::Count.end(), 0);
    Apply(line, {{"sizes", [&](auto& v) {
                    auto s = Numbers(line, v);
                    Put(item, Item::SizeList::Count, s.size());
                    for (size_t i = 0; i < s.size(); ++i) Put(item, FieldElement(Item::SizeList::Entries, i), s[i]);
                  }}});
    Add(line, k == "memory" ? Item::kTypeMemorySizes : Item::kTypeRamSizes, item);
  } else if (k == "fontfiles") {
    TakeFontFiles(line);
  } else if (k == "pdlcommands") {
    TakePdlCommands(line);
  } else if (k == "defaults") {
    // Stored unread, so a wrong key or name in it is reported only by Finish, still with this
    // line's own position.
    m_defaults.push_back(line);
  } else if (k == "listing") {
    TakeListing(line);
  } else if (k == "generic") {
    Apply(line, {{"file", [&](auto& v) { m_genericFiles.push_back(ListField(line, v)); }}});
  } else {
    line.Fail("unknown line " + k);
  }
}

// Resolves what had to wait for the whole file, then assembles the result. It runs after the last
// Take.
Model Builder::Finish() {
  if (m_name.empty()) throw TextError(m_file + ": no model line");
  if (m_pdls.empty()) throw TextError(m_file + ": no pdl line");
  // Defaults name the items of their lists: {model-record field, item type}.
  namespace M = Record::Model;
  // The type beside each field tells which list the name is looked up in; the five resolution keys
  // all search the same one.
  static const std::map<std::string, std::pair<TypedField<uint16_t>, uint32_t>> defaults = {
      {"paper", {M::DefaultPaperItem, Item::kTypePaper}},
      {"media", {M::DefaultMediaTypeItem, Item::kTypeMediaType}},
      {"inbin", {M::DefaultInputBinItem, Item::kTypeInputBin}},
      {"outbin", {M::DefaultOutputBinItem, Item::kTypeOutputBin}},
      {"resolution", {M::DefaultResolutionItem, Item::kTypeResolution}},
      {"high", {M::ResolutionHighItem, Item::kTypeResolution}},
      {"medium", {M::ResolutionMediumItem, Item::kTypeResolution}},
      {"low", {M::ResolutionLowItem, Item::kTypeResolution}},
      {"draft", {M::ResolutionDraftItem, Item::kTypeResolution}},
  };
  for (const Line& line : m_defaults)
    for (const auto& [key, value] : line.values) {
      auto d = defaults.find(key);
      if (d == defaults.end()) line.Fail("unknown default " + key);
      // The record holds the position of the item, not its value: naming the third paper stores 2.
      SetModelField(line, Span(d->second.first), Position(line, d->second.second, value));
    }
  // The ids are written in the order of the pdl lines, the same order as each paper's sub-table
  // entries.
  Put(m_modelItem, Item::Model::ValueCount, m_pdlIds.size());
  for (size_t i = 0; i < m_pdlIds.size(); ++i) Put(m_modelItem, FieldElement(Item::Model::Values, i), m_pdlIds[i]);
  Model model;
  model.name = m_name;
  for (ListLine& l : m_listLines) {
    // The model name is known by now. For a model named ABC the missing key becomes ABC.MDU and
    // the missing file ABC.MDX.
    if (l.name.empty()) l.name = m_name;
    if (l.key.empty()) l.key = m_name + ".MDU";
    if (l.file.empty()) l.file = m_name + ".MDX";
  }
  model.listLines = m_listLines;
  model.genericFiles = m_genericFiles;
  // Copied in only after the defaults and PDL ids have been written, as later changes to
  // m_modelItem would not reach this copy.
  model.items.push_back({Item::kTypeModel, m_modelItem, {}});
  for (TypedItem& item : m_items) model.items.push_back(std::move(item));
  return model;
}

}  // namespace

Model ParseModel(const std::string& text, const std::string& fileName) {
  Builder builder(fileName);
  std::istringstream in(text);
  std::string raw;
  // The number goes up for skipped lines as well, so errors point at the real line of the file.
  for (int number = 1; std::getline(in, raw); ++number) {
    const size_t hash = raw.find('#');
    // Everything from the first # on is dropped before quotes are looked at, so quoted text cannot
    // contain one.
    if (hash != std::string::npos) raw.erase(hash);
    // Tokenize takes the first token without checking, so lines that hold nothing but blanks must
    // stop here.
    if (raw.find_first_not_of(" \t\r") == std::string::npos) continue;
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    builder.Take(Tokenize(raw, fileName + ":" + std::to_string(number)));
  }
  return builder.Finish();
}

}  // namespace modelgen
