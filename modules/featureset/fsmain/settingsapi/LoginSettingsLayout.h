// The data ids and records of the user login (LoginSettings.cpp).
#pragma once

#include <cstddef>
#include <cstdint>

namespace settingsapi {
namespace id {
// The user-login mode and the specific login (both ids run the same operations).
constexpr int32_t kUserLogin = 3100, kUserLoginAlso = 3111;
// The job-accounting code and the login that apply now (read only).
constexpr int32_t kJobAccountingCode = 3101, kUserLoginCode = 3110;
// The specific login's user ID and password and the specific account code, each a text
// (3129 cannot be read; 3128 reads into 644, 129 or 17 bytes by the model's login kind, 3130
// into 10).
constexpr int32_t kUserLoginSpecificUsername = 3128, kUserLoginSpecificPassword = 3129,
                  kJobAccountingSpecificAccountId = 3130;
// The job-accounting code list: the whole list, one entry added or updated, one removed.
constexpr int32_t kJobAccountingList = 3115, kJobAccountingItemAdd = 3117, kJobAccountingItemDel = 3119;
// The user-login list: the whole list, one entry added or updated, one removed.
constexpr int32_t kUserLoginList = 3116, kUserLoginItemAdd = 3118, kUserLoginItemDel = 3120;
}  // namespace id

namespace err {
constexpr uint32_t kBadAccountEntry = 107;   // an account code or description that is not valid
constexpr uint32_t kDuplicate = 12;         // two list entries of one code
constexpr uint32_t kNoAccountList = 109;    // no job-accounting list is stored, or it cannot be read
constexpr uint32_t kNoAccountEntry = 110;   // no entry of that code or position
constexpr uint32_t kBadUserId = 111;         // a user ID the user-ID check refuses
constexpr uint32_t kBadLoginPassword = 112;  // a login password too long for the login kind
constexpr uint32_t kBadUserName = 113;       // a user name of more than 128 characters
constexpr uint32_t kNoUserList = 114;        // no user-login list is stored, or it cannot be read
constexpr uint32_t kNoUser = 115;            // no entry of that user ID or position
}  // namespace err

// 3100 and 3111, set: u32 mode (0 off, 1 the specific login, 2 asked for at print time, 3 asked
// for with the user-ID list, 4 from the list for the Windows user); for mode 1 the user ID from
// offset 4, its terminator, one byte not read, then the password and its terminator. Get: the
// mode as u32.
struct UserLoginHead {
  uint32_t mode;
};
constexpr size_t kLoginTextsAt = sizeof(UserLoginHead);

#pragma pack(push, 1)
// An entry of the job-accounting list (3115: u32 count, then the entries; on Get the count
// holds the caller's capacity in entries): the code (0-8 digits) and the description, each
// zero-terminated; the further bytes are not interpreted (zeros on the way out).
struct AccountListEntry {
  char code[9];
  char description[33];
  uint8_t further[14];
};
// 3117, 3119: the position (used when the code is empty, or for a new entry), 4 bytes not used,
// the entry.
struct AccountItemRecord {
  uint32_t position;
  uint32_t unused;
  AccountListEntry entry;
};
// An entry of the user-login list (3116: u32 count, then the entries; on Get the count holds the
// caller's capacity): the user ID, the password (always empty on the way out) and the Windows
// user name, each zero-terminated; the further bytes are not interpreted.
struct UserListEntry {
  char userId[322];
  char password[65];
  char userName[129];
  uint8_t further[12];
};
// 3118, 3120: the position, 4 bytes not used, the entry.
struct UserItemRecord {
  uint32_t position;
  uint32_t unused;
  UserListEntry entry;
};
#pragma pack(pop)
static_assert(sizeof(AccountListEntry) == 56 && sizeof(AccountItemRecord) == 64);
static_assert(sizeof(UserListEntry) == 528 && sizeof(UserItemRecord) == 536);

}  // namespace settingsapi
