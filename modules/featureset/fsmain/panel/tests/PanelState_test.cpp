// The panel's state API on a sheet: each call of a tab changes the line it names, the line
// that is highlighted, and the page preview's mode and poster state, as a table of calls
// with the panel's state after each; the summary list shows what the nodes hold.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "PanelHost.h"
#include "fsmain/DriverSettingsLayout.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/ModulePrivateRecordsLayout.h"
#include "printerdata/SetupDataLayout.h"
#include "win/devmode.h"

namespace {

// A line of the list as a person reads it.
struct ListLine {
  // Column 0 of the list gives the label and column 1 the value; ListLines fills both from the
  // same row.
  std::string label;
  std::string value;
};

// The text of a list cell, as the list asks its dialog for it.
std::string CellText(HWND list, int item, int column) {
  // The zeroed buffer means a cell that yields no text comes back as an empty string. Its 260
  // characters match cchTextMax below, which keeps the list from writing past the end; the two
  // numbers must change together.
  WCHAR text[260] = {};
  LVITEMW cell{};
  cell.iSubItem = column;
  cell.pszText = text;
  cell.cchTextMax = 260;
  // The row goes in the message's first parameter, while the column travels inside the structure
  // as iSubItem. The returned length is ignored because the text is read up to its terminator.
  SendMessageW(list, LVM_GETITEMTEXTW, item, reinterpret_cast<LPARAM>(&cell));
  return platform::Utf16ToUtf8(text);
}

// Takes a snapshot from top to bottom, with repeated labels kept. Tests read it afresh after each
// call on the panel, since a call may add, drop or move lines.
std::vector<ListLine> ListLines(HWND list) {
  std::vector<ListLine> lines;
  const int count = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) lines.push_back({CellText(list, i, 0), CellText(list, i, 1)});
  return lines;
}

// Returns the value of the first line with this label, so a second line of the same name under
// another heading goes unseen; the test with two tabs walks the lines itself for that reason.
std::string ValueOf(const std::vector<ListLine>& lines, const std::string& label) {
  for (const ListLine& line : lines)
    if (line.label == label) return line.value;
  // A marker for an absent line, kept apart from an empty value and from "-", which the table
  // expects as a shown value. The rows use it as a wanted value too: after HideReverseOrderLine,
  // "Reverse Order" must give "(no line)".
  return "(no line)";
}

// Starting from -1 makes the search include row 0. With no selected row the message answers -1 and
// the result is an empty string, which is what the ResetSummaryList row expects.
std::string Selected(HWND list) {
  const int item = static_cast<int>(SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
  return item < 0 ? "" : CellText(list, item, 0);
}

// Adds to the base fixture a paper lookup and a set of device features. Both work on pd, the
// printer data that the tests change before they open the sheet on it.
class PanelState : public PanelMachine {
 protected:
  // The index of the model's A4 paper record.
  int A4Index() {
    // The sizes are in tenths of a millimetre: 2100 by 2970 is 210 by 297 mm. Only the upright
    // form matches, and an index without a record is skipped.
    for (int i = 0; i < pd.CountCapabilities(modelrec::kCatPaper); ++i) {
      const ModelCapabilityRecord* paper = pd.FindCapability(modelrec::kCatPaper, static_cast<uint16_t>(i));
      if (paper && ReadField(paper, modelrec::Paper::Width) == 2100 && ReadField(paper, modelrec::Paper::Length) == 2970)
        return i;
    }
    // Callers must check for -1 before narrowing it, as a cast to uint16_t would turn it into
    // 65535.
    return -1;
  }
  // The model and the device settings of a printer with a binding-edge finisher, a stapler
  // and a two-or-three-hole punch unit, measuring in millimetres.
  void GiveFinisher() {
    // The records are edited in place as raw bytes through the layout's field descriptions. Flag
    // words are read, changed and written back, so bits that no statement here names keep the
    // value the model came with.
    auto* model = reinterpret_cast<uint8_t*>(pd.GetModelInfo());
    WriteField(model, modelrec::Model::FlagsF, ReadField(model, modelrec::Model::FlagsF) | modelrec::ModelBit::BindingEdges.mask);
    WriteField(model, modelrec::Model::FlagsC, ReadField(model, modelrec::Model::FlagsC) | modelrec::ModelBit::StapleCapable.mask);
    WriteField(model, modelrec::Model::FlagsA, ReadField(model, modelrec::Model::FlagsA) | modelrec::ModelBit::PunchOffered.mask);
    // Job storage on a storage device, the trapping and spool-print lines, the finishing
    // option and mode lines; no tandem line, no CMYK processing line; toner-save levels by name.
    WriteField(model, modelrec::Model::FlagsA, ReadField(model, modelrec::Model::FlagsA) | modelrec::ModelBit::JobStorageOffered.mask);
    // Tandem is cleared so that the SetJobOptionLine row can show a call that has no effect: its
    // line stays "-" and the highlight stays on "Tri-fold".
    WriteField(model, modelrec::Model::FlagsA, ReadField(model, modelrec::Model::FlagsA) & ~modelrec::ModelBit::Tandem.mask);
    WriteField(model, modelrec::Model::FlagsF, ReadField(model, modelrec::Model::FlagsF) | modelrec::ModelBit::Trapping.mask |
                                                   modelrec::ModelBit::JobSpoolPrint.mask);
    // TheSpotCorrectionNeedsAWholePantoneValue sets this same bit for its own naming, so the two
    // setups are not interchangeable.
    WriteField(model, modelrec::Model::FlagsF, ReadField(model, modelrec::Model::FlagsF) & ~modelrec::ModelBit::SecondColourVocabulary.mask);
    // Two bits are set and one is cleared in a single write. The cast is needed because the bit
    // operations are carried out in a type wider than the 16-bit value being stored.
    WriteField(model, modelrec::Model::FlagsDWord,
               static_cast<uint16_t>((ReadField(model, modelrec::Model::FlagsDWord) | modelrec::ModelBit::FinishingOptionLine.mask |
                                      modelrec::ModelBit::FinishingModeLine.mask) &
                                     ~modelrec::ModelBit::CmykProcessingMode.mask));
    WriteField(model, modelrec::Model::CodeWord, ReadField(model, modelrec::Model::CodeWord) & ~modelrec::ModelBit::CodeWordBit15.mask);
    // With 0 here, the table expects level 2 to read "Medium" and level 0 to read "Off".
    WriteField(model, modelrec::Model::DimPrintLevels, 0);
    auto* setup = reinterpret_cast<uint8_t*>(pd.GetSetupData());
    WriteField(setup, SetupField::Flags, ReadField(setup, SetupField::Flags) | SetupFlag::StorageDevice.mask);
    WriteField(setup, SetupField::PdlId, PdlLanguage::PclXl);
    // This kind decides how hole codes are worded: the table expects code 9 to read "3 holes" and
    // code 0 to read "2 holes".
    WriteField(setup, SetupField::PunchUnitKind, 2);
    // The unit shows in the poster line, whose sheet size is expected with "mm." and two decimals.
    WriteField(setup, SetupField::Units, SettingsBit::CustomPaperUnitMillimetre);
  }
};

// All rows run in order on one live panel, and each starts from what the previous ones left. Mode
// 1, for example, comes with ShowPagePreview(true) and lasts until the LeavePreviewMode row; a row
// that is added, dropped or moved can therefore change the expected highlight, mode and values of
// the rows after it.
TEST_F(PanelState, EveryCallChangesItsLineTheHighlightAndThePreviewState) {
  GiveFinisher();
  auto* s = reinterpret_cast<DriverSettingsFields*>(pd.GetDriverSettings());
  ASSERT_GE(A4Index(), 0);
  // The poster row depends on this paper: three A4 sheets side by side are 3 x 210 = 630 mm, and
  // three in height are 3 x 297 = 891 mm.
  s->PaperSizeIndex = static_cast<uint16_t>(A4Index());
  // Stapling is on with no position code beside it. The quick-print staple row adds code 2 for its
  // own call and then puts this value back.
  s->Staple = SettingsBit::StapleOn;
  // No hole code is set beside the switch, so RefreshPunchLine, which takes no argument, has to
  // arrive at "2 holes" from code 0.
  s->Punch = SettingsBit::PunchOn;
  // The SetImageOption row passes 0 and still expects "On" for the CAD line: on a monochrome model
  // the line follows this stored bit and not the argument.
  s->ImageFlags |= SettingsBit::ImageCad.mask;
  // Binding on the right edge of a portrait sheet (the preview's last sheet).
  s->BindingEdge = static_cast<uint16_t>(SettingsBit::BindingInForce | 1 | (1 << SettingsBit::BindingClassShift));
  // The UpdateAllLines row expects "Portrait" again although an earlier row has set the line to
  // "Landscape", so this stored orientation must stay as it is.
  pd.GetDevMode()->dmOrientation = DMORIENT_PORTRAIT;
  const char16_t name[] = u"Office A";
  // The size is in bytes and takes in the terminator: "Office A" is 9 UTF-16 units, hence 18
  // bytes.
  ASSERT_TRUE(pd.SetPrinterDataValue("Qv_CurrProfileNameApp", REG_SZ, name, sizeof name));

  // The names of the model's first input bin and first output bin, as the resource texts
  // give them.
  auto binName = [this](uint16_t category, bool input) {
    // Index 0 is the first record of the category. Input and output bins keep their string number
    // in different fields, so the flag must agree with the category passed; a missing record gives
    // an empty name.
    const ModelCapabilityRecord* record = pd.FindCapability(category, 0);
    WCHAR text[260] = {};
    if (record)
      pd.LoadString(input ? ReadField(record, modelrec::InputBin::StringId) : ReadField(record, modelrec::OutputBin::StringId), text, 260,
                    nullptr, false);
    return platform::Utf16ToUtf8(text);
  };
  const ModelCapabilityRecord* firstBin = pd.FindCapability(modelrec::kCatInputBin, 0);
  ASSERT_NE(firstBin, nullptr);
  // SetPaperSource is called with the bin's own value, not with its index in the category. The row
  // for an unknown bin uses 9999 in the same place and expects "Unknown source".
  const int firstSource = ReadField(firstBin, modelrec::InputBin::Value);
  // Either name may turn out empty, and the table then wants an empty value. The row that follows
  // the first-bin row picks its expected text by whether inputName is empty.
  const std::string inputName = binName(modelrec::kCatInputBin, true), outputName = binName(modelrec::kCatOutputBin, false);

  // One step of the table: a call and the state it must leave. The highlight, the mode and the
  // poster flag are compared for every row, so a row must state them even where its call leaves
  // them alone.
  struct Row {
    const char* call;
    // The second argument is the first heading of the summary. Calls that take an owner pass it
    // on; the other rows leave the parameter unnamed.
    std::function<void(CPanelDlg&, SummaryNode* heading)> act;
    // An empty list means that no value is compared for this row, which suits calls that only
    // redraw or change the mode.
    std::vector<ListLine> lines;  // the lines the call sets, as the list shows them
    std::string selected;      // the highlighted line afterwards
    int mode;                  // the picture area's mode afterwards
    int posterPreview;         // the poster flag afterwards
  };
  // The poster argument packs two 16-bit counts: 0x00030003 is 3 and 3. The owner matters for the
  // highlight: SetNup(1) with a null owner sets its line but leaves "Copies" highlighted, while
  // SetNup(4) with the heading moves the highlight. After the profile line was highlighted, the
  // first SetCopies changes only the value and the second moves the highlight as well, so both
  // rows are needed. Rows that capture by reference use locals of this test, which outlive the
  // table.
  const std::vector<Row> rows = {
      {"SetCopies(3, select)", [](CPanelDlg& p, SummaryNode*) { p.SetCopies(3, true); }, {{"Copies", "3"}}, "Copies", 0, 0},
      {"SetNup(1) without owner", [](CPanelDlg& p, SummaryNode*) { p.SetNup(1, nullptr); }, {{"Pages per Sheet", "None"}}, "Copies", 0, 0},
      {"SetNup(4) with owner", [](CPanelDlg& p, SummaryNode* h) { p.SetNup(4, h); }, {{"Pages per Sheet", "4"}}, "Pages per Sheet", 0, 0},
      {"SetPosterLine(3 x 3)", [](CPanelDlg& p, SummaryNode*) { p.SetPosterLine(0x00030003); },
       {{"Poster", "3 x 3 (630.00 x 891.00 mm.)"}}, "Poster", 0, 0},
      {"ShowPagePreview(poster)", [](CPanelDlg& p, SummaryNode*) { p.ShowPagePreview(true); }, {}, "Poster", 1, 1},
      {"SetPosterLine(1 x 1)", [](CPanelDlg& p, SummaryNode*) { p.SetPosterLine(posterblock::kOneByOne); }, {{"Poster", "None"}}, "Poster", 1, 0},
      {"SetDuplex(long edge)", [](CPanelDlg& p, SummaryNode* h) { p.SetDuplex(settingsbit::BindingLongEdge, 0, h); },
       {{"Print on Both Sides", "Long edge"}}, "Print on Both Sides", 1, 0},
      {"SetBindingEdge(right)", [](CPanelDlg& p, SummaryNode*) { p.SetBindingEdge(1); }, {{"Binding Edge", "Right"}}, "Binding Edge", 1, 0},
      {"SetStaple(first corner), finisher 3", [](CPanelDlg& p, SummaryNode* h) { p.SetFinisherKind(3); p.SetStaple(2, h); },
       {{"Staple", "Top right corner"}}, "Staple", 1, 0},
      {"SetStaple(first corner), finisher 1", [](CPanelDlg& p, SummaryNode* h) { p.SetFinisherKind(1); p.SetStaple(2, h); },
       {{"Staple", "Bottom right corner"}}, "Staple", 1, 0},
      {"SetStaple(second corner), finisher 3", [](CPanelDlg& p, SummaryNode* h) { p.SetFinisherKind(3); p.SetStaple(4, h); },
       {{"Staple", "Bottom right corner"}}, "Staple", 1, 0},
      {"SetPunch(9) on a two-or-three-hole unit", [](CPanelDlg& p, SummaryNode* h) { p.SetPunch(9, h); }, {{"Punch", "3 holes"}}, "Punch", 1, 0},
      {"SetQuickPrintPunch(off)", [](CPanelDlg& p, SummaryNode*) { p.SetQuickPrintPunch(-1); }, {{"Punch", "None"}}, "Punch", 1, 0},
      {"SetColorMode(black and white)", [](CPanelDlg& p, SummaryNode* h) { p.SetColorMode(2, h); },
       {{"Colour Mode", "Black and White"}}, "Colour Mode", 1, 0},
      {"SetGrayscale(5, 0)", [](CPanelDlg& p, SummaryNode* h) { p.SetGrayscale(5, 0, h); },
       {{"Grayscale Adjustment", "Custom"}, {"Brightness", "5"}, {"Contrast", "0"}, {"Hue and saturation", "(no line)"}},
       "Grayscale Adjustment", 1, 0},
      {"HideReverseOrderLine", [](CPanelDlg& p, SummaryNode*) { p.HideReverseOrderLine(); }, {{"Reverse Order", "(no line)"}},
       "Grayscale Adjustment", 1, 0},
      {"ShowReverseOrderLine", [](CPanelDlg& p, SummaryNode*) { p.ShowReverseOrderLine(); }, {{"Reverse Order", "-"}},
       "Grayscale Adjustment", 1, 0},
      {"UpdateProfileName(reload)", [](CPanelDlg& p, SummaryNode*) { p.UpdateProfileName(true); }, {{"Profile", "Office A"}}, "Profile", 1, 0},
      {"SetCopies(5, select) after the profile", [](CPanelDlg& p, SummaryNode*) { p.SetCopies(5, true); }, {{"Copies", "5"}}, "Profile", 1, 0},
      {"SetCopies(6, select)", [](CPanelDlg& p, SummaryNode*) { p.SetCopies(6, true); }, {{"Copies", "6"}}, "Copies", 1, 0},
      {"LeavePreviewMode", [](CPanelDlg& p, SummaryNode*) { p.LeavePreviewMode(); }, {}, "Copies", 0, 0},
      {"SetPaperSource(no such bin)", [](CPanelDlg& p, SummaryNode*) { p.SetPaperSource(9999, 0); }, {{"Paper Source", "Unknown source"}},
       "Paper Source", 0, 0},
      {"SetPaperSourceText", [](CPanelDlg& p, SummaryNode*) { p.SetPaperSourceText("Tray 2"); }, {{"Paper Source", "Tray 2"}},
       "Paper Source", 0, 0},
      {"SetPaperSourceTextW", [](CPanelDlg& p, SummaryNode*) { p.SetPaperSourceTextW(u"Tray 3"); }, {{"Paper Source", "Tray 3"}},
       "Paper Source", 0, 0},
      {"SetPaperSource(first bin)", [&](CPanelDlg& p, SummaryNode*) { p.SetPaperSource(firstSource, 0); }, {{"Paper Source", inputName}},
       "Paper Source", 0, 0},
      // The stand-in's strings have no name for the bin: an empty value leaves the line out of
      // reach until the next rebuild.
      {"SetPaperSourceText after an empty value", [&](CPanelDlg& p, SummaryNode*) { p.SetPaperSourceText("Tray 4"); },
       {{"Paper Source", inputName.empty() ? "" : "Tray 4"}}, "Paper Source", 0, 0},
      {"SetOutputBin(0)", [](CPanelDlg& p, SummaryNode*) { p.SetOutputBin(0); }, {{"Output Bin", outputName}}, "Output Bin", 0, 0},
      {"SetOrientation(landscape)", [](CPanelDlg& p, SummaryNode* h) { p.SetOrientation(DMORIENT_LANDSCAPE, 0, h); },
       {{"Orientation", "Landscape"}}, "Orientation", 0, 0},
      {"SetScaling", [](CPanelDlg& p, SummaryNode*) { p.SetScaling("90%"); }, {{"Scaling", "90%"}}, "Scaling", 0, 0},
      {"RefreshPunchLine (hole code 0)", [](CPanelDlg& p, SummaryNode*) { p.RefreshPunchLine(); }, {{"Punch", "2 holes"}}, "Scaling", 0, 0},
      {"SetPunchText(empty)", [](CPanelDlg& p, SummaryNode* h) { p.SetPunchText("", h); }, {{"Punch", "None"}}, "Punch", 0, 0},
      {"SetPunchText", [](CPanelDlg& p, SummaryNode* h) { p.SetPunchText("Four holes", h); }, {{"Punch", "Four holes"}}, "Punch", 0, 0},
      {"SetPunchText(null)", [](CPanelDlg& p, SummaryNode* h) { p.SetPunchText(nullptr, h); }, {{"Punch", "Four holes"}}, "Punch", 0, 0},
      {"SetCollate(on)", [](CPanelDlg& p, SummaryNode* h) { p.SetCollate(true, h); }, {{"Collate", "On"}}, "Collate", 0, 0},
      {"SetReverseOrder(off)", [](CPanelDlg& p, SummaryNode* h) { p.SetReverseOrder(false, h); }, {{"Reverse Order", "Off"}},
       "Reverse Order", 0, 0},
      {"SetDimPrintLevel(2), no named levels", [](CPanelDlg& p, SummaryNode* h) { p.SetDimPrintLevel(2, h); },
       {{"Toner Save", "Medium"}}, "Toner Save", 0, 0},
      {"SetDimPrintLevel(0)", [](CPanelDlg& p, SummaryNode* h) { p.SetDimPrintLevel(0, h); }, {{"Toner Save", "Off"}},
       "Toner Save", 0, 0},
      {"SetColorCorrection(off)", [](CPanelDlg& p, SummaryNode*) { p.SetColorCorrection(false, 0); },
       {{"Colour Adjustment", "Off (no correction)"}}, "Colour Adjustment", 0, 0},
      {"SetColorCorrection(mode 1)", [](CPanelDlg& p, SummaryNode*) { p.SetColorCorrection(true, 1); },
       {{"Colour Adjustment", "Vivid"}}, "Colour Adjustment", 0, 0},
      {"ClearColorAdjustment", [](CPanelDlg& p, SummaryNode*) { p.ClearColorAdjustment(); }, {{"Colour Adjustment", "  "}},
       "Colour Adjustment", 0, 0},
      {"SetJobStorage(1)", [](CPanelDlg& p, SummaryNode* h) { p.SetJobStorage(1, h); }, {{"Job Storage", "Proof and print"}},
       "Job Storage", 0, 0},
      {"SetJobName(custom)", [](CPanelDlg& p, SummaryNode* h) { p.SetJobName(true, h); }, {{"Job Name", "Custom name"}}, "Job Name", 0, 0},
      {"SetColorModeOption(on)", [](CPanelDlg& p, SummaryNode* h) { p.SetColorModeOption(true, h); }, {{"Gloss", "On"}}, "Gloss", 0, 0},
      {"SetColorImagingLine(2) with trapping", [](CPanelDlg& p, SummaryNode* h) { p.SetColorImagingLine(2, h); },
       {{"Trapping", "Level 3"}}, "Trapping", 0, 0},
      {"SetImageOptimization(on)", [](CPanelDlg& p, SummaryNode* h) { p.SetImageOptimization(true, h); }, {{"Text in Black", "On"}},
       "Text in Black", 0, 0},
      {"SetImageOption on a monochrome model", [](CPanelDlg& p, SummaryNode* h) { p.SetImageOption(0, h); },
       {{"CAD Lines in Black", "On"}}, "CAD Lines in Black", 0, 0},
      {"SetImagingFlagLine on a monochrome model", [](CPanelDlg& p, SummaryNode* h) { p.SetImagingFlagLine(0, h); },
       {{"Print Greys", "-"}}, "CAD Lines in Black", 0, 0},
      {"SetImageOptionLevel without the feature", [](CPanelDlg& p, SummaryNode* h) { p.SetImageOptionLevel(1, h); },
       {{"CMYK Processing", "-"}}, "CAD Lines in Black", 0, 0},
      {"SetLayoutOptionLine(on)", [](CPanelDlg& p, SummaryNode* h) { p.SetLayoutOptionLine(true, h); }, {{"Fit to Paper", "On"}},
       "Fit to Paper", 0, 0},
      {"SetFinishingOptionLine(on)", [](CPanelDlg& p, SummaryNode* h) { p.SetFinishingOptionLine(true, h); }, {{"Folding", "On"}},
       "Folding", 0, 0},
      {"SetFinishingModeLine(both)", [](CPanelDlg& p, SummaryNode* h) { p.SetFinishingModeLine(true, true, h); },
       {{"Tri-fold", "Outside"}}, "Tri-fold", 0, 0},
      {"SetJobOptionLine without tandem", [](CPanelDlg& p, SummaryNode* h) { p.SetJobOptionLine(true, h); }, {{"Tandem Print", "-"}},
       "Tri-fold", 0, 0},
      {"SetJobOptionLine2(on)", [](CPanelDlg& p, SummaryNode* h) { p.SetJobOptionLine2(true, h); }, {{"Spool Print", "On"}},
       "Spool Print", 0, 0},
      {"SetQuickPrintBinding(automatic, landscape)", [](CPanelDlg& p, SummaryNode*) { p.SetQuickPrintBinding(4, 2); },
       {{"Binding Edge", "Custom"}}, "Spool Print", 0, 0},
      {"SetQuickPrintBinding(5)", [](CPanelDlg& p, SummaryNode*) { p.SetQuickPrintBinding(5, 1); }, {{"Binding Edge", "None"}},
       "Spool Print", 0, 0},
      {"SetQuickPrintStaple(first corner, right edge, finisher 3)",
       [&](CPanelDlg& p, SummaryNode*) {
         // SetQuickPrintStaple takes its position from the settings block and not from an
         // argument, so code 2 has to be stored there first.
         auto* settings = reinterpret_cast<DriverSettingsFields*>(pd.GetDriverSettings());
         settings->Staple = static_cast<uint16_t>(SettingsBit::StapleOn | 2);
         // The same code names different corners on different finishers. With the right edge
         // bound, code 2 reads "Top right corner" on kind 3 and "Bottom right corner" on kind 1,
         // which an earlier row had set; the kind must be chosen before the line is written.
         p.SetFinisherKind(3);
         p.SetQuickPrintStaple(pd.GetDriverSettings());
         // Dropping the position code again is needed for the UpdateAllLines row, which rebuilds
         // the staple line from the settings and expects "None".
         settings->Staple = SettingsBit::StapleOn;
       },
       {{"Staple", "Top right corner"}}, "Spool Print", 0, 0},
      {"UpdateProfileName(no profile)", [](CPanelDlg& p, SummaryNode*) { p.UpdateProfileName(false); }, {{"Profile", "Off"}},
       "Spool Print", 0, 0},
      {"Update3DView", [](CPanelDlg& p, SummaryNode*) { p.Update3DView(); }, {}, "Spool Print", 0, 0},
      {"RefreshAll", [](CPanelDlg& p, SummaryNode*) { p.RefreshAll(); }, {}, "Spool Print", 0, 0},
      {"InvalidatePreview", [](CPanelDlg& p, SummaryNode*) { p.InvalidatePreview(0); }, {}, "Spool Print", 0, 0},
      {"UpdateAllLines", [](CPanelDlg& p, SummaryNode*) { p.UpdateAllLines(); },
       {{"Copies", "1"}, {"Orientation", "Portrait"}, {"Pages per Sheet", "None"}, {"Poster", "None"}, {"Collate", "Off"}, {"Staple", "None"}},
       "Staple", 0, 0},
      {"ResetSummaryList", [](CPanelDlg& p, SummaryNode*) { p.ResetSummaryList(); }, {{"Copies", "-"}, {"Staple", "-"}}, "", 0, 0},
  };

  // Gives access to the panel through its tab while the sheet is open. It is declared outside the
  // step so that the pointer can be checked again after the sheet has closed.
  PanelCollection c;
  // Mismatches are gathered as text and reported after the sheet has gone, so one run shows every
  // row that differs, each under the name of its call.
  std::vector<std::string> failures;
  std::vector<std::string> reverseAfterCollate;
  RunSheet(&pd, c, {
      [&](HWND sheet) {
        // A failed ASSERT in here returns from this lambda only; the checks after RunSheet still
        // run.
        CPanelDlg* p = c.tab.panel;
        ASSERT_NE(p, nullptr);
        ASSERT_TRUE(p->IsCreated());
        HWND list = GetDlgItem(p->Window(), CPanelDlg::kSummaryList);
        SummaryNode* heading = p->SummaryHead();
        ASSERT_NE(heading, nullptr);
        auto* settings = reinterpret_cast<DriverSettingsFields*>(pd.GetDriverSettings());
        // These two values are the baseline for the UpdateAllLines row. By then the lines have
        // shown 6 copies and collate "On", and the row expects 1 and "Off", the values stored
        // here.
        settings->CopyCount = 1;
        settings->SettingFlags &= ~SettingsBit::Collate.mask;
        for (const Row& row : rows) {
          row.act(*p, heading);
          // One snapshot serves all comparisons of the row, so they describe the same moment after
          // the call.
          const std::vector<ListLine> lines = ListLines(list);
          for (const ListLine& want : row.lines)
            if (ValueOf(lines, want.label) != want.value)
              failures.push_back(std::string(row.call) + ": " + want.label + " shows \"" + ValueOf(lines, want.label) +
                                 "\", not \"" + want.value + "\"");
          if (Selected(list) != row.selected)
            failures.push_back(std::string(row.call) + ": \"" + Selected(list) + "\" highlighted, not \"" + row.selected + "\"");
          if (p->Mode() != row.mode) failures.push_back(std::string(row.call) + ": mode " + std::to_string(p->Mode()));
          // The table holds the flag as 0 or 1, so it is turned into a bool before it is compared.
          if (p->PosterPreview() != (row.posterPreview != 0)) failures.push_back(std::string(row.call) + ": poster flag");
          // The name is compared as a std::string because comparing two char pointers would
          // compare addresses. Renaming that row without this line would leave reverseAfterCollate
          // empty and fail the check below.
          if (std::string(row.call) == "ShowReverseOrderLine") {
            // The bound is written as i + 1 < size because the body reads the next line, and
            // because size() - 1 would wrap round to a huge number on an empty list.
            for (size_t i = 0; i + 1 < lines.size(); ++i)
              if (lines[i].label == "Collate") reverseAfterCollate.push_back(lines[i + 1].label);
          }
        }
        // The picture is taken after the last row, so it shows the panel with its summary list
        // reset.
        Save(p->Window(), "panel-state.png");
        // Cancelling closes the sheet, which lets RunSheet return and the checks below begin.
        platform::UserClick(GetDlgItem(sheet, IDCANCEL));
      },
  });
  for (const std::string& f : failures) ADD_FAILURE() << f;
  // Comparing with a one-element list also fails when no collate line was found or when more than
  // one was.
  EXPECT_EQ(reverseAfterCollate, std::vector<std::string>{"Reverse Order"}) << "the line comes back below the collate line";
  EXPECT_EQ(c.tab.panel, nullptr) << "the page took the panel down";
}

// The spot colour correction is named only where "PantoneSupport" is a 32-bit value other than
// 0: a value of fewer bytes is no support.
TEST_F(PanelState, TheSpotCorrectionNeedsAWholePantoneValue) {
  auto* model = reinterpret_cast<uint8_t*>(pd.GetModelInfo());
  // Together with the language set next, this is the ground on which the spot correction can have
  // a name of its own; GiveFinisher, which clears the bit and picks another language, is not
  // called here.
  WriteField(model, modelrec::Model::FlagsF, ReadField(model, modelrec::Model::FlagsF) | modelrec::ModelBit::SecondColourVocabulary.mask);
  WriteField(reinterpret_cast<uint8_t*>(pd.GetSetupData()), SetupField::PdlId, PdlLanguage::Zpdl);
  constexpr uint16_t kSpotCorrection = 14;
  struct Stored {
    const char* what;
    std::vector<uint8_t> bytes;
  };
  // The first two entries are the references that the checks address by index, so they must stay
  // first. {1, 0, 0, 0} is the 32-bit value 1 in little-endian order. Each shorter entry also
  // begins with 1, so only its length can make it count as no support.
  const Stored cases[] = {{"no support", {0, 0, 0, 0}}, {"support", {1, 0, 0, 0}}, {"one byte", {1}},
                          {"two bytes", {1, 0}},     {"three bytes", {1, 0, 0}}};
  PanelCollection c;
  std::vector<std::string> shown;
  RunSheet(&pd, c, {
      [&](HWND sheet) {
        CPanelDlg* p = c.tab.panel;
        ASSERT_NE(p, nullptr);
        HWND list = GetDlgItem(p->Window(), CPanelDlg::kSummaryList);
        // Each pass overwrites the same stored value and calls the panel again, so the test relies
        // on the value being looked up at every call and not kept from the first.
        for (const Stored& s : cases) {
          ASSERT_TRUE(pd.SetPrinterDataValue("PantoneSupport", REG_BINARY, s.bytes.data(), static_cast<uint32_t>(s.bytes.size())));
          p->SetColorCorrection(true, kSpotCorrection);
          shown.push_back(ValueOf(ListLines(list), "Colour Adjustment"));
        }
        platform::UserClick(GetDlgItem(sheet, IDCANCEL));
      },
  });
  // This has to be an ASSERT: if the step above left early, shown would be too short for the
  // indexing that follows.
  ASSERT_EQ(shown.size(), std::size(cases));
  // Without this check the loop below would prove nothing, since it would also pass if the line
  // read the same in all five cases.
  EXPECT_NE(shown[1], shown[0]) << "the spot correction has a name of its own";
  for (size_t i = 2; i < shown.size(); ++i) EXPECT_EQ(shown[i], shown[0]) << cases[i].what;
}

// The profile signal another module leaves in the printer's data is consumed once: the
// profile line is refreshed and the signal reset.
TEST_F(PanelState, TheProfileSignalIsConsumedOnce) {
  const char16_t name[] = u"Draft";
  ASSERT_TRUE(pd.SetPrinterDataValue("Qv_CurrProfileNameApp", REG_SZ, name, sizeof name));
  const uint32_t one = 1;
  // The name is stored before the signal is raised, and both before the sheet opens, so the panel
  // finds a complete pair.
  ASSERT_TRUE(pd.SetPrinterDataValue("Qv_UpdateProfile", REG_DWORD, &one, sizeof one));
  PanelCollection c;
  std::string first, second;
  // Starting at 9 keeps a stored 0 apart from a read that delivered nothing, which would leave the
  // 9 in place.
  uint32_t signal = 9, size = sizeof signal;
  int answer = -1;
  RunSheet(&pd, c, {
      [&](HWND sheet) {
        CPanelDlg* p = c.tab.panel;
        ASSERT_NE(p, nullptr);
        HWND list = GetDlgItem(p->Window(), CPanelDlg::kSummaryList);
        // The mode must be entered first, because the answer of 1 checked below is the one for
        // page-preview mode.
        p->EnterPreviewMode();
        answer = p->RefreshProfileState();
        first = ValueOf(ListLines(list), "Profile");
        // Read back between the two refreshes, so the 0 expected below can only stem from the
        // first of them.
        pd.GetPrinterDataValue("Qv_UpdateProfile", &signal, &size);
        // The name changes but the signal is not raised again. A line that followed the name alone
        // would now read "Other"; "Draft" shows that the signal decides.
        const char16_t other[] = u"Other";
        pd.SetPrinterDataValue("Qv_CurrProfileNameApp", REG_SZ, other, sizeof other);
        p->RefreshProfileState();
        second = ValueOf(ListLines(list), "Profile");
        platform::UserClick(GetDlgItem(sheet, IDCANCEL));
      },
  });
  EXPECT_EQ(answer, 1) << "in page-preview mode the preview is drawn again";
  EXPECT_EQ(first, "Draft");
  EXPECT_EQ(signal, 0u);
  EXPECT_EQ(second, "Draft") << "without a new signal the line stays";
}

// A line that two tabs show is set under both headings; with an owner only the line under the
// owner's heading is highlighted.
TEST_F(PanelState, ALineOfTwoTabsIsSetUnderBothAndHighlightedUnderItsOwner) {
  TwoTabCollection c;
  std::vector<std::string> pagesPerSheet, highlighted;
  RunSheet(&pd, c, {
      [&](HWND sheet) {
        CPanelDlg* p = c.tab.panel;
        ASSERT_NE(p, nullptr);
        HWND list = GetDlgItem(p->Window(), CPanelDlg::kSummaryList);
        // Headings are linked through next, so the second tab's heading follows the first. The
        // test for a null head lets the ASSERT report an empty list instead of following a null
        // pointer.
        SummaryNode* second = p->SummaryHead() ? p->SummaryHead()->next : nullptr;
        ASSERT_NE(second, nullptr);
        // The owner is deliberately the second heading: with the first one, a panel that
        // highlighted the first matching line it found would pass as well.
        p->SetNup(4, second);
        // ValueOf would stop at the first match, so the lines are walked here to collect the value
        // under each heading.
        for (const ListLine& line : ListLines(list))
          if (line.label == "Pages per Sheet") pagesPerSheet.push_back(line.value);
        const int item = static_cast<int>(SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
        // Climbs from the highlighted row to the nearest heading above it. With headings in rows 0
        // and 5 and row 7 highlighted, it reads 7, 6 and 5 and stops at the second. Without a
        // highlight item is -1, the loop does not run, and the empty result fails the check at the
        // end.
        for (int i = item; i >= 0; --i) {
          const std::string label = CellText(list, i, 0);
          if (label == "Sample" || label == "Second") {
            highlighted = {CellText(list, item, 0), label};
            break;
          }
        }
        platform::UserClick(GetDlgItem(sheet, IDCANCEL));
      },
  });
  EXPECT_EQ(pagesPerSheet, (std::vector<std::string>{"4", "4"}));
  EXPECT_EQ(highlighted, (std::vector<std::string>{"Pages per Sheet", "Second"}));
}

// On the colour printer the grayscale line's details are the colour adjustment's while the
// colour mode is colour, and the grayscale values again after a grayscale change.
TEST_F(PanelState, ColourDetailsFollowTheAdjustmentAndGiveWayToTheGrayscale) {
  CPrinterData colour;
  OpenPrinter(colour, testmachine::kColour);
  // A fatal failure inside OpenPrinter ends only that function, so the test has to stop by itself
  // before it uses the settings.
  if (HasFatalFailure()) return;
  auto* s = reinterpret_cast<DriverSettingsFields*>(colour.GetDriverSettings());
  s->ColorAdj = 1;
  // The shift binds more tightly than the or, so this is the hue-and-saturation kind combined with
  // a detail value of 1 moved to its place.
  s->ColorAdjFlags = SettingsBit::ColourAdjustHueSaturation | 1 << SettingsBit::ColourAdjustDetailShift;
  // The four values differ so that a mix-up between lines would show, and each is exact in binary,
  // so rounding cannot alter the two printed decimals.
  s->ColorAdjValues[0] = 1.5f;
  s->ColorAdjValues[6] = 0.25f;
  s->ColorAdjValues[7] = 0.5f;
  s->ColorAdjValues[8] = 0.75f;
  PanelCollection c;
  std::vector<ListLine> colourLines, greyLines;
  RunSheet(&colour, c, {
      [&](HWND sheet) {
        CPanelDlg* p = c.tab.panel;
        ASSERT_NE(p, nullptr);
        HWND list = GetDlgItem(p->Window(), CPanelDlg::kSummaryList);
        // The detail lines are built from the settings block passed in, which already holds the
        // adjustment written above.
        p->UpdateColorDetailLines(colour.GetDriverSettings());
        colourLines = ListLines(list);
        // The following snapshot must still show the colour details, which proves that this call
        // did not replace them.
        p->SetGrayscale(1, 2, nullptr);  // no grayscale line on this model: nothing
        const std::vector<ListLine> unchanged = ListLines(list);
        EXPECT_EQ(ValueOf(unchanged, "Hue and saturation"), "On");
        // Writes the grayscale details directly, without going through the grayscale line that
        // this model lacks. The arguments are brightness 1 and contrast 2.
        p->UpdateGrayDetailLines(1, 2);
        greyLines = ListLines(list);
        platform::UserClick(GetDlgItem(sheet, IDCANCEL));
      },
  });
  EXPECT_EQ(ValueOf(colourLines, "Hue and saturation"), "On");
  EXPECT_EQ(ValueOf(colourLines, "Hue shift"), "Red : 1.50") << "the first sector's hue";
  // Lightness, contrast and saturation each under its own label.
  EXPECT_EQ(ValueOf(colourLines, "Lightness"), "0.25");
  // Both sets of details use the label "Contrast", so the value tells them apart: "0.50" from the
  // colour adjustment here, and the whole number "2" after the grayscale change.
  EXPECT_EQ(ValueOf(colourLines, "Contrast"), "0.50");
  EXPECT_EQ(ValueOf(colourLines, "Saturation"), "0.75");
  EXPECT_EQ(ValueOf(colourLines, "Colour balance"), "Off");
  // Brightness belongs to the grayscale details only, so its absence shows that the two sets are
  // not listed together.
  EXPECT_EQ(ValueOf(colourLines, "Brightness"), "(no line)");
  EXPECT_EQ(ValueOf(greyLines, "Brightness"), "1");
  EXPECT_EQ(ValueOf(greyLines, "Contrast"), "2");
  // The colour lines must be gone and not merely followed by the new ones, as ValueOf would still
  // find a leftover.
  EXPECT_EQ(ValueOf(greyLines, "Hue and saturation"), "(no line)");
  EXPECT_EQ(ValueOf(greyLines, "Hue shift"), "(no line)");
}

}  // namespace
