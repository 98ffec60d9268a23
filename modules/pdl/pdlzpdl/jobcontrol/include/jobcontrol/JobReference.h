// The ZPJRI job reference: 15 base-94 digits that interleave the client's IPv4 address
// (8 digits, 2 per octet) with the submission time (7 digits: year, hour of the year, second
// of the hour, milliseconds, reversed). Without a usable address the address digits are
// pseudo-random.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace jobref {

// The IP helper's address table as GetIpAddrTable fills it.
struct IpAddressRow {
  DWORD address;
  DWORD index;
  DWORD mask;
  DWORD broadcast;
  DWORD reassemblySize;
  uint16_t unused;
  uint16_t type;
};
static_assert(sizeof(IpAddressRow) == 24);
struct IpAddressTable {
  DWORD count;
  IpAddressRow rows[1];
};
// The helper's entry as the library defines it: the table is a buffer of bytes that it fills
// (a call through a pointer of another type, even one naming the table, is undefined).
using GetIpAddrTableFn = DWORD(WINAPI*)(void* table, ULONG* size, BOOL sorted);

// The addresses of the table in table order; empty when the size query or the read fails.
// Only rows within the bytes the helper filled are read, whatever count it states.
std::vector<uint32_t> ReadAddresses(GetIpAddrTableFn getTable);

// A number as exactly n base-94 digits, most significant first.
using Encoder = std::function<std::string(uint32_t value, int digits)>;
using Random = std::function<uint32_t()>;

// Day of the year, 1 January = 1, with 29 February in Gregorian leap years.
int DayOfYear(const SYSTEMTIME& date);

// The first address of the table (addresses as the IP helper stores them: the octets in
// memory order) that is neither 0 nor 127.0.0.1; 0 when there is none.
uint32_t ClientAddress(const std::vector<uint32_t>& table);

// The 15-character reference for the address (0: none usable) at the local time.
std::string Build(uint32_t address, const SYSTEMTIME& now, const Random& random, const Encoder& encode);

}  // namespace jobref
