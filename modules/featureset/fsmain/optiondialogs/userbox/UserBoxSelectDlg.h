// CUserBoxSelectDlg: how the user box of a job stored in a user box (job-storage mode 10) is
// found, chosen on the Job tab: no box (mode 0), the box given by number and password (1), a
// box chosen when printing (2), or the box of the Windows user (3). CUserBoxListDlg, behind the
// selection dialog's list button, shows the printer's user-box list read-only. Dialogs of the
// option-dialog frame (templates 4332 and 11092; 267 and 268 right to left).
//
// The selection dialog reads the printer's user-box list (printerdata/UserBoxList.h) to offer
// modes 2 and 3, and writes only the settings record: after OK the mode into UserBoxMode, the
// number typed into UserBoxNumber, and the password into UserBoxPassword in mode 1; in every
// other mode the password is cleared, so that no password the job does not send stays in the
// DEVMODE. Cancel and the close box write nothing. Neither dialog changes the list.
//
// A list whose save time ("JwUBOXTime") is not older than the list stamp of the settings record
// opens in mode 0. With the model's user login and login off, modes 2 and 3 need a shared box.
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

#include "optiondialogs/frame/OptionDlg.h"
#include "printerdata/UserBoxList.h"

class CUserBoxSelectDlg : public COptionDlg {
 public:
  static constexpr Numbers kNumbers{4332, 267, 4332, 4332, 4332, 7011};
  static constexpr int kCaption = 4111, kModeNumber = 4114, kModeNone = 4115, kModeAtPrint = 4116, kModeOwn = 4117;
  static constexpr int kListButton = 4118, kNumberLabel = 4119, kPasswordLabel = 4120, kNumber = 4121,
                       kPassword = 4122;
  // Messages: an empty or zero number, a password too long.
  static constexpr uint16_t kNoNumberText = 7101, kNoNumberCaption = 7102, kLongPasswordText = 7103,
                            kLongPasswordCaption = 7104;
  static constexpr uint16_t kModeNoneValue = 0, kModeNumberValue = 1, kModeAtPrintValue = 2, kModeOwnValue = 3;

  CUserBoxSelectDlg();
  ~CUserBoxSelectDlg() override;

  uint16_t Mode() const { return m_mode; }
  // Whether the printer's list could be read when the dialog opened.
  bool ListRead() const { return m_listRead; }

 protected:
  bool OnInitDialog() override;
  void OnCommand(int controlId, int notification) override;
  bool OnOk() override;
  void WriteBack() override;

 private:
  void LoadList();
  void ShowMode();
  void EnableFields();
  void OnNumberChange();
  void OnPasswordChange();
  void Refuse(uint16_t text, uint16_t caption, int field);

  uint16_t m_mode = 0;
  uint16_t m_number = 0;
  char m_password[17] = {};
  char m_acceptedNumber[5] = {};
  bool m_listRead = false;
  bool m_settingText = false;
  std::vector<BoxListNode> m_list;
};

class CUserBoxListDlg : public COptionDlg {
 public:
  static constexpr Numbers kNumbers{11092, 268, 4332, 4332, 11092, 7016};
  static constexpr int kLabel = 1042, kList = 1041;

  CUserBoxListDlg();
  ~CUserBoxListDlg() override;

 protected:
  bool OnInitDialog() override;

 private:
  std::vector<BoxListNode> m_list;
};
