// A user at a dialog or at a driver's property sheet, for tests and tools: the sheet opened as
// the printing system opens it, controls found by id and acted on with the input a person's
// action makes (through the window layer's messages, never by calling a handler), their state
// read back, pictures of the current page, and after the sheet closes the DEVMODEs it left.
//
// Everything here runs on the thread of the dialog's modal loop: a Driver is handed to the
// caller's function inside a dialog step (platform::AddDialogSteps) and is valid only there.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "win/devmode.h"
#include "win/printui.h"
#include "win/types.h"

namespace sheetdriver {

// F1 is the help key: the dialog manager turns it into WM_HELP for the focus window, which
// passes it up to the dialog unless a control answers it.
enum class Key { Tab, ShiftTab, Return, Escape, Space, Up, Down, Left, Right, F1 };

// Acts on one dialog, or on one sheet: its current page's controls, then the sheet's own (OK,
// Cancel, Apply and the buttons a driver adds to the frame). A control is found by id on the
// current page first, then anywhere in the window (a nested child dialog included). An action
// on a control that is missing (or, for Select, an item that is missing) does nothing, answers
// false and is added to Failures(), so a test that checks Failures() once sees every miss.
class Driver {
 public:
  explicit Driver(HWND window);

  HWND Window() const { return window_; }
  // Whether the window is a property sheet (it answers PSM_GETTABCONTROL).
  bool IsSheet() const;
  // The window's caption.
  std::u16string Title() const;
  // The control of that id, null when there is none.
  HWND Control(int id) const;

  bool Click(int id);
  // A right-button click on the control: its window answers with WM_CONTEXTMENU, which a
  // control passes up to its dialog (the "What's This?" help of a dialog).
  bool RightClick(int id);
  // The caption's help button ("?") and then a click on the control: the control is not
  // pressed but asked for its help (WM_HELP, passed up to its dialog). False, with a failure,
  // when the window has no help button.
  bool ContextHelp(int id);
  // Types the text into the control as a person's keys do; with replace the control's text is
  // selected first (EM_SETSEL over all of it, as a user's select-all would), so the typing
  // replaces it.
  bool Type(int id, const std::u16string& text, bool replace = true);
  // Pastes the text as a person does: puts it on the clipboard and presses Ctrl+V in the
  // control, so the control takes it all at once (one change, no character filter); with
  // replace the control's text is selected first, as for Type.
  bool Paste(int id, const std::u16string& text, bool replace = true);
  // Picks an item of a list box, combo box or ComboBoxEx by index, or by its exact text; in a
  // list view a click on the row (scrolled into view first, as a user scrolls to it) picks it.
  // Keys then move from the picked row (Press(Key::Down)). In a tab control a click on the
  // tab's label picks it (Selection and Items read the tabs too).
  bool Select(int id, int index);
  bool SelectText(int id, const std::u16string& text);
  // A drag with the left button, as a user's mouse makes it: the button goes down at from (in
  // the window's client coordinates) on the window shown there (a visible child that does not
  // let clicks through, as labels and group boxes do; else the window itself), the mouse moves to to in steps of at most 4 pixels with the button held, and the
  // button comes up there. While a window holds the mouse capture the moves and the release go
  // to it, as Windows routes them. The cursor (GetCursorPos) follows the mouse; while it is
  // confined (ClipCursor) it stops at the rectangle's edge and so do the mouse's messages.
  // False, with a failure, when from is outside the window.
  bool Drag(POINT from, POINT to);
  // A double click with the left button at a point of the window's client area, on the window
  // shown there as for Drag: down, up, then the second press as WM_LBUTTONDBLCLK (as a window
  // whose class takes double clicks gets it) and up, the cursor there. False, with a failure,
  // when the point is outside the window.
  bool DoubleClick(POINT at);
  // A key to the focus window.
  void Press(Key key);
  // Alt held with a letter key (A-Z), as a user presses Alt+S: a hot key of that combination
  // registered by any window takes it (WM_HOTKEY to its window), else the focus window gets
  // the key as a system key.
  void PressWithAlt(char letter);

  // The sheet's pages: the titles on its tabs, which one shows, and a change of page as a
  // click on the page's tab (false, with a failure, when there is no such tab or the page
  // refused to be left).
  std::vector<std::u16string> PageTitles() const;
  int CurrentPage() const;
  HWND CurrentPageWindow() const;
  bool Page(int index);
  bool Page(const std::u16string& title);

  // The sheet's or dialog's buttons as a user clicks them. After Ok or Cancel the window is
  // gone (unless a page refused); Apply answers false when the button is missing or disabled.
  bool Ok();
  bool Cancel();
  bool Apply();
  // The caption's close box: WM_SYSCOMMAND SC_CLOSE, as the window manager sends it for a
  // click there (a dialog takes it as its Cancel; false when the window is gone).
  bool Close();
  bool Open() const;  // whether the window is still shown (an ended dialog is hidden at once)

  // A control's state: its window text, check state (BST_...; -1 when not a button), selected
  // index (-1: none or not a list; a list view's first selected row), selected item's text, and whether it is enabled and
  // visible (false for a missing control, which is also a failure).
  std::u16string Text(int id) const;
  int Checked(int id) const;
  int Selection(int id) const;
  std::u16string SelectionText(int id) const;
  // The texts of a list's items (combo box, list box or list view) in order; none for a
  // missing control.
  std::vector<std::u16string> Items(int id) const;
  bool Enabled(int id) const;
  bool Visible(int id) const;

  // The window written as a PNG file; false when it could not be. A test compares the window
  // with its reference through zotest::CompareWithReference(Window(), reference).
  bool SavePicture(const std::string& path) const;

  // The next modal dialog this window's actions open (a button's dialog, a message box is not
  // one) gets its own driver: actions runs when that dialog's loop is idle. Give it before the
  // action that opens the dialog. A dialog that never opens leaves the step pending: check
  // platform::PendingDialogSteps() (RunDialog and OpenSheet name it). A dialog the actions
  // leave open is cancelled and noted, as a sheet is.
  void OnNextDialog(std::function<void(Driver&)> actions);

  // Every miss so far, one line each ("click 1234: no control with that id").
  const std::string& Failures() const { return *failures_; }

 private:
  friend struct DialogRun;
  Driver(HWND window, std::shared_ptr<std::string> failures);
  void Fail(const std::string& what) const;
  HWND Find(const char* action, int id) const;

  HWND window_;
  std::shared_ptr<std::string> failures_;
};

// A dialog that is not on a sheet, opened by the code that opens it (a dialog class's DoModal,
// a prompt's runner): open shows it (and keeps what it answers in the caller's variable), user
// acts on it once it shows, with a Driver as OpenSheet gives one. A dialog the function leaves
// open is cancelled (its Cancel button, else the dialog's IDCANCEL command) and noted.
struct DialogOutcome {
  bool shown = false;
  // The Driver's Failures(), then "the dialog was left open: cancelled", "no dialog showed"
  // and "a dialog step given by the actions never ran" where they apply.
  std::string failures;
};
DialogOutcome RunDialog(const std::function<void()>& open, const std::function<void(Driver&)>& user);

// Applies a script of user actions, one a line: click <id>, rightclick <id>, contexthelp <id>, type <id> <text>, paste <id>
// <text>, select <id> <index>, key tab|return|escape|space|up|down|left|right|f1|alt+<letter>, close, page
// <n> (zero-based); lines
// starting with # are comments. Answers false with the line and its fault in *why at the first
// line that cannot be done.
bool RunScript(Driver& driver, const std::string& script, const std::string& name, std::string* why);

// A picture compared with its reference PNG, pixel by pixel, each colour channel within the
// tolerance: empty on a match, else what differs (sizes, or the number of differing pixels and
// the first one) with both paths; a missing reference is a difference. With
// ZO_UPDATE_REFERENCES=1 in the environment the reference is written afresh from the picture
// instead (look at it before committing it) and the answer is empty, or why it was not written.
std::string ComparePicture(const std::string& picture, const std::string& reference, int tolerance);

enum class SheetKind { Document, Device };

struct SheetRequest {
  std::u16string printer;
  SheetKind kind = SheetKind::Document;
  // The driver's user-interface library (a host or Windows path). Empty: the printer's driver's
  // configuration file, found as the printing system finds it (GetPrinterDriverW, level 2).
  std::string module;
  // Document sheets: how the caller asks (DOCUMENTPROPERTYHEADER.fMode). The default opens
  // printing preferences as the Printers folder does: the user's own settings.
  DWORD mode = DM_IN_PROMPT | DM_OUT_BUFFER | DM_USER_DEFAULT;
  // Device sheets: DEVICEPROPERTYHEADER.Flags (DPS_NOPERMISSION: the user may not change the
  // printer's settings).
  WORD deviceFlags = 0;
  // The application's DEVMODE, handed in as pdmIn (give DM_IN_BUFFER in mode); empty: none.
  std::vector<BYTE> devmodeIn;
  // true: as an application's DocumentProperties opens it, the driver's sheet function handed
  // to the sheet host itself (no Apply, the driver's own caption); false: as the printing
  // system opens it (platform::OpenPrinterSheet).
  bool asApplication = false;
};

struct SheetOutcome {
  // Empty when the sheet was shown; else why not (the library, its entry point, the printer,
  // the sheet host's answer, or a sheet without pages).
  std::string why;
  bool shown = false;
  // The sheet host's answer (CPSUI_OK, CPSUI_CANCEL, ERR_CPSUI_...) and its result.
  LONG answer = -1;
  DWORD result = 0;
  // Document sheets: the caller's output DEVMODE as the driver left it (the size the driver
  // answers for the printer; empty without DM_OUT_BUFFER).
  std::vector<BYTE> output;
  // The application's DEVMODE handed in (devmodeIn) as the driver left it: a driver may write
  // into the caller's input (a policy login does).
  std::vector<BYTE> input;
  // The printer's DEVMODE after the sheet closed, as an application reads it
  // (DocumentProperties with DM_OUT_BUFFER and no input): what the sheet stored.
  std::vector<BYTE> stored;
  // The Driver's Failures() (and "left open" when the caller's function did not close it).
  std::string failures;

  // The private part of a DEVMODE (its bytes after the public part: the driver's settings
  // record first, the private records after it), read with the layout headers' names; null
  // when the DEVMODE has none.
  static const BYTE* PrivatePart(const std::vector<BYTE>& devmode);
};

// Opens the sheet, runs user on it once it shows (the caller ends it with Ok or Cancel; a sheet
// left open is cancelled and noted in failures), and answers what it left. The printer is
// opened and closed here.
SheetOutcome OpenSheet(const SheetRequest& request, const std::function<void(Driver&)>& user);

}  // namespace sheetdriver
