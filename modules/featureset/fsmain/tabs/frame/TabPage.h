// CTabPage: the page frame the Job, Layout, Publishing and Plug-ins tabs (and the later tabs
// that follow them) stand on. It owns the tab's page window (a modeless dialog from the
// resource module, created once and re-parented by the sheet owner), chooses the page's
// template by language and Windows version, measures it, fills it once (InitPanel), hands the
// sheet's record (CSheetState) the page's events, so that the sheet's messages reach the tab
// while its page is active, runs the common steps of activation (duplex re-check, PDL code,
// the sheet's "Tab_Hwnd" property), links the tab to the sheet's one panel (CPanelDlg, held by
// the sheet's record and kept in the sheet's "pPanel" property: made by the first page filled
// on the sheet, shown and hidden by the sheet's panel toggle, moved with the sheet, deleted
// when the first page of the sheet is destroyed), answers the page's help, and checks the
// settings-lock password when the tab's unlock button is pressed.
//
// A tab supplies its templates, its help id, its page filling (FillPage), its command handler
// and, where its Part says so, an unlock button (SetUnlockButton). The frame never frees the
// records it holds (the printer data owns them). Everything runs on the sheet's thread.
#pragma once

#include <windows.h>

#include "win/commctrl.h"

#include <cstdint>

#include "controlsets/ApiMainControlSet.h"
#include "tabs/frame/SheetState.h"
#include "tabs/frame/TabPageWindow.h"
#include "tabs/frame/TabTemplates.h"

class CPanelDlg;

class CTabPage : public CAPIMainControlSet, public CSheetTab {
 public:
  // The sheet window's property naming the tab whose page is active.
  static constexpr const char* kActiveTabProperty = CSheetState::kActiveTabProperty;
  // The unlock button a tab puts beside its locked controls.
  static constexpr int kUnlockButtonId = 9999;
  // The message of a wrong password: text and caption.
  static constexpr uint32_t kWrongPasswordText = 3424;
  static constexpr uint32_t kWrongPasswordCaption = 8957;
  // The printer value of the settings-lock password (scrambled, 32 bytes).
  static constexpr char kLockPasswordValue[] = "IDTPassword";
  static constexpr int kLockPasswordBytes = 32;

  // Id 1000 and the stored size 240 x 150; the Windows version seen now chooses the Western
  // template form later.
  CTabPage();
  // Tells the sheet's record the tab goes (its page left and destroyed, the panel unlinked as
  // the page's destruction does, the property naming this tab dropped when it still names
  // it), then destroys the page window.
  ~CTabPage() override;

  // The page's size, the page made first (hidden under the desktop window) when needed.
  SIZE GetPanelSize() override;
  // With a parent: the page re-parented or made, filled once, moved to its position and
  // shown. Without: filled once and hidden. False when the page cannot be made or filled.
  bool CreatePanel(HWND parent) override;
  bool OnReset() override { return m_bInitialised; }
  bool OnApply() override { return true; }
  void OnBroadcast(int) override {}
  // True when control is the unlock button, a password is set and the typed one matches it:
  // the unlock button is gone and the lock bits are clear. Shows the wrong-password message
  // when a wrong one was confirmed.
  bool CheckSettingsLock(HWND control) override;

  // The page's template for the user-interface language; the English form when the resource
  // module (given) holds no form of that language, never another page's template.
  uint16_t ChooseTemplateID(HMODULE module = nullptr);
  HWND Page() const { return m_page.Window(); }
  bool IsInitialised() const { return m_bInitialised; }
  // The sheet window whose messages reach the tab while its page is active, or null.
  HWND HookedSheet() const;
  HWND UnlockButton() const { return m_hUnlockButton; }
  // The sheet's panel this tab is linked to (null before the page is filled and after it is
  // destroyed), and whether the tab last saw it shown.
  CPanelDlg* Panel() const;
  bool IsPanelShown() const;
  bool IsUnlockedForSheet() const { return m_bUnlockedForSheet; }
  // The Windows major version templates are chosen for; tests set what the sheet would see.
  void SetWindowsMajor(DWORD now, DWORD atConstruction) {
    m_windowsMajor = now;
    m_windowsMajorAtConstruction = atConstruction;
  }

 protected:
  // The tab's templates; Templates answers the set that holds when the page is made.
  virtual TabTemplates Templates() = 0;
  // The page's help id (Job 1076, Layout 1072, Plug-ins 1077, Publishing 1075).
  virtual int PageHelpId() const = 0;
  // The tab's own page filling, after the records are held and before the re-layout.
  virtual bool FillPage() { return true; }
  // The tab's command handler.
  virtual void OnPageCommand(int /*controlId*/, int /*notification*/, HWND /*control*/) {}
  // Whether a command runs the settings-lock check afterwards (Job and Layout tabs).
  virtual bool ChecksLockOnCommand() const { return false; }
  // The tab's work after a successful settings-lock check.
  virtual void OnUnlocked() {}
  // Whether filling the page toggles the panel while the sheet has no panel toggle yet (the
  // first page of the sheet shows the panel that way); the Layout tab makes that call itself.
  virtual bool TogglesPanelOnFill() const { return true; }
  // The page is being destroyed, after the panel was unlinked.
  virtual void OnPageDestroyed() {}
  // A page message the frame does not handle; 0 unless the tab answers it.
  virtual INT_PTR OnPageMessage(UINT /*message*/, WPARAM /*wParam*/, LPARAM /*lParam*/) { return 0; }
  // A command that reached the sheet window, by its id (the low word of WPARAM), while the
  // tab has a panel; before the sheet's own buttons are looked at.
  virtual void OnSheetCommandId(int /*id*/) {}
  // The help id with which a right click on the sheet's own controls asks for their context
  // help while this tab's page is active; 0 leaves the click to the sheet.
  virtual int SheetContextHelpId() const { return 0; }

  // Steps of the activation frame. Each answers false when it cannot run.
  // B: the records the tab edits (settings record and setup data; the DEVMODE with
  // needDevMode) are held.
  bool HoldRecords(bool needDevMode);
  // C: duplex, when it is fixed (locked by the administrator or by policy), follows its
  // availability: the binding is kept while it is not available and restored when it is.
  void RecheckDuplex();
  // D: the settings record's PDL code follows the setup data's.
  void FollowPdlCode();
  // E: the sheet window names this tab as the active one.
  void MarkActiveTab();
  // F: the sheet's record is told the page is active: the sheet's messages reach this tab
  // before the sheet's own procedure and before any hook put on the sheet earlier.
  void InstallSheetProc();
  // The tail of a successful leaving: the sheet's record is told the page was left.
  void RemoveSheetProc();
  // I: the panel-shown flag follows whether the panel is visible.
  void FollowPanel();
  // J: with refresh set, the panel shows the poster layout of the poster record in preview
  // mode, or, with several pages per sheet, the page preview.
  void RefreshPreview(bool refresh);
  // A command that reached the sheet window (control: the control that sent it, or null):
  // the panel toggle shows or hides the panel; "Profile..." on this tab's page and "About..."
  // first run the tab's leaving, and a refused leaving swallows "About...". True when the
  // command was handled here and must not reach the sheet.
  bool OnSheetCommand(HWND sheet, WPARAM wParam, HWND control);
  // The panel beside the sheet when the sheet moved.
  void OnSheetMove(HWND sheet, WPARAM wParam, LPARAM lParam);
  // The end of a move or resize of the sheet: the shown panel repaints its preview area.
  void OnSheetMoveEnd();
  // The page is destroyed: the first page of the sheet linked to the panel destroys and
  // deletes it and clears the sheet's property; later pages only drop their link, and a tab
  // never linked to it does nothing.
  void UnlinkPanel();
  // The printer value "Qv_UpdateProfile" (per user when the printer data is write-protected)
  // read as 1 says the current profile changed: it is written back as 0 and the panel reloads
  // the profile name. Any other value, or none, changes nothing.
  void ConsumeProfileUpdate();
  // A profile signal of that name ("Qv_UpdateProfile", "Qv_DeleteProfile"), per user when the
  // printer data is write-protected: true when it read 1, which is then written back as 0; any
  // other value, or none, is left alone.
  bool TakeProfileSignal(const char* name);
  // Sub-classes an edit of the page: Enter commits its value (CommitEdit with its id, on the
  // dialog manager's Enter query while the edit has the focus and on the key itself), Tab is
  // sent on as a keystroke. With wantAllKeys the Enter query answers DLGC_WANTALLKEYS, so Enter
  // stays with the edit instead of pressing the sheet's default button. The replaced procedure
  // and the focus mark are kept on the control. False when the page has no such control.
  bool SubclassPageEdit(int controlId, bool wantAllKeys);
  // Takes the text of a sub-classed edit into the settings.
  virtual void CommitEdit(int /*controlId*/) {}
  // Sub-classes a dialog button of the page: Enter while it has the focus runs OnButtonEnter
  // once (the dialog manager's Enter query answers DLGC_WANTALLKEYS, so the sheet's default
  // button is not pressed); the key itself runs it whatever the focus mark, and only while the
  // button is enabled. The replaced procedure and the focus mark are kept on the control.
  // False without a button.
  bool SubclassPageButton(HWND button);
  // The tab's action for Enter on one of its sub-classed buttons; unless the tab says
  // otherwise, the button's click (WM_COMMAND with its id and BN_CLICKED to the page).
  virtual void OnButtonEnter(HWND button);
  // A key letter (virtual-key code) and the button it presses.
  struct HotKeyButton {
    int letter;
    int controlId;
  };
  // WM_HOTKEY on the page: the key (high word of lParam) presses the first of rows with that
  // letter whose button is enabled and shown (WM_COMMAND with its id to the page). Nothing
  // while the sheet owner runs a module call. Answers the id pressed, or 0.
  int PressHotKeyButton(LPARAM lParam, const HotKeyButton* rows, int count);
  // Draws the resource module's "PNGS" picture centred into a shown control of the page, made
  // smaller (keeping its proportions) where the control is smaller.
  void PaintPagePicture(HDC dc, int controlId, uint32_t pictureId);
  // The tab's unlock button (owned by the page; destroyed with it).
  void SetUnlockButton(HWND button) { m_hUnlockButton = button; }
  // Makes the page's settings-lock button (kUnlockButtonId) and takes it as the tab's unlock
  // button: the size of control sizeFromId, its top rise pixels above the page's bottom, its
  // left edge one button width plus 10 from the page's right edge (two on an application's
  // sheet) moved by dx, text string 8034 in the tab font. Null, with a debug line, when the
  // sizing control is missing or the button cannot be made.
  HWND MakeUnlockButton(int sizeFromId, int rise, int dx = 0);
  // The sheet window (the sheet owner's), or null.
  HWND SheetWindow();

  DriverSettingsRecord* m_pSettings = nullptr;  // borrowed from the printer data
  SetupData* m_pSetup = nullptr;                // borrowed from the printer data
  const ModelRecord* m_pModel = nullptr;        // borrowed from the printer data
  DEVMODEW* m_pDevMode = nullptr;               // borrowed from the printer data
  uint16_t m_wUiLanguage = 9;

 private:
  bool InitPanel();
  INT_PTR OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
  static INT_PTR CALLBACK PanelProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
  // The sheet's messages while the page is active: moving, the sheet's commands and help.
  bool OnSheetMessage(HWND sheet, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* answer) override;
  CSheetState* State() const { return CSheetState::Of(m_hSheet); }
  static LRESULT CALLBACK EditSubclassProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam);
  static LRESULT CALLBACK ButtonSubclassProc(HWND button, UINT message, WPARAM wParam, LPARAM lParam);

  CTabPageWindow m_page;
  bool m_bInitialised = false;
  HWND m_hSheet = nullptr;  // the sheet window the tab's page was made or activated on
  HWND m_hUnlockButton = nullptr;
  bool m_bUnlockedForSheet = false;
  DWORD m_windowsMajor = 0;
  DWORD m_windowsMajorAtConstruction = 0;
};
