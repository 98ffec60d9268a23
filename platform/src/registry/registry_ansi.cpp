// The A forms of the registry API: names and string data converted between the ANSI code
// page and UTF-16 around the W forms.
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "registry/regapi.h"
#include "strings/codepage.h"
#include "win/registry.h"

namespace {

// Calls that only take names convert them and return the status of the matching W call. Calls that
// hand back names or data first read the full UTF-16 answer into local storage, convert it, and
// only then measure it against the caller's buffer, because the ANSI size is unknown until the
// conversion is done. Two retry loops do the reading, one sizing data and one sizing names, and
// value enumeration nests the second inside the first. Nothing is kept between calls.
std::u16string AnsiToWide(std::string_view s) { return plat::ToWide(s); }
std::string WideToAnsi(std::u16string_view s) { return plat::FromWide(s); }

// A name converted; null stays null.
class WideName {
 public:
  // Null and "" must stay apart: "" engages the optional and yields a pointer to an empty string,
  // while null leaves it disengaged.
  explicit WideName(LPCSTR name) {
    if (name) text_ = AnsiToWide(name);
  }
  // The pointer belongs to this object. A temporary WideName in a call's argument list lives until
  // that call returns, which is long enough for the forwarders below.
  LPCWSTR get() const { return text_ ? text_->c_str() : nullptr; }

 private:
  std::optional<std::u16string> text_;
};

std::vector<BYTE> WideDataToAnsi(const std::vector<BYTE>& data) {
  // Counts whole UTF-16 units, so an odd last byte is dropped: 5 bytes give 2 units.
  std::u16string text(data.size() / 2, u'\0');
  if (!text.empty()) std::memcpy(text.data(), data.data(), text.size() * 2);
  std::string ansi = WideToAnsi(text);
  return std::vector<BYTE>(ansi.begin(), ansi.end());
}

// Runs a W query that answers a type and data into a buffer of the size it asks for.
template <class Query>
LONG QueryWide(Query query, DWORD* type, std::vector<BYTE>* data) {
  for (;;) {
    DWORD size = 0;
    if (LONG rc = query(type, nullptr, &size)) return rc;
    data->assign(size, 0);
    LONG rc = query(type, data->data(), &size);
    // The value grew between the size query and the read, so ask for the size again.
    if (rc == ERROR_MORE_DATA) continue;
    // The second call may return fewer bytes than the first announced; the vector must end at the
    // real data.
    data->resize(size);
    return rc;
  }
}

// Runs a W enumeration call with name buffers grown until the name fits (a name that fits
// has its length, less than the capacity, written back).
template <class Enum>
LONG EnumWide(Enum call, std::u16string* name) {
  for (DWORD capacity = 256;; capacity *= 2) {
    name->assign(capacity, u'\0');
    DWORD length = capacity;
    LONG rc = call(name->data(), &length);
    // ERROR_MORE_DATA can mean a short name buffer or a short data buffer. Only an unchanged
    // length means the name did not fit, so 256 grows to 512 and so on, up to 1 << 20. With a
    // shorter length written back, the name fitted and the status goes out to QueryWide, which
    // resizes the data.
    if (rc == ERROR_MORE_DATA && length == capacity && capacity < (1u << 20)) continue;
    name->resize(rc ? 0 : length);
    return rc;
  }
}

LONG PutAnsiName(const std::string& name, LPSTR buffer, LPDWORD length) {
  // On entry *length is the capacity including the terminator, on success it becomes the length
  // without it: "abc" needs 4 and reports 3. When the name does not fit, buffer and length stay
  // untouched.
  if (name.size() + 1 > *length) return ERROR_MORE_DATA;
  std::memcpy(buffer, name.c_str(), name.size() + 1);
  *length = static_cast<DWORD>(name.size());
  return ERROR_SUCCESS;
}

}  // namespace

extern "C" {

LSTATUS WINAPI RegOpenKeyExA(HKEY key, LPCSTR subKey, DWORD options, REGSAM sam, PHKEY result) {
  return RegOpenKeyExW(key, WideName(subKey).get(), options, sam, result);
}

LSTATUS WINAPI RegOpenKeyA(HKEY key, LPCSTR subKey, PHKEY result) {
  return RegOpenKeyW(key, WideName(subKey).get(), result);
}

LSTATUS WINAPI RegCreateKeyExA(HKEY key, LPCSTR subKey, DWORD reserved, LPSTR, DWORD options, REGSAM sam,
                               const SECURITY_ATTRIBUTES* security, PHKEY result, LPDWORD disposition) {
  // The caller's class string is not passed on; the W form gets null for it.
  return RegCreateKeyExW(key, WideName(subKey).get(), reserved, nullptr, options, sam, security, result, disposition);
}

LSTATUS WINAPI RegCreateKeyA(HKEY key, LPCSTR subKey, PHKEY result) {
  return RegCreateKeyW(key, WideName(subKey).get(), result);
}

LSTATUS WINAPI RegQueryValueExA(HKEY key, LPCSTR valueName, LPDWORD reserved, LPDWORD type, LPBYTE data,
                                LPDWORD size) {
  if (reserved || (data && !size)) return ERROR_INVALID_PARAMETER;
  WideName name(valueName);
  // A local type, since the string check below needs it even when the caller passes a null type.
  DWORD t = 0;
  std::vector<BYTE> value;
  LONG rc = QueryWide([&](DWORD* ty, BYTE* d, DWORD* n) { return RegQueryValueExW(key, name.get(), nullptr, ty, d, n); },
                      &t, &value);
  if (rc) return rc;
  if (plat::reg::IsStringType(t)) value = WideDataToAnsi(value);
  return plat::reg::Deliver(t, value.data(), value.size(), type, data, size);
}

LSTATUS WINAPI RegSetValueExA(HKEY key, LPCSTR valueName, DWORD reserved, DWORD type, const BYTE* data, DWORD size) {
  WideName name(valueName);
  // Null data goes to the W form as it is, since no string view can be built over it.
  if (!plat::reg::IsStringType(type) || !data)
    return RegSetValueExW(key, name.get(), reserved, type, data, size);
  std::u16string text = AnsiToWide(std::string_view(reinterpret_cast<const char*>(data), size));
  // The size is in bytes again: "abc" with its terminator comes in as 4 bytes and is stored as 8.
  return RegSetValueExW(key, name.get(), reserved, type, reinterpret_cast<const BYTE*>(text.data()),
                        static_cast<DWORD>(text.size() * 2));
}

LSTATUS WINAPI RegDeleteValueA(HKEY key, LPCSTR valueName) { return RegDeleteValueW(key, WideName(valueName).get()); }

LSTATUS WINAPI RegGetValueA(HKEY key, LPCSTR subKey, LPCSTR valueName, DWORD flags, LPDWORD type, PVOID data,
                            LPDWORD size) {
  // Taken before Deliver, which receives the size pointer, so that the zeroing at the end covers
  // the buffer's original capacity.
  DWORD capacity = size ? *size : 0;
  WideName sub(subKey), name(valueName);
  DWORD t = 0;
  std::vector<BYTE> value;
  LONG rc = QueryWide(
      [&](DWORD* ty, BYTE* d, DWORD* n) {
        // The W form only sees the scratch vector, so zeroing on failure is withheld from it and
        // done on the caller's buffer below.
        return RegGetValueW(key, sub.get(), name.get(), flags & ~RRF_ZEROONFAILURE, ty, d, n);
      },
      &t, &value);
  if (!rc && plat::reg::IsStringType(t)) value = WideDataToAnsi(value);
  if (!rc) rc = plat::reg::Deliver(t, value.data(), value.size(), type, static_cast<LPBYTE>(data), size);
  // Runs after Deliver so that a failure there zeroes the buffer too. With a null size the
  // capacity is 0 and nothing is written.
  if (rc && (flags & RRF_ZEROONFAILURE) && data && capacity) std::memset(data, 0, capacity);
  return rc;
}

LSTATUS WINAPI RegDeleteKeyA(HKEY key, LPCSTR subKey) { return RegDeleteKeyW(key, WideName(subKey).get()); }

LSTATUS WINAPI RegDeleteTreeA(HKEY key, LPCSTR subKey) { return RegDeleteTreeW(key, WideName(subKey).get()); }

LSTATUS WINAPI RegEnumValueA(HKEY key, DWORD index, LPSTR name, LPDWORD nameLength, LPDWORD reserved, LPDWORD type,
                             LPBYTE data, LPDWORD size) {
  if (!name || !nameLength || reserved || (data && !size)) return ERROR_INVALID_PARAMETER;
  std::u16string wideName;
  DWORD t = 0;
  std::vector<BYTE> value;
  LONG rc = QueryWide(
      [&](DWORD* ty, BYTE* d, DWORD* n) {
        // Each data attempt repeats the whole name loop, so name, type and data come from the same
        // last call.
        return EnumWide(
            [&](LPWSTR buffer, LPDWORD length) { return RegEnumValueW(key, index, buffer, length, nullptr, ty, d, n); },
            &wideName);
      },
      &t, &value);
  if (rc) return rc;
  // The name goes out before the data: if it does not fit, no data is delivered, but if Deliver
  // fails, the name and its length are already written.
  if (LONG nameRc = PutAnsiName(WideToAnsi(wideName), name, nameLength)) return nameRc;
  if (plat::reg::IsStringType(t)) value = WideDataToAnsi(value);
  return plat::reg::Deliver(t, value.data(), value.size(), type, data, size);
}

LSTATUS WINAPI RegEnumKeyExA(HKEY key, DWORD index, LPSTR name, LPDWORD nameLength, LPDWORD reserved, LPSTR keyClass,
                             LPDWORD classLength, PFILETIME lastWrite) {
  if (!name || !nameLength || reserved || (keyClass && !classLength)) return ERROR_INVALID_PARAMETER;
  std::u16string wideName;
  FILETIME time{};
  LONG rc = EnumWide(
      [&](LPWSTR buffer, LPDWORD length) {
        return RegEnumKeyExW(key, index, buffer, length, nullptr, nullptr, nullptr, &time);
      },
      &wideName);
  if (rc) return rc;
  if (LONG nameRc = PutAnsiName(WideToAnsi(wideName), name, nameLength)) return nameRc;
  // The class is reported as empty. The capacity must be read before it is overwritten with 0
  // below, and a capacity of 0 has no room even for the terminator.
  if (keyClass && *classLength) keyClass[0] = 0;
  if (classLength) *classLength = 0;
  if (lastWrite) *lastWrite = time;
  return ERROR_SUCCESS;
}

LSTATUS WINAPI RegEnumKeyA(HKEY key, DWORD index, LPSTR name, DWORD nameSize) {
  // The length is written back into the by-value parameter, so the caller gets only the terminated
  // name.
  return RegEnumKeyExA(key, index, name, &nameSize, nullptr, nullptr, nullptr, nullptr);
}

LSTATUS WINAPI RegQueryInfoKeyA(HKEY key, LPSTR keyClass, LPDWORD classLength, LPDWORD reserved, LPDWORD subKeys,
                                LPDWORD maxSubKeyLength, LPDWORD maxClassLength, LPDWORD values,
                                LPDWORD maxValueNameLength, LPDWORD maxValueLength, LPDWORD securityDescriptorSize,
                                PFILETIME lastWrite) {
  if (keyClass && !classLength) return ERROR_INVALID_PARAMETER;
  LONG rc = RegQueryInfoKeyW(key, nullptr, nullptr, reserved, subKeys, maxSubKeyLength, maxClassLength, values,
                             maxValueNameLength, maxValueLength, securityDescriptorSize, lastWrite);
  if (rc) return rc;
  if (keyClass && *classLength) keyClass[0] = 0;
  if (classLength) *classLength = 0;
  return ERROR_SUCCESS;
}

}  // extern "C"
