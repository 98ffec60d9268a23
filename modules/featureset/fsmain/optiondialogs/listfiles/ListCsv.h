// The comma-separated envelope of the list exchange files, shared by every list dialog that
// exports or imports a list in it (virtual mailboxes, user boxes).
//
// A file in the envelope is six head lines and then one line per entry; every line ends with
// CR LF, there is no byte-order mark and nothing follows the last CR LF:
//   1 the printer driver's name and ","    2 the title string and ","    3, 4 empty
//   5 the kind word, "," and the count      6 the column names joined by ","
// An entry line holds its fields in column order joined by single commas; each field is a
// quote mark, an apostrophe, the text and a quote mark (CsvField). Texts are in the dialog
// code page; the head lines 5 and 6 hold no quote marks and no apostrophes.
//
// The readers work on a line held in writable memory: ReadCsvLine fills it, NextCsvField cuts
// fields out of it in place. Nothing is read past a line's terminating zero: a field missing at
// the end of a line is empty.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace listcsv {

// The buffer of a head line: a head line is at most 255 bytes, CR LF included.
constexpr size_t kHeadLineBytes = 256;

// Reads one line of the open file into line (size bytes): the bytes up to and including the
// first CR LF, followed by a zero byte. A CR followed by any other byte is text, and so is an
// LF without a CR before it; the byte after a CR is never taken as the CR of a CR LF. Answers
// the number of bytes of the line, CR LF included; 0 when the file ends or a read fails before
// a CR LF, and when the line does not fit with its zero byte (a line is at most size - 1
// bytes). line always holds a terminated text afterwards (size > 0).
size_t ReadCsvLine(HANDLE file, char* line, size_t size);

// Cuts the next field out of the line at *cursor and answers its text, ended in place by a zero
// byte. A field that begins with a quote mark is quoted: the mark is skipped, each further
// quote mark switches between inside and outside quotes, and a closing quote mark just before
// the field's end is dropped. A comma outside quotes ends the field; a CR, an LF or the line's
// end end it inside quotes too. The cursor moves past the comma, CR or LF that ended the field,
// and stays on the line's terminating zero once it got there: every further field is empty.
char* NextCsvField(char** cursor);

// The text without one leading apostrophe.
char* SkipApostrophe(char* text);

// The text with each pair of quote marks turned into one; a single quote mark is kept.
std::string UndoubleQuotes(std::string_view text);

// The text with every quote mark written twice, for UTF-16 texts and byte strings.
std::u16string DoubleQuotes(std::u16string_view text);
std::string DoubleQuotes(std::string_view text);

// What a list supplies to CheckCsvHead.
struct CsvHeadRules {
  const char* kindWord;       // the first piece of line 5
  int minCount;               // the counts line 5 may give, bounds included
  int maxCount;
  const char* firstColumn;    // the first two pieces of line 6; further pieces are ignored
  const char* secondColumn;
  bool loneCommaLines;        // lines 3 and 4 may be a lone comma as well as empty
};

enum CsvHeadResult : int { kCsvHeadGood = 0, kCsvHeadBad = 1, kCsvCountOutOfRange = 2 };

// Reads and checks the six head lines of the open file (lines 1 and 2 are not examined). Lines
// 5 and 6 are split at commas, CRs and LFs, empty pieces skipped; pieces are compared byte for
// byte. The count is line 5's second piece as a decimal integer (leading blanks skipped, an
// optional sign, digits up to the first other byte; no digits give 0), stored in *count when
// the piece is there. kCsvHeadBad for a missing or wrong line or piece, kCsvCountOutOfRange
// for a count outside the rules' bounds, else kCsvHeadGood.
int CheckCsvHead(HANDLE file, const CsvHeadRules& rules, int* count);

// A field of an entry line: quote mark, apostrophe, the text, quote mark.
std::string CsvField(std::string_view text);

// The six head lines, each ended by CR LF. A driver name or title that would make its line
// longer than a head line may be is cut (at a byte: the texts are in the dialog code page).
std::string CsvHead(std::string_view driverName, std::string_view title, std::string_view kindWord, size_t count,
                    std::initializer_list<std::string_view> columns);

}  // namespace listcsv
