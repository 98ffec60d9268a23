// CRenderFilter: the stand-in render filter. It keeps its render number and job, draws every
// drawing record into its target bitmap, turns bitmaps a quarter turn and runs the raster
// encoders and the services of one-bit page description modules (ModuleServices.cpp); the
// remaining services answer "not done" (0, null, nothing written). The services of the page description modules are listed in README.md.
// Drawing works on the bitmaps' pixel memory in any uncompressed format (BI_RGB, or
// BI_BITFIELDS at 16 and 32 bits), so it needs no DC and no selection of the job's bitmaps:
// - colours convert through RGB to the target's nearest colour (its colour-table entry); a
//   24-bit bitmap holds red, green, blue, as the job's 24-bit bitmaps do, a colour table
//   RGBQUADs (blue, green, red);
// - blits take the ternary raster operation of the foreground ROP (masks and the background
//   ROP are not used), stretch by sampling the source pixel under each target pixel's centre
//   whatever the stretch mode, and skip target pixels without a source pixel;
// - brushes paint their realised pattern (dither, hatch, pattern DIB) from their origin, or
//   their colour; fills, paints and lines use the record's foreground mix (a ROP2 code);
// - text and lines are drawn by GDI into a one-bit mask (text with the font object's GDI font,
//   made at the size of the font's transform where the font only scales and keeps its em
//   height, paths with the pen object's black pen) and the ink painted with the brush or pen;
// - everything stays inside the record's bounds (where the record has them) and its clip.
// A record whose target has no readable pixels, or that lacks what it must name, answers 0;
// otherwise 1.
#pragma once

#include <vector>

#include "BitmapPixels.h"
#include "QuarterTurn.h"
#include "RasterCodecs.h"
#include "umcore/ApiRenderFilter.h"

class CApiObjBrush;
class CApiObjPen;

class CRenderFilter final : public CApiRenderFilter {
 public:
  void Attach(CApiPrintJob* job) override { job_ = job; }
  void PageSettingsChanged() override {}
  void SetNumber(int renderNumber) override { number_ = renderNumber; }
  int GetNumber() override { return number_; }

  int RenderBitBlt(BitBltOp* op, int mode) override;
  int RenderPaint(PaintOp* op) override;
  int RenderStretchBlt(StretchBltOp* op, int mode) override;
  int RenderPolyline(PolylineOp* op) override;
  int RenderTextOut(TextOutOp* op) override;
  int RenderFillRects(FillRectsOp* op) override;
  int RenderFillPath(FillPathOp* op) override;
  int RenderStrokePath(StrokePathOp* op) override;
  int RenderStrokeAndFillPath(StrokeAndFillPathOp* op) override;
  int RenderFillRegion(FillRegionOp* op) override;

  int NeedsRasterPath(CApiObjRegion*, CApiObjPath*) override { return 0; }
  void BeginOperation(CApiObjRegion*, CApiObjBitmap*) override {}
  void EndOperation() override {}
  int GetClipRects(CApiObjRegion*, RECT** rects) override;
  // 0 without a clip, 1 for one rectangle, the count of a complex clip, -1 when nothing is
  // visible (ModuleServices.cpp); the PDF module draws a path fill only at 0 or more.
  int GetClipBounds(CApiObjRegion* clip, RECT* bounds) override;
  RECT* GetImageRegion(int, int, int, int, CApiObjRegion*) override { return nullptr; }
  int GetPixelLayout16(uint32_t compression, const uint32_t* colourTable) override;
  int GetRgb32Layout(uint32_t compression, const uint32_t* colourTable) override;
  int StretchToMono(const uint8_t* source, uint8_t* target, int srcX, int srcY, int originX, int originY,
                    int srcWidth, int srcHeight, int dstWidth, int dstHeight, int sourceStride, int targetStride,
                    const uint32_t* colourTable, int bitCount, int dstX, int dstY, int sourceRows, int targetRows,
                    uint32_t compression, int reserved, int brightness, int contrast) override;
  int ConvertPatternToMono(const uint8_t* source, uint8_t* target, int srcX, int srcY, int srcWidth, int srcHeight,
                           int dstWidth, int dstHeight, int sourceStride, int targetStride,
                           const uint32_t* colourTable, int bitCount, int mode, int reserved, int sourceRows,
                           int targetRows, uint32_t compression, int reserved2) override;
  int RenderImageMono(CApiObjBitmap*, int, int, int, int, int, int, int, int, const RECT*, uint8_t*, int,
                      int) override { return 0; }
  void MirrorCopy(int srcX, int srcY, int srcWidth, int srcHeight, int dstWidth, int dstHeight, CApiObjBitmap* bitmap,
                  uint8_t* out) override;
  int EncodePackBits(const uint8_t* row, int n, uint8_t* out) override;
  int EncodeDeltaRow(const uint8_t* row, const uint8_t* seed, int n, uint8_t* out) override;
  CApiObjBitmap* AcquireWorkBitmap(CApiObjBitmap* surface, int width, int height) override;
  CApiObjBitmap* ReleaseWorkBitmap(CApiObjBitmap* work) override;
  void FillWorkBitmap(CApiObjBitmap* bitmap, uint8_t value, int width, int height) override;
  void OffsetPoints(void* firstSubPath, int dx, int dy) override;
  uint32_t MixToRop(uint32_t mix) override;
  void CopyBitsFromOffset(int bitCount, int offset, int count, const uint8_t* row, uint8_t* target,
                          int stride) override;
  int ConvertBand(BandConversion* block) override;
  void Reserved37() override {}
  void Reserved38() override {}
  void Reserved39() override {}
  void Reserved40() override {}
  void Reserved41() override {}
  void Reserved42() override {}
  void Reserved43() override {}
  void Reserved44() override {}
  void Reserved45() override {}
  void Reserved46() override {}
  void Reserved47() override {}

  void Rotate(const uint8_t* source, uint32_t* width, uint32_t* height, uint32_t bitCount, uint8_t* destination,
              int orientation) override;
  void DctBegin(int width, int height, int components, const void*, const void*, const void*, float factor, int,
                int, int) override;
  int DctEncode(const uint8_t* samples, int length, uint8_t* out) override;
  void PrepareBitmapForm() override {}
  bool UsesDibSections() override { return true; }

 private:
  void FillPath(BitmapPixels& target, CApiObjPath* path, uint32_t fillMode, CApiObjBrush* brush,
                CApiObjRegion* clip, const RECTL& bounds, uint32_t mix);
  bool StrokePath(BitmapPixels& target, CApiObjPath* path, CApiObjPen* pen, CApiObjRegion* clip,
                  const RECTL& bounds, uint32_t mix);

  CApiPrintJob* job_ = nullptr;
  int number_ = 0;
  rastercodec::DctParameters dct_{};
  // The rectangles of the last GetClipRects, valid until the next call.
  std::vector<RECT> clipRects_;
};
