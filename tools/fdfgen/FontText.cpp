#include "FontText.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <sstream>

#include "../TextFields.h"

#include "printerdata/DeviceFontFile.h"

namespace fdfgen {
namespace {

using Bytes = std::vector<uint8_t>;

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
void Align(Bytes& b, size_t to) {
  while (b.size() % to) b.push_back(0);
}
// Appends at a multiple of 4, or one byte past it when odd, and answers where the bytes start.
size_t Append(Bytes& b, const Bytes& more, bool odd = false) {
  Align(b, 4);
  if (odd) b.push_back(0);
  const size_t at = b.size();
  b.insert(b.end(), more.begin(), more.end());
  return at;
}
Bytes Utf16(const std::string& ascii) {
  Bytes out;
  for (char c : ascii) {
    out.push_back(static_cast<uint8_t>(c));
    out.push_back(0);
  }
  out.push_back(0);
  out.push_back(0);
  return out;
}
Bytes Narrow(const std::string& text) {
  Bytes out(text.begin(), text.end());
  out.push_back(0);
  return out;
}

struct Line {
  std::string where;
  std::string keyword;
  std::string name;
  std::map<std::string, std::string> values;

  [[noreturn]] void Fail(const std::string& what) const { throw TextError(where + ": " + what); }
  std::string Get(const std::string& key, const std::string& fallback = {}) const {
    auto it = values.find(key);
    return it == values.end() ? fallback : it->second;
  }
  const std::string& Need(const std::string& key) const {
    auto it = values.find(key);
    if (it == values.end()) Fail("missing " + key + "=");
    return it->second;
  }
};

std::string Unquote(const std::string& t) {
  return t.size() >= 2 && t.front() == '"' && t.back() == '"' ? t.substr(1, t.size() - 2) : t;
}

Line Tokenize(const std::string& text, const std::string& where) {
  Line line;
  line.where = where;
  std::vector<std::string> tokens;
  std::string token;
  bool quoted = false;
  for (char c : text) {
    if (c == '"') quoted = !quoted;
    if (!quoted && (c == ' ' || c == '\t')) {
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
    if (eq == std::string::npos || tokens[i].front() == '"') {
      if (i != 1) line.Fail("expected key=value: " + tokens[i]);
      line.name = Unquote(tokens[i]);
    } else {
      if (!line.values.emplace(tokens[i].substr(0, eq), Unquote(tokens[i].substr(eq + 1))).second)
        line.Fail("key given twice: " + tokens[i].substr(0, eq));
    }
  }
  return line;
}

// "a-b,c-d": inclusive ranges of character codes.
std::vector<std::pair<uint32_t, uint32_t>> Ranges(const Line& line, const std::string& text) {
  std::vector<std::pair<uint32_t, uint32_t>> out;
  for (const std::string& part : Split(text, ',')) {
    const size_t dash = part.find('-');
    const uint32_t first = Number(line, part.substr(0, dash));
    const uint32_t last = dash == std::string::npos ? first : Number(line, part.substr(dash + 1));
    if (last < first || last > 0xFFFF) line.Fail("bad range " + part);
    out.emplace_back(first, last);
  }
  return out;
}

// "600*95,278,333": values, a value*count repeats it.
std::vector<uint16_t> Widths(const Line& line, const std::string& text) {
  std::vector<uint16_t> out;
  for (const std::string& part : Split(text, ',')) {
    const size_t star = part.find('*');
    const uint32_t value = Number(line, part.substr(0, star));
    const uint32_t count = star == std::string::npos ? 1 : Number(line, part.substr(star + 1));
    if (value > 0xFFFF) line.Fail("width out of range: " + part);
    out.insert(out.end(), count, static_cast<uint16_t>(value));
  }
  return out;
}

struct GlyphSet {
  std::vector<std::pair<uint32_t, uint32_t>> ranges;
  uint32_t glyphs = 0;
};

// The PCL symbol set value of a name such as "19U": number * 32 + letter - 64.
uint32_t SymbolSetValue(const Line& line, const std::string& name) {
  if (name.size() < 2 || !std::isupper(static_cast<unsigned char>(name.back()))) line.Fail("bad symbol set " + name);
  return Number(line, name.substr(0, name.size() - 1)) * 32 + static_cast<uint32_t>(name.back() - 64);
}

class Builder {
 public:
  explicit Builder(std::string file) : m_file(std::move(file)) {}
  void Take(const Line& line);
  Bytes Finish();

 private:
  Bytes Entry(const Line& line);

  std::string m_file;
  std::map<uint32_t, GlyphSet> m_glyphSets;
  std::map<std::string, std::vector<uint16_t>> m_widths;
  std::vector<Bytes> m_entries;
  bool m_oddOffsets = false;
};

void Builder::Take(const Line& line) {
  if (line.keyword == "glyphset") {
    const uint32_t number = Number(line, line.name);
    if (number >= fdf::kGlyphSetSlots - 1) line.Fail("glyph sets are numbered 0-4");
    GlyphSet set;
    set.ranges = Ranges(line, line.Need("ranges"));
    for (auto [first, last] : set.ranges) set.glyphs += last - first + 1;
    if (!m_glyphSets.emplace(number, set).second) line.Fail("glyph set defined twice");
  } else if (line.keyword == "widths") {
    if (line.name.empty()) line.Fail("widths need a name");
    m_widths[line.name] = Widths(line, line.Need("values"));
  } else if (line.keyword == "offsets") {
    if (line.name != "aligned" && line.name != "odd") line.Fail("offsets are aligned or odd");
    m_oddOffsets = line.name == "odd";
  } else if (line.keyword == "font") {
    if (m_entries.size() == 255) line.Fail("at most 255 fonts");
    m_entries.push_back(Entry(line));
  } else {
    line.Fail("unknown line " + line.keyword);
  }
}

Bytes Builder::Entry(const Line& line) {
  if (line.name.empty()) line.Fail("a font needs a face name");
  const uint32_t setNumber = Number(line, line.Need("glyphset"));
  auto set = m_glyphSets.find(setNumber);
  if (set == m_glyphSets.end()) line.Fail("unknown glyph set " + line.Need("glyphset"));
  const std::string& widthText = line.Need("widths");
  const std::vector<uint16_t> widths = m_widths.count(widthText) ? m_widths[widthText] : Widths(line, widthText);
  if (widths.size() != set->second.glyphs)
    line.Fail("the glyph set has " + std::to_string(set->second.glyphs) + " glyphs, the widths " +
              std::to_string(widths.size()));

  const std::string style = line.Get("style", "Regular");
  const uint32_t selection = Number(line, line.Get("selection", "0x40"));
  const uint32_t weight = Number(line, line.Get("weight", "400"));
  const uint32_t pitchFamily = Number(line, line.Need("pitchfamily"));
  const bool fixed = (pitchFamily & 3) == 1;
  const std::string symbolSet = line.Get("symbolset", "19U");
  const uint32_t typeface = Number(line, line.Get("typeface", "0"));
  const auto coverage = Ranges(line, line.Get("coverage", "0x20-0x7E"));

  Bytes e(fdf::kEntryHeadSize, 0);
  fdf::StoredIfiMetrics m{};
  // The metrics block: the fixed fields, the character-set list, then the family (also the
  // face and unique) name and the style name, all counted by cjThis.
  const uint8_t charSet = static_cast<uint8_t>(Number(line, line.Get("charset", "0")));
  Bytes metrics(sizeof m, 0);
  Bytes charSets(fdf::kCharSetListSize, 0);
  charSets[0] = charSet;
  charSets[1] = charSet == 1 ? 0 : 1;  // DEFAULT_CHARSET ends the list
  metrics.insert(metrics.end(), charSets.begin(), charSets.end());
  const size_t familyInMetrics = metrics.size();
  const Bytes faceText = Utf16(line.name);
  metrics.insert(metrics.end(), faceText.begin(), faceText.end());
  const size_t styleInMetrics = metrics.size();
  const Bytes styleText = Utf16(line.Get("style", "Regular"));
  metrics.insert(metrics.end(), styleText.begin(), styleText.end());
  const size_t metricsAt = Append(e, metrics);
  // PCL font selection: symbol set, spacing, pitch or height, style, stroke weight, typeface.
  // A fixed font is chosen by its pitch at 12 points: 72 / (12 x width / units em) per inch.
  const uint32_t units = Number(line, line.Get("units", "1000"));
  const std::string spacing =
      fixed ? "0p" + std::to_string(6 * units / std::max<uint32_t>(widths[0], 1)) + "h" : std::string("1p12v");
  const std::string select = "\x1B(" + symbolSet + "\x1B(s" + spacing + ((selection & 1) ? "1s" : "0s") +
                             (weight >= 600 ? "3b" : "0b") + std::to_string(typeface) + "T";
  const size_t selectAt = Append(e, Narrow(select));
  const size_t postscriptAt = Append(e, Utf16(line.Get("postscript", line.name)));
  const size_t styleAt = Append(e, Utf16(style));
  const size_t faceAt = Append(e, Utf16(line.name));
  const size_t deviceAt = Append(e, Narrow(line.Get("device", line.name)));
  const size_t wideDeviceAt = Append(e, Utf16(line.Get("device", line.name)));
  const size_t kerningAt = Append(e, Bytes(2, 0));
  Bytes ranges;
  for (auto [first, last] : coverage) {
    Put16(ranges, ranges.size(), first);
    Put16(ranges, ranges.size(), last);
  }
  const size_t coverageAt = Append(e, ranges);
  Bytes widthBytes;
  for (uint16_t w : widths) Put16(widthBytes, widthBytes.size(), w);
  const size_t widthsAt = Append(e, widthBytes);
  Align(e, 4);

  Put32(e, fdf::kEntrySize, static_cast<uint32_t>(e.size()));
  Put32(e, fdf::kEntryMetrics, static_cast<uint32_t>(metricsAt));
  Put32(e, fdf::kEntryBlock12, static_cast<uint32_t>(selectAt));
  Put32(e, fdf::kEntryStyleName, static_cast<uint32_t>(styleAt));
  Put32(e, fdf::kEntryFaceName, static_cast<uint32_t>(faceAt));
  Put32(e, fdf::kEntryBlock36, static_cast<uint32_t>(postscriptAt));
  Put16(e, fdf::kEntryValue44, typeface);
  Put32(e, fdf::kEntryDeviceName, static_cast<uint32_t>(deviceAt));
  Put32(e, fdf::kEntryWideDeviceName, static_cast<uint32_t>(wideDeviceAt));
  Put32(e, fdf::kEntryBlock64, static_cast<uint32_t>(kerningAt));
  Put16(e, fdf::kEntryValue68, SymbolSetValue(line, symbolSet));
  Put32(e, fdf::kEntryBlock72, static_cast<uint32_t>(coverageAt));
  Put32(e, fdf::kEntryValue76, static_cast<uint32_t>(ranges.size()));
  Put32(e, fdf::kEntryWidths, static_cast<uint32_t>(widthsAt));
  Put32(e, fdf::kEntryValue84, static_cast<uint32_t>(widths.size()));
  Put32(e, fdf::kEntryGlyphSet, setNumber);

  const int32_t ascender = static_cast<int32_t>(Number(line, line.Get("ascender", "750")));
  const int32_t descender = static_cast<int32_t>(Number(line, line.Get("descender", "250")));
  uint32_t sum = 0;
  for (uint16_t w : widths) sum += w;
  const uint16_t widest = *std::max_element(widths.begin(), widths.end());
  m.cjThis = static_cast<uint32_t>(metrics.size());
  m.dpwszFamilyName = m.dpwszFaceName = m.dpwszUniqueName = static_cast<int32_t>(familyInMetrics);
  m.dpwszStyleName = static_cast<int32_t>(styleInMetrics);
  m.dpCharSets = static_cast<int32_t>(fdf::kStoredCharSets);
  m.jWinCharSet = charSet;
  m.jWinPitchAndFamily = static_cast<uint8_t>(pitchFamily);
  m.usWinWeight = static_cast<uint16_t>(weight);
  m.fsSelection = static_cast<uint16_t>(selection);
  m.fwdUnitsPerEm = static_cast<int16_t>(units);
  m.fwdWinAscender = m.fwdMacAscender = m.fwdTypoAscender = static_cast<int16_t>(ascender);
  m.fwdWinDescender = static_cast<int16_t>(descender);
  m.fwdMacDescender = m.fwdTypoDescender = static_cast<int16_t>(-descender);
  m.fwdAveCharWidth = static_cast<int16_t>(sum / widths.size());
  m.fwdMaxCharInc = static_cast<int16_t>(widest);
  m.fwdCapHeight = static_cast<int16_t>(ascender * 9 / 10);
  m.fwdXHeight = static_cast<int16_t>(ascender * 2 / 3);
  m.fwdUnderscoreSize = m.fwdStrikeoutSize = static_cast<int16_t>(units / 20);
  m.fwdUnderscorePosition = static_cast<int16_t>(-static_cast<int32_t>(units) / 10);
  m.fwdStrikeoutPosition = static_cast<int16_t>(ascender / 3);
  const auto& first = set->second.ranges.front();
  const auto& last = set->second.ranges.back();
  m.wcFirstChar = static_cast<uint16_t>(first.first);
  m.wcLastChar = static_cast<uint16_t>(last.second);
  m.wcDefaultChar = m.wcBreakChar = 0x20;
  m.chFirstChar = static_cast<uint8_t>(std::min<uint32_t>(first.first, 0xFF));
  m.chLastChar = static_cast<uint8_t>(std::min<uint32_t>(last.second, 0xFF));
  m.chDefaultChar = m.chBreakChar = 0x20;
  m.ptlBaseline[0] = 1;
  m.ptlAspect[0] = m.ptlAspect[1] = 1;
  m.ptlCaret[1] = 1;
  m.rclFontBox[1] = ascender;
  m.rclFontBox[2] = widest;
  m.rclFontBox[3] = -descender;
  std::memcpy(e.data() + metricsAt, &m, sizeof m);
  return e;
}

Bytes Builder::Finish() {
  if (m_entries.empty()) throw TextError(m_file + ": no font line");
  Bytes file(fdf::kEntryOffsets + 4 * m_entries.size(), 0);
  Put16(file, fdf::FontCount, static_cast<uint32_t>(m_entries.size()));
  std::memcpy(file.data() + fdf::kTag, "ZOFDF", 5);
  Put32(file, fdf::FormatVersion, fdf::kFormatVersion);
  Put32(file, fdf::GlyphSetCount, m_glyphSets.empty() ? 0 : m_glyphSets.rbegin()->first + 1);
  for (const auto& [number, set] : m_glyphSets) {
    Bytes g(fdf::kGlyphSetHeadSize + fdf::kGlyphRunSize * set.ranges.size(), 0);
    Put32(g, 4, 0);
    Put32(g, 8, set.glyphs);
    Put32(g, 12, static_cast<uint32_t>(set.ranges.size()));
    uint32_t glyph = 0;
    for (size_t r = 0; r < set.ranges.size(); ++r) {
      const auto [firstCode, lastCode] = set.ranges[r];
      const size_t run = fdf::kGlyphSetHeadSize + fdf::kGlyphRunSize * r;
      Put16(g, run, firstCode);
      Put16(g, run + 2, lastCode - firstCode + 1);
      Put32(g, run + 8, static_cast<uint32_t>(g.size()));
      for (uint32_t c = firstCode; c <= lastCode; ++c) Put32(g, g.size(), glyph++);
    }
    Put32(g, 0, static_cast<uint32_t>(g.size()));
    Put32(file, fdf::kGlyphSetOffsets + 4 * number, static_cast<uint32_t>(Append(file, g, m_oddOffsets)));
  }
  Bytes block(8, 0);
  Put32(block, 0, 1);
  Put16(block, 4, static_cast<uint32_t>(m_entries.size()));
  Put32(file, fdf::kFileBlock, static_cast<uint32_t>(Append(file, block, m_oddOffsets)));
  for (size_t i = 0; i < m_entries.size(); ++i)
    Put32(file, fdf::kEntryOffsets + 4 * i, static_cast<uint32_t>(Append(file, m_entries[i], m_oddOffsets)));
  return file;
}

}  // namespace

std::vector<uint8_t> BuildFontFile(const std::string& text, const std::string& fileName) {
  Builder builder(fileName);
  std::istringstream in(text);
  std::string raw;
  for (int number = 1; std::getline(in, raw); ++number) {
    const size_t hash = raw.find('#');
    if (hash != std::string::npos) raw.erase(hash);
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    if (raw.find_first_not_of(" \t") == std::string::npos) continue;
    builder.Take(Tokenize(raw, fileName + ":" + std::to_string(number)));
  }
  return builder.Finish();
}

}  // namespace fdfgen
