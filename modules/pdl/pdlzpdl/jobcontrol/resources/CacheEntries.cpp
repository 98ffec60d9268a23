#include "jobcontrol/CacheEntries.h"

#include <cstring>
#include <limits>
#include <string>

#include "printerdata/DebugMessage.h"
#include "umcore/ApiObjFont.h"

namespace {

// Description flag bit -> entry flag bit.
constexpr struct {
  uint32_t from;
  uint32_t to;
} kFlagMap[] = {{0, 0}, {17, 1}, {18, 2}, {4, 3}, {6, 4}, {9, 5}, {10, 6}, {19, 8}, {20, 9}};

constexpr uint32_t MappedFlagMask() {
  uint32_t mask = 0;
  for (const auto& m : kFlagMap) mask |= 1u << m.to;
  return mask;
}

std::unique_ptr<WCHAR[]> CopyName(const WCHAR* name) {
  if (!name) return nullptr;
  size_t n = 0;
  while (name[n]) ++n;
  std::unique_ptr<WCHAR[]> copy(new (std::nothrow) WCHAR[n + 1]);
  if (copy) std::memcpy(copy.get(), name, (n + 1) * sizeof(WCHAR));
  return copy;
}

}  // namespace

CFontCacheEntry::CFontCacheEntry(uint32_t hashValue) : hash(hashValue) {
  std::memset(glyphBlockIndex, kNoBlock, sizeof glyphBlockIndex);
}

void CFontCacheEntry::ApplyRealisation(const FontInfo& description) {
  uint32_t mapped = 0;
  for (const auto& m : kFlagMap)
    if (description.flags & (1u << m.from)) mapped |= 1u << m.to;
  flags = (flags & ~MappedFlagMask()) | mapped;
  fontNumber = static_cast<int32_t>(description.deviceFace);
  if (!(flags & kDeviceFont) && fontNumber == 0) {
    familyName = CopyName(description.familyName);
    styleName = CopyName(description.styleName);
  }
  charset = description.charset;
  size = description.pointSize;
  std::memcpy(transform, description.transform, sizeof transform);
  escapement = description.escapement;
}

namespace {

bool SameName(const WCHAR* a, const WCHAR* b) {
  const size_t n = a ? std::char_traits<char16_t>::length(a) : 0;
  const size_t m = b ? std::char_traits<char16_t>::length(b) : 0;
  return n == m && (n == 0 || std::memcmp(a, b, n * sizeof(WCHAR)) == 0);
}

bool Has(uint32_t flags, uint32_t bit) { return (flags & bit) != 0; }

}  // namespace

bool CFontCacheEntry::Serves(uint32_t realisationHash, const FontInfo& d, MatchRules rules) const {
  if (hash != realisationHash) return false;
  const bool device = Has(d.flags, kFontInfoDevice);
  if (IsDeviceFont() != device) return false;
  if (device)
    return fontNumber == static_cast<int32_t>(d.deviceFace) && (!rules.deviceEscapement || escapement == d.escapement);
  const bool bitmap = Has(d.flags, kFontInfoBitmapDownload);
  if (Has(flags, kModuleFlag1) != bitmap) return false;
  if (!SameName(GetFamilyName(), d.familyName) || !SameName(GetStyleName(), d.styleName)) return false;
  if (rules.charset && charset != d.charset) return false;
  if (Has(flags, kGlyphIndexCodes) != Has(d.flags, kFontInfoGlyphIndexText)) return false;
  if (!bitmap) return true;
  if (size != d.pointSize) return false;
  if (Has(flags, kBold) != Has(d.flags, kFontInfoSimulatedBold)) return false;
  if (Has(flags, kModuleFlag6) != Has(d.flags, kFontInfoSimulatedItalic)) return false;
  for (int i = 0; i < 6; ++i)
    if (!(transform[i] == d.transform[i])) return false;
  return true;
}

const uint8_t* CFontCacheEntry::GetGlyphBlock(uint8_t high) const {
  uint8_t b = glyphBlockIndex[high];
  return b == kNoBlock ? nullptr : glyphBlocks[b].get();
}

const uint8_t* CFontCacheEntry::FindBlock(uint16_t glyph, BlockForm form) const {
  if (blockForm != form) return nullptr;
  return GetGlyphBlock(static_cast<uint8_t>(glyph >> 8));
}

uint8_t* CFontCacheEntry::BlockFor(uint16_t glyph, BlockForm form) {
  // One entry keeps one block form: a 32-byte bit set read as a 512-byte code table would be
  // read past its end.
  if (blockForm != BlockForm::kNone && blockForm != form) return nullptr;
  uint8_t& b = glyphBlockIndex[glyph >> 8];
  if (b != kNoBlock) return glyphBlocks[b].get();
  // Block number 255 is the empty mark: a 256th block could never be found again.
  if (glyphBlocks.size() >= static_cast<size_t>(kMaxGlyphBlocks)) return nullptr;
  size_t bytes = form == BlockForm::kCodeTable ? kCodeTableBytes : kBitSetBytes;
  std::unique_ptr<uint8_t[]> block(new (std::nothrow) uint8_t[bytes]());
  if (!block) return nullptr;
  try {
    glyphBlocks.push_back(std::move(block));
  } catch (const std::bad_alloc&) {
    debugmsg::Failure("CFontCacheEntry::BlockFor", "out of memory for a glyph block");
    return nullptr;
  }
  blockForm = form;
  b = static_cast<uint8_t>(glyphBlocks.size() - 1);
  return glyphBlocks.back().get();
}

bool CFontCacheEntry::AddBytes(int32_t bytes) {
  if (bytes < 0 || downloadedBytes > std::numeric_limits<uint32_t>::max() - static_cast<uint32_t>(bytes))
    return false;
  downloadedBytes += static_cast<uint32_t>(bytes);
  return true;
}

int CFontCacheEntry::MarkGlyphDownloaded(uint16_t glyph, int32_t bytes) {
  if (IsDeviceFont()) return 1;
  if (bytes < 0 || downloadedBytes > std::numeric_limits<uint32_t>::max() - static_cast<uint32_t>(bytes))
    return 0;
  uint8_t* block = BlockFor(glyph, BlockForm::kBitSet);
  if (!block) return 0;
  uint8_t slot = static_cast<uint8_t>(glyph & 0xFF);
  block[slot >> 3] |= static_cast<uint8_t>(1u << (slot & 7));
  AddBytes(bytes);
  return 1;
}

int CFontCacheEntry::IsGlyphDownloaded(uint16_t glyph) const {
  if (IsDeviceFont()) return 1;
  const uint8_t* block = FindBlock(glyph, BlockForm::kBitSet);
  if (!block) return 0;
  uint8_t slot = static_cast<uint8_t>(glyph & 0xFF);
  return (block[slot >> 3] >> (slot & 7)) & 1;
}

uint16_t CPatternCacheEntry::GetKey() const {
  uint16_t key;
  std::memcpy(&key, header, sizeof key);
  return key;
}

void CPatternCacheEntry::SetKey(uint16_t key) { std::memcpy(header, &key, sizeof key); }
