/*
 * Composes one bitmap from a window and its visible relatives, painting them back to front.
 * SaveScreen gathers the calling thread's top-level windows through Collect, keeps those whose
 * owner chain reaches the root owner, and ranks them by their distance from it. The union of their
 * rectangles sizes the canvas, and each window is rendered separately and copied to its offset
 * there before the PNG is written.
 */
#include "screen.h"

#include <windows.h>

#include <algorithm>
#include <vector>

#include "platform/gdi_debug.h"
#include "platform/ui.h"
#include "win/window.h"

namespace uishot {
namespace {

struct Shown {
  HWND window;
  int rank;  // owners between the window and the family's root
  RECT rect;
};

BOOL CALLBACK Collect(HWND window, LPARAM param) {
  static_cast<std::vector<HWND>*>(reinterpret_cast<void*>(param))->push_back(window);
  return TRUE;
}

}  // namespace

bool SaveScreen(HWND window, const std::string& path) {
  if (!IsWindow(window)) return false;
  HWND root = GetAncestor(window, GA_ROOTOWNER);
  std::vector<HWND> tops;  // z-order, top first
  EnumThreadWindows(GetCurrentThreadId(), Collect, reinterpret_cast<LPARAM>(&tops));
  std::vector<Shown> shown;
  RECT span{};
  for (HWND top : tops) {
    // A hidden relative is left out, but the requested window is kept even when hidden.
    if (!IsWindowVisible(top) && top != window) continue;
    int rank = 0;
    HWND up = top;
    while (up && up != root) {
      up = GetWindow(up, GW_OWNER);
      ++rank;
    }
    if (!up) continue;
    Shown s{top, rank, {}};
    GetWindowRect(top, &s.rect);
    if (shown.empty()) span = s.rect;
    else UnionRect(&span, &span, &s.rect);
    shown.push_back(s);
  }
  // Bottom first: the root, then what it owns, each rank in its z-order.
  std::reverse(shown.begin(), shown.end());
  // Stability keeps the reversed z-order within a rank: A(1), D(2), B(1), R(0) from the top is
  // reversed to R, B, D, A and sorted to R, B, A, D.
  std::stable_sort(shown.begin(), shown.end(), [](const Shown& a, const Shown& b) { return a.rank < b.rank; });
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = std::max<LONG>(span.right - span.left, 1);
  // A negative height makes the rows run top-down; the minimum of 1 keeps the size valid for
  // CreateDIBSection.
  info.bmiHeader.biHeight = -std::max<LONG>(span.bottom - span.top, 1);
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP screen = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!screen) return false;
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, screen);
  RECT all{0, 0, span.right - span.left, span.bottom - span.top};
  FillRect(dc, &all, GetSysColorBrush(COLOR_DESKTOP));
  bool ok = true;
  for (const Shown& s : shown) {
    HBITMAP picture = platform::RenderWindow(s.window);
    if (!picture) {
      ok = false;
      continue;
    }
    HDC src = CreateCompatibleDC(nullptr);
    HGDIOBJ was = SelectObject(src, picture);
    // Screen coordinates become canvas ones: with span.left at -200, a window at 100 lands at 300.
    BitBlt(dc, s.rect.left - span.left, s.rect.top - span.top, s.rect.right - s.rect.left, s.rect.bottom - s.rect.top, src,
           0, 0, SRCCOPY);
    SelectObject(src, was);
    DeleteDC(src);
    DeleteObject(picture);
  }
  SelectObject(dc, old);
  DeleteDC(dc);
  ok = ok && platform::SaveBitmapPng(screen, path);
  DeleteObject(screen);
  return ok;
}

}  // namespace uishot
