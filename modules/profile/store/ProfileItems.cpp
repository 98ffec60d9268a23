#include "store/ProfileItems.h"

#include <winspool.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>

#include "fsmain/ApiCtrlSetCollection.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/PrinterData.h"
#include "printerdata/ProfileRecordsLayout.h"
#include "profile/ProfileLayout.h"

namespace {

// The record's name field as text (at most its 31 characters).
std::string RecordName(const uint8_t* record) {
  const char* name = reinterpret_cast<const char*>(FieldBytes(record, profilerecord::Name));
  return std::string(name, strnlen(name, sizeof(decltype(profilerecord::Name)::type)));
}

uint32_t DevModeBytes(const DEVMODEW* devmode) {
  return devmode ? uint32_t{devmode->dmSize} + devmode->dmDriverExtra : 0;
}

// Copies a text field of at most field bytes into a slot of slot bytes, terminated there.
void CopyToSlot(char* slot, size_t slotSize, const uint8_t* field, size_t fieldSize) {
  const char* text = reinterpret_cast<const char*>(field);
  const size_t length = std::min(strnlen(text, fieldSize), slotSize - 1);
  std::memcpy(slot, text, length);
  std::memset(slot + length, 0, slotSize - length);
}

void CopyNameAndComment(const uint8_t* nameField, const uint8_t* commentField, uint32_t index, char* names,
                        char* comments) {
  if (names)
    CopyToSlot(names + size_t{index} * profileitems::kNameSlot, profileitems::kNameSlot, nameField,
               sizeof(decltype(profilerecord::Name)::type));
  if (comments)
    CopyToSlot(comments + size_t{index} * profileitems::kCommentSlot, profileitems::kCommentSlot, commentField,
               sizeof(decltype(profilerecord::Comment)::type));
}

bool StartsWith(const std::u16string& text, const char16_t* prefix) {
  return text.compare(0, std::char_traits<char16_t>::length(prefix), prefix) == 0;
}

std::u16string WideField(const WCHAR* text) {
  if (!text) return {};
  const size_t length = std::char_traits<char16_t>::length(text);
  return std::u16string(text, std::min<size_t>(length, profileitems::kMaxNameChars - 1));
}

}  // namespace

JWPROFQVP::JWPROFQVP() = default;
JWPROFQVP::~JWPROFQVP() = default;

int JWPROFQVP::Init(HWND, const WCHAR* printerName, HANDLE printer, CApiCtrlSetCollection* host) {
  m_printerName = printerName ? printerName : u"";
  CApiPrinterData* pd = host ? host->GetPrinterData() : nullptr;
  if (!pd && printerName) {
    m_ownPrinterData = std::make_unique<CPrinterData>();
    HANDLE given = printer == INVALID_HANDLE_VALUE ? nullptr : printer;
    if (m_ownPrinterData->Initialize(given, printerName, kEnvironmentX64, true, true, nullptr))
      pd = m_ownPrinterData.get();
    else
      m_ownPrinterData.reset();
  }
  m_values = ProfileValues(pd);
  m_values.ReadSharedFlag();

  char language[16] = {};
  m_languageId = GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_IDEFAULTLANGUAGE, language, sizeof language) > 0
                     ? LanguageIdFor(static_cast<uint32_t>(std::strtoul(language, nullptr, 16)))
                     : 0;
  // The list's place as the rule puts it now (a printer whose data this user cannot write is
  // never probed with a test value).
  m_perUserList = m_values.PerUser();

  const std::vector<uint8_t> info = PrinterInfo2();
  m_remote = !info.empty() &&
             IsRemotePort(WideField(reinterpret_cast<const PRINTER_INFO_2W*>(info.data())->pPortName));
  m_keyName = KeyNameFor(m_printerName, m_remote);

  m_driverName.clear();
  m_profileCache.clear();
  m_profileCacheRead = false;
  m_defaultDevMode.clear();
  m_defaultRead = false;
  GetDefaultDevModeSize();
  return 0;
}

uint32_t JWPROFQVP::LanguageIdFor(uint32_t langId) {
  switch (langId) {
    case 0x0404:
    case 0x0C04:
    case 0x1404:
      return 193;
    case 0x0804:
    case 0x1004:
      return 192;
    default:
      return langId & 0xFF;
  }
}

bool JWPROFQVP::IsRemotePort(const std::u16string& port) {
  return StartsWith(port, u"\\\\") || StartsWith(port, u"http") || StartsWith(port, u"ipp");
}

std::u16string JWPROFQVP::KeyNameFor(const std::u16string& printerName, bool remote) {
  std::u16string key = printerName.substr(0, profileitems::kMaxNameChars - 1);
  if (remote) std::replace(key.begin(), key.end(), u'\\', u',');
  if (StartsWith(key, u"\\\\")) key.erase(0, key.rfind(u'\\') + 1);
  return key;
}

std::vector<uint8_t> JWPROFQVP::PrinterInfo2() const {
  CApiPrinterData* pd = PrinterData();
  HANDLE printer = pd ? pd->GetPrinterHandle() : nullptr;
  HANDLE opened = nullptr;
  if (!printer || printer == INVALID_HANDLE_VALUE) {
    std::u16string name = m_printerName;
    if (name.empty() || !OpenPrinterW(name.data(), &opened, nullptr)) return {};
    printer = opened;
  }
  std::vector<uint8_t> info;
  DWORD needed = 0;
  GetPrinterW(printer, 2, nullptr, 0, &needed);
  if (needed >= sizeof(PRINTER_INFO_2W)) {
    info.resize(needed);
    if (!GetPrinterW(printer, 2, info.data(), needed, &needed)) info.clear();
  }
  if (opened) ClosePrinter(opened);
  return info;
}

void JWPROFQVP::LoadDriverName() {
  m_driverName.clear();
  const std::vector<uint8_t> info = PrinterInfo2();
  if (info.empty()) return;
  const std::u16string wide = WideField(reinterpret_cast<const PRINTER_INFO_2W*>(info.data())->pDriverName);
  if (wide.empty()) return;
  char narrow[profileitems::kMaxNameChars] = {};
  const int got = WideCharToMultiByte(CP_ACP, 0, wide.c_str(), static_cast<int>(wide.size()), narrow,
                                      sizeof narrow - 1, nullptr, nullptr);
  if (got > 0) m_driverName.assign(narrow, static_cast<size_t>(got));
}

void JWPROFQVP::ReplaceInvalidFileNameChars(char* text, size_t capacity) {
  if (!text || capacity == 0) return;
  size_t length = strnlen(text, capacity);
  if (length == capacity) text[--length] = 0;
  for (size_t i = 0; i < length; ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c < 0x20 || std::strchr("/\\:\"<>|*?", c)) text[i] = '_';
  }
  for (size_t i = 0; i < length;) {
    size_t end = i;
    while (end < length && text[end] == '.') ++end;
    if (end - i >= 2) std::fill(text + i, text + end, '_');
    i = end > i ? end : i + 1;
  }
}

void JWPROFQVP::FillProfileCache() {
  if (m_profileCacheRead) return;
  m_profileCacheRead = true;
  CApiPrinterData* pd = PrinterData();
  if (!pd) return;
  const auto read = [&](const char* name, void* data, uint32_t* size) {
    return m_perUserList ? pd->GetUserValue(name, data, size) : pd->GetPrinterDataValue(name, data, size);
  };
  uint32_t count = 0, size = sizeof count;
  if (!read(profilevalues::kProfileCount, &count, &size) || size != sizeof count || count == 0) return;
  // The records are taken from the data as stored, never from a size the count makes up.
  size = 0;
  read(profilevalues::kProfileData, nullptr, &size);
  if (size == 0) return;
  std::vector<uint8_t> data(size);
  if (!read(profilevalues::kProfileData, data.data(), &size)) return;
  data.resize(std::min<size_t>(size, data.size()));
  for (size_t at = 0; at + profilerecord::kSize <= data.size() && m_profileCache.size() < count;
       at += profilerecord::kSize)
    m_profileCache.emplace_back(data.begin() + static_cast<std::ptrdiff_t>(at),
                                data.begin() + static_cast<std::ptrdiff_t>(at + profilerecord::kSize));
}

int JWPROFQVP::GetProfileNames(char* names, char* comments, uint32_t slots) {
  FillProfileCache();
  for (uint32_t i = 0; i < m_profileCache.size() && i < slots; ++i)
    CopyNameAndComment(FieldBytes(m_profileCache[i].data(), profilerecord::Name),
                       FieldBytes(m_profileCache[i].data(), profilerecord::Comment), i, names, comments);
  return static_cast<int>(m_profileCache.size());
}

const uint8_t* JWPROFQVP::FindCachedProfile(const char* name) {
  if (!name) return nullptr;
  FillProfileCache();
  for (auto it = m_profileCache.rbegin(); it != m_profileCache.rend(); ++it)
    if (RecordName(it->data()) == name) return it->data();
  return nullptr;
}

bool JWPROFQVP::ReadProfileList(void* buffer, uint32_t capacity, uint32_t* count) const {
  if (buffer) {
    uint32_t got = 0;
    return m_values.Read(profilevalues::kProfileData, buffer, capacity, &got) && got > 0;
  }
  if (!count) return false;
  *count = m_values.Size(profilevalues::kProfileData) / profilerecord::kSize;
  return true;
}

int JWPROFQVP::ListFileEntries(const std::vector<uint8_t>* file, char* names, char* comments, uint32_t slots) {
  if (!file) return -1;
  if (file->size() < qvpheader::kSize) return 0;
  uint8_t header[qvpheader::kSize];
  std::memcpy(header, file->data(), sizeof header);
  header[3] = 0;
  if (std::memcmp(header, qvpheader::kMagic, sizeof qvpheader::kMagic) != 0) return 0;
  const int count = ReadField(header, qvpheader::EntryCount);
  size_t at = qvpheader::kSize;
  int listed = 0;
  for (; listed < count; ++listed) {
    if (file->size() - at < qvpentry::kSize) break;
    const uint8_t* entry = file->data() + at;
    const uint64_t data = uint64_t{ReadField(entry, qvpentry::ScalarLength)} + ReadField(entry, qvpentry::BlobLength) +
                          ReadField(entry, qvpentry::ItemLength) + ReadField(entry, qvpentry::SetupLength);
    if (data > file->size() - at - qvpentry::kSize) break;
    if (static_cast<uint32_t>(listed) < slots)
      CopyNameAndComment(FieldBytes(entry, qvpentry::Name), FieldBytes(entry, qvpentry::Comment),
                         static_cast<uint32_t>(listed), names, comments);
    at += qvpentry::kSize + static_cast<size_t>(data);
  }
  return listed;
}

bool JWPROFQVP::DeleteValue(const char*, const char* valueName) { return m_values.Delete(valueName); }

uint32_t JWPROFQVP::GetValueSize(const char*, const char* valueName) { return m_values.Size(valueName); }

uint32_t JWPROFQVP::GetDefaultDevModeSize() {
  if (m_defaultRead) return m_defaultSize;
  m_defaultRead = true;
  CApiPrinterData* pd = PrinterData();
  // A printer that was never opened has nothing that could come later: one try.
  const int tries = pd ? profileitems::kDevModeSizeTries : 1;
  for (int attempt = 0; attempt < tries && m_defaultDevMode.empty(); ++attempt) {
    if (attempt) Sleep(profileitems::kDevModeSizeWaitMs);
    // The stored item must be a whole DEVMODE; else the printer's own DEVMODE stands for it.
    std::vector<uint8_t> stored = ReadWholeItem(nullptr, 0, profileitems::kDefaultDevMode);
    const auto* head = reinterpret_cast<const DEVMODEW*>(stored.data());
    if (stored.size() >= sizeof(DEVMODEW) && DevModeBytes(head) <= stored.size()) {
      stored.resize(DevModeBytes(head));
      m_defaultDevMode = std::move(stored);
      break;
    }
    const DEVMODEW* printerDefault = pd ? pd->GetPrinterDefaultDevMode() : nullptr;
    const uint32_t bytes = DevModeBytes(printerDefault);
    if (bytes >= sizeof(DEVMODEW)) {
      const auto* first = reinterpret_cast<const uint8_t*>(printerDefault);
      m_defaultDevMode.assign(first, first + bytes);
    }
  }
  m_defaultSize =
      m_defaultDevMode.empty() ? profileitems::kFallbackDevModeSize : static_cast<uint32_t>(m_defaultDevMode.size());
  return m_defaultSize;
}

std::string JWPROFQVP::IndexName(int number) {
  char name[32];
  std::snprintf(name, sizeof name, "QVP_%04d", number);
  return name;
}

std::string JWPROFQVP::ItemValueName(int number, const char* itemName) {
  return IndexName(number) + "_" + (itemName ? itemName : "");
}

bool JWPROFQVP::IsItemName(const char* itemName) {
  if (!itemName) return false;
  const size_t length = std::strlen(itemName);
  return length >= 1 && length <= profileitems::kMaxItemName && !std::strstr(itemName, "QVP_");
}

int JWPROFQVP::Resolve(const char* profileName, int number) const {
  return number == -1 ? GetProfileNumber(profileName) : number;
}

uint32_t JWPROFQVP::ReadItem(const char* profileName, int number, const char* itemName, void* data,
                             uint32_t capacity, uint32_t* type) {
  if (!IsItemName(itemName)) return 0;
  const std::string value = ItemValueName(Resolve(profileName, number), itemName);
  const uint32_t size = m_values.Size(value.c_str());
  if (size == 0 || !data) return size;
  uint32_t got = 0;
  if (!m_values.Read(value.c_str(), data, capacity, &got)) return 0;
  // The per-user store keeps no type.
  if (type) *type = m_values.PerUser() ? 0 : REG_BINARY;
  return got;
}

std::vector<uint8_t> JWPROFQVP::ReadWholeItem(const char* profileName, int number, const char* itemName) const {
  if (!IsItemName(itemName)) return {};
  return m_values.ReadAll(ItemValueName(Resolve(profileName, number), itemName).c_str());
}

bool JWPROFQVP::WriteItem(const char* profileName, int number, const char* itemName, const void* data,
                          uint32_t size, uint32_t type) {
  if (!IsItemName(itemName) || (size && !data)) return false;
  const int n = Resolve(profileName, number);
  const std::string indexName = IndexName(n);
  std::vector<uint8_t> index = m_values.ReadAll(indexName.c_str());
  index.resize(index.size() / profileindex::kSize * profileindex::kSize);
  bool found = false;
  for (size_t at = 0; at < index.size(); at += profileindex::kSize) {
    const char* name = reinterpret_cast<const char*>(FieldBytes(&index[at], profileindex::Name));
    if (strnlen(name, sizeof(decltype(profileindex::Name)::type)) == std::strlen(itemName) &&
        std::strncmp(name, itemName, std::strlen(itemName)) == 0) {
      WriteField(&index[at], profileindex::Size, size);
      found = true;
      break;
    }
  }
  if (!found) {
    if (index.size() / profileindex::kSize >= profileitems::kMaxItems) return false;
    const size_t at = index.size();
    index.resize(at + profileindex::kSize);
    std::memcpy(FieldBytes(&index[at], profileindex::Name), itemName, std::strlen(itemName));
    WriteField(&index[at], profileindex::Type, type);
    WriteField(&index[at], profileindex::Size, size);
  }
  if (!m_values.Write(indexName.c_str(), REG_BINARY, index.data(), static_cast<uint32_t>(index.size()))) return false;
  return m_values.Write(ItemValueName(n, itemName).c_str(), type, data, size);
}

std::vector<std::string> JWPROFQVP::EnumProfileItems(const char* profileName, int number) const {
  const std::vector<uint8_t> index = m_values.ReadAll(IndexName(Resolve(profileName, number)).c_str());
  std::vector<std::string> names;
  for (size_t at = 0; at + profileindex::kSize <= index.size() && names.size() < profileitems::kMaxItems;
       at += profileindex::kSize) {
    const char* name = reinterpret_cast<const char*>(FieldBytes(&index[at], profileindex::Name));
    names.emplace_back(name, strnlen(name, sizeof(decltype(profileindex::Name)::type)));
  }
  return names;
}

uint32_t JWPROFQVP::ItemType(int number, const char* itemName) const {
  const std::vector<uint8_t> index = m_values.ReadAll(IndexName(number).c_str());
  for (size_t at = 0; itemName && at + profileindex::kSize <= index.size(); at += profileindex::kSize) {
    const char* name = reinterpret_cast<const char*>(FieldBytes(&index[at], profileindex::Name));
    if (strnlen(name, sizeof(decltype(profileindex::Name)::type)) == std::strlen(itemName) &&
        std::strncmp(name, itemName, std::strlen(itemName)) == 0)
      return ReadField(&index[at], profileindex::Type);
  }
  return REG_BINARY;
}

bool JWPROFQVP::DeleteProfileItems(const char* profileName, int number) {
  const int n = Resolve(profileName, number);
  bool ok = true;
  for (const std::string& item : EnumProfileItems(nullptr, n))
    if (IsItemName(item.c_str())) ok = m_values.Delete(ItemValueName(n, item.c_str()).c_str()) && ok;
  return m_values.Delete(IndexName(n).c_str()) && ok;
}

std::vector<uint8_t> JWPROFQVP::GetProfileDevMode(const char* profileName) const {
  return ReadWholeItem(profileName, -1, profileitems::kDefaultDevMode);
}

std::vector<std::vector<uint8_t>> JWPROFQVP::ReadProfileRecords() const {
  uint32_t count = 0;
  if (!m_values.ReadDword(profilevalues::kProfileCount, &count)) return {};
  const std::vector<uint8_t> data = m_values.ReadAll(profilevalues::kProfileData);
  std::vector<std::vector<uint8_t>> records;
  for (size_t at = 0; at + profilerecord::kSize <= data.size() && records.size() < count; at += profilerecord::kSize)
    records.emplace_back(data.begin() + static_cast<std::ptrdiff_t>(at),
                         data.begin() + static_cast<std::ptrdiff_t>(at + profilerecord::kSize));
  return records;
}

int JWPROFQVP::GetProfileNumber(const char* name) const {
  if (!name) return 0;
  for (const auto& record : ReadProfileRecords())
    if (RecordName(record.data()) == name) return ReadField(record.data(), profilerecord::Number);
  return 0;
}

int JWPROFQVP::GetFreeProfileNumber() const {
  std::set<int> used;
  for (const auto& record : ReadProfileRecords()) used.insert(ReadField(record.data(), profilerecord::Number));
  int n = 1;
  while (used.count(n)) ++n;
  return n;
}
