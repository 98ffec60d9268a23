// The administrator password's dialogs and the settings-lock password's set dialog, each on the
// option-dialog frame.
//
// CPsdConfDlg asks for the administrator password before the administrator settings open. Its
// typed text is handed back in memory (Entered, after OK; empty after Cancel) for the caller's
// comparison (adminpassword::Check), which then clears it: it never passes through a record
// that is stored.
//
// CPasswordSetDlg is the set dialog both passwords share: a new password and its confirmation
// (at most 16 characters each), checked at OK, and stored at once from OK as a verifier
// (printerdata/AdminPassword.h, printerdata/SettingsLockPassword.h). A store that fails keeps
// the dialog's answer at 0 after a message, so its caller never takes a password as set that
// is not. CPsdSetDlg sets the administrator password; CIDTrkPsdSetDlg sets the settings-lock
// password or, with both boxes left empty while one is set, removes it.
#pragma once

#include <windows.h>

#include <string>

#include "optiondialogs/frame/OptionDlg.h"

class CPsdConfDlg : public COptionDlg {
 public:
  static constexpr uint16_t kTemplate = 254, kRightToLeftTemplate = 653;
  static constexpr int kLabel = 1251, kPasswordEdit = 1061;
  static constexpr int kPasswordLimit = 16;
  static constexpr uint16_t kTitleString = 983, kLabelString = 984;

  CPsdConfDlg();
  ~CPsdConfDlg() override;
  const std::string& Entered() const { return m_entered; }
  // Overwrites and empties the text.
  void Clear();

 protected:
  bool OnInitDialog() override;
  void WriteBack() override;

 private:
  std::string m_entered;
};

class CPasswordSetDlg : public COptionDlg {
 public:
  static constexpr uint16_t kTemplate = 253, kRightToLeftTemplate = 652;
  static constexpr int kNewLabel = 1246, kNewEdit = 1250, kConfirmLabel = 1249, kConfirmEdit = 1061;
  static constexpr int kPasswordLimit = 16;
  static constexpr size_t kShortest = 4, kLongest = 16;  // bytes of the password
  static constexpr uint16_t kNewString = 981, kConfirmString = 982;
  // Messages (caption 1102): the passwords differ; the new one is too short or too long; the
  // store failed.
  static constexpr uint16_t kCaptionString = 1102, kDifferString = 994, kLengthString = 995,
                            kNotStoredString = 9741;

  ~CPasswordSetDlg() override;

 protected:
  explicit CPasswordSetDlg(uint16_t titleString);
  bool OnInitDialog() override;
  bool OnOk() override;
  // What OK does with both boxes empty: true ends with answer 1 (the empty text stored), false
  // keeps the dialog open or ends it with 0 (the class has done so).
  virtual bool OnBothEmpty() = 0;
  // Stores the text (empty: no password); false when that failed.
  virtual bool Store(const std::string& password) = 0;
  // Focus to the new-password edit with its text selected.
  void FocusNew();
  int Ask(uint16_t textId, UINT type);

 private:
  void Wipe();
  std::string m_new, m_confirmation;
};

class CPsdSetDlg : public CPasswordSetDlg {
 public:
  static constexpr uint16_t kTitleString = 980;
  // Both boxes empty: OK closes without storing, Cancel returns to the edits.
  static constexpr uint16_t kBothEmptyString = 993;
  CPsdSetDlg();

 protected:
  bool OnBothEmpty() override;
  bool Store(const std::string& password) override;
};

class CIDTrkPsdSetDlg : public CPasswordSetDlg {
 public:
  static constexpr uint16_t kTitleString = 8959;
  // Both boxes empty: with a lock password set OK removes it; with none OK returns to the
  // edits and Cancel closes.
  static constexpr uint16_t kRemoveString = 992, kNoneString = 999;
  CIDTrkPsdSetDlg();
  // Whether a settings-lock password is set.
  bool IsPasswordSet();

 protected:
  bool OnBothEmpty() override;
  bool Store(const std::string& password) override;
};

// The Device tab's run of the administrator password prompt: on 1 typed holds the text.
INT_PTR RunAdminPasswordPrompt(HWND owner, DriverSettingsRecord* settings, CApiCtrlSetCollection* collection,
                               char* typed, size_t typedBytes);
