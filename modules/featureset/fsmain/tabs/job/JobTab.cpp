// The Job tab: the page filling, activation, refresh and leaving with its checks and
// write-back, the page's messages and the control helpers the other files share.
#include "tabs/job/JobTab.h"

#include "optiondialogs/barcode/BarcodeDlg.h"
#include "optiondialogs/userbox/UserBoxSelectDlg.h"
#include "optiondialogs/vmb/VMBSelectDlg.h"

#include <cstring>

#include "controlsets/RuleHelpers.h"
#include "controlsets/SummaryTree.h"
#include "fsmain/ApiCtrlSetCollection.h"
#include "umuipt/ApiUIManager.h"
#include "fsmain/SettingsModelJobStorage.h"
#include "panel/PanelDlg.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/DebugMessage.h"
#include "printerdata/ModulePrivateRecordsLayout.h"
#include "win/commctrl.h"

namespace SB = SettingsBit;
namespace MB = modelrec::ModelBit;

namespace {

// The controls whose texts come from the resource strings, then the one that takes the font only.
constexpr CAPIMainControlSet::ControlText kJobControlTexts[] = {
    {JobIds::kStorage, 463},      {JobIds::kTemporary, 470},        {JobIds::kPermanent, 471},
    {JobIds::kMailboxMode, 1104}, {JobIds::kQuickCopy, 464},        {JobIds::kProofHold, 465},
    {JobIds::kPrivatePrint, 466}, {JobIds::kStoredJob, 467},        {JobIds::kMailbox, 494},
    {JobIds::kUserBox, 6022},     {JobIds::kUserBoxMode, 7023},     {JobIds::kBarcode, 493},
    {JobIds::kCodeLabel, 468},    {JobIds::kUseCode, 1371},         {JobIds::kJobNameFrame, 247},
    {JobIds::kApplicationName, 248}, {JobIds::kCustomName, 242},    {JobIds::kNoApplicationName, 6701},
    {JobIds::kPrintBox, 499},     {JobIds::kFormGallery, 477},      {JobIds::kOptionsFrame, 985},
    {JobIds::kTandem, 986},       {JobIds::kOverwriteLabel, 6702},  {JobIds::kSpoolAndPrint, 6700},
    {JobIds::kReset, 5903},       {JobIds::kCaption, 0}};

constexpr uint16_t kJobLanguagesNotFitted[] = {17, 192, 193, 18};

}  // namespace

// One shared set, built at the first call. A change made through the returned reference reaches
// tabs constructed later. Each entry answers true only when its dialog ends with 1.
JobDialogs& CControlSetJob2::DefaultDialogs() {
  static JobDialogs dialogs = [] {
    JobDialogs d;
    d.mailbox = [](HWND owner, DriverSettingsRecord* settings, CApiCtrlSetCollection* collection, CPanelDlg* panel) {
      CVMBSelectDlg dialog;
      return dialog.DoModal(owner, settings, collection, panel) == 1;
    };
    d.barcode = [](HWND owner, DriverSettingsRecord* settings, CApiCtrlSetCollection* collection, CPanelDlg* panel) {
      CBarcodeDlg dialog;
      return dialog.DoModal(owner, settings, collection, panel) == 1;
    };
    d.userBox = [](HWND owner, DriverSettingsRecord* settings, CApiCtrlSetCollection* collection) {
      CUserBoxSelectDlg dialog;
      return dialog.DoModal(owner, settings, collection) == 1;
    };
    return d;
  }();
  return dialogs;
}

CControlSetJob2::CControlSetJob2() : m_dialogs(DefaultDialogs()) {}

// Changes only the controls; m_storageOn and the record are left to the caller. With nameAlways
// false the job-name group stays as it is.
void CControlSetJob2::ShowStorageOff(bool nameAlways) {
  Check(kStorage, false);
  DisableStorageModes();
  UpdateModeControls();
  // A model that always names its jobs keeps the name group while storage is off only where
  // the user and job names go with the logon name.
  if (nameAlways) {
    if (Model(MB::LogonNameValue) && Model(MB::UserAndJobNames))
      EnableJobNameGroup();
    else
      DisableJobNameGroup();
  }
}

CControlSetJob2::~CControlSetJob2() {
  if (m_boxNumberFont) DeleteObject(m_boxNumberFont);
  if (m_pSummaryTree) {
    if (m_pSummaryTree->first) m_pSummaryTree->first->next = nullptr;  // the next tab's branch is not ours
    SummaryTree::Free(m_pSummaryTree);
    delete m_pSummaryTree;
  }
}

// Controls.
void CControlSetJob2::ShowItem(int id, bool show) {
  if (HWND control = GetDlgItem(Page(), id)) ShowWindow(control, show ? SW_SHOW : SW_HIDE);
}
void CControlSetJob2::Enable(int id, bool enable) {
  if (HWND control = GetDlgItem(Page(), id)) EnableWindow(control, enable ? TRUE : FALSE);
}
void CControlSetJob2::Check(int id, bool checked) { CheckDlgButton(Page(), id, checked ? BST_CHECKED : BST_UNCHECKED); }
// A missing control counts as disabled.
bool CControlSetJob2::IsEnabled(int id) const {
  HWND control = GetDlgItem(Page(), id);
  return control && IsWindowEnabled(control);
}
// Limit must not exceed kJobNameBytes, the size of the local buffer less its terminator. Longer
// text is cut: with a limit of 4, "12345" gives "1234".
std::string CControlSetJob2::EditText(int id, size_t limit) {
  WCHAR text[kJobNameBytes + 1] = {};
  GetDlgItemTextW(Page(), id, text, static_cast<int>(limit + 1));
  std::string out;
  // Codes and box numbers are ASCII; any other character stays a character that no check takes.
  for (size_t i = 0; i < limit && text[i]; ++i) out.push_back(text[i] < 0x80 ? static_cast<char>(text[i]) : '?');
  return out;
}
// Each byte becomes one wide character without any code page, which suits only ASCII such as codes
// and box numbers.
void CControlSetJob2::SetEditText(int id, const std::string& text) {
  std::u16string wide(text.begin(), text.end());
  SetDlgItemTextW(Page(), id, wide.c_str());
}
void CControlSetJob2::SelectAll(int id) { SendDlgItemMessageW(Page(), id, EM_SETSEL, 0, -1); }
RECT CControlSetJob2::ItemRect(int id) {
  RECT r{};
  if (!GetDlgItemClientRect(id, &r, Page())) r = RECT{};
  return r;
}
bool CControlSetJob2::Model(FieldBit<uint32_t> bit) const { return rules::Model(m_pModel, bit); }

// Gathered afresh at each call, so the answers follow the records. Choices held only in members,
// such as m_storageOn, are not in it and have to be passed separately.
jobrules::Facts CControlSetJob2::Facts() const {
  return jobrules::Gather(m_pModel, m_pSetup, S(), m_pDevMode);
}

// Does nothing on a sheet without the reset button.
void CControlSetJob2::MarkChanged() {
  if (!m_resetPresent) return;
  m_resetEnabled = true;
  Enable(kReset, true);
}

// Waits for the page's first painting after activation: OnPageMessage sets the flag and
// OnKillActive clears it.
void CControlSetJob2::ProfileLine() {
  if (m_panelPainted && Panel()) Panel()->UpdateProfileName(false);
}

void CControlSetJob2::ConsumeProfileSignal() { ConsumeProfileUpdate(); }

// The storage switch lives in the first storage word on models of the newer scheme, else in
// the second.
void CControlSetJob2::ReadStorageState() {
  const DriverSettingsFields* s = S();
  m_storageOn = Model(MB::PrimaryJobStorage) ? rules::On(s, SB::JobStorageOn) : rules::On(s, SB::JobStorageAltOn);
  m_currentMode = static_cast<uint16_t>(settingsmodel::JobStorageMode(s));
  m_useAccessCode = rules::On(s, SB::JobStoragePrivate);
}

void CControlSetJob2::LoadJobNameState() {
  const DriverSettingsFields* s = S();
  m_customJobName = rules::On(s, SB::CustomJobName);
  m_noApplicationName = rules::On(s, SB::JobNameFromApplication);
  char name[kJobNameBytes] = {};
  // One byte less than the zeroed buffer is copied, so the text is terminated even when the
  // record's field is full.
  std::memcpy(name, s->JobNameText, sizeof name - 1);
  WCHAR wide[400] = {};
  NarrowToWide(wide, name, false);
  m_jobNameText = wide;
}

void CControlSetJob2::ApplyStorageGroupRule() {
  if (jobrules::StorageGroupUsable(Facts()))
    EnableStorageGroup();
  else
    DisableStorageGroup();
}

// Fills the page in a fixed order: language and texts, sizes, state from the records, then the
// enabling of the groups. False is returned only when there is no printer data.
bool CControlSetJob2::FillPage() {
  m_pPrinterData = GetPrinterData();
  if (!m_pPrinterData) return false;
  const Loading loading(this);
  m_uiLanguage = m_pPrinterData->GetUILanguage();
  // The override applies unless the interface language is one of the five listed. From here on
  // m_uiLanguage is the language the layout follows, not necessarily the interface's own.
  if (ReadField(m_pSetup, SetupField::LanguageOverrideOn) && !rules::OneOf(m_uiLanguage & 0xFF, {17, 18, 192, 193, 13}))
    m_uiLanguage = static_cast<uint16_t>(ReadField(m_pSetup, SetupField::LanguageOverride));
  SetControlTexts(Page(), kJobControlTexts, static_cast<int>(sizeof kJobControlTexts / sizeof kJobControlTexts[0]), nullptr, 0);
  m_resetPresent = IsApplicationSheet();
  m_resetAllowed = m_resetPresent || m_pPrinterData->IsWriteAllowed();
  // The dialog buttons take Enter themselves, so that it opens their dialog instead of
  // pressing the sheet's default button.
  for (int id : {kBarcode, kMailbox, kUserBox}) (void)SubclassPageButton(GetDlgItem(Page(), id));
  if (m_resetPresent) (void)SubclassPageButton(GetDlgItem(Page(), kReset));
  // The same edit takes access codes and the box number, so the template's password character is
  // noted before LoadAccessCodeEdit runs.
  m_savedPasswordChar = static_cast<WCHAR>(SendDlgItemMessageW(Page(), kCode, EM_GETPASSWORDCHAR, 0, 0));
  if ((m_uiLanguage & 0xFF) == 17)
    if (HFONT font = CreateBoxNumberFont()) SendDlgItemMessageW(Page(), kCode, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
  // Worked out before any group is shown or enabled, since the steps below and BuildSummary rely
  // on it.
  m_avail = jobrules::StorageAvailability(Facts());
  // Japanese, Korean and Chinese texts keep the template's widths, as right-to-left ones do.
  bool fitted = !IsRightToLeftLanguage();
  for (uint16_t primary : kJobLanguagesNotFitted) fitted = fitted && (m_uiLanguage & 0xFF) != primary;
  if (fitted)
    for (int id : {kStorage, kJobNameFrame}) AutoSizeDlgItem(Page(), id, 28);
  if ((m_uiLanguage & 0xFF) == 7) Widen(kCustomName, 10);
  SetOverwriteListWidth();
  // The user box radio and the mailbox radio exclude each other; the unused one also has its text
  // blanked.
  if (Model(MB::UserBoxes)) {
    ShowItem(kUserBoxMode, true);
    ShowItem(kMailboxMode, false);
    SetDlgItemTextW(Page(), kMailboxMode, u" ");
  } else {
    SetDlgItemTextW(Page(), kUserBoxMode, u" ");
  }
  // Measured after the widths are fitted. LayoutAtLoad measures the name picture again where it
  // moves it.
  m_rcStoragePicture = ItemRect(kStoragePicture);
  m_rcJobNamePicture = ItemRect(kJobNamePicture);
  m_controlsDisabled = false;
  // ReadStorageState must run first, because LoadFromRecord picks the code buffer by
  // m_currentMode.
  ReadStorageState();
  LoadFromRecord();
  for (int id : {kResetNote, kReset, kResetFrame})
    if (HWND control = GetDlgItem(Page(), id)) MoveWindowBy(Page(), control, 0, 2);
  ShowItem(kResetFrame, false);
  MakeLockButton();
  // Without storage, the name group is loaded and enabled only on models that have both
  // LogonNameValue and UserAndJobNames; elsewhere it is not loaded here.
  if (!m_avail.available) {
    DisableStorageGroup();
    if (!Model(MB::StorageNeedsHardDisk)) HideOlderStorageGroup();
    if (!Model(MB::PrimaryJobStorage))
      HideNewerStorageGroup();
    else
      HideUserBoxChoice();
    if (Model(MB::LogonNameValue) && Model(MB::UserAndJobNames)) {
      LoadJobNameState();
      LoadJobNameControls();
      EnableJobNameGroup();
    }
  } else {
    bool toBox = false, toTemporary = false;
    // The mode is corrected before anything is shown, and the two flags tell LoadAccessCodeEdit
    // whether it was changed to the print box or to Temporary. The mailbox count and the user
    // box's availability are settled before ShowStorageMode picks a radio.
    CorrectModeForDevice(&toBox, &toTemporary);
    LoadMailboxCount();
    UpdateUserBoxAvailability();
    LoadAccessCodeEdit(toBox, toTemporary);
    if (m_avail.boxFamily) {
      ApplyStorageGroupRule();
    } else {
      if (!Model(MB::StorageNeedsHardDisk)) HideOlderStorageGroup();
      if (!Model(MB::PrimaryJobStorage)) HideNewerStorageGroup();
      EnableStorageGroup();
    }
    // A model without user boxes shows no user-box radio (its mailbox radio stands there).
    HideUserBoxChoice();
    Check(kStorage, m_storageOn);
    (void)ShowStorageMode();
    UpdateModeControls();
    LoadJobNameState();
    LoadJobNameControls();
    if (jobrules::JobNameGroupActive(Facts(), m_avail.boxFamily, m_storageOn))
      EnableJobNameGroup();
    else
      DisableJobNameGroup();
  }
  FillOverwriteModeList();
  m_tandem = rules::On(S(), SB::TandemPrint);
  m_spoolAndPrint = rules::On(S(), SB::JobSpoolPrint);
  UpdateOptionChecks();
  if (m_avail.available) AlignPrinterDefault();
  if (m_resetPresent) {
    ShowItem(kReset, true);
    RefreshResetButton();
  } else {
    m_resetEnabled = false;
    ShowItem(kReset, false);
  }
  // Comes after all the enabling above, so that missing write access has the last word.
  if (!m_pPrinterData->IsWriteAllowed()) DisableAllControls();
  LayoutAtLoad();
  // From now on BuildSummary uses the stored m_avail instead of computing it.
  m_panelInitialised = true;
  return true;
}

// The code buffers as the record holds them (the page's Refresh and first load).
void CControlSetJob2::LoadFromRecord() {
  const DriverSettingsFields* s = S();
  const auto* code = reinterpret_cast<const uint8_t*>(s->JobStorageCode);
  // The record has a single code field that three modes share, so only the current mode's buffer
  // is filled from it. The two code modes read digits, the print box reads text.
  switch (m_currentMode) {
    case kModePrivate: m_privatePrintCode = jobrules::CodeText(code, 4); break;
    case kModeStoredJob: m_storedJobCode = jobrules::CodeText(code, 4); break;
    // strnlen stops after three characters, because the field need not hold a terminator within
    // them.
    case kModePrintBox: m_boxNumber = std::string(s->JobStorageCode, strnlen(s->JobStorageCode, 3)); break;
    default:
      m_privatePrintCode.clear();
      m_storedJobCode.clear();
      m_boxNumber = "001";
      break;
  }
}

// Brings the page up to date with the records, which other tabs may have changed. False is
// returned when the page is not initialised, or the records or the model cannot be had.
bool CControlSetJob2::OnSetActive() {
  if (!IsInitialised() || !HoldRecords(true)) return false;
  m_pModel = m_pPrinterData->GetModelInfo();
  if (!m_pModel) return false;
  RecheckDuplex();
  FollowPdlCode();
  MarkActiveTab();
  InstallSheetProc();
  ApplyConstraints();
  // The control changes below are made while loading; the scope is ended by hand before
  // FollowPanel, not at the end of the function.
  Loading loading(this);
  DriverSettingsFields* s = S();
  ReadStorageState();
  LoadJobNameState();
  // False only for a box-family model without PrintBoxJobNames, whose name group the storage
  // branches below then leave alone.
  const bool nameAlways = !m_avail.boxFamily || Model(MB::PrintBoxJobNames);
  if (m_storageOn) {
    EnableStorageModes();
    UpdateModeControls();
    if (nameAlways) EnableJobNameGroup();
  } else {
    ShowStorageOff(nameAlways);
  }
  bool toBox = false, toTemporary = false;
  // The corrected mode is shown straight away; the two flags are not used here, unlike in
  // FillPage.
  CorrectModeForDevice(&toBox, &toTemporary);
  (void)ShowStorageMode();
  LoadJobNameControls();
  FillOverwriteModeList();
  UpdateOptionChecks();
  if (!m_avail.available)
    DisableStorageGroup();
  else if (m_avail.boxFamily)
    ApplyStorageGroupRule();
  else
    EnableStorageGroup();
  // The lock is applied after the groups have been enabled, otherwise they would undo it.
  if (rules::On(m_pSetup, SetupUiFlag::LockJobTab)) LockJobTabControls();
  // Once the lock is no longer in force its button goes, and the stored handle is cleared so that
  // it is not used again.
  if (!rules::On(m_pSetup, SetupUiFlag::SettingsLockInForce) && UnlockButton()) {
    DestroyWindow(UnlockButton());
    SetUnlockButton(nullptr);
  }
  if (IsLongPaper()) Enable(kUserBoxMode, false);
  // The button follows whether the settings differ from the printer's default. If they differ but
  // a reset is not allowed, it is left as it stands.
  if (!m_resetPresent) {
    ShowItem(kReset, false);
    Enable(kReset, false);
  } else if (IsSameAsPrinterDefault()) {
    m_resetEnabled = false;
    Enable(kReset, false);
  } else if (m_resetAllowed) {
    m_resetEnabled = true;
    Enable(kReset, true);
  }
  if (!m_pPrinterData->IsWriteAllowed()) DisableAllControls();
  (void)s;
  loading.End();
  FollowPanel();
  RefreshPreview(m_refreshed);
  if (Panel()) Panel()->UpdateAllLines();
  // Both pictures depend on the lock and the first also on the disabled state, so they are
  // repainted after every activation.
  InvalidateRect(Page(), &m_rcStoragePicture, TRUE);
  InvalidateRect(Page(), &m_rcJobNamePicture, TRUE);
  UpdateWindow(Page());
  return true;
}

void CControlSetJob2::Refresh(CApiPrinterData* printerData) {
  m_pPrinterData = printerData;
  if (!printerData) return;
  m_pDevMode = printerData->GetDevMode();
  // Each record is asked for only when the one before it was found, so the single test of m_pModel
  // below covers all four.
  m_pSettings = m_pDevMode ? printerData->GetDriverSettings() : nullptr;
  m_pSetup = m_pSettings ? printerData->GetSetupData() : nullptr;
  m_pModel = m_pSetup ? printerData->GetModelInfo() : nullptr;
  if (!m_pModel) return;
  DriverSettingsFields* s = S();
  ReadStorageState();
  LoadFromRecord();
  m_customJobName = rules::On(s, SB::CustomJobName);
  LoadJobNameState();
  // Refresh may run while no page window exists; the members are updated all the same and only the
  // controls are skipped.
  if (m_storageOn && !rules::On(m_pSetup, SetupUiFlag::LockJobTab) && Page()) EnableStorageModes();
  m_tandem = rules::On(s, SB::TandemPrint);
  m_spoolAndPrint = rules::On(s, SB::JobSpoolPrint);
  if (printerData->GetSetupData()) {
    if (rules::PdlCode(m_pSetup) == PdlLanguage::Pdf) settingsmodel::StopJobStorage(s);
    m_refreshed = true;
  }
}

// Returns false in every case, so a check can report and refuse in one statement. The sheet flag
// set here is cleared by OnKillActive once leaving succeeds.
bool CControlSetJob2::Refuse(uint32_t text, uint32_t caption, int focusId, bool select) {
  if (CApiCtrlSetCollection* c = GetCollection())
    if (CApiUIManager* owner = c->GetUIManager()) owner->SetSheetFlag(1);
  (void)ShowMessage(Page(), text, caption, MB_OK | MB_ICONEXCLAMATION);
  if (HWND control = GetDlgItem(Page(), focusId)) SetFocus(control);
  if (select) SelectAll(focusId);
  return false;
}

// All checks come before WriteBack, so a refused leave stores nothing from the page. Without the
// records there is nothing to check or store, and leaving is allowed.
bool CControlSetJob2::OnKillActive() {
  m_panelPainted = false;
  DriverSettingsFields* s = S();
  if (!IsInitialised() || !s || !m_pModel || !m_pSetup) {
    RemoveSheetProc();
    return true;
  }
  // The choice comes from the record, while nameRefused reads the name from the edit.
  m_customJobName = rules::On(s, SB::CustomJobName);
  auto nameRefused = [&] { return m_customJobName && !IsCustomJobNameGiven(); };
  bool checkName = true;
  if (m_storageOn) {
    switch (m_currentMode) {
      case kModeMailbox:
        // Passes when a mailbox is selected or is to be asked for. Otherwise the selection dialog
        // opens after the message, and this leave is refused even if the user picks one there.
        if (!s->VirtualMailboxSelected && !rules::On(s, SB::AskVirtualMailbox)) {
          Refuse(kNoMailboxText, kMessageCaption, 1, false);
          (void)OnSelectMailbox();
          return false;
        }
        break;
      case kModePrintBox:
        if (!IsBoxNumberValid()) return Refuse(kBadBoxText, kMessageCaption, kCode, true);
        break;
      case kModePrivate:
        // Read from the edit at the last moment, because WriteBack stores this member and not the
        // control's text.
        m_privatePrintCode = EditText(kCode, 4);
        if (!jobrules::IsAccessCode(m_privatePrintCode.c_str())) return Refuse(kBadCodeText, kMessageCaption, kCode, true);
        break;
      case kModeStoredJob:
        if (m_useAccessCode) {
          // The stored job's code is checked as the private print's: the printer stores digits.
          m_storedJobCode = EditText(kCode, 4);
          if (!jobrules::IsAccessCode(m_storedJobCode.c_str())) return Refuse(kBadCodeText, kMessageCaption, kCode, true);
        }
        break;
      default:
        break;
    }
  } else {
    // With storage on the name is checked in every mode; with storage off only while the name
    // group is active.
    checkName = jobrules::JobNameGroupActive(Facts(), m_avail.boxFamily, m_storageOn);
  }
  if (checkName && nameRefused()) return Refuse(kNoJobNameText, kJobNameCaption, kNameEdit, true);
  // The order matters: the collation and watermark rules read the settings record, so the page's
  // choices have to be written first.
  WriteBack();
  ApplyCollationRule();
  ApplySecurityWatermarkRule();
  if (CApiCtrlSetCollection* c = GetCollection())
    if (CApiUIManager* owner = c->GetUIManager()) owner->SetSheetFlag(0);
  RemoveSheetProc();
  return true;
}

void CControlSetJob2::WriteBack() {
  DriverSettingsFields* s = S();
  settingsmodel::SetJobStorageMode(s, m_currentMode);
  // The last argument picks the scheme by the same model bit that ReadStorageState uses, so the
  // switch is read back from the word it was written to.
  settingsmodel::SwitchJobStorage(s, m_storageOn, Model(MB::PrimaryJobStorage));
  settingsmodel::SetJobStoragePrivate(s, m_useAccessCode);
  // Starts as zeros, because CodeValues does not touch the bytes beyond a short text.
  uint8_t code[4] = {};
  switch (m_currentMode) {
    case kModePrivate:
      jobrules::CodeValues(m_privatePrintCode.c_str(), code, sizeof code);
      settingsmodel::SetAccessCode(s, code, m_privatePrintCode.size());
      break;
    case kModeStoredJob:
      if (m_useAccessCode) {
        jobrules::CodeValues(m_storedJobCode.c_str(), code, sizeof code);
        settingsmodel::SetAccessCode(s, code, m_storedJobCode.size());
      } else {
        settingsmodel::ClearJobStorageCode(s);  // a stored job without a code keeps none
      }
      break;
    case kModePrintBox:
      // The length includes the terminator: "001" is passed as 4 bytes.
      settingsmodel::SetJobStorageText(s, m_boxNumber.c_str(), m_boxNumber.size() + 1);
      break;
    default:
      // No mode but these keeps a code or box number: a code the user typed is not left behind.
      settingsmodel::ClearJobStorageCode(s);
      break;
  }
  // The user box's password is kept only while the job goes to the user box.
  if (m_currentMode != kModeUserBox) settingsmodel::ClearUserBoxPassword(s);
  settingsmodel::SetCustomJobName(s, m_customJobName);
  StoreJobNameText();
  // The option belongs to the application's name, so it is stored as off while a custom name is
  // used, whatever its check box holds.
  settingsmodel::SetJobNameFromApplication(s, m_customJobName ? false : m_noApplicationName);
  settingsmodel::SetTandemPrint(s, m_tandem);
  rules::Put(s, SB::JobSpoolPrint, m_spoolAndPrint);
}

// Only switches collation on; it does not clear the flags when storage stops forcing it.
// CollateForced is set along with Collate, and the public DEVMODE is kept in step.
void CControlSetJob2::ApplyCollationRule() {
  DriverSettingsFields* s = S();
  if (!jobrules::StorageForcesCollate(Facts(), s, m_pModel, m_pSetup)) return;
  rules::Put(s, SB::Collate, true);
  rules::Put(s, SB::CollateForced, true);
  if (m_pDevMode) m_pDevMode->dmCollate = DMCOLLATE_TRUE;
}

// Under the security lock the conflicts are left to ResolveSecurityWatermarkConflicts. Otherwise
// the setting gives way to a job sent to the user box.
void CControlSetJob2::ApplySecurityWatermarkRule() {
  if (rules::On(m_pSetup, SetupUiFlag::LockSecurityEnable)) {
    ResolveSecurityWatermarkConflicts();
    return;
  }
  // The record is optional: without it, or with its switch off, there is no conflict.
  DevmodePrivateRecord* record = m_pPrinterData->FindDevModeRecord(securityblock::kId, 0);
  if (!record || !ReadField(record, securityblock::On)) return;
  const jobrules::Facts f = Facts();
  // Only a newer-scheme model with storage on and the user box chosen goes further. Then kind 2
  // with number 42 keeps the setting, and with 41 it is switched off.
  if (!Model(MB::PrimaryJobStorage) || !rules::On(S(), SB::JobStorageOn) || m_currentMode != kModeUserBox) return;
  if (!f.SecurityKeepsUserBox()) WriteField(record, securityblock::On, uint32_t{0});
}

void CControlSetJob2::OnUnlocked() {
  const jobrules::Facts f = Facts();
  // Any installed device enables the group outright. Without one, a box-family model still depends
  // on the resolution through ApplyStorageGroupRule.
  if (m_avail.available && (f.HardDisk() || f.RamDisk() || f.SecondStorage())) {
    EnableStorageGroup();
  } else if (m_avail.boxFamily) {
    ApplyStorageGroupRule();
  }
  EnableJobNameGroup();
  UpdateOptionChecks();
}

// Handles WM_PAINT alone and answers 1 for it; 0 leaves the other messages to the caller.
// BeginPaint also validates the page, without which Windows would keep sending WM_PAINT, and needs
// its matching EndPaint.
INT_PTR CControlSetJob2::OnPageMessage(UINT message, WPARAM, LPARAM) {
  if (message != WM_PAINT) return 0;
  PAINTSTRUCT paint{};
  HDC dc = BeginPaint(Page(), &paint);
  if (dc) PaintPictures(dc);
  EndPaint(Page(), &paint);
  m_panelPainted = true;
  return 1;
}
