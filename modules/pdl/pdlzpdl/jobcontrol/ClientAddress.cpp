// The ZPJRI value of the job header: the job reference built from the client's first
// non-loopback IPv4 address, the time and pseudo-random numbers seeded from the clock.
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "jobcontrol/JobReference.h"
#include "jobcontrol/PDLInit.h"
#include "jobcontrol/PjlValue.h"

namespace {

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
using GetIpAddrTableFn = DWORD(WINAPI*)(IpAddressTable* table, ULONG* size, BOOL sorted);
constexpr DWORD kInsufficientBuffer = 122;

// Seconds since 1 January 1970 of the (platform's) clock.
unsigned SecondsNow() {
  FILETIME now{};
  GetSystemTimeAsFileTime(&now);
  const uint64_t ticks = (static_cast<uint64_t>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
  return static_cast<unsigned>(ticks / 10000000ull - 11644473600ull);
}

std::vector<uint32_t> ReadAddresses(GetIpAddrTableFn getTable) {
  ULONG size = 0;
  if (getTable(nullptr, &size, FALSE) != kInsufficientBuffer || size < sizeof(DWORD)) return {};
  std::unique_ptr<uint8_t[]> bytes(new (std::nothrow) uint8_t[size]());
  if (!bytes) return {};
  auto* table = reinterpret_cast<IpAddressTable*>(bytes.get());
  if (getTable(table, &size, FALSE) != 0) return {};
  // The count is the helper's; only the rows that lie within the bytes it filled are read.
  const size_t fits = (size - offsetof(IpAddressTable, rows)) / sizeof(IpAddressRow);
  std::vector<uint32_t> addresses;
  for (size_t i = 0; i < table->count && i < fits; ++i) addresses.push_back(table->rows[i].address);
  return addresses;
}

}  // namespace

void CPDLInit::WriteClientAddress(CApiPrintJob* job) {
  auto getTable = ipHelperModule
                      ? reinterpret_cast<GetIpAddrTableFn>(GetProcAddress(ipHelperModule, "GetIpAddrTable"))
                      : nullptr;
  if (!getTable) {
    if (ipHelperModule) FreeLibrary(ipHelperModule);
    ipHelperModule = nullptr;
    return;
  }
  std::srand(SecondsNow());
  SYSTEMTIME now{};
  GetLocalTime(&now);
  const auto encode = [this](uint32_t value, int digits) {
    char text[8] = {};
    WriteJobCode(&value, text, digits);
    return std::string(text);
  };
  const auto random = [] { return static_cast<uint32_t>(std::rand()); };
  const std::string reference =
      jobref::Build(jobref::ClientAddress(ReadAddresses(getTable)), now, random, encode);
  pjl::WriteQuotedLine(job, "@PJL SET ZPJRI=\"", reference);
}
