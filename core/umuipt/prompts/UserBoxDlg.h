// CUserBoxDlg: the print-time dialog that settles the user box a stored job goes to and its
// password, in one of three forms by the settings record's user-box mode: A (mode 0) box
// number and password typed; B (mode 2, and mode 3 when the user owns a box) a box picked
// from the stored list, its password checked; C (mode 3 without an own box) a new box made
// and added to the stored list.
//
// After OK the box number and password go into the settings record of the printer data's
// current DEVMODE and into the one-shot values "QvBoxNumber" and "QvBoxPassword"; Cancel
// stores nothing. The stored list ("JwUBOXCount", "JwUBOXData2" + chunk letter, older
// "JwUBOXData"; entries of PromptRecordsLayout.h) is read here and by the prompt runner;
// box passwords are stored scrambled. Each dialog reaches its own object (DialogBinding.h).
#pragma once

#include <windows.h>

#include "win/window.h"

#include <cstdint>
#include <string>
#include <vector>

#include "JobPrompt.h"
#include "printerdata/DataTypes.h"
#include "uikit/DialogBinding.h"

class CApiPrinterData;

namespace userboxlist {
// Reads the stored list; false without a count, with a count of 0 or when no value holds the
// entries of a chunk (entries of earlier chunks stay in the list).
// Entries of an older form (a password scrambled or in clear in its field) are read, and the
// list is stored again in the sealed form when the printer data may be written.
bool Load(CApiPrinterData* data, std::vector<BoxListNode>* list);
// The same without the replacement; *older tells whether an entry held an older form.
bool Load(CApiPrinterData* data, std::vector<BoxListNode>* list, bool* older);
// Writes the entries as "JwUBOXData2A", "JwUBOXData2B", ... (1000 a chunk, as the readers
// take them), each after its passwords' sealed value (userboxrec::kPasswordsPrefix), then the
// count; false when a value cannot be written or sealed.
bool Save(CApiPrinterData* data, const std::vector<BoxListNode>& list);
// The stored form of one node (414 bytes) and back.
void ToEntry(const BoxListNode& node, uint8_t* entry);
BoxListNode FromEntry(const uint8_t* entry);
}  // namespace userboxlist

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
