// The Imaging tab's branch of the settings summary under its colour adjustment line: the
// colour list's balance and brightness groups with their values and hidden marks, read from
// the tree the tab builds, on the colour sample printer made a class 4 colour model in memory.
#include <gtest/gtest.h>

#include <string>

#include "SheetOwnerDouble.h"
#include "controlsets/MainControlSets.h"
#include "controlsets/SummaryTree.h"
#include "fsmain/CtrlSetCollectionBase.h"
#include "fsmain/DriverSettingsLayout.h"
#include "printerdata/LoadedLibraryCache.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/PrinterData.h"
#include "printerdata/SetupDataLayout.h"
#include "testmachine.h"
#include "tabs/imaging/ImagingTab.h"

namespace {

namespace SB = SettingsBit;
namespace MB = modelrec::ModelBit;

constexpr uint32_t kClassFour = 4;

// One Imaging tab over a fresh printer data of the colour printer, its model a class 4 colour
// model; the tab's page is never made, so the summary decides colour on its own.
class Bench {
 public:
  Bench() {
    EXPECT_TRUE(pd.Initialize(nullptr, testmachine::kColour, kEnvironmentX64, true, true, nullptr));
    pd.SetPrivateRecordsEditable(true);
    CMainControlSets preparer(nullptr);
    preparer.SetPrinterData(&pd);
    EXPECT_NE(preparer.PreparePrivateBlock(&pd), nullptr);
    WCHAR text[8];
    pd.LoadString(915, text, 8, nullptr, false);  // loads the resource module, as the sheet owner's first text does
    ModelRecord* model = pd.GetModelInfo();
    const uint32_t flags = ReadField(model, modelrec::Model::FlagsB) & ~(MB::ColourClassMask << MB::ColourClassShift);
    WriteField(model, modelrec::Model::FlagsB, flags | kClassFour << MB::ColourClassShift);
    collection.SetPrinterData(&pd);
    collection.SetUIManager(&owner);
    tab.SetCollection(&collection);
  }
  DriverSettingsFields* S() { return reinterpret_cast<DriverSettingsFields*>(pd.GetDriverSettings()); }

  CPrinterData pd;
  CCtrlSetCollectionBase collection;
  SheetOwnerDouble owner;
  CControlSetImagingv2 tab;
};

class ImagingSummary : public ::testing::Test {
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

// A node and its children as "text=value" lines, one level deeper indented by two spaces, a
// hidden node marked "(hidden)" and a closed group "(closed)".
void Lines(const SummaryNode* node, int depth, std::string& out) {
  for (; node; node = node->next) {
    out += std::string(static_cast<size_t>(depth) * 2, ' ') + Narrow(node->text) + "=" + Narrow(node->value);
    if (node->hidden) out += " (hidden)";
    if (node->state == kSummaryClosed) out += " (closed)";
    out += "\n";
    Lines(node->child, depth + 1, out);
  }
}

// The colour adjustment line of the branch and everything under it.
std::string AdjustmentBranch(SummaryTree* tree) {
  if (!tree || !tree->first) return "no branch";
  for (const SummaryNode* section = tree->first->child; section; section = section->next)
    for (const SummaryNode* line = section->child; line; line = line->next)
      if (Narrow(line->text) == "Grayscale Adjustment:") {
        std::string out = Narrow(line->text) + "=" + Narrow(line->value) + "\n";
        Lines(line->child, 1, out);
        return out;
      }
  return "no adjustment line";
}

// The hue-and-saturation group follows adjustment kind 3, the brightness group kind 1, each only with a
// preset chosen; the hue-shift line names the chosen detail (the hue as an integer, the others
// with two decimals). The two greyscale numbers give way to the groups while the colour list
// is in use, and the groups to them in the black-and-white state.
TEST_F(ImagingSummary, HueAndColourBalanceGroupsUnderTheAdjustmentLine) {
  struct Row {
    const char* name;
    uint32_t flags;  // ColorAdjFlags: kind in bits 0-1, detail in bits 2-4
    int32_t choice;  // ColorAdj
    uint16_t mode;   // colour mode
    const char* branch;
  };
  auto flags = [](uint32_t kind, uint32_t detail) { return kind | detail << SB::ColourAdjustDetailShift; };
  const Row rows[] = {
      {"hue page, the fourth sector", flags(SB::ColourAdjustHueSaturation, 4), 2, 0,
       "Grayscale Adjustment:=Natural colours\n"
       "  Brightness=-3 (hidden)\n  Contrast=4 (hidden)\n"
       "  Hue and saturation=On (closed)\n"
       "    Hue shift=Cyan : 1.50\n    Contrast=2.75\n    Lightness=-1.00\n    Saturation=0.25\n"
       "  Colour balance=Off (closed)\n"
       "    Red=-0.50\n    Green=3.00\n    Blue=10.00\n"},
      {"hue page, the rotation", flags(SB::ColourAdjustHueSaturation, SB::ColourAdjustDetailHue), 3, 0,
       "Grayscale Adjustment:=Photo colours\n"
       "  Brightness=-3 (hidden)\n  Contrast=4 (hidden)\n"
       "  Hue and saturation=On (closed)\n"
       "    Hue shift=Hue : -7\n    Contrast=2.75\n    Lightness=-1.00\n    Saturation=0.25\n"
       "  Colour balance=Off (closed)\n"
       "    Red=-0.50\n    Green=3.00\n    Blue=10.00\n"},
      {"hue page, detail 7 (no value: the group's On)", flags(SB::ColourAdjustHueSaturation, SB::ColourAdjustDetailOnOff), 1, 0,
       "Grayscale Adjustment:=Vivid colours\n"
       "  Brightness=-3 (hidden)\n  Contrast=4 (hidden)\n"
       "  Hue and saturation=On (closed)\n"
       "    Hue shift=On\n    Contrast=2.75\n    Lightness=-1.00\n    Saturation=0.25\n"
       "  Colour balance=Off (closed)\n"
       "    Red=-0.50\n    Green=3.00\n    Blue=10.00\n"},
      {"colour balance", flags(SB::ColourAdjustColourBalance, 1), 1, 0,
       "Grayscale Adjustment:=Vivid colours\n"
       "  Brightness=-3 (hidden)\n  Contrast=4 (hidden)\n"
       "  Hue and saturation=Off (closed)\n"
       "    Hue shift=Red : 0.10\n    Contrast=2.75\n    Lightness=-1.00\n    Saturation=0.25\n"
       "  Colour balance=On (closed)\n"
       "    Red=-0.50\n    Green=3.00\n    Blue=10.00\n"},
      {"no preset", flags(SB::ColourAdjustHueSaturation, 4), 0, 0,
       "Grayscale Adjustment:=Standard\n"
       "  Brightness=-3 (hidden)\n  Contrast=4 (hidden)\n"
       "  Hue and saturation=Off (closed)\n"
       "    Hue shift=0\n    Contrast=0.00\n    Lightness=0.00\n    Saturation=0.00\n"
       "  Colour balance=Off (closed)\n"
       "    Red=0.00\n    Green=0.00\n    Blue=0.00\n"},
      {"black and white", flags(SB::ColourAdjustColourBalance, 1), 1, 2,
       "Grayscale Adjustment:=Custom\n"
       "  Brightness=-3\n  Contrast=4\n"
       "  Hue and saturation=Off (hidden) (closed)\n"
       "    Hue shift=Red : 0.10\n    Contrast=2.75\n    Lightness=-1.00\n    Saturation=0.25\n"
       "  Colour balance=On (hidden) (closed)\n"
       "    Red=-0.50\n    Green=3.00\n    Blue=10.00\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Bench b;
    DriverSettingsFields* s = b.S();
    ASSERT_NE(s, nullptr);
    s->ColorMode = static_cast<uint16_t>((s->ColorMode & ~SB::ColourModeMask) | row.mode);
    s->GrayscaleA = -3;
    s->GrayscaleB = 4;
    s->ColorAdjFlags = row.flags;
    s->ColorAdj = row.choice;
    s->ColorAdjHue = -7.0f;  // as the colour dialogs and presets write it
    // Each value its own number, so a value read from a neighbour's place shows.
    const float values[12] = {0.1f, 0.2f, 0.3f, 1.5f, 0.5f, 0.6f, -1.0f, 2.75f, 0.25f, -0.5f, 3.0f, 10.0f};
    for (size_t i = 0; i < 12; ++i) s->ColorAdjValues[i] = values[i];
    EXPECT_EQ(AdjustmentBranch(b.tab.BuildSummary()), row.branch);
  }
}

}  // namespace
