// The printer's security watermarks and ID-tracking definitions as the tab shows them: the
// printer's list ("JwSecurityPkgSWMCount"/"JwSecurityPkgSWMData", 1532-byte entries, or
// "JwSecurityPkgIDTCount"/"JwSecurityPkgIDTData", 936-byte entries) followed by the user's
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
template <class Record>
struct alignas(8) BasicEntry {
  Record record;
  bool user;  // from (and saved to) the user's list
};

template <class Record>
class BasicList {
 public:
  BasicList(const char* countValue, const char* dataValue) : m_countValue(countValue), m_dataValue(dataValue) {}

  // Reads both lists; false when the printer's list is refused (it is then empty).
  bool Load(CApiPrinterData* printerData);
  // Writes the printer's list (unless the printer data is write-protected) and the user's.
  bool Save(CApiPrinterData* printerData) const;

  int Count() const { return static_cast<int>(m_entries.size()); }
  BasicEntry<Record>* At(int index) { return index >= 0 && index < Count() ? &m_entries[static_cast<size_t>(index)] : nullptr; }
  // The first entry whose name equals name regardless of case; -1 when none.
  int Find(const char16_t* name) const;
  // Appends an entry (to the user's list when user is set, else after the printer's entries);
  // answers its index.
  int Add(const Record& record, bool user);
  void Remove(int index);

 private:
  const char* m_countValue;
  const char* m_dataValue;
  std::vector<BasicEntry<Record>> m_entries;
};

using Entry = BasicEntry<securityrecords::SecurityWatermarkRecord>;
using TrackingEntry = BasicEntry<securityrecords::IDTrackingRecord>;

// The security watermarks.
class List : public BasicList<securityrecords::SecurityWatermarkRecord> {
 public:
  List() : BasicList(securityrecords::kWatermarkCountValue, securityrecords::kWatermarkDataValue) {}
};

// The ID-tracking definitions.
class TrackingList : public BasicList<securityrecords::IDTrackingRecord> {
 public:
  TrackingList() : BasicList(securityrecords::kIDTrackingCountValue, securityrecords::kIDTrackingDataValue) {}
};

// Whether an entry is one the driver brought (its name and settings fixed): a built-in
// security watermark, a predefined (read-only) ID-tracking definition.
bool IsBuiltIn(const securityrecords::SecurityWatermarkRecord& record);
bool IsBuiltIn(const securityrecords::IDTrackingRecord& record);

}  // namespace securitylist
