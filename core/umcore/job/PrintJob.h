// CPrintJob, first stage: what a spooler job of the rendering library is known by (the
// printer handle it is written through, its job id and its document name). The print job
// pipeline that loads the modules replaces it.
#pragma once

#include <windows.h>

#include <string>

class CPrintJob {
 public:
  CPrintJob(HANDLE printer, DWORD jobId);
  virtual ~CPrintJob() = default;
  CPrintJob(const CPrintJob&) = delete;
  CPrintJob& operator=(const CPrintJob&) = delete;

  HANDLE GetPrinterHandle() const { return m_hPrinter; }
  DWORD GetJobId() const { return m_dwJobId; }
  // The document name the spooler holds for the job; empty when it cannot be read.
  const std::u16string& GetDocumentName() const { return m_documentName; }
  // Writes the bytes to the spooled job; false when the spooler took fewer. A failed write
  // marks the job failed for good: the records after it would make a damaged job.
  bool Write(const void* bytes, uint32_t length);
  bool HasFailed() const { return m_bFailed; }

 private:
  HANDLE m_hPrinter;
  DWORD m_dwJobId;
  std::u16string m_documentName;
  bool m_bFailed = false;
};
