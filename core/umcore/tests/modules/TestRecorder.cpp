// A recording module for whole-document tests: class "CTestRecorder" takes the main feature
// set's place in the chain and writes one debug line "chain: rec <operation> <fields>" per
// chain operation it receives, with the operation record's fields and the render objects it
// names described by value (sizes, colours, boxes, names; never addresses), so that a
// document's operations can be compared with a golden listing.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "ChainLog.h"
#include "fsmain/ApiFeatureSet.h"
#include "umcore/ApiObjBitmap.h"
#include "umcore/ApiObjBrush.h"
#include "umcore/ApiObjFont.h"
#include "umcore/ApiObjPath.h"
#include "umcore/ApiObjPen.h"
#include "umcore/ApiObjRegion.h"
#include "umcore/PathBlockWalk.h"

namespace {

std::string Format(const char* format, auto... values) {
  char text[256];
  std::snprintf(text, sizeof text, format, values...);
  return text;
}

std::string Colour(COLORREF c) { return Format("#%02x%02x%02x", GetRValue(c), GetGValue(c), GetBValue(c)); }

std::string Rect(const RECTL& r) { return Format("%d,%d,%d,%d", r.left, r.top, r.right, r.bottom); }

// Text kept to printable ASCII so that the listing stays one line per operation.
std::string Ascii(const WCHAR* text, size_t length) {
  std::string out;
  for (size_t i = 0; text && i < length; ++i) out += (text[i] >= 0x20 && text[i] < 0x7F) ? static_cast<char>(text[i]) : '?';
  return out;
}

std::string Surface(CApiObjBitmap* bitmap) {
  if (!bitmap) return "-";
  if (bitmap->IsPageSurface()) return "page";
  const BITMAPINFOHEADER* info = bitmap->GetInfoHeader();
  if (!info) return "bitmap(empty)";
  return Format("bitmap(%dx%dx%d)", info->biWidth, info->biHeight, info->biBitCount);
}

std::string Brush(CApiObjBrush* brush) {
  if (!brush) return "-";
  if (brush->IsSolid()) return "solid(" + Colour(brush->GetForeColor()) + ")";
  if (brush->IsHatched()) {
    const LOGBRUSH* log = brush->GetLogBrush();
    return Format("hatch(%u ", log ? static_cast<unsigned>(log->lbHatch) : 0u) + Colour(brush->GetForeColor()) + " on " +
           Colour(brush->GetBackColor()) + ")";
  }
  if (const BITMAPINFO* dib = brush->GetPatternDib())
    return Format("pattern(%dx%dx%d)", dib->bmiHeader.biWidth, dib->bmiHeader.biHeight, dib->bmiHeader.biBitCount);
  return "brush";
}

std::string Region(CApiObjRegion* region) {
  if (!region) return "-";
  RECT box{};
  region->GetBox(&box);
  const std::string bounds = Format("%d,%d,%d,%d", box.left, box.top, box.right, box.bottom);
  if (region->IsPath()) return "path-region(" + bounds + ")";
  return Format("region(%s rects=%u)", bounds.c_str(), region->GetRectCount());
}

std::string Path(CApiObjPath* path) {
  if (!path) return "-";
  unsigned figures = 0, points = 0, curves = 0;
  pathwalk::Block head;
  for (pathwalk::Reader reader(path->GetPoints(), path->GetPointsLength()); reader.Next(&head);) {
    if (head.flags & kPathBlockBeginFigure) ++figures;
    if (head.flags & kPathBlockBeziers) curves += head.count / 3;
    points += head.count;
  }
  return Format("path(figures=%u points=%u curves=%u)", figures, points, curves);
}

std::string Pen(CApiObjPen* pen) {
  if (!pen) return "-";
  return Format("pen(w=%u style=0x%x dashes=%u ", pen->GetWidth(), pen->GetStyle(), pen->GetDashCount()) +
         Colour(pen->GetColor()) + ")";
}

std::string Font(CApiObjFont* font) {
  if (!font) return "-";
  const FontInfo* info = font->GetFontInfo();
  if (!info) return "font(?)";
  const WCHAR* face = info->faceName;
  size_t length = 0;
  while (face && face[length]) ++length;
  std::string text = Format("font('%s' h=%d w=%d pt=%.1f esc=%d weight=%d", Ascii(face, length).c_str(), info->height,
                            info->width, static_cast<double>(info->pointSize), info->escapement, info->weight);
  if (info->deviceFace) text += Format(" device=%u", info->deviceFace);
  text += Format(" m=%.4f,%.4f,%.4f,%.4f id=%u", static_cast<double>(info->transform[0]), static_cast<double>(info->transform[1]),
                 static_cast<double>(info->transform[2]), static_cast<double>(info->transform[3]), info->fontId);
  return text + ")";
}

class CTestRecorder : public CApiMainFeatureSet {
 public:
  CTestRecorder() {
    for (auto& row : m_table) row[0] = row[1] = row[2] = 0;
    for (auto& row : m_table) row[1] = 1000;
  }
  void Attach(CApiPrintJob*) override {}
  void PageSettingsChanged() override {}
  void SetIndex(int recordNumber) override { m_index = recordNumber; }
  int GetIndex() override { return m_index; }
  const PriorityTable* GetPriorityTable() override { return &m_table; }

  int StartDoc(int) override { return Log("StartDoc"); }
  int StartPage(int, uint64_t value) override {
    ++m_pages;
    return Log(Format("StartPage value=%llu", static_cast<unsigned long long>(value)));
  }
  int EndPage(int, uint8_t blank) override { return Log(Format("EndPage blank=%u", blank)); }
  int EndDoc(int) override { return Log("EndDoc"); }
  int TextOut(int, TextOutOp* op) override {
    std::string line = Format("TextOut '%s' glyphs=%u", Ascii(op->text, op->textLength).c_str(), op->glyphCount);
    if (op->positions && op->glyphCount) line += Format(" at=%d,%d", op->positions[0].x, op->positions[0].y);
    line += " " + Font(op->font) + " fg=" + Brush(op->foregroundBrush);
    if (op->opaqueRect) line += " opaque=" + Rect(*op->opaqueRect) + " " + Brush(op->opaqueBrush);
    line += Format(" mode=%u mix=%u/%u", op->textMode, op->foregroundMix, op->backgroundMix);
    return Log(line + Common(op->target, op->clip));
  }
  int StretchBlt(int, StretchBltOp* op) override {
    return Log(Format("StretchBlt src=%d,%d,%d,%d dst=%d,%d,%d,%d rop=0x%x/0x%x mode=%u", op->sourceX, op->sourceY,
                      op->sourceWidth, op->sourceHeight, op->targetX, op->targetY, op->targetWidth,
                      op->targetHeight, op->foregroundRop, op->backgroundRop, op->stretchMode) +
               " source=" + Surface(op->source) + " mask=" + Surface(op->mask) + " brush=" + Brush(op->brush) +
               Common(op->target, op->clip));
  }
  int BitBlt(int, BitBltOp* op) override {
    return Log(Format("BitBlt dst=%d,%d,%d,%d src=%d,%d rop=0x%x/0x%x", op->targetX, op->targetY, op->targetWidth,
                      op->targetHeight, op->sourceX, op->sourceY, op->foregroundRop, op->backgroundRop) +
               " source=" + Surface(op->source) + " mask=" + Surface(op->mask) + " brush=" + Brush(op->brush) +
               Common(op->target, op->clip));
  }
  int Paint(int, PaintOp* op) override {
    return Log("Paint bounds=" + Rect(op->bounds) + Format(" mix=%u/%u", op->foregroundMix, op->backgroundMix) +
               " brush=" + Brush(op->brush) + Common(op->target, op->clip));
  }
  int Polyline(int, PolylineOp* op) override {
    std::string line = Format("Polyline points=%u", op->pointCount);
    for (uint32_t i = 0; op->points && i < op->pointCount && i < 4; ++i)
      line += Format(" %d,%d", op->points[i].x, op->points[i].y);
    return Log(line + Format(" mix=0x%x", op->mix) + " brush=" + Brush(op->brush) + Common(op->target, op->clip));
  }
  int FillRects(int, FillRectsOp* op) override {
    std::string line = Format("FillRects count=%u", op->count);
    for (uint32_t i = 0; op->rects && i < op->count && i < 4; ++i) line += " " + Rect(op->rects[i]);
    return Log(line + " brush=" + Brush(op->brush) + Common(op->target, op->clip));
  }
  int FillPath(int, FillPathOp* op) override {
    return Log("FillPath " + Path(op->path) + " bounds=" + Rect(op->bounds) +
               Format(" fill=0x%x mix=%u/%u", op->fillMode, op->foregroundMix, op->backgroundMix) +
               " brush=" + Brush(op->brush) + Common(op->target, op->clip));
  }
  int StrokePath(int, StrokePathOp* op) override {
    return Log("StrokePath " + Path(op->path) + " bounds=" + Rect(op->bounds) +
               Format(" flags=0x%x mix=%u/%u", op->pathFlags, op->foregroundMix, op->backgroundMix) + " " +
               Pen(op->pen) + Common(op->target, op->clip));
  }
  int StrokeAndFillPath(int, StrokeAndFillPathOp* op) override {
    return Log("StrokeAndFillPath " + Path(op->path) + " bounds=" + Rect(op->bounds) +
               Format(" fill=0x%x mix=%u/%u", op->fillMode, op->foregroundMix, op->backgroundMix) + " " +
               Pen(op->pen) + " brush=" + Brush(op->fillBrush) + Common(op->target, op->clip));
  }
  int PassThrough(int, PassThroughOp* op) override {
    return Log(Format("PassThrough kind=0x%x point=%u total=%u chunk=%u@%u", op->kind, op->injectionPoint,
                      op->totalLength, op->chunkLength, op->chunkOffset));
  }
  int DownloadFont(int, DownloadFontOp* op) override { return Log("DownloadFont " + Font(op->font) + Format(" size=%u", op->size)); }
  int FillRegion(int, FillRegionOp* op) override {
    return Log("FillRegion " + Region(op->region) + " bounds=" + Rect(op->bounds) + " brush=" + Brush(op->brush) +
               Common(op->target, op->clip));
  }

  int GetPageCounter() override { return m_pages; }
  RECT* GetPlacedRect() override { return &m_placed; }
  float GetCellScale() override { return 1.0f; }
  bool FlushSheet(bool) override { return false; }

 private:
  static std::string Common(CApiObjBitmap* target, CApiObjRegion* clip) {
    return " target=" + Surface(target) + " clip=" + Region(clip);
  }
  int Log(const std::string& line) {
    LogCall("rec", line);
    return 0;  // went through
  }
  PriorityTable m_table{};
  RECT m_placed{};
  int m_index = 0;
  int m_pages = 0;
};

}  // namespace

extern "C" DRVEXPORT void* GetClass(const char* className, unsigned hostVersion) {
  if (hostVersion != 14 || !className || std::strcmp(className, "CTestRecorder") != 0) return nullptr;
  return static_cast<CApiCommonFeatureSet*>(new (std::nothrow) CTestRecorder());
}
