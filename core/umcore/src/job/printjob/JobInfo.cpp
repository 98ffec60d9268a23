#include "job/JobInfo.h"

#include "printerdata/DebugMessage.h"

void* CJobInfo::Read(DWORD level, std::vector<uint64_t>& buffer) {
  buffer.clear();
  DWORD needed = 0;
  if (GetJobW(m_hPrinter, m_dwJobId, level, nullptr, 0, &needed) || GetLastError() != ERROR_INSUFFICIENT_BUFFER)
    return nullptr;
  buffer.resize((needed + sizeof(uint64_t) - 1) / sizeof(uint64_t));
  // The second answer counts too: a buffer the spooler did not fill must not be handed out.
  if (!GetJobW(m_hPrinter, m_dwJobId, level, reinterpret_cast<LPBYTE>(buffer.data()), needed, &needed)) {
    debugmsg::Failure("CJobInfo", "GetJobW failed", level == 1 ? "level 1" : "level 2");
    buffer.clear();
    return nullptr;
  }
  return buffer.data();
}
