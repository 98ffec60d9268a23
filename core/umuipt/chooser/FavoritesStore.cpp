/*
 * Keeps a user's favourite printers in the registry under HKEY_CURRENT_USER, one subkey for each
 * folder and one for the printers outside folders. Load turns the subkeys into a Tree and
 * remembers in m_loaded what it read and in m_unreadable which keys it could not read. Save lays a
 * Tree out as numbered keys, compares that layout with m_loaded, writes the keys that differ and
 * then deletes those no longer used. Load therefore has to come before Save: without its picture
 * Save can neither skip unchanged keys nor remove old ones.
 */
#include "chooser/FavoritesStore.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>

#include "chooser/FavoriteRecord.h"

namespace favstore {
namespace {

constexpr char16_t kDefaultKey[] = u"Default";
// Nested below the Default key, so the enumeration in Load, which lists direct subkeys only, does
// not take it for a folder.
constexpr char16_t kDropBox[] = u"Default\\Unorganized";
constexpr char16_t kFolderName[] = u"FolderName";
constexpr char16_t kTotal[] = u"Total";
// Three-digit names: at most 999 folders and 999 printers a key.
constexpr unsigned kMostNumbered = 999;
// A record value holds at most 519 characters and its terminator.
constexpr DWORD kMostRecordBytes = (favrecord::kMostRecordChars + 1) * sizeof(char16_t);

// Exactly three digits are kept, so names are distinct from 1 to 999: 7 with the printer suffix
// gives 007_Printer. The zero padding makes text order equal number order, which Load's sort
// relies on.
std::u16string Numbered(unsigned n, const char16_t* suffix) {
  char digits[8] = {};
  std::snprintf(digits, sizeof digits, "%03u", n);
  std::u16string out(digits, digits + 3);
  return out + suffix;
}

// Owns one registry handle and closes it at the end of its scope. Open and Create do not close a
// handle already held, so each object is opened once.
class Key {
 public:
  Key() = default;
  ~Key() { if (m_key) RegCloseKey(m_key); }
  Key(const Key&) = delete;
  Key& operator=(const Key&) = delete;
  bool Open(const std::u16string& path, REGSAM access) {
    return RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, access, &m_key) == ERROR_SUCCESS;
  }
  bool Create(const std::u16string& path) {
    return RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                           nullptr, &m_key, nullptr) == ERROR_SUCCESS;
  }
  HKEY get() const { return m_key; }

 private:
  HKEY m_key = nullptr;
};

// One read into a buffer of the most bytes taken: a larger value is not taken.
bool ReadText(HKEY key, const std::u16string& name, DWORD most, std::u16string* out) {
  // One character more than the call may fill, all zero: a value stored without its terminator
  // still ends inside the buffer. For 1040 bytes that is 521 characters.
  std::u16string text(most / sizeof(char16_t) + 1, u'\0');
  DWORD type = 0, size = most;
  if (RegQueryValueExW(key, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(text.data()), &size) != ERROR_SUCCESS)
    return false;
  if (type != REG_SZ || size == 0) return false;
  // Cuts at the first null, dropping the stored terminator and the unused rest of the buffer.
  text.resize(std::char_traits<char16_t>::length(text.c_str()));
  *out = std::move(text);
  return true;
}

// A missing total, or one of another type or size, counts as 0, and a larger one is capped: 5000
// reads as 999.
DWORD ReadTotal(HKEY key) {
  DWORD total = 0, type = 0, size = sizeof total;
  if (RegQueryValueExW(key, kTotal, nullptr, &type, reinterpret_cast<BYTE*>(&total), &size) != ERROR_SUCCESS ||
      type != REG_DWORD || size != sizeof total)
    return 0;
  return std::min<DWORD>(total, kMostNumbered);
}

// The records of a key in value order; a missing, empty, oversized or unreadable value is a
// gap that is skipped.
std::vector<std::u16string> ReadRecords(HKEY key) {
  std::vector<std::u16string> records;
  const DWORD total = ReadTotal(key);
  for (DWORD k = 1; k <= total; ++k) {
    std::u16string record;
    if (ReadText(key, PrinterValueName(k), kMostRecordBytes, &record) && !record.empty()) records.push_back(record);
  }
  return records;
}

bool WriteText(HKEY key, const std::u16string& name, const std::u16string& text) {
  // The byte count includes the terminator, as REG_SZ data requires.
  return RegSetValueExW(key, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                        static_cast<DWORD>((text.size() + 1) * sizeof(char16_t))) == ERROR_SUCCESS;
}

Printer PrinterOf(const std::u16string& record) {
  favrecord::Device device;
  // A record that does not parse gives a Printer with an empty record, which callers test for and
  // leave out.
  if (!favrecord::Parse(record, &device)) return {};
  return {favrecord::LabelOf(device), record};
}

// Writes one key's contents over what it held (the values of printers beyond the new count
// are deleted).
bool WriteKey(const std::u16string& path, const StoredKey& content, const StoredKey* before) {
  Key key;
  if (!key.Create(path)) return false;
  bool ok = WriteText(key.get(), kFolderName, content.folderName);
  // The write stands before "&& ok", so a failure is remembered but the remaining values are still
  // written.
  for (size_t i = 0; i < content.records.size(); ++i)
    ok = WriteText(key.get(), PrinterValueName(static_cast<unsigned>(i + 1)), content.records[i]) && ok;
  const size_t old = before ? before->records.size() : 0;
  // Values up to the old total may have held gaps: every name past the new count goes.
  const DWORD oldTotal = std::max<DWORD>(ReadTotal(key.get()), static_cast<DWORD>(old));
  // The old total has to be read before the new one is stored below. With an old total of 5, a gap
  // at 3 and two new records, 003 to 005 are deleted, and the absent 003 is no failure.
  for (DWORD k = static_cast<DWORD>(content.records.size()) + 1; k <= oldTotal; ++k) {
    const LSTATUS s = RegDeleteValueW(key.get(), PrinterValueName(k).c_str());
    ok = ok && (s == ERROR_SUCCESS || s == ERROR_FILE_NOT_FOUND);
  }
  // An empty key carries no total at all; ReadTotal gives 0 for it.
  if (content.records.empty()) {
    const LSTATUS s = RegDeleteValueW(key.get(), kTotal);
    ok = ok && (s == ERROR_SUCCESS || s == ERROR_FILE_NOT_FOUND);
  } else {
    const DWORD total = static_cast<DWORD>(content.records.size());
    ok = RegSetValueExW(key.get(), kTotal, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&total), sizeof total) ==
             ERROR_SUCCESS && ok;
  }
  return ok;
}

}  // namespace

std::u16string FolderKeyName(unsigned n) { return Numbered(n, u"_FavFolder"); }
std::u16string PrinterValueName(unsigned n) { return Numbered(n, u"_Printer"); }

// The label goes back into the record as its nickname, and a missing or empty port is filled from
// the address. An empty result means that the printer cannot be stored.
std::u16string ComposeForSave(const Printer& printer) {
  favrecord::Device device;
  if (!favrecord::Parse(printer.record, &device)) return {};
  device.nickName = printer.label;
  if (!device.hasPort || device.port.empty()) device.port = device.address;
  device.hasPort = true;
  return favrecord::Compose(device);
}

Store::Store(const std::u16string& printerName) {
  std::u16string name = printerName;
  // A backslash would split the printer name into nested keys: \\server\prn becomes ,,server,prn.
  std::replace(name.begin(), name.end(), u'\\', u',');
  m_keyPath = u"SOFTWARE\\Zembria Orlo\\" + name + u"\\Favorite Printers";
}

Tree Store::Load() {
  m_loaded.clear();
  m_unreadable.clear();
  Tree tree;
  Key root;
  if (!root.Open(m_keyPath, KEY_READ)) return tree;
  std::vector<std::u16string> names;
  for (DWORD i = 0;; ++i) {
    WCHAR name[256] = {};
    DWORD length = 256;
    const LSTATUS s = RegEnumKeyExW(root.get(), i, name, &length, nullptr, nullptr, nullptr, nullptr);
    if (s == ERROR_NO_MORE_ITEMS) break;
    if (s != ERROR_SUCCESS) continue;
    names.emplace_back(name);
  }
  // Registry enumeration promises no order; sorting puts the folders back in the order of their
  // numbers.
  std::sort(names.begin(), names.end());
  for (const std::u16string& name : names) {
    Key key;
    StoredKey stored;
    if (!key.Open(m_keyPath + u"\\" + name, KEY_READ) || !ReadText(key.get(), kFolderName, kMostRecordBytes, &stored.folderName)) {
      // Save neither deletes such a key nor gives its number to another folder.
      m_unreadable.push_back(name);
      continue;
    }
    stored.records = ReadRecords(key.get());
    std::vector<Printer> printers;
    for (const std::u16string& record : stored.records)
      if (Printer p = PrinterOf(record); !p.record.empty()) printers.push_back(std::move(p));
    if (name == kDefaultKey) {
      tree.rootPrinters = std::move(printers);
    } else {
      tree.folders.push_back({stored.folderName, std::move(printers)});
    }
    // Holds the records as read, including those that did not parse, so Save compares with what
    // the registry contains.
    m_loaded.emplace(name, std::move(stored));
  }
  return tree;
}

bool Store::ImportDropBox(std::vector<Printer>* printers) {
  const std::u16string path = m_keyPath + u"\\" + kDropBox;
  std::vector<Printer> dropped;
  {
    // The inner block closes the key before it is deleted below.
    Key key;
    if (!key.Open(path, KEY_READ) || !ReadTotal(key.get())) return false;
    for (const std::u16string& record : ReadRecords(key.get()))
      if (Printer p = PrinterOf(record); !p.record.empty()) dropped.push_back(std::move(p));
  }
  // Taken only when the drop box is gone: one that stays would be taken again at every load.
  RegDeleteTreeW(HKEY_CURRENT_USER, path.c_str());
  const LSTATUS deleted = RegDeleteKeyW(HKEY_CURRENT_USER, path.c_str());
  if (deleted != ERROR_SUCCESS && deleted != ERROR_FILE_NOT_FOUND) return false;
  // From here the dropped printers exist only in this list until a Save stores them.
  printers->insert(printers->end(), std::make_move_iterator(dropped.begin()), std::make_move_iterator(dropped.end()));
  return true;
}

// Numbers the folders from 1 in tree order and leaves out what cannot be stored, telling the
// caller through whole. With 002 unreadable, three folders become 001, 003 and 004.
std::map<std::u16string, StoredKey> Store::LayoutOf(const Tree& tree, bool* whole) const {
  std::map<std::u16string, StoredKey> layout;
  if (whole) *whole = true;
  auto records = [&](const std::vector<Printer>& printers) {
    std::vector<std::u16string> out;
    for (const Printer& p : printers) {
      if (std::u16string r = ComposeForSave(p); !r.empty()) out.push_back(std::move(r));
      else if (whole) *whole = false;  // a record that does not fit a value
    }
    return out;
  };
  unsigned n = 0;
  for (const Folder& folder : tree.folders) {
    std::u16string name;
    // A number whose key could not be read stays that key's.
    do name = FolderKeyName(++n);
    while (std::find(m_unreadable.begin(), m_unreadable.end(), name) != m_unreadable.end());
    if (n > kMostNumbered) {
      if (whole) *whole = false;
      break;
    }
    layout[name] = {folder.name, records(folder.printers)};
  }
  // Once loaded, Default stays in the layout even without printers; otherwise Save would delete it
  // with everything beneath it.
  if (!tree.rootPrinters.empty() || m_loaded.contains(kDefaultKey))
    layout[kDefaultKey] = {kDefaultKey, records(tree.rootPrinters)};
  return layout;
}

bool Store::Save(const Tree& tree) {
  bool ok = true;
  // A layout that is not whole is still written, but Save then returns false.
  const std::map<std::u16string, StoredKey> layout = LayoutOf(tree, &ok);
  Key root;
  if (!root.Create(m_keyPath)) return false;
  bool allWritten = true;
  for (const auto& [name, content] : layout) {
    const auto before = m_loaded.find(name);
    if (before != m_loaded.end() && before->second == content) continue;
    const bool written = WriteKey(m_keyPath + u"\\" + name, content, before == m_loaded.end() ? nullptr : &before->second);
    allWritten = written && allWritten;
    // Updated only after a complete write, so a failed key still differs and is tried again at the
    // next Save.
    if (written) m_loaded[name] = content;
  }
  // The keys the new layout no longer has go only once every key it has was written: a folder
  // renumbered into a key that could not be written still stands under its old number.
  if (!allWritten) return false;
  // Example: 001 and 003 were loaded. The second folder is now written as 002, and only then does
  // 003 go.
  for (auto it = m_loaded.begin(); it != m_loaded.end();) {
    if (layout.contains(it->first)) {
      ++it;
      continue;
    }
    const std::u16string path = m_keyPath + u"\\" + it->first;
    RegDeleteTreeW(HKEY_CURRENT_USER, path.c_str());
    const LSTATUS s = RegDeleteKeyW(HKEY_CURRENT_USER, path.c_str());
    // A key already gone counts as deleted; any other failure keeps the entry, so the next Save
    // tries again.
    if (s == ERROR_SUCCESS || s == ERROR_FILE_NOT_FOUND) {
      it = m_loaded.erase(it);
    } else {
      ok = false;
      ++it;
    }
  }
  return ok;
}

}  // namespace favstore
