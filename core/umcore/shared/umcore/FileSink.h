// CFileSink: output written to an open file (WriteFile): the job's capture and mirror files,
// and a PDL module's temporary file, the stage its document passes before it is sent on.
// The handle belongs to the caller, who closes it after the sink is done. A failed or short
// WriteFile fails the sink for good, as for the spooler.
#pragma once

#include <windows.h>

#include <algorithm>

#include "printerdata/DebugMessage.h"
#include "umcore/OutputStream.h"

class CFileSink : public COutputStream {
 public:
  explicit CFileSink(HANDLE file) : m_hFile(file) {}

  bool Write(const void* data, size_t length) override {
    if (m_bFailed) return false;
    const BYTE* at = static_cast<const BYTE*>(data);
    while (length) {
      const DWORD piece = static_cast<DWORD>(std::min(length, kLargestCall));
      DWORD written = 0;
      if (!WriteFile(m_hFile, at, piece, &written, nullptr)) {
        m_dwError = GetLastError();
        debugmsg::Failure("CFileSink::Write", "WriteFile failed");
        m_bFailed = true;
        return false;
      }
      if (written != piece) {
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
  bool Flush() override { return !m_bFailed; }
  bool Finish() override { return !m_bFailed; }

  bool HasFailed() const { return m_bFailed; }
  DWORD GetError() const { return m_dwError; }

 private:
  // WriteFile counts in 32 bits; longer data goes in pieces of this size.
  static constexpr size_t kLargestCall = size_t{1} << 30;

  HANDLE m_hFile;
  bool m_bFailed = false;
  DWORD m_dwError = 0;
};
