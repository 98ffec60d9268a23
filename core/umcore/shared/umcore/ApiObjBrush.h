// CApiObjBrush: a fill of the print job (solid colour, hatch or pattern DIB) made for a
// target bitmap, as modules and plug-ins see it. Slot order is fixed: modules built apart
// call these operations by position.
#pragma once

#include <windows.h>

#include <cstdint>

class CApiObjBitmap;

class CApiObjBrush {
 public:
  // Deletes both brush handles and frees the pattern DIB.
  virtual ~CApiObjBrush() = default;
  // The brush handle, else the pattern brush handle, else realises the brush; null on
  // failure.
  virtual HBRUSH GetHandle() = 0;
  virtual LOGBRUSH* GetLogBrush() = 0;
  virtual void SetForeColor(COLORREF color) = 0;
  virtual void SetBackColor(COLORREF color) = 0;
  virtual COLORREF GetForeColor() = 0;
  virtual COLORREF GetBackColor() = 0;
  virtual bool IsRealized() = 0;
  virtual bool IsColorInPalette() = 0;
  virtual bool IsHatched() = 0;
  virtual bool IsSolid() = 0;
  // The brush value is a realised-brush id (above 0xFFFFFF) rather than a colour.
  virtual bool IsPattern() = 0;
  virtual bool IsScaled() = 0;
  virtual void SetPatternSize(int32_t width, int32_t height) = 0;
  virtual void SetTargetBitmap(CApiObjBitmap* target) = 0;
  virtual CApiObjBitmap* GetTargetBitmap() = 0;
  virtual RGBQUAD* GetPatternColorTable() = 0;
  virtual BYTE* GetPatternBits() = 0;
  virtual void SetOrigin(int32_t x, int32_t y) = 0;
  virtual POINT* GetOrigin() = 0;
  virtual void SetBandOffset(int32_t offset) = 0;
  virtual CApiObjBrush* CopyFrom(CApiObjBrush* source) = 0;
  virtual BITMAPINFO* GetPatternDib() = 0;
  virtual BITMAPINFO* AllocPatternDib(int32_t width, int32_t height, int32_t bitsPerPixel, int32_t planes,
                                      uint32_t colorUsage) = 0;
  virtual bool BuildHatchPattern(int32_t size, int32_t height, bool convert, int32_t horizontalRepeat,
                                 int32_t verticalRepeat) = 0;
  virtual bool BuildHalftonePattern(int32_t width, int32_t height, int32_t planes, int32_t bitsPerPixel,
                                    uint32_t colorUsage) = 0;
  virtual void CreatePatternBrush(int32_t horizontalScale, int32_t verticalScale, int32_t horizontalRepeat,
                                  int32_t verticalRepeat) = 0;
  virtual void SetRgbQuadOrder(bool on) = 0;
  virtual bool IsHatchBuilt() = 0;
  // Records a palette-test result.
  virtual void SetPaletteMatch(bool found) = 0;
  virtual RGBQUAD* GetPatternColors() = 0;
};
