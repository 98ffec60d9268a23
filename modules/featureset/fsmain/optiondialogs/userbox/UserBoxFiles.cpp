// The user-box list's exchange files (UserBoxFiles.h).
#include "optiondialogs/userbox/UserBoxFiles.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "optiondialogs/listfiles/ListCsv.h"
#include "optiondialogs/listfiles/ListFileLayout.h"
#include "optiondialogs/userbox/UserBoxFileLayout.h"
#include "printerdata/SealedSecret.h"
#include "win/strings.h"

namespace userboxfiles {

namespace {

namespace E = userboxfileentry;

constexpr size_t kUbfNumberDigits = 4;
// A CSV entry line's buffer: a line is at most kLongestEntryLine bytes.
constexpr size_t kUbfEntryLineBuffer = kLongestEntryLine + 1;
// The CSV fields' longest texts, after their quotes are undoubled.
constexpr size_t kUbfCsvNumberBytes = 5, kUbfCsvNameBytes = 64, kUbfCsvUserNameBytes = 129, kUbfCsvPasswordBytes = 17;

// The text in the code page, cut at a whole character so that it fits `most` bytes.
std::string Narrow(std::u16string_view text, uint32_t codePage, size_t most) {
  while (true) {
    const int units = static_cast<int>(text.size());
    const int bytes = units ? WideCharToMultiByte(codePage, 0, reinterpret_cast<LPCWSTR>(text.data()), units, nullptr, 0,
                                                  nullptr, nullptr)
                            : 0;
    if (bytes <= 0) return {};
    if (static_cast<size_t>(bytes) <= most) {
      std::string out(static_cast<size_t>(bytes), '\0');
      WideCharToMultiByte(codePage, 0, reinterpret_cast<LPCWSTR>(text.data()), units, out.data(), bytes, nullptr, nullptr);
      return out;
    }
    text.remove_suffix(1);
  }
}

// The bytes in UTF-16, at most `most` units (the field's terminator left free).
std::u16string Wide(std::string_view bytes, uint32_t codePage, size_t most) {
  if (bytes.empty()) return {};
  const int n = static_cast<int>(bytes.size());
  const int units = MultiByteToWideChar(codePage, 0, bytes.data(), n, nullptr, 0);
  if (units <= 0) return {};
  std::u16string out(static_cast<size_t>(units), u'\0');
  MultiByteToWideChar(codePage, 0, bytes.data(), n, reinterpret_cast<LPWSTR>(out.data()), units);
  if (out.size() > most) out.resize(most);
  return out;
}

template <size_t N>
void PutWide(char16_t (&field)[N], const std::u16string& text) {
  std::fill(std::begin(field), std::end(field), u'\0');
  std::copy_n(text.begin(), std::min(text.size(), N - 1), field);
}

template <size_t N>
void PutBytes(char (&field)[N], std::string_view text) {
  std::fill(std::begin(field), std::end(field), '\0');
  std::copy_n(text.begin(), std::min(text.size(), N - 1), field);
}

// A field's text: its bytes up to the first zero, at most the field's size less one.
std::string_view FieldText(const uint8_t* entry, size_t offset, size_t size) {
  const char* text = reinterpret_cast<const char*>(entry + offset);
  return {text, strnlen(text, size - 1)};
}

template <class T>
std::string_view FieldText(const uint8_t* entry, TypedField<T> field) {
  return FieldText(entry, field.offset, sizeof(T));
}

template <class T>
void PutField(std::string& entry, TypedField<T> field, std::string_view text) {
  std::copy_n(text.begin(), std::min(text.size(), sizeof(T) - 1), entry.begin() + static_cast<std::ptrdiff_t>(field.offset));
}

}  // namespace

std::string EncodeListFile(const std::vector<BoxListNode>& list, uint32_t codePage) {
  std::string file(listfilehead::kSize, '\0');
  std::memcpy(file.data() + listfilehead::Tag.offset, E::kTag, sizeof E::kTag - 1);
  const int32_t count = static_cast<int32_t>(list.size());
  std::memcpy(file.data() + listfilehead::Count.offset, &count, sizeof count);
  for (const BoxListNode& node : list) {
    std::string entry(E::kSize, '\0');
    PutField(entry, E::Number, std::string_view(node.number, strnlen(node.number, sizeof node.number)));
    PutField(entry, E::Name, Narrow(node.boxName, codePage, sizeof(char[65]) - 1));
    PutField(entry, E::UserName, Narrow(node.ownerName, codePage, sizeof(char[129]) - 1));
    PutField(entry, E::Shared, node.shared == 1 ? "1" : "0");
    PutField(entry, E::PasswordCheck, node.passwordRequired == 1 ? "1" : "0");
    file += entry;  // the password field stays empty
  }
  return file;
}

bool ParseListFile(const uint8_t* bytes, size_t size, uint32_t codePage, std::vector<BoxListNode>* out) {
  if (!bytes || size < listfilehead::kSize) return false;
  if (std::memcmp(bytes + listfilehead::Tag.offset, E::kTag, sizeof E::kTag) != 0) return false;
  const int32_t count = ReadField(bytes, listfilehead::Count);
  if (count < 0 || static_cast<uint32_t>(count) > userboxlist::kMostBoxes) return false;
  if ((size - listfilehead::kSize) / E::kSize < static_cast<size_t>(count)) return false;
  std::vector<BoxListNode> list;
  for (int32_t i = 0; i < count; ++i) {
    const uint8_t* entry = bytes + listfilehead::kSize + static_cast<size_t>(i) * E::kSize;
    BoxListNode node;
    PutBytes(node.number, FieldText(entry, E::Number));
    PutWide(node.boxName, Wide(FieldText(entry, E::Name), codePage, std::size(node.boxName) - 1));
    PutWide(node.ownerName, Wide(FieldText(entry, E::UserName), codePage, std::size(node.ownerName) - 1));
    node.shared = FieldText(entry, E::Shared) == "0" ? 0 : 1;
    node.passwordRequired = FieldText(entry, E::PasswordCheck) == "0" ? 0 : 1;
    PutBytes(node.password, FieldText(entry, E::Password));
    list.push_back(node);
  }
  for (BoxListNode& old : *out) sealedsecret::Wipe(old.password, sizeof old.password);
  *out = std::move(list);
  return true;
}

namespace {

// A name for an entry line: without the control characters (a line end among them) that a list
// file may have given it, which would end the line or the field.
std::u16string LineText(const char16_t* text) {
  std::u16string out;
  for (; *text; ++text)
    if (*text >= u' ' && *text != u'\x7F') out += *text;
  return out;
}

}  // namespace

std::string EncodeCsv(const std::vector<BoxListNode>& list, uint32_t codePage, std::string_view driverName,
                      std::string_view title) {
  std::string file = listcsv::CsvHead(driverName, title, kKindWord, list.size(),
                                      {kColumns[0], kColumns[1], kColumns[2], kColumns[3], kColumns[4], kColumns[5]});
  for (const BoxListNode& node : list) {
    const std::string number(node.number, strnlen(node.number, sizeof node.number));
    const std::string name = Narrow(listcsv::DoubleQuotes(LineText(node.boxName)), codePage, SIZE_MAX);
    const std::string user = Narrow(listcsv::DoubleQuotes(LineText(node.ownerName)), codePage, SIZE_MAX);
    file += listcsv::CsvField(number) + "," + listcsv::CsvField(name) + "," + listcsv::CsvField(user) + "," +
            listcsv::CsvField(std::to_string(node.shared)) + "," + listcsv::CsvField(std::to_string(node.passwordRequired)) +
            "," + listcsv::CsvField("") + "\r\n";
  }
  return file;
}

bool ImportCsv(HANDLE file, uint32_t codePage, std::vector<BoxListNode>* out) {
  const listcsv::CsvHeadRules rules{kKindWord, 1, static_cast<int>(userboxlist::kMostBoxes), kColumns[0], kColumns[1], false};
  int count = 0;
  if (listcsv::CheckCsvHead(file, rules, &count) != listcsv::kCsvHeadGood) return false;
  std::vector<BoxListNode> list;
  char line[kUbfEntryLineBuffer];
  bool good = true;
  for (int i = 0; i < count && good; ++i) {
    if (!listcsv::ReadCsvLine(file, line, sizeof line)) {
      good = false;
      break;
    }
    char* cursor = line;
    std::string fields[6];
    for (std::string& field : fields) field = listcsv::SkipApostrophe(listcsv::NextCsvField(&cursor));
    const std::string& number = fields[0];
    const std::string name = listcsv::UndoubleQuotes(fields[1]);
    const std::string user = listcsv::UndoubleQuotes(fields[2]);
    std::string password = listcsv::UndoubleQuotes(fields[5]);
    const bool digits = !number.empty() && number.size() <= kUbfCsvNumberBytes &&
                        std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; });
    const bool plainPassword = std::all_of(password.begin(), password.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    good = digits && !name.empty() && name.size() <= kUbfCsvNameBytes && user.size() <= kUbfCsvUserNameBytes &&
           fields[3].size() == 1 && fields[4].size() == 1 && password.size() <= kUbfCsvPasswordBytes && plainPassword;
    if (good) {
      BoxListNode node;
      unsigned value = 0;
      for (size_t d = 0; d < kUbfNumberDigits && d < number.size(); ++d) value = value * 10 + static_cast<unsigned>(number[d] - '0');
      char text[16] = {};
      std::snprintf(text, sizeof text, "%04u", value);
      PutBytes(node.number, text);
      PutWide(node.boxName, Wide(name, codePage, std::size(node.boxName) - 1));
      PutWide(node.ownerName, Wide(std::string_view(user).substr(0, kUbfCsvUserNameBytes - 1), codePage, std::size(node.ownerName) - 1));
      node.shared = fields[3] == "1" ? 1 : 0;
      node.passwordRequired = fields[4] == "1" ? 1 : 0;
      PutBytes(node.password, password);
      list.push_back(node);
    }
    sealedsecret::Wipe(password.data(), password.size());
    sealedsecret::Wipe(fields[5].data(), fields[5].size());
    sealedsecret::Wipe(line, sizeof line);
  }
  // One complete line after the last entry, even an empty one, makes the file bad.
  if (good && listcsv::ReadCsvLine(file, line, sizeof line)) good = false;
  sealedsecret::Wipe(line, sizeof line);
  if (!good) {
    for (BoxListNode& node : list) sealedsecret::Wipe(node.password, sizeof node.password);
    return false;
  }
  for (BoxListNode& old : *out) sealedsecret::Wipe(old.password, sizeof old.password);
  *out = std::move(list);
  return true;
}

bool IsCsvPath(std::u16string_view path) {
  const size_t dot = path.find_last_of(u'.');
  const size_t slash = path.find_last_of(u"\\/");
  if (dot == std::u16string_view::npos || (slash != std::u16string_view::npos && slash > dot)) return false;
  return path.substr(dot + 1) == u"csv";
}

}  // namespace userboxfiles
