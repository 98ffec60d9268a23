// The window table and the message queue of one thread: classes, creation and destruction
// order, relations and z-order, long slots, properties, subclassing, posting, WM_QUIT,
// timers, focus and the cursor's confinement.
#include <windows.h>

#include "win/commctrl.h"
#include "win/dialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Logged {
  HWND window;
  UINT message;
  WPARAM wParam;
};
std::vector<Logged> g_log;

LRESULT CALLBACK LoggingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  g_log.push_back({window, message, wParam});
  return DefWindowProcW(window, message, wParam, lParam);
}

ATOM RegisterLogging(const char16_t* name, int extra = 0) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = LoggingProc;
  wc.cbWndExtra = extra;
  wc.lpszClassName = name;
  return RegisterClassW(&wc);
}

std::vector<UINT> MessagesOf(HWND window) {
  std::vector<UINT> out;
  for (const Logged& l : g_log)
    if (l.window == window) out.push_back(l.message);
  return out;
}

TEST(WindowClasses, RegisterTwiceFailsAndClassesWithWindowsStay) {
  ASSERT_NE(RegisterLogging(u"ZoCoreA"), 0);
  SetLastError(0);
  EXPECT_EQ(RegisterLogging(u"zocorea"), 0);  // names compare without case
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLASS_ALREADY_EXISTS));
  HWND w = CreateWindowExW(0, u"ZoCoreA", u"t", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(w, nullptr);
  EXPECT_FALSE(UnregisterClassW(u"ZoCoreA", nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLASS_HAS_WINDOWS));
  DestroyWindow(w);
  EXPECT_TRUE(UnregisterClassW(u"ZoCoreA", nullptr));
  EXPECT_EQ(CreateWindowExW(0, u"ZoCoreA", u"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CANNOT_FIND_WND_CLASS));
  // A child needs a parent.
  EXPECT_EQ(CreateWindowExW(0, u"BUTTON", u"", WS_CHILD, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_TLW_WITH_WSCHILD));
  // A child of the desktop window is made, and later moves into a window of its own.
  HWND page = CreateWindowExW(0, u"BUTTON", u"", WS_CHILD, 0, 0, 30, 20, GetDesktopWindow(), nullptr, nullptr, nullptr);
  ASSERT_NE(page, nullptr);
  RECT r{};
  EXPECT_TRUE(GetWindowRect(page, &r));
  EXPECT_EQ(r.right - r.left, 30);
  HWND sheet = CreateWindowExW(0, u"BUTTON", u"", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(SetParent(page, sheet), GetDesktopWindow());
  EXPECT_EQ(GetParent(page), sheet);
  DestroyWindow(sheet);
  EXPECT_FALSE(IsWindow(page)) << "the child goes with its new parent";
}

TEST(WindowTable, CreationAndDestructionOrder) {
  RegisterLogging(u"ZoCoreOrder");
  g_log.clear();
  HWND parent = CreateWindowExW(0, u"ZoCoreOrder", u"Parent", WS_POPUP | WS_VISIBLE, 10, 20, 200, 100, nullptr,
                                nullptr, nullptr, nullptr);
  HWND child = CreateWindowExW(0, u"ZoCoreOrder", u"Child", WS_CHILD | WS_VISIBLE, 5, 5, 50, 20, parent,
                               reinterpret_cast<HMENU>(7), nullptr, nullptr);
  ASSERT_TRUE(parent && child);
  EXPECT_EQ(MessagesOf(child), (std::vector<UINT>{WM_NCCREATE, WM_CREATE, WM_SIZE, WM_MOVE, WM_SHOWWINDOW}));
  // The parent hears of its child's creation.
  auto p = MessagesOf(parent);
  EXPECT_NE(std::find(p.begin(), p.end(), static_cast<UINT>(WM_PARENTNOTIFY)), p.end());
  g_log.clear();
  EXPECT_TRUE(DestroyWindow(parent));
  // WM_DESTROY goes to the parent first, WM_NCDESTROY to it last.
  std::vector<std::pair<HWND, UINT>> order;
  for (auto& l : g_log)
    if (l.message == WM_DESTROY || l.message == WM_NCDESTROY) order.emplace_back(l.window, l.message);
  EXPECT_EQ(order, (std::vector<std::pair<HWND, UINT>>{
                       {parent, WM_DESTROY}, {child, WM_DESTROY}, {child, WM_NCDESTROY}, {parent, WM_NCDESTROY}}));
  EXPECT_FALSE(IsWindow(parent));
  EXPECT_FALSE(IsWindow(child));
}

TEST(WindowTable, RelationsRectanglesAndZOrder) {
  HWND top = CreateWindowExW(0, u"#32770", u"Top", WS_POPUP | WS_CAPTION | WS_VISIBLE, 100, 50, 300, 200, nullptr,
                             nullptr, nullptr, nullptr);
  HWND a = CreateWindowExW(0, u"STATIC", u"a", WS_CHILD, 10, 10, 20, 20, top, reinterpret_cast<HMENU>(1), nullptr, nullptr);
  HWND b = CreateWindowExW(0, u"STATIC", u"b", WS_CHILD, 30, 10, 20, 20, top, reinterpret_cast<HMENU>(2), nullptr, nullptr);
  // Children follow in creation order (the order of tab stops).
  EXPECT_EQ(GetWindow(top, GW_CHILD), a);
  EXPECT_EQ(GetWindow(a, GW_HWNDNEXT), b);
  EXPECT_EQ(GetWindow(b, GW_HWNDPREV), a);
  SetWindowPos(b, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_EQ(GetWindow(top, GW_CHILD), b);
  EXPECT_EQ(GetParent(a), top);
  EXPECT_EQ(GetAncestor(a, GA_ROOT), top);
  EXPECT_TRUE(IsChild(top, a));
  RECT r{};
  GetClientRect(top, &r);
  // WS_CAPTION holds WS_DLGFRAME: a fixed frame on each side and the caption above.
  const int frame = GetSystemMetrics(SM_CXDLGFRAME);
  EXPECT_EQ(r.right, 300 - 2 * frame);
  EXPECT_EQ(r.bottom, 200 - 2 * frame - GetSystemMetrics(SM_CYCAPTION));
  GetWindowRect(a, &r);
  EXPECT_EQ(r.left, 100 + frame + 10);
  EXPECT_EQ(r.top, 50 + frame + GetSystemMetrics(SM_CYCAPTION) + 10);
  POINT pt{0, 0};
  ClientToScreen(a, &pt);
  EXPECT_EQ(pt.x, r.left);
  ScreenToClient(top, &pt);
  EXPECT_EQ(pt.x, 10);
  // Re-parenting a child moves it to the new parent's children.
  HWND other = CreateWindowExW(0, u"#32770", u"Other", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(SetParent(a, other), top);
  EXPECT_EQ(GetParent(a), other);
  EXPECT_EQ(GetWindow(top, GW_CHILD), b);
  // A child is visible only when its parent is.
  ShowWindow(a, SW_SHOW);
  EXPECT_FALSE(IsWindowVisible(a));
  ShowWindow(other, SW_SHOW);
  EXPECT_TRUE(IsWindowVisible(a));
  DestroyWindow(other);
  DestroyWindow(top);
}

// A mirrored window places its children from its right edge, keeps them there when it grows,
// hands the layout down unless it says not to, and maps points and rectangles mirrored.
TEST(WindowTable, RightToLeftParentsMirrorTheirChildren) {
  HWND parent = CreateWindowExW(WS_EX_LAYOUTRTL, u"STATIC", u"", WS_POPUP, 100, 50, 200, 80, nullptr, nullptr,
                                nullptr, nullptr);
  ASSERT_NE(parent, nullptr);
  HWND child = CreateWindowExW(0, u"STATIC", u"", WS_CHILD | WS_VISIBLE, 10, 5, 30, 20, parent, nullptr, nullptr, nullptr);
  HWND plainParent = CreateWindowExW(WS_EX_LAYOUTRTL | WS_EX_NOINHERITLAYOUT, u"STATIC", u"", WS_POPUP, 0, 0, 50, 50,
                                     nullptr, nullptr, nullptr, nullptr);
  HWND plainChild = CreateWindowExW(0, u"STATIC", u"", WS_CHILD, 0, 0, 5, 5, plainParent, nullptr, nullptr, nullptr);
  EXPECT_NE(GetWindowLongW(child, GWL_EXSTYLE) & WS_EX_LAYOUTRTL, 0) << "inherited";
  EXPECT_EQ(GetWindowLongW(plainChild, GWL_EXSTYLE) & WS_EX_LAYOUTRTL, 0) << "WS_EX_NOINHERITLAYOUT";

  auto screen = [](HWND w) {
    RECT r{};
    GetWindowRect(w, &r);
    return r;
  };
  auto expectRect = [](RECT r, LONG l, LONG t, LONG rr, LONG b, const char* what) {
    EXPECT_TRUE(r.left == l && r.top == t && r.right == rr && r.bottom == b)
        << what << ": " << r.left << "," << r.top << "," << r.right << "," << r.bottom;
  };
  expectRect(screen(child), 260, 55, 290, 75, "placed 10 from the right edge");
  // Back to the parent's coordinates as a rectangle: what CreateWindowEx was given.
  RECT r = screen(child);
  MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
  expectRect(r, 10, 5, 40, 25, "mapped as a rectangle");
  // Points map pixel for pixel: the rightmost client pixel is x 0.
  POINT p{299, 60};
  ScreenToClient(parent, &p);
  EXPECT_EQ(p.x, 0);
  ClientToScreen(parent, &p);
  EXPECT_EQ(p.x, 299);
  POINT inChild{15, 10}, atEdge{9, 10};
  EXPECT_EQ(ChildWindowFromPoint(parent, inChild), child);
  EXPECT_EQ(ChildWindowFromPoint(parent, atEdge), parent);
  ShowWindow(parent, SW_SHOWNA);
  EXPECT_EQ(WindowFromPoint(POINT{289, 60}), child);
  EXPECT_EQ(WindowFromPoint(POINT{290, 60}), parent);

  // A move takes mirrored coordinates; a resize keeps the edge nearest the parent's origin.
  MoveWindow(child, 20, 5, 30, 20, FALSE);
  expectRect(screen(child), 250, 55, 280, 75, "moved");
  SetWindowPos(child, nullptr, 0, 0, 50, 20, SWP_NOMOVE | SWP_NOZORDER);
  expectRect(screen(child), 230, 55, 280, 75, "widened to the left");
  // The parent grows: its children stay where they are from its right edge.
  SetWindowPos(parent, nullptr, 0, 0, 260, 80, SWP_NOMOVE | SWP_NOZORDER);
  expectRect(screen(child), 290, 55, 340, 75, "kept from the right edge");
  DestroyWindow(plainParent);
  DestroyWindow(parent);
}

TEST(WindowTable, LongSlotsPropertiesAndText) {
  RegisterLogging(u"ZoCoreSlots", 16);
  HWND w = CreateWindowExW(0, u"ZoCoreSlots", u"Title", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(SetWindowLongPtrW(w, GWLP_USERDATA, 1234), 0);
  EXPECT_EQ(GetWindowLongPtrW(w, GWLP_USERDATA), 1234);
  EXPECT_EQ(SetWindowLongPtrW(w, 8, 99), 0);
  EXPECT_EQ(GetWindowLongPtrW(w, 8), 99);
  SetLastError(0);
  EXPECT_EQ(GetWindowLongPtrW(w, 12), 0);  // past the 16 extra bytes
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_INDEX));
  EXPECT_TRUE(SetPropW(w, u"pPanel", reinterpret_cast<HANDLE>(0x55)));
  EXPECT_EQ(GetPropA(w, "PPANEL"), reinterpret_cast<HANDLE>(0x55));
  EXPECT_EQ(RemovePropW(w, u"pPanel"), reinterpret_cast<HANDLE>(0x55));
  EXPECT_EQ(GetPropW(w, u"pPanel"), nullptr);
  WCHAR text[16];
  EXPECT_EQ(GetWindowTextW(w, text, 16), 5);
  SetWindowTextA(w, "Druck");
  char narrow[16];
  EXPECT_EQ(GetWindowTextA(w, narrow, 16), 5);
  EXPECT_STREQ(narrow, "Druck");
  DestroyWindow(w);
  EXPECT_EQ(GetWindowLongPtrW(w, GWLP_USERDATA), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
}

WNDPROC g_previous = nullptr;
int g_subclassCalls = 0;
LRESULT CALLBACK SubclassProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  if (m == WM_SETTEXT) ++g_subclassCalls;
  return CallWindowProcW(g_previous, w, m, wp, lp);
}

TEST(WindowTable, SubclassingChainsToThePreviousProcedure) {
  HWND edit = CreateWindowExW(0, u"EDIT", u"", WS_POPUP, 0, 0, 50, 20, nullptr, nullptr, nullptr, nullptr);
  g_previous = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(SubclassProc)));
  ASSERT_NE(g_previous, nullptr);
  SetWindowTextW(edit, u"42");
  EXPECT_EQ(g_subclassCalls, 1);
  WCHAR text[8];
  GetWindowTextW(edit, text, 8);
  EXPECT_EQ(std::u16string(text), u"42");  // the edit's own procedure kept it
  DestroyWindow(edit);
}

// Subclasses that log WM_SETTEXT with their reference data; the one with data 2 removes
// itself inside the message, the one with data 3 removes the subclass with data 1.
std::vector<DWORD_PTR> g_chainLog;
LRESULT CALLBACK ChainLoggingProc(HWND w, UINT m, WPARAM wp, LPARAM lp, UINT_PTR id, DWORD_PTR ref) {
  if (m == WM_SETTEXT) {
    g_chainLog.push_back(ref);
    if (ref == 2) {
      EXPECT_TRUE(RemoveWindowSubclass(w, ChainLoggingProc, id));
    }
    if (ref == 3) {
      EXPECT_TRUE(RemoveWindowSubclass(w, ChainLoggingProc, 1));
    }
  }
  if (m == WM_NCDESTROY) g_chainLog.push_back(100 + ref);
  return DefSubclassProc(w, m, wp, lp);
}

TEST(WindowTable, SubclassChainsRunNewestFirstAndLeaveInAnyOrder) {
  HWND edit = CreateWindowExW(0, u"EDIT", u"", WS_POPUP, 0, 0, 50, 20, nullptr, nullptr, nullptr, nullptr);
  const auto own = GetWindowLongPtrW(edit, GWLP_WNDPROC);
  for (UINT_PTR id : {1, 2}) ASSERT_TRUE(SetWindowSubclass(edit, ChainLoggingProc, id, id));
  SetWindowTextW(edit, u"a");
  SetWindowTextW(edit, u"b");
  EXPECT_EQ(g_chainLog, (std::vector<DWORD_PTR>{2, 1, 1})) << "newest first; a subclass removed inside a message is gone";
  WCHAR text[8];
  GetWindowTextW(edit, text, 8);
  EXPECT_EQ(std::u16string(text), u"b");  // the edit's own procedure ran under the chain
  // A subclass removing an older one while both run: the older one is skipped at once.
  g_chainLog.clear();
  ASSERT_TRUE(SetWindowSubclass(edit, ChainLoggingProc, 3, 3));
  SetWindowTextW(edit, u"c");
  EXPECT_EQ(g_chainLog, (std::vector<DWORD_PTR>{3}));
  DWORD_PTR ref = 0;
  EXPECT_TRUE(GetWindowSubclass(edit, ChainLoggingProc, 3, &ref));
  EXPECT_EQ(ref, 3u);
  EXPECT_FALSE(GetWindowSubclass(edit, ChainLoggingProc, 1, &ref));
  EXPECT_FALSE(RemoveWindowSubclass(edit, ChainLoggingProc, 1)) << "removed once";
  EXPECT_TRUE(RemoveWindowSubclass(edit, ChainLoggingProc, 3));
  EXPECT_EQ(GetWindowLongPtrW(edit, GWLP_WNDPROC), own) << "no subclass left: the window's own procedure is back";
  // The chain sees WM_NCDESTROY, then is gone with the window.
  g_chainLog.clear();
  ASSERT_TRUE(SetWindowSubclass(edit, ChainLoggingProc, 4, 4));
  DestroyWindow(edit);
  EXPECT_EQ(g_chainLog, (std::vector<DWORD_PTR>{104}));
}

TEST(MessageQueue, PostedMessagesInOrderThenQuit) {
  RegisterLogging(u"ZoCoreQueue");
  HWND w = CreateWindowExW(0, u"ZoCoreQueue", u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  PostMessageW(w, WM_APP + 1, 1, 0);
  PostQuitMessage(3);
  PostMessageW(w, WM_APP + 2, 2, 0);
  PostThreadMessageW(GetCurrentThreadId(), WM_APP + 3, 3, 0);
  std::vector<UINT> got;
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0)) {
    got.push_back(msg.message);
    DispatchMessageW(&msg);
  }
  // WM_QUIT comes once the posted messages are gone.
  EXPECT_EQ(got, (std::vector<UINT>{WM_APP + 1, WM_APP + 2, WM_APP + 3}));
  EXPECT_EQ(msg.wParam, 3u);
  EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
  // A filter takes only its range.
  PostMessageW(w, WM_APP + 5, 0, 0);
  PostMessageW(w, WM_APP + 6, 0, 0);
  EXPECT_TRUE(PeekMessageW(&msg, nullptr, WM_APP + 6, WM_APP + 6, PM_REMOVE));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_APP + 6));
  EXPECT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_APP + 5));
  DestroyWindow(w);
  // A destroyed window's posted messages go with it; posting to it fails.
  EXPECT_FALSE(PostMessageW(w, WM_APP, 0, 0));
}

// A handler of a posted message finds where the cursor was when it was posted.
TEST(MessageQueue, PostedMessagesCarryTheCursorPosition) {
  RegisterLogging(u"ZoCoreMessagePos");
  HWND w = CreateWindowExW(0, u"ZoCoreMessagePos", u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_TRUE(SetCursorPos(40, 30));
  PostMessageW(w, WM_APP + 1, 0, 0);
  ASSERT_TRUE(SetCursorPos(70, 60));
  PostMessageW(w, WM_APP + 2, 0, 0);
  MSG msg;
  std::vector<POINT> seen;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    const DWORD at = GetMessagePos();
    seen.push_back(POINT{GET_X_LPARAM(at), GET_Y_LPARAM(at)});
    EXPECT_EQ(msg.pt.x, seen.back().x);
  }
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].x, 40);
  EXPECT_EQ(seen[0].y, 30);
  EXPECT_EQ(seen[1].x, 70);
  EXPECT_EQ(seen[1].y, 60);
  DestroyWindow(w);
  SetCursorPos(0, 0);
}

TEST(MessageQueue, TimersFireFromTheLoopUntilKilled) {
  RegisterLogging(u"ZoCoreTimer");
  HWND w = CreateWindowExW(0, u"ZoCoreTimer", u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  g_log.clear();
  ASSERT_NE(SetTimer(w, 4097, 20, nullptr), 0u);
  const DWORD start = GetTickCount();
  int ticks = 0;
  MSG msg;
  while (ticks < 3 && GetTickCount() - start < 2000 && GetMessageW(&msg, nullptr, 0, 0)) {
    if (msg.message == WM_TIMER && msg.wParam == 4097) ++ticks;
    DispatchMessageW(&msg);
  }
  EXPECT_EQ(ticks, 3);
  EXPECT_GE(GetTickCount() - start, 40u);
  EXPECT_TRUE(KillTimer(w, 4097));
  EXPECT_FALSE(KillTimer(w, 4097));
  Sleep(40);
  EXPECT_FALSE(PeekMessageW(&msg, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE));
  DestroyWindow(w);
}

TEST(Focus, KillFocusBeforeSetFocusAndDisabledWindowsRefuse) {
  RegisterLogging(u"ZoCoreFocus");
  HWND top = CreateWindowExW(0, u"ZoCoreFocus", u"", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
  HWND a = CreateWindowExW(0, u"ZoCoreFocus", u"", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, top, nullptr, nullptr, nullptr);
  HWND b = CreateWindowExW(0, u"ZoCoreFocus", u"", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, top, nullptr, nullptr, nullptr);
  SetFocus(a);
  g_log.clear();
  EXPECT_EQ(SetFocus(b), a);
  ASSERT_EQ(g_log.size(), 2u);
  EXPECT_EQ(g_log[0].window, a);
  EXPECT_EQ(g_log[0].message, static_cast<UINT>(WM_KILLFOCUS));
  EXPECT_EQ(g_log[1].window, b);
  EXPECT_EQ(g_log[1].message, static_cast<UINT>(WM_SETFOCUS));
  EXPECT_EQ(GetFocus(), b);
  EnableWindow(a, FALSE);
  EXPECT_EQ(SetFocus(a), nullptr);
  EXPECT_EQ(GetFocus(), b);
  // Disabling the focus window takes the focus away; destroying it too.
  EnableWindow(b, FALSE);
  EXPECT_EQ(GetFocus(), nullptr);
  DestroyWindow(top);
}

// The non-client metrics: the classic look's sizes and fonts for the 504-byte structure; a
// wrong size and an action that is not built fail with ERROR_INVALID_PARAMETER.
TEST(SystemParameters, NonClientMetricsAndTheRefusedCalls) {
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  ASSERT_TRUE(SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0));
  EXPECT_EQ(metrics.iMenuHeight, GetSystemMetrics(SM_CYMENU));
  EXPECT_EQ(metrics.iScrollWidth, GetSystemMetrics(SM_CXVSCROLL));
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(metrics.lfMenuFont.lfFaceName)), u"Segoe UI");
  EXPECT_EQ(metrics.lfMenuFont.lfHeight, -12);
  EXPECT_EQ(metrics.lfMenuFont.lfWeight, FW_NORMAL);
  EXPECT_EQ(metrics.lfCaptionFont.lfWeight, FW_BOLD);
  struct Refused {
    const char* name;
    UINT action, size, cbSize;
  } refused[] = {{"short structure", SPI_GETNONCLIENTMETRICS, 500, 500},
                 {"size and cbSize differ", SPI_GETNONCLIENTMETRICS, 504, 500},
                 {"another action", 0x0072, 504, 504}};
  for (const Refused& r : refused) {
    NONCLIENTMETRICSW m{};
    m.cbSize = r.cbSize;
    SetLastError(0);
    EXPECT_FALSE(SystemParametersInfoW(r.action, r.size, &m, 0)) << r.name;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER)) << r.name;
  }
}

// The cursor's confinement: while a rectangle is set (screen coordinates, right and bottom
// exclusive, cut to the screen) every position SetCursorPos asks for is held inside it, and
// setting it moves the cursor in at once; null frees the cursor within the screen. An empty
// rectangle, or one beside the screen, fails and keeps the one that was set.
TEST(Cursor, ClipCursorHoldsThePositionInsideItsRectangle) {
  const RECT screen{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  const RECT box{100, 50, 200, 150};
  struct Case {
    const char* name;
    const RECT* clip;
    POINT asked, held;
    RECT reported;
  } cases[] = {
      {"inside", &box, {150, 100}, {150, 100}, box},
      {"right and above", &box, {300, 10}, {199, 50}, box},
      {"left and below", &box, {-5, 400}, {100, 149}, box},
      {"the exclusive corner", &box, {200, 150}, {199, 149}, box},
      {"freed", nullptr, {300, 10}, {300, 10}, screen},
      {"freed, off the screen", nullptr, {-20, 5000}, {0, screen.bottom - 1}, screen},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(ClipCursor(c.clip)) << c.name;
    ASSERT_TRUE(SetCursorPos(c.asked.x, c.asked.y)) << c.name;
    POINT at{};
    ASSERT_TRUE(GetCursorPos(&at)) << c.name;
    EXPECT_EQ(at.x, c.held.x) << c.name;
    EXPECT_EQ(at.y, c.held.y) << c.name;
    RECT r{};
    ASSERT_TRUE(GetClipCursor(&r)) << c.name;
    EXPECT_TRUE(EqualRect(&r, &c.reported)) << c.name;
  }

  // Confining moves the cursor in; a rectangle over the screen's edge is cut to it.
  const RECT overEdge{screen.right - 24, screen.bottom - 18, screen.right + 100, screen.bottom + 100};
  ASSERT_TRUE(SetCursorPos(10, 10));
  ASSERT_TRUE(ClipCursor(&overEdge));
  POINT at{};
  GetCursorPos(&at);
  EXPECT_EQ(at.x, screen.right - 24);
  EXPECT_EQ(at.y, screen.bottom - 18);
  RECT r{};
  GetClipCursor(&r);
  const RECT cut{screen.right - 24, screen.bottom - 18, screen.right, screen.bottom};
  EXPECT_TRUE(EqualRect(&r, &cut));

  for (const RECT& refused : {RECT{5, 5, 5, 40}, RECT{-50, 10, -10, 40}}) {
    SetLastError(0);
    EXPECT_FALSE(ClipCursor(&refused));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    GetClipCursor(&r);
    EXPECT_EQ(r.left, screen.right - 24);
  }
  ASSERT_TRUE(ClipCursor(nullptr));
}

}  // namespace
