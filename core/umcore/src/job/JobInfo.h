// CJobInfo: the spooler's information on the job (levels 1 and 2 of GetJobW), read afresh on
// every call into a buffer per level that the object owns. A pointer handed out stays valid
// until the next call for the same level or the object's end.
#pragma once

#include <windows.h>
#include <winspool.h>

#include <cstdint>
#include <vector>

class CJobInfo {
 public:
  CJobInfo(HANDLE printer, DWORD jobId) : m_hPrinter(printer), m_dwJobId(jobId) {}

  // Null when the spooler does not know the job or cannot answer.
  JOB_INFO_1W* GetJobInfo1() { return static_cast<JOB_INFO_1W*>(Read(1, m_level1)); }
  JOB_INFO_2W* GetJobInfo2() { return static_cast<JOB_INFO_2W*>(Read(2, m_level2)); }

 private:
  void* Read(DWORD level, std::vector<uint64_t>& buffer);

  HANDLE m_hPrinter;
  DWORD m_dwJobId;
  // 64-bit units: the information blocks hold pointers.
  std::vector<uint64_t> m_level1, m_level2;
};
