// The resource-cache keys of the PCL XL printer object: font and pattern hashes and
// equality, the removal of an evicted font and the raster pattern definition.
#include "PclXLPrinter.h"

#include <cstring>

#include "PclXLFormat.h"
#include "PclXLPatternLayout.h"
#include "pdlkit/FontCacheKey.h"
#include "sfnt/SfntTables.h"
#include "umcore/ApiFontManager.h"
#include "umcore/ApiObjFont.h"

using namespace pclxl;
namespace pl = pclxlpattern;

namespace {

bool Has(uint32_t flags, uint32_t bit) { return (flags & bit) != 0; }

const uint8_t* Header(const CPatternCacheEntry* p) { return p->GetHeader(); }

}  // namespace

uint32_t CPclXLPrinter::HashFont(CApiObjFont* font) {
  const FontInfo* d = font ? font->GetFontInfo() : nullptr;
  if (!d) return 0;
  if (Has(d->flags, kFontInfoDevice)) return d->deviceFace;
  CApiFontManager* manager = font->GetFontManager();
  return pdlkit::FontCacheKey(*d, {.charset = true, .strikeOut = true, .own = manager ? NameTableLength(font, manager) : 0});
}

uint32_t CPclXLPrinter::NameTableLength(CApiObjFont* font, CApiFontManager* manager) {
  if (holdNames_ && font == heldFont_ && manager == heldManager_) return heldNameLength_;
  const uint32_t length = manager->ReadFontData(sfnt::GdiTag(sfnt::MakeTag("name")), 0, nullptr, 0);
  if (holdNames_) {
    heldFont_ = font;
    heldManager_ = manager;
    heldNameLength_ = length;
  }
  return length;
}

int CPclXLPrinter::IsSameFont(const CFontCacheEntry* e, uint32_t hash, CApiObjFont* font) {
  const FontInfo* d = font ? font->GetFontInfo() : nullptr;
  return e && d && e->Serves(hash, *d, {.charset = true}) ? 1 : 0;
}

void CPclXLPrinter::ReleaseFont(CFontCacheEntry* entry) { WriteRemoveFont(entry); }

uint32_t CPclXLPrinter::HashPattern(const CPatternCacheEntry* p) {
  using H = pl::Header;
  using B = pl::Block;
  const uint8_t* head = Header(p);
  uint32_t h = uint32_t{pl::Get<uint16_t>(head, H::kSourceWidthAt)} ^ uint32_t{pl::Get<uint8_t>(head, H::kColorDepthAt)} << 8 ^
               uint32_t{pl::Get<uint16_t>(head, H::kSourceHeightAt)} << 16 ^
               uint32_t{pl::Get<uint8_t>(head, H::kColorMappingAt)} << 24;
  for (int i = 0; i < p->GetBlockCount(); ++i) {
    const CPatternCacheEntry::Block* block = p->GetBlock(i);
    const uint8_t* data = block->bytes.get() + B::kBytes;
    uint32_t n = block->length - static_cast<uint32_t>(B::kBytes);
    uint32_t s = 0;
    for (uint32_t k = 0; k < n; ++k) {
      h ^= uint32_t{data[k]} << (s % 32);
      h += data[k];
      s += 7;
    }
  }
  if (const uint8_t* palette = p->GetExtra()) {
    uint32_t n = p->GetExtraLength();
    h ^= n;
    if (n >= 1 && n <= 3) {
      uint32_t v = 0;
      for (uint32_t k = 0; k < n; ++k) v |= uint32_t{palette[k]} << (8 * k);
      h ^= v;
    } else if (n >= 4) {
      for (uint32_t k = 0; k < n / 4; ++k) h ^= pl::Get<uint32_t>(palette, 4 * size_t{k});
    }
  }
  return h;
}

int CPclXLPrinter::IsSamePattern(const CPatternCacheEntry* p, const CPatternCacheEntry* q) {
  using H = pl::Header;
  using B = pl::Block;
  const uint8_t* a = Header(p);
  const uint8_t* b = Header(q);
  if (p->GetHash() != q->GetHash()) return 0;
  for (size_t at : {H::kSourceWidthAt, H::kSourceHeightAt})
    if (pl::Get<uint16_t>(a, at) != pl::Get<uint16_t>(b, at)) return 0;
  for (size_t at : {H::kColorDepthAt, H::kColorMappingAt})
    if (a[at] != b[at]) return 0;
  if (p->GetBlockCount() != q->GetBlockCount()) return 0;
  for (int i = 0; i < p->GetBlockCount(); ++i) {
    const CPatternCacheEntry::Block* x = p->GetBlock(i);
    const CPatternCacheEntry::Block* y = q->GetBlock(i);
    if (x->length != y->length) return 0;
    for (size_t at : {B::kCompressModeAt, B::kStartLineAt, B::kBlockHeightAt})
      if (pl::Get<uint16_t>(x->bytes.get(), at) != pl::Get<uint16_t>(y->bytes.get(), at)) return 0;
    if (std::memcmp(x->bytes.get() + B::kBytes, y->bytes.get() + B::kBytes, x->length - B::kBytes) != 0) return 0;
  }
  if (p->GetExtra()) {
    if (q->GetExtraLength() != p->GetExtraLength() || !q->GetExtra()) return 0;
    if (std::memcmp(p->GetExtra(), q->GetExtra(), p->GetExtraLength()) != 0) return 0;
  }
  return 1;
}

int CPclXLPrinter::TouchPattern(CPatternCacheEntry* p) {
  using H = pl::Header;
  using B = pl::Block;
  const uint8_t* head = Header(p);
  WriteBeginRastPattern(pl::Get<uint8_t>(head, H::kColorDepthAt), pl::Get<uint8_t>(head, H::kColorMappingAt),
                        pl::Get<uint16_t>(head, H::kSourceWidthAt), pl::Get<uint16_t>(head, H::kSourceHeightAt),
                        pl::Get<uint16_t>(head, H::kDestinationWidthAt), pl::Get<uint16_t>(head, H::kDestinationHeightAt),
                        static_cast<int16_t>(p->GetId()), pl::Get<uint8_t>(head, H::kPersistenceAt));
  for (int i = 0; i < p->GetBlockCount(); ++i) {
    const CPatternCacheEntry::Block* block = p->GetBlock(i);
    const uint8_t* b = block->bytes.get();
    WriteReadRastPattern(static_cast<uint8_t>(pl::Get<uint16_t>(b, B::kCompressModeAt)),
                         pl::Get<uint16_t>(b, B::kStartLineAt), pl::Get<uint16_t>(b, B::kBlockHeightAt),
                         block->length - static_cast<uint32_t>(B::kBytes), b + B::kBytes);
  }
  WriteEndRastPattern();
  return 1;
}
