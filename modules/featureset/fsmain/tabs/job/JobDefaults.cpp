// The Job tab's reset to the printer's defaults: the comparison that enables the reset button,
// the copy of the default record's job settings, and the one-time alignment of the printer's
// default with the modes the tab can show. The default record is the printer data's cached
// copy, edited in memory only. Access codes and the user box's password are never taken from
// it nor put into it: a code is one the user typed for this document.
#include <cstring>

#include "controlsets/RuleHelpers.h"
#include "fsmain/SettingsModelJobStorage.h"
#include "fsmain/SettingsModelPaper.h"
#include "panel/PanelDlg.h"
#include "printerdata/ApiPrinterData.h"
#include "tabs/job/JobTab.h"
#include "win/commctrl.h"

namespace SB = SettingsBit;
namespace MB = modelrec::ModelBit;

namespace {

// The barcode word's bits the comparison looks at (the position, bits 3-6, is not compared)
// and those the reset copies.
constexpr uint32_t kJobBarcodeCompared = SB::BarcodeOn.mask | SB::BarcodeEveryPage.mask | SB::BarcodeWithId.mask |
                                      (SB::BarcodeCornerMask << SB::BarcodeCornerShift) | SB::BarcodeTurned.mask;
// A document that differs from the default only in the barcode position counts as the same, so the
// reset button stays grey, yet a reset made for another reason restores the position too.
constexpr uint32_t kJobBarcodeCopied = kJobBarcodeCompared | (SB::BarcodePositionMask << SB::BarcodePositionShift);
constexpr uint32_t kJobMailboxBitsPerWord = 32;

uint32_t JobAltMode(const DriverSettingsFields* s) { return s->JobStorageAlt & SB::JobStorageAltModeMask; }

// The words of the mailbox selection that hold mailboxes 0 to count - 1.
uint32_t JobMailboxWords(uint32_t count) {
  // Rounds up to whole words: 0 mailboxes need none, 32 need one and 33 need two. The cap of 8
  // words, or 256 mailboxes, matters because LoadMailboxCount stores the printer's count without a
  // limit.
  const uint32_t words = (count + kJobMailboxBitsPerWord - 1) / kJobMailboxBitsPerWord;
  return words > 8 ? 8 : words;
}
uint32_t JobMailboxWord(const DriverSettingsFields* s, uint32_t i) {
  uint32_t w = 0;
  // Copying the bytes avoids reading a 32-bit word through a pointer that may not be aligned for
  // it.
  std::memcpy(&w, s->VirtualMailboxEntry + i * sizeof w, sizeof w);
  return w;
}

}  // namespace

// The result points into the printer data's devmode, so callers must not free it, and what
// AlignPrinterDefault writes there is seen by later comparisons. Without printer data or a default
// devmode it is null, which the callers test.
DriverSettingsFields* CControlSetJob2::DefaultRecord() {
  CApiPrinterData* pd = GetPrinterData();
  DEVMODEW* devmode = pd ? pd->GetPrinterDefaultDevMode() : nullptr;
  if (!devmode) return nullptr;
  return reinterpret_cast<DriverSettingsFields*>(pd->FindDevModeWRecordIn(devmode, kDriverSettingsId, kDriverSettingsSubId));
}

// When the settings differ but m_resetAllowed is false, the button keeps its present state.
void CControlSetJob2::RefreshResetButton() {
  if (!m_resetPresent) {
    ShowItem(kReset, false);
  } else if (IsSameAsPrinterDefault()) {
    m_resetEnabled = false;
    Enable(kReset, false);
  } else if (m_resetAllowed) {
    m_resetEnabled = true;
    Enable(kReset, true);
  }
}

// With either record missing the answer is true, so the reset button is greyed when there is
// nothing to reset to. The storage settings count only on a printer where storage is available;
// the job name and option settings count in any case.
bool CControlSetJob2::IsSameAsPrinterDefault() {
  const DriverSettingsFields* d = DefaultRecord();
  const DriverSettingsFields* s = S();
  if (!d || !s) return true;
  if (m_avail.available) {
    if (settingsmodel::JobStorageMode(s) != settingsmodel::JobStorageMode(d)) return false;
    for (auto bit : {SB::JobStorageOn, SB::JobStorageAltOn, SB::JobStoragePrivate})
      if (rules::On(s, bit) != rules::On(d, bit)) return false;
    if (JobAltMode(s) != JobAltMode(d)) return false;
    const uint32_t mode = settingsmodel::JobStorageMode(s);
    // For the two modes with an access code all five bytes must match. In other modes the field is
    // compared as text, so bytes left behind the terminator do not count as a difference.
    if (mode == kModeStoredJob || mode == kModePrivate) {
      if (std::memcmp(s->JobStorageCode, d->JobStorageCode, 5) != 0) return false;
    } else if (strncmp(s->JobStorageCode, d->JobStorageCode, sizeof s->JobStorageCode) != 0) {
      return false;
    }
    if ((s->Setting480 & kJobBarcodeCompared) != (d->Setting480 & kJobBarcodeCompared)) return false;
    if (s->VirtualMailboxSelected != d->VirtualMailboxSelected) return false;
    // The mailbox words matter only while a selection is on. The test above has already made sure
    // that both records agree on that.
    if (s->VirtualMailboxSelected)
      for (uint32_t i = 0; i < JobMailboxWords(m_mailboxCount); ++i)
        if (JobMailboxWord(s, i) != JobMailboxWord(d, i)) return false;
    if (rules::On(s, SB::AskVirtualMailbox) != rules::On(d, SB::AskVirtualMailbox)) return false;
  }
  for (auto bit : {SB::CustomJobName, SB::TandemPrint})
    if (rules::On(s, bit) != rules::On(d, bit)) return false;
  if (strncmp(s->JobNameText, d->JobNameText, sizeof s->JobNameText) != 0) return false;
  if (rules::On(s, SB::JobNameFromApplication) != rules::On(d, SB::JobNameFromApplication)) return false;
  if (s->JobNameOverwrite != d->JobNameOverwrite) return false;
  if (rules::On(s, SB::JobSpoolPrint) != rules::On(d, SB::JobSpoolPrint)) return false;
  if (Model(MB::UserBoxes)) {
    if (s->UserBoxMode != d->UserBoxMode || s->UserBoxNumber != d->UserBoxNumber) return false;
    // A password the user gave for this document differs from the default, which keeps none.
    if (s->UserBoxPassword[0] != 0) return false;
  }
  return true;
}

void CControlSetJob2::OnResetButton() {
  if (!m_resetPresent) return;
  (void)ResetToPrinterDefault();
  m_resetEnabled = false;
  Enable(kReset, false);
  // The button just clicked is now disabled and can no longer take keys, so the focus moves to a
  // control of the first group on the tab that applies.
  const int focus = m_avail.available ? kStorage : m_customJobName ? kCustomName : kApplicationName;
  if (HWND control = GetDlgItem(Page(), focus)) SetFocus(control);
  if (m_panelPainted && Panel()) Panel()->UpdateProfileName(false);
}

// Works in three stages: the default's settings go into the document's record, the tab's members
// are read again from that record, and the controls are then set from the members. The order
// matters, because later steps read what earlier ones wrote. False means that a record was missing
// and nothing changed.
bool CControlSetJob2::ResetToPrinterDefault() {
  const DriverSettingsFields* d = DefaultRecord();
  DriverSettingsFields* s = S();
  if (!d || !s) return false;
  const Loading loading(this);
  if (s->LongPaperFlag) settingsmodel::SetPrintSize(s, d->PrintSizeIndex);
  settingsmodel::SetJobStorageMode(s, settingsmodel::JobStorageMode(d));
  settingsmodel::SetJobStorageOn(s, rules::On(d, SB::JobStorageOn));
  settingsmodel::SetJobStorageAltMode(s, JobAltMode(d));
  settingsmodel::SetJobStorageAltOn(s, rules::On(d, SB::JobStorageAltOn));
  settingsmodel::SetJobStoragePrivate(s, rules::On(d, SB::JobStoragePrivate));
  // Bits outside the mask stay the document's and those inside come from the default. With a mask
  // of 0x0F, 0xA5 in the document and 0x3C in the default give 0xAC.
  s->Setting480 = (s->Setting480 & ~kJobBarcodeCopied) | (d->Setting480 & kJobBarcodeCopied);
  s->VirtualMailboxSelected = d->VirtualMailboxSelected;
  // Copies only the words that the mailbox count covers: 40 mailboxes take 2 words, or 8 bytes,
  // and later words keep their content.
  std::memcpy(s->VirtualMailboxEntry, d->VirtualMailboxEntry, JobMailboxWords(m_mailboxCount) * sizeof(uint32_t));
  rules::Put(s, SB::AskVirtualMailbox, rules::On(d, SB::AskVirtualMailbox));
  settingsmodel::SetCustomJobName(s, rules::On(d, SB::CustomJobName));
  settingsmodel::SetJobNameFromApplication(s, rules::On(d, SB::JobNameFromApplication));
  if (s->JobNameOverwrite != d->JobNameOverwrite) {
    settingsmodel::SetJobNameOverwrite(s, d->JobNameOverwrite != 0);
    SelectOverwriteEntry();
  }
  settingsmodel::SetTandemPrint(s, rules::On(d, SB::TandemPrint));
  rules::Put(s, SB::JobSpoolPrint, rules::On(d, SB::JobSpoolPrint));
  ReadStorageState();
  m_customJobName = rules::On(s, SB::CustomJobName);
  m_noApplicationName = rules::On(s, SB::JobNameFromApplication);
  m_tandem = rules::On(s, SB::TandemPrint);
  m_spoolAndPrint = rules::On(s, SB::JobSpoolPrint);
  // The code is the user's to type again; a box number is no secret and comes back.
  if (m_currentMode == kModePrintBox)
    settingsmodel::SetJobStorageText(s, d->JobStorageCode, strnlen(d->JobStorageCode, sizeof d->JobStorageCode));
  else
    settingsmodel::ClearJobStorageCode(s);
  m_privatePrintCode.clear();
  m_storedJobCode.clear();
  // The length stops one byte short of the field, which leaves room for a terminator.
  settingsmodel::SetJobNameText(s, d->JobNameText, strnlen(d->JobNameText, sizeof d->JobNameText - 1));
  LoadJobNameState();
  const jobrules::Facts f = Facts();
  // A box family model has a usable job name while storage is off only if it has the
  // PrintBoxJobNames bit; other models have it either way.
  const bool nameAlways = !m_avail.boxFamily || Model(MB::PrintBoxJobNames);
  // A locked tab has a grey switch, yet its check marks must still follow the new settings. The
  // lock therefore lets the code in here, and the calls that would enable controls are skipped one
  // by one.
  if (IsEnabled(kStorage) || f.JobTabLocked()) {
    // The default may name the user box mode, which the security lock can forbid. Storage is then
    // turned off and the tab falls back to proof hold.
    if (f.SecurityLocked() && settingsmodel::JobStorageMode(s) == kModeUserBox && !f.SecurityKeepsUserBox()) {
      settingsmodel::SetJobStorageOn(s, false);
      m_storageOn = false;
      m_currentMode = kModeProofHold;
    }
    if (m_storageOn) {
      Check(kStorage, true);
      if (!f.JobTabLocked()) EnableStorageModes();
      UpdateModeControls();
      if (nameAlways && !f.JobTabLocked()) EnableJobNameGroup();
    } else {
      ShowStorageOff(nameAlways);
    }
  } else {
    Check(kStorage, false);
    DisableStorageModes();
  }
  bool toBox = false, toTemporary = false;
  CorrectModeForDevice(&toBox, &toTemporary);
  if (IsEnabled(kStorage) || f.JobTabLocked()) {
    // These two refresh the unavailable flags that ShowStorageMode reads below, and
    // CorrectModeForDevice has settled the mode that LoadAccessCodeEdit goes by.
    LoadMailboxCount();
    UpdateUserBoxAvailability();
    LoadAccessCodeEdit(toBox, toTemporary);
  }
  (void)ShowStorageMode();
  // Runs after the job-name group has been enabled or greyed, because it takes the group's state
  // from kApplicationName.
  LoadJobNameControls();
  UpdateOptionChecks();
  if (Model(MB::UserBoxes)) {
    settingsmodel::SetUserBoxMode(s, d->UserBoxMode);
    settingsmodel::SetUserBoxNumber(s, d->UserBoxNumber);
    // IsSameAsPrinterDefault treats any password as a difference, so a password kept here would
    // make the tab differ from the default right after a reset.
    settingsmodel::ClearUserBoxPassword(s);
  }
  InvalidateRect(Page(), &m_rcStoragePicture, TRUE);
  InvalidateRect(Page(), &m_rcJobNamePicture, TRUE);
  if (!m_pPrinterData->GetUniversalFlag() && Panel()) Panel()->UpdateJobStorageIcon();
  if (rules::On(s, SB::JobStorageOn) || rules::On(s, SB::JobStorageAltOn) || !Panel())
    UpdatePanelLine(kStorage);
  else
    ClearStoragePanelLine();
  UpdatePanelLine(kJobNameFrame);
  return true;
}

// Edits the default so that it names a mode the tab can show; otherwise the comparison would find
// a difference that the user never made. It uses m_currentMode, m_boxNumber and the unavailable
// flags, so the tab's state must be loaded first.
void CControlSetJob2::AlignPrinterDefault() {
  DriverSettingsFields* d = DefaultRecord();
  DriverSettingsFields* s = S();
  if (!d || !s || !m_pModel || !m_pSetup || !m_avail.available) return;
  const uint32_t defaultMode = settingsmodel::JobStorageMode(d), current = settingsmodel::JobStorageMode(s);
  const int fill = jobrules::AlignFill(Facts(), m_avail, defaultMode, m_mailboxUnavailable, m_userBoxUnavailable);
  // A fill of -1 means that the default's mode can stay. Otherwise the tab's mode wins, then the
  // document's, and the rule's own mode is the last choice. With a default of 7 and a tab showing
  // 1, both records get 1. Any other negative fill offers no mode, so the default is left alone.
  if (fill != -1) {
    if (m_currentMode != defaultMode) {
      settingsmodel::SetJobStorageMode(d, m_currentMode);
      settingsmodel::SetJobStorageMode(s, m_currentMode);
    } else if (current != defaultMode) {
      settingsmodel::SetJobStorageMode(d, current);
    } else if (fill >= 0) {
      settingsmodel::SetJobStorageMode(d, static_cast<uint32_t>(fill));
    }
  }
  // The default's box number follows the tab's (a box number is no secret; a code is never
  // put into the default).
  if (settingsmodel::JobStorageMode(d) == kModePrintBox && strnlen(d->JobStorageCode, 4) != 3) {
    // The tab's number comes first, then the document's, then "001"; either of the first two
    // counts only when exactly three characters long.
    const std::string box = m_boxNumber.size() == 3 ? m_boxNumber
                            : strnlen(s->JobStorageCode, 4) == 3 ? std::string(s->JobStorageCode, 3)
                                                                 : std::string("001");
    // The length includes the terminator, so "042" is passed as four bytes.
    settingsmodel::SetJobStorageText(d, box.c_str(), box.size() + 1);
    // The document's record is written only when the number came from the tab; a number from the
    // other two sources goes to the default alone.
    if (m_boxNumber.size() == 3) settingsmodel::SetJobStorageText(s, box.c_str(), box.size() + 1);
  }
  CheckMailboxListTime();
}
