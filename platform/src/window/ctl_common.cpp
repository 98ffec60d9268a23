// Up-down controls, trackbars, progress bars and image lists.
#include <algorithm>
#include <string>

#include "window/image_list.h"
#include "window/window_internal.h"
#include "win/commctrl.h"

namespace wnd {
namespace {

// Runs the up-down, trackbar and progress bar as window procedures, and image lists as exported
// functions over stored pixels. Each procedure attaches its data block on WM_CREATE, looks it up
// again on every message and leaves messages without one to DefWindowProcW. A click or a hooked
// arrow key goes through Step, which asks the parent, moves the position, writes it to the buddy
// and then sends a scroll message. Trackbar input goes through Scroll, which clamps, repaints and
// reports. An image list keeps colours and clear flags in two vectors that must stay parallel.
struct UpDownData : ControlData {
  int lower = 0, upper = 100;  // as given: lower may be above upper
  int pos = 0;
  HWND buddy = nullptr;
};

// Reads the number in the buddy's text, skipping commas and spaces, so "-1,250" gives -1250.
// Another character, a minus after the first digit, or text without a digit gives the stored
// position instead, so a half-typed entry does not move the control.
int ReadBuddy(UpDownData* d) {
  WCHAR text[32] = {};
  GetWindowTextW(d->buddy, text, 32);
  int v = 0;
  bool any = false, negative = false;
  for (const WCHAR* p = text; *p; ++p) {
    if (*p == u'-' && !any) negative = true;
    else if (*p >= u'0' && *p <= u'9') {
      v = v * 10 + (*p - u'0');
      any = true;
    } else if (*p != u',' && *p != u' ') {
      return d->pos;
    }
  }
  return any ? (negative ? -v : v) : d->pos;
}

void WriteBuddy(HWND updown, UpDownData* d) {
  // Without UDS_SETBUDDYINT the buddy's text is left to the program.
  if (d->buddy && (StyleOf(updown) & UDS_SETBUDDYINT)) {
    std::string s = std::to_string(d->pos);
    SetWindowTextW(d->buddy, std::u16string(s.begin(), s.end()).c_str());
  }
}

// Puts the up-down at the buddy's edge and narrows the buddy to make room, so the pair fills the
// buddy's former rectangle. With a buddy 100 wide at x 10 and an up-down 16 wide, UDS_ALIGNRIGHT
// leaves the buddy 84 pixels at 10 and puts the up-down at 94.
void Place(HWND updown, UpDownData* d) {
  const DWORD style = StyleOf(updown);
  if (!d->buddy || !(style & (UDS_ALIGNRIGHT | UDS_ALIGNLEFT))) return;
  RECT b{}, u{};
  GetWindowRect(d->buddy, &b);
  GetWindowRect(updown, &u);
  const int width = u.right - u.left, height = b.bottom - b.top;
  // The buddy's rectangle in the parent's coordinates, mirrored ones included.
  MapWindowPoints(nullptr, ParentOf(updown), reinterpret_cast<POINT*>(&b), 2);
  const POINT p{b.left, b.top};
  if (style & UDS_ALIGNRIGHT) {
    MoveWindow(d->buddy, p.x, p.y, b.right - b.left - width, height, FALSE);
    MoveWindow(updown, p.x + b.right - b.left - width, p.y, width, height, FALSE);
  } else {
    MoveWindow(d->buddy, p.x + width, p.y, b.right - b.left - width, height, FALSE);
    MoveWindow(updown, p.x, p.y, width, height, FALSE);
  }
}

void Step(HWND updown, UpDownData* d, int delta) {
  // The user may have typed a new number since the last step, so the step starts from the buddy's
  // text.
  if (d->buddy && (StyleOf(updown) & UDS_SETBUDDYINT)) d->pos = ReadBuddy(d);
  NMUPDOWN n{};
  n.iPos = d->pos;
  // Up means towards upper even in a reversed range: with lower 100 and upper 0, a delta of 1
  // becomes -1 and the position falls.
  n.iDelta = d->lower > d->upper ? -delta : delta;
  // A nonzero answer cancels the step, so no new position, buddy text or scroll message follows.
  // The record goes out by address and iDelta is read from it afterwards, so a parent can also
  // change the size of the step.
  if (NotifyParentRecord(updown, &n.hdr, UDN_DELTAPOS)) return;
  const int lo = std::min(d->lower, d->upper), hi = std::max(d->lower, d->upper);
  int next = d->pos + n.iDelta;
  // In a range of 0 to 100, a step up from 100 gives 101, which becomes 0 with UDS_WRAP and 100
  // without. Either result is in range, so the next test leaves it alone.
  if (next > hi) next = (StyleOf(updown) & UDS_WRAP) ? lo : hi;
  if (next < lo) next = (StyleOf(updown) & UDS_WRAP) ? hi : lo;
  d->pos = next;
  WriteBuddy(updown, d);
  // Sent after the position and the buddy's text are updated, so a handler that asks for either
  // gets the new value. The WPARAM holds just the low 16 bits of the position; UDM_GETPOS32
  // returns it whole.
  if (HWND parent = ParentOf(updown))
    SendMessageW(parent, (StyleOf(updown) & UDS_HORZ) ? WM_HSCROLL : WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, d->pos),
                 reinterpret_cast<LPARAM>(updown));
  InvalidateRect(updown, nullptr, FALSE);
}

// Properties kept on the buddy: the up-down that hooked it, and the window procedure to forward to
// and to put back later.
constexpr char16_t kBuddyOf[] = u"zo.updown.of";
constexpr char16_t kBuddyProc[] = u"zo.updown.proc";

// The buddy of an UDS_ARROWKEYS up-down: its up and down keys step the up-down.
LRESULT CALLBACK ArrowKeysBuddyProc(HWND buddy, UINT message, WPARAM wParam, LPARAM lParam) {
  auto previous = reinterpret_cast<WNDPROC>(GetPropW(buddy, kBuddyProc));
  HWND updown = static_cast<HWND>(GetPropW(buddy, kBuddyOf));
  // Covers messages that arrive while TakeBuddy has installed this procedure but not yet stored
  // the previous one.
  if (!previous) return DefWindowProcW(buddy, message, wParam, lParam);
  if (message == WM_KEYDOWN && (wParam == VK_UP || wParam == VK_DOWN) && IsWindow(updown)) {
    if (auto* d = ControlOf<UpDownData>(updown)) Step(updown, d, wParam == VK_UP ? 1 : -1);
    // The key stops here, so the buddy does not act on it as well, for instance by moving an
    // edit's caret.
    return 0;
  }
  // Without this flag a dialog would use the arrow keys to move the focus and they would not get
  // here as WM_KEYDOWN.
  if (message == WM_GETDLGCODE) return CallWindowProcW(previous, buddy, message, wParam, lParam) | DLGC_WANTARROWS;
  return CallWindowProcW(previous, buddy, message, wParam, lParam);
}

// Undoes the hook only if the property names this up-down; a buddy hooked by another one keeps its
// procedure and properties. d->buddy stays set, so the caller must replace it or be on its way
// out.
void ReleaseBuddy(HWND updown, UpDownData* d) {
  if (!d->buddy || GetPropW(d->buddy, kBuddyOf) != updown) return;
  // The procedure goes back first, because ArrowKeysBuddyProc relies on both properties for as
  // long as it is installed.
  if (auto previous = reinterpret_cast<LONG_PTR>(GetPropW(d->buddy, kBuddyProc)))
    SetWindowLongPtrW(d->buddy, GWLP_WNDPROC, previous);
  RemovePropW(d->buddy, kBuddyOf);
  RemovePropW(d->buddy, kBuddyProc);
}

void TakeBuddy(HWND updown, UpDownData* d, HWND buddy) {
  ReleaseBuddy(updown, d);
  d->buddy = buddy;
  // A buddy that is already hooked is not hooked again: ArrowKeysBuddyProc would be saved as its
  // own previous procedure and call itself without end.
  if (!buddy || !(StyleOf(updown) & UDS_ARROWKEYS) || GetPropW(buddy, kBuddyOf)) return;
  SetPropW(buddy, kBuddyOf, updown);
  SetPropW(buddy, kBuddyProc,
           reinterpret_cast<HANDLE>(
               SetWindowLongPtrW(buddy, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ArrowKeysBuddyProc))));
}

void PaintArrowBox(HDC hdc, RECT r, bool up, bool horizontal) {
  FillRect(hdc, &r, GetSysColorBrush(COLOR_BTNFACE));
  RECT e = r;
  DrawEdge(hdc, &e, EDGE_RAISED, BF_RECT);
  const int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
  // Builds the arrow from three one-pixel strips that are 1, 3 and 5 pixels long. The edge given
  // as 0 in each rectangle is set just below.
  for (int i = 0; i < 3; ++i) {
    RECT line = horizontal ? RECT{up ? cx - 1 + i : cx + 1 - i, cy - i, 0, cy + i + 1}
                           : RECT{cx - i, up ? cy - 1 + i : cy + 1 - i, cx + i + 1, 0};
    if (horizontal) line.right = line.left + 1;
    else line.bottom = line.top + 1;
    FillRect(hdc, &line, GetSysColorBrush(COLOR_BTNTEXT));
  }
}

// Shared by two controls: line, page and focused serve the trackbar, step, marquee and block the
// progress bar, and the range and position both.
struct BarData : ControlData {
  int lower = 0, upper = 100, pos = 0, line = 1, page = 20, step = 10;
  bool focused = false;
  bool marquee = false;  // PBM_SETMARQUEE TRUE: the block moves on the bar's timer
  int block = 0;         // the marquee block's left edge, in pixels from the bar's inside
};

constexpr UINT_PTR kMarqueeTimer = 1;

// Moves the trackbar and reports it with two messages, the action's code and then TB_ENDTRACK. The
// parent is told even when the clamp leaves the position unchanged. Neither message carries the
// position, so a handler has to ask with TBM_GETPOS.
void Scroll(HWND bar, BarData* d, int code, int delta) {
  d->pos = std::clamp(d->pos + delta, d->lower, d->upper);
  InvalidateRect(bar, nullptr, FALSE);
  if (HWND parent = ParentOf(bar)) {
    const UINT message = (StyleOf(bar) & TBS_VERT) ? WM_VSCROLL : WM_HSCROLL;
    SendMessageW(parent, message, static_cast<WPARAM>(code), reinterpret_cast<LPARAM>(bar));
    SendMessageW(parent, message, TB_ENDTRACK, reinterpret_cast<LPARAM>(bar));
  }
}

}  // namespace

LRESULT CALLBACK UpDownProc(HWND updown, UINT message, WPARAM wParam, LPARAM lParam) {
  UpDownData* d = ControlOf<UpDownData>(updown);
  if (message == WM_CREATE) {
    SetControl(updown, std::make_unique<UpDownData>());
    d = ControlOf<UpDownData>(updown);
    if (d && (StyleOf(updown) & UDS_AUTOBUDDY)) {
      // The previous sibling in z-order becomes the buddy. It is null when there is none, which
      // TakeBuddy and Place both accept.
      TakeBuddy(updown, d, GetWindow(updown, GW_HWNDPREV));
      Place(updown, d);
    }
    return 0;
  }
  if (!d) return DefWindowProcW(updown, message, wParam, lParam);
  switch (message) {
    case WM_DESTROY:
      // The buddy may outlive the up-down, so its own procedure has to be back before this window
      // is gone.
      ReleaseBuddy(updown, d);
      return 0;
    case UDM_SETRANGE:
      // The upper limit is in the low word, the reverse of TBM_SETRANGE. The cast to short keeps
      // the sign: 0xFFF6 is -10, not 65526.
      d->upper = static_cast<short>(LOWORD(lParam));
      d->lower = static_cast<short>(HIWORD(lParam));
      return 0;
    case UDM_SETRANGE32:
      d->lower = static_cast<int>(wParam);
      d->upper = static_cast<int>(lParam);
      return 0;
    case UDM_GETRANGE:
      return MAKELONG(static_cast<WORD>(d->upper), static_cast<WORD>(d->lower));
    case UDM_GETRANGE32:
      if (wParam) *reinterpret_cast<int*>(wParam) = d->lower;
      if (lParam) *reinterpret_cast<int*>(lParam) = d->upper;
      return 0;
    case UDM_SETPOS:
    case UDM_SETPOS32: {
      const int old = d->pos;
      const int value = message == UDM_SETPOS ? static_cast<short>(LOWORD(lParam)) : static_cast<int>(lParam);
      // std::clamp needs its bounds in order, and a reversed range is allowed, so the limits are
      // sorted first.
      d->pos = std::clamp(value, std::min(d->lower, d->upper), std::max(d->lower, d->upper));
      WriteBuddy(updown, d);
      return old;
    }
    case UDM_GETPOS:
    case UDM_GETPOS32: {
      bool error = false;
      // A typed number is taken over only if it is in range: with 0 to 100, "42" becomes the
      // position, while "150" leaves it alone and sets the error flag.
      if (d->buddy && (StyleOf(updown) & UDS_SETBUDDYINT)) {
        const int read = ReadBuddy(d);
        error = read < std::min(d->lower, d->upper) || read > std::max(d->lower, d->upper);
        if (!error) d->pos = read;
      }
      if (message == UDM_GETPOS32) {
        if (lParam) *reinterpret_cast<BOOL*>(lParam) = error;
        return d->pos;
      }
      return MAKELONG(static_cast<WORD>(d->pos), error ? 1 : 0);
    }
    case UDM_SETBUDDY: {
      // Saved first, since TakeBuddy overwrites the field the answer comes from.
      HWND old = d->buddy;
      TakeBuddy(updown, d, reinterpret_cast<HWND>(wParam));
      Place(updown, d);
      return reinterpret_cast<LRESULT>(old);
    }
    case UDM_GETBUDDY:
      return reinterpret_cast<LRESULT>(d->buddy);
    case UDM_SETACCEL:
    case UDM_SETBASE:
      return TRUE;
    case UDM_GETBASE:
      return 10;
    case WM_LBUTTONDOWN: {
      RECT r;
      GetClientRect(updown, &r);
      const bool horizontal = (StyleOf(updown) & UDS_HORZ) != 0;
      const bool up = horizontal ? GET_X_LPARAM(lParam) >= r.right / 2 : GET_Y_LPARAM(lParam) < r.bottom / 2;
      Step(updown, d, up ? 1 : -1);
      return 0;
    }
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC hdc = BeginPaint(updown, &ps);
      RECT r;
      GetClientRect(updown, &r);
      const bool horizontal = (StyleOf(updown) & UDS_HORZ) != 0;
      RECT first = r, second = r;
      // Both boxes share one dividing point, the same as in the click test, so an odd size leaves
      // no gap: 17 pixels split into 8 and 9.
      if (horizontal) first.right = second.left = r.right / 2;
      else first.bottom = second.top = r.bottom / 2;
      PaintArrowBox(hdc, first, !horizontal, horizontal);
      PaintArrowBox(hdc, second, horizontal, horizontal);
      EndPaint(updown, &ps);
      return 0;
    }
    // WM_PAINT fills the whole client area, so erasing first would only add flicker.
    case WM_ERASEBKGND:
      return 1;
    default:
      return DefWindowProcW(updown, message, wParam, lParam);
  }
}

LRESULT CALLBACK TrackbarProc(HWND bar, UINT message, WPARAM wParam, LPARAM lParam) {
  BarData* d = ControlOf<BarData>(bar);
  if (message == WM_CREATE) {
    SetControl(bar, std::make_unique<BarData>());
    return 0;
  }
  if (!d) return DefWindowProcW(bar, message, wParam, lParam);
  switch (message) {
    case TBM_GETPOS: return d->pos;
    case TBM_GETRANGEMIN: return d->lower;
    case TBM_GETRANGEMAX: return d->upper;
    case TBM_SETPOS:
      d->pos = std::clamp(static_cast<int>(lParam), d->lower, d->upper);
      if (wParam) InvalidateRect(bar, nullptr, FALSE);
      return 0;
    case TBM_SETRANGE:
      d->lower = static_cast<short>(LOWORD(lParam));
      d->upper = static_cast<short>(HIWORD(lParam));
      // A narrower range can leave the old position outside it: going from 0-100 to 0-50 turns a
      // position of 80 into 50.
      d->pos = std::clamp(d->pos, d->lower, d->upper);
      return 0;
    case TBM_SETRANGEMIN:
      d->lower = static_cast<int>(lParam);
      d->pos = std::max(d->pos, d->lower);
      return 0;
    case TBM_SETRANGEMAX:
      d->upper = static_cast<int>(lParam);
      d->pos = std::min(d->pos, d->upper);
      return 0;
    case TBM_SETPAGESIZE: {
      const int old = d->page;
      d->page = static_cast<int>(lParam);
      return old;
    }
    case TBM_GETPAGESIZE: return d->page;
    case TBM_SETLINESIZE: {
      const int old = d->line;
      d->line = static_cast<int>(lParam);
      return old;
    }
    case TBM_GETLINESIZE: return d->line;
    case TBM_CLEARTICS:
    case TBM_SETTICFREQ:
      return 0;
    case WM_GETDLGCODE: return DLGC_WANTARROWS;
    case WM_KEYDOWN:
      switch (wParam) {
        case VK_LEFT: case VK_UP: Scroll(bar, d, TB_LINEUP, -d->line); break;
        case VK_RIGHT: case VK_DOWN: Scroll(bar, d, TB_LINEDOWN, d->line); break;
        case VK_PRIOR: Scroll(bar, d, TB_PAGEUP, -d->page); break;
        case VK_NEXT: Scroll(bar, d, TB_PAGEDOWN, d->page); break;
        // The delta is the whole distance to the limit, so Scroll lands exactly on it.
        case VK_HOME: Scroll(bar, d, TB_TOP, d->lower - d->pos); break;
        case VK_END: Scroll(bar, d, TB_BOTTOM, d->upper - d->pos); break;
        default: break;
      }
      return 0;
    case WM_LBUTTONDOWN: {
      SetFocus(bar);
      RECT r;
      GetClientRect(bar, &r);
      const bool vertical = (StyleOf(bar) & TBS_VERT) != 0;
      const int at = vertical ? GET_Y_LPARAM(lParam) : GET_X_LPARAM(lParam);
      const int length = std::max<int>(1, vertical ? r.bottom : r.right);
      // In a bar 200 wide with range 0 to 100 and position 50 this gives 100, so a click at 60
      // pages back, to 30 with the default page. An empty range gives 0 instead of a division by
      // zero.
      const int thumb = d->upper > d->lower ? (d->pos - d->lower) * length / (d->upper - d->lower) : 0;
      if (at < thumb) Scroll(bar, d, TB_PAGEUP, -d->page);
      else Scroll(bar, d, TB_PAGEDOWN, d->page);
      return 0;
    }
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      d->focused = message == WM_SETFOCUS;
      InvalidateRect(bar, nullptr, FALSE);
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC hdc = BeginPaint(bar, &ps);
      RECT r;
      GetClientRect(bar, &r);
      FillRect(hdc, &r, GetSysColorBrush(COLOR_BTNFACE));
      const bool vertical = (StyleOf(bar) & TBS_VERT) != 0;
      // The channel stops 8 pixels short of each end, which leaves room for the thumb's 5 pixels
      // on either side of its centre.
      RECT channel = vertical ? RECT{r.right / 2 - 2, 8, r.right / 2 + 2, r.bottom - 8}
                              : RECT{8, r.bottom / 2 - 2, r.right - 8, r.bottom / 2 + 2};
      DrawEdge(hdc, &channel, EDGE_SUNKEN, BF_RECT);
      const int span = vertical ? channel.bottom - channel.top : channel.right - channel.left;
      const int at = d->upper > d->lower ? (d->pos - d->lower) * span / (d->upper - d->lower) : 0;
      RECT thumb = vertical ? RECT{r.right / 2 - 10, channel.top + at - 5, r.right / 2 + 10, channel.top + at + 5}
                            : RECT{channel.left + at - 5, r.bottom / 2 - 10, channel.left + at + 5, r.bottom / 2 + 10};
      FillRect(hdc, &thumb, GetSysColorBrush(COLOR_BTNFACE));
      DrawEdge(hdc, &thumb, EDGE_RAISED, BF_RECT);
      if (d->focused) DrawFocusRect(hdc, &r);
      EndPaint(bar, &ps);
      return 0;
    }
    case WM_ERASEBKGND:
      return 1;
    default:
      return DefWindowProcW(bar, message, wParam, lParam);
  }
}

LRESULT CALLBACK ProgressProc(HWND bar, UINT message, WPARAM wParam, LPARAM lParam) {
  BarData* d = ControlOf<BarData>(bar);
  if (message == WM_CREATE) {
    SetControl(bar, std::make_unique<BarData>());
    return 0;
  }
  if (!d) return DefWindowProcW(bar, message, wParam, lParam);
  // Returns the position before the change, which is the answer that PBM_SETPOS, PBM_DELTAPOS and
  // PBM_STEPIT give.
  auto set = [&](int pos) {
    const int old = d->pos;
    d->pos = std::clamp(pos, d->lower, d->upper);
    InvalidateRect(bar, nullptr, FALSE);
    return old;
  };
  switch (message) {
    case PBM_SETRANGE: {
      const LRESULT old = MAKELONG(static_cast<WORD>(d->lower), static_cast<WORD>(d->upper));
      // Unlike the trackbar's, these words are unsigned, so limits run from 0 to 65535; negative
      // ones need PBM_SETRANGE32.
      d->lower = LOWORD(lParam);
      d->upper = HIWORD(lParam);
      return old;
    }
    case PBM_SETRANGE32:
      d->lower = static_cast<int>(wParam);
      d->upper = static_cast<int>(lParam);
      return 0;
    case PBM_GETRANGE:
      return wParam ? d->lower : d->upper;
    case PBM_SETPOS: return set(static_cast<int>(wParam));
    case PBM_DELTAPOS: return set(d->pos + static_cast<int>(wParam));
    case PBM_SETSTEP: {
      const int old = d->step;
      d->step = static_cast<int>(wParam);
      return old;
    }
    case PBM_STEPIT: {
      int next = d->pos + d->step;
      // The excess over the top is carried to the bottom: with 0 to 100, position 95 and step 10,
      // 105 becomes 5. Landing exactly on 100 stays there.
      if (next > d->upper) next = d->lower + (next - d->upper);
      return set(next);
    }
    case PBM_GETPOS: return d->pos;
    case PBM_SETMARQUEE:
      // Only a PBS_MARQUEE bar runs one; the answer is always TRUE.
      if (wParam && (StyleOf(bar) & PBS_MARQUEE)) {
        d->marquee = true;
        // An interval of 0 means 30 milliseconds. A second request replaces the running timer, as
        // the id is the same.
        SetTimer(bar, kMarqueeTimer, lParam ? static_cast<UINT>(lParam) : 30, nullptr);
      } else {
        d->marquee = false;
        KillTimer(bar, kMarqueeTimer);
      }
      InvalidateRect(bar, nullptr, FALSE);
      return TRUE;
    case WM_TIMER:
      if (wParam != kMarqueeTimer) return DefWindowProcW(bar, message, wParam, lParam);
      if (!(StyleOf(bar) & PBS_MARQUEE)) {
        d->marquee = false;
        KillTimer(bar, kMarqueeTimer);
      } else {
        RECT r;
        GetClientRect(bar, &r);
        // One chunk's width a tick; past the end the block starts again before the start.
        const int chunk = std::max<int>(2, (r.bottom - r.top) * 2 / 3);
        d->block += chunk;
        // Five chunks to the left hides the whole block, so it slides in: a bar 18 pixels high has
        // chunks of 12 and restarts at -60.
        if (d->block >= r.right) d->block = -5 * chunk;
      }
      InvalidateRect(bar, nullptr, FALSE);
      return 0;
    case WM_DESTROY:
      KillTimer(bar, kMarqueeTimer);
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC hdc = BeginPaint(bar, &ps);
      RECT r;
      GetClientRect(bar, &r);
      FillRect(hdc, &r, GetSysColorBrush(COLOR_BTNFACE));
      RECT e = r;
      DrawEdge(hdc, &e, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
      if (StyleOf(bar) & PBS_MARQUEE) {
        // A marquee bar shows five chunks, moving while its marquee runs.
        const int chunk = std::max<int>(2, (r.bottom - r.top) * 2 / 3);
        RECT block{e.left + d->block, e.top, e.left + d->block + 5 * chunk, e.bottom};
        IntersectRect(&block, &block, &e);
        if (!IsRectEmpty(&block)) FillRect(hdc, &block, GetSysColorBrush(COLOR_HIGHLIGHT));
      } else if (d->upper > d->lower) {
        // Multiplies before dividing, since the quotient alone would be 0 anywhere below the top:
        // 200 pixels at 25 of 100 give 50.
        e.right = e.left + (e.right - e.left) * (d->pos - d->lower) / (d->upper - d->lower);
        FillRect(hdc, &e, GetSysColorBrush(COLOR_HIGHLIGHT));
      }
      EndPaint(bar, &ps);
      return 0;
    }
    case WM_ERASEBKGND:
      return 1;
    default:
      return DefWindowProcW(bar, message, wParam, lParam);
  }
}

}  // namespace wnd

using namespace wnd;

extern "C" {

BOOL WINAPI InitCommonControlsEx(const INITCOMMONCONTROLSEX* controls) {
  if (!controls || controls->dwSize != sizeof(INITCOMMONCONTROLSEX)) return FALSE;
  EnsureSystemClasses();
  return TRUE;
}

// The flags and the two count hints are not used. Limiting both sides to 256 keeps an image to
// 65536 pixels, so cx * cy cannot overflow. The caller owns the list and frees it with
// ImageList_Destroy.
HIMAGELIST WINAPI ImageList_Create(int cx, int cy, UINT, int, int) {
  if (cx <= 0 || cy <= 0 || cx > 256 || cy > 256) return nullptr;
  auto* list = new _IMAGELIST;
  list->cx = cx;
  list->cy = cy;
  return list;
}

BOOL WINAPI ImageList_Destroy(HIMAGELIST list) {
  delete list;
  return list != nullptr;
}

// Cuts a strip of side-by-side images into the list and returns the index of the first, or -1 with
// nothing added. With images 16 wide, a bitmap 50 wide gives three and its last 2 columns are
// dropped. Pixels are copied, so the list does not need the bitmaps afterwards.
static int AddImages(HIMAGELIST list, HBITMAP image, HBITMAP mask, COLORREF clearColour, bool byColour) {
  BITMAP bm{};
  if (!list || !image || !GetObjectW(image, sizeof bm, &bm) || bm.bmWidth < list->cx) return -1;
  HDC src = CreateCompatibleDC(nullptr);
  HGDIOBJ oldSrc = SelectObject(src, image);
  HDC maskDc = mask ? CreateCompatibleDC(nullptr) : nullptr;
  HGDIOBJ oldMask = maskDc ? SelectObject(maskDc, mask) : nullptr;
  const int first = static_cast<int>(list->pixels.size());
  for (int n = 0; n < bm.bmWidth / list->cx; ++n) {
    std::vector<COLORREF> px(static_cast<size_t>(list->cx * list->cy));
    std::vector<bool> clear(px.size(), false);
    for (int y = 0; y < list->cy; ++y)
      for (int x = 0; x < list->cx; ++x) {
        const size_t i = static_cast<size_t>(y * list->cx + x);
        px[i] = y < bm.bmHeight ? GetPixel(src, n * list->cx + x, y) : 0;
        // With a mask, a pixel is clear wherever the mask is not black; with neither mask nor key
        // colour the image is opaque.
        if (byColour) clear[i] = px[i] == clearColour;
        else if (maskDc) clear[i] = GetPixel(maskDc, n * list->cx + x, y) != RGB(0, 0, 0);
      }
    list->pixels.push_back(std::move(px));
    list->clear.push_back(std::move(clear));
  }
  // The bitmaps are the caller's, so they are deselected before the DCs are deleted.
  SelectObject(src, oldSrc);
  DeleteDC(src);
  if (maskDc) {
    SelectObject(maskDc, oldMask);
    DeleteDC(maskDc);
  }
  return first;
}

int WINAPI ImageList_Add(HIMAGELIST list, HBITMAP image, HBITMAP mask) { return AddImages(list, image, mask, 0, false); }

int WINAPI ImageList_AddMasked(HIMAGELIST list, HBITMAP image, COLORREF mask) {
  return AddImages(list, image, nullptr, mask, true);
}

BOOL WINAPI ImageList_Remove(HIMAGELIST list, int index) {
  if (!list) return FALSE;
  // -1 empties the list. Removing a single image moves the later ones down by one, so higher
  // indexes held by a caller change.
  if (index == -1) {
    list->pixels.clear();
    list->clear.clear();
    return TRUE;
  }
  if (index < 0 || index >= static_cast<int>(list->pixels.size())) return FALSE;
  list->pixels.erase(list->pixels.begin() + index);
  list->clear.erase(list->clear.begin() + index);
  return TRUE;
}

int WINAPI ImageList_GetImageCount(HIMAGELIST list) { return list ? static_cast<int>(list->pixels.size()) : 0; }

BOOL WINAPI ImageList_GetIconSize(HIMAGELIST list, int* cx, int* cy) {
  if (!list || !cx || !cy) return FALSE;
  *cx = list->cx;
  *cy = list->cy;
  return TRUE;
}

BOOL WINAPI ImageList_Draw(HIMAGELIST list, int index, HDC hdc, int x, int y, UINT) {
  if (!list || index < 0 || index >= static_cast<int>(list->pixels.size())) return FALSE;
  const auto& px = list->pixels[static_cast<size_t>(index)];
  const auto& clear = list->clear[static_cast<size_t>(index)];
  for (int row = 0; row < list->cy; ++row)
    for (int col = 0; col < list->cx; ++col) {
      const size_t i = static_cast<size_t>(row * list->cx + col);
      // Clear pixels are skipped, so what is already on the DC shows through.
      if (!clear[i]) SetPixel(hdc, x + col, y + row, px[i]);
    }
  return TRUE;
}

int WINAPI ImageList_ReplaceIcon(HIMAGELIST, int, HICON) { return -1; }

}  // extern "C"
