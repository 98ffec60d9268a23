// CApiUIManager: the owner of an open property sheet as every module's user interface sees
// it. The user-interface library hands itself through CApiCtrlSetCollection::SetUIManager to
// each collection it binds; the collections, their tabs and dialogs call back through these
// operations. The order of the operations is the contract between separately built
// libraries. Collections keep the pointer and never delete it.
#pragma once

#include <windows.h>

#include <cstdint>

#include "printerdata/ObjArray.h"

class CApiCtrlSetCollection;
class CApiPrinterData;

class CApiUIManager {
 public:
  // 0
  virtual ~CApiUIManager() = default;
  // 1: builds the page of that index in the page dialog (once per page, when first shown)
  virtual void InitPage(HWND pageDialog, int pageIndex, uint8_t applicationSheet) = 0;
  // 2: enables the sheet's Apply button (PSM_CHANGED) while a page is active
  virtual void MarkSheetChanged() = 0;
  // 3: RefreshFromPrinterData, then AfterRefresh on every collection; the collection count
  virtual int RefreshCollections() = 0;
  // 4: OnCollectionNotify (value) on every collection but the sender; the collection count
  virtual int NotifyCollections(int value, CApiCtrlSetCollection* sender) = 0;
  // 5: ReloadModelInfo on every collection; the collection count
  virtual int ReloadCollections() = 0;
  // 6: always true
  virtual uint8_t IsReady() = 0;
  // 7: the "Advanced Settings" dialog of the control sets of title 200 and that sub-id;
  // false when it is not shown
  virtual uint8_t RunControlSetDialog(HWND parent, int subId) = 0;
  // 8
  virtual CApiPrinterData* GetPrinterData() = 0;
  // 9: icon of the page's first control set; *isHandle (cleared first) marks a handle
  virtual int GetPageIconID(int pageIndex, int sheetKind, uint8_t* isHandle) = 0;
  // 10: the property-sheet frame
  virtual HWND GetSheetWindow() = 0;
  // 11: the panel toggle "<" (30002), null before the first page is built
  virtual HWND GetPanelToggleButton() = 0;
  // 12: the window that hosts panels now: the active page, or the "Advanced Settings" dialog
  virtual HWND GetActivePageWindow() = 0;
  // 13: the "Profile..." button of the page built last
  virtual HWND GetLastProfileButton() = 0;
  // 14, 15: a flag kept for the modules
  virtual uint8_t GetSheetFlag() = 0;
  virtual void SetSheetFlag(uint8_t value) = 0;
  // 16: the active page's title id when 15 or 5999-6006, else 6000 + the page index
  virtual int GetActivePageHelpID() = 0;
  // 17: the active page's title id when 5999-6006, else 9999
  virtual int GetActivePageTitleID() = 0;
  // 18-21: the active page's "Profile..." button and about control (20 and 21 answer the same)
  virtual HWND GetActiveProfileButton() = 0;
  virtual HWND GetActiveAboutControl() = 0;
  virtual HWND GetPageProfileButton() = 0;
  virtual HWND GetPageAboutControl() = 0;
  // 22: true while the about or profile export of another module runs
  virtual uint8_t IsModuleCallActive() = 0;
  // 23
  virtual HANDLE GetPrinterHandle() = 0;
  // 24: 2: wide window and registry calls; 3: narrow ones
  virtual int GetApiMode() = 0;
  // 25: a flag kept for the modules
  virtual void SetCollectionFlag(uint8_t value) = 0;
  // 26: the sheet was opened by an application for one document
  virtual uint8_t IsApplicationSheet() = 0;
  // 27: 1 device sheet, 2 document sheet
  virtual int GetSheetFlags() = 0;
  // 28: page index of the first control set of that title id; -1 when none
  virtual int FindPageIndexByTitle(int titleId) = 0;
  // 29, 30: the first answer other than -1 of the control sets' FindItemIndex, FindItemState
  virtual int FindItemIndex(int code, intptr_t* value, int extra) = 0;
  virtual int FindItemState(int code, intptr_t* value, int extra) = 0;
  // 31: Show (show true) or Hide on every control set whose page index or title id is the
  // key; the control-set count
  virtual int ShowControlSet(int key, uint8_t show) = 0;
  // 32
  virtual int GetCollectionCount() = 0;
  // 33: the bound collections, owned by the sheet owner
  virtual CObjArray<CApiCtrlSetCollection>* GetCollections() = 0;
  // 34: true while the sheet owner created and will delete its printer data
  virtual uint8_t OwnsPrinterData() = 0;
};
