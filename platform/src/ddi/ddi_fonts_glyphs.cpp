// Glyphs of the engine's fonts: character to glyph handle, glyph metrics at the device size
// and transform, FreeType's monochrome rendering made at the first request for the bits
// (FONTOBJ_cGetGlyphs, STROBJ_bEnum), device-font advances from the driver.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SIZES_H
#include FT_SYNTHESIS_H

#include <algorithm>
#include <cmath>
#include <cstring>

#include "ddi/ddi_fonts.h"
#include "ddi/ddi_glyph_cache.h"
#include "fonts/gdi_font_glyph.h"

namespace plat::ddi {
namespace {

// The slant of a simulated italic (about 12 degrees), as FreeType's own oblique.
constexpr double kItalicSlant = 0.2126;

FT_Fixed Fixed16(double v) { return static_cast<FT_Fixed>(std::lround(v * 65536.0)); }

}  // namespace

// FreeType's matrix for the caller's transform. Both of FreeType's spaces have y growing
// upwards, device and notional space here downwards: the off-diagonal terms change sign.
// A simulated italic shears the notional outline before the transform.
FT_Matrix FreeTypeMatrix(const FontObject& font) {
  const XFORML& m = font.transform;
  double xx = m.eM11, xy = -m.eM21, yx = -m.eM12, yy = m.eM22;
  if (font.fo.flFontType & FO_SIM_ITALIC) {
    xy += xx * kItalicSlant;
    yy += yx * kItalicSlant;
  }
  return FT_Matrix{Fixed16(xx), Fixed16(xy), Fixed16(yx), Fixed16(yy)};
}

namespace {

// The GLYPHDATA box of a glyph whose bitmap has its top-left pixel at (left, -top) and is
// width x rows pixels; a glyph without ink gets one blank pixel at its origin, so every glyph
// has bits to blit.
void SetBox(GlyphEntry& entry, LONG left, LONG top, LONG width, LONG rows) {
  GLYPHDATA& d = entry.data;
  if (width <= 0 || rows <= 0) {
    d.fxA = d.fxAB = d.fxInkTop = d.fxInkBottom = 0;
    d.rclInk = RECTL{0, 0, 0, 0};
    return;
  }
  d.fxA = left * 16;
  d.fxAB = (left + width) * 16;
  d.fxInkTop = top * 16;
  d.fxInkBottom = (top - rows) * 16;
  d.rclInk = RECTL{left, -top, left + width, -top + rows};
}

// The rendered bitmap as the entry's GLYPHBITS, rows packed to bytes.
void CopyBits(const FT_GlyphSlot slot, GlyphEntry& entry) {
  const FT_Bitmap& bm = slot->bitmap;
  bool blank = bm.width == 0 || bm.rows == 0;
  LONG cx = blank ? 1 : static_cast<LONG>(bm.width);
  LONG cy = blank ? 1 : static_cast<LONG>(bm.rows);
  size_t stride = (static_cast<size_t>(cx) + 7) / 8;
  size_t bytes = offsetof(GLYPHBITS, aj) + stride * cy;
  entry.bits.assign((std::max(bytes, sizeof(GLYPHBITS)) + 7) / 8, 0);
  auto* gb = reinterpret_cast<GLYPHBITS*>(entry.bits.data());
  gb->ptlOrigin = blank ? POINTL{0, 0} : POINTL{slot->bitmap_left, -slot->bitmap_top};
  gb->sizlBitmap = SIZEL{cx, cy};
  if (!blank)
    for (LONG row = 0; row < cy; ++row)
      std::memcpy(gb->aj + row * stride, bm.buffer + static_cast<ptrdiff_t>(row) * bm.pitch, stride);
  entry.data.gdf.pgb = gb;
}

// Whether rendering a bitmap of that box overflows FreeType's rasteriser (it refuses
// coordinates beyond 16 bits).
bool TooLarge(LONG left, LONG top, LONG width, LONG rows) {
  return left < -0x8000 || std::int64_t{left} + width > 0x7FFF || top > 0x7FFF ||
         std::int64_t{top} - rows < -0x8000;
}

// 26.6 to the 32.32 of POINTQF.
void ToQuad(LONG v26, ULONG& low, LONG& high) {
  auto v = static_cast<std::int64_t>(v26) * (std::int64_t{1} << 26);
  high = static_cast<LONG>(v >> 32);
  low = static_cast<ULONG>(v & 0xFFFFFFFF);
}

}  // namespace

ActiveSize::ActiveSize(FontObject& font, FT_Face ft) : ft_(ft), previous_(ft->size) {
  if (!font.ftSize) {
    FT_Size made = nullptr;
    if (FT_New_Size(ft, &made)) return;
    if (FT_Activate_Size(made) || FT_Set_Pixel_Sizes(ft, 0, static_cast<FT_UInt>(font.height))) {
      FT_Activate_Size(previous_);
      FT_Done_Size(made);
      return;
    }
    font.ftSize = made;
    ok_ = true;
    return;
  }
  ok_ = FT_Activate_Size(font.ftSize) == 0;
}

ActiveSize::~ActiveSize() {
  if (previous_ && ft_->size != previous_) FT_Activate_Size(previous_);
}

HGLYPH GlyphOf(FontObject& font, char16_t ch) {
  if (font.face) {
    std::lock_guard<std::mutex> g(gdi::font::FtLock());
    FT_Face ft = gdi::font::OpenFace(*font.face);
    if (!ft) return 0;
    // Symbol fonts are reached through their U+F0xx codes.
    FT_UInt index = gdi::font::CharGlyph(ft, ch);
    if (!index && font.face->defaultChar != ch) index = FT_Get_Char_Index(ft, font.face->defaultChar);
    return index;
  }
  if (!font.glyphSetAsked) {
    font.glyphSetAsked = true;
    auto tree = reinterpret_cast<PFN_DrvQueryFontTree>(::ddi::GetHook(font.hdev, INDEX_DrvQueryFontTree));
    ULONG_PTR id = 0;
    if (tree) font.glyphSet = static_cast<const FD_GLYPHSET*>(tree(font.dhpdev, 0, font.fo.iFace, QFT_GLYPHSET, &id));
  }
  auto lookup = [&](char16_t c) -> HGLYPH {
    const FD_GLYPHSET* set = font.glyphSet;
    if (!set) return HGLYPH_INVALID;
    for (ULONG r = 0; r < set->cRuns; ++r) {
      const WCRUN& run = set->awcrun[r];
      if (c >= run.wcLow && c - run.wcLow < run.cGlyphs) return run.phg ? run.phg[c - run.wcLow] : c;
    }
    return HGLYPH_INVALID;
  };
  HGLYPH hg = lookup(ch);
  if (hg == HGLYPH_INVALID && font.ifi) hg = lookup(font.ifi->wcDefaultChar);
  return hg == HGLYPH_INVALID ? 0 : hg;
}

namespace {

// Loads the glyph at the font's size and transform into the entry: with metrics, its advance
// and the box of its bitmap; with bits (or where the load cannot tell the box), its rendered
// bitmap too. FreeType's load already works out the box rendering will give an outline, so
// metrics alone cost no rendering; an emboldened outline or a bitmap glyph has its box only
// once rendered. False when FreeType cannot load or render it.
bool LoadGlyph(FontObject& font, HGLYPH hg, GlyphEntry& entry, bool metrics, bool bits) {
  std::lock_guard<std::mutex> g(gdi::font::FtLock());
  FT_Face ft = gdi::font::OpenFace(*font.face);
  if (!ft || hg >= static_cast<HGLYPH>(ft->num_glyphs)) return false;
  FT_Matrix matrix = FreeTypeMatrix(font);
  ActiveSize size(font, ft);
  bool ok = size.ok();
  FT_Set_Transform(ft, &matrix, nullptr);
  ok = ok && FT_Load_Glyph(ft, hg, FT_LOAD_TARGET_MONO) == 0;
  const bool bold = font.fo.flFontType & FO_SIM_BOLD;
  if (ok && bold) FT_GlyphSlot_Embolden(ft->glyph);
  const bool render = ok && (bits || bold || ft->glyph->format != FT_GLYPH_FORMAT_OUTLINE);
  const FT_GlyphSlot slot = ft->glyph;
  if (render) {
    ok = FT_Render_Glyph(slot, FT_RENDER_MODE_MONO) == 0;
  } else if (ok) {
    ok = !TooLarge(slot->bitmap_left, slot->bitmap_top, static_cast<LONG>(slot->bitmap.width),
                   static_cast<LONG>(slot->bitmap.rows));
  }
  if (ok && metrics) {
    SetBox(entry, slot->bitmap_left, slot->bitmap_top, static_cast<LONG>(slot->bitmap.width),
           static_cast<LONG>(slot->bitmap.rows));
    entry.advanceX = static_cast<LONG>(slot->advance.x);
    entry.advanceY = static_cast<LONG>(-slot->advance.y);
  }
  if (ok && render) CopyBits(slot, entry);
  // Other users of the shared face expect no transform.
  FT_Set_Transform(ft, nullptr, nullptr);
  return ok;
}

}  // namespace

namespace {

// Tells the glyph cache which FreeType hints, once a process.
void NoteFreeTypeVersion(FontObject& font) {
  if (glyphcache::FreeTypeVersionKnown()) return;
  std::lock_guard<std::mutex> g(gdi::font::FtLock());
  FT_Face ft = gdi::font::OpenFace(*font.face);
  if (!ft || !ft->glyph) return;
  FT_Int major = 0, minor = 0, patch = 0;
  FT_Library_Version(ft->glyph->library, &major, &minor, &patch);
  glyphcache::NoteFreeTypeVersion(static_cast<uint32_t>(major) << 16 | static_cast<uint32_t>(minor) << 8 |
                                  static_cast<uint32_t>(patch));
}

}  // namespace

const GlyphEntry* GlyphMetrics(FontObject& font, HGLYPH hg) {
  if (!font.face) return nullptr;
  auto [at, added] = font.glyphs.try_emplace(hg);
  if (!added) return &at->second;
  GlyphEntry& entry = at->second;
  // An outline glyph's metrics that an earlier process hinted come from the glyph cache; the
  // glyphs hinted here go to it.
  const bool cacheable = glyphcache::Cacheable(font);
  if (cacheable) {
    NoteFreeTypeVersion(font);
    if (font.glyphCacheKey.empty()) font.glyphCacheKey = glyphcache::KeyOf(font, FreeTypeMatrix(font));
  }
  glyphcache::Metrics known;
  if (cacheable && glyphcache::Find(font.glyphCacheKey, hg, &known)) {
    SetBox(entry, known.left, known.top, known.width, known.rows);
    entry.advanceX = known.advanceX;
    entry.advanceY = known.advanceY;
  } else {
    if (!LoadGlyph(font, hg, entry, true, false)) {
      font.glyphs.erase(at);
      return nullptr;
    }
    const GLYPHDATA& d = entry.data;
    if (cacheable && !entry.data.gdf.pgb)
      glyphcache::Keep(font, font.glyphCacheKey, hg,
                       {static_cast<int32_t>(entry.advanceX), static_cast<int32_t>(entry.advanceY),
                        static_cast<int32_t>(d.rclInk.left), static_cast<int32_t>(-d.rclInk.top),
                        static_cast<int32_t>(d.rclInk.right - d.rclInk.left),
                        static_cast<int32_t>(d.rclInk.bottom - d.rclInk.top)});
  }
  entry.bitsAsked = entry.data.gdf.pgb != nullptr;
  GLYPHDATA& d = entry.data;
  d.hg = hg;
  d.fxD = static_cast<FIX>(std::lround(std::hypot(entry.advanceX, entry.advanceY) / 4));
  ToQuad(entry.advanceX, d.ptqD.x.LowPart, d.ptqD.x.HighPart);
  ToQuad(entry.advanceY, d.ptqD.y.LowPart, d.ptqD.y.HighPart);
  return &entry;
}

const GlyphEntry* GlyphBits(FontObject& font, HGLYPH hg) {
  const GlyphEntry* known = GlyphMetrics(font, hg);
  if (!known) return nullptr;
  auto& entry = const_cast<GlyphEntry&>(*known);
  if (!entry.bitsAsked) {
    entry.bitsAsked = true;
    if (LoadGlyph(font, hg, entry, false, true)) NoteGlyphBits(font, hg, &entry.data.gdf);
  }
  return entry.data.gdf.pgb ? &entry : nullptr;
}

bool DeviceAdvances(FontObject& font, const std::vector<HGLYPH>& glyphs, std::vector<POINTL>& advances) {
  advances.assign(glyphs.size(), POINTL{0, 0});
  if (glyphs.empty()) return true;
  auto widths = reinterpret_cast<PFN_DrvQueryAdvanceWidths>(::ddi::GetHook(font.hdev, INDEX_DrvQueryAdvanceWidths));
  if (!widths) return false;
  std::vector<HGLYPH> handles = glyphs;
  std::vector<USHORT> answer(glyphs.size(), 0);
  if (!widths(font.dhpdev, &font.fo, QAW_GETWIDTHS, handles.data(), answer.data(), static_cast<ULONG>(handles.size())))
    return false;
  // The widths run along the baseline, the transformed x axis; 12.4 to 26.6.
  double bx = font.transform.eM11, by = font.transform.eM12;
  double length = std::hypot(bx, by);
  for (size_t i = 0; i < glyphs.size(); ++i) {
    double w = answer[i] * 4.0;
    advances[i] = POINTL{static_cast<LONG>(std::lround(w * bx / length)), static_cast<LONG>(std::lround(w * by / length))};
  }
  return true;
}

}  // namespace plat::ddi

using namespace plat::ddi;

// One glyph a call (as GDI serves it), as bits (FO_GLYPHBITS) or outline (FO_PATHOBJ); the
// GLYPHDATA stays valid while the font object lives. Device fonts have no engine glyphs.
ULONG WINAPI FONTOBJ_cGetGlyphs(FONTOBJ* pfo, ULONG iMode, ULONG cGlyph, HGLYPH* phg, PVOID* ppvGlyph) {
  if (ppvGlyph) *ppvGlyph = nullptr;
  FontObject* font = FindFont(pfo);
  if (!font || cGlyph == 0 || !phg || !ppvGlyph) return 0;
  const GLYPHDATA* data = nullptr;
  if (iMode == FO_GLYPHBITS) {
    const GlyphEntry* entry = GlyphBits(*font, phg[0]);
    data = entry ? &entry->data : nullptr;
  } else if (iMode == FO_PATHOBJ) {
    const GlyphPath* entry = OutlineGlyph(*font, phg[0]);
    data = entry ? &entry->data : nullptr;
  }
  if (!data) return 0;
  *ppvGlyph = const_cast<GLYPHDATA*>(data);
  return 1;
}
