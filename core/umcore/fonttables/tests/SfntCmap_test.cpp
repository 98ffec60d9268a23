// The character map read one way: the glyph of a character and the characters of a glyph agree
// on damaged tables too, surrogate codes are never a glyph's character, and the first Windows
// encoding record is found as the plug-in helper's font reads it.
#include <gtest/gtest.h>

#include <initializer_list>

#include "sfnt/SfntCmap.h"

namespace {

using sfnt::Bytes;

void Put16(Bytes& b, uint32_t v) {
  b.push_back(static_cast<uint8_t>(v >> 8));
  b.push_back(static_cast<uint8_t>(v));
}
void Put32(Bytes& b, uint32_t v) {
  Put16(b, v >> 16);
  Put16(b, v & 0xFFFF);
}

struct Group {
  uint32_t start, end, firstGlyph;
};

// A cmap with one subtable of format 12 under platform 3 encoding 10.
Bytes Format12Cmap(std::initializer_list<Group> groups) {
  Bytes b;
  Put16(b, 0);
  Put16(b, 1);
  Put16(b, 3);
  Put16(b, 10);
  Put32(b, 12);
  Put16(b, 12);
  Put16(b, 0);
  Put32(b, 16 + 12 * static_cast<uint32_t>(groups.size()));
  Put32(b, 0);
  Put32(b, static_cast<uint32_t>(groups.size()));
  for (const Group& g : groups) {
    Put32(b, g.start);
    Put32(b, g.end);
    Put32(b, g.firstGlyph);
  }
  return b;
}

struct Segment {
  uint16_t start, end, delta;
};

// A cmap with one subtable of format 4 (deltas only) under the given platform and encoding.
Bytes Format4Cmap(uint16_t platform, uint16_t encoding, std::initializer_list<Segment> segments) {
  const uint32_t n = static_cast<uint32_t>(segments.size());
  Bytes b;
  Put16(b, 0);
  Put16(b, 1);
  Put16(b, platform);
  Put16(b, encoding);
  Put32(b, 12);
  Put16(b, 4);
  Put16(b, 16 + 8 * n);
  Put16(b, 0);
  Put16(b, 2 * n);
  Put16(b, 0);
  Put16(b, 0);
  Put16(b, 0);
  for (const Segment& s : segments) Put16(b, s.end);
  Put16(b, 0);
  for (const Segment& s : segments) Put16(b, s.start);
  for (const Segment& s : segments) Put16(b, s.delta);
  for (size_t i = 0; i < n; ++i) Put16(b, 0);
  return b;
}

// Every character of the glyph's answer maps back to the glyph.
void ExpectOneReading(const Bytes& cmap, std::initializer_list<uint16_t> glyphs) {
  const auto chars = sfnt::CmapCharsOf(cmap, glyphs);
  for (const auto& [glyph, code] : chars) EXPECT_EQ(sfnt::CmapGlyphOf(cmap, code), glyph) << "code " << code;
}

TEST(SfntCmap, OverlappingGroupsAreReadAsTheLookupReadsThem) {
  // The second group repeats codes the first already holds: 0x41-0x43 belong to the first.
  const Bytes cmap = Format12Cmap({{0x41, 0x45, 10}, {0x30, 0x43, 100}});
  EXPECT_EQ(sfnt::CmapGlyphOf(cmap, 0x41), 10);
  EXPECT_EQ(sfnt::CmapGlyphOf(cmap, 0x30), 100);
  EXPECT_EQ(sfnt::CmapGlyphOf(cmap, 0x42), 11);
  const auto chars = sfnt::CmapCharsOf(cmap, {10, 100, 116, 117, 118, 119});
  EXPECT_EQ(chars.at(10), 0x41u);
  EXPECT_EQ(chars.at(100), 0x30u);
  EXPECT_EQ(chars.at(116), 0x40u);
  // Glyphs 117-119 would come from codes 0x41-0x43, which the first group holds.
  EXPECT_EQ(chars.count(117), 0u);
  EXPECT_EQ(chars.count(119), 0u);
  ExpectOneReading(cmap, {10, 11, 12, 100, 105, 116, 117, 118, 119});
}

TEST(SfntCmap, AGroupInsideAnEarlierOneReachesNothing) {
  const Bytes cmap = Format12Cmap({{0x100, 0x1FF, 1}, {0x120, 0x130, 500}, {0x1F0, 0x210, 900}});
  const auto chars = sfnt::CmapCharsOf(cmap, {500, 505, 900, 915, 916, 932});
  EXPECT_EQ(chars.count(500), 0u);
  EXPECT_EQ(chars.count(505), 0u);
  EXPECT_EQ(chars.count(915), 0u);     // code 0x1FF: the first group's
  EXPECT_EQ(chars.at(916), 0x200u);    // the third group's own codes start at 0x200
  EXPECT_EQ(chars.at(932), 0x210u);
  ExpectOneReading(cmap, {1, 2, 255, 256, 500, 505, 900, 915, 916, 932});
}

TEST(SfntCmap, SurrogateCodesAreNoGlyphsCharacters) {
  // A segment over the surrogate range maps glyphs 1 to 0x800; glyph 0x11A is also reached
  // from U+E000, a real character above its surrogate D919.
  const Bytes cmap = Format4Cmap(3, 1,
                                 {{0xD800, 0xDFFF, static_cast<uint16_t>(1 - 0xD800)},
                                  {0xE000, 0xE000, static_cast<uint16_t>(0x11A - 0xE000)},
                                  {0xFFFF, 0xFFFF, 1}});
  EXPECT_EQ(sfnt::CmapGlyphOf(cmap, 0xD919), 0x11A);
  const auto chars = sfnt::CmapCharsOf(cmap, {0x11A, 0x120});
  EXPECT_EQ(chars.at(0x11A), 0xE000u);
  EXPECT_EQ(chars.count(0x120), 0u) << "only the lone surrogate D91F reaches it";
  const Bytes wide = Format12Cmap({{0xD900, 0xD9FF, 7}, {0x10000, 0x10000, 0x300}});
  const auto wideChars = sfnt::CmapCharsOf(wide, {0x300, 7 + 0x19});
  EXPECT_EQ(wideChars.at(0x300), 0x10000u);
  EXPECT_EQ(wideChars.count(7 + 0x19), 0u);
}

TEST(SfntCmap, UnsortedSegmentsAgreeBothWays) {
  // The second segment starts below the first one's end: its codes up to 0x50 belong to the first.
  const Bytes cmap = Format4Cmap(3, 1, {{0x40, 0x50, 0}, {0x45, 0x60, 0x100}, {0xFFFF, 0xFFFF, 1}});
  ExpectOneReading(cmap, {0x40, 0x50, 0x145, 0x150, 0x151, 0x160});
  EXPECT_EQ(sfnt::CmapCharsOf(cmap, {0x151}).at(0x151), 0x51u);
}

TEST(SfntCmap, FirstWindowsEncodingRecord) {
  const auto found = sfnt::FirstWindowsEncoding(Format4Cmap(3, 2, {{0xFFFF, 0xFFFF, 1}}));
  ASSERT_TRUE(found.has_value());
  EXPECT_EQ(found->encoding, 2);
  EXPECT_EQ(found->format, 4);
  EXPECT_FALSE(sfnt::FirstWindowsEncoding(Format4Cmap(0, 3, {{0xFFFF, 0xFFFF, 1}})).has_value());
  Bytes cut = Format4Cmap(3, 1, {{0xFFFF, 0xFFFF, 1}});
  cut.resize(13);  // the subtable's format lies outside the table
  EXPECT_FALSE(sfnt::FirstWindowsEncoding(cut).has_value());
  EXPECT_FALSE(sfnt::FirstWindowsEncoding(Bytes{0, 0, 0}).has_value());
}

TEST(SfntTables, FieldsOutsideTheBytesReadZero) {
  const Bytes b{1, 2, 3};
  EXPECT_EQ(sfnt::ReadU16(b, 1), 0x0203);
  EXPECT_EQ(sfnt::ReadU16(b, 2), 0);
  EXPECT_EQ(sfnt::ReadU32(b, 0), 0u);
  EXPECT_EQ(sfnt::ReadU16(b, SIZE_MAX), 0);
}

}  // namespace
