// A dialog from a template compiled by rescomp (ZoTestDlg.dll), driven as a user would:
// typing, Tab, Space, arrows, picking list items, Return. The dialog procedure's messages
// are compared with the order Windows sends them in; its pictures are checked by pixels.
// Pictures go to $ZO_WINDOW_PNG_DIR when set (for a person to look at), else the test's
// temporary folder.
#include <windows.h>

#include "win/commctrl.h"
#include "win/dialog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/text.h"
#include "platform/settings.h"
#include "platform/ui.h"
#include "testdlg_ids.h"
#include "zotest.h"

namespace {

struct Entry {
  UINT message;
  int id;    // WM_COMMAND: the control id
  int code;  // WM_COMMAND: the notification; WM_SHOWWINDOW: shown
  bool operator==(const Entry& o) const { return message == o.message && id == o.id && code == o.code; }
};

std::ostream& operator<<(std::ostream& os, const Entry& e) {
  return os << "{" << e.message << ", " << e.id << ", " << e.code << "}";
}

struct Result {
  std::u16string name;
  UINT copies = 0;
  BOOL copiesValid = FALSE;
  UINT collate = 0;
  UINT landscape = 0;
  LRESULT paper = -1;
  LRESULT tray = -1;
};

std::vector<Entry> g_log;
Result g_result;

INT_PTR CALLBACK JobSettingsProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_SETFONT:
    case WM_DESTROY:
      g_log.push_back({message, 0, 0});
      return FALSE;
    case WM_SHOWWINDOW:
      g_log.push_back({message, 0, static_cast<int>(wParam)});
      return FALSE;
    case WM_INITDIALOG: {
      g_log.push_back({message, 0, 0});
      for (const char16_t* paper : {u"A4", u"Letter", u"Legal"})
        SendDlgItemMessageW(dialog, IDC_PAPER, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(paper));
      SendDlgItemMessageW(dialog, IDC_PAPER, CB_SETCURSEL, 0, 0);
      for (const char16_t* tray : {u"Auto", u"Tray 1", u"Tray 2", u"Manual"})
        SendDlgItemMessageW(dialog, IDC_TRAYS, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(tray));
      SetDlgItemTextW(dialog, IDC_NAME, u"Untitled");
      SetDlgItemInt(dialog, IDC_COPIES, 1, FALSE);
      CheckRadioButton(dialog, IDC_PORTRAIT, IDC_LANDSCAPE, IDC_PORTRAIT);
      return TRUE;
    }
    case WM_COMMAND:
      g_log.push_back({message, LOWORD(wParam), HIWORD(wParam)});
      if (LOWORD(wParam) == IDOK) {
        WCHAR name[64];
        GetDlgItemTextW(dialog, IDC_NAME, name, 64);
        g_result.name = name;
        g_result.copies = GetDlgItemInt(dialog, IDC_COPIES, &g_result.copiesValid, FALSE);
        g_result.collate = IsDlgButtonChecked(dialog, IDC_COLLATE);
        g_result.landscape = IsDlgButtonChecked(dialog, IDC_LANDSCAPE);
        g_result.paper = SendDlgItemMessageW(dialog, IDC_PAPER, CB_GETCURSEL, 0, 0);
        g_result.tray = SendDlgItemMessageW(dialog, IDC_TRAYS, LB_GETCURSEL, 0, 0);
        EndDialog(dialog, IDOK);
      } else if (LOWORD(wParam) == IDCANCEL) {
        EndDialog(dialog, IDCANCEL);
      }
      return TRUE;
    default:
      return FALSE;
  }
}

HMODULE TestModule() {
  static HMODULE module = LoadLibraryW(platform::Utf8ToUtf16(std::string(ZO_TEST_MODULE_DIR) + "/ZoTestDlg.dll").c_str());
  return module;
}

std::string PictureDir() {
  const char* dir = std::getenv("ZO_WINDOW_PNG_DIR");
  return dir && *dir ? dir : zotest::TempDir();
}

// The colour of a pixel of a rendered picture, with the rectangle's own origin.
struct Picture {
  HBITMAP bitmap = nullptr;
  HDC dc = nullptr;
  explicit Picture(HWND window) : bitmap(platform::RenderWindow(window)), dc(CreateCompatibleDC(nullptr)) {
    SelectObject(dc, bitmap);
  }
  ~Picture() {
    DeleteDC(dc);
    DeleteObject(bitmap);
  }
  COLORREF At(int x, int y) const { return GetPixel(dc, x, y); }
};

// The rectangle of a control inside the picture of its top-level window.
RECT InPicture(HWND dialog, HWND control) {
  RECT d{}, c{};
  GetWindowRect(dialog, &d);
  GetWindowRect(control, &c);
  OffsetRect(&c, -d.left, -d.top);
  return c;
}

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kGrey = RGB(128, 128, 128);

int Count(const Picture& p, RECT r, COLORREF color) {
  int n = 0;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) n += p.At(x, y) == color;
  return n;
}

TEST(Dialog, DrivenAsAUserInWindowsMessageOrder) {
  ASSERT_NE(TestModule(), nullptr);
  g_log.clear();
  platform::ClearDialogSteps();
  platform::AddDialogSteps({
      [](HWND d) { platform::UserType(GetDlgItem(d, IDC_NAME), u"Report"); },
      [](HWND) { platform::UserKey(VK_TAB); },
      [](HWND d) { platform::UserType(GetDlgItem(d, IDC_COPIES), u"3x"); },
      [](HWND) { platform::UserKey(VK_TAB); },
      [](HWND) { platform::UserKey(VK_SPACE); },
      [](HWND d) {
        // Tab skips the disabled check box and lands on the checked radio button.
        platform::UserKey(VK_TAB);
        EXPECT_EQ(GetFocus(), GetDlgItem(d, IDC_PORTRAIT));
      },
      [](HWND) { platform::UserKey(VK_DOWN); },
      [](HWND d) { platform::UserSelect(GetDlgItem(d, IDC_PAPER), 1); },
      [](HWND d) { platform::UserSelect(GetDlgItem(d, IDC_TRAYS), 2); },
      [](HWND d) { EXPECT_TRUE(platform::SaveWindowPng(d, PictureDir() + "/job_settings.png")); },
      [](HWND) { platform::UserKey(VK_RETURN); },
  });
  EXPECT_EQ(DialogBoxParamW(TestModule(), MAKEINTRESOURCEW(IDD_JOBSETTINGS), nullptr, JobSettingsProc, 0), IDOK);
  EXPECT_EQ(platform::PendingDialogSteps(), 0u);

  const std::vector<Entry> expected = {
      {WM_SETFONT, 0, 0},
      {WM_INITDIALOG, 0, 0},
      {WM_COMMAND, IDC_NAME, EN_UPDATE}, {WM_COMMAND, IDC_NAME, EN_CHANGE},        // SetDlgItemText
      {WM_COMMAND, IDC_COPIES, EN_UPDATE}, {WM_COMMAND, IDC_COPIES, EN_CHANGE},    // SetDlgItemInt
      {WM_COMMAND, IDC_NAME, EN_SETFOCUS},                                         // first tab stop
      {WM_SHOWWINDOW, 0, TRUE},
      {WM_COMMAND, IDC_NAME, EN_UPDATE}, {WM_COMMAND, IDC_NAME, EN_CHANGE},        // "R" replaces
      {WM_COMMAND, IDC_NAME, EN_UPDATE}, {WM_COMMAND, IDC_NAME, EN_CHANGE},        // "e"
      {WM_COMMAND, IDC_NAME, EN_UPDATE}, {WM_COMMAND, IDC_NAME, EN_CHANGE},        // "p"
      {WM_COMMAND, IDC_NAME, EN_UPDATE}, {WM_COMMAND, IDC_NAME, EN_CHANGE},        // "o"
      {WM_COMMAND, IDC_NAME, EN_UPDATE}, {WM_COMMAND, IDC_NAME, EN_CHANGE},        // "r"
      {WM_COMMAND, IDC_NAME, EN_UPDATE}, {WM_COMMAND, IDC_NAME, EN_CHANGE},        // "t"
      {WM_COMMAND, IDC_NAME, EN_KILLFOCUS}, {WM_COMMAND, IDC_COPIES, EN_SETFOCUS}, // Tab
      {WM_COMMAND, IDC_COPIES, EN_UPDATE}, {WM_COMMAND, IDC_COPIES, EN_CHANGE},    // "3"; "x" refused
      {WM_COMMAND, IDC_COPIES, EN_KILLFOCUS},                                      // Tab to Collate
      {WM_COMMAND, IDC_COLLATE, BN_CLICKED},                                       // Space
      {WM_COMMAND, IDC_LANDSCAPE, BN_CLICKED},                                     // Down arrow
      {WM_COMMAND, IDC_PAPER, CBN_SETFOCUS}, {WM_COMMAND, IDC_PAPER, CBN_DROPDOWN},
      {WM_COMMAND, IDC_PAPER, CBN_SELENDOK}, {WM_COMMAND, IDC_PAPER, CBN_CLOSEUP},
      {WM_COMMAND, IDC_PAPER, CBN_SELCHANGE},
      {WM_COMMAND, IDC_PAPER, CBN_KILLFOCUS}, {WM_COMMAND, IDC_TRAYS, LBN_SETFOCUS},
      {WM_COMMAND, IDC_TRAYS, LBN_SELCHANGE},
      {WM_COMMAND, IDOK, BN_CLICKED},                                              // Return: default button
      {WM_COMMAND, IDC_TRAYS, LBN_KILLFOCUS},
      {WM_SHOWWINDOW, 0, FALSE},
      {WM_DESTROY, 0, 0},
  };
  EXPECT_EQ(g_log, expected);
  EXPECT_EQ(g_result.name, u"Report");
  EXPECT_EQ(g_result.copies, 3u);
  EXPECT_TRUE(g_result.copiesValid);
  EXPECT_EQ(g_result.collate, static_cast<UINT>(BST_CHECKED));
  EXPECT_EQ(g_result.landscape, static_cast<UINT>(BST_CHECKED));
  EXPECT_EQ(g_result.paper, 1);
  EXPECT_EQ(g_result.tray, 2);
}

TEST(Dialog, EscapeCancelsAndAForgottenScriptDoesNotHang) {
  platform::ClearDialogSteps();
  platform::AddDialogSteps({[](HWND) { platform::UserKey(VK_ESCAPE); }});
  EXPECT_EQ(DialogBoxParamW(TestModule(), MAKEINTRESOURCEW(IDD_JOBSETTINGS), nullptr, JobSettingsProc, 0), IDCANCEL);
  platform::SetDialogIdleTime(100);
  const DWORD start = GetTickCount();
  EXPECT_EQ(DialogBoxParamW(TestModule(), MAKEINTRESOURCEW(IDD_JOBSETTINGS), nullptr, JobSettingsProc, 0), IDCANCEL);
  EXPECT_LT(GetTickCount() - start, 2000u);
  platform::SetDialogIdleTime(3000);
  // A template the module does not have.
  EXPECT_EQ(DialogBoxParamW(TestModule(), MAKEINTRESOURCEW(999), nullptr, JobSettingsProc, 0), -1);
}

TEST(Dialog, ControlsArePlacedInDialogUnitsOfTheDialogFont) {
  HWND dialog = CreateDialogParamW(TestModule(), MAKEINTRESOURCEW(IDD_JOBSETTINGS), nullptr, JobSettingsProc, 0);
  ASSERT_NE(dialog, nullptr);
  // "MS Shell Dlg" at 8 points gives base units near Windows' own 6 x 13.
  RECT unit{0, 0, 4, 8};
  MapDialogRect(dialog, &unit);
  EXPECT_GE(unit.right, 5);
  EXPECT_LE(unit.right, 8);
  EXPECT_GE(unit.bottom, 12);
  EXPECT_LE(unit.bottom, 16);
  // The name field sits at (50, 7) and is 100 x 14 units.
  RECT expect{50, 7, 150, 21};
  MapDialogRect(dialog, &expect);
  RECT field{};
  GetWindowRect(GetDlgItem(dialog, IDC_NAME), &field);
  POINT origin{0, 0};
  ClientToScreen(dialog, &origin);
  OffsetRect(&field, -origin.x, -origin.y);
  EXPECT_EQ(field.left, expect.left);
  EXPECT_EQ(field.top, expect.top);
  EXPECT_EQ(field.right, expect.right);
  EXPECT_EQ(field.bottom, expect.bottom);
  // The client area is the template's size.
  RECT client{}, size{0, 0, 226, 142};
  GetClientRect(dialog, &client);
  MapDialogRect(dialog, &size);
  EXPECT_EQ(client.right, size.right);
  EXPECT_EQ(client.bottom, size.bottom);
  // Edits framed in the template are sunken; the template's controls keep their styles.
  EXPECT_TRUE(GetWindowLongW(GetDlgItem(dialog, IDC_NAME), GWL_EXSTYLE) & WS_EX_CLIENTEDGE);
  EXPECT_TRUE(GetWindowLongW(GetDlgItem(dialog, IDC_COPIES), GWL_STYLE) & ES_NUMBER);
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, IDC_STAPLE)));
  DestroyWindow(dialog);
}

TEST(Dialog, ItemCallsAndRadioGroups) {
  HWND dialog = CreateDialogParamW(TestModule(), MAKEINTRESOURCEW(IDD_JOBSETTINGS), nullptr, JobSettingsProc, 0);
  ASSERT_NE(dialog, nullptr);
  struct Case {
    const char16_t* text;
    BOOL isSigned;
    UINT value;
    BOOL translated;
  };
  const Case cases[] = {
      {u"42", FALSE, 42, TRUE},     {u"  7", FALSE, 7, TRUE},        {u"-5", TRUE, static_cast<UINT>(-5), TRUE},
      {u"-5", FALSE, 0, FALSE},     {u"12a", FALSE, 0, FALSE},       {u"", FALSE, 0, FALSE},
      {u"4294967295", FALSE, 4294967295u, TRUE}, {u"4294967296", FALSE, 0, FALSE}, {u"2147483648", TRUE, 0, FALSE},
  };
  for (const Case& c : cases) {
    SetDlgItemTextW(dialog, IDC_NAME, c.text);
    BOOL translated = 2;
    EXPECT_EQ(GetDlgItemInt(dialog, IDC_NAME, &translated, c.isSigned), c.value) << platform::Utf16ToUtf8(c.text);
    EXPECT_EQ(translated, c.translated) << platform::Utf16ToUtf8(c.text);
  }
  CheckRadioButton(dialog, IDC_PORTRAIT, IDC_LANDSCAPE, IDC_LANDSCAPE);
  EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_PORTRAIT), static_cast<UINT>(BST_UNCHECKED));
  EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_LANDSCAPE), static_cast<UINT>(BST_CHECKED));
  // A click on an automatic radio button clears the others of its group.
  platform::UserClick(GetDlgItem(dialog, IDC_PORTRAIT));
  EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_LANDSCAPE), static_cast<UINT>(BST_UNCHECKED));
  EXPECT_EQ(GetFocus(), GetDlgItem(dialog, IDC_PORTRAIT));
  // Shift+Tab goes back to the previous tab stop.
  platform::UserKey(VK_TAB, true);
  EXPECT_EQ(GetFocus(), GetDlgItem(dialog, IDC_COLLATE));
  // WM_NEXTDLGCTL moves the focus as Tab does.
  SendMessageW(dialog, WM_NEXTDLGCTL, 0, FALSE);
  EXPECT_EQ(GetFocus(), GetDlgItem(dialog, IDC_PORTRAIT));
  EXPECT_EQ(GetDlgItem(dialog, 4242), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CONTROL_ID_NOT_FOUND));
  DestroyWindow(dialog);
}

TEST(DialogPictures, CheckedBoxDisabledTextAndFocusAreVisible) {
  HWND dialog = CreateDialogParamW(TestModule(), MAKEINTRESOURCEW(IDD_JOBSETTINGS), nullptr, JobSettingsProc, 0);
  ASSERT_NE(dialog, nullptr);
  ShowWindow(dialog, SW_SHOW);
  HWND collate = GetDlgItem(dialog, IDC_COLLATE);
  HWND staple = GetDlgItem(dialog, IDC_STAPLE);
  RECT c = InPicture(dialog, collate);
  RECT box{c.left + 2, (c.top + c.bottom - 13) / 2 + 2, c.left + 11, (c.top + c.bottom - 13) / 2 + 11};
  SetFocus(GetDlgItem(dialog, IDC_NAME));
  {
    Picture unchecked(dialog);
    EXPECT_EQ(Count(unchecked, box, kBlack), 0);
    EXPECT_GT(Count(unchecked, box, RGB(255, 255, 255)), 40);
  }
  CheckDlgButton(dialog, IDC_COLLATE, BST_CHECKED);
  SetFocus(collate);
  Picture checked(dialog);
  // The tick: black pixels inside the white box.
  EXPECT_GE(Count(checked, box, kBlack), 15);
  // Disabled text is grey: grey pixels and no black ones.
  RECT s = InPicture(dialog, staple);
  RECT label{s.left + 17, s.top, s.right, s.bottom};
  EXPECT_GT(Count(checked, label, kGrey), 10);
  EXPECT_EQ(Count(checked, label, kBlack), 0);
  // Enabled text of the same kind is black.
  RECT collateLabel{c.left + 17, c.top, c.right, c.bottom};
  EXPECT_GT(Count(checked, collateLabel, kBlack), 10);
  // The focused check box shows its focus rectangle: its picture differs from the
  // unfocused one only around the label.
  SetFocus(GetDlgItem(dialog, IDC_NAME));
  Picture unfocused(dialog);
  int differ = 0;
  for (int y = c.top; y < c.bottom; ++y)
    for (int x = c.left; x < c.right; ++x) differ += checked.At(x, y) != unfocused.At(x, y);
  EXPECT_GT(differ, 20);
  // The focused edit shows its caret and the unfocused one none: the name field changed too.
  EXPECT_TRUE(platform::SaveWindowPng(dialog, PictureDir() + "/job_settings_checked.png"));
  DestroyWindow(dialog);
}

constexpr COLORREF kRed = RGB(255, 0, 0);

// Answers WM_CTLCOLORSTATIC as a dialog procedure that colours one label does.
LRESULT CALLBACK LabelHostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CTLCOLORSTATIC && GetDlgCtrlID(reinterpret_cast<HWND>(lParam)) == 9) {
    SetTextColor(reinterpret_cast<HDC>(wParam), kRed);
    return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

// The ink (pixels other than the button face) of a rectangle of a picture: its bounds.
RECT InkOf(const Picture& p, RECT r) {
  RECT ink{r.right, r.bottom, r.left, r.top};
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x)
      if (p.At(x, y) != GetSysColor(COLOR_BTNFACE)) {
        ink.left = std::min<LONG>(ink.left, x);
        ink.top = std::min<LONG>(ink.top, y);
        ink.right = std::max<LONG>(ink.right, x + 1);
        ink.bottom = std::max<LONG>(ink.bottom, y + 1);
      }
  return ink;
}

// Static text as Windows draws it: the aligned types wrap between words, SS_SIMPLE and
// SS_LEFTNOWORDWRAP keep one line, an ellipsis style ends a line that does not fit with
// dots, and the text colour the parent sets for WM_CTLCOLORSTATIC is the one drawn.
TEST(DialogPictures, StaticTextWrapsShortensAndKeepsItsParentsColour) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = LabelHostProc;
  wc.lpszClassName = u"ZoLabelHost";
  wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
  RegisterClassW(&wc);
  HWND host = CreateWindowExW(0, u"ZoLabelHost", u"", WS_POPUP | WS_VISIBLE, 0, 0, 600, 500, nullptr, nullptr,
                              nullptr, nullptr);
  ASSERT_NE(host, nullptr);
  const char16_t* prompt = u"Please go to printer and turn on envelope mode before you print";
  struct Case {
    DWORD style;
    bool wraps;
    bool dots;
  };
  const Case cases[] = {
      {SS_LEFT, true, false},          {SS_CENTER, true, false},       {SS_RIGHT, true, false},
      {SS_LEFTNOWORDWRAP, false, false}, {SS_SIMPLE, false, false},    {SS_LEFT | SS_ENDELLIPSIS, false, true},
      {SS_LEFT | SS_WORDELLIPSIS, false, true}, {SS_LEFT | SS_PATHELLIPSIS, false, true},
  };
  std::vector<HWND> labels;
  int y = 0;
  for (const Case& c : cases) {
    labels.push_back(CreateWindowExW(0, u"STATIC", prompt, WS_CHILD | WS_VISIBLE | c.style, 4, y, 160, 56, host,
                                     reinterpret_cast<HMENU>(static_cast<INT_PTR>(100 + y)), nullptr, nullptr));
    y += 58;
  }
  HWND red = CreateWindowExW(0, u"STATIC", u"Colour", WS_CHILD | WS_VISIBLE, 300, 0, 100, 20, host,
                             reinterpret_cast<HMENU>(9), nullptr, nullptr);
  Picture picture(host);
  for (size_t i = 0; i < labels.size(); ++i) {
    SCOPED_TRACE(i);
    const RECT r = InPicture(host, labels[i]);
    const RECT ink = InkOf(picture, r);
    ASSERT_LT(ink.top, ink.bottom) << "no text";
    EXPECT_EQ(ink.bottom - ink.top > 20, cases[i].wraps) << "lines from " << ink.top << " to " << ink.bottom;
    if (cases[i].dots) {
      // The last columns of ink are dots: a band of at most three rows.
      const RECT end = InkOf(picture, RECT{ink.right - 6, r.top, ink.right, r.bottom});
      EXPECT_LE(end.bottom - end.top, 3) << "the line does not end with dots";
      EXPECT_LT(ink.right, r.right) << "the line passes the label's edge";
    }
  }
  EXPECT_GT(Count(picture, InPicture(host, red), kRed), 10);
  EXPECT_EQ(Count(picture, InPicture(host, red), kBlack), 0);
  EXPECT_TRUE(platform::SaveWindowPng(host, PictureDir() + "/static_text.png"));
  DestroyWindow(host);
}

// A list box's vertical bar as Windows shows it: hidden while the items fit (the client
// area takes its place), shown with a thumb from the scroll info once they do not, and
// kept disabled without a thumb under LBS_DISABLENOSCROLL.
TEST(DialogPictures, ListBoxScrollBarShowsOnlyWhenTheItemsDoNotFit) {
  HWND host = CreateWindowExW(0, u"STATIC", u"", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr, nullptr,
                              nullptr);
  ASSERT_NE(host, nullptr);
  auto make = [&](int x, DWORD style) {
    return CreateWindowExW(0, u"LISTBOX", u"", WS_CHILD | WS_VISIBLE | WS_VSCROLL | style, x, 0, 90, 100, host, nullptr,
                           nullptr, nullptr);
  };
  HWND fits = make(0, 0), overflows = make(100, 0), disabled = make(200, LBS_DISABLENOSCROLL);
  for (HWND list : {fits, overflows, disabled})
    for (const char16_t* item : {u"A", u"B", u"C"}) SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
  for (int i = 0; i < 20; ++i) SendMessageW(overflows, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"More"));
  RECT client{};
  GetClientRect(fits, &client);
  EXPECT_EQ(client.right, 90) << "no room kept for a hidden bar";
  EXPECT_EQ(GetWindowLongW(fits, GWL_STYLE) & WS_VSCROLL, 0);
  GetClientRect(overflows, &client);
  EXPECT_EQ(client.right, 90 - GetSystemMetrics(SM_CXVSCROLL));
  SCROLLINFO info{sizeof info, SIF_ALL, 0, 0, 0, 0, 0};
  ASSERT_TRUE(GetScrollInfo(overflows, SB_VERT, &info));
  EXPECT_EQ(info.nMax, 22);
  EXPECT_EQ(static_cast<int>(info.nPage), 100 / static_cast<int>(SendMessageW(overflows, LB_GETITEMHEIGHT, 0, 0)));
  EXPECT_NE(GetWindowLongW(disabled, GWL_STYLE) & WS_VSCROLL, 0);

  Picture picture(host);
  const int bar = GetSystemMetrics(SM_CXVSCROLL);
  auto track = [&](HWND list) {
    RECT r = InPicture(host, list);
    return RECT{r.right - bar + 2, r.top + bar, r.right - 2, r.bottom - bar};
  };
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  // The thumb: button face at the top of the track, the rest of the track bare.
  const RECT t = track(overflows);
  EXPECT_EQ(picture.At((t.left + t.right) / 2, t.top + 3), face);
  EXPECT_NE(picture.At((t.left + t.right) / 2, t.bottom - 3), face);
  // Its length in proportion to the page; the rows of its raised edge that are not face
  // colour are three.
  const int thumb = Count(picture, t, face) / (t.right - t.left);
  EXPECT_NEAR(thumb + 3, (t.bottom - t.top) * static_cast<int>(info.nPage) / 23, 1);
  // The arrows carry glyphs: black on the shown bar, grey on the disabled one.
  RECT o = InPicture(host, overflows), d = InPicture(host, disabled);
  EXPECT_GT(Count(picture, RECT{o.right - bar, o.top, o.right, o.top + bar}, kBlack), 8);
  EXPECT_GT(Count(picture, RECT{d.right - bar, d.top, d.right, d.top + bar}, kGrey), 8);
  EXPECT_EQ(Count(picture, track(disabled), face), 0) << "a disabled bar has no thumb";
  EXPECT_TRUE(platform::SaveWindowPng(host, PictureDir() + "/list_scroll_bars.png"));
  DestroyWindow(host);
}

// LB_SETCURSEL and the arrow keys scroll the chosen item wholly into view, moving the list as
// little as it takes; an item already in view leaves the list where it is. A multi-column
// list scrolls by whole columns.
TEST(ListBoxScrolling, TheChosenItemIsScrolledIntoView) {
  HWND host = CreateWindowExW(0, u"STATIC", u"", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr, nullptr,
                              nullptr);
  ASSERT_NE(host, nullptr);
  HWND list = CreateWindowExW(0, u"LISTBOX", u"", WS_CHILD | WS_VISIBLE | WS_VSCROLL, 0, 0, 90, 100, host, nullptr,
                              nullptr, nullptr);
  for (int i = 0; i < 30; ++i) SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"Item"));
  RECT client{};
  GetClientRect(list, &client);
  const int shown = client.bottom / static_cast<int>(SendMessageW(list, LB_GETITEMHEIGHT, 0, 0));
  ASSERT_GT(shown, 2);
  ASSERT_LT(shown, 20);
  struct Step {
    const char* name;
    int choose;  // LB_SETCURSEL's item, or -2 for the down arrow
    int top;
  };
  const Step steps[] = {{"an item below: it becomes the last shown", 20, 20 - shown + 1},
                        {"an item in view: nothing moves", 20 - shown + 2, 20 - shown + 1},
                        {"an item above: it becomes the first shown", 3, 3},
                        {"the last item", 29, 30 - shown},
                        {"no selection: nothing moves", -1, 30 - shown},
                        {"back to the first", 0, 0}};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(step.choose), 0);
    EXPECT_EQ(SendMessageW(list, LB_GETTOPINDEX, 0, 0), step.top);
  }
  SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(shown - 1), 0);
  SendMessageW(list, WM_KEYDOWN, VK_DOWN, 0);
  EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), shown);
  EXPECT_EQ(SendMessageW(list, LB_GETTOPINDEX, 0, 0), 1) << "the down arrow past the last shown item";

  HWND columns = CreateWindowExW(0, u"LISTBOX", u"", WS_CHILD | WS_VISIBLE | WS_HSCROLL | LBS_MULTICOLUMN, 100, 0, 120,
                                 100, host, nullptr, nullptr, nullptr);
  SendMessageW(columns, LB_SETCOLUMNWIDTH, 60, 0);
  for (int i = 0; i < 60; ++i) SendMessageW(columns, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"Item"));
  RECT c{};
  GetClientRect(columns, &c);
  const int per = c.bottom / static_cast<int>(SendMessageW(columns, LB_GETITEMHEIGHT, 0, 0));
  ASSERT_GT(per, 0);
  SendMessageW(columns, LB_SETCURSEL, static_cast<WPARAM>(3 * per + 1), 0);
  EXPECT_EQ(SendMessageW(columns, LB_GETTOPINDEX, 0, 0), 2 * per) << "its column becomes the second of the two shown";
  SendMessageW(columns, LB_SETCURSEL, 1, 0);
  EXPECT_EQ(SendMessageW(columns, LB_GETTOPINDEX, 0, 0), 0);
  DestroyWindow(host);
}

// A list box made with LBS_USETABSTOPS draws the text after a tab from the next default stop
// (as GetTabbedTextExtentW measures it in the list's font); without the style the tab moves
// nothing.
TEST(ListBoxTabs, TextAfterATabStartsAtTheNextStop) {
  HWND host = CreateWindowExW(0, u"STATIC", u"", WS_POPUP | WS_VISIBLE, 0, 0, 300, 60, nullptr, nullptr, nullptr,
                              nullptr);
  ASSERT_NE(host, nullptr);
  const auto firstInk = [](HWND list) {
    HBITMAP picture = platform::RenderWindow(list);
    HDC dc = CreateCompatibleDC(nullptr);
    SelectObject(dc, picture);
    int first = -1;
    for (int x = 0; x < 280 && first < 0; ++x)
      for (int y = 0; y < 12; ++y)
        if (GetPixel(dc, x, y) != GetSysColor(COLOR_WINDOW)) {
          first = x;
          break;
        }
    DeleteDC(dc);
    DeleteObject(picture);
    return first;
  };
  HWND tabbed = CreateWindowExW(0, u"LISTBOX", u"", WS_CHILD | WS_VISIBLE | LBS_USETABSTOPS, 0, 0, 280, 30, host, nullptr,
                                nullptr, nullptr);
  HWND plain = CreateWindowExW(0, u"LISTBOX", u"", WS_CHILD | WS_VISIBLE, 0, 30, 280, 30, host, nullptr, nullptr, nullptr);
  HGDIOBJ font = GetStockObject(DEFAULT_GUI_FONT);
  for (HWND list : {tabbed, plain}) {
    SendMessageW(list, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"\tX"));
  }
  HDC dc = GetDC(tabbed);
  HGDIOBJ old = SelectObject(dc, font);
  const int stop = LOWORD(GetTabbedTextExtentW(dc, u"\t", 1, 0, nullptr));
  SelectObject(dc, old);
  ReleaseDC(tabbed, dc);
  ASSERT_GT(stop, 20);
  const int tabbedInk = firstInk(tabbed), plainInk = firstInk(plain);
  ASSERT_GE(plainInk, 0);
  EXPECT_LT(plainInk, 8) << "without the style the tab moves nothing";
  EXPECT_GE(tabbedInk, stop) << "the X starts at the stop";
  EXPECT_LT(tabbedInk, stop + 8);
  DestroyWindow(host);
}

// A list box made with WS_HSCROLL shows its horizontal bar only while LB_SETHORIZONTALEXTENT's
// extent is wider than the list (kept disabled under LBS_DISABLENOSCROLL), and scrolls the
// items within that extent.
TEST(ListBoxScrolling, TheHorizontalBarShowsOnlyForAnExtentWiderThanTheList) {
  HWND host = CreateWindowExW(0, u"STATIC", u"", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr, nullptr,
                              nullptr);
  ASSERT_NE(host, nullptr);
  auto make = [&](int x, DWORD style) {
    HWND list = CreateWindowExW(0, u"LISTBOX", u"", WS_CHILD | WS_VISIBLE | WS_HSCROLL | style, x, 0, 90, 100, host,
                                nullptr, nullptr, nullptr);
    SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"Short"));
    return list;
  };
  HWND list = make(0, 0), kept = make(100, LBS_DISABLENOSCROLL);
  const LONG bar = WS_HSCROLL;
  RECT client{};
  GetClientRect(list, &client);
  EXPECT_EQ(GetWindowLongW(list, GWL_STYLE) & bar, 0) << "the text fits: no bar";
  EXPECT_EQ(client.bottom, 100) << "no room kept for a hidden bar";
  EXPECT_NE(GetWindowLongW(kept, GWL_STYLE) & bar, 0);

  SendMessageW(list, LB_SETHORIZONTALEXTENT, 300, 0);
  EXPECT_EQ(SendMessageW(list, LB_GETHORIZONTALEXTENT, 0, 0), 300);
  EXPECT_NE(GetWindowLongW(list, GWL_STYLE) & bar, 0);
  GetClientRect(list, &client);
  EXPECT_EQ(client.bottom, 100 - GetSystemMetrics(SM_CYHSCROLL));
  SCROLLINFO info{sizeof info, SIF_ALL, 0, 0, 0, 0, 0};
  ASSERT_TRUE(GetScrollInfo(list, SB_HORZ, &info));
  EXPECT_EQ(info.nMax, 299);
  EXPECT_EQ(static_cast<int>(info.nPage), client.right);

  RECT item{};
  SendMessageW(list, WM_HSCROLL, SB_PAGERIGHT, 0);
  SendMessageW(list, LB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&item));
  EXPECT_EQ(item.left, -client.right);
  SendMessageW(list, WM_HSCROLL, SB_RIGHT, 0);
  SendMessageW(list, LB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&item));
  EXPECT_EQ(item.left, client.right - 300) << "no further than the extent";
  ASSERT_TRUE(GetScrollInfo(list, SB_HORZ, &info));
  EXPECT_EQ(info.nPos, 300 - client.right);

  SendMessageW(list, LB_SETHORIZONTALEXTENT, 40, 0);
  EXPECT_EQ(GetWindowLongW(list, GWL_STYLE) & bar, 0) << "fits again";
  SendMessageW(list, LB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&item));
  EXPECT_EQ(item.left, 0);
  DestroyWindow(host);
}

// A DLGTEMPLATE in memory as the public format lays it out: the header (no menu, the
// default class, no title), then each item DWORD-aligned with its class by name.
struct TemplateItem {
  DWORD style;
  const char16_t* cls;
  short x, y, cx, cy;
  DWORD exStyle = 0;
};

std::vector<WORD> DialogTemplate(DWORD style, DWORD exStyle, short cx, short cy, const std::vector<TemplateItem>& items) {
  std::vector<WORD> t;
  auto dword = [&](DWORD v) {
    t.push_back(LOWORD(v));
    t.push_back(HIWORD(v));
  };
  dword(style);
  dword(exStyle);
  t.push_back(static_cast<WORD>(items.size()));
  for (short v : {short(0), short(0), cx, cy}) t.push_back(static_cast<WORD>(v));
  t.insert(t.end(), {0, 0, 0});
  WORD id = 100;
  for (const TemplateItem& item : items) {
    if (t.size() % 2) t.push_back(0);
    dword(item.style | WS_CHILD | WS_VISIBLE);
    dword(item.exStyle);
    for (short v : {item.x, item.y, item.cx, item.cy}) t.push_back(static_cast<WORD>(v));
    t.push_back(id++);
    for (const char16_t* c = item.cls; *c; ++c) t.push_back(*c);
    t.insert(t.end(), {0, 0, 0});
  }
  return t;
}

INT_PTR CALLBACK QuietProc(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG; }

// WS_BORDER in a template becomes the sunken client edge for every class, so a list view
// is framed as an edit is and not by a flat black line.
TEST(DialogPictures, BorderedControlsOfEveryClassAreSunken) {
  const char16_t* classes[] = {u"EDIT", u"LISTBOX", u"STATIC", WC_LISTVIEWW, WC_TREEVIEWW};
  std::vector<TemplateItem> items;
  short y = 4;
  for (const char16_t* cls : classes) {
    items.push_back({WS_BORDER, cls, 4, y, 80, 16});
    y += 20;
  }
  const std::vector<WORD> t = DialogTemplate(WS_POPUP | WS_VISIBLE, 0, 100, y, items);
  HWND dialog = CreateDialogIndirectParamW(nullptr, reinterpret_cast<LPCDLGTEMPLATEW>(t.data()), nullptr, QuietProc, 0);
  ASSERT_NE(dialog, nullptr);
  Picture picture(dialog);
  for (int i = 0; i < static_cast<int>(std::size(classes)); ++i) {
    const std::u16string cls(classes[i]);
    SCOPED_TRACE(std::string(cls.begin(), cls.end()));
    HWND control = GetDlgItem(dialog, 100 + i);
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(GetWindowLongW(control, GWL_STYLE) & WS_BORDER, 0);
    EXPECT_NE(GetWindowLongW(control, GWL_EXSTYLE) & WS_EX_CLIENTEDGE, 0);
    const RECT r = InPicture(dialog, control);
    EXPECT_EQ(picture.At(r.left + 4, r.top), kGrey) << "the outer shadow of the sunken edge";
    EXPECT_EQ(picture.At(r.left + 4, r.bottom - 1), RGB(255, 255, 255)) << "its outer light";
  }
  DestroyWindow(dialog);
}

// A right-to-left dialog mirrors its items' places (the left edge becomes the distance from
// the right edge) and their text; WS_EX_RIGHT puts a left-aligned label's text at its right,
// WS_EX_RTLREADING only its reading order.
TEST(DialogPictures, RightToLeftDialogsMirrorTheirItemsAndLabelsAlignRight) {
  const std::vector<TemplateItem> items = {
      {SS_LEFT, u"STATIC", 4, 4, 60, 10},
      {WS_BORDER, u"EDIT", 70, 4, 40, 12},
  };
  struct Case {
    DWORD dialogEx, labelEx;
    bool mirrored, textRight;
  };
  const Case cases[] = {
      {0, 0, false, false},
      {0, WS_EX_RIGHT, false, true},
      {0, WS_EX_RTLREADING, false, false},
      {WS_EX_LAYOUTRTL, 0, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dialogEx | c.labelEx);
    std::vector<TemplateItem> these = items;
    these[0].exStyle = c.labelEx;
    const std::vector<WORD> t = DialogTemplate(WS_POPUP | WS_VISIBLE, c.dialogEx, 120, 20, these);
    HWND dialog =
        CreateDialogIndirectParamW(nullptr, reinterpret_cast<LPCDLGTEMPLATEW>(t.data()), nullptr, QuietProc, 0);
    ASSERT_NE(dialog, nullptr);
    SetDlgItemTextW(dialog, 100, u"Code:");
    RECT client{}, label{4, 4, 64, 14}, edit{70, 4, 110, 16};
    GetClientRect(dialog, &client);
    MapDialogRect(dialog, &label);
    MapDialogRect(dialog, &edit);
    RECT placed = InPicture(dialog, GetDlgItem(dialog, 100)), field = InPicture(dialog, GetDlgItem(dialog, 101));
    EXPECT_EQ(placed.left, c.mirrored ? client.right - label.right : label.left);
    EXPECT_EQ(field.left, c.mirrored ? client.right - edit.right : edit.left);
    EXPECT_EQ(placed.left < field.left, !c.mirrored) << "the label stays beside its field";
    Picture picture(dialog);
    const RECT ink = InkOf(picture, placed);
    ASSERT_LT(ink.left, ink.right) << "no text";
    EXPECT_EQ(ink.right > (placed.left + placed.right) / 2 && ink.left > placed.left + 4, c.textRight)
        << "text from " << ink.left << " to " << ink.right << " in " << placed.left << ".." << placed.right;
    DestroyWindow(dialog);
  }
}

// A group box is an etched frame (a grey line with a white one beside it) whose caption, a
// few pixels in from the leading corner, breaks the top line; in a mirrored dialog the caption
// sits at the right and the frame is mirrored.
TEST(DialogPictures, GroupBoxIsAnEtchedFrameItsCaptionBreaks) {
  for (const DWORD dialogEx : {DWORD{0}, DWORD{WS_EX_LAYOUTRTL}}) {
    SCOPED_TRACE(dialogEx);
    const std::vector<WORD> t = DialogTemplate(WS_POPUP | WS_VISIBLE, dialogEx, 120, 50,
                                               {{BS_GROUPBOX, u"BUTTON", 5, 5, 100, 40}});
    HWND dialog =
        CreateDialogIndirectParamW(nullptr, reinterpret_cast<LPCDLGTEMPLATEW>(t.data()), nullptr, QuietProc, 0);
    ASSERT_NE(dialog, nullptr);
    HWND box = GetDlgItem(dialog, 100);
    SetWindowTextW(box, u"Paper");
    const RECT r = InPicture(dialog, box);
    Picture picture(dialog);
    HDC measure = GetDC(box);
    SelectObject(measure, reinterpret_cast<HFONT>(SendMessageW(box, WM_GETFONT, 0, 0)));
    TEXTMETRICW tm{};
    GetTextMetricsW(measure, &tm);
    ReleaseDC(box, measure);
    const int line = r.top + tm.tmHeight / 2;
    const int middle = (line + r.bottom) / 2;
    const bool rtl = dialogEx != 0;
    // The leading side has the grey line outside, the trailing one inside (mirrored with
    // the layout, as a mirrored DC draws every edge).
    const COLORREF white = RGB(255, 255, 255);
    EXPECT_EQ(picture.At(r.left, middle), rtl ? white : kGrey) << "the etched left side";
    EXPECT_EQ(picture.At(r.left + 1, middle), rtl ? kGrey : white);
    EXPECT_EQ(picture.At(r.right - 2, middle), rtl ? white : kGrey) << "the etched right side";
    EXPECT_EQ(picture.At(r.right - 1, middle), rtl ? kGrey : white);
    EXPECT_EQ(picture.At(r.left + 40, r.bottom - 2), kGrey);
    EXPECT_EQ(picture.At(r.left + 40, r.bottom - 1), RGB(255, 255, 255));
    EXPECT_EQ(Count(picture, r, kBlack) > 0, true) << "the caption's text";
    EXPECT_EQ(Count(picture, RECT{r.left, r.top + tm.tmHeight, r.right, r.bottom}, kBlack), 0) << "no black frame";
    // The top line: whole at the far end, broken where the caption is.
    const int nearX = rtl ? r.right - 20 : r.left + 20, farX = rtl ? r.left + 20 : r.right - 20;
    EXPECT_EQ(picture.At(farX, line), kGrey) << "the top line";
    EXPECT_NE(picture.At(nearX, line), kGrey) << "broken by the caption";
    const int quarter = (r.right - r.left) / 4;
    const RECT nearEnd{rtl ? r.right - quarter : r.left, r.top, rtl ? r.right : r.left + quarter, line + 4};
    const RECT farEnd{rtl ? r.left : r.right - quarter, r.top, rtl ? r.left + quarter : r.right, line + 4};
    EXPECT_GT(Count(picture, nearEnd, kBlack), 0) << "the caption at the leading corner";
    EXPECT_EQ(Count(picture, farEnd, kBlack), 0);
    DestroyWindow(dialog);
  }
}

// Tab into an edit selects its whole text, as the dialog manager does for a control that
// answers DLGC_HASSETSEL, so what the user types then replaces it; Shift+Tab back does too.
TEST(Dialog, TabIntoAnEditSelectsItsTextAndTypingReplacesIt) {
  const std::vector<WORD> t = DialogTemplate(WS_POPUP | WS_VISIBLE, 0, 120, 40,
                                             {{WS_TABSTOP | ES_AUTOHSCROLL, u"EDIT", 4, 4, 100, 12},
                                              {WS_TABSTOP | ES_AUTOHSCROLL, u"EDIT", 4, 20, 100, 12}});
  HWND dialog =
      CreateDialogIndirectParamW(nullptr, reinterpret_cast<LPCDLGTEMPLATEW>(t.data()), nullptr, QuietProc, 0);
  ASSERT_NE(dialog, nullptr);
  HWND first = GetDlgItem(dialog, 100), second = GetDlgItem(dialog, 101);
  SetWindowTextW(first, u"Office");
  SetWindowTextW(second, u"Report");
  SendMessageW(first, EM_SETSEL, 2, 2);
  SetFocus(first);
  platform::UserKey(VK_TAB);
  ASSERT_EQ(GetFocus(), second);
  DWORD start = 9, end = 9;
  SendMessageW(second, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  EXPECT_EQ(start, 0u);
  EXPECT_EQ(end, 6u);
  platform::UserType(second, u"Memo");
  WCHAR text[16] = {};
  GetWindowTextW(second, text, 16);
  EXPECT_EQ(std::u16string(text), u"Memo");
  platform::UserKey(VK_TAB, true);
  ASSERT_EQ(GetFocus(), first);
  SendMessageW(first, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  EXPECT_EQ(start, 0u);
  EXPECT_EQ(end, 6u);
  DestroyWindow(dialog);
}

// A dialog with a system menu has the close button at the caption's trailing end, and with
// DS_CONTEXTHELP (WS_EX_CONTEXTHELP) the help button left of it; a mirrored dialog has them at
// the left.
TEST(DialogPictures, CaptionButtonsCloseAndContextHelp) {
  struct Case {
    DWORD style, exStyle;
    int buttons;
  } cases[] = {
      {WS_CAPTION | WS_SYSMENU, 0, 1},
      {WS_CAPTION | WS_SYSMENU | DS_CONTEXTHELP, 0, 2},
      {WS_CAPTION | WS_SYSMENU, WS_EX_CONTEXTHELP | WS_EX_LAYOUTRTL, 2},
      {WS_CAPTION, WS_EX_CONTEXTHELP, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.buttons);
    const std::vector<WORD> t = DialogTemplate(WS_POPUP | WS_VISIBLE | c.style, c.exStyle, 160, 30, {});
    HWND dialog =
        CreateDialogIndirectParamW(nullptr, reinterpret_cast<LPCDLGTEMPLATEW>(t.data()), nullptr, QuietProc, 0);
    ASSERT_NE(dialog, nullptr);
    if (c.style & DS_CONTEXTHELP) {
      EXPECT_NE(GetWindowLongW(dialog, GWL_EXSTYLE) & WS_EX_CONTEXTHELP, 0);
    }
    RECT window{};
    GetWindowRect(dialog, &window);
    const int width = window.right - window.left, row = 3 + GetSystemMetrics(SM_CYCAPTION) / 2;
    Picture picture(dialog);
    // The caption is drawn in the caption colour; the buttons are the span of face colour.
    int first = -1, last = -1;
    for (int x = 3; x < width - 3; ++x)
      if (picture.At(x, row) == GetSysColor(COLOR_BTNFACE)) {
        if (first < 0) first = x;
        last = x;
      }
    const int button = GetSystemMetrics(SM_CYCAPTION) - 3 + 2;  // a button and the gap beside it
    const bool rtl = (c.exStyle & WS_EX_LAYOUTRTL) != 0;
    if (c.buttons == 0) {
      EXPECT_EQ(first, -1) << "no buttons without a system menu";
    } else {
      ASSERT_GE(first, 0);
      EXPECT_NEAR(last - first + 1, c.buttons * button - 2, 3) << first << ".." << last;
      EXPECT_TRUE(rtl ? first <= 8 : last >= width - 9) << "at the trailing end: " << first << ".." << last;
    }
    DestroyWindow(dialog);
  }
}

// One caption rule: a mirrored window's title stands at its right (the leading edge mirrored),
// and so does that of an unmirrored window with WS_EX_RIGHT when the user interface reads right
// to left; otherwise the title stands at the left.
TEST(DialogPictures, CaptionTitlesStandAtTheRightOfRightToLeftWindows) {
  struct Case {
    DWORD exStyle;
    LANGID language;
    bool right;
  } cases[] = {
      {0, 0x409, false},
      {0, 0x40D, false},
      {WS_EX_LAYOUTRTL, 0x409, true},
      {WS_EX_LAYOUTRTL, 0x40D, true},
      {WS_EX_RIGHT | WS_EX_RTLREADING, 0x409, false},
      {WS_EX_RIGHT | WS_EX_RTLREADING, 0x40D, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.exStyle << " " << c.language);
    platform::SetUserLangId(c.language);
    const std::vector<WORD> t = DialogTemplate(WS_POPUP | WS_VISIBLE | WS_CAPTION, c.exStyle, 200, 30, {});
    HWND dialog =
        CreateDialogIndirectParamW(nullptr, reinterpret_cast<LPCDLGTEMPLATEW>(t.data()), nullptr, QuietProc, 0);
    ASSERT_NE(dialog, nullptr);
    SetWindowTextW(dialog, u"Title");
    RECT window{};
    GetWindowRect(dialog, &window);
    const int width = window.right - window.left;
    int first = -1, last = -1;
    {
      Picture picture(dialog);
      for (int x = 3; x < width - 3; ++x)
        for (int y = 4; y < 3 + GetSystemMetrics(SM_CYCAPTION) - 2; ++y)
          if (const COLORREF p = picture.At(x, y);
              p == GetSysColor(COLOR_CAPTIONTEXT) || p == GetSysColor(COLOR_INACTIVECAPTIONTEXT)) {
            if (first < 0) first = x;
            last = x;
          }
    }
    platform::SetUserLangId(0x409);
    ASSERT_GE(first, 0) << "the title is drawn";
    EXPECT_EQ(first > width / 2, c.right) << first << ".." << last;
    DestroyWindow(dialog);
  }
}

// The window of a logged message box: its type's buttons with the default one, and MB_RIGHT's
// text at the right with MB_RTLREADING's reading order.
TEST(DialogPictures, MessageBoxWindowsAlignTheirTextAsTheirFlagsSay) {
  struct Case {
    UINT type;
    std::vector<int> buttons;
    int defaultId;
    bool right;
  } cases[] = {
      {MB_OK, {IDOK}, IDOK, false},
      {MB_YESNO | MB_DEFBUTTON2 | MB_RIGHT | MB_RTLREADING, {IDYES, IDNO}, IDNO, true},
      {MB_OKCANCEL | MB_HELP | MB_RIGHT, {IDOK, IDCANCEL, IDHELP}, IDOK, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    HWND box = platform::CreateMessageBoxWindow({u"The policy does not allow this job.\nAsk for help.", u"Login", c.type, 0});
    ASSERT_NE(box, nullptr);
    WCHAR caption[16] = {};
    GetWindowTextW(box, caption, 16);
    EXPECT_EQ(std::u16string(caption), u"Login");
    LONG previous = -1;
    for (int id : c.buttons) {
      HWND button = GetDlgItem(box, id);
      ASSERT_NE(button, nullptr) << id;
      RECT r = InPicture(box, button);
      EXPECT_GT(r.left, previous) << "buttons left to right";
      previous = r.left;
      EXPECT_EQ((GetWindowLongW(button, GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON, id == c.defaultId) << id;
    }
    HWND label = GetDlgItem(box, 0xFFFF);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ((GetWindowLongW(label, GWL_EXSTYLE) & WS_EX_RTLREADING) != 0, (c.type & MB_RTLREADING) != 0);
    // The second, shorter line shows where the text is aligned.
    RECT placed = InPicture(box, label);
    placed.top = (placed.top + placed.bottom) / 2;
    Picture picture(box);
    const RECT ink = InkOf(picture, placed);
    ASSERT_LT(ink.left, ink.right) << "no text";
    EXPECT_EQ(placed.right - ink.right < ink.left - placed.left, c.right)
        << "text " << ink.left << ".." << ink.right << " in " << placed.left << ".." << placed.right;
    EXPECT_TRUE(platform::SaveWindowPng(box, PictureDir() + "/message_box_" + std::to_string(c.type) + ".png"));
    platform::DestroyMessageBoxWindow(box);
  }
}

}  // namespace
