// Checked reads, writes and seeks of a spool file: each answers false unless the whole
// transfer or the move succeeded, so a short or failed read is never taken for data.
#pragma once

#include <windows.h>

#include <cstdint>

namespace spoolio {

inline bool Seek(HANDLE file, uint64_t position) {
  LARGE_INTEGER to;
  to.QuadPart = static_cast<LONGLONG>(position);
  return position <= static_cast<uint64_t>(INT64_MAX) && SetFilePointerEx(file, to, nullptr, FILE_BEGIN);
}

inline bool SeekEnd(HANDLE file, uint64_t* position) {
  LARGE_INTEGER zero{}, at{};
  if (!SetFilePointerEx(file, zero, &at, FILE_END)) return false;
  *position = static_cast<uint64_t>(at.QuadPart);
  return true;
}

inline bool Tell(HANDLE file, uint64_t* position) {
  LARGE_INTEGER zero{}, at{};
  if (!SetFilePointerEx(file, zero, &at, FILE_CURRENT)) return false;
  *position = static_cast<uint64_t>(at.QuadPart);
  return true;
}

inline bool Size(HANDLE file, uint64_t* size) {
  LARGE_INTEGER s{};
  if (!GetFileSizeEx(file, &s)) return false;
  *size = static_cast<uint64_t>(s.QuadPart);
  return true;
}

inline bool Read(HANDLE file, void* data, uint32_t length) {
  DWORD got = 0;
  return length == 0 || (ReadFile(file, data, length, &got, nullptr) && got == length);
}

inline bool Write(HANDLE file, const void* data, uint32_t length) {
  DWORD put = 0;
  return length == 0 || (WriteFile(file, data, length, &put, nullptr) && put == length);
}

}  // namespace spoolio
