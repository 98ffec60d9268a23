// The PCL5e option dialog (Pcl5eDlg.h).
#include "Pcl5eDlg.h"

#include <cstring>
#include <string>

#include "printerdata/ApiPrinterData.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/SetupDataLayout.h"
#include "uikit/Binding.h"
#include "win/help.h"
#include "win/system.h"

namespace {

// These are compared with the low byte of the language in force, so regional variants share a
// template: 0x0411 and 0x0811 both give 17, Japanese.
constexpr uint32_t kPcl5eArabic = 1, kPcl5eHebrew = 13, kPcl5eFarsi = 41, kPcl5eJapanese = 17, kPcl5eKorean = 18,
                   kPcl5eSimplifiedChinese = 0xC0, kPcl5eTraditionalChinese = 0xC1;
// Windows 2000 and later take the template of the newer font.
constexpr DWORD kPcl5eNewWindowsMajor = 4;
// FindHelpFile appends these names without adding a separator, so the driver directory has to end
// with its own backslash.
constexpr char kPcl5eEnglishHelp[] = "DUDADU29.ZOR";
constexpr char kPcl5eJapaneseHelp[] = "VZWTJP29.HLP";
constexpr char kPcl5eHtmlTopics[] = "::/context.txt";
// Pairs of control id and help topic, closed by a pair of zeros. The -1 tells the help system that
// the frame has no topic.
constexpr DWORD kPcl5eHelpIds[] = {static_cast<DWORD>(PCL5EDLG::kPrintTextAsBlack), PCL5EDLG::kPrintTextAsBlackHelp,
                                   static_cast<DWORD>(PCL5EDLG::kFrame), static_cast<DWORD>(-1), 0, 0};

// The size must be set before the call, or GetVersionExA fails. A failure counts as an old system
// and leads to template 101.
bool NewWindows() {
  OSVERSIONINFOA info{};
  info.dwOSVersionInfoSize = sizeof info;
  return GetVersionExA(&info) && info.dwMajorVersion > kPcl5eNewWindowsMajor;
}

}  // namespace

PCL5EDLG::PCL5EDLG() = default;
PCL5EDLG::~PCL5EDLG() = default;

uint16_t PCL5EDLG::ChooseTemplate() {
  switch (LanguageInForce() & 0xFF) {
    case kPcl5eArabic:
    case kPcl5eHebrew:
    case kPcl5eFarsi: return kTemplateRightToLeft;
    case kPcl5eJapanese: return kTemplateJapanese;
    case kPcl5eKorean: return kTemplateKorean;
    case kPcl5eSimplifiedChinese: return kTemplateSimplifiedChinese;
    case kPcl5eTraditionalChinese: return kTemplateTraditionalChinese;
    default: return NewWindows() ? kTemplateNew : kTemplateOld;
  }
}

// Bind comes first because ChooseTemplate needs the language in force. The two results are reset
// so that an OK from an earlier run of the same object cannot make OnDestroy write after a Cancel.
int PCL5EDLG::DoModal(HWND parent, HINSTANCE module, DriverSettingsRecord* record, CApiCtrlSetCollection* owner) {
  Bind(parent, module, record, owner);
  closedWithOk = false;
  dialogResult = 0;
  return static_cast<int>(RunTemplate(this, ChooseTemplate(), &uikit::DialogProc<PCL5EDLG, &PCL5EDLG::OnMessage>));
}

INT_PTR PCL5EDLG::OnMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: return OnInitDialog(dialog);
    case WM_COMMAND: return OnCommand(wParam, lParam);
    case WM_DESTROY: return OnDestroy();
    case WM_HELP:
    case WM_CONTEXTMENU: ShowHelp(message, wParam, lParam); return 1;
    default: return 0;
  }
}

INT_PTR PCL5EDLG::OnInitDialog(HWND dialog) {
  window = dialog;
  const ControlText texts[] = {{IDOK, kOkString}, {IDCANCEL, kCancelString}, {kPrintTextAsBlack, kPrintTextAsBlackString}};
  const CaptionText captions[] = {{kCaptionString, wideCaption}};
  SetControlTexts(dialog, texts, 3, captions, 1);
  // Without setup data the box starts unchecked.
  printTextAsBlack = setupData && ReadBit(setupData, Pcl5eOption::PrintTextAsBlack);
  CheckDlgButton(dialog, kPrintTextAsBlack, printTextAsBlack ? BST_CHECKED : BST_UNCHECKED);
  CApiPrinterData* printerData = PrinterData();
  modelInfo = printerData ? printerData->GetModelInfo() : nullptr;
  // Without a model record no help file is looked up, and ShowHelp tests the same pointer before
  // it reads helpPath.
  if (!modelInfo) return 0;
  FindHelpFile();
  ShowWindow(dialog, SW_SHOW);
  return 1;
}

void PCL5EDLG::FindHelpFile() {
  // An empty path means no help, so a return before the path is built leaves ShowHelp with nothing
  // to open.
  helpPath[0] = 0;
  useWinHelp = true;
  CApiPrinterData* printerData = PrinterData();
  if (!printerData) return;
  char directory[MAX_PATH] = {};
  ToMultiByte(directory, sizeof directory, printerData->GetDriverDirectory(), true);
  // The language's name is short: 32 characters at most count.
  char name[33] = {};
  ToMultiByte(name, sizeof name, printerData->GetHelpFileName(), true);
  std::string path = directory;
  const std::string n = name;
  // The order matters: a name holding both "EN" and "J" takes the English file. Both tests are
  // case-sensitive and match anywhere in the name.
  if (n.find("EN") != std::string::npos) {
    path += kPcl5eEnglishHelp;
  } else if (n.find('J') != std::string::npos) {
    path += kPcl5eJapaneseHelp;
  } else {
    path += n;
    // The length check keeps size() - 3 from wrapping around for a name of one or two characters,
    // which would make substr throw.
    const std::string tail = n.size() >= 3 ? n.substr(n.size() - 3) : std::string();
    if (tail == "chm" || tail == "CHM") {
      path += kPcl5eHtmlTopics;
      useWinHelp = false;
    }
  }
  // strncpy adds no terminator when it cuts a long path. The last byte is left out of the copy and
  // stays zero from the member's initialiser.
  std::strncpy(helpPath, path.c_str(), sizeof helpPath - 1);
}

void PCL5EDLG::ShowHelp(UINT message, WPARAM wParam, LPARAM lParam) {
  if (!modelInfo || !ReadBit(modelInfo, modelrec::ModelBit::ListsHelpFiles) || !helpPath[0]) return;
  HWND target = reinterpret_cast<HWND>(wParam);
  // WM_CONTEXTMENU carries the control's window in wParam, whereas WM_HELP carries it inside the
  // HELPINFO that lParam points to.
  if (message == WM_HELP) {
    const auto* info = reinterpret_cast<const HELPINFO*>(lParam);
    target = info ? static_cast<HWND>(info->hItemHandle) : nullptr;
  }
  if (!target) return;
  const auto ids = reinterpret_cast<ULONG_PTR>(kPcl5eHelpIds);
  if (useWinHelp)
    WinHelpA(target, helpPath, HELP_CONTEXTMENU, ids);
  else
    HtmlHelpA(target, helpPath, HH_TP_HELP_CONTEXTMENU, ids);
}

INT_PTR PCL5EDLG::OnCommand(WPARAM wParam, LPARAM) {
  switch (LOWORD(wParam)) {
    case IDOK:
      // OnDestroy reads this flag to decide whether to store the box, so it must be set before the
      // window goes away.
      closedWithOk = true;
      dialogResult = 1;
      EndDialog(window, IDOK);
      break;
    case IDCANCEL:
      closedWithOk = false;
      dialogResult = 0;
      EndDialog(window, 0);
      break;
    // The member follows the clicks and is what gets stored; the control's own state is not read
    // back.
    case kPrintTextAsBlack: printTextAsBlack = !printTextAsBlack; break;
    default: break;
  }
  return 1;
}

// The only place where the choice reaches the setup data. Both bits are written from the same
// value so that they cannot disagree.
INT_PTR PCL5EDLG::OnDestroy() {
  if (closedWithOk && setupData) {
    WriteBit(setupData, Pcl5eOption::PrintTextAsBlack, printTextAsBlack);
    WriteBit(setupData, Pcl5eOption::PrintTextAsBlackMirror, printTextAsBlack);
  }
  window = nullptr;
  return 0;
}
