/*
 * Checks how SelectOutputBin turns the requested finishing into an output bin and brings the
 * dependent settings into line. Each row starts from AllBins on a fresh colour printer, applies
 * its edit, calls SelectOutputBin directly without the rest of Validate, and compares the bin
 * number before its own check. Bin 0 is the starting point from which a bin may be chosen; the row
 * with bin 4 shows that an explicit choice is kept.
 */
#include <functional>

#include "CheckerMachine.h"
#include "printcaps/DMConstraint.h"

using namespace checkermachine;
namespace mr = modelrec;
namespace mb = modelrec::ModelBit;
namespace sb = SettingsBit;

namespace {

// C750MF in PCL XL with every output bin installed (bins 1 and 2 lead to finisher 1, which
// staples, punches and offsets), made plain bins, fed from an input bin whose sheets may be
// stapled; a third finisher (a copy of finisher 1) may be given to a bin.
void AllBins(Printer& p) {
  WriteField(p.data.GetSetupData(), SetupField::PdlId, uint8_t{PdlLanguage::PclXl});
  WriteField(p.S(), SETTINGS_FIELD(PdlCode), uint16_t{PdlLanguage::PclXl});
  WriteField(p.data.GetSetupData(), SetupField::InstalledOptions, 12u);
  p.data.SetModelBit(mb::PunchOffered, true);
  // Stapling is refused in a sorter bin, so with the stored flag these two could not be candidates
  // for it.
  for (uint16_t bin : {1, 2}) WriteField(p.data.Record(mr::kCatOutputBin, bin).data(), mr::OutputBin::Sorter, uint8_t{0});
  WriteField(p.data.Record(mr::kCatInputBin, 0).data(), mr::InputBin::StapleAllowed, uint8_t{1});
  WriteField(p.S(), SETTINGS_FIELD(OutputBin), 0);
}

uint8_t* Finisher(Printer& p, uint16_t item) { return p.data.Record(mr::kCatFinisher, item).data(); }
uint8_t* OutputBin(Printer& p, uint16_t item) { return p.data.Record(mr::kCatOutputBin, item).data(); }

struct BinRow {
  const char* what;
  std::function<void(Printer&)> edit;
  uint16_t outputBin;
  std::function<void(Printer&)> check;
};

}  // namespace

TEST_F(CheckerTest, AutomaticOutputBinSelection) {
  const BinRow rows[] = {
      {"stapling at a side takes the first stapling bin",
       [](Printer& p) {
         // Bins 1 and 2 both lead to the stapling finisher, and the first one wins. Offset
         // separation is requested as well and has to give way to the staple.
         WriteField(p.S(), SETTINGS_FIELD(Staple), static_cast<uint16_t>(sb::StapleOn | 2));
         p.SetBit(sb::SeparationByOffset, true);
       },
       1, [](Printer& p) { EXPECT_FALSE(p.Bit(sb::SeparationByOffset)); }},
      {"an explicit bin stays, its delivery flags recomputed",
       [](Printer& p) {
         WriteField(p.S(), SETTINGS_FIELD(Staple), static_cast<uint16_t>(sb::StapleOn | 2));
         WriteField(p.S(), SETTINGS_FIELD(OutputBin), 4);
         WriteField(OutputBin(p, 4), mr::OutputBin::Direction, uint16_t{2});
         // Set beforehand so that its clearing shows: the flags are recomputed from the bin's
         // direction even though the bin number stays 4.
         p.SetBit(sb::BinWithoutReverse, true);
       },
       4,
       [](Printer& p) {
         EXPECT_TRUE(p.Bit(sb::OutputBinFlag5));
         EXPECT_FALSE(p.Bit(sb::BinWithoutReverse));
       }},
      {"punching alone takes the only punching bin, 3",
       [](Printer& p) {
         p.SetBit(sb::PunchOn, true);
         for (uint16_t bin : {1, 2}) WriteField(OutputBin(p, bin), mr::OutputBin::Finisher, uint16_t{0});
         WriteField(OutputBin(p, 3), mr::OutputBin::Finisher, uint16_t{1});
         WriteField(Finisher(p, 1), mr::Finisher::Direction, uint16_t{2});
       },
       3, [](Printer& p) { EXPECT_TRUE(p.Bit(sb::OutputBinFlag5)); }},
      {"punching with offset separation takes the offset bin",
       [](Printer& p) {
         p.SetBit(sb::PunchOn, true);
         p.SetBit(sb::SeparationByOffset, true);
         // Must run before finisher 1 loses its punch unit below, because the new record is copied
         // from it. Bin 1 then punches without offsetting and bin 2 offsets without punching; the
         // search passes over bin 1 and takes 2, so offset separation outranks punching.
         p.data.Add(mr::kCatFinisher, 1);  // finisher 2: punches only
         WriteField(Finisher(p, 2), mr::Finisher::OffsetStacks, uint8_t{0});
         WriteField(Finisher(p, 2), mr::Finisher::Staple, uint8_t{0});
         WriteField(Finisher(p, 1), mr::Finisher::PunchKind, uint16_t{0});  // finisher 1: offsets
         WriteField(OutputBin(p, 1), mr::OutputBin::Finisher, uint16_t{2});
       },
       2, [](Printer& p) { EXPECT_TRUE(p.Bit(sb::SeparationByOffset)); }},
      {"centre stapling makes a booklet in the saddle bin",
       [](Printer& p) {
         // Position 1 is the centre staple, which needs a folded booklet. The edit sets borders,
         // page order and InsertsLeftNup to values that a booklet does not keep, so the check
         // proves that each is rewritten.
         WriteField(p.S(), SETTINGS_FIELD(Staple), static_cast<uint16_t>(sb::StapleOn | 1));
         WriteField(Finisher(p, 1), mr::Finisher::Saddle, uint8_t{1});
         p.data.SetSetupBit(ZpdlOption::InsertsLeftNup, true);
         p.SetBit(sb::NupBorders, true);
         WriteField(p.S(), SETTINGS_FIELD(NupOrder), 3);
       },
       1,
       [](Printer& p) {
         EXPECT_TRUE(p.Bit(sb::BookletOn) && p.Bit(sb::DuplexOn) && p.Bit(sb::CellsTurned));
         EXPECT_FALSE(p.Bit(sb::NupBorders));
         EXPECT_EQ(ReadField(p.S(), SETTINGS_FIELD(DuplexBinding)) & settingsbit::DuplexBindingEdge,
                   settingsbit::BindingShortEdge);
         EXPECT_EQ(ReadField(p.S(), SETTINGS_FIELD(NupPages)), 2);
         EXPECT_EQ(ReadField(p.S(), SETTINGS_FIELD(NupOrder)), 12);
         EXPECT_FALSE(ReadBit(p.data.GetSetupData(), ZpdlOption::InsertsLeftNup));
       }},
      {"centre class: the last saddle bin that staples",
       [](Printer& p) {
         WriteField(p.S(), SETTINGS_FIELD(Staple), static_cast<uint16_t>(sb::StapleOn | 1));
         WriteField(Finisher(p, 1), mr::Finisher::Saddle, uint8_t{1});
         // Class 3 changes the search order: both bins qualify, and 2 is taken where the row
         // above, without the class, takes 1.
         p.data.SetModel(mr::Model::FinisherClass, uint16_t{3});
       },
       2, [](Printer&) {}},
      {"centre class: the preferred saddle bin ends the search",
       [](Printer& p) {
         WriteField(p.S(), SETTINGS_FIELD(Staple), static_cast<uint16_t>(sb::StapleOn | 1));
         WriteField(Finisher(p, 1), mr::Finisher::Saddle, uint8_t{1});
         p.data.SetModel(mr::Model::FinisherClass, uint16_t{3});
         // String id 649 marks bin 1 as preferred, so the search stops there and does not go on to
         // bin 2.
         WriteField(OutputBin(p, 1), mr::OutputBin::StringId, uint16_t{649});
       },
       1, [](Printer&) {}},
      {"rotate separation off without rotation storage",
       [](Printer& p) {
         // The model offers rotation, but no storage flag is set, and that alone costs the
         // request.
         p.data.SetModelBit(mb::RotatedCollation, true);
         p.SetBit(sb::SeparationByRotation, true);
       },
       0, [](Printer& p) { EXPECT_FALSE(p.Bit(sb::SeparationByRotation)); }},
      {"nothing requested: the bin is left alone", [](Printer& p) { p.SetBit(sb::BinWithoutReverse, true); }, 0,
       [](Printer& p) { EXPECT_TRUE(p.Bit(sb::BinWithoutReverse)); }},
  };
  for (const BinRow& r : rows) {
    SCOPED_TRACE(r.what);
    Printer p(testmachine::kColour);
    AllBins(p);
    r.edit(p);
    CDMConstraint c(&p.data);
    c.SelectOutputBin(p.Dm());
    EXPECT_EQ(ReadField(p.S(), SETTINGS_FIELD(OutputBin)), r.outputBin);
    r.check(p);
  }
}
