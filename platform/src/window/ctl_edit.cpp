// Edit controls: text with a selection, limits, number-only, read-only, password and
// multi-line edits, and the EN_ notifications a user's typing causes.
#include <algorithm>

#include "window/window_internal.h"

namespace wnd {
namespace {

struct EditData : ControlData {
  size_t selStart = 0;
  size_t selEnd = 0;
  size_t limit = 0x7FFFFFFE;
  bool modified = false;
  bool focused = false;
  WCHAR password = 0;
};

void Changed(HWND edit) {
  InvalidateRect(edit, nullptr, TRUE);
  NotifyParent(edit, EN_UPDATE);
  NotifyParent(edit, EN_CHANGE);
}

// Replaces the selection with text, as typing or EM_REPLACESEL does; false when the limit
// leaves no room.
bool Replace(HWND edit, EditData* d, std::u16string text) {
  std::u16string s = TextOf(edit);
  const size_t a = std::min(std::min(d->selStart, d->selEnd), s.size());
  const size_t b = std::min(std::max(d->selStart, d->selEnd), s.size());
  if (s.size() - (b - a) + text.size() > d->limit) {
    const size_t room = d->limit > s.size() - (b - a) ? d->limit - (s.size() - (b - a)) : 0;
    text.resize(std::min(text.size(), room));
    NotifyParent(edit, EN_MAXTEXT);
    if (text.empty() && a == b) return false;
  }
  s = s.substr(0, a) + text + s.substr(b);
  StoreText(edit, s);
  d->selStart = d->selEnd = a + text.size();
  d->modified = true;
  return true;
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
  if (d && d->password) text.assign(text.size(), d->password);
  HFONT font = FontOf(edit);
  HGDIOBJ old = SelectObject(hdc, font ? font : DefaultGuiFont());
  TEXTMETRICW tm{};
  GetTextMetricsW(hdc, &tm);
  SetBkMode(hdc, TRANSPARENT);
  const int x = r.left + 2;
  const int y = (style & ES_MULTILINE) ? r.top + 1 : (r.top + r.bottom - tm.tmHeight) / 2;
  auto widthOf = [&](size_t n) {
    SIZE s{};
    if (n) GetTextExtentPoint32W(hdc, text.c_str(), static_cast<int>(n), &s);
    return static_cast<int>(s.cx);
  };
  if (d && d->focused && d->selStart != d->selEnd) {
    const size_t a = std::min(d->selStart, d->selEnd), b = std::min(std::max(d->selStart, d->selEnd), text.size());
    RECT sel{x + widthOf(a), y, x + widthOf(b), y + tm.tmHeight};
    FillRect(hdc, &sel, GetSysColorBrush(COLOR_HIGHLIGHT));
  }
  SetTextColor(hdc, SysColor(disabled ? COLOR_GRAYTEXT : COLOR_WINDOWTEXT));
  TextOutW(hdc, x, y, text.c_str(), static_cast<int>(text.size()));
  if (d && d->focused && d->selStart != d->selEnd) {
    const size_t a = std::min(d->selStart, d->selEnd), b = std::min(std::max(d->selStart, d->selEnd), text.size());
    SetTextColor(hdc, SysColor(COLOR_HIGHLIGHTTEXT));
    TextOutW(hdc, x + widthOf(a), y, text.c_str() + a, static_cast<int>(b - a));
  } else if (d && d->focused) {
    RECT caret{x + widthOf(std::min(d->selEnd, text.size())), y, 0, y + tm.tmHeight};
    caret.right = caret.left + 1;
    FillRect(hdc, &caret, GetSysColorBrush(COLOR_WINDOWTEXT));
  }
  SelectObject(hdc, old);
  EndPaint(edit, &ps);
}

}  // namespace

LRESULT CALLBACK EditProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam) {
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
      if ((style & ES_MULTILINE) && (style & ES_WANTRETURN) && wParam == VK_RETURN) code |= DLGC_WANTALLKEYS;
      return code;
    }
    case WM_SETTEXT:
      DefWindowProcW(edit, message, wParam, lParam);
      if (d) {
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
        if (d->selStart == d->selEnd && d->selStart > 0) d->selStart--;
        if (Replace(edit, d, u"")) Changed(edit);
        return 0;
      }
      if (c == u'\r' && (style & ES_MULTILINE)) {
        if (Replace(edit, d, u"\r\n")) Changed(edit);
        return 0;
      }
      if (c < 0x20) return 0;
      if ((style & ES_NUMBER) && (c < u'0' || c > u'9')) {
        MessageBeep(0);
        return 0;
      }
      std::u16string one(1, c);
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
        case VK_HOME: caret = 0; break;
        case VK_END: caret = length; break;
        case VK_DELETE:
          if (style & ES_READONLY) return 0;
          if (d->selStart == d->selEnd) d->selEnd = std::min(d->selEnd + 1, length);
          if (Replace(edit, d, u"")) Changed(edit);
          return 0;
        default: return 0;
      }
      d->selEnd = caret;
      if (!shift) d->selStart = caret;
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
      return MAKELRESULT(std::min<DWORD>(a, 0xFFFF), std::min<DWORD>(b, 0xFFFF));
    }
    case EM_SETSEL: {
      if (!d) return 0;
      const size_t length = TextOf(edit).size();
      const long start = static_cast<long>(static_cast<int>(wParam));
      const long end = static_cast<long>(static_cast<int>(lParam));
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
      if (d && lParam && Replace(edit, d, reinterpret_cast<LPCWSTR>(lParam))) Changed(edit);
      return 0;
    case WM_CLEAR:
    case WM_CUT:
      if (d && !(style & ES_READONLY) && d->selStart != d->selEnd && Replace(edit, d, u"")) Changed(edit);
      return 0;
    case EM_LIMITTEXT:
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
    case EM_GETLINECOUNT: {
      std::u16string s = TextOf(edit);
      return 1 + std::count(s.begin(), s.end(), u'\n');
    }
    case EM_LINELENGTH: {
      std::u16string s = TextOf(edit);
      return static_cast<LRESULT>(s.find(u'\r') == std::u16string::npos ? s.size() : s.find(u'\r'));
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

}  // namespace wnd
