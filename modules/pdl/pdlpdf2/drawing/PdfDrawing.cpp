// The clip and path helpers of the drawing operations, and the brush and pen services they
// share.
#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "PdfDrawSupport.h"
#include "PdfWriter.h"
#include "PdlPdf.h"
#include "umcore/ApiObjBrush.h"
#include "umcore/ApiObjPath.h"
#include "umcore/ApiObjPen.h"
#include "umcore/ApiObjRegion.h"
#include "umcore/PathBlockWalk.h"

namespace pdfdraw {

uint32_t BrushStyle(CApiObjBrush* brush) {
  const LOGBRUSH* log = brush ? brush->GetLogBrush() : nullptr;
  return log ? log->lbStyle : BS_NULL;
}

RGBQUAD EntryOfColor(COLORREF color) {
  return RGBQUAD{GetBValue(color), GetGValue(color), GetRValue(color), 0};
}

COLORREF ColorOfEntry(const RGBQUAD& entry) { return RGB(entry.rgbRed, entry.rgbGreen, entry.rgbBlue); }

RGBQUAD PatternEntryOfColor(COLORREF color) {
  return RGBQUAD{GetRValue(color), GetGValue(color), GetBValue(color), 0};
}

COLORREF ColorOfPatternEntry(const RGBQUAD& entry) { return RGB(entry.rgbBlue, entry.rgbGreen, entry.rgbRed); }

RGBQUAD* PatternEntries(CApiObjBrush* brush, uint32_t needed) {
  const BITMAPINFO* dib = brush ? brush->GetPatternDib() : nullptr;
  if (!dib || dib->bmiHeader.biClrUsed < needed) return nullptr;
  return brush->GetPatternColorTable();
}

BITMAPINFO* FetchPatternDib(CApiObjBrush* brush) { return brush->AllocPatternDib(8, 8, 1, 1, DIB_RGB_COLORS); }

bool HasPoints(CApiObjPath* path) { return path && path->GetPoints(); }

void SetStrokeColorOfPen(CApiPdfPageWriter* printer, CApiObjPen* pen) {
  if (CApiObjBrush* brush = pen->GetSolidBrush()) {
    if (BrushStyle(brush) == BS_SOLID) printer->SetStrokeColor(brush->GetForeColor());
    return;
  }
  if (const LOGBRUSH* log = pen->GetLogBrush()) printer->SetStrokeColor(log->lbColor);
}

}  // namespace pdfdraw

namespace {

constexpr int32_t kCoordinateMin = -32768;
constexpr int32_t kCoordinateMax = 32767;
// Path blocks of these kinds hold no line points.
constexpr uint32_t kNotLinePoints = 0x8 | kPathBlockArc | 0x4000 | 0x8000;
// The save levels the page writer can hold; a bound for unwinding clip levels.
constexpr int kMaxSaveLevels = 16;

int32_t Limit(int32_t v) { return std::clamp(v, kCoordinateMin, kCoordinateMax); }

}  // namespace

void CPdlPdf::ApplyClip(CApiObjRegion* clip) {
  if (m_rasterState & kMasked) return;
  // A sequence's clip may sit on the level above an operation's clip: both go.
  for (int i = 0; i < kMaxSaveLevels && m_printer->IsClipActive(); ++i) m_printer->RestoreState();
  if (!clip) return;
  m_printer->SaveState();
  if (clip->IsPath() && clip->GetPathPoints())
    ClipToPath(clip);
  else
    ClipToRectangles(clip);
  // A level without a clip would never be restored by the next clip: drop it now.
  if (!m_printer->IsClipActive()) m_printer->RestoreState();
}

void CPdlPdf::ClipToPath(CApiObjRegion* clip) {
  DrawPath(clip->GetPath());
  m_printer->ClipPath(false);
}

void CPdlPdf::ClipToRectangles(CApiObjRegion* clip) {
  if (clip->IsRectangle()) {
    const RECT* r = clip->GetRectangle();
    if (!r) return;
    const RECTL rect{r->left, r->top, r->right, r->bottom};
    m_printer->Rectangles(&rect, 1);
    m_printer->ClipPath(false);
    return;
  }
  const RGNDATA* data = clip->GetRegionData();
  if (!data) return;
  const RGNDATAHEADER& head = data->rdh;
  if (head.iType != RDH_RECTANGLES || head.dwSize < sizeof(RGNDATAHEADER)) return;
  // Only the rectangles inside the stated region size are read.
  const uint32_t count = std::min<uint32_t>(head.nCount, head.nRgnSize / sizeof(RECT));
  if (count == 0) {
    // An empty list covers nothing: an empty clip, not a clip operator without a path.
    m_printer->Rectangle(0, 0, 0, 0);
    m_printer->ClipPath(false);
    return;
  }
  const uint8_t* first = reinterpret_cast<const uint8_t*>(data) + head.dwSize;
  std::vector<RECTL> rects;
  try {
    rects.resize(count);
  } catch (const std::bad_alloc&) {
    // Drawing on without the clip would paint outside it: the document fails instead.
    m_printer->FailDocument("CPdlPdf::ClipToRectangles", "out of memory for the clip's rectangles");
    return;
  }
  for (uint32_t i = 0; i < count; ++i) {
    RECT r;
    std::memcpy(&r, first + i * sizeof(RECT), sizeof(RECT));
    rects[i] = RECTL{r.left, r.top, r.right, r.bottom};
  }
  m_printer->Rectangles(rects.data(), count);
  m_printer->ClipPath(false);
}

void CPdlPdf::DrawPath(CApiObjPath* path) {
  if (!path) return;
  path->ConvertFixedPoints();
  const void* points = path->GetPoints();
  if (!points) return;
  WritePathRecords(static_cast<const uint8_t*>(points), path->GetPointsLength());
}

void CPdlPdf::WritePathRecords(const uint8_t* records, uint32_t size) {
  if (!records) return;
  std::vector<PdfPoint> line;
  pathwalk::Block block;
  for (pathwalk::Reader reader(records, size); reader.Next(&block);) {
    const auto point = [&block](uint32_t i) {
      const POINT p = block.Point(i);
      return PdfPoint{p.x, p.y};
    };
    uint32_t first = 0;
    if ((block.flags & kPathBlockBeginFigure) && block.count > 0) {
      const PdfPoint start = point(0);
      m_printer->MoveTo(Limit(start.x), Limit(start.y));
      first = 1;
    }
    const uint32_t rest = block.count - first;
    if (block.flags & kPathBlockBeziers) {
      if (rest % 3 == 0) {
        for (uint32_t i = first; i < block.count; i += 3) {
          PdfPoint p[3];
          for (uint32_t k = 0; k < 3; ++k) {
            p[k] = point(i + k);
            p[k].x = std::min(p[k].x, kCoordinateMax);
            p[k].y = std::min(p[k].y, kCoordinateMax);
          }
          m_printer->CurveTo(p[0], p[1], p[2]);
        }
      }
    } else if (!(block.flags & kNotLinePoints) && rest > 0) {
      try {
        line.resize(rest);
      } catch (const std::bad_alloc&) {
        // The rest of the path would be missing: the document fails instead.
        m_printer->FailDocument("CPdlPdf::WritePathRecords", "out of memory for the path's points");
        return;
      }
      for (uint32_t i = 0; i < rest; ++i) {
        const PdfPoint p = point(first + i);
        line[i] = PdfPoint{Limit(p.x), Limit(p.y)};
      }
      m_printer->PolyLineTo(line.data(), rest);
    }
    if (block.flags & kPathBlockCloseFigure) m_printer->ClosePath();
  }
}

void CPdlPdf::DrawRectangles(const RECTL* rects, uint32_t count) {
  if (!rects || count == 0) return;
  m_printer->Rectangles(rects, count);
}

void CPdlPdf::DrawPolylinePoints(const PdfPoint* points, int32_t count) {
  // A single point draws nothing in GDI; alone it would leave a path without a painting
  // operator in the content.
  if (!points || count < 2) return;
  m_printer->MoveTo(points[0].x, points[0].y);
  m_printer->PolyLineTo(points + 1, static_cast<uint32_t>(count - 1));
  m_printer->Stroke();
}
