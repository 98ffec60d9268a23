// Soft fonts of the PCL5e output: a font's characters downloaded once per font cache entry,
// as a bitmap font (format 16 header with its resolution segment, format 4 characters of
// class 1 rows or class 2 run lengths) or as a TrueType font (format 16 header carrying the
// font's global tables, format 15 characters carrying the glyph outlines and the glyphs of
// their components), then the run printed in it.
//
// A format 16 header is the 72-byte font descriptor, the segmented font data (each segment a
// two-byte identifier, a four-byte size and its data) ended by the null segment (0xFFFF, size
// 0), then a reserved zero byte and the checksum byte, which makes the sum of bytes 64 to the
// end of the header 0 modulo 256. A printer invalidates a header of any other shape.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "PdlPcl5e.h"
#include "jobcontrol/JobView.h"
#include "pdlkit/GlyphKit.h"
#include "umcore/ApiFontManager.h"
#include "umcore/ApiObjFont.h"
#include "umcore/ChainOpRecords.h"

namespace {

constexpr size_t kDescriptorBytes = 72;
// The header's bytes from this one to its end sum to 0 modulo 256 with the checksum.
constexpr size_t kChecksumFrom = 64;
// The null segment that ends the segmented font data, and the reserved byte before the checksum.
constexpr uint8_t kNullSegment[6] = {0xFF, 0xFF, 0, 0, 0, 0};
constexpr size_t kHeaderTail = 2;
// The most bytes a character or font header command carries.
constexpr size_t kCharacterPiece = 32767;
constexpr uint8_t kTrueTypeCharacterFormat = 15;
constexpr uint16_t kComponentCode = 0xFFFF;
constexpr int kMaxComponentDepth = 8;
// The tables a TrueType soft font's header carries, and the one it names without data.
constexpr char kGlobalTables[7][5] = {"cvt ", "fpgm", "head", "hhea", "maxp", "prep", "hmtx"};

void Put16(std::vector<uint8_t>& v, size_t at, uint32_t value) {
  v[at] = static_cast<uint8_t>(value >> 8);
  v[at + 1] = static_cast<uint8_t>(value);
}
void Put32(std::vector<uint8_t>& v, size_t at, uint32_t value) {
  Put16(v, at, value >> 16);
  Put16(v, at + 2, value & 0xFFFF);
}
// The checksum byte of a header whose bytes from kChecksumFrom on, up to the checksum, sum to sum.
uint8_t Checksum(uint32_t sum) { return static_cast<uint8_t>(-sum & 0xFF); }
// The sum of n bytes. Eight bytes at a time go into four 16-bit lanes, each lane taking two
// bytes (at most 510) a step: 128 steps stay below 65536 before the lanes are folded. A font
// header's tables are tens of kilobytes that a byte loop would walk one at a time.
uint32_t SumBytes(const uint8_t* p, size_t n) {
  constexpr uint64_t kLowBytes = 0x00FF00FF00FF00FFu;
  constexpr size_t kStepsPerFold = 128;
  uint32_t sum = 0;
  while (n >= 8) {
    const size_t steps = std::min(n / 8, kStepsPerFold);
    uint64_t lanes = 0;
    for (size_t i = 0; i < steps; ++i, p += 8) {
      uint64_t word;
      std::memcpy(&word, p, 8);
      lanes += (word & kLowBytes) + ((word >> 8) & kLowBytes);
    }
    n -= steps * 8;
    sum += static_cast<uint32_t>((lanes & 0xFFFF) + ((lanes >> 16) & 0xFFFF) + ((lanes >> 32) & 0xFFFF) + (lanes >> 48));
  }
  for (; n; --n) sum += *p++;
  return sum;
}
uint32_t Big32(const uint8_t* p) { return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3]; }
uint16_t Big16(const uint8_t* p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }

// The font's face name, one byte a character (the low byte of each unit), at most 16.
void PutFaceName(std::vector<uint8_t>& v, size_t at, const FontInfo& f) {
  for (size_t i = 0; f.faceName && i < 16 && f.faceName[i]; ++i) v[at + i] = static_cast<uint8_t>(f.faceName[i] & 0xFF);
}

// The font's table directory: tag, checksum, offset and length of each table.
using TableEntry = CPdlPcl5e::TableEntry;
bool ReadDirectory(CApiFontManager* fonts, uint8_t version[4], std::vector<TableEntry>* tables) {
  if (!fonts) return false;
  uint8_t head[12];
  if (fonts->ReadFontData(0, 0, head, sizeof head) != sizeof head) return false;
  const uint16_t n = Big16(head + 4);
  if (n == 0 || n > 1024) return false;
  std::vector<uint8_t> dir(size_t{n} * 16);
  if (fonts->ReadFontData(0, 12, dir.data(), static_cast<uint32_t>(dir.size())) != dir.size()) return false;
  std::memcpy(version, head, 4);
  tables->reserve(tables->size() + n);
  for (uint16_t i = 0; i < n; ++i) {
    TableEntry e;
    std::memcpy(e.tag, &dir[size_t{i} * 16], 4);
    e.checksum = Big32(&dir[size_t{i} * 16 + 4]);
    e.offset = Big32(&dir[size_t{i} * 16 + 8]);
    e.length = Big32(&dir[size_t{i} * 16 + 12]);
    tables->push_back(e);
  }
  return true;
}
bool IsGlobalTable(const uint8_t tag[4]) {
  for (const char* t : kGlobalTables)
    if (std::memcmp(tag, t, 4) == 0) return true;
  return false;
}
const TableEntry* FindTable(const std::vector<TableEntry>& tables, const char* tag) {
  for (const TableEntry& e : tables)
    if (std::memcmp(e.tag, tag, 4) == 0) return &e;
  return nullptr;
}
uint32_t Padded4(uint32_t n) { return (n + 3) / 4 * 4; }
uint32_t PaddedRowWidth(uint32_t width) { return ((width + 31) / 32) * 4; }

// The bytes of one table of the file; zeros where it cannot be read (so the header keeps the
// size it announced).
std::vector<uint8_t> ReadTable(CApiFontManager* fonts, const TableEntry& e) {
  std::vector<uint8_t> data(e.length, 0);
  if (e.length && fonts->ReadFontData(0, e.offset, data.data(), e.length) != e.length) std::fill(data.begin(), data.end(), 0);
  return data;
}

// The first pixel at or after x, below width, that is not of colour black (bits of 1 are
// black, the first pixel in a byte's high bit); width when there is none. Whole bytes of the
// colour are passed over at once.
uint32_t NextColourChange(const uint8_t* row, uint32_t x, uint32_t width, bool black) {
  const uint8_t same = black ? 0xFF : 0x00;
  while (x < width) {
    // The bits from x on in x's byte that differ from the colour.
    const uint8_t differ = static_cast<uint8_t>((row[x / 8] ^ same) & (0xFFu >> (x % 8)));
    if (differ) return std::min(width, x / 8 * 8 + static_cast<uint32_t>(std::countl_zero(differ)));
    x = (x / 8 + 1) * 8;
  }
  return width;
}

// Class 2 rows: per row a repeat count, then alternating white and black run lengths. The
// bytes are written into room for the longest form (a row's count, at most width + 1 runs and
// two bytes more for every 255 pixels of a run), of which what was written is returned.
std::vector<uint8_t> CompressRows(const uint8_t* bits, uint32_t width, uint32_t height, uint32_t pitch) {
  const size_t rowBytes = (size_t{width} + 7) / 8;
  const size_t mostPerRow = 2 + size_t{width} + 2 * (size_t{width} / 255 + 1);
  const std::unique_ptr<uint8_t[]> room = std::make_unique_for_overwrite<uint8_t[]>(mostPerRow * height);
  uint8_t* const start = room.get();
  uint8_t* at = start;
  const uint8_t* previous = nullptr;
  uint8_t* repeat = nullptr;
  for (uint32_t y = 0; y < height; ++y) {
    const uint8_t* row = bits + size_t{y} * pitch;
    if (previous && *repeat < 255 && std::memcmp(row, previous, rowBytes) == 0) {
      ++*repeat;
      continue;
    }
    previous = row;
    repeat = at;
    *at++ = 0;
    bool black = false;
    uint32_t x = 0;
    while (x < width) {
      const uint32_t end = NextColourChange(row, x, width, black);
      uint32_t run = end - x;
      x = end;
      for (; run > 255; run -= 255) {
        *at++ = 255;
        *at++ = 0;
      }
      *at++ = static_cast<uint8_t>(run);
      black = !black;
    }
  }
  return std::vector<uint8_t>(start, at);
}

// A character's glyph as its TrueType download sends it: the glyph index of the code (its
// vertical form for a vertical face), the size of its data as the font gives it, and the data
// when it is of a size a character carries (else none).
struct TrueTypeGlyph {
  uint16_t code = 0, index = 0;
  uint32_t size = 0;
  std::vector<uint8_t> data;
};
TrueTypeGlyph ReadTrueTypeGlyph(CApiFontManager* fonts, uint16_t code, bool vertical) {
  TrueTypeGlyph g;
  g.code = code;
  g.index = fonts->GetGlyphIndex(code);
  if (vertical) g.index = fonts->GetVerticalGlyphIndex(g.index);
  g.size = fonts->GetGlyphDataByIndex(g.index, nullptr);
  if (g.size != 0 && g.size != 0xFFFFFFFFu && g.size < 0xFFF0) {
    g.data.resize(g.size);
    if (fonts->GetGlyphDataByIndex(g.index, g.data.data()) != g.size) g.data.clear();
  }
  return g;
}

}  // namespace

// --- Bitmap soft fonts ---------------------------------------------------------------------

std::vector<uint8_t> CPdlPcl5e::MakeBitmapFontHeader(const FontInfo& f) const {
  std::vector<uint8_t> h(90, 0);
  jobview::JobView view(job);
  const uint16_t y = view.DevMode() && view.DevMode()->dmYResolution > 0 ? static_cast<uint16_t>(view.DevMode()->dmYResolution) : 600;
  Put16(h, 0, 72);
  h[2] = 16, h[3] = 3, h[4] = 3;
  Put16(h, 8, static_cast<uint32_t>(std::max(f.width, 0)));
  Put16(h, 10, static_cast<uint32_t>(std::max(f.height, 0)));
  h[13] = 1;
  Put16(h, 14, f.charset);
  Put16(h, 16, static_cast<uint32_t>(std::max(f.width, 0)));
  h[23] = 0xE0, h[26] = 0xF0, h[28] = 2;
  Put16(h, 38, 0xFFFF);
  PutFaceName(h, 48, f);
  h[70] = 0xFE;
  h[72] = 'B', h[73] = 'R';
  Put32(h, 74, 4);
  Put16(h, 78, y);
  Put16(h, 80, y);
  Put16(h, 82, 0xFFFF);
  h.back() = Checksum(SumBytes(&h[kChecksumFrom], h.size() - 1 - kChecksumFrom));
  return h;
}

std::vector<uint8_t> CPdlPcl5e::MakeBitmapCharacter(const GLYPHMETRICS& gm, const uint8_t* bits, int32_t width) {
  const uint32_t height = gm.gmBlackBoxY, pitch = PaddedRowWidth(gm.gmBlackBoxX);
  const uint32_t w = static_cast<uint32_t>(std::max(width, 0));
  const size_t rowBytes = (size_t{w} + 7) / 8;
  // The rows are read where they are; only rows wider than the glyph's own pitch are copied
  // out, their bytes past the pitch zero.
  const uint8_t* rows = bits;
  size_t rowPitch = pitch;
  std::vector<uint8_t> widened;
  if (rowBytes > pitch) {
    widened.assign(rowBytes * height, 0);
    for (uint32_t y = 0; y < height; ++y) std::memcpy(&widened[y * rowBytes], bits + size_t{y} * pitch, pitch);
    rows = widened.data();
    rowPitch = rowBytes;
  }
  std::vector<uint8_t> packed =
      height ? CompressRows(rows, w, height, static_cast<uint32_t>(rowPitch)) : std::vector<uint8_t>{};
  const bool compressed = height && packed.size() < rowBytes * height;
  std::vector<uint8_t> c(16, 0);
  c.reserve(16 + (compressed ? packed.size() : rowBytes * height));
  c[0] = 4, c[2] = 14, c[3] = compressed ? 2 : 1;
  Put16(c, 6, static_cast<uint16_t>(gm.gmptGlyphOrigin.x));
  Put16(c, 8, static_cast<uint16_t>(gm.gmptGlyphOrigin.y));
  Put16(c, 10, w);
  Put16(c, 12, height);
  Put16(c, 14, static_cast<uint16_t>(gm.gmCellIncX * 4));
  if (compressed) {
    c.insert(c.end(), packed.begin(), packed.end());
  } else {
    for (uint32_t y = 0; y < height; ++y) c.insert(c.end(), rows + y * rowPitch, rows + y * rowPitch + rowBytes);
  }
  return c;
}

void CPdlPcl5e::WriteBitmapTextRun(TextOutOp* op) {
  CApiObjFont* font = op->font;
  FontInfo& f = *font->GetFontInfo();
  CApiFontManager* fonts = font->GetFontManager();
  const uint32_t count = std::min(op->textLength, op->glyphCount);
  std::vector<uint16_t> codes(op->text, op->text + count);
  codes.resize(std::max<size_t>(count + 1, 2), 0);
  FillTextBackground(op);
  const bool indices = (f.flags & kFontInfoGlyphIndexText) != 0;
  if (count == 0 && !indices) return;
  if (!fonts) return;
  CPcl5eStream::SetFontDownloadFormat(font, true);
  std::vector<uint16_t> fresh = codes;
  const int n = printer->FilterCharactersToDownload(font, fresh.data());
  if (n > 0) {
    const uint32_t each = GetGlyphBufferSize(op, fonts) >> (1 + ((f.flags & kFontInfoSimulatedBold) ? 1 : 0));
    if (each == 0 && !indices) return;
    const uint64_t need = (printer->IsFontDownloaded(font) != 2 ? 90 : 0) + uint64_t{static_cast<uint32_t>(n)} * each;
    if (!printer->ReserveFontMemory(static_cast<uint32_t>(std::min<uint64_t>(need, UINT32_MAX)))) return;
  }
  const int k = printer->FilterCharactersToDownload(font, codes.data());
  if (printer->IsFontDownloaded(font) != 2) {
    const std::vector<uint8_t> header = MakeBitmapFontHeader(f);
    if (printer->WriteFontHeader(font, static_cast<uint32_t>(header.size())) == 1) {
      printer->WriteFontData(kDescriptorBytes, header.data());
      printer->WriteFontData(10, header.data() + kDescriptorBytes);
      printer->WriteFontData(8, header.data() + kDescriptorBytes + 10);
      printer->EndFontDownload();
    }
  }
  if (k > 0) {
    jobview::JobView view(job);
    const int y = view.DevMode() && view.DevMode()->dmYResolution > 0 ? view.DevMode()->dmYResolution : 600;
    const double scale = pdlkit::GlyphScaleOf(f, y);
    std::vector<uint8_t> bits(std::max<uint32_t>(GetGlyphBufferSize(op, fonts), 4));
    printer->SelectFontById(font);
    for (int i = 0; i < k; ++i) {
      const uint16_t code = codes[static_cast<size_t>(i)];
      if (printer->IsCharacterDownloaded(code)) continue;
      GLYPHMETRICS gm;
      if (!pdlkit::GlyphBitmap(fonts, code, bits, &gm, scale)) gm = GLYPHMETRICS{};
      int32_t width = static_cast<int32_t>(gm.gmBlackBoxX);
      std::vector<uint8_t> widened;
      const uint8_t* rows = bits.data();
      if (f.charset == SHIFTJIS_CHARSET && width < 25 && gm.gmBlackBoxY > 0) {
        // Narrow Japanese glyphs go 25 pixels wide (4 bytes a row).
        widened.assign(size_t{4} * gm.gmBlackBoxY, 0);
        const uint32_t pitch = PaddedRowWidth(gm.gmBlackBoxX);
        for (uint32_t r = 0; r < gm.gmBlackBoxY; ++r) std::memcpy(&widened[r * 4], bits.data() + size_t{r} * pitch, 4);
        rows = widened.data();
        width = 25;
        gm.gmBlackBoxX = 25;
      }
      const std::vector<uint8_t> c = MakeBitmapCharacter(gm, rows, width);
      // Characters above the command's limit go in pieces: the first of the limit's size,
      // each further one after the two bytes 4 and its continuation number, the pieces never
      // above the limit.
      printer->WriteCharacter(code, static_cast<uint16_t>(std::min(c.size(), kCharacterPiece)), c.data(), false);
      uint8_t counter = 1;
      for (size_t at = kCharacterPiece; at < c.size(); ++counter) {
        const size_t take = std::min(c.size() - at, kCharacterPiece - 2);
        std::vector<uint8_t> piece{4, counter};
        piece.insert(piece.end(), c.begin() + static_cast<long>(at), c.begin() + static_cast<long>(at + take));
        printer->WriteCharacter(code, static_cast<uint16_t>(piece.size()), piece.data(), true);
        at += take;
      }
    }
    printer->EndCharacterDownload();
  }
  SelectTextBrush(op);
  printer->SelectFontByAttributes(font, static_cast<uint16_t>(GetFontHeightDots(f)), f.charset,
                                  static_cast<uint16_t>(GetStyle(f)), static_cast<int16_t>(GetStrokeWeight(f)));
  WriteClippedText(op);
  printer->EndTextWithFont(font);
  EndTextBrush(op);
}

// --- TrueType soft fonts -------------------------------------------------------------------

const CPdlPcl5e::HeldDirectory& CPdlPcl5e::Directory(CApiFontManager* fonts) {
  if (holdingDirectory && fonts && heldDirectory.fonts == fonts) return heldDirectory;
  heldDirectory = HeldDirectory{};
  heldDirectory.ok = ReadDirectory(fonts, heldDirectory.version, &heldDirectory.tables);
  if (holdingDirectory) heldDirectory.fonts = fonts;
  return heldDirectory;
}

bool CPdlPcl5e::HasTrueTypeTables(CApiFontManager* fonts) {
  const HeldDirectory& directory = Directory(fonts);
  if (!directory.ok) return false;
  const std::vector<TableEntry>& tables = directory.tables;
  int present = 0;
  for (const char* t : kGlobalTables) present += FindTable(tables, t) != nullptr;
  present += FindTable(tables, "gdir") != nullptr;
  return present > 6;
}

uint32_t CPdlPcl5e::GetTrueTypeDataSize(CApiFontManager* fonts) {
  const HeldDirectory& directory = Directory(fonts);
  uint32_t n = 140;
  if (!directory.ok) return n;
  for (const TableEntry& e : directory.tables)
    if (IsGlobalTable(e.tag)) n += Padded4(e.length);
  return n;
}

std::vector<uint8_t> CPdlPcl5e::MakeTrueTypeCharacter(uint16_t glyphIndex, const uint8_t* data, uint32_t length) {
  // Format, continuation, descriptor size and class, then the data size and the glyph id; the
  // glyph's bytes, the reserved byte and the checksum of everything from the data size on.
  const uint8_t head[8] = {15, 0, 2, 15, static_cast<uint8_t>((length + 4) >> 8), static_cast<uint8_t>(length + 4),
                           static_cast<uint8_t>(glyphIndex >> 8), static_cast<uint8_t>(glyphIndex)};
  std::vector<uint8_t> c;
  c.reserve(10 + size_t{length});
  c.insert(c.end(), head, head + sizeof head);
  if (length) c.insert(c.end(), data, data + length);
  c.push_back(0);
  c.push_back(Checksum(SumBytes(head + 4, 4) + SumBytes(data, length)));
  return c;
}

void CPdlPcl5e::WriteTrueTypeCharacter(uint16_t code, const std::vector<uint8_t>& c) {
  printer->WriteCharacter(code, static_cast<uint16_t>(std::min(c.size(), kCharacterPiece)), c.data(), false);
  for (size_t at = kCharacterPiece; at < c.size();) {
    const size_t take = std::min(c.size() - at, kCharacterPiece - 2);
    std::vector<uint8_t> block{kTrueTypeCharacterFormat, 1};
    block.insert(block.end(), c.begin() + static_cast<long>(at), c.begin() + static_cast<long>(at + take));
    printer->WriteCharacter(code, static_cast<uint16_t>(block.size()), block.data(), true);
    at += take;
  }
}

bool CPdlPcl5e::TrueTypeHeaderFits(CApiFontManager* fonts) {
  return GetTrueTypeHeaderSize(fonts) + kHeaderTail <= kCharacterPiece;
}

void CPdlPcl5e::WriteComponentGlyphs(CApiFontManager* fonts, const uint8_t* data, uint32_t length, int depth) {
  if (depth > kMaxComponentDepth || length < 10 || static_cast<int16_t>(Big16(data)) >= 0) return;
  // The components after the glyph's 10-byte head; every field is checked against the data.
  for (uint32_t at = 10; at + 4 <= length;) {
    const uint16_t flags = Big16(data + at), index = Big16(data + at + 2);
    at += 4 + ((flags & 0x0001) ? 4 : 2);
    if (flags & 0x0008) at += 2;
    else if (flags & 0x0040) at += 4;
    else if (flags & 0x0080) at += 8;
    const uint32_t size = fonts->GetGlyphDataByIndex(index, nullptr);
    if (size != 0 && size != 0xFFFFFFFFu && size < (1u << 20)) {
      std::vector<uint8_t> glyph(size);
      if (fonts->GetGlyphDataByIndex(index, glyph.data()) == size) {
        const std::vector<uint8_t> c = MakeTrueTypeCharacter(index, glyph.data(), size);
        if (c.size() <= 0xFFFF) WriteTrueTypeCharacter(kComponentCode, c);
        WriteComponentGlyphs(fonts, glyph.data(), size, depth + 1);
      }
    }
    if (!(flags & 0x0020)) break;
  }
}

void CPdlPcl5e::WriteTrueTypeTextRun(TextOutOp* op) {
  CApiObjFont* font = op->font;
  FontInfo& f = *font->GetFontInfo();
  CApiFontManager* fonts = font->GetFontManager();
  const uint32_t count = std::min(op->textLength, op->glyphCount);
  std::vector<uint16_t> codes(op->text, op->text + count);
  codes.resize(std::max<size_t>(count + 1, 2), 0);
  FillTextBackground(op);
  const bool indices = (f.flags & kFontInfoGlyphIndexText) != 0;
  if ((count == 0 && !indices) || !fonts) return;
  CPcl5eStream::SetFontDownloadFormat(font, false);
  const bool vertical = f.faceName && f.faceName[0] == u'@';
  std::vector<uint16_t> fresh = codes;
  const int n = printer->FilterCharactersToDownload(font, fresh.data());
  // The new characters' glyphs are read once: their largest size reserves the printer's
  // memory, their data goes out below.
  std::vector<TrueTypeGlyph> glyphs;
  if (n > 0) {
    uint32_t largest = 0;
    glyphs.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
      glyphs.push_back(ReadTrueTypeGlyph(fonts, fresh[static_cast<size_t>(i)], vertical));
      largest = std::max(largest, glyphs.back().size);
    }
    const uint64_t need = (printer->IsFontDownloaded(font) != 2 ? GetTrueTypeHeaderSize(fonts) : 0) +
                          uint64_t{static_cast<uint32_t>(n)} * largest;
    if (!printer->ReserveFontMemory(static_cast<uint32_t>(std::min<uint64_t>(need, UINT32_MAX)))) return;
  }
  const int k = printer->FilterCharactersToDownload(font, codes.data());
  if (printer->IsFontDownloaded(font) != 2) {
    uint8_t version[4] = {0, 1, 0, 0};
    const HeldDirectory& directory = Directory(fonts);
    if (directory.ok) std::memcpy(version, directory.version, sizeof version);
    // A copy: outside TextOut the next question for the directory reads it anew.
    const std::vector<TableEntry> tables = directory.tables;
    const uint32_t dataSize = GetTrueTypeDataSize(fonts);
    if (printer->WriteFontHeader(font, dataSize + 118 + kHeaderTail) == 1) {
      // Every chunk after the descriptor's first 64 bytes counts in the checksum.
      uint32_t sum = 0;
      auto send = [&](uint32_t length, const uint8_t* bytes, size_t counted) {
        sum += SumBytes(bytes + (length - counted), counted);
        printer->WriteFontData(length, bytes);
      };
      std::vector<uint8_t> h(72, 0);
      Put16(h, 0, 72);
      h[2] = 16, h[3] = 3, h[4] = 3;
      uint8_t head[54] = {};
      if (const TableEntry* e = FindTable(tables, "head"); e && e->length >= 54 &&
                                                           fonts->ReadFontData(0, e->offset, head, 54) == 54) {
        const auto xMin = static_cast<int16_t>(Big16(head + 36)), yMin = static_cast<int16_t>(Big16(head + 38));
        const auto xMax = static_cast<int16_t>(Big16(head + 40)), yMax = static_cast<int16_t>(Big16(head + 42));
        Put16(h, 8, static_cast<uint16_t>(xMax - xMin));
        Put16(h, 10, static_cast<uint16_t>(yMax - yMin));
      }
      h[13] = 1;
      Put16(h, 14, f.charset);
      Put16(h, 16, static_cast<uint32_t>(std::max(f.weight, 0)));
      h[23] = 0xE0, h[26] = 0xF0, h[28] = 2;
      Put16(h, 38, 0xFFFF);
      PutFaceName(h, 48, f);
      Put16(h, 64, static_cast<uint32_t>(std::max(f.emHeight, 0)));
      h[70] = 1;
      send(static_cast<uint32_t>(h.size()), h.data(), h.size() - kChecksumFrom);
      // "GC": one region of codes 0-255 whose default character is the space.
      static const uint8_t kGc[18] = {'G', 'C', 0, 0, 0, 12, 0, 0, 0xFF, 0xFF, 0, 1, 0, 0, 0, 0xFF, 0, 0x20};
      send(sizeof kGc, kGc, sizeof kGc);
      std::vector<uint8_t> pa(16, 0);
      pa[0] = 'P', pa[1] = 'A';
      Put32(pa, 2, 10);
      if (const TableEntry* e = FindTable(tables, "OS/2"); e && e->length >= 42)
        if (fonts->ReadFontData(0, e->offset + 32, &pa[6], 10) != 10) std::fill(pa.begin() + 6, pa.end(), uint8_t{0});
      send(static_cast<uint32_t>(pa.size()), pa.data(), pa.size());
      // "GT": an offset table and directory of 8 entries, then the tables.
      std::vector<uint8_t> gt(6 + 140, 0);
      gt[0] = 'G', gt[1] = 'T';
      Put32(gt, 2, dataSize);
      std::memcpy(&gt[6], version, 4);
      // Eight entries: search range 8 x 16, entry selector log2(8), range shift 8 x 16 - 128.
      Put16(gt, 10, 8);
      Put16(gt, 12, 128);
      Put16(gt, 14, 3);
      Put16(gt, 16, 0);
      uint32_t offset = 140;
      size_t entry = 0;
      std::vector<const TableEntry*> sent;
      for (const TableEntry& e : tables) {
        if (!IsGlobalTable(e.tag) || entry == 7) continue;
        const size_t at = 6 + 12 + 16 * entry++;
        std::memcpy(&gt[at], e.tag, 4);
        Put32(gt, at + 4, e.checksum);
        Put32(gt, at + 8, offset);
        Put32(gt, at + 12, e.length);
        offset += Padded4(e.length);
        sent.push_back(&e);
      }
      std::memcpy(&gt[6 + 12 + 16 * entry], "gdir", 4);
      send(static_cast<uint32_t>(gt.size()), gt.data(), gt.size());
      for (const TableEntry* e : sent) {
        std::vector<uint8_t> data = ReadTable(fonts, *e);
        data.resize(Padded4(e->length), 0);
        send(static_cast<uint32_t>(data.size()), data.data(), data.size());
      }
      // Eight directory entries are always announced: the ones the font lacks stay zero.
      send(sizeof kNullSegment, kNullSegment, sizeof kNullSegment);
      const uint8_t tail[kHeaderTail] = {0, Checksum(sum)};
      printer->WriteFontData(sizeof tail, tail);
    }
  }
  // The characters go to this font: its id is named before them also when its header went
  // with an earlier run.
  if (k > 0) printer->SelectFontById(font);
  for (int i = 0; i < k; ++i) {
    const uint16_t code = codes[static_cast<size_t>(i)];
    // A character the reservation made room for was read then; one it did not foresee (the
    // reservation let this font's own characters go) is read now.
    // The filter gives the characters in the order it gave them for the reservation, so the
    // glyph at the same place is looked at first.
    const auto same = [code](const TrueTypeGlyph& g) { return g.code == code; };
    const auto read = static_cast<size_t>(i) < glyphs.size() && same(glyphs[static_cast<size_t>(i)])
                          ? glyphs.begin() + i
                          : std::find_if(glyphs.begin(), glyphs.end(), same);
    TrueTypeGlyph unforeseen;
    if (read == glyphs.end()) unforeseen = ReadTrueTypeGlyph(fonts, code, vertical);
    const TrueTypeGlyph& glyph = read != glyphs.end() ? *read : unforeseen;
    const std::vector<uint8_t> c =
        MakeTrueTypeCharacter(glyph.index, glyph.data.data(), static_cast<uint32_t>(glyph.data.size()));
    WriteTrueTypeCharacter(code, c);
    WriteComponentGlyphs(fonts, glyph.data.data(), static_cast<uint32_t>(glyph.data.size()), 0);
  }
  if (k > 0) printer->EndCharacterDownload();
  else if (printer->IsFontDownloaded(font) != 2) printer->EndFontDownload();
  SelectTextBrush(op);
  printer->SelectFontByAttributes(font, GetFontPointSize(f), f.charset,
                                  static_cast<uint16_t>(GetStyle(f)), static_cast<int16_t>(GetStrokeWeight(f)));
  if (op->positions && count) printer->SetCursor(op->positions[0].x, op->positions[0].y);
  WriteClippedText(op);
  printer->EndTextWithFont(font);
  EndTextBrush(op);
}
