// The policy manager's settings (data ids 10002-10009), beside SettingsApiLayout.h: their ids,
// the codes only they record, the sizes of their caller records and the values of the user's
// own policy key, which the policy client (VZPCQX64) reads.
#pragma once

#include <cstddef>
#include <cstdint>

namespace settingsapi {

namespace err {
constexpr uint32_t kNoPolicyManager = 14;     // the policy manager is not installed
constexpr uint32_t kBadPolicyPassword = 15;   // the login password is not valid for the model
constexpr uint32_t kStoredValue = 20;         // a stored value is none of the allowed ones
}  // namespace err

namespace id {
constexpr int32_t kPolicyInstall = 10002, kPolicyOn = 10003, kPolicyUsername = 10004, kPolicyPassword = 10005,
                  kPolicyServer = 10006, kPolicyPort = 10007, kPolicyAuthentication = 10008,
                  kPolicyNotification = 10009;
}  // namespace id

namespace policy {
// 10002, 10003: {u32 flag}. 10008: {i32 0 or 1, Windows authentication}. 10009: {i32}:
constexpr int32_t kNotifyOff = 1, kNotifySilent = 2, kNotifyWithMessage = 3;
// 10004-10007 take a UTF-16 text with its terminator; the getters fill a buffer of this many
// units, the terminator included (the password has no getter).
constexpr size_t kUsernameUnits = 322, kServerUnits = 260, kPortUnits = 16;
constexpr size_t kPortDigits = 15;
// The longest password text, in the ANSI code page's bytes with its terminator, that the
// per-user key takes (the policy client's own limit).
constexpr size_t kPasswordBytes = 260;
// The policy client's module, found beside the driver file.
constexpr char16_t kModule[] = u"VZPCQX64.dll";
// The user's own policy key (below the per-user key of the printer) and its values: the login
// user ID as REG_SZ without a terminator, the password sealed for the user (bound to the
// value's name: its text in the ANSI code page and the terminator) as REG_BINARY.
constexpr char16_t kUserSubKey[] = u"PolicyManager";
constexpr char16_t kClientUserValue[] = u"QvVzpmIDClient";
constexpr char16_t kClientPasswordValue[] = u"QvVzpmPassClient";
}  // namespace policy

}  // namespace settingsapi
