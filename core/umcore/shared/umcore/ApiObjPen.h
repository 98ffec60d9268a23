// CApiObjPen: the line attributes of a stroke (style, width, dash pattern, colour or
// brush) as modules and plug-ins see them, realised on demand into a GDI pen that suits
// the target bitmap. Slot order is fixed: modules built apart call these by position.
#pragma once

#include <windows.h>

#include <cstdint>

class CApiObjBitmap;
class CApiObjBrush;
class CApiPrintJob;

// A styled cosmetic line's style array counts in style units, and one style unit is
// denStyleStep / xStyleStep device pixels of the GDIINFO the driver reports: xStyleStep =
// yStyleStep = 1 and denStyleStep = dpi / kStyleUnitsPerInch (1/25 inch; 24 pixels at 600
// dpi). The GDIINFO and every module's cosmetic dashes take the unit from here.
constexpr uint32_t kStyleUnitsPerInch = 25;
constexpr uint32_t StyleUnitPixels(uint32_t dpi) { return dpi / kStyleUnitsPerInch; }

class CApiObjPen {
 public:
  // Deletes the pen handle, owned dash arrays and an owned brush.
  virtual ~CApiObjPen() = default;
  // Back to no width, dashes or brush; style, colour, target and owner stay.
  virtual void Reset() = 0;
  // The GDI pen in the pen's colour (made when there is none); null when it cannot be made.
  virtual HPEN Realize() = 0;
  // A pen of the same style, width and dashes in solid black.
  virtual HPEN GetBlackPen() = 0;
  // The logical brush given to ExtCreatePen for a plain colour (writable).
  virtual LOGBRUSH* GetLogBrush() = 0;
  virtual uint32_t GetWidth() = 0;
  // The style including the stroke-record flags of bits 20-23.
  virtual uint32_t GetStyle() = 0;
  virtual uint32_t GetBrushHatch() = 0;
  virtual uint32_t GetDashCount() = 0;
  // The dashes as integers (made from the float ones when only those exist).
  virtual int32_t* GetDashes() = 0;
  // The dashes as floats (made from the integer ones when only those exist).
  virtual float* GetDashesFloat() = 0;
  // 0 and 1 are both stored as 1.
  virtual void SetWidth(uint32_t width) = 0;
  virtual void SetWidthExact(int32_t width) = 0;
  virtual void SetStyle(uint32_t style, uint16_t hatch) = 0;
  // Scales width and dashes (each at least 1).
  virtual void ScaleWidth(float factor) = 0;
  // Scales the dashes (non-zero ones at least 1).
  virtual void ScaleDashes(float factor) = 0;
  virtual int32_t* ConvertDashesToInt() = 0;
  virtual float* ConvertDashesToFloat() = 0;
  // Sets colour and target and tests whether the colour is in the target's colour table.
  virtual void SetColor(COLORREF color, CApiObjBitmap* target) = 0;
  virtual COLORREF GetColor() = 0;
  virtual bool IsColorInPalette() = 0;
  // Scales the caller's values in place, then borrows them or keeps a copy.
  virtual void SetDashesFloat(float factor, float* dashes, uint32_t count, bool copy) = 0;
  virtual void SetDashes(int32_t* dashes, uint32_t count, bool copy) = 0;
  // Stores both and nothing else (no palette test; the handle stays).
  virtual void SetColorAndTarget(COLORREF value, CApiObjBitmap* target) = 0;
  virtual void SetOwner(CApiPrintJob* job) = 0;
  virtual void SetBrush(CApiObjBrush* brush, bool owned) = 0;
  // The owner's pooled brush for the pen's colour and target; null when the colour is a
  // plain pen colour or the pen has no owner.
  virtual CApiObjBrush* GetSolidBrush() = 0;
  virtual bool HasHandle() = 0;
};
