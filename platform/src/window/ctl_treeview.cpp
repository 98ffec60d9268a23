// The tree view: items in a hierarchy with texts, images, lParam and state, selection and
// expansion with their notifications, check boxes, hit tests; drawn with buttons.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "window/label_edit.h"
#include "window/window_internal.h"
#include "window/window_unimplemented.h"
#include "win/commctrl.h"

// Holds a tree control's items, answers the TVM_ messages, turns mouse and keys into selection,
// expansion, checks and label edits, and paints the rows. TvData owns the nodes in a flat list,
// while roots and children are plain pointers that give the order. Most work starts from
// VisibleRows, the expanded part flattened into rows of equal height, with top as the first one in
// view. TreeViewProc hands a message to TreeViewMessage and then refits the scroll bar.
// Notifications run the parent's code, which may destroy the tree or delete items, so data and
// items are often looked up again afterwards.
struct _TREEITEM {
  _TREEITEM* parent = nullptr;
  std::vector<_TREEITEM*> children;
  std::u16string text;
  // The text belongs to the parent and is asked for through TVN_GETDISPINFO whenever it is needed;
  // text stays empty.
  bool callback = false;
  // cChildren is what the parent claims, so an item can show a button before any child has been
  // inserted.
  int image = 0, selectedImage = 0, cChildren = 0;
  LPARAM param = 0;
  // TVIS_ bits, with the state image's number in bits 12 to 15. TVIS_SELECTED is set by Select
  // alone, so that it agrees with TvData::selected.
  UINT state = 0;
};

namespace wnd {
namespace {

struct TvData : ControlData {
  // The sole owner of the nodes. The other item pointers in this struct and in the nodes are
  // borrowed and must be cleared when a node goes, as Delete does.
  std::vector<std::unique_ptr<_TREEITEM>> items;
  std::vector<_TREEITEM*> roots;
  HTREEITEM selected = nullptr;
  HIMAGELIST lists[3] = {nullptr, nullptr, nullptr};
  int indent = 19;
  // An index into VisibleRows, not a pixel offset. Collapsing or deleting can leave it too large
  // until ClampTop runs.
  int top = 0;
  bool focused = false;
  bool ansiNotify = false;  // the parent wants TVN_GETDISPINFOA
  HTREEITEM editing = nullptr;  // the item whose label the edit control holds
  HWND edit = nullptr;
  // The left button's press: where, on which item, whether that item was selected before,
  // and whether the press became a drag.
  bool pressed = false;
  POINT pressAt{};
  HTREEITEM pressItem = nullptr;
  // Taken before the press changes the selection; it decides whether releasing the button starts a
  // label edit.
  bool pressOnSelected = false;
  bool dragged = false;
  // TVS_INFOTIP: the tree's own tooltip, the item last under the pointer and its tip's text.
  HWND tip = nullptr;
  HTREEITEM hovered = nullptr;
  // A member because the tooltip is handed a pointer to it, which has to outlive the WM_NOTIFY
  // that asks.
  std::u16string tipText;
  HTREEITEM drop = nullptr;  // TVGN_DROPHILITE's item
};

// The height of a row in pixels, shared by painting, hit tests and scrolling. The button and check
// box are drawn at fixed offsets that suit 16, so a change here needs them adjusted too.
constexpr int kRow = 16;

// Compares addresses and does not read through the handle, so it can be asked about an item that
// may already be deleted.
bool Known(TvData* d, HTREEITEM item) {
  return std::any_of(d->items.begin(), d->items.end(), [&](const auto& p) { return p.get() == item; });
}

// Gives the list itself rather than a copy: erasing from it, as Delete does, changes the tree.
std::vector<_TREEITEM*>& Siblings(TvData* d, HTREEITEM item) { return item->parent ? item->parent->children : d->roots; }

bool HasChildren(HTREEITEM item) { return !item->children.empty() || item->cChildren > 0; }

// Walks parents before their children. A collapsed item hides its whole subtree, even descendants
// that are themselves expanded: with A open over B and C, and B closed over D, the rows are A, B,
// C.
void Visible(std::vector<_TREEITEM*>& list, std::vector<_TREEITEM*>& out) {
  for (_TREEITEM* i : list) {
    out.push_back(i);
    if (i->state & TVIS_EXPANDED) Visible(i->children, out);
  }
}

std::vector<_TREEITEM*> VisibleRows(TvData* d) {
  std::vector<_TREEITEM*> out;
  Visible(d->roots, out);
  return out;
}

int Depth(HTREEITEM item) {
  int depth = 0;
  for (HTREEITEM p = item->parent; p; p = p->parent) ++depth;
  return depth;
}

// For a callback item this sends a notification to the parent, so painting, hit testing and
// sorting can all run the parent's code through here. The parent may fill the offered buffer or
// point pszText at its own text; either way the result is a copy, and a null pointer gives an
// empty text.
std::u16string TextOfItem(HWND tv, HTREEITEM item) {
  if (!item->callback) return item->text;
  TvData* d = ControlOf<TvData>(tv);
  if (d && d->ansiNotify) {
    char narrow[260] = {};
    NMTVDISPINFOA info{};
    info.item.mask = TVIF_TEXT;
    info.item.hItem = item;
    info.item.pszText = narrow;
    info.item.cchTextMax = 260;
    info.item.lParam = item->param;
    NotifyParentRecord(tv, &info.hdr, TVN_GETDISPINFOA);
    // Ends the text even when the parent filled the whole buffer, so at most 259 characters come
    // from it.
    narrow[259] = 0;
    return info.item.pszText ? Wide(info.item.pszText) : std::u16string();
  }
  WCHAR buffer[260] = {};
  NMTVDISPINFOW info{};
  info.item.mask = TVIF_TEXT;
  info.item.hItem = item;
  info.item.pszText = buffer;
  info.item.cchTextMax = 260;
  info.item.lParam = item->param;
  NotifyParentRecord(tv, &info.hdr, TVN_GETDISPINFOW);
  buffer[259] = 0;
  return info.item.pszText ? std::u16string(info.item.pszText) : std::u16string();
}

// A null item gives a zeroed record, which is how the selection notifications express "no item" on
// either side.
TVITEMW Describe(HTREEITEM item) {
  TVITEMW t{};
  if (!item) return t;
  t.mask = TVIF_HANDLE | TVIF_STATE | TVIF_PARAM;
  t.hItem = item;
  t.state = item->state;
  t.lParam = item->param;
  return t;
}

bool Select(HWND tv, TvData* d, HTREEITEM item, UINT action) {
  // Selecting the selected item again succeeds without any notification, so a repeated click tells
  // the parent nothing new.
  if (item == d->selected) return true;
  NMTREEVIEWW n{};
  n.action = action;
  n.itemOld = Describe(d->selected);
  n.itemNew = Describe(item);
  // A nonzero answer refuses the change. Nothing has been altered yet, so there is nothing to
  // undo.
  if (NotifyParentRecord(tv, &n.hdr, TVN_SELCHANGINGW)) return false;
  if (d->selected) d->selected->state &= ~static_cast<UINT>(TVIS_SELECTED);
  HTREEITEM old = d->selected;
  d->selected = item;
  if (item) item->state |= TVIS_SELECTED;
  // The record is built afresh because the state bits have changed: the old item is now described
  // without TVIS_SELECTED and the new one with it.
  n = NMTREEVIEWW{};
  n.action = action;
  n.itemOld = Describe(old);
  n.itemNew = Describe(item);
  NotifyParentRecord(tv, &n.hdr, TVN_SELCHANGEDW);
  InvalidateRect(tv, nullptr, FALSE);
  return true;
}

bool Expand(HWND tv, HTREEITEM item, UINT code) {
  const bool open = (item->state & TVIS_EXPANDED) != 0;
  // A code that is neither toggle nor expand closes the item. An item already in the wanted state
  // is left alone and no notification is sent.
  const bool want = code == TVE_TOGGLE ? !open : code == TVE_EXPAND;
  if (want == open) return true;
  NMTREEVIEWW n{};
  n.action = want ? TVE_EXPAND : TVE_COLLAPSE;
  n.itemNew = Describe(item);
  // Sent before the state changes, so the parent can insert the children of an item that so far
  // only claimed to have some, or refuse with a nonzero answer.
  if (NotifyParentRecord(tv, &n.hdr, TVN_ITEMEXPANDINGW)) return false;
  if (want) item->state |= TVIS_EXPANDED;
  else item->state &= ~static_cast<UINT>(TVIS_EXPANDED);
  n.itemNew = Describe(item);
  NotifyParentRecord(tv, &n.hdr, TVN_ITEMEXPANDEDW);
  InvalidateRect(tv, nullptr, FALSE);
  return true;
}

// Decided for the tree, not per item, so labels at one depth line up even when some items have no
// state image.
bool HasStateIcon(HWND tv, TvData* d) { return (StyleOf(tv) & TVS_CHECKBOXES) || d->lists[TVSIL_STATE]; }

// The x positions of a row's parts: button, state icon, icon, label.
struct RowParts {
  int button, state, icon, label;
};
RowParts Parts(HWND tv, TvData* d, HTREEITEM item) {
  // With indent 19 and TVS_LINESATROOT, an item at depth 1 has start 38: button at 19, state icon
  // at 38, icon at 54 with check boxes, label at 72 with a normal image list. Without that style a
  // root's button falls at -19, outside the window.
  const int start = (Depth(item) + ((StyleOf(tv) & TVS_LINESATROOT) ? 1 : 0)) * d->indent;
  RowParts p{};
  p.button = start - d->indent;
  p.state = start;
  p.icon = p.state + (HasStateIcon(tv, d) ? 16 : 0);
  p.label = p.icon + (d->lists[TVSIL_NORMAL] ? 18 : 0);
  return p;
}

HTREEITEM HitTest(HWND tv, TvData* d, POINT pt, UINT* flags) {
  *flags = TVHT_NOWHERE;
  auto rows = VisibleRows(d);
  // With top 3, y = 40 is row 3 + 2 = 5. Division rounds toward zero, so y = -5 would count as the
  // top row; the test for a negative y below prevents that.
  const int index = d->top + pt.y / kRow;
  if (pt.y < 0 || index >= static_cast<int>(rows.size())) return nullptr;
  HTREEITEM item = rows[static_cast<size_t>(index)];
  RowParts p = Parts(tv, d, item);
  // The label's width is reckoned at 7 pixels a character. LabelRect and TVM_GETITEMRECT use the
  // same sum, so the three must change together.
  const int labelEnd = p.label + 4 + static_cast<int>(TextOfItem(tv, item).size()) * 7;
  // The tests run from left to right and each relies on the ones before having failed. The
  // button's place counts as indent when the item has no children.
  if (pt.x >= p.button && pt.x < p.state && HasChildren(item)) *flags = TVHT_ONITEMBUTTON;
  else if (pt.x < p.state) *flags = TVHT_ONITEMINDENT;
  else if (pt.x < p.icon) *flags = TVHT_ONITEMSTATEICON;
  else if (pt.x < p.label) *flags = TVHT_ONITEMICON;
  else if (pt.x < labelEnd) *flags = TVHT_ONITEMLABEL;
  else *flags = TVHT_ONITEMRIGHT;
  return item;
}

void ToggleCheck(HWND tv, HTREEITEM item) {
  // State image 1 is an empty box and 2 a checked one. An expanded, unchecked item goes from
  // 0x1020 to 0x2020, so the other bits survive; any image but 2 becomes 2.
  const UINT image = (item->state & TVIS_STATEIMAGEMASK) >> 12;
  item->state = (item->state & ~static_cast<UINT>(TVIS_STATEIMAGEMASK)) | ((image == 2 ? 1u : 2u) << 12);
  InvalidateRect(tv, nullptr, FALSE);
}

void Delete(TvData* d, HTREEITEM item) {
  while (!item->children.empty()) Delete(d, item->children.back());
  // The children are gone by now: the recursive calls erased themselves from item->children, which
  // is what ends the loop above.
  auto& sib = Siblings(d, item);
  sib.erase(std::remove(sib.begin(), sib.end(), item), sib.end());
  // These pointers must be dropped before the node is freed just below. The edited item is not
  // among them, because TVM_DELETEITEM ends an edit before it deletes.
  if (d->selected == item) d->selected = nullptr;
  if (d->drop == item) d->drop = nullptr;
  if (d->hovered == item) d->hovered = nullptr;
  if (d->pressItem == item) d->pressItem = nullptr;
  d->items.erase(std::remove_if(d->items.begin(), d->items.end(), [&](const auto& p) { return p.get() == item; }),
                 d->items.end());
}

// The rows that fit the client area whole.
int VisibleCount(HWND tv) {
  RECT client{};
  GetClientRect(tv, &client);
  // Rounds down, so a client area 100 pixels high counts 6 rows and the partly visible seventh is
  // left out.
  return std::max(0, static_cast<int>(client.bottom) / kRow);
}

// Keeps the first row shown within the rows: no scrolling past the last page.
void ClampTop(HWND tv, TvData* d) {
  const int rows = static_cast<int>(VisibleRows(d).size());
  // With 10 rows of which 6 fit, top may be 0 to 4; when all fit it is 0. Counting at least one
  // row as visible lets the last row be reached in a window lower than a row.
  d->top = std::clamp(d->top, 0, std::max(0, rows - std::max(1, VisibleCount(tv))));
  InvalidateRect(tv, nullptr, TRUE);
}

// One dotted line of the tree: every other pixel, counted from the client origin as
// Windows' pattern is, so lines of neighbouring rows join into one dotted run.
void DottedLine(HDC hdc, int x1, int y1, int x2, int y2) {
  const COLORREF colour = SysColor(COLOR_GRAYTEXT);
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x)
      if (((x + y) & 1) == 0) SetPixel(hdc, x, y, colour);
}

bool HasNextSibling(TvData* d, HTREEITEM item) {
  auto& sib = Siblings(d, item);
  return !sib.empty() && sib.back() != item;
}

// TVS_HASLINES: the line from the item's parent (or, under TVS_LINESATROOT, from the
// sibling above) to the item, going on down to the next sibling, and the lines of the
// ancestors whose later siblings pass this row. Roots without TVS_LINESATROOT have none.
void PaintLines(HDC hdc, HWND tv, TvData* d, HTREEITEM item, int y) {
  const int atRoot = (StyleOf(tv) & TVS_LINESATROOT) ? 1 : 0;
  // The indent column holding this item's own line. It is -1 for a root without TVS_LINESATROOT,
  // which has nothing to draw.
  const int column = Depth(item) + atRoot - 1;
  if (column < 0) return;
  const int half = d->indent / 2, mid = y + kRow / 2;
  const int x = column * d->indent + half;
  const bool firstRoot = !item->parent && !d->roots.empty() && d->roots.front() == item;
  // The first root has nothing above it, so its line starts at mid-row; a last sibling's line
  // stops there, giving a corner instead of a crossing.
  DottedLine(hdc, x, firstRoot ? mid : y, x, HasNextSibling(d, item) ? y + kRow - 1 : mid);
  DottedLine(hdc, x, mid, (column + 1) * d->indent - 1, mid);
  // Each step up moves one column left. For an item at depth 2 with lines at the root, its own
  // column is 2, its parent's 1 and the root's 0; without them the root's would be -1 and the loop
  // ends first.
  int level = column - 1;
  for (HTREEITEM a = item->parent; a && level >= 0; a = a->parent, --level)
    if (HasNextSibling(d, a)) DottedLine(hdc, level * d->indent + half, y, level * d->indent + half, y + kRow - 1);
}

// Asks the parent at one stage of NM_CUSTOMDRAW; answers its CDRF_ flags.
LRESULT CustomDraw(HWND tv, NMTVCUSTOMDRAW& cd, DWORD stage, HDC hdc, RECT rc, HTREEITEM item, UINT state) {
  cd.nmcd.dwDrawStage = stage;
  cd.nmcd.hdc = hdc;
  cd.nmcd.rc = rc;
  cd.nmcd.dwItemSpec = reinterpret_cast<DWORD_PTR>(item);
  cd.nmcd.uItemState = state;
  cd.nmcd.lItemlParam = item ? item->param : 0;
  cd.iLevel = item ? Depth(item) : 0;
  return NotifyParentRecord(tv, &cd.nmcd.hdr, NM_CUSTOMDRAW);
}

// TVN_BEGINLABELEDIT or TVN_ENDLABELEDIT in the parent's form, with the item and `text`
// (null: the edit was cancelled); answers the parent's answer.
LRESULT NotifyLabel(HWND tv, TvData* d, HTREEITEM item, bool begin, const std::u16string* text) {
  return NotifyLabelEdit<NMTVDISPINFOA, NMTVDISPINFOW>(
      tv, d->ansiNotify, begin ? TVN_BEGINLABELEDITA : TVN_ENDLABELEDITA,
      begin ? TVN_BEGINLABELEDITW : TVN_ENDLABELEDITW, text, [&](auto& out) {
        out.mask = TVIF_HANDLE | TVIF_PARAM | TVIF_STATE | TVIF_TEXT;
        out.hItem = item;
        out.state = item->state;
        out.lParam = item->param;
      });
}

// The item has to be among the visible rows, or the result lies below the last one; BeginEdit
// opens the ancestors first for that reason. A row scrolled off above gets a negative y.
RECT LabelRect(HWND tv, TvData* d, HTREEITEM item) {
  auto rows = VisibleRows(d);
  auto at = std::find(rows.begin(), rows.end(), item);
  const int y = static_cast<int>(at - rows.begin() - d->top) * kRow;
  const RowParts p = Parts(tv, d, item);
  return RECT{p.label, y, p.label + 4 + static_cast<int>(TextOfItem(tv, item).size()) * 7, y + kRow};
}

// The end of an edit: TVN_ENDLABELEDIT, and the typed text taken when the parent answers
// TRUE (an item whose text is the parent's, LPSTR_TEXTCALLBACK, keeps asking it).
void FinishEdit(HWND tv, HTREEITEM item, HWND edit, bool cancelled) {
  TvData* d = ControlOf<TvData>(tv);
  // An edit that is no longer the tree's current one is ignored. BeginEdit relies on this after a
  // refusal: it clears d->edit before destroying the window, so no end is announced.
  if (!d || d->edit != edit) return;
  // Cleared before the parent is told, so a handler that deletes items or starts another edit does
  // not end this one a second time.
  d->edit = nullptr;
  d->editing = nullptr;
  InvalidateRect(tv, nullptr, FALSE);
  if (!Known(d, item)) return;
  const std::u16string text = LabelEditText(edit);
  const LRESULT keep = NotifyLabel(tv, d, item, false, cancelled ? nullptr : &text);
  // The parent may have destroyed the tree or deleted the item while answering, so both are
  // checked again before the text is stored.
  d = ControlOf<TvData>(tv);
  if (d && !cancelled && keep && Known(d, item) && !item->callback) item->text = text;
}

// Selects the item and puts an edit over its label, unless TVN_BEGINLABELEDIT refuses;
// answers the edit. The edit exists while the parent hears TVN_BEGINLABELEDIT
// (TVM_GETEDITCONTROL), as in Windows.
HWND BeginEdit(HWND tv, TvData* d, HTREEITEM item) {
  // An edit already open is finished, not cancelled, so its text is still offered to the parent.
  // That notification may remove the tree or the item, hence the checks that follow.
  if (d->edit) EndLabelEdit(d->edit, false);
  d = ControlOf<TvData>(tv);
  if (!d || !Known(d, item)) return nullptr;
  for (HTREEITEM p = item->parent; p; p = p->parent) Expand(tv, p, TVE_EXPAND);
  Select(tv, d, item, TVC_UNKNOWN);
  const std::u16string text = TextOfItem(tv, item);
  HWND edit = MakeLabelEdit(tv, LabelRect(tv, d, item), text,
                            [tv, item](HWND e, bool cancelled) { FinishEdit(tv, item, e, cancelled); });
  if (!edit) return nullptr;
  d->edit = edit;
  d->editing = item;
  if (NotifyLabel(tv, d, item, true, &text)) {
    // The parent may have ended this edit or begun another during the notification; only this
    // edit's own record is cleared.
    if ((d = ControlOf<TvData>(tv)) != nullptr && d->edit == edit) {
      d->edit = nullptr;
      d->editing = nullptr;
    }
    DestroyWindow(edit);  // refused: no TVN_ENDLABELEDIT follows
    return nullptr;
  }
  SetFocus(edit);
  InvalidateRect(tv, nullptr, FALSE);
  return edit;
}

// The tooltip of a TVS_INFOTIP tree: one tool, the tree itself, whose text the tree asks
// of its parent for the item under the pointer.
void MakeInfoTip(HWND tv) {
  HWND tip = CreateWindowExW(0, TOOLTIPS_CLASSW, u"", WS_POPUP | TTS_ALWAYSTIP, 0, 0, 0, 0, tv, nullptr, nullptr,
                             nullptr);
  // Looked up after the tooltip has been created, since creating a window runs other code.
  TvData* d = ControlOf<TvData>(tv);
  if (!tip || !d) return;
  d->tip = tip;
  TTTOOLINFOW tool{};
  tool.cbSize = sizeof tool;
  // With TTF_IDISHWND the id is the tree's handle, which HoverTip compares with its target. As
  // hwnd is the tree too, the request for the text arrives in the tree's own WM_NOTIFY.
  tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  tool.hwnd = tv;
  tool.uId = reinterpret_cast<UINT_PTR>(tv);
  tool.lpszText = LPSTR_TEXTCALLBACKW;
  SendMessageW(tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
}

// TVN_GETINFOTIP in the parent's form for the item, its text offered; answers the tip.
std::u16string InfoTip(HWND tv, TvData* d, HTREEITEM item) {
  auto ask = [&](auto info, auto buffer, UINT code) {
    // Gives the parent a buffer of exactly INFOTIPSIZE characters, cutting a longer text and
    // padding a shorter one.
    buffer.resize(INFOTIPSIZE);  // the offered text, then zeros
    info.pszText = buffer.data();
    info.cchTextMax = INFOTIPSIZE;
    info.hItem = item;
    info.lParam = item->param;
    NotifyParentRecord(tv, &info.hdr, code);
    // The last character is forced to zero, so the search below finds an end even if the parent
    // filled the buffer; the text is then cut at the first zero.
    buffer.back() = 0;
    buffer.erase(std::find(buffer.begin(), buffer.end(), 0), buffer.end());
    return buffer;
  };
  const std::u16string text = TextOfItem(tv, item);
  if (d->ansiNotify) return Wide(ask(NMTVGETINFOTIPA{}, Narrow(text), TVN_GETINFOTIPA).c_str());
  return ask(NMTVGETINFOTIPW{}, text, TVN_GETINFOTIPW);
}

void PaintTree(HWND tv, TvData* d) {
  PAINTSTRUCT ps;
  HDC hdc = BeginPaint(tv, &ps);
  RECT r;
  GetClientRect(tv, &r);
  FillRect(hdc, &r, GetSysColorBrush(COLOR_WINDOW));
  HFONT font = FontOf(tv);
  HGDIOBJ old = SelectObject(hdc, font ? font : DefaultGuiFont());
  SetBkMode(hdc, TRANSPARENT);
  NMTVCUSTOMDRAW cd{};
  const LRESULT paintAnswer = CustomDraw(tv, cd, CDDS_PREPAINT, hdc, r, nullptr, 0);
  // The parent may draw the whole tree itself or destroy it while answering. The font is put back
  // and EndPaint called either way, as BeginPaint requires.
  if (!ControlOf<TvData>(tv) || (paintAnswer & CDRF_SKIPDEFAULT)) {
    SelectObject(hdc, old);
    EndPaint(tv, &ps);
    return;
  }
  auto rows = VisibleRows(d);
  for (int i = d->top; i < static_cast<int>(rows.size()); ++i) {
    HTREEITEM item = rows[static_cast<size_t>(i)];
    const int y = (i - d->top) * kRow;
    if (y >= r.bottom) break;
    RowParts p = Parts(tv, d, item);
    // While an item is the drop target it alone shows as selected, in the active colours.
    const bool selected = d->drop ? item == d->drop
                                  : item == d->selected && (d->focused || (StyleOf(tv) & TVS_SHOWSELALWAYS));
    const bool active = d->drop || d->focused;
    COLORREF text = SysColor(selected && active ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT);
    COLORREF textBack = selected ? SysColor(active ? COLOR_HIGHLIGHT : COLOR_BTNFACE) : CLR_NONE;
    // Kept so that a font the parent selects for one item is taken out again before the next row
    // is drawn.
    HGDIOBJ itemFont = GetCurrentObject(hdc, OBJ_FONT);
    bool notifyPost = false;
    if (paintAnswer & CDRF_NOTIFYITEMDRAW) {
      cd = NMTVCUSTOMDRAW{};
      cd.clrText = text;
      // An unselected row has no label background of its own (CLR_NONE), but the parent is shown
      // the window colour. A background is then filled only if the parent returns a colour other
      // than the one offered.
      cd.clrTextBk = selected ? textBack : SysColor(COLOR_WINDOW);
      UINT state = (item == d->selected ? CDIS_SELECTED : 0) | (item == d->selected && d->focused ? CDIS_FOCUS : 0);
      const LRESULT answer = CustomDraw(tv, cd, CDDS_ITEMPREPAINT, hdc, RECT{0, y, r.right, y + kRow}, item, state);
      d = ControlOf<TvData>(tv);
      if (!d) break;
      if (answer & CDRF_SKIPDEFAULT) continue;
      notifyPost = (answer & CDRF_NOTIFYPOSTPAINT) != 0;
      text = cd.clrText;
      if (cd.clrTextBk != (selected ? textBack : SysColor(COLOR_WINDOW)) && cd.clrTextBk != CLR_DEFAULT) textBack = cd.clrTextBk;
      // Without CDRF_NEWFONT in the answer, a font the parent left selected is not used for the
      // item.
      if (!(answer & CDRF_NEWFONT)) SelectObject(hdc, itemFont);
    }
    if (StyleOf(tv) & TVS_HASLINES) PaintLines(hdc, tv, d, item, y);
    // A root without TVS_LINESATROOT has a negative button position, so it gets no button.
    if ((StyleOf(tv) & TVS_HASBUTTONS) && HasChildren(item) && p.button >= 0) {
      RECT box{p.button + 4, y + 4, p.button + 13, y + 13};
      FillRect(hdc, &box, GetSysColorBrush(COLOR_WINDOW));
      FrameRect(hdc, &box, GetSysColorBrush(COLOR_BTNSHADOW));
      RECT minus{box.left + 2, y + 8, box.right - 2, y + 9};
      FillRect(hdc, &minus, GetSysColorBrush(COLOR_WINDOWTEXT));
      // Both signs share the horizontal bar; a collapsed item adds the upright one, which turns
      // the minus into a plus.
      if (!(item->state & TVIS_EXPANDED)) {
        RECT plus{p.button + 8, box.top + 2, p.button + 9, box.bottom - 2};
        FillRect(hdc, &plus, GetSysColorBrush(COLOR_WINDOWTEXT));
      }
    }
    // Number 0 means no state image, so the picture at index 0 of a state list is not drawn. A
    // state list, when set, takes the place of the drawn check box.
    const UINT stateImage = (item->state & TVIS_STATEIMAGEMASK) >> 12;
    if (d->lists[TVSIL_STATE] && stateImage > 0) {
      ImageList_Draw(d->lists[TVSIL_STATE], static_cast<int>(stateImage), hdc, p.state, y, ILD_NORMAL);
    } else if ((StyleOf(tv) & TVS_CHECKBOXES) && stateImage > 0) {
      RECT box{p.state + 1, y + 1, p.state + 14, y + 14};
      RECT e = box;
      DrawEdge(hdc, &e, EDGE_SUNKEN, BF_RECT);
      // The tick is 7 columns wide and 3 pixels thick. Its offsets from the top run 2, 3, 4, 5, 4,
      // 3, 2: down to the fourth column and up again.
      if (stateImage == 2)
        for (int k = 0; k < 7; ++k)
          for (int t = 0; t < 3; ++t)
            SetPixel(hdc, box.left + 3 + k, box.top + 3 + (k < 3 ? 2 + k : 6 - (k - 2)) + t, SysColor(COLOR_WINDOWTEXT));
    }
    if (d->lists[TVSIL_NORMAL])
      ImageList_Draw(d->lists[TVSIL_NORMAL], item == d->selected ? item->selectedImage : item->image, hdc, p.icon, y,
                     ILD_TRANSPARENT);
    const std::u16string label = TextOfItem(tv, item);
    SIZE size{};
    GetTextExtentPoint32W(hdc, label.c_str(), static_cast<int>(label.size()), &size);
    RECT box{p.label, y, p.label + size.cx + 4, y + kRow};
    if (textBack != CLR_NONE) {
      HBRUSH back = CreateSolidBrush(textBack);
      FillRect(hdc, &box, back);
      DeleteObject(back);
    }
    SetTextColor(hdc, text);
    RECT t = box;
    t.left += 2;
    // The edit control stands over this label, and a longer old text would show beside it.
    if (!(d->editing && d->editing == item))
      DrawTextW(hdc, label.c_str(), static_cast<int>(label.size()), &t, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    if (item == d->selected && d->focused) DrawFocusRect(hdc, &box);
    SelectObject(hdc, itemFont);
    if (notifyPost) {
      CustomDraw(tv, cd, CDDS_ITEMPOSTPAINT, hdc, RECT{0, y, r.right, y + kRow}, item, 0);
      d = ControlOf<TvData>(tv);
      if (!d) break;
    }
  }
  // d is null when the tree went away during a row's notification; the DC must still be restored
  // and the paint ended.
  if (d && (paintAnswer & CDRF_NOTIFYPOSTPAINT)) CustomDraw(tv, cd, CDDS_POSTPAINT, hdc, r, nullptr, 0);
  SelectObject(hdc, old);
  EndPaint(tv, &ps);
}

LRESULT TreeViewMessage(HWND tv, UINT message, WPARAM wParam, LPARAM lParam) {
  TvData* d = ControlOf<TvData>(tv);
  // Comes before the null test, since this message is what creates the data. The style is read
  // afterwards because MakeInfoTip stores its window in that data.
  if (message == WM_CREATE) {
    auto data = std::make_unique<TvData>();
    data->ansiNotify = ParentWantsAnsi(tv);
    SetControl(tv, std::move(data));
    if (StyleOf(tv) & TVS_INFOTIP) MakeInfoTip(tv);
    return 0;
  }
  if (message == WM_NOTIFYFORMAT && d) {
    if (lParam == NF_REQUERY) d->ansiNotify = ParentWantsAnsi(tv);
    return d->ansiNotify ? NFR_ANSI : NFR_UNICODE;
  }
  if (!d) return DefWindowProcW(tv, message, wParam, lParam);
  // Turns a handle from a caller into an item, or null if the tree does not hold it. It captures d
  // by reference, so it follows when d is fetched again.
  auto item = [&](LPARAM h) -> HTREEITEM {
    auto* p = reinterpret_cast<HTREEITEM>(h);
    return Known(d, p) ? p : nullptr;
  };
  switch (message) {
    case TVM_INSERTITEMW: {
      auto* in = reinterpret_cast<const TVINSERTSTRUCTW*>(lParam);
      if (!in) return 0;
      HTREEITEM parent = in->hParent == TVI_ROOT || !in->hParent ? nullptr : item(reinterpret_cast<LPARAM>(in->hParent));
      // A parent that was named but is not in the tree makes the insertion fail, instead of
      // quietly adding a root.
      if (in->hParent && in->hParent != TVI_ROOT && !parent) return 0;
      auto node = std::make_unique<_TREEITEM>();
      node->parent = parent;
      const TVITEMW& t = in->item;
      if (t.mask & TVIF_TEXT) {
        node->callback = t.pszText == LPSTR_TEXTCALLBACKW;
        if (t.pszText && !node->callback) node->text = t.pszText;
      }
      if (t.mask & TVIF_IMAGE) node->image = t.iImage;
      if (t.mask & TVIF_SELECTEDIMAGE) node->selectedImage = t.iSelectedImage;
      if (t.mask & TVIF_PARAM) node->param = t.lParam;
      if (t.mask & TVIF_CHILDREN) node->cChildren = t.cChildren;
      // Only bits named in stateMask are taken, and TVIS_SELECTED is dropped: an item becomes
      // selected through Select, with its notifications.
      if (t.mask & TVIF_STATE) node->state = t.state & t.stateMask & ~static_cast<UINT>(TVIS_SELECTED);
      if ((StyleOf(tv) & TVS_CHECKBOXES) && !(node->state & TVIS_STATEIMAGEMASK)) node->state |= 1u << 12;
      HTREEITEM h = node.get();
      auto& sib = parent ? parent->children : d->roots;
      if (in->hInsertAfter == TVI_FIRST) {
        sib.insert(sib.begin(), h);
      } else if (in->hInsertAfter == TVI_SORT) {
        // Goes before the first sibling whose text is greater, ignoring case, and so after equal
        // ones. This gives a sorted list only if the siblings were in order before.
        auto at = std::find_if(sib.begin(), sib.end(), [&](HTREEITEM o) { return Upper(o->text) > Upper(h->text); });
        sib.insert(at, h);
      } else {
        // A sibling that is not found, TVI_LAST included, puts the item at the end.
        auto at = std::find(sib.begin(), sib.end(), in->hInsertAfter);
        sib.insert(at == sib.end() ? sib.end() : at + 1, h);
      }
      d->items.push_back(std::move(node));
      InvalidateRect(tv, nullptr, TRUE);
      return reinterpret_cast<LRESULT>(h);
    }
    case TVM_EDITLABELW: {
      HTREEITEM h = item(lParam);
      return h ? reinterpret_cast<LRESULT>(BeginEdit(tv, d, h)) : 0;
    }
    case TVM_GETEDITCONTROL:
      return reinterpret_cast<LRESULT>(d->edit);
    case TVM_ENDEDITLABELNOW:
      if (!d->edit) return FALSE;
      EndLabelEdit(d->edit, wParam != 0);
      return TRUE;
    case TVM_DELETEITEM: {
      // An open edit refers to its item, so it is cancelled before anything is freed. The parent
      // hears of that, which is why d is fetched again.
      if (d->edit) {
        EndLabelEdit(d->edit, true);
        if (!(d = ControlOf<TvData>(tv))) return FALSE;
      }
      // A null handle means the whole tree, as TVI_ROOT does.
      if (reinterpret_cast<HTREEITEM>(lParam) == TVI_ROOT || !lParam) {
        d->roots.clear();
        d->items.clear();
        d->selected = d->drop = d->hovered = d->pressItem = nullptr;
        d->top = 0;
      } else if (HTREEITEM h = item(lParam)) {
        Delete(d, h);
      } else {
        return FALSE;
      }
      InvalidateRect(tv, nullptr, TRUE);
      return TRUE;
    }
    case TVM_GETCOUNT:
      return static_cast<LRESULT>(d->items.size());
    case TVM_GETNEXTITEM: {
      HTREEITEM h = item(lParam);
      switch (wParam) {
        case TVGN_ROOT: return d->roots.empty() ? 0 : reinterpret_cast<LRESULT>(d->roots.front());
        case TVGN_CARET: return reinterpret_cast<LRESULT>(d->selected);
        case TVGN_DROPHILITE: return reinterpret_cast<LRESULT>(d->drop);
        case TVGN_LASTVISIBLE: {  // the last row an expansion shows, in view or not
          auto rows = VisibleRows(d);
          return rows.empty() ? 0 : reinterpret_cast<LRESULT>(rows.back());
        }
        case TVGN_CHILD:
          if (!lParam || reinterpret_cast<HTREEITEM>(lParam) == TVI_ROOT) return d->roots.empty() ? 0 : reinterpret_cast<LRESULT>(d->roots.front());
          return h && !h->children.empty() ? reinterpret_cast<LRESULT>(h->children.front()) : 0;
        case TVGN_PARENT: return h ? reinterpret_cast<LRESULT>(h->parent) : 0;
        case TVGN_NEXT:
        case TVGN_PREVIOUS: {
          if (!h) return 0;
          auto& sib = Siblings(d, h);
          auto at = std::find(sib.begin(), sib.end(), h);
          if (wParam == TVGN_NEXT) return at + 1 < sib.end() ? reinterpret_cast<LRESULT>(*(at + 1)) : 0;
          return at > sib.begin() ? reinterpret_cast<LRESULT>(*(at - 1)) : 0;
        }
        case TVGN_FIRSTVISIBLE: {
          auto rows = VisibleRows(d);
          return d->top < static_cast<int>(rows.size()) ? reinterpret_cast<LRESULT>(rows[static_cast<size_t>(d->top)]) : 0;
        }
        case TVGN_NEXTVISIBLE:
        case TVGN_PREVIOUSVISIBLE: {
          auto rows = VisibleRows(d);
          auto at = std::find(rows.begin(), rows.end(), h);
          // An item hidden under a collapsed ancestor has no row, and so no visible neighbour.
          if (at == rows.end()) return 0;
          if (wParam == TVGN_NEXTVISIBLE) return at + 1 < rows.end() ? reinterpret_cast<LRESULT>(*(at + 1)) : 0;
          return at > rows.begin() ? reinterpret_cast<LRESULT>(*(at - 1)) : 0;
        }
        default: return 0;
      }
    }
    case TVM_SELECTITEM: {
      HTREEITEM h = lParam ? item(lParam) : nullptr;
      // Zero clears the selection or the drop mark, but a handle that is not in the tree is an
      // error.
      if (lParam && !h) return FALSE;
      if (wParam == TVGN_CARET) return Select(tv, d, h, TVC_UNKNOWN);
      if (wParam == TVGN_DROPHILITE) {
        // At most one item carries the drop mark, so it is taken off the old one first. Unlike the
        // caret, this sends no notification.
        if (d->drop) d->drop->state &= ~static_cast<UINT>(TVIS_DROPHILITED);
        d->drop = h;
        if (h) h->state |= TVIS_DROPHILITED;
        InvalidateRect(tv, nullptr, FALSE);
        return TRUE;
      }
      if (wParam == TVGN_FIRSTVISIBLE && h) {  // its row at the top, as far as the rows allow
        for (HTREEITEM p = h->parent; p; p = p->parent) Expand(tv, p, TVE_EXPAND);
        auto rows = VisibleRows(d);
        d->top = static_cast<int>(std::find(rows.begin(), rows.end(), h) - rows.begin());
        ClampTop(tv, d);
        return TRUE;
      }
      ReportUnimplemented("SysTreeView32 TVM_SELECTITEM code " + std::to_string(wParam));
      return FALSE;
    }
    case TVM_GETVISIBLECOUNT:
      return VisibleCount(tv);
    case TVM_EXPAND: {
      HTREEITEM h = item(lParam);
      // The two low bits hold the action: 1 collapse, 2 expand, 3 toggle.
      return h ? Expand(tv, h, static_cast<UINT>(wParam) & 3) : FALSE;
    }
    case TVM_ENSUREVISIBLE: {
      HTREEITEM h = item(lParam);
      if (!h) return FALSE;
      for (HTREEITEM p = h->parent; p; p = p->parent) Expand(tv, p, TVE_EXPAND);
      auto rows = VisibleRows(d);
      const int row = static_cast<int>(std::find(rows.begin(), rows.end(), h) - rows.begin());
      // Scrolls no further than needed. With 6 rows visible and top 0, row 12 gives top 7, which
      // makes it the last full row; a row already in view moves nothing.
      if (row < d->top) d->top = row;
      else if (row >= d->top + VisibleCount(tv)) d->top = row - VisibleCount(tv) + 1;
      ClampTop(tv, d);
      return TRUE;
    }
    case WM_VSCROLL: {
      const int page = std::max(1, VisibleCount(tv));
      switch (LOWORD(wParam)) {
        case SB_LINEDOWN: ++d->top; break;
        // May reach -1 here, and the cases below may overshoot the end; ClampTop after the switch
        // brings top back into range.
        case SB_LINEUP: --d->top; break;
        case SB_PAGEDOWN: d->top += page; break;
        case SB_PAGEUP: d->top -= page; break;
        case SB_TOP: d->top = 0; break;
        case SB_BOTTOM: d->top = static_cast<int>(VisibleRows(d).size()); break;
        case SB_THUMBPOSITION:
        case SB_THUMBTRACK: d->top = static_cast<short>(HIWORD(wParam)); break;
        default: break;
      }
      ClampTop(tv, d);
      return 0;
    }
    case TVM_GETITEMW:
    case TVM_SETITEMW: {
      auto* t = reinterpret_cast<TVITEMW*>(lParam);
      HTREEITEM h = t ? item(reinterpret_cast<LPARAM>(t->hItem)) : nullptr;
      if (!h) return FALSE;
      if (message == TVM_SETITEMW) {
        if (t->mask & TVIF_TEXT) {
          h->callback = t->pszText == LPSTR_TEXTCALLBACKW;
          h->text = t->pszText && !h->callback ? std::u16string(t->pszText) : std::u16string();
        }
        if (t->mask & TVIF_IMAGE) h->image = t->iImage;
        if (t->mask & TVIF_SELECTEDIMAGE) h->selectedImage = t->iSelectedImage;
        if (t->mask & TVIF_PARAM) h->param = t->lParam;
        if (t->mask & TVIF_CHILDREN) h->cChildren = t->cChildren;
        // Replaces the bits in stateMask and keeps the rest: state 0x2020 with mask 0xF000 and new
        // state 0x1000 becomes 0x1020. TVIS_SELECTED cannot be changed this way.
        if (t->mask & TVIF_STATE)
          h->state = (h->state & ~(t->stateMask & ~static_cast<UINT>(TVIS_SELECTED))) |
                     (t->state & t->stateMask & ~static_cast<UINT>(TVIS_SELECTED));
        InvalidateRect(tv, nullptr, FALSE);
        return TRUE;
      }
      if ((t->mask & TVIF_TEXT) && t->pszText && t->cchTextMax > 0) {
        const std::u16string text = TextOfItem(tv, h);
        // A longer text is cut to leave room for the terminator: cchTextMax of 10 yields at most 9
        // characters.
        const size_t n = std::min(text.size(), static_cast<size_t>(t->cchTextMax - 1));
        std::copy_n(text.data(), n, t->pszText);
        t->pszText[n] = 0;
      }
      if (t->mask & TVIF_IMAGE) t->iImage = h->image;
      if (t->mask & TVIF_SELECTEDIMAGE) t->iSelectedImage = h->selectedImage;
      if (t->mask & TVIF_PARAM) t->lParam = h->param;
      if (t->mask & TVIF_CHILDREN) t->cChildren = HasChildren(h) ? 1 : 0;
      if (t->mask & TVIF_STATE) t->state = h->state & t->stateMask;
      return TRUE;
    }
    case TVM_GETITEMSTATE: {
      HTREEITEM h = item(static_cast<LPARAM>(wParam));
      return h ? static_cast<LRESULT>(h->state & static_cast<UINT>(lParam)) : 0;
    }
    case TVM_SETIMAGELIST: {
      if (wParam > 2) return 0;
      HIMAGELIST old = d->lists[wParam];
      // The previous list goes back to the caller, and nothing here destroys it.
      d->lists[wParam] = reinterpret_cast<HIMAGELIST>(lParam);
      InvalidateRect(tv, nullptr, TRUE);
      return reinterpret_cast<LRESULT>(old);
    }
    case TVM_GETIMAGELIST:
      return wParam <= 2 ? reinterpret_cast<LRESULT>(d->lists[wParam]) : 0;
    case TVM_GETINDENT:
      return d->indent;
    case TVM_SETINDENT:
      d->indent = std::max(8, static_cast<int>(wParam));
      return 0;
    case TVM_SORTCHILDREN: {
      HTREEITEM h = lParam && reinterpret_cast<HTREEITEM>(lParam) != TVI_ROOT ? item(lParam) : nullptr;
      auto& list = h ? h->children : d->roots;
      // Sorts one level, ignoring case, and keeps equal texts in their order. For callback items
      // each comparison asks the parent for the text.
      std::stable_sort(list.begin(), list.end(), [&](HTREEITEM a, HTREEITEM b) {
        return Upper(TextOfItem(tv, a)) < Upper(TextOfItem(tv, b));
      });
      InvalidateRect(tv, nullptr, TRUE);
      return TRUE;
    }
    case TVM_HITTEST: {
      auto* info = reinterpret_cast<TVHITTESTINFO*>(lParam);
      if (!info) return 0;
      info->hItem = HitTest(tv, d, info->pt, &info->flags);
      return reinterpret_cast<LRESULT>(info->hItem);
    }
    case TVM_GETITEMRECT: {
      auto* r = reinterpret_cast<RECT*>(lParam);
      if (!r) return FALSE;
      HTREEITEM h = nullptr;
      // On input the caller's RECT holds the item handle in its first bytes, as TVM_GETITEMRECT
      // defines; it is copied out before the answer overwrites it.
      std::memcpy(&h, r, sizeof h);
      if (!Known(d, h)) return FALSE;
      auto rows = VisibleRows(d);
      auto at = std::find(rows.begin(), rows.end(), h);
      if (at == rows.end()) return FALSE;
      const int y = static_cast<int>(at - rows.begin() - d->top) * kRow;
      RECT client;
      GetClientRect(tv, &client);
      RowParts p = Parts(tv, d, h);
      *r = wParam ? RECT{p.label, y, p.label + 4 + static_cast<int>(TextOfItem(tv, h).size()) * 7, y + kRow}
                  : RECT{0, y, client.right, y + kRow};
      return TRUE;
    }
    case TVM_GETTOOLTIPS:
      return reinterpret_cast<LRESULT>(d->tip);
    case WM_NOTIFY: {
      // Its own tooltip asks for the text of the item under the pointer.
      auto* head = reinterpret_cast<NMHDR*>(lParam);
      if (!head || !d->tip || head->hwndFrom != d->tip || head->code != TTN_GETDISPINFOW) return 0;
      auto* info = reinterpret_cast<NMTTDISPINFOW*>(lParam);
      d->tipText = d->hovered && Known(d, d->hovered) ? InfoTip(tv, d, d->hovered) : std::u16string();
      if ((d = ControlOf<TvData>(tv)) == nullptr) return 0;
      // The pointer stays good until the next request replaces tipText; ToolText copies the text
      // at once.
      info->lpszText = d->tipText.data();
      return 0;
    }
    case WM_DESTROY:
      if (d->tip) DestroyWindow(d->tip);
      d->tip = nullptr;
      return 0;
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_LBUTTONDOWN: {
      SetFocus(tv);
      if (!(d = ControlOf<TvData>(tv))) return 0;
      UINT flags = 0;
      POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      HTREEITEM h = HitTest(tv, d, pt, &flags);
      d->pressed = true;
      d->pressAt = pt;
      d->pressItem = h && (flags & TVHT_ONITEM) ? h : nullptr;
      // Has to be worked out before Select below. Afterwards the pressed item would count as
      // selected, and a first click would open the label for editing.
      d->pressOnSelected = h && h == d->selected && (flags & TVHT_ONITEMLABEL);
      d->dragged = false;
      if (h && (flags & TVHT_ONITEMBUTTON)) Expand(tv, h, TVE_TOGGLE);
      else if (h && (flags & TVHT_ONITEMSTATEICON) && (StyleOf(tv) & TVS_CHECKBOXES)) ToggleCheck(tv, h);
      // The button is not part of TVHT_ONITEM, so expanding does not select; a click on the state
      // icon toggles the check and selects as well.
      if (h && (flags & (TVHT_ONITEM | TVHT_ONITEMRIGHT))) Select(tv, d, h, TVC_BYMOUSE);
      return 0;
    }
    case WM_MOUSEMOVE: {
      // A press on an item that moves beyond the drag distance with the button held is a
      // drag: TVN_BEGINDRAG once; the button going up then edits nothing.
      const POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      UINT over = 0;
      HTREEITEM under = HitTest(tv, d, pt, &over);
      // The tooltip's text is later asked for this item; over the indent, the button or the space
      // beside the label there is none.
      d->hovered = under && (over & TVHT_ONITEM) ? under : nullptr;
      if (!d->pressed || !(wParam & MK_LBUTTON) || d->dragged || !d->pressItem || !Known(d, d->pressItem)) return 0;
      if (std::abs(pt.x - d->pressAt.x) <= GetSystemMetrics(SM_CXDRAG) &&
          std::abs(pt.y - d->pressAt.y) <= GetSystemMetrics(SM_CYDRAG))
        return 0;
      // Set ahead of the style test, so that a drag which TVS_DISABLEDRAGDROP keeps silent still
      // stops the label edit on release.
      d->dragged = true;
      if (StyleOf(tv) & TVS_DISABLEDRAGDROP) return 0;
      NMTREEVIEWW n{};
      n.action = TVC_BYMOUSE;
      n.itemNew = Describe(d->pressItem);
      // The point of the press, not the present one, which is already some pixels away.
      n.ptDrag = d->pressAt;
      NotifyParentRecord(tv, &n.hdr, d->ansiNotify ? TVN_BEGINDRAGA : TVN_BEGINDRAGW);
      return 0;
    }
    case WM_LBUTTONUP: {
      // Decided before NM_CLICK is sent, because the parent may change the selection while
      // handling it. The item is looked up once more before the edit begins.
      const bool edit = d->pressed && !d->dragged && d->pressOnSelected && d->pressItem == d->selected &&
                        (StyleOf(tv) & TVS_EDITLABELS);
      HTREEITEM h = d->pressItem;
      d->pressed = false;
      NMHDR head{};
      NotifyParentRecord(tv, &head, NM_CLICK);
      // A click on the label of the item that was already selected edits it.
      if (edit && (d = ControlOf<TvData>(tv)) != nullptr && Known(d, h)) BeginEdit(tv, d, h);
      return 0;
    }
    case WM_LBUTTONDBLCLK: {
      NMHDR h{};
      NotifyParentRecord(tv, &h, NM_DBLCLK);
      return 0;
    }
    case WM_KEYDOWN: {
      struct {
        NMHDR hdr;
        WORD wVKey;
        UINT flags;
      } key{};
      key.wVKey = static_cast<WORD>(wParam);
      NotifyParentRecord(tv, &key.hdr, TVN_KEYDOWN);
      auto rows = VisibleRows(d);
      auto at = std::find(rows.begin(), rows.end(), d->selected);
      // Down goes to the first row when nothing is selected or the selected item has no row; on
      // the last row it picks the same item, which Select treats as no change.
      if (wParam == VK_DOWN && !rows.empty()) Select(tv, d, at == rows.end() ? rows.front() : (at + 1 < rows.end() ? *(at + 1) : *at), TVC_BYKEYBOARD);
      else if (wParam == VK_UP && at != rows.end() && at > rows.begin()) Select(tv, d, *(at - 1), TVC_BYKEYBOARD);
      else if (wParam == VK_RIGHT && d->selected && HasChildren(d->selected)) Expand(tv, d->selected, TVE_EXPAND);
      else if (wParam == VK_LEFT && d->selected) {
        // Left first closes an open item; pressed again on the closed one it moves to the parent.
        if (d->selected->state & TVIS_EXPANDED) Expand(tv, d->selected, TVE_COLLAPSE);
        else if (d->selected->parent) Select(tv, d, d->selected->parent, TVC_BYKEYBOARD);
      } else if (wParam == VK_SPACE && d->selected && (StyleOf(tv) & TVS_CHECKBOXES)) {
        ToggleCheck(tv, d->selected);
      }
      return 0;
    }
    case WM_SETFOCUS:
    case WM_KILLFOCUS: {
      // Focus changes the colours of the selected row, and without TVS_SHOWSELALWAYS whether it
      // shows at all, so the tree is redrawn.
      d->focused = message == WM_SETFOCUS;
      InvalidateRect(tv, nullptr, FALSE);
      NMHDR h{};
      NotifyParentRecord(tv, &h, message == WM_SETFOCUS ? NM_SETFOCUS : NM_KILLFOCUS);
      return 0;
    }
    case WM_SETFONT:
      With(tv, [&](Window& w) { w.font = reinterpret_cast<HFONT>(wParam); });
      if (lParam) InvalidateRect(tv, nullptr, TRUE);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(FontOf(tv));
    case WM_PAINT:
      PaintTree(tv, d);
      return 0;
    case WM_ERASEBKGND:
      // PaintTree fills the client area itself.
      return 1;
    default:
      return DefWindowProcW(tv, message, wParam, lParam);
  }
}

}  // namespace

// As Windows' tree view, which adds its vertical bar itself: shown while the rows do not
// fit, hidden otherwise and under TVS_NOSCROLL, brought up to date after each message.
LRESULT CALLBACK TreeViewProc(HWND tv, UINT message, WPARAM wParam, LPARAM lParam) {
  const LRESULT result = TreeViewMessage(tv, message, wParam, lParam);
  // Fitting the bar during a paint could cause another paint, and a window being destroyed needs
  // no bar.
  if (message == WM_PAINT || message == WM_NCDESTROY || message == WM_DESTROY) return result;
  if (TvData* d = ControlOf<TvData>(tv)) {
    const int rows = static_cast<int>(VisibleRows(d).size());
    // ClampTop invalidates the window, so it is called only when top is past the last page;
    // calling it after each message would repaint the tree without end.
    if (d->top > std::max(0, rows - std::max(1, VisibleCount(tv)))) ClampTop(tv, d);  // rows collapsed
    FitScrollBar(tv, SB_VERT, (StyleOf(tv) & TVS_NOSCROLL) ? 0 : rows, VisibleCount(tv), d->top, false);
  }
  return result;
}

}  // namespace wnd
