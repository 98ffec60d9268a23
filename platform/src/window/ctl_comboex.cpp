// ComboBoxEx: a COMBOBOX child holds the item texts; the ComboBoxEx keeps each item's image,
// indent and lParam beside it and draws each item (its image, then its text, as the child
// would draw the text alone), passes CB_ messages on, and tells its parent the child's
// notifications as its own.
#include <algorithm>

#include "window/window_internal.h"
#include "win/commctrl.h"

namespace wnd {
namespace {

// Wraps a COMBOBOX child and extends its items with picture, indent and a value. The texts live in
// the child and the rest in a vector whose positions must match the child's, so whatever inserts,
// deletes or clears items has to change both. Messages arrive at ComboBoxExProc, which handles
// those that touch the vector and passes other combo box messages to the child. The child in turn
// sends its drawing requests and notifications back here, where they are drawn or sent on to the
// parent.
struct ComboExItem {
  int image = -1;
  int selectedImage = -1;
  int overlay = -1;
  int indent = 0;
  LPARAM param = 0;
};

struct ComboExData : ControlData {
  HWND combo = nullptr;
  HIMAGELIST images = nullptr;
  std::vector<ComboExItem> items;  // in the child's order
};

// The number is assigned at run time and is the same for each registration of this string. It is
// fetched once and kept; as it is no constant, it cannot be a case label and is tested before the
// switch.
UINT ComboExUserSelectMessage() {
  static const UINT m = RegisterWindowMessageW(u"ZoUserSelect");
  return m;
}

// Copies only the fields named in the mask; the others keep their value, which is the default for
// a new item and the earlier setting for an existing one. The text is not handled here, as it
// belongs to the child.
void ApplyComboExItem(ComboExItem& item, const COMBOBOXEXITEMW& in) {
  if (in.mask & CBEIF_IMAGE) item.image = in.iImage;
  if (in.mask & CBEIF_SELECTEDIMAGE) item.selectedImage = in.iSelectedImage;
  if (in.mask & CBEIF_OVERLAY) item.overlay = in.iOverlay;
  if (in.mask & CBEIF_INDENT) item.indent = in.iIndent;
  if (in.mask & CBEIF_LPARAM) item.param = in.lParam;
}

// An item of the child (its field or its open list): the item's picture from the image list
// (the selected picture when it is selected and has one), indented, then its text, and the
// focus rectangle over the row while it has the focus.
void DrawComboExItem(ComboExData* d, const DRAWITEMSTRUCT& dis) {
  const bool selected = (dis.itemState & ODS_SELECTED) != 0;
  RECT row = dis.rcItem;
  if (selected) FillRect(dis.hDC, &row, GetSysColorBrush(COLOR_HIGHLIGHT));
  const int index = static_cast<int>(dis.itemID);
  // An empty field arrives as itemID -1. The upper bound covers a draw request that comes while
  // the child already has an item the vector lacks, as can happen during an insertion.
  if (index < 0 || static_cast<size_t>(index) >= d->items.size()) {
    if (dis.itemState & ODS_FOCUS) DrawFocusRect(dis.hDC, &row);
    return;
  }
  const ComboExItem& item = d->items[static_cast<size_t>(index)];
  constexpr int kIndentPixels = 10;
  RECT t = row;
  // Each indent level moves the row 10 pixels: with indent 2 and pictures 16 wide, the picture
  // starts at 22 and the text at 42.
  t.left += 2 + item.indent * kIndentPixels;
  const int image = selected && item.selectedImage >= 0 ? item.selectedImage : item.image;
  int cx = 0, cy = 0;
  if (d->images && ImageList_GetIconSize(d->images, &cx, &cy)) {
    if (image >= 0) ImageList_Draw(d->images, image, dis.hDC, t.left, row.top + (row.bottom - row.top - cy) / 2, ILD_TRANSPARENT);
    // The width is reserved even for an item without a picture, so the texts of all rows with the
    // same indent line up.
    t.left += cx + 4;
  }
  const LRESULT length = SendMessageW(d->combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
  // A failed length query gives a negative number and is treated as an empty text. The extra
  // character is room for the terminator that CB_GETLBTEXT writes; the resize below drops it
  // again.
  std::u16string text(static_cast<size_t>(std::max<LRESULT>(length, 0)) + 1, u'\0');
  SendMessageW(d->combo, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<size_t>(std::max<LRESULT>(length, 0)));
  SetBkMode(dis.hDC, TRANSPARENT);
  SetTextColor(dis.hDC, SysColor((StyleOf(d->combo) & WS_DISABLED) ? COLOR_GRAYTEXT
                                 : selected                        ? COLOR_HIGHLIGHTTEXT
                                                                   : COLOR_WINDOWTEXT));
  DrawTextW(dis.hDC, text.c_str(), static_cast<int>(text.size()), &t, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
  if (dis.itemState & ODS_FOCUS) DrawFocusRect(dis.hDC, &row);
}

// The child's field and items are as high as a line of the font, or as a picture of the
// image list and its margin when that is higher; the closed box follows its field.
void FitItemHeights(ComboExData* d, HFONT font) {
  HDC hdc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(hdc, font ? font : DefaultGuiFont());
  TEXTMETRICW tm{};
  GetTextMetricsW(hdc, &tm);
  SelectObject(hdc, old);
  DeleteDC(hdc);
  int height = std::max<int>(tm.tmHeight, 8);
  int cx = 0, cy = 0;
  if (d->images && ImageList_GetIconSize(d->images, &cx, &cy)) height = std::max(height, cy + 2);
  // Index -1 means the closed field and index 0 the rows of the list, which share one height in a
  // CBS_OWNERDRAWFIXED box; both must be set.
  SendMessageW(d->combo, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), height);
  SendMessageW(d->combo, CB_SETITEMHEIGHT, 0, height);
  SendMessageW(d->combo, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
}

}  // namespace

// Answers for the whole control. WM_CREATE is handled before the null test, because it creates the
// data the other branches rely on.
LRESULT CALLBACK ComboBoxExProc(HWND ex, UINT message, WPARAM wParam, LPARAM lParam) {
  ComboExData* d = ControlOf<ComboExData>(ex);
  if (message == WM_CREATE) {
    auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    SetControl(ex, std::make_unique<ComboExData>());
    // The child takes the combo box styles; its id is the ComboBoxEx's.
    // The child keeps the texts and leaves their drawing to the ComboBoxEx.
    const DWORD style =
        WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS | (create->style & 0x3);
    // The child is created at the full size of the control and gets its id through hMenu, which
    // holds the id for a child window. Its handle is stored only after this call returns, so
    // messages it sends meanwhile find d->combo still null.
    HWND combo = CreateWindowExW(0, u"COMBOBOX", u"", style, 0, 0, create->cx, create->cy, ex,
                                 reinterpret_cast<HMENU>(create->hMenu), create->hInstance, nullptr);
    d = ControlOf<ComboExData>(ex);
    // Returning -1 from WM_CREATE makes the creation of the control fail, so it does not exist
    // without its child.
    if (!combo || !d) return -1;
    d->combo = combo;
    return 0;
  }
  if (!d) return DefWindowProcW(ex, message, wParam, lParam);
  HWND combo = d->combo;
  if (message == ComboExUserSelectMessage()) return SendMessageW(combo, message, wParam, lParam);
  switch (message) {
    case CBEM_GETCOMBOCONTROL:
      return reinterpret_cast<LRESULT>(combo);
    case CBEM_GETEDITCONTROL:
      return 0;
    case CBEM_SETIMAGELIST: {
      HIMAGELIST old = d->images;
      d->images = reinterpret_cast<HIMAGELIST>(lParam);
      // The new pictures may need higher rows. The child's present font is passed in, so it stays
      // the same.
      FitItemHeights(d, FontOf(combo));
      return reinterpret_cast<LRESULT>(old);
    }
    case CBEM_GETIMAGELIST:
      return reinterpret_cast<LRESULT>(d->images);
    case CBEM_INSERTITEMW: {
      auto* in = reinterpret_cast<const COMBOBOXEXITEMW*>(lParam);
      if (!in) return -1;
      // LPSTR_TEXTCALLBACKW is a marker and not an address, so it must not be read as a string.
      const LPCWSTR text = (in->mask & CBEIF_TEXT) && in->pszText && in->pszText != LPSTR_TEXTCALLBACKW ? in->pszText : u"";
      const LRESULT count = SendMessageW(combo, CB_GETCOUNT, 0, 0);
      // A negative or too large position means the end: with three items, both -1 and 7 insert at
      // 3.
      const WPARAM at = in->iItem < 0 || in->iItem > count ? static_cast<WPARAM>(count) : static_cast<WPARAM>(in->iItem);
      const LRESULT index = SendMessageW(combo, CB_INSERTSTRING, at, reinterpret_cast<LPARAM>(text));
      // Looked up again after the message to the child; the vector is changed only if the child
      // accepted the item, or the two would drift apart.
      d = ControlOf<ComboExData>(ex);
      if (index < 0 || !d) return -1;
      ComboExItem item;
      ApplyComboExItem(item, *in);
      d->items.insert(d->items.begin() + std::min<long>(index, static_cast<long>(d->items.size())), item);
      // The value is kept in the child too, so that a CB_GETITEMDATA passed on to it gives the
      // same answer.
      SendMessageW(combo, CB_SETITEMDATA, static_cast<WPARAM>(index), item.param);
      return index;
    }
    case CBEM_SETITEMW:
    case CBEM_GETITEMW: {
      auto* io = reinterpret_cast<COMBOBOXEXITEMW*>(lParam);
      if (!io) return FALSE;
      // A negative index means the item currently selected; with no selection the request fails.
      const LRESULT index = io->iItem < 0 ? SendMessageW(combo, CB_GETCURSEL, 0, 0) : io->iItem;
      if (index < 0 || static_cast<size_t>(index) >= d->items.size()) return FALSE;
      ComboExItem& item = d->items[static_cast<size_t>(index)];
      if (message == CBEM_SETITEMW) {
        ApplyComboExItem(item, *io);
        if (io->mask & CBEIF_LPARAM) SendMessageW(combo, CB_SETITEMDATA, static_cast<WPARAM>(index), io->lParam);
        if ((io->mask & CBEIF_TEXT) && io->pszText && io->pszText != LPSTR_TEXTCALLBACKW) {
          // A combo box cannot change a text in place, so the item is deleted and inserted again.
          // That loses its data and selection, which are saved first and put back. The messages go
          // straight to the child: sent to this window, the deletion would also drop the picture
          // and indent from the vector.
          const LRESULT selected = SendMessageW(combo, CB_GETCURSEL, 0, 0);
          const LPARAM data = SendMessageW(combo, CB_GETITEMDATA, static_cast<WPARAM>(index), 0);
          SendMessageW(combo, CB_DELETESTRING, static_cast<WPARAM>(index), 0);
          SendMessageW(combo, CB_INSERTSTRING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(io->pszText));
          SendMessageW(combo, CB_SETITEMDATA, static_cast<WPARAM>(index), data);
          if (selected == index) SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
        }
        return TRUE;
      }
      if (io->mask & CBEIF_IMAGE) io->iImage = item.image;
      if (io->mask & CBEIF_SELECTEDIMAGE) io->iSelectedImage = item.selectedImage;
      if (io->mask & CBEIF_OVERLAY) io->iOverlay = item.overlay;
      if (io->mask & CBEIF_INDENT) io->iIndent = item.indent;
      if (io->mask & CBEIF_LPARAM) io->lParam = item.param;
      if ((io->mask & CBEIF_TEXT) && io->pszText && io->cchTextMax > 0) {
        const LRESULT length = SendMessageW(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
        std::u16string text(static_cast<size_t>(std::max<LRESULT>(length, 0)) + 1, u'\0');
        SendMessageW(combo, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
        // Copies at most cchTextMax - 1 characters and always ends the text: with room for 5,
        // "Folder" comes back as "Fold".
        const size_t n = std::min(static_cast<size_t>(std::max<LRESULT>(length, 0)), static_cast<size_t>(io->cchTextMax - 1));
        std::copy_n(text.data(), n, io->pszText);
        io->pszText[n] = 0;
      }
      return TRUE;
    }
    case CB_DELETESTRING: {
      const LRESULT left = SendMessageW(combo, CB_DELETESTRING, wParam, 0);
      d = ControlOf<ComboExData>(ex);
      // The vector follows only if the child really deleted the item; a failed deletion leaves
      // both unchanged.
      if (left >= 0 && d && wParam < d->items.size()) d->items.erase(d->items.begin() + static_cast<long>(wParam));
      return left;
    }
    case CB_RESETCONTENT:
      d->items.clear();
      return SendMessageW(combo, CB_RESETCONTENT, 0, 0);
    case CB_ADDSTRING:
    case CB_INSERTSTRING: {
      // A text added the plain way is an item without image.
      COMBOBOXEXITEMW item{};
      item.mask = CBEIF_TEXT;
      // Position -1 appends. Going through CBEM_INSERTITEMW keeps child and vector in step in one
      // place.
      item.iItem = message == CB_ADDSTRING ? -1 : static_cast<INT_PTR>(wParam);
      item.pszText = reinterpret_cast<LPWSTR>(lParam);
      return SendMessageW(ex, CBEM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
    }
    case CB_SETITEMDATA:
      if (wParam < d->items.size()) d->items[wParam].param = lParam;
      return SendMessageW(combo, message, wParam, lParam);
    case WM_COMMAND:
      // The child's notifications are the ComboBoxEx's.
      if (reinterpret_cast<HWND>(lParam) == combo) {
        // Both the id and the window handle are replaced by this control's own, and the
        // notification code in the high word is kept, so the parent never has to know about the
        // child.
        HWND parent = GetParent(ex);
        if (parent)
          return SendMessageW(parent, WM_COMMAND, MAKEWPARAM(IdOf(ex), HIWORD(wParam)), reinterpret_cast<LPARAM>(ex));
      }
      return 0;
    case WM_DRAWITEM: {
      auto* dis = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      if (!dis || dis->hwndItem != combo) return FALSE;
      DrawComboExItem(d, *dis);
      return TRUE;
    }
    case WM_MEASUREITEM:
      // The child's own height for its texts.
      return TRUE;
    case WM_SETFONT:
      With(ex, [&](Window& w) { w.font = reinterpret_cast<HFONT>(wParam); });
      SendMessageW(combo, WM_SETFONT, wParam, lParam);
      FitItemHeights(d, reinterpret_cast<HFONT>(wParam));
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(FontOf(ex));
    case WM_SETFOCUS:
      // The control takes no keys itself; the focus goes on to the child, which handles them.
      SetFocus(combo);
      return 0;
    case WM_ENABLE:
      EnableWindow(combo, wParam != 0);
      return 0;
    case WM_SIZE:
      MoveWindow(combo, 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
      return 0;
    case WM_GETDLGCODE:
      return SendMessageW(combo, message, wParam, lParam);
    case WM_PAINT: {
      PAINTSTRUCT ps;
      // Nothing is drawn, as the child covers the area, but the pair is needed to validate it;
      // otherwise WM_PAINT would keep coming.
      BeginPaint(ex, &ps);
      EndPaint(ex, &ps);
      return 0;
    }
    case WM_ERASEBKGND:
      return 1;
    default:
      // Passes on the combo box messages by their number range. Those that also change the vector
      // have their own cases above and do not get here; a further message that adds or removes
      // items would need one too.
      if (message >= CB_GETEDITSEL && message <= CB_SETDROPPEDWIDTH) return SendMessageW(combo, message, wParam, lParam);
      return DefWindowProcW(ex, message, wParam, lParam);
  }
}

}  // namespace wnd
