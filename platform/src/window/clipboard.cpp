// The process's clipboard: one table of formats, opened by one thread at a time.
#include <map>
#include <mutex>
#include <thread>

#include "win/error.h"
#include "win/system.h"
#include "win/window.h"

namespace {

struct Clipboard {
  std::mutex lock;
  bool open = false;
  // Means something only while open is true; closing leaves the old id here.
  std::thread::id opener;
  std::map<UINT, HANDLE> data;
};

Clipboard& TheClipboard() {
  static Clipboard clipboard;
  return clipboard;
}

// Whether the calling thread has the clipboard open; else ERROR_CLIPBOARD_NOT_OPEN.
bool OpenedHere(const Clipboard& c) {
  if (c.open && c.opener == std::this_thread::get_id()) return true;
  SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
  return false;
}

}  // namespace

extern "C" {

BOOL WINAPI OpenClipboard(HWND) {
  Clipboard& c = TheClipboard();
  std::lock_guard<std::mutex> g(c.lock);
  // The opening thread may open again, but opens are not counted: one close ends them all.
  if (c.open && c.opener != std::this_thread::get_id()) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  c.open = true;
  c.opener = std::this_thread::get_id();
  return TRUE;
}

BOOL WINAPI CloseClipboard(void) {
  Clipboard& c = TheClipboard();
  std::lock_guard<std::mutex> g(c.lock);
  if (!OpenedHere(c)) return FALSE;
  // The data stays in the table, so the next thread to open the clipboard can read it.
  c.open = false;
  return TRUE;
}

BOOL WINAPI EmptyClipboard(void) {
  Clipboard& c = TheClipboard();
  std::lock_guard<std::mutex> g(c.lock);
  if (!OpenedHere(c)) return FALSE;
  // The table owns its blocks, so handles obtained earlier from GetClipboardData are dead after
  // this.
  for (auto& [format, block] : c.data) GlobalFree(block);
  c.data.clear();
  return TRUE;
}

HANDLE WINAPI SetClipboardData(UINT format, HANDLE data) {
  Clipboard& c = TheClipboard();
  std::lock_guard<std::mutex> g(c.lock);
  if (!OpenedHere(c)) return nullptr;
  HANDLE& slot = c.data[format];
  // The block being replaced is freed, unless the same handle is set again, which would leave the
  // slot pointing to freed memory.
  if (slot && slot != data) GlobalFree(slot);
  slot = data;
  return data;
}

HANDLE WINAPI GetClipboardData(UINT format) {
  Clipboard& c = TheClipboard();
  std::lock_guard<std::mutex> g(c.lock);
  if (!OpenedHere(c)) return nullptr;
  const auto it = c.data.find(format);
  // The table keeps ownership: the caller must not free the handle.
  return it == c.data.end() ? nullptr : it->second;
}

BOOL WINAPI IsClipboardFormatAvailable(UINT format) {
  Clipboard& c = TheClipboard();
  std::lock_guard<std::mutex> g(c.lock);
  // Needs no open clipboard, and a format stored with a null handle counts as available.
  return c.data.count(format) ? TRUE : FALSE;
}

}  // extern "C"
