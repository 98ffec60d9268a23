#include "printerdata/MailboxList.h"

#include <algorithm>
#include <cstring>

#include "printerdata/ApiPrinterData.h"
#include "printerdata/DebugMessage.h"

namespace mailboxlist {

namespace {

constexpr size_t kEntry = mailboxrec::kEntrySize;

uint32_t StoredSize(CApiPrinterData* data, const char* name) {
  uint32_t size = 0;
  (void)data->GetPrinterDataValue(name, nullptr, &size);  // a size query reads no data and answers false
  return size;
}

// Reads the whole value (size bytes as asked before) and copies at most room bytes of it to
// out; the bytes copied, or -1 when the read fails.
long long ReadInto(CApiPrinterData* data, const char* name, uint32_t size, uint8_t* out, size_t room) {
  if (size == 0) return 0;
  std::vector<uint8_t> bytes(size);
  uint32_t got = size;
  if (!data->GetPrinterDataValue(name, bytes.data(), &got)) return -1;
  const size_t n = std::min<size_t>({got, size, room});
  std::memcpy(out, bytes.data(), n);
  return static_cast<long long>(n);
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
  const uint32_t firstSize = StoredSize(data, kDataValue);
  const uint32_t secondSize = firstSize == total ? 0 : StoredSize(data, kSecondDataValue);
  if (firstSize == 0 && secondSize == 0) return false;
  std::vector<uint8_t> records(total, 0);
  const long long first = ReadInto(data, kDataValue, firstSize, records.data(), total);
  if (first < 0) return false;
  const size_t at = static_cast<size_t>(first);
  long long second = 0;
  if (secondSize && at < total) second = ReadInto(data, kSecondDataValue, secondSize, records.data() + at, total - at);
  if (second < 0) return false;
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

}  // namespace mailboxlist
