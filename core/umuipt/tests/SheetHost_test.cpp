// The printing-preferences and printer-properties sheets opened as the printing system opens
// them: the common property-sheet host calls the library's DrvDocumentPropertySheets (loaded
// from the driver directory) with INIT, GET_INFO_HEADER, the sheet, SET_RESULT and DESTROY.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "DialogTemplatePatch.h"
#include "EntryMachine.h"
#include "PolicyChecks.h"
#include "testmachine.h"
#include "fsmain/DriverSettingsLayout.h"
#include "platform/ui.h"
#include "printerdata/DevModeLayout.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/PrinterData.h"
#include "printerdata/PrinterValuesLayout.h"
#include "printerdata/SetupDataLayout.h"
#include "qvpolicymgr/ApiQvPolicyMgrDlg.h"
#include "sheetdriver.h"
#include "win/compstui.h"
#include "win/dialog.h"
#include "win/help.h"
#include "umuipt/ApiUIManager.h"
#include "zotest.h"

namespace {

constexpr char16_t kPrinter[] = u"Office";
constexpr const char* kDriverDir = testmachine::kDriverDirectory;

void WriteRecord(CPrinterData& pd, const char* value, const char* file, const char* className) {
  ModuleEntryRecord r{};
  r.dwSize = sizeof r;
  std::strncpy(r.szUIFile, file, sizeof r.szUIFile - 1);
  std::strncpy(r.szUIClass, className, sizeof r.szUIClass - 1);
  std::strncpy(r.szRenderFile, file, sizeof r.szRenderFile - 1);
  r.dwFlags = ModuleActive;
  ASSERT_TRUE(pd.SetModuleRecord(value, &r));
}

class SheetHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The main feature set with a module of test tabs only, so the pages are the test tabs'.
    const std::string build = zotest::DriverBuildDir();
    dir = testmachine::Make({.extraFiles = {build + "/VZFSQX64.dll", std::string(ZO_SHEET_MODULE), std::string(ZO_SHEET_RENDER_MODULE),
         build + "/VZPCQX64.dll", std::string(ZO_STANDIN_DIR) + "/dazezezo.dll"}});
    entrymachine::AddModelPrinter(dir, "Office");
    testmachine::Admin(dir, {"initialize-printer", "Office"});
    CPrinterData pd;
    ASSERT_TRUE(pd.Initialize(nullptr, kPrinter, kEnvironmentX64, true, true, nullptr));
    WriteRecord(pd, "FeatureSet2", "VZTsQX64.dll", "CTestBasicControlSets");
    WriteRecord(pd, "FeatureSet3", "VZTsQX64.dll", "CTestPlugInControlSets");
    ui = LoadLibraryA((std::string(kDriverDir) + "VZUUQX64.dll").c_str());
    ASSERT_NE(ui, nullptr);
    documentSheets = reinterpret_cast<PFNPROPSHEETUI>(GetProcAddress(ui, "DrvDocumentPropertySheets"));
    deviceSheets = reinterpret_cast<PFNPROPSHEETUI>(GetProcAddress(ui, "DrvDevicePropertySheets"));
    ASSERT_TRUE(documentSheets && deviceSheets);
    platform::SetDialogIdleTime(3000);
  }
  void TearDown() override {
    // A step of a sheet that did not open must not run in the next test.
    platform::ClearDialogSteps();
    if (ui) FreeLibrary(ui);
  }

  // Opens printing preferences as an application's DocumentProperties with a prompt does.
  sheetdriver::SheetOutcome OpenDocumentSheet(DWORD fMode, const std::function<void(sheetdriver::Driver&)>& user) {
    sheetdriver::SheetRequest request;
    request.printer = kPrinter;
    request.mode = fMode;
    request.asApplication = true;
    return sheetdriver::OpenSheet(request, user);
  }

  std::string Log() {
    CPrinterData pd;
    if (!pd.Initialize(nullptr, kPrinter, kEnvironmentX64, true, true, nullptr)) return {};
    char text[4096] = {};
    uint32_t size = sizeof text - 1;
    return pd.GetUserValue("SheetTestLog", text, &size) ? std::string(text) : std::string();
  }

  std::string dir;
  HMODULE ui = nullptr;
  PFNPROPSHEETUI documentSheets = nullptr, deviceSheets = nullptr;
};

TEST_F(SheetHostTest, PagesInTitleOrderWithTheSheetButtonsAndApplyHidden) {
  std::vector<std::u16string> titles;
  HWND apply = nullptr, about = nullptr, profile = nullptr;
  const sheetdriver::SheetOutcome r = OpenDocumentSheet(DM_IN_PROMPT | DM_OUT_BUFFER, [&](sheetdriver::Driver& d) {
    HWND sheet = d.Window();
    titles = d.PageTitles();
    apply = GetDlgItem(sheet, 0x3021);
    about = GetDlgItem(sheet, 30000);
    profile = GetDlgItem(sheet, 30001);
    EXPECT_FALSE(IsWindowVisible(apply)) << "printing preferences hide Apply";
    EXPECT_TRUE(about && IsWindowVisible(about));
    EXPECT_TRUE(profile && IsWindowVisible(profile));
    // The sample model is no model of the alternate family: the about control is the maker
    // picture, and "Profile..." starts right of it.
    WCHAR cls[32] = {};
    GetClassNameW(about, cls, 32);
    EXPECT_EQ(std::u16string(cls), u"STATIC");
    RECT a{}, p{};
    GetWindowRect(about, &a);
    GetWindowRect(profile, &p);
    EXPECT_GT(p.left, a.right);
    EXPECT_EQ(SendMessageW(about, WM_SETCURSOR, reinterpret_cast<WPARAM>(about), 0), TRUE) << "the hand over the picture";
    EXPECT_EQ(zotest::CompareWithReference(sheet, ZO_SHEET_REFERENCE_DIR "/printing-preferences.png"), "");
    d.Cancel();
  });
  EXPECT_EQ(r.answer, CPSUI_CANCEL);
  EXPECT_EQ(r.failures, "");
  // Titles 2 and 3 of the basic tabs, then the plug-in's 150; the two tabs of title 2 share
  // one page, named by the last of them. The tabs of title 200 make no page.
  EXPECT_EQ(titles, (std::vector<std::u16string>{u"Basic extras", u"Layout", u"Plug-in"}));
}

TEST_F(SheetHostTest, OkWritesTheSheetsDevModeBackCancelDoesNot) {
  struct Case {
    const char* name;
    UINT button;
    LONG answer;
    short copies;
  } cases[] = {{"ok", IDOK, CPSUI_OK, 7}, {"cancel", IDCANCEL, CPSUI_CANCEL, 0}};
  for (const Case& c : cases) {
    const sheetdriver::SheetOutcome r = OpenDocumentSheet(DM_IN_PROMPT | DM_OUT_BUFFER, [&](sheetdriver::Driver& d) {
      d.Page(u"Plug-in");  // the plug-in's page sets 7 copies when applied
      if (c.button == IDOK) d.Ok();
      else d.Cancel();
    });
    EXPECT_EQ(r.failures, "") << c.name;
    EXPECT_EQ(r.answer, c.answer) << c.name;
    ASSERT_EQ(r.output.size(), devmode::kTotalSize) << c.name;
    const auto* dm = reinterpret_cast<const DEVMODEW*>(r.output.data());
    EXPECT_EQ(dm->dmCopies, c.copies) << c.name;
    if (c.button == IDOK) {
      EXPECT_EQ(dm->dmDriverExtra, devmode::kPrivateSize);
      ASSERT_NE(sheetdriver::SheetOutcome::PrivatePart(r.output), nullptr);
      EXPECT_EQ(ReadField(sheetdriver::SheetOutcome::PrivatePart(r.output), SETTINGS_FIELD(PolicyChanges)), 0u);
    } else {
      EXPECT_EQ(r.output, std::vector<BYTE>(devmode::kTotalSize, 0)) << "Cancel leaves the caller's DEVMODE alone";
    }
    // An application's sheet hands its DEVMODE back and stores nothing of its own.
    ASSERT_FALSE(r.stored.empty());
    EXPECT_NE(reinterpret_cast<const DEVMODEW*>(r.stored.data())->dmCopies, 7) << c.name;
  }
  const std::string log = Log();
  EXPECT_NE(log.find("Plug-in:apply"), std::string::npos) << log;
  EXPECT_NE(log.find("Plug-in:reset"), std::string::npos) << log;
}

// OK on the sheet inside Explorer (this program is also run as explorer.exe, see
// CMakeLists.txt, once under a folder whose name is long in UTF-8) saves the wide name of the
// current profile as "Qv_SaveProfileName", with its terminator and cut to the field; in any
// other process the saved name is left alone.
TEST_F(SheetHostTest, OkInExplorerSavesTheCurrentProfilesWideName) {
  WCHAR path[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  const bool explorer = std::u16string_view(path).find(u"explorer.exe") != std::u16string_view::npos;
  constexpr size_t kUnits = profilenamevalue::kSize / sizeof(char16_t);
  struct Case {
    const char* name;
    std::u16string stored;  // the bytes of "Qv_CurrProfileName", without a terminator of its own
    std::u16string saved;
  } cases[] = {
      {"terminated", std::u16string(u"Travel \u00e9t\u00e9") + u'\0', u"Travel \u00e9t\u00e9"},
      {"field full, no terminator", std::u16string(kUnits, u'W'), std::u16string(kUnits - 1, u'W')},
  };
  for (const Case& c : cases) {
    CPrinterData pd;
    ASSERT_TRUE(pd.Initialize(nullptr, kPrinter, kEnvironmentX64, true, true, nullptr));
    const bool perUser = pd.IsPrinterDataWriteProtected();
    const uint32_t storedBytes = static_cast<uint32_t>(c.stored.size() * sizeof(char16_t));
    ASSERT_TRUE(perUser ? pd.SetUserValue("Qv_CurrProfileName", c.stored.data(), REG_SZ, storedBytes)
                        : pd.SetPrinterDataValue("Qv_CurrProfileName", REG_SZ, c.stored.data(), storedBytes));
    EXPECT_EQ(OpenDocumentSheet(DM_IN_PROMPT | DM_OUT_BUFFER, [](sheetdriver::Driver& d) { d.Ok(); }).failures, "");
    CPrinterData after;
    ASSERT_TRUE(after.Initialize(nullptr, kPrinter, kEnvironmentX64, true, true, nullptr));
    std::vector<char16_t> saved(kUnits + 8, u'?');
    uint32_t size = static_cast<uint32_t>(saved.size() * sizeof(char16_t));
    const bool found = perUser ? after.GetUserValue("Qv_SaveProfileName", saved.data(), &size)
                               : after.GetPrinterDataValue("Qv_SaveProfileName", saved.data(), &size);
    if (!explorer) {
      EXPECT_FALSE(found) << c.name << ": only Explorer's sheet saves the profile name";
      continue;
    }
    ASSERT_TRUE(found) << c.name;
    EXPECT_EQ(size, (c.saved.size() + 1) * sizeof(char16_t)) << c.name;
    EXPECT_EQ(std::u16string(saved.data(), std::min<size_t>(size / sizeof(char16_t), saved.size())),
              c.saved + u'\0')
        << c.name;
  }
}

// An application's sheet merges the application's DEVMODE first: OK on a page that changes
// nothing hands back the application's copies.
TEST_F(SheetHostTest, ApplicationSheetStartsFromTheApplicationsDevMode) {
  std::vector<BYTE> in = entrymachine::DevModeWithSettings(kPrinter);
  ASSERT_FALSE(in.empty());
  auto* dmIn = reinterpret_cast<DEVMODEW*>(in.data());
  dmIn->dmFields |= DM_COPIES;
  dmIn->dmCopies = 3;
  sheetdriver::SheetRequest request;
  request.printer = kPrinter;
  request.mode = DM_IN_BUFFER | DM_IN_PROMPT | DM_OUT_BUFFER;
  request.devmodeIn = in;
  request.asApplication = true;
  bool applyShown = false;
  const sheetdriver::SheetOutcome r = sheetdriver::OpenSheet(request, [&](sheetdriver::Driver& d) {
    applyShown = d.Control(0x3021) && IsWindowVisible(d.Control(0x3021));
    d.Ok();
  });
  EXPECT_EQ(r.answer, CPSUI_OK);
  ASSERT_EQ(r.output.size(), devmode::kTotalSize);
  EXPECT_EQ(reinterpret_cast<const DEVMODEW*>(r.output.data())->dmCopies, 3);
  EXPECT_FALSE(applyShown) << "the sheet host offers no Apply (PSUIHDRF_NOAPPLYNOW)";
}

// A render record whose user-interface file does not begin with "VZRF" binds the file of
// that name with its fourth character made "F", as "CRndrFControlSets".
TEST_F(SheetHostTest, RenderRecordBindsTheRenderFiltersUserInterface) {
  {
    CPrinterData pd;
    ASSERT_TRUE(pd.Initialize(nullptr, kPrinter, kEnvironmentX64, true, true, nullptr));
    WriteRecord(pd, "Render1", "VZTsQX64.dll", "CSomethingElse");
  }
  std::vector<std::u16string> titles;
  OpenDocumentSheet(DM_IN_PROMPT | DM_OUT_BUFFER, [&](sheetdriver::Driver& d) {
    titles = d.PageTitles();
    d.Cancel();
  });
  // Title 20 sorts after the basic tabs' 2 and 3 and before the plug-in's 150.
  EXPECT_EQ(titles, (std::vector<std::u16string>{u"Basic extras", u"Layout", u"Render", u"Plug-in"}));
}

// A first feature-set record that does not match its file (here: of the older, shorter
// layout) makes the sheet rebuild the module records once, then bind the rebuilt ones.
TEST_F(SheetHostTest, AStaleFirstRecordIsRebuiltOnce) {
  {
    CPrinterData pd;
    ASSERT_TRUE(pd.Initialize(nullptr, kPrinter, kEnvironmentX64, true, true, nullptr));
    ModuleEntryRecord first{};
    ASSERT_TRUE(pd.GetModuleRecord("FeatureSet1", &first));
    first.dwSize = 100;
    ASSERT_TRUE(pd.SetModuleRecord("FeatureSet1", &first));
  }
  const sheetdriver::SheetOutcome r = OpenDocumentSheet(DM_IN_PROMPT | DM_OUT_BUFFER, [&](sheetdriver::Driver& d) {
    d.Cancel();
  });
  (void)r;  // the rebuilt records may name no module with tabs: the sheet may not open
  platform::ClearDialogSteps();
  CPrinterData pd;
  ASSERT_TRUE(pd.Initialize(nullptr, kPrinter, kEnvironmentX64, true, true, nullptr));
  ModuleEntryRecord first{};
  ASSERT_TRUE(pd.GetModuleRecord("FeatureSet1", &first));
  EXPECT_EQ(first.dwSize, sizeof first);
  EXPECT_STREQ(first.szUIClass, "CMainControlSets");
}

TEST_F(SheetHostTest, DeviceSheetOffersTheDocumentTabsOfItsModules) {
  sheetdriver::SheetRequest request;
  request.printer = kPrinter;
  request.kind = sheetdriver::SheetKind::Device;
  request.asApplication = true;
  std::vector<std::u16string> titles;
  const sheetdriver::SheetOutcome r = sheetdriver::OpenSheet(request, [&](sheetdriver::Driver& d) {
    titles = d.PageTitles();
    d.Cancel();
  });
  EXPECT_EQ(r.answer, CPSUI_CANCEL);
  // The test module's tabs and the main feature set's Device page, which has no title here:
  // this machine has no resource module to give it one.
  ASSERT_EQ(titles.size(), 4u);
  EXPECT_EQ(std::count(titles.begin(), titles.end(), u""), 1);
}

// Opened as the printing system opens them, the sheets carry the printer's name and their
// own kind: printing preferences hide the Apply button the printing system gives, printer
// properties keep it, also when a call for the other kind comes while the sheet is open.
TEST_F(SheetHostTest, PrintingSystemSheetsNamedByPrinterAndKind) {
  const struct {
    bool document;
    const char16_t* caption;
    bool applyShown;
  } cases[] = {{true, u"Office Printing Preferences", false}, {false, u"Office Properties", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.document ? "document" : "device");
    std::u16string caption;
    bool applyFirst = !c.applyShown, applyLater = !c.applyShown;
    // As the Printers folder opens them (printing preferences: the user's own settings).
    sheetdriver::SheetRequest request;
    request.printer = kPrinter;
    request.kind = c.document ? sheetdriver::SheetKind::Document : sheetdriver::SheetKind::Device;
    const sheetdriver::SheetOutcome r = sheetdriver::OpenSheet(request, [&](sheetdriver::Driver& d) {
      HWND sheet = d.Window();
      WCHAR text[128] = {};
      GetWindowTextW(sheet, text, 128);
      caption = text;
      applyFirst = IsWindowVisible(GetDlgItem(sheet, 0x3021));
      // A sheetless call for the other kind of sheet, then a page made after it.
      if (c.document) EXPECT_EQ(deviceSheets(nullptr, 0), -1);
      else EXPECT_EQ(documentSheets(nullptr, 0), 0);
      // The driver asks for its second page first ("Layout", after the printing system's
      // General page in printer properties); its other pages are made now.
      const int start = c.document ? 1 : 2;
      EXPECT_EQ(d.CurrentPage(), start);
      for (int i = 0; i < static_cast<int>(d.PageTitles().size()); ++i) EXPECT_TRUE(d.Page(i)) << i;
      applyLater = IsWindowVisible(GetDlgItem(sheet, 0x3021));
      d.Page(start);
      EXPECT_EQ(zotest::CompareWithReference(sheet, std::string(ZO_SHEET_REFERENCE_DIR) +
                                                        (c.document ? "/printing-preferences-as-opened.png"
                                                                    : "/printer-properties-as-opened.png")),
                "");
      d.Cancel();
    });
    EXPECT_EQ(r.answer, CPSUI_CANCEL);
    EXPECT_EQ(r.failures, "");
    EXPECT_EQ(caption, c.caption);
    EXPECT_EQ(applyFirst, c.applyShown);
    EXPECT_EQ(applyLater, c.applyShown);
  }
}

// A page whose title has no resource string is named by its control sets' names; a set
// without a name names nothing.
TEST_F(SheetHostTest, AnUnnamedTabLeavesItsPageNamed) {
  {
    CPrinterData pd;
    ASSERT_TRUE(pd.Initialize(nullptr, kPrinter, kEnvironmentX64, true, true, nullptr));
    WriteRecord(pd, "FeatureSet4", "VZTsQX64.dll", "CTestUnnamedControlSets");
  }
  std::vector<std::u16string> titles;
  const sheetdriver::SheetOutcome r = OpenDocumentSheet(DM_IN_PROMPT | DM_OUT_BUFFER, [&](sheetdriver::Driver& d) {
    titles = d.PageTitles();
    d.Cancel();
  });
  EXPECT_EQ(r.answer, CPSUI_CANCEL);
  EXPECT_EQ(titles, (std::vector<std::u16string>{u"Basic extras", u"Layout", u"Plug-in", u"Named"}));
}

// A page whose panel cannot be made is not shown as an empty page of no settings: the sheet
// tells the user in an error box that names the page.
TEST_F(SheetHostTest, APageThatCannotBeMadeIsAnErrorTheUserSees) {
  {
    CPrinterData pd;
    ASSERT_TRUE(pd.Initialize(nullptr, kPrinter, kEnvironmentX64, true, true, nullptr));
    WriteRecord(pd, "FeatureSet4", "VZTsQX64.dll", "CTestBrokenControlSets");
  }
  platform::ClearMessageBoxLog();
  std::vector<std::u16string> titles;
  size_t boxesBefore = 0;
  const sheetdriver::SheetOutcome r = OpenDocumentSheet(DM_IN_PROMPT | DM_OUT_BUFFER, [&](sheetdriver::Driver& d) {
    titles = d.PageTitles();
    boxesBefore = platform::MessageBoxLog().size();
    EXPECT_TRUE(d.Page(3));
    d.Cancel();
  });
  EXPECT_EQ(r.answer, CPSUI_CANCEL);
  EXPECT_EQ(r.failures, "");
  ASSERT_EQ(titles, (std::vector<std::u16string>{u"Basic extras", u"Layout", u"Plug-in", u"Broken"}));
  EXPECT_EQ(boxesBefore, 0u) << "the working first page shows no error";
  const std::vector<platform::MessageBoxRecord> boxes = platform::MessageBoxLog();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].type & MB_ICONMASK, static_cast<UINT>(MB_ICONERROR));
  EXPECT_EQ(boxes[0].text.rfind(u"The page \"Broken\" cannot be shown", 0), 0u);
  EXPECT_NE(Log().find("Broken:no panel"), std::string::npos);
}

// With the resource-strings library in the driver directory the sheet-wide button reads
// "Profile...", its caption from the library's string table.
TEST_F(SheetHostTest, ProfileButtonCaptionFromTheResourceStrings) {
  ASSERT_TRUE(CopyFileA(ZO_STANDIN_DIR "/VZRcQX64.dll", (std::string(kDriverDir) + "VZRcQX64.dll").c_str(), FALSE));
  std::u16string profile;
  const sheetdriver::SheetOutcome r = OpenDocumentSheet(DM_IN_PROMPT | DM_OUT_BUFFER, [&](sheetdriver::Driver& d) {
    HWND sheet = d.Window();
    WCHAR text[64] = {};
    GetWindowTextW(GetDlgItem(sheet, 30001), text, 64);
    profile = text;
    d.Cancel();
  });
  EXPECT_EQ(r.answer, CPSUI_CANCEL);
  EXPECT_EQ(profile, u"Profile...");
}

TEST_F(SheetHostTest, SheetlessCallsKeepTheirAnswers) {
  DOCUMENTPROPERTYHEADER header{};
  header.cbSize = sizeof header;
  EXPECT_EQ(documentSheets(nullptr, reinterpret_cast<LPARAM>(&header)), static_cast<LONG>(devmode::kTotalSize));
  EXPECT_EQ(header.cbOut, devmode::kTotalSize);
  EXPECT_EQ(deviceSheets(nullptr, 0), -1);
}

// The "Advanced Settings" template stretched for two control sets of 150 x 40 and 170 x 30.
TEST(DialogTemplatePatch, StretchesTheTemplateAndMovesBothButtons) {
  HMODULE ui = LoadLibraryA((zotest::DriverBuildDir() + "/VZUUQX64.dll").c_str());
  ASSERT_NE(ui, nullptr);
  HRSRC found = FindResourceW(ui, MAKEINTRESOURCEW(113), RT_DIALOG);
  ASSERT_NE(found, nullptr);
  const DWORD size = SizeofResource(ui, found);
  std::vector<uint8_t> copy(static_cast<const uint8_t*>(LockResource(LoadResource(ui, found))),
                            static_cast<const uint8_t*>(LockResource(LoadResource(ui, found))) + size);
  ASSERT_TRUE(dlgpatch::StretchTwoButtonTemplate(copy.data(), copy.size(), 170, 40 + 30 + 3 + 50));
  HWND dialog = CreateDialogIndirectParamW(ui, reinterpret_cast<LPCDLGTEMPLATEW>(copy.data()), nullptr,
                                           [](HWND, UINT, WPARAM, LPARAM) -> INT_PTR { return 0; }, 0);
  ASSERT_NE(dialog, nullptr);
  RECT ok{0, 0, 1, 1}, cancel{0, 0, 1, 1}, expectOk{68, 102, 68 + 45, 102 + 14}, expectCancel{118, 102, 118 + 45, 102 + 14};
  MapDialogRect(dialog, &expectOk);
  MapDialogRect(dialog, &expectCancel);
  GetWindowRect(GetDlgItem(dialog, IDOK), &ok);
  GetWindowRect(GetDlgItem(dialog, IDCANCEL), &cancel);
  POINT p{ok.left, ok.top}, q{cancel.left, cancel.top};
  ScreenToClient(dialog, &p);
  ScreenToClient(dialog, &q);
  EXPECT_EQ(p.x, expectOk.left);
  EXPECT_EQ(p.y, expectOk.top);
  EXPECT_EQ(q.x, expectCancel.left);
  EXPECT_EQ(q.y, expectCancel.top);
  DestroyWindow(dialog);
  std::vector<uint8_t> cut(copy.begin(), copy.begin() + 20);
  EXPECT_FALSE(dlgpatch::StretchTwoButtonTemplate(cut.data(), cut.size(), 170, 123)) << "a template cut short";
  FreeLibrary(ui);
}

}  // namespace

namespace {

// The per-user policy values at sheet open, applied to a full-size DEVMODE of the sample
// printer M420DN, a black-and-white model: it gets the black-and-white bit whatever the
// values say.
TEST_F(SheetHostTest, UserPoliciesAtSheetOpen) {
  struct Case {
    const char* name;
    std::vector<std::pair<const char16_t*, DWORD>> values;
    uint32_t flagsSet, flagsClear;  // policy flag bits that must be set and clear
    uint8_t nup, nupMarker;
    uint16_t paper;
  } cases[] = {
      {"no values", {}, 1u << 1, 0x7D, 1, 0, 0},
      {"ForceA4 0 forces paper 0", {{u"Policy ForceA4", 0}}, 1u << 2, 0, 1, 0, 0},
      {"ForceA4 2 counts as absent", {{u"Policy ForceA4", 2}}, 0, 1u << 2, 1, 0, 0},
      {"ForceA4 9", {{u"Policy ForceA4", 9}}, 1u << 2, 0, 1, 0, 9},
      {"Nup 1 forces nothing", {{u"Policy Nup", 1}}, 0, 1u << 3, 0, 0, 0},
      {"Nup 4", {{u"Policy Nup", 4}}, 1u << 3, 0, 4, 1, 0},
      {"Color 1", {{u"Policy Color", 1}}, 1u << 1, 0, 1, 0, 0},
      {"Print 1 and QuickPrint 1", {{u"Policy Print", 1}, {u"Policy QuickPrint", 1}}, (1u << 0) | (1u << 4), 0, 1, 0, 0},
  };
  CPrinterData pd;
  ASSERT_TRUE(pd.Initialize(nullptr, kPrinter, kEnvironmentX64, true, true, nullptr));
  ASSERT_NE(pd.GetDevMode(), nullptr);
  const std::u16string key = u"SOFTWARE\\Policies\\Zembria Orlo\\Print Settings";
  for (const Case& c : cases) {
    RegDeleteTreeW(HKEY_CURRENT_USER, key.c_str());
    for (auto& [name, value] : c.values) entrymachine::MakeUserValue(key, name, value);
    std::vector<BYTE> dm(reinterpret_cast<BYTE*>(pd.GetDevMode()),
                         reinterpret_cast<BYTE*>(pd.GetDevMode()) + pd.GetDevModeSize());
    auto* devmode = reinterpret_cast<DEVMODEW*>(dm.data());
    ASSERT_EQ(devmode->dmDriverExtra, devmode::kPrivateSize);
    ApplyUserPolicies(&pd, key.c_str(), pd.GetSetupData(), devmode);
    const BYTE* r = dm.data() + devmode->dmSize;
    const uint32_t flags = ReadField(r, SETTINGS_FIELD(PolicyFlags));
    EXPECT_EQ(flags & c.flagsSet, c.flagsSet) << c.name;
    EXPECT_EQ(flags & c.flagsClear, 0u) << c.name;
    EXPECT_EQ(ReadField(r, SETTINGS_FIELD(PolicyNupPages)), c.nup) << c.name;
    EXPECT_EQ(ReadField(r, SETTINGS_ELEMENT(GroupPolicyMarkers, 2)), 1) << c.name << ": black and white marked";
    EXPECT_EQ(ReadField(r, SETTINGS_ELEMENT(GroupPolicyMarkers, 3)), c.nupMarker) << c.name;
    if (flags & SettingsBit::PaperForced) {
      EXPECT_EQ(ReadField(r, SETTINGS_FIELD(PolicyPaper)), c.paper) << c.name;
    }
    if (std::string(c.name).find("QuickPrint") != std::string::npos) {
      EXPECT_EQ(ReadField(pd.GetSetupData(), SetupField::UiFlags) & SetupUiFlag::TabLayoutMask,
                2u << SetupUiFlag::TabLayoutShift);
    }
  }
}

TEST_F(SheetHostTest, PolicyManagerLoginNeedsAFullSizeDevMode) {
  CPrinterData pd;
  ASSERT_TRUE(pd.Initialize(nullptr, kPrinter, kEnvironmentX64, true, true, nullptr));
  std::vector<BYTE> dm(reinterpret_cast<BYTE*>(pd.GetDevMode()),
                       reinterpret_cast<BYTE*>(pd.GetDevMode()) + pd.GetDevModeSize());
  WriteField(pd.GetSetupData(), SetupField::PolicyInstalled, 1);
  reinterpret_cast<DEVMODEW*>(dm.data())->dmDriverExtra = 100;
  EXPECT_FALSE(ShowPolicyPrompt(&pd, reinterpret_cast<DEVMODEW*>(dm.data())));
  EXPECT_FALSE(ShowPolicyPrompt(&pd, nullptr));
}

TEST_F(SheetHostTest, HelpOfThePagesAndTheSheetButtons) {
  platform::ClearHelpCallLog();
  OpenDocumentSheet(DM_IN_PROMPT | DM_OUT_BUFFER, [&](sheetdriver::Driver& d) {
    HWND sheet = d.Window();
    d.Page(0);  // the page of title 2
    // The printing system's sheet has no Help button, so no input of a user makes PSN_HELP
    // here: the page gets it as the sheet's Help button would send it.
    PSHNOTIFY help{{sheet, 0, static_cast<UINT>(PSN_HELP)}, 0};
    SendMessageW(d.CurrentPageWindow(), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&help));
    // The caption's "?" and then a click on the sheet's "Profile..." button.
    EXPECT_TRUE(d.ContextHelp(30001)) << d.Failures();
    d.Cancel();
  });
  const auto log = platform::HelpCallLog();
  ASSERT_EQ(log.size(), 2u) << "no context help without its files in the driver directory";
  EXPECT_EQ(log[0].data, 10u) << "title 2: topic 10";
  EXPECT_EQ(log[1].api, "HtmlHelp");
  EXPECT_EQ(log[1].command, static_cast<UINT>(HH_DISPLAY_TOPIC));
  const std::string file(log[1].file.begin(), log[1].file.end());
  EXPECT_NE(file.find("\\VZGKEN29.CHM"), std::string::npos) << file << ": the family's English file";
}

HWND FindDescendant(HWND root, int id) {
  for (HWND c = GetWindow(root, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    if (GetDlgCtrlID(c) == id) return c;
    if (HWND inner = FindDescendant(c, id)) return inner;
  }
  return nullptr;
}

std::u16string TextOf(HWND w) {
  WCHAR text[64] = {};
  GetWindowTextW(w, text, 64);
  return text;
}

// A page whose tabs need three groups, its navigator, and the sheet owner's services as a
// module reaches them.
TEST_F(SheetHostTest, NavigatorGroupsAndTheSheetOwnersServices) {
  {
    CPrinterData pd;
    ASSERT_TRUE(pd.Initialize(nullptr, kPrinter, kEnvironmentX64, true, true, nullptr));
    WriteRecord(pd, "FeatureSet4", "VZTsQX64.dll", "CTestGroupControlSets");
  }
  HMODULE tabs = LoadLibraryA((std::string(kDriverDir) + "VZTsQX64.dll").c_str());
  ASSERT_NE(tabs, nullptr);
  using OwnerFn = CApiUIManager* (*)();
  using NotifiedFn = int (*)(CApiCtrlSetCollection*);
  auto ownerOf = reinterpret_cast<OwnerFn>(GetProcAddress(tabs, "TestSheetOwner"));
  auto notified = reinterpret_cast<NotifiedFn>(GetProcAddress(tabs, "TestNotified"));
  ASSERT_TRUE(ownerOf && notified);
  OpenDocumentSheet(DM_IN_PROMPT | DM_OUT_BUFFER, [&](sheetdriver::Driver& d) {
    HWND sheet = d.Window();
    EXPECT_EQ(d.PageTitles().size(), 4u);
    SendMessageW(sheet, PSM_SETCURSEL, 3, 0);
    HWND page = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
    HWND previous = FindDescendant(page, 1001), next = FindDescendant(page, 1002), number = FindDescendant(page, 1004);
    ASSERT_TRUE(previous && next && number) << "the navigator of a page with three groups";
    EXPECT_EQ(TextOf(number), u"1");
    EXPECT_FALSE(IsWindowVisible(previous));
    SendMessageW(GetParent(next), WM_COMMAND, MAKEWPARAM(1002, BN_CLICKED), reinterpret_cast<LPARAM>(next));
    SendMessageW(GetParent(next), WM_COMMAND, MAKEWPARAM(1002, BN_CLICKED), reinterpret_cast<LPARAM>(next));
    EXPECT_EQ(TextOf(number), u"3");
    EXPECT_FALSE(IsWindowVisible(next));
    SendMessageW(GetParent(previous), WM_COMMAND, MAKEWPARAM(1001, BN_CLICKED), reinterpret_cast<LPARAM>(previous));
    EXPECT_EQ(TextOf(number), u"2");
    EXPECT_TRUE(IsWindowVisible(previous) && IsWindowVisible(next));
    SendMessageW(GetParent(previous), WM_COMMAND, MAKEWPARAM(1001, BN_CLICKED), reinterpret_cast<LPARAM>(previous));
    EXPECT_EQ(TextOf(number), u"1");
    EXPECT_FALSE(IsWindowVisible(previous));

    CApiUIManager* owner = ownerOf();
    ASSERT_NE(owner, nullptr);
    EXPECT_EQ(owner->GetActivePageHelpID(), 6003) << "a plug-in page: 6000 + its index";
    EXPECT_EQ(owner->GetActivePageTitleID(), 9999);
    EXPECT_EQ(owner->FindPageIndexByTitle(150), 2);
    EXPECT_EQ(owner->FindPageIndexByTitle(999), -1);
    EXPECT_EQ(owner->GetSheetWindow(), sheet);
    EXPECT_EQ(owner->GetSheetFlags(), 2);
    EXPECT_EQ(owner->GetApiMode(), 2);
    ASSERT_EQ(owner->GetCollectionCount(), 4);
    CObjArray<CApiCtrlSetCollection>* collections = owner->GetCollections();
    EXPECT_EQ(owner->NotifyCollections(5, collections->GetAt(1)), 4);
    EXPECT_EQ(notified(collections->GetAt(1)), 0) << "the sender hears nothing";
    EXPECT_EQ(notified(collections->GetAt(2)), 5);
    EXPECT_EQ(notified(collections->GetAt(3)), 5);

    // The two control sets of title 200 and sub-id 5 in "Advanced Settings": 150 x 40 and
    // 170 x 30 give a dialog of 186 x 123 units with OK at (68, 102).
    d.OnNextDialog([&](sheetdriver::Driver& dialog) {
      HWND advanced = dialog.Window();
      EXPECT_EQ(dialog.Title(), u"Advanced Settings");
      EXPECT_EQ(owner->GetActivePageWindow(), advanced);
      RECT expectOk{68, 102, 113, 116}, ok{};
      MapDialogRect(advanced, &expectOk);
      GetWindowRect(GetDlgItem(advanced, IDOK), &ok);
      POINT p{ok.left, ok.top};
      ScreenToClient(advanced, &p);
      EXPECT_EQ(p.x, expectOk.left);
      EXPECT_EQ(p.y, expectOk.top);
      dialog.Ok();
    });
    EXPECT_EQ(owner->RunControlSetDialog(sheet, 5), 1);
    EXPECT_EQ(owner->RunControlSetDialog(sheet, 99), 0) << "no control set of that sub-id";
    d.Cancel();
  });
  const std::string log = Log();
  EXPECT_NE(log.find("Advanced A:dialog-ok"), std::string::npos) << log;
  EXPECT_NE(log.find("Advanced B:dialog-ok"), std::string::npos) << log;
  FreeLibrary(tabs);
}

// The policy manager's login before the sheet opens, through the policy manager client
// VZPCQX64 and the scripted client library: with the user's stored credentials ("Do not ask
// again") the login runs without a dialog; a server that cannot be reached keeps the sheet
// closed with its message, an accepted login writes the server's policies into the
// application's DEVMODE.
TEST_F(SheetHostTest, PolicyManagerLoginAtSheetOpen) {
  {
    CPrinterData pd;
    ASSERT_TRUE(pd.Initialize(nullptr, kPrinter, kEnvironmentX64, true, true, nullptr));
    SetupData* setup = pd.GetSetupData();
    WriteField(setup, SetupField::PolicyInstalled, 1);
    WriteField(setup, SetupField::PolicyOn, 1);
    std::memcpy(FieldText(setup, SetupField::PolicyServer), u"policy.example", sizeof u"policy.example");
    std::memcpy(FieldText(setup, SetupField::PolicyPort), u"8443", sizeof u"8443");
    ASSERT_TRUE(pd.SaveSetupData());
  }
  {
    HMODULE module = LoadLibraryA((std::string(kDriverDir) + "VZPCQX64.dll").c_str());
    ASSERT_NE(module, nullptr);
    auto getClass = reinterpret_cast<GetPolicyMgrClassFn>(GetProcAddress(module, "GetClass"));
    CApiQvPolicyMgrDlg* stored = getClass();
    const uint32_t on = 1;
    EXPECT_TRUE(stored->SetVzpmSetting(8, u"HKEY_CURRENT_USER\\SOFTWARE\\Zembria Orlo\\Office\\PolicyManager"));
    EXPECT_TRUE(stored->SetVzpmSetting(9, u"erin"));
    EXPECT_TRUE(stored->SetVzpmSetting(10, u"erin-pw"));
    EXPECT_TRUE(stored->SetVzpmSetting(13, &on));
    delete stored;
    FreeLibrary(module);
  }
  const std::string script = zotest::TempDir() + "/dazezezo.txt";
  setenv("ZO_DAZEZEZO_SCRIPT", script.c_str(), 1);
  struct Case {
    const char* name;
    const char* script;
    bool opens;
    std::vector<std::u16string> messages;
  } cases[] = {{"unreachable", "connect 1\n", false, {u"Unable to connect to the server."}},
               {"accepted",
                "account erin erin-pw\nvalue JE.MonoPrint ON\nvalue DR.SetA3ToA4Printing PV.On\n"
                "value DR.MultiplePagePerSheetRestriction PV.4.Pages\nvalue DR.DuplexRestriction PV.On\n",
                true, {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FILE* f = std::fopen(script.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs(c.script, f);
    std::fclose(f);
    platform::ClearMessageBoxLog();
    std::vector<BYTE> in = entrymachine::DevModeWithSettings(kPrinter);
    ASSERT_FALSE(in.empty());
    sheetdriver::SheetRequest request;
    request.printer = kPrinter;
    request.mode = DM_IN_PROMPT | DM_OUT_BUFFER;
    request.devmodeIn = in;
    request.asApplication = true;
    bool opened = false;
    const sheetdriver::SheetOutcome r = sheetdriver::OpenSheet(request, [&](sheetdriver::Driver& d) {
      opened = true;
      d.Cancel();
    });
    EXPECT_EQ(r.failures, "");
    EXPECT_EQ(opened, c.opens);
    if (!c.opens) {
      EXPECT_LE(r.answer, CPSUI_CANCEL);
    }
    std::vector<std::u16string> messages;
    for (const platform::MessageBoxRecord& box : platform::MessageBoxLog()) messages.push_back(box.text);
    EXPECT_EQ(messages, c.messages);
    in = r.input;
    ASSERT_EQ(in.size(), request.devmodeIn.size());
    if (!c.opens) continue;
    const BYTE* r0 = in.data() + reinterpret_cast<DEVMODEW*>(in.data())->dmSize;
    const uint32_t flags = ReadField(r0, SETTINGS_FIELD(PolicyFlags));
    EXPECT_TRUE(flags & SettingsBit::PrintingRefused.mask) << "policy 1 = 1";
    EXPECT_TRUE(flags & SettingsBit::PaperForced.mask);
    EXPECT_EQ(ReadField(r0, SETTINGS_FIELD(PolicyPaper)), 9);
    EXPECT_TRUE(flags & SettingsBit::PagesPerSheetForced.mask);
    EXPECT_EQ(ReadField(r0, SETTINGS_FIELD(PolicyNupPages)), 4);
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(FieldBytes(r0, SETTINGS_FIELD(PolicyUserName)))), u"erin");
  }
  unsetenv("ZO_DAZEZEZO_SCRIPT");
}

}  // namespace
