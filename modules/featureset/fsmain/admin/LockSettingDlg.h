// LockSettingDlg: the settings locks in a dialog of their own, the lock editor (LockEditor.h)
// in its dialog form, which the administrator dialog opens with its button 5137. A dialog of
// the option-dialog frame (template 5138, 11196 right to left; help number 5138; title 8950).
// OK writes the locks into the printer data's in-memory setup data at once (the eighth flag,
// LockItems bit 7, carried unchanged); Cancel and the close box write none, and remove a lock
// password left without any configured lock. The caller reads the setup data again.
#pragma once

#include <windows.h>

#include "admin/LockEditor.h"
#include "optiondialogs/frame/OptionDlg.h"

class LockSettingDlg : public COptionDlg {
 public:
  static constexpr Numbers kNumbers{5138, 11196, 5138, 5138, 5138, CLockEditor::kTitleString};

  explicit LockSettingDlg(CLockEditor::PasswordDialogs* dialogs = nullptr);
  ~LockSettingDlg() override;

 protected:
  bool OnInitDialog() override;
  void OnCommand(int controlId, int notification) override;
  void WriteBack() override;
  void OnDestroy() override;

 private:
  CLockEditor m_editor;
};
