// The panel's window as a sheet's tabs and its user meet it: made once per object, placed to
// the left of the sheet (the sheet moved right when there is no room), its mode buttons
// switching the picture area, the sheet's panel button toggling it, the summary's headings
// opened and closed by a click on their sign, a double click or Enter, and the closed ones
// remembered for the user and printer.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "PanelHost.h"
#include "fsmain/DriverSettingsLayout.h"
#include "platform/settings.h"
#include "printerdata/CustomPaperListLayout.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/SetupDataLayout.h"
#include "sheetdriver.h"
#include "win/window.h"

namespace {

// A top-level window standing for the sheet, at x with the given width.
HWND MakeSheet(int x) {
  return CreateWindowExW(0, u"Static", u"Printing Preferences", WS_POPUP | WS_VISIBLE, x, 40, 400, 500, nullptr,
                         nullptr, nullptr, nullptr);
}

int Left(HWND window) {
  RECT r{};
  GetWindowRect(window, &r);
  return r.left;
}
int WidthOf(HWND window) {
  RECT r{};
  GetWindowRect(window, &r);
  return r.right - r.left;
}

// A click of the mouse in the list at a point of its client area (a double click with dbl).
void ClickList(HWND list, POINT at, bool dbl) {
  PostMessageW(list, dbl ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
  PostMessageW(list, WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
  platform::PumpMessages();
}

int Items(HWND list) { return static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0)); }

class PanelWindow : public PanelMachine {
 protected:
  // Each test on a machine of its own: the panel remembers its state on the machine (the
  // headings the user closed, the pictures switched off while the printer-view library was
  // missing), and each test starts from the machine as installed.
  void SetUp() override {
    s_dir = testmachine::Make(testmachine::SamplePrinters());
    PanelMachine::SetUp();
    collection.SetPrinterData(&pd);
    collection.SetUIManager(&owner);
    tabs.SetPrinterData(&pd);
    tabs.SetUIManager(&owner);
  }
  // The panel of the tab's collection beside a sheet at x.
  std::unique_ptr<CPanelDlg> Open(HWND sheet) {
    owner.sheetWindow = sheet;
    auto panel = std::make_unique<CPanelDlg>(sheet, pd.GetDriverSettings(), &tabs);
    EXPECT_EQ(panel->Create(sheet, pd.GetDriverSettings(), &tabs), 0);
    return panel;
  }
  PanelCollection tabs;
};

TEST_F(PanelWindow, IsMadeOnceAndPlacedLeftOfTheSheet) {
  struct Case {
    int sheetX;
    bool sheetMoves;
  };
  for (const Case c : {Case{600, false}, Case{100, true}}) {
    HWND sheet = MakeSheet(c.sheetX);
    std::unique_ptr<CPanelDlg> panel = Open(sheet);
    ASSERT_TRUE(panel->IsCreated());
    HWND window = panel->Window();
    const int width = WidthOf(window);
    if (c.sheetMoves) {
      EXPECT_EQ(Left(window), 0) << "no room left of the sheet";
      EXPECT_EQ(Left(sheet), width) << "the sheet makes room";
    } else {
      EXPECT_EQ(Left(window), c.sheetX - width);
      EXPECT_EQ(Left(sheet), c.sheetX);
    }
    EXPECT_FALSE(IsWindowVisible(window)) << "made hidden";
    EXPECT_EQ(panel->Create(sheet, pd.GetDriverSettings(), &tabs), 1) << "a second Create makes no window";
    EXPECT_EQ(panel->Window(), window);
    SendMessageW(window, WM_COMMAND, IDCANCEL, 0);
    EXPECT_FALSE(IsWindow(window)) << "command 2 destroys the window";
    EXPECT_EQ(panel->Create(sheet, pd.GetDriverSettings(), &tabs), 1) << "nor after the window was destroyed";
    EXPECT_TRUE(panel->IsCreated());
    EXPECT_EQ(panel->Window(), nullptr);
    panel->Destroy();
    DestroyWindow(sheet);
  }
}

TEST_F(PanelWindow, ModeButtonsAndThePanelButtonAsAUserPressesThem) {
  HWND sheet = MakeSheet(500);
  std::unique_ptr<CPanelDlg> panel = Open(sheet);
  ASSERT_TRUE(panel->IsCreated());
  SetPropW(sheet, CPanelDlg::kSheetProperty, panel.get());
  panel->Show();
  sheetdriver::Driver user(panel->Window());
  EXPECT_EQ(panel->Mode(), CPanelDlg::kPrinterPicture) << "made in printer-picture mode";
  user.Click(CPanelDlg::kPreviewButton);
  EXPECT_EQ(panel->Mode(), CPanelDlg::kPagePreview);
  user.Click(CPanelDlg::kColourButton);
  EXPECT_EQ(panel->Mode(), CPanelDlg::kColourSample);
  user.Click(CPanelDlg::kPrinterButton);
  EXPECT_EQ(panel->Mode(), CPanelDlg::kPrinterPicture);
  EXPECT_EQ(user.Failures(), "");
  // The sheet's panel button.
  EXPECT_TRUE(IsWindowVisible(panel->Window()));
  CPanelDlg::SwitchPanel(sheet);
  EXPECT_FALSE(IsWindowVisible(panel->Window()));
  EXPECT_FALSE(panel->IsVisible());
  CPanelDlg::SwitchPanel(sheet);
  EXPECT_TRUE(IsWindowVisible(panel->Window()));
  RemovePropW(sheet, CPanelDlg::kSheetProperty);
  CPanelDlg::SwitchPanel(sheet);  // no panel in the property: nothing
  EXPECT_TRUE(IsWindowVisible(panel->Window()));
  // Leaving the page preview.
  panel->ShowPagePreview(false);
  EXPECT_EQ(panel->Mode(), CPanelDlg::kPagePreview);
  panel->LeavePreviewMode();
  EXPECT_EQ(panel->Mode(), CPanelDlg::kPrinterPicture);
  EXPECT_EQ(zotest::CompareWithReference(panel->Window(), std::string(ZO_PANEL_REFERENCE_DIR) + "/printer-picture-mode.png"), "");
  panel->Destroy();
  DestroyWindow(sheet);
}

TEST_F(PanelWindow, HeadingsOpenOnTheirSignADoubleClickOrEnterAndStayClosedForTheUser) {
  HWND sheet = MakeSheet(500);
  std::unique_ptr<CPanelDlg> panel = Open(sheet);
  HWND list = GetDlgItem(panel->Window(), CPanelDlg::kSummaryList);
  const int open = Items(list);
  ASSERT_GT(open, 1);
  RECT sign{}, row{};
  sign.left = LVIR_ICON;
  SendMessageW(list, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&sign));
  row.left = LVIR_BOUNDS;
  SendMessageW(list, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&row));
  const POINT onSign{(sign.left + sign.right) / 2, (sign.top + sign.bottom) / 2};
  const POINT onText{sign.right + 30, onSign.y};
  ClickList(list, onText, false);
  EXPECT_EQ(Items(list), open) << "a click on the heading's text does not close it";
  ClickList(list, onSign, false);
  EXPECT_EQ(Items(list), 1) << "a click on its sign does";
  ClickList(list, onText, true);
  EXPECT_EQ(Items(list), open) << "a double click anywhere opens it";
  ClickList(list, onText, false);  // selects and focuses the heading
  SendMessageW(list, WM_KEYDOWN, VK_RETURN, 0);  // the key as the list sees it
  EXPECT_EQ(Items(list), 1) << "Enter closes the focused, selected heading";
  panel->Destroy();
  panel.reset();
  // The next panel for the same user and printer opens with the heading closed.
  std::unique_ptr<CPanelDlg> again = Open(sheet);
  EXPECT_EQ(Items(GetDlgItem(again->Window(), CPanelDlg::kSummaryList)), 1);
  again->Destroy();
  DestroyWindow(sheet);
}

// In printer-picture mode the panel shows the 3D printer picture that the 3D printer-view
// library draws (its stand-in here), above the mode buttons: the panel's own picture, made
// when its window is, and written back once as its cache file.
TEST_F(PanelWindow, ThePrinterPictureModeShowsThePrinterPicture) {
  zotest::ReplaceWithCopy(std::string(ZO_STANDIN_DIR) + "/VZ3MQX64.dll",
                          platform::WindowsRoot() + "/Windows/System32/spool/drivers/x64/3/VZ3MQX64.dll");
  // A model of the kind and family the library draws, its first output bin chosen.
  ModelRecord* model = pd.GetModelInfo();
  const uint32_t kind = modelrec::ModelBit::KindMask << modelrec::ModelBit::KindShift;
  const uint32_t family = modelrec::ModelBit::SubKindMask << modelrec::ModelBit::SubKindShift;
  WriteField(model, modelrec::Model::FlagsB,
             (ReadField(model, modelrec::Model::FlagsB) & ~(kind | family)) | (1u << modelrec::ModelBit::KindShift) |
                 (5u << modelrec::ModelBit::SubKindShift));
  reinterpret_cast<DriverSettingsFields*>(pd.GetDriverSettings())->OutputBin = 0;
  HWND sheet = MakeSheet(500);
  std::unique_ptr<CPanelDlg> panel = Open(sheet);
  ASSERT_TRUE(panel->IsCreated());
  EXPECT_EQ(panel->Mode(), CPanelDlg::kPrinterPicture);
  panel->Show();
  EXPECT_EQ(zotest::CompareWithReference(panel->Window(), std::string(ZO_PANEL_REFERENCE_DIR) + "/printer-picture-3d.png"), "");
  char16_t name[261] = {};
  uint32_t size = sizeof name;
  EXPECT_TRUE(pd.GetPrinterDataValue("Media3DBmpName", name, &size)) << "the picture's cache file is named";
  panel->Destroy();
  DestroyWindow(sheet);
}

// The panel's paper data: a custom paper index takes its size from the stored custom-size list
// (80-byte records in Vietnamese, 48-byte ones otherwise); without a list the DEVMODE's paper.
TEST_F(PanelWindow, CustomPaperIndexesTakeTheStoredCustomSizes) {
  struct Case {
    const char* name;
    uint16_t language;
    uint32_t stored;  // custom sizes stored
    size_t entry;     // bytes of a stored entry
  };
  const Case cases[] = {{"three narrow sizes", 0x0409, 3, custompaperlist::kEntrySize},
                        {"three wide sizes in Vietnamese", 0x042A, 3, custompaperlist::kWideEntryBytes},
                        {"no sizes", 0x0409, 0, custompaperlist::kEntrySize}};
  auto* setup = reinterpret_cast<uint8_t*>(pd.GetSetupData());
  auto* s = reinterpret_cast<DriverSettingsFields*>(pd.GetDriverSettings());
  const int papers = pd.CountCapabilities(modelrec::kCatPaper);
  ASSERT_GT(papers, 0);
  for (const Case& c : cases) {
    WriteField(setup, SetupField::LanguageOverrideOn, 1);
    WriteField(setup, SetupField::LanguageOverride, c.language);
    std::vector<uint8_t> list(c.stored * c.entry, 0);
    for (uint32_t i = 0; i < c.stored; ++i) {
      uint8_t* e = list.data() + i * c.entry;
      const bool wide = c.entry == custompaperlist::kWideEntryBytes;
      WriteField(e, wide ? custompaperlist::WideWidth : custompaperlist::Width, 1000 + i);
      WriteField(e, wide ? custompaperlist::WideLength : custompaperlist::Length, 2000 + i);
    }
    ASSERT_TRUE(pd.SetPrinterDataValue("JwCPSCount", REG_DWORD, &c.stored, sizeof c.stored));
    if (!list.empty()) {
      ASSERT_TRUE(pd.SetPrinterDataValue("JwCPSData", REG_BINARY, list.data(), static_cast<uint32_t>(list.size())));
    }
    s->PaperSizeIndex = static_cast<uint16_t>(papers + 2);
    s->PrintSizeIndex = 0;
    CPanelDlg panel(nullptr, pd.GetDriverSettings(), &tabs);
    panel.Create(nullptr, pd.GetDriverSettings(), &tabs);
    const PanelPaperData& paper = panel.Paper();
    EXPECT_EQ(paper.paperCount, papers) << c.name;
    if (c.stored) {
      EXPECT_EQ(paper.customPaperWidth, 1002) << c.name << ": the third size";
      EXPECT_EQ(paper.customPaperHeight, 2002) << c.name;
    } else {
      EXPECT_EQ(ReadField(paper.paperRecord, modelrec::Paper::Code), static_cast<uint16_t>(pd.GetDevMode()->dmPaperSize))
          << c.name << ": the DEVMODE's paper";
    }
    const ModelCapabilityRecord* first = pd.FindCapability(modelrec::kCatPaper, 0);
    EXPECT_EQ(std::memcmp(paper.outputPaperRecord, first, PanelPaperData::kRecordBytes), 0) << c.name << ": the first paper";
    panel.Destroy();
  }
  WriteField(setup, SetupField::LanguageOverrideOn, 0);
}

// The finisher kind comes from the installed options: the last installed finisher of the
// third kind wins, the staple finisher gives 2, the inner finisher 1, none 0.
TEST_F(PanelWindow, TheFinisherKindIsTheLastInstalledFinishers) {
  ASSERT_GE(pd.CountCapabilities(modelrec::kCatOption), 2);
  ModelCapabilityRecord* first = pd.FindCapability(modelrec::kCatOption, 0);
  ModelCapabilityRecord* second = pd.FindCapability(modelrec::kCatOption, 1);
  ASSERT_TRUE(first && second);
  struct Case {
    uint16_t firstCode, secondCode;
    uint32_t installed;  // bits of the two options
    uint16_t kind;
  };
  const Case cases[] = {{21, 31, 0x1, 2}, {21, 31, 0x2, 1}, {21, 13, 0x3, 3}, {42, 21, 0x3, 2},
                        {35, 24, 0x0, 0}, {7, 8, 0x3, 0}};
  auto* setup = reinterpret_cast<uint8_t*>(pd.GetSetupData());
  HWND sheet = MakeSheet(500);
  for (const Case& c : cases) {
    WriteField(first, modelrec::Option::Code, c.firstCode);
    WriteField(second, modelrec::Option::Code, c.secondCode);
    WriteField(setup, SetupField::InstalledOptions, c.installed);
    std::unique_ptr<CPanelDlg> panel = Open(sheet);
    EXPECT_EQ(panel->FinisherKind(), c.kind) << c.firstCode << " " << c.secondCode << " installed " << c.installed;
    panel->Destroy();
  }
  DestroyWindow(sheet);
}

// Labels and values are cleaned as the user-interface language writes them: the colon at the
// end (in Vietnamese the first colon anywhere) and the access-key marker ("(&X)" in the
// languages that write it so, else the first "&" unless the text has "&&").
TEST_F(PanelWindow, TextsAreCleanedAsTheLanguageWritesThem) {
  struct Case {
    uint16_t language;
    std::u16string text;
    std::u16string cleaned;
  };
  const Case cases[] = {
      {0x0409, u"&Copies:", u"Copies"},         {0x0409, u"Black && White", u"Black && White"},
      {0x0409, u"Fit & Scale", u"Fit & Scale"}, {0x0409, u"Time: now", u"Time: now"},
      {0x0411, u"Print(&P):", u"Print"},        {0x0411, u"A&B", u"A&B"},
      {0x042A, u"Time: now", u"Time now"},      {0x042A, u"&Copies", u"Copies"},
  };
  auto* setup = reinterpret_cast<uint8_t*>(pd.GetSetupData());
  for (const Case& c : cases) {
    WriteField(setup, SetupField::LanguageOverrideOn, 1);
    WriteField(setup, SetupField::LanguageOverride, c.language);
    CPanelDlg panel(nullptr, pd.GetDriverSettings(), &tabs);
    panel.Create(nullptr, pd.GetDriverSettings(), &tabs);
    ASSERT_EQ(panel.UiLanguage(), c.language);
    std::u16string text = c.text;
    panel.StripColon(text.data());
    panel.StripPanelMnemonic(text.data());
    EXPECT_EQ(std::u16string(text.c_str()), c.cleaned) << std::hex << c.language;
    panel.Destroy();
  }
  WriteField(setup, SetupField::LanguageOverrideOn, 0);
}

// The module's SwitchPanel export, as the sheet owner's panel button calls it: a panel in the
// page window's property whose window was never made is made and shown, then hidden, then
// shown again; without the property nothing happens. The answer is always 0.
TEST_F(PanelWindow, TheModulesSwitchPanelExportMakesShowsAndHidesThePanel) {
  using SwitchPanelFn = int (*)(HWND, DriverSettingsRecord*, CApiCtrlSetCollection*, HMODULE);
  HMODULE module = LoadLibraryW(u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\VZFSQX64.dll");
  ASSERT_NE(module, nullptr);
  const auto switchPanel = reinterpret_cast<SwitchPanelFn>(GetProcAddress(module, "SwitchPanel"));
  ASSERT_NE(switchPanel, nullptr) << "the module exports SwitchPanel";
  HWND sheet = MakeSheet(500);
  owner.sheetWindow = sheet;
  auto panel = std::make_unique<CPanelDlg>(sheet, pd.GetDriverSettings(), &tabs);
  SetPropW(sheet, CPanelDlg::kSheetProperty, panel.get());
  EXPECT_EQ(switchPanel(sheet, pd.GetDriverSettings(), &tabs, module), 0);
  ASSERT_TRUE(panel->IsCreated());
  ASSERT_NE(panel->Window(), nullptr);
  EXPECT_TRUE(IsWindowVisible(panel->Window()));
  EXPECT_EQ(switchPanel(sheet, pd.GetDriverSettings(), &tabs, module), 0);
  EXPECT_FALSE(IsWindowVisible(panel->Window()));
  EXPECT_EQ(switchPanel(sheet, pd.GetDriverSettings(), &tabs, module), 0);
  EXPECT_TRUE(IsWindowVisible(panel->Window()));
  RemovePropW(sheet, CPanelDlg::kSheetProperty);
  EXPECT_EQ(switchPanel(sheet, pd.GetDriverSettings(), &tabs, module), 0);
  EXPECT_TRUE(IsWindowVisible(panel->Window())) << "no panel in the property: nothing";
  panel->Destroy();
  DestroyWindow(sheet);
  FreeLibrary(module);
}

}  // namespace

