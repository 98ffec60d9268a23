// TextOut: runs of a font become text (single-byte strings or glyph codes) with a text matrix
// and a render mode that simulates bold and italic the face lacks; the outline faces and the
// plug-ins' outline text become filled glyph outlines.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <string_view>
#include <vector>

#include "PdfDrawSupport.h"
#include "PdfFont.h"
#include "PdfWriter.h"
#include "PdlPdf.h"
#include "umcore/ApiFontManager.h"
#include "umcore/ApiObjBrush.h"
#include "umcore/ApiObjFont.h"
#include "umcore/ChainOpRecords.h"

using namespace pdfdraw;

namespace {

constexpr WCHAR kSpace = 32;

// Style names of faces that are italic or bold themselves: no simulation is added to them.
constexpr const char* kItalicStyles[] = {"Italic",      "Bold Italic", "Light Italic", "Demi Italic",
                                         "Kursiv",      "Fett Kursiv", "Kursiv Halbfett"};
constexpr const char* kBoldStyles[] = {"Bold", "Bold Italic", "Demi",        "Demi Italic",
                                       "Halbfett", "Fett",      "Fett Kursiv", "Kursiv Halbfett"};

template <size_t N>
bool IsOneOf(const char* name, const char* const (&names)[N]) {
  if (!name) return false;
  return std::any_of(std::begin(names), std::end(names), [name](const char* n) { return std::strcmp(n, name) == 0; });
}

std::u16string_view Face(const FontInfo* font) {
  return font->faceName ? std::u16string_view(font->faceName) : std::u16string_view();
}

}  // namespace

namespace pdfdraw {

uint32_t RunLength(const TextOutOp* op) {
  if (!op->text || !op->positions) return 0;
  return std::min(op->textLength, op->glyphCount);
}

PdfPoint GlyphPosition(const TextOutOp* op, uint32_t i) { return PdfPoint{op->positions[i].x, op->positions[i].y}; }

COLORREF ForegroundColor(const TextOutOp* op) {
  return op->foregroundBrush ? op->foregroundBrush->GetForeColor() : 0;
}

uint16_t BoldLineWidth(const FontInfo* font) {
  return static_cast<uint16_t>(std::clamp(font->pointSize / 4.0f, 0.0f, 65535.0f));
}

}  // namespace pdfdraw

int CPdlPdf::TextOut(int phase, TextOutOp* op) {
  if (!op || !op->font) return 0;
  const uint32_t n = RunLength(op);
  // The opaque rectangle is painted behind the run whatever it holds, as GDI paints it: text
  // drawn on its own background box (white on a dark box) would otherwise vanish. A run of
  // spaces draws nothing more.
  if (op->opaqueRect) {
    RECTL opaque = *op->opaqueRect;
    FillRectsOp fill{op->target, op->opaqueBrush, op->clip, op->bounds, &opaque, 1};
    FillRects(phase, &fill);
  }
  if (n == 0 || std::all_of(op->text, op->text + n, [](WCHAR c) { return c == kSpace; })) return 0;
  FontInfo* font = op->font->GetFontInfo();
  if (!font) return 0;
  std::vector<PdfPoint> positions;
  try {
    positions.resize(n);
  } catch (const std::bad_alloc&) {
    // The run would be missing from the page: the document fails instead.
    m_printer->FailDocument("CPdlPdf::TextOut", "out of memory for the run's positions");
    return 1;
  }
  for (uint32_t i = 0; i < n; ++i) positions[i] = GlyphPosition(op, i);
  if (op->foregroundMix == kPlugInTextMix) {
    const PdfPoint& a = positions[0];
    const PdfPoint& b = positions[n - 1];
    const RECTL& r = op->bounds;
    if ((a.x < r.left && b.x < r.left) || (a.x > r.right && b.x > r.right) || (a.y < r.top && b.y < r.top) ||
        (a.y > r.bottom && b.y > r.bottom))
      return 0;
    if (DrawCheckeredTextOutlines(op) == 0) return 0;
  }
  if (IsOutlinedFontFace(font) && DrawTextOutlines(op) == 0) return 0;

  m_printer->OpenPageContent(true);
  ApplyClip(op->clip);
  m_printer->BeginText();
  // A device font's text goes out in the standard font that stands in for it, single-byte, at
  // the device font's glyph positions.
  const bool device = (font->flags & kFontInfoDevice) != 0;
  const bool glyphIndices = (font->flags & kFontInfoGlyphIndexText) != 0;
  const bool glyphCodes = !device && (glyphIndices || m_printer->IsEmbedFonts() ||
                                      std::any_of(op->text, op->text + n, [](WCHAR c) { return c > 255 || c < 32; }));
  // The flag chooses the font resource's form: simple for single-byte text, else composite.
  if (glyphCodes)
    font->flags &= ~PdfFontFlags::kInfoSimpleFont;
  else
    font->flags |= PdfFontFlags::kInfoSimpleFont;
  CFont* pdfFont = m_printer->SelectFont(op->font);
  m_printer->AddGlyphs(op->text, static_cast<int32_t>(n));
  SetTextTransform(font, positions[0]);
  SetTextRendering(font, ForegroundColor(op));
  if (device) {
    m_printer->ShowSimpleGlyphs(op->text, positions.data(), n);
    return 0;
  }
  if (!glyphCodes) {
    m_printer->ShowText(op->text, n);
    return 0;
  }
  CApiFontManager* manager = glyphIndices ? nullptr : op->font->GetFontManager();
  std::vector<uint16_t> indices;
  try {
    indices.resize(n);
  } catch (const std::bad_alloc&) {
    // The run would be missing from the page: the document fails instead.
    m_printer->FailDocument("CPdlPdf::TextOut", "out of memory for the run's glyphs");
    return 1;
  }
  // AddGlyphs has just recorded each code's glyph in the font, asking the same manager: the
  // run takes them from there rather than asking the manager once more for every unit.
  for (uint32_t i = 0; i < n; ++i)
    indices[i] = !manager ? op->text[i] : pdfFont ? pdfFont->GlyphOf(op->text[i]) : manager->GetGlyphIndex(op->text[i]);
  m_printer->ShowGlyphs(indices.data(), positions.data(), n);
  return 0;
}

// The font's notional-to-device transform times its units per em maps one em of text space to
// device pixels; the second row is negated because the page's base matrix turns y upward.
void CPdlPdf::SetTextTransform(const FontInfo* font, const PdfPoint& first) {
  const float s = static_cast<float>(font->emHeight);
  const float* m = font->transform;
  float matrix[6] = {m[0] * s, m[1] * s, -m[2] * s, -m[3] * s, static_cast<float>(first.x),
                     static_cast<float>(first.y)};
  if ((font->flags & kFontInfoSimulatedItalic) && !IsOneOf(m_printer->GetFontStyleName(), kItalicStyles)) {
    const float t = 31.6f * font->pointSize / 13.0f;
    switch (font->escapement) {
      case 0: matrix[2] = t; break;
      case 900: matrix[3] = -t; break;
      case 1800: matrix[2] = -t; break;
      default: matrix[3] = t; break;
    }
  }
  m_printer->SetTextMatrix(matrix);
}

void CPdlPdf::SetTextRendering(const FontInfo* font, COLORREF color) {
  m_printer->SetFillColor(color);
  uint32_t mode = 0;
  if ((font->flags & kFontInfoSimulatedBold) && !IsOneOf(m_printer->GetFontStyleName(), kBoldStyles)) {
    m_printer->SetStrokeColor(color);
    if (Face(font) != u"Code 39") m_printer->SetLineWidth(BoldLineWidth(font));
    mode = 2;
  }
  m_printer->SetTextRenderMode(mode);
}

bool CPdlPdf::IsOutlinedFontFace(const FontInfo* font) const {
  if (!font || font->charset != SHIFTJIS_CHARSET) return false;
  if (!(font->flags & kFontInfoTrueType) || (font->flags & kFontInfoGlyphIndexText)) return false;
  const std::u16string_view face = Face(font);
  if (face.size() < 4 || face[0] != 0xFF24 || face[1] != 0xFF26) return false;
  const WCHAR weight = face[face.size() - 1];
  return face[face.size() - 2] == u'W' && (weight == u'3' || weight == u'5');
}
