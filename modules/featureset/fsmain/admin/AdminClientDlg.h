// CAdminClientDlg: the client settings dialog the Device tab's administrator button opens for a
// user who may not change the printer's settings. The user sets their own job-accounting code
// or their own user login; the values go into the user's own registry hive, under the printer's
// per-user key, and serve at print time in place of the printer-wide values of the setup data.
//
// One of three forms, chosen by the setup data and the model: the accounting form (a code box),
// the login form (user name and password boxes) or the policy form (OK and Cancel only; its
// OK closes only through the policy manager, so without it only Cancel closes). The accounting
// and login forms have a defaults button that puts the printer-wide values back.
//
// Nothing is written while the dialog runs; after OK the save writes or deletes the per-user
// values ("QvJobAccountClient"; "QvUserLoginIDClient" and "QvUserLoginPassClient", the password
// scrambled into its 65-byte field), a value equal to the printer-wide one being deleted so that
// the printer-wide one applies again. After Cancel nothing is stored. Everything runs on the
// sheet's thread.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "optiondialogs/frame/OptionDlg.h"

class CApiQvPolicyMgrDlg;
struct ModelRecord;
struct PolicyLengthRecord;
struct SetupData;

class CAdminClientDlg : public COptionDlg {
 public:
  enum class Form { Accounting, Login, Policy };
  // Templates of the forms: normal, right to left, and each with the policy manager's page.
  static constexpr uint16_t kAccountingTemplate = 11192, kAccountingRightToLeft = 11193,
                            kAccountingPolicyTemplate = 11210, kAccountingPolicyRightToLeft = 11211;
  static constexpr uint16_t kLoginTemplate = 11198, kLoginRightToLeft = 11199, kLoginPolicyTemplate = 11212,
                            kLoginPolicyRightToLeft = 11213;
  static constexpr uint16_t kPolicyTemplate = 2604, kPolicyRightToLeft = 2605;
  // Controls.
  static constexpr int kDefaults = 3, kCodeLabel = 5126, kAccountingHeading = 5127, kCode = 5128;
  static constexpr int kLoginHeading = 5139, kSpecificLabel = 5140, kNameLabel = 1903, kPasswordLabel = 1904,
                       kName = 1508, kPassword = 1061;
  // Strings.
  static constexpr uint16_t kTitle = 8521, kDefaultsString = 5903, kCodeLabelString = 930, kAccountingString = 969;
  static constexpr uint16_t kNineDigitMessage = 988, kSevenDigitMessage = 974, kCodeCaption = 975;
  static constexpr uint16_t kLoginString = 3412, kSpecificShort = 3413, kSpecificLong = 3441, kNameShort = 3414,
                            kNameLong = 3442, kPasswordString = 3405;
  static constexpr uint16_t kEmptyOrLong = 3449, kDigits = 3419, kLongName = 3447, kAtSign = 3452,
                            kPasswordShortMessage = 3421, kPasswordLongMessage = 3448, kNameCaption = 3402,
                            kPasswordCaption = 3420, kOkCaption = 3432;
  // Help and layout numbers of the forms.
  static constexpr uint32_t kAccountingHelp = 1338, kLoginHelp = 1900, kPolicyHelp = 312;
  static constexpr uint32_t kAccountingLayout = 11192, kLoginLayout = 11198;
  // The per-user values.
  static constexpr char kAccountValue[] = "QvJobAccountClient", kUserValue[] = "QvUserLoginIDClient",
                        kPasswordValue[] = "QvUserLoginPassClient";
  static constexpr size_t kAccountBytes = 16, kPasswordBytes = 65, kPasswordChars = 64;
  // The widest login-ID field a writer of the user's login value stores (the print-time
  // prompts store the setup data's whole field).
  static constexpr size_t kUserFieldBytes = 644;
  static constexpr int kCodeReadChars = 14;

  // The form the setup data and the model call for (null: the policy form).
  static Form FormFor(const SetupData* setup, const ModelRecord* model);
  // The form's template by the dialog language: the right-to-left ones for the primary
  // languages 1 and 13 only; the policy page's variant when the policy manager is installed
  // and on.
  static uint16_t TemplateFor(Form form, const SetupData* setup, uint32_t language);
  // Every character one of the digits 0 to 9; the empty text too.
  static bool IsDigitsOnly(const char* text);
  // A login text (UTF-8) the user-ID kind takes as it is typed: kind 0 digits only, kind 1 no
  // character of three or more UTF-8 bytes, other kinds none; the empty text always.
  static bool IsValidLoginText(const char* utf8, uint16_t kind);

  explicit CAdminClientDlg(Form form);
  ~CAdminClientDlg() override;

  uint16_t GetTemplateID() override;
  Form FormShown() const { return m_form; }
  // The policy manager's object (owned by the dialog), or null.
  CApiQvPolicyMgrDlg* Policy() const { return m_policy; }
  // The text form of the per-user policy-manager key: "HKEY_CURRENT_USER\" + the printer's
  // per-user key + "\PolicyManager"; the printer's per-user key is made when it is missing.
  std::u16string PolicyKeyPath();

 protected:
  bool OnInitDialog() override;
  void OnCommand(int controlId, int notification) override;
  bool OnOk() override;
  void WriteBack() override;
  void OnDestroy() override;

 private:
  void LoadPolicy();
  void PreparePolicyPage();
  PolicyLengthRecord FieldLengths() const;
  void SendPolicyText(int32_t id, const std::string& text);
  void SavePolicy();
  // The printer-wide login of the user-name form: none for kinds other than 0 and 1 without
  // a model width.
  bool HasDefaults() const;
  std::string DefaultName() const;
  std::string DefaultPassword() const;
  std::string PrinterCode() const;
  void InitAccountCode();
  void InitUserLogin();
  void OnCodeChange();
  void OnLoginChange(int id);
  void OnDefaults();
  bool CheckCode();
  bool CheckLogin();
  void Refuse(int box, uint16_t text, uint16_t caption);
  void UpdateDefaultsButton();
  std::string ReadBox(int id, size_t chars) const;
  void PutBack(int id, const std::string& text, DWORD selectionStart);

  Form m_form;
  bool m_initialised = false;
  bool m_nineDigits = false;
  bool m_accounting = false, m_login = false;
  uint16_t m_kind = 0, m_width = 0;
  size_t m_nameLength = 0;
  std::string m_code;
  std::string m_name, m_password;
  bool m_guard = false;
  bool m_policyMode = false;
  HMODULE m_policyModule = nullptr;
  CApiQvPolicyMgrDlg* m_policy = nullptr;
};

// The Device tab's run of the dialog: the form is chosen from the printer's data.
INT_PTR RunClientSettings(HWND owner, DriverSettingsRecord* settings, CApiCtrlSetCollection* collection);
