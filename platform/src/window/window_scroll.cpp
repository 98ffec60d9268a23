// The standard scroll bars of a window: their scroll info (SetScrollInfo, GetScrollInfo),
// whether they show, and their picture (arrow buttons, track, thumb) in the frame.
#include <algorithm>
#include <mutex>

#include "platform/ui.h"
#include "window/window_internal.h"
#include "win/drawing.h"

namespace wnd {
namespace {

DWORD StyleBit(int bar) { return bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL; }

// Nothing to scroll: the page shows the whole range.
bool Fits(const Window::ScrollBar& s) { return s.max <= s.min || s.max - s.min + 1 <= s.page; }

enum class Arrow { up, down, left, right };

// A button of the bar with its arrow: a filled triangle of four rows in the button's middle.
void ArrowButton(HDC hdc, RECT b, Arrow arrow, bool disabled) {
  FillRect(hdc, &b, GetSysColorBrush(COLOR_BTNFACE));
  RECT e = b;
  DrawEdge(hdc, &e, EDGE_RAISED, BF_RECT);
  const int cx = (b.left + b.right) / 2, cy = (b.top + b.bottom) / 2;
  auto glyph = [&](int dx, int dy, COLORREF colour) {
    for (int k = 0; k < 4; ++k) {
      // Row k of the triangle is 7 - 2k pixels long, from the base at the back to the tip.
      const int half = 3 - k;
      RECT line{};
      switch (arrow) {
        case Arrow::up: line = {cx - half, cy + 1 - k, cx + half + 1, cy + 2 - k}; break;
        case Arrow::down: line = {cx - half, cy - 2 + k, cx + half + 1, cy - 1 + k}; break;
        case Arrow::left: line = {cx + 1 - k, cy - half, cx + 2 - k, cy + half + 1}; break;
        case Arrow::right: line = {cx - 2 + k, cy - half, cx - 1 + k, cy + half + 1}; break;
      }
      OffsetRect(&line, dx, dy);
      HBRUSH brush = CreateSolidBrush(colour);
      FillRect(hdc, &line, brush);
      DeleteObject(brush);
    }
  };
  if (disabled) {
    glyph(1, 1, SysColor(COLOR_BTNHIGHLIGHT));
    glyph(0, 0, SysColor(COLOR_GRAYTEXT));
  } else {
    glyph(0, 0, SysColor(COLOR_BTNTEXT));
  }
}

// The thumb's offset and length along a track of the given length, as Windows places it:
// its length in proportion to the page (at least the arrow size, half of it on a short
// track), its place in proportion to the position within min..max - page + 1.
std::pair<int, int> Thumb(const Window::ScrollBar& s, int track, int arrow) {
  const int range = s.max - s.min + 1;
  int length = s.page > 0 ? static_cast<int>(static_cast<long long>(track) * s.page / range) : arrow;
  length = std::clamp(length, std::min(arrow / 2, track), track);
  const int span = range - std::max(s.page, 1);
  const int offset = span > 0 ? static_cast<int>(static_cast<long long>(track - length) * (s.pos - s.min) / span) : 0;
  return {offset, length};
}

void PaintBar(HDC hdc, RECT r, bool vertical, const Window::ScrollBar& s) {
  const int arrow = vertical ? GetSystemMetrics(SM_CYVSCROLL) : GetSystemMetrics(SM_CXHSCROLL);
  FillRect(hdc, &r, GetSysColorBrush(COLOR_3DHILIGHT));
  const bool disabled = s.disabled || Fits(s);
  if (vertical) {
    ArrowButton(hdc, RECT{r.left, r.top, r.right, r.top + arrow}, Arrow::up, disabled);
    ArrowButton(hdc, RECT{r.left, r.bottom - arrow, r.right, r.bottom}, Arrow::down, disabled);
  } else {
    ArrowButton(hdc, RECT{r.left, r.top, r.left + arrow, r.bottom}, Arrow::left, disabled);
    ArrowButton(hdc, RECT{r.right - arrow, r.top, r.right, r.bottom}, Arrow::right, disabled);
  }
  const int track = (vertical ? r.bottom - r.top : r.right - r.left) - 2 * arrow;
  if (disabled || track <= 0) return;
  const auto [offset, length] = Thumb(s, track, arrow);
  RECT thumb = vertical ? RECT{r.left, r.top + arrow + offset, r.right, r.top + arrow + offset + length}
                        : RECT{r.left + arrow + offset, r.top, r.left + arrow + offset + length, r.bottom};
  FillRect(hdc, &thumb, GetSysColorBrush(COLOR_BTNFACE));
  DrawEdge(hdc, &thumb, EDGE_RAISED, BF_RECT);
}

}  // namespace

void PaintScrollBars(HDC hdc, HWND window, RECT r, DWORD style) {
  Window::ScrollBar horz, vert;
  With(window, [&](Window& w) {
    horz = w.scroll[SB_HORZ];
    vert = w.scroll[SB_VERT];
  });
  const int bar = GetSystemMetrics(SM_CXVSCROLL);
  if (style & WS_VSCROLL)
    PaintBar(hdc, RECT{r.right - bar, r.top, r.right, r.bottom - ((style & WS_HSCROLL) ? bar : 0)}, true, vert);
  if (style & WS_HSCROLL)
    PaintBar(hdc, RECT{r.left, r.bottom - bar, r.right - ((style & WS_VSCROLL) ? bar : 0), r.bottom}, false, horz);
  if ((style & WS_VSCROLL) && (style & WS_HSCROLL)) {
    RECT corner{r.right - bar, r.bottom - bar, r.right, r.bottom};
    FillRect(hdc, &corner, GetSysColorBrush(COLOR_BTNFACE));
  }
}

void FitScrollBar(HWND window, int bar, int count, int visible, int top, bool disableNoScroll) {
  SCROLLINFO info{sizeof info, SIF_RANGE | SIF_PAGE | SIF_POS, 0, std::max(count - 1, 0),
                  static_cast<UINT>(std::max(visible, 0)), top, 0};
  if (disableNoScroll) info.fMask |= SIF_DISABLENOSCROLL;
  // The answer is the position kept, which the control already clamps the same way.
  (void)SetScrollInfo(window, bar, &info, TRUE);
}

}  // namespace wnd

using namespace wnd;

extern "C" {

int WINAPI SetScrollInfo(HWND window, int bar, LPCSCROLLINFO info, BOOL redraw) {
  if (bar != SB_VERT && bar != SB_HORZ) {
    static std::once_flag reported;
    std::call_once(reported, [] { OutputDebugStringA("SetScrollInfo: only SB_VERT and SB_HORZ are built\n"); });
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if (!info || info->cbSize != sizeof(SCROLLINFO)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  int pos = 0;
  if (!With(window, [&](Window& w) {
        Window::ScrollBar& s = w.scroll[bar];
        if (info->fMask & SIF_RANGE) {
          s.min = info->nMin;
          s.max = std::max(info->nMax, info->nMin);
        }
        const int range = s.max - s.min + 1;
        if (info->fMask & SIF_PAGE) s.page = static_cast<int>(std::min<UINT>(info->nPage, static_cast<UINT>(range)));
        if (info->fMask & SIF_POS) s.pos = info->nPos;
        s.pos = std::clamp(s.pos, s.min, std::max(s.min, s.max - std::max(s.page, 1) + 1));
        const bool fits = Fits(s);
        s.disabled = fits && (info->fMask & SIF_DISABLENOSCROLL);
        if (fits && !s.disabled) w.style &= ~StyleBit(bar);
        else w.style |= StyleBit(bar);
        pos = s.pos;
      })) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  if (redraw) InvalidateRect(window, nullptr, TRUE);
  return pos;
}

BOOL WINAPI GetScrollInfo(HWND window, int bar, LPSCROLLINFO info) {
  if ((bar != SB_VERT && bar != SB_HORZ) || !info || info->cbSize != sizeof(SCROLLINFO)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return With(window, [&](Window& w) {
           const Window::ScrollBar& s = w.scroll[bar];
           if (info->fMask & SIF_RANGE) {
             info->nMin = s.min;
             info->nMax = s.max;
           }
           if (info->fMask & SIF_PAGE) info->nPage = static_cast<UINT>(s.page);
           if (info->fMask & SIF_POS) info->nPos = s.pos;
           if (info->fMask & SIF_TRACKPOS) info->nTrackPos = s.pos;
         })
             ? TRUE
             : (SetLastError(ERROR_INVALID_WINDOW_HANDLE), FALSE);
}

}  // extern "C"
