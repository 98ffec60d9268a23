// What the page and the login dialog share: the UI font and the password font by language,
// the control texts, the per-language layout, and the filters of the user-name, password and
// port boxes.
//
// The object keeps user names and passwords as their UTF-8 bytes widened through the ANSI code
// page (so narrowing them gives the bytes the server, the registry and the job receive). A box
// shows the text the user reads: the filters take the box's UTF-16 text, so no character is
// lost to the ANSI code page before it is checked, and a field goes back into a box decoded.
#include <string>
#include <vector>

#include "ResourceHandler.h"
#include "page/PolicyTextFilters.h"
#include "settings/PolicyText.h"
#include "settings/QvPolicyMgrDlg.h"

using namespace policymgr;

namespace {

struct FontChoice {
  int charset;
  int points;
  const char16_t* face;
};

bool IsVistaOrLater() {
  OSVERSIONINFOW info{};
  info.dwOSVersionInfoSize = sizeof info;
  return GetVersionExW(&info) && info.dwPlatformId == VER_PLATFORM_WIN32_NT && info.dwMajorVersion >= 6;
}

FontChoice ChooseFont(uint32_t language) {
  const bool vista = IsVistaOrLater();
  switch (language & 0xFF) {
    case 1:
    case 41: return {178, 8, u"Microsoft Sans Serif"};
    case 9: return {1, 8, vista ? u"Segoe UI" : u"Microsoft Sans Serif"};
    case 13: return {177, 8, u"Microsoft Sans Serif"};
    case 17: return {128, 9, u"Ms UI Gothic"};
    case 18: return {129, 9, u"Gulim"};
    case 30: return {222, 8, u"Microsoft Sans Serif"};
    case 192: return {134, 9, u"Simsun"};
    case 193: return {136, 9, u"PMingliu"};
    default: break;
  }
  const uint32_t primary = language & 0xFF;
  bool segoe = primary == 7 || primary == 10 || primary == 16 || primary == 19 || (primary == 12 && language != 3084) ||
               (primary == 22 && language != 2070);
  return {1, 8, vista && segoe ? u"Segoe UI" : u"Microsoft Sans Serif"};
}

HFONT MakeFont(HWND window, int points, int charset, const char16_t* face) {
  HDC dc = GetDC(window);
  const int dpi = dc ? GetDeviceCaps(dc, LOGPIXELSY) : 96;
  if (dc) ReleaseDC(window, dc);
  return CreateFontW(-MulDiv(points, dpi, 72), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, static_cast<DWORD>(charset),
                     OUT_TT_PRECIS, CLIP_EMBEDDED, PROOF_QUALITY, DEFAULT_PITCH, reinterpret_cast<LPCWSTR>(face));
}

struct Adjustment {
  int control;
  int widen;
  int shift;
};

// The language's widening and shifting of the user-name label, the Log in button and the
// check box, in pixels, in the left-to-right form's coordinates (a right-to-left form is that
// form mirrored, so they hold for it as well: Arabic widens Log in towards the check box).
std::vector<Adjustment> Adjustments(uint32_t language) {
  switch (language & 0xFF) {
    case 1: return {{kLoginButtonId, 20, -20}, {kDoNotAskAgainBox, -30, 0}};
    case 5:
    case 12:
    case 19: return {{kUserNameLabelId, 50, 0}};
    case 10: return {{kUserNameLabelId, 60, 0}, {kLoginButtonId, 20, -20}, {kDoNotAskAgainBox, -15, 0}};
    case 11: return {{kLoginButtonId, 35, -40}, {kUserNameLabelId, 50, 0}, {kDoNotAskAgainBox, -40, 0}};
    case 14: return {{kLoginButtonId, 15, -20}, {kUserNameLabelId, 20, 0}, {kDoNotAskAgainBox, -20, 0}};
    case 21:
    case 24: return {{kUserNameLabelId, 20, 0}};
    case 22:
      if (language == 2070) return {{kUserNameLabelId, 55, 0}, {kLoginButtonId, 10, -20}};
      return {{kLoginButtonId, 10, -20}};
    case 25: return {{kUserNameLabelId, 65, 0}, {kLoginButtonId, 25, -25}, {kDoNotAskAgainBox, -20, 0}};
    case 27: return {{kUserNameLabelId, 30, 0}};
    default: return {};
  }
}

void Adjust(HWND window, const Adjustment& a) {
  HWND control = GetDlgItem(window, a.control);
  if (!control) return;
  RECT r{};
  GetWindowRect(control, &r);
  MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&r), 2);
  MoveWindow(control, r.left + a.shift, r.top, r.right - r.left + a.widen, r.bottom - r.top, TRUE);
}



// The UTF-8 bytes of a box's text.
std::string BoxUtf8(HWND window, int id) {
  WCHAR text[1024] = {};
  GetDlgItemTextW(window, id, text, 1024);
  char utf8[4096] = {};
  if (WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8, sizeof utf8, nullptr, nullptr) <= 0) utf8[0] = 0;
  std::string bytes(utf8);
  Wipe(text, sizeof text);
  Wipe(utf8, sizeof utf8);
  return bytes;
}

// Takes the accepted UTF-8 bytes into the field of units UTF-16 units, widened through the
// ANSI code page.
void TakeField(WCHAR* field, size_t units, const std::string& utf8) {
  std::vector<WCHAR> wide(units, 0);
  if (!utf8.empty() && MultiByteToWideChar(CP_ACP, 0, utf8.c_str(), -1, wide.data(), static_cast<int>(units)) <= 0)
    wide[0] = 0;
  wide[units - 1] = 0;
  for (size_t i = 0; i < units; ++i) field[i] = wide[i];
  Wipe(wide.data(), wide.size() * sizeof(WCHAR));
}

// Puts the caret one position before where the selection began.
void CaretBack(HWND window, int id, DWORD start) {
  const WPARAM caret = start > 0 ? start - 1 : 0;
  SendDlgItemMessageW(window, id, EM_SETSEL, caret, static_cast<LPARAM>(caret));
}

}  // namespace

HFONT CQvPolicyMgrDlg::ChooseUIFont(HWND window) {
  if (!m_uiFont) {
    const FontChoice choice = ChooseFont(m_language);
    lstrcpynW(m_fontFace, reinterpret_cast<LPCWSTR>(choice.face), kFaceUnits);
    m_fontCharset = choice.charset;
    m_fontPoints = static_cast<int16_t>(choice.points);
    m_uiFont = MakeFont(window, choice.points, choice.charset, choice.face);
  }
  return m_uiFont;
}

HFONT CQvPolicyMgrDlg::GetPasswordFont(HWND window) {
  if (!m_passwordFont)
    m_passwordFont = MakeFont(window, 8, DEFAULT_CHARSET, IsVistaOrLater() ? u"Segoe UI" : u"Microsoft Sans Serif");
  return m_passwordFont;
}

void CQvPolicyMgrDlg::SetControlFontsAndTexts(HWND window) {
  RemakeStrings();
  if (!Strings() || !window) return;
  HFONT font = ChooseUIFont(window);
  const struct {
    int control;
    uint16_t text;
  } texts[] = {{kSwitchBox, kSwitch},          {kUserNameLabelId, kUserNameLabel},   {kPasswordLabelId, kPasswordLabel},
               {kTitleText, kTitle},           {kResetButton, kResetText},           {kServerLabelId, kServerLabel},
               {kPortLabelId, kPortLabel},     {kNoNotificationBox, kNoNotificationText}, {kContinueRadio, kContinueText},
               {kCancelRadio, kCancelText},    {kWindowsAuthRadio, kWindowsAuthText}, {kSpecificNameRadio, kSpecificNameText},
               {kLoginHeadingId, kLoginHeading}, {kDoNotAskAgainBox, kDoNotAskAgainText}, {kLoginButtonId, kLoginButton},
               {kExitButtonId, kExitButton}};
  for (const auto& t : texts) {
    HWND control = GetDlgItem(window, t.control);
    if (!control) continue;
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    SetWindowTextW(control, reinterpret_cast<LPCWSTR>(LoadText(t.text).c_str()));
  }
  RemakeStrings();
  for (int box : {kUserNameBox, kPasswordBox, kServerBox, kPortBox})
    if (HWND control = GetDlgItem(window, box)) SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
  if ((m_language & 0xFF) == 17)
    if (HWND control = GetDlgItem(window, kPasswordBox))
      SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(GetPasswordFont(window)), TRUE);
}

void CQvPolicyMgrDlg::AdjustLayoutForLanguage(HWND window) {
  for (const Adjustment& a : Adjustments(m_language)) Adjust(window, a);
}

void CQvPolicyMgrDlg::PutBoxText(HWND window, int id, const WCHAR* field) {
  // The field's bytes in the ANSI code page are UTF-8; a field that is not (a text an
  // administrator set as it is) shows as it is.
  char bytes[kUserNameUnits * 2] = {};
  WCHAR shown[kUserNameUnits] = {};
  if (WideCharToMultiByte(CP_ACP, 0, field, -1, bytes, sizeof bytes, nullptr, nullptr) <= 0 ||
      MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, bytes, -1, shown, kUserNameUnits) <= 0)
    lstrcpynW(shown, field, kUserNameUnits);
  SetDlgItemTextW(window, id, shown);
  Wipe(bytes, sizeof bytes);
  Wipe(shown, sizeof shown);
}

void CQvPolicyMgrDlg::FilterLoginBox(HWND window, int id, WCHAR* field, size_t units) {
  if (!window || !GetDlgItem(window, id)) return;
  std::string utf8 = BoxUtf8(window, id);
  // A text longer than the field is refused as a whole: a cut would split a character or
  // keep a different name or password than the one typed.
  bool accepted = utf8.size() <= units - 1;
  if (accepted && !utf8.empty()) {
    if (m_lengths.upnMaximum != 0) accepted = IsTwoByteUtf8Text(utf8);
    else if (m_lengths.nameMaximum == 16) accepted = IsDigits(utf8);
    else accepted = IsTwoByteUtf8Text(utf8);
  }
  if (accepted) TakeField(field, units, utf8);
  Wipe(utf8);
  if (!accepted) {
    DWORD start = 0;
    SendDlgItemMessageW(window, id, EM_GETSEL, reinterpret_cast<WPARAM>(&start), 0);
    m_restoring = true;
    PutBoxText(window, id, field);
    m_restoring = false;
    CaretBack(window, id, start);
  }
  if (m_locked && window == m_page) UpdateResetButton();
}

void CQvPolicyMgrDlg::OnUserNameChanged(HWND window) { FilterLoginBox(window, kUserNameBox, m_userName, kUserNameUnits); }

void CQvPolicyMgrDlg::OnPasswordChanged(HWND window) { FilterLoginBox(window, kPasswordBox, m_password, kPasswordUnits); }

void CQvPolicyMgrDlg::OnPortChanged(HWND window) {
  if (!window || !GetDlgItem(window, kPortBox)) return;
  std::string utf8 = BoxUtf8(window, kPortBox);
  if (utf8.size() <= kPortUnits - 1 && IsDigits(utf8)) {
    TakeField(m_port, kPortUnits, utf8);
    return;
  }
  DWORD start = 0;
  SendDlgItemMessageW(window, kPortBox, EM_GETSEL, reinterpret_cast<WPARAM>(&start), 0);
  m_restoring = true;
  SetDlgItemTextW(window, kPortBox, m_port);
  m_restoring = false;
  CaretBack(window, kPortBox, start);
}
