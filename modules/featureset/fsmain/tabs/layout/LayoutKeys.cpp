// The Layout tab's dialog buttons take Enter themselves, and its key letters answer hot-key
// messages.
#include "tabs/layout/LayoutRules.h"
#include "tabs/layout/LayoutTab.h"
#include "win/dialog.h"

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

void CControlSetLayout2::OnHotKey(LPARAM lParam) {
  const layoutrules::KeyLetters keys = layoutrules::ButtonKeyLetters(m_wUiLanguage);
  const HotKeyButton rows[] = {{keys.advanced, kAdvanced}, {keys.poster, kPosterOptions}, {keys.reset, kReset}};
  (void)PressHotKeyButton(lParam, rows, 3);
}
