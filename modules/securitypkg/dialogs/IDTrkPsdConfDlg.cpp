#include "dialogs/IDTrkPsdConfDlg.h"

#include "win/dialog.h"

#include <string>

#include "printerdata/SealedSecret.h"
#include "uikit/Binding.h"

namespace {

struct Widening {
  uint16_t primary;
  int pixels;
};
constexpr Widening kWidenings[] = {
    {5, 40}, {21, 40}, {25, 40}, {6, 70}, {19, 70}, {22, 70}, {8, 100}, {10, 100}, {20, 60}, {29, 60}, {31, 20},
};

}  // namespace

CIDTrkPsdConfDlg::~CIDTrkPsdConfDlg() { Clear(); }

void CIDTrkPsdConfDlg::Clear() { sealedsecret::Wipe(m_password, sizeof m_password); }

int CIDTrkPsdConfDlg::WideningFor(uint16_t language) {
  for (const Widening& w : kWidenings)
    if (w.primary == (language & 0xFF)) return w.pixels;
  return 0;
}

int CIDTrkPsdConfDlg::DoModal(HWND parent, DriverSettingsRecord* settings, CApiCtrlSetCollection* collection,
                              HINSTANCE module) {
  Init(parent, settings, collection, module);
  Clear();
  m_ok = 0;
  const INT_PTR answer = DialogBoxParamW(
      Instance(), MAKEINTRESOURCEW(ChooseTemplate()), parent,
      &uikit::DialogProc<CIDTrkPsdConfDlg, &CIDTrkPsdConfDlg::OnMessage>, reinterpret_cast<LPARAM>(this));
  if (answer != 1) Clear();
  return answer < 0 ? -1 : static_cast<int>(answer);
}

void CIDTrkPsdConfDlg::OnInitDialog(HWND window) {
  m_window = window;
  const ControlText pairs[] = {{IDOK, kOkString}, {IDCANCEL, kCancelString}, {kLabel, kLabelString},
                               {kPassword, 0}};
  SetControlTexts(window, pairs, std::size(pairs), kCaptionString);
  SendDlgItemMessageW(window, kPassword, EM_LIMITTEXT, kMaxChars, 0);
  if (const int n = WideningFor(Language())) {
    RECT r{};
    GetWindowRect(window, &r);
    SetWindowPos(window, nullptr, 0, 0, r.right - r.left + n, r.bottom - r.top, SWP_NOMOVE | SWP_NOZORDER);
    for (int id : {kPassword, IDOK, IDCANCEL}) {
      HWND item = GetDlgItem(window, id);
      RECT ir{};
      GetWindowRect(item, &ir);
      POINT at{ir.left, ir.top};
      ScreenToClient(window, &at);
      SetWindowPos(item, nullptr, at.x + n, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    }
  }
}

void CIDTrkPsdConfDlg::ReadPassword() {
  WCHAR typed[kMaxChars + 1] = {};
  const int n = GetDlgItemTextW(m_window, kPassword, typed, kMaxChars + 1);
  Clear();
  // The longest head of the text whose narrow form fits the field: no character is cut.
  for (int chars = n; chars > 0; --chars) {
    const int bytes = WideCharToMultiByte(CP_ACP, 0, typed, chars, m_password, kFieldBytes - 1, nullptr, nullptr);
    if (bytes > 0) {
      m_password[bytes] = 0;
      break;
    }
  }
  sealedsecret::Wipe(typed, sizeof typed);
}

INT_PTR CIDTrkPsdConfDlg::OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: OnInitDialog(window); return TRUE;
    case WM_COMMAND:
      if (LOWORD(wParam) == IDOK) {
        ReadPassword();
        m_ok = 1;
        EndDialog(window, 1);
      } else if (LOWORD(wParam) == IDCANCEL) {
        m_ok = 0;
        Clear();
        EndDialog(window, 0);
      }
      return TRUE;
    case WM_HELP: return CallBigHelp(reinterpret_cast<const HELPINFO*>(lParam), kTemplate);
    case WM_DESTROY:
      // The edit's own copy of the text goes with the window; ours stays only after OK.
      if (!m_ok) Clear();
      return FALSE;
    default: return FALSE;
  }
}
