// The virtual-mailbox list in its two exchange files: the list file (tag "VMBLIST",
// ListFileLayout.h) and the comma-separated file of the shared envelope (ListCsv.h) with the
// kind word "Virtual MailBoxes:" and the columns "Mailbox Name" and "Virtual Output Tray".
//
// Texts in both files are in the dialog code page: names are converted with the codec when
// written and read, tray lists pass unchanged. The readers take an open file and build the
// list aside: on any refusal the caller's list is left untouched.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "optiondialogs/listfiles/ListCsv.h"

namespace mailboxfiles {

struct Entry {
  std::u16string name;  // at most 31 characters
  std::string trays;    // the tray list, dialog code page, at most 31 bytes
  bool operator==(const Entry&) const = default;
};

// The dialog code page conversions (BaseDlg::WideToNarrow, BaseDlg::NarrowToWide).
struct Codec {
  std::function<std::string(std::u16string_view)> narrow;
  std::function<std::u16string(std::string_view)> wide;
};

// The most entries a list file may bring: the selection mask names 256 mailboxes.
constexpr int32_t kMostFileEntries = 256;
// The counts a CSV may give, and the buffer of its entry lines (a line is at most 255 bytes,
// CR LF included).
constexpr int kFirstCsvCount = 1, kLastCsvCount = 255;
constexpr size_t kCsvLineBytes = 256;
// Bytes of a name or a tray list in the files, without the terminator.
constexpr size_t kTextBytes = 31;

extern const listcsv::CsvHeadRules kCsvHead;

// A name's form in the code page cut to kTextBytes: after byte 30, and before it when byte 30
// has its high bit set (it may begin a double-byte character).
std::string CutName(std::string narrow);

// The list file's bytes: the head and each entry's two fields in list order.
std::string ListFileBytes(const std::vector<Entry>& list, const Codec& codec);
// Reads a list file. Refused (false): a head shorter than 20 bytes, a tag other than "VMBLIST"
// with its zero byte, a count below 0 or above kMostFileEntries, an entry cut short, and a
// name or tray list holding a CR or an LF. A field without a zero byte gives its first
// kTextBytes bytes; bytes after the last entry are ignored.
bool ReadListFile(HANDLE file, const Codec& codec, std::vector<Entry>* out);

// The CSV's bytes: the envelope's head with the driver name and title (dialog code page), then
// an entry line each: the name with its quote marks doubled, and the tray list.
std::string CsvBytes(const std::vector<Entry>& list, std::string_view driverName, std::string_view title,
                     const Codec& codec);
// Reads a CSV. Refused (false): a head the envelope's check refuses, fewer entry lines than the
// count, a tray field that is empty, longer than kTextBytes or against the tray-list rule, and
// a complete line after the last entry. Names are undoubled and cut to kTextBytes; tray lists
// are kept in the form the rule gives.
bool ReadCsv(HANDLE file, const Codec& codec, std::vector<Entry>* out);

}  // namespace mailboxfiles
