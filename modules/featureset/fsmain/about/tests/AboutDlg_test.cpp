// The About box and its pages opened and closed as a user does it, over a stored printer with
// the stand-in resource module: the buttons it shows, the driver's modules on the version
// page, the legal notice, the plug-ins of the printer's module records, the status-monitor
// page, and the notification of the sheet's active page when the box closes. Each dialog is
// saved as PNG under dialog-pictures/.
#include <gtest/gtest.h>

#include "about/AboutDlg.h"
#include "AboutFixture.h"
#include "fsmain/DriverSettingsLayout.h"
#include "printerdata/ModelRecordLayout.h"
#include "win/dialog.h"
#include "controlsets/RuleHelpers.h"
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
    int versionRows = -1;
    std::vector<std::string> firstRow;
    std::string notice, noticeTitle;
    int plugInRows = -1;
    std::string plugInComments, plugInVersion;
    bool installShown = true, uninstallShown = false, uninstallEnabled = true, okShown = true;
  } seen;
  CAboutDlg box;
  platform::AddDialogSteps({
      [&](HWND d) {
        seen.title = Title(d);
        seen.versionButton = Text(d, 2019);
        seen.plugInButton = Text(d, 1191);
        seen.statusShown = Shown(d, 1195);
        seen.hiddenShown = Shown(d, 1193);
        seen.updateShown = Shown(d, 1192);
        seen.plugInShown = Shown(d, 1191);
        Save(d, "about-box.png");
        platform::UserClick(GetDlgItem(d, 2019));
      },
      [&](HWND d) {
        HWND list = GetDlgItem(d, 1194);
        seen.versionRows = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
        for (int column = 0; column < 6; ++column) seen.firstRow.push_back(Cell(list, 0, column));
        Save(d, "about-versions.png");
        platform::UserClick(GetDlgItem(d, 1193));
      },
      [&](HWND d) {
        seen.notice = Text(d, 1508);
        seen.noticeTitle = Title(d);
        Save(d, "about-legal-notice.png");
        platform::UserClick(GetDlgItem(d, IDOK));
      },
      [&](HWND d) { platform::UserClick(GetDlgItem(d, IDOK)); },
      [&](HWND d) { platform::UserClick(GetDlgItem(d, 1191)); },
      [&](HWND d) {
        HWND list = GetDlgItem(d, 1192);
        seen.plugInRows = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
        seen.plugInComments = Cell(list, 0, 0);
        seen.plugInVersion = Cell(list, 0, 2);
        seen.installShown = Shown(d, 10);
        seen.uninstallShown = Shown(d, 1857);
        seen.okShown = Shown(d, IDOK);
        seen.uninstallEnabled = Enabled(d, 1857);
        Save(d, "about-plug-ins.png");
        platform::UserClick(GetDlgItem(d, 1859));
      },
      [&](HWND d) { platform::UserClick(GetDlgItem(d, IDOK)); },
  });
  EXPECT_EQ(box.DoModal(nullptr, pd.GetDriverSettings(), &collection), 1);
  EXPECT_EQ(platform::PendingDialogSteps(), 0u);

  EXPECT_EQ(seen.title, "About");
  EXPECT_EQ(seen.versionButton, "Version...");
  EXPECT_EQ(seen.plugInButton, "Plug-ins...");
  EXPECT_FALSE(seen.statusShown) << "the status-monitor button never shows in the About box";
  EXPECT_FALSE(seen.hiddenShown);
  EXPECT_FALSE(seen.updateShown);
  EXPECT_TRUE(seen.plugInShown);

  // The dependent files (the resource module, the model file, the user-interface library) in
  // the spooler's order; only the user-interface library is a module of this driver.
  ASSERT_EQ(box.ModuleCount(), 3);
  EXPECT_EQ(seen.versionRows, 1);
  ASSERT_EQ(seen.firstRow.size(), 6u);
  EXPECT_EQ(seen.firstRow[0], "VZUUQX64.dll") << "the name without its folder";
  EXPECT_FALSE(seen.firstRow[1].empty());
  EXPECT_EQ(seen.firstRow[2], "Printer driver user interface");
  EXPECT_NE(seen.firstRow[3].find('/'), std::string::npos);
  EXPECT_EQ(seen.firstRow[4], "Zembria Orlo");
  EXPECT_EQ(seen.noticeTitle, "Legal Notice");
  EXPECT_FALSE(seen.notice.empty());

  // The plug-in page on the device sheet: the optional record, Close and Uninstall shown, the
  // install button hidden without "QvPluginCtrl", nothing selected so no uninstall.
  // The stand-in resource module has no version block: its row has empty texts.
  EXPECT_EQ(seen.plugInRows, 1);
  EXPECT_EQ(seen.plugInComments, "");
  EXPECT_FALSE(seen.installShown);
  EXPECT_TRUE(seen.uninstallShown);
  EXPECT_FALSE(seen.okShown);
  EXPECT_FALSE(seen.uninstallEnabled);

  EXPECT_EQ(g_setActive, 1) << "closing the box tells the active page";
  DestroyWindow(page);
}

TEST_F(AboutBox, ClosingWhileTheDevicePageIsActiveTellsNoPage) {
  HWND page = CreateDialogParamW(pd.GetResourceModule(), MAKEINTRESOURCEW(400), nullptr, PageProc, 0);
  owner.activePage = page;
  owner.activePageHelpId = 15;
  g_setActive = 0;
  platform::AddDialogSteps({[](HWND d) { platform::UserClick(GetDlgItem(d, IDOK)); }});
  EXPECT_EQ(RunAboutBox(nullptr, pd.GetDriverSettings(), &collection), 0);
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
    ASSERT_TRUE(other.Initialize(nullptr, u"Office", kEnvironmentX64, true, true, nullptr));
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
    platform::AddDialogSteps({[&](HWND d) {
      shown = Shown(d, 1191);
      platform::UserClick(GetDlgItem(d, IDOK));
    }});
    CAboutDlg box;
    box.DoModal(nullptr, other.GetDriverSettings(), &own);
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
  platform::AddDialogSteps({[&](HWND d) {
    title = Title(d);
    checked = IsDlgButtonChecked(d, 5106) == BST_CHECKED;
    Save(d, "about-status-monitor.png");
    platform::UserClick(GetDlgItem(d, 5106));
    platform::UserClick(GetDlgItem(d, 1016));
    platform::UserClick(GetDlgItem(d, IDOK));
  }});
  EXPECT_EQ(monitor.DoModal(nullptr, pd.GetDriverSettings(), &collection), 1);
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
            directory + "VZSTMVM.exe /O:-1 /T:300 /M:" + kindAndNumber + " /P:\"Office\"");
  EXPECT_EQ(starts[0].flags, DWORD{CREATE_NO_WINDOW | NORMAL_PRIORITY_CLASS});

  // Cancel keeps the record as the page found it (the printer value was taken at once).
  s->StatusMonitor = 1;
  CAboutStatusMonitorDlg again;
  platform::AddDialogSteps({[&](HWND d) {
    checked = IsDlgButtonChecked(d, 5106) == BST_CHECKED;
    platform::UserClick(GetDlgItem(d, 5106));
    platform::UserClick(GetDlgItem(d, IDCANCEL));
  }});
  EXPECT_EQ(again.DoModal(nullptr, pd.GetDriverSettings(), &collection), 0);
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
  platform::AddDialogSteps({[](HWND d) { platform::UserClick(GetDlgItem(d, IDOK)); }});
  EXPECT_EQ(runAbout(nullptr, pd.GetDriverSettings(), &collection, module), 0);
  EXPECT_EQ(platform::PendingDialogSteps(), 0u);
  FreeLibrary(module);
}

}  // namespace
