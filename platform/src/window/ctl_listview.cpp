// The list view: columns, items with sub-item texts, lParam, images and state, check boxes,
// sorting and finding, and the notifications of a user's clicks and keys; drawn as a report.
#include <algorithm>
#include <cstdlib>
#include <numeric>
#include <string>

#include "window/image_list.h"
#include "window/label_edit.h"
#include "window/listview_icons.h"
#include "window/window_internal.h"
#include "window/window_unimplemented.h"
#include "win/commctrl.h"

namespace wnd {
namespace {

// One row of the list. texts and callback are indexed by sub-item and grow together in
// StoreItemText, so a sub-item that was never set may lie past their end; TextAt checks for that
// and answers an empty text. state holds the LVIS_ bits, with the state image number in bits 12 to
// 15.
struct LvItem {
  std::vector<std::u16string> texts;  // by sub-item
  std::vector<bool> callback;         // the text is asked of the parent
  int image = 0;
  LPARAM param = 0;
  UINT state = 0;
  int indent = 0;
};

// A column shows the text whose sub-item number is subItem, which need not equal the column's
// position. The painting code goes through this mapping for each cell, so columns can be inserted
// or deleted without moving any item's texts.
struct LvColumn {
  std::u16string text;
  int width = 60;
  int fmt = LVCFMT_LEFT;
  int subItem = 0;
};

// The state of one list view, created on WM_CREATE and fetched with ControlOf. A notification or
// sent message lets the parent run code that can destroy the window, so several paths fetch this
// pointer again after one; keep that habit when adding a call to the parent.
struct LvData : ControlData {
  std::vector<LvColumn> columns;
  std::vector<LvItem> items;
  DWORD exStyle = 0;
  // Indexed by LVSIL_NORMAL, LVSIL_SMALL and LVSIL_STATE, that is 0, 1 and 2. LVM_SETIMAGELIST
  // swaps a handle in and hands the former one back without destroying it.
  HIMAGELIST lists[3] = {nullptr, nullptr, nullptr};
  // 0 stands for no colour set: the window colour is used then, or the button face when the list
  // is disabled.
  COLORREF background = 0;
  // The index of the first row shown in the views made of rows. The icon view scrolls by scrollY
  // instead and leaves this alone.
  int top = 0;
  bool focused = false;
  bool ansiNotify = false;  // the parent wants LVN_GETDISPINFOA
  HWND header = nullptr;  // made on the first LVM_GETHEADER; follows the columns
  bool syncing = false;   // the list view itself is changing its header
  int measured = 0;       // an owner-drawn report's row height, the parent's answer; 0: not asked yet
  LVINSERTMARK insertMark{sizeof(LVINSERTMARK), 0, -1, 0};
  SIZE spacing{75, 75};  // the icon view's cell (LVM_SETICONSPACING)
  int scrollY = 0;       // the icon view's pixels scrolled down
  int editing = -1;  // the item whose label the edit holds
  HWND edit = nullptr;
  // The left button's press: where, on which item, whether it was focused and selected
  // on its label before, and whether the press became a drag.
  bool pressed = false;
  POINT pressAt{};
  int pressItem = -1;
  // Taken before the press itself changes the selection, so that the release can tell a second
  // click on a label from the first.
  bool pressOnFocused = false;
  bool dragged = false;
};

constexpr int kHeaderHeight = 20;
constexpr int kCheckWidth = 16;

bool Report(HWND lv) { return (StyleOf(lv) & LVS_TYPEMASK) == LVS_REPORT; }
bool IconView(HWND lv) { return (StyleOf(lv) & LVS_TYPEMASK) == LVS_ICON; }
// Windows draws owner-drawn rows in the report view only; the other views ignore the style.
bool OwnerDrawn(HWND lv) { return Report(lv) && (StyleOf(lv) & LVS_OWNERDRAWFIXED); }
int HeaderHeight(HWND lv) { return Report(lv) && !(StyleOf(lv) & LVS_NOCOLUMNHEADER) ? kHeaderHeight : 0; }

// The height of a row the list draws itself: the largest of the font's height plus 3, the small
// image's height plus 1, and 16. A 13 pixel font gives 16, and 16 pixel images raise that to 17.
// The floor of 16 also keeps the divisions by the row height valid.
int DrawnRowHeight(HWND lv, LvData* d) {
  HDC hdc = CreateCompatibleDC(nullptr);
  HFONT font = FontOf(lv);
  HGDIOBJ old = SelectObject(hdc, font ? font : DefaultGuiFont());
  TEXTMETRICW tm{};
  GetTextMetricsW(hdc, &tm);
  // The DC's own font goes back before the DC is deleted; the list's font belongs to others and
  // must not be left selected in it.
  SelectObject(hdc, old);
  DeleteDC(hdc);
  int cx = 0, cy = 0;
  if (d->lists[LVSIL_SMALL]) ImageList_GetIconSize(d->lists[LVSIL_SMALL], &cx, &cy);
  return std::max<int>({tm.tmHeight + 3, cy + 1, 16});
}

// An owner-drawn report asks its parent for the height of every row (WM_MEASUREITEM,
// ODT_LISTVIEW, offered the height it would draw) when it is made and whenever its font
// changes: a dialog hears it while it makes its controls, before WM_INITDIALOG.
void MeasureRows(HWND lv, LvData* d) {
  MEASUREITEMSTRUCT m{ODT_LISTVIEW, static_cast<UINT>(IdOf(lv)), 0, 0, static_cast<UINT>(DrawnRowHeight(lv, d)), 0};
  // Stored before the parent is asked: a parent that sends the list a message from its
  // WM_MEASUREITEM handler would otherwise find 0 here, and RowHeight would ask it again without
  // end.
  d->measured = m.itemHeight;
  if (HWND parent = ParentOf(lv))
    SendMessageW(parent, WM_MEASUREITEM, static_cast<WPARAM>(IdOf(lv)), reinterpret_cast<LPARAM>(&m));
  // At least 1, since the scrolling and hit-test code divides by this height; a parent answering 0
  // thus gets rows of one pixel.
  d->measured = std::max<int>(1, static_cast<int>(m.itemHeight));
}

// The cached answer serves owner-drawn rows, while the others are measured afresh on each call, so
// a new font or small image list takes effect at once. The first call on an owner-drawn report is
// what sends WM_MEASUREITEM, and ListViewProc makes that call right after WM_CREATE.
int RowHeight(HWND lv, LvData* d) {
  if (!OwnerDrawn(lv)) return DrawnRowHeight(lv, d);
  if (!d->measured) MeasureRows(lv, d);
  return d->measured;
}

// The width in pixels of a text in the list's font, measured on a memory DC so that it can be
// called outside painting.
int TextWidth(HWND lv, const std::u16string& text) {
  HDC hdc = CreateCompatibleDC(nullptr);
  HFONT font = FontOf(lv);
  HGDIOBJ old = SelectObject(hdc, font ? font : DefaultGuiFont());
  SIZE s{};
  GetTextExtentPoint32W(hdc, text.c_str(), static_cast<int>(text.size()), &s);
  SelectObject(hdc, old);
  DeleteDC(hdc);
  return s.cx;
}

// The text of an item's sub-item, asking the parent for a callback text.
std::u16string TextAt(HWND lv, LvData* d, int index, int subItem) {
  // The index must be valid, as it is not checked here. The reference is read before the parent is
  // asked and not touched after, because the parent's handler may change the items.
  LvItem& item = d->items[static_cast<size_t>(index)];
  const size_t s = static_cast<size_t>(subItem);
  if (s < item.callback.size() && item.callback[s] && d->ansiNotify) {
    char narrow[260] = {};
    NMLVDISPINFOA info{};
    info.item.mask = LVIF_TEXT;
    info.item.iItem = index;
    info.item.iSubItem = subItem;
    info.item.pszText = narrow;
    info.item.cchTextMax = 260;
    info.item.lParam = item.param;
    NotifyParentRecord(lv, &info.hdr, LVN_GETDISPINFOA);
    narrow[259] = 0;
    // The parent may fill the buffer offered or point pszText at a string of its own, so the
    // answer is read through pszText and copied at once. A null pointer, or the callback marker
    // left in place, gives an empty text.
    return info.item.pszText && info.item.pszText != reinterpret_cast<LPSTR>(LPSTR_TEXTCALLBACKW)
               ? Wide(info.item.pszText)
               : std::u16string();
  }
  if (s < item.callback.size() && item.callback[s]) {
    WCHAR buffer[260] = {};
    NMLVDISPINFOW info{};
    info.item.mask = LVIF_TEXT;
    info.item.iItem = index;
    info.item.iSubItem = subItem;
    info.item.pszText = buffer;
    info.item.cchTextMax = 260;
    info.item.lParam = item.param;
    NotifyParentRecord(lv, &info.hdr, LVN_GETDISPINFOW);
    // Ends the text even when the parent filled all 260 characters.
    buffer[259] = 0;
    return info.item.pszText && info.item.pszText != LPSTR_TEXTCALLBACKW ? std::u16string(info.item.pszText) : std::u16string();
  }
  return s < item.texts.size() ? item.texts[s] : std::u16string();
}

// Stores a text or marks it as a callback, growing both vectors when needed: sub-item 2 on an
// empty item makes three entries, the first two empty. A negative sub-item counts as 0.
// LPSTR_TEXTCALLBACKW is a marker and not an address, so it must be compared before the pointer is
// read; it and null both store an empty text.
void StoreItemText(LvItem& item, int subItem, LPCWSTR text) {
  const size_t s = static_cast<size_t>(std::max(subItem, 0));
  if (item.texts.size() <= s) {
    item.texts.resize(s + 1);
    item.callback.resize(s + 1, false);
  }
  item.callback[s] = text == LPSTR_TEXTCALLBACKW;
  item.texts[s] = text && text != LPSTR_TEXTCALLBACKW ? std::u16string(text) : std::u16string();
}

// Changes an item's state as the control does: LVN_ITEMCHANGING (TRUE refuses), then
// LVN_ITEMCHANGED; false when refused.
bool SetState(HWND lv, LvData* d, int index, UINT state, UINT mask) {
  if (index < 0 || index >= static_cast<int>(d->items.size())) return false;
  LvItem& item = d->items[static_cast<size_t>(index)];
  const UINT old = item.state;
  // Bits outside the mask keep their value. With focused (1) and selected (2) both set, so 3, a
  // state of 0 under a mask of 2 leaves 1: still focused, no longer selected.
  const UINT now = (old & ~mask) | (state & mask);
  // An unchanged state counts as success and sends nothing, so setting the same state twice does
  // not notify the parent twice.
  if (now == old) return true;
  NMLISTVIEW n{};
  n.iItem = index;
  n.uNewState = now;
  n.uOldState = old;
  n.uChanged = LVIF_STATE;
  n.lParam = item.param;
  if (NotifyParentRecord(lv, &n.hdr, LVN_ITEMCHANGING)) return false;
  // The parent has just run and may have deleted items, so the index is tested again and the item
  // looked up anew instead of through the earlier reference.
  if (index >= static_cast<int>(d->items.size())) return false;
  d->items[static_cast<size_t>(index)].state = now;
  n = NMLISTVIEW{};
  n.iItem = index;
  n.uNewState = now;
  n.uOldState = old;
  n.uChanged = LVIF_STATE;
  n.lParam = d->items[static_cast<size_t>(index)].param;
  NotifyParentRecord(lv, &n.hdr, LVN_ITEMCHANGED);
  InvalidateRect(lv, nullptr, FALSE);
  return true;
}

// Clears the selection and focus of the other items, then gives both to this one, so the parent
// hears the losses before the gain. A negative index just clears. Each change goes through
// SetState, so the parent may refuse any of them, and the item count is read again on each turn.
void SelectOnly(HWND lv, LvData* d, int index) {
  for (int i = 0; i < static_cast<int>(d->items.size()); ++i)
    if (i != index && (d->items[static_cast<size_t>(i)].state & (LVIS_SELECTED | LVIS_FOCUSED)))
      SetState(lv, d, i, 0, LVIS_SELECTED | LVIS_FOCUSED);
  if (index >= 0) SetState(lv, d, index, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

// Whether each row keeps room for a state image. A state image list alone is enough for that, but
// a click or the space bar toggles it only under LVS_EX_CHECKBOXES.
bool HasCheckBoxes(LvData* d) { return (d->exStyle & LVS_EX_CHECKBOXES) || d->lists[LVSIL_STATE]; }

// The grid as currently scrolled. The layout takes in scrollY, so it has to be asked for again
// after the scroll position changes.
IconLayout Icons(HWND lv, LvData* d) { return IconLayoutOf(lv, d->spacing, d->lists[LVSIL_NORMAL], d->scrollY); }

// An icon-view item's image, label (LVIR_ICON, LVIR_LABEL) or both together.
RECT IconPart(HWND lv, LvData* d, int index, int part) {
  const IconLayout layout = Icons(lv, d);
  const RECT image = IconImageRect(layout, index);
  // The label is worked out even when the image alone is wanted, because its size depends on the
  // text. For a callback text this asks the parent, so hit tests and rectangle questions in the
  // icon view can send LVN_GETDISPINFO.
  const RECT label = IconLabelRect(lv, layout, index, TextAt(lv, d, index, 0));
  if (part == LVIR_ICON) return image;
  if (part == LVIR_LABEL) return label;
  RECT both{};
  UnionRect(&both, &image, &label);
  return both;
}

// Keeps the icon view's scroll position within its rows.
void ClampIconScroll(HWND lv, LvData* d) {
  RECT client{};
  GetClientRect(lv, &client);
  // The content's height less the client's. Content of 500 pixels in a client of 200 allows 0 to
  // 300; content of 150 gives -50, which the clamp turns into a single allowed position, 0.
  const int most = IconContentHeight(Icons(lv, d), static_cast<int>(d->items.size())) - client.bottom;
  d->scrollY = std::clamp(d->scrollY, 0, std::max(0, most));
}

// A row's rectangle in client coordinates, worked out from the first shown row. With a header of
// 20, rows of 17 and top at 3, row 5 starts at 20 + 2 * 17 = 54. Rows before top get a position
// above the first shown row, so the caller decides what is visible. In a report the width is the
// sum of the columns, at least 1; elsewhere it is the client's.
RECT RowRect(HWND lv, LvData* d, int index) {
  RECT client;
  GetClientRect(lv, &client);
  const int h = RowHeight(lv, d);
  const int top = HeaderHeight(lv) + (index - d->top) * h;
  int width = 0;
  for (const LvColumn& c : d->columns) width += c.width;
  return RECT{0, top, Report(lv) ? std::max<int>(width, 1) : client.right, top + h};
}

// Finds the item under a client point, or answers -1 with LVHT_NOWHERE. In a report, subItem
// receives the position of the column hit. The flags come from the x position alone, so a hit in a
// later column counts as a label hit too, and callers that mean the first column also test
// subItem.
int HitTest(HWND lv, LvData* d, POINT p, UINT* flags, int* subItem) {
  *flags = LVHT_NOWHERE;
  *subItem = 0;
  if (IconView(lv)) {
    for (int i = 0; i < static_cast<int>(d->items.size()); ++i) {
      // The image is tested first, so a point lying in both rectangles counts as the icon.
      const RECT image = IconPart(lv, d, i, LVIR_ICON), label = IconPart(lv, d, i, LVIR_LABEL);
      if (PtInRect(&image, p)) *flags = LVHT_ONITEMICON;
      else if (PtInRect(&label, p)) *flags = LVHT_ONITEMLABEL;
      else continue;
      return i;
    }
    return -1;
  }
  if (p.y < HeaderHeight(lv)) return -1;
  // The header was ruled out above, so the quotient cannot be negative. With a header of 20, rows
  // of 17 and top at 3, y = 60 gives 3 + 40 / 17 = 5.
  const int index = d->top + (p.y - HeaderHeight(lv)) / RowHeight(lv, d);
  if (index < 0 || index >= static_cast<int>(d->items.size())) return -1;
  RECT row = RowRect(lv, d, index);
  // In a report the rows end with the last column, and the space to its right is empty; in the
  // other row views a row spans the client.
  if (p.x >= row.right && Report(lv)) return -1;
  int x = 0;
  for (size_t c = 0; c < d->columns.size(); ++c) {
    if (p.x < x + d->columns[c].width) {
      *subItem = static_cast<int>(c);
      break;
    }
    x += d->columns[c].width;
  }
  // The parts stand from left to right as PaintListView draws them: indent, state image, small
  // image, text. With an indent of 1, check boxes and small images, x below 32 is the state image,
  // below 48 the icon, and beyond that the label. A change to the drawing has to be made here as
  // well.
  const int indent = d->items[static_cast<size_t>(index)].indent * 16;
  const int stateWidth = HasCheckBoxes(d) ? kCheckWidth : 0;
  const int iconWidth = d->lists[LVSIL_SMALL] ? 16 : 0;
  if (p.x < indent + stateWidth) *flags = LVHT_ONITEMSTATEICON;
  else if (p.x < indent + stateWidth + iconWidth) *flags = LVHT_ONITEMICON;
  else *flags = LVHT_ONITEMLABEL;
  return index;
}

// Serves the left press, the double click and the right press; code is the notification to send.
// Selecting, toggling a check box and clicking the painted header happen for NM_CLICK alone, while
// the closing notification goes out for each code, with item -1 on empty space.
void Click(HWND lv, LvData* d, LPARAM lParam, UINT code) {
  // The focus comes first, so the selection changes below happen with the list already marked as
  // focused.
  SetFocus(lv);
  POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  if (p.y < HeaderHeight(lv) && code == NM_CLICK) {
    int x = 0;
    for (size_t c = 0; c < d->columns.size(); ++c) {
      if (p.x < x + d->columns[c].width) {
        NMLISTVIEW n{};
        n.iItem = -1;
        n.iSubItem = static_cast<int>(c);
        // A press on the painted header reports the column and returns: no item is selected and no
        // NM_CLICK follows.
        NotifyParentRecord(lv, &n.hdr, LVN_COLUMNCLICK);
        return;
      }
      x += d->columns[c].width;
    }
    return;
  }
  UINT flags = 0;
  int subItem = 0;
  const int index = HitTest(lv, d, p, &flags, &subItem);
  if (code == NM_CLICK && index >= 0) {
    if ((flags & LVHT_ONITEMSTATEICON) && (d->exStyle & LVS_EX_CHECKBOXES)) {
      // State image 2 is checked and 1 is unchecked. Anything but 2 becomes 2, so an item without
      // an image gets checked by its first click.
      const UINT image = (d->items[static_cast<size_t>(index)].state & LVIS_STATEIMAGEMASK) >> 12;
      SetState(lv, d, index, INDEXTOSTATEIMAGEMASK(image == 2 ? 1 : 2), LVIS_STATEIMAGEMASK);
    }
    SelectOnly(lv, d, index);
  }
  NMITEMACTIVATE n{};
  n.iItem = index;
  n.iSubItem = subItem;
  n.ptAction = p;
  NotifyParentRecord(lv, &n.hdr, code);
}

// Tells the header (when there is one) a column's text, width and format.
void SyncHeader(LvData* d, size_t column, bool insert) {
  if (!d->header || column >= d->columns.size()) return;
  HDITEMW item{};
  item.mask = HDI_TEXT | HDI_WIDTH | HDI_FORMAT;
  // A copy, because HDITEMW takes a pointer to writable text; it lives until the message has
  // returned.
  std::u16string text = d->columns[column].text;
  item.pszText = text.data();
  item.cxy = d->columns[column].width;
  item.fmt = d->columns[column].fmt | HDF_STRING;
  HWND header = d->header;
  // The header answers a change with HDN_ITEMCHANGED to this list. The flag makes the WM_NOTIFY
  // case ignore it, as the column already holds these values.
  d->syncing = true;
  SendMessageW(header, insert ? HDM_INSERTITEMW : HDM_SETITEMW, column, reinterpret_cast<LPARAM>(&item));
  d->syncing = false;
}

// The colours a custom-draw question offers: the list's own text and background; what the
// parent leaves as offered stays the list's to choose (CLR_DEFAULT here).
COLORREF OfferedText() { return SysColor(COLOR_WINDOWTEXT); }
COLORREF OfferedBack(const LvData* d) { return d->background ? d->background : SysColor(COLOR_WINDOW); }
// A colour equal to the offered one counts as not chosen. The list can then still apply its own
// rules, such as the highlight of a selected row, which a fixed colour would hide.
COLORREF Taken(COLORREF answer, COLORREF offered) { return answer == offered ? CLR_DEFAULT : answer; }

// Asks the parent at one stage of NM_CUSTOMDRAW; answers its CDRF_ flags.
LRESULT CustomDraw(HWND lv, NMLVCUSTOMDRAW& cd, DWORD stage, HDC hdc, RECT rc, int item, UINT state, LPARAM param) {
  cd.nmcd.dwDrawStage = stage;
  cd.nmcd.hdc = hdc;
  cd.nmcd.rc = rc;
  cd.nmcd.dwItemSpec = static_cast<DWORD_PTR>(item);
  cd.nmcd.uItemState = state;
  cd.nmcd.lItemlParam = param;
  return NotifyParentRecord(lv, &cd.nmcd.hdr, NM_CUSTOMDRAW);
}

// LVM_SETINSERTMARK's line: two pixels across the row, at the item's top or, with
// LVIM_AFTER, its bottom, in the window text's colour.
void PaintInsertMark(HDC hdc, HWND lv, LvData* d) {
  const int index = d->insertMark.iItem;
  // The initial mark has item -1, which draws nothing; an index left beyond the end after
  // deletions does not draw either.
  if (index < 0 || index >= static_cast<int>(d->items.size())) return;
  if (IconView(lv)) {  // across the grid the mark stands upright, left or right of the cell
    const RECT cell = IconCell(Icons(lv, d), index), bounds = IconPart(lv, d, index, LVIR_BOUNDS);
    const int x = (d->insertMark.dwFlags & LVIM_AFTER) ? cell.right - 1 : cell.left;
    RECT line{x - 1, bounds.top, x + 1, bounds.bottom};
    FillRect(hdc, &line, GetSysColorBrush(COLOR_WINDOWTEXT));
    return;
  }
  RECT row = RowRect(lv, d, index);
  // The line covers y - 1 up to y + 1. For a row from 20 to 37 that is 19 to 21 before the item
  // and 35 to 37 after it.
  const int y = (d->insertMark.dwFlags & LVIM_AFTER) ? row.bottom - 1 : row.top;
  RECT line{row.left, y - 1, row.right, y + 1};
  FillRect(hdc, &line, GetSysColorBrush(COLOR_WINDOWTEXT));
}

// A list of one picture of width x height: `paint` draws it with the list's font over the
// window colour, which stays a part of the picture unless `clearBack`.
template <class Paint>
HIMAGELIST OnePicture(HWND lv, int width, int height, bool clearBack, Paint paint) {
  // Sizes below 1 are raised to 1, so an empty label still gives a valid list. The caller owns the
  // list that is returned.
  HIMAGELIST list = ImageList_Create(std::max(width, 1), std::max(height, 1), ILC_COLOR32 | ILC_MASK, 1, 0);
  if (!list) return nullptr;
  HBITMAP bitmap = CreateBitmap(std::max(width, 1), std::max(height, 1), 1, 32, nullptr);
  HDC hdc = CreateCompatibleDC(nullptr);
  HGDIOBJ oldBitmap = SelectObject(hdc, bitmap);
  RECT all{0, 0, width, height};
  FillRect(hdc, &all, GetSysColorBrush(COLOR_WINDOW));
  HFONT font = FontOf(lv);
  HGDIOBJ oldFont = SelectObject(hdc, font ? font : DefaultGuiFont());
  SetBkMode(hdc, TRANSPARENT);
  paint(hdc);
  SelectObject(hdc, oldFont);
  // The bitmap must be out of the DC before the image list takes it and before it is deleted. The
  // list copies the picture, so the bitmap is freed here on either path.
  SelectObject(hdc, oldBitmap);
  DeleteDC(hdc);
  if (clearBack) ImageList_AddMasked(list, bitmap, SysColor(COLOR_WINDOW));
  else ImageList_Add(list, bitmap, nullptr);
  DeleteObject(bitmap);
  return list;
}

// The picture LVM_CREATEDRAGIMAGE answers, with its top-left corner in the list: the item's
// image and label as the list draws them unselected; in the icon view without the window
// colour around them, in the others on it, as a row.
HIMAGELIST DragImage(HWND lv, LvData* d, int index, POINT* corner) {
  const LvItem& item = d->items[static_cast<size_t>(index)];
  const std::u16string text = TextAt(lv, d, index, 0);
  if (IconView(lv)) {
    const IconLayout layout = Icons(lv, d);
    const RECT bounds = IconPart(lv, d, index, LVIR_BOUNDS);
    if (corner) *corner = POINT{bounds.left, bounds.top};
    return OnePicture(lv, bounds.right - bounds.left, bounds.bottom - bounds.top, true, [&](HDC hdc) {
      // Moves the origin so that the item, laid out in the list's client coordinates, lands at 0,0
      // of the picture. The same PaintIconItem call then serves both the window and the drag
      // image.
      SetViewportOrgEx(hdc, -bounds.left, -bounds.top, nullptr);
      IconItemLook look;
      look.normal = d->lists[LVSIL_NORMAL];
      look.image = item.image;
      PaintIconItem(hdc, lv, layout, index, text, look);
      SetViewportOrgEx(hdc, 0, 0, nullptr);
    });
  }
  const RECT row = RowRect(lv, d, index);
  const int icon = d->lists[LVSIL_SMALL] ? 16 : 0;
  const int width = icon + TextWidth(lv, text) + 4, height = row.bottom - row.top;
  // The picture leaves out the indent and the state image, so its corner lies to their right: an
  // indent of 1 with check boxes gives x = 32.
  if (corner) *corner = POINT{item.indent * 16 + (HasCheckBoxes(d) ? kCheckWidth : 0), row.top};
  return OnePicture(lv, width, height, false, [&](HDC hdc) {
    if (icon) ImageList_Draw(d->lists[LVSIL_SMALL], item.image, hdc, 0, 0, ILD_TRANSPARENT);
    SetTextColor(hdc, SysColor(COLOR_WINDOWTEXT));
    RECT t{icon + 2, 0, width, height};
    DrawTextW(hdc, text.c_str(), static_cast<int>(text.size()), &t, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
  });
}

// LVN_BEGINLABELEDIT or LVN_ENDLABELEDIT in the parent's form, with the item and `text`
// (null: the edit was cancelled); answers the parent's answer.
LRESULT NotifyLabel(HWND lv, LvData* d, int index, bool begin, const std::u16string* text) {
  const LvItem& item = d->items[static_cast<size_t>(index)];
  return NotifyLabelEdit<NMLVDISPINFOA, NMLVDISPINFOW>(
      lv, d->ansiNotify, begin ? LVN_BEGINLABELEDITA : LVN_ENDLABELEDITA,
      begin ? LVN_BEGINLABELEDITW : LVN_ENDLABELEDITW, text, [&](auto& out) {
        out.mask = LVIF_TEXT | LVIF_PARAM | LVIF_STATE;
        out.iItem = index;
        out.state = item.state;
        out.lParam = item.param;
      });
}

// The end of an edit: LVN_ENDLABELEDIT, and the typed text taken when the parent answers
// TRUE (a callback text stays the parent's).
void FinishEdit(HWND lv, int index, HWND edit, bool cancelled) {
  LvData* d = ControlOf<LvData>(lv);
  // Serves an edit once, and only while it is the current one. BeginEdit clears d->edit before it
  // destroys a refused edit, so a call arriving from that destruction stops here and sends no
  // LVN_ENDLABELEDIT.
  if (!d || d->edit != edit) return;
  // Cleared before the parent is told, so that a handler which repaints or starts another edit
  // finds none under way.
  d->edit = nullptr;
  d->editing = -1;
  InvalidateRect(lv, nullptr, FALSE);
  if (index >= static_cast<int>(d->items.size())) return;
  const std::u16string text = LabelEditText(edit);
  const LRESULT keep = NotifyLabel(lv, d, index, false, cancelled ? nullptr : &text);
  // The parent's handler may have destroyed the list or deleted items, so both are checked again
  // before the text is stored.
  d = ControlOf<LvData>(lv);
  if (!d || cancelled || !keep || index >= static_cast<int>(d->items.size())) return;
  LvItem& item = d->items[static_cast<size_t>(index)];
  if (item.callback.empty() || !item.callback[0]) StoreItemText(item, 0, text.c_str());
}

// Puts an edit over the item's label unless LVN_BEGINLABELEDIT refuses; answers the edit.
// The edit exists while the parent hears LVN_BEGINLABELEDIT (LVM_GETEDITCONTROL).
HWND BeginEdit(HWND lv, LvData* d, int index) {
  // Finishes an edit already under way as accepted, not cancelled. That notifies the parent, hence
  // the fresh lookup and the range check after it.
  if (d->edit) EndLabelEdit(d->edit, false);
  d = ControlOf<LvData>(lv);
  if (!d || index < 0 || index >= static_cast<int>(d->items.size())) return nullptr;
  // The item becomes the focused one, and selected (the only one under LVS_SINGLESEL).
  for (int i = 0; i < static_cast<int>(d->items.size()); ++i)
    if (i != index)
      SetState(lv, d, i, 0, (StyleOf(lv) & LVS_SINGLESEL) ? LVIS_FOCUSED | LVIS_SELECTED : LVIS_FOCUSED);
  SetState(lv, d, index, LVIS_FOCUSED | LVIS_SELECTED, LVIS_FOCUSED | LVIS_SELECTED);
  if (!(d = ControlOf<LvData>(lv)) || index >= static_cast<int>(d->items.size())) return nullptr;
  // Scrolling comes before the rectangle is asked for, since the label's place depends on the
  // scroll position and the edit is put where it is at that moment.
  SendMessageW(lv, LVM_ENSUREVISIBLE, static_cast<WPARAM>(index), FALSE);
  RECT label{};
  // LVM_GETITEMRECT reads the wanted part from the left field and then overwrites the whole
  // rectangle.
  label.left = LVIR_LABEL;
  SendMessageW(lv, LVM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&label));
  const std::u16string text = TextAt(lv, d, index, 0);
  HWND edit = MakeLabelEdit(lv, label, text, [lv, index](HWND e, bool cancelled) { FinishEdit(lv, index, e, cancelled); });
  if (!edit) return nullptr;
  // Recorded before the parent is asked, so that LVM_GETEDITCONTROL answers the edit from within
  // LVN_BEGINLABELEDIT.
  d->edit = edit;
  d->editing = index;
  // A nonzero answer refuses. The record is dropped first, if it still names this edit, and the
  // window destroyed afterwards; in the other order FinishEdit would take the destruction for the
  // end of a real edit.
  if (NotifyLabel(lv, d, index, true, &text)) {
    if ((d = ControlOf<LvData>(lv)) != nullptr && d->edit == edit) {
      d->edit = nullptr;
      d->editing = -1;
    }
    DestroyWindow(edit);  // refused: no LVN_ENDLABELEDIT follows
    return nullptr;
  }
  SetFocus(edit);
  InvalidateRect(lv, nullptr, FALSE);
  return edit;
}

// Paints background and header, then the items in one of three ways: the parent's WM_DRAWITEM for
// an owner-drawn report, the grid of the icon view, or rows. Each way calls the parent, so d is
// fetched again after those calls. Every exit has to put the old font back and call EndPaint, even
// when the list is gone.
void PaintListView(HWND lv, LvData* d) {
  PAINTSTRUCT ps;
  HDC hdc = BeginPaint(lv, &ps);
  RECT r;
  GetClientRect(lv, &r);
  const bool disabled = (StyleOf(lv) & WS_DISABLED) != 0;
  HBRUSH back = d->background ? CreateSolidBrush(d->background) : nullptr;
  FillRect(hdc, &r, back ? back : GetSysColorBrush(disabled ? COLOR_BTNFACE : COLOR_WINDOW));
  if (back) DeleteObject(back);
  HFONT font = FontOf(lv);
  HGDIOBJ old = SelectObject(hdc, font ? font : DefaultGuiFont());
  SetBkMode(hdc, TRANSPARENT);
  const int header = HeaderHeight(lv);
  if (header) {
    int x = 0;
    for (const LvColumn& c : d->columns) {
      RECT cell{x, 0, x + c.width, header};
      FillRect(hdc, &cell, GetSysColorBrush(COLOR_BTNFACE));
      RECT e = cell;
      DrawEdge(hdc, &e, EDGE_RAISED, BF_RECT);
      RECT t{cell.left + 6, cell.top, cell.right - 4, cell.bottom};
      SetTextColor(hdc, SysColor(COLOR_BTNTEXT));
      DrawTextW(hdc, c.text.c_str(), -1, &t, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
      x += c.width;
    }
    // The header spans the list view: past the last column an empty raised cell.
    if (x < r.right) {
      RECT rest{x, 0, r.right, header};
      FillRect(hdc, &rest, GetSysColorBrush(COLOR_BTNFACE));
      DrawEdge(hdc, &rest, EDGE_RAISED, BF_RECT);
    }
  }
  if (OwnerDrawn(lv)) {
    // One WM_DRAWITEM per row over its whole width, every sub-item the owner's to draw;
    // a list view never asks for ODA_SELECT or ODA_FOCUS alone.
    for (int i = d->top; i < static_cast<int>(d->items.size()); ++i) {
      RECT row = RowRect(lv, d, i);
      // Rows go downwards, so the first one below the client ends the loop; a long list costs no
      // more than its visible rows.
      if (row.top >= r.bottom) break;
      const LvItem& item = d->items[static_cast<size_t>(i)];
      UINT state = (item.state & LVIS_SELECTED) ? ODS_SELECTED : 0;
      if (d->focused && (item.state & LVIS_FOCUSED)) state |= ODS_FOCUS;
      if (disabled) state |= ODS_DISABLED;
      DRAWITEMSTRUCT dis{ODT_LISTVIEW, static_cast<UINT>(IdOf(lv)), static_cast<UINT>(i), ODA_DRAWENTIRE, state, lv,
                         hdc, row, static_cast<ULONG_PTR>(item.param)};
      if (HWND parent = ParentOf(lv))
        SendMessageW(parent, WM_DRAWITEM, static_cast<WPARAM>(IdOf(lv)), reinterpret_cast<LPARAM>(&dis));
      d = ControlOf<LvData>(lv);
      if (!d) break;
    }
    SelectObject(hdc, old);
    EndPaint(lv, &ps);
    return;
  }
  const int columns = Report(lv) ? std::max<int>(1, static_cast<int>(d->columns.size())) : 1;
  NMLVCUSTOMDRAW cd{};
  // The answer decides what else the parent is asked: CDRF_SKIPDEFAULT ends the painting here,
  // CDRF_NOTIFYITEMDRAW brings a question for each item, and CDRF_NOTIFYPOSTPAINT one at the end.
  const LRESULT paintAnswer = CustomDraw(lv, cd, CDDS_PREPAINT, hdc, r, -1, 0, 0);
  if (!(d = ControlOf<LvData>(lv)) || (paintAnswer & CDRF_SKIPDEFAULT)) {
    SelectObject(hdc, old);
    EndPaint(lv, &ps);
    return;
  }
  if (IconView(lv)) {
    const IconLayout layout = Icons(lv, d);
    for (int i = 0; d && i < static_cast<int>(d->items.size()); ++i) {
      const RECT cell = IconCell(layout, i);
      // Cells scrolled off the top are passed over, and the first cell below the client ends the
      // loop.
      if (cell.bottom <= 0) continue;
      if (cell.top >= r.bottom) break;
      const LvItem& item = d->items[static_cast<size_t>(i)];
      IconItemLook look;
      look.normal = d->lists[LVSIL_NORMAL];
      look.image = item.image;
      look.selected = (item.state & LVIS_SELECTED) && (d->focused || (StyleOf(lv) & LVS_SHOWSELALWAYS));
      look.active = d->focused;
      look.focused = d->focused && (item.state & LVIS_FOCUSED);
      // The edit lies over this label, so the text is left out beneath it.
      look.hideLabel = i == d->editing;
      HGDIOBJ itemFont = GetCurrentObject(hdc, OBJ_FONT);
      if (paintAnswer & CDRF_NOTIFYITEMDRAW) {
        cd = NMLVCUSTOMDRAW{};
        cd.clrText = OfferedText();
        cd.clrTextBk = OfferedBack(d);
        const UINT state = ((item.state & LVIS_SELECTED) ? CDIS_SELECTED : 0) | (look.focused ? CDIS_FOCUS : 0);
        const LRESULT answer = CustomDraw(lv, cd, CDDS_ITEMPREPAINT, hdc, IconPart(lv, d, i, LVIR_BOUNDS), i, state,
                                          item.param);
        if (!(d = ControlOf<LvData>(lv)) || i >= static_cast<int>(d->items.size())) break;
        if (answer & CDRF_SKIPDEFAULT) continue;
        look.text = Taken(cd.clrText, OfferedText());
        // A font the parent selected counts only if it also answered CDRF_NEWFONT; otherwise the
        // list's font returns before the item is drawn. After the item it returns in either case,
        // so one item's font does not reach the next.
        if (!(answer & CDRF_NEWFONT)) SelectObject(hdc, itemFont);
      }
      PaintIconItem(hdc, lv, layout, i, TextAt(lv, d, i, 0), look);
      SelectObject(hdc, itemFont);
    }
    if (d) PaintInsertMark(hdc, lv, d);
    if (d && (paintAnswer & CDRF_NOTIFYPOSTPAINT)) CustomDraw(lv, cd, CDDS_POSTPAINT, hdc, r, -1, 0, 0);
    SelectObject(hdc, old);
    EndPaint(lv, &ps);
    return;
  }
  for (int i = d->top; i < static_cast<int>(d->items.size()); ++i) {
    RECT row = RowRect(lv, d, i);
    if (row.top >= r.bottom) break;
    const LvItem& item = d->items[static_cast<size_t>(i)];
    // Without the focus the selection is shown only under LVS_SHOWSELALWAYS; the state bits
    // themselves stay set.
    const bool selected = (item.state & LVIS_SELECTED) && (d->focused || (StyleOf(lv) & LVS_SHOWSELALWAYS));
    // The parent's colours for the row (CDRF_NOTIFYITEMDRAW), then for each of its
    // sub-items when it asks again (CDRF_NOTIFYSUBITEMDRAW); CLR_DEFAULT: the list's.
    COLORREF rowText = CLR_DEFAULT, rowBack = CLR_DEFAULT;
    // Stays 0 when the parent did not ask for item questions, so the later tests for sub-item and
    // post-paint questions fail as they should.
    LRESULT itemAnswer = 0;
    HGDIOBJ rowFont = GetCurrentObject(hdc, OBJ_FONT);
    if (paintAnswer & CDRF_NOTIFYITEMDRAW) {
      const UINT state = ((item.state & LVIS_SELECTED) ? CDIS_SELECTED : 0) |
                         ((item.state & LVIS_FOCUSED) && d->focused ? CDIS_FOCUS : 0);
      cd = NMLVCUSTOMDRAW{};
      cd.clrText = OfferedText();
      cd.clrTextBk = OfferedBack(d);
      itemAnswer = CustomDraw(lv, cd, CDDS_ITEMPREPAINT, hdc, row, i, state, item.param);
      if (!(d = ControlOf<LvData>(lv)) || i >= static_cast<int>(d->items.size())) break;
      if (itemAnswer & CDRF_SKIPDEFAULT) continue;
      rowText = Taken(cd.clrText, OfferedText());
      rowBack = Taken(cd.clrTextBk, OfferedBack(d));
      if (!(itemAnswer & CDRF_NEWFONT)) SelectObject(hdc, rowFont);
    }
    int x = item.indent * 16;
    if (HasCheckBoxes(d)) {
      const UINT image = (item.state & LVIS_STATEIMAGEMASK) >> 12;
      // State image numbers count from 1, with 0 for none, while image lists count from 0, hence
      // the minus one. Without a state image list the box is drawn by hand.
      if (d->lists[LVSIL_STATE] && image > 0) {
        ImageList_Draw(d->lists[LVSIL_STATE], static_cast<int>(image) - 1, hdc, x, row.top, ILD_NORMAL);
      } else if (image > 0) {
        // A box of 13 pixels centred in the row: a row 17 high leaves (17 - 13) / 2 = 2 pixels
        // above it.
        RECT box{x + 2, row.top + (row.bottom - row.top - 13) / 2, x + 15, 0};
        box.bottom = box.top + 13;
        FillRect(hdc, &box, GetSysColorBrush(COLOR_WINDOW));
        RECT e = box;
        DrawEdge(hdc, &e, EDGE_SUNKEN, BF_RECT);
        if (image == 2)
          for (int k = 0; k < 7; ++k)
            for (int t = 0; t < 3; ++t)
              SetPixel(hdc, box.left + 3 + k, box.top + 3 + (k < 3 ? 2 + k : 6 - (k - 2)) + t, SysColor(COLOR_WINDOWTEXT));
      }
      x += kCheckWidth;
    }
    if (d->lists[LVSIL_SMALL]) {
      ImageList_Draw(d->lists[LVSIL_SMALL], item.image, hdc, x, row.top, ILD_TRANSPARENT);
      x += 16;
    }
    int colX = 0;
    for (int c = 0; c < columns; ++c) {
      const int width = Report(lv) && c < static_cast<int>(d->columns.size()) ? d->columns[static_cast<size_t>(c)].width : r.right;
      const int sub = c < static_cast<int>(d->columns.size()) ? d->columns[static_cast<size_t>(c)].subItem : 0;
      // The first cell starts after the indent and images but still ends at its column's edge, so
      // those take their room from its width. A first column of 100 with a check box and an icon
      // leaves 32 to 100 for the text.
      RECT cell{c == 0 ? x : colX, row.top, colX + width, row.bottom};
      const bool highlight = selected && (c == 0 || (d->exStyle & LVS_EX_FULLROWSELECT));
      COLORREF cellText = rowText, cellBack = rowBack;
      if (Report(lv) && (itemAnswer & CDRF_NOTIFYSUBITEMDRAW)) {
        // Each sub-item starts from the row's colours, not from what the previous sub-item was
        // given. A colour set for one cell therefore does not run on into the next.
        cd.clrText = rowText == CLR_DEFAULT ? OfferedText() : rowText;
        cd.clrTextBk = rowBack == CLR_DEFAULT ? OfferedBack(d) : rowBack;
        cd.iSubItem = sub;
        const LRESULT subAnswer = CustomDraw(lv, cd, CDDS_ITEMPREPAINT | CDDS_SUBITEM, hdc, cell, i, 0, item.param);
        if (!(d = ControlOf<LvData>(lv))) break;
        if (subAnswer & CDRF_SKIPDEFAULT) {
          // The running position must advance even for a cell the parent drew itself, or the
          // following columns would slide left.
          colX += width;
          continue;
        }
        cellText = Taken(cd.clrText, OfferedText());
        cellBack = Taken(cd.clrTextBk, OfferedBack(d));
      }
      // The highlight wins over the parent's background, and the text colour below follows a
      // matching order: disabled, highlighted, the parent's colour, the window text. CLR_NONE asks
      // for no fill, so the background already painted shows through.
      if (highlight) {
        FillRect(hdc, &cell, GetSysColorBrush(COLOR_HIGHLIGHT));
      } else if (cellBack != CLR_DEFAULT && cellBack != CLR_NONE) {
        HBRUSH brush = CreateSolidBrush(cellBack);
        FillRect(hdc, &cell, brush);
        DeleteObject(brush);
      }
      SetTextColor(hdc, disabled ? SysColor(COLOR_GRAYTEXT)
                        : highlight ? SysColor(COLOR_HIGHLIGHTTEXT)
                        : cellText != CLR_DEFAULT ? cellText : SysColor(COLOR_WINDOWTEXT));
      RECT t{cell.left + 2, cell.top, cell.right - 2, cell.bottom};
      const std::u16string text = TextAt(lv, d, i, sub);
      if (!(c == 0 && i == d->editing))
        DrawTextW(hdc, text.c_str(), static_cast<int>(text.size()), &t,
                  DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
      if (d->exStyle & LVS_EX_GRIDLINES) {
        RECT line{cell.left, cell.bottom - 1, colX + width, cell.bottom};
        FillRect(hdc, &line, GetSysColorBrush(COLOR_3DLIGHT));
        RECT vline{colX + width - 1, cell.top, colX + width, cell.bottom};
        FillRect(hdc, &vline, GetSysColorBrush(COLOR_3DLIGHT));
      }
      colX += width;
    }
    // The break above left just the loop over the columns; this one leaves the loop over the rows
    // when the list has gone.
    if (!d) break;
    if (d->focused && (item.state & LVIS_FOCUSED)) {
      RECT f{x, row.top, (d->exStyle & LVS_EX_FULLROWSELECT) ? row.right : (Report(lv) && !d->columns.empty() ? d->columns[0].width : r.right), row.bottom};
      DrawFocusRect(hdc, &f);
    }
    SelectObject(hdc, rowFont);
    if (itemAnswer & CDRF_NOTIFYPOSTPAINT) {
      CustomDraw(lv, cd, CDDS_ITEMPOSTPAINT, hdc, row, i, 0, item.param);
      if (!(d = ControlOf<LvData>(lv))) break;
    }
  }
  // Drawn after the rows, so that no row's fill covers the mark.
  if (d) PaintInsertMark(hdc, lv, d);
  if (d && (paintAnswer & CDRF_NOTIFYPOSTPAINT)) CustomDraw(lv, cd, CDDS_POSTPAINT, hdc, r, -1, 0, 0);
  SelectObject(hdc, old);
  EndPaint(lv, &ps);
}

// Answers each message of the control. Before WM_CREATE has attached the LvData, the rest goes to
// DefWindowProcW. count is taken once at the top, so a case that calls the parent and then goes on
// must not rely on it without thought.
LRESULT ListViewMessage(HWND lv, UINT message, WPARAM wParam, LPARAM lParam) {
  LvData* d = ControlOf<LvData>(lv);
  if (message == WM_CREATE) {
    auto data = std::make_unique<LvData>();
    data->ansiNotify = ParentWantsAnsi(lv);
    SetControl(lv, std::move(data));
    return 0;
  }
  if (message == WM_NOTIFYFORMAT && d) {
    if (lParam == NF_REQUERY) d->ansiNotify = ParentWantsAnsi(lv);
    return d->ansiNotify ? NFR_ANSI : NFR_UNICODE;
  }
  if (!d) return DefWindowProcW(lv, message, wParam, lParam);
  const int count = static_cast<int>(d->items.size());
  switch (message) {
    case LVM_GETITEMCOUNT:
      return count;
    case LVM_EDITLABELW:
      if (static_cast<int>(wParam) < 0) {  // -1 cancels the edit under way
        if (d->edit) EndLabelEdit(d->edit, true);
        return 0;
      }
      return reinterpret_cast<LRESULT>(BeginEdit(lv, d, static_cast<int>(wParam)));
    case LVM_GETEDITCONTROL:
      return reinterpret_cast<LRESULT>(d->edit);
    case LVM_CANCELEDITLABEL:
      if (d->edit) EndLabelEdit(d->edit, true);
      return 0;
    case LVM_CREATEDRAGIMAGE:
      if (wParam >= d->items.size()) return 0;
      return reinterpret_cast<LRESULT>(DragImage(lv, d, static_cast<int>(wParam), reinterpret_cast<POINT*>(lParam)));
    case LVM_SCROLL: {
      if (IconView(lv)) {  // by pixels
        d->scrollY += static_cast<int>(lParam);
        ClampIconScroll(lv, d);
        InvalidateRect(lv, nullptr, TRUE);
        return TRUE;
      }
      // The rows move by whole rows: dy pixels rounded to the nearest whole row (half a row
      // and more is one), and the top stays within the rows.
      const int h = RowHeight(lv, d);
      const int dy = static_cast<int>(lParam);
      // Half a row is added before dividing, on the absolute value so that both directions round
      // alike. With rows of 17, dy = 8 gives 16 / 17 = 0, dy = 9 gives 1, and dy = -9 gives -1.
      const int rows = dy >= 0 ? (dy + h / 2) / h : -((-dy + h / 2) / h);
      RECT client;
      GetClientRect(lv, &client);
      const int perPage = std::max(1, (client.bottom - HeaderHeight(lv)) / h);
      // The last allowed top leaves a full page of rows: 30 items with 10 to a page stop at 20.
      // When the rows all fit, the limit is 0.
      d->top = std::clamp(d->top + rows, 0, std::max(0, count - perPage));
      InvalidateRect(lv, nullptr, TRUE);
      return TRUE;
    }
    case LVM_SETINSERTMARK: {
      auto* mark = reinterpret_cast<const LVINSERTMARK*>(lParam);
      if (!mark || mark->cbSize != sizeof(LVINSERTMARK)) return FALSE;
      d->insertMark = *mark;
      InvalidateRect(lv, nullptr, FALSE);
      return TRUE;
    }
    case LVM_GETINSERTMARK: {
      auto* mark = reinterpret_cast<LVINSERTMARK*>(lParam);
      if (!mark || mark->cbSize != sizeof(LVINSERTMARK)) return FALSE;
      *mark = d->insertMark;
      return TRUE;
    }
    case LVM_SETITEMCOUNT:
      return TRUE;
    case LVM_INSERTITEMW: {
      auto* in = reinterpret_cast<const LVITEMW*>(lParam);
      if (!in || in->iSubItem != 0) return -1;
      LvItem item;
      if (in->mask & LVIF_TEXT) StoreItemText(item, 0, in->pszText);
      if (in->mask & LVIF_IMAGE) item.image = in->iImage;
      if (in->mask & LVIF_PARAM) item.param = in->lParam;
      // The state is stored straight away, so a new item sends LVN_INSERTITEM but no state
      // notifications.
      if (in->mask & LVIF_STATE) item.state = in->state & in->stateMask;
      if (in->mask & LVIF_INDENT) item.indent = in->iIndent;
      // Under check boxes an item without a state image of its own starts as unchecked, image 1;
      // without it no box would be drawn.
      if ((d->exStyle & LVS_EX_CHECKBOXES) && !(item.state & LVIS_STATEIMAGEMASK)) item.state |= INDEXTOSTATEIMAGEMASK(1);
      // An index beyond the end appends: 100 in a list of 3 becomes 3, and the answer tells the
      // caller the real place.
      const int at = std::clamp(in->iItem, 0, count);
      d->items.insert(d->items.begin() + at, std::move(item));
      NMLISTVIEW n{};
      n.iItem = at;
      NotifyParentRecord(lv, &n.hdr, LVN_INSERTITEM);
      InvalidateRect(lv, nullptr, TRUE);
      return at;
    }
    case LVM_SETITEMW:
    case LVM_GETITEMW: {
      auto* io = reinterpret_cast<LVITEMW*>(lParam);
      if (!io || io->iItem < 0 || io->iItem >= count) return FALSE;
      LvItem& item = d->items[static_cast<size_t>(io->iItem)];
      if (message == LVM_SETITEMW) {
        if (io->mask & LVIF_TEXT) StoreItemText(item, io->iSubItem, io->pszText);
        // Image, lParam, indent and state belong to the whole item, so they are taken with
        // sub-item 0 alone; a call for another sub-item changes just its text.
        if (io->iSubItem == 0) {
          if (io->mask & LVIF_IMAGE) item.image = io->iImage;
          if (io->mask & LVIF_PARAM) item.param = io->lParam;
          if (io->mask & LVIF_INDENT) item.indent = io->iIndent;
          if (io->mask & LVIF_STATE) SetState(lv, d, io->iItem, io->state, io->stateMask);
        }
        InvalidateRect(lv, nullptr, TRUE);
        return TRUE;
      }
      if ((io->mask & LVIF_TEXT) && io->pszText && io->cchTextMax > 0) {
        const std::u16string t = TextAt(lv, d, io->iItem, io->iSubItem);
        // Copies at most cchTextMax - 1 characters to leave room for the ending zero: a buffer of
        // 5 receives the first four characters of a longer text.
        const size_t n = std::min(t.size(), static_cast<size_t>(io->cchTextMax - 1));
        std::copy_n(t.data(), n, io->pszText);
        io->pszText[n] = 0;
      }
      if (io->mask & LVIF_IMAGE) io->iImage = item.image;
      if (io->mask & LVIF_PARAM) io->lParam = item.param;
      if (io->mask & LVIF_STATE) io->state = item.state & io->stateMask;
      if (io->mask & LVIF_INDENT) io->iIndent = item.indent;
      return TRUE;
    }
    case LVM_SETITEMTEXTW: {
      auto* io = reinterpret_cast<const LVITEMW*>(lParam);
      if (!io || wParam >= d->items.size()) return FALSE;
      StoreItemText(d->items[wParam], io->iSubItem, io->pszText);
      InvalidateRect(lv, nullptr, TRUE);
      return TRUE;
    }
    case LVM_GETITEMTEXTW: {
      auto* io = reinterpret_cast<LVITEMW*>(lParam);
      if (!io || wParam >= d->items.size() || !io->pszText || io->cchTextMax <= 0) return 0;
      const std::u16string t = TextAt(lv, d, static_cast<int>(wParam), io->iSubItem);
      const size_t n = std::min(t.size(), static_cast<size_t>(io->cchTextMax - 1));
      std::copy_n(t.data(), n, io->pszText);
      io->pszText[n] = 0;
      // The number of characters copied, without the ending zero, so a cut text reports its cut
      // length.
      return static_cast<LRESULT>(n);
    }
    case LVM_SETITEMSTATE: {
      auto* io = reinterpret_cast<const LVITEMW*>(lParam);
      if (!io) return FALSE;
      // An index of -1 applies the change to every item. Refusals by the parent are passed over,
      // and the answer is TRUE regardless.
      if (static_cast<int>(wParam) == -1) {
        for (int i = 0; i < count; ++i) SetState(lv, d, i, io->state, io->stateMask);
        return TRUE;
      }
      // Under LVS_SINGLESEL the others lose their selection before this item gains it; their focus
      // is left as it is.
      if ((StyleOf(lv) & LVS_SINGLESEL) && (io->stateMask & io->state & LVIS_SELECTED))
        for (int i = 0; i < count; ++i)
          if (i != static_cast<int>(wParam)) SetState(lv, d, i, 0, LVIS_SELECTED);
      return SetState(lv, d, static_cast<int>(wParam), io->state, io->stateMask);
    }
    case LVM_GETITEMSTATE:
      return wParam < d->items.size() ? static_cast<LRESULT>(d->items[wParam].state & static_cast<UINT>(lParam)) : 0;
    case LVM_GETNEXTITEM: {
      const int flags = static_cast<int>(LOWORD(lParam));
      // The search begins after the given item, so -1 starts at item 0. Flags for selected and
      // focused must both hold when both are given, and with neither the next item is the answer.
      for (int i = static_cast<int>(wParam) + 1; i < count; ++i) {
        const UINT s = d->items[static_cast<size_t>(i)].state;
        if ((flags & LVNI_SELECTED) && !(s & LVIS_SELECTED)) continue;
        if ((flags & LVNI_FOCUSED) && !(s & LVIS_FOCUSED)) continue;
        return i;
      }
      return -1;
    }
    case LVM_GETSELECTEDCOUNT:
      return std::count_if(d->items.begin(), d->items.end(), [](const LvItem& i) { return (i.state & LVIS_SELECTED) != 0; });
    case LVM_FINDITEMW: {
      auto* f = reinterpret_cast<const LVFINDINFOW*>(lParam);
      if (!f || count == 0) return -1;
      const int start = static_cast<int>(wParam) + 1;
      // With LVFI_WRAP every item is looked at once, the starting one last: with 5 items and a
      // start after 3 the order is 4, 0, 1, 2, 3. Without it the search stops at the end of the
      // list.
      const int span = (f->flags & LVFI_WRAP) ? count : count - std::max(start, 0);
      for (int k = 0; k < span; ++k) {
        const int i = (std::max(start, 0) + k) % count;
        if (f->flags & LVFI_PARAM) {
          if (d->items[static_cast<size_t>(i)].param == f->lParam) return i;
        } else if ((f->flags & (LVFI_STRING | LVFI_PARTIAL)) && f->psz) {
          // Both sides are raised to upper case, so the match ignores case. LVFI_PARTIAL compares
          // just the beginning: the key "ab" finds "About". A callback text is asked of the parent
          // for each item tried.
          const std::u16string t = Upper(TextAt(lv, d, i, 0)), key = Upper(f->psz);
          if ((f->flags & LVFI_PARTIAL) ? t.compare(0, key.size(), key) == 0 : t == key) return i;
        }
      }
      return -1;
    }
    case LVM_SORTITEMS:
    case LVM_SORTITEMSEX: {
      auto compare = reinterpret_cast<PFNLVCOMPARE>(lParam);
      if (!compare) return FALSE;
      // Indices are sorted and the items stay in place until the order is final, because the
      // LVM_SORTITEMSEX comparison is given positions and may ask the list about them. The stable
      // sort keeps equal items in their former order.
      std::vector<int> order(d->items.size());
      std::iota(order.begin(), order.end(), 0);
      std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return message == LVM_SORTITEMS
                   ? compare(d->items[static_cast<size_t>(a)].param, d->items[static_cast<size_t>(b)].param,
                             static_cast<LPARAM>(wParam)) < 0
                   : compare(a, b, static_cast<LPARAM>(wParam)) < 0;
      });
      std::vector<LvItem> sorted;
      // Items move whole, so selection, focus and check state travel with them and no notification
      // is sent.
      for (int i : order) sorted.push_back(std::move(d->items[static_cast<size_t>(i)]));
      d->items = std::move(sorted);
      InvalidateRect(lv, nullptr, TRUE);
      return TRUE;
    }
    case LVM_DELETEITEM: {
      if (wParam >= d->items.size()) return FALSE;
      // The edit remembers its item by index, and a deletion would shift the items under it, so it
      // is cancelled first. That calls the parent, after which the list may be gone.
      if (d->edit) {
        EndLabelEdit(d->edit, true);
        if (!(d = ControlOf<LvData>(lv))) return FALSE;
      }
      NMLISTVIEW n{};
      n.iItem = static_cast<int>(wParam);
      n.lParam = d->items[wParam].param;
      // Sent while the item still exists and with its lParam, so the parent can free what it
      // attached to the item.
      NotifyParentRecord(lv, &n.hdr, LVN_DELETEITEM);
      d->items.erase(d->items.begin() + static_cast<long>(wParam));
      InvalidateRect(lv, nullptr, TRUE);
      return TRUE;
    }
    case LVM_DELETEALLITEMS: {
      if (d->edit) {
        EndLabelEdit(d->edit, true);
        if (!(d = ControlOf<LvData>(lv))) return FALSE;
      }
      NMLISTVIEW n{};
      n.iItem = -1;
      // One notification with item -1 covers the whole list; no LVN_DELETEITEM is sent for the
      // single items.
      NotifyParentRecord(lv, &n.hdr, LVN_DELETEALLITEMS);
      d->items.clear();
      d->top = 0;
      d->scrollY = 0;
      InvalidateRect(lv, nullptr, TRUE);
      return TRUE;
    }
    case LVM_INSERTCOLUMNW:
    case LVM_SETCOLUMNW: {
      auto* in = reinterpret_cast<const LVCOLUMNW*>(lParam);
      if (!in) return -1;
      LvColumn c;
      const bool insert = message == LVM_INSERTCOLUMNW;
      if (!insert) {
        if (wParam >= d->columns.size()) return FALSE;
        c = d->columns[wParam];
      } else {
        // Without LVCF_SUBITEM a new column shows the sub-item numbered by how many columns there
        // were, wherever it is inserted: the third one added gets sub-item 2.
        c.subItem = static_cast<int>(d->columns.size());
      }
      if ((in->mask & LVCF_TEXT) && in->pszText) c.text = in->pszText;
      if (in->mask & LVCF_WIDTH) c.width = in->cx;
      if (in->mask & LVCF_FMT) c.fmt = in->fmt;
      if (in->mask & LVCF_SUBITEM) c.subItem = in->iSubItem;
      if (!insert) {
        d->columns[wParam] = c;
        // The column is stored first, since SyncHeader reads the values from there and does
        // nothing while no header window exists.
        SyncHeader(d, wParam, false);
        InvalidateRect(lv, nullptr, TRUE);
        return TRUE;
      }
      const int at = std::clamp(static_cast<int>(wParam), 0, static_cast<int>(d->columns.size()));
      d->columns.insert(d->columns.begin() + at, c);
      SyncHeader(d, static_cast<size_t>(at), true);
      InvalidateRect(lv, nullptr, TRUE);
      return at;
    }
    case LVM_GETCOLUMNW: {
      auto* out = reinterpret_cast<LVCOLUMNW*>(lParam);
      if (!out || wParam >= d->columns.size()) return FALSE;
      const LvColumn& c = d->columns[wParam];
      if (out->mask & LVCF_WIDTH) out->cx = c.width;
      if (out->mask & LVCF_FMT) out->fmt = c.fmt;
      if (out->mask & LVCF_SUBITEM) out->iSubItem = c.subItem;
      if ((out->mask & LVCF_TEXT) && out->pszText && out->cchTextMax > 0) {
        const size_t n = std::min(c.text.size(), static_cast<size_t>(out->cchTextMax - 1));
        std::copy_n(c.text.data(), n, out->pszText);
        out->pszText[n] = 0;
      }
      return TRUE;
    }
    case LVM_DELETECOLUMN:
      if (wParam >= d->columns.size()) return FALSE;
      // The items keep their texts, which are filed by sub-item number and not by column position.
      d->columns.erase(d->columns.begin() + static_cast<long>(wParam));
      if (d->header) SendMessageW(d->header, HDM_DELETEITEM, wParam, 0);
      InvalidateRect(lv, nullptr, TRUE);
      return TRUE;
    case LVM_SETCOLUMNWIDTH: {
      if (wParam >= d->columns.size()) return FALSE;
      LvColumn& c = d->columns[wParam];
      int width = static_cast<int>(lParam);
      if (width == LVSCW_AUTOSIZE || width == LVSCW_AUTOSIZE_USEHEADER) {
        // LVSCW_AUTOSIZE_USEHEADER starts from the header's text and LVSCW_AUTOSIZE from 0; the
        // widest item text may then raise it, with 12 pixels added to each. A text of 50 gives 62.
        // Every item is measured, and callback texts are asked of the parent.
        width = width == LVSCW_AUTOSIZE_USEHEADER ? TextWidth(lv, c.text) + 12 : 0;
        for (int i = 0; i < count; ++i) width = std::max(width, TextWidth(lv, TextAt(lv, d, i, c.subItem)) + 12);
      }
      c.width = width;
      SyncHeader(d, wParam, false);
      InvalidateRect(lv, nullptr, TRUE);
      return TRUE;
    }
    case LVM_GETCOLUMNWIDTH:
      return wParam < d->columns.size() ? d->columns[wParam].width : 0;
    case LVM_SETEXTENDEDLISTVIEWSTYLE: {
      const DWORD old = d->exStyle;
      // A wParam of 0 means that all bits are replaced; otherwise just the bits it names change.
      // With 0x20 set, mask 0x4 and value 0x4 the result is 0x24.
      const DWORD mask = wParam ? static_cast<DWORD>(wParam) : 0xFFFFFFFF;
      d->exStyle = (d->exStyle & ~mask) | (static_cast<DWORD>(lParam) & mask);
      ReportUnimplementedListViewExStyles(d->exStyle);
      // Turning check boxes on gives the items without a state image the unchecked one. Items that
      // have one keep it, so switching the style off and on again does not lose the checks.
      if ((d->exStyle & LVS_EX_CHECKBOXES) && !(old & LVS_EX_CHECKBOXES))
        for (LvItem& i : d->items)
          if (!(i.state & LVIS_STATEIMAGEMASK)) i.state |= INDEXTOSTATEIMAGEMASK(1);
      InvalidateRect(lv, nullptr, TRUE);
      return old;
    }
    case LVM_GETEXTENDEDLISTVIEWSTYLE:
      return d->exStyle;
    case LVM_SETIMAGELIST: {
      if (wParam > 2) return 0;
      HIMAGELIST old = d->lists[wParam];
      d->lists[wParam] = reinterpret_cast<HIMAGELIST>(lParam);
      InvalidateRect(lv, nullptr, TRUE);
      return reinterpret_cast<LRESULT>(old);
    }
    case LVM_GETIMAGELIST:
      return wParam <= 2 ? reinterpret_cast<LRESULT>(d->lists[wParam]) : 0;
    case LVM_SETBKCOLOR:
    case LVM_SETTEXTBKCOLOR:
      if (message == LVM_SETBKCOLOR) d->background = static_cast<COLORREF>(lParam) == CLR_NONE ? 0 : static_cast<COLORREF>(lParam);
      return TRUE;
    case LVM_GETBKCOLOR:
      return d->background ? d->background : SysColor(COLOR_WINDOW);
    case LVM_SETICONSPACING: {
      // Answers the cell it had; -1 in either half takes the default back.
      const LRESULT old = MAKELONG(d->spacing.cx, d->spacing.cy);
      // The halves are read as signed, so that 0xFFFF is recognised as -1; other values are raised
      // to at least 1.
      const short cx = static_cast<short>(LOWORD(lParam)), cy = static_cast<short>(HIWORD(lParam));
      d->spacing = SIZE{cx == -1 ? 75 : std::max<int>(cx, 1), cy == -1 ? 75 : std::max<int>(cy, 1)};
      InvalidateRect(lv, nullptr, TRUE);
      return old;
    }
    case LVM_SETTEXTCOLOR:
    case LVM_SETTOOLTIPS:
    case LVM_SETHOTITEM:
    case LVM_REDRAWITEMS:
    case LVM_UPDATE:
      InvalidateRect(lv, nullptr, TRUE);
      return TRUE;
    case LVM_ENSUREVISIBLE: {
      const int index = static_cast<int>(wParam);
      RECT client;
      GetClientRect(lv, &client);
      if (IconView(lv)) {
        if (index < 0 || index >= count) return FALSE;
        const RECT cell = IconCell(Icons(lv, d), index);
        // Scrolls by just what is missing: a cell starting at -30 moves the view up by 30, and one
        // ending at 230 in a client of 200 moves it down by 30.
        if (cell.top < 0) d->scrollY += cell.top;
        else if (cell.bottom > client.bottom) d->scrollY += cell.bottom - client.bottom;
        ClampIconScroll(lv, d);
        InvalidateRect(lv, nullptr, TRUE);
        return TRUE;
      }
      // At least one row counts as a page, so that a very low window still brings the row to the
      // top. With 10 rows to a page and top at 0, item 12 makes row 3 the first, which puts 12
      // last. A negative index ends up at 0.
      const int perPage = std::max(1, (client.bottom - HeaderHeight(lv)) / RowHeight(lv, d));
      if (index < d->top) d->top = index;
      else if (index >= d->top + perPage) d->top = index - perPage + 1;
      d->top = std::max(0, d->top);
      InvalidateRect(lv, nullptr, TRUE);
      return TRUE;
    }
    case LVM_GETTOPINDEX:
      return d->top;
    case LVM_GETCOUNTPERPAGE: {
      RECT client;
      GetClientRect(lv, &client);
      // Only rows that fit whole are counted.
      return std::max(0, (client.bottom - HeaderHeight(lv)) / RowHeight(lv, d));
    }
    case LVM_GETITEMRECT: {
      auto* out = reinterpret_cast<RECT*>(lParam);
      if (!out || wParam >= d->items.size()) return FALSE;
      // The caller passes the wanted part in the left field, so it must be read before the
      // rectangle is written.
      const int part = out->left;
      if (IconView(lv)) {
        *out = IconPart(lv, d, static_cast<int>(wParam), part);
        return TRUE;
      }
      RECT row = RowRect(lv, d, static_cast<int>(wParam));
      const int start = d->items[wParam].indent * 16 + (HasCheckBoxes(d) ? kCheckWidth : 0);
      // Without small images the icon's rectangle has no width and the label starts in its place.
      // The label ends with the first column, or with the row when there are no columns.
      if (part == LVIR_ICON) *out = RECT{start, row.top, start + (d->lists[LVSIL_SMALL] ? 16 : 0), row.bottom};
      else if (part == LVIR_LABEL) *out = RECT{start + (d->lists[LVSIL_SMALL] ? 16 : 0), row.top, d->columns.empty() ? row.right : d->columns[0].width, row.bottom};
      else *out = row;
      return TRUE;
    }
    case LVM_HITTEST:
    case LVM_SUBITEMHITTEST: {
      auto* info = reinterpret_cast<LVHITTESTINFO*>(lParam);
      if (!info) return -1;
      info->iItem = HitTest(lv, d, info->pt, &info->flags, &info->iSubItem);
      if (message == LVM_HITTEST) info->iSubItem = 0;
      return info->iItem;
    }
    case LVM_GETSTRINGWIDTHW:
      return lParam ? TextWidth(lv, reinterpret_cast<LPCWSTR>(lParam)) : 0;
    case LVM_GETHEADER:
      // The header window is made on the first request and filled with the columns present; after
      // that SyncHeader keeps it up to date. In the other views without one, the answer is null.
      if (!d->header && Report(lv)) {
        RECT client;
        GetClientRect(lv, &client);
        const DWORD lvStyle = StyleOf(lv);
        const DWORD style = WS_CHILD | ((lvStyle & LVS_NOSORTHEADER) ? 0 : HDS_BUTTONS) |
                            ((lvStyle & LVS_NOCOLUMNHEADER) ? 0 : WS_VISIBLE);
        HWND header = CreateWindowExW(0, WC_HEADERW, u"", style, 0, 0, client.right, kHeaderHeight, lv, nullptr,
                                      nullptr, nullptr);
        // Creating the child window can run other code through its messages, so the list's data is
        // fetched again before the handle is stored.
        d = ControlOf<LvData>(lv);
        if (!d || !header) return 0;
        d->header = header;
        SendMessageW(header, WM_SETFONT, reinterpret_cast<WPARAM>(FontOf(lv)), FALSE);
        d->syncing = true;
        for (size_t i = 0; i < d->columns.size(); ++i) {
          HDITEMW item{};
          item.mask = HDI_TEXT | HDI_WIDTH | HDI_FORMAT;
          item.pszText = const_cast<LPWSTR>(d->columns[i].text.c_str());
          item.cxy = d->columns[i].width;
          item.fmt = d->columns[i].fmt | HDF_STRING;
          SendMessageW(header, HDM_INSERTITEMW, i, reinterpret_cast<LPARAM>(&item));
        }
        d->syncing = false;
      }
      return reinterpret_cast<LRESULT>(d->header);
    case WM_NOTIFY: {
      // The header's clicks are column clicks; a width or text set through the header is the
      // column's.
      auto* head = reinterpret_cast<const NMHDR*>(lParam);
      // Notifications from other windows are ignored.
      if (!head || !d->header || head->hwndFrom != d->header) return 0;
      auto* n = reinterpret_cast<const NMHEADERW*>(lParam);
      if (head->code == HDN_ITEMCLICKW) {
        NMLISTVIEW click{};
        click.iItem = -1;
        click.iSubItem = n->iItem;
        NotifyParentRecord(lv, &click.hdr, LVN_COLUMNCLICK);
      } else if (head->code == HDN_ITEMCHANGEDW && !d->syncing && n->pitem && n->iItem >= 0 &&
                 static_cast<size_t>(n->iItem) < d->columns.size()) {
        LvColumn& c = d->columns[static_cast<size_t>(n->iItem)];
        if (n->pitem->mask & HDI_WIDTH) c.width = n->pitem->cxy;
        if ((n->pitem->mask & HDI_TEXT) && n->pitem->pszText) c.text = n->pitem->pszText;
        InvalidateRect(lv, nullptr, TRUE);
      }
      return 0;
    }
    case WM_GETDLGCODE:
      // Within a dialog this makes the arrow keys and characters reach the list instead of moving
      // the focus or choosing a button.
      return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_LBUTTONDOWN: {
      const POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      UINT flags = 0;
      int subItem = 0;
      const int index = HitTest(lv, d, p, &flags, &subItem);
      d->pressed = true;
      d->pressAt = p;
      d->pressItem = index >= 0 && (flags & LVHT_ONITEM) ? index : -1;
      // These fields must be set before Click below, which selects and focuses the item. Set after
      // it, they would make the first click on any label look like a second one, and the release
      // would open an edit.
      d->pressOnFocused = index >= 0 && (flags & LVHT_ONITEMLABEL) && subItem == 0 &&
                          (d->items[static_cast<size_t>(index)].state & (LVIS_FOCUSED | LVIS_SELECTED)) ==
                              (LVIS_FOCUSED | LVIS_SELECTED);
      d->dragged = false;
      Click(lv, d, lParam, NM_CLICK);
      return 0;
    }
    case WM_MOUSEMOVE: {
      // A press on an item that moves beyond the drag distance with the button held is a
      // drag: LVN_BEGINDRAG once; the button going up then edits nothing.
      const POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      // The item pressed may have been deleted since, so its index is checked against the present
      // count.
      if (!d->pressed || !(wParam & MK_LBUTTON) || d->dragged || d->pressItem < 0 || d->pressItem >= count) return 0;
      // Both distances must be exceeded by neither axis to remain a click: with a drag distance of
      // 4, a move of 4 pixels is still a click and 5 on either axis is a drag.
      if (std::abs(p.x - d->pressAt.x) <= GetSystemMetrics(SM_CXDRAG) &&
          std::abs(p.y - d->pressAt.y) <= GetSystemMetrics(SM_CYDRAG))
        return 0;
      d->dragged = true;
      NMLISTVIEW n{};
      n.iItem = d->pressItem;
      // The point of the press and not the present one, so the parent can place the drag image by
      // where the item was grabbed.
      n.ptAction = d->pressAt;
      n.lParam = d->items[static_cast<size_t>(d->pressItem)].param;
      NotifyParentRecord(lv, &n.hdr, LVN_BEGINDRAG);
      return 0;
    }
    case WM_LBUTTONUP: {
      // A click on the label of the item that was already focused and selected edits it.
      const bool edit = d->pressed && !d->dragged && d->pressOnFocused && (StyleOf(lv) & LVS_EDITLABELS);
      const int index = d->pressItem;
      // The press is over before the edit starts, because BeginEdit calls the parent and changes
      // the focus.
      d->pressed = false;
      if (edit && index < count) BeginEdit(lv, d, index);
      return 0;
    }
    case WM_LBUTTONDBLCLK:
      Click(lv, d, lParam, NM_DBLCLK);
      return 0;
    case WM_RBUTTONDOWN:
      Click(lv, d, lParam, NM_RCLICK);
      return 0;
    case WM_KEYDOWN: {
      NMLVKEYDOWN key{};
      key.wVKey = static_cast<WORD>(wParam);
      NotifyParentRecord(lv, &key.hdr, LVN_KEYDOWN);
      // -1 when no item has the focus; the branches below each handle that case.
      int focus = static_cast<int>(SendMessageW(lv, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED));
      if (IconView(lv) && count > 0 && (wParam == VK_DOWN || wParam == VK_UP || wParam == VK_LEFT || wParam == VK_RIGHT)) {
        // Across the grid: left and right by one cell, up and down by a row of cells.
        const int across = Icons(lv, d).columns;
        const int step = wParam == VK_RIGHT ? 1 : wParam == VK_LEFT ? -1 : wParam == VK_DOWN ? across : -across;
        // Without a focused item any arrow goes to item 0. With 4 cells across, Down from 5 goes
        // to 9, and in a list of 8 it stops at the last item, 7.
        const int next = focus < 0 ? 0 : std::clamp(focus + step, 0, count - 1);
        SelectOnly(lv, d, next);
        SendMessageW(lv, LVM_ENSUREVISIBLE, static_cast<WPARAM>(next), FALSE);
      } else if (wParam == VK_DOWN || wParam == VK_UP) {
        // Without a focused item both arrows step from -1 to 0; otherwise the move is one row,
        // held within the list.
        const int next = std::clamp(focus + (wParam == VK_DOWN ? 1 : (focus < 0 ? 1 : -1)), 0, count - 1);
        if (count > 0) {
          SelectOnly(lv, d, next);
          SendMessageW(lv, LVM_ENSUREVISIBLE, static_cast<WPARAM>(next), FALSE);
        }
      } else if (wParam == VK_SPACE && focus >= 0 && (d->exStyle & LVS_EX_CHECKBOXES)) {
        const UINT image = (d->items[static_cast<size_t>(focus)].state & LVIS_STATEIMAGEMASK) >> 12;
        SetState(lv, d, focus, INDEXTOSTATEIMAGEMASK(image == 2 ? 1 : 2), LVIS_STATEIMAGEMASK);
      } else if (wParam == VK_RETURN) {
        NMHDR h{};
        NotifyParentRecord(lv, &h, NM_RETURN);
      }
      return 0;
    }
    case WM_SETFOCUS:
    case WM_KILLFOCUS: {
      d->focused = message == WM_SETFOCUS;
      InvalidateRect(lv, nullptr, FALSE);
      NMHDR h{};
      NotifyParentRecord(lv, &h, message == WM_SETFOCUS ? NM_SETFOCUS : NM_KILLFOCUS);
      return 0;
    }
    case WM_SETFONT:
      With(lv, [&](Window& w) { w.font = reinterpret_cast<HFONT>(wParam); });
      // Measured after the new font is stored, since the height offered to the parent is worked
      // out from it.
      if (OwnerDrawn(lv)) MeasureRows(lv, d);
      if (lParam) InvalidateRect(lv, nullptr, TRUE);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(FontOf(lv));
    case WM_PAINT:
      PaintListView(lv, d);
      return 0;
    case WM_ERASEBKGND:
      // Nothing is erased: PaintListView fills the whole client itself, and filling it twice would
      // flicker.
      return 1;
    default:
      return DefWindowProcW(lv, message, wParam, lParam);
  }
}

}  // namespace

// As Windows' list view, which adds its vertical bar itself: shown while the rows do not
// fit under the header, hidden otherwise and under LVS_NOSCROLL, brought up to date after
// each message.
LRESULT CALLBACK ListViewProc(HWND lv, UINT message, WPARAM wParam, LPARAM lParam) {
  const LRESULT result = ListViewMessage(lv, message, wParam, lParam);
  // Painting moves neither the rows nor the scroll position, and during destruction there is no
  // bar left to keep up.
  if (message == WM_PAINT || message == WM_NCDESTROY || message == WM_DESTROY) return result;
  // Fetched after the message was handled, which may have attached the data, as WM_CREATE does, or
  // destroyed the list.
  if (LvData* d = ControlOf<LvData>(lv)) {
    RECT r{};
    GetClientRect(lv, &r);
    const bool scrolls = !(StyleOf(lv) & LVS_NOSCROLL);
    if (IconView(lv)) {  // in pixels over the rows of cells
      const int content = IconContentHeight(Icons(lv, d), static_cast<int>(d->items.size()));
      // Under LVS_NOSCROLL the content is given as 0, which fits any window, so the bar stays
      // hidden.
      FitScrollBar(lv, SB_VERT, scrolls ? content : 0, r.bottom - r.top, d->scrollY, false);
      return result;
    }
    // After WM_CREATE this is the call of RowHeight that makes an owner-drawn report send its
    // first WM_MEASUREITEM. A client of 190 with a header of 20 and rows of 17 shows 170 / 17 = 10
    // rows.
    const int visible = (r.bottom - r.top - HeaderHeight(lv)) / RowHeight(lv, d);
    FitScrollBar(lv, SB_VERT, scrolls ? static_cast<int>(d->items.size()) : 0, visible, d->top, false);
  }
  return result;
}

}  // namespace wnd
