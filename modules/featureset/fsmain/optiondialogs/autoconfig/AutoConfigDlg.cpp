// The auto-configuration dialog (AutoConfigDlg.h).
#include "optiondialogs/autoconfig/AutoConfigDlg.h"

#include <iterator>
#include <string>
#include <vector>

#include "autoconfig/AnswerMapping.h"
#include "autoconfig/AutoConfiguration.h"
#include "autoconfig/AutoConfigurationLayout.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/DebugMessage.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/PlainText.h"
#include "printerdata/SetupDataLayout.h"
#include "win/dialog.h"
#include "win/registry.h"

// A named namespace: the sources of the module are compiled in batches.
namespace autoconfigdlg {

using Self = AutoConfigDlg;
// Lets the user start a device query from a dialog and keep one setup flag. OnCommand starts
// ConfigureNow, which publishes its stack object in m_run while the query lasts; messages handled
// meanwhile reach OnOk and OnCancelling, which use m_run to postpone or cancel. A query that
// applied nothing ends in ShowReason, with the text chosen from the tool's result or from the
// registry key it left. The flag itself waits for WriteBack.
constexpr ControlTextEntry kTexts[] = {
    {Self::kExplanation, Self::kExplanationString},
    {Self::kAutomaticNote, Self::kAutomaticNoteString},
    {Self::kConfigureNow, Self::kConfigureNowString},
    {Self::kAutomatic, Self::kAutomaticString},
};

class KeyCloser {
 public:
  // Closes the key on each return path of ReasonFromResultKey; a key that was not opened stays
  // null and is skipped.
  ~KeyCloser() {
    if (key) RegCloseKey(key);
  }
  HKEY key = nullptr;
};

}  // namespace autoconfigdlg

AutoConfigDlg::AutoConfigDlg(bool* configured)
    : COptionDlg(kNumbers, autoconfigdlg::kTexts, static_cast<int>(std::size(autoconfigdlg::kTexts))),
      m_configured(configured) {}

AutoConfigDlg::~AutoConfigDlg() = default;

INT_PTR AutoConfigDlg::DoModal(HWND parent, DriverSettingsRecord* settings, CApiCtrlSetCollection* collection) {
  return COptionDlg::DoModal(parent, settings, collection);
}

// The base's answer is dropped and the template chosen here by language. The language is kept
// because ShowReason later lays out its message box by it.
uint16_t AutoConfigDlg::GetTemplateID() {
  (void)COptionDlg::GetTemplateID();
  m_uiLanguage = LanguageInForce(m_uiLanguage);
  return autoconfig::IsRightToLeftMessageLanguage(m_uiLanguage) ? kNumbers.rightToLeftTemplateId : kNumbers.templateId;
}

bool AutoConfigDlg::OnInitDialog() {
  m_automatic = (ReadField(m_pSetupData, SetupField::Flags) & SetupFlag::AutoConfiguration.mask) != 0;
  CheckDlgButton(Window(), kAutomatic, m_automatic ? BST_CHECKED : BST_UNCHECKED);
  return true;
}

void AutoConfigDlg::OnCommand(int controlId, int notification) {
  HWND w = Window();
  switch (controlId) {
    case kAutomatic:
      if (notification == BN_CLICKED) m_automatic = !m_automatic;
      return;
    case kConfigureNow: {
      // The wait handles messages: a command that arrives during a run starts nothing.
      if (notification != BN_CLICKED || m_run) return;
      HWND button = GetDlgItem(w, kConfigureNow);
      SendMessageW(w, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(button), TRUE);
      DisableItem(w, kConfigureNow);
      ConfigureNow();
      // Set even when the run could not start or found nothing.
      if (m_configured) *m_configured = true;
      EnableItem(w, kConfigureNow);
      // A disabled window cannot hold the keyboard focus, so the button gets it back only after it
      // is enabled.
      SendMessageW(w, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(button), TRUE);
      if (m_okAfterRun) {
        m_okAfterRun = false;
        // Replays the OK that OnOk held back. It is posted, so it is handled after this command
        // has returned; m_run is null by then and OnOk lets the dialog end.
        PostMessageW(w, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(w, IDOK)));
      }
      return;
    }
    default:
      return;
  }
}

bool AutoConfigDlg::OnOk() {
  if (!m_run) return true;
  m_okAfterRun = true;  // ends once the run returned
  return false;
}

void AutoConfigDlg::OnCancelling() {
  // Cancel overrides an earlier OK: without this the finished run would still post IDOK.
  m_okAfterRun = false;
  // The dialog ends now; the run returns at its next pause and the dialog's modal loop ends
  // after it.
  if (m_run) m_run->CancelToolRun();
}

void AutoConfigDlg::WriteBack() {
  // The flags are read afresh, so other bits changed while the dialog was open survive; just this
  // one bit is set or cleared.
  const uint32_t flags = ReadField(m_pSetupData, SetupField::Flags);
  const uint32_t mask = SetupFlag::AutoConfiguration.mask;
  WriteField(m_pSetupData, SetupField::Flags, m_automatic ? flags | mask : flags & ~mask);
}

void AutoConfigDlg::ConfigureNow() {
  CApiPrinterData* pd = PrinterData();
  if (!pd) return;
  CZSACT run(pd);
  if (!run.Init()) return;  // the printer cannot be asked: nothing to tell
  // The pointer refers to a local object, so it must be null again before this method returns. It
  // covers only the query: Commit runs with it already cleared.
  m_run = &run;
  const bool applied = run.ApplyBidiResults(true);
  m_run = nullptr;
  if (applied) {
    if (!run.Commit(false))
      debugmsg::Failure("AutoConfigDlg::ConfigureNow", "the options found cannot be stored");
    return;
  }
  // A failure of the tool itself takes precedence; the registry is consulted only when the tool's
  // result has no message.
  uint16_t message = CZSACT::ToolRunMessageId(run.GetLastToolRun());
  if (!message) message = ReasonFromResultKey();
  if (message) ShowReason(message);
}

// Uses the printer data unchecked, relying on ConfigureNow having tested it. An answer of 0 also
// covers a missing model record, key or value, so such cases pass without a message.
uint16_t AutoConfigDlg::ReasonFromResultKey() {
  CApiPrinterData* pd = PrinterData();
  ModelRecord* model = pd->GetModelInfo();
  if (!model) return 0;
  const bool perPrinter = (ReadField(model, modelrec::Model::FlagsF) & modelrec::ModelBit::NewerAutoConfig.mask) != 0;
  // The key the run's tool wrote: the printer's name as the run names it.
  std::string name = AutoConfigurationKeyName(pd);
  const std::string common = autoconfig::kResultKey;
  autoconfigdlg::KeyCloser key;
  auto open = [&key](const std::string& path) {
    return RegOpenKeyExW(HKEY_CURRENT_USER, PlainWiden(path).c_str(), 0, KEY_READ, &key.key) == ERROR_SUCCESS;
  };
  if (!open(perPrinter ? common + name + "\\" : common)) {
    if (!perPrinter || name.rfind("\\\\", 0) != 0 || pd->IsClusterPrinter()) return 0;
    // A key name cannot contain a backslash, so the second try uses commas: \\server\printer is
    // looked up as ,,server,printer.
    for (char& c : name)
      if (c == '\\') c = ',';
    if (!open(common + name + "\\")) return 0;
  }
  // One element more than the 260 bytes that may be read, so the zeroed buffer stays terminated
  // even when the value fills it. A longer value makes the query fail and the answer is 0.
  WCHAR value[kModelNameBytes / sizeof(WCHAR) + 1] = {};
  DWORD size = kModelNameBytes;
  DWORD type = 0;
  if (RegQueryValueExW(key.key, autoconfig::kModelNameValue, nullptr, &type, reinterpret_cast<BYTE*>(value), &size) !=
          ERROR_SUCCESS ||
      (type != REG_SZ && type != REG_EXPAND_SZ))
    return 0;
  // The size read may include the stored terminator; passing c_str() ends the name at the first
  // null.
  std::string modelName = PlainNarrow(std::u16string(value, size / sizeof(WCHAR)).c_str());
  if (modelName.empty())
    return (ReadField(model, modelrec::Model::FlagsF) & modelrec::ModelBit::ToolPrinterArgument.mask)
               ? autoconfig::MessageString::kNoModelNameSupported
               : autoconfig::MessageString::kNoModelName;
  modelName = autoconfig::ComparableModelName(model, modelName);
  // The model is the one the driver's name carries; the universal driver checks the model it
  // is bound to only while it keeps that binding.
  const WCHAR* carrier = nullptr;
  // Without the universal flag the driver's name is the one compared. A universal driver is
  // compared by its bound model name only when both conditions hold, and otherwise no reason is
  // given.
  if (!pd->GetUniversalFlag())
    carrier = pd->GetDriverName();
  else if (pd->IsUniversalDriverOff() && pd->IsDeviceConfigOnce())
    carrier = pd->GetUniversalModelName();
  else
    return 0;
  // A missing carrier name counts as another model.
  return carrier && autoconfig::OccursAsWord(carrier, modelName) ? 0 : autoconfig::MessageString::kOtherModel;
}

void AutoConfigDlg::ShowReason(uint16_t textId) {
  UINT type = MB_OK | MB_ICONEXCLAMATION;
  if (autoconfig::IsRightToLeftMessageLanguage(m_uiLanguage)) type |= MB_RIGHT | MB_RTLREADING;
  ShowMessageW(Window(), textId, autoconfig::MessageString::kCaption, type);
}

