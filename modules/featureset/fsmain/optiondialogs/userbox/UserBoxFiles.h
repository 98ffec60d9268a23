// The user-box list's exchange files: the list file (UserBoxFileLayout.h, "*.qvu") and the
// comma-separated file in the envelope of listfiles/ListCsv.h with the kind word "User Boxes:".
// The hard-disk user-box dialog exports and imports its list through them.
//
// Texts are in the dialog code page: names are converted from UTF-16 when written and back when
// read; a name whose converted form does not fit its field is cut at a whole character.
// Exports leave the passwords out (the password fields are empty): a file a person can read or
// carry away never holds one. An import takes the passwords an older file holds, and the list
// then stores them sealed.
//
// The readers build the list aside and answer it only when the whole file reads well; they take
// at most userboxlist::kMostBoxes entries, a count above that is refused.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "printerdata/UserBoxList.h"

namespace userboxfiles {

// The bytes of a list file of the list.
std::string EncodeListFile(const std::vector<BoxListNode>& list, uint32_t codePage);
// Reads the bytes of a list file. False, with out untouched, for a head shorter than 20 bytes, a
// tag other than "UBOXLIST" and a zero byte, a negative count or one above kMostBoxes, or an
// entry cut short. A field without a zero byte gives its bytes but the last.
[[nodiscard]] bool ParseListFile(const uint8_t* bytes, size_t size, uint32_t codePage, std::vector<BoxListNode>* out);

// The CSV envelope's user-box values.
constexpr char kKindWord[] = "User Boxes:";
constexpr const char* kColumns[] = {"Box number", "Box Name", "Box User name", "Box SHARED Check", "Box PWD Check",
                                    "Box PWD"};
// The longest entry line, CR LF included.
constexpr size_t kLongestEntryLine = 511;

// The bytes of a CSV of the list: the six head lines (driverName and title in the code page)
// and one entry line per box.
std::string EncodeCsv(const std::vector<BoxListNode>& list, uint32_t codePage, std::string_view driverName,
                      std::string_view title);
// Reads a CSV from the open file. False, with out untouched, for a head the envelope refuses, a
// count outside 1 to kMostBoxes, fewer entry lines than the count, an entry line longer than
// kLongestEntryLine bytes, a field against its rule, or a complete line after the last entry.
[[nodiscard]] bool ImportCsv(HANDLE file, uint32_t codePage, std::vector<BoxListNode>* out);

// Whether the path's extension is exactly "csv" (the CSV form), compared case-sensitively.
bool IsCsvPath(std::u16string_view path);

}  // namespace userboxfiles
