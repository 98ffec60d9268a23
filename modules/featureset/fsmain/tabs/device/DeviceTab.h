// CControlSetDevice: the Device tab, so far the least the sheet and the tab frame rely on: its
// identity (id 500, title 15, no summary) and, while its page is active, its answers to the
// property-sheet window's F1 and right-click help, which reach it through the sheet's record
// (CSheetState) as they reach the other tabs. Its page, its settings and its place in the
// collection come with the tab itself; until then it has no page and the collection does not
// create it.
#pragma once

#include <windows.h>

#include "controlsets/ApiMainControlSet.h"
#include "tabs/frame/SheetState.h"

class CControlSetDevice : public CAPIMainControlSet, public CSheetTab {
 public:
  static constexpr int kId = 500;
  static constexpr int kTitleId = 15;
  // The help id the sheet's right-click help passes while the Device page is active.
  static constexpr int kContextHelpId = 1071;

  CControlSetDevice();
  // Tells the sheet's record the tab goes, when the sheet is still there.
  ~CControlSetDevice() override;

  int GetTitleID() override { return kTitleId; }
  int GetSubID() override { return 0; }
  SIZE GetPanelSize() override { return {0, 0}; }
  bool CreatePanel(HWND) override { return false; }
  // The sheet's help reaches this tab, which the sheet names as the active one.
  bool OnSetActive() override;
  // The sheet's help reaches it no more.
  bool OnKillActive() override;
  bool OnReset() override { return false; }
  bool OnApply() override { return true; }
  void Refresh(CApiPrinterData*) override {}
  void OnBroadcast(int) override {}
  SummaryTree* BuildSummary() override { return nullptr; }

  // The same on a given sheet window (what OnSetActive does on the sheet owner's).
  void InstallSheetProc(HWND sheet);
  // The sheet window whose help reaches the tab, or null.
  HWND HookedSheet() const;

 private:
  void RemoveSheetProc();
  bool OnSheetMessage(HWND sheet, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* answer) override;

  HWND m_sheet = nullptr;  // the sheet window the tab was last activated on
};
