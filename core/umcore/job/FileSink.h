// CFileSink: output written to an open file (WriteFile), for the capture file and the
// job's mirror file. The handle belongs to the caller, who closes it after the sink is done.
// A failed or short WriteFile fails the sink for good, as for the spooler.
#pragma once

#include <windows.h>

#include "umcore/OutputStream.h"

class CFileSink : public COutputStream {
 public:
  explicit CFileSink(HANDLE file) : m_hFile(file) {}

  bool Write(const void* data, size_t length) override;
  bool Flush() override { return !m_bFailed; }
  bool Finish() override { return !m_bFailed; }

  bool HasFailed() const { return m_bFailed; }
  DWORD GetError() const { return m_dwError; }

 private:
  HANDLE m_hFile;
  bool m_bFailed = false;
  DWORD m_dwError = 0;
};
