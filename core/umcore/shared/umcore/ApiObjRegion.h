// CApiObjRegion: the print job's clip region as modules and plug-ins see it. A region holds
// a single rectangle, a rectangle list (RGNDATA) or a path, makes a GDI region only when
// asked and answers the pixel runs it covers scan line by scan line.
#pragma once

#include <windows.h>

#include <cstdint>

#include "umcore/ApiObjPath.h"
#include "umcore/PageTransform.h"

class CApiObjRegion {
 public:
  // Clears the region (handle, contents, span table).
  virtual ~CApiObjRegion() = default;
  // The GDI region, made on demand and owned by the region; null without contents.
  virtual HRGN GetHandle() = 0;
  // A single rectangle is copied out with SIMPLEREGION; otherwise GetRgnBox of the handle
  // (its region type, or 0); 0 without contents.
  virtual int32_t GetBox(RECT* box) = 0;
  virtual void Scale(float factor) = 0;
  virtual void Offset(int32_t dx, int32_t dy) = 0;
  // Moves the geometry vertically by (offset - the offset applied before).
  virtual void SetBandOffset(int32_t offset) = 0;
  virtual bool IsRectangle() = 0;
  virtual bool IsPath() = 0;
  // The single rectangle, or null.
  virtual RECT* GetRectangle() = 0;
  // The rectangle list, or null.
  virtual RGNDATA* GetRegionData() = 0;
  // For a path, its first subpath block; else null.
  virtual void* GetPathPoints() = 0;
  // 1 for a single rectangle, nCount for a list, 0 for a path or without contents.
  virtual uint32_t GetRectCount() = 0;
  virtual void ConvertPathPoints() = 0;
  // For a path, replays it into the DC; false otherwise.
  virtual bool ReplayPath(HDC dc) = 0;
  virtual CApiObjPath* GetPath() = 0;
  // With rectangles and a count above 0 a rectangle list bounded by bounds, else the single
  // rectangle bounds; the rectangles are copied. False without bounds.
  virtual bool SetRects(const RECT* bounds, uint32_t count, const RECT* rects) = 0;
  // Makes the region an owned copy of the subpath blocks; false (region untouched) when
  // blocks is null, length is below 8 or the blocks do not end with a block flagged last
  // within length.
  virtual bool SetPath(uint32_t length, uint32_t count, uint32_t flags, const void* blocks) = 0;
  // Once per region: scales by the transform's factor when it scales, then offsets.
  virtual void ApplyPageTransform(const PageTransform* transform) = 0;
  virtual void DeleteHandle() = 0;
  // Once per region: a quarter turn, (x, y) to (y, -x) for orientation 2, else (-y, x).
  virtual void Rotate(int32_t orientation) = 0;
  // The runs of scan line y, or null; valid until the next call or geometry change.
  virtual SpanNode* GetSpans(int32_t y) = 0;
  // Whether x lies in one of the runs of scan line y.
  virtual bool ContainsPoint(int32_t x, int32_t y) = 0;
};
