#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "platform/settings.h"
#include "strings/codepage.h"
#include "strings/text.h"
#include "win/system.h"

extern char** environ;

namespace {

// The value of a variable, matching its name without case; the Windows variables the
// host lacks get their Windows values.
std::optional<std::u16string> Lookup(std::u16string_view name) {
  if (name.empty()) return std::nullopt;
  std::string utf8 = plat::Utf16ToUtf8(name);
  if (const char* v = std::getenv(utf8.c_str())) return plat::Utf8ToUtf16(v);
  for (char** e = environ; e && *e; ++e) {
    const char* eq = std::strchr(*e, '=');
    if (eq && eq != *e && plat::EqualNoCase(plat::Utf8ToUtf16(std::string_view(*e, static_cast<size_t>(eq - *e))), name))
      return plat::Utf8ToUtf16(eq + 1);
  }
  if (plat::EqualNoCase(name, u"windir") || plat::EqualNoCase(name, u"SystemRoot")) return u"C:\\Windows";
  if (plat::EqualNoCase(name, u"SystemDrive")) return u"C:";
  if (plat::EqualNoCase(name, u"COMPUTERNAME")) return platform::ComputerName();
  if (plat::EqualNoCase(name, u"USERNAME")) return platform::CurrentUser();
  return std::nullopt;
}

std::u16string Expand(std::u16string_view source) {
  std::u16string out;
  size_t i = 0;
  while (i < source.size()) {
    size_t open = source.find(u'%', i);
    if (open == std::u16string_view::npos) break;
    size_t close = source.find(u'%', open + 1);
    if (close == std::u16string_view::npos) break;
    out.append(source.substr(i, open - i));
    auto value = Lookup(source.substr(open + 1, close - open - 1));
    if (value) {
      out.append(*value);
      i = close + 1;
    } else {
      // The closing % may open the next name.
      out.append(source.substr(open, close - open));
      i = close;
    }
  }
  out.append(source.substr(i));
  return out;
}

template <class C>
DWORD Deliver(const std::basic_string<C>& value, C* buffer, DWORD size, bool countTerminatorOnSuccess) {
  DWORD needed = static_cast<DWORD>(value.size() + 1);
  if (!buffer || size < needed) return needed;
  std::memcpy(buffer, value.c_str(), needed * sizeof(C));
  return countTerminatorOnSuccess ? needed : needed - 1;
}

template <class C>
std::basic_string<C> Out(const std::u16string& s) {
  if constexpr (std::is_same_v<C, char>) return plat::FromWide(s);
  else return s;
}

template <class C>
DWORD GetVariable(std::u16string_view name, C* buffer, DWORD size) {
  auto value = Lookup(name);
  if (!value) {
    SetLastError(ERROR_ENVVAR_NOT_FOUND);
    return 0;
  }
  return Deliver(Out<C>(*value), buffer, size, false);
}

BOOL SetVariable(std::u16string_view name, const std::optional<std::u16string>& value) {
  if (name.empty() || name.find(u'=') != std::u16string_view::npos) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::string n = plat::Utf16ToUtf8(name);
  int rc = value ? setenv(n.c_str(), plat::Utf16ToUtf8(*value).c_str(), 1) : unsetenv(n.c_str());
  if (rc != 0) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
  return TRUE;
}

}  // namespace

extern "C" {

DWORD WINAPI GetEnvironmentVariableW(LPCWSTR name, LPWSTR buffer, DWORD size) {
  return GetVariable(plat::WView(name), buffer, size);
}

DWORD WINAPI GetEnvironmentVariableA(LPCSTR name, LPSTR buffer, DWORD size) {
  return GetVariable(plat::ToWide(name ? name : ""), buffer, size);
}

BOOL WINAPI SetEnvironmentVariableW(LPCWSTR name, LPCWSTR value) {
  return SetVariable(plat::WView(name), value ? std::optional<std::u16string>(value) : std::nullopt);
}

BOOL WINAPI SetEnvironmentVariableA(LPCSTR name, LPCSTR value) {
  return SetVariable(plat::ToWide(name ? name : ""),
                     value ? std::optional<std::u16string>(plat::ToWide(value)) : std::nullopt);
}

DWORD WINAPI ExpandEnvironmentStringsW(LPCWSTR source, LPWSTR destination, DWORD size) {
  if (!source) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  return Deliver(Expand(plat::WView(source)), destination, size, true);
}

DWORD WINAPI ExpandEnvironmentStringsA(LPCSTR source, LPSTR destination, DWORD size) {
  if (!source) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  return Deliver(plat::FromWide(Expand(plat::ToWide(source))), destination, size, true);
}

}  // extern "C"
