// Tooltips: the tools a tooltip window keeps, and the tip a user's pointing shows
// (platform::UserHover).
#include <algorithm>

#include "platform/ui.h"
#include "window/window_internal.h"
#include "win/commctrl.h"

namespace wnd {
namespace {

// Keeps each tooltip window's tools, answers the TTM_ messages about them, and shows a tip when a
// pointer rest is simulated. TooltipProc creates a TipData on WM_CREATE and edits its tools;
// UserHover moves the cursor to a control's centre, sends it the mouse messages and calls
// HoverTip, which finds a matching tool, gets its text, sizes the tooltip and leaves the text in
// shown for PaintTip. Getting a text can send WM_NOTIFY to the tool's window, so the tooltip's
// data is looked up again afterwards.
struct TipTool {
  UINT flags = 0;
  HWND window = nullptr;
  UINT_PTR id = 0;
  RECT rect{};
  HINSTANCE instance = nullptr;
  std::u16string text;
  bool callback = false;
  LPARAM param = 0;
};

struct TipData : ControlData {
  std::vector<TipTool> tools;
  bool active = true;
  int maxWidth = -1;
  // Set by HoverTip before the window is shown; PaintTip draws this copy and does not ask the tool
  // again.
  std::u16string shown;
};

// Window and id together identify a tool, so two windows may use the same id. Rectangle, flags and
// text play no part.
bool SameTool(const TipTool& t, const TTTOOLINFOW& info) { return t.window == info.hwnd && t.id == info.uId; }

// The text of a tool: its own, a string resource, or the answer of its window.
std::u16string ToolText(HWND tip, const TipTool& t) {
  if (t.callback) {
    NMTTDISPINFOW info{};
    info.hdr.hwndFrom = tip;
    info.hdr.idFrom = t.id;
    info.hdr.code = TTN_GETDISPINFOW;
    info.uFlags = t.flags;
    info.lParam = t.param;
    // The answering window may write into szText, point lpszText at its own text, or put a string
    // resource id there together with hinst. Starting at szText makes the first way work without
    // touching the pointer.
    info.lpszText = info.szText;
    // The tool's window answers, as it does on Windows.
    SendMessageW(t.window, WM_NOTIFY, t.id, reinterpret_cast<LPARAM>(&info));
    // Ends the text even if the window filled all 80 characters.
    info.szText[79] = 0;
    if (info.hinst && info.lpszText && IS_INTRESOURCE(info.lpszText)) {
      WCHAR buffer[512] = {};
      LoadStringW(info.hinst, static_cast<UINT>(reinterpret_cast<uintptr_t>(info.lpszText)), buffer, 512);
      return buffer;
    }
    if (!info.lpszText) return {};
    // The answer may point into the record or anywhere the window keeps its text.
    return info.lpszText;
  }
  return t.text;
}

void StoreTool(TipTool& t, const TTTOOLINFOW& info) {
  t.flags = info.uFlags;
  t.window = info.hwnd;
  t.id = info.uId;
  t.rect = info.rect;
  t.instance = info.hinst;
  t.param = info.lParam;
  // The callback mark is a special pointer value, not a string, so it is tested before anything
  // reads through lpszText.
  t.callback = info.lpszText == LPSTR_TEXTCALLBACKW;
  if (t.callback) {
    t.text.clear();
  } else if (info.lpszText && IS_INTRESOURCE(info.lpszText) && info.hinst) {
    WCHAR buffer[512] = {};
    LoadStringW(info.hinst, static_cast<UINT>(reinterpret_cast<uintptr_t>(info.lpszText)), buffer, 512);
    t.text = buffer;
  } else {
    t.text = info.lpszText ? info.lpszText : u"";
  }
}

void PaintTip(HWND tip, TipData* d) {
  PAINTSTRUCT ps;
  HDC hdc = BeginPaint(tip, &ps);
  RECT r;
  GetClientRect(tip, &r);
  FillRect(hdc, &r, GetSysColorBrush(COLOR_INFOBK));
  FrameRect(hdc, &r, GetSysColorBrush(COLOR_WINDOWFRAME));
  HFONT font = FontOf(tip);
  HGDIOBJ old = SelectObject(hdc, font ? font : DefaultGuiFont());
  SetBkMode(hdc, TRANSPARENT);
  SetTextColor(hdc, SysColor(COLOR_INFOTEXT));
  RECT text{r.left + 3, r.top + 1, r.right - 3, r.bottom - 1};
  DrawTextW(hdc, d->shown.c_str(), -1, &text, DT_LEFT | DT_TOP | DT_SINGLELINE);
  SelectObject(hdc, old);
  EndPaint(tip, &ps);
}

}  // namespace

LRESULT CALLBACK TooltipProc(HWND tip, UINT message, WPARAM wParam, LPARAM lParam) {
  TipData* d = ControlOf<TipData>(tip);
  if (message == WM_CREATE) {
    // Handled ahead of the null test below, because no TipData exists until this line has run.
    SetControl(tip, std::make_unique<TipData>());
    return 0;
  }
  if (!d) return DefWindowProcW(tip, message, wParam, lParam);
  auto* info = reinterpret_cast<TTTOOLINFOW*>(lParam);
  // The pointer points into the tools vector, so it holds only until a tool is added or removed. A
  // null record finds nothing, which is why cases that found a tool may use info freely.
  auto find = [&]() -> TipTool* {
    if (!info) return nullptr;
    auto it = std::find_if(d->tools.begin(), d->tools.end(), [&](const TipTool& t) { return SameTool(t, *info); });
    return it == d->tools.end() ? nullptr : &*it;
  };
  switch (message) {
    case TTM_ADDTOOLW: {
      if (!info || info->cbSize < offsetof(TTTOOLINFOW, lParam)) return FALSE;
      // Adding a tool that is already there replaces it in place, so window and id stay unique in
      // the list.
      if (TipTool* t = find()) {
        StoreTool(*t, *info);
      } else {
        TipTool tool;
        StoreTool(tool, *info);
        d->tools.push_back(tool);
      }
      return TRUE;
    }
    case TTM_DELTOOLW:
      if (info)
        d->tools.erase(std::remove_if(d->tools.begin(), d->tools.end(), [&](const TipTool& t) { return SameTool(t, *info); }),
                       d->tools.end());
      return 0;
    case TTM_GETTOOLCOUNT:
      return static_cast<LRESULT>(d->tools.size());
    case TTM_UPDATETIPTEXTW:
      if (TipTool* t = find()) {
        TipTool updated = *t;
        // Works on a copy so that the caller's record stays as it was, while the tool keeps its
        // stored flags and rectangle.
        TTTOOLINFOW copy = *info;
        copy.uFlags = t->flags;
        copy.rect = t->rect;
        StoreTool(updated, copy);
        *t = updated;
      }
      return 0;
    case TTM_NEWTOOLRECTW:
      if (TipTool* t = find()) t->rect = info->rect;
      return 0;
    case TTM_GETTOOLINFOW:
    case TTM_SETTOOLINFOW: {
      TipTool* t = find();
      if (!t) return FALSE;
      if (message == TTM_SETTOOLINFOW) {
        StoreTool(*t, *info);
        return TRUE;
      }
      info->uFlags = t->flags;
      info->rect = t->rect;
      info->hinst = t->instance;
      info->lParam = t->param;
      if (t->callback) info->lpszText = LPSTR_TEXTCALLBACKW;
      return TRUE;
    }
    case TTM_GETTEXTW: {
      // wParam: the buffer's size in characters (80 when 0, as older callers assume).
      TipTool* t = find();
      if (!t || !info->lpszText) return 0;
      const std::u16string text = ToolText(tip, *t);
      const size_t capacity = wParam ? static_cast<size_t>(wParam) : 80;
      // One place is kept for the terminator: a capacity of 10 copies at most 9 characters, and a
      // capacity of 1 yields an empty string.
      const size_t n = std::min(text.size(), capacity - 1);
      std::copy_n(text.data(), n, info->lpszText);
      info->lpszText[n] = 0;
      return 0;
    }
    case TTM_ACTIVATE:
      d->active = wParam != 0;
      if (!d->active) ShowWindow(tip, SW_HIDE);
      return 0;
    case TTM_SETMAXTIPWIDTH: {
      const int old = d->maxWidth;
      d->maxWidth = static_cast<int>(lParam);
      return old;
    }
    case TTM_GETMAXTIPWIDTH:
      return d->maxWidth;
    case TTM_POP:
      ShowWindow(tip, SW_HIDE);
      return 0;
    case TTM_SETDELAYTIME:
    case TTM_RELAYEVENT:
    case TTM_TRACKACTIVATE:
    case TTM_TRACKPOSITION:
      return 0;
    case WM_SETFONT:
      With(tip, [&](Window& w) { w.font = reinterpret_cast<HFONT>(wParam); });
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(FontOf(tip));
    case WM_PAINT:
      PaintTip(tip, d);
      return 0;
    case WM_ERASEBKGND:
      // PaintTip fills the whole client area, so erasing first would only add flicker.
      return 1;
    default:
      return DefWindowProcW(tip, message, wParam, lParam);
  }
}

// Shows the tip a tooltip of the calling thread has for the window: the first active
// tooltip with a tool for it (the window itself with TTF_IDISHWND, or a rectangle of it that
// holds the point). Answers the text shown, empty when none.
std::u16string HoverTip(HWND target, POINT at) {
  // The window list is copied under the lock and the lock released before the loop, so the
  // messages sent below run without it.
  for (HWND top : [] {
         std::lock_guard<std::mutex> g(TableLock());
         return TopLevelLocked();
       }()) {
    TipData* d = ControlOf<TipData>(top);
    if (!d || !d->active || !IsOwnThread(top)) continue;
    for (const TipTool& t : d->tools) {
      // With TTF_IDISHWND the id is itself a window handle and is compared with the target.
      // Otherwise the rectangle is in the tool window's client coordinates, and PtInRect leaves
      // out its right and bottom edges.
      const bool hit = (t.flags & TTF_IDISHWND) ? reinterpret_cast<HWND>(t.id) == target
                                                : t.window == target && PtInRect(&t.rect, at);
      if (!hit) continue;
      const std::u16string text = ToolText(top, t);
      // The tool may have changed the tooltip while it was asked.
      d = ControlOf<TipData>(top);
      // The first tool hit settles the search: when its text is empty, no later tool or tooltip is
      // tried.
      if (!d || text.empty()) return {};
      d->shown = text;
      NMHDR show{top, t.id, TTN_SHOW};
      if (t.window) SendMessageW(t.window, WM_NOTIFY, t.id, reinterpret_cast<LPARAM>(&show));
      HDC hdc = GetDC(top);
      HFONT font = FontOf(top);
      HGDIOBJ old = SelectObject(hdc, font ? font : DefaultGuiFont());
      SIZE size{};
      GetTextExtentPoint32W(hdc, text.c_str(), static_cast<int>(text.size()), &size);
      SelectObject(hdc, old);
      ReleaseDC(top, hdc);
      RECT place{};
      GetWindowRect(target, &place);
      // A target at (100, 200) with the point (40, 10) puts the tip at (140, 230). A text of 60 by
      // 13 gives a window of 68 by 17, which leaves 62 by 15 inside PaintTip's margins.
      SetWindowPos(top, HWND_TOPMOST, place.left + at.x, place.top + at.y + 20, size.cx + 8, size.cy + 4,
                   SWP_NOACTIVATE | SWP_SHOWWINDOW);
      // A tip shown again at the same place and size might not be repainted by itself, and would
      // keep the old text.
      InvalidateRect(top, nullptr, TRUE);
      return text;
    }
  }
  return {};
}

}  // namespace wnd

namespace platform {

std::u16string UserHover(HWND control) {
  if (!IsWindow(control)) return {};
  RECT r;
  GetClientRect(control, &r);
  const POINT at{r.right / 2, r.bottom / 2};
  // The pointer comes to rest over the control: the cursor is there (GetCursorPos), the
  // control sets its shape and hears where first, as under a mouse.
  POINT screen = at;
  ClientToScreen(control, &screen);
  SetCursorPos(screen.x, screen.y);
  // Windows sends no WM_SETCURSOR while a window has the mouse captured.
  if (!GetCapture())
    SendMessageW(control, WM_SETCURSOR, reinterpret_cast<WPARAM>(control), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
  // Must come before HoverTip: a tree view notes the item under the pointer here and answers its
  // tooltip's request from it.
  SendMessageW(control, WM_MOUSEMOVE, 0, MAKELPARAM(at.x, at.y));
  std::u16string text = wnd::HoverTip(control, at);
  wnd::PumpUntilIdle();
  return text;
}

}  // namespace platform
