// The watermark definition's text measure: the font it takes from the definition and the
// extent of the text in it, in the test's own fonts.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "fskit/WMSettings.h"
#include "printerdata/LoadedLibraryCache.h"
#include "printerdata/PrinterData.h"
#include "testmachine.h"

namespace {

WatermarkRecord Entry(const char16_t* text, const char* face, int32_t size, int32_t style) {
  WatermarkRecord r{};
  std::memcpy(r.szText, text, (std::char_traits<char16_t>::length(text) + 1) * sizeof(char16_t));
  std::strncpy(r.szFace, face, sizeof r.szFace);
  r.nSize = size;
  r.nStyle = style;
  return r;
}

TEST(WatermarkDefinition, TheFontFollowsSizeStyleAndFace) {
  struct {
    int32_t size, style;
    LONG height, weight;
    BYTE italic;
  } rows[] = {{36, 0, -480, FW_NORMAL, 0}, {36, 6, -480, FW_BOLD, 1}, {12, 4, -160, FW_BOLD, 0},
              {12, 2, -160, FW_NORMAL, 1}, {12, 3, -160, FW_NORMAL, 0}};
  for (const auto& row : rows) {
    const LOGFONTA font = CWMSettings::FontOf(Entry(u"A", "Liberation Sans", row.size, row.style));
    EXPECT_EQ(font.lfHeight, row.height) << row.size << "/" << row.style;
    EXPECT_EQ(font.lfWeight, row.weight) << row.style;
    EXPECT_EQ(font.lfItalic, row.italic) << row.style;
    EXPECT_EQ(font.lfOutPrecision, OUT_TT_ONLY_PRECIS);
    EXPECT_STREQ(font.lfFaceName, "Liberation Sans");
  }
  // A face name of the record's 40 bytes, with no terminator, is cut to what a LOGFONT holds.
  WatermarkRecord longFace = Entry(u"A", "", 12, 0);
  std::memset(longFace.szFace, 'F', sizeof longFace.szFace);
  const LOGFONTA font = CWMSettings::FontOf(longFace);
  EXPECT_EQ(std::string(font.lfFaceName), std::string(31, 'F'));
}

TEST(WatermarkDefinition, TheTextIsMeasuredInItsFont) {
  testmachine::Make(testmachine::SamplePrinters());
  InitLibraryCacheLock();
  CPrinterData pd;
  ASSERT_TRUE(pd.Initialize(nullptr, testmachine::kMono, kEnvironmentX64, true, true, nullptr));
  const CWMSettings settings;
  DEVMODEW* dm = pd.GetDevMode();
  const DriverSettingsRecord* record = pd.GetDriverSettings();
  LONG width = -1, height = -1;
  const WatermarkRecord empty = Entry(u"", "Liberation Sans", 36, 0);
  settings.MeasureText(&pd, &empty, dm, record, &width, &height);
  EXPECT_EQ(width, 0);
  const WatermarkRecord draft = Entry(u"DRAFT", "Liberation Sans", 36, 0);
  const WatermarkRecord bold = Entry(u"DRAFT", "Liberation Sans", 36, 4);
  settings.MeasureText(&pd, &draft, dm, record, &width, &height);
  LONG boldWidth = 0, boldHeight = 0;
  settings.MeasureText(&pd, &bold, dm, record, &boldWidth, &boldHeight);
  EXPECT_GT(width, 480 * 2) << "five capitals at a 480-pixel em";
  EXPECT_GE(height, 480);
  EXPECT_GT(boldWidth, width);
  // A missing argument leaves the outputs as they were.
  width = height = 7;
  settings.MeasureText(&pd, &draft, nullptr, record, &width, &height);
  EXPECT_EQ(width, 7);
  EXPECT_EQ(height, 7);
}

}  // namespace
