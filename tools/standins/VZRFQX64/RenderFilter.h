// CRenderFilter: the stand-in render filter. It keeps its render number and job, draws every
// drawing record into its target bitmap (answering 1 when it could read the target, 0
// otherwise), turns bitmaps a quarter turn and runs the raster encoders; the remaining
// services answer "not done" (0, null, nothing written) until they are built.
#pragma once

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
  int GetClipBounds(CApiObjRegion*, RECT*) override { return -1; }
  RECT* GetImageRegion(int, int, int, int, CApiObjRegion*) override { return nullptr; }
  int GetPixelLayout16(uint32_t compression, const uint32_t* colourTable) override;
  int GetRgb32Layout(uint32_t compression, const uint32_t* colourTable) override;
  int StretchToMono(const uint8_t*, uint8_t*, int, int, int, int, int, int, int, int, int, int, const uint32_t*,
                    int, int, int, int, int, uint32_t, int, int, int) override { return 0; }
  int ConvertPatternToMono(const uint8_t*, uint8_t*, int, int, int, int, int, int, int, int, const uint32_t*, int,
                           int, int, int, int, uint32_t, int) override { return 0; }
  int RenderImageMono(CApiObjBitmap*, int, int, int, int, int, int, int, int, const RECT*, uint8_t*, int,
                      int) override { return 0; }
  void MirrorCopy(int, int, int, int, int, int, CApiObjBitmap*, uint8_t*) override {}
  int EncodePackBits(const uint8_t* row, int n, uint8_t* out) override;
  int EncodeDeltaRow(const uint8_t* row, const uint8_t* seed, int n, uint8_t* out) override;
  CApiObjBitmap* AcquireWorkBitmap(CApiObjBitmap*, int, int) override { return nullptr; }
  CApiObjBitmap* ReleaseWorkBitmap(CApiObjBitmap*) override { return nullptr; }
  void FillWorkBitmap(CApiObjBitmap*, uint8_t, int, int) override {}
  void OffsetPoints(void*, int, int) override {}
  uint32_t MixToRop(uint32_t) override { return 0; }
  void CopyBitsFromOffset(int, int, int, const uint8_t*, uint8_t*, int) override {}
  void Reserved36() override {}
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
};
