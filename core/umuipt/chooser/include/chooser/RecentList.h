// The chooser's recent printers: at most 15 devices, newest first, kept in the printer values
// "QvUpdRecentDataCount" (REG_DWORD) and "QvUpdRecentData" (REG_BINARY, count entries of the
// UpdRecentRecord layout, ChooserLayout.h).
//
// Reading trusts neither the stored count nor the value's size: it takes at most 15 entries
// and never more than the value holds, and reads the older 4160-byte entries (no port) as
// well, writing such a list back at once in the current form. Writing stores the entries
// before the count, so a failed write never leaves a count over entries of another form.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CApiPrinterData;

namespace recentlist {

constexpr char kCountValue[] = "QvUpdRecentDataCount";
constexpr char kDataValue[] = "QvUpdRecentData";
constexpr char kFavoriteCountValue[] = "QvUpdFavoriteDataCount";
constexpr char kFavoriteDataValue[] = "QvUpdFavoriteData";

struct Entry {
  std::u16string address{}, host{}, model{}, contact{}, location{}, serial{}, type{}, port{};
  bool operator==(const Entry&) const = default;
};

// The entries of stored bytes: count as stored, bytes the data value's. olderForm tells
// which entry size was read.
std::vector<Entry> Decode(uint32_t count, const std::vector<uint8_t>& bytes, bool* olderForm);
// The bytes of entries in the current form (texts cut to 259 characters).
std::vector<uint8_t> Encode(const std::vector<Entry>& entries);

// Reads the list of the printer (empty when there is none); an older-form list is written
// back in the current form.
std::vector<Entry> Read(CApiPrinterData* printer);
// Writes the list; false when a value cannot be written.
bool Write(CApiPrinterData* printer, const std::vector<Entry>& entries);

// The printer values of the last device the printer was bound to.
constexpr char kLastNameValue[] = "UniversalLastKnownPrinterName";
constexpr char kLastPortValue[] = "UniversalLastKnownPrinterPort";
// Deletes the list and the last device's name and port; false when a value stays.
bool Forget(CApiPrinterData* printer);

// Puts entry at the head: the first entry of the same host and serial number (exact
// comparison; two empty hosts are equal) is removed, and the oldest one when 15 remain.
void Push(std::vector<Entry>& entries, Entry entry);

}  // namespace recentlist
