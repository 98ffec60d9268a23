// Values the ZPDL text and font download sources share: the font cache entry flags of the
// download forms, the character sets they test and the bytes charged to the memory account.
#pragma once

#include <cstddef>
#include <cstdint>

#include "jobcontrol/CacheEntries.h"

namespace zpdlfont {

// Entry flags the cache copies from the font description.
constexpr uint32_t kEntryType3 = CFontCacheEntry::kModuleFlag1;
constexpr uint32_t kEntryType1 = CFontCacheEntry::kModuleFlag2;
constexpr uint32_t kEntryItalic = CFontCacheEntry::kItalic;
constexpr uint32_t kEntrySimulatedBold = CFontCacheEntry::kBold;
constexpr uint32_t kEntrySimulatedItalic = CFontCacheEntry::kModuleFlag6;
constexpr uint32_t kEntryPlugInText = CFontCacheEntry::kModuleFlag9;
// The description flag of plug-in text (copied into kEntryPlugInText).
constexpr uint32_t kFontInfoPlugInText = 0x100000;
// Character sets.
constexpr uint8_t kSymbolCharset = 2;
constexpr uint8_t kGb2312 = 134;
constexpr uint8_t kBig5 = 136;
// Font names stay within this many bytes (face and style).
constexpr size_t kMaxNameBytes = 80;
// Bytes charged for a subfont definition and for each glyph beyond its data.
constexpr int32_t kSubfontBytes = 2000;
constexpr int32_t kGlyphOverhead = 30;

}  // namespace zpdlfont
