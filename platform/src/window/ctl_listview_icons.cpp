// The icon view's geometry and drawing, for the list view's procedure.
#include <algorithm>
#include <string>

#include "window/listview_icons.h"
#include "window/window_internal.h"

namespace wnd {
namespace {

// Works out where icon view cells, images and labels go, and paints one item. IconLayoutOf
// captures spacing, icon size, columns and scroll offset in a value that the other functions
// compute from, so a caller needs a new one after a resize or scroll. PaintIconItem and
// IconLabelRect both rely on Measure, which uses the list's font; PaintIconItem selects no font,
// so its HDC must arrive with that font selected.
int Width(HDC hdc, const std::u16string& text) {
  SIZE size{};
  GetTextExtentPoint32W(hdc, text.c_str(), static_cast<int>(text.size()), &size);
  return size.cx;
}

// A label in at most two lines of `width`: the first breaks after the last word that fits
// (inside a word that is wider by itself), the second holds the rest, ended with an ellipsis
// when it does not fit.
struct Lines {
  std::u16string first, second;
};
Lines Wrap(HDC hdc, const std::u16string& text, int width) {
  if (Width(hdc, text) <= width) return Lines{text, u""};
  size_t cut = 0;
  // The last fitting break wins. With room for 10 equal characters, "annual report draft" fits at
  // i = 6 but not at 13, so cut is 6 and the second line is "report draft".
  for (size_t i = 1; i <= text.size(); ++i) {
    if ((i == text.size() || text[i] == u' ') && Width(hdc, text.substr(0, i)) <= width) cut = i;
  }
  // No word fits, so the break falls inside the first one. Starting at 1 puts at least one
  // character on the first line however narrow the cell is.
  if (cut == 0)
    for (cut = 1; cut < text.size() && Width(hdc, text.substr(0, cut + 1)) <= width;) ++cut;
  size_t rest = cut;
  while (rest < text.size() && text[rest] == u' ') ++rest;
  return Lines{text.substr(0, cut), text.substr(rest)};
}

// The label's lines and their box's size, measured with the list's font.
struct Label {
  Lines lines;
  int width = 0, height = 0, lineHeight = 0;
};
Label Measure(HWND lv, const IconLayout& layout, const std::u16string& text) {
  HDC hdc = CreateCompatibleDC(nullptr);
  HFONT font = FontOf(lv);
  HGDIOBJ old = SelectObject(hdc, font ? font : DefaultGuiFont());
  TEXTMETRICW tm{};
  GetTextMetricsW(hdc, &tm);
  const int room = std::max<int>(layout.spacing.cx - 4, 1);
  Label label;
  label.lines = Wrap(hdc, text, room);
  label.lineHeight = tm.tmHeight;
  // The second line is the whole unwrapped rest and may be wider than the cell, so it is capped.
  // With a spacing of 75, room is 71; lines of 60 and 90 give 71, and a box 75 wide.
  const int widest = std::max(Width(hdc, label.lines.first), std::min(Width(hdc, label.lines.second), room));
  label.width = std::min<int>(widest + 4, layout.spacing.cx);
  label.height = (label.lines.second.empty() ? 1 : 2) * tm.tmHeight + 2;
  SelectObject(hdc, old);
  DeleteDC(hdc);
  return label;
}

}  // namespace

IconLayout IconLayoutOf(HWND lv, SIZE spacing, HIMAGELIST normal, int scrollY) {
  IconLayout layout;
  // IconLayoutOf and IconCell divide by these, so zero spacing must not get through.
  layout.spacing = SIZE{std::max<LONG>(spacing.cx, 1), std::max<LONG>(spacing.cy, 1)};
  int cx = 0, cy = 0;
  if (normal && ImageList_GetIconSize(normal, &cx, &cy)) layout.icon = SIZE{cx, cy};
  RECT client{};
  GetClientRect(lv, &client);
  layout.columns = std::max<int>(1, client.right / layout.spacing.cx);
  layout.scrollY = scrollY;
  return layout;
}

int IconContentHeight(const IconLayout& layout, int count) {
  // Rounds up to whole rows: 10 items in 4 columns make 13 / 4 = 3 rows, and no items make 0.
  return (count + layout.columns - 1) / layout.columns * layout.spacing.cy;
}

RECT IconCell(const IconLayout& layout, int index) {
  // Cells fill row by row. Index 9 in 4 columns is column 1, row 2; with 75 by 75 spacing and
  // scrollY 30 its corner is (75, 120).
  const int column = index % layout.columns, row = index / layout.columns;
  const int left = column * layout.spacing.cx, top = row * layout.spacing.cy - layout.scrollY;
  return RECT{left, top, left + layout.spacing.cx, top + layout.spacing.cy};
}

RECT IconImageRect(const IconLayout& layout, int index) {
  const RECT cell = IconCell(layout, index);
  const int left = cell.left + (layout.spacing.cx - layout.icon.cx) / 2;
  return RECT{left, cell.top + 2, left + layout.icon.cx, cell.top + 2 + layout.icon.cy};
}

RECT IconLabelRect(HWND lv, const IconLayout& layout, int index, const std::u16string& text) {
  const RECT cell = IconCell(layout, index), image = IconImageRect(layout, index);
  const Label label = Measure(lv, layout, text);
  const int left = cell.left + (layout.spacing.cx - label.width) / 2;
  return RECT{left, image.bottom + 2, left + label.width, image.bottom + 2 + label.height};
}

void PaintIconItem(HDC hdc, HWND lv, const IconLayout& layout, int index, const std::u16string& text,
                   const IconItemLook& look) {
  const RECT image = IconImageRect(layout, index);
  if (look.normal) ImageList_Draw(look.normal, look.image, hdc, image.left, image.top, ILD_TRANSPARENT);
  // Leaves before the selection and focus marks too, since both are drawn on the label's box.
  if (look.hideLabel) return;
  const RECT label = IconLabelRect(lv, layout, index, text);
  if (look.selected) FillRect(hdc, &label, GetSysColorBrush(look.active ? COLOR_HIGHLIGHT : COLOR_BTNFACE));
  SetBkMode(hdc, TRANSPARENT);
  SetTextColor(hdc, look.selected && look.active ? SysColor(COLOR_HIGHLIGHTTEXT)
                    : look.text != CLR_DEFAULT   ? look.text
                                                 : SysColor(COLOR_WINDOWTEXT));
  const Label lines = Measure(lv, layout, text);
  RECT first{label.left + 2, label.top + 1, label.right - 2, label.top + 1 + lines.lineHeight};
  DrawTextW(hdc, lines.lines.first.c_str(), -1, &first, DT_CENTER | DT_SINGLELINE | DT_NOPREFIX);
  if (!lines.lines.second.empty()) {
    RECT second{first.left, first.bottom, first.right, first.bottom + lines.lineHeight};
    DrawTextW(hdc, lines.lines.second.c_str(), -1, &second, DT_CENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
  }
  if (look.focused) DrawFocusRect(hdc, &label);
}

}  // namespace wnd
