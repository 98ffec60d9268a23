// Hot keys: one table for the process (a hot key is system-wide), consulted for every key
// press before the key is posted to a focus window.
#include <mutex>
#include <vector>

#include "platform/ui.h"
#include "window/window_internal.h"
#include "win/system.h"

namespace wnd {
namespace {

struct HotKey {
  HWND window = nullptr;  // null: the thread's own hot key
  DWORD thread = 0;
  int id = 0;
  UINT modifiers = 0;  // MOD_ALT | MOD_CONTROL | MOD_SHIFT | MOD_WIN, MOD_NOREPEAT removed
  UINT key = 0;
};

constexpr UINT kModifierMask = MOD_ALT | MOD_CONTROL | MOD_SHIFT | MOD_WIN;

std::mutex& HotKeyLock() {
  static std::mutex lock;
  return lock;
}
std::vector<HotKey>& HotKeys() {
  static std::vector<HotKey> keys;
  return keys;
}

}  // namespace

bool TakeHotKey(UINT modifiers, UINT key) {
  HotKey hit;
  {
    std::lock_guard<std::mutex> guard(HotKeyLock());
    bool found = false;
    for (const HotKey& k : HotKeys()) {
      if (k.key == key && k.modifiers == (modifiers & kModifierMask)) {
        hit = k;
        found = true;
        break;
      }
    }
    if (!found) return false;
  }
  const WPARAM id = static_cast<WPARAM>(static_cast<UINT>(hit.id));
  const LPARAM combination = MAKELPARAM(hit.modifiers, hit.key);
  // A post to a window or thread that has gone fails; the key is taken all the same, as
  // Windows takes it from the input before it knows whether anybody reads the message.
  if (hit.window) {
    if (!PostMessageW(hit.window, WM_HOTKEY, id, combination))
      OutputDebugStringA("window layer: WM_HOTKEY could not be posted to its window");
  } else if (!PostThreadMessageW(hit.thread, WM_HOTKEY, id, combination)) {
    OutputDebugStringA("window layer: WM_HOTKEY could not be posted to its thread");
  }
  return true;
}

UINT HeldModifiers() {
  UINT held = 0;
  if (GetKeyState(VK_MENU) < 0) held |= MOD_ALT;
  if (GetKeyState(VK_CONTROL) < 0) held |= MOD_CONTROL;
  if (GetKeyState(VK_SHIFT) < 0) held |= MOD_SHIFT;
  return held;
}

void DropHotKeys(HWND window) {
  std::lock_guard<std::mutex> guard(HotKeyLock());
  std::erase_if(HotKeys(), [&](const HotKey& k) { return k.window == window; });
}

}  // namespace wnd

BOOL WINAPI RegisterHotKey(HWND window, int id, UINT modifiers, UINT key) {
  if (window && !IsWindow(window)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  if (window && !wnd::IsOwnThread(window)) {
    SetLastError(ERROR_WINDOW_OF_OTHER_THREAD);
    return FALSE;
  }
  wnd::HotKey k;
  k.window = window;
  k.thread = GetCurrentThreadId();
  k.id = id;
  k.modifiers = modifiers & wnd::kModifierMask;
  k.key = key;
  std::lock_guard<std::mutex> guard(wnd::HotKeyLock());
  for (const wnd::HotKey& other : wnd::HotKeys()) {
    const bool sameCombination = other.key == k.key && other.modifiers == k.modifiers;
    const bool sameId = other.id == id && other.window == window && (window || other.thread == k.thread);
    if (sameCombination || sameId) {
      SetLastError(ERROR_HOTKEY_ALREADY_REGISTERED);
      return FALSE;
    }
  }
  wnd::HotKeys().push_back(k);
  return TRUE;
}

BOOL WINAPI UnregisterHotKey(HWND window, int id) {
  const DWORD thread = GetCurrentThreadId();
  std::lock_guard<std::mutex> guard(wnd::HotKeyLock());
  auto& keys = wnd::HotKeys();
  for (auto it = keys.begin(); it != keys.end(); ++it) {
    if (it->window == window && it->id == id && it->thread == thread) {
      keys.erase(it);
      return TRUE;
    }
  }
  SetLastError(ERROR_HOTKEY_NOT_REGISTERED);
  return FALSE;
}

namespace platform {

void UserKeyChord(UINT modifiers, UINT key) {
  struct Modifier {
    UINT flag;
    int key;
  };
  static constexpr Modifier kModifiers[] = {{MOD_CONTROL, VK_CONTROL}, {MOD_ALT, VK_MENU}, {MOD_SHIFT, VK_SHIFT}};
  for (const Modifier& m : kModifiers)
    if (modifiers & m.flag) wnd::SetKeyDown(m.key, true);
  const bool taken = wnd::TakeHotKey(modifiers, key);
  if (HWND focus = GetFocus()) {
    const bool system = (modifiers & MOD_ALT) && !(modifiers & MOD_CONTROL);
    const LPARAM context = system ? static_cast<LPARAM>(1u << 29) : 0;
    if (!taken) PostMessageW(focus, system ? WM_SYSKEYDOWN : WM_KEYDOWN, key, 1 | context);
    PostMessageW(focus, system ? WM_SYSKEYUP : WM_KEYUP, key, static_cast<LPARAM>(0xC0000001u) | context);
  }
  wnd::PumpUntilIdle();
  for (const Modifier& m : kModifiers)
    if (modifiers & m.flag) wnd::SetKeyDown(m.key, false);
}

}  // namespace platform
