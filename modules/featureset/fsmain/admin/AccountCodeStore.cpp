// The account-code list in memory and in the printer's values.
#include "admin/AccountCodeStore.h"

#include <windows.h>

#include <algorithm>
#include <cstring>

#include "PromptRecordsLayout.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/DebugMessage.h"
#include "printerdata/ModelRecordLayout.h"
#include "win/spooler.h"

namespace {

// Load finds lists by these exact names, so changing one makes values already stored under it
// unreachable.
constexpr char kCount[] = "JwManageListCount";
constexpr char kOlderCount[] = "ManageListCount";
constexpr char kNinePrefix[] = "JwManageList2";  // also the nine-digit single value of earlier versions
constexpr char kSevenPrefix[] = "JwManageList";  // also the seven-digit single value of earlier versions
constexpr char kOldest[] = "ManageList";
constexpr size_t kEntry = managecoderec::kEntrySize;

std::string Cut(const std::string& text, size_t limit) { return text.substr(0, std::min(text.size(), limit)); }

// With the prefix "JwManageList", i = 0 gives "JwManageListA" and i = 2 gives "JwManageListC"; i
// has to stay below 26 for the suffix to be a letter.
std::string Lettered(const char* prefix, uint32_t i) { return std::string(prefix) + static_cast<char>('A' + i); }

// The count: "JwManageListCount", else "ManageListCount"; false when neither can be read.
bool ReadCount(CApiPrinterData* data, uint32_t* count) {
  // The newer name is tried first, so a leftover "ManageListCount" matters only when
  // "JwManageListCount" is missing or is not exactly four bytes long.
  for (const char* name : {kCount, kOlderCount}) {
    uint32_t value = 0, size = sizeof value;
    if (data->GetPrinterDataValue(name, &value, &size) && size == sizeof value) {
      *count = value;
      return true;
    }
  }
  return false;
}

// A value's bytes; false when it is absent or cannot be read.
bool ReadValue(CApiPrinterData* data, const std::string& name, std::vector<uint8_t>* bytes) {
  // The call without a buffer serves only to learn the size, so its result is ignored; a size
  // still at 0 covers both an absent and an empty value.
  uint32_t size = 0;
  (void)data->GetPrinterDataValue(name.c_str(), nullptr, &size);
  if (size == 0) return false;
  bytes->assign(size, 0);
  uint32_t got = size;
  // The value can change between the two calls: one that grew is refused, and one that shrank is
  // trimmed to the bytes really read.
  if (!data->GetPrinterDataValue(name.c_str(), bytes->data(), &got) || got > size) return false;
  bytes->resize(got);
  return true;
}

size_t DescriptionAt(accountcodes::Format layout) {
  return layout == accountcodes::Format::NineDigit ? managecoderec::Description2.offset
                                                   : managecoderec::Description.offset;
}
// One byte of the code field is kept back for the terminating zero, so a code of exactly this
// length still ends inside its field.
size_t CodeRoom(accountcodes::Format layout) {
  return layout == accountcodes::Format::NineDigit ? FieldSize(managecoderec::Code2) - 1
                                                   : FieldSize(managecoderec::Code) - 1;
}

}  // namespace

void AccountCodeList::Clear() {
  m_entries.clear();
  m_current = 0;
}

// The new entry becomes the current one, so a following SetCurrentDescription or RemoveCurrentCode
// acts on it. Duplicates are not looked for here.
bool AccountCodeList::AppendCode(const std::string& code, const std::string& description) {
  m_entries.push_back({Cut(code, kLongestCode), Cut(description, kLongestDescription)});
  m_current = m_entries.size() - 1;
  return true;
}

// A hit also makes the entry current, which is how a caller chooses what the SetCurrent methods
// and RemoveCurrentCode work on. A miss leaves the current entry as it was; among equal codes the
// first wins.
int AccountCodeList::FindCode(const std::string& code) {
  for (size_t i = 0; i < m_entries.size(); ++i) {
    if (m_entries[i].code == code) {
      m_current = i;
      return static_cast<int>(i);
    }
  }
  return -1;
}

bool AccountCodeList::SetCurrentDescription(const std::string& description) {
  if (m_entries.empty()) return false;
  m_entries[m_current].description = Cut(description, kLongestDescription);
  return true;
}

bool AccountCodeList::SetCurrentCode(const std::string& code, const std::string& description) {
  if (m_entries.empty()) return false;
  m_entries[m_current] = {Cut(code, kLongestCode), Cut(description, kLongestDescription)};
  return true;
}

bool AccountCodeList::RemoveCurrentCode() {
  if (m_entries.empty()) return false;
  m_entries.erase(m_entries.begin() + static_cast<ptrdiff_t>(m_current));
  // Going back to the first entry keeps the index in range after the last one is erased. On a list
  // that is now empty 0 points at nothing, hence the empty check in each method that uses it.
  m_current = 0;
  return true;
}

// Entries from outside get the same length limits as those added through AppendCode.
void AccountCodeList::Replace(std::vector<Entry> entries) {
  m_entries = std::move(entries);
  for (Entry& e : m_entries) {
    e.code = Cut(e.code, kLongestCode);
    e.description = Cut(e.description, kLongestDescription);
  }
  m_current = 0;
}

namespace accountcodes {

// Without a model record the seven-digit format applies.
Format FormatOf(const ModelRecord* model) {
  return model && (modelrec::Value(model, modelrec::Model::FlagsC) & modelrec::ModelBit::LongAccountIds)
             ? Format::NineDigit
             : Format::SevenDigit;
}

std::vector<uint8_t> ValueBytes(Format format, const std::vector<AccountCodeList::Entry>& entries) {
  // The zero fill supplies the terminators and the padding, so only the characters themselves are
  // copied below.
  std::vector<uint8_t> bytes(entries.size() * kEntry, 0);
  for (size_t i = 0; i < entries.size(); ++i) {
    uint8_t* entry = bytes.data() + i * kEntry;
    const std::string code = Cut(entries[i].code, CodeRoom(format));
    const std::string description = Cut(entries[i].description, AccountCodeList::kLongestDescription);
    std::memcpy(entry, code.data(), code.size());
    std::memcpy(entry + DescriptionAt(format), description.data(), description.size());
  }
  return bytes;
}

// Appends to out, so that Load can gather several values into one list; nothing is appended when
// the value is refused. With exact false, entries may be wider than kEntry, and the extra bytes at
// the end of each are skipped.
bool ParseValue(Format layout, const uint8_t* bytes, size_t size, uint32_t n, std::vector<AccountCodeList::Entry>* out,
                bool exact) {
  if (n == 0 || !bytes) return false;
  // The entry size is derived from the count: 4 * kEntry bytes with n = 4 give kEntry, while the
  // same bytes with n = 2 give 2 * kEntry and are refused below.
  const size_t spacing = size / n;
  // Whole entries of one size that holds one entry and not two; the values the stores write
  // hold entries of exactly kEntry bytes.
  if (size % n != 0 || spacing < kEntry || spacing >= 2 * kEntry || (exact && spacing != kEntry)) return false;
  for (uint32_t k = 0; k < n; ++k) {
    const char* entry = reinterpret_cast<const char*>(bytes + k * spacing);
    const size_t at = DescriptionAt(layout);
    AccountCodeList::Entry e;
    e.code.assign(entry, strnlen(entry, CodeRoom(layout)));
    // The limit spacing - at keeps the read inside this entry, even for the last one and when no
    // terminating zero was stored.
    e.description.assign(entry + at, strnlen(entry + at, std::min(spacing - at, AccountCodeList::kLongestDescription)));
    out->push_back(std::move(e));
  }
  return true;
}

// The caller's list is emptied first and filled only after everything has parsed, so None and
// Refused both leave it empty and never half loaded.
Loaded Load(CApiPrinterData* data, Format format, AccountCodeList* list) {
  list->Clear();
  uint32_t count = 0;
  if (!data || !ReadCount(data, &count) || count == 0) return Loaded::None;
  if (count > kMostStored) return Loaded::Refused;
  // Rounds up: kPerValue entries need one value, 2 * kPerValue + 1 need three. The count is not 0
  // here, so count - 1 cannot wrap.
  const uint32_t values = (count - 1) / kPerValue + 1;
  std::vector<AccountCodeList::Entry> entries;
  std::vector<uint8_t> bytes;
  const char* prefix = format == Format::NineDigit ? kNinePrefix : kSevenPrefix;
  bool whole = true;
  for (uint32_t i = 0; i < values && whole; ++i) {
    // Every value but the last is full. For 2 * kPerValue + 1 entries, n is kPerValue, kPerValue
    // and then 1.
    const uint32_t n = i + 1 < values ? kPerValue : count - kPerValue * (values - 1);
    if (ReadValue(data, Lettered(prefix, i), &bytes)) {
      // A value that is present but malformed ends the load; only a value that cannot be read
      // leads to the older single values.
      if (!ParseValue(format, bytes.data(), bytes.size(), n, &entries, true)) return Loaded::Refused;
      continue;
    }
    whole = false;
  }
  if (!whole) {
    // An earlier version's single value holds the whole list: the nine-digit one in its own
    // layout, the seven-digit ones in theirs.
    entries.clear();
    struct Older {
      const char* name;
      Format layout;
    };
    const Older older[] = {{kNinePrefix, Format::NineDigit}, {kSevenPrefix, Format::SevenDigit},
                           {kOldest, Format::SevenDigit}};
    bool found = false;
    // The first value that can be read decides, even if it then fails to parse. A seven-digit
    // model skips the nine-digit value, while a nine-digit model accepts the seven-digit ones too.
    for (const Older& o : older) {
      if (o.layout == Format::NineDigit && format != Format::NineDigit) continue;
      if (!ReadValue(data, o.name, &bytes)) continue;
      if (!ParseValue(o.layout, bytes.data(), bytes.size(), count, &entries, false)) return Loaded::Refused;
      found = true;
      break;
    }
    if (!found) return Loaded::Refused;
  }
  list->Replace(std::move(entries));
  return Loaded::List;
}

// A refused list is reported like an absent one: false, with a count of 0 and an empty code. The
// count returned is capped at kShownCount.
bool HasStoredList(CApiPrinterData* data, Format format, int* count, std::string* firstCode) {
  *count = 0;
  firstCode->clear();
  AccountCodeList list;
  if (Load(data, format, &list) != Loaded::List || list.IsEmpty()) return false;
  *count = static_cast<int>(std::min<uint32_t>(static_cast<uint32_t>(list.Count()), kShownCount));
  *firstCode = list.Entries().front().code;
  return true;
}

namespace {

// Deletes a value through the spooler; an absent value is no failure.
bool Delete(HANDLE printer, const std::string& name) {
  std::u16string wide(name.begin(), name.end());
  const DWORD result = DeletePrinterDataW(printer, wide.data());
  return result == ERROR_SUCCESS || result == ERROR_FILE_NOT_FOUND;
}

}  // namespace

bool Store(CApiPrinterData* data, Format format, const AccountCodeList& list) {
  if (!data) return false;
  const auto& entries = list.Entries();
  if (entries.size() > kMostStored) return false;
  // Checked before anything is written, because ValueBytes would silently cut a long code to the
  // field.
  for (const auto& e : entries)
    if (e.code.size() > CodeRoom(format)) {
      debugmsg::Failure("accountcodes::Store", "a code is longer than the model's format holds");
      return false;
    }
  const char* prefix = format == Format::NineDigit ? kNinePrefix : kSevenPrefix;
  const uint32_t count = static_cast<uint32_t>(entries.size());
  // An empty list still writes its first value, with no bytes, so the old entries there are
  // replaced.
  const uint32_t values = count == 0 ? 1 : (count - 1) / kPerValue + 1;
  bool ok = true;
  for (uint32_t i = 0; i < values && ok; ++i) {
    const size_t from = i * kPerValue, to = std::min<size_t>(entries.size(), from + kPerValue);
    const std::vector<AccountCodeList::Entry> part(entries.begin() + static_cast<ptrdiff_t>(from),
                                                   entries.begin() + static_cast<ptrdiff_t>(to));
    const std::vector<uint8_t> bytes = ValueBytes(format, part);
    ok = data->SetPrinterDataValue(Lettered(prefix, i).c_str(), REG_BINARY, bytes.data(),
                                   static_cast<uint32_t>(bytes.size()));
  }
  // The count goes last, once every value it covers has been written, and the older values are
  // removed only after that.
  ok = ok && data->SetPrinterDataValue(kCount, REG_DWORD, &count, sizeof count);
  if (!ok) {
    debugmsg::Failure("accountcodes::Store", "the account-code list could not be written");
    return false;
  }
  // What an earlier version or a longer list left. Deleting needs the printer opened with the
  // right to change it; a refusal is the store's failure, never gone around.
  const WCHAR* name = data->GetRegistryPrinterName();
  // The spooler call takes a pointer to writable characters, so the name is copied.
  std::u16string printerName = name ? name : u"";
  PRINTER_DEFAULTSW all = {nullptr, nullptr, PRINTER_ALL_ACCESS};
  HANDLE printer = nullptr;
  // From here on the new list and its count are already stored; a false result means that earlier
  // values may remain.
  if (!OpenPrinterW(printerName.data(), &printer, &all)) {
    debugmsg::Failure("accountcodes::Store", "the printer cannot be opened to remove the earlier values");
    return false;
  }
  std::vector<std::string> stale = {kOlderCount, kOldest, kSevenPrefix};
  if (format == Format::NineDigit) stale.push_back(kNinePrefix);
  // A list that shrinks from three values to one leaves the B and C values behind, and they are
  // removed here. Only the current format's lettered values are touched.
  for (uint32_t i = values; i < kLettered; ++i) stale.push_back(Lettered(prefix, i));
  // Delete stands before ok so that it runs for every name, even after one has failed.
  for (const std::string& value : stale) ok = Delete(printer, value) && ok;
  ClosePrinter(printer);
  if (!ok) debugmsg::Failure("accountcodes::Store", "an earlier value of the account-code list could not be removed");
  return ok;
}

}  // namespace accountcodes
