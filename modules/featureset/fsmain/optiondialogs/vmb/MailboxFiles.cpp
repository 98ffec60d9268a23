#include "optiondialogs/vmb/MailboxFiles.h"

#include <cstring>

#include "optiondialogs/listfiles/ListFileLayout.h"
#include "optiondialogs/vmb/TrayList.h"

namespace mailboxfiles {

namespace {

constexpr size_t kTagBytes = sizeof mailboxfileentry::kTag;  // the name and its zero byte
// Bytes from here on have the high bit set.
constexpr uint8_t kFirstHighByte = 0x80;

bool ReadExactly(HANDLE file, void* buffer, DWORD size) {
  DWORD got = 0;
  return ReadFile(file, buffer, size, &got, nullptr) && got == size;
}

std::string TextOf(const char* field) { return std::string(field, strnlen(field, kTextBytes)); }

bool HoldsLineEnd(std::string_view text) { return text.find_first_of("\r\n") != std::string_view::npos; }

}  // namespace

const listcsv::CsvHeadRules kCsvHead{"Virtual MailBoxes:", kFirstCsvCount, kLastCsvCount, "Mailbox Name",
                                     "Virtual Output Tray", true};

std::string CutName(std::string narrow) {
  if (narrow.size() <= kTextBytes) return narrow;
  narrow.resize(kTextBytes);
  if (static_cast<uint8_t>(narrow.back()) >= kFirstHighByte) narrow.pop_back();
  return narrow;
}

std::string ListFileBytes(const std::vector<Entry>& list, const Codec& codec) {
  std::string bytes(listfilehead::kSize + list.size() * mailboxfileentry::kSize, '\0');
  auto* out = reinterpret_cast<uint8_t*>(bytes.data());
  std::memcpy(FieldBytes(out, listfilehead::Tag), mailboxfileentry::kTag, kTagBytes);
  WriteField(out, listfilehead::Count, static_cast<int32_t>(list.size()));
  for (size_t i = 0; i < list.size(); ++i) {
    uint8_t* entry = out + listfilehead::kSize + i * mailboxfileentry::kSize;
    const std::string name = CutName(codec.narrow(list[i].name));
    std::memcpy(FieldBytes(entry, mailboxfileentry::Name), name.data(), name.size());
    const std::string_view trays = std::string_view(list[i].trays).substr(0, kTextBytes);
    std::memcpy(FieldBytes(entry, mailboxfileentry::TrayList), trays.data(), trays.size());
  }
  return bytes;
}

bool ReadListFile(HANDLE file, const Codec& codec, std::vector<Entry>* out) {
  uint8_t head[listfilehead::kSize];
  if (!ReadExactly(file, head, sizeof head)) return false;
  if (std::memcmp(FieldBytes(head, listfilehead::Tag), mailboxfileentry::kTag, kTagBytes) != 0) return false;
  const int32_t count = ReadField(head, listfilehead::Count);
  if (count < 0 || count > kMostFileEntries) return false;
  std::vector<Entry> list;
  list.reserve(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) {
    uint8_t entry[mailboxfileentry::kSize];
    if (!ReadExactly(file, entry, sizeof entry)) return false;
    const std::string name = TextOf(FieldText(entry, mailboxfileentry::Name));
    const std::string trays = TextOf(FieldText(entry, mailboxfileentry::TrayList));
    if (HoldsLineEnd(name) || HoldsLineEnd(trays)) return false;
    list.push_back({codec.wide(name), trays});
  }
  *out = std::move(list);
  return true;
}

std::string CsvBytes(const std::vector<Entry>& list, std::string_view driverName, std::string_view title,
                     const Codec& codec) {
  std::string bytes =
      listcsv::CsvHead(driverName, title, kCsvHead.kindWord, list.size(), {kCsvHead.firstColumn, kCsvHead.secondColumn});
  for (const Entry& entry : list) {
    bytes += listcsv::CsvField(codec.narrow(listcsv::DoubleQuotes(std::u16string_view(entry.name))));
    bytes += ',';
    bytes += listcsv::CsvField(entry.trays);
    bytes += "\r\n";
  }
  return bytes;
}

bool ReadCsv(HANDLE file, const Codec& codec, std::vector<Entry>* out) {
  int count = 0;
  if (listcsv::CheckCsvHead(file, kCsvHead, &count) != listcsv::kCsvHeadGood) return false;
  std::vector<Entry> list;
  list.reserve(static_cast<size_t>(count));
  char line[kCsvLineBytes];
  for (int i = 0; i < count; ++i) {
    if (!listcsv::ReadCsvLine(file, line, sizeof line)) return false;
    char* cursor = line;
    std::string name = listcsv::UndoubleQuotes(listcsv::SkipApostrophe(listcsv::NextCsvField(&cursor)));
    name = CutName(std::move(name));
    char* trayField = listcsv::SkipApostrophe(listcsv::NextCsvField(&cursor));
    const size_t trayBytes = std::strlen(trayField);
    if (trayBytes == 0 || trayBytes > kTextBytes || !traylist::ValidateTrayList(trayField)) return false;
    list.push_back({codec.wide(name), trayField});
  }
  if (listcsv::ReadCsvLine(file, line, sizeof line)) return false;
  *out = std::move(list);
  return true;
}

}  // namespace mailboxfiles
