// The option dialog base of the PDL modules (pdlkit/ApiPDLDlg.h).
#include "pdlkit/ApiPDLDlg.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "fsmain/ApiCtrlSetCollection.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/SetupDataLayout.h"
#include "umuipt/ApiUIManager.h"
#include "win/dialog.h"
#include "win/fonts.h"
#include "win/gdi.h"
#include "win/system.h"
#include "win/window.h"

namespace {

// Primary language numbers (low byte of the driver's language number).
constexpr uint32_t kDlgArabic = 1, kDlgGerman = 7, kDlgEnglish = 9, kDlgSpanish = 10, kDlgFrench = 12, kDlgHebrew = 13,
                   kDlgItalian = 16, kDlgJapanese = 17, kDlgKorean = 18, kDlgDutch = 19, kDlgPortuguese = 22,
                   kDlgSimplifiedChinese = 192, kDlgTraditionalChinese = 193;
constexpr uint32_t kDlgCanadianFrench = 3084, kDlgPortugueseOfPortugal = 2070;
// The ANSI code pages whose texts are converted; with any other every character keeps its
// low byte.
constexpr UINT kDlgConvertedCodePages[] = {874, 932, 936, 949, 950, 1250, 1251, 1253, 1254, 1255, 1256};
// Languages whose ANSI-mode controls keep the font of their template.
constexpr uint32_t kDlgTemplateFontLanguages[] = {6, 7, 9, 10, 11, 12, 16, 19, 20, 22, 29};
constexpr int kDlgVistaMajor = 6;
constexpr int kDlgLargeFontPoints = 9;
constexpr int kDlgLargeFontGrowth = 2;
constexpr int kDlgNormalWeight = 400;

constexpr uint32_t DlgPrimary(uint32_t language) { return language & 0xFF; }

template <size_t N>
void CopyFace(WCHAR (&out)[N], const char16_t* text) {
  size_t i = 0;
  for (; i + 1 < N && text[i]; ++i) out[i] = text[i];
  out[i] = 0;
}

}  // namespace

CApiPDLDlg::CApiPDLDlg() {
  const UINT acp = GetACP();
  if (std::find(std::begin(kDlgConvertedCodePages), std::end(kDlgConvertedCodePages), acp) != std::end(kDlgConvertedCodePages))
    codePage = acp;
  isVistaOrLater = IsVistaOrLater() ? 1 : 0;
}

CApiPDLDlg::~CApiPDLDlg() {
  if (dialogFont) DeleteObject(dialogFont);
}

CApiPrinterData* CApiPDLDlg::PrinterData() const { return collection ? collection->GetPrinterData() : nullptr; }

int CApiPDLDlg::Bind(HWND parent, HINSTANCE module, DriverSettingsRecord* record, CApiCtrlSetCollection* owner) {
  settings = record;
  parentWindow = parent;
  CApiPrinterData* printerData = owner ? owner->GetPrinterData() : nullptr;
  if (printerData) {
    modelInfo = printerData->GetModelInfo();
    setupData = printerData->GetSetupData();
    devMode = printerData->GetDevMode();
  }
  instance = module;
  collection = owner;
  CApiUIManager* uiManager = owner ? owner->GetUIManager() : nullptr;
  ansiMode = uiManager && uiManager->GetApiMode() == kAnsiApiMode ? 1 : 0;
  ChooseDialogFont();
  rightToLeft = IsRightToLeftLanguage() ? 1 : 0;
  return 1;
}

uint16_t CApiPDLDlg::LanguageInForce() const {
  CApiPrinterData* printerData = PrinterData();
  if (!printerData) return static_cast<uint16_t>(kDlgEnglish);
  const SetupData* setup = printerData->GetSetupData();
  if (setup && ReadField(setup, SetupField::LanguageOverrideOn))
    return static_cast<uint16_t>(ReadField(setup, SetupField::LanguageOverride) & 0xFFFF);
  return printerData->GetUILanguage();
}

void CApiPDLDlg::ChooseDialogFont() {
  CApiPrinterData* printerData = PrinterData();
  if (printerData) setupData = printerData->GetSetupData();
  uiLanguage = LanguageInForce();
  narrowFontFace[0] = 0;
  wideFontFace[0] = 0;
  // The ANSI face of an Asian language is the string table's, in the dialog code page.
  auto asianFace = [&](uint16_t stringId, const char16_t* wideFace) {
    pointSize = kDlgLargeFontPoints;
    if (!ansiMode) {
      CopyFace(wideFontFace, wideFace);
      return;
    }
    WCHAR text[kTextChars] = {};
    if (printerData) printerData->LoadString(stringId, text, kTextChars, nullptr, false);
    text[kTextChars - 1] = 0;
    ToMultiByte(narrowFontFace, kFaceChars, text, false);
  };
  auto westernFace = [&](bool segoe) {
    charset = DEFAULT_CHARSET;
    pointSize = 8;
    if (segoe)
      CopyFace(wideFontFace, u"Segoe UI");
    else if (ansiMode)
      std::strcpy(narrowFontFace, "Sans Serif");
    else
      CopyFace(wideFontFace, u"Microsoft Sans Serif");
  };
  switch (DlgPrimary(uiLanguage)) {
    case kDlgEnglish: westernFace(isVistaOrLater != 0); break;
    case kDlgJapanese: charset = SHIFTJIS_CHARSET; asianFace(kJapaneseFaceString, u"Ms UI Gothic"); break;
    case kDlgSimplifiedChinese: charset = GB2312_CHARSET; asianFace(kSimplifiedChineseFaceString, u"Simsun"); break;
    case kDlgTraditionalChinese:
      charset = CHINESEBIG5_CHARSET;
      asianFace(kTraditionalChineseFaceString, u"PMingliu");
      break;
    case kDlgKorean: charset = HANGUL_CHARSET; asianFace(kKoreanFaceString, u"Gulim"); break;
    default: westernFace(isVistaOrLater && IsEuropeanUiLanguage()); break;
  }
}

bool CApiPDLDlg::IsRightToLeftLanguage() const {
  return DlgPrimary(uiLanguage) == kDlgArabic || DlgPrimary(uiLanguage) == kDlgHebrew;
}

bool CApiPDLDlg::IsVistaOrLater() {
  OSVERSIONINFOA info{};
  info.dwOSVersionInfoSize = sizeof info;
  return GetVersionExA(&info) && info.dwMajorVersion >= kDlgVistaMajor;
}

bool CApiPDLDlg::IsEuropeanUiLanguage() {
  if (CApiPrinterData* printerData = PrinterData()) uiLanguage = printerData->GetUILanguage();
  switch (DlgPrimary(uiLanguage)) {
    case kDlgGerman:
    case kDlgEnglish:
    case kDlgSpanish:
    case kDlgItalian:
    case kDlgDutch: return true;
    case kDlgFrench: return uiLanguage != kDlgCanadianFrench;
    case kDlgPortuguese: return uiLanguage != kDlgPortugueseOfPortugal;
    default: return false;
  }
}

HFONT CApiPDLDlg::FontFor(HWND window) {
  if (dialogFont) return dialogFont;
  HDC dc = GetDC(window);
  const int height = MulDiv(pointSize, dc ? GetDeviceCaps(dc, LOGPIXELSY) : 96, 72);
  if (dc) ReleaseDC(window, dc);
  if (ansiMode)
    dialogFont = CreateFontA(-height, 0, 0, 0, kDlgNormalWeight, FALSE, FALSE, FALSE, static_cast<DWORD>(charset),
                             OUT_TT_PRECIS, CLIP_EMBEDDED, PROOF_QUALITY, DEFAULT_PITCH, narrowFontFace);
  else
    dialogFont = CreateFontW(-height, 0, 0, 0, kDlgNormalWeight, FALSE, FALSE, FALSE, static_cast<DWORD>(charset),
                             OUT_TT_PRECIS, CLIP_EMBEDDED, PROOF_QUALITY, DEFAULT_PITCH, wideFontFace);
  return dialogFont;
}

void CApiPDLDlg::SetTitle(HWND window, const WCHAR* wideText) {
  if (!wideText) return;
  if (ansiMode) {
    char narrow[2 * kTextChars + 1];
    SetWindowTextA(window, ToMultiByte(narrow, sizeof narrow, wideText, false));
  } else {
    SetWindowTextW(window, wideText);
  }
}

void CApiPDLDlg::SetControlTexts(HWND window, const ControlText* controls, int controlCount,
                                 const CaptionText* captions, int captionCount) {
  CApiPrinterData* printerData = PrinterData();
  if (!printerData) return;
  const uint32_t ansiLanguage = DlgPrimary(LanguageInForce());
  const bool keepTemplateFont = std::find(std::begin(kDlgTemplateFontLanguages), std::end(kDlgTemplateFontLanguages),
                                          ansiLanguage) != std::end(kDlgTemplateFontLanguages);
  for (int i = 0; controls && i < controlCount; ++i) {
    WCHAR text[kTextChars] = {};
    printerData->LoadString(controls[i].stringId, text, kTextChars, nullptr, false);
    text[kTextChars - 1] = 0;
    if (pointSize == kDlgLargeFontPoints) GrowControl(window, controls[i].controlId, 0, kDlgLargeFontGrowth);
    HWND control = GetDlgItem(window, controls[i].controlId);
    if (!control) continue;
    HFONT font = FontFor(window);
    if (ansiMode) {
      char narrow[2 * kTextChars + 1];
      ToMultiByte(narrow, sizeof narrow, text, false);
      if (!keepTemplateFont) SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
      SendMessageA(control, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(narrow));
    } else {
      SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
      SendMessageW(control, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
    }
  }
  for (int i = 0; captions && i < captionCount; ++i) {
    if (!captions[i].buffer) continue;
    captions[i].buffer[0] = 0;
    printerData->LoadString(captions[i].stringId, captions[i].buffer, kTextChars, nullptr, false);
    captions[i].buffer[kTextChars - 1] = 0;
    FontFor(window);
    SetTitle(window, captions[i].buffer);
  }
}

char* CApiPDLDlg::ToMultiByte(char* out, size_t outBytes, const WCHAR* text, bool force) const {
  if (!out || outBytes == 0) return out;
  std::memset(out, 0, outBytes);
  if (!text) return out;
  if (force || codePage) {
    const int written =
        WideCharToMultiByte(codePage, 0, text, -1, out, static_cast<int>(std::min<size_t>(outBytes, INT32_MAX)),
                            nullptr, nullptr);
    if (written <= 0) out[0] = 0;
    out[outBytes - 1] = 0;
    return out;
  }
  size_t i = 0;
  for (; i + 1 < outBytes && text[i]; ++i) out[i] = static_cast<char>(text[i] & 0xFF);
  out[i] = 0;
  return out;
}

WCHAR* CApiPDLDlg::ToWide(WCHAR* out, size_t outChars, const char* text, bool force) const {
  if (!out || outChars == 0) return out;
  std::fill(out, out + outChars, WCHAR{0});
  if (!text) return out;
  if (force || codePage) {
    const int written =
        MultiByteToWideChar(codePage, 0, text, -1, out, static_cast<int>(std::min<size_t>(outChars, INT32_MAX)));
    if (written <= 0) out[0] = 0;
    out[outChars - 1] = 0;
    return out;
  }
  size_t i = 0;
  for (; i + 1 < outChars && text[i]; ++i) out[i] = static_cast<unsigned char>(text[i]);
  out[i] = 0;
  return out;
}

void CApiPDLDlg::ScreenToClientRect(HWND window, RECT* rect) {
  if (!rect) return;
  // As two points, so that in a mirrored window the left edge stays left of the right one.
  POINT corners[2] = {{rect->left, rect->top}, {rect->right, rect->bottom}};
  MapWindowPoints(nullptr, window, corners, 2);
  *rect = {corners[0].x, corners[0].y, corners[1].x, corners[1].y};
}

bool CApiPDLDlg::ControlClientRect(HWND dialog, int id, RECT* out) {
  HWND control = GetDlgItem(dialog, id);
  if (!out || !control) return false;
  GetWindowRect(control, out);
  ScreenToClientRect(dialog, out);
  return true;
}

void CApiPDLDlg::GrowControl(HWND dialog, int id, int dx, int dy) {
  RECT r{};
  if (!ControlClientRect(dialog, id, &r)) return;
  MoveWindow(GetDlgItem(dialog, id), r.left, r.top, r.right - r.left + dx, r.bottom - r.top + dy, TRUE);
}

void CApiPDLDlg::MoveControl(HWND dialog, int id, int dx, int dy) {
  RECT r{};
  if (!ControlClientRect(dialog, id, &r)) return;
  MoveWindow(GetDlgItem(dialog, id), r.left + dx, r.top + dy, r.right - r.left, r.bottom - r.top, TRUE);
}

void CApiPDLDlg::GrowDialog(HWND dialog, int dx, int dy) {
  RECT r{};
  if (!dialog || !GetWindowRect(dialog, &r)) return;
  HWND parent = GetParent(dialog);
  if (parent && (GetWindowLongW(dialog, GWL_STYLE) & WS_CHILD)) ScreenToClientRect(parent, &r);
  MoveWindow(dialog, r.left, r.top, r.right - r.left + dx, r.bottom - r.top + dy, TRUE);
}

void CApiPDLDlg::EnableItem(HWND dialog, int id) { EnableWindow(GetDlgItem(dialog, id), TRUE); }
void CApiPDLDlg::DisableItem(HWND dialog, int id) { EnableWindow(GetDlgItem(dialog, id), FALSE); }
void CApiPDLDlg::ShowItem(HWND dialog, int id) { ShowWindow(GetDlgItem(dialog, id), SW_SHOW); }
void CApiPDLDlg::HideItem(HWND dialog, int id) { ShowWindow(GetDlgItem(dialog, id), SW_HIDE); }
