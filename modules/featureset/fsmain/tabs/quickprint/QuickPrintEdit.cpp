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
  std::vector<bool> fresh;
  for (const auto& item : m_tree) fresh.push_back(!item->window);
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
  FitPicturesToLabels(m_tree, fresh);
  for (RECT& r : m_iconRects) r = RECT{};
  ArrangeIconBar();
}
