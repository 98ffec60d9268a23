// Data ids 3115, 3117 and 3119: the job-accounting code list replaced, read, extended or updated
// by code, and shortened, through the driver's one list store (admin/AccountCodeStore.h), the
// one the job-accounting page and the print-time prompt read, in the model's code format.
// Every call reads the list afresh. The setters are guarded by the administrator lock; an
// entry whose code is not 0-8 digits or whose description is longer than the store keeps is
// refused (code 107), two entries of one code are refused (code 12), and a failed write fails
// with code 7.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "admin/AccountCodeStore.h"

#include "settingsapi/LoginRules.h"
#include "settingsapi/LoginSettingsLayout.h"
#include "settingsapi/OperationSupport.h"

namespace settingsapi {
namespace accountlistops {

namespace AC = accountcodes;
using Entry = AccountCodeList::Entry;

// The caller's entry: the code and the description, each up to its terminator within its field.
bool EntryOf(const uint8_t* p, AC::Format format, Entry* e) {
  const char* code = reinterpret_cast<const char*>(p + offsetof(AccountListEntry, code));
  const char* text = reinterpret_cast<const char*>(p + offsetof(AccountListEntry, description));
  const size_t codeLength = strnlen(code, sizeof(AccountListEntry::code));
  const size_t textLength = strnlen(text, sizeof(AccountListEntry::description));
  if (codeLength == sizeof(AccountListEntry::code) || textLength == sizeof(AccountListEntry::description))
    return false;
  e->code.assign(code, codeLength);
  e->description.assign(text, textLength);
  // The seven-digit format keeps codes of at most seven digits.
  if (format == AC::Format::SevenDigit && e->code.size() > 7) return false;
  return loginrules::AccountCodeValid(e->code) && loginrules::AccountDescriptionValid(e->description) &&
         e->description.size() <= AccountCodeList::kLongestDescription;
}
void PutEntry(uint8_t* p, const Entry& e) {
  AccountListEntry out{};
  std::memcpy(out.code, e.code.data(), std::min(e.code.size(), sizeof out.code - 1));
  std::memcpy(out.description, e.description.data(), std::min(e.description.size(), sizeof out.description - 1));
  std::memcpy(p, &out, sizeof out);
}

struct Ready {
  CApiPrinterData* data = nullptr;
  AC::Format format = AC::Format::NineDigit;
};
// The printer data and the model's format (code 5 without them), the record (code 4) and, for
// a setter, the administrator lock (code 101).
bool Prepare(CDriverControl& c, const void* record, bool setter, const char* operation, Ready* r) {
  if (!c.Printer() || !c.ModelCaps()) return c.Fail(operation, err::kState);
  if (!record) return c.Fail(operation, err::kArgument);
  if (setter && c.IsAdminSettingsLocked()) return c.Fail(operation, err::kAdminLocked);
  r->data = c.PasswordStore();
  if (!r->data) return c.Fail(operation, err::kState);
  r->format = AC::FormatOf(static_cast<const ModelRecord*>(c.ModelCaps()));
  return true;
}
bool Save(CDriverControl& c, const Ready& r, const std::vector<Entry>& entries, const char* operation) {
  AccountCodeList list;
  list.Replace(entries);
  return AC::Store(r.data, r.format, list) ? true : c.Fail(operation, err::kWrite);
}
// The stored list: kList or kNone (empty), false with code 109 when it cannot be read whole.
bool LoadList(CDriverControl& c, const Ready& r, const char* operation, AccountCodeList* list, bool* none) {
  const AC::Loaded loaded = AC::Load(r.data, r.format, list);
  *none = loaded == AC::Loaded::None || (loaded == AC::Loaded::List && list->IsEmpty());
  return loaded == AC::Loaded::Refused ? c.Fail(operation, err::kNoAccountList) : true;
}
int IndexOf(const std::vector<Entry>& entries, const std::string& code) {
  for (size_t i = 0; i < entries.size(); ++i)
    if (entries[i].code == code) return static_cast<int>(i);
  return -1;
}

bool SetJobAccountingList(CDriverControl& c, void* record) {
  constexpr char kName[] = "SetJobAccountingList";
  Ready r;
  if (!Prepare(c, record, true, kName, &r)) return false;
  const uint32_t count = In<uint32_t>(record);
  if (count > AC::kMostStored) return c.Fail(kName, err::kArgument);
  std::vector<Entry> entries(count);
  const auto* at = static_cast<const uint8_t*>(record) + sizeof(uint32_t);
  for (uint32_t i = 0; i < count; ++i) {
    if (!EntryOf(at + i * sizeof(AccountListEntry), r.format, &entries[i])) return c.Fail(kName, err::kBadAccountEntry);
    if (IndexOf(entries, entries[i].code) != static_cast<int>(i)) return c.Fail(kName, err::kDuplicate);
  }
  return Save(c, r, entries, kName);
}

uint32_t GetJobAccountingList(CDriverControl& c, void* record) {
  constexpr char kName[] = "GetJobAccountingList";
  Ready r;
  if (!Prepare(c, record, false, kName, &r)) return 0;
  AccountCodeList list;
  bool none = false;
  if (!LoadList(c, r, kName, &list, &none)) return 0;
  if (none) {
    Out(record, uint32_t{0});
    c.Fail(kName, err::kNoAccountList);
    return 1;
  }
  const uint32_t capacity = In<uint32_t>(record);
  const auto count = static_cast<uint32_t>(list.Count());
  Out(record, count);
  if (capacity < count) return c.Fail(kName, err::kArgument);
  auto* at = static_cast<uint8_t*>(record) + sizeof(uint32_t);
  for (uint32_t i = 0; i < count; ++i) PutEntry(at + i * sizeof(AccountListEntry), list.Entries()[i]);
  return 1;
}

// A known code takes the new description in place; a new one goes to the position (when it is
// neither 0 nor past the end) or at the end.
bool SetJobAccountingItemAdd(CDriverControl& c, void* record) {
  constexpr char kName[] = "SetJobAccountingItemAdd";
  Ready r;
  if (!Prepare(c, record, true, kName, &r)) return false;
  const auto item = In<AccountItemRecord>(record);
  Entry entry;
  if (!EntryOf(reinterpret_cast<const uint8_t*>(&item.entry), r.format, &entry)) return c.Fail(kName, err::kBadAccountEntry);
  AccountCodeList list;
  bool none = false;
  if (!LoadList(c, r, kName, &list, &none)) return false;
  std::vector<Entry> entries = list.Entries();
  const int known = IndexOf(entries, entry.code);
  if (known >= 0) {
    entries[static_cast<size_t>(known)].description = entry.description;
  } else {
    if (entries.size() >= AC::kMostStored) return c.Fail(kName, err::kArgument);
    const bool inside = item.position != 0 && item.position < entries.size();
    entries.insert(inside ? entries.begin() + item.position : entries.end(), entry);
  }
  return Save(c, r, entries, kName);
}

// The entry of the caller's code, or at the position when the code is empty.
uint32_t GetJobAccountingItemAdd(CDriverControl& c, void* record) {
  constexpr char kName[] = "GetJobAccountingItemAdd";
  Ready r;
  if (!Prepare(c, record, false, kName, &r)) return 0;
  AccountCodeList list;
  bool none = false;
  if (!LoadList(c, r, kName, &list, &none)) return 0;
  if (none) {
    c.Fail(kName, err::kNoAccountList);
    return 1;
  }
  auto item = In<AccountItemRecord>(record);
  const std::string code(item.entry.code, strnlen(item.entry.code, sizeof item.entry.code));
  const int at = code.empty() ? (item.position < static_cast<uint32_t>(list.Count()) ? static_cast<int>(item.position) : -1)
                              : IndexOf(list.Entries(), code);
  if (at < 0) return c.Fail(kName, err::kNoAccountEntry);
  PutEntry(static_cast<uint8_t*>(record) + offsetof(AccountItemRecord, entry), list.Entries()[static_cast<size_t>(at)]);
  return 1;
}

bool SetJobAccountingItemDel(CDriverControl& c, void* record) {
  constexpr char kName[] = "SetJobAccountingItemDel";
  Ready r;
  if (!Prepare(c, record, true, kName, &r)) return false;
  AccountCodeList list;
  bool none = false;
  if (!LoadList(c, r, kName, &list, &none)) return false;
  if (none) return c.Fail(kName, err::kNoAccountList);
  const auto item = In<AccountItemRecord>(record);
  const std::string code(item.entry.code, strnlen(item.entry.code, sizeof item.entry.code));
  std::vector<Entry> entries = list.Entries();
  const int at = code.empty() ? (item.position < entries.size() ? static_cast<int>(item.position) : -1)
                              : IndexOf(entries, code);
  if (at < 0) return c.Fail(kName, err::kNoAccountEntry);
  entries.erase(entries.begin() + at);
  return Save(c, r, entries, kName);
}
uint32_t GetJobAccountingItemDel(CDriverControl& c, void*) { return c.Fail("GetJobAccountingItemDel", err::kDirection); }

constexpr DataOperation kOperations[] = {
    {id::kJobAccountingList, SetJobAccountingList, GetJobAccountingList},
    {id::kJobAccountingItemAdd, SetJobAccountingItemAdd, GetJobAccountingItemAdd},
    {id::kJobAccountingItemDel, SetJobAccountingItemDel, GetJobAccountingItemDel},
};

}  // namespace accountlistops

std::span<const DataOperation> AccountListOperations() { return accountlistops::kOperations; }

}  // namespace settingsapi
