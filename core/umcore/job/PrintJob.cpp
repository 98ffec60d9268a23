#include "job/PrintJob.h"

#include <winspool.h>

#include <vector>

#include "printerdata/DebugMessage.h"

CPrintJob::CPrintJob(HANDLE printer, DWORD jobId) : m_hPrinter(printer), m_dwJobId(jobId) {
  DWORD needed = 0;
  GetJobW(printer, jobId, 1, nullptr, 0, &needed);
  if (needed < sizeof(JOB_INFO_1W)) return;
  std::vector<BYTE> info(needed);
  if (GetJobW(printer, jobId, 1, info.data(), needed, &needed)) {
    auto* job = reinterpret_cast<JOB_INFO_1W*>(info.data());
    if (job->pDocument) m_documentName = reinterpret_cast<const char16_t*>(job->pDocument);
  }
}

bool CPrintJob::Write(const void* bytes, uint32_t length) {
  if (m_bFailed) return false;
  const BYTE* at = static_cast<const BYTE*>(bytes);
  while (length) {
    DWORD written = 0;
    if (!WritePrinter(m_hPrinter, const_cast<BYTE*>(at), length, &written) || written == 0) {
      debugmsg::Failure("CPrintJob::Write", "the spooler took no bytes");
      m_bFailed = true;
      return false;
    }
    at += written;
    length -= written < length ? written : length;
  }
  return true;
}
