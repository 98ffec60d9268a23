/*
 * Builds sfnt tables as byte vectors by chaining appends on Be, so the order of the calls is the
 * order of the fields in the file. Table functions don't check one another: counts and formats
 * that span tables, such as the glyph count in maxp and hhea, must be kept equal by the caller.
 * TestFontTables does this for a whole font and returns the tables by tag, which lets a test
 * replace or erase one before Sfnt joins them into a file.
 */
#include "SfntBuilder.h"

#include <algorithm>

namespace fonttest {

Be& Be::Uint16(uint16_t v) {
  bytes.push_back(static_cast<uint8_t>(v >> 8));
  bytes.push_back(static_cast<uint8_t>(v));
  return *this;
}

Be& Be::Uint32(uint32_t v) { return Uint16(static_cast<uint16_t>(v >> 16)).Uint16(static_cast<uint16_t>(v)); }

// The argument must not be this builder's own bytes, because a vector can't insert a range of
// itself.
Be& Be::Raw(const Bytes& more) {
  bytes.insert(bytes.end(), more.begin(), more.end());
  return *this;
}

Be& Be::Zeros(size_t n) {
  bytes.insert(bytes.end(), n, 0);
  return *this;
}

// Gives 54 bytes, with indexToLocFormat at offset 50; its default of 1 matches the 32-bit offsets
// LocaGlyf writes.
Bytes Head(const HeadFields& f) {
  Be b;
  b.Uint32(0x00010000).Uint32(0x00010000).Uint32(0).Uint32(0x5F0F3CF5).Uint16(0).Uint16(f.unitsPerEm);
  b.Zeros(16);  // created, modified
  b.Int16(f.xMin).Int16(f.yMin).Int16(f.xMax).Int16(f.yMax);
  b.Uint16(0).Uint16(8).Int16(2).Int16(static_cast<int16_t>(f.indexToLocFormat)).Int16(0);
  return b.bytes;
}

Bytes Hhea(uint16_t numberOfHMetrics) {
  Be b;
  b.Uint32(0x00010000).Int16(800).Int16(-200).Int16(0).Uint16(1000).Int16(0).Int16(0).Int16(900);
  b.Int16(1).Int16(0).Int16(0).Zeros(8).Int16(0).Uint16(numberOfHMetrics);
  return b.bytes;
}

Bytes Maxp(uint16_t numGlyphs) {
  Be b;
  b.Uint32(0x00010000).Uint16(numGlyphs).Zeros(26);
  return b.bytes;
}

// The layout stays at 96 bytes whatever f.version holds, so a test can change the version number
// alone.
Bytes Os2(const Os2Fields& f) {
  Be b;
  b.Uint16(f.version).Int16(500).Uint16(f.weight).Uint16(5).Uint16(0);  // 0-9
  b.Zeros(20);                                           // 10-29 sub/superscript, strikeout
  b.Uint16(f.familyClass);                                  // 30
  for (int i = 0; i < 10; ++i) b.bytes.push_back(static_cast<uint8_t>(i + 1));  // 32 panose
  b.Zeros(16).Uint32(0x41424344);                           // 42 unicode ranges, 58 vendor
  b.Uint16(0x40).Uint16(0x20).Uint16(0x7E);                       // 62 fsSelection, first, last char
  b.Int16(800).Int16(f.typoDescender).Int16(90);               // 68 typo ascender, 70 descender
  b.Uint16(f.winAscent).Uint16(200);                           // 74 win ascent, 76 win descent
  b.Uint32(1).Uint32(0);                                       // 78 code page ranges
  b.Int16(f.xHeight).Int16(f.capHeight).Uint16(0).Uint16(0x20).Uint16(1);  // 86 x height, 88 cap height
  return b.bytes;
}

Bytes Post(uint32_t italicAngle, uint32_t isFixedPitch, uint32_t version) {
  Be b;
  b.Uint32(version).Uint32(italicAngle).Int16(-100).Int16(50).Uint32(isFixedPitch).Zeros(16);
  return b.bytes;
}

// Writes a full advance and bearing pair for each entry, so Hhea needs metrics.size() as its
// count.
Bytes Hmtx(const std::vector<std::pair<uint16_t, int16_t>>& metrics) {
  Be b;
  for (const auto& m : metrics) b.Uint16(m.first).Int16(m.second);
  return b.bytes;
}

Bytes Name(const std::vector<NameRecord>& records) {
  Be head, strings;
  head.Uint16(0).Uint16(static_cast<uint16_t>(records.size())).Uint16(static_cast<uint16_t>(6 + 12 * records.size()));
  for (const NameRecord& r : records) {
    head.Uint16(r.platform).Uint16(r.encoding).Uint16(r.language).Uint16(r.id);
    // The offset counts from the start of the string area and has to be taken before the text is
    // appended. "Testfont" then "Regular" give length 16 at offset 0 and length 14 at offset 16.
    head.Uint16(static_cast<uint16_t>(2 * r.text.size())).Uint16(static_cast<uint16_t>(strings.bytes.size()));
    for (char16_t c : r.text) strings.Uint16(c);
  }
  return head.Raw(strings.bytes).bytes;
}

Bytes Cmap4(const std::map<uint16_t, uint16_t>& map) {
  // One segment per character plus the closing one; every segment by delta.
  std::vector<std::pair<uint16_t, uint16_t>> segments(map.begin(), map.end());
  // Segments must rise by character; the map is already sorted, so the closing one goes last. The
  // map itself must not contain 0xFFFF.
  segments.push_back({0xFFFF, 0});
  auto n = static_cast<uint16_t>(segments.size());
  Be sub;
  sub.Uint16(4).Uint16(static_cast<uint16_t>(16 + 8 * n)).Uint16(0).Uint16(static_cast<uint16_t>(2 * n)).Uint16(0).Uint16(0).Uint16(0);
  for (const auto& s : segments) sub.Uint16(s.first);
  sub.Uint16(0);
  for (const auto& s : segments) sub.Uint16(s.first);
  // Deltas work modulo 65536: 'A' (65) to glyph 1 stores 0xFFC0, and 65 + 0xFFC0 wraps to 1. The
  // closing segment's delta of 1 takes 0xFFFF to glyph 0.
  for (const auto& s : segments) sub.Uint16(s.first == 0xFFFF ? 1 : static_cast<uint16_t>(s.second - s.first));
  for (size_t i = 0; i < segments.size(); ++i) sub.Uint16(0);
  Be b;
  b.Uint16(0).Uint16(1).Uint16(3).Uint16(1).Uint32(12).Raw(sub.bytes);
  return b.bytes;
}

Bytes Cmap12(const std::vector<std::vector<uint32_t>>& groups) {
  Be sub;
  sub.Uint16(12).Uint16(0).Uint32(static_cast<uint32_t>(16 + 12 * groups.size())).Uint32(0);
  sub.Uint32(static_cast<uint32_t>(groups.size()));
  // Groups go out in the order given, and each needs at least three values, as the indexing is
  // unchecked.
  for (const auto& g : groups) sub.Uint32(g[0]).Uint32(g[1]).Uint32(g[2]);
  Be b;
  b.Uint16(0).Uint16(1).Uint16(3).Uint16(10).Uint32(12).Raw(sub.bytes);
  return b.bytes;
}

Bytes SimpleGlyph(int16_t x) {
  Be b;
  b.Int16(1).Int16(x).Int16(0).Int16(x).Int16(0);  // one contour, box
  b.Uint16(0).Uint16(0);                        // end point 0, no instructions
  b.bytes.push_back(0x01);                // on curve, both coordinates as words
  // The zero byte pads 19 bytes to 20, which keeps the following loca offset a multiple of 4.
  b.Int16(x).Int16(0).Zeros(1);
  return b.bytes;
}

Bytes CompositeGlyph(const std::vector<uint16_t>& components) {
  Be b;
  b.Int16(-1).Int16(0).Int16(0).Int16(100).Int16(100);
  for (size_t i = 0; i < components.size(); ++i) {
    // Arguments are words and are x/y offsets; 0x0020 announces another component. Two components
    // get 0x0023 and 0x0003.
    uint16_t flags = 0x0001 | 0x0002 | (i + 1 < components.size() ? 0x0020 : 0);
    b.Uint16(flags).Uint16(components[i]).Int16(0).Int16(0);
  }
  return b.bytes;
}

void LocaGlyf(const std::vector<Bytes>& glyphs, Bytes* loca, Bytes* glyf) {
  Be l, g;
  for (const Bytes& glyph : glyphs) {
    l.Uint32(static_cast<uint32_t>(g.bytes.size()));
    g.Raw(glyph);
  }
  // The extra entry closes the last glyph: two glyphs of 20 bytes give 0, 20, 40. An empty glyph
  // repeats its offset, which means no outline.
  l.Uint32(static_cast<uint32_t>(g.bytes.size()));
  *loca = l.bytes;
  *glyf = g.bytes;
}

Bytes Sfnt(uint32_t version, const std::map<std::string, Bytes>& tables) {
  Be b;
  auto n = static_cast<uint16_t>(tables.size());
  b.Uint32(version).Uint16(n).Uint16(0).Uint16(0).Uint16(0);
  uint32_t offset = 12 + 16 * n;
  std::vector<Bytes> data;
  // Tags need four characters. Both loops walk the same sorted map, which keeps the offsets
  // recorded here in step with the data appended below.
  for (const auto& [tag, bytes] : tables) {
    b.Uint32(pdffont::MakeTag({tag[0], tag[1], tag[2], tag[3], 0})).Uint32(0).Uint32(offset);
    b.Uint32(static_cast<uint32_t>(bytes.size()));
    // The record keeps the true length while the offset moves by the padded one: a 54-byte head
    // advances it by 56, and the second loop adds the 2 zeros.
    offset += static_cast<uint32_t>((bytes.size() + 3) / 4 * 4);
  }
  for (const auto& entry : tables) {
    b.Raw(entry.second);
    b.Zeros((4 - entry.second.size() % 4) % 4);
  }
  return b.bytes;
}

std::map<std::string, Bytes> TestFontTables(const std::vector<Bytes>& glyphs) {
  std::map<std::string, Bytes> t;
  Bytes loca, glyf;
  LocaGlyf(glyphs, &loca, &glyf);
  auto count = static_cast<uint16_t>(glyphs.size());
  std::vector<std::pair<uint16_t, int16_t>> metrics;
  // Advances of 500, 510, 520 and so on differ by glyph, so a mixed-up glyph index shows in the
  // width.
  for (uint16_t g = 0; g < count; ++g) metrics.push_back({static_cast<uint16_t>(500 + 10 * g), 0});
  std::map<uint16_t, uint16_t> chars;
  for (uint16_t g = 1; g < count; ++g) chars[static_cast<uint16_t>('A' + g - 1)] = g;
  t["head"] = Head({});
  t["hhea"] = Hhea(count);
  t["maxp"] = Maxp(count);
  t["OS/2"] = Os2({});
  t["hmtx"] = Hmtx(metrics);
  t["cmap"] = Cmap4(chars);
  t["loca"] = loca;
  t["glyf"] = glyf;
  t["name"] = Name({{3, 1, 0x0409, 1, u"Testfont"}, {3, 1, 0x0409, 2, u"Regular"},
                    {3, 1, 0x0409, 6, u"TestFont-Regular"}, {1, 0, 0, 1, u"Mac name"}});
  t["post"] = Post(0, 0);
  return t;
}

}  // namespace fonttest
