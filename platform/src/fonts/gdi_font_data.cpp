// Raw data of the DC's font (tables and the whole file), its character coverage and the
// host file behind a face name.
#include <ft2build.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <vector>
#include FT_TRUETYPE_TABLES_H

#include "fonts/gdi_font.h"
#include "gdi/gdi_objects.h"
#include "platform/fonts.h"

using namespace plat::gdi;
using namespace plat::gdi::font;

namespace {

constexpr DWORD kGdiError = static_cast<DWORD>(GDI_ERROR);

// GDI's tag holds the four characters in memory order; FreeType's reads them big-endian.
FT_ULong FreeTypeTag(DWORD table) {
  return ((table & 0xFF) << 24) | ((table & 0xFF00) << 8) | ((table >> 8) & 0xFF00) | (table >> 24);
}

// Where FreeType finds each table of a face, worked out once: drivers ask for table data glyph
// by glyph, a size and then the bytes, and every FreeType table call looks the sfnt service up
// through the library's module list by name. Faces stay open for the process (OpenFace), so the
// answers are kept by face, and used under FtLock.
//
// FreeType stays the judge of what a table is (its directory rules: invalid entries dropped,
// duplicates, clipped metrics): the length of a tag is FreeType's answer, asked once. Bytes are
// copied straight from the face's stream when FreeType holds the file in memory (a mapped file)
// and the sfnt directory found there gives the same length for the tag's first usable entry;
// otherwise each read goes through FreeType as before.
struct TableEntry {
  FT_ULong tag = 0;
  FT_Error error = 0;       // FreeType's answer to the length question
  FT_ULong length = 0;
  const FT_Byte* bytes = nullptr;  // the table in the face's stream, or null: read through FreeType
};

FT_ULong ReadBigEndian32(const FT_Byte* p) {
  return (FT_ULong(p[0]) << 24) | (FT_ULong(p[1]) << 16) | (FT_ULong(p[2]) << 8) | FT_ULong(p[3]);
}

// The start of the face's own table directory in the stream (a collection's header names one
// per face), or false when the stream does not hold one.
bool FaceDirectory(const FT_Byte* base, FT_ULong size, FT_Long faceIndex, FT_ULong* start) {
  constexpr FT_ULong kTtcfTag = 0x74746366;  // "ttcf"
  constexpr FT_ULong kCollectionFaces = 8, kCollectionOffsets = 12, kDirectoryHeader = 12;
  *start = 0;
  if (size >= kCollectionOffsets && ReadBigEndian32(base) == kTtcfTag) {
    const FT_ULong index = static_cast<FT_ULong>(faceIndex & 0xFFFF);
    if (index >= ReadBigEndian32(base + kCollectionFaces) || kCollectionOffsets + 4 * (index + 1) > size) return false;
    *start = ReadBigEndian32(base + kCollectionOffsets + 4 * index);
  }
  return *start <= size && size - *start >= kDirectoryHeader;
}

// The first entry of the tag in the face's directory with data that lies inside the stream,
// when its length is the one FreeType gave; null otherwise.
const FT_Byte* TableInStream(FT_Face face, FT_ULong tag, FT_ULong length) {
  constexpr FT_ULong kTableCount = 4, kDirectoryHeader = 12, kRecordSize = 16;
  constexpr FT_ULong kRecordTag = 0, kRecordOffset = 8, kRecordLength = 12;
  const FT_Stream stream = face->stream;
  if (!stream || !stream->base) return nullptr;
  const FT_Byte* base = stream->base;
  const FT_ULong size = stream->size;
  if (tag == 0) return length == size ? base : nullptr;
  FT_ULong start = 0;
  if (length == 0 || !FaceDirectory(base, size, face->face_index, &start)) return nullptr;
  const FT_ULong count = (FT_ULong(base[start + kTableCount]) << 8) | base[start + kTableCount + 1];
  const FT_ULong records = start + kDirectoryHeader;
  for (FT_ULong i = 0; i < count && (size - records) / kRecordSize > i; ++i) {
    const FT_Byte* record = base + records + i * kRecordSize;
    if (ReadBigEndian32(record + kRecordTag) != tag) continue;
    const FT_ULong offset = ReadBigEndian32(record + kRecordOffset);
    const FT_ULong entryLength = ReadBigEndian32(record + kRecordLength);
    if (entryLength == 0 || offset > size || entryLength > size - offset) continue;
    return entryLength == length ? base + offset : nullptr;
  }
  return nullptr;
}

// The answer for the tag, kept for the face; past a bound on the tags kept (a caller asking for
// ever new tags) it is worked out afresh into the caller's entry.
const TableEntry& Table(FT_Face face, FT_ULong tag, TableEntry* unkept) {
  constexpr size_t kTagsKept = 256;
  static auto* directories = new std::map<FT_Face, std::vector<TableEntry>>;
  std::vector<TableEntry>& entries = (*directories)[face];
  for (const TableEntry& e : entries)
    if (e.tag == tag) return e;
  TableEntry entry;
  entry.tag = tag;
  entry.error = FT_Load_Sfnt_Table(face, tag, 0, nullptr, &entry.length);
  if (entry.error == 0) entry.bytes = TableInStream(face, tag, entry.length);
  if (entries.size() >= kTagsKept) return *unkept = entry;
  entries.push_back(entry);
  return entries.back();
}

}  // namespace

namespace platform {

std::string FontFileForFace(std::u16string_view face) {
  LOGFONTW log{};
  log.lfWeight = FW_NORMAL;
  log.lfCharSet = DEFAULT_CHARSET;
  CopyName(face, log.lfFaceName, LF_FACESIZE);
  const FaceInfo* f = MapFont(log);
  return f ? f->file : std::string();
}

}  // namespace platform

extern "C" {

DWORD WINAPI GetFontData(HDC hdc, DWORD table, DWORD offset, LPVOID buffer, DWORD size) {
  auto f = DcFont(hdc);
  if (!f) return kGdiError;
  std::lock_guard<std::mutex> g(FtLock());
  FT_Face face = OpenFace(*f->face);
  if (!face || !FT_IS_SFNT(face)) return kGdiError;
  // FreeType reads the whole file for tag 0.
  TableEntry unkept;
  const TableEntry& t = Table(face, FreeTypeTag(table), &unkept);
  if (t.error || offset > t.length) return kGdiError;
  if (!buffer || size == 0) return static_cast<DWORD>(t.length);
  if (offset == t.length) return kGdiError;
  FT_ULong n = std::min<FT_ULong>(size, t.length - offset);
  if (t.bytes) std::memcpy(buffer, t.bytes + offset, n);
  else if (FT_Load_Sfnt_Table(face, t.tag, static_cast<FT_Long>(offset), static_cast<FT_Byte*>(buffer), &n))
    return kGdiError;
  return static_cast<DWORD>(n);
}

DWORD WINAPI GetFontUnicodeRanges(HDC hdc, LPGLYPHSET set) {
  auto f = DcFont(hdc);
  if (!f) return 0;
  std::vector<WCRANGE> ranges;
  DWORD glyphs = 0;
  {
    std::lock_guard<std::mutex> g(FtLock());
    FT_Face face = OpenFace(*f->face);
    if (!face) return 0;
    FT_UInt index = 0;
    for (FT_ULong c = FT_Get_First_Char(face, &index); index != 0 && c <= 0xFFFF;
         c = FT_Get_Next_Char(face, c, &index)) {
      ++glyphs;
      if (!ranges.empty() && ranges.back().wcLow + ranges.back().cGlyphs == c)
        ++ranges.back().cGlyphs;
      else
        ranges.push_back(WCRANGE{static_cast<WCHAR>(c), 1});
    }
  }
  size_t count = std::max<size_t>(ranges.size(), 1);
  auto bytes = static_cast<DWORD>(offsetof(GLYPHSET, ranges) + count * sizeof(WCRANGE));
  if (!set) return bytes;
  set->cbThis = bytes;
  set->flAccel = 0;
  set->cGlyphsSupported = glyphs;
  set->cRanges = static_cast<DWORD>(ranges.size());
  if (!ranges.empty()) std::memcpy(set->ranges, ranges.data(), ranges.size() * sizeof(WCRANGE));
  return bytes;
}

}  // extern "C"
