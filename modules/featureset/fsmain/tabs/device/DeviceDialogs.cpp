#include "tabs/device/DeviceDialogs.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "admin/AdminClientDlg.h"
#include "admin/AdminDlg2.h"
#include "admin/PasswordDlgs.h"
#include "optiondialogs/punch/PunchDlg.h"
#include "optiondialogs/userbox/HddUserBoxDlg.h"
#include "optiondialogs/vmb/VMBDlg2.h"
#include "printerdata/AdminPassword.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/DebugMessage.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/SetupDataLayout.h"
#include "win/dialog.h"

namespace {

namespace M = modelrec::Model;
namespace B = modelrec::ModelBit;
namespace O = modelrec::Option;
using modelrec::Value;

void WipeTyped(CDeviceDialogRuns::TypedPassword& typed) {
  volatile char* p = typed.data();
  for (size_t i = 0; i < typed.size(); ++i) p[i] = 0;
}

// A dialog's answer counts as OK only when it is 1; -1 is a dialog that could not be made.
bool DialogAccepted(INT_PTR answer) { return answer == IDOK; }

}  // namespace

INT_PTR CDeviceDialogRunsPending::RunPasswordPrompt(HWND owner, DriverSettingsRecord* settings,
                                                    CApiCtrlSetCollection* collection, TypedPassword& typed) {
  WipeTyped(typed);
  const INT_PTR answer = RunAdminPasswordPrompt(owner, settings, collection, typed.data(), typed.size());
  if (answer != IDOK) WipeTyped(typed);
  return answer;
}

INT_PTR CDeviceDialogRunsPending::RunAdminSettings(HWND owner, DriverSettingsRecord* settings,
                                                   CApiCtrlSetCollection* collection) {
  return ::RunAdminSettings(owner, settings, collection);
}

INT_PTR CDeviceDialogRunsPending::RunClientAdminSettings(HWND owner, DriverSettingsRecord* settings,
                                                         CApiCtrlSetCollection* collection) {
  return ::RunClientSettings(owner, settings, collection);
}

INT_PTR CDeviceDialogRunsPending::RunUserBoxes(HWND owner, DriverSettingsRecord* settings,
                                               CApiCtrlSetCollection* collection, uint16_t nameId) {
  CHDDUBOXDlg dialog;
  return dialog.DoModal(owner, settings, collection, nameId);
}

INT_PTR CDeviceDialogRunsPending::RunVirtualMailboxes(HWND owner, DriverSettingsRecord* settings,
                                                      CApiCtrlSetCollection* collection) {
  CVMBDlg2 dialog;
  return dialog.DoModal(owner, settings, collection);
}

CDeviceDialogs::CDeviceDialogs(HWND owner, DriverSettingsRecord* settings, CApiCtrlSetCollection* collection,
                               CApiPrinterData* printerData, CDeviceDialogRuns* runs)
    : m_owner(owner), m_settings(settings), m_collection(collection), m_pd(printerData),
      m_runs(runs ? runs : &m_pending) {}

CDeviceDialogs::~CDeviceDialogs() {
  ClearTyped();
  std::fill(m_stored.begin(), m_stored.end(), uint8_t{0});
}

void CDeviceDialogs::ClearTyped() { WipeTyped(m_typed); }

uint32_t CDeviceDialogs::RamDiskNoticeText(const ModelRecord* model) {
  const uint32_t word = Value(model, M::FlagsA);
  const bool a = (word & B::RamDiskNoticeA) != 0, b = (word & B::RamDiskNoticeB) != 0;
  if (b) return a ? kRamDiskTextAB : kRamDiskTextB;
  return a ? kRamDiskTextA : kRamDiskTextNone;
}

CDeviceDialogs::OptionDialogChoice CDeviceDialogs::ChooseOptionDialog(uint16_t optionType, uint16_t nameId,
                                                                      const ModelRecord* model, const SetupData* setup,
                                                                      bool afterTicking) {
  OptionDialogChoice choice;
  const bool plainLanguage = setup && ReadField(setup, SetupField::PdlId) == PdlLanguage::Zorbitalk;
  const uint32_t setupFlags = setup ? ReadField(setup, SetupField::Flags) : 0;
  switch (optionType) {
    case O::kTypeHardDisk:
    case O::kTypeHardDiskToo: {
      // Ticked: only once the tick has installed the disk; a double click: any hard disk.
      if (afterTicking && !(setupFlags & SetupFlag::StorageDevice)) break;
      if (plainLanguage) break;
      if (Value(model, M::FlagsE) & B::HardDiskUserBoxes) {
        choice.dialog = OptionDialog::UserBoxes;
        choice.nameId = nameId;
      } else if (Value(model, M::FlagsA) & B::VirtualMailboxes) {
        choice.dialog = OptionDialog::VirtualMailboxes;
      }
      break;
    }
    case O::kTypePunchUnit:
    case O::kTypeFinisherPunch:
    case O::kTypeFeederPunch:
    case O::kTypeSecondPunch:
      if (!(Value(model, M::FlagsC) & B::OptionDialogs)) break;
      choice.dialog = OptionDialog::Punch;
      choice.optionType = optionType;
      choice.punchThreeTypes = optionType != O::kTypePunchUnit;
      break;
    case O::kTypeRamDisk:
      choice.dialog = OptionDialog::RamDiskNotice;
      break;
    default:
      break;
  }
  return choice;
}

CDeviceDialogs::OptionDialogChoice CDeviceDialogs::OpenOptionDialog(uint16_t optionType, uint16_t nameId,
                                                                    bool afterTicking) {
  const ModelRecord* model = m_pd ? m_pd->GetModelInfo() : nullptr;
  const SetupData* setup = m_pd ? m_pd->GetSetupData() : nullptr;
  const OptionDialogChoice choice = ChooseOptionDialog(optionType, nameId, model, setup, afterTicking);
  switch (choice.dialog) {
    case OptionDialog::UserBoxes:
      (void)m_runs->RunUserBoxes(m_owner, m_settings, m_collection, choice.nameId);  // its answer is not used
      break;
    case OptionDialog::VirtualMailboxes:
      (void)m_runs->RunVirtualMailboxes(m_owner, m_settings, m_collection);  // its answer is not used
      break;
    case OptionDialog::Punch: {
      CPunchDlg punch(choice.optionType);
      (void)punch.DoModal(m_owner, m_settings, m_collection, choice.punchThreeTypes);  // its answer is not used
      break;
    }
    case OptionDialog::RamDiskNotice:
      ShowMessage(RamDiskNoticeText(model), kRamDiskCaption);
      break;
    case OptionDialog::None:
      break;
  }
  return choice;
}

int CDeviceDialogs::ShowMessage(uint32_t textId, uint32_t captionId) {
  WCHAR text[512] = {}, caption[256] = {};
  if (m_pd) {
    m_pd->LoadString(textId, text, 512, nullptr, false);
    m_pd->LoadString(captionId, caption, 256, nullptr, false);
  }
  return MessageBoxW(m_owner, text, caption, kMessageStyle);
}

void CDeviceDialogs::FocusAdministratorButton() {
  if (HWND button = m_owner ? GetDlgItem(m_owner, kAdministratorButton) : nullptr) SetFocus(button);
}

CDeviceDialogs::StoredPassword CDeviceDialogs::ReadAdminPassword() {
  switch (adminpassword::Read(m_pd, &m_stored)) {
    case adminpassword::Stored::Set:
      return StoredPassword::Set;
    case adminpassword::Stored::Unreadable:
      debugmsg::Failure("CDeviceDialogs::ReadAdminPassword", "the administrator password cannot be read");
      return StoredPassword::Unreadable;
    case adminpassword::Stored::None:
      break;
  }
  return StoredPassword::None;
}

bool CDeviceDialogs::AskAdminPassword() {
  ClearTyped();
  if (DialogAccepted(m_runs->RunPasswordPrompt(m_owner, m_settings, m_collection, m_typed))) {
    m_typed.back() = 0;
    return true;
  }
  ClearTyped();
  return false;
}

bool CDeviceDialogs::IsAdminPasswordMatch() {
  const std::string_view typed(m_typed.data(), strnlen(m_typed.data(), m_typed.size()));
  const bool match = adminpassword::Check(m_pd, m_stored, typed);
  ClearTyped();
  return match;
}

bool CDeviceDialogs::OnAdministrator(bool clientSettingsApply) {
  if (clientSettingsApply) return DialogAccepted(m_runs->RunClientAdminSettings(m_owner, m_settings, m_collection));
  switch (ReadAdminPassword()) {
    case StoredPassword::Unreadable:
      FocusAdministratorButton();
      return false;
    case StoredPassword::Set:
      if (!AskAdminPassword()) {
        FocusAdministratorButton();
        return false;
      }
      if (!IsAdminPasswordMatch()) {
        ShowMessage(kWrongPasswordText, kWrongPasswordCaption);
        FocusAdministratorButton();
        return false;
      }
      break;
    case StoredPassword::None:
      break;
  }
  return DialogAccepted(m_runs->RunAdminSettings(m_owner, m_settings, m_collection));
}
