// The Layout tab's dialog buttons take Enter themselves, and its key letters answer hot-key
// messages.
#include "fsmain/ApiCtrlSetCollection.h"
#include "tabs/layout/LayoutRules.h"
#include "tabs/layout/LayoutTab.h"
#include "umuipt/ApiUIManager.h"
#include "win/dialog.h"

namespace {

// Properties of a sub-classed button: its replaced procedure and whether it has the focus.
constexpr char kButtonProcProperty[] = "LayoutButton_Proc";
constexpr char kButtonFocusProperty[] = "LayoutButton_Focus";

}  // namespace

bool CControlSetLayout2::SubclassButton(HWND button) {
  if (!button) return false;
  if (reinterpret_cast<WNDPROC>(GetWindowLongPtrW(button, GWLP_WNDPROC)) == &ButtonProc) return true;
  const LONG_PTR previous = SetWindowLongPtrW(button, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ButtonProc));
  SetPropA(button, kButtonProcProperty, reinterpret_cast<HANDLE>(previous));
  SetPropA(button, kButtonFocusProperty, nullptr);
  return true;
}

void CControlSetLayout2::OnButtonEnter(HWND button) {
  switch (GetDlgCtrlID(button)) {
    case kAdvanced:
      OnAdvancedLayout();
      UpdatePanelFor(kAdvanced);
      return;
    case kPosterOptions:
      OnPosterOptions();
      UpdatePanelFor(kPosterOptions);
      return;
    case kReset:
      SendMessageW(Page(), WM_COMMAND, MAKEWPARAM(kReset, BN_CLICKED), reinterpret_cast<LPARAM>(button));
      return;
    case kUnlockButtonId:
      if (CheckSettingsLock(button)) (void)OnSetActive();
      return;
    default:
      return;
  }
}

// Enter on a focused button is the button's: the dialog manager is told the button wants the
// key, so the key reaches it once and the sheet's default button is not pressed.
LRESULT CALLBACK CControlSetLayout2::ButtonProc(HWND button, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* page = reinterpret_cast<CTabPage*>(GetWindowLongPtrW(GetParent(button), GWLP_USERDATA));
  auto* tab = static_cast<CControlSetLayout2*>(page);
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

void CControlSetLayout2::OnHotKey(LPARAM lParam) {
  CApiUIManager* owner = m_pCollection ? m_pCollection->GetUIManager() : nullptr;
  if (owner && owner->IsModuleCallActive()) return;
  const layoutrules::KeyLetters keys = layoutrules::ButtonKeyLetters(m_wUiLanguage);
  const int key = HIWORD(lParam);
  int id = 0;
  if (keys.advanced && key == keys.advanced) id = kAdvanced;
  else if (keys.poster && key == keys.poster) id = kPosterOptions;
  else if (keys.reset && key == keys.reset) id = kReset;
  HWND control = id ? GetDlgItem(Page(), id) : nullptr;
  if (control && IsWindowEnabled(control) && IsWindowVisible(control))
    SendMessageW(Page(), WM_COMMAND, MAKEWPARAM(id, 0), reinterpret_cast<LPARAM>(control));
}
