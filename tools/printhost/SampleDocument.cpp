/*
 * Builds a three-page test document as lists of drawing commands, and makes the bitmaps those
 * pages use from arithmetic alone. SampleDocument turns the device's resolution into a Layout,
 * hands it to one builder per page and collects the Pages they return. The builders work in points
 * and append commands in painting order: later ones cover earlier ones, and a clip holds for what
 * follows until another SetClip replaces it. The image makers fill their rows top first;
 * PhotoImage keeps its results in a cache behind a mutex, the one piece of state that outlives a
 * call.
 */
#include "SampleDocument.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <unordered_map>
#include <utility>
#include <vector>

namespace printhost {
namespace {

// Red goes in the low byte, as COLORREF wants. Nothing is clamped: a component above 255 would
// spill into the next one, so computed arguments must stay in range (20 * i below reaches 240 at
// most).
constexpr COLORREF Rgb(int r, int g, int b) { return COLORREF(r | (g << 8) | (b << 16)); }

// Lengths of the layout in points (1/72 inch), converted with the device's resolution.
struct Layout {
  double dpiX, dpiY;
  LONG width, height;
  // Rounds to the nearest device pixel: at 600 dpi, 36 pt gives 36 * 600 / 72 = 300. X and Y are
  // kept apart because a device's two resolutions may differ.
  LONG X(double pt) const { return LONG(std::lround(pt * dpiX / 72)); }
  LONG Y(double pt) const { return LONG(std::lround(pt * dpiY / 72)); }
  POINTL P(double x, double y) const { return {X(x), Y(y)}; }
  RECTL R(double l, double t, double r, double b) const { return {X(l), Y(t), X(r), Y(b)}; }
};

// Needs at least one point, since the first is read without a check. Two points are enough:
// closed, they make a line there and back.
Figure Polygon(const Layout& L, std::initializer_list<std::pair<double, double>> pts) {
  Figure f;
  auto it = pts.begin();
  f.start = L.P(it->first, it->second);
  for (++it; it != pts.end(); ++it) f.LineTo(L.X(it->first), L.Y(it->second));
  return f.Close();
}

// An ellipse as four Bézier quarters.
Figure Ellipse(const Layout& L, double cx, double cy, double rx, double ry) {
  // The control distance, as a share of the radius, that brings a cubic curve very close to a
  // quarter circle. With rx = 80 the handles reach about 44.2 pt. The quarters run right, bottom,
  // left, top, and the last ends on the very point the first began at.
  constexpr double k = 0.5523;
  Figure f;
  f.start = L.P(cx + rx, cy);
  f.BezierTo(L.P(cx + rx, cy + k * ry), L.P(cx + k * rx, cy + ry), L.P(cx, cy + ry));
  f.BezierTo(L.P(cx - k * rx, cy + ry), L.P(cx - rx, cy + k * ry), L.P(cx - rx, cy));
  f.BezierTo(L.P(cx - rx, cy - k * ry), L.P(cx - k * rx, cy - ry), L.P(cx, cy - ry));
  f.BezierTo(L.P(cx + k * rx, cy - ry), L.P(cx + rx, cy - k * ry), L.P(cx + rx, cy));
  return f.Close();
}

// The point (x, y) is the left end of the baseline, not the top of the letters. The size becomes a
// height in device pixels by the vertical resolution (12 pt at 600 dpi is 100), and the angle is
// in degrees.
Text Say(const Layout& L, const char16_t* face, double pt, COLORREF color, double x, double y, const char16_t* s,
         float angle = 0) {
  return Text{face, L.Y(pt), color, L.P(x, y), s, angle, false};
}

Page TextPage(const Layout& L, ULONG deviceFonts) {
  Page p;
  auto& c = p.commands;
  c.push_back(Say(L, u"DejaVu Sans", 28, Rgb(0, 0, 0), 36, 60, u"Sample document: text"));
  struct Face {
    const char16_t* face;
    COLORREF color;
  } faces[] = {{u"DejaVu Serif", Rgb(0, 0, 0)},
               {u"DejaVu Sans", Rgb(200, 0, 0)},
               {u"DejaVu Sans Mono", Rgb(0, 120, 0)},
               {u"Liberation Serif", Rgb(0, 0, 200)},
               {u"Liberation Sans", Rgb(120, 0, 160)}};
  double y = 100;
  const double sizes[] = {8, 12, 18};
  for (const Face& f : faces)
    for (double pt : sizes) {
      // Moves down before drawing, so a line's own size sets the room above it. The first baseline
      // is 100 + 8 + 6 = 114; each face takes 14 + 18 + 24 = 56 pt, so five faces end at 380 and
      // the heading below sits at 430.
      y += pt + 6;
      c.push_back(Say(L, f.face, pt, f.color, 36, y, u"The quick brown fox jumps over the lazy dog 0123456789"));
    }
  c.push_back(Say(L, u"Liberation Sans", 36, Rgb(0, 90, 160), 36, y + 50, u"Large 36 point heading"));
  const float angles[] = {30, 90, 180, 270};
  for (size_t i = 0; i < 4; ++i)
    c.push_back(Say(L, u"DejaVu Sans", 14, Rgb(160, 60, 0), 380 + 40 * double(i), 520, u"Rotated text", angles[i]));
  c.push_back(Say(L, u"DejaVu Serif", 11, Rgb(0, 0, 0), 36, 600, u"Accents: àéîõü ÀÉÎÕÜ ß ç ñ — “quotes” €"));
  // Opaque text paints its own background, so the white letters show without a rectangle drawn
  // first.
  Text boxed = Say(L, u"Liberation Sans", 14, Rgb(255, 255, 255), 36, 570, u" White on a dark box ");
  boxed.opaque = true;
  boxed.background = Rgb(40, 40, 90);
  c.push_back(boxed);
  // A device font is asked for by the flag, with the face left empty, and only where the printer
  // reports such fonts.
  if (deviceFonts > 0) {
    Text t = Say(L, u"", 12, Rgb(0, 0, 0), 36, 640, u"Device font text from the printer");
    t.device = true;
    c.push_back(t);
    Text big = Say(L, u"", 24, Rgb(0, 0, 0), 36, 680, u"Device font 24 point");
    big.device = true;
    c.push_back(big);
  }
  return p;
}

Page LinePage(const Layout& L) {
  Page p;
  auto& c = p.commands;
  c.push_back(Say(L, u"DejaVu Sans", 20, 0, 36, 50, u"Lines, curves and fills"));
  for (int i = 0; i <= 12; ++i) {
    // A fan of 13 lines from 0 to 90 degrees in steps of 7.5. The sine is subtracted because y
    // grows down the page, so the fan opens upwards.
    const double a = i * 3.14159265 / 24;
    c.push_back(
        Line{L.P(120, 200), L.P(120 + 100 * std::cos(a), 200 - 100 * std::sin(a)), Pen{Rgb(20 * i, 0, 255 - 20 * i)}});
  }
  // Pen widths and dashes do not go through the layout. Width 0 makes a cosmetic pen, whose dashes
  // count in the device's style units; a width above 0 is in device pixels, so a pen of 10 looks
  // thinner at a higher resolution.
  c.push_back(Line{L.P(260, 100), L.P(560, 100), Pen{Rgb(0, 0, 0), 0, {6, 3}}});
  c.push_back(Line{L.P(260, 115), L.P(560, 115), Pen{Rgb(200, 0, 0), 3, {12, 4, 3, 4}}});
  const ULONG caps[] = {ENDCAP_ROUND, ENDCAP_SQUARE, ENDCAP_BUTT};
  for (int i = 0; i < 3; ++i)
    c.push_back(
        Line{L.P(280, 140 + 20.0 * i), L.P(540, 140 + 20.0 * i), Pen{Rgb(0, 100, 0), 10, {}, JOIN_ROUND, caps[i]}});
  Figure zigzag;
  zigzag.start = L.P(280, 240);
  for (int i = 1; i <= 6; ++i) zigzag.LineTo(L.X(280 + 40.0 * i), L.Y(i % 2 ? 200 : 240));
  const ULONG joins[] = {JOIN_MITER, JOIN_BEVEL};
  c.push_back(Shape{{zigzag}, Fill{}, true, Pen{Rgb(0, 0, 120), 8, {}, joins[0], ENDCAP_BUTT}});
  Figure wave;
  wave.start = L.P(36, 320);
  for (int i = 0; i < 4; ++i) {
    const double x = 36 + 130.0 * i;
    // Each piece starts where the last one ended, 130 pt further on at the same height, with one
    // handle above and one below, so the four join into one wave from 36 to 556.
    wave.BezierTo(L.P(x + 40, 260), L.P(x + 90, 380), L.P(x + 130, 320));
  }
  c.push_back(Shape{{wave}, Fill{}, true, Pen{Rgb(180, 0, 180), 2}});
  // The same wave again, as a dashed cosmetic line on top of the coloured one; it has to come
  // second to be seen.
  c.push_back(Shape{{wave}, Fill{}, true, Pen{Rgb(0, 0, 0), 0, {2, 2}}});

  c.push_back(FillRectangle{L.R(36, 400, 156, 480), Fill::Solid(Rgb(255, 200, 0))});
  const Hatch hatches[] = {Hatch::Horizontal,       Hatch::Vertical, Hatch::ForwardDiagonal,
                           Hatch::BackwardDiagonal, Hatch::Cross,    Hatch::DiagonalCross};
  for (int i = 0; i < 6; ++i) {
    // Boxes 60 pt wide at a pitch of 70, which leaves gaps of 10; the last one ends at 580.
    const double x = 170 + 70.0 * i;
    c.push_back(Shape{{Polygon(L, {{x, 400}, {x + 60, 400}, {x + 60, 480}, {x, 480}})},
                      Fill::Hatched(hatches[i], Rgb(0, 0, 160 + 15 * i)),
                      true,
                      Pen{0}});
  }
  Fill star = Fill::Solid(Rgb(0, 160, 220));
  // The points are given in the order that makes the edges cross. Under the alternate rule the
  // middle of the star stays empty.
  Figure starFigure = Polygon(L, {{130, 520}, {160, 620}, {80, 560}, {180, 560}, {100, 620}});
  c.push_back(Shape{{starFigure}, star, true, Pen{0, 2}});
  // The second star has the same points 170 pt to the right, but the winding rule fills its middle
  // too. The first command already holds its own copy of the fill, so this does not change it.
  star.winding = true;
  Figure starRight = Polygon(L, {{300, 520}, {330, 620}, {250, 560}, {350, 560}, {270, 620}});
  c.push_back(Shape{{starRight}, star, false, Pen{}});
  c.push_back(Shape{{Ellipse(L, 470, 570, 80, 50)}, Fill::Solid(Rgb(240, 120, 120)), true, Pen{Rgb(120, 0, 0), 4}});
  // Half the size of the ellipse before it and on the same centre, so it must be drawn after it.
  c.push_back(Shape{{Ellipse(L, 470, 570, 40, 25)},
                    Fill::Hatched(Hatch::DiagonalCross, Rgb(0, 0, 0), Rgb(255, 255, 200)),
                    false,
                    Pen{}});
  return p;
}

Page ImagePage(const Layout& L) {
  Page p;
  auto& c = p.commands;
  c.push_back(Say(L, u"DejaVu Sans", 20, 0, 36, 50, u"Images and clipping"));
  // The commands share one image through the pointer, so drawing it several times does not copy
  // its pixels.
  auto photo = std::make_shared<const Image>(PhotoImage(320, 200));
  // The size is added in pixels after the corner is converted, so this copy is drawn one image
  // pixel to one device pixel. The next one is sized in points and therefore stretched: at 600 dpi
  // to 2167 by 1333.
  c.push_back(DrawImage{photo, {L.X(36), L.Y(80), L.X(36) + 320, L.Y(80) + 200}});
  c.push_back(DrawImage{photo, L.R(300, 80, 560, 240)});
  auto badge = std::make_shared<const Image>(BadgeImage(64, Rgb(0, 0, 0), Rgb(255, 255, 255)));
  c.push_back(DrawImage{badge, {L.X(36), L.Y(300), L.X(36) + 64, L.Y(300) + 64}});
  c.push_back(DrawImage{badge, L.R(120, 300, 220, 400)});
  // Raster operations with the source: inverting the badge onto a yellow square (SRCINVERT),
  // and the photograph stretched through a hatched brush (where the source is light, the
  // brush shows).
  c.push_back(FillRectangle{L.R(300, 690, 364, 740), Fill::Solid(Rgb(255, 230, 0))});
  // Needs the yellow square under it. White source pixels invert the yellow to a blue, (255, 230,
  // 0) to (0, 25, 255), and black ones leave it alone.
  c.push_back(DrawImage{badge, {L.X(300), L.Y(690), L.X(300) + 64, L.Y(690) + 64}, 0x66});
  // The operation works bit by bit: a source bit of 1 takes the brush and 0 keeps the page, so
  // middle tones mix the two.
  c.push_back(DrawImage{photo, L.R(400, 690, 560, 740), 0xE2, Fill::Hatched(Hatch::DiagonalCross, Rgb(0, 0, 160))});

  SetClip bars;
  // Six bars 8 pt high, one every 16 pt, from 300 down to 388.
  for (int i = 0; i < 6; ++i) bars.rects.push_back(L.R(250, 300 + 16.0 * i, 560, 308 + 16.0 * i));
  c.push_back(bars);
  // Paint covers the whole page, so it relies on the bars being set: without them it would wipe
  // out what was drawn before.
  c.push_back(Paint{Fill::Hatched(Hatch::Cross, Rgb(0, 120, 0), Rgb(230, 255, 230))});
  c.push_back(Say(L, u"DejaVu Sans", 30, Rgb(160, 0, 0), 260, 380, u"Clipped text"));
  c.push_back(Line{L.P(250, 300), L.P(560, 396), Pen{Rgb(0, 0, 200)}});
  // An empty SetClip takes the clip away.
  c.push_back(SetClip{});

  SetClip circle;
  circle.path.push_back(Ellipse(L, 160, 560, 110, 110));
  c.push_back(circle);
  // The square is exactly the circle's bounding box, 160 ± 110 by 560 ± 110, so the photograph
  // fills the clip to its edge.
  c.push_back(DrawImage{photo, L.R(50, 450, 270, 670)});
  c.push_back(Shape{{Polygon(L, {{40, 560}, {280, 560}})}, Fill{}, true, Pen{Rgb(255, 255, 255), 6}});
  // The clip goes before the outline is stroked, since the stroke is centred on the circle's edge
  // and would lose its outer part.
  c.push_back(SetClip{});
  c.push_back(Shape{{Ellipse(L, 160, 560, 110, 110)}, Fill{}, true, Pen{0, 1}});

  SetClip window;
  // The lines below start at 300 and end at 560, outside the window on both sides, so their ends
  // show the clipping.
  window.rects.push_back(L.R(320, 460, 540, 660));
  c.push_back(window);
  for (int i = 0; i < 8; ++i)
    c.push_back(Line{L.P(300, 440 + 30.0 * i), L.P(560, 480 + 30.0 * i), Pen{Rgb(30 * i, 100, 0), 4}});
  c.push_back(SetClip{});
  return p;
}

}  // namespace

Image PhotoImage(LONG width, LONG height) {
  // A document of many pages draws the photograph on every third page: its pixels are worked
  // out once per size and copied for the later pages.
  static std::mutex lock;
  // One entry per size, kept until the program ends.
  static std::map<std::pair<LONG, LONG>, Image> made;
  // Held to the end of the function: a second caller wanting the same size waits and then finds
  // it, and the returned copy is made before the lock is released.
  std::lock_guard<std::mutex> g(lock);
  if (auto it = made.find({width, height}); it != made.end()) return it->second;
  Image img;
  img.width = width;
  img.height = height;
  img.format = BMF_24BPP;
  const LONG stride = Image::Stride(width, BMF_24BPP);
  img.bits.assign(size_t(stride) * size_t(height), 0);
  // The terms that change along one axis only are worked out once a column or a row.
  const size_t columns = static_cast<size_t>(width), rows = static_cast<size_t>(height);
  std::vector<double> hill(columns), ripple(columns), shade(rows);
  for (LONG x = 0; x < width; ++x) {
    const double u = double(x) / width;
    // The height of the horizon in this column, between 0.45 and 0.75 of the picture measured from
    // the top. It depends on u and so scales with the width, while the ripple depends on x and
    // repeats about every 21 pixels at any size.
    hill[size_t(x)] = 0.6 + 0.1 * std::sin(u * 9) + 0.05 * std::cos(u * 23);
    ripple[size_t(x)] = 20 * std::sin(x * 0.3);
  }
  for (LONG y = 0; y < height; ++y) shade[size_t(y)] = 10 * std::cos(y * 0.2);
  for (LONG y = 0; y < height; ++y)
    for (LONG x = 0; x < width; ++x) {
      const double u = double(x) / width, v = double(y) / height;
      double r = 90 + 120 * v, g = 150 + 80 * v, b = 250 - 40 * v;  // sky
      // The sun: a disc of radius 0.1 (its distance is worked out only near it).
      if (std::abs(u - 0.75) < 0.11 && std::abs(v - 0.25) < 0.11) {
        // Distances are shares of the width and of the height, so the sun is round only in a
        // square picture: at 320 by 200 it reaches 32 pixels sideways and 20 up and down. The box
        // tested first is slightly larger than the disc, so it cuts nothing off.
        const double sun = std::hypot(u - 0.75, v - 0.25);
        if (sun < 0.1) r = 255, g = 230 - 300 * sun, b = 120;
      }
      const double h = hill[size_t(x)];
      // Below the horizon the ground replaces sky and sun alike. With v = 0.9 and h = 0.6, d is
      // 1.2, giving red 112 before the ripple and green 92.
      if (v > h) {
        const double d = (v - h) * 4;
        r = 40 + 60 * d + ripple[size_t(x)], g = 140 - 40 * d, b = 50 + shade[size_t(y)];
      }
      BYTE* px = img.bits.data() + size_t(y) * size_t(stride) + size_t(x) * 3;
      // Stored blue, green, red. The clamp comes before the cast because converting a double
      // outside a byte's range is undefined.
      px[0] = BYTE(std::clamp(b, 0.0, 255.0));
      px[1] = BYTE(std::clamp(g, 0.0, 255.0));
      px[2] = BYTE(std::clamp(r, 0.0, 255.0));
    }
  made.emplace(std::make_pair(width, height), img);
  return img;
}

// A ring around a checkered disc in fore, on back. Entries 0 and 1 are assigned without sizing the
// palette, so a new Image must already have them.
Image BadgeImage(LONG size, COLORREF fore, COLORREF back) {
  Image img;
  img.width = img.height = size;
  img.format = BMF_1BPP;
  img.palette[0] = fore;
  img.palette[1] = back;
  const LONG stride = Image::Stride(size, BMF_1BPP);
  img.bits.assign(size_t(stride) * size_t(size), 0);
  for (LONG y = 0; y < size; ++y)
    for (LONG x = 0; x < size; ++x) {
      // Distance from the centre as a share of the size. At 64 pixels the ring lies between about
      // 24.3 and 30.7 pixels, and the squares, 4 pixels wide, within 19.2.
      const double d = std::hypot(x - size / 2.0, y - size / 2.0) / size;
      const bool ring = d > 0.38 && d < 0.48;
      const bool check = d <= 0.3 && ((x / 4 + y / 4) % 2 == 0);
      // The buffer starts as zeros, meaning fore, so only background pixels are set. The leftmost
      // pixel is the highest bit: x = 10 sets 0x20 in byte 1.
      if (!(ring || check)) img.bits[size_t(y) * size_t(stride) + size_t(x / 8)] |= BYTE(0x80 >> (x % 8));
    }
  return img;
}

// A colour or grey gradient with a black corner at the top left and a white one at the bottom
// right, stored in the wanted format.
Image RampImage(LONG width, LONG height, ULONG format, bool sixBitGreen, bool grey) {
  Image img;
  img.width = width;
  img.height = height;
  img.format = format;
  // Without sixBitGreen the masks stay as Image sets them, and the pixels are packed as 5-5-5
  // further down; masks and packing must agree.
  if (format == BMF_16BPP && sixBitGreen) {
    img.masks[0] = 0xF800;
    img.masks[1] = 0x07E0;
    img.masks[2] = 0x001F;
  }
  if (grey && (format == BMF_4BPP || format == BMF_8BPP)) {
    // Both steps end at full white: 15 * 17 = 255 and 255 * 1 = 255.
    const int entries = format == BMF_4BPP ? 16 : 256, step = format == BMF_4BPP ? 17 : 1;
    img.palette.clear();
    for (int i = 0; i < entries; ++i) img.palette.push_back(Rgb(step * i, step * i, step * i));
  } else if (format == BMF_4BPP) {
    img.palette.clear();
    for (int i = 0; i < 16; ++i) {
      // Bits 1, 2 and 4 of the index switch red, green and blue on, and 8 makes them bright: 1 is
      // (128, 0, 0) and 9 is (255, 0, 0). Entries 7 and 8 are set apart because the rule would
      // make 7 the darker grey and 8 a second black.
      const int level = i & 8 ? 255 : 128;
      img.palette.push_back(i == 7 ? Rgb(192, 192, 192) : i == 8 ? Rgb(128, 128, 128)
                                                        : Rgb(i & 1 ? level : 0, i & 2 ? level : 0, i & 4 ? level : 0));
    }
  } else if (format == BMF_8BPP) {
    img.palette.clear();
    for (int r = 0; r < 6; ++r)
      for (int g = 0; g < 6; ++g)
        for (int b = 0; b < 6; ++b) img.palette.push_back(Rgb(51 * r, 51 * g, 51 * b));
    // The 216 colours of the cube and these 40 greys, from 8 to 242, make 256 entries, so an index
    // still fits a byte.
    for (int i = 0; i < 40; ++i) img.palette.push_back(Rgb(6 * i + 8, 6 * i + 8, 6 * i + 8));
  }
  const int bits = Image::BitsOf(format);
  const LONG stride = Image::Stride(width, format);
  img.bits.assign(size_t(stride) * size_t(height), 0);
  std::unordered_map<uint32_t, size_t> nearest;
  for (LONG y = 0; y < height; ++y)
    for (LONG x = 0; x < width; ++x) {
      const double u = double(x) / width, v = double(y) / height;
      int r = 0, g = 0, b = 0;
      if (u + v > 1.6) {
        r = g = b = 255;
      } else if (u + v >= 0.35) {
        // At u = 0.5 and v = 0.25 this gives (128, 191, 145), or 167 as grey. The corners are
        // already black or white and need no grey conversion.
        r = int(std::lround(255 * u));
        g = int(std::lround(255 * (1 - v)));
        b = int(std::lround(255 * (0.5 + 0.5 * std::sin(6 * u))));
        if (grey) r = g = b = int(std::lround(0.3 * r + 0.59 * g + 0.11 * b));
      }
      BYTE* row = img.bits.data() + size_t(y) * size_t(stride);
      if (bits <= 8) {
        // The nearest palette entry (the first of equally near ones), found once per colour: a
        // picture of a few hundred pixels a side has far fewer colours than pixels.
        const uint32_t colour = uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b);
        auto known = nearest.find(colour);
        if (known == nearest.end()) {
          size_t best = 0;
          // Larger than any possible distance, 3 * 255 * 255 = 195075, so the first entry is
          // always accepted.
          int bestDistance = 1 << 30;
          for (size_t i = 0; i < img.palette.size(); ++i) {
            const int dr = int(GetRValue(img.palette[i])) - r, dg = int(GetGValue(img.palette[i])) - g,
                      db = int(GetBValue(img.palette[i])) - b;
            const int d = dr * dr + dg * dg + db * db;
            if (d < bestDistance) bestDistance = d, best = i;
          }
          known = nearest.emplace(colour, best).first;
        }
        const size_t best = known->second;
        // At 4 bits the even pixel takes the high half of the byte and the odd one the low half: x
        // = 5 goes to the low half of byte 2. The OR relies on the buffer being zeroed.
        if (bits == 8) row[x] = BYTE(best);
        else row[x / 2] |= BYTE(x % 2 ? best : best << 4);
      } else if (bits == 16) {
        // The low bits of each component are dropped. (255, 128, 0) becomes 0xFC00 with six bits
        // of green and 0x7E00 with five. The low byte is stored first.
        const uint32_t pixel = sixBitGreen ? uint32_t(r >> 3) << 11 | uint32_t(g >> 2) << 5 | uint32_t(b >> 3)
                                           : uint32_t(r >> 3) << 10 | uint32_t(g >> 3) << 5 | uint32_t(b >> 3);
        row[2 * x] = BYTE(pixel);
        row[2 * x + 1] = BYTE(pixel >> 8);
      } else {
        // Steps by 3 or 4 bytes; at 32 bits the fourth byte stays zero.
        BYTE* px = row + size_t(x) * size_t(bits / 8);
        px[0] = BYTE(b);
        px[1] = BYTE(g);
        px[2] = BYTE(r);
      }
    }
  return img;
}

// With pages at 0 all three pages are built; 1 or 2 builds just the first ones, and 7 builds three
// and passes 7 on in repeatTo.
Document SampleDocument(const GDIINFO& gdiInfo, ULONG deviceFonts, size_t pages) {
  // A resolution of zero falls back to 300 dpi; otherwise every length in points would become 0.
  Layout L{double(gdiInfo.ulLogPixelsX ? gdiInfo.ulLogPixelsX : 300),
           double(gdiInfo.ulLogPixelsY ? gdiInfo.ulLogPixelsY : 300), LONG(gdiInfo.ulHorzRes), LONG(gdiInfo.ulVertRes)};
  Document d;
  d.name = u"Sample document";
  // Only the pages the document has: a one-page job does not make the photograph of the third.
  d.pages.push_back(TextPage(L, deviceFonts));
  if (pages == 0 || pages > 1) d.pages.push_back(LinePage(L));
  if (pages == 0 || pages > 2) d.pages.push_back(ImagePage(L));
  d.repeatTo = pages;
  return d;
}

}  // namespace printhost
