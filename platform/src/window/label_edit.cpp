// Label editing's edit control: a plain EDIT subclassed for Return, Escape and focus loss.
#include "window/label_edit.h"

#include <algorithm>
#include <map>
#include <memory>

#include "window/window_internal.h"

namespace wnd {
namespace {

struct Editing {
  HWND control = nullptr;
  WNDPROC previous = nullptr;
  LabelEditEnd end;
  bool ending = false;
};

// The live label edits of every thread, by edit window; each is touched only on its
// owner thread, the map itself under the lock.
std::mutex g_lock;
std::map<HWND, std::shared_ptr<Editing>> g_edits;

std::shared_ptr<Editing> Find(HWND edit) {
  std::lock_guard<std::mutex> g(g_lock);
  auto at = g_edits.find(edit);
  return at == g_edits.end() ? nullptr : at->second;
}

LRESULT CALLBACK LabelEditProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam) {
  std::shared_ptr<Editing> e = Find(edit);
  if (!e) return DefWindowProcW(edit, message, wParam, lParam);
  switch (message) {
    case WM_GETDLGCODE:
      return DLGC_WANTALLKEYS | CallWindowProcW(e->previous, edit, message, wParam, lParam);
    case WM_KEYDOWN:
      if (wParam == VK_RETURN || wParam == VK_ESCAPE) {
        EndLabelEdit(edit, wParam == VK_ESCAPE);
        return 0;
      }
      break;
    case WM_CHAR:
      if (wParam == u'\r' || wParam == 0x1B) return 0;  // the key already ended the edit
      break;
    case WM_KILLFOCUS: {
      const LRESULT r = CallWindowProcW(e->previous, edit, message, wParam, lParam);
      EndLabelEdit(edit, false);
      return r;
    }
    case WM_NCDESTROY: {
      const WNDPROC previous = e->previous;
      {
        std::lock_guard<std::mutex> g(g_lock);
        g_edits.erase(edit);
      }
      return CallWindowProcW(previous, edit, message, wParam, lParam);
    }
    default:
      break;
  }
  return CallWindowProcW(e->previous, edit, message, wParam, lParam);
}

}  // namespace

HWND MakeLabelEdit(HWND control, RECT label, const std::u16string& text, LabelEditEnd end) {
  HFONT font = FontOf(control);
  HDC hdc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(hdc, font ? font : DefaultGuiFont());
  SIZE size{};
  GetTextExtentPoint32W(hdc, text.c_str(), static_cast<int>(text.size()), &size);
  TEXTMETRICW tm{};
  GetTextMetricsW(hdc, &tm);
  SelectObject(hdc, old);
  DeleteDC(hdc);
  RECT client{};
  GetClientRect(control, &client);
  const int width = std::min<int>(std::max<int>(label.right - label.left, size.cx + tm.tmAveCharWidth * 2 + 6),
                                  std::max<int>(client.right - label.left, 20));
  const int height = std::max<int>(label.bottom - label.top, tm.tmHeight + 4);
  HWND edit = CreateWindowExW(0, u"EDIT", text.c_str(), WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, label.left,
                              label.top + (label.bottom - label.top - height) / 2, width, height, control, nullptr,
                              nullptr, nullptr);
  if (!edit) return nullptr;
  SendMessageW(edit, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  SendMessageW(edit, EM_SETSEL, 0, -1);
  auto e = std::make_shared<Editing>();
  e->control = control;
  e->end = std::move(end);
  {
    std::lock_guard<std::mutex> g(g_lock);
    g_edits[edit] = e;
  }
  e->previous = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&LabelEditProc)));
  return edit;
}

void EndLabelEdit(HWND edit, bool cancel) {
  std::shared_ptr<Editing> e = Find(edit);
  if (!e || e->ending) return;
  e->ending = true;
  if (e->end) e->end(edit, cancel);
  if (GetFocus() == edit && IsWindow(e->control)) SetFocus(e->control);
  if (IsWindow(edit)) DestroyWindow(edit);
}

std::u16string LabelEditText(HWND edit) {
  const int length = GetWindowTextLengthW(edit);
  std::u16string text(static_cast<size_t>(std::max(length, 0)) + 1, u'\0');
  const int got = GetWindowTextW(edit, text.data(), length + 1);
  text.resize(static_cast<size_t>(std::max(got, 0)));
  return text;
}

}  // namespace wnd
