/*
 * Keeps one merged list of records from two stores, the printer's data and the user's values, and
 * writes each entry back to the store its user flag names. A store is a count value plus one block
 * of fixed-size records, and a block is taken only when the two agree. Loading puts the printer's
 * entries first and the user's after them, and adding keeps that order. Edits stay in memory until
 * Save is called.
 */
#include "tab/SecurityWatermarkList.h"

#include <windows.h>

#include <algorithm>
#include <cstring>

#include "printerdata/ApiPrinterData.h"
#include "printerdata/DebugMessage.h"

namespace sr = securityrecords;

namespace {

// One store's entries: its count value, then its list, taken only when the list holds exactly
// that many entries.
template <class Record>
bool ReadStore(CApiPrinterData* pd, bool user, const char* countValue, const char* dataValue,
               std::vector<securitylist::BasicEntry<Record>>* out) {
  constexpr size_t kEntrySize = sizeof(Record);
  auto get = [&](const char* name, void* data, uint32_t* size) {
    return user ? pd->GetUserValue(name, data, size) : pd->GetPrinterDataValue(name, data, size);
  };
  uint32_t count = 0, size = sizeof count;
  // A missing, wrongly sized or zero count means an empty store, which is a success with nothing
  // appended; only a list that contradicts its count is a failure.
  if (!get(countValue, &count, &size) || size != sizeof count || count == 0) return true;
  // Read once, at the size the count gives: a list of another size is refused.
  const uint64_t expected = uint64_t{count} * kEntrySize;
  // The product is formed in 64 bits because the getters take a 32-bit size; a huge count is
  // refused here instead of wrapping to a small buffer.
  if (expected > UINT32_MAX) return false;
  std::vector<uint8_t> bytes(static_cast<size_t>(expected));
  uint32_t read = static_cast<uint32_t>(expected);
  if (!get(dataValue, bytes.data(), &read) || read != expected) {
    debugmsg::Failure("securitylist::List::Load", "the list's size is not its count of entries",
                      user ? "user" : "printer");
    return false;
  }
  for (uint32_t i = 0; i < count; ++i) {
    securitylist::BasicEntry<Record> e{};
    std::memcpy(&e.record, bytes.data() + size_t{i} * kEntrySize, kEntrySize);
    e.record.name[sr::kNameChars - 1] = 0;
    e.user = user;
    out->push_back(e);
  }
  return true;
}

// Gathers the entries of one store in list order and writes the block before the count. If the
// block cannot be written the count is not touched. With no matching entry the count becomes 0,
// which ReadStore takes as empty without reading the block.
template <class Record>
bool WriteStore(CApiPrinterData* pd, bool user, const char* countValue, const char* dataValue,
                const std::vector<securitylist::BasicEntry<Record>>& entries) {
  constexpr size_t kEntrySize = sizeof(Record);
  std::vector<uint8_t> bytes;
  for (const securitylist::BasicEntry<Record>& e : entries) {
    if (e.user != user) continue;
    const auto* b = reinterpret_cast<const uint8_t*>(&e.record);
    bytes.insert(bytes.end(), b, b + kEntrySize);
  }
  const uint32_t count = static_cast<uint32_t>(bytes.size() / kEntrySize);
  const uint32_t size = static_cast<uint32_t>(bytes.size());
  if (user)
    return pd->SetUserValue(dataValue, bytes.data(), REG_BINARY, size) &&
           pd->SetUserValue(countValue, &count, REG_DWORD, sizeof count);
  return pd->SetPrinterDataValue(dataValue, REG_BINARY, bytes.data(), size) &&
         pd->SetPrinterDataValue(countValue, REG_DWORD, &count, sizeof count);
}

// Folds A to Z only, so names that differ in the case of an accented letter stay different.
char16_t Lower(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c; }

}  // namespace

namespace securitylist {

bool IsBuiltIn(const sr::SecurityWatermarkRecord& record) { return record.builtIn != 0 || record.builtInNameId != 0; }
bool IsBuiltIn(const sr::IDTrackingRecord& record) { return record.readOnly != 0 || record.predefinedNameId != 0; }

template <class Record>
bool BasicList<Record>::Load(CApiPrinterData* printerData) {
  m_entries.clear();
  if (!printerData) return false;
  const bool printer = ReadStore(printerData, false, m_countValue, m_dataValue, &m_entries);
  if (!printer) m_entries.clear();
  // Read into its own vector so that a refused printer list does not cost the user's entries; a
  // refused user list is dropped without changing the result.
  std::vector<BasicEntry<Record>> user;
  if (ReadStore(printerData, true, m_countValue, m_dataValue, &user)) m_entries.insert(m_entries.end(), user.begin(), user.end());
  return printer;
}

template <class Record>
bool BasicList<Record>::Save(CApiPrinterData* printerData) const {
  if (!printerData) return false;
  bool ok = true;
  if (!printerData->IsPrinterDataWriteProtected()) ok = WriteStore(printerData, false, m_countValue, m_dataValue, m_entries);
  const bool anyUser = std::any_of(m_entries.begin(), m_entries.end(), [](const BasicEntry<Record>& e) { return e.user; });
  uint32_t had = 0, size = sizeof had;
  // The user's store is also written when no user entry is left but a nonzero count is still
  // stored; otherwise removed entries would return at the next Load.
  if (anyUser || (printerData->GetUserValue(m_countValue, &had, &size) && had))
    ok = WriteStore(printerData, true, m_countValue, m_dataValue, m_entries) && ok;
  if (!ok) debugmsg::Failure("securitylist::List::Save", "the list could not be written");
  return ok;
}

template <class Record>
int BasicList<Record>::Find(const char16_t* name) const {
  if (!name) return -1;
  for (size_t i = 0; i < m_entries.size(); ++i) {
    const char16_t* a = m_entries[i].record.name;
    size_t k = 0;
    while (k < sr::kNameChars && a[k] && name[k] && Lower(a[k]) == Lower(name[k])) ++k;
    // Equal when both names end at the same place, or when all kNameChars characters matched
    // without a terminator.
    if (k == sr::kNameChars || (a[k] == 0 && name[k] == 0)) return static_cast<int>(i);
  }
  return -1;
}

template <class Record>
int BasicList<Record>::Add(const Record& record, bool user) {
  BasicEntry<Record> e{record, user};
  e.record.name[sr::kNameChars - 1] = 0;
  if (user) {
    m_entries.push_back(e);
    return Count() - 1;
  }
  // The printer's entries come before the user's.
  auto at = std::find_if(m_entries.begin(), m_entries.end(), [](const BasicEntry<Record>& x) { return x.user; });
  // With two printer entries and one user entry, a new printer entry gets index 2 and the user's
  // moves to 3. Indexes and pointers obtained from At earlier may no longer hold.
  return static_cast<int>(m_entries.insert(at, e) - m_entries.begin());
}

template <class Record>
void BasicList<Record>::Remove(int index) {
  if (index >= 0 && index < Count()) m_entries.erase(m_entries.begin() + index);
}

// The member bodies live in this source file, so a further record type needs its own instantiation
// here to link.
template class BasicList<sr::SecurityWatermarkRecord>;
template class BasicList<sr::IDTrackingRecord>;

}  // namespace securitylist
