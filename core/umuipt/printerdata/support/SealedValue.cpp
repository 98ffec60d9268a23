#include "printerdata/SealedValue.h"

#include <windows.h>

#include <string>

#include "printerdata/PlainText.h"
#include "win/dpapi.h"

namespace sealedvalue {

namespace {

// The value's name as the registry keeps it, bound to the blob as its entropy.
struct NameEntropy {
  explicit NameEntropy(const char* name) : wide(PlainWiden(name)) {}
  DATA_BLOB Blob() {
    return {static_cast<DWORD>(wide.size() * sizeof(char16_t)), reinterpret_cast<BYTE*>(wide.data())};
  }
  std::u16string wide;
};

}  // namespace

void Wipe(void* bytes, size_t size) {
  auto* p = static_cast<volatile uint8_t*>(bytes);
  for (size_t i = 0; i < size; ++i) p[i] = 0;
}

std::vector<uint8_t> Seal(const char* name, const void* plain, size_t size, Scope scope) {
  if (!name || !*name || (size && !plain) || size > kLargestBlob) return {};
  NameEntropy entropy(name);
  DATA_BLOB in{static_cast<DWORD>(size), static_cast<BYTE*>(const_cast<void*>(plain))}, extra = entropy.Blob(), out{};
  const DWORD flags = CRYPTPROTECT_UI_FORBIDDEN | (scope == Scope::kMachine ? CRYPTPROTECT_LOCAL_MACHINE : 0);
  if (!CryptProtectData(&in, nullptr, &extra, nullptr, nullptr, flags, &out)) return {};
  std::vector<uint8_t> sealed(out.pbData, out.pbData + out.cbData);
  LocalFree(out.pbData);
  return sealed;
}

bool Open(const char* name, const uint8_t* blob, size_t size, std::vector<uint8_t>* out) {
  if (!out) return false;
  out->clear();
  if (!name || !*name || !blob || size == 0 || size > kLargestBlob) return false;
  NameEntropy entropy(name);
  DATA_BLOB in{static_cast<DWORD>(size), const_cast<BYTE*>(blob)}, extra = entropy.Blob(), plain{};
  if (!CryptUnprotectData(&in, nullptr, &extra, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &plain)) return false;
  out->assign(plain.pbData, plain.pbData + plain.cbData);
  Wipe(plain.pbData, plain.cbData);
  LocalFree(plain.pbData);
  return true;
}

}  // namespace sealedvalue
