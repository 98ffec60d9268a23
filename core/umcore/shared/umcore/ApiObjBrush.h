// CApiObjBrush: the print job's fill (solid colour, hatch or packed-DIB pattern) as modules
// and plug-ins see it. A brush is made for a target bitmap and realises itself into GDI
// brushes that suit that target. The slot order is fixed: modules built apart call it.
#pragma once

#include <windows.h>

#include <cstdint>

class CApiObjBitmap;
class CApiPrintJob;

class CApiObjBrush {
 public:
  // Deletes both brush handles and frees the pattern DIB.
  virtual ~CApiObjBrush() = default;
  // The brush handle, else the pattern brush handle, else the brush realised for its
  // target bitmap; null without a target or when GDI refuses.
  virtual HBRUSH GetHandle() = 0;
  virtual LOGBRUSH* GetLogBrush() = 0;
  virtual void SetForeColor(COLORREF color) = 0;
  virtual void SetBackColor(COLORREF color) = 0;
  virtual COLORREF GetForeColor() = 0;
  virtual COLORREF GetBackColor() = 0;
  // The pattern is fixed (realised); hatch and halftone building refuse from then on.
  virtual bool IsRealized() = 0;
  // Whether a solid colour is in the colour table of a target of 8 bits or fewer (always
  // true for other brushes and deeper targets); made once, then remembered.
  virtual bool IsColorInPalette() = 0;
  virtual bool IsHatched() = 0;
  virtual bool IsSolid() = 0;
  // The brush value is a realised-brush id (above 0xFFFFFF) rather than a colour.
  virtual bool IsPattern() = 0;
  // The pattern was tiled and stretched to device resolution by CreatePatternBrush.
  virtual bool IsScaled() = 0;
  // Size of the hatch or dither cell.
  virtual void SetPatternSize(int32_t width, int32_t height) = 0;
  // The surface the brush paints on; not owned.
  virtual void SetTargetBitmap(CApiObjBitmap* target) = 0;
  virtual CApiObjBitmap* GetTargetBitmap() = 0;
  // The pattern DIB's colour table as stored (RGBQUAD order); null without a DIB or
  // without colour-table entries.
  virtual RGBQUAD* GetPatternColorTable() = 0;
  // The pattern DIB's pixels, after header and colour table; null without a DIB.
  virtual BYTE* GetPatternBits() = 0;
  // Stores the origin in device pixels and lets GDI align the brush anew.
  virtual void SetOrigin(int32_t x, int32_t y) = 0;
  virtual POINT* GetOrigin() = 0;
  // Moves the origin vertically by the change of band offset.
  virtual void SetBandOffset(int32_t offset) = 0;
  // Starts this brush over as a copy of the source's description (not of its pattern
  // DIB, so a copy of a DIB-pattern brush cannot be realised); answers this brush.
  virtual CApiObjBrush* CopyFrom(CApiObjBrush* source) = 0;
  virtual BITMAPINFOHEADER* GetPatternDib() = 0;
  // Makes the zeroed pattern DIB and turns the logical brush into a DIB pattern; an
  // existing DIB is answered unchanged.
  virtual BITMAPINFOHEADER* AllocPatternDib(int32_t width, int32_t height, uint32_t bitsPerPixel, uint32_t planes,
                                            uint32_t colorUsage) = 0;
  // Draws a hatch brush's one-bit pattern; with convert, also makes the pattern brush.
  virtual bool BuildHatchPattern(int32_t size, int32_t height, bool convert, int32_t repeatX, int32_t repeatY) = 0;
  // Draws a solid brush's one-bit halftone pattern (width x height at most 256 cells).
  virtual bool BuildHalftonePattern(int32_t width, int32_t height, uint32_t planes, uint32_t bitsPerPixel,
                                    uint32_t colorUsage) = 0;
  // Tiles and stretches the pattern into the target's format and makes the pattern brush.
  virtual void CreatePatternBrush(int32_t scaleX, int32_t scaleY, int32_t repeatX, int32_t repeatY) = 0;
  // Hatch colour tables are written as RGBQUADs (else as raw COLORREF values).
  virtual void SetRgbQuadOrder(bool rgbQuad) = 0;
  virtual bool IsHatchBuilt() = 0;
  // Records a palette-test result made elsewhere.
  virtual void SetPaletteMatch(bool found) = 0;
  // The pattern's colour-table entries in COLORREF order; null without a DIB or entries.
  virtual COLORREF* GetPatternColors() = 0;
};
