// Data ids 10002-10009: the policy manager client's settings (installed, on, the client login,
// the server and its port, Windows authentication and the notification) in the setup data's
// fields the administrator dialog's policy page writes and the print-time policy check reads.
//
// The client login of a user who may not write the printer data goes to that user's own policy
// key instead (UsePerUserSettings), where the policy client reads it: the user ID as text, the
// password sealed for that user (the client's own form), never scrambled or clear. Otherwise the
// password is written at once through the printer data, which keeps it sealed beside the setup
// data, and this object takes the stored form, so its own save never writes it in clear. No
// getter hands the password out.
//
// A policy manager that is not installed makes 10003 and 10004 and the password's setter record
// code 14 and answer 1 without changing anything. Switched on, the policy manager turns user
// login and job accounting off, as the dialog stores it. The setters are guarded by the
// administrator lock, as every device-wide setter of a locked printer is.
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "printerdata/ApiPrinterData.h"
#include "printerdata/SealedSecret.h"

#include "settingsapi/LoginRules.h"
#include "settingsapi/OperationSupport.h"
#include "settingsapi/PolicySettingsLayout.h"

namespace settingsapi {
namespace policyops {

namespace LR = loginrules;

// A text of the caller's record: at most `most` units and a terminator; false without one.
bool TextAt(const void* record, size_t most, std::u16string* out) {
  const auto* p = static_cast<const char16_t*>(record);
  for (size_t i = 0; i <= most; ++i)
    if (p[i] == 0) {
      out->assign(p, i);
      return true;
    }
  return false;
}

template <size_t N>
void PutText(SetupData* setup, TypedField<char16_t[N]> field, const std::u16string& text) {
  auto* p = reinterpret_cast<char16_t*>(reinterpret_cast<uint8_t*>(setup) + field.offset);
  std::fill(p, p + N, u'\0');
  std::copy_n(text.begin(), std::min(text.size(), N - 1), p);
}
// The field's text (at most N - 1 units) into a caller's buffer of `units` units, terminated.
template <size_t N>
void CopyText(const SetupData* setup, TypedField<char16_t[N]> field, void* record, size_t units) {
  const auto* p = reinterpret_cast<const char16_t*>(reinterpret_cast<const uint8_t*>(setup) + field.offset);
  const size_t n = std::min<size_t>(std::find(p, p + N - 1, u'\0') - p, units - 1);
  auto* out = static_cast<char16_t*>(record);
  std::copy_n(p, n, out);
  out[n] = 0;
}
template <size_t N>
constexpr size_t CharsOf(TypedField<char16_t[N]>) {
  return N - 1;
}

std::string Ansi(const std::u16string& text) {
  if (text.empty()) return {};
  std::vector<char> out(text.size() * 2 + 1, '\0');
  const int n = WideCharToMultiByte(CP_ACP, 0, reinterpret_cast<LPCWSTR>(text.c_str()), -1, out.data(),
                                    static_cast<int>(out.size()), nullptr, nullptr);
  std::string s = n > 0 ? std::string(out.data()) : std::string();
  std::fill(out.begin(), out.end(), '\0');
  return s;
}
void Wipe(std::u16string& text) {
  std::fill(text.begin(), text.end(), u'\0');
  text.clear();
}
void Wipe(std::string& text) {
  std::fill(text.begin(), text.end(), '\0');
  text.clear();
}

bool Installed(CDriverControl& c) { return ReadField(c.Setup(), SetupField::PolicyInstalled) != 0; }

// Setters: what they need (code 5), the administrator lock (101), a record (4).
bool SetterReady(CDriverControl& c, const void* record, const char* operation) {
  if (!c.Setup()) return c.Fail(operation, err::kState);
  if (c.IsAdminSettingsLocked()) return c.Fail(operation, err::kAdminLocked);
  if (!record) return c.Fail(operation, err::kArgument);
  return true;
}
bool GetterReady(CDriverControl& c, const void* record, const char* operation) {
  if (!c.Setup()) return c.Fail(operation, err::kState);
  return NeedRecord(c, record, operation);
}
// The warning of a policy manager that is not installed: recorded, nothing changed, success.
bool NotInstalled(CDriverControl& c, const char* operation) {
  c.Fail(operation, err::kNoPolicyManager);
  return true;
}

// 10002.
bool SetVzPolicyManagerInstall(CDriverControl& c, void* record) {
  constexpr char kName[] = "SetVzPolicyManagerInstall";
  if (!SetterReady(c, record, kName)) return false;
  const bool on = In<uint32_t>(record) != 0;
  if (on && !Installed(c) && !c.IsDriverModulePresent(policy::kModule)) return c.Fail(kName, err::kNoPolicyManager);
  WriteField(c.Setup(), SetupField::PolicyInstalled, uint8_t{on});
  return true;
}
uint32_t GetVzPolicyManagerInstall(CDriverControl& c, void* record) {
  if (!GetterReady(c, record, "GetVzPolicyManagerInstall")) return 0;
  Out(record, uint32_t{Installed(c) ? 1u : 0u});
  return 1;
}

// 10003.
bool SetVzPolicyManager(CDriverControl& c, void* record) {
  constexpr char kName[] = "SetVzPolicyManager";
  if (!SetterReady(c, record, kName)) return false;
  if (!Installed(c)) return NotInstalled(c, kName);
  const bool on = In<uint32_t>(record) != 0;
  WriteField(c.Setup(), SetupField::PolicyOn, uint8_t{on});
  if (on) PolicySwitchedOn(c.Setup(), c.ModelCaps());
  return true;
}
uint32_t GetVzPolicyManager(CDriverControl& c, void* record) {
  constexpr char kName[] = "GetVzPolicyManager";
  if (!GetterReady(c, record, kName)) return 0;
  uint32_t on = 0;
  if (Installed(c))
    on = ReadField(c.Setup(), SetupField::PolicyOn) ? 1 : 0;
  else
    c.Fail(kName, err::kNoPolicyManager);
  Out(record, on);
  return 1;
}

// 10004: the client login's user ID.
bool SetVzPolicyManagerUsername(CDriverControl& c, void* record) {
  constexpr char kName[] = "SetVzPolicyManagerUsername";
  if (!SetterReady(c, record, kName)) return false;
  const ModelCapabilityRecord* model = c.ModelCaps();
  if (!model) return c.Fail(kName, err::kState);
  if (!Installed(c)) return NotInstalled(c, kName);
  std::u16string id;
  if (!TextAt(record, CharsOf(SetupField::LoginNameWide), &id) || !LR::UserIdValid(model, Ansi(id)))
    return c.Fail(kName, err::kArgument);
  if (c.UsePerUserSettings()) {
    const DWORD bytes = static_cast<DWORD>(id.size() * sizeof(char16_t));
    if (c.WriteUserPrinterValue(policy::kClientUserValue, REG_SZ, id.data(), bytes, policy::kUserSubKey) !=
        ERROR_SUCCESS)
      return c.Fail(kName, err::kWrite);
    return true;
  }
  PutText(c.Setup(), SetupField::LoginNameWide, id);
  return true;
}
uint32_t GetVzPolicyManagerUsername(CDriverControl& c, void* record) {
  constexpr char kName[] = "GetVzPolicyManagerUsername";
  if (!GetterReady(c, record, kName)) return 0;
  if (!Installed(c)) return NotInstalled(c, kName) ? 1 : 0;
  if (c.UsePerUserSettings()) {
    char16_t stored[policy::kUsernameUnits] = {};
    DWORD bytes = sizeof stored - sizeof(char16_t);
    if (c.ReadUserPrinterValue(policy::kClientUserValue, stored, &bytes, policy::kUserSubKey) == ERROR_SUCCESS) {
      stored[std::min<size_t>(bytes / sizeof(char16_t), policy::kUsernameUnits - 1)] = 0;
      const size_t n = std::char_traits<char16_t>::length(stored);
      std::copy_n(stored, n + 1, static_cast<char16_t*>(record));
      return 1;
    }
  }
  CopyText(c.Setup(), SetupField::LoginNameWide, record, policy::kUsernameUnits);
  return 1;
}

// 10005: the client login's password, sealed wherever it is kept.
bool StorePerUserPassword(CDriverControl& c, const std::u16string& password, const char* operation) {
  std::string ansi = Ansi(password);
  if (ansi.size() + 1 > policy::kPasswordBytes || (ansi.empty() && !password.empty())) {
    Wipe(ansi);
    return c.Fail(operation, err::kBadPolicyPassword);
  }
  std::vector<uint8_t> sealed;
  const bool protectedOk = sealedsecret::Seal(ansi.c_str(), ansi.size() + 1, sealedsecret::Scope::kUser,
                                              policy::kClientPasswordValue, &sealed, operation);
  Wipe(ansi);
  if (!protectedOk) return c.Fail(operation, err::kWrite);
  return c.WriteUserPrinterValue(policy::kClientPasswordValue, REG_BINARY, sealed.data(),
                                 static_cast<DWORD>(sealed.size()), policy::kUserSubKey) == ERROR_SUCCESS
             ? true
             : c.Fail(operation, err::kWrite);
}
bool StoreSetupPassword(CDriverControl& c, const std::u16string& password, const char* operation) {
  CApiPrinterData* pd = c.PasswordStore();
  SetupData* stored = pd ? pd->GetSetupData() : nullptr;
  if (!stored) return c.Fail(operation, err::kState);
  PutText(stored, SetupField::LoginPasswordWide, password);
  const bool saved = pd->SaveSetupData();
  c.DropPasswordStore();
  const size_t bytes = SetupField::LoginPasswordWide.end() - SetupField::LoginPasswordWide.offset;
  if (!saved || !c.TakeStoredSetup(SetupField::LoginPasswordWide.offset, bytes)) {
    std::memset(reinterpret_cast<uint8_t*>(c.Setup()) + SetupField::LoginPasswordWide.offset, 0, bytes);
    return c.Fail(operation, err::kWrite);
  }
  return true;
}
bool SetVzPolicyManagerPassword(CDriverControl& c, void* record) {
  constexpr char kName[] = "SetVzPolicyManagerPassword";
  if (!SetterReady(c, record, kName)) return false;
  if (!Installed(c)) return NotInstalled(c, kName);
  const ModelCapabilityRecord* model = c.ModelCaps();
  std::u16string password;
  // The login kind's length (64 or 16 characters), which the field's 64 units also hold.
  const size_t most = model && LR::LoginKind(model) == LR::kLongKind ? 64 : 16;
  if (!model || !TextAt(record, most, &password)) return c.Fail(kName, err::kBadPolicyPassword);
  const bool stored =
      c.UsePerUserSettings() ? StorePerUserPassword(c, password, kName) : StoreSetupPassword(c, password, kName);
  Wipe(password);
  return stored;
}
uint32_t GetVzPolicyManagerPassword(CDriverControl& c, void*) {
  return c.Fail("GetVzPolicyManagerPassword", err::kDirection);
}

// 10006: the server's name; 10007: its port, digits only.
bool SetVzPolicyManagerServer(CDriverControl& c, void* record) {
  constexpr char kName[] = "SetVzPolicyManagerServer";
  if (!SetterReady(c, record, kName)) return false;
  std::u16string server;
  if (!TextAt(record, policy::kServerUnits - 1, &server)) return c.Fail(kName, err::kArgument);
  PutText(c.Setup(), SetupField::PolicyServer, server);
  return true;
}
uint32_t GetVzPolicyManagerServer(CDriverControl& c, void* record) {
  if (!GetterReady(c, record, "GetVzPolicyManagerServer")) return 0;
  CopyText(c.Setup(), SetupField::PolicyServer, record, policy::kServerUnits);
  return 1;
}
bool SetVzPolicyManagerPort(CDriverControl& c, void* record) {
  constexpr char kName[] = "SetVzPolicyManagerPort";
  if (!SetterReady(c, record, kName)) return false;
  std::u16string port;
  if (!TextAt(record, policy::kPortDigits, &port) ||
      !std::all_of(port.begin(), port.end(), [](char16_t ch) { return ch >= u'0' && ch <= u'9'; }))
    return c.Fail(kName, err::kArgument);
  PutText(c.Setup(), SetupField::PolicyPort, port);
  return true;
}
uint32_t GetVzPolicyManagerPort(CDriverControl& c, void* record) {
  if (!GetterReady(c, record, "GetVzPolicyManagerPort")) return 0;
  CopyText(c.Setup(), SetupField::PolicyPort, record, policy::kPortUnits);
  return 1;
}

// 10008.
bool SetVzPolicyManagerAuthentication(CDriverControl& c, void* record) {
  constexpr char kName[] = "SetVzPolicyManagerAuthentication";
  if (!SetterReady(c, record, kName)) return false;
  const int32_t value = In<int32_t>(record);
  if (value != 0 && value != 1) return c.Fail(kName, err::kArgument);
  WriteField(c.Setup(), SetupField::PolicyWindowsLogin, static_cast<uint32_t>(value));
  return true;
}
uint32_t GetVzPolicyManagerAuthentication(CDriverControl& c, void* record) {
  if (!GetterReady(c, record, "GetVzPolicyManagerAuthentication")) return 0;
  Out(record, static_cast<int32_t>(ReadField(c.Setup(), SetupField::PolicyWindowsLogin)));
  return 1;
}

// 10009: off (the mode kept), on without a message, on with one.
bool SetVzPolicyManagerNotification(CDriverControl& c, void* record) {
  constexpr char kName[] = "SetVzPolicyManagerNotification";
  if (!SetterReady(c, record, kName)) return false;
  const int32_t value = In<int32_t>(record);
  SetupData* setup = c.Setup();
  switch (value) {
    case policy::kNotifyOff: WriteField(setup, SetupField::PolicyNotify, uint8_t{0}); return true;
    case policy::kNotifySilent:
    case policy::kNotifyWithMessage:
      WriteField(setup, SetupField::PolicyNotify, uint8_t{1});
      WriteField(setup, SetupField::PolicyNotifyKind, uint32_t{value == policy::kNotifyWithMessage ? 1u : 0u});
      return true;
    default: return c.Fail(kName, err::kArgument);
  }
}
uint32_t GetVzPolicyManagerNotification(CDriverControl& c, void* record) {
  constexpr char kName[] = "GetVzPolicyManagerNotification";
  if (!GetterReady(c, record, kName)) return 0;
  const SetupData* setup = c.Setup();
  int32_t value = policy::kNotifyOff;
  if (ReadField(setup, SetupField::PolicyNotify)) {
    const uint32_t mode = ReadField(setup, SetupField::PolicyNotifyKind);
    if (mode > 1) return c.Fail(kName, err::kStoredValue);
    value = mode ? policy::kNotifyWithMessage : policy::kNotifySilent;
  }
  Out(record, value);
  return 1;
}

constexpr DataOperation kOperations[] = {
    {id::kPolicyInstall, SetVzPolicyManagerInstall, GetVzPolicyManagerInstall},
    {id::kPolicyOn, SetVzPolicyManager, GetVzPolicyManager},
    {id::kPolicyUsername, SetVzPolicyManagerUsername, GetVzPolicyManagerUsername},
    {id::kPolicyPassword, SetVzPolicyManagerPassword, GetVzPolicyManagerPassword},
    {id::kPolicyServer, SetVzPolicyManagerServer, GetVzPolicyManagerServer},
    {id::kPolicyPort, SetVzPolicyManagerPort, GetVzPolicyManagerPort},
    {id::kPolicyAuthentication, SetVzPolicyManagerAuthentication, GetVzPolicyManagerAuthentication},
    {id::kPolicyNotification, SetVzPolicyManagerNotification, GetVzPolicyManagerNotification},
};

}  // namespace policyops

std::span<const DataOperation> PolicyOperations() { return policyops::kOperations; }

}  // namespace settingsapi
