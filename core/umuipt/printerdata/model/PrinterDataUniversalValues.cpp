// Small operations of the universal driver and the printer chooser: the IPv4 address test,
// the printer values "UniversalOEMID" and "UniversalSupportedDevice", the default universal
// model file, the printer name in a user key, the saved DEVMODE copy and the generic-driver
// test.
#include <winsock2.h>

#include <cstddef>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "printerdata/PrinterData.h"

namespace {

constexpr int kUnknownOEMID = 9999;

bool ContainsCase(const WCHAR* text, const char16_t* part) {
  return text && std::u16string_view(text).find(part) != std::u16string_view::npos;
}

bool EqualsNoCase(const WCHAR* text, const char* ascii) {
  if (!text) return false;
  for (; *ascii; ++text, ++ascii) {
    const auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; };
    if (lower(*text) != lower(static_cast<char16_t>(*ascii))) return false;
  }
  return *text == 0;
}

}  // namespace

bool CPrinterData::IsValidIPv4Address(const char* text) {
  if (!text) return false;
  const ULONG address = inet_addr(text);
  return address != INADDR_NONE && address != 0;
}

bool CPrinterData::IsGenericDriver() { return ContainsCase(GetDriverName(), u"Generic"); }

bool CPrinterData::SetUniversalOEMID(int id) {
  const DWORD value = static_cast<DWORD>(id);
  return SetPrinterDataValue("UniversalOEMID", REG_DWORD, &value, sizeof value);
}

bool CPrinterData::SetUniversalSupportedDevice(int value) {
  const DWORD stored = static_cast<DWORD>(value);
  return SetPrinterDataValue("UniversalSupportedDevice", REG_DWORD, &stored, sizeof stored);
}

int CPrinterData::GetUniversalOEMID() {
  DWORD stored = kUnknownOEMID;
  uint32_t size = sizeof stored;
  if (!GetPrinterDataValue("UniversalOEMID", &stored, &size) || size != sizeof stored) stored = kUnknownOEMID;
  if (static_cast<int>(stored) != kUnknownOEMID) return static_cast<int>(stored);

  uint32_t needed = 0;
  GetPrinterDriverInfo(2, nullptr, 0, &needed);
  if (!needed) return kUnknownOEMID;
  std::unique_ptr<BYTE[]> buffer(new (std::nothrow) BYTE[needed]);
  if (!buffer || !GetPrinterDriverInfo(2, buffer.get(), needed, &needed)) return kUnknownOEMID;
  const WCHAR* dataFile = reinterpret_cast<DRIVER_INFO_2W*>(buffer.get())->pDataFile;
  int id = kUnknownOEMID;
  if (ContainsCase(dataFile, u"ZEZUR10.MDX") || ContainsCase(dataFile, u"ZEZUR20.MDX")) id = 0;
  else if (ContainsCase(dataFile, u"ZEZUR30.MDX") || ContainsCase(dataFile, u"ZEZUR40.MDX")) id = 2;
  else if (ContainsCase(dataFile, u"ZEZUR50.MDX") || ContainsCase(dataFile, u"ZEZUR60.MDX")) id = 1;
  SetUniversalOEMID(id);
  return id;
}

const WCHAR* CPrinterData::SetDefaultUniversalModelFile() {
  const WCHAR* driver = GetDriverName();
  const char16_t* file = u"";
  if (EqualsNoCase(driver, "VI ZUDORU for Universal Printing")) {
    file = GetUniversalColorMode() ? u"ZEZUR20.MDX" : u"ZEZUR10.MDX";
  } else if (ContainsCase(driver, u"Universal Printing System")) {
    const bool colour = GetUniversalColorMode();
    if (GetUniversalOEMID() == 1) file = colour ? u"ZEZUR60.MDX" : u"ZEZUR50.MDX";
    else file = colour ? u"ZEZUR40.MDX" : u"ZEZUR30.MDX";
  }
  const std::u16string path = std::u16string(GetDriverDirectory()) + file;
  // A path that does not fit the buffer is refused: the path stays empty.
  m_szModelFileName[0] = 0;
  if (path.size() < kNameLength) std::memcpy(m_szModelFileName, path.c_str(), (path.size() + 1) * sizeof(WCHAR));
  return m_szModelFileName;
}

bool CPrinterData::WritePrinterNameToUserKey(const char* keyPath, const char* valueName) {
  if (!keyPath) return false;
  std::u16string name(GetRegistryPrinterName());
  for (char16_t& c : name)
    if (c == u'\\') c = u',';
  HKEY key = nullptr;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, keyPath, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key,
                      nullptr) != ERROR_SUCCESS)
    return false;
  WCHAR wideValue[kNameLength] = {};
  bool ok = !valueName || MultiByteToWideChar(CP_ACP, 0, valueName, -1, wideValue, kNameLength) != 0;
  ok = ok && RegSetValueExW(key, wideValue, 0, REG_SZ, reinterpret_cast<const BYTE*>(name.c_str()),
                            static_cast<DWORD>((name.size() + 1) * sizeof(WCHAR))) == ERROR_SUCCESS;
  RegCloseKey(key);
  return ok;
}

uint32_t CPrinterData::SaveDevModeCopy() {
  if (m_pDevModeCopy) return ERROR_SUCCESS;
  const DEVMODEW* current = GetDevMode();
  // Without a current DEVMODE there is nothing to copy.
  if (!current || current->dmSize < offsetof(DEVMODEW, dmDriverExtra) + sizeof(WORD)) return ERROR_INVALID_DATA;
  const size_t size = static_cast<size_t>(current->dmSize) + current->dmDriverExtra;
  BYTE* copy = new (std::nothrow) BYTE[size];
  if (!copy) return ERROR_NOT_ENOUGH_MEMORY;
  std::memcpy(copy, current, size);
  m_pDevModeCopy = reinterpret_cast<DEVMODEW*>(copy);
  return ERROR_SUCCESS;
}

const DEVMODEW* CPrinterData::GetDevModeCopy() { return m_pDevModeCopy; }
