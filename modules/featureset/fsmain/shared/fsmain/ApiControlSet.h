// CApiControlSet: one tab of a feature-set module on the printing-preferences or
// printer-properties sheet, as the sheet owner and the module's collection reach it. The
// order of the operations is the contract between separately built libraries; the
// collection creates its tabs and deletes them through the virtual destructor.
#pragma once

#include <windows.h>

#include <cstdint>

class CApiCtrlSetCollection;
class CApiPrinterData;
struct SummaryTree;

// The interface version GetVersion answers.
constexpr int kControlSetVersion = 2;

class CApiControlSet {
 public:
  // 0: the collection deletes its tabs
  virtual ~CApiControlSet() = default;
  // 1: interface version of the tab (kControlSetVersion)
  virtual int GetVersion() = 0;
  // 2: page ordering (title id, then sub-id, then id); 1000 document tabs, 500 Device, 2000 Render
  virtual int GetID() = 0;
  // 3: string id of the tab title; tabs with the same title share one page; 200 marks a
  // control set shown only in dialogs of the sheet owner's RunControlSetDialog
  virtual int GetTitleID() = 0;
  // 4: order among control sets of one title id; the sub-id RunControlSetDialog matches
  virtual int GetSubID() = 0;
  // 5: own tab name; empty: the title comes from GetTitleID
  virtual const WCHAR* GetName() = 0;
  // 6: the panel's size in pixels; creates the panel hidden under the desktop window when it
  // does not exist yet, and stores the size
  virtual SIZE GetPanelSize() = 0;
  // 7: the size for the page layout
  virtual SIZE GetSize() = 0;
  // 8: where CreatePanel places the panel in the page window (client pixels)
  virtual void SetPosition(int x, int y) = 0;
  // 9: set by the page layout
  virtual void SetPageIndex(int pageIndex, int group) = 0;
  // 10: page notifications go to the tabs whose page index is the page's
  virtual int GetPageIndex() = 0;
  // 11: groups of a page are shown one at a time with the page navigator
  virtual int GetPageGroup() = 0;
  // 12: icon of the page; a tab that answers an icon handle sets *isHandle (the caller
  // clears it first), a tab that answers a resource id leaves it
  virtual int GetIconID(uint8_t* isHandle) = 0;
  // 13: told by RunControlSetDialog how its dialog ended
  virtual bool OnDialogEnd(bool endedWithOk) = 0;
  // 14: whether the tab belongs on a sheet of those flags (kSheetDevice, kSheetDocument)
  virtual bool IsShownFor(int sheetFlags) = 0;
  // 15: with a window: make the panel inside it (or re-parent the existing one), bind it,
  // move it to the stored position and show it; with null: hide the panel
  virtual bool CreatePanel(HWND parent) = 0;
  // 16: page activated (again after CheckSettingsLock answered true); the result is not used
  virtual bool OnSetActive() = 0;
  // 17: page left; false keeps the page and the later tabs are not asked
  virtual bool OnKillActive() = 0;
  // 18: sheet cancelled; every tab is called, results ignored
  virtual bool OnReset() = 0;
  // 19: OK or Apply; the first false refuses and the later tabs are not asked
  virtual bool OnApply() = 0;
  // 20: done by the collection right after construction
  virtual void SetCollection(CApiCtrlSetCollection* collection) = 0;
  // 21
  virtual CApiCtrlSetCollection* GetCollection() = 0;
  // 22: reload the panel from the printer data
  virtual void Refresh(CApiPrinterData* printerData) = 0;
  // 23: value passed on by the collection's BroadcastToControlSets
  virtual void OnBroadcast(int value) = 0;
  // 24: true: the sheet owner marks the page entry of this tab
  virtual bool QueryPageFlag() = 0;
  // 25: the sheet was opened by an application for one document; set before each
  // CreatePanel with a window
  virtual void SetApplicationSheet(bool applicationSheet) = 0;
  // 26
  virtual bool IsApplicationSheet() = 0;
  // 27: the sheet owner asks every tab until one answers other than -1
  virtual int FindItemIndex(uint32_t code, intptr_t value, uint32_t extra) = 0;
  // 28: the same for the item's state
  virtual int FindItemState(uint32_t code, intptr_t value, uint32_t extra) = 0;
  // 29: asked by the plug-in page host before OnApply when its OK is pressed; false keeps
  // the dialog open
  virtual bool CanClose() = 0;
  // 30: the panel's procedures call it with the control after WM_COMMAND and after Enter in
  // an edit field; true (only for a tab's lock control, after the settings-lock password was
  // accepted) makes them call OnSetActive again
  virtual bool CheckSettingsLock(HWND control) = 0;
  // 31, 32: asked by the sheet owner's ShowControlSet
  virtual void Show() = 0;
  virtual void Hide() = 0;
  // 33: the tab's group node with one child line per feature, or null when it adds nothing;
  // the collection chains the tabs' trees
  virtual SummaryTree* BuildSummary() = 0;
};
