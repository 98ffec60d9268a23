// A tree view's lines, custom drawing, label editing and drags, as Windows' tree view has
// them.
#include <windows.h>

#include "win/commctrl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "picture_pixels.h"
#include "platform/ui.h"
#include "zotest.h"

namespace {

using pixels::PixelOf;

struct Note {
  UINT code;
  std::u16string text;  // the label edit's text; "(null)" when cancelled
  LPARAM param;
  bool operator==(const Note& o) const { return code == o.code && text == o.text && param == o.param; }
};
std::ostream& operator<<(std::ostream& os, const Note& n) {
  return os << "{" << static_cast<int>(n.code) << ", " << std::string(n.text.begin(), n.text.end()) << ", " << n.param
            << "}";
}

// What the parent heard and how it answers.
struct Parent {
  std::vector<Note> notes;
  std::vector<DWORD> stages;
  LRESULT prepaint = CDRF_NOTIFYITEMDRAW;
  LPARAM blue = 0;  // the item drawn in blue text
  LPARAM skip = 0;  // the item the parent draws itself (CDRF_SKIPDEFAULT)
  BOOL refuseBegin = FALSE;
  BOOL keepText = TRUE;
  HWND editDuringBegin = nullptr;
  std::u16string tip;  // the info tip the parent writes; empty: it keeps the offered text
} g_parent;

LRESULT CALLBACK ParentProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_NOTIFY) return DefWindowProcW(window, message, wParam, lParam);
  auto* head = reinterpret_cast<NMHDR*>(lParam);
  if (head->code == NM_CUSTOMDRAW) {
    auto* cd = reinterpret_cast<NMTVCUSTOMDRAW*>(lParam);
    g_parent.stages.push_back(cd->nmcd.dwDrawStage);
    if (cd->nmcd.dwDrawStage == CDDS_PREPAINT) return g_parent.prepaint;
    if (cd->nmcd.dwDrawStage != CDDS_ITEMPREPAINT) return CDRF_DODEFAULT;
    if (g_parent.skip && cd->nmcd.lItemlParam == g_parent.skip) return CDRF_SKIPDEFAULT;
    if (cd->nmcd.lItemlParam == g_parent.blue && !(cd->nmcd.uItemState & CDIS_SELECTED)) cd->clrText = RGB(0, 0, 255);
    return CDRF_DODEFAULT;
  }
  if (head->code == TVN_BEGINLABELEDITW || head->code == TVN_ENDLABELEDITW) {
    auto* info = reinterpret_cast<NMTVDISPINFOW*>(lParam);
    g_parent.notes.push_back({head->code, info->item.pszText ? info->item.pszText : u"(null)", info->item.lParam});
    if (head->code == TVN_BEGINLABELEDITW) {
      g_parent.editDuringBegin = reinterpret_cast<HWND>(SendMessageW(head->hwndFrom, TVM_GETEDITCONTROL, 0, 0));
      return g_parent.refuseBegin;
    }
    return g_parent.keepText;
  }
  if (head->code == TVN_GETINFOTIPW) {
    auto* info = reinterpret_cast<NMTVGETINFOTIPW*>(lParam);
    g_parent.notes.push_back({head->code, info->pszText, info->lParam});
    if (!g_parent.tip.empty()) {
      const size_t n = std::min<size_t>(g_parent.tip.size(), static_cast<size_t>(info->cchTextMax - 1));
      std::copy_n(g_parent.tip.data(), n, info->pszText);
      info->pszText[n] = 0;
    }
    return 0;
  }
  if (head->code == TVN_BEGINDRAGW) {
    auto* n = reinterpret_cast<NMTREEVIEWW*>(lParam);
    g_parent.notes.push_back({head->code, u"", n->itemNew.lParam});
  }
  return 0;
}

struct Tree {
  HWND parent = nullptr;
  HWND tv = nullptr;
  HTREEITEM root = nullptr, a = nullptr, b = nullptr, c = nullptr, other = nullptr;

  explicit Tree(DWORD style) {
    g_parent = Parent{};
    WNDCLASSW wc{};
    wc.lpfnWndProc = ParentProc;
    wc.lpszClassName = u"ZoTreeOwner";
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    RegisterClassW(&wc);
    parent = CreateWindowExW(0, u"ZoTreeOwner", u"", WS_POPUP | WS_VISIBLE, 0, 0, 200, 130, nullptr, nullptr,
                             nullptr, nullptr);
    tv = CreateWindowExW(WS_EX_CLIENTEDGE, WC_TREEVIEWW, u"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | style, 5, 5, 190,
                         120, parent, reinterpret_cast<HMENU>(1077), nullptr, nullptr);
    SendMessageW(tv, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
    root = Insert(TVI_ROOT, u"Favourites", 1);
    a = Insert(root, u"Office", 2);
    b = Insert(a, u"Printer A", 3);
    c = Insert(root, u"Printer B", 4);
    other = Insert(TVI_ROOT, u"Recent", 5);
    SendMessageW(tv, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(root));
    SendMessageW(tv, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(a));
  }
  ~Tree() { DestroyWindow(parent); }

  HTREEITEM Insert(HTREEITEM under, const char16_t* text, LPARAM key) {
    TVINSERTSTRUCTW in{};
    in.hParent = under;
    in.hInsertAfter = TVI_LAST;
    in.item.mask = TVIF_TEXT | TVIF_PARAM;
    in.item.pszText = const_cast<LPWSTR>(text);
    in.item.lParam = key;
    return reinterpret_cast<HTREEITEM>(SendMessageW(tv, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&in)));
  }
  std::u16string TextOf(HTREEITEM item) const {
    WCHAR text[64] = {};
    TVITEMW t{};
    t.mask = TVIF_TEXT;
    t.hItem = item;
    t.pszText = text;
    t.cchTextMax = 64;
    SendMessageW(tv, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&t));
    return text;
  }
  POINT LabelOf(HTREEITEM item) const {
    RECT r{};
    std::memcpy(&r, &item, sizeof item);
    SendMessageW(tv, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&r));
    return POINT{r.left + 4, (r.top + r.bottom) / 2};
  }
  void Press(POINT at) const { PostMessageW(tv, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y)); }
  void Release(POINT at) const {
    PostMessageW(tv, WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
    platform::PumpMessages();
  }
};

bool RowHasColour(HBITMAP picture, int top, int bottom, COLORREF colour) {
  return pixels::CountColour(picture, RECT{0, top, 200, bottom}, colour) > 0;
}

// Lines join each item to its parent and siblings in dotted grey; the parent's custom
// drawing colours one label and draws another itself.
TEST(TreeView, LinesAndCustomDrawing) {
  Tree t(TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS);
  g_parent.blue = 4;
  g_parent.skip = 5;
  HBITMAP picture = platform::RenderWindow(t.parent);
  // Five visible rows, each asked for after the whole paint's prepaint.
  EXPECT_EQ(g_parent.stages, (std::vector<DWORD>{CDDS_PREPAINT, CDDS_ITEMPREPAINT, CDDS_ITEMPREPAINT,
                                                 CDDS_ITEMPREPAINT, CDDS_ITEMPREPAINT, CDDS_ITEMPREPAINT}));
  const int x0 = 5 + 2, y0 = 5 + 2;  // the tree's client origin in the picture
  const int rowOf[] = {0, 0, 1, 2, 3, 4};  // rows by lParam
  EXPECT_TRUE(RowHasColour(picture, y0 + rowOf[4] * 16, y0 + rowOf[4] * 16 + 16, RGB(0, 0, 255))) << "blue text";
  EXPECT_FALSE(RowHasColour(picture, y0 + rowOf[1] * 16, y0 + rowOf[1] * 16 + 16, RGB(0, 0, 255)));
  // The skipped row: no text, but the lines still run past it.
  bool text = false;
  for (int y = y0 + 4 * 16; y < y0 + 5 * 16; ++y)
    for (int x = x0 + 19 + 2; x < x0 + 150; ++x)
      if (PixelOf(picture, x, y) == GetSysColor(COLOR_WINDOWTEXT)) text = true;
  EXPECT_FALSE(text) << "the parent drew the row itself";
  // The root column's line: dotted from the first root's middle down to the last root's.
  const COLORREF line = GetSysColor(COLOR_GRAYTEXT), back = GetSysColor(COLOR_WINDOW);
  int dots = 0, gaps = 0;
  for (int y = y0 + 16 + 8; y < y0 + 4 * 16; ++y) {
    const COLORREF c = PixelOf(picture, x0 + 9, y);
    dots += c == line;
    gaps += c == back;
  }
  EXPECT_GT(dots, 10);
  EXPECT_GT(gaps, 10);
  EXPECT_EQ(PixelOf(picture, x0 + 9, y0 + 2), back) << "nothing above the first root";
  // "Printer B" is the last child of the root: its line ends at its middle.
  EXPECT_EQ(PixelOf(picture, x0 + 19 + 9, y0 + 3 * 16 + 14) , back);
  DeleteObject(picture);
  EXPECT_EQ(zotest::CompareWithReference(t.parent, std::string(ZO_WINDOW_REFERENCE_DIR) + "/tree-lines.png"), "");
}

// How an edit ends decides what TVN_ENDLABELEDIT says and whether the tree takes the text.
TEST(TreeView, LabelEditsEndAsTheUserAndTheParentDecide) {
  struct Row {
    const char* how;
    BOOL keep;
    std::u16string heard;   // the text TVN_ENDLABELEDIT carries
    std::u16string after;   // the item's label afterwards
  };
  const Row rows[] = {
      {"return", TRUE, u"Desk", u"Desk"},
      {"return", FALSE, u"Desk", u"Office"},  // the parent sets labels itself
      {"escape", TRUE, u"(null)", u"Office"},
      {"focus", TRUE, u"Desk", u"Desk"},
      {"endnow-cancel", TRUE, u"(null)", u"Office"},
      {"endnow", TRUE, u"Desk", u"Desk"},
  };
  for (const Row& row : rows) {
    Tree t(TVS_HASBUTTONS | TVS_LINESATROOT | TVS_EDITLABELS);
    g_parent.keepText = row.keep;
    HWND other = CreateWindowExW(0, u"EDIT", u"", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, 0, 10, 10, t.parent, nullptr,
                                 nullptr, nullptr);
    SetFocus(t.tv);
    auto edit = reinterpret_cast<HWND>(SendMessageW(t.tv, TVM_EDITLABELW, 0, reinterpret_cast<LPARAM>(t.a)));
    ASSERT_NE(edit, nullptr) << row.how;
    EXPECT_EQ(g_parent.editDuringBegin, edit);
    EXPECT_EQ(GetFocus(), edit);
    EXPECT_EQ(reinterpret_cast<HTREEITEM>(SendMessageW(t.tv, TVM_GETNEXTITEM, TVGN_CARET, 0)), t.a);
    SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(u"Desk"));
    const std::string how = row.how;
    if (how == "return") platform::UserKey(VK_RETURN);
    else if (how == "escape") platform::UserKey(VK_ESCAPE);
    else if (how == "focus") SetFocus(other);
    else EXPECT_TRUE(SendMessageW(t.tv, TVM_ENDEDITLABELNOW, how == "endnow-cancel", 0));
    EXPECT_FALSE(IsWindow(edit)) << row.how;
    EXPECT_EQ(SendMessageW(t.tv, TVM_GETEDITCONTROL, 0, 0), 0);
    EXPECT_EQ(g_parent.notes, (std::vector<Note>{{TVN_BEGINLABELEDITW, u"Office", 2}, {TVN_ENDLABELEDITW, row.heard, 2}}))
        << row.how;
    EXPECT_EQ(t.TextOf(t.a), row.after) << row.how;
    if (how != "focus") {
      EXPECT_EQ(GetFocus(), t.tv) << row.how;
    }
  }
}

// A click on the selected item's label starts an edit under TVS_EDITLABELS; a refusal of
// TVN_BEGINLABELEDIT leaves no edit and hears no end. A press that moves beyond the drag
// distance begins a drag instead.
TEST(TreeView, ClicksEditTheSelectedLabelAndMovesDrag) {
  {
    Tree t(TVS_HASBUTTONS | TVS_LINESATROOT | TVS_EDITLABELS);
    const POINT at = t.LabelOf(t.c);
    t.Press(at);
    t.Release(at);
    EXPECT_TRUE(g_parent.notes.empty()) << "the first click selects";
    t.Press(at);
    t.Release(at);
    ASSERT_EQ(g_parent.notes.size(), 1u);
    EXPECT_EQ(g_parent.notes[0], (Note{TVN_BEGINLABELEDITW, u"Printer B", 4}));
    EXPECT_NE(SendMessageW(t.tv, TVM_GETEDITCONTROL, 0, 0), 0);
    platform::UserKey(VK_ESCAPE);
    g_parent.notes.clear();
    g_parent.refuseBegin = TRUE;
    EXPECT_EQ(SendMessageW(t.tv, TVM_EDITLABELW, 0, reinterpret_cast<LPARAM>(t.b)), 0);
    EXPECT_EQ(g_parent.notes, (std::vector<Note>{{TVN_BEGINLABELEDITW, u"Printer A", 3}}));
    EXPECT_EQ(SendMessageW(t.tv, TVM_GETEDITCONTROL, 0, 0), 0);
  }
  {
    Tree t(TVS_HASBUTTONS | TVS_LINESATROOT);  // no TVS_EDITLABELS: clicks only select
    const POINT at = t.LabelOf(t.c);
    for (int i = 0; i < 2; ++i) {
      t.Press(at);
      t.Release(at);
    }
    EXPECT_TRUE(g_parent.notes.empty());
    // Within the drag distance nothing; beyond it one TVN_BEGINDRAG for the pressed item.
    const POINT from = t.LabelOf(t.b);
    t.Press(from);
    PostMessageW(t.tv, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(from.x + 3, from.y + 2));
    platform::PumpMessages();
    EXPECT_TRUE(g_parent.notes.empty());
    PostMessageW(t.tv, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(from.x + 12, from.y + 20));
    PostMessageW(t.tv, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(from.x + 20, from.y + 30));
    t.Release(POINT{from.x + 20, from.y + 30});
    EXPECT_EQ(g_parent.notes, (std::vector<Note>{{TVN_BEGINDRAGW, u"", 3}}));
    // A move without the button is no drag.
    g_parent.notes.clear();
    PostMessageW(t.tv, WM_MOUSEMOVE, 0, MAKELPARAM(from.x + 40, from.y));
    platform::PumpMessages();
    EXPECT_TRUE(g_parent.notes.empty());
  }
}

// With TVS_INFOTIP the tree keeps a tooltip of its own that shows what the parent answers
// to TVN_GETINFOTIP for the item under the pointer (offered the item's text).
TEST(TreeView, InfoTipsAreTheParentsAnswerForTheItemPointedAt) {
  Tree t(TVS_HASBUTTONS | TVS_LINESATROOT | TVS_INFOTIP);
  ASSERT_NE(SendMessageW(t.tv, TVM_GETTOOLTIPS, 0, 0), 0);
  // The pointer rests at the tree's centre: the fourth row, "Printer B".
  EXPECT_EQ(platform::UserHover(t.tv), u"Printer B");
  EXPECT_EQ(g_parent.notes, (std::vector<Note>{{TVN_GETINFOTIPW, u"Printer B", 4}}));
  g_parent.tip = u"Printer B at 10.0.0.7";
  EXPECT_EQ(platform::UserHover(t.tv), u"Printer B at 10.0.0.7");
  Tree plain(TVS_HASBUTTONS | TVS_LINESATROOT);
  EXPECT_EQ(SendMessageW(plain.tv, TVM_GETTOOLTIPS, 0, 0), 0);
  EXPECT_EQ(platform::UserHover(plain.tv), u"");
  EXPECT_TRUE(g_parent.notes.empty());
}

// The drop target of a drag shows as the selection does, alone; the rows scroll under a bar
// of the tree's own, by line, page or to an item, never past the last page.
TEST(TreeView, DropHighlightAndScrolling) {
  Tree t(TVS_HASBUTTONS | TVS_LINESATROOT | TVS_SHOWSELALWAYS);
  SendMessageW(t.tv, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(t.c));
  ASSERT_TRUE(SendMessageW(t.tv, TVM_SELECTITEM, TVGN_DROPHILITE, reinterpret_cast<LPARAM>(t.a)));
  EXPECT_EQ(reinterpret_cast<HTREEITEM>(SendMessageW(t.tv, TVM_GETNEXTITEM, TVGN_DROPHILITE, 0)), t.a);
  EXPECT_EQ(SendMessageW(t.tv, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(t.a), TVIS_DROPHILITED), TVIS_DROPHILITED);
  const int y0 = 5 + 2;
  auto row = [&](int r) { return RECT{8, y0 + r * 16, 190, y0 + r * 16 + 16}; };  // inside the tree
  HBITMAP picture = platform::RenderWindow(t.parent);
  EXPECT_GT(pixels::CountColour(picture, row(1), GetSysColor(COLOR_HIGHLIGHT)), 20) << "the drop target";
  EXPECT_EQ(pixels::CountColour(picture, row(3), GetSysColor(COLOR_BTNFACE)), 0) << "the selection not shown";
  DeleteObject(picture);
  SendMessageW(t.tv, TVM_SELECTITEM, TVGN_DROPHILITE, 0);
  EXPECT_EQ(SendMessageW(t.tv, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(t.a), TVIS_DROPHILITED), 0);
  picture = platform::RenderWindow(t.parent);
  EXPECT_EQ(pixels::CountColour(picture, row(1), GetSysColor(COLOR_HIGHLIGHT)), 0);
  EXPECT_GT(pixels::CountColour(picture, row(3), GetSysColor(COLOR_BTNFACE)), 20) << "the selection, inactive";
  DeleteObject(picture);

  EXPECT_EQ(GetWindowLongW(t.tv, GWL_STYLE) & WS_VSCROLL, 0) << "five rows fit";
  HTREEITEM last = nullptr;
  for (int i = 0; i < 10; ++i) last = t.Insert(TVI_ROOT, u"More", 10 + i);
  EXPECT_NE(GetWindowLongW(t.tv, GWL_STYLE) & WS_VSCROLL, 0);
  RECT client{};
  GetClientRect(t.tv, &client);
  const int visible = static_cast<int>(client.bottom) / 16;
  EXPECT_EQ(SendMessageW(t.tv, TVM_GETVISIBLECOUNT, 0, 0), visible);
  EXPECT_EQ(reinterpret_cast<HTREEITEM>(SendMessageW(t.tv, TVM_GETNEXTITEM, TVGN_LASTVISIBLE, 0)), last);
  auto first = [&] { return reinterpret_cast<HTREEITEM>(SendMessageW(t.tv, TVM_GETNEXTITEM, TVGN_FIRSTVISIBLE, 0)); };
  SendMessageW(t.tv, WM_VSCROLL, SB_LINEDOWN, 0);
  SendMessageW(t.tv, WM_VSCROLL, SB_LINEDOWN, 0);
  EXPECT_EQ(first(), t.b);
  SCROLLINFO si{sizeof si, SIF_POS, 0, 0, 0, 0, 0};
  GetScrollInfo(t.tv, SB_VERT, &si);
  EXPECT_EQ(si.nPos, 2);
  SendMessageW(t.tv, WM_VSCROLL, SB_BOTTOM, 0);
  GetScrollInfo(t.tv, SB_VERT, &si);
  EXPECT_EQ(si.nPos, 15 - visible) << "no further than the last page";
  SendMessageW(t.tv, TVM_SELECTITEM, TVGN_FIRSTVISIBLE, reinterpret_cast<LPARAM>(t.c));
  EXPECT_EQ(first(), t.c);
  // Collapsing the root's three rows keeps the last page in view.
  SendMessageW(t.tv, WM_VSCROLL, SB_BOTTOM, 0);
  SendMessageW(t.tv, TVM_EXPAND, TVE_COLLAPSE, reinterpret_cast<LPARAM>(t.root));
  GetScrollInfo(t.tv, SB_VERT, &si);
  EXPECT_EQ(si.nPos, 12 - visible);
  Tree fixed(TVS_HASBUTTONS | TVS_NOSCROLL);
  for (int i = 0; i < 10; ++i) fixed.Insert(TVI_ROOT, u"More", 10 + i);
  EXPECT_EQ(GetWindowLongW(fixed.tv, GWL_STYLE) & WS_VSCROLL, 0) << "TVS_NOSCROLL";
}

}  // namespace
