#include "SfntBuilder.h"

#include <algorithm>

namespace fonttest {

Be& Be::U16(uint16_t v) {
  bytes.push_back(static_cast<uint8_t>(v >> 8));
  bytes.push_back(static_cast<uint8_t>(v));
  return *this;
}

Be& Be::U32(uint32_t v) { return U16(static_cast<uint16_t>(v >> 16)).U16(static_cast<uint16_t>(v)); }

Be& Be::Raw(const Bytes& more) {
  bytes.insert(bytes.end(), more.begin(), more.end());
  return *this;
}

Be& Be::Zeros(size_t n) {
  bytes.insert(bytes.end(), n, 0);
  return *this;
}

Bytes Head(const HeadFields& f) {
  Be b;
  b.U32(0x00010000).U32(0x00010000).U32(0).U32(0x5F0F3CF5).U16(0).U16(f.unitsPerEm);
  b.Zeros(16);  // created, modified
  b.S16(f.xMin).S16(f.yMin).S16(f.xMax).S16(f.yMax);
  b.U16(0).U16(8).S16(2).S16(static_cast<int16_t>(f.indexToLocFormat)).S16(0);
  return b.bytes;
}

Bytes Hhea(uint16_t numberOfHMetrics) {
  Be b;
  b.U32(0x00010000).S16(800).S16(-200).S16(0).U16(1000).S16(0).S16(0).S16(900);
  b.S16(1).S16(0).S16(0).Zeros(8).S16(0).U16(numberOfHMetrics);
  return b.bytes;
}

Bytes Maxp(uint16_t numGlyphs) {
  Be b;
  b.U32(0x00010000).U16(numGlyphs).Zeros(26);
  return b.bytes;
}

Bytes Os2(const Os2Fields& f) {
  Be b;
  b.U16(f.version).S16(500).U16(f.weight).U16(5).U16(0);  // 0-9
  b.Zeros(20);                                           // 10-29 sub/superscript, strikeout
  b.U16(f.familyClass);                                  // 30
  for (int i = 0; i < 10; ++i) b.bytes.push_back(static_cast<uint8_t>(i + 1));  // 32 panose
  b.Zeros(16).U32(0x41424344);                           // 42 unicode ranges, 58 vendor
  b.U16(0x40).U16(0x20).U16(0x7E);                       // 62 fsSelection, first, last char
  b.S16(800).S16(f.typoDescender).S16(90);               // 68 typo ascender, 70 descender
  b.U16(f.winAscent).U16(200);                           // 74 win ascent, 76 win descent
  b.U32(1).U32(0);                                       // 78 code page ranges
  b.S16(f.xHeight).S16(f.capHeight).U16(0).U16(0x20).U16(1);  // 86 x height, 88 cap height
  return b.bytes;
}

Bytes Post(uint32_t italicAngle, uint32_t isFixedPitch, uint32_t version) {
  Be b;
  b.U32(version).U32(italicAngle).S16(-100).S16(50).U32(isFixedPitch).Zeros(16);
  return b.bytes;
}

Bytes Hmtx(const std::vector<std::pair<uint16_t, int16_t>>& metrics) {
  Be b;
  for (const auto& m : metrics) b.U16(m.first).S16(m.second);
  return b.bytes;
}

Bytes Name(const std::vector<NameRecord>& records) {
  Be head, strings;
  head.U16(0).U16(static_cast<uint16_t>(records.size())).U16(static_cast<uint16_t>(6 + 12 * records.size()));
  for (const NameRecord& r : records) {
    head.U16(r.platform).U16(r.encoding).U16(r.language).U16(r.id);
    head.U16(static_cast<uint16_t>(2 * r.text.size())).U16(static_cast<uint16_t>(strings.bytes.size()));
    for (char16_t c : r.text) strings.U16(c);
  }
  return head.Raw(strings.bytes).bytes;
}

Bytes Cmap4(const std::map<uint16_t, uint16_t>& map) {
  // One segment per character plus the closing one; every segment by delta.
  std::vector<std::pair<uint16_t, uint16_t>> segments(map.begin(), map.end());
  segments.push_back({0xFFFF, 0});
  auto n = static_cast<uint16_t>(segments.size());
  Be sub;
  sub.U16(4).U16(static_cast<uint16_t>(16 + 8 * n)).U16(0).U16(static_cast<uint16_t>(2 * n)).U16(0).U16(0).U16(0);
  for (const auto& s : segments) sub.U16(s.first);
  sub.U16(0);
  for (const auto& s : segments) sub.U16(s.first);
  for (const auto& s : segments) sub.U16(s.first == 0xFFFF ? 1 : static_cast<uint16_t>(s.second - s.first));
  for (size_t i = 0; i < segments.size(); ++i) sub.U16(0);
  Be b;
  b.U16(0).U16(1).U16(3).U16(1).U32(12).Raw(sub.bytes);
  return b.bytes;
}

Bytes Cmap12(const std::vector<std::vector<uint32_t>>& groups) {
  Be sub;
  sub.U16(12).U16(0).U32(static_cast<uint32_t>(16 + 12 * groups.size())).U32(0);
  sub.U32(static_cast<uint32_t>(groups.size()));
  for (const auto& g : groups) sub.U32(g[0]).U32(g[1]).U32(g[2]);
  Be b;
  b.U16(0).U16(1).U16(3).U16(10).U32(12).Raw(sub.bytes);
  return b.bytes;
}

Bytes SimpleGlyph(int16_t x) {
  Be b;
  b.S16(1).S16(x).S16(0).S16(x).S16(0);  // one contour, box
  b.U16(0).U16(0);                        // end point 0, no instructions
  b.bytes.push_back(0x01);                // on curve, both coordinates as words
  b.S16(x).S16(0).Zeros(1);
  return b.bytes;
}

Bytes CompositeGlyph(const std::vector<uint16_t>& components) {
  Be b;
  b.S16(-1).S16(0).S16(0).S16(100).S16(100);
  for (size_t i = 0; i < components.size(); ++i) {
    uint16_t flags = 0x0001 | 0x0002 | (i + 1 < components.size() ? 0x0020 : 0);
    b.U16(flags).U16(components[i]).S16(0).S16(0);
  }
  return b.bytes;
}

void LocaGlyf(const std::vector<Bytes>& glyphs, Bytes* loca, Bytes* glyf) {
  Be l, g;
  for (const Bytes& glyph : glyphs) {
    l.U32(static_cast<uint32_t>(g.bytes.size()));
    g.Raw(glyph);
  }
  l.U32(static_cast<uint32_t>(g.bytes.size()));
  *loca = l.bytes;
  *glyf = g.bytes;
}

Bytes Sfnt(uint32_t version, const std::map<std::string, Bytes>& tables) {
  Be b;
  auto n = static_cast<uint16_t>(tables.size());
  b.U32(version).U16(n).U16(0).U16(0).U16(0);
  uint32_t offset = 12 + 16 * n;
  std::vector<Bytes> data;
  for (const auto& [tag, bytes] : tables) {
    b.U32(pdffont::MakeTag({tag[0], tag[1], tag[2], tag[3], 0})).U32(0).U32(offset);
    b.U32(static_cast<uint32_t>(bytes.size()));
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
