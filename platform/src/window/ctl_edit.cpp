// Edit controls: text with a selection, limits, number-only, read-only, password and
// multi-line edits, and the EN_ notifications a user's typing causes.
#include <algorithm>
#include <vector>

#include "window/window_internal.h"

namespace wnd {
namespace {

// Implements an edit control whose selection, limit and scroll position live in a per-control
// block beside the window's text. EditProc hands each message to EditMessage and afterwards refits
// the scroll bar. Typing, pasting and deleting go through Replace, which swaps the selection for
// new text; when it returns true, the caller runs Changed to scroll, repaint and notify the
// parent. Line positions are not stored: they are worked out again from text, font and width
// whenever lines are painted, counted or navigated, so a line number holds only until one of those
// changes.
struct EditData : ControlData {
  // The fixed end of the selection; selEnd is the end that moves, where the caret is. They may be
  // in either order: Shift+Left twice from 5 gives selStart 5 and selEnd 3, so users of the range
  // take the minimum and maximum. Equal values mean no selection.
  size_t selStart = 0;
  size_t selEnd = 0;
  size_t limit = 0x7FFFFFFE;
  bool modified = false;
  bool focused = false;
  WCHAR password = 0;
  int firstLine = 0;  // the first visible line of a multi-line edit
};

// A line of a multi-line edit as shown: its first character and its length, without the
// line break that ends it.
struct EditLine {
  size_t start;
  size_t length;
};

// How many of the n characters fit in the width.
size_t FitChars(HDC hdc, const char16_t* text, size_t n, int width) {
  size_t low = 0, high = n;
  while (low < high) {
    const size_t mid = (low + high + 1) / 2;
    SIZE size{};
    GetTextExtentPoint32W(hdc, text, static_cast<int>(mid), &size);
    if (size.cx <= width) low = mid;
    else high = mid - 1;
  }
  return low;
}

// The lines of the text as the edit shows them: hard breaks ("\r\n", or a lone "\n") end a
// line; without ES_AUTOHSCROLL a line longer than the width breaks after its last space
// that fits (or, with none, after the last character that fits). A single-line edit is one
// line.
std::vector<EditLine> LayOutEditLines(HWND edit, HDC hdc, const std::u16string& text, int width) {
  const DWORD style = StyleOf(edit);
  if (!(style & ES_MULTILINE)) return {{0, text.size()}};
  const bool wrap = !(style & ES_AUTOHSCROLL) && width > 0;
  // Never returned empty: even empty text gives one line {0, 0}, so callers can index the result
  // and subtract 1 from its size.
  std::vector<EditLine> lines;
  size_t at = 0;
  while (true) {
    size_t end = text.find(u'\n', at);
    const size_t next = end == std::u16string::npos ? text.size() : end + 1;
    if (end == std::u16string::npos) end = text.size();
    // The break is left out of the line's length but still counts in the next start: "ab\r\ncd"
    // gives {0, 2} and {4, 2}.
    if (end > at && text[end - 1] == u'\r') --end;
    size_t start = at;
    while (wrap && end > start) {
      const size_t fit = FitChars(hdc, text.c_str() + start, end - start, width);
      if (fit >= end - start) break;
      // Takes one character even when none fits, otherwise the loop would not advance in a very
      // narrow edit.
      size_t cut = start + std::max<size_t>(fit, 1);
      const size_t space = text.rfind(u' ', cut - 1);
      // The space stays on the upper line: if 5 characters of "one two" fit, the cut moves from 5
      // back to 4, giving "one " and "two". A space before start belongs to an earlier line and is
      // ignored.
      if (space != std::u16string::npos && space >= start) cut = space + 1;
      lines.push_back({start, cut - start});
      start = cut;
    }
    lines.push_back({start, end - start});
    // Stops here only if no break ended this line. After a final break one more empty line
    // follows, so "ab\n" gives {0, 2} and {3, 0} and the caret has a line to stand on.
    if (next >= text.size() && end == text.size()) break;
    at = next;
    if (at >= text.size()) {
      lines.push_back({text.size(), 0});
      break;
    }
  }
  return lines;
}

// The layout with the edit's own font and width.
std::vector<EditLine> EditLinesOf(HWND edit) {
  RECT r;
  GetClientRect(edit, &r);
  HDC hdc = GetDC(edit);
  HFONT font = FontOf(edit);
  HGDIOBJ old = SelectObject(hdc, font ? font : DefaultGuiFont());
  // The 4 pixels are a 2-pixel margin on each side. PaintEdit has to lay out with the same width,
  // or lines would be counted at other breaks than they are drawn.
  std::vector<EditLine> lines = LayOutEditLines(edit, hdc, TextOf(edit), r.right - r.left - 4);
  SelectObject(hdc, old);
  ReleaseDC(edit, hdc);
  return lines;
}

// The line that holds the character (the last line for the text's end).
size_t EditLineOfChar(const std::vector<EditLine>& lines, size_t index) {
  // Searches from the end for the first line that starts at or before the index. Characters of a
  // hard break thus belong to the line they end, and the index where a wrapped line is cut belongs
  // to the lower line.
  for (size_t i = lines.size(); i-- > 0;)
    if (lines[i].start <= index) return i;
  return 0;
}

int EditVisibleLines(HWND edit) {
  RECT r;
  GetClientRect(edit, &r);
  HDC hdc = GetDC(edit);
  HFONT font = FontOf(edit);
  HGDIOBJ old = SelectObject(hdc, font ? font : DefaultGuiFont());
  TEXTMETRICW tm{};
  GetTextMetricsW(hdc, &tm);
  SelectObject(hdc, old);
  ReleaseDC(edit, hdc);
  // Counts whole lines only, but at least one, so that paging moves even in a very low edit: 100
  // pixels with a font 16 high give 98 / 16 = 6.
  return std::max(1, static_cast<int>((r.bottom - r.top - 2) / std::max<LONG>(tm.tmHeight, 1)));
}

// Scrolls so that the caret's line is visible.
void ShowCaretLine(HWND edit, EditData* d) {
  if (!(StyleOf(edit) & ES_MULTILINE)) return;
  const int line = static_cast<int>(EditLineOfChar(EditLinesOf(edit), d->selEnd));
  const int visible = EditVisibleLines(edit);
  if (line < d->firstLine) d->firstLine = line;
  if (line >= d->firstLine + visible) d->firstLine = line - visible + 1;
}

void ShowCaretLine(HWND edit, struct EditData* d);

// Follows a change of the text. The scroll position is settled before the parent hears of the
// change, and EN_UPDATE goes out before EN_CHANGE.
void Changed(HWND edit) {
  if (auto* d = ControlOf<EditData>(edit)) ShowCaretLine(edit, d);
  InvalidateRect(edit, nullptr, TRUE);
  NotifyParent(edit, EN_UPDATE);
  NotifyParent(edit, EN_CHANGE);
}

// Replaces the selection with text, as typing or EM_REPLACESEL does; false when the limit
// leaves no room.
bool Replace(HWND edit, EditData* d, std::u16string text) {
  std::u16string s = TextOf(edit);
  // Both ends are held to the text's length, because substr throws on a start beyond the end.
  const size_t a = std::min(std::min(d->selStart, d->selEnd), s.size());
  const size_t b = std::min(std::max(d->selStart, d->selEnd), s.size());
  if (s.size() - (b - a) + text.size() > d->limit) {
    // With a limit of 10, 8 characters of text and 3 of them selected, 5 stay and 5 more fit, so
    // an insertion of 7 is cut to 5. The comparison comes first because the unsigned subtraction
    // would wrap if the text kept is already over the limit.
    const size_t room = d->limit > s.size() - (b - a) ? d->limit - (s.size() - (b - a)) : 0;
    text.resize(std::min(text.size(), room));
    NotifyParent(edit, EN_MAXTEXT);
    // An insertion cut to nothing still goes on when there is a selection, which is then deleted.
    if (text.empty() && a == b) return false;
  }
  s = s.substr(0, a) + text + s.substr(b);
  StoreText(edit, s);
  // The selection collapses to a caret behind the inserted text.
  d->selStart = d->selEnd = a + text.size();
  d->modified = true;
  return true;
}

// The clipboard's text as a paste puts it in: a single-line edit takes its first line. A
// number-only edit takes it as it is, as Windows' does (its filter is on typed characters).
std::u16string ClipboardText(HWND edit) {
  std::u16string text;
  if (!OpenClipboard(edit)) return text;
  if (HANDLE block = GetClipboardData(CF_UNICODETEXT)) {
    const SIZE_T size = GlobalSize(block);
    if (const auto* units = static_cast<const char16_t*>(GlobalLock(block))) {
      const size_t n = size / sizeof(char16_t);
      // Ends at the terminator or at the end of the block, so a block without a terminator is not
      // read past its size.
      size_t length = 0;
      while (length < n && units[length]) ++length;
      text.assign(units, length);
      GlobalUnlock(block);
    }
  }
  CloseClipboard();
  if (!(StyleOf(edit) & ES_MULTILINE)) {
    const size_t end = text.find_first_of(u"\r\n");
    if (end != std::u16string::npos) text.resize(end);
  }
  return text;
}

void PaintEdit(HWND edit) {
  PAINTSTRUCT ps;
  HDC hdc = BeginPaint(edit, &ps);
  EditData* d = ControlOf<EditData>(edit);
  RECT r;
  GetClientRect(edit, &r);
  const DWORD style = StyleOf(edit);
  const bool disabled = (style & WS_DISABLED) != 0;
  const bool readOnly = (style & ES_READONLY) != 0;
  HWND parent = ParentOf(edit);
  SetTextColor(hdc, SysColor(COLOR_WINDOWTEXT));
  HBRUSH back = parent ? reinterpret_cast<HBRUSH>(SendMessageW(parent, disabled || readOnly ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT,
                                                               reinterpret_cast<WPARAM>(hdc), reinterpret_cast<LPARAM>(edit)))
                       : nullptr;
  FillRect(hdc, &r, back ? back : GetSysColorBrush(disabled || readOnly ? COLOR_BTNFACE : COLOR_WINDOW));
  std::u16string text = TextOf(edit);
  // The mask has as many characters as the text, so selection offsets apply to it unchanged.
  if (d && d->password) text.assign(text.size(), d->password);
  HFONT font = FontOf(edit);
  HGDIOBJ old = SelectObject(hdc, font ? font : DefaultGuiFont());
  TEXTMETRICW tm{};
  GetTextMetricsW(hdc, &tm);
  SetBkMode(hdc, TRANSPARENT);
  const int x = r.left + 2;
  const bool multi = (style & ES_MULTILINE) != 0;
  const std::vector<EditLine> lines = LayOutEditLines(edit, hdc, text, r.right - r.left - 4);
  // The text may have shrunk since the last scroll, so the first line is held to the last one
  // there is.
  const int first = multi && d ? std::min(d->firstLine, static_cast<int>(lines.size()) - 1) : 0;
  const size_t a = d ? std::min(std::min(d->selStart, d->selEnd), text.size()) : 0;
  const size_t b = d ? std::min(std::max(d->selStart, d->selEnd), text.size()) : 0;
  const size_t caretLine = d ? EditLineOfChar(lines, std::min(d->selEnd, text.size())) : 0;
  for (size_t i = static_cast<size_t>(std::max(first, 0)); i < lines.size(); ++i) {
    const int y = multi ? r.top + 1 + static_cast<int>(i - static_cast<size_t>(first)) * tm.tmHeight
                        : (r.top + r.bottom - tm.tmHeight) / 2;
    if (y >= r.bottom) break;
    const EditLine& line = lines[i];
    auto widthOf = [&](size_t n) {
      SIZE s{};
      if (n) GetTextExtentPoint32W(hdc, text.c_str() + line.start, static_cast<int>(n), &s);
      return static_cast<int>(s.cx);
    };
    // The part of the selection on this line.
    const size_t lineEnd = line.start + line.length;
    // Clamping gives each line its own share: a selection from 3 to 8 over lines {0, 5} and {5, 6}
    // covers 3 to 5 on the first and 5 to 8 on the second. Lines outside it get sa equal to sb and
    // no highlight.
    const size_t sa = std::clamp(a, line.start, lineEnd), sb = std::clamp(b, line.start, lineEnd);
    const bool selected = d && d->focused && sa < sb;
    if (selected) {
      RECT sel{x + widthOf(sa - line.start), y, x + widthOf(sb - line.start), y + tm.tmHeight};
      FillRect(hdc, &sel, GetSysColorBrush(COLOR_HIGHLIGHT));
    }
    SetTextColor(hdc, SysColor(disabled ? COLOR_GRAYTEXT : COLOR_WINDOWTEXT));
    TextOutW(hdc, x, y, text.c_str() + line.start, static_cast<int>(line.length));
    // The selected part is drawn a second time, over the highlight and the normal text, in the
    // highlight's text colour.
    if (selected) {
      SetTextColor(hdc, SysColor(COLOR_HIGHLIGHTTEXT));
      TextOutW(hdc, x + widthOf(sa - line.start), y, text.c_str() + sa, static_cast<int>(sb - sa));
    } else if (d && d->focused && a == b && i == caretLine) {
      // The caret is a one-pixel bar painted with the text, so moving it takes a repaint. It shows
      // only with the focus and without a selection.
      RECT caret{x + widthOf(std::min(d->selEnd, text.size()) - line.start), y, 0, y + tm.tmHeight};
      caret.right = caret.left + 1;
      FillRect(hdc, &caret, GetSysColorBrush(COLOR_WINDOWTEXT));
    }
  }
  SelectObject(hdc, old);
  EndPaint(edit, &ps);
}

}  // namespace

namespace {

LRESULT EditMessage(HWND edit, UINT message, WPARAM wParam, LPARAM lParam) {
  // Null until WM_CREATE has attached the data, which is why the cases below test it.
  EditData* d = ControlOf<EditData>(edit);
  const DWORD style = StyleOf(edit);
  switch (message) {
    case WM_CREATE: {
      auto data = std::make_unique<EditData>();
      if (style & ES_PASSWORD) data->password = u'*';
      SetControl(edit, std::move(data));
      return 0;
    }
    case WM_GETDLGCODE: {
      LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
      // In a dialog Return normally presses the default button; this claims it for the edit, but
      // only when the query is about that key.
      if ((style & ES_MULTILINE) && (style & ES_WANTRETURN) && wParam == VK_RETURN) code |= DLGC_WANTALLKEYS;
      return code;
    }
    case WM_SETTEXT:
      DefWindowProcW(edit, message, wParam, lParam);
      if (d) {
        // Offsets into the old text mean nothing in the new one, and text set by the program does
        // not count as a modification.
        d->selStart = d->selEnd = 0;
        d->modified = false;
      }
      Changed(edit);
      return TRUE;
    case WM_CHAR: {
      if (!d) return 0;
      const char16_t c = static_cast<char16_t>(wParam);
      if (style & ES_READONLY) {
        MessageBeep(0);
        return 0;
      }
      if (c == VK_BACK) {
        // Without a selection, one character before the caret is selected, and replacing it with
        // nothing deletes it: at caret 3 the range becomes 2 to 3.
        if (d->selStart == d->selEnd && d->selStart > 0) d->selStart--;
        if (Replace(edit, d, u"")) Changed(edit);
        return 0;
      }
      if (c == u'\r' && (style & ES_MULTILINE)) {
        if (Replace(edit, d, u"\r\n")) Changed(edit);
        return 0;
      }
      if (c == 0x16) {  // Ctrl+V
        SendMessageW(edit, WM_PASTE, 0, 0);
        return 0;
      }
      // Control characters not handled above, such as Tab and Escape, are not inserted.
      if (c < 0x20) return 0;
      if ((style & ES_NUMBER) && (c < u'0' || c > u'9')) {
        MessageBeep(0);
        return 0;
      }
      std::u16string one(1, c);
      // Converts ASCII letters only, whose two cases are 32 apart: 'a' is 97 and 'A' is 65.
      if ((style & ES_UPPERCASE) && c >= u'a' && c <= u'z') one[0] = static_cast<char16_t>(c - 32);
      if ((style & ES_LOWERCASE) && c >= u'A' && c <= u'Z') one[0] = static_cast<char16_t>(c + 32);
      if (Replace(edit, d, one)) Changed(edit);
      return 0;
    }
    case WM_KEYDOWN: {
      if (!d) return 0;
      const size_t length = TextOf(edit).size();
      const bool shift = GetKeyState(VK_SHIFT) < 0;
      size_t caret = d->selEnd;
      switch (wParam) {
        case VK_LEFT: caret = caret ? caret - 1 : 0; break;
        case VK_RIGHT: caret = std::min(caret + 1, length); break;
        case VK_UP:
        case VK_DOWN:
        case VK_PRIOR:
        case VK_NEXT: {
          if (!(style & ES_MULTILINE)) return 0;
          const std::vector<EditLine> lines = EditLinesOf(edit);
          const size_t line = EditLineOfChar(lines, caret);
          const size_t column = caret - lines[line].start;
          const int step = wParam == VK_UP ? -1 : wParam == VK_DOWN ? 1 : wParam == VK_PRIOR ? -EditVisibleLines(edit)
                                                                                            : EditVisibleLines(edit);
          const size_t target = static_cast<size_t>(
              std::clamp(static_cast<long>(line) + step, 0L, static_cast<long>(lines.size()) - 1));
          // Keeps the column where the target line is long enough: from column 10 onto a line of 4
          // characters the caret goes to column 4.
          caret = lines[target].start + std::min(column, lines[target].length);
          break;
        }
        case VK_HOME: caret = (style & ES_MULTILINE) ? EditLinesOf(edit)[EditLineOfChar(EditLinesOf(edit), caret)].start : 0; break;
        case VK_END:
          if (style & ES_MULTILINE) {
            const std::vector<EditLine> lines = EditLinesOf(edit);
            const EditLine& line = lines[EditLineOfChar(lines, caret)];
            caret = line.start + line.length;
          } else {
            caret = length;
          }
          break;
        case VK_DELETE:
          if (style & ES_READONLY) return 0;
          // The forward counterpart of Backspace: with no selection it takes the next character,
          // and at the end of the text the range stays empty.
          if (d->selStart == d->selEnd) d->selEnd = std::min(d->selEnd + 1, length);
          if (Replace(edit, d, u"")) Changed(edit);
          return 0;
        default: return 0;
      }
      d->selEnd = caret;
      // With Shift held, selStart stays where it was and the selection grows or shrinks; otherwise
      // it follows the caret and the selection is dropped.
      if (!shift) d->selStart = caret;
      ShowCaretLine(edit, d);
      InvalidateRect(edit, nullptr, FALSE);
      return 0;
    }
    case WM_LBUTTONDOWN:
      SetFocus(edit);
      return 0;
    case WM_SETFOCUS:
      if (d) d->focused = true;
      InvalidateRect(edit, nullptr, FALSE);
      NotifyParent(edit, EN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      if (d) d->focused = false;
      InvalidateRect(edit, nullptr, FALSE);
      NotifyParent(edit, EN_KILLFOCUS);
      return 0;
    case EM_GETSEL: {
      DWORD a = d ? static_cast<DWORD>(std::min(d->selStart, d->selEnd)) : 0;
      DWORD b = d ? static_cast<DWORD>(std::max(d->selStart, d->selEnd)) : 0;
      if (wParam) *reinterpret_cast<DWORD*>(wParam) = a;
      if (lParam) *reinterpret_cast<DWORD*>(lParam) = b;
      // The packed answer has 16 bits for each end and stops at 0xFFFF; the pointers receive the
      // full values.
      return MAKELRESULT(std::min<DWORD>(a, 0xFFFF), std::min<DWORD>(b, 0xFFFF));
    }
    case EM_SETSEL: {
      if (!d) return 0;
      const size_t length = TextOf(edit).size();
      // Narrowed to int first, so that a 32-bit -1 is recognised as negative in a 64-bit WPARAM
      // too.
      const long start = static_cast<long>(static_cast<int>(wParam));
      const long end = static_cast<long>(static_cast<int>(lParam));
      // A negative start drops the selection at the caret, while a negative end means the end of
      // the text, so 0 and -1 select everything.
      if (start < 0) {
        d->selStart = d->selEnd;
      } else {
        d->selStart = std::min(static_cast<size_t>(start), length);
        d->selEnd = end < 0 ? length : std::min(static_cast<size_t>(end), length);
      }
      InvalidateRect(edit, nullptr, FALSE);
      return 0;
    }
    case EM_REPLACESEL:
      // ES_READONLY is not tested here: it holds back the user's typing, pasting and deleting, not
      // the program's own replacement.
      if (d && lParam && Replace(edit, d, reinterpret_cast<LPCWSTR>(lParam))) Changed(edit);
      return 0;
    case WM_PASTE:
      if (d && !(style & ES_READONLY)) {
        const std::u16string text = ClipboardText(edit);
        // An empty result leaves the selection alone; replacing with it would delete the selected
        // text.
        if (!text.empty() && Replace(edit, d, text)) Changed(edit);
      }
      return 0;
    case WM_CLEAR:
    case WM_CUT:
      if (d && !(style & ES_READONLY) && d->selStart != d->selEnd && Replace(edit, d, u"")) Changed(edit);
      return 0;
    case EM_LIMITTEXT:
      // Zero restores the default limit. Text already longer is not cut, as the limit is applied
      // in Replace.
      if (d) d->limit = wParam ? static_cast<size_t>(wParam) : 0x7FFFFFFE;
      return 0;
    case EM_GETLIMITTEXT:
      return d ? static_cast<LRESULT>(d->limit) : 0;
    case EM_SETPASSWORDCHAR:
      if (d) d->password = static_cast<WCHAR>(wParam);
      InvalidateRect(edit, nullptr, TRUE);
      return 0;
    case EM_GETPASSWORDCHAR:
      return d ? d->password : 0;
    case EM_SETREADONLY:
      SetWindowLongPtrW(edit, GWL_STYLE, wParam ? (style | ES_READONLY) : (style & ~static_cast<DWORD>(ES_READONLY)));
      return TRUE;
    case EM_GETMODIFY:
      return d && d->modified;
    case EM_SETMODIFY:
      if (d) d->modified = wParam != 0;
      return 0;
    case EM_GETLINECOUNT:
      return static_cast<LRESULT>(EditLinesOf(edit).size());
    case EM_LINEINDEX: {
      const std::vector<EditLine> lines = EditLinesOf(edit);
      const long line = static_cast<long>(static_cast<int>(wParam));
      // A negative line number asks for the caret's line; a number past the last line gives -1.
      if (line < 0) return static_cast<LRESULT>(lines[EditLineOfChar(lines, d ? d->selEnd : 0)].start);
      return line < static_cast<long>(lines.size()) ? static_cast<LRESULT>(lines[static_cast<size_t>(line)].start) : -1;
    }
    case EM_LINEFROMCHAR: {
      const std::vector<EditLine> lines = EditLinesOf(edit);
      const long index = static_cast<long>(static_cast<int>(wParam));
      return static_cast<LRESULT>(EditLineOfChar(lines, index < 0 ? (d ? d->selEnd : 0) : static_cast<size_t>(index)));
    }
    // WPARAM is the index of a character in the line, not a line number; a negative one means the
    // caret's line.
    case EM_LINELENGTH: {
      const std::vector<EditLine> lines = EditLinesOf(edit);
      const long index = static_cast<long>(static_cast<int>(wParam));
      return static_cast<LRESULT>(
          lines[EditLineOfChar(lines, index < 0 ? (d ? d->selEnd : 0) : static_cast<size_t>(index))].length);
    }
    case EM_GETLINE: {
      // The first WORD of the buffer holds its size in characters; no terminator is written.
      const std::vector<EditLine> lines = EditLinesOf(edit);
      if (!lParam || wParam >= lines.size()) return 0;
      auto* buffer = reinterpret_cast<WCHAR*>(lParam);
      // Read before the copy, which overwrites this first element.
      const size_t capacity = static_cast<WORD>(buffer[0]);
      const EditLine& line = lines[wParam];
      const size_t n = std::min(line.length, capacity);
      const std::u16string s = TextOf(edit);
      std::copy_n(s.data() + line.start, n, buffer);
      return static_cast<LRESULT>(n);
    }
    case EM_GETFIRSTVISIBLELINE:
      return d && (style & ES_MULTILINE) ? d->firstLine : 0;
    case EM_LINESCROLL:
      if (d && (style & ES_MULTILINE)) {
        const int last = static_cast<int>(EditLinesOf(edit).size()) - 1;
        // The last line may be scrolled to the top of the edit, but no further.
        d->firstLine = std::clamp(d->firstLine + static_cast<int>(lParam), 0, std::max(last, 0));
        InvalidateRect(edit, nullptr, TRUE);
      }
      return (style & ES_MULTILINE) != 0;
    case EM_SCROLL: {
      if (!d || !(style & ES_MULTILINE)) return FALSE;
      const int page = EditVisibleLines(edit);
      const int delta = wParam == SB_LINEUP ? -1 : wParam == SB_LINEDOWN ? 1 : wParam == SB_PAGEUP ? -page
                        : wParam == SB_PAGEDOWN ? page : 0;
      const int before = d->firstLine;
      const int last = static_cast<int>(EditLinesOf(edit).size()) - 1;
      d->firstLine = std::clamp(d->firstLine + delta, 0, std::max(last, 0));
      InvalidateRect(edit, nullptr, TRUE);
      return MAKELRESULT(static_cast<WORD>(d->firstLine - before), TRUE);
    }
    case EM_CANUNDO:
    case EM_UNDO:
    case EM_EMPTYUNDOBUFFER:
    case EM_SCROLLCARET:
      return 0;
    case WM_SETFONT:
      With(edit, [&](Window& w) { w.font = reinterpret_cast<HFONT>(wParam); });
      if (lParam) InvalidateRect(edit, nullptr, TRUE);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(FontOf(edit));
    // PaintEdit chooses its colours by WS_DISABLED, so a change of state needs a full repaint.
    case WM_ENABLE:
      InvalidateRect(edit, nullptr, TRUE);
      return 0;
    case WM_PAINT:
      PaintEdit(edit);
      return 0;
    case WM_ERASEBKGND:
      return 1;
    default:
      return DefWindowProcW(edit, message, wParam, lParam);
  }
}

}  // namespace

// A multi-line edit made with WS_VSCROLL keeps its bar, disabled while its lines fit, with a
// thumb from the first shown line once they do not; brought up to date after each message.
LRESULT CALLBACK EditProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam) {
  const LRESULT result = EditMessage(edit, message, wParam, lParam);
  // Painting moves neither text nor first line, and during destruction the scroll bar is no longer
  // worth fitting.
  if (message == WM_PAINT || message == WM_NCDESTROY || message == WM_DESTROY) return result;
  // Read after the message, which may itself have changed the style.
  const DWORD style = StyleOf(edit);
  if ((style & ES_MULTILINE) && (style & WS_VSCROLL))
    if (EditData* d = ControlOf<EditData>(edit))
      FitScrollBar(edit, SB_VERT, static_cast<int>(EditLinesOf(edit).size()), EditVisibleLines(edit), d->firstLine, true);
  return result;
}

}  // namespace wnd
