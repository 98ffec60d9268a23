// The printer's virtual-mailbox list as every part of the driver reads and writes it: the
// count "JwVMBCount" (REG_DWORD), the MailboxRecords (PrinterValuesLayout.h) in "JwVMBData"
// and, after a split write, "JwVMBData2", and the stamp "JwVMBTime" of the list's last save.
//
// A selection names records by their index in stored order; it fits the list only while its
// stamp is later than the list's (SelectionFits). Nothing locks the values: each read takes
// what the values hold at that moment.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "printerdata/PrinterValuesLayout.h"

class CApiPrinterData;

namespace mailboxlist {

constexpr char kCountValue[] = "JwVMBCount";
constexpr char kDataValue[] = "JwVMBData";
constexpr char kSecondDataValue[] = "JwVMBData2";
constexpr char kTimeValue[] = "JwVMBTime";
// Records a selection mask names (indexes 0 to 255).
constexpr uint32_t kMaskEntries = 256;
// A stored count above this is damage: no list.
constexpr uint32_t kMostStoredEntries = 4096;
// Characters of a name and bytes of a tray list, without their terminators.
constexpr size_t kNameChars = sizeof(decltype(mailboxrec::Name)::type) / sizeof(char16_t) - 1;
constexpr size_t kTrayBytes = sizeof(decltype(mailboxrec::TrayList)::type) - 1;

// A list as stored: count records of kEntrySize bytes, in stored order.
struct StoredList {
  uint32_t count = 0;
  std::vector<uint8_t> records;
  // Every record came whole from the values (the first value holds them all, or the two
  // values hold them all between them, split at a record); otherwise what the values did not
  // deliver reads as empty records.
  bool complete = false;
};

// Reads the list: false when there is none (the count missing, unreadable, of another size,
// 0 or above kMostStoredEntries, or neither data value holding a byte). The records are read
// from "JwVMBData" and then "JwVMBData2" after them, also when "JwVMBData" is empty; bytes
// beyond count records are not taken.
bool Read(CApiPrinterData* data, StoredList* out);

// One record's name (up to its terminator, within the field) and tray list.
std::u16string NameOf(const StoredList& list, uint32_t index);
std::string TrayListOf(const StoredList& list, uint32_t index);
// A record filled from a name and a tray list, each cut to its field with its terminator;
// the mark and the reserved byte 0.
void FillRecord(uint8_t* record, std::u16string_view name, std::string_view trays);

struct Stamp {
  uint32_t date = 0;
  uint32_t time = 0;
  bool operator==(const Stamp&) const = default;
};
Stamp StampOf(const SYSTEMTIME& utc);
// The stamp of the system clock's UTC time now.
Stamp Now();
// "JwVMBTime": false when it is missing or not 8 bytes.
bool ReadStamp(CApiPrinterData* data, Stamp* out);
// Whether a selection made at selection fits the list saved at list: the list was saved
// earlier. A list saved in the same second as the selection or later makes it stale.
bool SelectionFits(const Stamp& list, const Stamp& selection);

// Writes the records (a multiple of kEntrySize bytes) and their count, then the stamp. The
// records go into "JwVMBData" whole; when the printer data refuses that, the first half
// (floor(N / 2) records) goes into "JwVMBData" and the rest into "JwVMBData2", in that order.
// The count is written after the records, so a refused records write leaves the stored list
// as it was. False, with the cause in the debug output, when any write fails.
bool Write(CApiPrinterData* data, const std::vector<uint8_t>& records, const Stamp& stamp);
// Writes the records back by the same rule, leaving the count and the stamp alone (a change of
// the records' marks); false when a write fails.
bool WriteRecords(CApiPrinterData* data, const std::vector<uint8_t>& records);
// The Job tab's mark as a document's job storage becomes the virtual mailbox: record 0's mark
// becomes 1 unless a record carries it already, and the records are written back (count and
// stamp alone). True when the mark is there afterwards; false without a list or when the write
// fails.
bool MarkFirstMailbox(CApiPrinterData* data);

}  // namespace mailboxlist
