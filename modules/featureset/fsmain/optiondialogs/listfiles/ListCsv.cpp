/*
 * Reads and writes the text form of exported lists. On import, CheckCsvHead consumes six lines
 * through ReadCsvLine, splits the last two into pieces and leaves the file at the first entry
 * line; entry lines are then cut by NextCsvField, with SkipApostrophe and UndoubleQuotes undoing
 * what CsvField and DoubleQuotes add. On export, CsvHead builds the head that CheckCsvHead
 * accepts, given matching words and bounds. The file position is the one state that lasts between
 * the reading calls.
 */
#include "optiondialogs/listfiles/ListCsv.h"

#include <climits>
#include <cstring>
#include <vector>

namespace listcsv {

namespace {

constexpr char kQuote = '"';
constexpr char kApostrophe = '\'';
constexpr char kCr = '\r';
constexpr char kLf = '\n';
constexpr char kComma = ',';
// Its sizeof counts the closing zero too, hence the minus one below: 256 - 1 - 2 leaves 253 bytes
// for a head line's text.
constexpr char kLineEnd[] = "\r\n";
// The bytes of a head line before its CR LF.
constexpr size_t kHeadTextBytes = kHeadLineBytes - 1 - (sizeof kLineEnd - 1);

// Reading single bytes leaves the file position right behind the last byte taken, where the next
// line begins. At the file's end ReadFile succeeds with no bytes, so got is tested as well.
bool ReadByte(HANDLE file, char* out) {
  DWORD got = 0;
  return ReadFile(file, out, 1, &got, nullptr) && got == 1;
}

// The pieces of a head line: split at commas, CRs and LFs, empty pieces skipped.
std::vector<std::string_view> Pieces(std::string_view line) {
  std::vector<std::string_view> pieces;
  size_t start = 0;
  // The loop goes one past the last byte so that a piece without a separator behind it is stored
  // too.
  for (size_t i = 0; i <= line.size(); ++i) {
    if (i < line.size() && line[i] != kComma && line[i] != kCr && line[i] != kLf) continue;
    if (i > start) pieces.push_back(line.substr(start, i - start));
    start = i + 1;
  }
  return pieces;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f'; }

// The decimal count of line 5: leading blanks, an optional sign, digits up to the first other
// byte. Far too many digits stay far out of every list's bounds.
int ParseCount(std::string_view piece) {
  size_t i = 0;
  while (i < piece.size() && IsBlank(piece[i])) ++i;
  bool negative = false;
  if (i < piece.size() && (piece[i] == '+' || piece[i] == '-')) negative = piece[i++] == '-';
  long long value = 0;
  for (; i < piece.size() && piece[i] >= '0' && piece[i] <= '9'; ++i) {
    value = value * 10 + (piece[i] - '0');
    // The clamp keeps the next multiplication within long long, and the negated value within int.
    if (value > INT_MAX) value = INT_MAX;
  }
  return static_cast<int>(negative ? -value : value);
}

template <class Char>
std::basic_string<Char> Doubled(std::basic_string_view<Char> text) {
  std::basic_string<Char> out;
  out.reserve(text.size());
  for (Char c : text) {
    out.push_back(c);
    if (c == static_cast<Char>(kQuote)) out.push_back(c);
  }
  return out;
}

}  // namespace

size_t ReadCsvLine(HANDLE file, char* line, size_t size) {
  if (!line || size == 0) return 0;
  line[0] = 0;
  size_t n = 0;
  char c = 0;
  while (n + 1 < size && ReadByte(file, &c)) {
    line[n++] = c;
    if (c != kCr) continue;
    // The byte after a CR: an LF ends the line, any other is text and no CR of its own.
    if (n + 1 >= size || !ReadByte(file, &c)) break;
    line[n++] = c;
    if (c == kLf) {
      line[n] = 0;
      return n;
    }
  }
  // After an answer of 0 the file may stand in the middle of a line, so reading on would not start
  // at a line's beginning.
  line[n < size ? n : size - 1] = 0;
  return 0;
}

char* NextCsvField(char** cursor) {
  char* start = *cursor;
  char* p = start;
  const bool quoted = *p == kQuote;
  if (quoted) start = ++p;
  bool inside = quoted;
  for (;; ++p) {
    const char c = *p;
    if (c == 0 || c == kCr || c == kLf) break;
    if (c == kComma && !inside) break;
    if (c == kQuote) inside = !inside;
  }
  // Taken before the cut, which may overwrite the byte at p.
  const bool atEnd = *p == 0;
  // In "'Sales", the closing mark before the comma becomes the zero byte. A lone opening mark has
  // p equal to start, and the test keeps p[-1] from reaching back to it.
  if (quoted && p > start && p[-1] == kQuote) p[-1] = 0;
  else *p = 0;
  // The line's end is never passed: the fields after it are empty.
  *cursor = atEnd ? p : p + 1;
  return start;
}

char* SkipApostrophe(char* text) { return text && *text == kApostrophe ? text + 1 : text; }

std::string UndoubleQuotes(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    out.push_back(text[i]);
    if (text[i] == kQuote && i + 1 < text.size() && text[i + 1] == kQuote) ++i;
  }
  return out;
}

std::u16string DoubleQuotes(std::u16string_view text) { return Doubled(text); }
std::string DoubleQuotes(std::string_view text) { return Doubled(text); }

int CheckCsvHead(HANDLE file, const CsvHeadRules& rules, int* count) {
  char line[kHeadLineBytes];
  for (int i = 0; i < 2; ++i)
    if (!ReadCsvLine(file, line, sizeof line)) return kCsvHeadBad;
  for (int i = 0; i < 2; ++i) {
    const size_t n = ReadCsvLine(file, line, sizeof line);
    const std::string_view text(line, n);
    // A failed read gives n = 0 and an empty text, which matches neither form and is refused here.
    if (text != kLineEnd && !(rules.loneCommaLines && text == ",\r\n")) return kCsvHeadBad;
  }
  size_t n = ReadCsvLine(file, line, sizeof line);
  if (!n) return kCsvHeadBad;
  const std::vector<std::string_view> kind = Pieces(std::string_view(line, n));
  if (kind.size() < 2 || kind[0] != rules.kindWord) return kCsvHeadBad;
  const int stated = ParseCount(kind[1]);
  // Stored before the bounds check, so the caller has the number even when it is refused.
  if (count) *count = stated;
  if (stated < rules.minCount || stated > rules.maxCount) return kCsvCountOutOfRange;
  n = ReadCsvLine(file, line, sizeof line);
  if (!n) return kCsvHeadBad;
  const std::vector<std::string_view> columns = Pieces(std::string_view(line, n));
  if (columns.size() < 2 || columns[0] != rules.firstColumn || columns[1] != rules.secondColumn) return kCsvHeadBad;
  return kCsvHeadGood;
}

// Quote marks in the text are copied as they stand. The caller doubles them first, or NextCsvField
// would take a single one as a switch between inside and outside.
std::string CsvField(std::string_view text) {
  std::string field;
  field.reserve(text.size() + 3);
  field += kQuote;
  field += kApostrophe;
  field += text;
  field += kQuote;
  return field;
}

std::string CsvHead(std::string_view driverName, std::string_view title, std::string_view kindWord, size_t count,
                    std::initializer_list<std::string_view> columns) {
  auto headLine = [](std::string& out, std::string_view text) {
    // At most 252 bytes of text, then the comma and CR LF, make 255.
    out.append(text.substr(0, kHeadTextBytes - 1));
    out += kComma;
    out += kLineEnd;
  };
  std::string head;
  headLine(head, driverName);
  headLine(head, title);
  head += kLineEnd;
  head += kLineEnd;
  head.append(kindWord);
  head += kComma;
  head += std::to_string(count);
  head += kLineEnd;
  bool first = true;
  for (std::string_view column : columns) {
    if (!first) head += kComma;
    head.append(column);
    first = false;
  }
  head += kLineEnd;
  return head;
}

}  // namespace listcsv
