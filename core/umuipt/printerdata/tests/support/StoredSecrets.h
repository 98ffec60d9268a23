// What a reader of the stored bytes can recover of a typed secret: the registry values a user
// can read (under a key and all its sub-keys), and every file under a folder, searched for the
// text in the code page's bytes and in UTF-16, and (for values) for the text the stored-string
// cipher gives back over any field width the system uses at any offset.
#pragma once

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "printerdata/StoredStringCipher.h"
#include "zotest.h"

namespace storedsecrets {

using Values = std::map<std::u16string, std::vector<uint8_t>>;

// Every value the current user can read under root\path and its sub-keys, named by their path
// below it.
inline void CollectValues(HKEY root, const std::u16string& path, const std::u16string& prefix, Values* values) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return;
  for (DWORD index = 0;; ++index) {
    WCHAR name[261] = {};
    DWORD nameLength = 261, size = 0;
    if (RegEnumValueW(key, index, name, &nameLength, nullptr, nullptr, nullptr, &size) != ERROR_SUCCESS) break;
    std::vector<uint8_t> data(size, 0);
    DWORD got = size;
    if (RegQueryValueExW(key, name, nullptr, nullptr, data.data(), &got) == ERROR_SUCCESS) (*values)[prefix + name] = data;
  }
  std::vector<std::u16string> subKeys;
  for (DWORD index = 0;; ++index) {
    WCHAR name[261] = {};
    DWORD nameLength = 261;
    if (RegEnumKeyExW(key, index, name, &nameLength, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    subKeys.push_back(name);
  }
  RegCloseKey(key);
  for (const std::u16string& sub : subKeys)
    CollectValues(root, path.empty() ? sub : path + u"\\" + sub, prefix + sub + u"\\", values);
}

inline Values ReadableValues(HKEY root, const std::u16string& path) {
  Values values;
  CollectValues(root, path, u"", &values);
  return values;
}

inline std::string Wide(const std::string& text) {
  std::string wide;
  for (char c : text) wide += {c, '\0'};
  return wide;
}

// Where the stored-string cipher, run over a window of a value, gives the text back: the
// window's decoded bytes (zero where the window holds padding) hold the text, and the window
// holds some padding (else the cipher decodes nothing). The cipher's keystream and padding
// start afresh with every field, so a field of nothing but padding, encoded, is a mask that
// decodes every window: decoded[p] = window[p] ^ mask[p]. Windows are the value itself and
// every run of `widths` bytes in it; each is named "<value> unscrambled at <offset> over
// <width>".
inline void FindUnscrambled(const std::string& name8, const std::vector<uint8_t>& bytes, const std::string& text,
                            const std::vector<size_t>& widths, std::vector<std::string>* found) {
  const size_t n = bytes.size(), length = text.size();
  if (n == 0 || length == 0) return;
  size_t longest = n;
  for (size_t w : widths) longest = std::max(longest, w);
  std::vector<uint8_t> mask(longest, 0);
  CStoredStringCipher().Encode(mask.data(), "", static_cast<int>(longest));
  const auto decoded = [&](size_t at, size_t p) { return static_cast<uint8_t>(bytes[at + p] ^ mask[p]); };
  const auto padded = [&](size_t at, size_t width) {
    for (size_t p = 0; p < width; ++p)
      if (decoded(at, p) == 0) return true;
    return false;
  };
  const auto name = [&](size_t at, size_t width) {
    return name8 + " unscrambled at " + std::to_string(at) + " over " + std::to_string(width);
  };
  // The value as one field.
  std::string whole(n, '\0');
  for (size_t p = 0; p < n; ++p) whole[p] = static_cast<char>(decoded(0, p));
  if (whole.find('\0') != std::string::npos && whole.find(text) != std::string::npos) found->push_back(name(0, n));
  // Runs of each width: the text at place q of a window at `at` is the bytes
  // text[i] ^ mask[q + i] at at + q, searched for once per place.
  const std::string_view all(reinterpret_cast<const char*>(bytes.data()), n);
  std::vector<std::pair<size_t, size_t>> hits;  // (at, q)
  for (size_t q = 0; q + length <= longest; ++q) {
    std::string pattern(length, '\0');
    for (size_t i = 0; i < length; ++i) pattern[i] = static_cast<char>(text[i] ^ static_cast<char>(mask[q + i]));
    for (size_t s = all.find(pattern); s != std::string_view::npos; s = all.find(pattern, s + 1))
      if (s >= q) hits.emplace_back(s - q, q);
  }
  std::sort(hits.begin(), hits.end());
  for (size_t w : widths) {
    if (w == 0 || w > n || w == n) continue;
    size_t last = SIZE_MAX;
    for (const auto& [at, q] : hits)
      if (at != last && at + w <= n && q + length <= w && padded(at, w)) {
        found->push_back(name(at, w));
        last = at;
      }
  }
}

// Where the values give the text away: "<value> as text", "<value> as UTF-16 text",
// "<value> unscrambled at <offset> over <width>" (any width a stored field of the system has).
inline std::vector<std::string> Recovered(const Values& values, const std::string& text) {
  std::vector<std::string> found;
  for (const auto& [name, bytes] : values) {
    const std::string name8(name.begin(), name.end());
    const std::string all(bytes.begin(), bytes.end());
    if (all.find(text) != std::string::npos) found.push_back(name8 + " as text");
    if (all.find(Wide(text)) != std::string::npos) found.push_back(name8 + " as UTF-16 text");
    FindUnscrambled(name8, bytes, text, {17, 32, 33, 65, 129, 130}, &found);
  }
  return found;
}

// The files under a folder (but not those under `except`, such as a printer port's output)
// that hold the text in either form.
inline std::vector<std::string> FilesHolding(const std::string& folder, const std::string& text,
                                             const std::string& except = {}) {
  namespace fs = std::filesystem;
  std::vector<std::string> found;
  std::error_code error;
  for (fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, error), end;
       !error && it != end; it.increment(error)) {
    if (!it->is_regular_file(error)) continue;
    const std::string path = it->path().string();
    if (!except.empty() && path.rfind(except, 0) == 0) continue;
    const std::string bytes = zotest::ReadHostFile(path);
    if (bytes.find(text) != std::string::npos || bytes.find(Wide(text)) != std::string::npos) found.push_back(path);
  }
  return found;
}

}  // namespace storedsecrets
