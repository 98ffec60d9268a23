#include "jobcontrol/IdentityText.h"

#include <vector>

namespace identity {

std::string AnsiToUtf8(std::string_view text) {
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  const int units = MultiByteToWideChar(CP_ACP, 0, text.data(), size, nullptr, 0);
  if (units <= 0) return {};
  std::vector<WCHAR> wide(static_cast<size_t>(units));
  MultiByteToWideChar(CP_ACP, 0, text.data(), size, wide.data(), units);
  const int bytes = WideCharToMultiByte(CP_UTF8, 0, wide.data(), units, nullptr, 0, nullptr, nullptr);
  std::string out(bytes > 0 ? static_cast<size_t>(bytes) : 0, '\0');
  if (bytes > 0) WideCharToMultiByte(CP_UTF8, 0, wide.data(), units, out.data(), bytes, nullptr, nullptr);
  Wipe(wide.data(), wide.size() * sizeof(WCHAR));
  return out;
}

std::string WideToAnsi(const WCHAR* text, size_t units) {
  if (!text) return {};
  size_t n = 0;
  while (n < units && text[n]) ++n;
  if (!n) return {};
  const int bytes = WideCharToMultiByte(CP_ACP, 0, text, static_cast<int>(n), nullptr, 0, nullptr, nullptr);
  std::string out(bytes > 0 ? static_cast<size_t>(bytes) : 0, '\0');
  if (bytes > 0) WideCharToMultiByte(CP_ACP, 0, text, static_cast<int>(n), out.data(), bytes, nullptr, nullptr);
  return out;
}

void Wipe(void* bytes, size_t size) {
  volatile unsigned char* at = static_cast<unsigned char*>(bytes);
  for (size_t i = 0; i < size; ++i) at[i] = 0;
}

void Wipe(std::string& text) {
  Wipe(text.data(), text.size());
  text.clear();
}

}  // namespace identity
