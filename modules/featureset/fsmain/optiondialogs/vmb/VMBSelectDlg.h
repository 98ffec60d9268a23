// CVMBSelectDlg: the virtual mailboxes a document goes to. The Job tab opens it while the
// document's job storage is the virtual mailbox: the object lives on the tab's stack for one
// DoModal (parent window, the printer data's settings record, collection, the panel beside the
// sheet), and a choice was made only when the answer is 1 (0 after Cancel or the close box, -1
// when the template cannot be made). A dialog of the option-dialog frame (template 260, 650
// right to left; help 260).
//
// It shows the printer's list (printerdata/MailboxList.h) in stored order, several lines
// selectable, and a check box that leaves the choice to the print-time prompt instead. OK
// writes into the settings record: the selection mask (bit i of the 256 for record i; records
// beyond the 256th cannot be chosen), the selected byte, the ask-when-printing flag and the
// selection's stamp. OK with nothing selected and the box clear tells the user and stays open;
// Cancel writes nothing, not even the stale choice the dialog drops on opening. The stored selection is dropped when the list was saved since it was
// made, or the list's stamp cannot be read; a stale selection that had been made turns the
// ask-when-printing flag on. A list of one mailbox selects it and leaves the box clear and
// disabled.
#pragma once

#include <windows.h>

#include <array>
#include <cstdint>
#include <vector>

#include "optiondialogs/frame/OptionDlg.h"
#include "printerdata/MailboxList.h"

class CPanelDlg;

class CVMBSelectDlg : public COptionDlg {
 public:
  static constexpr Numbers kNumbers{260, 650, 260, 260, 260, 194};
  static constexpr int kList = 1177, kListLabel = 1266, kAskWhenPrinting = 1897, kExtra = 1899;
  // Strings: the title, the list's label, the box; the refusal of an empty choice and its
  // caption.
  static constexpr uint16_t kTitleString = 194, kListLabelString = 193, kAskString = 78, kNothingChosenString = 1107,
                            kNothingChosenCaption = 478;

  CVMBSelectDlg();
  ~CVMBSelectDlg() override;

  INT_PTR DoModal(HWND parent, DriverSettingsRecord* settings, CApiCtrlSetCollection* collection, CPanelDlg* panel);

  // The list as it was read (empty: none) and the choice as the dialog holds it.
  const mailboxlist::StoredList& Mailboxes() const { return m_list; }
  bool AskWhenPrinting() const { return m_askWhenPrinting; }

 protected:
  bool OnInitDialog() override;
  void OnCommand(int controlId, int notification) override;
  bool OnOk() override;
  void WriteBack() override;

 private:
  void LoadList();
  void FillListBox();
  void ArrangeControls();
  void UpdateListState();
  // The list box's selection into the selection flags; whether one is set.
  bool ReadSelection();
  bool MaskHas(uint32_t index) const;
  void SetMaskBit(uint32_t index);
  void ClearMask();

  CPanelDlg* m_panel = nullptr;
  mailboxlist::StoredList m_list;
  std::vector<uint8_t> m_selected;  // one flag a mailbox
  // The selection mask as the dialog works on it (the settings record's form); the record gets
  // it on OK.
  std::array<uint8_t, 32> m_mask{};
  bool m_askWhenPrinting = false;
  bool m_boxDisabled = false;
};
