#include "PromptText.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace prompttext {

std::u16string Widen(const char* text, uint32_t codePage, size_t maxBytes) {
  if (!text) return {};
  const size_t length = strnlen(text, maxBytes);
  if (length == 0) return {};
  if (codePage == 0) {
    std::u16string out(length, u'\0');
    for (size_t i = 0; i < length; ++i) out[i] = static_cast<unsigned char>(text[i]);
    return out;
  }
  const int n = static_cast<int>(length);
  const int units = MultiByteToWideChar(codePage, 0, text, n, nullptr, 0);
  if (units <= 0) return Widen(text, 0, length);
  std::u16string out(static_cast<size_t>(units), u'\0');
  MultiByteToWideChar(codePage, 0, text, n, out.data(), units);
  return out;
}

std::string Narrow(const char16_t* text, uint32_t codePage) {
  if (!text || !*text) return {};
  if (codePage == 0) {
    std::string out;
    for (const char16_t* p = text; *p; ++p) out.push_back(static_cast<char>(*p & 0xFF));
    return out;
  }
  const int bytes = WideCharToMultiByte(codePage, 0, text, -1, nullptr, 0, nullptr, nullptr);
  if (bytes <= 1) return Narrow(text, 0);
  std::string out(static_cast<size_t>(bytes), '\0');
  WideCharToMultiByte(codePage, 0, text, -1, out.data(), bytes, nullptr, nullptr);
  out.resize(static_cast<size_t>(bytes - 1));
  return out;
}

void NarrowInto(char* field, size_t size, const char16_t* text, uint32_t codePage) {
  if (!field || size == 0) return;
  std::memset(field, 0, size);
  std::string narrow = Narrow(text, codePage);
  std::memcpy(field, narrow.data(), std::min(narrow.size(), size - 1));
  Wipe(narrow.data(), narrow.size());
}

std::u16string UpperAz(std::u16string text) {
  for (char16_t& c : text)
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
  return text;
}

void Wipe(void* data, size_t size) {
  volatile unsigned char* p = static_cast<volatile unsigned char*>(data);
  for (size_t i = 0; i < size; ++i) p[i] = 0;
}

}  // namespace prompttext
