// The plug-in page host: a plug-in's settings page with OK and Cancel below it.
#include "controlsets/PlugInPageHost.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

#include "fsmain/ApiControlSet.h"
#include "fsmain/ResourceModuleEntries.h"
#include "printerdata/ApiPlugInModule.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/SetupDataLayout.h"
#include "uikit/Binding.h"
#include "win/dialog.h"
#include "win/fonts.h"
#include "win/system.h"

namespace {

constexpr int kHostTemplate = 3101;
constexpr int kHelpContext = 3101;
constexpr int kSmallHelpId = 4504;
constexpr int kButtonBand = 38;  // client height below the page
constexpr int kButtonGap = 3;    // from the page to the buttons
constexpr int kButtonMargin = 7; // the least room beside and between the buttons
constexpr uint16_t kOkString = 915;
constexpr uint16_t kCancelString = 916;
constexpr int kModuleName = 1;
constexpr int kPageTitle = 2;
constexpr size_t kTitleChars = 260;
// Controls of a page whose help the host gives besides its own buttons.
constexpr int kHelpControlA = 9;
constexpr int kHelpControlB = 9999;

// Keeps the low byte of the language id, so 3084 (0x0C0C) gives 0x0C, French.
uint32_t Primary(uint32_t language) { return language & 0xFF; }

// Longer names are cut to LF_FACESIZE - 1 characters, which leaves room for the terminator.
void CopyFace(WCHAR* out, const WCHAR* face) {
  const size_t n = std::min<size_t>(std::char_traits<char16_t>::length(face), LF_FACESIZE - 1);
  std::memcpy(out, face, n * sizeof(WCHAR));
  out[n] = 0;
}

SIZE SizeOf(HWND window) {
  RECT r{};
  GetWindowRect(window, &r);
  return {r.right - r.left, r.bottom - r.top};
}

}  // namespace

PlugInPageHost::PlugInPageHost() {
  OSVERSIONINFOW version{};
  version.dwOSVersionInfoSize = sizeof version;
  // Major version 6 is Vista. If the call fails, the flag keeps its initial value.
  if (GetVersionExW(&version)) m_bVistaOrLater = version.dwMajorVersion > 5;
}

PlugInPageHost::~PlugInPageHost() {
  // The host owns this font. The buttons receive it through WM_SETFONT without taking ownership,
  // so the host must outlive the dialog.
  if (m_hFont) DeleteObject(m_hFont);
}

// Blocks until one of the handlers calls EndDialog. The host travels as the dialog's LPARAM, so it
// must stay alive for the whole call; without a page nothing is shown.
void PlugInPageHost::DoModal(PlugInPageHost* host, HMODULE templateModule, HWND parent) {
  if (!host || !host->page) return;
  DialogBoxParamW(templateModule, MAKEINTRESOURCEW(kHostTemplate), parent, DialogProc, reinterpret_cast<LPARAM>(host));
}

INT_PTR CALLBACK PlugInPageHost::DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  return uikit::DialogProc<PlugInPageHost, &PlugInPageHost::Dispatch>(dialog, message, wParam, lParam);
}

INT_PTR PlugInPageHost::Dispatch(PlugInPageHost* host, HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  // The handle must be stored before OnMessage runs, because OnInitDialog works with m_hWnd from
  // its first line.
  if (message == WM_INITDIALOG) host->m_hWnd = dialog;
  return host->OnMessage(message, wParam, lParam);
}

INT_PTR PlugInPageHost::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    // Returning 0 tells Windows not to set the default focus itself.
    case WM_INITDIALOG: OnInitDialog(); return 0;
    case WM_COMMAND:
      if (LOWORD(wParam) == IDOK) {
        // The page is left as a sheet leaves it before applying: a page whose check refuses
        // the leaving (an unfinished list) keeps the host open.
        if (page->CanClose() && page->OnKillActive()) {
          page->OnApply();
          EndDialog(m_hWnd, 0);
        }
      } else if (LOWORD(wParam) == IDCANCEL) {
        // Cancel, like WM_CLOSE, ends the dialog without asking the page or applying anything.
        EndDialog(m_hWnd, 0);
      }
      // Runs after OK and Cancel too. That works because EndDialog only marks the dialog for
      // closing, and the window lives until this procedure has returned. For a control's
      // notification lParam is that control's handle.
      page->CheckSettingsLock(reinterpret_cast<HWND>(lParam));
      return 0;
    case WM_CLOSE: EndDialog(m_hWnd, 0); return 0;
    case WM_HELP: ShowBigHelp(reinterpret_cast<const HELPINFO*>(lParam), kHelpContext); return 1;
    case WM_CONTEXTMENU: ShowSmallHelp(reinterpret_cast<HWND>(wParam), kSmallHelpId); return 1;
    default: return 0;
  }
}

// The panel comes first because its size determines the dialog's size and the places of the
// buttons. The page is activated last, once the window is complete.
void PlugInPageHost::OnInitDialog() {
  page->CreatePanel(m_hWnd);
  const SIZE panel = page->GetPanelSize();
  const int cx = panel.cx, cy = panel.cy;

  RECT client{};
  GetClientRect(m_hWnd, &client);
  const SIZE outer = SizeOf(m_hWnd);
  // SetWindowPos takes outer sizes, so frame and caption are measured and added: a panel of 400 by
  // 300 gives a client area of 400 by 338.
  const int frameX = outer.cx - (client.right - client.left), frameY = outer.cy - (client.bottom - client.top);
  SetWindowPos(m_hWnd, nullptr, 0, 0, cx + frameX, cy + kButtonBand + frameY, SWP_NOMOVE | SWP_NOZORDER);

  const uint16_t language = DialogLanguage();
  const uint32_t primary = Primary(language);
  // The primary languages 1, 41 and 13 are Arabic, Farsi and Hebrew.
  const bool rightToLeft = primary == 1 || primary == 41 || primary == 13;
  HWND ok = GetDlgItem(m_hWnd, IDOK), cancel = GetDlgItem(m_hWnd, IDCANCEL);
  const SIZE okSize = SizeOf(ok), cancelSize = SizeOf(cancel);
  const int y = cy + kButtonGap;
  // Right to left the two buttons go to the left, Cancel first; on a page too narrow for
  // those places they stay inside the dialog, side by side.
  const int cancelX = std::max(kButtonMargin, cx - cancelSize.cx - (rightToLeft ? 410 : 7));
  // With cx 500 and buttons 75 wide, left to right puts OK at 336 and Cancel at 418. Right to left
  // puts Cancel at 15 and OK at 95, which the next line moves to 97 to keep the 7 pixel gap.
  int okX = cx - okSize.cx - cancelSize.cx - (rightToLeft ? 255 : 14);
  if (rightToLeft) okX = std::max(okX, cancelX + cancelSize.cx + kButtonMargin);
  SetWindowPos(ok, nullptr, okX, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOREDRAW);
  SetWindowPos(cancel, nullptr, cancelX, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOREDRAW);

  // Read again because the resize above changed the client area, and the picture control is placed
  // from its bottom edge.
  GetClientRect(m_hWnd, &client);
  CreateWindowExW(0, u"STATIC", u"", WS_CHILD | WS_VISIBLE | SS_SIMPLE | SS_CENTERIMAGE, 11, client.bottom - 47, 84,
                  48, m_hWnd, reinterpret_cast<HMENU>(static_cast<intptr_t>(kPictureControl)), nullptr, nullptr);

  SetupLanguageFont(language);
  if (!m_hFont) {
    HDC dc = GetDC(m_hWnd);
    // Converts points to pixels: 8 points at 96 dpi give 11. The negative height passed to
    // CreateFontW asks for character height rather than cell height.
    const int height = MulDiv(m_nPointSize, GetDeviceCaps(dc, LOGPIXELSY), 72);
    ReleaseDC(m_hWnd, dc);
    m_hFont = CreateFontW(-height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, static_cast<BYTE>(m_nCharSet), OUT_TT_PRECIS,
                          CLIP_EMBEDDED, PROOF_QUALITY, 0, m_szFaceName);
  }
  for (auto [control, id] : {std::pair{ok, kOkString}, std::pair{cancel, kCancelString}}) {
    // The buffer starts out empty, so without printer data the captions are set to empty text.
    WCHAR text[400] = {};
    if (printerData) printerData->LoadString(id, text, 400, nullptr, false);
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(m_hFont), TRUE);
    SetWindowTextW(control, text);
  }
  if (module) {
    WCHAR title[kTitleChars] = {};
    module->GetInfo(kPageTitle, title);
    title[kTitleChars - 1] = 0;
    SetWindowTextW(m_hWnd, title);
  }
  // Pairs with OnKillActive, which OK calls before applying.
  page->OnSetActive();
}

// The override in the setup data wins over the UI language. Without printer data the result is 9,
// the primary id of English.
uint16_t PlugInPageHost::DialogLanguage() {
  const SetupData* setup = printerData ? printerData->GetSetupData() : nullptr;
  if (setup && ReadField(setup, SetupField::LanguageOverrideOn))
    return static_cast<uint16_t>(ReadField(setup, SetupField::LanguageOverride));
  return printerData ? printerData->GetUILanguage() : 9;
}

bool PlugInPageHost::IsSegoeUILanguage(uint16_t language) const {
  switch (Primary(language)) {
    case 0x07:
    case 0x09:
    case 0x0A:
    case 0x10:
    case 0x13: return true;
    // Canadian French (3084) is excluded here and European Portuguese (2070) on the next line; the
    // other variants of both languages qualify.
    case 0x0C: return language != 3084;
    case 0x16: return language != 2070;
    default: return false;
  }
}

// Fills face, point size and character set, which OnInitDialog then uses to create the font.
// Languages not listed get the default character set at 8 points.
void PlugInPageHost::SetupLanguageFont(uint16_t language) {
  const WCHAR* face = u"Microsoft Sans Serif";
  m_nPointSize = 8;
  switch (Primary(language)) {
    case 0x01:
    case 0x29: m_nCharSet = ARABIC_CHARSET; break;
    case 0x09:
      m_nCharSet = DEFAULT_CHARSET;
      if (m_bVistaOrLater)
        face = u"Segoe UI";
      else if (printerData && printerData->GetEnvironmentKind() == 1)
        face = u"MS Sans Serif";
      break;
    case 0x0D: m_nCharSet = HEBREW_CHARSET; break;
    case 0x11: m_nCharSet = SHIFTJIS_CHARSET; m_nPointSize = 9; face = u"Ms UI Gothic"; break;
    case 0x12: m_nCharSet = HANGUL_CHARSET; m_nPointSize = 9; face = u"Gulim"; break;
    case 0x1E: m_nCharSet = THAI_CHARSET; break;
    // The cases 192 and 193 select the simplified and traditional Chinese fonts, as their
    // character sets show.
    case 192: m_nCharSet = GB2312_CHARSET; m_nPointSize = 9; face = u"Simsun"; break;
    case 193: m_nCharSet = CHINESEBIG5_CHARSET; m_nPointSize = 9; face = u"PMingliu"; break;
    default:
      m_nCharSet = DEFAULT_CHARSET;
      if (m_bVistaOrLater && IsSegoeUILanguage(language)) face = u"Segoe UI";
      break;
  }
  CopyFace(m_szFaceName, face);
}

// Help is given for the two buttons and two fixed control ids; other controls return false. The
// module's name replaces the default context when it is one of the three known ones.
bool PlugInPageHost::ShowBigHelp(const HELPINFO* help, int defaultContext) {
  if (!help) return false;
  const HWND item = static_cast<HWND>(help->hItemHandle);
  if (item != GetDlgItem(m_hWnd, IDOK) && item != GetDlgItem(m_hWnd, IDCANCEL) && help->iCtrlId != kHelpControlA &&
      help->iCtrlId != kHelpControlB)
    return false;
  int context = defaultContext;
  if (module) {
    char name[kTitleChars] = {};
    module->GetInfo(kModuleName, name);
    name[kTitleChars - 1] = 0;
    if (std::strcmp(name, "Zorbitalk") == 0)
      context = 4400;
    else if (std::strcmp(name, "Watermark") == 0)
      context = 4503;
    else if (std::strcmp(name, "SecurityPkg") == 0)
      context = 2500;
  }
  HMODULE resources = printerData ? printerData->GetResourceModule() : nullptr;
  // The help function is looked up by name at each call. If the module or the export is missing,
  // no help appears, yet the result is still true.
  auto entry = resources ? reinterpret_cast<CallBigHelpFn>(GetProcAddress(resources, kCallBigHelp)) : nullptr;
  if (entry) entry(item, context, help->iCtrlId, page->GetCollection());
  return true;
}

// Works without printer data or export as well, in which case nothing is shown.
void PlugInPageHost::ShowSmallHelp(HWND window, int helpId) {
  HMODULE resources = printerData ? printerData->GetResourceModule() : nullptr;
  auto entry = resources ? reinterpret_cast<CallSmallHelpFn>(GetProcAddress(resources, kCallSmallHelp)) : nullptr;
  if (entry) entry(window, helpId, page->GetCollection());
}
