// The Basic tab's setting rules over small records: when collate is forced, what an output
// bin does to the mailbox, the administrator's black-and-white lock, the long-paper rule, the
// duplex group of a model with a duplex unit, the paper kind a source feeds and the copies.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "win/spooler.h"

#include "fsmain/DriverSettingsLayout.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/SetupDataLayout.h"
#include "controlsets/RuleHelpers.h"
#include "tabs/basic/BasicRules.h"

namespace {

namespace MB = modelrec::ModelBit;

// A model record long enough for every field the rules read.
struct ModelBytes {
  // The zeros mean that each capability bit starts clear, so a test switches on just the features
  // it names and the expected result can be traced to them.
  std::vector<uint8_t> bytes = std::vector<uint8_t>(512, 0);
  // The header has to state the buffer's size: with a zero dwLength, code that goes by the
  // record's own length would see an empty record in place of 512 bytes.
  ModelBytes() {
    auto* head = reinterpret_cast<ModelCapabilityRecord*>(bytes.data());
    head->dwLength = static_cast<uint32_t>(bytes.size());
  }
  // The pointer is taken afresh from the vector on each call, so a copied ModelBytes points at its
  // own bytes. It lives no longer than this object.
  const ModelRecord* get() const { return reinterpret_cast<const ModelRecord*>(bytes.data()); }
  // Turns one flag on by OR-ing its mask into the field's present value, so several calls on the
  // same word add up. The cast brings the result back to the field's width, since OR on 8 or 16
  // bit values yields an int.
  template <class T>
  void Set(FieldBit<T> bit) {
    WriteField(bytes.data(), bit.field, static_cast<T>(ReadField(bytes.data(), bit.field) | bit.mask));
  }
  // Replaces the whole field, so flags that Set put into the same word earlier are lost; call Put
  // first where both touch one word. T is deduced from the field and from the value, which must
  // therefore agree exactly: a plain 3 for a 16-bit field does not compile, hence uint16_t{3} in
  // the rows below.
  template <class T>
  void Put(TypedField<T> field, T value) {
    WriteField(bytes.data(), field, value);
  }
};

// The setup data counterpart of ModelBytes, sized by the layout's constant and holding no length
// of its own. Set takes 32-bit flag words; a test that needs another field writes it through
// get(), as the long-paper test does with LockItems.
struct SetupBytes {
  std::vector<uint8_t> bytes = std::vector<uint8_t>(kSetupDataSize, 0);
  SetupData* get() { return reinterpret_cast<SetupData*>(bytes.data()); }
  void Set(FieldBit<uint32_t> bit) {
    WriteField(bytes.data(), bit.field, ReadField(bytes.data(), bit.field) | bit.mask);
  }
};

// Each row starts from zeroed records and a bin code of 1, lets prepare change what its name says,
// and compares the answer. Several rows come in pairs that differ in one fact, so that a failure
// points to the condition that went wrong.
TEST(BasicRules, CollateIsForcedByTheSettingsThatNeedCollatedCopies) {
  struct Row {
    const char* name;
    // A plain function pointer, so the lambdas in the rows cannot capture anything; whatever a row
    // needs to change has to come in as a parameter. The finisher is a raw byte array indexed by
    // field offset.
    void (*prepare)(ModelBytes&, SetupBytes&, DriverSettingsFields&, DEVMODEW&, uint8_t* finisher, uint16_t* bin);
    bool forced;
  };
  const Row rows[] = {
      {"nothing", [](ModelBytes&, SetupBytes&, DriverSettingsFields&, DEVMODEW&, uint8_t*, uint16_t*) {}, false},
      {"covers the driver puts in", [](ModelBytes&, SetupBytes&, DriverSettingsFields& s, DEVMODEW&, uint8_t*, uint16_t*) {
         s.CoverFlags |= SettingsBit::CoverOn.mask;
       }, true},
      {"stapling", [](ModelBytes&, SetupBytes&, DriverSettingsFields& s, DEVMODEW&, uint8_t*, uint16_t*) {
         s.Staple |= SettingsBit::StapleOn.mask;
       }, true},
      {"offset sorting", [](ModelBytes&, SetupBytes&, DriverSettingsFields& s, DEVMODEW&, uint8_t*, uint16_t*) {
         s.SettingFlags |= SettingsBit::SeparationByOffset.mask;
       }, true},
      {"interleaved transparencies", [](ModelBytes&, SetupBytes&, DriverSettingsFields& s, DEVMODEW& dm, uint8_t*, uint16_t*) {
         // Media type 2 together with the insert bit forces collate here. The next row sets the
         // same two and adds the model's DevicePageFeatures bit, which alone turns the answer to
         // false.
         dm.dmMediaType = 2;
         s.OhpInsertFlags |= SettingsBit::OhpInsertOn.mask;
       }, true},
      {"transparencies the device interleaves", [](ModelBytes& m, SetupBytes&, DriverSettingsFields& s, DEVMODEW& dm, uint8_t*, uint16_t*) {
         m.Set(MB::DevicePageFeatures);
         dm.dmMediaType = 2;
         s.OhpInsertFlags |= SettingsBit::OhpInsertOn.mask;
       }, false},
      {"a poster", [](ModelBytes&, SetupBytes&, DriverSettingsFields& s, DEVMODEW&, uint8_t*, uint16_t*) {
         s.SettingFlags |= SettingsBit::PosterOn.mask;
       }, true},
      {"a booklet", [](ModelBytes&, SetupBytes&, DriverSettingsFields& s, DEVMODEW&, uint8_t*, uint16_t*) {
         s.BookletFlags |= SettingsBit::BookletOn.mask;
       }, true},
      {"the print preview", [](ModelBytes&, SetupBytes&, DriverSettingsFields& s, DEVMODEW&, uint8_t*, uint16_t*) {
         s.PrintPreview = 1;
       }, true},
      {"the saddle bin of a fold finisher", [](ModelBytes& m, SetupBytes&, DriverSettingsFields&, DEVMODEW&, uint8_t* f, uint16_t* bin) {
         // The saddle byte and bin code 34 are the same in this row and the next. The finisher
         // class decides: 3 forces collate, 1 does not.
         m.Put(modelrec::Model::FinisherClass, uint16_t{3});
         f[modelrec::Finisher::Saddle.offset] = 1;
         *bin = 34;
       }, true},
      {"the saddle bin of another finisher", [](ModelBytes& m, SetupBytes&, DriverSettingsFields&, DEVMODEW&, uint8_t* f, uint16_t* bin) {
         m.Put(modelrec::Model::FinisherClass, uint16_t{1});
         f[modelrec::Finisher::Saddle.offset] = 1;
         *bin = 34;
       }, false},
      {"storage collation in the primary storage", [](ModelBytes& m, SetupBytes& setup, DriverSettingsFields& s, DEVMODEW&, uint8_t*, uint16_t*) {
         // The primary storage row needs four things: storage offered by the model,
         // CollatesItself, the setup flag and the job's own storage bit. The alternate row below
         // gets the same answer without CollatesItself, through its own setup flag and settings
         // bit.
         m.Set(MB::JobStorageOffered);
         m.Set(MB::CollatesItself);
         setup.Set(SetupFlag::PrimaryJobStorage);
         s.JobStorage |= SettingsBit::JobStorageOn.mask;
       }, true},
      {"storage collation in the alternate storage", [](ModelBytes& m, SetupBytes& setup, DriverSettingsFields& s, DEVMODEW&, uint8_t*, uint16_t*) {
         m.Set(MB::JobStorageOffered);
         setup.Set(SetupFlag::StorageDevice);
         s.JobStorageAlt |= SettingsBit::JobStorageAltOn.mask;
       }, true},
      {"storage collation where the model collates no stored job", [](ModelBytes& m, SetupBytes& setup, DriverSettingsFields& s, DEVMODEW&, uint8_t*, uint16_t*) {
         m.Set(MB::JobStorageOffered);
         m.Set(MB::CollatesItself);
         // This bit is the one difference from the primary storage row above, and it is enough to
         // lift the forced collate.
         m.Set(MB::StorageCollateOff);
         setup.Set(SetupFlag::PrimaryJobStorage);
         s.JobStorage |= SettingsBit::JobStorageOn.mask;
       }, false},
      {"storage collation without job storage", [](ModelBytes& m, SetupBytes& setup, DriverSettingsFields& s, DEVMODEW&, uint8_t*, uint16_t*) {
         // JobStorageOffered is left out on purpose: a storage bit still standing in the settings
         // must not force collate on a model that offers no job storage.
         m.Set(MB::CollatesItself);
         setup.Set(SetupFlag::PrimaryJobStorage);
         s.JobStorage |= SettingsBit::JobStorageOn.mask;
       }, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ModelBytes model;
    SetupBytes setup;
    DriverSettingsFields settings{};
    DEVMODEW dm{};
    uint8_t finisher[modelrec::Finisher::kSize] = {};
    uint16_t bin = 1;
    row.prepare(model, setup, settings, dm, finisher, &bin);
    basicrules::CollateInputs in;
    in.model = model.get();
    in.setup = setup.get();
    in.settings = &settings;
    in.devmode = &dm;
    in.finisher = finisher;
    in.binCode = bin;
    // This input is worked out from the same three records and handed to the rule ready made, so
    // it has to be computed after prepare has changed them. Taken earlier, it would describe the
    // zeroed records for each row.
    in.driverHandlesPages = NeedsDriverPageHandling(model.get(), &settings, setup.get());
    EXPECT_EQ(basicrules::IsCollateForced(in), row.forced);
  }
}

// The effect has three values, not two. Codes 26, 27, 61 and 62 switch the mailbox on, 18 leaves
// it as it is, and the other listed codes switch it off; 25 is there as the direct neighbour of
// 26.
TEST(BasicRules, MailboxBinsSwitchTheMailboxAndOfferTheButton) {
  struct Row {
    uint16_t code;
    basicrules::MailboxEffect effect;
  } rows[] = {{26, basicrules::MailboxEffect::kOn},  {27, basicrules::MailboxEffect::kOn},
              {61, basicrules::MailboxEffect::kOn},  {62, basicrules::MailboxEffect::kOn},
              {18, basicrules::MailboxEffect::kKeep}, {1, basicrules::MailboxEffect::kOff},
              {11, basicrules::MailboxEffect::kOff}, {25, basicrules::MailboxEffect::kOff}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.code);
    EXPECT_EQ(basicrules::MailboxEffectOf(row.code), row.effect);
    // The code under test stands last, behind two plain bins, so the search has to go through the
    // whole list to find it.
    const uint16_t bins[] = {1, 2, row.code};
    // Offering the button is wider than switching the mailbox on: a list with bin 18 offers it
    // too, since kKeep is not kOff.
    EXPECT_EQ(basicrules::OffersMailbox(bins, 3), row.effect != basicrules::MailboxEffect::kOff);
  }
  const uint16_t plain[] = {1, 2, 3};
  EXPECT_FALSE(basicrules::OffersMailbox(plain, 3));
  // An empty list comes as a null pointer with a count of zero and has to give false without being
  // read.
  EXPECT_FALSE(basicrules::OffersMailbox(nullptr, 0));
}

// The return value tells the caller whether anything was changed. It is false both without the
// lock and when the mode is already 2, and in the second case the mono option is not added either,
// so an unchanged mode means untouched options.
TEST(BasicRules, TheBlackAndWhiteLockSetsTheModeAndTheColourOptionsOfTheModelsClass) {
  struct Row {
    const char* name;
    bool locked;
    uint16_t mode;
    uint32_t colourClass;
    bool changes;
    uint16_t flagsSet, flagsClear;
  };
  const uint16_t grey = SettingsBit::ColourOptionGrey.mask, four = SettingsBit::ColourOptionFourBits.mask;
  const uint16_t gloss = SettingsBit::ColourOptionGloss.mask, twelve = SettingsBit::ColourOption12.mask;
  const uint16_t mono = SettingsBit::ColourOptionMono.mask, mclr = SettingsBit::ColourOptionMclr2.mask;
  // Worked through for class 5: the options start as grey, gloss and mclr; afterwards mono, four
  // and twelve are set while grey and gloss are gone. Class 2 sets mono alone out of these and
  // clears the other four, and class 1 is checked for losing mclr.
  const Row rows[] = {
      {"not locked", false, 0, 2, false, 0, mono},
      {"already black and white", true, 2, 2, false, 0, mono},
      {"class 2", true, 0, 2, true, mono, static_cast<uint16_t>(grey | four | twelve | gloss)},
      {"class 5", true, 0, 5, true, static_cast<uint16_t>(mono | four | twelve), static_cast<uint16_t>(grey | gloss)},
      {"class 1", true, 0, 1, true, mono, mclr},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ModelBytes model;
    // The colour class is a number inside a flags word, so it is shifted into place. Put leaves
    // the word's other bits zero.
    model.Put(modelrec::Model::FlagsB, row.colourClass << MB::ColourClassShift);
    SetupBytes setup;
    if (row.locked) setup.Set(SetupUiFlag::MonochromeLock);
    DriverSettingsFields s{};
    s.ColorMode = row.mode;
    // These three options are on beforehand so that their clearing can be seen; with zeroed flags
    // the flagsClear check would pass even if the rule cleared nothing.
    s.ColorFlags = static_cast<uint16_t>(grey | gloss | mclr);
    EXPECT_EQ(basicrules::ForceBlackAndWhite(model.get(), setup.get(), &s), row.changes);
    EXPECT_EQ(s.ColorMode & SettingsBit::ColourModeMask, row.changes ? 2 : row.mode);
    EXPECT_EQ(s.ColorFlags & row.flagsSet, row.flagsSet);
    EXPECT_EQ(s.ColorFlags & row.flagsClear, 0);
  }
}

// Only a correction left to the system is reset, and it becomes the driver's. The reproduction
// value goes to 0 in the class 4 row (from 21) and the class 6 row (from 100), but stays 21 for
// class 1 and 14 for class 5.
TEST(BasicRules, TheMonoResetOfTheColourCorrectionFollowsTheColourClass) {
  struct Row {
    const char* name;
    uint32_t correction, colourClass;
    uint16_t reproduction;
    bool changes;
    uint32_t correctionAfter;
    uint16_t reproductionAfter;
  };
  const uint32_t system = SettingsBit::CorrectionSystem.mask, driver = SettingsBit::CorrectionDriver.mask;
  const uint32_t ink = SettingsBit::CorrectionInkSimulation.mask;
  const Row rows[] = {
      {"driver correction stays", driver, 4, 21, false, driver, 21},
      {"system, class 1", system | ink, 1, 21, true, driver, 21},
      {"system, class 4", system, 4, 21, true, driver, 0},
      {"system, class 6", system, 6, 100, true, driver, 0},
      {"system, class 5, another reproduction", system, 5, 14, true, driver, 14},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ModelBytes model;
    model.Put(modelrec::Model::FlagsB, row.colourClass << MB::ColourClassShift);
    DriverSettingsFields s{};
    s.ColorCorrect = row.correction;
    // The preset is on at the start of each row, because the last check expects it to disappear
    // exactly when the correction is changed and to survive otherwise.
    s.ColorCorrectExtra = SettingsBit::ColourMatchPreset.mask;
    s.ColorReprod = row.reproduction;
    EXPECT_EQ(basicrules::ResetColourCorrectionForMono(model.get(), &s), row.changes);
    // The correction choice is compared in the low four bits; whatever stands above them is not
    // judged here.
    EXPECT_EQ(s.ColorCorrect & 0xF, row.correctionAfter);
    EXPECT_EQ(s.ColorReprod, row.reproductionAfter);
    EXPECT_EQ(ReadBit(&s, SettingsBit::ColourMatchPreset), !row.changes);
  }
}

// Two calls form a pair: ApplyLongPaper saves and clears the settings, LeaveLongPaper brings back
// what the administrator's lock items allow. Rotation is offered again just in the row that ends
// at one page per sheet; with the four pages restored it is not.
TEST(BasicRules, ALongPaperPutsPagesPerSheetAndJobStorageAsideUntilANormalPaperBringsThemBack) {
  struct Row {
    const char* name;
    uint32_t restoreBits;
    uint16_t pagesAfter;
    uint32_t storageModeAfter;
    bool rotateOffered;
  };
  const Row rows[] = {
      {"restoring both", kLockItemRestoreNup.mask | kLockItemRestoreJobStorage.mask, 4, 10, false},
      {"restoring pages per sheet", kLockItemRestoreNup.mask, 4, 1, false},
      {"restoring nothing", 0, 1, 1, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    DriverSettingsFields s{};
    s.NupPages = 4;
    s.NupOrder = 7;
    s.ScalingPercent = 150;
    s.SettingFlags = SettingsBit::PosterOn.mask | SettingsBit::Rotated.mask;
    // Mode number and on bit share one field. Mode 10 with the bit set becomes mode 1 with the bit
    // clear under long paper, and both parts have to come back together.
    s.JobStorage = 10 | SettingsBit::JobStorageOn.mask;
    // The grid packs two counts of 2 into the halves of one word, matching the four pages per
    // sheet above. One page per sheet is therefore 0x00010001, not 1.
    uint32_t grid = 0x00020002;
    // The same object must reach both calls: it carries the saved values and the flags saying that
    // they were saved.
    basicrules::LongPaperMemory memory;
    basicrules::ApplyLongPaper(&s, &grid, &memory);
    EXPECT_EQ(grid, 0x00010001u);
    EXPECT_EQ(s.NupPages, 1);
    EXPECT_EQ(s.ScalingPercent, 100);
    EXPECT_FALSE(ReadBit(&s, SettingsBit::PosterOn));
    EXPECT_FALSE(ReadBit(&s, SettingsBit::Rotated));
    EXPECT_EQ(s.JobStorage & kJobStorageModeMask, 1u);
    EXPECT_FALSE(ReadBit(&s, SettingsBit::JobStorageOn));
    EXPECT_EQ(s.LongPaperFlag, 1);
    EXPECT_TRUE(memory.pagesPerSheetSaved && memory.jobStorageSaved);

    SetupBytes setup;
    // The setup data starts zeroed, so the row's bits are the whole of LockItems; with 0 nothing
    // is restored and the job stays at one page and mode 1.
    WriteField(setup.get(), SetupField::LockItems, row.restoreBits);
    EXPECT_EQ(basicrules::LeaveLongPaper(setup.get(), &s, &memory), row.rotateOffered);
    EXPECT_EQ(s.NupPages, row.pagesAfter);
    // The page order ends as it began in each row, even where the page count is not restored.
    EXPECT_EQ(s.NupOrder, 7);
    EXPECT_EQ(s.JobStorage & kJobStorageModeMask, row.storageModeAfter);
    EXPECT_EQ(ReadBit(&s, SettingsBit::JobStorageOn), row.storageModeAfter == 10);
    // The saved mark is cleared even in the row that restores nothing, so the memory serves one
    // return to normal paper.
    EXPECT_FALSE(memory.pagesPerSheetSaved);
  }
}

TEST(BasicRules, TheDuplexGroupIsOfferedWithAUnitAndDuplexUsable) {
  struct Row {
    const char* name;
    // The facts are filled by position. Going by the row names the order is built-in, installable,
    // present, booklet rule; reordering the struct's members would change the rows' meaning
    // without a compile error.
    basicrules::DuplexUnitFacts facts;
    bool usable, on, bookletAvailable, bookletOn;
    bool shown, enabled, onAfter, bookletAfter;
  };
  // A hidden group leaves the stored duplex bit alone: the first row ends with it still on. A
  // shown group clears it when the unit is missing or the paper cannot be duplexed. Under the
  // booklet rule, duplex and booklet exclude each other: with both on the booklet goes, and with
  // the booklet alone the group is greyed.
  const Row rows[] = {
      {"no duplex at all", {false, false, false, false}, true, true, false, false, false, false, true, false},
      {"an installable unit not installed", {false, true, false, false}, true, true, false, false, true, false, false, false},
      {"an installed unit", {false, true, true, false}, true, true, false, false, true, true, true, false},
      {"an installed unit, paper that cannot duplex", {false, true, true, false}, false, true, false, false, true, false, false, false},
      {"a built-in unit", {true, false, true, false}, true, false, false, false, true, true, false, false},
      {"booklet rule: duplex wins over booklet", {true, false, true, true}, true, true, true, true, true, true, true, false},
      {"booklet rule: booklet keeps the group", {true, false, true, true}, true, false, true, true, true, false, false, true},
      {"booklet rule: no booklet offered", {true, false, true, true}, false, true, false, true, true, false, false, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    DriverSettingsFields s{};
    if (row.usable) s.DuplexFlags |= SettingsBit::DuplexApplies.mask;
    if (row.on) s.DuplexFlags |= SettingsBit::DuplexOn.mask;
    if (row.bookletAvailable) s.BookletFlags |= SettingsBit::BookletBit1.mask;
    if (row.bookletOn) s.BookletFlags |= SettingsBit::BookletOn.mask;
    // The call both returns the group's look and corrects the settings in place, which is why the
    // bits are read back from s afterwards.
    const basicrules::DuplexGroupState state = basicrules::UpdateUnitDuplexGroup(row.facts, &s);
    EXPECT_EQ(state.shown, row.shown);
    EXPECT_EQ(state.enabled, row.enabled);
    EXPECT_EQ(ReadBit(&s, SettingsBit::DuplexOn), row.onAfter);
    EXPECT_EQ(ReadBit(&s, SettingsBit::BookletOn), row.bookletAfter);
  }
}

// The duplex groups of the manual-duplex and the booklet-duplex models, and which kind a
// model is (manual duplex wins where both bits are set).
TEST(BasicRules, TheManualAndTheBookletDuplexGroups) {
  struct Manual {
    const char* name;
    bool usable, manual, separator;
    bool enabled, checked, optionEnabled, optionChecked, manualAfter;
  };
  // In the second row the separator bit is stored but manual duplex is off, so the option is shown
  // neither enabled nor checked. In the first row the paper rules duplex out, and the manual
  // duplex bit itself is removed.
  for (const Manual& row : {Manual{"not usable: manual duplex goes", false, true, true, false, false, false, false, false},
                            Manual{"usable, off", true, false, true, true, false, false, false, false},
                            Manual{"usable, on with a separator", true, true, true, true, true, true, true, true},
                            Manual{"usable, on without", true, true, false, true, true, true, false, true}}) {
    SCOPED_TRACE(row.name);
    DriverSettingsFields s{};
    if (row.usable) s.DuplexFlags |= SettingsBit::DuplexApplies.mask;
    if (row.manual) s.DuplexFlags |= SettingsBit::ManualDuplex.mask;
    if (row.separator) s.DuplexFlags |= SettingsBit::DuplexSeparator.mask;
    const basicrules::DuplexGroupView view = basicrules::UpdateManualDuplexGroup(&s);
    EXPECT_TRUE(view.shown);
    EXPECT_TRUE(view.optionShown);
    EXPECT_EQ(view.enabled, row.enabled);
    EXPECT_EQ(view.checked, row.checked);
    EXPECT_EQ(view.optionEnabled, row.optionEnabled);
    EXPECT_EQ(view.optionChecked, row.optionChecked);
    EXPECT_EQ(ReadBit(&s, SettingsBit::ManualDuplex), row.manualAfter);
  }
  struct Booklet {
    const char* name;
    basicrules::DuplexUnitFacts facts;
    bool usable, on, booklet;
    bool shown, enabled, onAfter, usableAfter;
  };
  // Unlike the unit group, this one clears both duplex bits when the model has no duplex at all,
  // and the second row is enabled although its third fact, the installed unit, is false.
  for (const Booklet& row : {
           Booklet{"no duplex at all", {false, false, false, false}, true, true, false, false, false, false, false},
           Booklet{"installable, usable", {false, true, false, false}, true, false, false, true, true, false, true},
           Booklet{"installable, paper that cannot duplex", {false, true, false, false}, false, true, false, true, false, false, false},
           Booklet{"a booklet turns duplex on and holds the group", {true, false, true, false}, true, false, true, true, false, true, true},
       }) {
    SCOPED_TRACE(row.name);
    DriverSettingsFields s{};
    if (row.usable) s.DuplexFlags |= SettingsBit::DuplexApplies.mask;
    if (row.on) s.DuplexFlags |= SettingsBit::DuplexOn.mask;
    if (row.booklet) s.BookletFlags |= SettingsBit::BookletOn.mask;
    // Starting on the long edge proves that the short edge expected for a booklet was written by
    // the call.
    s.DuplexBinding = settingsbit::BindingLongEdge;
    const basicrules::DuplexGroupView view = basicrules::UpdateBookletDuplexGroup(row.facts, &s);
    EXPECT_EQ(view.shown, row.shown);
    EXPECT_EQ(view.enabled, row.enabled);
    EXPECT_EQ(view.checked, row.onAfter);
    EXPECT_FALSE(view.optionShown);
    EXPECT_EQ(ReadBit(&s, SettingsBit::DuplexOn), row.onAfter);
    EXPECT_EQ(ReadBit(&s, SettingsBit::DuplexApplies), row.usableAfter);
    EXPECT_EQ(s.DuplexBinding & settingsbit::DuplexBindingEdge,
              row.booklet ? settingsbit::BindingShortEdge : settingsbit::BindingLongEdge);
  }
  // The first record keeps its zeros: a model with neither bit counts as kUnit, so that kind does
  // not by itself say that a duplex unit exists.
  ModelBytes unit, manual, booklet, both;
  manual.Set(MB::ManualDuplex);
  booklet.Set(MB::CustomSizeDuplex);
  both.Set(MB::ManualDuplex);
  both.Set(MB::CustomSizeDuplex);
  EXPECT_EQ(basicrules::DuplexKindOf(unit.get()), basicrules::DuplexKind::kUnit);
  EXPECT_EQ(basicrules::DuplexKindOf(manual.get()), basicrules::DuplexKind::kManual);
  EXPECT_EQ(basicrules::DuplexKindOf(booklet.get()), basicrules::DuplexKind::kBooklet);
  EXPECT_EQ(basicrules::DuplexKindOf(both.get()), basicrules::DuplexKind::kManual);
}

// An optional unit is installable by the model's word but present only once the setup data's flag
// says so, while a built-in one is present with zeroed setup data. The first two checks must run
// before the flag is set on the shared setup record.
TEST(BasicRules, TheDuplexFactsComeFromTheModelAndTheInstalledUnit) {
  ModelBytes model;
  model.Set(MB::DuplexOption);
  SetupBytes setup;
  EXPECT_FALSE(basicrules::DuplexFactsOf(model.get(), setup.get()).unitPresent);
  EXPECT_TRUE(basicrules::DuplexFactsOf(model.get(), setup.get()).installable);
  setup.Set(SetupFlag::DeviceFlag);
  EXPECT_TRUE(basicrules::DuplexFactsOf(model.get(), setup.get()).unitPresent);
  ModelBytes builtIn;
  builtIn.Set(MB::DuplexBuiltIn);
  SetupBytes none;
  EXPECT_TRUE(basicrules::DuplexFactsOf(builtIn.get(), none.get()).unitPresent);
}

TEST(BasicRules, TheSourceDecidesThePaperKindTheCopiesStayWithinOneAndTheMostAndTheTextsAreUtf16) {
  // The second argument says that the source feeds envelopes, the third that it feeds sheets. A
  // source naming one kind switches to it; one naming both or neither keeps the current kind.
  EXPECT_EQ(basicrules::PaperKindForSource(kPaperKindEnvelopes, 0, 1), kPaperKindSheets);
  EXPECT_EQ(basicrules::PaperKindForSource(kPaperKindSheets, 1, 0), kPaperKindEnvelopes);
  EXPECT_EQ(basicrules::PaperKindForSource(kPaperKindEnvelopes, 1, 1), kPaperKindEnvelopes);
  EXPECT_EQ(basicrules::PaperKindForSource(kPaperKindEnvelopes, 0, 0), kPaperKindEnvelopes)
      << "a source naming neither kind leaves it";
  // Starts at -1 so that a written 0, the result for text without digits, can be told from no
  // write at all.
  int typed = -1;
  // Characters that are no digits are skipped, not treated as the end: 1, then 1 * 10 + 2 = 12.
  // The result is then held between 1 and the most copies, so 250 gives 99 and x gives 1, while
  // typed reports 0 for x.
  EXPECT_EQ(basicrules::CopiesFromText(u"1a2", 99, &typed), 12);
  EXPECT_EQ(typed, 12);
  EXPECT_EQ(basicrules::CopiesFromText(u"250", 99, &typed), 99);
  EXPECT_EQ(basicrules::CopiesFromText(u"x", 99, &typed), 1);
  EXPECT_EQ(typed, 0);
  // A model stating 0 sets no limit of its own; the limit is then 32767, the largest value the
  // signed 16-bit dmCopies can hold.
  EXPECT_EQ(basicrules::MostCopies(0), 32767);
  // The blanks are part of the format: two before the bracket here, but one before and one after
  // when the last argument is true. Code that looks up a list entry by its text depends on them.
  EXPECT_EQ(basicrules::ZoomText(u"A4", 141, false), u"A4  [141%]");
  EXPECT_EQ(basicrules::ZoomText(u"Card", 58, true), u"Card [58%] ");
  EXPECT_EQ(basicrules::WithMedia(u"Auto Select", u"Plain Paper"), u"Auto Select (Plain Paper)");
  EXPECT_EQ(basicrules::Decimal(1234), u"1234");
  WCHAR cut[4];
  // The size counts the terminating zero, so a buffer of 4 takes three letters of Letter and stays
  // terminated.
  basicrules::CopyText(cut, 4, u"Letter");
  EXPECT_EQ(std::u16string(cut), u"Let");
  EXPECT_EQ(basicrules::MostCopies(99), 99);
}

}  // namespace

// The buttons' key letters and the lists' dropped widths follow the user-interface language:
// French Canadian has letters of its own, Danish and Lithuanian give the restore button none,
// Hungarian and Romanian share theirs, an unlisted language takes the English ones.
TEST(BasicRules, KeyLettersAndDroppedWidthsByLanguage) {
  struct Keys {
    uint16_t language;
    char customSize, mailbox, restore;
  };
  // A restore letter of 0 means that the button has no key. The last row is a language without an
  // entry and gets the same Z, M and R as the first. A failure prints the language in decimal, so
  // 0x0409 appears as 1033.
  for (const Keys& k : {Keys{0x0409, 'Z', 'M', 'R'}, Keys{0x0C0C, 'F', 'S', 'U'}, Keys{0x040C, 'G', 'E', 'U'},
                        Keys{0x0406, 'S', 'P', 0}, Keys{0x0427, 'D', 'P', 0}, Keys{0x040E, 'D', 'P', 'V'},
                        Keys{0x0418, 'D', 'P', 'V'}, Keys{0x0419, 'A', 'G', 'D'}, Keys{0x0401, 'Z', 'M', 'R'}}) {
    const basicrules::KeyLetters letters = basicrules::ButtonKeyLetters(k.language);
    EXPECT_EQ(letters.customSize, k.customSize) << k.language;
    EXPECT_EQ(letters.mailbox, k.mailbox) << k.language;
    EXPECT_EQ(letters.restore, k.restore) << k.language;
  }
  struct Widths {
    uint16_t language;
    int source, media, outputBin;
  };
  // Each language names just the lists it changes and leaves 0 for the others; English has 0 for
  // all three.
  for (const Widths& w : {Widths{0x0409, 0, 0, 0}, Widths{0x0402, 0, 0, 235}, Widths{0x0408, 210, 210, 210},
                          Widths{0x0C0A, 200, 0, 0}, Widths{0x0410, 200, 0, 0}, Widths{0x040B, 0, 230, 0},
                          Widths{0x0413, 0, 210, 210}, Widths{0x0419, 250, 260, 210}}) {
    const basicrules::DroppedWidths widths = basicrules::ListDroppedWidths(w.language);
    EXPECT_EQ(widths.source, w.source) << w.language;
    EXPECT_EQ(widths.media, w.media) << w.language;
    EXPECT_EQ(widths.outputBin, w.outputBin) << w.language;
  }
}

// The DimPrint check box's level by the model's kind of toner saving: level 1 without numbered
// levels; graded saving keeps a level and takes 3 for none; numbered levels take the
// remembered one, or 3, which is then remembered; off is 0 whatever the model.
TEST(BasicRules, TheDimPrintLevelFollowsTheModelsLevels) {
  struct Row {
    const char* name;
    bool hidden, graded;
    uint16_t levels;
    int level;
    uint16_t remembered;
    int expected;
    uint16_t rememberedAfter;
  };
  // Order of precedence: hidden levels win over graded and numbered ones and give 1, leaving the
  // remembered 4 alone. With numbered levels a level already held comes before the remembered one:
  // 5 held with 2 remembered gives 5 and the 2 stays. With neither, 3 is used and stored.
  for (const Row& row : {Row{"plain", false, false, 0, 0, 0, 1, 0}, Row{"plain, a level held", false, false, 0, 4, 0, 1, 0},
                         Row{"graded, none held", false, true, 0, 0, 0, 3, 0}, Row{"graded, level 2 kept", false, true, 0, 2, 0, 2, 0},
                         Row{"levels hidden", true, true, 5, 0, 4, 1, 4}, Row{"numbered, remembered 4", false, false, 5, 0, 4, 4, 4},
                         Row{"numbered, none remembered", false, false, 5, 0, 0, 3, 3},
                         Row{"numbered, level 5 held", false, false, 5, 5, 2, 5, 2}}) {
    SCOPED_TRACE(row.name);
    ModelBytes model;
    if (row.hidden) model.Set(MB::CodeWordBit15);
    if (row.graded) model.Set(MB::MonochromeOption);
    model.Put(modelrec::Model::DimPrintLevels, row.levels);
    // A copy, because the call may write through the pointer; the row keeps the starting value.
    uint16_t remembered = row.remembered;
    EXPECT_EQ(basicrules::DimPrintLevel(true, row.level, model.get(), &remembered), row.expected);
    EXPECT_EQ(remembered, row.rememberedAfter);
    EXPECT_EQ(basicrules::DimPrintLevel(false, row.level, model.get(), &remembered), 0);
  }
}
