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

// The first directory entry of each table tag in a face and its length, read once: drivers ask
// for table data glyph by glyph, a size and then the bytes, and every FreeType table lookup
// walks the library's module list and the face's table directory. Faces stay open for the
// process (OpenFace), so the entries are kept by face. Used under FtLock.
struct TableEntry {
  FT_ULong tag = 0, length = 0;
};
const std::vector<TableEntry>& TableDirectory(FT_Face face) {
  static auto* directories = new std::map<FT_Face, std::vector<TableEntry>>;
  auto [it, added] = directories->try_emplace(face);
  if (added) {
    FT_ULong count = 0;
    if (FT_Sfnt_Table_Info(face, 0, nullptr, &count) == 0)
      for (FT_UInt i = 0; i < count; ++i) {
        TableEntry entry;
        if (FT_Sfnt_Table_Info(face, i, &entry.tag, &entry.length) != 0) continue;
        const bool seen = std::any_of(it->second.begin(), it->second.end(),
                                      [&](const TableEntry& e) { return e.tag == entry.tag; });
        if (!seen) it->second.push_back(entry);
      }
  }
  return it->second;
}

// The length of the table as FreeType finds it: from the directory when the tag's first entry
// holds data, else (a table missing or empty, where FreeType's own rules decide) from FreeType.
FT_Error TableLength(FT_Face face, FT_ULong tag, FT_ULong* length) {
  if (tag != 0)
    for (const TableEntry& e : TableDirectory(face))
      if (e.tag == tag && e.length != 0) {
        *length = e.length;
        return 0;
      }
  *length = 0;
  return FT_Load_Sfnt_Table(face, tag, 0, nullptr, length);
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
  FT_ULong tag = FreeTypeTag(table);
  FT_ULong length = 0;
  if (TableLength(face, tag, &length) || offset > length) return kGdiError;
  if (!buffer || size == 0) return static_cast<DWORD>(length);
  if (offset == length) return kGdiError;
  FT_ULong n = std::min<FT_ULong>(size, length - offset);
  if (FT_Load_Sfnt_Table(face, tag, static_cast<FT_Long>(offset), static_cast<FT_Byte*>(buffer), &n)) return kGdiError;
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
