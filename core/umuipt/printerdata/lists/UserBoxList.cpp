// The printer's user-box list (printerdata/UserBoxList.h).
#include "printerdata/UserBoxList.h"

#include <windows.h>

#include "win/system.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "printerdata/ApiPrinterData.h"
#include "printerdata/DebugMessage.h"
#include "printerdata/SealedSecret.h"
#include "printerdata/StoredStringCipher.h"

namespace userboxlist {

namespace {

namespace R = userboxrec;

// The largest value of entries read: another writer's longer list is read whole and cut.
constexpr uint32_t kLargestEntries = 16u << 20;
constexpr uint32_t kLargestPasswords = kMostBoxes * R::kPasswordBytes + sealedsecret::kOverhead;
// Older chunk letters: 'A' to 'Z'.
constexpr int kOlderChunkLetters = 26;

std::string OverflowName(uint32_t j) {
  char name[32] = {};
  std::snprintf(name, sizeof name, "%s%02u", R::kDataValue, static_cast<unsigned>(j));
  return name;
}

std::string OlderChunkName(int k) { return std::string(R::kOlderChunkPrefix) + static_cast<char>('A' + k); }
std::string OlderPasswordsName(int k) { return std::string(R::kOlderPasswordsPrefix) + static_cast<char>('A' + k); }

uint32_t SizeOf(CApiPrinterData* data, const std::string& name) {
  uint32_t size = 0;
  (void)data->GetPrinterDataValue(name.c_str(), nullptr, &size);  // asks the size only
  return size;
}

// A value whole, of at most largest bytes; false (out empty) when it is missing, empty,
// larger or unreadable.
bool ReadWhole(CApiPrinterData* data, const std::string& name, uint32_t largest, std::vector<uint8_t>* out) {
  out->clear();
  const uint32_t size = SizeOf(data, name);
  if (size == 0 || size > largest) return false;
  out->resize(size);
  uint32_t got = size;
  if (!data->GetPrinterDataValue(name.c_str(), out->data(), &got) || got > size) {
    out->clear();
    return false;
  }
  out->resize(got);
  return true;
}

bool ReadCount(CApiPrinterData* data, const char* name, uint32_t* count) {
  uint32_t size = sizeof *count;
  return data->GetPrinterDataValue(name, count, &size) && size == sizeof *count;
}

// Appends the bytes of a value, never past `want` bytes in all.
void Append(std::vector<uint8_t>* bytes, const std::vector<uint8_t>& more, size_t want) {
  const size_t room = want > bytes->size() ? want - bytes->size() : 0;
  bytes->insert(bytes->end(), more.begin(), more.begin() + static_cast<std::ptrdiff_t>(std::min(room, more.size())));
}

// The password texts of a sealed passwords value into the nodes whose entries hold the marker,
// first the entry at index `first`.
void OpenPasswords(CApiPrinterData* data, const std::string& name, const std::vector<const uint8_t*>& entries,
                   size_t first, std::vector<BoxListNode>* list) {
  bool any = false;
  for (size_t i = first; i < entries.size() && !any; ++i)
    any = sealedsecret::IsElsewhereMarker(entries[i] + R::Password, R::kPasswordBytes);
  if (!any) return;
  std::vector<uint8_t> plain;
  if (!sealedsecret::OpenPrinterValue(data, name, kLargestPasswords, &plain, "userboxlist::Load")) return;
  for (size_t i = first; i < entries.size(); ++i) {
    const size_t at = (i - first) * R::kPasswordBytes;
    if (!sealedsecret::IsElsewhereMarker(entries[i] + R::Password, R::kPasswordBytes) || at + R::kPasswordBytes > plain.size())
      continue;
    char* password = (*list)[i].password;
    std::memcpy(password, plain.data() + at, strnlen(reinterpret_cast<const char*>(plain.data() + at), R::kPasswordBytes - 1));
  }
  sealedsecret::Wipe(plain.data(), plain.size());
}

bool Older(const uint8_t* entry) {
  uint8_t field[R::kPasswordBytes];
  std::memcpy(field, entry + R::Password, sizeof field);
  const bool older = field[0] != 0 && !sealedsecret::IsElsewhereMarker(field, sizeof field);
  sealedsecret::Wipe(field, sizeof field);
  return older;
}

// The older chunk form: "JwUBOXData2A", "JwUBOXData2B", ... with their sealed passwords.
bool LoadOlderChunks(CApiPrinterData* data, uint32_t count, std::vector<BoxListNode>* list, bool* older) {
  const uint32_t chunks = (count - 1) / R::kOlderChunkEntries + 1;
  for (uint32_t k = 0; k < chunks; ++k) {
    const uint32_t n = k + 1 < chunks ? R::kOlderChunkEntries : count - R::kOlderChunkEntries * k;
    std::vector<uint8_t> bytes;
    if (!ReadWhole(data, OlderChunkName(static_cast<int>(k)), kLargestEntries, &bytes)) return k > 0;
    bytes.resize(static_cast<size_t>(n) * R::kEntrySize, 0);
    const size_t first = list->size();
    std::vector<const uint8_t*> entries(first, nullptr);
    for (uint32_t i = 0; i < n; ++i) {
      const uint8_t* entry = bytes.data() + static_cast<size_t>(i) * R::kEntrySize;
      entries.push_back(entry);
      list->push_back(FromEntry(entry));
      *older = *older || Older(entry);
    }
    OpenPasswords(data, OlderPasswordsName(static_cast<int>(k)), entries, first, list);
    sealedsecret::Wipe(bytes.data(), bytes.size());
  }
  return true;
}

void WipeList(std::vector<BoxListNode>* list) {
  for (BoxListNode& node : *list) sealedsecret::Wipe(node.password, sizeof node.password);
}

// Writes a value; a debug line naming it when that fails.
bool Write(CApiPrinterData* data, const std::string& name, uint32_t type, const void* bytes, size_t size) {
  if (data->SetPrinterDataValue(name.c_str(), type, bytes, static_cast<uint32_t>(size))) return true;
  debugmsg::Failure("userboxlist::Save", "a value of the list could not be written", name.c_str());
  return false;
}

// Older values a save leaves behind are emptied: their passwords may be clear text.
bool EmptyOlderValues(CApiPrinterData* data) {
  std::vector<std::string> names = {R::kOlderChunkPrefix, R::kBareDataValue};
  for (int k = 0; k < kOlderChunkLetters; ++k) {
    if (SizeOf(data, OlderChunkName(k)) == 0) break;
    names.push_back(OlderChunkName(k));
    names.push_back(OlderPasswordsName(k));
  }
  bool ok = true;
  for (const std::string& name : names)
    if (SizeOf(data, name) != 0) ok = Write(data, name, REG_BINARY, nullptr, 0) && ok;
  return ok;
}

}  // namespace

void ToEntry(const BoxListNode& node, uint8_t* entry) {
  std::memset(entry, 0, R::kEntrySize);
  std::memcpy(entry + R::BoxName, node.boxName, sizeof node.boxName);
  std::memcpy(entry + R::OwnerName, node.ownerName, sizeof node.ownerName);
  std::memcpy(entry + R::Number, node.number, sizeof node.number);
  // The password itself is sealed in the list's passwords value (Save).
  if (node.password[0]) sealedsecret::WriteElsewhereMarker(entry + R::Password, R::kPasswordBytes);
  WriteField(entry, R::PasswordRequired, node.passwordRequired);
  WriteField(entry, R::Shared, node.shared);
  WriteField(entry, R::AddedAtPrintTime, node.addedAtPrintTime);
}

BoxListNode FromEntry(const uint8_t* entry) {
  BoxListNode node;
  std::memcpy(node.boxName, entry + R::BoxName, sizeof node.boxName);
  std::memcpy(node.ownerName, entry + R::OwnerName, sizeof node.ownerName);
  std::memcpy(node.number, entry + R::Number, sizeof node.number);
  node.boxName[std::size(node.boxName) - 1] = 0;
  node.ownerName[std::size(node.ownerName) - 1] = 0;
  node.number[sizeof node.number - 1] = 0;
  uint8_t field[R::kPasswordBytes];
  std::memcpy(field, entry + R::Password, sizeof field);
  if (!sealedsecret::IsElsewhereMarker(field, sizeof field) && CStoredStringCipher::IsSet(field, static_cast<int>(sizeof field))) {
    char decoded[sizeof field] = {};
    CStoredStringCipher cipher;
    if (cipher.Decode(decoded, field, static_cast<int>(sizeof field)) >= 0)
      std::memcpy(node.password, decoded, strnlen(decoded, sizeof node.password - 1));
    else  // an older clear-text password of another writer
      std::memcpy(node.password, field, strnlen(reinterpret_cast<const char*>(field), sizeof node.password - 1));
    sealedsecret::Wipe(decoded, sizeof decoded);
  }
  sealedsecret::Wipe(field, sizeof field);
  node.passwordRequired = ReadField(entry, R::PasswordRequired);
  node.shared = ReadField(entry, R::Shared);
  node.addedAtPrintTime = ReadField(entry, R::AddedAtPrintTime);
  return node;
}

std::vector<BoxListNode> ParseEntries(const uint8_t* bytes, size_t size, uint32_t count) {
  std::vector<BoxListNode> list;
  count = std::min(count, kMostBoxes);
  list.reserve(count);
  uint8_t zero[R::kEntrySize] = {};
  for (uint32_t i = 0; i < count; ++i) {
    const size_t at = static_cast<size_t>(i) * R::kEntrySize;
    list.push_back(FromEntry(at + R::kEntrySize <= size ? bytes + at : zero));
  }
  return list;
}

bool Load(CApiPrinterData* data, std::vector<BoxListNode>* list) {
  bool older = false;
  const bool loaded = Load(data, list, &older);
  // An older form is read once: the list is stored again sealed by whoever may write it.
  if (loaded && older && data->IsWriteAllowed() && !Save(data, *list))
    debugmsg::Failure("userboxlist::Load", "the list's older passwords are not replaced");
  return loaded;
}

bool Load(CApiPrinterData* data, std::vector<BoxListNode>* list, bool* older) {
  WipeList(list);
  list->clear();
  *older = false;
  if (!data) return false;
  uint32_t count = 0;
  if (!ReadCount(data, R::kCountValue, &count) && !ReadCount(data, R::kBareCountValue, &count)) return false;
  if (count == 0) return false;
  if (count > kMostBoxes) {
    debugmsg::Failure("userboxlist::Load", "the stored count is above the most boxes a list holds; the first are read");
    count = kMostBoxes;
  }
  const size_t want = static_cast<size_t>(count) * R::kEntrySize;
  std::vector<uint8_t> bytes;
  if (!ReadWhole(data, R::kDataValue, kLargestEntries, &bytes)) {
    if (LoadOlderChunks(data, count, list, older)) return true;
    WipeList(list);
    list->clear();
    if (!ReadWhole(data, R::kBareDataValue, kLargestEntries, &bytes)) return false;
  }
  if (bytes.size() > want) bytes.resize(want);
  // A split list: the numbered overflow values, else the older second half.
  if (bytes.size() < want) {
    std::vector<uint8_t> more;
    for (uint32_t j = 1; j <= count / R::kSplitEntries && bytes.size() < want; ++j)
      if (ReadWhole(data, OverflowName(j), kLargestEntries, &more)) Append(&bytes, more, want);
    if (bytes.size() < want && ReadWhole(data, R::kOlderChunkPrefix, kLargestEntries, &more)) Append(&bytes, more, want);
    sealedsecret::Wipe(more.data(), more.size());
  }
  bytes.resize(want, 0);
  *list = ParseEntries(bytes.data(), bytes.size(), count);
  std::vector<const uint8_t*> entries;
  for (uint32_t i = 0; i < count; ++i) {
    const uint8_t* entry = bytes.data() + static_cast<size_t>(i) * R::kEntrySize;
    entries.push_back(entry);
    *older = *older || Older(entry);
  }
  OpenPasswords(data, R::kPasswordsValue, entries, 0, list);
  sealedsecret::Wipe(bytes.data(), bytes.size());
  return true;
}

bool Save(CApiPrinterData* data, const std::vector<BoxListNode>& list, bool splitWide) {
  if (!data) return false;
  if (list.size() > kMostBoxes) {
    debugmsg::Failure("userboxlist::Save", "the list holds more boxes than a list may; nothing written");
    return false;
  }
  const uint32_t count = static_cast<uint32_t>(list.size());
  std::vector<uint8_t> bytes(static_cast<size_t>(count) * R::kEntrySize, 0);
  std::vector<uint8_t> passwords(static_cast<size_t>(count) * R::kPasswordBytes, 0);
  bool anyPassword = false;
  for (uint32_t i = 0; i < count; ++i) {
    ToEntry(list[i], bytes.data() + static_cast<size_t>(i) * R::kEntrySize);
    const size_t n = strnlen(list[i].password, R::kPasswordBytes - 1);
    std::memcpy(passwords.data() + static_cast<size_t>(i) * R::kPasswordBytes, list[i].password, n);
    anyPassword = anyPassword || n > 0;
  }
  // The passwords first, sealed for the machine (every user's job takes the list), then the
  // entries that point to them, then the count.
  std::vector<uint8_t> sealed;
  bool ok = !anyPassword || sealedsecret::Seal(passwords.data(), passwords.size(), sealedsecret::Scope::kMachine,
                                               sealedsecret::Name(R::kPasswordsValue), &sealed, "userboxlist::Save");
  sealedsecret::Wipe(passwords.data(), passwords.size());
  ok = ok && Write(data, R::kPasswordsValue, REG_BINARY, sealed.data(), sealed.size());
  if (ok) {
    const bool split = (splitWide && count > R::kSplitEntries) ||
                       !data->SetPrinterDataValue(R::kDataValue, REG_BINARY, bytes.data(), static_cast<uint32_t>(bytes.size()));
    if (split) {
      const uint32_t n = count / R::kSplitEntries;
      const size_t head = static_cast<size_t>(std::min(count, R::kSplitEntries)) * R::kEntrySize;
      ok = Write(data, R::kDataValue, REG_BINARY, bytes.data(), head);
      for (uint32_t j = 1; ok && j <= n; ++j) {
        const size_t from = static_cast<size_t>(j) * R::kSplitEntries * R::kEntrySize;
        const size_t size = j < n ? R::kSplitEntries * R::kEntrySize : bytes.size() - from;
        ok = Write(data, OverflowName(j), REG_BINARY, bytes.data() + from, size);
      }
    }
  }
  ok = ok && Write(data, R::kCountValue, REG_DWORD, &count, sizeof count);
  ok = ok && EmptyOlderValues(data);
  if (ok) {
    SYSTEMTIME now{};
    GetSystemTime(&now);
    const Stamp stamp = StampOf(now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond);
    uint8_t value[R::kStampSize] = {};
    WriteField(value, R::StampDate, stamp.date);
    WriteField(value, R::StampTime, stamp.time);
    ok = Write(data, R::kTimeValue, REG_BINARY, value, sizeof value);
  }
  return ok;
}

Stamp StampOf(uint16_t year, uint16_t month, uint16_t day, uint16_t hour, uint16_t minute, uint16_t second) {
  Stamp stamp;
  stamp.date = (static_cast<uint32_t>(year) << R::kStampYearShift) | (static_cast<uint32_t>(month) << R::kStampMonthShift) | day;
  stamp.time = (static_cast<uint32_t>(hour) << R::kStampHourShift) | (static_cast<uint32_t>(minute) << R::kStampMinuteShift) |
               (static_cast<uint32_t>(second) << R::kStampSecondShift);
  return stamp;
}

bool ReadStamp(CApiPrinterData* data, Stamp* out) {
  uint8_t value[R::kStampSize] = {};
  uint32_t size = sizeof value;
  if (!data || !data->GetPrinterDataValue(R::kTimeValue, value, &size) || size != sizeof value) return false;
  out->date = ReadField(value, R::StampDate);
  out->time = ReadField(value, R::StampTime);
  return true;
}

bool ReadSortInfo(CApiPrinterData* data, uint32_t* out) { return data && ReadCount(data, R::kSortValue, out); }

bool SaveSortInfo(CApiPrinterData* data, uint32_t value) {
  return data && Write(data, R::kSortValue, REG_DWORD, &value, sizeof value);
}

}  // namespace userboxlist
