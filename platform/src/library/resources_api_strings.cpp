// LoadStringW/A: strings of a module's STRINGTABLE. An RT_STRING resource named n holds the
// strings n*16-16 .. n*16-1, each a u16 length in UTF-16 units followed by that many units
// (no terminator); an absent string has length 0.
#include <algorithm>
#include <cstring>
#include <string>

#include "library/resources_api.h"
#include "win/resources.h"
#include "win/strings.h"

namespace {

// The text of string id: its address inside the resource and its length; false when the
// block or the string is missing or the block is shorter than its lengths claim.
bool FindString(HINSTANCE instance, UINT id, const WCHAR** text, int* length) {
  plat::ResourceId type{6, {}};
  plat::ResourceId block{(id >> 4) + 1, {}};
  HRSRC resource = plat::FindModuleResource(instance, type, block, 0);
  const uint8_t* data = nullptr;
  uint32_t size = 0;
  if (!resource || !plat::ResourceBytes(resource, &data, &size)) return false;
  uint32_t at = 0;
  for (UINT index = 0;; ++index) {
    if (size < 2 || at > size - 2) return false;
    uint16_t units;
    std::memcpy(&units, data + at, 2);
    at += 2;
    if (units > (size - at) / 2) return false;
    if (index == (id & 15)) {
      if (units == 0) return false;
      *text = reinterpret_cast<const WCHAR*>(data + at);
      *length = units;
      return true;
    }
    at += units * 2u;
  }
}

}  // namespace

extern "C" {

int WINAPI LoadStringW(HINSTANCE instance, UINT id, LPWSTR buffer, int bufferMax) {
  if (!buffer || bufferMax < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const WCHAR* text = nullptr;
  int length = 0;
  bool found = FindString(instance, id, &text, &length);
  if (bufferMax == 0) {
    if (!found) return 0;
    std::memcpy(buffer, &text, sizeof text);
    return length;
  }
  int n = found ? std::min(length, bufferMax - 1) : 0;
  if (n) std::memcpy(buffer, text, static_cast<size_t>(n) * sizeof(WCHAR));
  buffer[n] = 0;
  return n;
}

int WINAPI LoadStringA(HINSTANCE instance, UINT id, LPSTR buffer, int bufferMax) {
  if (!buffer || bufferMax <= 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  buffer[0] = 0;
  const WCHAR* text = nullptr;
  int length = 0;
  if (!FindString(instance, id, &text, &length)) return 0;
  int need = WideCharToMultiByte(CP_ACP, 0, text, length, nullptr, 0, nullptr, nullptr);
  if (need <= 0) return 0;
  std::string narrow(static_cast<size_t>(need), '\0');
  WideCharToMultiByte(CP_ACP, 0, text, length, narrow.data(), need, nullptr, nullptr);
  int n = std::min(need, bufferMax - 1);
  std::memcpy(buffer, narrow.data(), static_cast<size_t>(n));
  buffer[n] = 0;
  return n;
}

}  // extern "C"
