// The general page of the administrator settings dialog (AdminPages.h).
#include <cstring>
#include <iterator>

#include "admin/AdminDlg2.h"
#include "admin/AdminPages.h"
#include "admin/AdminSave.h"
#include "admin/LockSettingDlg.h"
#include "admin/PasswordDlgs.h"
#include "admin/SnmpSettingsComponent.h"
#include "controlsets/RuleHelpers.h"
#include "printerdata/AdminPassword.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/DebugMessage.h"
#include "printerdata/SettingsLockPassword.h"
#include "win/dialog.h"
#include "win/spooler.h"

namespace {

using GenPage = CGeneralPage;
namespace MB = modelrec::ModelBit;

constexpr ControlTextEntry kGeneralTexts[] = {
    {GenPage::kPanelOn, 971},          {GenPage::kPanelDocument, 962},   {GenPage::kPanelUser, 963},          {GenPage::kAddressLabel, 109},
    {GenPage::kPanelText, 964},        {GenPage::kHiddenAddress1245, 967}, {GenPage::kHiddenAddress1247, 991}, {GenPage::kColourPages, 3451},
    {GenPage::kSnmpButton, 8901},      {GenPage::kShowQuickPrint, 5904}, {GenPage::kQuickPrintFirst, 5906},   {GenPage::kQuickPrintAlone, 5905},
    {GenPage::kProfileAssociation, 3520}, {GenPage::kQuickPrintOption, 3521}, {GenPage::kSendAppName, 8300},  {5146, 5800},
    {5147, 5801},                {GenPage::kSnmpLabel, 5802},      {5148, 5803},                  {GenPage::kAdminPassword, 990},
    {GenPage::kLockPasswordMark, 8391}, {GenPage::kMonochromeLock, 6428}, {GenPage::kLockSettings, 8958},
};

// The panel-message group and the address group the page shows or hides by model.
constexpr int kPanelGroupShown[] = {GenPage::kPanelFrame, GenPage::kPanelOn, GenPage::kPanelDocument, GenPage::kPanelUser, GenPage::kPanelText};
constexpr int kPanelGroupHidden[] = {1838, GenPage::kPanelOn, GenPage::kPanelFrame, 1255, GenPage::kPanelDocument, GenPage::kPanelUser,
                                     GenPage::kPanelText, 5148};
constexpr int kPanelRadios[] = {GenPage::kPanelDocument, GenPage::kPanelUser, GenPage::kPanelText};
constexpr int kAddressGroup[] = {1860, 1239, 1034, 1861, 1423, 1862, 1863, 1864, 1865,
                                 1866, 1867, 1868, 1869, 1870, 1425};
constexpr int kAddressEdit = 1239;
constexpr int kGeneralReLayout = 312;
constexpr int kPanelBoxExtra = 28;

void ShowGeneralItem(HWND page, int id, bool shown) {
  if (HWND control = GetDlgItem(page, id)) ShowWindow(control, shown ? SW_SHOW : SW_HIDE);
}
void EnableGeneralItem(HWND page, int id, bool enabled) {
  if (HWND control = GetDlgItem(page, id)) EnableWindow(control, enabled);
}
void CheckGeneralItem(HWND page, int id, bool checked) { CheckDlgButton(page, id, checked ? BST_CHECKED : BST_UNCHECKED); }

bool ReadGeneralDword(CApiPrinterData* pd, const char* name, uint32_t* value) {
  uint32_t size = sizeof *value;
  return pd && pd->GetPrinterDataValue(name, value, &size) && size == sizeof *value;
}

}  // namespace

namespace adminpanel {

void ShowGroup(HWND page) {
  for (int id : kPanelGroupShown) ShowGeneralItem(page, id, true);
}

void HideGroup(HWND page) {
  for (int id : kPanelGroupHidden) ShowGeneralItem(page, id, false);
  EnableGeneralItem(page, GenPage::kPanelOn, false);
  for (int id : kPanelRadios) EnableGeneralItem(page, id, false);
}

void HideAddressGroup(HWND page) {
  for (int id : kAddressGroup) ShowGeneralItem(page, id, false);
  EnableGeneralItem(page, kAddressEdit, false);
}

void SetRadios(HWND page, uint16_t choice) {
  if (choice > 2) return;
  for (uint16_t c = 0; c < 3; ++c) CheckGeneralItem(page, kPanelRadios[c], c == choice);
}

}  // namespace adminpanel

void CGeneralPage::SetMonochromeLock(bool on) {
  m_state.monochromeLock = on && m_monochromeOffered;
  if (m_page) CheckGeneralItem(m_page, kMonochromeLock, m_state.monochromeLock);
}

void CGeneralPage::ShowQuickPrintChoices(HWND page) {
  if (m_state.showQuickPrint) {
    EnableGeneralItem(page, kQuickPrintAlone, true);
    CheckGeneralItem(page, kQuickPrintAlone, m_state.quickPrintAlone);
    if (m_state.quickPrintAlone) {
      CheckGeneralItem(page, kQuickPrintFirst, true);
      EnableGeneralItem(page, kQuickPrintFirst, false);
    } else {
      CheckGeneralItem(page, kQuickPrintFirst, m_state.quickPrintFirst);
      EnableGeneralItem(page, kQuickPrintFirst, true);
    }
    CheckGeneralItem(page, kQuickPrintOption, m_state.quickPrintOption);
    EnableGeneralItem(page, kQuickPrintOption, true);
    return;
  }
  for (int id : {kQuickPrintAlone, kQuickPrintFirst, kQuickPrintOption}) {
    CheckGeneralItem(page, id, false);
    EnableGeneralItem(page, id, false);
  }
}

void CGeneralPage::Init(CAdminDlg2& frame, HWND page) {
  m_page = page;
  frame.SetTargetWindow(page);
  frame.SetControlTexts(page, kGeneralTexts, static_cast<int>(std::size(kGeneralTexts)), nullptr, 0);
  CApiPrinterData* pd = frame.Printer();
  SetupData* setup = frame.Setup();
  const ModelRecord* model = frame.Model();
  if (!setup) return;
  const uint32_t flags = ReadField(setup, SetupField::UiFlags);

  uint32_t layout = 0;
  if (!ReadGeneralDword(pd, kTabOptionsValue, &layout))
    layout = (flags & SetupUiFlag::TabLayoutMask) >> SetupUiFlag::TabLayoutShift;
  m_state.showQuickPrint = layout == 1 || layout == 2;
  m_state.quickPrintAlone = layout == 2;
  CheckGeneralItem(page, kShowQuickPrint, m_state.showQuickPrint);
  m_state.quickPrintOption = ReadBit(setup, SetupUiFlag::QuickPrintOption);
  m_state.sendAppName = ReadBit(setup, SetupUiFlag::SendAppName);
  CheckGeneralItem(page, kSendAppName, m_state.sendAppName);
  uint32_t first = 0;
  m_state.quickPrintFirst = ReadGeneralDword(pd, kQuickPrintDefaultValue, &first) ? first != 0
                                                                            : ReadBit(setup, SetupUiFlag::QuickPrintStart);
  ShowQuickPrintChoices(page);

  m_state.profileAssociation = ReadBit(setup, SetupUiFlag::AssociateProfiles);
  CheckGeneralItem(page, kProfileAssociation, m_state.profileAssociation);
  m_state.colourPageCount = ReadBit(setup, SetupUiFlag::ColorCounting);
  ShowGeneralItem(page, kColourPages, true);
  CheckGeneralItem(page, kColourPages, m_state.colourPageCount);

  // A PDF device sends no application name: the bit goes at once, whatever the dialog's end.
  if (ReadField(setup, SetupField::PdlId) == PdlLanguage::Pdf) {
    m_state.sendAppName = false;
    rules::Put(setup, SetupUiFlag::SendAppName, false);
    EnableGeneralItem(page, kSendAppName, false);
    CheckGeneralItem(page, kSendAppName, false);
  }

  m_monochromeOffered = rules::Model(model, MB::ColourDevice) &&
                        !(rules::Model(model, MB::MonochromeDeviceRule) && ReadBit(setup, SetupFlag::MonochromeDevice));
  if (m_monochromeOffered) {
    ShowGeneralItem(page, kMonochromeLock, true);
    EnableGeneralItem(page, kMonochromeLock, true);
    EnableGeneralItem(page, kColourPages, true);
    m_state.monochromeLock = ReadBit(setup, SetupUiFlag::MonochromeLock);
    CheckGeneralItem(page, kMonochromeLock, m_state.monochromeLock);
  } else {
    m_state.monochromeLock = false;
    ShowGeneralItem(page, kMonochromeLock, false);
    EnableGeneralItem(page, kMonochromeLock, false);
  }

  std::vector<uint8_t> stored;
  m_state.adminPassword = adminpassword::Read(pd, &stored) != adminpassword::Stored::None;
  std::fill(stored.begin(), stored.end(), 0);
  if (lockpassword::IsSet(pd)) CheckGeneralItem(page, kLockPasswordMark, true);
  ShowGeneralItem(page, kAdminPassword, true);
  EnableGeneralItem(page, kAdminPassword, true);
  for (int id : {kHiddenAddress1245, kHiddenAddress1247, kLockPasswordMark}) {
    ShowGeneralItem(page, id, false);
    EnableGeneralItem(page, id, false);
  }
  EnableGeneralItem(page, kAddressLabel, false);

  // The SNMP settings button, for a model that offers it, only while the component can be made.
  if (rules::Model(model, MB::SnmpSettingsButton)) {
    const HRESULT com = CoInitialize(nullptr);
    snmpsettings::ISettings* component = nullptr;
    const bool made = SUCCEEDED(com) &&
                      SUCCEEDED(CoCreateInstance(snmpsettings::kClass, nullptr, CLSCTX_INPROC_SERVER,
                                                 snmpsettings::kInterface, reinterpret_cast<void**>(&component))) &&
                      component;
    if (!made || (pd && pd->IsUniversalDriverOff() && !pd->IsUniversalSupportedDevice())) {
      ShowGeneralItem(page, kSnmpButton, false);
      ShowGeneralItem(page, kSnmpLabel, false);
      EnableGeneralItem(page, kSnmpButton, false);
    }
    if (component) component->Release();
    if (SUCCEEDED(com)) CoUninitialize();
  } else {
    ShowGeneralItem(page, kSnmpButton, false);
    ShowGeneralItem(page, kSnmpLabel, false);
    EnableGeneralItem(page, kSnmpButton, false);
    WCHAR text[BaseDlg::kTextChars] = {};
    GetDlgItemTextW(page, kSnmpButton, text, static_cast<int>(std::size(text)));
    frame.StripMnemonic(text);
    SetDlgItemTextW(page, kSnmpButton, text);
  }
  CheckGeneralItem(page, kAdminPassword, m_state.adminPassword);
  MakeRoomForRussian(page, frame.Language());

  const bool login = rules::Model(model, MB::UserLoginSupported);
  const bool accounting = rules::Model(model, MB::JobAccountingSupported);
  const bool panelGroup = rules::Model(model, MB::PanelMessageGroup);
  auto load = [&] {
    m_state.panelChoice = ReadField(setup, SetupField::UserNameSource);
    adminpanel::SetRadios(page, m_state.panelChoice);
    m_state.panelOn = ReadBit(setup, SetupUiFlag::SendUserName);
    CheckGeneralItem(page, kPanelOn, m_state.panelOn);
    for (int id : kPanelRadios) EnableGeneralItem(page, id, m_state.panelOn);
  };
  auto drop = [&] {
    m_state.panelOn = false;
    m_state.addressOn = false;
    adminpanel::HideAddressGroup(page);
    adminpanel::HideGroup(page);
  };
  if (login) {
    if (accounting || panelGroup) {
      adminpanel::ShowGroup(page);
      adminpanel::HideAddressGroup(page);
      load();
      if (!frame.IsRightToLeft()) BaseDlg::AutoSizeDlgItem(page, kPanelOn, kPanelBoxExtra);
    } else {
      drop();
    }
  } else if (accounting) {
    adminpanel::ShowGroup(page);
    adminpanel::HideAddressGroup(page);
    load();
  } else if (rules::Model(model, MB::JobAccountingOffered)) {
    drop();
  } else {
    if (panelGroup)
      adminpanel::ShowGroup(page);
    else
      adminpanel::HideGroup(page);
    adminpanel::HideAddressGroup(page);
    load();
  }
  EnableGeneralItem(page, kProfileAssociation, false);
  frame.ReLayOutControls(page, kGeneralReLayout);
}

void CGeneralPage::OnCommand(CAdminDlg2& frame, HWND page, int id) {
  frame.SetTargetWindow(page);
  switch (id) {
    case kAdminPassword: {
      m_state.adminPassword = !m_state.adminPassword;
      if (m_state.adminPassword) {
        CPsdSetDlg set;
        if (set.DoModal(page, frame.PrivateRecord(), frame.Collection()) != 1) m_state.adminPassword = false;
      } else if (frame.ShowMessage(page, kPasswordOffString, kPasswordOffCaption,
                                   MB_OKCANCEL | MB_ICONEXCLAMATION) == IDOK) {
        if (!adminpassword::Store(frame.Printer(), "")) {
          // The password is still set: the box says so.
          (void)frame.ShowMessage(page, CPasswordSetDlg::kNotStoredString, kPasswordOffCaption,
                                  MB_OK | MB_ICONEXCLAMATION);
          m_state.adminPassword = true;
        }
      } else {
        m_state.adminPassword = true;
      }
      CheckGeneralItem(page, kAdminPassword, m_state.adminPassword);
      return;
    }
    case kProfileAssociation:
      m_state.profileAssociation = !m_state.profileAssociation;
      CheckGeneralItem(page, id, m_state.profileAssociation);
      return;
    case kQuickPrintOption: m_state.quickPrintOption = !m_state.quickPrintOption; return;
    case kSnmpButton: RunSnmpSettings(frame, page); return;
    case kLockSettings: (void)OnFrameCommand(frame, page, id); return;
    case kMonochromeLock: {
      m_state.monochromeLock = !m_state.monochromeLock;
      // The lock page edits the same lock.
      if (auto* lock = dynamic_cast<CLockPage*>(frame.Page(AdminTab::Lock)))
        if (CLockEditor* editor = lock->Editor()) editor->SetFlag(0, m_state.monochromeLock);
      return;
    }
    case kPanelOn:
      m_state.panelOn = !m_state.panelOn;
      for (int radio : kPanelRadios) EnableGeneralItem(page, radio, m_state.panelOn);
      return;
    case kPanelDocument: m_state.panelChoice = 0; return;
    case kPanelUser: m_state.panelChoice = 1; return;
    case kPanelText: m_state.panelChoice = 2; return;
    case kSendAppName: m_state.sendAppName = !m_state.sendAppName; return;
    case kColourPages: m_state.colourPageCount = !m_state.colourPageCount; return;
    case kShowQuickPrint:
      m_state.showQuickPrint = !m_state.showQuickPrint;
      ShowQuickPrintChoices(page);
      return;
    case kQuickPrintFirst: m_state.quickPrintFirst = !m_state.quickPrintFirst; return;
    case kQuickPrintAlone:
      m_state.quickPrintAlone = !m_state.quickPrintAlone;
      if (m_state.quickPrintAlone) {
        CheckGeneralItem(page, kQuickPrintFirst, true);
        EnableGeneralItem(page, kQuickPrintFirst, false);
      } else {
        EnableGeneralItem(page, kQuickPrintFirst, true);
        CheckGeneralItem(page, kQuickPrintFirst, m_state.quickPrintFirst);
      }
      return;
    default: return;
  }
}

void CGeneralPage::MakeRoomForRussian(HWND page, uint32_t language) {
  constexpr uint32_t kRussianPrimary = 0x19;
  if (PRIMARYLANGID(language) != kRussianPrimary) return;
  auto place = [&](int id, int left, int right) {
    HWND control = GetDlgItem(page, id);
    if (!control) return;
    RECT r{};
    GetWindowRect(control, &r);
    MapWindowPoints(nullptr, page, reinterpret_cast<POINT*>(&r), 2);
    MoveWindow(control, r.left + left, r.top, r.right - r.left - left + right, r.bottom - r.top, TRUE);
  };
  place(kRussianWider, 0, kRussianPixels);
  place(kRussianNarrower, kRussianPixels, 0);
}

std::u16string CGeneralPage::SpoolerPrinterName(CApiPrinterData* pd) {
  if (!pd) return {};
  // A printer of a server goes by the full name the spooler gives it.
  if (HANDLE printer = pd->GetPrinterHandle()) {
    DWORD needed = 0;
    (void)GetPrinterW(printer, 2, nullptr, 0, &needed);
    if (needed >= sizeof(PRINTER_INFO_2W)) {
      std::vector<uint64_t> buffer((needed + sizeof(uint64_t) - 1) / sizeof(uint64_t));
      auto* info = reinterpret_cast<PRINTER_INFO_2W*>(buffer.data());
      if (GetPrinterW(printer, 2, reinterpret_cast<LPBYTE>(buffer.data()), needed, &needed) && info->pServerName &&
          info->pServerName[0] && info->pPrinterName)
        return info->pPrinterName;
    }
  }
  const WCHAR* name = pd->GetRegistryPrinterName();
  return name ? std::u16string(name) : std::u16string();
}

void CGeneralPage::RunSnmpSettings(CAdminDlg2& frame, HWND page) {
  const std::u16string name = SpoolerPrinterName(frame.Printer());
  const HRESULT com = CoInitialize(nullptr);
  if (FAILED(com)) return;
  snmpsettings::ISettings* component = nullptr;
  if (FAILED(CoCreateInstance(snmpsettings::kClass, nullptr, CLSCTX_INPROC_SERVER, snmpsettings::kInterface,
                              reinterpret_cast<void**>(&component))) ||
      !component) {
    (void)frame.ShowMessage(page, kSnmpFailedString, CAdminDlg2::kTitleString, MB_OK | MB_ICONEXCLAMATION);
    CoUninitialize();
    return;
  }
  BSTR text = SysAllocString(name.c_str());
  (void)component->SetPrinterName(text);
  SysFreeString(text);
  (void)component->SetLanguage(frame.Language());
  (void)component->ShowSettings();
  component->Release();
  CoUninitialize();
}

INT_PTR CGeneralPage::OnMessage(CAdminDlg2& frame, HWND page, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG: Init(frame, page); return FALSE;
    case WM_COMMAND:
      if (HIWORD(wParam) == BN_CLICKED) OnCommand(frame, page, LOWORD(wParam));
      return FALSE;
    case WM_SHOWWINDOW:
      SendMessageW(frame.Window(), WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(frame.Window(), IDOK)), TRUE);
      return FALSE;
    default: return FALSE;
  }
}

bool CGeneralPage::OnFrameCommand(CAdminDlg2& frame, HWND page, int id) {
  if (id == kLockSettings) {
    LockSettingDlg dialog;
    (void)dialog.DoModal(frame.TargetWindow(), frame.PrivateRecord(), frame.Collection());
    // The dialog stored the locks: the pages that show them follow.
    if (frame.Setup()) SetMonochromeLock(ReadBit(frame.Setup(), SetupUiFlag::MonochromeLock));
    if (auto* lock = dynamic_cast<CLockPage*>(frame.Page(AdminTab::Lock)))
      if (CLockEditor* editor = lock->Editor()) editor->Reload();
    return true;
  }
  if (id != kSnmpButton || !page) return false;
  OnCommand(frame, page, id);
  SetFocus(GetDlgItem(page, id));
  return true;
}

void CGeneralPage::Save(CAdminDlg2& frame, HWND page, bool accepted) {
  adminsave::SaveSettings(frame, *this, accepted);
  (void)page;
}
