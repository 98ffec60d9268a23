// CUIManager: the owner of one open property sheet (printing preferences or printer
// properties). ShowUI creates it at INIT and deletes it at DESTROY; in between it binds the
// user-interface side of every module the printer's records name, orders their tabs into
// pages, lays the tabs out, builds the page windows when the sheet first shows a page, and
// passes the sheet's notifications to the tabs of each page. Runs on the sheet's thread.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "fsmain/ApiControlSet.h"
#include "fsmain/ApiCtrlSetCollection.h"
#include "printerdata/ObjArray.h"
#include "printerdata/TransparentBitmap.h"
#include "win/window.h"
#include "umuipt/ApiUIManager.h"

class CPrinterData;
struct SheetRecord;

// Control ids and numbers of the sheet-wide controls and page templates.
namespace sheetui {
constexpr int kAboutControlId = 30000;
constexpr int kProfileButtonId = 30001;
constexpr int kPanelToggleId = 30002;
constexpr int kApplyButtonId = 0x3021;
constexpr unsigned kModuleHostVersion = 14;  // the host version the sheet asks modules for
constexpr int kPageTemplateId = 110;
constexpr int kNavigatorTemplateId = 102;
constexpr int kAdvancedTemplateId = 113;
constexpr int kMakerPictureId = 133;
constexpr int kNavigatorPrevious = 1001;
constexpr int kNavigatorNext = 1002;
constexpr int kNavigatorNumber = 1004;
constexpr int kPageWidthUnits = 336;
constexpr int kPageHeightUnits = 237;
constexpr int kBottomReserveUnits = 40;
constexpr int kDialogTitleId = 200;       // control sets shown only in "Advanced Settings"
constexpr int kDeviceTitleId = 15;
constexpr int kRenderTitleId = 20;
constexpr int kMaxPages = 16;
constexpr int kTabNameChars = 64;
constexpr uint32_t kSheetKindDevice = 1;
constexpr uint32_t kSheetKindDocument = 2;
}  // namespace sheetui

// One page of the sheet: its windows and the groups of its control sets.
struct PageWindowRecord {
  HWND pageWindow = nullptr;       // "JwPropOverlay32" child covering the page dialog
  HWND navigatorWindow = nullptr;  // template 102, only with more than one group
  int32_t groupCount = 0;
  int32_t currentGroup = 0;
  uint32_t titleID = 0;
  uint8_t flagged = 0;
  HWND aboutControl = nullptr;     // 30000
  HWND profileButton = nullptr;    // 30001
  HWND panelButton = nullptr;      // 30002, shared by every page
};

class CUIManager : public CApiUIManager {
 public:
  CUIManager(HMODULE module, uint32_t apiMode);
  ~CUIManager() override;
  CUIManager(const CUIManager&) = delete;
  CUIManager& operator=(const CUIManager&) = delete;

  // Deletes the held printer data when owned; keeps printerData, which the caller owns.
  void AttachPrinterData(CPrinterData* printerData);
  CPrinterData* GetCPrinterData() { return m_printerData; }
  // Binds the modules, orders and lays out the pages and names them in the record.
  bool PreparePages(SheetRecord* record, uint32_t sheetKind);
  bool BindModules(uint32_t sheetKind);
  int GetPageCount();
  void ComputePageLayout(SheetRecord* record);
  void SetBindingDeviceSheet(bool on) { m_bindingDeviceSheet = on; }
  const std::vector<CApiControlSet*>& ControlSets() const { return m_controlSets; }
  const PageWindowRecord* PageRecord(int index) const;
  size_t LoadedModuleCount() const { return m_loadedModules.size(); }

  // Notifications of the pages (the pages' dialog procedure in PropertySheets.cpp).
  int OnSetActive(HWND frame, HWND pageDialog, int pageIndex);
  int OnKillActive(int pageIndex);
  int OnApply(int pageIndex);
  int OnApplyAndClose(int pageIndex, bool close);
  int OnReset(int pageIndex);
  int OnHelp(int pageIndex);
  LRESULT OnCommand(HWND pageDialog, UINT message, WPARAM wParam, LPARAM lParam);
  void ShowNextControlSets();
  void ShowPreviousControlSets();
  void ShowPage(int pageIndex);
  void HidePage(int pageIndex);

  // Help of the sheet-wide buttons.
  bool ShowTopicHelp(const char* topic);
  bool ShowButtonContextHelp(int controlId);
  bool IsGenericModel();
  static bool UsesNewWesternLayout(uint16_t language);
  // The "Advanced Settings" dialog's procedure reaches the owner through this.
  void InitControlSetDialog(HWND dialog);
  void DestroyControlSetDialog();
  void SetDialogAccepted(bool accepted) { m_dialogAccepted = accepted; }

  // CApiUIManager
  void InitPage(HWND pageDialog, int pageIndex, uint8_t applicationSheet) override;
  void MarkSheetChanged() override;
  int RefreshCollections() override;
  int NotifyCollections(int value, CApiCtrlSetCollection* sender) override;
  int ReloadCollections() override;
  uint8_t IsReady() override { return 1; }
  uint8_t RunControlSetDialog(HWND parent, int subId) override;
  CApiPrinterData* GetPrinterData() override;
  int GetPageIconID(int pageIndex, int sheetKind, uint8_t* isHandle) override;
  HWND GetSheetWindow() override { return m_frameWindow; }
  HWND GetPanelToggleButton() override { return m_panelToggleButton; }
  HWND GetActivePageWindow() override { return m_panelParentWindow; }
  HWND GetLastProfileButton() override { return m_lastProfileButton; }
  uint8_t GetSheetFlag() override { return m_sheetFlag; }
  void SetSheetFlag(uint8_t value) override { m_sheetFlag = value; }
  int GetActivePageHelpID() override;
  int GetActivePageTitleID() override;
  HWND GetActiveProfileButton() override;
  HWND GetActiveAboutControl() override;
  HWND GetPageProfileButton() override { return GetActiveProfileButton(); }
  HWND GetPageAboutControl() override { return GetActiveAboutControl(); }
  uint8_t IsModuleCallActive() override { return m_moduleCallActive; }
  HANDLE GetPrinterHandle() override { return m_printerHandle; }
  int GetApiMode() override { return static_cast<int>(m_apiMode); }
  void SetCollectionFlag(uint8_t value) override { m_collectionFlag = value; }
  uint8_t IsApplicationSheet() override { return m_isApplicationSheet; }
  int GetSheetFlags() override { return static_cast<int>(m_sheetKind); }
  int FindPageIndexByTitle(int titleId) override;
  int FindItemIndex(int code, intptr_t* value, int extra) override;
  int FindItemState(int code, intptr_t* value, int extra) override;
  int ShowControlSet(int key, uint8_t show) override;
  int GetCollectionCount() override { return m_collections.GetCount(); }
  CObjArray<CApiCtrlSetCollection>* GetCollections() override { return &m_collections; }
  uint8_t OwnsPrinterData() override { return m_ownsPrinterData; }

 private:
  void CollectTabs(CApiCtrlSetCollection* collection, int moduleIndex, uint32_t sheetKind, bool contributes);
  HMODULE LoadModule(const std::string& path);
  bool BindRecordModule(const char* valueName, int number, const char* directory, bool renderFilter);
  void CreatePanels(int pageIndex, bool withModified);
  // Tells the user (an error box over the sheet) that a page's panel could not be made.
  void ReportPageNotMade(int pageIndex);
  void CreateSheetControls(int pageIndex);
  void CreatePageFonts();
  void RetitleUniversalSheet();
  static LRESULT CALLBACK PageButtonProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                         DWORD_PTR refData);
  // The owner's hook on the sheet window: the clicks of the sheet-wide "About..." control and
  // "Profile..." button (children of the sheet window, whose own procedure does not know them)
  // reach OnCommand. A window subclass of the owner's own, so the tabs' hooks run before it.
  static LRESULT CALLBACK SheetHookProc(HWND sheet, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                        DWORD_PTR refData);
  // OnCommand for a click of the active page's about control or profile button; false for
  // any other command.
  bool OnSheetButton(WPARAM wParam, LPARAM lParam);
  void PaintAboutControl(HWND control, HDC dc);
  bool OnAboutSetCursor(HWND cursorWindow);
  void CloseCancelledUniversalSheet();
  uint16_t EffectiveLanguage();
  SIZE GetPageSizeInPixels();
  PageWindowRecord* Record(int index);

  CTransparentBitmap m_aboutImage;
  bool m_aboutIsPicture = false;
  HMODULE m_moduleHandle;
  CPrinterData* m_printerData = nullptr;
  HANDLE m_printerHandle = nullptr;
  uint32_t m_apiMode;
  HWND m_activePageWindow = nullptr;
  HWND m_sheetWindow = nullptr;
  int32_t m_activePageIndex = -1;
  uint32_t m_sheetKind = 0;
  CObjArray<CApiCtrlSetCollection> m_collections;
  std::vector<CApiControlSet*> m_controlSets;  // not owned
  std::vector<std::unique_ptr<PageWindowRecord>> m_pageWindows;
  std::vector<HMODULE> m_loadedModules;
  bool m_bindingDeviceSheet = false;
  uint8_t m_isApplicationSheet = 0;
  bool m_dialogAccepted = false;
  int32_t m_dialogSubID = 0;
  int32_t m_panelGapX = 0;
  int32_t m_panelGapY = 0;
  int32_t m_marginRight = 0, m_marginTop = 0, m_marginLeft = 0;
  uint8_t m_ownsPrinterData = 1;
  uint8_t m_collectionFlag = 0;
  bool m_liteModel = false;
  HFONT m_uiFont = nullptr;
  int32_t m_uiFontCharset = DEFAULT_CHARSET;
  int16_t m_uiFontPointSize = 8;
  std::u16string m_uiFontFace;
  HWND m_frameWindow = nullptr;
  HWND m_hookedFrame = nullptr;  // the sheet window SheetHookProc is on
  HWND m_panelToggleButton = nullptr;
  HWND m_panelParentWindow = nullptr;
  HWND m_lastProfileButton = nullptr;
  CApiCtrlSetCollection* m_mainCollection = nullptr;
  uint8_t m_sheetFlag = 0;
  bool m_isVistaOrLater = false;
  uint8_t m_moduleCallActive = 0;
};

// The record of one sheet, handed to the common property-sheet host as the COMPROPSHEETUI's
// UserData and back to each page as its PROPSHEETPAGE lParam.
struct SheetRecord {
  CUIManager* owner = nullptr;
  struct _COMPROPSHEETUI* compPropSheetUI = nullptr;
  struct _DLGPAGE* dlgPages = nullptr;
  struct _OPTITEM* optItems = nullptr;
  uint32_t pageCount = 0;
  WCHAR printerName[sheetui::kTabNameChars] = {};
  WCHAR tabNames[sheetui::kMaxPages][sheetui::kTabNameChars] = {};
  uint8_t applicationSheet = 0;
};
