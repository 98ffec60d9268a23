// CControlSetRender: the Render tab of the printer-properties sheet, with which the render
// filter is chosen. The collection shows it after the Device tab only while the printer value
// "Debug" is 1.
//
// The page (template 171 of the resource module) lists the "Render%d" module records of the
// printer data by their display names (the string whose id is the record's kind), edits two
// bits and the page-file folder of the setup data's PDL mode, shows a memory-size list whose
// choice is kept nowhere, and opens the colour correction settings dialog. The check boxes
// and the folder go into the held setup data at once; every leaving puts the chosen record
// number into it and saves it. The tab never frees the records it holds; one thread at a time.
#pragma once

#include <windows.h>

#include <cstdint>

#include "controlsets/ApiMainControlSet.h"
#include "tabs/frame/TabPageWindow.h"

class CControlSetRender : public CAPIMainControlSet {
 public:
  static constexpr int kId = 2000;
  static constexpr int kTitleId = 20;
  static constexpr uint16_t kTemplate = 171;
  // Controls of the page.
  static constexpr int kLabel1 = 1047, kLabel2 = 1048, kLabel3 = 1049;
  static constexpr int kMemoryLabel = 1126, kOptionsLabel = 1127;
  static constexpr int kMemorySizes = 1128;
  static constexpr int kOption = 1011;     // bit RenderOption of the PDL mode
  static constexpr int kPageFiles = 1012;  // bit PageFiles; enables the folder edit
  static constexpr int kFolder = 1129;     // the page-file folder, at most 40 bytes
  static constexpr int kModuleLabel = 1050;
  static constexpr int kModules = 1130;    // item data: the record number N of "Render%d"
  static constexpr int kColourButton = 1017;
  // The memory sizes the list shows, in bytes.
  static constexpr uint32_t kMemorySizeBytes[] = {262144, 524288, 1048576, 2097152, 4194304, 8388608};
  static constexpr int kMemorySizeCount = 6;

  CControlSetRender();
  // Destroys the page window when it exists (the page's last messages no longer reach the tab).
  ~CControlSetRender() override;

  int GetTitleID() override { return kTitleId; }
  int GetSubID() override { return 0; }
  // Makes the page hidden under the desktop when it does not exist; the size last measured.
  SIZE GetPanelSize() override;
  // With a parent: the page re-parented (or made), filled once, moved to its position and
  // shown; without: filled once and hidden. False when the page cannot be filled.
  bool CreatePanel(HWND parent) override;
  bool OnSetActive() override { return m_bInitialised; }
  // Takes the chosen render filter into the setup data and saves it; true, also when the page
  // could not be filled (nothing to take).
  bool OnKillActive() override;
  bool OnReset() override { return m_bInitialised; }
  bool OnApply() override { return true; }
  // Takes the DEVMODE and the settings record again; the controls stay.
  void Refresh(CApiPrinterData* printerData) override;
  void OnBroadcast(int) override {}
  SummaryTree* BuildSummary() override { return nullptr; }

  HWND Page() const { return m_page.Window(); }
  bool IsInitialised() const { return m_bInitialised; }

 private:
  bool InitPanel();
  void OnPanelCommand(int controlId, int notification);
  bool LoadRenderModules();
  void SelectCurrentModule();
  void SaveModuleChoice();
  void FillMemorySizes();
  void ShowOptions(bool show);
  void ShowModuleList(bool show);
  void RunColorCorrection();
  static INT_PTR CALLBACK PanelProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
  INT_PTR OnPanelMessage(UINT message, WPARAM wParam, LPARAM lParam);

  CTabPageWindow m_page;
  bool m_bInitialised = false;
  DriverSettingsRecord* m_pSettings = nullptr;  // borrowed from the printer data
  SetupData* m_pSetup = nullptr;                // borrowed from the printer data
  DEVMODEW* m_pDevMode = nullptr;               // borrowed from the printer data
};
