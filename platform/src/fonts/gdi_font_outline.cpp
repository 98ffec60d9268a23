// Glyph outlines, bitmaps and indices of the DC's font (GetGlyphOutline, GetGlyphIndices).
#include <cmath>
#include <cstring>
#include <vector>

#include "fonts/gdi_font_glyph.h"
#include "gdi/gdi_objects.h"

using namespace plat::gdi;
using namespace plat::gdi::font;

namespace {

// Answers outline, bitmap and index queries on a DC's font. Both entry points resolve the font
// with DcFont, then take FtLock and hold it until they return, because the face is opened and used
// under it. The outline query loads one transformed glyph, measures its box and writes the
// metrics, and then either reports the buffer size or fills the buffer. Failures come back as
// GDI_ERROR.
constexpr DWORD kOutlineGdiError = static_cast<DWORD>(GDI_ERROR);

// The whole part is signed and the fraction unsigned, so -0.5 arrives as value -1, fract 0x8000
// and becomes -65536 + 32768 = -32768.
FT_Fixed FromFixed(FIXED f) { return static_cast<FT_Fixed>((static_cast<int32_t>(f.value) * 65536) + f.fract); }

// Rows padded to 4 bytes: one bit per pixel, or one byte per pixel for the gray forms.
size_t Pitch(int width, bool gray) {
  // A width of 10 gives 12 bytes in gray and 4 in one-bit form; a width of 33 needs 8 one-bit
  // bytes.
  return gray ? (static_cast<size_t>(width) + 3) / 4 * 4 : (static_cast<size_t>(width) + 31) / 32 * 4;
}

// Returns the highest pixel value, not the number of values: GGO_GRAY2_BITMAP pixels run from 0 to
// 4.
int GrayLevels(UINT kind) {
  switch (kind) {
    case GGO_GRAY2_BITMAP:
      return 4;
    case GGO_GRAY4_BITMAP:
      return 16;
    default:
      return 64;
  }
}

SHORT RoundPixels(FT_Pos v26) { return static_cast<SHORT>(std::lround(v26 / 64.0)); }

}  // namespace

extern "C" {

DWORD WINAPI GetGlyphOutlineW(HDC hdc, UINT ch, UINT format, LPGLYPHMETRICS metrics, DWORD size, LPVOID buffer,
                              const MAT2* matrix) {
  // Stripping the modifier flags leaves a plain format number that can be range-checked; the glyph
  // index flag is read again from format below.
  UINT kind = format & ~static_cast<UINT>(GGO_GLYPH_INDEX | GGO_UNHINTED);
  if (!metrics || !matrix || kind > GGO_GRAY8_BITMAP) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return kOutlineGdiError;
  }
  auto font = DcFont(hdc);
  if (!font) return kOutlineGdiError;
  std::lock_guard<std::mutex> g(FtLock());
  FT_Face face = OpenFace(*font->face);
  if (!face) return kOutlineGdiError;
  FT_UInt glyph = (format & GGO_GLYPH_INDEX) ? ch : CharGlyph(face, ch);
  // FreeType's matrix rows are (xx, xy) and (yx, yy): x' = xx x + xy y.
  FT_Matrix m{FromFixed(matrix->eM11), FromFixed(matrix->eM21), FromFixed(matrix->eM12), FromFixed(matrix->eM22)};
  LoadedGlyph loaded;
  if (!LoadGlyph(face, *font, glyph, &m, loaded)) return kOutlineGdiError;
  PixelBox box = BoxOf(*loaded.outline, kind < GGO_GRAY2_BITMAP);
  bool empty = box.width <= 0 || box.height <= 0;

  GLYPHMETRICS gm{};
  // A glyph without ink, such as a space, reports a 1 by 1 box at the origin although its bitmap
  // takes 0 bytes.
  gm.gmBlackBoxX = empty ? 1 : static_cast<UINT>(box.width);
  gm.gmBlackBoxY = empty ? 1 : static_cast<UINT>(box.height);
  gm.gmptGlyphOrigin = empty ? POINT{0, 0} : POINT{box.left, box.top};
  // The cell increment is in device space: y grows downwards.
  gm.gmCellIncX = RoundPixels(loaded.advance.x);
  gm.gmCellIncY = static_cast<SHORT>(-RoundPixels(loaded.advance.y));
  *metrics = gm;
  // The metrics are already stored here, so size queries and calls with too small a buffer receive
  // them too.
  if (kind == GGO_METRICS) return 1;

  std::vector<BYTE> records;
  size_t needed = 0;
  bool bitmap = kind == GGO_BITMAP || kind >= GGO_GRAY2_BITMAP;
  bool gray = kind >= GGO_GRAY2_BITMAP;
  if (bitmap) {
    needed = empty ? 0 : Pitch(box.width, gray) * static_cast<size_t>(box.height);
  } else {
    if (kind == GGO_NATIVE)
      NativeRecords(*loaded.outline, loaded.cff, records);
    else
      BezierRecords(*loaded.outline, records);
    needed = records.size();
  }
  // A size of 0xFFFFFFFF could not be told apart from GDI_ERROR.
  if (needed > 0xFFFFFFFEu) return kOutlineGdiError;
  if (!buffer || size == 0) return static_cast<DWORD>(needed);
  if (size < needed) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return kOutlineGdiError;
  }
  if (!bitmap) {
    if (needed) std::memcpy(buffer, records.data(), needed);
    return static_cast<DWORD>(needed);
  }
  if (empty) return 0;
  auto* rows = static_cast<BYTE*>(buffer);
  std::memset(rows, 0, needed);
  int pitch = static_cast<int>(Pitch(box.width, gray));
  Render(*loaded.outline, box, gray, rows, pitch);
  if (gray) {
    int levels = GrayLevels(kind);
    // Scales 0-255 coverage to 0-levels with rounding: 128 at 4 levels gives (512 + 127) / 255 =
    // 2. Padding bytes stay 0.
    for (size_t i = 0; i < needed; ++i) rows[i] = static_cast<BYTE>((rows[i] * levels + 127) / 255);
  }
  return static_cast<DWORD>(needed);
}

DWORD WINAPI GetGlyphIndicesW(HDC hdc, LPCWSTR text, int count, LPWORD indices, DWORD flags) {
  if (count < 0 || (count > 0 && (!text || !indices))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return kOutlineGdiError;
  }
  auto font = DcFont(hdc);
  if (!font) return kOutlineGdiError;
  std::lock_guard<std::mutex> g(FtLock());
  FT_Face face = OpenFace(*font->face);
  if (!face) return kOutlineGdiError;
  for (int i = 0; i < count; ++i) {
    FT_UInt glyph = CharGlyph(face, text[i]);
    // An index that does not fit a WORD counts as a missing glyph instead of being cut to a wrong
    // one.
    if (glyph > 0xFFFF) glyph = 0;
    indices[i] = glyph ? static_cast<WORD>(glyph) : (flags & GGI_MARK_NONEXISTING_GLYPHS) ? 0xFFFF : 0;
  }
  return static_cast<DWORD>(count);
}

}  // extern "C"
