// ApiControlSetPoster: the Poster page of the document sheet. The user chooses the poster's
// size (one sheet, or 2 x 2 up to 5 x 5), what is printed (the poster's sheets, a proof sheet,
// or both), which of the sheets are printed, and opens the advanced poster dialog; a preview
// shows a sample page cut into the chosen tiles, numbered row by row from 1.
//
// The page keeps a working copy of its settings, loaded from the DEVMODE's poster record
// (50000, 0) at every activation, and writes them back only when the page is left
// (postertab::LeavePage). Its templates and the logo are the module's own; its texts are the
// printer data's strings. Everything runs on the sheet's thread.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "fsmain/ApiControlSet.h"
#include "rules/PosterTabRules.h"
#include "tabs/frame/TabPageWindow.h"

class CApiCtrlSetCollection;
struct DriverSettingsRecord;

class ApiControlSetPoster : public CApiControlSet {
 public:
  // Controls.
  static constexpr int kPreview = 1341, kLogo = 1352, kSizeCaption = 1074, kSizeList = 1006, kFormatCaption = 1076,
                       kPosterPages = 1053, kProofSheet = 1086, kPosterAndProof = 1087, kRangeCaption = 1075,
                       kAllSheets = 1052, kListedSheets = 1085, kPageList = 1022, kPageListHint = 1040,
                       kRestore = 1005, kAdvanced = 1007, kInformation = 1895;
  // Templates by language.
  static constexpr uint16_t kTemplateRightToLeft = 119, kTemplateJapanese = 120, kTemplateKorean = 121,
                            kTemplateSimplifiedChinese = 122, kTemplateTraditionalChinese = 123, kTemplate = 124,
                            kTemplateOld = 501;
  // Strings. The sheet orders pages by title id: the page's title sorts after the driver's own
  // pages and the watermark module's; string 12, the same text, captions its message.
  static constexpr uint16_t kPageTitleString = 6041, kTitleString = 12, kBadPageList = 520;
  static constexpr int kId = 2500;
  static constexpr int kPageListChars = 31;

  explicit ApiControlSetPoster(CApiCtrlSetCollection* collection, HMODULE module);
  ~ApiControlSetPoster() override;

  int GetVersion() override { return 2; }
  int GetID() override { return kId; }
  int GetTitleID() override { return kPageTitleString; }
  int GetSubID() override { return 0; }
  const WCHAR* GetName() override { return u"Poster"; }
  SIZE GetPanelSize() override;
  SIZE GetSize() override { return {155, 150}; }
  void SetPosition(int x, int y) override { m_position = {x, y}; }
  void SetPageIndex(int pageIndex, int group) override { m_pageIndex = pageIndex, m_pageGroup = group; }
  int GetPageIndex() override { return m_pageIndex; }
  int GetPageGroup() override { return m_pageGroup; }
  int GetIconID(uint8_t*) override { return 0; }
  bool OnDialogEnd(bool) override { return false; }
  bool IsShownFor(int) override { return true; }
  bool CreatePanel(HWND parent) override;
  bool OnSetActive() override;
  bool OnKillActive() override;
  bool OnReset() override { return true; }
  bool OnApply() override { return true; }
  void SetCollection(CApiCtrlSetCollection* collection) override { m_pCollection = collection; }
  CApiCtrlSetCollection* GetCollection() override { return m_pCollection; }
  void Refresh(CApiPrinterData* printerData) override;
  void OnBroadcast(int) override {}
  bool QueryPageFlag() override { return true; }
  void SetApplicationSheet(bool modified) override { m_bModified = modified; }
  bool IsApplicationSheet() override { return m_bModified; }
  int FindItemIndex(uint32_t, intptr_t, uint32_t) override { return -1; }
  int FindItemState(uint32_t, intptr_t, uint32_t) override { return -1; }
  bool CanClose() override { return true; }
  bool CheckSettingsLock(HWND) override { return true; }
  void Show() override {}
  void Hide() override {}
  SummaryTree* BuildSummary() override { return nullptr; }

  HWND Panel() const { return m_page.Window(); }
  const postertab::TabSettings& Working() const { return m_tab; }
  // The paper's width and length the preview keeps to (0 until read).
  uint32_t PaperWidth() const { return m_paperWidth; }
  uint32_t PaperLength() const { return m_paperLength; }

  // The template for a user-interface language id; windows2000: the system is Windows 2000 or
  // later.
  static uint16_t TemplateFor(uint16_t languageId, bool windows2000);

 private:
  CApiPrinterData* PrinterData() const;
  uint16_t Language() const;
  std::u16string String(uint16_t id) const;
  bool SetUpPanel();
  void LoadControls();
  void FillSizeList();
  void ShowPrintFormat();
  void ShowPrintRange();
  void UpdateControlStates();
  void LoadPaperSizes();
  void RepaintPreview(bool erase);
  void OnCommand(int id, int code);
  void OnAdvanced();
  void Paint(HDC dc);
  void PaintPreview(HDC dc);
  void PaintLogo(HDC dc);
  INT_PTR OnPanelMessage(UINT message, WPARAM wParam, LPARAM lParam);
  static INT_PTR CALLBACK PanelProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);

  CApiCtrlSetCollection* m_pCollection;
  HMODULE m_hModule;
  CTabPageWindow m_page;
  POINT m_position{0, 0};
  int m_pageIndex = 0, m_pageGroup = 0;
  bool m_bModified = false;
  bool m_bInitialised = false;
  bool m_bLoading = false;
  DEVMODEW* m_pDevMode = nullptr;
  DriverSettingsRecord* m_pSettings = nullptr;
  uint8_t* m_pRecord = nullptr;
  RECT m_previewRect{}, m_logoRect{};
  uint32_t m_paperWidth = 0, m_paperLength = 0;
  postertab::TabSettings m_tab;
};
