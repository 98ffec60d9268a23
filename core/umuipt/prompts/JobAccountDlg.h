// CJobAccountDlg and CJobAccountDlg2: the modal dialog that asks at print time for the user
// login (user ID and password) or for the job-accounting code, typed or chosen from the
// administrator's list of management codes. The second build is chosen by the model and
// differs in the points its flags name (code length, list values, language layout, ...).
//
// The dialog reads its settings from the printer data's cached SetupData and model record and
// leaves the code and the login there (after Cancel with login on, the login fields are
// empty); after OK it remembers them in the client values; in the registration mode (the
// list is checked but the login is not asked) it adds the login to the stored user-ID list.
// Templates come from the module the caller passes (the rendering library). One dialog of
// each build runs in a process at a time: the procedure reaches its object through the
// build's current-instance pointer. Typed texts are wiped when the dialog is destroyed.
#pragma once

#include <windows.h>

#include "win/window.h"

#include <cstdint>
#include <string>
#include <vector>

#include "UserIDList.h"
#include "uikit/DialogBinding.h"
#include "printerdata/DataTypes.h"

class CApiPrinterData;

class CJobAccountDlg : public CBoundDialog {
 public:
  CJobAccountDlg();
  ~CJobAccountDlg() override;

  // 1 after a successful OK, 2 after Cancel, -1 when the template cannot be loaded.
  INT_PTR DoModal(HWND owner, HMODULE resources, CApiPrinterData* data);

  // The template of the dialog for the settings and language (after attaching).
  uint16_t SelectTemplate();
  uint32_t CodePage() const { return m_codePage; }

 protected:
  explicit CJobAccountDlg(bool second);

 private:
  struct CodeEntry {
    std::string code, description;
  };

  INT_PTR OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  void Attach(HWND owner, HMODULE resources, CApiPrinterData* data);
  void OnInitDialog(HWND window);
  void OnCommand(WORD id, WORD code);
  void OnNotify(const NMHDR* header);
  void OnDestroy();
  void ShowHelp(const char16_t* topic);
  bool LoadCodeList();
  void OnOk();
  void FilterText(int id, std::u16string* buffer, size_t maxChars);
  void Warn(uint32_t textId, uint32_t captionId, int focusId);
  void SetCodeFromRow(int row);
  void UpdateOkFromSelection();
  void AdjustLayoutForLanguage();
  void SetPasswordFont(HWND window);
  uint16_t Language() const;
  bool IsTextFormat() const;
  bool LoginOn() const;

  const bool m_second;
  HWND m_owner = nullptr;
  HMODULE m_resources = nullptr;
  CApiPrinterData* m_data = nullptr;
  SetupData* m_setup = nullptr;
  const ModelRecord* m_model = nullptr;
  bool m_result = false;
  bool m_listCheck = false;
  bool m_codePrompt = false;
  bool m_loginMode = false;
  uint16_t m_language = 0;
  uint32_t m_codePage = 0;
  uint32_t m_maxUserId = 16;
  uint16_t m_loginFormat = 0;
  std::u16string m_code, m_userId, m_password;
  std::vector<CodeEntry> m_codes;
  CUserIDList m_userIds;
  HFONT m_passwordFont = nullptr;
};

class CJobAccountDlg2 : public CJobAccountDlg {
 public:
  CJobAccountDlg2() : CJobAccountDlg(true) {}
};
