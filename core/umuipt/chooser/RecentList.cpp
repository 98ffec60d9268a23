#include "chooser/RecentList.h"

#include <windows.h>

#include <algorithm>
#include <cstring>

#include "chooser/ChooserLayout.h"
#include "printerdata/ApiPrinterData.h"

namespace recentlist {
namespace {

using recentrec::Slot;

std::u16string ReadSlot(const uint8_t* entry, TypedField<Slot> slot) {
  char16_t text[recentrec::kSlotChars] = {};
  std::memcpy(text, FieldBytes(entry, slot), sizeof text);
  text[recentrec::kSlotChars - 1] = 0;
  return text;
}

void WriteSlot(uint8_t* entry, TypedField<Slot> slot, const std::u16string& text) {
  const size_t n = std::min(text.size(), recentrec::kSlotChars - 1);
  std::memcpy(FieldBytes(entry, slot), text.data(), n * sizeof(char16_t));
}

}  // namespace

std::vector<Entry> Decode(uint32_t count, const std::vector<uint8_t>& bytes, bool* olderForm) {
  *olderForm = false;
  const size_t wanted = std::min<size_t>(count, recentrec::kMostEntries);
  if (!wanted || bytes.empty()) return {};
  size_t entrySize = recentrec::kSize;
  // A value shorter than the count's entries of the current form holds the older entries,
  // unless it is shorter than those too: then the form whose size divides it is taken.
  if (bytes.size() < uint64_t{count} * recentrec::kSize) {
    if (bytes.size() >= uint64_t{count} * recentrec::kOlderSize || bytes.size() % recentrec::kSize != 0)
      entrySize = recentrec::kOlderSize;
  }
  *olderForm = entrySize == recentrec::kOlderSize;
  const size_t n = std::min(wanted, bytes.size() / entrySize);
  std::vector<Entry> entries;
  for (size_t i = 0; i < n; ++i) {
    const uint8_t* e = bytes.data() + i * entrySize;
    Entry x{ReadSlot(e, recentrec::Address), ReadSlot(e, recentrec::Host), ReadSlot(e, recentrec::Model),
            ReadSlot(e, recentrec::Contact), ReadSlot(e, recentrec::Location), ReadSlot(e, recentrec::Serial),
            ReadSlot(e, recentrec::Type), {}};
    if (!*olderForm) x.port = ReadSlot(e, recentrec::Port);
    entries.push_back(std::move(x));
  }
  return entries;
}

std::vector<uint8_t> Encode(const std::vector<Entry>& entries) {
  std::vector<uint8_t> bytes(entries.size() * recentrec::kSize, 0);
  for (size_t i = 0; i < entries.size(); ++i) {
    uint8_t* e = bytes.data() + i * recentrec::kSize;
    const Entry& x = entries[i];
    WriteSlot(e, recentrec::Address, x.address);
    WriteSlot(e, recentrec::Host, x.host);
    WriteSlot(e, recentrec::Model, x.model);
    WriteSlot(e, recentrec::Contact, x.contact);
    WriteSlot(e, recentrec::Location, x.location);
    WriteSlot(e, recentrec::Serial, x.serial);
    WriteSlot(e, recentrec::Type, x.type);
    WriteSlot(e, recentrec::Port, x.port);
  }
  return bytes;
}

std::vector<Entry> Read(CApiPrinterData* printer) {
  DWORD count = 0;
  uint32_t size = sizeof count;
  if (!printer->GetPrinterDataValue(kCountValue, &count, &size) || size != sizeof count || !count) return {};
  // Never more than 15 entries of the current form are read, whatever the value's size: one
  // read of that many bytes, and a second of the whole value only when it is larger.
  const uint32_t most = recentrec::kMostEntries * recentrec::kSize;
  std::vector<uint8_t> bytes(most, 0);
  uint32_t got = most;
  if (!printer->GetPrinterDataValue(kDataValue, bytes.data(), &got)) {
    if (got <= most) return {};
    std::vector<uint8_t> whole(got, 0);
    if (!printer->GetPrinterDataValue(kDataValue, whole.data(), &got)) return {};
    whole.resize(most);
    bytes.swap(whole);
  } else {
    bytes.resize(std::min(got, most));
  }
  if (bytes.empty()) return {};
  bool older = false;
  std::vector<Entry> entries = Decode(count, bytes, &older);
  if (older) (void)Write(printer, entries);  // read again next time when the write fails
  return entries;
}

bool Write(CApiPrinterData* printer, const std::vector<Entry>& entries) {
  const std::vector<uint8_t> bytes = Encode(entries);
  const DWORD count = static_cast<DWORD>(entries.size());
  if (!printer->SetPrinterDataValue(kDataValue, REG_BINARY, bytes.data(), static_cast<uint32_t>(bytes.size())))
    return false;
  return printer->SetPrinterDataValue(kCountValue, REG_DWORD, &count, sizeof count);
}

bool Forget(CApiPrinterData* printer) {
  HANDLE handle = printer->GetPrinterHandle();
  if (!handle) return false;
  bool gone = true;
  for (const char* name : {kCountValue, kDataValue, kLastPortValue, kLastNameValue}) {
    std::u16string wide(name, name + std::strlen(name));
    const DWORD status = DeletePrinterDataW(handle, wide.data());
    if (status != ERROR_SUCCESS && status != ERROR_FILE_NOT_FOUND) gone = false;
  }
  return gone;
}

void Push(std::vector<Entry>& entries, Entry entry) {
  for (auto it = entries.begin(); it != entries.end(); ++it) {
    if (it->host == entry.host && it->serial == entry.serial) {
      entries.erase(it);
      break;
    }
  }
  if (entries.size() >= recentrec::kMostEntries) entries.resize(recentrec::kMostEntries - 1);
  entries.insert(entries.begin(), std::move(entry));
}

}  // namespace recentlist
