// The reader's parser: escape sequences, text, HP-GL/2, the job envelope and the decoders of
// raster rows, soft fonts and bitmap characters.
#include <cctype>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <set>

#include "Pcl5eReader.h"
#include "PjlLineChecker.h"

namespace p5read {

namespace {

// Turns the bytes of a print job into a flat list of items and stops at the first thing it doesn't
// accept; throughout, an empty string means success and other text names the fault. ReadJob cuts
// the job into PJL envelopes and PCL streams, hands each stream to Parse and then checks the soft
// fonts among its items. Parser walks one stream with a single position and switches between PCL
// and HP-GL/2 as the mode commands pass. The raster, soft-font and glyph decoders run separately
// on bytes or items the caller supplies, and the raster ones carry the seed row from call to call.
constexpr char kEsc = 27;
const std::string kUel = "\x1b%-12345X";

// The commands the reader knows: group, terminator, range of the value, whether data follow.
struct Known {
  const char* group;
  char terminator;
  // Both ends are allowed. A missing value counts as 0, so a command whose minimum is above 0,
  // such as ESC&l#X, is refused without one.
  double min, max;
  // When true, the value is the number of raw bytes after the terminator. Such an entry needs a
  // minimum of 0 or more, because Escape casts the value to size_t.
  bool data;
};
// Terminators stand here in upper case, since Escape folds the lower-case ones of combined
// sequences before the lookup. A data command entered with false would have its bytes parsed as
// text and commands.
const Known kKnown[] = {
    {"&l", 'X', 1, 999, false},    {"&l", 'S', 0, 2, false},      {"&l", 'U', -32767, 32767, false},
    {"&l", 'Z', -32767, 32767, false}, {"&l", 'G', 0, 255, false}, {"&l", 'M', 0, 255, false},
    {"&l", 'H', 0, 255, false},    {"&l", 'A', 0, 255, false},    {"&l", 'O', 0, 3, false},
    {"&l", 'E', 0, 65535, false},  {"&l", 'F', 0, 65535, false},  {"&l", 'C', 0, 65535, false},
    {"&l", 'D', 0, 48, false},
    {"&a", 'G', 0, 2, false},      {"&a", 'P', 0, 270, false},    {"&a", 'L', 0, 65535, false},
    {"&a", 'M', 0, 65535, false},  {"&a", 'H', -1e9, 1e9, false}, {"&a", 'V', -1e9, 1e9, false},
    {"&k", 'H', 0, 65535, false},  {"&u", 'D', 96, 7200, false},  {"*p", 'X', -1e9, 1e9, false},
    {"*p", 'Y', -1e9, 1e9, false}, {"*p", 'R', 0, 1, false},      {"(s", 'P', 0, 1, false},
    {"(s", 'V', 0, 999.75, false}, {"(s", 'H', 0, 999.99, false}, {"(s", 'S', 0, 32767, false},
    {"(s", 'B', -7, 7, false},     {"(s", 'T', 0, 65535, false},  {"(s", 'W', 0, 32767, true},
    {")s", 'W', 0, 32767, true},   {"&t", 'P', 0, 1008, false},   {"&c", 'T', -1, 0, false},
    {"*t", 'R', 75, 1200, false},  {"*t", 'V', 0, 65535, false},  {"*t", 'H', 0, 65535, false},
    {"*t", 'K', 0, 1, false},      {"*r", 'F', 0, 3, false},      {"*r", 'A', 0, 3, false},
    {"*r", 'S', 0, 65535, false},  {"*r", 'T', 0, 65535, false},  {"*r", 'C', 0, 0, false},
    {"*r", 'B', 0, 0, false},      {"*b", 'Y', -32767, 32767, false}, {"*b", 'M', 0, 5, false},
    {"*b", 'W', 0, 65535, true},   {"*c", 'G', 0, 65535, false},  {"*c", 'A', 0, 1e9, false},
    {"*c", 'B', 0, 1e9, false},    {"*c", 'H', 0, 1e9, false},    {"*c", 'V', 0, 1e9, false},
    {"*c", 'P', 0, 5, false},      {"*c", 'K', 0, 1e9, false},    {"*c", 'L', 0, 1e9, false},
    {"*c", 'T', 0, 0, false},      {"*c", 'X', 0, 1e9, false},    {"*c", 'Y', 0, 1e9, false},
    {"*c", 'D', 0, 32767, false},  {"*c", 'E', 0, 65535, false},  {"*c", 'F', 0, 6, false},
    {"*c", 'W', 0, 65535, true},   {"*c", 'Q', 0, 5, false},      {"*v", 'T', 0, 4, false},
    {"*v", 'N', 0, 1, false},      {"*v", 'O', 0, 1, false},      {"*l", 'O', 0, 255, false},
    {"*l", 'R', 0, 1, false},      {"%", 'A', 0, 1, false},       {"%", 'B', -1, 3, false},
    {"(", 'X', 0, 32767, false},   {")", 'X', 0, 32767, false},   {"&p", 'X', 0, 65535, true},
};

const Known* Find(const std::string& group, char terminator) {
  for (const Known& k : kKnown)
    if (group == k.group && terminator == k.terminator) return &k;
  return nullptr;
}

// The HP-GL/2 mnemonics the reader knows.
const std::set<std::string> kMnemonics = {
    "AA", "AC", "AD", "AR", "AT", "BP", "BR", "BZ", "CF", "CI", "CO", "CP", "DF", "DI", "DR", "DT", "DV", "EA",
    "EP", "ER", "ES", "EW", "FI", "FN", "FP", "FR", "FT", "IN", "IP", "IR", "IW", "LA", "LB", "LO", "LT", "MC",
    "NP", "PA", "PC", "PD", "PE", "PM", "PP", "PR", "PS", "PU", "PW", "RA", "RF", "RO", "RP", "RR", "SA", "SB",
    "SC", "SD", "SI", "SL", "SM", "SP", "SR", "SS", "SV", "TD", "TR", "UL", "WG", "WU"};

// The offset counts from the start of the string given to Parse. In a job read by ReadJob that is
// the byte after the ENTER LANGUAGE line, not the start of the job.
std::string At(size_t offset, const std::string& text) { return "at " + std::to_string(offset) + ": " + text; }

// Takes a plain char of any value; std::isdigit would need a cast to unsigned char first.
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Every method starts at m_i and leaves it behind what it consumed. After a fault the items
// already read stay in the output, and the parser isn't resumed.
class Parser {
 public:
  // Keeps only a view and a pointer, so the bytes and the vector must outlive the parser.
  Parser(std::string_view s, std::vector<Item>* out) : m_s(s), m_out(out) {}
  std::string Run();

 private:
  std::string Escape();
  std::string Hpgl();
  // Reads the body of a PE command into the item's points, up to and including its ";" or up to an
  // ESC.
  std::string PeNumbers(Item* item);
  // Unsigned, so that range checks such as 191 to 254 hold where char is signed.
  uint8_t Byte(size_t i) const { return static_cast<uint8_t>(m_s[i]); }

  std::string_view m_s;
  std::vector<Item>* m_out;
  size_t m_i = 0;
  // Set by ESC%#B, cleared by ESC%#A and by the reset ESC E.
  bool m_hpgl = false;
  // The byte that ends an LB label, ETX (3) by default. DT changes it; IN, "DT;" and ESC E restore
  // it. It survives a return to PCL in between.
  uint8_t m_terminator = 3;
};

// Each round consumes at least one byte or returns a fault. Hpgl may find nothing but separators,
// yet it is called only on a byte that isn't ESC, so the loop still moves on.
std::string Parser::Run() {
  while (m_i < m_s.size()) {
    const char c = m_s[m_i];
    if (c == kEsc) {
      if (std::string f = Escape(); !f.empty()) return f;
      continue;
    }
    if (m_hpgl) {
      if (std::string f = Hpgl(); !f.empty()) return f;
      continue;
    }
    Item item;
    item.offset = m_i;
    // Each control byte becomes an item of its own, which lets Name read its code from data[0].
    // "A", CR, "B" gives three items.
    if (static_cast<uint8_t>(c) < 32) {
      item.kind = Item::kControl;
      item.data = std::string(1, c);
      ++m_i;
    } else {
      item.kind = Item::kText;
      while (m_i < m_s.size() && m_s[m_i] != kEsc && static_cast<uint8_t>(m_s[m_i]) >= 32) item.data += m_s[m_i++];
    }
    m_out->push_back(std::move(item));
  }
  // A stream has to be back in PCL at its end, through ESC%#A or a reset.
  if (m_hpgl) return At(m_i, "the stream ends in HP-GL/2");
  return "";
}

// Expects m_i on the ESC. Reads a two-character sequence, or a parameterized one with all its
// combined commands and their data.
std::string Parser::Escape() {
  const size_t start = m_i++;
  if (m_i >= m_s.size()) return At(start, "the stream ends after ESC");
  const uint8_t c1 = Byte(m_i);
  // The second byte alone tells the two forms apart: 48 to 126 completes a two-character sequence,
  // 33 to 47 opens a parameterized one.
  if (c1 >= 48 && c1 <= 126) {
    Item item;
    item.kind = Item::kTwoChar;
    item.offset = start;
    item.group = std::string(1, static_cast<char>(c1));
    ++m_i;
    if (c1 == 'E') {
      m_hpgl = false;
      m_terminator = 3;
    }
    m_out->push_back(item);
    return "";
  }
  if (c1 < 33 || c1 > 47) return At(start, "ESC followed by " + std::to_string(c1));
  std::string group(1, static_cast<char>(c1));
  ++m_i;
  // The group character is optional: "&l" has one, while in ESC%0A the digit already belongs to
  // the value and the group stays "%".
  if (m_i < m_s.size() && Byte(m_i) >= 96 && Byte(m_i) <= 126) group += m_s[m_i++];
  // Inside HP-GL/2 the only parameterized sequence accepted is ESC%, which switches the mode.
  if (m_hpgl && group != "%") return At(start, "escape sequence ESC" + group + " inside HP-GL/2");
  // Must come before the value loop, which would take the "-" for a sign and report the exit
  // sequence as an unknown command.
  if (group == "%" && m_i < m_s.size() && m_s[m_i] == '-') {
    // The Universal Exit Language ends the stream's part of the job.
    if (m_s.substr(start, kUel.size()) != kUel) return At(start, "malformed ESC%-");
    return At(start, "a Universal Exit Language inside the PCL stream");
  }
  // One round per command of a combined sequence. ESC&l1o6E gives two items, ESC&l#O with 1 and
  // ESC&l#E with 6, both with the group "&l" and the offset of the one ESC.
  for (;;) {
    Item item;
    item.kind = Item::kCommand;
    item.group = group;
    item.offset = start;
    const size_t valueAt = m_i;
    if (m_i < m_s.size() && (m_s[m_i] == '+' || m_s[m_i] == '-')) ++m_i;
    while (m_i < m_s.size() && IsDigit(m_s[m_i])) ++m_i;
    if (m_i < m_s.size() && m_s[m_i] == '.') {
      ++m_i;
      while (m_i < m_s.size() && IsDigit(m_s[m_i])) ++m_i;
    }
    // Kept as written, sign and decimals included; it may be empty.
    item.value = std::string(m_s.substr(valueAt, m_i - valueAt));
    if (m_i >= m_s.size()) return At(start, "the stream ends inside ESC" + group);
    const uint8_t p = Byte(m_i++);
    // An upper-case terminator (64 to 94) ends the sequence, a lower-case one (96 to 126) lets
    // another value follow under the same group.
    const bool last = p >= 64 && p <= 94;
    if (!last && !(p >= 96 && p <= 126)) return At(m_i - 1, "bad parameter character " + std::to_string(p));
    item.terminator = static_cast<char>(last ? p : p - 32);
    // In ESC(8U the number and the letter together name a symbol set, so these pass without lookup
    // or range. Only terminator X, which selects a font by its number, goes through the table.
    const bool symbolSet = (group == "(" || group == ")") && item.terminator != 'X';
    const Known* known = symbolSet ? nullptr : Find(group, item.terminator);
    if (!known && !symbolSet) return At(start, "unknown command ESC" + group + "#" + item.terminator);
    const double v = item.Number();
    if (known && (v < known->min || v > known->max))
      return At(start, "ESC" + group + item.value + item.terminator + ": value out of range");
    if (known && known->data) {
      // The range check above has already excluded negative values, which makes the cast valid; a
      // fraction is dropped.
      const size_t n = static_cast<size_t>(v);
      if (m_i + n > m_s.size()) return At(start, "data of ESC" + group + "#" + item.terminator + " cut short");
      item.data = std::string(m_s.substr(m_i, n));
      // Steps over the data unparsed, so that an ESC byte in a raster row or a font doesn't start
      // a sequence.
      m_i += n;
    }
    if (group == "%") {
      if (item.terminator == 'B') {
        m_hpgl = true;
      } else {
        m_hpgl = false;
      }
    }
    m_out->push_back(std::move(item));
    if (last) return "";
  }
}

// Numbers come in pairs of x and y. A flag applies to the next point alone and must stand before
// it.
std::string Parser::PeNumbers(Item* item) {
  bool penUp = false, absolute = false;
  std::vector<int64_t> pending;
  while (m_i < m_s.size()) {
    const uint8_t b = Byte(m_i);
    if (b == ';') {
      ++m_i;
      item->closed = true;
      break;
    }
    // In the 8-bit mode every byte from 63 on is a digit: only ";" or ESC ends the command.
    if (b == kEsc) break;
    if (b == '<') {
      penUp = true;
      ++m_i;
      continue;
    }
    if (b == '=') {
      absolute = true;
      ++m_i;
      continue;
    }
    // These flags would select a pen, set fraction bits or switch to 7-bit digits. The decoding
    // below handles plain 8-bit numbers only, so they are refused rather than misread.
    if (b == '>' || b == '7' || b == ':') return At(m_i, "PE flag " + std::string(1, static_cast<char>(b)) + " not expected");
    // One number: continuing bytes 63-126, the last 191-254.
    uint64_t value = 0;
    // Digits carry six bits each, the lowest first. The bytes 71 and 194 are the digits 8 and 3: 8
    // + 3 * 64 = 200, which is the number 100.
    int shift = 0;
    for (;;) {
      if (m_i >= m_s.size()) return At(m_i, "PE number never ends");
      const uint8_t d = Byte(m_i++);
      if (d >= 63 && d <= 126) {
        value |= uint64_t(d - 63) << shift;
      } else if (d >= 191 && d <= 254) {
        value |= uint64_t(d - 191) << shift;
        break;
      } else {
        return At(m_i - 1, "byte " + std::to_string(d) + " inside a PE number");
      }
      shift += 6;
      // Keeps the shift below 64, where shifting a uint64_t is still defined. The digit at shift
      // 60 is the last one allowed.
      if (shift > 60) return At(m_i, "PE number too long");
    }
    // The lowest bit is the sign and the rest the magnitude: 200 reads as 100, 201 as -100.
    const int64_t number = (value & 1) ? -static_cast<int64_t>(value >> 1) : static_cast<int64_t>(value >> 1);
    pending.push_back(number);
    if (pending.size() == 2) {
      item->points.push_back({pending[0], pending[1], penUp, absolute});
      pending.clear();
      penUp = absolute = false;
    }
  }
  // Catches an x without its y, and a flag with no point after it.
  if (!pending.empty() || penUp || absolute) return At(m_i, "PE ends inside a point");
  return "";
}

// Reads one command with its parameters. Separators in front are skipped, and if only an ESC or
// the end follows them, no item is added.
std::string Parser::Hpgl() {
  while (m_i < m_s.size() && (m_s[m_i] == ';' || m_s[m_i] == ' ' || m_s[m_i] == '\r' || m_s[m_i] == '\n')) ++m_i;
  if (m_i >= m_s.size() || m_s[m_i] == kEsc) return "";
  const size_t start = m_i;
  if (m_i + 2 > m_s.size()) return At(start, "the stream ends inside an HP-GL/2 mnemonic");
  std::string mnemonic(m_s.substr(m_i, 2));
  // Mnemonics may come in either case; items hold them in upper case.
  for (char& c : mnemonic) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (!kMnemonics.count(mnemonic)) return At(start, "unknown HP-GL/2 mnemonic " + mnemonic);
  m_i += 2;
  Item item;
  item.kind = Item::kHpgl;
  item.mnemonic = mnemonic;
  item.offset = start;
  // A label is raw text, so it is cut at the terminator before any parsing of numbers or ";" could
  // touch it. The terminator is consumed but not stored.
  if (mnemonic == "LB") {
    const size_t end = m_s.find(static_cast<char>(m_terminator), m_i);
    if (end == std::string_view::npos) return At(start, "a label that never ends");
    item.data = std::string(m_s.substr(m_i, end - m_i));
    item.labelTerminator = m_terminator;
    m_i = end + 1;
  } else if (mnemonic == "DT") {
    if (m_i >= m_s.size()) return At(start, "the stream ends in DT");
    // "DT;" restores ETX. The ";" is left in place for the common check at the end, which marks
    // the item closed.
    if (m_s[m_i] == ';') {
      m_terminator = 3;
    } else {
      m_terminator = Byte(m_i++);
      if (m_terminator == 0 || m_terminator == 5 || m_terminator == 27 || m_terminator == ';')
        return At(start, "DT with a terminator the printer refuses");
    }
    item.labelTerminator = m_terminator;
  } else if (mnemonic == "PE") {
    // PeNumbers consumes the closing ";" itself and sets closed.
    if (std::string f = PeNumbers(&item); !f.empty()) return f;
  } else {
    if (mnemonic == "IN") m_terminator = 3;
    // Collects numbers until a byte that can't begin one, so in PU10,20PD the list ends at the
    // next mnemonic without needing a ";".
    for (;;) {
      while (m_i < m_s.size() && (m_s[m_i] == ',' || m_s[m_i] == ' ')) ++m_i;
      if (m_i >= m_s.size()) break;
      const char c = m_s[m_i];
      if (!(IsDigit(c) || c == '-' || c == '+' || c == '.')) break;
      const size_t at = m_i;
      if (c == '-' || c == '+') ++m_i;
      while (m_i < m_s.size() && (IsDigit(m_s[m_i]) || m_s[m_i] == '.')) ++m_i;
      const std::string text(m_s.substr(at, m_i - at));
      char* end = nullptr;
      const double v = std::strtod(text.c_str(), &end);
      // The scan above accepts any mix of digits and points; strtod has to use up all of it, which
      // refuses "1.2.3" or a lone "-".
      if (end != text.c_str() + text.size() || text.find(',') != std::string::npos)
        return At(at, "bad HP-GL/2 number " + text);
      item.params.push_back(v);
    }
  }
  // A command ended by the next mnemonic or by an ESC is valid too, but stays marked as not
  // closed.
  if (m_i < m_s.size() && m_s[m_i] == ';') {
    item.closed = true;
    ++m_i;
  }
  m_out->push_back(std::move(item));
  return "";
}

}  // namespace

double Item::Number() const { return value.empty() ? 0 : std::strtod(value.c_str(), nullptr); }

// Puts "#" in place of the value, so that ESC&l1O and ESC&l0O share the name "ESC&l#O". The checks
// in this file compare these strings; the reset is "ESCE".
std::string Item::Name() const {
  switch (kind) {
    case kCommand: return std::string("ESC") + group + "#" + terminator;
    case kTwoChar: return "ESC" + group;
    case kText: return "TEXT";
    case kControl: return "CTRL" + std::to_string(static_cast<int>(static_cast<uint8_t>(data[0])));
    case kHpgl: return "HPGL:" + mnemonic;
  }
  return "";
}

// Empties the list first. On a fault it holds the items read before the fault.
std::string Parse(std::string_view pcl, std::vector<Item>* items) {
  items->clear();
  return Parser(pcl, items).Run();
}

// The envelope pieces between the streams hold one job's trailer and the next job's header;
// the line checker reads each piece whole.
namespace {

// Every font header and TrueType character of a stream as its format defines it, a
// character in several blocks put together; a character still waiting for blocks when another
// begins or the stream ends is cut short.
std::string CheckSoftFonts(const std::vector<Item>& items) {
  CharacterBlocks blocks;
  // The code set by the latest ESC*c#E; it holds for all character blocks until the next one.
  uint32_t code = 0;
  // True while the character begun at openAt still needs blocks.
  bool open = false;
  size_t openAt = 0;
  for (const Item& item : items) {
    if (item.kind != Item::kCommand) continue;
    const std::string name = item.Name();
    const std::string at = "at " + std::to_string(item.offset);
    if (name == "ESC*c#E") {
      code = static_cast<uint32_t>(item.Number());
    } else if (name == "ESC)s#W") {
      FontHeader header;
      if (std::string f = ReadFontHeader(item.data, &header); !f.empty()) return at + " font header: " + f;
    } else if (name == "ESC(s#W" && item.data.size() >= 2 && uint8_t(item.data[0]) == 15) {
      // Byte 1 of a block is 0 in a character's first block. Bitmap characters, whose format byte
      // isn't 15, don't get here.
      const bool continuation = item.data[1] != 0;
      if (open && !continuation) return "at " + std::to_string(openAt) + " TrueType character cut short";
      if (std::string f = blocks.Add(code, item.data); !f.empty()) return at + " TrueType character: " + f;
      TrueTypeCharacter character;
      // Reads the joined bytes again after each block, since only their total length against the
      // declared data size shows whether the character is complete.
      if (std::string f = ReadTrueTypeCharacter(blocks.definition, &character); !f.empty())
        return at + " TrueType character: " + f;
      // Set by the first block only, so that a cut-short fault points at the character's start and
      // not at its latest block.
      if (!open) openAt = item.offset;
      open = character.continued;
    }
  }
  if (open) return "at " + std::to_string(openAt) + " TrueType character cut short";
  return "";
}

// The duplex setting of a job header: @PJL SET DUPLEX=ON|OFF and @PJL SET BINDING=LONGEDGE|
// SHORTEDGE (PJL's keywords and values in any case, blanks around the "="); off unless set.
int PjlDuplex(const std::string& envelope) {
  bool on = false, shortEdge = false;
  size_t at = 0;
  while (at < envelope.size()) {
    size_t end = envelope.find('\n', at);
    if (end == std::string::npos) end = envelope.size();
    std::string line;
    // Drops blanks and folds case, so "@PJL set duplex = on" compares equal to "@PJLSETDUPLEX=ON".
    for (size_t i = at; i < end; ++i)
      if (envelope[i] != ' ' && envelope[i] != '\t' && envelope[i] != '\r')
        line += static_cast<char>(std::toupper(static_cast<unsigned char>(envelope[i])));
    // Later lines override earlier ones, and the order of DUPLEX and BINDING doesn't matter.
    if (line == "@PJLSETDUPLEX=ON") on = true;
    if (line == "@PJLSETDUPLEX=OFF") on = false;
    if (line == "@PJLSETBINDING=SHORTEDGE") shortEdge = true;
    if (line == "@PJLSETBINDING=LONGEDGE") shortEdge = false;
    at = end + 1;
  }
  return on ? (shortEdge ? 2 : 1) : 0;
}

}  // namespace

// Alternates between envelope and stream until no further ENTER LANGUAGE line is found. On a fault
// the job keeps what was gathered up to there.
std::string ReadJob(std::string_view bytes, Job* job) {
  *job = Job{};
  // Matched byte for byte, including the blank before the line end.
  static const std::string kEnter = "@PJL ENTER LANGUAGE=PCL \r\n";
  size_t at = 0;
  for (;;) {
    const size_t enter = bytes.find(kEnter, at);
    const std::string envelope(bytes.substr(at, enter == std::string_view::npos ? std::string_view::npos : enter + kEnter.size() - at));
    if (std::string f = pdltest::CheckPjlLines(envelope); !f.empty()) return "envelope: " + f;
    // From the second piece on, the envelope also holds the trailer of the job before it.
    if (job->jobs > 0 && envelope.find("@PJL EOJ") == std::string::npos) return "a job without its end of job";
    if (enter == std::string_view::npos) {
      job->after = envelope;
      break;
    }
    if (envelope.find(kUel) == std::string::npos) return "a job header without the Universal Exit Language";
    if (job->jobs == 0) {
      // Header and duplex setting are taken from the first job alone.
      job->before = envelope;
      job->duplex = PjlDuplex(envelope);
    }
    const size_t streamAt = enter + kEnter.size();
    const size_t end = bytes.find(kUel, streamAt);
    if (end == std::string_view::npos) return "the PCL stream is not closed by the Universal Exit Language";
    std::vector<Item> items;
    if (std::string f = Parse(bytes.substr(streamAt, end - streamAt), &items); !f.empty())
      return "job " + std::to_string(job->jobs + 1) + " " + f;
    if (items.empty() || items[0].Name() != "ESCE") return "the stream does not begin with the printer reset";
    // Runs per stream, so a character can't be continued in the next job.
    if (std::string f = CheckSoftFonts(items); !f.empty()) return "job " + std::to_string(job->jobs + 1) + " " + f;
    // Items of all jobs go into one list, but each offset still counts from its own stream.
    job->items.insert(job->items.end(), items.begin(), items.end());
    ++job->jobs;
    // Stays on the exit sequence instead of passing it, so that the next envelope begins with it
    // and meets the check above.
    at = end;
  }
  if (job->jobs == 0) return "no @PJL ENTER LANGUAGE=PCL line";
  return "";
}

// --- Raster ---------------------------------------------------------------------------------

std::string DecodeRow(int method, std::string_view d, size_t rowBytes, std::vector<uint8_t>* seed) {
  // The seed is the previous row on entry and the decoded row on success. It is sized here because
  // method 3 copies it; a missing row counts as zeros.
  seed->resize(rowBytes, 0);
  std::vector<uint8_t> row;
  switch (method) {
    case 0:
      row.assign(d.begin(), d.end());
      break;
    case 1:  // run-length pairs: count - 1, byte
      if (d.size() % 2) return "method 1 data of odd length";
      for (size_t i = 0; i < d.size(); i += 2) row.insert(row.end(), static_cast<uint8_t>(d[i]) + 1u, static_cast<uint8_t>(d[i + 1]));
      break;
    case 2: {  // PackBits
      for (size_t i = 0; i < d.size();) {
        // A control byte n of 0 to 127 is followed by n + 1 literal bytes; -1 to -127 repeats the
        // next byte 1 - n times, so 0xFE (-2) gives three copies. -128 does nothing.
        const int8_t n = static_cast<int8_t>(d[i++]);
        if (n >= 0) {
          if (i + size_t(n) + 1 > d.size()) return "method 2 literal run cut short";
          row.insert(row.end(), d.begin() + static_cast<std::ptrdiff_t>(i), d.begin() + static_cast<std::ptrdiff_t>(i + size_t(n) + 1));
          i += size_t(n) + 1;
        } else if (n != -128) {
          if (i >= d.size()) return "method 2 repeat run cut short";
          row.insert(row.end(), size_t(1 - n), static_cast<uint8_t>(d[i++]));
        }
      }
      break;
    }
    case 3: {  // delta row against the seed
      // Starts from a copy, so bytes not replaced carry over and empty data repeats the row above.
      row = *seed;
      size_t pos = 0;
      for (size_t i = 0; i < d.size();) {
        const uint8_t c = static_cast<uint8_t>(d[i++]);
        // The top three bits hold the count less one, the low five the offset: 0x41 skips one byte
        // and replaces three.
        size_t count = (c >> 5) + 1;
        size_t offset = c & 31;
        if (offset == 31) {
          uint8_t more;
          // An offset of 31 goes on in further bytes until one is below 255: 31, 255, 4 makes 290.
          do {
            if (i >= d.size()) return "method 3 offset cut short";
            more = static_cast<uint8_t>(d[i++]);
            offset += more;
          } while (more == 255);
        }
        // Offsets count from the byte after the last replacement, so pos runs on through the row.
        pos += offset;
        if (i + count > d.size()) return "method 3 replacement cut short";
        for (size_t k = 0; k < count; ++k, ++pos)
          if (pos < row.size()) row[pos] = static_cast<uint8_t>(d[i + k]);
        i += count;
      }
      break;
    }
    default:
      return "raster method " + std::to_string(method) + " not read here";
  }
  // A short row is filled with zeros and a long one cut, so the next seed has the full width.
  row.resize(rowBytes, 0);
  *seed = row;
  return "";
}

// Appends the decoded rows without clearing the vector. Each entry is a method byte, a two-byte
// number with the high byte first and, for methods 0 to 3, row data.
std::string DecodeAdaptive(std::string_view d, size_t rowBytes, std::vector<uint8_t>* seed,
                           std::vector<std::vector<uint8_t>>* rows) {
  seed->resize(rowBytes, 0);
  for (size_t i = 0; i < d.size();) {
    if (i + 3 > d.size()) return "adaptive entry head cut short";
    const uint8_t method = static_cast<uint8_t>(d[i]);
    // Counts data bytes for methods 0 to 3, but rows for methods 4 and 5, which have no data.
    const size_t n = size_t(static_cast<uint8_t>(d[i + 1])) << 8 | static_cast<uint8_t>(d[i + 2]);
    i += 3;
    if (method == 4) {  // n empty rows
      for (size_t k = 0; k < n; ++k) rows->push_back(std::vector<uint8_t>(rowBytes, 0));
      // The empty rows also become the seed, so a delta row after them builds on zeros.
      seed->assign(rowBytes, 0);
    } else if (method == 5) {  // n copies of the seed row
      for (size_t k = 0; k < n; ++k) rows->push_back(*seed);
    } else if (method <= 3) {
      if (i + n > d.size()) return "adaptive row cut short";
      if (std::string f = DecodeRow(method, d.substr(i, n), rowBytes, seed); !f.empty()) return f;
      rows->push_back(*seed);
      i += n;
    } else {
      return "adaptive entry of method " + std::to_string(method);
    }
  }
  return "";
}

// --- Soft fonts ---------------------------------------------------------------------------

std::map<uint32_t, SoftFont> CollectSoftFonts(const std::vector<Item>& items) {
  std::map<uint32_t, SoftFont> fonts;
  // Font id and character code stay in force until set again, so one ESC*c#D serves a header and
  // all the characters after it.
  uint32_t id = 0, code = 0;
  for (const Item& item : items) {
    if (item.kind != Item::kCommand) continue;
    const std::string name = item.Name();
    if (name == "ESC*c#D") id = static_cast<uint32_t>(item.Number());
    else if (name == "ESC*c#E") code = static_cast<uint32_t>(item.Number());
    else if (name == "ESC)s#W") fonts[id].header = item.data;
    else if (name == "ESC(s#W") {
      // A continuation block goes after the bytes of its character.
      const bool continuation = item.data.size() >= 2 && item.data[1] != 0;
      std::string& definition = fonts[id].chars[code];
      // Leaves out the block's own format and continuation bytes, so the result looks like one
      // undivided block.
      if (continuation && !definition.empty()) definition.append(item.data, 2, std::string::npos);
      else definition = item.data;
    }
  }
  return fonts;
}

std::string ParseGlyph(const std::string& d, Glyph* g) {
  // Neither helper checks bounds; the length tests below have to come before their use.
  auto u8 = [&](size_t at) { return static_cast<uint8_t>(d[at]); };
  auto s16 = [&](size_t at) { return static_cast<int16_t>(u8(at) << 8 | u8(at + 1)); };
  if (d.size() < 16) return "character descriptor shorter than 16 bytes";
  if (u8(0) != 4) return "character format " + std::to_string(u8(0)) + " is not the bitmap format 4";
  if (u8(1) != 0) return "a continuation block without its first block";
  // With the two bytes before it, a descriptor of 14 puts the bitmap at byte 16, where at starts.
  if (u8(2) != 14) return "descriptor size " + std::to_string(u8(2));
  const uint8_t cls = u8(3);
  g->left = s16(6);
  g->top = s16(8);
  g->width = static_cast<uint16_t>(s16(10));
  g->height = static_cast<uint16_t>(s16(12));
  g->deltaX = s16(14);
  // Rows are padded to whole bytes: a width of 10 takes 2.
  const size_t rowBytes = (g->width + 7u) / 8u;
  size_t at = 16;
  g->rows.clear();
  if (cls == 1) {
    if (d.size() < at + rowBytes * g->height) return "bitmap data cut short";
    for (uint16_t y = 0; y < g->height; ++y) {
      // Unpacked to one byte per pixel, the highest bit leftmost: x = 10 is bit 5 of the row's
      // second byte.
      std::vector<uint8_t> row(g->width);
      for (uint16_t x = 0; x < g->width; ++x) row[x] = (u8(at + y * rowBytes + x / 8u) >> (7 - x % 8)) & 1;
      g->rows.push_back(row);
    }
  } else if (cls == 2) {  // compressed: repeat count, then alternating white/black run lengths
    // For a width of 10, the bytes 1, 3, 4, 3 give a row of 3 white, 4 black and 3 white pixels,
    // stored twice.
    while (g->rows.size() < g->height) {
      if (at >= d.size()) return "compressed bitmap cut short";
      const size_t repeat = u8(at++);
      std::vector<uint8_t> row;
      // Runs begin with white, so a row starting in black has a first run of 0.
      uint8_t colour = 0;
      while (row.size() < g->width) {
        if (at >= d.size()) return "compressed row cut short";
        row.insert(row.end(), u8(at++), colour);
        colour ^= 1;
      }
      // Cuts a last run that goes past the width.
      row.resize(g->width);
      for (size_t k = 0; k <= repeat && g->rows.size() < g->height; ++k) g->rows.push_back(row);
    }
  } else {
    return "character class " + std::to_string(cls);
  }
  return "";
}

// Counts pixels with a gray value below 128. x1 and y1 are exclusive, and the part of the
// rectangle outside the page is ignored.
uint32_t Page::DarkPixels(uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1) const {
  uint32_t n = 0;
  for (uint32_t y = y0; y < y1 && y < height; ++y)
    for (uint32_t x = x0; x < x1 && x < width; ++x) n += Gray(x, y) < 128;
  return n;
}

}  // namespace p5read
