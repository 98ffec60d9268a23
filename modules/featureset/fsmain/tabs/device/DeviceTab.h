// CControlSetDevice: the Device tab, so far the least the sheet and the tab frame rely on: its
// identity (id 500, title 15, no summary) and its hook on the property-sheet window while
// its page is active, which answers the sheet's F1 and right-click help. Its page, its
// settings and its place in the collection come with the tab itself; until then it has no
// page and the collection does not create it.
//
// The hook is a window subclass of the tab's own on that sheet window, so two sheets of one
// process each keep theirs, and the tab's leaving or going takes off only its own.
#pragma once

#include <windows.h>

#include "controlsets/ApiMainControlSet.h"

class CControlSetDevice : public CAPIMainControlSet {
 public:
  static constexpr int kId = 500;
  static constexpr int kTitleId = 15;
  // The help id the sheet's right-click help passes while the Device page is active.
  static constexpr int kContextHelpId = 1071;

  CControlSetDevice();
  // Takes the tab's hook off the sheet window when it is still there.
  ~CControlSetDevice() override;

  int GetTitleID() override { return kTitleId; }
  int GetSubID() override { return 0; }
  SIZE GetPanelSize() override { return {0, 0}; }
  bool CreatePanel(HWND) override { return false; }
  // Puts the Device hook on the sheet window (once) and names this tab as the active one.
  bool OnSetActive() override;
  // Takes the hook off again.
  bool OnKillActive() override;
  bool OnReset() override { return false; }
  bool OnApply() override { return true; }
  void Refresh(CApiPrinterData*) override {}
  void OnBroadcast(int) override {}
  SummaryTree* BuildSummary() override { return nullptr; }

  // The same on a given sheet window (what OnSetActive does on the sheet owner's).
  void InstallSheetProc(HWND sheet);
  // The sheet window the hook is on, or null.
  HWND HookedSheet() const { return m_hookedSheet; }

 private:
  void RemoveSheetProc();
  static LRESULT CALLBACK SheetSubclassProc(HWND sheet, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                            DWORD_PTR refData);

  HWND m_hookedSheet = nullptr;
};
