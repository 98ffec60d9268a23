// The reader's font-header and TrueType-character checks against hand-made blocks built from
// the published font formats: what the formats allow reads, each thing they refuse is refused.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "Pcl5eReader.h"

namespace {

using Segments = std::vector<std::pair<std::string, std::string>>;

void Put(std::string& s, uint32_t value, int bytes) {
  for (int k = bytes - 1; k >= 0; --k) s.push_back(static_cast<char>(value >> (8 * k)));
}

// Makes the bytes from 64 to the end, with the last one, sum to 0 modulo 256.
void SetChecksum(std::string& h) {
  uint32_t sum = 0;
  for (size_t i = 64; i + 1 < h.size(); ++i) sum += uint8_t(h[i]);
  h.back() = static_cast<char>(-sum & 0xFF);
}

// A format 15 or 16 header: the 72-byte descriptor with the scaling technology at byte 70, the
// segments (two-byte sizes in format 15, four-byte in 16), the null segment, the reserved byte
// and the checksum.
std::string Scalable(uint8_t format, uint8_t scaling, const Segments& segments) {
  std::string h(72, '\0');
  h[1] = 72;
  h[2] = static_cast<char>(format);
  h[70] = static_cast<char>(scaling);
  const int sizeBytes = format == 15 ? 2 : 4;
  for (const auto& [id, data] : segments) {
    h += id;
    Put(h, static_cast<uint32_t>(data.size()), sizeBytes);
    h += data;
  }
  h += "\xFF\xFF";
  Put(h, 0, sizeBytes);
  h += std::string(2, '\0');
  SetChecksum(h);
  return h;
}

const std::string kResolution("\x02\x58\x02\x58", 4);  // 600 x 600 dots per inch
const std::string kTables(12, '\0');

TEST(Pcl5eFontHeader, WhatTheFormatsAllowReads) {
  const std::string bitmap16 = Scalable(16, 254, {{"BR", kResolution}});
  const std::string trueType15 = Scalable(15, 1, {{"PA", std::string(10, '\x05')}, {"GT", kTables}});
  const std::string trueType16 = Scalable(16, 1, {{"GC", std::string(12, '\x01')}, {"GT", kTables}});
  std::string bitmap0(64, '\0');
  bitmap0[1] = 64;
  std::string withCopyright = bitmap0 + "(c) nobody";
  for (const std::string* h : std::initializer_list<const std::string*>{&bitmap16, &trueType15, &trueType16, &bitmap0, &withCopyright}) {
    p5read::FontHeader font;
    EXPECT_EQ(p5read::ReadFontHeader(*h, &font), "") << "format " << int(uint8_t((*h)[2]));
  }
  p5read::FontHeader font;
  ASSERT_EQ(p5read::ReadFontHeader(trueType15, &font), "");
  ASSERT_EQ(font.segments.size(), 2u);
  EXPECT_EQ(font.segments[1].id, "GT");
  EXPECT_EQ(*font.Segment("GT"), kTables);
  ASSERT_EQ(p5read::ReadFontHeader(bitmap16, &font), "");
  EXPECT_EQ(*font.Segment("BR"), kResolution);
}

TEST(Pcl5eFontHeader, WhatTheFormatsRefuseIsRefused) {
  const std::string good = Scalable(16, 1, {{"GT", kTables}});
  auto edit = [&](auto change) {
    std::string h = good;
    change(h);
    return h;
  };
  auto resum = [](std::string h) {
    SetChecksum(h);
    return h;
  };
  // The bitmap header as it was written: its checksum made all 90 bytes sum to 0.
  std::string allBytes = Scalable(16, 254, {{"BR", kResolution}});
  allBytes.back() = 0;
  uint32_t sum = 0;
  for (char c : allBytes) sum += uint8_t(c);
  allBytes.back() = static_cast<char>(-sum & 0xFF);
  struct Case {
    const char* what;
    std::string header;
    const char* fault;  // a part of the reader's answer
  };
  const std::vector<Case> cases = {
      {"checksum over every byte", allBytes, "checksum"},
      {"checksum off by one", edit([](std::string& h) { h.back() = static_cast<char>(h.back() + 1); }), "checksum"},
      // The TrueType header as it was written: the null segment last, no reserved and checksum bytes.
      {"no reserved and checksum bytes", good.substr(0, good.size() - 2), "null segment"},
      {"no null segment", resum(good.substr(0, good.size() - 8) + std::string(2, '\0')), "no null segment"},
      {"null segment too soon", resum(good.substr(0, good.size() - 2) + std::string(4, '\0')), "null segment ends"},
      {"null segment with a size", edit([](std::string& h) { h[h.size() - 3] = 1; }), "null segment has size"},
      {"segment past the header", resum(edit([](std::string& h) { h[74] = 1; })), "runs past"},
      {"descriptor below 72", resum(edit([](std::string& h) { h[1] = 64; })), "below its 72"},
      {"descriptor beyond the header", std::string("\x01\x00\x00", 3) + std::string(61, '\0'), "exceeds"},
      {"unknown format", resum(edit([](std::string& h) { h[2] = 7; })), "not a PCL5 font format"},
      {"format 15 not TrueType", Scalable(15, 254, {{"GT", kTables}}), "not TrueType"},
      {"bitmap without BR", Scalable(16, 254, {{"GT", kTables}}), "bitmap resolution"},
      {"bitmap with a zero resolution", Scalable(16, 254, {{"BR", std::string(4, '\0')}}), "two resolutions"},
      {"TrueType without GT", Scalable(16, 1, {{"PA", std::string(10, '\0')}}), "global TrueType data"},
  };
  for (const Case& c : cases) {
    p5read::FontHeader font;
    const std::string fault = p5read::ReadFontHeader(c.header, &font);
    EXPECT_NE(fault.find(c.fault), std::string::npos) << c.what << ": " << fault;
  }
}

// A format 15 character block: format, continuation, descriptor size 2, class 15, the data
// size (itself, the glyph id and the glyph data), the glyph id, the data, reserved, checksum.
std::string Character(uint16_t glyph, const std::string& data) {
  std::string c("\x0F\x00\x02\x0F", 4);
  Put(c, static_cast<uint32_t>(data.size() + 4), 2);
  Put(c, glyph, 2);
  c += data;
  c += std::string(2, '\0');
  uint32_t sum = 0;
  for (size_t i = 4; i + 2 < c.size(); ++i) sum += uint8_t(c[i]);
  c.back() = static_cast<char>(-sum & 0xFF);
  return c;
}

TEST(Pcl5eFontHeader, TrueTypeCharacters) {
  const std::string outline("\x00\x01\x02\x03\xFE", 5);
  const std::string good = Character(36, outline);
  p5read::TrueTypeCharacter c;
  ASSERT_EQ(p5read::ReadTrueTypeCharacter(good, &c), "");
  EXPECT_EQ(c.glyphIndex, 36);
  EXPECT_EQ(c.outline, outline);
  EXPECT_FALSE(c.continued);
  // A character in two blocks: the first holds no checksum yet.
  ASSERT_EQ(p5read::ReadTrueTypeCharacter(good.substr(0, 9), &c), "");
  EXPECT_TRUE(c.continued);

  std::string badSum = good;
  badSum.back() = static_cast<char>(badSum.back() ^ 1);
  std::string continuation = good;
  continuation[1] = 1;
  std::string tooSmall = good;
  tooSmall[5] = 3;
  for (const auto& [block, fault] : std::vector<std::pair<std::string, std::string>>{
           {badSum, "checksum"},
           {good + "x", "longer than"},
           {continuation, "continuation block"},
           {tooSmall, "below 4"},
           {good.substr(0, 6), "ends before"},
       }) {
    EXPECT_NE(p5read::ReadTrueTypeCharacter(block, &c).find(fault), std::string::npos) << fault;
  }
}

// A character over the command's 32767 bytes in blocks: the first block, then blocks of the
// format byte, the continuation flag 1 and the next bytes, put together under one code; a
// continuation block that continues nothing is refused.
TEST(Pcl5eFontHeader, CharacterBlocksPutACharacterTogether) {
  std::string outline(40000, '\0');
  for (size_t i = 0; i < outline.size(); ++i) outline[i] = static_cast<char>(i * 7);
  const std::string whole = Character(9, outline);
  const std::string first = whole.substr(0, 32767), second = std::string("\x0F\x01", 2) + whole.substr(32767);
  p5read::CharacterBlocks blocks;
  ASSERT_EQ(blocks.Add(65, first), "");
  p5read::TrueTypeCharacter c;
  ASSERT_EQ(p5read::ReadTrueTypeCharacter(blocks.definition, &c), "");
  EXPECT_TRUE(c.continued);
  ASSERT_EQ(blocks.Add(65, second), "");
  ASSERT_EQ(p5read::ReadTrueTypeCharacter(blocks.definition, &c), "");
  EXPECT_FALSE(c.continued);
  EXPECT_EQ(c.glyphIndex, 9);
  EXPECT_EQ(c.outline, outline);
  // Once more: the character is complete, the block is one too many.
  ASSERT_EQ(blocks.Add(65, second), "");
  EXPECT_NE(p5read::ReadTrueTypeCharacter(blocks.definition, &c).find("longer than"), std::string::npos);

  std::string bitmapSecond = second, counted = second;
  bitmapSecond[0] = 4;
  counted[1] = 2;
  struct Case {
    const char* what;
    uint32_t code;
    std::string block;
    const char* fault;
  };
  for (const Case& k : std::initializer_list<Case>{
           {"another code", 66, second, "another character code"},
           {"another format", 65, bitmapSecond, "another format"},
           {"a continuation byte beyond 1", 65, counted, "continuation byte 2"},
       }) {
    p5read::CharacterBlocks b;
    ASSERT_EQ(b.Add(65, first), "");
    EXPECT_NE(b.Add(k.code, k.block).find(k.fault), std::string::npos) << k.what;
  }
  p5read::CharacterBlocks alone;
  EXPECT_NE(alone.Add(65, second).find("without its first block"), std::string::npos);
}

}  // namespace
