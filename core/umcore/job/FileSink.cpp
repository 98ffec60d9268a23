/*
 * Sends data to the file handle in pieces that fit WriteFile's 32-bit count; the first failure is
 * kept and blocks later writes.
 */
#include "job/FileSink.h"

#include <algorithm>

#include "printerdata/DebugMessage.h"

namespace {
// WriteFile counts in 32 bits; longer data goes in pieces of this size.
constexpr size_t kLargestCall = size_t{1} << 30;
}  // namespace

bool CFileSink::Write(const void* data, size_t length) {
  if (m_bFailed) return false;
  const BYTE* at = static_cast<const BYTE*>(data);
  while (length) {
    DWORD piece = static_cast<DWORD>(std::min(length, kLargestCall));
    DWORD written = 0;
    if (!WriteFile(m_hFile, at, piece, &written, nullptr)) {
      // Taken before the debug message, whose own calls could replace the thread's last error.
      m_dwError = GetLastError();
      debugmsg::Failure("CFileSink::Write", "WriteFile failed");
      m_bFailed = true;
      return false;
    }
    if (written != piece) {
      // WriteFile succeeded here, so there is no system error to fetch.
      m_dwError = ERROR_WRITE_FAULT;
      debugmsg::Failure("CFileSink::Write", "the file took fewer bytes than it was given");
      m_bFailed = true;
      return false;
    }
    at += piece;
    length -= piece;
  }
  return true;
}
