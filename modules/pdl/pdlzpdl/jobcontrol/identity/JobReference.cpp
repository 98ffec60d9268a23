#include "jobcontrol/JobReference.h"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <new>

namespace jobref {

namespace {

constexpr uint32_t kLoopback = 0x0100007F;  // 127.0.0.1 as stored
constexpr size_t kReferenceLength = 15;
constexpr DWORD kInsufficientBuffer = 122;

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

}  // namespace

int DayOfYear(const SYSTEMTIME& date) {
  static const int kDaysBefore[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
  const int month = std::clamp<int>(date.wMonth, 1, 12);
  int day = kDaysBefore[month - 1] + date.wDay;
  if (month > 2 && IsLeapYear(date.wYear)) ++day;
  return day;
}

std::vector<uint32_t> ReadAddresses(GetIpAddrTableFn getTable) {
  ULONG size = 0;
  if (!getTable || getTable(nullptr, &size, FALSE) != kInsufficientBuffer || size < sizeof(DWORD)) return {};
  std::unique_ptr<uint8_t[]> bytes(new (std::nothrow) uint8_t[size]());
  if (!bytes) return {};
  ULONG filled = size;
  if (getTable(bytes.get(), &filled, FALSE) != 0) return {};
  const auto* table = reinterpret_cast<const IpAddressTable*>(bytes.get());
  const ULONG usable = std::min(size, filled);
  if (usable < offsetof(IpAddressTable, rows)) return {};
  const size_t fits = (usable - offsetof(IpAddressTable, rows)) / sizeof(IpAddressRow);
  std::vector<uint32_t> addresses;
  for (size_t i = 0; i < table->count && i < fits; ++i) addresses.push_back(table->rows[i].address);
  return addresses;
}

uint32_t ClientAddress(const std::vector<uint32_t>& table) {
  for (uint32_t address : table)
    if (address != 0 && address != kLoopback) return address;
  return 0;
}

std::string Build(uint32_t address, const SYSTEMTIME& now, const Random& random, const Encoder& encode) {
  std::string addressDigits;
  if (address) {
    for (int octet = 0; octet < 4; ++octet) addressDigits += encode((address >> (8 * octet)) & 0xFF, 2);
  } else {
    for (int i = 0; i < 4; ++i) addressDigits += encode(random(), 2);
  }
  std::string timeDigits = encode(now.wYear % 100u, 1);
  timeDigits += encode(static_cast<uint32_t>(DayOfYear(now)) * 24u, 2);
  timeDigits += encode(now.wMinute * 60u + now.wSecond, 2);
  timeDigits += encode(now.wMilliseconds, 2);
  std::reverse(timeDigits.begin(), timeDigits.end());

  std::string reference;
  for (size_t i = 0; i < addressDigits.size(); ++i) {
    reference.push_back(addressDigits[i]);
    if (i < timeDigits.size() && i + 1 < addressDigits.size()) reference.push_back(timeDigits[i]);
  }
  if (reference.size() != kReferenceLength || addressDigits.size() != 8 || timeDigits.size() != 7) {
    reference.clear();
    for (int i = 0; i < 7; ++i) reference += encode(random(), 2);
    reference += encode(random(), 1);
  }
  return reference;
}

}  // namespace jobref
