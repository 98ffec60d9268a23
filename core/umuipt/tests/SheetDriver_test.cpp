// The sheet driver on the one machine of the sample printers: sheets opened as the printing
// system opens them, what the driver reads back, and every failure named.
#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "printerdata/DevModeLayout.h"
#include "testmachine.h"
#include "sheetdriver.h"
#include "platform/ui.h"
#include "win/commctrl.h"
#include "win/compstui.h"
#include "win/dialog.h"

namespace {

class SheetDriverTest : public ::testing::Test {
 protected:
  void SetUp() override { testmachine::Make(testmachine::SamplePrinters()); }
};

// Printer properties of each sample printer open under its name; OK answers OK and the
// printer's DEVMODE, read back as an application reads it, carries the driver's private part.
// Printing preferences open too, or say why there is nothing to show.
TEST_F(SheetDriverTest, SheetsOfTheSamplePrinters) {
  for (const char16_t* printer : {testmachine::kMono, testmachine::kColour}) {
    const std::u16string name = printer;
    SCOPED_TRACE(std::string(name.begin(), name.end()));
    sheetdriver::SheetRequest request;
    request.printer = printer;
    request.kind = sheetdriver::SheetKind::Device;
    std::u16string caption;
    const sheetdriver::SheetOutcome device = sheetdriver::OpenSheet(request, [&](sheetdriver::Driver& d) {
      WCHAR text[128] = {};
      GetWindowTextW(d.Window(), text, 128);
      caption = text;
      EXPECT_FALSE(d.PageTitles().empty());
      d.Ok();
    });
    EXPECT_EQ(device.why, "");
    EXPECT_EQ(device.failures, "");
    EXPECT_EQ(device.answer, CPSUI_OK);
    EXPECT_EQ(caption, name + u" Properties");
    ASSERT_EQ(device.stored.size(), devmode::kTotalSize);
    EXPECT_NE(sheetdriver::SheetOutcome::PrivatePart(device.stored), nullptr);

    request.kind = sheetdriver::SheetKind::Document;
    const sheetdriver::SheetOutcome document =
        sheetdriver::OpenSheet(request, [](sheetdriver::Driver& d) { d.Cancel(); });
    if (!document.shown) {
      EXPECT_NE(document.why.find("has no pages"), std::string::npos) << document.why;
    } else {
      EXPECT_EQ(document.answer, CPSUI_CANCEL);
      EXPECT_EQ(document.output.size(), devmode::kTotalSize);
    }
  }
}

TEST_F(SheetDriverTest, AFailureToOpenSaysWhy) {
  const struct {
    const char* name;
    std::u16string printer;
    std::string module;
    const char* why;
  } cases[] = {
      {"no such printer", u"Nowhere", "", "cannot open the printer Nowhere"},
      {"no such library", testmachine::kMono, "C:\\nowhere\\VZUUQX64.dll", "cannot load C:\\nowhere\\VZUUQX64.dll"},
      {"a library without the entry point", testmachine::kMono,
       std::string(testmachine::kDriverDirectory) + "VZRcQX64.dll", "has no DrvDevicePropertySheets"},
  };
  for (const auto& c : cases) {
    sheetdriver::SheetRequest request;
    request.printer = c.printer;
    request.kind = sheetdriver::SheetKind::Device;
    request.module = c.module;
    bool ran = false;
    const sheetdriver::SheetOutcome r = sheetdriver::OpenSheet(request, [&](sheetdriver::Driver&) { ran = true; });
    EXPECT_FALSE(ran) << c.name;
    EXPECT_FALSE(r.shown) << c.name;
    EXPECT_NE(r.why.find(c.why), std::string::npos) << c.name << ": " << r.why;
  }
}

// What a user cannot do is a failure the test sees, never a silent nothing: a missing control,
// a missing page, a disabled button; a sheet the actions leave open is cancelled and noted.
TEST_F(SheetDriverTest, ActionsAUserCannotTakeAreNamed) {
  sheetdriver::SheetRequest request;
  request.printer = testmachine::kMono;
  request.kind = sheetdriver::SheetKind::Device;
  bool answers[3] = {true, true, true};
  const sheetdriver::SheetOutcome r = sheetdriver::OpenSheet(request, [&](sheetdriver::Driver& d) {
    answers[0] = d.Click(4242);
    answers[1] = d.Page(99);
    answers[2] = d.Apply();  // nothing changed yet: Apply is disabled
  });
  EXPECT_FALSE(answers[0] || answers[1] || answers[2]);
  EXPECT_EQ(r.failures,
            "click 4242: no control with that id\npage 99: no such page\nApply: disabled\n"
            "the sheet was left open: cancelled\n");
  EXPECT_EQ(r.answer, CPSUI_CANCEL);
}

// A dialog whose controls are made when it opens, as a dialog procedure makes them; it logs
// each notification its controls send (id, code) and ends on OK and Cancel.
struct Notifications {
  std::vector<std::pair<int, int>> seen;
  std::vector<int> helpFor;  // the control id of each WM_HELP the dialog heard
  DWORD helpContext = 0;
  std::vector<int> menuFor;  // the control id of each WM_CONTEXTMENU the dialog heard
  POINT menuAt{};
  bool Has(int id, int code) const {
    for (const auto& n : seen)
      if (n.first == id && n.second == code) return true;
    return false;
  }
};

enum : int { kPush = 10, kCheck, kEdit, kCombo, kList, kDisabled, kHidden, kView };

INT_PTR CALLBACK ControlsProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    SetWindowLongPtrW(dialog, DWLP_USER, lParam);
    const struct {
      const char16_t* cls;
      const char16_t* text;
      DWORD style;
      int id;
    } controls[] = {
        {u"BUTTON", u"Push", BS_PUSHBUTTON, kPush},
        {u"BUTTON", u"Check", BS_AUTOCHECKBOX, kCheck},
        {u"EDIT", u"", ES_AUTOHSCROLL | WS_BORDER, kEdit},
        {u"COMBOBOX", u"", CBS_DROPDOWNLIST | WS_VSCROLL, kCombo},
        {u"LISTBOX", u"", LBS_NOTIFY | WS_BORDER, kList},
        {u"BUTTON", u"Disabled", BS_PUSHBUTTON | WS_DISABLED, kDisabled},
        {u"BUTTON", u"OK", BS_DEFPUSHBUTTON, IDOK},
        {u"BUTTON", u"Cancel", BS_PUSHBUTTON, IDCANCEL},
    };
    int y = 4;
    for (const auto& c : controls) {
      CreateWindowExW(0, c.cls, c.text, WS_CHILD | WS_VISIBLE | WS_TABSTOP | c.style, 4, y, 120, c.id == kCombo ? 80 : 20,
                      dialog, reinterpret_cast<HMENU>(static_cast<INT_PTR>(c.id)), nullptr, nullptr);
      y += 24;
    }
    CreateWindowExW(0, u"BUTTON", u"Hidden", WS_CHILD | BS_PUSHBUTTON, 4, y, 120, 20, dialog,
                    reinterpret_cast<HMENU>(static_cast<INT_PTR>(kHidden)), nullptr, nullptr);
    for (const char16_t* item : {u"A4", u"Letter"})
      SendDlgItemMessageW(dialog, kCombo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
    for (const char16_t* item : {u"one", u"two"})
      SendDlgItemMessageW(dialog, kList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
    // A report list view of more rows than it shows, so picking the last one scrolls.
    HWND view = CreateWindowExW(0, u"SysListView32", u"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_BORDER | LVS_REPORT |
                                LVS_SINGLESEL | LVS_SHOWSELALWAYS, 130, 4, 120, 60, dialog,
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(kView)), nullptr, nullptr);
    LVCOLUMNW column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH;
    column.cx = 100;
    column.pszText = const_cast<LPWSTR>(u"Box");
    SendMessageW(view, LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&column));
    for (int row = 0; row < 8; ++row) {
      std::u16string text = u"box ";
      text += static_cast<char16_t>(u'0' + row);
      LVITEMW item{};
      item.mask = LVIF_TEXT;
      item.iItem = row;
      item.pszText = text.data();
      SendMessageW(view, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
    }
    SetFocus(GetDlgItem(dialog, kPush));
    return FALSE;
  }
  auto* log = reinterpret_cast<Notifications*>(GetWindowLongPtrW(dialog, DWLP_USER));
  if (message == WM_HELP && log) {
    log->helpFor.push_back(reinterpret_cast<const HELPINFO*>(lParam)->iCtrlId);
    log->helpContext = static_cast<DWORD>(reinterpret_cast<const HELPINFO*>(lParam)->dwContextId);
    return TRUE;
  }
  if (message == WM_CONTEXTMENU && log) {
    log->menuFor.push_back(GetDlgCtrlID(reinterpret_cast<HWND>(wParam)));
    log->menuAt = POINT{static_cast<int16_t>(LOWORD(lParam)), static_cast<int16_t>(HIWORD(lParam))};
    return TRUE;
  }
  if (message == WM_NOTIFY && log) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    log->seen.emplace_back(static_cast<int>(header->idFrom), static_cast<int>(header->code));
    return FALSE;
  }
  if (message == WM_COMMAND) {
    if (log) log->seen.emplace_back(LOWORD(wParam), HIWORD(wParam));
    if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) EndDialog(dialog, LOWORD(wParam));
    return TRUE;
  }
  return FALSE;
}

// A DLGTEMPLATE of no items (style, extended style, count, position and size, then no menu,
// the default class and no title), the controls being made at WM_INITDIALOG.
const WORD kEmptyTemplate[] = {LOWORD(WS_POPUP | WS_VISIBLE | WS_CAPTION), HIWORD(WS_POPUP | WS_VISIBLE | WS_CAPTION),
                               0, 0, 0, 0, 0, 0, 200, 220, 0, 0, 0, 0};

INT_PTR ShowControls(Notifications* log) {
  return DialogBoxIndirectParamW(nullptr, reinterpret_cast<LPCDLGTEMPLATEW>(kEmptyTemplate), nullptr, ControlsProc,
                                 reinterpret_cast<LPARAM>(log));
}

// Each action reaches its control as the input a person's action makes: the control answers
// it and the dialog hears the control's own notification; keys go through the dialog manager
// (Tab moves the focus, Return presses the default button).
TEST(SheetDriver, ActionsReachEachControlClassAsInput) {
  Notifications log;
  std::string failures;
  platform::AddDialogSteps({[&](HWND dialog) {
    sheetdriver::Driver d(dialog);
    EXPECT_FALSE(d.IsSheet());
    EXPECT_TRUE(d.Click(kPush));
    EXPECT_TRUE(log.Has(kPush, BN_CLICKED));
    EXPECT_TRUE(d.Click(kCheck));
    EXPECT_EQ(d.Checked(kCheck), BST_CHECKED);
    EXPECT_TRUE(d.Type(kEdit, u"abc"));
    EXPECT_TRUE(log.Has(kEdit, EN_CHANGE));
    EXPECT_TRUE(d.Type(kEdit, u"xy"));
    EXPECT_EQ(d.Text(kEdit), u"xy") << "typing replaces the text";
    EXPECT_TRUE(d.Type(kEdit, u"z", false));
    EXPECT_EQ(d.Text(kEdit), u"xyz");
    EXPECT_TRUE(d.SelectText(kCombo, u"Letter"));
    EXPECT_EQ(d.Selection(kCombo), 1);
    EXPECT_EQ(d.SelectionText(kCombo), u"Letter");
    EXPECT_TRUE(log.Has(kCombo, CBN_SELCHANGE));
    EXPECT_TRUE(d.Select(kList, 1));
    EXPECT_EQ(d.SelectionText(kList), u"two");
    EXPECT_TRUE(log.Has(kList, LBN_SELCHANGE));
    EXPECT_FALSE(d.Enabled(kDisabled));
    EXPECT_FALSE(d.Visible(kHidden));
    // What no user can do is named, and reaches no control.
    const size_t heard = log.seen.size();
    EXPECT_FALSE(d.Click(kDisabled));
    EXPECT_FALSE(d.Click(kHidden));
    EXPECT_FALSE(d.Select(kPush, 0));
    EXPECT_FALSE(d.SelectText(kCombo, u"Legal"));
    EXPECT_FALSE(d.Select(kList, 2));
    EXPECT_EQ(log.seen.size(), heard);
    // Keys: Tab from the edit to the combo box, Return presses OK.
    EXPECT_TRUE(d.Type(kEdit, u""));
    d.Press(sheetdriver::Key::Tab);
    EXPECT_EQ(GetFocus(), d.Control(kCombo));
    failures = d.Failures();
    d.Press(sheetdriver::Key::Return);
    EXPECT_FALSE(d.Open());
  }});
  EXPECT_EQ(ShowControls(&log), IDOK);
  EXPECT_EQ(failures,
            "click 15: the control is disabled\nclick 16: the control is hidden\n"
            "select 10: not a list box, combo box, list view or tab control\nselect 13: no item \"Legal\"\nselect 14: no item 2 of 2\n");
}

// The help key, a paste, picking a list view's row and the close box reach the dialog as the
// window layer's input makes them: F1 becomes WM_HELP naming the focus control (an edit eats
// every other key), a paste puts the clipboard's first line in at once, a click on a row or
// a key from it selects a row and says so, and the close box is the dialog's Cancel.
TEST(SheetDriver, HelpPasteRowsAndTheCloseBoxAreAUsersInput) {
  const struct {
    const char* name;
    std::function<void(sheetdriver::Driver&)> act;
    std::function<void(sheetdriver::Driver&, const Notifications&)> check;
  } cases[] = {
      {"F1 in the edit",
       [](sheetdriver::Driver& d) {
         d.Click(kEdit);
         d.Press(sheetdriver::Key::F1);
       },
       [](sheetdriver::Driver&, const Notifications& log) { EXPECT_EQ(log.helpFor, std::vector<int>{kEdit}); }},
      {"F1 on a button",
       [](sheetdriver::Driver& d) { d.Press(sheetdriver::Key::F1); },
       [](sheetdriver::Driver&, const Notifications& log) { EXPECT_EQ(log.helpFor, std::vector<int>{kPush}); }},
      {"a right click on the check box asks its dialog for the context menu at the click",
       [](sheetdriver::Driver& d) { EXPECT_TRUE(d.RightClick(kCheck)); },
       [](sheetdriver::Driver& d, const Notifications& log) {
         EXPECT_EQ(log.menuFor, std::vector<int>{kCheck});
         RECT r{};
         GetWindowRect(d.Control(kCheck), &r);
         EXPECT_EQ(log.menuAt.x, (r.left + r.right) / 2);
         EXPECT_EQ(log.menuAt.y, (r.top + r.bottom) / 2) << "screen coordinates of the control's centre";
         EXPECT_EQ(d.Checked(kCheck), BST_UNCHECKED) << "the right button does not check it";
       }},
      {"the caption's help button, then a click on the push button: help, no press",
       [](sheetdriver::Driver& d) {
         // A dialog whose caption has the help button (DS_CONTEXTHELP gives it this style).
         SetWindowLongW(d.Window(), GWL_EXSTYLE, GetWindowLongW(d.Window(), GWL_EXSTYLE) | WS_EX_CONTEXTHELP);
         SetWindowContextHelpId(d.Control(kPush), 4711);
         EXPECT_TRUE(d.ContextHelp(kPush));
         d.Click(kCheck);
       },
       [](sheetdriver::Driver& d, const Notifications& log) {
         EXPECT_EQ(log.helpFor, std::vector<int>{kPush});
         EXPECT_EQ(log.helpContext, 4711u);
         EXPECT_FALSE(log.Has(kPush, BN_CLICKED)) << "the click asked for help";
         EXPECT_EQ(d.Checked(kCheck), BST_CHECKED) << "the next click presses again";
       }},
      {"a paste replaces the text with the clipboard's first line, one change",
       [](sheetdriver::Driver& d) {
         d.Type(kEdit, u"old");
         EXPECT_TRUE(d.Paste(kEdit, u"12a4\r\nsecond line"));
       },
       [](sheetdriver::Driver& d, const Notifications& log) {
         EXPECT_EQ(d.Text(kEdit), u"12a4");
         int changes = 0;
         for (const auto& n : log.seen) changes += n == std::pair<int, int>(kEdit, EN_CHANGE);
         EXPECT_EQ(changes, 4) << "three typed characters, one paste";
         EXPECT_TRUE(OpenClipboard(nullptr));
         EXPECT_NE(GetClipboardData(CF_UNICODETEXT), nullptr) << "the pasted text stays on the clipboard";
         CloseClipboard();
       }},
      {"a paste after the text",
       [](sheetdriver::Driver& d) {
         d.Type(kEdit, u"ab");
         d.Paste(kEdit, u"cd", false);
       },
       [](sheetdriver::Driver& d, const Notifications&) { EXPECT_EQ(d.Text(kEdit), u"abcd"); }},
      {"a click on a row out of view, then a key up",
       [](sheetdriver::Driver& d) {
         EXPECT_TRUE(d.Select(kView, 7));
         EXPECT_EQ(d.Selection(kView), 7);
         d.Press(sheetdriver::Key::Up);
       },
       [](sheetdriver::Driver& d, const Notifications& log) {
         EXPECT_EQ(d.Selection(kView), 6);
         EXPECT_EQ(d.SelectionText(kView), u"box 6");
         EXPECT_TRUE(log.Has(kView, LVN_ITEMCHANGED));
         EXPECT_TRUE(log.Has(kView, NM_CLICK));
       }},
      {"a row by its text",
       [](sheetdriver::Driver& d) { EXPECT_TRUE(d.SelectText(kView, u"box 2")); },
       [](sheetdriver::Driver& d, const Notifications&) { EXPECT_EQ(d.Selection(kView), 2); }},
      {"the close box",
       [](sheetdriver::Driver& d) { EXPECT_TRUE(d.Close()); },
       [](sheetdriver::Driver& d, const Notifications& log) {
         EXPECT_FALSE(d.Open());
         EXPECT_TRUE(log.Has(IDCANCEL, BN_CLICKED));
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Notifications log;
    INT_PTR answer = 0;
    const sheetdriver::DialogOutcome r = sheetdriver::RunDialog([&] { answer = ShowControls(&log); },
                                                                [&](sheetdriver::Driver& d) {
                                                                  c.act(d);
                                                                  c.check(d, log);
                                                                  if (d.Open()) d.Cancel();
                                                                });
    EXPECT_EQ(r.failures, "");
    EXPECT_EQ(answer, IDCANCEL);
  }
  // What no user can do is named.
  const sheetdriver::DialogOutcome r = sheetdriver::RunDialog([] { Notifications log; ShowControls(&log); },
                                                              [](sheetdriver::Driver& d) {
                                                                EXPECT_FALSE(d.Select(kView, 8));
                                                                EXPECT_FALSE(d.Paste(kHidden, u"x"));
                                                                EXPECT_FALSE(d.ContextHelp(kPush));
                                                                d.Cancel();
                                                                EXPECT_FALSE(d.Close());
                                                              });
  EXPECT_EQ(r.failures,
            "select 17: no row 8 of 8\npaste 16: the control is hidden\ncontext help 10: the window has no help "
            "button\nclose: the window is gone\n");
}

// A dialog opened by its own code: the actions run once it shows, a dialog they leave open
// (the dialog itself, or one a button of it opened) is cancelled and noted, and so are a
// dialog that never showed and a dialog step that never ran.
TEST(SheetDriver, ADialogRunsAsItsCodeOpensIt) {
  Notifications log;
  INT_PTR answer = 0;
  std::u16string seen;
  sheetdriver::DialogOutcome r = sheetdriver::RunDialog([&] { answer = ShowControls(&log); },
                                                        [&](sheetdriver::Driver& d) {
                                                          seen = d.Text(kPush);
                                                          d.Ok();
                                                        });
  EXPECT_TRUE(r.shown);
  EXPECT_EQ(r.failures, "");
  EXPECT_EQ(answer, IDOK);
  EXPECT_EQ(seen, u"Push");

  // Left open: cancelled; the nested dialog a click opens, left open too.
  Notifications nested;
  r = sheetdriver::RunDialog([&] { answer = ShowControls(&log); },
                             [&](sheetdriver::Driver& d) {
                               d.OnNextDialog([](sheetdriver::Driver& inner) { inner.Click(kCheck); });
                               // The push button opens no dialog: the controls' second dialog
                               // is opened here, as a button's handler would open it.
                               ShowControls(&nested);
                               d.OnNextDialog([](sheetdriver::Driver&) {});
                             });
  EXPECT_TRUE(r.shown);
  EXPECT_EQ(answer, IDCANCEL);
  EXPECT_TRUE(nested.Has(IDCANCEL, BN_CLICKED));
  EXPECT_EQ(r.failures,
            "the dialog was left open: cancelled\nthe dialog was left open: cancelled\n"
            "a dialog step given by the actions never ran\n");
  EXPECT_EQ(platform::PendingDialogSteps(), 0u);

  // No dialog at all.
  bool ran = false;
  r = sheetdriver::RunDialog([] {}, [&](sheetdriver::Driver&) { ran = true; });
  EXPECT_FALSE(r.shown);
  EXPECT_FALSE(ran);
  EXPECT_EQ(r.failures, "no dialog showed\n");
  EXPECT_EQ(platform::PendingDialogSteps(), 0u);
}

}  // namespace
