// Fuzz target of the administrator lists' readers of outside data: the list files and
// comma-separated files of the account codes and the users, and the stored account-code
// values. The first byte chooses the reader (its value modulo 5: 0 the code list file, 1 the
// code CSV, 2 the user list file, 3 the user CSV, 4 a stored value of as many entries as the
// second byte says) and, by its high bit, the model (nine-digit codes and long user IDs); the
// rest is the input. What a reader takes must keep to the model's limits. Run it over its
// seeds from the source tree's top, with F for modules/featureset/fsmain/admin/fuzz, as
//   build-fuzz/$F/AdminListFiles_fuzz $F/corpus
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "admin/AdminListFiles.h"
#include "platform/settings.h"
#include "win/files.h"

namespace {

constexpr const char16_t* kPath = u"C:\\fuzz.dat";

void Check(bool holds) {
  if (!holds) __builtin_trap();
}

void CheckCodes(const std::vector<adminlists::CodeEntry>& list, const adminlists::Limits& limits) {
  Check(static_cast<int>(list.size()) <= limits.capacity);
  std::set<std::string> codes;
  for (const auto& e : list) {
    Check(adminlists::IsCodeForModel(e.code, limits) && e.description.size() <= AccountCodeList::kLongestDescription);
    Check(codes.insert(e.code).second);
  }
}

void CheckUsers(const std::vector<adminlists::UserEntry>& list, const adminlists::Limits& limits) {
  Check(static_cast<int>(list.size()) <= limits.capacity);
  for (const auto& e : list)
    Check(!e.userId.empty() && e.userId.size() <= limits.width && e.password.size() <= adminlists::LongestPassword(limits) &&
          e.userName.size() <= 128);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  char folder[] = "/tmp/adminlistfiles_fuzz_XXXXXX";
  if (!mkdtemp(folder)) return 0;
  platform::SetWindowsRoot(folder);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  adminlists::Limits limits;
  if (data[0] & 0x80) {
    limits.codes = accountcodes::Format::NineDigit;
    limits.kind = 1;
    limits.width = 64;
  }
  const int reader = (data[0] & 0x7F) % 5;
  if (reader == 4) {
    std::vector<AccountCodeList::Entry> entries;
    const uint32_t n = data[1] % (accountcodes::kPerValue + 1);
    if (accountcodes::ParseValue(limits.codes, data + 2, size - 2, n, &entries, data[1] & 0x80)) {
      Check(entries.size() == n && (size - 2) / n * n == size - 2);
      for (const auto& e : entries) Check(e.code.size() <= 8 && e.description.size() <= 31);
    }
    return 0;
  }
  HANDLE out = CreateFileW(kPath, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (out == INVALID_HANDLE_VALUE) return 0;
  DWORD written = 0;
  WriteFile(out, data + 1, static_cast<DWORD>(size - 1), &written, nullptr);
  CloseHandle(out);
  HANDLE in = CreateFileW(kPath, GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (in == INVALID_HANDLE_VALUE) return 0;
  std::vector<adminlists::CodeEntry> codes;
  std::vector<adminlists::UserEntry> users;
  int result = adminlists::kUnusable;
  switch (reader) {
    case 0: result = adminlists::ReadCodeListFile(in, limits, &codes); break;
    case 1: result = adminlists::ReadCodeListCsv(in, limits, &codes); break;
    case 2: result = adminlists::ReadUserListFile(in, limits, &users); break;
    default: result = adminlists::ReadUserListCsv(in, limits, &users); break;
  }
  CloseHandle(in);
  Check(result >= adminlists::kReplaced && result <= adminlists::kCountOutOfRange);
  if (result != adminlists::kReplaced) {
    Check(codes.empty() && users.empty());
    return 0;
  }
  CheckCodes(codes, limits);
  CheckUsers(users, limits);
  return 0;
}
