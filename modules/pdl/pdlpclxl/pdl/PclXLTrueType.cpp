// TrueType download of the PCL XL text output: once per font a font header that carries the
// font's global tables (a GT segment laid out as a small TrueType file, a galley character
// segment and the null segment), then, run by run, the glyphs the printer does not have yet as
// class 0 or class 1 characters, with the components of composite glyphs under code 0xFFFF.
//
// The font file's own directory is read with every offset and length checked against the
// file's size. A font whose directory or listed tables do not lie within the file, or whose
// tables the font manager cannot give back whole, is never sent as an outline font: its run is
// drawn with a downloaded bitmap font instead.
#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "PdlPclXL.h"
#include "jobcontrol/JobView.h"
#include "printerdata/ModelRecordLayout.h"
#include "umcore/ApiFontManager.h"
#include "umcore/ApiObjFont.h"
#include "umcore/ChainOpRecords.h"

namespace {

constexpr uint16_t kComponentCode = 0xFFFF;
constexpr int kMaxComponentDepth = 8;
constexpr uint32_t kMaxKeptTables = 30;
// The largest table directory a font may claim (the format's table count is 16 bits).
constexpr uint32_t kMaxFontTables = 0xFFFF;
constexpr size_t kOffsetTableBytes = 12;
constexpr size_t kDirectoryEntryBytes = 16;
constexpr size_t kFontHeaderExtra = 38;  // descriptor 8, GT head 6, GC 18, null 6
// Component record flags of a composite glyph.
constexpr uint16_t kArgsAreWords = 0x0001;
constexpr uint16_t kHaveScale = 0x0008;
constexpr uint16_t kMoreComponents = 0x0020;
constexpr uint16_t kHaveXYScale = 0x0040;
constexpr uint16_t kHaveTwoByTwo = 0x0080;
constexpr size_t kGlyphHeaderBytes = 10;

constexpr uint32_t Tag(const char t[5]) {
  return uint32_t(uint8_t(t[0])) << 24 | uint32_t(uint8_t(t[1])) << 16 | uint32_t(uint8_t(t[2])) << 8 | uint8_t(t[3]);
}
constexpr uint32_t kClass0Tables[] = {Tag("cvt "), Tag("fpgm"), Tag("head"), Tag("maxp"),
                                      Tag("prep"), Tag("gdir"), Tag("hhea"), Tag("hmtx")};
constexpr uint32_t kGdir = Tag("gdir");

uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }
// numberOfHMetrics of an "hhea" table (at byte 34); 0 when the table is too short.
uint16_t MetricsCount(const std::vector<uint8_t>& hhea) { return hhea.size() >= 36 ? U16(hhea.data() + 34) : 0; }
uint32_t U32(const uint8_t* p) { return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3]; }
void Put16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v >> 8);
  p[1] = static_cast<uint8_t>(v);
}
void Put32(uint8_t* p, uint32_t v) {
  Put16(p, static_cast<uint16_t>(v >> 16));
  Put16(p + 2, static_cast<uint16_t>(v));
}

uint32_t TableCount(int charClass) { return charClass == 0 ? 8 : charClass == 1 ? 6 : 0; }

// A table of the font's directory that the header carries.
struct KeptTable {
  uint32_t tag = 0, offset = 0, length = 0;
};

// The font's directory as the header needs it: its version and the listed tables, in the
// directory's order. False when the file or its directory cannot be read or a listed table
// does not lie within the file.
bool ReadDirectory(CApiFontManager* fonts, int charClass, uint8_t version[4], std::vector<KeptTable>* kept) {
  kept->clear();
  const uint64_t fileSize = fonts->ReadFontData(0, 0, nullptr, 0);
  uint8_t head[kOffsetTableBytes];
  if (fileSize < kOffsetTableBytes || fonts->ReadFontData(0, 0, head, sizeof head) != sizeof head) return false;
  std::memcpy(version, head, 4);
  const uint32_t n = U16(head + 4);
  const uint64_t directoryEnd = kOffsetTableBytes + uint64_t{n} * kDirectoryEntryBytes;
  if (n == 0 || n > kMaxFontTables || directoryEnd > fileSize) return false;
  std::vector<uint8_t> directory(size_t{n} * kDirectoryEntryBytes);
  if (fonts->ReadFontData(0, kOffsetTableBytes, directory.data(), static_cast<uint32_t>(directory.size())) !=
      directory.size())
    return false;
  for (uint32_t i = 0; i < n; ++i) {
    const uint8_t* e = directory.data() + size_t{i} * kDirectoryEntryBytes;
    KeptTable t{U32(e), U32(e + 8), U32(e + 12)};
    if (!CPdlPclXL::IsListedTable(t.tag, charClass) || t.tag == kGdir) continue;
    if (uint64_t{t.offset} + t.length > fileSize) return false;
    for (const KeptTable& k : *kept)
      if (k.tag == t.tag) return false;
    if (kept->size() < kMaxKeptTables) kept->push_back(t);
  }
  return true;
}

uint32_t SwapBytes32(uint32_t v) {
  return (v >> 24) | ((v >> 8) & 0xFF00) | ((v << 8) & 0xFF0000) | (v << 24);
}

// A whole table as the font manager gives it; empty when it has none.
std::vector<uint8_t> ReadTable(CApiFontManager* fonts, uint32_t tag) {
  std::vector<uint8_t> bytes;
  const uint32_t memoryTag = SwapBytes32(tag);
  const uint32_t size = fonts->ReadFontData(memoryTag, 0, nullptr, 0);
  if (size == 0) return bytes;
  try {
    bytes.resize(size);
  } catch (const std::bad_alloc&) {
    return {};
  }
  const uint32_t got = fonts->ReadFontData(memoryTag, 0, bytes.data(), size);
  bytes.resize(std::min(got, size));
  return bytes;
}

// True when every listed table comes back from the font manager at its directory length and
// the tables a printer needs to scale the font are there and whole: "head" and "maxp", and for
// class 1 characters "hhea" with "hmtx" holding its metrics.
bool IsSoundFont(CApiFontManager* fonts, int charClass, const std::vector<KeptTable>& kept) {
  bool head = false, maxp = false;
  for (const KeptTable& t : kept) {
    if (t.length == 0) continue;
    if (fonts->ReadFontData(SwapBytes32(t.tag), 0, nullptr, 0) != t.length) return false;
    if (t.tag == Tag("head")) head = t.length >= 54;
    if (t.tag == Tag("maxp")) maxp = t.length >= 6;
  }
  if (!head || !maxp) return false;
  if (charClass == 1) {
    const std::vector<uint8_t> hhea = ReadTable(fonts, Tag("hhea"));
    const std::vector<uint8_t> hmtx = ReadTable(fonts, Tag("hmtx"));
    const uint16_t metrics = MetricsCount(hhea);
    if (metrics == 0 || hmtx.size() < size_t{metrics} * 4) return false;
  }
  return true;
}

// Left side bearing and advance of a glyph from "hmtx", as the table holds them (4 bytes);
// zeros when the table does not reach them.
void GlyphMetrics(const std::vector<uint8_t>& hmtx, uint16_t metricsCount, uint16_t glyph, uint8_t out[4]) {
  std::memset(out, 0, 4);
  if (metricsCount == 0) return;
  if (glyph < metricsCount) {
    const size_t at = size_t{glyph} * 4;
    if (at + 4 <= hmtx.size()) {
      std::memcpy(out, hmtx.data() + at + 2, 2);  // left side bearing
      std::memcpy(out + 2, hmtx.data() + at, 2);  // advance
    }
    return;
  }
  const size_t advanceAt = (size_t{metricsCount} - 1) * 4;
  const size_t bearingAt = 2 * (size_t{metricsCount} + glyph);
  if (advanceAt + 2 <= hmtx.size()) std::memcpy(out + 2, hmtx.data() + advanceAt, 2);
  if (bearingAt + 2 <= hmtx.size()) std::memcpy(out, hmtx.data() + bearingAt, 2);
}

// The glyph indices of a composite glyph's components, walked within the data.
std::vector<uint16_t> Components(const uint8_t* data, uint32_t length) {
  std::vector<uint16_t> out;
  if (length < kGlyphHeaderBytes || static_cast<int16_t>(U16(data)) >= 0) return out;
  size_t at = kGlyphHeaderBytes;
  uint16_t flags = 0;
  do {
    if (at + 4 > length) break;
    flags = U16(data + at);
    out.push_back(U16(data + at + 2));
    at += 4 + ((flags & kArgsAreWords) ? 4 : 2);
    at += (flags & kHaveScale) ? 2 : (flags & kHaveXYScale) ? 4 : (flags & kHaveTwoByTwo) ? 8 : 0;
  } while (flags & kMoreComponents);
  return out;
}

// The run's codes each once: the largest glyph of a run is the largest of its distinct codes,
// and a text line repeats most of its letters.
std::vector<uint16_t> DistinctRunCodes(const uint16_t* codes, uint32_t count) {
  std::vector<uint16_t> distinct(codes, codes + count);
  std::sort(distinct.begin(), distinct.end());
  distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
  return distinct;
}

}  // namespace

bool CPdlPclXL::IsListedTable(uint32_t tag, int charClass) {
  const uint32_t n = TableCount(charClass);
  return std::find(kClass0Tables, kClass0Tables + n, tag) != kClass0Tables + n;
}

uint32_t CPdlPclXL::GetGlobalTrueTypeDataSize(CApiFontManager* fonts, int charClass) {
  uint8_t version[4];
  std::vector<KeptTable> kept;
  if (!fonts || TableCount(charClass) == 0 || !ReadDirectory(fonts, charClass, version, &kept)) return 0;
  uint64_t size = kOffsetTableBytes + kDirectoryEntryBytes * TableCount(charClass);
  for (const KeptTable& t : kept) size += t.length;
  return size > UINT32_MAX ? 0 : static_cast<uint32_t>(size);
}

uint32_t CPdlPclXL::GetFontHeaderReserve(CApiFontManager* fonts, int charClass) {
  if (TableCount(charClass) == 0) return 0;
  return GetGlobalTrueTypeDataSize(fonts, charClass) + kFontHeaderExtra;
}

void CPdlPclXL::MakeGalleyCharSegment(uint8_t out[18]) {
  static const uint8_t kSegment[18] = {0x47, 0x43, 0x00, 0x00, 0x00, 0x0C, 0x00, 0x00, 0xFF,
                                       0xFF, 0x00, 0x01, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x20};
  std::memcpy(out, kSegment, sizeof kSegment);
}

void CPdlPclXL::WriteGlobalTrueTypeData(CApiFontManager* fonts, int charClass) {
  uint8_t version[4];
  std::vector<KeptTable> kept;
  const uint32_t count = TableCount(charClass);
  if (!fonts || count == 0 || !ReadDirectory(fonts, charClass, version, &kept)) return;
  uint8_t offsetTable[kOffsetTableBytes];
  std::memcpy(offsetTable, version, 4);
  uint16_t range = 1, selector = 0;
  while (range * 2u <= count) {
    range = static_cast<uint16_t>(range * 2);
    ++selector;
  }
  Put16(offsetTable + 4, static_cast<uint16_t>(count));
  Put16(offsetTable + 6, static_cast<uint16_t>(range * 16));
  Put16(offsetTable + 8, selector);
  Put16(offsetTable + 10, static_cast<uint16_t>(count * 16 - range * 16));
  printer->WriteReadFontHeader(sizeof offsetTable, offsetTable);

  std::vector<uint8_t> directory(size_t{count} * kDirectoryEntryBytes, 0);
  uint32_t offset = static_cast<uint32_t>(kOffsetTableBytes + kDirectoryEntryBytes * count);
  for (uint32_t i = 0; i + 1 < count; ++i) {
    uint8_t* e = directory.data() + size_t{i} * kDirectoryEntryBytes;
    const KeptTable t = i < kept.size() ? kept[i] : KeptTable{};
    Put32(e, t.tag);
    Put32(e + 8, offset);
    Put32(e + 12, t.length);
    offset += t.length;
  }
  Put32(directory.data() + size_t{count - 1} * kDirectoryEntryBytes, kGdir);
  printer->WriteReadFontHeader(static_cast<uint32_t>(directory.size()), directory.data());

  for (const KeptTable& t : kept) {
    if (t.length == 0) continue;
    // Sent at the directory's length whatever the manager gives back, so that the segment
    // keeps the size its head announced; a short read is zero-filled.
    std::vector<uint8_t> bytes;
    try {
      bytes.assign(t.length, 0);
    } catch (const std::bad_alloc&) {
      return;
    }
    fonts->ReadFontData(SwapBytes32(t.tag), 0, bytes.data(), t.length);
    printer->WriteReadFontHeader(t.length, bytes.data());
  }
}

// A component glyph of a composite under code 0xFFFF: class 0 without metrics, class 1 with
// the 4 metric bytes given.
void CPdlPclXL::DownloadComponentGlyph(CApiFontManager* fonts, uint16_t glyph, const uint8_t* metrics) {
  const uint32_t length = fonts->GetGlyphDataByIndex(glyph, nullptr);
  const size_t head = metrics ? 10 : 6;
  if (length > 0xFFFF - head) return;
  std::vector<uint8_t> c;
  try {
    c.assign(head + length, 0);
  } catch (const std::bad_alloc&) {
    return;
  }
  if (length && fonts->GetGlyphDataByIndex(glyph, c.data() + head) != length) std::fill(c.begin() + head, c.end(), 0);
  c[0] = 1;
  c[1] = metrics ? 1 : 0;
  Put16(c.data() + 2, static_cast<uint16_t>(c.size() - 2));
  if (metrics) std::memcpy(c.data() + 4, metrics, 4);
  Put16(c.data() + head - 2, glyph);
  printer->WriteReadChar(kComponentCode, c.size(), c.data());
}

void CPdlPclXL::DownloadClass0Components(CApiFontManager* fonts, const uint8_t* data, uint32_t length, int depth) {
  if (depth > kMaxComponentDepth) return;
  for (uint16_t component : Components(data, length)) {
    const uint32_t n = fonts->GetGlyphDataByIndex(component, nullptr);
    if (n == 0) continue;
    DownloadComponentGlyph(fonts, component, nullptr);
    std::vector<uint8_t> d(n);
    if (depth < kMaxComponentDepth && fonts->GetGlyphDataByIndex(component, d.data()) == n && n >= kGlyphHeaderBytes &&
        static_cast<int16_t>(U16(d.data())) < 0)
      DownloadClass0Components(fonts, d.data(), n, depth + 1);
  }
}

void CPdlPclXL::DownloadClass1Components(CApiFontManager* fonts, const std::vector<uint8_t>& hmtx,
                                         uint16_t metricsCount, const uint8_t* data, uint32_t length, int depth) {
  if (depth > kMaxComponentDepth) return;
  for (uint16_t component : Components(data, length)) {
    if (component == kComponentCode) continue;
    const uint32_t n = fonts->GetGlyphDataByIndex(component, nullptr);
    if (n == 0) continue;
    std::vector<uint8_t> d;
    try {
      d.resize(n);
    } catch (const std::bad_alloc&) {
      return;
    }
    if (fonts->GetGlyphDataByIndex(component, d.data()) != n) continue;
    uint8_t metrics[4];
    GlyphMetrics(hmtx, metricsCount, component, metrics);
    DownloadComponentGlyph(fonts, component, metrics);
    if (n >= kGlyphHeaderBytes && static_cast<int16_t>(U16(d.data())) < 0)
      DownloadClass1Components(fonts, hmtx, metricsCount, d.data(), n, depth + 1);
  }
}

int CPdlPclXL::CharacterClass() const {
  jobview::JobView view(job);
  return view.ModelBit(modelrec::ModelBit::TrueTypeClass1) ? 1 : 0;
}

void CPdlPclXL::DownloadTrueTypeChars(CApiFontManager* fonts, uint16_t* codes, uint32_t count, bool vertical,
                                      int charClass, const std::vector<FoundGlyph>& found) {
  std::vector<uint8_t> hmtx, hhea;
  uint16_t metricsCount = 0;
  if (charClass == 1) {
    hmtx = ReadTable(fonts, Tag("hmtx"));
    hhea = ReadTable(fonts, Tag("hhea"));
    metricsCount = MetricsCount(hhea);
    if (hmtx.empty() || metricsCount == 0) return;
  }
  const size_t head = charClass == 1 ? 10 : 6;
  std::vector<uint8_t> c;
  for (uint32_t i = 0; i < count; ++i) {
    const uint16_t code = codes[i];
    const auto known = std::lower_bound(found.begin(), found.end(), code,
                                        [](const FoundGlyph& g, uint16_t c) { return g.code < c; });
    uint16_t glyph = 0;
    uint32_t length = 0;
    if (known != found.end() && known->code == code) {
      glyph = known->glyph;
      length = known->size;
    } else {
      glyph = fonts->GetGlyphIndex(code);
      if (vertical) glyph = fonts->GetVerticalGlyphIndex(glyph);
      // The data of the glyph just found: what GetGlyphData would look up again for the code.
      length = fonts->GetGlyphDataByIndex(glyph, nullptr);
    }
    if (length > 0xFFFF - head) length = 0;
    try {
      c.assign(head + length, 0);
    } catch (const std::bad_alloc&) {
      return;
    }
    if (length && fonts->GetGlyphDataByIndex(glyph, c.data() + head) != length) {
      length = 0;
      c.resize(head);
    }
    c[0] = 1;
    c[1] = static_cast<uint8_t>(charClass);
    Put16(c.data() + 2, static_cast<uint16_t>(c.size() - 2));
    if (charClass == 1) GlyphMetrics(hmtx, metricsCount, glyph, c.data() + 4);
    Put16(c.data() + head - 2, glyph);
    printer->WriteReadChar(code, c.size(), c.data());
    if (length >= kGlyphHeaderBytes && static_cast<int16_t>(U16(c.data() + head)) < 0) {
      if (charClass == 1)
        DownloadClass1Components(fonts, hmtx, metricsCount, c.data() + head, length, 1);
      else
        DownloadClass0Components(fonts, c.data() + head, length, 1);
    }
  }
}

int CPdlPclXL::DrawTrueTypeText(const TextPiece& run) {
  TextOutOp* op = run.op;
  CApiObjFont* font = op->font;
  const FontInfo& f = *font->GetFontInfo();
  CApiFontManager* fonts = font->GetFontManager();
  const bool glyphIndices = (f.flags & kFontInfoGlyphIndexText) != 0;
  if (!fonts) return DrawBitmapFontText(run);
  const int charClass = CharacterClass();
  const bool vertical = f.faceName && f.faceName[0] == u'@';
  // The outline kind first: the cache keeps a font's bitmap and outline downloads apart.
  CPclXLStream::SetFontKind(font, false);
  const bool headerPending = printer->IsFontHeaderSent(font) != 2;

  // A font that cannot be sent whole as an outline font goes as a bitmap font.
  uint8_t version[4];
  std::vector<KeptTable> kept;
  if (headerPending && (!ReadDirectory(fonts, charClass, version, &kept) || !IsSoundFont(fonts, charClass, kept)))
    return DrawBitmapFontText(run);

  ApplyClip(op->clip);
  FillOpaqueRectangle(op);
  std::vector<uint16_t> copy;
  try {
    copy.assign(run.codes, run.codes + run.count);
    copy.resize(std::max<size_t>(run.count + 1, 2), 0);
  } catch (const std::bad_alloc&) {
    return 0;
  }
  if (run.count == 0 && !glyphIndices) return 0;

  const uint32_t fresh = printer->CountUnsentGlyphs(font, static_cast<uint16_t>(std::min<uint32_t>(run.count, 0xFFFF)),
                                                    copy.data());
  std::vector<FoundGlyph> found;
  if (fresh > 0) {
    uint64_t reserve = headerPending ? GetFontHeaderReserve(fonts, charClass) : 0;
    uint32_t largest = 0;
    if (glyphIndices) {
      largest = fonts->GetMaxGlyphDataSizeByIndex(reinterpret_cast<const WCHAR*>(copy.data()), 0);
    } else {
      // The largest glyph data of the run's distinct codes, as GetMaxGlyphDataSize finds it (each
      // code's glyph, its vertical form for a vertical face, the size of its data), with each
      // glyph kept for the download below, which would otherwise look every one up again.
      try {
        const std::vector<uint16_t> distinct = DistinctRunCodes(run.codes, run.count);
        found.reserve(distinct.size());
        for (const uint16_t code : distinct) {
          FoundGlyph g{code, fonts->GetGlyphIndex(code), 0};
          if (vertical) g.glyph = fonts->GetVerticalGlyphIndex(g.glyph);
          g.size = fonts->GetGlyphDataByIndex(g.glyph, nullptr);
          largest = std::max(largest, g.size);
          found.push_back(g);
        }
      } catch (const std::bad_alloc&) {
        return 0;
      }
    }
    if (largest == 0 && !glyphIndices) return 0;
    reserve += uint64_t{fresh} * largest;
    if (!printer->ReserveFontMemory(static_cast<uint32_t>(std::min<uint64_t>(reserve, UINT32_MAX)))) return 0;
  }
  const int k = printer->FilterUnsentChars(font, copy.data());
  if (k > 0) {
    {
      CPclXLFontHeaderBracket header(*printer, font);
      if (header.Opened()) {
        uint8_t descriptor[8] = {0, 0, 0, 0, 1, 0, 4, 0};
        Put16(descriptor + 2, CPclXLStream::GetSymbolSet(f.charset));
        printer->WriteReadFontHeader(sizeof descriptor, descriptor);
        uint8_t gt[6] = {'G', 'T'};
        Put32(gt + 2, GetGlobalTrueTypeDataSize(fonts, charClass));
        printer->WriteReadFontHeader(sizeof gt, gt);
        WriteGlobalTrueTypeData(fonts, charClass);
        uint8_t gc[18];
        MakeGalleyCharSegment(gc);
        printer->WriteReadFontHeader(sizeof gc, gc);
        static const uint8_t kNull[6] = {0xFF, 0xFF, 0, 0, 0, 0};
        printer->WriteReadFontHeader(sizeof kNull, kNull);
      }
    }
    CPclXLCharBracket chars(*printer, font);
    DownloadTrueTypeChars(fonts, copy.data(), static_cast<uint32_t>(k), vertical, charClass, found);
  }

  // The common text sequence with the run's codes.
  const bool plugIn = op->foregroundMix == kPlugInTextMix;
  SelectTextBrush(op->foregroundBrush);
  ClipToTextBounds(op, vertical);
  WriteTextRop(plugIn, 0xFC);
  printer->WriteSetCharBoldValue(GetCharBoldValue(f));
  printer->WriteSetCharShear(GetCharShearX(run, vertical), GetCharShearY(run, vertical));
  printer->WriteSetCharScale(GetCharScaleX(run, vertical), GetCharScaleY(run, vertical));
  printer->WriteSetCharAngle(GetCharAngle(run, vertical));
  printer->WriteSetFontIntSize(font, GetCharSize(f), CPclXLStream::GetSymbolSet(f.charset));
  const POINTL start = GetTextStart(run, vertical);
  printer->WriteSetCursor(static_cast<int16_t>(start.x), static_cast<int16_t>(start.y));
  copy.assign(run.codes, run.codes + run.count);
  copy.push_back(0);
  WriteTextCodes(run, copy.data());
  EndPlugInText(plugIn, 0xFC);
  return 0;
}
