// The Device tab's identity and its sheet procedure.
#include "tabs/device/DeviceTab.h"

#include "fsmain/ApiCtrlSetCollection.h"
#include "printerdata/DebugMessage.h"
#include "tabs/frame/TabPage.h"
#include "umuipt/ApiUIManager.h"
#include "win/help.h"

CControlSetDevice::CControlSetDevice() {
  SetID(kId);
  SetSize(240, 150);
}

bool CControlSetDevice::OnSetActive() {
  CApiUIManager* owner = m_pCollection ? m_pCollection->GetUIManager() : nullptr;
  if (HWND sheet = owner ? owner->GetSheetWindow() : nullptr) InstallSheetProc(sheet);
  return true;
}

void CControlSetDevice::InstallSheetProc(HWND sheet) {
  if (!sheet) return;
  if (reinterpret_cast<WNDPROC>(GetWindowLongPtrW(sheet, GWLP_WNDPROC)) != &SheetSubclassProc) {
    const LONG_PTR previous = SetWindowLongPtrW(sheet, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&SheetSubclassProc));
    SetPropA(sheet, kSavedProcProperty, reinterpret_cast<HANDLE>(previous));
  }
  SetPropA(sheet, CTabPage::kActiveTabProperty, static_cast<CAPIMainControlSet*>(this));
}

LRESULT CALLBACK CControlSetDevice::SheetSubclassProc(HWND sheet, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* tab = static_cast<CAPIMainControlSet*>(GetPropA(sheet, CTabPage::kActiveTabProperty));
  if (message == WM_HELP) {
    if (tab) (void)tab->CallBigHelp(reinterpret_cast<const HELPINFO*>(lParam), 0);
    return 1;
  }
  if (message == WM_CONTEXTMENU) {
    if (tab) (void)tab->CallSmallHelp(reinterpret_cast<HWND>(wParam), kContextHelpId);
    return 1;
  }
  auto saved = reinterpret_cast<WNDPROC>(GetPropA(sheet, kSavedProcProperty));
  if (!saved) {
    debugmsg::Failure("CControlSetDevice::SheetSubclassProc", "the sheet's own procedure is not kept");
    return DefWindowProcW(sheet, message, wParam, lParam);
  }
  return CallWindowProcW(saved, sheet, message, wParam, lParam);
}
