// GDI regions and path brackets.
//
// Regions are sets of pixels kept as y-x banded rectangles (right and bottom excluded):
// bands top to bottom, rectangles left to right within a band, touching rectangles of a
// band merged. A path bracket (BeginPath .. EndPath) records figures in device
// coordinates; Bézier curves and arcs are flattened as they are recorded, and PathToRegion
// fills the figures (each one closed) under the DC's polygon fill mode, taking the pixels
// whose centres lie inside, and discards the path.
#pragma once

#include "win/types.h"

// Region types answered by the region calls; RGN_ERROR on failure.
#define RGN_ERROR 0
#define NULLREGION 1
#define SIMPLEREGION 2
#define COMPLEXREGION 3
#define RDH_RECTANGLES 1
#define OBJ_REGION 8
// Polygon fill modes.
#define ALTERNATE 1
#define WINDING 2

typedef struct _RGNDATAHEADER {
  DWORD dwSize;  // 32
  DWORD iType;   // RDH_RECTANGLES
  DWORD nCount;
  DWORD nRgnSize;  // bytes of the rectangles
  RECT rcBound;
} RGNDATAHEADER, *PRGNDATAHEADER;

typedef struct _RGNDATA {
  RGNDATAHEADER rdh;
  char Buffer[1];  // nCount RECTs
} RGNDATA, *PRGNDATA, *LPRGNDATA;

typedef struct tagXFORM {
  FLOAT eM11;
  FLOAT eM12;
  FLOAT eM21;
  FLOAT eM22;
  FLOAT eDx;
  FLOAT eDy;
} XFORM, *PXFORM, *LPXFORM;

static_assert(sizeof(RGNDATAHEADER) == 32 && sizeof(XFORM) == 24);

extern "C" {
// An empty rectangle makes an empty region; swapped corners are put in order.
PLATAPI HRGN WINAPI CreateRectRgn(int left, int top, int right, int bottom);
// The union of the RGNDATA's rectangles. Only a null transform is taken; a header that is
// not RDH_RECTANGLES of 32 bytes, or rectangles beyond count bytes, fail (null).
PLATAPI HRGN WINAPI ExtCreateRegion(const XFORM* transform, DWORD count, const RGNDATA* data);
// Answers the region type after the move, RGN_ERROR for a bad handle.
PLATAPI int WINAPI OffsetRgn(HRGN region, int dx, int dy);
// The bounding box (empty for an empty region) and the region type, RGN_ERROR for a bad handle.
PLATAPI int WINAPI GetRgnBox(HRGN region, LPRECT box);
// The banded rectangles as RGNDATA (rcBound the bounding box). Answers the bytes needed
// when data is null, else the bytes written; 0 when count is too small or on failure.
PLATAPI DWORD WINAPI GetRegionData(HRGN region, DWORD count, LPRGNDATA data);
PLATAPI BOOL WINAPI PtInRegion(HRGN region, int x, int y);

// Polygon fill mode of the DC (ALTERNATE by default); Set answers the previous mode, 0 on
// failure.
PLATAPI int WINAPI SetPolyFillMode(HDC hdc, int mode);
PLATAPI int WINAPI GetPolyFillMode(HDC hdc);

// Path brackets. BeginPath discards any earlier path. Inside a bracket MoveToEx starts a
// figure, LineTo, PolylineTo and PolyBezierTo (3 points a curve) extend it from the current
// position and move that position, Arc adds the counter-clockwise arc of the ellipse in the
// rectangle from the ray to the start point to the ray to the end point as a figure of its
// own (the whole ellipse when they coincide), and CloseFigure closes the figure and moves
// the current position to its start; Polyline adds a figure of its own.
// Outside a bracket LineTo, PolylineTo and Polyline draw with the DC's pen (LineTo and
// PolylineTo from the current position, which moves to their last point):
// - a cosmetic pen steps one pixel at a time from each point up to, not including, the next,
//   and never draws the last point; its style runs one unit a pixel (PS_DASH 18 on, 6 off;
//   PS_DOT 3, 3; PS_DASHDOT 9, 6, 3, 6; PS_DASHDOTDOT 9, 3, 3, 3, 3, 3; PS_ALTERNATE 1, 1;
//   PS_USERSTYLE its entries) and fills the gaps with the background colour in OPAQUE mode;
// - a geometric pen, and a pen of CreatePen wider than one pixel (drawn solid whatever its
//   style), fills the pixels whose centres lie in the line's outline: the width across each
//   segment around the line through the points' pixel centres, the end caps (round, square
//   reaching half the width past the end, flat) at both ends of every dash and the joins
//   (round, bevel, miter up to a miter length of 10 widths, else bevel) at the vertices.
//   Its styles run in widths (PS_DASH 3, 1; PS_DOT 1, 1; PS_DASHDOT 3, 1, 1, 1;
//   PS_DASHDOTDOT 3, 1, 1, 1, 1, 1), PS_USERSTYLE in pixels; gaps stay untouched.
// The style starts anew with every call. Geometric pens paint a BS_SOLID colour or a
// BS_DIBPATTERNPT pattern (BI_RGB with an RGB colour table, tiled from the device origin);
// other brushes and PS_NULL pens draw nothing. PolyBezierTo and Arc still fail outside a
// bracket.
PLATAPI BOOL WINAPI BeginPath(HDC hdc);
PLATAPI BOOL WINAPI EndPath(HDC hdc);
PLATAPI BOOL WINAPI AbortPath(HDC hdc);
PLATAPI BOOL WINAPI MoveToEx(HDC hdc, int x, int y, LPPOINT previous);
PLATAPI BOOL WINAPI LineTo(HDC hdc, int x, int y);
PLATAPI BOOL WINAPI PolylineTo(HDC hdc, const POINT* points, DWORD count);
PLATAPI BOOL WINAPI Polyline(HDC hdc, const POINT* points, int count);
PLATAPI BOOL WINAPI PolyBezierTo(HDC hdc, const POINT* points, DWORD count);
PLATAPI BOOL WINAPI Arc(HDC hdc, int left, int top, int right, int bottom, int xStart, int yStart, int xEnd,
                        int yEnd);
PLATAPI BOOL WINAPI CloseFigure(HDC hdc);
// Text drawn with ExtTextOutW or TextOutW inside a bracket adds its glyph outlines to the
// path as closed figures (curves as lines) and draws nothing.
// FlattenPath: the curves of the ended path become lines (they are lines already here).
// GetPath copies the ended path's points (logical coordinates) and types (PT_MOVETO, PT_LINETO,
// PT_CLOSEFIGURE on a closed figure's last point) and answers their number; with count 0 it
// only answers the number; -1 without an ended path or with too small buffers.
#define PT_CLOSEFIGURE 0x01
#define PT_LINETO 0x02
#define PT_BEZIERTO 0x04
#define PT_MOVETO 0x06
PLATAPI BOOL WINAPI FlattenPath(HDC hdc);
PLATAPI int WINAPI GetPath(HDC hdc, LPPOINT points, LPBYTE types, int count);
// The region of the path ended by EndPath; null without one.
PLATAPI HRGN WINAPI PathToRegion(HDC hdc);
// Draws the figures of the path ended by EndPath with the DC's pen, as Polyline would, a
// figure ended by CloseFigure back to its start (a wide pen joins it all round, without
// caps), and discards the path; FALSE without one.
PLATAPI BOOL WINAPI StrokePath(HDC hdc);
}
