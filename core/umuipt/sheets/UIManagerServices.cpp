// The sheet owner's services to the modules (CApiUIManager) and the "Advanced Settings"
// dialog of the control sets of title id 200.
#include <cstring>
#include <memory>

#include "DialogTemplatePatch.h"
#include "UIManager.h"
#include "printerdata/PrinterData.h"
#include "uikit/Binding.h"
#include "win/dialog.h"
#include "win/prsht.h"

namespace {

// The dialog gets its owner as its creation parameter, so two sheets on two threads do not
// share a process-wide pointer.
INT_PTR ControlSetDialogMessage(CUIManager* owner, HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_INITDIALOG) {
    owner->InitControlSetDialog(dialog);
    return 0;
  }
  if (message == WM_COMMAND && LOWORD(wParam) == IDOK) {
    owner->SetDialogAccepted(true);
    EndDialog(dialog, IDOK);
  } else if (message == WM_COMMAND && LOWORD(wParam) == IDCANCEL) {
    owner->SetDialogAccepted(false);
    EndDialog(dialog, 0);
  } else if (message == WM_DESTROY) {
    owner->DestroyControlSetDialog();
  }
  return 0;
}

}  // namespace

void CUIManager::MarkSheetChanged() {
  if (m_sheetWindow && m_activePageWindow)
    PostMessageW(m_sheetWindow, PSM_CHANGED, reinterpret_cast<WPARAM>(m_activePageWindow), 0);
}

int CUIManager::RefreshCollections() {
  for (int i = 0; i < m_collections.GetCount(); ++i) {
    CApiCtrlSetCollection* c = m_collections.GetAt(i);
    c->RefreshFromPrinterData(m_printerData);
    c->AfterRefresh();
  }
  return m_collections.GetCount();
}

int CUIManager::NotifyCollections(int value, CApiCtrlSetCollection* sender) {
  for (int i = 0; i < m_collections.GetCount(); ++i)
    if (CApiCtrlSetCollection* c = m_collections.GetAt(i); c != sender) c->OnCollectionNotify(value);
  return m_collections.GetCount();
}

int CUIManager::ReloadCollections() {
  for (int i = 0; i < m_collections.GetCount(); ++i) m_collections.GetAt(i)->ReloadModelInfo();
  return m_collections.GetCount();
}

int CUIManager::GetPageIconID(int pageIndex, int, uint8_t* isHandle) {
  if (isHandle) *isHandle = 0;
  uint8_t ignored = 0;
  for (CApiControlSet* set : m_controlSets)
    if (set->GetPageIndex() == pageIndex) return set->GetIconID(isHandle ? isHandle : &ignored);
  return 0;
}

int CUIManager::GetActivePageHelpID() {
  const PageWindowRecord* r = PageRecord(m_activePageIndex);
  const uint32_t title = r ? r->titleID : 0;
  if (title == sheetui::kDeviceTitleId || (title >= 5999 && title <= 6006)) return static_cast<int>(title);
  return 6000 + m_activePageIndex;
}

int CUIManager::GetActivePageTitleID() {
  const PageWindowRecord* r = PageRecord(m_activePageIndex);
  return r && r->titleID >= 5999 && r->titleID <= 6006 ? static_cast<int>(r->titleID) : 9999;
}

HWND CUIManager::GetActiveProfileButton() {
  const PageWindowRecord* r = PageRecord(m_activePageIndex);
  return r ? r->profileButton : nullptr;
}

HWND CUIManager::GetActiveAboutControl() {
  const PageWindowRecord* r = PageRecord(m_activePageIndex);
  return r ? r->aboutControl : nullptr;
}

int CUIManager::FindPageIndexByTitle(int titleId) {
  for (size_t i = 0; i < m_controlSets.size(); ++i)
    if (m_controlSets[i]->GetTitleID() == titleId) return m_controlSets[i]->GetPageIndex();
  return -1;
}

int CUIManager::FindItemIndex(int code, intptr_t* value, int extra) {
  for (size_t i = 0; i < m_controlSets.size(); ++i) {
    const int answer = m_controlSets[i]->FindItemIndex(static_cast<uint32_t>(code), reinterpret_cast<intptr_t>(value),
                                                       static_cast<uint32_t>(extra));
    if (answer != -1) return answer;
  }
  return -1;
}

int CUIManager::FindItemState(int code, intptr_t* value, int extra) {
  for (size_t i = 0; i < m_controlSets.size(); ++i) {
    const int answer = m_controlSets[i]->FindItemState(static_cast<uint32_t>(code), reinterpret_cast<intptr_t>(value),
                                                       static_cast<uint32_t>(extra));
    if (answer != -1) return answer;
  }
  return -1;
}

int CUIManager::ShowControlSet(int key, uint8_t show) {
  for (size_t i = 0; i < m_controlSets.size(); ++i) {
    CApiControlSet* set = m_controlSets[i];
    if (set->GetPageIndex() != key && set->GetTitleID() != key) continue;
    if (show) set->Show();
    else set->Hide();
  }
  return static_cast<int>(m_controlSets.size());
}

uint8_t CUIManager::RunControlSetDialog(HWND parent, int subId) {
  m_dialogSubID = subId;
  size_t first = 0;
  while (first < m_controlSets.size() && m_controlSets[first]->GetTitleID() != sheetui::kDialogTitleId) ++first;
  while (first < m_controlSets.size() && m_controlSets[first]->GetSubID() != subId) ++first;
  if (first >= m_controlSets.size()) return 0;
  const int x = m_marginLeft;
  int y = m_marginTop;
  CApiControlSet* selected = m_controlSets[first];
  selected->SetPosition(x, y);
  SIZE panel = selected->GetPanelSize(), size = selected->GetSize();
  y += m_panelGapY + panel.cy;
  int width = size.cx, height = size.cy;
  for (size_t i = first + 1; i < m_controlSets.size(); ++i) {
    CApiControlSet* set = m_controlSets[i];
    if (set->GetSubID() != subId) continue;
    set->SetPosition(x, y);
    panel = set->GetPanelSize();
    size = set->GetSize();
    width = std::max<int>(width, size.cx);
    y += m_panelGapY + panel.cy;
    height += size.cy + 3;
  }
  height += 50;
  HRSRC found = FindResourceW(m_moduleHandle, MAKEINTRESOURCEW(sheetui::kAdvancedTemplateId), RT_DIALOG);
  HGLOBAL loaded = found ? LoadResource(m_moduleHandle, found) : nullptr;
  const void* locked = loaded ? LockResource(loaded) : nullptr;
  const DWORD bytes = found ? SizeofResource(m_moduleHandle, found) : 0;
  if (!locked || bytes == 0) return 0;
  HGLOBAL block = GlobalAlloc(GMEM_FIXED, bytes);
  auto* copy = static_cast<uint8_t*>(block ? GlobalLock(block) : nullptr);
  if (!copy) {
    if (block) GlobalFree(block);
    return 0;
  }
  std::memcpy(copy, locked, bytes);
  if (!dlgpatch::StretchTwoButtonTemplate(copy, bytes, static_cast<int16_t>(width), static_cast<int16_t>(height))) {
    GlobalUnlock(block);
    GlobalFree(block);
    return 0;
  }
  DialogBoxIndirectParamW(m_moduleHandle, reinterpret_cast<LPCDLGTEMPLATEW>(copy), parent,
                          uikit::DialogProc<CUIManager, &ControlSetDialogMessage>, reinterpret_cast<LPARAM>(this));
  GlobalUnlock(block);
  GlobalFree(block);
  return 1;
}

void CUIManager::InitControlSetDialog(HWND dialog) {
  for (CApiControlSet* set : m_controlSets)
    if (set->GetTitleID() == sheetui::kDialogTitleId && set->GetSubID() == m_dialogSubID) set->CreatePanel(dialog);
  m_panelParentWindow = dialog;
}

void CUIManager::DestroyControlSetDialog() {
  for (CApiControlSet* set : m_controlSets)
    if (set->GetTitleID() == sheetui::kDialogTitleId && set->GetSubID() == m_dialogSubID)
      set->OnDialogEnd(m_dialogAccepted);
}
