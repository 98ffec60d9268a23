// Buttons (push, default, check, three-state, radio, group box, owner-drawn) and statics
// (text, frames, rectangles, etched lines, bitmaps, icons), in the classic look.
#include <algorithm>

#include "window/window_internal.h"
#include "window/window_unimplemented.h"

namespace wnd {
namespace {

// Runs two window procedures, one for buttons and one for statics, whose state lives in a
// ControlData object attached on WM_CREATE, while type, text, font and parent are read from the
// window. Input messages change the pushed, focused or check state and invalidate the window; the
// drawing follows in WM_PAINT from that state. Mouse, space bar and BM_CLICK meet in Click, which
// changes the check through BM_SETCHECK and then notifies the parent. The data pointer is null
// before WM_CREATE, so it is tested before use. Image handles are borrowed: stored and handed
// back, not deleted here.
struct ButtonData : ControlData {
  UINT check = BST_UNCHECKED;
  bool pushed = false;
  bool focused = false;
  HANDLE image = nullptr;
};

// The type is a number in the low style bits, not a set of flags, so it must be masked out and
// compared with ==.
UINT TypeOf(HWND h) { return StyleOf(h) & BS_TYPEMASK; }

void Fill(HDC hdc, RECT r, int color) { FillRect(hdc, &r, GetSysColorBrush(color)); }

void Pixel(HDC hdc, int x, int y, COLORREF c) { SetPixel(hdc, x, y, c); }

void PaintCheckMark(HDC hdc, int left, int top, COLORREF c) {
  // The classic 7 x 7 tick, three pixels thick.
  static const int kRows[7] = {6, 5, 4, 3, 2, 1, 0};
  (void)kRows;
  for (int i = 0; i < 7; ++i) {
    const int x = left + i;
    // Gives the top pixel of each column: going down over columns 0 to 3 (top + 2, 3, 4, 5), then
    // up again over columns 4 to 6 (top + 4, 3, 2). The inner loop thickens each column downwards,
    // so the lowest pixel is at top + 7.
    const int y = top + (i < 3 ? 2 + i : 6 - (i - 2));
    for (int k = 0; k < 3; ++k) Pixel(hdc, x, y + k, c);
  }
}

// Draws the whole button from its current style and state, in one of four ways: by the parent
// (owner-drawn), as a push button, as a group box, or as a box or circle with a label. Every way
// out must pass EndPaint, since it closes what BeginPaint opened.
void PaintButton(HWND button) {
  PAINTSTRUCT ps;
  HDC hdc = BeginPaint(button, &ps);
  ButtonData* d = ControlOf<ButtonData>(button);
  RECT r;
  GetClientRect(button, &r);
  const DWORD style = StyleOf(button);
  const UINT type = style & BS_TYPEMASK;
  const bool disabled = (style & WS_DISABLED) != 0;
  const std::u16string text = TextOf(button);
  HWND parent = ParentOf(button);
  // An owner-drawn button leaves here before any background or colour is set: the parent gets the
  // bare DC with the selected, focus and disabled flags and draws the full rectangle.
  if (type == BS_OWNERDRAW) {
    DRAWITEMSTRUCT dis{ODT_BUTTON, static_cast<UINT>(IdOf(button)), 0, ODA_DRAWENTIRE,
                       static_cast<UINT>((d && d->pushed ? ODS_SELECTED : 0) | (d && d->focused ? ODS_FOCUS : 0) |
                                         (disabled ? ODS_DISABLED : 0)),
                       button, hdc, r, 0};
    if (parent) SendMessageW(parent, WM_DRAWITEM, static_cast<WPARAM>(IdOf(button)), reinterpret_cast<LPARAM>(&dis));
    EndPaint(button, &ps);
    return;
  }
  // The parent may answer with a brush for the background; a null answer, or no parent, falls back
  // to the button face colour where the brush is used.
  HBRUSH back = parent ? reinterpret_cast<HBRUSH>(SendMessageW(parent, WM_CTLCOLORBTN, reinterpret_cast<WPARAM>(hdc),
                                                               reinterpret_cast<LPARAM>(button)))
                       : nullptr;
  // A group box paints only its frame and label: what lies inside shows through.
  if (type != BS_GROUPBOX) FillRect(hdc, &r, back ? back : GetSysColorBrush(COLOR_BTNFACE));
  // Set after the parent has answered, so a text colour the parent put into the DC is replaced;
  // its brush is what counts for a button.
  SetTextColor(hdc, SysColor(COLOR_BTNTEXT));
  const bool focused = d && d->focused;
  if (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON || (style & BS_PUSHLIKE)) {
    RECT e = r;
    // A push-like check box or radio button stays down for as long as its check is not zero, not
    // just while the mouse or the space bar holds it.
    const bool pushed = d && (d->pushed || ((style & BS_PUSHLIKE) && d->check));
    // The default button spends its outermost pixel on a dark frame, and the edge then goes one
    // pixel further in, so the control keeps its size when it gains or loses the default type.
    if (type == BS_DEFPUSHBUTTON) {
      FrameRect(hdc, &e, GetSysColorBrush(COLOR_WINDOWFRAME));
      InflateRect(&e, -1, -1);
    }
    if (pushed) {
      FrameRect(hdc, &e, GetSysColorBrush(COLOR_BTNSHADOW));
    } else {
      DrawEdge(hdc, &e, EDGE_RAISED, BF_RECT);
    }
    // The content is placed in the full client rectangle, not in the shrunken edge rectangle, so
    // it does not move when the default frame appears; only pushing shifts it, by one pixel right
    // and down.
    RECT t = r;
    if (pushed) OffsetRect(&t, 1, 1);
    BITMAP bm{};
    // The stored handle comes from the caller, so its kind is checked first; anything but a
    // readable bitmap falls through to the text.
    if ((style & BS_BITMAP) && d && d->image && GetObjectType(d->image) == OBJ_BITMAP &&
        GetObjectW(d->image, sizeof bm, &bm)) {
      // A BS_BITMAP button shows its BM_SETIMAGE bitmap in place of its text, centred and
      // clipped to the face inside the edge, moved with the face when pushed.
      HDC src = CreateCompatibleDC(nullptr);
      HGDIOBJ oldBitmap = SelectObject(src, d->image);
      // Two pixels are kept free on each side, and a larger bitmap loses equal parts at both ends.
      // With an 80 x 24 button and a 100 x 16 bitmap, w is 76 and h is 16; the copy goes to x 2, y
      // 4 and starts at source x 12, y 0.
      const int w = std::min<int>(bm.bmWidth, r.right - 4), h = std::min<int>(bm.bmHeight, r.bottom - 4);
      BitBlt(hdc, t.left + (r.right - w) / 2, t.top + (r.bottom - h) / 2, w, h, src, (bm.bmWidth - w) / 2,
             (bm.bmHeight - h) / 2, SRCCOPY);
      // The bitmap must leave the DC before the DC is deleted: it belongs to the caller, and a
      // bitmap can be selected into only one DC at a time.
      SelectObject(src, oldBitmap);
      DeleteDC(src);
    } else {
      DrawControlText(hdc, button, text, t, DT_CENTER | DT_VCENTER | DT_SINGLELINE, disabled);
    }
    if (focused) {
      RECT f = r;
      InflateRect(&f, -4, -4);
      DrawFocusRect(hdc, &f);
    }
  } else if (type == BS_GROUPBOX) {
    // The font is selected just to measure it, and the DC gets its former font back at once. The
    // null test picks the default GUI font for a button that was never given one.
    HFONT font = FontOf(button);
    HGDIOBJ old = SelectObject(hdc, font ? font : DefaultGuiFont());
    TEXTMETRICW tm{};
    GetTextMetricsW(hdc, &tm);
    SelectObject(hdc, old);
    // The frame starts half a line down, so its top edge runs through the middle of the label:
    // with a 16 pixel font it begins at y 8.
    RECT frame{r.left, r.top + tm.tmHeight / 2, r.right, r.bottom};
    DrawEdge(hdc, &frame, EDGE_ETCHED, BF_RECT);
    if (!text.empty()) {
      SIZE size{};
      old = SelectObject(hdc, font ? font : DefaultGuiFont());
      GetTextExtentPoint32W(hdc, text.c_str(), static_cast<int>(text.size()), &size);
      SelectObject(hdc, old);
      RECT label{r.left + 8, r.top, r.left + 8 + size.cx + 4, r.top + tm.tmHeight};
      // This erases the piece of frame behind the label, so it has to come after DrawEdge and
      // before the text. The gap is two pixels wider than the text on each side: a 50 pixel label
      // clears x 8 to 62 and its text starts at 10.
      FillRect(hdc, &label, back ? back : GetSysColorBrush(COLOR_BTNFACE));
      label.left += 2;
      DrawControlText(hdc, button, text, label, DT_LEFT | DT_TOP | DT_SINGLELINE, disabled);
    }
  } else {
    const bool radio = type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON;
    const int box = 13;
    const bool leftText = (style & BS_LEFTTEXT) != 0;
    // The 13 pixel box is centred vertically and sits at the left, or at the right edge with
    // BS_LEFTTEXT. In a 20 pixel high button it covers y 3 to 16.
    RECT b{leftText ? r.right - box : r.left, (r.top + r.bottom - box) / 2, 0, 0};
    b.right = b.left + box;
    b.bottom = b.top + box;
    const UINT check = d ? d->check : 0;
    if (radio) {
      for (int y = 0; y < box; ++y)
        for (int x = 0; x < box; ++x) {
          // The circle is built from squared distances to the centre pixel (6, 6), so no root is
          // needed. Up to 36 belongs to the circle, above 25 to its rim, which is shadowed at the
          // upper left and lit at the lower right. Pixel (0, 6) has distance 36 and dx + dy = -6,
          // so it is shadowed rim; pixel (1, 6) has 25 and is already inside.
          const double dx = x - 6.0, dy = y - 6.0, dist = dx * dx + dy * dy;
          if (dist <= 36.0) {
            COLORREF c = dist > 25.0 ? (dx + dy < 0 ? SysColor(COLOR_BTNSHADOW) : SysColor(COLOR_BTNHIGHLIGHT))
                                     : SysColor(disabled ? COLOR_BTNFACE : COLOR_WINDOW);
            // The dot overrides the inside colour. The limit 4.5 takes in the pixels at squared
            // distance 0, 1, 2 and 4, which leaves a small rounded dot of 13 pixels.
            if (check && dist <= 4.5) c = SysColor(disabled ? COLOR_GRAYTEXT : COLOR_WINDOWTEXT);
            Pixel(hdc, b.left + x, b.top + y, c);
          }
        }
    } else {
      // The third state has no mark of its own: it is a grey tick on a face-coloured box, the same
      // look a disabled checked box has.
      Fill(hdc, b, disabled || check == BST_INDETERMINATE ? COLOR_BTNFACE : COLOR_WINDOW);
      RECT e = b;
      DrawEdge(hdc, &e, EDGE_SUNKEN, BF_RECT);
      if (check) PaintCheckMark(hdc, b.left + 3, b.top + 3, SysColor(disabled || check == BST_INDETERMINATE ? COLOR_GRAYTEXT : COLOR_WINDOWTEXT));
    }
    RECT t = r;
    if (leftText) t.right -= box + 4;
    else t.left += box + 4;
    HFONT font = FontOf(button);
    HGDIOBJ old = SelectObject(hdc, font ? font : DefaultGuiFont());
    SIZE size{};
    // The text is measured in the button's own font, since the focus rectangle below is fitted to
    // the text and not to the control.
    GetTextExtentPoint32W(hdc, text.c_str(), static_cast<int>(text.size()), &size);
    TEXTMETRICW tm{};
    GetTextMetricsW(hdc, &tm);
    SelectObject(hdc, old);
    DrawControlText(hdc, button, text, t, DT_LEFT | DT_VCENTER | DT_SINGLELINE, disabled);
    if (focused && !text.empty()) {
      // The rectangle surrounds the text with a small margin and is cut at the end of the text
      // area. For a 40 pixel text at x 17 it runs from 16 to 59. A button without text gets no
      // focus rectangle.
      RECT f{t.left - 1, (t.top + t.bottom - tm.tmHeight) / 2 - 1, 0, 0};
      f.right = std::min<LONG>(t.right, f.left + size.cx + 3);
      f.bottom = f.top + tm.tmHeight + 2;
      DrawFocusRect(hdc, &f);
    }
  }
  EndPaint(button, &ps);
}

// Performs the action of a button: the automatic types first change their check by sending
// themselves BM_SETCHECK, which also repaints, and then the parent hears BN_CLICKED. In this order
// a parent that asks for the check in its handler gets the new value. The other types leave the
// check to the parent.
void Click(HWND button) {
  const DWORD style = StyleOf(button);
  ButtonData* d = ControlOf<ButtonData>(button);
  switch (style & BS_TYPEMASK) {
    case BS_AUTOCHECKBOX:
      SendMessageW(button, BM_SETCHECK, d && d->check ? BST_UNCHECKED : BST_CHECKED, 0);
      break;
    case BS_AUTO3STATE:
      // Steps through unchecked (0), checked (1) and indeterminate (2), and from 2 back to 0.
      SendMessageW(button, BM_SETCHECK, d ? (d->check + 1) % 3 : BST_CHECKED, 0);
      break;
    case BS_AUTORADIOBUTTON: {
      SendMessageW(button, BM_SETCHECK, BST_CHECKED, 0);
      HWND parent = ParentOf(button);
      if (!parent) break;
      // The other automatic radio buttons of the group (WS_GROUP to the next WS_GROUP).
      auto siblings = ChildrenOf(parent);
      // The group is found by position among the parent's children: back from the button to the
      // nearest one with WS_GROUP, or to the first child, then forward until the next WS_GROUP. If
      // the button has WS_GROUP itself, it begins the group. Children of other types in between
      // are passed over, not taken as the end.
      auto at = std::find(siblings.begin(), siblings.end(), button) - siblings.begin();
      long begin = at;
      while (begin > 0 && !(StyleOf(siblings[static_cast<size_t>(begin)]) & WS_GROUP)) --begin;
      for (size_t i = static_cast<size_t>(begin); i < siblings.size(); ++i) {
        if (i > static_cast<size_t>(begin) && (StyleOf(siblings[i]) & WS_GROUP)) break;
        if (siblings[i] != button && TypeOf(siblings[i]) == BS_AUTORADIOBUTTON)
          SendMessageW(siblings[i], BM_SETCHECK, BST_UNCHECKED, 0);
      }
      break;
    }
    default:
      break;
  }
  NotifyParent(button, BN_CLICKED);
}

}  // namespace

// Handles the messages of every button type; the type is read afresh for each message, because
// BM_SETSTYLE can change it during the button's life.
LRESULT CALLBACK ButtonProc(HWND button, UINT message, WPARAM wParam, LPARAM lParam) {
  ButtonData* d = ControlOf<ButtonData>(button);
  const UINT type = TypeOf(button);
  switch (message) {
    case WM_CREATE:
      SetControl(button, std::make_unique<ButtonData>());
      return 0;
    // Tells the dialog code how to treat the button: which one is the default, which ones form a
    // radio group for the arrow keys, and that a group box is no input control.
    case WM_GETDLGCODE:
      if (type == BS_DEFPUSHBUTTON) return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
      if (type == BS_PUSHBUTTON) return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
      if (type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON) return DLGC_BUTTON | DLGC_RADIOBUTTON;
      if (type == BS_GROUPBOX) return DLGC_STATIC;
      return DLGC_BUTTON;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      if (type == BS_GROUPBOX) return 0;
      SetFocus(button);
      // The data is looked up again because SetFocus sends messages at once, and handlers that run
      // during it may have changed the window. The capture then brings the button-up here even if
      // the mouse has left the button.
      if ((d = ControlOf<ButtonData>(button))) d->pushed = true;
      SetCapture(button);
      InvalidateRect(button, nullptr, FALSE);
      return 0;
    case WM_LBUTTONUP:
      if (d && d->pushed) {
        d->pushed = false;
        if (GetCapture() == button) ReleaseCapture();
        InvalidateRect(button, nullptr, FALSE);
        // Click comes last and d is not used after it: the parent's handler runs inside this call
        // and may destroy the button. The pushed flag is cleared before it for the same reason.
        Click(button);
      }
      return 0;
    case WM_KEYDOWN:
      if (wParam == VK_SPACE && d) {
        d->pushed = true;
        InvalidateRect(button, nullptr, FALSE);
      }
      return 0;
    case WM_KEYUP:
      // Only a space that went down on this button counts; losing the focus in between clears
      // pushed, and the key-up then does nothing.
      if (wParam == VK_SPACE && d && d->pushed) {
        d->pushed = false;
        InvalidateRect(button, nullptr, FALSE);
        Click(button);
      }
      return 0;
    case WM_CHAR:
      return 0;
    case BM_CLICK:
      if (IsWindowEnabled(button)) Click(button);
      return 0;
    case BM_GETCHECK:
      return d ? d->check : 0;
    case BM_SETCHECK:
      if (d && type != BS_PUSHBUTTON && type != BS_DEFPUSHBUTTON && type != BS_GROUPBOX) {
        UINT v = static_cast<UINT>(wParam);
        // Only the two three-state types can hold the indeterminate value; for the others it
        // becomes checked.
        if (v == BST_INDETERMINATE && type != BS_3STATE && type != BS_AUTO3STATE) v = BST_CHECKED;
        if (v != d->check) {
          d->check = v;
          InvalidateRect(button, nullptr, FALSE);
        }
        // A checked radio button takes WS_TABSTOP, as the dialog manager does.
        if (type == BS_AUTORADIOBUTTON || type == BS_RADIOBUTTON) {
          // This runs even if the check did not change, so the style follows each BM_SETCHECK. In
          // a group with one checked button, Tab therefore stops at that button.
          DWORD s = StyleOf(button);
          SetWindowLongPtrW(button, GWL_STYLE, v ? (s | WS_TABSTOP) : (s & ~static_cast<DWORD>(WS_TABSTOP)));
        }
      }
      return 0;
    case BM_GETSTATE:
      // The check value takes the low two bits and the flags lie above it: a checked button with
      // the focus gives 1 | 8 = 9.
      return d ? (d->check | (d->pushed ? BST_PUSHED : 0) | (d->focused ? BST_FOCUS : 0)) : 0;
    case BM_SETSTATE:
      if (d) {
        d->pushed = wParam != 0;
        InvalidateRect(button, nullptr, FALSE);
      }
      return 0;
    case BM_SETSTYLE: {
      // Only the type bits are replaced; flags such as BS_LEFTTEXT, BS_NOTIFY or WS_TABSTOP stay
      // as they were, even if wParam differs in them.
      DWORD s = (StyleOf(button) & ~static_cast<DWORD>(BS_TYPEMASK)) | (static_cast<DWORD>(wParam) & BS_TYPEMASK);
      SetWindowLongPtrW(button, GWL_STYLE, s);
      if (lParam) InvalidateRect(button, nullptr, TRUE);
      return 0;
    }
    case BM_SETIMAGE: {
      // The previous handle goes back to the caller, who can then dispose of it; this code does
      // not.
      HANDLE old = d ? d->image : nullptr;
      if (d) d->image = reinterpret_cast<HANDLE>(lParam);
      // Version 6 of the common controls would draw the image beside the text of a button
      // without BS_BITMAP or BS_ICON; here only BS_BITMAP buttons show theirs.
      if (lParam && !(StyleOf(button) & (BS_BITMAP | BS_ICON))) ReportUnimplemented("BUTTON image beside its text");
      InvalidateRect(button, nullptr, TRUE);
      return reinterpret_cast<LRESULT>(old);
    }
    case BM_GETIMAGE:
      return d ? reinterpret_cast<LRESULT>(d->image) : 0;
    case WM_SETFOCUS:
      if (d) d->focused = true;
      if (StyleOf(button) & BS_NOTIFY) NotifyParent(button, BN_SETFOCUS);
      InvalidateRect(button, nullptr, FALSE);
      return 0;
    case WM_KILLFOCUS:
      if (d) {
        d->focused = false;
        d->pushed = false;
      }
      if (StyleOf(button) & BS_NOTIFY) NotifyParent(button, BN_KILLFOCUS);
      InvalidateRect(button, nullptr, FALSE);
      return 0;
    case WM_ENABLE:
      InvalidateRect(button, nullptr, TRUE);
      return 0;
    case WM_SETFONT:
      With(button, [&](Window& w) { w.font = reinterpret_cast<HFONT>(wParam); });
      if (lParam) InvalidateRect(button, nullptr, TRUE);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(FontOf(button));
    case WM_PAINT:
      PaintButton(button);
      return 0;
    case WM_ERASEBKGND:
      // Reports the background as erased, since PaintButton fills it; erasing here as well would
      // flicker, and a group box would wipe out what lies inside its frame.
      return 1;
    case WM_NCHITTEST:
      // A group box lets the mouse through, so that the controls it surrounds get their clicks.
      return type == BS_GROUPBOX ? HTTRANSPARENT : HTCLIENT;
    default:
      return DefWindowProcW(button, message, wParam, lParam);
  }
}

namespace {

// Holds the one picture handle of a static; bitmaps and icons share this slot, so setting either
// replaces the other.
struct StaticData : ControlData {
  HANDLE image = nullptr;
};

// The DrawText format of a text static: the aligned types wrap between words, SS_SIMPLE is
// one line, SS_LEFTNOWORDWRAP keeps its lines as they are; an ellipsis style or
// SS_CENTERIMAGE puts the text on one line. WS_EX_RIGHT puts left-aligned text at the right;
// right-to-left reading sets the reading order only, as in Windows; in a mirrored layout its
// DC puts the logical left at the right.
UINT StaticTextFormat(DWORD style, DWORD exStyle) {
  const DWORD type = style & SS_TYPEMASK;
  const bool right = type == SS_RIGHT || (exStyle & WS_EX_RIGHT);
  // Centring wins over WS_EX_RIGHT, which therefore affects only the types that are neither
  // centred nor right-aligned already.
  UINT format = type == SS_CENTER ? DT_CENTER : right ? DT_RIGHT : DT_LEFT;
  if (exStyle & WS_EX_RTLREADING) format |= DT_RTLREADING;
  if (type <= SS_RIGHT) format |= DT_WORDBREAK | DT_EXPANDTABS;
  else if (type == SS_SIMPLE) format |= DT_SINGLELINE;
  else format |= DT_EXPANDTABS;
  if (style & SS_NOPREFIX) format |= DT_NOPREFIX;
  const UINT ellipsis = (style & SS_ELLIPSISMASK) == SS_ENDELLIPSIS    ? DT_END_ELLIPSIS
                        : (style & SS_ELLIPSISMASK) == SS_PATHELLIPSIS ? DT_PATH_ELLIPSIS
                        : (style & SS_ELLIPSISMASK) == SS_WORDELLIPSIS ? DT_WORD_ELLIPSIS
                                                                       : 0;
  // Word wrapping has to go when one line is wanted, and DT_VCENTER works only together with
  // DT_SINGLELINE. SS_LEFT with SS_ENDELLIPSIS ends as DT_LEFT | DT_EXPANDTABS | DT_SINGLELINE |
  // DT_END_ELLIPSIS.
  if (ellipsis) format = (format & ~static_cast<UINT>(DT_WORDBREAK)) | DT_SINGLELINE | ellipsis;
  if (style & SS_CENTERIMAGE) format = (format & ~static_cast<UINT>(DT_WORDBREAK)) | DT_VCENTER | DT_SINGLELINE;
  return format;
}

void PaintStatic(HWND control) {
  PAINTSTRUCT ps;
  HDC hdc = BeginPaint(control, &ps);
  RECT r;
  GetClientRect(control, &r);
  const DWORD style = StyleOf(control);
  const DWORD type = style & SS_TYPEMASK;
  HWND parent = ParentOf(control);
  // The default colour is set before the parent is asked and read back afterwards, so the parent
  // can override it in its WM_CTLCOLORSTATIC handler. Setting it later would undo the parent's
  // choice.
  SetTextColor(hdc, SysColor(COLOR_WINDOWTEXT));
  HBRUSH back = parent ? reinterpret_cast<HBRUSH>(SendMessageW(parent, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(hdc),
                                                               reinterpret_cast<LPARAM>(control)))
                       : nullptr;
  const COLORREF textColor = GetTextColor(hdc);
  switch (type) {
    case SS_BLACKRECT: Fill(hdc, r, COLOR_WINDOWFRAME); break;
    case SS_GRAYRECT: Fill(hdc, r, COLOR_BTNSHADOW); break;
    case SS_WHITERECT: Fill(hdc, r, COLOR_WINDOW); break;
    case SS_BLACKFRAME: FrameRect(hdc, &r, GetSysColorBrush(COLOR_WINDOWFRAME)); break;
    case SS_GRAYFRAME: FrameRect(hdc, &r, GetSysColorBrush(COLOR_BTNSHADOW)); break;
    case SS_WHITEFRAME: FrameRect(hdc, &r, GetSysColorBrush(COLOR_WINDOW)); break;
    case SS_ETCHEDHORZ: {
      RECT e{r.left, r.top, r.right, r.top + 2};
      DrawEdge(hdc, &e, EDGE_ETCHED, BF_TOP | BF_BOTTOM);
      break;
    }
    case SS_ETCHEDVERT: {
      RECT e{r.left, r.top, r.left + 2, r.bottom};
      DrawEdge(hdc, &e, EDGE_ETCHED, BF_LEFT | BF_RIGHT);
      break;
    }
    case SS_ETCHEDFRAME: DrawEdge(hdc, &r, EDGE_ETCHED, BF_RECT); break;
    case SS_BITMAP: {
      FillRect(hdc, &r, back ? back : GetSysColorBrush(COLOR_BTNFACE));
      StaticData* d = ControlOf<StaticData>(control);
      // The slot may hold an icon, so the kind is checked before the handle is used as a bitmap.
      // The picture is copied unscaled to the top left corner.
      if (d && d->image && GetObjectType(d->image) == OBJ_BITMAP) {
        BITMAP bm{};
        GetObjectW(d->image, sizeof bm, &bm);
        HDC src = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(src, d->image);
        BitBlt(hdc, 0, 0, bm.bmWidth, bm.bmHeight, src, 0, 0, SRCCOPY);
        SelectObject(src, old);
        DeleteDC(src);
      }
      break;
    }
    case SS_OWNERDRAW: {
      DRAWITEMSTRUCT dis{ODT_STATIC, static_cast<UINT>(IdOf(control)), 0, ODA_DRAWENTIRE, 0, control, hdc, r, 0};
      if (parent) SendMessageW(parent, WM_DRAWITEM, static_cast<WPARAM>(IdOf(control)), reinterpret_cast<LPARAM>(&dis));
      break;
    }
    default: {
      FillRect(hdc, &r, back ? back : GetSysColorBrush(COLOR_BTNFACE));
      if (type <= SS_RIGHT || type == SS_SIMPLE || type == SS_LEFTNOWORDWRAP)
        DrawControlText(hdc, control, TextOf(control), r, StaticTextFormat(style, ExStyleOf(control)), (style & WS_DISABLED) != 0, textColor);
    }
  }
  // The sunken edge is drawn last, on top of the content, so that no fill or picture covers it.
  if (style & SS_SUNKEN) DrawEdge(hdc, &r, BDR_SUNKENOUTER, BF_RECT);
  EndPaint(control, &ps);
}

}  // namespace

LRESULT CALLBACK StaticProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      SetControl(control, std::make_unique<StaticData>());
      return 0;
    case WM_GETDLGCODE:
      return DLGC_STATIC;
    case WM_NCHITTEST:
      // Without SS_NOTIFY the mouse goes to the window below, so a label does not block clicks
      // meant for what it lies on.
      return (StyleOf(control) & SS_NOTIFY) ? HTCLIENT : HTTRANSPARENT;
    case WM_LBUTTONUP:
      if (StyleOf(control) & SS_NOTIFY) NotifyParent(control, STN_CLICKED);
      return 0;
    case WM_LBUTTONDBLCLK:
      if (StyleOf(control) & SS_NOTIFY) NotifyParent(control, STN_DBLCLK);
      return 0;
    case STM_SETIMAGE:
    case STM_SETICON: {
      StaticData* d = ControlOf<StaticData>(control);
      HANDLE old = d ? d->image : nullptr;
      // The two messages carry the handle in different parameters: STM_SETICON in wParam,
      // STM_SETIMAGE in lParam.
      if (d) d->image = reinterpret_cast<HANDLE>(message == STM_SETICON ? wParam : static_cast<WPARAM>(lParam));
      InvalidateRect(control, nullptr, TRUE);
      return reinterpret_cast<LRESULT>(old);
    }
    case STM_GETIMAGE:
    case STM_GETICON: {
      StaticData* d = ControlOf<StaticData>(control);
      return d ? reinterpret_cast<LRESULT>(d->image) : 0;
    }
    case WM_SETFONT:
      With(control, [&](Window& w) { w.font = reinterpret_cast<HFONT>(wParam); });
      if (lParam) InvalidateRect(control, nullptr, TRUE);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(FontOf(control));
    case WM_ENABLE:
      InvalidateRect(control, nullptr, TRUE);
      return 0;
    case WM_PAINT:
      PaintStatic(control);
      return 0;
    case WM_ERASEBKGND:
      return 1;
    default:
      return DefWindowProcW(control, message, wParam, lParam);
  }
}

}  // namespace wnd
