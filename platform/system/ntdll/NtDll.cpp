// NtDll.Dll: the numeric address parsers of the system, strict IPv4 (four decimal parts of
// 0-255) and IPv6 (the host's inet_pton). NTSTATUS answers: 0 success,
// STATUS_INVALID_PARAMETER otherwise.
#include <arpa/inet.h>

#include <cstdint>
#include <cstring>
#include <string>

#define NTAPI_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

constexpr int32_t kInvalidParameter = static_cast<int32_t>(0xC000000Du);  // an NTSTATUS is a LONG

// Copies the leading ASCII part of the text, so that no wider character is cut down to a
// misleading char. If end is given, it receives the place where the copy stopped: the terminator
// or the first unit from 0x80 up.
std::string Narrow(const char16_t* text, const char16_t** end) {
  std::string out;
  const char16_t* p = text;
  for (; *p && *p < 0x80; ++p) out += static_cast<char>(*p);
  if (end) *end = p;
  return out;
}

}  // namespace

NTAPI_EXPORT int32_t RtlIpv4StringToAddressW(const char16_t* text, uint8_t strict, const char16_t** end, void* address) {
  if (!text || !address) return kInvalidParameter;
  const std::string s = Narrow(text, end);
  if (!strict) return inet_pton(AF_INET, s.c_str(), address) == 1 ? 0 : kInvalidParameter;
  uint8_t bytes[4];
  size_t part = 0, i = 0;
  while (part < 4) {
    // Each part needs at least one digit, so "1..2.3" is refused.
    if (i >= s.size() || s[i] < '0' || s[i] > '9') return kInvalidParameter;
    unsigned value = 0;
    size_t digits = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9' && digits < 4) value = value * 10 + (s[i++] - '0'), ++digits;
    // Up to four digits are read so that a part that is too long shows: "0001" has the value 1 but
    // four digits, and is refused. "010" passes and is decimal 10.
    if (value > 255 || digits > 3) return kInvalidParameter;
    bytes[part++] = static_cast<uint8_t>(value);
    if (part < 4 && (i >= s.size() || s[i++] != '.')) return kInvalidParameter;
  }
  if (i != s.size()) return kInvalidParameter;
  // The bytes are gathered locally and copied last, so a refused text leaves the caller's address
  // untouched.
  std::memcpy(address, bytes, 4);
  return 0;
}

NTAPI_EXPORT int32_t RtlIpv6StringToAddressW(const char16_t* text, const char16_t** end, void* address) {
  if (!text || !address) return kInvalidParameter;
  const std::string s = Narrow(text, end);
  return inet_pton(AF_INET6, s.c_str(), address) == 1 ? 0 : kInvalidParameter;
}
