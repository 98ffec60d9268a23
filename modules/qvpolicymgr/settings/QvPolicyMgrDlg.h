// CQvPolicyMgrDlg: the policy-manager object that GetClass hands out. It keeps the policy
// server settings and the limits of the login texts, keeps the user's credentials in the
// registry key the caller names (passwords scrambled with the stored-string cipher), shows
// the settings as a page in a window of the caller, logs in through a CLoginDlg and answers
// the policies of the last successful login. One object serves one caller on one thread.
#pragma once

#include <windows.h>

#include "win/dialog.h"
#include "win/window.h"

#include <cstdint>
#include <memory>
#include <string>

#include "printerdata/ResourceStrings.h"
#include "qvpolicymgr/ApiQvPolicyMgrDlg.h"

class CResourceHandler;

namespace policymgr {
// Field sizes in UTF-16 units, terminator included.
constexpr size_t kUserNameUnits = 322;
constexpr size_t kPasswordUnits = 65;
constexpr size_t kServerUnits = 261;
constexpr size_t kPortUnits = 17;
constexpr size_t kSubKeyUnits = 520;
constexpr size_t kFaceUnits = 260;
constexpr int kPolicyCount = 9;

// Strings of the module.
enum StringId : uint16_t {
  kTitle = 1000,
  kSwitch = 1002,
  kUserNameLabel = 1003,
  kPasswordLabel = 1004,
  kResetText = 1005,
  kServerLabel = 1006,
  kPortLabel = 1007,
  kLoginButton = 1009,
  kExitButton = 1010,
  kDoNotAskAgainText = 1011,
  kLoginHeading = 1012,
  kLoginCaption = 1013,
  kNoNotificationText = 1014,
  kContinueText = 1015,
  kCancelText = 1016,
  kWindowsAuthText = 1017,
  kSpecificNameText = 1018,
  kNameTooLong = 1100,
  kPasswordTooLong = 1101,
  kNotUpn = 1102,
  kServerMissing = 1103,
  kPortMissing = 1104,
  kComponentMissingText = 1105,
  kUnreachableText = 1106,
  kRefusedText = 1107,
  kCommunicationText = 1108,
  kLockedText = 1109,
  kWindowsAuthServer = 1110,
};

// Controls of the page and the login dialog.
enum ControlId : int {
  kUserNameBox = 201,
  kUserNameLabelId = 202,
  kPasswordLabelId = 203,
  kPasswordBox = 204,
  kServerLabelId = 205,
  kServerBox = 206,
  kPortLabelId = 207,
  kPortBox = 208,
  kSwitchBox = 1001,
  kTitleText = 1002,
  kResetButton = 1004,
  kLoginButtonId = 1005,
  kLoginHeadingId = 1006,
  kDoNotAskAgainBox = 1008,
  kExitButtonId = 1009,
  kNoNotificationBox = 1011,
  kContinueRadio = 1012,
  kCancelRadio = 1013,
  kWindowsAuthRadio = 1014,
  kSpecificNameRadio = 1015,
};

// Dialog templates.
enum TemplateId : int {
  kPageFull = 101,
  kPageFullRtl = 102,
  kPageLocked = 103,
  kPageLockedRtl = 104,
  kLogin = 105,
  kLoginRtl = 106,
};

// Whether the language (low byte) uses the right-to-left templates: Arabic, Hebrew, Farsi.
bool IsRightToLeft(uint32_t language);
}  // namespace policymgr

class CQvPolicyMgrDlg : public CApiQvPolicyMgrDlg {
 public:
  explicit CQvPolicyMgrDlg(HINSTANCE module);
  ~CQvPolicyMgrDlg() override;
  CQvPolicyMgrDlg(const CQvPolicyMgrDlg&) = delete;
  CQvPolicyMgrDlg& operator=(const CQvPolicyMgrDlg&) = delete;

  bool ShowPage(HWND parent, const PolicyPageOffset* offset) override;
  bool ShowPageLocked(HWND parent, const PolicyPageOffset* offset) override;
  bool UpdateControls() override;
  bool SetReadOnly(uint8_t flag) override;
  bool GetVzpmSetting(int32_t id, void* out, uint32_t* length) override;
  bool SetVzpmSetting(int32_t id, const void* in) override;
  bool Apply(const PolicyLengthRecord* lengths) override;
  uint32_t ResetCredentials() override;
  bool LoginForJob(HWND parent, const WCHAR* server, const WCHAR* port, const WCHAR* userName, const WCHAR* password,
                   const WCHAR* registryPath, const char* helpPath) override;
  bool GetPolicy(int32_t id, int32_t* value, int32_t* length) override;
  bool Reserved11() override { return true; }
  bool LoginWithWindowsAuth(HWND parent, const WCHAR* server, const WCHAR* port, const WCHAR* registryPath,
                            const char* helpPath) override;

  // The policy manager's message box: caption string 1000, nothing while silent.
  void ShowMessage(HWND owner, uint16_t id, UINT style);
  // The limits of the record (null: false) against the object's user name / password; the
  // messages 1100-1102 are owned by the page or dialog window.
  [[nodiscard]] bool ValidateUserName(const WCHAR* name, const PolicyLengthRecord* record);
  [[nodiscard]] bool ValidatePassword(const WCHAR* password, const PolicyLengthRecord* record);
  // With Windows authentication on, the server must be a name, not a dotted IPv4 address.
  [[nodiscard]] bool ValidateWindowsAuthServer();
  // Writes "QvVzpmPassInput" sealed, as setting 10 writes its value.
  [[nodiscard]] bool SetVzpmPassInput(const WCHAR* password);

 protected:
  // The page's and the login dialog's shared parts (fonts, texts, layout, filters).
  void SetControlFontsAndTexts(HWND window);
  void AdjustLayoutForLanguage(HWND window);
  HFONT ChooseUIFont(HWND window);
  HFONT GetPasswordFont(HWND window);
  // The filters of the boxes 201, 204 and 208 of window (the page or the login dialog).
  void OnUserNameChanged(HWND window);
  void OnPasswordChanged(HWND window);
  void OnPortChanged(HWND window);
  void FilterLoginBox(HWND window, int id, WCHAR* field, size_t units);
  // The string handler of the current language, made when there is none (null on failure).
  CResourceHandler* Strings();
  void RemakeStrings();
  std::u16string LoadText(uint16_t id, size_t maxChars = 259);

  // Registry values of the policy key.
  bool HasKeyPath() const { return m_subKey[0] != 0; }
  [[nodiscard]] bool ReadText(const WCHAR* value, WCHAR* out, uint32_t* length);
  [[nodiscard]] bool WriteText(const WCHAR* value, const WCHAR* text);
  [[nodiscard]] bool ReadSecret(const WCHAR* value, WCHAR* out, uint32_t* length);
  [[nodiscard]] bool WriteSecret(const WCHAR* value, const WCHAR* text);
  [[nodiscard]] bool ReadDword(const WCHAR* value, DWORD* out);
  [[nodiscard]] bool WriteDword(const WCHAR* value, DWORD data);
  void SetRegistryPath(const WCHAR* path);
  [[nodiscard]] LSTATUS OpenKey(REGSAM access, HKEY* key, bool create);

  // Page internals.
  [[nodiscard]] bool InitPage();
  void UpdateAuthControls();
  void UpdateConflictControls();
  void UpdateResetButton();
  void OnCommand(WPARAM wParam);
  // Puts a field into a box of window as the user reads it (the UTF-8 bytes the field holds
  // decoded), which raises the box's change notification and so its filter.
  void PutBoxText(HWND window, int id, const WCHAR* field);
  static INT_PTR CALLBACK PolicyPageDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  INT_PTR OnPageMessage(UINT message, WPARAM wParam, LPARAM lParam);

  std::unique_ptr<CResourceHandler> m_strings;
  HWND m_page = nullptr;
  HINSTANCE m_module;
  uint32_t m_language = 1033;
  WCHAR m_userName[policymgr::kUserNameUnits] = {};
  WCHAR m_password[policymgr::kPasswordUnits] = {};
  WCHAR m_server[policymgr::kServerUnits] = {};
  WCHAR m_port[policymgr::kPortUnits] = {};
  HKEY m_root = HKEY_CURRENT_USER;
  WCHAR m_subKey[policymgr::kSubKeyUnits] = {};
  PolicyLengthRecord m_lengths = {};
  int32_t m_policies[policymgr::kPolicyCount] = {};
  int32_t m_noNotification = 0;
  int32_t m_conflictAction = 0;
  int32_t m_windowsAuth = 0;
  uint8_t m_silent = 0;
  uint8_t m_windowsAuthUnavailable = 0;
  CResourceManager m_resourceManager;
  uint8_t m_locked = 0;
  uint8_t m_enabled = 0;
  WCHAR m_adminUserName[policymgr::kUserNameUnits] = {};
  WCHAR m_adminPassword[policymgr::kPasswordUnits] = {};
  uint8_t m_readOnly = 0;
  HFONT m_passwordFont = nullptr;
  HFONT m_uiFont = nullptr;
  WCHAR m_fontFace[policymgr::kFaceUnits] = {};
  int32_t m_fontCharset = 0;
  int16_t m_fontPoints = 0;
  // Whether a filter is putting a box back, so the change that causes runs no filter.
  bool m_restoring = false;
};
