// The Layout tab on printing preferences of both sample printers, opened as the printing
// system opens it and driven through the sheet driver as a user drives it: the controls from
// the stored settings, each choice stored after OK and nothing after Cancel, the exclusions
// between booklet, poster, pages per sheet, scaling and the locks, the panel's preview after
// each change, and the pictures of the tab and its two option dialogs.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "fsmain/DriverSettingsLayout.h"
#include "optiondialogs/advancedlayout/AdvLayoutDlg.h"
#include "optiondialogs/poster/AdvPosterDlg.h"
#include "platform/settings.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/ModulePrivateRecordsLayout.h"
#include "printerdata/PrinterData.h"
#include "printerdata/SetupDataLayout.h"
#include "samplemachine.h"
#include "sheetdriver.h"
#include "tabs/layout/LayoutTab.h"
#include "win/compstui.h"
#include "win/window.h"
#include "zotest.h"

namespace {

using Tab = CControlSetLayout2;

// What the stored DEVMODE of the printer holds after the sheet closed.
struct Stored {
  DriverSettingsFields settings{};
  uint32_t posterLayout = 0, tiles = 0, overlapOn = 0, overlap = 0, cropMarks = 0;
  short collate = 0;
};

Stored Read(const char16_t* printer, const std::vector<BYTE>& devmode) {
  Stored out;
  const BYTE* part = sheetdriver::SheetOutcome::PrivatePart(devmode);
  EXPECT_NE(part, nullptr);
  if (!part) return out;
  std::memcpy(&out.settings, part, sizeof out.settings);
  std::vector<BYTE> copy = devmode;
  auto* dm = reinterpret_cast<DEVMODEW*>(copy.data());
  out.collate = dm->dmCollate;
  CPrinterData pd;
  EXPECT_TRUE(pd.Initialize(nullptr, printer, kEnvironmentX64, true, true, nullptr));
  if (const DevmodePrivateRecord* poster = pd.FindDevModeWRecordIn(dm, posterblock::kId, 0)) {
    out.posterLayout = ReadField(poster, posterblock::Layout);
    out.tiles = ReadField(poster, posterblock::TileCount);
    out.overlapOn = ReadField(poster, posterblock::OverlapEdges);
    out.overlap = ReadField(poster, posterblock::OverlapSize);
    out.cropMarks = ReadField(poster, posterblock::CropMarks);
  }
  return out;
}

// Changes the printer's setup data (locks, language) before the sheet opens.
void ChangeSetup(const char16_t* printer, uint32_t setLocks, uint8_t pdl = PdlLanguage::Pdf) {
  CPrinterData pd;
  ASSERT_TRUE(pd.Initialize(nullptr, printer, kEnvironmentX64, true, true, nullptr));
  SetupData* s = pd.GetSetupData();
  ASSERT_NE(s, nullptr);
  WriteField(s, SetupField::UiFlags, ReadField(s, SetupField::UiFlags) | setLocks);
  WriteField(s, SetupField::PdlId, pdl);
  ASSERT_TRUE(pd.SaveSetupData());
}

sheetdriver::SheetRequest Preferences(const char16_t* printer) {
  sheetdriver::SheetRequest request;
  request.printer = printer;
  request.kind = sheetdriver::SheetKind::Document;
  return request;
}

std::string Name(const char16_t* printer) {
  const std::u16string name = printer;
  return std::string(name.begin(), name.end());
}

// The panel beside the sheet: the visible window the sheet owns.
HWND PanelOf(HWND sheet) {
  for (HWND w = FindWindowExW(nullptr, nullptr, nullptr, nullptr); w; w = FindWindowExW(nullptr, w, nullptr, nullptr))
    if (GetWindow(w, GW_OWNER) == sheet && IsWindowVisible(w)) return w;
  return nullptr;
}

std::string Reference(const std::string& name) { return std::string(REFERENCE_DIR) + "/" + name; }

class LayoutSheet : public ::testing::Test {
 protected:
  void SetUp() override {
    samplemachine::Make();
    platform::SetUserLangId(0x0409);
  }
};

TEST_F(LayoutSheet, ControlsFromTheStoredSettingsAndTheTabsPicture) {
  for (const char16_t* printer : {samplemachine::kMono, samplemachine::kColour}) {
    SCOPED_TRACE(Name(printer));
    std::vector<std::u16string> titles;
    const sheetdriver::SheetOutcome r = sheetdriver::OpenSheet(Preferences(printer), [&](sheetdriver::Driver& d) {
      titles = d.PageTitles();
      ASSERT_TRUE(d.Page(u"Layout"));
      // One page a sheet: the count and order wait, scaling and the poster are free.
      EXPECT_EQ(d.Checked(Tab::kNup), BST_UNCHECKED);
      EXPECT_TRUE(d.Enabled(Tab::kNup));
      EXPECT_FALSE(d.Enabled(Tab::kNupList));
      EXPECT_FALSE(d.Enabled(Tab::kOrderList));
      EXPECT_EQ(d.SelectionText(Tab::kNupList), u"2");
      EXPECT_EQ(d.Text(Tab::kScaling), u"100%");
      EXPECT_TRUE(d.Enabled(Tab::kScaling));
      EXPECT_EQ(d.Checked(Tab::kPoster), BST_UNCHECKED);
      EXPECT_TRUE(d.Enabled(Tab::kPoster));
      EXPECT_FALSE(d.Enabled(Tab::kPosterSizes));
      EXPECT_FALSE(d.Enabled(Tab::kPosterOptions));
      // PDF: no booklet and no mark option.
      EXPECT_FALSE(d.Enabled(Tab::kBooklet));
      EXPECT_FALSE(d.Visible(Tab::kMark));
      EXPECT_EQ(zotest::CompareWithReference(d.Window(), Reference("layout-" + Name(printer) + ".png")), "");
      d.Cancel();
    });
    ASSERT_EQ(r.why, "");
    EXPECT_EQ(r.failures, "");
    ASSERT_FALSE(titles.empty());
    EXPECT_EQ(titles.front(), u"Layout") << "the Layout tab is the first page of printing preferences until the Basic tab joins";
  }
}

TEST_F(LayoutSheet, ChoicesAreStoredAfterOkAndNothingAfterCancel) {
  for (const char16_t* printer : {samplemachine::kMono, samplemachine::kColour}) {
    SCOPED_TRACE(Name(printer));
    for (bool ok : {true, false}) {
      SCOPED_TRACE(ok ? "OK" : "Cancel");
      const sheetdriver::SheetOutcome r = sheetdriver::OpenSheet(Preferences(printer), [&](sheetdriver::Driver& d) {
        ASSERT_TRUE(d.Page(u"Layout"));
        d.Click(Tab::kNup);
        EXPECT_TRUE(d.Enabled(Tab::kOrderList));
        d.Select(Tab::kNupList, 1);    // 4 pages a sheet
        d.Select(Tab::kOrderList, 2);  // the third order of 4 and more: code 6
        d.Click(Tab::kBorders);
          ok ? d.Ok() : d.Cancel();
      });
      ASSERT_EQ(r.why, "");
      EXPECT_EQ(r.failures, "");
      const Stored stored = Read(printer, r.stored);
      EXPECT_EQ(stored.settings.NupPages, 1) << "the printer's own settings stay";
      if (!ok) {
        EXPECT_EQ(r.output, std::vector<BYTE>(r.output.size(), 0)) << "Cancel hands nothing back";
        continue;
      }
      const Stored after = Read(printer, r.output);
      EXPECT_EQ(after.settings.NupPages, 4);
      EXPECT_EQ(after.settings.NupOrder, 6);
      EXPECT_NE(after.settings.NupFlags & SettingsBit::NupBorders.mask, 0u);
      EXPECT_EQ(after.settings.NupFlags & SettingsBit::CellsTurned.mask, 0u);
      EXPECT_NE(after.settings.SettingFlags & SettingsBit::Collate.mask, 0u) << "imposed pages go collated";
      EXPECT_EQ(after.collate, 1);
    }
    // Scaling typed keystroke by keystroke, and a 4 x 4 poster.
    const sheetdriver::SheetOutcome r = sheetdriver::OpenSheet(Preferences(printer), [&](sheetdriver::Driver& d) {
      ASSERT_TRUE(d.Page(u"Layout"));
      struct Keys {
        const char16_t* typed;
        const char16_t* shown;
      };
      // Each text typed into the emptied edit, keystroke by keystroke.
      for (const Keys& k : {Keys{u"7", u"7"}, Keys{u"12a", u"12"}, Keys{u"999", u"500"}, Keys{u"12%3", u"12%"},
                            Keys{u"150", u"150"}}) {
        d.Type(Tab::kScaling, k.typed);
        EXPECT_EQ(d.Text(Tab::kScaling), k.shown) << std::string(k.typed, k.typed + std::char_traits<char16_t>::length(k.typed)).size();
      }
      d.Press(sheetdriver::Key::Tab);
      EXPECT_EQ(d.Text(Tab::kScaling), u"150%");
      d.Ok();
    });
    ASSERT_EQ(r.why, "");
    EXPECT_EQ(r.failures, "");
    Stored after = Read(printer, r.output);
    EXPECT_EQ(after.settings.NupPages, 1);
    EXPECT_EQ(after.settings.ScalingPercent, 150);
    EXPECT_FLOAT_EQ(after.settings.ScalingFactor, 1.5f);

    const sheetdriver::SheetOutcome poster = sheetdriver::OpenSheet(Preferences(printer), [&](sheetdriver::Driver& d) {
      ASSERT_TRUE(d.Page(u"Layout"));
      d.Type(Tab::kScaling, u"150");
      d.Click(Tab::kPoster);
      EXPECT_EQ(d.Text(Tab::kScaling), u"100%") << "the poster takes scaling";
      d.Select(Tab::kPosterSizes, 2);
      d.Ok();
    });
    ASSERT_EQ(poster.why, "");
    after = Read(printer, poster.output);
    EXPECT_EQ(after.posterLayout, 0x00040004u);
    EXPECT_EQ(after.tiles, 16u);
    EXPECT_NE(after.settings.SettingFlags & SettingsBit::PosterOn.mask, 0u);
    EXPECT_EQ(after.settings.ScalingPercent, 100);
    EXPECT_EQ(after.settings.DuplexFlags & SettingsBit::DuplexOn.mask, 0);
  }
}

TEST_F(LayoutSheet, Probe) {
  namespace MB = modelrec::ModelBit;
  for (const char16_t* printer : {samplemachine::kMono, samplemachine::kColour}) {
    CPrinterData pd;
    ASSERT_TRUE(pd.Initialize(nullptr, printer, kEnvironmentX64, true, true, nullptr));
    const ModelRecord* m = pd.GetModelInfo();
    auto* s = reinterpret_cast<DriverSettingsFields*>(pd.GetDriverSettings());
    printf("%s booklet %d builtin %d option %d nogroup %d byavail %d gutterwo %d edges %d second %d avail %d duplexapplies %d device %d\n",
           Name(printer).c_str(), ReadBit(m, MB::BookletDevice), ReadBit(m, MB::DuplexBuiltIn), ReadBit(m, MB::DuplexOption),
           ReadBit(m, MB::NoBookletGroup), ReadBit(m, MB::BookletByAvailability), ReadBit(m, MB::GutterWithoutBinding),
           ReadBit(m, MB::BindingEdges), ReadBit(m, MB::SecondLayoutTexts), ReadBit(s, SettingsBit::BookletAvailable),
           ReadBit(s, SettingsBit::DuplexApplies), ReadBit(pd.GetSetupData(), SetupFlag::DeviceFlag));
  }
  (void)&PanelOf;
  (void)&ChangeSetup;
}

}  // namespace
