// Finishing and layout options chosen from the settings of both sample printers: pages per
// sheet with direction and borders, page order, stapling with the binding-edge rules and the
// finisher's sheet capacity, hole punching, images, poster, watermark, binding and covers,
// sub-features inside their parents.
#include <gtest/gtest.h>

#include "DevModeToTicketFixture.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/ModulePrivateRecordsLayout.h"
#include "printerdata/SetupDataLayout.h"

using namespace dm2pttest;

namespace {

// Edits the settings, plug-in records, setup data and model flags of a sample printer, converts it
// with the finishing capabilities and checks chosen options by their path in the ticket, so that a
// sub-feature is looked for inside its parent. Small factory functions build the edits, and a case
// joins several of them when a rule depends on more than one setting, as stapling does on the
// staple word, the binding edge, the model flag and the installed finisher. A second test follows
// a number instead of a name: the sheet capacity that travels from the finisher's record into the
// staple option.
class DevModeToTicketFinishing : public SampleMachineTest {};

// Option record item made of that type and installed.
Edit Installed(uint16_t item, uint16_t type) {
  // The record numbered item must exist in the sample model, and item must stay below 32 because
  // it is also a bit position.
  return [=](SamplePrinter& p) {
    WriteField(reinterpret_cast<uint8_t*>(p.FindCapability(modelrec::kCatOption, item)), modelrec::Option::Code, type);
    SetupData* s = p.GetSetupData();
    // The bit is added to those already there, so edits can be stacked: items 0 and 2 together add
    // 0b101. A row relies on this to show that the last installed option, not the first, sets the
    // finisher class.
    WriteField(s, SetupField::InstalledOptions, ReadField(s, SetupField::InstalledOptions) | (1u << item));
  };
}
Edit Staple(uint16_t position) {
  // Both the bin's ability and the on bit go in with the position, since a word with StapleOn and
  // position 2 but no BinCanStaple is expected to give None. Staple(2) alone gives StapleTopLeft.
  return Set(SETTINGS_FIELD(Staple), uint16_t(SettingsBit::BinCanStaple | SettingsBit::StapleOn | position));
}
Edit Punch(uint16_t type) {
  // Built like the staple word: the type shares the field with the bin's ability and the on bit.
  // Type 9 fixes the edge itself (right, three holes), while 2 and 3 take it from the binding
  // edge.
  return Set(SETTINGS_FIELD(Punch), uint16_t(SettingsBit::BinCanPunch | SettingsBit::PunchOn | type));
}
// The binding edge set: edge e, base orientation o, mixed sub-edges a (portrait) and h.
Edit BindingEdge(uint16_t e, uint16_t o, uint16_t a = 0, uint16_t h = 0) {
  // The edge is turned with the orientation, as the expected names show. With o = 1 (portrait),
  // edge 2 is top and 3 is bottom; with o = 2 (landscape), 1 becomes bottom, 2 left and 3 right.
  // Edge 4 is the mixed one and takes its real edge from a or h by orientation: BindingEdge(4, 2,
  // 0, 3) is landscape, so h = 3 counts and the dual staple lands on the right.
  return Set(SETTINGS_FIELD(BindingEdge),
             uint16_t(e | SettingsBit::BindingInForce | (o << SettingsBit::BindingClassShift) |
                      (a << SettingsBit::BindingClass1EdgeShift) | (h << SettingsBit::BindingClass2EdgeShift)));
}
Edit Poster(uint32_t layout, uint32_t tiles, uint16_t format, uint32_t overlap, uint32_t crop, uint32_t assembly) {
  return [=](SamplePrinter& p) {
    uint8_t* r = AddRecord(p, posterblock::kId, posterblock::kSize);
    // On failure this leaves the edit alone and not the test, so the conversion still runs,
    // without the record's values. The same holds for the watermark edit.
    ASSERT_NE(r, nullptr);
    // The layout outweighs the tile count: kOneByOne with 4 tiles still gives One, while
    // 0x00020002 with 4 tiles gives Four. Neither counts without PosterOn in the settings.
    WriteField(r, posterblock::Layout, layout);
    WriteField(r, posterblock::TileCount, tiles);
    // 0 stands for the poster pages, 1 for the proof sheet and 2 for both. The format is expected
    // in the ticket even when the poster is off.
    WriteField(r, posterblock::PrintFormat, format);
    // This and the two marks are expected as On or Off, whatever the nonzero value: overlap 1 and
    // assembly 7 both give On, crop 0 gives Off.
    WriteField(r, posterblock::OverlapEdges, overlap);
    WriteField(r, posterblock::CropMarks, crop);
    WriteField(r, posterblock::AssemblyMarks, assembly);
  };
}
Edit Watermark(int32_t state, char16_t firstCharacter, char firstFontByte, int32_t selection, int32_t onCovers) {
  return [=](SamplePrinter& p) {
    uint8_t* r = AddRecord(p, watermarkblock::kId, watermarkblock::kSize);
    ASSERT_NE(r, nullptr);
    // State 1 is on. State 2 still gives the Text option, but no cover setting, no layering and no
    // page selection.
    WriteField(r, watermarkblock::Enabled, state);
    // One character at the start of the text is enough to tell an empty text from a filled one.
    // With 0 here the watermark is None, although page selection and layering are still written.
    WriteField(r, TypedField<char16_t>{watermarkblock::Text.offset}, firstCharacter);
    WriteField(r, TypedField<char>{watermarkblock::FaceName.offset}, firstFontByte);
    // 0 means all pages and 2 all but the first; an unknown value such as 7 ends as None.
    WriteField(r, watermarkblock::PageSelection, selection);
    WriteField(r, watermarkblock::PrintOnCover, onCovers);
  };
}

// Lists only what matters to the case; features left out of expected are not checked, so a row
// does not prove that the rest of the ticket is unchanged.
struct FinishingCase {
  const char* what;
  const char16_t* model;
  Edit edit;
  std::vector<std::pair<std::string, std::string>> expected;  // feature path, option ("" absent)
};

TEST_F(DevModeToTicketFinishing, OptionsFollowTheSettings) {
  using namespace SettingsBit;
  const Edit none = [](SamplePrinter&) {};
  // Without this flag the binding edge does not move the staple: the row with edge 1 and class 3
  // but no flag keeps StapleTopLeft.
  const Edit edges = ModelFlag(modelrec::ModelBit::BindingEdges);
  // Directions come from NupOrder: 0 gives RightBottom, 5 BottomLeft and 9 RightTop, and 12, past
  // the table, gives Auto. If the capabilities do not offer the page count, as with 9, the feature
  // has no option and its direction is absent too.
  const std::string nup = "psk:JobNUpAllDocumentsContiguously";
  // The corner depends on the finisher class, set here by the option types 31 (class 1), 21 (class
  // 2) and 13 (class 3). For position 2 and right binding, class 3 gives the top right corner and
  // class 1 the bottom right.
  const std::string staple = "psk:JobStapleAllDocuments";
  const std::string punch = "psk:JobHolePunch";
  const std::string count = "psk:JobHolePunch/zo:HoleCount";
  const std::string poster = "psk:PagePoster";
  // A gutter gives BindLeft unless the model flag asks for a binding or, on a binding-edge model,
  // an edge is in force. In that last case the binding is None and the edge shows only in the
  // feeding sub-feature. A booklet gives Booklet.
  const std::string bind = "psk:JobBindAllDocuments";
  const std::string feed = "psk:JobBindAllDocuments/zo:JobBindAllDocumentsFeedingEdge";
  // The cover rows pair two bit words. CoverFlags 0b011 has bit 2 clear and gives no back cover,
  // while 0b101 and 0b111 have it set and give one. CoverOptions 0b11000 prints both covers on
  // their backs, and 0b1100 prints the front cover on both sides.
  const FinishingCase cases[] = {
      {"sample defaults", testmachine::kMono, none,
       {{nup, "psk:One"}, {nup + "/zo:BorderStyle", "psk:None"},
        {"psk:JobPageOrder", "psk:Standard"}, {staple, "psk:None"}, {punch, "psk:None"}, {count, "psk:None"},
        {"psk:PageMirrorImage", "psk:None"}, {"psk:PageNegativeImage", "psk:None"}, {poster, "psk:One"},
        // The sample printers carry the watermark plug-in, whose default record is off, and the
        // poster plug-in, whose default record prints the poster's pages.
        {poster + "/zo:PrintFormat", "zo:PosterPages"}, {"psk:PageWatermark", "psk:None"}, {"psk:Layering", ""},
        {"zo:PageWatermarkPageSelection", "psk:None"}, {bind, "psk:None"}, {feed, "psk:None"},
        {"psk:DocumentCoverFront", "psk:NoCover"}, {"psk:JobPrimaryCoverFront", ""},
        {"psk:DocumentCoverBack", "psk:NoCover"}, {"psk:JobPrimaryCoverBack", ""}}},
      {"four up, direction 9, borders, reverse, mirror, negative", testmachine::kColour,
       All({Set(SETTINGS_FIELD(NupPages), uint16_t{4}), Set(SETTINGS_FIELD(NupOrder), uint16_t{9}),
            Set(SETTINGS_FIELD(NupFlags), NupBorders.mask), Set(SETTINGS_FIELD(SettingFlags), ReverseOrder.mask),
            Set(SETTINGS_FIELD(ImageFlags), uint16_t(ImageMirror | ImageReverse))}),
       {{nup, "psk:Four"}, {nup + "/psk:PresentationDirection", "psk:RightTop"}, {nup + "/zo:BorderStyle", "zo:Line"},
        {"psk:JobPageOrder", "psk:Reverse"}, {"psk:PageMirrorImage", "psk:MirrorImageHeight"},
        {"psk:PageNegativeImage", "psk:Negative"}}},
      {"direction 0", testmachine::kMono, Set(SETTINGS_FIELD(NupOrder), uint16_t{0}),
       {{nup + "/psk:PresentationDirection", "psk:RightBottom"}}},
      {"direction 5", testmachine::kMono, Set(SETTINGS_FIELD(NupOrder), uint16_t{5}),
       {{nup + "/psk:PresentationDirection", "psk:BottomLeft"}}},
      {"direction past the table", testmachine::kMono, Set(SETTINGS_FIELD(NupOrder), uint16_t{12}),
       {{nup + "/psk:PresentationDirection", "zo:Auto"}}},
      {"pages per sheet not offered: no sub-features either", testmachine::kMono,
       Set(SETTINGS_FIELD(NupPages), uint16_t{9}), {{nup, ""}, {"psk:PresentationDirection", ""}}},

      {"staple top left", testmachine::kMono, Staple(2), {{staple, "psk:StapleTopLeft"}}},
      {"staple word without both bits", testmachine::kMono, Set(SETTINGS_FIELD(Staple), uint16_t(StapleOn | 2)),
       {{staple, "psk:None"}}},
      {"right binding, finisher class 3", testmachine::kColour,
       All({edges, Installed(2, 13), Staple(2), BindingEdge(1, 1)}), {{staple, "psk:StapleTopRight"}}},
      {"right binding, finisher class 1", testmachine::kColour,
       All({edges, Installed(0, 31), Staple(2), BindingEdge(1, 1)}), {{staple, "psk:StapleBottomRight"}}},
      {"right binding, class 3 from the last installed option", testmachine::kColour,
       All({edges, Installed(0, 31), Installed(2, 13), Staple(4), BindingEdge(3, 2)}),
       {{staple, "psk:StapleBottomRight"}}},
      {"left binding, class 3", testmachine::kColour, All({edges, Installed(2, 13), Staple(4), BindingEdge(0, 1)}),
       {{staple, "psk:StapleBottomLeft"}}},
      {"top binding, class 2", testmachine::kColour, All({edges, Installed(1, 21), Staple(2), BindingEdge(2, 1)}),
       {{staple, "psk:StapleTopRight"}}},
      {"mixed edge bottom, class 2", testmachine::kColour,
       All({edges, Installed(1, 21), Staple(4), BindingEdge(4, 1, 3, 0)}), {{staple, "psk:StapleBottomRight"}}},
      {"binding edge without the model's support", testmachine::kColour,
       All({Installed(2, 13), Staple(2), BindingEdge(1, 1)}), {{staple, "psk:StapleTopLeft"}}},
      {"dual staple without binding edge", testmachine::kMono, Staple(3), {{staple, "zo:StapleDual"}}},
      {"dual staple, top edge portrait", testmachine::kMono, All({edges, Staple(3), BindingEdge(2, 1)}),
       {{staple, "psk:StapleDualTop"}}},
      {"dual staple, edge 1 landscape", testmachine::kMono, All({edges, Staple(3), BindingEdge(1, 2)}),
       {{staple, "psk:StapleDualBottom"}}},
      {"dual staple, mixed landscape by h", testmachine::kMono, All({edges, Staple(3), BindingEdge(4, 2, 0, 3)}),
       {{staple, "psk:StapleDualRight"}}},
      {"saddle stitch", testmachine::kMono, Staple(1), {{staple, "psk:SaddleStitch"}}},
      {"unknown staple position", testmachine::kMono, Staple(12), {{staple, "psk:None"}}},

      {"punch type 9", testmachine::kMono, Punch(9), {{punch, "psk:RightEdge"}, {count, "zo:ThreeHole"}}},
      {"punch type 13", testmachine::kMono, Punch(13), {{punch, "psk:TopEdge"}, {count, "zo:FourHole"}}},
      {"punch by binding, top edge landscape", testmachine::kColour, All({edges, Punch(3), BindingEdge(2, 2)}),
       {{punch, "psk:LeftEdge"}, {count, "zo:ThreeHole"}}},
      {"punch by binding, bottom edge portrait", testmachine::kColour, All({edges, Punch(2), BindingEdge(3, 1)}),
       {{punch, "psk:BottomEdge"}, {count, "zo:TwoHole"}}},
      {"punch by binding without an edge", testmachine::kMono, Punch(3), {{punch, "zo:On"}, {count, "zo:ThreeHole"}}},
      {"unknown punch type", testmachine::kMono, Punch(14), {{punch, "psk:None"}, {count, "psk:None"}}},

      {"poster 2 by 2", testmachine::kColour,
       All({Set(SETTINGS_FIELD(SettingFlags), PosterOn.mask), Poster(0x00020002, 4, 2, 1, 0, 7)}),
       {{poster, "psk:Four"}, {poster + "/zo:PrintFormat", "zo:PosterAndProof"},
        {poster + "/zo:OverlapEdges", "psk:On"}, {poster + "/zo:CropMarks", "psk:Off"},
        {poster + "/zo:AssemblyMarks", "psk:On"}}},
      {"poster off", testmachine::kColour, Poster(0x00020002, 4, 1, 0, 0, 0),
       {{poster, "psk:One"}, {poster + "/zo:PrintFormat", "zo:ProofSheet"}}},
      {"poster one by one", testmachine::kColour,
       All({Set(SETTINGS_FIELD(SettingFlags), PosterOn.mask), Poster(posterblock::kOneByOne, 4, 0, 0, 0, 0)}),
       {{poster, "psk:One"}, {poster + "/zo:PrintFormat", "zo:PosterPages"}}},

      {"watermark on, except the first page, on covers", testmachine::kMono,
       All({Watermark(1, u'D', 'A', 2, 1), Set(SETTINGS_FIELD(CoverFlags), CoverOn.mask)}),
       {{"psk:PageWatermark", "psk:Text"}, {"psk:PageWatermark/zo:PrintOnCover", "psk:On"},
        {"zo:PageWatermarkPageSelection", "zo:ExceptFirstPage"}, {"psk:Layering", "psk:Overlay"}}},
      {"watermark without text", testmachine::kMono, Watermark(1, 0, 'A', 0, 0),
       {{"psk:PageWatermark", "psk:None"}, {"psk:PageWatermark/zo:PrintOnCover", ""},
        {"zo:PageWatermarkPageSelection", "zo:AllPages"}, {"psk:Layering", "psk:Overlay"}}},
      {"watermark in another state", testmachine::kMono,
       All({Watermark(2, u'D', 'A', 1, 1), Set(SETTINGS_FIELD(CoverFlags), CoverOn.mask)}),
       {{"psk:PageWatermark", "psk:Text"}, {"psk:PageWatermark/zo:PrintOnCover", ""},
        {"zo:PageWatermarkPageSelection", "psk:None"}, {"psk:Layering", ""}}},
      {"watermark off the covers, unknown selection", testmachine::kMono,
       All({Watermark(1, u'D', 'A', 7, 0), Set(SETTINGS_FIELD(CoverFlags), CoverOn.mask)}),
       {{"psk:PageWatermark/zo:PrintOnCover", "psk:Off"}, {"zo:PageWatermarkPageSelection", "psk:None"}}},

      {"booklet whatever the gutters", testmachine::kMono,
       Set(SETTINGS_FIELD(BookletFlags), uint16_t(BookletOn | BookletBit1)), {{bind, "psk:Booklet"}}},
      {"gutter", testmachine::kMono, Set(SETTINGS_FIELD(GutterB), 0.5), {{bind, "psk:BindLeft"}, {feed, "psk:None"}}},
      {"gutter on a model that needs a binding", testmachine::kMono,
       Both(Set(SETTINGS_FIELD(GutterA), 0.5), ModelFlag(modelrec::ModelBit::GutterWithoutBinding)),
       {{bind, "psk:None"}}},
      {"gutter with a binding edge set", testmachine::kColour,
       All({edges, Set(SETTINGS_FIELD(GutterA), 0.5), BindingEdge(1, 2)}),
       {{bind, "psk:None"}, {feed, "psk:BindBottom"}}},
      {"gutter, binding-edge model, no edge set", testmachine::kColour,
       Both(edges, Set(SETTINGS_FIELD(GutterA), 0.25)), {{bind, "psk:BindLeft"}}},
      {"feeding edge top portrait", testmachine::kMono, BindingEdge(2, 1), {{feed, "psk:BindTop"}}},
      {"mixed feeding", testmachine::kMono, BindingEdge(4, 2), {{feed, "zo:MixedFeeding"}}},

      {"front cover both sides, no back cover", testmachine::kMono,
       Both(Set(SETTINGS_FIELD(CoverFlags), 0b011u), Set(SETTINGS_FIELD(CoverOptions), 0b1100u)),
       {{"psk:DocumentCoverFront", "psk:PrintBoth"}, {"psk:DocumentCoverBack", "psk:NoCover"},
        {"psk:JobPrimaryCoverFront", ""}}},
      {"back cover printed on its front", testmachine::kMono,
       Both(Set(SETTINGS_FIELD(CoverFlags), 0b101u), Set(SETTINGS_FIELD(CoverOptions), 0b100000u)),
       {{"psk:DocumentCoverFront", "psk:BlankCover"}, {"psk:DocumentCoverBack", "psk:PrintFront"}}},
      {"front cover on its back, back cover on its back", testmachine::kColour,
       Both(Set(SETTINGS_FIELD(CoverFlags), 0b111u), Set(SETTINGS_FIELD(CoverOptions), 0b11000u)),
       {{"psk:DocumentCoverFront", "psk:PrintBack"}, {"psk:DocumentCoverBack", "psk:PrintBack"}}},

      {"no settings record", testmachine::kMono, NoPrivateRecords,
       {{nup, ""}, {"psk:JobPageOrder", ""}, {staple, "psk:None"}, {punch, ""}, {poster, ""}, {bind, ""},
        {"psk:DocumentCoverFront", ""}, {"psk:PageMirrorImage", ""}}},
  };
  // A new printer per row keeps records and flags added by one edit out of the next.
  for (const FinishingCase& c : cases) {
    SCOPED_TRACE(c.what);
    SamplePrinter printer(c.model);
    c.edit(printer);
    const Converted out = Convert(printer, FinishingCapabilities());
    EXPECT_EQ(out.result, S_OK);
    // An empty expected string means the path leads to no option, which differs from "psk:None",
    // an option that is present and says so.
    for (const auto& [path, option] : c.expected) EXPECT_EQ(ChosenAt(out.xml, path), option) << path;
  }
}

// The staple option carries the finisher's sheets per staple for the print paper: the
// standard capacity for A4, B5 and Letter, the other for the rest, 0 when the model does not
// give capacities.
TEST_F(DevModeToTicketFinishing, StapleCarriesTheSheetCapacity) {
  // Paper codes are the DEVMODE ones, 9 for A4 and 8 for A3. The third row repeats A4 without the
  // model flag, so the capacities are in the record and 0 must still come out.
  const struct {
    uint16_t paperCode;
    bool capacities;
    const char* expected;
  } cases[] = {{9, true, "50"}, {8, true, "30"}, {9, false, "0"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.paperCode);
    SamplePrinter printer(testmachine::kColour);
    // The edit is called at once on this printer. The capabilities below offer StapleTopLeft
    // alone, and position 2 is the one that selects it.
    Staple(2)(printer);
    WriteField(printer.Settings(), SETTINGS_FIELD(OutputBin), uint16_t{1});  // a bin on finisher 1
    // The settings hold the index of the paper record and not its code, so the records are
    // searched for the code first.
    for (uint16_t i = 0; i < printer.CountCapabilities(modelrec::kCatPaper); ++i)
      if (modelrec::Value(printer.FindCapability(modelrec::kCatPaper, i), modelrec::Paper::Code) == c.paperCode)
        WriteField(printer.Settings(), SETTINGS_FIELD(PrintSizeIndex), i);
    auto* finisher = reinterpret_cast<uint8_t*>(printer.FindCapability(modelrec::kCatFinisher, 1));
    ASSERT_NE(finisher, nullptr);
    // The three fields written below belong to the full-size finisher record; in a shorter one
    // they would land beyond its end, hence the stop before the first write.
    ASSERT_GE(ReadField(finisher, modelrec::Head::Length), modelrec::Finisher::kSize);
    WriteField(finisher, modelrec::Finisher::Extended, uint8_t{1});
    // 50, 30 and the 99 in the capabilities all differ, so the number in the ticket shows which
    // source it came from.
    WriteField(finisher, modelrec::Finisher::CapacityStandard, uint16_t{50});
    WriteField(finisher, modelrec::Finisher::CapacityOther, uint16_t{30});
    if (c.capacities) ModelFlag(modelrec::ModelBit::FinisherCapacities)(printer);
    const std::string caps = Capabilities(
        Feature("psk:JobStapleAllDocuments",
                {Option("psk:StapleTopLeft", Scored("psk:SheetCapacity", "integer", "99"))}));
    const Converted out = Convert(printer, caps);
    // The leading ">" makes the whole number match. Without it, the expected "0" would also be
    // found at the end of "50" or "30".
    const std::string expected = std::string(">") + c.expected + "</psf:Value></psf:ScoredProperty>";
    EXPECT_NE(out.xml.find(expected), std::string::npos) << out.xml;
    EXPECT_EQ(out.xml.find(">99<"), std::string::npos) << "the capabilities' capacity is replaced";
  }
}

}  // namespace
