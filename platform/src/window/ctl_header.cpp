// The header control: items with text, width, format and lParam side by side, drawn as
// raised buttons, an item of format HDF_SORTUP or HDF_SORTDOWN with its sort mark at its right
// end; clicks and changes are told to the parent.
#include <algorithm>

#include "window/window_internal.h"
#include "win/commctrl.h"

namespace wnd {
namespace {

// What an insert's mask leaves out keeps the value given here, so an item inserted with only
// HDI_TEXT comes out 60 pixels wide and left-aligned.
struct HeaderEntry {
  std::u16string text;
  int width = 60;
  int fmt = HDF_LEFT | HDF_STRING;
  LPARAM param = 0;
  int image = -1;
};

// The order of the vector is the order on screen from left to right. An item's index serves both
// as its number in the messages and as its HDI_ORDER.
struct HeaderControlData : ControlData {
  std::vector<HeaderEntry> items;
};

constexpr int kHeaderControlHeight = 20;
// The sort mark: a triangle kSortMarkWidth wide, its right end kSortMarkMargin inside the item.
constexpr int kSortMarkWidth = 9;
constexpr int kSortMarkMargin = 6;

// The triangle, pointing up or down, in the text's colour; the text keeps clear of it.
void DrawSortMark(HDC hdc, const RECT& cell, bool up, RECT* text) {
  const int right = cell.right - kSortMarkMargin;
  const int left = right - kSortMarkWidth;
  // An item too narrow for the mark gets none, and its text rectangle stays as it was. The mark's
  // left end lies 15 pixels inside the right edge, so an item must be at least 22 wide to show
  // one.
  if (left <= cell.left + 6) return;
  const int rows = (kSortMarkWidth + 1) / 2;
  const int top = (cell.top + cell.bottom - rows) / 2;
  // The caller must have set the text colour before this, since the brush is made from it; that is
  // how the mark of a disabled header turns grey with its text.
  HBRUSH brush = CreateSolidBrush(GetTextColor(hdc));
  for (int row = 0; row < rows; ++row) {
    // Row 0 is the wide end: at the bottom for a mark pointing up, at the top for one down.
    const int y = up ? top + rows - 1 - row : top + row;
    RECT line{left + row, y, right - row, y + 1};
    FillRect(hdc, &line, brush);
  }
  DeleteObject(brush);
  text->right = std::min(text->right, left - 4);
}

// An item's left edge is the sum of the widths before it: with widths 60, 40 and 80, item 2 runs
// from 100 to 180. The index must be below items.size(); callers check it first. The rectangle may
// reach past the client area.
RECT HeaderItemRect(HWND header, HeaderControlData* d, size_t index) {
  RECT client;
  GetClientRect(header, &client);
  int x = 0;
  for (size_t i = 0; i < index; ++i) x += d->items[i].width;
  return RECT{x, 0, x + d->items[index].width, client.bottom};
}

// Gives the index of the item under the point, or -1 with HHT_NOWHERE above, below or to the right
// of the items. The last 3 pixels of an item count as its divider: 57 to 59 for one from 0 to 60.
// An item of width 0 is never hit, as its left and right edges are equal.
int HeaderHitTest(HWND header, HeaderControlData* d, POINT p, UINT* flags) {
  RECT client;
  GetClientRect(header, &client);
  *flags = HHT_NOWHERE;
  if (p.y < 0 || p.y >= client.bottom) return -1;
  for (size_t i = 0; i < d->items.size(); ++i) {
    RECT r = HeaderItemRect(header, d, i);
    if (p.x >= r.left && p.x < r.right) {
      *flags = p.x >= r.right - 3 ? HHT_ONDIVIDER : HHT_ONHEADER;
      return static_cast<int>(i);
    }
  }
  return -1;
}

// Changes only the fields named in the mask, so the same code serves a fresh item and an existing
// one. A negative width becomes 0, which keeps the running sums in HeaderItemRect from going
// backwards. LPSTR_TEXTCALLBACKW is a marker and not a string, so it must not be read as text; the
// item keeps the text it had.
void ApplyHeaderItem(HeaderEntry& item, const HDITEMW& in) {
  if (in.mask & HDI_WIDTH) item.width = std::max(in.cxy, 0);
  if ((in.mask & HDI_TEXT) && in.pszText && in.pszText != LPSTR_TEXTCALLBACKW) item.text = in.pszText;
  if (in.mask & HDI_FORMAT) item.fmt = in.fmt;
  if (in.mask & HDI_LPARAM) item.param = in.lParam;
  if (in.mask & HDI_IMAGE) item.image = in.iImage;
}

void PaintHeader(HWND header, HeaderControlData* d) {
  PAINTSTRUCT ps;
  HDC hdc = BeginPaint(header, &ps);
  RECT client;
  GetClientRect(header, &client);
  // The whole client area is filled here because WM_ERASEBKGND is answered without drawing
  // anything.
  FillRect(hdc, &client, GetSysColorBrush(COLOR_BTNFACE));
  HFONT font = FontOf(header);
  HGDIOBJ old = SelectObject(hdc, font ? font : DefaultGuiFont());
  SetBkMode(hdc, TRANSPARENT);
  SetTextColor(hdc, SysColor((StyleOf(header) & WS_DISABLED) ? COLOR_GRAYTEXT : COLOR_BTNTEXT));
  for (size_t i = 0; i < d->items.size(); ++i) {
    RECT cell = HeaderItemRect(header, d, i);
    RECT edge = cell;
    DrawEdge(hdc, &edge, EDGE_RAISED, BF_RECT);
    RECT text{cell.left + 6, cell.top, cell.right - 4, cell.bottom};
    if (d->items[i].fmt & (HDF_SORTUP | HDF_SORTDOWN)) DrawSortMark(hdc, cell, (d->items[i].fmt & HDF_SORTUP) != 0, &text);
    // HDF_LEFT has no bit of its own, so left is what remains when the masked value is neither
    // HDF_RIGHT nor HDF_CENTER alone.
    const int align = d->items[i].fmt & (HDF_RIGHT | HDF_CENTER);
    const UINT format = (align == HDF_RIGHT ? DT_RIGHT : align == HDF_CENTER ? DT_CENTER : DT_LEFT) | DT_VCENTER |
                        DT_SINGLELINE | DT_END_ELLIPSIS;
    DrawTextW(hdc, d->items[i].text.c_str(), -1, &text, format);
  }
  SelectObject(hdc, old);
  EndPaint(header, &ps);
}

// Returns the parent's answer, which matters for HDN_ITEMCHANGINGW, where anything but 0 refuses
// the change. Clicks pass a null item.
LRESULT NotifyHeader(HWND header, UINT code, int index, HDITEMW* item, int button = 0) {
  NMHEADERW n{};
  n.iItem = index;
  n.iButton = button;
  n.pitem = item;
  return NotifyParentRecord(header, &n.hdr, code);
}

}  // namespace

LRESULT CALLBACK HeaderProc(HWND header, UINT message, WPARAM wParam, LPARAM lParam) {
  HeaderControlData* d = ControlOf<HeaderControlData>(header);
  if (message == WM_CREATE) {
    SetControl(header, std::make_unique<HeaderControlData>());
    return 0;
  }
  if (!d) return DefWindowProcW(header, message, wParam, lParam);
  switch (message) {
    case HDM_GETITEMCOUNT:
      return static_cast<LRESULT>(d->items.size());
    case HDM_INSERTITEMW: {
      auto* in = reinterpret_cast<const HDITEMW*>(lParam);
      if (!in) return -1;
      HeaderEntry item;
      ApplyHeaderItem(item, *in);
      // An index past the end appends: with 3 items, 10 becomes 3. So does -1, which is a huge
      // number once unsigned. The index actually used is returned.
      const size_t at = std::min(static_cast<size_t>(wParam), d->items.size());
      d->items.insert(d->items.begin() + static_cast<long>(at), item);
      InvalidateRect(header, nullptr, TRUE);
      return static_cast<LRESULT>(at);
    }
    case HDM_DELETEITEM:
      if (wParam >= d->items.size()) return FALSE;
      d->items.erase(d->items.begin() + static_cast<long>(wParam));
      InvalidateRect(header, nullptr, TRUE);
      return TRUE;
    case HDM_GETITEMW: {
      auto* out = reinterpret_cast<HDITEMW*>(lParam);
      if (!out || wParam >= d->items.size()) return FALSE;
      const HeaderEntry& item = d->items[wParam];
      if (out->mask & HDI_WIDTH) out->cxy = item.width;
      if (out->mask & HDI_FORMAT) out->fmt = item.fmt;
      if (out->mask & HDI_LPARAM) out->lParam = item.param;
      if (out->mask & HDI_IMAGE) out->iImage = item.image;
      if (out->mask & HDI_ORDER) out->iOrder = static_cast<int>(wParam);
      if ((out->mask & HDI_TEXT) && out->pszText && out->cchTextMax > 0) {
        // Text that does not fit is cut so that the terminator still has room: with cchTextMax 8,
        // a text of 12 characters gives 7 and the zero.
        const size_t n = std::min(item.text.size(), static_cast<size_t>(out->cchTextMax - 1));
        std::copy_n(item.text.data(), n, out->pszText);
        out->pszText[n] = 0;
      }
      return TRUE;
    }
    case HDM_SETITEMW: {
      auto* in = reinterpret_cast<HDITEMW*>(lParam);
      if (!in || wParam >= d->items.size()) return FALSE;
      const int index = static_cast<int>(wParam);
      if (NotifyHeader(header, HDN_ITEMCHANGINGW, index, in)) return FALSE;
      // The item may have gone while the parent was asked.
      if (wParam >= d->items.size()) return FALSE;
      // The item is looked up by index only now, because the parent may have inserted or deleted
      // items during the notification, and a reference taken earlier could dangle.
      ApplyHeaderItem(d->items[wParam], *in);
      InvalidateRect(header, nullptr, TRUE);
      NotifyHeader(header, HDN_ITEMCHANGEDW, index, in);
      return TRUE;
    }
    case HDM_GETITEMRECT: {
      auto* out = reinterpret_cast<RECT*>(lParam);
      if (!out || wParam >= d->items.size()) return FALSE;
      *out = HeaderItemRect(header, d, wParam);
      return TRUE;
    }
    case HDM_LAYOUT: {
      // The header takes the top of the rectangle; the rest is left for the list below it.
      auto* layout = reinterpret_cast<HDLAYOUT*>(lParam);
      if (!layout || !layout->prc || !layout->pwpos) return FALSE;
      const int height = (StyleOf(header) & HDS_HIDDEN) ? 0 : kHeaderControlHeight;
      *layout->pwpos = WINDOWPOS{header, nullptr, layout->prc->left, layout->prc->top,
                                 layout->prc->right - layout->prc->left, height, SWP_NOZORDER};
      // This comes after pwpos is filled, which needs the old top. With a top of 10 the header is
      // placed at 10 and the list's rectangle starts at 30; a hidden header leaves it at 10.
      layout->prc->top += height;
      return TRUE;
    }
    case HDM_HITTEST: {
      auto* info = reinterpret_cast<HDHITTESTINFO*>(lParam);
      if (!info) return -1;
      info->iItem = HeaderHitTest(header, d, info->pt, &info->flags);
      return info->iItem;
    }
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK: {
      UINT flags = 0;
      const int index = HeaderHitTest(header, d, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}, &flags);
      // Only heads that behave as push buttons (HDS_BUTTONS) are clicked.
      const bool click = message == WM_LBUTTONUP;
      // A double click is reported whatever the style; only the single click depends on
      // HDS_BUTTONS.
      if (index >= 0 && (!click || (StyleOf(header) & HDS_BUTTONS)))
        NotifyHeader(header, click ? HDN_ITEMCLICKW : HDN_ITEMDBLCLICKW, index, nullptr);
      return 0;
    }
    case WM_LBUTTONDOWN:
      return 0;
    case WM_SETFONT:
      With(header, [&](Window& w) { w.font = reinterpret_cast<HFONT>(wParam); });
      if (lParam) InvalidateRect(header, nullptr, TRUE);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(FontOf(header));
    case WM_PAINT:
      PaintHeader(header, d);
      return 0;
    case WM_ERASEBKGND:
      return 1;
    default:
      return DefWindowProcW(header, message, wParam, lParam);
  }
}

}  // namespace wnd
