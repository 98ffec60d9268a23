// CSpoolerSink: the end of the job's output chain, the spooled job behind the job's printer
// handle (WritePrinter). The handle belongs to the caller and outlives the sink.
//
// A WritePrinter that fails, or that takes fewer bytes than it was given, fails the sink for
// good: the spooler has then lost bytes from the middle of the job, and any byte after them
// would only make a damaged job longer. The error of the failing call stays readable.
#pragma once

#include <windows.h>

#include "umcore/OutputStream.h"

class CSpoolerSink : public COutputStream {
 public:
  explicit CSpoolerSink(HANDLE printer) : m_hPrinter(printer) {}

  bool Write(const void* data, size_t length) override;
  // WritePrinter hands each call to the spooler: nothing waits here.
  bool Flush() override { return !m_bFailed; }
  bool Finish() override { return !m_bFailed; }

  bool HasFailed() const { return m_bFailed; }
  // The last error of the failing call; ERROR_WRITE_FAULT for a short write.
  DWORD GetError() const { return m_dwError; }

 private:
  HANDLE m_hPrinter;
  bool m_bFailed = false;
  DWORD m_dwError = 0;
};
