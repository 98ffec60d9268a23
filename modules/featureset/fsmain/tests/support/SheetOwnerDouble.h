// A sheet owner for the feature set's dialogs without a property sheet: it answers the sheet
// flags, the active page's help id and window, the sheet window and the API mode that a test
// chooses, and records the calls.
#pragma once

#include <windows.h>

#include "umuipt/ApiUIManager.h"

class SheetOwnerDouble : public CApiUIManager {
 public:
  int sheetFlags = 1;
  int activePageHelpId = 6000;
  int activePageTitleId = 6000;  // a main tab's page; 9999 any other (the Device tab's)
  HWND activePage = nullptr;
  bool applicationSheet = false;
  HWND sheetWindow = nullptr;
  // The sheet's panel toggle and the active page's "Profile..." and "About..." buttons.
  HWND panelToggle = nullptr;
  HWND profileButton = nullptr;
  HWND aboutControl = nullptr;
  int apiMode = 2;
  int changedCalls = 0;

  void InitPage(HWND, int, uint8_t) override {}
  void MarkSheetChanged() override { ++changedCalls; }
  int RefreshCollections() override { return 0; }
  int NotifyCollections(int, CApiCtrlSetCollection*) override { return 0; }
  int ReloadCollections() override { return 0; }
  uint8_t IsReady() override { return 1; }
  uint8_t RunControlSetDialog(HWND, int) override { return 0; }
  CApiPrinterData* GetPrinterData() override { return nullptr; }
  int GetPageIconID(int, int, uint8_t*) override { return 0; }
  HWND GetSheetWindow() override { return sheetWindow; }
  HWND GetPanelToggleButton() override { return panelToggle; }
  HWND GetActivePageWindow() override { return activePage; }
  HWND GetLastProfileButton() override { return nullptr; }
  uint8_t GetSheetFlag() override { return 0; }
  void SetSheetFlag(uint8_t) override {}
  int GetActivePageHelpID() override { return activePageHelpId; }
  int GetActivePageTitleID() override { return activePageTitleId; }
  HWND GetActiveProfileButton() override { return profileButton; }
  HWND GetActiveAboutControl() override { return aboutControl; }
  HWND GetPageProfileButton() override { return nullptr; }
  HWND GetPageAboutControl() override { return nullptr; }
  uint8_t IsModuleCallActive() override { return 0; }
  HANDLE GetPrinterHandle() override { return nullptr; }
  int GetApiMode() override { return apiMode; }
  void SetCollectionFlag(uint8_t) override {}
  uint8_t IsApplicationSheet() override { return applicationSheet; }
  int GetSheetFlags() override { return sheetFlags; }
  int FindPageIndexByTitle(int) override { return -1; }
  int FindItemIndex(int, intptr_t*, int) override { return -1; }
  int FindItemState(int, intptr_t*, int) override { return -1; }
  int ShowControlSet(int, uint8_t) override { return 0; }
  int GetCollectionCount() override { return 0; }
  CObjArray<CApiCtrlSetCollection>* GetCollections() override { return nullptr; }
  uint8_t OwnsPrinterData() override { return 0; }
};
