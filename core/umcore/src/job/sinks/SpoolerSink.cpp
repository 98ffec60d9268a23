#include "job/SpoolerSink.h"

#include <winspool.h>

#include <algorithm>

#include "printerdata/DebugMessage.h"

namespace {
// WritePrinter counts in 32 bits; longer data goes in pieces of this size.
constexpr size_t kLargestCall = size_t{1} << 30;
}  // namespace

bool CSpoolerSink::Write(const void* data, size_t length) {
  if (m_bFailed) return false;
  const BYTE* at = static_cast<const BYTE*>(data);
  while (length) {
    DWORD piece = static_cast<DWORD>(std::min(length, kLargestCall));
    DWORD written = 0;
    if (!WritePrinter(m_hPrinter, const_cast<BYTE*>(at), piece, &written)) {
      m_dwError = GetLastError();
      debugmsg::Failure("CSpoolerSink::Write", "WritePrinter failed");
      m_bFailed = true;
      return false;
    }
    if (written != piece) {
      m_dwError = ERROR_WRITE_FAULT;
      debugmsg::Failure("CSpoolerSink::Write", "the spooler took fewer bytes than it was given");
      m_bFailed = true;
      return false;
    }
    at += piece;
    length -= piece;
  }
  return true;
}
