// The account-code and user lists in their list files and comma-separated files.
#include "admin/AdminListFiles.h"

#include <algorithm>
#include <cstring>
#include <set>

#include "optiondialogs/listfiles/ListCsv.h"
#include "optiondialogs/listfiles/ListFileLayout.h"
#include "printerdata/ModelRecordLayout.h"

namespace adminlists {

namespace {

namespace M = modelrec::Model;

constexpr size_t kTagBytes = sizeof codefileentry::kTag;  // the name and its zero byte
constexpr size_t kLongestUserName = userfileentry::kUserNameBytes;
constexpr size_t kLongestFileCode = sizeof(decltype(codefileentry::Code)::type) - 1;
constexpr size_t kLongestFileDescription = sizeof(decltype(codefileentry::Description)::type) - 1;

const listcsv::CsvHeadRules kCodeHead{"Management Codes:", 1, 0, "Description", "Code", false};
const listcsv::CsvHeadRules kUserHead{"User ID:", 1, 0, "UserName", "UserID", false};
constexpr const char* kUserPasswordColumn = "Password";

bool ReadExactly(HANDLE file, void* buffer, DWORD size) {
  DWORD got = 0;
  return ReadFile(file, buffer, size, &got, nullptr) && got == size;
}

// Whether any byte follows.
bool MoreBytes(HANDLE file) {
  uint8_t byte = 0;
  DWORD got = 0;
  return ReadFile(file, &byte, 1, &got, nullptr) && got == 1;
}

bool HoldsLineEnd(std::string_view text) { return text.find_first_of("\r\n") != std::string_view::npos; }

std::string Text(const uint8_t* field, size_t limit) {
  const auto* p = reinterpret_cast<const char*>(field);
  return std::string(p, strnlen(p, limit));
}

// The head and the count; kReplaced when both are good.
int ReadHead(HANDLE file, int capacity, int32_t* count) {
  uint8_t head[listfilehead::kSize];
  if (!ReadExactly(file, head, sizeof head)) return kUnusable;
  if (std::memcmp(FieldBytes(head, listfilehead::Tag), codefileentry::kTag, kTagBytes) != 0) return kUnusable;
  *count = ReadField(head, listfilehead::Count);
  if (*count < 0 || *count > capacity) return kCountOutOfRange;
  return kReplaced;
}

bool GoodCode(const CodeEntry& e, const Limits& limits, std::set<std::string>& seen) {
  return IsCodeForModel(e.code, limits) && !HoldsLineEnd(e.description) && seen.insert(e.code).second;
}

bool GoodUser(const UserEntry& e, const Limits& limits, std::set<std::string>& seen) {
  return !e.userId.empty() && e.userId.size() <= limits.width && PassesCharacterRule(e.userId, limits) &&
         e.password.size() <= LongestPassword(limits) && PassesCharacterRule(e.password, limits) &&
         !HoldsLineEnd(e.userName) && seen.insert(e.userId).second;
}

// One value of a row: the field, one apostrophe dropped, doubled quotes made single.
std::string Value(char** cursor) { return listcsv::UndoubleQuotes(listcsv::SkipApostrophe(listcsv::NextCsvField(cursor))); }

}  // namespace

Limits LimitsOf(const ModelRecord* model) {
  Limits limits;
  if (!model) return limits;
  const uint16_t capacity = static_cast<uint16_t>(modelrec::Value(model, M::ListCapacity));
  limits.capacity = capacity ? capacity : 100;
  limits.kind = static_cast<uint16_t>(modelrec::Value(model, M::LoginTextKind));
  const uint16_t width = static_cast<uint16_t>(modelrec::Value(model, M::LoginNameLength));
  limits.widthGiven = width != 0;
  limits.width = width ? std::min<size_t>(width, 321) : (limits.kind == 1 ? 64 : 16);
  limits.codes = accountcodes::FormatOf(model);
  return limits;
}

bool IsCsvName(std::u16string_view path) {
  const size_t dot = path.find_last_of(u'.');
  const size_t slash = path.find_last_of(u"\\/");
  if (dot == std::u16string_view::npos || (slash != std::u16string_view::npos && slash > dot)) return false;
  return path.substr(dot + 1) == u"csv";
}

bool IsCodeForModel(std::string_view code, const Limits& limits) {
  if (code.empty() || !std::all_of(code.begin(), code.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return false;
  if (limits.codes == accountcodes::Format::NineDigit) return code.size() <= 8;
  return code.size() == 4 || code.size() == 7;
}

bool PassesCharacterRule(std::string_view text, const Limits& limits) {
  if (limits.widthGiven || limits.kind == 1) {
    // UTF-8 by lead bytes: sequences of up to four bytes pass, longer lead bytes fail.
    size_t i = 0;
    while (i < text.size()) {
      const auto b = static_cast<uint8_t>(text[i]);
      if (b == 0) return false;
      if (b >= 0x80 && b <= 0xBF) return true;  // the walk ends here
      if (b >= 0xFE) return true;
      if (b >= 0xF8) return false;
      i += b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    }
    return true;
  }
  if (limits.kind == 0) return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
  return false;
}

size_t LongestPassword(const Limits& limits) { return limits.kind == 0 ? 16 : 64; }

std::string CodeListFileBytes(const std::vector<CodeEntry>& list) {
  std::string bytes(listfilehead::kSize + list.size() * codefileentry::kSize, '\0');
  auto* out = reinterpret_cast<uint8_t*>(bytes.data());
  std::memcpy(FieldBytes(out, listfilehead::Tag), codefileentry::kTag, kTagBytes);
  WriteField(out, listfilehead::Count, static_cast<int32_t>(list.size()));
  for (size_t i = 0; i < list.size(); ++i) {
    uint8_t* entry = out + listfilehead::kSize + i * codefileentry::kSize;
    const std::string_view code = std::string_view(list[i].code).substr(0, kLongestFileCode);
    const std::string_view description = std::string_view(list[i].description).substr(0, kLongestFileDescription);
    std::memcpy(FieldBytes(entry, codefileentry::Code), code.data(), code.size());
    std::memcpy(FieldBytes(entry, codefileentry::Description), description.data(), description.size());
  }
  return bytes;
}

int ReadCodeListFile(HANDLE file, const Limits& limits, std::vector<CodeEntry>* out) {
  int32_t count = 0;
  if (const int head = ReadHead(file, limits.capacity, &count); head != kReplaced) return head;
  std::vector<CodeEntry> list;
  std::set<std::string> seen;
  for (int32_t i = 0; i < count; ++i) {
    uint8_t entry[codefileentry::kSize];
    if (!ReadExactly(file, entry, sizeof entry)) return kUnusable;
    // A code that fills its field has a ninth digit: too long, not cut.
    if (FieldBytes(entry, codefileentry::Code)[kLongestFileCode] != 0) return kUnusable;
    CodeEntry e{Text(FieldBytes(entry, codefileentry::Code), kLongestFileCode),
                Text(FieldBytes(entry, codefileentry::Description), AccountCodeList::kLongestDescription)};
    if (!GoodCode(e, limits, seen)) return kUnusable;
    list.push_back(std::move(e));
  }
  if (MoreBytes(file)) return kUnusable;
  *out = std::move(list);
  return kReplaced;
}

std::string UserListFileBytes(const std::vector<UserEntry>& list, const Limits& limits) {
  const size_t size = userfileentry::Size(limits.width);
  std::string bytes(listfilehead::kSize + list.size() * size, '\0');
  auto* out = reinterpret_cast<uint8_t*>(bytes.data());
  std::memcpy(FieldBytes(out, listfilehead::Tag), codefileentry::kTag, kTagBytes);
  WriteField(out, listfilehead::Count, static_cast<int32_t>(list.size()));
  for (size_t i = 0; i < list.size(); ++i) {
    uint8_t* entry = out + listfilehead::kSize + i * size;
    const std::string_view id = std::string_view(list[i].userId).substr(0, limits.width);
    const std::string_view name = std::string_view(list[i].userName).substr(0, kLongestUserName);
    std::memcpy(entry + userfileentry::kUserIdAt, id.data(), id.size());
    // The password field stays zero: no password leaves in a file.
    std::memcpy(entry + userfileentry::UserNameAt(limits.width), name.data(), name.size());
  }
  return bytes;
}

int ReadUserListFile(HANDLE file, const Limits& limits, std::vector<UserEntry>* out) {
  int32_t count = 0;
  if (const int head = ReadHead(file, limits.capacity, &count); head != kReplaced) return head;
  const size_t size = userfileentry::Size(limits.width);
  std::vector<uint8_t> entry(size);
  std::vector<UserEntry> list;
  std::set<std::string> seen;
  for (int32_t i = 0; i < count; ++i) {
    if (!ReadExactly(file, entry.data(), static_cast<DWORD>(size))) return kUnusable;
    UserEntry e{Text(entry.data() + userfileentry::kUserIdAt, limits.width),
                Text(entry.data() + userfileentry::PasswordAt(limits.width), userfileentry::kPasswordBytes),
                Text(entry.data() + userfileentry::UserNameAt(limits.width), userfileentry::kUserNameBytes)};
    if (!GoodUser(e, limits, seen)) return kUnusable;
    list.push_back(std::move(e));
  }
  std::fill(entry.begin(), entry.end(), uint8_t{0});
  if (MoreBytes(file)) return kUnusable;
  *out = std::move(list);
  return kReplaced;
}

std::string CodeListCsvBytes(const std::vector<CodeEntry>& list, std::string_view driverName, std::string_view title) {
  std::string bytes = listcsv::CsvHead(driverName, title.substr(0, kTitleBytes), kCodeHead.kindWord, list.size(),
                                       {kCodeHead.firstColumn, kCodeHead.secondColumn});
  for (const CodeEntry& e : list) {
    bytes += listcsv::CsvField(listcsv::DoubleQuotes(std::string_view(e.description)));
    bytes += ',';
    bytes += listcsv::CsvField(e.code);
    bytes += "\r\n";
  }
  return bytes;
}

int ReadCodeListCsv(HANDLE file, const Limits& limits, std::vector<CodeEntry>* out) {
  listcsv::CsvHeadRules rules = kCodeHead;
  rules.maxCount = limits.capacity;
  int count = 0;
  if (const int head = listcsv::CheckCsvHead(file, rules, &count); head != listcsv::kCsvHeadGood)
    return head == listcsv::kCsvCountOutOfRange ? kCountOutOfRange : kUnusable;
  std::vector<CodeEntry> list;
  std::set<std::string> seen;
  char line[kCodeRowBytes];
  for (int i = 0; i < count; ++i) {
    if (!listcsv::ReadCsvLine(file, line, sizeof line)) return kUnusable;
    char* cursor = line;
    std::string description = Value(&cursor);
    description.resize(std::min(description.size(), AccountCodeList::kLongestDescription));
    CodeEntry e{Value(&cursor), std::move(description)};
    if (!GoodCode(e, limits, seen)) return kUnusable;
    list.push_back(std::move(e));
  }
  if (listcsv::ReadCsvLine(file, line, sizeof line)) return kUnusable;
  *out = std::move(list);
  return kReplaced;
}

std::string UserListCsvBytes(const std::vector<UserEntry>& list, std::string_view driverName, std::string_view title) {
  std::string bytes = listcsv::CsvHead(driverName, title.substr(0, kTitleBytes), kUserHead.kindWord, list.size(),
                                       {kUserHead.firstColumn, kUserHead.secondColumn, kUserPasswordColumn});
  for (const UserEntry& e : list) {
    bytes += listcsv::CsvField(listcsv::DoubleQuotes(std::string_view(e.userName)));
    bytes += ',';
    bytes += listcsv::CsvField(listcsv::DoubleQuotes(std::string_view(e.userId)));
    bytes += ',';
    bytes += listcsv::CsvField({});  // no password leaves in a file
    bytes += "\r\n";
  }
  return bytes;
}

int ReadUserListCsv(HANDLE file, const Limits& limits, std::vector<UserEntry>* out) {
  listcsv::CsvHeadRules rules = kUserHead;
  rules.maxCount = limits.capacity;
  int count = 0;
  if (const int head = listcsv::CheckCsvHead(file, rules, &count); head != listcsv::kCsvHeadGood)
    return head == listcsv::kCsvCountOutOfRange ? kCountOutOfRange : kUnusable;
  std::vector<UserEntry> list;
  std::set<std::string> seen;
  std::vector<char> line(kUserRowBytes);
  for (int i = 0; i < count; ++i) {
    if (!listcsv::ReadCsvLine(file, line.data(), line.size())) return kUnusable;
    char* cursor = line.data();
    std::string name = Value(&cursor);
    name.resize(std::min(name.size(), kLongestUserName));
    std::string id = Value(&cursor);
    UserEntry e{std::move(id), Value(&cursor), std::move(name)};
    if (!GoodUser(e, limits, seen)) return kUnusable;
    list.push_back(std::move(e));
  }
  std::fill(line.begin(), line.end(), '\0');
  if (listcsv::ReadCsvLine(file, line.data(), line.size())) return kUnusable;
  *out = std::move(list);
  return kReplaced;
}

}  // namespace adminlists
