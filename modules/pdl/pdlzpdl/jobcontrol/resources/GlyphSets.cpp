// The used-glyph sets of the font entries: code tables (character code and subfont per
// glyph) and bit sets (downloaded or not), both kept per 256-glyph range in blocks made on
// first use, and the two-byte text codes derived from them.
#include "jobcontrol/BasePrinter.h"
#include "printerdata/DebugMessage.h"
#include "umcore/ApiObjFont.h"

namespace {

// Two-byte text codes: lead byte 0x80 + value / 224, trail byte 0x20 + value % 224. Lead
// bytes stop at 0xFF, so values from 128 x 224 on have no code.
constexpr uint32_t kCodeSpan = 224;
constexpr uint32_t kLeadBase = 0x80;
constexpr uint32_t kTrailBase = 0x20;
constexpr uint32_t kLastLead = 0xFF;

int EncodeTwoBytes(uint32_t value, uint8_t* out) {
  uint32_t lead = value / kCodeSpan + kLeadBase;
  if (lead > kLastLead) return 0;
  out[0] = static_cast<uint8_t>(lead);
  out[1] = static_cast<uint8_t>(value % kCodeSpan + kTrailBase);
  return 2;
}

}  // namespace

uint32_t CBasePrinter::CountUnsentGlyphs(CApiObjFont* font, uint16_t count, const uint16_t* glyphs) {
  CFontCacheEntry* e = FindOrAddFont(font);
  if (!e || e->IsDeviceFont() || count == 0) return 0;
  if (!glyphs) {
    debugmsg::Failure("CBasePrinter::CountUnsentGlyphs", "no glyphs");
    return 0;
  }
  bool countGlyphZero = (e->flags & CFontCacheEntry::kGlyphIndexCodes) != 0;
  uint32_t unsent = 0;
  for (uint16_t i = 0; i < count; ++i) {
    uint16_t g = glyphs[i];
    if (g == 0 && !countGlyphZero) continue;
    uint64_t bit = uint64_t{1} << (g & 63);
    uint64_t& word = seenGlyphs[g >> 6];
    if (word & bit) continue;
    word |= bit;
    if (!e->IsGlyphDownloaded(g)) ++unsent;
  }
  for (uint16_t i = 0; i < count; ++i) seenGlyphs[glyphs[i] >> 6] = 0;
  return unsent;
}

int CBasePrinter::MarkGlyphCode(CFontCacheEntry* e, uint16_t glyph, int32_t bytes, bool nextCode,
                                uint8_t* subfont, uint8_t* code) {
  const char* operation = nextCode ? "CBasePrinter::MarkGlyphSent" : "CBasePrinter::MarkGlyphSentAtCurrentCode";
  if (!e) {
    debugmsg::Failure(operation, "no entry");
    return 0;
  }
  if (e->IsDeviceFont()) return 1;
  if (!subfont || !code) {
    debugmsg::Failure(operation, "no output");
    return 0;
  }
  if (bytes < 0 || uint64_t{e->downloadedBytes} + static_cast<uint32_t>(bytes) > UINT32_MAX) {
    debugmsg::Failure(operation, "byte count out of range");
    return 0;
  }
  uint8_t newSubfont = e->subfont;
  uint8_t newCode = e->lastCode;
  if (nextCode && ++newCode == 0) {
    // Subfont numbers are one byte: after the last one codes would be given out twice.
    if (newSubfont == 0xFF) {
      debugmsg::Failure(operation, "every subfont is used up");
      return 0;
    }
    ++newSubfont;
    newCode = 1;
  }
  uint8_t* block = e->BlockFor(glyph, CFontCacheEntry::BlockForm::kCodeTable);
  if (!block) {
    debugmsg::Failure(operation, "glyph table cannot grow");
    return 0;
  }
  e->subfont = newSubfont;
  e->lastCode = newCode;
  size_t slot = 2u * (glyph & 0xFF);
  block[slot] = newCode;
  block[slot + 1] = newSubfont;
  *code = newCode;
  *subfont = newSubfont;
  e->AddBytes(bytes);
  return 1;
}

int CBasePrinter::MarkGlyphSent(CFontCacheEntry* entry, uint16_t glyph, int32_t bytes, uint8_t* subfont,
                                uint8_t* code) {
  return MarkGlyphCode(entry, glyph, bytes, true, subfont, code);
}

int CBasePrinter::MarkGlyphSentAtCurrentCode(CFontCacheEntry* entry, uint16_t glyph, int32_t bytes,
                                             uint8_t* subfont, uint8_t* code) {
  return MarkGlyphCode(entry, glyph, bytes, false, subfont, code);
}

int CBasePrinter::FindSentGlyph(CFontCacheEntry* entry, uint16_t glyph, uint8_t* subfont, uint8_t* code) {
  if (!entry) return 0;
  if (entry->IsDeviceFont()) return 1;
  if (!subfont || !code) return 0;
  const uint8_t* block = entry->FindBlock(glyph, CFontCacheEntry::BlockForm::kCodeTable);
  if (!block) {
    *code = 0;
    *subfont = 0;
    return 0;
  }
  size_t slot = 2u * (glyph & 0xFF);
  *code = block[slot];
  *subfont = block[slot + 1];
  return *code || *subfont ? 1 : 0;
}

const uint8_t* CBasePrinter::NextGlyphBlock(CFontCacheEntry* entry, uint8_t first, uint8_t* high) {
  if (!entry || !high) return nullptr;
  for (unsigned h = first; h <= 0xFF; ++h) {
    if (const uint8_t* block = entry->GetGlyphBlock(static_cast<uint8_t>(h))) {
      *high = static_cast<uint8_t>(h);
      return block;
    }
  }
  return nullptr;
}

int CBasePrinter::EncodeGlyphCode(CFontCacheEntry* entry, uint16_t glyph, uint8_t* out) {
  if (!entry || !out) return 0;
  if (entry->flags & CFontCacheEntry::kGlyphIndexCodes) return EncodeTwoBytes(glyph, out);
  if (entry->IsDeviceFont()) {
    WCHAR unit = glyph;
    return WideToCodePage(GetEntryCodePage(entry), &unit, 1, reinterpret_cast<char*>(out), 2);
  }
  uint8_t subfont = 0;
  uint8_t code = 0;
  // A glyph never given a code would be encoded as code 0 of subfont 0, which names nothing.
  if (!FindSentGlyph(entry, glyph, &subfont, &code)) return 0;
  return EncodeTwoBytes(uint32_t{subfont} * 256 + code, out);
}
