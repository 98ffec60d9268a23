// ApiCtrlSetSecurityPkg: the security watermark module's tab: its identity (id 2500, sub-id 0)
// and the page on which the user chooses the security watermark the document prints, adds one
// and edits one. The page is a sheet page of its own, after the watermark's and the poster's
// (its title, "Security Watermark", sorts after theirs); the Plug-ins tab's button shows it in
// the plug-in page host.
//
// The page works in one of two modes, kept in the record's kind: the security watermark chosen
// in its list (1047) or the ID-tracking definition chosen in its list (1048); Add... and
// Edit... act on the list of the mode. The ID-tracking definitions' name check is the security
// watermarks': a predefined definition's name is refused with 8226, another's asks 8227.
//
// The page keeps a working copy of the document's record (60003, 0), read at every activation
// and written back when the page is left. The list of security watermarks is the printer's
// (and, for a user who may not write the printer's data, the user's own after it); an added
// or edited entry is stored in the list at once, as the watermark page stores its own. A name
// a dialog returns is checked against the list: a built-in entry's name (or, for such a user,
// a printer entry's) is refused with 8026 and the dialog opens again on the refused settings;
// another entry's name asks 8027 whether to replace it (Cancel reopens the dialog).
//
// The settings lock: while the printer value "IDTPassword" holds a password, CheckSettingsLock
// asks for it with the unlock-password prompt and compares the typed text with the stored one;
// the typed text never leaves the prompt object and is wiped after every comparison.
#pragma once

#include <windows.h>

#include <array>
#include <cstdint>
#include <string>

#include "fsmain/ApiControlSet.h"
#include "tab/SecurityWatermarkList.h"
#include "tabs/frame/TabPageWindow.h"

class CCtrlSetColnSecurityPkg;
class CSPKGSettings;
struct DriverSettingsRecord;

class ApiCtrlSetSecurityPkg : public CApiControlSet {
 public:
  static constexpr int kId = 2500, kTitleString = 9, kSubId = 0;
  static constexpr char kPasswordValue[] = "IDTPassword";
  static constexpr uint16_t kWrongPasswordString = 3424, kWrongPasswordCaption = 8957;
  // The page's title on the sheet (sorting after the watermark's 6040 and the poster's 6041).
  static constexpr int kPageTitle = 6042;
  // The page's templates (the module's own) and controls.
  static constexpr uint16_t kTemplate = 2770, kTemplateRightToLeft = 2771;
  // The two mode buttons: 1042 the security watermarks above their list 1047, 1044 the
  // ID-tracking definitions above theirs, 1048.
  static constexpr int kCaption = 1041, kOn = 1040, kListCaption = 1042, kList = 1047, kAdd = 1019, kEdit = 1021,
                       kNote = 1043, kTrackingCaption = 1044, kTrackingList = 1048;
  // The module's strings: the page's texts, the refusal of a taken built-in name and the
  // question before another entry is replaced (captioned by 8000).
  static constexpr uint16_t kCaptionString = 8000, kOnString = 8440, kListString = 8441, kAddString = 8442,
                            kEditString = 8443, kNoteString = 8444, kTakenName = 8026, kReplaceQuestion = 8027,
                            kTrackingString = 8445, kTrackingCaptionString = 8200, kTrackingEditCaption = 8202,
                            kTakenTrackingName = 8226, kReplaceTrackingQuestion = 8227;
  static constexpr char kChangedValue[] = "Qv_IsPluginChanged";

  explicit ApiCtrlSetSecurityPkg(HMODULE module) : m_hModule(module) {}
  ~ApiCtrlSetSecurityPkg() override;
  ApiCtrlSetSecurityPkg(const ApiCtrlSetSecurityPkg&) = delete;
  ApiCtrlSetSecurityPkg& operator=(const ApiCtrlSetSecurityPkg&) = delete;

  int GetVersion() override { return 2; }
  int GetID() override { return kId; }
  int GetTitleID() override { return kPageTitle; }
  int GetSubID() override { return kSubId; }
  // The page's name when the host cannot read a text for the title id.
  const WCHAR* GetName() override { return u"Security Watermark"; }
  SIZE GetPanelSize() override;
  SIZE GetSize() override { return {250, 214}; }
  void SetPosition(int x, int y) override { m_position = {x, y}; }
  void SetPageIndex(int pageIndex, int group) override { m_pageIndex = pageIndex, m_pageGroup = group; }
  int GetPageIndex() override { return m_pageIndex; }
  int GetPageGroup() override { return m_pageGroup; }
  int GetIconID(uint8_t*) override { return 0; }
  bool OnDialogEnd(bool) override { return false; }
  bool IsShownFor(int) override { return true; }
  bool CreatePanel(HWND parent) override;
  // Reads the document's record and the list again and shows them.
  bool OnSetActive() override;
  // Writes the working record into the document's record; "Qv_IsPluginChanged" 1 after a
  // change; a security watermark switched on asks the sheet's other collections to fit the
  // settings to it (kNotifySecurityWatermarkOn). Always true.
  bool OnKillActive() override;
  bool OnReset() override { return true; }
  bool OnApply() override { return OnKillActive(); }
  void SetCollection(CApiCtrlSetCollection* collection) override { m_pCollection = collection; }
  CApiCtrlSetCollection* GetCollection() override { return m_pCollection; }
  void Refresh(CApiPrinterData*) override;
  void OnBroadcast(int) override {}
  bool QueryPageFlag() override { return true; }
  void SetApplicationSheet(bool flag) override { m_bApplicationSheet = flag; }
  bool IsApplicationSheet() override { return m_bApplicationSheet; }
  // For the record 60003 with code 1 (a profile asking the sheet's defaults): the size of the
  // module's default record, the record itself copied into value when value is given; -1 for
  // any other id.
  int FindItemIndex(uint32_t id, intptr_t value, uint32_t code) override;
  int FindItemState(uint32_t, intptr_t, uint32_t) override { return -1; }
  bool CanClose() override { return true; }
  // For the lock control: with a stored password, the prompt over the control's window; the
  // right password unlocks (the control is hidden), a wrong one after OK shows 3424. True.
  bool CheckSettingsLock(HWND control) override;
  void Show() override {}
  void Hide() override {}
  SummaryTree* BuildSummary() override { return nullptr; }

  HMODULE Module() const { return m_hModule; }
  POINT Position() const { return m_position; }
  int Refreshes() const { return m_refreshes; }
  bool Locked() const { return m_bLocked; }
  // Whether the printer value holds a password (the lock is then in force until unlocked).
  bool IsPasswordStored();

  HWND Panel() const { return m_page.Window(); }
  // The index of the list entry named name (case ignored); -1 when none.
  // The index of the entry of the mode's list named name (case ignored); -1 when none.
  int FindEntryByName(const char16_t* name) const { return Tracking() ? m_tracking.Find(name) : m_list.Find(name); }
  // The page's commands: the properties dialog in add mode on a copy of the chosen entry (the
  // first when none is chosen), in edit mode on the chosen entry, or again on refused
  // settings, each followed by the name check.
  void AddWatermark();
  void EditWatermark(CSPKGSettings* holder, const char16_t* name);
  void ReEditWatermark(CSPKGSettings* holder, const char16_t* name);
  int Chosen() const { return m_chosen; }
  // The same for the ID-tracking definitions.
  void AddIDTracking();
  void EditIDTracking(CSPKGSettings* holder, const char16_t* name);
  void ReEditIDTracking(CSPKGSettings* holder, const char16_t* name);
  int ChosenTracking() const { return m_trackingChosen; }
  // Whether the page works in the ID-tracking mode.
  bool Tracking() const;

 private:
  CCtrlSetColnSecurityPkg* Owner() const;
  CApiPrinterData* PrinterData() const;
  uint16_t Language() const;
  std::u16string String(uint16_t id) const;
  int Message(uint16_t text, UINT type, uint16_t caption = kCaptionString);
  bool SetUpPanel();
  void LoadRecord();
  void FillList();
  void ShowState();
  void OnCommand(int id, int code);
  bool RunDialog(int mode, CSPKGSettings** holder);
  // After a dialog's OK: the name check of the returned settings (edited: the index of the
  // entry the dialog edited, -1 for an added one). False when the dialog is to open again.
  bool PlaceReturned(const CSPKGSettings& returned, int edited);
  void Choose(int index, bool on);
  bool RunTrackingDialog(int mode, CSPKGSettings** holder);
  bool PlaceReturnedTracking(const CSPKGSettings& returned, int edited, uint16_t caption);
  void ChooseTracking(int index, bool on);
  void SetMode(bool tracking);
  void SaveList();
  INT_PTR OnPanelMessage(UINT message, WPARAM wParam, LPARAM lParam);
  static INT_PTR CALLBACK PanelProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);

  HMODULE m_hModule;
  CApiCtrlSetCollection* m_pCollection = nullptr;
  CTabPageWindow m_page;
  securitylist::List m_list;
  securitylist::TrackingList m_tracking;
  std::array<uint8_t, 204> m_block{};
  bool m_haveBlock = false, m_initialised = false, m_loading = false, m_changed = false, m_freshlyLoaded = false;
  int m_chosen = -1, m_trackingChosen = -1;
  POINT m_position{0, 0};
  int m_pageIndex = 0, m_pageGroup = 0;
  int m_refreshes = 0;
  bool m_bApplicationSheet = false;
  bool m_bLocked = true;
};
