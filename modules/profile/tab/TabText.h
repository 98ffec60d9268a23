// The Profile dialogs' texts: resource strings loaded through the printer data, and the
// conversions between the list records' narrow text (in the dialogs' code page) and the
// windows' UTF-16 text. A narrow text read from a window is cut to its field, never beyond,
// and never inside a character.
#pragma once

#include <windows.h>

#include <cstddef>
#include <string>

#include "printerdata/ApiPrinterData.h"

namespace profiletab {

inline std::u16string LoadWide(CApiPrinterData* pd, uint32_t id) {
  WCHAR text[400] = {};
  if (!pd || pd->LoadString(id, text, 400, nullptr, false) <= 0) return {};
  return std::u16string(reinterpret_cast<const char16_t*>(text));
}

inline std::u16string Widen(const std::string& text, uint32_t codePage) {
  if (text.empty()) return {};
  std::u16string out(text.size() + 1, u'\0');
  const int n = MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()),
                                    reinterpret_cast<WCHAR*>(out.data()), static_cast<int>(out.size()));
  out.resize(n > 0 ? static_cast<size_t>(n) : 0);
  return out;
}

// The text in the code page, at most capacity - 1 bytes: the longest start of the text that
// fits whole characters.
inline std::string Narrow(const std::u16string& text, uint32_t codePage, size_t capacity = 16384) {
  if (capacity == 0) return {};
  for (size_t chars = text.size();; --chars) {
    if (chars == 0) return {};
    const auto* wide = reinterpret_cast<const WCHAR*>(text.data());
    const int need = WideCharToMultiByte(codePage, 0, wide, static_cast<int>(chars), nullptr, 0, nullptr, nullptr);
    if (need > 0 && static_cast<size_t>(need) < capacity) {
      std::string out(static_cast<size_t>(need), '\0');
      WideCharToMultiByte(codePage, 0, wide, static_cast<int>(chars), out.data(), need, nullptr, nullptr);
      return out;
    }
  }
}

inline std::u16string WindowText(HWND window, int limit = 1024) {
  std::u16string text(static_cast<size_t>(limit) + 1, u'\0');
  const int n = GetWindowTextW(window, reinterpret_cast<WCHAR*>(text.data()), limit + 1);
  text.resize(n > 0 ? static_cast<size_t>(n) : 0);
  return text;
}

inline void SetText(HWND window, const std::u16string& text) {
  SetWindowTextW(window, reinterpret_cast<const WCHAR*>(text.c_str()));
}

// "%s" or "%d" of a resource string filled once.
inline std::u16string Fill(std::u16string format, const std::u16string& value) {
  for (const char16_t* mark : {u"%s", u"%d"}) {
    const size_t at = format.find(mark);
    if (at != std::u16string::npos) return format.replace(at, 2, value);
  }
  return format;
}

}  // namespace profiletab
