// The image list's data, shared by the list calls (ctl_common.cpp), the information, merge
// and drag calls (image_list_drag.cpp) and the painting of a window under a drag picture.
#pragma once

#include <vector>

#include "win/commctrl.h"
#include "win/gdi.h"

struct _IMAGELIST {
  int cx = 16, cy = 16;
  // Per image, cx * cy colours and transparency, rows from the top.
  std::vector<std::vector<COLORREF>> pixels;
  std::vector<std::vector<bool>> clear;
  // What ImageList_GetImageInfo last handed out: every image side by side and its mask
  // (1 where transparent), owned by the list.
  HBITMAP infoImage = nullptr;
  HBITMAP infoMask = nullptr;
  ~_IMAGELIST() {
    if (infoImage) DeleteObject(infoImage);
    if (infoMask) DeleteObject(infoMask);
  }
};

namespace wnd {

// Draws the drag picture of ImageList_DragEnter, while it is shown, over `picture`: the
// rendering of `window` (its whole rectangle, frame included).
void DrawDragPicture(HWND window, HBITMAP picture);

}  // namespace wnd
