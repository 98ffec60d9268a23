// CPanelDlg: the panel that stands to the left of the printing-preferences and
// printer-properties sheet. A modeless dialog (template 11079 of the resource module) with a
// picture area (control 2032) that shows the printer picture (mode 0), the page preview
// (mode 1, CPagePreview) or a colour sample (mode 2, CColorPreview); three mode buttons
// (1018, 1017, 1019); and the settings summary (list 1192): one heading per tab with its
// lines, built by the tabs (CApiControlSet::BuildSummary) and kept up to date through the
// state API below after each change.
//
// Ownership: one panel per sheet, created by the first tab that builds its page and kept in
// the sheet window's property "pPanel" (kSheetProperty); the other tabs take it from there.
// The panel owns its window, its pictures, its page preview and colour sample; it never owns
// the summary nodes (each tab owns its tree) nor the record, collection or printer data it is
// bound to. Everything runs on the sheet's thread; nothing is locked.
//
// How a tab hosts it: the first tab that builds its page constructs the panel with its record
// and collection, stores it in the sheet window's property kSheetProperty, calls Create (with
// the sheet window as parent; the sheet owner's GetSheetWindow names the sheet the panel
// stands beside) and Show; later tabs take it from the property and call Create and Show too.
// After a change a tab calls the setters below (UpdateAllLines pushes every line at once).
// The tab that tears its page down calls Destroy, deletes the object and removes the
// property.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>

#include "controlsets/BaseDlg.h"
#include "panel/PagePreview.h"
#include "controlsets/SummaryTree.h"
#include "win/commctrl.h"

class CColorPreview;
class CMedia3D;
class COutput3D;
struct SummaryNode;

class CPanelDlg : public BaseDlg {
 public:
  // The sheet window's property that holds the panel object.
  static constexpr const WCHAR* kSheetProperty = u"pPanel";
  // The template and its controls.
  static constexpr int kTemplate = 11079;
  static constexpr int kPicture = 2032;
  static constexpr int kPrinterButton = 1018;
  static constexpr int kPreviewButton = 1017;
  static constexpr int kColourButton = 1019;
  static constexpr int kSummaryList = 1192;
  static constexpr int kPdlIcon = 1009;
  static constexpr int kJobStorageIcon = 1833;
  static constexpr int kHelpId = 11080;
  // Display modes of the picture area.
  static constexpr uint8_t kPrinterPicture = 0;
  static constexpr uint8_t kPagePreview = 1;
  static constexpr uint8_t kColourSample = 2;

  // Binds the panel to the tab's record and collection; the window is made by Create.
  CPanelDlg(HWND parent, DriverSettingsRecord* privateRecord, CApiCtrlSetCollection* collection);
  ~CPanelDlg() override;

  // Makes the window once per object (hidden, placed beside the sheet); 1 when it was made
  // before, else 0 whether or not it could be made (IsCreated tells).
  int Create(HWND parent, DriverSettingsRecord* privateRecord, CApiCtrlSetCollection* collection);
  // Saves the summary's expand states and destroys the window; 0 without a collection.
  int Destroy();
  void Show();
  void Hide();
  bool IsCreated() const { return m_created; }
  bool IsVisible() const { return m_visible; }
  void MoveBesideSheet();
  bool IsGenericModel();
  void RedrawPreviewArea();
  void LeavePreviewMode();
  void EnterPreviewMode();
  void ShowPagePreview(bool poster);
  void SetPosterPreview(bool on) { m_posterPreview = on; }
  void EnterColorSampleMode();
  void RedrawColorSample();
  // Paints what is invalid, consumes the profile signal "Qv_UpdateProfile"; 1 in page-preview
  // mode (the picture area is invalidated again), else 0.
  // readSignal false: the caller has just looked at the profile signal itself.
  int RefreshProfileState(bool readSignal = true);
  void UpdateJobStorageIcon();
  static void GrowDlgItem(HWND dialog, int id, int dx, int dy);
  // The sheet's panel toggle: without a panel in the window's property nothing; a panel
  // whose window was never made is made (the window as parent, with the settings record and
  // the collection given) and shown; else a shown panel is hidden and a hidden one shown.
  static void SwitchPanel(HWND sheet, DriverSettingsRecord* privateRecord = nullptr,
                          CApiCtrlSetCollection* collection = nullptr);

  // The settings summary. Labels and values are cleaned in place (colon and mnemonic) and a
  // line is found by its cleaned label under every tab's heading.
  void SetSummaryLine(WCHAR* label, WCHAR* value, bool select, SummaryNode* owner);
  SummaryNode* SetChildLineValue(SummaryNode* start, uint32_t labelId, const WCHAR* value, bool redraw);
  void HideChildLine(SummaryNode* start, uint32_t labelId);
  bool RebuildSummary();
  void ResetSummaryList();
  void SaveDisplaySettings();
  bool InsertSummaryColumns();
  void OnListClick(const NMITEMACTIVATE* click, bool doubleClick);
  void OnListReturn();
  void ToggleListItem(int index);
  void UpdateProfileName(bool reload);
  void DrawPdlIcon(HDC dc);
  void StripColon(WCHAR* text);
  void StripPanelMnemonic(WCHAR* text);

  // Paper data and the Quick Print lines.
  void LoadCustomPaperSizes();
  bool UsesDecimalComma() const;
  void SetDecimalCommaTexts(const char* width, const char* height);
  void SetQuickPrintStaple(const DriverSettingsRecord* record);
  void SetQuickPrintBinding(int code, int orientation);
  void SetQuickPrintPunch(int code);

  // The state API: each setter forms one summary line (owner: the caller's heading, or null).
  void SetOnOffLine(uint32_t labelId, bool on, SummaryNode* owner);
  void SetPaperSource(int source, int mediaType);
  void SetPaperSourceText(const char* text);
  void SetPaperSourceTextW(const WCHAR* text);
  void SetOutputBin(uint16_t index);
  void SetOrientation(int orientation, int ignored, SummaryNode* owner);
  void SetCopies(int copies, bool select);
  void SetNup(int pages, SummaryNode* owner);
  void SetPosterLine(uint32_t grid);
  void SetScaling(const char* text);
  void SetDuplex(int mode, int ignored, SummaryNode* owner);
  void SetBindingEdge(int code);
  void SetStaple(int position, SummaryNode* owner);
  void SetPunch(int code, SummaryNode* owner);
  void RefreshPunchLine();
  void SetPunchText(const char* text, SummaryNode* owner);
  void SetCollate(bool on, SummaryNode* owner);
  void SetReverseOrder(bool on, SummaryNode* owner);
  void SetColorMode(int mode, SummaryNode* owner);
  void SetDimPrintLevel(int level, SummaryNode* owner);
  void ClearColorAdjustment();
  void SetColorCorrection(bool on, uint16_t mode);
  void SetGrayscale(int a, int b, SummaryNode* owner);
  void SetColorModeOption(bool on, SummaryNode* owner);
  void SetColorImagingLine(uint16_t value, SummaryNode* owner);
  void SetImageOptimization(bool on, SummaryNode* owner);
  void SetImageOption(int ignored, SummaryNode* owner);
  void SetImagingFlagLine(int ignored, SummaryNode* owner);
  void SetImageOptionLevel(uint16_t level, SummaryNode* owner);
  void SetLayoutOptionLine(bool on, SummaryNode* owner);
  void SetFinishingOptionLine(bool on, SummaryNode* owner);
  void SetFinishingModeLine(bool first, bool second, SummaryNode* owner);
  void SetColorDetails(const DriverSettingsRecord* record, SummaryNode* owner);
  void UpdateColorDetailLines(const DriverSettingsRecord* record);
  void UpdateGrayDetailLines(int a, int b);
  void SetJobOptionLine(bool on, SummaryNode* owner);
  void SetJobOptionLine2(bool on, SummaryNode* owner);
  void SetJobStorage(int mode, SummaryNode* owner);
  void SetJobName(bool on, SummaryNode* owner);
  void ShowReverseOrderLine();
  void HideReverseOrderLine();
  void Refresh(int) { RefreshAll(); }
  void RefreshAll();
  // Shows the printer picture again (in printer-picture mode); nothing for the universal driver.
  void InvalidatePreview(int);
  void Update3DView();
  // Every line from the record at once, as the tab base pushes them after a whole change; then
  // the profile state (RefreshProfileState) unless the caller has just consumed the profile
  // signal itself.
  void UpdateAllLines(bool refreshProfile = true);

  float GetPosterWidth(int count);
  float GetPosterHeight(int count);

  // What the panel shows, for its hosts and tests.
  HWND Window() const { return m_panelWindow; }
  uint8_t Mode() const { return m_mode; }
  bool PosterPreview() const { return m_posterPreview; }
  uint32_t PosterGrid() const { return m_posterGrid; }
  SummaryNode* SummaryHead() const { return m_summaryHead; }
  const PanelPaperData& Paper() const { return m_paper; }
  const char* SizeText(int i) const { return m_sizeTexts[i]; }
  bool ProfileLineChanged() const { return m_profileLineChanged; }
  uint16_t UiLanguage() const { return m_uiLanguage; }
  void SetFinisherKind(uint16_t kind) { m_finisherKind = kind; }
  uint16_t FinisherKind() const { return m_finisherKind; }
  static constexpr PreviewColors kColors{RGB(250, 250, 250), RGB(230, 230, 230), RGB(100, 100, 100),
                                         RGB(160, 160, 160), RGB(98, 151, 193)};

 private:
  static INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  static INT_PTR OnMessage(CPanelDlg* self, HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  void OnInitDialog(HWND window);
  INT_PTR OnCommand(WPARAM wParam);
  INT_PTR OnNotify(const NMHDR* header);
  void OnPaint();
  void PaintPrinterPicture(HDC dc);
  // The printer picture's size: the picture area's width, its height above the mode buttons.
  SIZE PictureSize();
  void PaintColorSample(HDC dc);
  void RedrawPicture(bool erase);
  bool IsJobStorageAvailable();
  // The finisher kind of the installed options (0-3).
  uint16_t InstalledFinisherKind();
  bool JobStorageSet() const;
  uint32_t ColourKind() const;
  bool Universal() const;
  bool AnsiMode() const;
  bool RightToLeft() const;
  uint8_t PdlNumber() const;
  // The string of that id into the buffer (BaseDlg::kTextChars characters).
  void Load(uint32_t id, WCHAR* out, uint32_t capacity = kTextChars);
  // SetSummaryLine with label and value strings by id (or a value text).
  void Line(uint32_t labelId, uint32_t valueId, bool select, SummaryNode* owner);
  void LineText(uint32_t labelId, const WCHAR* value, bool select, SummaryNode* owner);
  // The list item that shows the node, or -1.
  int ItemOf(const SummaryNode* node) const;
  SummaryNode* NodeOf(int item) const;
  void InsertNodeItem(SummaryNode* node, int index);
  int InsertShownChildren(SummaryNode* node, int index);
  void DeleteShownChildren(SummaryNode* node, int index);
  void InsertSummaryItems();
  void SelectListItem(int item);
  const SummaryNode* HeadingAbove(int item) const;
  void CleanChain(SummaryNode* node);
  void RefreshPosterFromRecord();
  bool ReadPanelValue(const char* name, void* data, uint32_t* size);
  bool WritePanelValue(const char* name, uint32_t type, const void* data, uint32_t size);
  uint16_t StapleValue(int position, bool quickPrint, const DriverSettingsRecord* record);
  uint16_t PunchValue(int code, bool refresh);
  float PosterSide(int count, bool height);
  PreviewInputs Inputs();

  CApiPrinterData* m_printerData = nullptr;
  RECT m_pictureRect{};
  uint16_t m_finisherKind = 0;
  bool m_posterPreview = false;
  bool m_visible = false;
  uint16_t m_uiLanguage = 0x409;
  uint32_t m_posterGrid = 0x00010001;
  uint32_t m_lastPosterGrid = 0;
  HWND m_listWindow = nullptr;
  RECT m_listRect{};
  PanelPaperData m_paper;
  char m_sizeTexts[2][10] = {};
  bool m_decimalComma = false;
  bool m_jobStorageIconShown = false;
  HWND m_sheetWindow = nullptr;
  RECT m_sheetRect{};
  HWND m_panelWindow = nullptr;
  DEVMODEW* m_devMode = nullptr;
  bool m_created = false;
  bool m_perUserStorage = false;
  bool m_applicationHost = false;
  bool m_profileLineChanged = false;
  bool m_pdlIconShown = false;
  std::unique_ptr<COutput3D> m_view3D;
  // The printer picture of mode 0 (the media side, made at WM_INITDIALOG and by RefreshAll),
  // and which picture mode 0 shows: it, or the output side of m_view3D after Update3DView.
  std::unique_ptr<CMedia3D> m_media3D;
  bool m_showMediaPicture = true;
  uint8_t m_mode = kPrinterPicture;
  HIMAGELIST m_imageList = nullptr;
  SummaryNode* m_summaryHead = nullptr;
  SummaryNode* m_summaryTail = nullptr;
  std::unique_ptr<CColorPreview> m_colorSample;
  HBITMAP m_modeButtonBitmaps[3] = {};
  CPagePreview m_preview;
  HFONT m_listFont = nullptr;
};
