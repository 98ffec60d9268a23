// The tab base's rules on other modules' records, toner save, job storage and the default
// resolution, as tables over the two sample models' stored printers.
#include <functional>

#include "RulesFixture.h"

namespace {

namespace MB = modelrec::ModelBit;
namespace MF = modelrec::Model;
namespace SB = SettingsBit;
using Arrange = std::function<void(RulesWorld&)>;

// The mode is read without a shift, so it can be compared directly with the numbers in the case
// table.
uint32_t Mode(const DriverSettingsFields* s) { return s->JobStorage & SB::JobStorageModeMask; }
// Clears the old mode before inserting the new one; ORing 4 onto 9 would otherwise give 13. The
// new value is not masked, so a caller must pass one that fits the mode field. The other bits of
// the word, such as JobStorageOn, are kept.
void SetMode(DriverSettingsFields* s, uint32_t mode) {
  s->JobStorage = (s->JobStorage & ~SB::JobStorageModeMask) | mode;
}
// Shifts first and masks afterwards, so DimPrintMask is a mask for the value already moved down to
// bit 0.
uint32_t TonerLevel(const DriverSettingsFields* s) { return (s->SettingFlags >> SB::DimPrintShift) & SB::DimPrintMask; }
// The mask has to be shifted up here before it can clear the field, the reverse of the order in
// TonerLevel. A level wider than the mask would spill into neighbouring flags.
void SetTonerLevel(DriverSettingsFields* s, uint32_t level) {
  s->SettingFlags = (s->SettingFlags & ~(SB::DimPrintMask << SB::DimPrintShift)) | (level << SB::DimPrintShift);
}

// Every case starts from the same access code and with the storage bit on, then runs this one rule
// alone. The expected mode, code and bit therefore show both what the rule rewrites and what it
// leaves.
TEST_F(RulesPrinter, JobStorageStaysWithinWhatStorageAndResolutionAllow) {
  struct Case {
    const char* name;
    uint16_t finisherClass;
    bool collates;         // model FlagsA CollatesItself
    bool normalStorage;    // model FlagsC NormalJobStorage
    bool storage, ramDisk, second;  // setup device flags 1, 2 and 21
    // As the case names show, 0 stands for 1200 dpi, 2 for 600 dpi and 3 for 300 dpi.
    uint16_t resolutionCode;
    uint32_t before, after;
    const char* code;      // JobStorageCode afterwards
    bool storageOn;        // JobStorage bit 20 afterwards
  };
  // With a fold finisher and no storage the resolution decides: at 600 dpi mode 4 becomes 8 and
  // the code is replaced by "001", at 1200 dpi mode 9 and the code "4716" stay, at 300 dpi mode 4
  // stays but the storage bit goes. With storage, modes 8 and 9 both fall to 5.
  const Case cases[] = {
      {"fold finisher without storage, 600 dpi", 3, true, false, false, false, false, 2, 4, 8, "001", true},
      {"fold finisher without storage, 1200 dpi keeps 9", 3, true, false, false, false, false, 0, 9, 9, "4716", true},
      {"fold finisher without storage, 300 dpi", 5, true, false, false, false, false, 3, 4, 4, "4716", false},
      {"fold finisher with RAM disk and normal storage, 300 dpi", 5, true, true, false, true, false, 3, 4, 1, "4716", true},
      {"fold finisher with RAM disk and normal storage, 1200 dpi", 5, true, true, false, true, false, 0, 3, 3, "4716", true},
      {"fold finisher with storage, 300 dpi", 3, true, false, true, false, false, 3, 8, 5, "4716", true},
      {"fold finisher with storage, 600 dpi", 3, true, false, true, false, false, 2, 9, 5, "4716", true},
      {"other model without storage: the print box number is dropped", 0, false, false, false, false, false, 2, 8, 4, "", false},
      {"other model with RAM disk and normal storage", 0, false, true, false, true, false, 2, 4, 1, "4716", true},
      {"other model with a second storage, user box", 0, false, false, false, false, true, 2, 10, 1, "4716", true},
  };
  // The same expectations hold for both models, because each field the table depends on is written
  // below instead of taken from the stored printer.
  for (const char16_t* printer : kModels)
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      // Each case gets a newly opened printer, so model and setup edits of one case cannot reach
      // the next.
      auto w = Open(printer);
      w->ModelValue(MF::FinisherClass, c.finisherClass);
      // False is written as explicitly as true; otherwise a flag the sample model already carries
      // would change the outcome of a case.
      w->Model(MB::CollatesItself, c.collates);
      w->Model(MB::NormalJobStorage, c.normalStorage);
      w->Setup(SetupFlag::StorageDevice, c.storage);
      w->Setup(SetupFlag::RamDisk, c.ramDisk);
      w->Setup(SetupFlag::SecondStorage, c.second);
      w->s->ResolutionCode = c.resolutionCode;
      // Five bytes include the terminating zero, which EXPECT_STREQ needs if the rule leaves the
      // code alone.
      std::memcpy(w->s->JobStorageCode, "4716", 5);
      SetMode(w->s, c.before);
      // The bit starts on, so a case that expects it off proves that the rule cleared it.
      w->Set(SB::JobStorageOn, true);
      w->tab.ApplyJobStorageConstraints();
      EXPECT_EQ(Mode(w->s), c.after);
      EXPECT_STREQ(w->s->JobStorageCode, c.code);
      EXPECT_EQ(w->Has(SB::JobStorageOn), c.storageOn);
    }
}

// Checks the two questions, whether toner save is available and whether it must be cleared, and
// then the rule that acts on them. The answers are not opposites: the two locks give available and
// must clear together, while the security lock in force gives neither.
TEST_F(RulesPrinter, TonerSaveIsWithdrawnWhereModelPdlOrLocksRefuseIt) {
  struct Case {
    const char* printer;
    const char* name;
    Arrange arrange;
    bool available, mustClear;
  };
  // Returns an arrangement that holds the mode by value; a reference to the parameter would dangle
  // once this call returns.
  auto colourMode = [](uint16_t mode) { return [mode](RulesWorld& w) { w.s->ColorMode = mode; }; };
  const Case cases[] = {
      {"M420DN", "mono model", [](RulesWorld&) {}, true, false},
      {"M420DN", "security and settings locks", [](RulesWorld& w) {
         // Both flags are set in this case. DevModeLoaded is switched off before the arrangement
         // runs, so it has to be turned on here.
         w.Setup(SetupUiFlag::LockSecurityEnable, true);
         w.Setup(SetupUiFlag::DevModeLoaded, true);
       }, true, true},
      {"M420DN", "security lock in force", [](RulesWorld& w) {
         WriteField(w.setup, SetupField::LockItems, kLockItemSecurity);
       }, false, false},
      {"M420DN", "toner save not offered by the model", [](RulesWorld& w) { w.Model(MB::CodeWordBit15, true); }, true, true},
      {"M420DN", "monochrome option and PCL XL", [](RulesWorld& w) {
         // This case and the next differ only in the PDL: with the monochrome option PCL XL
         // refuses toner save and ZPDL allows it.
         w.Model(MB::MonochromeOption, true);
         w.SetPdl(PdlLanguage::PclXl);
       }, false, true},
      {"M420DN", "monochrome option and ZPDL", [](RulesWorld& w) {
         w.Model(MB::MonochromeOption, true);
         w.SetPdl(PdlLanguage::Zpdl);
       }, true, false},
      {"C750MF", "colour printing", colourMode(0), false, true},
      {"C750MF", "black and white", colourMode(2), true, false},
      {"C750MF", "mono option with its flag", [](RulesWorld& w) {
         // Mode 3 together with the mono flag is treated like black and white, mode 2, in the case
         // above.
         w.s->ColorMode = 3;
         w.Set(SB::ColourOptionMono, true);
       }, true, false},
      {"C750MF", "monochrome colour class", [](RulesWorld& w) {
         // Mode 2 alone allows toner save, so the refusal comes from the colour class. The write
         // replaces the whole FlagsB word, which clears its other bits for this case.
         w.s->ColorMode = 2;
         WriteField(w.model, MF::FlagsB, uint32_t{4u << MB::ColourClassShift});
       }, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Widens the name character by character, which is correct for plain ASCII names. The
    // temporary string lives until the end of this statement.
    auto w = Open(std::u16string(c.printer, c.printer + std::strlen(c.printer)).c_str());
    // Has to precede the arrangement, since the case with the two locks turns this flag back on.
    w->Setup(SetupUiFlag::DevModeLoaded, false);
    c.arrange(*w);
    DevmodePrivateRecord* selection = w->AddRecord(securityselection::kId, 64);
    // The selection record starts on, so the check at the end can tell whether keeping toner save
    // switched it off.
    WriteField(selection, securityselection::On, 1u);
    // Level 2, choice 2, quality 1 and Setting1004 at 0 all differ from what the rule is expected
    // to write, so each change it makes is visible.
    SetTonerLevel(w->s, 2);
    w->s->DimPrintChoice = 2;
    w->s->DefaultPrintQuality = 1;
    w->s->Setting1004 = 0;
    w->Set(SB::ColourOptionGloss, true);
    // Both questions are asked before the rule runs, because the rule changes the settings they
    // are asked about.
    EXPECT_EQ(w->tab.IsDimPrintAvailable(), c.available);
    EXPECT_EQ(w->tab.MustClearDimPrint(&w->pd, w->s), c.mustClear);
    w->tab.ApplyDimPrintConstraints(&w->pd, w->s);
    // The record is looked up again after the rule, so the check does not depend on a pointer
    // taken before it.
    selection = w->pd.FindDevModeRecord(securityselection::kId, 0);
    // The branch follows mustClear and not available: with the security lock in force toner save
    // is unavailable, yet level 2 is expected to stay.
    if (c.mustClear) {
      EXPECT_EQ(TonerLevel(w->s), 0u);
      EXPECT_EQ(w->s->DimPrintChoice, 0);
      EXPECT_EQ(w->s->Setting1004, 3);
      EXPECT_EQ(w->s->DefaultPrintQuality, 1);  // without toner save only quality 2 moves
      EXPECT_EQ(ReadField(selection, securityselection::On), 1u);
    } else {
      // Toner save that stays wins over the rest: quality 1 moves to 3, gloss is dropped and the
      // selection record is switched off.
      EXPECT_EQ(TonerLevel(w->s), 2u);
      EXPECT_EQ(w->s->DefaultPrintQuality, 3);
      EXPECT_FALSE(w->Has(SB::ColourOptionGloss));
      EXPECT_EQ(ReadField(selection, securityselection::On), 0u);
    }
  }
}

// Runs the rule three times on one printer and once on a second. Quality is 1 before each call, so
// a 3 afterwards comes from that call.
TEST_F(RulesPrinter, DefaultResolutionRuleForTonerSaveQualityGroupsAndPdf) {
  for (const char16_t* printer : kModels) {
    auto w = Open(printer);
    const uint16_t pdl = ReadField(w->setup, SetupField::PdlId);
    uint16_t item = 0;
    // Finds the default-resolution record of the current PDL. There is no break, so the last match
    // counts, and without a match item stays 0.
    for (int i = 0; i < w->pd.CountCapabilities(modelrec::kCatDefaultResolution); ++i)
      if (modelrec::Value(w->pd.FindCapability(modelrec::kCatDefaultResolution, static_cast<uint16_t>(i)),
                          modelrec::DefaultResolution::PdlId) == pdl)
        item = static_cast<uint16_t>(i);
    // This first check leans on the stored printer having no toner save, as no level has been set
    // yet.
    w->s->DefaultPrintQuality = 1;
    w->tab.ApplyDefaultResolutionRule(w->setup, w->s);
    EXPECT_EQ(w->s->DefaultPrintQuality, 1);  // no toner save
    SetTonerLevel(w->s, 1);
    w->tab.ApplyDefaultResolutionRule(w->setup, w->s);
    // Groups 9-11 have no toner-saving draft quality: toner save takes the custom quality.
    const uint16_t group = modelrec::Value(w->pd.FindCapability(modelrec::kCatDefaultResolution, item),
                                           modelrec::DefaultResolution::QualityMask);
    // The expectation is computed from the model's own data: group 10 expects 3, group 8 expects
    // 1.
    EXPECT_EQ(w->s->DefaultPrintQuality, group >= 9 && group <= 11 ? 3 : 1) << "group " << group;
    // The previous call may have left 3, so quality goes back to 1 before the forced group is
    // tried.
    w->s->DefaultPrintQuality = 1;
    // Forces group 10, so the custom-quality path is exercised even where the model's stored group
    // lies outside 9 to 11.
    w->Capability(modelrec::kCatDefaultResolution, item, modelrec::DefaultResolution::QualityMask, uint16_t{10});
    w->tab.ApplyDefaultResolutionRule(w->setup, w->s);
    EXPECT_EQ(w->s->DefaultPrintQuality, 3);
    // PDF whose record is item 0 (or missing) takes the custom quality too.
    auto p = Open(printer);
    // A fresh printer without toner save, so a quality of 3 can be put down to the PDF condition.
    p->SetPdl(PdlLanguage::Pdf);
    p->s->DefaultPrintQuality = 1;
    p->Capability(modelrec::kCatDefaultResolution, 0, modelrec::DefaultResolution::PdlId, uint16_t{PdlLanguage::Pdf});
    // Gives the remaining records another PDL id, which leaves item 0 as the one PDF can match.
    for (int i = 1; i < p->pd.CountCapabilities(modelrec::kCatDefaultResolution); ++i)
      p->Capability(modelrec::kCatDefaultResolution, static_cast<uint16_t>(i), modelrec::DefaultResolution::PdlId, uint16_t{9});
    p->tab.ApplyDefaultResolutionRule(p->setup, p->s);
    EXPECT_EQ(p->s->DefaultPrintQuality, 3);
  }
}

// Two rules share this table. Each case starts from a poster that passes both and then breaks one
// condition.
TEST_F(RulesPrinter, PosterPrintingIsSwitchedOffByWhatItCannotCombineWith) {
  struct Case {
    const char* name;
    Arrange arrange;
    bool afterMaster;  // the rule run after the master pass; else the paper rule
    bool off;
  };
  // The cases named "paper" go to ResetPosterOnConflict and the others to ApplyPosterConstraints;
  // each group opens with an undisturbed poster to show that the rule does not switch it off
  // without cause.
  const Case cases[] = {
      {"nothing in the way", [](RulesWorld&) {}, true, false},
      {"two pages per sheet", [](RulesWorld& w) { w.s->NupPages = 2; }, true, true},
      {"scaling 90", [](RulesWorld& w) { w.s->ScalingPercent = 90; }, true, true},
      {"duplex in force", [](RulesWorld& w) {
         w.Set(SB::DuplexApplies, true);
         w.Set(SB::DuplexOn, true);
       }, true, true},
      {"booklet", [](RulesWorld& w) {
         w.Set(SB::BookletOn, true);
         w.Set(SB::BookletBit1, true);
       }, true, true},
      {"a gutter", [](RulesWorld& w) { w.s->GutterB = 0.1; }, true, true},
      {"paper: nothing in the way", [](RulesWorld&) {}, false, false},
      {"paper: print size of its own", [](RulesWorld& w) { w.Set(SB::PrintSizeIsPaper, false); }, false, true},
      {"paper: print size differs", [](RulesWorld& w) { w.s->PrintSizeIndex = static_cast<uint16_t>(w.s->PaperSizeIndex + 1); },
       false, true},
      {"paper: a cover", [](RulesWorld& w) { w.Set(SB::CoverOn, true); }, false, true},
  };
  for (const char16_t* printer : kModels)
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      auto w = Open(printer);
      // The stored DEVMODE is expected to hold this record already, unlike the records other tests
      // add themselves.
      DevmodePrivateRecord* poster = w->pd.FindDevModeRecord(posterblock::kId, 0);
      ASSERT_NE(poster, nullptr);
      // Stands for a poster in use; the test relies on its being different from kOneByOne.
      WriteField(poster, posterblock::Layout, uint32_t{0x00020002});
      w->Set(SB::PosterOn, true);
      w->Set(SB::PrintSizeIsPaper, true);
      // Print size and paper size must agree at the start, or the paper rule would drop the poster
      // in every case.
      w->s->PrintSizeIndex = w->s->PaperSizeIndex;
      // Runs after the baseline, so a case can undo one of the conditions just set.
      c.arrange(*w);
      if (c.afterMaster)
        w->tab.ApplyPosterConstraints(w->setup, w->s);
      else
        w->tab.ResetPosterOnConflict(w->setup, w->s);
      poster = w->pd.FindDevModeRecord(posterblock::kId, 0);
      // Layout record and flag are checked together, because the rule has to switch off both or
      // neither.
      EXPECT_EQ(ReadField(poster, posterblock::Layout), c.off ? posterblock::kOneByOne : 0x00020002u);
      EXPECT_EQ(w->Has(SB::PosterOn), !c.off);
    }
}

TEST_F(RulesPrinter, SecurityWatermarkSetsItsResolutionAndIsDroppedWhenTheSettingsLeaveIt) {
  for (const char16_t* printer : kModels) {
    // Both model names have six characters. A shorter name added to kModels would be read past its
    // end here.
    SCOPED_TRACE(std::string(printer, printer + 6));
    auto w = Open(printer);
    DevmodePrivateRecord* watermark = w->AddRecord(watermarkblock::kId, watermarkblock::kSize);
    // The ordinary watermark and the security watermark are both on, which is the conflict to
    // resolve.
    WriteField(watermark, watermarkblock::Enabled, 1);
    DevmodePrivateRecord* security = w->AddRecord(securityblock::kId, 256);
    WriteField(security, securityblock::On, 1u);
    // Toner level, grey value and resolution all start away from what the security watermark
    // needs.
    SetTonerLevel(w->s, 2);
    w->s->GrayscaleA = 20;
    w->s->ResolutionCode = 0;
    w->s->ResolutionX = 1200;
    // This call bends the settings to fit the security watermark, whereas
    // ApplySecurityWatermarkConstraints, used below, switches the watermark off when the settings
    // do not fit.
    w->tab.ResolveSecurityWatermarkConflicts();
    EXPECT_EQ(ReadField(w->pd.FindDevModeRecord(watermarkblock::kId, 0), watermarkblock::Enabled), 0);
    // The resolution is held twice, as a number and as a code, and both must move: 1200 with code
    // 0 becomes 600 with code 2.
    EXPECT_EQ(w->s->ResolutionX, 600u);
    EXPECT_EQ(w->s->ResolutionCode, 2);
    EXPECT_EQ(TonerLevel(w->s), 0u);
    EXPECT_EQ(w->s->GrayscaleA, 0);
    EXPECT_EQ(w->s->DefaultPrintQuality, 3);
    EXPECT_EQ(w->dm->dmICMMethod, DMICMMETHOD_NONE);
    // The settings now meet the watermark: it stays on.
    w->tab.ApplySecurityWatermarkConstraints();
    EXPECT_EQ(ReadField(w->pd.FindDevModeRecord(securityblock::kId, 0), securityblock::On), 1u);
    // A grey adjustment leaves the imaging defaults: the watermark goes off.
    w->s->GrayscaleB = -5;
    w->tab.ApplySecurityWatermarkConstraints();
    // The grey value is not corrected back to 0 here; the security record gives way.
    EXPECT_EQ(ReadField(w->pd.FindDevModeRecord(securityblock::kId, 0), securityblock::On), 0u);
  }
}

// The baseline satisfies the conditions for keeping the record, and each case but the first breaks
// one of them.
TEST_F(RulesPrinter, TheSelectionRecordStaysOnlyWithPlainPagesAt600Dpi) {
  struct Case {
    const char* name;
    Arrange arrange;
    bool keep;
  };
  const Case cases[] = {
      {"plain pages", [](RulesWorld&) {}, true},
      {"four pages per sheet", [](RulesWorld& w) { w.s->NupPages = 4; }, false},
      {"scaling", [](RulesWorld& w) { w.s->ScalingPercent = 120; }, false},
      {"a watermark", [](RulesWorld& w) {
         // The lookup needs no null check because the test adds the watermark record before it
         // runs the arrangement.
         WriteField(w.pd.FindDevModeRecord(watermarkblock::kId, 0), watermarkblock::Enabled, 1);
       }, false},
      {"a poster", [](RulesWorld& w) {
         WriteField(w.pd.FindDevModeRecord(posterblock::kId, 0), posterblock::Layout, uint32_t{0x00020002});
       }, false},
      {"gutters reduce pages", [](RulesWorld& w) { w.Set(SB::GutterNoReduce, false); }, false},
  };
  for (const char16_t* printer : kModels)
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      auto w = Open(printer);
      w->AddRecord(watermarkblock::kId, watermarkblock::kSize);
      DevmodePrivateRecord* selection = w->AddRecord(securityselection::kId, 64);
      WriteField(selection, securityselection::On, 1u);
      // Has to run before the arrangement, since it rewrites resolution and imaging settings.
      // Without it the plain case could fail on the stored resolution.
      w->tab.ResolveSecurityWatermarkConflicts();  // 600 dpi and the imaging defaults
      w->Set(SB::GutterNoReduce, true);
      w->Set(SB::PrintSizeIsPaper, true);
      c.arrange(*w);
      w->tab.ApplyPlugInConstraints();
      // The record itself remains in the DEVMODE; what the rule changes is its On field.
      EXPECT_EQ(ReadField(w->pd.FindDevModeRecord(securityselection::kId, 0), securityselection::On), c.keep ? 1u : 0u);
    }
}

}  // namespace
