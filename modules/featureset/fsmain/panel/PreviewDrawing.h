// Drawing steps of the page preview. Each pen, brush and font is made for one step, selected,
// used, deselected and deleted; "the current pen" is the DC's own (the default 1-pixel black
// pen of a memory DC). Fills follow FillRect (right column and bottom row left out); outlines
// run top-left, top-right, bottom-right, bottom-left, top-left with LineTo (last pixel left
// out).
#pragma once

#include <windows.h>

#include <vector>

#include "panel/PreviewGeometry.h"

struct DriverSettingsFields;

namespace preview {

inline int Width(const RECT& r) { return r.right - r.left; }
inline int Height(const RECT& r) { return r.bottom - r.top; }
// The settings record of the inputs by its field names.
inline DriverSettingsFields* Fields(const PreviewInputs& in) { return reinterpret_cast<DriverSettingsFields*>(in.settings); }
// The thickness of a zoomed page's text bars.
inline int BarThickness(int zoom) {
  if (zoom <= 150) return 1;
  if (zoom <= 250) return 2;
  if (zoom <= 350) return 3;
  if (zoom <= 450) return 4;
  return 5;
}

void FillColor(HDC dc, const RECT& r, COLORREF color);
// The outline of r with the DC's current pen.
void Outline(HDC dc, const RECT& r);
// The outline of r with a dotted 1-pixel pen.
void DottedRect(HDC dc, const RECT& r, COLORREF color);
// A line from a to b with a pen of that style, width and colour.
void Line(HDC dc, POINT a, POINT b, int style, int width, COLORREF color);
// A polyline through the points with the DC's current pen.
void Polyline(HDC dc, const std::vector<POINT>& points);
// A polygon filled in the colour (winding), with an outline in the same colour when asked.
void FillPolygon(HDC dc, const std::vector<POINT>& points, COLORREF color, bool outline);
// The polygon filled in the colour and outlined with the DC's current pen.
void FillPolygonOutlined(HDC dc, const std::vector<POINT>& points, COLORREF color);
// An ellipse in the box, filled in the colour and outlined with a pen (null: the current one).
void Ellipse(HDC dc, const RECT& box, COLORREF fill, HPEN pen);
// The system menu font with the given face (null: its own), height (0: its own) and weight;
// with the metrics unreadable, DEFAULT_CHARSET with that face and the fallback height. A
// character set other than DEFAULT_CHARSET replaces the font's (the face must then have the
// set's letters). The caller deletes it.
HFONT MenuFont(HDC dc, const WCHAR* face, int height, int weight, int fallbackHeight, BYTE charSet = DEFAULT_CHARSET);
// Text in the colour on a transparent background at (x, y) in the font.
void Text(HDC dc, int x, int y, const WCHAR* text, COLORREF color, HFONT font);

// The part of a polygon inside the triangle (corners in either turn).
std::vector<POINT> ClipToTriangle(const std::vector<POINT>& polygon, const POINT (&triangle)[3]);
// The part of segment a-b inside the triangle; false when none is.
bool ClipLineToTriangle(POINT* a, POINT* b, const POINT (&triangle)[3]);

}  // namespace preview
