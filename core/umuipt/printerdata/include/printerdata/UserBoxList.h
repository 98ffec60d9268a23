// The printer's user-box list as every part of the driver reads and writes it: one reader and
// one writer of the values of UserBoxListLayout.h, for the hard-disk user-box dialog, the
// selection dialogs, the print-time prompt and the print capabilities alike.
//
// Passwords never rest in clear in the printer values: the list's passwords are sealed for the
// machine in a value of their own. Entries of an older form (a password scrambled with the
// stored-string cipher or in clear in its field) are read, and Load stores the list again in
// the sealed form when the printer data may be written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "printerdata/UserBoxListLayout.h"

class CApiPrinterData;

// One box as the list keeps it (the fields of a UserBoxRecord, the password in clear while it
// is held in memory).
struct BoxListNode {
  char16_t boxName[65] = {};
  char16_t ownerName[129] = {};
  char number[5] = {};
  char password[17] = {};
  uint8_t passwordRequired = 0;
  uint8_t shared = 0;
  uint8_t addedAtPrintTime = 0;
};

namespace userboxlist {

// The most boxes a list holds: the numbers 1 to 1000 are unique. Of a stored count above it
// (damage, or another writer's) the first kMostBoxes entries are read.
constexpr uint32_t kMostBoxes = 1000;

// Reads the list. False, with an empty list, when there is no count, the count is 0, or no
// value holds the entries; entries a split list's values do not reach are
// empty (zero). An older form is replaced as the header says.
bool Load(CApiPrinterData* data, std::vector<BoxListNode>* list);
// The same without the replacement; *older tells whether an entry held an older form.
bool Load(CApiPrinterData* data, std::vector<BoxListNode>* list, bool* older);

// Writes the list: the sealed passwords, the entries, then the count and the time stamp (the
// current UTC time). The entries go into one kDataValue, or are split over the overflow values
// when that write fails or when splitWide is set and the list holds more than kSplitEntries
// boxes (a host of narrow window calls). False, with a debug line, when a value cannot be
// sealed or written, or the list holds more than kMostBoxes boxes (nothing written then).
[[nodiscard]] bool Save(CApiPrinterData* data, const std::vector<BoxListNode>& list, bool splitWide = false);

// The stored form of one node (kEntrySize bytes; a password becomes the marker) and back (a
// marker leaves the password empty: Load fills it from the sealed value).
void ToEntry(const BoxListNode& node, uint8_t* entry);
BoxListNode FromEntry(const uint8_t* entry);

// The entries of stored bytes, count of them: a split list's values appended, entries the bytes
// do not reach left zero. Passwords are not opened (see FromEntry).
std::vector<BoxListNode> ParseEntries(const uint8_t* bytes, size_t size, uint32_t count);

// The time stamp of a UTC time, and the stored one: false when kTimeValue is missing or not
// kStampSize bytes.
struct Stamp {
  uint32_t date = 0;
  uint32_t time = 0;
};
Stamp StampOf(uint16_t year, uint16_t month, uint16_t day, uint16_t hour, uint16_t minute, uint16_t second);
[[nodiscard]] bool ReadStamp(CApiPrinterData* data, Stamp* out);
// Whether the printer's stamp is not older than the other (its date later, or the dates equal
// and its time not earlier).
constexpr bool NotOlder(const Stamp& printer, const Stamp& other) {
  return printer.date > other.date || (printer.date == other.date && printer.time >= other.time);
}

// kSortValue: false when it cannot be read (missing or not 4 bytes).
[[nodiscard]] bool ReadSortInfo(CApiPrinterData* data, uint32_t* out);
[[nodiscard]] bool SaveSortInfo(CApiPrinterData* data, uint32_t value);

}  // namespace userboxlist
