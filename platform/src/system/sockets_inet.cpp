// inet_addr: the Internet dot notation, parsed here so that the address rules are the
// Windows ones on every host.
#include <cstdint>

#include "winsock2.h"

namespace {

// One numeric part at *p in the base its prefix gives; false without a digit, with a digit
// the base does not allow, or above 0xFFFFFFFF.
bool ParsePart(const char*& p, uint64_t* value) {
  uint64_t base = 10;
  if (*p == '0') {
    base = 8;
    if (p[1] == 'x' || p[1] == 'X') {
      base = 16;
      p += 2;
      if (!*p || *p == '.' || *p == ' ' || *p == '\t') return false;
    }
  }
  uint64_t v = 0;
  const char* start = p;
  for (;; ++p) {
    int digit;
    char c = *p;
    if (c >= '0' && c <= '9') digit = c - '0';
    else if (base == 16 && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    else if (base == 16 && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    else break;
    if (static_cast<uint64_t>(digit) >= base) return false;
    v = v * base + static_cast<uint64_t>(digit);
    if (v > 0xFFFFFFFFu) return false;
  }
  *value = v;
  return p != start;
}

}  // namespace

ULONG WINAPI inet_addr(const char* text) {
  if (!text) return INADDR_NONE;
  uint64_t parts[4] = {};
  int count = 0;
  const char* p = text;
  for (;;) {
    if (count == 4 || !ParsePart(p, &parts[count])) return INADDR_NONE;
    ++count;
    if (*p != '.') break;
    ++p;
  }
  if (*p && *p != ' ' && *p != '\t') return INADDR_NONE;
  uint64_t address = 0;
  for (int i = 0; i < count - 1; ++i) {
    if (parts[i] > 0xFF) return INADDR_NONE;
    address |= parts[i] << (24 - 8 * i);
  }
  const uint64_t lastLimit = 0xFFFFFFFFull >> (8 * (count - 1));
  if (parts[count - 1] > lastLimit) return INADDR_NONE;
  address |= parts[count - 1];
  // Network byte order: the first part is the first byte in memory.
  const auto a = static_cast<uint32_t>(address);
  return ((a & 0xFF) << 24) | ((a & 0xFF00) << 8) | ((a >> 8) & 0xFF00) | (a >> 24);
}
