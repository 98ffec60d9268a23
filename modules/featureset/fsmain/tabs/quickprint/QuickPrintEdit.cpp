// The Quick Print tab's icon-bar editor command: the editor run over the page, the bar laid
// out again from what it chose, and the settings-lock button made or taken away as the locked
// settings on the bar now want it.
#include "controlsets/RuleHelpers.h"
#include "panel/PanelDlg.h"
#include "printerdata/ApiPrinterData.h"
#include "tabs/quickprint/EditQuickPrintDlg.h"
#include "tabs/quickprint/QuickPrintTab.h"
#include "win/commctrl.h"

void CControlSetQuickPrint::EditIconBar() {
  if (!IsInitialised() || !Page()) return;
  if (m_painted && Panel()) Panel()->UpdateProfileName(false);
  CEditQuickPrintDlg dialog;
  const INT_PTR answer = dialog.DoModal(Page(), m_pSettings, GetCollection(), &m_tree);
  if (answer == 0) return;
  LayOutIconBar();
  // The lock button is wanted while the lock holds, a password is set and a locked setting's
  // icon is on the bar.
  const bool wanted = ReadBit(m_pSetup, SetupUiFlag::SettingsLockInForce) && LockedIconShown() &&
                      IsStoredPasswordSet(kLockPasswordValue);
  if (wanted) {
    MakeLockButton();
  } else if (UnlockButton()) {
    DestroyWindow(UnlockButton());
    SetUnlockButton(nullptr);
  }
  InvalidateIcons();
  UpdateWindow(Page());
  if (CPanelDlg* panel = Panel(); panel && panel->IsCreated()) {
    panel->SaveDisplaySettings();
    panel->ResetSummaryList();
  }
}

void CControlSetQuickPrint::LayOutIconBar() {
  for (auto& item : m_tree) {
    if (item->shownOnBar) {
      // An item shown for the first time gets its controls now; hiding never destroys them.
      CreateControls(item.get(), nullptr);
      for (auto& child : item->children)
        if (child->window) ShowWindow(child->window, SW_SHOW);
    } else {
      for (auto& child : item->children)
        if (child->window) ShowWindow(child->window, SW_HIDE);
    }
  }
  for (RECT& r : m_iconRects) r = RECT{};
  ArrangeIconBar();
}

// Enter on the editor's button opens the editor (the sheet would take it as its OK).
LRESULT CALLBACK CControlSetQuickPrint::EditButtonProc(HWND button, UINT message, WPARAM wParam, LPARAM lParam,
                                                      UINT_PTR id, DWORD_PTR refData) {
  auto* tab = reinterpret_cast<CControlSetQuickPrint*>(refData);
  switch (message) {
    case WM_GETDLGCODE: {
      const auto* msg = reinterpret_cast<const MSG*>(lParam);
      if (msg && msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN) return DLGC_WANTALLKEYS;
      break;
    }
    case WM_KEYDOWN:
      if (wParam == VK_RETURN && tab) {
        tab->EditIconBar();
        return 0;
      }
      break;
    case WM_NCDESTROY: RemoveWindowSubclass(button, &CControlSetQuickPrint::EditButtonProc, id); break;
    default: break;
  }
  return DefSubclassProc(button, message, wParam, lParam);
}

// Enter on the settings-lock button asks for the password as its click does (the sheet would
// take the key as its OK); the right one reloads the page.
LRESULT CALLBACK CControlSetQuickPrint::LockButtonProc(HWND button, UINT message, WPARAM wParam, LPARAM lParam,
                                                      UINT_PTR id, DWORD_PTR refData) {
  auto* tab = reinterpret_cast<CControlSetQuickPrint*>(refData);
  switch (message) {
    case WM_GETDLGCODE: {
      const auto* msg = reinterpret_cast<const MSG*>(lParam);
      if (msg && msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN) return DLGC_WANTALLKEYS;
      break;
    }
    case WM_KEYDOWN:
      if (wParam == VK_RETURN && tab) {
        if (tab->CheckSettingsLock(button)) (void)tab->OnSetActive();
        return 0;
      }
      break;
    case WM_NCDESTROY: RemoveWindowSubclass(button, &CControlSetQuickPrint::LockButtonProc, id); break;
    default: break;
  }
  return DefSubclassProc(button, message, wParam, lParam);
}
