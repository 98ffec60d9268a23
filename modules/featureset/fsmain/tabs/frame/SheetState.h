// CSheetState: the one record of a property-sheet window the tabs of the module share. It
// holds which tabs have their page made on the sheet, which of them are active (in the order
// their pages were activated, the last first), the sheet's one panel and whether it shows, and
// it is the only writer of the sheet window's properties other modules read: "Tab_Hwnd" (the
// tab activated last) and "pPanel" (the panel).
//
// The tabs hand it the events of their pages as the sheet owner's notifications reach them:
// page made, activated, left, destroyed. While at least one tab is active it keeps one window
// subclass of its own on the sheet and passes the sheet's messages to the active tabs, the
// one activated last first, until one answers; with none active the sheet has its own
// procedure alone. No tab hooks the sheet itself.
//
// The record lives while a tab has a page made on the sheet or is active there ("pPanel" goes
// with the panel; "Tab_Hwnd" stays until the tab it names goes, the record gone or not), and
// is found through the sheet window (a property private to this module), so two sheets of one
// process each have their own and the sheet closed first takes only its own. Everything runs
// on the sheet's thread.
#pragma once

#include <windows.h>

#include <vector>

class CAPIMainControlSet;
class CApiCtrlSetCollection;
class CPanelDlg;
struct DriverSettingsRecord;

// What the sheet record asks of a tab whose page is active.
class CSheetTab {
 public:
  // A message of the sheet window: true, with the message's answer, when the tab answered it
  // and it goes no further.
  virtual bool OnSheetMessage(HWND sheet, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* answer) = 0;

 protected:
  ~CSheetTab() = default;
};

class CSheetState {
 public:
  // The sheet's property naming the tab activated last.
  static constexpr char kActiveTabProperty[] = "Tab_Hwnd";

  CSheetState(const CSheetState&) = delete;
  CSheetState& operator=(const CSheetState&) = delete;

  // The record of the sheet window, or null when it has none (or is no window).
  static CSheetState* Of(HWND sheet);
  // The record of the sheet window, made on first use; null without a window.
  static CSheetState* For(HWND sheet);

  HWND Sheet() const { return m_sheet; }

  // A tab's page is made on the sheet: the sheet's panel is made once (with the settings and
  // the collection of the first page) and created, kept in "pPanel" and answered. The tab
  // counts as one with a page until PageDestroyed.
  CPanelDlg* PageMade(CSheetTab* tab, DriverSettingsRecord* settings, CApiCtrlSetCollection* collection);
  // The sheet's panel (null before a page is made and after the first page is destroyed).
  CPanelDlg* Panel() const { return m_panel; }
  // Whether the panel shows, as the toggle and the tabs' activations last saw it.
  bool IsPanelShown() const { return m_panelShown; }
  void SetPanelShown(bool shown) { m_panelShown = shown; }
  // Whether the tab has its page made on this sheet.
  bool HasPage(const CSheetTab* tab) const;

  // "Tab_Hwnd" names the tab; it stays until another tab is named or the named one goes.
  void Name(CAPIMainControlSet* tab);
  // The tab's page is active: the tab answers the sheet's messages first (once however often
  // it is activated). False when the sheet window takes no subclass.
  bool Activated(CSheetTab* tab);
  bool IsActive(const CSheetTab* tab) const;
  // The calls below may end the record (when no tab has a page or is active any more, or,
  // while the sheet's message is passed on, once that message is through): the caller uses
  // it no further.
  // The tab's page was left: it answers no more of the sheet's messages.
  void Left(CSheetTab* tab);
  // The tab's page is destroyed: the first page destroyed destroys and deletes the panel and
  // takes "pPanel" off (the tabs whose pages go later find none); the tab is left as well. A
  // tab without a page made on the sheet changes nothing.
  void PageDestroyed(CSheetTab* tab);
  // The tab object goes from the sheet window (with or without a record): its page destroyed
  // and left, and "Tab_Hwnd" taken off when it names it (named: the same tab as the sheet's
  // other modules see it).
  static void TabGone(HWND sheet, CAPIMainControlSet* named, CSheetTab* tab);

 private:
  explicit CSheetState(HWND sheet) : m_sheet(sheet) {}
  ~CSheetState() = default;
  // Goes (and takes its property and hook off) once no tab has a page or is active.
  void GoWhenUnused();
  void Release();
  // Takes the tab off the list, and the hook off the sheet when no tab is active any more.
  void Drop(std::vector<CSheetTab*>& list, const CSheetTab* tab);
  void DestroyPanelOf(const CSheetTab* tab);
  static LRESULT CALLBACK SheetProc(HWND sheet, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                    DWORD_PTR refData);

  HWND m_sheet;
  std::vector<CSheetTab*> m_pages;   // tabs with their page made on the sheet
  std::vector<CSheetTab*> m_active;  // active tabs, the one activated last first
  CPanelDlg* m_panel = nullptr;      // owned
  bool m_panelShown = false;
  bool m_hooked = false;
  int m_depth = 0;           // messages being passed to the tabs
  bool m_goPending = false;  // unused or its window gone while a message was passed on
};
