// The printer chooser's windows: the modal chooser (CUpdPrintChooserDlg) with its navigation
// list and four pages shown one at a time on its placeholder, the favourites page
// (CUpdFavoritesPage), the recent, search and options pages, and the banner
// (CDriverBannerDlg). Templates, pictures and ids: ChooserLayout.h; the strings come from the
// printer data's resource strings.
//
// Each page is a modeless child dialog of the chooser made from its template in the
// user-interface library. Choosing OK binds the printer to the device the current page
// shows (PrinterBinding.h) before the chooser ends: a binding that fails is told and the
// chooser stays open on the printer's old port. The favourites are saved whenever the chooser
// ends, by OK or by Cancel.
#pragma once

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <deque>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "chooser/ChooserUtil.h"
#include "chooser/DeviceQueries.h"
#include "chooser/Discovery.h"
#include "chooser/ModelLists.h"
#include "chooser/FavoritesStore.h"
#include "chooser/RecentList.h"
#include "uikit/DialogBinding.h"
#include "win/commctrl.h"
#include "win/msxml.h"

class CPrinterData;

namespace chooser {
// A "PNGS" picture of the module composed over the background; null when it is missing.
HBITMAP LoadPngBitmap(HINSTANCE module, int id, COLORREF background);
// A template of the module, or null.
LPCDLGTEMPLATEW FindTemplate(HINSTANCE module, int id);
}  // namespace chooser

// What every page shares: its creation on the chooser's placeholder and its texts.
class CChooserPage : public CBoundDialog {
 public:
  // Makes the page hidden over the parent's placeholder; false when the template is missing.
  bool CreatePage(HWND parent, HINSTANCE module, CPrinterData* printer, int promptKind, int templateId);
  void Hide();
  void Show();

 protected:
  void EnableParentOk(bool on) const;
  std::u16string Text(uint32_t id) const;
  // Sets each control's text from its resource string.
  void SetTexts(std::initializer_list<std::pair<int, uint32_t>> texts);
  // The page's template for the printer's UI language: its right-to-left form for Arabic and
  // Hebrew, else its form from Windows Vista on or the one before.
  static int PageTemplate(CPrinterData* printer, int vistaOrLater, int older, int rightToLeft);
  // A tip on each control (its resource string), shown after the pointer rests 1000 ms.
  void CreateTips(std::initializer_list<std::pair<int, uint32_t>> tips);
  // Help for a control of the page (WM_HELP) with the page's kind.
  void ShowHelp(LPARAM helpInfo, int kind) const;
  HWND m_parent = nullptr;
  HINSTANCE m_module = nullptr;
  CPrinterData* m_printer = nullptr;
  int m_promptKind = 0;
  uint16_t m_language = 0;
  bool m_rightToLeft = false;
  std::deque<std::u16string> m_tipTexts;  // the texts the tips point at
};

class CUpdFavoritesPage : public CChooserPage {
 public:
  CUpdFavoritesPage() = default;
  ~CUpdFavoritesPage() override;

  bool CreatePage(HWND parent, HINSTANCE module, CPrinterData* printer, int promptKind);
  void Activate(const std::u16string& readCommunity, const std::u16string& writeCommunity);
  // Saves the tree; false when the store could not be written whole.
  bool SaveTree();
  // Binds the printer to the selected favourite; false (after telling the user) when it
  // cannot be bound.
  bool CommitSelection();
  // Adds a device record under the root with a label no printer there carries.
  bool AddFavorite(const std::u16string& record);

  // The template for a language.
  static int TemplateFor(uint16_t language, bool vistaOrLater);
  // The tree as the store keeps it.
  favstore::Tree CurrentTree() const;

 private:
  INT_PTR OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnInitDialog();
  INT_PTR OnNotify(const NMHDR* header);
  HTREEITEM InsertFolder(const std::u16string& label, HTREEITEM parent);
  HTREEITEM InsertPrinter(const std::u16string& label, const std::u16string& record, HTREEITEM parent);
  void ImportDropBox();
  void OnSelectionChanged();
  void ShowRecord(const std::u16string& record);
  void ClearInformation();
  void NewFolder();
  void DeleteSelected();
  bool EndLabelEdit(const NMTVDISPINFOW* info);
  void BeginDrag(const NMTREEVIEWW* info);
  void OnDragMove();
  void OnDragTimer();
  void EndDrag();
  bool IsPrinter(HTREEITEM item) const;
  std::u16string Label(HTREEITEM item) const;
  const std::u16string* RecordOf(HTREEITEM item) const;
  bool FolderNameUsed(const std::u16string& name, HTREEITEM except) const;
  bool PrinterNameUsed(HTREEITEM parent, const std::u16string& name, HTREEITEM except) const;
  void ShowError(uint32_t textId) const;

  HWND m_tree = nullptr;
  HTREEITEM m_root = nullptr;
  HTREEITEM m_dragged = nullptr;
  int m_dragTicks = 0;
  HIMAGELIST m_images = nullptr;
  HIMAGELIST m_dragImages = nullptr;  // the dragged picture, made for each drag
  std::unique_ptr<favstore::Store> m_store;
  std::map<LPARAM, std::u16string> m_records;  // the record of each printer item, by its lParam
  LPARAM m_nextRecord = 1;
  std::u16string m_community = u"public";
  std::u16string m_tips[2];  // the texts of the New Folder and Delete tips
  HFONT m_pageFont = nullptr, m_treeFont = nullptr, m_infoFont = nullptr;
  bool m_initialised = false;
};

// The recent page: the devices the printer was bound to, newest first, each a line with the
// picture of its model and of its last answer; the chosen one's stored and live information,
// Update (an echo to every device, SNMP for what an answering one left unknown), Save, Add and
// Clear All. OK binds the printer to the device shown.
class CUpdRecentPage : public CChooserPage {
 public:
  ~CUpdRecentPage() override;
  bool CreatePage(HWND parent, HINSTANCE module, CPrinterData* printer, int promptKind, CUpdFavoritesPage* favorites);
  void Activate(const std::u16string& readCommunity, const std::u16string& writeCommunity);
  bool HasEntries() const { return !m_entries.empty(); }
  void ClearList() { m_entries.clear(); }
  bool CommitSelection();

 private:
  INT_PTR OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnInitDialog();
  void TakeLastKnown();
  void EnableControls(bool on);
  void FillList(bool check);
  void OnSelChange(bool refresh);
  void OnUpdate();
  // 0: the device did not answer (or is not asked), 1: ask its live status, 2: its stored one.
  void ShowDeviceInfo(int mode, size_t entry);
  std::u16string LiveStatus(const std::u16string& address) const;
  void CompleteBySnmp(recentlist::Entry& entry) const;
  std::u16string ProposedName() const;
  bool AddToFavorites();
  bool SaveAsPrinter();
  void ClearAll();
  std::string Narrow(const std::u16string& text) const;
  std::u16string Wide(const std::string& text) const;

  std::vector<recentlist::Entry> m_entries;
  std::vector<std::u16string> m_status;  // each entry's status text, kept while the page lives
  recentlist::Entry m_current;           // the device shown, which Save, Add and OK use
  std::u16string m_currentStatus;
  bool m_haveCurrent = false;
  std::u16string m_read = u"public", m_write = u"public";
  std::u16string m_libraryPath;
  uint32_t m_codePage = 0;
  bool m_oem = false;
  bool m_initialised = false;
  HIMAGELIST m_images = nullptr;
  HFONT m_pageFont = nullptr;
  CUpdFavoritesPage* m_favorites = nullptr;
};

// The network search: the devices a discovery finds (a worker thread in the discovery
// library, its answers delivered to the page's window), sorted by a column click, or an
// address the user types; the device in hand is asked its information over SNMP. OK binds the
// printer to it as the other pages do. Stop (OK, Cancel, the page's end) tells the worker to
// stop and joins it.
class CUpdSearchPage : public CChooserPage {
 public:
  CUpdSearchPage();
  ~CUpdSearchPage() override;
  bool CreatePage(HWND parent, HINSTANCE module, CPrinterData* printer, int promptKind, CUpdFavoritesPage* favorites);
  void Activate(int searchOption, const std::u16string& readCommunity, const std::u16string& writeCommunity);
  // The container's OK on this page: a typed text must name a device (an address literal or a
  // short host name) that answers an echo when echoes can be sent; else the user is told, the
  // edit emptied and focused, and false.
  bool ValidateAddress();
  void StopDiscovery();
  bool CommitSelection();

 private:
  INT_PTR OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  static LRESULT CALLBACK ButtonProc(HWND button, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                     DWORD_PTR refData);
  void OnInitDialog();
  void SetMode(bool typed);
  void StartDiscovery();
  void OnFound(WPARAM wParam, LPARAM lParam);
  void OnSearchEnded(WPARAM generation);
  void OnSelectionChanged();
  void OnColumnClick(int column);
  void OnAddressChanged();
  void CheckConnection();
  // A task-modal warning captioned with the page's title, then the edit focused with its text
  // selected.
  void Warn(uint32_t text);
  // Adds the device in hand to the favourites under its proposed name; false when it was not
  // added.
  bool AddToFavorites();
  void EnableDeviceActions(bool on);
  bool SaveAsPrinter();
  std::string ProposedNameOfDevice(bool forSave) const;
  void FillList();
  void ShowInfo(const chooser::DeviceInfo& info);
  void ClearInformation();
  std::string Narrow(const std::u16string& text) const;
  std::u16string Wide(const std::string& text) const;

  std::unique_ptr<chooser::DiscoveryWorker> m_worker;
  std::unique_ptr<chooser::FoundDevices> m_found;
  std::vector<modellists::ListedModel> m_models;
  std::u16string m_libraryPath;
  std::u16string m_read = u"public", m_write = u"public";
  bool m_showUnlisted = false;
  bool m_typed = false;
  bool m_started = false;
  bool m_okAllowed = false;
  bool m_initialised = false;
  int m_sortColumn = 10;
  bool m_descending[3] = {false, false, false};
  uint32_t m_codePage = 0;
  chooser::DeviceInfo m_device;  // the device in hand
  bool m_haveDevice = false;
  HFONT m_pageFont = nullptr;
  CUpdFavoritesPage* m_favorites = nullptr;
  bool m_addPrinterPossible = false;
};

// The options page: when the universal prompt asks for a printer ("QvUpdOptionsPrompt": 0
// always, 1 only when the last printer used does not answer, 2 a third choice no template
// shows) and which printers a search lists ("QvUpdOptionsSearch": 0 supported ones, 1 all),
// both stored by Apply; SNMP... opens the settings window of the outside printer-settings
// component, disabled when the component cannot be made.
class CUpdOptionsPage : public CChooserPage {
 public:
  ~CUpdOptionsPage() override;
  bool CreatePage(HWND parent, HINSTANCE module, CPrinterData* printer, int promptKind);
  // Shows the page; the chooser's OK is disabled on it.
  void Activate();
  // The search choice as last set on the page.
  int GetSearchOption() const { return m_search; }
  static int TemplateFor(uint16_t language, bool vistaOrLater);

 private:
  INT_PTR OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnInitDialog();
  void OnCommand(int id, int code);
  void SaveOptions();
  void LaunchPrinterComponent();
  DWORD m_search = 0, m_prompt = 1;
  HFONT m_pageFont = nullptr;
  bool m_oem = false;
  bool m_initialised = false;
};

// The outside printer-settings component the options page opens: its class and interface,
// and the operations the page calls (after IUnknown's: the driver name, 5 more, Show at 9,
// one more, the UI language at 11).
// {6B0D3C52-94A1-4F37-8E21-5C3A7D19B604}
inline constexpr CLSID CLSID_PrinterSettingsComponent = {
    0x6B0D3C52, 0x94A1, 0x4F37, {0x8E, 0x21, 0x5C, 0x3A, 0x7D, 0x19, 0xB6, 0x04}};
// {2C7F5E18-3D42-4A90-B6E3-81F04D2A9C57}
inline constexpr IID IID_IPrinterSettingsComponent = {
    0x2C7F5E18, 0x3D42, 0x4A90, {0xB6, 0xE3, 0x81, 0xF0, 0x4D, 0x2A, 0x9C, 0x57}};
struct IPrinterSettingsComponent : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE Reserved3() = 0;
  virtual HRESULT STDMETHODCALLTYPE Reserved4() = 0;
  virtual HRESULT STDMETHODCALLTYPE Reserved5() = 0;
  virtual HRESULT STDMETHODCALLTYPE Reserved6() = 0;
  virtual HRESULT STDMETHODCALLTYPE Reserved7() = 0;
  virtual HRESULT STDMETHODCALLTYPE SetDriverName(BSTR name) = 0;  // 8
  virtual HRESULT STDMETHODCALLTYPE Show() = 0;                    // 9
  virtual HRESULT STDMETHODCALLTYPE Reserved10() = 0;
  virtual HRESULT STDMETHODCALLTYPE SetLanguage(int language) = 0;  // 11

 protected:
  ~IPrinterSettingsComponent() = default;
};

// The auto-configuration's progress dialog: the printer's port and a blinking status line,
// modal on a thread of its own; Close (from any thread) ends it, Escape too. Each object is
// bound to its own window, so two prompts may each show one.
class CUpdDiscoveringDlg : public CBoundDialog {
 public:
  ~CUpdDiscoveringDlg() override;
  // Runs the dialog on the calling thread until it ends; -1 when it cannot be made.
  INT_PTR DoModal(HWND owner, HINSTANCE module, CPrinterData* printer);
  // Ends the dialog; callable from any thread, and harmless when the dialog has already ended.
  void Close();
  static int TemplateFor(uint16_t language, bool vistaOrLater);
  static chooser::FontChoice FontFor(uint16_t language, bool vistaOrLater);
  // Set once the dialog has handled one of the messages it answers (read by the prompt).
  bool MessageHandled() const { return m_handled.load(); }
  // Whether the window is open (WM_INITDIALOG to its end).
  bool IsOpen() const { return m_open.load(); }

 private:
  INT_PTR OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnInitDialog();
  void OnTimer();
  HINSTANCE m_module = nullptr;
  CPrinterData* m_printer = nullptr;
  uint16_t m_language = 0;
  bool m_rightToLeft = false;
  bool m_noPicture = false;
  bool m_blank = false;
  std::u16string m_status;
  HFONT m_font = nullptr;
  HBITMAP m_picture = nullptr;  // the logo, unless the model is the second family's
  std::atomic<bool> m_handled{false};
  std::atomic<bool> m_open{false};
  std::atomic<HWND> m_closeTarget{nullptr};
};

// Saves the device in hand as a new printer of the same driver: a Standard TCP/IP port for the
// device, a name no printer has, and the universal driver's values of the device's model.
class CUpdSavePrinterDlg : public CBoundDialog {
 public:
  struct Request {
    std::u16string address, proposedName, model, readCommunity, writeCommunity;
    int helpContext = 1;
    bool colour = true;
  };
  ~CUpdSavePrinterDlg() override;
  // IDOK after OK (the printer made, or the user told it was not), 0 after Cancel, -1 when the
  // dialog cannot be made.
  INT_PTR DoModal(HWND owner, HINSTANCE module, CPrinterData* printer, const Request& request);
  static int TemplateFor(uint16_t language, bool vistaOrLater);
  // A printer name may hold no "!", "\" or ",".
  static bool IsValidPrinterName(const std::u16string& name);
  // The name the new printer got (empty when none was made).
  const std::u16string& SavedName() const { return m_saved; }

 private:
  INT_PTR OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnInitDialog();
  void OnCommand(int id, int code);
  bool SaveAsPrinter(const std::u16string& port);
  std::u16string Text(uint32_t id) const;
  HWND m_owner = nullptr;
  CPrinterData* m_printer = nullptr;
  Request m_request;
  uint16_t m_language = 0;
  bool m_rightToLeft = false;
  bool m_rename = false;
  std::u16string m_name;  // the edited name when Rename is on
  std::u16string m_saved;
  HFONT m_font = nullptr;
};

class CDriverBannerDlg : public CBoundDialog {
 public:
  // IDOK after OK, Cancel or the close box; -1 when the dialog cannot be made.
  INT_PTR DoModal(HWND owner, HINSTANCE module, CPrinterData* printer);
  // The picture of a model: maker banner, or the OEM banner of the banner kind.
  static int PictureFor(bool oem, uint32_t bannerKind);
  // Where the mark is drawn on a picture of w x h pixels.
  static POINT MarkPosition(bool oem, uint32_t bannerKind, bool editionBit, int w, int h);

 private:
  INT_PTR OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnPaint();
  void DrawTexts(HDC dc, int w, int h);
  bool IsPreRelease();
  HWND m_owner = nullptr;
  HINSTANCE m_module = nullptr;
  CPrinterData* m_printer = nullptr;
  uint16_t m_language = 0;
  uint32_t m_codePage = 0;
  bool m_oem = false;
  bool m_initialised = false;
};

class CUpdPrintChooserDlg : public CBoundDialog {
 public:
  CUpdPrintChooserDlg() = default;
  ~CUpdPrintChooserDlg() override;

  // 1 after OK (the printer bound), 0 after Cancel or closing, -1 when the window cannot be
  // made. promptKind: 1 printer properties, 2 printing preferences, 3 a document starts.
  int DoModal(HWND owner, HINSTANCE module, CPrinterData* printer, int promptKind);
  static int TemplateFor(uint16_t language, bool vistaOrLater);
  // 0 recent, 1 search, 2 favourites, 3 options.
  int CurrentPage() const { return m_current; }

 private:
  INT_PTR OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnInitDialog();
  bool InitNavigationList();
  void CreateTooltip(HWND list);
  void OnTooltipText(NMTTDISPINFOW* info);
  // The navigation item level with a point of the list (its client coordinates); -1 below the
  // last one.
  int NavigationItemAt(POINT inList) const;
  void ShowPage(int item);
  void OnDrawItem(const DRAWITEMSTRUCT* item);
  bool OnOk();
  void SaveFavorites();
  void ShowBanner();

  HINSTANCE m_module = nullptr;
  CPrinterData* m_printer = nullptr;
  int m_promptKind = 0;
  uint16_t m_language = 0;
  bool m_rightToLeft = false;
  bool m_oem = false;
  bool m_initialised = false;
  int m_current = 0;
  int m_result = 0;
  chooser::Communities m_communities;
  RECT m_logo{};
  HBITMAP m_logoPicture = nullptr;  // shown by the logo control
  HFONT m_font = nullptr;           // the buttons' UI font
  HIMAGELIST m_navigationImages = nullptr;
  std::u16string m_tooltip;         // the navigation tip's text while it shows
  bool m_hand = false;
  std::unique_ptr<CUpdFavoritesPage> m_favorites;
  std::unique_ptr<CUpdSearchPage> m_search;
  std::unique_ptr<CUpdRecentPage> m_recent;
  std::unique_ptr<CUpdOptionsPage> m_options;
};
