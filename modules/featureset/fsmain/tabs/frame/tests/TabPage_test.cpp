// The tab page frame: the template choice of every tab that stands on it, and a test tab on
// the frame on a printer of the sample printers' machine, in a sheet window of the headless
// window layer: its page made, measured and filled once, its hook on the sheet window
// while it is active, the duplex re-check and PDL code of its activation, and the
// settings-lock check run from its unlock button as a user runs it, and the one panel of a
// sheet two such tabs share, driven as a user drives the sheet.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "AboutFixture.h"
#include "admin/SettingsLockPromptDlg.h"
#include "controlsets/RuleHelpers.h"
#include "fsmain/DriverSettingsLayout.h"
#include "panel/PanelDlg.h"
#include "printerdata/PasswordVerifier.h"
#include "printerdata/SettingsLockPassword.h"
#include "printerdata/SetupDataLayout.h"
#include "printerdata/StoredStringCipher.h"
#include "tabs/device/DeviceTab.h"
#include "tabs/frame/TabPage.h"
#include "tabs/frame/TabTemplates.h"
#include "win/dialog.h"
#include "win/help.h"
#include "win/prsht.h"
#include "sheetdriver.h"

namespace {

// The template sets of the tabs on the frame, as their pages are numbered in the resource
// module.
constexpr TabTemplates kJob{4224, 11104, 4222, 4223, 4225, 4227, 11085, 1076};
constexpr TabTemplates kLayoutSecondSet{2603, 2596, 2599, 2600, 2601, 2602, 2595, 2598};
constexpr TabTemplates kLayout{11171, 11144, 11167, 11168, 11169, 11170, 11165, 11166};
constexpr TabTemplates kPlugins{4236, 11106, 11095, 4235, 4237, 4238, 11087, 1077};
constexpr TabTemplates kPublishing{4241, 11107, 4239, 4240, 4242, 4243, 11088, 1075};

TEST(TabTemplateChoice, ByLanguageOverrideAndWindowsVersion) {
  struct Row {
    const char* name;
    TabTemplates tab;
    uint16_t uiLanguage;
    bool overrideOn;
    uint16_t overrideLanguage;
    DWORD major, majorAtConstruction;
    uint16_t expected;
    bool overrideAfter;
  };
  const Row rows[] = {
      {"Japanese drops its override", kJob, 0x0411, true, 0x0409, 6, 6, 4222, false},
      {"German with a Japanese override", kJob, 0x0407, true, 0x0411, 6, 6, 4222, true},
      {"English on Windows 6: Job", kJob, 0x0409, false, 0, 6, 6, 11104, false},
      {"English on Windows 6: Layout", kLayout, 0x0409, false, 0, 6, 6, 11144, false},
      {"English on Windows 6: Layout second set", kLayoutSecondSet, 0x0409, false, 0, 6, 6, 2596, false},
      {"English on Windows 6: Plug-ins", kPlugins, 0x0409, false, 0, 6, 6, 11106, false},
      {"English on Windows 6: Publishing", kPublishing, 0x0409, false, 0, 6, 6, 11107, false},
      {"English on Windows 5: Job", kJob, 0x0409, false, 0, 5, 5, 11085, false},
      {"English on Windows 5: Layout", kLayout, 0x0409, false, 0, 5, 5, 11165, false},
      {"English on Windows 5: Plug-ins", kPlugins, 0x0409, false, 0, 5, 5, 11087, false},
      {"English on Windows 5: Publishing", kPublishing, 0x0409, false, 0, 5, 5, 11088, false},
      {"English, the tab made on Windows 4", kJob, 0x0409, false, 0, 5, 4, 1076, false},
      {"French of Canada on Windows 6", kJob, 0x0C0C, false, 0, 6, 6, 11085, false},
      {"French of France on Windows 6", kJob, 0x040C, false, 0, 6, 6, 11104, false},
      {"Portuguese of Portugal on Windows 6", kJob, 0x0816, false, 0, 6, 6, 11085, false},
      {"Portuguese of Brazil on Windows 6", kJob, 0x0416, false, 0, 6, 6, 11104, false},
      {"Greek on Windows 6 is not a Vista language", kJob, 0x0408, false, 0, 6, 6, 11085, false},
      {"Arabic", kJob, 0x0401, false, 0, 6, 6, 4224, false},
      {"Hebrew drops an English override", kPublishing, 0x040D, true, 0x0409, 6, 6, 4241, false},
      {"Farsi", kLayout, 0x0429, false, 0, 5, 5, 11171, false},
      {"Korean", kPlugins, 0x0412, false, 0, 6, 6, 4235, false},
      {"the first Chinese value", kJob, 0x04C0, false, 0, 6, 6, 4225, false},
      {"the second Chinese value", kJob, 0x04C1, false, 0, 6, 6, 4227, false},
      {"English with a Korean override", kPublishing, 0x0409, true, 0x0412, 6, 6, 4240, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    SetupData setup{};
    WriteField(&setup, SetupField::LanguageOverrideOn, uint8_t{row.overrideOn});
    WriteField(&setup, SetupField::LanguageOverride, uint32_t{row.overrideLanguage});
    const TabTemplateChoice choice = ChooseTabTemplate(row.tab, row.uiLanguage, &setup, row.major, row.majorAtConstruction);
    EXPECT_EQ(choice.templateId, row.expected);
    EXPECT_EQ(ReadField(&setup, SetupField::LanguageOverrideOn) != 0, row.overrideAfter);
  }
}

constexpr uint16_t kTestPage = 9130;
constexpr int kTestCheck = 9131;
constexpr int kTestHelp = 1076;
constexpr int kKeptEdit = 9132;   // sub-classed, keeps Enter
constexpr int kPlainEdit = 9133;  // sub-classed

// A tab on the frame as the Job tab stands on it: one template for every language, a page
// with a check box, an unlock button while a settings-lock password is set, the activation
// steps in the Job tab's order and the settings-lock check after its commands.
class FrameTab : public CTabPage {
 public:
  int GetTitleID() override { return 6005; }
  int GetSubID() override { return 0; }
  bool OnSetActive() override {
    ++activations;
    if (!IsInitialised()) return false;
    if (!HoldRecords(false)) return false;
    RecheckDuplex();
    FollowPdlCode();
    MarkActiveTab();
    InstallSheetProc();
    FollowPanel();
    RefreshPreview(refreshPreview);
    return true;
  }
  bool OnKillActive() override {
    ++leavings;
    if (refuseLeaving) return false;
    RemoveSheetProc();
    return true;
  }
  void Refresh(CApiPrinterData*) override {}
  SummaryTree* BuildSummary() override { return nullptr; }

  int fills = 0, activations = 0, unlocks = 0, leavings = 0;
  bool refuseLeaving = false, refreshPreview = false;
  std::vector<int> commits;

 protected:
  TabTemplates Templates() override { return {kTestPage, kTestPage, kTestPage, kTestPage, kTestPage, kTestPage, kTestPage, kTestPage}; }
  int PageHelpId() const override { return kTestHelp; }
  bool FillPage() override {
    ++fills;
    if (!SubclassPageEdit(kKeptEdit, true) || !SubclassPageEdit(kPlainEdit, false)) return false;
    if (IsStoredPasswordSet(kLockPasswordValue))
      SetUnlockButton(CreateWindowExW(0, u"BUTTON", u"Unlock", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 200, 4, 60, 20,
                                      Page(), reinterpret_cast<HMENU>(static_cast<intptr_t>(kUnlockButtonId)), nullptr,
                                      nullptr));
    return true;
  }
  void CommitEdit(int id) override { commits.push_back(id); }
  bool ChecksLockOnCommand() const override { return true; }
  void OnUnlocked() override { ++unlocks; }
};

// The sheet window: its own procedure counts what reaches it.
int g_sheetMessages = 0;
LRESULT CALLBACK SheetProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_MOVE || message == WM_HELP || message == WM_USER) ++g_sheetMessages;
  return DefWindowProcW(window, message, wParam, lParam);
}

class TabPageFrame : public AboutMachine {
 protected:
  void SetUp() override {
    AboutMachine::SetUp();
    static const bool registered = [] {
      WNDCLASSW c{};
      c.lpfnWndProc = SheetProc;
      c.lpszClassName = u"ZoTestSheet";
      return RegisterClassW(&c) != 0;
    }();
    ASSERT_TRUE(registered);
    sheet = CreateWindowExW(0, u"ZoTestSheet", u"M420DN Printing Preferences", WS_POPUP | WS_VISIBLE, 0, 0, 600, 400,
                            nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(sheet, nullptr);
    owner.sheetWindow = sheet;
    g_sheetMessages = 0;
    tab.SetCollection(&collection);
    RemovePassword();
  }
  void TearDown() override {
    DestroyWindow(sheet);
    AboutMachine::TearDown();
  }
  // The lock password as the administrator settings store it now (verifiers), or in the older
  // forms: "IDTPassword" scrambled and the setup data's copy as text (empty: no copy).
  void StorePassword(const char* password, bool older, const char* copy = nullptr) {
    if (!older) {
      ASSERT_TRUE(lockpassword::Store(&pd, password));
      return;
    }
    uint8_t field[CTabPage::kLockPasswordBytes] = {};
    ASSERT_EQ(CStoredStringCipher().Encode(field, password, sizeof field), static_cast<int>(sizeof field));
    ASSERT_TRUE(pd.SetPrinterDataValue(CTabPage::kLockPasswordValue, REG_BINARY, field, sizeof field));
    uint8_t* held = pd.GetSetupData()->bytes + SetupField::LockPasswordCopy.offset;
    std::memset(held, 0, sizeof(decltype(SetupField::LockPasswordCopy)::type));
    std::strcpy(reinterpret_cast<char*>(held), copy ? copy : password);
    ASSERT_TRUE(pd.SaveSetupData());
  }
  std::vector<uint8_t> Stored(const char* name) {
    uint32_t size = 0;
    pd.GetPrinterDataValue(name, nullptr, &size);
    std::vector<uint8_t> bytes(size, 0);
    if (size && !pd.GetPrinterDataValue(name, bytes.data(), &size)) bytes.clear();
    return bytes;
  }
  void RemovePassword() {
    const uint8_t empty[CTabPage::kLockPasswordBytes] = {};
    ASSERT_TRUE(pd.SetPrinterDataValue(CTabPage::kLockPasswordValue, REG_BINARY, empty, sizeof empty));
  }
  DriverSettingsFields* Settings() { return reinterpret_cast<DriverSettingsFields*>(pd.GetDriverSettings()); }
  static std::string Hex(const void* p) {
    char text[32];
    std::snprintf(text, sizeof text, "%p", p);
    return text;
  }

  FrameTab tab;
  HWND sheet = nullptr;
};

TEST_F(TabPageFrame, PageMadeMeasuredFilledOnceAndShownWhereTheSheetPutsIt) {
  const SIZE measured = tab.GetPanelSize();
  HWND page = tab.Page();
  ASSERT_NE(page, nullptr) << "measuring makes the page";
  EXPECT_GT(measured.cx, 0);
  EXPECT_GT(measured.cy, 0);
  EXPECT_FALSE(IsWindowVisible(page));
  EXPECT_EQ(tab.fills, 0) << "measuring does not fill the page";

  tab.SetPosition(12, 34);
  ASSERT_TRUE(tab.CreatePanel(sheet));
  EXPECT_EQ(tab.Page(), page) << "the measured page is re-parented, not made again";
  EXPECT_EQ(GetParent(page), sheet);
  EXPECT_TRUE(IsWindowVisible(page));
  RECT r{};
  GetWindowRect(page, &r);
  POINT at{r.left, r.top};
  ScreenToClient(sheet, &at);
  EXPECT_EQ(at.x, 12);
  EXPECT_EQ(at.y, 34);
  RECT area{};
  GetClientRect(sheet, &area);
  EXPECT_EQ(r.right - r.left, std::max<LONG>(measured.cx, area.right - 12)) << "the page reaches the area's right edge";
  EXPECT_EQ(r.bottom - r.top, std::max<LONG>(measured.cy, area.bottom - 34)) << "and its bottom edge";
  EXPECT_GT(area.right - 12, measured.cx) << "the fixture's area is larger than the template";
  EXPECT_EQ(GetPropA(sheet, CTabPage::kActiveTabProperty), static_cast<CAPIMainControlSet*>(&tab));
  ASSERT_TRUE(tab.CreatePanel(nullptr));
  EXPECT_FALSE(IsWindowVisible(page)) << "a page of another group is hidden";
  EXPECT_EQ(tab.fills, 1) << "the page is filled once";
  EXPECT_TRUE(tab.OnReset());
  EXPECT_EQ(EntryCalls(), (std::vector<std::string>{"ReLayOutDlg_Controls window " + Hex(page) +
                                                     " dialog 1076 with collection"}));
  // The page's help goes to the resource module with the page's help id.
  HWND check = GetDlgItem(page, kTestCheck);
  HELPINFO help{sizeof(HELPINFO), HELPINFO_WINDOW, kTestCheck, check, 0, {1, 1}};
  SendMessageW(page, WM_HELP, 0, reinterpret_cast<LPARAM>(&help));
  SendMessageW(page, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(check), 0);
  const std::vector<std::string> calls = EntryCalls();
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[1], "CallBigHelp item " + Hex(check) + " context 1076 control 9131 with collection");
  EXPECT_EQ(calls[2], "CallSmallHelp window " + Hex(check) + " help 1076 with collection");
}

TEST_F(TabPageFrame, WithoutItsRecordsThePageIsNotFilledAndActivationDoesNothing) {
  CCtrlSetCollectionBase empty;
  FrameTab lone;
  lone.SetCollection(&empty);
  EXPECT_FALSE(lone.CreatePanel(sheet));
  EXPECT_FALSE(lone.OnReset());
  EXPECT_FALSE(lone.OnSetActive());
  EXPECT_EQ(lone.HookedSheet(), nullptr);
}

TEST_F(TabPageFrame, TheTabsHookIsOnTheSheetWhileItsPageIsActive) {
  ASSERT_TRUE(tab.CreatePanel(sheet));
  g_sheetMessages = 0;  // what the panel's making sent the sheet
  const auto original = GetWindowLongPtrW(sheet, GWLP_WNDPROC);
  tab.OnSetActive();
  tab.OnSetActive();
  EXPECT_EQ(tab.HookedSheet(), sheet);

  // Moving and help stay with the tab; everything else reaches the sheet's own procedure.
  EXPECT_EQ(SendMessageW(sheet, WM_MOVE, 0, MAKELPARAM(5, 5)), 0);
  HELPINFO help{sizeof(HELPINFO), HELPINFO_WINDOW, 1, sheet, 0, {1, 1}};
  EXPECT_EQ(SendMessageW(sheet, WM_HELP, 0, reinterpret_cast<LPARAM>(&help)), 1);
  EXPECT_EQ(g_sheetMessages, 0);
  SendMessageW(sheet, WM_USER, 0, 0);
  EXPECT_EQ(g_sheetMessages, 1);

  ASSERT_TRUE(tab.OnKillActive());
  EXPECT_EQ(GetWindowLongPtrW(sheet, GWLP_WNDPROC), original);
  EXPECT_EQ(tab.HookedSheet(), nullptr);
  SendMessageW(sheet, WM_MOVE, 0, MAKELPARAM(6, 6));
  EXPECT_EQ(g_sheetMessages, 2) << "after leaving the sheet has its own procedure back";

  {
    FrameTab gone;
    gone.SetCollection(&collection);
    ASSERT_TRUE(gone.CreatePanel(sheet));
    gone.OnSetActive();
  }
  EXPECT_EQ(GetWindowLongPtrW(sheet, GWLP_WNDPROC), original)
      << "a tab deleted while active leaves no procedure of its own behind";
  EXPECT_EQ(GetPropA(sheet, CTabPage::kActiveTabProperty), nullptr);
}

// Two tabs of one page are active together; the one made first is torn down while the other
// stays: the panel goes with it for both, the sheet keeps its own procedure under the other's
// hook, and the other's help and leaving still work.
TEST_F(TabPageFrame, ATabTornDownFirstLeavesTheOthersHookAndTheSheetsProcedure) {
  ASSERT_TRUE(tab.CreatePanel(sheet));
  const auto original = GetWindowLongPtrW(sheet, GWLP_WNDPROC);
  FrameTab* first = new FrameTab;
  first->SetCollection(&collection);
  ASSERT_TRUE(first->CreatePanel(sheet));
  first->OnSetActive();
  tab.OnSetActive();
  ASSERT_NE(tab.Panel(), nullptr);
  delete first;
  // The first page torn down took the sheet's panel with it: the other tab holds none, and
  // the sheet's moving reaches no panel.
  EXPECT_EQ(tab.Panel(), nullptr);
  EXPECT_EQ(GetPropW(sheet, CPanelDlg::kSheetProperty), nullptr);
  EXPECT_EQ(SendMessageW(sheet, WM_MOVE, 0, MAKELPARAM(7, 7)), 0);
  g_sheetMessages = 0;
  SendMessageW(sheet, WM_USER, 0, 0);
  EXPECT_EQ(g_sheetMessages, 1) << "the sheet's own procedure is still under the hooks";
  HELPINFO help{sizeof(HELPINFO), HELPINFO_WINDOW, 1, sheet, 0, {1, 1}};
  EXPECT_EQ(SendMessageW(sheet, WM_HELP, 0, reinterpret_cast<LPARAM>(&help)), 1);
  EXPECT_EQ(g_sheetMessages, 1) << "the remaining tab's hook answers the sheet's help";
  ASSERT_TRUE(tab.OnKillActive());
  EXPECT_EQ(GetWindowLongPtrW(sheet, GWLP_WNDPROC), original);
}

TEST_F(TabPageFrame, ActivationRechecksDuplexAndFollowsThePdlCode) {
  ASSERT_TRUE(tab.CreatePanel(sheet));
  struct Row {
    const char* name;
    bool available;  // duplex available (interleaved page lists make it unavailable)
    bool lockedByAdministrator, forcedByPolicy;
    bool on;
    uint8_t restore;
    uint16_t binding, saved;
    bool onAfter;
    uint16_t bindingAfter, savedAfter;
  };
  const Row rows[] = {
      {"unavailable and on: the binding is kept", false, true, false, true, 1, 0xC003, 0, true, 0xC003, 3},
      {"available again: on with the kept binding", true, true, false, false, 1, 0xC000, 3, true, 0xC003, 3},
      {"available again, none kept: long edge", true, false, true, false, 1, 0x8000, 0, true, 0x8002, 0},
      {"not fixed: left alone", true, false, false, false, 1, 0, 3, false, 0, 3},
      {"nothing to restore: left alone", true, true, false, false, 0, 0, 3, false, 0, 3},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    DriverSettingsFields* s = Settings();
    rules::Put(s, SettingsBit::PageListInterleaveOn, !row.available);
    rules::Put(pd.GetSetupData(), SetupUiFlag::LockDuplex, row.lockedByAdministrator);
    rules::Put(s, SettingsBit::DuplexForced, row.forcedByPolicy);
    rules::Put(s, SettingsBit::DuplexOn, row.on);
    WriteField(s, kSettingsDuplexToRestore, row.restore);
    s->DuplexBinding = row.binding;
    WriteField(s, kSettingsSavedDuplexBinding, row.saved);
    WriteField(pd.GetSetupData(), SetupField::PdlId, uint8_t{3});
    s->PdlCode = 0;
    tab.OnSetActive();
    EXPECT_EQ(rules::On(s, SettingsBit::DuplexOn), row.onAfter);
    EXPECT_EQ(s->DuplexBinding, row.bindingAfter);
    EXPECT_EQ(ReadField(s, kSettingsSavedDuplexBinding), row.savedAfter);
    EXPECT_EQ(s->PdlCode, 3) << "the settings take the printer's language";
    ASSERT_TRUE(tab.OnKillActive());
  }
  rules::Put(Settings(), SettingsBit::PageListInterleaveOn, false);
}

TEST_F(TabPageFrame, SettingsLockCheckFromTheUnlockButton) {
  struct Row {
    const char* name;
    const char* stored;
    bool older;        // the older stored forms
    const char* copy;  // the setup data's older copy; null: the same password
    const char16_t* typed;
    bool ok;
    bool application;
    bool unlocked;
    bool message;
  };
  const Row rows[] = {
      {"the password typed", "Secret-1", false, nullptr, u"Secret-1", true, false, true, false},
      {"in an application's sheet", "Secret-1", false, nullptr, u"Secret-1", true, true, true, false},
      {"a wrong password confirmed", "Secret-1", false, nullptr, u"secret-1", true, false, false, true},
      {"a longer one", "Secret-1", false, nullptr, u"Secret-12", true, false, false, true},
      {"the prompt cancelled", "Secret-1", false, nullptr, u"Secret-1", false, false, false, false},
      {"the older forms typed", "Secret-1", true, nullptr, u"Secret-1", true, false, true, false},
      {"the older forms, a wrong one", "Secret-1", true, nullptr, u"Secret-2", true, false, false, true},
      {"the setup copy not the same", "Secret-1", true, "Other-2", u"Secret-1", true, false, false, true},
      {"the setup copy typed", "Secret-1", true, "Other-2", u"Other-2", true, false, false, true},
  };
  constexpr uint32_t kLocks = 0x00800000u | 0x80000u | 0x4000u | 0x8000u | 0x10000u | 0x20000u | 0x40000u;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    StorePassword(row.stored, row.older, row.copy);
    FrameTab locked;
    locked.SetCollection(&collection);
    locked.SetApplicationSheet(row.application);
    WriteField(pd.GetSetupData(), SetupField::UiFlags, kLocks | SetupUiFlag::MonochromeLock.mask | SetupUiFlag::DevModeLoaded.mask);
    WriteField(pd.GetSetupData(), SetupField::LockItems, uint32_t{0x2 | 0x4});
    WriteField(Settings(), kSettingsLockOpenedInApplication, uint8_t{0});
    ASSERT_TRUE(locked.CreatePanel(sheet));
    HWND button = locked.UnlockButton();
    ASSERT_NE(button, nullptr);
    platform::ClearMessageBoxLog();
    platform::SetMessageBoxResponder([](const std::u16string&, const std::u16string&, UINT) { return IDOK; });
    platform::AddDialogSteps({[&](HWND prompt) {
      SendDlgItemMessageW(prompt, CIDTrkPsdConfDlg::kPasswordEdit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(row.typed));
      platform::UserClick(GetDlgItem(prompt, row.ok ? IDOK : IDCANCEL));
    }});
    const int activationsBefore = locked.activations;
    platform::UserClick(button);
    platform::SetMessageBoxResponder(nullptr);
    EXPECT_EQ(platform::PendingDialogSteps(), 0u) << "the prompt opened";

    const uint32_t flags = ReadField(pd.GetSetupData(), SetupField::UiFlags);
    EXPECT_EQ((flags & kLocks) == 0, row.unlocked);
    EXPECT_EQ((flags & SetupUiFlag::MonochromeLock.mask) == 0, row.unlocked && row.application);
    EXPECT_NE(flags & SetupUiFlag::DevModeLoaded.mask, 0u) << "not a lock bit";
    EXPECT_EQ(ReadField(pd.GetSetupData(), SetupField::LockItems), row.unlocked ? 0x4u : 0x6u);
    EXPECT_EQ(locked.UnlockButton() == nullptr, row.unlocked);
    EXPECT_EQ(IsWindow(button) == FALSE, row.unlocked);
    EXPECT_EQ(locked.unlocks, row.unlocked ? 1 : 0);
    EXPECT_EQ(locked.activations - activationsBefore, row.unlocked ? 1 : 0) << "the controls reload after an unlock";
    EXPECT_EQ(ReadField(Settings(), kSettingsLockOpenedInApplication), row.unlocked && row.application ? 1 : 0);
    EXPECT_EQ(locked.IsUnlockedForSheet(), row.unlocked && !row.application);
    // Whatever form the check met, the printer keeps verifiers after it.
    EXPECT_TRUE(pwverifier::IsVerifier(Stored(CTabPage::kLockPasswordValue).data(), Stored(CTabPage::kLockPasswordValue).size()));
    EXPECT_TRUE(pwverifier::IsVerifier(Stored(kLockPasswordCopyValue).data(), Stored(kLockPasswordCopyValue).size()));
    EXPECT_STREQ(reinterpret_cast<const char*>(pd.GetSetupData()->bytes + SetupField::LockPasswordCopy.offset),
                 kLockPasswordCopyMarker);
    const std::vector<platform::MessageBoxRecord> boxes = platform::MessageBoxLog();
    ASSERT_EQ(boxes.size(), row.message ? 1u : 0u);
    if (row.message) {
      EXPECT_EQ(platform::Utf16ToUtf8(boxes[0].text), "The password is not correct.");
      EXPECT_EQ(platform::Utf16ToUtf8(boxes[0].caption), "Settings Lock");
      EXPECT_EQ(boxes[0].type & MB_ICONMASK, UINT{MB_ICONEXCLAMATION});
    }
  }
}

TEST_F(TabPageFrame, WithoutAPasswordThereIsNoUnlockButtonAndNoPrompt) {
  ASSERT_TRUE(tab.CreatePanel(sheet));
  EXPECT_EQ(tab.UnlockButton(), nullptr);
  HWND check = GetDlgItem(tab.Page(), kTestCheck);
  EXPECT_FALSE(tab.CheckSettingsLock(check)) << "not the unlock button";
  EXPECT_FALSE(tab.CheckSettingsLock(nullptr));
  EXPECT_EQ(platform::PendingDialogSteps(), 0u);
}

TEST_F(TabPageFrame, SubclassedEditsCommitOnEnterAndPassTabOn) {
  ASSERT_TRUE(tab.CreatePanel(sheet));
  HWND kept = GetDlgItem(tab.Page(), kKeptEdit), plain = GetDlgItem(tab.Page(), kPlainEdit);
  SetFocus(kept);
  EXPECT_NE(GetPropA(kept, "TabEdit_Focus"), nullptr);
  platform::UserKey(VK_RETURN);
  // The dialog manager's Enter queries (for the key and its character) and the key itself each
  // commit the edit that keeps Enter.
  ASSERT_FALSE(tab.commits.empty());
  EXPECT_EQ(std::count(tab.commits.begin(), tab.commits.end(), kKeptEdit), static_cast<long>(tab.commits.size()));
  EXPECT_GE(tab.commits.size(), 2u) << "the key reached the edit";
  tab.commits.clear();
  SetFocus(plain);
  platform::UserKey(VK_RETURN);
  EXPECT_EQ(tab.commits, (std::vector<int>{kPlainEdit})) << "Enter goes on to the dialog after the commit";
  tab.commits.clear();
  SetFocus(kept);
  SendMessageW(kept, WM_KEYDOWN, VK_TAB, 0);
  platform::PumpMessages();
  EXPECT_EQ(GetPropA(kept, "TabEdit_Focus"), nullptr);
  EXPECT_EQ(GetFocus(), plain) << "the Tab key sent on moves the focus";
  EXPECT_TRUE(tab.commits.empty());
}

TEST_F(TabPageFrame, TheDeviceTabsTitleAndSheetProcedure) {
  CControlSetDevice device;
  device.SetCollection(&collection);
  EXPECT_EQ(device.GetID(), 500);
  EXPECT_EQ(device.GetTitleID(), 15);
  EXPECT_EQ(device.GetSubID(), 0);
  EXPECT_EQ(device.BuildSummary(), nullptr);

  const auto original = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(sheet, GWLP_WNDPROC));
  device.OnSetActive();
  device.OnSetActive();
  EXPECT_NE(reinterpret_cast<WNDPROC>(GetWindowLongPtrW(sheet, GWLP_WNDPROC)), original);
  EXPECT_EQ(GetPropA(sheet, CTabPage::kActiveTabProperty), static_cast<CAPIMainControlSet*>(&device));
  HWND item = CreateWindowExW(0, u"BUTTON", u"", WS_CHILD, 0, 0, 10, 10, sheet, nullptr, nullptr, nullptr);
  HELPINFO help{sizeof(HELPINFO), HELPINFO_WINDOW, 30001, item, 0, {1, 1}};  // the "Profile..." button
  EXPECT_EQ(SendMessageW(sheet, WM_HELP, 0, reinterpret_cast<LPARAM>(&help)), 1);
  EXPECT_EQ(SendMessageW(sheet, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(item), 0), 1);
  EXPECT_EQ(g_sheetMessages, 0) << "the help stays with the Device tab";
  const std::vector<std::string> calls = EntryCalls();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0], "CallBigHelp item " + Hex(item) + " context 4287 control 30001 with collection");
  EXPECT_EQ(calls[1], "CallSmallHelp window " + Hex(item) + " help 1071 with collection");
  SendMessageW(sheet, WM_USER, 0, 0);
  EXPECT_EQ(g_sheetMessages, 1) << "everything else reaches the sheet's own procedure, installed once";
  ASSERT_TRUE(device.OnKillActive());
  EXPECT_EQ(reinterpret_cast<WNDPROC>(GetWindowLongPtrW(sheet, GWLP_WNDPROC)), original) << "leaving takes the hook off";
  EXPECT_EQ(GetPropA(sheet, CTabPage::kActiveTabProperty), static_cast<CAPIMainControlSet*>(&device))
      << "the sheet names the tab until another is named";
}

}  // namespace

namespace {

// A property sheet of two pages, each hosting a tab on the frame as the sheet owner hosts it:
// the tab's page made on the sheet page's first showing, activated and left with the sheet
// page. The sheet owner's panel toggle, "Profile..." and "About..." buttons are made on the
// frame once the first page is built, as the sheet owner makes them.
class PanelLinkSheet : public TabPageFrame {
 protected:
  static constexpr int kToggle = 30002, kProfile = 30001, kAbout = 30000;

  void RunSheet(const std::function<void(sheetdriver::Driver&)>& user) {
    s_fixture = this;
    second.SetCollection(&collection);
    std::vector<WORD> page(64, 0);
    auto* head = reinterpret_cast<DLGTEMPLATE*>(page.data());
    head->style = WS_CHILD | DS_CONTROL;
    head->cx = 250;
    head->cy = 200;
    PROPSHEETPAGEW psp[2]{};
    const char16_t* titles[2] = {u"First", u"Second"};
    FrameTab* tabs[2] = {&tab, &second};
    for (int i = 0; i < 2; ++i) {
      psp[i].dwSize = sizeof psp[i];
      psp[i].dwFlags = PSP_DLGINDIRECT | PSP_USETITLE;
      psp[i].pResource = reinterpret_cast<LPCDLGTEMPLATE>(page.data());
      psp[i].pszTitle = titles[i];
      psp[i].pfnDlgProc = PageProc;
      psp[i].lParam = reinterpret_cast<LPARAM>(tabs[i]);
    }
    PROPSHEETHEADERW psh{};
    psh.dwSize = sizeof psh;
    psh.dwFlags = PSH_PROPSHEETPAGE;
    psh.pszCaption = u"Printing Preferences";
    psh.nPages = 2;
    psh.ppsp = psp;
    const sheetdriver::DialogOutcome outcome = sheetdriver::RunDialog([&] { (void)PropertySheetW(&psh); }, user);
    EXPECT_TRUE(outcome.shown);
    EXPECT_EQ(outcome.failures, "");
  }
  static INT_PTR CALLBACK PageProc(HWND page, UINT message, WPARAM, LPARAM lParam) {
    auto* t = reinterpret_cast<FrameTab*>(GetWindowLongPtrW(page, GWLP_USERDATA));
    if (message == WM_INITDIALOG) {
      t = reinterpret_cast<FrameTab*>(reinterpret_cast<const PROPSHEETPAGEW*>(lParam)->lParam);
      SetWindowLongPtrW(page, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(t));
      HWND frame = GetParent(page);
      s_fixture->owner.sheetWindow = frame;
      t->SetPosition(4, 4);
      (void)t->CreatePanel(page);
      if (!s_fixture->owner.panelToggle) {
        auto button = [frame](int id, const char16_t* text, int x) {
          return CreateWindowExW(0, u"BUTTON", text, WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, x, 4, 60, 20, frame,
                                 reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), nullptr, nullptr);
        };
        s_fixture->owner.panelToggle = button(kToggle, u"<", 4);
        s_fixture->owner.profileButton = button(kProfile, u"Profile...", 70);
        s_fixture->owner.aboutControl = button(kAbout, u"About...", 140);
      }
      return TRUE;
    }
    if (message == WM_NOTIFY && t) {
      const auto* n = reinterpret_cast<const NMHDR*>(lParam);
      if (n->code == PSN_SETACTIVE) (void)t->OnSetActive();
      if (n->code == PSN_KILLACTIVE) SetWindowLongPtrW(page, DWLP_MSGRESULT, t->OnKillActive() ? FALSE : TRUE);
    }
    return FALSE;
  }

  FrameTab second;
  static inline PanelLinkSheet* s_fixture = nullptr;
};

TEST_F(PanelLinkSheet, OnePanelPerSheetFollowsThePagesTheToggleAndTheSheet) {
  HWND panelWindow = nullptr;
  RunSheet([&](sheetdriver::Driver& user) {
    HWND frame = user.Window();
    CPanelDlg* panel = tab.Panel();
    ASSERT_NE(panel, nullptr) << "the first page filled makes the panel";
    panelWindow = panel->Window();
    ASSERT_NE(panelWindow, nullptr);
    EXPECT_EQ(GetPropW(frame, CPanelDlg::kSheetProperty), panel);
    EXPECT_TRUE(panel->IsVisible()) << "the first page, built before the toggle exists, shows the panel";
    EXPECT_TRUE(tab.IsPanelShown());

    // The second page takes the same panel; its activation reads whether the panel shows.
    auto* settings = Settings();
    const uint16_t pages = settings->NupPages;
    settings->NupPages = 2;
    second.refreshPreview = true;
    ASSERT_TRUE(user.Page(1));
    EXPECT_EQ(second.Panel(), panel) << "one panel per sheet";
    EXPECT_TRUE(second.IsPanelShown());
    EXPECT_EQ(panel->Mode(), CPanelDlg::kPagePreview) << "several pages per sheet: the page preview";
    settings->NupPages = pages;
    second.refreshPreview = false;

    // The toggle hides the panel; the first page, activated again, sees it hidden, so its
    // toggle shows it.
    ASSERT_TRUE(user.Click(kToggle));
    EXPECT_FALSE(panel->IsVisible());
    EXPECT_FALSE(IsWindowVisible(panelWindow));
    ASSERT_TRUE(user.Page(0));
    EXPECT_FALSE(tab.IsPanelShown());
    ASSERT_TRUE(user.Click(kToggle));
    EXPECT_TRUE(panel->IsVisible());
    EXPECT_EQ(GetFocus(), owner.panelToggle);

    // The panel stands beside the sheet wherever the sheet goes.
    RECT sheetRect{}, panelRect{};
    GetWindowRect(frame, &sheetRect);
    SetWindowPos(frame, nullptr, sheetRect.left + 40, sheetRect.top + 30, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    GetWindowRect(frame, &sheetRect);
    GetWindowRect(panelWindow, &panelRect);
    EXPECT_EQ(panelRect.right, sheetRect.left);
    EXPECT_EQ(panelRect.top, sheetRect.top);

    // "Profile..." of the tab's own page writes the tab's settings and goes on to the sheet;
    // "About..." is swallowed while the tab refuses to be left.
    owner.activePageHelpId = tab.GetTitleID();
    const int leavings = tab.leavings;
    EXPECT_EQ(SendMessageW(frame, WM_COMMAND, MAKEWPARAM(kProfile, BN_CLICKED), reinterpret_cast<LPARAM>(owner.profileButton)), 0);
    EXPECT_EQ(tab.leavings, leavings + 1);
    ASSERT_TRUE(user.Page(1));  // the leaving took the tab's hook off; activation puts it back
    ASSERT_TRUE(user.Page(0));
    tab.refuseLeaving = true;
    EXPECT_EQ(SendMessageW(frame, WM_COMMAND, MAKEWPARAM(kAbout, BN_CLICKED), reinterpret_cast<LPARAM>(owner.aboutControl)), 1);
    tab.refuseLeaving = false;
    EXPECT_EQ(SendMessageW(frame, WM_COMMAND, MAKEWPARAM(kAbout, BN_CLICKED), reinterpret_cast<LPARAM>(owner.aboutControl)), 0);
    owner.activePageHelpId = 6000;
    ASSERT_TRUE(user.Page(1));
    EXPECT_TRUE(user.Ok());
  });
  EXPECT_FALSE(IsWindow(panelWindow)) << "the panel's window goes with the sheet's pages";
  EXPECT_EQ(tab.Panel(), nullptr);
  EXPECT_EQ(second.Panel(), nullptr);
}

}  // namespace
