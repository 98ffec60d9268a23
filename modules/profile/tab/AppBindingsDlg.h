// The application profiles of a printer: CAppProfileDlg lists which profile each program
// starts from when it prints ("QvProfileAppCount", "QvProfileAppData", always the printer's
// own data), sorted by the application's name without regard to case; CAppProfileAddEditDlg
// adds or edits one binding: the application's name, its program file, the profile and the
// binding's option (flag bit 0). A program file names one binding: a binding saved for a
// program file replaces any other binding of the same file. At most 25 bindings are kept.
// The list is written only by OK, whole, and OK closes the dialog only once it is stored.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "store/AppBindings.h"

class CApiPrinterData;

namespace appbindings {
constexpr uint16_t kListTemplate = 11160, kListTemplateRightToLeft = 11161;
constexpr uint16_t kEditTemplate = 11162, kEditTemplateRightToLeft = 11163;
// The list dialog's controls.
constexpr int kList = 1201, kAdd = 1202, kEdit = 1203, kRemove = 1204, kListLabel = 1205;
// The selected binding's profile comment.
constexpr int kComment = 1206;
// The add/edit dialog's controls.
constexpr int kAppName = 1211, kProgram = 1212, kProfile = 1213, kOption = 1214, kAppNameLabel = 1215,
              kProgramLabel = 1216, kProfileLabel = 1217;
// The longest application name and program file name the edits take (the record's fields
// hold 31 bytes and the terminating zero).
constexpr int kTextLimit = 31;
constexpr uint32_t kOptionFlag = 0x1;
namespace text {
constexpr uint32_t kCaption = 3540, kListLabel = 3541, kAppColumn = 3542, kProfileColumn = 3543, kAdd = 3505,
                   kEdit = 3532, kRemove = 3544, kAddCaption = 3545, kEditCaption = 3546, kAppNameLabel = 3547,
                   kProgramLabel = 3548, kProfileLabel = 3549, kOption = 3550, kNotSaved = 3551, kOk = 915,
                   kCancel = 916, kFactoryName = 1940, kFactoryComment = 1941;
}  // namespace text
// A profile a binding may name.
struct Choice {
  std::string name, comment;
  int32_t number = 0;
};
// The dialogs' template for a user-interface language.
uint16_t ListTemplateFor(uint16_t language);
uint16_t EditTemplateFor(uint16_t language);
}  // namespace appbindings

class CAppProfileAddEditDlg {
 public:
  // 1 after OK (binding then holds the dialog's values), 0 after Cancel, -1 when the dialog
  // cannot be shown.
  int DoModal(HWND parent, HMODULE module, CApiPrinterData* printerData, uint16_t language, uint32_t codePage,
              const std::vector<appbindings::Choice>& profiles, AppBinding* binding);

 private:
  INT_PTR OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  void OnInitDialog();
  void CheckFields();

  HWND m_window = nullptr;
  CApiPrinterData* m_printerData = nullptr;
  uint32_t m_codePage = 1252;
  const std::vector<appbindings::Choice>* m_profiles = nullptr;
  AppBinding* m_binding = nullptr;
};

class CAppProfileDlg {
 public:
  // 1 after OK (the list stored), 0 after Cancel (nothing stored), -1 when the dialog cannot
  // be shown.
  int DoModal(HWND parent, HMODULE module, CApiPrinterData* printerData, uint16_t language, uint32_t codePage,
              std::vector<appbindings::Choice> profiles);

 private:
  INT_PTR OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  void OnInitDialog();
  void Refill(int select);
  int Selected() const;
  void UpdateButtons();
  void AddOrEdit(int row);
  std::string ProfileText(const AppBinding& binding) const;
  std::string CommentText(const AppBinding& binding) const;

  HWND m_window = nullptr;
  HWND m_view = nullptr;
  HMODULE m_module = nullptr;
  CApiPrinterData* m_printerData = nullptr;
  uint16_t m_language = 0x409;
  uint32_t m_codePage = 1252;
  std::vector<appbindings::Choice> m_profiles;
  std::vector<AppBinding> m_bindings;
};
