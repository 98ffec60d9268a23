// The chooser's options page: when the universal prompt asks for a printer, which printers a
// search lists, and the outside component's SNMP settings.
#include "chooser/ChooserLayout.h"
#include "chooser/ChooserWindows.h"
#include "printerdata/PrinterData.h"
#include "win/dialog.h"

namespace {

constexpr char kSearchValue[] = "QvUpdOptionsSearch";
// CUpdPrintPrompt::Run reads this value: 0 always takes the chooser path, while 1 can first ping
// the last device and ask only when it does not answer.
constexpr char kPromptValue[] = "QvUpdOptionsPrompt";

// A stored choice; false when it cannot be read or holds no bytes.
bool ReadChoice(CPrinterData* printer, const char* name, DWORD* value) {
  // Goes in as the room available and comes back as the bytes held, which is why it is tested
  // again after the call.
  uint32_t size = sizeof *value;
  *value = 0;
  return printer->GetPrinterDataValue(name, value, &size) && size != 0;
}

}  // namespace

CUpdOptionsPage::~CUpdOptionsPage() {
  // WM_SETFONT does not hand the font over, so the page keeps it while the controls use it and
  // deletes it here. It stays null on right-to-left pages.
  if (m_pageFont) DeleteObject(m_pageFont);
}

// Reading direction is decided first: right-to-left languages share one template for every Windows
// version.
int CUpdOptionsPage::TemplateFor(uint16_t language, bool vistaOrLater) {
  if (chooser::IsRightToLeft(language)) return chooserids::kOptionsPageTemplateRtl;
  return vistaOrLater ? chooserids::kOptionsPageTemplate : chooserids::kOptionsPageTemplateOlder;
}

bool CUpdOptionsPage::CreatePage(HWND parent, HINSTANCE module, CPrinterData* printer, int promptKind) {
  return CChooserPage::CreatePage(parent, module, printer, promptKind,
                                  TemplateFor(chooser::UiLanguage(printer), printer->IsVistaOrLater()));
}

// Fills the controls, loads the stored choices into m_search and m_prompt, and tests whether the
// SNMP component can be made. Commands are ignored until it has finished.
void CUpdOptionsPage::OnInitDialog() {
  if (!m_rightToLeft)
    m_pageFont = chooser::MakeUIFont(Window(), chooser::SelectUIFont(m_language, m_printer->IsVistaOrLater()), false);
  const std::pair<int, uint32_t> texts[] = {
      {chooserids::kPromptLabel, chooserstr::kPromptLabel},
      {chooserids::kPromptAlways, chooserstr::kPromptAlways},
      {chooserids::kPromptWhenLastMissing, chooserstr::kPromptWhenLastMissing},
      {chooserids::kSearchLabel, chooserstr::kSearchOptions},
      {chooserids::kSearchSupported, chooserstr::kSearchSupported},
      {chooserids::kSearchAll, chooserstr::kSearchAll},
      {chooserids::kOptionsApply, chooserstr::kApply},
      {chooserids::kNetworkFrame, chooserstr::kNetworkFrame},
      {chooserids::kSnmpSettings, chooserstr::kSnmpSettings}};
  for (const auto& [control, text] : texts) {
    if (m_pageFont) SendDlgItemMessageW(Window(), control, WM_SETFONT, reinterpret_cast<WPARAM>(m_pageFont), TRUE);
    SetItemText(control, Text(text));
  }
  // Unlike the prompt choice below, a missing search choice is only assumed to be 0 and not
  // stored.
  if (!ReadChoice(m_printer, kSearchValue, &m_search)) m_search = 0;
  // The first opening stores the default prompt choice at once (Cancel keeps it).
  if (!ReadChoice(m_printer, kPromptValue, &m_prompt)) {
    m_prompt = 1;
    (void)m_printer->SetPrinterDataValue(kPromptValue, REG_DWORD, &m_prompt, sizeof m_prompt);
  }
  // Nothing differs from the stored choices yet; the first change in OnCommand enables the button.
  EnableWindow(GetDlgItem(Window(), chooserids::kOptionsApply), FALSE);
  SetWindowTextW(Window(), Text(chooserstr::kTitle).c_str());
  CheckDlgButton(Window(), m_search == 0 ? chooserids::kSearchSupported : chooserids::kSearchAll, BST_CHECKED);
  // The third choice has no radio in the templates: then none of the group is checked.
  const int prompt = m_prompt == 1   ? chooserids::kPromptWhenLastMissing
                     : m_prompt == 2 ? chooserids::kPromptThird
                                     : chooserids::kPromptAlways;
  CheckDlgButton(Window(), prompt, BST_CHECKED);
  m_oem = chooser::IsOemModel(m_printer);

  // SNMP... only when the outside component can be made.
  const HRESULT com = CoInitialize(nullptr);
  bool available = false;
  // S_FALSE, for a thread already initialised, is a success too and also needs its CoUninitialize.
  // A thread in the other apartment mode fails here, and the button stays disabled.
  if (SUCCEEDED(com)) {
    IPrinterSettingsComponent* component = nullptr;
    if (SUCCEEDED(CoCreateInstance(CLSID_PrinterSettingsComponent, nullptr, CLSCTX_INPROC_SERVER,
                                   IID_IPrinterSettingsComponent, reinterpret_cast<void**>(&component))) &&
        component) {
      available = true;
      // The instance only proves that creation works; LaunchPrinterComponent makes its own.
      component->Release();
    }
    CoUninitialize();
  }
  EnableWindow(GetDlgItem(Window(), chooserids::kSnmpSettings), available);
  CreateTips({{chooserids::kOptionsApply, chooserstr::kApplyTip}, {chooserids::kSnmpSettings, chooserstr::kSnmpTip}});
  chooser::ApplyLanguageLayout(Window(), chooserids::kOptionsPageTemplate, m_language, m_printer->IsVistaOrLater());
  // Set last, so that notifications sent while the controls are being filled do not count as the
  // user's choices.
  m_initialised = true;
}

void CUpdOptionsPage::OnCommand(int id, int code) {
  if (!m_initialised || code != BN_CLICKED) return;
  // Changes the choice in memory only; SaveOptions stores it. Clicking the current choice does
  // nothing, but changing from 1 to 0 and back leaves Apply enabled, because each click is
  // compared with the last choice and not the stored one.
  auto choose = [&](DWORD* choice, DWORD value) {
    if (*choice == value) return;
    *choice = value;
    EnableWindow(GetDlgItem(Window(), chooserids::kOptionsApply), TRUE);
  };
  switch (id) {
    case chooserids::kSearchSupported: choose(&m_search, 0); break;
    case chooserids::kSearchAll: choose(&m_search, 1); break;
    case chooserids::kPromptAlways: choose(&m_prompt, 0); break;
    case chooserids::kPromptWhenLastMissing: choose(&m_prompt, 1); break;
    case chooserids::kPromptThird: choose(&m_prompt, 2); break;
    case chooserids::kOptionsApply:
      // Both choices are stored, whichever changed, as full DWORDs: the prompt's ReadDword takes
      // any other size as 0.
      SaveOptions();
      EnableWindow(GetDlgItem(Window(), chooserids::kOptionsApply), FALSE);
      break;
    case chooserids::kSnmpSettings: LaunchPrinterComponent(); break;
    default: break;
  }
}

void CUpdOptionsPage::SaveOptions() {
  (void)m_printer->SetPrinterDataValue(kSearchValue, REG_DWORD, &m_search, sizeof m_search);
  (void)m_printer->SetPrinterDataValue(kPromptValue, REG_DWORD, &m_prompt, sizeof m_prompt);
}

// Each way out after a successful CoInitialize calls CoUninitialize once.
void CUpdOptionsPage::LaunchPrinterComponent() {
  if (FAILED(CoInitialize(nullptr))) return;
  IPrinterSettingsComponent* component = nullptr;
  // Creation can still fail although it worked when the page opened, so the user is told.
  if (FAILED(CoCreateInstance(CLSID_PrinterSettingsComponent, nullptr, CLSCTX_INPROC_SERVER,
                              IID_IPrinterSettingsComponent, reinterpret_cast<void**>(&component))) ||
      !component) {
    MessageBoxW(Window(), Text(chooserstr::kSnmpNotOpened).substr(0, 259).c_str(),
                Text(chooserstr::kSnmpNotOpenedCaption).substr(0, 259).c_str(), MB_ICONWARNING);
    CoUninitialize();
    return;
  }
  BSTR name = SysAllocString(m_printer->GetDriverName());
  (void)component->SetDriverName(name);
  // The caller owns a string passed in to a COM method and frees it after the call.
  SysFreeString(name);
  (void)component->SetLanguage(m_language);
  (void)component->Show();
  // The component has to be released before CoUninitialize, which may unload the library its code
  // lives in.
  component->Release();
  CoUninitialize();
}

INT_PTR CUpdOptionsPage::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      OnInitDialog();
      // FALSE keeps the dialog manager from setting the keyboard focus itself.
      return FALSE;
    case WM_COMMAND:
      OnCommand(LOWORD(wParam), HIWORD(wParam));
      return TRUE;
    case WM_HELP:
      ShowHelp(lParam, 3);
      return TRUE;
    default:
      return FALSE;
  }
}

void CUpdOptionsPage::Activate() {
  // This page stores its choices through its own Apply button, so the parent's OK is disabled
  // while it is shown.
  EnableParentOk(false);
  Show();
}
