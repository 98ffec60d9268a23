// The tab page frame: the page window, its template and size, the common activation steps,
// the page's events told to the sheet's record, the sheet's messages while the page is active, and the
// settings-lock check.
#include "fsmain/SettingsModel.h"
#include "tabs/frame/TabPage.h"

#include <algorithm>
#include <string>
#include <cstring>
#include <vector>

#include "admin/SettingsLockPromptDlg.h"
#include "controlsets/RuleHelpers.h"
#include "fsmain/ApiCtrlSetCollection.h"
#include "fsmain/DriverSettingsLayout.h"
#include "panel/PanelDlg.h"
#include "printerdata/ModulePrivateRecordsLayout.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/DebugMessage.h"
#include "printerdata/SetupDataLayout.h"
#include "printerdata/SettingsLockPassword.h"
#include "uikit/Binding.h"
#include "umuipt/ApiUIManager.h"
#include "win/commctrl.h"
#include "win/dialog.h"
#include "win/help.h"
#include "win/system.h"

namespace {

DWORD RunningWindowsMajor() {
  OSVERSIONINFOW version{};
  version.dwOSVersionInfoSize = sizeof version;
  return GetVersionExW(&version) ? version.dwMajorVersion : 0;
}

DriverSettingsFields* Fields(DriverSettingsRecord* record) { return reinterpret_cast<DriverSettingsFields*>(record); }

// The lock bits a successful settings-lock check clears in the held setup data; the black and
// white lock only in a sheet an application opened.
// Properties of a sub-classed edit: its replaced procedure, whether it has the focus, and
// whether it keeps Enter.
constexpr char kEditProcProperty[] = "TabEdit_Proc";
constexpr char kEditFocusProperty[] = "TabEdit_Focus";
constexpr char kEditAllKeysProperty[] = "TabEdit_AllKeys";
// The scan code of the synthetic Tab key.
constexpr BYTE kTabScanCode = 0x45;

// The language whose templates every resource module carries.
constexpr uint16_t kTemplateLanguageEnglish = 0x0409;

constexpr SetupUiFlag::Bit kOpenedLocks[] = {SetupUiFlag::SettingsLockInForce, SetupUiFlag::LockTonerSave,
                                             SetupUiFlag::LockDuplex,          SetupUiFlag::LockPagesPerSheet,
                                             SetupUiFlag::LockJobTab,          SetupUiFlag::LockProfileBinding,
                                             SetupUiFlag::LockSecurityEnable};

}  // namespace

HWND CTabPage::MakeUnlockButton(int sizeFromId, int rise, int dx) {
  constexpr uint32_t kUnlockTextId = 8034;
  constexpr int kUnlockGap = 10;
  RECT page{}, sizeFrom{};
  GetClientRect(Page(), &page);
  if (!GetDlgItemClientRect(sizeFromId, &sizeFrom, Page())) {
    debugmsg::Failure("CTabPage::MakeUnlockButton", "the control that sizes the settings-lock button is missing");
    return nullptr;
  }
  const int width = static_cast<int>(sizeFrom.right - sizeFrom.left);
  const int height = static_cast<int>(sizeFrom.bottom - sizeFrom.top);
  const int buttons = IsApplicationSheet() ? 2 : 1;
  WCHAR text[33] = {};
  if (CApiPrinterData* pd = GetPrinterData()) pd->LoadString(kUnlockTextId, text, 33, nullptr, false);
  HWND button = CreateWindowExW(0, u"BUTTON", text, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON,
                                static_cast<int>(page.right) - buttons * (width + kUnlockGap) + dx,
                                static_cast<int>(page.bottom) - rise, width, height, Page(),
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(kUnlockButtonId)), nullptr, nullptr);
  if (!button) {
    debugmsg::Failure("CTabPage::MakeUnlockButton", "the settings-lock button cannot be made");
    return nullptr;
  }
  SetUnlockButton(button);
  SendMessageW(button, WM_SETFONT, reinterpret_cast<WPARAM>(CreateTabFont(Page())), TRUE);
  SetWindowTextW(button, text);
  return button;
}

CTabPage::CTabPage() {
  SetID(1000);
  SetSize(240, 150);
  m_windowsMajor = m_windowsMajorAtConstruction = RunningWindowsMajor();
}

CTabPage::~CTabPage() {
  // The page window clears its link to the tab before it goes, so its WM_DESTROY no longer
  // reaches the tab: the sheet's record hears of the page's end from here, and leaves no
  // property naming the tab.
  CSheetState::TabGone(m_hSheet, static_cast<CAPIMainControlSet*>(this), this);
  m_hSheet = nullptr;
}

HWND CTabPage::HookedSheet() const {
  const CSheetState* state = State();
  return state && state->IsActive(this) ? m_hSheet : nullptr;
}

CPanelDlg* CTabPage::Panel() const {
  const CSheetState* state = State();
  return state && state->HasPage(this) ? state->Panel() : nullptr;
}

bool CTabPage::IsPanelShown() const {
  const CSheetState* state = State();
  return state && state->HasPage(this) && state->IsPanelShown();
}

HWND CTabPage::SheetWindow() {
  CApiUIManager* owner = m_pCollection ? m_pCollection->GetUIManager() : nullptr;
  return owner ? owner->GetSheetWindow() : nullptr;
}

uint16_t CTabPage::ChooseTemplateID(HMODULE module) {
  CApiPrinterData* pd = GetPrinterData();
  SetupData* setup = pd ? pd->GetSetupData() : nullptr;
  const uint16_t uiLanguage = pd ? pd->GetUILanguage() : m_wUiLanguage;
  const TabTemplateChoice choice =
      ChooseTabTemplate(Templates(), uiLanguage, setup, m_windowsMajor, m_windowsMajorAtConstruction);
  m_wUiLanguage = choice.language;
  if (!module || !choice.templateId || FindResourceW(module, MAKEINTRESOURCEW(choice.templateId), RT_DIALOG))
    return choice.templateId;
  // A resource module made without this language's form of the page: the English form, as
  // its texts fall back to English.
  const uint16_t english =
      ChooseTabTemplate(Templates(), kTemplateLanguageEnglish, nullptr, m_windowsMajor, m_windowsMajorAtConstruction)
          .templateId;
  const std::string detail = "template " + std::to_string(choice.templateId) + " for language " +
                             std::to_string(choice.language) + ", English template " + std::to_string(english);
  debugmsg::Failure("CTabPage::ChooseTemplateID", "the resource module has no form of the page in its language",
                    detail.c_str());
  return english;
}

SIZE CTabPage::GetPanelSize() {
  // Before CreatePanel the tab has no resource module yet; the page templates are there.
  HMODULE module = m_hResourceModule ? m_hResourceModule : LoadResourceModule();
  return m_page.Measure(module, [this, module] { return ChooseTemplateID(module); }, PanelProc, this,
                        "CTabPage::GetPanelSize");
}

bool CTabPage::CreatePanel(HWND parent) {
  HMODULE module = LoadResourceModule();
  return m_page.Create(parent, m_position, module, [this, module] { return ChooseTemplateID(module); }, PanelProc, this,
                       [this] { return InitPanel(); }, "CTabPage::CreatePanel");
}

bool CTabPage::InitPanel() {
  if (m_bInitialised) return true;
  CApiPrinterData* pd = GetPrinterData();
  m_pDevMode = pd ? pd->GetDevMode() : nullptr;
  m_pSettings = pd ? pd->GetDriverSettings() : nullptr;
  m_pSetup = pd ? pd->GetSetupData() : nullptr;
  m_pModel = pd ? pd->GetModelInfo() : nullptr;
  if (!m_pDevMode || !m_pSettings || !m_pSetup || !m_pModel) {
    debugmsg::Failure("CTabPage::InitPanel", "a record of the printer data is missing");
    return false;
  }
  // The sheet's one panel: the first page filled on the sheet makes it, the others take it
  // from the sheet's property. It stands beside the sheet, so the sheet is its parent.
  HWND sheet = SheetWindow();
  if (CSheetState* state = CSheetState::For(sheet)) {
    if (m_hSheet && m_hSheet != sheet) RemoveSheetProc();
    m_hSheet = sheet;
    (void)state->PageMade(this, m_pSettings, m_pCollection);
    if (TogglesPanelOnFill()) (void)OnSheetCommand(sheet, 0, nullptr);
  }
  MarkActiveTab();
  if (!FillPage()) return false;
  (void)CallReLayOut(Page(), PageHelpId());  // a missing entry point is skipped
  m_bInitialised = true;
  return true;
}

bool CTabPage::HoldRecords(bool needDevMode) {
  CApiPrinterData* pd = GetPrinterData();
  m_pSettings = pd ? pd->GetDriverSettings() : nullptr;
  m_pSetup = pd ? pd->GetSetupData() : nullptr;
  m_pDevMode = pd ? pd->GetDevMode() : nullptr;
  return m_pSettings && m_pSetup && (!needDevMode || m_pDevMode);
}

void CTabPage::RecheckDuplex() {
  DriverSettingsFields* s = Fields(m_pSettings);
  if (!s || !m_pSetup) return;
  const bool fixed = ReadBit(m_pSetup, SetupUiFlag::LockDuplex) || rules::On(s, SettingsBit::DuplexForced);
  const bool restore = ReadField(s, kSettingsDuplexToRestore) != 0;
  if (!fixed || !restore) return;
  const bool on = rules::On(s, SettingsBit::DuplexOn);
  const bool available = IsDuplexAvailable();
  if (!available && on) {
    settingsmodel::SetSavedDuplexEdge(s, settingsmodel::Duplex(s).edge);
  } else if (available && !on) {
    settingsmodel::SetDuplexOn(s, true);
    const uint16_t saved = settingsmodel::SavedDuplexEdge(s);
    const uint16_t edge = saved ? saved : settingsbit::BindingLongEdge;
    settingsmodel::SetDuplexEdge(s, edge);
  }
}

void CTabPage::FollowPdlCode() {
  DriverSettingsFields* s = Fields(m_pSettings);
  if (!s || !m_pSetup) return;
  const uint8_t code = ReadField(m_pSetup, SetupField::PdlId);
  if (s->PdlCode != code) s->PdlCode = code;
}

void CTabPage::MarkActiveTab() {
  HWND sheet = SheetWindow();
  CSheetState* state = CSheetState::For(sheet);
  if (!state) return;
  // A tab moved to another sheet is done with the one it was on.
  if (m_hSheet && m_hSheet != sheet) RemoveSheetProc();
  m_hSheet = sheet;
  state->Name(static_cast<CAPIMainControlSet*>(this));
}

void CTabPage::InstallSheetProc() {
  HWND sheet = SheetWindow();
  CSheetState* state = CSheetState::For(sheet);
  if (!state) return;
  if (m_hSheet && m_hSheet != sheet) RemoveSheetProc();
  m_hSheet = sheet;
  (void)state->Activated(this);  // a refusal is reported there
}

void CTabPage::RemoveSheetProc() {
  if (CSheetState* state = State()) state->Left(this);
}

void CTabPage::FollowPanel() {
  CSheetState* state = State();
  if (CPanelDlg* panel = Panel()) state->SetPanelShown(panel->IsVisible());
}

void CTabPage::RefreshPreview(bool refresh) {
  CApiPrinterData* pd = GetPrinterData();
  const DevmodePrivateRecord* poster = pd ? pd->FindDevModeRecord(posterblock::kId, 0) : nullptr;
  CPanelDlg* panel = Panel();
  if (!panel || !refresh) return;
  const uint32_t layout = poster ? ReadField(poster, posterblock::Layout) : posterblock::kOneByOne;
  if (poster && layout != posterblock::kOneByOne) {
    panel->SetPosterLine(layout);
    panel->EnterPreviewMode();
  } else if (m_pSettings && Fields(m_pSettings)->NupPages > 1) {
    panel->ShowPagePreview(false);
    (void)panel->RefreshProfileState();
  }
}

bool CTabPage::OnSheetCommand(HWND, WPARAM wParam, HWND control) {
  CPanelDlg* panel = Panel();
  if (!panel) return false;
  OnSheetCommandId(LOWORD(wParam));
  CApiUIManager* owner = m_pCollection ? m_pCollection->GetUIManager() : nullptr;
  HWND toggle = owner ? owner->GetPanelToggleButton() : nullptr;
  HWND profile = owner ? owner->GetActiveProfileButton() : nullptr;
  HWND about = owner ? owner->GetActiveAboutControl() : nullptr;
  const int activeHelpId = owner ? owner->GetActivePageHelpID() : 0;
  // Before the sheet owner has its toggle (while the first page is built) the call without a
  // control is the toggle's.
  if (control == toggle) {
    CSheetState* state = State();
    if (state->IsPanelShown()) {
      panel->Hide();
    } else {
      if (!panel->IsCreated()) (void)panel->Create(SheetWindow(), m_pSettings, m_pCollection);
      panel->Show();
    }
    state->SetPanelShown(!state->IsPanelShown());
    if (toggle) SetFocus(toggle);
    return true;
  }
  // A command without a control (a menu or an accelerator) is neither button's.
  if (!control) return false;
  if (control == profile && activeHelpId == GetTitleID()) {
    (void)OnKillActive();  // the profile dialog the sheet opens next sees the tab's settings written
    return false;
  }
  if (control == about) return !OnKillActive();
  return false;
}

void CTabPage::OnSheetMove(HWND, WPARAM, LPARAM) {
  CPanelDlg* panel = Panel();
  if (panel && panel->IsVisible()) panel->MoveBesideSheet();
}

void CTabPage::OnSheetMoveEnd() {
  CPanelDlg* panel = Panel();
  if (panel && panel->IsVisible()) panel->RedrawPreviewArea();
}

void CTabPage::UnlinkPanel() {
  // A tab never linked to the sheet's panel leaves it alone: the About box's own collection
  // names the same sheet, and its tabs, never filled, go when the box closes.
  if (!m_pCollection) return;
  if (CSheetState* state = State()) state->PageDestroyed(this);
}

bool CTabPage::OnSheetMessage(HWND sheet, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* answer) {
  switch (message) {
    case WM_MOVE:
      // The panel beside the sheet follows it; the sheet itself needs nothing more.
      OnSheetMove(sheet, wParam, lParam);
      *answer = 0;
      return true;
    case WM_COMMAND:
      if (!OnSheetCommand(sheet, wParam, reinterpret_cast<HWND>(lParam))) return false;
      *answer = 1;
      return true;
    case WM_HELP:
      (void)CallBigHelp(reinterpret_cast<const HELPINFO*>(lParam), 0);
      *answer = 1;
      return true;
    case WM_CONTEXTMENU:
      if (const int helpId = SheetContextHelpId()) {
        (void)CallSmallHelp(reinterpret_cast<HWND>(wParam), helpId);
        *answer = 1;
        return true;
      }
      return false;
    case WM_EXITSIZEMOVE:
      OnSheetMoveEnd();
      return false;  // the sheet ends its move too
    default:
      return false;
  }
}

bool CTabPage::SubclassPageEdit(int controlId, bool wantAllKeys) {
  HWND edit = Page() ? GetDlgItem(Page(), controlId) : nullptr;
  if (!edit) {
    debugmsg::Failure("CTabPage::SubclassPageEdit", "no such control", std::to_string(controlId).c_str());
    return false;
  }
  if (reinterpret_cast<WNDPROC>(GetWindowLongPtrW(edit, GWLP_WNDPROC)) == &EditSubclassProc) return true;
  const LONG_PTR previous = SetWindowLongPtrW(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&EditSubclassProc));
  SetPropA(edit, kEditProcProperty, reinterpret_cast<HANDLE>(previous));
  SetPropA(edit, kEditFocusProperty, nullptr);
  SetPropA(edit, kEditAllKeysProperty, wantAllKeys ? reinterpret_cast<HANDLE>(1) : nullptr);
  return true;
}

LRESULT CALLBACK CTabPage::EditSubclassProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* tab = uikit::BoundTo<CTabPage>(GetParent(edit));
  const int id = GetDlgCtrlID(edit);
  if (message == WM_SETFOCUS) {
    SetPropA(edit, kEditFocusProperty, reinterpret_cast<HANDLE>(1));
  } else if (message == WM_GETDLGCODE && wParam == VK_RETURN && GetPropA(edit, kEditFocusProperty)) {
    if (tab) tab->CommitEdit(id);
    if (GetPropA(edit, kEditAllKeysProperty)) return DLGC_WANTALLKEYS;
  } else if (message == WM_KEYDOWN && wParam == VK_RETURN) {
    if (tab) tab->CommitEdit(id);
  } else if (message == WM_KEYDOWN && wParam == VK_TAB) {
    keybd_event(VK_TAB, kTabScanCode, KEYEVENTF_EXTENDEDKEY, 0);
    keybd_event(VK_TAB, kTabScanCode, KEYEVENTF_EXTENDEDKEY | KEYEVENTF_KEYUP, 0);
    SetPropA(edit, kEditFocusProperty, nullptr);
  }
  auto original = reinterpret_cast<WNDPROC>(GetPropA(edit, kEditProcProperty));
  return original ? CallWindowProcW(original, edit, message, wParam, lParam) : DefWindowProcW(edit, message, wParam, lParam);
}

void CTabPage::ConsumeProfileUpdate() {
  if (!TakeProfileSignal("Qv_UpdateProfile")) return;
  if (CPanelDlg* panel = Panel()) panel->UpdateProfileName(true);
}

bool CTabPage::TakeProfileSignal(const char* name) {
  CApiPrinterData* pd = GetPrinterData();
  if (!pd) return false;
  const bool perUser = pd->IsPrinterDataWriteProtected();
  uint32_t value = 0, size = sizeof value;
  const bool read = perUser ? pd->GetUserValue(name, &value, &size) : pd->GetPrinterDataValue(name, &value, &size);
  if (!read || size != sizeof value || value != 1) return false;
  value = 0;
  const bool written = perUser ? pd->SetUserValue(name, &value, REG_DWORD, sizeof value)
                               : pd->SetPrinterDataValue(name, REG_DWORD, &value, sizeof value);
  if (!written) debugmsg::Failure("CTabPage::TakeProfileSignal", "the profile signal cannot be reset");
  return true;
}

bool CTabPage::CheckSettingsLock(HWND control) {
  if (!control || control != m_hUnlockButton) return false;
  if (!IsStoredPasswordSet(kLockPasswordValue)) return false;
  CIDTrkPsdConfDlg prompt;
  const bool confirmed = prompt.DoModal(Page(), m_pSettings, m_pCollection) == 1;

  // The typed text is held only for the comparison with the stored verifiers.
  std::string typed = confirmed ? prompt.Entered() : std::string();
  const bool match = confirmed && lockpassword::Check(GetPrinterData(), typed);
  std::fill(typed.begin(), typed.end(), '\0');
  prompt.Clear();

  if (!match) {
    if (confirmed) (void)ShowMessage(Page(), kWrongPasswordText, kWrongPasswordCaption, MB_ICONEXCLAMATION);
    return false;
  }
  if (m_hUnlockButton) {
    DestroyWindow(m_hUnlockButton);
    m_hUnlockButton = nullptr;
    if (IsApplicationSheet()) {
      if (m_pSettings) WriteField(m_pSettings, kSettingsLockOpenedInApplication, uint8_t{1});
    } else {
      m_bUnlockedForSheet = true;
    }
  }
  if (m_pSetup) {
    uint32_t flags = ReadField(m_pSetup, SetupField::UiFlags);
    for (const auto& bit : kOpenedLocks) flags &= ~bit.mask;
    if (IsApplicationSheet()) flags &= ~SetupUiFlag::MonochromeLock.mask;
    WriteField(m_pSetup, SetupField::UiFlags, flags);
    WriteField(m_pSetup, SetupField::LockItems, ReadField(m_pSetup, SetupField::LockItems) & ~kLockItemFurther.mask);
  }
  OnUnlocked();
  return true;
}

INT_PTR CTabPage::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_HELP:
      (void)CallBigHelp(reinterpret_cast<const HELPINFO*>(lParam), PageHelpId());
      return 1;
    case WM_CONTEXTMENU:
      (void)CallSmallHelp(reinterpret_cast<HWND>(wParam), PageHelpId());
      return 1;
    case WM_COMMAND: {
      HWND control = reinterpret_cast<HWND>(lParam);
      OnPageCommand(LOWORD(wParam), HIWORD(wParam), control);
      if (ChecksLockOnCommand() && CheckSettingsLock(control)) (void)OnSetActive();  // the controls reload
      return 1;
    }
    case WM_DESTROY:
      UnlinkPanel();
      OnPageDestroyed();
      return 0;
    default:
      return OnPageMessage(message, wParam, lParam);
  }
}

INT_PTR CALLBACK CTabPage::PanelProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  return uikit::DialogProc<CTabPage, &CTabPage::OnMessage>(page, message, wParam, lParam);
}
