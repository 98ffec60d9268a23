// GetFileVersionInfo and VerQueryValue over the RT_VERSION resource of a library's file.
//
// The block GetFileVersionInfo fills:
//   +0   "ZOVB"
//   +4   u32 size of the version data
//   +8   u32 offset of the narrow texts
//   +12  u32 size of the whole block
//   +16  the RT_VERSION data as the resource holds it (platform/resformat.h), padded to 4
//   ...  the narrow texts: for each string record in order, u32 offset (from the block's
//        start) and u32 length in bytes of its value in UTF-8; then those values, each
//        NUL-terminated, so that VerQueryValueA can point into the block as VerQueryValueW
//        does. A value may hold a NUL, so the texts are found by the table, never by walking.
#include <cstring>
#include <vector>

#include "files/paths.h"
#include "library/modules.h"
#include "library/resources.h"
#include "platform/resformat.h"
#include "strings/text.h"
#include "win/version.h"

namespace plat {
namespace {

namespace res = platform::res;

constexpr char kBlockMagic[4] = {'Z', 'O', 'V', 'B'};
// Four bytes of magic and three u32 fields; the version data starts right after them.
constexpr size_t kBlockHead = 16;

// name and value point into the walked data, so a record is good only as long as that buffer. Its
// position in the vector is also its index in the narrow texts' table.
struct StringRecord {
  uint32_t table;
  std::u16string_view name;
  const WCHAR* value;
  uint16_t valueLength;
};

// One entry of the narrow texts' table.
struct NarrowText {
  uint32_t offset;
  uint32_t length;
};
// Entries are copied to and from the block as raw bytes, so the struct must match the block's
// 8-byte layout exactly.
static_assert(sizeof(NarrowText) == 8);

// Rounds up to a multiple of 4: 13 becomes 16, and 12 stays 12.
size_t Align4(size_t n) { return (n + 3) & ~size_t(3); }

// The string records of version data; false when the data is damaged.
bool WalkVersion(const uint8_t* data, size_t size, uint32_t* translations, std::vector<StringRecord>* strings) {
  const size_t head = res::kVersionFixedSize + sizeof(res::VersionCounts);
  if (size < head) return false;
  res::VersionCounts counts;
  std::memcpy(&counts, data + res::kVersionFixedSize, sizeof counts);
  // Dividing the space left, rather than multiplying the count, keeps a huge count from
  // overflowing the check.
  if (counts.translationCount > (size - head) / 4) return false;
  *translations = counts.translationCount;
  size_t at = head + counts.translationCount * 4;
  for (uint32_t i = 0; i < counts.stringCount; ++i) {
    at = Align4(at);
    res::VersionStringHead h;
    // Rounding up can carry at beyond the end. That is tested first, because size - at would
    // otherwise wrap round to a huge number.
    if (at > size || size - at < sizeof h) return false;
    std::memcpy(&h, data + at, sizeof h);
    // Lengths are in UTF-16 units without terminators. A name of 7 and a value of 3 take (7 + 1 +
    // 3 + 1) * 2 = 24 bytes.
    size_t bytes = (size_t(h.nameLength) + 1 + h.valueLength + 1) * 2;
    if (size - at - sizeof h < bytes) return false;
    auto* name = reinterpret_cast<const WCHAR*>(data + at + sizeof h);
    const WCHAR* value = name + h.nameLength + 1;
    // VerQueryValueW hands out value as it lies in the block, so the terminator has to be there
    // already.
    if (name[h.nameLength] != 0 || value[h.valueLength] != 0) return false;
    strings->push_back({h.table, std::u16string_view(name, h.nameLength), value, h.valueLength});
    at += sizeof h + bytes;
  }
  return true;
}

// A bare name such as u"a.dll" is first looked up as a library. A name with a separator or a
// drive, or one that the lookup does not find, is converted as a path.
std::string HostPathFor(std::u16string_view name) {
  bool isPath = name.find_first_of(u"\\/") != std::u16string_view::npos || (name.size() >= 2 && name[1] == u':');
  if (!isPath)
    if (std::string found = FindLibraryFile(name); !found.empty()) return found;
  return ToHostPath(name);
}

// Both the size call and the fill call build the whole block here, so they agree on its size while
// the file stays the same. *block is written only once nothing can be refused any more.
bool BuildBlock(std::u16string_view fileName, std::vector<uint8_t>* block) {
  DWORD error = 0;
  auto blob = FileResources(HostPathFor(fileName), &error);
  ResourceData version;
  if (!blob || !FindResourceData(*blob, ResourceId{res::kTypeVersion, {}}, ResourceId{1, {}}, 0, &version, &error)) {
    // A file with version resources but none named 1 is reported like a file without the type.
    SetLastError(error == ERROR_RESOURCE_NAME_NOT_FOUND ? ERROR_RESOURCE_TYPE_NOT_FOUND : error);
    return false;
  }
  // The data is copied first so that the texts are read from an aligned copy.
  std::vector<uint8_t> data(version.data, version.data + version.size);
  uint32_t translations = 0;
  std::vector<StringRecord> strings;
  if (!WalkVersion(data.data(), data.size(), &translations, &strings)) {
    LibraryDebug("GetFileVersionInfo " + Utf16ToUtf8(fileName) + ": damaged version resource");
    SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
    return false;
  }
  // For 101 bytes of data the table starts at 16 + 104 = 120, and with two strings the texts start
  // at 120 + 2 * 8 = 136.
  size_t narrowOffset = kBlockHead + Align4(data.size());
  size_t textsOffset = narrowOffset + strings.size() * sizeof(NarrowText);
  std::vector<NarrowText> table;
  std::string texts;
  for (const StringRecord& s : strings) {
    std::string text = Utf16ToUtf8(std::u16string_view(s.value, s.valueLength));
    // Keeps each offset within 31 bits. Stopping early leaves table shorter than strings, which
    // the check after the loop turns into an error.
    if (textsOffset + texts.size() + text.size() >= 0x7FFFFFFF) break;
    // The entry is made before the text is appended, while texts.size() is still the place where
    // it will start.
    table.push_back({static_cast<uint32_t>(textsOffset + texts.size()), static_cast<uint32_t>(text.size())});
    texts += text;
    texts.push_back('\0');
  }
  size_t total = textsOffset + texts.size();
  if (table.size() != strings.size() || total > 0x7FFFFFFF) {
    SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
    return false;
  }
  // Filling with zeros also clears the padding between the version data and the table.
  block->assign(total, 0);
  // The order must match the fields at +4, +8 and +12, which Query reads back as head[0] to
  // head[2].
  uint32_t head[3] = {static_cast<uint32_t>(data.size()), static_cast<uint32_t>(narrowOffset),
                      static_cast<uint32_t>(total)};
  std::memcpy(block->data(), kBlockMagic, 4);
  std::memcpy(block->data() + 4, head, sizeof head);
  std::memcpy(block->data() + kBlockHead, data.data(), data.size());
  if (!table.empty()) std::memcpy(block->data() + narrowOffset, table.data(), table.size() * sizeof(NarrowText));
  std::memcpy(block->data() + textsOffset, texts.data(), texts.size());
  return true;
}

// Builds the block only to measure it. *handle is set to 0 and plays no further part.
DWORD InfoSize(std::u16string_view fileName, LPDWORD handle) {
  if (handle) *handle = 0;
  std::vector<uint8_t> block;
  if (!BuildBlock(fileName, &block)) return 0;
  // Clears whatever error the steps on the way to a good result may have left.
  SetLastError(ERROR_SUCCESS);
  return static_cast<DWORD>(block.size());
}

BOOL Info(std::u16string_view fileName, DWORD size, LPVOID data) {
  if (!data) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::vector<uint8_t> block;
  if (!BuildBlock(fileName, &block)) return FALSE;
  // A buffer that is too small is refused whole and nothing is copied into it.
  if (size < block.size()) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  std::memcpy(data, block.data(), block.size());
  SetLastError(ERROR_SUCCESS);
  return TRUE;
}

// Empty components are dropped, so u"\\VarFileInfo\\\\Translation" gives two parts, and u"\\"
// gives none, which Query takes as the root.
std::vector<std::u16string> SplitPath(std::u16string_view sub) {
  std::vector<std::u16string> parts;
  size_t i = 0;
  while (i < sub.size()) {
    size_t j = sub.find_first_of(u"\\/", i);
    if (j == std::u16string_view::npos) j = sub.size();
    if (j > i) parts.emplace_back(sub.substr(i, j - i));
    i = j + 1;
  }
  return parts;
}

// Takes exactly 8 hex digits in either case: u"040904b0" gives 0x040904B0. *table is written only
// on success.
bool ParseTable(const std::u16string& text, uint32_t* table) {
  if (text.size() != 8) return false;
  uint32_t v = 0;
  for (char16_t c : text) {
    int d = c >= u'0' && c <= u'9' ? c - u'0' : c >= u'a' && c <= u'f' ? c - u'a' + 10 : c >= u'A' && c <= u'F' ? c - u'A' + 10 : -1;
    if (d < 0) return false;
    // Each digit moves the earlier ones up 4 bits, so 8 digits just fill the 32 bits.
    v = v << 4 | static_cast<uint32_t>(d);
  }
  *table = v;
  return true;
}

// Finds subBlock in block; narrow selects the UTF-8 copy of a string value.
BOOL Query(LPCVOID blockPtr, std::u16string_view subBlock, bool narrow, LPVOID* buffer, PUINT len) {
  // The outputs are cleared first, so a caller that ignores the result finds null and 0 after any
  // failure.
  if (len) *len = 0;
  if (buffer) *buffer = nullptr;
  if (!blockPtr || !buffer || !len) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  auto* block = static_cast<const uint8_t*>(blockPtr);
  uint32_t head[3];
  std::memcpy(head, block + 4, sizeof head);
  // The call is given no size for the block, so the limits used below come from this header. Its
  // fields must agree with each other in the way BuildBlock writes them.
  if (std::memcmp(block, kBlockMagic, 4) != 0 || head[1] != kBlockHead + Align4(head[0]) || head[2] < head[1]) {
    SetLastError(ERROR_INVALID_DATA);
    return FALSE;
  }
  const uint8_t* data = block + kBlockHead;
  uint32_t translations = 0;
  std::vector<StringRecord> strings;
  // The data is walked again on each query, since the block holds no index of its strings.
  if (!WalkVersion(data, head[0], &translations, &strings)) {
    SetLastError(ERROR_INVALID_DATA);
    return FALSE;
  }
  std::vector<std::u16string> parts = SplitPath(subBlock);
  // Both an empty path and u"\\" answer the fixed part at the head of the version data.
  if (parts.empty()) {
    *buffer = const_cast<uint8_t*>(data);
    *len = res::kVersionFixedSize;
    return TRUE;
  }
  // The answer's length is in bytes, 8 for two translations. With none, the path falls through to
  // the not-found error.
  if (parts.size() == 2 && EqualNoCase(parts[0], u"VarFileInfo") && EqualNoCase(parts[1], u"Translation") &&
      translations > 0) {
    *buffer = const_cast<uint8_t*>(data + res::kVersionFixedSize + sizeof(res::VersionCounts));
    *len = translations * 4;
    return TRUE;
  }
  uint32_t table = 0;
  if (parts.size() == 3 && EqualNoCase(parts[0], u"StringFileInfo") && ParseTable(parts[1], &table)) {
    for (size_t i = 0; i < strings.size(); ++i) {
      const StringRecord& s = strings[i];
      // The table number must match exactly and the name without case; the first such record wins.
      if (s.table != table || !EqualNoCase(s.name, parts[2])) continue;
      // The wide length is in characters and counts the terminator: a value of 3 units answers 4.
      if (!narrow) {
        *buffer = const_cast<WCHAR*>(s.value);
        *len = s.valueLength + 1u;
        return TRUE;
      }
      // Starts as zeros. If the table is too short to hold entry i, the offset stays 0 and is
      // refused below for lying before head[1].
      NarrowText text{};
      if ((head[2] - head[1]) / sizeof text > i)
        std::memcpy(&text, block + head[1] + i * sizeof text, sizeof text);
      // The order of the tests matters: the last one reads the text's terminator, and the earlier
      // ones make sure that this byte lies inside the block.
      if (text.offset < head[1] || text.offset >= head[2] || text.length >= head[2] - text.offset ||
          block[text.offset + text.length] != 0) {
        SetLastError(ERROR_INVALID_DATA);
        return FALSE;
      }
      *buffer = const_cast<uint8_t*>(block + text.offset);
      *len = text.length + 1;
      return TRUE;
    }
  }
  SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
  return FALSE;
}

// Narrow arguments are read as UTF-8. Null becomes an empty string, which for VerQueryValueA means
// the root.
std::u16string FromNarrow(LPCSTR s) { return s ? Utf8ToUtf16(s) : std::u16string(); }

}  // namespace
}  // namespace plat

extern "C" {

DWORD WINAPI GetFileVersionInfoSizeW(LPCWSTR fileName, LPDWORD handle) {
  if (!fileName || !*fileName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  return plat::InfoSize(plat::WView(fileName), handle);
}

DWORD WINAPI GetFileVersionInfoSizeA(LPCSTR fileName, LPDWORD handle) {
  if (!fileName || !*fileName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  return plat::InfoSize(plat::FromNarrow(fileName), handle);
}

// The unnamed second parameter, the handle from the size call, is ignored.
BOOL WINAPI GetFileVersionInfoW(LPCWSTR fileName, DWORD, DWORD size, LPVOID data) {
  if (!fileName || !*fileName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return plat::Info(plat::WView(fileName), size, data);
}

BOOL WINAPI GetFileVersionInfoA(LPCSTR fileName, DWORD, DWORD size, LPVOID data) {
  if (!fileName || !*fileName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return plat::Info(plat::FromNarrow(fileName), size, data);
}

BOOL WINAPI VerQueryValueW(LPCVOID block, LPCWSTR subBlock, LPVOID* buffer, PUINT len) {
  return plat::Query(block, subBlock ? plat::WView(subBlock) : std::u16string_view(), false, buffer, len);
}

// wide may end with this call because the answered pointer leads into block, not into the
// converted path.
BOOL WINAPI VerQueryValueA(LPCVOID block, LPCSTR subBlock, LPVOID* buffer, PUINT len) {
  std::u16string wide = plat::FromNarrow(subBlock);
  return plat::Query(block, wide, true, buffer, len);
}

}
