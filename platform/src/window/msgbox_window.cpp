// The window a message box shows, made from its logged record so that a test can look at it:
// the boxes themselves are answered without a window (platform/ui.h).
#include <algorithm>
#include <vector>

#include "platform/ui.h"
#include "window/window_internal.h"
#include "window/window_unimplemented.h"
#include "win/dialog.h"
#include "win/drawing.h"

namespace {

struct BoxButton {
  int id;
  const char16_t* text;
};

std::vector<BoxButton> ButtonsOf(UINT type) {
  switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: return {{IDOK, u"OK"}, {IDCANCEL, u"Cancel"}};
    case MB_ABORTRETRYIGNORE: return {{IDABORT, u"&Abort"}, {IDRETRY, u"&Retry"}, {IDIGNORE, u"&Ignore"}};
    case MB_YESNOCANCEL: return {{IDYES, u"&Yes"}, {IDNO, u"&No"}, {IDCANCEL, u"Cancel"}};
    case MB_YESNO: return {{IDYES, u"&Yes"}, {IDNO, u"&No"}};
    case MB_RETRYCANCEL: return {{IDRETRY, u"&Retry"}, {IDCANCEL, u"Cancel"}};
    case MB_CANCELTRYCONTINUE: return {{IDCANCEL, u"Cancel"}, {IDTRYAGAIN, u"&Try Again"}, {IDCONTINUE, u"&Continue"}};
    default: return {{IDOK, u"OK"}};
  }
}

}  // namespace

namespace platform {

HWND CreateMessageBoxWindow(const MessageBoxRecord& box) {
  if (box.type & MB_ICONMASK) wnd::ReportUnimplemented("message box icons (MB_ICONMASK)");
  std::vector<BoxButton> buttons = ButtonsOf(box.type);
  if (box.type & MB_HELP) buttons.push_back({IDHELP, u"Help"});
  const bool rtl = (box.type & MB_RTLREADING) != 0;
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
  HFONT font = CreateFontIndirectW(&metrics.lfMessageFont);
  // The text's own size, wrapped at five eighths of the screen, as the box measures it.
  HDC measure = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(measure, font);
  RECT text{0, 0, GetSystemMetrics(SM_CXSCREEN) * 5 / 8, 0};
  DrawTextW(measure, box.text.c_str(), -1, &text, DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX);
  SelectObject(measure, old);
  DeleteDC(measure);
  constexpr int kMargin = 12, kButtonWidth = 75, kButtonHeight = 23, kGap = 6;
  const int buttonsWidth = static_cast<int>(buttons.size()) * (kButtonWidth + kGap) - kGap;
  const int clientWidth = std::max<int>(text.right + 2 * kMargin, buttonsWidth + 2 * kMargin);
  const int clientHeight = kMargin + text.bottom + kMargin + kButtonHeight + kMargin;
  const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
  const DWORD exStyle = WS_EX_DLGMODALFRAME | (rtl ? WS_EX_RTLREADING : 0);
  RECT frame{0, 0, clientWidth, clientHeight};
  AdjustWindowRectEx(&frame, style, FALSE, exStyle);
  HWND window = CreateWindowExW(exStyle, u"#32770", box.caption.c_str(), style, 0, 0, frame.right - frame.left,
                                frame.bottom - frame.top, nullptr, nullptr, nullptr, nullptr);
  if (!window) {
    DeleteObject(font);
    return nullptr;
  }
  // The font lives as long as the window: it is a property the window deletes with itself.
  SetPropW(window, u"zo.msgbox.font", font);
  SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  // MB_RIGHT right-aligns the text; MB_RTLREADING gives it the right-to-left reading order.
  const DWORD textStyle = WS_CHILD | WS_VISIBLE | SS_NOPREFIX | ((box.type & MB_RIGHT) ? SS_RIGHT : SS_LEFT);
  HWND label = CreateWindowExW(rtl ? WS_EX_RTLREADING : 0, u"STATIC", box.text.c_str(), textStyle, kMargin, kMargin,
                               clientWidth - 2 * kMargin, text.bottom, window, reinterpret_cast<HMENU>(0xFFFF),
                               nullptr, nullptr);
  SendMessageW(label, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  const size_t defaultIndex = (box.type & MB_DEFMASK) >> 8;
  int x = (clientWidth - buttonsWidth) / 2;
  for (size_t i = 0; i < buttons.size(); ++i, x += kButtonWidth + kGap) {
    const DWORD kind = i == (defaultIndex < buttons.size() ? defaultIndex : 0) ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
    HWND b = CreateWindowExW(0, u"BUTTON", buttons[i].text, WS_CHILD | WS_VISIBLE | WS_TABSTOP | kind, x,
                             clientHeight - kMargin - kButtonHeight, kButtonWidth, kButtonHeight, window,
                             reinterpret_cast<HMENU>(static_cast<uintptr_t>(buttons[i].id)), nullptr, nullptr);
    SendMessageW(b, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  }
  ShowWindow(window, SW_SHOWNA);
  return window;
}

void DestroyMessageBoxWindow(HWND window) {
  HANDLE font = IsWindow(window) ? GetPropW(window, u"zo.msgbox.font") : nullptr;
  DestroyWindow(window);
  if (font) DeleteObject(font);
}

}  // namespace platform
