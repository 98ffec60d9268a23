// The measuring font of the plug-in helper: its LOGFONT and the code page it finds in a
// font's 'cmap' table, read from tables built here (the table is font data: every count and
// offset in it is checked against its size).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "job/PlugInFont.h"
#include "umcore/ApiPlugInFSHelper.h"

namespace {

struct Encoding {
  uint16_t platform;
  uint16_t encoding;
  uint16_t format;  // of the subtable the record points to
};

void Put16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v >> 8));
  out.push_back(static_cast<uint8_t>(v));
}

// A 'cmap' table: version 0, the records, then a 4-byte subtable head (format, length) for each.
std::vector<uint8_t> Cmap(const std::vector<Encoding>& records) {
  std::vector<uint8_t> table;
  Put16(table, 0);
  Put16(table, static_cast<uint16_t>(records.size()));
  const uint32_t first = 4 + 8 * static_cast<uint32_t>(records.size());
  for (size_t i = 0; i < records.size(); ++i) {
    Put16(table, records[i].platform);
    Put16(table, records[i].encoding);
    const uint32_t offset = first + 4 * static_cast<uint32_t>(i);
    Put16(table, static_cast<uint16_t>(offset >> 16));
    Put16(table, static_cast<uint16_t>(offset));
  }
  for (const Encoding& r : records) {
    Put16(table, r.format);
    Put16(table, 4);
  }
  return table;
}

TEST(PlugInFontTest, CodePageComesFromTheFirstWindowsEncodingWithAFormat4Subtable) {
  struct Case {
    const char* name;
    std::vector<Encoding> records;
    uint32_t codePage;
  };
  const Case cases[] = {
      {"Shift JIS", {{3, 2, 4}}, 932},
      {"PRC", {{0, 3, 4}, {3, 3, 4}}, 936},
      {"Big5", {{3, 4, 4}}, 950},
      {"Wansung", {{3, 5, 4}}, 949},
      {"Johab", {{3, 6, 4}}, 1361},
      {"Unicode BMP", {{3, 1, 4}, {3, 2, 4}}, 0},
      {"only the first Windows record counts", {{3, 2, 12}, {3, 3, 4}}, 0},
      {"no Windows record", {{0, 3, 4}, {1, 0, 0}}, 0},
      {"no records", {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<uint8_t> table = Cmap(c.records);
    EXPECT_EQ(CPlugInFont::CodePageOfCmap(table.data(), table.size()), c.codePage);
  }
}

TEST(PlugInFontTest, DamagedCmapTablesNameNoCodePage) {
  std::vector<uint8_t> table = Cmap({{3, 2, 4}});
  EXPECT_EQ(CPlugInFont::CodePageOfCmap(table.data(), table.size() - 4), 0u) << "subtable cut off";
  EXPECT_EQ(CPlugInFont::CodePageOfCmap(table.data(), 8), 0u) << "record cut off";
  EXPECT_EQ(CPlugInFont::CodePageOfCmap(table.data(), 3), 0u);
  EXPECT_EQ(CPlugInFont::CodePageOfCmap(nullptr, 100), 0u);
  table[3] = 0xFF;  // 255 records claimed
  EXPECT_EQ(CPlugInFont::CodePageOfCmap(table.data(), table.size()), 932u) << "the first record is whole";
  std::vector<uint8_t> far = Cmap({{3, 2, 4}});
  far[8] = 0x7F;  // the subtable offset points far past the table
  EXPECT_EQ(CPlugInFont::CodePageOfCmap(far.data(), far.size()), 0u);
  std::vector<uint8_t> claimed = Cmap({{0, 3, 4}});
  claimed[3] = 0xFF;
  EXPECT_EQ(CPlugInFont::CodePageOfCmap(claimed.data(), claimed.size()), 0u) << "records past the end are not read";
}

// The font is made for the DEVMODE's resolution and turned to 270 degrees; the measurement
// turns it back.
TEST(PlugInFontTest, LogFontForTheDevModesResolution) {
  DEVMODEW devmode{};
  devmode.dmPrintQuality = 600;
  const std::string longFace(40, 'F');
  struct Case {
    const char* face;
    double points;
    uint32_t style;
    LONG height;
    LONG weight;
    BYTE italic;
    const char* faceName;
  };
  const Case cases[] = {
      {"DejaVu Sans", 12, 0, -100, 400, 0, "DejaVu Sans"},
      {"DejaVu Sans", 10.5, kPlugInTextBold, -88, 700, 0, "DejaVu Sans"},
      {"DejaVu Serif", 9, kPlugInTextItalic | kPlugInTextBold, -75, 700, 1, "DejaVu Serif"},
      {longFace.c_str(), 1, 0, -8, 400, 0, "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.faceName);
    CPlugInFont font(&devmode, c.face, c.points, c.style);
    LOGFONTA log;
    std::memset(&log, 0x5A, sizeof log);
    font.GetLogFont(&log);
    EXPECT_EQ(log.lfHeight, c.height);
    EXPECT_EQ(log.lfWidth, 0);
    EXPECT_EQ(log.lfEscapement, 2700);
    EXPECT_EQ(log.lfOrientation, 2700);
    EXPECT_EQ(log.lfWeight, c.weight);
    EXPECT_EQ(log.lfItalic, c.italic);
    EXPECT_EQ(log.lfUnderline, 0);
    EXPECT_EQ(log.lfCharSet, DEFAULT_CHARSET);
    EXPECT_EQ(log.lfOutPrecision, OUT_TT_ONLY_PRECIS);
    EXPECT_EQ(log.lfQuality, 0);
    EXPECT_STREQ(log.lfFaceName, c.faceName);
  }
}

}  // namespace
