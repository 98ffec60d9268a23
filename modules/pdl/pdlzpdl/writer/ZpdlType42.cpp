// Type 42 download of the ZPDL writer: a TrueType font sent as its tables in sfnts strings
// (without glyf), the glyph strings made empty by the printer and filled glyph by glyph with
// AC42, and the codes of each subfont mapped to glyph indices with RC42.
//
// The font's tables are outside data. Before anything is sent the layout is read once per
// font and checked: the directory records and the tables the download needs lie inside the
// file, head and maxp are whole, loca has an offset for every glyph and its offsets rise and
// stay inside glyf. A font that fails is not sent as Type 42 (CanDownloadType42); no glyph
// is ever read past its table.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "ZpdlFormat.h"
#include "ZpdlFontFlags.h"
#include "ZpdlPrinter.h"
#include "jobcontrol/CacheEntries.h"
#include "sfnt/SfntTables.h"
#include "umcore/ApiFontManager.h"
#include "umcore/ApiObjFont.h"

using namespace zpdlfont;

namespace {

// The tables sent, in this order (glyf only as its directory record).
constexpr char kTableTags[][5] = {"cvt ", "fpgm", "glyf", "head", "hhea", "hmtx", "loca", "maxp", "prep"};
constexpr uint32_t kGlyf = sfnt::MakeTag("glyf");
constexpr uint32_t kHmtx = sfnt::MakeTag("hmtx");
constexpr uint32_t kLoca = sfnt::MakeTag("loca");
constexpr uint32_t kHead = sfnt::MakeTag("head");
constexpr uint32_t kMaxp = sfnt::MakeTag("maxp");
constexpr uint32_t kHhea = sfnt::MakeTag("hhea");
constexpr uint32_t kPiece = 60000;
// Fonts whose table layout is kept, so that runs switching between faces read none again.
constexpr size_t kKeptLayouts = 8;
constexpr uint32_t kStringLimit = 65535;
constexpr uint32_t kGlyphsPerStep = 10;
constexpr size_t kHeadBytes = 54;
constexpr size_t kDirectoryHead = 12;
constexpr size_t kRecordBytes = 16;
// Composite glyph flags.
constexpr uint16_t kArgsAreWords = 0x1;
constexpr uint16_t kHaveScale = 0x8;
constexpr uint16_t kMoreComponents = 0x20;
constexpr uint16_t kHaveXYScale = 0x40;
constexpr uint16_t kHaveTwoByTwo = 0x80;

uint32_t Pad4(uint32_t n) { return (n + 3) & ~3u; }

}  // namespace

struct CZpdlPrinter::Type42Layout {
  const CFontCacheEntry* entry = nullptr;
  uint32_t downloadId = 0;
  bool usable = false;
  uint32_t version = 0;
  struct Table {
    uint32_t tag, checksum, offset, length;
  };
  std::vector<Table> tables;  // the found tables in the send order
  sfnt::Bytes head;
  std::vector<uint32_t> loca;  // numGlyphs + 1 byte offsets into glyf
  bool longOffsets = false;
  uint32_t glyfLength = 0;
  // The first glyph of each glyph piece, and one past the last glyph.
  std::vector<uint32_t> pieceFirst;
  uint32_t tableStrings = 1;
  uint32_t tableBytes = 0;  // directory plus padded tables, glyf excluded
};

namespace {

// Reads `n` bytes of the table (0: the whole file) from `at`; empty when they are not all there.
sfnt::Bytes Read(CApiFontManager* fm, uint32_t tag, uint32_t at, uint32_t n) {
  sfnt::Bytes bytes;
  if (!fm || n == 0 || n > sfnt::kMaxTableBytes) return bytes;
  bytes.resize(n);
  if (fm->ReadFontData(tag ? sfnt::GdiTag(tag) : 0, at, bytes.data(), n) != n) bytes.clear();
  return bytes;
}


}  // namespace

const CZpdlPrinter::Type42Layout* CZpdlPrinter::Type42For(CApiObjFont* font) {
  CFontCacheEntry* e = FindOrAddFont(font);
  if (!e) return nullptr;
  for (const auto& known : m_type42)
    if (known->entry == e && known->downloadId == e->GetDownloadId()) return known.get();
  auto layout = std::make_shared<Type42Layout>();
  layout->entry = e;
  layout->downloadId = e->GetDownloadId();
  if (m_type42.size() >= kKeptLayouts) m_type42.erase(m_type42.begin());
  m_type42.push_back(layout);
  CApiFontManager* fm = font->GetFontManager();
  const FontInfo* info = font->GetFontInfo();
  if (!fm || !info || !(info->flags & kFontInfoTrueType)) return layout.get();

  // The table directory of the file.
  const uint32_t fileSize = fm->ReadFontData(0, 0, nullptr, 0);
  const sfnt::Bytes top = Read(fm, 0, 0, static_cast<uint32_t>(kDirectoryHead));
  if (top.empty()) return layout.get();
  const uint16_t numTables = sfnt::ReadU16(top, 4);
  const sfnt::Bytes dir = Read(fm, 0, 0, static_cast<uint32_t>(kDirectoryHead + kRecordBytes * numTables));
  if (dir.empty()) return layout.get();
  layout->version = sfnt::ReadU32(dir, 0);
  size_t from = 0;
  for (const auto& tag : kTableTags) {
    const uint32_t want = sfnt::MakeTag(tag);
    for (size_t i = from; i < numTables; ++i) {
      const size_t at = kDirectoryHead + kRecordBytes * i;
      if (sfnt::ReadU32(dir, at) != want) continue;
      Type42Layout::Table t{want, sfnt::ReadU32(dir, at + 4), sfnt::ReadU32(dir, at + 8), sfnt::ReadU32(dir, at + 12)};
      if (uint64_t{t.offset} + t.length > fileSize) return layout.get();  // a record outside the file
      layout->tables.push_back(t);
      from = i + 1;
      break;
    }
  }
  auto find = [&](uint32_t tag) -> const Type42Layout::Table* {
    for (const auto& t : layout->tables)
      if (t.tag == tag) return &t;
    return nullptr;
  };
  const auto* glyf = find(kGlyf);
  const auto* loca = find(kLoca);
  if (!glyf || !loca || !find(kHead) || !find(kMaxp) || !find(kHhea) || !find(kHmtx)) return layout.get();
  layout->head = Read(fm, kHead, 0, static_cast<uint32_t>(kHeadBytes));
  const sfnt::Bytes maxp = Read(fm, kMaxp, 0, 6);
  if (layout->head.empty() || maxp.empty() || sfnt::ReadU16(layout->head, 18) == 0) return layout.get();
  const int16_t format = sfnt::ReadS16(layout->head, 50);
  if (format != 0 && format != 1) return layout.get();
  layout->longOffsets = format == 1;
  const uint32_t glyphs = sfnt::ReadU16(maxp, 4);
  const uint32_t step = layout->longOffsets ? 4 : 2;
  const sfnt::Bytes locaBytes = Read(fm, kLoca, 0, (glyphs + 1) * step);
  if (locaBytes.empty() || glyphs == 0) return layout.get();
  layout->glyfLength = glyf->length;
  layout->loca.resize(glyphs + 1);
  for (uint32_t g = 0; g <= glyphs; ++g) {
    const uint32_t v = layout->longOffsets ? sfnt::ReadU32(locaBytes, g * 4) : 2u * sfnt::ReadU16(locaBytes, g * 2);
    if (v > layout->glyfLength || (g > 0 && v < layout->loca[g - 1])) return layout.get();
    layout->loca[g] = v;
  }

  // The glyph pieces: ten glyphs at a time, a new piece before one would pass 60000 bytes.
  layout->pieceFirst.push_back(0);
  if (layout->glyfLength > kPiece) {
    uint32_t start = 0;
    for (uint32_t g = 0; g < glyphs; g += kGlyphsPerStep) {
      const uint32_t end = std::min(g + kGlyphsPerStep, glyphs);
      if (layout->loca[end] - layout->loca[start] > kPiece && g > start) {
        layout->pieceFirst.push_back(g);
        start = g;
      }
      if (layout->loca[end] - layout->loca[start] >= kStringLimit) return layout.get();  // ten glyphs past a string
    }
  }
  layout->pieceFirst.push_back(glyphs);

  // The table strings.
  uint32_t bytes = static_cast<uint32_t>(kDirectoryHead + kRecordBytes * (layout->tables.size() + 1));
  for (const auto& t : layout->tables)
    if (t.tag != kGlyf) bytes += Pad4(t.length);
  layout->tableBytes = bytes;
  if (bytes <= kStringLimit) {
    layout->tableStrings = 1;
  } else {
    const auto* hmtx = find(kHmtx);
    layout->tableStrings = 2 + (hmtx->length + kPiece - 1) / kPiece + (loca->length + kPiece - 1) / kPiece;
    // The tables before hmtx share the first string, those after loca the last one.
    uint32_t first = static_cast<uint32_t>(kDirectoryHead + kRecordBytes * (layout->tables.size() + 1));
    uint32_t last = 0;
    bool after = false;
    for (const auto& t : layout->tables) {
      if (t.tag == kGlyf) continue;
      if (t.tag == kHmtx || t.tag == kLoca) {
        after = t.tag == kLoca;
        continue;
      }
      (after ? last : first) += Pad4(t.length);
    }
    if (first >= kStringLimit || last >= kStringLimit) return layout.get();
  }
  layout->usable = true;
  return layout.get();
}

bool CZpdlPrinter::CanDownloadType42(CApiObjFont* font) {
  const Type42Layout* l = Type42For(font);
  return l && l->usable;
}

int CZpdlPrinter::Type42StringCount(CApiObjFont* font, uint32_t* total) {
  const Type42Layout* l = Type42For(font);
  if (!l || !l->usable) {
    if (total) *total = 0;
    return 1;
  }
  if (total) *total = l->tableBytes;
  return static_cast<int>(l->tableStrings);
}

int CZpdlPrinter::DownloadType42Glyphs(CApiObjFont* font, bool locate, uint16_t glyph, uint32_t* offset) {
  const Type42Layout* l = Type42For(font);
  if (!l || !l->usable) return 0;
  const size_t pieces = l->pieceFirst.size() - 1;
  if (locate) {
    if (glyph + 1u >= l->loca.size()) return 0;
    size_t p = 0;
    while (p + 1 < pieces && l->pieceFirst[p + 1] <= glyph) ++p;
    if (offset) *offset = l->loca[glyph] - l->loca[l->pieceFirst[p]];
    return static_cast<int>(p + 1);
  }
  PutText("[");
  m_separator = 0;
  for (size_t p = 0; p < pieces; ++p) {
    const uint32_t size = l->loca[l->pieceFirst[p + 1]] - l->loca[l->pieceFirst[p]] + 1;
    PutInt(static_cast<int32_t>(size));
    if (l->longOffsets && (p + 1) % 10 == 0) Flush();
    if (m_cursor > kFlushColumn) Flush();
  }
  PutText("]");
  m_separator = 0;
  PutName("GS42");
  Flush();
  return static_cast<int>(pieces);
}

uint32_t CZpdlPrinter::DownloadType42Font(CApiObjFont* font, const std::string& name, int subfont) {
  const Type42Layout* l = Type42For(font);
  if (!l || !l->usable) return 0;
  if (subfont != 0) {
    const std::string first = name.substr(0, name.rfind('.')) + ".0";
    PutName("/" + name);
    PutName("/" + first);
    PutName("NFD42");
    Flush();
    return l->tableBytes ? l->tableBytes : kSubfontBytes;
  }
  CApiFontManager* fm = font->GetFontManager();
  const double em = sfnt::ReadU16(l->head, 18);
  PutName(zpdl::Fixed(sfnt::ReadS16(l->head, 36) / em, 3));
  PutName(zpdl::Fixed(sfnt::ReadS16(l->head, 38) / em, 3));
  PutName(zpdl::Fixed(sfnt::ReadS16(l->head, 40) / em, 3));
  PutName(zpdl::Fixed(sfnt::ReadS16(l->head, 42) / em, 3));
  Flush();
  PutName("AR42");
  PutName("/" + name);
  Flush();
  PutName("FD42[");
  Flush();

  // The new directory: the found tables and a zero record "gdir"; numTables and the search
  // fields all n + 1.
  const uint16_t n = static_cast<uint16_t>(l->tables.size() + 1);
  sfnt::Bytes dir(kDirectoryHead + kRecordBytes * n, 0);
  sfnt::PutU32(dir, 0, l->version);
  for (size_t at = 4; at < kDirectoryHead; at += 2) sfnt::PutU16(dir, at, n);
  uint32_t next = static_cast<uint32_t>(dir.size());
  for (size_t i = 0; i < l->tables.size(); ++i) {
    const auto& t = l->tables[i];
    const size_t at = kDirectoryHead + kRecordBytes * i;
    sfnt::PutU32(dir, at, t.tag);
    sfnt::PutU32(dir, at + 4, t.checksum);
    sfnt::PutU32(dir, at + 12, t.length);
    if (t.tag == kGlyf) continue;
    sfnt::PutU32(dir, at + 8, next);
    next += Pad4(t.length);
  }
  size_t glyfRecord = 0, locaRecord = 0;
  for (size_t i = 0; i < l->tables.size(); ++i) {
    const size_t at = kDirectoryHead + kRecordBytes * i;
    if (l->tables[i].tag == kGlyf) {
      sfnt::PutU32(dir, at + 8, next);
      glyfRecord = at;
    }
    if (l->tables[i].tag == kLoca) locaRecord = at;
  }
  const size_t gdir = kDirectoryHead + kRecordBytes * (n - 1);
  sfnt::PutU32(dir, gdir, sfnt::MakeTag("gdir"));

  // The strings: "<" is open; every string ends with one zero byte and ">".
  static const uint8_t kZero[4] = {};
  WriteRaw("<");
  int column = WriteHexRun(dir.size(), dir.data(), true, 0);
  const bool split = l->tableStrings > 1;
  auto closeString = [&](bool another) {
    column = WriteHexRun(1, kZero, true, column);
    WriteRaw(another ? ">\n<" : ">\n");
    column = 0;
  };
  for (const auto& t : l->tables) {
    if (t.tag == kGlyf) continue;
    sfnt::Bytes data = Read(fm, t.tag, 0, t.length);
    if (data.empty() && t.length) {
      // A table the font services cannot read by its tag: its bytes from the whole file.
      data = Read(fm, 0, t.offset, t.length);
      if (data.empty()) data.assign(t.length, 0);
    }
    const uint32_t pad = Pad4(t.length) - t.length;
    if (split && (t.tag == kHmtx || t.tag == kLoca)) {
      closeString(true);
      for (uint32_t done = 0; done < t.length; done += kPiece) {
        const uint32_t k = std::min(kPiece, t.length - done);
        column = WriteHexRun(k, data.data() + done, true, column);
        if (done + k >= t.length) column = WriteHexRun(pad, kZero, true, column);
        if (done + k < t.length) closeString(true);
      }
      if (t.tag == kLoca) closeString(true);
      continue;
    }
    column = WriteHexRun(data.size(), data.data(), true, column);
    column = WriteHexRun(pad, kZero, true, column);
  }
  closeString(false);
  DownloadType42Glyphs(font, false, 0, nullptr);
  PutName("]");
  PutName("d");
  Flush();
  char line[64];
  std::snprintf(line, sizeof line, "%d %d GD42 ED42", static_cast<int>(locaRecord), static_cast<int>(glyfRecord));
  PutName(line);
  Flush();
  m_x = m_y = kUnknownPoint;
  return l->tableBytes;
}

int CZpdlPrinter::AddType42Chars(uint16_t glyph, uint32_t length, const uint8_t* data, CApiObjFont* font, int tables,
                                 std::vector<uint16_t>* components) {
  CFontCacheEntry* e = GetDownloadFont();
  if (!e || !font) return 0;
  const Type42Layout* l = Type42For(font);
  if (!l || !l->usable) return 0;
  // The glyph's bytes as its loca entry bounds them; data of another length is not sent.
  const uint32_t want = glyph + 1u < l->loca.size() ? l->loca[glyph + 1] - l->loca[glyph] : 0;
  if (!data || length != want) length = 0;
  uint8_t subfont = 0, code = 0;
  if (!MarkGlyphSent(e, glyph, static_cast<int32_t>(length) + kGlyphOverhead, &subfont, &code)) return 0;
  AddToMemoryTotal(length + kGlyphOverhead);
  const std::string name = MakeSubfontName(e, subfont);
  if (code == 1) AddFontBytes(static_cast<int32_t>(DownloadType42Font(font, name, subfont)));
  m_openSubfont = subfont;
  if (length > 0) {
    uint32_t offset = 0;
    const int piece = DownloadType42Glyphs(font, true, glyph, &offset);
    char head[48];
    std::snprintf(head, sizeof head, "%d %u %u<", piece + tables - 1, offset, glyph);
    Flush();
    WriteRaw(head);
    WriteHexRun(length, data, true, 0);
    WriteRaw(">/" + name + " AC42\n");
  }
  char line[160];
  std::snprintf(line, sizeof line, "%d %u %u /%s RC42", subfont * 255 + code, glyph, code, name.c_str());
  PutName(line);
  Flush();
  WriteGlyphText("U42", subfont * 255 + code, &name);

  // The components of a composite glyph, from the record after its 10-byte header.
  int found = 0;
  if (length >= 10 && static_cast<int16_t>(sfnt::ReadU16(sfnt::View(data, length), 0)) < 0 && components) {
    const sfnt::View g(data, length);
    size_t at = 10;
    for (;;) {
      if (!sfnt::Fits(g, at, 4)) break;
      const uint16_t flags = sfnt::ReadU16(g, at);
      components->push_back(sfnt::ReadU16(g, at + 2));
      ++found;
      at += 4 + ((flags & kArgsAreWords) ? 4 : 2);
      if (flags & kHaveScale) at += 2;
      if (flags & kHaveXYScale) at += 4;
      if (flags & kHaveTwoByTwo) at += 8;
      if (!(flags & kMoreComponents)) break;
    }
  }
  return found;
}
