// Hot keys as Windows documents them: a registered combination is taken from the key press
// before the focus window sees it and WM_HOTKEY goes to the registering window's thread (or the
// thread itself), whichever thread pressed the key; the rules of registering, unregistering
// and a window's destruction.
#include <windows.h>

#include "win/dialog.h"
#include "win/window.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/ui.h"

namespace {

std::vector<std::string> g_seen;

LRESULT CALLBACK RecordProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  const auto key = [&](const char* name) { return std::string(name) + " " + char(wp); };
  if (m == WM_HOTKEY)
    g_seen.push_back("hotkey " + std::to_string(wp) + " " + std::to_string(LOWORD(lp)) + " " + char(HIWORD(lp)));
  else if (m == WM_KEYDOWN)
    g_seen.push_back(key("keydown"));
  else if (m == WM_SYSKEYDOWN)
    g_seen.push_back(key("syskeydown") + ((lp & (1 << 29)) ? " alt" : ""));
  else if (m == WM_KEYUP || m == WM_SYSKEYUP)
    g_seen.push_back(key("keyup"));
  return DefWindowProcW(w, m, wp, lp);
}

HWND MakeWindow() {
  static const ATOM atom = [] {
    WNDCLASSW wc{};
    wc.lpfnWndProc = RecordProc;
    wc.lpszClassName = u"ZoHotKeyRecorder";
    return RegisterClassW(&wc);
  }();
  EXPECT_NE(atom, 0);
  return CreateWindowExW(0, u"ZoHotKeyRecorder", u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
}

std::vector<std::string> Chord(UINT modifiers, UINT key) {
  g_seen.clear();
  platform::UserKeyChord(modifiers, key);
  return g_seen;
}

using Seen = std::vector<std::string>;

TEST(HotKey, TheCombinationIsTakenBeforeTheFocusWindow) {
  HWND w = MakeWindow();
  SetFocus(w);
  ASSERT_TRUE(RegisterHotKey(w, 1, MOD_ALT | MOD_NOREPEAT, 'S'));
  // The key press becomes WM_HOTKEY (modifiers without MOD_NOREPEAT); only the release is the
  // focus window's. Other combinations, and the same key with other modifiers, are keys.
  EXPECT_EQ(Chord(MOD_ALT, 'S'), (Seen{"hotkey 1 1 S", "keyup S"}));
  EXPECT_EQ(Chord(MOD_ALT | MOD_SHIFT, 'S'), (Seen{"syskeydown S alt", "keyup S"}));
  EXPECT_EQ(Chord(MOD_CONTROL, 'S'), (Seen{"keydown S", "keyup S"}));
  EXPECT_EQ(Chord(MOD_ALT, 'X'), (Seen{"syskeydown X alt", "keyup X"}));
  g_seen.clear();
  platform::UserKey('S');
  EXPECT_EQ(g_seen, (Seen{"keydown S", "keyup S"}));

  // Pressed on another thread (which has no focus window): still posted to this window.
  std::thread([] { platform::UserKeyChord(MOD_ALT, 'S'); }).join();
  g_seen.clear();
  platform::PumpMessages();
  EXPECT_EQ(g_seen, (Seen{"hotkey 1 1 S"}));

  // A thread's own hot key (no window) is posted to the thread; a program's keybd_event is
  // taken as a user's key.
  ASSERT_TRUE(RegisterHotKey(nullptr, 1, MOD_CONTROL, 'Z'));
  keybd_event(VK_CONTROL, 0, 0, 0);
  keybd_event('Z', 0, 0, 0);
  keybd_event('Z', 0, KEYEVENTF_KEYUP, 0);
  keybd_event(VK_CONTROL, 0, KEYEVENTF_KEYUP, 0);
  MSG msg{};
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, WM_HOTKEY, WM_HOTKEY, PM_REMOVE));
  EXPECT_EQ(msg.hwnd, nullptr);
  EXPECT_EQ(msg.wParam, 1u);
  EXPECT_EQ(msg.lParam, MAKELPARAM(MOD_CONTROL, 'Z'));
  while (PeekMessageW(&msg, nullptr, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE))
    EXPECT_NE(msg.wParam, static_cast<WPARAM>('Z')) << "the key press was taken";
  platform::PumpMessages();

  // Unregistered, the combination is a key again.
  EXPECT_TRUE(UnregisterHotKey(w, 1));
  EXPECT_TRUE(UnregisterHotKey(nullptr, 1));
  EXPECT_EQ(Chord(MOD_ALT, 'S'), (Seen{"syskeydown S alt", "keyup S"}));
  DestroyWindow(w);
}

TEST(HotKey, RegistrationRules) {
  HWND w = MakeWindow();
  HWND other = MakeWindow();
  ASSERT_TRUE(RegisterHotKey(w, 7, MOD_ALT, 'E'));
  struct Case {
    const char* what;
    HWND window;
    int id;
    UINT modifiers, key;
    DWORD error;  // 0: registered
  } cases[] = {
      {"the combination taken by another window", other, 1, MOD_ALT, 'E', ERROR_HOTKEY_ALREADY_REGISTERED},
      {"MOD_NOREPEAT does not make it another combination", other, 1, MOD_ALT | MOD_NOREPEAT, 'E',
       ERROR_HOTKEY_ALREADY_REGISTERED},
      {"the window's id in use", w, 7, MOD_ALT, 'F', ERROR_HOTKEY_ALREADY_REGISTERED},
      {"the same id on another window", other, 7, MOD_ALT, 'F', 0},
      {"the same id for the thread itself", nullptr, 7, MOD_ALT, 'G', 0},
      {"no such window", reinterpret_cast<HWND>(0x7FFF0001), 1, MOD_ALT, 'H', ERROR_INVALID_WINDOW_HANDLE},
  };
  for (const Case& c : cases) {
    SetLastError(0);
    EXPECT_EQ(RegisterHotKey(c.window, c.id, c.modifiers, c.key), c.error == 0) << c.what;
    if (c.error) {
      EXPECT_EQ(GetLastError(), c.error) << c.what;
    }
  }
  // Another thread may neither register for this thread's window nor unregister its keys.
  DWORD registerError = 0, unregisterError = 0;
  std::thread([&] {
    if (!RegisterHotKey(w, 8, MOD_ALT, 'J')) registerError = GetLastError();
    if (!UnregisterHotKey(w, 7)) unregisterError = GetLastError();
  }).join();
  EXPECT_EQ(registerError, static_cast<DWORD>(ERROR_WINDOW_OF_OTHER_THREAD));
  EXPECT_EQ(unregisterError, static_cast<DWORD>(ERROR_HOTKEY_NOT_REGISTERED));

  // A destroyed window's hot keys are released: its combinations are free again.
  DestroyWindow(other);
  EXPECT_TRUE(RegisterHotKey(w, 9, MOD_ALT, 'F'));
  EXPECT_TRUE(UnregisterHotKey(w, 7));
  EXPECT_FALSE(UnregisterHotKey(w, 7));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_HOTKEY_NOT_REGISTERED));
  EXPECT_TRUE(UnregisterHotKey(w, 9));
  EXPECT_TRUE(UnregisterHotKey(nullptr, 7));
  DestroyWindow(w);
}

}  // namespace
