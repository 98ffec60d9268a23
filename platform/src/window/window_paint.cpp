// Painting: invalidation, BeginPaint/EndPaint over each window's own pixels, the frame of
// top-level windows, the classic colours and metrics, and the composition of a window with
// its children into one bitmap (saved as PNG for review and checked by tests).
#include <algorithm>
#include <array>
#include <functional>
#include <mutex>
#include <string_view>
#include <utility>

#include "platform/gdi_debug.h"
#include "platform/ui.h"
#include "window/image_list.h"
#include "window/window_internal.h"
#include "window/window_surface.h"
#include "win/drawing.h"

namespace wnd {
namespace {

// The size is clamped to one pixel, so a window of zero width or height still gets a valid bitmap.
// The negative height makes the bitmap top-down, with row 0 at the top. The caller owns the
// result.
HBITMAP NewSurface(int width, int height) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = std::max(width, 1);
  info.bmiHeader.biHeight = -std::max(height, 1);
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  return CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
}

// A DC over the window's own pixels with its origin at (x, y) of the window rectangle; a
// drawing DC of a mirrored window has LAYOUT_RTL, mirrored about the whole window.
HDC SurfaceDc(HWND window, int x, int y, bool drawing) {
  // The bitmap stays with the window and outlives the DC, so what one paint draws is still there
  // for the next. The caller must release the DC with DeleteDC and leave the bitmap alone.
  HBITMAP surface = nullptr;
  int width = 0, height = 0;
  HBITMAP stale = nullptr;
  With(window, [&](Window& w) {
    width = w.rect.right - w.rect.left;
    height = w.rect.bottom - w.rect.top;
    BITMAP bm{};
    // The surface was made with the clamped size, so the clamped size is compared: a 0 by 20
    // window has a 1 by 20 bitmap and keeps it. After a resize the old bitmap is dropped with its
    // pixels, and a new one is made below.
    if (w.surface && GetObjectW(w.surface, sizeof bm, &bm) && (bm.bmWidth != std::max(width, 1) || bm.bmHeight != std::max(height, 1))) {
      stale = w.surface;
      w.surface = nullptr;
    }
    surface = w.surface;
  });
  if (stale) DeleteObject(stale);
  if (!surface) {
    surface = NewSurface(width, height);
    With(window, [&](Window& w) { w.surface = surface; });
  }
  HDC hdc = CreateCompatibleDC(nullptr);
  SelectObject(hdc, surface);
  // Drawing at (0, 0) now lands at pixel (x, y) of the surface. With insets of 3 on the left and
  // 22 at the top, the client's corner falls on pixel (3, 22).
  SetViewportOrgEx(hdc, x, y, nullptr);
  if (drawing && IsMirrored(window)) SetLayout(hdc, LAYOUT_RTL);
  return hdc;
}

// Both end points are drawn, hence the + 1: from (2, 5) to (2, 5) fills the single pixel {2, 5, 3,
// 6}. It fills the bounding box of its two points, so it suits horizontal and vertical lines only;
// slanted strokes must be built from single pixels, as the close cross is.
void Line(HDC hdc, int x1, int y1, int x2, int y2, COLORREF color) {
  RECT r{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2) + 1, std::max(y1, y2) + 1};
  HBRUSH brush = CreateSolidBrush(color);
  FillRect(hdc, &r, brush);
  DeleteObject(brush);
}

// The caption's buttons at its trailing end, classic look: close for WS_SYSMENU, and to its
// left the context-help button of WS_EX_CONTEXTHELP (shown only without minimize and
// maximize boxes, as in Windows). Answers the left edge of the leftmost button drawn.
int PaintCaptionButtons(HDC hdc, RECT cap, DWORD style, DWORD exStyle, HFONT font) {
  if (!(style & WS_SYSMENU)) return cap.right;
  // PaintFrame passes a caption 18 pixels high, which gives a button 14 high and 16 wide. With
  // cap.right at 200 the close button spans 182 to 198.
  const int height = cap.bottom - cap.top - 4, width = height + 2;
  RECT button{cap.right - 2 - width, cap.top + 2, cap.right - 2, cap.top + 2 + height};
  auto face = [&](const RECT& r) {
    FillRect(hdc, &r, GetSysColorBrush(COLOR_BTNFACE));
    RECT e = r;
    DrawEdge(hdc, &e, EDGE_RAISED, BF_RECT);
  };
  face(button);
  // The close cross: two diagonals two pixels thick.
  const int size = std::min(width, height) / 2, x0 = (button.left + button.right - size) / 2,
            y0 = (button.top + button.bottom - size) / 2;
  // Each row sets two neighbouring pixels per stroke: one stroke moves right from x0, the other
  // left from x0 + size - 1. For a 16 by 14 button size is 7.
  for (int i = 0; i < size; ++i)
    for (int t = 0; t < 2; ++t) {
      Line(hdc, x0 + i + t, y0 + i, x0 + i + t, y0 + i, SysColor(COLOR_BTNTEXT));
      Line(hdc, x0 + size - 1 - i + t, y0 + i, x0 + size - 1 - i + t, y0 + i, SysColor(COLOR_BTNTEXT));
    }
  int left = button.left;
  if ((exStyle & WS_EX_CONTEXTHELP) && !(style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX))) {
    // Moves by the button's width plus a gap of 2 pixels: a close button at 182 puts the help
    // button at 164.
    OffsetRect(&button, -width - 2, 0);
    face(button);
    HGDIOBJ old = SelectObject(hdc, font);
    // This colour stays set in the DC after the return, so the caller must set its own again
    // before it draws the title. The transparent background mode the glyph relies on was set by
    // PaintFrame.
    SetTextColor(hdc, SysColor(COLOR_BTNTEXT));
    RECT glyph = button;
    DrawTextW(hdc, u"?", 1, &glyph, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    SelectObject(hdc, old);
    left = button.left;
  }
  return left;
}

// Works from the outside in: r starts as the whole window and shrinks past the border, the caption
// and the client edge, so that each step draws inside the one before. What is left at the end goes
// to the scroll bars.
void PaintFrame(HWND window) {
  DWORD style = 0, exStyle = 0;
  RECT rect{};
  std::u16string title;
  // The fields are copied out first, so the drawing below works on one consistent set of values
  // and not inside the With callback.
  With(window, [&](Window& w) {
    style = w.style;
    exStyle = w.exStyle;
    rect = w.rect;
    title = w.text;
  });
  RECT in = FrameInsets(style, exStyle);
  if (in.left == 0 && in.top == 0 && in.right == 0 && in.bottom == 0) return;
  HDC hdc = SurfaceDc(window, 0, 0, true);
  RECT r{0, 0, rect.right - rect.left, rect.bottom - rect.top};
  // WS_CAPTION includes the WS_DLGFRAME bit, so a window with a caption takes this branch even
  // without a sizing frame. The widths 4 and 3 match SM_CXFRAME and SM_CXDLGFRAME in
  // GetSystemMetrics and must change together with them.
  if ((style & WS_THICKFRAME) || (style & WS_DLGFRAME) || (exStyle & WS_EX_DLGMODALFRAME)) {
    FillRect(hdc, &r, GetSysColorBrush(COLOR_BTNFACE));
    RECT e = r;
    DrawEdge(hdc, &e, EDGE_RAISED, BF_RECT);
    InflateRect(&r, -((style & WS_THICKFRAME) ? 4 : 3), -((style & WS_THICKFRAME) ? 4 : 3));
  } else if (style & WS_BORDER) {
    FrameRect(hdc, &r, GetSysColorBrush(COLOR_WINDOWFRAME));
    InflateRect(&r, -1, -1);
  }
  // WS_CAPTION is two bits, WS_BORDER and WS_DLGFRAME. Testing for either alone would give a
  // caption to windows that have just a border.
  if ((style & WS_CAPTION) == WS_CAPTION) {
    // The bar is one pixel shorter than SM_CYCAPTION, 18 of 19, and the row left under it keeps
    // the face colour. The step to cap.bottom + 1 further down counts that row too.
    RECT cap{r.left, r.top, r.right, r.top + GetSystemMetrics(SM_CYCAPTION) - 1};
    const bool active = GetActiveWindow() == window;
    FillRect(hdc, &cap, GetSysColorBrush(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION));
    LOGFONTW lf{};
    lf.lfHeight = -11;
    lf.lfWeight = FW_BOLD;
    const char16_t face[] = u"MS Shell Dlg";
    std::copy(std::begin(face), std::end(face), lf.lfFaceName);
    HFONT font = CreateFontIndirectW(&lf);
    HGDIOBJ old = SelectObject(hdc, font);
    SetBkMode(hdc, TRANSPARENT);
    SetTextColor(hdc, GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
    RECT text = cap;
    text.left += 4;
    // The buttons are drawn first because their left edge limits the title. With cap.right at 200
    // and a close button alone, the text ends at 180, and a longer title gets an ellipsis.
    text.right = PaintCaptionButtons(hdc, cap, style, exStyle, font) - 2;
    // Set again because the help button's glyph may have changed the text colour.
    SetTextColor(hdc, GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
    // One rule for every caption: at the leading edge, which a mirrored window's DC turns to
    // the right; an unmirrored window with WS_EX_RIGHT in a right-to-left user interface
    // right-aligns its caption beside its buttons, with WS_EX_RTLREADING's reading order.
    UINT align = DT_LEFT;
    if (!(exStyle & WS_EX_LAYOUTRTL) && RightToLeftUserInterface()) {
      if (exStyle & WS_EX_RIGHT) align = DT_RIGHT;
      if (exStyle & WS_EX_RTLREADING) align |= DT_RTLREADING;
    }
    DrawTextW(hdc, title.c_str(), -1, &text, align | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
    // The old font goes back first, since a font must not be deleted while it is selected into a
    // DC.
    SelectObject(hdc, old);
    DeleteObject(font);
    r.top = cap.bottom + 1;
  }
  if (exStyle & WS_EX_CLIENTEDGE) {
    // BF_ADJUST moves r inside the edge, by 2 pixels for EDGE_SUNKEN and by 1 for BDR_SUNKENOUTER,
    // so the scroll bars don't cover it.
    DrawEdge(hdc, &r, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
  } else if (exStyle & WS_EX_STATICEDGE) {
    DrawEdge(hdc, &r, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
  }
  PaintScrollBars(hdc, window, r, style);
  DeleteDC(hdc);
}

// Draws the window into its own pixels over a copy of what lies under it (so a window that
// leaves parts unpainted, as a group box does, shows its parent and earlier siblings
// there), then its visible children from the bottom of the z-order up; answers a new bitmap
// of the result.
HBITMAP Compose(HWND window, HDC under, int ux, int uy) {
  // The order matters: the background goes in first, then the frame, then the window's own
  // painting, then the children. Each child is composed by a recursive call that gets the picture
  // so far as its background. The caller owns the bitmap returned.
  RECT rect{};
  With(window, [&](Window& w) { rect = w.rect; });
  const int width = rect.right - rect.left, height = rect.bottom - rect.top;
  {
    // These copies use an unmirrored DC, so pixels move one to one even in a mirrored window.
    HDC own = SurfaceDc(window, 0, 0, false);
    if (under) BitBlt(own, 0, 0, width, height, under, ux, uy, SRCCOPY);
    DeleteDC(own);
  }
  PaintFrame(window);
  // A window's painting reaches its client area only, as Windows clips it: the frame drawn
  // above is kept and laid back over whatever the painting drew beyond the client area.
  const POINT off = ClientOffset(window);
  RECT client{};
  GetClientRect(window, &client);
  RECT inner = client;
  OffsetRect(&inner, off.x, off.y);
  const RECT whole{0, 0, width, height};
  HBITMAP frame = nullptr;
  // When the client area covers the whole window there is no frame to protect, and the copy is
  // skipped.
  if (!EqualRect(&inner, &whole)) {
    frame = NewSurface(width, height);
    HDC own = SurfaceDc(window, 0, 0, false), copy = CreateCompatibleDC(nullptr);
    SelectObject(copy, frame);
    BitBlt(copy, 0, 0, width, height, own, 0, 0, SRCCOPY);
    DeleteDC(copy);
    DeleteDC(own);
  }
  // Forces a full repaint with erase. UpdateWindow calls the window procedure before it returns,
  // so the pixels are ready below, but only for a visible window of the calling thread; otherwise
  // the surface keeps the background and frame. The thread's invalidation recorder sees this call
  // as well.
  InvalidateRect(window, nullptr, TRUE);
  UpdateWindow(window);
  if (frame) {
    HDC own = SurfaceDc(window, 0, 0, false), copy = CreateCompatibleDC(nullptr);
    SelectObject(copy, frame);
    // The four bands surround the client area without overlapping. For a 100 by 80 window with
    // inner {3, 22, 97, 77} they are {0, 0, 100, 22}, {0, 77, 100, 80}, {0, 22, 3, 77} and {97,
    // 22, 100, 77}. Empty bands are skipped.
    const RECT bands[] = {{0, 0, width, inner.top},
                          {0, inner.bottom, width, height},
                          {0, inner.top, inner.left, inner.bottom},
                          {inner.right, inner.top, width, inner.bottom}};
    for (const RECT& b : bands)
      if (b.right > b.left && b.bottom > b.top)
        BitBlt(own, b.left, b.top, b.right - b.left, b.bottom - b.top, copy, b.left, b.top, SRCCOPY);
    DeleteDC(copy);
    DeleteDC(own);
    DeleteObject(frame);
  }
  // Read only now, because SurfaceDc may have replaced the bitmap since the start.
  HBITMAP surface = nullptr;
  With(window, [&](Window& w) { surface = w.surface; });
  // The children are drawn into this separate bitmap, so the window's own surface never holds
  // their pixels.
  HBITMAP out = NewSurface(width, height);
  HDC dst = CreateCompatibleDC(nullptr);
  SelectObject(dst, out);
  if (surface) {
    HDC src = CreateCompatibleDC(nullptr);
    SelectObject(src, surface);
    BitBlt(dst, 0, 0, width, height, src, 0, 0, SRCCOPY);
    DeleteDC(src);
  }
  auto children = ChildrenOf(window);
  for (auto it = children.rbegin(); it != children.rend(); ++it) {
    RECT cr{};
    bool visible = false;
    With(*it, [&](Window& w) {
      cr = w.rect;
      visible = (w.style & WS_VISIBLE) != 0;
    });
    // A hidden child is skipped together with everything below it.
    if (!visible) continue;
    HBITMAP child = Compose(*it, dst, off.x + cr.left, off.y + cr.top);
    HDC src = CreateCompatibleDC(nullptr);
    SelectObject(src, child);
    // Children are clipped to the parent's client area.
    RECT clip{};
    // The child's rectangle is in the parent's client coordinates. With a client width of 100, a
    // child from 90 to 120 shows only its first 10 columns; a child starting at -5 is read from
    // its column 5 on.
    IntersectRect(&clip, &cr, &client);
    if (!IsRectEmpty(&clip))
      BitBlt(dst, off.x + clip.left, off.y + clip.top, clip.right - clip.left, clip.bottom - clip.top, src,
             clip.left - cr.left, clip.top - cr.top, SRCCOPY);
    DeleteDC(src);
    DeleteObject(child);
  }
  DeleteDC(dst);
  return out;
}

// Both arrays are indexed by the COLOR_ constants, so the order of the values in the table is
// significant. The brushes are made once and shared by all callers of GetSysColorBrush.
struct Colours {
  std::array<COLORREF, 31> rgb{};
  std::array<HBRUSH, 31> brush{};
  Colours() {
    const COLORREF face = RGB(212, 208, 200);
    rgb = {face,           RGB(58, 110, 165), RGB(10, 36, 106), RGB(128, 128, 128), face, RGB(255, 255, 255),
           RGB(0, 0, 0),   RGB(0, 0, 0),      RGB(0, 0, 0),     RGB(255, 255, 255), face, face,
           RGB(128, 128, 128), RGB(10, 36, 106), RGB(255, 255, 255), face, RGB(128, 128, 128), RGB(128, 128, 128),
           RGB(0, 0, 0),   face,              RGB(255, 255, 255), RGB(64, 64, 64), face, RGB(0, 0, 0),
           RGB(255, 255, 225), RGB(181, 181, 181), RGB(0, 0, 128), RGB(166, 202, 240), RGB(192, 192, 192),
           face, face};
    for (size_t i = 0; i < rgb.size(); ++i) brush[i] = CreateSolidBrush(rgb[i]);
  }
};

// Made on first use and never freed, so colours and brushes handed out stay valid until the
// process ends.
Colours& C() {
  static Colours* c = new Colours;
  return *c;
}

}  // namespace

// An index outside 0 to 30 answers 0, which is also black; the caller can't tell the two apart.
COLORREF SysColor(int index) { return index >= 0 && index < 31 ? C().rgb[static_cast<size_t>(index)] : 0; }

HFONT DefaultGuiFont() { return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)); }

// Clearing the handle makes the next SurfaceDc create a fresh bitmap. It takes the Window itself,
// so it is meant for code that already has one in hand.
void DropSurface(Window& w) {
  if (w.surface) DeleteObject(w.surface);
  w.surface = nullptr;
}

// The caller owns the DC; BeginPaint keeps it in paintDc until EndPaint.
HDC ClientSurfaceDc(HWND window) {
  // The client origin as the window's own code sees it (from the right in a mirrored one).
  RECT in{};
  With(window, [&](Window& w) { in = FrameInsets(w.style, w.exStyle); });
  return SurfaceDc(window, in.left, in.top, true);
}

// There is nothing under the outermost window, hence the null DC. The caller must delete the
// bitmap.
HBITMAP ComposeWindow(HWND window) {
  HBITMAP picture = Compose(window, nullptr, 0, 0);
  if (picture) DrawDragPicture(window, picture);  // a drag picture lies over every window
  return picture;
}

std::u16string StripMnemonics(const std::u16string& text) {
  std::u16string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // Steps onto the character after the ampersand, which is then copied whatever it is: "&File"
    // gives "File" and "A && B" gives "A & B". An ampersand at the very end is dropped.
    if (text[i] == u'&' && i + 1 < text.size()) ++i;
    else if (text[i] == u'&') continue;
    out.push_back(text[i]);
  }
  return out;
}

// A disabled control ignores color and is drawn twice: a highlight copy one pixel right and down,
// then the grey text over it, which looks engraved. For an enabled one CLR_INVALID stands for the
// normal button text colour.
void DrawControlText(HDC hdc, HWND window, const std::u16string& text, RECT rect, UINT format, bool disabled,
                     COLORREF color) {
  HFONT font = FontOf(window);
  HGDIOBJ old = SelectObject(hdc, font ? font : DefaultGuiFont());
  SetBkMode(hdc, TRANSPARENT);
  std::u16string shown = StripMnemonics(text);
  if (disabled) {
    RECT emboss = rect;
    OffsetRect(&emboss, 1, 1);
    SetTextColor(hdc, SysColor(COLOR_BTNHIGHLIGHT));
    DrawTextW(hdc, shown.c_str(), -1, &emboss, format);
    SetTextColor(hdc, SysColor(COLOR_GRAYTEXT));
  } else {
    SetTextColor(hdc, color == CLR_INVALID ? SysColor(COLOR_BTNTEXT) : color);
  }
  DrawTextW(hdc, shown.c_str(), -1, &rect, format);
  SelectObject(hdc, old);
}

// Returned by reference so that SetInvalidationRecorder can assign to it. Each thread has its own,
// and an empty function means nothing is recorded.
std::function<void(HWND, const RECT*, BOOL)>& InvalidationRecorderOfThread() {
  thread_local std::function<void(HWND, const RECT*, BOOL)> recorder;
  return recorder;
}

}  // namespace wnd

namespace platform {

// Answers false for a handle that is no window, a failed composition or a failed save. The bitmap
// is released whether or not the save worked.
bool SaveWindowPng(HWND window, const std::string& path) {
  if (!IsWindow(window)) return false;
  HBITMAP picture = wnd::ComposeWindow(window);
  const bool ok = picture && SaveBitmapPng(picture, path);
  if (picture) DeleteObject(picture);
  return ok;
}

// Ownership of the bitmap passes to the caller.
HBITMAP RenderWindow(HWND window) { return IsWindow(window) ? wnd::ComposeWindow(window) : nullptr; }

void SetInvalidationRecorder(InvalidationRecorder recorder) { wnd::InvalidationRecorderOfThread() = std::move(recorder); }

}  // namespace platform

using namespace wnd;

extern "C" {

// The rectangle goes to the recorder only; the window is marked as a whole. The recorder is the
// calling thread's, not that of the window's thread, and it runs before the handle is checked.
BOOL WINAPI InvalidateRect(HWND window, const RECT* rect, BOOL erase) {
  if (const auto& recorder = InvalidationRecorderOfThread()) recorder(window, rect, erase);
  DWORD thread = 0;
  if (!With(window, [&](Window& w) {
        w.needsPaint = true;
        // Set but never cleared here, so a later call without erase doesn't cancel an erase still
        // pending.
        if (erase) w.needsErase = true;
        thread = w.thread;
      }))
    return FALSE;
  // A window of another thread is painted there, so that thread is woken to notice the flag.
  if (thread != GetCurrentThreadId()) WakeThread(thread);
  return TRUE;
}

// The rectangle is ignored: the whole window counts as painted, and a pending erase is dropped
// too.
BOOL WINAPI ValidateRect(HWND window, const RECT*) {
  return With(window, [&](Window& w) {
           w.needsPaint = false;
           w.needsErase = false;
         })
             ? TRUE
             : FALSE;
}

// Calls the procedure directly, without the message queue. The flag isn't cleared here but by
// BeginPaint or ValidateRect in the handler. The answer is TRUE even when nothing was painted, as
// for a hidden window or one of another thread.
BOOL WINAPI UpdateWindow(HWND window) {
  bool needs = false;
  if (!With(window, [&](Window& w) { needs = w.needsPaint && (w.style & WS_VISIBLE); })) return FALSE;
  if (needs && IsOwnThread(window)) CallProc(window, WM_PAINT, 0, 0);
  return TRUE;
}

BOOL WINAPI RedrawWindow(HWND window, const RECT* rect, HRGN, UINT flags) {
  if (flags & RDW_INVALIDATE) InvalidateRect(window, rect, (flags & RDW_ERASE) != 0);
  // Children get the same flags and no rectangle, so with RDW_UPDATENOW they paint before this
  // window does.
  if (flags & RDW_ALLCHILDREN)
    for (HWND c : ChildrenOf(window)) RedrawWindow(c, nullptr, nullptr, flags);
  if (flags & RDW_UPDATENOW) UpdateWindow(window);
  return TRUE;
}

// No update region is kept, so the rectangle is either the whole client area or empty.
BOOL WINAPI GetUpdateRect(HWND window, LPRECT rect, BOOL) {
  bool needs = false;
  With(window, [&](Window& w) { needs = w.needsPaint; });
  if (rect) {
    if (needs) GetClientRect(window, rect);
    else SetRectEmpty(rect);
  }
  return needs;
}

HDC WINAPI BeginPaint(HWND window, LPPAINTSTRUCT paint) {
  if (!paint || !IsWindow(window)) return nullptr;
  HDC hdc = ClientSurfaceDc(window);
  bool erase = false;
  HDC stale = nullptr;
  // Both flags are cleared before any message is sent, so an invalidation made while erasing or
  // painting is kept and leads to another paint. A DC left from a paint that was never ended is
  // taken out here and deleted after.
  With(window, [&](Window& w) {
    erase = w.needsErase;
    w.needsErase = false;
    w.needsPaint = false;
    stale = w.paintDc;
    w.paintDc = hdc;
  });
  if (stale) DeleteDC(stale);
  *paint = PAINTSTRUCT{};
  paint->hdc = hdc;
  GetClientRect(window, &paint->rcPaint);
  // fErase is TRUE only if an erase was due and the handler answered 0, meaning the painting code
  // must fill the background itself.
  paint->fErase = erase ? !SendMessageW(window, WM_ERASEBKGND, reinterpret_cast<WPARAM>(hdc), 0) : FALSE;
  return hdc;
}

BOOL WINAPI EndPaint(HWND window, const PAINTSTRUCT* paint) {
  HDC hdc = nullptr;
  With(window, [&](Window& w) {
    // Only the DC that BeginPaint stored last is released, so a second EndPaint with the same
    // structure does nothing. The drawing went straight to the window's surface, and nothing needs
    // copying.
    if (paint && w.paintDc == paint->hdc) {
      hdc = w.paintDc;
      w.paintDc = nullptr;
    }
  });
  if (hdc) DeleteDC(hdc);
  return TRUE;
}

HDC WINAPI GetWindowDC(HWND window) { return GetDC(window); }

BOOL WINAPI RectVisible(HDC, const RECT* rect) { return rect && !IsRectEmpty(rect); }

DWORD WINAPI GetSysColor(int index) { return SysColor(index); }

// The brush belongs to the shared table and must not be deleted by the caller. An index out of
// range gives null.
HBRUSH WINAPI GetSysColorBrush(int index) {
  return index >= 0 && index < 31 ? C().brush[static_cast<size_t>(index)] : nullptr;
}

// Fixed values, the same on every machine, so layouts and composed pictures don't depend on the
// real screen. An index not listed answers 0.
int WINAPI GetSystemMetrics(int index) {
  switch (index) {
    case SM_CXSCREEN: return 1024;
    case SM_CYSCREEN: return 768;
    case SM_CXVSCROLL: case SM_CYHSCROLL: case SM_CYVSCROLL: case SM_CXHSCROLL: case SM_CYVTHUMB: case SM_CXHTHUMB:
      return 16;
    case SM_CYCAPTION: return 19;
    case SM_CXBORDER: case SM_CYBORDER: return 1;
    case SM_CXDLGFRAME: case SM_CYDLGFRAME: return 3;
    case SM_CXFRAME: case SM_CYFRAME: return 4;
    case SM_CXEDGE: case SM_CYEDGE: return 2;
    case SM_CXICON: case SM_CYICON: case SM_CXCURSOR: case SM_CYCURSOR: return 32;
    case SM_CXSMICON: case SM_CYSMICON: return 16;
    case SM_CYMENU: return 19;
    case SM_CXFULLSCREEN: return 1024;
    case SM_CYFULLSCREEN: return 768 - 19 - 30;
    case SM_CXMIN: return 112;
    case SM_CYMIN: return 27;
    case SM_CXSIZE: case SM_CYSIZE: return 18;
    case SM_CXDOUBLECLK: case SM_CYDOUBLECLK: return 4;
    case SM_CXDRAG: case SM_CYDRAG: return 4;
    default: return 0;
  }
}

namespace {

LOGFONTW LookFont(LONG weight) {
  LOGFONTW font{};
  font.lfHeight = -12;  // 9 points at 96 pixels per inch
  font.lfWeight = weight;
  font.lfCharSet = DEFAULT_CHARSET;
  font.lfQuality = DEFAULT_QUALITY;
  const std::u16string_view face = u"Segoe UI";
  // The view has no terminating zero; the zeroed structure supplies it.
  std::copy(face.begin(), face.end(), font.lfFaceName);
  return font;
}

}  // namespace

BOOL WINAPI SystemParametersInfoW(UINT action, UINT size, PVOID data, UINT) {
  if (action != SPI_GETNONCLIENTMETRICS) {
    // Reported once per process, while the failure itself is returned on every such call.
    static std::once_flag reported;
    std::call_once(reported, [] { OutputDebugStringA("SystemParametersInfoW: only SPI_GETNONCLIENTMETRICS is built\n"); });
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  auto* metrics = static_cast<NONCLIENTMETRICSW*>(data);
  // The caller must fill in cbSize before the call, and the size argument has to agree with it.
  if (!metrics || size != sizeof(NONCLIENTMETRICSW) || metrics->cbSize != sizeof(NONCLIENTMETRICSW)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *metrics = NONCLIENTMETRICSW{};
  // The reset above cleared cbSize too, so it is written back.
  metrics->cbSize = sizeof(NONCLIENTMETRICSW);
  metrics->iBorderWidth = GetSystemMetrics(SM_CXBORDER);
  metrics->iScrollWidth = GetSystemMetrics(SM_CXVSCROLL);
  metrics->iScrollHeight = GetSystemMetrics(SM_CYHSCROLL);
  metrics->iCaptionWidth = GetSystemMetrics(SM_CXSIZE);
  metrics->iCaptionHeight = GetSystemMetrics(SM_CYSIZE);
  metrics->lfCaptionFont = LookFont(FW_BOLD);
  metrics->iSmCaptionWidth = GetSystemMetrics(SM_CXSIZE);
  metrics->iSmCaptionHeight = GetSystemMetrics(SM_CYSIZE);
  metrics->lfSmCaptionFont = LookFont(FW_BOLD);
  metrics->iMenuWidth = GetSystemMetrics(SM_CXSIZE);
  metrics->iMenuHeight = GetSystemMetrics(SM_CYMENU);
  metrics->lfMenuFont = LookFont(FW_NORMAL);
  metrics->lfStatusFont = LookFont(FW_NORMAL);
  metrics->lfMessageFont = LookFont(FW_NORMAL);
  return TRUE;
}

// Inverts every second pixel of the outline, so drawing the same rectangle again removes it.
BOOL WINAPI DrawFocusRect(HDC hdc, const RECT* rect) {
  if (!rect) return FALSE;
  auto dot = [&](int x, int y) {
    COLORREF c = GetPixel(hdc, x, y);
    // GetPixel answers CLR_INVALID outside the drawable area, and such points are skipped. The XOR
    // flips all three colour bytes, turning white to black and back.
    if (c != CLR_INVALID) SetPixel(hdc, x, y, c ^ 0xFFFFFF);
  };
  for (int x = rect->left; x < rect->right; x += 2) {
    dot(x, rect->top);
    dot(x, rect->bottom - 1);
  }
  // Starts 2 below the top and stops before the last row, as the corners were already inverted by
  // the first loop and a second time would undo them. For {0, 0, 5, 5} the sides get only y = 2.
  for (int y = rect->top + 2; y < rect->bottom - 1; y += 2) {
    dot(rect->left, y);
    dot(rect->right - 1, y);
  }
  return TRUE;
}

// Draws up to two rings, the outer one first, each a pixel thick. The bottom and right lines come
// last and so own the corners they share with the top and left.
BOOL WINAPI DrawEdge(HDC hdc, LPRECT rect, UINT edge, UINT flags) {
  if (!rect) return FALSE;
  RECT r = *rect;
  auto ring = [&](COLORREF topLeft, COLORREF bottomRight) {
    if (flags & BF_TOP) Line(hdc, r.left, r.top, r.right - 1, r.top, topLeft);
    if (flags & BF_LEFT) Line(hdc, r.left, r.top, r.left, r.bottom - 1, topLeft);
    if (flags & BF_BOTTOM) Line(hdc, r.left, r.bottom - 1, r.right - 1, r.bottom - 1, bottomRight);
    if (flags & BF_RIGHT) Line(hdc, r.right - 1, r.top, r.right - 1, r.bottom - 1, bottomRight);
    // Shrinks even when some sides are not drawn, so the inner ring sits one pixel in on all
    // sides.
    InflateRect(&r, -1, -1);
  };
  if (edge & BDR_RAISEDOUTER) ring(SysColor(COLOR_3DLIGHT), SysColor(COLOR_3DDKSHADOW));
  else if (edge & BDR_SUNKENOUTER) ring(SysColor(COLOR_BTNSHADOW), SysColor(COLOR_BTNHIGHLIGHT));
  if (edge & BDR_RAISEDINNER) ring(SysColor(COLOR_BTNHIGHLIGHT), SysColor(COLOR_BTNSHADOW));
  else if (edge & BDR_SUNKENINNER) ring(SysColor(COLOR_3DDKSHADOW), SysColor(COLOR_3DLIGHT));
  // The caller's rectangle changes only on request: {0, 0, 100, 50} with EDGE_SUNKEN becomes {2,
  // 2, 98, 48}.
  if (flags & BF_ADJUST) *rect = r;
  return TRUE;
}

BOOL WINAPI FrameRect(HDC hdc, const RECT* rect, HBRUSH brush) {
  if (!rect) return FALSE;
  // The frame lies inside the rectangle, one pixel thick. The strips overlap at the corners.
  RECT sides[4] = {{rect->left, rect->top, rect->right, rect->top + 1},
                   {rect->left, rect->bottom - 1, rect->right, rect->bottom},
                   {rect->left, rect->top, rect->left + 1, rect->bottom},
                   {rect->right - 1, rect->top, rect->right, rect->bottom}};
  for (RECT& s : sides) FillRect(hdc, &s, brush);
  return TRUE;
}

BOOL WINAPI InvertRect(HDC hdc, const RECT* rect) {
  return rect && PatBlt(hdc, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, DSTINVERT);
}

BOOL WINAPI IntersectRect(LPRECT out, const RECT* a, const RECT* b) {
  if (!out || !a || !b) return FALSE;
  // Computed into a local first, so out may be the same rectangle as a or b. Rectangles that only
  // touch don't intersect: {0, 0, 10, 10} and {10, 0, 20, 10} give left 10 and right 10, hence an
  // empty result and FALSE.
  RECT r{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right), std::min(a->bottom, b->bottom)};
  if (r.right <= r.left || r.bottom <= r.top) {
    *out = RECT{0, 0, 0, 0};
    return FALSE;
  }
  *out = r;
  return TRUE;
}

}  // extern "C"
