// The Device tab's identity and its hook on the sheet window.
#include "tabs/device/DeviceTab.h"

#include "fsmain/ApiCtrlSetCollection.h"
#include "printerdata/DebugMessage.h"
#include "tabs/frame/TabPage.h"
#include "umuipt/ApiUIManager.h"
#include "win/commctrl.h"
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

bool CControlSetDevice::OnKillActive() {
  RemoveSheetProc();
  return true;
}

CControlSetDevice::~CControlSetDevice() { RemoveSheetProc(); }

void CControlSetDevice::InstallSheetProc(HWND sheet) {
  if (!sheet) return;
  if (m_hookedSheet && m_hookedSheet != sheet) RemoveSheetProc();
  if (!SetWindowSubclass(sheet, &SheetSubclassProc, reinterpret_cast<UINT_PTR>(this), reinterpret_cast<DWORD_PTR>(this)))
    debugmsg::Failure("CControlSetDevice::InstallSheetProc", "the sheet window takes no hook");
  else
    m_hookedSheet = sheet;
  SetPropA(sheet, CTabPage::kActiveTabProperty, static_cast<CAPIMainControlSet*>(this));
}

void CControlSetDevice::RemoveSheetProc() {
  if (m_hookedSheet && IsWindow(m_hookedSheet)) {
    (void)RemoveWindowSubclass(m_hookedSheet, &SheetSubclassProc, reinterpret_cast<UINT_PTR>(this));
    if (GetPropA(m_hookedSheet, CTabPage::kActiveTabProperty) == static_cast<CAPIMainControlSet*>(this))
      RemovePropA(m_hookedSheet, CTabPage::kActiveTabProperty);
  }
  m_hookedSheet = nullptr;
}

LRESULT CALLBACK CControlSetDevice::SheetSubclassProc(HWND sheet, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                                      DWORD_PTR refData) {
  auto* tab = reinterpret_cast<CControlSetDevice*>(refData);
  if (message == WM_HELP) {
    (void)tab->CallBigHelp(reinterpret_cast<const HELPINFO*>(lParam), 0);
    return 1;
  }
  if (message == WM_CONTEXTMENU) {
    (void)tab->CallSmallHelp(reinterpret_cast<HWND>(wParam), kContextHelpId);
    return 1;
  }
  if (message == WM_NCDESTROY) tab->m_hookedSheet = nullptr;  // the window takes every hook off as it goes
  return DefSubclassProc(sheet, message, wParam, lParam);
}
