// Fills a caller's buffer the way the spooler's Get and Enum calls do: count fixed records
// first, then the strings, multi-strings, DEVMODEs and data they point to, in the order
// they are added. The same fill runs twice: once to measure (no buffer), once to write when
// the buffer is big enough, so the sizes and the layout always agree.
#pragma once

#include <cstring>
#include <string_view>
#include <vector>

#include "spooler/spooler_internal.h"

namespace plat::spl {

class Packer {
 public:
  // buf null: measure only. fixedSize: bytes of the fixed records at the start.
  Packer(BYTE* buf, size_t fixedSize) : buf_(buf), offset_(fixedSize) {}

  bool Writing() const { return buf_ != nullptr; }
  size_t Size() const { return offset_; }

  // Stores the index-th fixed record of type T.
  template <class T>
  void Put(size_t index, const T& record) {
    if (buf_) std::memcpy(buf_ + index * sizeof(T), &record, sizeof(T));
  }

  // A string with its terminator (an empty string too).
  LPWSTR Str(std::u16string_view s) {
    auto* p = reinterpret_cast<LPWSTR>(Reserve((s.size() + 1) * sizeof(WCHAR), alignof(WCHAR)));
    if (p) {
      std::memcpy(p, s.data(), s.size() * sizeof(WCHAR));
      p[s.size()] = 0;
    }
    return p;
  }
  // Null for an empty string.
  LPWSTR StrOrNull(std::u16string_view s) { return s.empty() ? nullptr : Str(s); }

  // Names separated by terminators, then one more terminator; null for an empty list.
  LPWSTR MultiSz(const std::vector<std::u16string>& list) {
    if (list.empty()) return nullptr;
    std::u16string joined;
    for (const auto& s : list) joined += s + u'\0';
    return Str(joined);
  }

  BYTE* Bytes(const void* data, size_t size, size_t align) {
    BYTE* p = Reserve(size, align);
    if (p && size) std::memcpy(p, data, size);
    return p;
  }

  // A DEVMODE stored as its bytes; null when there is none.
  LPDEVMODEW DevMode(const std::vector<BYTE>& dm) {
    return dm.empty() ? nullptr : reinterpret_cast<LPDEVMODEW>(Bytes(dm.data(), dm.size(), alignof(void*)));
  }

 private:
  BYTE* Reserve(size_t size, size_t align) {
    offset_ = (offset_ + align - 1) / align * align;
    BYTE* p = buf_ ? buf_ + offset_ : nullptr;
    offset_ += size;
    return p;
  }

  BYTE* buf_;
  size_t offset_;
};

// Runs fill(packer, i) for i in [0, count): measures, reports *needed, and writes when the
// buffer holds it. Fails with ERROR_INSUFFICIENT_BUFFER (nothing written) when it does not,
// ERROR_INVALID_PARAMETER without a needed-size pointer. When nothing is to be written (no
// records), any buffer, a null one too, holds it.
template <class Record, class Fill>
BOOL PackRecords(BYTE* buf, DWORD cb, LPDWORD needed, size_t count, Fill fill) {
  if (!needed) return Fail(ERROR_INVALID_PARAMETER);
  Packer measure(nullptr, sizeof(Record) * count);
  for (size_t i = 0; i < count; ++i) fill(measure, i);
  if (measure.Size() > 0xFFFFFFFFu) return Fail(ERROR_NOT_ENOUGH_MEMORY);
  *needed = static_cast<DWORD>(measure.Size());
  if (cb < measure.Size() || (!buf && measure.Size() > 0)) return Fail(ERROR_INSUFFICIENT_BUFFER);
  Packer write(buf, sizeof(Record) * count);
  for (size_t i = 0; i < count; ++i) fill(write, i);
  return TRUE;
}

}  // namespace plat::spl
