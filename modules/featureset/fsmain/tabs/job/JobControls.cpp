// The Job tab's control states: the storage group and its mode radios, the code group, the
// mode buttons, the groups a model lacks, the job-name group, the option check boxes and the
// read-only and locked states, each from the tab's state and the records.
#include <cstring>
#include <vector>

#include "controlsets/RuleHelpers.h"
#include "fsmain/SettingsModelJobStorage.h"
#include "printerdata/ApiPrinterData.h"
#include "tabs/job/JobTab.h"
#include "win/commctrl.h"

namespace SB = SettingsBit;
namespace MB = modelrec::ModelBit;

namespace {

constexpr char kJobMailboxCount[] = "JwVMBCount";
constexpr char kJobMailboxList[] = "JwVMBData";
constexpr char kJobMailboxListMore[] = "JwVMBData2";
constexpr char kJobMailboxTime[] = "JwVMBTime";
constexpr char kJobUserBoxCount[] = "JwUBOXCount";
// A mailbox list entry and its selected byte (the mailbox dialogs' list format).
constexpr size_t kJobMailboxEntryBytes = 98, kJobMailboxSelectedByte = 96;
// The most mailboxes the settings' selection can name.
constexpr uint32_t kJobMailboxLimit = 256;

// ShowStorageMode walks this list, checking the radio of the current mode and clearing the others.
// A mode radio missing here would keep its old check mark.
constexpr int kJobModeRadios[] = {JobIds::kQuickCopy, JobIds::kProofHold,   JobIds::kPrivatePrint, JobIds::kStoredJob,
                                  JobIds::kTemporary, JobIds::kPermanent,   JobIds::kMailboxMode,  JobIds::kUserBoxMode,
                                  JobIds::kPrintBox,  JobIds::kFormGallery};

// The size goes in as the buffer's capacity and comes back as the size read, so a value that is
// not exactly four bytes counts as unreadable. A null printer data object gives false too. On
// false, *value is not to be relied on, so LoadMailboxCount sets its count back to 0.
bool JobReadDword(CApiPrinterData* pd, const char* name, uint32_t* value) {
  uint32_t size = sizeof *value;
  return pd && pd->GetPrinterDataValue(name, value, &size) && size == sizeof *value;
}

}  // namespace

// Makes the switch and its frame usable, then lets m_storageOn decide whether the modes follow.
// The radios stay grey while storage is off even though the group itself is enabled. The picture's
// rectangle is invalidated so that it is painted again for the new state.
void CControlSetJob2::EnableStorageGroup() {
  Enable(kStorage, true);
  Enable(kStorageFrame, true);
  if (m_storageOn)
    EnableStorageModes();
  else
    DisableStorageModes();
  m_controlsDisabled = false;
  InvalidateRect(Page(), &m_rcStoragePicture, TRUE);
}

// Unlike DisableStorageModes, this also turns storage off in the member and in the record. A later
// EnableStorageGroup therefore brings back the switch but not the modes, because it finds
// m_storageOn false.
void CControlSetJob2::DisableStorageGroup() {
  m_storageOn = false;
  settingsmodel::SetJobStorageOn(S(), false);
  Enable(kStorageFrame, false);
  Enable(kStorage, false);
  DisableStorageModes();
  m_controlsDisabled = true;
  InvalidateRect(Page(), &m_rcStoragePicture, TRUE);
}

// The resolution mode alone decides these two radios. Modes 0 and 1 allow both; mode 2 allows only
// the print box; mode 3 allows the print box only when FamilyTwoNumber(20) holds; any higher mode
// allows neither.
void CControlSetJob2::ApplyQualityRule() {
  const jobrules::Facts f = Facts();
  const uint16_t r = f.resolutionMode;
  if (r == 0 || r == 1) {
    Enable(kPrintBox, true);
    Enable(kFormGallery, true);
    return;
  }
  Enable(kPrintBox, r == 2 || (r == 3 && f.FamilyTwoNumber(20)));
  Enable(kFormGallery, false);
}

// Chooses the usable mode radios from the model's family and the storage fitted: hard disk first,
// then second storage, then at most a RAM disk. Neither the tab's lock nor m_storageOn holds the
// radios back here, so callers test both first, and LockJobTabControls has to come after this
// call.
void CControlSetJob2::EnableStorageModes() {
  const jobrules::Facts f = Facts();
  const bool hardDisk = f.HardDisk(), second = f.SecondStorage();
  // Quick copy is not part of this group, so each branch that calls the lambda sets kQuickCopy
  // itself.
  auto newerGroup = [&] {
    for (int id : {kProofHold, kPrivatePrint, kStoredJob}) Enable(id, true);
    Enable(kUserBoxMode, !m_userBoxUnavailable);
  };
  if (m_avail.boxFamily) {
    if (hardDisk) {
      Enable(kTemporary, true);
      Enable(kPermanent, true);
      // Print box and form gallery depend on the resolution and not on the disk, which is why the
      // branch without a hard disk makes the same call.
      ApplyQualityRule();
      Enable(kQuickCopy, true);
      Enable(kMailboxMode, !m_mailboxUnavailable);
      for (int id : {kProofHold, kPrivatePrint, kStoredJob}) Enable(id, true);
      Enable(kUserBoxMode, !m_userBoxUnavailable);
    } else {
      Enable(kTemporary, false);
      Enable(kPermanent, false);
      ApplyQualityRule();
      // Second storage carries the four copy and hold modes, but in this family the mailbox and
      // user box modes still need the hard disk.
      if (second) {
        for (int id : {kQuickCopy, kProofHold, kPrivatePrint, kStoredJob}) Enable(id, true);
        Enable(kMailboxMode, false);
      } else {
        Enable(kQuickCopy, false);
        Enable(kMailboxMode, false);
        // With neither disk, a RAM disk serves proof hold and private print only, and only on a
        // model with the NormalJobStorage bit. Quick copy and stored job stay grey.
        const bool ram = f.RamDisk() && Model(MB::NormalJobStorage);
        Enable(kProofHold, ram);
        Enable(kPrivatePrint, ram);
        Enable(kStoredJob, false);
      }
      Enable(kUserBoxMode, false);
    }
  } else {
    // Models outside the box family have no print box or form gallery, so the radios are hidden as
    // well as greyed.
    for (int id : {kPrintBox, kFormGallery}) {
      ShowItem(id, false);
      Enable(id, false);
    }
    // A model with this bit has the temporary, permanent and mailbox radios to look after. For
    // other models the branches below leave those three alone.
    const bool older = Model(MB::StorageNeedsHardDisk);
    if (hardDisk) {
      if (older) {
        for (int id : {kTemporary, kPermanent, kQuickCopy}) Enable(id, true);
        Enable(kMailboxMode, !m_mailboxUnavailable);
        // An older model gets the hold, private, stored and user box modes only if it also has the
        // PrimaryJobStorage bit. A model that is not older gets them without that test.
        if (Model(MB::PrimaryJobStorage)) newerGroup();
      } else {
        Enable(kQuickCopy, true);
        newerGroup();
      }
      Check(kStorage, true);
    } else if (second) {
      // The older modes need the hard disk.
      if (older)
        for (int id : {kTemporary, kPermanent, kMailboxMode}) Enable(id, false);
      Enable(kQuickCopy, true);
      newerGroup();
    } else {
      Enable(kQuickCopy, false);
      if (older)
        for (int id : {kTemporary, kPermanent, kMailboxMode}) Enable(id, false);
      // In this layout ramDiskOnly, not the RAM disk fact itself, decides proof hold and private
      // print.
      Enable(kProofHold, m_avail.ramDiskOnly);
      Enable(kPrivatePrint, m_avail.ramDiskOnly);
      Enable(kStoredJob, false);
      if (!older) Enable(kUserBoxMode, false);
    }
  }
  // The check mark is set only on a usable switch, so a switch greyed elsewhere is not turned on
  // in passing.
  if (m_storageOn && IsEnabled(kStorage)) Check(kStorage, true);
}

// Greys the modes and everything that hangs on them, but leaves m_currentMode, the record and the
// radios' check marks alone. The switch kStorage is not touched either, so the user can still turn
// storage on again.
void CControlSetJob2::DisableStorageModes() {
  Enable(kTemporary, false);
  Enable(kPermanent, false);
  if (!m_avail.boxFamily) {
    ShowItem(kPrintBox, false);
    ShowItem(kFormGallery, false);
  }
  for (int id : {kPrintBox, kFormGallery, kMailboxMode, kQuickCopy, kProofHold, kPrivatePrint, kStoredJob, kUserBoxMode,
                 kUserBox, kCode, kCodeLabel, kUseCode, kBarcode, kMailbox})
    Enable(id, false);
}

// Shows the extra controls the current mode needs and hides those of the other modes. The code
// group serves stored job, private and print box, the barcode button serves temporary and
// permanent, and the mailbox and user box modes have a button each. Call it after m_currentMode or
// m_storageOn changes, since the show methods read both.
void CControlSetJob2::UpdateModeControls() {
  if (m_currentMode == kModeStoredJob || m_currentMode == kModePrivate || m_currentMode == kModePrintBox) {
    ShowAccessCodeControls();
    Check(kUseCode, m_useAccessCode);
  } else {
    HideAccessCodeControls();
  }
  if (m_currentMode == kModeTemporary || m_currentMode == kModePermanent)
    ShowBarcodeButton();
  else
    HideBarcodeButton();
  if (m_currentMode == kModeMailbox)
    ShowMailboxButton();
  else
    HideMailboxButton();
  const jobrules::Facts f = Facts();
  // Under the security lock, a record set to user box (10) is moved to proof hold (1) and the
  // radio is greyed, unless the lock's own rule keeps user boxes.
  if (f.SecurityLocked() && Model(MB::PrimaryJobStorage) && !f.SecurityKeepsUserBox()) {
    if (settingsmodel::JobStorageMode(S()) == kModeUserBox) settingsmodel::SetJobStorageMode(S(), kModeProofHold);
    Enable(kUserBoxMode, false);
  }
  if (m_currentMode == kModeUserBox)
    ShowUserBoxButton();
  else
    HideUserBoxButton();
}

// One edit control serves three modes, so its masking, length limit, label and text must all be
// set again on each change. Private and stored job take a masked code of four characters; print
// box takes a readable number of three. The text comes from the buffer of the mode, so
// LoadAccessCodeEdit's choices show up here.
void CControlSetJob2::ShowAccessCodeControls() {
  HWND edit = GetDlgItem(Page(), kCode);
  // With no saved mask character the fallback is an asterisk. Passing zero on would switch masking
  // off and show the code as plain text.
  const WCHAR hidden = m_savedPasswordChar ? m_savedPasswordChar : u'*';
  WCHAR label[400] = {};
  switch (m_currentMode) {
    case kModePrivate:
      SendMessageW(edit, EM_SETPASSWORDCHAR, hidden, 0);
      SendMessageW(edit, EM_LIMITTEXT, 4, 0);
      m_pPrinterData->LoadString(kPrivateCodeText, label, 400, nullptr, false);
      SetDlgItemTextW(Page(), kCodeLabel, label);
      ShowItem(kCodeLabel, true);
      ShowItem(kUseCode, false);
      ShowItem(kCode, true);
      SetEditText(kCode, m_privatePrintCode);
      break;
    case kModeStoredJob:
      SendMessageW(edit, EM_SETPASSWORDCHAR, hidden, 0);
      SendMessageW(edit, EM_LIMITTEXT, 4, 0);
      ShowItem(kUseCode, true);
      // For a stored job the code is optional, so the check box is shown in place of the label.
      ShowItem(kCodeLabel, false);
      ShowItem(kCode, true);
      SetEditText(kCode, m_storedJobCode);
      break;
    case kModePrintBox:
      // A zero character turns the masking off, because a box number may be read on the screen.
      SendMessageW(edit, EM_SETPASSWORDCHAR, 0, 0);
      SendMessageW(edit, EM_LIMITTEXT, 3, 0);
      m_pPrinterData->LoadString(kBoxNumberText, label, 400, nullptr, false);
      SetDlgItemTextW(Page(), kCodeLabel, label);
      ShowItem(kCodeLabel, true);
      ShowItem(kUseCode, false);
      ShowItem(kCode, true);
      SetEditText(kCode, m_boxNumber);
      break;
    default:
      break;
  }
  UpdateAccessCodeEnable();
}

// Private print and print box need their code or number, so the edit is usable whenever storage is
// on. A stored job's edit follows the check box. In any other mode with storage on, nothing
// changes here; HideAccessCodeControls has already greyed the group.
void CControlSetJob2::UpdateAccessCodeEnable() {
  if (!m_storageOn) {
    for (int id : {kCodeLabel, kUseCode, kCode}) Enable(id, false);
  } else if (m_currentMode == kModePrivate || m_currentMode == kModePrintBox) {
    Enable(kCodeLabel, true);
    Enable(kCode, true);
    Enable(kUseCode, false);
  } else if (m_currentMode == kModeStoredJob) {
    Enable(kCodeLabel, false);
    Enable(kUseCode, true);
    Enable(kCode, m_useAccessCode);
  }
}

// Hiding alone is not enough: a hidden control that is still enabled can react to its keyboard
// shortcut.
void CControlSetJob2::HideAccessCodeControls() {
  for (int id : {kCodeLabel, kUseCode, kCode}) ShowItem(id, false);
  DisableAccessCodeControls();
}

void CControlSetJob2::DisableAccessCodeControls() {
  for (int id : {kCodeLabel, kUseCode, kCode}) Enable(id, false);
}

// The code buffers hold what the user typed and the record keeps; no mode gets a code the user
// did not type (an empty buffer is refused when the page is left).
void CControlSetJob2::LoadAccessCodeEdit(bool changedToBox, bool) {
  HWND edit = GetDlgItem(Page(), kCode);
  const WCHAR hidden = m_savedPasswordChar ? m_savedPasswordChar : u'*';
  const DriverSettingsFields* s = S();
  const std::string stored = jobrules::CodeText(reinterpret_cast<const uint8_t*>(s->JobStorageCode), 4);
  // A box number fills at most three bytes, and strnlen stops there even when no terminator
  // follows.
  auto storedBox = [&] { return std::string(s->JobStorageCode, strnlen(s->JobStorageCode, 3)); };
  if (m_avail.boxFamily) {
    if (m_currentMode == kModePrintBox) {
      SendMessageW(edit, EM_SETPASSWORDCHAR, 0, 0);
      SendMessageW(edit, EM_LIMITTEXT, 3, 0);
      const std::string box = storedBox();
      // Text that reads below 1 falls back to the first box: "000" or an empty field gives "001",
      // while "042" is kept. A mode just changed to print box starts at "001" too, because the
      // field may still hold an access code.
      m_boxNumber = changedToBox || atoi(box.c_str()) < 1 ? "001" : box;
      // The buffers of the modes not in use are emptied, so that a code typed for one mode cannot
      // turn up in another.
      m_storedJobCode.clear();
      m_privatePrintCode.clear();
      SetEditText(kCode, m_boxNumber);
    } else if (m_currentMode == kModePrivate || m_currentMode == kModeStoredJob) {
      SendMessageW(edit, EM_SETPASSWORDCHAR, hidden, 0);
      SendMessageW(edit, EM_LIMITTEXT, 4, 0);
      (m_currentMode == kModePrivate ? m_privatePrintCode : m_storedJobCode) = stored;
      (m_currentMode == kModePrivate ? m_storedJobCode : m_privatePrintCode).clear();
      m_boxNumber = "001";
      SetEditText(kCode, stored);
    } else {
      SendMessageW(edit, EM_SETPASSWORDCHAR, hidden, 0);
      m_storedJobCode.clear();
      m_privatePrintCode.clear();
      m_boxNumber = "001";
    }
    return;
  }
  // With only a RAM disk, private print is the one mode here that takes a code.
  if (m_avail.ramDiskOnly) {
    SendMessageW(edit, EM_SETPASSWORDCHAR, hidden, 0);
    if (m_currentMode == kModePrivate) {
      SendMessageW(edit, EM_LIMITTEXT, 4, 0);
      m_privatePrintCode = stored;
      SetEditText(kCode, m_privatePrintCode);
    } else {
      m_privatePrintCode.clear();
    }
    return;
  }
  SendMessageW(edit, EM_LIMITTEXT, 4, 0);
  if (m_currentMode == kModePrivate || m_currentMode == kModeStoredJob) {
    // A code that reads as 0 is the cleared one: the user types a code.
    (m_currentMode == kModePrivate ? m_privatePrintCode : m_storedJobCode) = atoi(stored.c_str()) < 1 ? "" : stored;
    (m_currentMode == kModePrivate ? m_storedJobCode : m_privatePrintCode).clear();
    SetEditText(kCode, m_currentMode == kModePrivate ? m_privatePrintCode : m_storedJobCode);
  } else {
    m_storedJobCode.clear();
    m_privatePrintCode.clear();
  }
}

// A count that cannot be read is treated as no mailboxes. ShowStorageMode and the mailbox controls
// use the flag set here, so this must run before them. The count is stored as read, without an
// upper limit.
void CControlSetJob2::LoadMailboxCount() {
  uint32_t count = 0;
  if (!JobReadDword(m_pPrinterData, kJobMailboxCount, &count)) count = 0;
  m_mailboxUnavailable = jobrules::MailboxUnavailable(Facts(), m_avail.ramDiskOnly, count);
  m_mailboxCount = count;
}

// The stored list is read whole only when its two values hold exactly count entries; a list
// that does not is left as it is (nothing is written back into it).
void CControlSetJob2::LoadMailboxes() {
  // An unreadable, zero or too large count ends the load and leaves m_mailboxCount as it was. The
  // limit also keeps the list's size small: 256 entries of 98 bytes make 25088 bytes.
  uint32_t count = 0;
  if (!JobReadDword(m_pPrinterData, kJobMailboxCount, &count) || count == 0 || count > kJobMailboxLimit) return;
  m_mailboxCount = count;
  const size_t want = count * kJobMailboxEntryBytes;
  // A size query answers the value's size whatever its result.
  auto sizeOf = [&](const char* name) {
    uint32_t bytes = 0;
    (void)m_pPrinterData->GetPrinterDataValue(name, nullptr, &bytes);
    return bytes;
  };
  const uint32_t first = sizeOf(kJobMailboxList);
  if (first == 0 || first > want) return;
  // The second value is asked for only when the first does not hold the whole list. With 3 entries
  // 294 bytes are wanted; a first value of 98 needs a second of exactly 196. A first value of 294
  // is complete, so whatever an earlier split left in the second is ignored.
  const uint32_t second = first == want ? 0 : sizeOf(kJobMailboxListMore);
  if (first + second != want) return;
  std::vector<uint8_t> list(want);
  uint32_t size = first;
  // The size is compared again after the read, since the value may have changed after the size
  // query.
  if (!m_pPrinterData->GetPrinterDataValue(kJobMailboxList, list.data(), &size) || size != first) return;
  if (second) {
    size = second;
    if (!m_pPrinterData->GetPrinterDataValue(kJobMailboxListMore, list.data() + first, &size) || size != second) return;
  }
  // One selected entry is enough, and then nothing is written. Otherwise the first entry becomes
  // the selected one and the list is stored.
  for (uint32_t i = 0; i < count; ++i)
    if (list[i * kJobMailboxEntryBytes + kJobMailboxSelectedByte] == 1) return;
  list[kJobMailboxSelectedByte] = 1;
  if (m_pPrinterData->SetPrinterDataValue(kJobMailboxList, REG_BINARY, list.data(), static_cast<uint32_t>(want))) return;
  // When the list cannot be stored as one value it is split between two entries, never inside one.
  // With 5 entries the first value gets 2 (196 bytes) and the second gets 3 (294 bytes), which
  // adds up to the size the next load expects.
  const size_t half = (count / 2) * kJobMailboxEntryBytes;
  (void)m_pPrinterData->SetPrinterDataValue(kJobMailboxList, REG_BINARY, list.data(), static_cast<uint32_t>(half));
  (void)m_pPrinterData->SetPrinterDataValue(kJobMailboxListMore, REG_BINARY, list.data() + half,
                                            static_cast<uint32_t>(want - half));
}

void CControlSetJob2::EnableJobNameGroup() {
  for (int id : {kJobNameFrame, kJobNameLine, kApplicationName, kCustomName}) Enable(id, true);
  // Only the control that belongs to the current choice is enabled: the name's edit for a custom
  // name, the check box for the application's name.
  if (m_customJobName) {
    Enable(kNameEdit, true);
  } else {
    Enable(kNoApplicationName, true);
    Check(kNoApplicationName, m_noApplicationName);
  }
  // On the model with code 7 the group just enabled is greyed again and the custom name is
  // dropped. The overwrite controls are enabled after this step because DisableJobNameGroup greys
  // them too.
  if (modelrec::Code(m_pModel) == 7) {
    m_customJobName = false;
    DisableJobNameGroup();
  }
  Enable(kOverwriteLabel, true);
  Enable(kOverwriteList, true);
}

// Clears the check mark but not m_noApplicationName, so EnableJobNameGroup can put the mark back.
void CControlSetJob2::DisableJobNameGroup() {
  for (int id : {kJobNameFrame, kJobNameLine, kApplicationName, kCustomName, kNameEdit, kNoApplicationName})
    Enable(id, false);
  Check(kNoApplicationName, false);
  Enable(kOverwriteLabel, false);
  Enable(kOverwriteList, false);
}

// Reads the enabled state of kApplicationName to tell whether the group is usable, so call it
// after EnableJobNameGroup or DisableJobNameGroup. The limit of kJobNameBytes - 1 keeps a byte for
// the terminator.
void CControlSetJob2::LoadJobNameControls() {
  SendDlgItemMessageW(Page(), kNameEdit, EM_LIMITTEXT, kJobNameBytes - 1, 0);
  SetDlgItemTextW(Page(), kNameEdit, m_jobNameText.c_str());
  // The name's edit and the application-name box are usable only inside a usable group.
  const bool locked = rules::On(m_pSetup, SetupUiFlag::LockJobTab) || !IsEnabled(kApplicationName);
  Check(kApplicationName, !m_customJobName);
  Check(kCustomName, m_customJobName);
  if (m_customJobName) {
    Enable(kNameEdit, !locked);
    Check(kNoApplicationName, false);
    Enable(kNoApplicationName, false);
  } else {
    Enable(kNameEdit, false);
    Check(kNoApplicationName, m_noApplicationName);
    Enable(kNoApplicationName, !locked);
  }
  SelectOverwriteEntry();
}

// The rule may change m_currentMode and m_storageOn through the pointers, so controls set from
// them earlier need another update. The toBox result goes on to LoadAccessCodeEdit, where it makes
// the box number start at "001".
void CControlSetJob2::CorrectModeForDevice(bool* toBox, bool* toTemporary) {
  jobrules::CorrectModeForDevice(Facts(), m_avail, &m_currentMode, &m_storageOn, toBox, toTemporary);
}

// The shown mode may differ from the wanted one, and m_currentMode takes the shown one. Both
// unavailable flags must be current, so LoadMailboxCount and UpdateUserBoxAvailability go first.
bool CControlSetJob2::ShowStorageMode() {
  m_currentMode = jobrules::ShownMode(Facts(), m_currentMode, m_mailboxUnavailable, m_userBoxUnavailable);
  const int radio = jobrules::RadioOfMode(m_currentMode);
  for (int id : kJobModeRadios) Check(id, id == radio);
  return true;
}

// The previous flag is an input to the rule as well as its result. If the count is not read, the
// old m_userBoxCount stays.
void CControlSetJob2::UpdateUserBoxAvailability() {
  m_userBoxUnavailable = jobrules::UserBoxUnavailable(Facts(), m_avail.ramDiskOnly, m_userBoxUnavailable);
  uint32_t count = 0;
  if (!m_userBoxUnavailable && JobReadDword(m_pPrinterData, kJobUserBoxCount, &count)) m_userBoxCount = count;
}

void CControlSetJob2::ShowBarcodeButton() {
  if (Model(MB::BarcodesRefused)) {
    HideBarcodeButton();
    return;
  }
  ShowItem(kBarcode, true);
  Enable(kBarcode, m_storageOn);
}
void CControlSetJob2::HideBarcodeButton() {
  ShowItem(kBarcode, false);
  Enable(kBarcode, false);
}
// In mailbox mode the button stays visible but grey while storage is off or mailboxes are
// unavailable.
void CControlSetJob2::ShowMailboxButton() {
  ShowItem(kMailbox, true);
  Enable(kMailbox, m_storageOn && !m_mailboxUnavailable);
}
void CControlSetJob2::HideMailboxButton() {
  ShowItem(kMailbox, false);
  Enable(kMailbox, false);
}
void CControlSetJob2::ShowUserBoxButton() {
  ShowItem(kUserBox, true);
  Enable(kUserBox, m_storageOn && !m_userBoxUnavailable);
}
void CControlSetJob2::HideUserBoxButton() {
  ShowItem(kUserBox, false);
  Enable(kUserBox, false);
}

// Takes the older modes off the page and closes the gap by moving the remaining controls. Run it
// once per page: a second run would find dy 0 but still shift the code group by another 40.
void CControlSetJob2::HideOlderStorageGroup() {
  const bool userBoxes = Model(MB::UserBoxes);
  for (int id : {kTemporary, kPermanent, kMailboxMode, kMailbox, kBarcode}) {
    ShowItem(id, false);
    Enable(id, false);
  }
  if (!userBoxes)
    for (int id : {kUserBoxMode, kUserBox}) {
      ShowItem(id, false);
      Enable(id, false);
    }
  // The distance brings the first remaining row to where kTemporary stands. It must be measured
  // before anything moves. If kTemporary's top is 50 and the remaining row's is 130, dy is -80,
  // and the code group below gets -120.
  const int dy = ItemRect(kTemporary).top - ItemRect(userBoxes ? kUserBoxMode : kQuickCopy).top;
  auto down = [&](int id, int by) {
    if (HWND control = GetDlgItem(Page(), id)) MoveWindowBy(Page(), control, 0, by);
  };
  if (userBoxes) down(kUserBoxMode, dy);
  for (int id : {kQuickCopy, kProofHold, kPrivatePrint, kStoredJob, kJobNameLine, kOptionsFrame, kOptionsLine, kTandem})
    down(id, dy);
  for (int id : {kCodeLabel, kUseCode, kCode, kUserBox}) down(id, dy - 40);
  m_rcJobNamePicture = ItemRect(kJobNamePicture);
}

void CControlSetJob2::HideNewerStorageGroup() {
  for (int id : {kQuickCopy, kProofHold, kPrivatePrint, kStoredJob, kCodeLabel, kUseCode, kCode}) {
    ShowItem(id, false);
    Enable(id, false);
  }
  ShowItem(kUserBoxMode, false);
  m_rcJobNamePicture = ItemRect(kJobNamePicture);
}

void CControlSetJob2::HideUserBoxChoice() {
  if (!Model(MB::UserBoxes)) ShowItem(kUserBoxMode, false);
}

// Tandem needs the unit fitted and an unlocked tab; spool and print needs a hard disk or RAM disk.
// The frame and line are greyed when neither option is usable, and a model with neither option
// loses the whole group.
void CControlSetJob2::UpdateOptionChecks() {
  const bool tandem = Model(MB::Tandem), spool = Model(MB::JobSpoolPrint);
  if (!tandem && !spool)
    for (int id : {kOptionsFrame, kOptionsLine, kTandem, kSpoolAndPrint}) {
      ShowItem(id, false);
      Enable(id, false);
    }
  const jobrules::Facts f = Facts();
  bool anyEnabled = false;
  if (tandem) {
    m_tandem = rules::On(S(), SB::TandemPrint);
    Check(kTandem, m_tandem);
    const bool usable = rules::On(m_pSetup, SetupFlag::TandemUnit) && !f.JobTabLocked();
    Enable(kTandem, usable);
    anyEnabled = anyEnabled || usable;
  } else {
    ShowItem(kTandem, false);
    Enable(kTandem, false);
  }
  if (spool) {
    Check(kSpoolAndPrint, m_spoolAndPrint);
    const bool usable = f.HardDisk() || f.RamDisk();
    Enable(kSpoolAndPrint, usable);
    anyEnabled = anyEnabled || usable;
  } else {
    ShowItem(kSpoolAndPrint, false);
    Enable(kSpoolAndPrint, false);
  }
  Enable(kOptionsFrame, anyEnabled);
  Enable(kOptionsLine, anyEnabled);
  // With both options present, the second check box is moved over to line up with the name's edit.
  // The move is relative, so it is made only before the panel is initialised; the reset also calls
  // this method and would push the box further each time.
  if (tandem && spool && !m_panelInitialised)
    if (HWND control = GetDlgItem(Page(), kSpoolAndPrint))
      MoveWindowBy(Page(), control, ItemRect(kNameEdit).left - ItemRect(kTandem).left, 0);
}

// Takes the edit's text into m_boxNumber before testing it, so the member changes even when the
// answer is false. The edit is shared with the access codes, so call this only in print box mode.
bool CControlSetJob2::IsBoxNumberValid() {
  m_boxNumber = EditText(kCode, 3);
  return jobrules::IsBoxNumber(m_boxNumber.c_str());
}

void CControlSetJob2::PadBoxNumber() {
  if (m_currentMode == kModePrintBox) m_boxNumber = jobrules::PadBoxNumber(m_boxNumber);
}

void CControlSetJob2::CheckMailboxListTime() {
  if (m_mailboxCount == 0) return;
  uint32_t time[2] = {};
  uint32_t size = sizeof time;
  if (!m_pPrinterData->GetPrinterDataValue(kJobMailboxTime, time, &size) || size != sizeof time) return;
  DriverSettingsFields* s = S();
  const uint32_t date = ReadField(s, kSettingsVmbSelectDate), clock = ReadField(s, kSettingsVmbSelectTime);
  if (!date || !clock) return;
  // Date first, then clock, with a tie counting as newer. If both dates are equal, a list clock of
  // 100 against a selection clock of 100 drops the selection, since the list may have changed at
  // that very moment.
  const bool listNewer = time[0] > date || (time[0] == date && time[1] >= clock);
  if (!listNewer) return;
  rules::Put(s, SB::AskVirtualMailbox, false);
  s->VirtualMailboxSelected = 0;
}

// Greys the controls without changing the record, the current mode or m_storageOn, in contrast to
// DisableStorageGroup, which turns storage off.
void CControlSetJob2::DisableAllControls() {
  for (int id : {kStorage, kStorageFrame, kTemporary, kPermanent, kMailboxMode, kQuickCopy, kProofHold, kPrivatePrint,
                 kStoredJob, kPrintBox, kFormGallery, kMailbox, kBarcode, kCodeLabel, kCode, kUseCode, kJobNameFrame,
                 kJobNameLine, kApplicationName, kCustomName, kNameEdit, kNoApplicationName, kOverwriteLabel,
                 kOverwriteList, kOptionsFrame, kOptionsLine, kTandem, kResetFrame})
    Enable(id, false);
  if (m_resetPresent)
    Enable(kReset, false);
  else
    ShowItem(kReset, false);
  m_controlsDisabled = true;
  m_resetEnabled = false;
  InvalidateRect(Page(), &m_rcStoragePicture, TRUE);
}

// Only the enabled state changes; check marks and settings stay visible. It must run after the
// methods that enable controls, because several of them, EnableStorageModes among them, do not
// look at the lock.
void CControlSetJob2::LockJobTabControls() {
  for (int id : {kStorage, kApplicationName, kNoApplicationName, kCustomName, kNameEdit, kOverwriteList, kMailboxMode,
                 kUserBoxMode, kQuickCopy, kProofHold, kPrivatePrint, kStoredJob, kOverwriteLabel, kJobNameFrame,
                 kOptionsFrame, kTandem, kSpoolAndPrint, kTemporary, kPermanent, kPrintBox, kFormGallery})
    Enable(id, false);
}
