// Bitmap fonts and text images of the PCL XL text output: glyphs rasterised by the font
// manager, downloaded as a PCL XL bitmap font and printed with Text (form 1), drawn one
// raster image per glyph (form 5), or the whole run rasterised into one image (form 7).
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#include "PdlPclXL.h"
#include "pdlkit/GlyphKit.h"
#include "umcore/ApiFontManager.h"
#include "umcore/ApiObjFont.h"
#include "umcore/ChainOpRecords.h"

namespace {

constexpr uint8_t kRopGlyphImage = 0xB8;
constexpr size_t kBitmapCharHead = 10;
constexpr uint32_t kGdiError = 0xFFFFFFFFu;

void PutBig16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v >> 8);
  p[1] = static_cast<uint8_t>(v);
}

uint32_t PaddedRow(uint32_t width) { return ((width + 31) / 32) * 4; }

bool HasGlyphIndexCodes(const FontInfo& f) { return (f.flags & kFontInfoGlyphIndexText) != 0; }

// The glyph images of the font manager at the text's size come from the kit all PDL modules
// share.
using pdlkit::GlyphBitmap;

}  // namespace

uint32_t CPdlPclXL::EstimateGlyphBitmapSize(TextOutOp* op, CApiFontManager* fonts) const {
  const FontInfo& f = *op->font->GetFontInfo();
  const uint64_t r = DeviceResolution();
  const float points = GetPointSize(f);
  const uint64_t s = points > 0 ? static_cast<uint64_t>(points) : 0;
  const uint64_t h = s * r / 72;
  uint64_t w = 2 * h;
  if (const TEXTMETRICW* tm = fonts ? fonts->GetTextMetricsWide() : nullptr) {
    w = std::min<uint64_t>(tm->tmMaxCharWidth > 0 ? uint64_t(tm->tmMaxCharWidth) * r / 72 : 0, 3 * h);
  } else if (const TEXTMETRICA* tma = fonts ? fonts->GetTextMetricsNarrow() : nullptr) {
    w = std::min<uint64_t>(tma->tmMaxCharWidth > 0 ? uint64_t(tma->tmMaxCharWidth) * r / 72 : 0, 3 * h);
  }
  uint64_t estimate = 2 * h * ((w + 7) / 8);
  if (f.orientation != 0) estimate *= 3;
  estimate += 100;
  return estimate > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(estimate);
}

int CPdlPclXL::DrawBitmapFontText(const TextPiece& run) {
  TextOutOp* op = run.op;
  CApiObjFont* font = op->font;
  const FontInfo& f = *font->GetFontInfo();
  CApiFontManager* fonts = font->GetFontManager();
  ApplyClip(op->clip);
  FillOpaqueRectangle(op);
  std::vector<uint16_t> copy;
  try {
    copy.assign(run.codes, run.codes + run.count);
    copy.resize(std::max<size_t>(run.count + 1, 2), 0);
  } catch (const std::bad_alloc&) {
    return 0;
  }
  if (run.count == 0 && !HasGlyphIndexCodes(f)) return 0;
  if (!fonts) return 0;
  CPclXLStream::SetFontKind(font, true);

  const uint32_t fresh =
      printer->CountUnsentGlyphs(font, static_cast<uint16_t>(std::min<uint32_t>(run.count, 0xFFFF)), copy.data());
  uint32_t estimate = EstimateGlyphBitmapSize(op, fonts);
  if (fresh > 0) {
    uint64_t reserve = printer->IsFontHeaderSent(font) != 2 ? 18 : 0;
    if (estimate == 0 && !HasGlyphIndexCodes(f)) return 0;
    reserve += uint64_t{fresh} * ((f.flags & kFontInfoSimulatedBold) ? estimate / 4 : estimate / 2);
    printer->ReserveFontMemory(static_cast<uint32_t>(std::min<uint64_t>(reserve, UINT32_MAX)));
  }
  const int k = printer->FilterUnsentChars(font, copy.data());
  if (k > 0) {
    {
      CPclXLFontHeaderBracket header(*printer, font);
      if (header.Opened()) {
        uint8_t descriptor[18] = {0, 0, 0, 0, 0xFE, 0, 0xFF, 0, 'B', 'R', 0, 0, 0, 4};
        PutBig16(descriptor + 2, CPclXLStream::GetSymbolSet(f.charset));
        PutBig16(descriptor + 14, DeviceResolution());
        PutBig16(descriptor + 16, DeviceResolution());
        printer->WriteReadFontHeader(sizeof descriptor, descriptor);
        static const uint8_t kNull[6] = {0xFF, 0xFF, 0, 0, 0, 0};
        printer->WriteReadFontHeader(sizeof kNull, kNull);
      }
    }
    std::vector<uint8_t> bits, character;
    try {
      bits.resize(std::max<uint32_t>(estimate, 4));
      character.reserve(size_t{estimate} + kBitmapCharHead);
    } catch (const std::bad_alloc&) {
      return 0;
    }
    const double scale = GetGlyphScale(f);
    CPclXLCharBracket chars(*printer, font);
    for (int i = 0; i < k; ++i) {
      GLYPHMETRICS gm;
      GlyphBitmap(fonts, copy[static_cast<size_t>(i)], bits, &gm, scale);
      const uint32_t width = gm.gmBlackBoxX, height = gm.gmBlackBoxY;
      const uint32_t rowBytes = (width + 7) / 8;
      uint64_t total = kBitmapCharHead + uint64_t{rowBytes} * height;
      // A glyph too large for one character goes as an empty one, so that the run's Text
      // still names only characters the printer has.
      const bool fits = total <= 0xFFFF && width <= 0xFFFF && height <= 0xFFFF;
      if (!fits) total = kBitmapCharHead;
      try {
        character.assign(static_cast<size_t>(total), 0);
      } catch (const std::bad_alloc&) {
        return 0;
      }
      if (fits) {
        PutBig16(character.data() + 2, static_cast<uint16_t>(gm.gmptGlyphOrigin.x));
        PutBig16(character.data() + 4, static_cast<uint16_t>(gm.gmptGlyphOrigin.y));
        PutBig16(character.data() + 6, static_cast<uint16_t>(width));
        PutBig16(character.data() + 8, static_cast<uint16_t>(height));
        const uint32_t padded = PaddedRow(width);
        for (uint32_t y = 0; y < height; ++y)
          std::memcpy(character.data() + kBitmapCharHead + size_t{y} * rowBytes, bits.data() + size_t{y} * padded,
                      rowBytes);
      }
      printer->WriteReadChar(copy[static_cast<size_t>(i)], character.size(), character.data());
    }
  }

  const bool plugIn = op->foregroundMix == kPlugInTextMix;
  SelectTextBrush(op->foregroundBrush);
  ClipToTextBounds(op, false);
  WriteTextRop(plugIn, 0xFC);
  printer->WriteSetCharScale(1, 1);
  printer->WriteSetCharAngle(0);
  printer->WriteSetCharBoldValue(0);
  printer->WriteSetCharShear(0, 0);
  printer->WriteSetFontIntSize(font, GetCharSize(f), CPclXLStream::GetSymbolSet(f.charset));
  const POINTL start = run.positionCount ? run.positions[0] : POINTL{op->bounds.left, op->bounds.bottom};
  printer->WriteSetCursor(static_cast<int16_t>(start.x), static_cast<int16_t>(start.y));
  copy.assign(run.codes, run.codes + run.count);
  copy.push_back(0);
  WriteTextCodes(run, copy.data());
  EndPlugInText(plugIn, 0xFC);
  return 0;
}

int CPdlPclXL::DrawGlyphImages(const TextPiece& run) {
  TextOutOp* op = run.op;
  FontInfo& f = *op->font->GetFontInfo();
  CApiFontManager* fonts = op->font->GetFontManager();
  ApplyClip(op->clip);
  FillOpaqueRectangle(op);
  if (run.count == 0 || !fonts) return 0;
  const uint32_t estimate = EstimateGlyphBitmapSize(op, fonts);
  std::vector<uint8_t> bits;
  try {
    bits.resize(std::max<uint32_t>(estimate, 4));
  } catch (const std::bad_alloc&) {
    return 0;
  }
  const bool plugIn = op->foregroundMix == kPlugInTextMix;
  SelectTextBrush(op->foregroundBrush);
  WriteTextRop(plugIn, kRopGlyphImage);
  const bool indices = HasGlyphIndexCodes(f);
  const unsigned acp = GetACP();
  const double scale = GetGlyphScale(f);
  for (uint32_t i = 0; i < run.count; ++i) {
    const uint16_t c = run.codes[i];
    if (!indices && ((acp == 949 && c == 0x0020) || (acp == 932 && c == 0x3000))) continue;
    GLYPHMETRICS gm;
    bool ok = GlyphBitmap(fonts, c, bits, &gm, scale);
    if (!ok && !indices && c != 0x0020 && (f.flags & kFontInfoTrueType)) {
      // Once more as a bitmap font: the font manager then draws the glyph through GDI.
      f.flags &= ~uint32_t{kFontInfoTrueType};
      ok = GlyphBitmap(fonts, c, bits, &gm, 1);
      f.flags |= kFontInfoTrueType;
    }
    if (!ok) continue;
    const POINTL at = i < run.positionCount ? run.positions[i] : (run.positionCount ? run.positions[0] : POINTL{});
    const int32_t height = static_cast<int32_t>(gm.gmBlackBoxY);
    DrawMonoBitmap(bits.data(), static_cast<int16_t>(at.x + gm.gmptGlyphOrigin.x),
                   static_cast<int16_t>(at.y + height - gm.gmptGlyphOrigin.y), static_cast<int32_t>(gm.gmBlackBoxX),
                   height);
  }
  EndPlugInText(plugIn, kRopGlyphImage);
  return 0;
}

// The run's image made of its glyphs at their positions: the black box of the whole run, with
// the origin of the first glyph as its origin, rows padded to 4 bytes, ink = 1.
bool CPdlPclXL::ComposeRunImage(const TextPiece& run, CApiFontManager* fonts, double scale,
                                std::vector<uint8_t>* image, GLYPHMETRICS* metrics) {
  struct Placed {
    std::vector<uint8_t> bits;
    GLYPHMETRICS gm;
    long left, top;  // relative to the first glyph's origin, y downwards
  };
  std::vector<Placed> glyphs;
  const POINTL first = run.positionCount ? run.positions[0] : POINTL{};
  long x0 = LONG_MAX, y0 = LONG_MAX, x1 = LONG_MIN, y1 = LONG_MIN;
  try {
    for (uint32_t i = 0; i < run.count; ++i) {
      Placed p{std::vector<uint8_t>(256), GLYPHMETRICS{}, 0, 0};
      if (!GlyphBitmap(fonts, run.codes[i], p.bits, &p.gm, scale) || p.gm.gmBlackBoxX == 0) continue;
      const POINTL at = i < run.positionCount ? run.positions[i] : first;
      p.left = (at.x - first.x) + p.gm.gmptGlyphOrigin.x;
      p.top = (at.y - first.y) - p.gm.gmptGlyphOrigin.y;
      x0 = std::min(x0, p.left);
      y0 = std::min(y0, p.top);
      x1 = std::max(x1, p.left + long(p.gm.gmBlackBoxX));
      y1 = std::max(y1, p.top + long(p.gm.gmBlackBoxY));
      glyphs.push_back(std::move(p));
    }
    if (glyphs.empty() || x1 - x0 > 0xFFFF || y1 - y0 > 0xFFFF) return false;
    const auto width = static_cast<uint32_t>(x1 - x0), height = static_cast<uint32_t>(y1 - y0);
    const uint32_t stride = PaddedRow(width);
    image->assign(size_t{stride} * height, 0);
    for (const Placed& p : glyphs) {
      const uint32_t pitch = PaddedRow(p.gm.gmBlackBoxX);
      for (uint32_t r = 0; r < p.gm.gmBlackBoxY; ++r)
        for (uint32_t c = 0; c < p.gm.gmBlackBoxX; ++c) {
          if (!(p.bits[size_t{r} * pitch + c / 8] & (0x80 >> (c % 8)))) continue;
          const size_t x = size_t(p.left - x0) + c, y = size_t(p.top - y0) + r;
          (*image)[y * stride + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
        }
    }
    *metrics = GLYPHMETRICS{};
    metrics->gmBlackBoxX = width;
    metrics->gmBlackBoxY = height;
    metrics->gmptGlyphOrigin.x = x0;
    metrics->gmptGlyphOrigin.y = -y0;
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

int CPdlPclXL::DrawTextRunImage(const TextPiece& run) {
  TextOutOp* op = run.op;
  CApiFontManager* fonts = op->font->GetFontManager();
  ApplyClip(op->clip);
  FillOpaqueRectangle(op);
  if (run.count == 0 || (run.count == 1 && run.codes[0] == 0x0020) || !fonts) return 0;
  // The whole run, however long: its own copy of count codes and a terminator.
  std::vector<uint16_t> copy;
  try {
    copy.assign(run.codes, run.codes + run.count);
    copy.push_back(0);
  } catch (const std::bad_alloc&) {
    return 0;
  }
  const auto count = static_cast<uint16_t>(std::min<uint32_t>(run.count, 0xFFFF));
  const auto* text = reinterpret_cast<const WCHAR*>(copy.data());
  const POINTL at = run.positionCount ? run.positions[0] : POINTL{op->bounds.left, op->bounds.bottom};
  const FontInfo& f = *op->font->GetFontInfo();
  const double scale = GetGlyphScale(f);
  std::vector<uint8_t> bits;
  GLYPHMETRICS gm{};
  // The font manager draws the run with its GDI font; when that font is not at the text's
  // size, the image is made of the glyphs at their positions, each at the text's size.
  if (scale == 1) {
    const uint32_t size = fonts->RenderTextBitmap(text, count, nullptr, 0, &gm);
    if (size == 0 || size == kGdiError) return 0;
    try {
      bits.resize(size);
    } catch (const std::bad_alloc&) {
      return 0;
    }
    gm = GLYPHMETRICS{};
    const uint32_t drawn = fonts->RenderTextBitmap(text, count, bits.data(), size, &gm);
    if (drawn == 0 || drawn == kGdiError || uint64_t{PaddedRow(gm.gmBlackBoxX)} * gm.gmBlackBoxY > bits.size()) return 0;
  } else if (!ComposeRunImage(run, fonts, scale, &bits, &gm)) {
    return 0;
  }
  const bool plugIn = op->foregroundMix == kPlugInTextMix;
  SelectTextBrush(op->foregroundBrush);
  WriteTextRop(plugIn, kRopGlyphImage);
  // The image's bottom row lies height - top below the baseline, as for one glyph.
  const int32_t height = static_cast<int32_t>(gm.gmBlackBoxY);
  DrawMonoBitmap(bits.data(), static_cast<int16_t>(at.x + gm.gmptGlyphOrigin.x),
                 static_cast<int16_t>(at.y + height - gm.gmptGlyphOrigin.y), static_cast<int32_t>(gm.gmBlackBoxX),
                 height);
  EndPlugInText(plugIn, kRopGlyphImage);
  return 0;
}
