// The window manager's table, queues and helpers shared by the window, message, dialog,
// control and painting sources.
//
// Locking: one table lock guards every Window and WindowClass field and the handle table;
// it is never held while a procedure runs. Each thread's queue has a lock of its own that
// guards its posted and sent messages and timers. Control data (Window::control) belongs to
// the owner thread: only procedures read and write it, and they run on that thread.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "win/dialog.h"
#include "win/sync.h"
#include "win/system.h"

namespace wnd {

// Per-window data of a control or dialog, owned by the window, used on its thread only.
struct ControlData {
  virtual ~ControlData() = default;
};

struct WindowClass {
  std::u16string name;  // as registered
  ATOM atom = 0;
  WNDPROC proc = nullptr;
  UINT style = 0;
  int clsExtra = 0;
  int wndExtra = 0;
  HINSTANCE instance = nullptr;
  HICON icon = nullptr;
  HCURSOR cursor = nullptr;
  HBRUSH background = nullptr;
  bool ansi = false;
  bool system = false;  // a class of the platform, found from every instance
  int windows = 0;      // live windows of the class
};

struct Window {
  HWND handle = nullptr;
  std::shared_ptr<WindowClass> cls;
  WNDPROC proc = nullptr;
  DWORD style = 0;
  DWORD exStyle = 0;
  RECT rect{};  // parent's client coordinates for a child, screen coordinates otherwise
  std::u16string text;
  LONG_PTR id = 0;
  HWND parent = nullptr;
  HWND owner = nullptr;
  std::vector<HWND> children;  // z-order, top first
  DWORD thread = 0;
  LONG_PTR userData = 0;
  DWORD contextHelpId = 0;  // SetWindowContextHelpId
  HINSTANCE instance = nullptr;
  std::vector<uint8_t> extra;
  std::vector<std::pair<std::u16string, HANDLE>> props;
  HFONT font = nullptr;
  bool needsPaint = false;
  bool needsErase = false;
  bool destroying = false;
  bool redraw = true;
  bool ansi = false;  // its procedure takes the A forms (SetWindowLongPtrA, the A dialog calls)
  HBITMAP surface = nullptr;  // the window's own pixels, window-sized
  HDC paintDc = nullptr;
  std::unique_ptr<ControlData> control;
  // The standard scroll bars (SB_HORZ, SB_VERT) as SetScrollInfo left them.
  struct ScrollBar {
    int min = 0, max = 100, page = 0, pos = 0;
    bool disabled = false;  // shown without a thumb: nothing to scroll, SIF_DISABLENOSCROLL
  } scroll[2];
};

std::mutex& TableLock();
// The live window of a handle, or null; the table lock must be held.
Window* FindLocked(HWND window);
// The top-level windows, top of the z-order first; the table lock must be held.
std::vector<HWND> TopLevelLocked();
// Runs f(Window&) under the table lock; false (ERROR_INVALID_WINDOW_HANDLE) when the handle
// names no live window.
template <class F>
bool With(HWND window, F&& f) {
  std::lock_guard<std::mutex> guard(TableLock());
  Window* w = FindLocked(window);
  if (!w) return false;
  f(*w);
  return true;
}
// The control data of a window when it is of type T (owner thread only), else null.
template <class T>
T* ControlOf(HWND window) {
  std::lock_guard<std::mutex> guard(TableLock());
  Window* w = FindLocked(window);
  return w ? dynamic_cast<T*>(w->control.get()) : nullptr;
}
void SetControl(HWND window, std::unique_ptr<ControlData> data);
// Snapshot helpers (each takes the table lock).
DWORD StyleOf(HWND window);
DWORD ExStyleOf(HWND window);
HWND ParentOf(HWND window);  // the parent of a child, null otherwise
int IdOf(HWND window);
std::u16string TextOf(HWND window);
HFONT FontOf(HWND window);
std::vector<HWND> ChildrenOf(HWND window);  // z-order, top first
DWORD ThreadOf(HWND window);
bool IsOwnThread(HWND window);
// Stores the text without sending WM_SETTEXT (what DefWindowProc does with it).
void StoreText(HWND window, const std::u16string& text);
// The window's frame widths: left, top, right, bottom between window and client rectangles.
RECT FrameInsets(DWORD style, DWORD exStyle);
// The client rectangle's offset inside the window rectangle as it is seen (a mirrored
// window's left and right frame widths swap).
POINT ClientOffset(HWND window);
// True for a window with WS_EX_LAYOUTRTL.
bool IsMirrored(HWND window);
// True when the user interface language reads right to left (Arabic, Hebrew, Farsi): the
// system's own windows are then mirrored, and WS_EX_RIGHT and WS_EX_RTLREADING take effect.
bool RightToLeftUserInterface();

// Calls the window's procedure on the calling thread (no thread check).
LRESULT CallProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Sends WM_COMMAND (control id, code) to the control's parent.
void NotifyParent(HWND control, WORD code);
// Sends WM_NOTIFY with the record (its head filled in here) to the control's parent.
LRESULT NotifyParentRecord(HWND control, NMHDR* head, UINT code);

// Thread message queues.
struct ThreadQueue;
struct SentMessage {
  HWND window = nullptr;
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  LRESULT result = 0;
  bool taken = false;  // guarded by the target's lock
  bool done = false;   // guarded by the sender's lock
  bool failed = false;
  std::shared_ptr<ThreadQueue> sender;  // null for a notification nobody waits for
};
struct Timer {
  HWND window = nullptr;
  UINT_PTR id = 0;
  UINT elapse = 0;
  TIMERPROC proc = nullptr;
  std::chrono::steady_clock::time_point due;
};
struct ThreadQueue {
  DWORD thread = 0;
  std::mutex lock;
  std::condition_variable wake;
  std::deque<MSG> posted;
  std::deque<std::shared_ptr<SentMessage>> sent;
  std::vector<Timer> timers;
  bool quit = false;
  int quitCode = 0;
  bool ended = false;
  // Owner-thread state.
  HWND focus = nullptr;
  HWND active = nullptr;
  HWND capture = nullptr;
  // The window whose caption help button was clicked (SC_CONTEXTHELP): its next click on a
  // window of its own asks that window for help instead of pressing it.
  HWND contextHelp = nullptr;
  bool swallowButtonUp = false;
  int inSend = 0;
  MSG current{};
};
std::shared_ptr<ThreadQueue> MyQueue();
std::shared_ptr<ThreadQueue> QueueOf(DWORD thread);
// Handles the messages other threads sent to the calling thread.
void HandleSentMessages();
// The next message for the calling thread as GetMessage/PeekMessage find it; waits until the
// deadline when wait is set (false when none came).
bool NextMessage(MSG* msg, HWND filter, UINT first, UINT last, bool remove, bool wait,
                 std::chrono::steady_clock::time_point deadline);
void WakeThread(DWORD thread);
void DropTimers(HWND window);

// Painting.
// The calling thread's observer of InvalidateRect (platform::SetInvalidationRecorder).
std::function<void(HWND, const RECT*, BOOL)>& InvalidationRecorderOfThread();
void DropSurface(Window& w);  // table lock held
// Paints the window (frame and client, WM_ERASEBKGND and WM_PAINT when needed) into its own
// surface, and answers a new bitmap of the window with its visible children drawn in.
HBITMAP ComposeWindow(HWND window);
COLORREF SysColor(int index);
// The font controls draw with when none was set.
HFONT DefaultGuiFont();
// Draws the standard scroll bars the style shows inside the frame rectangle (window
// coordinates, within the borders and client edge): arrow buttons with their glyphs, the
// track and the thumb from the scroll info.
void PaintScrollBars(HDC hdc, HWND window, RECT inside, DWORD style);
// Sets a control's bar from its content: count lines (items, rows) of which visible fit, the
// first shown at top; keeps a bar that would be hidden disabled when disableNoScroll.
void FitScrollBar(HWND window, int bar, int count, int visible, int top, bool disableNoScroll);
// Draws text with the window's font in the rectangle; grey when disabled is set, else in
// color (the button text colour when CLR_INVALID: a static passes the colour its parent's
// WM_CTLCOLORSTATIC answer left in the DC).
void DrawControlText(HDC hdc, HWND window, const std::u16string& text, RECT rect, UINT format, bool disabled,
                     COLORREF color = CLR_INVALID);

// Dialogs.
bool IsDialog(HWND window);
// Dialog base units of a font (average width, height) at 96 dpi.
SIZE BaseUnitsOf(HFONT font);
// Runs the calling thread's messages until none is left (input through IsDialogMessage of
// the window's dialog).
void PumpUntilIdle();
// The dialog a control sits in (itself when it is a dialog), null when none.
HWND DialogOf(HWND window);
bool DialogScriptStep(HWND dialog);
// Whether the control's parent wants the A form of text notifications (WM_NOTIFYFORMAT).
bool ParentWantsAnsi(HWND control);
DWORD DialogIdleMs();

// System classes.
void EnsureSystemClasses();
ATOM RegisterClassInternal(const WNDCLASSEXW& wc, bool ansi, bool system);
void SetKeyDown(int key, bool down);
// Hot keys (hotkey.cpp). TakeHotKey: when a hot key is registered for the key with exactly
// these modifiers (MOD_ALT, MOD_CONTROL, MOD_SHIFT), posts its WM_HOTKEY and answers true: the
// key press is taken and goes to no focus window. HeldModifiers: the MOD_ flags of the modifier
// keys down now. DropHotKeys: a destroyed window's hot keys are released.
bool TakeHotKey(UINT modifiers, UINT key);
UINT HeldModifiers();
void DropHotKeys(HWND window);
LRESULT CALLBACK ButtonProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK StaticProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK EditProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK ListBoxProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK ComboBoxProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK ScrollBarProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK TabControlProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK UpDownProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK TrackbarProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK ProgressProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK ListViewProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK TreeViewProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK HeaderProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK TooltipProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK ComboBoxExProc(HWND, UINT, WPARAM, LPARAM);

std::u16string Upper(std::u16string s);
std::u16string Wide(LPCSTR text);
std::string Narrow(const std::u16string& text);
std::u16string NameOf(LPCWSTR nameOrAtom);  // "#n" for an atom

}  // namespace wnd
