// The Quick Print tab's profile list: the printer's profiles from the profile module
// (VZPFQX64, its list object "CProfilLinkFromToReg"), and the button that applies the selected
// one. Without the module, its list class or any profile the list stays empty and the buttons
// stay disabled; the rest of the page is usable.
#include <cstring>
#include <string>
#include <vector>

#include "fsmain/ApiCtrlSetCollection.h"
#include "panel/PanelDlg.h"
#include "printerdata/ApiModuleMgr.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/DebugMessage.h"
#include "printerdata/HostProcess.h"
#include "printerdata/ModuleEntryTypes.h"
#include "printerdata/ModuleFolder.h"
#include "printerdata/SetupDataLayout.h"
#include "profile/ApiProfile.h"
#include "tabs/quickprint/QuickPrintTab.h"
#include "umuipt/ApiUIManager.h"
#include "win/commctrl.h"

namespace {

constexpr char kProfileModule[] = "VZPFQX64.dll";
constexpr char kProfileListClass[] = "CProfilLinkFromToReg";
constexpr char kProfileClientChoice[] = "QvClientProfile";
constexpr char kProfileNameValue[] = "Qv_CurrProfileName";
constexpr char kAppProfileNameValue[] = "Qv_CurrProfileNameApp";
constexpr char kUpdateProfileValue[] = "Qv_UpdateProfile";
// The sheet owner's window-call mode of a sheet of the narrow calls.
constexpr int kApiModeNarrow = 3;
using RestoreDevModeFn = int(CApiCtrlSetCollection*, HKEY, const char*);
using EditProfileFn = int(HWND, CApiCtrlSetCollection*, CApiProfilLinkFromToReg*, const char*, char*, int);

}  // namespace

bool CControlSetQuickPrint::LinkProfilesToRegistry() {
  delete m_profileLink;
  m_profileLink = nullptr;
  m_profileNames.clear();
  m_profileCount = 0;
  if (!m_profileModule) {
    char path[MAX_PATH] = {};
    m_pPrinterData->ToNarrow(path, m_pPrinterData->GetDriverDirectory(), false);
    m_profileModule = modulefolder::LoadFromItsFolder((std::string(path) + kProfileModule).c_str(),
                                                      "CControlSetQuickPrint::LinkProfilesToRegistry");
  }
  auto getClass = m_profileModule ? reinterpret_cast<PFN_GetClass>(GetProcAddress(m_profileModule, "GetClass")) : nullptr;
  if (getClass) m_profileLink = static_cast<CApiProfilLinkFromToReg*>(getClass(kProfileListClass, kModuleHostVersion));
  if (!m_profileLink) return false;
  m_profileLink->Init(m_pPrinterData->GetDriverSettings(), m_pDevMode, m_pPrinterData, GetCollection(), GetCodePage());
  // The user's choice of client profiles (one byte): absent, the profiles are the printer's
  // and the choice is stored so.
  uint8_t client = 0;
  uint32_t size = sizeof client;
  if (m_pPrinterData->GetUserValue(kProfileClientChoice, &client, &size) && size == sizeof client) {
    m_noClientProfile = client == 0;
  } else {
    m_noClientProfile = true;
    client = 0;
    (void)m_pPrinterData->SetUserValue(kProfileClientChoice, &client, REG_BINARY, sizeof client);
  }
  m_writeProtected = m_pPrinterData->IsPrinterDataWriteProtected();
  // The count is the list's length: Load reads the stored count itself.
  if (m_profileLink->Load()) {
    for (ProfileNode* node = m_profileLink->GetHead() ? m_profileLink->GetHead()->next : nullptr; node; node = node->next) {
      const char* name = reinterpret_cast<const char*>(FieldBytes(node->record, profilerecord::Name));
      m_profileNames.emplace_back(name, strnlen(name, sizeof(decltype(profilerecord::Name)::type)));
    }
  }
  m_profileCount = static_cast<uint32_t>(m_profileNames.size());
  return true;
}

void CControlSetQuickPrint::LoadProfiles() {
  if (!LinkProfilesToRegistry()) debugmsg::Failure("CControlSetQuickPrint::LoadProfiles", "the profile list is not available");
  m_listReady = false;
  if (m_profileCount != 0) RefillProfileList();
  else if (HWND list = Item(kProfileList)) SendMessageW(list, LVM_DELETEALLITEMS, 0, 0);
  UpdateProfileButtons();
  MarkCurrentProfile(true);
  m_listReady = true;
}

// The rows again from the profile list as it is now, one per profile in its order, each with
// its picture.
void CControlSetQuickPrint::RefillProfileList() {
  m_profileNames.clear();
  HWND list = Item(kProfileList);
  if (list) SendMessageW(list, LVM_DELETEALLITEMS, 0, 0);
  if (!m_profileLink) return;
  for (ProfileNode* node = m_profileLink->GetHead() ? m_profileLink->GetHead()->next : nullptr; node; node = node->next) {
    const char* name = reinterpret_cast<const char*>(FieldBytes(node->record, profilerecord::Name));
    m_profileNames.emplace_back(name, strnlen(name, sizeof(decltype(profilerecord::Name)::type)));
  }
  if (!list) return;
  for (size_t i = 0; i < m_profileNames.size(); ++i) {
    WCHAR text[400] = {};  // the conversion's buffer size
    NarrowToWide(text, m_profileNames[i].c_str(), false);
    const ProfileNode* node = m_profileLink->Find(m_profileNames[i].c_str());
    LVITEMW item{};
    item.mask = LVIF_TEXT | LVIF_IMAGE;
    item.iItem = 9999;  // appended
    item.pszText = text;
    item.iImage = quickprint::ProfileIcon(node ? ReadField(node->record, profilerecord::IconIndex) : 0);
    SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
  }
}

void CControlSetQuickPrint::UpdateProfileButtons() {
  HWND list = Item(kProfileList);
  const int selected = list ? static_cast<int>(SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED)) : -1;
  // One profile applies at a time: none or several selected offer nothing to apply.
  const int count = list ? static_cast<int>(SendMessageW(list, LVM_GETSELECTEDCOUNT, 0, 0)) : 0;
  const bool usable = count == 1 && selected >= 0 && static_cast<size_t>(selected) < m_profileNames.size() && m_pPrinterData &&
                      m_pPrinterData->IsWriteAllowed();
  Enable(kApply, usable);
  Enable(kEditProfile, usable);
}

// Edits a profile in the profile module's dialog: the focused row (from a double click, the
// focused and selected one). After the dialog's OK the list is saved and its rows filled again
// from it; the row edited stays focused and selected.
void CControlSetQuickPrint::EditProfile(bool fromDoubleClick) {
  HWND list = Item(kProfileList);
  if (!list) return;
  const UINT which = fromDoubleClick ? (LVNI_FOCUSED | LVNI_SELECTED) : LVNI_FOCUSED;
  const int row = static_cast<int>(SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), which));
  if (row < 0 || static_cast<size_t>(row) >= m_profileNames.size()) return;
  if (fromDoubleClick && m_profileLink) m_profileLink->SetAddPending(false);
  auto edit = m_profileModule ? reinterpret_cast<EditProfileFn*>(GetProcAddress(m_profileModule, "EditProfileDialog")) : nullptr;
  char replaced[260] = {};
  const std::string name = m_profileNames[static_cast<size_t>(row)];
  const int answer = edit && m_profileLink ? edit(Page(), GetCollection(), m_profileLink, name.c_str(), replaced, sizeof replaced) : 0;
  if (answer != 0 && m_profileLink) {
    (void)m_profileLink->Save();
    // The list comes from the profile list the dialog changed: a profile the edited one
    // replaced is gone from it already, and the row of that name is the edited profile's.
    RefillProfileList();
  }
  LVITEMW state{};
  state.stateMask = LVIS_FOCUSED | LVIS_SELECTED;
  state.state = LVIS_FOCUSED | LVIS_SELECTED;
  SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&state));
  SetFocus(list);
  if (HWND button = Item(kEditProfile)) SendMessageW(button, BM_SETSTYLE, BS_PUSHBUTTON, FALSE);
  UpdateProfileButtons();
}

// Applies the selected profile: its DEVMODE replaces the document's, which the page then shows;
// the printer values saved with it come back unless the security settings are locked, and the
// profile becomes the current one (its name in the settings and in the stored current-profile
// value, the panel told through "Qv_UpdateProfile"). Both module functions are looked up at
// each use; without the first nothing is applied, and a profile the module cannot apply leaves
// the settings and the current profile as they were.
void CControlSetQuickPrint::ApplyProfile() {
  HWND list = Item(kProfileList);
  const int selected = list ? static_cast<int>(SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED)) : -1;
  if (selected < 0 || static_cast<size_t>(selected) >= m_profileNames.size() || !m_profileModule) return;
  const std::string name = m_profileNames[static_cast<size_t>(selected)];
  auto restore = reinterpret_cast<RestoreDevModeFn*>(GetProcAddress(m_profileModule, "RestoreDevModeFromProfile"));
  if (!restore) return;
  if (restore(GetCollection(), HKEY_LOCAL_MACHINE, name.c_str()) != 0) {
    debugmsg::Failure("CControlSetQuickPrint::ApplyProfile", "the profile cannot be applied");
    return;
  }
  // The records may have moved with the new DEVMODE.
  m_pDevMode = m_pPrinterData->GetDevMode();
  m_pSettings = m_pPrinterData->GetDriverSettings();
  if (!ReadBit(m_pSetup, SetupUiFlag::LockSecurityEnable)) {
    auto restoreValues = reinterpret_cast<RestoreDevModeFn*>(GetProcAddress(m_profileModule, "RestoreProfilePrinterReg"));
    if (restoreValues) (void)restoreValues(GetCollection(), HKEY_LOCAL_MACHINE, name.c_str());
  }
  MakeProfileCurrent(name);
  Refresh(m_pPrinterData);
  // Applied: no profile stays selected, so the page shows the document's own settings.
  LVITEMW none{};
  none.stateMask = LVIS_FOCUSED | LVIS_SELECTED;
  SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&none));
  Enable(kApply, false);
  (void)OnSetActive();
}

// The named profile is the current one: its name (31 characters, through UTF-16 as the panel
// reads it) in the settings and in the current-profile value of the sheet's program (the
// printers folder's, or the applications' one), and "Qv_UpdateProfile"
// 1 for the panel; per user where the printer data is write-protected, the signal then first.
// A sheet of the narrow window calls keeps no current profile.
void CControlSetQuickPrint::MakeProfileCurrent(const std::string& name) {
  CApiUIManager* owner = GetCollection() ? GetCollection()->GetUIManager() : nullptr;
  if ((owner && owner->GetApiMode() == kApiModeNarrow) || !S()) return;
  WCHAR wide[400] = {};  // the conversion's buffer size
  NarrowToWide(wide, name.c_str(), false);
  std::vector<char> narrow(16384, 0);  // the conversion's buffer size
  WideToNarrow(narrow.data(), wide, false);
  char field[32] = {};
  std::memcpy(field, narrow.data(), strnlen(narrow.data(), sizeof field - 1));
  std::memcpy(FieldBytes(S(), kSettingsBoundProfileName), field, sizeof field - 1);
  size_t chars = 0;
  while (wide[chars]) ++chars;
  const auto bytes = static_cast<uint32_t>((chars + 1) * sizeof(WCHAR));
  // The value the panel reads: printing preferences of the printers folder keep their own.
  const char* value = hostprocess::ThisProcessIs(hostprocess::kExplorer) ? kProfileNameValue : kAppProfileNameValue;
  const uint32_t update = 1;
  bool written = true;
  if (m_pPrinterData->IsPrinterDataWriteProtected()) {
    written = m_pPrinterData->SetUserValue(kUpdateProfileValue, &update, REG_DWORD, sizeof update) &&
              m_pPrinterData->SetUserValue(value, wide, REG_SZ, bytes);
  } else {
    written = m_pPrinterData->SetPrinterDataValue(value, REG_SZ, wide, bytes) &&
              m_pPrinterData->SetPrinterDataValue(kUpdateProfileValue, REG_DWORD, &update, sizeof update);
  }
  if (!written) debugmsg::Failure("CControlSetQuickPrint::MakeProfileCurrent", "the current profile cannot be stored");
  if (CPanelDlg* panel = Panel()) panel->UpdateProfileName(true);
}

