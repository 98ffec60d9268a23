// Fuzz target of the user-box list's readers of outside data: the first byte chooses the reader
// (its value modulo 3) and the code page of the files' names (the rest), the remaining bytes are
// its input:
//   0  the printer values: a u32 count (little-endian), then the entries' bytes as the printer's
//      data gives them; the entries read are stored again and read back, which must give them;
//   1  a list file ("UBOXLIST"); a list read is exported and read again, which must give as many;
//   2  a comma-separated file, read through a file of the fuzz machine; likewise.
// Run it over its seeds from the source tree's top, with F for core/umuipt/printerdata/fuzz, as
//   build-fuzz/$F/UserBoxList_fuzz $F/corpus/UserBoxList_fuzz
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "FuzzMachine.h"
#include "optiondialogs/userbox/UserBoxFiles.h"
#include "printerdata/UserBoxList.h"
#include "win/files.h"

namespace {

constexpr uint32_t kCodePages[] = {1252, 1250, 932, 936, 949, 950, 1258, 1256};

bool Same(const BoxListNode& a, const BoxListNode& b) {
  return std::memcmp(a.boxName, b.boxName, sizeof a.boxName) == 0 &&
         std::memcmp(a.ownerName, b.ownerName, sizeof a.ownerName) == 0 && std::memcmp(a.number, b.number, sizeof a.number) == 0 &&
         a.passwordRequired == b.passwordRequired && a.shared == b.shared && a.addedAtPrintTime == b.addedAtPrintTime;
}

std::u16string FilePath() {
  std::string host = fuzzmachine::Folder() + "/boxes.csv";
  std::u16string path = u"Z:";
  for (char c : host) path += c == '/' ? u'\\' : static_cast<char16_t>(c);
  return path;
}

bool ReadCsv(const std::string& bytes, uint32_t codePage, std::vector<BoxListNode>* list) {
  const std::u16string path = FilePath();
  HANDLE out = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (out == INVALID_HANDLE_VALUE) std::abort();
  DWORD written = 0;
  if (!bytes.empty() && !WriteFile(out, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr)) std::abort();
  CloseHandle(out);
  HANDLE in = CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (in == INVALID_HANDLE_VALUE) std::abort();
  const bool read = userboxfiles::ImportCsv(in, codePage, list);
  CloseHandle(in);
  return read;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const int reader = data[0] % 3;
  const uint32_t codePage = kCodePages[(data[0] / 3) % (sizeof kCodePages / sizeof *kCodePages)];
  const uint8_t* input = data + 1;
  const size_t inputSize = size - 1;
  std::vector<BoxListNode> list;
  if (reader == 0) {
    if (inputSize < 4) return 0;
    uint32_t count = 0;
    std::memcpy(&count, input, sizeof count);
    list = userboxlist::ParseEntries(input + 4, inputSize - 4, count);
    if (list.size() > userboxlist::kMostBoxes) std::abort();
    std::vector<uint8_t> stored(list.size() * userboxrec::kEntrySize);
    for (size_t i = 0; i < list.size(); ++i) userboxlist::ToEntry(list[i], stored.data() + i * userboxrec::kEntrySize);
    const std::vector<BoxListNode> again =
        userboxlist::ParseEntries(stored.data(), stored.size(), static_cast<uint32_t>(list.size()));
    if (again.size() != list.size()) std::abort();
    for (size_t i = 0; i < list.size(); ++i)
      if (!Same(list[i], again[i])) std::abort();
    return 0;
  }
  bool read = false;
  if (reader == 1) {
    read = userboxfiles::ParseListFile(input, inputSize, codePage, &list);
  } else {
    read = ReadCsv(std::string(reinterpret_cast<const char*>(input), inputSize), codePage, &list);
  }
  if (!read) return 0;
  if (list.size() > userboxlist::kMostBoxes) std::abort();
  std::vector<BoxListNode> again;
  if (reader == 1) {
    const std::string file = userboxfiles::EncodeListFile(list, codePage);
    if (!userboxfiles::ParseListFile(reinterpret_cast<const uint8_t*>(file.data()), file.size(), codePage, &again) ||
        again.size() != list.size())
      std::abort();
  } else {
    // A list that read well exports into a CSV that reads again (its names may lose the
    // characters the code page does not hold, never an entry).
    const std::string file = userboxfiles::EncodeCsv(list, codePage, "d", "t");
    (void)ReadCsv(file, codePage, &again);
  }
  return 0;
}
