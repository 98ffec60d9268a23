// The advanced colour dialog's graphs: the hue bar of the hue page (a spectrum of six colour
// sectors, magenta, red, yellow, green, cyan, blue and back to magenta, shifted by the hue
// rotation and, while a sector is the hue target, with its pure colours moved by the sector
// hues; brackets above and below it span the target's neighbours) and the colour-balance bars
// (cyan to red, magenta to green, yellow to blue), each in a sunken frame. The geometry comes
// from the template's placeholders at the dialog's start, scaled from the design positions
// (the hue bar at 252, 152; the colour-balance bars at 252, 110, 185 wide).
#pragma once

#include <windows.h>

#include <cstdint>

namespace advgraphs {

struct Geometry {
  int32_t L1 = 0, T1 = 0, W = 0, R = 0, C = 0;
  float sx = 1, sy = 1;
  int32_t L2 = 0, T2 = 0, W2 = 0, G = 0, H = 0, D = 0;
  float bx = 1, by = 1;
  float X0 = 0, X1 = 0, B = 0, M = 0;     // hue bar: left, right, width, centre
  float Y0b = 0, Y1b = 0, Bb = 0, Mb = 0;  // colour-balance bars
  float HH = 0, HB = 0, K = 0;
};

// The geometry from the hue bar's placeholder (left, top), the colour-balance placeholder
// (left, top, width) and the tops of the red and green fields; rightToLeft for Arabic, Hebrew
// and Farsi layouts.
Geometry Build(int32_t l1, int32_t t1, int32_t l2, int32_t t2, int32_t w2, int32_t redTop, int32_t greenTop,
               bool rightToLeft);

// Marker positions: of the hue rotation in degrees, of a stored sector hue (-10 to 10), of a
// channel value (-10 to 10).
int32_t RotationMarker(const Geometry& g, int32_t rotation);
float RotationOffset(const Geometry& g, int32_t rotation);
int32_t SectorMarker(const Geometry& g, float stored);
int32_t RowMarker(const Geometry& g, float value);
// The y of a colour-balance row's marker (its apex; the marker's base lies H below), row 0-2.
int32_t RowMarkerTop(const Geometry& g, int row);
// The position on a colour-balance bar back to a channel value (-10 at the left end, 10 at the
// right end), for a marker dragged to x.
float RowValueAt(const Geometry& g, int32_t x);
// Whether (x, y) lies on the marker whose apex is at (markerX, markerTop): the triangle with its
// base from (markerX - H, markerTop + H) to (markerX + H, markerTop + H).
bool OnRowMarker(const Geometry& g, int32_t markerX, int32_t markerTop, int32_t x, int32_t y);
// A row's marker drawn at x: a dark grey triangle.
void PaintRowMarker(HDC dc, const Geometry& g, int row, int32_t x);

// The sector boundaries of the bar (relative to its left edge): even (rotated only) and
// shifted (by the sector markers while a sector 1-6 is the target), with each table's step.
struct Boundaries {
  float even[6] = {};
  float shifted[6] = {};
  float step[6] = {};
};
// sectorMarkers: the marker x of sectors 1-6 (index 0 unused).
Boundaries HueBoundaries(const Geometry& g, int32_t rotation, int32_t target, const int32_t (&sectorMarkers)[7]);

// Paints the hue bar with its frame and brackets, and the colour-balance rows.
void PaintHueBar(HDC dc, const Geometry& g, int32_t rotation, int32_t target, const int32_t (&sectorMarkers)[7],
                 Boundaries* out);
void PaintBalanceRow(HDC dc, const Geometry& g, int row);

}  // namespace advgraphs
