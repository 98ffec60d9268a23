// The account-code list and the user list of the administrator settings in their two exchange
// files: the list file (tag "MGMTCODE", ListFileLayout.h; extensions ".qvc", ".txt" and any
// other) and the comma-separated file of the shared envelope (ListCsv.h), kind words
// "Management Codes:" and "User ID:". Texts pass as the lists hold them (8-bit, unconverted).
//
// Readers take an open file and build the list aside; the caller's list changes only when the
// whole file is good. Every entry a reader brings is checked against the model's rules: an
// account code by the model's code rule (digits only; 1 to 8 of them with nine-digit codes,
// else 4 or 7), a user ID and password by their lengths and character rule; no text may hold
// a line end; codes and user IDs are unique. A user password is never written into a file:
// exports leave it empty, so a password does not leave the printer in readable form.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "admin/AccountCodeStore.h"

struct ModelRecord;

namespace adminlists {

// A user-list entry as the files carry it: the login user ID, its password and the Windows
// user name it belongs to.
struct UserEntry {
  std::string userId;
  std::string password;
  std::string userName;
  bool operator==(const UserEntry&) const = default;
};
using CodeEntry = AccountCodeList::Entry;

// The model's values the files follow.
struct Limits {
  int capacity = 100;          // C: the most entries of either list
  uint16_t kind = 0;           // K: 0 numeric user IDs and passwords of up to 16 bytes, 1 up to 64 bytes
  bool widthGiven = false;     // the model's user-ID width field is not 0
  size_t width = 16;           // W: bytes of a user ID, and of the user file's user-ID field
  accountcodes::Format codes = accountcodes::Format::SevenDigit;
};
Limits LimitsOf(const ModelRecord* model);

// Reader results.
enum Result : int { kReplaced = 0, kUnusable = 1, kCountOutOfRange = 2 };

// The format a chosen file name selects: the comma-separated one only for the extension
// "csv" exactly (".CSV" is a list file).
bool IsCsvName(std::u16string_view path);

// The checks of an entry.
bool IsCodeForModel(std::string_view code, const Limits& limits);
bool PassesCharacterRule(std::string_view text, const Limits& limits);
size_t LongestPassword(const Limits& limits);

// The list file.
std::string CodeListFileBytes(const std::vector<CodeEntry>& list);
int ReadCodeListFile(HANDLE file, const Limits& limits, std::vector<CodeEntry>* out);
std::string UserListFileBytes(const std::vector<UserEntry>& list, const Limits& limits);
int ReadUserListFile(HANDLE file, const Limits& limits, std::vector<UserEntry>* out);

// The comma-separated file; driverName and title in the dialog code page (the title is cut to
// 39 bytes).
constexpr size_t kCodeRowBytes = 256, kUserRowBytes = 640, kTitleBytes = 39;
std::string CodeListCsvBytes(const std::vector<CodeEntry>& list, std::string_view driverName, std::string_view title);
int ReadCodeListCsv(HANDLE file, const Limits& limits, std::vector<CodeEntry>* out);
std::string UserListCsvBytes(const std::vector<UserEntry>& list, std::string_view driverName, std::string_view title);
int ReadUserListCsv(HANDLE file, const Limits& limits, std::vector<UserEntry>* out);

}  // namespace adminlists
