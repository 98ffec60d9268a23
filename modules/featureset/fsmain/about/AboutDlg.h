// The About box of the basic feature set and the pages behind it: the version page (one row
// per module of this driver) with its legal notice, the plug-in page (the optional modules of
// the printer's module records, installed and uninstalled on the device sheet) and the
// status-monitor page (the document's status-monitor setting and a start of the monitor).
//
// Each dialog derives from BaseDlg, runs a template of the resource module modally and reaches
// the printer data only through the collection it is given (never deleted here). Each
// reaches its object through the shared dialog binding (uikit/DialogBinding.h), so every
// open dialog has its own.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "controlsets/BaseDlg.h"
#include "uikit/DialogBinding.h"

class CApiCtrlSetCollection;
class CApiPrinterData;
class CModuleMgr;

// One driver file as the About box and the plug-in page show it. Every text is narrow (the
// dialog code page), terminated and cut to its field.
struct ModuleVersionEntry {
  char FileName[260];         // as the spooler lists it, or the module record names it
  char SpecialBuild[64];      // "1" marks a module of this driver (the version page's rows)
  char FileVersion[32];
  char FileDescription[128];
  char FileDate[32];          // last write, "month/day/year" without leading zeros
  char CompanyName[64];
  char Comments[128];
  uint8_t Enabled;            // plug-in page: 1 when the module's record is active
};

namespace aboutfiles {
// The printer driver's dependent files in the spooler's order (duplicates kept), then the
// data file and the configuration file when the list does not already hold them (exact
// comparison); nothing at all without dependent files.
std::vector<ModuleVersionEntry> BuildModuleList(BaseDlg& dialog, CApiPrinterData* printerData);
// Dates and version texts of the entries in order. A name without a backslash is found in the
// driver directory. A file without a version block keeps empty texts; a block that cannot be
// read, or has no translation table, ends the reading for it and every later entry.
void ReadVersionBlocks(BaseDlg& dialog, CApiPrinterData* printerData, ModuleVersionEntry* entries, int count);
// The driver directory in the dialog code page (ending in a backslash), empty when unknown.
std::string DriverDirectory(BaseDlg& dialog, CApiPrinterData* printerData);
// The columns of a report list: their headers from the dialog's strings, left-aligned, each
// `width` wide. False when the list refuses one.
bool InsertListColumns(BaseDlg& dialog, HWND list, const uint16_t* headerIds, int count, int width);
}  // namespace aboutfiles

class CAboutDlg : public BaseDlg, public CBoundDialog {
 public:
  CAboutDlg();
  // Destroys the window if it still exists; frees the module list, the logo and the picture
  // library.
  ~CAboutDlg() override;

  // Runs template 1143 of the resource module; 1 however the box is closed.
  INT_PTR DoModal(HWND parent, DriverSettingsRecord* privateRecord, CApiCtrlSetCollection* collection);

  // What the box built (for its pages and for tests).
  int ModuleCount() const { return static_cast<int>(m_modules.size()); }
  ModuleVersionEntry* Modules() { return m_modules.data(); }
  HMODULE PictureLibrary() const { return m_hPictureLibrary; }
  // Whether the box is a pre-release: the machine value "IsPreRelease" or the marker of
  // "JwVis3D.ini" in the driver directory.
  bool IsPreRelease();

 private:
  INT_PTR OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnInitDialog(HWND dialog);
  void OnCommand(HWND dialog, int id);
  void OnPaint(HWND dialog, HDC dc);
  void OnDestroy();
  bool PlugInPageHidden() const;
  void LoadLogo(HDC dc);
  void DrawProductTitle(HDC dc, int width, int height);
  uint32_t ModelType() const;

  HBITMAP m_hLogo = nullptr;
  int m_nLogoWidth = 0;
  int m_nLogoHeight = 0;
  POINT m_logoPosition{0, 0};
  std::vector<ModuleVersionEntry> m_modules;
  HMODULE m_hPictureLibrary = nullptr;
  HWND m_hWnd = nullptr;
};

// The version page: the modules whose SpecialBuild is exactly "1", in list order.
class CAboutVerDlg : public BaseDlg, public CBoundDialog {
 public:
  CAboutVerDlg();
  ~CAboutVerDlg() override;
  // 1 after OK, 0 after Cancel. The list is not copied and must outlive the page.
  INT_PTR DoModal(HWND parent, DriverSettingsRecord* privateRecord, CApiCtrlSetCollection* collection, int count,
                  ModuleVersionEntry* modules);
  // The legal-notice page over this page; whether it ended with OK.
  bool ShowLegalNotice();
  int RowCount() const;

 private:
  struct Row {
    std::string texts[6];  // file name without folder, version, description, date, company, comments
  };
  INT_PTR OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnInitDialog(HWND dialog);

  ModuleVersionEntry* m_pModules = nullptr;
  int m_nModules = 0;
  std::vector<std::unique_ptr<Row>> m_rows;  // one per shown module
  int m_nResult = 0;
  HWND m_hWnd = nullptr;
  HWND m_hList = nullptr;
};

// The legal notice: string 2050 of the resource texts in control 1508.
class CAboutLglNtcDlg : public BaseDlg, public CBoundDialog {
 public:
  CAboutLglNtcDlg();
  ~CAboutLglNtcDlg() override;
  // 1 after OK, 0 after Cancel.
  INT_PTR DoModal(HWND parent, DriverSettingsRecord* privateRecord, CApiCtrlSetCollection* collection);

 private:
  INT_PTR OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  int m_nResult = 0;
  HWND m_hWnd = nullptr;
};

// The plug-in page.
class CAboutPlugInDlg : public BaseDlg, public CBoundDialog {
 public:
  CAboutPlugInDlg();
  ~CAboutPlugInDlg() override;
  // 1 after OK or Close, 0 after Cancel. OK runs the PDL check when the window goes.
  INT_PTR DoModal(HWND parent, DriverSettingsRecord* privateRecord, CApiCtrlSetCollection* collection);

  struct PlugInRow {
    std::string Comments, FileDescription, FileVersion, FileDate, CompanyName, FileName;
    uint8_t EnabledAtLoading = 0;
    uint8_t EnabledNow = 0;
  };
  const std::vector<std::unique_ptr<PlugInRow>>& Rows() const { return m_rows; }

 private:
  INT_PTR OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnInitDialog(HWND dialog);
  void OnCommand(HWND dialog, int id);
  void OnNotify(HWND dialog, NMHDR* header);
  void OnDestroy();
  bool FillPlugInList();
  void ReloadList();
  void UpdateUninstallButton();
  const PlugInRow* SelectedRow() const;
  void InstallPlugIn();
  void UninstallPlugIn();
  std::u16string FindSetupSource();
  std::u16string ChooseFile(const std::u16string& folder);
  std::u16string DriverDirectoryWide();
  void EnsurePdlModule();
  void ShowListHelp();
  int Ask(uint32_t first, uint32_t second, const char* fileName, UINT type);
  bool ChangesBlocked();

  int m_nResult = 0;
  std::vector<std::unique_ptr<PlugInRow>> m_rows;
  HWND m_hWnd = nullptr;
  HWND m_hList = nullptr;
  bool m_bChangesAllowed = true;
};

// The status-monitor page.
class CAboutStatusMonitorDlg : public BaseDlg, public CBoundDialog {
 public:
  CAboutStatusMonitorDlg();
  ~CAboutStatusMonitorDlg() override;
  // 1 after OK, 0 after Cancel. The record must be the settings record whose StatusMonitor the
  // page edits; OK writes the mode into it when the window goes.
  INT_PTR DoModal(HWND parent, DriverSettingsRecord* privateRecord, CApiCtrlSetCollection* collection);
  // Starts "VZSTMVM.exe" of the driver directory for the collection's printer, without
  // waiting; nothing when the model has no status monitor or the printer has no name.
  void StartStatusMonitor();
  // The command line the start uses (the program's full path first).
  std::u16string StatusMonitorCommandLine();
  uint32_t Mode() const { return m_nMode; }

 private:
  INT_PTR OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnInitDialog(HWND dialog);

  int m_nResult = 0;
  uint32_t m_nMode = 0;
  HWND m_hWnd = nullptr;
};

// The export RunAbout: the About box over the page window with the page's settings record and
// the collection the sheet owner made for it; always 0.
int RunAboutBox(HWND page, DriverSettingsRecord* privateRecord, CApiCtrlSetCollection* collection);
