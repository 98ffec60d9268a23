// Fuzz target of the virtual-mailbox list's file readers and the comma-separated envelope they
// stand on: the first byte chooses the form (even: the list file, odd: the CSV), the rest is
// the file. The file is read into a list, which must then keep to the readers' bounds. Run it
// over its seeds from the source tree's top, with F for
// modules/featureset/fsmain/optiondialogs/vmb/fuzz, as
//   build-fuzz/$F/MailboxFiles_fuzz $F/corpus
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "optiondialogs/vmb/MailboxFiles.h"
#include "platform/settings.h"
#include "win/files.h"

namespace {

constexpr const char16_t* kPath = u"C:\\fuzz.dat";

mailboxfiles::Codec Bytes() {
  return {[](std::u16string_view w) { return std::string(w.begin(), w.end()); },
          [](std::string_view n) {
            std::u16string w;
            for (char c : n) w += static_cast<char16_t>(static_cast<uint8_t>(c));
            return w;
          }};
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  char folder[] = "/tmp/mailboxfiles_fuzz_XXXXXX";
  if (!mkdtemp(folder)) return 0;
  platform::SetWindowsRoot(folder);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  HANDLE out = CreateFileW(kPath, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (out == INVALID_HANDLE_VALUE) return 0;
  DWORD written = 0;
  WriteFile(out, data + 1, static_cast<DWORD>(size - 1), &written, nullptr);
  CloseHandle(out);
  HANDLE in = CreateFileW(kPath, GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (in == INVALID_HANDLE_VALUE) return 0;
  std::vector<mailboxfiles::Entry> list;
  const bool csv = data[0] & 1;
  const bool taken = csv ? mailboxfiles::ReadCsv(in, Bytes(), &list) : mailboxfiles::ReadListFile(in, Bytes(), &list);
  CloseHandle(in);
  if (!taken) return 0;
  const size_t most = csv ? mailboxfiles::kLastCsvCount : mailboxfiles::kMostFileEntries;
  if (list.size() > most) __builtin_trap();
  for (const mailboxfiles::Entry& e : list)
    if (e.name.size() > mailboxfiles::kTextBytes || e.trays.size() > mailboxfiles::kTextBytes) __builtin_trap();
  return 0;
}
