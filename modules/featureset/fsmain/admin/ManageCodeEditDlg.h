// ManageCodeEditDlg: one account code and its description, typed by the administrator on the
// job-accounting page (Add and the Insert key: add mode; Edit and a double click: edit mode). A
// dialog of the option-dialog frame (template 666, 677 right to left; help and re-layout
// number 666; title 923 in add mode, 924 in edit mode).
//
// The caller hands over its code buffer (kCodeBytes; in edit mode the code being edited) and its
// description buffer (kDescriptionBytes; in edit mode the description being edited) and runs
// the frame's DoModal: only after 1 (OK) has the dialog written both, the code as ASCII digits
// and the description in the dialog's code page, each zero-terminated with the rest of the
// buffer zero. After Cancel, the close box or a template that cannot be made (-1) the buffers
// are as they were. What happens to the list (duplicates, replacement) is the caller's.
//
// The code rule is the model's: with nine-digit codes (the model's second job-accounting build)
// 1 to 8 digits, else exactly 4 or 7. Keys other than digits are undone as they are typed; the
// length is checked at OK, which stays open with a message until it holds. The description
// holds at most kDescriptionTextBytes bytes of whole characters in the dialog's code page.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>

#include "optiondialogs/frame/OptionDlg.h"

class ManageCodeEditDlg : public COptionDlg {
 public:
  enum Mode : int { kAdd = 0, kEdit = 1 };
  // Controls.
  static constexpr int kCodeEdit = 1508, kDescriptionEdit = 1061, kCodeLabel = 1778, kDescriptionLabel = 1779;
  // Strings: the titles, the labels and the length messages.
  static constexpr uint16_t kAddTitle = 923, kEditTitle = 924, kCodeLabelString = 925, kDescriptionLabelString = 926;
  static constexpr uint16_t kNineDigitMessage = 988, kSevenDigitMessage = 974, kSevenDigitCaption = 975;
  // The caller's buffers and the texts they take.
  static constexpr size_t kCodeBytes = 9, kDescriptionBytes = 33;
  static constexpr int kNineDigitLimit = 8, kSevenDigitLimit = 7;
  static constexpr size_t kDescriptionTextBytes = 31;

  ManageCodeEditDlg(Mode mode, char* code, char* description);
  ~ManageCodeEditDlg() override;

  // Every character a digit 0 to 9; the empty text too.
  static bool IsDigitsOnly(const char* text);
  // Whether the code has a length the model takes.
  static bool CodeLengthFits(size_t length, bool nineDigitCodes);

 protected:
  bool OnInitDialog() override;
  void OnCommand(int controlId, int notification) override;
  bool OnOk() override;
  void WriteBack() override;

 private:
  bool NineDigitCodes() const;
  int CodeLimit() const { return NineDigitCodes() ? kNineDigitLimit : kSevenDigitLimit; }
  void OnCodeChange();
  void OnDescriptionChange();
  // Puts the text into the code box without taking it as typed; the caret one place before
  // where the selection started.
  void PutCodeBack(const char* text, DWORD selectionStart);
  void EnableOkByCode();

  Mode m_mode;
  char* m_code;
  char* m_description;
  char m_lastAccepted[kCodeBytes] = {};
  char m_acceptedCode[kCodeBytes] = {};
  char m_acceptedDescription[kDescriptionBytes] = {};
  bool m_codeGuard = false;
  bool m_descriptionGuard = false;
};
