// Property sheets (PropertySheet, pages, PSN_ and PSM_ messages) and the tab control.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/ui.h"
#include "window/dialog_template.h"
#include "window/window_internal.h"
#include "window/window_unimplemented.h"
#include "win/prsht.h"

// Runs a tabbed dialog out of a set of page records, and implements the tab control it uses.
// PropertySheetW copies or takes over the page records, sizes a frame from their templates, fills
// the tab control and registers a Sheet under the frame's window, which SheetProc then looks up
// for its messages. Page windows are made on first showing. A tab click travels from SelectTab as
// a notification to SheetProc, which asks the current page for leave and then calls ShowPage. OK
// and Apply go through Apply, and destroying the frame removes the Sheet and releases its pages.
struct _PSP {
  std::vector<uint8_t> raw;  // the page as given, dwSize bytes (at least the full record)
  PROPSHEETPAGEW* page() { return reinterpret_cast<PROPSHEETPAGEW*>(raw.data()); }
};

namespace wnd {
namespace {

// Tab control.
struct TabItem {
  std::u16string text;
  LPARAM param = 0;
  int image = -1;
};
// current is an index into items, and is -1 exactly while items is empty: the first insertion
// selects tab 0, and deletion clamps the index back into range.
struct TabData : ControlData {
  std::vector<TabItem> items;
  int current = -1;
};
constexpr int kTabHeight = 20;

// Measures the text in the control's own font on a temporary memory DC, so it works outside
// WM_PAINT as well. The old font goes back into the DC before DeleteDC, so that the control's font
// is not left selected in a DC being deleted. The 12 extra pixels are room around the text.
int TabWidth(HWND tab, const std::u16string& text) {
  HDC hdc = CreateCompatibleDC(nullptr);
  HFONT font = FontOf(tab);
  HGDIOBJ old = SelectObject(hdc, font ? font : DefaultGuiFont());
  SIZE s{};
  GetTextExtentPoint32W(hdc, text.c_str(), static_cast<int>(text.size()), &s);
  SelectObject(hdc, old);
  DeleteDC(hdc);
  return s.cx + 12;
}

// Adds up the widths of the tabs before index, so painting, hit testing and TCM_GETITEMRECT agree
// on the layout. With texts 30 and 40 pixels wide, tab 0 spans 2 to 44 and tab 1 spans 44 to 96.
// The caller must pass a valid index. The 2 pixel offset at the left and top leaves room for the
// selected tab, which is drawn larger.
RECT TabRect(HWND tab, TabData* d, int index) {
  int x = 2;
  for (int i = 0; i < index; ++i) x += TabWidth(tab, d->items[static_cast<size_t>(i)].text);
  return RECT{x, 2, x + TabWidth(tab, d->items[static_cast<size_t>(index)].text), kTabHeight};
}

// Returns true only when the selection changed; an index out of range or already selected does
// nothing. The parent is told only when byUser is set, so code that moves the tab with
// TCM_SETCURSEL does not set off another page change.
bool SelectTab(HWND tab, TabData* d, int index, bool byUser) {
  if (index < 0 || index >= static_cast<int>(d->items.size()) || index == d->current) return false;
  if (byUser) {
    NMHDR h{};
    // A nonzero answer from the parent is a veto, and it must come before current changes so that
    // the old tab stays selected.
    if (NotifyParentRecord(tab, &h, TCN_SELCHANGING)) return false;
  }
  // Set before TCN_SELCHANGE goes out, because the parent reads the new index back with
  // TCM_GETCURSEL while handling it.
  d->current = index;
  InvalidateRect(tab, nullptr, TRUE);
  if (byUser) {
    NMHDR h{};
    NotifyParentRecord(tab, &h, TCN_SELCHANGE);
  }
  return true;
}

void PaintTab(HWND tab, TabData* d) {
  PAINTSTRUCT ps;
  HDC hdc = BeginPaint(tab, &ps);
  RECT r;
  GetClientRect(tab, &r);
  // The body is left unpainted but for its edge: the pages lie there, below the control.
  RECT row{r.left, r.top, r.right, kTabHeight};
  FillRect(hdc, &row, GetSysColorBrush(COLOR_BTNFACE));
  RECT body{r.left, kTabHeight, r.right, r.bottom};
  DrawEdge(hdc, &body, EDGE_RAISED, BF_RECT);
  // The selected tab is drawn last, 2 pixels larger than the others, over their edges and
  // down through the body's top edge, so that it joins its page.
  const int count = static_cast<int>(d->items.size());
  for (int k = 0; k < count; ++k) {
    // Maps the drawing step k to a tab so that the selected one comes last. With 4 tabs and tab 1
    // selected, k = 0, 1, 2, 3 draws tabs 0, 2, 3, 1. Without a valid selection the order is
    // simply k.
    const int i = d->current >= 0 && d->current < count ? (k < d->current ? k : k + 1 < count ? k + 1 : d->current) : k;
    RECT t = TabRect(tab, d, i);
    const bool current = i == d->current;
    if (current) InflateRect(&t, 2, 2);
    // The bottom is set outright, after the inflation: an ordinary tab ends at the body's top
    // edge, and the selected one reaches 2 pixels into it to cover that edge.
    t.bottom = kTabHeight + (current ? 2 : 0);
    FillRect(hdc, &t, GetSysColorBrush(COLOR_BTNFACE));
    DrawEdge(hdc, &t, EDGE_RAISED, BF_LEFT | BF_TOP | BF_RIGHT);
    SetTextColor(hdc, SysColor(COLOR_BTNTEXT));
    DrawControlText(hdc, tab, d->items[static_cast<size_t>(i)].text, t, DT_CENTER | DT_VCENTER | DT_SINGLELINE, false);
    if (current && GetFocus() == tab) {
      RECT f = t;
      InflateRect(&f, -3, -3);
      DrawFocusRect(hdc, &f);
    }
  }
  EndPaint(tab, &ps);
}

}  // namespace

LRESULT CALLBACK TabControlProc(HWND tab, UINT message, WPARAM wParam, LPARAM lParam) {
  TabData* d = ControlOf<TabData>(tab);
  if (message == WM_CREATE) {
    SetControl(tab, std::make_unique<TabData>());
    return 0;
  }
  // Messages that arrive before WM_CREATE has attached the TabData take the default handling.
  if (!d) return DefWindowProcW(tab, message, wParam, lParam);
  switch (message) {
    case TCM_INSERTITEMW: {
      auto* item = reinterpret_cast<const TCITEMW*>(lParam);
      if (!item) return -1;
      TabItem t;
      if ((item->mask & TCIF_TEXT) && item->pszText) t.text = item->pszText;
      if (item->mask & TCIF_PARAM) t.param = item->lParam;
      if (item->mask & TCIF_IMAGE) t.image = item->iImage;
      // A position past the end appends, which PropertySheetW relies on when it fills the control.
      const int at = std::clamp(static_cast<int>(wParam), 0, static_cast<int>(d->items.size()));
      d->items.insert(d->items.begin() + at, t);
      if (d->current < 0) d->current = 0;
      else if (d->current >= at && d->items.size() > 1) d->current++;
      InvalidateRect(tab, nullptr, TRUE);
      return at;
    }
    case TCM_SETITEMW:
    case TCM_GETITEMW: {
      auto* item = reinterpret_cast<TCITEMW*>(lParam);
      if (!item || wParam >= d->items.size()) return FALSE;
      TabItem& t = d->items[wParam];
      if (message == TCM_SETITEMW) {
        if ((item->mask & TCIF_TEXT) && item->pszText) t.text = item->pszText;
        if (item->mask & TCIF_PARAM) t.param = item->lParam;
        InvalidateRect(tab, nullptr, TRUE);
      } else {
        if ((item->mask & TCIF_TEXT) && item->pszText && item->cchTextMax > 0) {
          // cchTextMax counts the terminator, so a longer text is cut: with a buffer of 5,
          // "General" comes back as "Gene" and a zero.
          const size_t n = std::min(t.text.size(), static_cast<size_t>(item->cchTextMax - 1));
          std::copy_n(t.text.data(), n, item->pszText);
          item->pszText[n] = 0;
        }
        if (item->mask & TCIF_PARAM) item->lParam = t.param;
        if (item->mask & TCIF_IMAGE) item->iImage = t.image;
      }
      return TRUE;
    }
    case TCM_DELETEITEM:
      if (wParam >= d->items.size()) return FALSE;
      d->items.erase(d->items.begin() + static_cast<long>(wParam));
      if (d->current >= static_cast<int>(d->items.size())) d->current = static_cast<int>(d->items.size()) - 1;
      InvalidateRect(tab, nullptr, TRUE);
      return TRUE;
    case TCM_DELETEALLITEMS:
      d->items.clear();
      d->current = -1;
      return TRUE;
    case TCM_GETITEMCOUNT:
      return static_cast<LRESULT>(d->items.size());
    case TCM_GETCURSEL:
    case TCM_GETCURFOCUS:
      return d->current;
    case TCM_SETCURSEL:
    case TCM_SETCURFOCUS: {
      const int old = d->current;
      if (static_cast<int>(wParam) >= static_cast<int>(d->items.size())) return -1;
      // TCM_SETCURFOCUS is treated like a user's choice, with notifications and a possible veto,
      // while TCM_SETCURSEL is silent. The previous index is returned in both cases, even when the
      // selection stayed as it was.
      SelectTab(tab, d, static_cast<int>(wParam), message == TCM_SETCURFOCUS);
      return old;
    }
    case TCM_GETITEMRECT:
      if (wParam >= d->items.size() || !lParam) return FALSE;
      *reinterpret_cast<RECT*>(lParam) = TabRect(tab, d, static_cast<int>(wParam));
      return TRUE;
    case TCM_ADJUSTRECT: {
      auto* r = reinterpret_cast<RECT*>(lParam);
      if (!r) return 0;
      // A nonzero wParam turns a display area into the control's rectangle, and zero does the
      // reverse. For {0, 0, 200, 100} and zero, the top becomes 22 and the inset of 4 gives {4,
      // 26, 196, 96}; passing that back with a nonzero wParam restores the original.
      if (wParam) {
        r->top -= kTabHeight + 2;
        InflateRect(r, 4, 4);
      } else {
        r->top += kTabHeight + 2;
        InflateRect(r, -4, -4);
      }
      return 0;
    }
    case WM_GETDLGCODE:
      // Claims the arrow keys, which the dialog's keyboard handling would otherwise use to move
      // the focus, so that WM_KEYDOWN can change tabs with them.
      return DLGC_WANTARROWS;
    case WM_NCHITTEST: {
      // Only the tabs themselves take the mouse: a click on the display area falls through to
      // the page shown under it.
      POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      ScreenToClient(tab, &p);
      for (int i = 0; i < static_cast<int>(d->items.size()); ++i) {
        RECT t = TabRect(tab, d, i);
        if (PtInRect(&t, p)) return HTCLIENT;
      }
      return HTTRANSPARENT;
    }
    case WM_LBUTTONDOWN: {
      POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      for (int i = 0; i < static_cast<int>(d->items.size()); ++i) {
        RECT t = TabRect(tab, d, i);
        if (PtInRect(&t, p)) {
          SelectTab(tab, d, i, true);
          break;
        }
      }
      return 0;
    }
    case WM_KEYDOWN:
      // No bounds check is needed here: SelectTab refuses an index before the first or after the
      // last tab, so the selection stops at the ends rather than wrapping.
      if (wParam == VK_RIGHT) SelectTab(tab, d, d->current + 1, true);
      if (wParam == VK_LEFT) SelectTab(tab, d, d->current - 1, true);
      return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      // The focus rectangle on the selected tab is drawn only while the control has the focus, so
      // both changes need a repaint.
      InvalidateRect(tab, nullptr, FALSE);
      return 0;
    case WM_SETFONT:
      With(tab, [&](Window& w) { w.font = reinterpret_cast<HFONT>(wParam); });
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(FontOf(tab));
    case WM_PAINT:
      PaintTab(tab, d);
      return 0;
    case WM_ERASEBKGND:
      // Reports the background as erased without touching it, in keeping with PaintTab, which
      // leaves the inside of the body to the page.
      return 1;
    default:
      return DefWindowProcW(tab, message, wParam, lParam);
  }
}

namespace {

// One page of a sheet. Its position in Sheet::pages is also its tab's index. window stays null
// until MakePage creates it, so code that notifies pages must skip those without one. title serves
// as the tab's text and as the name PSH_USEPSTARTPAGE is matched against.
struct SheetPage {
  HPROPSHEETPAGE handle = nullptr;
  bool owned = false;  // made by PropertySheet from a PROPSHEETPAGE array
  HWND window = nullptr;
  bool changed = false;
  std::u16string title;
};

// State of one open property sheet. PropertySheetW owns it until it goes into the registry; from
// then on it lives until the frame's WM_DESTROY.
struct Sheet {
  std::vector<SheetPage> pages;
  int current = -1;
  HWND tab = nullptr;
  RECT area{};  // the pages' rectangle in the frame's client area
  // Set once an Apply has succeeded. Cancel then reports 1 or the restart code instead of 0,
  // because changes have already been made.
  bool applied = false;
  // Zero, or the code left by PSM_RESTARTWINDOWS or PSM_REBOOTSYSTEM, which replaces 1 as the
  // closing result.
  INT_PTR restart = 0;
  bool modal = true;
  HINSTANCE instance = nullptr;
  // The sheet owns its page handles, including those the caller supplied in phpage. The release
  // callback must run before the delete, since the record it receives lies inside the handle's
  // buffer.
  ~Sheet() {
    for (SheetPage& p : pages) {
      PROPSHEETPAGEW* psp = p.handle->page();
      if ((psp->dwFlags & PSP_USECALLBACK) && psp->pfnCallback) psp->pfnCallback(nullptr, PSPCB_RELEASE, psp);
      delete p.handle;
    }
  }
};

// The sheets by frame window; each is used on its frame's thread only.
std::mutex g_sheetsLock;
// The map is allocated once and not destroyed at process exit, so its lifetime does not depend on
// the order in which static objects are torn down. Callers must hold g_sheetsLock.
std::unordered_map<HWND, std::unique_ptr<Sheet>>& SheetRegistry() {
  static auto* sheets = new std::unordered_map<HWND, std::unique_ptr<Sheet>>;
  return *sheets;
}

// The lock covers only the lookup. The returned pointer stays good until the frame's WM_DESTROY,
// which is why it may be used only on the frame's thread.
Sheet* SheetOf(HWND frame) {
  std::lock_guard<std::mutex> g(g_sheetsLock);
  auto it = SheetRegistry().find(frame);
  return it == SheetRegistry().end() ? nullptr : it->second.get();
}

// Sends a PSN_ notification synchronously, so the record can live on the stack. The return value
// is the page's answer, which a dialog procedure gives through DWLP_MSGRESULT.
LRESULT Notify(HWND frame, HWND page, UINT code, LPARAM lParam) {
  PSHNOTIFY n{};
  n.hdr.hwndFrom = frame;
  n.hdr.idFrom = 0;
  n.hdr.code = code;
  n.lParam = lParam;
  return SendMessageW(page, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&n));
}

// Used twice for a page: by PropertySheetW to measure it before the frame exists, and by MakePage
// to create its window. The record's strings and template must therefore remain valid until the
// page is first shown.
bool ReadPageTemplate(PROPSHEETPAGEW* psp, DialogTemplate* t) {
  if (psp->dwFlags & PSP_DLGINDIRECT) return psp->pResource && ParseDialogTemplate(psp->pResource, 0, t);
  return LoadDialogTemplate(psp->hInstance, psp->pszTemplate, t);
}

// Returns the page's window, creating it on first use. A page may refuse through its PSPCB_CREATE
// callback; after any failure window stays null, so a later call tries again from the start.
HWND MakePage(HWND frame, Sheet* s, int index) {
  SheetPage& p = s->pages[static_cast<size_t>(index)];
  if (p.window) return p.window;
  PROPSHEETPAGEW* psp = p.handle->page();
  if ((psp->dwFlags & PSP_USECALLBACK) && psp->pfnCallback && !psp->pfnCallback(nullptr, PSPCB_CREATE, psp))
    return nullptr;
  DialogTemplate t;
  if (!ReadPageTemplate(psp, &t)) return nullptr;
  // Whatever style the template asks for, the page becomes a borderless child. Dropping WS_VISIBLE
  // keeps it hidden until ShowPage has its PSN_SETACTIVE answer, and DS_CONTROL lets keyboard
  // navigation in the frame pass through the page's controls.
  t.style = (t.style & ~static_cast<DWORD>(WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE | DS_MODALFRAME)) |
            WS_CHILD | DS_CONTROL;
  t.x = 0;
  t.y = 0;
  HWND page = CreateDialogFromTemplate(psp->hInstance, t, frame, psp->pfnDlgProc, reinterpret_cast<LPARAM>(psp), false);
  if (!page) return nullptr;
  p.window = page;
  // Right after the tab control: first in the tab order after it, drawn under it.
  SetWindowPos(page, s->tab, s->area.left, s->area.top, s->area.right - s->area.left,
               s->area.bottom - s->area.top, SWP_NOACTIVATE);
  return page;
}

// The page whose template has resource id id, or -1. Pages made from a template in memory
// have no resource id.
int PageByResourceId(Sheet* s, LRESULT id) {
  for (size_t i = 0; i < s->pages.size(); ++i) {
    const PROPSHEETPAGEW* psp = s->pages[i].handle->page();
    if (!(psp->dwFlags & PSP_DLGINDIRECT) && IS_INTRESOURCE(psp->pszTemplate) &&
        reinterpret_cast<ULONG_PTR>(psp->pszTemplate) == static_cast<ULONG_PTR>(id))
      return static_cast<int>(i);
  }
  return -1;
}

// Leaves the current page (it may refuse) and shows page index, or the page its
// PSN_SETACTIVE answer names: -1 skips to the next page in the direction of travel (forward
// when the sheet opens), a page's resource id goes to that page. When the answers lead past
// the first or last page or to an id no page has, the sheet stays on its current page; when
// it has none yet (the sheet opening), it shows the last page asked.
bool ShowPage(HWND frame, Sheet* s, int index, bool askCurrent) {
  if (index < 0 || index >= static_cast<int>(s->pages.size())) return false;
  if (index == s->current) return true;
  // Callers pass askCurrent as false when PSN_KILLACTIVE has already been sent, as on a tab click
  // or in Apply, so that the page is not asked twice for one move.
  if (askCurrent && s->current >= 0) {
    HWND old = s->pages[static_cast<size_t>(s->current)].window;
    if (old && Notify(frame, old, PSN_KILLACTIVE, 0)) return false;
  }
  const int previous = s->current;
  // The direction is fixed by the first request and kept for later skips. Going from page 1 to 2,
  // a skip by page 2 leads to page 3; going from 3 to 2, it leads to page 1.
  const int step = previous < 0 || index > previous ? 1 : -1;
  HWND page = nullptr;
  int lastAsked = -1;
  // Each page is asked at most once, so answers that point at each other cannot loop.
  std::vector<bool> asked(s->pages.size(), false);
  for (int candidate = index;;) {
    if (candidate == previous) break;  // travel led back: nothing to change
    if (asked[static_cast<size_t>(candidate)]) {
      OutputDebugStringA("PropertySheet: the pages' PSN_SETACTIVE answers lead in a circle; the page is kept");
      break;
    }
    asked[static_cast<size_t>(candidate)] = true;
    HWND made = MakePage(frame, s, candidate);
    // A page that cannot be created ends the search, and the code after the loop then falls back
    // as it does for a refusal.
    if (!made) break;
    lastAsked = candidate;
    // The page being activated is the current one while it answers (PSM_GETCURRENTPAGEHWND).
    s->current = candidate;
    const LRESULT answer = Notify(frame, made, PSN_SETACTIVE, 0);
    if (answer == 0) {
      page = made;
      break;
    }
    int next = -1;
    if (answer == -1) {
      next = candidate + step;
      if (next < 0 || next >= static_cast<int>(s->pages.size())) {
        OutputDebugStringA("PropertySheet: PSN_SETACTIVE skipped past the last page in the direction of travel");
        break;
      }
    } else {
      next = PageByResourceId(s, answer);
      if (next < 0) {
        OutputDebugStringA("PropertySheet: PSN_SETACTIVE named a resource id no page has");
        break;
      }
      // A page that names its own resource id has accepted the activation.
      if (next == candidate) {
        page = made;
        break;
      }
    }
    candidate = next;
  }
  if (!page && previous < 0 && lastAsked >= 0) {
    page = s->pages[static_cast<size_t>(lastAsked)].window;
    s->current = lastAsked;
  }
  // current was moved while the pages were being asked, and a click has already moved the tab, so
  // both are put back. TCM_SETCURSEL sends no notification, so this does not re-enter ShowPage.
  if (!page) {
    s->current = previous;
    if (previous >= 0) SendMessageW(s->tab, TCM_SETCURSEL, static_cast<WPARAM>(previous), 0);
    return false;
  }
  // Needed even after a tab click, since the answers may have led to a page other than the one
  // whose tab was chosen.
  SendMessageW(s->tab, TCM_SETCURSEL, static_cast<WPARAM>(s->current), 0);
  ShowWindow(page, SW_SHOW);
  if (previous >= 0 && previous != s->current)
    if (HWND old = s->pages[static_cast<size_t>(previous)].window) ShowWindow(old, SW_HIDE);
  return true;
}

// PSN_KILLACTIVE to the current page, then PSN_APPLY to every page made, stopping at the
// first that refuses; false when a page refused.
bool Apply(HWND frame, Sheet* s, bool ok) {
  // ok becomes the lParam of PSN_APPLY: TRUE when the sheet is about to close through OK, FALSE
  // for the Apply button and PSM_APPLY. Pages not yet made have nothing to save and are passed
  // over.
  if (s->current >= 0) {
    HWND cur = s->pages[static_cast<size_t>(s->current)].window;
    if (cur && Notify(frame, cur, PSN_KILLACTIVE, 0)) return false;
  }
  for (size_t i = 0; i < s->pages.size(); ++i) {
    HWND page = s->pages[i].window;
    if (!page) continue;
    const LRESULT r = Notify(frame, page, PSN_APPLY, ok ? TRUE : FALSE);
    // PSNRET_INVALID: the refusing page is shown; PSNRET_INVALID_NOCHANGEPAGE: the page
    // that was current when the button was pressed stays.
    if (r == PSNRET_INVALID) {
      if (static_cast<int>(i) != s->current) ShowPage(frame, s, static_cast<int>(i), false);
      return false;
    }
    if (r == PSNRET_INVALID_NOCHANGEPAGE) return false;
  }
  // Reached only when no page refused. After a refusal the changed marks and the Apply button keep
  // their state, although pages earlier in the order have already handled PSN_APPLY.
  for (SheetPage& p : s->pages) p.changed = false;
  s->applied = true;
  if (HWND apply = GetDlgItem(frame, ID_APPLY_NOW)) EnableWindow(apply, FALSE);
  return true;
}

// For a modeless sheet DestroyWindow runs WM_DESTROY before it returns, and that frees s, so
// callers must not use s afterwards. The result reaches the caller only for a modal sheet.
void Close(HWND frame, Sheet* s, INT_PTR result) {
  if (s->modal) EndDialog(frame, result);
  else DestroyWindow(frame);
}

// The header flags the frame builds. The frame has the caption's context-help button unless
// PSH_NOCONTEXTHELP.
constexpr DWORD kBuiltHeaderFlags = PSH_PROPTITLE | PSH_PROPSHEETPAGE | PSH_USEPSTARTPAGE | PSH_NOAPPLYNOW |
                                    PSH_USECALLBACK | PSH_HASHELP | PSH_MODELESS | PSH_NOCONTEXTHELP;

// Each header flag the frame does not build is named once per process in the debug output,
// so that a sheet relying on it is seen to be drawn without it.
void ReportUnbuiltFlags(DWORD flags) {
  const DWORD unbuilt = flags & ~kBuiltHeaderFlags;
  // Walks the 32 bits of the DWORD; the loop ends when the shift pushes the last bit out and
  // leaves zero.
  for (DWORD bit = 1; bit; bit <<= 1) {
    if (!(unbuilt & bit)) continue;
    char name[64];
    std::snprintf(name, sizeof name, "PropertySheet header flag 0x%08lX", static_cast<unsigned long>(bit));
    wnd::ReportUnimplemented(name);
  }
}

// The first page PSH_USEPSTARTPAGE names: pStartPage is a page's resource id or its title.
int StartPageByName(const Sheet& s, LPCWSTR name) {
  for (size_t i = 0; i < s.pages.size(); ++i) {
    const PROPSHEETPAGEW* psp = s.pages[i].handle->page();
    const bool match = IS_INTRESOURCE(name)
                           ? !(psp->dwFlags & PSP_DLGINDIRECT) && IS_INTRESOURCE(psp->pszTemplate) &&
                                 psp->pszTemplate == name
                           : s.pages[i].title == std::u16string_view(name);
    if (match) return static_cast<int>(i);
  }
  OutputDebugStringA("PropertySheet: PSH_USEPSTARTPAGE names no page; the first page is shown");
  return 0;
}

// A dialog procedure's return value only says whether the message was handled; the answer itself
// goes through DWLP_MSGRESULT. A handler that calls this must therefore return TRUE.
void SetResult(HWND frame, LRESULT value) { SetWindowLongPtrW(frame, DWLP_MSGRESULT, value); }

INT_PTR CALLBACK SheetProc(HWND frame, UINT message, WPARAM wParam, LPARAM lParam) {
  Sheet* s = SheetOf(frame);
  // While the frame is being created it has no registered Sheet yet, and after WM_DESTROY it has
  // none any more; such messages get the default dialog handling.
  if (!s) return FALSE;
  switch (message) {
    case WM_DESTROY: {
      // Declared outside the locked block so that the Sheet is destroyed after the lock is
      // released. Its destructor calls the pages' callbacks, and one that led back to SheetOf
      // would otherwise block on the mutex this thread already holds.
      std::unique_ptr<Sheet> gone;
      {
        std::lock_guard<std::mutex> g(g_sheetsLock);
        auto it = SheetRegistry().find(frame);
        gone = std::move(it->second);
        SheetRegistry().erase(it);
      }
      return FALSE;
    }
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDOK:
          if (Apply(frame, s, true)) Close(frame, s, s->restart ? s->restart : 1);
          return TRUE;
        case ID_APPLY_NOW:
          Apply(frame, s, false);
          return TRUE;
        case IDCANCEL: {
          // Only the current page can stop the cancel. Once it agrees, the pages that have a
          // window get PSN_RESET, and the result is 0 unless an earlier Apply succeeded.
          if (s->current >= 0)
            if (HWND cur = s->pages[static_cast<size_t>(s->current)].window; cur && Notify(frame, cur, PSN_QUERYCANCEL, 0))
              return TRUE;
          for (SheetPage& p : s->pages)
            if (p.window) Notify(frame, p.window, PSN_RESET, 0);
          Close(frame, s, s->applied ? (s->restart ? s->restart : 1) : 0);
          return TRUE;
        }
        case IDHELP:
          if (s->current >= 0)
            if (HWND cur = s->pages[static_cast<size_t>(s->current)].window) Notify(frame, cur, PSN_HELP, 0);
          return TRUE;
        default:
          return FALSE;
      }
    case WM_NOTIFY: {
      auto* h = reinterpret_cast<NMHDR*>(lParam);
      if (h->hwndFrom != s->tab) return FALSE;
      // The page's refusal of PSN_KILLACTIVE is passed back as TRUE, which SelectTab takes as the
      // veto, so the tab does not move.
      if (h->code == TCN_SELCHANGING) {
        HWND cur = s->current >= 0 ? s->pages[static_cast<size_t>(s->current)].window : nullptr;
        SetResult(frame, cur && Notify(frame, cur, PSN_KILLACTIVE, 0) ? TRUE : FALSE);
        return TRUE;
      }
      if (h->code == TCN_SELCHANGE) {
        ShowPage(frame, s, static_cast<int>(SendMessageW(s->tab, TCM_GETCURSEL, 0, 0)), false);
        return TRUE;
      }
      return FALSE;
    }
    case PSM_CHANGED:
    case PSM_UNCHANGED: {
      for (SheetPage& p : s->pages)
        if (p.window == reinterpret_cast<HWND>(wParam)) p.changed = message == PSM_CHANGED;
      // The Apply button stays enabled while at least one page is marked, so one page withdrawing
      // its change does not hide another's.
      const bool any = std::any_of(s->pages.begin(), s->pages.end(), [](const SheetPage& p) { return p.changed; });
      if (HWND apply = GetDlgItem(frame, ID_APPLY_NOW)) EnableWindow(apply, any);
      return TRUE;
    }
    case PSM_SETCURSEL: {
      int index = static_cast<int>(wParam);
      // A page handle in lParam takes precedence over the index in wParam, which is used when no
      // page has that handle.
      if (lParam)
        for (size_t i = 0; i < s->pages.size(); ++i)
          if (s->pages[i].handle == reinterpret_cast<HPROPSHEETPAGE>(lParam)) index = static_cast<int>(i);
      // The current page is asked here, because a change made by program has not gone through
      // TCN_SELCHANGING.
      SetResult(frame, ShowPage(frame, s, index, true));
      return TRUE;
    }
    case PSM_GETCURRENTPAGEHWND:
      SetResult(frame, reinterpret_cast<LRESULT>(s->current >= 0 ? s->pages[static_cast<size_t>(s->current)].window : nullptr));
      return TRUE;
    case PSM_GETTABCONTROL:
      SetResult(frame, reinterpret_cast<LRESULT>(s->tab));
      return TRUE;
    case PSM_INDEXTOHWND:
      SetResult(frame, wParam < s->pages.size() ? reinterpret_cast<LRESULT>(s->pages[wParam].window) : 0);
      return TRUE;
    case PSM_HWNDTOINDEX: {
      LRESULT index = -1;
      for (size_t i = 0; i < s->pages.size(); ++i)
        if (s->pages[i].window == reinterpret_cast<HWND>(wParam)) index = static_cast<LRESULT>(i);
      SetResult(frame, index);
      return TRUE;
    }
    case PSM_INDEXTOPAGE:
      SetResult(frame, wParam < s->pages.size() ? reinterpret_cast<LRESULT>(s->pages[wParam].handle) : 0);
      return TRUE;
    case PSM_QUERYSIBLINGS: {
      LRESULT r = 0;
      // Forwards the query page by page and stops at the first nonzero answer; pages without a
      // window are not asked, and 0 means that none answered.
      for (SheetPage& p : s->pages)
        if (p.window && (r = SendMessageW(p.window, PSM_QUERYSIBLINGS, wParam, lParam)) != 0) break;
      SetResult(frame, r);
      return TRUE;
    }
    case PSM_APPLY:
      SetResult(frame, Apply(frame, s, false));
      return TRUE;
    case PSM_PRESSBUTTON: {
      // Indexed by the PSBTN_ value. The first three, the wizard buttons Back, Next and Finish,
      // map to 0 and are ignored; 3 gives IDOK. The command is posted, so the sender's call
      // returns before the sheet acts on it or closes.
      static const int kIds[] = {0, 0, 0, IDOK, ID_APPLY_NOW, IDCANCEL, IDHELP};
      if (wParam < 7 && kIds[wParam])
        PostMessageW(frame, WM_COMMAND, MAKEWPARAM(kIds[wParam], BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(frame, kIds[wParam])));
      return TRUE;
    }
    case PSM_CANCELTOCLOSE:
      if (HWND cancel = GetDlgItem(frame, IDCANCEL)) EnableWindow(cancel, FALSE);
      SetDlgItemTextW(frame, IDOK, u"Close");
      return TRUE;
    case PSM_RESTARTWINDOWS:
      // Only recorded here; the code is handed to the caller when the sheet closes after a
      // successful apply.
      s->restart = ID_PSRESTARTWINDOWS;
      return TRUE;
    case PSM_REBOOTSYSTEM:
      s->restart = ID_PSREBOOTSYSTEM;
      return TRUE;
    case PSM_SETTITLEW:
      SetWindowTextW(frame, reinterpret_cast<LPCWSTR>(lParam));
      return TRUE;
    case PSM_ISDIALOGMESSAGE:
      SetResult(frame, IsDialogMessageW(frame, reinterpret_cast<LPMSG>(lParam)));
      return TRUE;
    default:
      return FALSE;
  }
}

}  // namespace

}  // namespace wnd

using namespace wnd;

extern "C" {

HPROPSHEETPAGE WINAPI CreatePropertySheetPageW(LPCPROPSHEETPAGEW page) {
  // Bounds dwSize before it is used as a copy length: at least the oldest record layout, at most
  // 4096 bytes.
  if (!page || page->dwSize < PROPSHEETPAGEW_V1_SIZE || page->dwSize > 4096) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto* h = new _PSP;
  // The buffer holds at least the full record and starts zeroed, so fields that a shorter, older
  // record lacks read as 0. Bytes beyond the full record are kept for the application. The copy is
  // shallow: strings and templates the record points to still belong to the caller.
  h->raw.assign(std::max<size_t>(page->dwSize, sizeof(PROPSHEETPAGEW)), 0);
  std::memcpy(h->raw.data(), page, page->dwSize);
  return h;
}

// For pages that were not handed to a sheet; a sheet deletes its own handles when it goes. A null
// handle is harmless, as delete ignores it.
BOOL WINAPI DestroyPropertySheetPage(HPROPSHEETPAGE page) {
  delete page;
  return TRUE;
}

void WINAPI InitCommonControls(void) { EnsureSystemClasses(); }

// Returns -1 on failure, the frame's window for a modeless sheet, and the closing result for a
// modal one.
INT_PTR WINAPI PropertySheetW(LPCPROPSHEETHEADERW header) {
  if (!header || header->dwSize < PROPSHEETHEADERW_V1_SIZE || header->nPages == 0 || header->nPages > 100) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return -1;
  }
  EnsureSystemClasses();
  ReportUnbuiltFlags(header->dwFlags);
  auto sheet = std::make_unique<Sheet>();
  sheet->modal = !(header->dwFlags & PSH_MODELESS);
  sheet->instance = header->hInstance;
  // The pages' largest template fixes the area, in the dialog units of the frame's font.
  int cx = 0, cy = 0;
  for (UINT i = 0; i < header->nPages; ++i) {
    SheetPage p;
    if (header->dwFlags & PSH_PROPSHEETPAGE) {
      // The records lie dwSize bytes apart, by the first record's size, so the array must use one
      // size throughout. A bad size is caught at i = 0, where the offset is still 0 and the page
      // is rejected.
      auto* psp = reinterpret_cast<const PROPSHEETPAGEW*>(reinterpret_cast<const uint8_t*>(header->ppsp) +
                                                          static_cast<size_t>(i) * header->ppsp->dwSize);
      p.handle = CreatePropertySheetPageW(psp);
    } else {
      p.handle = header->phpage[i];
    }
    if (!p.handle) return -1;
    PROPSHEETPAGEW* psp = p.handle->page();
    DialogTemplate t;
    if (!ReadPageTemplate(psp, &t)) {
      OutputDebugStringA("PropertySheet: a page's template could not be read");
      return -1;
    }
    // Width and height are taken separately: pages of 200 by 100 and 180 by 140 give an area of
    // 200 by 140.
    cx = std::max<int>(cx, t.cx);
    cy = std::max<int>(cy, t.cy);
    p.title = (psp->dwFlags & PSP_USETITLE) && psp->pszTitle && !IS_INTRESOURCE(psp->pszTitle) ? std::u16string(psp->pszTitle) : t.title;
    sheet->pages.push_back(std::move(p));
  }
  // The frame's template: the tab control around the pages' area and the buttons below.
  DialogTemplate frame;
  frame.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_3DLOOK;
  if (!(header->dwFlags & PSH_NOCONTEXTHELP)) frame.exStyle |= WS_EX_CONTEXTHELP;
  // The frame is the system's own window: in a right-to-left user interface it is mirrored as
  // a whole (caption, tabs, buttons), and the pages, its children, inherit the layout, so that
  // each mirrors about the page area.
  if (RightToLeftUserInterface()) frame.exStyle |= WS_EX_LAYOUTRTL;
  frame.pointSize = 8;
  frame.weight = FW_NORMAL;
  frame.face = u"MS Shell Dlg";
  std::u16string caption = header->pszCaption && !IS_INTRESOURCE(header->pszCaption) ? header->pszCaption : u"";
  if (header->dwFlags & PSH_PROPTITLE) caption += u" Properties";
  frame.title = caption;
  // Dialog units, not pixels. For an area of 200 by 140 the tab control is 208 by 162, the frame
  // is 216 wide, the buttons start at 4 + 162 + 7 = 173 and the frame is 194 high.
  const int tabTop = 4, margin = 4, tabHeader = 14;
  const int tabWidth = cx + 2 * margin, tabHeight = cy + tabHeader + 2 * margin;
  frame.cx = static_cast<short>(tabWidth + 8);
  const int buttonsTop = tabTop + tabHeight + 7;
  frame.cy = static_cast<short>(buttonsTop + 14 + 7);
  auto button = [&](int id, const char16_t* text, int right, DWORD extra) {
    DialogItem b;
    b.cls = u"BUTTON";
    b.title = text;
    b.id = static_cast<DWORD>(id);
    b.style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | extra;
    b.x = static_cast<short>(right - 50);
    b.y = static_cast<short>(buttonsTop);
    b.cx = 50;
    b.cy = 14;
    frame.items.push_back(b);
  };
  DialogItem tab;
  tab.cls = WC_TABCONTROLW;
  tab.id = IDD_PROPSHEET_TAB;
  tab.style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_CLIPSIBLINGS;
  tab.x = 4;
  tab.y = static_cast<short>(tabTop);
  tab.cx = static_cast<short>(tabWidth);
  tab.cy = static_cast<short>(tabHeight);
  frame.items.push_back(tab);
  int right = frame.cx - 4;
  std::vector<std::pair<int, const char16_t*>> buttons = {{IDOK, u"OK"}, {IDCANCEL, u"Cancel"}};
  if (!(header->dwFlags & PSH_NOAPPLYNOW)) buttons.push_back({ID_APPLY_NOW, u"&Apply"});
  if (header->dwFlags & PSH_HASHELP) buttons.push_back({IDHELP, u"Help"});
  // Right-aligns the row, with buttons 50 wide at steps of 54. In a frame 216 wide with three
  // buttons, right starts at 212 and drops by 108 to 104, so their right edges are at 104, 158 and
  // 212.
  right -= static_cast<int>(buttons.size()) * 54 - 54;
  for (auto& [id, text] : buttons) {
    button(id, text, right, id == IDOK ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
    right += 54;
  }
  if ((header->dwFlags & PSH_USECALLBACK) && header->pfnCallback) header->pfnCallback(nullptr, PSCB_PRECREATE, 0);
  HWND parent = header->hwndParent && IsWindow(header->hwndParent) ? header->hwndParent : nullptr;
  HWND hwnd = CreateDialogFromTemplate(header->hInstance, frame, parent, SheetProc, 0, sheet->modal);
  if (!hwnd) return -1;
  // The plain pointer is taken now because the unique_ptr is moved into the registry below. Until
  // that move, a failing return releases the pages through the local owner.
  Sheet* s = sheet.get();
  s->tab = GetDlgItem(hwnd, IDD_PROPSHEET_TAB);
  if (HWND apply = GetDlgItem(hwnd, ID_APPLY_NOW)) EnableWindow(apply, FALSE);
  // Must match the layout above: for 200 by 140 it is {8, 22, 208, 162}, inside the tab control
  // with the margin around it. MapDialogRect then converts it to pixels using the frame's font, so
  // the window has to exist first.
  RECT area{4 + margin, tabTop + tabHeader + margin, 4 + margin + cx, tabTop + tabHeader + margin + cy};
  MapDialogRect(hwnd, &area);
  s->area = area;
  for (SheetPage& p : s->pages) {
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = p.title.data();
    // The page count as position is never below the number of tabs so far, so each tab is appended
    // and tab and page indexes stay equal, which ShowPage and the TCN_SELCHANGE handler depend on.
    SendMessageW(s->tab, TCM_INSERTITEMW, s->pages.size(), reinterpret_cast<LPARAM>(&item));
  }
  {
    std::lock_guard<std::mutex> g(g_sheetsLock);
    // Has to come before ShowPage: a page may send PSM_ messages to the frame while it is created
    // or activated, and SheetProc answers them only for a registered sheet.
    SheetRegistry().emplace(hwnd, std::move(sheet));
  }
  int start = (header->dwFlags & PSH_USEPSTARTPAGE) ? (header->pStartPage ? StartPageByName(*s, header->pStartPage) : 0)
                                                     : static_cast<int>(header->nStartPage);
  if (start >= static_cast<int>(s->pages.size())) start = 0;
  // Pages that merely decline activation do not fail the opening, as the last one asked is shown.
  // On failure DestroyWindow frees the Sheet through WM_DESTROY, so s must not be used after it.
  if (!ShowPage(hwnd, s, start, false)) {
    DestroyWindow(hwnd);
    return -1;
  }
  if ((header->dwFlags & PSH_USECALLBACK) && header->pfnCallback) header->pfnCallback(hwnd, PSCB_INITIALIZED, 0);
  HWND first = GetNextDlgTabItem(hwnd, nullptr, FALSE);
  if (first) SetFocus(first);
  // A modeless sheet is shown at once and its caller runs the message loop, passing messages
  // through PSM_ISDIALOGMESSAGE for keyboard handling.
  if (!s->modal) {
    ShowWindow(hwnd, SW_SHOW);
    return reinterpret_cast<INT_PTR>(hwnd);
  }
  return RunModalDialog(hwnd);
}

}  // extern "C"
