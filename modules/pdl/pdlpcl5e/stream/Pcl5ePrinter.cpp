// The resource-cache keys of the PCL5e printer object: font and pattern hashes and equality,
// the deletion of an evicted soft font and the user-pattern download.
#include "Pcl5ePrinter.h"

#include <cstring>

#include "Pcl5ePatternLayout.h"
#include "pdlkit/FontCacheKey.h"
#include "umcore/ApiObjFont.h"

namespace pl = pcl5epattern;

// Gives the resource cache its keys in two steps, a 32-bit hash and then an exact comparison, and
// turns its decisions into printer commands through the inherited writer. The pattern key field of
// the header takes part in neither step, so equal bitmaps match under different keys. A font that
// is null or has no FontInfo hashes to 0 and matches no entry.
uint32_t CPcl5ePrinter::HashFont(CApiObjFont* font) {
  const FontInfo* d = font ? font->GetFontInfo() : nullptr;
  return d ? pdlkit::FontCacheKey(*d, {.strikeOut = true}) : 0;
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
    // The shift grows by 7 per byte and starts again at 0 in each block: 0, 7, 14, 21, 28, then 35
    // % 32 = 3. The 8-bit wrap at 256 leaves the cycle intact, because 256 is a multiple of 32.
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
  // Unequal hashes end the test before any block is read. Equal hashes still need the full
  // comparison, since different bitmaps can collide.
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
  // The block length counts its own prefix of pl::Block::kBytes, which is not sent. A pattern
  // without a block goes out as 0 bitmap bytes.
  const uint32_t bitmapBytes = block ? block->length - static_cast<uint32_t>(pl::Block::kBytes) : 0;
  WriteUserPattern(p->GetId(), pl::Get<uint16_t>(head, H::kWidthAt), pl::Get<uint16_t>(head, H::kHeightAt),
                   pl::Get<uint16_t>(head, H::kXResolutionAt), pl::Get<uint16_t>(head, H::kYResolutionAt),
                   bitmapBytes, block ? block->bytes.get() + pl::Block::kBytes : nullptr);
  return 1;
}
