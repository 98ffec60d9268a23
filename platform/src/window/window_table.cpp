// The window table: classes, creation and destruction, long slots, properties, relations,
// rectangles, text, visibility and enabling.
#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstring>
#include <map>

#include "window/window_internal.h"
#include "window/window_unimplemented.h"
#include "win/strings.h"
#include "win/system.h"

namespace wnd {
namespace {

// The state behind the functions here, guarded by lock. The windows map owns the Window records;
// topLevel and the children lists hold bare handles, which must be looked up again before use.
// Handles start at next and grow by 4 without being reused, so a stale handle finds nothing rather
// than a newer window.
struct Table {
  std::mutex lock;
  std::unordered_map<HWND, std::unique_ptr<Window>> windows;
  std::vector<std::shared_ptr<WindowClass>> classes;
  std::vector<HWND> topLevel;  // z-order, top first
  uintptr_t next = 0x20010;
  ATOM nextAtom = 0xC000;
};

Table& T() {
  static Table* t = new Table;  // lives for the process: windows may outlive static destructors
  return *t;
}

// Shorthand for setting the thread's last error.
void Fail(DWORD error) { SetLastError(error); }

// Looks up a class by name or by atom in the "#49152" form that NameOf builds. A non-system class
// of the same instance wins at once. Otherwise the first match is kept as a fallback, and a later
// match replaces it if it is a system or CS_GLOBALCLASS class. Returns null when nothing matches;
// the caller must hold the table lock.
std::shared_ptr<WindowClass> FindClassLocked(const std::u16string& name, HINSTANCE instance) {
  Table& t = T();
  const std::u16string key = Upper(name);
  std::shared_ptr<WindowClass> found;
  for (auto& c : t.classes) {
    const bool match = Upper(c->name) == key ||
                       (key.size() > 1 && key[0] == u'#' && Narrow(key.substr(1)) == std::to_string(c->atom));
    if (!match) continue;
    if (c->instance == instance && !c->system) return c;
    if (!found || c->system || (c->style & CS_GLOBALCLASS)) found = c;
  }
  return found;
}

// Takes the window's handle out of its parent's children or out of the top-level list. It reads
// w.parent to choose the list, so it must run before the parent field changes. A handle that is
// not in the list does no harm.
void Unlink(Window& w) {
  Table& t = T();
  if (w.parent) {
    if (Window* p = FindLocked(w.parent)) p->children.erase(std::remove(p->children.begin(), p->children.end(), w.handle), p->children.end());
  } else {
    t.topLevel.erase(std::remove(t.topLevel.begin(), t.topLevel.end(), w.handle), t.topLevel.end());
  }
}

// The list that holds this window in z-order, top first. The pointer leads into the table, so use
// it only under the lock and before the parent's record can go. Null means that the parent is not
// in the table.
std::vector<HWND>* SiblingsLocked(Window& w) {
  if (w.parent) {
    Window* p = FindLocked(w.parent);
    return p ? &p->children : nullptr;
  }
  return &T().topLevel;
}

// Walks up the parent chain; owners do not count. A window is not its own descendant, which is why
// DestroyWindow and SetParent also compare the two handles themselves.
bool IsDescendantLocked(HWND ancestor, HWND window) {
  Window* w = FindLocked(window);
  while (w && w->parent) {
    if (w->parent == ancestor) return true;
    w = FindLocked(w->parent);
  }
  return false;
}

// The active top-level window, one for the whole process, while focus and capture are kept in the
// queue that MyQueue returns. It is atomic because it is read and written without the table lock.
std::atomic<HWND> g_active{nullptr};

}  // namespace

// A plain std::mutex, which a thread cannot take twice: code that holds it may call the Locked
// helpers but not functions that lock the table themselves, such as IsWindow or GetWindowRect.
std::mutex& TableLock() { return T().lock; }

// Returns a copy, so the caller may go on using the list after it lets go of the lock.
std::vector<HWND> TopLevelLocked() { return T().topLevel; }

// The pointer is good only while the lock is held, because DestroyTree takes the record out of the
// map under that same lock. Null for a handle that is not in the table.
Window* FindLocked(HWND window) {
  auto it = T().windows.find(window);
  return it == T().windows.end() ? nullptr : it->second.get();
}

void SetControl(HWND window, std::unique_ptr<ControlData> data) {
  // Declared outside the locked block so that the previous control data is destroyed after the
  // lock is released. Its destructor could otherwise wait on a mutex this thread already holds.
  std::unique_ptr<ControlData> old;
  {
    std::lock_guard<std::mutex> guard(TableLock());
    if (Window* w = FindLocked(window)) {
      old = std::move(w->control);
      w->control = std::move(data);
    }
  }
}

// This getter and those after it copy one field out of the record and fall back to zero, null or
// empty for an unknown window, so a caller cannot tell an unknown window from a field that holds
// that value.
DWORD StyleOf(HWND window) {
  DWORD s = 0;
  With(window, [&](Window& w) { s = w.style; });
  return s;
}
DWORD ExStyleOf(HWND window) {
  DWORD s = 0;
  With(window, [&](Window& w) { s = w.exStyle; });
  return s;
}
HWND ParentOf(HWND window) {
  HWND p = nullptr;
  With(window, [&](Window& w) { p = w.parent; });
  return p;
}
int IdOf(HWND window) {
  int id = 0;
  With(window, [&](Window& w) { id = static_cast<int>(w.id); });
  return id;
}
std::u16string TextOf(HWND window) {
  std::u16string s;
  With(window, [&](Window& w) { s = w.text; });
  return s;
}
HFONT FontOf(HWND window) {
  HFONT f = nullptr;
  With(window, [&](Window& w) { f = w.font; });
  return f;
}
// A snapshot of the children, topmost first. Callers loop over it while sending messages that may
// create, destroy or reorder children, which would invalidate iterators into the real list.
std::vector<HWND> ChildrenOf(HWND window) {
  std::vector<HWND> c;
  With(window, [&](Window& w) { c = w.children; });
  return c;
}
DWORD ThreadOf(HWND window) {
  DWORD t = 0;
  With(window, [&](Window& w) { t = w.thread; });
  return t;
}
// False for an unknown window too: ThreadOf then gives 0, which is no thread's id.
bool IsOwnThread(HWND window) { return ThreadOf(window) == GetCurrentThreadId(); }
// Changes the stored text only; it sends no message and invalidates nothing.
void StoreText(HWND window, const std::u16string& text) {
  With(window, [&](Window& w) { w.text = text; });
}

// The space the frame takes on each side of the client area, before any mirroring. Only one of the
// three border styles counts, the widest first, and the extended edges add to it: WS_THICKFRAME
// with WS_EX_CLIENTEDGE gives 4 + 2 = 6 on each side. Scroll bars take their room from here, so a
// change of the WS_VSCROLL or WS_HSCROLL bit resizes the client area.
RECT FrameInsets(DWORD style, DWORD exStyle) {
  int edge = 0;
  if (style & WS_THICKFRAME) edge = 4;
  else if ((style & WS_DLGFRAME) || (exStyle & WS_EX_DLGMODALFRAME)) edge = 3;
  else if (style & WS_BORDER) edge = 1;
  if (exStyle & WS_EX_CLIENTEDGE) edge += 2;
  if (exStyle & WS_EX_STATICEDGE) edge += 1;
  RECT r{edge, edge, edge, edge};
  // WS_CAPTION is made of two bits, WS_BORDER and WS_DLGFRAME, so both must be set. A plain
  // non-zero test would give a title bar to a window that only has a border.
  if ((style & WS_CAPTION) == WS_CAPTION) r.top += GetSystemMetrics(SM_CYCAPTION);
  if (style & WS_VSCROLL) r.right += GetSystemMetrics(SM_CXVSCROLL);
  if (style & WS_HSCROLL) r.bottom += GetSystemMetrics(SM_CYHSCROLL);
  return r;
}

namespace {

// The frame widths as seen: a mirrored window draws its frame mirrored.
RECT SeenInsets(DWORD style, DWORD exStyle) {
  RECT in = FrameInsets(style, exStyle);
  if (exStyle & WS_EX_LAYOUTRTL) std::swap(in.left, in.right);
  return in;
}

// Uses the unmirrored insets, which is enough because only the sum of left and right matters. A
// window narrower than its frame has client width 0, not a negative one.
LONG ClientWidthLocked(const Window& w) {
  const RECT in = FrameInsets(w.style, w.exStyle);
  return std::max<LONG>(0, w.rect.right - w.rect.left - in.left - in.right);
}

// A child's left edge as kept (from its parent's client left edge) from the x its caller
// gives, or back: in a mirrored parent the two are each other's mirror.
LONG PlacedLeftLocked(const Window& w, LONG x, LONG width) {
  // Example in a mirrored parent with a client width of 200: a child 50 wide at x 10 is kept at
  // 200 - 10 - 50 = 140, and putting 140 in gives 10 back. In an unmirrored parent, or with no
  // parent, x passes through unchanged.
  const Window* p = w.parent ? FindLocked(w.parent) : nullptr;
  return p && (p->exStyle & WS_EX_LAYOUTRTL) ? ClientWidthLocked(*p) - x - width : x;
}

}  // namespace

// The distance from the window's outer top-left corner to its client area as seen on screen. In a
// mirrored window the vertical scroll bar's width counts on the left.
POINT ClientOffset(HWND window) {
  POINT p{0, 0};
  With(window, [&](Window& w) {
    RECT in = SeenInsets(w.style, w.exStyle);
    p = {in.left, in.top};
  });
  return p;
}

bool IsMirrored(HWND window) { return (ExStyleOf(window) & WS_EX_LAYOUTRTL) != 0; }

bool RightToLeftUserInterface() {
  const WORD language = PRIMARYLANGID(GetUserDefaultUILanguage());
  return language == LANG_ARABIC || language == LANG_HEBREW || language == LANG_FARSI;
}

// Folds ASCII letters only, so names that differ in the case of other letters stay different. The
// bound also keeps the argument of toupper within the range it accepts.
std::u16string Upper(std::u16string s) {
  for (char16_t& c : s)
    if (c < 0x80) c = static_cast<char16_t>(std::toupper(c));
  return s;
}

std::u16string Wide(LPCSTR text) {
  if (!text) return {};
  int n = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
  if (n <= 0) return {};
  std::u16string s(static_cast<size_t>(n), u'\0');
  MultiByteToWideChar(CP_ACP, 0, text, -1, s.data(), n);
  // With a length of -1 the count includes the terminating zero, so "abc" gives n = 4 and the
  // string is cut back to 3 units.
  s.resize(static_cast<size_t>(n - 1));
  return s;
}

std::string Narrow(const std::u16string& text) {
  // The conversion call treats a length of 0 as an error, so empty text is answered here. The
  // length is passed explicitly below, so no terminator is counted or written into the result.
  if (text.empty()) return {};
  int n = WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  std::string s(static_cast<size_t>(std::max(n, 0)), '\0');
  if (n > 0) WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), s.data(), n, nullptr, nullptr);
  return s;
}

// Gives names and atoms one textual form: an atom such as 49152 becomes "#49152", the form
// FindClassLocked recognises, and null becomes an empty string. The property functions build their
// keys from it too.
std::u16string NameOf(LPCWSTR nameOrAtom) {
  if (!nameOrAtom) return {};
  if (IS_INTRESOURCE(nameOrAtom)) {
    std::string n = "#";
    n += std::to_string(reinterpret_cast<uintptr_t>(nameOrAtom));
    // The string holds only '#' and decimal digits, so widening it character by character is
    // exact.
    return std::u16string(n.begin(), n.end());
  }
  return std::u16string(nameOrAtom);
}

// Shared end of the registration functions. The class name is copied, so the caller's string may
// go away afterwards; the menu name is not kept, and the class queries report it as null. The ansi
// flag records that the class came in through the A function, which IsWindowUnicode reads later.
ATOM RegisterClassInternal(const WNDCLASSEXW& wc, bool ansi, bool system) {
  if (!wc.lpszClassName || !wc.lpfnWndProc || wc.cbClsExtra < 0 || wc.cbWndExtra < 0 || wc.cbWndExtra > 40000) {
    Fail(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::lock_guard<std::mutex> guard(TableLock());
  Table& t = T();
  const std::u16string name = NameOf(wc.lpszClassName);
  for (auto& c : t.classes)
    if (Upper(c->name) == Upper(name) && (c->instance == wc.hInstance || c->system == system)) {
      Fail(ERROR_CLASS_ALREADY_EXISTS);
      return 0;
    }
  auto c = std::make_shared<WindowClass>();
  c->name = name;
  c->atom = t.nextAtom++;
  c->proc = wc.lpfnWndProc;
  c->style = wc.style;
  c->clsExtra = wc.cbClsExtra;
  c->wndExtra = wc.cbWndExtra;
  c->instance = wc.hInstance;
  c->icon = wc.hIcon;
  c->cursor = wc.hCursor;
  c->background = wc.hbrBackground;
  c->ansi = ansi;
  c->system = system;
  t.classes.push_back(c);
  return c->atom;
}

// Calls the window's procedure directly on the current thread, with no queue involved. The pointer
// is copied out and called after With has returned, because the procedure may call back into the
// table or destroy the window. An unknown window gives 0 and ERROR_INVALID_WINDOW_HANDLE.
LRESULT CallProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  WNDPROC proc = nullptr;
  With(window, [&](Window& w) { proc = w.proc; });
  if (!proc) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  return proc(window, message, wParam, lParam);
}

// Sends WM_COMMAND with the notification code in the high word and the control's id in the low
// word: id 5 with code 1 makes 0x00010005. Only the low 16 bits of the id fit. Without a parent
// nothing is sent.
void NotifyParent(HWND control, WORD code) {
  HWND parent = ParentOf(control);
  if (!parent) return;
  SendMessageW(parent, WM_COMMAND, MAKEWPARAM(IdOf(control), code), reinterpret_cast<LPARAM>(control));
}

// Asks the parent anew at each call by sending it WM_NOTIFYFORMAT, so the parent's procedure runs
// inside this function. A control without a parent gets false.
bool ParentWantsAnsi(HWND control) {
  HWND parent = ParentOf(control);
  return parent &&
         SendMessageW(parent, WM_NOTIFYFORMAT, reinterpret_cast<WPARAM>(control), NF_QUERY) == NFR_ANSI;
}

// Fills in the header and sends the record itself, not a copy, so the caller can read what the
// parent wrote into it once this returns. The header is filled even when there is no parent, and
// the answer is then 0.
LRESULT NotifyParentRecord(HWND control, NMHDR* head, UINT code) {
  HWND parent = ParentOf(control);
  head->hwndFrom = control;
  head->idFrom = static_cast<UINT_PTR>(IdOf(control));
  head->code = code;
  if (!parent) return 0;
  return SendMessageW(parent, WM_NOTIFY, head->idFrom, reinterpret_cast<LPARAM>(head));
}

namespace {

void DestroyTree(HWND window);

// The window hears WM_DESTROY before its children go and WM_NCDESTROY after them, so it can still
// reach its children in the first and finds them gone in the second. It stays in the table
// throughout, and the handlers can use its handle.
void SendDestroyMessages(HWND window) {
  With(window, [](Window& w) { w.style &= ~static_cast<DWORD>(WS_VISIBLE); });
  CallProc(window, WM_DESTROY, 0, 0);
  for (HWND child : ChildrenOf(window)) DestroyTree(child);
  CallProc(window, WM_NCDESTROY, 0, 0);
}

void DestroyTree(HWND window) {
  // Starts as true so that an unknown window counts as already handled. Setting the destroying
  // flag in the same step as reading it makes a nested call from a message handler return at once.
  bool already = true;
  With(window, [&](Window& w) {
    already = w.destroying;
    w.destroying = true;
  });
  if (already) return;
  SendDestroyMessages(window);
  DropTimers(window);
  DropHotKeys(window);
  std::unique_ptr<Window> gone;
  {
    std::lock_guard<std::mutex> guard(TableLock());
    // Looked up again because the handlers above have run arbitrary code since the first check.
    auto it = T().windows.find(window);
    if (it == T().windows.end()) return;
    Unlink(*it->second);
    // UnregisterClassW refuses a class while this count is above zero, so it must fall once for
    // each window created.
    it->second->cls->windows--;
    // Windows that still name this one as owner lose the link, so GetWindow with GW_OWNER does not
    // hand out a dead handle.
    for (auto& [h, other] : T().windows)
      if (other->owner == window) other->owner = nullptr;
    // Ownership moves out of the map so that the record is torn down after the lock is released.
    gone = std::move(it->second);
    T().windows.erase(it);
  }
  // The handle must not linger as the active, focus or capture window. Only the queue MyQueue
  // returns on this thread is cleared, which fits DestroyWindow's rule that a window is destroyed
  // on its own thread.
  if (g_active.load() == window) g_active.store(nullptr);
  auto q = MyQueue();
  if (q->focus == window) q->focus = nullptr;
  if (q->capture == window) q->capture = nullptr;
  if (q->active == window) q->active = nullptr;
  // The surface is dropped and the control data freed while the Window record itself still exists;
  // the record goes when gone leaves scope.
  DropSurface(*gone);
  gone->control.reset();
}

}  // namespace

}  // namespace wnd

using namespace wnd;

extern "C" {

ATOM WINAPI RegisterClassExW(const WNDCLASSEXW* wc) {
  if (!wc || wc->cbSize != sizeof(WNDCLASSEXW)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  return RegisterClassInternal(*wc, false, false);
}

ATOM WINAPI RegisterClassW(const WNDCLASSW* wc) {
  if (!wc) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // Same fields in the extended layout, with no small icon, so both forms share one path. The size
  // is set here because WNDCLASSW has no size member to check.
  WNDCLASSEXW ex{sizeof(WNDCLASSEXW), wc->style, wc->lpfnWndProc, wc->cbClsExtra, wc->cbWndExtra, wc->hInstance,
                 wc->hIcon, wc->hCursor, wc->hbrBackground, wc->lpszMenuName, wc->lpszClassName, nullptr};
  return RegisterClassInternal(ex, false, false);
}

ATOM WINAPI RegisterClassA(const WNDCLASSA* wc) {
  if (!wc || !wc->lpszClassName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // A class name may be an atom packed into the pointer. That must not be read as text, so it goes
  // through NameOf and becomes "#N". The string has to outlive the call below, which receives a
  // pointer into it.
  std::u16string name = IS_INTRESOURCE(wc->lpszClassName) ? NameOf(reinterpret_cast<LPCWSTR>(wc->lpszClassName))
                                                           : Wide(wc->lpszClassName);
  WNDCLASSEXW ex{sizeof(WNDCLASSEXW), wc->style, wc->lpfnWndProc, wc->cbClsExtra, wc->cbWndExtra, wc->hInstance,
                 wc->hIcon, wc->hCursor, wc->hbrBackground, nullptr, name.c_str(), nullptr};
  return RegisterClassInternal(ex, true, false);
}

BOOL WINAPI UnregisterClassW(LPCWSTR className, HINSTANCE instance) {
  std::lock_guard<std::mutex> guard(TableLock());
  auto& classes = T().classes;
  const std::u16string key = Upper(NameOf(className));
  for (auto it = classes.begin(); it != classes.end(); ++it) {
    // Unlike the lookup for creating windows, there is no fallback here: the instance must match
    // exactly, and system classes are passed over.
    if ((*it)->system || Upper((*it)->name) != key || (*it)->instance != instance) continue;
    // A class in use stays registered, so the caller has to destroy its windows first.
    if ((*it)->windows > 0) {
      SetLastError(ERROR_CLASS_HAS_WINDOWS);
      return FALSE;
    }
    classes.erase(it);
    return TRUE;
  }
  SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
  return FALSE;
}

BOOL WINAPI UnregisterClassA(LPCSTR className, HINSTANCE instance) {
  std::u16string name = Wide(className);
  return UnregisterClassW(name.c_str(), instance);
}

// Fills the structure from the same lookup that window creation uses, so it can answer with a
// system or global class when the instance has none of its own. The instance reported is the
// class's, the name is the caller's pointer handed back, and the return value is the atom rather
// than plain TRUE.
BOOL WINAPI GetClassInfoExW(HINSTANCE instance, LPCWSTR className, LPWNDCLASSEXW wc) {
  // Runs before the lock is taken, since RegisterClassInternal locks the same non-recursive mutex.
  EnsureSystemClasses();
  std::lock_guard<std::mutex> guard(TableLock());
  auto c = FindClassLocked(NameOf(className), instance);
  if (!c || !wc) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  *wc = WNDCLASSEXW{sizeof(WNDCLASSEXW), c->style, c->proc, c->clsExtra, c->wndExtra, c->instance, c->icon,
                    c->cursor, c->background, nullptr, className, nullptr};
  return c->atom;
}

BOOL WINAPI GetClassInfoW(HINSTANCE instance, LPCWSTR className, LPWNDCLASSW wc) {
  WNDCLASSEXW ex{};
  ex.cbSize = sizeof ex;
  if (!GetClassInfoExW(instance, className, &ex) || !wc) return FALSE;
  *wc = WNDCLASSW{ex.style, ex.lpfnWndProc, ex.cbClsExtra, ex.cbWndExtra, ex.hInstance, ex.hIcon, ex.hCursor,
                  ex.hbrBackground, nullptr, className};
  return TRUE;
}

int WINAPI GetClassNameW(HWND window, LPWSTR name, int size) {
  std::u16string n;
  if (!With(window, [&](Window& w) { n = w.cls->name; }) || !name || size <= 0) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  // Leaves one unit for the terminator: "Button" into a buffer of 4 becomes "But" and the answer
  // is 3. A size of 0 was refused above, so the subtraction cannot go below zero.
  const size_t units = std::min(n.size(), static_cast<size_t>(size - 1));
  std::copy_n(n.data(), units, name);
  name[units] = 0;
  return static_cast<int>(units);
}

int WINAPI GetClassNameA(HWND window, LPSTR name, int size) {
  std::string n;
  if (!With(window, [&](Window& w) { n = Narrow(w.cls->name); }) || !name || size <= 0) return 0;
  const size_t units = std::min(n.size(), static_cast<size_t>(size - 1));
  std::copy_n(n.data(), units, name);
  name[units] = 0;
  return static_cast<int>(units);
}

// Reads from the class, not the window, so windows of one class share the answer. An unsupported
// index gives 0 with ERROR_INVALID_INDEX.
ULONG_PTR WINAPI GetClassLongPtrW(HWND window, int index) {
  ULONG_PTR v = 0;
  With(window, [&](Window& w) {
    switch (index) {
      case GCLP_HBRBACKGROUND: v = reinterpret_cast<ULONG_PTR>(w.cls->background); break;
      case GCLP_HCURSOR: v = reinterpret_cast<ULONG_PTR>(w.cls->cursor); break;
      case GCLP_HICON: v = reinterpret_cast<ULONG_PTR>(w.cls->icon); break;
      case GCLP_WNDPROC: v = reinterpret_cast<ULONG_PTR>(w.cls->proc); break;
      case GCL_STYLE: v = w.cls->style; break;
      case GCW_ATOM: v = w.cls->atom; break;
      default: SetLastError(ERROR_INVALID_INDEX);
    }
  });
  return v;
}

// Changes the shared class record, so the new brush, cursor or icon applies to the existing
// windows of the class as well. The previous handle is returned and not freed. Other indexes,
// including the procedure and the style, are refused.
ULONG_PTR WINAPI SetClassLongPtrW(HWND window, int index, LONG_PTR value) {
  ULONG_PTR old = 0;
  With(window, [&](Window& w) {
    switch (index) {
      case GCLP_HBRBACKGROUND:
        old = reinterpret_cast<ULONG_PTR>(w.cls->background);
        w.cls->background = reinterpret_cast<HBRUSH>(value);
        break;
      case GCLP_HCURSOR:
        old = reinterpret_cast<ULONG_PTR>(w.cls->cursor);
        w.cls->cursor = reinterpret_cast<HCURSOR>(value);
        break;
      case GCLP_HICON:
        old = reinterpret_cast<ULONG_PTR>(w.cls->icon);
        w.cls->icon = reinterpret_cast<HICON>(value);
        break;
      default: SetLastError(ERROR_INVALID_INDEX);
    }
  });
  return old;
}

// Works in two stages. Under the lock it finds the class, settles parent or owner, and enters the
// record in the table; then, unlocked, it sends WM_NCCREATE, WM_CREATE, WM_SIZE and WM_MOVE,
// notifies the parent and shows the window. The window must be in the table before the first
// message, because the procedure looks itself up by handle.
HWND WINAPI CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y,
                            int width, int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
  EnsureSystemClasses();
  HWND handle = nullptr;
  WNDPROC proc = nullptr;
  {
    std::lock_guard<std::mutex> guard(TableLock());
    auto cls = FindClassLocked(NameOf(className), instance);
    if (!cls) {
      SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
      return nullptr;
    }
    if (parent == HWND_MESSAGE) parent = nullptr;
    // A child of the desktop window stands among the top-level windows, as SetParent to the
    // desktop puts one (a page measured before its sheet exists).
    const bool underDesktop = parent == GetDesktopWindow();
    if (underDesktop) parent = nullptr;
    Window* p = parent ? FindLocked(parent) : nullptr;
    if (parent && !p) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return nullptr;
    }
    if ((style & WS_CHILD) && !p && !underDesktop) {
      SetLastError(ERROR_TLW_WITH_WSCHILD);
      return nullptr;
    }
    // Two separate effects of a mirrored parent: the child's x is measured from the right, and the
    // child becomes mirrored itself unless the parent has WS_EX_NOINHERITLAYOUT.
    const bool mirroredParent = (style & WS_CHILD) && p && (p->exStyle & WS_EX_LAYOUTRTL);
    if (mirroredParent && !(p->exStyle & WS_EX_NOINHERITLAYOUT)) exStyle |= WS_EX_LAYOUTRTL;
    auto w = std::make_unique<Window>();
    Table& t = T();
    handle = reinterpret_cast<HWND>(t.next);
    t.next += 4;
    w->handle = handle;
    w->cls = cls;
    w->proc = proc = cls->proc;
    // Neither popup nor child means an overlapped window, which gets a title bar whether or not
    // the caller asked for one.
    if (!(style & (WS_POPUP | WS_CHILD))) style |= WS_CAPTION | WS_CLIPSIBLINGS;
    // The visible bit is held back until the end. If it were set now, ShowWindow would see no
    // change and send no WM_SHOWWINDOW and invalidate nothing.
    w->style = style & ~static_cast<DWORD>(WS_VISIBLE);
    w->exStyle = exStyle;
    // A default x replaces y as well, whatever y was; a default width does the same for the
    // height.
    if (x == CW_USEDEFAULT) x = y = 64;
    if (width == CW_USEDEFAULT) {
      width = 400;
      height = 300;
    }
    // With a parent client width of 300, a child 50 wide at x 10 is kept at 300 - 10 - 50 = 240.
    // Negative sizes count as 0 here and in the rectangle, so right is never less than left.
    const int left = mirroredParent ? ClientWidthLocked(*p) - x - std::max(width, 0) : x;
    w->rect = RECT{left, y, left + std::max(width, 0), y + std::max(height, 0)};
    w->thread = GetCurrentThreadId();
    w->instance = instance;
    w->extra.assign(static_cast<size_t>(cls->wndExtra), 0);
    if ((style & WS_CHILD) && p) {
      w->parent = parent;
      // For a child window the menu argument carries its id, not a menu handle.
      w->id = reinterpret_cast<LONG_PTR>(menu);
      // A new child goes to the bottom of the z-order, so the first one created stays on top; a
      // new top-level window goes to the front of its list instead.
      p->children.push_back(handle);
    } else {
      // The owner of a top-level window is the top-level window of the one given.
      while (p && p->parent) p = FindLocked(p->parent);
      w->owner = p ? p->handle : nullptr;
      t.topLevel.insert(t.topLevel.begin(), handle);
    }
    cls->windows++;
    t.windows.emplace(handle, std::move(w));
  }
  MyQueue();
  std::u16string name = windowName && !IS_INTRESOURCE(windowName) ? std::u16string(windowName) : std::u16string();
  std::u16string clsName = NameOf(className);
  // The creation data carries the caller's own x and y rather than the mirrored place kept in the
  // record. The member order is height before width and y before x, as CREATESTRUCTW declares
  // them.
  CREATESTRUCTW cs{param, instance, menu, parent, height, width, y, x, static_cast<LONG>(style),
                   name.c_str(), clsName.c_str(), exStyle};
  if (!CallProc(handle, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) {
    // The error is set after DestroyWindow because destroying runs handlers that may overwrite it.
    DestroyWindow(handle);
    SetLastError(ERROR_CAN_NOT_COMPLETE);
    return nullptr;
  }
  // The procedure may have destroyed its own window while it handled the message; the handle then
  // finds nothing and creation ends.
  if (!IsWindow(handle)) return nullptr;
  if (CallProc(handle, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
    DestroyWindow(handle);
    SetLastError(ERROR_CAN_NOT_COMPLETE);
    return nullptr;
  }
  if (!IsWindow(handle)) return nullptr;
  ReportUnimplementedStyles(handle);
  RECT client{};
  GetClientRect(handle, &client);
  CallProc(handle, WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.right, client.bottom));
  POINT origin = ClientOffset(handle);
  CallProc(handle, WM_MOVE, 0, MAKELPARAM(x + origin.x, y + origin.y));
  if ((style & WS_CHILD) && !(exStyle & WS_EX_NOPARENTNOTIFY))
    SendMessageW(parent, WM_PARENTNOTIFY, MAKEWPARAM(WM_CREATE, LOWORD(reinterpret_cast<uintptr_t>(menu))),
                 reinterpret_cast<LPARAM>(handle));
  if (style & WS_VISIBLE) ShowWindow(handle, SW_SHOW);
  return handle;
}

HWND WINAPI CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                            int width, int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
  // An atom in place of a class name is passed on as it is, since treating it as a text pointer
  // would read an invalid address. A null title stays null rather than becoming an empty string.
  std::u16string cls = IS_INTRESOURCE(className) ? std::u16string() : Wide(className);
  std::u16string name = Wide(windowName);
  return CreateWindowExW(exStyle, IS_INTRESOURCE(className) ? reinterpret_cast<LPCWSTR>(className) : cls.c_str(),
                         windowName ? name.c_str() : nullptr, style, x, y, width, height, parent, menu, instance,
                         param);
}

// Only the thread that created the window may destroy it. Owned windows, focus and the parent's
// notification are dealt with while the window is still whole; DestroyTree then sends the destroy
// messages and removes the records.
BOOL WINAPI DestroyWindow(HWND window) {
  DWORD thread = 0;
  bool destroying = false;
  if (!With(window, [&](Window& w) {
        thread = w.thread;
        destroying = w.destroying;
      })) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  if (thread != GetCurrentThreadId()) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  // A handler that calls this again for a window already on its way out gets success and no second
  // round of messages.
  if (destroying) return TRUE;
  // Owned windows go first, then the focus leaves the tree.
  std::vector<HWND> owned;
  {
    // The handles are collected first and destroyed after the lock is released, because destroying
    // sends messages and changes the map being walked.
    std::lock_guard<std::mutex> guard(TableLock());
    for (auto& [h, w] : T().windows)
      if (w->owner == window && !w->destroying) owned.push_back(h);
  }
  for (HWND o : owned) DestroyWindow(o);
  auto q = MyQueue();
  bool focusInside = false;
  if (q->focus) {
    std::lock_guard<std::mutex> guard(TableLock());
    // Focus on a descendant counts as well. It is given up before DestroyTree so that the focused
    // window still receives WM_KILLFOCUS.
    focusInside = q->focus == window || IsDescendantLocked(window, q->focus);
  }
  if (focusInside) SetFocus(nullptr);
  // Read now because the record is gone after DestroyTree, and the parent still has to repaint the
  // uncovered area.
  HWND parent = ParentOf(window);
  DWORD ex = ExStyleOf(window);
  if (parent && !(ex & WS_EX_NOPARENTNOTIFY))
    SendMessageW(parent, WM_PARENTNOTIFY, MAKEWPARAM(WM_DESTROY, IdOf(window)), reinterpret_cast<LPARAM>(window));
  DestroyTree(window);
  if (parent) InvalidateRect(parent, nullptr, TRUE);
  return TRUE;
}

BOOL WINAPI IsWindow(HWND window) {
  std::lock_guard<std::mutex> guard(TableLock());
  Window* w = FindLocked(window);
  return w != nullptr;
}

BOOL WINAPI IsChild(HWND parent, HWND window) {
  std::lock_guard<std::mutex> guard(TableLock());
  return IsDescendantLocked(parent, window);
}

// A window counts as visible only if its whole chain of parents has the visible bit; a shown child
// of a hidden parent gives FALSE. Owners and covering windows play no part.
BOOL WINAPI IsWindowVisible(HWND window) {
  std::lock_guard<std::mutex> guard(TableLock());
  Window* w = FindLocked(window);
  while (w) {
    if (!(w->style & WS_VISIBLE)) return FALSE;
    if (!w->parent) return TRUE;
    w = FindLocked(w->parent);
  }
  return FALSE;
}

// Looks at the window's own bit only, so a child of a disabled parent still counts as enabled.
BOOL WINAPI IsWindowEnabled(HWND window) {
  std::lock_guard<std::mutex> guard(TableLock());
  Window* w = FindLocked(window);
  return w && !(w->style & WS_DISABLED);
}

BOOL WINAPI IsWindowUnicode(HWND window) {
  // Starts as true so that an unknown window gives FALSE.
  bool ansi = true;
  With(window, [&](Window& w) { ansi = w.cls->ansi || w.ansi; });
  return !ansi;
}

// Returns whether the window was visible before, not whether the call succeeded. Repeating the
// current state sends no WM_SHOWWINDOW and no repaint, but showing a top-level window again can
// still activate it.
BOOL WINAPI ShowWindow(HWND window, int command) {
  bool wasVisible = false;
  if (!With(window, [&](Window& w) { wasVisible = (w.style & WS_VISIBLE) != 0; })) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  const bool show = command != SW_HIDE;
  if (show != wasVisible) {
    // Sent before the bit changes, so a handler that asks IsWindowVisible still sees the old
    // state.
    CallProc(window, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
    HWND parent = nullptr;
    With(window, [&](Window& w) {
      if (show) w.style |= WS_VISIBLE;
      else w.style &= ~static_cast<DWORD>(WS_VISIBLE);
      parent = w.parent;
    });
    // A shown window paints itself; a hidden child leaves a hole that its parent has to paint.
    if (show) InvalidateRect(window, nullptr, TRUE);
    else if (parent) InvalidateRect(parent, nullptr, TRUE);
  }
  if (show && !ParentOf(window) && command != SW_SHOWNA && command != SW_SHOWNOACTIVATE &&
      command != SW_SHOWMINNOACTIVE && command != SW_SHOWMINIMIZED && command != SW_MINIMIZE)
    SetActiveWindow(window);
  if (!show && !ParentOf(window) && g_active.load() == window) {
    HWND owner = GetWindow(window, GW_OWNER);
    // Cleared before the owner is activated, so SetActiveWindow starts with no active window and
    // sends the hidden one no WM_ACTIVATE.
    g_active.store(nullptr);
    if (owner) SetActiveWindow(owner);
  }
  return wasVisible ? TRUE : FALSE;
}

BOOL WINAPI EnableWindow(HWND window, BOOL enable) {
  bool wasDisabled = false;
  if (!With(window, [&](Window& w) { wasDisabled = (w.style & WS_DISABLED) != 0; })) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  // No change, no messages: for a disabled window and enable FALSE both sides are true, and the
  // call returns at once. The result tells whether the window was disabled before.
  if (wasDisabled == !enable) return wasDisabled;
  With(window, [&](Window& w) {
    if (enable) w.style &= ~static_cast<DWORD>(WS_DISABLED);
    else w.style |= WS_DISABLED;
  });
  // The disabled bit is already set here, so a handler of WM_KILLFOCUS cannot put the focus back:
  // SetFocus refuses disabled windows.
  if (!enable && GetFocus() == window) SetFocus(nullptr);
  CallProc(window, WM_ENABLE, enable ? TRUE : FALSE, 0);
  InvalidateRect(window, nullptr, TRUE);
  return wasDisabled;
}

// Computes the new rectangle and z-order under the lock, then sends messages and repaints outside
// it. WM_WINDOWPOSCHANGED goes out only when the place or size really changed, so a pure z-order
// change sends nothing.
BOOL WINAPI SetWindowPos(HWND window, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
  RECT before{}, after{};
  LONG logicalLeft = 0;
  bool ok = false;
  {
    std::lock_guard<std::mutex> guard(TableLock());
    Window* w = FindLocked(window);
    if (w) {
      ok = true;
      before = w->rect;
      after = before;
      // Positions are the caller's (mirrored in a mirrored parent); a resize keeps the
      // caller's left edge, which in a mirrored parent is the right edge seen.
      const LONG width = (flags & SWP_NOSIZE) ? before.right - before.left : std::max(cx, 0);
      // Example with a mirrored parent 200 wide and a child kept at 140 to 190: the caller's x is
      // 10. Resized to 80 without moving, it is placed at 200 - 10 - 80 = 110, and its right edge
      // stays at 190.
      const LONG given = (flags & SWP_NOMOVE) ? PlacedLeftLocked(*w, before.left, before.right - before.left) : x;
      after.left = PlacedLeftLocked(*w, given, width);
      after.right = after.left + width;
      if (!(flags & SWP_NOMOVE)) OffsetRect(&after, 0, y - before.top);
      if (!(flags & SWP_NOSIZE)) after.bottom = after.top + std::max(cy, 0);
      // A mirrored window's children keep their places from its right edge.
      const LONG grown = (after.right - after.left) - (before.right - before.left);
      if ((w->exStyle & WS_EX_LAYOUTRTL) && grown)
        for (HWND c : w->children)
          if (Window* child = FindLocked(c)) OffsetRect(&child->rect, grown, 0);
      w->rect = after;
      // Turned back into the caller's coordinates, because WINDOWPOS reports the position the way
      // it was given.
      logicalLeft = PlacedLeftLocked(*w, after.left, after.right - after.left);
      if (!(flags & SWP_NOZORDER)) {
        if (insertAfter == HWND_TOPMOST) w->exStyle |= WS_EX_TOPMOST;
        if (insertAfter == HWND_NOTOPMOST) w->exStyle &= ~static_cast<DWORD>(WS_EX_TOPMOST);
        if (auto* sib = SiblingsLocked(*w)) {
          // Removed before the search below, since erasing afterwards would invalidate the
          // iterator found.
          sib->erase(std::remove(sib->begin(), sib->end(), window), sib->end());
          if (insertAfter == HWND_BOTTOM) sib->push_back(window);
          else if (insertAfter == HWND_TOP || insertAfter == HWND_TOPMOST || insertAfter == HWND_NOTOPMOST)
            sib->insert(sib->begin(), window);
          else {
            // The window goes directly below insertAfter; if that is not a sibling, it goes to the
            // top.
            auto it = std::find(sib->begin(), sib->end(), insertAfter);
            sib->insert(it == sib->end() ? sib->begin() : it + 1, window);
          }
        }
      }
    }
  }
  if (!ok) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  const bool moved = before.left != after.left || before.top != after.top;
  const bool sized = before.right - before.left != after.right - after.left ||
                     before.bottom - before.top != after.bottom - after.top;
  if (moved || sized) {
    WINDOWPOS pos{window, insertAfter, logicalLeft, after.top, after.right - after.left, after.bottom - after.top, flags};
    CallProc(window, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
  }
  // Shown without activation; activating is left to the caller.
  if (flags & SWP_SHOWWINDOW) ShowWindow(window, SW_SHOWNA);
  if (flags & SWP_HIDEWINDOW) ShowWindow(window, SW_HIDE);
  if ((moved || sized) && !(flags & SWP_NOREDRAW)) {
    InvalidateRect(window, nullptr, TRUE);
    if (HWND parent = ParentOf(window)) InvalidateRect(parent, nullptr, TRUE);
  }
  return TRUE;
}

BOOL WINAPI MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint) {
  // SWP_NOZORDER makes the null insertAfter meaningless; without it null would equal HWND_TOP and
  // raise the window.
  return SetWindowPos(window, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

BOOL WINAPI GetWindowRect(HWND window, LPRECT rect) {
  if (!rect) return FALSE;
  std::lock_guard<std::mutex> guard(TableLock());
  Window* w = FindLocked(window);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  *rect = w->rect;
  // A record's rectangle is relative to its parent's client area, so each ancestor adds its own
  // position and frame. A child at (10, 20) in a top-level window at (100, 100) with a 4 pixel
  // frame and no caption comes out at (114, 124).
  for (Window* p = w->parent ? FindLocked(w->parent) : nullptr; p; p = p->parent ? FindLocked(p->parent) : nullptr) {
    RECT in = SeenInsets(p->style, p->exStyle);
    OffsetRect(rect, p->rect.left + in.left, p->rect.top + in.top);
  }
  return TRUE;
}

// The client origin is 0,0 by definition; only the size is computed. It is clamped at 0 when the
// frame is larger than the window.
BOOL WINAPI GetClientRect(HWND window, LPRECT rect) {
  if (!rect) return FALSE;
  return With(window, [&](Window& w) {
           RECT in = FrameInsets(w.style, w.exStyle);
           rect->left = rect->top = 0;
           rect->right = std::max<LONG>(0, w.rect.right - w.rect.left - in.left - in.right);
           rect->bottom = std::max<LONG>(0, w.rect.bottom - w.rect.top - in.top - in.bottom);
         })
             ? TRUE
             : FALSE;
}

// The reverse of GetClientRect, using the same insets: a 100 by 50 client rectangle at 0,0 with
// WS_BORDER grows to (-1, -1, 101, 51). The menu argument is ignored, and scroll bar bits in the
// style add their width.
BOOL WINAPI AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL, DWORD exStyle) {
  if (!rect) return FALSE;
  RECT in = FrameInsets(style, exStyle);
  rect->left -= in.left;
  rect->top -= in.top;
  rect->right += in.right;
  rect->bottom += in.bottom;
  return TRUE;
}

namespace {

// The screen point of the client area's top-left pixel as seen, and the client width.
bool SeenClientOrigin(HWND window, POINT& origin, LONG& width) {
  RECT r{}, client{};
  if (!GetWindowRect(window, &r) || !GetClientRect(window, &client)) return false;
  const POINT off = ClientOffset(window);
  origin = POINT{r.left + off.x, r.top + off.y};
  width = client.right;
  return true;
}

// A client point (as the window's procedure sees it) to the point seen, and back.
POINT Seen(HWND window, POINT p, LONG width) {
  // In a width of 100, pixel 0 becomes 99 and 99 becomes 0. The step is its own inverse, so one
  // function serves both directions.
  if (IsMirrored(window)) p.x = width - 1 - p.x;
  return p;
}

}  // namespace

BOOL WINAPI ClientToScreen(HWND window, LPPOINT point) {
  POINT origin{};
  LONG width = 0;
  if (!point || !SeenClientOrigin(window, origin, width)) return FALSE;
  // Mirroring works within the client area, so it comes before the origin is added; ScreenToClient
  // subtracts the origin first and mirrors last.
  const POINT seen = Seen(window, *point, width);
  *point = POINT{seen.x + origin.x, seen.y + origin.y};
  return TRUE;
}

BOOL WINAPI ScreenToClient(HWND window, LPPOINT point) {
  POINT origin{};
  LONG width = 0;
  if (!point || !SeenClientOrigin(window, origin, width)) return FALSE;
  *point = Seen(window, POINT{point->x - origin.x, point->y - origin.y}, width);
  return TRUE;
}

// Converts each point through screen coordinates; null or the desktop means that side is the
// screen already. The return value packs how far the client origin moves, x in the low word and y
// in the high word.
int WINAPI MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count) {
  const bool fromWindow = from && from != GetDesktopWindow(), toWindow = to && to != GetDesktopWindow();
  POINT a{0, 0};
  if (fromWindow) ClientToScreen(from, &a);
  if (toWindow) ScreenToClient(to, &a);
  for (UINT i = 0; points && i < count; ++i) {
    if (fromWindow) ClientToScreen(from, &points[i]);
    if (toWindow) ScreenToClient(to, &points[i]);
  }
  // Two points between a mirrored and an unmirrored window are a rectangle: its pixel
  // columns [left, right) map to the mirrored columns, left and right swapped.
  const bool flips = (fromWindow && IsMirrored(from)) != (toWindow && IsMirrored(to));
  if (points && count == 2 && flips) {
    // Example with a mirrored width of 100 and a rectangle from 10 to 30: the points map to 89 and
    // 69, and become left 70 and right 90, again 20 wide. The extra 1 is there because right is
    // exclusive.
    const LONG left = points[1].x + 1, right = points[0].x + 1;
    points[0].x = left;
    points[1].x = right;
  }
  return MAKELONG(static_cast<WORD>(a.x), static_cast<WORD>(a.y));
}

// Looks at direct children only, topmost first, and skips hidden ones. The point is mirrored first
// because children's rectangles are kept as seen. A point in no child gives the parent if it lies
// in the client area, otherwise null.
HWND WINAPI ChildWindowFromPoint(HWND parent, POINT point) {
  RECT parentClient{};
  GetClientRect(parent, &parentClient);
  const POINT seen = Seen(parent, point, parentClient.right);
  for (HWND child : ChildrenOf(parent)) {
    RECT r{};
    bool visible = false;
    With(child, [&](Window& w) {
      r = w.rect;
      visible = (w.style & WS_VISIBLE) != 0;
    });
    if (visible && PtInRect(&r, seen)) return child;
  }
  RECT client{};
  GetClientRect(parent, &client);
  return PtInRect(&client, point) ? parent : nullptr;
}

HWND WINAPI WindowFromPoint(POINT point) {
  std::vector<HWND> tops;
  {
    std::lock_guard<std::mutex> guard(TableLock());
    tops = T().topLevel;
  }
  for (HWND top : tops) {
    RECT r{};
    if (!IsWindowVisible(top) || !GetWindowRect(top, &r) || !PtInRect(&r, point)) continue;
    HWND at = top;
    // Goes down one level per round until no visible child contains the point. The point is made
    // relative to the client origin but not mirrored, since it comes from the screen and the
    // children's rectangles are kept as seen.
    for (;;) {
      POINT local = point, origin{};
      LONG width = 0;
      if (SeenClientOrigin(at, origin, width)) local = POINT{point.x - origin.x, point.y - origin.y};
      HWND child = nullptr;
      for (HWND c : ChildrenOf(at)) {
        RECT cr{};
        bool visible = false;
        With(c, [&](Window& w) {
          cr = w.rect;
          visible = (w.style & WS_VISIBLE) != 0;
        });
        if (visible && PtInRect(&cr, local)) {
          child = c;
          break;
        }
      }
      if (!child) return at;
      at = child;
    }
  }
  return nullptr;
}

BOOL WINAPI SetWindowTextW(HWND window, LPCWSTR text) {
  if (!IsWindow(window)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  // Goes through WM_SETTEXT rather than writing the stored text, so a control's procedure can
  // react to its new text. A null text is sent as an empty string.
  return SendMessageW(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : u"")) != 0;
}

BOOL WINAPI SetWindowTextA(HWND window, LPCSTR text) {
  std::u16string w = Wide(text);
  return SetWindowTextW(window, w.c_str());
}

// A window of the calling thread answers WM_GETTEXT; another thread's window answers its
// stored text, so that reading a title never waits for a thread that runs no loop.
int WINAPI GetWindowTextW(HWND window, LPWSTR text, int size) {
  if (!text || size <= 0) return 0;
  // The buffer holds a valid empty string from here on, even if the call fails below.
  text[0] = 0;
  if (!IsWindow(window)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  if (IsOwnThread(window)) return static_cast<int>(SendMessageW(window, WM_GETTEXT, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(text)));
  std::u16string s = TextOf(window);
  const size_t units = std::min(s.size(), static_cast<size_t>(size - 1));
  std::copy_n(s.data(), units, text);
  text[units] = 0;
  return static_cast<int>(units);
}

int WINAPI GetWindowTextA(HWND window, LPSTR text, int size) {
  if (!text || size <= 0) return 0;
  text[0] = 0;
  // The full wide text is fetched and converted before it is cut, because the byte count can
  // differ from the number of UTF-16 units. The cut is made in bytes, with one kept for the
  // terminator.
  int length = GetWindowTextLengthW(window);
  std::u16string w(static_cast<size_t>(length) + 1, u'\0');
  GetWindowTextW(window, w.data(), length + 1);
  w.resize(static_cast<size_t>(length));
  std::string n = Narrow(w);
  const size_t units = std::min(n.size(), static_cast<size_t>(size - 1));
  std::copy_n(n.data(), units, text);
  text[units] = 0;
  return static_cast<int>(units);
}

int WINAPI GetWindowTextLengthW(HWND window) {
  if (!IsWindow(window)) return 0;
  // The same split as in GetWindowTextW: the window's own thread asks the procedure, other threads
  // read the length of the stored text without waiting.
  if (IsOwnThread(window)) return static_cast<int>(SendMessageW(window, WM_GETTEXTLENGTH, 0, 0));
  return static_cast<int>(TextOf(window).size());
}

int WINAPI GetWindowTextLengthA(HWND window) { return static_cast<int>(Narrow(TextOf(window)).size()); }

// Negative indexes name fields of the record; an index of 0 or more is a byte offset into the
// extra bytes the class asked for. As 0 is also a valid value, only the last error shows a
// failure.
LONG_PTR WINAPI GetWindowLongPtrW(HWND window, int index) {
  LONG_PTR v = 0;
  bool bad = false;
  if (!With(window, [&](Window& w) {
        switch (index) {
          case GWLP_WNDPROC: v = reinterpret_cast<LONG_PTR>(w.proc); break;
          case GWLP_HINSTANCE: v = reinterpret_cast<LONG_PTR>(w.instance); break;
          // A child reports its parent, a top-level window its owner.
          case GWLP_HWNDPARENT: v = reinterpret_cast<LONG_PTR>(w.parent ? w.parent : w.owner); break;
          case GWLP_ID: v = w.id; break;
          // Goes through LONG so that the value is sign-extended as a 32-bit one: a style with
          // WS_POPUP set comes back negative.
          case GWL_STYLE: v = static_cast<LONG>(w.style); break;
          case GWL_EXSTYLE: v = static_cast<LONG>(w.exStyle); break;
          case GWLP_USERDATA: v = w.userData; break;
          default:
            // The whole value must fit. With 16 extra bytes and 8-byte values, index 8 is accepted
            // (8 + 8 = 16) and index 12 is refused (12 + 8 = 20). The copy is done with memcpy
            // because the offset need not be aligned.
            if (index < 0 || static_cast<size_t>(index) + sizeof(LONG_PTR) > w.extra.size()) bad = true;
            else std::memcpy(&v, w.extra.data() + index, sizeof v);
        }
      })) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  if (bad) SetLastError(ERROR_INVALID_INDEX);
  return v;
}

LONG_PTR WINAPI SetWindowLongPtrW(HWND window, int index, LONG_PTR value) {
  LONG_PTR old = 0;
  bool bad = false;
  DWORD oldStyle = 0, newStyle = 0;
  if (!With(window, [&](Window& w) {
        switch (index) {
          case GWLP_WNDPROC:
            old = reinterpret_cast<LONG_PTR>(w.proc);
            w.proc = reinterpret_cast<WNDPROC>(value);
            // A procedure set through this function counts as a W one; SetWindowLongPtrA calls
            // here first and sets the flag again afterwards.
            w.ansi = false;
            break;
          case GWLP_HINSTANCE:
            old = reinterpret_cast<LONG_PTR>(w.instance);
            w.instance = reinterpret_cast<HINSTANCE>(value);
            break;
          case GWLP_HWNDPARENT:
            old = reinterpret_cast<LONG_PTR>(w.owner);
            // For a child the new value is ignored; SetParent is what moves it to another parent.
            if (!w.parent) w.owner = reinterpret_cast<HWND>(value);
            break;
          case GWLP_ID:
            old = w.id;
            w.id = value;
            break;
          case GWL_STYLE:
            old = static_cast<LONG>(w.style);
            oldStyle = w.style;
            newStyle = static_cast<DWORD>(value);
            w.style = newStyle;
            break;
          case GWL_EXSTYLE:
            old = static_cast<LONG>(w.exStyle);
            w.exStyle = static_cast<DWORD>(value);
            break;
          case GWLP_USERDATA:
            old = w.userData;
            w.userData = value;
            break;
          default:
            if (index < 0 || static_cast<size_t>(index) + sizeof(LONG_PTR) > w.extra.size()) {
              bad = true;
            } else {
              std::memcpy(&old, w.extra.data() + index, sizeof old);
              std::memcpy(w.extra.data() + index, &value, sizeof value);
            }
        }
      })) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  if (bad) {
    SetLastError(ERROR_INVALID_INDEX);
    return 0;
  }
  // The style decides the frame, the caption and the scroll bars, so a change has to be painted.
  if (index == GWL_STYLE && oldStyle != newStyle) InvalidateRect(window, nullptr, TRUE);
  return old;
}

LONG_PTR WINAPI GetWindowLongPtrA(HWND window, int index) { return GetWindowLongPtrW(window, index); }
LONG_PTR WINAPI SetWindowLongPtrA(HWND window, int index, LONG_PTR value) {
  const LONG_PTR old = SetWindowLongPtrW(window, index, value);
  // The window's procedure is now an A one (the messages themselves still come in their W
  // form); WM_NOTIFYFORMAT answers so.
  if (index == GWLP_WNDPROC) With(window, [](Window& w) { w.ansi = true; });
  return old;
}

LONG WINAPI GetWindowLongW(HWND window, int index) {
  // Extra bytes are read 4 at a time here, so the last valid offset differs from the pointer-sized
  // form: with 8 extra bytes, index 4 works here but not in GetWindowLongPtrW on a 64-bit build.
  if (index >= 0) {
    LONG v = 0;
    bool bad = false;
    With(window, [&](Window& w) {
      if (static_cast<size_t>(index) + sizeof(LONG) > w.extra.size()) bad = true;
      else std::memcpy(&v, w.extra.data() + index, sizeof v);
    });
    if (bad) SetLastError(ERROR_INVALID_INDEX);
    return v;
  }
  // Keeps the low 32 bits, which is enough for styles and ids; on a 64-bit build pointers need the
  // Ptr form.
  return static_cast<LONG>(GetWindowLongPtrW(window, index));
}

LONG WINAPI SetWindowLongW(HWND window, int index, LONG value) {
  if (index >= 0) {
    LONG old = 0;
    bool bad = false;
    With(window, [&](Window& w) {
      if (static_cast<size_t>(index) + sizeof(LONG) > w.extra.size()) {
        bad = true;
      } else {
        std::memcpy(&old, w.extra.data() + index, sizeof old);
        std::memcpy(w.extra.data() + index, &value, sizeof value);
      }
    });
    if (bad) SetLastError(ERROR_INVALID_INDEX);
    return old;
  }
  return static_cast<LONG>(SetWindowLongPtrW(window, index, value));
}

LONG WINAPI GetWindowLongA(HWND window, int index) { return GetWindowLongW(window, index); }
LONG WINAPI SetWindowLongA(HWND window, int index, LONG value) { return SetWindowLongW(window, index, value); }

DWORD WINAPI GetWindowThreadProcessId(HWND window, LPDWORD process) {
  DWORD thread = ThreadOf(window);
  // Windows in this table belong to the current process, so its id is the answer for a known
  // window and 0 for an unknown one.
  if (process) *process = thread ? GetCurrentProcessId() : 0;
  return thread;
}

// Goes by the style bits: a child gives its parent, a popup its owner, and an overlapped window
// null even if it has an owner.
HWND WINAPI GetParent(HWND window) {
  HWND result = nullptr;
  With(window, [&](Window& w) {
    if (w.style & WS_CHILD) result = w.parent;
    else if (w.style & WS_POPUP) result = w.owner;
  });
  return result;
}

// Moves the window to the top of its new parent's children, or of the top-level list for null or
// the desktop. Its style and rectangle stay as they are. Returns the old parent, with the desktop
// standing for none.
HWND WINAPI SetParent(HWND window, HWND newParent) {
  HWND old = nullptr;
  bool ok = false;
  {
    std::lock_guard<std::mutex> guard(TableLock());
    Window* w = FindLocked(window);
    Window* p = newParent ? FindLocked(newParent) : nullptr;
    // A window may not be put under itself or its own descendant. That would close the parent
    // chain into a ring, and the loops that walk upwards would never end.
    if (w && (!newParent || newParent == GetDesktopWindow() || p) && !(p && (p == w || IsDescendantLocked(window, newParent)))) {
      ok = true;
      old = w->parent ? w->parent : GetDesktopWindow();
      // Must come before w->parent changes, since Unlink uses it to find the list to remove from.
      Unlink(*w);
      if (p) {
        w->parent = newParent;
        p->children.insert(p->children.begin(), window);
      } else {
        w->parent = nullptr;
        T().topLevel.insert(T().topLevel.begin(), window);
      }
    }
  }
  if (!ok) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  InvalidateRect(window, nullptr, TRUE);
  return old;
}

HWND WINAPI GetAncestor(HWND window, UINT flags) {
  std::lock_guard<std::mutex> guard(TableLock());
  Window* w = FindLocked(window);
  if (!w) return nullptr;
  if (flags == GA_PARENT) return w->parent ? w->parent : GetDesktopWindow();
  while (w->parent) w = FindLocked(w->parent);
  // Continues from the top of the parent chain through the owners, stopping at an owner that is no
  // longer in the table.
  if (flags == GA_ROOTOWNER)
    while (w->owner && FindLocked(w->owner)) w = FindLocked(w->owner);
  return w->handle;
}

// Sibling relations follow the z-order lists: first is the topmost, next is one lower, previous
// one higher. The ends give null without an error.
HWND WINAPI GetWindow(HWND window, UINT relation) {
  std::lock_guard<std::mutex> guard(TableLock());
  Window* w = FindLocked(window);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  if (relation == GW_CHILD) return w->children.empty() ? nullptr : w->children.front();
  if (relation == GW_OWNER) return w->owner;
  if (relation == GW_ENABLEDPOPUP) return nullptr;
  std::vector<HWND>* sib = SiblingsLocked(*w);
  if (!sib || sib->empty()) return nullptr;
  auto it = std::find(sib->begin(), sib->end(), window);
  switch (relation) {
    case GW_HWNDFIRST: return sib->front();
    case GW_HWNDLAST: return sib->back();
    case GW_HWNDNEXT: return it == sib->end() || it + 1 == sib->end() ? nullptr : *(it + 1);
    case GW_HWNDPREV: return it == sib->begin() || it == sib->end() ? nullptr : *(it - 1);
    default: SetLastError(ERROR_INVALID_PARAMETER); return nullptr;
  }
}

HWND WINAPI GetTopWindow(HWND window) {
  if (!window || window == GetDesktopWindow()) {
    std::lock_guard<std::mutex> guard(TableLock());
    return T().topLevel.empty() ? nullptr : T().topLevel.front();
  }
  return GetWindow(window, GW_CHILD);
}

HWND WINAPI GetNextWindow(HWND window, UINT relation) { return GetWindow(window, relation); }

// A fixed handle below the first one handed out, so it can never clash with a window. It has no
// record in the table, which is why callers compare against it explicitly instead of looking it
// up.
HWND WINAPI GetDesktopWindow(void) { return reinterpret_cast<HWND>(static_cast<uintptr_t>(0x10000)); }

HWND WINAPI FindWindowExW(HWND parent, HWND after, LPCWSTR className, LPCWSTR windowName) {
  std::vector<HWND> list;
  if (!parent || parent == GetDesktopWindow()) {
    std::lock_guard<std::mutex> guard(TableLock());
    list = T().topLevel;
  } else {
    list = ChildrenOf(parent);
  }
  // The search begins just behind the given window. If that window is not in the list, the
  // iterator is already at the end and nothing is found.
  auto it = after ? std::find(list.begin(), list.end(), after) : list.begin();
  if (after && it != list.end()) ++it;
  for (; it != list.end(); ++it) {
    bool match = true;
    With(*it, [&](Window& w) {
      // A null class or title matches anything. Class names compare without ASCII case or by atom;
      // titles must match the stored text exactly, and no message is sent to get them.
      if (className && Upper(w.cls->name) != Upper(NameOf(className)) &&
          !(IS_INTRESOURCE(className) && reinterpret_cast<uintptr_t>(className) == w.cls->atom))
        match = false;
      if (windowName && w.text != windowName) match = false;
    });
    if (match) return *it;
  }
  return nullptr;
}

HWND WINAPI FindWindowW(LPCWSTR className, LPCWSTR windowName) { return FindWindowExW(nullptr, nullptr, className, windowName); }

BOOL WINAPI EnumWindows(WNDENUMPROC proc, LPARAM param) {
  std::vector<HWND> list;
  {
    std::lock_guard<std::mutex> guard(TableLock());
    list = T().topLevel;
  }
  // Runs over a copy without the lock, so the callback may create or destroy windows. Those
  // destroyed in the meantime are skipped, and new ones are not visited.
  for (HWND h : list)
    if (IsWindow(h) && !proc(h, param)) return FALSE;
  return TRUE;
}

// Visits each child before its own children, depth first. A FALSE from the callback at any depth
// ends the whole walk.
BOOL WINAPI EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM param) {
  for (HWND h : ChildrenOf(parent)) {
    if (!IsWindow(h)) continue;
    if (!proc(h, param)) return FALSE;
    if (!EnumChildWindows(h, proc, param)) return FALSE;
  }
  return TRUE;
}

BOOL WINAPI EnumThreadWindows(DWORD thread, WNDENUMPROC proc, LPARAM param) {
  std::vector<HWND> list;
  {
    std::lock_guard<std::mutex> guard(TableLock());
    for (HWND h : T().topLevel)
      if (FindLocked(h) && FindLocked(h)->thread == thread) list.push_back(h);
  }
  for (HWND h : list)
    if (IsWindow(h) && !proc(h, param)) return FALSE;
  return TRUE;
}

BOOL WINAPI SetWindowContextHelpId(HWND window, DWORD id) {
  return With(window, [&](Window& w) { w.contextHelpId = id; }) ? TRUE : FALSE;
}

DWORD WINAPI GetWindowContextHelpId(HWND window) {
  DWORD id = 0;
  With(window, [&](Window& w) { id = w.contextHelpId; });
  return id;
}

// Names are folded to upper case and atoms become "#N", so lookups ignore ASCII case. An existing
// entry is overwritten, which keeps one entry per name; the old handle is neither returned nor
// freed.
BOOL WINAPI SetPropW(HWND window, LPCWSTR name, HANDLE data) {
  const std::u16string key = Upper(NameOf(name));
  return With(window, [&](Window& w) {
           for (auto& p : w.props)
             if (p.first == key) {
               p.second = data;
               return;
             }
           w.props.emplace_back(key, data);
         })
             ? TRUE
             : FALSE;
}

HANDLE WINAPI GetPropW(HWND window, LPCWSTR name) {
  const std::u16string key = Upper(NameOf(name));
  HANDLE v = nullptr;
  With(window, [&](Window& w) {
    for (auto& p : w.props)
      if (p.first == key) v = p.second;
  });
  return v;
}

// Hands the stored handle back to the caller and does not free it. A null result can mean a
// missing entry or a stored null.
HANDLE WINAPI RemovePropW(HWND window, LPCWSTR name) {
  const std::u16string key = Upper(NameOf(name));
  HANDLE v = nullptr;
  With(window, [&](Window& w) {
    for (auto it = w.props.begin(); it != w.props.end(); ++it)
      if (it->first == key) {
        v = it->second;
        w.props.erase(it);
        return;
      }
  });
  return v;
}

int WINAPI EnumPropsW(HWND window, PROPENUMPROCW proc) {
  std::vector<std::pair<std::u16string, HANDLE>> props;
  // The list is copied so that the callback may add or remove properties. It receives names in
  // their folded upper-case form, and -1 is returned when there are none.
  With(window, [&](Window& w) { props = w.props; });
  int last = -1;
  for (auto& p : props) {
    last = proc(window, p.first.c_str(), p.second);
    if (!last) break;
  }
  return last;
}

static std::u16string PropName(LPCSTR name) {
  return IS_INTRESOURCE(name) ? NameOf(reinterpret_cast<LPCWSTR>(name)) : Wide(name);
}
BOOL WINAPI SetPropA(HWND window, LPCSTR name, HANDLE data) { return SetPropW(window, PropName(name).c_str(), data); }
HANDLE WINAPI GetPropA(HWND window, LPCSTR name) { return GetPropW(window, PropName(name).c_str()); }
HANDLE WINAPI RemovePropA(HWND window, LPCSTR name) { return RemovePropW(window, PropName(name).c_str()); }

HWND WINAPI GetActiveWindow(void) {
  HWND a = g_active.load();
  // The stored handle may have outlived its window, so it is checked before it is handed out.
  return IsWindow(a) ? a : nullptr;
}

HWND WINAPI SetActiveWindow(HWND window) {
  HWND old = GetActiveWindow();
  if (window && !IsWindow(window)) return nullptr;
  if (old == window) return old;
  // Stored before the messages go out, so handlers that ask for the active window already see the
  // new one. Windows of other threads are recorded but sent no WM_ACTIVATE, because CallProc would
  // run their procedure on this thread.
  g_active.store(window);
  if (old && IsOwnThread(old)) CallProc(old, WM_ACTIVATE, WA_INACTIVE, reinterpret_cast<LPARAM>(window));
  if (window && IsOwnThread(window)) CallProc(window, WM_ACTIVATE, WA_ACTIVE, reinterpret_cast<LPARAM>(old));
  return old;
}

HWND WINAPI GetForegroundWindow(void) { return GetActiveWindow(); }
BOOL WINAPI SetForegroundWindow(HWND window) {
  if (!IsWindow(window)) return FALSE;
  // Activation belongs to top-level windows, so a child passes it to the root of its tree.
  SetActiveWindow(GetAncestor(window, GA_ROOT));
  return TRUE;
}
BOOL WINAPI BringWindowToTop(HWND window) {
  return SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

HWND WINAPI GetFocus(void) {
  HWND f = MyQueue()->focus;
  return IsWindow(f) ? f : nullptr;
}

// Accepts an enabled window of the calling thread, or null to drop the focus. Null comes back both
// on refusal and when nothing had the focus before, so the result alone does not show failure.
HWND WINAPI SetFocus(HWND window) {
  auto q = MyQueue();
  HWND old = IsWindow(q->focus) ? q->focus : nullptr;
  if (window) {
    if (!IsWindow(window)) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return nullptr;
    }
    if (!IsOwnThread(window)) {
      SetLastError(ERROR_ACCESS_DENIED);
      return nullptr;
    }
    if (!IsWindowEnabled(window)) return nullptr;
  }
  if (old == window) return old;
  // Set before WM_KILLFOCUS, so the losing window already sees the new focus if it asks.
  q->focus = window;
  if (old) CallProc(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(window), 0);
  // The WM_KILLFOCUS handler may have moved the focus elsewhere; the window then no longer has it
  // and must not be told that it does.
  if (window && q->focus == window) {
    HWND root = GetAncestor(window, GA_ROOT);
    // The active window follows the focus to its root by a plain store, with no WM_ACTIVATE sent.
    if (root != GetActiveWindow()) g_active.store(root);
    CallProc(window, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
  }
  return old;
}

HWND WINAPI SetCapture(HWND window) {
  auto q = MyQueue();
  HWND old = q->capture;
  // Recorded before the previous holder is told, so its handler sees the new capture. Setting the
  // same window again sends nothing.
  q->capture = window;
  if (old && old != window) CallProc(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(window));
  return old;
}

BOOL WINAPI ReleaseCapture(void) {
  auto q = MyQueue();
  HWND old = q->capture;
  // Cleared first, so GetCapture inside the WM_CAPTURECHANGED handler returns null. The call
  // succeeds even when nothing held the capture.
  q->capture = nullptr;
  if (old && IsWindow(old)) CallProc(old, WM_CAPTURECHANGED, 0, 0);
  return TRUE;
}

HWND WINAPI GetCapture(void) { return MyQueue()->capture; }

}  // extern "C"
