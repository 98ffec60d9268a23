// Fuzz target of the platform's version information: the input is the data of an RT_VERSION
// resource in a library file. Every string the data holds (found by the resource format's
// own layout) is asked for through VerQueryValueW and VerQueryValueA; both must agree on
// finding it, and the ANSI answer must be the wide value up to its first NUL when that part
// is plain ASCII.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "FuzzMachine.h"
#include "FuzzResourceFile.h"

namespace {

namespace res = platform::res;

struct Text {
  uint32_t table;
  std::u16string name, value;
};

std::u16string Units(const uint8_t* p, size_t n) {
  std::u16string s(n, u'\0');
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<char16_t>(p[2 * i] | p[2 * i + 1] << 8);
  return s;
}

// The string records as the format lays them out; stops at the first that does not fit.
std::vector<Text> Texts(const uint8_t* data, size_t size) {
  std::vector<Text> out;
  const size_t head = res::kVersionFixedSize + sizeof(res::VersionCounts);
  if (size < head) return out;
  res::VersionCounts counts;
  std::memcpy(&counts, data + res::kVersionFixedSize, sizeof counts);
  size_t at = head + 4ull * counts.translationCount;
  for (uint32_t i = 0; i < counts.stringCount && at + sizeof(res::VersionStringHead) <= size; ++i) {
    res::VersionStringHead h;
    std::memcpy(&h, data + at, sizeof h);
    const size_t nameAt = at + sizeof h, valueAt = nameAt + 2ull * (h.nameLength + 1);
    const size_t end = valueAt + 2ull * (h.valueLength + 1);
    if (end > size) break;
    out.push_back({h.table, Units(data + nameAt, h.nameLength), Units(data + valueAt, h.valueLength)});
    at = (end + 3) & ~size_t(3);
  }
  return out;
}

bool PlainAscii(const std::u16string& s) {
  for (char16_t c : s)
    if (c == 0 || c >= 0x80) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzmachine::MakeEmpty();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 0x10000) return 0;
  const std::string host = fuzzmachine::Folder() + "/root/VERSION.DLL";
  fuzzres::Write(host, fuzzres::Library(fuzzres::Blob(res::kTypeVersion, 1, 0, data, size)));

  DWORD ignored = 0;
  const DWORD blockSize = GetFileVersionInfoSizeW(u"C:\\VERSION.DLL", &ignored);
  if (!blockSize) return 0;
  std::vector<uint8_t> block(blockSize);
  if (!GetFileVersionInfoW(u"C:\\VERSION.DLL", 0, blockSize, block.data())) return 0;
  void* answer = nullptr;
  UINT length = 0;
  VerQueryValueW(block.data(), u"\\", &answer, &length);
  VerQueryValueW(block.data(), u"\\VarFileInfo\\Translation", &answer, &length);

  std::vector<std::u16string> asked;
  for (const Text& t : Texts(data, size)) {
    // An empty name or one holding a backslash names a block of the path, not a value.
    if (t.name.empty() || !PlainAscii(t.name) || t.name.find(u'\\') != std::u16string::npos) continue;
    // The first record of a table and name is the one both forms answer.
    std::u16string key = std::u16string(1, static_cast<char16_t>(t.table >> 16)) +
                         static_cast<char16_t>(t.table & 0xFFFF) + t.name;
    for (char16_t& c : key)
      if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - 32);
    bool seen = false;
    for (const auto& k : asked) seen = seen || k == key;
    if (seen) continue;
    asked.push_back(key);

    char table[16];
    std::snprintf(table, sizeof table, "%08x", t.table);
    std::string narrowPath = std::string("\\StringFileInfo\\") + table + "\\";
    for (char16_t c : t.name) narrowPath += static_cast<char>(c);
    std::u16string widePath(narrowPath.begin(), narrowPath.end());
    void* wide = nullptr;
    void* narrow = nullptr;
    UINT wideLength = 0, narrowLength = 0;
    const bool foundW = VerQueryValueW(block.data(), widePath.c_str(), &wide, &wideLength);
    const bool foundA = VerQueryValueA(block.data(), narrowPath.c_str(), &narrow, &narrowLength);
    // Both forms walk the same block: they find the same values. (Whether a damaged record is
    // found at all depends on the records before it; the two forms must only agree.)
    if (foundW != foundA) __builtin_trap();
    if (!foundW) continue;
    const std::u16string shown = t.value.substr(0, t.value.find(u'\0'));
    if (PlainAscii(shown) && std::string(static_cast<const char*>(narrow)) != std::string(shown.begin(), shown.end()))
      __builtin_trap();
  }
  return 0;
}
