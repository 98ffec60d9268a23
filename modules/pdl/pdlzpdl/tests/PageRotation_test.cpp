// The sheet decisions: page rotation under the feed-edge rules, the duplex mode and binding,
// and the Letter/A4 paper class they depend on.
#include "JobControlFixture.h"

namespace {

namespace M = modelrec::Model;

// Checks how `pdl` decides a sheet's rotation, duplex mode, binding edge and paper class. SetUp
// finds one paper that belongs to the long-edge class and one that does not, then clears the
// settings and model words the decisions depend on. Each row of Decisions changes that plain state
// through a lambda, asks all four questions and has the state put back. The paper class is tested
// separately because the feed-edge rules and the duplex flip build on it.
class PageRotation : public pdltest::JobControlTest {
 protected:
  void SetUp() override {
    // The base set-up comes first because everything below reads or writes the job, model and
    // settings it prepares.
    JobControlTest::SetUp();
    const int papers = Data()->CountCapabilities(modelrec::kCatPaper);
    paperCount = static_cast<uint16_t>(papers);
    for (int i = 0; i < papers; ++i) {
      const uint16_t code = modelrec::Value(Data()->FindCapability(modelrec::kCatPaper, static_cast<uint16_t>(i)),
                                            modelrec::Paper::Code);
      // -1 stands for "not found yet", so the first match is kept. The other paper must not be
      // Letter, A4 or B5, codes 1, 9 and 13.
      if (code == 9 && a4Item < 0) a4Item = i;
      if (code != 1 && code != 9 && code != 13 && otherItem < 0) otherItem = i;
    }
    // Stops before the tests run if a paper is missing; otherwise -1 would be cast to 65535 and
    // used as a paper index.
    ASSERT_GE(a4Item, 0);
    ASSERT_GE(otherItem, 0);
    // Every case starts from a plain sheet: no duplex, one page per sheet, no rule.
    Set(SETTINGS_FIELD(SettingFlags), uint32_t{0});
    Set(SETTINGS_FIELD(DuplexFlags), uint16_t{0});
    Set(SETTINGS_FIELD(DuplexBinding), uint16_t{2});
    Set(SETTINGS_FIELD(BookletFlags), uint16_t{0});
    Set(SETTINGS_FIELD(NupPages), uint16_t{1});
    Set(SETTINGS_FIELD(NupFlags), uint32_t{0});
    Set(SETTINGS_FIELD(BindingEdge), uint16_t{0});
    Set(SETTINGS_FIELD(BindingWord2), uint16_t{0});
    Set(SETTINGS_FIELD(LongPaperFlag), uint8_t{0});
    WriteField(Model(), M::FlagsA, uint32_t{0});
    WriteField(Model(), M::FlagsC, uint32_t{0});
    WriteField(Model(), M::FlagsF, uint32_t{0});
    WriteField(Model(), M::CodeWord, uint32_t{1u << 3});  // Letter and A4 are the long-edge papers
    DevMode()->dmOrientation = DMORIENT_PORTRAIT;
    DevMode()->dmDuplex = DMDUP_SIMPLEX;
    *job->GetSheetFlags() &= ~static_cast<uint32_t>(kSheetOrientationMask);  // no page orientation code: the DEVMODE's decides
  }
  // T is deduced from both arguments, so the value must have the field's exact type. That is why
  // the callers write uint16_t{1} or cast.
  template <class T>
  void Set(TypedField<T> field, T value) {
    WriteField(Settings(), field, value);
  }
  // The feed-edge rule r with its sub-choices.
  void FeedRule(uint16_t rule, uint16_t s10 = 0, uint16_t s12 = 0, uint16_t s14 = 0) {
    // Without this model bit the rule stored below has no effect, as the row for a model that
    // lacks it shows.
    SetModelBit(modelrec::ModelBit::BindingEdges);
    // Bit 9 marks the rule as in use, and each sub-choice has two bits before it runs into the
    // next. FeedRule(4, 0, 2, 3) stores 0x4 | 0x200 | 0x2000 | 0xC000, which is 0xE204.
    Set(SETTINGS_FIELD(BindingEdge), static_cast<uint16_t>(rule | 1u << 9 | s10 << 10 | s12 << 12 | s14 << 14));
  }
  void Duplex(uint16_t mode) {
    // Bit 3 applies duplex and bit 0 takes the mode from the settings instead of the DEVMODE; both
    // are needed for `mode` to count. Mode 2 binds on the long edge (binding 1) and mode 3 on the
    // short edge (binding 2).
    Set(SETTINGS_FIELD(DuplexFlags), uint16_t{0x9});
    Set(SETTINGS_FIELD(DuplexBinding), mode);
  }
  void LongEdgePaper(bool lef) { Set(SETTINGS_FIELD(PrintSizeIndex), static_cast<uint16_t>(lef ? a4Item : otherItem)); }

  int a4Item = -1, otherItem = -1;
  uint16_t paperCount = 0;
};

TEST_F(PageRotation, Decisions) {
  struct Case {
    const char* what;
    std::function<void()> setUp;
    // Rotation is 0 for portrait and 1 for landscape, plus 2 when the page is turned, so a rotated
    // landscape page is 3.
    int rotation, binding, duplexMode;
  };
  const Case cases[] = {
      {"plain portrait", [] {}, 0, 0, 2},
      {"rotated setting", [this] { Set(SETTINGS_FIELD(SettingFlags), uint32_t{1u << 2}); }, 2, 0, 2},
      {"landscape rotated",
       [this] {
         DevMode()->dmOrientation = DMORIENT_LANDSCAPE;
         Set(SETTINGS_FIELD(SettingFlags), uint32_t{1u << 2});
       },
       3, 0, 2},
      {"an N-up page's own orientation",
       [this] {
         // The DEVMODE stays portrait, so the result of 1 comes from the sheet flags.
         Set(SETTINGS_FIELD(NupPages), uint16_t{4});
         *job->GetSheetFlags() |= 2u << kSheetOrientationShift;
       },
       1, 0, 2},
      {"rule in use but the model lacks it",
       [this] {
         // The order matters: FeedRule switches the model bit on, and the next step takes it away
         // again. The ordinary rotated setting then decides, which rule 2 would have ignored.
         FeedRule(2);
         SetModelBit(modelrec::ModelBit::BindingEdges, false);
         Set(SETTINGS_FIELD(SettingFlags), uint32_t{1u << 2});
       },
       2, 0, 2},
      {"rule 2, short edge, swap",
       [this] {
         FeedRule(2);
         Duplex(3);
         Set(SETTINGS_FIELD(SettingFlags), uint32_t{1u << 3});
       },
       2, 2, 3},
      {"rule 2, short edge, two pages per sheet",
       [this] {
         // The same swap as in the row before, but two pages per sheet cancel the turn while
         // binding and mode stay as they were.
         FeedRule(2);
         Duplex(3);
         Set(SETTINGS_FIELD(SettingFlags), uint32_t{1u << 3});
         Set(SETTINGS_FIELD(NupPages), uint16_t{2});
       },
       0, 2, 3},
      {"rule 2 ignores the rotated setting",
       [this] {
         FeedRule(2);
         Set(SETTINGS_FIELD(SettingFlags), uint32_t{1u << 2});
       },
       0, 0, 2},
      {"landscape rule 4, s14 3, long-edge paper",
       [this] {
         DevMode()->dmOrientation = DMORIENT_LANDSCAPE;
         FeedRule(4, 0, 2, 3);
         LongEdgePaper(true);
       },
       1, 0, 2},
      {"landscape rule 4, s14 2, long-edge paper",
       [this] {
         // Only the last sub-choice differs from the row above, so s14 is what decides for
         // landscape; for portrait the row below uses s12.
         DevMode()->dmOrientation = DMORIENT_LANDSCAPE;
         FeedRule(4, 0, 2, 2);
         LongEdgePaper(true);
       },
       3, 0, 2},
      {"portrait rule 4, s12 3, long-edge paper",
       [this] {
         FeedRule(4, 0, 3, 0);
         LongEdgePaper(true);
       },
       2, 0, 2},
      {"portrait rule 1, s10 1, N-up turned sheet",
       [this] {
         DevMode()->dmOrientation = DMORIENT_LANDSCAPE;  // the turned sheet makes it portrait
         FeedRule(1, 1);
         LongEdgePaper(false);
         Set(SETTINGS_FIELD(NupPages), uint16_t{2});
         Set(SETTINGS_FIELD(NupFlags), uint32_t{1u << 3});
       },
       2, 0, 2},
      {"force portrait", [this] {
         // The flag wins over a landscape DEVMODE.
         DevMode()->dmOrientation = DMORIENT_LANDSCAPE;
         Set(SETTINGS_FIELD(LongPaperFlag), uint8_t{1});
       },
       0, 0, 2},
      {"duplex flags without the apply bit",
       [this] {
         // Without bit 3 there is no binding, even though the DEVMODE asks for duplex.
         // GetDuplexMode still reports the stored 3, so the mode alone does not tell whether the
         // job is duplex.
         Set(SETTINGS_FIELD(DuplexFlags), uint16_t{0x1});
         Set(SETTINGS_FIELD(DuplexBinding), uint16_t{3});
         DevMode()->dmDuplex = DMDUP_VERTICAL;
       },
       0, 0, 3},
      {"duplex from the DEVMODE",
       [this] {
         Set(SETTINGS_FIELD(DuplexFlags), uint16_t{0x8});
         DevMode()->dmDuplex = DMDUP_VERTICAL;
       },
       0, 1, 2},
      {"duplex with an unknown mode", [this] { Duplex(5); }, 0, 0, 2},
      {"booklet binds short edge",
       [this] {
         // A booklet gives the short-edge binding with the duplex flags still at 0, and the
         // reported mode remains 2.
         SetModelBit(modelrec::ModelBit::BookletDevice);
         Set(SETTINGS_FIELD(BookletFlags), uint16_t{1});
       },
       0, 2, 2},
      {"rule 0, long edge, short-edge paper: flipped",
       [this] {
         // On paper outside the long-edge class rule 0 exchanges the edges, so mode 2 becomes 3
         // and binding 1 becomes 2. The next row shows the reverse, and the one after it that A4
         // keeps its mode.
         FeedRule(0);
         Duplex(2);
         LongEdgePaper(false);
       },
       0, 2, 3},
      {"rule 0, short edge, short-edge paper: flipped",
       [this] {
         FeedRule(0);
         Duplex(3);
         LongEdgePaper(false);
       },
       0, 1, 2},
      {"rule 0, long edge, long-edge paper", [this] {
         FeedRule(0);
         Duplex(2);
         LongEdgePaper(true);
       },
       0, 1, 2},
      {"rule 5 in force: no flip",
       [this] {
         FeedRule(5);
         Duplex(2);
         LongEdgePaper(false);
         DevMode()->dmOrientation = DMORIENT_LANDSCAPE;
       },
       1, 1, 2},
      {"model with a turning output tray",
       [this] {
         // Nothing here asks for a turn by setting; the 2 comes from the model's kind together
         // with its current output bin.
         FeedRule(2);
         SetModelBit(modelrec::ModelBit::SubKindAt250);
         WriteField(Model(), M::FlagsB, uint32_t{2} << 5);
         WriteField(Model(), M::SubKind, uint16_t{25});
         ModelCapabilityRecord* bin = Data()->GetCurrentOutputBin();
         // A failure returns from this lambda alone, which is enough to keep the write below from
         // using a null record; the checks in the loop still run.
         ASSERT_NE(bin, nullptr);
         WriteField(bin, modelrec::OutputBin::Value, uint16_t{72});
       },
       2, 0, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The model record's size is given by its own dwLength, so it is saved as bytes and not as a
    // struct. All four copies must be taken before setUp runs.
    const std::vector<uint8_t> model(reinterpret_cast<uint8_t*>(Model()),
                                     reinterpret_cast<uint8_t*>(Model()) + Model()->dwLength);
    const DriverSettingsRecord settings = *Settings();
    const DEVMODEW devmode = *DevMode();
    const uint32_t sheetFlags = *job->GetSheetFlags();
    c.setUp();
    EXPECT_EQ(pdl.GetPageRotation(job), c.rotation);
    // Follows from the number itself: 2 and 3 are the turned portrait and landscape pages.
    EXPECT_EQ(pdl.IsPageRotated(job), c.rotation >= 2);
    EXPECT_EQ(pdl.GetDuplexBinding(job), c.binding);
    EXPECT_EQ(pdl.GetDuplexMode(job), c.duplexMode);
    // Puts the plain state back for the next row. Otherwise a feed rule's in-use bit or a changed
    // orientation would carry over and the results would depend on the order of the rows.
    std::copy(model.begin(), model.end(), reinterpret_cast<uint8_t*>(Model()));
    *Settings() = settings;
    *DevMode() = devmode;
    *job->GetSheetFlags() = sheetFlags;
  }
}

TEST_F(PageRotation, LetterA4PaperClass) {
  // Removes the long-edge choice made in SetUp so that the default answer is tested first.
  WriteField(Model(), M::CodeWord, uint32_t{0});
  LongEdgePaper(true);
  EXPECT_TRUE(pdl.IsLetterA4ClassPaper(job)) << "A4 is of the class by default";
  LongEdgePaper(false);
  EXPECT_FALSE(pdl.IsLetterA4ClassPaper(job));

  // A mask of the model decides by item: items 16 and up in its second word.
  WriteField(Model(), M::Word272, uint16_t{1u << 4});
  Set(SETTINGS_FIELD(PrintSizeIndex), uint16_t{20});
  // The model may have fewer papers than that. The mask bit then names no record, and the answer
  // has to be false.
  EXPECT_EQ(pdl.IsLetterA4ClassPaper(job), paperCount > 20);
  Set(SETTINGS_FIELD(PrintSizeIndex), static_cast<uint16_t>(a4Item));
  EXPECT_FALSE(pdl.IsLetterA4ClassPaper(job)) << "A4 is not in the mask";

  // An item past the last paper record is of no class in any branch.
  Set(SETTINGS_FIELD(PrintSizeIndex), paperCount);
  EXPECT_FALSE(pdl.IsLetterA4ClassPaper(job));
  // With both words full the mask includes items 0 to 31, so a false answer for an item in that
  // range must come from the record check and not from a clear bit.
  WriteField(Model(), M::Word272, uint16_t{0xFFFF});
  WriteField(Model(), M::Word270, uint16_t{0xFFFF});
  EXPECT_FALSE(pdl.IsLetterA4ClassPaper(job));
  // The same index is tried once more with the code word's bit 3 set, the choice the rotation
  // cases run under.
  WriteField(Model(), M::CodeWord, uint32_t{1u << 3});
  EXPECT_FALSE(pdl.IsLetterA4ClassPaper(job));
}

}  // namespace
