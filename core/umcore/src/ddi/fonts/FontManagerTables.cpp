// The font manager's readings of the TrueType tables: raw font data, glyph data through
// 'head', 'loca' and 'glyf', glyph indices, vertical substitutes from 'mort' or 'GSUB',
// and the code page and character set of the font. Every offset and count read from a
// table is checked against the table's size before it is followed.
#include <algorithm>

#include "ddi/FontManager.h"
#include "sfnt/SfntTables.h"

namespace {

// A table tag as GetFontData takes it: the four characters in memory order.
constexpr uint32_t Tag(const char (&name)[5]) { return sfnt::GdiTag(sfnt::MakeTag(name)); }

constexpr uint32_t kHead = Tag("head");
constexpr uint32_t kLoca = Tag("loca");
constexpr uint32_t kGlyf = Tag("glyf");
constexpr uint32_t kMort = Tag("mort");
constexpr uint32_t kGsub = Tag("GSUB");
constexpr uint32_t kOs2 = Tag("OS/2");

constexpr uint32_t kTableGdiError = static_cast<uint32_t>(GDI_ERROR);

using sfnt::ReadU16;
using sfnt::ReadU32;

// Byte layout of the tables read here.
constexpr uint32_t kHeadIndexToLocFormat = 50;
constexpr uint32_t kMortPairCount = 68;
constexpr uint32_t kMortPairs = 76;
constexpr uint32_t kGsubLookupList = 8;
constexpr uint32_t kOs2CodePageRange1 = 78;

// The single substitute of a glyph from the first lookup of a 'GSUB' table, when that
// lookup is a single substitution of format 2 with one subtable whose coverage (format 1)
// lists as many glyphs as it has substitutes.
bool GsubSubstitute(const uint8_t* t, uint32_t length, uint16_t glyph, uint16_t& out) {
  const sfnt::View v(t, length);
  auto fits = [&](uint64_t at, uint64_t bytes) { return at + bytes <= length; };
  if (!fits(kGsubLookupList, 2)) return false;
  uint32_t list = ReadU16(v, kGsubLookupList);
  if (!fits(list, 4) || ReadU16(v, list) == 0) return false;
  uint32_t lookup = list + ReadU16(v, list + 2);
  if (!fits(lookup, 8)) return false;
  if (ReadU16(v, lookup) != 1 || ReadU16(v, lookup + 4) != 1) return false;
  uint32_t sub = lookup + ReadU16(v, lookup + 6);
  if (!fits(sub, 6) || ReadU16(v, sub) != 2) return false;
  uint32_t coverage = sub + ReadU16(v, sub + 2);
  uint32_t count = ReadU16(v, sub + 4);
  if (!fits(sub + 6, 2ull * count) || !fits(coverage, 4)) return false;
  if (ReadU16(v, coverage) != 1 || ReadU16(v, coverage + 2) != count || !fits(coverage + 4, 2ull * count)) return false;
  for (uint32_t i = 0; i < count; ++i)
    if (ReadU16(v, coverage + 4 + 2 * i) == glyph) {
      out = ReadU16(v, sub + 6 + 2 * i);
      return true;
    }
  return false;
}

}  // namespace

uint32_t CFontManager::ReadFontData(uint32_t table, uint32_t offset, void* buffer, uint32_t size) {
  if (!IsTrueType()) return 0;
  HDC dc = SelectFont();
  if (!dc) return 0;
  uint32_t read = GetFontData(dc, table, offset, buffer, size);
  return read == kTableGdiError ? 0 : read;
}

bool CFontManager::ReadTable(uint32_t tag, std::unique_ptr<uint8_t[]>& data, uint32_t& length) {
  length = ReadFontData(tag, 0, nullptr, 0);
  if (length == 0) return false;
  data.reset(new (std::nothrow) uint8_t[length]);
  return data && ReadFontData(tag, 0, data.get(), length) == length;
}

uint16_t CFontManager::GetGlyphIndex(uint16_t code) {
  if (IsGlyphIndexText()) return code;
  HDC dc = SelectFont();
  if (!dc) return 0;
  WCHAR unit = code;
  WORD index = 0;
  if (GetGlyphIndicesW(dc, &unit, 1, &index, GGI_MARK_NONEXISTING_GLYPHS) == kTableGdiError || index == 0xFFFF) return 0;
  return index;
}

uint16_t CFontManager::GetVerticalGlyphIndex(uint16_t index) {
  if (!m_pFont || !IsTrueType()) return index;
  std::unique_ptr<uint8_t[]> table;
  uint32_t length = 0;
  if (ReadFontData(kMort, 0, nullptr, 0) != 0) {
    if (!ReadTable(kMort, table, length) || length < kMortPairs) return index;
    const sfnt::View mort(table.get(), length);
    uint32_t pairs = std::min<uint32_t>(ReadU16(mort, kMortPairCount), (length - kMortPairs) / 4);
    for (uint32_t i = 0; i < pairs; ++i) {
      const size_t pair = kMortPairs + 4 * size_t{i};
      if (ReadU16(mort, pair) == index) return ReadU16(mort, pair + 2);
    }
    return index;
  }
  uint16_t substitute = index;
  if (ReadTable(kGsub, table, length) && GsubSubstitute(table.get(), length, index, substitute)) return substitute;
  return index;
}

uint32_t CFontManager::GetGlyphDataByIndex(uint16_t index, void* buffer) {
  GlyphTable& t = m_glyphTable;
  if (!t.known) {
    uint8_t head[kHeadIndexToLocFormat + 2];
    if (ReadFontData(kHead, 0, head, sizeof head) != sizeof head) return 0;
    t.longLoca = ReadU16(head, kHeadIndexToLocFormat) == 1;
    t.glyfLength = ReadFontData(kGlyf, 0, nullptr, 0);
    t.known = true;
  }
  if (!t.hasLast || t.lastIndex != index) {
    uint32_t start = 0, end = 0;
    if (t.longLoca) {
      uint8_t loca[8];
      if (ReadFontData(kLoca, static_cast<uint32_t>(index) * 4, loca, sizeof loca) != sizeof loca) return 0;
      start = ReadU32(loca, 0);
      end = ReadU32(loca, 4);
    } else {
      uint8_t loca[4];
      if (ReadFontData(kLoca, static_cast<uint32_t>(index) * 2, loca, sizeof loca) != sizeof loca) return 0;
      start = ReadU16(loca, 0) * 2u;
      end = ReadU16(loca, 2) * 2u;
    }
    t.hasLast = true;
    t.lastIndex = index;
    t.lastStart = start;
    t.lastEnd = end;
  }
  const uint32_t start = t.lastStart, end = t.lastEnd;
  if (end <= start) return 0;
  // An entry that points past the glyph table names no data.
  if (end > t.glyfLength) return 0;
  uint32_t length = end - start;
  if (!buffer) return length;
  return ReadFontData(kGlyf, start, buffer, length);
}

uint32_t CFontManager::GetGlyphData(uint16_t code, int32_t mode, void* buffer) {
  if (!m_hFont || !IsTrueType()) return 0;
  uint16_t index = GetGlyphIndex(code);
  if (mode == 1) index = GetVerticalGlyphIndex(index);
  return GetGlyphDataByIndex(index, buffer);
}

uint32_t CFontManager::GetMaxGlyphDataSizeByIndex(const WCHAR* indices, int32_t unused) {
  (void)unused;
  if (!m_hFont || !IsTrueType() || !indices) return 0;
  uint32_t largest = 0;
  for (const WCHAR* p = indices; *p; ++p) largest = std::max(largest, GetGlyphDataByIndex(*p, nullptr));
  return largest;
}

uint32_t CFontManager::GetMaxGlyphDataSize(const WCHAR* codes, int32_t count, int32_t mode) {
  if (!m_hFont || !IsTrueType() || !codes) return 0;
  uint32_t largest = 0;
  for (int32_t i = 0; i < count; ++i) largest = std::max(largest, GetGlyphData(codes[i], mode, nullptr));
  return largest;
}

uint16_t CFontManager::GetFontCodePage() {
  if (!m_pFont || !IsTrueType()) return 0;
  std::unique_ptr<uint8_t[]> table;
  uint32_t length = 0;
  uint32_t ranges = 0;
  if (ReadTable(kOs2, table, length) && length >= kOs2CodePageRange1 + 4)
    ranges = ReadU32(sfnt::View(table.get(), length), kOs2CodePageRange1);
  static constexpr struct {
    uint32_t bit;
    uint16_t codePage;
  } kEastAsian[] = {{0x20000, 932}, {0x40000, 936}, {0x80000, 949}, {0x100000, 950}, {0x200000, 1361}};
  for (const auto& e : kEastAsian)
    if (ranges & e.bit) return e.codePage;
  return 1252;
}

int32_t CFontManager::CodePageOfCharset(uint8_t charset) {
  switch (charset) {
    case SYMBOL_CHARSET:
      return 42;
    case SHIFTJIS_CHARSET:
      return 932;
    case HANGUL_CHARSET:
      return 949;
    case JOHAB_CHARSET:
      return 1361;
    case GB2312_CHARSET:
      return 936;
    case CHINESEBIG5_CHARSET:
      return 950;
    case GREEK_CHARSET:
      return 1253;
    case TURKISH_CHARSET:
      return 1254;
    case VIETNAMESE_CHARSET:
      return 1258;
    case HEBREW_CHARSET:
      return 1255;
    case ARABIC_CHARSET:
      return 1256;
    case BALTIC_CHARSET:
      return 1257;
    case RUSSIAN_CHARSET:
      return 866;  // the DOS Cyrillic page, not 1251
    case THAI_CHARSET:
      return 874;
    case EASTEUROPE_CHARSET:
      return 1250;
    case OEM_CHARSET:
      return 1;
    default:
      return 1252;
  }
}

int32_t CFontManager::GetCharsetCodePage(uint16_t code) {
  (void)code;
  const FontInfo* info = m_pFont ? m_pFont->GetFontInfo() : nullptr;
  return info ? CodePageOfCharset(info->charset) : 1252;
}

uint8_t CFontManager::GetFontCharset() {
  switch (GetFontCodePage()) {
    case 932:
      return SHIFTJIS_CHARSET;
    case 936:
      return GB2312_CHARSET;
    case 949:
      return HANGUL_CHARSET;
    case 950:
      return CHINESEBIG5_CHARSET;
    case 1252:
      return ANSI_CHARSET;
    case 1256:
      return ARABIC_CHARSET;
    case 1361:
      return JOHAB_CHARSET;
    default:
      return DEFAULT_CHARSET;
  }
}
