// CLockEditor: the settings locks as the administrator edits them, shared by the settings-lock
// page of the administrator dialog and the lock settings dialog (LockSettingDlg). Seven locks,
// each a box: black and white, DimPrint, duplex, pages per sheet, profile association (never
// shown, carried), the Job tab, the security settings; and box 5136, ticked while a
// settings-lock password is set, which sets or removes it.
//
// The locks' one stored form is the printer data's in-memory setup data: each lock's bit of the
// flag word (what the tabs lock) with its configured item (LockItems bits 0-6), and the flag
// word's SettingsLockInForce, set while any lock is on, by which the tabs offer their unlock
// button (printerdata/SettingsLockPassword.h holds the password). The editor reads the locks
// when it opens (dropping those the model or the printer language cannot have), guards every
// change of a box with the lock password while one is set, and writes them back only when its
// form is accepted; not accepted it writes nothing, but a lock password left without any
// configured lock is removed. The sheet stores the setup data when it applies.
#pragma once

#include <windows.h>

#include <array>
#include <cstdint>

class BaseDlg;
class CApiPrinterData;
struct DriverSettingsRecord;
class CApiCtrlSetCollection;
struct ModelRecord;
struct SetupData;

class CLockEditor {
 public:
  static constexpr int kLockCount = 7;
  // The lock boxes in their order, the password box and the page's and dialog's other controls.
  static constexpr int kBlackAndWhite = 5129, kDimPrint = 5130, kDuplex = 5131, kPagesPerSheet = 5132,
                       kAssociateProfile = 5133, kJobTab = 5134, kSecurity = 5135;
  static constexpr int kPasswordBox = 5136, kPageNote = 5150, kPageHint = 5152, kPagePicture = 5153, kFrame = 1986;
  static constexpr uint16_t kTitleString = 8950;
  // The security settings' module: its rendering side's file name in a "FeatureSet%d" record.
  static constexpr char kSecurityModuleFile[] = "VZSPQX64.dll";

  // How the editor meets the lock password: the prompt that removes it when the right text is
  // typed, and the dialog that sets one. Either answers nothing; the editor asks the stored
  // form again afterwards.
  class PasswordDialogs {
   public:
    virtual ~PasswordDialogs() = default;
    virtual void RunRemovalPrompt(HWND owner, DriverSettingsRecord* settings, CApiCtrlSetCollection* collection) = 0;
    virtual void RunSetDialog(HWND owner, DriverSettingsRecord* settings, CApiCtrlSetCollection* collection) = 0;
  };
  // The password dialogs of this build (admin/PasswordDlgs.h).
  static PasswordDialogs& DefaultPasswordDialogs();

  // dialogForm: the lock settings dialog (it carries the eighth flag, LockItems bit 7, and
  // treats a PDF printer language as having neither black and white nor DimPrint).
  CLockEditor(BaseDlg& host, bool dialogForm, PasswordDialogs* dialogs = nullptr);

  // WM_INITDIALOG of the form's window: the texts, the locks read (and dropped where they
  // cannot apply), the password box, the layout closed up over the boxes not shown.
  void Open(HWND window);
  // A click of a lock box or of the password box; false for another control.
  bool OnClick(int id);
  // The form's end: accepted writes the locks; otherwise only the password clean-up.
  void Close(bool accepted);

  bool Flag(int index) const { return m_flags[static_cast<size_t>(index)] != 0; }
  // A lock set from elsewhere in the same dialog (the general page's black-and-white box, which
  // is the same lock); its box follows. No password is asked.
  void SetFlag(int index, bool on);
  // The locks read again from the setup data (the lock settings dialog stored them); no
  // password is asked.
  void Reload();
  bool Shown(int index) const { return m_shown[static_cast<size_t>(index)]; }
  bool Opened() const { return m_window != nullptr; }

  // Whether a "FeatureSet%d" record (from 1 until the first that cannot be read) names the
  // security module as its rendering side, the file name compared exactly.
  static bool IsSecurityModuleInstalled(CApiPrinterData* pd);
  // Whether the model and the current settings can have the DimPrint lock.
  static bool DimPrintAvailable(const SetupData* setup, const ModelRecord* model, const DriverSettingsRecord* settings,
                                bool dialogForm);

 private:
  bool AnyFlag() const;
  bool PasswordSet() const;
  void ShowPasswordState();
  bool ConfirmChange();
  void LayOut();
  // False when the password could not be removed.
  bool RemoveLockPassword();

  BaseDlg& m_host;
  bool m_dialogForm;
  PasswordDialogs* m_dialogs;
  HWND m_window = nullptr;
  CApiPrinterData* m_pd = nullptr;
  SetupData* m_setup = nullptr;
  const ModelRecord* m_model = nullptr;
  std::array<uint8_t, kLockCount> m_flags{};
  std::array<bool, kLockCount> m_shown{};
  uint8_t m_extraFlag = 0;
};
