#include "store/ProfileItems.h"

#include <cstdio>
#include <cstring>
#include <set>

#include "fsmain/ApiCtrlSetCollection.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/PrinterData.h"
#include "printerdata/ProfileRecordsLayout.h"

namespace {

// The record's name field as text (at most its 31 characters).
std::string RecordName(const uint8_t* record) {
  const char* name = reinterpret_cast<const char*>(FieldBytes(record, profilerecord::Name));
  return std::string(name, strnlen(name, sizeof(decltype(profilerecord::Name)::type)));
}

uint32_t DevModeBytes(const DEVMODEW* devmode) {
  return devmode ? uint32_t{devmode->dmSize} + devmode->dmDriverExtra : 0;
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
  m_defaultRead = false;
  GetDefaultDevModeSize();
  return 0;
}

bool JWPROFQVP::DeleteValue(const char*, const char* valueName) { return m_values.Delete(valueName); }

uint32_t JWPROFQVP::GetValueSize(const char*, const char* valueName) { return m_values.Size(valueName); }

uint32_t JWPROFQVP::GetDefaultDevModeSize() {
  if (m_defaultRead) return static_cast<uint32_t>(m_defaultDevMode.size());
  m_defaultRead = true;
  m_defaultDevMode = ReadWholeItem(nullptr, 0, profileitems::kDefaultDevMode);
  // The stored item must be a whole DEVMODE; else the printer's own DEVMODE stands for it.
  const auto* stored = reinterpret_cast<const DEVMODEW*>(m_defaultDevMode.data());
  if (m_defaultDevMode.size() < sizeof(DEVMODEW) || DevModeBytes(stored) > m_defaultDevMode.size()) {
    m_defaultDevMode.clear();
    if (CApiPrinterData* pd = PrinterData()) {
      const DEVMODEW* printerDefault = pd->GetPrinterDefaultDevMode();
      const uint32_t bytes = DevModeBytes(printerDefault);
      if (bytes >= sizeof(DEVMODEW)) {
        const auto* first = reinterpret_cast<const uint8_t*>(printerDefault);
        m_defaultDevMode.assign(first, first + bytes);
      }
    }
  } else {
    m_defaultDevMode.resize(DevModeBytes(stored));
  }
  return m_defaultDevMode.empty() ? profileitems::kFallbackDevModeSize : static_cast<uint32_t>(m_defaultDevMode.size());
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
