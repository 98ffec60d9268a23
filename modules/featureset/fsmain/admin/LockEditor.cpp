// The settings-lock editor of the lock page and the lock settings dialog (LockEditor.h).
#include "admin/LockEditor.h"

#include <cstdio>
#include <cstring>
#include <iterator>

#include "admin/PasswordDlgs.h"
#include "admin/SettingsLockPromptDlg.h"
#include "controlsets/BaseDlg.h"
#include "controlsets/RuleHelpers.h"
#include "fsmain/ApiCtrlSetCollection.h"
#include "fsmain/DriverSettingsLayout.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/DebugMessage.h"
#include "printerdata/SettingsLockPassword.h"

namespace {

namespace MB = modelrec::ModelBit;

// One lock: its box, its text, its bit of the flag word and its configured item.
struct LockBox {
  int box;
  uint16_t text;
  FieldBit<uint32_t> flag;
  FieldBit<uint32_t> item;
};
constexpr LockBox kLockBoxes[CLockEditor::kLockCount] = {
    {CLockEditor::kBlackAndWhite, 6428, SetupUiFlag::MonochromeLock, kLockItemMonochrome},
    {CLockEditor::kDimPrint, 8951, SetupUiFlag::LockTonerSave, kLockItemDimPrint},
    {CLockEditor::kDuplex, 8952, SetupUiFlag::LockDuplex, kLockItemDuplex},
    {CLockEditor::kPagesPerSheet, 8953, SetupUiFlag::LockPagesPerSheet, kLockItemPagesPerSheet},
    {CLockEditor::kAssociateProfile, 8954, SetupUiFlag::LockProfileBinding, kLockItemProfile},
    {CLockEditor::kJobTab, 8955, SetupUiFlag::LockJobTab, kLockItemJobTab},
    {CLockEditor::kSecurity, 8391, SetupUiFlag::LockSecurityEnable, kLockItemSecuritySettings},
};
enum LockIndex { kBw = 0, kDim = 1, kDup = 2, kNup = 3, kProfile = 4, kJob = 5, kSec = 6 };

constexpr ControlTextEntry kLockTexts[] = {
    {CLockEditor::kBlackAndWhite, 6428}, {CLockEditor::kDimPrint, 8951}, {CLockEditor::kDuplex, 8952},
    {CLockEditor::kPagesPerSheet, 8953}, {CLockEditor::kAssociateProfile, 8954}, {CLockEditor::kJobTab, 8955},
    {CLockEditor::kSecurity, 8391},      {CLockEditor::kPasswordBox, 8956},       {CLockEditor::kPageNote, 5804},
    {CLockEditor::kPageHint, 8960},      {IDOK, 915},                             {IDCANCEL, 916},
};

constexpr uint32_t kLockPrimaryJapanese = 17;
constexpr int kLockPageReLayout = 312;
constexpr int kDimPrintPdlZpdl = PdlLanguage::Zpdl, kDimPrintPdlOther = 11;
constexpr uint32_t kDimPrintColourClass = 4;

class CBuildPasswordDialogs final : public CLockEditor::PasswordDialogs {
 public:
  void RunRemovalPrompt(HWND owner, DriverSettingsRecord* settings, CApiCtrlSetCollection* collection) override {
    CIDTrkPsdConfDlg prompt;
    (void)prompt.DoModal(owner, settings, collection);
  }
  void RunSetDialog(HWND owner, DriverSettingsRecord* settings, CApiCtrlSetCollection* collection) override {
    CIDTrkPsdSetDlg dialog;
    (void)dialog.DoModal(owner, settings, collection);
  }
};

int LockTopOf(HWND window, int id) {
  RECT r{};
  return BaseDlg::GetDlgItemClientRect(id, &r, window) ? static_cast<int>(r.top) : 0;
}

}  // namespace

CLockEditor::PasswordDialogs& CLockEditor::DefaultPasswordDialogs() {
  static CBuildPasswordDialogs dialogs;
  return dialogs;
}

CLockEditor::CLockEditor(BaseDlg& host, bool dialogForm, PasswordDialogs* dialogs)
    : m_host(host), m_dialogForm(dialogForm), m_dialogs(dialogs ? dialogs : &DefaultPasswordDialogs()) {}

bool CLockEditor::IsSecurityModuleInstalled(CApiPrinterData* pd) {
  if (!pd) return false;
  bool found = false;
  for (int n = 1;; ++n) {
    char name[32];
    std::snprintf(name, sizeof name, "FeatureSet%d", n);
    ModuleEntryRecord record{};
    if (!pd->GetModuleRecord(name, &record)) break;
    if (strncmp(record.szRenderFile, kSecurityModuleFile, sizeof record.szRenderFile) == 0) found = true;
  }
  return found;
}

bool CLockEditor::DimPrintAvailable(const SetupData* setup, const ModelRecord* model,
                                    const DriverSettingsRecord* settings, bool dialogForm) {
  if (!setup || !model || !settings) return false;
  const uint8_t pdl = ReadField(setup, SetupField::PdlId);
  if (dialogForm && pdl == PdlLanguage::Pdf) return false;
  if (rules::Model(model, MB::MonochromeOption) && pdl != kDimPrintPdlZpdl && pdl != kDimPrintPdlOther) return false;
  if (!rules::Model(model, MB::ColourDevice) || rules::Model(model, MB::MonochromeOption) ||
      rules::Model(model, MB::MonochromeOnly))
    return true;
  if (modelrec::ColourClass(model) == kDimPrintColourClass) return false;
  const uint16_t mode = ReadField(settings, SETTINGS_FIELD(ColorMode)) & SettingsBit::ColourModeMask;
  if (mode == 2) return true;
  return mode == 3 && rules::On(settings, SettingsBit::ColourOptionMono);
}

bool CLockEditor::AnyFlag() const {
  for (uint8_t f : m_flags)
    if (f) return true;
  return m_dialogForm && m_extraFlag;
}

bool CLockEditor::PasswordSet() const { return lockpassword::IsSet(m_pd); }

void CLockEditor::ShowPasswordState() {
  CheckDlgButton(m_window, kPasswordBox, PasswordSet() ? BST_CHECKED : BST_UNCHECKED);
}

bool CLockEditor::RemoveLockPassword() {
  if (lockpassword::Store(m_pd, "")) return true;
  debugmsg::Failure("CLockEditor::RemoveLockPassword", "the settings-lock password cannot be removed");
  return false;
}

void CLockEditor::Open(HWND window) {
  m_window = window;
  CApiCtrlSetCollection* collection = m_host.Collection();
  m_pd = collection ? collection->GetPrinterData() : nullptr;
  m_setup = m_pd ? m_pd->GetSetupData() : nullptr;
  m_model = m_pd ? m_pd->GetModelInfo() : nullptr;
  const DriverSettingsRecord* settings = m_pd ? m_pd->GetDriverSettings() : nullptr;

  WCHAR title[BaseDlg::kCaptionTextChars] = {};
  const CaptionTextEntry caption[] = {{kTitleString, title}};
  m_host.SetControlTexts(window, kLockTexts, static_cast<int>(std::size(kLockTexts)), caption, 1);
  if (!m_setup) return;

  for (int i = 0; i < kLockCount; ++i) m_flags[static_cast<size_t>(i)] = ReadBit(m_setup, kLockBoxes[i].flag) ? 1 : 0;
  if (m_dialogForm) m_extraFlag = ReadBit(m_setup, kLockItemCarried) ? 1 : 0;

  const bool colour = rules::Model(m_model, MB::ColourDevice);
  const bool bwCondition = colour && !(rules::Model(m_model, MB::MonochromeDeviceRule) &&
                                       ReadBit(m_setup, SetupFlag::MonochromeDevice));
  const bool dimPrint = DimPrintAvailable(m_setup, m_model, settings, m_dialogForm);
  const bool duplex = rules::Model(m_model, MB::DuplexOption);
  const bool jobTab = rules::Model(m_model, MB::JobStorageOffered) ||
                      (rules::Model(m_model, MB::SorterCopiesOff) && rules::Model(m_model, MB::NormalJobStorage));
  const bool security = IsSecurityModuleInstalled(m_pd) && ReadField(m_setup, SetupField::PdlId) == PdlLanguage::PclXl;
  const bool pdf = ReadField(m_setup, SetupField::PdlId) == PdlLanguage::Pdf;
  m_shown = {bwCondition && !(m_dialogForm && pdf), dimPrint, duplex, true, false, jobTab, security};

  // Locks the model or the settings cannot have are dropped, in the setup data too.
  const bool applies[kLockCount] = {colour, dimPrint, duplex, true, true, jobTab, true};
  for (int i = 0; i < kLockCount; ++i) {
    if (applies[i] || !m_flags[static_cast<size_t>(i)]) continue;
    m_flags[static_cast<size_t>(i)] = 0;
    rules::Put(m_setup, kLockBoxes[i].flag, false);
  }

  bool anyOfSeven = false;
  for (uint8_t f : m_flags) anyOfSeven = anyOfSeven || f;
  // The editor never opens with a lock password and no lock. The password is read once: the box
  // shows it kept, or still there when its removal failed.
  const bool kept = anyOfSeven && PasswordSet();
  const bool stillSet = kept || !RemoveLockPassword();
  CheckDlgButton(m_window, kPasswordBox, stillSet ? BST_CHECKED : BST_UNCHECKED);

  if ((m_host.DialogLanguage() & 0xFF) == kLockPrimaryJapanese) {
    BaseDlg::GrowItem(window, kFrame, 15, 0);
    const int widen[kLockCount] = {15, 15, 20, 15, 15, 15, 15};
    for (int i = 0; i < kLockCount; ++i) BaseDlg::GrowItem(window, kLockBoxes[i].box, widen[i], 0);
  }
  LayOut();

  for (int i = 0; i < kLockCount; ++i)
    CheckDlgButton(window, kLockBoxes[i].box, m_flags[static_cast<size_t>(i)] ? BST_CHECKED : BST_UNCHECKED);
  EnableWindow(GetDlgItem(window, kPasswordBox), AnyFlag());
  if (!m_dialogForm) m_host.ReLayOutControls(window, kLockPageReLayout);
}

void CLockEditor::LayOut() {
  HWND w = m_window;
  // Every distance is measured before the first move.
  const int row = LockTopOf(w, kDuplex) - LockTopOf(w, kDimPrint);
  const int gapDuplex = LockTopOf(w, kPagesPerSheet) - LockTopOf(w, kDuplex);
  const int gapProfile = LockTopOf(w, kJobTab) - LockTopOf(w, kAssociateProfile);
  const int gapJob = LockTopOf(w, kSecurity) - LockTopOf(w, kJobTab);
  std::array<int, 3> followers{kPagePicture, kPageHint, kPasswordBox};
  const size_t followerCount = m_dialogForm ? 1 : 3;
  if (m_dialogForm) followers = {kPasswordBox, 0, 0};
  auto hide = [&](int box) {
    ShowWindow(GetDlgItem(w, box), SW_HIDE);
    EnableWindow(GetDlgItem(w, box), FALSE);
  };
  // Moves the boxes from first to the last lock box, and the followers, up by dy.
  auto moveUp = [&](int first, int dy) {
    for (int box = first; box && box <= kSecurity; ++box) BaseDlg::MoveItem(w, box, 0, -dy);
    for (size_t f = 0; f < followerCount; ++f) BaseDlg::MoveItem(w, followers[f], 0, -dy);
  };
  // Black and white not shown, or in the dialog for a PDF printer language: one row.
  if (!m_shown[kBw]) {
    hide(kBlackAndWhite);
    moveUp(kDimPrint, row);
  }
  if (!m_shown[kSec]) {
    hide(kSecurity);
    moveUp(0, row);
  }
  if (!m_shown[kDim]) {
    hide(kDimPrint);
    moveUp(kDuplex, row);
  }
  if (!m_shown[kDup]) {
    hide(kDuplex);
    moveUp(kPagesPerSheet, gapDuplex);
  }
  hide(kAssociateProfile);
  moveUp(kJobTab, gapProfile);
  if (!m_shown[kJob]) {
    hide(kJobTab);
    moveUp(kSecurity, gapJob);
  }
}

bool CLockEditor::ConfirmChange() {
  if (!AnyFlag() || !PasswordSet()) return true;
  m_dialogs->RunRemovalPrompt(m_window, m_host.PrivateRecord(), m_host.Collection());
  const bool stillSet = PasswordSet();
  CheckDlgButton(m_window, kPasswordBox, stillSet ? BST_CHECKED : BST_UNCHECKED);
  return !stillSet;
}

bool CLockEditor::OnClick(int id) {
  if (!m_window || !m_setup) return false;
  if (id == kPasswordBox) {
    if (PasswordSet())
      m_dialogs->RunRemovalPrompt(m_window, m_host.PrivateRecord(), m_host.Collection());
    else
      m_dialogs->RunSetDialog(m_window, m_host.PrivateRecord(), m_host.Collection());
    ShowPasswordState();
    return true;
  }
  int index = -1;
  for (int i = 0; i < kLockCount; ++i)
    if (kLockBoxes[i].box == id) index = i;
  if (index < 0) return false;
  uint8_t& flag = m_flags[static_cast<size_t>(index)];
  const uint8_t before = flag;
  flag = flag ? 0 : 1;
  if (flag && (index == kDim || index == kSec)) {
    const int partner = index == kDim ? kSec : kDim;
    m_flags[static_cast<size_t>(partner)] = 0;
    CheckDlgButton(m_window, kLockBoxes[partner].box, BST_UNCHECKED);
  }
  if (!ConfirmChange()) flag = before;
  CheckDlgButton(m_window, id, flag ? BST_CHECKED : BST_UNCHECKED);
  if (flag)
    EnableWindow(GetDlgItem(m_window, kPasswordBox), TRUE);
  else if (!AnyFlag())
    EnableWindow(GetDlgItem(m_window, kPasswordBox), FALSE);
  return true;
}

void CLockEditor::SetFlag(int index, bool on) {
  if (index < 0 || index >= kLockCount) return;
  m_flags[static_cast<size_t>(index)] = on ? 1 : 0;
  if (!m_window) return;
  CheckDlgButton(m_window, kLockBoxes[index].box, on ? BST_CHECKED : BST_UNCHECKED);
  EnableWindow(GetDlgItem(m_window, kPasswordBox), AnyFlag());
}

void CLockEditor::Reload() {
  if (!m_setup) return;
  for (int i = 0; i < kLockCount; ++i) SetFlag(i, ReadBit(m_setup, kLockBoxes[i].flag));
}

void CLockEditor::Close(bool accepted) {
  if (!m_window || !m_setup) return;
  if (accepted) {
    bool any = false;
    for (int i = 0; i < kLockCount; ++i) {
      const bool on = m_flags[static_cast<size_t>(i)] != 0;
      any = any || on;
      rules::Put(m_setup, kLockBoxes[i].flag, on);
      rules::Put(m_setup, kLockBoxes[i].item, on);
    }
    if (m_dialogForm) rules::Put(m_setup, kLockItemCarried, m_extraFlag != 0);
    rules::Put(m_setup, SetupUiFlag::SettingsLockInForce, any);
    return;
  }
  bool configured = false;
  for (const LockBox& lock : kLockBoxes) configured = configured || ReadBit(m_setup, lock.item);
  if (!configured && PasswordSet()) RemoveLockPassword();
}
