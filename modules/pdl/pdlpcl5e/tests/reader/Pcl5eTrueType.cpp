// TrueType soft fonts of the reader: the font's global tables from the header's "GT" segment
// and the downloaded glyph outlines are put together into a TrueType file again (with "glyf"
// and a long "loca"), which FreeType opens and draws glyph by glyph.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstring>
#include <map>
#include <string>

#include "Pcl5eReader.h"

namespace p5read {

namespace {

uint32_t Be32(const std::string& s, size_t at) {
  return uint32_t{uint8_t(s[at])} << 24 | uint32_t{uint8_t(s[at + 1])} << 16 | uint32_t{uint8_t(s[at + 2])} << 8 |
         uint8_t(s[at + 3]);
}
uint16_t Be16(const std::string& s, size_t at) { return static_cast<uint16_t>(uint8_t(s[at]) << 8 | uint8_t(s[at + 1])); }
void Put32(std::string& s, uint32_t v) {
  for (int k = 3; k >= 0; --k) s.push_back(static_cast<char>(v >> (8 * k)));
}
void Put16(std::string& s, uint16_t v) {
  s.push_back(static_cast<char>(v >> 8));
  s.push_back(static_cast<char>(v));
}

FT_Library Library() {
  static FT_Library library = [] {
    FT_Library l = nullptr;
    return FT_Init_FreeType(&l) == 0 ? l : nullptr;
  }();
  return library;
}

}  // namespace

std::string BuildTrueTypeFile(const std::string& header, const std::map<uint16_t, std::string>& glyphs,
                              std::string* file) {
  FontHeader font;
  if (std::string f = ReadFontHeader(header, &font); !f.empty()) return f;
  const std::string* gt = font.scaling == 1 ? font.Segment("GT") : nullptr;
  if (!gt) return "not a TrueType font header";
  std::map<std::string, std::string> tables;
  if (gt->size() < 12) return "GT segment too short";
  const uint16_t n = Be16(*gt, 4);
  if (12 + size_t{n} * 16 > gt->size()) return "GT directory runs past its segment";
  for (uint16_t i = 0; i < n; ++i) {
    const size_t e = 12 + size_t{i} * 16;
    const std::string name = gt->substr(e, 4);
    const uint32_t offset = Be32(*gt, e + 8), length = Be32(*gt, e + 12);
    if (name == "gdir" || length == 0) continue;
    if (offset + uint64_t{length} > gt->size()) return "GT table " + name + " runs past its segment";
    tables[name] = gt->substr(offset, length);
  }
  if (!tables.count("head") || !tables.count("maxp") || tables["head"].size() < 54 || tables["maxp"].size() < 6)
    return "the GT segment lacks head or maxp";
  const uint16_t count = Be16(tables["maxp"], 4);
  std::string glyf, loca;
  for (uint32_t g = 0; g <= count; ++g) {
    Put32(loca, static_cast<uint32_t>(glyf.size()));
    if (g == count) break;
    auto it = glyphs.find(static_cast<uint16_t>(g));
    if (it != glyphs.end()) {
      glyf += it->second;
      while (glyf.size() % 4) glyf.push_back(0);
    }
  }
  tables["glyf"] = glyf;
  tables["loca"] = loca;
  tables["head"][50] = 0, tables["head"][51] = 1;  // long offsets
  file->clear();
  Put32(*file, 0x00010000);
  Put16(*file, static_cast<uint16_t>(tables.size()));
  Put16(*file, 0), Put16(*file, 0), Put16(*file, 0);
  uint32_t offset = static_cast<uint32_t>(12 + 16 * tables.size());
  std::string data;
  for (const auto& [name, bytes] : tables) {
    file->append(name);
    Put32(*file, 0);
    Put32(*file, offset + static_cast<uint32_t>(data.size()));
    Put32(*file, static_cast<uint32_t>(bytes.size()));
    data += bytes;
    while (data.size() % 4) data.push_back(0);
  }
  *file += data;
  return "";
}

std::string RenderTrueTypeGlyph(const std::string& file, uint16_t index, double pixelsPerEm, Glyph* glyph) {
  FT_Library library = Library();
  if (!library) return "FreeType does not start";
  FT_Face face = nullptr;
  if (FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte*>(file.data()), static_cast<FT_Long>(file.size()), 0,
                         &face) != 0)
    return "FreeType does not open the downloaded font";
  std::string fault;
  const auto ppem = static_cast<FT_UInt>(std::max(1.0, pixelsPerEm + 0.5));
  if (FT_Set_Pixel_Sizes(face, 0, ppem) != 0 ||
      FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME) != 0) {
    fault = "FreeType does not draw glyph " + std::to_string(index);
  } else {
    const FT_Bitmap& b = face->glyph->bitmap;
    *glyph = Glyph{};
    glyph->left = static_cast<int16_t>(face->glyph->bitmap_left);
    glyph->top = static_cast<int16_t>(face->glyph->bitmap_top);
    glyph->width = static_cast<uint16_t>(b.width);
    glyph->height = static_cast<uint16_t>(b.rows);
    glyph->deltaX = static_cast<int16_t>(face->glyph->advance.x / 16);
    for (unsigned y = 0; y < b.rows; ++y) {
      std::vector<uint8_t> row(b.width);
      for (unsigned x = 0; x < b.width; ++x) row[x] = (b.buffer[y * static_cast<unsigned>(b.pitch) + x / 8] >> (7 - x % 8)) & 1;
      glyph->rows.push_back(std::move(row));
    }
  }
  FT_Done_Face(face);
  return fault;
}

}  // namespace p5read
