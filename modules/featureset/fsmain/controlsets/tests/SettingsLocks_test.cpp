// The administrator's black-and-white and security-settings locks enforced on the job's
// settings, whatever the application's DEVMODE says.
#include <gtest/gtest.h>

#include <vector>

#include "MainFeatureSetFixture.h"
#include "printerdata/ModulePrivateRecordsLayout.h"

namespace {

// ForceMonochrome is expected to change the low bits of this field and keep the rest: 3 becomes 2,
// and 0x13 becomes 0x12.
constexpr auto kColourMode = SETTINGS_FIELD(ColorMode);
constexpr auto kColourDetail = SETTINGS_FIELD(ColorFlags);
constexpr auto kCorrection = SETTINGS_FIELD(ColorCorrect);
constexpr auto kCorrectionExtra = SETTINGS_FIELD(ColorCorrectExtra);
constexpr auto kReproduction = SETTINGS_FIELD(ColorReprod);
constexpr auto kQualityMode = SETTINGS_FIELD(DefaultPrintQuality);

class SettingsLocks : public MainFeatureSetTest {
 protected:
  // Puts a class into its four-bit slot in FlagsB. The slot is cleared first because cases change
  // class in a loop: OR-ing 5 over a leftover 6 would give 7. The class itself is not masked, so a
  // value above 15 would spill into the neighbouring flags.
  void SetColourClass(uint32_t colourClass) {
    const uint32_t flags = ReadField(Model(), modelrec::Model::FlagsB) & ~(0xFu << modelrec::ModelBit::ColourClassShift);
    WriteField(Model(), modelrec::Model::FlagsB, flags | colourClass << modelrec::ModelBit::ColourClassShift);
  }
  // Nothing here takes a lock off again, so it holds for the rest of the case. Checks of unlocked
  // behaviour have to run before this call.
  void Lock(uint32_t bit) { SetBitsOf(SetupRecord(), SetupField::UiFlags, bit, true); }
  // Appends a private record of the given id with its 32-bit on flag at +20.
  void AddRecord(uint16_t id, size_t size, bool on) {
    pd.SetPrivateRecordsEditable(true);
    // Starting from zeros leaves the sub-id 0, which is what the lookup below asks for. The size
    // must cover the header and the four bytes of the flag at +20, so at least 24, or the writes
    // run past the buffer.
    std::vector<uint8_t> bytes(size, 0);
    auto* head = reinterpret_cast<DevmodePrivateRecord*>(bytes.data());
    head->dwTag = kDevmodeRecordTag;
    head->wId = id;
    head->wVersion = 324;
    head->dwLength = static_cast<uint32_t>(size);
    // The watermark's field also serves for the security watermark record, which works because
    // both keep their flag at the same offset.
    WriteField(bytes.data(), watermarkblock::Enabled, on ? 1 : 0);
    // A failed ASSERT returns from this helper and not from the test that called it, so the case
    // carries on after the failure is recorded.
    ASSERT_TRUE(pd.AddDevModeRecord(head));
    ASSERT_NE(pd.FindDevModeRecord(id, 0), nullptr);
  }
  // Needs the watermark record to have been added first, since the lookup's result is read without
  // a test for null.
  bool WatermarkOn() { return ReadField(pd.FindDevModeRecord(watermarkblock::kId, 0), watermarkblock::Enabled) != 0; }
};

TEST_F(SettingsLocks, BlackAndWhiteLockForcesMonochromeByColourClass) {
  struct Case {
    uint32_t colourClass;
    uint16_t detailAfter;  // from 0xFFBF: bits 3-7 all set but 6
  };
  // Worked from 0xFFBF: clearing bits 3 to 5 gives 0xFF87 and setting bit 6 gives 0xFFC7. Class 5
  // clears 0x28 instead of 0x38, which ends at 0xFFD7. Classes 0 and 3 clear 0x80, giving 0xFF3F
  // and then 0xFF7F.
  const Case cases[] = {
      {2, 0xFFC7},  // bits 3, 4, 5 cleared, 6 set
      {4, 0xFFC7},
      {6, 0xFFC7},
      {5, 0xFFD7},  // bits 3 and 5 cleared, 4 kept set, 6 set
      {0, 0xFF7F},  // bit 7 cleared, 6 set
      {3, 0xFF7F},
  };
  Lock(SetupUiFlag::MonochromeLock);
  for (const Case& c : cases) {
    SetColourClass(c.colourClass);
    // The mode has to be put back to colour on each pass: the previous call left it
    // black-and-white, and in that state ForceMonochrome changes nothing.
    WriteField(Settings(), kColourMode, uint16_t{0x13});
    WriteField(Settings(), kColourDetail, uint16_t{0xFFBF});
    fs.ForceMonochrome();
    EXPECT_EQ(ReadField(Settings(), kColourMode), 0x12) << c.colourClass;
    EXPECT_EQ(ReadField(Settings(), kColourDetail), c.detailAfter) << c.colourClass;
  }
  // Class 5 with bit 4 clear gets it set.
  SetColourClass(5);
  WriteField(Settings(), kColourMode, uint16_t{3});
  WriteField(Settings(), kColourDetail, uint16_t{0});
  fs.ForceMonochrome();
  EXPECT_EQ(ReadField(Settings(), kColourDetail), (1u << 4) | (1u << 6));
}

// Covers the two conditions for leaving the settings alone, in this order: no lock with a colour
// mode, then the lock with mode 2 already chosen.
TEST_F(SettingsLocks, MonochromeIsLeftAloneWithoutTheLockOrWhenAlreadyBlackAndWhite) {
  WriteField(Settings(), kColourMode, uint16_t{3});
  WriteField(Settings(), kColourDetail, uint16_t{0xFF});
  fs.ForceMonochrome();
  EXPECT_EQ(ReadField(Settings(), kColourMode), 3);

  Lock(SetupUiFlag::MonochromeLock);
  // The detail flags still hold the 0xFF written above. Each class in the table of the previous
  // test would turn that into another value, such as 0xC7 for class 4, so finding 0xFF shows that
  // the call stopped early.
  WriteField(Settings(), kColourMode, uint16_t{2});
  fs.ForceMonochrome();
  EXPECT_EQ(ReadField(Settings(), kColourDetail), 0xFF) << "nothing else is touched";
}

// The release byte arrives with the application's DEVMODE; it does not lift the lock.
TEST_F(SettingsLocks, TheDevModesReleaseByteDoesNotLiftTheBlackAndWhiteLock) {
  Lock(SetupUiFlag::MonochromeLock);
  WriteField(Settings(), kSettingsColourLockLifted, uint8_t{1});
  WriteField(Settings(), kColourMode, uint16_t{3});
  fs.ForceMonochrome();
  EXPECT_EQ(ReadField(Settings(), kColourMode), 2);
}

// The low four bits of the correction flags are replaced by 1 and the higher ones kept, so 0xFE
// becomes 0xF1. The extra flags lose bit 0, so 3 becomes 2. Both happen for each class tried,
// while the reproduction value depends on the class as well.
TEST_F(SettingsLocks, SystemColourCorrectionBecomesTheDriversUnderTheBlackAndWhiteLock) {
  Lock(SetupUiFlag::MonochromeLock);
  struct Case {
    uint32_t colourClass;
    uint16_t reproduction, reproductionAfter;
  };
  // Values 21 and 100 fall back to 0 in classes 4, 5 and 6. The last two rows are the
  // counterexamples: 50 stays in class 4, and 21 stays in class 2.
  const Case cases[] = {{4, 21, 0}, {5, 100, 0}, {6, 21, 0}, {4, 50, 50}, {2, 21, 21}};
  for (const Case& c : cases) {
    SetColourClass(c.colourClass);
    WriteField(Settings(), kColourMode, uint16_t{3});
    WriteField(Settings(), kCorrection, uint32_t{0xF0 | 0xE});
    WriteField(Settings(), kCorrectionExtra, uint32_t{0x3});
    WriteField(Settings(), kReproduction, c.reproduction);
    fs.ForceMonochrome();
    EXPECT_EQ(ReadField(Settings(), kCorrection), 0xF1u);
    EXPECT_EQ(ReadField(Settings(), kCorrectionExtra), 0x2u);
    EXPECT_EQ(ReadField(Settings(), kReproduction), c.reproductionAfter) << c.colourClass;
  }
  // Without system correction the correction flags stay.
  WriteField(Settings(), kColourMode, uint16_t{3});
  // 0x6 differs from the 0xE used above in lacking bit 3, and that is enough to leave the flags as
  // they are.
  WriteField(Settings(), kCorrection, uint32_t{0x6});
  WriteField(Settings(), kReproduction, uint16_t{21});
  // Class 4 with value 21 is the pair that was reset to 0 in the first row of the table, so its
  // survival here comes from the correction flags alone.
  SetColourClass(4);
  fs.ForceMonochrome();
  EXPECT_EQ(ReadField(Settings(), kCorrection), 0x6u);
  EXPECT_EQ(ReadField(Settings(), kReproduction), 21);
}

// Each setting written first differs from the value expected later, so a field the lock failed to
// touch would show up.
TEST_F(SettingsLocks, SecurityLockPrintsAt600DpiWithFixedColourValues) {
  Lock(SetupUiFlag::LockSecurityEnable);
  SetColourClass(4);
  // With this bit off the default-resolution record is not consulted, which leads to quality mode
  // 3 and a ResolutionY of 600 below.
  SetBitsOf(Model(), modelrec::Model::CodeWord, modelrec::ModelBit::CodeWordBit15, false);
  WriteField(Settings(), SETTINGS_FIELD(SettingFlags), uint32_t{0xFFFFFFFF});
  WriteField(Settings(), SETTINGS_FIELD(ResolutionX), uint32_t{1200});
  WriteField(Settings(), SETTINGS_FIELD(ResolutionCode), uint16_t{0});
  WriteField(Settings(), SETTINGS_FIELD(ResolutionFlags), uint32_t{0x3});
  WriteField(Settings(), kQualityMode, 1);
  WriteField(Settings(), SETTINGS_FIELD(GrayscaleA), int16_t{-40});
  WriteField(Settings(), SETTINGS_FIELD(GrayscaleB), int16_t{70});
  WriteField(Settings(), SETTINGS_FIELD(ColorAdjHue), 5.0f);
  WriteField(Settings(), SETTINGS_ELEMENT(ColorAdjValues, 11), 9.0f);
  WriteField(Settings(), SETTINGS_FIELD(ColorAdjFlags), uint32_t{0xFF});
  WriteField(Settings(), SETTINGS_FIELD(ColorAdj), 3);
  WriteField(Settings(), SETTINGS_FIELD(ColorProfileChoice), uint16_t{0xFFFF});
  WriteField(Settings(), SETTINGS_FIELD(ColorOption1), uint16_t{0xFF});
  WriteField(Settings(), SETTINGS_FIELD(ColorOption2), uint16_t{0xFF});
  WriteField(Settings(), kCorrection, uint32_t{0xE});
  WriteField(Settings(), kReproduction, uint16_t{100});
  WriteField(Settings(), SETTINGS_FIELD(CustomResolutionFlag), uint8_t{1});
  WriteField(Settings(), SETTINGS_FIELD(DimPrintChoice), uint8_t{1});
  Dm()->dmICMMethod = 3;
  fs.ApplySecurityLockSettings();

  const DriverSettingsRecord* r = Settings();
  // Starting from all ones, bit 4 and bits 20 to 23 are gone: 0xFFFFFFFF less 0x00F00010.
  EXPECT_EQ(ReadField(r, SETTINGS_FIELD(SettingFlags)), 0xFF0FFFEFu) << "quality flag and kind cleared";
  EXPECT_EQ(ReadField(r, SETTINGS_FIELD(ResolutionX)), 600u);
  EXPECT_EQ(ReadField(r, SETTINGS_FIELD(ResolutionCode)), 2);
  EXPECT_EQ(ReadField(r, SETTINGS_FIELD(ResolutionFlags)), 0x2u) << "fine flag cleared";
  EXPECT_EQ(ReadField(r, SETTINGS_FIELD(ModelResolutionCode)),
            ReadField(Model(), FieldElement(modelrec::Model::ResolutionCodeItems, 2)));
  // The model record does not apply: quality mode 3 at 600 dpi.
  EXPECT_EQ(ReadField(r, kQualityMode), 3);
  EXPECT_EQ(ReadField(r, SETTINGS_FIELD(ResolutionY)), 600u);
  EXPECT_EQ(ReadField(r, SETTINGS_FIELD(CustomResolutionFlag)), 0);
  EXPECT_EQ(ReadField(r, SETTINGS_FIELD(ResolutionEnhancement)), 0);
  EXPECT_EQ(ReadField(r, SETTINGS_FIELD(DimPrintChoice)), 0);
  EXPECT_EQ(ReadField(r, SETTINGS_FIELD(GrayscaleA)), 0);
  EXPECT_EQ(ReadField(r, SETTINGS_FIELD(GrayscaleB)), 0);
  EXPECT_EQ(ReadField(r, SETTINGS_FIELD(ColorAdjHue)), 0.0f);
  for (size_t i = 0; i < 12; ++i) EXPECT_EQ(ReadField(r, SETTINGS_ELEMENT(ColorAdjValues, i)), 0.0f) << i;
  // Bits 2, 3 and 4 are cleared: 0xFF less 0x1C.
  EXPECT_EQ(ReadField(r, SETTINGS_FIELD(ColorAdjFlags)), 0xE3u);
  EXPECT_EQ(ReadField(r, SETTINGS_FIELD(ColorAdjListId)), 2u);
  EXPECT_EQ(ReadField(r, SETTINGS_FIELD(ColorAdj)), 0);
  // Bits 6 and 7 are cleared and the others survive.
  EXPECT_EQ(ReadField(r, SETTINGS_FIELD(ColorProfileChoice)), 0xFF3F);
  const int32_t values[7] = {640, 330, 300, 600, 150, 60, 22};
  for (size_t i = 0; i < 7; ++i) EXPECT_EQ(ReadField(r, SETTINGS_ELEMENT(ColorProfilePrimaries, i)), values[i]) << i;
  EXPECT_EQ(ReadField(r, kCorrection), 0x1u);
  EXPECT_EQ(Dm()->dmICMMethod, 1u);
  // Bits 1 and 2 are cleared here; the next field loses bit 3 as well, giving 0xF1.
  EXPECT_EQ(ReadField(r, SETTINGS_FIELD(ColorOption1)), 0xF9);
  EXPECT_EQ(ReadField(r, SETTINGS_FIELD(ColorOption2)), 0xF1);
  EXPECT_EQ(ReadField(r, kReproduction), 0);
}

TEST_F(SettingsLocks, SecurityLockSetsTheDevModeQuality) {
  Lock(SetupUiFlag::LockSecurityEnable);
  // Entry 2 is the model's 600-dpi item, the same index the lock stores as ResolutionCode.
  const uint16_t index600 = ReadField(Model(), FieldElement(modelrec::Model::ResolutionCodeItems, 2));
  namespace M = modelrec::Model;
  struct Case {
    bool qualityValues;
    TypedField<uint16_t> matching;  // the model's quality index set equal to the 600-dpi index
    int16_t quality, yResolution;
  };
  // The first two rows differ in the model flag alone. Without it the DEVMODE gets 600 in both
  // fields; with it dmPrintQuality gets the DMRES_ constant, a negative number, and dmYResolution
  // keeps the 77 written beforehand.
  const Case cases[] = {
      {false, M::ResolutionHighItem, 600, 600},
      {true, M::ResolutionHighItem, DMRES_HIGH, 77},
      {true, M::ResolutionMediumItem, DMRES_MEDIUM, 77},
      {true, M::ResolutionLowItem, DMRES_LOW, 77},
      {true, M::ResolutionDraftItem, DMRES_DRAFT, 77},
  };
  for (const Case& c : cases) {
    SetBitsOf(Model(), M::FlagsC, modelrec::ModelBit::ResolutionHigh, c.qualityValues);
    // All four items are first moved off the 600-dpi index and then one is set to it, so exactly
    // one can match. The reverse order would overwrite the match.
    for (auto item : {M::ResolutionHighItem, M::ResolutionMediumItem, M::ResolutionLowItem,
                      M::ResolutionDraftItem})
      WriteField(Model(), item, static_cast<uint16_t>(index600 + 1));
    WriteField(Model(), c.matching, index600);
    Dm()->dmPrintQuality = 1200;
    Dm()->dmYResolution = 77;
    fs.ApplySecurityLockSettings();
    EXPECT_EQ(Dm()->dmPrintQuality, c.quality) << c.matching.offset;
    EXPECT_EQ(Dm()->dmYResolution, c.yResolution) << c.matching.offset;
  }
}

TEST_F(SettingsLocks, SecurityLockKeepsAQualityModeThatPrintsAt600Dpi) {
  Lock(SetupUiFlag::LockSecurityEnable);
  const int records = pd.CountCapabilities(modelrec::kCatDefaultResolution);
  if (records == 0) GTEST_SKIP() << "the sample model has no default-resolution records";
  namespace DefaultResolution = modelrec::DefaultResolution;
  // Make the setup's PDL record the one that applies: kinds 0 (1200), 2 (600), 3, 2.
  const uint8_t pdlId = ReadField(SetupRecord(), SetupField::PdlId);
  // Record 0 stands when no record carries the setup's PDL; otherwise the first match is taken.
  ModelCapabilityRecord* record = pd.FindCapability(modelrec::kCatDefaultResolution, 0);
  for (int i = 0; i < records; ++i) {
    ModelCapabilityRecord* candidate = pd.FindCapability(modelrec::kCatDefaultResolution, static_cast<uint16_t>(i));
    if (ReadField(candidate, DefaultResolution::PdlId) == pdlId) {
      record = candidate;
      break;
    }
  }
  // The position is the quality mode, so modes 1 and 3 print at 600. Mode 3 is therefore kept,
  // while 0, 2 and the out-of-range -1 move to 1, the first mode of kind 2.
  const uint16_t kinds[4] = {0, 2, 3, 2};
  for (size_t m = 0; m < 4; ++m) WriteField(record, DefaultResolution::QualityModeKind(m), kinds[m]);
  WriteField(record, DefaultResolution::Count, uint16_t{1});
  SetBitsOf(Model(), modelrec::Model::FlagsB, modelrec::ModelBit::QualityByDefaultResolution, true);
  SetBitsOf(Model(), modelrec::Model::CodeWord, modelrec::ModelBit::CodeWordBit15, true);

  struct Case {
    int32_t before, after;
  };
  for (const Case& c : {Case{3, 3}, Case{0, 1}, Case{2, 1}, Case{-1, 1}}) {
    WriteField(Settings(), kQualityMode, c.before);
    WriteField(Settings(), SETTINGS_FIELD(ResolutionY), uint32_t{1200});
    fs.ApplySecurityLockSettings();
    EXPECT_EQ(ReadField(Settings(), kQualityMode), c.after) << c.before;
    EXPECT_EQ(ReadField(Settings(), SETTINGS_FIELD(ResolutionY)), 1200u) << "kept when the record applies";
  }
  // Without the model's caps bit the record does not apply.
  SetBitsOf(Model(), modelrec::Model::CodeWord, modelrec::ModelBit::CodeWordBit15, false);
  // Mode 1 is a 600-dpi mode in the record and would have been kept had the record applied, so
  // ending at 3 shows it was passed over.
  WriteField(Settings(), kQualityMode, 1);
  fs.ApplySecurityLockSettings();
  EXPECT_EQ(ReadField(Settings(), kQualityMode), 3);
}

// The three steps build on each other: the security record must still be absent at the first call,
// then present but off, then on.
TEST_F(SettingsLocks, SecurityLockTurnsTheWatermarkOffUnlessTheSecurityWatermarkIsOff) {
  Lock(SetupUiFlag::LockSecurityEnable);
  AddRecord(watermarkblock::kId, watermarkblock::kSize, true);
  fs.ApplySecurityLockSettings();
  EXPECT_FALSE(WatermarkOn()) << "no security watermark record";

  // The call above switched the watermark off, so it is turned on again; otherwise the next check
  // could not tell whether the lock had left it alone.
  WriteField(pd.FindDevModeRecord(watermarkblock::kId, 0), watermarkblock::Enabled, 1);
  AddRecord(securityblock::kId, securityblock::kSize, false);
  fs.ApplySecurityLockSettings();
  EXPECT_TRUE(WatermarkOn()) << "a security watermark record that is off";

  WriteField(pd.FindDevModeRecord(securityblock::kId, 0), securityblock::On, 1u);
  fs.ApplySecurityLockSettings();
  EXPECT_FALSE(WatermarkOn()) << "both on";
}

}  // namespace
