// A render filter for the writer's tests: its DCT encoder records the parameters it is given
// and answers a fixed JPEG-like block; everything else answers nothing.
#pragma once

#include <cstring>
#include <vector>

#include "umcore/ApiRenderFilter.h"

// Keeps only the latest call's values, since each DctBegin or DctEncode overwrites those before
// it. The remaining overrides exist so that the class can be instantiated, and derived doubles
// replace the ones they need.
class DctRecorder : public CApiRenderFilter {
 public:
  // The three tables are reduced to one value, 1 if at least one pointer is set and 0 otherwise;
  // their contents are not read. A call with width 8, height 4, 3 components, no tables, reserved
  // values 0 and 0 and flag 1 leaves {8, 4, 3, 0, 0, 0, 1}.
  void DctBegin(int width, int height, int components, const void* table1, const void* table2, const void* table3,
                float factor, int reserved1, int reserved2, int flag) override {
    begun = {width, height, components, table1 || table2 || table3 ? 1 : 0, reserved1, reserved2, flag};
    beginFactor = factor;
  }
  // The input is never read; just its length is noted. The caller's buffer must have room for the
  // whole of answer, whatever the input length, as no capacity is passed in. The return value is
  // the number of bytes copied, 4 with the default answer.
  int DctEncode(const uint8_t*, int length, uint8_t* out) override {
    inputLength = length;
    std::memcpy(out, answer.data(), answer.size());
    return static_cast<int>(answer.size());
  }

  // From here on the void calls do nothing and the others return a value-initialised result: 0,
  // false or a null pointer.
  void Attach(CApiPrintJob*) override { }
  void PageSettingsChanged() override { }
  void SetNumber(int) override { }
  int GetNumber() override { return {}; }
  int RenderBitBlt(BitBltOp*, int) override { return {}; }
  int RenderPaint(PaintOp*) override { return {}; }
  int RenderStretchBlt(StretchBltOp*, int) override { return {}; }
  int RenderPolyline(PolylineOp*) override { return {}; }
  int RenderTextOut(TextOutOp*) override { return {}; }
  int RenderFillRects(FillRectsOp*) override { return {}; }
  int RenderFillPath(FillPathOp*) override { return {}; }
  int RenderStrokePath(StrokePathOp*) override { return {}; }
  int RenderStrokeAndFillPath(StrokeAndFillPathOp*) override { return {}; }
  int RenderFillRegion(FillRegionOp*) override { return {}; }
  int NeedsRasterPath(CApiObjRegion*, CApiObjPath*) override { return {}; }
  void BeginOperation(CApiObjRegion*, CApiObjBitmap*) override { }
  void EndOperation() override { }
  int GetClipRects(CApiObjRegion*, RECT**) override { return {}; }
  // Reports 0 and leaves the caller's rectangle untouched, so that rectangle must not be read
  // afterwards.
  int GetClipBounds(CApiObjRegion*, RECT*) override { return {}; }
  RECT* GetImageRegion(int, int, int, int, CApiObjRegion*) override { return {}; }
  int GetPixelLayout16(uint32_t, const uint32_t*) override { return {}; }
  int GetRgb32Layout(uint32_t, const uint32_t*) override { return {}; }
  int StretchToMono(const uint8_t*, uint8_t*, int, int, int, int, int, int, int, int, int, int, const uint32_t*, int, int, int, int, int, uint32_t, int, int, int) override { return {}; }
  int ConvertPatternToMono(const uint8_t*, uint8_t*, int, int, int, int, int, int, int, int, const uint32_t*, int, int, int, int, int, uint32_t, int) override { return {}; }
  int RenderImageMono(CApiObjBitmap*, int, int, int, int, int, int, int, int, const RECT*, uint8_t*, int, int) override { return {}; }
  void MirrorCopy(int, int, int, int, int, int, CApiObjBitmap*, uint8_t*) override { }
  int EncodePackBits(const uint8_t*, int, uint8_t*) override { return {}; }
  int EncodeDeltaRow(const uint8_t*, const uint8_t*, int, uint8_t*) override { return {}; }
  // No bitmap is handed out, so there is nothing for the caller to release.
  CApiObjBitmap* AcquireWorkBitmap(CApiObjBitmap*, int, int) override { return {}; }
  CApiObjBitmap* ReleaseWorkBitmap(CApiObjBitmap*) override { return {}; }
  void FillWorkBitmap(CApiObjBitmap*, uint8_t, int, int) override { }
  void OffsetPoints(void*, int, int) override { }
  uint32_t MixToRop(uint32_t) override { return {}; }
  void CopyBitsFromOffset(int, int, int, const uint8_t*, uint8_t*, int) override { }
  int ConvertBand(BandConversion*) override { return {}; }
  void Reserved37() override { }
  void Reserved38() override { }
  void Reserved39() override { }
  void Reserved40() override { }
  void Reserved41() override { }
  void Reserved42() override { }
  void Reserved43() override { }
  void Reserved44() override { }
  void Reserved45() override { }
  void Reserved46() override { }
  void Reserved47() override { }
  void Rotate(const uint8_t*, uint32_t*, uint32_t*, uint32_t, uint8_t*, int) override { }
  void PrepareBitmapForm() override { }
  bool UsesDibSections() override { return {}; }

  std::vector<int> begun;  // width, height, components, any table given, reserved1, reserved2, flag
  // Held apart from begun, whose int elements would lose a fraction such as 0.5.
  float beginFactor = 0;
  // 0 until the first DctEncode, so it cannot tell a missing call from one with an empty input.
  int inputLength = 0;
  // Its size is looked up on each call, so a test may replace it with a block of another length.
  std::vector<uint8_t> answer{0xFF, 0xD8, 0xFF, 0xD9};
};
