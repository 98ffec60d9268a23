// Line drawing: pen styles as PDF line caps, joins, widths and dash arrays, and the Polyline,
// StrokePath and StrokeAndFillPath operations.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "PdfDrawSupport.h"
#include "PdfWriter.h"
#include "PdlPdf.h"
#include "pdlkit/DrawingKit.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/ModelRecordLayout.h"
#include "umcore/ApiObjBrush.h"
#include "umcore/ApiObjPen.h"
#include "umcore/ApiPrintJob.h"
#include "umcore/ChainOpRecords.h"

using namespace pdfdraw;

namespace {

constexpr uint32_t kMaxLineWidth = 65530;

uint32_t CurrentXResolution(CApiPrintJob* job) {
  CApiPrinterData* data = job ? job->GetPrinterData() : nullptr;
  if (!data) return 0;
  return modelrec::Value(data->GetCurrentResolution(), modelrec::Resolution::DpiX);
}

// "[a b]" for the fixed styles, "[a b c d ]" (each number followed by a space) for user
// styles, as the pen gives them. An array of zeros is not a dash pattern: solid instead.
std::string DashArray(const std::vector<int32_t>& numbers, bool spaceAfterEach) {
  bool anyNonZero = false;
  for (int32_t n : numbers) anyNonZero |= n != 0;
  if (!anyNonZero) return "[]";
  std::string text = "[";
  for (size_t i = 0; i < numbers.size(); ++i) {
    if (i > 0 && !spaceAfterEach) text += ' ';
    text += std::to_string(numbers[i]);
    if (spaceAfterEach) text += ' ';
  }
  return text + "]";
}

void ApplyPenStyle(CPdlPdf& pdl, CApiObjPen* pen) {
  CApiPdfPageWriter* printer = pdl.GetPrinter();
  SetStrokeColorOfPen(printer, pen);
  pdl.SetDashFromPen(pen);
  const uint32_t style = pen->GetStyle();
  pdl.SetLineCapFromStyle(style);
  pdl.SetLineJoinFromStyle(style);
  pdl.SetLineWidthChecked(pen->GetWidth());
}

int FillRuleOf(uint32_t fillMode) { return IsWindingFill(fillMode) ? 1 : 2; }

}  // namespace

void CPdlPdf::SetLineCapFromStyle(uint32_t style) {
  const uint32_t cap = style & PS_ENDCAP_MASK;
  m_printer->SetLineCap(cap == 0 ? 1 : cap == PS_ENDCAP_SQUARE ? 2 : 0);
}

void CPdlPdf::SetLineJoinFromStyle(uint32_t style) {
  const uint32_t join = style & PS_JOIN_MASK;
  m_printer->SetLineJoin(join == 0 ? 1 : join == PS_JOIN_BEVEL ? 2 : 0);
}

void CPdlPdf::SetLineWidthChecked(uint32_t width) {
  if (width == 0 || width > kMaxLineWidth) width = 1;
  m_printer->SetLineWidth(static_cast<uint16_t>(width));
}

void CPdlPdf::SetDashFromPen(CApiObjPen* pen) {
  const uint32_t xdpi = CurrentXResolution(m_job);
  const int32_t u = static_cast<int32_t>(xdpi / 24);
  const int32_t dot = static_cast<int32_t>(0.4 * u);
  const uint32_t style = pen->GetStyle();
  std::string text;
  switch (style & PS_STYLE_MASK) {
    case PS_DASH: text = DashArray({3 * u, 2 * u}, false); break;
    case PS_DOT: text = DashArray({dot, 2 * u}, false); break;
    case PS_DASHDOT: text = DashArray({3 * u, 2 * u, dot, 2 * u}, false); break;
    case PS_DASHDOTDOT: text = DashArray({3 * u, 2 * u, dot, 2 * u, dot, 2 * u}, false); break;
    case PS_USERSTYLE: {
      // A geometric pen's dashes are device pixels already; a cosmetic pen's count in style units.
      const bool geometric = (style & PS_GEOMETRIC) != 0;
      const auto pixels = [&](int32_t d) { return geometric ? d : pdlkit::CosmeticDashPixels(d, xdpi); };
      const uint32_t count = pen->GetDashCount();
      const int32_t* dashes = count ? pen->GetDashes() : nullptr;
      std::vector<int32_t> numbers;
      for (uint32_t i = 0; dashes && i + 1 < count; i += 2) {
        numbers.push_back(pixels(dashes[i]));
        numbers.push_back(pixels(dashes[i + 1]));
      }
      text = DashArray(numbers, true);
      break;
    }
    default: text = "[]"; break;
  }
  m_printer->SetDash(text.c_str(), 0);
}

int CPdlPdf::Polyline(int, PolylineOp* op) {
  if (!op || !op->brush) return 0;
  m_printer->OpenPageContent(false);
  ApplyClip(op->clip);
  m_printer->SetStrokeColor(op->brush->GetForeColor());
  SetLineCapFromStyle(PS_ENDCAP_FLAT);
  SetLineJoinFromStyle(PS_JOIN_MITER);
  m_printer->SetLineWidth(1);
  if (!op->points) return 0;
  std::vector<PdfPoint> points;
  try {
    points.resize(op->pointCount);
  } catch (const std::bad_alloc&) {
    // The line would be missing from the page: the document fails instead.
    m_printer->FailDocument("CPdlPdf::Polyline", "out of memory for the line's points");
    return 1;
  }
  // The points lie in the drawing record, which need not align them: each is copied out.
  for (uint32_t i = 0; i < op->pointCount; ++i) {
    POINTL p;
    std::memcpy(&p, reinterpret_cast<const uint8_t*>(op->points) + size_t{i} * sizeof(POINTL), sizeof p);
    points[i] = PdfPoint{p.x, p.y};
  }
  DrawPolylinePoints(points.data(), static_cast<int32_t>(std::min<uint32_t>(op->pointCount, INT32_MAX)));
  return 0;
}

int CPdlPdf::StrokePath(int, StrokePathOp* op) {
  if (!op || op->foregroundMix == kMixNop || !op->pen || !HasPoints(op->path)) return 0;
  CApiObjPen* pen = op->pen;
  // A null pen paints nothing whatever its cap, join or record bits say.
  if ((pen->GetStyle() & PS_STYLE_MASK) == PS_NULL) return 0;
  if (pen->GetColor() == 0xFFFFFF && pen->GetWidth() == 0) return 0;
  m_printer->OpenPageContent(false);
  ApplyClip(op->clip);
  ApplyPenStyle(*this, pen);
  DrawPath(op->path);
  m_printer->Stroke();
  return 0;
}

int CPdlPdf::StrokeAndFillPath(int, StrokeAndFillPathOp* op) {
  // Without points there is nothing to paint, and a painting operator needs a path.
  if (!op || op->foregroundMix == kMixNop || !HasPoints(op->path)) return 0;
  m_printer->OpenPageContent(false);
  ApplyClip(op->clip);
  if (op->pen) ApplyPenStyle(*this, op->pen);
  if (CApiObjBrush* brush = op->fillBrush) {
    const uint32_t style = BrushStyle(brush);
    if (style == BS_SOLID) {
      m_printer->SetFillColor(brush->GetForeColor());
    } else if (style == BS_HATCHED || style == BS_DIBPATTERNPT) {
      if (style == BS_HATCHED && !brush->IsHatchBuilt() && !brush->BuildHatchPattern(8, 8, false, 1, 1)) return 1;
      if (!FetchPatternDib(brush)) return 1;
      m_printer->UsePattern(brush, true, false);
    }
  }
  DrawPath(op->path);
  m_printer->FillStroke(FillRuleOf(op->fillMode));
  return 0;
}
