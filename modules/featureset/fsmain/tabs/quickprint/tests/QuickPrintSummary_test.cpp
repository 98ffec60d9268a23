// The Quick Print tab's branch of the settings summary, built by the tab over the sample
// printers' records edited in memory (the tab's page never made, so the tab reads its
// description and decides the bar on its own): which settings get a line, their values, the
// black-and-white lock's effect on the record, and no branch for an empty bar.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "SheetOwnerDouble.h"
#include "controlsets/MainControlSets.h"
#include "controlsets/SummaryTree.h"
#include "fsmain/CtrlSetCollectionBase.h"
#include "fsmain/DriverSettingsLayout.h"
#include "printerdata/LoadedLibraryCache.h"
#include "printerdata/PrinterData.h"
#include "printerdata/SetupDataLayout.h"
#include "tabs/quickprint/QuickPrintTab.h"
#include "testmachine.h"

namespace {

namespace SB = SettingsBit;
using Edit = std::function<void(DEVMODEW*, DriverSettingsFields*, SetupData*)>;

class QuickPrintSummary : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    InitLibraryCacheLock();
    testmachine::Make(testmachine::SamplePrinters());
  }
  static void TearDownTestSuite() { DeleteLibraryCacheLock(); }
};

std::string Narrow(const WCHAR* text) {
  std::string s;
  for (; text && *text; ++text) s += static_cast<char>(*text);
  return s;
}

// The branch as "text=value" lines, children indented, a hidden line marked.
std::string Lines(const SummaryTree* tree) {
  if (!tree || !tree->first) return "none";
  std::string out = Narrow(tree->first->text) + "\n";
  for (const SummaryNode* line = tree->first->child; line; line = line->next)
    out += "  " + Narrow(line->text) + "=" + Narrow(line->value) + (line->hidden ? " (hidden)" : "") + "\n";
  return out;
}

Edit Order(std::vector<uint16_t> ids) {
  return [ids](DEVMODEW*, DriverSettingsFields* s, SetupData*) {
    for (int i = 0; i < kSettingsIconBarOrderEntries; ++i)
      WriteField(s, SettingsIconBarOrder(i), i < static_cast<int>(ids.size()) ? ids[static_cast<size_t>(i)] : uint16_t{0xFFFF});
  };
}

TEST_F(QuickPrintSummary, ALineForEachOfTheFirstFiveSettingsOnTheBar) {
  struct Row {
    const char* name;
    const char16_t* printer;
    std::vector<Edit> edits;
    const char* lines;
    uint16_t colourModeAfter;  // the record's colour mode after the summary
  };
  const Row rows[] = {
      {"mono, the description's bar (the stored bin takes reverse order away: its line hidden)", testmachine::kMono, {},
       "Quick Print\n  Orientation:=Portrait\n  Collate:=On\n  Reverse Order:=Off (hidden)\n  Print on Both Sides:=None\n"
       "  Pages per Sheet:=None\n", 0},
      {"colour, landscape, duplex short edge, four pages a sheet, reverse order not with this bin", testmachine::kColour,
       {[](DEVMODEW* dm, DriverSettingsFields* s, SetupData*) {
         dm->dmOrientation = DMORIENT_LANDSCAPE;
         s->DuplexFlags |= SB::DuplexOn.mask;
         s->DuplexBinding = settingsbit::BindingShortEdge;
         s->NupPages = 4;
         s->SettingFlags |= SB::BinWithoutReverse.mask | SB::ReverseOrder.mask;
       }},
       "Quick Print\n  Orientation:=Landscape\n  Colour Mode:=Colour\n  Collate:=On\n  Reverse Order:=On (hidden)\n"
       "  Print on Both Sides:=Short edge\n  Pages per Sheet:=4\n", 0},
      {"colour, the black-and-white lock: black and white, written into the record", testmachine::kColour,
       {[](DEVMODEW*, DriverSettingsFields*, SetupData* setup) { WriteBit(setup, SetupUiFlag::MonochromeLock, true); }},
       "Quick Print\n  Orientation:=Portrait\n  Colour Mode:=Black and White\n  Collate:=On\n  Reverse Order:=Off (hidden)\n"
       "  Print on Both Sides:=None\n  Pages per Sheet:=None\n", 2},
      {"six on the bar: the first five in item order (stapling has no line)", testmachine::kColour,
       {Order({5956, 5954, 5953, 5952, 5951, 5950}),
        [](DEVMODEW*, DriverSettingsFields* s, SetupData*) { s->Staple = SB::StapleOn.mask | 2; }},
       "Quick Print\n  Orientation:=Portrait\n  Colour Mode:=Colour\n  Collate:=On\n  Reverse Order:=Off (hidden)\n"
       "  Print on Both Sides:=None\n  Pages per Sheet:=None\n", 0},
      {"stapling and punching on the bar, the finisher installed", testmachine::kColour,
       {Order({5956, 5957}), [](DEVMODEW*, DriverSettingsFields* s, SetupData* setup) {
          s->Staple = SB::StapleOn.mask | 2;
          s->Punch = SB::PunchOn.mask | 3;
          WriteField(setup, SetupField::PunchUnitKind, 2);
          WriteField(setup, SetupField::InstalledOptions, 4);
        }},
       "Quick Print\n  Staple:=Top left corner\n  Punch:=3 holes\n", 0},
      // No installed bin punches: the default finishing bins take punching back.
      {"punching on without the finisher", testmachine::kColour,
       {Order({5957}), [](DEVMODEW*, DriverSettingsFields* s, SetupData* setup) {
          s->Punch = SB::PunchOn.mask | 3;
          WriteField(setup, SetupField::PunchUnitKind, 2);
        }},
       "Quick Print\n  Punch:=None\n", 0},
      {"DimPrint at level 2 on the mono printer (no level count: medium)", testmachine::kMono,
       {Order({5955}), [](DEVMODEW*, DriverSettingsFields* s, SetupData*) {
          s->SettingFlags |= 2u << SB::DimPrintShift;
        }},
       "Quick Print\n  Toner Save=Medium\n", 0},
      {"an empty bar: no branch", testmachine::kMono, {Order({})}, "none", 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    CPrinterData pd;
    ASSERT_TRUE(pd.Initialize(nullptr, row.printer, kEnvironmentX64, true, true, nullptr));
    pd.SetPrivateRecordsEditable(true);
    CMainControlSets preparer(nullptr);
    preparer.SetPrinterData(&pd);
    ASSERT_NE(preparer.PreparePrivateBlock(&pd), nullptr);
    WCHAR text[8];
    pd.LoadString(915, text, 8, nullptr, false);  // loads the resource module, as the sheet owner's first text does
    auto* s = reinterpret_cast<DriverSettingsFields*>(pd.GetDriverSettings());
    for (const Edit& e : row.edits) e(pd.GetDevMode(), s, pd.GetSetupData());
    CCtrlSetCollectionBase collection;
    SheetOwnerDouble owner;
    collection.SetPrinterData(&pd);
    collection.SetUIManager(&owner);
    CControlSetQuickPrint tab;
    tab.SetCollection(&collection);
    EXPECT_EQ(Lines(tab.BuildSummary()), row.lines);
    EXPECT_EQ(s->ColorMode & SB::ColourModeMask, row.colourModeAfter);
  }
}

// The output-bin lookup the sheet owner asks every tab: another kind is not the tab's (-1),
// another list, or a code no installed bin has, finds nothing (-2); the installed bin of a
// code gives its index, written back (the colour printer's first bin, code 1, is installed;
// its second, code 16, is an option not installed).
TEST_F(QuickPrintSummary, TheOutputBinLookup) {
  CPrinterData pd;
  ASSERT_TRUE(pd.Initialize(nullptr, testmachine::kColour, kEnvironmentX64, true, true, nullptr));
  CCtrlSetCollectionBase collection;
  SheetOwnerDouble owner;
  collection.SetPrinterData(&pd);
  collection.SetUIManager(&owner);
  CControlSetQuickPrint tab;
  tab.SetCollection(&collection);
  (void)tab.BuildSummary();  // takes the records, as the sheet's summary does first
  struct Row {
    const char* name;
    uint32_t kind;
    intptr_t code;
    uint32_t list;
    int answer;
    intptr_t codeAfter;
  };
  const Row rows[] = {
      {"another kind", 4, 0, 1001, -1, 0},
      {"another list", 5, 0, 1002, -2, 0},
      {"the standard bin's code (installed, the first)", 5, 1, 1001, 0, 0},
      {"a bin the printer has not installed", 5, 16, 1001, -2, 16},
      {"a code no bin has", 5, 4711, 1001, -2, 4711},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    intptr_t code = row.code;
    EXPECT_EQ(tab.FindItemIndex(row.kind, reinterpret_cast<intptr_t>(&code), row.list), row.answer);
    EXPECT_EQ(code, row.codeAfter);
  }
}

}  // namespace
