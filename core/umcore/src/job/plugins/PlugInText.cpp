#include "job/PlugInText.h"

#include <climits>
#include <cstring>

namespace plugintext {

std::string ToAnsi(const WCHAR* text, size_t maxUnits) {
  if (!text) return {};
  size_t units = 0;
  while (units < maxUnits && text[units]) ++units;
  if (units == 0 || units > INT_MAX / 4) return {};
  const int count = static_cast<int>(units);
  const int bytes = WideCharToMultiByte(CP_ACP, 0, text, count, nullptr, 0, nullptr, nullptr);
  if (bytes <= 0) return {};
  std::string out(static_cast<size_t>(bytes), '\0');
  WideCharToMultiByte(CP_ACP, 0, text, count, out.data(), bytes, nullptr, nullptr);
  return out;
}

std::u16string ToWide(const char* text) {
  if (!text) return {};
  const size_t length = std::strlen(text);
  if (length == 0 || length > INT_MAX) return {};
  const int count = static_cast<int>(length);
  const int units = MultiByteToWideChar(CP_ACP, 0, text, count, nullptr, 0);
  if (units <= 0) return {};
  std::u16string out(static_cast<size_t>(units), u'\0');
  MultiByteToWideChar(CP_ACP, 0, text, count, out.data(), units);
  return out;
}

}  // namespace plugintext
