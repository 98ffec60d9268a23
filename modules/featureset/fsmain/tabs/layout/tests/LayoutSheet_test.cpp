// The Layout tab on printing preferences of both sample printers, opened as the printing
// system opens it and driven through the sheet driver as a user drives it: the controls from
// the stored settings, each choice stored after OK and nothing after Cancel, the exclusions
// between booklet, poster, pages per sheet, scaling and the locks, the panel's preview after
// each change, and the pictures of the tab and its two option dialogs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "fsmain/DriverSettingsLayout.h"
#include "optiondialogs/advancedlayout/AdvLayoutDlg.h"
#include "optiondialogs/poster/AdvPosterDlg.h"
#include "platform/settings.h"
#include "platform/text.h"
#include "platform/ui.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/ModulePrivateRecordsLayout.h"
#include "printerdata/PrinterData.h"
#include "printerdata/SetupDataLayout.h"
#include "printerdata/SettingsLockPassword.h"
#include "testmachine.h"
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

// Locks pages per sheet under the settings lock with the lock password stored.
void LockPagesPerSheet(const char16_t* printer, const char* password) {
  {
    CPrinterData pd;
    ASSERT_TRUE(pd.Initialize(nullptr, printer, kEnvironmentX64, true, true, nullptr));
    ASSERT_NE(pd.GetSetupData(), nullptr);
    ASSERT_TRUE(lockpassword::Store(&pd, password));
  }
  ChangeSetup(printer, SetupUiFlag::LockPagesPerSheet.mask | SetupUiFlag::SettingsLockInForce.mask);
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
    testmachine::Make(testmachine::SamplePrinters());
    platform::SetUserLangId(0x0409);
  }
};

TEST_F(LayoutSheet, ControlsFromTheStoredSettingsAndTheTabsPicture) {
  for (const char16_t* printer : {testmachine::kMono, testmachine::kColour}) {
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
    ASSERT_GE(titles.size(), 2u);
    EXPECT_EQ(titles[0], u"Basic");
    EXPECT_EQ(titles[1], u"Layout") << "the Layout tab follows the Basic tab";
  }
}

TEST_F(LayoutSheet, ChoicesAreStoredAfterOkAndNothingAfterCancel) {
  for (const char16_t* printer : {testmachine::kMono, testmachine::kColour}) {
    SCOPED_TRACE(Name(printer));
    for (bool ok : {true, false}) {
      SCOPED_TRACE(ok ? "OK" : "Cancel");
      testmachine::Make(testmachine::SamplePrinters());  // the user's settings as the printer starts with them
      const sheetdriver::SheetOutcome r = sheetdriver::OpenSheet(Preferences(printer), [&](sheetdriver::Driver& d) {
        ASSERT_TRUE(d.Page(u"Layout"));
        d.Click(Tab::kNup);
        EXPECT_TRUE(d.Enabled(Tab::kOrderList));
        d.Select(Tab::kNupList, 1);    // 4 pages a sheet
        d.Select(Tab::kOrderList, 3);  // after the standard order the third of 4 and more: code 6
        d.Click(Tab::kBorders);
          ok ? d.Ok() : d.Cancel();
      });
      ASSERT_EQ(r.why, "");
      EXPECT_EQ(r.failures, "");
      // Printing preferences keep the user's choice after OK, and nothing after Cancel.
      const Stored stored = Read(printer, r.stored);
      EXPECT_EQ(stored.settings.NupPages, ok ? 4 : 1);
      EXPECT_EQ(stored.settings.NupOrder, ok ? 6 : 12);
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
    testmachine::Make(testmachine::SamplePrinters());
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
    // The print size is the paper: both fit percents 100, the page not moved to centre it.
    EXPECT_EQ((after.settings.PrintSizeFlags >> SettingsBit::PrintSizeXShift) & SettingsBit::PrintSizePercentMask, 100u);
    EXPECT_EQ((after.settings.PrintSizeFlags >> SettingsBit::PrintSizeYShift) & SettingsBit::PrintSizePercentMask, 100u);
    EXPECT_EQ(after.settings.ZoomPercent, 100);
    EXPECT_EQ(after.settings.Float516, 0.0f);
    EXPECT_EQ(after.settings.Float520, 0.0f);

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

TEST_F(LayoutSheet, ExclusionsBetweenPagesPerSheetPosterScalingAndLocks) {
  struct State {
    int id;
    bool enabled;
  };
  struct Row {
    const char* name;
    uint32_t locks;
    std::function<void(sheetdriver::Driver&)> act;
    std::vector<State> states;
    const char16_t* scaling;
  };
  const auto click = [](std::vector<int> ids) {
    return [ids](sheetdriver::Driver& d) {
      for (int id : ids) d.Click(id);
    };
  };
  const Row rows[] = {
      {"pages per sheet on", 0, click({Tab::kNup}),
       {{Tab::kNupList, true}, {Tab::kOrderList, true}, {Tab::kBorders, true}, {Tab::kScaling, false},
        {Tab::kScalingSpin, false}, {Tab::kPoster, false}},
       u"100%"},
      {"pages per sheet off again", 0, click({Tab::kNup, Tab::kNup}),
       {{Tab::kNupList, false}, {Tab::kOrderList, false}, {Tab::kScaling, true}, {Tab::kPoster, true}}, u"100%"},
      {"poster on", 0, click({Tab::kPoster}),
       {{Tab::kNup, false}, {Tab::kNupList, false}, {Tab::kScaling, false}, {Tab::kAdvanced, false},
        {Tab::kPosterSizes, true}, {Tab::kPosterFormats, true}, {Tab::kPosterOptions, true}},
       u"100%"},
      {"poster off again", 0, click({Tab::kPoster, Tab::kPoster}),
       {{Tab::kNup, true}, {Tab::kScaling, true}, {Tab::kAdvanced, true}, {Tab::kPosterSizes, false},
        {Tab::kPosterOptions, false}},
       u"100%"},
      {"scaling leaves pages per sheet and the poster free", 0,
       [](sheetdriver::Driver& d) { d.Type(Tab::kScaling, u"150"); }, {{Tab::kNup, true}, {Tab::kPoster, true}},
       u"150"},
      {"pages per sheet locked", SetupUiFlag::LockPagesPerSheet.mask, click({}),
       {{Tab::kNup, false}, {Tab::kNupList, false}, {Tab::kOrderList, false}, {Tab::kScaling, true},
        {Tab::kPoster, true}},
       u"100%"},
  };
  for (const char16_t* printer : {testmachine::kMono, testmachine::kColour}) {
    for (const Row& row : rows) {
      SCOPED_TRACE(Name(printer) + ": " + row.name);
      testmachine::Make(testmachine::SamplePrinters());
      ChangeSetup(printer, row.locks);
      const sheetdriver::SheetOutcome r = sheetdriver::OpenSheet(Preferences(printer), [&](sheetdriver::Driver& d) {
        ASSERT_TRUE(d.Page(u"Layout"));
        EXPECT_FALSE(d.Visible(Tab::kBooklet)) << "models without a booklet show no booklet group";
        row.act(d);
        for (const State& state : row.states) EXPECT_EQ(d.Enabled(state.id), state.enabled) << state.id;
        EXPECT_EQ(d.Text(Tab::kScaling), row.scaling);
        d.Cancel();
      });
      ASSERT_EQ(r.why, "");
      EXPECT_EQ(r.failures, "");
    }
  }
}

// The panel beside the sheet shows each change on the tab: pages per sheet, the poster grid and
// the zoom (on the mono printer, whose printing preferences are the Layout tab alone).
TEST_F(LayoutSheet, ThePanelsPreviewFollowsEachChange) {
  const sheetdriver::SheetOutcome r = sheetdriver::OpenSheet(Preferences(testmachine::kMono), [&](sheetdriver::Driver& d) {
    ASSERT_TRUE(d.Page(u"Layout"));
    HWND panel = PanelOf(d.Window());
    ASSERT_NE(panel, nullptr);
    struct Step {
      std::function<void()> act;
      const char* picture;
    };
    const Step steps[] = {{[] {}, "panel-one-page.png"},
                          {[&] {
                             d.Click(Tab::kNup);
                             d.Select(Tab::kNupList, 1);
                           },
                           "panel-four-pages.png"},
                          {[&] { d.Click(Tab::kNup); }, "panel-one-page-again.png"},
                          {[&] { d.Click(Tab::kPoster); }, "panel-poster.png"},
                          {[&] {
                             d.Click(Tab::kPoster);
                             d.Type(Tab::kScaling, u"150");
                           },
                           "panel-zoom.png"}};
    for (const Step& step : steps) {
      SCOPED_TRACE(step.picture);
      step.act();
      EXPECT_EQ(zotest::CompareWithReference(panel, Reference(step.picture)), "");
    }
    d.Cancel();
  });
  ASSERT_EQ(r.why, "");
  EXPECT_EQ(r.failures, "");
}

// The two option dialogs: what they show from the records, what OK writes and what Cancel
// leaves, and their pictures on each printer.
TEST_F(LayoutSheet, GutterAndPosterOptionsDialogsWriteOnOkOnly) {
  for (const char16_t* printer : {testmachine::kMono, testmachine::kColour}) {
    for (bool ok : {true, false}) {
      SCOPED_TRACE(Name(printer) + (ok ? " OK" : " Cancel"));
      testmachine::Make(testmachine::SamplePrinters());
      std::u16string first, second;
      const sheetdriver::SheetOutcome r = sheetdriver::OpenSheet(Preferences(printer), [&](sheetdriver::Driver& d) {
        ASSERT_TRUE(d.Page(u"Layout"));
        d.OnNextDialog([&](sheetdriver::Driver& dialog) {
          first = dialog.Text(AdvLayoutDlg2::kFirst);
          second = dialog.Text(AdvLayoutDlg2::kSecond);
          EXPECT_EQ(dialog.Checked(AdvLayoutDlg2::kReduce), BST_CHECKED);
          dialog.Type(AdvLayoutDlg2::kFirst, u"0.5");
          dialog.Type(AdvLayoutDlg2::kSecond, u"1.5");  // above the range: the highest width
          EXPECT_EQ(dialog.Text(AdvLayoutDlg2::kSecond), u"1.00");
          dialog.Click(AdvLayoutDlg2::kReduce);
          if (ok) {
            EXPECT_EQ(zotest::CompareWithReference(dialog.Window(), Reference("gutter-" + Name(printer) + ".png")), "");
          }
          ok ? dialog.Ok() : dialog.Cancel();
        });
        d.Click(Tab::kAdvanced);
        d.Click(Tab::kPoster);
        d.OnNextDialog([&](sheetdriver::Driver& dialog) {
          EXPECT_FALSE(dialog.Enabled(CAdvPosterDlg::kWidth)) << "no overlap yet";
          EXPECT_EQ(dialog.Text(CAdvPosterDlg::kWidth), u"0.00");
          dialog.Click(CAdvPosterDlg::kOverlap);
          dialog.Type(CAdvPosterDlg::kWidth, u"1.2");
          dialog.Click(CAdvPosterDlg::kCropMarks);
          if (ok) {
            EXPECT_EQ(zotest::CompareWithReference(dialog.Window(), Reference("poster-" + Name(printer) + ".png")), "");
          }
          ok ? dialog.Ok() : dialog.Cancel();
        });
        d.Click(Tab::kPosterOptions);
        d.Ok();
      });
      ASSERT_EQ(r.why, "");
      EXPECT_EQ(r.failures, "");
      EXPECT_EQ(first, u"0.20") << "the stored 0 is the narrowest gutter, in inches for US English";
      EXPECT_EQ(second, u"0.20");
      const Stored after = Read(printer, r.output);
      // The poster clears the gutters; the dialog's own answer is in the record it wrote.
      EXPECT_EQ(after.overlapOn, ok ? 1u : 0u);
      EXPECT_EQ(after.overlap, ok ? 1200u : 0u);
      EXPECT_EQ(after.cropMarks, ok ? 1u : 0u);
    }
  }
}

// The gutter dialog's own write-back, without the poster that clears the gutters.
TEST_F(LayoutSheet, TheGuttersReachTheSettingsAfterOk) {
  for (bool ok : {true, false}) {
    SCOPED_TRACE(ok ? "OK" : "Cancel");
    testmachine::Make(testmachine::SamplePrinters());
    const sheetdriver::SheetOutcome r = sheetdriver::OpenSheet(Preferences(testmachine::kMono), [&](sheetdriver::Driver& d) {
      ASSERT_TRUE(d.Page(u"Layout"));
      d.OnNextDialog([&](sheetdriver::Driver& dialog) {
        dialog.Type(AdvLayoutDlg2::kFirst, u"0.5");
        dialog.Type(AdvLayoutDlg2::kSecond, u"1.5");
        dialog.Click(AdvLayoutDlg2::kReduce);
        ok ? dialog.Ok() : dialog.Cancel();
      });
      d.Click(Tab::kAdvanced);
      d.Ok();
    });
    ASSERT_EQ(r.why, "");
    const Stored after = Read(testmachine::kMono, r.output);
    EXPECT_DOUBLE_EQ(after.settings.GutterA, ok ? 0.3 : 0.0);
    EXPECT_DOUBLE_EQ(after.settings.GutterB, ok ? 0.8 : 0.0);
    EXPECT_EQ((after.settings.SettingFlags & SettingsBit::GutterNoReduce.mask) != 0, ok);
  }
}

// In a sheet an application opened the reset button restores the printer's default layout: it
// is off while the settings equal the defaults, on after a change, and the reset takes the
// change back.
TEST_F(LayoutSheet, TheResetButtonRestoresThePrintersDefaults) {
  for (const char16_t* printer : {testmachine::kMono, testmachine::kColour}) {
    SCOPED_TRACE(Name(printer));
    sheetdriver::SheetRequest request = Preferences(printer);
    request.asApplication = true;
    request.mode = DM_IN_PROMPT | DM_OUT_BUFFER;
    const sheetdriver::SheetOutcome r = sheetdriver::OpenSheet(request, [&](sheetdriver::Driver& d) {
      ASSERT_TRUE(d.Page(u"Layout"));
      ASSERT_TRUE(d.Visible(Tab::kReset));
      EXPECT_FALSE(d.Enabled(Tab::kReset)) << "nothing differs from the defaults";
      d.Click(Tab::kNup);
      d.Select(Tab::kNupList, 2);  // 6 pages a sheet
      d.Click(Tab::kBorders);
      EXPECT_TRUE(d.Enabled(Tab::kReset));
      d.Click(Tab::kReset);
      EXPECT_EQ(d.Checked(Tab::kNup), BST_UNCHECKED);
      EXPECT_EQ(d.Checked(Tab::kBorders), BST_UNCHECKED);
      EXPECT_FALSE(d.Enabled(Tab::kReset));
      EXPECT_TRUE(d.Enabled(Tab::kScaling)) << "one page a sheet leaves scaling free again";
      d.Type(Tab::kScaling, u"80");
      EXPECT_TRUE(d.Enabled(Tab::kReset));
      d.Ok();
    });
    ASSERT_EQ(r.why, "");
    EXPECT_EQ(r.failures, "");
    const Stored after = Read(printer, r.output);
    EXPECT_EQ(after.settings.NupPages, 1);
    EXPECT_EQ(after.settings.NupFlags & (SettingsBit::NupBorders.mask | SettingsBit::CellsTurned.mask), 0u);
    EXPECT_EQ(after.settings.ScalingPercent, 80);
  }
}

// Whether act asks the page that holds the control to redraw the control's place (the page
// paints the group pictures itself, in their controls' places).
bool RedrawsPlaceOf(sheetdriver::Driver& d, int control, const std::function<void()>& act) {
  HWND page = GetParent(d.Control(control));
  RECT place{};
  if (!page || !GetWindowRect(d.Control(control), &place)) return false;
  MapWindowPoints(nullptr, page, reinterpret_cast<POINT*>(&place), 2);
  bool redrawn = false;
  platform::SetInvalidationRecorder([&](HWND window, const RECT* rect, BOOL) {
    redrawn = redrawn || (window == page && (!rect || (rect->left <= place.left && rect->top <= place.top &&
                                                       rect->right >= place.right && rect->bottom >= place.bottom)));
  });
  act();
  platform::SetInvalidationRecorder({});
  return redrawn;
}

// The poster picture turns grey when pages per sheet take the poster's place and back when
// they give it up: the page redraws it each time.
TEST_F(LayoutSheet, ThePosterPictureIsRedrawnWhenThePosterIsWithheldAndOfferedAgain) {
  const sheetdriver::SheetOutcome r = sheetdriver::OpenSheet(Preferences(testmachine::kMono), [&](sheetdriver::Driver& d) {
    ASSERT_TRUE(d.Page(u"Layout"));
    ASSERT_TRUE(d.Enabled(Tab::kPoster));
    EXPECT_TRUE(RedrawsPlaceOf(d, Tab::kPosterPicture, [&] { d.Click(Tab::kNup); }));
    EXPECT_FALSE(d.Enabled(Tab::kPoster));
    EXPECT_TRUE(RedrawsPlaceOf(d, Tab::kPosterPicture, [&] { d.Click(Tab::kNup); }));
    EXPECT_TRUE(d.Enabled(Tab::kPoster));
    d.Cancel();
  });
  ASSERT_EQ(r.why, "");
  EXPECT_EQ(r.failures, "");
}

// The profile functions' request for the panel's profile line ("Qv_UpdateProfile" 1) is taken
// after every command of the page, one the page passes over included (a list dropped down).
TEST_F(LayoutSheet, TheProfileRequestIsTakenAfterEveryCommand) {
  const auto flag = [](const uint32_t* set) {
    CPrinterData pd;
    EXPECT_TRUE(pd.Initialize(nullptr, testmachine::kMono, kEnvironmentX64, true, true, nullptr));
    if (set) {
      EXPECT_TRUE(pd.SetPrinterDataValue(Tab::kUpdateProfileValue, REG_DWORD, set, sizeof *set));
    }
    uint32_t value = 99, size = sizeof value;
    return pd.GetPrinterDataValue(Tab::kUpdateProfileValue, &value, &size) ? value : 99u;
  };
  const uint32_t one = 1;
  uint32_t after = 99;
  const sheetdriver::SheetOutcome r = sheetdriver::OpenSheet(Preferences(testmachine::kMono), [&](sheetdriver::Driver& d) {
    ASSERT_TRUE(d.Page(u"Layout"));
    ASSERT_EQ(flag(&one), 1u);
    HWND list = d.Control(Tab::kOrderList);
    SendMessageW(GetParent(list), WM_COMMAND, MAKEWPARAM(Tab::kOrderList, CBN_DROPDOWN), reinterpret_cast<LPARAM>(list));
    after = flag(nullptr);
    d.Cancel();
  });
  ASSERT_EQ(r.why, "");
  EXPECT_EQ(r.failures, "");
  EXPECT_EQ(after, 0u);
}

// A profile request is a 32-bit 1: one stored with fewer bytes is no request, and is left as it is.
TEST_F(LayoutSheet, AProfileRequestOfFewerBytesIsNoRequest) {
  std::vector<uint32_t> left;
  const sheetdriver::SheetOutcome r = sheetdriver::OpenSheet(Preferences(testmachine::kMono), [&](sheetdriver::Driver& d) {
    ASSERT_TRUE(d.Page(u"Layout"));
    CPrinterData pd;
    ASSERT_TRUE(pd.Initialize(nullptr, testmachine::kMono, kEnvironmentX64, true, true, nullptr));
    for (uint32_t bytes : {1u, 2u, 3u}) {
      const BYTE one[3] = {1, 0, 0};
      ASSERT_TRUE(pd.SetPrinterDataValue(Tab::kUpdateProfileValue, REG_BINARY, one, bytes));
      HWND list = d.Control(Tab::kOrderList);
      SendMessageW(GetParent(list), WM_COMMAND, MAKEWPARAM(Tab::kOrderList, CBN_DROPDOWN), reinterpret_cast<LPARAM>(list));
      uint32_t size = 0;
      pd.GetPrinterDataValue(Tab::kUpdateProfileValue, nullptr, &size);
      left.push_back(size);
    }
    d.Cancel();
  });
  ASSERT_EQ(r.why, "");
  EXPECT_EQ(left, (std::vector<uint32_t>{1, 2, 3})) << "no value is replaced by a taken request's 0";
}

// Without the user's own choice of units ("IsUserSetChange", a 32-bit value other than 0) the
// tab measures in the units of the language, inches in US English, whatever the setup data
// says; a choice stored with fewer bytes is no choice. The poster sizes show the units.
TEST_F(LayoutSheet, OnlyAWholeUnitsChoiceKeepsTheSetupUnits) {
  struct Stored {
    const char* what;
    std::vector<uint8_t> bytes;  // empty: no value
    bool millimetres;            // the poster sizes in the setup data's millimetres
  };
  const Stored cases[] = {
      {"no choice", {}, false}, {"a choice", {1, 0, 0, 0}, true}, {"one byte", {1}, false}, {"three bytes", {1, 0, 0}, false}};
  for (const Stored& c : cases) {
    SCOPED_TRACE(c.what);
    testmachine::Make(testmachine::SamplePrinters());
    {
      CPrinterData pd;
      ASSERT_TRUE(pd.Initialize(nullptr, testmachine::kMono, kEnvironmentX64, true, true, nullptr));
      ASSERT_NE(pd.GetSetupData(), nullptr);
      WriteField(pd.GetSetupData(), SetupField::Units, uint16_t{2});
      ASSERT_TRUE(pd.SaveSetupData());
      if (!c.bytes.empty()) {
        ASSERT_TRUE(pd.SetPrinterDataValue(AdvLayoutDlg2::kUnitsChosenValue, REG_BINARY, c.bytes.data(),
                                           static_cast<uint32_t>(c.bytes.size())));
      }
    }
    std::u16string size;
    const sheetdriver::SheetOutcome r = sheetdriver::OpenSheet(Preferences(testmachine::kMono), [&](sheetdriver::Driver& d) {
      ASSERT_TRUE(d.Page(u"Layout"));
      d.Click(Tab::kPoster);
      d.Select(Tab::kPosterSizes, 0);
      size = d.SelectionText(Tab::kPosterSizes);
      d.Cancel();
    });
    ASSERT_EQ(r.why, "");
    EXPECT_EQ(size.find(u"mm") != std::u16string::npos, c.millimetres) << std::string(size.begin(), size.end());
  }
}

// Enter on the tab's dialog buttons opens their dialog once and leaves the sheet open.
TEST_F(LayoutSheet, EnterOnTheDialogButtonsOpensTheirDialogOnce) {
  int opened = 0;
  const sheetdriver::SheetOutcome r = sheetdriver::OpenSheet(Preferences(testmachine::kMono), [&](sheetdriver::Driver& d) {
    ASSERT_TRUE(d.Page(u"Layout"));
    d.Click(Tab::kPoster);
    for (int button : {Tab::kAdvanced, Tab::kPosterOptions}) {
      SCOPED_TRACE(button);
      if (button == Tab::kAdvanced) d.Click(Tab::kPoster);  // the gutter button waits for the poster to go
      opened = 0;
      d.OnNextDialog([&](sheetdriver::Driver& dialog) {
        ++opened;
        dialog.Cancel();
      });
      SetFocus(d.Control(button));
      d.Press(sheetdriver::Key::Return);
      EXPECT_EQ(opened, 1);
      EXPECT_TRUE(d.Open()) << "Enter stays with the button";
      if (button == Tab::kAdvanced) d.Click(Tab::kPoster);
    }
    d.Cancel();
  });
  ASSERT_EQ(r.why, "");
  EXPECT_EQ(r.answer, CPSUI_CANCEL);
}

// Pages per sheet locked under the settings lock: the unlock button stands on the page, the
// right password opens the lock for the sheet and the page reloads without it.
TEST_F(LayoutSheet, TheUnlockButtonOpensThePagesPerSheetLock) {
  LockPagesPerSheet(testmachine::kMono, "4711");
  const sheetdriver::SheetOutcome r = sheetdriver::OpenSheet(Preferences(testmachine::kMono), [&](sheetdriver::Driver& d) {
    ASSERT_TRUE(d.Page(u"Layout"));
    EXPECT_FALSE(d.Enabled(Tab::kNup));
    ASSERT_TRUE(d.Visible(CTabPage::kUnlockButtonId));
    d.OnNextDialog([](sheetdriver::Driver& prompt) {
      prompt.Type(1061, u"4711");
      prompt.Ok();
    });
    d.Click(CTabPage::kUnlockButtonId);
    EXPECT_EQ(d.Control(CTabPage::kUnlockButtonId), nullptr) << "the unlock button is gone";
    EXPECT_TRUE(d.Enabled(Tab::kNup)) << "the page reloads without the lock";
    d.Click(Tab::kNup);
    d.Ok();
  });
  ASSERT_EQ(r.why, "");
  EXPECT_EQ(Read(testmachine::kMono, r.output).settings.NupPages, 2);
}

// Where the page puts what its template leaves open (in English; the placement in the other
// languages is the rule table's): the check boxes fitted to their texts, the reset button two
// pixels below its template place, and the unlock button beside it, 33 pixels above the page's
// bottom edge, in the tab's font.
TEST_F(LayoutSheet, CheckBoxesFitTheirTextsAndTheResetRowAndUnlockButtonTheirPlaces) {
  LockPagesPerSheet(testmachine::kMono, "4711");
  // The reset button's top in the page as the template places it (150 dialog units).
  constexpr int kTemplateResetTop = 244;
  {
    sheetdriver::SheetRequest request = Preferences(testmachine::kMono);
    request.asApplication = true;
    request.mode = DM_IN_PROMPT | DM_OUT_BUFFER;
    const sheetdriver::SheetOutcome r = sheetdriver::OpenSheet(request, [&](sheetdriver::Driver& d) {
      ASSERT_TRUE(d.Page(u"Layout"));
      HWND page = GetParent(d.Control(Tab::kNup));
      RECT client{};
      GetClientRect(page, &client);
      const auto place = [page](HWND control) {
        RECT r{};
        GetWindowRect(control, &r);
        MapWindowPoints(nullptr, page, reinterpret_cast<POINT*>(&r), 2);
        return r;
      };
      for (int id : {Tab::kBooklet, Tab::kNup, Tab::kPoster}) {
        SCOPED_TRACE(id);
        HWND box = d.Control(id);
        char text[61] = {};
        const int length = GetWindowTextA(box, text, sizeof text);
        SIZE extent{};
        HDC dc = GetDC(box);
        GetTextExtentPoint32A(dc, text, length, &extent);
        ReleaseDC(box, dc);
        const RECT r = place(box);
        EXPECT_EQ(r.right - r.left, extent.cx - 2 * length + 28);
      }
      const RECT reset = place(d.Control(Tab::kReset));
      EXPECT_EQ(reset.top, kTemplateResetTop + 2);
      ASSERT_TRUE(d.Visible(CTabPage::kUnlockButtonId));
      const RECT unlock = place(d.Control(CTabPage::kUnlockButtonId));
      const int width = reset.right - reset.left;
      EXPECT_EQ(unlock.right - unlock.left, width);
      EXPECT_EQ(unlock.bottom - unlock.top, reset.bottom - reset.top);
      EXPECT_EQ(unlock.left, client.right - 2 * (width + 10));
      EXPECT_EQ(unlock.top, client.bottom - 33);
      EXPECT_EQ(SendMessageW(d.Control(CTabPage::kUnlockButtonId), WM_GETFONT, 0, 0),
                SendMessageW(d.Control(Tab::kNup), WM_GETFONT, 0, 0))
          << "the tab's font";
      d.Cancel();
    });
    ASSERT_EQ(r.why, "");
    EXPECT_EQ(r.failures, "");
  }
}

// In Greek the page-order list drops wider than itself for its longer texts; in English it
// drops as wide as it is.
TEST_F(LayoutSheet, ThePageOrderListDropsWiderInGreek) {
  for (const uint16_t language : {uint16_t{0x0408}, uint16_t{0x0409}}) {
    SCOPED_TRACE(language);
    platform::SetUserLangId(language);
    int dropped = 0, own = 0;
    const sheetdriver::SheetOutcome r = sheetdriver::OpenSheet(Preferences(testmachine::kMono), [&](sheetdriver::Driver& d) {
      ASSERT_TRUE(d.Page(1));
      ASSERT_TRUE(d.Visible(Tab::kOrderList));
      dropped = int(SendMessageW(d.Control(Tab::kOrderList), CB_GETDROPPEDWIDTH, 0, 0));
      RECT list{};
      GetWindowRect(d.Control(Tab::kOrderList), &list);
      own = list.right - list.left;
      d.Cancel();
    });
    platform::SetUserLangId(0x0409);
    ASSERT_EQ(r.why, "");
    EXPECT_EQ(r.failures, "");
    EXPECT_LT(own, 210);
    EXPECT_EQ(dropped, language == 0x0408 ? 210 : own);
  }
}

// A model without booklets (flags C bit 9 on the colour sample) hides the booklet group and
// moves the poster group sideways into its column: onto the booklet's left edge, or its right
// edge in a right-to-left language; the poster picture goes along and is painted there.
TEST_F(LayoutSheet, WithoutBookletsThePosterGroupTakesTheBookletsColumn) {
  constexpr uint32_t kFlagsC = 0x80900000, kNoBookletGroup = modelrec::ModelBit::NoBookletGroup.mask;
  const std::string machine = testmachine::Make(testmachine::SamplePrinters());
  ASSERT_EQ(testmachine::EditModelWord(machine, testmachine::kColour, kFlagsC, kFlagsC | kNoBookletGroup), "");
  for (const uint16_t language : {uint16_t{0x0409}, uint16_t{0x040D}}) {
    SCOPED_TRACE(language);
    const bool rtl = language == 0x040D;
    platform::SetUserLangId(language);
    const sheetdriver::SheetOutcome r = sheetdriver::OpenSheet(Preferences(testmachine::kColour), [&](sheetdriver::Driver& d) {
      ASSERT_TRUE(d.Page(1));
      HWND page = GetParent(d.Control(Tab::kPoster));
      const auto place = [&](int id) {
        RECT r{};
        GetWindowRect(d.Control(id), &r);
        MapWindowPoints(nullptr, page, reinterpret_cast<POINT*>(&r), 2);
        return r;
      };
      for (int id : {Tab::kBooklet, Tab::kBindingLeft, Tab::kBindingRight, Tab::kBookletPicture, Tab::kBindingCaption})
        EXPECT_FALSE(d.Visible(id)) << id;
      const RECT booklet = place(Tab::kBooklet), poster = place(Tab::kPoster);
      if (rtl) {
        EXPECT_EQ(poster.right, booklet.right);
      } else {
        EXPECT_EQ(poster.left, booklet.left);
      }
      EXPECT_EQ(poster.top, booklet.top) << "the template puts the poster beside the booklet";
      // The group keeps its own arrangement: the lists under the check box, the picture at
      // the booklet picture's place.
      const RECT sizes = place(Tab::kPosterSizes), options = place(Tab::kPosterOptions), picture = place(Tab::kPosterPicture);
      const RECT nupList = place(Tab::kOrderList), bookletPicture = place(Tab::kBookletPicture);
      if (!rtl) {
        EXPECT_EQ(sizes.left - poster.left, nupList.left - place(Tab::kNup).left)
            << "indented as the pages-per-sheet group's lists are";
      }
      EXPECT_LE(std::abs(picture.left - bookletPicture.left), 1);
      EXPECT_EQ(picture.top, bookletPicture.top);
      EXPECT_GT(options.top, sizes.top);
      // Nothing shown lies over the picture: a control there paints its background over it.
      for (HWND child = GetWindow(page, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        const int id = GetDlgCtrlID(child);
        if (id == Tab::kPosterPicture || !IsWindowVisible(child)) continue;
        RECT over{};
        const RECT other = place(id);
        EXPECT_FALSE(IntersectRect(&over, &other, &picture)) << "control " << id << " covers the poster picture";
      }
      // Every poster size shows whole in the closed list, in inches and in millimetres: the
      // text field is the list less its arrow button and the field's border.
      HWND sizeList = d.Control(Tab::kPosterSizes);
      const int field = static_cast<int>(sizes.right - sizes.left) - GetSystemMetrics(SM_CXVSCROLL) - 2;
      const LRESULT count = SendMessageW(sizeList, CB_GETCOUNT, 0, 0);
      EXPECT_EQ(count, 4);
      HDC dc = GetDC(sizeList);
      HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(sizeList, WM_GETFONT, 0, 0)));
      for (LRESULT i = 0; i < count; ++i) {
        WCHAR text[128] = {};
        SendMessageW(sizeList, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
        SIZE extent{};
        GetTextExtentPoint32W(dc, text, static_cast<int>(std::u16string_view(text).size()), &extent);
        EXPECT_LE(extent.cx, field) << platform::Utf16ToUtf8(text);
      }
      SelectObject(dc, old);
      ReleaseDC(sizeList, dc);
      // Shown again, the page leaves the group where it moved it.
      ASSERT_TRUE(d.Page(0));
      ASSERT_TRUE(d.Page(1));
      EXPECT_EQ(place(Tab::kPoster).left, poster.left);
      d.Cancel();
    });
    platform::SetUserLangId(0x0409);
    ASSERT_EQ(r.why, "");
    EXPECT_EQ(r.failures, "");
  }
}

// A unit word in the language's letters reaches the poster sizes as written: each entry ends
// in the Hebrew word for millimetres.
TEST_F(LayoutSheet, PosterSizesKeepAUnitWrittenInHebrew) {
  platform::SetUserLangId(0x040D);
  std::vector<std::u16string> entries;
  const sheetdriver::SheetOutcome r = sheetdriver::OpenSheet(Preferences(testmachine::kMono), [&](sheetdriver::Driver& d) {
    ASSERT_TRUE(d.Page(1));
    HWND list = d.Control(Tab::kPosterSizes);
    ASSERT_NE(list, nullptr);
    const LRESULT count = SendMessageW(list, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
      WCHAR text[128] = {};
      SendMessageW(list, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
      entries.emplace_back(text);
    }
    d.Cancel();
  });
  platform::SetUserLangId(0x0409);
  ASSERT_EQ(r.why, "");
  ASSERT_EQ(entries.size(), 4u);
  for (const std::u16string& entry : entries) {
    EXPECT_EQ(entry.find(u'?'), std::u16string::npos) << std::string(entry.begin(), entry.end());
    EXPECT_TRUE(entry.ends_with(u" \u05DE\u05F4\u05DE)")) << std::string(entry.begin(), entry.end());
  }
}

// Right to left: the tab and its dialogs in Hebrew.
TEST_F(LayoutSheet, RightToLeftPictures) {
  platform::SetUserLangId(0x040D);
  const sheetdriver::SheetOutcome r = sheetdriver::OpenSheet(Preferences(testmachine::kMono), [&](sheetdriver::Driver& d) {
    ASSERT_TRUE(d.Page(1));
    EXPECT_EQ(zotest::CompareWithReference(d.Window(), Reference("layout-rtl.png")), "");
    d.OnNextDialog([&](sheetdriver::Driver& dialog) {
      EXPECT_EQ(zotest::CompareWithReference(dialog.Window(), Reference("gutter-rtl.png")), "");
      dialog.Cancel();
    });
    d.Click(Tab::kAdvanced);
    d.Cancel();
  });
  platform::SetUserLangId(0x0409);
  ASSERT_EQ(r.why, "");
  EXPECT_EQ(r.failures, "");
}

}  // namespace
