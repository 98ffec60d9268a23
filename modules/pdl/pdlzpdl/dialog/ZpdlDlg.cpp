#include "ZpdlDlg.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

#include "fsmain/DriverSettingsLayout.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/SealedSecret.h"
#include "uikit/Binding.h"
#include "printerdata/ModelRecordLayout.h"
#include "win/dialog.h"
#include "win/files.h"
#include "win/fonts.h"
#include "win/gdi.h"
#include "win/help.h"
#include "win/system.h"
#include "win/window.h"

namespace zpdldlg {

namespace {

constexpr uint32_t kArabic = 1, kBulgarian = 2, kGerman = 7, kGreek = 8, kEnglish = 9, kSpanish = 10, kFrench = 12,
                   kHebrew = 13, kItalian = 16, kJapanese = 17, kKorean = 18, kDutch = 19, kPortuguese = 22,
                   kRussian = 25, kFarsi = 41, kSimplifiedChinese = 0xC0, kTraditionalChinese = 0xC1;
constexpr uint16_t kCanadianFrench = 0x0C0C, kPortugueseOfPortugal = 0x0816;
constexpr unsigned kVistaMajor = 6, kWindows2000Major = 5;

bool RightToLeft(uint32_t primary) { return primary == kArabic || primary == kHebrew || primary == kFarsi; }

bool SegoeLanguage(uint16_t language) {
  switch (language & 0xFF) {
    case kEnglish:
    case kGerman:
    case kSpanish:
    case kItalian:
    case kDutch: return true;
    case kFrench: return language != kCanadianFrench;
    case kPortuguese: return language != kPortugueseOfPortugal;
    default: return false;
  }
}

}  // namespace

uint16_t SettingsTemplate(uint16_t language, unsigned windowsMajor) {
  const uint32_t primary = language & 0xFF;
  if (RightToLeft(primary)) return kSettingsRightToLeftTemplate;
  switch (primary) {
    case kJapanese: return kSettingsJapaneseTemplate;
    case kKorean: return kSettingsKoreanTemplate;
    case kSimplifiedChinese: return kSettingsSimplifiedTemplate;
    case kTraditionalChinese: return kSettingsTraditionalTemplate;
    default: break;
  }
  if (windowsMajor >= kVistaMajor && SegoeLanguage(language)) return kSettingsSegoeTemplate;
  return windowsMajor >= kWindows2000Major ? kSettingsOtherTemplate : kSettingsTemplate;
}

uint16_t KeyTemplate(uint16_t language, unsigned windowsMajor) {
  const uint32_t primary = language & 0xFF;
  if (RightToLeft(primary)) return kKeyRightToLeftTemplate;
  switch (primary) {
    case kJapanese: return kKeyJapaneseTemplate;
    case kKorean: return kKeyKoreanTemplate;
    case kSimplifiedChinese: return kKeySimplifiedTemplate;
    case kTraditionalChinese: return kKeyTraditionalTemplate;
    default: return windowsMajor >= kWindows2000Major ? kKeyOtherTemplate : kKeyTemplate;
  }
}

}  // namespace zpdldlg

namespace {

using namespace zpdldlg;

unsigned WindowsMajor() {
  OSVERSIONINFOA info{};
  info.dwOSVersionInfoSize = sizeof info;
  return GetVersionExA(&info) ? info.dwMajorVersion : 0;
}

// Extra width for languages whose texts run longer.
constexpr int kCyrillicExtraWidth = 40;
constexpr int kGreekExtraWidth = 105;

struct HelpCode {
  uint32_t primary;
  const char* code;
};
constexpr HelpCode kHtmlHelpCodes[] = {{1, "AR"},  {5, "CZ"},  {6, "DA"},  {7, "DE"},  {8, "GR"},    {10, "ES"},
                                       {11, "FI"}, {12, "FR"}, {13, "HE"}, {14, "HU"}, {16, "IT"},   {17, "JP"},
                                       {18, "KO"}, {19, "NL"}, {20, "NO"}, {21, "PO"}, {22, "PT"},   {24, "RO"},
                                       {25, "RU"}, {29, "SW"}, {31, "TU"}, {0xC0, "CS"}, {0xC1, "CT"}};
constexpr HelpCode kContextHelpCodes[] = {{5, "CZ"},  {7, "DE"},  {9, "EN"},  {10, "SP"},   {12, "FR"},  {16, "IT"},
                                          {17, "JP"}, {21, "PL"}, {22, "PT"}, {25, "RU"}, {0xC0, "CS"}, {0xC1, "CT"}};
constexpr char kCommonContextHelp[] = "DUDADU29.ZOR";
constexpr char kJapaneseContextHelp[] = "VZWTJP29.HLP";
constexpr DWORD kKeyHelpContext = 151;
constexpr char kSettingsTopic[] = "64814.html";

const char* CodeOf(const HelpCode* codes, size_t count, uint32_t primary) {
  for (size_t i = 0; i < count; ++i)
    if (codes[i].primary == primary) return codes[i].code;
  return nullptr;
}

std::string Narrow(const WCHAR* text) {
  std::string out;
  for (size_t i = 0; text && text[i]; ++i) out += text[i] < 0x80 ? static_cast<char>(text[i]) : '?';
  return out;
}

bool Readable(const std::string& path) {
  HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  CloseHandle(file);
  return true;
}

}  // namespace

// ---- The encryption-key dialog.

CKeySetDlg::~CKeySetDlg() {
  sealedsecret::Wipe(m_key, sizeof m_key);
  if (m_editFont) DeleteObject(m_editFont);
}

INT_PTR CALLBACK CKeySetDlg::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return uikit::DialogProc<CKeySetDlg, &CKeySetDlg::OnMessage>(window, message, wParam, lParam);
}

int CKeySetDlg::DoModal(HWND parent, HINSTANCE module, DriverSettingsRecord* record, CApiCtrlSetCollection* owner) {
  Bind(parent, module, record, owner);
  m_result = 0;
  return static_cast<int>(RunTemplate(this, KeyTemplate(LanguageInForce(), WindowsMajor()), &CKeySetDlg::Procedure));
}

INT_PTR CKeySetDlg::OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: return OnInitDialog(window);
    case WM_COMMAND: OnCommand(wParam, lParam); return 0;
    case WM_DESTROY: OnDestroy(); return 0;
    case WM_HELP:
    case WM_CONTEXTMENU: ShowKeyHelp(window, lParam, message); return 1;
    default: return 0;
  }
}

void CKeySetDlg::ShowKeyHelp(HWND window, LPARAM lParam, UINT message) {
  static const DWORD kHelpIds[] = {kKeyLabelControl, kKeyHelpContext, kKeyEdit, kKeyHelpContext,
                                   kConfirmLabelControl, kKeyHelpContext, kConfirmEdit, kKeyHelpContext, 0, 0};
  CApiPrinterData* data = PrinterData();
  if (!data || !modelInfo || !ReadBit(modelInfo, modelrec::ModelBit::ListsHelpFiles)) return;
  HWND target = nullptr;
  if (message == WM_HELP) {
    const auto* help = reinterpret_cast<const HELPINFO*>(lParam);
    target = help ? static_cast<HWND>(help->hItemHandle) : nullptr;
  } else {
    // A disabled edit gets no WM_CONTEXTMENU of its own, so the point decides.
    const POINT at{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    for (int id : {kKeyLabelControl, kKeyEdit, kConfirmLabelControl, kConfirmEdit}) {
      HWND control = GetDlgItem(window, id);
      RECT r{};
      if (control && GetWindowRect(control, &r) && PtInRect(&r, at)) {
        target = control;
        break;
      }
    }
  }
  if (!target) return;
  std::string folder = Narrow(data->GetDriverDirectory());
  if (folder.empty() || folder.back() != '\\') folder += '\\';
  std::string file = Narrow(data->GetHelpFileName());
  std::string upper = file;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (upper.find("EN") != std::string::npos)
    file = kCommonContextHelp;
  else if (file.find('J') != std::string::npos)
    file = kJapaneseContextHelp;
  const std::string path = folder + file;
  const auto ids = reinterpret_cast<ULONG_PTR>(kHelpIds);
  if (path.size() >= 3 && (path.compare(path.size() - 3, 3, "CHM") == 0 || path.compare(path.size() - 3, 3, "chm") == 0))
    HtmlHelpA(target, (path + "::/context.txt").c_str(), HH_TP_HELP_CONTEXTMENU, ids);
  else
    WinHelpA(target, path.c_str(), HELP_CONTEXTMENU, ids);
}

INT_PTR CKeySetDlg::OnInitDialog(HWND window) {
  m_window = window;
  static const ControlText kTexts[] = {{kKeyLabelControl, kKeyLabel},
                                       {kConfirmLabelControl, kConfirmLabel},
                                       {IDOK, kOkString},
                                       {IDCANCEL, kCancelString}};
  const CaptionText caption[] = {{kKeyCaption, m_caption}};
  SetControlTexts(window, kTexts, static_cast<int>(std::size(kTexts)), caption, 1);
  // The stored key is never shown: both edits start empty.
  HFONT font = DialogFont();
  if ((LanguageInForce() & 0xFF) == kJapanese) {
    if (!m_editFont) {
      HDC dc = GetDC(window);
      const int height = MulDiv(8, dc ? GetDeviceCaps(dc, LOGPIXELSY) : 96, 72);
      if (dc) ReleaseDC(window, dc);
      m_editFont = CreateFontW(-height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_TT_PRECIS,
                               CLIP_EMBEDDED, PROOF_QUALITY, DEFAULT_PITCH,
                               IsVistaOrLater() ? u"Segoe UI" : u"Microsoft Sans Serif");
    }
    font = m_editFont;
  }
  for (int id : {kKeyEdit, kConfirmEdit}) {
    SendDlgItemMessageW(window, id, EM_LIMITTEXT, kKeyMaxBytes, 0);
    if (font) SendDlgItemMessageW(window, id, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
  }
  ShowWindow(window, SW_SHOW);
  return TRUE;
}

void CKeySetDlg::ReadEdit(int id, char (&out)[kKeyMaxBytes + 2]) const {
  WCHAR wide[kKeyMaxBytes + 2] = {};
  GetDlgItemTextW(m_window, id, wide, static_cast<int>(std::size(wide)));
  char narrow[2 * (kKeyMaxBytes + 2) + 1] = {};
  ToMultiByte(narrow, sizeof narrow, wide, true);
  std::memset(out, 0, sizeof out);
  std::memcpy(out, narrow, std::min(strnlen(narrow, sizeof narrow), sizeof out - 1));
  sealedsecret::Wipe(wide, sizeof wide);
  sealedsecret::Wipe(narrow, sizeof narrow);
}

INT_PTR CKeySetDlg::OnCommand(WPARAM wParam, LPARAM) {
  const int id = LOWORD(wParam);
  if (id == IDCANCEL) {
    m_result = 0;
    EndDialog(m_window, 0);
    return 1;
  }
  if (id != IDOK) return 1;
  char key[kKeyMaxBytes + 2], confirmation[kKeyMaxBytes + 2];
  ReadEdit(kKeyEdit, key);
  ReadEdit(kConfirmEdit, confirmation);
  const KeyVerdict verdict = CheckKey(key, confirmation);
  if (verdict == KeyVerdict::kAccepted) {
    std::memset(m_key, 0, sizeof m_key);
    std::memcpy(m_key, key, std::strlen(key));
    m_result = 1;
  }
  sealedsecret::Wipe(key, sizeof key);
  sealedsecret::Wipe(confirmation, sizeof confirmation);
  if (m_result == 1) {
    EndDialog(m_window, IDOK);
    return 1;
  }
  WCHAR text[kTextChars] = {}, title[kTextChars] = {};
  if (CApiPrinterData* data = PrinterData()) {
    data->LoadString(KeyWarning(verdict), text, kTextChars, nullptr, false);
    data->LoadString(kKeyWarningCaption, title, kTextChars, nullptr, false);
  }
  MessageBoxW(m_window, text, title, MB_OK | MB_ICONWARNING);
  SetDlgItemTextW(m_window, kKeyEdit, u"");
  SetDlgItemTextW(m_window, kConfirmEdit, u"");
  SetFocus(GetDlgItem(m_window, kKeyEdit));
  return 1;
}

INT_PTR CKeySetDlg::OnDestroy() {
  m_window = nullptr;
  return 0;
}

void CKeySetDlg::TakeKey(char (&out)[kKeyMaxBytes + 1]) {
  std::memcpy(out, m_key, sizeof out);
  sealedsecret::Wipe(m_key, sizeof m_key);
}

// ---- The settings dialog.

ZPDLDLG::~ZPDLDLG() { sealedsecret::Wipe(m_key, sizeof m_key); }

INT_PTR CALLBACK ZPDLDLG::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return uikit::DialogProc<ZPDLDLG, &ZPDLDLG::OnMessage>(window, message, wParam, lParam);
}

int ZPDLDLG::DoModal(HWND parent, HINSTANCE module, DriverSettingsRecord* record, CApiCtrlSetCollection* owner) {
  Bind(parent, module, record, owner);
  m_result = 0;
  sealedsecret::Wipe(m_key, sizeof m_key);
  return static_cast<int>(RunTemplate(this, SettingsTemplate(LanguageInForce(), WindowsMajor()), &ZPDLDLG::Procedure));
}

INT_PTR ZPDLDLG::OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: return OnInitDialog(window);
    case WM_COMMAND: OnCommand(wParam, lParam); return 0;
    case WM_DESTROY: OnDestroy(); return 0;
    case WM_HELP: ShowHtmlHelp(); return 1;
    case WM_CONTEXTMENU: ShowContextHelp(reinterpret_cast<HWND>(wParam)); return 1;
    default: return 0;
  }
}

void ZPDLDLG::ShowHtmlHelp() {
  CApiPrinterData* data = PrinterData();
  if (!data) return;
  std::string folder = Narrow(data->GetDriverDirectory());
  if (folder.empty() || folder.back() != '\\') folder += '\\';
  const bool ruve = (modelrec::Value(modelInfo, modelrec::Model::FlagsA) & modelrec::ModelBit::HelpFamilyRuve) != 0;
  const std::string family = ruve ? "RUVE" : "DIVA";
  const char* code = CodeOf(kHtmlHelpCodes, std::size(kHtmlHelpCodes), LanguageInForce() & 0xFF);
  std::string path = folder + family + (code ? code : "EN") + "29.CHM";
  if (!Readable(path)) path = folder + family + "EN29.CHM";
  HtmlHelpA(nullptr, path.c_str(), HH_DISPLAY_TOPIC, reinterpret_cast<DWORD_PTR>(kSettingsTopic));
}

void ZPDLDLG::ShowContextHelp(HWND control) {
  static const DWORD kHelpIds[] = {kPassThroughBox, 825, IDOK, 124, IDCANCEL, 125, 0, 0};
  CApiPrinterData* data = PrinterData();
  if (!data) return;
  std::string folder = Narrow(data->GetDriverDirectory());
  if (folder.empty() || folder.back() != '\\') folder += '\\';
  const char* code = CodeOf(kContextHelpCodes, std::size(kContextHelpCodes), LanguageInForce() & 0xFF);
  std::string path = code ? folder + "RIZA" + code + "29.HLP" : std::string();
  if (path.empty() || !Readable(path)) path = folder + kCommonContextHelp;
  if (!Readable(path)) return;
  WinHelpA(control, path.c_str(), HELP_CONTEXTMENU, reinterpret_cast<ULONG_PTR>(kHelpIds));
}

int ZPDLDLG::ControlHeight(int id) const {
  RECT r{};
  return ControlClientRect(m_window, id, &r) ? r.bottom - r.top : 0;
}

int ZPDLDLG::ControlTop(int id) const {
  RECT r{};
  return ControlClientRect(m_window, id, &r) ? r.top : 0;
}

INT_PTR ZPDLDLG::OnInitDialog(HWND window) {
  m_window = window;
  static const ControlText kTexts[] = {{kPassThroughBox, kPassThroughText},
                                       {kEncodeBox, kEncodeText},
                                       {kSmartDuplexBox, kSmartDuplexText},
                                       {IDOK, kOkString},
                                       {IDCANCEL, kCancelString}};
  const CaptionText caption[] = {{kSettingsCaption, m_wideCaption}};
  SetControlTexts(window, kTexts, static_cast<int>(std::size(kTexts)), caption, 1);
  ToMultiByte(m_caption, sizeof m_caption, m_wideCaption, false);
  if (!modelInfo) return TRUE;

  m_choices = LoadChoices(setupData, modelInfo);
  CheckDlgButton(window, kPassThroughBox, m_choices.passThrough ? BST_CHECKED : BST_UNCHECKED);
  HideItem(window, kTrueTypeBox);
  DisableItem(window, kTrueTypeBox);

  const int rowHeight = ControlHeight(kPassThroughBox);
  if (m_choices.encodeOffered) {
    ShowItem(window, kEncodeBox);
    EnableItem(window, kEncodeBox);
    CheckDlgButton(window, kEncodeBox, m_choices.encode ? BST_CHECKED : BST_UNCHECKED);
    MoveControl(window, kEncodeBox, 0, 4 * rowHeight);
    MoveControl(window, IDOK, 0, 2 * rowHeight);
    MoveControl(window, IDCANCEL, 0, 2 * rowHeight);
    GrowDialog(window, 0, 2 * rowHeight);
  } else {
    HideItem(window, kEncodeBox);
    DisableItem(window, kEncodeBox);
  }

  CheckDlgButton(window, kSmartDuplexBox, m_choices.smartDuplex ? BST_CHECKED : BST_UNCHECKED);
  if (m_choices.smartDuplexBox == SmartDuplexBox::kDisabled) {
    DisableItem(window, kSmartDuplexBox);
  } else if (m_choices.smartDuplexBox == SmartDuplexBox::kHidden) {
    const int gap = ControlTop(kSmartDuplexBox) - ControlTop(kPassThroughBox);
    HideItem(window, kSmartDuplexBox);
    MoveControl(window, IDOK, 0, -gap);
    MoveControl(window, IDCANCEL, 0, -gap);
    GrowDialog(window, 0, -gap);
  }
  ShowWindow(window, SW_SHOW);
  const uint32_t primary = LanguageInForce() & 0xFF;
  if (primary == kBulgarian || primary == kRussian) {
    GrowDialog(window, kCyrillicExtraWidth, 0);
    GrowControl(window, kSmartDuplexBox, kCyrillicExtraWidth, 0);
    MoveControl(window, IDOK, kCyrillicExtraWidth, 0);
    MoveControl(window, IDCANCEL, kCyrillicExtraWidth, 0);
  } else if (primary == kGreek) {
    GrowControl(window, kSmartDuplexBox, kGreekExtraWidth, 0);
  }
  return TRUE;
}

void ZPDLDLG::Warn(uint16_t textId) {
  WCHAR text[kTextChars] = {};
  if (CApiPrinterData* data = PrinterData()) data->LoadString(textId, text, kTextChars, nullptr, false);
  MessageBoxW(m_window, text, m_wideCaption, MB_OK | MB_ICONWARNING);
}

INT_PTR ZPDLDLG::OnCommand(WPARAM wParam, LPARAM) {
  const int id = LOWORD(wParam);
  switch (id) {
    case IDOK:
      m_result = 1;
      EndDialog(m_window, IDOK);
      break;
    case IDCANCEL:
      m_result = 0;
      EndDialog(m_window, 0);
      break;
    case kPassThroughBox:
      m_choices.passThrough = !m_choices.passThrough;
      if (m_choices.passThrough) {
        const uint32_t pages = settings ? ReadField(settings, SETTINGS_FIELD(NupPages)) : 1u;
        CApiPrinterData* data = PrinterData();
        for (uint16_t warning : PassThroughWarnings(pages, data && data->IsSpoolViewPort())) Warn(warning);
      }
      break;
    case kEncodeBox:
      m_choices.encode = !m_choices.encode;
      if (m_choices.encode) {
        CKeySetDlg key;
        if (key.DoModal(m_window, instance, settings, collection) == IDOK) {
          key.TakeKey(m_key);
        } else {
          m_choices.encode = false;
          CheckDlgButton(m_window, kEncodeBox, BST_UNCHECKED);
        }
      }
      break;
    case kSmartDuplexBox: m_choices.smartDuplex = !m_choices.smartDuplex; break;
    default: break;
  }
  return 1;
}

INT_PTR ZPDLDLG::OnDestroy() {
  if (m_result == 1 && setupData) {
    if (m_choices.encode && m_key[0]) StoreKey(setupData, std::string_view(m_key, strnlen(m_key, kKeyMaxBytes)));
    StoreChoices(setupData, m_choices);
  }
  sealedsecret::Wipe(m_key, sizeof m_key);
  m_window = nullptr;
  return 0;
}
