// The Job tab's commands: the mode radios, the storage switch, the code edit, the dialog and
// reset buttons, the job-name controls and the option check boxes. Each change reaches the
// settings record at once; the codes are checked when the page is left.
#include <cstring>
#include <vector>

#include "controlsets/RuleHelpers.h"
#include "fsmain/SettingsModelJobStorage.h"
#include "panel/PanelDlg.h"
#include "printerdata/ApiPrinterData.h"
#include "tabs/job/JobTab.h"
#include "win/commctrl.h"

namespace SB = SettingsBit;
namespace MB = modelrec::ModelBit;

void CControlSetJob2::OnPageCommand(int controlId, int notification, HWND control) {
  (void)control;
  // The texts and checks the tab sets itself notify as a user's typing would: they change
  // nothing and are no command.
  if (m_loading) return;
  if (m_panelInitialised) {
    DriverSettingsFields* s = S();
    const int mode = jobrules::ModeOfRadio(controlId);
    if (mode >= 0 && notification == BN_CLICKED) {
      if (m_currentMode != mode)
        ChooseMode(controlId, static_cast<uint16_t>(mode));
      else if (controlId == kUserBoxMode)
        UpdatePanelLine(kStorage);
    } else {
      switch (controlId) {
        case kStorage:
          if (notification == BN_CLICKED) OnStorageSwitch();
          break;
        case kUseCode:
          if (notification != BN_CLICKED) break;
          m_useAccessCode = !m_useAccessCode;
          settingsmodel::SetJobStoragePrivate(s, m_useAccessCode);
          Enable(kCode, m_useAccessCode);
          MarkChanged();
          ProfileLine();
          break;
        case kCode:
          OnCodeEdit(notification);
          break;
        case kMailbox:
          if (notification == BN_CLICKED && m_currentMode == kModeMailbox) (void)OnSelectMailbox();
          break;
        case kBarcode:
          if (notification == BN_CLICKED && (m_currentMode == kModeTemporary || m_currentMode == kModePermanent))
            (void)OnBarcode();
          break;
        case kUserBox:
          if (notification != BN_CLICKED) break;
          if (m_currentMode == kModeUserBox) (void)OnSelectUserBox();
          ProfileLine();
          break;
        case kReset:
          if (notification != BN_CLICKED) break;
          OnResetButton();
          if (Panel() && m_resetPresent) Panel()->LeavePreviewMode();
          ProfileLine();
          break;
        case kApplicationName:
          if (notification != BN_CLICKED) break;
          if (m_customJobName) MarkChanged();
          m_customJobName = false;
          settingsmodel::SetCustomJobName(s, false);
          Enable(kNameEdit, false);
          Check(kNoApplicationName, m_noApplicationName);
          Enable(kNoApplicationName, true);
          UpdatePanelLine(kJobNameFrame);
          ProfileLine();
          break;
        case kCustomName: {
          if (notification != BN_CLICKED) break;
          if (!m_customJobName) MarkChanged();
          m_customJobName = true;
          settingsmodel::SetCustomJobName(s, true);
          Enable(kNameEdit, true);
          WCHAR text[kJobNameBytes + 1] = {};
          GetDlgItemTextW(Page(), kNameEdit, text, kJobNameBytes + 1);
          m_jobNameText = text;
          StoreJobNameText();
          Check(kNoApplicationName, false);
          Enable(kNoApplicationName, false);
          UpdatePanelLine(kJobNameFrame);
          ProfileLine();
          break;
        }
        case kNameEdit:
          OnNameEdit(notification);
          break;
        case kNoApplicationName:
          if (notification != BN_CLICKED) break;
          MarkChanged();
          m_noApplicationName = !m_noApplicationName;
          settingsmodel::SetJobNameFromApplication(s, m_noApplicationName);
          ProfileLine();
          break;
        case kOverwriteList: {
          if (notification != CBN_SELCHANGE) break;
          const LRESULT index = SendDlgItemMessageW(Page(), kOverwriteList, CB_GETCURSEL, 0, 0);
          const LRESULT data = index == CB_ERR ? 0 : SendDlgItemMessageW(Page(), kOverwriteList, CB_GETITEMDATA, index, 0);
          const bool allow = data != static_cast<LRESULT>(kOverwriteAppend);
          settingsmodel::SetJobNameOverwrite(s, allow);
          if (allow) MarkChanged();
          ProfileLine();
          break;
        }
        case kTandem:
          if (notification != BN_CLICKED) break;
          MarkChanged();
          m_tandem = !m_tandem;
          settingsmodel::SetTandemPrint(s, m_tandem);
          UpdatePanelLine(kTandem);
          ProfileLine();
          break;
        case kSpoolAndPrint:
          if (notification != BN_CLICKED) break;
          MarkChanged();
          m_spoolAndPrint = !m_spoolAndPrint;
          rules::Put(s, SB::JobSpoolPrint, m_spoolAndPrint);
          UpdatePanelLine(kSpoolAndPrint);
          ProfileLine();
          break;
        default:
          break;
      }
    }
  }
  ConsumeProfileSignal();
}

void CControlSetJob2::ChooseMode(int controlId, uint16_t mode) {
  DriverSettingsFields* s = S();
  MarkChanged();
  m_currentMode = mode;
  settingsmodel::ChooseStorageMode(s, mode);
  switch (controlId) {
    case kTemporary:
    case kPermanent:
      HideMailboxButton();
      HideUserBoxButton();
      ShowBarcodeButton();
      HideAccessCodeControls();
      break;
    case kMailboxMode:
      HideBarcodeButton();
      ShowMailboxButton();
      HideAccessCodeControls();
      LoadMailboxes();
      break;
    case kUserBoxMode:
      HideBarcodeButton();
      HideAccessCodeControls();
      HideMailboxButton();
      ShowUserBoxButton();
      break;
    default:
      HideBarcodeButton();
      HideMailboxButton();
      HideUserBoxButton();
      if (mode == kModePrivate || mode == kModeStoredJob || mode == kModePrintBox)
        ShowAccessCodeControls();
      else
        HideAccessCodeControls();
      if (mode == kModeStoredJob) UpdateModeControls();
      break;
  }
  // A mode without a code keeps none: the code of the mode left is not kept in the record.
  if (mode != kModePrivate && mode != kModeStoredJob && mode != kModePrintBox) settingsmodel::ClearJobStorageCode(s);
  UpdatePanelLine(kStorage);
  ProfileLine();
}

void CControlSetJob2::OnStorageSwitch() {
  DriverSettingsFields* s = S();
  m_storageOn = !m_storageOn;
  settingsmodel::SwitchJobStorage(s, m_storageOn, Model(MB::PrimaryJobStorage));
  const bool nameAlways = !m_avail.boxFamily || Model(MB::PrintBoxJobNames);
  if (m_storageOn) {
    EnableStorageModes();
    UpdateModeControls();
    if (nameAlways) EnableJobNameGroup();
  } else {
    DisableStorageModes();
    UpdateModeControls();
    rules::Put(s, SB::AskVirtualMailbox, false);
    if (nameAlways) {
      if (Model(MB::LogonNameValue) && Model(MB::UserAndJobNames))
        EnableJobNameGroup();
      else
        DisableJobNameGroup();
    }
  }
  if (IsLongPaper()) Enable(kUserBoxMode, false);
  if (!m_pPrinterData->GetUniversalFlag() && Panel()) Panel()->UpdateJobStorageIcon();
  MarkChanged();
  if (rules::On(s, SB::JobStorageOn) || rules::On(s, SB::JobStorageAltOn) || !Panel())
    UpdatePanelLine(kStorage);
  else
    ClearStoragePanelLine();
  ProfileLine();
  if (Panel()) Panel()->LeavePreviewMode();
}

void CControlSetJob2::OnCodeEdit(int notification) {
  DriverSettingsFields* s = S();
  if (notification == EN_CHANGE) {
    MarkChanged();
    if (m_currentMode == kModePrivate) m_privatePrintCode = EditText(kCode, 4);
    if (m_currentMode == kModeStoredJob) m_storedJobCode = EditText(kCode, 4);
    if (m_currentMode == kModePrintBox) m_boxNumber = EditText(kCode, 3);
    ProfileLine();
  } else if (notification == EN_KILLFOCUS) {
    if (m_currentMode == kModePrivate || m_currentMode == kModeStoredJob) {
      std::string& code = m_currentMode == kModePrivate ? m_privatePrintCode : m_storedJobCode;
      code = EditText(kCode, 4);
      // Only a code the printer takes is stored; the page's leaving refuses any other.
      if (jobrules::IsAccessCode(code.c_str())) {
        uint8_t values[4] = {};
        jobrules::CodeValues(code.c_str(), values, sizeof values);
        settingsmodel::SetAccessCode(s, values, sizeof values);
      }
    } else if (m_currentMode == kModePrintBox) {
      m_boxNumber = EditText(kCode, 3);
      PadBoxNumber();
      SetEditText(kCode, m_boxNumber);
      settingsmodel::SetJobStorageText(s, m_boxNumber.c_str(), m_boxNumber.size() + 1);
    }
  }
}

namespace {

// The narrow form's room (the tab base's conversion writes at most this much).
constexpr size_t kJobNarrowRoom = 16384;

// The length of the longest start of a narrow text that fits the stored job name less its
// terminator without splitting a character of the code page.
size_t JobNameFittingBytes(const char* narrow, UINT codePage) {
  size_t keep = 0;
  for (size_t i = 0; narrow[i];) {
    const size_t step = IsDBCSLeadByteEx(codePage, static_cast<BYTE>(narrow[i])) && narrow[i + 1] ? 2 : 1;
    if (i + step > CControlSetJob2::kJobNameBytes - 1) break;
    i += step;
    keep = i;
  }
  return keep;
}

}  // namespace

// The custom name in the tab's code page, cut to the stored field less its terminator at a
// character boundary.
void CControlSetJob2::StoreJobNameText() {
  std::vector<char> narrow(kJobNarrowRoom);
  WideToNarrow(narrow.data(), m_jobNameText.c_str(), false);
  settingsmodel::SetJobNameText(S(), narrow.data(), JobNameFittingBytes(narrow.data(), SelectCodePage()));
}

void CControlSetJob2::OnNameEdit(int notification) {
  if (notification == EN_CHANGE) {
    MarkChanged();
    // The quotes go first, so that the text kept is the edit's without them.
    RemoveQuotes(GetDlgItem(Page(), kNameEdit));
    WCHAR text[kJobNameBytes + 1] = {};
    GetDlgItemTextW(Page(), kNameEdit, text, kJobNameBytes + 1);
    // The longest start of the text that fits the stored field is what the tab keeps.
    std::vector<char> narrow(kJobNarrowRoom);
    WideToNarrow(narrow.data(), text, false);
    narrow[JobNameFittingBytes(narrow.data(), SelectCodePage())] = 0;
    WCHAR back[400] = {};
    NarrowToWide(back, narrow.data(), false);
    m_jobNameText = back;
  } else if (notification == EN_KILLFOCUS) {
    StoreJobNameText();
  } else if (notification == EN_UPDATE) {
    ProfileLine();
  }
}

bool CControlSetJob2::OnSelectMailbox() {
  const bool done = m_dialogs.mailbox && m_dialogs.mailbox(Page(), m_pSettings, GetCollection(), Panel());
  RefreshResetButton();
  return done;
}

bool CControlSetJob2::OnBarcode() {
  const bool done = m_dialogs.barcode && m_dialogs.barcode(Page(), m_pSettings, GetCollection(), Panel());
  RefreshResetButton();
  return done;
}

bool CControlSetJob2::OnSelectUserBox() {
  const bool done = m_dialogs.userBox && m_dialogs.userBox(Page(), m_pSettings, GetCollection());
  RefreshResetButton();
  return done;
}
