// What a reader of the stored bytes can recover of a typed secret: the registry values a user
// can read (under a key and all its sub-keys), and every file under a folder, searched for the
// text in the code page's bytes and in UTF-16, and (for values) for the text the stored-string
// cipher gives back over any field width the system uses at any offset.
#pragma once

#include <windows.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "printerdata/StoredStringCipher.h"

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

// Where the values give the text away: "<value> as text", "<value> as UTF-16 text",
// "<value> unscrambled at <offset> over <width>".
inline std::vector<std::string> Recovered(const Values& values, const std::string& text) {
  std::vector<std::string> found;
  for (const auto& [name, bytes] : values) {
    const std::string name8(name.begin(), name.end());
    const std::string all(bytes.begin(), bytes.end());
    if (all.find(text) != std::string::npos) found.push_back(name8 + " as text");
    if (all.find(Wide(text)) != std::string::npos) found.push_back(name8 + " as UTF-16 text");
    for (size_t width : {bytes.size(), size_t{17}, size_t{32}, size_t{33}, size_t{65}, size_t{129}, size_t{130}}) {
      for (size_t at = 0; width && at + width <= bytes.size(); ++at) {
        std::vector<char> plain(width + 1, 0);
        if (CStoredStringCipher().Decode(plain.data(), bytes.data() + at, static_cast<int>(width)) > 0 &&
            std::string(plain.data()).find(text) != std::string::npos)
          found.push_back(name8 + " unscrambled at " + std::to_string(at) + " over " + std::to_string(width));
      }
    }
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
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.find(text) != std::string::npos || bytes.find(Wide(text)) != std::string::npos) found.push_back(path);
  }
  return found;
}

}  // namespace storedsecrets
