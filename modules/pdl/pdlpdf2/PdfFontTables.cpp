#include "PdfFontTables.h"

#include <algorithm>
#include <new>

#include "printerdata/DebugMessage.h"

namespace pdffont {

namespace {

// GetFontData takes the tag with its four characters in memory order.
DWORD GdiTag(uint32_t tag) {
  return ((tag & 0xFF) << 24) | ((tag & 0xFF00) << 8) | ((tag >> 8) & 0xFF00) | (tag >> 24);
}

// A copy of bytes [begin, begin + length), cut at the end of the source.
Bytes Slice(const Bytes& bytes, uint64_t begin, uint64_t length) {
  if (begin >= bytes.size()) return {};
  uint64_t end = std::min<uint64_t>(bytes.size(), begin + length);
  return Bytes(bytes.begin() + static_cast<ptrdiff_t>(begin), bytes.begin() + static_cast<ptrdiff_t>(end));
}

// One usable Unicode subtable of a cmap: its format and its bytes.
struct Subtable {
  uint16_t format = 0;
  Bytes bytes;
};

int SubtableRank(uint16_t platform, uint16_t encoding, uint16_t format) {
  if (format == 12 && ((platform == 3 && encoding == 10) || platform == 0)) return 4;
  if (format == 4 && platform == 3 && encoding == 1) return 3;
  if (format == 4 && platform == 0) return 2;
  if (format == 4 && platform == 3 && encoding == 0) return 1;
  return 0;
}

Subtable BestSubtable(const Bytes& cmap) {
  Subtable best;
  int bestRank = 0;
  uint32_t count = ReadU16(cmap, 2);
  for (uint32_t i = 0; i < count && 4 + 8 * size_t{i} + 8 <= cmap.size(); ++i) {
    size_t record = 4 + 8 * size_t{i};
    uint32_t offset = ReadU32(cmap, record + 4);
    uint16_t format = ReadU16(cmap, offset);
    int rank = SubtableRank(ReadU16(cmap, record), ReadU16(cmap, record + 2), format);
    if (rank <= bestRank) continue;
    uint64_t length = format == 12 ? ReadU32(cmap, size_t{offset} + 4) : ReadU16(cmap, size_t{offset} + 2);
    best.format = format;
    best.bytes = Slice(cmap, offset, length);
    bestRank = rank;
  }
  return best;
}

// Format 4: segment arrays after the 14-byte head.
struct Format4 {
  const Bytes& t;
  uint32_t segments;
  explicit Format4(const Bytes& table) : t(table), segments(ReadU16(table, 6) / 2) {}
  uint16_t End(uint32_t i) const { return ReadU16(t, 14 + 2 * size_t{i}); }
  uint16_t Start(uint32_t i) const { return ReadU16(t, 16 + 2 * size_t{segments} + 2 * size_t{i}); }
  uint16_t Glyph(uint32_t i, uint32_t code) const {
    uint16_t delta = ReadU16(t, 16 + 4 * size_t{segments} + 2 * size_t{i});
    size_t rangeAt = 16 + 6 * size_t{segments} + 2 * size_t{i};
    uint16_t range = ReadU16(t, rangeAt);
    if (range == 0) return static_cast<uint16_t>(code + delta);
    uint16_t glyph = ReadU16(t, rangeAt + range + 2 * size_t{code - Start(i)});
    return glyph == 0 ? 0 : static_cast<uint16_t>(glyph + delta);
  }
};

// Format 12: groups of 12 bytes after the 16-byte head.
struct Format12 {
  const Bytes& t;
  uint32_t groups;
  explicit Format12(const Bytes& table)
      : t(table), groups(std::min<uint32_t>(ReadU32(table, 12), table.size() < 16 ? 0 : (table.size() - 16) / 12)) {}
  uint32_t Start(uint32_t i) const { return ReadU32(t, 16 + 12 * size_t{i}); }
  uint32_t End(uint32_t i) const { return std::min<uint32_t>(ReadU32(t, 20 + 12 * size_t{i}), 0x10FFFF); }
  uint32_t FirstGlyph(uint32_t i) const { return ReadU32(t, 24 + 12 * size_t{i}); }
};

}  // namespace

uint16_t ReadU16(const Bytes& bytes, size_t at) {
  if (at > bytes.size() || bytes.size() - at < 2) return 0;
  return static_cast<uint16_t>((bytes[at] << 8) | bytes[at + 1]);
}

int16_t ReadS16(const Bytes& bytes, size_t at) { return static_cast<int16_t>(ReadU16(bytes, at)); }

uint32_t ReadU32(const Bytes& bytes, size_t at) {
  if (at > bytes.size() || bytes.size() - at < 4) return 0;
  return (uint32_t{bytes[at]} << 24) | (uint32_t{bytes[at + 1]} << 16) | (uint32_t{bytes[at + 2]} << 8) |
         bytes[at + 3];
}

void PutU16(Bytes& bytes, size_t at, uint16_t value) {
  if (at > bytes.size() || bytes.size() - at < 2) return;
  bytes[at] = static_cast<uint8_t>(value >> 8);
  bytes[at + 1] = static_cast<uint8_t>(value);
}

void PutU32(Bytes& bytes, size_t at, uint32_t value) {
  PutU16(bytes, at, static_cast<uint16_t>(value >> 16));
  PutU16(bytes, at + 2, static_cast<uint16_t>(value));
}

Bytes GdiFontSource::ReadTable(uint32_t tag) {
  DWORD size = GetFontData(m_dc, GdiTag(tag), 0, nullptr, 0);
  if (size == static_cast<DWORD>(GDI_ERROR) || size == 0 || size > kMaxTableBytes) return {};
  Bytes table;
  try {
    table.resize(size);
  } catch (const std::bad_alloc&) {
    debugmsg::Failure("GdiFontSource::ReadTable", "out of memory for a font table; it is read as missing");
    return {};
  }
  DWORD read = GetFontData(m_dc, GdiTag(tag), 0, table.data(), size);
  if (read == static_cast<DWORD>(GDI_ERROR) || read == 0) return {};
  table.resize(std::min<size_t>(read, size));
  return table;
}

bool GdiFontSource::HasTable(uint32_t tag) {
  DWORD size = GetFontData(m_dc, GdiTag(tag), 0, nullptr, 0);
  return size != static_cast<DWORD>(GDI_ERROR) && size != 0 && size <= kMaxTableBytes;
}

uint16_t GdiFontSource::GlyphOfChar(uint16_t code) {
  WCHAR text = code;
  WORD glyph = 0;
  DWORD n = GetGlyphIndicesW(m_dc, &text, 1, &glyph, GGI_MARK_NONEXISTING_GLYPHS);
  if (n == static_cast<DWORD>(GDI_ERROR) || n != 1 || glyph == 0xFFFF) return 0;
  return glyph;
}

MemoryFontSource::MemoryFontSource(Bytes file) : m_file(std::move(file)) {}

bool MemoryFontSource::Find(uint32_t tag, uint64_t* offset, uint64_t* length) const {
  uint32_t count = ReadU16(m_file, 4);
  for (uint32_t i = 0; i < count && 12 + 16 * size_t{i} + 16 <= m_file.size(); ++i) {
    size_t record = 12 + 16 * size_t{i};
    if (ReadU32(m_file, record) != tag) continue;
    *offset = ReadU32(m_file, record + 8);
    *length = ReadU32(m_file, record + 12);
    return *length != 0 && *length <= kMaxTableBytes && *offset + *length <= m_file.size();
  }
  return false;
}

Bytes MemoryFontSource::ReadTable(uint32_t tag) {
  uint64_t offset = 0, length = 0;
  return Find(tag, &offset, &length) ? Slice(m_file, offset, length) : Bytes();
}

bool MemoryFontSource::HasTable(uint32_t tag) {
  uint64_t offset = 0, length = 0;
  return Find(tag, &offset, &length);
}

uint16_t MemoryFontSource::GlyphOfChar(uint16_t code) {
  if (!m_cmapRead) {
    m_cmap = ReadTable(MakeTag("cmap"));
    m_cmapRead = true;
  }
  return CmapGlyphOf(m_cmap, code);
}

uint16_t CmapGlyphOf(const Bytes& cmap, uint32_t code) {
  Subtable sub = BestSubtable(cmap);
  if (sub.format == 12) {
    Format12 f(sub.bytes);
    for (uint32_t i = 0; i < f.groups; ++i) {
      if (code < f.Start(i) || code > f.End(i)) continue;
      uint64_t glyph = uint64_t{f.FirstGlyph(i)} + (code - f.Start(i));
      return glyph <= 0xFFFF ? static_cast<uint16_t>(glyph) : 0;
    }
  } else if (sub.format == 4 && code <= 0xFFFF) {
    Format4 f(sub.bytes);
    for (uint32_t i = 0; i < f.segments; ++i) {
      if (f.End(i) < code) continue;
      return f.Start(i) <= code ? f.Glyph(i, code) : 0;
    }
  }
  return 0;
}

std::map<uint16_t, uint32_t> CmapCharsOf(const Bytes& cmap, const std::vector<uint16_t>& glyphs) {
  std::map<uint16_t, uint32_t> chars;
  std::vector<uint16_t> wanted(glyphs);
  std::sort(wanted.begin(), wanted.end());
  wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());
  auto isWanted = [&](uint16_t g) { return std::binary_search(wanted.begin(), wanted.end(), g); };
  Subtable sub = BestSubtable(cmap);
  if (sub.format == 12) {
    Format12 f(sub.bytes);
    // Overlapping groups of a damaged table could make the work grow with groups x glyphs.
    uint64_t work = 0;
    constexpr uint64_t kMaxWork = uint64_t{1} << 24;
    for (uint32_t i = 0; i < f.groups && work < kMaxWork; ++i, ++work) {
      uint32_t start = f.Start(i), end = f.End(i), first = f.FirstGlyph(i);
      if (end < start || first > 0xFFFF) continue;
      uint64_t last = std::min<uint64_t>(0xFFFF, uint64_t{first} + (end - start));
      for (auto it = std::lower_bound(wanted.begin(), wanted.end(), first);
           it != wanted.end() && *it <= last && work < kMaxWork; ++it, ++work) {
        uint32_t code = start + (*it - first);
        auto found = chars.find(*it);
        if (found == chars.end() || code < found->second) chars[*it] = code;
      }
    }
  } else if (sub.format == 4) {
    Format4 f(sub.bytes);
    // Each character is visited once: a segment starts after the highest end seen, which is
    // the lookup rule for a well-sorted table and keeps a damaged one to 65,536 steps.
    uint32_t next = 0;
    for (uint32_t i = 0; i < f.segments && next < 0xFFFF; ++i) {
      uint32_t from = std::max<uint32_t>(f.Start(i), next), to = f.End(i);
      if (to == 0xFFFF) to = 0xFFFE;  // 0xFFFF is the closing segment's mark, no character
      for (uint32_t code = from; code <= to; ++code) {
        uint16_t g = f.Glyph(i, code);
        if (g != 0 && isWanted(g) && chars.find(g) == chars.end()) chars[g] = code;
      }
      next = std::max(next, to + 1);
    }
  }
  return chars;
}

}  // namespace pdffont
