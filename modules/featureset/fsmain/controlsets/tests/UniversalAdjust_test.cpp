// The universal driver's adjustment of a converted settings record on the sample monochrome
// printer: the universal paper code chooses the print size, here and in the printer's default;
// toner-save choices, trapping and print qualities the model does not offer are cleared.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "controlsets/DriverSettings.h"
#include "fsmain/DriverSettingsLayout.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/PrinterData.h"
#include "testmachine.h"

namespace {

constexpr uint8_t kCanary = 0xA5;

// A printer data whose default DEVMODE holds a settings record the test can read. A record
// shorter than the layout ends the private part; the block goes on with canary bytes.
class DefaultsPrinterData : public CPrinterData {
 public:
  explicit DefaultsPrinterData(uint32_t recordLength = sizeof(DriverSettingsFields))
      : defaults(sizeof(DEVMODEW) + sizeof(DriverSettingsFields), kCanary) {
    auto* dm = reinterpret_cast<DEVMODEW*>(defaults.data());
    std::memset(defaults.data(), 0, sizeof(DEVMODEW) + recordLength);
    dm->dmSize = sizeof(DEVMODEW);
    dm->dmDriverExtra = static_cast<WORD>(recordLength);
    Default()->head = {kDevmodeRecordTag, kDriverSettingsId, kDriverSettingsSubId, kDriverSettingsVersion, 0,
                       recordLength};
  }
  DEVMODEW* GetPrinterDefaultDevMode() override { return reinterpret_cast<DEVMODEW*>(defaults.data()); }
  uint16_t GetUILanguage() override { return language; }
  DriverSettingsFields* Default() { return reinterpret_cast<DriverSettingsFields*>(defaults.data() + sizeof(DEVMODEW)); }
  std::vector<BYTE> defaults;
  uint16_t language = 1033;
};

// A converted record as the conversion hands it over: a whole head, every field zero.
DriverSettingsFields Converted() {
  DriverSettingsFields r = {};
  r.head = {kDevmodeRecordTag, kDriverSettingsId, kDriverSettingsSubId, kDriverSettingsVersion, 0, kDriverSettingsSize};
  return r;
}

class UniversalAdjust : public ::testing::Test {
 protected:
  void Bind(DefaultsPrinterData& pd) {
    testmachine::AddPrinter(dir, "Mono", std::string(ZO_MODELS_DIR) + "/M420DN.MDX");
    ASSERT_TRUE(pd.Initialize(nullptr, u"Mono", kEnvironmentX64, true, true, nullptr));
    ASSERT_NE(pd.GetModelInfo(), nullptr);
  }
  template <class T>
  static void SetModel(CPrinterData& pd, size_t offset, T value) {
    SetFieldAt<T>(pd.GetModelInfo(), offset, value);
  }
  static void SetModelBit(CPrinterData& pd, modelrec::ModelBit::Bit bit, bool on) {
    const uint32_t word = ReadField(pd.GetModelInfo(), bit.field);
    WriteField(pd.GetModelInfo(), bit.field, on ? word | bit.mask : word & ~bit.mask);
  }
  std::string dir = testmachine::Make();
};

TEST_F(UniversalAdjust, PaperCodeChoosesThePrintSize) {
  DefaultsPrinterData pd;
  Bind(pd);
  int papers = pd.CountCapabilities(modelrec::kCatPaper);
  uint16_t a4 = 0;
  for (uint16_t i = 0; ModelCapabilityRecord* p = pd.FindCapability(modelrec::kCatPaper, i); ++i)
    if (FieldAt<uint16_t>(p, modelrec::Paper::Code) == DMPAPER_A4) a4 = i;

  DriverSettingsFields r = Converted();
  r.UniversalPaperCode = 999;
  r.MediaTypeIndex = 3;
  r.PrintSizeFlags = 0x80000000u;
  r.ColorFlags = SettingsBit::ColourOptionFourBits | SettingsBit::ColourOption12;
  AdjustForUniversalDriver(&pd, &r);
  EXPECT_EQ(r.UniversalPaperCode, 380) << "English user interface";
  EXPECT_EQ(pd.Default()->UniversalPaperCode, 380);
  EXPECT_EQ(r.PrintSizeIndex, 0) << "no paper record has code 380";
  EXPECT_EQ(pd.Default()->MediaTypeIndex, 3) << "the default follows";
  EXPECT_EQ(r.ColorFlags, 0) << "a monochrome model";

  r.UniversalPaperCode = 9;  // a code below 21 names a custom size
  AdjustForUniversalDriver(&pd, &r);
  EXPECT_EQ(r.PrintSizeIndex, papers + 9);
  EXPECT_EQ(r.PaperSizeIndex, papers + 9) << "bit 31: the document paper too";

  // A6 (the model's own paper code 257) named by the string id of its paper record, as the
  // settings API stores it; its paper code names nothing.
  constexpr uint16_t kA6Code = 257;
  uint16_t a6 = 0, a6Id = 0;
  for (uint16_t i = 0; ModelCapabilityRecord* p = pd.FindCapability(modelrec::kCatPaper, i); ++i) {
    if (FieldAt<uint16_t>(p, modelrec::Paper::Code) != kA6Code) continue;
    a6 = i;
    a6Id = FieldAt<uint16_t>(p, modelrec::Paper::StringId);
  }
  ASSERT_NE(a6Id, kA6Code);
  r.UniversalPaperCode = a6Id;
  AdjustForUniversalDriver(&pd, &r);
  EXPECT_EQ(r.PrintSizeIndex, a6);
  EXPECT_NE(a6, a4);
  r.UniversalPaperCode = kA6Code;
  AdjustForUniversalDriver(&pd, &r);
  EXPECT_EQ(r.PrintSizeIndex, 0);
}

// A stored default DEVMODE whose record (1, 0) is shorter than the layout and ends the block:
// nothing is written through it, and nothing past it.
TEST_F(UniversalAdjust, AShortDefaultRecordIsLeftAlone) {
  const uint32_t shortLength = offsetof(DriverSettingsFields, WatermarkExtentX);
  DefaultsPrinterData pd(shortLength);
  Bind(pd);
  const std::vector<BYTE> before = pd.defaults;
  DriverSettingsFields r = Converted();
  r.UniversalPaperCode = 999;
  r.PrintSizeFlags = 0x80000000u;
  AdjustForUniversalDriver(&pd, &r);
  EXPECT_EQ(r.UniversalPaperCode, 380) << "the converted record is still adjusted";
  EXPECT_TRUE(pd.defaults == before) << "the short record and the bytes after it are unchanged";
}

// Without a highest DimPrint level of its own the model offers choice 1 when its flag word
// +202 has bit 22 set and bit 15 clear, choices 2 and 3 otherwise; a choice not offered is
// cleared with the DimPrint level.
TEST_F(UniversalAdjust, ClearsTonerSaveChoicesTheModelDoesNotOffer) {
  DefaultsPrinterData pd;
  Bind(pd);
  struct Case {
    uint16_t maxLevel;
    bool bit15, bit22;
    uint8_t choice;
    bool cleared;
  };
  const Case cases[] = {
      {0, false, true, 1, true},  {0, false, true, 2, false}, {0, false, true, 3, false},
      {0, true, true, 1, false},  {0, true, true, 2, true},   {0, false, false, 3, true},
      {0, false, false, 1, false}, {0, true, false, 0, false}, {5, true, false, 2, false},
      {5, false, true, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "max " << c.maxLevel << " bit15 " << c.bit15 << " bit22 " << c.bit22
                                    << " choice " << int(c.choice));
    SetModel<uint16_t>(pd, modelrec::Model::DimPrintLevels, c.maxLevel);
    SetModelBit(pd, modelrec::ModelBit::CodeWordBit15, c.bit15);
    SetModelBit(pd, modelrec::ModelBit::MonochromeOption, c.bit22);
    DriverSettingsFields r = Converted();
    r.SettingFlags = (2u << 20) | 0x10;
    r.DimPrintChoice = c.choice;
    AdjustForUniversalDriver(&pd, &r);
    EXPECT_EQ(r.DimPrintChoice, c.cleared ? 0 : c.choice);
    EXPECT_EQ(r.SettingFlags, c.cleared ? 0x10u : (2u << 20) | 0x10);
  }
}

TEST_F(UniversalAdjust, TrappingNeedsTheModelFlag) {
  DefaultsPrinterData pd;
  Bind(pd);
  for (bool flag : {false, true}) {
    SetModelBit(pd, modelrec::ModelBit::Trapping, flag);
    DriverSettingsFields r = Converted();
    r.TrappingValue = 7;
    AdjustForUniversalDriver(&pd, &r);
    EXPECT_EQ(r.TrappingValue, flag ? 7 : 0) << "flag " << flag;
  }
}

// The default's print quality, when the PDL's quality mask (9 to 14) does not allow it,
// becomes the resolution record's default quality; the converted record keeps its own.
TEST_F(UniversalAdjust, DefaultQualityFollowsTheAllowedQualities) {
  DefaultsPrinterData pd;
  Bind(pd);
  ASSERT_GT(pd.CountCapabilities(modelrec::kCatDefaultResolution), 0);
  struct Case {
    uint16_t mask;
    std::set<int> reset;
  };
  const Case cases[] = {{9, {1, 2}}, {10, {0, 2}}, {11, {2}}, {12, {0, 1}}, {13, {1}}, {14, {0}},
                        {8, {}},     {15, {}},     {0, {}},   {7, {}}};
  for (const Case& c : cases) {
    for (int i = 0, n = pd.CountCapabilities(modelrec::kCatDefaultResolution); i < n; ++i) {
      ModelCapabilityRecord* resolution = pd.FindCapability(modelrec::kCatDefaultResolution, static_cast<uint16_t>(i));
      SetFieldAt<uint16_t>(resolution, modelrec::DefaultResolution::QualityMask, c.mask);
      SetFieldAt<int16_t>(resolution, modelrec::DefaultResolution::DefaultQuality, 3);
    }
    for (int quality = -1; quality <= 3; ++quality) {
      SCOPED_TRACE(testing::Message() << "mask " << c.mask << " quality " << quality);
      pd.Default()->DefaultPrintQuality = quality;
      DriverSettingsFields r = Converted();
      r.DefaultPrintQuality = quality;
      AdjustForUniversalDriver(&pd, &r);
      EXPECT_EQ(pd.Default()->DefaultPrintQuality, c.reset.count(quality) ? 3 : quality);
      EXPECT_EQ(r.DefaultPrintQuality, quality);
    }
  }
}

}  // namespace
