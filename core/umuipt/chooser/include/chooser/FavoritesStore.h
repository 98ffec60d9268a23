// The favourites store of one printer in the user's hive:
//   HKCU\SOFTWARE\Zembria Orlo\<printer, "\" as ",">\Favorite Printers
//     Default            the printers directly under the tree's root ("FolderName" "Default")
//     001_FavFolder ...  one folder each, numbered from 1 in tree order ("FolderName" its label)
//     Default\Unorganized  the drop box other programs hand favourites in through
// Each of these keys holds "Total" (REG_DWORD) and the records (FavoriteRecord.h) as REG_SZ
// values "001_Printer" ... numbered from 1. The root's printers are told by the key name
// "Default" alone, so a folder the user named "Default" stays a folder.
//
// Loading reads every key it can and remembers the ones it cannot; saving writes only the
// keys whose contents changed since loading, deletes only keys it had loaded, never touches
// the ones it could not read, and answers whether every write succeeded.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace favstore {

struct Printer {
  std::u16string label;
  std::u16string record;  // the record text as stored or handed in
};

struct Folder {
  std::u16string name;
  std::vector<Printer> printers;
};

struct Tree {
  std::vector<Folder> folders;        // in tree order
  std::vector<Printer> rootPrinters;  // in tree order
};

// Keys and values as stored: key name -> folder name and record texts in value order.
struct StoredKey {
  std::u16string folderName;
  std::vector<std::u16string> records;
  bool operator==(const StoredKey&) const = default;
};

class Store {
 public:
  // The store of the printer of that registry name (the spooler's printer name).
  explicit Store(const std::u16string& printerName);

  const std::u16string& KeyPath() const { return m_keyPath; }

  // Reads the store: folders first in key order, then the root's printers.
  Tree Load();
  // Takes the drop box's printers (appended to *printers) and deletes the drop box; false,
  // taking nothing, when it is missing or empty (it is then left as it is) or cannot be deleted.
  bool ImportDropBox(std::vector<Printer>* printers);
  // Writes the tree (records composed from each printer's label and stored record), then
  // deletes the keys it no longer has; false when a write or deletion failed or a record could
  // not be stored, the store then holding what could be written. After a failed write nothing
  // is deleted.
  bool Save(const Tree& tree);

  // The stored layout a tree gives; *whole is false when a printer's record does not fit a
  // value (it is left out) or the tree has more folders than names.
  std::map<std::u16string, StoredKey> LayoutOf(const Tree& tree, bool* whole = nullptr) const;

 private:
  std::u16string m_keyPath;
  std::map<std::u16string, StoredKey> m_loaded;   // keys read by Load (or written by Save)
  std::vector<std::u16string> m_unreadable;       // keys Load could not read: never touched
};

// The numbered names: "001_FavFolder", "010_Printer".
std::u16string FolderKeyName(unsigned n);
std::u16string PrinterValueName(unsigned n);

// The record a printer is saved with: its label as NickName, the other contents from its
// stored record, and PORT the stored port, else the address. Empty when the stored record
// cannot be read or the result would not fit.
std::u16string ComposeForSave(const Printer& printer);

}  // namespace favstore
