// The status-monitor page: the document's status-monitor setting and a start of the outside
// status monitor for the printer.
#include <windows.h>
#include <winspool.h>

#include <memory>
#include <string>

#include "about/AboutDlg.h"
#include "controlsets/RuleHelpers.h"
#include "fsmain/DriverSettingsLayout.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/SetupDataLayout.h"
#include "win/dialog.h"
#include "win/process.h"

namespace {

namespace MB = modelrec::ModelBit;
namespace MF = modelrec::Model;

// Runs a modal page over the document's status-monitor mode. DoModal picks a template,
// OnInitDialog copies the mode bits from the private record into m_nMode, the check box flips that
// copy, and WM_DESTROY writes it back after OK. The start button works apart from this: it builds
// a command line from the model record, the printer name and the driver directory and launches the
// program at once, whichever button closes the page later.
constexpr int kMonitorTemplate = 400;
constexpr int kMonitorRightToLeftTemplate = 11119;
constexpr int kMonitorCheck = 5106;
constexpr int kStartButton = 1016;
constexpr uint16_t kMonitorTitle = 8915;
constexpr uint16_t kFollowPrinter = 2;  // StatusMonitor: follow the printer value "StatusMonitor"
constexpr char16_t kProgram[] = u"VZSTMVM.exe";

// Views the record through its field layout without copying, so writes land in the caller's
// record. Null stays null; callers test the record first.
DriverSettingsFields* MonitorFields(DriverSettingsRecord* record) { return reinterpret_cast<DriverSettingsFields*>(record); }

// A language override that is switched on in the setup data replaces the UI language. Without
// printer data the language is 0 and the answer is false.
bool MonitorRightToLeft(CApiPrinterData* pd) {
  const SetupData* setup = pd ? pd->GetSetupData() : nullptr;
  uint32_t language = pd ? pd->GetUILanguage() : 0;
  if (setup && ReadField(setup, SetupField::LanguageOverrideOn)) language = ReadField(setup, SetupField::LanguageOverride);
  // The low byte tells the primary language: 1 is Arabic, 13 Hebrew, 41 Farsi. For example, 0x0401
  // gives 1 and so right to left.
  const uint32_t primary = language & 0xFF;
  return primary == 1 || primary == 13 || primary == 41;
}

std::u16string MonitorDecimal(uint32_t value) {
  const std::string text = std::to_string(value);
  return std::u16string(text.begin(), text.end());
}

}  // namespace

CAboutStatusMonitorDlg::CAboutStatusMonitorDlg() = default;

CAboutStatusMonitorDlg::~CAboutStatusMonitorDlg() = default;

INT_PTR CAboutStatusMonitorDlg::DoModal(HWND parent, DriverSettingsRecord* privateRecord,
                                        CApiCtrlSetCollection* collection) {
  Init(parent, privateRecord, collection);
  const int id = MonitorRightToLeft(PrinterData()) ? kMonitorRightToLeftTemplate : kMonitorTemplate;
  RunModal(ResourceModule(), MAKEINTRESOURCEW(id), parent);
  // The answer is what OK or Cancel left in m_nResult, not what RunModal returns.
  return m_nResult;
}

INT_PTR CAboutStatusMonitorDlg::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  HWND dialog = Window();
  switch (message) {
    case WM_INITDIALOG: OnInitDialog(dialog); return FALSE;
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDOK: m_nResult = 1; EndDialog(dialog, 1); break;
        case IDCANCEL: m_nResult = 0; EndDialog(dialog, 0); break;
        case kStartButton: StartStatusMonitor(); break;
        // Flips bit 0 of the working copy and keeps bit 1: 1 becomes 0, 3 becomes 2. The record is
        // untouched until the page closes.
        case kMonitorCheck: m_nMode ^= 1; break;
        default: break;
      }
      return FALSE;
    // Help and layout are keyed by template 400 even when the right-to-left template is on screen.
    case WM_HELP: CallBigHelp(reinterpret_cast<const HELPINFO*>(lParam), kMonitorTemplate); return TRUE;
    case WM_CONTEXTMENU: CallSmallHelp(reinterpret_cast<HWND>(wParam), kMonitorTemplate); return TRUE;
    case WM_DESTROY:
      // EndDialog leads here with m_nResult already set, so Cancel saves nothing. The mask
      // replaces the mode bits and keeps the rest of the field.
      if (m_nResult == 1 && PrivateRecord()) {
        DriverSettingsFields* s = MonitorFields(PrivateRecord());
        s->StatusMonitor = static_cast<uint16_t>((s->StatusMonitor & ~SettingsBit::StatusMonitorModeMask) | (m_nMode & SettingsBit::StatusMonitorModeMask));
      }
      return FALSE;
    default: return FALSE;
  }
}

void CAboutStatusMonitorDlg::OnInitDialog(HWND dialog) {
  m_hWnd = dialog;
  static const ControlTextEntry texts[] = {{kMonitorCheck, 8914}, {kStartButton, 8913}, {IDOK, 915}, {IDCANCEL, 916}};
  SetControlTexts(dialog, texts, 4, nullptr, 0);
  WCHAR title[kTextChars] = {};
  char narrow[kNarrowTextBytes] = {};
  LoadString(kMonitorTitle, title, narrow);
  SetWindowTextW(dialog, title);
  CApiPrinterData* pd = PrinterData();
  if (DriverSettingsFields* s = PrivateRecord() ? MonitorFields(PrivateRecord()) : nullptr) {
    if ((s->StatusMonitor & SettingsBit::StatusMonitorModeMask) == kFollowPrinter && pd) {
      // The record takes the printer's value at once, also when the page is then cancelled.
      uint32_t value = 0, size = sizeof value;
      // The printer value counts only if the read succeeds and yields exactly four bytes;
      // otherwise the mode becomes 0.
      const bool read = pd->GetPrinterDataValue("StatusMonitor", &value, &size) && size == sizeof value;
      s->StatusMonitor = static_cast<uint16_t>((s->StatusMonitor & ~SettingsBit::StatusMonitorModeMask) | (read ? value & SettingsBit::StatusMonitorModeMask : 0));
    }
    m_nMode = s->StatusMonitor & SettingsBit::StatusMonitorModeMask;
  }
  // Mode 1 alone shows a check. A printer value of 3 opens unchecked, and one click followed by OK
  // stores 2.
  CheckDlgButton(dialog, kMonitorCheck, m_nMode == 1 ? BST_CHECKED : BST_UNCHECKED);
  ReLayOutControls(dialog, kMonitorTemplate);
  ShowWindow(dialog, SW_SHOW);
}

// Returns an empty line when the model record, its Word282, the printer name or the driver
// directory is missing; StartStatusMonitor takes that as a reason not to start.
std::u16string CAboutStatusMonitorDlg::StatusMonitorCommandLine() {
  CApiPrinterData* pd = PrinterData();
  const ModelRecord* model = pd ? pd->GetModelInfo() : nullptr;
  const WCHAR* name = pd ? pd->GetPrinterName() : nullptr;
  const WCHAR* directory = pd ? pd->GetDriverDirectory() : nullptr;
  if (!model || !rules::Model(model, MF::Word282) || !name || !*name || !directory) return {};
  // The directory is joined directly to the program name, so it has to end with a backslash.
  std::u16string line = std::u16string(directory) + kProgram + u" /O:";
  line += rules::Model(model, MB::FamilyInForce) ? MonitorDecimal(rules::Model(model, MF::FlagsB) & MB::FamilyMask) : u"-1";
  if (rules::Model(model, MB::SecondProduct)) line += u" /GDI";
  // The three numbers run together without separators: 5, 2 and 0 give /M:520.
  line += u" /T:300 /M:" + MonitorDecimal(rules::ModelKind(model)) + MonitorDecimal(rules::Model(model, MF::SubKind)) +
          MonitorDecimal(rules::Model(model, MF::Word278));
  // A WSD port would add " /A:" and the device's address from WSD discovery, which this
  // system does not offer; the switch is left out as after a failed lookup.
  line += u" /P:\"";
  // A quote in the printer name would end the quoted argument early, so it is passed as %22.
  for (const WCHAR* c = name; *c; ++c) line += *c == u'"' ? std::u16string(u"%22") : std::u16string(1, *c);
  line += u"\"";
  return line;
}

void CAboutStatusMonitorDlg::StartStatusMonitor() {
  std::u16string line = StatusMonitorCommandLine();
  if (line.empty()) return;
  // A non-empty line means that printer data and directory were found, hence no null test here.
  const std::u16string program = std::u16string(PrinterData()->GetDriverDirectory()) + kProgram;
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION started{};
  // CreateProcessW may write to the command line, so it gets the string's own writable buffer. The
  // separate program path decides what is run.
  if (CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW | NORMAL_PRIORITY_CLASS,
                     nullptr, nullptr, &startup, &started)) {
    // Closing the handles does not stop the monitor; keeping them would leak two handles per
    // start.
    if (started.hThread) CloseHandle(started.hThread);
    if (started.hProcess) CloseHandle(started.hProcess);
  }
}
