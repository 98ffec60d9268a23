// The About box and its pages opened and closed as a user does it, over a stored printer with
// the stand-in resource module: the buttons it shows, the driver's modules on the version
// page, the legal notice, the plug-ins of the printer's module records, the status-monitor
// page, and the notification of the sheet's active page when the box closes. Each dialog is
// saved as PNG under dialog-pictures/.
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

#include "about/AboutDlg.h"
#include "AboutFixture.h"
#include "fsmain/DriverSettingsLayout.h"
#include "printerdata/ModelRecordLayout.h"
#include "win/dialog.h"
#include "controlsets/RuleHelpers.h"
#include "platform/ui.h"
#include "printerdata/SetupDataLayout.h"
#include "win/prsht.h"

namespace {

// A window that stands for the sheet's active page and counts the PSN_SETACTIVE it gets.
int g_setActive = 0;
INT_PTR CALLBACK PageProc(HWND, UINT message, WPARAM, LPARAM lParam) {
  if (message == WM_NOTIFY && reinterpret_cast<NMHDR*>(lParam)->code == static_cast<UINT>(PSN_SETACTIVE)) ++g_setActive;
  return FALSE;
}

using AboutBox = AboutMachine;

TEST_F(AboutBox, OpensItsPagesAndClosesAsAUserDoes) {
  owner.sheetFlags = kSheetDevice;
  WriteField(pd.GetSetupData(), SetupField::PdlId, PdlLanguage::PclXl);
  HWND page = CreateDialogParamW(pd.GetResourceModule(), MAKEINTRESOURCEW(400), nullptr, PageProc, 0);
  ASSERT_NE(page, nullptr);
  owner.activePage = page;
  g_setActive = 0;
  struct Seen {
    std::string title, versionButton, plugInButton;
    bool statusShown = true, hiddenShown = true, plugInShown = false, updateShown = true;
    std::vector<std::vector<std::string>> versionRows;
    std::string notice, noticeTitle;
    int plugInRows = -1;
    std::vector<std::string> plugInComments, plugInVersions;
    bool installShown = true, uninstallShown = false, uninstallEnabled = true, okShown = true;
  } seen;
  CAboutDlg box;
  int answer = -1;
  const sheetdriver::DialogOutcome run = sheetdriver::RunDialog(
      [&] { answer = box.DoModal(nullptr, pd.GetDriverSettings(), &collection); },
      [&](sheetdriver::Driver& d) {
        seen.title = platform::Utf16ToUtf8(d.Title());
        seen.versionButton = platform::Utf16ToUtf8(d.Text(2019));
        seen.plugInButton = platform::Utf16ToUtf8(d.Text(1191));
        seen.statusShown = d.Visible(1195);
        seen.hiddenShown = d.Visible(1193);
        seen.updateShown = d.Visible(1192);
        seen.plugInShown = d.Visible(1191);
        Save(d.Window(), "about-box.png");
        d.OnNextDialog([&](sheetdriver::Driver& versions) {
          HWND list = versions.Control(1194);
          const int rows = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
          for (int row = 0; row < rows; ++row) {
            seen.versionRows.emplace_back();
            for (int column = 0; column < 6; ++column) seen.versionRows.back().push_back(Cell(list, row, column));
          }
          Save(versions.Window(), "about-versions.png");
          versions.OnNextDialog([&](sheetdriver::Driver& notice) {
            seen.notice = platform::Utf16ToUtf8(notice.Text(1508));
            seen.noticeTitle = platform::Utf16ToUtf8(notice.Title());
            Save(notice.Window(), "about-legal-notice.png");
            notice.Ok();
          });
          versions.Click(1193);
          versions.Ok();
        });
        d.Click(2019);
        d.OnNextDialog([&](sheetdriver::Driver& plugIns) {
          HWND list = plugIns.Control(1192);
          seen.plugInRows = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
          for (int row = 0; row < seen.plugInRows; ++row) {
            seen.plugInComments.push_back(Cell(list, row, 0));
            seen.plugInVersions.push_back(Cell(list, row, 2));
          }
          seen.installShown = plugIns.Visible(10);
          seen.uninstallShown = plugIns.Visible(1857);
          seen.okShown = plugIns.Visible(IDOK);
          seen.uninstallEnabled = plugIns.Enabled(1857);
          Save(plugIns.Window(), "about-plug-ins.png");
          plugIns.Click(1859);
        });
        d.Click(1191);
        d.Ok();
      });
  EXPECT_EQ(run.failures, "");
  EXPECT_EQ(answer, 1);

  EXPECT_EQ(seen.title, "About");
  EXPECT_EQ(seen.versionButton, "Version...");
  EXPECT_EQ(seen.plugInButton, "Plug-ins...");
  EXPECT_FALSE(seen.statusShown) << "the status-monitor button never shows in the About box";
  EXPECT_FALSE(seen.hiddenShown);
  EXPECT_FALSE(seen.updateShown);
  EXPECT_TRUE(seen.plugInShown);

  // The dependent files in the spooler's order (the driver's libraries but the rendering one,
  // which is the driver file, the two stand-ins, the two font files, the two base capabilities
  // files), then the model file and the user-interface library; only the driver's own libraries
  // are modules of this driver, each row named without its folder. The user-interface library
  // comes last.
  ASSERT_EQ(box.ModuleCount(), 16);
  std::vector<std::string> names;
  for (int i = 0; i < box.ModuleCount(); ++i) {
    const std::string file = box.Modules()[i].FileName;
    const std::string name = file.substr(file.rfind('\\') + 1);
    if (name.rfind("VZ", 0) == 0 && name.size() == 12 && name.compare(8, 4, ".dll") == 0 && name != "VZRFQX64.dll" &&
        name != "VZRcQX64.dll")
      names.push_back(name);
  }
  ASSERT_EQ(seen.versionRows.size(), names.size());
  for (size_t i = 0; i < names.size(); ++i) {
    EXPECT_EQ(seen.versionRows[i][0], names[i]) << "the name without its folder";
    EXPECT_FALSE(seen.versionRows[i][1].empty()) << names[i];
    EXPECT_NE(seen.versionRows[i][3].find('/'), std::string::npos) << names[i];
    EXPECT_EQ(seen.versionRows[i][4], "Zembria Orlo") << names[i];
  }
  EXPECT_EQ(names.size(), 9u) << "the policy manager client and the watermark and poster plug-ins are among them";
  EXPECT_EQ(seen.versionRows.back()[0], "VZUUQX64.dll");
  EXPECT_EQ(seen.versionRows.back()[2], "Printer driver user interface");
  EXPECT_EQ(seen.noticeTitle, "Legal Notice");
  EXPECT_FALSE(seen.notice.empty());

  // The plug-in page on the device sheet: the optional records (the PDF module's, then the
  // render filter's), Close and Uninstall shown, the install button hidden without
  // "QvPluginCtrl", nothing selected so no uninstall. The render filter's stand-in has no
  // version block: its row has empty texts.
  EXPECT_EQ(seen.plugInRows, 2);
  EXPECT_EQ(seen.plugInComments, (std::vector<std::string>{"PDF generator", ""}));
  ASSERT_EQ(seen.plugInVersions.size(), 2u);
  EXPECT_NE(seen.plugInVersions[0].find('.'), std::string::npos) << seen.plugInVersions[0];
  EXPECT_EQ(seen.plugInVersions[1], "");
  EXPECT_FALSE(seen.installShown);
  EXPECT_TRUE(seen.uninstallShown);
  EXPECT_FALSE(seen.okShown);
  EXPECT_FALSE(seen.uninstallEnabled);

  EXPECT_EQ(g_setActive, 1) << "closing the box tells the active page";
  DestroyWindow(page);
}

// The texts written over the logo stand whole inside its frame: the product title and the
// three copyright lines are the white ink, four bands of rows; the copyright lines are alike
// in height (each has capitals and descenders) and none runs into the frame's last row or
// column, where the drawing is cut. The white texts stand on a dark ground.
TEST_F(AboutBox, TheLogoHoldsTheTitleAndEveryCopyrightLineWhole) {
  struct Band {
    int top, bottom, right;
    COLORREF ground;
  };
  std::vector<Band> bands;
  RECT frame{};
  std::pair<COLORREF, COLORREF> edge;
  const sheetdriver::DialogOutcome run =
      sheetdriver::RunDialog([&] { (void)RunAboutBox(nullptr, pd.GetDriverSettings(), &collection); },
                             [&](sheetdriver::Driver& d) {
                               RECT window{};
                               GetWindowRect(d.Window(), &window);
                               GetWindowRect(d.Control(1112), &frame);
                               OffsetRect(&frame, -window.left, -window.top);
                               HBITMAP picture = platform::RenderWindow(d.Window());
                               HDC dc = CreateCompatibleDC(nullptr);
                               SelectObject(dc, picture);
                               // Around a logo smaller than its frame the frame takes the
                               // logo's background, the dialog's colour here.
                               const int middle = (frame.top + frame.bottom) / 2;
                               edge = {GetPixel(dc, frame.left, middle), GetPixel(dc, frame.left - 1, middle)};
                               bool inBand = false;
                               for (int y = frame.top; y < frame.bottom; ++y) {
                                 int right = -1;
                                 for (int x = frame.left; x < frame.right; ++x)
                                   if (GetPixel(dc, x, y) == RGB(255, 255, 255)) right = x;
                                 // The ground of a line: the picture just before its start.
                                 if (right >= 0 && !inBand)
                                   bands.push_back({y, y + 1, right, GetPixel(dc, frame.left + (frame.right - frame.left) / 4 - 3, y)});
                                 if (right >= 0)
                                   bands.back() = {bands.back().top, y + 1, std::max(bands.back().right, right), bands.back().ground};
                                 inBand = right >= 0;
                               }
                               DeleteDC(dc);
                               DeleteObject(picture);
                               d.Ok();
                             });
  EXPECT_EQ(run.failures, "");
  EXPECT_EQ(edge.first, edge.second) << "the frame is filled with the mark's colour";
  ASSERT_EQ(bands.size(), 4u) << "the title and three copyright lines";
  for (size_t i = 1; i < bands.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(bands[i].bottom - bands[i].top, bands[1].bottom - bands[1].top) << "a line cut at the bottom";
    EXPECT_LT(bands[i].bottom, frame.bottom);
    EXPECT_LT(bands[i].right, frame.right - 1) << "a line cut at the right";
  }
  for (const Band& band : bands) {
    const COLORREF g = band.ground;
    EXPECT_LT(GetRValue(g) * 3 + GetGValue(g) * 6 + GetBValue(g), 1200) << "white on a light ground, " << std::hex << g;
  }
}

TEST_F(AboutBox, ClosingWhileTheDevicePageIsActiveTellsNoPage) {
  HWND page = CreateDialogParamW(pd.GetResourceModule(), MAKEINTRESOURCEW(400), nullptr, PageProc, 0);
  owner.activePage = page;
  owner.activePageHelpId = 15;
  g_setActive = 0;
  int answer = -1;
  const sheetdriver::DialogOutcome run =
      sheetdriver::RunDialog([&] { answer = RunAboutBox(nullptr, pd.GetDriverSettings(), &collection); },
                             [](sheetdriver::Driver& d) { d.Ok(); });
  EXPECT_EQ(run.failures, "");
  EXPECT_EQ(answer, 0);
  EXPECT_EQ(g_setActive, 0);
  DestroyWindow(page);
}

TEST_F(AboutBox, ThePlugInPageIsHiddenForPrintersWithoutPlugIns) {
  struct Case {
    const char* name;
    void (*arrange)(CPrinterData&);
  };
  const Case cases[] = {
      {"XPS language", [](CPrinterData& p) { WriteField(p.GetSetupData(), SetupField::PdlId, PdlLanguage::None); }},
      {"second product", [](CPrinterData& p) { rules::Put(p.GetModelInfo(), modelrec::ModelBit::SecondProduct, true); }},
      {"setup flag", [](CPrinterData& p) { rules::Put(p.GetSetupData(), SetupFlag::AboutPlugInsOff, true); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CPrinterData other;
    ASSERT_TRUE(other.Initialize(nullptr, kPrinter, kEnvironmentX64, true, true, nullptr));
    ASSERT_NE(other.GetDevMode(), nullptr);
    other.SetPrivateRecordsEditable(true);
    WCHAR text[8];
    other.LoadString(915, text, 8, nullptr, false);
    CMainControlSets preparer(nullptr);
    preparer.SetPrinterData(&other);
    ASSERT_NE(preparer.PreparePrivateBlock(&other), nullptr);
    ASSERT_NE(other.GetDriverSettings(), nullptr);
    c.arrange(other);
    CCtrlSetCollectionBase own;
    own.SetPrinterData(&other);
    bool shown = true;
    CAboutDlg box;
    const sheetdriver::DialogOutcome run =
        sheetdriver::RunDialog([&] { box.DoModal(nullptr, other.GetDriverSettings(), &own); },
                               [&](sheetdriver::Driver& d) {
                                 shown = d.Visible(1191);
                                 d.Ok();
                               });
    EXPECT_EQ(run.failures, "");
    EXPECT_FALSE(shown);
  }
}

TEST_F(AboutBox, StatusMonitorPageFollowsThePrinterValueAndStartsTheMonitor) {
  auto* s = reinterpret_cast<DriverSettingsFields*>(pd.GetDriverSettings());
  s->StatusMonitor = 2;
  const uint32_t printerValue = 3;
  ASSERT_TRUE(pd.SetPrinterDataValue("StatusMonitor", REG_DWORD, &printerValue, sizeof printerValue));
  WriteField(pd.GetModelInfo(), modelrec::Model::Word282, uint16_t{1});
  WriteField(pd.GetModelInfo(), modelrec::Model::Word278, uint16_t{0});
  bool checked = true;
  std::string title;
  CAboutStatusMonitorDlg monitor;
  int answer = -1;
  sheetdriver::DialogOutcome run = sheetdriver::RunDialog(
      [&] { answer = monitor.DoModal(nullptr, pd.GetDriverSettings(), &collection); },
      [&](sheetdriver::Driver& d) {
        title = platform::Utf16ToUtf8(d.Title());
        checked = d.Checked(5106) == BST_CHECKED;
        Save(d.Window(), "about-status-monitor.png");
        d.Click(5106);
        d.Click(1016);
        d.Ok();
      });
  EXPECT_EQ(run.failures, "");
  EXPECT_EQ(answer, 1);
  EXPECT_EQ(title, "Status Monitor");
  EXPECT_FALSE(checked) << "mode 3 from the printer value is not mode 1";
  EXPECT_EQ(s->StatusMonitor & 3, 2) << "the check box flips bit 0 only";
  std::vector<platform::ProcessStartRecord> starts = platform::ProcessStartLog();
  ASSERT_EQ(starts.size(), 1u);
  const std::string directory = platform::Utf16ToUtf8(pd.GetDriverDirectory());
  EXPECT_EQ(platform::Utf16ToUtf8(starts[0].application), directory + "VZSTMVM.exe");
  const ModelRecord* model = pd.GetModelInfo();
  const std::string kindAndNumber =
      std::to_string(rules::ModelKind(model)) + std::to_string(ReadField(model, modelrec::Model::SubKind)) + "0";
  EXPECT_EQ(platform::Utf16ToUtf8(starts[0].commandLine),
            directory + "VZSTMVM.exe /O:-1 /T:300 /M:" + kindAndNumber + " /P:\"M420DN\"");
  EXPECT_EQ(starts[0].flags, DWORD{CREATE_NO_WINDOW | NORMAL_PRIORITY_CLASS});

  // Cancel keeps the record as the page found it (the printer value was taken at once).
  s->StatusMonitor = 1;
  CAboutStatusMonitorDlg again;
  run = sheetdriver::RunDialog([&] { answer = again.DoModal(nullptr, pd.GetDriverSettings(), &collection); },
                               [&](sheetdriver::Driver& d) {
                                 checked = d.Checked(5106) == BST_CHECKED;
                                 d.Click(5106);
                                 d.Cancel();
                               });
  EXPECT_EQ(run.failures, "");
  EXPECT_EQ(answer, 0);
  EXPECT_TRUE(checked);
  EXPECT_EQ(s->StatusMonitor & 3, 1);
}

TEST_F(AboutBox, TheModuleIsReachedThroughItsClassAndItsExport) {
  HMODULE module = LoadLibraryW(platform::Utf8ToUtf16(zotest::DriverBuildDir() + "/VZFSQX64.dll").c_str());
  ASSERT_NE(module, nullptr);
  using GetClassFn = void* (*)(const char*, unsigned);
  using RunAboutFn = int (*)(HWND, DriverSettingsRecord*, CApiCtrlSetCollection*, HMODULE);
  auto getClass = reinterpret_cast<GetClassFn>(GetProcAddress(module, "GetClass"));
  auto runAbout = reinterpret_cast<RunAboutFn>(GetProcAddress(module, "RunAbout"));
  ASSERT_NE(getClass, nullptr);
  ASSERT_NE(runAbout, nullptr);
  auto* box = static_cast<BaseDlg*>(getClass("caboutdlg", 14));
  ASSERT_NE(box, nullptr);
  delete box;
  int answer = -1;
  const sheetdriver::DialogOutcome run = sheetdriver::RunDialog(
      [&] { answer = runAbout(nullptr, pd.GetDriverSettings(), &collection, module); },
      [](sheetdriver::Driver& d) { d.Ok(); });
  EXPECT_EQ(run.failures, "");
  EXPECT_EQ(answer, 0);
  FreeLibrary(module);
}

}  // namespace
