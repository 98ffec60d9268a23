// The engine's font objects behind the FONTOBJ pointers handed to a driver: a TrueType
// face of the font catalog realised at a size and transform (IFIMETRICS from the file's
// tables, glyph metrics and bitmaps from FreeType), or a device font whose metrics the driver
// itself answers. Glyph data lives as long as its font object.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "fonts/gdi_font.h"
#include "platform/ddi_engine.h"

namespace plat::ddi {

// One glyph: the GLYPHDATA FONTOBJ_cGetGlyphs answers, its GLYPHBITS storage and the device
// advance (26.6 fixed point, device axes with y growing downwards). The metrics come with
// the entry; the bits (data.gdf.pgb, null until then) at the first request for them.
struct GlyphEntry {
  GLYPHDATA data{};
  std::vector<std::uint64_t> bits;  // a GLYPHBITS with its rows, 8-byte aligned
  LONG advanceX = 0, advanceY = 0;
  bool bitsAsked = false;  // the bits were made, or could not be
};

// One glyph outline: the GLYPHDATA of FO_PATHOBJ with its engine path (28.4 device
// coordinates relative to the glyph origin), deleted with the entry.
struct GlyphPath {
  GLYPHDATA data{};
  PATHOBJ* path = nullptr;
  GlyphPath() = default;
  GlyphPath(const GlyphPath&) = delete;
  GlyphPath& operator=(const GlyphPath&) = delete;
  ~GlyphPath();
};

struct FontObject {
  FONTOBJ fo{};
  const gdi::font::FaceInfo* face = nullptr;  // TrueType fonts only
  std::vector<std::uint64_t> ifiStorage;      // TrueType fonts: the IFIMETRICS and its data
  IFIMETRICS* ifi = nullptr;                  // device fonts: the driver's answer
  LONG height = 0;
  XFORML transform{1, 0, 0, 1, 0, 0};  // the caller's, without the height
  XFORML notionalToDevice{};
  XFORMOBJ* xform = nullptr;
  HDEV hdev = nullptr;
  DHPDEV dhpdev = nullptr;
  std::vector<BYTE> file;
  bool fileRead = false;
  std::map<HGLYPH, GlyphEntry> glyphs;  // in their nodes: a glyph's address stays while the font lives
  std::map<HGLYPH, std::unique_ptr<GlyphPath>> outlines;
  const FD_GLYPHSET* glyphSet = nullptr;  // device fonts: the driver's character mapping
  bool glyphSetAsked = false;
  // TrueType fonts: the FreeType size of this font object on the shared face (made at the
  // first glyph, freed with the object under FtLock). Its scaled values and the state the
  // face's prep program leaves stay with it, so that program runs once for the object rather
  // than at each glyph, as setting the size on the face again would make it.
  FT_Size ftSize = nullptr;
  // TrueType fonts: the name of its glyphs in the glyph metrics cache (made at the first glyph).
  std::string glyphCacheKey;
};

// FtLock held: the font's own size is the face's active size while this lives; the size
// active before is active again at its end. ok() is false when the size cannot be made.
class ActiveSize {
 public:
  ActiveSize(FontObject& font, FT_Face ft);
  ~ActiveSize();
  ActiveSize(const ActiveSize&) = delete;
  ActiveSize& operator=(const ActiveSize&) = delete;
  bool ok() const { return ok_; }

 private:
  FT_Face ft_;
  FT_Size previous_;
  bool ok_ = false;
};

// The font object behind a FONTOBJ made by CreateTrueTypeFont or CreateDeviceFontObj, or
// null for any other pointer.
FontObject* FindFont(const FONTOBJ* pfo);

// Builds the IFIMETRICS of a catalog face into storage (FtLock held); a vertical face has
// its family and face names prefixed with "@".
void BuildIfiMetrics(const gdi::font::FaceInfo& face, FT_Face ft, bool vertical, std::vector<std::uint64_t>& storage);

// The glyph handle of a character: the glyph index for TrueType fonts, the driver's handle
// from its glyph set for device fonts; the default character's handle when it is missing.
HGLYPH GlyphOf(FontObject& font, char16_t ch);

// FreeType's matrix (16.16, y upwards) for the font's transform and italic simulation.
FT_Matrix FreeTypeMatrix(const FontObject& font);

// The glyph of a TrueType font with its metrics (cached; its bits only when they were asked
// for already), or null when FreeType cannot load it or its bitmap would be too large.
const GlyphEntry* GlyphMetrics(FontObject& font, HGLYPH hg);

// The glyph with its bits, rendered at the first request and kept with the font object; null
// when FreeType cannot render it.
const GlyphEntry* GlyphBits(FontObject& font, HGLYPH hg);

// Called when a glyph of the font got its bits: the glyph arrays of the font's strings point
// their positions of that glyph at them (the engine's strings, ddi_strings.cpp).
void NoteGlyphBits(const FontObject& font, HGLYPH hg, GLYPHDEF* gdf);

// The outline of a TrueType font's glyph (cached), or null.
const GlyphPath* OutlineGlyph(FontObject& font, HGLYPH hg);

// Device advances (26.6, device axes) of a device font's glyphs from the driver's
// DrvQueryAdvanceWidths; false when the driver does not answer.
bool DeviceAdvances(FontObject& font, const std::vector<HGLYPH>& glyphs, std::vector<POINTL>& advances);

// The font's ascent and descent in device pixels along the ascender direction.
void AscentDescent(const FontObject& font, double& ascent, double& descent);

}  // namespace plat::ddi
