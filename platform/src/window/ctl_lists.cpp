// List boxes (single, multiple and extended selection, sorted, item data, owner-drawn),
// combo boxes (drop-down list and drop-down), scroll bars, and the system classes.
#include <algorithm>

#include "platform/ui.h"
#include "window/window_internal.h"
#include "window/window_surface.h"

namespace wnd {
namespace {

// For an owner-drawn control without the HASSTRINGS style the text stays empty and the value given
// on adding goes to data. The selected flag counts only in multiple and extended selection lists;
// a single-selection list goes by ListData::current.
struct Item {
  std::u16string text;
  LPARAM data = 0;
  bool selected = false;
};

// One record serves list boxes, combo boxes and scroll bars, each using its own part of it.
// Current is an index into items or -1, and inserting and removing must move it along.
struct ListData : ControlData {
  std::vector<Item> items;
  int current = -1;  // the selection of a single-selection list, the caret of the others
  int top = 0;
  // Holds until Measure runs or a message sets a height; a combo box is not measured before its
  // first WM_SETFONT.
  int itemHeight = 13;
  int columnWidth = 150;  // LBS_MULTICOLUMN: LB_SETCOLUMNWIDTH's width
  int fieldHeight = 0;    // an owner-drawn combo box's field as its parent measured it (0: itemHeight)
  bool measured = false;  // the owner-drawn heights are the parent's answer
  bool focused = false;
  bool dropped = false;
  int droppedWidth = 0;
  // Only ScrollBarProc uses these three; the bars of a list box are worked out from top, left and
  // the number of items.
  int scrollPos = 0, scrollMin = 0, scrollMax = 100;
  bool vscroll = false;  // made with WS_VSCROLL: the bar shows when the items do not fit
  bool hscroll = false;  // made with WS_HSCROLL: a multi-column list's bar over its columns
  int extent = 0;        // LB_SETHORIZONTALEXTENT's width in pixels (0: no horizontal scrolling)
  int left = 0;          // pixels scrolled to the left, within the extent
};

// The number is given out at run time, so it is no constant and the window procedures must test it
// with an if ahead of their switch. UserSelect sends it with the item's index in wParam.
UINT UserSelectMessage() {
  static const UINT m = RegisterWindowMessageW(u"ZoUserSelect");
  return m;
}

// Ignores case by comparing the upper-case forms by character code, not by a language's sorting
// rules.
int Compare(const std::u16string& a, const std::u16string& b) {
  std::u16string ua = Upper(a), ub = Upper(b);
  return ua < ub ? -1 : ua > ub ? 1 : 0;
}

// Tells whether the lParam of an add or insert is a string pointer or a bare value. Reading it the
// wrong way would treat an application's number as an address. A control that is not owner-drawn
// always has strings.
bool HasStrings(DWORD style, bool combo) {
  const DWORD ownerDraw = combo ? (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE) : (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE);
  return !(style & ownerDraw) || (style & (combo ? CBS_HASSTRINGS : LBS_HASSTRINGS));
}

// Returns the index where the item landed, or -1 for an index past the end. A negative index
// appends. When sorted is set, the index passed in is ignored for a control with strings.
int Insert(ListData* d, int index, LPARAM lParam, DWORD style, bool combo, bool sorted) {
  Item item;
  if (HasStrings(style, combo)) item.text = lParam ? std::u16string(reinterpret_cast<LPCWSTR>(lParam)) : std::u16string();
  else item.data = lParam;
  if (sorted && HasStrings(style, combo)) {
    // upper_bound puts an item after those that compare equal, so texts that differ only in case
    // stay in the order they were added. It relies on the items being in order already.
    index = static_cast<int>(std::upper_bound(d->items.begin(), d->items.end(), item,
                                              [](const Item& a, const Item& b) { return Compare(a.text, b.text) < 0; }) -
                             d->items.begin());
  } else if (index < 0 || index > static_cast<int>(d->items.size())) {
    if (index > static_cast<int>(d->items.size())) return -1;
    index = static_cast<int>(d->items.size());
  }
  d->items.insert(d->items.begin() + index, item);
  // Keeps current on the same item: with item 1 current, an insert at 0 or 1 makes it 2. With no
  // selection, -1 is below any index and stays.
  if (d->current >= index) d->current++;
  return index;
}

// Searches from the item after the given one, wraps round at the end and tries the given one last.
// With 3 items and after = 1 the order is 2, 0, 1; with -1 it is 0, 1, 2. Case is ignored, and
// unless exact is set the text needs only to begin with the key.
int Find(ListData* d, int after, LPCWSTR text, bool exact) {
  const int n = static_cast<int>(d->items.size());
  if (!text || n == 0) return -1;
  const std::u16string key = Upper(text);
  for (int k = 1; k <= n; ++k) {
    const int i = ((after < 0 ? -1 : after) + k) % n;
    const std::u16string t = Upper(d->items[static_cast<size_t>(i)].text);
    if (exact ? t == key : t.compare(0, key.size(), key) == 0) return i;
  }
  return -1;
}

// Returns the length without the terminator, also when there is no buffer. The size of the buffer
// is not known here, so the caller must have room for the length that getTextLen gives, plus one.
LRESULT CopyItemText(ListData* d, WPARAM index, LPARAM buffer) {
  if (index >= d->items.size()) return -1;
  const std::u16string& t = d->items[index].text;
  if (buffer) {
    std::copy(t.begin(), t.end(), reinterpret_cast<WCHAR*>(buffer));
    reinterpret_cast<WCHAR*>(buffer)[t.size()] = 0;
  }
  return static_cast<LRESULT>(t.size());
}

// The messages list boxes and combo boxes answer alike (LB_ and CB_ of the same meaning).
struct Codes {
  // kList and kCombo fill these members by position, so a new one has to go at the same place in
  // both tables.
  UINT add, insert, remove, reset, count, getText, getTextLen, setData, getData, find, findExact, select, setCur,
      getCur;
};
const Codes kList{LB_ADDSTRING, LB_INSERTSTRING, LB_DELETESTRING, LB_RESETCONTENT, LB_GETCOUNT, LB_GETTEXT,
                  LB_GETTEXTLEN, LB_SETITEMDATA, LB_GETITEMDATA, LB_FINDSTRING, LB_FINDSTRINGEXACT, LB_SELECTSTRING,
                  LB_SETCURSEL, LB_GETCURSEL};
const Codes kCombo{CB_ADDSTRING, CB_INSERTSTRING, CB_DELETESTRING, CB_RESETCONTENT, CB_GETCOUNT, CB_GETLBTEXT,
                   CB_GETLBTEXTLEN, CB_SETITEMDATA, CB_GETITEMDATA, CB_FINDSTRING, CB_FINDSTRINGEXACT, CB_SELECTSTRING,
                   CB_SETCURSEL, CB_GETCURSEL};

// Returns true when the message was one of the shared ones, with its answer in result, and false
// when the caller must go on. The table gives the message numbers for the kind of control, and
// combo picks the style bits that go with them.
bool Common(HWND window, ListData* d, const Codes& c, bool combo, UINT message, WPARAM wParam, LPARAM lParam,
            LRESULT* result) {
  const DWORD style = StyleOf(window);
  // Sorting applies to adding only; an insert names its own place and goes there even in a sorted
  // control.
  const bool sorted = (style & (combo ? CBS_SORT : LBS_SORT)) != 0;
  const int n = static_cast<int>(d->items.size());
  if (message == c.add || message == c.insert) {
    *result = Insert(d, message == c.add ? -1 : static_cast<int>(wParam), lParam, style, combo, message == c.add && sorted);
  } else if (message == c.remove) {
    if (wParam >= d->items.size()) {
      *result = -1;
    } else {
      d->items.erase(d->items.begin() + static_cast<long>(wParam));
      // Removing the current item leaves no selection, and removing one before it moves the index
      // down: with 3 current, deleting 1 makes it 2, which is the same item.
      if (d->current == static_cast<int>(wParam)) d->current = -1;
      else if (d->current > static_cast<int>(wParam)) d->current--;
      *result = static_cast<LRESULT>(d->items.size());
    }
  } else if (message == c.reset) {
    d->items.clear();
    d->current = -1;
    d->top = 0;
    // The text of a drop-down list is that of its selected item, so it goes with the items; a
    // combo box with a field to type in keeps its text. The low two bits hold the kind as a
    // number, so they are compared as a whole and not tested bit by bit.
    if (combo && (style & 3) == CBS_DROPDOWNLIST) StoreText(window, u"");
    *result = 0;
  } else if (message == c.count) {
    *result = n;
  } else if (message == c.getText) {
    *result = CopyItemText(d, wParam, lParam);
  } else if (message == c.getTextLen) {
    *result = wParam < d->items.size() ? static_cast<LRESULT>(d->items[wParam].text.size()) : -1;
  } else if (message == c.setData) {
    // For a list box, index -1 gives the value to every item; for a combo box it is an error.
    if (static_cast<int>(wParam) == -1 && !combo) {
      for (Item& i : d->items) i.data = lParam;
      *result = 0;
    } else if (wParam < d->items.size()) {
      d->items[wParam].data = lParam;
      *result = 0;
    } else {
      *result = -1;
    }
  } else if (message == c.getData) {
    *result = wParam < d->items.size() ? d->items[wParam].data : -1;
  } else if (message == c.find || message == c.findExact) {
    *result = Find(d, static_cast<int>(wParam), reinterpret_cast<LPCWSTR>(lParam), message == c.findExact);
  } else if (message == c.select) {
    int i = Find(d, static_cast<int>(wParam), reinterpret_cast<LPCWSTR>(lParam), false);
    // Sent through the window procedure and not set here, because a list box must also scroll and
    // redraw, and a combo box must also take over the item's text.
    if (i >= 0) SendMessageW(window, c.setCur, static_cast<WPARAM>(i), 0);
    *result = i;
  } else {
    return false;
  }
  InvalidateRect(window, nullptr, TRUE);
  return true;
}

// Returns the font that was selected before; the caller must select it again before it gives the
// device context back.
HFONT SelectFont(HDC hdc, HWND window) {
  HFONT f = FontOf(window);
  return static_cast<HFONT>(SelectObject(hdc, f ? f : DefaultGuiFont()));
}

bool MultiColumn(HWND list) { return (StyleOf(list) & LBS_MULTICOLUMN) != 0; }

// LBS_MULTICOLUMN lays the items out top to bottom in columns as high as the client area
// holds whole items; `top` is then the first item of the first column shown.
int PerColumn(HWND list, const ListData* d) {
  RECT r;
  GetClientRect(list, &r);
  // At least 1 even in a client area lower than one item, since callers divide by it. A height of
  // 100 with items of 13 gives 7.
  return std::max(1, (r.bottom - r.top) / std::max(d->itemHeight, 1));
}

// The item's rectangle in the client area (index -1: the first slot's).
RECT ItemRect(HWND list, const ListData* d, int index) {
  RECT r;
  GetClientRect(list, &r);
  // The slot counts from the first item shown, so it is negative for an item scrolled off above or
  // to the left.
  const int slot = std::max(index, 0) - d->top;
  if (!MultiColumn(list))
    return RECT{r.left - d->left, r.top + slot * d->itemHeight, std::max(r.right, r.left + d->extent) - d->left,
                r.top + (slot + 1) * d->itemHeight};
  const int per = PerColumn(list, d);
  // The division rounds down for negative slots too, where plain integer division would round
  // towards zero. With 7 items a column, slot -1 gives column -1 and row 6, the bottom of the
  // column just left of the view.
  const int column = slot >= 0 ? slot / per : -((-slot + per - 1) / per), row = slot - column * per;
  return RECT{column * d->columnWidth, row * d->itemHeight, (column + 1) * d->columnWidth, (row + 1) * d->itemHeight};
}

// The item under a client point, -1 for none.
int ItemAt(HWND list, const ListData* d, POINT p) {
  if (p.x < 0 || p.y < 0) return -1;
  int index = d->top + p.y / std::max(d->itemHeight, 1);
  if (MultiColumn(list)) {
    const int per = PerColumn(list, d);
    // The strip below the last whole row belongs to no item. Without this test a point there would
    // fall on the first item of the next column.
    if (p.y / std::max(d->itemHeight, 1) >= per) return -1;
    // With 7 items a column, each 150 wide and 13 high, and top 0, the point (160, 30) is in
    // column 1, row 2, which is item 9.
    index = d->top + (p.x / std::max(d->columnWidth, 1)) * per + p.y / std::max(d->itemHeight, 1);
  }
  return index < static_cast<int>(d->items.size()) ? index : -1;
}

// Scrolls the list, as little as it takes, so that the item is wholly in view: as Windows'
// list box does for LB_SETCURSEL and the keyboard. A multi-column list scrolls by columns.
void ScrollIntoView(HWND list, ListData* d, int index) {
  // An index of -1, as when the selection is cleared, leaves the view where it is.
  if (index < 0 || index >= static_cast<int>(d->items.size())) return;
  RECT r;
  GetClientRect(list, &r);
  int top = d->top;
  if (MultiColumn(list)) {
    const int per = PerColumn(list, d);
    const int shown = std::max(1, (r.right - r.left) / std::max(d->columnWidth, 1));
    const int column = index / per, first = top / per;
    // Top moves by whole columns so that it stays the first item of one. With 7 items a column and
    // 2 columns shown from item 0, item 16 is in column 2, and top becomes 7.
    if (column < first) top = column * per;
    else if (column >= first + shown) top = (column - shown + 1) * per;
  } else {
    // Only rows that fit whole are counted, so an item cut off at the bottom is scrolled up. With
    // 7 rows shown from 0, item 9 makes top 3.
    const int shown = std::max(1, (r.bottom - r.top) / std::max(d->itemHeight, 1));
    if (index < top) top = index;
    else if (index >= top + shown) top = index - shown + 1;
  }
  if (top == d->top) return;
  d->top = top;
  InvalidateRect(list, nullptr, TRUE);
}

// The pixels a horizontal line step moves: the font's average character width.
int CharWidth(HWND list) {
  HDC hdc = GetDC(list);
  HFONT old = SelectFont(hdc, list);
  TEXTMETRICW tm{};
  // The fallback of 8 makes sure that a line step always moves the list, even when the font cannot
  // be measured.
  const int width = GetTextMetricsW(hdc, &tm) && tm.tmAveCharWidth > 0 ? tm.tmAveCharWidth : 8;
  SelectObject(hdc, old);
  ReleaseDC(list, hdc);
  return width;
}

// Draws one row of a list box or the field of a combo box. The index may be -1, for a combo box
// with nothing selected: then there is no text, only the highlight and focus rectangle if asked
// for.
void DrawItem(HDC hdc, HWND window, ListData* d, int index, RECT row, bool selected, bool focus, bool combo) {
  const DWORD style = StyleOf(window);
  const bool ownerDraw = combo ? (style & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) != 0
                               : (style & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) != 0;
  // The parent draws all of an owner-drawn item, including the highlight and the focus rectangle,
  // so nothing is painted here first. It gets the item's data, or 0 when the index names no item.
  if (ownerDraw) {
    DRAWITEMSTRUCT dis{static_cast<UINT>(combo ? ODT_COMBOBOX : ODT_LISTBOX), static_cast<UINT>(IdOf(window)),
                       static_cast<UINT>(index), ODA_DRAWENTIRE,
                       static_cast<UINT>((selected ? ODS_SELECTED : 0) | (focus ? ODS_FOCUS : 0)), window, hdc, row,
                       index >= 0 && index < static_cast<int>(d->items.size()) ? static_cast<ULONG_PTR>(d->items[static_cast<size_t>(index)].data) : 0};
    SendMessageW(ParentOf(window), WM_DRAWITEM, static_cast<WPARAM>(IdOf(window)), reinterpret_cast<LPARAM>(&dis));
    return;
  }
  if (selected) FillRect(hdc, &row, GetSysColorBrush(COLOR_HIGHLIGHT));
  if (index >= 0 && index < static_cast<int>(d->items.size())) {
    SetBkMode(hdc, TRANSPARENT);
    SetTextColor(hdc, SysColor((style & WS_DISABLED) ? COLOR_GRAYTEXT : selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    RECT t = row;
    t.left += 2;
    const std::u16string& text = d->items[static_cast<size_t>(index)].text;
    if (!combo && (style & LBS_USETABSTOPS)) {
      // Each tab moves the rest to the next default stop, as GetTabbedTextExtentW places it.
      size_t from = 0;
      for (;;) {
        const size_t tab = text.find(u'\t', from);
        const size_t end = tab == std::u16string::npos ? text.size() : tab;
        // Measures from the start of the text up to this part, tabs included, because the stops
        // count from the start. For a name, a tab and a size, the second part begins where the tab
        // after the name ends. Two tabs in a row leave an empty part that draws nothing but still
        // moves on a stop.
        const DWORD extent = GetTabbedTextExtentW(hdc, text.c_str(), static_cast<int>(from), 0, nullptr);
        RECT part = t;
        part.left = t.left + LOWORD(extent);
        if (end > from) DrawTextW(hdc, text.c_str() + from, static_cast<int>(end - from), &part, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
        if (tab == std::u16string::npos) break;
        from = tab + 1;
      }
    } else {
      DrawTextW(hdc, text.c_str(), static_cast<int>(text.size()), &t, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    }
  }
  if (focus) DrawFocusRect(hdc, &row);
}

void PaintList(HWND list, ListData* d) {
  PAINTSTRUCT ps;
  HDC hdc = BeginPaint(list, &ps);
  RECT r;
  GetClientRect(list, &r);
  HWND parent = ParentOf(list);
  // The parent may choose the background by returning a brush; with no parent or no brush the
  // system's window colour is used.
  HBRUSH back = parent ? reinterpret_cast<HBRUSH>(SendMessageW(parent, WM_CTLCOLORLISTBOX, reinterpret_cast<WPARAM>(hdc),
                                                               reinterpret_cast<LPARAM>(list)))
                       : nullptr;
  FillRect(hdc, &r, back ? back : GetSysColorBrush(COLOR_WINDOW));
  HFONT old = SelectFont(hdc, list);
  const bool single = !(StyleOf(list) & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL));
  for (int i = d->top; i < static_cast<int>(d->items.size()); ++i) {
    const RECT row = ItemRect(list, d, i);
    // No later item can be in view once one starts outside: in a plain list the tops only grow, in
    // a multi-column one the column edges do. An item partly in view is still drawn.
    if (row.top >= r.bottom || row.left >= r.right) break;
    const bool selected = single ? i == d->current : d->items[static_cast<size_t>(i)].selected;
    DrawItem(hdc, list, d, i, row, selected, d->focused && i == d->current, false);
  }
  SelectObject(hdc, old);
  EndPaint(list, &ps);
}

void Measure(HWND window, ListData* d, bool combo = false) {
  // An owner-drawn list's heights are its parent's answer to WM_MEASUREITEM, asked once
  // (a later font leaves them); a combo box asks for its field (item -1), then its items.
  // Variable heights are asked once too: every item takes the first answer.
  if (d->measured) return;
  // A memory device context is enough to measure the font, so the window's own is not needed.
  HDC hdc = CreateCompatibleDC(nullptr);
  HFONT old = SelectFont(hdc, window);
  TEXTMETRICW tm{};
  GetTextMetricsW(hdc, &tm);
  SelectObject(hdc, old);
  DeleteDC(hdc);
  // The font's height is also the starting value offered to the parent below. A list that is not
  // owner-drawn returns without setting measured, so each new font is measured again.
  d->itemHeight = std::max<int>(tm.tmHeight, 8);
  const DWORD style = StyleOf(window);
  if (!(style & (combo ? (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE) : (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE))))
    return;
  // Set before the parent is asked, so that a WM_SETFONT sent from its WM_MEASUREITEM handler does
  // not come back here and ask again.
  d->measured = true;
  auto ask = [&](UINT item) {
    MEASUREITEMSTRUCT m{static_cast<UINT>(combo ? ODT_COMBOBOX : ODT_LISTBOX), static_cast<UINT>(IdOf(window)), item, 0,
                        static_cast<UINT>(d->itemHeight), 0};
    RECT r;
    GetClientRect(window, &r);
    m.itemWidth = static_cast<UINT>(std::max<LONG>(r.right, 0));
    SendMessageW(ParentOf(window), WM_MEASUREITEM, static_cast<WPARAM>(IdOf(window)), reinterpret_cast<LPARAM>(&m));
    // The record goes out holding the font's height, so a parent that leaves it alone gets that.
    // An answer of 0 becomes 1, as a row without height could not be drawn or hit.
    return std::max(1, static_cast<int>(m.itemHeight));
  };
  if (combo) d->fieldHeight = ask(static_cast<UINT>(-1));
  d->itemHeight = ask(0);
}

bool OwnerDrawnList(HWND list) { return (StyleOf(list) & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) != 0; }

// The one place that knows where a selection is kept: in the item's flag for multiple and extended
// lists, in current for a single one. An index outside the items, such as -1, is not selected.
bool Selected(HWND list, const ListData* d, int index) {
  if (index < 0 || index >= static_cast<int>(d->items.size())) return false;
  return (StyleOf(list) & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) ? d->items[static_cast<size_t>(index)].selected
                                                                : index == d->current;
}

// An owner-drawn list box tells its owner of one item's change at once, drawing into its
// own pixels as Windows' does: ODA_SELECT when the item's selection changed, ODA_FOCUS when
// the focus rectangle comes or goes (item -1 for an empty list's).
void ItemAction(HWND list, ListData* d, int index, UINT action) {
  const int n = static_cast<int>(d->items.size());
  // Item -1 is passed on only for the focus of an empty list; ItemRect then gives the first slot's
  // rectangle.
  if (index >= n || (index < 0 && !(action == ODA_FOCUS && n == 0))) return;
  RECT r;
  GetClientRect(list, &r);
  const RECT row = ItemRect(list, d, index);
  // The owner hears nothing of an item outside the client area; it is drawn when it is scrolled
  // into view.
  if (row.bottom <= r.top || row.top >= r.bottom || row.right <= r.left || row.left >= r.right) return;
  // The state is read from the list as it stands, so the change must be stored before this is
  // called; otherwise the owner would draw the old look.
  const UINT state = (Selected(list, d, index) ? ODS_SELECTED : 0) | (d->focused && index == d->current ? ODS_FOCUS : 0);
  HDC hdc = ClientSurfaceDc(list);
  HFONT old = SelectFont(hdc, list);
  DRAWITEMSTRUCT dis{ODT_LISTBOX, static_cast<UINT>(IdOf(list)), static_cast<UINT>(index), action, state, list, hdc, row,
                     index >= 0 ? static_cast<ULONG_PTR>(d->items[static_cast<size_t>(index)].data) : 0};
  SendMessageW(ParentOf(list), WM_DRAWITEM, static_cast<WPARAM>(IdOf(list)), reinterpret_cast<LPARAM>(&dis));
  SelectObject(hdc, old);
  DeleteDC(hdc);
}

// After a change of selection and caret: an owner-drawn list redraws the items it changed
// (ODA_SELECT for each item whose selection changed, then ODA_FOCUS off the old caret and
// onto the new one); any other list repaints.
void ShowChange(HWND list, ListData* d, const std::vector<bool>& wasSelected, int oldCurrent) {
  if (!OwnerDrawnList(list)) {
    InvalidateRect(list, nullptr, TRUE);
    return;
  }
  // The saved flags may be of another length than the items by now, since the owner's handler can
  // add or remove items while it draws, so both sizes are tested on each round.
  for (int i = 0; i < static_cast<int>(d->items.size()) && i < static_cast<int>(wasSelected.size()); ++i)
    if (wasSelected[static_cast<size_t>(i)] != Selected(list, d, i)) ItemAction(list, d, i, ODA_SELECT);
  if (oldCurrent != d->current && d->focused) {
    ItemAction(list, d, oldCurrent, ODA_FOCUS);
    ItemAction(list, d, d->current, ODA_FOCUS);
  }
}

// A copy of the selection to hand to ShowChange later; it has to be taken before anything is
// changed.
std::vector<bool> Selection(HWND list, const ListData* d) {
  std::vector<bool> out(d->items.size());
  for (size_t i = 0; i < out.size(); ++i) out[i] = Selected(list, d, static_cast<int>(i));
  return out;
}

}  // namespace

namespace {

// Does the work of the list box; ListBoxProc wraps it to fit the scroll bars afterwards. Messages
// go first to Common, then to the test for the user's pick, then to the switch. Until WM_CREATE
// has made the data, everything falls to the default procedure.
LRESULT ListBoxMessage(HWND list, UINT message, WPARAM wParam, LPARAM lParam) {
  ListData* d = ControlOf<ListData>(list);
  const DWORD style = StyleOf(list);
  const bool single = !(style & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL));
  const bool notify = (style & LBS_NOTIFY) != 0;
  if (message == WM_CREATE) {
    SetControl(list, std::make_unique<ListData>());
    // Fetched again because d was read before the data existed.
    if (auto* data = ControlOf<ListData>(list)) {
      Measure(list, data);
      data->vscroll = (style & WS_VSCROLL) != 0;
      data->hscroll = (style & WS_HSCROLL) != 0;
    }
    return 0;
  }
  if (!d) return DefWindowProcW(list, message, wParam, lParam);
  LRESULT result = 0;
  if (message != LB_SETCURSEL && message != LB_GETCURSEL && Common(list, d, kList, false, message, wParam, lParam, &result))
    return result;
  const int n = static_cast<int>(d->items.size());
  // Selects an item as a click or key does. A single list just moves current, LBS_MULTIPLESEL
  // turns the item's flag over, and an extended list clears all flags and sets this one; in each
  // case the caret lands on the item. The parent is told last, so it finds the new state when it
  // asks.
  auto pick = [&](int index, bool byUser) {
    const std::vector<bool> was = Selection(list, d);
    const int oldCurrent = d->current;
    if (single) {
      d->current = index;
    } else if (style & LBS_MULTIPLESEL) {
      if (index >= 0 && index < n) d->items[static_cast<size_t>(index)].selected = !d->items[static_cast<size_t>(index)].selected;
      d->current = index;
    } else {
      for (Item& i : d->items) i.selected = false;
      if (index >= 0 && index < n) d->items[static_cast<size_t>(index)].selected = true;
      d->current = index;
    }
    // Scrolling comes before ShowChange, so that an owner-drawn item is drawn at its new place and
    // not at the one it just left.
    ScrollIntoView(list, d, index);
    ShowChange(list, d, was, oldCurrent);
    if (byUser && notify) NotifyParent(list, LBN_SELCHANGE);
  };
  if (message == UserSelectMessage()) {
    SetFocus(list);
    pick(static_cast<int>(wParam), true);
    return TRUE;
  }
  switch (message) {
    case LB_SETCURSEL: {
      if (!single) return LB_ERR;
      const std::vector<bool> was = Selection(list, d);
      const int oldCurrent = d->current;
      // An index past the end clears the selection, as -1 does. LBN_SELCHANGE is not sent, since
      // it reports only what the user does.
      d->current = static_cast<int>(wParam) < n ? static_cast<int>(wParam) : -1;
      ScrollIntoView(list, d, d->current);
      ShowChange(list, d, was, oldCurrent);
      return d->current < 0 && static_cast<int>(wParam) != -1 ? LB_ERR : d->current;
    }
    case LB_GETCURSEL:
      return single ? d->current : d->current;
    case LB_SETSEL:
      if (single) return LB_ERR;
      // An lParam of -1 sets or clears all items at once; otherwise it names one item, and wParam
      // tells whether to select it.
      if (static_cast<int>(lParam) == -1) {
        for (Item& i : d->items) i.selected = wParam != 0;
      } else if (static_cast<size_t>(lParam) < d->items.size()) {
        d->items[static_cast<size_t>(lParam)].selected = wParam != 0;
      } else {
        return LB_ERR;
      }
      InvalidateRect(list, nullptr, TRUE);
      return 0;
    case LB_GETSEL:
      if (wParam >= d->items.size()) return LB_ERR;
      return single ? static_cast<int>(wParam) == d->current : d->items[wParam].selected;
    case LB_GETSELCOUNT:
      if (single) return LB_ERR;
      return std::count_if(d->items.begin(), d->items.end(), [](const Item& i) { return i.selected; });
    case LB_GETSELITEMS: {
      if (single) return LB_ERR;
      int written = 0;
      auto* out = reinterpret_cast<int*>(lParam);
      // Writes the indices in rising order and stops at wParam, the number of entries the caller's
      // array holds.
      for (int i = 0; i < n && written < static_cast<int>(wParam); ++i)
        if (d->items[static_cast<size_t>(i)].selected) out[written++] = i;
      return written;
    }
    case LB_SELITEMRANGE:
    case LB_SELITEMRANGEEX: {
      if (single) return LB_ERR;
      int a = message == LB_SELITEMRANGE ? LOWORD(lParam) : static_cast<int>(wParam);
      int b = message == LB_SELITEMRANGE ? HIWORD(lParam) : static_cast<int>(lParam);
      // The plain message carries on or off in wParam and both ends in lParam. The EX one tells by
      // the order of the ends: 2 to 5 selects these items, 5 to 2 clears them. Items beyond the
      // last are skipped.
      const bool on = message == LB_SELITEMRANGE ? wParam != 0 : a <= b;
      for (int i = std::min(a, b); i <= std::max(a, b) && i < n; ++i) d->items[static_cast<size_t>(i)].selected = on;
      InvalidateRect(list, nullptr, TRUE);
      return 0;
    }
    case LB_SETCARETINDEX:
      d->current = static_cast<int>(wParam) < n ? static_cast<int>(wParam) : d->current;
      return 0;
    case LB_GETCARETINDEX:
      return d->current;
    case LB_SETTOPINDEX:
      d->top = std::clamp(static_cast<int>(wParam), 0, std::max(n - 1, 0));
      InvalidateRect(list, nullptr, TRUE);
      return 0;
    case LB_GETTOPINDEX:
      return d->top;
    case LB_SETITEMHEIGHT:
      d->itemHeight = std::max(1, static_cast<int>(LOWORD(lParam)));
      return 0;
    case LB_GETITEMHEIGHT:
      return d->itemHeight;
    case LB_GETITEMRECT: {
      if (wParam >= d->items.size() || !lParam) return LB_ERR;
      *reinterpret_cast<RECT*>(lParam) = ItemRect(list, d, static_cast<int>(wParam));
      return 0;
    }
    case LB_SETCOLUMNWIDTH:
      // Kept at 1 or more, as the width is used as a divisor when columns are counted.
      d->columnWidth = std::max(1, static_cast<int>(wParam));
      InvalidateRect(list, nullptr, TRUE);
      return 0;
    case WM_HSCROLL: {
      if (!MultiColumn(list)) {
        // Any other list scrolls within its horizontal extent: by the average character
        // width a line, by the client width a page.
        RECT r{};
        GetClientRect(list, &r);
        const int width = r.right - r.left, line = CharWidth(list), code = LOWORD(wParam);
        int left = d->left;
        if (code == SB_LINERIGHT) left += line;
        else if (code == SB_LINELEFT) left -= line;
        else if (code == SB_PAGERIGHT) left += width;
        else if (code == SB_PAGELEFT) left -= width;
        else if (code == SB_LEFT) left = 0;
        else if (code == SB_RIGHT) left = d->extent;
        else if (code == SB_THUMBPOSITION || code == SB_THUMBTRACK) left = static_cast<short>(HIWORD(wParam));
        // The steps above may overshoot and are brought back here. With an extent of 400 and a
        // client width of 150, SB_RIGHT asks for 400 and gets 250; an extent narrower than the
        // client area allows only 0.
        left = std::clamp(left, 0, std::max(d->extent - width, 0));
        if (left != d->left) {
          d->left = left;
          InvalidateRect(list, nullptr, TRUE);
        }
        return 0;
      }
      // A multi-column list scrolls by whole columns.
      const int per = PerColumn(list, d), code = LOWORD(wParam);
      int column = d->top / per;
      if (code == SB_LINERIGHT || code == SB_PAGERIGHT) ++column;
      else if (code == SB_LINELEFT || code == SB_PAGELEFT) --column;
      else if (code == SB_THUMBPOSITION || code == SB_THUMBTRACK) column = static_cast<short>(HIWORD(wParam));
      // Rounded up, so that a last column partly filled counts: 15 items at 7 a column make 3
      // columns, and top can go up to 14.
      const int columns = (n + per - 1) / per;
      d->top = std::clamp(column, 0, std::max(columns - 1, 0)) * per;
      InvalidateRect(list, nullptr, TRUE);
      return 0;
    }
    case LB_SETHORIZONTALEXTENT: {
      d->extent = std::max(0, static_cast<int>(static_cast<short>(LOWORD(wParam))));
      RECT r{};
      GetClientRect(list, &r);
      // A smaller extent may leave the list scrolled too far, so the offset is fitted to the new
      // one.
      d->left = std::clamp(d->left, 0, std::max(d->extent - (r.right - r.left), 0));
      InvalidateRect(list, nullptr, TRUE);
      return 0;
    }
    case LB_SETTABSTOPS:
    case LB_SETANCHORINDEX:
      return message == LB_SETTABSTOPS ? TRUE : 0;
    case LB_GETANCHORINDEX:
      return d->current;
    case LB_GETHORIZONTALEXTENT:
      return d->extent;
    case WM_GETDLGCODE:
      // Asks the dialog to leave the arrow keys and characters to the control, which would
      // otherwise use the arrows to move the focus.
      return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      SetFocus(list);
      // A click below the last item still takes the focus but changes no selection.
      const int index = ItemAt(list, d, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
      if (index >= 0 && index < n) {
        pick(index, true);
        // The pick above has already sent LBN_SELCHANGE, so the parent knows the item by the time
        // LBN_DBLCLK comes.
        if (message == WM_LBUTTONDBLCLK && notify) NotifyParent(list, LBN_DBLCLK);
      }
      return 0;
    }
    case WM_KEYDOWN: {
      int next = d->current;
      // 0 in a list with one column, which makes the left and right arrows fall through to the
      // return. Otherwise they move by a column's worth of items.
      const int across = MultiColumn(list) ? PerColumn(list, d) : 0;
      if (wParam == VK_DOWN) next = std::min(d->current + 1, n - 1);
      else if (wParam == VK_UP) next = std::max(d->current - 1, 0);
      else if (wParam == VK_RIGHT && across) next = std::min(d->current + across, n - 1);
      else if (wParam == VK_LEFT && across) next = std::max(d->current - across, 0);
      else if (wParam == VK_HOME) next = 0;
      else if (wParam == VK_END) next = n - 1;
      else return 0;
      // In an empty list next can be -1 or 0 and must not be picked. A key that leads nowhere,
      // such as down on the last item, sends no notification.
      if (n > 0 && next != d->current) pick(next, true);
      return 0;
    }
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      // Set before ItemAction, which reads it to decide whether the item has ODS_FOCUS.
      d->focused = message == WM_SETFOCUS;
      if (OwnerDrawnList(list)) ItemAction(list, d, d->current < 0 && n == 0 ? -1 : d->current, ODA_FOCUS);
      else InvalidateRect(list, nullptr, FALSE);
      if (notify) NotifyParent(list, message == WM_SETFOCUS ? LBN_SETFOCUS : LBN_KILLFOCUS);
      return 0;
    case WM_SETFONT:
      With(list, [&](Window& w) { w.font = reinterpret_cast<HFONT>(wParam); });
      // Gives a plain list the new font's row height; once the parent has answered for an
      // owner-drawn one, this changes nothing.
      Measure(list, d);
      if (lParam) InvalidateRect(list, nullptr, TRUE);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(FontOf(list));
    case WM_PAINT:
      PaintList(list, d);
      return 0;
    case WM_ERASEBKGND:
      return 1;
    default:
      return DefWindowProcW(list, message, wParam, lParam);
  }
}

}  // namespace

// As Windows' list box: its vertical bar shows only while the items do not fit, and the
// horizontal bar of a list made with WS_HSCROLL only while its horizontal extent is wider
// than the client area (each disabled instead under LBS_DISABLENOSCROLL), brought up to date
// after each message.
LRESULT CALLBACK ListBoxProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam) {
  const LRESULT result = ListBoxMessage(list, message, wParam, lParam);
  // Painting moves none of the numbers the bars show, and a window being destroyed needs no bars.
  if (message == WM_PAINT || message == WM_NCDESTROY || message == WM_DESTROY) return result;
  // Looked up only after the message is done, as WM_CREATE is what makes the data.
  ListData* d = ControlOf<ListData>(list);
  if (d && MultiColumn(list)) {
    // Its bar is the horizontal one, over the columns.
    if (d->hscroll) {
      RECT r{};
      GetClientRect(list, &r);
      // This bar counts columns, not pixels or items: 15 items at 7 a column give a range of 3,
      // and its position is the column that top starts. WM_HSCROLL reads the thumb in the same
      // unit.
      const int per = PerColumn(list, d), n = static_cast<int>(d->items.size());
      FitScrollBar(list, SB_HORZ, (n + per - 1) / per, std::max(1, (r.right - r.left) / std::max(d->columnWidth, 1)),
                   d->top / per, (StyleOf(list) & LBS_DISABLENOSCROLL) != 0);
    }
  } else if (d) {
    RECT r{};
    if (d->hscroll) {
      GetClientRect(list, &r);
      FitScrollBar(list, SB_HORZ, d->extent, r.right - r.left, d->left, (StyleOf(list) & LBS_DISABLENOSCROLL) != 0);
    }
    if (!d->vscroll) return result;
    // Read again because the horizontal bar, if it has just come or gone, changes the height left
    // for rows.
    GetClientRect(list, &r);
    FitScrollBar(list, SB_VERT, static_cast<int>(d->items.size()), (r.bottom - r.top) / std::max(d->itemHeight, 1), d->top,
                 (StyleOf(list) & LBS_DISABLENOSCROLL) != 0);
  }
  return result;
}

namespace {

void PaintCombo(HWND combo, ListData* d) {
  PAINTSTRUCT ps;
  HDC hdc = BeginPaint(combo, &ps);
  RECT r;
  GetClientRect(combo, &r);
  const DWORD style = StyleOf(combo);
  const bool disabled = (style & WS_DISABLED) != 0;
  FillRect(hdc, &r, GetSysColorBrush(disabled ? COLOR_BTNFACE : COLOR_WINDOW));
  // The classic combo box: a sunken edge around the field and the arrow button, so that a
  // disabled one (its field in the face colour) still shows as a field.
  DrawEdge(hdc, &r, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
  const int button = GetSystemMetrics(SM_CXVSCROLL);
  // The button is cut down in a combo box narrower than a scroll bar, so that it does not stick
  // out to the left of the field.
  RECT arrow{std::max(r.left, r.right - button), r.top, r.right, r.bottom};
  FillRect(hdc, &arrow, GetSysColorBrush(COLOR_BTNFACE));
  RECT e = arrow;
  DrawEdge(hdc, &e, EDGE_RAISED, BF_RECT);
  const int cx = (arrow.left + arrow.right) / 2, cy = (arrow.top + arrow.bottom) / 2 - 1;
  // The arrow is four lines of 7, 5, 3 and 1 pixels, each a pixel further in at both ends than the
  // one above.
  for (int i = 0; i < 4; ++i) {
    RECT line{cx - 3 + i, cy + i, cx + 4 - i, cy + i + 1};
    FillRect(hdc, &line, GetSysColorBrush(disabled ? COLOR_GRAYTEXT : COLOR_BTNTEXT));
  }
  HFONT old = SelectFont(hdc, combo);
  RECT field{r.left + 1, r.top + 1, arrow.left - 1, r.bottom - 1};
  const bool list = (style & 3) == CBS_DROPDOWNLIST;
  const bool focus = d->focused && list;
  if (list) {
    // A drop-down list shows its selected item just as a row is drawn, so the parent of an
    // owner-drawn one draws the field too. With nothing selected current is -1. The field is
    // highlighted only while it has the focus.
    DrawItem(hdc, combo, d, d->current, field, focus, focus, true);
  } else {
    SetBkMode(hdc, TRANSPARENT);
    SetTextColor(hdc, SysColor(disabled ? COLOR_GRAYTEXT : COLOR_WINDOWTEXT));
    std::u16string text = TextOf(combo);
    RECT t = field;
    t.left += 1;
    DrawTextW(hdc, text.c_str(), static_cast<int>(text.size()), &t, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
  }
  SelectObject(hdc, old);
  EndPaint(combo, &ps);
}

}  // namespace

// The selection lives in current and the shown text in the window's text. SetCurrent changes both
// together, while typing changes the text and drops the selection.
LRESULT CALLBACK ComboBoxProc(HWND combo, UINT message, WPARAM wParam, LPARAM lParam) {
  ListData* d = ControlOf<ListData>(combo);
  const DWORD style = StyleOf(combo);
  const bool dropList = (style & 3) == CBS_DROPDOWNLIST;
  if (message == WM_NCCREATE) {
    // The scroll bars a template gives a combo box belong to its list, not to the field.
    SetWindowLongPtrW(combo, GWL_STYLE, style & ~static_cast<DWORD>(WS_VSCROLL | WS_HSCROLL));
    return DefWindowProcW(combo, message, wParam, lParam);
  }
  if (message == WM_CREATE) {
    SetControl(combo, std::make_unique<ListData>());
    return 0;
  }
  if (!d) return DefWindowProcW(combo, message, wParam, lParam);
  LRESULT result = 0;
  if (message != CB_SETCURSEL && message != CB_GETCURSEL && Common(combo, d, kCombo, true, message, wParam, lParam, &result))
    return result;
  const int n = static_cast<int>(d->items.size());
  // An index outside the items clears the selection and the text. It sends no notification, so
  // callers acting for the user send CBN_SELCHANGE themselves, and CB_SETCURSEL sends none.
  auto setCurrent = [&](int index) {
    d->current = index >= 0 && index < n ? index : -1;
    StoreText(combo, d->current >= 0 ? d->items[static_cast<size_t>(d->current)].text : std::u16string());
    InvalidateRect(combo, nullptr, TRUE);
  };
  auto showDropDown = [&](bool show) {
    // Asking for the state it is already in does nothing, so CBN_DROPDOWN and CBN_CLOSEUP come in
    // turn and are not repeated.
    if (show == d->dropped) return;
    d->dropped = show;
    NotifyParent(combo, show ? CBN_DROPDOWN : CBN_CLOSEUP);
  };
  if (message == UserSelectMessage()) {
    SetFocus(combo);
    // Plays a whole choice by the user: open, select, CBN_SELENDOK, close, and CBN_SELCHANGE last.
    // The new item is in place before CBN_SELENDOK, so a parent that asks in any of the later
    // notifications gets it.
    showDropDown(true);
    setCurrent(static_cast<int>(wParam));
    NotifyParent(combo, CBN_SELENDOK);
    showDropDown(false);
    NotifyParent(combo, CBN_SELCHANGE);
    return TRUE;
  }
  switch (message) {
    case CB_SETCURSEL:
      setCurrent(static_cast<int>(wParam));
      return static_cast<int>(wParam) == d->current ? d->current : CB_ERR;
    case CB_GETCURSEL:
      return d->current;
    case CB_SHOWDROPDOWN:
      showDropDown(wParam != 0);
      return TRUE;
    case CB_GETDROPPEDSTATE:
      return d->dropped;
    case CB_SETDROPPEDWIDTH:
      d->droppedWidth = static_cast<int>(wParam);
      return d->droppedWidth;
    case CB_GETDROPPEDWIDTH: {
      RECT r;
      GetWindowRect(combo, &r);
      // The list is never reported narrower than the combo box itself, whatever width was set.
      return std::max<LRESULT>(d->droppedWidth, r.right - r.left);
    }
    case CB_SETITEMHEIGHT:
      // -1: the selection field; else the list's items.
      if (static_cast<int>(wParam) == -1) d->fieldHeight = static_cast<int>(lParam);
      else d->itemHeight = static_cast<int>(lParam);
      return 0;
    case CB_GETITEMHEIGHT:
      // A field height of 0 means that none was set or measured, and the field is then as high as
      // an item.
      return static_cast<int>(wParam) == -1 && d->fieldHeight ? d->fieldHeight : d->itemHeight;
    case CB_LIMITTEXT:
    case CB_SETEXTENDEDUI:
    case CB_SETHORIZONTALEXTENT:
    case CB_SETTOPINDEX:
      return TRUE;
    case CB_GETEXTENDEDUI:
    case CB_GETTOPINDEX:
    case CB_GETHORIZONTALEXTENT:
      return 0;
    case CB_GETEDITSEL:
      return 0;
    case CB_SETEDITSEL:
      return dropList ? CB_ERR : TRUE;
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_LBUTTONDOWN:
      SetFocus(combo);
      showDropDown(!d->dropped);
      return 0;
    case WM_KEYDOWN: {
      int next = d->current;
      if (wParam == VK_DOWN) next = std::min(d->current + 1, n - 1);
      else if (wParam == VK_UP) next = std::max(d->current - 1, 0);
      else if (wParam == VK_F4) {
        showDropDown(!d->dropped);
        return 0;
      } else {
        return 0;
      }
      // An empty list, or a key at either end, changes nothing and tells the parent nothing.
      if (n > 0 && next != d->current) {
        setCurrent(next);
        NotifyParent(combo, CBN_SELCHANGE);
      }
      return 0;
    }
    case WM_CHAR: {
      const char16_t c = static_cast<char16_t>(wParam);
      if (dropList) {
        const char16_t key[2] = {c, 0};
        // The search starts after the current item, so pressing a letter again goes to the next
        // item beginning with it and then wraps round. If the current one is the only match it is
        // found again, and nothing is sent.
        int i = Find(d, d->current, key, false);
        if (i >= 0 && i != d->current) {
          setCurrent(i);
          NotifyParent(combo, CBN_SELCHANGE);
        }
        return 0;
      }
      std::u16string text = TextOf(combo);
      if (c == VK_BACK) {
        if (!text.empty()) text.pop_back();
      } else if (c >= 0x20) {
        text.push_back(c);
      } else {
        return 0;
      }
      StoreText(combo, text);
      // Text that was typed is no longer an item's, so the selection is dropped even if the text
      // happens to equal one.
      d->current = -1;
      InvalidateRect(combo, nullptr, TRUE);
      NotifyParent(combo, CBN_EDITUPDATE);
      NotifyParent(combo, CBN_EDITCHANGE);
      return 0;
    }
    case WM_SETTEXT:
      if (dropList) {
        // A drop-down list can show only what is in it: the text must equal an item's apart from
        // case, and the item's own spelling is then shown. Any other text is refused and the
        // selection stays.
        int i = Find(d, -1, reinterpret_cast<LPCWSTR>(lParam), true);
        if (i < 0) return CB_ERR;
        setCurrent(i);
        return TRUE;
      }
      return DefWindowProcW(combo, message, wParam, lParam);
    case WM_SETFOCUS:
      d->focused = true;
      InvalidateRect(combo, nullptr, FALSE);
      NotifyParent(combo, CBN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      d->focused = false;
      // The list closes before the focus is reported lost, so CBN_CLOSEUP reaches the parent ahead
      // of CBN_KILLFOCUS.
      if (d->dropped) showDropDown(false);
      InvalidateRect(combo, nullptr, FALSE);
      NotifyParent(combo, CBN_KILLFOCUS);
      return 0;
    case WM_SETFONT:
      With(combo, [&](Window& w) { w.font = reinterpret_cast<HFONT>(wParam); });
      Measure(combo, d, true);
      {
        // The closed combo box is as high as its field; the template height is the list's.
        RECT r;
        GetWindowRect(combo, &r);
        RECT in = FrameInsets(style, ExStyleOf(combo));
        const int field = d->fieldHeight ? d->fieldHeight : d->itemHeight;
        // With a field of 13 and no frame this gives 15, and the minimum of field + 4 makes it 17;
        // with a frame of 2 above and below it gives 19, which stands. The top edge stays and only
        // the bottom moves.
        const int height = field + 6 + in.top + in.bottom - 4;
        With(combo, [&](Window& w) { w.rect.bottom = w.rect.top + std::max(height, field + 4); });
      }
      if (lParam) InvalidateRect(combo, nullptr, TRUE);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(FontOf(combo));
    case WM_PAINT:
      PaintCombo(combo, d);
      return 0;
    case WM_ERASEBKGND:
      return 1;
    default:
      return DefWindowProcW(combo, message, wParam, lParam);
  }
}

LRESULT CALLBACK ScrollBarProc(HWND bar, UINT message, WPARAM wParam, LPARAM lParam) {
  ListData* d = ControlOf<ListData>(bar);
  switch (message) {
    case WM_CREATE:
      SetControl(bar, std::make_unique<ListData>());
      return 0;
    case SBM_SETPOS: {
      if (!d) return 0;
      int old = d->scrollPos;
      // Held to the range now in force, so the range has to be set first: with the starting range
      // of 0 to 100, a position of 150 becomes 100. The range's minimum must not be above its
      // maximum, as std::clamp requires. The old position is returned.
      d->scrollPos = std::clamp(static_cast<int>(wParam), d->scrollMin, d->scrollMax);
      if (lParam) InvalidateRect(bar, nullptr, TRUE);
      return old;
    }
    case SBM_GETPOS:
      return d ? d->scrollPos : 0;
    case SBM_SETRANGE:
      if (d) {
        d->scrollMin = static_cast<int>(wParam);
        d->scrollMax = static_cast<int>(lParam);
      }
      return 0;
    case SBM_GETRANGE:
      // Either pointer may be null when the caller wants only one end of the range.
      if (d && wParam) *reinterpret_cast<int*>(wParam) = d->scrollMin;
      if (d && lParam) *reinterpret_cast<int*>(lParam) = d->scrollMax;
      return 0;
    // The bar's look is this plain fill; WM_PAINT is left to the default procedure.
    case WM_ERASEBKGND: {
      RECT r;
      GetClientRect(bar, &r);
      FillRect(reinterpret_cast<HDC>(wParam), &r, GetSysColorBrush(COLOR_SCROLLBAR));
      return 1;
    }
    default:
      return DefWindowProcW(bar, message, wParam, lParam);
  }
}

void EnsureSystemClasses() {
  // However many callers and threads arrive, the classes are registered once, and a caller that
  // comes during the work waits until it is done.
  static std::once_flag once;
  std::call_once(once, [] {
    struct {
      const char16_t* name;
      WNDPROC proc;
      int extra;
      HBRUSH background;
    } const classes[] = {
        {u"#32770", DefDlgProcW, DLGWINDOWEXTRA, nullptr},
        {u"BUTTON", ButtonProc, 0, nullptr},
        {u"STATIC", StaticProc, 0, nullptr},
        {u"EDIT", EditProc, 0, nullptr},
        {u"LISTBOX", ListBoxProc, 0, nullptr},
        {u"COMBOBOX", ComboBoxProc, 0, nullptr},
        {u"SCROLLBAR", ScrollBarProc, 0, nullptr},
        {u"SysTabControl32", TabControlProc, 0, nullptr},
        {u"msctls_updown32", UpDownProc, 0, nullptr},
        {u"msctls_trackbar32", TrackbarProc, 0, nullptr},
        {u"msctls_progress32", ProgressProc, 0, nullptr},
        {u"SysListView32", ListViewProc, 0, nullptr},
        {u"SysTreeView32", TreeViewProc, 0, nullptr},
        {u"SysHeader32", HeaderProc, 0, nullptr},
        {u"tooltips_class32", TooltipProc, 0, nullptr},
        {u"ComboBoxEx32", ComboBoxExProc, 0, nullptr},
    };
    for (const auto& c : classes) {
      WNDCLASSEXW wc{};
      wc.cbSize = sizeof wc;
      // Without CS_DBLCLKS the second press would arrive as another WM_LBUTTONDOWN, and the
      // double-click cases of the list box and the header would not be reached.
      wc.style = CS_GLOBALCLASS | CS_DBLCLKS;
      wc.lpfnWndProc = c.proc;
      wc.cbWndExtra = c.extra;
      wc.lpszClassName = c.name;
      wc.hbrBackground = c.background;
      wc.hCursor = LoadCursorW(nullptr, c.proc == EditProc ? IDC_IBEAM : IDC_ARROW);
      RegisterClassInternal(wc, false, true);
    }
  });
}

}  // namespace wnd

namespace platform {

// Selects an item as the user would, notifications included, by way of the registered message that
// ListBoxProc and ComboBoxProc answer with TRUE. It works only on a window of the calling thread.
// What the choice set off has been handled when this returns.
bool UserSelect(HWND control, int index) {
  if (!IsWindow(control) || !wnd::IsOwnThread(control)) return false;
  const bool ok = wnd::CallProc(control, wnd::UserSelectMessage(), static_cast<WPARAM>(index), 0) != 0;
  wnd::PumpUntilIdle();
  return ok;
}

// Clicks in the middle of the client area, so in a list box it picks whichever item lies there: in
// one of 200 by 100, the item at (100, 50). The messages are posted, then pumped, so they pass
// through the queue as real input does.
void UserClick(HWND control) {
  if (!IsWindow(control)) return;
  RECT r;
  GetClientRect(control, &r);
  const LPARAM at = MAKELPARAM(r.right / 2, r.bottom / 2);
  PostMessageW(control, WM_LBUTTONDOWN, MK_LBUTTON, at);
  PostMessageW(control, WM_LBUTTONUP, 0, at);
  wnd::PumpUntilIdle();
}

void UserRightClick(HWND control) {
  if (!IsWindow(control)) return;
  RECT r;
  GetClientRect(control, &r);
  const LPARAM at = MAKELPARAM(r.right / 2, r.bottom / 2);
  PostMessageW(control, WM_RBUTTONDOWN, MK_RBUTTON, at);
  PostMessageW(control, WM_RBUTTONUP, 0, at);
  wnd::PumpUntilIdle();
}

// Posts one WM_CHAR for each UTF-16 unit and no key messages, so a character outside the basic
// plane arrives as two. The focus is moved only if it is elsewhere, which spares the control
// needless focus notifications.
void UserType(HWND control, const std::u16string& text) {
  if (!IsWindow(control)) return;
  if (GetFocus() != control) SetFocus(control);
  for (char16_t c : text) PostMessageW(control, WM_CHAR, c, 1);
  wnd::PumpUntilIdle();
}

void UserKey(UINT key, bool shift) {
  HWND focus = GetFocus();
  if (!focus) return;
  // Shift must be down before the pump runs, for that is when the posted messages are handled, and
  // it may be let go only afterwards.
  if (shift) wnd::SetKeyDown(VK_SHIFT, true);
  // A key taken as a hot key does not reach the focused window as WM_KEYDOWN; its WM_KEYUP is
  // posted all the same.
  if (!wnd::TakeHotKey(shift ? MOD_SHIFT : 0, key)) PostMessageW(focus, WM_KEYDOWN, key, 1);
  // The lParam is that of a real release: a repeat count of 1, with the top two bits saying that
  // the key was down and is now going up.
  PostMessageW(focus, WM_KEYUP, key, static_cast<LPARAM>(0xC0000001u));
  wnd::PumpUntilIdle();
  if (shift) wnd::SetKeyDown(VK_SHIFT, false);
}

}  // namespace platform
