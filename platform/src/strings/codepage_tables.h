// The code pages the platform converts and how: UTF-8 directly, single-byte pages through
// a 256-entry table built once from iconv (Windows-1252's is built in), double-byte pages
// through iconv descriptors.
#pragma once

#include <iconv.h>

#include <mutex>
#include <string>
#include <unordered_map>

#include "win/types.h"

namespace plat {

struct CodePageDef {
  UINT codePage;
  const char* iconvName;
  BYTE leadRanges[4];       // up to two inclusive [first, last] lead-byte ranges; 0 ends
  char16_t unicodeDefault;  // what an invalid byte sequence becomes
  bool IsDbcs() const { return leadRanges[0] != 0; }
  bool IsLeadByte(BYTE b) const {
    for (int i = 0; i < 4 && leadRanges[i]; i += 2)
      if (b >= leadRanges[i] && b <= leadRanges[i + 1]) return true;
    return false;
  }
};

// The definition of a resolved code page other than UTF-8; null when unsupported.
const CodePageDef* FindCodePage(UINT codePage);

struct SingleByteTable {
  char16_t toWide[256];
  bool defined[256];
  std::unordered_map<char16_t, BYTE> fromWide;
};
// Built on first use and kept; null when iconv does not know the page.
const SingleByteTable* SingleByte(const CodePageDef& page);

// An iconv descriptor between the page and UTF-16LE. Descriptors are not thread-safe:
// hold `lock` while using `cd`.
struct Converter {
  std::mutex lock;
  iconv_t cd;
};
Converter* ConverterFor(const CodePageDef& page, bool toWide);

}  // namespace plat
