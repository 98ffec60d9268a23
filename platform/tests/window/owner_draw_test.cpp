// Owner-drawn list boxes, combo boxes and list views take their heights from the parent's
// WM_MEASUREITEM and leave their items' drawing to its WM_DRAWITEM.
#include <windows.h>

#include "win/commctrl.h"
#include "win/dialog.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "platform/ui.h"

namespace {

// Checks what owner-drawn controls ask of their parent and when they ask it. Two window procedures
// play the owner: Parent answers measuring alone, while ListViewOwner also paints items and serves
// the list box tests too. They log into the globals g_asked and g_drawn, which outlive a test, so
// each test clears the log it is about to read, acts on the control and compares. Rendering the
// parent makes the control paint through WM_DRAWITEM, whereas the selection and focus checks
// expect the drawing without a render.
struct Asked {
  UINT type;
  UINT id;
  UINT item;
  bool operator==(const Asked& o) const { return type == o.type && id == o.id && item == o.item; }
};
// Prints the item as a signed number, so that the combo box field shows as -1 in a failure
// message.
std::ostream& operator<<(std::ostream& os, const Asked& a) { return os << "{" << a.type << ", " << a.id << ", " << static_cast<int>(a.item) << "}"; }
std::vector<Asked> g_asked;

LRESULT CALLBACK Parent(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_MEASUREITEM) {
    auto* m = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
    g_asked.push_back({m->CtlType, m->CtlID, m->itemID});
    // Item -1 is the field of a combo box, the others are list items. Two different heights show
    // which answer the control used where.
    m->itemHeight = m->itemID == static_cast<UINT>(-1) ? 24 : 20;
    return TRUE;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

// A top-level window of its own class, shown, whose procedure is the owner under test.
HWND MakeParent(WNDPROC proc, const char16_t* cls) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = proc;
  wc.lpszClassName = cls;
  RegisterClassW(&wc);
  return CreateWindowExW(0, cls, u"", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr, nullptr, nullptr);
}

TEST(OwnerDraw, ListHeightsAreTheParentsAnswerAskedOnce) {
  HWND parent = MakeParent(Parent, u"ZoMeasureParent");
  ASSERT_NE(parent, nullptr);
  const HFONT font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  struct Row {
    const char16_t* cls;
    DWORD style;
    std::vector<Asked> asked;
    UINT heightMessage;
    int itemHeight;
  };
  // An itemHeight of 0 marks the controls that draw for themselves: they must ask nothing, and
  // their height is checked by range, as it depends on the font.
  const Row rows[] = {
      {u"LISTBOX", LBS_OWNERDRAWFIXED | LBS_HASSTRINGS, {{ODT_LISTBOX, 7, 0}}, LB_GETITEMHEIGHT, 20},
      {u"LISTBOX", LBS_OWNERDRAWVARIABLE, {{ODT_LISTBOX, 7, 0}}, LB_GETITEMHEIGHT, 20},
      {u"COMBOBOX", CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED,
       {{ODT_COMBOBOX, 7, static_cast<UINT>(-1)}, {ODT_COMBOBOX, 7, 0}}, CB_GETITEMHEIGHT, 20},
      {u"LISTBOX", LBS_HASSTRINGS, {}, LB_GETITEMHEIGHT, 0},  // drawn by the list: the font's height
      {u"COMBOBOX", CBS_DROPDOWNLIST, {}, CB_GETITEMHEIGHT, 0},
  };
  for (const Row& row : rows) {
    // The log then covers the creation and both font changes, so a repeated question at any of
    // these points would make it longer than expected.
    g_asked.clear();
    HWND list = CreateWindowExW(0, row.cls, u"", WS_CHILD | WS_VISIBLE | row.style, 10, 10, 120, 90, parent,
                                reinterpret_cast<HMENU>(7), nullptr, nullptr);
    ASSERT_NE(list, nullptr);
    SendMessageW(list, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    SendMessageW(list, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);  // a later font asks nothing
    EXPECT_EQ(g_asked, row.asked) << "style " << std::hex << row.style;
    const int height = static_cast<int>(SendMessageW(list, row.heightMessage, 0, 0));
    if (row.itemHeight) {
      EXPECT_EQ(height, row.itemHeight);
    } else {
      EXPECT_GE(height, 8);
      // 20 is the owner's answer, so a control that isn't owner-drawn must not arrive at it.
      EXPECT_NE(height, 20);
    }
    // Picks out the owner-drawn combo box. Index -1 asks for the field's height, and the window
    // shrinks from the 90 it was created with to 24 + 4, because the created height includes the
    // dropped list.
    if (row.heightMessage == CB_GETITEMHEIGHT && !row.asked.empty()) {
      EXPECT_EQ(SendMessageW(list, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0), 24);
      RECT r;
      GetWindowRect(list, &r);
      EXPECT_EQ(r.bottom - r.top, 24 + 4);  // the closed box is as high as the field it measured
    }
    DestroyWindow(list);
  }
  DestroyWindow(parent);
}

// A copy of the fields of DRAWITEMSTRUCT, since the structure belongs to the sender and can't be
// kept after the message returns.
struct Drawn {
  UINT type, id, item, action, state;
  RECT rect;
  ULONG_PTR data;
};
std::vector<Drawn> g_drawn;

LRESULT CALLBACK ListViewOwner(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_MEASUREITEM) {
    auto* m = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
    g_asked.push_back({m->CtlType, m->CtlID, m->itemID});
    // Runs inside the window procedure, so it holds for the list boxes made under this owner as
    // well as for the list view.
    EXPECT_GT(m->itemHeight, 0u) << "offered the height the list would draw";
    m->itemHeight = 30;
    return TRUE;
  }
  if (message == WM_DRAWITEM) {
    auto* d = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
    g_drawn.push_back({d->CtlType, d->CtlID, d->itemID, d->itemAction, d->itemState, d->rcItem, d->itemData});
    // The selected state chooses the colour, which lets the picture prove that the state reached
    // the owner: blue for a selected item, green for the rest.
    HBRUSH brush = CreateSolidBrush((d->itemState & ODS_SELECTED) ? RGB(0, 0, 200) : RGB(0, 160, 0));
    FillRect(d->hDC, &d->rcItem, brush);
    DeleteObject(brush);
    return TRUE;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

// An owner-drawn report is measured once when made and again when its font changes, and
// paints each row through one WM_DRAWITEM over the row's whole width with the item's lParam;
// its rows, hit tests and item rectangles follow the measured height.
TEST(OwnerDraw, ListViewRowsAreTheParentsToMeasureAndDraw) {
  HWND parent = MakeParent(ListViewOwner, u"ZoListViewOwner");
  ASSERT_NE(parent, nullptr);
  // The log is global and may still hold the questions of an earlier test.
  g_asked.clear();
  HWND lv = CreateWindowExW(0, WC_LISTVIEWW, u"", WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_OWNERDRAWFIXED |
                                                      LVS_NOCOLUMNHEADER | LVS_SINGLESEL | LVS_SHOWSELALWAYS,
                            10, 10, 120, 100, parent, reinterpret_cast<HMENU>(9), nullptr, nullptr);
  ASSERT_NE(lv, nullptr);
  // Already asked while the window was being created, before it had a column, an item or a font of
  // its own.
  EXPECT_EQ(g_asked, (std::vector<Asked>{{ODT_LISTVIEW, 9, 0}}));
  SendMessageW(lv, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
  EXPECT_EQ(g_asked.size(), 2u) << "a new font is measured again";
  LVCOLUMNW column{};
  column.mask = LVCF_WIDTH;
  column.cx = 100;
  SendMessageW(lv, LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&column));
  for (int i = 0; i < 4; ++i) {
    LVITEMW item{};
    item.mask = LVIF_TEXT | LVIF_PARAM;
    item.iItem = i;
    item.pszText = const_cast<LPWSTR>(u"row");
    // A value that differs from the index, so that itemData can't match by accident: row 2 has to
    // arrive with 102.
    item.lParam = 100 + i;
    SendMessageW(lv, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
  }
  LVITEMW select{};
  select.state = select.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  SendMessageW(lv, LVM_SETITEMSTATE, 1, reinterpret_cast<LPARAM>(&select));
  // Drops drawing done during the set-up, so that what follows is the work of one render.
  g_drawn.clear();
  HBITMAP picture = platform::RenderWindow(parent);
  // The client is 100 high and rows are 30, so rows 0 to 2 take 90 and row 3 shows in its first 10
  // pixels. It is still drawn with its full rectangle, as the height check in the loop requires.
  ASSERT_EQ(g_drawn.size(), 4u) << "three rows fit and a fourth shows in part";
  for (UINT i = 0; i < 4; ++i) {
    const Drawn& d = g_drawn[i];
    EXPECT_EQ(d.type, static_cast<UINT>(ODT_LISTVIEW));
    EXPECT_EQ(d.id, 9u);
    EXPECT_EQ(d.item, i);
    EXPECT_EQ(d.action, static_cast<UINT>(ODA_DRAWENTIRE));
    // Masked, because other state bits such as the focus may be set as well.
    EXPECT_EQ(d.state & ODS_SELECTED, i == 1 ? static_cast<UINT>(ODS_SELECTED) : 0u);
    EXPECT_EQ(d.rect.top, static_cast<LONG>(i * 30));
    EXPECT_EQ(d.rect.bottom - d.rect.top, 30);
    // The row ends with its one column at 100 and not at the client's edge at 120.
    EXPECT_EQ(d.rect.right, 100);
    EXPECT_EQ(d.data, 100u + i);
  }
  HDC dc = CreateCompatibleDC(nullptr);
  SelectObject(dc, picture);
  EXPECT_EQ(GetPixel(dc, 11 + 50, 11 + 45), RGB(0, 0, 200)) << "the owner's selected row";
  EXPECT_EQ(GetPixel(dc, 11 + 50, 11 + 75), RGB(0, 160, 0));
  // The DC goes before the bitmap, because a bitmap can't be deleted while it is selected into
  // one.
  DeleteDC(dc);
  DeleteObject(picture);
  LVHITTESTINFO hit{};
  // 65 / 30 gives row 2; a list still using the font's height would answer with another row or
  // none.
  hit.pt = POINT{20, 65};
  EXPECT_EQ(SendMessageW(lv, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)), 2);
  RECT r{};
  r.left = LVIR_BOUNDS;
  ASSERT_TRUE(SendMessageW(lv, LVM_GETITEMRECT, 3, reinterpret_cast<LPARAM>(&r)));
  EXPECT_EQ(r.top, 90);
  // Below the client's height of 100: the rectangle isn't clipped to what shows.
  EXPECT_EQ(r.bottom, 120);
  DestroyWindow(parent);
}

// An owner-drawn list box draws what a change touches at once: ODA_SELECT for each item
// whose selection changed, ODA_FOCUS off the old caret and onto the new one, and item -1's
// focus while it is empty; it does not repaint the rest.
TEST(OwnerDraw, ListBoxItemActionsFollowSelectionAndFocus) {
  HWND parent = MakeParent(ListViewOwner, u"ZoListBoxOwner");
  HWND list = CreateWindowExW(0, u"LISTBOX", u"", WS_CHILD | WS_VISIBLE | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOTIFY,
                              10, 10, 120, 100, parent, reinterpret_cast<HMENU>(1042), nullptr, nullptr);
  ASSERT_NE(list, nullptr);
  platform::PumpMessages();
  // Returns the logged drawing as (item, action, state) and empties the log, so each check sees
  // just what happened since the one before. The item is cast to int so that an empty list's item
  // reads as -1.
  auto actions = [] {
    std::vector<std::tuple<int, UINT, UINT>> out;
    for (const Drawn& d : g_drawn) out.emplace_back(static_cast<int>(d.item), d.action, d.state);
    g_drawn.clear();
    return out;
  };
  using A = std::vector<std::tuple<int, UINT, UINT>>;
  g_drawn.clear();
  SetFocus(list);
  EXPECT_EQ(actions(), (A{{-1, ODA_FOCUS, ODS_FOCUS}})) << "an empty list's focus";
  for (const char16_t* text : {u"one", u"two", u"three"})
    SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
  // Lets the painting caused by the new items happen now, so that it is cleared with the log and
  // doesn't mix with the actions below.
  platform::PumpMessages();
  g_drawn.clear();
  SendMessageW(list, LB_SETCURSEL, 0, 0);
  // Read straight after the message with no pumping between, so the list must have drawn during
  // the call itself.
  EXPECT_EQ(actions(), (A{{0, ODA_SELECT, ODS_SELECTED | ODS_FOCUS}, {0, ODA_FOCUS, ODS_SELECTED | ODS_FOCUS}}));
  EXPECT_TRUE(platform::UserSelect(list, 2));
  // The order is part of the check: the selection leaves the old item and reaches the new one
  // before the focus does the same.
  EXPECT_EQ(actions(), (A{{0, ODA_SELECT, 0u},
                          {2, ODA_SELECT, ODS_SELECTED | ODS_FOCUS},
                          {0, ODA_FOCUS, 0u},
                          {2, ODA_FOCUS, ODS_SELECTED | ODS_FOCUS}}));
  SetFocus(parent);
  // Losing the focus takes ODS_FOCUS away but leaves the selection, so item 2 is drawn once with
  // the selected state alone.
  EXPECT_EQ(actions(), (A{{2, ODA_FOCUS, ODS_SELECTED}}));
  SendMessageW(list, LB_SETCURSEL, 2, 0);
  EXPECT_TRUE(actions().empty()) << "nothing changed";
  DestroyWindow(parent);
}

// A multi-column list lays its items out top to bottom in columns of LB_SETCOLUMNWIDTH;
// drawing, clicks, arrow keys, item rectangles and the horizontal bar follow the columns.
TEST(OwnerDraw, MultiColumnListsLayTheirItemsOutInColumns) {
  HWND parent = MakeParent(ListViewOwner, u"ZoIconListOwner");
  HWND list = CreateWindowExW(0, u"LISTBOX", u"", WS_CHILD | WS_VISIBLE | WS_HSCROLL | LBS_OWNERDRAWFIXED |
                                                     LBS_MULTICOLUMN | LBS_NOTIFY,
                              10, 10, 100, 80, parent, reinterpret_cast<HMENU>(1042), nullptr, nullptr);
  ASSERT_NE(list, nullptr);
  // Replaces the 30 that the owner answered when the list was measured.
  SendMessageW(list, LB_SETITEMHEIGHT, 0, 20);
  SendMessageW(list, LB_SETCOLUMNWIDTH, 30, 0);
  // Without LBS_HASSTRINGS the list stores lParam as the item's value and doesn't read it as a
  // string, so plain numbers can be added.
  for (int i = 0; i < 45; ++i) SendMessageW(list, LB_ADDSTRING, 0, static_cast<LPARAM>(i));
  EXPECT_NE(GetWindowLongW(list, GWL_STYLE) & WS_HSCROLL, 0) << "more columns than fit";
  RECT client{};
  GetClientRect(list, &client);
  // The rows in one column. It is read after the items are in, because the horizontal bar takes
  // its height from the client area.
  const int per = client.bottom / 20;
  ASSERT_GE(per, 2);
  RECT r{};
  // Item per + 1 is the second one in the second column: with 3 rows, item 4 stands at column 1
  // and row 1, so at (30, 20).
  SendMessageW(list, LB_GETITEMRECT, static_cast<WPARAM>(per + 1), reinterpret_cast<LPARAM>(&r));
  EXPECT_EQ(r.left, 30);
  EXPECT_EQ(r.top, 20);
  EXPECT_EQ(r.right, 60);
  EXPECT_EQ(r.bottom, 40);
  g_drawn.clear();
  HBITMAP picture = platform::RenderWindow(parent);
  DeleteObject(picture);
  // Columns of 30 in a width of 100 leave 10 pixels for a fourth, whose items are drawn too: 12
  // items with 3 rows.
  ASSERT_EQ(g_drawn.size(), static_cast<size_t>(4 * per)) << "three whole columns and a part of the fourth";
  EXPECT_EQ(g_drawn.back().rect.left, 90);
  EXPECT_EQ(g_drawn.back().item, static_cast<UINT>(4 * per - 1));
  // x 65 lies in column 2 (60 to 90) and y 5 in its first row, so the click selects item 2 * per.
  // That column shows whole, so nothing scrolls.
  PostMessageW(list, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(65, 5));
  PostMessageW(list, WM_LBUTTONUP, 0, MAKELPARAM(65, 5));
  platform::PumpMessages();
  EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), 2 * per);
  EXPECT_EQ(SendMessageW(list, LB_GETTOPINDEX, 0, 0), 0);
  // Right moves a whole column on, to item 3 * per at x 90, which shows in part; the view then
  // scrolls by one column, making item per the first shown.
  platform::UserKey(VK_RIGHT);
  EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), 3 * per);
  EXPECT_EQ(SendMessageW(list, LB_GETTOPINDEX, 0, 0), per) << "the partly shown fourth column scrolled into view";
  platform::UserKey(VK_DOWN);
  EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), 3 * per + 1);
  SendMessageW(list, WM_HSCROLL, SB_LINERIGHT, 0);
  EXPECT_EQ(SendMessageW(list, LB_GETTOPINDEX, 0, 0), 2 * per);
  SendMessageW(list, LB_GETITEMRECT, static_cast<WPARAM>(2 * per), reinterpret_cast<LPARAM>(&r));
  EXPECT_EQ(r.left, 0);
  SCROLLINFO si{sizeof si, SIF_POS | SIF_RANGE, 0, 0, 0, 0, 0};
  GetScrollInfo(list, SB_HORZ, &si);
  EXPECT_EQ(si.nPos, 2);
  // The bar counts columns, numbered from 0, with the division rounded up for a last column that
  // isn't full. With 3 rows, 45 items fill 15 columns and nMax is 14.
  EXPECT_EQ(si.nMax, (45 + per - 1) / per - 1);
  DestroyWindow(parent);
}

}  // namespace
