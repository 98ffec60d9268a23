// The PCL XL option dialog (PclXLDlg.h).
#include "PclXLDlg.h"

#include <cstring>

#include "printerdata/ApiPrinterData.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/SetupDataLayout.h"
#include "uikit/Binding.h"
#include "win/files.h"
#include "win/help.h"
#include "win/system.h"

namespace {

namespace MB = modelrec::ModelBit;

constexpr uint32_t kXlArabic = 1, kXlBulgarian = 2, kXlGreek = 8, kXlEnglish = 9, kXlHebrew = 13, kXlJapanese = 17,
                   kXlKorean = 18, kXlRussian = 25, kXlFarsi = 41, kXlSimplifiedChinese = 192,
                   kXlTraditionalChinese = 193;
constexpr DWORD kXlNewWindowsMajor = 4;
constexpr int kXlWideBulgarian = 150, kXlWideGreekRussian = 100, kXlWideOther = 80;

// The two-letter codes of the HTML help files, by language number; others are English.
struct XlCode {
  uint32_t language;
  const char* code;
};
constexpr XlCode kXlHtmlCodes[] = {{1, "AR"},  {5, "CZ"},  {6, "DA"},  {7, "DE"},  {8, "GR"},   {10, "ES"},
                                   {11, "FI"}, {12, "FR"}, {13, "HE"}, {14, "HU"}, {16, "IT"},  {17, "JP"},
                                   {18, "KO"}, {19, "NL"}, {20, "NO"}, {21, "PO"}, {22, "PT"},  {24, "RO"},
                                   {25, "RU"}, {29, "SW"}, {31, "TU"}, {192, "CS"}, {193, "CT"}};
// The WinHelp files' codes; a language without one has no file of its own.
constexpr XlCode kXlWinHelpCodes[] = {{5, "CZ"},  {7, "DE"},  {9, "EN"},  {10, "SP"}, {12, "FR"},  {16, "IT"},
                                      {17, "JP"}, {21, "PL"}, {22, "PT"}, {25, "RU"}, {192, "CS"}, {193, "CT"}};
constexpr char kXlEnglishWinHelp[] = "DUDADU29.ZOR";
// The context-help pairs (control, topic), ended by (0, 0).
constexpr DWORD kXlHelpIds[] = {1524, 826, 1000, 827, 1277, static_cast<DWORD>(-1), IDOK, 124, IDCANCEL, 125, 0, 0};

const char* CodeOf(const XlCode* table, size_t count, uint32_t language) {
  for (size_t i = 0; i < count; ++i)
    if (table[i].language == language) return table[i].code;
  return nullptr;
}

bool NewWindows() {
  OSVERSIONINFOA info{};
  info.dwOSVersionInfoSize = sizeof info;
  return GetVersionExA(&info) && info.dwMajorVersion > kXlNewWindowsMajor;
}

bool Opens(const std::string& path) {
  HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  CloseHandle(file);
  return true;
}

int Top(HWND dialog, int id) {
  RECT r{};
  CApiPDLDlg::ControlClientRect(dialog, id, &r);
  return r.top;
}
int Bottom(HWND dialog, int id) {
  RECT r{};
  CApiPDLDlg::ControlClientRect(dialog, id, &r);
  return r.bottom;
}

}  // namespace

PCLXLDLG::PCLXLDLG() = default;
PCLXLDLG::~PCLXLDLG() = default;

uint16_t PCLXLDLG::ChooseTemplate() {
  const uint32_t language = LanguageInForce() & 0xFF;
  switch (language) {
    case kXlArabic:
    case kXlHebrew:
    case kXlFarsi: return kTemplateRightToLeft;
    case kXlJapanese: return kTemplateJapanese;
    case kXlKorean: return kTemplateKorean;
    case kXlSimplifiedChinese: return kTemplateSimplifiedChinese;
    case kXlTraditionalChinese: return kTemplateTraditionalChinese;
    default: break;
  }
  if (isVistaOrLater && (language == kXlEnglish || IsEuropeanUiLanguage())) return kTemplateVista;
  return NewWindows() ? kTemplateNew : kTemplateOld;
}

int PCLXLDLG::DoModal(HWND parent, HINSTANCE module, DriverSettingsRecord* record, CApiCtrlSetCollection* owner) {
  Bind(parent, module, record, owner);
  result = 0;
  dialogResult = 0;
  return static_cast<int>(RunTemplate(this, ChooseTemplate(), &uikit::DialogProc<PCLXLDLG, &PCLXLDLG::OnMessage>));
}

INT_PTR PCLXLDLG::OnMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: (void)OnInitDialog(dialog); return FALSE;
    case WM_COMMAND: (void)OnCommand(wParam, lParam); return FALSE;
    case WM_DESTROY: (void)OnDestroy(); return FALSE;
    case WM_HELP: {
      const std::string file = HtmlHelpFile();
      if (!file.empty()) HtmlHelpA(nullptr, file.c_str(), HH_DISPLAY_TOPIC, reinterpret_cast<DWORD_PTR>(kHelpTopic));
      return TRUE;
    }
    case WM_CONTEXTMENU: {
      const std::string file = ContextHelpFile();
      HWND control = reinterpret_cast<HWND>(wParam);
      if (!file.empty() && control)
        WinHelpA(control, file.c_str(), HELP_CONTEXTMENU, reinterpret_cast<ULONG_PTR>(kXlHelpIds));
      return TRUE;
    }
    default: return FALSE;
  }
}

int PCLXLDLG::Widening() const {
  switch (uiLanguage & 0xFF) {
    case kXlArabic:
    case kXlEnglish:
    case kXlHebrew:
    case kXlJapanese:
    case kXlKorean:
    case kXlSimplifiedChinese:
    case kXlTraditionalChinese: return 0;
    case kXlBulgarian: return kXlWideBulgarian;
    case kXlGreek:
    case kXlRussian: return kXlWideGreekRussian;
    default: return kXlWideOther;
  }
}

INT_PTR PCLXLDLG::OnInitDialog(HWND dialog) {
  window = dialog;
  CApiPrinterData* printerData = PrinterData();
  modelInfo = printerData ? printerData->GetModelInfo() : nullptr;
  if (!modelInfo || !setupData) return FALSE;
  const ControlText texts[] = {{IDOK, kOkString},
                               {IDCANCEL, kCancelString},
                               {kCompatiblePrintArea, kCompatiblePrintAreaString},
                               {kNoAutoMediaType, kNoAutoMediaTypeString},
                               {kSkipBlankPages, kSkipBlankPagesString},
                               {kSmartDuplex, kSmartDuplexString}};
  const CaptionText captions[] = {{kCaptionString, wideTitle}};
  SetControlTexts(dialog, texts, 6, captions, 1);

  if (ReadBit(modelInfo, MB::CompatiblePrintArea)) {
    compatiblePrintArea = ReadBit(setupData, PclXlOption::PrintArea) ? 1 : 0;
    CheckDlgButton(dialog, kCompatiblePrintArea, compatiblePrintArea);
    EnableItem(dialog, kCompatiblePrintArea);
  } else {
    CheckDlgButton(dialog, kCompatiblePrintArea, BST_UNCHECKED);
    DisableItem(dialog, kCompatiblePrintArea);
  }

  if (ReadBit(modelInfo, MB::NoAutoMediaTypeBox)) {
    CheckDlgButton(dialog, kNoAutoMediaType, BST_UNCHECKED);
    DisableItem(dialog, kNoAutoMediaType);
    HideItem(dialog, kNoAutoMediaType);
    const int above = (LanguageInForce() & 0xFF) == kXlJapanese ? kCompatiblePrintArea : kSmartDuplex;
    const int d = Bottom(dialog, above) - Bottom(dialog, kNoAutoMediaType);
    MoveControl(dialog, IDOK, 0, d);
    MoveControl(dialog, IDCANCEL, 0, d);
    GrowDialog(dialog, 0, d);
  } else {
    noAutoMediaType = ReadBit(setupData, SetupFlag::NoAutoMediaType) ? 1 : 0;
    CheckDlgButton(dialog, kNoAutoMediaType, noAutoMediaType);
  }

  skipBlankPages = ReadBit(setupData, SetupFlag::PclXlOption) ? 1 : 0;
  smartDuplex = ReadBit(setupData, SetupFlag::PclXlSmartDuplex) ? 1 : 0;
  CheckDlgButton(dialog, kSkipBlankPages, skipBlankPages);
  CheckDlgButton(dialog, kSmartDuplex, smartDuplex);

  if (ReadBit(modelInfo, MB::DuplexBuiltIn) || ReadBit(modelInfo, MB::DuplexOption)) {
    // Without the duplex unit installed smart duplex cannot print: it is cleared at once.
    if (!ReadBit(setupData, SetupFlag::DeviceFlag)) {
      WriteBit(setupData, SetupFlag::PclXlSmartDuplex, false);
      smartDuplex = 0;
      CheckDlgButton(dialog, kSmartDuplex, BST_UNCHECKED);
      DisableItem(dialog, kSmartDuplex);
    }
  } else {
    HideItem(dialog, kSmartDuplex);
    const int d = Top(dialog, kSkipBlankPages) - Top(dialog, kSmartDuplex);
    for (int id : {IDOK, IDCANCEL, kNoAutoMediaType}) MoveControl(dialog, id, 0, d);
    GrowDialog(dialog, 0, d);
  }

  if (const int w = Widening()) {
    GrowDialog(dialog, w, 0);
    MoveControl(dialog, IDOK, w, 0);
    MoveControl(dialog, IDCANCEL, w, 0);
    for (int id : {kNoAutoMediaType, kSkipBlankPages, kSmartDuplex}) GrowControl(dialog, id, w, 0);
  }
  ShowWindow(dialog, SW_SHOW);
  return TRUE;
}

INT_PTR PCLXLDLG::OnCommand(WPARAM wParam, LPARAM) {
  switch (LOWORD(wParam)) {
    case IDOK:
      result = 1;
      dialogResult = 1;
      EndDialog(window, IDOK);
      break;
    case IDCANCEL:
      result = 0;
      dialogResult = 0;
      EndDialog(window, 0);
      break;
    case kCompatiblePrintArea: compatiblePrintArea ^= 1; break;
    case kSkipBlankPages: skipBlankPages ^= 1; break;
    case kNoAutoMediaType: noAutoMediaType ^= 1; break;
    case kSmartDuplex: smartDuplex ^= 1; break;
    default: break;
  }
  return TRUE;
}

INT_PTR PCLXLDLG::OnDestroy() {
  if (result == 1 && setupData) {
    WriteBit(setupData, PclXlOption::PrintArea, compatiblePrintArea != 0);
    WriteBit(setupData, SetupFlag::NoAutoMediaType, noAutoMediaType != 0);
    WriteBit(setupData, SetupFlag::PclXlOption, skipBlankPages != 0);
    WriteBit(setupData, SetupFlag::PclXlSmartDuplex, smartDuplex != 0);
  }
  window = nullptr;
  return 0;
}

std::string PCLXLDLG::Directory() const {
  CApiPrinterData* printerData = PrinterData();
  if (!printerData) return {};
  char directory[MAX_PATH] = {};
  ToMultiByte(directory, sizeof directory, printerData->GetDriverDirectory(), true);
  return directory;
}

std::string PCLXLDLG::HtmlHelpFile() const {
  const std::string directory = Directory();
  const bool secondFamily = modelInfo && ReadBit(modelInfo, MB::RuvHelpFamily);
  const char* code = CodeOf(kXlHtmlCodes, std::size(kXlHtmlCodes), uiLanguage & 0xFF);
  const std::string file = directory + (secondFamily ? "RUVE" : "DIVA") + (code ? code : "EN") + "29.CHM";
  if (Opens(file)) return file;
  const std::string english = directory + (secondFamily ? "VZGOEN29.CHM" : "VZGKEN29.CHM");
  return Opens(english) ? english : std::string();
}

std::string PCLXLDLG::ContextHelpFile() const {
  const std::string directory = Directory();
  const char* code = CodeOf(kXlWinHelpCodes, std::size(kXlWinHelpCodes), LanguageInForce() & 0xFF);
  if (code) {
    const std::string file = directory + "RIZA" + code + "29.HLP";
    if (Opens(file)) return file;
  }
  const std::string english = directory + kXlEnglishWinHelp;
  return Opens(english) ? english : std::string();
}
