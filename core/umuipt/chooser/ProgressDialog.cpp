// The auto-configuration's progress dialog: the printer's port and a status line that shows
// for 1000 ms and blanks for 300 ms, on the thread the prompt starts for it.
#include <memory>

#include "chooser/ChooserLayout.h"
#include "chooser/ChooserWindows.h"
#include "printerdata/PrinterData.h"
#include "win/dialog.h"
#include <winspool.h>

CUpdDiscoveringDlg::~CUpdDiscoveringDlg() {
  if (Window()) DestroyWindow(Window());
  if (m_font) DeleteObject(m_font);
  if (m_picture) DeleteObject(m_picture);
}

int CUpdDiscoveringDlg::TemplateFor(uint16_t language, bool vistaOrLater) {
  if (chooser::IsRightToLeft(language)) return chooserids::kProgressTemplateRtl;
  return vistaOrLater ? chooserids::kProgressTemplate : chooserids::kProgressTemplateOlder;
}

// The chooser's font for the language, but Bulgarian keeps the default character set (only
// Russian is Cyrillic here).
chooser::FontChoice CUpdDiscoveringDlg::FontFor(uint16_t language, bool vistaOrLater) {
  chooser::FontChoice choice = chooser::SelectUIFont(language, vistaOrLater);
  if ((language & 0xFF) == 2) choice.charset = 1, choice.points = 8;
  return choice;
}

INT_PTR CUpdDiscoveringDlg::DoModal(HWND owner, HINSTANCE module, CPrinterData* printer) {
  if (!printer) return -1;
  m_module = module;
  m_printer = printer;
  m_language = chooser::UiLanguage(printer);
  m_rightToLeft = chooser::IsRightToLeft(m_language);
  m_handled = false;
  const INT_PTR answer =
      RunModal(module, MAKEINTRESOURCEW(TemplateFor(m_language, printer->IsVistaOrLater())), owner);
  m_closeTarget = nullptr;
  m_open = false;
  return answer;
}

// The window the close is posted to is forgotten as the dialog ends: a close after Escape
// finds no window.
void CUpdDiscoveringDlg::Close() {
  if (HWND window = m_closeTarget.load()) PostMessageW(window, WM_DESTROY, 0, 0);
}

void CUpdDiscoveringDlg::OnInitDialog() {
  HWND window = Window();
  if (!m_rightToLeft) m_font = chooser::MakeUIFont(window, FontFor(m_language, m_printer->IsVistaOrLater()), false);
  for (const auto& [control, text] : {std::pair<int, uint32_t>{chooserids::kProgressStatus, chooserstr::kProgressStatus},
                                      {chooserids::kProgressLabel, chooserstr::kProgressLabel}}) {
    if (m_font) SendDlgItemMessageW(window, control, WM_SETFONT, reinterpret_cast<WPARAM>(m_font), TRUE);
    SetItemText(control, chooser::LoadText(m_printer, text));
  }
  SetWindowLongW(window, GWL_STYLE, GetWindowLongW(window, GWL_STYLE) & ~WS_SYSMENU);
  m_noPicture = chooser::IsOemModel(m_printer);
  if (!m_noPicture) {
    m_picture = chooser::LoadPngBitmap(m_module, chooserids::kLogoPicture, GetSysColor(COLOR_BTNFACE));
    SendDlgItemMessageW(window, chooserids::kProgressPicture, STM_SETIMAGE, IMAGE_BITMAP,
                        reinterpret_cast<LPARAM>(m_picture));
  }
  SetWindowTextW(window, m_printer->GetDriverName());
  DWORD needed = 0;
  (void)m_printer->GetPrinterInfo(2, nullptr, 0, reinterpret_cast<uint32_t*>(&needed));
  if (needed >= sizeof(PRINTER_INFO_2W)) {
    auto buffer = std::make_unique<BYTE[]>(needed);
    uint32_t size = needed;
    const auto* info = reinterpret_cast<const PRINTER_INFO_2W*>(buffer.get());
    if (m_printer->GetPrinterInfo(2, buffer.get(), needed, &size) && info->pPortName)
      SetItemText(chooserids::kProgressPort, info->pPortName);
  }
  ShowWindow(window, SW_SHOW);
  UpdateWindow(window);
  SetForegroundWindow(window);
  m_status = chooser::LoadText(m_printer, chooserstr::kProgressStatus).substr(0, 259);
  SetTimer(window, chooserids::kProgressTimer, 1000, nullptr);
  m_closeTarget = window;
  m_open = true;
}

void CUpdDiscoveringDlg::OnTimer() {
  m_blank = !m_blank;
  SetItemText(chooserids::kProgressStatus, m_blank ? std::u16string() : m_status);
  SetTimer(Window(), chooserids::kProgressTimer, m_blank ? 300 : 1000, nullptr);
}

INT_PTR CUpdDiscoveringDlg::OnMessage(UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      m_handled = false;
      OnInitDialog();
      m_handled = true;
      return FALSE;
    case WM_COMMAND:
      m_handled = false;
      if (LOWORD(wParam) == IDCANCEL) {
        m_closeTarget = nullptr;
        EndDialog(Window(), 0);
      }
      m_handled = true;
      return FALSE;
    case WM_TIMER:
      m_handled = false;
      if (wParam == chooserids::kProgressTimer) OnTimer();
      m_handled = true;
      return FALSE;
    case WM_PAINT: {
      // The logo is the picture control's own (drawn at its top-left at its natural size).
      PAINTSTRUCT paint{};
      BeginPaint(Window(), &paint);
      EndPaint(Window(), &paint);
      return TRUE;
    }
    case WM_DESTROY:
      // The close the prompt posts (the window itself goes when the dialog's loop ends).
      m_handled = false;
      m_closeTarget = nullptr;
      EndDialog(Window(), 0);
      m_handled = true;
      return FALSE;
    default:
      return FALSE;
  }
}
