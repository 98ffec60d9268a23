// CMailboxDlg: sends the printed output to one of the device's mailboxes (the trays of a
// mailbox output unit). The Basic tab opens it for the output bin chosen in the settings
// record: a switch turns mailbox output on and a list offers the mailboxes that bin reaches.
// A dialog of the option-dialog frame (template 1084, 4233 right to left).
//
// The mailboxes are the model's category-17 records, numbered by their position among them
// from 0; bit i of the bin's mailbox mask offers mailbox i. The choice lives in the settings'
// mailbox word (+402): bit 12 on, bits 0-11 the mailbox number, bits 13-15 not this dialog's.
// Opened for a bin that always delivers into a mailbox (codes 26, 27, 61, 62) the switch is on
// and cannot be changed, and bit 12 is set in the record at once (it stays so after Cancel).
// After OK the switch and the number go into the word; after Cancel or the close box nothing
// more is written. Every change tells the panel (when one is given) that the settings no
// longer match the applied profile.
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

#include "optiondialogs/frame/OptionDlg.h"
#include "printerdata/DataTypes.h"

class CPanelDlg;

class CMailboxDlg : public COptionDlg {
 public:
  static constexpr Numbers kNumbers{1084, 4233, 1084, 1084, 1084, 191};
  static constexpr int kSwitch = 1366, kList = 1337;
  static constexpr uint16_t kSwitchText = 190;

  // binCode: the output bin's code (its record's u16 at +14); mailboxMask: the bin's mailbox
  // mask (+22).
  CMailboxDlg(uint16_t binCode, uint16_t mailboxMask);
  ~CMailboxDlg() override;

  // 1 after OK, 0 after Cancel, the close box or without printer data, -1 when the template
  // cannot be made. panel may be null.
  INT_PTR DoModal(HWND parent, DriverSettingsRecord* settings, CApiCtrlSetCollection* collection, CPanelDlg* panel);

  bool MailboxOn() const { return m_mailboxOn; }
  uint16_t Mailbox() const { return m_mailbox; }

 protected:
  bool OnInitDialog() override;
  void OnCommand(int controlId, int notification) override;
  void WriteBack() override;

 private:
  struct Entry {
    const ModelCapabilityRecord* record;
    bool shown;
  };
  // The mailbox word of the settings record; null without one.
  uint16_t* Word() const;
  void LoadMailboxes();
  void FillList();
  void MarkProfile();

  uint16_t m_binCode;
  uint16_t m_mailboxMask;
  CPanelDlg* m_panel = nullptr;
  bool m_mailboxOn = false;
  uint16_t m_mailbox = 0;
  std::vector<Entry> m_mailboxes;
};
