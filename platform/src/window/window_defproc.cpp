// The default window procedure, procedure calls in both character sets, and the input
// calls a headless machine answers: keys, cursor, capture, hot keys, beeps.
#include <algorithm>
#include <atomic>
#include <cstring>

#include "window/window_internal.h"
#include "window/window_unimplemented.h"
#include "win/system.h"

namespace wnd {
namespace {

std::atomic<int> g_cursorCount{0};
std::atomic<HCURSOR> g_cursor{nullptr};
POINT g_cursorPos{512, 384};
// The rectangle the cursor is held in (right and bottom exclusive), with g_keysLock; the
// whole screen while no program confines it.
RECT g_cursorClip{0, 0, 1024, 768};
std::mutex g_keysLock;
BYTE g_keys[256] = {};

// Called with g_keysLock held.
void HoldCursorInClip() {
  g_cursorPos.x = std::clamp(g_cursorPos.x, g_cursorClip.left, g_cursorClip.right - 1);
  g_cursorPos.y = std::clamp(g_cursorPos.y, g_cursorClip.top, g_cursorClip.bottom - 1);
}

LRESULT CopyText(const std::u16string& text, WPARAM size, LPARAM buffer) {
  auto* out = reinterpret_cast<WCHAR*>(buffer);
  if (!out || size == 0) return 0;
  const size_t units = std::min(text.size(), static_cast<size_t>(size - 1));
  std::copy_n(text.data(), units, out);
  out[units] = 0;
  return static_cast<LRESULT>(units);
}

// Messages whose lParam is a text the A calls convert.
bool TakesText(UINT message) {
  switch (message) {
    case WM_SETTEXT:
    case CB_ADDSTRING:
    case CB_INSERTSTRING:
    case CB_FINDSTRING:
    case CB_FINDSTRINGEXACT:
    case CB_SELECTSTRING:
    case LB_ADDSTRING:
    case LB_INSERTSTRING:
    case LB_FINDSTRING:
    case LB_FINDSTRINGEXACT:
    case LB_SELECTSTRING:
    case EM_REPLACESEL:
      return true;
    default:
      return false;
  }
}

}  // namespace

void SetKeyDown(int key, bool down) {
  std::lock_guard<std::mutex> g(g_keysLock);
  g_keys[key & 0xFF] = down ? 0x80 : 0;
}

}  // namespace wnd

using namespace wnd;

extern "C" {

LRESULT WINAPI DefWindowProcW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_NCCREATE: {
      auto* cs = reinterpret_cast<CREATESTRUCTW*>(lParam);
      if (cs && cs->lpszName) StoreText(window, cs->lpszName);
      return TRUE;
    }
    case WM_SETTEXT:
      StoreText(window, lParam ? std::u16string(reinterpret_cast<LPCWSTR>(lParam)) : std::u16string());
      InvalidateRect(window, nullptr, TRUE);
      return TRUE;
    case WM_GETTEXT:
      return CopyText(TextOf(window), wParam, lParam);
    case WM_GETTEXTLENGTH:
      return static_cast<LRESULT>(TextOf(window).size());
    case WM_CLOSE:
      DestroyWindow(window);
      return 0;
    case WM_SYSCOMMAND:
      if ((wParam & 0xFFF0) == SC_CLOSE) SendMessageW(window, WM_CLOSE, 0, 0);
      if ((wParam & 0xFFF0) == SC_CONTEXTHELP && (GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_CONTEXTHELP))
        MyQueue()->contextHelp = window;
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      BeginPaint(window, &ps);
      EndPaint(window, &ps);
      return 0;
    }
    case WM_ERASEBKGND: {
      HBRUSH brush = reinterpret_cast<HBRUSH>(GetClassLongPtrW(window, GCLP_HBRBACKGROUND));
      if (!brush) return 0;
      if (reinterpret_cast<uintptr_t>(brush) <= 31) brush = GetSysColorBrush(static_cast<int>(reinterpret_cast<uintptr_t>(brush)) - 1);
      RECT r;
      GetClientRect(window, &r);
      FillRect(reinterpret_cast<HDC>(wParam), &r, brush);
      return 1;
    }
    case WM_NCHITTEST:
      return HTCLIENT;
    case WM_MOUSEACTIVATE:
      return MA_ACTIVATE;
    case WM_NOTIFYFORMAT:
      return IsWindowUnicode(window) ? NFR_UNICODE : NFR_ANSI;
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC: {
      HDC hdc = reinterpret_cast<HDC>(wParam);
      const bool white = message == WM_CTLCOLOREDIT || message == WM_CTLCOLORLISTBOX;
      SetTextColor(hdc, GetSysColor(COLOR_WINDOWTEXT));
      SetBkColor(hdc, GetSysColor(white ? COLOR_WINDOW : COLOR_BTNFACE));
      return reinterpret_cast<LRESULT>(GetSysColorBrush(white ? COLOR_WINDOW : COLOR_BTNFACE));
    }
    case WM_WINDOWPOSCHANGED: {
      auto* pos = reinterpret_cast<WINDOWPOS*>(lParam);
      RECT client;
      GetClientRect(window, &client);
      if (!(pos->flags & SWP_NOSIZE)) CallProc(window, WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.right, client.bottom));
      if (!(pos->flags & SWP_NOMOVE)) {
        POINT off = ClientOffset(window);
        CallProc(window, WM_MOVE, 0, MAKELPARAM(pos->x + off.x, pos->y + off.y));
      }
      return 0;
    }
    case WM_RBUTTONUP: {
      // The release of the right button asks for the window's context menu at that point.
      POINT at{static_cast<int16_t>(LOWORD(lParam)), static_cast<int16_t>(HIWORD(lParam))};
      ClientToScreen(window, &at);
      return SendMessageW(window, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(window), MAKELPARAM(at.x, at.y));
    }
    case WM_SETCURSOR: {
      // A child's parent may set the cursor first; otherwise over the client area the class's
      // cursor is set (none: the cursor stays).
      if (HWND parent = ParentOf(window))
        if (SendMessageW(parent, WM_SETCURSOR, wParam, lParam)) return TRUE;
      if (static_cast<int16_t>(LOWORD(lParam)) != HTCLIENT) return FALSE;
      HCURSOR cursor = nullptr;
      With(window, [&](Window& w) { cursor = w.cls ? w.cls->cursor : nullptr; });
      if (cursor) SetCursor(cursor);
      return FALSE;
    }
    case WM_CONTEXTMENU:
    case WM_HELP:
      // A child passes these to its parent.
      if (HWND parent = ParentOf(window)) return SendMessageW(parent, message, wParam, lParam);
      return message == WM_HELP ? TRUE : 0;
    case WM_SETREDRAW:
      With(window, [&](Window& w) { w.redraw = wParam != 0; });
      if (wParam) InvalidateRect(window, nullptr, TRUE);
      return 0;
    case WM_SETICON:
    case WM_GETICON: {
      // The icons are kept and answered; the caption draws none (said once).
      const char16_t* slot = wParam == ICON_BIG ? u"zo.icon.big" : u"zo.icon.small";
      HANDLE previous = GetPropW(window, slot);
      if (message == WM_SETICON) {
        ReportUnimplemented("WM_SETICON (the caption's icon is not drawn)");
        if (lParam) SetPropW(window, slot, reinterpret_cast<HANDLE>(lParam));
        else RemovePropW(window, slot);
      }
      return reinterpret_cast<LRESULT>(previous);
    }
    case WM_KEYDOWN:
      if (wParam == VK_F1) {
        HELPINFO info{sizeof(HELPINFO), HELPINFO_WINDOW, IdOf(window), window, 0, {0, 0}};
        SendMessageW(window, WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
      }
      return 0;
    default:
      // A control class's own message that its procedure passed on is one it does not build.
      ReportUnansweredMessage(window, message);
      return 0;
  }
}

LRESULT WINAPI DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_SETTEXT) {
    std::u16string w = Wide(reinterpret_cast<LPCSTR>(lParam));
    return DefWindowProcW(window, message, wParam, reinterpret_cast<LPARAM>(w.c_str()));
  }
  if (message == WM_GETTEXT) {
    std::string n = Narrow(TextOf(window));
    auto* out = reinterpret_cast<char*>(lParam);
    if (!out || wParam == 0) return 0;
    const size_t units = std::min(n.size(), static_cast<size_t>(wParam - 1));
    std::memcpy(out, n.data(), units);
    out[units] = 0;
    return static_cast<LRESULT>(units);
  }
  if (message == WM_GETTEXTLENGTH) return static_cast<LRESULT>(Narrow(TextOf(window)).size());
  return DefWindowProcW(window, message, wParam, lParam);
}

LRESULT WINAPI CallWindowProcW(WNDPROC proc, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return proc ? proc(window, message, wParam, lParam) : 0;
}

LRESULT WINAPI CallWindowProcA(WNDPROC proc, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return proc ? proc(window, message, wParam, lParam) : 0;
}

// The A calls convert the texts of the messages that carry one in lParam, and the texts
// WM_GETTEXT, CB_GETLBTEXT and LB_GETTEXT answer.
LRESULT WINAPI SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (TakesText(message) && lParam) {
    std::u16string w = Wide(reinterpret_cast<LPCSTR>(lParam));
    return SendMessageW(window, message, wParam, reinterpret_cast<LPARAM>(w.c_str()));
  }
  if (message == WM_GETTEXT) {
    std::u16string w(wParam ? static_cast<size_t>(GetWindowTextLengthW(window)) + 1 : 1, u'\0');
    SendMessageW(window, WM_GETTEXT, w.size(), reinterpret_cast<LPARAM>(w.data()));
    std::string n = Narrow(std::u16string(w.c_str()));
    auto* out = reinterpret_cast<char*>(lParam);
    if (!out || wParam == 0) return 0;
    const size_t units = std::min(n.size(), static_cast<size_t>(wParam - 1));
    std::memcpy(out, n.data(), units);
    out[units] = 0;
    return static_cast<LRESULT>(units);
  }
  if (message == WM_GETTEXTLENGTH) return GetWindowTextLengthA(window);
  if (message == CB_GETLBTEXT || message == LB_GETTEXT) {
    const UINT lenMessage = message == CB_GETLBTEXT ? CB_GETLBTEXTLEN : LB_GETTEXTLEN;
    LRESULT len = SendMessageW(window, lenMessage, wParam, 0);
    if (len < 0) return len;
    std::u16string w(static_cast<size_t>(len) + 1, u'\0');
    SendMessageW(window, message, wParam, reinterpret_cast<LPARAM>(w.data()));
    std::string n = Narrow(std::u16string(w.c_str()));
    if (lParam) std::memcpy(reinterpret_cast<char*>(lParam), n.c_str(), n.size() + 1);
    return static_cast<LRESULT>(n.size());
  }
  return SendMessageW(window, message, wParam, lParam);
}

BOOL WINAPI PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return PostMessageW(window, message, wParam, lParam);
}

SHORT WINAPI GetKeyState(int key) {
  std::lock_guard<std::mutex> g(g_keysLock);
  return static_cast<SHORT>(g_keys[key & 0xFF] & 0x80 ? 0x8000 : 0);
}

SHORT WINAPI GetAsyncKeyState(int key) { return GetKeyState(key); }

void WINAPI keybd_event(BYTE key, BYTE scan, DWORD flags, ULONG_PTR) {
  const bool up = (flags & KEYEVENTF_KEYUP) != 0;
  HWND focus = GetFocus();
  if (key == VK_SHIFT || key == VK_CONTROL || key == VK_MENU) SetKeyDown(key, !up);
  LPARAM lp = 1 | (static_cast<LPARAM>(scan) << 16) | ((flags & KEYEVENTF_EXTENDEDKEY) ? (1 << 24) : 0);
  if (up) lp |= static_cast<LPARAM>(0xC0000000u);
  const bool modifier = key == VK_SHIFT || key == VK_CONTROL || key == VK_MENU;
  if (!up && !modifier && TakeHotKey(HeldModifiers(), key)) return;
  if (focus) PostMessageW(focus, up ? WM_KEYUP : WM_KEYDOWN, key, lp);
}

BOOL WINAPI MessageBeep(UINT) { return TRUE; }

HCURSOR WINAPI LoadCursorW(HINSTANCE, LPCWSTR name) {
  return reinterpret_cast<HCURSOR>(0x30000 + (reinterpret_cast<uintptr_t>(name) & 0xFFFF));
}
HCURSOR WINAPI LoadCursorA(HINSTANCE instance, LPCSTR name) {
  return LoadCursorW(instance, reinterpret_cast<LPCWSTR>(name));
}
HICON WINAPI LoadIconW(HINSTANCE, LPCWSTR name) {
  return reinterpret_cast<HICON>(0x40000 + (reinterpret_cast<uintptr_t>(name) & 0xFFFF));
}
HCURSOR WINAPI SetCursor(HCURSOR cursor) { return g_cursor.exchange(cursor); }
HCURSOR WINAPI GetCursor(void) { return g_cursor.load(); }
int WINAPI ShowCursor(BOOL show) { return show ? ++g_cursorCount : --g_cursorCount; }
BOOL WINAPI GetCursorPos(LPPOINT point) {
  if (!point) return FALSE;
  std::lock_guard<std::mutex> g(g_keysLock);
  *point = g_cursorPos;
  return TRUE;
}
BOOL WINAPI SetCursorPos(int x, int y) {
  std::lock_guard<std::mutex> g(g_keysLock);
  g_cursorPos = POINT{x, y};
  HoldCursorInClip();
  return TRUE;
}
BOOL WINAPI ClipCursor(const RECT* rect) {
  const RECT screen{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  RECT clip = screen;
  if (rect && !IntersectRect(&clip, rect, &screen)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::lock_guard<std::mutex> g(g_keysLock);
  g_cursorClip = clip;
  HoldCursorInClip();
  return TRUE;
}
BOOL WINAPI GetClipCursor(LPRECT rect) {
  if (!rect) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::lock_guard<std::mutex> g(g_keysLock);
  *rect = g_cursorClip;
  return TRUE;
}
BOOL WINAPI DestroyIcon(HICON) { return TRUE; }

BOOL WINAPI SetRect(LPRECT rect, int left, int top, int right, int bottom) {
  if (!rect) return FALSE;
  *rect = RECT{left, top, right, bottom};
  return TRUE;
}
BOOL WINAPI SetRectEmpty(LPRECT rect) { return SetRect(rect, 0, 0, 0, 0); }
BOOL WINAPI IsRectEmpty(const RECT* rect) { return !rect || rect->right <= rect->left || rect->bottom <= rect->top; }
BOOL WINAPI CopyRect(LPRECT to, const RECT* from) {
  if (!to || !from) return FALSE;
  *to = *from;
  return TRUE;
}
BOOL WINAPI InflateRect(LPRECT rect, int dx, int dy) {
  if (!rect) return FALSE;
  rect->left -= dx;
  rect->right += dx;
  rect->top -= dy;
  rect->bottom += dy;
  return TRUE;
}
BOOL WINAPI OffsetRect(LPRECT rect, int dx, int dy) {
  if (!rect) return FALSE;
  rect->left += dx;
  rect->right += dx;
  rect->top += dy;
  rect->bottom += dy;
  return TRUE;
}
BOOL WINAPI PtInRect(const RECT* rect, POINT p) {
  return rect && p.x >= rect->left && p.x < rect->right && p.y >= rect->top && p.y < rect->bottom;
}
BOOL WINAPI UnionRect(LPRECT out, const RECT* a, const RECT* b) {
  if (!out || !a || !b) return FALSE;
  if (IsRectEmpty(a)) *out = *b;
  else if (IsRectEmpty(b)) *out = *a;
  else *out = RECT{std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right), std::max(a->bottom, b->bottom)};
  return !IsRectEmpty(out);
}
BOOL WINAPI EqualRect(const RECT* a, const RECT* b) {
  return a && b && a->left == b->left && a->top == b->top && a->right == b->right && a->bottom == b->bottom;
}

}  // extern "C"
