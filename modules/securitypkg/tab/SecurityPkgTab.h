// ApiCtrlSetSecurityPkg: the security watermark module's tab as the host reads it through
// CApiControlSet: its identity (id 2500, title 9 shared with the watermark module's page,
// sub-id 0), position and page index, and the collection it belongs to. The page's own
// controls are not built yet: the tab asks for no place on a sheet (IsShownFor answers false)
// and makes no panel, so a sheet with the module installed shows what it showed without it.
//
// The settings lock: while the printer value "IDTPassword" holds a password, CheckSettingsLock
// asks for it with the unlock-password prompt and compares the typed text with the stored one;
// the typed text never leaves the prompt object and is wiped after every comparison.
#pragma once

#include <windows.h>

#include "fsmain/ApiControlSet.h"

class ApiCtrlSetSecurityPkg : public CApiControlSet {
 public:
  static constexpr int kId = 2500, kTitleString = 9, kSubId = 0;
  static constexpr char kPasswordValue[] = "IDTPassword";
  static constexpr uint16_t kWrongPasswordString = 3424, kWrongPasswordCaption = 8957;

  explicit ApiCtrlSetSecurityPkg(HMODULE module) : m_hModule(module) {}
  ~ApiCtrlSetSecurityPkg() override = default;
  ApiCtrlSetSecurityPkg(const ApiCtrlSetSecurityPkg&) = delete;
  ApiCtrlSetSecurityPkg& operator=(const ApiCtrlSetSecurityPkg&) = delete;

  int GetVersion() override { return 2; }
  int GetID() override { return kId; }
  int GetTitleID() override { return kTitleString; }
  int GetSubID() override { return kSubId; }
  // The page's name when the host cannot read a text for the title id.
  const WCHAR* GetName() override { return u"Watermark"; }
  SIZE GetPanelSize() override { return {0, 0}; }
  SIZE GetSize() override { return {0, 0}; }
  void SetPosition(int x, int y) override { m_position = {x, y}; }
  void SetPageIndex(int pageIndex, int group) override { m_pageIndex = pageIndex, m_pageGroup = group; }
  int GetPageIndex() override { return m_pageIndex; }
  int GetPageGroup() override { return m_pageGroup; }
  int GetIconID(uint8_t*) override { return 0; }
  bool OnDialogEnd(bool) override { return false; }
  bool IsShownFor(int) override { return false; }
  bool CreatePanel(HWND) override { return false; }
  bool OnSetActive() override { return true; }
  bool OnKillActive() override { return true; }
  bool OnReset() override { return true; }
  bool OnApply() override { return true; }
  void SetCollection(CApiCtrlSetCollection* collection) override { m_pCollection = collection; }
  CApiCtrlSetCollection* GetCollection() override { return m_pCollection; }
  void Refresh(CApiPrinterData*) override { ++m_refreshes; }
  void OnBroadcast(int) override {}
  bool QueryPageFlag() override { return true; }
  void SetApplicationSheet(bool flag) override { m_bApplicationSheet = flag; }
  bool IsApplicationSheet() override { return m_bApplicationSheet; }
  int FindItemIndex(uint32_t, intptr_t, uint32_t) override { return -1; }
  int FindItemState(uint32_t, intptr_t, uint32_t) override { return -1; }
  bool CanClose() override { return true; }
  // For the lock control: with a stored password, the prompt over the control's window; the
  // right password unlocks (the control is hidden), a wrong one after OK shows 3424. True.
  bool CheckSettingsLock(HWND control) override;
  void Show() override {}
  void Hide() override {}
  SummaryTree* BuildSummary() override { return nullptr; }

  HMODULE Module() const { return m_hModule; }
  POINT Position() const { return m_position; }
  int Refreshes() const { return m_refreshes; }
  bool Locked() const { return m_bLocked; }
  // Whether the printer value holds a password (the lock is then in force until unlocked).
  bool IsPasswordStored();

 private:
  HMODULE m_hModule;
  CApiCtrlSetCollection* m_pCollection = nullptr;
  POINT m_position{0, 0};
  int m_pageIndex = 0, m_pageGroup = 0;
  int m_refreshes = 0;
  bool m_bApplicationSheet = false;
  bool m_bLocked = true;
};
