// CApiRenderFilter: the render filter as the print job and the page description modules call
// it. The filter is a module of its own, loaded from a "Render%d" module record; its GetClass
// answers an object of this shape. The slot order is fixed: modules built apart call it by
// position. Operations the rendering library relies on: the first five (the same head as a
// PDL object), the drawing renderers, the quarter turn and UsesDibSections; the services
// between them belong to the page description modules.
#pragma once

#include <windows.h>

#include <cstdint>

class CApiObjBitmap;
class CApiObjPath;
class CApiObjRegion;
class CApiPrintJob;
struct BitBltOp;
struct FillPathOp;
struct FillRectsOp;
struct FillRegionOp;
struct PaintOp;
struct PolylineOp;
struct StretchBltOp;
struct StrokeAndFillPathOp;
struct StrokePathOp;
struct TextOutOp;

// What ConvertBand turns: rows of an 8-bit grey band into a 1-bit band (palette entry 0 black,
// 1 white). Both bitmaps keep their rows bottom-up with rows padded to 4 bytes; row i of the
// source becomes row i of the destination.
struct BandConversion {
  const uint8_t* source;        // the band's first stored row in the 8-bit page bitmap
  uint8_t* destination;         // the bits of the 1-bit band bitmap
  int32_t sourceBitsPerPixel;   // 8
  int32_t destinationBitsPerPixel;  // 1
  int32_t width;                // pixels
  int32_t rows;
  int32_t grayscaleSecond;      // the settings' two grey-scale adjustments, -100 to 100
  int32_t grayscaleFirst;
};
static_assert(sizeof(BandConversion) == 40);

class CApiRenderFilter {
 public:
  virtual ~CApiRenderFilter() = default;
  virtual void Attach(CApiPrintJob* job) = 0;
  virtual void PageSettingsChanged() = 0;
  virtual void SetNumber(int renderNumber) = 0;
  virtual int GetNumber() = 0;

  // Drawing into the record's target bitmap; 1 = drawn. The second argument of the blits is
  // 1 from the page description modules and from the job's blit, 0 from the job's stretch.
  virtual int RenderBitBlt(BitBltOp* op, int mode) = 0;
  virtual int RenderPaint(PaintOp* op) = 0;
  virtual int RenderStretchBlt(StretchBltOp* op, int mode) = 0;
  virtual int RenderPolyline(PolylineOp* op) = 0;
  virtual int RenderTextOut(TextOutOp* op) = 0;
  virtual int RenderFillRects(FillRectsOp* op) = 0;
  virtual int RenderFillPath(FillPathOp* op) = 0;
  virtual int RenderStrokePath(StrokePathOp* op) = 0;
  virtual int RenderStrokeAndFillPath(StrokeAndFillPathOp* op) = 0;
  virtual int RenderFillRegion(FillRegionOp* op) = 0;

  // Services of the page description modules. Rectangles are {left, top, right, bottom} with
  // right and bottom exclusive.
  virtual int NeedsRasterPath(CApiObjRegion* clip, CApiObjPath* path) = 0;
  virtual void BeginOperation(CApiObjRegion* clip, CApiObjBitmap* surface) = 0;
  virtual void EndOperation() = 0;
  // < 0 nothing visible, 0 no clipping, else that many rectangles, valid until the next call.
  virtual int GetClipRects(CApiObjRegion* clip, RECT** rects) = 0;
  virtual int GetClipBounds(CApiObjRegion* clip, RECT* bounds) = 0;
  // Non-null: the filter renders that part of the image itself.
  virtual RECT* GetImageRegion(int x, int y, int width, int height, CApiObjRegion* clip) = 0;
  virtual int GetPixelLayout16(uint32_t compression, const uint32_t* colourTable) = 0;
  virtual int GetRgb32Layout(uint32_t compression, const uint32_t* colourTable) = 0;
  virtual int StretchToMono(const uint8_t* source, uint8_t* target, int srcX, int srcY, int originX,
                            int originY, int srcWidth, int srcHeight, int dstWidth, int dstHeight,
                            int sourceStride, int targetStride, const uint32_t* colourTable, int bitCount,
                            int dstX, int dstY, int sourceRows, int targetRows, uint32_t compression,
                            int reserved, int brightness, int contrast) = 0;
  virtual int ConvertPatternToMono(const uint8_t* source, uint8_t* target, int srcX, int srcY, int srcWidth,
                                   int srcHeight, int dstWidth, int dstHeight, int sourceStride,
                                   int targetStride, const uint32_t* colourTable, int bitCount, int mode,
                                   int reserved, int sourceRows, int targetRows, uint32_t compression,
                                   int reserved2) = 0;
  // One-bit rows of the rectangle, bottom row first; 0 = failure.
  virtual int RenderImageMono(CApiObjBitmap* bitmap, int srcX, int srcY, int srcWidth, int srcHeight,
                              int dstX, int dstY, int dstWidth, int dstHeight, const RECT* rect,
                              uint8_t* out, int rowBytes, int flag) = 0;
  virtual void MirrorCopy(int srcX, int srcY, int srcWidth, int srcHeight, int dstWidth, int dstHeight,
                          CApiObjBitmap* bitmap, uint8_t* out) = 0;
  // PackBits of n bytes; the output holds at least n + (n + 127) / 128 bytes.
  virtual int EncodePackBits(const uint8_t* row, int n, uint8_t* out) = 0;
  // Delta row of n bytes against the seed; 0 = rows equal. The output holds at least
  // n + (n + 7) / 8 + 2 bytes.
  virtual int EncodeDeltaRow(const uint8_t* row, const uint8_t* seed, int n, uint8_t* out) = 0;
  virtual CApiObjBitmap* AcquireWorkBitmap(CApiObjBitmap* surface, int width, int height) = 0;
  virtual CApiObjBitmap* ReleaseWorkBitmap(CApiObjBitmap* work) = 0;
  virtual void FillWorkBitmap(CApiObjBitmap* bitmap, uint8_t value, int width, int height) = 0;
  virtual void OffsetPoints(void* firstSubPath, int dx, int dy) = 0;
  virtual uint32_t MixToRop(uint32_t mix) = 0;
  virtual void CopyBitsFromOffset(int bitCount, int offset, int count, const uint8_t* row, uint8_t* target,
                                  int stride) = 0;
  // Converts a raster band for the main feature set's raster output; 1 = converted.
  virtual int ConvertBand(BandConversion* block) = 0;
  virtual void Reserved37() = 0;
  virtual void Reserved38() = 0;
  virtual void Reserved39() = 0;
  virtual void Reserved40() = 0;
  virtual void Reserved41() = 0;
  virtual void Reserved42() = 0;
  virtual void Reserved43() = 0;
  virtual void Reserved44() = 0;
  virtual void Reserved45() = 0;
  virtual void Reserved46() = 0;
  virtual void Reserved47() = 0;

  // Turns the bits a quarter turn into the prepared destination and exchanges *width and
  // *height; orientation is the DEVMODE's dmOrientation.
  virtual void Rotate(const uint8_t* source, uint32_t* width, uint32_t* height, uint32_t bitCount,
                      uint8_t* destination, int orientation) = 0;
  // DCT coding of the packed samples that follow: (width, height, components, three tables
  // (null), factor, two zeros, flag).
  virtual void DctBegin(int width, int height, int components, const void* table1, const void* table2,
                        const void* table3, float factor, int reserved1, int reserved2, int flag) = 0;
  // JPEG of the samples into out, which holds 2 x length + 1280 bytes; the JPEG length, 0 on failure.
  virtual int DctEncode(const uint8_t* samples, int length, uint8_t* out) = 0;
  virtual void PrepareBitmapForm() = 0;
  // true: bitmaps are made as DIB sections; false: as plain global memory.
  virtual bool UsesDibSections() = 0;
};
