// Dialogs: templates, creation, the modal loop and its script, DefDlgProc, keyboard
// navigation and the dialog-item calls.
#include <algorithm>
#include <atomic>
#include <cstring>

#include "platform/ui.h"
#include "window/dialog_template.h"
#include "window/window_internal.h"
#include "win/system.h"

namespace wnd {
namespace {

struct DialogData : ControlData {
  HFONT font = nullptr;
  bool ownsFont = false;
  SIZE base{8, 16};
  bool modal = false;
  bool ended = false;
  INT_PTR result = 0;
  HWND savedFocus = nullptr;
  int defId = IDOK;
  ~DialogData() override {
    if (ownsFont && font) DeleteObject(font);
  }
};

struct Script {
  std::mutex lock;
  std::deque<platform::DialogStep> steps;
  std::atomic<DWORD> idleMs{3000};
};
Script& S() {
  static Script* s = new Script;
  return *s;
}

bool IsTabCandidate(HWND h) {
  const DWORD style = StyleOf(h);
  return (style & WS_VISIBLE) && !(style & WS_DISABLED);
}

// The controls of a dialog in tab order: children in z-order, entering the children of a
// WS_EX_CONTROLPARENT child (a page inside a sheet) in its place.
void Flatten(HWND parent, std::vector<HWND>& out) {
  for (HWND c : ChildrenOf(parent)) {
    if (!(StyleOf(c) & WS_VISIBLE)) continue;
    if (ExStyleOf(c) & WS_EX_CONTROLPARENT) Flatten(c, out);
    else out.push_back(c);
  }
}

void DlgSetFocus(HWND control) {
  if (!control) return;
  if (SendMessageW(control, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) SendMessageW(control, EM_SETSEL, 0, -1);
  SetFocus(control);
}

DialogData* DataOf(HWND dialog) { return ControlOf<DialogData>(dialog); }

UINT ButtonType(HWND h) {
  WCHAR cls[16] = {};
  GetClassNameW(h, cls, 16);
  if (Upper(cls) != u"BUTTON") return 0xFFFF;
  return StyleOf(h) & BS_TYPEMASK;
}

thread_local bool t_nextDialogAnsi = false;

// Marks the A dialog calls' dialogs for the time of one call.
struct AnsiDialogCall {
  AnsiDialogCall() { t_nextDialogAnsi = true; }
  ~AnsiDialogCall() { t_nextDialogAnsi = false; }
};

HWND CreateFromTemplate(HINSTANCE instance, const DialogTemplate& t, HWND parent, DLGPROC proc, LPARAM param,
                        bool modal) {
  EnsureSystemClasses();
  // Only the dialog of the A call itself is ANSI, not a dialog its procedure opens.
  const bool ansi = t_nextDialogAnsi;
  t_nextDialogAnsi = false;
  HFONT font = nullptr;
  bool ownsFont = false;
  if (t.style & DS_SETFONT) {
    if (t.pointSize == 0x7FFF) {
      font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    } else {
      font = CreateFontW(-MulDiv(t.pointSize, 96, 72), 0, 0, 0, t.weight ? t.weight : FW_NORMAL, t.italic, 0, 0,
                         t.charset ? t.charset : DEFAULT_CHARSET, 0, 0, 0, 0, t.face.c_str());
      ownsFont = true;
    }
  } else {
    font = static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
  }
  const SIZE base = BaseUnitsOf(font);
  auto px = [&](int dlu, bool horizontal) { return MulDiv(dlu, horizontal ? base.cx : base.cy, horizontal ? 4 : 8); };
  DWORD style = t.style & ~static_cast<DWORD>(WS_VISIBLE);
  DWORD exStyle = t.exStyle;
  if (style & DS_MODALFRAME) exStyle |= WS_EX_DLGMODALFRAME;
  if (style & DS_CONTEXTHELP) exStyle |= WS_EX_CONTEXTHELP;
  if (style & DS_CONTROL) {
    style = (style & ~static_cast<DWORD>(WS_POPUP | WS_CAPTION | WS_SYSMENU)) | WS_CHILD;
    exStyle |= WS_EX_CONTROLPARENT;
  }
  if (modal) style &= ~static_cast<DWORD>(WS_CHILD);
  RECT r{0, 0, px(t.cx, true), px(t.cy, false)};
  AdjustWindowRectEx(&r, style, FALSE, exStyle);
  int x = px(t.x, true), y = px(t.y, false);
  if (!(style & WS_CHILD)) {
    if (style & DS_CENTER) {
      x = (GetSystemMetrics(SM_CXSCREEN) - (r.right - r.left)) / 2;
      y = (GetSystemMetrics(SM_CYSCREEN) - (r.bottom - r.top)) / 2;
    } else if (parent && !(style & DS_ABSALIGN)) {
      POINT origin{0, 0};
      ClientToScreen(parent, &origin);
      x += origin.x;
      y += origin.y;
    }
  }
  std::u16string cls = t.cls.empty() ? std::u16string(u"#32770") : t.cls;
  HWND dialog = CreateWindowExW(exStyle, cls.c_str(), t.title.c_str(), style, x, y, r.right - r.left,
                                r.bottom - r.top, parent, nullptr, instance, reinterpret_cast<LPVOID>(param));
  if (!dialog) {
    if (ownsFont) DeleteObject(font);
    return nullptr;
  }
  if (ansi) With(dialog, [](Window& w) { w.ansi = true; });
  auto data = std::make_unique<DialogData>();
  data->font = font;
  data->ownsFont = ownsFont;
  data->base = base;
  data->modal = modal;
  SetControl(dialog, std::move(data));
  With(dialog, [&](Window& w) { w.font = font; });
  SetWindowLongPtrW(dialog, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(proc));
  if (t.style & DS_SETFONT) SendMessageW(dialog, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  for (const DialogItem& item : t.items) {
    DWORD itemStyle = item.style | WS_CHILD;
    DWORD itemEx = item.exStyle | WS_EX_NOPARENTNOTIFY;
    const std::u16string upper = Upper(item.cls);
    // As the dialog manager does, a bordered control of any class gets the sunken client edge.
    if (itemStyle & WS_BORDER) {
      itemStyle &= ~static_cast<DWORD>(WS_BORDER);
      itemEx |= WS_EX_CLIENTEDGE;
    }
    // In a right-to-left dialog the window manager mirrors the item's place and gives it
    // the layout.
    HWND control = CreateWindowExW(itemEx, item.cls.c_str(), item.title.c_str(), itemStyle, px(item.x, true),
                                   px(item.y, false), px(item.cx, true), px(item.cy, false), dialog,
                                   reinterpret_cast<HMENU>(static_cast<uintptr_t>(item.id)), instance,
                                   item.extra.empty() ? nullptr : const_cast<uint8_t*>(item.extra.data()));
    if (!control) {
      if (!(t.style & DS_NOFAILCREATE)) {
        std::string line = "dialog: control " + std::to_string(item.id) + " of class " + Narrow(item.cls) +
                           " could not be made";
        OutputDebugStringA(line.c_str());
        DestroyWindow(dialog);
        return nullptr;
      }
      continue;
    }
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    if (upper == u"BUTTON" && (itemStyle & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
      if (DialogData* d = DataOf(dialog)) d->defId = static_cast<int>(item.id);
  }
  HWND first = GetNextDlgTabItem(dialog, nullptr, FALSE);
  if (SendMessageW(dialog, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), param) && IsWindow(dialog))
    DlgSetFocus(first);
  if (IsWindow(dialog) && (t.style & WS_VISIBLE) && !modal) ShowWindow(dialog, SW_SHOWNORMAL);
  return IsWindow(dialog) ? dialog : nullptr;
}

INT_PTR ModalLoop(HWND dialog) {
  HWND owner = GetWindow(dialog, GW_OWNER);
  const bool disableOwner = owner && IsWindowEnabled(owner);
  if (disableOwner) EnableWindow(owner, FALSE);
  ShowWindow(dialog, SW_SHOWNORMAL);
  auto lastStep = std::chrono::steady_clock::now();
  int cancels = 0;
  for (;;) {
    DialogData* d = DataOf(dialog);
    if (!d || d->ended) break;
    MSG msg;
    if (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) {
        PostQuitMessage(static_cast<int>(msg.wParam));
        break;
      }
      if (!IsDialogMessageW(dialog, &msg)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
      }
      continue;
    }
    if (DialogScriptStep(dialog)) {
      lastStep = std::chrono::steady_clock::now();
      continue;
    }
    const auto idle = std::chrono::milliseconds(DialogIdleMs());
    if (std::chrono::steady_clock::now() - lastStep >= idle) {
      std::string line = "dialog: no user step for " + std::to_string(DialogIdleMs()) + " ms; the dialog is cancelled";
      OutputDebugStringA(line.c_str());
      if (cancels++ == 0) PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDCANCEL)));
      else EndDialog(dialog, IDCANCEL);
      lastStep = std::chrono::steady_clock::now();
      continue;
    }
    NextMessage(&msg, nullptr, 0, 0, false, true, lastStep + idle);
  }
  INT_PTR result = -1;
  if (DialogData* d = DataOf(dialog)) result = d->ended ? d->result : -1;
  if (disableOwner && IsWindow(owner)) EnableWindow(owner, TRUE);
  if (IsWindow(dialog)) DestroyWindow(dialog);
  return result;
}

INT_PTR DialogBoxFrom(HINSTANCE instance, const DialogTemplate* t, HWND parent, DLGPROC proc, LPARAM param) {
  if (!t) return -1;
  if (parent && !IsWindow(parent)) parent = nullptr;
  HWND dialog = CreateFromTemplate(instance, *t, parent, proc, param, true);
  if (!dialog) return -1;
  return ModalLoop(dialog);
}

}  // namespace

bool LoadDialogTemplate(HINSTANCE instance, LPCWSTR name, DialogTemplate* t) {
  HRSRC found = FindResourceW(instance, name, RT_DIALOG);
  if (!found) return false;
  const void* data = LockResource(LoadResource(instance, found));
  if (!data || !ParseDialogTemplate(data, SizeofResource(instance, found), t)) {
    SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
    return false;
  }
  return true;
}

HWND CreateDialogFromTemplate(HINSTANCE instance, const DialogTemplate& t, HWND parent, DLGPROC proc, LPARAM param,
                              bool modal) {
  return CreateFromTemplate(instance, t, parent, proc, param, modal);
}

INT_PTR RunModalDialog(HWND dialog) { return ModalLoop(dialog); }

bool IsDialog(HWND window) { return DataOf(window) != nullptr; }

SIZE BaseUnitsOf(HFONT font) {
  HDC hdc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(hdc, font);
  static const char16_t kLetters[] = u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  SIZE size{};
  TEXTMETRICW tm{};
  GetTextExtentPoint32W(hdc, kLetters, 52, &size);
  GetTextMetricsW(hdc, &tm);
  SelectObject(hdc, old);
  DeleteDC(hdc);
  SIZE base{(size.cx / 26 + 1) / 2, tm.tmHeight};
  if (base.cx <= 0) base.cx = 6;
  if (base.cy <= 0) base.cy = 13;
  return base;
}

HWND DialogOf(HWND window) {
  HWND found = nullptr;
  for (HWND h = window; h; h = ParentOf(h))
    if (IsDialog(h)) found = h;
  return found;
}

bool DialogScriptStep(HWND dialog) {
  platform::DialogStep step;
  {
    std::lock_guard<std::mutex> g(S().lock);
    if (S().steps.empty()) return false;
    step = std::move(S().steps.front());
    S().steps.pop_front();
  }
  step(dialog);
  return true;
}

DWORD DialogIdleMs() { return S().idleMs.load(); }

void PumpUntilIdle() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(msg.wParam));
      return;
    }
    HWND dialog = msg.hwnd ? DialogOf(msg.hwnd) : nullptr;
    if (dialog && IsDialogMessageW(dialog, &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

}  // namespace wnd

namespace platform {

void AddDialogSteps(std::vector<DialogStep> steps) {
  std::lock_guard<std::mutex> g(wnd::S().lock);
  for (auto& s : steps) wnd::S().steps.push_back(std::move(s));
}
void ClearDialogSteps() {
  std::lock_guard<std::mutex> g(wnd::S().lock);
  wnd::S().steps.clear();
}
size_t PendingDialogSteps() {
  std::lock_guard<std::mutex> g(wnd::S().lock);
  return wnd::S().steps.size();
}
void SetDialogIdleTime(DWORD milliseconds) { wnd::S().idleMs.store(milliseconds); }
void PumpMessages() { wnd::PumpUntilIdle(); }

}  // namespace platform

using namespace wnd;

extern "C" {

HWND WINAPI CreateDialogIndirectParamW(HINSTANCE instance, LPCDLGTEMPLATEW tmpl, HWND parent, DLGPROC proc,
                                       LPARAM param) {
  DialogTemplate t;
  if (!tmpl || !ParseDialogTemplate(tmpl, 0, &t)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return CreateFromTemplate(instance, t, parent, proc, param, false);
}

HWND WINAPI CreateDialogIndirectParamA(HINSTANCE instance, LPCDLGTEMPLATEA tmpl, HWND parent, DLGPROC proc,
                                       LPARAM param) {
  AnsiDialogCall ansi;
  return CreateDialogIndirectParamW(instance, tmpl, parent, proc, param);
}

HWND WINAPI CreateDialogParamW(HINSTANCE instance, LPCWSTR name, HWND parent, DLGPROC proc, LPARAM param) {
  DialogTemplate t;
  if (!LoadDialogTemplate(instance, name, &t)) return nullptr;
  return CreateFromTemplate(instance, t, parent, proc, param, false);
}

HWND WINAPI CreateDialogParamA(HINSTANCE instance, LPCSTR name, HWND parent, DLGPROC proc, LPARAM param) {
  AnsiDialogCall ansi;
  std::u16string w = IS_INTRESOURCE(name) ? std::u16string() : Wide(name);
  return CreateDialogParamW(instance, IS_INTRESOURCE(name) ? reinterpret_cast<LPCWSTR>(name) : w.c_str(), parent,
                            proc, param);
}

INT_PTR WINAPI DialogBoxIndirectParamW(HINSTANCE instance, LPCDLGTEMPLATEW tmpl, HWND parent, DLGPROC proc,
                                       LPARAM param) {
  DialogTemplate t;
  if (!tmpl || !ParseDialogTemplate(tmpl, 0, &t)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return -1;
  }
  return DialogBoxFrom(instance, &t, parent, proc, param);
}

INT_PTR WINAPI DialogBoxIndirectParamA(HINSTANCE instance, LPCDLGTEMPLATEA tmpl, HWND parent, DLGPROC proc,
                                       LPARAM param) {
  AnsiDialogCall ansi;
  return DialogBoxIndirectParamW(instance, tmpl, parent, proc, param);
}

INT_PTR WINAPI DialogBoxParamW(HINSTANCE instance, LPCWSTR name, HWND parent, DLGPROC proc, LPARAM param) {
  DialogTemplate t;
  if (!LoadDialogTemplate(instance, name, &t)) return -1;
  return DialogBoxFrom(instance, &t, parent, proc, param);
}

INT_PTR WINAPI DialogBoxParamA(HINSTANCE instance, LPCSTR name, HWND parent, DLGPROC proc, LPARAM param) {
  AnsiDialogCall ansi;
  std::u16string w = IS_INTRESOURCE(name) ? std::u16string() : Wide(name);
  return DialogBoxParamW(instance, IS_INTRESOURCE(name) ? reinterpret_cast<LPCWSTR>(name) : w.c_str(), parent, proc,
                         param);
}

BOOL WINAPI EndDialog(HWND dialog, INT_PTR result) {
  DialogData* d = DataOf(dialog);
  if (!d) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  d->ended = true;
  d->result = result;
  if (d->modal) {
    HWND owner = GetWindow(dialog, GW_OWNER);
    if (owner) EnableWindow(owner, TRUE);
    HWND focus = GetFocus();
    if (focus && (focus == dialog || IsChild(dialog, focus))) SetFocus(owner);
  }
  ShowWindow(dialog, SW_HIDE);
  WakeThread(ThreadOf(dialog));
  return TRUE;
}

LRESULT WINAPI DefDlgProcW(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  auto proc = reinterpret_cast<DLGPROC>(GetWindowLongPtrW(dialog, DWLP_DLGPROC));
  if (proc) {
    SetWindowLongPtrW(dialog, DWLP_MSGRESULT, 0);
    INT_PTR handled = proc(dialog, message, wParam, lParam);
    if (handled) {
      switch (message) {
        case WM_INITDIALOG:
        case WM_CTLCOLORMSGBOX:
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORLISTBOX:
        case WM_CTLCOLORBTN:
        case WM_CTLCOLORDLG:
        case WM_CTLCOLORSCROLLBAR:
        case WM_CTLCOLORSTATIC:
        case WM_VKEYTOITEM:
        case WM_CHARTOITEM:
          return handled;
        default:
          return IsWindow(dialog) ? GetWindowLongPtrW(dialog, DWLP_MSGRESULT) : 0;
      }
    }
    if (message == WM_INITDIALOG) return 0;
  }
  DialogData* d = DataOf(dialog);
  switch (message) {
    case WM_ERASEBKGND: {
      RECT r;
      GetClientRect(dialog, &r);
      HBRUSH brush = reinterpret_cast<HBRUSH>(SendMessageW(dialog, WM_CTLCOLORDLG, wParam, reinterpret_cast<LPARAM>(dialog)));
      FillRect(reinterpret_cast<HDC>(wParam), &r, brush ? brush : GetSysColorBrush(COLOR_BTNFACE));
      return 1;
    }
    case WM_SETFONT:
      With(dialog, [&](Window& w) { w.font = reinterpret_cast<HFONT>(wParam); });
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(FontOf(dialog));
    case WM_CLOSE: {
      HWND cancel = GetDlgItem(dialog, IDCANCEL);
      if (!cancel || IsWindowEnabled(cancel))
        PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(cancel));
      return 0;
    }
    case WM_NEXTDLGCTL: {
      HWND target = lParam ? reinterpret_cast<HWND>(wParam) : GetNextDlgTabItem(dialog, GetFocus(), wParam != 0);
      DlgSetFocus(target);
      return 0;
    }
    case DM_GETDEFID:
      return d && d->defId ? MAKELRESULT(d->defId, DC_HASDEFID) : 0;
    case DM_SETDEFID:
      if (d) {
        if (HWND old = GetDlgItem(dialog, d->defId); old && ButtonType(old) == BS_DEFPUSHBUTTON)
          SendMessageW(old, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
        d->defId = static_cast<int>(wParam);
        if (HWND now = GetDlgItem(dialog, d->defId); now && ButtonType(now) == BS_PUSHBUTTON)
          SendMessageW(now, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
      }
      return TRUE;
    case WM_ACTIVATE:
      if (d && LOWORD(wParam) == WA_INACTIVE) {
        HWND focus = GetFocus();
        if (focus && IsChild(dialog, focus)) d->savedFocus = focus;
      } else if (d) {
        HWND focus = GetFocus();
        if (!focus || !IsChild(dialog, focus)) {
          HWND target = IsWindow(d->savedFocus) ? d->savedFocus : GetNextDlgTabItem(dialog, nullptr, FALSE);
          if (target) DlgSetFocus(target);
        }
      }
      return 0;
    case WM_SETFOCUS: {
      HWND target = d && IsWindow(d->savedFocus) ? d->savedFocus : GetNextDlgTabItem(dialog, nullptr, FALSE);
      if (target) DlgSetFocus(target);
      return 0;
    }
    default:
      return DefWindowProcW(dialog, message, wParam, lParam);
  }
}

LRESULT WINAPI DefDlgProcA(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefDlgProcW(dialog, message, wParam, lParam);
}

BOOL WINAPI IsDialogMessageW(HWND dialog, LPMSG msg) {
  if (!msg || !msg->hwnd || (msg->hwnd != dialog && !IsChild(dialog, msg->hwnd))) return FALSE;
  if (msg->message == WM_KEYDOWN && msg->wParam == VK_F1) {
    // The help key: WM_HELP to the window that has the keys, whatever keys it wants; it
    // travels up through DefWindowProc to the dialog unless a control answers it.
    POINT at{};
    GetCursorPos(&at);
    HELPINFO info{sizeof(HELPINFO), HELPINFO_WINDOW, IdOf(msg->hwnd), msg->hwnd, 0, at};
    SendMessageW(msg->hwnd, WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
    return TRUE;
  }
  if (msg->message == WM_KEYDOWN || msg->message == WM_CHAR) {
    const LRESULT code = SendMessageW(msg->hwnd, WM_GETDLGCODE, msg->wParam, reinterpret_cast<LPARAM>(msg));
    const bool wantsAll = (code & DLGC_WANTALLKEYS) != 0;
    if (msg->message == WM_KEYDOWN && !wantsAll) {
      const bool shift = GetKeyState(VK_SHIFT) < 0;
      switch (msg->wParam) {
        case VK_TAB:
          if (code & DLGC_WANTTAB) break;
          DlgSetFocus(GetNextDlgTabItem(dialog, GetFocus(), shift));
          return TRUE;
        case VK_LEFT:
        case VK_UP:
        case VK_RIGHT:
        case VK_DOWN: {
          if (code & DLGC_WANTARROWS) break;
          HWND next = GetNextDlgGroupItem(dialog, GetFocus(), msg->wParam == VK_LEFT || msg->wParam == VK_UP);
          if (next && next != GetFocus()) {
            DlgSetFocus(next);
            if (ButtonType(next) == BS_AUTORADIOBUTTON) SendMessageW(next, BM_CLICK, 0, 0);
          }
          return TRUE;
        }
        case VK_RETURN: {
          HWND focus = GetFocus();
          int id = IDOK;
          LRESULT focusCode = focus ? SendMessageW(focus, WM_GETDLGCODE, 0, 0) : 0;
          if (focus && (focusCode & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON))) {
            id = GetDlgCtrlID(focus);
          } else {
            LRESULT def = SendMessageW(dialog, DM_GETDEFID, 0, 0);
            if (HIWORD(def) == DC_HASDEFID) id = LOWORD(def);
          }
          HWND button = GetDlgItem(dialog, id);
          if (!button || IsWindowEnabled(button))
            SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button));
          return TRUE;
        }
        case VK_ESCAPE: {
          HWND cancel = GetDlgItem(dialog, IDCANCEL);
          if (!cancel || IsWindowEnabled(cancel))
            SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(cancel));
          return TRUE;
        }
        default:
          break;
      }
    }
    // The characters of Tab, Return and Escape belong to the dialog unless the control asked.
    if (msg->message == WM_CHAR && !wantsAll && (msg->wParam == u'\t' || msg->wParam == u'\r' || msg->wParam == 27))
      return TRUE;
  }
  TranslateMessage(msg);
  DispatchMessageW(msg);
  return TRUE;
}

BOOL WINAPI IsDialogMessageA(HWND dialog, LPMSG msg) { return IsDialogMessageW(dialog, msg); }

HWND WINAPI GetDlgItem(HWND dialog, int id) {
  for (HWND c : ChildrenOf(dialog))
    if (IdOf(c) == id) return c;
  SetLastError(ERROR_CONTROL_ID_NOT_FOUND);
  return nullptr;
}

int WINAPI GetDlgCtrlID(HWND window) { return IdOf(window); }

LRESULT WINAPI SendDlgItemMessageW(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam) {
  HWND c = GetDlgItem(dialog, id);
  return c ? SendMessageW(c, message, wParam, lParam) : 0;
}

LRESULT WINAPI SendDlgItemMessageA(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam) {
  HWND c = GetDlgItem(dialog, id);
  return c ? SendMessageA(c, message, wParam, lParam) : 0;
}

BOOL WINAPI SetDlgItemTextW(HWND dialog, int id, LPCWSTR text) {
  HWND c = GetDlgItem(dialog, id);
  return c ? SetWindowTextW(c, text) : FALSE;
}

BOOL WINAPI SetDlgItemTextA(HWND dialog, int id, LPCSTR text) {
  HWND c = GetDlgItem(dialog, id);
  return c ? SetWindowTextA(c, text) : FALSE;
}

UINT WINAPI GetDlgItemTextW(HWND dialog, int id, LPWSTR text, int size) {
  HWND c = GetDlgItem(dialog, id);
  if (!c) {
    if (text && size > 0) text[0] = 0;
    return 0;
  }
  return static_cast<UINT>(GetWindowTextW(c, text, size));
}

UINT WINAPI GetDlgItemTextA(HWND dialog, int id, LPSTR text, int size) {
  HWND c = GetDlgItem(dialog, id);
  if (!c) {
    if (text && size > 0) text[0] = 0;
    return 0;
  }
  return static_cast<UINT>(GetWindowTextA(c, text, size));
}

BOOL WINAPI SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned) {
  std::string s = isSigned ? std::to_string(static_cast<int>(value)) : std::to_string(value);
  return SetDlgItemTextA(dialog, id, s.c_str());
}

UINT WINAPI GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned) {
  if (translated) *translated = FALSE;
  WCHAR buffer[64] = {};
  if (!GetDlgItem(dialog, id)) return 0;
  GetDlgItemTextW(dialog, id, buffer, 64);
  const WCHAR* p = buffer;
  while (*p == u' ' || *p == u'\t') ++p;
  bool negative = false;
  if (isSigned && *p == u'-') {
    negative = true;
    ++p;
  }
  if (*p < u'0' || *p > u'9') return 0;
  uint64_t v = 0;
  for (; *p >= u'0' && *p <= u'9'; ++p) {
    v = v * 10 + static_cast<uint64_t>(*p - u'0');
    if (v > 0xFFFFFFFFull) return 0;
  }
  while (*p == u' ') ++p;
  if (*p) return 0;
  if (isSigned && v > (negative ? 0x80000000ull : 0x7FFFFFFFull)) return 0;
  if (translated) *translated = TRUE;
  return negative ? static_cast<UINT>(-static_cast<int64_t>(v)) : static_cast<UINT>(v);
}

BOOL WINAPI CheckDlgButton(HWND dialog, int id, UINT check) {
  HWND c = GetDlgItem(dialog, id);
  if (!c) return FALSE;
  SendMessageW(c, BM_SETCHECK, check, 0);
  return TRUE;
}

UINT WINAPI IsDlgButtonChecked(HWND dialog, int id) {
  HWND c = GetDlgItem(dialog, id);
  return c ? static_cast<UINT>(SendMessageW(c, BM_GETCHECK, 0, 0)) : 0;
}

BOOL WINAPI CheckRadioButton(HWND dialog, int first, int last, int check) {
  bool any = false;
  for (int id = first; id <= last; ++id)
    if (HWND c = GetDlgItem(dialog, id)) {
      SendMessageW(c, BM_SETCHECK, id == check ? BST_CHECKED : BST_UNCHECKED, 0);
      any = true;
    }
  return any;
}

HWND WINAPI GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
  std::vector<HWND> all;
  Flatten(dialog, all);
  if (all.empty()) return nullptr;
  const size_t n = all.size();
  size_t start = std::find(all.begin(), all.end(), control) - all.begin();
  const bool known = start < n;
  for (size_t step = 1; step <= n; ++step) {
    size_t i;
    if (!known) i = previous ? n - step : step - 1;
    else i = previous ? (start + n - step) % n : (start + step) % n;
    if ((StyleOf(all[i]) & WS_TABSTOP) && IsTabCandidate(all[i])) return all[i];
  }
  return known ? control : nullptr;
}

HWND WINAPI GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous) {
  std::vector<HWND> all;
  Flatten(dialog, all);
  auto it = std::find(all.begin(), all.end(), control);
  if (it == all.end()) return nullptr;
  size_t at = static_cast<size_t>(it - all.begin());
  size_t begin = at;
  while (begin > 0 && !(StyleOf(all[begin]) & WS_GROUP)) --begin;
  size_t end = at + 1;
  while (end < all.size() && !(StyleOf(all[end]) & WS_GROUP)) ++end;
  const size_t n = end - begin;
  for (size_t step = 1; step < n; ++step) {
    size_t i = begin + (previous ? (at - begin + n - step) % n : (at - begin + step) % n);
    if (IsTabCandidate(all[i])) return all[i];
  }
  return control;
}

BOOL WINAPI MapDialogRect(HWND dialog, LPRECT rect) {
  DialogData* d = DataOf(dialog);
  if (!d || !rect) return FALSE;
  rect->left = MulDiv(rect->left, d->base.cx, 4);
  rect->right = MulDiv(rect->right, d->base.cx, 4);
  rect->top = MulDiv(rect->top, d->base.cy, 8);
  rect->bottom = MulDiv(rect->bottom, d->base.cy, 8);
  return TRUE;
}

LONG WINAPI GetDialogBaseUnits(void) { return MAKELONG(8, 16); }

}  // extern "C"
