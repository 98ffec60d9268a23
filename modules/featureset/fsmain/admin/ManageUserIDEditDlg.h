// ManageUserIDEditDlg: one entry of the user list, typed by the administrator on the user-login
// page (Add: add mode; Edit: edit mode): the login user ID, its password and the Windows user
// name the entry stands for. A dialog of the option-dialog frame (template 1068, 1070 right to
// left; help and re-layout number 1068).
//
// The model decides the rules: its user-ID kind K (0 digits only, 1 seven-bit ASCII) and its
// user-ID width (non-zero: the login user ID is checked by ValidateCode with that limit). The
// user ID takes at most W bytes (the width, else 64 for K 1, else 16), the password at most
// kPasswordBytes; a key outside the kind's characters is undone as it is typed.
//
// The caller hands over three buffers: the user ID (W + 1 bytes), the password
// (kPasswordBufferBytes) and the user name (kUserNameBufferBytes); in edit mode they hold the
// entry being edited. Only after the frame's DoModal answered 1 (OK) has the dialog written
// them, each zero-terminated: the user ID and the password as typed (ANSI code page), the user
// name in the dialog's code page, whole characters of at most kUserNameBytes bytes. After Cancel,
// the close box or -1 the buffers are as they were. The page decides what happens to its list.
//
// In add mode with K 1 the user name follows the user ID until the administrator gives it a
// text of its own.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "optiondialogs/frame/OptionDlg.h"

class ManageUserIDEditDlg : public COptionDlg {
 public:
  enum Mode : int { kAdd = 0, kEdit = 1 };
  // Controls.
  static constexpr int kUserIdLabel = 1917, kUserIdEdit = 1508, kPasswordLabel = 1918, kPasswordEdit = 1061,
                       kUserNameLabel = 1919, kUserNameEdit = 1509;
  // Titles by kind and mode, and the messages of the user-ID check.
  static constexpr uint16_t kAddTitle = 3407, kEditTitle = 3408, kAddTitleLong = 3436, kEditTitleLong = 3437;
  static constexpr uint16_t kEmptyOrLongMessage = 3449, kDigitsMessage = 3419, kLongNameMessage = 3447,
                            kAtSignMessage = 3452;
  // The caller's buffers and the texts they take.
  static constexpr size_t kPasswordBytes = 64, kPasswordBufferBytes = 65;
  static constexpr size_t kUserNameBytes = 128, kUserNameBufferBytes = 129;
  // The password box's limit for K 0.
  static constexpr int kShortPasswordChars = 16;

  ManageUserIDEditDlg(Mode mode, char* userId, char* password, char* userName);
  ~ManageUserIDEditDlg() override;

  // The frame's modal run with the flag of the command that opens the dialog (1 Add, 0 Edit),
  // which the dialog keeps.
  INT_PTR DoModal(HWND parent, DriverSettingsRecord* settings, CApiCtrlSetCollection* collection, uint8_t callerFlag);
  using COptionDlg::DoModal;

  // The characters a user ID or password of kind K may hold: K 0 the digits 0 to 9, K 1 the
  // bytes 0x01 to 0x7E; every text fails for other kinds. The empty text passes for K 0 and 1.
  static bool CheckText(const char* text, uint16_t kind);
  // The user-ID width W of a model: its width field, else 64 for K 1, else 16.
  static uint32_t UserIdWidth(uint16_t widthField, uint16_t kind);

  uint8_t CallerFlag() const { return m_callerFlag; }

 protected:
  bool OnInitDialog() override;
  void OnCommand(int controlId, int notification) override;
  bool OnOk() override;
  void WriteBack() override;

 private:
  uint16_t Kind() const;
  uint16_t WidthField() const;
  bool LoginCapable() const;
  uint16_t Title() const;
  void OnUserIdChange();
  void OnPasswordChange();
  void OnUserNameChange();
  // The box's text as the ANSI code page has it, at most chars characters.
  std::string ReadAnsi(int controlId, size_t chars) const;
  // Puts the last accepted text back into the box; the caret one place before where the
  // selection started.
  void PutBack(int controlId, const std::string& text);
  void SelectAll(int controlId);
  void EnableOkByUserId();

  Mode m_mode;
  char* m_userId;
  char* m_password;
  char* m_userName;
  uint32_t m_width = 16;
  std::string m_workingUserId;
  std::string m_workingPassword;
  uint8_t m_callerFlag = 0;
  bool m_nameTyped = false;
  std::string m_acceptedUserId, m_acceptedPassword, m_acceptedUserName;
};
