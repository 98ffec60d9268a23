// The tab base's rules that the per-feature tables leave out (punching, separation by
// rotation, the binding edge, folding, the duplex unit mark, job buffering, the Pantone
// colours, the saddle-bin test of the Layout tab) and the way the master pass weighs
// finishing, booklet, covers, duplex, storage and resolution against each other, as tables
// over the two sample models' stored printers: each case opens the printer afresh, arranges
// the model, setup data and settings, runs the rules and reads the settings they leave.
#include <functional>

#include "RulesFixture.h"

namespace {

namespace MB = modelrec::ModelBit;
namespace MF = modelrec::Model;
namespace SB = SettingsBit;
using Arrange = std::function<void(RulesWorld&)>;

// Replaces the position field and keeps the other bits of Staple. The position is not masked, so
// it must fit the field.
void SetStaplePositionTo(RulesWorld& w, uint16_t position) {
  w.s->Staple = static_cast<uint16_t>((w.s->Staple & ~SB::StaplePositionMask) | position);
}

// Takes away the three storage devices, whatever the stored printer has. It must run before a case
// adds its own device, or it would remove that one too.
void ClearStorage(RulesWorld& w) {
  w.Setup(SetupFlag::StorageDevice, false);
  w.Setup(SetupFlag::RamDisk, false);
  w.Setup(SetupFlag::SecondStorage, false);
}

// The colour model's first finisher bin made ready to staple: the finisher installed, output
// bin 1 selected, its byte at +20 cleared, the input bin allowed to staple.
void StapleReadyFinisherBin(RulesWorld& w) {
  // Bit 2 belongs to option 2, the finisher. The whole field is written, so other installed
  // options disappear.
  WriteField(w.setup, SetupField::InstalledOptions, uint32_t{1u << 2});
  // The selected bin and the capability record changed below must both be index 1.
  w.s->OutputBin = 1;
  w.Capability(modelrec::kCatOutputBin, 1, modelrec::OutputBin::Sorter, uint8_t{0});
  // Changes the record of the input bin selected at this moment; a later change of InputBinIndex
  // would leave the new bin without this permission.
  w.Capability(modelrec::kCatInputBin, w.s->InputBinIndex, modelrec::InputBin::StapleAllowed, uint8_t{1});
  w.Set(SB::StapleOn, true);
  SetStaplePositionTo(w, 1);
}

// A duplex booklet model with its duplex unit installed and pages that need no reordering.
void DuplexBookletModel(RulesWorld& w) {
  w.Model(MB::CustomSizeDuplex, true);
  w.Setup(SetupFlag::DeviceFlag, true);
  w.Set(SB::BinWithoutReverse, true);
}

// Compares the characters and not the pointers, so a literal in a table matches the same name in
// kModels.
bool ForPrinter(const char16_t* only, const char16_t* printer) {
  return !only || std::u16string(only) == printer;
}

// Each case starts with punching allowed by model, paper and media and switched on, then takes one
// thing away. The rule is asked before the pass and the settings are read after it, since the pass
// can remove an obstacle itself.
TEST_F(RulesPrinter, PunchingFollowsPaperMediaBookletAndFolding) {
  struct Case {
    const char* name;
    Arrange arrange;
    bool rule;       // CheckCapsOptionRule before the pass
    bool punchOn;    // Punch bit 15 after the pass (and BinCanPunch with it)
  };
  const Case cases[] = {
      {"punching model", [](RulesWorld&) {}, true, true},
      {"model without a punch unit", [](RulesWorld& w) { w.Model(MB::PunchOffered, false); }, false, false},
      {"transparencies cannot be punched", [](RulesWorld& w) {
         // Media value 2 blocks punching on a model without binding edges; the same value is
         // accepted further down on a binding-edge model, which goes by the PunchAllowed fields.
         w.Capability(modelrec::kCatMediaType, w.s->MediaTypeIndex, modelrec::MediaType::Value, uint16_t{2});
       }, false, false},
      {"binding-edge model, paper without punching", [](RulesWorld& w) {
         w.Model(MB::BindingEdges, true);
         w.Capability(modelrec::kCatPaper, w.s->PrintSizeIndex, modelrec::Paper::PunchAllowed, uint16_t{0});
       }, false, false},
      {"binding-edge model, media without punching", [](RulesWorld& w) {
         w.Model(MB::BindingEdges, true);
         w.Capability(modelrec::kCatMediaType, w.s->MediaTypeIndex, modelrec::MediaType::PunchAllowed, uint8_t{0});
       }, false, false},
      {"binding-edge model, transparency kind no matter", [](RulesWorld& w) {
         w.Model(MB::BindingEdges, true);
         w.Capability(modelrec::kCatMediaType, w.s->MediaTypeIndex, modelrec::MediaType::Value, uint16_t{2});
       }, true, true},
      {"binding-edge model, a custom size has no paper test", [](RulesWorld& w) {
         // The paper's permission is withdrawn first and the custom size selected afterwards. In
         // the other order the write would use the index paperCount, which is no paper record.
         w.Model(MB::BindingEdges, true);
         w.Capability(modelrec::kCatPaper, w.s->PrintSizeIndex, modelrec::Paper::PunchAllowed, uint16_t{0});
         // An index equal to paperCount, one past the last paper record, means a custom size.
         w.s->PrintSizeIndex = w.paperCount;
       }, true, true},
      {"interleaved sheets", [](RulesWorld& w) { w.Set(SB::PageListInterleaveOn, true); }, false, false},
      {"separation by rotation", [](RulesWorld& w) { w.Set(SB::SeparationByRotation, true); }, false, false},
      {"tri-fold", [](RulesWorld& w) { w.Set(SB::TriFold, true); }, false, false},
      {"centred pages", [](RulesWorld& w) { w.Set(SB::Centred, true); }, false, false},
      {"booklet on a duplex booklet model", [](RulesWorld& w) {
         DuplexBookletModel(w);
         w.Set(SB::BookletOn, true);
       }, false, false},
      // The pass drops the booklet the model cannot make (no duplex unit) before it weighs
      // punching.
      {"a booklet that cannot be made does not block punching", [](RulesWorld& w) {
         DuplexBookletModel(w);
         // Undoes one part of DuplexBookletModel. The rule still says false because the booklet is
         // set, but the pass removes the booklet and punching survives.
         w.Setup(SetupFlag::DeviceFlag, false);
         w.Set(SB::BookletOn, true);
       }, false, true},
  };
  for (const char16_t* printer : kModels)
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      auto w = Open(printer);
      // Model, paper and media must all permit punching at the start; otherwise the cases
      // expecting true would depend on the stored data.
      w->Model(MB::PunchOffered, true);
      w->Capability(modelrec::kCatPaper, w->s->PrintSizeIndex, modelrec::Paper::PunchAllowed, uint16_t{1});
      w->Capability(modelrec::kCatMediaType, w->s->MediaTypeIndex, modelrec::MediaType::PunchAllowed, uint8_t{1});
      w->Set(SB::PunchOn, true);
      c.arrange(*w);
      EXPECT_EQ(w->tab.CheckCapsOptionRule(), c.rule);
      // From here on the settings show the combined result of the whole pass, not of the punching
      // rule alone.
      w->tab.ApplyConstraints();
      EXPECT_EQ(w->Has(SB::PunchOn), c.punchOn);
      // Both flags must agree: when punching is withdrawn the pass also clears the mark that the
      // bin can punch.
      EXPECT_EQ(w->Has(SB::BinCanPunch), c.punchOn);
    }
}

// Separates two reasons for refusal. Without storage the paper rule still holds, so possible is
// false and mediaRule true; with an unsuitable paper both are false.
TEST_F(RulesPrinter, SeparationByRotationNeedsStorageAndAPaperTheDeviceTurns) {
  struct Case {
    const char* name;
    Arrange arrange;
    bool possible, mediaRule;
    bool rotationAfter;  // SettingFlags bit 6 after the pass
  };
  const Case cases[] = {
      {"hard disk, A4", [](RulesWorld& w) { w.Setup(SetupFlag::StorageDevice, true); }, true, true, true},
      {"no storage", [](RulesWorld&) {}, false, true, false},
      {"second storage device", [](RulesWorld& w) { w.Setup(SetupFlag::SecondStorage, true); }, true, true, true},
      {"RAM disk of the model's minimum", [](RulesWorld& w) {
         // Installed memory equal to the minimum is enough, 512 against 512. The next case has 256
         // against 512 and fails.
         w.Setup(SetupFlag::RamDisk, true);
         w.ModelValue(MF::Word52, uint16_t{512});
         WriteField(w.setup, SetupField::MemorySize, uint32_t{512});
       }, true, true, true},
      {"RAM disk below the model's minimum", [](RulesWorld& w) {
         w.Setup(SetupFlag::RamDisk, true);
         w.ModelValue(MF::Word52, uint16_t{512});
         WriteField(w.setup, SetupField::MemorySize, uint32_t{256});
       }, false, true, false},
      {"the device collates by itself", [](RulesWorld& w) { w.Model(MB::CollatesItselfToo, true); }, true, true, true},
      {"Letter and A4 model, paper 380", [](RulesWorld& w) {
         // Compare with the next case: with this model flag paper 380 is accepted and 389 refused,
         // although storage is present in both.
         w.Setup(SetupFlag::StorageDevice, true);
         w.Model(MB::LetterA4Papers, true);
         w.Capability(modelrec::kCatPaper, w.s->PrintSizeIndex, modelrec::Paper::StringId, uint16_t{380});
       }, true, true, true},
      {"Letter and A4 model refuses paper 389", [](RulesWorld& w) {
         w.Setup(SetupFlag::StorageDevice, true);
         w.Model(MB::LetterA4Papers, true);
         w.Capability(modelrec::kCatPaper, w.s->PrintSizeIndex, modelrec::Paper::StringId, uint16_t{389});
       }, false, false, false},
      {"other paper", [](RulesWorld& w) {
         // Paper 1001 is refused on its id; the next case accepts the same id because the model's
         // paper mask decides instead.
         w.Setup(SetupFlag::StorageDevice, true);
         w.Capability(modelrec::kCatPaper, w.s->PrintSizeIndex, modelrec::Paper::StringId, uint16_t{1001});
       }, false, false, false},
      {"paper mask: the size's bit set", [](RulesWorld& w) {
         w.Setup(SetupFlag::StorageDevice, true);
         w.Capability(modelrec::kCatPaper, w.s->PrintSizeIndex, modelrec::Paper::StringId, uint16_t{1001});
         // Bit n stands for paper index n, so index 3 would need the value 8. The cast to 16 bits
         // means this case works for indexes 0 to 15.
         w.ModelValue(MF::Word270, static_cast<uint16_t>(1u << w.s->PrintSizeIndex));
       }, true, true, true},
      {"paper mask: the size's bit clear", [](RulesWorld& w) {
         // The paper still has the accepted id 385 from the baseline. A mask that lacks the size's
         // bit overrules the id.
         w.Setup(SetupFlag::StorageDevice, true);
         w.ModelValue(MF::Word272, uint16_t{1});
       }, false, false, false},
      {"custom size", [](RulesWorld& w) {
         w.Setup(SetupFlag::StorageDevice, true);
         // Storage is present here, so the refusal is due to the custom size.
         w.s->PrintSizeIndex = w.paperCount;
       }, false, false, false},
  };
  for (const char16_t* printer : kModels)
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      auto w = Open(printer);
      ClearStorage(*w);
      // Paper id 385 passes the media rule, so cases that do not touch the paper test storage
      // alone.
      w->Capability(modelrec::kCatPaper, w->s->PrintSizeIndex, modelrec::Paper::StringId, uint16_t{385});
      w->Set(SB::SeparationByRotation, true);
      c.arrange(*w);
      EXPECT_EQ(w->tab.IsRotatePossible(), c.possible);
      EXPECT_EQ(w->tab.IsMediaRuleSatisfied(), c.mediaRule);
      w->tab.ApplyConstraints();
      // The pass is expected to keep the flag exactly where rotation is possible, as the table's
      // first and third results agree in each case.
      EXPECT_EQ(w->Has(SB::SeparationByRotation), c.rotationAfter);
    }
}

// With a Job tab a hard disk, a second storage, a collating device or finisher class 3 or 5 is
// enough. Without it none of the tried devices counts alone; a RAM disk needs normal job storage
// beside it.
TEST_F(RulesPrinter, MediaRotationFollowsJobStorageFinisherAndStorageDevices) {
  struct Case {
    const char* name;
    bool jobStorageModel;  // model word +190 bit 6
    Arrange arrange;
    bool rule;
  };
  const Case cases[] = {
      {"no Job tab, normal storage on a RAM disk", false, [](RulesWorld& w) {
         // Both parts are needed: the next case has the RAM disk alone and is refused.
         w.Model(MB::NormalJobStorage, true);
         w.Setup(SetupFlag::RamDisk, true);
       }, true},
      {"no Job tab, RAM disk alone", false, [](RulesWorld& w) { w.Setup(SetupFlag::RamDisk, true); }, false},
      {"no Job tab, hard disk", false, [](RulesWorld& w) { w.Setup(SetupFlag::StorageDevice, true); }, false},
      {"no Job tab, fold finisher", false, [](RulesWorld& w) { w.ModelValue(MF::FinisherClass, uint16_t{3}); }, false},
      {"Job tab, nothing", true, [](RulesWorld&) {}, false},
      {"Job tab, finisher class 3", true, [](RulesWorld& w) { w.ModelValue(MF::FinisherClass, uint16_t{3}); }, true},
      {"Job tab, finisher class 5", true, [](RulesWorld& w) { w.ModelValue(MF::FinisherClass, uint16_t{5}); }, true},
      {"Job tab, finisher class 4", true, [](RulesWorld& w) { w.ModelValue(MF::FinisherClass, uint16_t{4}); }, false},
      {"Job tab, the device collates", true, [](RulesWorld& w) { w.Model(MB::CollatesItself, true); }, true},
      {"Job tab, hard disk", true, [](RulesWorld& w) { w.Setup(SetupFlag::StorageDevice, true); }, true},
      {"Job tab, second storage", true, [](RulesWorld& w) { w.Setup(SetupFlag::SecondStorage, true); }, true},
      {"Job tab, RAM disk alone", true, [](RulesWorld& w) { w.Setup(SetupFlag::RamDisk, true); }, false},
  };
  for (const char16_t* printer : kModels)
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      auto w = Open(printer);
      // Removes stored devices so that "Job tab, nothing" really has none and each other case has
      // just the one it names.
      ClearStorage(*w);
      w->Model(MB::JobStorageOffered, c.jobStorageModel);
      c.arrange(*w);
      // Asks the rule directly without the master pass, so no other rule can change the settings
      // first.
      EXPECT_EQ(w->tab.CheckMediaRotationRule(), c.rule);
    }
}

// Availability is asked before the pass and the flag read after it. They differ where the pass
// withdraws the obstacle first, as with stapling on a bin that cannot staple.
TEST_F(RulesPrinter, TheBindingEdgeGivesWayToPdfStapleAtOneAndSeparation) {
  struct Case {
    const char16_t* printer;  // null: both models
    const char* name;
    Arrange arrange;
    bool available;     // IsBindingEdgeAvailable before the pass
    bool bindingAfter;  // BindingEdge bit 9 after the pass
  };
  const Case cases[] = {
      {nullptr, "binding-edge model", [](RulesWorld&) {}, true, true},
      {nullptr, "PDF", [](RulesWorld& w) { w.SetPdl(PdlLanguage::Pdf); }, false, false},
      {nullptr, "model without binding edges", [](RulesWorld& w) { w.Model(MB::BindingEdges, false); }, false, false},
      {nullptr, "offset separation", [](RulesWorld& w) { w.Set(SB::SeparationByOffset, true); }, false, false},
      // Stapling the bin cannot do is withdrawn first: the edge stays.
      {nullptr, "staple at position 1 on a bin without stapling", [](RulesWorld& w) {
         // Position 1 makes the edge unavailable, but this bin cannot staple, so the pass drops
         // the staple and the edge is free again.
         w.Set(SB::StapleOn, true);
         SetStaplePositionTo(w, 1);
       }, false, true},
      // A plain finisher bin: the pass moves position 1 to 3, and the edge stays.
      {u"C750MF", "finisher bin, staple at position 1", [](RulesWorld& w) { StapleReadyFinisherBin(w); }, false, true},
      // A saddle bin keeps position 1 and takes the binding edge away.
      {u"C750MF", "saddle bin 69, staple at position 1", [](RulesWorld& w) {
         // The helper comes first and provides the plain bin; the two lines after it turn that bin
         // into a saddle bin. Both are part of the case: kind 69 on the bin and the saddle field
         // on the finisher.
         StapleReadyFinisherBin(w);
         w.Capability(modelrec::kCatOutputBin, 1, modelrec::OutputBin::Value, uint16_t{69});
         w.Capability(modelrec::kCatFinisher, 1, modelrec::Finisher::Saddle, uint8_t{1});
       }, false, false},
      // Rotation without storage is withdrawn first: the edge stays.
      {nullptr, "separation by rotation without storage", [](RulesWorld& w) {
         // The storage must go explicitly, as this test does not clear it for every case.
         ClearStorage(w);
         w.Set(SB::SeparationByRotation, true);
       }, false, true},
      {nullptr, "separation by rotation with a hard disk", [](RulesWorld& w) {
         // With storage and paper 385 the rotation is possible, so it survives the pass and takes
         // the binding edge away.
         w.Setup(SetupFlag::StorageDevice, true);
         w.Capability(modelrec::kCatPaper, w.s->PrintSizeIndex, modelrec::Paper::StringId, uint16_t{385});
         w.Set(SB::SeparationByRotation, true);
       }, false, false},
  };
  for (const char16_t* printer : kModels)
    for (const Case& c : cases) {
      // Cases that depend on the colour model's finisher are skipped for the mono model.
      if (!ForPrinter(c.printer, printer)) continue;
      SCOPED_TRACE(c.name);
      auto w = Open(printer);
      w->Model(MB::BindingEdges, true);
      w->Set(SB::BindingInForce, true);
      // Starts from edge 3, which the paper rule leaves in place even for a refused paper, so a
      // change of the edge cannot disturb these cases.
      w->s->BindingEdge = static_cast<uint16_t>((w->s->BindingEdge & ~SB::BindingEdgeMask) | 3);
      c.arrange(*w);
      EXPECT_EQ(w->tab.IsBindingEdgeAvailable(), c.available);
      w->tab.ApplyConstraints();
      EXPECT_EQ(w->Has(SB::BindingInForce), c.bindingAfter);
    }
}

// Calls the edge rule on its own. On a paper that fails the media rule, edges 0 and 1 both move to
// 2 while 3 stays.
TEST_F(RulesPrinter, AnEdgeThePaperCannotBindByMovesToTheOtherSide) {
  struct Case {
    const char* name;
    bool bindingModel, inForce;
    uint16_t paperId;  // 385 passes the media rule, 1001 does not
    uint16_t edgeBefore, edgeAfter;
  };
  // Traced for the third row: the model has binding edges, the edge is in force, paper 1001 fails
  // the media rule, so edge 1 becomes 2. In the last two rows the same paper changes nothing
  // because one precondition is absent.
  const Case cases[] = {
      {"edge 0, paper the device turns", true, true, 385, 0, 0},
      {"edge 0, other paper", true, true, 1001, 0, 2},
      {"edge 1, other paper", true, true, 1001, 1, 2},
      {"edge 3, other paper", true, true, 1001, 3, 3},
      {"binding edge not in force", true, false, 1001, 0, 0},
      {"model without binding edges", false, true, 1001, 1, 1},
  };
  for (const char16_t* printer : kModels)
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      auto w = Open(printer);
      w->Model(MB::BindingEdges, c.bindingModel);
      w->Set(SB::BindingInForce, c.inForce);
      w->Capability(modelrec::kCatPaper, w->s->PrintSizeIndex, modelrec::Paper::StringId, c.paperId);
      // Replaces the edge field alone, so the in-force bit set before it in the same word
      // survives.
      w->s->BindingEdge = static_cast<uint16_t>((w->s->BindingEdge & ~SB::BindingEdgeMask) | c.edgeBefore);
      w->tab.ApplyBindingEdgeConstraints();
      EXPECT_EQ(w->s->BindingEdge & SB::BindingEdgeMask, c.edgeAfter);
    }
}

// Kind 1 allows both folds, 2 the bi-fold, 3 the tri-fold and 0 neither. Paper and media must both
// allow a fold for it to stay.
TEST_F(RulesPrinter, FoldingFollowsThePaperAndMediaKinds) {
  struct Case {
    const char* name;
    bool foldModel;
    uint16_t paperKind, mediaKind;  // paper +48, media +20
    bool biFold, triFold;           // kept after the pass
  };
  // Traced for the second row: paper 3 and media 1 drop the bi-fold and reset its count from 5 to
  // 1, while the tri-fold keeps its count of 7. In the last row kinds 3 and 2 would refuse both
  // folds, but the model does not look at them.
  const Case cases[] = {
      {"both kinds fold", true, 1, 1, true, true},
      {"paper kind 3 refuses the bi-fold", true, 3, 1, false, true},
      {"media kind 3 refuses the bi-fold", true, 1, 3, false, true},
      {"paper kind 2 refuses the tri-fold", true, 2, 1, true, false},
      {"media kind 2 refuses the tri-fold", true, 1, 2, true, false},
      {"no kind refuses both", true, 0, 1, false, false},
      {"a model that does not fold by kind", false, 3, 2, true, true},
  };
  // Two different counts, neither of them 1, so a reset and a mix-up of the two fields would both
  // show. Each fits the six bits of its field.
  constexpr uint32_t kBiCount = 5, kTriCount = 7;
  for (const char16_t* printer : kModels)
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      auto w = Open(printer);
      w->Model(MB::FoldByMediaToo, c.foldModel);
      w->Capability(modelrec::kCatPaper, w->s->PrintSizeIndex, modelrec::Paper::FoldValue, c.paperKind);
      w->Capability(modelrec::kCatMediaType, w->s->MediaTypeIndex, modelrec::MediaType::Fold, c.mediaKind);
      // Writes the whole word, so nothing from the stored settings remains; both folds and the
      // tri-fold options start on.
      w->s->BookletFold = SB::BiFold.mask | SB::TriFold.mask | SB::TriFoldLeftUp.mask | SB::TriFoldOutside.mask |
                          kBiCount << SB::BiFoldCountShift | kTriCount << SB::TriFoldCountShift;
      w->tab.ApplyConstraints();
      EXPECT_EQ(w->Has(SB::BiFold), c.biFold);
      // A dropped fold has its count set back to 1, not to 0.
      EXPECT_EQ((w->s->BookletFold >> SB::BiFoldCountShift) & 0x3Fu, c.biFold ? kBiCount : 1u);
      EXPECT_EQ(w->Has(SB::TriFold), c.triFold);
      EXPECT_EQ((w->s->BookletFold >> SB::TriFoldCountShift) & 0x3Fu, c.triFold ? kTriCount : 1u);
      // The two options belong to the tri-fold and must go with it.
      EXPECT_EQ(w->Has(SB::TriFoldLeftUp), c.triFold);
      EXPECT_EQ(w->Has(SB::TriFoldOutside), c.triFold);
    }
}

// The mark is expected for a booklet, for duplex combined with a cover, and for manual duplex that
// a tray can feed. Duplex or a cover alone leaves it off.
TEST_F(RulesPrinter, TheDuplexUnitIsMarkedInTheSetupDataWhenTheJobNeedsIt) {
  struct Case {
    const char* name;
    Arrange arrange;
    bool marked;
  };
  // Shared by two cases that differ in the input bin's kind alone, 257 against 7.
  auto manualDuplex = [](RulesWorld& w) {
    w.Model(MB::ManualDuplex, true);
    w.Set(SB::BinWithoutReverse, true);
    w.Set(SB::ManualDuplex, true);
  };
  const Case cases[] = {
      {"booklet on a duplex booklet model", [](RulesWorld& w) {
         DuplexBookletModel(w);
         w.Set(SB::BookletOn, true);
       }, true},
      {"duplex with a cover", [](RulesWorld& w) {
         DuplexBookletModel(w);
         w.Set(SB::DuplexOn, true);
         w.Set(SB::CoverOn, true);
       }, true},
      {"duplex alone", [](RulesWorld& w) {
         DuplexBookletModel(w);
         w.Set(SB::DuplexOn, true);
       }, false},
      {"a cover without duplex", [](RulesWorld& w) {
         DuplexBookletModel(w);
         w.Set(SB::CoverOn, true);
       }, false},
      {"a model without custom-size duplex", [](RulesWorld& w) {
         // The helper is not called here: the unit is present, but CustomSizeDuplex is left as the
         // stored model has it, and the case relies on its being off.
         w.Setup(SetupFlag::DeviceFlag, true);
         w.Set(SB::DuplexOn, true);
         w.Set(SB::CoverOn, true);
       }, false},
      {"manual duplex from a tray", [&](RulesWorld& w) {
         manualDuplex(w);
         w.Capability(modelrec::kCatInputBin, w.s->InputBinIndex, modelrec::InputBin::Value, uint16_t{257});
       }, true},
      // The automatic selection (bin kind 7) cannot feed the second pass: manual duplex is
      // withdrawn and nothing is marked.
      {"manual duplex from the automatic selection", [&](RulesWorld& w) {
         manualDuplex(w);
         w.Capability(modelrec::kCatInputBin, w.s->InputBinIndex, modelrec::InputBin::Value, uint16_t{7});
       }, false},
  };
  for (const char16_t* printer : kModels)
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      auto w = Open(printer);
      // Clears the mark first, so a mark found afterwards was set by the pass.
      w->Setup(SetupFlag::DuplexUnitMark, false);
      c.arrange(*w);
      w->tab.ApplyConstraints();
      // The mark is read from the setup data and not from the settings, since that is where the
      // pass writes it.
      EXPECT_EQ(rules::On(w->setup, SetupFlag::DuplexUnitMark), c.marked);
    }
}

// Buffering is expected when collated copies find nothing that collates them: no storage, no
// collating device and no suitable bin.
TEST_F(RulesPrinter, CollatedJobsAreBufferedUnlessTheDeviceOrItsBinCollates) {
  struct Case {
    const char* name;
    Arrange arrange;
    bool buffered;
  };
  // Changes the kind of the selected bin, so it depends on OutputBin being set before the
  // arrangement runs.
  auto bin18 = [](RulesWorld& w) {
    w.Capability(modelrec::kCatOutputBin, w.s->OutputBin, modelrec::OutputBin::Value, uint16_t{18});
  };
  const Case cases[] = {
      {"collated copies to an ordinary bin", [](RulesWorld&) {}, true},
      {"collated copies to the collating bin 18", bin18, false},
      {"bin 18 with two pages per sheet", [&](RulesWorld& w) {
         // Bin 18 alone needs no buffering; two pages per sheet bring it back.
         bin18(w);
         w.s->NupPages = 2;
       }, true},
      {"bin 18 through the mailbox", [&](RulesWorld& w) {
         bin18(w);
         w.s->MailBox = static_cast<uint16_t>(w.s->MailBox | SB::MailboxOn.mask);
       }, true},
      {"not collated", [](RulesWorld& w) { w.Set(SB::Collate, false); }, false},
      {"not collated, two pages per sheet", [](RulesWorld& w) {
         // Two pages per sheet call for buffering even without collation, as the comparison with
         // the case before shows.
         w.Set(SB::Collate, false);
         w.s->NupPages = 2;
       }, true},
      {"a hard disk collates", [](RulesWorld& w) { w.Setup(SetupFlag::StorageDevice, true); }, false},
      {"the device collates by itself", [](RulesWorld& w) { w.Model(MB::CollatesItself, true); }, false},
  };
  for (const char16_t* printer : kModels)
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      auto w = Open(printer);
      ClearStorage(*w);
      // Selecting bin 0 fixes which record the bin 18 cases change.
      w->s->OutputBin = 0;
      w->Set(SB::BinWithoutReverse, true);
      w->Set(SB::Collate, true);
      // Starts as the opposite of the expected result, so the pass has to write the flag in every
      // case and cannot succeed by leaving it.
      w->Set(SB::JobBuffered, !c.buffered);
      c.arrange(*w);
      EXPECT_EQ(w->tab.NeedsJobBuffering(), c.buffered);
      w->tab.ApplyConstraints();
      EXPECT_EQ(w->Has(SB::JobBuffered), c.buffered);
    }
}

// The reproduction value 14 survives in two cases: when the driver's correction is off, and when
// ZPDL meets a support value of 1. In the second the quality also becomes 0.
TEST_F(RulesPrinter, PantoneColoursNeedZpdlAndThePrintersSupport) {
  struct Case {
    const char* name;
    uint8_t pdl;
    int32_t pantone;  // printer value "PantoneSupport"; -1: none
    bool driverCorrection;
    uint16_t reproductionAfter;
    bool qualityZero;
  };
  const Case cases[] = {
      // The cases without the value come first: the value stays in the printer's store.
      {"ZPDL without the value", PdlLanguage::Zpdl, -1, true, 0, false},
      {"without the driver's colour correction", PdlLanguage::PclXl, -1, false, 14, false},
      {"ZPDL with Pantone support", PdlLanguage::Zpdl, 1, true, 14, true},
      {"PCL XL with Pantone support", PdlLanguage::PclXl, 1, true, 0, false},
      {"ZPDL, support switched off", PdlLanguage::Zpdl, 0, true, 0, false},
  };
  for (const char16_t* printer : kModels)
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      auto w = Open(printer);
      // A negative entry means that the value is not written at all, which is different from
      // writing 0; one case tests each.
      if (c.pantone >= 0) {
        // REG_DWORD data is four bytes passed by address, hence the unsigned copy.
        const uint32_t value = static_cast<uint32_t>(c.pantone);
        ASSERT_TRUE(w->pd.SetPrinterDataValue("PantoneSupport", REG_DWORD, &value, sizeof value));
      }
      w->SetPdl(c.pdl);
      // The settings record the same PDL as the setup data, so the pass sees no PDL change that
      // could reset other settings.
      w->s->PdlCode = c.pdl;
      w->Set(SB::CorrectionDriver, c.driverCorrection);
      w->s->ColorReprod = 14;
      // Starts at 1 so that a quality of 0 can come from the pass alone.
      w->s->DefaultPrintQuality = 1;
      w->tab.ApplyConstraints();
      EXPECT_EQ(w->s->ColorReprod, c.reproductionAfter);
      EXPECT_EQ(w->s->DefaultPrintQuality == 0, c.qualityZero);
    }
}

// Three things must come together: an installed finisher, a saddle unit, and a bin of kind 69, or
// of kind 34 with finisher class 3 or 5.
TEST_F(RulesPrinter, TheLayoutTabOffersSaddleBinsOfTheInstalledFinisher) {
  struct Case {
    const char* name;
    uint16_t binKind, finisherClass;
    uint8_t saddle;
    bool installed;
    bool rule;
  };
  // Kind 69 passes with class 0, so its class is not decisive; kind 34 passes with 3 and 5 but not
  // with 6. Kind 2 fails even with class 3 and a saddle unit.
  const Case cases[] = {
      {"saddle bin 69", 69, 0, 1, true, true},
      {"bin 34 on a fold finisher", 34, 3, 1, true, true},
      {"bin 34 on finisher class 5", 34, 5, 1, true, true},
      {"bin 34 on another finisher class", 34, 6, 1, true, false},
      {"bin 69 without a saddle unit", 69, 0, 0, true, false},
      {"a plain finisher bin", 2, 3, 1, true, false},
      {"the finisher not installed", 69, 0, 1, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto w = Open(u"C750MF");
    // Writes bit 2 or an empty field, so the case does not depend on what the stored printer has
    // installed.
    WriteField(w->setup, SetupField::InstalledOptions, uint32_t{c.installed ? 1u << 2 : 0u});
    w->ModelValue(MF::FinisherClass, c.finisherClass);
    w->Capability(modelrec::kCatOutputBin, 1, modelrec::OutputBin::Value, c.binKind);
    w->Capability(modelrec::kCatFinisher, 1, modelrec::Finisher::Saddle, c.saddle);
    EXPECT_EQ(w->tab.CheckOutputBinRule(), c.rule);
  }
  // The mono model has no finisher bin at all.
  auto w = Open(u"M420DN");
  // Nothing is arranged here: the stored mono printer must already give false.
  EXPECT_FALSE(w->tab.CheckOutputBinRule());
}

// Two ways of judging a paper are covered. A duplex booklet model refuses certain papers by kind
// and sub-kind, while an older device accepts 391 but not 1009.
TEST_F(RulesPrinter, BookletPapersByModelKindAndPaper) {
  struct Case {
    const char* name;
    bool duplexBookletModel;  // model word +198 bit 7
    uint16_t kind, subKind;   // the sub-kind at +250
    uint16_t paperId;
    bool custom;
    Arrange arrange;
    bool rule;
  };
  auto none = [](RulesWorld&) {};
  // Kind and sub-kind work as a pair: sub-kind 25 refuses paper 438 under kind 2 and folds it
  // under kind 1. A custom size is refused on both sorts of model.
  const Case cases[] = {
      {"a paper the model folds", true, 2, 25, 1009, false, none, true},
      {"kind 2 sub-kind 25 refuses paper 438", true, 2, 25, 438, false, none, false},
      {"kind 2 sub-kind 39 refuses paper 565", true, 2, 39, 565, false, none, false},
      {"kind 1 sub-kind 41 refuses paper 1499", true, 1, 41, 1499, false, none, false},
      {"kind 1 sub-kind 25 folds paper 438", true, 1, 25, 438, false, none, true},
      {"a paper that cannot be duplexed", true, 0, 0, 1009, false, [](RulesWorld& w) {
         w.Capability(modelrec::kCatPaper, w.s->PrintSizeIndex, modelrec::Paper::DuplexAllowed, uint8_t{0});
       }, false},
      {"a custom size", true, 0, 0, 1009, true, none, false},
      {"older booklet device: paper 391", false, 0, 0, 391, false, none, true},
      {"older booklet device: paper 1009", false, 0, 0, 1009, false, none, false},
      {"older booklet device: a custom size", false, 0, 0, 391, true, none, false},
  };
  for (const char16_t* printer : kModels)
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      auto w = Open(printer);
      w->Model(MB::CustomSizeDuplex, c.duplexBookletModel);
      // Clears the kind field before the new kind is put in, and keeps the other flags of the
      // word.
      const uint32_t flagsB = ReadField(w->model, MF::FlagsB) & ~(MB::KindMask << MB::KindShift);
      w->ModelValue(MF::FlagsB, flagsB | uint32_t{c.kind} << MB::KindShift);
      // Selects the field at +250 as the source of the sub-kind, so the value written next is the
      // one that counts.
      w->Model(MB::SubKindAt250, true);
      w->ModelValue(MF::SubKind, c.subKind);
      // Must come before the switch to a custom size, because PrintSizeIndex still has to name a
      // real paper record.
      w->Capability(modelrec::kCatPaper, w->s->PrintSizeIndex, modelrec::Paper::StringId, c.paperId);
      if (c.custom) w->s->PrintSizeIndex = w->paperCount;
      c.arrange(*w);
      EXPECT_EQ(w->tab.IsBookletPaperSize(), c.rule);
    }
}

// Class 5 refuses kind 13 for booklets alone; class 6 refuses 281 and 286 and class 7 refuses 287
// even without a booklet. The remaining class tried, 0, refuses Legal booklets.
TEST_F(RulesPrinter, TheSaddleUnitRefusesPapersByFinisherClass) {
  struct Case {
    const char* name;
    uint16_t finisherClass, paperKind;
    bool booklet;
    uint8_t saddle, paperStaples;
    bool rule;
  };
  // Kind 286 shows that the lists differ by class: refused by 6, accepted by 7. The last two rows
  // separate the causes: without a saddle unit a stapling paper passes, and a paper that cannot be
  // stapled fails without any booklet.
  const Case cases[] = {
      {"class 5, B5 booklet", 5, 13, true, 1, 1, false},
      {"class 5, B5 without booklet", 5, 13, false, 1, 1, true},
      {"class 5, kind 14 booklet", 5, 14, true, 1, 1, true},
      {"class 6, kind 281", 6, 281, false, 1, 1, false},
      {"class 6, kind 286", 6, 286, false, 1, 1, false},
      {"class 7, kind 286", 7, 286, false, 1, 1, true},
      {"class 7, kind 287", 7, 287, false, 1, 1, false},
      {"other class, Legal booklet", 0, 5, true, 1, 1, false},
      {"other class, Legal without booklet", 0, 5, false, 1, 1, true},
      {"no saddle unit: only the paper decides", 6, 13, true, 0, 1, true},
      {"a paper that cannot be stapled", 0, 9, false, 1, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto w = Open(u"C750MF");
    // Provides the selected finisher bin before the case sets its class, saddle and paper fields.
    StapleReadyFinisherBin(*w);
    w->ModelValue(MF::FinisherClass, c.finisherClass);
    w->Capability(modelrec::kCatFinisher, 1, modelrec::Finisher::Saddle, c.saddle);
    w->Capability(modelrec::kCatPaper, w->s->PrintSizeIndex, modelrec::Paper::Code, c.paperKind);
    w->Capability(modelrec::kCatPaper, w->s->PrintSizeIndex, modelrec::Paper::StapleAllowed, c.paperStaples);
    w->Set(SB::BookletOn, c.booklet);
    // CheckPaperSizeRule works on the records these calls load, so they must succeed after the
    // capabilities are arranged and before the rule is asked.
    ASSERT_TRUE(w->tab.LoadPrintSizeRecord() && w->tab.LoadOutputBinRecord() && w->tab.LoadFinisherRecord());
    EXPECT_EQ(w->tab.CheckPaperSizeRule(), c.rule);
  }
  // The rule needs its records loaded, and a custom size is never stapled.
  auto w = Open(u"C750MF");
  StapleReadyFinisherBin(*w);
  // Asked on a newly opened printer before any record is loaded, the rule must answer false.
  EXPECT_FALSE(w->tab.CheckPaperSizeRule());
  w->s->PrintSizeIndex = w->paperCount;
  // The results are not asserted here, unlike in the loop, since the point is that the rule
  // refuses a custom size whatever was loaded.
  w->tab.LoadPrintSizeRecord();
  w->tab.LoadOutputBinRecord();
  w->tab.LoadFinisherRecord();
  EXPECT_FALSE(w->tab.CheckPaperSizeRule());
}

// An installed option of code 28 keeps staple position 1 when the bin cannot staple now.
TEST_F(RulesPrinter, OptionCode28KeepsTheStaplePositionWhenStaplingIsWithdrawn) {
  for (bool has28 : {false, true}) {
    SCOPED_TRACE(has28 ? "option 28 installed" : "no option 28");
    auto w = Open(u"C750MF");
    StapleReadyFinisherBin(*w);
    // Index 2 matches bit 2 of the installed options, which the helper has set, so the option
    // counts as installed.
    if (has28) w->Capability(modelrec::kCatOption, 2, modelrec::Option::Code, uint16_t{28});  // the finisher
    // Withdraws stapling through the paper while finisher and bin remain ready.
    w->Capability(modelrec::kCatPaper, w->s->PrintSizeIndex, modelrec::Paper::StapleAllowed, uint8_t{0});
    w->tab.ApplyStaplePositionConstraints();
    // Position 1 stays with option 28; without it the position goes back to 2, which means none.
    EXPECT_EQ(w->s->Staple & SB::StaplePositionMask, has28 ? 1 : 2);
  }
}

// The setup option matters for ZPDL alone in this table: PCL XL and PCL5e keep EMF spooling with
// it set, ZPDL loses it.
TEST_F(RulesPrinter, EmfSpoolingStaysForThePdlsThatSpoolIt) {
  struct Case {
    const char* name;
    uint8_t pdl;
    bool zpdlOption;  // setup 16-bit +232 bit 2
    bool emf;
  };
  const Case cases[] = {
      {"PCL XL", PdlLanguage::PclXl, true, true},
      {"PCL5e", PdlLanguage::Pcl5e, true, true},
      {"ZPDL", PdlLanguage::Zpdl, false, true},
      {"ZPDL with the ZPDL option", PdlLanguage::Zpdl, true, false},
      {"PDL 9", 9, false, true},
      {"ZORBITALK", PdlLanguage::Zorbitalk, false, false},
      {"PDF", PdlLanguage::Pdf, false, false},
  };
  for (const char16_t* printer : kModels)
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      auto w = Open(printer);
      // Setup data and settings name the same PDL, so the result comes from the spooling rule and
      // not from a PDL change.
      w->SetPdl(c.pdl);
      w->s->PdlCode = c.pdl;
      w->Setup(ZpdlOption::ZpdlOutput, c.zpdlOption);
      // Starts on in every case, since the pass is tested for withdrawing it and not for switching
      // it on.
      w->Set(SB::EMFSpooling, true);
      w->tab.ApplyConstraints();
      EXPECT_EQ(w->Has(SB::EMFSpooling), c.emf);
    }
}

// The master pass over several features at once: the steps decide in their order, so an
// earlier step's withdrawal changes what a later one allows.
TEST_F(RulesPrinter, TheMasterPassWeighsBookletCoversDuplexAndPageOrderTogether) {
  struct Case {
    const char* name;
    Arrange arrange;
    bool booklet, duplex, cover, coverBack, inserts, ohp, reverse;
    // The DEVMODE value tells the device what to do: 1 is simplex, 3 is short-edge duplex. It can
    // be 1 while DuplexOn stays set, when the driver handles the duplex itself.
    short dmDuplex;
  };
  // Starts with CoverFrontOnly set, so a back cover in the result was put there by the pass.
  auto covers = [](RulesWorld& w) {
    w.Set(SB::CoverOn, true);
    w.Set(SB::CoverFrontOnly, true);
    w.Set(SB::PageInsertsOn, true);
    w.Set(SB::OhpInsertOn, true);
  };
  const Case cases[] = {
      // A booklet keeps a back cover only and drops inserts and transparencies.
      {"booklet with covers, inserts and transparencies", [&](RulesWorld& w) {
         DuplexBookletModel(w);
         covers(w);
         w.Set(SB::BookletOn, true);
       }, true, false, true, true, false, false, false, 1},
      // Without the duplex unit the booklet goes; the covers stay as simplex covers.
      {"the same without the duplex unit", [&](RulesWorld& w) {
         DuplexBookletModel(w);
         // Has to follow the helper, which installs the unit.
         w.Setup(SetupFlag::DeviceFlag, false);
         covers(w);
         w.Set(SB::BookletOn, true);
       }, false, false, true, false, true, true, false, 1},
      // Duplex keeps covers and inserts, drops transparencies, and the driver does the duplex.
      {"duplex with covers, inserts and transparencies", [&](RulesWorld& w) {
         DuplexBookletModel(w);
         covers(w);
         w.Set(SB::DuplexOn, true);
         // Long-edge duplex is asked for, yet dmDuplex is expected to be 1, because with covers
         // the driver arranges the pages.
         w.s->DuplexBinding = settingsbit::BindingLongEdge;
       }, false, true, true, false, true, false, false, 1},
      {"duplex alone goes to the device", [](RulesWorld& w) {
         DuplexBookletModel(w);
         w.Set(SB::DuplexOn, true);
         // Without covers the choice reaches the device, and the short edge shows up as dmDuplex
         // 3.
         w.s->DuplexBinding = settingsbit::BindingShortEdge;
       }, false, true, false, false, false, false, false, 3},
      // Reverse order blocks the booklet; a cover makes the reverse order go (the insert
      // conflict level is 0), after which the cover is kept.
      {"reverse order, booklet and a cover", [](RulesWorld& w) {
         DuplexBookletModel(w);
         // Takes back what the helper set; reverse order would otherwise have nothing to act on in
         // this case.
         w.Set(SB::BinWithoutReverse, false);
         w.Set(SB::OutputBinFlag5, false);
         w.Set(SB::ReverseOrder, true);
         w.Set(SB::BookletOn, true);
         w.Set(SB::CoverOn, true);
       }, false, false, true, false, false, false, false, 1},
      // PDF carries no booklet, covers or inserts.
      {"PDF with booklet and covers", [&](RulesWorld& w) {
         DuplexBookletModel(w);
         covers(w);
         w.Set(SB::BookletOn, true);
         // The PDL is changed last and affects everything arranged before it: all features are
         // expected to be gone.
         w.SetPdl(PdlLanguage::Pdf);
       }, false, false, false, false, false, false, false, 1},
      // PCL5e cannot carry covers on a model that leaves page handling to the driver.
      {"PCL5e duplex with covers", [&](RulesWorld& w) {
         DuplexBookletModel(w);
         covers(w);
         w.Set(SB::DuplexOn, true);
         w.SetPdl(PdlLanguage::Pcl5e);
         // Unlike the PDF case, DuplexOn survives here while covers and inserts go; dmDuplex is
         // still 1.
         w.s->DuplexBinding = settingsbit::BindingLongEdge;
       }, false, true, false, false, false, false, false, 1},
  };
  for (const char16_t* printer : kModels)
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      auto w = Open(printer);
      c.arrange(*w);
      w->tab.ApplyConstraints();
      EXPECT_EQ(w->Has(SB::BookletOn), c.booklet);
      EXPECT_EQ(w->Has(SB::DuplexOn), c.duplex);
      EXPECT_EQ(w->Has(SB::CoverOn), c.cover);
      EXPECT_EQ(w->Has(SB::CoverBack), c.coverBack);
      EXPECT_EQ(w->Has(SB::PageInsertsOn), c.inserts);
      EXPECT_EQ(w->Has(SB::OhpInsertOn), c.ohp);
      EXPECT_EQ(w->Has(SB::ReverseOrder), c.reverse);
      // Read from the public DEVMODE, so the test also covers the step that passes the settings on
      // to it.
      EXPECT_EQ(w->dm->dmDuplex, c.dmDuplex);
    }
}

// Stapling against booklet and the saddle unit on the colour model's finisher, through the
// whole pass: the staple test, the position rule and the binding edge after it.
TEST_F(RulesPrinter, TheMasterPassWeighsStaplingAgainstBookletAndTheSaddleUnit) {
  struct Case {
    const char* name;
    Arrange arrange;
    bool stapleOn;
    uint16_t position;
    bool booklet;
  };
  // Turns the prepared bin 1 into a saddle bin; finisher field and bin kind are changed together,
  // as in the binding edge test.
  auto saddle = [](RulesWorld& w) {
    w.Capability(modelrec::kCatFinisher, 1, modelrec::Finisher::Saddle, uint8_t{1});
    w.Capability(modelrec::kCatOutputBin, 1, modelrec::OutputBin::Value, uint16_t{69});
  };
  auto booklet = [](RulesWorld& w) {
    DuplexBookletModel(w);
    w.Set(SB::BookletOn, true);
  };
  // All cases begin at position 1. On the plain bin the pass moves it to 3, on the saddle bin it
  // stays 1.
  const Case cases[] = {
      {"finisher bin, no booklet: both positions", [](RulesWorld&) {}, true, 3, false},
      {"saddle bin, no booklet: the saddle staple", [&](RulesWorld& w) { saddle(w); }, true, 1, false},
      {"booklet on a saddle bin", [&](RulesWorld& w) {
         saddle(w);
         booklet(w);
       }, true, 1, true},
      // The saddle unit refuses B5 booklets: the position goes back to none.
      {"B5 booklet on a saddle bin", [&](RulesWorld& w) {
         saddle(w);
         booklet(w);
         // Paper code 13 is the one difference from the previous case, so the lost staple is due
         // to the paper; the booklet itself is expected to stay.
         w.Capability(modelrec::kCatPaper, w.s->PrintSizeIndex, modelrec::Paper::Code, uint16_t{13});
       }, false, 2, true},
      // Without a saddle unit a booklet cannot be stapled; the booklet stays.
      {"booklet on a plain finisher bin", [&](RulesWorld& w) { booklet(w); }, false, 1, true},
      // The sample's bins as stored: the byte at +20 marks them as sorter bins, which are
      // not offered for stapling; position 1 goes back to none.
      {"the stored sorter bin", [](RulesWorld& w) {
         // Undoes the cleared sorter byte from the helper, which is why the arrangement must run
         // after it.
         w.Capability(modelrec::kCatOutputBin, 1, modelrec::OutputBin::Sorter, uint8_t{1});
       }, false, 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto w = Open(u"C750MF");
    StapleReadyFinisherBin(*w);
    c.arrange(*w);
    w->tab.ApplyConstraints();
    EXPECT_EQ(w->Has(SB::StapleOn), c.stapleOn);
    // The mark that the bin can staple has to follow the result of the pass, not the state before
    // it.
    EXPECT_EQ(w->Has(SB::BinCanStaple), c.stapleOn);
    EXPECT_EQ(w->s->Staple & SB::StaplePositionMask, c.position);
    EXPECT_EQ(w->Has(SB::BookletOn), c.booklet);
  }
}

// Storage against resolution: the PDL change resets a resolution the new PDL does not
// offer before the tab weighs the job storage mode, so the mode the new resolution allows
// survives.
TEST_F(RulesPrinter, ThePdlChangeDecidesTheResolutionTheStorageRuleSees) {
  struct Case {
    const char* name;
    bool changeToZpdl;
    uint16_t codeAfter;
    uint32_t modeAfter;
    const char* accessCode;
  };
  // Without a change code 2 stays, so the storage rule turns 9 into 8 and writes "001". With the
  // change the pass sets code 1 first, and the storage rule then leaves mode 9 and the empty
  // access code alone.
  const Case cases[] = {
      {"600 dpi kept: only the sorted mode", false, 2, 8, "001"},
      {"ZPDL resets to 600 dpi fine: mode 9 stays", true, 1, 9, ""},
  };
  for (const char16_t* printer : kModels)
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      auto w = Open(printer);
      ClearStorage(*w);
      w->ModelValue(MF::FinisherClass, uint16_t{3});
      w->Model(MB::CollatesItself, true);
      w->SetPdl(c.changeToZpdl ? PdlLanguage::Zpdl : PdlLanguage::PclXl);
      // The settings still say PCL XL. When the setup data says ZPDL, this difference is what
      // makes the pass treat it as a PDL change.
      w->s->PdlCode = PdlLanguage::PclXl;
      w->s->DefaultPrintQuality = 1;
      w->s->ResolutionCode = 2;
      // Code, horizontal and vertical resolution all describe 600 dpi, so the start is consistent.
      w->s->ResolutionX = 600;
      w->dm->dmYResolution = 600;
      w->s->JobStorage = (w->s->JobStorage & ~SB::JobStorageModeMask) | 9u;
      // Empties the whole code, so "001" can come from the storage rule alone.
      std::memset(w->s->JobStorageCode, 0, sizeof w->s->JobStorageCode);
      // The order is what is being tested: the pass settles the resolution, then the storage rule
      // reads it. Run the other way round, the rule would see code 2 in both cases and turn mode 9
      // into 8.
      w->tab.ApplyConstraints();
      w->tab.ApplyJobStorageConstraints();
      EXPECT_EQ(w->s->ResolutionCode, c.codeAfter);
      EXPECT_EQ(w->s->JobStorage & SB::JobStorageModeMask, c.modeAfter);
      EXPECT_STREQ(reinterpret_cast<const char*>(w->s->JobStorageCode), c.accessCode);
    }
}

}  // namespace
