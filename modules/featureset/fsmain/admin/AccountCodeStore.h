// The account-code list of job accounting: the list the job-accounting page edits, and its
// stored form in the printer's values, which the print-time job prompt, the print
// capabilities and the settings API read as well.
//
// Stored form (entries laid out as managecoderec of PromptRecordsLayout.h, 56 bytes each): the
// count "JwManageListCount" (REG_DWORD) and the lettered values of 100 entries each, "A" the
// first: "JwManageList2A"... in the nine-digit format (codes of 1 to 8 digits, the
// description at 9), "JwManageListA"... in the seven-digit format (codes of up to 7 digits,
// the description at 8). Earlier versions kept "ManageListCount" and the single values
// "JwManageList2", "JwManageList" and "ManageList"; they are read, and the next store removes
// them.
//
// Reading refuses a value whose size does not hold its share of the count in whole entries
// (a count that lies, or a value holding more entries than its share), and a count beyond
// the ten lettered values; a refused list is read as none at all, so a page never stores
// back a list it did not read whole. Storing writes the entries first, then the count, and
// only then deletes what an earlier or longer list left, through the spooler; every failure
// is the store's answer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CApiPrinterData;
struct ModelRecord;

// The list in memory, in list order, with the entry the last find, append or removal left
// current.
class AccountCodeList {
 public:
  struct Entry {
    std::string code;         // ASCII digits, at most 8 bytes
    std::string description;  // dialog code page, at most 31 bytes
    bool operator==(const Entry&) const = default;
  };
  static constexpr size_t kLongestCode = 8, kLongestDescription = 31;

  void Clear();
  bool IsEmpty() const { return m_entries.empty(); }
  int Count() const { return static_cast<int>(m_entries.size()); }
  const std::vector<Entry>& Entries() const { return m_entries; }
  // At the end, the texts cut to their limits; the new entry becomes current.
  bool AppendCode(const std::string& code, const std::string& description);
  // The position of the first entry whose code is the text byte for byte, which becomes
  // current; -1 when none is.
  int FindCode(const std::string& code);
  // The current entry's texts; false on an empty list.
  bool SetCurrentDescription(const std::string& description);
  bool SetCurrentCode(const std::string& code, const std::string& description);
  // Removes the current entry; the first entry becomes current. False on an empty list.
  bool RemoveCurrentCode();
  // Replaces the whole list (an import).
  void Replace(std::vector<Entry> entries);

 private:
  std::vector<Entry> m_entries;
  size_t m_current = 0;
};

namespace accountcodes {

enum class Format { NineDigit, SevenDigit };
// The model's format: nine-digit codes (model flag word C bit 15), else seven-digit.
Format FormatOf(const ModelRecord* model);

constexpr uint32_t kPerValue = 100;    // entries of one lettered value
constexpr uint32_t kLettered = 10;     // the letters A to J
constexpr uint32_t kMostStored = kPerValue * kLettered;
constexpr uint32_t kShownCount = 100;  // HasStoredList counts at most this many

// What a load found.
enum class Loaded {
  List,     // the whole list was read (possibly from the earlier values)
  None,     // no count, or a count of 0: the list is empty
  Refused,  // a count or value that does not hold together: the list is empty and must not be stored back
};
Loaded Load(CApiPrinterData* data, Format format, AccountCodeList* list);

// At the job-accounting page's opening: the stored count (at most kShownCount) and the first
// stored code; true when a list with at least one code can be read.
bool HasStoredList(CApiPrinterData* data, Format format, int* count, std::string* firstCode);

// Writes the list in the format. False when a code does not fit the format (nothing is then
// written), or a write or deletion fails (the values may then hold the new entries under the
// old count, or the new list with values of the old one still beside it).
[[nodiscard]] bool Store(CApiPrinterData* data, Format format, const AccountCodeList& list);

// The bytes of a lettered value for the entries, and the entries of a value of n entries
// appended to out: false when its size does not hold n entries of one size between 56 and 111
// bytes, or with exact (the lettered values) of 56 bytes.
std::vector<uint8_t> ValueBytes(Format format, const std::vector<AccountCodeList::Entry>& entries);
bool ParseValue(Format layout, const uint8_t* bytes, size_t size, uint32_t n,
                std::vector<AccountCodeList::Entry>* out, bool exact);

}  // namespace accountcodes
