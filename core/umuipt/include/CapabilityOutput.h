// Writing the entries of a DrvDeviceCapabilities list into the caller's output, which has no
// alignment promise: every entry is copied byte-wise at its index.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "printerdata/PrinterData.h"

namespace capabilities {

template <class T>
void PutEntry(void* output, size_t index, T value) {
  std::memcpy(static_cast<BYTE*>(output) + index * sizeof(T), &value, sizeof(T));
}

inline void ClearEntries(void* output, size_t count, size_t entryBytes) {
  std::memset(output, 0, count * entryBytes);
}

// Name entry index of width characters: text cut to width - 1 characters, then a zero.
inline void PutName(void* output, size_t index, uint32_t width, const WCHAR* text) {
  size_t length = 0;
  while (text[length] && length + 1 < width) ++length;
  auto* entry = static_cast<BYTE*>(output) + index * width * sizeof(WCHAR);
  std::memcpy(entry, text, length * sizeof(WCHAR));
  std::memset(entry + length * sizeof(WCHAR), 0, sizeof(WCHAR));
}

// Name entry index from a string id in the printer data's user-interface language (empty
// when the id has no text).
inline void PutStringName(CPrinterData* data, void* output, size_t index, uint32_t width, uint32_t stringId) {
  WCHAR text[kMaxResourceStringLength + 1] = {};
  data->LoadString(stringId, text, static_cast<uint32_t>(sizeof text / sizeof *text), nullptr, false);
  PutName(output, index, width, text);
}

}  // namespace capabilities
