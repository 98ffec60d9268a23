// The ZPJRI value of the job header: the job reference built from the client's first
// non-loopback IPv4 address, the time and pseudo-random numbers seeded from the clock.
#include <cstdlib>
#include <string>

#include "jobcontrol/JobReference.h"
#include "jobcontrol/PDLInit.h"
#include "jobcontrol/PjlValue.h"

namespace {

// Seconds since 1 January 1970 of the (platform's) clock.
unsigned SecondsNow() {
  FILETIME now{};
  GetSystemTimeAsFileTime(&now);
  const uint64_t ticks = (static_cast<uint64_t>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
  return static_cast<unsigned>(ticks / 10000000ull - 11644473600ull);
}

}  // namespace

void CPDLInit::WriteClientAddress(CApiPrintJob* job) {
  auto getTable = ipHelperModule
                      ? reinterpret_cast<jobref::GetIpAddrTableFn>(GetProcAddress(ipHelperModule, "GetIpAddrTable"))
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
      jobref::Build(jobref::ClientAddress(jobref::ReadAddresses(getTable)), now, random, encode);
  pjl::WriteQuotedLine(job, "@PJL SET ZPJRI=\"", reference);
}
