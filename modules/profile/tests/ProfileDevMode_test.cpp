// A profile's DEVMODE held to the printer as it is now: the toner-save levels of the model,
// a printer locked to black and white, and the records a stored DEVMODE lacks filled from the
// sheet's defaults.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "featureset/Profil.h"
#include "fsmain/DriverSettingsLayout.h"
#include "platform/settings.h"
#include "printerdata/LoadedLibraryCache.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/ModulePrivateRecordsLayout.h"
#include "printerdata/PrinterData.h"
#include "printerdata/PrivateRecordChain.h"
#include "printerdata/SetupDataLayout.h"
#include "store/ProfileDevMode.h"
#include "store/ProfileItems.h"
#include "store/ProfileList.h"
#include "ProfileMachine.h"
#include "SheetOwnerDouble.h"

namespace {

// The printer data of a sample printer whose model record and setup data a case edits.
class EditedPrinterData : public CPrinterData {
 public:
  // Both structures are copied here because the overrides below hand out these copies, so this has
  // to run after Initialize and before a rule looks at the model. The base versions are named
  // outright, since the overrides would answer with the still empty copies. The model record is
  // taken by its own dwLength.
  void Edit() {
    const ModelRecord* m = CPrinterData::GetModelInfo();
    const auto* first = reinterpret_cast<const uint8_t*>(m);
    model.assign(first, first + m->dwLength);
    setup = *CPrinterData::GetSetupData();
  }
  ModelRecord* GetModelInfo() override { return reinterpret_cast<ModelRecord*>(model.data()); }
  SetupData* GetSetupData() override { return &setup; }
  std::vector<uint8_t> model;
  SetupData setup{};
};

class ProfileDevMode : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { InitLibraryCacheLock(); }
  void SetUp() override {
    platform::SetUserLangId(0x409);
    testmachine::Make(profiletest::ProfileMachine());
    ASSERT_TRUE(pd_.Initialize(nullptr, testmachine::kColour, kEnvironmentX64, true, true, nullptr));
    pd_.Edit();
  }
  // A fresh copy for a case to edit: the public part and the private part behind it, dmSize +
  // dmDriverExtra bytes together. With dmSize alone the settings record would be lost.
  std::vector<uint8_t> Current() {
    const DEVMODEW* dm = pd_.GetDevMode();
    const auto* first = reinterpret_cast<const uint8_t*>(dm);
    return {first, first + dm->dmSize + dm->dmDriverExtra};
  }
  // Points into the vector's own storage, so it holds only until the vector is resized or
  // replaced; the tests fetch it again after ApplyModelRules.
  static DriverSettingsFields* Settings(std::vector<uint8_t>& dm) {
    return reinterpret_cast<DriverSettingsFields*>(FindSettingsRecord(PrivatePartOfW(reinterpret_cast<DEVMODEW*>(dm.data()))));
  }
  void SetModel(TypedField<uint32_t> field, uint32_t value) { WriteField(pd_.model.data(), field, value); }

  EditedPrinterData pd_;
};

TEST_F(ProfileDevMode, TheTonerSaveLevelIsHeldToTheModelsLevels) {
  constexpr uint32_t kOnIsTwo = modelrec::ModelBit::DimPrintOnIsTwo.mask;
  // Each row gives the model's levels and the wish, then what must remain of it. With numbered
  // levels 4 stays 4. Without them, a model whose On is two turns 1 into 2, keeps 2 and 3, brings
  // 5 down to 3 and drops 6 to 0; a plain on or off model turns 3 into 1.
  const struct {
    uint16_t levels;  // the model's highest numbered level, 0 none
    bool onIsTwo;
    uint32_t level;
    uint32_t wantLevel;
    uint8_t wantCopy;  // DimPrintChoice, which starts as 9
  } cases[] = {
      {5, false, 4, 4, 4}, {5, true, 0, 0, 0},                          // numbered levels stay
      {0, true, 1, 2, 2},  {0, true, 2, 2, 2}, {0, true, 3, 3, 3},
      {0, true, 5, 3, 3},  {0, true, 6, 0, 0},                          // off, two steps
      {0, false, 3, 1, 1}, {0, false, 0, 0, 9},                         // on or off; off keeps the copy
  };
  for (const auto& c : cases) {
    WriteField(pd_.model.data(), modelrec::Model::DimPrintLevels, c.levels);
    const uint32_t word = ReadField(pd_.model.data(), modelrec::Model::CodeWord);
    SetModel(modelrec::Model::CodeWord, c.onIsTwo ? word | kOnIsTwo : word & ~kOnIsTwo);
    std::vector<uint8_t> dm = Current();
    DriverSettingsFields* r = Settings(dm);
    r->SettingFlags = (r->SettingFlags & ~(SettingsBit::DimPrintMask << SettingsBit::DimPrintShift)) | (c.level << SettingsBit::DimPrintShift) | SettingsBit::EMFSpooling.mask;
    // 9 is no level of these rows, so a 9 left afterwards shows that the copy was not written,
    // while the 0 wanted for a numbered model at level 0 shows that there it was.
    r->DimPrintChoice = 9;
    profiledevmode::ApplyModelRules(dm, &pd_);
    r = Settings(dm);
    EXPECT_EQ((r->SettingFlags >> SettingsBit::DimPrintShift) & SettingsBit::DimPrintMask, c.wantLevel) << c.levels << " " << c.onIsTwo << " " << c.level;
    EXPECT_EQ(r->DimPrintChoice, c.wantCopy) << c.levels << " " << c.onIsTwo << " " << c.level;
    EXPECT_TRUE(r->SettingFlags & SettingsBit::EMFSpooling.mask) << "the other flags stay";
  }
}

TEST_F(ProfileDevMode, APrinterLockedToBlackAndWhiteShowsGreyWithItsColourClassOptions) {
  // In the locked rows bit 0x40 ends up set and the others go by class: 0x00B8 of class 2 loses
  // 0x38 and keeps 0x80, giving 0x00C0; 0x0088 of class 0 loses 0x80 and keeps 0x08, giving
  // 0x0048; 0x0008 of class 5 loses 0x08 and gains 0x10 besides, giving 0x0050.
  const struct {
    bool lock;
    uint8_t lifted;  // the document's lift of the lock
    uint32_t colourClass;
    uint16_t flags, wantFlags;
    uint32_t correct, wantCorrect;
    uint16_t reprod, wantReprod;
    uint16_t wantMode;
  } cases[] = {
      {true, 0, 5, 0x0008, 0x0050, 0x0, 0x0, 21, 21, 2},
      {true, 0, 2, 0x00B8, 0x00C0, 0x1, 0x1, 21, 21, 2},
      {true, 0, 0, 0x0088, 0x0048, 0x0, 0x0, 0, 0, 2},
      {true, 0, 4, 0x0000, 0x0040, 0xE, 0x1, 100, 0, 2},   // system correction: driver's, reproduction reset
      {true, 0, 3, 0x0000, 0x0040, 0xE, 0x1, 21, 21, 2},   // a class without the reproduction reset
      {true, 1, 5, 0x0008, 0x0008, 0xE, 0xE, 21, 21, 1},   // lifted for the document
      {false, 0, 5, 0x0008, 0x0008, 0xE, 0xE, 21, 21, 1},  // no lock
  };
  for (const auto& c : cases) {
    WriteField(pd_.setup.bytes, SetupUiFlag::MonochromeLock.field,
               c.lock ? SetupUiFlag::MonochromeLock.mask : 0u);
    const uint32_t b = ReadField(pd_.model.data(), modelrec::Model::FlagsB);
    SetModel(modelrec::Model::FlagsB, (b & ~(modelrec::ModelBit::ColourClassMask << modelrec::ModelBit::ColourClassShift)) | c.colourClass << modelrec::ModelBit::ColourClassShift);
    std::vector<uint8_t> dm = Current();
    DriverSettingsFields* r = Settings(dm);
    // The lift travels in the document's own settings while the lock sits in the printer's setup
    // data, so the rule needs both; with lock and lift together the colour mode stays 1.
    WriteField(r, kSettingsColourLockLifted, c.lifted);
    r->ColorMode = 1;
    r->ColorFlags = c.flags;
    r->ColorCorrect = c.correct;
    r->ColorCorrectExtra = 1;
    r->ColorReprod = c.reprod;
    profiledevmode::ApplyModelRules(dm, &pd_);
    r = Settings(dm);
    EXPECT_EQ(r->ColorMode, c.wantMode) << c.colourClass;
    EXPECT_EQ(r->ColorFlags, c.wantFlags) << c.colourClass;
    EXPECT_EQ(r->ColorCorrect, c.wantCorrect) << c.colourClass;
    // ColorCorrectExtra starts as 1 and is cleared only together with a replaced correction: 0xE
    // to 0x1 wants 0, an unchanged 0x0 or 0x1 wants 1.
    EXPECT_EQ(r->ColorCorrectExtra, c.correct == c.wantCorrect ? 1u : 0u) << c.colourClass;
    EXPECT_EQ(r->ColorReprod, c.wantReprod) << c.colourClass;
  }
}

// A sheet owner whose control sets answer the default of one record kind.
class DefaultsOwner : public SheetOwnerDouble {
 public:
  std::vector<uint8_t> record;
  uint16_t id = 0;
  int asked = 0;
  // Answers in two steps: with a null value just the size, with a buffer the record as well, and
  // the buffer must have room for all of it. Another kind or another extra gets -1, which stands
  // for no default. Each answered call counts in asked.
  int FindItemIndex(int code, intptr_t* value, int extra) override {
    if (extra != 1 || code != id) return -1;
    ++asked;
    if (value) std::memcpy(value, record.data(), record.size());
    return static_cast<int>(record.size());
  }
};

// A profile saved before the driver had the watermark record lists with the sheet's default
// for it; a default of another form, or no answer, keeps the current settings; a
// record the profile carries is never replaced.
TEST_F(ProfileDevMode, ARecordTheProfileLacksTakesTheSheetsDefaultOfItsOwnForm) {
  std::vector<uint8_t> current = Current();
  DevmodePrivateRecord* live = FindPrivateRecord(PrivatePartOfW(reinterpret_cast<DEVMODEW*>(current.data())),
                                                 watermarkblock::kId, 0).record;
  ASSERT_NE(live, nullptr);
  std::vector<uint8_t> record(reinterpret_cast<uint8_t*>(live), reinterpret_cast<uint8_t*>(live) + live->dwLength);
  WriteField(record.data(), watermarkblock::Enabled, 1);

  // The stored DEVMODE: the current one without the watermark record.
  std::vector<uint8_t> stored = current;
  auto* sdm = reinterpret_cast<DEVMODEW*>(stored.data());
  PrivatePart part = PrivatePartOfW(sdm);
  DevmodePrivateRecord* drop = FindPrivateRecord(part, watermarkblock::kId, 0).record;
  // Offset and length are taken before the move, which overwrites the record's head. The move
  // closes the gap and zeroes fill the tail, so the private part keeps its size: with size 1000,
  // at 600 and len 100, bytes 700 to 999 go to 600 to 899, and 900 to 999 become zero.
  const uint32_t at = static_cast<uint32_t>(reinterpret_cast<uint8_t*>(drop) - part.base), len = drop->dwLength;
  std::memmove(part.base + at, part.base + at + len, part.size - at - len);
  std::memset(part.base + part.size - len, 0, len);

  DefaultsOwner owner;
  owner.id = watermarkblock::kId;
  struct Case {
    const char* what;
    std::vector<uint8_t> answer;
    const std::vector<uint8_t>* from;
    bool wantUsed;
    int32_t wantOn;
  };
  std::vector<uint8_t> otherVersion = record;
  WriteField(otherVersion.data(), PrivateHead::Version, uint16_t{300});
  std::vector<uint8_t> shorter(record.begin(), record.end() - 4);
  WriteField(shorter.data(), PrivateHead::Length, static_cast<uint32_t>(shorter.size()));
  const Case cases[] = {
      {"default", record, &stored, true, 1},
      {"other version", otherVersion, &stored, false, 0},
      {"shorter", shorter, &stored, false, 0},
      {"carried by the profile", record, &current, false, 0},
  };
  for (const Case& c : cases) {
    owner.record = c.answer;
    // dm starts with the watermark switched off, so an Enabled of 1 afterwards can only have come
    // from the owner's record.
    std::vector<uint8_t> dm = current;
    WriteField(FindPrivateRecord(PrivatePartOfW(reinterpret_cast<DEVMODEW*>(dm.data())), watermarkblock::kId, 0).record,
               watermarkblock::Enabled, 0);
    EXPECT_EQ(profiledevmode::MergeSheetDefaults(dm, *c.from, &owner), c.wantUsed) << c.what;
    const DevmodePrivateRecord* got =
        FindPrivateRecord(PrivatePartOfW(reinterpret_cast<DEVMODEW*>(dm.data())), watermarkblock::kId, 0).record;
    ASSERT_NE(got, nullptr) << c.what;
    EXPECT_EQ(ReadField(got, watermarkblock::Enabled), c.wantOn) << c.what;
    EXPECT_EQ(got->dwLength, live->dwLength) << c.what;
  }
  // Three cases start from the DEVMODE without the record and ask twice each, 3 * 2 = 6; the two
  // unfit forms are thus fetched and then refused, and the carried case adds none.
  EXPECT_EQ(owner.asked, 6) << "asked for the size and the record, never for a record the profile carries";
}

}  // namespace
