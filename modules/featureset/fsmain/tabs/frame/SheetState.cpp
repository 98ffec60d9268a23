// The record of a property-sheet window the module's tabs share: its pages, active tabs,
// panel, properties and its one hook on the sheet.
#include "tabs/frame/SheetState.h"

#include <algorithm>

#include "controlsets/ApiMainControlSet.h"
#include "panel/PanelDlg.h"
#include "printerdata/DebugMessage.h"
#include "win/commctrl.h"

namespace {

// The sheet window's property holding its record; read only by this file.
constexpr char kStateProperty[] = "FsSheetState";

template <class T>
void Erase(std::vector<T*>& list, const T* item) {
  list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

template <class T>
bool Holds(const std::vector<T*>& list, const T* item) {
  return std::find(list.begin(), list.end(), item) != list.end();
}

}  // namespace

CSheetState* CSheetState::Of(HWND sheet) {
  return sheet && IsWindow(sheet) ? static_cast<CSheetState*>(GetPropA(sheet, kStateProperty)) : nullptr;
}

CSheetState* CSheetState::For(HWND sheet) {
  if (CSheetState* state = Of(sheet)) return state;
  if (!sheet || !IsWindow(sheet)) return nullptr;
  auto* state = new CSheetState(sheet);
  if (!SetPropA(sheet, kStateProperty, state)) {
    debugmsg::Failure("CSheetState::For", "the sheet window keeps no record");
    delete state;
    return nullptr;
  }
  return state;
}

CPanelDlg* CSheetState::PageMade(CSheetTab* tab, DriverSettingsRecord* settings, CApiCtrlSetCollection* collection) {
  if (!Holds(m_pages, tab)) m_pages.push_back(tab);
  if (!m_panel) m_panel = new CPanelDlg(m_sheet, settings, collection);
  (void)m_panel->Create(m_sheet, settings, collection);  // makes the window only once
  SetPropW(m_sheet, CPanelDlg::kSheetProperty, m_panel);
  return m_panel;
}

bool CSheetState::HasPage(const CSheetTab* tab) const { return Holds(m_pages, tab); }

void CSheetState::Name(CAPIMainControlSet* tab) {
  SetPropA(m_sheet, kActiveTabProperty, tab);
}

bool CSheetState::Activated(CSheetTab* tab) {
  Erase(m_active, tab);
  m_active.insert(m_active.begin(), tab);
  // Taken off and put on again, so the sheet's messages reach the active tabs before any hook
  // put on the sheet since the last activation.
  if (m_hooked) (void)RemoveWindowSubclass(m_sheet, &SheetProc, 0);
  m_hooked = SetWindowSubclass(m_sheet, &SheetProc, 0, reinterpret_cast<DWORD_PTR>(this)) != FALSE;
  if (!m_hooked) {
    debugmsg::Failure("CSheetState::Activated", "the sheet window takes no hook");
    Erase(m_active, tab);
  }
  return m_hooked;
}

void CSheetState::Left(CSheetTab* tab) {
  Drop(m_active, tab);
  GoWhenUnused();
}

void CSheetState::Drop(std::vector<CSheetTab*>& list, const CSheetTab* tab) {
  Erase(list, tab);
  if (m_active.empty() && m_hooked) {
    (void)RemoveWindowSubclass(m_sheet, &SheetProc, 0);
    m_hooked = false;
  }
}

bool CSheetState::IsActive(const CSheetTab* tab) const { return Holds(m_active, tab); }

void CSheetState::DestroyPanelOf(const CSheetTab* tab) {
  if (!Holds(m_pages, tab)) return;
  Drop(m_pages, tab);
  Drop(m_active, tab);
  if (CPanelDlg* panel = m_panel) {
    m_panel = nullptr;
    m_panelShown = false;
    (void)panel->Destroy();
    SetPropW(m_sheet, CPanelDlg::kSheetProperty, nullptr);
    RemovePropW(m_sheet, CPanelDlg::kSheetProperty);
    delete panel;
  }
}

void CSheetState::PageDestroyed(CSheetTab* tab) {
  DestroyPanelOf(tab);
  GoWhenUnused();
}

void CSheetState::TabGone(HWND sheet, CAPIMainControlSet* named, CSheetTab* tab) {
  if (CSheetState* state = Of(sheet)) {
    state->DestroyPanelOf(tab);
    state->Drop(state->m_active, tab);
    state->GoWhenUnused();
  }
  // Named by a record that went before it, the tab still leaves no property naming it.
  if (sheet && IsWindow(sheet) && GetPropA(sheet, kActiveTabProperty) == named) RemovePropA(sheet, kActiveTabProperty);
}

void CSheetState::GoWhenUnused() {
  if (!m_pages.empty() || !m_active.empty()) return;
  if (m_depth > 0) {
    m_goPending = true;  // the message being passed on finishes first
    return;
  }
  Release();
  delete this;
}

void CSheetState::Release() {
  // Runs again harmlessly: on a record released already, or on a sheet window already gone.
  if (m_hooked && IsWindow(m_sheet)) (void)RemoveWindowSubclass(m_sheet, &SheetProc, 0);
  m_hooked = false;
  if (m_panel) {
    (void)m_panel->Destroy();
    RemovePropW(m_sheet, CPanelDlg::kSheetProperty);
    delete m_panel;
    m_panel = nullptr;
  }
  RemovePropA(m_sheet, kStateProperty);
}

LRESULT CALLBACK CSheetState::SheetProc(HWND sheet, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                        DWORD_PTR refData) {
  auto* state = reinterpret_cast<CSheetState*>(refData);
  if (message == WM_NCDESTROY) {
    // The window takes every hook off as it goes; the record goes with it (once the message
    // it came inside of is through).
    state->m_hooked = false;
    const LRESULT answer = DefSubclassProc(sheet, message, wParam, lParam);
    state->m_pages.clear();
    state->m_active.clear();
    state->Release();
    if (state->m_depth > 0) state->m_goPending = true;
    else delete state;
    return answer;
  }
  // A tab may leave, go or end the sheet while it answers: the tabs active when the message
  // came are asked while they are still active, and the record outlives the message.
  const std::vector<CSheetTab*> active = state->m_active;
  bool answered = false;
  LRESULT answer = 0;
  ++state->m_depth;
  for (CSheetTab* tab : active) {
    if (!state->IsActive(tab)) continue;
    if (tab->OnSheetMessage(sheet, message, wParam, lParam, &answer)) {
      answered = true;
      break;
    }
  }
  --state->m_depth;
  if (state->m_depth == 0 && state->m_goPending) {
    state->m_goPending = false;
    // A tab may have come back while the message was passed on; the record then stays.
    if (state->m_pages.empty() && state->m_active.empty()) {
      state->Release();  // its hook is off: an unanswered message goes on along the chain
      delete state;
    }
  }
  return answered ? answer : DefSubclassProc(sheet, message, wParam, lParam);
}
