// Device rules on a DEVMODE of the sample printers, the DEVMODE and its settings record
// supplied by the test.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "fsmain/DriverSettingsLayout.h"
#include "printerdata/DevModeLayout.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/ModulePrivateRecordsLayout.h"
#include "printerdata/PrinterData.h"
#include "printerdata/SetupDataLayout.h"
#include "testmachine.h"

namespace {

constexpr auto kColorMode = SETTINGS_FIELD(ColorMode);
constexpr auto kPolicyFlags = SETTINGS_FIELD(PolicyFlags);
constexpr auto kPolicyChanges = SETTINGS_FIELD(PolicyChanges);
// The requests' marker bytes.
constexpr auto kRequestDuplex = SETTINGS_ELEMENT(GroupPolicyMarkers, 0);
constexpr auto kRequestPages = SETTINGS_ELEMENT(GroupPolicyMarkers, 3);
constexpr auto kRequestPhoto = SETTINGS_ELEMENT(GroupPolicyMarkers, 4);

// A 9436-byte DEVMODE whose private part holds a 2016-byte driver settings record, first or
// behind another record.
class RulesPrinterData : public CPrinterData {
 public:
  // Everything starts as zero, so the bytes behind the settings record hold no further record
  // head. The head of the DEVMODE states exactly the size of the buffer: 9436 bytes are the public
  // part plus dmDriverExtra.
  RulesPrinterData() : buffer(devmode::kTotalSize, 0) {
    dm()->dmSize = sizeof(DEVMODEW);
    dm()->dmDriverExtra = devmode::kPrivateSize;
    dm()->dmOrientation = 1;
    dm()->dmPaperSize = DMPAPER_A4;
    dm()->dmDuplex = 1;
    PutRecord(0, 1, 0, sizeof(DriverSettingsRecord));
    // One page per sheet is the starting value, so a test can tell a rule that acted from one that
    // left the field alone.
    SetField(SETTINGS_FIELD(NupPages), 1);
  }
  DEVMODEW* dm() { return reinterpret_cast<DEVMODEW*>(buffer.data()); }
  // Worked out anew at each call from settingsAt. A pointer kept from before PutSettingsBehind
  // would point into the other record afterwards.
  BYTE* settings() { return buffer.data() + sizeof(DEVMODEW) + settingsAt; }
  // Puts a record of the given id and length first; the settings record follows it.
  void PutSettingsBehind(uint16_t id, uint32_t length) {
    // The copy has to come first. With a 304-byte record in front, the new place of the settings
    // record, 304 to 2320, overlaps the old one, 0 to 2016.
    std::vector<BYTE> record(settings(), settings() + sizeof(DriverSettingsRecord));
    // PutRecord and settings() both count from settingsAt, so with 0 they address the front of the
    // private part for the next two steps.
    settingsAt = 0;
    PutRecord(0, id, 0, length);
    // The filler gives the other record bytes that a misplaced write would change. The length must
    // be at least the head's size, or the subtraction wraps, and length plus the settings record
    // must fit the private part, as nothing here checks it.
    std::memset(settings() + PrivateHead::kSize, 0xA5, length - PrivateHead::kSize);
    settingsAt = length;
    std::memcpy(settings(), record.data(), record.size());
  }
  // The type_identity_t parameter takes no part in deduction: T comes from the field alone, so a
  // plain literal such as 1 converts to the field's own type.
  template <class T>
  void SetField(TypedField<T> field, std::type_identity_t<T> v) { WriteField(settings(), field, v); }
  template <class T>
  T Field(TypedField<T> field) { return ReadField(settings(), field); }
  // Writes just the five head fields and leaves the data behind them. The position counts from
  // settingsAt, not from the start of the private part.
  void PutRecord(size_t at, uint16_t id, uint16_t subId, uint32_t length) {
    BYTE* r = buffer.data() + sizeof(DEVMODEW) + settingsAt + at;
    WriteField(r, PrivateHead::Tag, kDevmodeRecordTag);
    WriteField(r, PrivateHead::Id, id);
    WriteField(r, PrivateHead::SubId, subId);
    WriteField(r, PrivateHead::Version, kDriverSettingsVersion);
    WriteField(r, PrivateHead::Length, length);
  }

  DEVMODEW* GetDevMode() override { return dm(); }
  // The cast pointer follows settingsAt, so this answer stays right when another record stands
  // first.
  DriverSettingsRecord* GetDriverSettings() override { return reinterpret_cast<DriverSettingsRecord*>(settings()); }
  // Gives the bound model's own record until the first PatchModel, and from then on the test's
  // copy.
  ModelRecord* GetModelInfo() override {
    return model.empty() ? CPrinterData::GetModelInfo() : reinterpret_cast<ModelRecord*>(model.data());
  }
  // The bound model's record with its words changed by the test.
  template <class T>
  void PatchModel(TypedField<T> field, std::type_identity_t<T> value) {
    // The first patch copies the whole record, its length taken from its own head. Later patches
    // change the same copy, so they add up and the bound record is never written through here.
    if (model.empty()) {
      ModelRecord* bound = CPrinterData::GetModelInfo();
      const auto* bytes = reinterpret_cast<const BYTE*>(bound);
      model.assign(bytes, bytes + ReadField(bound, modelrec::Head::Length));
    }
    WriteField(model.data(), field, value);
  }
  std::vector<BYTE> buffer;
  std::vector<BYTE> model;
  // Offset of the settings record within the private part: 0 until PutSettingsBehind moves it to
  // the length of the record put first.
  uint32_t settingsAt = 0;
};

// Each test gets a fresh printer object and DEVMODE. Bind has to run before the rules, which need
// the model; the test then sets the request and settings fields, runs PrepareDeviceRules or a
// single rule, and reads the outcome from the same buffer.
class RulesTest : public ::testing::Test {
 protected:
  void Bind(const char* model) {
    std::string dir = testmachine::Make();
    testmachine::AddPrinter(dir, "P", std::string(ZO_MODELS_DIR) + "/" + model + ".MDX");
    ASSERT_TRUE(pd.Initialize(nullptr, u"P", kEnvironmentX64, true, true, nullptr));
    ASSERT_NE(pd.GetSetupData(), nullptr);
  }
  // Settings refer to a paper by its index among the model's paper records, not by its DEVMODE
  // code, so the tests translate here. The loop ends when FindCapability returns null; 0xFFFF says
  // that no record has the code.
  uint16_t PaperItem(uint16_t code) {
    for (uint16_t i = 0; ModelCapabilityRecord* p = pd.FindCapability(modelrec::kCatPaper, i); ++i)
      if (ReadField(p, modelrec::Paper::Code) == code) return i;
    return 0xFFFF;
  }
  RulesPrinterData pd;
};

TEST_F(RulesTest, PagesPerSheetRequestOutOfRangeGivesTwo) {
  Bind("M420DN");
  // The marker byte switches the request on; the number wanted stands in a separate field, here
  // 30.
  pd.SetField(kRequestPages, 1);
  pd.SetField(SETTINGS_FIELD(GroupPolicyNupPages), 30);
  pd.SetField(SETTINGS_FIELD(ZoomPercent), 100);
  pd.PrepareDeviceRules(pd.dm());
  EXPECT_EQ(pd.Field(SETTINGS_FIELD(NupPages)), 2);
  EXPECT_TRUE(pd.Field(SETTINGS_FIELD(PolicyChanges)) & SettingsBit::PolicyChangedPagesPerSheet);
  EXPECT_TRUE(pd.Field(SETTINGS_FIELD(NupFlags)) & SettingsBit::CellsTurned) << "two pages turned in their cells";
  EXPECT_EQ(pd.Field(SETTINGS_FIELD(NupOrder)), 12);
  EXPECT_EQ(pd.Field(SETTINGS_FIELD(ScalingPercent)), 100);
  EXPECT_FLOAT_EQ(pd.Field(SETTINGS_FIELD(ScalingFactor)), 1.0f);
  // Collation was 0 in the buffer. The pass turns it on in the public field and in the settings
  // record together, so both must agree.
  EXPECT_EQ(pd.dm()->dmCollate, 1);
  EXPECT_TRUE(pd.Field(SETTINGS_FIELD(SettingFlags)) & SettingsBit::Collate);
}

TEST_F(RulesTest, MonochromeModelGetsTheBlackAndWhiteRule) {
  Bind("M420DN");
  pd.SetField(SETTINGS_FIELD(ColorMode), 1);
  pd.PrepareDeviceRules(pd.dm());
  EXPECT_TRUE(pd.Field(SETTINGS_FIELD(PolicyFlags)) & SettingsBit::MonochromeForced) << "without a request";
  // The mode sits in the low three bits, so the mask keeps the other bits of the field out of the
  // comparison.
  EXPECT_EQ(pd.Field(SETTINGS_FIELD(ColorMode)) & 0x7, 2);
  EXPECT_TRUE(pd.Field(SETTINGS_FIELD(PolicyChanges)) & SettingsBit::PolicyChangedColour);
  EXPECT_TRUE(pd.Field(SETTINGS_FIELD(ColorFlags)) & SettingsBit::ColourOptionMono);
  EXPECT_TRUE(pd.IsMonochromeForced(pd.dm()));
}

TEST_F(RulesTest, ColourModelKeepsColourWithoutRequests) {
  Bind("C750MF");
  pd.SetField(SETTINGS_FIELD(ColorMode), 1);
  pd.PrepareDeviceRules(pd.dm());
  EXPECT_FALSE(pd.Field(SETTINGS_FIELD(PolicyFlags)) & SettingsBit::MonochromeForced);
  EXPECT_EQ(pd.Field(SETTINGS_FIELD(ColorMode)) & 0x7, 1);
  EXPECT_FALSE(pd.IsMonochromeForced(pd.dm()));
  // The rules are not run again here and the forced flag was found clear above, so the answer must
  // come from the chosen mode itself.
  pd.SetField(SETTINGS_FIELD(ColorMode), 2);
  EXPECT_TRUE(pd.IsMonochromeForced(pd.dm())) << "black and white chosen";
}

TEST_F(RulesTest, DuplexFollowsPaperMediaAndBin) {
  Bind("C750MF");
  // The same index goes into both size fields: the document's paper and the paper printed on are
  // equal, so no paper change plays a part in the duplex result.
  uint16_t a4 = PaperItem(DMPAPER_A4);
  pd.SetField(SETTINGS_FIELD(PrintSizeIndex), a4);
  pd.SetField(SETTINGS_FIELD(PaperSizeIndex), a4);
  pd.SetField(kRequestDuplex, 1);  // duplex requested
  pd.PrepareDeviceRules(pd.dm());
  EXPECT_EQ(pd.dm()->dmDuplex, 1) << "the model's duplex unit is not installed";
  SetupData* setup = pd.GetSetupData();
  // Setting this flag makes the duplex unit count as installed. The request made above is still in
  // the record, so the second pass turns dmDuplex from 1 to 2.
  WriteField(setup, SetupField::Flags, ReadField(setup, SetupField::Flags) | SetupFlag::DeviceFlag);
  pd.PrepareDeviceRules(pd.dm());
  EXPECT_EQ(pd.dm()->dmDuplex, 2);
  EXPECT_TRUE((pd.Field(SETTINGS_FIELD(DuplexFlags)) & SettingsBit::DuplexOn) && (pd.Field(SETTINGS_FIELD(DuplexFlags)) & SettingsBit::DuplexApplies));
  EXPECT_TRUE(pd.Field(SETTINGS_FIELD(PolicyChanges)) & SettingsBit::PolicyChangedDuplex);

  RulesPrinterData& p = pd;
  p.SetField(SETTINGS_FIELD(MediaTypeIndex), 3);  // Thick2: no duplex
  // With the rule flags cleared and just the duplex rule called, nothing sets them again. dmDuplex
  // is still 2 from the pass above, so a 1 afterwards shows that the medium alone switched it off.
  p.SetField(SETTINGS_FIELD(PolicyFlags), 0);
  p.ApplyDuplexRule(p.dm());
  EXPECT_EQ(p.dm()->dmDuplex, 1) << "switched off though no rule is set";
  EXPECT_EQ(p.Field(SETTINGS_FIELD(DuplexFlags)) & (SettingsBit::DuplexOn | SettingsBit::DuplexApplies), 0);
}

TEST_F(RulesTest, PhotoPaperSubstitutesOnlyLargePapers) {
  Bind("C750MF");
  uint16_t a3 = PaperItem(8), a4 = PaperItem(DMPAPER_A4), a6 = PaperItem(257);
  pd.SetField(SETTINGS_FIELD(ScalingPercent), 100);
  pd.SetField(kRequestPhoto, 1);
  pd.SetField(SETTINGS_FIELD(GroupPolicyPaper), 257);  // A6 in place of A3 and B4
  pd.SetField(SETTINGS_FIELD(PaperSizeIndex), a4);
  pd.SetField(SETTINGS_FIELD(PrintSizeIndex), a4);
  pd.PrepareDeviceRules(pd.dm());
  EXPECT_EQ(pd.Field(SETTINGS_FIELD(PrintSizeIndex)), a4) << "a word processor printing on A4 keeps its paper";

  pd.dm()->dmPaperSize = 8;
  pd.SetField(SETTINGS_FIELD(PaperSizeIndex), a3);
  pd.SetField(SETTINGS_FIELD(PrintSizeIndex), a3);
  // Called by itself, after the full pass above has run with the same request; only the document's
  // paper has changed, from A4 to A3.
  pd.ApplyPhotoPaperRule(pd.dm());
  EXPECT_EQ(pd.Field(SETTINGS_FIELD(PrintSizeIndex)), a6);
  EXPECT_TRUE(pd.Field(SETTINGS_FIELD(PolicyChanges)) & SettingsBit::PolicyChangedPaper);
  int x = 0, y = 0;
  int z = pd.ComputeFitZoom(a6, &x, &y, true);
  // Widths in tenths of a millimetre, A6 over A3: 105000 / 2970 gives 35 in integer division.
  EXPECT_EQ(x, 1050 * 100 / 2970);
  // The smaller of the two percentages is the one at which the page fits both ways.
  EXPECT_EQ(z, std::min(x, y));
  EXPECT_GE(pd.Field(SETTINGS_FIELD(ZoomPercent)), 20);
  EXPECT_FALSE(pd.Field(SETTINGS_FIELD(PrintSizeFlags)) & SettingsBit::PrintSizeIsPaper) << "the output paper is not the document's";
}

TEST_F(RulesTest, ShortPrivatePartIsLeftAlone) {
  Bind("M420DN");
  // The record's bytes remain in the buffer, past the 100 bytes the head admits to, so a rule that
  // ignored dmDriverExtra would show in NupPages.
  pd.dm()->dmDriverExtra = 100;  // no room for the settings record
  pd.SetField(kRequestPages, 1);
  pd.PrepareDeviceRules(pd.dm());
  pd.dm()->dmDriverExtra = 9216;
  EXPECT_EQ(pd.Field(SETTINGS_FIELD(NupPages)), 1);
  EXPECT_FALSE(pd.IsMonochromeForced(nullptr));
}

// The rules find the settings record by its id pair: with another record first, they change
// the settings record and leave the other record's bytes as they were.
TEST(DeviceRules, RulesWriteTheSettingsRecordBehindAnotherRecord) {
  for (uint16_t id : {uint16_t{50000}, uint16_t{40000}}) {
    SCOPED_TRACE(id);
    // A new object for each id, because PutSettingsBehind expects the settings record to be first.
    RulesPrinterData p;
    std::string dir = testmachine::Make();
    testmachine::AddPrinter(dir, "P", std::string(ZO_MODELS_DIR) + "/M420DN.MDX");
    ASSERT_TRUE(p.Initialize(nullptr, u"P", kEnvironmentX64, true, true, nullptr));
    // The settings record then starts 304 or 1200 bytes into the private part.
    p.PutSettingsBehind(id, id == posterblock::kId ? 304 : 1200);
    // Taken after the move and before the rules, and covering head and filler, so that any write
    // into the first record shows in the comparison at the end.
    const std::vector<BYTE> other(p.buffer.begin() + sizeof(DEVMODEW), p.buffer.begin() + sizeof(DEVMODEW) + p.settingsAt);
    p.SetField(kColorMode, 1);
    p.PrepareDeviceRules(p.dm());
    EXPECT_EQ(p.Field(kColorMode) & 0x7, 2) << "black and white on a monochrome model";
    EXPECT_TRUE(p.Field(kPolicyFlags) & SettingsBit::MonochromeForced);
    EXPECT_TRUE(p.Field(kPolicyChanges) & SettingsBit::PolicyChangedColour);
    EXPECT_TRUE(p.IsMonochromeForced(p.dm()));
    EXPECT_EQ(std::vector<BYTE>(p.buffer.begin() + sizeof(DEVMODEW), p.buffer.begin() + sizeof(DEVMODEW) + p.settingsAt), other);
  }
}

// Custom sizes are thousandths of an inch whatever unit is shown; the model's custom limits
// are tenths of a millimetre. Letter and A4 entered as custom sizes fit limits that allow them.
TEST_F(RulesTest, CustomSizesWithinTheModelsLimitsMayBeDuplexed) {
  Bind("C750MF");
  SetupData* setup = pd.GetSetupData();
  WriteField(setup, SetupField::Flags, ReadField(setup, SetupField::Flags) | SetupFlag::DeviceFlag);
  namespace M = modelrec::Model;
  pd.PatchModel(M::FlagsC, ReadField(pd.GetModelInfo(), M::FlagsC) | modelrec::ModelBit::CustomSizeDuplex);
  // In millimetres the limits are 90 to 297 wide and 140 to 420 long.
  for (auto [field, limit] : {std::pair<TypedField<uint16_t>, uint16_t>{M::CustomMinWidth, 900}, {M::CustomMinLength, 1400},
                              {M::CustomMaxWidth, 2970}, {M::CustomMaxLength, 4200}})
    pd.PatchModel(field, limit);
  // The index one past the last paper record stands for the custom size.
  const uint16_t custom = static_cast<uint16_t>(pd.CountCapabilities(modelrec::kCatPaper));
  struct Case {
    const char* what;
    uint32_t width, length, unit;
    bool duplex;
  };
  // Letter's 8500 thousandths are 215.9 mm, or 2159 in the model's unit, between 900 and 2970. The
  // failing widths are 12000, which is 3048 and too large, and 3000, which is 762 and too small.
  const Case cases[] = {
      {"Letter", 8500, 11000, 0, true},
      {"A4 shown in millimetres", 8268, 11694, 2, true},
      {"A4 shown in hundredths of an inch", 8268, 11694, 1, true},
      {"wider than the largest", 12000, 11000, 0, false},
      {"narrower than the smallest", 3000, 11000, 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases share one DEVMODE. Without this reset a case that expects no duplex could inherit
    // the 2 left by the case before it.
    pd.dm()->dmDuplex = 1;
    pd.SetField(SETTINGS_FIELD(DuplexFlags), 0);
    pd.SetField(SETTINGS_FIELD(PrintSizeIndex), custom);
    pd.SetField(CUSTOM_PAPER_FIELD(1, width), c.width);
    pd.SetField(CUSTOM_PAPER_FIELD(1, length), c.length);
    pd.SetField(CUSTOM_PAPER_FIELD(1, flags), c.unit);
    pd.SetField(kRequestDuplex, 1);
    pd.PrepareDeviceRules(pd.dm());
    EXPECT_EQ(pd.dm()->dmDuplex, c.duplex ? 2 : 1);
  }
}

}  // namespace
