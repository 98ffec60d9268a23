// Up-down with its buddy, trackbar, progress bar and image lists, from a compiled template.
#include <windows.h>

#include "win/commctrl.h"
#include "win/commdlg.h"
#include "win/help.h"
#include "win/prsht.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/text.h"
#include "picture_pixels.h"
#include "platform/ui.h"
#include "testdlg_ids.h"
#include "zotest.h"

namespace {

// Drives common controls, common dialogs, help calls and process starts through the Win32 API,
// then checks what the parent was told, what the control reports and, for drawing, the pixels of a
// rendered picture. Window procedures record notifications in file-scope vectors, which tests
// clear before the input they measure, and the g_refuse variables make a parent veto one change.
// Posted mouse messages take effect when platform::PumpMessages runs. Dialog, help and process
// tests read logs kept by the platform layer; these logs, responders and scripts are global too,
// so tests clear or reset them.
struct Heard {
  UINT message;
  // The meaning of the pair depends on the message. For WM_NOTIFY it is the position before the
  // step and the proposed change; for a scroll message it is the scroll code and the position,
  // with the position left at 0 for WM_HSCROLL.
  int a;
  int b;
  bool operator==(const Heard& o) const { return message == o.message && a == o.a && b == o.b; }
};
// GoogleTest finds this operator through the type's namespace and uses it to print both lists when
// a comparison fails, instead of raw bytes.
std::ostream& operator<<(std::ostream& os, const Heard& h) { return os << "{" << h.message << ", " << h.a << ", " << h.b << "}"; }
std::vector<Heard> g_heard;
// The position Proc refuses to leave. The ranges used here hold no negative position, so -1
// refuses nothing.
int g_refuseAt = -1;

// Dialog procedure of the IDD_COMMON template. It records up-down requests and scroll messages in
// arrival order, so a test can see both the question (UDN_DELTAPOS) and the result (WM_VSCROLL).
// Returning FALSE leaves a message to the dialog manager.
INT_PTR CALLBACK Proc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      return TRUE;
    case WM_NOTIFY: {
      // The cast is made before the code is known. It works because NMUPDOWN starts with its
      // NMHDR, and nothing beyond that header is read until the code has been checked.
      auto* n = reinterpret_cast<NMUPDOWN*>(lParam);
      if (n->hdr.code != UDN_DELTAPOS) return FALSE;
      g_heard.push_back({WM_NOTIFY, n->iPos, n->iDelta});
      // A dialog procedure's return value only says that the message was handled; the answer
      // itself goes through DWLP_MSGRESULT. Nonzero refuses the step, so with g_refuseAt at 6 a
      // request with iPos 6 is turned down while one with iPos 5 goes through.
      SetWindowLongPtrW(dialog, DWLP_MSGRESULT, n->iPos == g_refuseAt);
      return TRUE;
    }
    case WM_VSCROLL:
    case WM_HSCROLL:
      // The position is the high word of wParam, and the cast to short keeps its sign.
      g_heard.push_back({message, LOWORD(wParam), message == WM_VSCROLL ? static_cast<short>(HIWORD(wParam)) : 0});
      return TRUE;
    default:
      return FALSE;
  }
}

// Loads the resource DLL on the first call and hands out the same handle from then on. The static
// keeps whatever the first load gave, a null handle included, and the module is not unloaded.
HMODULE TestModule() {
  static HMODULE module = LoadLibraryW(platform::Utf8ToUtf16(std::string(ZO_TEST_MODULE_DIR) + "/ZoTestDlg.dll").c_str());
  return module;
}

// Clicks in the middle of the control's upper or lower half. In a client area 20 pixels high that
// is y = 5 or y = 15, well away from the line between the halves. Both messages are posted and
// then pumped, so the click has been handled when the function returns.
void ClickHalf(HWND control, bool upper) {
  RECT r;
  GetClientRect(control, &r);
  const LPARAM at = MAKELPARAM(r.right / 2, upper ? r.bottom / 4 : r.bottom * 3 / 4);
  PostMessageW(control, WM_LBUTTONDOWN, MK_LBUTTON, at);
  PostMessageW(control, WM_LBUTTONUP, 0, at);
  platform::PumpMessages();
}

// Reads at most 31 characters and the terminator. A longer text would come back cut short, so the
// function suits only the short texts compared here.
std::u16string TextOf(HWND window) {
  WCHAR text[32] = {};
  GetWindowTextW(window, text, 32);
  return text;
}

TEST(CommonControls, UpDownAsksItsParentAndWritesItsBuddy) {
  HWND dialog = CreateDialogParamW(TestModule(), MAKEINTRESOURCEW(IDD_COMMON), nullptr, Proc, 0);
  ASSERT_NE(dialog, nullptr);
  // The template supplies both controls. The up-down found its buddy by itself when the dialog was
  // created, so no UDM_SETBUDDY is sent.
  HWND spin = GetDlgItem(dialog, IDC_SPIN);
  HWND edit = GetDlgItem(dialog, IDC_COPIES);
  EXPECT_EQ(reinterpret_cast<HWND>(SendMessageW(spin, UDM_GETBUDDY, 0, 0)), edit);  // UDS_AUTOBUDDY
  // UDS_ALIGNRIGHT: the up-down sits at the buddy's right edge.
  RECT e{}, s{};
  GetWindowRect(edit, &e);
  GetWindowRect(spin, &s);
  EXPECT_EQ(s.left, e.right);
  SendMessageW(spin, UDM_SETRANGE32, 1, 7);
  // Setting the position also writes it into the buddy's text, which is how the edit comes to show
  // 5.
  SendMessageW(spin, UDM_SETPOS32, 0, 5);
  EXPECT_EQ(TextOf(edit), u"5");
  // Cleared after the set-up, so that the list holds just what the four clicks cause.
  g_heard.clear();
  g_refuseAt = 6;
  ClickHalf(spin, true);   // 5 -> 6
  ClickHalf(spin, true);   // the parent refuses to leave 6
  // No message tells the up-down about the new text. It has to read the buddy again at the next
  // click, which the request with iPos 7 in the expected list proves.
  SetWindowTextW(edit, u"7");  // the position follows the buddy's text
  ClickHalf(spin, true);   // the top of the range: stays 7
  ClickHalf(spin, false);  // 7 -> 6
  EXPECT_EQ(TextOf(edit), u"6");
  // Each click asks first, with the position it starts from. The refused click at 6 leaves a
  // request without a WM_VSCROLL. The click at the top of the range is still asked and still
  // reported: 7 + 1 is brought back to 7, and the parent hears position 7 again.
  const std::vector<Heard> expected = {
      {WM_NOTIFY, 5, 1}, {WM_VSCROLL, SB_THUMBPOSITION, 6}, {WM_NOTIFY, 6, 1},
      {WM_NOTIFY, 7, 1}, {WM_VSCROLL, SB_THUMBPOSITION, 7}, {WM_NOTIFY, 7, -1}, {WM_VSCROLL, SB_THUMBPOSITION, 6}};
  EXPECT_EQ(g_heard, expected);
  // Starts as TRUE, so that FALSE afterwards shows the control wrote the flag rather than left it
  // alone.
  BOOL error = TRUE;
  EXPECT_EQ(SendMessageW(spin, UDM_GETPOS32, 0, reinterpret_cast<LPARAM>(&error)), 6);
  EXPECT_FALSE(error);
  // 70 is a number but lies beyond 1 to 7. Just the error flag is checked for it, not the returned
  // position.
  SetWindowTextW(edit, u"70");
  SendMessageW(spin, UDM_GETPOS32, 0, reinterpret_cast<LPARAM>(&error));
  EXPECT_TRUE(error);  // outside the range
  // UDS_ARROWKEYS: the buddy's up and down keys step the up-down as its halves do, and the
  // dialog leaves the arrows to the buddy.
  SetWindowTextW(edit, u"3");
  SetFocus(edit);
  g_heard.clear();
  // The refusal at 6 was for the clicks; from here each step is allowed.
  g_refuseAt = -1;
  platform::UserKey(VK_UP);
  EXPECT_EQ(TextOf(edit), u"4");
  platform::UserKey(VK_DOWN);
  platform::UserKey(VK_DOWN);
  EXPECT_EQ(TextOf(edit), u"2");
  EXPECT_EQ(GetFocus(), edit);
  // Three keys give three pairs of request and result: 3 to 4, 4 to 3, 3 to 2. The keys therefore
  // take the same route through the parent as the clicks do, and could be refused in the same way.
  EXPECT_EQ(g_heard, (std::vector<Heard>{{WM_NOTIFY, 3, 1},
                                         {WM_VSCROLL, SB_THUMBPOSITION, 4},
                                         {WM_NOTIFY, 4, -1},
                                         {WM_VSCROLL, SB_THUMBPOSITION, 3},
                                         {WM_NOTIFY, 3, -1},
                                         {WM_VSCROLL, SB_THUMBPOSITION, 2}}));
  DestroyWindow(dialog);
  // Without UDS_ARROWKEYS the buddy's keys are its own.
  HWND parent = CreateWindowExW(0, u"STATIC", u"", WS_POPUP, 0, 0, 200, 50, nullptr, nullptr, nullptr, nullptr);
  // The edit has to be created directly before the up-down, because UDS_AUTOBUDDY takes the
  // previous window in the z-order as the buddy. A control put between the two would become the
  // buddy instead.
  HWND plain = CreateWindowExW(0, u"EDIT", u"5", WS_CHILD | WS_VISIBLE, 0, 0, 60, 20, parent, nullptr, nullptr, nullptr);
  // UDS_SETBUDDYINT stays on, so an arrow key that did reach the up-down would show as a changed
  // text.
  HWND quiet = CreateWindowExW(0, UPDOWN_CLASSW, u"", WS_CHILD | WS_VISIBLE | UDS_SETBUDDYINT | UDS_AUTOBUDDY, 0, 0, 12,
                               20, parent, nullptr, nullptr, nullptr);
  SendMessageW(quiet, UDM_SETRANGE32, 0, 9);
  SetFocus(plain);
  platform::UserKey(VK_UP);
  EXPECT_EQ(TextOf(plain), u"5");
  DestroyWindow(parent);
}

TEST(CommonControls, TrackbarAndProgress) {
  HWND dialog = CreateDialogParamW(TestModule(), MAKEINTRESOURCEW(IDD_COMMON), nullptr, Proc, 0);
  ASSERT_NE(dialog, nullptr);
  HWND slider = GetDlgItem(dialog, IDC_SLIDER);
  // The range is packed into one LPARAM, minimum in the low word and maximum in the high word.
  // TRUE asks for a repaint.
  SendMessageW(slider, TBM_SETRANGE, TRUE, MAKELPARAM(0, 10));
  SendMessageW(slider, TBM_SETPOS, TRUE, 3);
  SetFocus(slider);
  g_heard.clear();
  platform::UserKey(VK_RIGHT);
  EXPECT_EQ(SendMessageW(slider, TBM_GETPOS, 0, 0), 4);
  // One key press gives two messages: the line step, then the end of tracking. A parent that acts
  // on every WM_HSCROLL is therefore called twice per key.
  EXPECT_EQ(g_heard, (std::vector<Heard>{{WM_HSCROLL, TB_LINEDOWN, 0}, {WM_HSCROLL, TB_ENDTRACK, 0}}));
  HWND progress = GetDlgItem(dialog, IDC_PROGRESS);
  SendMessageW(progress, PBM_SETRANGE32, 0, 200);
  // PBM_SETPOS returns the position it replaces, which is 0 on a new bar, not the 150 just set.
  EXPECT_EQ(SendMessageW(progress, PBM_SETPOS, 150, 0), 0);
  SendMessageW(progress, PBM_SETSTEP, 30, 0);
  SendMessageW(progress, PBM_STEPIT, 0, 0);
  // One step adds the step size to the position: 150 + 30 = 180.
  EXPECT_EQ(SendMessageW(progress, PBM_GETPOS, 0, 0), 180);
  // Beyond the range of 0 to 200, so the position stops at 200.
  SendMessageW(progress, PBM_SETPOS, 500, 0);
  EXPECT_EQ(SendMessageW(progress, PBM_GETPOS, 0, 0), 200);
  DestroyWindow(dialog);

  // A marquee bar: a block that moves on the bar's timer while PBM_SETMARQUEE is on.
  HWND marquee = CreateWindowExW(0, PROGRESS_CLASSW, u"", WS_POPUP | WS_VISIBLE | PBS_MARQUEE, 0, 0, 200, 16, nullptr, nullptr,
                                 nullptr, nullptr);
  ASSERT_NE(marquee, nullptr);
  // The block's pixel columns as a half-open range. Columns 10 to 49 give {10, 50} and a width of
  // 40; {-1, -1} means no highlighted pixel was found.
  struct Span {
    int left, right;
    bool operator==(const Span&) const = default;
  };
  // Renders the bar and scans row 8, the middle of its 16 pixels. Left keeps the first highlighted
  // column and right moves on to the last, so gaps between the chunks count as part of the block.
  auto block = [marquee] {
    HBITMAP picture = platform::RenderWindow(marquee);
    HDC dc = CreateCompatibleDC(nullptr);
    SelectObject(dc, picture);
    int left = -1, right = -1;
    for (int x = 0; x < 200; ++x)
      if (GetPixel(dc, x, 8) == GetSysColor(COLOR_HIGHLIGHT)) {
        if (left < 0) left = x;
        right = x + 1;
      }
    // The DC goes first: a bitmap cannot be deleted while it is selected into a DC.
    DeleteDC(dc);
    DeleteObject(picture);
    return Span{left, right};
  };
  // Waits while handing out messages. The block moves on a timer, and timer messages arrive only
  // when the queue is pumped, so a bare Sleep would leave the bar standing still. The short naps
  // keep the loop from taking a whole processor.
  auto wait = [](int ms) {
    const DWORD end = GetTickCount() + static_cast<DWORD>(ms);
    while (GetTickCount() < end) {
      platform::PumpMessages();
      Sleep(5);
    }
  };
  // Starts the animation with 20 milliseconds between moves. The wait of 120 further down leaves
  // room for about six of them, and the test asks only that the block has moved, not how far.
  EXPECT_EQ(SendMessageW(marquee, PBM_SETMARQUEE, TRUE, 20), TRUE);
  const auto start = block();
  ASSERT_GE(start.left, 0) << "a block is shown";
  EXPECT_GT(start.right - start.left, 20) << "a block of chunks, not the position";
  wait(120);
  const auto moved = block();
  EXPECT_NE(moved.left, start.left) << "the block moves";
  EXPECT_EQ(moved.right - moved.left, start.right - start.left);
  SendMessageW(marquee, PBM_SETMARQUEE, FALSE, 0);
  // Taken after the stop, not before it, so a move made in the meantime does not matter. Then 80
  // milliseconds, four timer periods, must change nothing.
  const auto stopped = block();
  wait(80);
  EXPECT_TRUE(block() == stopped) << "stopped";
  DestroyWindow(marquee);
}

TEST(CommonControls, ImageListsKeepTransparentPixels) {
  // Two 4 x 4 images side by side: the first red with a magenta (transparent) corner.
  HDC dc = CreateCompatibleDC(nullptr);
  BITMAPINFO info{};
  // The negative height makes the rows run from the top down. The same header describes the strip
  // and, further down, the target, as both are 8 x 4 pixels with 32 bits each.
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), 8, -4, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HBITMAP strip = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  SelectObject(dc, strip);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 8; ++x) SetPixel(dc, x, y, x < 4 ? RGB(255, 0, 0) : RGB(0, 0, 255));
  SetPixel(dc, 0, 0, RGB(255, 0, 255));
  // Deleting the DC releases the strip. A bitmap can be selected into only one DC at a time, and
  // the image list needs one of its own to read the pixels.
  DeleteDC(dc);
  HIMAGELIST list = ImageList_Create(4, 4, ILC_COLOR32 | ILC_MASK, 2, 2);
  // The strip's width decides how many images are added: 8 / 4 = 2. The call returns the index of
  // the first, hence 0. Pixels of the given colour become transparent, which here is the single
  // corner pixel.
  EXPECT_EQ(ImageList_AddMasked(list, strip, RGB(255, 0, 255)), 0);
  EXPECT_EQ(ImageList_GetImageCount(list), 2);
  HBITMAP target = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HDC out = CreateCompatibleDC(nullptr);
  SelectObject(out, target);
  RECT all{0, 0, 8, 4};
  // The window colour shows through wherever an image leaves the target alone, so a kept
  // background can be told from a red or a magenta pixel.
  FillRect(out, &all, GetSysColorBrush(COLOR_WINDOW));
  EXPECT_TRUE(ImageList_Draw(list, 0, out, 0, 0, ILD_TRANSPARENT));
  EXPECT_TRUE(ImageList_Draw(list, 1, out, 4, 0, ILD_NORMAL));
  EXPECT_EQ(GetPixel(out, 0, 0), RGB(255, 255, 255));  // transparent: the background stays
  EXPECT_EQ(GetPixel(out, 1, 0), RGB(255, 0, 0));
  // The second image is drawn at x = 4, so column 5 of the target is its column 1.
  EXPECT_EQ(GetPixel(out, 5, 2), RGB(0, 0, 255));
  // Index 2 is one past the last image; drawing it must fail.
  EXPECT_FALSE(ImageList_Draw(list, 2, out, 0, 0, ILD_NORMAL));
  DeleteDC(out);
  DeleteObject(target);
  DeleteObject(strip);
  ImageList_Destroy(list);
}

}  // namespace

namespace {

std::vector<std::pair<int, int>> g_notes;  // (code, item)
// The row whose LVN_ITEMCHANGING is refused. Real rows count from 0, so -1 refuses none.
int g_refuseChangeOf = -1;

// Parent of the list view under test. It supplies callback texts, stays out of custom drawing and
// records the other notifications with their item. As an ordinary window procedure it answers
// through its return value, unlike Proc, which has to use DWLP_MSGRESULT.
LRESULT CALLBACK ListParent(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NOTIFY) {
    auto* h = reinterpret_cast<NMHDR*>(lParam);
    if (h->code == LVN_GETDISPINFOW) {
      auto* info = reinterpret_cast<NMLVDISPINFOW*>(lParam);
      const char16_t text[] = u"called back";
      // The array includes the terminator, so the copy ends the text in the buffer that came with
      // the notification.
      std::copy(std::begin(text), std::end(text), info->item.pszText);
      return 0;
    }
    if (h->code == NM_CUSTOMDRAW) return CDRF_DODEFAULT;  // painting's questions, not the user's
    const int item = h->code == NM_CLICK ? reinterpret_cast<NMITEMACTIVATE*>(lParam)->iItem
                                         : reinterpret_cast<NMLISTVIEW*>(lParam)->iItem;
    g_notes.emplace_back(static_cast<int>(h->code), item);
    // Recorded before it is refused, so a refused change is still seen in g_notes, but without an
    // LVN_ITEMCHANGED after it.
    if (h->code == LVN_ITEMCHANGING && item == g_refuseChangeOf) return TRUE;
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

TEST(CommonControls, ListViewItemsStatesSortingAndClicks) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = ListParent;
  wc.lpszClassName = u"ZoListParent";
  // A class background may be a system colour index plus one instead of a brush; the one keeps
  // index 0 apart from a null brush.
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  RegisterClassW(&wc);
  HWND parent = CreateWindowExW(0, u"ZoListParent", u"Trays", WS_POPUP | WS_CAPTION | WS_VISIBLE, 0, 0, 320, 200,
                                nullptr, nullptr, nullptr, nullptr);
  HWND lv = CreateWindowExW(WS_EX_CLIENTEDGE, WC_LISTVIEWW, u"", WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SHOWSELALWAYS,
                            10, 10, 290, 140, parent, reinterpret_cast<HMENU>(1910), nullptr, nullptr);
  ASSERT_NE(lv, nullptr);
  SendMessageW(lv, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
  LVCOLUMNW column{};
  column.mask = LVCF_TEXT | LVCF_WIDTH;
  column.cx = 120;
  column.pszText = const_cast<LPWSTR>(u"Tray");
  EXPECT_EQ(SendMessageW(lv, LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&column)), 0);
  column.pszText = const_cast<LPWSTR>(u"Paper");
  EXPECT_EQ(SendMessageW(lv, LVM_INSERTCOLUMNW, 1, reinterpret_cast<LPARAM>(&column)), 1);
  // The keys are out of order on purpose: 30, 10, 20. Sorting by them gives Tray 1, Tray 2,
  // Manual, an order that differs from the one the rows were inserted in.
  const struct {
    const char16_t* tray;
    const char16_t* paper;
    LPARAM key;
  } rows[] = {{u"Manual", u"Envelope", 30}, {u"Tray 1", u"A4", 10}, {u"Tray 2", u"Letter", 20}};
  for (int i = 0; i < 3; ++i) {
    // A fresh structure for each row, as the second half of the loop sets iSubItem to 1 and an
    // insertion needs 0.
    LVITEMW item{};
    item.mask = LVIF_TEXT | LVIF_PARAM;
    item.iItem = 9999;  // appends
    item.pszText = const_cast<LPWSTR>(rows[i].tray);
    item.lParam = rows[i].key;
    EXPECT_EQ(SendMessageW(lv, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)), i);
    item.iSubItem = 1;
    item.pszText = const_cast<LPWSTR>(rows[i].paper);
    SendMessageW(lv, LVM_SETITEMTEXTW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
  }
  LVFINDINFOW find{};
  find.flags = LVFI_PARAM;
  find.lParam = 20;
  // Start index -1 searches from the first row. Key 20 was inserted last, so it is at index 2
  // until the sort moves it to 1.
  EXPECT_EQ(SendMessageW(lv, LVM_FINDITEMW, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&find)), 2);
  // The plus turns the lambda into a plain function pointer, which fits into an LPARAM; this works
  // because it captures nothing. The comparison receives the rows' lParam values, not their
  // indexes, so rows without keys could not be told apart.
  SendMessageW(lv, LVM_SORTITEMS, 0, reinterpret_cast<LPARAM>(+[](LPARAM a, LPARAM b, LPARAM) -> int {
                 return a < b ? -1 : a > b;
               }));
  // Reads one cell into a local buffer. For a callback cell the list view has to ask ListParent,
  // so the same helper also tests that path.
  auto text = [&](int item, int sub) {
    WCHAR buffer[32] = {};
    LVITEMW io{};
    io.iSubItem = sub;
    io.pszText = buffer;
    io.cchTextMax = 32;
    SendMessageW(lv, LVM_GETITEMTEXTW, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&io));
    return std::u16string(buffer);
  };
  EXPECT_EQ(text(0, 0), u"Tray 1");
  // Manual had the highest key and is now last. Its second column came along, so the sort moves
  // whole rows and not just the first texts.
  EXPECT_EQ(text(2, 1), u"Envelope");
  // A text the parent gives when asked.
  LVITEMW callback{};
  callback.iSubItem = 1;
  callback.pszText = LPSTR_TEXTCALLBACKW;
  SendMessageW(lv, LVM_SETITEMTEXTW, 1, reinterpret_cast<LPARAM>(&callback));
  EXPECT_EQ(text(1, 1), u"called back");

  // The first parameter is a mask of the styles to change, the second their new values. Styles
  // outside the mask stay as they are.
  SendMessageW(lv, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT,
               LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
  // Rows that existed before the check boxes were switched on get state image 1, the unchecked
  // box. State image 2 is the checked one.
  EXPECT_EQ(SendMessageW(lv, LVM_GETITEMSTATE, 1, LVIS_STATEIMAGEMASK), INDEXTOSTATEIMAGEMASK(1));
  // A click on the check box of the second row: checks it, selects it, then NM_CLICK.
  RECT row{};
  // The rectangle is input as well as output: left says which part of the row is wanted, and the
  // call then overwrites it. It is asked for after the check boxes are on, as they are part of the
  // layout being clicked.
  row.left = LVIR_BOUNDS;
  SendMessageW(lv, LVM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&row));
  g_notes.clear();
  // x = 6 falls on the check box at the left end of the row; y is the middle of row 1.
  const LPARAM at = MAKELPARAM(6, (row.top + row.bottom) / 2);
  PostMessageW(lv, WM_LBUTTONDOWN, MK_LBUTTON, at);
  PostMessageW(lv, WM_LBUTTONUP, 0, at);
  platform::PumpMessages();
  EXPECT_EQ(SendMessageW(lv, LVM_GETITEMSTATE, 1, LVIS_STATEIMAGEMASK), INDEXTOSTATEIMAGEMASK(2));
  const int changing = static_cast<int>(LVN_ITEMCHANGING), changed = static_cast<int>(LVN_ITEMCHANGED);
  // The focus comes first, as the button press moves it to the list. Then the row changes twice,
  // once for its check mark and once for its selection, each time with a question before the
  // change. NM_CLICK follows once both are done.
  std::vector<std::pair<int, int>> expected = {{static_cast<int>(NM_SETFOCUS), 0}, {changing, 1}, {changed, 1},
                                               {changing, 1}, {changed, 1}, {static_cast<int>(NM_CLICK), 1}};
  // Fatal on failure, because the next line writes to the first element.
  ASSERT_GE(g_notes.size(), 1u);
  g_notes[0].second = 0;  // NM_SETFOCUS carries no item
  EXPECT_EQ(g_notes, expected);
  EXPECT_EQ(SendMessageW(lv, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED), 1);
  // Down arrow: the selection moves on.
  platform::UserKey(VK_DOWN);
  EXPECT_EQ(SendMessageW(lv, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED), 2);
  EXPECT_EQ(SendMessageW(lv, LVM_GETSELECTEDCOUNT, 0, 0), 1);
  // The parent may refuse a change.
  g_refuseChangeOf = 0;
  LVITEMW state{};
  state.state = state.stateMask = LVIS_SELECTED;
  EXPECT_FALSE(SendMessageW(lv, LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(&state)));
  g_refuseChangeOf = -1;
  // A hit on the label of the third row.
  LVHITTESTINFO hit{};
  // One row height below the middle of row 1 is the middle of row 2. x = 60 lies to the right of
  // the check box, in the text.
  hit.pt = POINT{60, (row.top + row.bottom) / 2 + (row.bottom - row.top)};
  EXPECT_EQ(SendMessageW(lv, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)), 2);
  EXPECT_EQ(hit.flags, static_cast<UINT>(LVHT_ONITEMLABEL));
  // The picture is for people to look at and is written only when the variable names a directory;
  // no assertion depends on it.
  const char* dir = std::getenv("ZO_WINDOW_PNG_DIR");
  if (dir && *dir) platform::SaveWindowPng(parent, std::string(dir) + "/list_view.png");
  DestroyWindow(parent);
}

}  // namespace

namespace {

TEST(CommonDialogs, FileAndColourAnswersComeFromTheResponders) {
  // The log belongs to the platform layer and may hold entries of earlier tests, while the end of
  // this one counts entries exactly.
  platform::ClearCommonDialogLog();
  std::vector<platform::FileDialogRequest> requests;
  // Stands in for the user. An empty path means Cancel; the path for a save comes without an
  // extension, so that adding the default one can be checked. Requests are copied because they are
  // examined after the call.
  platform::SetFileDialogResponder([&](const platform::FileDialogRequest& r) -> std::u16string {
    requests.push_back(r);
    return r.save ? u"C:\\Out\\Report" : u"";
  });
  // The buffer works both ways: it gives the dialog its initial name and receives the full path.
  WCHAR file[260] = u"Report";
  WCHAR title[64] = {};
  OPENFILENAMEW ofn{};
  ofn.lStructSize = sizeof ofn;
  // A filter is a list of name and pattern pairs ended by an empty string. The written \0 ends the
  // pattern and the literal's own terminator ends the list.
  ofn.lpstrFilter = u"PDF files\0*.pdf\0";
  ofn.lpstrFile = file;
  ofn.nMaxFile = 260;
  ofn.lpstrFileTitle = title;
  ofn.nMaxFileTitle = 64;
  ofn.lpstrDefExt = u"pdf";
  ofn.lpstrTitle = u"Save as PDF";
  ofn.Flags = OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST;
  ASSERT_TRUE(GetSaveFileNameW(&ofn));
  EXPECT_EQ(std::u16string(file), u"C:\\Out\\Report.pdf");  // the default extension added
  EXPECT_EQ(std::u16string(title), u"Report.pdf");
  // "C:\Out\" has 7 characters, so the name starts at 7. "Report" takes 7 to 12 and the dot is at
  // 13, which puts the extension at 14.
  EXPECT_EQ(ofn.nFileOffset, 7);
  EXPECT_EQ(ofn.nFileExtension, 14);
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].initialName, u"Report");
  EXPECT_EQ(requests[0].defaultExtension, u"pdf");
  EXPECT_EQ(requests[0].flags, static_cast<DWORD>(OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST));
  // A path longer than the buffer fails with the size needed.
  ofn.nMaxFile = 5;
  EXPECT_FALSE(GetSaveFileNameW(&ofn));
  EXPECT_EQ(CommDlgExtendedError(), static_cast<DWORD>(FNERR_BUFFERTOOSMALL));
  EXPECT_EQ(file[0], 18);  // "C:\\Out\\Report.pdf" and its terminator
  // Cancelled: no error.
  ofn.nMaxFile = 260;
  // The responder returns an empty path for an open request. Cancel and failure both give FALSE;
  // the extended error of 0 is what marks a cancel.
  EXPECT_FALSE(GetOpenFileNameW(&ofn));
  EXPECT_EQ(CommDlgExtendedError(), 0u);
  platform::SetFileDialogResponder(nullptr);
  // With no responder the dialog behaves as if cancelled, so a test that forgot to set one does
  // not hang waiting for a user.
  EXPECT_FALSE(GetSaveFileNameW(&ofn));

  platform::SetColorDialogResponder([](COLORREF initial) {
    EXPECT_EQ(initial, RGB(1, 2, 3));
    return RGB(0, 128, 128);
  });
  CHOOSECOLORW cc{};
  COLORREF custom[16] = {};
  cc.lStructSize = sizeof cc;
  cc.rgbResult = RGB(1, 2, 3);
  cc.lpCustColors = custom;
  // CC_RGBINIT makes rgbResult the initial colour, which the responder checks before the same
  // field receives its answer.
  cc.Flags = CC_RGBINIT;
  EXPECT_TRUE(ChooseColorW(&cc));
  EXPECT_EQ(cc.rgbResult, RGB(0, 128, 128));
  platform::SetColorDialogResponder(nullptr);

  const auto log = platform::CommonDialogLog();
  // One entry per call, whether it succeeded or not: the save, the save with the small buffer, the
  // cancelled open, the save without a responder and the colour.
  ASSERT_EQ(log.size(), 5u);
  EXPECT_EQ(log[0].kind, "save");
  EXPECT_EQ(log[0].title, u"Save as PDF");
  EXPECT_EQ(log[2].kind, "open");
  EXPECT_EQ(log[2].answer, u"");
  EXPECT_EQ(log[4].kind, "color");
  // Red, green and blue in hexadecimal, in that order: 0, 128, 128 gives 00, 80, 80.
  EXPECT_EQ(log[4].answer, u"008080");
}

TEST(CommonDialogs, FontAnswerFromTheResponderWithinTheSizeLimits) {
  platform::ClearCommonDialogLog();
  platform::FontChoice seen;
  // The choice comes in filled from the LOGFONT and goes out changed, so it is copied into seen
  // before the answer is written. Returning true stands for OK.
  platform::SetFontDialogResponder([&](platform::FontChoice& choice) {
    seen = choice;
    choice.face = u"Arial";
    choice.pointSize = 725;  // 72.5 points: above the limit
    choice.weight = FW_BOLD;
    choice.colour = RGB(200, 0, 0);
    return true;
  });
  LOGFONTW font{};
  // A negative height is the character height in pixels: 16 * 72 / 96 = 12 points. Point sizes are
  // counted in tenths, so the responder sees 120.
  font.lfHeight = -16;  // 12 points at 96 dpi
  font.lfWeight = FW_NORMAL;
  // Eleven characters and the terminator.
  std::char_traits<char16_t>::copy(font.lfFaceName, u"Courier New", 12);
  CHOOSEFONTW cf{};
  cf.lStructSize = sizeof cf;
  cf.lpLogFont = &font;
  // CF_INITTOLOGFONTSTRUCT makes the LOGFONT the initial choice, and CF_LIMITSIZE puts nSizeMin
  // and nSizeMax into force.
  cf.Flags = CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT | CF_EFFECTS | CF_LIMITSIZE;
  cf.nSizeMin = 6;
  cf.nSizeMax = 36;
  ASSERT_TRUE(ChooseFontW(&cf));
  EXPECT_EQ(seen.face, u"Courier New");
  EXPECT_EQ(seen.pointSize, 120);
  // The limits are whole points and the result is in tenths: 72.5 points exceeds 36, so 360 is
  // returned. The LOGFONT follows the limited size and not the responder's answer: 36 * 96 / 72 =
  // 48 pixels, hence -48.
  EXPECT_EQ(cf.iPointSize, 360) << "brought into the size limits";
  EXPECT_EQ(font.lfHeight, -48);
  EXPECT_EQ(font.lfWeight, FW_BOLD);
  EXPECT_EQ(std::u16string(font.lfFaceName), u"Arial");
  EXPECT_EQ(cf.rgbColors, RGB(200, 0, 0));
  // Cancelled by the responder, and without one.
  platform::SetFontDialogResponder([](platform::FontChoice&) { return false; });
  EXPECT_FALSE(ChooseFontW(&cf));
  platform::SetFontDialogResponder(nullptr);
  EXPECT_FALSE(ChooseFontW(&cf));
  EXPECT_EQ(CommDlgExtendedError(), 0u);
  // A wrong structure size is an error, unlike the two cancelled calls before it.
  cf.lStructSize = 8;
  EXPECT_FALSE(ChooseFontW(&cf));
  EXPECT_EQ(CommDlgExtendedError(), static_cast<DWORD>(CDERR_STRUCTSIZE));
  const auto log = platform::CommonDialogLog();
  // Three entries for four calls: the one with the wrong structure size was turned away before
  // anything was logged. The first entry shows the size after limiting.
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[0].kind, "font");
  EXPECT_EQ(log[0].answer, u"Arial 36.0");
  EXPECT_EQ(log[1].answer, u"");
}

TEST(RecordedServices, HelpRequestsAndProgramStartsAreRecordedNeverRun) {
  platform::ClearHelpCallLog();
  platform::ClearProcessStartLog();
  // An invented handle. It is only recorded and compared, so no window has to exist behind it.
  HWND owner = reinterpret_cast<HWND>(0x77);
  // Pairs of control id and help topic, ended by a pair of zeros. The log keeps the table's
  // address and not its contents, which is why the check compares pointers.
  static const DWORD map[] = {1001, 5001, 0, 0};
  EXPECT_EQ(HtmlHelpW(owner, u"C:\\Drivers\\help.chm::/context.txt", HH_TP_HELP_CONTEXTMENU,
                      reinterpret_cast<DWORD_PTR>(map)),
            nullptr);
  HH_POPUP popup{};
  popup.cbStruct = sizeof popup;
  popup.pszText = "Pick the paper size.";
  popup.pt = {40, 50};
  // The popup's text goes in as narrow characters and is logged as UTF-16, so one log serves the A
  // and W calls alike.
  HtmlHelpA(owner, nullptr, HH_DISPLAY_TEXT_POPUP, reinterpret_cast<DWORD_PTR>(&popup));
  EXPECT_TRUE(WinHelpA(owner, "C:\\Drivers\\help.hlp", HELP_CONTEXTMENU, reinterpret_cast<ULONG_PTR>(map)));
  const auto help = platform::HelpCallLog();
  ASSERT_EQ(help.size(), 3u);
  EXPECT_EQ(help[0].api, "HtmlHelp");
  EXPECT_EQ(help[0].command, UINT{HH_TP_HELP_CONTEXTMENU});
  EXPECT_EQ(help[0].data, reinterpret_cast<uintptr_t>(map));
  EXPECT_EQ(help[0].window, owner);
  EXPECT_EQ(help[1].popupText, u"Pick the paper size.");
  EXPECT_EQ(help[1].popupPoint.x, 40);
  EXPECT_EQ(help[2].api, "WinHelp");
  EXPECT_EQ(help[2].file, u"C:\\Drivers\\help.hlp");

  // A writable array and not a literal, because CreateProcessW is allowed to modify the command
  // line it is given.
  WCHAR command[] = u"\"C:\\Program Files\\VZSTMVM.exe\" /O:-1 /T:300";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info{};
  ASSERT_TRUE(CreateProcessW(nullptr, command, nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr, &startup,
                             &info));
  // Success without a process: the id is nonzero, but there is no handle to wait on. Code that
  // waits for the program to end has to cope with a null handle here.
  EXPECT_EQ(info.hProcess, nullptr) << "nothing runs";
  EXPECT_NE(info.dwProcessId, 0u);
  // Stays in force until it is set back to 0, so it fails both the CreateProcessA and the
  // ShellExecuteW below.
  platform::SetProcessStartError(ERROR_FILE_NOT_FOUND);
  EXPECT_FALSE(CreateProcessA("C:\\missing.exe", nullptr, nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, &info));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  // ShellExecute reports failure through its return value: 32 or less is an error code, here the 2
  // of ERROR_FILE_NOT_FOUND. Above 32 is success, as the repeated call shows after the reset.
  EXPECT_EQ(reinterpret_cast<uintptr_t>(ShellExecuteW(owner, u"open", u"readme.txt", nullptr, nullptr, SW_SHOW)), 2u);
  platform::SetProcessStartError(0);
  EXPECT_GT(reinterpret_cast<uintptr_t>(ShellExecuteW(owner, u"open", u"readme.txt", nullptr, nullptr, SW_SHOW)), 32u);
  const auto starts = platform::ProcessStartLog();
  // Failed starts are logged as well, so the four calls give four entries in call order, whichever
  // function made them.
  ASSERT_EQ(starts.size(), 4u);
  EXPECT_EQ(starts[0].commandLine, u"\"C:\\Program Files\\VZSTMVM.exe\" /O:-1 /T:300");
  EXPECT_EQ(starts[0].flags, static_cast<DWORD>(CREATE_NO_WINDOW));
  EXPECT_FALSE(starts[0].failed);
  EXPECT_EQ(starts[1].application, u"C:\\missing.exe");
  EXPECT_TRUE(starts[1].failed);
  EXPECT_EQ(starts[2].api, "ShellExecute");
  EXPECT_EQ(starts[3].operation, u"open");
}

// A test's program runs in place of the started one: it sees the start as recorded, and its
// answer decides whether the start succeeds; a start the test fails never reaches it.
TEST(RecordedServices, AStartRunsTheTestsScriptInPlaceOfTheProgram) {
  platform::ClearProcessStartLog();
  std::vector<std::u16string> seen;
  // Returning 0 lets the start succeed; any other value fails it and becomes the caller's last
  // error. The script stores into a local vector, so it is removed before the test ends.
  platform::SetProcessStartScript([&](const platform::ProcessStartRecord& start) -> DWORD {
    seen.push_back(start.commandLine);
    return start.commandLine.find(u"/fail") != std::u16string::npos ? ERROR_BAD_FORMAT : 0;
  });
  WCHAR good[] = u"\"C:\\Tools\\tool.exe\" /ok";
  WCHAR bad[] = u"\"C:\\Tools\\tool.exe\" /fail";
  PROCESS_INFORMATION info{};
  EXPECT_TRUE(CreateProcessW(u"C:\\Tools\\tool.exe", good, nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, &info));
  EXPECT_FALSE(CreateProcessW(u"C:\\Tools\\tool.exe", bad, nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, &info));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_BAD_FORMAT));
  // A forced error takes precedence over the script. The command line is the one the script
  // accepted before, so the failure can come only from the error set here.
  platform::SetProcessStartError(ERROR_FILE_NOT_FOUND);
  EXPECT_FALSE(CreateProcessW(u"C:\\Tools\\tool.exe", good, nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, &info));
  platform::SetProcessStartError(0);
  platform::SetProcessStartScript(nullptr);
  // With the script gone, starts succeed by default again.
  EXPECT_TRUE(CreateProcessW(u"C:\\Tools\\tool.exe", good, nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, &info));
  // Two of the four starts reached the script. The third was failed before it and the fourth came
  // after its removal, yet the log below counts all four.
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0], good);
  EXPECT_EQ(seen[1], bad);
  EXPECT_EQ(platform::ProcessStartLog().size(), 4u);
}

// The split a started program makes of its command line: the documented examples of the
// Windows command-line rules, and a program name whose quotes take no escapes.
TEST(RecordedServices, CommandLinesSplitAsAStartedProgramReadsThem) {
  // One command line and the arguments expected from it, the program name first.
  struct Case {
    const char16_t* line;
    std::vector<std::u16string> arguments;
  };
  // Backslashes count as escapes only in front of a quote: each two give one, and an odd one left
  // over makes the quote literal. In the fourth line three backslashes and a quote give one
  // backslash and a quote, while the four in the fifth give two and the quote opens a quoted part.
  // The first argument follows simpler rules, so the backslash in "C:\dir\" does not keep its
  // closing quote from ending the name.
  const Case cases[] = {
      {u"p \"a b c\" d e", {u"p", u"a b c", u"d", u"e"}},
      {u"p \"ab\\\"c\" \"\\\\\" d", {u"p", u"ab\"c", u"\\", u"d"}},
      {u"p a\\\\\\b d\"e f\"g h", {u"p", u"a\\\\\\b", u"de fg", u"h"}},
      {u"p a\\\\\\\"b c d", {u"p", u"a\\\"b", u"c", u"d"}},
      {u"p a\\\\\\\\\"b c\" d e", {u"p", u"a\\\\b c", u"d", u"e"}},
      {u"\"C:\\Program Files\\t.exe\"  \t/x", {u"C:\\Program Files\\t.exe", u"/x"}},
      {u"\"C:\\dir\\\" tail", {u"C:\\dir\\", u"tail"}},
      {u"p \"\"", {u"p", u""}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(platform::CommandLineArguments(c.line), c.arguments) << platform::Utf16ToUtf8(c.line);
}

}  // namespace

namespace {

std::vector<std::pair<int, LPARAM>> g_treeNotes;  // (code, lParam of the new item)
// The key of the item that may not be selected. The test's keys are 1 to 4, so -1 refuses nothing.
LPARAM g_refuseSelectOf = -1;

// Parent of the tree view under test. It identifies items by their lParam, which the test chooses,
// so expected lists can be written without knowing item handles. Requests to expand are always
// granted; a selection can be refused.
LRESULT CALLBACK TreeParent(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NOTIFY) {
    auto* h = reinterpret_cast<NMHDR*>(lParam);
    if (h->code == TVN_SELCHANGINGW || h->code == TVN_SELCHANGEDW || h->code == TVN_ITEMEXPANDINGW ||
        h->code == TVN_ITEMEXPANDEDW) {
      // The larger structure comes only with the four codes tested above. NM_CLICK carries no
      // item, so it is recorded with 0.
      auto* n = reinterpret_cast<NMTREEVIEWW*>(lParam);
      g_treeNotes.emplace_back(static_cast<int>(h->code), n->itemNew.lParam);
      // The note is added before the answer, so a refused selection leaves a TVN_SELCHANGINGW with
      // no TVN_SELCHANGEDW behind it.
      return h->code == TVN_SELCHANGINGW && n->itemNew.lParam == g_refuseSelectOf;
    }
    if (h->code == NM_CLICK) g_treeNotes.emplace_back(static_cast<int>(h->code), 0);
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

TEST(CommonControls, TreeViewSelectionExpansionAndCheckBoxes) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = TreeParent;
  wc.lpszClassName = u"ZoTreeParent";
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  RegisterClassW(&wc);
  HWND parent = CreateWindowExW(0, u"ZoTreeParent", u"Options", WS_POPUP | WS_CAPTION | WS_VISIBLE, 0, 0, 260, 200,
                                nullptr, nullptr, nullptr, nullptr);
  HWND tv = CreateWindowExW(WS_EX_CLIENTEDGE, WC_TREEVIEWW, u"",
                            WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_LINESATROOT | TVS_CHECKBOXES | TVS_SHOWSELALWAYS,
                            10, 10, 230, 150, parent, reinterpret_cast<HMENU>(1214), nullptr, nullptr);
  ASSERT_NE(tv, nullptr);
  SendMessageW(tv, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
  // Adds an item after its last sibling and returns its handle. Inserting at the end keeps
  // siblings in call order, which the walk from finisher to tray relies on.
  auto insert = [&](HTREEITEM under, const char16_t* text, LPARAM key) {
    TVINSERTSTRUCTW in{};
    in.hParent = under;
    in.hInsertAfter = TVI_LAST;
    in.item.mask = TVIF_TEXT | TVIF_PARAM;
    in.item.pszText = const_cast<LPWSTR>(text);
    in.item.lParam = key;
    return reinterpret_cast<HTREEITEM>(SendMessageW(tv, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&in)));
  };
  HTREEITEM options = insert(TVI_ROOT, u"Installable options", 1);
  HTREEITEM finisher = insert(options, u"Finisher", 2);
  HTREEITEM tray = insert(options, u"Paper tray", 3);
  HTREEITEM memory = insert(TVI_ROOT, u"Memory", 4);
  ASSERT_TRUE(options && finisher && tray && memory);
  // The count covers the whole tree, including children hidden under a closed parent.
  EXPECT_EQ(SendMessageW(tv, TVM_GETCOUNT, 0, 0), 4);
  EXPECT_EQ(reinterpret_cast<HTREEITEM>(SendMessageW(tv, TVM_GETNEXTITEM, TVGN_CHILD, reinterpret_cast<LPARAM>(options))), finisher);
  EXPECT_EQ(reinterpret_cast<HTREEITEM>(SendMessageW(tv, TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(finisher))), tray);
  EXPECT_EQ(reinterpret_cast<HTREEITEM>(SendMessageW(tv, TVM_GETNEXTITEM, TVGN_PARENT, reinterpret_cast<LPARAM>(tray))), options);
  // The branch is still closed, so the next visible item skips both children. After the expansion
  // the same question gives finisher.
  EXPECT_EQ(reinterpret_cast<HTREEITEM>(SendMessageW(tv, TVM_GETNEXTITEM, TVGN_NEXTVISIBLE, reinterpret_cast<LPARAM>(options))), memory);
  g_treeNotes.clear();
  // A click on the first row's button expands it; the children become visible.
  PostMessageW(tv, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(8, 8));
  PostMessageW(tv, WM_LBUTTONUP, 0, MAKELPARAM(8, 8));
  platform::PumpMessages();
  EXPECT_TRUE(SendMessageW(tv, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(options), TVIS_EXPANDED));
  EXPECT_EQ(reinterpret_cast<HTREEITEM>(SendMessageW(tv, TVM_GETNEXTITEM, TVGN_NEXTVISIBLE, reinterpret_cast<LPARAM>(options))), finisher);
  // A click on the check box of the second row toggles it and selects the row.
  TVHITTESTINFO hit{};
  // x = 2 * 19 + 4 = 42 lies just past two steps of indentation, where the check box of a
  // second-level item stands. y = 16 + 8 = 24 is the middle of the second row, as 8 was of the
  // first. The hit test confirms the spot before it is clicked.
  hit.pt = POINT{19 * 2 + 4, 16 + 8};
  EXPECT_EQ(reinterpret_cast<HTREEITEM>(SendMessageW(tv, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit))), finisher);
  EXPECT_EQ(hit.flags, static_cast<UINT>(TVHT_ONITEMSTATEICON));
  PostMessageW(tv, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(hit.pt.x, hit.pt.y));
  PostMessageW(tv, WM_LBUTTONUP, 0, MAKELPARAM(hit.pt.x, hit.pt.y));
  platform::PumpMessages();
  // The state image index is kept in the bits from 12 up, and 2 is the checked box.
  EXPECT_EQ(SendMessageW(tv, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(finisher), TVIS_STATEIMAGEMASK), 2 << 12);
  const int expanding = static_cast<int>(TVN_ITEMEXPANDINGW), expanded = static_cast<int>(TVN_ITEMEXPANDEDW);
  const int changing = static_cast<int>(TVN_SELCHANGINGW), changed = static_cast<int>(TVN_SELCHANGEDW);
  const int click = static_cast<int>(NM_CLICK);
  // The button expands without selecting.
  EXPECT_EQ(g_treeNotes, (std::vector<std::pair<int, LPARAM>>{{expanding, 1}, {expanded, 1}, {click, 0}, {changing, 2},
                                                               {changed, 2}, {click, 0}}));
  // Keys: Down moves on, unless the parent refuses.
  g_refuseSelectOf = 3;
  platform::UserKey(VK_DOWN);
  EXPECT_EQ(reinterpret_cast<HTREEITEM>(SendMessageW(tv, TVM_GETNEXTITEM, TVGN_CARET, 0)), finisher);
  g_refuseSelectOf = -1;
  platform::UserKey(VK_DOWN);
  EXPECT_EQ(reinterpret_cast<HTREEITEM>(SendMessageW(tv, TVM_GETNEXTITEM, TVGN_CARET, 0)), tray);
  // Space toggles the check box of the selected item, so it depends on the selection having
  // reached tray.
  platform::UserKey(VK_SPACE);
  EXPECT_EQ(SendMessageW(tv, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(tray), TVIS_STATEIMAGEMASK), 2 << 12);
  // Deleting a branch takes its children and the selection with it.
  EXPECT_TRUE(SendMessageW(tv, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(options)));
  EXPECT_EQ(SendMessageW(tv, TVM_GETCOUNT, 0, 0), 1);
  EXPECT_EQ(SendMessageW(tv, TVM_GETNEXTITEM, TVGN_CARET, 0), 0);
  const char* dir = std::getenv("ZO_WINDOW_PNG_DIR");
  if (dir && *dir) platform::SaveWindowPng(parent, std::string(dir) + "/tree_view.png");
  DestroyWindow(parent);
}

}  // namespace

namespace {

// Directory for pictures that are saved on every run: the one named by the variable, or the
// temporary directory if it is unset or empty. The callers can therefore check that saving worked,
// even when nobody asked for the pictures.
std::string PictureDir() {
  const char* dir = std::getenv("ZO_WINDOW_PNG_DIR");
  return dir && *dir ? dir : zotest::TempDir();
}

TEST(CommonControls, MultiLineEditLinesWrappingAndKeys) {
  HWND parent = platform::CreateHeadlessWindow(u"Edits", nullptr);
  ASSERT_NE(parent, nullptr);
  HWND edit = CreateWindowExW(WS_EX_CLIENTEDGE, u"EDIT", u"",
                              WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_WANTRETURN | WS_VSCROLL, 10, 10, 160, 60, parent,
                              reinterpret_cast<HMENU>(5), nullptr, nullptr);
  ASSERT_NE(edit, nullptr);
  // A carriage return is typed as the Enter key. ES_WANTRETURN makes it a line break in the edit,
  // stored as two characters.
  platform::UserType(edit, u"First line\rsecond");
  EXPECT_EQ(TextOf(edit), u"First line\r\nsecond");
  EXPECT_EQ(SendMessageW(edit, EM_GETLINECOUNT, 0, 0), 2);
  EXPECT_EQ(SendMessageW(edit, EM_LINEINDEX, 1, 0), 12);
  EXPECT_EQ(SendMessageW(edit, EM_LINEFROMCHAR, 13, 0), 1);
  EXPECT_EQ(SendMessageW(edit, EM_LINELENGTH, 0, 0), 10);
  WCHAR line[16] = {};
  // EM_GETLINE finds the capacity of the buffer in its first character, which must be set before
  // every call. The copied line gets no terminator, so the returned length decides how much is
  // read.
  line[0] = 16;
  EXPECT_EQ(SendMessageW(edit, EM_GETLINE, 1, reinterpret_cast<LPARAM>(line)), 6);
  EXPECT_EQ(std::u16string(line, 6), u"second");
  // Up moves the caret to the same column of the line above.
  platform::UserKey(VK_UP);
  DWORD start = 0, end = 0;
  SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  // Typing left the caret after the 6 characters of "second". Column 6 of the first line is also
  // character 6 of the text, as that line starts at 0.
  EXPECT_EQ(end, 6u);
  EXPECT_EQ(SendMessageW(edit, EM_LINEINDEX, static_cast<WPARAM>(-1), 0), 0) << "the caret's line";

  // A long text breaks at spaces to fit the width; every line fits.
  const std::u16string text = u"The quick brown fox jumps over the lazy dog and keeps on running far away";
  SetWindowTextW(edit, text.c_str());
  const LRESULT lines = SendMessageW(edit, EM_GETLINECOUNT, 0, 0);
  EXPECT_GT(lines, 2);
  HDC dc = GetDC(edit);
  // A new DC starts with the system font. Measuring with anything but the edit's own font would
  // make the width check below meaningless.
  SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));  // the font of an edit given none
  RECT client{};
  GetClientRect(edit, &client);
  std::u16string joined;
  for (LRESULT i = 0; i < lines; ++i) {
    WCHAR buffer[128] = {};
    buffer[0] = 128;
    const LRESULT n = SendMessageW(edit, EM_GETLINE, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buffer));
    SIZE size{};
    // The space a line breaks after may stand beyond the width.
    GetTextExtentPoint32W(dc, buffer, static_cast<int>(n > 0 && buffer[n - 1] == u' ' ? n - 1 : n), &size);
    EXPECT_LE(size.cx, client.right - 4) << i;
    // The last line ends with the text and not at a break, so it needs no space at its end.
    if (i + 1 < lines) {
      EXPECT_EQ(buffer[n - 1], u' ') << "broken after a space, line " << i;
    }
    joined.append(buffer, static_cast<size_t>(n));
  }
  ReleaseDC(edit, dc);
  // Joined, the lines give back the text exactly: wrapping loses no character and puts none in.
  EXPECT_EQ(joined, text);
  // Scrolling by lines, within the text.
  EXPECT_EQ(SendMessageW(edit, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
  SendMessageW(edit, EM_LINESCROLL, 0, 2);
  EXPECT_EQ(SendMessageW(edit, EM_GETFIRSTVISIBLELINE, 0, 0), 2);
  // Far more lines than exist. Scrolling stops with the last line at the top, not with the last
  // page filled.
  SendMessageW(edit, EM_LINESCROLL, 0, 100);
  EXPECT_EQ(SendMessageW(edit, EM_GETFIRSTVISIBLELINE, 0, 0), lines - 1);
  // Back to the start, so that the picture shows the beginning of the text.
  SendMessageW(edit, EM_LINESCROLL, 0, -100);
  EXPECT_TRUE(platform::SaveWindowPng(parent, PictureDir() + "/multiline_edit.png"));
  platform::DestroyHeadlessWindow(parent);
}

std::vector<std::pair<UINT, int>> g_headerNotes;  // (code, column or item)

// Parent of list views with a header. It records the list's column click and also two of the
// header's own codes, so that a header notification reaching this far would show up in the list.
LRESULT CALLBACK HeaderParent(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NOTIFY) {
    auto* h = reinterpret_cast<NMHDR*>(lParam);
    if (h->code == LVN_COLUMNCLICK) g_headerNotes.emplace_back(h->code, reinterpret_cast<NMLISTVIEW*>(lParam)->iSubItem);
    if (h->code == HDN_ITEMCLICKW || h->code == HDN_ITEMCHANGEDW)
      g_headerNotes.emplace_back(h->code, reinterpret_cast<NMHEADERW*>(lParam)->iItem);
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

TEST(CommonControls, HeaderOfAListViewFollowsItsColumns) {
  g_headerNotes.clear();
  WNDCLASSW wc{};
  wc.lpfnWndProc = HeaderParent;
  wc.lpszClassName = u"ZoHeaderParent";
  RegisterClassW(&wc);
  HWND parent = CreateWindowExW(0, u"ZoHeaderParent", u"Columns", WS_POPUP | WS_CAPTION | WS_VISIBLE, 0, 0, 320, 200,
                                nullptr, nullptr, nullptr, nullptr);
  HWND lv = CreateWindowExW(0, WC_LISTVIEWW, u"", WS_CHILD | WS_VISIBLE | LVS_REPORT, 10, 10, 290, 140, parent,
                            reinterpret_cast<HMENU>(7), nullptr, nullptr);
  LVCOLUMNW column{};
  column.mask = LVCF_TEXT | LVCF_WIDTH;
  column.cx = 100;
  column.pszText = const_cast<LPWSTR>(u"Tray");
  SendMessageW(lv, LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&column));
  // The header is a child of the list view, so its notifications go there first and not to this
  // test's parent.
  HWND header = reinterpret_cast<HWND>(SendMessageW(lv, LVM_GETHEADER, 0, 0));
  ASSERT_NE(header, nullptr);
  EXPECT_EQ(GetParent(header), lv);
  EXPECT_EQ(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0), 1);
  // Columns added later, and widths set, reach the header.
  column.pszText = const_cast<LPWSTR>(u"Paper");
  SendMessageW(lv, LVM_INSERTCOLUMNW, 1, reinterpret_cast<LPARAM>(&column));
  SendMessageW(lv, LVM_SETCOLUMNWIDTH, 0, 80);
  EXPECT_EQ(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0), 2);
  WCHAR text[16] = {};
  // Text and width are both asked for; the mask tells the header which fields to fill. The text
  // comes from the column inserted after the header was already in use.
  HDITEMW item{};
  item.mask = HDI_TEXT | HDI_WIDTH;
  item.pszText = text;
  item.cchTextMax = 16;
  ASSERT_TRUE(SendMessageW(header, HDM_GETITEMW, 1, reinterpret_cast<LPARAM>(&item)));
  EXPECT_EQ(std::u16string(text), u"Paper");
  EXPECT_EQ(item.cxy, 100);
  RECT first{};
  SendMessageW(header, HDM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&first));
  // The right end of the first head is the new width of 80, not the 100 it was created with.
  EXPECT_EQ(first.right, 80);
  // A width set through the header is the column's.
  item.mask = HDI_WIDTH;
  item.cxy = 150;
  EXPECT_TRUE(SendMessageW(header, HDM_SETITEMW, 1, reinterpret_cast<LPARAM>(&item)));
  EXPECT_EQ(SendMessageW(lv, LVM_GETCOLUMNWIDTH, 1, 0), 150);
  // A click on the second head is a column click.
  HDHITTESTINFO hit{};
  // The first head ends at 80, so x = 90 is in the second, which now runs from 80 to 230.
  hit.pt = {90, 5};
  EXPECT_EQ(SendMessageW(header, HDM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)), 1);
  EXPECT_EQ(hit.flags, UINT{HHT_ONHEADER});
  PostMessageW(header, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(90, 5));
  PostMessageW(header, WM_LBUTTONUP, 0, MAKELPARAM(90, 5));
  platform::PumpMessages();
  // Exactly one note, though the list was cleared before the columns were made. The parent gets
  // the click in the list view's form, with no HDN code beside it, neither for the click nor for
  // the width set through the header.
  EXPECT_EQ(g_headerNotes, (std::vector<std::pair<UINT, int>>{{LVN_COLUMNCLICK, 1}}));
  SendMessageW(lv, LVM_DELETECOLUMN, 0, 0);
  EXPECT_EQ(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0), 1);
  EXPECT_TRUE(platform::SaveWindowPng(parent, PictureDir() + "/list_view_header.png"));
  DestroyWindow(parent);
}

// A list view adds its vertical bar only once its rows do not fit under the header (never
// under LVS_NOSCROLL), and its header spans its width past the last column.
TEST(CommonControls, ListViewScrollBarAndHeaderSpanFollowTheContent) {
  HWND parent = CreateWindowExW(0, u"STATIC", u"", WS_POPUP | WS_VISIBLE, 0, 0, 420, 160, nullptr, nullptr, nullptr,
                                nullptr);
  // Creates a report list 200 x 120 pixels in size with one column 80 wide, which leaves 120
  // pixels to the right of it for checking the header's span.
  auto make = [&](int x, DWORD style) {
    HWND lv = CreateWindowExW(0, WC_LISTVIEWW, u"", WS_CHILD | WS_VISIBLE | LVS_REPORT | style, x, 0, 200, 120, parent,
                              nullptr, nullptr, nullptr);
    LVCOLUMNW column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH;
    column.cx = 80;
    column.pszText = const_cast<LPWSTR>(u"Code");
    SendMessageW(lv, LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&column));
    return lv;
  };
  HWND lv = make(0, 0), fixed = make(210, LVS_NOSCROLL);
  // Rows are inserted at index i, so a second call puts its rows before the old ones. They share
  // one text, so the order does not matter here, only the number.
  auto add = [](HWND list, int n) {
    for (int i = 0; i < n; ++i) {
      LVITEMW item{};
      item.mask = LVIF_TEXT;
      item.iItem = i;
      item.pszText = const_cast<LPWSTR>(u"1111");
      SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
    }
  };
  add(lv, 3);
  add(fixed, 20);
  RECT client{};
  // The WS_VSCROLL bit is the sign of the bar: the list view sets it when the bar appears. With 3
  // rows it is missing and the client area keeps the full width.
  EXPECT_EQ(GetWindowLongW(lv, GWL_STYLE) & WS_VSCROLL, 0);
  GetClientRect(lv, &client);
  EXPECT_EQ(client.right, 200);
  {
    HBITMAP picture = platform::RenderWindow(parent);
    HDC dc = CreateCompatibleDC(nullptr);
    SelectObject(dc, picture);
    EXPECT_EQ(GetPixel(dc, 150, 10), GetSysColor(COLOR_BTNFACE)) << "the header past its last column";
    // At the same x but below the header is the list's own background, so the face colour above
    // really belongs to the header.
    EXPECT_EQ(GetPixel(dc, 150, 40), GetSysColor(COLOR_WINDOW));
    DeleteDC(dc);
    DeleteObject(picture);
  }
  // Now 23 rows. The bar takes its width out of the client area, which code that lays out columns
  // has to expect.
  add(lv, 20);
  EXPECT_NE(GetWindowLongW(lv, GWL_STYLE) & WS_VSCROLL, 0);
  GetClientRect(lv, &client);
  EXPECT_EQ(client.right, 200 - GetSystemMetrics(SM_CXVSCROLL));
  // 20 rows do not fit here either, yet LVS_NOSCROLL keeps the bar away.
  EXPECT_EQ(GetWindowLongW(fixed, GWL_STYLE) & WS_VSCROLL, 0);
  EXPECT_TRUE(platform::SaveWindowPng(parent, PictureDir() + "/list_view_scroll.png"));
  DestroyWindow(parent);
}

// A multi-line edit made with WS_VSCROLL keeps its bar, disabled while the lines fit, and
// scrolls over its lines once they do not.
TEST(CommonControls, MultiLineEditScrollBarFollowsItsLines) {
  HWND parent = CreateWindowExW(0, u"STATIC", u"", WS_POPUP | WS_VISIBLE, 0, 0, 220, 120, nullptr, nullptr, nullptr,
                                nullptr);
  HWND edit = CreateWindowExW(0, u"EDIT", u"one line", WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE, 0, 0, 200, 60,
                              parent, nullptr, nullptr, nullptr);
  SCROLLINFO info{sizeof info, SIF_ALL, 0, 0, 0, 0, 0};
  EXPECT_NE(GetWindowLongW(edit, GWL_STYLE) & WS_VSCROLL, 0) << "kept while the text fits";
  ASSERT_TRUE(GetScrollInfo(edit, SB_VERT, &info));
  // The scroll range counts lines from 0, so its maximum is the number of lines less one: 0 for
  // one line and 9 for the ten set below.
  EXPECT_EQ(info.nMax, 0);
  SetWindowTextW(edit, u"1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n10");
  ASSERT_TRUE(GetScrollInfo(edit, SB_VERT, &info));
  EXPECT_EQ(info.nMax, 9);
  // The page is the number of lines that fit. The exact number depends on the font, so only its
  // limits are checked: more than one line, fewer than the ten there are.
  EXPECT_GT(info.nPage, 1u);
  EXPECT_LT(info.nPage, 10u);
  EXPECT_TRUE(platform::SaveWindowPng(parent, PictureDir() + "/edit_scroll.png"));
  DestroyWindow(parent);
}

// The selected tab stands 2 pixels higher than the others and joins its page: no line of
// the page's edge under it, the edge's light line under the others.
TEST(CommonControls, SelectedTabJoinsItsPage) {
  HWND parent = CreateWindowExW(0, u"STATIC", u"", WS_POPUP | WS_VISIBLE, 0, 0, 320, 120, nullptr, nullptr, nullptr,
                                nullptr);
  HWND tab = CreateWindowExW(0, WC_TABCONTROLW, u"", WS_CHILD | WS_VISIBLE, 10, 10, 300, 100, parent, nullptr, nullptr,
                             nullptr);
  for (const char16_t* name : {u"Setup", u"Paper", u"Quality"}) {
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = const_cast<LPWSTR>(name);
    SendMessageW(tab, TCM_INSERTITEMW, 3, reinterpret_cast<LPARAM>(&item));
  }
  SendMessageW(tab, TCM_SETCURSEL, 1, 0);
  RECT selected{}, other{};
  // The rectangles are the tabs' places whether selected or not; the 2 pixels of growth are drawn
  // outside them. The checks below depend on this, as they look one pixel above and below.
  SendMessageW(tab, TCM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&selected));
  SendMessageW(tab, TCM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&other));
  HBITMAP picture = platform::RenderWindow(parent);
  HDC dc = CreateCompatibleDC(nullptr);
  SelectObject(dc, picture);
  const COLORREF white = GetSysColor(COLOR_BTNHIGHLIGHT), face = GetSysColor(COLOR_BTNFACE);
  // Colour at the horizontal middle of a tab. The rectangles are relative to the tab control,
  // which stands at (10, 10) in the picture, hence the two tens.
  auto at = [&](const RECT& r, int y) { return GetPixel(dc, 10 + (r.left + r.right) / 2, 10 + y); };
  for (int y : {selected.bottom, selected.bottom + 1}) EXPECT_EQ(at(selected, y), face) << "under the selected tab";
  EXPECT_EQ(at(other, other.bottom + 1), white) << "the page's edge under another tab";
  // The light top edge is at top - 1 for the selected tab and at top + 1 for the other, which
  // makes the 2 pixels between them.
  EXPECT_EQ(at(selected, selected.top - 1), white) << "the selected tab's top edge, 2 pixels up";
  EXPECT_EQ(at(other, other.top - 1), face);
  EXPECT_EQ(at(other, other.top + 1), white);
  DeleteDC(dc);
  DeleteObject(picture);
  EXPECT_TRUE(platform::SaveWindowPng(parent, PictureDir() + "/tab_control.png"));
  // Only the tabs take the mouse; the display area lets a click through to the page under it.
  auto hit = [&](LONG x, LONG y) {
    POINT p{x, y};
    ClientToScreen(tab, &p);
    return SendMessageW(tab, WM_NCHITTEST, 0, MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y)));
  };
  EXPECT_EQ(hit((other.left + other.right) / 2, (other.top + other.bottom) / 2), HTCLIENT);
  // (150, 70) lies below the row of tabs. HTTRANSPARENT sends the mouse on to the window
  // underneath, without which controls on a page would get no clicks there.
  EXPECT_EQ(hit(150, 70), HTTRANSPARENT);
  DestroyWindow(parent);
}

std::vector<std::pair<UINT, int>> g_exNotes;  // (message or code, id or item)

// Parent for the tooltip and the ComboBoxEx tests, which share g_exNotes and clear it at their
// start. It supplies the text for tools that have none of their own and notes WM_COMMAND as
// notification code and control id.
LRESULT CALLBACK TipParent(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NOTIFY) {
    auto* h = reinterpret_cast<NMHDR*>(lParam);
    if (h->code == TTN_GETDISPINFOW) {
      auto* info = reinterpret_cast<NMTTDISPINFOW*>(lParam);
      // Nine characters and the terminator, written into the buffer inside the structure.
      std::char_traits<char16_t>::copy(info->szText, u"Asked for", 10);
      // For a tool identified by its window, idFrom is the window handle. It is cut down to an int
      // here, and the expected list does the same.
      g_exNotes.emplace_back(h->code, static_cast<int>(h->idFrom));
    } else if (h->code == TTN_SHOW) {
      g_exNotes.emplace_back(h->code, static_cast<int>(h->idFrom));
    }
    return 0;
  }
  if (message == WM_COMMAND) {
    g_exNotes.emplace_back(HIWORD(wParam), LOWORD(wParam));
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

// A list view's header draws a column's sort mark at the column's right end: a triangle
// pointing up for HDF_SORTUP, down for HDF_SORTDOWN, none without either.
TEST(CommonControls, HeaderDrawsSortMarks) {
  HWND parent = CreateWindowExW(0, u"STATIC", u"", WS_POPUP | WS_VISIBLE, 0, 0, 300, 100, nullptr, nullptr, nullptr,
                                nullptr);
  HWND lv = CreateWindowExW(0, WC_LISTVIEWW, u"", WS_CHILD | WS_VISIBLE | LVS_REPORT, 0, 0, 300, 100, parent, nullptr,
                            nullptr, nullptr);
  for (int i = 0; i < 3; ++i) {
    LVCOLUMNW column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH;
    column.cx = 80;
    column.pszText = const_cast<LPWSTR>(u"Model");
    SendMessageW(lv, LVM_INSERTCOLUMNW, i, reinterpret_cast<LPARAM>(&column));
  }
  HWND header = reinterpret_cast<HWND>(SendMessageW(lv, LVM_GETHEADER, 0, 0));
  ASSERT_NE(header, nullptr);
  const int marks[] = {HDF_SORTUP, HDF_SORTDOWN, 0};
  for (int i = 0; i < 3; ++i) {
    HDITEMW item{};
    item.mask = HDI_FORMAT;
    // The format is read first and the mark added to it, so the head keeps its other format bits,
    // such as the alignment.
    ASSERT_TRUE(SendMessageW(header, HDM_GETITEMW, i, reinterpret_cast<LPARAM>(&item)));
    item.fmt |= marks[i];
    SendMessageW(header, HDM_SETITEMW, i, reinterpret_cast<LPARAM>(&item));
  }
  HBITMAP picture = platform::RenderWindow(parent);
  HDC dc = CreateCompatibleDC(nullptr);
  SelectObject(dc, picture);
  // Each mark's left column, 15 pixels in from its item's right end: its widest row is at the
  // bottom (7 + 4) of a mark pointing up, at the top (7) of one pointing down.
  const COLORREF mark = GetSysColor(COLOR_BTNTEXT), face = GetSysColor(COLOR_BTNFACE);
  // The heads are 80 wide and end at 80, 160 and 240, so the marks start at 65, 145 and 225. The
  // point stands 4 columns further in, at 69 and 149. Testing both ends of a mark tells a triangle
  // from a filled block and one direction from the other.
  struct Case {
    int x, y;
    COLORREF colour;
    const char* what;
  } cases[] = {
      {65, 11, mark, "up: wide end at the bottom"},     {65, 7, face, "up: no wide end at the top"},
      {69, 7, mark, "up: its point at the top"},        {145, 7, mark, "down: wide end at the top"},
      {145, 11, face, "down: no wide end at the bottom"}, {149, 11, mark, "down: its point at the bottom"},
      {225, 7, face, "no mark"},                         {225, 11, face, "no mark"},
  };
  for (const Case& c : cases) EXPECT_EQ(GetPixel(dc, c.x, c.y), c.colour) << c.what;
  DeleteDC(dc);
  DeleteObject(picture);
  EXPECT_TRUE(platform::SaveWindowPng(parent, PictureDir() + "/header_sort_marks.png"));
  DestroyWindow(parent);
}

TEST(CommonControls, OnlyAHeaderOfButtonsIsClicked) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = HeaderParent;
  wc.lpszClassName = u"ZoHeaderParent";
  RegisterClassW(&wc);  // or already registered by the test above
  HWND parent = CreateWindowExW(0, u"ZoHeaderParent", u"Columns", WS_POPUP | WS_VISIBLE, 0, 0, 320, 200, nullptr,
                                nullptr, nullptr, nullptr);
  // A list view style and the column clicks the parent should hear for one press and release on
  // the first head.
  struct Row {
    DWORD style;
    std::vector<std::pair<UINT, int>> columnClicks;
  };
  const Row rows[] = {
      {LVS_REPORT, {{LVN_COLUMNCLICK, 0}}},
      {LVS_REPORT | LVS_NOSORTHEADER, {}},  // heads that do not work as buttons
  };
  for (const Row& row : rows) {
    HWND lv = CreateWindowExW(0, WC_LISTVIEWW, u"", WS_CHILD | WS_VISIBLE | row.style, 10, 10, 290, 140, parent,
                              reinterpret_cast<HMENU>(7), nullptr, nullptr);
    LVCOLUMNW column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH;
    column.cx = 100;
    column.pszText = const_cast<LPWSTR>(u"Tray");
    SendMessageW(lv, LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&column));
    HWND header = reinterpret_cast<HWND>(SendMessageW(lv, LVM_GETHEADER, 0, 0));
    ASSERT_NE(header, nullptr);
    // Cleared for each list view, after its column and header have been set up.
    g_headerNotes.clear();
    PostMessageW(header, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 5));
    PostMessageW(header, WM_LBUTTONUP, 0, MAKELPARAM(20, 5));
    platform::PumpMessages();
    // Only column clicks are compared, as HeaderParent also records codes of the header itself.
    std::vector<std::pair<UINT, int>> columnClicks;
    for (const auto& n : g_headerNotes)
      if (n.first == LVN_COLUMNCLICK) columnClicks.push_back(n);
    EXPECT_EQ(columnClicks, row.columnClicks) << "style " << std::hex << row.style;
    // The next list view takes the same place and id, so this one has to go first.
    DestroyWindow(lv);
  }
  DestroyWindow(parent);
}

TEST(CommonControls, TooltipsShowTheToolsTextWhenPointedAt) {
  g_exNotes.clear();
  WNDCLASSW wc{};
  wc.lpfnWndProc = TipParent;
  wc.lpszClassName = u"ZoTipParent";
  RegisterClassW(&wc);
  HWND parent = CreateWindowExW(0, u"ZoTipParent", u"Tips", WS_POPUP | WS_CAPTION | WS_VISIBLE, 0, 0, 300, 160,
                                nullptr, nullptr, nullptr, nullptr);
  HWND button = CreateWindowExW(0, u"BUTTON", u"Staple", WS_CHILD | WS_VISIBLE, 10, 10, 80, 24, parent,
                                reinterpret_cast<HMENU>(21), nullptr, nullptr);
  HWND other = CreateWindowExW(0, u"BUTTON", u"Punch", WS_CHILD | WS_VISIBLE, 100, 10, 80, 24, parent,
                               reinterpret_cast<HMENU>(22), nullptr, nullptr);
  HWND plain = CreateWindowExW(0, u"BUTTON", u"Fold", WS_CHILD | WS_VISIBLE, 190, 10, 80, 24, parent,
                               reinterpret_cast<HMENU>(23), nullptr, nullptr);
  // Created without a size; a tooltip takes its place and size when it is shown. It is a popup
  // owned by the parent and not a child, so the parent's edges do not clip it.
  HWND tip = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP, 0, 0, 0, 0, parent,
                             nullptr, nullptr, nullptr);
  ASSERT_NE(tip, nullptr);
  TTTOOLINFOW tool{};
  tool.cbSize = sizeof tool;
  // TTF_IDISHWND makes uId a window handle, so the tool is the whole button. TTF_SUBCLASS lets the
  // tooltip watch that window's mouse messages itself, with no relaying by the parent.
  tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  tool.hwnd = parent;
  tool.uId = reinterpret_cast<UINT_PTR>(button);
  tool.lpszText = const_cast<LPWSTR>(u"Staples the pages");
  EXPECT_TRUE(SendMessageW(tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool)));
  tool.uId = reinterpret_cast<UINT_PTR>(other);
  // No text is stored for this tool. The tooltip asks the parent each time it needs one, which is
  // where "Asked for" comes from.
  tool.lpszText = LPSTR_TEXTCALLBACKW;
  EXPECT_TRUE(SendMessageW(tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool)));
  EXPECT_EQ(SendMessageW(tip, TTM_GETTOOLCOUNT, 0, 0), 2);

  EXPECT_EQ(platform::UserHover(button), u"Staples the pages");
  EXPECT_TRUE(IsWindowVisible(tip));
  EXPECT_EQ(platform::UserHover(other), u"Asked for");
  EXPECT_EQ(platform::UserHover(plain), u"") << "no tool for it";
  // The text changed, read back, and the tool removed.
  tool.uId = reinterpret_cast<UINT_PTR>(button);
  tool.lpszText = const_cast<LPWSTR>(u"Two staples");
  SendMessageW(tip, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
  WCHAR text[80] = {};
  // The same field is now the output buffer, whose size of 80 characters goes in wParam.
  tool.lpszText = text;
  SendMessageW(tip, TTM_GETTEXTW, 80, reinterpret_cast<LPARAM>(&tool));
  EXPECT_EQ(std::u16string(text), u"Two staples");
  EXPECT_TRUE(platform::SaveWindowPng(tip, PictureDir() + "/tooltip.png"));
  SendMessageW(tip, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  EXPECT_EQ(platform::UserHover(button), u"");
  SendMessageW(tip, TTM_ACTIVATE, FALSE, 0);
  EXPECT_EQ(platform::UserHover(other), u"") << "an inactive tooltip shows nothing";
  const UINT_PTR otherId = reinterpret_cast<UINT_PTR>(other);
  // Handles are cut to an int in the same way as in TipParent, so both sides of the comparison
  // agree.
  const int low = static_cast<int>(otherId);
  // The tool with its own text is shown without a question; the other is asked for first and shown
  // after. Hovering over the button without a tool, over the removed tool and under the inactive
  // tooltip leaves no note.
  EXPECT_EQ(g_exNotes, (std::vector<std::pair<UINT, int>>{
                           {TTN_SHOW, static_cast<int>(reinterpret_cast<UINT_PTR>(button))},
                           {TTN_GETDISPINFOW, low},
                           {TTN_SHOW, low},
                       }));
  DestroyWindow(tip);
  DestroyWindow(parent);
}

// A ComboBoxEx draws its items' pictures from its image list before their texts: its field
// shows the selected item's picture, and another picture once the item is given one.
TEST(CommonControls, ComboBoxExDrawsItsItemsPictures) {
  HDC dc = CreateCompatibleDC(nullptr);
  BITMAPINFO info{};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), 8, -4, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HBITMAP strip = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  SelectObject(dc, strip);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 8; ++x) SetPixel(dc, x, y, x < 4 ? RGB(255, 0, 0) : RGB(0, 0, 255));
  // Releases the strip from its DC so that the image list can read it.
  DeleteDC(dc);
  HIMAGELIST pictures = ImageList_Create(4, 4, ILC_COLOR32, 2, 2);
  ASSERT_EQ(ImageList_Add(pictures, strip, nullptr), 0);
  HWND parent = CreateWindowExW(0, u"STATIC", u"", WS_POPUP | WS_VISIBLE, 0, 0, 200, 140, nullptr, nullptr, nullptr,
                                nullptr);
  HWND ex = CreateWindowExW(0, WC_COMBOBOXEXW, u"", WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, 10, 10, 150, 120, parent,
                            reinterpret_cast<HMENU>(31), nullptr, nullptr);
  SendMessageW(ex, CBEM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(pictures));
  COMBOBOXEXITEMW item{};
  item.mask = CBEIF_TEXT | CBEIF_IMAGE;
  // Index -1 appends the item.
  item.iItem = -1;
  item.pszText = const_cast<LPWSTR>(u"Office");
  item.iImage = 0;
  ASSERT_EQ(SendMessageW(ex, CBEM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)), 0);
  SendMessageW(ex, CB_SETCURSEL, 0, 0);
  // Counts the pixels of one colour in the whole picture, so the test need not know where the
  // field draws its image. A picture drawn whole gives 4 * 4 = 16, and a clipped, stretched or
  // doubled one gives another number.
  auto shows = [&](COLORREF colour) {
    HBITMAP picture = platform::RenderWindow(parent);
    HDC at = CreateCompatibleDC(nullptr);
    SelectObject(at, picture);
    int found = 0;
    for (int y = 0; y < 140; ++y)
      for (int x = 0; x < 200; ++x) found += GetPixel(at, x, y) == colour;
    DeleteDC(at);
    DeleteObject(picture);
    return found;
  };
  EXPECT_EQ(shows(RGB(255, 0, 0)), 16) << "the first picture, whole";
  EXPECT_EQ(shows(RGB(0, 0, 255)), 0);
  // With just the image in the mask the item keeps its text.
  item.mask = CBEIF_IMAGE;
  item.iItem = 0;
  item.iImage = 1;
  ASSERT_TRUE(SendMessageW(ex, CBEM_SETITEMW, 0, reinterpret_cast<LPARAM>(&item)));
  InvalidateRect(ex, nullptr, TRUE);
  EXPECT_EQ(shows(RGB(255, 0, 0)), 0);
  EXPECT_EQ(shows(RGB(0, 0, 255)), 16) << "the picture the item was given";
  // The window goes before the image list it draws from. The ComboBoxEx does not own the list, so
  // the test destroys it.
  DestroyWindow(parent);
  ImageList_Destroy(pictures);
  DeleteObject(strip);
}

TEST(CommonControls, ComboBoxExItemsCarryImagesAndTheirNotificationsAreItsOwn) {
  g_exNotes.clear();
  WNDCLASSW wc{};
  wc.lpfnWndProc = TipParent;
  wc.lpszClassName = u"ZoTipParent";
  RegisterClassW(&wc);
  HWND parent = CreateWindowExW(0, u"ZoTipParent", u"Bins", WS_POPUP | WS_CAPTION | WS_VISIBLE, 0, 0, 300, 160,
                                nullptr, nullptr, nullptr, nullptr);
  HWND ex = CreateWindowExW(0, WC_COMBOBOXEXW, u"", WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, 10, 10, 150, 120, parent,
                            reinterpret_cast<HMENU>(31), nullptr, nullptr);
  ASSERT_NE(ex, nullptr);
  // A ComboBoxEx wraps an ordinary combo box, a child window of its own, and passes the CB_
  // messages sent to it on to that child.
  HWND combo = reinterpret_cast<HWND>(SendMessageW(ex, CBEM_GETCOMBOCONTROL, 0, 0));
  ASSERT_NE(combo, nullptr);
  const char16_t* names[] = {u"Upper tray", u"Lower tray", u"Manual feed"};
  // Each field gets its own value for each item, so a mixed-up field or row would show. Item 1 has
  // image 1, selected image 11, indent 1 and lParam 101, the values read back below.
  for (int i = 0; i < 3; ++i) {
    COMBOBOXEXITEMW item{};
    item.mask = CBEIF_TEXT | CBEIF_IMAGE | CBEIF_SELECTEDIMAGE | CBEIF_LPARAM | CBEIF_INDENT;
    item.iItem = -1;
    item.pszText = const_cast<LPWSTR>(names[i]);
    item.iImage = i;
    item.iSelectedImage = i + 10;
    item.iIndent = i % 2;
    item.lParam = 100 + i;
    EXPECT_EQ(SendMessageW(ex, CBEM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)), i);
  }
  EXPECT_EQ(SendMessageW(ex, CB_GETCOUNT, 0, 0), 3);
  EXPECT_EQ(SendMessageW(ex, CB_GETITEMDATA, 2, 0), 102);
  EXPECT_TRUE(platform::UserSelect(ex, 1));
  EXPECT_EQ(SendMessageW(ex, CB_GETCURSEL, 0, 0), 1);
  COMBOBOXEXITEMW got{};
  WCHAR text[32] = {};
  got.mask = CBEIF_TEXT | CBEIF_IMAGE | CBEIF_SELECTEDIMAGE | CBEIF_LPARAM | CBEIF_INDENT;
  got.iItem = -1;  // the selection
  got.pszText = text;
  got.cchTextMax = 32;
  ASSERT_TRUE(SendMessageW(ex, CBEM_GETITEMW, 0, reinterpret_cast<LPARAM>(&got)));
  EXPECT_EQ(std::u16string(text), u"Lower tray");
  EXPECT_EQ(got.iImage, 1);
  EXPECT_EQ(got.iSelectedImage, 11);
  EXPECT_EQ(got.iIndent, 1);
  EXPECT_EQ(got.lParam, 101);
  // The child's selection change reaches the parent from the ComboBoxEx's id.
  bool selChange = false;
  // Both the code and the id have to match in one note. Id 31 is that of the ComboBoxEx, so
  // parents can handle it like a plain combo box.
  for (const auto& [code, id] : g_exNotes) selChange |= code == CBN_SELCHANGE && id == 31;
  EXPECT_TRUE(selChange);
  // Deleting keeps the extra data in step with the texts.
  SendMessageW(ex, CBEM_DELETEITEM, 0, 0);
  // The item that was at 2 is now at 1, and its lParam of 102 has moved with its text.
  got.iItem = 1;
  ASSERT_TRUE(SendMessageW(ex, CBEM_GETITEMW, 0, reinterpret_cast<LPARAM>(&got)));
  EXPECT_EQ(std::u16string(text), u"Manual feed");
  EXPECT_EQ(got.lParam, 102);
  DestroyWindow(parent);
}

// The procedure AnsiParent replaced and passes messages on to. It has to be set whenever
// AnsiParent is installed.
WNDPROC g_savedProc = nullptr;
// Which text requests came, in order: the control with its item for the A form, or "wide" for the
// W form.
std::vector<std::string> g_ansiAsked;

// A procedure installed with the A setter, as the driver's sheet sub-classing does: it
// answers the A form of the text callbacks and passes everything else on.
LRESULT CALLBACK AnsiParent(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NOTIFY) {
    auto* h = reinterpret_cast<NMHDR*>(lParam);
    if (h->code == LVN_GETDISPINFOA) {
      auto* info = reinterpret_cast<NMLVDISPINFOA*>(lParam);
      g_ansiAsked.push_back("list " + std::to_string(info->item.iItem));
      // The length is limited by the size the control gave. The space after \xE9 also ends the
      // escape, which would otherwise take in any hexadecimal digits that follow.
      std::snprintf(info->item.pszText, static_cast<size_t>(info->item.cchTextMax), "Caf\xE9 %d", info->item.iItem);
      return 0;
    }
    if (h->code == TVN_GETDISPINFOA) {
      auto* info = reinterpret_cast<NMTVDISPINFOA*>(lParam);
      g_ansiAsked.push_back("tree");
      std::snprintf(info->item.pszText, static_cast<size_t>(info->item.cchTextMax), "Bin");
      return 0;
    }
    // Noted but not answered: the request goes on to the saved procedure, so such a text stays
    // without an answer from here.
    if (h->code == LVN_GETDISPINFOW || h->code == TVN_GETDISPINFOW) g_ansiAsked.push_back("wide");
  }
  return CallWindowProcA(g_savedProc, window, message, wParam, lParam);
}

TEST(CommonControls, TextCallbacksInTheAFormForAnAnsiParent) {
  g_ansiAsked.clear();
  HWND parent = platform::CreateHeadlessWindow(u"Ansi", nullptr);
  ASSERT_TRUE(IsWindowUnicode(parent));
  // Which setter is used decides the window's kind: the A form turns a Unicode window into an ANSI
  // one. It has to happen before the controls are created, as they ask the parent for its format
  // at that time.
  g_savedProc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(parent, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(AnsiParent)));
  EXPECT_FALSE(IsWindowUnicode(parent));
  EXPECT_EQ(SendMessageW(parent, WM_NOTIFYFORMAT, 0, NF_QUERY), NFR_ANSI);
  HWND lv = CreateWindowExW(0, WC_LISTVIEWW, u"", WS_CHILD | WS_VISIBLE | LVS_REPORT, 0, 0, 200, 100, parent,
                            reinterpret_cast<HMENU>(3), nullptr, nullptr);
  LVCOLUMNW column{};
  column.mask = LVCF_WIDTH;
  column.cx = 100;
  SendMessageW(lv, LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&column));
  LVITEMW item{};
  item.mask = LVIF_TEXT;
  item.iItem = 0;
  item.pszText = LPSTR_TEXTCALLBACKW;
  SendMessageW(lv, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
  WCHAR text[32] = {};
  // The item is reused for reading, so the callback marker gives way to a real buffer.
  item.pszText = text;
  item.cchTextMax = 32;
  SendMessageW(lv, LVM_GETITEMTEXTW, 0, reinterpret_cast<LPARAM>(&item));
  EXPECT_EQ(std::u16string(text), u"Caf\u00E9 0") << "the A text in the ANSI code page";

  HWND tv = CreateWindowExW(0, u"SysTreeView32", u"", WS_CHILD | WS_VISIBLE, 0, 100, 200, 100, parent,
                            reinterpret_cast<HMENU>(4), nullptr, nullptr);
  TVINSERTSTRUCTW insert{};
  insert.hParent = TVI_ROOT;
  insert.hInsertAfter = TVI_LAST;
  insert.item.mask = TVIF_TEXT;
  insert.item.pszText = LPSTR_TEXTCALLBACKW;
  auto node = reinterpret_cast<HTREEITEM>(SendMessageW(tv, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert)));
  TVITEMW got{};
  got.mask = TVIF_TEXT;
  got.hItem = node;
  got.pszText = text;
  got.cchTextMax = 32;
  SendMessageW(tv, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&got));
  EXPECT_EQ(std::u16string(text), u"Bin");
  // One question per text read, both in the A form. No "wide" entry appears, so the controls did
  // not try the W form as well.
  EXPECT_EQ(g_ansiAsked, (std::vector<std::string>{"list 0", "tree"}));

  // Back to a W procedure: the controls ask again on NF_REQUERY and use the W form.
  SetWindowLongPtrW(parent, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(AnsiParent));
  EXPECT_TRUE(IsWindowUnicode(parent));
  // A control remembers the format it was told. Without the requery the list view would go on
  // sending the A form to a parent that is now Unicode.
  SendMessageW(lv, WM_NOTIFYFORMAT, reinterpret_cast<WPARAM>(parent), NF_REQUERY);
  SendMessageW(lv, LVM_GETITEMTEXTW, 0, reinterpret_cast<LPARAM>(&item));
  EXPECT_EQ(g_ansiAsked.back(), "wide");
  platform::DestroyHeadlessWindow(parent);

  // A dialog made by the A calls is an A window; the dialog it opens is not.
  HWND dialog = CreateDialogParamA(TestModule(), MAKEINTRESOURCEA(IDD_COMMON), nullptr, Proc, 0);
  ASSERT_NE(dialog, nullptr);
  EXPECT_FALSE(IsWindowUnicode(dialog));
  HWND wide = CreateDialogParamW(TestModule(), MAKEINTRESOURCEW(IDD_COMMON), nullptr, Proc, 0);
  EXPECT_TRUE(IsWindowUnicode(wide));
  DestroyWindow(wide);
  DestroyWindow(dialog);
}

}  // namespace

// What a user reads in a picture of controls: a disabled drop-down list is still a sunken field
// (not a bare arrow on the dialog's face), an edit's text that does not fit stops at the edit's
// edge (never drawn over its border), and the dialog font's "]" keeps the bars at its ends.
TEST(ControlPictures, FieldsKeepTheirEdgesAndTextItsStrokes) {
  HWND parent = CreateWindowExW(0, u"STATIC", u"", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100, nullptr, nullptr, nullptr,
                                nullptr);
  HFONT font = CreateFontW(-11, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                           CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, u"MS Shell Dlg");
  HWND combo = CreateWindowExW(0, u"COMBOBOX", u"", WS_CHILD | WS_VISIBLE | WS_DISABLED | CBS_DROPDOWNLIST, 10, 10,
                               100, 21, parent, nullptr, nullptr, nullptr);
  HWND edit = CreateWindowExW(WS_EX_CLIENTEDGE, u"EDIT", u"100%100%", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 10, 40,
                              30, 20, parent, nullptr, nullptr, nullptr);
  HWND label = CreateWindowExW(0, u"STATIC", u"]", WS_CHILD | WS_VISIBLE, 10, 70, 20, 16, parent, nullptr, nullptr,
                               nullptr);
  // Without this message the controls would draw with a default font, and the check of the "]"
  // would be about the wrong glyph.
  for (HWND control : {combo, edit, label}) SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  HBITMAP picture = platform::RenderWindow(parent);
  ASSERT_NE(picture, nullptr);
  // The combo box starts at (10, 10), so rows 10 and 11 are the outer and inner lines of its top
  // edge. x = 40 is well away from its corners and its arrow.
  EXPECT_EQ(pixels::PixelOf(picture, 40, 10), GetSysColor(COLOR_BTNSHADOW)) << "the disabled field's sunken edge";
  EXPECT_EQ(pixels::PixelOf(picture, 40, 11), GetSysColor(COLOR_3DDKSHADOW)) << "the disabled field's sunken edge";
  // The edit covers x from 10 to 40 and y from 40 to 60, and its client edge is 2 pixels wide.
  // Columns 38 and 39, and rows 58 and 59 in the next check, are therefore border, where no black
  // text pixel may appear.
  EXPECT_EQ(pixels::CountColour(picture, RECT{38, 40, 40, 60}, RGB(0, 0, 0)), 0) << "text over the edit's right edge";
  EXPECT_EQ(pixels::CountColour(picture, RECT{10, 58, 40, 60}, RGB(0, 0, 0)), 0) << "text over the edit's bottom edge";
  int stem = -1;  // the rightmost inked column of "]"
  // Scans the label from its right end and stops at the first column with ink, which for "]" is
  // the upright stroke.
  for (int x = 29; x >= 10 && stem < 0; --x)
    if (pixels::CountColour(picture, RECT{x, 70, x + 1, 86}, RGB(0, 0, 0))) stem = x;
  ASSERT_GE(stem, 10) << "no \"]\" drawn";
  // The bars lie to the left of the stroke. At least one pixel for each of the two is asked for,
  // so a glyph reduced to a plain upright line fails.
  EXPECT_GE(pixels::CountColour(picture, RECT{10, 70, stem, 86}, RGB(0, 0, 0)), 2) << "the bars of \"]\"";
  EXPECT_TRUE(platform::SaveWindowPng(parent, PictureDir() + "/control_edges.png"));
  DeleteObject(picture);
  DestroyWindow(parent);
  // The controls only borrow the font, so it is deleted after they are destroyed.
  DeleteObject(font);
}
