// The Device tab's Auto Configuration: through the auto-configuration dialog where the model
// has it and the system is new enough (the dialog's runs store what they found, and the page
// then shows it), else through the configuration tool directly, whose answers the tab maps
// onto its own option tree, memory and RAM disk; those are stored when the tab is applied, as
// after the user's own clicks.
#include <cstdio>
#include <string>

#include "autoconfig/AnswerMapping.h"
#include "autoconfig/AutoConfiguration.h"
#include "autoconfig/AutoConfigurationLayout.h"
#include "controlsets/RuleHelpers.h"
#include "optiondialogs/autoconfig/AutoConfigDlg.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/DebugMessage.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/PlainText.h"
#include "printerdata/SetupDataLayout.h"
#include "tabs/device/DeviceTab.h"
#include "win/registry.h"

namespace {

namespace MB = modelrec::ModelBit;
namespace Result = autoconfig::Result;
namespace Message = autoconfig::MessageString;

// The tab's options as the shared mapping of the tool's answers moves them.
class TabOptions : public autoconfig::OptionTarget {
 public:
  TabOptions(CControlSetDevice& tab, CDeviceOptions& options, const ModelRecord* model)
      : m_tab(tab), m_options(options), m_pModel(model) {}
  int OptionCount() const override { return m_options.Count(); }
  uint16_t OptionGroup(int index) const override { return m_options.Kind(index); }
  uint16_t OptionType(int index) const override { return m_options.Type(index); }
  uint16_t OptionNameId(int index) const override { return m_options.NameId(index); }
  OptionState StateOf(int index) const override { return m_options.State(index); }
  void Move(int index, OptionAction action) override {
    (void)m_options.SetOptionState(m_options.Item(index), action, true);
  }
  void HardDiskFound() override { m_tab.DisableRamDiskControls(); }
  void MapRamDisk(int index, const uint8_t* result) override {
    if (ReadField(result, Result::MemoryMb) < rules::Model(m_pModel, modelrec::Model::RamDiskMinimum)) {
      m_tab.RestoreRamDiskOptions();
      Move(index, OptionAction::Disable);
      m_tab.BlockRamDiskOptions();
    } else if (ReadField(result, Result::RamDiskMode) == Result::kRamDiskOn) {
      m_tab.TakeRamDiskSize(ReadField(result, Result::RamDiskValue));
      m_tab.RestoreRamDiskOptions();
      m_tab.EnableRamDiskControls();
      m_tab.UpdateRamDiskRange();
      autoconfig::ForceInstall(*this, index);
    } else if (StateOf(index) == OptionState::Installed) {
      m_tab.RestoreRamDiskOptions();
      autoconfig::RemoveIfInstalled(*this, index);
    }
  }

 private:
  CControlSetDevice& m_tab;
  CDeviceOptions& m_options;
  const ModelRecord* m_pModel;
};

}  // namespace

void CControlSetDevice::OnAutoConfiguration() {
  CApiPrinterData* pd = GetPrinterData();
  if (!pd || !m_bInitialised || m_pToolRun) return;
  if (rules::Model(m_pModel, MB::NewerAutoConfig) && IsVistaOrLater())
    (void)RunAutoConfiguration();
  else
    AutoConfigureWithTool();
}

bool CControlSetDevice::RunAutoConfiguration() {
  bool configured = false;
  AutoConfigDlg dialog(&configured);
  const bool ok = dialog.DoModal(Page(), m_pSettings, m_pCollection) == 1;
  // After Cancel the page keeps what it shows, even when a run stored what it found.
  if (ok && configured) ReloadAfterAutoConfiguration();
  return ok;
}

// The dialog's runs stored their options and memory in the printer data's setup data: the page
// shows them as if it were filled anew.
void CControlSetDevice::ReloadAfterAutoConfiguration() {
  SendDlgItemMessageW(Page(), kTree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
  m_options.DestroyStateImages();
  InitOptionTree();
  m_picture.FollowOptions(m_options);
  const int index = FindMemoryIndex();
  if (index != -1) SendDlgItemMessageW(Page(), kMemorySpin, UDM_SETPOS32, 0, index);
  SetMemorySize(static_cast<int>(ReadField(m_pSetup, SetupField::MemorySize)));
  if (m_bRamDiskSupported) InitRamDisk();
  InvalidateRect(Page(), &m_pictureRect, FALSE);
  UpdateWindow(Page());
}

uint16_t CControlSetDevice::MessageLanguage() {
  CApiPrinterData* pd = GetPrinterData();
  if (m_pSetup && ReadField(m_pSetup, SetupField::LanguageOverrideOn))
    return static_cast<uint16_t>(ReadField(m_pSetup, SetupField::LanguageOverride));
  return pd ? pd->GetUILanguage() : 0;
}

void CControlSetDevice::ShowAutoConfigMessage(uint16_t textId) {
  UINT type = MB_ICONEXCLAMATION;
  if (autoconfig::IsRightToLeftMessageLanguage(MessageLanguage())) type |= MB_RTLREADING | MB_RIGHT;
  (void)ShowMessage(Page(), textId, Message::kCaption, type);
}

void CControlSetDevice::TakeRamDiskSize(uint32_t megabytes) { m_ramDiskSize = megabytes; }

bool CControlSetDevice::OnSheetCloseDuringRun(UINT message, WPARAM wParam, LPARAM lParam) {
  if (!m_pToolRun) return false;
  const bool closes = message == WM_CLOSE || (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL));
  if (!closes) return false;
  // The sheet closes once the run has ended: its pages stay while the wait is on the stack.
  m_pToolRun->CancelToolRun();
  m_heldClose = {true, message, wParam, lParam};
  return true;
}

void CControlSetDevice::AutoConfigureWithTool() {
  CApiPrinterData* pd = GetPrinterData();
  HWND button = Item(kAutoConfig);
  if (button) SendMessageW(Page(), WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(button), 1);
  EnableItem(kAutoConfig, false);
  m_heldClose = {};

  CZSACT run(pd);
  m_pToolRun = &run;
  const bool answered = run.RunAutoConfigTool();
  m_pToolRun = nullptr;
  if (m_heldClose.held) {
    // The user closed the sheet meanwhile: that close goes on, and nothing is mapped.
    EnableItem(kAutoConfig, true);
    if (m_sheet) PostMessageW(m_sheet, m_heldClose.message, m_heldClose.wParam, m_heldClose.lParam);
    m_heldClose = {};
    return;
  }
  if (!answered) {
    if (const uint16_t text = CZSACT::ToolRunMessageId(run.GetLastToolRun())) ShowAutoConfigMessage(text);
    EnableItem(kAutoConfig, true);
    return;
  }
  if (!ApplyToolAnswers(run)) {
    EnableItem(kAutoConfig, true);
    return;
  }
  m_picture.FollowOptions(m_options);
  InvalidateRect(Page(), &m_pictureRect, FALSE);
  UpdateWindow(Page());
  EnableItem(kAutoConfig, true);
}

bool CControlSetDevice::ApplyToolAnswers(CZSACT& run) {
  CApiPrinterData* pd = GetPrinterData();
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, run.GetLastToolResultKey().c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) {
    debugmsg::Failure("CControlSetDevice::AutoConfigureWithTool", "the result key does not open");
    return false;
  }
  autoconfig::ToolAnswers answers;
  const autoconfig::AnswerRead read = autoconfig::ReadToolAnswers(key, run.RunTag(), &answers);
  RegCloseKey(key);
  if (read != autoconfig::AnswerRead::Read) {
    ShowAutoConfigMessage(read == autoconfig::AnswerRead::OtherRun ? Message::kOtherRun : Message::kToolFailed);
    return false;
  }
  if (answers.modelName.empty()) {
    ShowAutoConfigMessage(rules::Model(m_pModel, MB::ToolPrinterArgument) ? Message::kNoModelNameSupported
                                                                          : Message::kNoModelName);
    return false;
  }
  const std::string model = autoconfig::ComparableModelName(m_pModel, answers.modelName);
  const WCHAR* reference = pd->GetDriverName();
  if (pd->GetUniversalFlag() && pd->IsUniversalDriverOff()) reference = pd->GetUniversalModelName();
  if (!reference || !autoconfig::OccursAsWord(reference, model)) {
    ShowAutoConfigMessage(Message::kOtherModel);
    return false;
  }

  // The memory as if typed: snapped to the model's list and stored.
  char memory[24];
  std::snprintf(memory, sizeof memory, "%u MB", ReadField(answers.result.data(), Result::MemoryMb));
  SetDlgItemTextW(Page(), kMemory, PlainWiden(memory).c_str());
  OnMemoryEdit(kFocusLost);

  TabOptions target(*this, m_options, m_pModel);
  autoconfig::MapToolAnswers(target, answers);
  const int code = autoconfig::UnitCombinationCode(answers.result.data());
  if (code >= 0) WriteField(m_pSetup, SetupField::UnitCombination, static_cast<int16_t>(code));
  return true;
}
