// COptionDlg: the frame every option, mailbox and user-box dialog of the feature set stands on.
//
// A caller (a tab, or another dialog) makes the dialog object on its stack, runs DoModal with
// its parent window, the settings record it edits and its collection, reads the answer (1
// after OK, 0 after Cancel or the close box, -1 when the template cannot be made) and destroys
// the object. The frame binds the window to its object through the shared dialog binding (a
// dialog opened from another dialog of the same class reaches its own object), chooses the
// normal or the right-to-left template by the dialog language, puts the control texts and the
// caption in, calls the resource module's re-layout, help entry points and shows the window.
//
// A dialog keeps what the user edits in its own members while it is open and writes it into
// the caller's records in WriteBack, which the frame calls on WM_DESTROY only after OK; after
// Cancel nothing is written. Without printer data or setup data the dialog ends at once with 0
// and writes nothing. Everything runs on the sheet's thread.
#pragma once

#include <windows.h>

#include <cstdint>

#include "controlsets/BaseDlg.h"
#include "uikit/DialogBinding.h"

class COptionDlg : public BaseDlg, public CBoundDialog {
 public:
  // The numbers of a dialog class.
  struct Numbers {
    uint16_t templateId;             // normal form
    uint16_t rightToLeftTemplateId;  // form for Arabic, Hebrew and Farsi
    uint32_t bigHelpId;              // passed to "CallBigHelp" on F1
    uint32_t smallHelpId;            // passed to "CallSmallHelp" on a right click
    uint32_t reLayoutId;             // passed to "ReLayOutDlg_Controls"
    uint16_t titleStringId;          // the caption
  };
  // An entry of a drop-down list of fixed choices (FillList): its resource string and its item
  // data.
  struct ListEntry {
    uint16_t stringId;
    uint16_t value;
  };
  // A column of a list view in report view: its width and its header's resource string.
  struct ListColumn {
    int width;
    uint16_t header;
  };
  // OK and Cancel take these strings in every dialog.
  static constexpr uint16_t kOkString = 915;
  static constexpr uint16_t kCancelString = 916;
  // Characters of the caption.
  static constexpr size_t kTitleChars = 400;
  // Window properties of a sub-classed control.
  static constexpr char kOriginalProcProperty[] = "Original_Proc";
  static constexpr char kFocusFlagProperty[] = "Flag_SetFocus";
  // The synthetic Tab key a sub-classed edit sends again.
  static constexpr BYTE kTabScanCode = 69;

  // texts: the class's control-text table (OK and Cancel are added by the frame); not owned,
  // it must outlive the dialog.
  COptionDlg(const Numbers& numbers, const ControlTextEntry* texts, int textCount);
  ~COptionDlg() override;

  // The modal run; 1 after OK, 0 after Cancel, -1 when the template cannot be made.
  INT_PTR DoModal(HWND parent, DriverSettingsRecord* settings, CApiCtrlSetCollection* collection);
  // The template to create: the right-to-left form when the dialog language is Arabic, Hebrew
  // or Farsi (Init has run), else the normal one.
  virtual uint16_t GetTemplateID();

  // 1 after OK, 0 after Cancel (or before the dialog ended).
  uint32_t OkFlag() const { return m_okFlag; }
  const WCHAR* Title() const { return m_title; }
  const Numbers& DialogNumbers() const { return m_numbers; }
  // Whether the sub-classed Cancel button held the focus at its last WM_GETDLGCODE.
  bool CancelHoldsFocus() const { return m_cancelHoldsFocus; }
  // Whether the pointer went over the sub-classed Cancel button (WM_SETCURSOR) since the
  // button last held the focus or ForgetCancelPointer ran: leaving a field by a click on Cancel
  // then applies nothing.
  bool CancelPointedAt() const { return m_cancelPointedAt; }
  void ForgetCancelPointer() { m_cancelPointedAt = false; }

 protected:
  // The class's own initialisation, after the texts are in; false ends the dialog with 0.
  virtual bool OnInitDialog() { return true; }
  // A command other than OK and Cancel.
  virtual void OnCommand(int /*controlId*/, int /*notification*/) {}
  // WM_NOTIFY (up-down and list-view notifications).
  virtual void OnNotify(const NMHDR* /*header*/) {}
  // Draws the dialog's picture, between BeginPaint and EndPaint.
  virtual void OnPaint(HDC /*dc*/, const PAINTSTRUCT& /*paint*/) {}
  // Checks what OK would accept; false keeps the dialog open (the class has told the user
  // why and put the focus where the fault is).
  virtual bool OnOk() { return true; }
  // Says on closing with OK what the user must know, before the dialog ends.
  virtual void OnClosing() {}
  // Says on closing with the Cancel button what the user must know, before the dialog ends.
  virtual void OnCancelling() {}
  // Writes the members into the caller's records; called on WM_DESTROY after OK only.
  virtual void WriteBack() {}
  // Releases what the class holds for its window (a hot key); on WM_DESTROY in every case,
  // after WriteBack.
  virtual void OnDestroy() {}
  // A message the frame does not dispatch; answers 0 unless a class handles it.
  virtual INT_PTR OnOtherMessage(UINT /*message*/, WPARAM /*wParam*/, LPARAM /*lParam*/) { return 0; }

  // The departures of the form-to-tray dialog from the frame, set by its constructor: its
  // template made with DialogBoxParamA (a dialog of narrow texts, the caption put in as narrow
  // text in the dialog code page), no answer to WM_HELP and WM_CONTEXTMENU, and no call of
  // "ReLayOutDlg_Controls".
  void RunNarrowWithoutHelpOrReLayout() { m_narrowWithoutHelp = true; }
  // Leaves out the call of "ReLayOutDlg_Controls" after this run's OnInitDialog (a dialog whose
  // own layout the resource module's would undo); set from OnInitDialog.
  void SkipReLayout() { m_skipReLayout = true; }

  // Sub-classing. An edit: its text limit, its focus flag, Enter moves the focus to the Enter
  // target, Tab is sent again as a keystroke. The Cancel button: whether it holds the focus.
  // False when the control does not exist.
  bool SubclassEdit(int controlId, int textLimit);
  void SetEnterTarget(int controlId) { m_enterTarget = controlId; }
  bool SubclassCancel();

  // The language the user works in: the setup data's override language while it is on, else
  // the printer data's user-interface language, else otherwise.
  uint16_t LanguageInForce(uint16_t otherwise) const;

  // Inserts the columns into a report-view list view, left-aligned, in order; false when one
  // could not be inserted.
  bool InsertListColumns(HWND list, const ListColumn* columns, size_t count);

  // Drop-down lists of fixed choices. FillList empties the list and adds the entries in order,
  // their access-key marks removed, with the dialog's text font.
  void FillList(int controlId, const ListEntry* entries, size_t count);
  // Selects the entry whose item data is value and answers value; without one the first entry
  // is selected and its item data answered (value itself for an empty list).
  uint16_t SelectByData(int controlId, uint16_t value);
  // The item data of the selected entry; 0 without a selection.
  uint16_t SelectedData(int controlId);

 private:
  INT_PTR OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  INT_PTR InitDialog();
  void End(uint32_t okFlag);
  static LRESULT CALLBACK EditProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam);
  static LRESULT CALLBACK CancelProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam);
  static COptionDlg* OwnerOf(HWND control);

  Numbers m_numbers;
  const ControlTextEntry* m_texts;
  int m_textCount;
  uint32_t m_okFlag = 0;
  WCHAR m_title[kTitleChars] = {};
  int m_enterTarget = 0;
  bool m_cancelHoldsFocus = false;
  bool m_cancelPointedAt = false;
  bool m_narrowWithoutHelp = false;
  bool m_skipReLayout = false;
};
