// Text drawn as glyph outlines: the outlined faces (filled, stroked for simulated bold) and the
// plug-ins' outline text (filled with a checkered pattern in the text colour). Every glyph of
// a run goes into one path that is painted once.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

#include "PdfDrawSupport.h"
#include "PdfWriter.h"
#include "PdlPdf.h"
#include "umcore/ApiFontManager.h"
#include "umcore/ApiObjBrush.h"
#include "umcore/ApiObjFont.h"
#include "umcore/ApiPrintJob.h"
#include "umcore/ChainOpRecords.h"

using namespace pdfdraw;

namespace {

constexpr uint32_t kNoOutline = 0xFFFFFFFF;  // GDI_ERROR
constexpr uint8_t kCheckerRows[2] = {0xAA, 0x55};

// The outlines of every glyph of the run, each at its position. A run whose buffer cannot be
// had is skipped.
void WriteRunOutlines(CPdlPdf& pdl, TextOutOp* op) {
  CApiFontManager* manager = op->font->GetFontManager();
  const uint32_t n = RunLength(op);
  if (!manager || n == 0) return;
  const uint32_t size = manager->GetMaxGlyphBufferSize(op->text, static_cast<int32_t>(n), GGO_NATIVE);
  if (size == 0 || size == kNoOutline) return;
  std::vector<uint8_t> buffer;
  try {
    buffer.resize(size);
  } catch (const std::bad_alloc&) {
    // The run's outlines would be missing from the page: the document fails instead.
    pdl.GetPrinter()->FailDocument("CPdlPdf::DrawTextOutlines", "out of memory for the glyph outlines");
    return;
  }
  for (uint32_t i = 0; i < n; ++i) {
    GLYPHMETRICS metrics{};
    uint32_t length = manager->GetGlyph(op->text[i], buffer.data(), size, &metrics, GGO_NATIVE);
    if (length == kNoOutline) continue;
    length = std::min(length, size);  // never past what the buffer holds
    pdl.WriteGlyphOutline(buffer.data(), length, GlyphPosition(op, i));
  }
}

PdfPoint MapPoint(const POINTFX& p, const PdfPoint& origin) {
  return PdfPoint{origin.x + p.x.value, origin.y - p.y.value};
}

PdfPoint Midpoint(const PdfPoint& a, const PdfPoint& b) {
  return PdfPoint{static_cast<int32_t>((int64_t{a.x} + b.x) / 2), static_cast<int32_t>((int64_t{a.y} + b.y) / 2)};
}

}  // namespace

int CPdlPdf::DrawTextOutlines(TextOutOp* op) {
  FontInfo* font = op->font->GetFontInfo();
  if (!font || !(font->flags & kFontInfoTrueType)) return 1;
  m_printer->OpenPageContent(false);
  ApplyClip(op->clip);
  const COLORREF color = ForegroundColor(op);
  m_printer->SetFillColor(color);
  const bool bold = (font->flags & kFontInfoSimulatedBold) != 0;
  if (bold) {
    m_printer->SetStrokeColor(color);
    m_printer->SetLineWidth(BoldLineWidth(font));
    font->flags &= ~kFontInfoSimulatedBold;
  }
  WriteRunOutlines(*this, op);
  if (bold) {
    font->flags |= kFontInfoSimulatedBold;
    m_printer->FillStroke(1);
  } else {
    m_printer->Fill(1);
  }
  return 0;
}

int CPdlPdf::DrawCheckeredTextOutlines(TextOutOp* op) {
  FontInfo* font = op->font->GetFontInfo();
  if (!font || !(font->flags & kFontInfoTrueType)) return 1;
  CApiObjBrush* brush = m_job ? m_job->CreateBrush(false) : nullptr;
  if (!brush) return 1;
  const COLORREF color = ForegroundColor(op);
  *brush->GetLogBrush() = LOGBRUSH{BS_SOLID, color, 0};
  brush->SetForeColor(color);
  const BITMAPINFO* dib = FetchPatternDib(brush);
  BYTE* bits = dib ? brush->GetPatternBits() : nullptr;
  if (!bits) {
    delete brush;
    return 1;
  }
  // The pattern DIB makes the brush a pattern brush.
  brush->GetLogBrush()->lbStyle = BS_DIBPATTERNPT;
  const uint32_t stride = (static_cast<uint32_t>(dib->bmiHeader.biWidth) + 31) / 32 * 4;
  const uint32_t rows = std::min<uint32_t>(8, dib->bmiHeader.biSizeImage / stride);
  for (uint32_t row = 0; row < rows; ++row) bits[row * stride] = kCheckerRows[row % 2];
  if (RGBQUAD* entries = PatternEntries(brush, 1)) entries[0] = PatternEntryOfColor(color);

  m_printer->OpenPageContent(false);
  ApplyClip(op->clip);
  m_printer->UsePattern(brush, true, true);
  const uint32_t boldFlag = font->flags & kFontInfoSimulatedBold;
  font->flags &= ~kFontInfoSimulatedBold;
  WriteRunOutlines(*this, op);
  font->flags |= boldFlag;
  m_printer->Fill(1);
  ApplyClip(nullptr);
  delete brush;
  return 0;
}

void CPdlPdf::WriteGlyphOutline(const uint8_t* outline, uint32_t size, const PdfPoint& origin) {
  if (!outline || size == 0 || size == kNoOutline) return;
  m_printer->MoveTo(origin.x, origin.y);
  uint32_t offset = 0;
  while (size - offset >= sizeof(TTPOLYGONHEADER)) {
    TTPOLYGONHEADER polygon;
    std::memcpy(&polygon, outline + offset, sizeof(polygon));
    // A contour must hold its own header and stay inside the data.
    if (polygon.cb < sizeof(polygon) || polygon.cb > size - offset) return;
    const uint32_t end = offset + polygon.cb;
    PdfPoint current = MapPoint(polygon.pfxStart, origin);
    m_printer->MoveTo(current.x, current.y);
    uint32_t at = offset + sizeof(polygon);
    constexpr uint32_t kCurveHead = sizeof(WORD) * 2;
    while (end - at >= kCurveHead) {
      WORD head[2];
      std::memcpy(head, outline + at, sizeof(head));
      const WORD type = head[0];
      const uint32_t n = head[1];
      if (uint64_t{n} * sizeof(POINTFX) > end - at - kCurveHead) return;
      std::vector<PdfPoint> p(n);
      for (uint32_t i = 0; i < n; ++i) {
        POINTFX fx;
        std::memcpy(&fx, outline + at + kCurveHead + i * sizeof(POINTFX), sizeof(fx));
        p[i] = MapPoint(fx, origin);
      }
      if (type == TT_PRIM_LINE) {
        for (const PdfPoint& q : p) m_printer->LineTo(q.x, q.y);
        if (n > 0) current = p[n - 1];
      } else if (type == TT_PRIM_QSPLINE) {
        if (n < 2) return;
        for (uint32_t i = 0; i + 2 < n; ++i) {
          const PdfPoint mid = Midpoint(p[i], p[i + 1]);
          m_printer->CurveTo(current, p[i], mid);
          current = mid;
        }
        m_printer->CurveTo(current, p[n - 2], p[n - 1]);
        current = p[n - 1];
      } else if (type == TT_PRIM_CSPLINE) {
        if (n % 3 != 0) return;
        for (uint32_t i = 0; i < n; i += 3) m_printer->CurveTo(p[i], p[i + 1], p[i + 2]);
        if (n > 0) current = p[n - 1];
      } else {
        return;  // no other record kind exists: the data are not an outline
      }
      at += kCurveHead + n * static_cast<uint32_t>(sizeof(POINTFX));
    }
    m_printer->ClosePath();
    offset = end;
  }
}
