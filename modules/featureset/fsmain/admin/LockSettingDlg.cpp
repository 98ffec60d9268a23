// The lock settings dialog (LockSettingDlg.h).
#include "admin/LockSettingDlg.h"

LockSettingDlg::LockSettingDlg(CLockEditor::PasswordDialogs* dialogs)
    : COptionDlg(kNumbers, nullptr, 0), m_editor(*this, true, dialogs) {}

LockSettingDlg::~LockSettingDlg() = default;

bool LockSettingDlg::OnInitDialog() {
  m_editor.Open(Window());
  return true;
}

void LockSettingDlg::OnCommand(int controlId, int notification) {
  if (notification == BN_CLICKED) (void)m_editor.OnClick(controlId);
}

void LockSettingDlg::WriteBack() { m_editor.Close(true); }

void LockSettingDlg::OnDestroy() {
  if (OkFlag() != 1) m_editor.Close(false);
}
