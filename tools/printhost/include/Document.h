// A document as the print host plays it: pages of drawing commands in device pixels of
// the printer's surface (origin at the top left of the printable area, y downwards), in
// the order an application's GDI calls would reach the driver. The built-in sample and
// the tests describe their documents with these types.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "win/winddi.h"

namespace printhost {

// Hatch styles of a hatch brush (the values GDI hands to DrvRealizeBrush as iHatch).
enum class Hatch : ULONG {
  Horizontal = 0,
  Vertical = 1,
  ForwardDiagonal = 2,
  BackwardDiagonal = 3,
  Cross = 4,
  DiagonalCross = 5
};

// One closed or open figure of a path: a start point, then straight segments and cubic
// Bézier segments (three points each) in the order given.
struct Figure {
  struct Segment {
    bool bezier = false;
    POINTL points[3]{};  // a line uses points[0]
  };
  POINTL start{};
  std::vector<Segment> segments;
  bool closed = false;

  Figure& LineTo(LONG x, LONG y);
  Figure& BezierTo(POINTL c1, POINTL c2, POINTL end);
  Figure& Close();
};

// Outline of a stroke: width 0 is a cosmetic (one pixel) pen; dashes are the on/off
// lengths in pixels of a styled line.
struct Pen {
  Pen(COLORREF color = 0, float width = 0, std::vector<float> dashes = {}, ULONG join = JOIN_ROUND,
      ULONG cap = ENDCAP_ROUND)
      : color(color), width(width), dashes(std::move(dashes)), join(join), cap(cap) {}
  COLORREF color = 0;
  float width = 0;
  std::vector<float> dashes;
  ULONG join = JOIN_ROUND;
  ULONG cap = ENDCAP_ROUND;
};

struct Image;

// A brush: a solid colour, a hatch, or a pattern brush of a bitmap (CreateDIBPatternBrushPt),
// tiled from the device origin in the bitmap's own colours.
struct Fill {
  enum class Kind { None, Solid, Hatched, Pattern } kind = Kind::None;
  COLORREF color = 0;        // solid colour, or the hatch lines
  COLORREF back = 0xFFFFFF;  // background of a hatch
  Hatch hatch = Hatch::Horizontal;
  bool winding = false;  // fill mode: winding, else alternate
  std::shared_ptr<const Image> pattern;

  static Fill Solid(COLORREF c) { return {Kind::Solid, c, 0xFFFFFF, Hatch::Horizontal, false, nullptr}; }
  static Fill Hatched(Hatch h, COLORREF fore, COLORREF back = 0xFFFFFF) {
    return {Kind::Hatched, fore, back, h, false, nullptr};
  }
  static Fill Patterned(std::shared_ptr<const Image> tile) {
    return {Kind::Pattern, 0, 0xFFFFFF, Hatch::Horizontal, false, std::move(tile)};
  }
};

// A bitmap of the document. Rows are top row first, each of the format's DIB stride
// (4-byte aligned). A 1-, 4- or 8-bit bitmap maps its pixels through the palette (as many
// entries as its pixels use); a 16-bit one has its red, green and blue where the masks say
// (5-5-5 unless set otherwise: 5-6-5 is 0xF800, 0x07E0, 0x001F), a 32-bit one bytes B, G, R
// and one unused.
struct Image {
  LONG width = 0, height = 0;
  ULONG format = BMF_24BPP;  // BMF_1BPP, BMF_4BPP, BMF_8BPP, BMF_16BPP, BMF_24BPP (bytes B, G, R) or BMF_32BPP
  std::vector<BYTE> bits;
  std::vector<COLORREF> palette = {0x000000, 0xFFFFFF};
  ULONG masks[3] = {0x7C00, 0x03E0, 0x001F};

  static LONG Stride(LONG width, ULONG format);
  // Bits a pixel of the format: 1, 4, 8, 16, 24 or 32 (24 for an unknown one).
  static int BitsOf(ULONG format);
};

// Later drawing is clipped to these rectangles (one rectangle: a simple clip; several: a
// complex clip), or to the inside of these figures; empty rectangles and figures: no clip.
struct SetClip {
  std::vector<RECTL> rects;
  std::vector<Figure> path;
};

// Text in a TrueType face of the system, or in the driver's device font of that face
// name when device is set and the driver offers one. angle in degrees, anticlockwise.
// With opaque set the string's background box is filled with background first (the
// opaque background mode of ExtTextOut).
struct Text {
  std::u16string face;
  LONG height = 0;  // em height in pixels
  COLORREF color = 0;
  POINTL origin{};  // baseline start
  std::u16string text;
  float angle = 0;
  bool device = false;
  bool opaque = false;
  COLORREF background = 0xFFFFFF;
  // Rectangles of the run filled with its foreground brush (an underline, a strike-out: the
  // driver's extra rectangles), and that brush where it is not the solid color (GDI draws the
  // glyphs in color whatever the brush).
  std::vector<RECTL> extra{};
  Fill brush{};
};

struct Line {
  POINTL from{}, to{};
  Pen pen;
};

struct Shape {
  std::vector<Figure> figures;
  Fill fill;
  bool stroke = false;
  Pen pen;
};

// A rectangle filled with a brush (a pattern blit), through a raster operation (ROP3) of the
// brush and the destination: a plain pattern copy, 0xF0, unless set otherwise (0x5A PATINVERT,
// 0x55 DSTINVERT, ...).
struct FillRectangle {
  RECTL rect{};
  Fill fill;
  BYTE rop = 0xF0;
};

// The whole clip region filled with a brush.
struct Paint {
  Fill fill;
};

// A bitmap drawn into dest: a plain blit when the sizes match, else a stretch (a dest whose
// left is right of its right, or top below its bottom, mirrors the bitmap). rop is the
// raster operation (ROP3) of source, destination and the brush: a plain copy, 0xCC, goes to
// the driver as a copy, other operations as blits with that operation.
struct DrawImage {
  std::shared_ptr<const Image> image;
  RECTL dest{};
  BYTE rop = 0xCC;
  Fill brush = Fill::Solid(0);
  // The part of the bitmap drawn (pixels from its top left); empty: the whole bitmap.
  RECTL source{};
};

// An application's escape to the driver (ExtEscape): its number and input bytes.
struct Escape {
  ULONG code = 0;
  std::vector<BYTE> input;
};

using Command = std::variant<SetClip, Text, Line, Shape, FillRectangle, Paint, DrawImage, Escape>;

struct Page {
  std::vector<Command> commands;
};

struct Document {
  std::u16string name;
  std::vector<Page> pages;
  // How many pages are played: the pages above over and over in turn (page i is
  // pages[i % pages.size()]); 0 plays each once. A long document then costs the host no more
  // memory than its own pages, so what a long print costs is the driver's.
  size_t repeatTo = 0;
  size_t PageCount() const { return repeatTo && !pages.empty() ? repeatTo : pages.size(); }
  const Page& PageAt(size_t i) const { return pages[i % pages.size()]; }
};

}  // namespace printhost
