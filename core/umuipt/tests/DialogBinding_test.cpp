// The binding of a dialog object to its window: each open dialog reaches its own object from
// WM_INITDIALOG to WM_NCDESTROY and none outside that span; the control-text helpers.
#include "uikit/DialogBinding.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr WORD kEditId = 100;

// A DLGTEMPLATE with one edit control (id kEditId), no menu, class, title or font.
std::vector<WORD> OneEditTemplate() {
  std::vector<WORD> t = {LOWORD(WS_POPUP), HIWORD(WS_POPUP), 0, 0, 1, 0, 0, 120, 40, 0, 0, 0};
  const DWORD itemStyle = WS_CHILD | WS_VISIBLE | WS_BORDER;
  t.insert(t.end(), {LOWORD(itemStyle), HIWORD(itemStyle), 0, 0, 4, 4, 80, 12, kEditId});
  for (const char16_t* c = u"EDIT"; *c; ++c) t.push_back(*c);
  t.insert(t.end(), {0, 0, 0});
  return t;
}

struct Seen {
  UINT message;
  HWND window;
  WPARAM wParam;
};

class RecordingDlg : public CBoundDialog {
 public:
  HWND Open(const std::vector<WORD>& dialogTemplate) {
    return CreateModeless(nullptr, reinterpret_cast<LPCDLGTEMPLATEW>(dialogTemplate.data()), nullptr);
  }
  using CBoundDialog::ItemText;
  using CBoundDialog::SetItemText;
  std::vector<Seen> seen;

 private:
  INT_PTR OnMessage(UINT message, WPARAM wParam, LPARAM) override {
    seen.push_back({message, Window(), wParam});
    return message == WM_INITDIALOG;
  }
};

bool SawCommand(const RecordingDlg& dialog, WPARAM id) {
  for (const Seen& s : dialog.seen)
    if (s.message == WM_COMMAND && s.wParam == id) return true;
  return false;
}

}  // namespace

// Two dialogs of one class open at once: each message reaches the object of its own window,
// the first one an object sees is WM_INITDIALOG, and after WM_NCDESTROY the object is unbound
// while the other dialog still reaches its own.
TEST(DialogBinding, EachOpenDialogReachesItsOwnObjectFromInitToNcDestroy) {
  const std::vector<WORD> t = OneEditTemplate();
  RecordingDlg first, second;
  HWND a = first.Open(t);
  HWND b = second.Open(t);
  ASSERT_TRUE(a && b);
  EXPECT_EQ(first.Window(), a);
  EXPECT_EQ(second.Window(), b);
  EXPECT_EQ(CBoundDialog::BoundTo(a), &first);
  EXPECT_EQ(CBoundDialog::BoundTo(b), &second);
  ASSERT_FALSE(first.seen.empty());
  EXPECT_EQ(first.seen.front().message, static_cast<UINT>(WM_INITDIALOG));
  EXPECT_EQ(second.seen.front().message, static_cast<UINT>(WM_INITDIALOG));

  SendMessageW(a, WM_COMMAND, 11, 0);
  SendMessageW(b, WM_COMMAND, 22, 0);
  EXPECT_TRUE(SawCommand(first, 11));
  EXPECT_FALSE(SawCommand(first, 22));
  EXPECT_TRUE(SawCommand(second, 22));
  EXPECT_FALSE(SawCommand(second, 11));
  for (const RecordingDlg* d : {&first, &second})
    for (const Seen& s : d->seen) EXPECT_EQ(s.window, d == &first ? a : b) << s.message;

  DestroyWindow(a);
  EXPECT_EQ(first.seen.back().message, static_cast<UINT>(WM_NCDESTROY));
  EXPECT_EQ(first.Window(), nullptr);
  const size_t before = first.seen.size();
  SendMessageW(b, WM_COMMAND, 33, 0);
  EXPECT_TRUE(SawCommand(second, 33));
  EXPECT_EQ(first.seen.size(), before);
  DestroyWindow(b);
  EXPECT_EQ(second.Window(), nullptr);
}

TEST(DialogBinding, ItemTextHelpersReadAndWriteControlsAndRefuseMissingOnes) {
  const std::vector<WORD> t = OneEditTemplate();
  RecordingDlg dialog;
  HWND window = dialog.Open(t);
  ASSERT_TRUE(window);
  EXPECT_EQ(dialog.ItemText(kEditId), u"");
  EXPECT_TRUE(dialog.SetItemText(kEditId, u"Accounting 42"));
  EXPECT_EQ(dialog.ItemText(kEditId), u"Accounting 42");
  EXPECT_FALSE(dialog.SetItemText(kEditId + 1, u"x"));
  EXPECT_EQ(dialog.ItemText(kEditId + 1), u"");
  DestroyWindow(window);
  // Closed: no window, no items.
  EXPECT_EQ(dialog.ItemText(kEditId), u"");
}
