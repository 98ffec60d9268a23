#include <functional>

#include "CheckerMachine.h"
#include "printcaps/DMConstraint.h"
#include "printerdata/ModulePrivateRecordsLayout.h"

using namespace checkermachine;
namespace mr = modelrec;
namespace mb = modelrec::ModelBit;
namespace sb = SettingsBit;

namespace {

// Every default-resolution record of the model given the same default codes.
void DefaultCodes(Printer& p, uint16_t defaultQuality, uint16_t high, uint16_t proof, uint16_t draft, uint16_t custom) {
  for (int i = 0; i < p.data.CountCapabilities(mr::kCatDefaultResolution); ++i) {
    uint8_t* r = p.data.Record(mr::kCatDefaultResolution, static_cast<uint16_t>(i)).data();
    WriteField(r, mr::DefaultResolution::DefaultQuality, defaultQuality);
    WriteField(r, mr::DefaultResolution::HighQuality, high);
    WriteField(r, mr::DefaultResolution::Proof, proof);
    WriteField(r, mr::DefaultResolution::Draft, draft);
    WriteField(r, mr::DefaultResolution::Custom, custom);
  }
}

// M420DN with its DEVMODE at the imaging defaults (strict quality: custom at 600 dpi) and
// the layout record 60000 asks for: one page per sheet, no fit scaling, no booklet, poster or
// watermark; with the plug-in records 60000 and 60003 on.
void AtDefaults(Printer& p, CDMConstraint& c) {
  c.ResetImagingDefaults(p.Dm());
  WriteField(p.S(), SETTINGS_FIELD(NupPages), 1);
  WriteField(p.S(), SETTINGS_FIELD(ScalingPercent), 100);
  p.SetBit(sb::GutterNoReduce, true);
  p.SetBit(sb::PrintSizeIsPaper, true);
  p.SetBit(sb::BookletOn, false);
  WriteField(p.Record(securityselection::kId, 64), securityselection::On, 1u);
  WriteField(p.Record(securityblock::kId, securityblock::kSize), securityblock::On, 1u);
}

bool On60000(Printer& p) { return ReadField(p.Record(securityselection::kId, 64), securityselection::On) != 0; }
bool On60003(Printer& p) { return ReadField(p.Record(securityblock::kId, securityblock::kSize), securityblock::On) != 0; }

}  // namespace

TEST_F(CheckerTest, PlugInRecordsNeedTheImagingDefaults) {
  struct Case {
    const char* what;
    std::function<void(Printer&)> edit;
    bool on60000, on60003;
  } cases[] = {
      {"everything at its default", [](Printer&) {}, true, true},
      {"scaling 90 percent", [](Printer& p) { WriteField(p.S(), SETTINGS_FIELD(ScalingPercent), 90); }, false, true},
      {"two pages per sheet", [](Printer& p) { WriteField(p.S(), SETTINGS_FIELD(NupPages), 2); }, false, true},
      {"gamma 2.0", [](Printer& p) { WriteField(p.S(), SETTINGS_ELEMENT(ColorProfilePrimaries, 6), 20); }, false,
       false},
      {"a hue offset", [](Printer& p) { WriteField(p.S(), SETTINGS_ELEMENT(ColorAdjValues, 3), 1.5f); }, false, false},
      {"monochrome brightness", [](Printer& p) { WriteField(p.S(), SETTINGS_FIELD(GrayscaleA), int16_t{10}); }, false,
       false},
      {"the watermark on",
       [](Printer& p) { WriteField(p.Record(watermarkblock::kId, watermarkblock::kSize), watermarkblock::Enabled, 1); },
       false, false},
      {"1200 dpi", [](Printer& p) { WriteField(p.S(), SETTINGS_FIELD(ResolutionX), 1200u); }, false, false},
      {"a quality mode other than custom under strict quality",
       [](Printer& p) { WriteField(p.S(), SETTINGS_FIELD(DefaultPrintQuality), 0); }, false, false},
      {"the same without strict quality",
       [](Printer& p) {
         WriteField(p.S(), SETTINGS_FIELD(DefaultPrintQuality), 0);
         p.data.SetModelBit(mb::QualityByDefaultResolution, true);
         p.data.SetModelBit(mb::StrictQuality, true);
         for (int i = 0; i < p.data.CountCapabilities(mr::kCatDefaultResolution); ++i)
           WriteField(p.data.Record(mr::kCatDefaultResolution, static_cast<uint16_t>(i)).data(), mr::DefaultResolution::Count,
                      uint16_t{1});
       },
       true, true},
      {"colour correction 21 on a colour class 4 model",
       [](Printer& p) {
         p.data.SetModel(mr::Model::FlagsB, 4u << mr::ModelBit::ColourClassShift);
         WriteField(p.S(), SETTINGS_FIELD(ColorReprod), uint16_t{21});
       },
       false, false},
      {"the same on colour class 3",
       [](Printer& p) {
         p.data.SetModel(mr::Model::FlagsB, 3u << mr::ModelBit::ColourClassShift);
         WriteField(p.S(), SETTINGS_FIELD(ColorReprod), uint16_t{21});
       },
       true, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    for (bool record60003 : {false, true}) {  // each on its own: switching one off restores the resolution
      Printer p(testmachine::kMono);
      CDMConstraint c(&p.data);
      AtDefaults(p, c);
      k.edit(p);
      if (record60003) {
        c.ResolveRecord60003(p.Dm());
        EXPECT_EQ(On60003(p), k.on60003);
      } else {
        c.ResolveRecord60000(p.Dm());
        EXPECT_EQ(On60000(p), k.on60000);
      }
    }
  }
}

TEST_F(CheckerTest, SwitchingOffRestoresThePrintersDefaultResolution) {
  // The printer's default DEVMODE in quality mode 0 (high quality); the language's default
  // codes: high quality 3 (300 dpi).
  for (bool record60003 : {false, true}) {
    SCOPED_TRACE(record60003 ? "60003" : "60000");
    Printer p(testmachine::kMono);
    DefaultCodes(p, 0, 3, 1, 2, 2);
    CDMConstraint c(&p.data);
    AtDefaults(p, c);
    WriteField(p.S(), SETTINGS_FIELD(ScalingPercent), 90);        // 60000 switches off
    WriteField(p.S(), SETTINGS_ELEMENT(ColorProfilePrimaries, 6), 20);  // and 60003
    DEVMODEW* stored = p.data.GetPrinterDefaultDevMode();
    ASSERT_NE(stored, nullptr);
    uint8_t* d = reinterpret_cast<uint8_t*>(FindSettingsRecord(PrivatePartOfW(stored)));
    ASSERT_NE(d, nullptr);
    WriteField(d, SETTINGS_FIELD(DefaultPrintQuality), 0);
    if (record60003) {
      c.ResolveRecord60003(p.Dm());
    } else {
      c.ResolveRecord60000(p.Dm());
    }
    EXPECT_EQ(ReadField(p.S(), SETTINGS_FIELD(DefaultPrintQuality)), 0);
    const uint32_t dpi = record60003 ? 300u : 1200u;  // by the language's code, or high quality's 1200 dpi
    EXPECT_EQ(ReadField(p.S(), SETTINGS_FIELD(ResolutionX)), dpi);
    EXPECT_EQ(p.Dm()->dmPrintQuality, static_cast<short>(dpi));
    EXPECT_EQ(p.Dm()->dmYResolution, static_cast<short>(dpi));
    EXPECT_EQ(ReadField(p.S(), SETTINGS_FIELD(ResolutionCode)), record60003 ? 3 : 0);
  }
}

// A stored custom quality's fine mode and quality flag are bytes, each on when not 0, as
// every other reader of them takes them: a 2 is on.
TEST_F(CheckerTest, TheStoredCustomQualitysFlagsAreOnWhenNotZero) {
  for (const uint8_t flag : {uint8_t{0}, uint8_t{1}, uint8_t{2}}) {
    SCOPED_TRACE(static_cast<int>(flag));
    Printer p(testmachine::kMono);
    DefaultCodes(p, 0, 3, 1, 2, 2);
    CDMConstraint c(&p.data);
    AtDefaults(p, c);
    WriteField(p.S(), SETTINGS_FIELD(ScalingPercent), 90);
    DEVMODEW* stored = p.data.GetPrinterDefaultDevMode();
    ASSERT_NE(stored, nullptr);
    uint8_t* d = reinterpret_cast<uint8_t*>(FindSettingsRecord(PrivatePartOfW(stored)));
    ASSERT_NE(d, nullptr);
    WriteField(d, SETTINGS_FIELD(DefaultPrintQuality), 3);  // custom
    WriteField(d, SETTINGS_FIELD(ResolutionY), 600u);
    WriteField(d, SETTINGS_FIELD(CustomResolutionFlag), flag);
    WriteField(d, SETTINGS_FIELD(ResolutionEnhancement), flag);
    c.ResolveRecord60000(p.Dm());
    ASSERT_EQ(ReadField(p.S(), SETTINGS_FIELD(DefaultPrintQuality)), 3);
    EXPECT_EQ(p.Bit(sb::ResolutionFine), flag != 0);
    EXPECT_EQ(p.Bit(sb::QualityFlag), flag != 0);
  }
}

TEST_F(CheckerTest, ResetImagingDefaultsAndResolution) {
  Printer p(testmachine::kMono);
  CDMConstraint c(&p.data);
  WriteField(p.S(), SETTINGS_ELEMENT(ColorProfilePrimaries, 6), 30);
  WriteField(p.S(), SETTINGS_FIELD(ColorAdjHue), 3.0f);
  WriteField(p.S(), SETTINGS_FIELD(ColorAdjFlags), 29u);  // kind 1, bits 2-4 set
  WriteField(p.S(), SETTINGS_FIELD(ResolutionX), 1200u);
  WriteField(p.Record(watermarkblock::kId, watermarkblock::kSize), watermarkblock::Enabled, 1);
  p.Dm()->dmICMMethod = DMICMMETHOD_SYSTEM;
  c.ResetImagingDefaults(p.Dm());
  EXPECT_EQ(ReadField(p.S(), SETTINGS_ELEMENT(ColorProfilePrimaries, 6)), 22);
  EXPECT_EQ(ReadField(p.S(), SETTINGS_ELEMENT(ColorProfilePrimaries, 0)), 640);
  EXPECT_EQ(ReadField(p.S(), SETTINGS_FIELD(ColorAdjHue)), 0.0f);
  const uint32_t adjust = ReadField(p.S(), SETTINGS_FIELD(ColorAdjFlags));
  EXPECT_EQ(adjust & sb::ColourAdjustKindMask, 3u);
  EXPECT_EQ((adjust >> sb::ColourAdjustDetailShift) & sb::ColourAdjustDetailMask, 0u);
  EXPECT_EQ(ReadField(p.S(), SETTINGS_FIELD(ResolutionX)), 600u);
  EXPECT_EQ(ReadField(p.S(), SETTINGS_FIELD(ResolutionCode)), 2);
  EXPECT_EQ(ReadField(p.S(), SETTINGS_FIELD(DefaultPrintQuality)), 3);  // strict quality
  EXPECT_EQ(p.Dm()->dmPrintQuality, 600);
  EXPECT_EQ(p.Dm()->dmICMMethod, static_cast<DWORD>(DMICMMETHOD_NONE));
  EXPECT_EQ(ReadField(p.Record(watermarkblock::kId, watermarkblock::kSize), watermarkblock::Enabled), 0);

  // A resolution that is not the one the public part asks for takes the custom quality.
  DefaultCodes(p, 1, 0, 1, 2, 3);
  WriteField(p.S(), SETTINGS_FIELD(ResolutionX), 300u);
  p.Dm()->dmYResolution = 600;
  c.ResetResolution(p.Dm());
  EXPECT_EQ(ReadField(p.S(), SETTINGS_FIELD(DefaultPrintQuality)), 3);
  EXPECT_EQ(ReadField(p.S(), SETTINGS_FIELD(ResolutionCode)), 3);
  EXPECT_EQ(ReadField(p.S(), SETTINGS_FIELD(ResolutionX)), 300u);
  EXPECT_EQ(ReadField(p.S(), SETTINGS_FIELD(ResolutionY)), 300u);
  EXPECT_TRUE(p.Bit(sb::QualityFlag));
  // The same resolution takes the language's default quality (proof: 600 dpi fine).
  p.Dm()->dmYResolution = 300;
  c.ResetResolution(p.Dm());
  EXPECT_EQ(ReadField(p.S(), SETTINGS_FIELD(DefaultPrintQuality)), 1);
  EXPECT_EQ(ReadField(p.S(), SETTINGS_FIELD(ResolutionX)), 600u);
  EXPECT_TRUE(p.Bit(sb::ResolutionFine));

  // With DMRES codes a resolution item none of the four DMRES items names leaves
  // dmPrintQuality alone; the medium one answers DMRES_MEDIUM.
  p.data.SetModelBit(mb::ResolutionHigh, true);
  p.Dm()->dmPrintQuality = 77;
  const uint16_t item = ReadField(p.data.Record(mr::kCatModel, 0).data(), FieldElement(mr::Model::ResolutionCodeItems, 2));
  for (size_t i = 0; i < 4; ++i) p.data.SetModel(FieldElement(mr::Model::DmresItems, i), static_cast<uint16_t>(item + 100));
  c.ResetImagingDefaults(p.Dm());
  EXPECT_EQ(p.Dm()->dmPrintQuality, 77);
  p.data.SetModel(FieldElement(mr::Model::DmresItems, 1), item);
  c.ResetImagingDefaults(p.Dm());
  EXPECT_EQ(p.Dm()->dmPrintQuality, DMRES_MEDIUM);
}
