#include "printerdata/SnmpSetting.h"

#include <windows.h>

#include <algorithm>
#include <vector>

#include "win/dpapi.h"

namespace snmpsetting {
namespace {

// The text between open and close; found false when either is missing.
std::u16string Between(const std::u16string& text, const char16_t* open, const char16_t* close, bool* found) {
  *found = false;
  const size_t start = text.find(open);
  if (start == std::u16string::npos) return {};
  const size_t from = start + std::char_traits<char16_t>::length(open);
  const size_t end = text.find(close, from);
  if (end == std::u16string::npos) return {};
  *found = true;
  return text.substr(from, end - from);
}

std::u16string Unprotect(const std::u16string& hex) {
  if (hex.size() % 2 || hex.empty()) return {};
  std::vector<BYTE> bytes;
  for (size_t i = 0; i < hex.size(); i += 2) {
    auto digit = [](char16_t c) -> int {
      if (c >= u'0' && c <= u'9') return c - u'0';
      if (c >= u'a' && c <= u'f') return c - u'a' + 10;
      if (c >= u'A' && c <= u'F') return c - u'A' + 10;
      return -1;
    };
    const int hi = digit(hex[i]), lo = digit(hex[i + 1]);
    if (hi < 0 || lo < 0) return {};
    bytes.push_back(static_cast<BYTE>(hi * 16 + lo));
  }
  DATA_BLOB in{static_cast<DWORD>(bytes.size()), bytes.data()}, out{};
  if (!CryptUnprotectData(&in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out)) return {};
  std::u16string text(reinterpret_cast<const char16_t*>(out.pbData), out.cbData / sizeof(char16_t));
  std::fill_n(static_cast<volatile BYTE*>(out.pbData), out.cbData, BYTE{0});
  LocalFree(out.pbData);
  return text;
}

std::u16string Community(const std::u16string& setting, const char16_t* open, const char16_t* close) {
  bool found = false;
  std::u16string text = Between(setting, open, close, &found);
  if (!found || text.empty()) return {};
  if (text.starts_with(kProtectedMark)) text = Unprotect(text.substr(std::char_traits<char16_t>::length(kProtectedMark)));
  return text.size() <= kMostCommunityChars ? text : std::u16string();
}

}  // namespace

Communities Parse(const std::u16string& setting) {
  bool found = false;
  const std::u16string version = Between(setting, u"<SNMPVersion>", u"</SNMPVersion>", &found);
  if (!found || version != u"v1v2c") return {};
  return {Community(setting, u"<ReadCommunity>", u"</ReadCommunity>"),
          Community(setting, u"<WriteCommunity>", u"</WriteCommunity>")};
}

std::u16string Protect(const std::u16string& community) {
  DATA_BLOB in{static_cast<DWORD>(community.size() * sizeof(char16_t)),
               reinterpret_cast<BYTE*>(const_cast<char16_t*>(community.data()))},
      out{};
  if (!CryptProtectData(&in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out)) return {};
  std::u16string text = kProtectedMark;
  static const char16_t kHex[] = u"0123456789abcdef";
  for (DWORD i = 0; i < out.cbData; ++i) {
    text += kHex[out.pbData[i] >> 4];
    text += kHex[out.pbData[i] & 15];
  }
  LocalFree(out.pbData);
  return text;
}

}  // namespace snmpsetting
