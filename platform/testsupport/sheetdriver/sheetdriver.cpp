/*
 * Drives property sheets and dialogs in a test as a user would, and reads back what they show.
 * OpenSheet and RunDialog queue a step before they open a modal window; when the window appears,
 * the step wraps it in a Driver and runs the caller's actions while the window's own loop is still
 * running. Methods that act on a control refuse one that is missing, hidden or disabled. Failures
 * gather as lines in a string that a driver shares with the drivers of dialogs opened through
 * OnNextDialog. RunScript turns lines of text into calls of the same methods.
 */
#include "sheetdriver.h"

#include <windows.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <utility>

#include "platform/png.h"
#include "platform/text.h"
#include "platform/ui.h"
#include "win/commctrl.h"
#include "win/compstui.h"
#include "win/dialog.h"
#include "win/spooler.h"

namespace sheetdriver {
namespace {

// Window class names are matched without regard to case, so the name is folded to upper case and
// the tests below compare against upper-case names. Folding a to z is enough for those names.
std::u16string ClassOf(HWND window) {
  WCHAR name[64] = {};
  GetClassNameW(window, name, 64);
  std::u16string text = name;
  for (char16_t& c : text)
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
  return text;
}

bool IsListBox(HWND w) { return ClassOf(w) == u"LISTBOX"; }
bool IsListView(HWND w) { return ClassOf(w) == u"SYSLISTVIEW32"; }
bool IsTabControl(HWND w) { return ClassOf(w) == u"SYSTABCONTROL32"; }
// An extended combo box counts as well, so the methods below address it with the CB_ messages.
bool IsComboBox(HWND w) {
  const std::u16string c = ClassOf(w);
  return c == u"COMBOBOX" || c == u"COMBOBOXEX32";
}

// A child dialog (a sheet's page, a page's group) is a container, never the control sought:
// its id may repeat a control's. With visibleOnly only a shown control counts.
HWND FindBelow(HWND root, int id, bool visibleOnly) {
  // The search goes depth first: a child's own descendants come before its next sibling, and the
  // first match wins. A container passed over for its style is still searched inside.
  for (HWND c = GetWindow(root, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    if (GetDlgCtrlID(c) == id && !(GetWindowLongW(c, GWL_EXSTYLE) & WS_EX_CONTROLPARENT) &&
        (!visibleOnly || IsWindowVisible(c)))
      return c;
    if (HWND inner = FindBelow(c, id, visibleOnly)) return inner;
  }
  return nullptr;
}

// Where several controls share an id (a sheet frame's buttons, one set for each page, of
// which only the current page's show), the one a user sees is meant.
HWND FindBelow(HWND root, int id) {
  if (HWND shown = FindBelow(root, id, true)) return shown;
  // The second pass finds a control that is not shown, so a caller can report it as hidden rather
  // than as missing.
  return FindBelow(root, id, false);
}

std::u16string WindowText(HWND w) {
  const int length = GetWindowTextLengthW(w);
  // GetWindowTextW writes a terminator as well, so the buffer has one unit more than the text and
  // is cut back afterwards.
  std::u16string text(static_cast<size_t>(length) + 1, u'\0');
  GetWindowTextW(w, text.data(), length + 1);
  text.resize(static_cast<size_t>(length));
  return text;
}

// Tabs and list view rows are read into a fixed buffer, so their text is cut at 255 units. List
// and combo boxes are asked for the length first and give the whole text.
std::u16string ItemText(HWND list, int index) {
  if (IsTabControl(list)) {
    WCHAR text[256] = {};
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = text;
    item.cchTextMax = 256;
    SendMessageW(list, TCM_GETITEMW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
    return text;
  }
  if (IsListView(list)) {
    WCHAR text[256] = {};
    LVITEMW item{};
    item.iSubItem = 0;
    item.pszText = text;
    item.cchTextMax = 256;
    SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
    return text;
  }
  const bool combo = IsComboBox(list);
  const LRESULT length = SendMessageW(list, combo ? CB_GETLBTEXTLEN : LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
  // LB_ERR and CB_ERR are both -1, so an index out of range gives an empty text instead of a huge
  // allocation.
  if (length < 0) return {};
  std::u16string text(static_cast<size_t>(length) + 1, u'\0');
  SendMessageW(list, combo ? CB_GETLBTEXT : LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<size_t>(length));
  return text;
}

}  // namespace

Driver::Driver(HWND window) : window_(window), failures_(std::make_shared<std::string>()) {}
// With the opener's string shared, a failure in a nested dialog shows in the opener's driver, even
// after the nested driver is gone.
Driver::Driver(HWND window, std::shared_ptr<std::string> failures) : window_(window), failures_(std::move(failures)) {}

// The method can be const because only the string behind the pointer changes. Each failure ends in
// a newline, which RunScript strips when it quotes one.
void Driver::Fail(const std::string& what) const { *failures_ += what + "\n"; }

// A property sheet answers with its tab control's handle; a window that does not handle the
// message answers 0. IsWindow comes first because the window may already be destroyed.
bool Driver::IsSheet() const { return IsWindow(window_) && SendMessageW(window_, PSM_GETTABCONTROL, 0, 0) != 0; }

std::u16string Driver::Title() const { return IsWindow(window_) ? WindowText(window_) : std::u16string(); }

// The current page is searched first because pages may repeat an id. What is not on the page, such
// as the sheet's own buttons or its tab control, is found by the second search over the whole
// window.
HWND Driver::Control(int id) const {
  if (IsSheet())
    if (HWND page = CurrentPageWindow())
      if (HWND onPage = FindBelow(page, id)) return onPage;
  return IsWindow(window_) ? FindBelow(window_, id) : nullptr;
}

// Adds a failure line to what Control does. Control itself stays silent, so a method that calls it
// directly notes nothing about an unknown id.
HWND Driver::Find(const char* action, int id) const {
  HWND control = Control(id);
  if (!control) Fail(std::string(action) + " " + std::to_string(id) + ": no control with that id");
  return control;
}

// A user acts only on what is shown and enabled: acting on anything else is a fault of the
// test or of the page, never done silently.
#define SHEETDRIVER_USABLE(action, id, control)                                                     \
  HWND control = Find(action, id);                                                                 \
  if (!control) return false;                                                                      \
  if (!IsWindowVisible(control) || !IsWindowEnabled(control)) {                                    \
    Fail(std::string(action) + " " + std::to_string(id) + ": the control is " +                    \
         (IsWindowVisible(control) ? "disabled" : "hidden"));                                      \
    return false;                                                                                  \
  }

bool Driver::Click(int id) {
  // The macro declares control and, when the control is missing, hidden or disabled, notes the
  // reason and returns false from the method itself.
  SHEETDRIVER_USABLE("click", id, control)
  platform::UserClick(control);
  return true;
}

bool Driver::RightClick(int id) {
  SHEETDRIVER_USABLE("right-click", id, control)
  platform::UserRightClick(control);
  return true;
}

bool Driver::ContextHelp(int id) {
  SHEETDRIVER_USABLE("context help", id, control)
  if (!(GetWindowLongW(window_, GWL_EXSTYLE) & WS_EX_CONTEXTHELP)) {
    Fail("context help " + std::to_string(id) + ": the window has no help button");
    return false;
  }
  RECT r{};
  GetWindowRect(window_, &r);
  // The command is posted and pumped before the click, so the window is already in its help mode.
  // The click then asks for help on the control instead of operating it.
  PostMessageW(window_, WM_SYSCOMMAND, SC_CONTEXTHELP, MAKELPARAM(r.right, r.top));
  platform::PumpMessages();
  platform::UserClick(control);
  return true;
}

bool Driver::Type(int id, const std::u16string& text, bool replace) {
  SHEETDRIVER_USABLE("type", id, control)
  SetFocus(control);
  // Whatever the focus change has queued is handled here, before the selection is set, so it
  // cannot undo the selection.
  platform::PumpMessages();
  // The range 0 to -1 selects the whole text, so the first character typed replaces it. Without
  // replace the text goes in where the selection or caret stands.
  if (replace) SendMessageW(control, EM_SETSEL, 0, -1);
  platform::UserType(control, text);
  return true;
}

bool Driver::Paste(int id, const std::u16string& text, bool replace) {
  SHEETDRIVER_USABLE("paste", id, control)
  SetFocus(control);
  platform::PumpMessages();
  if (replace) SendMessageW(control, EM_SETSEL, 0, -1);
  // The clipboard takes movable global memory, and CF_UNICODETEXT ends with a zero unit, hence the
  // extra one.
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(char16_t));
  auto* units = block ? static_cast<char16_t*>(GlobalLock(block)) : nullptr;
  // The clipboard is opened only once the block is locked, so a failed allocation never leaves it
  // open.
  if (!units || !OpenClipboard(window_)) {
    if (block) GlobalFree(block);
    Fail("paste " + std::to_string(id) + ": the clipboard cannot take the text");
    return false;
  }
  std::copy(text.begin(), text.end(), units);
  units[text.size()] = 0;
  GlobalUnlock(block);
  // Emptying drops the formats already there and makes this window the owner, which has to happen
  // before new data is set.
  EmptyClipboard();
  // The system owns the block once it has taken it, so it is not freed here. It was unlocked above
  // because the clipboard must not be given a locked block.
  SetClipboardData(CF_UNICODETEXT, block);
  CloseClipboard();
  // Ctrl is held around the V so that the control sees its paste shortcut. The release afterwards
  // keeps later keys from being read as Ctrl combinations.
  keybd_event(VK_CONTROL, 0, 0, 0);
  platform::UserKey('V');
  keybd_event(VK_CONTROL, 0, KEYEVENTF_KEYUP, 0);
  platform::PumpMessages();
  return true;
}

namespace {
// A click on a list view's row: the row scrolled into view, then the mouse at its label.
bool ClickRow(HWND view, int row) {
  if (row < 0 || row >= static_cast<int>(SendMessageW(view, LVM_GETITEMCOUNT, 0, 0))) return false;
  // The rectangle of a row scrolled out of sight lies outside the visible area, where a click
  // would not reach it.
  SendMessageW(view, LVM_ENSUREVISIBLE, static_cast<WPARAM>(row), FALSE);
  RECT r{};
  // LVM_GETITEMRECT reads the wanted part from left and then overwrites the whole rectangle.
  r.left = LVIR_LABEL;
  if (!SendMessageW(view, LVM_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&r))) return false;
  const LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  // Both messages are queued before any is handled, because a list view's button-down handler can
  // wait for the button-up in a loop of its own.
  PostMessageW(view, WM_LBUTTONDOWN, MK_LBUTTON, at);
  PostMessageW(view, WM_LBUTTONUP, 0, at);
  platform::PumpMessages();
  // Success is judged by the row's state, not by the click, so a row that did not become selected
  // counts as a failure.
  return SendMessageW(view, LVM_GETITEMSTATE, static_cast<WPARAM>(row), LVIS_SELECTED) != 0;
}
}  // namespace

// The control's class decides how the choice is made: list view rows and tabs are clicked at the
// centre of their label, while list and combo boxes go through UserSelect. Indexes count from 0.
bool Driver::Select(int id, int index) {
  SHEETDRIVER_USABLE("select", id, control)
  if (IsListView(control)) {
    if (!ClickRow(control, index)) {
      Fail("select " + std::to_string(id) + ": no row " + std::to_string(index) + " of " +
           std::to_string(SendMessageW(control, LVM_GETITEMCOUNT, 0, 0)));
      return false;
    }
    return true;
  }
  if (IsTabControl(control)) {
    // A click on the tab's label, as on a sheet's page tab.
    RECT r{};
    if (index < 0 || index >= static_cast<int>(SendMessageW(control, TCM_GETITEMCOUNT, 0, 0)) ||
        !SendMessageW(control, TCM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r))) {
      Fail("select " + std::to_string(id) + ": no tab " + std::to_string(index));
      return false;
    }
    // True from here means that the click was delivered; Selection tells which tab is current
    // afterwards.
    const LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    PostMessageW(control, WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageW(control, WM_LBUTTONUP, 0, at);
    platform::PumpMessages();
    return true;
  }
  if (!IsListBox(control) && !IsComboBox(control)) {
    Fail("select " + std::to_string(id) + ": not a list box, combo box, list view or tab control");
    return false;
  }
  const LRESULT count = SendMessageW(control, IsComboBox(control) ? CB_GETCOUNT : LB_GETCOUNT, 0, 0);
  // An index of -1 is passed on to UserSelect, while list views and tabs refuse it. With 3 items,
  // -1 to 2 pass the range check and 3 fails it.
  if (index < -1 || index >= count || !platform::UserSelect(control, index)) {
    Fail("select " + std::to_string(id) + ": no item " + std::to_string(index) + " of " + std::to_string(count));
    return false;
  }
  return true;
}

// Only looks up the index. Select then checks that the control is shown and enabled and makes the
// choice, so both ways of selecting follow the same rules.
bool Driver::SelectText(int id, const std::u16string& text) {
  HWND control = Find("select", id);
  if (!control) return false;
  const bool combo = IsComboBox(control);
  LRESULT index = -1;
  if (IsListView(control)) {
    const int count = static_cast<int>(SendMessageW(control, LVM_GETITEMCOUNT, 0, 0));
    // The loop ends at the first row whose text is equal, case included.
    for (int row = 0; row < count && index < 0; ++row)
      if (ItemText(control, row) == text) index = row;
  } else {
    // Starting at -1 searches from the first item. The whole text has to match, but without regard
    // to case, unlike the comparison for list views.
    index = SendMessageW(control, combo ? CB_FINDSTRINGEXACT : LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                         reinterpret_cast<LPARAM>(text.c_str()));
  }
  if (index < 0) {
    Fail("select " + std::to_string(id) + ": no item \"" + platform::Utf16ToUtf8(text) + "\"");
    return false;
  }
  return Select(id, static_cast<int>(index));
}

void Driver::Press(Key key) {
  // The table is indexed by the value of Key, so its order has to follow that enumeration. Tab
  // stands twice because ShiftTab is the same key with Shift held.
  static constexpr UINT kKeys[] = {VK_TAB, VK_TAB, VK_RETURN, VK_ESCAPE, VK_SPACE, VK_UP, VK_DOWN, VK_LEFT, VK_RIGHT, VK_F1};
  platform::UserKey(kKeys[static_cast<int>(key)], key == Key::ShiftTab);
}

namespace {

// The window a click at a point of the window's client area reaches, as Windows finds it: the
// topmost visible child there that does not answer WM_NCHITTEST with HTTRANSPARENT (a label,
// a group box), searched down the children it covers; else the window.
HWND WindowUnder(HWND window, POINT at) {
  POINT screen = at;
  ClientToScreen(window, &screen);
  // GW_CHILD gives the topmost child and GW_HWNDNEXT goes down the z-order, so the first child
  // that passes the tests is the one on top.
  for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    RECT r{};
    if (!IsWindowVisible(child) || !GetWindowRect(child, &r) || !PtInRect(&r, screen)) continue;
    // The casts keep the low 16 bits, so a negative coordinate survives the packing: -5 travels as
    // 0xFFFB and reads back as -5 when taken as a signed short.
    if (SendMessageW(child, WM_NCHITTEST, 0, MAKELPARAM(static_cast<WORD>(screen.x), static_cast<WORD>(screen.y))) ==
        HTTRANSPARENT)
      continue;
    // The recursion works in client coordinates of the window it is given, so the point is
    // converted for the child first.
    POINT local = at;
    MapWindowPoints(window, child, &local, 1);
    return WindowUnder(child, local);
  }
  return window;
}

// Posts a mouse message at a point of the window's client area to the window that takes it: the
// capture window when there is one, else the window under the point. The cursor moves there
// first, so a confined cursor (ClipCursor) stops at the rectangle's edge and the message
// carries the point where it stopped, as the mouse's messages do.
void PostMouse(HWND window, UINT message, WPARAM keys, POINT wanted) {
  POINT at = wanted;
  ClientToScreen(window, &at);
  SetCursorPos(at.x, at.y);
  GetCursorPos(&at);
  ScreenToClient(window, &at);
  // A window that took the button-down may hold the capture, and then it gets the moves even when
  // the point has left it.
  HWND target = GetCapture();
  if (!target) target = WindowUnder(window, at);
  POINT local = at;
  if (target != window) MapWindowPoints(window, target, &local, 1);
  PostMessageW(target, message, keys, MAKELPARAM(static_cast<WORD>(local.x), static_cast<WORD>(local.y)));
  // Pumping after each message lets the handler set or release the capture before the next call
  // picks its target.
  platform::PumpMessages();
}

}  // namespace

// Only the start has to lie within the client area; the end may be outside, as when a user drags
// past the edge.
bool Driver::Drag(POINT from, POINT to) {
  RECT client{};
  GetClientRect(window_, &client);
  if (!PtInRect(&client, from)) {
    Fail("drag from " + std::to_string(from.x) + "," + std::to_string(from.y) + ": outside the window");
    return false;
  }
  PostMouse(window_, WM_LBUTTONDOWN, MK_LBUTTON, from);
  const LONG dx = to.x - from.x, dy = to.y - from.y;
  // One move for each 4 pixels of the longer axis, rounded up, and at least one. A drag by 10,-3
  // makes (10 + 3) / 4 = 3 steps, at offsets 3,-1 then 6,-2 then 10,-3, so the last move lands on
  // the end point.
  const LONG steps = std::max<LONG>(1, (std::max(std::abs(dx), std::abs(dy)) + 3) / 4);
  for (LONG i = 1; i <= steps; ++i)
    PostMouse(window_, WM_MOUSEMOVE, MK_LBUTTON, POINT{from.x + dx * i / steps, from.y + dy * i / steps});
  PostMouse(window_, WM_LBUTTONUP, 0, to);
  return true;
}

bool Driver::DoubleClick(POINT at) {
  RECT client{};
  GetClientRect(window_, &client);
  if (!PtInRect(&client, at)) {
    Fail("double click at " + std::to_string(at.x) + "," + std::to_string(at.y) + ": outside the window");
    return false;
  }
  PostMouse(window_, WM_LBUTTONDOWN, MK_LBUTTON, at);
  PostMouse(window_, WM_LBUTTONUP, 0, at);
  // Windows makes a double click out of real mouse input, not out of posted messages, so the
  // second press is posted as WM_LBUTTONDBLCLK directly.
  PostMouse(window_, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
  PostMouse(window_, WM_LBUTTONUP, 0, at);
  return true;
}

void Driver::PressWithAlt(char letter) {
  // The virtual key code of a letter is its upper-case ASCII value. A lower-case 'a' (0x61) passed
  // unchanged would mean the numeric keypad's 1.
  const char upper = letter >= 'a' && letter <= 'z' ? static_cast<char>(letter - 'a' + 'A') : letter;
  if (upper < 'A' || upper > 'Z') {
    Fail(std::string("alt+") + letter + ": not a letter key");
    return;
  }
  platform::UserKeyChord(MOD_ALT, static_cast<UINT>(upper));
}

// The titles come in tab order, so a position in the list is the index that Page takes. A title is
// cut at 127 units, and a window that is not a sheet gives an empty list.
std::vector<std::u16string> Driver::PageTitles() const {
  std::vector<std::u16string> titles;
  if (!IsSheet()) return titles;
  HWND tab = reinterpret_cast<HWND>(SendMessageW(window_, PSM_GETTABCONTROL, 0, 0));
  const int n = static_cast<int>(SendMessageW(tab, TCM_GETITEMCOUNT, 0, 0));
  for (int i = 0; i < n; ++i) {
    WCHAR text[128] = {};
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = text;
    item.cchTextMax = 128;
    SendMessageW(tab, TCM_GETITEMW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
    titles.push_back(text);
  }
  return titles;
}

// Answers -1 for a window that is not a sheet; the tab control gives the same value when no tab is
// selected.
int Driver::CurrentPage() const {
  if (!IsSheet()) return -1;
  HWND tab = reinterpret_cast<HWND>(SendMessageW(window_, PSM_GETTABCONTROL, 0, 0));
  return static_cast<int>(SendMessageW(tab, TCM_GETCURSEL, 0, 0));
}

HWND Driver::CurrentPageWindow() const {
  return IsSheet() ? reinterpret_cast<HWND>(SendMessageW(window_, PSM_GETCURRENTPAGEHWND, 0, 0)) : nullptr;
}

bool Driver::Page(int index) {
  const std::string what = "page " + std::to_string(index);
  if (!IsSheet()) {
    Fail(what + ": not a sheet");
    return false;
  }
  HWND tab = reinterpret_cast<HWND>(SendMessageW(window_, PSM_GETTABCONTROL, 0, 0));
  RECT r{};
  // The count is checked first, and the rectangle is then fetched by the same condition, so r is
  // filled whenever the code goes on.
  if (index < 0 || index >= static_cast<int>(SendMessageW(tab, TCM_GETITEMCOUNT, 0, 0)) ||
      !SendMessageW(tab, TCM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r))) {
    Fail(what + ": no such page");
    return false;
  }
  // The click on the page's tab, as platform::UserClick clicks a control's centre.
  const LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  PostMessageW(tab, WM_LBUTTONDOWN, MK_LBUTTON, at);
  PostMessageW(tab, WM_LBUTTONUP, 0, at);
  platform::PumpMessages();
  // The page being left can refuse to give up the activation, for example over an invalid entry,
  // and the sheet then stays where it was. This check turns that into a failure.
  if (CurrentPage() != index) {
    Fail(what + ": the sheet stayed on page " + std::to_string(CurrentPage()));
    return false;
  }
  return true;
}

// The title has to match exactly, case included, and the first of several equal titles is taken.
bool Driver::Page(const std::u16string& title) {
  const std::vector<std::u16string> titles = PageTitles();
  for (size_t i = 0; i < titles.size(); ++i)
    if (titles[i] == title) return Page(static_cast<int>(i));
  Fail("page \"" + platform::Utf16ToUtf8(title) + "\": no tab of that title");
  return false;
}

namespace {
// The sheet's or dialog's own button (not a page's control of the same id).
HWND OwnButton(HWND window, int id) { return IsWindow(window) ? GetDlgItem(window, id) : nullptr; }
}  // namespace

// This is the whole body of Ok, Cancel and Apply and returns from the method on both paths.
// GetDlgItem looks only at direct children, so a page's control with the same id is not pressed. A
// window already gone is reported as having no such button.
#define SHEETDRIVER_BUTTON(name, id)                                                                  \
  HWND button = OwnButton(window_, id);                                                            \
  if (!button || !IsWindowVisible(button) || !IsWindowEnabled(button)) {                          \
    Fail(std::string(name) + ": " + (!button ? "no such button" : !IsWindowVisible(button) ? "hidden" : "disabled")); \
    return false;                                                                                  \
  }                                                                                                \
  platform::UserClick(button);                                                                     \
  return true;

bool Driver::Ok() { SHEETDRIVER_BUTTON("OK", IDOK) }
bool Driver::Cancel() { SHEETDRIVER_BUTTON("Cancel", IDCANCEL) }
bool Driver::Apply() { SHEETDRIVER_BUTTON("Apply", ID_APPLY_NOW) }

// Needs no Cancel button, since it goes through the system command that the close box sends.
bool Driver::Close() {
  if (!Open()) {
    Fail("close: the window is gone");
    return false;
  }
  // The close box sits at the caption's right end; the window manager passes the point of the
  // click in screen coordinates.
  RECT r{};
  GetWindowRect(window_, &r);
  // Half a caption below the frame: with the top at 100, a frame of 4 and a caption of 22, y is
  // 100 + 4 + 11 = 115.
  const int y = r.top + GetSystemMetrics(SM_CYFRAME) + GetSystemMetrics(SM_CYCAPTION) / 2;
  PostMessageW(window_, WM_SYSCOMMAND, SC_CLOSE, MAKELPARAM(r.right - GetSystemMetrics(SM_CXSIZE) / 2, y));
  platform::PumpMessages();
  return true;
}

// A modal dialog that has ended is hidden at once and destroyed when its loop returns, after
// the step that ended it.
bool Driver::Open() const { return IsWindow(window_) && IsWindowVisible(window_); }

std::u16string Driver::Text(int id) const {
  HWND control = Find("text", id);
  return control ? WindowText(control) : std::u16string();
}

// Answers 0, 1 or 2 (indeterminate) as BM_GETCHECK does. Both a missing control and one that is no
// button give -1, but only the missing one is noted as a failure.
int Driver::Checked(int id) const {
  HWND control = Find("checked", id);
  if (!control || ClassOf(control) != u"BUTTON") return -1;
  return static_cast<int>(SendMessageW(control, BM_GETCHECK, 0, 0));
}

// An answer of -1 can mean no selection, a missing control or a kind of control without one; only
// the missing control adds a failure line.
int Driver::Selection(int id) const {
  HWND control = Find("selection", id);
  if (!control) return -1;
  if (IsComboBox(control)) return static_cast<int>(SendMessageW(control, CB_GETCURSEL, 0, 0));
  if (IsListBox(control)) return static_cast<int>(SendMessageW(control, LB_GETCURSEL, 0, 0));
  if (IsListView(control))
    return static_cast<int>(SendMessageW(control, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
  if (IsTabControl(control)) return static_cast<int>(SendMessageW(control, TCM_GETCURSEL, 0, 0));
  return -1;
}

// Selection has already noted a missing control, so the second lookup uses the silent Control and
// the fault is not noted twice.
std::u16string Driver::SelectionText(int id) const {
  const int index = Selection(id);
  return index >= 0 ? ItemText(Control(id), index) : std::u16string();
}

// A missing control gives an empty list and no failure line, so a test that expects no items
// cannot tell the two apart.
std::vector<std::u16string> Driver::Items(int id) const {
  std::vector<std::u16string> texts;
  HWND list = Control(id);
  if (!list) return texts;
  const LRESULT n = SendMessageW(list,
                                 IsTabControl(list) ? TCM_GETITEMCOUNT
                                 : IsListView(list) ? LVM_GETITEMCOUNT
                                 : IsComboBox(list) ? CB_GETCOUNT
                                                    : LB_GETCOUNT,
                                 0, 0);
  // An error count is negative and leaves the list empty, as a count of 0 does.
  for (LRESULT i = 0; i < n; ++i) texts.push_back(ItemText(list, static_cast<int>(i)));
  return texts;
}

bool Driver::Enabled(int id) const {
  HWND control = Find("enabled", id);
  return control && IsWindowEnabled(control);
}

// IsWindowVisible also looks at the parents, so a control on a page that is not showing counts as
// not visible even if its own style says shown.
bool Driver::Visible(int id) const {
  HWND control = Find("visible", id);
  return control && IsWindowVisible(control);
}

bool Driver::SavePicture(const std::string& path) const { return platform::SaveWindowPng(window_, path); }

// Hands a modal window to the caller's actions, with the failures of the driver that opened
// it; a window they leave open is ended as a person would end it (Cancel, or the dialog's
// IDCANCEL command when it has no usable Cancel button) and noted.
struct DialogRun {
  static void Act(HWND window, const std::shared_ptr<std::string>& failures, const char* what,
                  const std::function<void(Driver&)>& actions) {
    // This driver lives only for the actions, but it writes to the opener's string, so its
    // failures outlast it.
    Driver driver(window, failures);
    actions(driver);
    if (!driver.Open()) return;
    // A window left open would keep its modal loop running and the test would hang, so it is ended
    // here, and the line makes the test fail all the same.
    driver.Fail(std::string(what) + " was left open: cancelled");
    HWND cancel = GetDlgItem(window, IDCANCEL);
    if (cancel && IsWindowVisible(cancel) && IsWindowEnabled(cancel))
      driver.Cancel();
    else
      PostMessageW(window, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  }
  // After the window's loop has returned: a step the actions gave for a dialog that never
  // opened must not run in the caller's next dialog.
  static void ClearPending(bool shown, std::string& failures) {
    if (!platform::PendingDialogSteps()) return;
    // When the window never showed, the step still queued can be the opener's own, and the opener
    // reports that case itself.
    if (shown) failures += "a dialog step given by the actions never ran\n";
    platform::ClearDialogSteps();
  }
};

// Has to be called before the action that opens the dialog, because that action may not return
// until the dialog has ended.
void Driver::OnNextDialog(std::function<void(Driver&)> actions) {
  // The step takes copies of the actions and of the shared pointer, not of this driver, since the
  // driver may be gone by the time the dialog opens.
  auto failures = failures_;
  platform::AddDialogSteps(
      {[actions, failures](HWND dialog) { DialogRun::Act(dialog, failures, "the dialog", actions); }});
}

DialogOutcome RunDialog(const std::function<void()>& open, const std::function<void(Driver&)>& user) {
  DialogOutcome outcome;
  auto failures = std::make_shared<std::string>();
  // Capturing locals by reference works because the step either runs inside open() or is dropped
  // by ClearPending before this function returns.
  platform::AddDialogSteps({[&outcome, &user, failures](HWND dialog) {
    outcome.shown = true;
    DialogRun::Act(dialog, failures, "the dialog", user);
  }});
  open();
  if (!outcome.shown) *failures += "no dialog showed\n";
  DialogRun::ClearPending(outcome.shown, *failures);
  // Copied last, so that the lines added after the dialog closed are included.
  outcome.failures = *failures;
  return outcome;
}

bool RunScript(Driver& driver, const std::string& script, const std::string& name, std::string* why) {
  std::istringstream in(script);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    std::istringstream words(line);
    std::string action;
    if (!(words >> action) || action[0] == '#') continue;
    auto fail = [&](const std::string& fault) {
      *why = name + ":" + std::to_string(number) + ": " + fault;
      return false;
    };
    // Failures noted before this line stay in the driver; remembering the length lets the message
    // quote only what this action added.
    const size_t before = driver.Failures().size();
    auto done = [&](bool ok) {
      if (ok) return true;
      std::string fault = driver.Failures().substr(before);
      if (!fault.empty() && fault.back() == '\n') fault.pop_back();
      return fail(fault);
    };
    if (action == "key") {
      std::string key;
      words >> key;
      const struct {
        const char* name;
        Key key;
      } keys[] = {{"tab", Key::Tab},   {"return", Key::Return}, {"escape", Key::Escape}, {"space", Key::Space},
                  {"up", Key::Up},     {"down", Key::Down},     {"left", Key::Left},     {"right", Key::Right},
                  {"f1", Key::F1}};
      bool known = false;
      // Takes exactly one letter after "alt+", so "alt+f" is pressed, while "alt+f4" falls through
      // and is reported as unknown.
      if (key.size() == 5 && key.compare(0, 4, "alt+") == 0 && std::isalpha(static_cast<unsigned char>(key[4]))) {
        driver.PressWithAlt(key[4]);
        known = true;
      }
      for (auto& k : keys)
        if (key == k.name) {
          driver.Press(k.key);
          known = true;
        }
      if (!known) return fail("unknown key '" + key + "'");
      continue;
    }
    if (action == "close") {
      if (!done(driver.Close())) return false;
      continue;
    }
    // The actions from here on start with a number: a page index counted from 0 for page, a
    // control id for the others.
    int id = 0;
    if (!(words >> id)) return fail("expected a control id or page number");
    if (action == "page") {
      if (!done(driver.Page(id))) return false;
    } else if (action == "click") {
      if (!done(driver.Click(id))) return false;
    } else if (action == "rightclick") {
      if (!done(driver.RightClick(id))) return false;
    } else if (action == "contexthelp") {
      if (!done(driver.ContextHelp(id))) return false;
    } else if (action == "type") {
      std::string text;
      // Blanks before the text are dropped and the rest of the line is taken with its inner
      // spaces. A line without text passes an empty string.
      std::getline(words >> std::ws, text);
      if (!done(driver.Type(id, platform::Utf8ToUtf16(text)))) return false;
    } else if (action == "paste") {
      std::string text;
      std::getline(words >> std::ws, text);
      if (!done(driver.Paste(id, platform::Utf8ToUtf16(text)))) return false;
    } else if (action == "select") {
      int index = 0;
      if (!(words >> index)) return fail("expected an item index");
      if (!done(driver.Select(id, index))) return false;
    } else {
      return fail("unknown action '" + action + "'");
    }
  }
  return true;
}

// An empty answer means the picture is accepted; otherwise the text says what went wrong.
std::string ComparePicture(const std::string& picture, const std::string& reference, int tolerance) {
  const char* update = std::getenv("ZO_UPDATE_REFERENCES");
  // With the variable set to exactly "1" the picture becomes the reference and nothing is
  // compared, so such a run says nothing about the look of the window.
  if (update && std::string(update) == "1") {
    // With an error_code the copy reports its failure in the answer instead of throwing.
    std::error_code error;
    std::filesystem::copy_file(picture, reference, std::filesystem::copy_options::overwrite_existing, error);
    return error ? "cannot write " + reference + " (" + error.message() + ")" : "";
  }
  if (!std::filesystem::exists(reference))
    return "no reference picture " + reference + " (ZO_UPDATE_REFERENCES=1 makes it from " + picture + ")";
  return platform::ComparePngFiles(picture, reference, tolerance);
}

// The result points into the vector passed in, so it holds only while that vector lives and is not
// resized.
const BYTE* SheetOutcome::PrivatePart(const std::vector<BYTE>& devmode) {
  if (devmode.size() < sizeof(DEVMODEW)) return nullptr;
  const auto* dm = reinterpret_cast<const DEVMODEW*>(devmode.data());
  // The sizes come from the data itself, so they are checked against the real length: with dmSize
  // 220 and dmDriverExtra 100, a buffer of 319 bytes gives nullptr and one of 320 gives offset
  // 220.
  if (!dm->dmDriverExtra || static_cast<size_t>(dm->dmSize) + dm->dmDriverExtra > devmode.size()) return nullptr;
  return devmode.data() + dm->dmSize;
}

namespace {

// The printer's configuration file (its driver's user-interface library) as the printing
// system finds it.
std::string ConfigFile(HANDLE printer, std::string* why) {
  DWORD needed = 0;
  // This call is expected to fail; it only fills in how many bytes the second call needs.
  GetPrinterDriverW(printer, nullptr, 2, nullptr, 0, &needed);
  std::vector<BYTE> info(needed ? needed : 1);
  if (!needed || !GetPrinterDriverW(printer, nullptr, 2, info.data(), needed, &needed)) {
    *why = "the printer's driver cannot be read (GetPrinterDriverW error " + std::to_string(GetLastError()) + ")";
    return {};
  }
  const auto* driver = reinterpret_cast<const DRIVER_INFO_2W*>(info.data());
  if (!driver->pConfigFile || !*driver->pConfigFile) *why = "the printer's driver names no configuration file";
  // The name lies in the info buffer, so it is converted to a string of its own before the buffer
  // goes. An empty result comes with why set.
  return driver->pConfigFile ? platform::Utf16ToUtf8(driver->pConfigFile) : std::string();
}

// What DocumentProperties(DM_OUT_BUFFER) hands an application: the driver's size, then its copy
// of the printer's current DEVMODE.
std::vector<BYTE> ReadDevMode(PFNPROPSHEETUI documentSheets, HANDLE printer, std::u16string& name) {
  DOCUMENTPROPERTYHEADER header{};
  header.cbSize = sizeof header;
  header.hPrinter = printer;
  header.pszPrinterName = name.data();
  // Without an output buffer and with a mode of 0 the driver only answers the size its DEVMODE
  // needs.
  const LONG size = documentSheets(nullptr, reinterpret_cast<LPARAM>(&header));
  if (size <= 0) return {};
  std::vector<BYTE> devmode(static_cast<size_t>(size));
  header.pdmOut = reinterpret_cast<DEVMODEW*>(devmode.data());
  header.cbOut = static_cast<DWORD>(size);
  header.fMode = DM_OUT_BUFFER;
  if (documentSheets(nullptr, reinterpret_cast<LPARAM>(&header)) <= 0) return {};
  return devmode;
}

}  // namespace

// Opens the printer, loads the driver's library, shows the sheet with the user's actions and reads
// the stored settings afterwards. If no sheet function can be had, it returns early with why set
// and shown still false. The library and printer stay open across the modal call, because the
// driver's code runs inside it.
SheetOutcome OpenSheet(const SheetRequest& request, const std::function<void(Driver&)>& user) {
  SheetOutcome outcome;
  const std::string printerName = platform::Utf16ToUtf8(request.printer);
  const bool document = request.kind == SheetKind::Document;
  // A copy, because the spooler and the driver headers take a pointer to writable text.
  std::u16string name = request.printer;
  HANDLE printer = nullptr;
  if (!OpenPrinterW(name.data(), &printer, nullptr)) {
    outcome.why = "cannot open the printer " + printerName + " (error " + std::to_string(GetLastError()) + ")";
    return outcome;
  }
  std::string module = request.module;
  if (module.empty()) module = ConfigFile(printer, &outcome.why);
  HMODULE library = module.empty() ? nullptr : LoadLibraryW(platform::Utf8ToUtf16(module).c_str());
  // ConfigFile may already have given the reason, and it is more exact than a failed load of an
  // empty name.
  if (!library && outcome.why.empty())
    outcome.why = "cannot load " + module + " (error " + std::to_string(GetLastError()) + ")";
  // The document function is looked up for a device sheet too, since it is also what reads the
  // stored settings at the end.
  auto documentSheets =
      library ? reinterpret_cast<PFNPROPSHEETUI>(GetProcAddress(library, "DrvDocumentPropertySheets")) : nullptr;
  auto deviceSheets =
      library ? reinterpret_cast<PFNPROPSHEETUI>(GetProcAddress(library, "DrvDevicePropertySheets")) : nullptr;
  PFNPROPSHEETUI function = document ? documentSheets : deviceSheets;
  if (library && !function)
    outcome.why = module + " has no " + (document ? "DrvDocumentPropertySheets" : "DrvDevicePropertySheets");
  if (!function) {
    if (library) FreeLibrary(library);
    ClosePrinter(printer);
    return outcome;
  }

  std::vector<BYTE> input = request.devmodeIn;
  DOCUMENTPROPERTYHEADER documentHeader{};
  documentHeader.cbSize = sizeof documentHeader;
  documentHeader.hPrinter = printer;
  documentHeader.pszPrinterName = name.data();
  // The header's mode is still 0 here, so the call only asks for the size. The buffer has to exist
  // before the sheet opens, and a refused size leaves it empty and pdmOut null.
  if (document && (request.mode & DM_OUT_BUFFER)) {
    const LONG size = function(nullptr, reinterpret_cast<LPARAM>(&documentHeader));
    outcome.output.assign(size > 0 ? static_cast<size_t>(size) : 0, 0);
  }
  documentHeader.pdmIn = input.empty() ? nullptr : reinterpret_cast<DEVMODEW*>(input.data());
  documentHeader.pdmOut = outcome.output.empty() ? nullptr : reinterpret_cast<DEVMODEW*>(outcome.output.data());
  documentHeader.cbOut = static_cast<DWORD>(outcome.output.size());
  documentHeader.fMode = request.mode;
  DEVICEPROPERTYHEADER deviceHeader{};
  deviceHeader.cbSize = sizeof deviceHeader;
  deviceHeader.hPrinter = printer;
  deviceHeader.pszPrinterName = name.data();
  deviceHeader.Flags = request.deviceFlags;
  const LPARAM header = document ? reinterpret_cast<LPARAM>(&documentHeader) : reinterpret_cast<LPARAM>(&deviceHeader);

  auto failures = std::make_shared<std::string>();
  platform::AddDialogSteps({[&outcome, &user, failures](HWND sheet) {
    outcome.shown = true;
    DialogRun::Act(sheet, failures, "the sheet", user);
  }});
  // One way goes through the public function an application calls, the other through the
  // platform's own printer sheet host. Both return only once the sheet has closed.
  outcome.answer = request.asApplication ? CommonPropertySheetUIW(nullptr, function, header, &outcome.result)
                                         : platform::OpenPrinterSheet(nullptr, function, header, document, &outcome.result);
  DialogRun::ClearPending(outcome.shown, *failures);
  outcome.failures = *failures;
  if (outcome.answer < 0) {
    outcome.why = "the driver made no " + std::string(document ? "document" : "device") + " sheet for " + printerName +
                  " (the sheet host answered " + std::to_string(outcome.answer) + ")";
  } else if (!outcome.shown) {
    // The sheet host shows a sheet only with pages; the driver's pages are the tabs of the
    // printer's modules.
    outcome.why = "the " + std::string(document ? "document" : "device") + " sheet of " + printerName +
                  " has no pages, so there is nothing to show: its pages are the tabs of the printer's modules, "
                  "and none of them offers a tab for this sheet";
  }
  // This is the copy the driver was given, so a test can compare it with its request to see
  // whether the driver changed it.
  outcome.input = input;
  // Read after the sheet has closed, so it shows what the user's actions left stored. It has to
  // come before FreeLibrary, because the function lies in that library.
  if (documentSheets) outcome.stored = ReadDevMode(documentSheets, printer, name);
  FreeLibrary(library);
  ClosePrinter(printer);
  return outcome;
}

}  // namespace sheetdriver
