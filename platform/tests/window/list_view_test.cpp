// A list view's custom drawing, label editing, drags with their pictures, scrolling and
// insert mark, as Windows' list view has them.
#include <windows.h>

#include "win/commctrl.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "picture_pixels.h"
#include "platform/ui.h"
#include "zotest.h"

namespace {

using pixels::CountColour;
using pixels::PixelOf;

// Builds real list view windows, drives them with messages, simulated keys and posted mouse input,
// and checks the notifications, the returned values and the rendered pixels. The notifications
// reach Notify through one of two window procedures; it logs them in g_parent and answers from the
// switches there, so a test sets a switch, acts, then compares the log. List makes the report view
// that most of the tests share and resets g_parent first, which is why switches are set after it
// is constructed. The icon view test builds its own windows, because List forces LVS_REPORT. Pixel
// positions are relative to the parent window, so they add the list's offset inside it.
struct Note {
  UINT code;
  std::string text;  // the label edit's text, UTF-8 or the A form's bytes; "(null)" when cancelled
  int item;
  bool operator==(const Note& o) const { return code == o.code && text == o.text && item == o.item; }
};
// Lets gtest print a Note when a comparison fails. The code is cast to int because notification
// codes are small negative numbers kept in a UINT; LVN_BEGINDRAG would otherwise print as a number
// above four billion.
std::ostream& operator<<(std::ostream& os, const Note& n) {
  return os << "{" << static_cast<int>(n.code) << ", " << n.text << ", " << n.item << "}";
}

// One global instance serves both window procedures, since a notification carries no pointer to
// the test. Assigning a fresh Parent{} empties both logs and puts the switches back to their
// defaults.
struct Parent {
  std::vector<Note> notes;
  std::vector<std::pair<DWORD, int>> stages;  // (stage, item or sub-item)
  // The answer to LVN_ENDLABELEDIT: TRUE lets the list take the new text, FALSE makes it keep the
  // old label.
  BOOL keepText = TRUE;
  bool customDraw = false;  // asks for each row and sub-item, and changes three of them
  // The procedure that AnsiParentProc replaced; it is set just for a List made with ansi true, and
  // AnsiParentProc needs it for each message it passes on.
  WNDPROC ansiSaved = nullptr;
} g_parent;

// Keeps the low byte of each unit, so a character beyond ASCII would come out wrong. A null
// pointer gives an empty string, which is why Notify tests for null itself before it calls this.
std::string Utf8(const char16_t* text) {
  std::string out;
  for (; text && *text; ++text) out.push_back(static_cast<char>(*text));  // the tests' texts are ASCII
  return out;
}

// Logs the notification and returns the parent's answer, which the window procedure hands back
// unchanged as the result of WM_NOTIFY. Both parameters point at the same structure; the code in
// its header decides which larger type lParam is cast to.
LRESULT Notify(NMHDR* head, LPARAM lParam) {
  switch (head->code) {
    case NM_CUSTOMDRAW: {
      auto* cd = reinterpret_cast<NMLVCUSTOMDRAW*>(lParam);
      const DWORD stage = cd->nmcd.dwDrawStage;
      const int item = static_cast<int>(cd->nmcd.dwItemSpec);
      // In the sub-item stage dwItemSpec still names the row, so the column is logged instead. Row
      // 2 thus leaves (item stage, 2), then (sub-item stage, 0) and (sub-item stage, 1).
      g_parent.stages.emplace_back(stage, stage == (CDDS_ITEMPREPAINT | CDDS_SUBITEM) ? cd->iSubItem : item);
      // Item stages arrive only if this first answer asks for them; with CDRF_DODEFAULT the list
      // draws by itself and sends nothing per row.
      if (stage == CDDS_PREPAINT) return g_parent.customDraw ? CDRF_NOTIFYITEMDRAW : CDRF_DODEFAULT;
      if (stage == CDDS_ITEMPREPAINT) {
        // The list reads the colour back from the structure after the return, so row 1 needs no
        // special answer and falls through to CDRF_DODEFAULT.
        if (item == 1) cd->clrText = RGB(0, 0, 255);
        // Asks for a further notification per column of this row. Without it the yellow background
        // below would have no stage to be set in.
        if (item == 2) return CDRF_NOTIFYSUBITEMDRAW;
        if (item == 3) return CDRF_SKIPDEFAULT;
      }
      if (stage == (CDDS_ITEMPREPAINT | CDDS_SUBITEM) && cd->iSubItem == 1) cd->clrTextBk = RGB(255, 255, 0);
      return CDRF_DODEFAULT;
    }
    case LVN_BEGINLABELEDITW:
    case LVN_ENDLABELEDITW: {
      auto* info = reinterpret_cast<NMLVDISPINFOW*>(lParam);
      // A null text in the end notification means that the edit was cancelled. It is logged as
      // "(null)" so that it differs from an edit that ended with an empty label.
      g_parent.notes.push_back({head->code, info->item.pszText ? Utf8(info->item.pszText) : "(null)", info->item.iItem});
      // For the begin notification FALSE lets the edit go ahead; TRUE would forbid it.
      return head->code == LVN_ENDLABELEDITW ? g_parent.keepText : FALSE;
    }
    case LVN_BEGINLABELEDITA:
    case LVN_ENDLABELEDITA: {
      auto* info = reinterpret_cast<NMLVDISPINFOA*>(lParam);
      g_parent.notes.push_back({head->code, info->item.pszText ? info->item.pszText : "(null)", info->item.iItem});
      return head->code == LVN_ENDLABELEDITA ? g_parent.keepText : FALSE;
    }
    case LVN_BEGINDRAG: {
      auto* n = reinterpret_cast<NMLISTVIEW*>(lParam);
      // ptAction is logged as "x,y" in the text field, so one Note type serves for drags as well
      // as edits.
      g_parent.notes.push_back({head->code, std::to_string(n->ptAction.x) + "," + std::to_string(n->ptAction.y), n->iItem});
      return 0;
    }
    default:
      return 0;
  }
}

LRESULT CALLBACK ParentProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NOTIFY) return Notify(reinterpret_cast<NMHDR*>(lParam), lParam);
  return DefWindowProcW(window, message, wParam, lParam);
}

LRESULT CALLBACK AnsiParentProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NOTIFY) return Notify(reinterpret_cast<NMHDR*>(lParam), lParam);
  // The saved value may be a handle rather than a plain function address when A and W procedures
  // are mixed, so it has to be called through CallWindowProcA, which also converts the messages.
  return CallWindowProcA(g_parent.ansiSaved, window, message, wParam, lParam);
}

// A window with a report list view of two columns and five rows "Profile 0".."Profile 4".
struct List {
  HWND parent = nullptr;
  HWND lv = nullptr;

  explicit List(DWORD style, bool ansi = false) {
    // Clears what an earlier test or table row left behind. It comes before the windows are
    // created, so notifications sent during creation are logged in the fresh state.
    g_parent = Parent{};
    WNDCLASSW wc{};
    wc.lpfnWndProc = ParentProc;
    wc.lpszClassName = u"ZoListOwner";
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    // The result is ignored: from the second List on the class exists already, the call fails and
    // the registered class is used.
    RegisterClassW(&wc);
    parent = CreateWindowExW(0, u"ZoListOwner", u"", WS_POPUP | WS_VISIBLE, 100, 50, 220, 110, nullptr, nullptr,
                             nullptr, nullptr);
    // Setting the procedure through the A function makes the parent an ANSI window. It happens
    // before the list is created, because a list view asks its parent at creation whether it wants
    // A or W notifications.
    if (ansi)
      g_parent.ansiSaved = reinterpret_cast<WNDPROC>(
          SetWindowLongPtrA(parent, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(AnsiParentProc)));
    // WS_EX_CLIENTEDGE puts a two pixel edge around the list, so its client area starts at (7, 7)
    // in the parent. The pixel checks of the report tests count from there.
    lv = CreateWindowExW(WS_EX_CLIENTEDGE, WC_LISTVIEWW, u"",
                         WS_CHILD | WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_NOCOLUMNHEADER | style, 5, 5, 210, 100,
                         parent, reinterpret_cast<HMENU>(1149), nullptr, nullptr);
    SendMessageW(lv, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
    for (int c = 0; c < 2; ++c) {
      LVCOLUMNW column{};
      column.mask = LVCF_WIDTH;
      column.cx = 100;
      SendMessageW(lv, LVM_INSERTCOLUMNW, c, reinterpret_cast<LPARAM>(&column));
    }
    for (int i = 0; i < 5; ++i) {
      std::u16string text = u"Profile " + std::u16string(1, static_cast<char16_t>(u'0' + i));
      LVITEMW item{};
      item.mask = LVIF_TEXT;
      item.iItem = i;
      item.pszText = text.data();
      SendMessageW(lv, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
      // The same structure is used again for the second column; LVM_SETITEMTEXTW takes the row
      // from wParam and the column from iSubItem.
      item.iSubItem = 1;
      item.pszText = const_cast<LPWSTR>(u"sub");
      SendMessageW(lv, LVM_SETITEMTEXTW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
    }
  }
  // Destroying the parent destroys the list, and a label edit still open in it, with it.
  ~List() { DestroyWindow(parent); }

  // Returns the label of the row, since iSubItem stays 0. The buffer holds 63 characters and the
  // terminator, so longer text would be cut.
  std::u16string TextOf(int index) const {
    WCHAR text[64] = {};
    LVITEMW item{};
    item.pszText = text;
    item.cchTextMax = 64;
    SendMessageW(lv, LVM_GETITEMTEXTW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
    return text;
  }
  RECT Rect(int index, int part) const {
    RECT r{};
    // LVM_GETITEMRECT reads the wanted part from left before it overwrites the rectangle, so left
    // has to be set before each call.
    r.left = part;
    SendMessageW(lv, LVM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r));
    return r;
  }
  int RowHeight() const {
    const RECT r = Rect(0, LVIR_BOUNDS);
    return r.bottom - r.top;
  }
  // Takes a point in the list's client coordinates. Press and release are both queued before
  // either is dispatched, so a handler that looks ahead in the queue during the press already
  // finds the release.
  void Click(POINT at) const {
    PostMessageW(lv, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
    PostMessageW(lv, WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
    platform::PumpMessages();
  }
};

// The parent colours one row's text, one sub-item's background and draws one row itself.
TEST(ListView, CustomDrawingByItemAndSubItem) {
  List l(0);
  g_parent.customDraw = true;
  // Rendering makes the list paint and so fills the stage log. The log isn't cleared after
  // construction; stages from an earlier paint would stand first in it and break the comparison
  // below.
  HBITMAP picture = platform::RenderWindow(l.parent);
  const int h = l.RowHeight();
  const int x0 = 5 + 2, y0 = 5 + 2;
  // Turns a row and a span of client x positions into a rectangle in the parent's picture. With
  // rows 14 high, row 2 covers y 35 to 49: 7 + 2 * 14 up to 7 + 3 * 14.
  auto row = [&](int index, int left, int right) { return RECT{x0 + left, y0 + index * h, x0 + right, y0 + (index + 1) * h}; };
  const std::vector<std::pair<DWORD, int>> expected = {
      {CDDS_PREPAINT, -1},   {CDDS_ITEMPREPAINT, 0}, {CDDS_ITEMPREPAINT, 1},
      {CDDS_ITEMPREPAINT, 2}, {CDDS_ITEMPREPAINT | CDDS_SUBITEM, 0}, {CDDS_ITEMPREPAINT | CDDS_SUBITEM, 1},
      {CDDS_ITEMPREPAINT, 3}, {CDDS_ITEMPREPAINT, 4}};
  // Further paints may add stages, so a minimum is asserted and the first eight are compared. The
  // assertion also keeps begin() + 8 within the vector.
  ASSERT_GE(g_parent.stages.size(), expected.size());
  const std::vector<std::pair<DWORD, int>> heard(g_parent.stages.begin(), g_parent.stages.begin() + 8);
  EXPECT_EQ(heard, expected);
  const COLORREF text = GetSysColor(COLOR_WINDOWTEXT);
  EXPECT_GT(CountColour(picture, row(1, 0, 100), RGB(0, 0, 255)), 10) << "the parent's text colour";
  // Spans both columns: the colour set in the item stage also holds for the text "sub", though row
  // 1 asked for no sub-item stages.
  EXPECT_EQ(CountColour(picture, row(1, 0, 200), text), 0);
  EXPECT_GT(CountColour(picture, row(0, 0, 100), text), 10);
  EXPECT_GT(CountColour(picture, row(2, 100, 200), RGB(255, 255, 0)), 100) << "the sub-item's background";
  EXPECT_EQ(CountColour(picture, row(2, 0, 100), RGB(255, 255, 0)), 0);
  EXPECT_EQ(CountColour(picture, row(3, 0, 200), text), 0) << "CDRF_SKIPDEFAULT: the parent drew the row";
  DeleteObject(picture);
}

// How an edit ends decides what LVN_ENDLABELEDIT says and whether the list takes the text;
// an A parent hears the A forms.
TEST(ListView, LabelEditsEndAsTheUserAndTheParentDecide) {
  struct Row {
    const char* how;
    bool ansi;
    BOOL keep;
    std::string heard;
    std::u16string after;
  };
  const Row rows[] = {
      {"return", false, TRUE, "Daily", u"Daily"},
      {"return", true, FALSE, "Daily", u"Profile 1"},  // refused, as a parent that names rows itself
      {"escape", false, TRUE, "(null)", u"Profile 1"},
      {"focus", false, TRUE, "Daily", u"Daily"},
      {"cancel", false, TRUE, "(null)", u"Profile 1"},
      {"minus-one", false, TRUE, "(null)", u"Profile 1"},
  };
  for (const Row& row : rows) {
    List l(LVS_EDITLABELS, row.ansi);
    // Has to follow the construction of l, which resets keepText to TRUE.
    g_parent.keepText = row.keep;
    // A second control that can take the focus; the "focus" row ends its edit by moving the focus
    // here.
    HWND other = CreateWindowExW(0, u"EDIT", u"", WS_CHILD | WS_VISIBLE, 0, 0, 4, 4, l.parent, nullptr, nullptr, nullptr);
    SetFocus(l.lv);
    auto edit = reinterpret_cast<HWND>(SendMessageW(l.lv, LVM_EDITLABELW, 1, 0));
    ASSERT_NE(edit, nullptr) << row.how;
    EXPECT_EQ(reinterpret_cast<HWND>(SendMessageW(l.lv, LVM_GETEDITCONTROL, 0, 0)), edit);
    EXPECT_EQ(SendMessageW(l.lv, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED | LVNI_SELECTED), 1)
        << "the edited item is focused and selected";
    EXPECT_EQ(GetFocus(), edit);
    // Changes the text of the edit control alone. The list's label stays "Profile 1" until the
    // edit ends and the parent accepts, which the rows with that result check.
    SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(u"Daily"));
    const std::string how = row.how;
    if (how == "return") platform::UserKey(VK_RETURN);
    else if (how == "escape") platform::UserKey(VK_ESCAPE);
    else if (how == "focus") SetFocus(other);
    else if (how == "cancel") SendMessageW(l.lv, LVM_CANCELEDITLABEL, 0, 0);
    else SendMessageW(l.lv, LVM_EDITLABELW, static_cast<WPARAM>(-1), 0);
    EXPECT_FALSE(IsWindow(edit)) << row.how;
    const UINT begin = row.ansi ? LVN_BEGINLABELEDITA : LVN_BEGINLABELEDITW;
    const UINT end = row.ansi ? LVN_ENDLABELEDITA : LVN_ENDLABELEDITW;
    // Exactly one begin and one end are expected, so an edit that ended twice, say by Return and
    // again by the loss of focus as the control goes away, would fail here.
    EXPECT_EQ(g_parent.notes, (std::vector<Note>{{begin, "Profile 1", 1}, {end, row.heard, 1}})) << row.how;
    EXPECT_EQ(l.TextOf(1), row.after) << row.how;
  }
}

// A click edits the label of the row that was focused and selected already; a press that
// moves beyond the drag distance begins a drag instead, and edits nothing.
TEST(ListView, ClicksEditTheFocusedLabelAndMovesDrag) {
  List l(LVS_EDITLABELS | LVS_SINGLESEL);
  const RECT label = l.Rect(2, LVIR_LABEL);
  // Ten pixels into the label and halfway down the row, so the click lands on the label and not on
  // its border.
  const POINT at{label.left + 10, (label.top + label.bottom) / 2};
  l.Click(at);
  EXPECT_TRUE(g_parent.notes.empty()) << "the first click selects";
  l.Click(at);
  EXPECT_EQ(g_parent.notes, (std::vector<Note>{{LVN_BEGINLABELEDITW, "Profile 2", 2}}));
  platform::UserKey(VK_ESCAPE);
  // The Escape above ended the edit with an end notification; it is dropped so that the drag is
  // compared alone.
  g_parent.notes.clear();
  PostMessageW(l.lv, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
  // Row 2 is focused and selected by now, so a press and release in place would open the edit
  // again. The small move comes first, then two that go far beyond the drag distance, yet one drag
  // is expected, reported at the point of the press and not where the pointer had got to.
  PostMessageW(l.lv, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(at.x + 2, at.y + 3));
  PostMessageW(l.lv, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(at.x + 2, at.y + 30));
  PostMessageW(l.lv, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(at.x + 2, at.y + 40));
  PostMessageW(l.lv, WM_LBUTTONUP, 0, MAKELPARAM(at.x + 2, at.y + 40));
  platform::PumpMessages();
  EXPECT_EQ(g_parent.notes,
            (std::vector<Note>{{LVN_BEGINDRAG, std::to_string(at.x) + "," + std::to_string(at.y), 2}}));
}

// The drag of two rows as a parent makes it: the rows' pictures merged one below the other,
// moved over the window, with the insert mark on the row it hovers; the list scrolls by
// pixels in whole rows.
TEST(ListView, DragPicturesInsertMarkAndScrolling) {
  List l(LVS_SHOWSELALWAYS);
  const int h = l.RowHeight();
  POINT corner{};
  HIMAGELIST first = reinterpret_cast<HIMAGELIST>(SendMessageW(l.lv, LVM_CREATEDRAGIMAGE, 0, reinterpret_cast<LPARAM>(&corner)));
  HIMAGELIST second = reinterpret_cast<HIMAGELIST>(SendMessageW(l.lv, LVM_CREATEDRAGIMAGE, 1, 0));
  ASSERT_TRUE(first && second);
  // The corner is the picture's top left in the list's client coordinates, so row 0 gives y 0.
  EXPECT_EQ(corner.y, 0);
  EXPECT_EQ(SendMessageW(l.lv, LVM_CREATEDRAGIMAGE, 9, 0), 0) << "no such row";
  IMAGEINFO info{};
  ASSERT_TRUE(ImageList_GetImageInfo(first, 0, &info));
  EXPECT_EQ(info.rcImage.bottom - info.rcImage.top, h);
  EXPECT_NE(info.hbmImage, nullptr);
  EXPECT_NE(info.hbmMask, nullptr);
  // The list holds a single picture. The merge below still reads info, so it depends on this
  // failed call leaving the values of image 0 in place.
  EXPECT_FALSE(ImageList_GetImageInfo(first, 1, &info));
  // The second picture is placed at x 0 and directly below the first, so the result is two rows
  // high and, when the second is no wider, as wide as the first.
  HIMAGELIST both = ImageList_Merge(first, 0, second, 0, 0, info.rcImage.bottom);
  ASSERT_NE(both, nullptr);
  int cx = 0, cy = 0;
  ImageList_GetIconSize(both, &cx, &cy);
  EXPECT_EQ(cy, 2 * h);
  int firstWidth = 0, firstHeight = 0;
  ImageList_GetIconSize(first, &firstWidth, &firstHeight);
  EXPECT_EQ(cx, firstWidth);
  // The merge made a list of its own, so the two sources can go while the merged one is dragged.
  ImageList_Destroy(first);
  ImageList_Destroy(second);

  // The drag, entered over the desktop at screen coordinates; the window lies at (100, 50).
  ASSERT_TRUE(ImageList_BeginDrag(both, 0, 0, 0));
  EXPECT_FALSE(ImageList_BeginDrag(both, 0, 0, 0)) << "one drag at a time";
  ASSERT_TRUE(ImageList_DragEnter(GetDesktopWindow(), 100 + 90, 50 + 20));
  // Screen point (210, 90) less the window's origin (100, 50) gives (110, 40), where the picture
  // is looked for below.
  ASSERT_TRUE(ImageList_DragMove(100 + 110, 50 + 40));
  LVINSERTMARK mark{sizeof mark, LVIM_AFTER, 3, 0};
  EXPECT_TRUE(SendMessageW(l.lv, LVM_SETINSERTMARK, 0, reinterpret_cast<LPARAM>(&mark)));
  // One byte short of the structure's size, so the call is refused. Reading the mark back
  // afterwards shows that the refusal left row 3 in place.
  LVINSERTMARK bad{sizeof bad - 1, 0, 1, 0};
  EXPECT_FALSE(SendMessageW(l.lv, LVM_SETINSERTMARK, 0, reinterpret_cast<LPARAM>(&bad)));
  // Starts with other values than those expected, so a call that filled in nothing could not pass.
  LVINSERTMARK read{sizeof read, 0, -1, 0};
  ASSERT_TRUE(SendMessageW(l.lv, LVM_GETINSERTMARK, 0, reinterpret_cast<LPARAM>(&read)));
  EXPECT_EQ(read.iItem, 3);
  EXPECT_EQ(read.dwFlags, static_cast<DWORD>(LVIM_AFTER));
  HBITMAP picture = platform::RenderWindow(l.parent);
  const COLORREF text = GetSysColor(COLOR_WINDOWTEXT);
  EXPECT_GT(CountColour(picture, RECT{110, 40, 110 + cx, 40 + cy}, text), 40) << "the drag picture";
  // The mark after a row lies on the row's last pixel line, 7 + 4 * h - 1 for row 3; the next
  // check looks at the row's first line.
  EXPECT_EQ(PixelOf(picture, 7 + 20, 7 + 4 * h - 1), text) << "the insert mark after row 3";
  EXPECT_EQ(PixelOf(picture, 7 + 20, 7 + 3 * h), GetSysColor(COLOR_WINDOW)) << "not before it";
  DeleteObject(picture);
  // Compared while the drag picture and the mark are both showing, so it has to come before the
  // picture is hidden.
  EXPECT_EQ(zotest::CompareWithReference(l.parent, std::string(ZO_WINDOW_REFERENCE_DIR) + "/list-view-drag.png"), "");
  ASSERT_TRUE(ImageList_DragShowNolock(FALSE));
  picture = platform::RenderWindow(l.parent);
  // Starts at x 150 and not at 110, to stay clear of the list's own "sub" texts, which begin near
  // x 107.
  EXPECT_EQ(CountColour(picture, RECT{150, 40, 110 + cx, 40 + h}, text), 0) << "hidden";
  DeleteObject(picture);
  EXPECT_TRUE(ImageList_DragLeave(GetDesktopWindow()));
  ImageList_EndDrag();
  EXPECT_FALSE(ImageList_DragMove(0, 0)) << "no drag after EndDrag";
  ImageList_Destroy(both);

  // Scrolling: dy pixels rounded to whole rows, kept within the rows.
  for (int i = 0; i < 10; ++i) {
    LVITEMW item{};
    item.mask = LVIF_TEXT;
    // An index beyond the end appends, so the list grows from 5 to 15 rows, the count used in the
    // last check.
    item.iItem = 100;
    item.pszText = const_cast<LPWSTR>(u"more");
    SendMessageW(l.lv, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
  }
  // Below this height the amounts used here could vanish: (h + 1) / 2 - 1 is 1 for h = 4 but 0 for
  // h = 2, which would scroll by nothing.
  ASSERT_GE(h, 4);
  // With h = 17 this is 34 + 9 - 1 = 42 pixels, 8 more than two rows and under half a row, so it
  // rounds down to two.
  EXPECT_TRUE(SendMessageW(l.lv, LVM_SCROLL, 0, 2 * h + (h + 1) / 2 - 1));
  EXPECT_EQ(SendMessageW(l.lv, LVM_GETTOPINDEX, 0, 0), 2) << "less than half a row more: two rows";
  SCROLLINFO si{sizeof si, SIF_POS, 0, 0, 0, 0, 0};
  GetScrollInfo(l.lv, SB_VERT, &si);
  // In the report view the bar counts rows, not pixels.
  EXPECT_EQ(si.nPos, 2);
  // With h = 17 this is 9 pixels up, which rounds to one row; for an even height such as 14 it is
  // exactly half a row and still counts as one.
  SendMessageW(l.lv, LVM_SCROLL, 0, -((h + 1) / 2));
  EXPECT_EQ(SendMessageW(l.lv, LVM_GETTOPINDEX, 0, 0), 1) << "half a row up: one row";
  SendMessageW(l.lv, LVM_SCROLL, 0, (h + 1) / 2 - 1);
  EXPECT_EQ(SendMessageW(l.lv, LVM_GETTOPINDEX, 0, 0), 1) << "less than half a row: none";
  SendMessageW(l.lv, LVM_SCROLL, 0, -100 * h);
  EXPECT_EQ(SendMessageW(l.lv, LVM_GETTOPINDEX, 0, 0), 0);
  SendMessageW(l.lv, LVM_SCROLL, 0, 100 * h);
  const int perPage = static_cast<int>(SendMessageW(l.lv, LVM_GETCOUNTPERPAGE, 0, 0));
  // The far end stops with the last page full, so the top row is the 15 rows less those that fit.
  EXPECT_EQ(SendMessageW(l.lv, LVM_GETTOPINDEX, 0, 0), 15 - perPage);
}

// Returns a 32 bit bitmap filled with one colour. The caller owns it and deletes it. It is
// selected out of the DC before the return, because a bitmap can be selected into just one DC at a
// time.
HBITMAP Solid(int width, int height, COLORREF colour) {
  HBITMAP bitmap = CreateBitmap(width, height, 1, 32, nullptr);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bitmap);
  RECT all{0, 0, width, height};
  HBRUSH brush = CreateSolidBrush(colour);
  FillRect(dc, &all, brush);
  DeleteObject(brush);
  SelectObject(dc, old);
  DeleteDC(dc);
  return bitmap;
}

// The icon view lays its items out in a grid of the icon spacing, images centred above
// their labels; hit tests, item rectangles, keys, scrolling in pixels, the insert mark and
// the drag picture follow the grid.
TEST(ListView, IconViewLaysItemsOutInAGrid) {
  g_parent = Parent{};
  WNDCLASSW wc{};
  wc.lpfnWndProc = ParentProc;
  wc.lpszClassName = u"ZoListOwner";
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  RegisterClassW(&wc);  // when the test runs alone
  // This list has no client edge, so client positions become picture positions by adding 5, not 7.
  HWND parent = CreateWindowExW(0, u"ZoListOwner", u"", WS_POPUP | WS_VISIBLE, 0, 0, 210, 160, nullptr, nullptr,
                                nullptr, nullptr);
  HWND lv = CreateWindowExW(0, WC_LISTVIEWW, u"", WS_CHILD | WS_VISIBLE | LVS_ICON | LVS_SHOWSELALWAYS, 5, 5, 200,
                            150, parent, reinterpret_cast<HMENU>(1149), nullptr, nullptr);
  ASSERT_NE(lv, nullptr);
  SendMessageW(lv, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
  HIMAGELIST icons = ImageList_Create(32, 32, ILC_COLOR24 | ILC_MASK, 2, 1);
  for (COLORREF c : {RGB(0, 128, 0), RGB(128, 0, 128)}) {
    HBITMAP b = Solid(32, 32, c);
    ImageList_Add(icons, b, nullptr);
    // ImageList_Add copies the pixels, so the bitmap can be deleted at once.
    DeleteObject(b);
  }
  SendMessageW(lv, LVM_SETIMAGELIST, LVSIL_NORMAL, reinterpret_cast<LPARAM>(icons));
  // The message returns the spacing it replaces, here 75 by 75. From now on a cell is 60 by 70,
  // and three columns fit in the width of 200, so item i stands in column i % 3 and row i / 3.
  EXPECT_EQ(SendMessageW(lv, LVM_SETICONSPACING, 0, MAKELPARAM(60, 70)), MAKELONG(75, 75));
  for (int i = 0; i < 10; ++i) {
    std::u16string text = i == 4 ? u"A long profile name" : u"Item " + std::u16string(1, static_cast<char16_t>(u'0' + i));
    LVITEMW item{};
    item.mask = LVIF_TEXT | LVIF_IMAGE;
    item.iItem = i;
    // Even items are green and odd ones purple; item 4, the one examined below, is green.
    item.iImage = i % 2;
    item.pszText = text.data();
    SendMessageW(lv, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
  }
  EXPECT_NE(GetWindowLongW(lv, GWL_STYLE) & WS_VSCROLL, 0) << "four rows of 70 do not fit in 150";
  RECT icon{LVIR_ICON, 0, 0, 0};
  ASSERT_TRUE(SendMessageW(lv, LVM_GETITEMRECT, 4, reinterpret_cast<LPARAM>(&icon)));
  // Item 4 is in column 1 and row 1, so its cell starts at (60, 70). The image of 32 is centred in
  // 60, leaving 14 on either side: left is 74.
  EXPECT_EQ(icon.left, 60 + (60 - 32) / 2);
  EXPECT_EQ(icon.top, 70 + 2);
  EXPECT_EQ(icon.right - icon.left, 32);
  RECT label{LVIR_LABEL, 0, 0, 0};
  SendMessageW(lv, LVM_GETITEMRECT, 4, reinterpret_cast<LPARAM>(&label));
  EXPECT_GE(label.top, icon.bottom);
  EXPECT_LE(label.right - label.left, 60);
  EXPECT_GT(label.bottom - label.top, 20) << "the long name takes two lines";
  struct Hit {
    POINT at;
    int item;
    UINT flags;
  };
  // The third point lies inside item 4's cell but left of its image at x 74, so it hits nothing:
  // the empty part of a cell doesn't belong to the item. The last is 10 pixels into item 2's
  // image, which starts at x 134.
  for (const Hit& h : {Hit{{icon.left + 5, icon.top + 5}, 4, LVHT_ONITEMICON},
                       Hit{{(label.left + label.right) / 2, label.top + 3}, 4, LVHT_ONITEMLABEL},
                       Hit{{61, 73}, -1, LVHT_NOWHERE}, Hit{{130 + 14, 2 + 5}, 2, LVHT_ONITEMICON}}) {
    LVHITTESTINFO info{};
    info.pt = h.at;
    EXPECT_EQ(SendMessageW(lv, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&info)), h.item) << h.at.x << "," << h.at.y;
    EXPECT_EQ(info.flags, h.flags);
  }
  // Keys move across the grid.
  LVITEMW focus{};
  focus.state = focus.stateMask = LVIS_FOCUSED | LVIS_SELECTED;
  SendMessageW(lv, LVM_SETITEMSTATE, 4, reinterpret_cast<LPARAM>(&focus));
  SetFocus(lv);
  platform::UserKey(VK_RIGHT);
  EXPECT_EQ(SendMessageW(lv, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED), 5);
  // Down moves by one row of three, from 5 to 8, and Up goes back. Item 8's cell spans y 140 to
  // 210, so reaching it may scroll the view.
  platform::UserKey(VK_DOWN);
  EXPECT_EQ(SendMessageW(lv, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED), 8);
  platform::UserKey(VK_UP);
  EXPECT_EQ(SendMessageW(lv, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED), 5);
  // Brings the view back to the top, since the rectangles in icon and label were read there and
  // are used again for the pixel checks.
  SendMessageW(lv, LVM_ENSUREVISIBLE, 0, FALSE);
  // Takes the focus from the list, so that the selected label is painted in the colour of an
  // inactive selection, which LVS_SHOWSELALWAYS keeps visible.
  SetFocus(parent);
  LVINSERTMARK mark{sizeof mark, LVIM_AFTER, 0, 0};
  SendMessageW(lv, LVM_SETINSERTMARK, 0, reinterpret_cast<LPARAM>(&mark));
  HBITMAP picture = platform::RenderWindow(parent);
  EXPECT_EQ(PixelOf(picture, 5 + icon.left + 16, 5 + icon.top + 16), RGB(0, 128, 0)) << "item 4's image";
  // In the grid the mark is vertical: after item 0 it stands on the last pixel column of its cell,
  // x 59.
  EXPECT_EQ(PixelOf(picture, 5 + 59, 5 + 20), GetSysColor(COLOR_WINDOWTEXT)) << "the insert mark after item 0";
  EXPECT_GT(CountColour(picture, RECT{5 + 120, 5 + 106, 5 + 180, 5 + 125}, GetSysColor(COLOR_BTNFACE)), 5)
      << "item 5's label, selected in an inactive list";
  DeleteObject(picture);
  EXPECT_EQ(zotest::CompareWithReference(parent, std::string(ZO_WINDOW_REFERENCE_DIR) + "/list-view-icons.png"), "");
  // The drag picture is the item's image and label, without the window colour between.
  POINT corner{};
  HIMAGELIST drag = reinterpret_cast<HIMAGELIST>(SendMessageW(lv, LVM_CREATEDRAGIMAGE, 4, reinterpret_cast<LPARAM>(&corner)));
  ASSERT_NE(drag, nullptr);
  int cx = 0, cy = 0;
  ImageList_GetIconSize(drag, &cx, &cy);
  RECT bounds{LVIR_BOUNDS, 0, 0, 0};
  SendMessageW(lv, LVM_GETITEMRECT, 4, reinterpret_cast<LPARAM>(&bounds));
  EXPECT_EQ(corner.x, bounds.left);
  EXPECT_EQ(corner.y, bounds.top);
  EXPECT_EQ(cx, bounds.right - bounds.left);
  EXPECT_EQ(cy, bounds.bottom - bounds.top);
  ImageList_Destroy(drag);
  // Scrolling is in pixels, within the rows.
  SendMessageW(lv, LVM_SCROLL, 0, 30);
  SCROLLINFO si{sizeof si, SIF_POS, 0, 0, 0, 0, 0};
  GetScrollInfo(lv, SB_VERT, &si);
  EXPECT_EQ(si.nPos, 30);
  // The earlier call left a coordinate in icon.left, so the part has to be set anew. Scrolled by
  // 30, the image's top moves from 72 to 42.
  SendMessageW(lv, LVM_GETITEMRECT, 4, reinterpret_cast<LPARAM>(&(icon = RECT{LVIR_ICON, 0, 0, 0})));
  EXPECT_EQ(icon.top, 70 + 2 - 30);
  SendMessageW(lv, LVM_SCROLL, 0, 1000);
  GetScrollInfo(lv, SB_VERT, &si);
  // Four rows of 70 make 280; less the 150 that show, the furthest position is 130, however large
  // the request.
  EXPECT_EQ(si.nPos, 4 * 70 - 150);
  DestroyWindow(parent);
  ImageList_Destroy(icons);
}

}  // namespace
