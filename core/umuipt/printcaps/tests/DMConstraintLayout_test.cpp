/*
 * Checks which layout and finishing features CDMConstraint grants a printer, and how Validate
 * repairs layout settings that contradict each other. Most tests are tables: a row edits a sample
 * printer, the checker is built on that printer's data, and the answer or the rewritten DEVMODE is
 * compared. Queries such as CanUseDuplex and CanUseStaple are called directly, so a failure there
 * points at one decision. The edits reach two stores, the printer data with its model records and
 * setup flags, and the job settings behind p.S().
 */
#include <functional>

#include "CheckerMachine.h"
#include "printcaps/DMConstraint.h"
#include "printerdata/ModulePrivateRecordsLayout.h"

using namespace checkermachine;
namespace mr = modelrec;
namespace mb = modelrec::ModelBit;
namespace sb = SettingsBit;

namespace {

// Writes the language to the setup data and to the settings. Validate copies the printer's
// language over the one in the settings, so changing the settings alone would be undone; direct
// queries run without that copy and need both to agree.
void SetLanguage(Printer& p, uint8_t pdl) {
  WriteField(p.data.GetSetupData(), SetupField::PdlId, pdl);
  WriteField(p.S(), SETTINGS_FIELD(PdlCode), uint16_t{pdl});
}

struct LayoutRow {
  const char* what;
  const char16_t* printer;
  std::function<void(Printer&)> edit;
  std::function<void(Printer&)> check;
};

}  // namespace

TEST_F(CheckerTest, WhatTheDeviceCanDoWithoutADevMode) {
  // Rows are filled by position, so the flags must keep the order duplex, booklet, punch, feed
  // edge. The last value is an int, compared with 1 or 0.
  struct Case {
    const char* what;
    const char16_t* printer;
    std::function<void(Printer&)> edit;
    bool duplex, booklet, punch, feedEdge;
    int reverse;
  } cases[] = {
      {"M420DN as stored (duplex option not installed)", testmachine::kMono, [](Printer&) {}, true, false, false,
       false, 1},
      {"a built-in duplex with the custom range needs nothing installed", testmachine::kMono,
       [](Printer& p) {
         // CustomSizeDuplex makes the presence of the duplex unit count: the stored printer above
         // may duplex without its option installed, while the next row, with this bit and an
         // optional unit, may not. Here DuplexBuiltIn takes the place of an installed option, and
         // booklets become possible too.
         p.data.SetModelBit(mb::CustomSizeDuplex, true);
         p.data.SetModelBit(mb::DuplexBuiltIn, true);
         p.data.SetModelBit(mb::DuplexOption, false);
       },
       true, true, false, false, 1},
      {"an optional duplex with the custom range must be installed", testmachine::kMono,
       [](Printer& p) { p.data.SetModelBit(mb::CustomSizeDuplex, true); }, false, false, false, false, 1},
      {"the same installed", testmachine::kMono,
       [](Printer& p) {
         p.data.SetModelBit(mb::CustomSizeDuplex, true);
         // The only difference from the row above: with DeviceFlag set the optional unit counts as
         // installed, and both duplex and booklet turn true.
         p.data.SetSetupBit(SetupFlag::DeviceFlag, true);
       },
       true, true, false, false, 1},
      {"no duplex unit at all", testmachine::kMono, [](Printer& p) { p.data.SetModelBit(mb::DuplexOption, false); },
       false, false, false, false, 1},
      {"punching, the feed edge outside PDF, booklets", testmachine::kColour,
       [](Printer& p) {
         SetLanguage(p, PdlLanguage::PclXl);
         p.data.SetModelBit(mb::PunchOffered, true);
         p.data.SetModelBit(mb::BindingEdges, true);
         p.data.SetModelBit(mb::BookletDevice, true);
       },
       true, true, true, true, 1},
      {"no reverse order on a device that orders pages itself", testmachine::kColour,
       [](Printer& p) { p.data.SetModelBit(mb::DevicePageFeatures, true); }, true, false, true, false, 0},
      {"no booklets and no feed edge in PDF", testmachine::kColour,
       [](Printer& p) {
         p.data.SetModelBit(mb::BookletDevice, true);
         p.data.SetModelBit(mb::BindingEdges, true);
         // Runs after the loop has chosen PCL XL, so PDF is in force. It takes away booklets and
         // the feed edge but leaves punching possible.
         SetLanguage(p, PdlLanguage::Pdf);
       },
       true, false, true, false, 1},
      {"manual duplex on the local file port", testmachine::kMono,
       [](Printer& p) { p.data.SetModelBit(mb::ManualDuplex, true); }, true, false, false, false, 1},
      {"manual duplex on a network port", testmachine::kMono,
       [](Printer& p) {
         p.data.SetModelBit(mb::ManualDuplex, true);
         // The port alone flips the answer: the row above has the same ManualDuplex bit on the
         // stored port and may duplex. The next row shows LocalDuplexAllowed outweighing the port.
         p.data.SetPort(u"IP_10.1.2.3");
       },
       false, false, false, false, 1},
      {"manual duplex on a network port allowed by the device settings", testmachine::kMono,
       [](Printer& p) {
         p.data.SetModelBit(mb::ManualDuplex, true);
         p.data.SetPort(u"IP_10.1.2.3");
         p.data.SetSetupBit(SetupFlag::LocalDuplexAllowed, true);
       },
       true, false, false, false, 1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Printer p(k.printer);
    SetLanguage(p, PdlLanguage::PclXl);  // PDF makes no booklets
    k.edit(p);
    CDMConstraint c(&p.data);
    EXPECT_EQ(c.CanUseDuplex(nullptr, true), k.duplex);
    EXPECT_EQ(c.CanUseBooklet(nullptr, true), k.booklet);
    EXPECT_EQ(c.CanUsePunch(nullptr, true), k.punch);
    EXPECT_EQ(c.CanUseFeedEdge(nullptr, true), k.feedEdge);
    EXPECT_EQ(c.ReverseOrderAllowed(nullptr, true), k.reverse);
    // Without force and without a DEVMODE nothing is possible.
    EXPECT_FALSE(c.CanUseDuplex(nullptr, false) || c.CanUseBooklet(nullptr, false) || c.CanUsePunch(nullptr, false));
  }
}

// Every row passes through the whole of Validate, not through one rule. A row therefore sets up
// enough (language, installed duplex unit, matching paper) that its setting is not removed by a
// rule it is not about.
TEST_F(CheckerTest, ResolveLayoutRules) {
  const LayoutRow rows[] = {
      {"manual duplex on a network port is switched off", testmachine::kMono,
       [](Printer& p) {
         p.data.SetModelBit(mb::ManualDuplex, true);
         p.data.SetPort(u"IP_10.1.2.3");
         p.SetBit(sb::ManualDuplex, true);
         p.SetBit(sb::DuplexApplies, true);
         // The public field and both private bits start in the duplex state, so the check proves
         // that all three are taken back together and do not contradict each other.
         p.Dm()->dmDuplex = DMDUP_VERTICAL;
       },
       [](Printer& p) {
         EXPECT_FALSE(p.Bit(sb::ManualDuplex) || p.Bit(sb::DuplexApplies));
         EXPECT_EQ(p.Dm()->dmDuplex, DMDUP_SIMPLEX);
       }},
      {"device duplex keeps its binding in dmDuplex", testmachine::kMono,
       [](Printer& p) {
         p.data.SetSetupBit(SetupFlag::DeviceFlag, true);
         p.SetBit(sb::DuplexOn, true);
         // Short-edge binding is DMDUP_HORIZONTAL in a DEVMODE, long-edge is DMDUP_VERTICAL. The
         // edit sets only the private binding; Validate has to bring the public value into line.
         WriteField(p.S(), SETTINGS_FIELD(DuplexBinding), settingsbit::BindingShortEdge);
       },
       [](Printer& p) {
         EXPECT_TRUE(p.Bit(sb::DuplexOn) && p.Bit(sb::DuplexApplies));
         EXPECT_EQ(p.Dm()->dmDuplex, DMDUP_HORIZONTAL);
       }},
      {"duplex off a paper that cannot be duplexed", testmachine::kMono,
       [](Printer& p) {
         p.SetBit(sb::DuplexOn, true);
         WriteField(p.S(), SETTINGS_FIELD(PrintSizeIndex), 6);  // A6 (code 257) is not duplexed
         // Both indexes and dmPaperSize name the same paper. Validate can take the paper index
         // from dmPaperSize or from the print size, so a disagreement could bring another paper
         // into play and hide the rule.
         WriteField(p.S(), SETTINGS_FIELD(PaperSizeIndex), 6);
         p.Dm()->dmPaperSize = 257;
       },
       [](Printer& p) { EXPECT_FALSE(p.Bit(sb::DuplexOn) || p.Bit(sb::DuplexApplies)); }},
      {"a booklet in PDF with 4 pages per sheet", testmachine::kMono,
       [](Printer& p) {
         p.SetBit(sb::BookletOn, true);
         p.SetBit(sb::BookletBit1, true);
         // No language is set, so the printer stays in PDF. The refused booklet takes its page
         // layout along: the 4 becomes 1 and does not survive as ordinary pages per sheet.
         WriteField(p.S(), SETTINGS_FIELD(NupPages), 4);
       },
       [](Printer& p) {
         EXPECT_FALSE(p.Bit(sb::BookletOn) || p.Bit(sb::BookletBit1));
         EXPECT_EQ(ReadField(p.S(), SETTINGS_FIELD(NupPages)), 1);
         EXPECT_EQ(ReadField(p.S(), SETTINGS_FIELD(NupOrder)), 12);
       }},
      {"stapling off where the finisher cannot, its position kept", testmachine::kColour,
       [](Printer& p) {
         SetLanguage(p, PdlLanguage::PclXl);
         // The staple word packs two flags and the position into one value. The flags have to be
         // cleared singly: writing 0 to the word would lose position 3, which the check reads back
         // through StaplePositionMask.
         WriteField(p.S(), SETTINGS_FIELD(Staple), static_cast<uint16_t>(sb::StapleOn | sb::BinCanStaple | 3));
       },
       [](Printer& p) {
         EXPECT_FALSE(p.Bit(sb::StapleOn) || p.Bit(sb::BinCanStaple));
         EXPECT_EQ(ReadField(p.S(), SETTINGS_FIELD(Staple)) & sb::StaplePositionMask, 3);
       }},
      {"reverse order off covers delivered face down", testmachine::kMono,
       [](Printer& p) {
         SetLanguage(p, PdlLanguage::PclXl);
         p.SetBit(sb::BinWithoutReverse, false);
         p.SetBit(sb::ReverseOrder, true);
         p.SetBit(sb::CoverOn, true);
       },
       [](Printer& p) { EXPECT_FALSE(p.Bit(sb::ReverseOrder)); }},
      {"two pages per sheet in portrait, long-edge duplex", testmachine::kMono,
       [](Printer& p) {
         p.data.SetSetupBit(SetupFlag::DeviceFlag, true);
         p.SetBit(sb::DuplexOn, true);
         WriteField(p.S(), SETTINGS_FIELD(DuplexBinding), settingsbit::BindingLongEdge);
         WriteField(p.S(), SETTINGS_FIELD(NupPages), 2);
         // Both gutters start at 0.5 so that the zeroed one shows which axis was chosen. With two
         // pages per sheet the margin stays in GutterB; the next row differs only in having one
         // page per sheet and keeps GutterA.
         WriteField(p.S(), SETTINGS_FIELD(GutterA), 0.5);
         WriteField(p.S(), SETTINGS_FIELD(GutterB), 0.5);
       },
       [](Printer& p) {
         EXPECT_EQ(ReadField(p.S(), SETTINGS_FIELD(GutterA)), 0.0);
         EXPECT_EQ(ReadField(p.S(), SETTINGS_FIELD(GutterB)), 0.5);
       }},
      {"one page per sheet in portrait, long-edge duplex", testmachine::kMono,
       [](Printer& p) {
         p.data.SetSetupBit(SetupFlag::DeviceFlag, true);
         p.SetBit(sb::DuplexOn, true);
         WriteField(p.S(), SETTINGS_FIELD(DuplexBinding), settingsbit::BindingLongEdge);
         WriteField(p.S(), SETTINGS_FIELD(GutterA), 0.5);
         WriteField(p.S(), SETTINGS_FIELD(GutterB), 0.5);
       },
       [](Printer& p) {
         EXPECT_EQ(ReadField(p.S(), SETTINGS_FIELD(GutterA)), 0.5);
         EXPECT_EQ(ReadField(p.S(), SETTINGS_FIELD(GutterB)), 0.0);
       }},
      {"the feed edge of a paper that cannot turn moves to edge 2", testmachine::kMono,
       [](Printer& p) {
         SetLanguage(p, PdlLanguage::PclXl);
         p.data.SetModelBit(mb::BindingEdges, true);
         // The print size's kind made one that cannot turn (A4, 385, turns).
         WriteField(p.data.Record(mr::kCatPaper, ReadField(p.S(), SETTINGS_FIELD(PrintSizeIndex))).data(), mr::Paper::StringId,
                    uint16_t{381});
         // Starts with edge 1 in force. Because the paper cannot turn, the edge number must become
         // 2 and the gutters must follow it: GutterB keeps its 0.5 and GutterA drops to 0.
         WriteField(p.S(), SETTINGS_FIELD(BindingEdge), static_cast<uint16_t>(sb::BindingInForce | 1));
         WriteField(p.S(), SETTINGS_FIELD(GutterA), 0.5);
         WriteField(p.S(), SETTINGS_FIELD(GutterB), 0.5);
       },
       [](Printer& p) {
         const uint16_t word = ReadField(p.S(), SETTINGS_FIELD(BindingEdge));
         EXPECT_EQ(word & sb::BindingEdgeMask, 2);
         EXPECT_EQ((word >> sb::BindingClassShift) & sb::BindingAutoEdgeMask, 1);  // portrait, one page per sheet
         EXPECT_EQ(ReadField(p.S(), SETTINGS_FIELD(GutterA)), 0.0);                   // edge 2 binds across x
         EXPECT_EQ(ReadField(p.S(), SETTINGS_FIELD(GutterB)), 0.5);
       }},
      {"pages per sheet forced by the policy", testmachine::kMono,
       [](Printer& p) {
         p.SetBit(sb::PagesPerSheetForced, true);
         WriteField(p.S(), SETTINGS_FIELD(PolicyNupPages), uint8_t{4});
         WriteField(p.S(), SETTINGS_FIELD(NupPages), 1);
       },
       [](Printer& p) {
         EXPECT_EQ(ReadField(p.S(), SETTINGS_FIELD(NupPages)), 4);
         EXPECT_TRUE(ReadBit(p.data.GetSetupData(), ZpdlOption::InsertsLeftNup));
         EXPECT_FALSE(p.Bit(sb::CellsTurned));
       }},
      {"covers turn pages per sheet off", testmachine::kMono,
       [](Printer& p) {
         SetLanguage(p, PdlLanguage::PclXl);
         p.SetBit(sb::CoverOn, true);
         WriteField(p.S(), SETTINGS_FIELD(NupPages), 2);
       },
       [](Printer& p) {
         EXPECT_TRUE(p.Bit(sb::CoverOn));
         EXPECT_EQ(ReadField(p.S(), SETTINGS_FIELD(NupPages)), 1);
         EXPECT_TRUE(ReadBit(p.data.GetSetupData(), ZpdlOption::InsertsLeftNup));
       }},
      {"PCL5e carries no inserts", testmachine::kMono,
       [](Printer& p) {
         SetLanguage(p, PdlLanguage::Pcl5e);
         p.SetBit(sb::CoverOn, true);
         p.SetBit(sb::PageInsertsOn, true);
       },
       [](Printer& p) { EXPECT_FALSE(p.Bit(sb::CoverOn) || p.Bit(sb::PageInsertsOn)); }},
      {"PDF carries no finishing, storage or plug-in features", testmachine::kMono,
       [](Printer& p) {
         // The punch word goes from PunchOn with 3 to plain 2, and the staple word, which the edit
         // does not touch, also ends at 2. Unlike the stapling row above, the old position is not
         // kept.
         WriteField(p.S(), SETTINGS_FIELD(Punch), static_cast<uint16_t>(sb::PunchOn | 3));
         p.SetBit(sb::JobStorageOn, true);
         p.SetBit(sb::Rotated, true);
         WriteField(p.Record(securityselection::kId, 64), securityselection::On, 1u);
       },
       [](Printer& p) {
         EXPECT_EQ(ReadField(p.S(), SETTINGS_FIELD(Punch)), 2);
         EXPECT_EQ(ReadField(p.S(), SETTINGS_FIELD(Staple)), 2);
         EXPECT_FALSE(p.Bit(sb::JobStorageOn) || p.Bit(sb::Rotated));
         EXPECT_EQ(ReadField(p.Record(securityselection::kId, 64), securityselection::On), 0u);
       }},
      {"a poster at 99 percent is one page again", testmachine::kMono,
       [](Printer& p) {
         WriteField(p.Record(posterblock::kId, posterblock::kSize), posterblock::Layout, 0x00020002u);
         p.SetBit(sb::PosterOn, true);
         // The percentage is the only difference from the next row, whose poster stays. Dropping
         // the poster must reset the flag and the layout record together.
         WriteField(p.S(), SETTINGS_FIELD(ScalingPercent), 99);
       },
       [](Printer& p) {
         EXPECT_FALSE(p.Bit(sb::PosterOn));
         EXPECT_EQ(ReadField(p.Record(posterblock::kId, posterblock::kSize), posterblock::Layout), posterblock::kOneByOne);
       }},
      {"a poster that fits stays", testmachine::kMono,
       [](Printer& p) {
         WriteField(p.Record(posterblock::kId, posterblock::kSize), posterblock::Layout, 0x00020002u);
         p.SetBit(sb::PosterOn, true);
       },
       [](Printer& p) { EXPECT_TRUE(p.Bit(sb::PosterOn)); }},
  };
  for (const LayoutRow& r : rows) {
    SCOPED_TRACE(r.what);
    Printer p(r.printer);
    r.edit(p);
    CDMConstraint c(&p.data);
    // A failed ASSERT leaves the whole test function, so the rows after it do not run and a
    // refused DEVMODE is not checked.
    ASSERT_EQ(c.Validate(p.Dm()), S_OK);
    r.check(p);
  }
}

TEST_F(CheckerTest, JobBufferingOfCollatedCopies) {
  struct Case {
    const char* what;
    // Five inputs, then the expected answer. Collated copies are buffered, except on a storage
    // device, and except in the collating destination when neither page processing nor a mailbox
    // is involved.
    bool collate, storage, mailbox, collatingBin, twoUp;
    bool buffered;
  } cases[] = {
      {"collated, no storage", true, false, false, false, false, true},
      {"not collated", false, false, false, false, false, false},
      {"collated on a storage device", true, true, false, false, false, false},
      {"collated into the collating destination", true, false, false, true, false, false},
      {"the same with page processing", true, false, false, true, true, true},
      {"the same into a mailbox", true, false, true, true, false, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Printer p(testmachine::kMono);
    p.SetBit(sb::Collate, k.collate);
    p.SetBit(sb::MailboxOn, k.mailbox);
    p.data.SetSetupBit(SetupFlag::StorageDevice, k.storage);
    // The value 18 turns bin 0 into the collating destination; the other rows leave the record as
    // stored.
    if (k.collatingBin) WriteField(p.data.Record(mr::kCatOutputBin, 0).data(), mr::OutputBin::Value, uint16_t{18});
    WriteField(p.S(), SETTINGS_FIELD(NupPages), k.twoUp ? 2 : 1);
    CDMConstraint c(&p.data);
    EXPECT_EQ(c.NeedsJobBuffering(p.data.GetModelInfo(), reinterpret_cast<DriverSettingsRecord*>(p.S()),
                                  p.data.GetSetupData()),
              k.buffered);
  }
}

// Pins the limit of long paper from both sides: 18510, that is 18.510 inches, is long and 18509 is
// not, so the limit itself counts as long.
TEST_F(CheckerTest, LongUserDefinedPaperPrintsOnePagePerSheet) {
  // The test reads the printer data's current DEVMODE, the one the sheets show.
  for (auto [height, longPaper] : {std::pair{18510u, true}, std::pair{18509u, false}}) {
    Printer p(testmachine::kMono);
    DriverSettingsRecord* current = p.data.GetDriverSettings();
    WriteField(current, SETTINGS_FIELD(PrintSizeIndex), 11);  // the first user-defined size
    // The user-defined sizes count from 1 here but from 11 in the print size index, so block 1
    // belongs to index 11.
    WriteField(current, CUSTOM_PAPER_FIELD(1, length), height);
    WriteField(current, CUSTOM_PAPER_FIELD(1, flags), 2u);  // chosen in millimetres: still thousandths of an inch
    CDMConstraint c(&p.data);
    EXPECT_EQ(c.IsLongPaper(), longPaper) << height;
    // IsLongPaper is more than a query: it also stores its result in LongPaperFlag, which is why
    // the flag is read after the call.
    EXPECT_EQ(ReadField(current, SETTINGS_FIELD(LongPaperFlag)), longPaper ? 1 : 0);
    // Returning to an ordinary paper must clear the flag. In the 18510 round it falls from 1 to 0,
    // so a method that only set it would fail.
    WriteField(current, SETTINGS_FIELD(PrintSizeIndex), 0);
    EXPECT_FALSE(c.IsLongPaper());
    EXPECT_EQ(ReadField(current, SETTINGS_FIELD(LongPaperFlag)), 0);
  }
}

TEST_F(CheckerTest, PaperRotationAndTheDefaultPaper) {
  Printer p(testmachine::kMono);
  // One checker serves the whole test. The records are edited after it is built and still change
  // its answers, so it has to read them on each call.
  CDMConstraint c(&p.data);
  // No rotation masks: only the papers of string ids 380, 385 and 389 turn (Legal, 381, not).
  WriteField(p.data.Record(mr::kCatPaper, 0).data(), mr::Paper::StringId, uint16_t{381});
  EXPECT_FALSE(c.PaperAllowsRotation(p.Dm()));
  WriteField(p.data.Record(mr::kCatPaper, 0).data(), mr::Paper::StringId, uint16_t{389});
  EXPECT_TRUE(c.PaperAllowsRotation(p.Dm()));
  // Paper 0 still has id 389 from the step before, so this bit alone turns the answer to false. It
  // is cleared again before the mask is tried.
  p.data.SetModelBit(mb::RotationByStringId, true);  // then only 380 and 385
  EXPECT_FALSE(c.PaperAllowsRotation(p.Dm()));
  p.data.SetModelBit(mb::RotationByStringId, false);
  // Bit n of the mask stands for paper n: 0x0004 is 1 shifted left by 2. A mask that is not zero
  // replaces the string ids, so paper 0 is refused although id 389 let it turn before.
  p.data.SetModel(mr::Model::RotationMaskLow, uint16_t{0x0004});  // paper 2 only
  EXPECT_FALSE(c.PaperAllowsRotation(p.Dm()));
  WriteField(p.S(), SETTINGS_FIELD(PrintSizeIndex), 2);
  EXPECT_TRUE(c.PaperAllowsRotation(p.Dm()));
  WriteField(p.S(), SETTINGS_FIELD(PrintSizeIndex), 11);  // a user-defined size never turns
  EXPECT_FALSE(c.PaperAllowsRotation(p.Dm()));

  p.Dm()->dmPaperSize = DMPAPER_A4;
  EXPECT_EQ(c.PaperIndexOfDevMode(p.Dm()), 3);
  p.Dm()->dmPaperSize = 999;
  EXPECT_EQ(c.PaperIndexOfDevMode(p.Dm()), 0);
  WriteField(p.S(), SETTINGS_FIELD(Setting400), 1);
  EXPECT_EQ(c.DefaultPaperCode(p.Dm()), DMPAPER_ENV_DL);
  WriteField(p.S(), SETTINGS_FIELD(Setting400), 7);
  EXPECT_EQ(c.DefaultPaperCode(p.Dm()), -1);
}

// Starts from a state in which stapling works and breaks one condition per row. The first row
// changes nothing and proves the start state; without it the false answers could come from a bad
// setup.
TEST_F(CheckerTest, StaplingNeedsEveryPartOfThePath) {
  // C750MF in PCL XL, Letter from input bin 0 to output bin 1, whose finisher 1 staples; bin 1
  // made a plain bin and input bin 0 one whose sheets may be stapled.
  struct Case {
    const char* what;
    std::function<void(Printer&)> edit;
    bool staple;
  } cases[] = {
      {"every part allows it", [](Printer&) {}, true},
      {"a finisher that does not staple",
       [](Printer& p) { WriteField(p.data.Record(mr::kCatFinisher, 1).data(), mr::Finisher::Staple, uint8_t{0}); }, false},
      {"a booklet without saddle stitching", [](Printer& p) { p.SetBit(sb::BookletOn, true); }, false},
      {"an input bin whose sheets are not stapled",
       [](Printer& p) { WriteField(p.data.Record(mr::kCatInputBin, 0).data(), mr::InputBin::StapleAllowed, uint8_t{0}); },
       false},
      {"a sorter bin",
       [](Printer& p) { WriteField(p.data.Record(mr::kCatOutputBin, 1).data(), mr::OutputBin::Sorter, uint8_t{1}); }, false},
      {"a bin without finisher",
       [](Printer& p) { WriteField(p.data.Record(mr::kCatOutputBin, 1).data(), mr::OutputBin::Finisher, uint16_t{0}); },
       false},
      {"a paper that is not stapled", [](Printer& p) { WriteField(p.S(), SETTINGS_FIELD(PrintSizeIndex), 6); }, false},
      {"a media that is not stapled",
       [](Printer& p) { WriteField(p.data.Record(mr::kCatMediaType, 0).data(), mr::MediaType::StapleAllowed, uint8_t{0}); },
       false},
      {"rotate separation", [](Printer& p) { p.SetBit(sb::SeparationByRotation, true); }, false},
      {"offset separation on an offsetting bin",
       [](Printer& p) {
         p.SetBit(sb::SeparationByOffset, true);
         p.SetBit(sb::OutputBinFlag1, true);
       },
       false},
      {"finishing blocked", [](Printer& p) { p.SetBit(sb::FinishingBlocked, true); }, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Printer p(testmachine::kColour);
    SetLanguage(p, PdlLanguage::PclXl);
    WriteField(p.data.GetSetupData(), SetupField::InstalledOptions, 4u);
    WriteField(p.data.Record(mr::kCatOutputBin, 1).data(), mr::OutputBin::Sorter, uint8_t{0});
    WriteField(p.data.Record(mr::kCatInputBin, 0).data(), mr::InputBin::StapleAllowed, uint8_t{1});
    WriteField(p.S(), SETTINGS_FIELD(OutputBin), 1);
    // Comes last so that a row can undo one of the settings above, as the sorter and input bin
    // rows do.
    k.edit(p);
    CDMConstraint c(&p.data);
    EXPECT_EQ(c.CanUseStaple(p.Dm()), k.staple);
  }
}
