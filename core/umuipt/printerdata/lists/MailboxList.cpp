#include "printerdata/MailboxList.h"

#include <algorithm>
#include <cstring>

#include "printerdata/ApiPrinterData.h"
#include "printerdata/DebugMessage.h"

namespace mailboxlist {

namespace {

constexpr size_t kEntry = mailboxrec::kEntrySize;

// Reads a value into out (room bytes) with one read when it fits: answers the value's stored
// size (0 when it is missing or cannot be read), of which at most room bytes are in out. Only a
// value longer than room takes a second read, of the whole value.
uint32_t ReadInto(CApiPrinterData* data, const char* name, uint8_t* out, size_t room) {
  uint32_t size = static_cast<uint32_t>(room);
  if (data->GetPrinterDataValue(name, out, &size)) return size;
  if (size <= room) return 0;
  std::vector<uint8_t> whole(size);
  uint32_t got = size;
  if (!data->GetPrinterDataValue(name, whole.data(), &got) || got != size) return 0;
  std::memcpy(out, whole.data(), room);
  return size;
}

bool WriteData(CApiPrinterData* data, const std::vector<uint8_t>& records) {
  const uint32_t total = static_cast<uint32_t>(records.size());
  if (data->SetPrinterDataValue(kDataValue, REG_BINARY, records.data(), total)) return true;
  const uint32_t first = static_cast<uint32_t>(records.size() / kEntry / 2 * kEntry);
  const bool firstWritten = data->SetPrinterDataValue(kDataValue, REG_BINARY, records.data(), first);
  const bool secondWritten =
      firstWritten && data->SetPrinterDataValue(kSecondDataValue, REG_BINARY, records.data() + first, total - first);
  if (!secondWritten) debugmsg::Failure("mailboxlist::Write", "the printer data refuses the mailbox records");
  return secondWritten;
}

}  // namespace

bool Read(CApiPrinterData* data, StoredList* out) {
  if (!data || !out) return false;
  *out = StoredList{};
  uint32_t count = 0, size = sizeof count;
  if (!data->GetPrinterDataValue(kCountValue, &count, &size) || size != sizeof count || count == 0 ||
      count > kMostStoredEntries)
    return false;
  const size_t total = static_cast<size_t>(count) * kEntry;
  std::vector<uint8_t> records(total, 0);
  const uint32_t firstSize = ReadInto(data, kDataValue, records.data(), total);
  const size_t at = std::min<size_t>(firstSize, total);
  const uint32_t secondSize = at < total ? ReadInto(data, kSecondDataValue, records.data() + at, total - at) : 0;
  if (firstSize == 0 && secondSize == 0) return false;
  out->count = count;
  out->records = std::move(records);
  out->complete = firstSize == total || (firstSize % kEntry == 0 && firstSize + secondSize == total);
  return true;
}

std::u16string NameOf(const StoredList& list, uint32_t index) {
  if (index >= list.count || (index + 1) * kEntry > list.records.size()) return {};
  char16_t name[kNameChars + 1] = {};
  std::memcpy(name, FieldBytes(list.records.data() + index * kEntry, mailboxrec::Name), kNameChars * sizeof(char16_t));
  return name;
}

std::string TrayListOf(const StoredList& list, uint32_t index) {
  if (index >= list.count || (index + 1) * kEntry > list.records.size()) return {};
  const char* trays = FieldText(list.records.data() + index * kEntry, mailboxrec::TrayList);
  return std::string(trays, strnlen(trays, kTrayBytes));
}

void FillRecord(uint8_t* record, std::u16string_view name, std::string_view trays) {
  std::memset(record, 0, kEntry);
  const size_t units = std::min(name.size(), kNameChars);
  std::memcpy(FieldBytes(record, mailboxrec::Name), name.data(), units * sizeof(char16_t));
  const size_t bytes = std::min(trays.size(), kTrayBytes);
  std::memcpy(FieldBytes(record, mailboxrec::TrayList), trays.data(), bytes);
}

Stamp StampOf(const SYSTEMTIME& utc) {
  using namespace mailboxstamp;
  Stamp stamp;
  stamp.date = static_cast<uint32_t>(utc.wYear) << kYearShift | static_cast<uint32_t>(utc.wMonth) << kMonthShift |
               static_cast<uint32_t>(utc.wDay) << kDayShift;
  stamp.time = static_cast<uint32_t>(utc.wHour) << kHourShift | static_cast<uint32_t>(utc.wMinute) << kMinuteShift |
               static_cast<uint32_t>(utc.wSecond) << kSecondShift;
  return stamp;
}

Stamp Now() {
  SYSTEMTIME utc{};
  GetSystemTime(&utc);
  return StampOf(utc);
}

bool ReadStamp(CApiPrinterData* data, Stamp* out) {
  if (!data || !out) return false;
  uint8_t bytes[mailboxstamp::kSize] = {};
  uint32_t size = sizeof bytes;
  if (!data->GetPrinterDataValue(kTimeValue, bytes, &size) || size != sizeof bytes) return false;
  out->date = ReadField(bytes, mailboxstamp::Date);
  out->time = ReadField(bytes, mailboxstamp::Time);
  return true;
}

bool SelectionFits(const Stamp& list, const Stamp& selection) {
  return list.date < selection.date || (list.date == selection.date && list.time < selection.time);
}

bool Write(CApiPrinterData* data, const std::vector<uint8_t>& records, const Stamp& stamp) {
  if (!data || records.size() % kEntry != 0) return false;
  if (!WriteData(data, records)) return false;
  const uint32_t count = static_cast<uint32_t>(records.size() / kEntry);
  if (!data->SetPrinterDataValue(kCountValue, REG_DWORD, &count, sizeof count)) {
    debugmsg::Failure("mailboxlist::Write", "the printer data refuses the mailbox count");
    return false;
  }
  uint8_t bytes[mailboxstamp::kSize] = {};
  WriteField(bytes, mailboxstamp::Date, stamp.date);
  WriteField(bytes, mailboxstamp::Time, stamp.time);
  if (!data->SetPrinterDataValue(kTimeValue, REG_BINARY, bytes, sizeof bytes)) {
    debugmsg::Failure("mailboxlist::Write", "the printer data refuses the mailbox list's stamp");
    return false;
  }
  return true;
}

bool WriteRecords(CApiPrinterData* data, const std::vector<uint8_t>& records) {
  if (!data || records.size() % kEntry != 0) return false;
  return WriteData(data, records);
}

bool MarkFirstMailbox(CApiPrinterData* data) {
  StoredList list;
  if (!Read(data, &list)) return false;
  for (uint32_t i = 0; i < list.count; ++i)
    if (ReadField(list.records.data() + i * kEntry, mailboxrec::Mark) == 1) return true;
  WriteField(list.records.data(), mailboxrec::Mark, 1);
  return WriteRecords(data, list.records);
}

}  // namespace mailboxlist
