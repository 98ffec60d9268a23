// The tab page frame's key handling of dialog buttons: Enter on a sub-classed button runs the
// tab's action for it once, and a tab's key letters press their buttons.
#include "fsmain/ApiCtrlSetCollection.h"
#include "tabs/frame/TabPage.h"
#include "uikit/Binding.h"
#include "umuipt/ApiUIManager.h"
#include "win/dialog.h"

namespace {

// Properties of a sub-classed button: its replaced procedure and whether it has the focus.
constexpr char kButtonProcProperty[] = "TabButton_Proc";
constexpr char kButtonFocusProperty[] = "TabButton_Focus";

}  // namespace

bool CTabPage::SubclassPageButton(HWND button) {
  if (!button) return false;
  if (reinterpret_cast<WNDPROC>(GetWindowLongPtrW(button, GWLP_WNDPROC)) == &ButtonSubclassProc) return true;
  const LONG_PTR previous = SetWindowLongPtrW(button, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ButtonSubclassProc));
  SetPropA(button, kButtonProcProperty, reinterpret_cast<HANDLE>(previous));
  SetPropA(button, kButtonFocusProperty, nullptr);
  return true;
}

// Enter on a focused button is the button's: the dialog manager is told the button wants the
// key, so the key reaches it once and the sheet's default button is not pressed. Leaving the
// button (Tab or a click elsewhere) clears the mark, so a later Enter query does not act.
LRESULT CALLBACK CTabPage::ButtonSubclassProc(HWND button, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* tab = uikit::BoundTo<CTabPage>(GetParent(button));
  auto original = reinterpret_cast<WNDPROC>(GetPropA(button, kButtonProcProperty));
  switch (message) {
    case WM_SETFOCUS:
      SetPropA(button, kButtonFocusProperty, reinterpret_cast<HANDLE>(1));
      break;
    case WM_KILLFOCUS:
      SetPropA(button, kButtonFocusProperty, nullptr);
      break;
    case WM_GETDLGCODE:
      if (wParam == VK_RETURN && GetPropA(button, kButtonFocusProperty)) return DLGC_WANTALLKEYS;
      break;
    case WM_KEYDOWN:
      if (wParam == VK_RETURN) {
        if (tab && IsWindowEnabled(button)) tab->OnButtonEnter(button);
        return 0;
      }
      break;
    default:
      break;
  }
  return original ? CallWindowProcW(original, button, message, wParam, lParam)
                  : DefWindowProcW(button, message, wParam, lParam);
}

void CTabPage::OnButtonEnter(HWND button) {
  if (Page()) SendMessageW(Page(), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(button), BN_CLICKED), reinterpret_cast<LPARAM>(button));
}

int CTabPage::PressHotKeyButton(LPARAM lParam, const HotKeyButton* rows, int count) {
  CApiUIManager* owner = m_pCollection ? m_pCollection->GetUIManager() : nullptr;
  if (owner && owner->IsModuleCallActive()) return 0;
  const int key = HIWORD(lParam);
  if (key == 0 || !Page()) return 0;
  for (int i = 0; i < count; ++i) {
    if (rows[i].letter != key) continue;
    HWND control = GetDlgItem(Page(), rows[i].controlId);
    if (!control || !IsWindowEnabled(control) || !IsWindowVisible(control)) continue;
    SendMessageW(Page(), WM_COMMAND, MAKEWPARAM(rows[i].controlId, 0), reinterpret_cast<LPARAM>(control));
    return rows[i].controlId;
  }
  return 0;
}
