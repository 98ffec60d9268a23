#include "sfnt/SfntCmap.h"

#include <algorithm>

namespace sfnt {

namespace {

constexpr uint16_t kPlatformUnicode = 0;
constexpr uint16_t kPlatformWindows = 3;
constexpr uint32_t kLastCode = 0x10FFFF;

bool IsSurrogate(uint32_t code) { return code >= 0xD800 && code <= 0xDFFF; }

int SubtableRank(uint16_t platform, uint16_t encoding, uint16_t format) {
  if (format == 12 && ((platform == kPlatformWindows && encoding == 10) || platform == kPlatformUnicode)) return 4;
  if (format == 4 && platform == kPlatformWindows && encoding == 1) return 3;
  if (format == 4 && platform == kPlatformUnicode) return 2;
  if (format == 4 && platform == kPlatformWindows && encoding == 0) return 1;
  return 0;
}

// The chosen Unicode subtable: its format and its bytes (cut at the end of the table when its
// own length reaches past it).
struct Subtable {
  uint16_t format = 0;
  View bytes;
};

// The records follow the 4-byte head: platform, encoding, offset of the subtable.
Subtable BestSubtable(View cmap) {
  Subtable best;
  int bestRank = 0;
  const uint32_t count = ReadU16(cmap, 2);
  for (uint32_t i = 0; i < count && Fits(cmap, 4 + 8 * size_t{i}, 8); ++i) {
    const size_t record = 4 + 8 * size_t{i};
    const uint32_t offset = ReadU32(cmap, record + 4);
    const uint16_t format = ReadU16(cmap, offset);
    const int rank = SubtableRank(ReadU16(cmap, record), ReadU16(cmap, record + 2), format);
    if (rank <= bestRank) continue;
    const uint64_t length = format == 12 ? ReadU32(cmap, size_t{offset} + 4) : ReadU16(cmap, size_t{offset} + 2);
    best.format = format;
    best.bytes = offset < cmap.size() ? cmap.subspan(offset, std::min<uint64_t>(length, cmap.size() - offset)) : View();
    bestRank = rank;
  }
  return best;
}

// Format 4: segment arrays after the 14-byte head.
struct Format4 {
  View t;
  uint32_t segments;
  explicit Format4(View table) : t(table), segments(ReadU16(table, 6) / 2) {}
  uint16_t End(uint32_t i) const { return ReadU16(t, 14 + 2 * size_t{i}); }
  uint16_t Start(uint32_t i) const { return ReadU16(t, 16 + 2 * size_t{segments} + 2 * size_t{i}); }
  uint16_t Glyph(uint32_t i, uint32_t code) const {
    const uint16_t delta = ReadU16(t, 16 + 4 * size_t{segments} + 2 * size_t{i});
    const size_t rangeAt = 16 + 6 * size_t{segments} + 2 * size_t{i};
    const uint16_t range = ReadU16(t, rangeAt);
    if (range == 0) return static_cast<uint16_t>(code + delta);
    const uint16_t glyph = ReadU16(t, rangeAt + range + 2 * size_t{code - Start(i)});
    return glyph == 0 ? 0 : static_cast<uint16_t>(glyph + delta);
  }
};

// Format 12: groups of 12 bytes after the 16-byte head; the count is cut to the groups the
// bytes hold.
struct Format12 {
  View t;
  uint32_t groups;
  explicit Format12(View table)
      : t(table), groups(std::min<uint32_t>(ReadU32(table, 12), table.size() < 16 ? 0 : (table.size() - 16) / 12)) {}
  uint32_t Start(uint32_t i) const { return ReadU32(t, 16 + 12 * size_t{i}); }
  uint32_t End(uint32_t i) const { return std::min<uint32_t>(ReadU32(t, 20 + 12 * size_t{i}), kLastCode); }
  uint32_t FirstGlyph(uint32_t i) const { return ReadU32(t, 24 + 12 * size_t{i}); }
};

// The ranges of codes that earlier groups already hold, as disjoint closed intervals keyed
// by their first code: a code belongs to the first group that holds it.
class CoveredCodes {
 public:
  // Calls each(from, to) for the parts of [start, end] no earlier range holds, then holds them.
  template <typename Each>
  void TakeNew(uint32_t start, uint32_t end, Each each) {
    uint64_t next = start;
    auto it = m_ranges.upper_bound(start);
    if (it != m_ranges.begin() && std::prev(it)->second >= start) --it;
    for (; it != m_ranges.end() && it->first <= end && next <= end; ++it) {
      if (it->first > next) each(static_cast<uint32_t>(next), it->first - 1);
      next = std::max<uint64_t>(next, uint64_t{it->second} + 1);
    }
    if (next <= end) each(static_cast<uint32_t>(next), end);
    Add(start, end);
  }

 private:
  void Add(uint32_t start, uint32_t end) {
    uint32_t from = start, to = end;
    auto it = m_ranges.upper_bound(start);
    if (it != m_ranges.begin() && uint64_t{std::prev(it)->second} + 1 >= start) --it;
    while (it != m_ranges.end() && it->first <= uint64_t{to} + 1) {
      from = std::min(from, it->first);
      to = std::max(to, it->second);
      it = m_ranges.erase(it);
    }
    m_ranges[from] = to;
  }
  std::map<uint32_t, uint32_t> m_ranges;
};

}  // namespace

uint16_t CmapGlyphOf(View cmap, uint32_t code) {
  const Subtable sub = BestSubtable(cmap);
  if (sub.format == 12) {
    const Format12 f(sub.bytes);
    for (uint32_t i = 0; i < f.groups; ++i) {
      if (code < f.Start(i) || code > f.End(i)) continue;
      const uint64_t glyph = uint64_t{f.FirstGlyph(i)} + (code - f.Start(i));
      return glyph <= 0xFFFF ? static_cast<uint16_t>(glyph) : 0;
    }
  } else if (sub.format == 4 && code <= 0xFFFF) {
    const Format4 f(sub.bytes);
    for (uint32_t i = 0; i < f.segments; ++i) {
      if (f.End(i) < code) continue;
      return f.Start(i) <= code ? f.Glyph(i, code) : 0;
    }
  }
  return 0;
}

std::map<uint16_t, uint32_t> CmapCharsOf(View cmap, const std::vector<uint16_t>& glyphs) {
  std::map<uint16_t, uint32_t> chars;
  std::vector<uint16_t> wanted(glyphs);
  std::sort(wanted.begin(), wanted.end());
  wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());
  auto isWanted = [&](uint16_t g) { return std::binary_search(wanted.begin(), wanted.end(), g); };
  auto keep = [&](uint16_t glyph, uint32_t code) {
    if (IsSurrogate(code)) return;
    auto found = chars.find(glyph);
    if (found == chars.end() || code < found->second) chars[glyph] = code;
  };
  const Subtable sub = BestSubtable(cmap);
  if (sub.format == 12) {
    const Format12 f(sub.bytes);
    // Overlapping groups of a damaged table could make the work grow with groups x glyphs.
    uint64_t work = 0;
    constexpr uint64_t kMaxWork = uint64_t{1} << 24;
    CoveredCodes covered;
    for (uint32_t i = 0; i < f.groups && work < kMaxWork; ++i, ++work) {
      const uint32_t start = f.Start(i), end = f.End(i), first = f.FirstGlyph(i);
      if (end < start) continue;
      // Only the codes this group is the first to hold are looked up through it.
      covered.TakeNew(start, end, [&](uint32_t from, uint32_t to) {
        const uint64_t low = uint64_t{first} + (from - start);
        if (low > 0xFFFF) return;
        const uint64_t high = std::min<uint64_t>(0xFFFF, uint64_t{first} + (to - start));
        for (auto it = std::lower_bound(wanted.begin(), wanted.end(), low);
             it != wanted.end() && *it <= high && work < kMaxWork; ++it, ++work)
          keep(*it, start + static_cast<uint32_t>(*it - first));
      });
    }
  } else if (sub.format == 4) {
    const Format4 f(sub.bytes);
    // Each character is visited once: a segment starts after the highest end seen, which is
    // the lookup rule for a well-sorted table and keeps a damaged one to 65,536 steps.
    uint32_t next = 0;
    for (uint32_t i = 0; i < f.segments && next < 0xFFFF; ++i) {
      const uint32_t from = std::max<uint32_t>(f.Start(i), next);
      uint32_t to = f.End(i);
      if (to == 0xFFFF) to = 0xFFFE;  // 0xFFFF is the closing segment's mark, no character
      for (uint32_t code = from; code <= to; ++code) {
        const uint16_t g = f.Glyph(i, code);
        if (g != 0 && isWanted(g) && chars.find(g) == chars.end()) keep(g, code);
      }
      next = std::max(next, to + 1);
    }
  }
  return chars;
}

std::optional<WindowsEncoding> FirstWindowsEncoding(View cmap) {
  const uint32_t count = ReadU16(cmap, 2);
  for (uint32_t i = 0; i < count && Fits(cmap, 4 + 8 * size_t{i}, 8); ++i) {
    const size_t record = 4 + 8 * size_t{i};
    if (ReadU16(cmap, record) != kPlatformWindows) continue;
    const uint32_t offset = ReadU32(cmap, record + 4);
    if (!Fits(cmap, offset, 2)) return std::nullopt;
    return WindowsEncoding{ReadU16(cmap, record + 2), ReadU16(cmap, offset)};
  }
  return std::nullopt;
}

}  // namespace sfnt
