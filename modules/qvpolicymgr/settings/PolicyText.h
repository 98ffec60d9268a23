// Small helpers of the module's texts: lengths of UTF-16 texts and the wiping of buffers that
// held a password or a token.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace policymgr {

inline size_t Units(const WCHAR* text) { return std::char_traits<char16_t>::length(text); }

// Overwrites the bytes in a way the compiler keeps.
inline void Wipe(void* bytes, size_t size) {
  volatile uint8_t* p = static_cast<volatile uint8_t*>(bytes);
  for (size_t i = 0; i < size; ++i) p[i] = 0;
}

inline void Wipe(std::string& text) {
  Wipe(text.data(), text.size());
  text.clear();
}

}  // namespace policymgr
