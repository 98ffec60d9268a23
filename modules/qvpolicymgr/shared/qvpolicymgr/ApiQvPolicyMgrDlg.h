// CApiQvPolicyMgrDlg: the policy-manager client of VZPCQX64, reached through its export
// "GetClass" (no arguments) and deleted by the caller. It keeps the policy server settings
// and credentials, logs in for a job and answers the server's policies. The slot order is a
// binary contract between separately built libraries.
#pragma once

#include <windows.h>

#include <cstdint>

// The limits of the login texts (setting 22, Apply), 16 bytes.
#pragma pack(push, 1)
struct PolicyLengthRecord {
  uint8_t upnFlag;
  uint8_t reserved1;
  uint16_t upnMaximum;
  uint16_t nameMaximum;
  uint16_t passwordMaximum;
  uint8_t reserved8[8];
};
#pragma pack(pop)
static_assert(sizeof(PolicyLengthRecord) == 16);

struct PolicyPageOffset {
  int32_t x;
  int32_t y;
};

// Policies that GetPolicy answers.
enum PolicyId : int32_t {
  kPolicyMonoPrint = 1,
  kPolicyFullColorPrint = 2,
  kPolicyDimPrintRestriction = 3,
  kPolicyDuplexRestriction = 4,
  kPolicySetA3ToA4Printing = 5,
  kPolicyNumberOfPagesAndBWPrinting = 6,
  kPolicyMultiplePagePerSheetRestriction = 8,
};

// Settings of GetVzpmSetting/SetVzpmSetting used by the rendering side.
enum PolicySettingId : int32_t {
  kPolicySettingKeyPath = 8,         // const wchar_t*: the per-user key of the printer
  kPolicySettingUserId = 11,         // wchar_t text: stored login user ID
  kPolicySettingStoredPassword = 16, // bytes: stored password as kept (sealed for the user)
  kPolicySettingLoginPassword = 12,  // wchar_t text: stored password, opened
  kPolicySettingSilent = 18,         // u8: show no messages (printing)
  kPolicySettingPasswordText = 19,   // wchar_t text: stored password
};

class CApiQvPolicyMgrDlg {
 public:
  virtual ~CApiQvPolicyMgrDlg() = default;
  virtual bool ShowPage(HWND parent, const PolicyPageOffset* offset) = 0;
  virtual bool ShowPageLocked(HWND parent, const PolicyPageOffset* offset) = 0;
  virtual bool UpdateControls() = 0;
  virtual bool SetReadOnly(uint8_t flag) = 0;
  // length: in, the room of out in bytes; out, the bytes the setting has.
  virtual bool GetVzpmSetting(int32_t id, void* out, uint32_t* length) = 0;
  virtual bool SetVzpmSetting(int32_t id, const void* in) = 0;
  virtual bool Apply(const PolicyLengthRecord* lengths) = 0;
  virtual uint32_t ResetCredentials() = 0;
  // Logs in with the module's login dialog, filled with the user name and password given.
  virtual bool LoginForJob(HWND parent, const WCHAR* server, const WCHAR* port, const WCHAR* userName,
                           const WCHAR* password, const WCHAR* registryPath, const char* helpPath) = 0;
  virtual bool GetPolicy(int32_t id, int32_t* value, int32_t* length) = 0;
  virtual bool Reserved11() = 0;
  // Logs in with the Windows account, without a dialog.
  virtual bool LoginWithWindowsAuth(HWND parent, const WCHAR* server, const WCHAR* port, const WCHAR* registryPath,
                                    const char* helpPath) = 0;
};

using GetPolicyMgrClassFn = CApiQvPolicyMgrDlg* (*)();
