#include "win/system.h"

#include <cstring>
#include <string>

#include "platform/settings.h"
#include "strings/codepage.h"

namespace {

// Copies text and its terminator when size (units, terminator included) allows.
template <class C>
bool CopyOut(const std::basic_string<C>& text, C* buffer, DWORD size) {
  if (!buffer || size < text.size() + 1) return false;
  std::memcpy(buffer, text.c_str(), (text.size() + 1) * sizeof(C));
  return true;
}

template <class C>
BOOL UserName(const std::basic_string<C>& name, C* buffer, LPDWORD size) {
  if (!size) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  bool ok = CopyOut(name, buffer, *size);
  *size = static_cast<DWORD>(name.size() + 1);
  if (!ok) SetLastError(ERROR_INSUFFICIENT_BUFFER);
  return ok ? TRUE : FALSE;
}

template <class C>
BOOL ComputerNameOut(const std::basic_string<C>& name, C* buffer, LPDWORD size) {
  if (!size) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (!CopyOut(name, buffer, *size)) {
    *size = static_cast<DWORD>(name.size() + 1);
    SetLastError(ERROR_BUFFER_OVERFLOW);
    return FALSE;
  }
  *size = static_cast<DWORD>(name.size());
  return TRUE;
}

// Fills the common head of the four version structures; answers whether the size names
// an EX structure, or false with an error when it names none.
template <class Info, class InfoEx>
bool FillVersion(Info* info, bool& ex) {
  if (!info || (info->dwOSVersionInfoSize != sizeof(Info) && info->dwOSVersionInfoSize != sizeof(InfoEx))) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return false;
  }
  ex = info->dwOSVersionInfoSize == sizeof(InfoEx);
  platform::OsVersion v = platform::CurrentOsVersion();
  DWORD size = info->dwOSVersionInfoSize;
  std::memset(info, 0, size);
  info->dwOSVersionInfoSize = size;
  info->dwMajorVersion = v.major;
  info->dwMinorVersion = v.minor;
  info->dwBuildNumber = v.build;
  info->dwPlatformId = v.platformId;
  if (ex) reinterpret_cast<InfoEx*>(info)->wProductType = v.productType;
  return true;
}

}  // namespace

extern "C" {

BOOL WINAPI GetUserNameW(LPWSTR buffer, LPDWORD size) { return UserName(platform::CurrentUser(), buffer, size); }

BOOL WINAPI GetUserNameA(LPSTR buffer, LPDWORD size) {
  return UserName(plat::FromWide(platform::CurrentUser()), buffer, size);
}

BOOL WINAPI GetComputerNameW(LPWSTR buffer, LPDWORD size) {
  return ComputerNameOut(platform::ComputerName(), buffer, size);
}

BOOL WINAPI GetComputerNameA(LPSTR buffer, LPDWORD size) {
  return ComputerNameOut(plat::FromWide(platform::ComputerName()), buffer, size);
}

BOOL WINAPI GetVersionExW(LPOSVERSIONINFOW info) {
  bool ex = false;
  return FillVersion<OSVERSIONINFOW, OSVERSIONINFOEXW>(info, ex) ? TRUE : FALSE;
}

BOOL WINAPI GetVersionExA(LPOSVERSIONINFOA info) {
  bool ex = false;
  return FillVersion<OSVERSIONINFOA, OSVERSIONINFOEXA>(info, ex) ? TRUE : FALSE;
}

DWORD WINAPI GetVersion() {
  platform::OsVersion v = platform::CurrentOsVersion();
  DWORD platformBit = v.platformId == VER_PLATFORM_WIN32_NT ? 0 : 0x80000000u;
  return (v.major & 0xFF) | ((v.minor & 0xFF) << 8) | ((v.build & 0x7FFF) << 16) | platformBit;
}

int WINAPI MulDiv(int number, int numerator, int denominator) {
  if (denominator == 0) return -1;
  int64_t product = static_cast<int64_t>(number) * numerator;
  bool negative = (product < 0) != (denominator < 0);
  uint64_t p = product < 0 ? 0 - static_cast<uint64_t>(product) : static_cast<uint64_t>(product);
  uint64_t d = denominator < 0 ? 0 - static_cast<uint64_t>(static_cast<int64_t>(denominator))
                               : static_cast<uint64_t>(denominator);
  uint64_t q = (p + d / 2) / d;
  if (negative ? q > 0x80000000ull : q > 0x7FFFFFFFull) return -1;
  return negative ? static_cast<int>(-static_cast<int64_t>(q)) : static_cast<int>(q);
}

}  // extern "C"
