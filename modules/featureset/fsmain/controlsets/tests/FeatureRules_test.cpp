// The tab base's feature rules as tables over settings, models and installed options of the
// two sample models' stored printers: each case opens the printer afresh, arranges the model,
// setup data and settings, runs a rule and reads the settings it leaves.
#include <functional>

#include "RulesFixture.h"

namespace {

namespace MB = modelrec::ModelBit;
namespace MF = modelrec::Model;
namespace SB = SettingsBit;
using Arrange = std::function<void(RulesWorld&)>;

// Availability is read on the arranged settings before the pass runs, then the pass has to agree
// with it: when duplex is refused, DuplexOn and DuplexApplies both end clear and the public
// devmode field falls back to simplex, even though the case asked for duplex.
TEST_F(RulesPrinter, DuplexAvailabilityAndTheMasterPassDuplexStep) {
  struct Case {
    const char* name;
    Arrange arrange;
    bool available;
    bool duplexOn;    // DuplexFlags bit 0 after the pass
    // Windows values: 1 is simplex, 2 is vertical (long edge) and 3 is horizontal (short edge).
    short dmDuplex;   // after the pass
  };
  const Case cases[] = {
      {"duplex unit installed, duplex chosen", [](RulesWorld& w) {
         w.Setup(SetupFlag::DeviceFlag, true);
         w.Set(SB::DuplexOn, true);
         w.s->DuplexBinding = settingsbit::BindingShortEdge;
       }, true, true, 3},
      {"no duplex unit in the model", [](RulesWorld& w) {
         // The loop has already set DeviceFlag in the setup data, so this case shows that the flag
         // alone gives no duplex once both model bits are clear.
         w.Model(MB::DuplexOption, false);
         w.Model(MB::DuplexBuiltIn, false);
         w.Set(SB::DuplexOn, true);
       }, false, false, 1},
      {"input bin cannot duplex", [](RulesWorld& w) {
         // The capability is changed on the record the settings currently select, so the case
         // holds for whichever bin the stored printer starts with. The media type and paper cases
         // below work the same way.
         w.Capability(modelrec::kCatInputBin, w.s->InputBinIndex, modelrec::InputBin::DuplexAllowed, uint8_t{0});
         w.Set(SB::DuplexOn, true);
       }, false, false, 1},
      {"media type cannot duplex", [](RulesWorld& w) {
         w.Capability(modelrec::kCatMediaType, w.s->MediaTypeIndex, modelrec::MediaType::DuplexAllowed, uint8_t{0});
         w.Set(SB::DuplexOn, true);
       }, false, false, 1},
      {"paper cannot duplex", [](RulesWorld& w) {
         w.Capability(modelrec::kCatPaper, w.s->PrintSizeIndex, modelrec::Paper::DuplexAllowed, uint8_t{0});
         w.Set(SB::DuplexOn, true);
       }, false, false, 1},
      {"interleaved sheets", [](RulesWorld& w) {
         w.Set(SB::PageListInterleaveOn, true);
         w.Set(SB::DuplexOn, true);
       }, false, false, 1},
      {"ZORBITALK output", [](RulesWorld& w) {
         w.SetPdl(PdlLanguage::Zorbitalk);
         w.Set(SB::DuplexOn, true);
       }, false, false, 1},
      {"duplex forced by policy and locked", [](RulesWorld& w) {
         w.Setup(SetupFlag::DeviceFlag, true);
         // DuplexOn is not set here; the forced flag and the lock have to leave it on after the
         // pass. The long edge binding then gives dmDuplex 2.
         w.Set(SB::DuplexForced, true);
         rules::Put(w.setup, kLockItemDuplex, true);
         w.s->DuplexBinding = settingsbit::BindingLongEdge;
       }, true, true, 2},
      {"pages per sheet keep duplex in the driver", [](RulesWorld& w) {
         w.Set(SB::DuplexOn, true);
         // The two duplex fields part here: DuplexOn stays set in the driver's settings while
         // dmDuplex becomes 1, so the public devmode says simplex although the sheet is still
         // printed on both sides.
         w.s->NupPages = 2;
       }, true, true, 1},
      {"manual duplex: covers refuse it", [](RulesWorld& w) {
         w.Model(MB::ManualDuplex, true);
         w.Set(SB::ManualDuplex, true);
         w.Set(SB::CoverOn, true);
       }, false, false, 1},
  };
  for (const char16_t* printer : kModels)
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      auto w = Open(printer);
      // Set before the case is arranged, so that a refusal comes from what the case changes and
      // not from an uninstalled unit.
      w->Setup(SetupFlag::DeviceFlag, true);
      c.arrange(*w);
      // Must come before ApplyConstraints, which rewrites the settings this answer is judged on.
      EXPECT_EQ(w->tab.IsDuplexAvailable(), c.available);
      w->tab.ApplyConstraints();
      EXPECT_EQ(w->Has(SB::DuplexOn), c.duplexOn);
      EXPECT_EQ(w->Has(SB::DuplexApplies), c.available);
      EXPECT_EQ(w->dm->dmDuplex, c.dmDuplex);
      // A refused duplex must not survive as manual duplex either; the flag may stay only where
      // duplex is available.
      EXPECT_FALSE(w->Has(SB::ManualDuplex) && !c.available);
    }
}

// Sizes are stored in thousandths of an inch and limits in tenths of a millimetre, so the rule has
// to convert before comparing. 8600 becomes 2184 and exceeds the maximum width of 2159, while 3000
// x 5000 becomes 762 x 1270, below both minimums. Long paper starts at a length of exactly 18510,
// about 4701 in the limits' unit, so it can still be within the 5000 limit and duplex.
TEST_F(RulesPrinter, CustomSizesDuplexWithinTheModelsLimitsAndLongPaper) {
  struct Case {
    uint32_t width, length;  // thousandths of an inch
    bool duplex, longPaper;
  };
  // Limits in tenths of a millimetre, as the model files give them: 8500 thousandths of an
  // inch is 2159.
  const Case cases[] = {{8500, 11000, true, false}, {8600, 11000, false, false},
                        {8500, 18509, true, false}, {8500, 18510, true, true}, {3000, 5000, false, false}};
  for (const char16_t* printer : kModels)
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.width << " x " << c.length);
      auto w = Open(printer);
      w->Model(MB::CustomSizeDuplex, true);
      w->ModelValue(MF::CustomMinWidth, uint16_t{1000});
      w->ModelValue(MF::CustomMinLength, uint16_t{1480});
      w->ModelValue(MF::CustomMaxWidth, uint16_t{2159});
      w->ModelValue(MF::CustomMaxLength, uint16_t{5000});
      // Model papers have indexes 0 to paperCount - 1; the index one past them selects the custom
      // size, which is what makes the rules read CustomPaper.
      w->s->PrintSizeIndex = w->paperCount;
      w->s->CustomPaper[1].width = c.width;
      w->s->CustomPaper[1].length = c.length;
      w->s->CustomPaper[1].flags = 2;  // shown in millimetres; stored in thousandths of an inch all the same
      EXPECT_EQ(w->tab.IsDuplexPaperSize(), c.duplex);
      EXPECT_EQ(w->tab.IsLongPaper(), c.longPaper);
      // No pass has run here: asking the question is enough to leave the answer in the settings,
      // so these queries are not free of side effects.
      EXPECT_EQ(w->s->LongPaperFlag, c.longPaper ? 1 : 0);
    }
  // A model size is never long paper, and a model without the custom duplex flag refuses.
  auto w = Open(u"C750MF");
  // Far above the 18510 threshold, but the index still selects a model paper, so the custom length
  // must be ignored. This has to be checked before the index is moved to the custom size below.
  w->s->CustomPaper[1].length = 30000;
  EXPECT_FALSE(w->tab.IsLongPaper());
  w->s->PrintSizeIndex = w->paperCount;
  w->s->CustomPaper[1].width = 8500;
  EXPECT_FALSE(w->tab.IsDuplexPaperSize());
}

// The booklet owns the pages-per-sheet settings while it is on. When the pass takes the booklet
// away it also resets them to 1 page and order 12, unless the policy locks them.
TEST_F(RulesPrinter, BookletAvailabilityAndWhatTheMasterPassDoesWhenItIsGone) {
  struct Case {
    const char* name;
    Arrange arrange;
    bool available;
    bool bookletOn;
    uint16_t nupPages, nupOrder;
  };
  // Starting state for the cases that make booklets by duplex. The 2 pages and order 3 differ from
  // the reset values 1 and 12, so the expectations can tell kept settings from reset ones. Cases
  // call it first and then break one condition, because it would overwrite an earlier change to
  // the same flags.
  auto bookletModel = [](RulesWorld& w) {
    w.Model(MB::CustomSizeDuplex, true);
    w.Setup(SetupFlag::DeviceFlag, true);
    w.Set(SB::BookletOn, true);
    w.s->NupPages = 2;
    w.s->NupOrder = 3;
  };
  const Case cases[] = {
      {"duplex booklet model", [&](RulesWorld& w) { bookletModel(w); }, true, true, 2, 3},
      {"duplex unit not installed", [&](RulesWorld& w) {
         bookletModel(w);
         w.Setup(SetupFlag::DeviceFlag, false);
       }, false, false, 1, 12},
      {"paper blocks booklets", [&](RulesWorld& w) {
         bookletModel(w);
         w.Capability(modelrec::kCatPaper, w.s->PrintSizeIndex, modelrec::Paper::Flags, uint16_t{1});
       }, false, false, 1, 12},
      {"bi-fold chosen", [&](RulesWorld& w) {
         bookletModel(w);
         w.Set(SB::BiFold, true);
       }, false, false, 1, 12},
      {"pages per sheet locked keeps them", [&](RulesWorld& w) {
         bookletModel(w);
         w.Setup(SetupFlag::DeviceFlag, false);
         // The booklet is refused for the same reason as in the uninstalled unit case, but the
         // lock keeps 2 pages and order 3 instead of 1 and 12.
         w.Setup(SetupUiFlag::LockPagesPerSheet, true);
       }, false, false, 2, 3},
      {"PDF makes no booklets", [&](RulesWorld& w) {
         bookletModel(w);
         w.SetPdl(PdlLanguage::Pdf);
       }, false, false, 1, 12},
      {"older booklet device: paper by its id", [&](RulesWorld& w) {
         // With this model bit the paper's StringId decides: 385 is accepted and 383 in the next
         // case is not. The booklet stays on here, yet pages per sheet end at 1 and order 12,
         // unlike the duplex booklet, which keeps 2 and 3.
         w.Model(MB::BookletDevice, true);
         w.Capability(modelrec::kCatPaper, w.s->PrintSizeIndex, modelrec::Paper::StringId, uint16_t{385});
         w.Set(SB::BookletOn, true);
       }, true, true, 1, 12},
      {"older booklet device: other paper", [&](RulesWorld& w) {
         w.Model(MB::BookletDevice, true);
         w.Capability(modelrec::kCatPaper, w.s->PrintSizeIndex, modelrec::Paper::StringId, uint16_t{383});  // A5
         w.Set(SB::BookletOn, true);
       }, false, false, 1, 12},
  };
  for (const char16_t* printer : kModels)
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      auto w = Open(printer);
      c.arrange(*w);
      w->tab.ApplyConstraints();  // duplex first: the booklet needs DuplexApplies
      // Asked after the pass, unlike in the duplex test, because the answer depends on a flag that
      // the pass writes.
      EXPECT_EQ(w->tab.IsBookletAvailable(), c.available);
      EXPECT_EQ(w->Has(SB::BookletOn), c.bookletOn);
      EXPECT_EQ(w->Has(SB::BookletBit1), c.available);
      EXPECT_EQ(w->s->NupPages, c.nupPages);
      EXPECT_EQ(w->s->NupOrder, c.nupOrder);
    }
}

// The colour model's finisher bins: a stapling finisher behind output bin 1 (installed with
// the finisher option), the byte at +20 of the bin record cleared so that it may staple.
void FinisherBin(RulesWorld& w) {
  // The whole options word is replaced, so the finisher is the one option left installed: 1 << 2
  // is 4.
  WriteField(w.setup, SetupField::InstalledOptions, uint32_t{1u << 2});  // Finisher
  w.s->OutputBin = 1;
  w.Capability(modelrec::kCatOutputBin, 1, modelrec::OutputBin::Sorter, uint8_t{0});
  w.Capability(modelrec::kCatInputBin, w.s->InputBinIndex, modelrec::InputBin::StapleAllowed, uint8_t{1});
  w.Set(SB::StapleOn, true);
  // Replaces the position bits with 1 and keeps the other bits of the word.
  w.s->Staple = static_cast<uint16_t>((w.s->Staple & ~SB::StaplePositionMask) | 1);
}

// The cases start from a bin that can staple and take away or add conditions, so FinisherBin has
// to run first in each; called later, it would undo the changes it shares with them. Availability
// is compared before the pass, and the pass must then carry the same answer into BinCanStaple and
// drop StapleOn when it is negative.
TEST_F(RulesPrinter, StaplingFollowsBinFinisherPaperMediaAndFolding) {
  struct Case {
    const char* name;
    Arrange arrange;
    bool available;
    bool stapleOn;
  };
  const Case cases[] = {
      {"finisher bin", FinisherBin, true, true},
      {"sorter bin", [](RulesWorld& w) {
         FinisherBin(w);
         w.Capability(modelrec::kCatOutputBin, 1, modelrec::OutputBin::Sorter, uint8_t{1});
       }, false, false},
      {"centre bin without finisher", [](RulesWorld& w) {
         FinisherBin(w);
         w.s->OutputBin = 0;
       }, false, false},
      {"finisher not installed: the bin falls back", [](RulesWorld& w) {
         FinisherBin(w);
         // OutputBin still names bin 1, but its finisher is gone from the installed options, so
         // the selection can no longer lead to stapling.
         WriteField(w.setup, SetupField::InstalledOptions, uint32_t{0});
       }, false, false},
      {"paper cannot be stapled", [](RulesWorld& w) {
         FinisherBin(w);
         w.Capability(modelrec::kCatPaper, w.s->PrintSizeIndex, modelrec::Paper::StapleAllowed, uint8_t{0});
       }, false, false},
      {"media cannot be stapled", [](RulesWorld& w) {
         FinisherBin(w);
         w.Capability(modelrec::kCatMediaType, w.s->MediaTypeIndex, modelrec::MediaType::StapleAllowed, uint8_t{0});
       }, false, false},
      {"separation by rotation", [](RulesWorld& w) {
         FinisherBin(w);
         w.Set(SB::SeparationByRotation, true);
       }, false, false},
      {"booklet without a saddle unit", [](RulesWorld& w) {
         FinisherBin(w);
         w.Model(MB::BookletDevice, true);
         // StringId 380 lets the older booklet device accept the booklet, so the missing saddle
         // unit is what refuses stapling. The next case differs by setting Saddle on finisher
         // record 1, and both booklet and staple are then allowed.
         w.Capability(modelrec::kCatPaper, w.s->PrintSizeIndex, modelrec::Paper::StringId, uint16_t{380});
         w.Set(SB::BookletOn, true);
       }, false, false},
      {"booklet on a saddle unit", [](RulesWorld& w) {
         FinisherBin(w);
         w.Capability(modelrec::kCatFinisher, 1, modelrec::Finisher::Saddle, uint8_t{1});
         w.Model(MB::BookletDevice, true);
         w.Capability(modelrec::kCatPaper, w.s->PrintSizeIndex, modelrec::Paper::StringId, uint16_t{380});
         w.Set(SB::BookletOn, true);
       }, true, true},
      {"saddle class 6 refuses B5", [](RulesWorld& w) {
         FinisherBin(w);
         w.Capability(modelrec::kCatFinisher, 1, modelrec::Finisher::Saddle, uint8_t{1});
         // A saddle unit alone does not refuse stapling, as the case above shows; here class 6 is
         // combined with paper code 13.
         w.ModelValue(MF::FinisherClass, uint16_t{6});
         w.Capability(modelrec::kCatPaper, w.s->PrintSizeIndex, modelrec::Paper::Code, uint16_t{13});
       }, false, false},
      {"bi-fold chosen", [](RulesWorld& w) {
         FinisherBin(w);
         w.Set(SB::BiFold, true);
       }, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto w = Open(u"C750MF");
    c.arrange(*w);
    EXPECT_EQ(w->tab.IsFinishingChoiceAvailable(), c.available);
    w->tab.ApplyConstraints();
    EXPECT_EQ(w->Has(SB::BinCanStaple), c.available);
    EXPECT_EQ(w->Has(SB::StapleOn), c.stapleOn);
  }
  // The mono model has no finisher: stapling is never offered.
  auto w = Open(u"M420DN");
  // FinisherBin is not called here, so the staple request meets the model's own records and the
  // pass must clear it.
  w->Set(SB::StapleOn, true);
  w->tab.ApplyConstraints();
  EXPECT_FALSE(w->Has(SB::BinCanStaple));
  EXPECT_FALSE(w->Has(SB::StapleOn));
}

// These rules move the staple to a position the bin supports rather than switching stapling off,
// so StapleOn stays set in all rows. Position 1 is kept on bin kind 69 even without a saddle unit,
// but on kind 2 without a booklet it turns into 3.
TEST_F(RulesPrinter, StaplePositionOnSaddleBins) {
  struct Case {
    const char* name;
    uint16_t binKind;
    uint8_t saddle;
    bool booklet;
    uint16_t before, after;
    bool stapleOn;
  };
  const Case cases[] = {
      {"saddle bin 69 staples at position 1", 69, 1, false, 3, 1, true},
      {"bin 69 without saddle unit", 69, 0, false, 1, 1, true},
      {"plain finisher bin, position 1 without booklet becomes 3", 2, 0, false, 1, 3, true},
      {"booklet on saddle bin 24 with B5 drops position 1", 24, 1, true, 1, 2, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto w = Open(u"C750MF");
    FinisherBin(*w);
    w->Capability(modelrec::kCatOutputBin, 1, modelrec::OutputBin::Value, c.binKind);
    w->Capability(modelrec::kCatFinisher, 1, modelrec::Finisher::Saddle, c.saddle);
    // Paper code 13 is used in all rows, yet it changes the position just in the booklet row,
    // where 1 becomes 2.
    w->Capability(modelrec::kCatPaper, w->s->PrintSizeIndex, modelrec::Paper::Code, uint16_t{13});
    w->Set(SB::BookletOn, c.booklet);
    // FinisherBin has already written position 1, so the row's starting position has to be set
    // after it.
    w->s->Staple = static_cast<uint16_t>((w->s->Staple & ~SB::StaplePositionMask) | c.before);
    // Runs the position rule by itself, so BookletOn reaches it exactly as the row sets it; the
    // full pass could drop the booklet first.
    w->tab.ApplyStaplePositionConstraints();
    EXPECT_EQ(w->s->Staple & SB::StaplePositionMask, c.after);
    EXPECT_EQ(w->Has(SB::StapleOn), c.stapleOn);
  }
}

// When covers are refused the inserts go with them, but CoverOption1 is left alone. A booklet
// keeps the cover, turns on its back and drops the inserts. Simplex does the opposite: inserts
// stay, and CoverOption1 is cleared because the cover is printed alone.
TEST_F(RulesPrinter, CoversAndInsertsAgainstDuplexBookletAndPageOrder) {
  struct Case {
    const char* name;
    Arrange arrange;
    bool coverOn, coverBack, insertsOn, ohpOn, coverOption1;
  };
  // Turns on the flags that the rule may clear, so an expected false shows that the rule acted.
  // CoverBack is left out: in the booklet case the rule has to set it itself, even though
  // CoverFrontOnly was asked for.
  auto inserts = [](RulesWorld& w) {
    w.Set(SB::CoverOn, true);
    w.Set(SB::CoverFrontOnly, true);
    w.Set(SB::PageInsertsOn, true);
    w.Set(SB::OhpInsertOn, true);
    w.Set(SB::CoverOption1, true);
  };
  const Case cases[] = {
      {"PCL5e without device page features", [&](RulesWorld& w) {
         inserts(w);
         w.SetPdl(PdlLanguage::Pcl5e);
       }, false, false, false, false, true},
      {"manual duplex model with manual duplex", [&](RulesWorld& w) {
         inserts(w);
         w.Model(MB::ManualDuplex, true);
         w.Set(SB::ManualDuplex, true);
       }, false, false, false, false, true},
      {"booklet model, booklet: back cover only", [&](RulesWorld& w) {
         inserts(w);
         w.Model(MB::CustomSizeDuplex, true);
         w.Set(SB::BookletOn, true);
       }, true, true, false, false, true},
      {"booklet model, simplex: cover printed alone", [&](RulesWorld& w) {
         inserts(w);
         w.Model(MB::CustomSizeDuplex, true);
       }, true, false, true, true, false},
      {"booklet model, reverse order refused", [&](RulesWorld& w) {
         inserts(w);
         w.Model(MB::CustomSizeDuplex, true);
         // Clearing this bin flag and asking for reverse order are the two changes from the
         // simplex case above, and together they cost the cover and both kinds of insert.
         w.Set(SB::BinWithoutReverse, false);
         w.Set(SB::ReverseOrder, true);
       }, false, false, false, false, true},
  };
  for (const char16_t* printer : kModels)
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      auto w = Open(printer);
      c.arrange(*w);
      w->tab.ApplyCoverInsertConstraints();
      EXPECT_EQ(w->Has(SB::CoverOn), c.coverOn);
      EXPECT_EQ(w->Has(SB::CoverBack), c.coverBack);
      EXPECT_EQ(w->Has(SB::PageInsertsOn), c.insertsOn);
      EXPECT_EQ(w->Has(SB::OhpInsertOn), c.ohpOn);
      EXPECT_EQ(w->Has(SB::CoverOption1), c.coverOption1);
    }
}

// Covers and several pages per sheet exclude each other, and the last argument says which side
// wins: false keeps the cover and resets 4 pages to 1, true keeps the pages and drops the cover.
// The three steps share one opened printer, so each starts from what the one before left.
TEST_F(RulesPrinter, LeavingATabWeighsInsertsAgainstPagesPerSheet) {
  for (const char16_t* printer : kModels) {
    auto w = Open(printer);
    w->Set(SB::CoverOn, true);
    w->s->NupPages = 4;
    w->Set(SB::CellsTurned, true);
    w->tab.AdjustInsertFlags(w->setup, w->s, false);
    EXPECT_EQ(w->s->NupPages, 1);
    EXPECT_FALSE(w->Has(SB::CellsTurned));
    // This trace of the decision goes into the setup data, not into the settings record.
    EXPECT_TRUE(rules::On(w->setup, ZpdlOption::InsertsLeftNup));

    w->s->NupPages = 4;
    w->tab.AdjustInsertFlags(w->setup, w->s, true);  // from the layout tab: pages per sheet win
    EXPECT_FALSE(w->Has(SB::CoverOn));

    // Back to one page per sheet, so the earlier conflict no longer applies and the booklet with a
    // printed back cover front can be seen to set CoverInsidePrinted.
    w->s->NupPages = 1;
    w->Set(SB::BackCoverPrintFront, true);
    w->Set(SB::BookletOn, true);
    w->tab.AdjustInsertFlags(w->setup, w->s, true);
    EXPECT_TRUE(w->Has(SB::CoverInsidePrinted));
  }
}

// One of the two gutters is zeroed in each row and the other keeps its value. Without binding
// edges the duplex binding and the orientation class choose it: portrait with 2 pages per sheet
// counts as class 2, so long edge binding zeroes GutterA just as on a landscape sheet. With
// binding edges the binding is long edge throughout and BindingEdge makes the difference. Its low
// value 4 takes the side from the upper bits, 12-13 in the portrait row and 14-15 in the landscape
// row.
TEST_F(RulesPrinter, GuttersFollowOrientationPagesPerSheetAndBindingEdge) {
  struct Case {
    short orientation;
    uint16_t nup;
    bool bindingModel;
    uint16_t edge;  // BindingEdge bits 0-7, with bits 12-15 as given
    uint16_t binding;
    uint16_t orientationClass;
    bool aZeroed, bZeroed;
  };
  const Case cases[] = {
      {DMORIENT_PORTRAIT, 1, false, 0, settingsbit::BindingLongEdge, 1, false, true},
      {DMORIENT_PORTRAIT, 1, false, 0, settingsbit::BindingShortEdge, 1, true, false},
      {DMORIENT_LANDSCAPE, 1, false, 0, settingsbit::BindingLongEdge, 2, true, false},
      {DMORIENT_PORTRAIT, 2, false, 0, settingsbit::BindingLongEdge, 2, true, false},
      {DMORIENT_PORTRAIT, 1, true, 0, settingsbit::BindingLongEdge, 1, false, true},
      {DMORIENT_PORTRAIT, 1, true, 2, settingsbit::BindingLongEdge, 1, true, false},
      {DMORIENT_PORTRAIT, 1, true, 4 | (2u << 12), settingsbit::BindingLongEdge, 1, true, false},
      {DMORIENT_LANDSCAPE, 1, true, 4 | (2u << 14), settingsbit::BindingLongEdge, 2, false, true},
      {DMORIENT_LANDSCAPE, 1, true, 5, settingsbit::BindingLongEdge, 2, true, false},
  };
  for (const char16_t* printer : kModels)
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << "orientation " << c.orientation << " nup " << c.nup << " edge " << c.edge);
      auto w = Open(printer);
      // The model bit and BindingInForce are switched together, so a row tests either the binding
      // edge path or the duplex binding path, not a mixture.
      w->Model(MB::BindingEdges, c.bindingModel);
      w->dm->dmOrientation = c.orientation;
      w->s->NupPages = c.nup;
      w->s->BindingEdge = c.edge;
      w->Set(SB::BindingInForce, c.bindingModel);
      w->Set(SB::DuplexOn, true);
      w->s->DuplexBinding = c.binding;
      // Both gutters start non-zero, so the exact comparison with 0.0 below shows which one the
      // rule cleared.
      w->s->GutterA = w->s->GutterB = 0.25;
      w->tab.ApplyGutterConstraints();
      // The rule stores the orientation class in two bits of the same field that carries the edge,
      // so it is shifted and masked out before comparing.
      EXPECT_EQ((w->s->BindingEdge >> SB::BindingClassShift) & 3u, c.orientationClass);
      EXPECT_EQ(w->s->GutterA == 0.0, c.aZeroed);
      EXPECT_EQ(w->s->GutterB == 0.0, c.bZeroed);
    }
}

TEST_F(RulesPrinter, SwitchingToPdfClearsWhatPdfCannotCarry) {
  for (const char16_t* printer : kModels) {
    // Copies exactly six characters, so the model names must be at least that long, and plain
    // ASCII to be readable in the trace.
    SCOPED_TRACE(std::string(printer, printer + 6));
    // Windows language ids: 0x411 is Japanese and 0x409 is US English. They change the TrueType
    // option the pass leaves: 1 (bitmap) for the first, 2 (download) for the second.
    for (uint16_t language : {uint16_t{0x411}, uint16_t{0x409}}) {
      auto w = Open(printer);
      DevmodePrivateRecord* selection = w->AddRecord(securityselection::kId, 64);
      WriteField(selection, securityselection::On, 1u);
      DevmodePrivateRecord* security = w->AddRecord(securityblock::kId, 256);
      WriteField(security, securityblock::On, 1u);
      DevmodePrivateRecord* proepi = w->AddRecord(proepiblock::kId, 64);
      WriteField(proepi, proepiblock::On, 1u);
      // The override fixes the language the rule works with, so the TrueType result does not
      // depend on the machine that runs the test.
      WriteField(w->setup, SetupField::LanguageOverrideOn, uint8_t{1});
      WriteField(w->setup, SetupField::LanguageOverride, uint32_t{language});
      w->SetPdl(PdlLanguage::Pdf);
      w->Set(SB::CoverOn, true);
      w->Set(SB::PageInsertsOn, true);
      w->Set(SB::OhpInsertOn, true);
      w->Set(SB::JobStorageOn, true);
      w->Set(SB::StapleOn, true);
      w->Set(SB::PunchOn, true);
      w->s->Punch = static_cast<uint16_t>(w->s->Punch | 5);
      w->Set(SB::SeparationByOffset, true);
      w->Set(SB::SeparationByRotation, true);
      w->Set(SB::BindingInForce, true);
      w->Set(SB::Rotated, true);
      // 3 is device font substitution, a value the pass leaves for neither language, so both
      // outcomes show a change.
      w->dm->dmTTOption = 3;
      w->tab.ApplyConstraints();
      EXPECT_EQ(w->s->PdlCode, PdlLanguage::Pdf);
      EXPECT_FALSE(w->Has(SB::CoverOn) || w->Has(SB::PageInsertsOn) || w->Has(SB::OhpInsertOn));
      EXPECT_FALSE(w->Has(SB::JobStorageOn));
      // The whole word is compared, so a leftover on flag or staple position fails too. For Punch,
      // the bits of 5 (0 and 2) must be gone and bit 1 set.
      EXPECT_EQ(w->s->Staple, 2);
      EXPECT_EQ(w->s->Punch, 2);
      EXPECT_FALSE(w->Has(SB::SeparationByOffset) || w->Has(SB::SeparationByRotation) || w->Has(SB::BindingInForce));
      EXPECT_FALSE(w->Has(SB::Rotated) || w->Has(SB::TrueTypeHandling));
      EXPECT_EQ(w->dm->dmTTOption, language == 0x411 ? 1 : 2);
      // The records are looked up again by id instead of through the pointers AddRecord returned,
      // so the check reads what the devmode holds after the pass.
      EXPECT_EQ(ReadField(w->pd.FindDevModeRecord(securityselection::kId, 0), securityselection::On), 0u);
      EXPECT_EQ(ReadField(w->pd.FindDevModeRecord(securityblock::kId, 0), securityblock::On), 0u);
      EXPECT_EQ(ReadField(w->pd.FindDevModeRecord(proepiblock::kId, 0), proepiblock::On), 0u);
      EXPECT_FALSE(w->Has(SB::EMFSpooling));
      // The quality's PDL is not written where the record cannot hold it.
      EXPECT_GE(w->s->Setting544, -1);
      EXPECT_LE(w->s->Setting544, 3);
    }
  }
}

TEST_F(RulesPrinter, ThePdlChangeResetsAResolutionTheNewPdlDoesNotOffer) {
  for (const char16_t* printer : kModels) {
    auto w = Open(printer);
    // Kept to prove below that the printer did not start in PCL5e; otherwise no PDL change would
    // have been tested.
    const uint16_t firstPdl = w->s->PdlCode;
    const ModelCapabilityRecord* pcl5e = nullptr;
    // Searches the model's default resolution records and keeps the first one for PCL5e, which
    // serves as the source of the expected values.
    for (int i = 0; i < w->pd.CountCapabilities(modelrec::kCatDefaultResolution); ++i) {
      const ModelCapabilityRecord* r = w->pd.FindCapability(modelrec::kCatDefaultResolution, static_cast<uint16_t>(i));
      if (modelrec::Value(r, modelrec::DefaultResolution::PdlId) == PdlLanguage::Pcl5e && !pcl5e) pcl5e = r;
    }
    ASSERT_NE(pcl5e, nullptr);
    // 300 dpi chosen as the high quality, which PCL5e's record does not give.
    w->SetPdl(PdlLanguage::Pcl5e);
    w->s->DefaultPrintQuality = 0;
    w->s->ResolutionCode = 3;
    w->s->ResolutionX = 300;
    w->dm->dmYResolution = 300;
    // Cleared beforehand so that finding it set afterwards shows that the pass reset the quality.
    w->Set(SB::QualityFlag, false);
    w->tab.ApplyConstraints();
    EXPECT_NE(firstPdl, w->s->PdlCode);
    EXPECT_EQ(w->s->PdlCode, PdlLanguage::Pcl5e);
    // Expected values come from the model's record rather than from constants, so the test fits
    // both models. The resolution code is looked up under the default quality, since the record
    // has a field for each quality.
    const uint16_t quality = modelrec::Value(pcl5e, modelrec::DefaultResolution::DefaultQuality);
    EXPECT_EQ(w->s->DefaultPrintQuality, quality);
    EXPECT_EQ(w->s->ResolutionCode, modelrec::Value(pcl5e, modelrec::DefaultResolution::QualityModeKind(quality)));
    EXPECT_TRUE(w->Has(SB::QualityFlag));
    EXPECT_EQ(w->s->Setting544, PdlLanguage::Pcl5e);
    EXPECT_EQ(w->s->ResolutionEnhancement, 1);
    // A second pass changes nothing.
    std::vector<uint8_t> before(reinterpret_cast<uint8_t*>(w->s), reinterpret_cast<uint8_t*>(w->s) + sizeof *w->s);
    // dmDuplex lives in the public devmode, outside the bytes copied from the settings record, so
    // it is compared separately.
    const short duplex = w->dm->dmDuplex;
    w->tab.ApplyConstraints();
    // A byte comparison of the entire settings record: the pass must reach a stable state in one
    // run, and a rule that undoes another's result on the second run would show here.
    EXPECT_EQ(std::memcmp(before.data(), w->s, before.size()), 0);
    EXPECT_EQ(w->dm->dmDuplex, duplex);
  }
}

// The level is read before the pass and the page order after it, so the two need not agree: a busy
// booklet gives level 0, yet reverse order survives because the booklet is gone by the time the
// order is weighed. Device page handling also gives 0, but it persists through the pass and clears
// reverse order.
TEST_F(RulesPrinter, InsertConflictLevelsAndReverseOrder) {
  struct Case {
    const char* name;
    Arrange arrange;
    int level;
    bool reverseAfter;
  };
  const Case cases[] = {
      {"nothing busy", [](RulesWorld&) {}, 1, true},
      // The pass drops the booklet this model cannot make before it weighs the page order.
      {"booklet busy", [](RulesWorld& w) { w.Set(SB::BookletOn, true); }, 0, true},
      {"device handles pages", [](RulesWorld& w) { w.Model(MB::DevicePageFeatures, true); }, 0, false},
      {"face-up bin not reversed by the driver, busy", [](RulesWorld& w) {
         // Level 2 needs this combination: a face-up bin, the driver's face-up reversal switched
         // off, and something busy, here manual duplex.
         w.Set(SB::OutputBinFlag5, true);
         w.Setup(SetupFlag::FaceUpReverseOff, true);
         w.Set(SB::ManualDuplex, true);
       }, 2, true},
  };
  for (const char16_t* printer : kModels)
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      auto w = Open(printer);
      // Set before the case is arranged, so the empty first case already has reverse order
      // requested on a bin that allows the setting.
      w->Set(SB::BinWithoutReverse, false);
      w->Set(SB::ReverseOrder, true);
      c.arrange(*w);
      EXPECT_EQ(w->tab.GetInsertConflictLevel(), c.level);
      w->tab.ApplyConstraints();
      EXPECT_EQ(w->Has(SB::ReverseOrder), c.reverseAfter);
    }
}

TEST_F(RulesPrinter, MissingObjectsMakeTheRulesDoNothing) {
  // A tab with no printer opened behind it, so the rules have no devmode, setup data or model to
  // read.
  RulesTab alone;
  EXPECT_FALSE(alone.IsDuplexAvailable());
  EXPECT_FALSE(alone.IsBookletAvailable());
  EXPECT_FALSE(alone.IsFinishingChoiceAvailable());
  // Zero is also a level a real printer can give, so callers cannot tell missing objects from a
  // conflict by this value; an idle printer gives 1.
  EXPECT_EQ(alone.GetInsertConflictLevel(), 0);
  // There is no state to compare after these two calls; the test is that they return without
  // touching the missing records.
  alone.ApplyConstraints();
  alone.ApplyJobStorageConstraints();
  EXPECT_FALSE(alone.IsDimPrintAvailable());
}

}  // namespace
