#include "PdfFontProgram.h"

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

namespace pdffont {

namespace {

constexpr uint16_t kArgsAreWords = 0x0001;
constexpr uint16_t kHaveScale = 0x0008;
constexpr uint16_t kMoreComponents = 0x0020;
constexpr uint16_t kHaveXYScale = 0x0040;
constexpr uint16_t kHaveTwoByTwo = 0x0080;
constexpr size_t kGlyphHeaderBytes = 10;

// Byte positions of hhea's numberOfHMetrics and maxp's numGlyphs (OpenType "hhea" and "maxp"),
// and the size of hhea.
constexpr size_t kHheaBytes = 36;
constexpr size_t kHheaNumberOfHMetrics = 34;
constexpr size_t kMaxpNumGlyphs = 4;

constexpr uint16_t kNamePlatformWindows = 3;
constexpr uint16_t kNameLanguageEnglishUs = 0x0409;

void Append(Bytes& out, const Bytes& more) { out.insert(out.end(), more.begin(), more.end()); }

void AppendU16(Bytes& out, uint16_t value) {
  out.push_back(static_cast<uint8_t>(value >> 8));
  out.push_back(static_cast<uint8_t>(value));
}

void AppendU32(Bytes& out, uint32_t value) {
  AppendU16(out, static_cast<uint16_t>(value >> 16));
  AppendU16(out, static_cast<uint16_t>(value));
}

// Where glyphs lie in glyf according to loca.
class GlyphLocations {
 public:
  GlyphLocations(const Bytes& loca, size_t glyfSize, bool longOffsets)
      : m_loca(loca), m_glyfSize(glyfSize), m_long(longOffsets) {}

  // Glyphs that loca describes: one entry fewer than it has.
  size_t Count() const {
    size_t entries = m_loca.size() / (m_long ? 4 : 2);
    return entries == 0 ? 0 : entries - 1;
  }
  // The glyph's bytes; a glyph whose entries run backwards or beyond glyf is empty.
  bool Range(uint16_t glyph, size_t* begin, size_t* length) const {
    *begin = 0;
    *length = 0;
    if (glyph >= Count()) return false;
    uint64_t start = Entry(glyph), end = Entry(glyph + 1u);
    if (start <= end && end <= m_glyfSize) {
      *begin = static_cast<size_t>(start);
      *length = static_cast<size_t>(end - start);
    }
    return true;
  }

 private:
  uint64_t Entry(size_t i) const { return m_long ? ReadU32(m_loca, 4 * i) : 2 * uint64_t{ReadU16(m_loca, 2 * i)}; }

  const Bytes& m_loca;
  size_t m_glyfSize;
  bool m_long;
};

// The component glyph ids of a composite glyph; nothing for a simple or empty glyph.
std::vector<uint16_t> ComponentsOf(const Bytes& glyf, size_t begin, size_t length) {
  std::vector<uint16_t> components;
  if (length < kGlyphHeaderBytes || ReadS16(glyf, begin) >= 0) return components;
  const size_t end = begin + length;
  size_t at = begin + kGlyphHeaderBytes;
  for (;;) {
    if (at + 4 > end) break;
    uint16_t flags = ReadU16(glyf, at);
    components.push_back(ReadU16(glyf, at + 2));
    at += 4 + ((flags & kArgsAreWords) ? 4 : 2);
    if (flags & kHaveScale)
      at += 2;
    else if (flags & kHaveXYScale)
      at += 4;
    else if (flags & kHaveTwoByTwo)
      at += 8;
    if (!(flags & kMoreComponents)) break;
  }
  return components;
}

// The glyf table as the subset reads it: its length, and the bytes of one glyph.
class GlyfReader {
 public:
  virtual ~GlyfReader() = default;
  virtual size_t Size() const = 0;
  // The bytes [begin, begin + length) of glyf, a range inside Size(); empty when they cannot
  // be read.
  virtual Bytes Glyph(size_t begin, size_t length) = 0;
  // The glyphs about to be asked for, as (begin, length) ranges in any order: a reader may
  // fetch them ahead, fewer and larger reads for many small ones.
  virtual void Prefetch(std::vector<std::pair<size_t, size_t>> /*ranges*/) {}
};

// A glyf table held whole.
class WholeGlyf : public GlyfReader {
 public:
  explicit WholeGlyf(const Bytes& glyf) : m_glyf(glyf) {}
  size_t Size() const override { return m_glyf.size(); }
  Bytes Glyph(size_t begin, size_t length) override {
    const auto first = m_glyf.begin() + static_cast<ptrdiff_t>(begin);
    return Bytes(first, first + static_cast<ptrdiff_t>(length));
  }

 private:
  const Bytes& m_glyf;
};

// The glyf table of a source, read in pieces: a subset needs a few hundred of a font's
// thousands of glyphs. The glyphs asked for ahead are read in runs: glyphs that lie at most
// kJoinGap bytes apart (the letters of a script usually follow each other) share one read of
// at most kMostJoined bytes. Each piece is read once; the closure and the copy share it, and a
// glyph outside the pieces read is read alone.
class SourceGlyf : public GlyfReader {
 public:
  static constexpr size_t kJoinGap = 1024;
  static constexpr size_t kMostJoined = 65536;

  explicit SourceGlyf(SfntSource& source) : m_source(source), m_size(source.TableLength(MakeTag("glyf"))) {}
  size_t Size() const override { return m_size; }
  Bytes Glyph(size_t begin, size_t length) override {
    if (const Bytes* piece = PieceHolding(begin, length)) {
      const auto first = piece->begin() + static_cast<ptrdiff_t>(begin - m_pieceBegin);
      return Bytes(first, first + static_cast<ptrdiff_t>(length));
    }
    Bytes bytes = Read(begin, length);
    if (bytes.size() != length) return {};
    m_read[begin] = bytes;
    return bytes;
  }
  void Prefetch(std::vector<std::pair<size_t, size_t>> ranges) override {
    std::sort(ranges.begin(), ranges.end());
    size_t i = 0;
    while (i < ranges.size()) {
      if (ranges[i].second == 0 || ranges[i].second > kMostJoined) {
        ++i;
        continue;
      }
      const size_t begin = ranges[i].first;
      size_t end = begin + ranges[i].second;
      for (++i; i < ranges.size(); ++i) {
        const size_t next = ranges[i].first, nextEnd = ranges[i].first + ranges[i].second;
        if (next > end + kJoinGap || std::max(end, nextEnd) - begin > kMostJoined) break;
        end = std::max(end, nextEnd);
      }
      // A piece read short keeps what it holds; the glyphs beyond are read alone when asked for.
      if (!PieceHolding(begin, end - begin)) m_read[begin] = Read(begin, end - begin);
    }
  }

 private:
  Bytes Read(size_t begin, size_t length) {
    return m_source.ReadTablePart(MakeTag("glyf"), static_cast<uint32_t>(begin), static_cast<uint32_t>(length));
  }
  // The piece read that holds [begin, begin + length), its start in m_pieceBegin; null if none.
  const Bytes* PieceHolding(size_t begin, size_t length) {
    auto it = m_read.upper_bound(begin);
    if (it == m_read.begin()) return nullptr;
    --it;
    if (begin + length > it->first + it->second.size()) return nullptr;
    m_pieceBegin = it->first;
    return &it->second;
  }

  SfntSource& m_source;
  size_t m_size;
  std::map<size_t, Bytes> m_read;  // pieces by their first byte
  size_t m_pieceBegin = 0;
};

std::vector<uint16_t> CloseGlyphSetOf(const Bytes& loca, GlyfReader& glyf, bool longOffsets,
                                      const std::vector<uint16_t>& glyphs) {
  GlyphLocations where(loca, glyf.Size(), longOffsets);
  std::vector<bool> seen(65536, false);
  std::vector<uint16_t> pending, set;
  auto take = [&](uint16_t g) {
    if (seen[g] || g >= where.Count()) return;
    seen[g] = true;
    pending.push_back(g);
    set.push_back(g);
  };
  take(0);
  for (uint16_t g : glyphs) take(g);
  std::vector<std::pair<size_t, size_t>> ahead;
  for (uint16_t g : set) {
    size_t begin = 0, length = 0;
    where.Range(g, &begin, &length);
    if (length != 0) ahead.emplace_back(begin, length);
  }
  glyf.Prefetch(std::move(ahead));
  while (!pending.empty()) {
    uint16_t g = pending.back();
    pending.pop_back();
    size_t begin = 0, length = 0;
    where.Range(g, &begin, &length);
    if (length == 0) continue;
    const Bytes bytes = glyf.Glyph(begin, length);
    for (uint16_t component : ComponentsOf(bytes, 0, bytes.size())) take(component);
  }
  // In glyph order, as the subset's loca lists them.
  std::sort(set.begin(), set.end());
  return set;
}

void SubsetGlyphsOf(const Bytes& loca, GlyfReader& glyf, bool longOffsets, const std::vector<uint16_t>& set,
                    Bytes* newLoca, Bytes* newGlyf) {
  GlyphLocations where(loca, glyf.Size(), longOffsets);
  newLoca->clear();
  newGlyf->clear();
  const size_t entrySize = longOffsets ? 4 : 2;
  // The glyphs up to the last of the set; the set holds only glyphs that loca describes.
  const size_t count = set.empty() ? 0 : std::min<size_t>(set.back() + size_t{1}, where.Count());
  if (count == 0) return;
  newLoca->assign((count + 1) * entrySize, 0);
  // A sound font's glyphs never overlap, so its subset is never larger than its glyf; a damaged
  // loca that names the same bytes for many glyphs is held to that size too.
  const uint64_t limit = longOffsets ? glyf.Size() : std::min<uint64_t>(glyf.Size(), 0x1FFFE);
  auto put = [&](size_t entry, uint64_t offset) {
    if (longOffsets)
      PutU32(*newLoca, entrySize * entry, static_cast<uint32_t>(offset));
    else
      PutU16(*newLoca, entrySize * entry, static_cast<uint16_t>(offset / 2));
  };
  size_t next = 0;
  for (size_t g = 0; g < count; ++g) {
    put(g, newGlyf->size());
    if (next >= set.size() || set[next] != g) continue;
    ++next;
    size_t begin = 0, length = 0;
    where.Range(static_cast<uint16_t>(g), &begin, &length);
    if (length == 0 || newGlyf->size() + length > limit) continue;
    // A glyph that cannot be read stays empty.
    Append(*newGlyf, glyf.Glyph(begin, length));
  }
  put(count, newGlyf->size());
}

// The length of a cmap subtable from its own head: a 32-bit length for the formats that
// have one (8, 10, 12, 13 after a reserved word; 14 right after the format), else 16 bits.
uint64_t CmapSubtableLength(const Bytes& cmap, size_t at) {
  uint16_t format = ReadU16(cmap, at);
  if (format == 8 || format == 10 || format == 12 || format == 13) return ReadU32(cmap, at + 4);
  if (format == 14) return ReadU32(cmap, at + 2);
  return ReadU16(cmap, at + 2);
}

uint32_t TagOf(const char* tag) {
  return (uint32_t{static_cast<uint8_t>(tag[0])} << 24) | (uint32_t{static_cast<uint8_t>(tag[1])} << 16) |
         (uint32_t{static_cast<uint8_t>(tag[2])} << 8) | uint32_t{static_cast<uint8_t>(tag[3])};
}

Bytes CopyTable(SfntSource& source, const char* tag) { return source.ReadTable(TagOf(tag)); }

}  // namespace

uint32_t TableChecksum(const Bytes& table) {
  const uint8_t* bytes = table.data();
  const size_t whole = table.size() / 4 * 4;
  uint32_t sum = 0;
  for (size_t i = 0; i < whole; i += 4)
    sum += uint32_t{bytes[i]} << 24 | uint32_t{bytes[i + 1]} << 16 | uint32_t{bytes[i + 2]} << 8 | bytes[i + 3];
  // The last word is padded with zeros.
  uint32_t last = 0;
  for (size_t k = 0; k < 4; ++k) last = last << 8 | (whole + k < table.size() ? bytes[whole + k] : 0u);
  return sum + last;
}

Bytes AssembleSfnt(uint32_t version, const std::vector<TableData>& tables) {
  const auto n = static_cast<uint16_t>(tables.size());
  uint16_t selector = 0;
  while ((2u << selector) <= n) ++selector;
  const auto range = static_cast<uint16_t>(n == 0 ? 0 : (1u << selector) * 16);
  Bytes out;
  AppendU32(out, version);
  AppendU16(out, n);
  AppendU16(out, range);
  AppendU16(out, selector);
  AppendU16(out, static_cast<uint16_t>(n * 16 - range));

  struct Record {
    uint32_t tag, checksum, offset, length;
  };
  std::vector<Record> records;
  uint64_t offset = 12 + 16 * uint64_t{n};
  for (const TableData& t : tables) {
    if (t.bytes.empty() || offset + t.bytes.size() + 3 > 0xFFFFFFFFu) {
      records.push_back({0, 0, 0, 0});
      continue;
    }
    records.push_back({t.tag, TableChecksum(t.bytes), static_cast<uint32_t>(offset),
                       static_cast<uint32_t>(t.bytes.size())});
    offset += (t.bytes.size() + 3) / 4 * 4;
  }
  // Readers may search the directory by halving: its records go in tag order.
  out.reserve(static_cast<size_t>(offset));
  std::vector<Record> sorted(records);
  std::stable_sort(sorted.begin(), sorted.end(), [](const Record& a, const Record& b) { return a.tag < b.tag; });
  for (const Record& r : sorted) {
    AppendU32(out, r.tag);
    AppendU32(out, r.checksum);
    AppendU32(out, r.offset);
    AppendU32(out, r.length);
  }
  for (size_t i = 0; i < tables.size(); ++i) {
    if (records[i].length == 0) continue;
    Append(out, tables[i].bytes);
    out.resize((out.size() + 3) / 4 * 4, 0);
  }
  return out;
}

Bytes BuildWholeTrueType(SfntSource& source) {
  std::vector<TableData> tables;
  for (const char* tag : {"head", "hhea", "maxp", "OS/2", "hmtx", "cmap", "fpgm", "prep", "cvt ", "loca", "glyf",
                          "name", "post"})
    tables.push_back({TagOf(tag), source.ReadTable(TagOf(tag))});
  return AssembleSfnt(0x00010000, tables);
}

Bytes BuildOpenTypeWrapper(SfntSource& source) {
  std::vector<TableData> tables;
  for (const char* tag : {"CFF ", "OS/2", "cmap", "head", "hhea", "hmtx", "maxp", "name", "post"})
    tables.push_back({TagOf(tag), source.ReadTable(TagOf(tag))});
  return AssembleSfnt(MakeTag("OTTO"), tables);
}

std::vector<uint16_t> CloseGlyphSet(const Bytes& loca, const Bytes& glyf, bool longOffsets,
                                    const std::vector<uint16_t>& glyphs) {
  WholeGlyf whole(glyf);
  return CloseGlyphSetOf(loca, whole, longOffsets, glyphs);
}

void SubsetGlyphs(const Bytes& loca, const Bytes& glyf, bool longOffsets, const std::vector<uint16_t>& set,
                  Bytes* newLoca, Bytes* newGlyf) {
  WholeGlyf whole(glyf);
  SubsetGlyphsOf(loca, whole, longOffsets, set, newLoca, newGlyf);
}

Bytes SubsetCmap(const Bytes& cmap) {
  if (cmap.empty()) return {};
  struct Kept {
    uint16_t encoding;
    size_t at;
    size_t length;
  };
  std::vector<Kept> kept;
  uint32_t count = ReadU16(cmap, 2);
  for (uint32_t i = 0; i < count && 4 + 8 * size_t{i} + 8 <= cmap.size(); ++i) {
    size_t record = 4 + 8 * size_t{i};
    if (ReadU16(cmap, record) != kNamePlatformWindows) continue;
    size_t at = ReadU32(cmap, record + 4);
    uint64_t length = CmapSubtableLength(cmap, at);
    if (length == 0 || at >= cmap.size() || length > cmap.size() - at) continue;
    kept.push_back({ReadU16(cmap, record + 2), at, static_cast<size_t>(length)});
  }
  // Records that share a subtable keep sharing one copy. Sound subtables never overlap, so
  // their copies never outgrow the table; records of a damaged one that name overlapping
  // ranges are held to that size.
  struct Placed {
    uint16_t encoding;
    size_t at;  // in the copies
  };
  std::vector<Placed> placed;
  std::map<size_t, size_t> copied;
  Bytes subtables;
  for (const Kept& k : kept) {
    auto found = copied.find(k.at);
    if (found != copied.end()) {
      placed.push_back({k.encoding, found->second});
      continue;
    }
    if (subtables.size() + k.length > cmap.size()) continue;
    copied[k.at] = subtables.size();
    placed.push_back({k.encoding, subtables.size()});
    subtables.insert(subtables.end(), cmap.begin() + static_cast<ptrdiff_t>(k.at),
                     cmap.begin() + static_cast<ptrdiff_t>(k.at + k.length));
  }
  Bytes out;
  AppendU16(out, 0);
  AppendU16(out, static_cast<uint16_t>(placed.size()));
  const size_t head = 4 + 8 * placed.size();
  for (const Placed& p : placed) {
    AppendU16(out, kNamePlatformWindows);
    AppendU16(out, p.encoding);
    AppendU32(out, static_cast<uint32_t>(head + p.at));
  }
  Append(out, subtables);
  return out;
}

Bytes SubsetName(const Bytes& name) {
  if (name.empty()) return {};
  const size_t strings = ReadU16(name, 4);
  uint32_t count = ReadU16(name, 2);
  struct Kept {
    uint16_t encoding, id;
    size_t at, length;
  };
  std::vector<Kept> kept;
  size_t storage = 0;
  for (uint32_t i = 0; i < count && 6 + 12 * size_t{i} + 12 <= name.size(); ++i) {
    size_t record = 6 + 12 * size_t{i};
    uint16_t id = ReadU16(name, record + 6);
    if (ReadU16(name, record) != kNamePlatformWindows || ReadU16(name, record + 4) != kNameLanguageEnglishUs || id < 1 ||
        id > 6)
      continue;
    size_t length = ReadU16(name, record + 8);
    size_t at = strings + ReadU16(name, record + 10);
    if (at > name.size() || length > name.size() - at) continue;
    // Offsets into the storage are 16 bits.
    if (storage + length > 0xFFFF || 6 + 12 * (kept.size() + 1) > 0xFFFF) break;
    kept.push_back({ReadU16(name, record + 2), id, at, length});
    storage += length;
  }
  Bytes out;
  AppendU16(out, 0);
  AppendU16(out, static_cast<uint16_t>(kept.size()));
  AppendU16(out, static_cast<uint16_t>(6 + 12 * kept.size()));
  size_t offset = 0;
  for (const Kept& k : kept) {
    AppendU16(out, kNamePlatformWindows);
    AppendU16(out, k.encoding);
    AppendU16(out, kNameLanguageEnglishUs);
    AppendU16(out, k.id);
    AppendU16(out, static_cast<uint16_t>(k.length));
    AppendU16(out, static_cast<uint16_t>(offset));
    offset += k.length;
  }
  for (const Kept& k : kept)
    out.insert(out.end(), name.begin() + static_cast<ptrdiff_t>(k.at),
               name.begin() + static_cast<ptrdiff_t>(k.at + k.length));
  return out;
}

Bytes SubsetPost(const Bytes& post) {
  if (post.empty()) return {};
  Bytes out(post.begin(), post.begin() + static_cast<ptrdiff_t>(std::min<size_t>(post.size(), kPostHeadBytes)));
  out.resize(kPostHeadBytes, 0);
  // Version 2.0 would promise a glyph name index after the head; 3.0 names no glyphs.
  PutU32(out, 0, 0x00030000);
  return out;
}

// The subset keeps the font's glyph numbers, so the metrics run up to the last glyph of the
// set; the glyphs left out among them have zero metrics, which cost next to nothing once the
// program is compressed. A reader takes the widths from the PDF font's own width entries.
Bytes SubsetHmtx(const Bytes& hmtx, const Bytes& hhea, const std::vector<uint16_t>& set) {
  if (hhea.size() < kHheaBytes || hmtx.empty() || set.empty()) return hmtx;
  const size_t longMetrics = ReadU16(hhea, kHheaNumberOfHMetrics);
  const size_t count = set.back() + size_t{1};
  const size_t keptLong = std::min(longMetrics, count);
  Bytes out(4 * keptLong + 2 * (count - keptLong), 0);
  auto copy = [&](size_t glyph) {
    const size_t at = glyph < longMetrics ? 4 * glyph : 4 * longMetrics + 2 * (glyph - longMetrics);
    const size_t bytes = glyph < longMetrics ? 4 : 2;
    const size_t to = glyph < keptLong ? 4 * glyph : 4 * keptLong + 2 * (glyph - keptLong);
    if (at + bytes <= hmtx.size())
      std::copy(hmtx.begin() + static_cast<ptrdiff_t>(at), hmtx.begin() + static_cast<ptrdiff_t>(at + bytes),
                out.begin() + static_cast<ptrdiff_t>(to));
  };
  copy(0);
  for (uint16_t glyph : set) copy(glyph);
  // The last long metric's advance also serves every glyph after it.
  if (longMetrics > 0 && longMetrics < count) copy(longMetrics - 1);
  return out;
}

Bytes SubsetHhea(Bytes hhea, const std::vector<uint16_t>& set) {
  if (hhea.size() < kHheaBytes || set.empty()) return hhea;
  const size_t count = set.back() + size_t{1};
  if (ReadU16(hhea, kHheaNumberOfHMetrics) > count) PutU16(hhea, kHheaNumberOfHMetrics, static_cast<uint16_t>(count));
  return hhea;
}

Bytes SubsetMaxp(Bytes maxp, const std::vector<uint16_t>& set) {
  if (maxp.size() < kMaxpNumGlyphs + 2 || set.empty()) return maxp;
  const size_t count = set.back() + size_t{1};
  if (ReadU16(maxp, kMaxpNumGlyphs) > count) PutU16(maxp, kMaxpNumGlyphs, static_cast<uint16_t>(count));
  return maxp;
}

Bytes BuildTrueTypeSubset(SfntSource& source, bool longOffsets, const std::vector<uint16_t>& glyphs, SubsetUse use) {
  Bytes loca = CopyTable(source, "loca");
  SourceGlyf glyf(source);
  std::vector<uint16_t> set = CloseGlyphSetOf(loca, glyf, longOffsets, glyphs);
  Bytes newLoca, newGlyf;
  if (!loca.empty() && glyf.Size() != 0) SubsetGlyphsOf(loca, glyf, longOffsets, set, &newLoca, &newGlyf);
  // Without glyphs (no loca or glyf to read them from) the tables of glyph counts stay whole.
  if (newLoca.empty()) set.clear();
  std::vector<TableData> tables;
  tables.push_back({MakeTag("head"), CopyTable(source, "head")});
  const Bytes hhea = CopyTable(source, "hhea");
  tables.push_back({MakeTag("hhea"), SubsetHhea(hhea, set)});
  tables.push_back({MakeTag("maxp"), SubsetMaxp(CopyTable(source, "maxp"), set)});
  tables.push_back({MakeTag("OS/2"), CopyTable(source, "OS/2")});
  tables.push_back({MakeTag("hmtx"), set.empty() ? CopyTable(source, "hmtx") : SubsetHmtx(CopyTable(source, "hmtx"), hhea, set)});
  if (use == SubsetUse::kSimpleFont) tables.push_back({MakeTag("cmap"), SubsetCmap(CopyTable(source, "cmap"))});
  tables.push_back({MakeTag("fpgm"), CopyTable(source, "fpgm")});
  tables.push_back({MakeTag("prep"), CopyTable(source, "prep")});
  tables.push_back({MakeTag("cvt "), CopyTable(source, "cvt ")});
  tables.push_back({MakeTag("loca"), std::move(newLoca)});
  tables.push_back({MakeTag("glyf"), std::move(newGlyf)});
  tables.push_back({MakeTag("name"), SubsetName(CopyTable(source, "name"))});
  tables.push_back({MakeTag("post"), SubsetPost(source.ReadTablePart(MakeTag("post"), 0, kPostHeadBytes))});
  return AssembleSfnt(0x00010000, tables);
}

}  // namespace pdffont
