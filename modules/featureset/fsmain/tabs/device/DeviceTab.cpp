// The Device tab's identity and its answers to the sheet's help.
#include "tabs/device/DeviceTab.h"

#include "fsmain/ApiCtrlSetCollection.h"
#include "printerdata/DebugMessage.h"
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

CControlSetDevice::~CControlSetDevice() {
  CSheetState::TabGone(m_sheet, static_cast<CAPIMainControlSet*>(this), this);
}

HWND CControlSetDevice::HookedSheet() const {
  const CSheetState* state = CSheetState::Of(m_sheet);
  return state && state->IsActive(this) ? m_sheet : nullptr;
}

void CControlSetDevice::InstallSheetProc(HWND sheet) {
  CSheetState* state = CSheetState::For(sheet);
  if (!state) return;
  if (m_sheet && m_sheet != sheet) RemoveSheetProc();
  m_sheet = sheet;
  (void)state->Activated(this);  // a refusal is reported there
  state->Name(static_cast<CAPIMainControlSet*>(this));
}

void CControlSetDevice::RemoveSheetProc() {
  if (CSheetState* state = CSheetState::Of(m_sheet)) state->Left(this);
}

bool CControlSetDevice::OnSheetMessage(HWND, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* answer) {
  if (message == WM_HELP) {
    (void)CallBigHelp(reinterpret_cast<const HELPINFO*>(lParam), 0);
    *answer = 1;
    return true;
  }
  if (message == WM_CONTEXTMENU) {
    (void)CallSmallHelp(reinterpret_cast<HWND>(wParam), kContextHelpId);
    *answer = 1;
    return true;
  }
  return false;
}
