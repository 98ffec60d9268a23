// Current paper sizes and page geometry on the sample monochrome A4 printer (600 dpi), with
// the DEVMODE, its driver settings record and the setup data supplied by the test.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "printerdata/PrinterData.h"
#include "TestMachine.h"

namespace {

class PaperPrinterData : public CPrinterData {
 public:
  PaperPrinterData() {
    devmode.dmSize = sizeof(DEVMODEW);
    devmode.dmOrientation = 1;
    devmode.dmPaperSize = DMPAPER_A4;
    devmode.dmPrintQuality = 600;
    devmode.dmYResolution = 600;
    setup.bytes[193] = 0;  // PCL XL
  }
  DEVMODEW* GetDevMode() override { return &devmode; }
  DriverSettingsRecord* GetDriverSettings() override { return &settings; }
  SetupData* GetSetupData() override { return hasSetup ? &setup : nullptr; }
  uint16_t GetUILanguage() override { return language; }

  DEVMODEW devmode = {};
  DriverSettingsRecord settings = {};
  SetupData setup = {};
  bool hasSetup = true;
  uint16_t language = 0x407;  // German: A4 by default
};

class PaperTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string dir = testmachine::Make();
    testmachine::AddPrinter(dir, "Mono", std::string(ZO_MODELS_DIR) + "/M420DN.MDX");
    ASSERT_TRUE(pd.Initialize(nullptr, u"Mono", kEnvironmentX64, true, true, nullptr));
    a4 = pd.FindPaperIndex(nullptr);
    for (uint16_t i = 0; ModelCapabilityRecord* p = pd.FindCapability(3, i); ++i)
      if (FieldAt<uint16_t>(p, 16) == DMPAPER_A4) a4 = i;
    SetFieldAt<uint16_t>(&pd.settings, 376, a4);
    SetFieldAt<uint16_t>(&pd.settings, 372, a4);
    SetFieldAt<uint16_t>(&pd.settings, 406, 1);  // 600 dpi
    papers = pd.CountCapabilities(3);
  }
  std::pair<int32_t, int32_t> Physical(int32_t o = 0) {
    int32_t out[2] = {-1, -1};
    EXPECT_TRUE(pd.GetPhysicalPaperSize(out, o));
    return {out[0], out[1]};
  }
  std::pair<int32_t, int32_t> Offset() {
    int32_t out[2] = {-1, -1};
    EXPECT_TRUE(pd.GetPrintableOffset(out, 0));
    return {out[0], out[1]};
  }
  PaperPrinterData pd;
  uint16_t a4 = 0;
  int papers = 0;
};

using Dots = std::pair<int32_t, int32_t>;

TEST_F(PaperTest, A4InBothOrientations) {
  ModelCapabilityRecord* paper = pd.GetCurrentPaperSize();
  ASSERT_NE(paper, nullptr);
  EXPECT_EQ(FieldAt<uint16_t>(paper, 24), 2100);
  EXPECT_EQ(std::memcmp(reinterpret_cast<BYTE*>(&pd.settings) + 22, reinterpret_cast<BYTE*>(paper) + 24, 20), 0)
      << "the geometry is copied into the settings record";
  EXPECT_EQ(Physical(), Dots(4961, 7016));
  EXPECT_EQ(pd.GetOrientation(0), 1);
  pd.devmode.dmOrientation = 2;
  EXPECT_EQ(Physical(), Dots(7016, 4961));
  EXPECT_EQ(pd.GetOrientation(0), 2);

  int32_t printable[2];
  ASSERT_TRUE(pd.GetPrintableSize(printable, 0));
  EXPECT_EQ(printable[0], FieldAt<uint16_t>(paper, 40)) << "landscape words at the base resolution";
  pd.devmode.dmPrintQuality = pd.devmode.dmYResolution = 300;
  ASSERT_TRUE(pd.GetPrintableSize(printable, 0));
  EXPECT_EQ(printable[0], MulDiv(FieldAt<uint16_t>(paper, 40), 300, 600));
}

TEST_F(PaperTest, OrientationOverrideAndTurnedFeed) {
  EXPECT_EQ(Physical(2), Dots(4961, 7016)) << "an override needs several pages per sheet";
  SetFieldAt<uint16_t>(&pd.settings, 500, 2);
  EXPECT_EQ(Physical(2), Dots(7016, 4961));
  EXPECT_EQ(pd.GetOrientation(2), 2);
  SetFieldAt<uint16_t>(&pd.settings, 500, 1);
  SetFieldAt<uint32_t>(&pd.settings, 504, 0x8);
  EXPECT_EQ(pd.GetOrientation(0), 2) << "a turned feed reports portrait pages as landscape";
  EXPECT_EQ(Physical(), Dots(7016, 4961));
}

TEST_F(PaperTest, CustomSizes) {
  pd.devmode.dmPaperSize = DMPAPER_USER;
  pd.devmode.dmPaperWidth = 1500;
  pd.devmode.dmPaperLength = 2500;
  pd.devmode.dmOrientation = 2;
  ModelCapabilityRecord* custom = pd.GetCurrentPaperSize();
  ASSERT_NE(custom, nullptr);
  EXPECT_EQ(FieldAt<uint16_t>(custom, 24), 1500);
  EXPECT_EQ(FieldAt<uint16_t>(custom, 32), MulDiv(600, 1500, 254) - 200) << "variant 0: allowance 200";
  EXPECT_EQ(FieldAt<uint16_t>(custom, 28), 42);
  EXPECT_EQ(pd.GetCurrentPaperSize(), custom) << "the same size is not built again";
  EXPECT_EQ(Physical(), Dots(MulDiv(1500, 600, 254), MulDiv(2500, 600, 254))) << "a user size stays unswapped";
  pd.setup.bytes[193] = 3;  // ZPDL swaps it
  EXPECT_EQ(Physical(), Dots(MulDiv(2500, 600, 254), MulDiv(1500, 600, 254)));
  EXPECT_EQ(Offset(), Dots(99, 99)) << "the custom record's margins of 42";
}

TEST_F(PaperTest, CustomRecordOfVariantThreeAndTinySizes) {
  pd.setup.bytes[193] = 3;
  pd.devmode.dmPaperSize = DMPAPER_USER;
  pd.devmode.dmPaperWidth = 2100;
  pd.devmode.dmPaperLength = 2970;
  ModelCapabilityRecord* custom = pd.GetCurrentPaperSize();
  ASSERT_NE(custom, nullptr);
  EXPECT_EQ(FieldAt<uint16_t>(custom, 32), 4760);
  EXPECT_EQ(FieldAt<uint16_t>(custom, 30), 42);
  pd.devmode.dmPaperWidth = 10;  // 1 mm: less than the allowance
  custom = pd.GetCurrentPaperSize();
  ASSERT_NE(custom, nullptr);
  EXPECT_EQ(FieldAt<uint16_t>(custom, 32), 0) << "no printable width, not a wrapped one";
}

TEST_F(PaperTest, DefaultSizeWhenTheUserSizeIsMissing) {
  pd.devmode.dmPaperSize = DMPAPER_USER;
  pd.devmode.dmPaperWidth = 0;
  ASSERT_NE(pd.GetCurrentPaperSize(), nullptr);
  EXPECT_EQ(pd.devmode.dmPaperWidth, 2100) << "A4 for a German user interface";
  EXPECT_EQ(pd.devmode.dmPaperLength, 2970);
  PaperPrinterData us;
  us.language = 0x409;
  uint16_t w = 0, l = 0;
  (void)w, (void)l;
  us.devmode.dmPaperSize = DMPAPER_USER;
  EXPECT_EQ(us.GetCurrentPaperSize(), nullptr) << "no model bound";
}

TEST_F(PaperTest, PageSizeByPaperCodeAndCustomCodes) {
  ModelCapabilityRecord* page = pd.GetCurrentPageSize();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(FieldAt<uint16_t>(page, 16), DMPAPER_A4);
  pd.devmode.dmPaperSize = DMPAPER_LETTER;
  page = pd.GetCurrentPageSize();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(FieldAt<uint16_t>(page, 16), DMPAPER_LETTER);

  pd.devmode.dmPaperSize = 300;  // the custom size of index 4, with a size of its own
  pd.devmode.dmPaperWidth = 1200;
  pd.devmode.dmPaperLength = 1800;
  page = pd.GetCurrentPageSize();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(FieldAt<uint16_t>(&pd.settings, 372), papers + 4);
  EXPECT_EQ(FieldAt<uint16_t>(page, 24), 1200);

  pd.devmode.dmPaperSize = 320;  // a custom code without a size becomes the default paper
  pd.devmode.dmPaperWidth = 0;
  pd.devmode.dmPaperLength = 0;
  ASSERT_NE(pd.GetCurrentPageSize(), nullptr);
  EXPECT_EQ(pd.devmode.dmPaperSize, DMPAPER_A4);
}

TEST_F(PaperTest, CustomSizesFromThePrintersTable) {
  // Two entries of 48 bytes: 150 x 250 mm in 0.1 mm (unit 2), 5 x 7 inch in 0.001 inch.
  BYTE table[96] = {};
  SetFieldAt<uint32_t>(table, 32, 1500);
  SetFieldAt<uint32_t>(table, 36, 2500);
  SetFieldAt<uint32_t>(table, 40, 2);
  SetFieldAt<uint32_t>(table + 48, 32, 5000);
  SetFieldAt<uint32_t>(table + 48, 36, 7000);
  const int32_t count = 2;
  ASSERT_TRUE(pd.SetPrinterDataValue("JwCPSCount", REG_DWORD, &count, 4));
  ASSERT_TRUE(pd.SetPrinterDataValue("JwCPSData", REG_BINARY, table, sizeof table));
  SetFieldAt<uint16_t>(&pd.settings, 376, static_cast<uint16_t>(papers + 1));
  ModelCapabilityRecord* custom = pd.GetCurrentPaperSize();
  ASSERT_NE(custom, nullptr);
  EXPECT_EQ(FieldAt<uint16_t>(custom, 24), 1270) << "5 inch";
  EXPECT_EQ(FieldAt<uint16_t>(custom, 26), 1778);
  SetFieldAt<uint16_t>(&pd.settings, 376, static_cast<uint16_t>(papers + 5));
  custom = pd.GetCurrentPaperSize();
  ASSERT_NE(custom, nullptr);
  EXPECT_EQ(FieldAt<uint16_t>(custom, 24), 2100) << "past the table: the default size";
}

TEST_F(PaperTest, MissingInputsAnswerNothing) {
  pd.hasSetup = false;
  int32_t out[2] = {5, 5};
  EXPECT_FALSE(pd.GetPhysicalPaperSize(out, 0)) << "no setup data";
  EXPECT_EQ(out[0], 4961) << "the output keeps what was computed";
  EXPECT_FALSE(pd.GetPrintableSize(nullptr, 0));
  pd.devmode.dmPaperSize = 300;
  pd.devmode.dmPaperWidth = pd.devmode.dmPaperLength = 0;
  EXPECT_FALSE(pd.GetPrintableOffset(out, 0)) << "a custom paper without setup data";
  EXPECT_EQ(out[0], 0);
}

}  // namespace
