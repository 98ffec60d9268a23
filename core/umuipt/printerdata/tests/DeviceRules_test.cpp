// Device rules on a DEVMODE of the sample printers, the DEVMODE and its settings record
// supplied by the test.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "fsmain/DriverSettingsLayout.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/PrinterData.h"
#include "TestMachine.h"

namespace {

constexpr size_t kColorMode = offsetof(DriverSettingsFields, ColorMode);
constexpr size_t kPolicyFlags = offsetof(DriverSettingsFields, PolicyFlags);
constexpr size_t kPolicyChanges = offsetof(DriverSettingsFields, PolicyChanges);
// The custom print size: the second custom paper entry.
constexpr size_t kPrintSize = offsetof(DriverSettingsFields, CustomPaper) + sizeof(CustomPaperEntry);

// A 9436-byte DEVMODE whose private part holds a 2016-byte driver settings record, first or
// behind another record.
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
  BYTE* settings() { return buffer.data() + sizeof(DEVMODEW) + settingsAt; }
  // Puts a record of the given id and length first; the settings record follows it.
  void PutSettingsBehind(uint16_t id, uint32_t length) {
    std::vector<BYTE> record(settings(), settings() + sizeof(DriverSettingsRecord));
    settingsAt = 0;
    PutRecord(0, id, 0, length);
    std::memset(settings() + 16, 0xA5, length - 16);
    settingsAt = length;
    std::memcpy(settings(), record.data(), record.size());
  }
  template <class T>
  void SetField(size_t offset, T v) { SetFieldAt<T>(settings(), offset, v); }
  template <class T>
  T Field(size_t offset) { return FieldAt<T>(settings(), offset); }
  void PutRecord(size_t at, uint16_t id, uint16_t subId, uint32_t length) {
    BYTE* r = buffer.data() + sizeof(DEVMODEW) + settingsAt + at;
    SetFieldAt<uint32_t>(r, 0, kDevmodeRecordTag);
    SetFieldAt<uint16_t>(r, 4, id);
    SetFieldAt<uint16_t>(r, 6, subId);
    SetFieldAt<uint16_t>(r, 8, 324);
    SetFieldAt<uint32_t>(r, 12, length);
  }

  DEVMODEW* GetDevMode() override { return dm(); }
  DriverSettingsRecord* GetDriverSettings() override { return reinterpret_cast<DriverSettingsRecord*>(settings()); }
  ModelRecord* GetModelInfo() override {
    return model.empty() ? CPrinterData::GetModelInfo() : reinterpret_cast<ModelRecord*>(model.data());
  }
  // The bound model's record with its words changed by the test.
  void PatchModel(size_t offset, uint32_t value, size_t width) {
    if (model.empty()) {
      ModelRecord* bound = CPrinterData::GetModelInfo();
      const auto* bytes = reinterpret_cast<const BYTE*>(bound);
      model.assign(bytes, bytes + FieldAt<uint32_t>(bound, 4));
    }
    std::memcpy(model.data() + offset, &value, width);
  }
  std::vector<BYTE> buffer;
  std::vector<BYTE> model;
  uint32_t settingsAt = 0;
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

// The rules find the settings record by its id pair: with another record first, they change
// the settings record and leave the other record's bytes as they were.
TEST(DeviceRules, RulesWriteTheSettingsRecordBehindAnotherRecord) {
  for (uint16_t id : {uint16_t{50000}, uint16_t{40000}}) {
    SCOPED_TRACE(id);
    RulesPrinterData p;
    std::string dir = testmachine::Make();
    testmachine::AddPrinter(dir, "P", std::string(ZO_MODELS_DIR) + "/M420DN.MDX");
    ASSERT_TRUE(p.Initialize(nullptr, u"P", kEnvironmentX64, true, true, nullptr));
    p.PutSettingsBehind(id, id == 50000 ? 304 : 1200);
    const std::vector<BYTE> other(p.buffer.begin() + 220, p.buffer.begin() + 220 + p.settingsAt);
    p.SetField<uint16_t>(kColorMode, 1);
    p.PrepareDeviceRules(p.dm());
    EXPECT_EQ(p.Field<uint16_t>(kColorMode) & 0x7, 2) << "black and white on a monochrome model";
    EXPECT_TRUE(p.Field<uint32_t>(kPolicyFlags) & 0x02);
    EXPECT_TRUE(p.Field<uint32_t>(kPolicyChanges) & 0x01);
    EXPECT_TRUE(p.IsMonochromeForced(p.dm()));
    EXPECT_EQ(std::vector<BYTE>(p.buffer.begin() + 220, p.buffer.begin() + 220 + p.settingsAt), other);
  }
}

// Custom sizes are thousandths of an inch whatever unit is shown; the model's custom limits
// are tenths of a millimetre. Letter and A4 entered as custom sizes fit limits that allow them.
TEST_F(RulesTest, CustomSizesWithinTheModelsLimitsMayBeDuplexed) {
  Bind("C750MF");
  pd.GetSetupData()->bytes[8] |= 0x1;
  namespace M = modelrec::Model;
  pd.PatchModel(M::FlagsC, FieldAt<uint32_t>(pd.GetModelInfo(), M::FlagsC) | (1u << 7), 4);  // custom duplex
  for (auto [offset, limit] : {std::pair<size_t, uint16_t>{M::CustomMinWidth, 900}, {M::CustomMinLength, 1400},
                               {M::CustomMaxWidth, 2970}, {M::CustomMaxLength, 4200}})
    pd.PatchModel(offset, limit, 2);
  const uint16_t custom = static_cast<uint16_t>(pd.CountCapabilities(3));
  struct Case {
    const char* what;
    uint32_t width, length, unit;
    bool duplex;
  };
  const Case cases[] = {
      {"Letter", 8500, 11000, 0, true},
      {"A4 shown in millimetres", 8268, 11694, 2, true},
      {"A4 shown in hundredths of an inch", 8268, 11694, 1, true},
      {"wider than the largest", 12000, 11000, 0, false},
      {"narrower than the smallest", 3000, 11000, 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    pd.dm()->dmDuplex = 1;
    pd.SetField<uint16_t>(offsetof(DriverSettingsFields, DuplexFlags), 0);
    pd.SetField<uint16_t>(offsetof(DriverSettingsFields, PrintSizeIndex), custom);
    pd.SetField<uint32_t>(kPrintSize + offsetof(CustomPaperEntry, width), c.width);
    pd.SetField<uint32_t>(kPrintSize + offsetof(CustomPaperEntry, length), c.length);
    pd.SetField<uint32_t>(kPrintSize + offsetof(CustomPaperEntry, flags), c.unit);
    pd.SetField<uint8_t>(offsetof(DriverSettingsFields, GroupPolicyMarkers), 1);  // duplex requested
    pd.PrepareDeviceRules(pd.dm());
    EXPECT_EQ(pd.dm()->dmDuplex, c.duplex ? 2 : 1);
  }
}

}  // namespace
