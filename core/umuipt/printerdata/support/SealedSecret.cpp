#include "printerdata/SealedSecret.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "printerdata/ApiPrinterData.h"
#include "printerdata/DebugMessage.h"
#include "win/dpapi.h"

namespace sealedsecret {

namespace {

constexpr char kTag[] = "ZDP1";  // the blob's version tag (win/dpapi.h)

DATA_BLOB Entropy(std::u16string_view name) {
  return {static_cast<DWORD>(name.size() * sizeof(char16_t)),
          reinterpret_cast<BYTE*>(const_cast<char16_t*>(name.data()))};
}

}  // namespace

bool IsSealed(const void* bytes, size_t size) {
  return bytes && size >= sizeof kTag - 1 && std::memcmp(bytes, kTag, sizeof kTag - 1) == 0;
}

bool IsElsewhereMarker(const void* field, size_t size) {
  if (!field || size < sizeof kElsewhereMarker) return false;
  const auto* bytes = static_cast<const uint8_t*>(field);
  if (std::memcmp(bytes, kElsewhereMarker, sizeof kElsewhereMarker) != 0) return false;
  for (size_t i = sizeof kElsewhereMarker; i < size; ++i)
    if (bytes[i]) return false;
  return true;
}

void WriteElsewhereMarker(void* field, size_t size) {
  if (!field || size < sizeof kElsewhereMarker) return;
  std::memset(field, 0, size);
  std::memcpy(field, kElsewhereMarker, sizeof kElsewhereMarker);
}

bool Seal(const void* plain, size_t size, Scope scope, std::u16string_view name, std::vector<uint8_t>* out,
          const char* operation) {
  out->clear();
  DATA_BLOB in{static_cast<DWORD>(size), static_cast<BYTE*>(const_cast<void*>(plain))}, entropy = Entropy(name), sealed{};
  const DWORD flags = CRYPTPROTECT_UI_FORBIDDEN | (scope == Scope::kMachine ? CRYPTPROTECT_LOCAL_MACHINE : 0);
  // An empty secret is sealed as well: what is stored never tells whether there is one.
  BYTE none = 0;
  if (size == 0) in.pbData = &none;
  if (!CryptProtectData(&in, nullptr, &entropy, nullptr, nullptr, flags, &sealed)) {
    debugmsg::Failure(operation, "the secret cannot be sealed");
    return false;
  }
  out->assign(sealed.pbData, sealed.pbData + sealed.cbData);
  LocalFree(sealed.pbData);
  return true;
}

namespace {

bool TryOpen(const void* blob, size_t size, std::u16string_view name, std::vector<uint8_t>* out) {
  out->clear();
  DATA_BLOB in{static_cast<DWORD>(size), static_cast<BYTE*>(const_cast<void*>(blob))}, entropy = Entropy(name), plain{};
  if (!IsSealed(blob, size) ||
      !CryptUnprotectData(&in, nullptr, &entropy, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &plain))
    return false;
  out->assign(plain.pbData, plain.pbData + plain.cbData);
  Wipe(plain.pbData, plain.cbData);
  LocalFree(plain.pbData);
  return true;
}

}  // namespace

bool Open(const void* blob, size_t size, std::u16string_view name, std::vector<uint8_t>* out, const char* operation) {
  if (TryOpen(blob, size, name, out)) return true;
  debugmsg::Failure(operation, "the stored secret does not open for this user");
  return false;
}

bool OpenInField(const void* field, size_t size, std::u16string_view name, std::vector<uint8_t>* out,
                 const char* operation) {
  out->clear();
  const auto* bytes = static_cast<const uint8_t*>(field);
  size_t end = size;
  while (end > 0 && bytes[end - 1] == 0) --end;
  for (size_t length = std::max(end, kOverhead); IsSealed(field, size) && length <= size; ++length)
    if (TryOpen(field, length, name, out)) return true;
  debugmsg::Failure(operation, "the stored secret does not open for this user");
  return false;
}

void Wipe(void* bytes, size_t size) {
  volatile uint8_t* p = static_cast<volatile uint8_t*>(bytes);
  for (size_t i = 0; i < size; ++i) p[i] = 0;
}

std::u16string Name(std::string_view ascii) { return std::u16string(ascii.begin(), ascii.end()); }

}  // namespace sealedsecret

namespace sealedsecret {

bool OpenPrinterValue(CApiPrinterData* data, const std::string& name, uint32_t largest, std::vector<uint8_t>* out,
                      const char* operation) {
  out->clear();
  uint32_t size = 0;
  if (data) data->GetPrinterDataValue(name.c_str(), nullptr, &size);
  std::vector<uint8_t> sealed(size, 0);
  if (size == 0 || size > largest || !data->GetPrinterDataValue(name.c_str(), sealed.data(), &size)) {
    debugmsg::Failure(operation, "the sealed value is missing", name.c_str());
    return false;
  }
  return Open(sealed.data(), size, Name(name), out, operation);
}

void PutOrMark(const uint8_t* stored, size_t storedSize, void* field, size_t fieldSize) {
  if (!field) return;
  std::memset(field, 0, fieldSize);
  bool any = false;
  for (size_t i = 0; stored && i < storedSize && !any; ++i) any = stored[i] != 0;
  if (!any) return;
  if (storedSize <= fieldSize) {
    if (stored && storedSize) std::memcpy(field, stored, storedSize);
  } else {
    WriteElsewhereMarker(field, fieldSize);
  }
}

}  // namespace sealedsecret
