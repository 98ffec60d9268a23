// Owner-drawn list and combo boxes take their heights from the parent's WM_MEASUREITEM.
#include <windows.h>

#include "win/dialog.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Asked {
  UINT type;
  UINT id;
  UINT item;
  bool operator==(const Asked& o) const { return type == o.type && id == o.id && item == o.item; }
};
std::ostream& operator<<(std::ostream& os, const Asked& a) { return os << "{" << a.type << ", " << a.id << ", " << static_cast<int>(a.item) << "}"; }
std::vector<Asked> g_asked;

LRESULT CALLBACK Parent(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_MEASUREITEM) {
    auto* m = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
    g_asked.push_back({m->CtlType, m->CtlID, m->itemID});
    m->itemHeight = m->itemID == static_cast<UINT>(-1) ? 24 : 20;
    return TRUE;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

TEST(OwnerDraw, ListHeightsAreTheParentsAnswerAskedOnce) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = Parent;
  wc.lpszClassName = u"ZoMeasureParent";
  RegisterClassW(&wc);
  HWND parent = CreateWindowExW(0, u"ZoMeasureParent", u"", WS_POPUP, 0, 0, 300, 200, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(parent, nullptr);
  const HFONT font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  struct Row {
    const char16_t* cls;
    DWORD style;
    std::vector<Asked> asked;
    UINT heightMessage;
    int itemHeight;
  };
  const Row rows[] = {
      {u"LISTBOX", LBS_OWNERDRAWFIXED | LBS_HASSTRINGS, {{ODT_LISTBOX, 7, 0}}, LB_GETITEMHEIGHT, 20},
      {u"LISTBOX", LBS_OWNERDRAWVARIABLE, {{ODT_LISTBOX, 7, 0}}, LB_GETITEMHEIGHT, 20},
      {u"COMBOBOX", CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED,
       {{ODT_COMBOBOX, 7, static_cast<UINT>(-1)}, {ODT_COMBOBOX, 7, 0}}, CB_GETITEMHEIGHT, 20},
      {u"LISTBOX", LBS_HASSTRINGS, {}, LB_GETITEMHEIGHT, 0},  // drawn by the list: the font's height
      {u"COMBOBOX", CBS_DROPDOWNLIST, {}, CB_GETITEMHEIGHT, 0},
  };
  for (const Row& row : rows) {
    g_asked.clear();
    HWND list = CreateWindowExW(0, row.cls, u"", WS_CHILD | WS_VISIBLE | row.style, 10, 10, 120, 90, parent,
                                reinterpret_cast<HMENU>(7), nullptr, nullptr);
    ASSERT_NE(list, nullptr);
    SendMessageW(list, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    SendMessageW(list, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);  // a later font asks nothing
    EXPECT_EQ(g_asked, row.asked) << "style " << std::hex << row.style;
    const int height = static_cast<int>(SendMessageW(list, row.heightMessage, 0, 0));
    if (row.itemHeight) {
      EXPECT_EQ(height, row.itemHeight);
    } else {
      EXPECT_GE(height, 8);
      EXPECT_NE(height, 20);
    }
    if (row.heightMessage == CB_GETITEMHEIGHT && !row.asked.empty()) {
      EXPECT_EQ(SendMessageW(list, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0), 24);
      RECT r;
      GetWindowRect(list, &r);
      EXPECT_EQ(r.bottom - r.top, 24 + 4);  // the closed box is as high as the field it measured
    }
    DestroyWindow(list);
  }
  DestroyWindow(parent);
}

}  // namespace
