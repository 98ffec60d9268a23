// The list view's icon view (LVS_ICON): items in a grid of LVM_SETICONSPACING cells from the
// top left, across and then down, each its LVSIL_NORMAL image centred at the cell's top
// and its label centred under it in at most two lines; scrolled down in pixels.
#pragma once

#include <string>

#include "win/commctrl.h"

namespace wnd {

struct IconLayout {
  SIZE spacing{75, 75};  // the cell
  SIZE icon{32, 32};     // the normal list's image size (32 x 32 without a list)
  int columns = 1;       // cells across the client area
  int scrollY = 0;       // pixels scrolled down
};

// The layout of the list view's client area for `count` items.
IconLayout IconLayoutOf(HWND lv, SIZE spacing, HIMAGELIST normal, int scrollY);
// The height of every row of cells together.
int IconContentHeight(const IconLayout& layout, int count);
RECT IconCell(const IconLayout& layout, int index);
RECT IconImageRect(const IconLayout& layout, int index);
RECT IconLabelRect(HWND lv, const IconLayout& layout, int index, const std::u16string& text);

struct IconItemLook {
  HIMAGELIST normal = nullptr;
  int image = 0;
  bool selected = false;  // shown selected (the list has the focus or LVS_SHOWSELALWAYS)
  bool focused = false;   // has the focus rectangle
  bool active = false;    // the list has the focus: the selection in the highlight colour
  COLORREF text = CLR_DEFAULT;
  bool hideLabel = false;  // its label is being edited
};

// Draws one item: its image, and its label, highlighted when selected.
void PaintIconItem(HDC hdc, HWND lv, const IconLayout& layout, int index, const std::u16string& text,
                   const IconItemLook& look);

}  // namespace wnd
