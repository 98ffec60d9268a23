// Device rules on a DEVMODE of the sample printers, the DEVMODE and its settings record
// supplied by the test.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "printerdata/PrinterData.h"
#include "TestMachine.h"

namespace {

// A 9436-byte DEVMODE whose private part starts with a 2016-byte driver settings record.
class RulesPrinterData : public CPrinterData {
 public:
  RulesPrinterData() : buffer(9436, 0) {
    dm()->dmSize = sizeof(DEVMODEW);
    dm()->dmDriverExtra = 9216;
    dm()->dmOrientation = 1;
    dm()->dmPaperSize = DMPAPER_A4;
    dm()->dmDuplex = 1;
    PutRecord(0, 1, 0, sizeof(DriverSettingsRecord));
    SetField<uint16_t>(500, 1);
  }
  DEVMODEW* dm() { return reinterpret_cast<DEVMODEW*>(buffer.data()); }
  BYTE* settings() { return buffer.data() + sizeof(DEVMODEW); }
  template <class T>
  void SetField(size_t offset, T v) { SetFieldAt<T>(settings(), offset, v); }
  template <class T>
  T Field(size_t offset) { return FieldAt<T>(settings(), offset); }
  void PutRecord(size_t at, uint16_t id, uint16_t subId, uint32_t length) {
    BYTE* r = settings() + at;
    SetFieldAt<uint32_t>(r, 0, kDevmodeRecordTag);
    SetFieldAt<uint16_t>(r, 4, id);
    SetFieldAt<uint16_t>(r, 6, subId);
    SetFieldAt<uint16_t>(r, 8, 324);
    SetFieldAt<uint32_t>(r, 12, length);
  }

  DEVMODEW* GetDevMode() override { return dm(); }
  DriverSettingsRecord* GetDriverSettings() override { return reinterpret_cast<DriverSettingsRecord*>(settings()); }
  std::vector<BYTE> buffer;
};

class RulesTest : public ::testing::Test {
 protected:
  void Bind(const char* model) {
    std::string dir = testmachine::Make();
    testmachine::AddPrinter(dir, "P", std::string(ZO_MODELS_DIR) + "/" + model + ".MDX");
    ASSERT_TRUE(pd.Initialize(nullptr, u"P", kEnvironmentX64, true, true, nullptr));
    ASSERT_NE(pd.GetSetupData(), nullptr);
  }
  uint16_t PaperItem(uint16_t code) {
    for (uint16_t i = 0; ModelCapabilityRecord* p = pd.FindCapability(3, i); ++i)
      if (FieldAt<uint16_t>(p, 16) == code) return i;
    return 0xFFFF;
  }
  RulesPrinterData pd;
};

TEST_F(RulesTest, PagesPerSheetRequestOutOfRangeGivesTwo) {
  Bind("M420DN");
  pd.SetField<uint8_t>(1839, 1);
  pd.SetField<uint8_t>(1846, 30);
  pd.SetField<uint16_t>(384, 100);
  pd.PrepareDeviceRules(pd.dm());
  EXPECT_EQ(pd.Field<uint16_t>(500), 2);
  EXPECT_TRUE(pd.Field<uint32_t>(1828) & 0x20);
  EXPECT_TRUE(pd.Field<uint32_t>(504) & 0x8) << "two pages turned in their cells";
  EXPECT_EQ(pd.Field<uint16_t>(508), 12);
  EXPECT_EQ(pd.Field<uint16_t>(386), 100);
  EXPECT_FLOAT_EQ(pd.Field<float>(512), 1.0f);
  EXPECT_EQ(pd.dm()->dmCollate, 1);
  EXPECT_TRUE(pd.Field<uint32_t>(16) & (1u << 7));
}

TEST_F(RulesTest, MonochromeModelGetsTheBlackAndWhiteRule) {
  Bind("M420DN");
  pd.SetField<uint16_t>(408, 1);
  pd.PrepareDeviceRules(pd.dm());
  EXPECT_TRUE(pd.Field<uint32_t>(1816) & 0x02) << "without a request";
  EXPECT_EQ(pd.Field<uint16_t>(408) & 0x7, 2);
  EXPECT_TRUE(pd.Field<uint32_t>(1828) & 0x01);
  EXPECT_TRUE(pd.Field<uint16_t>(428) & (1u << 6));
  EXPECT_TRUE(pd.IsMonochromeForced(pd.dm()));
}

TEST_F(RulesTest, ColourModelKeepsColourWithoutRequests) {
  Bind("C750MF");
  pd.SetField<uint16_t>(408, 1);
  pd.PrepareDeviceRules(pd.dm());
  EXPECT_FALSE(pd.Field<uint32_t>(1816) & 0x02);
  EXPECT_EQ(pd.Field<uint16_t>(408) & 0x7, 1);
  EXPECT_FALSE(pd.IsMonochromeForced(pd.dm()));
  pd.SetField<uint16_t>(408, 2);
  EXPECT_TRUE(pd.IsMonochromeForced(pd.dm())) << "black and white chosen";
}

TEST_F(RulesTest, DuplexFollowsPaperMediaAndBin) {
  Bind("C750MF");
  uint16_t a4 = PaperItem(DMPAPER_A4);
  pd.SetField<uint16_t>(376, a4);
  pd.SetField<uint16_t>(372, a4);
  pd.SetField<uint8_t>(1836, 1);  // duplex requested
  pd.PrepareDeviceRules(pd.dm());
  EXPECT_EQ(pd.dm()->dmDuplex, 1) << "the model's duplex unit is not installed";
  pd.GetSetupData()->bytes[8] |= 0x1;
  pd.PrepareDeviceRules(pd.dm());
  EXPECT_EQ(pd.dm()->dmDuplex, 2);
  EXPECT_EQ(pd.Field<uint16_t>(64) & 0x9, 0x9);
  EXPECT_TRUE(pd.Field<uint32_t>(1828) & 0x04);

  RulesPrinterData& p = pd;
  p.SetField<uint16_t>(370, 3);  // Thick2: no duplex
  p.SetField<uint32_t>(1816, 0);
  p.ApplyDuplexRule(p.dm());
  EXPECT_EQ(p.dm()->dmDuplex, 1) << "switched off though no rule is set";
  EXPECT_EQ(p.Field<uint16_t>(64) & 0x9, 0);
}

TEST_F(RulesTest, PhotoPaperSubstitutesOnlyLargePapers) {
  Bind("C750MF");
  uint16_t a3 = PaperItem(8), a4 = PaperItem(DMPAPER_A4), a6 = PaperItem(70);
  pd.SetField<uint16_t>(386, 100);
  pd.SetField<uint8_t>(1840, 1);
  pd.SetField<uint16_t>(1844, 70);  // A6 in place of A3 and B4
  pd.SetField<uint16_t>(372, a4);
  pd.SetField<uint16_t>(376, a4);
  pd.PrepareDeviceRules(pd.dm());
  EXPECT_EQ(pd.Field<uint16_t>(376), a4) << "a word processor printing on A4 keeps its paper";

  pd.dm()->dmPaperSize = 8;
  pd.SetField<uint16_t>(372, a3);
  pd.SetField<uint16_t>(376, a3);
  pd.ApplyPhotoPaperRule(pd.dm());
  EXPECT_EQ(pd.Field<uint16_t>(376), a6);
  EXPECT_TRUE(pd.Field<uint32_t>(1828) & 0x08);
  int x = 0, y = 0;
  int z = pd.ComputeFitZoom(a6, &x, &y, true);
  EXPECT_EQ(x, 1050 * 100 / 2970);
  EXPECT_EQ(z, std::min(x, y));
  EXPECT_GE(pd.Field<uint16_t>(384), 20);
  EXPECT_FALSE(pd.Field<uint32_t>(380) & 0x80000000u) << "the output paper is not the document's";
}

TEST_F(RulesTest, ShortPrivatePartIsLeftAlone) {
  Bind("M420DN");
  pd.dm()->dmDriverExtra = 100;  // no room for the settings record
  pd.SetField<uint8_t>(1839, 1);
  pd.PrepareDeviceRules(pd.dm());
  pd.dm()->dmDriverExtra = 9216;
  EXPECT_EQ(pd.Field<uint16_t>(500), 1);
  EXPECT_FALSE(pd.IsMonochromeForced(nullptr));
}

}  // namespace
