// CDeviceDialogs: what the Device tab opens from its option list and its administrator button:
// the settings dialog of an option after it was ticked or when its label is double-clicked,
// the RAM-disk notice, and the administrator flow behind the administrator password. Made by
// the tab with its page window as owner, its settings record, its collection and the printer
// data; every dialog run gets the owner, the settings record and the collection.
//
// A dialog's answer counts as OK only when it is 1: DoModal answers -1 when the dialog cannot
// be made. The typed administrator password lives in this object for the check only and is
// cleared after it; it is never written into a stored record.
//
// Everything runs on the sheet's thread.
#pragma once

#include <windows.h>

#include <array>
#include <cstdint>
#include <vector>

class CApiCtrlSetCollection;
class CApiPrinterData;
struct DriverSettingsRecord;
struct ModelRecord;
struct SetupData;

// The runs of the dialogs the flow opens that are not part of the feature set's dialogs yet:
// the administrator password prompt, the administrator settings, the client administrator
// settings, and the hard disk's user-box and virtual-mailbox dialogs. The tab hands one in;
// each run answers its dialog's DoModal result.
class CDeviceDialogRuns {
 public:
  // The longest typed administrator password the prompt hands back, in bytes, and its buffer
  // (terminated, zero after it).
  static constexpr size_t kTypedPasswordLength = 16;
  using TypedPassword = std::array<char, 33>;

  // The password prompt: on OK (1) typed holds the text; on any other answer it is empty.
  virtual INT_PTR RunPasswordPrompt(HWND owner, DriverSettingsRecord* settings, CApiCtrlSetCollection* collection,
                                    TypedPassword& typed) = 0;
  virtual INT_PTR RunAdminSettings(HWND owner, DriverSettingsRecord* settings, CApiCtrlSetCollection* collection) = 0;
  virtual INT_PTR RunClientAdminSettings(HWND owner, DriverSettingsRecord* settings,
                                         CApiCtrlSetCollection* collection) = 0;
  // The hard disk's user boxes (nameId: the option's name string id) and virtual mailboxes.
  virtual INT_PTR RunUserBoxes(HWND owner, DriverSettingsRecord* settings, CApiCtrlSetCollection* collection,
                               uint16_t nameId) = 0;
  virtual INT_PTR RunVirtualMailboxes(HWND owner, DriverSettingsRecord* settings,
                                      CApiCtrlSetCollection* collection) = 0;

 protected:
  ~CDeviceDialogRuns() = default;
};

// The runs of the feature set's dialogs: the password prompt runs CPsdConfDlg (its text handed
// back in memory), the administrator settings open CAdminDlg2, the hard
// disk's user boxes their dialog, the virtual-mailbox run CVMBDlg2; the runs whose dialogs do
// not exist yet open nothing and answer 0, as a Cancel does.
class CDeviceDialogRunsPending final : public CDeviceDialogRuns {
 public:
  INT_PTR RunPasswordPrompt(HWND owner, DriverSettingsRecord* settings, CApiCtrlSetCollection* collection,
                            TypedPassword& typed) override;
  INT_PTR RunAdminSettings(HWND owner, DriverSettingsRecord* settings, CApiCtrlSetCollection* collection) override;
  INT_PTR RunClientAdminSettings(HWND, DriverSettingsRecord*, CApiCtrlSetCollection*) override;
  INT_PTR RunUserBoxes(HWND owner, DriverSettingsRecord* settings, CApiCtrlSetCollection* collection,
                       uint16_t nameId) override;
  INT_PTR RunVirtualMailboxes(HWND, DriverSettingsRecord*, CApiCtrlSetCollection*) override;
};

class CDeviceDialogs {
 public:
  // The administrator button of the tab's page, which takes the focus when the flow refuses.
  static constexpr int kAdministratorButton = 1417;
  // Strings: the wrong-password message and its caption; the RAM-disk notice's caption and
  // its four texts (chosen by the model).
  static constexpr uint32_t kWrongPasswordText = 1101, kWrongPasswordCaption = 1102;
  static constexpr uint32_t kRamDiskCaption = 1971;
  static constexpr uint32_t kRamDiskTextB = 1972, kRamDiskTextAB = 1973, kRamDiskTextNone = 1974, kRamDiskTextA = 1975;
  // Both messages are an OK box with the exclamation icon.
  static constexpr UINT kMessageStyle = MB_OK | MB_ICONEXCLAMATION;

  // What an option opens.
  enum class OptionDialog { None, UserBoxes, VirtualMailboxes, Punch, RamDiskNotice };
  struct OptionDialogChoice {
    OptionDialog dialog = OptionDialog::None;
    // Punch: the dialog's option type and its fourth argument (false for type 9, true for the
    // others); UserBoxes: the option's name string id.
    uint16_t optionType = 0;
    bool punchThreeTypes = false;
    uint16_t nameId = 0;
    bool operator==(const OptionDialogChoice&) const = default;
  };

  enum class StoredPassword { None, Set, Unreadable };

  // runs null: CDeviceDialogRunsPending.
  CDeviceDialogs(HWND owner, DriverSettingsRecord* settings, CApiCtrlSetCollection* collection,
                 CApiPrinterData* printerData, CDeviceDialogRuns* runs = nullptr);
  ~CDeviceDialogs();
  CDeviceDialogs(const CDeviceDialogs&) = delete;
  CDeviceDialogs& operator=(const CDeviceDialogs&) = delete;

  // What the option of this type and name opens on this model and setup data (afterTicking: it
  // was just ticked; else its label was double-clicked).
  static OptionDialogChoice ChooseOptionDialog(uint16_t optionType, uint16_t nameId, const ModelRecord* model,
                                               const SetupData* setup, bool afterTicking);
  // The RAM-disk notice's text string for the model.
  static uint32_t RamDiskNoticeText(const ModelRecord* model);
  // Opens what ChooseOptionDialog chooses, with the printer data's model and setup data;
  // answers the choice (the dialog's answer is not used).
  OptionDialogChoice OpenOptionDialog(uint16_t optionType, uint16_t nameId, bool afterTicking);

  // Reads "Password" afresh into the flow's buffer (replacing the one before).
  StoredPassword ReadAdminPassword();
  // The prompt; true when it answered 1 (the typed text is then held for the check).
  bool AskAdminPassword();
  // Whether the typed text is the password ReadAdminPassword read (an older stored form that
  // matches is replaced by a verifier); the typed text is cleared.
  bool IsAdminPasswordMatch();
  // The administrator button: the client administrator settings when the client settings
  // apply (no password asked), else the administrator settings behind the password. True when
  // the dialog that opened answered 1; a refusal puts the focus on the administrator button.
  bool OnAdministrator(bool clientSettingsApply);

 private:
  void FocusAdministratorButton();
  int ShowMessage(uint32_t textId, uint32_t captionId);
  void ClearTyped();

  HWND m_owner;
  DriverSettingsRecord* m_settings;
  CApiCtrlSetCollection* m_collection;
  CApiPrinterData* m_pd;
  CDeviceDialogRunsPending m_pending;
  CDeviceDialogRuns* m_runs;
  std::vector<uint8_t> m_stored;
  CDeviceDialogRuns::TypedPassword m_typed{};
};
