// CUserBoxDlg: the print-time dialog that settles the user box a stored job goes to and its
// password, in one of three forms by the settings record's user-box mode: A (mode 0) box
// number and password typed; B (mode 2, and mode 3 when the user owns a box) a box picked
// from the stored list, its password checked; C (mode 3 without an own box) a new box made
// and added to the stored list.
//
// After OK the box number and password go into the settings record of the printer data's
// current DEVMODE and into the one-shot values "QvBoxNumber" and "QvBoxPassword"; Cancel
// stores nothing. The stored list is read and written through printerdata/UserBoxList.h, here
// and by the prompt runner alike; box passwords are stored sealed. Each dialog reaches its own object (DialogBinding.h).
#pragma once

#include <windows.h>

#include "win/window.h"

#include <cstdint>
#include <string>
#include <vector>

#include "JobPrompt.h"
#include "printerdata/DataTypes.h"
#include "printerdata/UserBoxList.h"
#include "uikit/DialogBinding.h"

class CApiPrinterData;

class CUserBoxDlg : public CBoundDialog {
 public:
  CUserBoxDlg();
  ~CUserBoxDlg() override;

  // IDOK when the user confirmed and the values were stored, IDCANCEL otherwise, -1 when the
  // dialog cannot be made.
  INT_PTR DoModal(HWND owner, HMODULE resources, CApiPrinterData* data);
  uint16_t ChooseTemplate();
  char Form() const { return m_form; }
  // True when the confirmed box's password could not be stored for the job.
  bool StoreFailed() const { return m_storeFailed; }

 private:
  INT_PTR OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnInitDialog(HWND window);
  void OnCommand(WORD id, WORD code);
  void OnNotify(const NMHDR* header);
  void OnDestroy();
  void FillBoxList();
  int CountOwnBoxes();
  const BoxListNode* SelectBoxByNumber(int number) const;
  int SelectedNumber() const;
  void OnOk();
  void EnablePassword(bool on);
  void Warn(uint32_t textId, uint32_t captionId, int focusId);

  CApiPrinterData* m_data = nullptr;
  DriverSettingsRecord* m_settings = nullptr;
  SetupData* m_setup = nullptr;
  std::vector<BoxListNode> m_list;
  int m_ownBoxes = 0;
  std::u16string m_user;
  std::u16string m_number, m_password;
  bool m_result = false;
  char m_form = 'A';
  uint16_t m_mode = 0;
  uint16_t m_language = 0;
  uint32_t m_codePage = 0;
  int m_sort[3] = {1, 1, 1};
  bool m_storeFailed = false;
};
