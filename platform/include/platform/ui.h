// Controls of the user-facing calls for tests and tools: who answers message boxes, the
// log of the boxes shown, and a hook that sees debug output.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "win/types.h"
#include "win/fonts.h"
#include "win/gdi.h"

namespace platform {

// Answers a message box: sees its text, caption and MB_ type and returns the ID_ answer.
// Called on the thread that shows the box, one box at a time.
using MessageBoxResponder =
    std::function<int(const std::u16string& text, const std::u16string& caption, UINT type)>;
// Sets the process-wide responder; an empty function removes it. Without a responder
// the answers come from $ZO_MSGBOX_ANSWERS, a comma list of answers ("IDYES,IDOK"; the ID
// prefix may be left out, numbers are accepted) consumed one per box in order (a changed
// value starts again from its first answer); when that is empty or used up, the answer
// is the default button's.
PLATAPI void SetMessageBoxResponder(MessageBoxResponder responder);

struct MessageBoxRecord {
  std::u16string text;
  std::u16string caption;
  UINT type = 0;
  int answer = 0;
};
// The boxes shown since the last clear, oldest first.
PLATAPI std::vector<MessageBoxRecord> MessageBoxLog();
PLATAPI void ClearMessageBoxLog();
// The window a box of the record shows, for a test to look at (SaveWindowPng): caption, the
// text wrapped at five eighths of the screen in the message font (right-aligned under
// MB_RIGHT, right-to-left reading under MB_RTLREADING), and the buttons of its MB_ type
// centred below with the MB_DEFBUTTONn default (MB_HELP adds Help); icons are not drawn (said
// once). Made visible and not modal; DestroyMessageBoxWindow ends it and its font.
PLATAPI HWND CreateMessageBoxWindow(const MessageBoxRecord& box);
PLATAPI void DestroyMessageBoxWindow(HWND window);

// Top-level windows that stand for an application's windows: a test makes the windows an
// application would have (a title and an optional owner, which GetParent answers), makes one
// active (null: none) and destroys them when done (the windows it owns stay, without owner).
// They belong to the calling thread.
PLATAPI HWND CreateHeadlessWindow(const std::u16string& title, HWND parent);
PLATAPI void DestroyHeadlessWindow(HWND window);
PLATAPI void SetActiveHeadlessWindow(HWND window);

// The window layer (win/window.h, win/dialog.h) as tests and tools drive it.
//
// How long a SendMessage to a window of another thread waits for that thread's loop to take
// the message before it fails with ERROR_TIMEOUT (default 5000 ms).
PLATAPI void SetCrossThreadSendTimeout(DWORD milliseconds);
// Steps a user takes in modal dialogs: each runs on the dialog's thread, in order, when a
// modal loop (DialogBox*, PropertySheet) has handled every message it had, with that
// dialog's handle. A step acts through the User* calls below, or sends messages itself.
using DialogStep = std::function<void(HWND dialog)>;
PLATAPI void AddDialogSteps(std::vector<DialogStep> steps);
PLATAPI void ClearDialogSteps();
PLATAPI size_t PendingDialogSteps();
// A modal dialog that has had no step to run for this long (default 3000 ms) is cancelled
// (WM_COMMAND IDCANCEL, then EndDialog(IDCANCEL) when that does not end it), with a debug
// line, so that a test whose script ends early fails rather than hangs.
PLATAPI void SetDialogIdleTime(DWORD milliseconds);
// A user's actions on a control of the calling thread. Each posts the input a person's
// action makes (mouse button down and up at the control's centre, key down, characters,
// key up) and then handles the thread's messages until none is left, through
// IsDialogMessage of the control's dialog, as a modal loop would; so the control's and the
// dialog's answers are done when the call returns. UserKey goes to the focus window.
PLATAPI void UserClick(HWND control);
// A right-button click at the control's centre: the window's procedure (DefWindowProc) answers
// the button's release with WM_CONTEXTMENU at that point in screen coordinates.
PLATAPI void UserRightClick(HWND control);
PLATAPI void UserType(HWND control, const std::u16string& text);
PLATAPI void UserKey(UINT virtualKey, bool shift = false);
// A key pressed while modifier keys are held (MOD_ALT, MOD_CONTROL, MOD_SHIFT of win/window.h),
// as a person presses Alt+S: the modifiers go down, then the key, then all come up. A hot key
// registered for the combination (by any thread) takes the key press and the focus window
// sees only its release, as in Windows; otherwise the focus window gets the key's down and up,
// as WM_SYSKEYDOWN/WM_SYSKEYUP (context bit 29 set) while Alt is held without Control, else
// WM_KEYDOWN/WM_KEYUP. UserKey's key is taken by a hot key of no modifier (or Shift) alike.
PLATAPI void UserKeyChord(UINT modifiers, UINT virtualKey);
// Picks the item of a list box, combo box or ComboBoxEx as a click on it would (index -1: none).
PLATAPI bool UserSelect(HWND control, int index);
// Points at a control as a user resting the mouse on it would, at the middle of its client
// area: the cursor moves there (GetCursorPos), the control sets the cursor
// (WM_SETCURSOR; the controls show the arrow, edits the I-beam), and a tooltip of the thread
// that has a tool for it shows its tip (win/commctrl.h). Answers the text shown, empty when
// no tip shows.
PLATAPI std::u16string UserHover(HWND control);
// Handles the calling thread's messages until none is left.
PLATAPI void PumpMessages();
// What a program asks to be repainted, for tests that check which part a change redraws: the
// recorder sees every InvalidateRect (RedrawWindow's included) made on the calling thread, with
// the window, the rectangle asked for (null: the whole client area) and the erase flag, before
// it takes effect. The window layer itself repaints whole client areas. An empty function
// removes it.
using InvalidationRecorder = std::function<void(HWND window, const RECT* rect, BOOL erase)>;
PLATAPI void SetInvalidationRecorder(InvalidationRecorder recorder);
// The common file and colour dialogs (win/commdlg.h). A file responder sees whether the
// dialog saves, its title, initial folder, initial name and default extension, and answers a
// path (empty: cancel); a colour responder sees the initial colour and answers a colour (or
// CLR_INVALID: cancel). Called on the thread that shows the dialog; empty functions remove
// them (then every such dialog is cancelled).
struct FileDialogRequest {
  bool save = false;
  std::u16string title;
  std::u16string initialDir;
  std::u16string initialName;
  std::u16string defaultExtension;
  DWORD flags = 0;
};
using FileDialogResponder = std::function<std::u16string(const FileDialogRequest& request)>;
PLATAPI void SetFileDialogResponder(FileDialogResponder responder);
// A folder responder sees the browser's title and flags and answers a folder's path (empty:
// cancel).
struct FolderDialogRequest {
  std::u16string title;
  UINT flags = 0;
};
using FolderDialogResponder = std::function<std::u16string(const FolderDialogRequest& request)>;
PLATAPI void SetFolderDialogResponder(FolderDialogResponder responder);
using ColorDialogResponder = std::function<COLORREF(COLORREF initial)>;
PLATAPI void SetColorDialogResponder(ColorDialogResponder responder);
// A font responder sees the initial choice (the LOGFONT's face, size and weight when
// CF_INITTOLOGFONTSTRUCT is set, else empty) and answers true with its choice, or false to
// cancel.
struct FontChoice {
  std::u16string face;
  int pointSize = 0;  // tenths of a point
  LONG weight = FW_NORMAL;
  bool italic = false;
  bool underline = false;
  bool strikeOut = false;
  COLORREF colour = 0;
};
using FontDialogResponder = std::function<bool(FontChoice& choice)>;
PLATAPI void SetFontDialogResponder(FontDialogResponder responder);
struct CommonDialogRecord {
  std::string kind;  // "open", "save", "folder", "color" or "font"
  std::u16string title;
  std::u16string answer;  // the path, the colour as six hexadecimal digits RRGGBB, the face and
                          // size ("Arial 10.5"), or empty
};
PLATAPI std::vector<CommonDialogRecord> CommonDialogLog();
PLATAPI void ClearCommonDialogLog();

// Help requests (win/help.h): each HtmlHelp and WinHelp call, in order. api is "HtmlHelp"
// or "WinHelp"; the file as given (converted to UTF-16 from the A calls); data is the
// command's data as given. For HH_DISPLAY_TEXT_POPUP the popup's text (or its string id)
// and position are kept too.
struct HelpCallRecord {
  std::string api;
  HWND window = nullptr;
  std::u16string file;
  UINT command = 0;
  uintptr_t data = 0;
  std::u16string popupText;
  UINT popupStringId = 0;
  POINT popupPoint = {};
};
PLATAPI std::vector<HelpCallRecord> HelpCallLog();
PLATAPI void ClearHelpCallLog();

// Program starts (win/process.h): each CreateProcess and ShellExecute, in order, as given
// (A texts converted from the ANSI code page). api is "CreateProcess" or "ShellExecute";
// flags are the creation flags (CreateProcess) or the show command (ShellExecute); operation
// is ShellExecute's verb. failed tells a start the test made fail.
struct ProcessStartRecord {
  std::string api;
  std::u16string application;
  std::u16string commandLine;
  std::u16string directory;
  std::u16string operation;
  DWORD flags = 0;
  bool failed = false;
};
PLATAPI std::vector<ProcessStartRecord> ProcessStartLog();
PLATAPI void ClearProcessStartLog();
// The error every later start fails with (0, the default: starts succeed).
PLATAPI void SetProcessStartError(DWORD error);
// The program a test puts in place of the ones started: called for each CreateProcess start
// after it was recorded (not for starts that SetProcessStartError fails), on the starting
// thread and before CreateProcess returns, with the record as logged. Its answer is the error
// the start then fails with (0: the start succeeds). An empty function removes it.
using ProcessStartScript = std::function<DWORD(const ProcessStartRecord& start)>;
PLATAPI void SetProcessStartScript(ProcessStartScript script);
// The arguments a started program reads from its command line, split as the C runtime of
// Windows does: the program's name ends at the next blank, or inside double quotes at the next
// double quote; after it, 2n backslashes before a double quote give n backslashes and the
// quote opens or closes a quoted run, 2n+1 give n backslashes and a literal double quote, a
// "" pair inside a quoted run gives one double quote, and other backslashes are literal.
PLATAPI std::vector<std::u16string> CommandLineArguments(const std::u16string& commandLine);

// Paints the window and its visible children (each through its own WM_PAINT) and writes
// the picture as PNG (RGB, 8 bits). RenderWindow answers the picture as a 32-bit DIB
// section that the caller deletes.
PLATAPI bool SaveWindowPng(HWND window, const std::string& path);
PLATAPI HBITMAP RenderWindow(HWND window);

// Sees every OutputDebugString text (UTF-8, as given), whether or not $ZO_DEBUG is set.
// The sink is called under a lock that serialises debug output: it must not wait for
// another thread that writes debug output. An empty function removes it.
using DebugOutputSink = std::function<void(const std::string& text)>;
PLATAPI void SetDebugOutputSink(DebugOutputSink sink);

}  // namespace platform
