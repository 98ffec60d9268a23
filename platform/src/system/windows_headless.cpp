// The window calls that code outside the user interface makes (which application prints,
// and its title) over a small table of headless windows that tests fill.
#include <algorithm>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>

#include "platform/ui.h"
#include "win/system.h"

namespace {

struct Window {
  std::u16string title;
  HWND parent = nullptr;
};

// One lock guards the whole table, and each call below takes it once. The mutex is not recursive,
// so code holding it must not call another of these functions.
struct Windows {
  std::mutex lock;
  std::map<HWND, Window> table;
  HWND active = nullptr;
  // Handles count up from here in steps of 4 and are not reused, so a destroyed window's handle
  // stays unknown and none equals the desktop's 0x10000.
  uintptr_t next = 0x10010;
};

Windows& W() {
  static Windows w;
  return w;
}

}  // namespace

namespace platform {

HWND CreateHeadlessWindow(const std::u16string& title, HWND parent) {
  Windows& w = W();
  std::lock_guard<std::mutex> guard(w.lock);
  HWND window = reinterpret_cast<HWND>(w.next);
  w.next += 4;
  // A parent that is not in the table, null included, is stored as null.
  w.table[window] = Window{title, w.table.count(parent) ? parent : nullptr};
  return window;
}

void DestroyHeadlessWindow(HWND window) {
  Windows& w = W();
  std::lock_guard<std::mutex> guard(w.lock);
  w.table.erase(window);
  // The active handle and the children's parent links are cleared too, so no later call returns
  // the dead handle. Children stay in the table without a parent.
  if (w.active == window) w.active = nullptr;
  for (auto& entry : w.table)
    if (entry.second.parent == window) entry.second.parent = nullptr;
}

void SetActiveHeadlessWindow(HWND window) {
  Windows& w = W();
  std::lock_guard<std::mutex> guard(w.lock);
  w.active = w.table.count(window) ? window : nullptr;
}

}  // namespace platform

extern "C" {

HWND WINAPI GetActiveWindow(void) {
  Windows& w = W();
  std::lock_guard<std::mutex> guard(w.lock);
  return w.active;
}

HWND WINAPI GetDesktopWindow(void) { return reinterpret_cast<HWND>(static_cast<uintptr_t>(0x10000)); }

HWND WINAPI GetParent(HWND window) {
  Windows& w = W();
  std::lock_guard<std::mutex> guard(w.lock);
  auto it = w.table.find(window);
  return it == w.table.end() ? nullptr : it->second.parent;
}

int WINAPI GetWindowTextW(HWND window, LPWSTR text, int size) {
  Windows& w = W();
  std::lock_guard<std::mutex> guard(w.lock);
  auto it = w.table.find(window);
  if (!text || size <= 0) return 0;
  text[0] = 0;
  if (it == w.table.end()) return 0;
  // One unit is kept for the terminator: "Report" with size 5 gives "Repo" and returns 4.
  const size_t units = std::min(it->second.title.size(), static_cast<size_t>(size - 1));
  std::copy_n(it->second.title.data(), units, text);
  text[units] = 0;
  return static_cast<int>(units);
}

}  // extern "C"
