// The compiled resources of our libraries: the bytes of an ELF section named ".rsrc", written
// by the resource compiler (tools/rescomp) from a resource script and read by the platform
// from the library's file (GetFileVersionInfo; FindResource and LoadString later).
//
// All numbers are little-endian; offsets count from the first byte of the blob; every entry's
// data and every name starts on a 4-byte boundary.
//
//   +0    ResBlobHeader      magic "ZORS", format version 1, entry count, size of the blob
//   +16   ResEntry[count]    the directory, 32 bytes an entry, sorted by type, then name, then
//                            language
//   ...   names and data
//
// An entry is typed and named as a Windows resource is: its type and its name are each either
// a number (type RT_VERSION 16, name 1) or a text, given as the offset of a NUL-terminated
// UTF-16 string (upper case, as the resource compiler of Windows keeps names). The language
// is a LANGID (0 for neutral). New kinds of resources are new entry types; each documents its
// data format here:
//
// RT_BITMAP (2): a BMP file without its 14-byte BITMAPFILEHEADER (BITMAPINFOHEADER, colour
//   table, pixel rows), as Windows keeps bitmap resources.
//
// RT_STRING (6), name n (1-4096): the strings (n-1)*16 .. n*16-1 of a STRINGTABLE in one
//   language, 16 records of u16 length in UTF-16 units followed by the units (no NUL); a
//   missing string has length 0. As Windows keeps string tables.
//
// RT_RCDATA (10) and user-defined types (a type name such as "STRINGS"): the bytes of the
//   file the script names, as they are.
//
// RT_VERSION (16), name 1: the version information.
//   +0    VS_FIXEDFILEINFO   the fixed part, Windows layout (52 bytes)
//   +52   u32 translation count
//   +56   u32 string count
//   +60   u32 translations[translation count]: LOWORD language, HIWORD code page
//   then the strings, each record on a 4-byte boundary:
//         u32 table          (language << 16) | code page, the table "040904b0" being 0x040904B0
//         u16 name length, u16 value length   in UTF-16 units, without the NUL
//         UTF-16 name, NUL, UTF-16 value, NUL
#pragma once

#include <cstdint>

namespace platform::res {

constexpr char kMagic[4] = {'Z', 'O', 'R', 'S'};
constexpr uint32_t kFormatVersion = 1;
constexpr char kSectionName[] = ".rsrc";

// Resource types by their Windows numbers.
constexpr uint32_t kTypeBitmap = 2;
constexpr uint32_t kTypeDialog = 5;
constexpr uint32_t kTypeString = 6;
constexpr uint32_t kTypeRcData = 10;
constexpr uint32_t kTypeVersion = 16;

struct BlobHeader {
  char magic[4];
  uint32_t formatVersion;
  uint32_t entryCount;
  uint32_t totalSize;  // bytes of the whole blob
};

struct Entry {
  uint32_t typeId;          // numeric type, when typeNameOffset is 0
  uint32_t typeNameOffset;  // offset of the type's UTF-16 name, or 0
  uint32_t nameId;          // numeric name, when nameOffset is 0
  uint32_t nameOffset;      // offset of the UTF-16 name, or 0
  uint32_t language;        // LANGID
  uint32_t dataOffset;
  uint32_t dataSize;
  uint32_t reserved;  // 0
};

// Head of the RT_VERSION data, after the 52-byte VS_FIXEDFILEINFO.
constexpr uint32_t kVersionFixedSize = 52;
struct VersionCounts {
  uint32_t translationCount;
  uint32_t stringCount;
};
struct VersionStringHead {
  uint32_t table;
  uint16_t nameLength;
  uint16_t valueLength;
};

static_assert(sizeof(BlobHeader) == 16 && sizeof(Entry) == 32 && sizeof(VersionStringHead) == 8);

}  // namespace platform::res
