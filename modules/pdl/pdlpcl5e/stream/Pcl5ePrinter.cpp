// The resource-cache keys of the PCL5e printer object: font and pattern hashes and equality,
// the deletion of an evicted soft font and the user-pattern download.
#include "Pcl5ePrinter.h"

#include <cstring>

#include "Pcl5ePatternLayout.h"
#include "umcore/ApiObjFont.h"

namespace pl = pcl5epattern;

namespace {

size_t Length(const WCHAR* s) {
  size_t n = 0;
  if (s)
    while (s[n]) ++n;
  return n;
}

// Two UTF-16 units as one little-endian 32-bit value.
uint32_t Pair(const WCHAR* s) {
  return uint32_t{static_cast<uint16_t>(s[0])} | uint32_t{static_cast<uint16_t>(s[1])} << 16;
}

bool Has(uint32_t flags, uint32_t bit) { return (flags & bit) != 0; }

}  // namespace

uint32_t CPcl5ePrinter::HashFont(CApiObjFont* font) {
  const FontInfo* d = font ? font->GetFontInfo() : nullptr;
  if (!d) return 0;
  if (Has(d->flags, kFontInfoDevice)) return d->deviceFace;
  const size_t L = Length(d->familyName), S = Length(d->styleName);
  uint32_t h = 0;
  if (L > 2) h = Pair(d->familyName) ^ Pair(d->familyName + L - 2);
  if (S > 2) h ^= Pair(d->styleName) << 8;
  if (Has(d->flags, kFontInfoGlyphIndexText)) h += 1;
  if (!Has(d->flags, kFontInfoBitmapDownload)) return h ^ (static_cast<uint32_t>(L) * 1365u + 286327841u);
  const uint32_t k = (Has(d->flags, kFontInfoSimulatedBold) ? 64u : 0u) +
                     (Has(d->flags, kFontInfoSimulatedItalic) ? 128u : 0u) + (Has(d->flags, kFontInfoStrikeOut) ? 128u : 0u);
  h ^= static_cast<uint32_t>(static_cast<int64_t>(d->pointSize * 600.0f));
  return h ^ ((static_cast<uint32_t>(L) + k) * 1365u + 286327841u);
}

int CPcl5ePrinter::IsSameFont(const CFontCacheEntry* e, uint32_t hash, CApiObjFont* font) {
  const FontInfo* d = font ? font->GetFontInfo() : nullptr;
  return e && d && e->Serves(hash, *d, {.deviceEscapement = true}) ? 1 : 0;
}

void CPcl5ePrinter::ReleaseFont(CFontCacheEntry* entry) { SetFontControl(entry); }

uint32_t CPcl5ePrinter::HashPattern(const CPatternCacheEntry* p) {
  using H = pl::Header;
  const uint8_t* head = p->GetHeader();
  uint32_t h = uint32_t{pl::Get<uint16_t>(head, H::kWidthAt)} ^ uint32_t{pl::Get<uint16_t>(head, H::kXResolutionAt)} << 8 ^
               uint32_t{pl::Get<uint16_t>(head, H::kHeightAt)} << 16 ^
               uint32_t{pl::Get<uint16_t>(head, H::kYResolutionAt)} << 24;
  for (int i = 0; i < p->GetBlockCount(); ++i) {
    const CPatternCacheEntry::Block* block = p->GetBlock(i);
    const uint8_t* data = block->bytes.get() + pl::Block::kBytes;
    const uint32_t n = block->length - static_cast<uint32_t>(pl::Block::kBytes);
    uint8_t s = 0;
    for (uint32_t k = 0; k < n; ++k) {
      h ^= uint32_t{data[k]} << (s % 32);
      h += data[k];
      s = static_cast<uint8_t>(s + 7);
    }
  }
  return h;
}

int CPcl5ePrinter::IsSamePattern(const CPatternCacheEntry* p, const CPatternCacheEntry* q) {
  using H = pl::Header;
  const uint8_t* a = p->GetHeader();
  const uint8_t* b = q->GetHeader();
  if (p->GetHash() != q->GetHash()) return 0;
  for (size_t at : {H::kWidthAt, H::kHeightAt, H::kXResolutionAt, H::kYResolutionAt})
    if (pl::Get<uint16_t>(a, at) != pl::Get<uint16_t>(b, at)) return 0;
  if (p->GetBlockCount() != q->GetBlockCount()) return 0;
  for (int i = 0; i < p->GetBlockCount(); ++i) {
    const CPatternCacheEntry::Block* x = p->GetBlock(i);
    const CPatternCacheEntry::Block* y = q->GetBlock(i);
    if (x->length != y->length) return 0;
    if (std::memcmp(x->bytes.get(), y->bytes.get(), x->length) != 0) return 0;
  }
  return 1;
}

int CPcl5ePrinter::TouchPattern(CPatternCacheEntry* p) {
  using H = pl::Header;
  const uint8_t* head = p->GetHeader();
  const CPatternCacheEntry::Block* block = p->GetBlock(0);
  const uint32_t bitmapBytes = block ? block->length - static_cast<uint32_t>(pl::Block::kBytes) : 0;
  WriteUserPattern(p->GetId(), pl::Get<uint16_t>(head, H::kWidthAt), pl::Get<uint16_t>(head, H::kHeightAt),
                   pl::Get<uint16_t>(head, H::kXResolutionAt), pl::Get<uint16_t>(head, H::kYResolutionAt),
                   bitmapBytes, block ? block->bytes.get() + pl::Block::kBytes : nullptr);
  return 1;
}
