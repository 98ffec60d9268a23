#include "job/RegistryValues.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

// Keeps a key's handle for one read.
class OpenedKey {
 public:
  OpenedKey(HKEY root, const char* key) { m_error = RegOpenKeyExA(root, key, 0, KEY_READ, &m_key); }
  ~OpenedKey() {
    if (m_error == ERROR_SUCCESS) RegCloseKey(m_key);
  }
  OpenedKey(const OpenedKey&) = delete;
  OpenedKey& operator=(const OpenedKey&) = delete;
  LONG Error() const { return m_error; }
  HKEY Key() const { return m_key; }

 private:
  HKEY m_key = nullptr;
  LONG m_error;
};

}  // namespace

// Answers false when the store could not answer (not kept: the next read asks again).
bool CRegistryValues::ReadFromStore(HKEY root, const char* key, const char* value, Value* out) {
  out->found = false;
  OpenedKey opened(root, key);
  if (opened.Error() == ERROR_FILE_NOT_FOUND) return true;
  if (opened.Error() != ERROR_SUCCESS) return false;
  // Most values are switches of a few bytes: one read, and a second only for a longer value.
  constexpr DWORD kFirstTry = 64;
  DWORD type = 0, got = kFirstTry;
  out->bytes.resize(kFirstTry);
  LONG e = RegQueryValueExA(opened.Key(), value, nullptr, &type, out->bytes.data(), &got);
  if (e == ERROR_MORE_DATA) {
    out->bytes.resize(got);
    e = RegQueryValueExA(opened.Key(), value, nullptr, &type, out->bytes.data(), &got);
  }
  if (e == ERROR_FILE_NOT_FOUND) return true;
  if (e != ERROR_SUCCESS || got > out->bytes.size()) return false;
  out->bytes.resize(got);
  out->found = true;
  return true;
}

bool CRegistryValues::Read(HKEY root, const char* key, const char* value, void* data, uint32_t* size) {
  if (!key || (!size && data)) return false;
  const char* name = value ? value : "";
  auto it = std::find_if(m_values.begin(), m_values.end(), [&](const Value& v) {
    return v.root == root && v.key == key && v.name == name;
  });
  if (it == m_values.end()) {
    try {
      Value read{root, key, name, false, {}};
      if (!ReadFromStore(root, key, value, &read)) return false;
      m_values.push_back(std::move(read));
      it = m_values.end() - 1;
    } catch (const std::bad_alloc&) {
      return false;
    }
  }
  if (!it->found) return false;
  if (!size) return true;  // whether the value is there
  const uint32_t length = static_cast<uint32_t>(it->bytes.size());
  if (data && *size < length) {
    *size = length;
    return false;
  }
  if (data && length) std::memcpy(data, it->bytes.data(), length);
  *size = length;
  return true;
}
