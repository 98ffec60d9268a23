// CModelData: the cache check, the compile into the compiled model file, and the reading
// of sections, keys and values of the source text.
#include "printerdata/DebugMessage.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/ModelData.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "printerdata/DataTypes.h"

namespace {

constexpr int kFieldChars = 127;    // characters of a number field considered
constexpr size_t kTextChars = 1023; // characters of a text value kept

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t'; }
bool IsLineEnd(char16_t c) { return c == u'\r' || c == u'\n'; }
char16_t Lower(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; }


// The 8-bit name matches the text at pos without regard to case, within [pos, limit).
bool MatchAt(const char16_t* text, int32_t pos, int32_t limit, std::string_view name) {
  if (pos < 0 || limit - pos < static_cast<int32_t>(name.size())) return false;
  for (size_t i = 0; i < name.size(); ++i)
    if (Lower(text[pos + static_cast<int32_t>(i)]) != Lower(static_cast<unsigned char>(name[i]))) return false;
  return true;
}

// Parses a number field: "0x" hexadecimal (64 bits read, the low 32 kept), "0b" binary (the
// digits 0 and 1 up to another character; none gives 0), else decimal with an optional sign
// up to the first character that is not a digit. Empty when there is no number.
std::optional<uint32_t> ParseNumber(std::u16string_view field) {
  size_t i = 0;
  while (i < field.size() && IsBlank(field[i])) ++i;
  uint64_t value = 0;
  if (field.size() - i >= 2 && field[i] == u'0' && (field[i + 1] == u'x' || field[i + 1] == u'X')) {
    for (i += 2; i < field.size(); ++i) {
      char16_t c = field[i];
      int digit = c >= u'0' && c <= u'9' ? c - u'0' : (Lower(c) >= u'a' && Lower(c) <= u'f') ? Lower(c) - u'a' + 10 : -1;
      if (digit < 0) break;
      value = value * 16 + static_cast<uint64_t>(digit);
    }
    return static_cast<uint32_t>(value);
  }
  if (field.size() - i >= 2 && field[i] == u'0' && (field[i + 1] == u'b' || field[i + 1] == u'B')) {
    for (i += 2; i < field.size() && (field[i] == u'0' || field[i] == u'1'); ++i) value = value * 2 + (field[i] - u'0');
    return static_cast<uint32_t>(value);
  }
  bool negative = false;
  if (i < field.size() && (field[i] == u'-' || field[i] == u'+')) negative = field[i++] == u'-';
  size_t digits = 0;
  for (; i < field.size() && field[i] >= u'0' && field[i] <= u'9'; ++i, ++digits) value = value * 10 + (field[i] - u'0');
  if (!digits) return std::nullopt;
  return static_cast<uint32_t>(negative ? 0 - value : value);
}

bool ReadExactly(HANDLE file, void* buffer, DWORD size) {
  DWORD total = 0;
  while (total < size) {
    DWORD got = 0;
    if (!ReadFile(file, static_cast<BYTE*>(buffer) + total, size - total, &got, nullptr) || got == 0) return false;
    total += got;
  }
  return true;
}

bool WriteAll(HANDLE file, const void* data, DWORD size) {
  DWORD written = 0;
  return WriteFile(file, data, size, &written, nullptr) && written == size;
}

bool LastWriteTime(const char* path, FILETIME* time) {
  HANDLE file = CreateFileA(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  bool ok = GetFileTime(file, nullptr, nullptr, time) != FALSE;
  CloseHandle(file);
  return ok;
}

// Creates a new file beside target under a name no other file has (created exclusively,
// never an existing file opened), "<target>.<process>-<number>.tmp".
HANDLE CreateTemporaryBeside(const std::string& target, std::string* name) {
  static std::atomic<uint32_t> counter{0};
  for (int attempt = 0; attempt < 64; ++attempt) {
    char suffix[40];
    std::snprintf(suffix, sizeof suffix, ".%lx-%lx.tmp", static_cast<unsigned long>(GetCurrentProcessId()),
                  static_cast<unsigned long>(counter.fetch_add(1) ^ (GetTickCount() << 12)));
    *name = target + suffix;
    HANDLE file = CreateFileA(name->c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) return file;
    if (GetLastError() != ERROR_FILE_EXISTS) return INVALID_HANDLE_VALUE;
  }
  return INVALID_HANDLE_VALUE;
}

}  // namespace

CModelData::CModelData() = default;

CModelData::~CModelData() {
  FreeSource();
  m_records.RemoveAll();
}

bool CModelData::IsCacheCurrent(const char* driverFile, const char* sourceFile, const char* compiledFile) {
  FILETIME sourceTime = {}, driverTime = {};
  if (!LastWriteTime(sourceFile, &sourceTime)) {
    debugmsg::Failure("CModelData::IsCacheCurrent", "the source file has no time", sourceFile);
    return false;
  }
  if (!LastWriteTime(driverFile, &driverTime)) {
    debugmsg::Failure("CModelData::IsCacheCurrent", "the driver file has no time", driverFile);
    return false;
  }
  HANDLE compiled = CreateFileA(compiledFile, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
  if (compiled != INVALID_HANDLE_VALUE) {
    BYTE head[16] = {};
    DWORD got = 0;
    BOOL read = ReadFile(compiled, head, sizeof head, &got, nullptr);
    CloseHandle(compiled);
    if (!read) {
      debugmsg::Failure("CModelData::IsCacheCurrent", "the compiled file cannot be read", compiledFile);
      return false;
    }
    if (got == sizeof head && std::memcmp(head, &sourceTime, 8) == 0 && std::memcmp(head + 8, &driverTime, 8) == 0)
      return true;
  }
  return Compile(sourceFile, compiledFile, sourceTime, driverTime);
}

bool CModelData::Compile(const char* sourceFile, const char* compiledFile, FILETIME sourceTime, FILETIME driverTime) {
  if (!LoadSource(sourceFile)) {
    debugmsg::Failure("CModelData::Compile", "the source is no UTF-16 text with its byte-order mark", sourceFile);
    return false;
  }
  if (!ReadSections()) {
    debugmsg::Failure("CModelData::Compile", "a size section has no Size0", sourceFile);
    return false;
  }
  std::string temporary;
  HANDLE file = CreateTemporaryBeside(compiledFile, &temporary);
  if (file == INVALID_HANDLE_VALUE) {
    debugmsg::Failure("CModelData::Compile", "no temporary file can be created beside the compiled file", compiledFile);
    return false;
  }
  bool ok = WriteAll(file, &sourceTime, sizeof sourceTime) && WriteAll(file, &driverTime, sizeof driverTime);
  for (int i = 0; ok && i < m_records.GetCount(); ++i)
    ok = WriteAll(file, m_records.GetAt(i), static_cast<DWORD>(m_records.GetBlockSize(i)));
  ok = ok && FlushFileBuffers(file);
  ok = CloseHandle(file) && ok;
  ok = ok && MoveFileExA(temporary.c_str(), compiledFile, MOVEFILE_REPLACE_EXISTING);
  if (!ok) {
    debugmsg::Failure("CModelData::Compile", "writing the compiled file failed; the previous file is kept", compiledFile);
    DeleteFileA(temporary.c_str());
    return false;
  }
  FreeSource();
  m_records.RemoveAll();
  return true;
}

bool CModelData::LoadSource(const char* path) {
  FreeSource();
  HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  bool ok = false;
  BYTE mark[2] = {};
  DWORD high = 0;
  DWORD size = GetFileSize(file, &high);
  if (size != INVALID_FILE_SIZE && high == 0 && size <= 0x7FFFFFFF && ReadExactly(file, mark, 2) && mark[0] == 0xFF &&
      mark[1] == 0xFE) {
    // (size - 1) / 2 units: an odd last byte becomes a unit of its own, its high byte 0.
    size_t units = (size - 1) / 2;
    std::vector<BYTE> bytes(size - 2);
    std::unique_ptr<char16_t[]> text(new (std::nothrow) char16_t[units + 1]());
    if (text && ReadExactly(file, bytes.data(), size - 2)) {
      for (size_t i = 0; i < bytes.size(); ++i) text[i / 2] = static_cast<char16_t>(text[i / 2] | (bytes[i] << (8 * (i % 2))));
      m_pText = std::move(text);
      m_nTextLength = static_cast<int32_t>(units);
      ok = true;
    }
  }
  CloseHandle(file);
  return ok;
}

void CModelData::SetSourceText(std::u16string_view text) {
  FreeSource();
  m_pText.reset(new char16_t[text.size() + 1]());
  std::memcpy(m_pText.get(), text.data(), text.size() * sizeof(char16_t));
  m_nTextLength = static_cast<int32_t>(text.size());
}

void CModelData::FreeSource() {
  m_pText.reset();
  m_nTextLength = 0;
  m_nSectionStart = m_nSectionEnd = 0;
}

bool CModelData::FindSection(const char* name) {
  m_nSectionStart = m_nSectionEnd = 0;
  if (!m_pText) return false;
  const char16_t* text = m_pText.get();
  std::string head = std::string("[") + name + "]";
  for (int32_t i = 0; i < m_nTextLength; ++i) {
    if (text[i] == u'/' && i + 1 < m_nTextLength && text[i + 1] == u'/') {
      while (i + 1 < m_nTextLength && !IsLineEnd(text[i + 1])) ++i;
      continue;
    }
    if ((i == 0 || IsLineEnd(text[i - 1])) && MatchAt(text, i, m_nTextLength, head)) {
      int32_t start = i + static_cast<int32_t>(head.size());
      int32_t end = start;
      while (end < m_nTextLength && text[end] != u'[') ++end;
      m_nSectionStart = start;
      m_nSectionEnd = end;
      return true;
    }
  }
  return false;
}

int32_t CModelData::FindKey(const char* key, int32_t from, int32_t to) const {
  if (!m_pText) return 0;
  const char16_t* text = m_pText.get();
  std::string_view name(key);
  to = std::min(to, m_nTextLength);
  for (int32_t p = std::max(from, 1); p + static_cast<int32_t>(name.size()) <= to; ++p) {
    if (text[p] == u'/' && p + 1 < to && text[p + 1] == u'/') {
      while (p + 1 < to && text[p + 1] != u'\n') ++p;
      continue;
    }
    if (!IsLineEnd(text[p - 1]) || !MatchAt(text, p, to, name)) continue;
    int32_t q = p + static_cast<int32_t>(name.size());
    if (q >= to || !(IsBlank(text[q]) || text[q] == u'=')) continue;
    while (q < to && IsBlank(text[q])) ++q;
    if (q < to && text[q] == u'=') return q;
  }
  return 0;
}

bool CModelData::KeyExists(const char* key) const { return FindKey(key, m_nSectionStart, m_nSectionEnd) != 0; }

bool CModelData::ReadNumber(const char* key, uint32_t* out, uint32_t defaultValue, int field) const {
  *out = defaultValue;
  int32_t p = FindKey(key, m_nSectionStart, m_nSectionEnd);
  if (!p) return false;
  const char16_t* text = m_pText.get();
  ++p;
  for (int k = 0; k < field; ++k) {
    while (p < m_nSectionEnd && text[p] != u',') {
      if (text[p] == u'=') return false;
      ++p;
    }
    if (p >= m_nSectionEnd) return false;
    ++p;
  }
  while (p < m_nTextLength && IsBlank(text[p])) ++p;
  int32_t end = p;
  while (end < m_nTextLength && end - p < kFieldChars && !IsLineEnd(text[end])) ++end;
  std::optional<uint32_t> value = ParseNumber(std::u16string_view(text + p, static_cast<size_t>(end - p)));
  if (!value) return false;
  *out = *value;
  return true;
}

uint16_t CModelData::ReadU16(const char* key, uint16_t defaultValue, int field) const {
  uint32_t value = 0;
  ReadNumber(key, &value, defaultValue, field);
  return static_cast<uint16_t>(value);
}

int16_t CModelData::ReadI16(const char* key, int16_t defaultValue, int field) const {
  uint32_t value = 0;
  ReadNumber(key, &value, static_cast<uint32_t>(static_cast<int32_t>(defaultValue)), field);
  return static_cast<int16_t>(static_cast<uint16_t>(value));
}

uint8_t CModelData::ReadByte(const char* key, uint8_t defaultValue, int field) const {
  uint32_t value = 0;
  ReadNumber(key, &value, defaultValue, field);
  return static_cast<uint8_t>(value);
}

uint8_t CModelData::ReadFlag(const char* key) const {
  uint32_t value = 0;
  ReadNumber(key, &value, 0, 0);
  return value ? 1 : 0;
}

int32_t CModelData::ReadString(const char* key, std::u16string* out, int occurrence, const char16_t* defaultText) const {
  out->assign(defaultText ? defaultText : u"");
  int32_t eq = 0, from = m_nSectionStart;
  for (int n = 0; n <= occurrence; ++n) {
    eq = FindKey(key, from, m_nSectionEnd);
    if (!eq) return -1;
    from = eq + 1;
  }
  const char16_t* text = m_pText.get();
  std::u16string value;
  bool inQuote = false;
  int32_t p = eq + 1;
  while (value.size() < kTextChars) {
    int32_t end = p;
    while (end < m_nTextLength && !IsLineEnd(text[end])) ++end;
    for (int32_t i = p; i < end; ++i) {
      if (value.empty() && IsBlank(text[i])) continue;
      value.push_back(text[i]);
      if (text[i] == u'"') inQuote = !inQuote;
    }
    if (end >= m_nTextLength) break;
    int32_t next = end + ((text[end] == u'\r' && end + 1 < m_nTextLength && text[end + 1] == u'\n') ? 2 : 1);
    size_t last = value.find_last_not_of(u" \t");
    if (last != std::u16string::npos && value[last] == u'"') {
      int32_t q = next;
      while (q < m_nTextLength && IsBlank(text[q])) ++q;
      if (q >= m_nTextLength || text[q] != u'"') break;
      // A closing quote at the line end followed by an opening quote: one joined text.
      // Both quotes are dropped, so the open-quote state stays as it was.
      value.resize(last);
      p = q + 1;
      continue;
    }
    bool continues = inQuote || last == std::u16string::npos || (value[last] == u',');
    if (!continues) break;
    p = next;
  }
  if (value.size() > kTextChars) value.resize(kTextChars);
  size_t last = value.find_last_not_of(u" \t");
  value.resize(last == std::u16string::npos ? 0 : last + 1);
  *out = value;
  return static_cast<int32_t>(value.size());
}

const BYTE* CModelData::GetRecord(int index, uint32_t* length) const {
  *length = static_cast<uint32_t>(m_records.GetBlockSize(index));
  return m_records.GetAt(index);
}

BYTE* CModelData::AddRecord(uint16_t category, uint16_t item, uint32_t length) {
  BYTE* block = m_records.InsertNew(1, static_cast<int>(length), -1, true, true);
  if (!block) return nullptr;
  WriteField(block, modelrec::Head::Category, category);
  WriteField(block, modelrec::Head::Item, item);
  WriteField(block, modelrec::Head::Length, length);
  WriteField(block, modelrec::Head::Tag, kModelRecordTag);
  return block;
}
