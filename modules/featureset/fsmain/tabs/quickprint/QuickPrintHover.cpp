// The Quick Print tab's hover highlight: the icon under the mouse gets a light frame behind its
// picture, which goes when the mouse leaves it.
#include "tabs/quickprint/QuickPrintTab.h"

namespace {

constexpr COLORREF kHoverFill = RGB(215, 239, 252), kHoverEdge = RGB(153, 222, 253);

}  // namespace

void CControlSetQuickPrint::TrackIconHover(POINT at) {
  for (int slot = 0; slot < kSlotCount; ++slot) {
    const RECT& r = m_iconRects[static_cast<size_t>(slot)];
    const bool inside = r.left < at.x && at.x < r.right && r.top < at.y && at.y < r.bottom;
    if (inside == (m_iconHover[static_cast<size_t>(slot)] != 0)) continue;
    m_iconHover[static_cast<size_t>(slot)] = inside ? 1 : 0;
    InvalidateRect(Page(), &r, TRUE);
    if (HWND picture = Item(kPictureIds[slot])) InvalidateRect(picture, nullptr, TRUE);
    UpdateWindow(Page());
  }
}

// The frame over the whole control: a rectangle in the fill colour with a one-pixel edge, its
// corners rounded by a pixel.
void CControlSetQuickPrint::PaintHoverFrame(HWND control, HDC dc) {
  RECT r{};
  GetClientRect(control, &r);
  if (r.right - r.left < 4 || r.bottom - r.top < 4) return;
  HBRUSH brush = CreateSolidBrush(kHoverFill);
  HPEN pen = CreatePen(PS_SOLID, 1, kHoverEdge);
  HGDIOBJ oldBrush = SelectObject(dc, brush);
  HGDIOBJ oldPen = SelectObject(dc, pen);
  Rectangle(dc, r.left, r.top, r.right, r.bottom);
  SelectObject(dc, oldPen);
  SelectObject(dc, oldBrush);
  DeleteObject(pen);
  DeleteObject(brush);
  const COLORREF back = GetSysColor(COLOR_BTNFACE);
  const POINT corners[4] = {{r.left, r.top}, {r.right - 1, r.top}, {r.left, r.bottom - 1}, {r.right - 1, r.bottom - 1}};
  for (const POINT& c : corners) {
    SetPixel(dc, c.x, c.y, back);
    SetPixel(dc, c.x + (c.x == r.left ? 1 : -1), c.y + (c.y == r.top ? 1 : -1), kHoverEdge);
  }
}
