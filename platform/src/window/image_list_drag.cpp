// Image lists beyond their images: the information and merge calls and the one drag
// picture of the process, drawn over the window it was entered into.
#include <algorithm>
#include <mutex>

#include "window/image_list.h"
#include "window/window_internal.h"

namespace wnd {
namespace {

bool Valid(HIMAGELIST list, int index) {
  return list && index >= 0 && index < static_cast<int>(list->pixels.size());
}

// The drag picture: a one-image copy taken at BeginDrag, where and over which window it is.
struct DragState {
  std::mutex lock;
  HIMAGELIST picture = nullptr;
  POINT hotSpot{};
  HWND window = nullptr;  // ImageList_DragEnter's window; null before and after
  bool entered = false;
  POINT at{};  // in `window`'s window coordinates (the desktop's: the screen's)
  bool shown = false;
};

DragState& Drag() {
  static DragState state;
  return state;
}

// The screen position of a window's top-left corner; the desktop's is the origin.
POINT WindowOrigin(HWND window) {
  RECT r{};
  if (window && window != GetDesktopWindow()) GetWindowRect(window, &r);
  return POINT{r.left, r.top};
}

}  // namespace

void DrawDragPicture(HWND window, HBITMAP picture) {
  DragState& s = Drag();
  std::vector<COLORREF> pixels;
  std::vector<bool> clear;
  int cx = 0, cy = 0;
  POINT at{}, hot{};
  HWND over = nullptr;
  {
    std::lock_guard<std::mutex> g(s.lock);
    if (!s.picture || !s.entered || !s.shown) return;
    pixels = s.picture->pixels[0];
    clear = s.picture->clear[0];
    cx = s.picture->cx;
    cy = s.picture->cy;
    at = s.at;
    hot = s.hotSpot;
    over = s.window;
  }
  const POINT lockOrigin = WindowOrigin(over), own = WindowOrigin(window);
  const int left = lockOrigin.x + at.x - hot.x - own.x, top = lockOrigin.y + at.y - hot.y - own.y;
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, picture);
  for (int y = 0; y < cy; ++y)
    for (int x = 0; x < cx; ++x) {
      const size_t i = static_cast<size_t>(y * cx + x);
      if (!clear[i]) SetPixel(dc, left + x, top + y, pixels[i]);
    }
  SelectObject(dc, old);
  DeleteDC(dc);
}

}  // namespace wnd

using namespace wnd;

extern "C" {

BOOL WINAPI ImageList_GetImageInfo(HIMAGELIST list, int index, IMAGEINFO* info) {
  if (!Valid(list, index) || !info) return FALSE;
  if (list->infoImage) DeleteObject(list->infoImage);
  if (list->infoMask) DeleteObject(list->infoMask);
  const int count = static_cast<int>(list->pixels.size());
  list->infoImage = CreateBitmap(list->cx * count, list->cy, 1, 32, nullptr);
  list->infoMask = CreateBitmap(list->cx * count, list->cy, 1, 1, nullptr);
  if (!list->infoImage || !list->infoMask) return FALSE;
  HDC image = CreateCompatibleDC(nullptr), mask = CreateCompatibleDC(nullptr);
  HGDIOBJ oldImage = SelectObject(image, list->infoImage), oldMask = SelectObject(mask, list->infoMask);
  for (int n = 0; n < count; ++n)
    for (int y = 0; y < list->cy; ++y)
      for (int x = 0; x < list->cx; ++x) {
        const size_t i = static_cast<size_t>(y * list->cx + x);
        const bool transparent = list->clear[static_cast<size_t>(n)][i];
        SetPixel(image, n * list->cx + x, y, transparent ? RGB(0, 0, 0) : list->pixels[static_cast<size_t>(n)][i]);
        SetPixel(mask, n * list->cx + x, y, transparent ? RGB(255, 255, 255) : RGB(0, 0, 0));
      }
  SelectObject(image, oldImage);
  SelectObject(mask, oldMask);
  DeleteDC(image);
  DeleteDC(mask);
  info->hbmImage = list->infoImage;
  info->hbmMask = list->infoMask;
  info->Unused1 = info->Unused2 = 0;
  info->rcImage = RECT{index * list->cx, 0, (index + 1) * list->cx, list->cy};
  return TRUE;
}

HIMAGELIST WINAPI ImageList_Merge(HIMAGELIST list1, int i1, HIMAGELIST list2, int i2, int dx, int dy) {
  if (!Valid(list1, i1) || !Valid(list2, i2)) return nullptr;
  const int left = std::min(0, dx), top = std::min(0, dy);
  const int right = std::max(list1->cx, dx + list2->cx), bottom = std::max(list1->cy, dy + list2->cy);
  HIMAGELIST merged = ImageList_Create(right - left, bottom - top, ILC_COLOR32 | ILC_MASK, 1, 0);
  if (!merged) return nullptr;
  std::vector<COLORREF> px(static_cast<size_t>(merged->cx * merged->cy), 0);
  std::vector<bool> clear(px.size(), true);
  auto place = [&](HIMAGELIST from, int index, int ox, int oy) {
    const auto& src = from->pixels[static_cast<size_t>(index)];
    const auto& srcClear = from->clear[static_cast<size_t>(index)];
    for (int y = 0; y < from->cy; ++y)
      for (int x = 0; x < from->cx; ++x) {
        const size_t s = static_cast<size_t>(y * from->cx + x);
        if (srcClear[s]) continue;
        const size_t d = static_cast<size_t>((oy + y) * merged->cx + ox + x);
        px[d] = src[s];
        clear[d] = false;
      }
  };
  place(list1, i1, -left, -top);
  place(list2, i2, dx - left, dy - top);
  merged->pixels.push_back(std::move(px));
  merged->clear.push_back(std::move(clear));
  return merged;
}

BOOL WINAPI ImageList_BeginDrag(HIMAGELIST track, int index, int dxHotspot, int dyHotspot) {
  if (!Valid(track, index)) return FALSE;
  DragState& s = Drag();
  std::lock_guard<std::mutex> g(s.lock);
  if (s.picture) return FALSE;  // one drag at a time, as Windows has it
  s.picture = ImageList_Create(track->cx, track->cy, ILC_COLOR32 | ILC_MASK, 1, 0);
  if (!s.picture) return FALSE;
  s.picture->pixels.push_back(track->pixels[static_cast<size_t>(index)]);
  s.picture->clear.push_back(track->clear[static_cast<size_t>(index)]);
  s.hotSpot = POINT{dxHotspot, dyHotspot};
  s.entered = s.shown = false;
  s.window = nullptr;
  return TRUE;
}

BOOL WINAPI ImageList_DragEnter(HWND lock, int x, int y) {
  DragState& s = Drag();
  std::lock_guard<std::mutex> g(s.lock);
  if (!s.picture) return FALSE;
  s.window = lock ? lock : GetDesktopWindow();
  s.entered = s.shown = true;
  s.at = POINT{x, y};
  return TRUE;
}

BOOL WINAPI ImageList_DragMove(int x, int y) {
  DragState& s = Drag();
  std::lock_guard<std::mutex> g(s.lock);
  if (!s.picture) return FALSE;
  s.at = POINT{x, y};
  return TRUE;
}

BOOL WINAPI ImageList_DragShowNolock(BOOL show) {
  DragState& s = Drag();
  std::lock_guard<std::mutex> g(s.lock);
  if (!s.picture) return FALSE;
  s.shown = show != FALSE;
  return TRUE;
}

BOOL WINAPI ImageList_DragLeave(HWND) {
  DragState& s = Drag();
  std::lock_guard<std::mutex> g(s.lock);
  s.entered = s.shown = false;
  s.window = nullptr;
  return TRUE;
}

void WINAPI ImageList_EndDrag() {
  DragState& s = Drag();
  std::lock_guard<std::mutex> g(s.lock);
  if (s.picture) ImageList_Destroy(s.picture);
  s.picture = nullptr;
  s.entered = s.shown = false;
  s.window = nullptr;
}

}  // extern "C"
