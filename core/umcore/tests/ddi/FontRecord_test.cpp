// Record 5 of device fonts: when the device font is used as such (bit 0, with its index and
// no names) and when the record falls back to the names, which share 256 UTF-16 units.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EnabledPdev.h"
#include "RecordStreamReader.h"
#include "ddi/DrvEntry.h"
#include "printerdata/PrinterData.h"
#include "printerdata/SetupDataLayout.h"

namespace {

using recordtest::Record;

// Metrics of the device font the test's DrvQueryFont answers, names behind the structure.
struct DeviceFontMetrics {
  IFIMETRICS ifi{};
  char16_t names[4][300]{};
};
DeviceFontMetrics g_metrics;

void SetMetrics(BYTE charSet, const std::u16string& family, const std::u16string& style) {
  g_metrics = DeviceFontMetrics{};
  g_metrics.ifi.cjThis = sizeof g_metrics;
  g_metrics.ifi.jWinCharSet = charSet;
  g_metrics.ifi.fwdUnitsPerEm = 1000;
  g_metrics.ifi.usWinWeight = 400;
  const std::u16string texts[4] = {family, style, u"Face", u"Unique"};
  const PTRDIFF offsets[4] = {offsetof(DeviceFontMetrics, names[0]), offsetof(DeviceFontMetrics, names[1]),
                              offsetof(DeviceFontMetrics, names[2]), offsetof(DeviceFontMetrics, names[3])};
  for (int i = 0; i < 4; ++i) texts[i].copy(g_metrics.names[i], 299);
  g_metrics.ifi.dpwszFamilyName = offsets[0];
  g_metrics.ifi.dpwszStyleName = offsets[1];
  g_metrics.ifi.dpwszFaceName = offsets[2];
  g_metrics.ifi.dpwszUniqueName = offsets[3];
}

PIFIMETRICS WINAPI TestQueryFont(DHPDEV, ULONG_PTR, ULONG, ULONG_PTR*) { return &g_metrics.ifi; }

class DeviceFontRecord : public ::testing::Test {
 protected:
  void SetUp() override {
    testmachine::Make(pdevtest::PdevPrinter("M420DN"));
    // The driver's hook table with a DrvQueryFont of the test's own, on an engine device.
    const DRVFN* hooks = GetHookTable();
    m_table.assign(hooks, hooks + kHookCount);
    for (DRVFN& row : m_table)
      if (row.iFunc == INDEX_DrvQueryFont) row.pfn = reinterpret_cast<PFN>(&TestQueryFont);
    m_enable = DRVENABLEDATA{kDriverDdiVersion, kHookCount, m_table.data()};
    m_hdev = ddi::CreateDevice(&m_enable);
  }
  void TearDown() override { ddi::DeleteDevice(m_hdev); }

  static void SetLanguage(uint8_t language) {
    CPrinterData pd;
    ASSERT_TRUE(pd.Initialize(nullptr, u"Office", kEnvironmentX64, true, true, nullptr));
    WriteField(pd.GetSetupData(), SetupField::PdlId, language);
    ASSERT_TRUE(pd.SaveSetupData());
  }

  // The font record the PDEV writes for a device font with this transform and string.
  Record Write(const XFORML& transform, const char16_t* text = nullptr) {
    pdevtest::EnabledPdev p;
    EXPECT_TRUE(p.ok());
    FONTOBJ* font = ddi::CreateDeviceFontObj(m_hdev, p.pdev, 1, 1000, transform);
    EXPECT_NE(font, nullptr);
    if (!font) return Record{};
    std::u16string chars = text ? text : u"";
    STROBJ string{};
    string.cGlyphs = static_cast<ULONG>(chars.size());
    string.flAccel = SO_HORIZONTAL;
    string.pwszOrg = chars.data();
    EXPECT_TRUE(p.StartDoc());
    p.Page([&] { EXPECT_TRUE(p.printer()->WriteFontRecord(font, text ? &string : nullptr, 4)); });
    recordtest::RecordStreamReader reader;
    EXPECT_TRUE(reader.FromStream(p.EndDoc())) << reader.Error();
    ddi::DeleteFontObj(font);
    std::vector<Record> fonts = reader.OfType(5);
    EXPECT_EQ(fonts.size(), 1u);
    return fonts.empty() ? Record{} : fonts[0];
  }

  std::vector<DRVFN> m_table;
  DRVENABLEDATA m_enable{};
  HDEV m_hdev = nullptr;
};

constexpr XFORML kUpright{1, 0, 0, 1, 0, 0};
constexpr XFORML kQuarterTurn{0, 1, -1, 0, 0, 0};
constexpr XFORML kSheared{1, 0, 0.5f, 1, 0, 0};

TEST_F(DeviceFontRecord, UsedAsSuchOrDescribedByItsNames) {
  struct Case {
    const char* what;
    uint8_t language;
    BYTE charSet;
    XFORML transform;
    const char16_t* text;
    bool deviceFont;
  };
  const Case cases[] = {
      {"upright", 11, 0, kUpright, nullptr, true},
      {"turned, not PCL", 11, 0, kQuarterTurn, nullptr, true},
      {"turned under PCL", 1, 0, kQuarterTurn, nullptr, false},
      {"upright under PCL", 2, 0, kUpright, nullptr, true},
      {"sheared Shift-JIS", 11, 128, kSheared, nullptr, false},
      {"turned Shift-JIS (a zero diagonal)", 11, 128, kQuarterTurn, nullptr, true},
      {"a string the code page shows", 11, 0, kUpright, u"Price? 5", true},
      {"a string with a character the code page lacks", 11, 0, kUpright, u"a\u4e00b", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetLanguage(c.language);
    SetMetrics(c.charSet, u"Family", u"Style");
    Record r = Write(c.transform, c.text);
    const uint32_t flags = r.At<uint32_t>(72);
    EXPECT_EQ((flags & 1) != 0, c.deviceFont);
    EXPECT_EQ(flags & 4, 0u) << "destination is a bitmap";
    EXPECT_EQ(r.At<uint32_t>(20), c.deviceFont ? 1u : 0u) << "device font index";
    EXPECT_EQ(r.At<uint32_t>(12), c.text ? static_cast<uint32_t>(SO_HORIZONTAL) : 3u);
    if (c.deviceFont) {
      EXPECT_EQ(r.Length(), 92u) << "no names";
    } else {
      EXPECT_EQ(r.TextAt(r.At<uint32_t>(76)), u"Family");
      EXPECT_EQ(r.TextAt(r.At<uint32_t>(80)), u"Style");
      EXPECT_EQ(r.TextAt(r.At<uint32_t>(84)), u"Face");
      EXPECT_EQ(r.TextAt(r.At<uint32_t>(88)), u"Unique");
      EXPECT_EQ(r.Length(), 92u + 2u * (7 + 6 + 5 + 7));
    }
  }
}

TEST_F(DeviceFontRecord, NamesAreCutToTheirSharedArea) {
  SetLanguage(1);
  SetMetrics(0, std::u16string(200, u'f'), std::u16string(100, u's'));
  Record r = Write(kQuarterTurn);
  ASSERT_EQ(r.At<uint32_t>(72) & 1, 0u);
  EXPECT_EQ(r.Length(), 92u + 2u * 256u) << "256 units with the terminators";
  EXPECT_EQ(r.TextAt(r.At<uint32_t>(76)), std::u16string(200, u'f'));
  EXPECT_EQ(r.TextAt(r.At<uint32_t>(80)), std::u16string(54, u's')) << "the style is cut";
  EXPECT_EQ(r.At<uint32_t>(84), 0u) << "no room for the face";
  EXPECT_EQ(r.At<uint32_t>(88), 0u);
  EXPECT_EQ(r.At<uint16_t>(r.Length() - 2), 0) << "the last name is terminated";
}

}  // namespace
