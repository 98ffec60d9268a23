// CApiControlSetWatermark: the Watermark page of the document sheet. It shows the printer's
// watermark list (its first item, "[None]", means no watermark), adds, edits and deletes list
// entries through the properties dialog, chooses the pages the watermark goes on and whether it
// goes on the front outside cover, and previews the chosen watermark.
//
// The page edits a working copy of the document's watermark record (20000, 0) and writes it
// into the DEVMODE on Apply, with the chosen entry's drawing values when the watermark is on;
// the list lives in the printer's data and is saved whenever the page changes it. The page is
// created by the module's collection and reaches the printer data and the sheet owner only
// through it; its template, texts and picture come from the resource module. Everything runs
// on the sheet's thread.
#pragma once

#include <windows.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "fsmain/ApiControlSet.h"
#include "printerdata/ModulePrivateRecordsLayout.h"
#include "printerdata/WatermarkList.h"
#include "tab/TabLanguage.h"
#include "tabs/frame/TabPageWindow.h"

class CApiCtrlSetCollection;
class CWMSettings;
struct DriverSettingsRecord;
struct SetupData;

class CApiControlSetWatermark : public CApiControlSet {
 public:
  // Controls.
  static constexpr int kListCaption = 1074, kList = 1006, kAdd = 1057, kDelete = 1058, kEdit = 1008;
  static constexpr int kSelectionCaption = 1075, kAllPages = 1052, kFirstPage = 1053, kAllButFirst = 1084,
                       kListedPages = 1085, kPageList = 1022, kPageListHint = 1040, kCover = 1087;
  static constexpr int kRestore = 5123, kHidden = 1895, kPreview = 1341, kPicture = 30004, kPreviewCaption = 1139;
  // Strings.
  // The page's title on the sheet: the sheet orders pages by title id, and this one sorts after
  // the driver's own pages. String 9, the same text, captions the page's messages.
  static constexpr uint16_t kPageTitleString = 6040;
  static constexpr uint16_t kTitleString = 9, kNoneString = 1839, kDeleteQuestion = 1812, kDeleteCaption = 1813;
  static constexpr uint16_t kReplaceQuestion = 1818, kPredefinedName = 1819, kBadPageList = 520;
  // The picture beside the preview.
  static constexpr uint16_t kPictureBitmap = 1066;
  static constexpr int kId = 2500;
  // The page's help context in the resource module's help and re-layout entry points.
  static constexpr int kHelpContext = 4503;
  static constexpr int kMaxEntries = 30;
  static constexpr int kPageListChars = 40;
  static constexpr char kChangedValue[] = "Qv_IsPluginChanged";

  explicit CApiControlSetWatermark(CApiCtrlSetCollection* collection);
  ~CApiControlSetWatermark() override;

  int GetVersion() override { return kControlSetVersion; }
  int GetID() override { return kId; }
  int GetTitleID() override { return kPageTitleString; }
  int GetSubID() override { return 0; }
  const WCHAR* GetName() override { return u"Watermark"; }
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
  bool OnApply() override;
  void SetCollection(CApiCtrlSetCollection* collection) override { m_pCollection = collection; }
  CApiCtrlSetCollection* GetCollection() override { return m_pCollection; }
  void Refresh(CApiPrinterData* printerData) override;
  void OnBroadcast(int) override {}
  bool QueryPageFlag() override { return true; }
  void SetApplicationSheet(bool applicationSheet) override { m_bApplicationSheet = applicationSheet; }
  bool IsApplicationSheet() override { return m_bApplicationSheet; }
  int FindItemIndex(uint32_t, intptr_t, uint32_t) override { return -1; }
  int FindItemState(uint32_t id, intptr_t pointer, uint32_t code) override;
  bool CanClose() override;
  bool CheckSettingsLock(HWND) override { return true; }
  void Show() override {}
  void Hide() override {}
  SummaryTree* BuildSummary() override { return nullptr; }

  HWND Panel() const { return m_page.Window(); }
  HFONT PanelFont() const { return m_hFont; }
  // The access letters of Add, Delete and Edit for the page's language.
  wmlanguage::AccessLetters Letters() const { return m_letters; }
  const uint8_t* WorkingRecord() const { return m_working.data(); }
  bool Changed() const { return m_bChanged; }

 private:
  CApiPrinterData* PrinterData() const;
  HMODULE ResourceModule() const;
  // An entry point of the resource module the printer data names (help, re-layout); null
  // when there is none.
  FARPROC ResourceEntry(const char* name) const;
  uint16_t Language() const;
  // The language of the panel's template, code page and font: the printer data's own for
  // Hebrew, Japanese, Korean and Chinese, whose override it clears; else Language().
  uint16_t FormLanguage();
  std::u16string String(uint16_t id) const;
  int Message(uint16_t text, uint16_t caption, UINT type);
  bool SetUpPanel();
  void SetTexts();
  void LoadFromRecord(bool reread);
  bool ReloadList();
  void FillList();
  void ChooseItem(int item);
  void ShowPageSelection();
  void UpdateControls(bool enable);
  void ApplyCover();
  void Repaint();
  void MarkChanged();
  void EnableRestore();
  bool SameAsPrinterDefault();
  bool PageListAccepted();
  int PositionOf(const WCHAR* name);
  void Append(const WatermarkRecord& entry, bool turnOn);
  void RemovePosition(int position);
  void Measure();
  bool RunDialog(uint32_t mode, CWMSettings** entry);
  void OnAdd();
  void OnEdit();
  void OnDelete();
  void OnRestore();
  INT_PTR OnPanelMessage(UINT message, WPARAM wParam, LPARAM lParam);
  void OnCommand(int id, int code);
  static INT_PTR CALLBACK PanelProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
  // The keys of the Add, Delete and Edit buttons: Enter or the button's access letter runs its
  // action, so that Enter on them does not press the sheet's default button.
  void SubclassButtons();
  void RunButton(int id);
  static LRESULT CALLBACK ButtonProc(HWND button, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                     DWORD_PTR page);

  CApiCtrlSetCollection* m_pCollection;
  CTabPageWindow m_page;
  POINT m_position{0, 0};
  int m_pageIndex = 0, m_pageGroup = 0;
  HMODULE m_hResourceModule = nullptr;
  std::array<uint8_t, watermarkblock::kSize> m_working{};
  bool m_bHaveWorking = false;
  std::vector<uint8_t> m_default;
  bool m_bDefaultFetched = false;
  DEVMODEW* m_pDevMode = nullptr;
  DriverSettingsRecord* m_pSettings = nullptr;
  SetupData* m_pSetup = nullptr;
  std::unique_ptr<CWMarkLinkFromToReg> m_link;
  int m_chosen = -1;  // list position; -1: none
  bool m_bOn = false;
  bool m_bApplicationSheet = false;
  bool m_bMayEdit = false;
  bool m_bNotWritable = false;
  bool m_bInitialised = false;
  bool m_bLoading = true;
  bool m_bChanged = false;
  bool m_bFilling = false;
  // The page list's edit is being given back its last accepted text: that change is not checked
  // again (a stored list the typing check refuses would otherwise be put back without end).
  bool m_bRestoringPageList = false;
  HFONT m_hFont = nullptr;
  wmlanguage::AccessLetters m_letters{'A', 'D', 'E'};
  // Whether the Edit, Delete and Add buttons hold the focus.
  std::array<bool, 3> m_buttonFocus{};
  // The list was loaded by the panel's set-up and not yet shown.
  bool m_bListJustLoaded = false;
  // The override the panel's form dropped, for the access letters; 0 none.
  uint16_t m_letterLanguage = 0;
};
