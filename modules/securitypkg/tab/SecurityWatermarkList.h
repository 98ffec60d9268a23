// The printer's security watermarks as the tab shows them: the printer's list
// ("JwSecurityPkgSWMCount"/"JwSecurityPkgSWMData", 1532-byte entries) followed by the user's
// own entries under the same names among the user's values. A user whose printer data is
// write-protected adds entries to the user's list only; the printer's entries are then not
// the user's to change. A stored list whose size is not its count of whole entries is read
// as empty (nothing of it is taken).
#pragma once

#include <cstdint>
#include <vector>

#include "record/SecurityRecords.h"

class CApiPrinterData;

namespace securitylist {

// Aligned for the record's texts: the record itself is packed.
struct alignas(8) Entry {
  securityrecords::SecurityWatermarkRecord record;
  bool user;  // from (and saved to) the user's list
};

class List {
 public:
  // Reads both lists; false when the printer's list is refused (it is then empty).
  bool Load(CApiPrinterData* printerData);
  // Writes the printer's list (unless the printer data is write-protected) and the user's.
  bool Save(CApiPrinterData* printerData) const;

  int Count() const { return static_cast<int>(m_entries.size()); }
  Entry* At(int index) { return index >= 0 && index < Count() ? &m_entries[static_cast<size_t>(index)] : nullptr; }
  // The first entry whose name equals name regardless of case; -1 when none.
  int Find(const char16_t* name) const;
  // Appends an entry (to the user's list when user is set, else after the printer's entries);
  // answers its index.
  int Add(const securityrecords::SecurityWatermarkRecord& record, bool user);
  void Remove(int index);

 private:
  std::vector<Entry> m_entries;
};

// Whether an entry is one the driver brought (its name and settings fixed).
bool IsBuiltIn(const securityrecords::SecurityWatermarkRecord& record);

}  // namespace securitylist
