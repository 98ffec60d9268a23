// The Plug-ins tab: the page filling, activation, refresh and leaving, the EMF spooling
// controls with their restore button, the client-profile switch and the status monitor
// button.
#include "tabs/plugins/PluginsTab.h"

#include <cstring>

#include "about/AboutDlg.h"
#include "controlsets/RuleHelpers.h"
#include "fsmain/ApiCtrlSetCollection.h"
#include "fsmain/DriverSettingsLayout.h"
#include "fsmain/SettingsModelLocks.h"
#include "panel/PanelDlg.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/SetupDataLayout.h"
#include "umuipt/ApiUIManager.h"
#include "win/spooler.h"

namespace SB = SettingsBit;
namespace MB = modelrec::ModelBit;

namespace {

constexpr CAPIMainControlSet::ControlText kPluginsControlTexts[] = {
    {PluginsIds::kEmfSpooling, PluginsIds::kEmfSpoolingText},     {PluginsIds::kRestore, PluginsIds::kRestoreText},
    {PluginsIds::kClientProfile, PluginsIds::kClientProfileText}, {PluginsIds::kStatusMonitor, PluginsIds::kStatusMonitorText},
    {PluginsIds::kIntroText, PluginsIds::kIntroTextString}};

// The per-user values of the client profile.
constexpr char kClientProfileValue[] = "QvClientProfile";
constexpr char kProfileCountValue[] = "QvProfileCount";
constexpr char kProfileDataValue[] = "QvProfileData";
constexpr char kStatusMonitorProgram[] = "VZSTMVM.EXE";
// The window-API modes of the sheet owner that offer no client profile.
constexpr int kApiModeAnsi = 3, kApiModeOne = 1;

bool EmfBit(const DriverSettingsRecord* record) {
  return record && rules::On(reinterpret_cast<const DriverSettingsFields*>(record), SB::EMFSpooling);
}

}  // namespace

CControlSetPlugins::~CControlSetPlugins() { ReleaseButtons(); }

TabTemplates CControlSetPlugins::Templates() {
  // The Japanese form depends on the Windows version the tab was made on, as the Western one.
  OSVERSIONINFOW version{};
  version.dwOSVersionInfoSize = sizeof version;
  const bool newer = GetVersionExW(&version) && version.dwMajorVersion > 4;
  return TabTemplates{4236, 11106, static_cast<uint16_t>(newer ? 11095 : 4234), 4235, 4237, 4238, 11087, 1077};
}

void CControlSetPlugins::ShowItem(int id, bool show) {
  if (HWND control = Item(id)) ShowWindow(control, show ? SW_SHOW : SW_HIDE);
}
void CControlSetPlugins::Enable(int id, bool enable) {
  if (HWND control = Item(id)) EnableWindow(control, enable ? TRUE : FALSE);
}

int CControlSetPlugins::ApiMode() {
  CApiUIManager* owner = GetCollection() ? GetCollection()->GetUIManager() : nullptr;
  return owner ? owner->GetApiMode() : 0;
}

bool CControlSetPlugins::OwnerIsApplicationSheet() {
  CApiUIManager* owner = GetCollection() ? GetCollection()->GetUIManager() : nullptr;
  return owner && owner->IsApplicationSheet();
}

void CControlSetPlugins::SetPanelTexts() {
  SetControlTexts(Page(), kPluginsControlTexts, static_cast<int>(sizeof kPluginsControlTexts / sizeof kPluginsControlTexts[0]),
                  nullptr, 0);
}

bool CControlSetPlugins::FillPage() {
  m_pPrinterData = GetPrinterData();
  if (!m_pPrinterData) return false;
  const uint16_t primary = m_wUiLanguage & 0xFF;
  m_rightToLeft = primary == 1 || primary == 13 || primary == 41;
  SetPanelTexts();
  m_applicationSheet = OwnerIsApplicationSheet();
  OSVERSIONINFOW version{};
  version.dwOSVersionInfoSize = sizeof version;
  const bool windows50 = GetVersionExW(&version) && version.dwPlatformId == VER_PLATFORM_WIN32_NT &&
                         version.dwMajorVersion == 5 && version.dwMinorVersion == 0;
  m_restoreAllowed = m_applicationSheet || m_pPrinterData->IsWriteAllowed() || windows50;
  LoadPlugIns();
  AddFixedButtons();
  AddRemainingButtons();
  PlaceWatermarkButtons();
  (void)CreateToolTip();
  if (!IsApplicationSheet()) ShowItem(kRestore, false);
  SetEmfControls();
  // The restore button follows the last plug-in button in the tab order.
  if (HWND restore = Item(kRestore); restore && !m_buttons.empty())
    SetWindowPos(restore, m_buttons.back()->window, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  if (m_applicationSheet) (void)SubclassPageButton(Item(kRestore));
  InitClientProfile();
  for (int id : {kRestoreNote, kRestore, kRestoreFrame})
    if (HWND control = Item(id)) MoveWindowBy(Page(), control, 0, 2);
  ShowItem(kRestoreFrame, false);
  LayoutStatusMonitorControls();
  ShowItem(kStatusMonitorMark, false);
  if (primary == 42)
    if (HWND button = Item(kStatusMonitor)) {
      RECT r{};
      GetWindowRect(button, &r);
      SetWindowPos(button, nullptr, 0, 0, r.right - r.left + 5, r.bottom - r.top, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
  if (!m_pPrinterData->IsPrinterDataWriteProtected() && ReadField(m_pModel, modelrec::Model::Word282) != 0)
    (void)SubclassPageButton(Item(kStatusMonitor));
  TellRefusedModules();
  return true;
}

// EMF spooling: offered by the model for the printer languages that spool EMF, and only to a
// user who may write the printer's data; the restore button only while the bit differs from
// the printer default's.
void CControlSetPlugins::SetEmfControls() {
  if (!rules::Model(m_pModel, MB::EmfCompliantToo) || ApiMode() == kApiModeAnsi) {
    for (int id : {kEmfSpooling, kRestore}) {
      ShowItem(id, false);
      Enable(id, false);
    }
    return;
  }
  const uint8_t pdl = rules::PdlCode(m_pSetup);
  namespace PL = PdlLanguage;
  const bool spoolingLanguage = rules::OneOf(pdl, {PL::PclXl, PL::Pcl, PL::Pcl5e, PL::Zpdl, PL::Oakt}) &&
                                !(pdl == PL::Zpdl && ReadBit(m_pSetup, ZpdlOption::ZpdlOutput));
  if (spoolingLanguage && m_pPrinterData->IsWriteAllowed()) {
    CheckDlgButton(Page(), kEmfSpooling, EmfBit(m_pSettings) ? BST_CHECKED : BST_UNCHECKED);
    Enable(kRestore, !IsSameAsPrinterDefault());
    return;
  }
  if (pdl == PdlLanguage::None) ShowItem(kEmfSpooling, false);
  Enable(kEmfSpooling, false);
  Enable(kRestore, false);
}

bool CControlSetPlugins::DefaultEmfBit(bool* bit) {
  if (!LoadPrinterDefaultDevMode() || !m_pPrinterDefaultDevMode || !m_pPrinterData) return false;
  const DevmodePrivateRecord* record =
      m_pPrinterData->FindDevModeWRecordIn(m_pPrinterDefaultDevMode, kDriverSettingsId, kDriverSettingsSubId);
  if (!record) return false;
  *bit = EmfBit(reinterpret_cast<const DriverSettingsRecord*>(record));
  return true;
}

bool CControlSetPlugins::IsSameAsPrinterDefault() {
  bool bit = false;
  if (!m_pSettings || !DefaultEmfBit(&bit)) return true;
  return bit == EmfBit(m_pSettings);
}

void CControlSetPlugins::OnEmfSpooling() {
  auto* s = reinterpret_cast<DriverSettingsFields*>(m_pSettings);
  if (!s) return;
  rules::Put(s, SB::EMFSpooling, IsDlgButtonChecked(Page(), kEmfSpooling) == BST_CHECKED);
  if (m_applicationSheet) Enable(kRestore, true);
  if (Panel()) Panel()->UpdateProfileName(false);
}

void CControlSetPlugins::Restore() {
  auto* s = reinterpret_cast<DriverSettingsFields*>(m_pSettings);
  bool bit = false;
  if (s && DefaultEmfBit(&bit)) rules::Put(s, SB::EMFSpooling, bit);
  CheckDlgButton(Page(), kEmfSpooling, EmfBit(m_pSettings) ? BST_CHECKED : BST_UNCHECKED);
  SendDlgItemMessageW(Page(), kRestore, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
  if (HWND sheet = SheetWindow()) {
    SendDlgItemMessageW(sheet, IDOK, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
    SetFocus(sheet);
  }
  Enable(kRestore, false);
  if (Panel()) Panel()->RedrawPreviewArea();
}

// The client profile: read once per page fill; offered only to a user who may not write the
// printer's data, on a sheet owner of the wide window API.
void CControlSetPlugins::InitClientProfile() {
  uint8_t flag = 0;
  uint32_t size = sizeof flag;
  if (m_pPrinterData->GetUserValue(kClientProfileValue, &flag, &size) && size == sizeof flag) {
    m_clientProfile = flag != 0;
  } else {
    m_clientProfile = false;
    (void)m_pPrinterData->SetUserValue(kClientProfileValue, &flag, REG_BINARY, sizeof flag);
  }
  const int mode = ApiMode();
  if (m_pPrinterData->IsPrinterDataWriteProtected() && mode != kApiModeAnsi && mode != kApiModeOne) {
    ShowItem(kClientProfile, true);
    CheckDlgButton(Page(), kClientProfile, m_clientProfile ? BST_CHECKED : BST_UNCHECKED);
  } else {
    Enable(kClientProfile, false);
  }
}

void CControlSetPlugins::StoreClientProfile() {
  if (!m_pPrinterData || !m_pPrinterData->IsPrinterDataWriteProtected()) return;
  const uint8_t flag = m_clientProfile ? 1 : 0;
  (void)m_pPrinterData->SetUserValue(kClientProfileValue, &flag, REG_BINARY, sizeof flag);
}

// The switch of the check box the page shows (the box itself, 1064).
void CControlSetPlugins::OnClientProfile() {
  if (m_clientProfile) {
    CheckDlgButton(Page(), kClientProfile, BST_UNCHECKED);
    m_clientProfile = false;
    StoreClientProfile();
    return;
  }
  CheckDlgButton(Page(), kClientProfile, BST_CHECKED);
  m_clientProfile = true;
  if (!m_pPrinterData->IsPrinterDataWriteProtected()) return;
  StoreClientProfile();
  uint32_t size = 0;
  if (m_pPrinterData->GetUserValue(kProfileCountValue, nullptr, &size) && size) return;
  const uint32_t count = 1;
  (void)m_pPrinterData->SetUserValue(kProfileCountValue, &count, REG_DWORD, sizeof count);
  (void)m_pPrinterData->SetUserValue(kProfileDataValue, nullptr, REG_BINARY, 0);
  // The rebuilt default settings keep the client-profile locks, and the policy group while
  // the policy manager is on.
  const auto* s = reinterpret_cast<const DriverSettingsFields*>(m_pSettings);
  if (!s) return;
  const bool policy = ReadField(m_pSetup, SetupField::PolicyOn) != 0;
  const DriverSettingsFields kept = *s;
  (void)m_pPrinterData->UpgradeDefaultDevModes(1);
  (void)m_pPrinterData->CreateDefaultDevMode();
  m_pDevMode = m_pPrinterData->GetDevMode();
  m_pSettings = m_pPrinterData->GetDriverSettings();
  auto* now = reinterpret_cast<DriverSettingsFields*>(m_pSettings);
  if (!now || !m_pDevMode) return;
  settingsmodel::KeepClientProfileFields(&kept, policy, now);
  settingsmodel::ApplyGroupPolicyMarkers(now, m_pModel, m_pSetup);
}

void CControlSetPlugins::CheckProfileUpdate() {
  if (TakeProfileSignal("Qv_UpdateProfile") && Panel()) Panel()->UpdateProfileName(true);
}

// The status monitor button: offered when the model has a status monitor, the printer data
// is writable (no client profile offered), the program is in the driver directory, the port
// is one the status monitor serves and the driver is not the universal one.
void CControlSetPlugins::LayoutStatusMonitorControls() {
  const int mode = ApiMode();
  const bool emfHidden = !rules::Model(m_pModel, MB::EmfCompliantToo) || mode == kApiModeAnsi;
  const bool profileOffered = m_pPrinterData->IsPrinterDataWriteProtected() && mode != kApiModeAnsi && mode != kApiModeOne;
  RECT emf{}, profile{};
  const int d = GetDlgItemClientRect(kEmfSpooling, &emf, Page()) && GetDlgItemClientRect(kClientProfile, &profile, Page())
                    ? emf.top - profile.top
                    : 0;
  auto move = [&](std::initializer_list<int> ids) {
    for (int id : ids)
      if (HWND control = Item(id)) MoveWindowBy(Page(), control, 0, d);
  };
  if (emfHidden) move({kClientProfile, kStatusMonitor, kStatusMonitorMark});
  if (!profileOffered) move({kStatusMonitor, kStatusMonitorMark});
  const uint16_t kind = ReadField(m_pModel, modelrec::Model::Word282);
  if (kind == 0 || profileOffered) {
    Enable(kStatusMonitor, false);
    ShowItem(kStatusMonitor, false);
    ShowItem(kStatusMonitorMark, false);
  }
  if (!IsStatusMonitorPort()) Enable(kStatusMonitor, false);
  if (!IsDriverFilePresent(kStatusMonitorProgram)) {
    Enable(kStatusMonitor, false);
    ShowItem(kStatusMonitor, false);
  }
  if (m_pPrinterData->GetUniversalFlag()) {
    Enable(kStatusMonitor, false);
    ShowItem(kStatusMonitor, false);
    ShowItem(kStatusMonitorMark, false);
  }
}

bool CControlSetPlugins::IsDriverFilePresent(const char* name) {
  const WCHAR* folder = m_pPrinterData ? m_pPrinterData->GetDriverDirectory() : nullptr;
  if (!folder || !name) return false;
  std::u16string path = folder;
  for (const char* c = name; *c; ++c) path.push_back(static_cast<char16_t>(static_cast<unsigned char>(*c)));
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  CloseHandle(file);
  return true;
}

bool CControlSetPlugins::IsStatusMonitorPort() {
  std::u16string port;
  uint32_t needed = 0;
  (void)m_pPrinterData->GetPrinterInfo(2, nullptr, 0, &needed);
  std::vector<BYTE> info(needed);
  if (needed && m_pPrinterData->GetPrinterInfo(2, info.data(), needed, &needed)) {
    const auto* p = reinterpret_cast<const PRINTER_INFO_2W*>(info.data());
    if (p->pPortName) port = p->pPortName;
  }
  DWORD bytes = 0, count = 0;
  (void)EnumPortsW(nullptr, 2, nullptr, 0, &bytes, &count);
  if (!bytes) return false;
  std::vector<BYTE> ports(bytes);
  if (!EnumPortsW(nullptr, 2, ports.data(), bytes, &bytes, &count) || count == 0) return false;
  const uint16_t kind = ReadField(m_pModel, modelrec::Model::Word282);
  std::vector<const char16_t*> texts;
  if (kind == 1 && rules::Model(m_pModel, MB::SingleRasterBand)) texts = {u"USB", u"VZprint"};
  else if (kind == 1 || kind == 2) texts = {u"TCP/IP", u"USB", u"WSD", u"ZPrint", u"Internet Port"};
  else if (kind == 3) texts = {u"TCP/IP", u"WSD", u"ZPrint", u"Internet Port"};
  const auto* list = reinterpret_cast<const PORT_INFO_2W*>(ports.data());
  for (DWORD i = 0; i < count; ++i) {
    if (!list[i].pPortName || !list[i].pDescription || port != list[i].pPortName) continue;
    const std::u16string description = list[i].pDescription;
    bool passes = false;
    for (const char16_t* text : texts) passes = passes || description.find(text) != std::u16string::npos;
    if (!passes) return false;
  }
  return true;
}

void CControlSetPlugins::RunStatusMonitorDialog() {
  CAboutStatusMonitorDlg dialog;
  (void)dialog.DoModal(Page(), m_pSettings, GetCollection());
}

bool CControlSetPlugins::OnSetActive() {
  if (!IsInitialised() || !HoldRecords(false)) return false;
  m_pPrinterData = GetPrinterData();
  if (!m_pPrinterData) return false;
  RecheckDuplex();
  InstallSheetProc();
  AddRemainingButtons();
  MarkActiveTab();
  CheckDlgButton(Page(), kEmfSpooling, EmfBit(m_pSettings) ? BST_CHECKED : BST_UNCHECKED);
  FollowPanel();
  ApplyConstraints();
  RefreshPreview(m_refreshPreview);
  m_refreshPreview = false;
  if (m_applicationSheet) {
    if (IsSameAsPrinterDefault()) Enable(kRestore, false);
    else if (m_restoreAllowed) Enable(kRestore, true);
  }
  CheckProfileUpdate();
  UpdateColorOptimizerButton();
  // The profile signal was taken just now: the panel's lines without it.
  if (Panel()) Panel()->UpdateAllLines(false);
  return true;
}

bool CControlSetPlugins::OnKillActive() {
  if (!IsInitialised() || !m_pSettings || !m_pSetup) {
    RemoveSheetProc();
    return true;
  }
  StoreClientProfile();
  ApplyConstraints();
  ApplyPlugInConstraints();
  if (ReadBit(m_pSetup, SetupUiFlag::LockSecurityEnable)) ResolveSecurityWatermarkConflicts();
  else ApplySecurityWatermarkConstraints();
  RemoveSheetProc();
  return true;
}

void CControlSetPlugins::Refresh(CApiPrinterData* printerData) {
  if (!printerData) return;
  m_pSettings = printerData->GetDriverSettings();
  m_refreshPreview = true;
}

void CControlSetPlugins::OnPageDestroyed() {
  StoreClientProfile();
  // The tooltip goes with the page that owns it.
  m_toolTip = nullptr;
  m_toolTipControl = 0;
}

void CControlSetPlugins::OnPageCommand(int controlId, int notification, HWND control) {
  if (notification != BN_CLICKED) return;
  switch (controlId) {
    case kStatusMonitor:
      RunStatusMonitorDialog();
      return;
    case kClientProfile:
      OnClientProfile();
      return;
    case kEmfSpooling:
      OnEmfSpooling();
      return;
    case kRestore:
      Restore();
      return;
    default:
      if (Button* button = ButtonOf(control)) RunPlugIn(button);
      return;
  }
}

void CControlSetPlugins::OnButtonEnter(HWND button) {
  if (Button* plugIn = ButtonOf(button)) {
    RunPlugIn(plugIn);
    return;
  }
  if (button == Item(kRestore)) {
    if (m_applicationSheet && IsWindowEnabled(button) && IsWindowVisible(button))
      SendMessageW(Page(), WM_COMMAND, MAKEWPARAM(kRestore, BN_CLICKED), reinterpret_cast<LPARAM>(button));
    return;
  }
  CTabPage::OnButtonEnter(button);
}

INT_PTR CControlSetPlugins::OnPageMessage(UINT message, WPARAM, LPARAM) {
  if (message == WM_SETCURSOR) {
    UpdateToolTip();
    return 0;
  }
  if (message != WM_PAINT) return 0;
  PAINTSTRUCT paint{};
  (void)BeginPaint(Page(), &paint);
  PlaceWatermarkButtons();
  EndPaint(Page(), &paint);
  return 1;
}
