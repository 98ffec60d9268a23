// The reader's renderer: a small interpreter of the operators the writer uses. Each shape
// (path fill, stroke, glyph outline, clip path) is drawn white on black into a scratch DIB
// section through the platform's GDI; the page takes the shape's pixels inside the clip mask,
// combined with the brush (or the image's pixels) by the ROP3 in force.
#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "GrayPng.h"
#include "PclXLReader.h"
#include "platform/fonts.h"
#include "sfnt/SfntCmap.h"
#include "sfnt/SfntTables.h"

namespace pxlread {

// The weights 5, 9 and 2 add up to 16, so the shift by 4 brings the sum back to 0-255 and a pixel
// of three equal values keeps its value; pure red gives 1275 >> 4 = 79. The caller must keep x and
// y inside the page.
uint8_t Page::Gray(uint32_t x, uint32_t y) const {
  const uint8_t* p = &rgb[(size_t{y} * width + x) * 3];
  return static_cast<uint8_t>((p[0] * 5 + p[1] * 9 + p[2] * 2) >> 4);
}

bool SavePng(const Page& page, const std::string& path) {
  // A colour page is written as it stands. On any other page Render leaves three equal values in a
  // pixel, so taking Gray below loses nothing.
  if (page.colour) return graypng::WriteRgb(path, {page.width, page.height, page.rgb});
  graypng::Image image;
  image.width = page.width;
  image.height = page.height;
  image.pixels.resize(size_t{page.width} * page.height);
  for (uint32_t y = 0; y < page.height; ++y)
    for (uint32_t x = 0; x < page.width; ++x) image.pixels[size_t{y} * page.width + x] = page.Gray(x, y);
  return graypng::Write(path, image);
}

namespace {

// The colour spaces of SetColorSpace's ColorSpace: eGray 1, eRGB 2, eSRGB 6.
constexpr int kGraySpace = 1;
bool IsRgbSpace(int space) { return space == 2 || space == 6; }

constexpr double kPi = 3.14159265358979323846;

// Carries no unit of its own: the same type holds user units in paths, pixels after Device and
// font units in glyphs, so a caller has to know which one it has.
struct Pt {
  double x = 0, y = 0;
};
// Holds no start point: a segment begins where the one before it ended, or at the figure's start.
// The control points count only for a curve.
struct Segment {
  bool curve = false;
  Pt c1, c2, end;
};
struct Figure {
  Pt start;
  std::vector<Segment> segments;
  bool closed = false;
};

// What a brush or pen paints with. The default, solid black, is also what each page starts with.
// For a pattern, origin and size are in user units, and a width or height of 0 stands for the size
// given with the pattern itself.
struct Source {
  enum Kind { kNone, kColor, kPattern } kind = kColor;
  uint8_t rgb[3] = {0, 0, 0};
  int patternId = 0;
  Pt origin;
  double width = 0, height = 0;
};

// Pixels are already expanded to three bytes each, so drawing with a pattern does not depend on
// the colour space in force at that moment.
struct Pattern {
  uint32_t width = 0, height = 0;
  double destWidth = 0, destHeight = 0;
  std::vector<uint8_t> rgb;
};

struct Glyph {
  std::vector<std::vector<Pt>> contours;      // font units, y up
  // Runs parallel to contours: onCurve[c][i] belongs to contours[c][i], and both must be added to
  // together.
  std::vector<std::vector<bool>> onCurve;
  int advance = 0;
};

// Serves downloaded and printer fonts alike. An outline character is found in two steps, from the
// code to its bytes, which hold a glyph index, and from the index to the outline.
struct Font {
  FontHeader header;
  bool bitmap = false;
  uint16_t unitsPerEm = 2048;
  std::string hmtx, hhea;
  // An outline character is kept with its glyph index at bytes 4 and 5, whatever class it came in.
  // While a header is being downloaded, the key 0xFFFE holds the header bytes gathered so far.
  std::map<uint16_t, std::string> charsByCode;
  std::map<uint16_t, std::string> glyphData;  // by glyph index (class 0/1 characters)
};

// The image or pattern being read.
struct Raster {
  uint32_t width = 0, height = 0;
  // Depth is the stream's code, not a bit count: 0 is 1 bit, 1 is 4 bits and anything else 8.
  // Mapping 0 means direct samples, 1 palette indexes.
  uint8_t depth = 0, mapping = 0;
  double destWidth = 0, destHeight = 0;
  int patternId = 0;
  // Has to live as long as the image, because the first delta row of a block is coded against the
  // last row of the block before.
  std::vector<uint8_t> seed;
  std::vector<std::vector<uint8_t>> rows;
  // The cursor when the image began, in user units.
  Pt at;
};

// A shape takes three steps whose order matters: DrawFigures clears the scratch and records a path
// in the device context, FillPath or StrokePath turns that path into white pixels, and Composite
// carries those pixels to the page. ClipMode shapes end in the mask instead, through ApplyClip.
class Renderer {
 public:
  explicit Renderer(double dpi) : m_dpi(dpi) {}
  ~Renderer() { Release(); }
  std::string Run(const std::vector<Operator>& ops, std::vector<Page>* pages);

 private:
  std::string Do(const Operator& op);
  void BeginPage(const Operator& op);
  void Release();
  // The page scale applies to the point alone, then the origin is added, then units become pixels.
  // With page scale 2, origin 100 and half a pixel per unit, x = 10 lands at (20 + 100) * 0.5 =
  // 60.
  Pt Device(Pt user) const { return {(user.x * m_pageScaleX + m_origin.x) * m_scale, (user.y * m_pageScaleY + m_origin.y) * m_scale}; }
  Pt UserPoint(const Operator& op, uint8_t id, size_t i = 0) const { return {op.Number(id, i), op.Number(id, i + 1)}; }
  void MoveTo(Pt p) {
    m_path.push_back(Figure{p, {}, false});
    m_cursor = p;
    m_hasCursor = true;
  }
  void LineTo(Pt p) {
    // The path may have been emptied since the cursor was set; without a figure, back() would have
    // nothing to refer to. The new figure starts where the cursor stands.
    if (m_path.empty()) MoveTo(m_cursor);
    m_path.back().segments.push_back(Segment{false, {}, {}, p});
    m_cursor = p;
  }
  void CurveTo(Pt a, Pt b, Pt c) {
    if (m_path.empty()) MoveTo(m_cursor);
    m_path.back().segments.push_back(Segment{true, a, b, c});
    m_cursor = c;
  }
  void AddEllipseArc(Pt centre, double rx, double ry, double from, double sweep, bool connect);
  // The scratch is cleared and composited only within the area drawn into since the last
  // clear (the whole page when a shape's extent is not known).
  struct Area {
    // Half open: x1 and y1 are the first column and row outside. All zeros is the empty area.
    long x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  };
  // Works only while each shape is marked before it is drawn: pixels set outside m_dirty would
  // survive here and show up in a later clip. A row is width * 4 bytes, as 32-bit rows need no
  // padding.
  void ClearScratch() {
    for (long y = m_dirty.y0; y < m_dirty.y1; ++y)
      std::memset(m_bits + (size_t(y) * m_page->width + size_t(m_dirty.x0)) * 4, 0, size_t(m_dirty.x1 - m_dirty.x0) * 4);
    m_dirty = Area{};
  }
  // Adds the area (clamped to the page) to the part of the scratch that holds a shape.
  void Mark(double x0, double y0, double x1, double y1) {
    Area a{std::max(0L, static_cast<long>(std::floor(x0))), std::max(0L, static_cast<long>(std::floor(y0))),
           std::min<long>(m_page->width, static_cast<long>(std::ceil(x1)) + 1),
           std::min<long>(m_page->height, static_cast<long>(std::ceil(y1)) + 1)};
    // A shape wholly off the page leaves the area as it was.
    if (a.x1 <= a.x0 || a.y1 <= a.y0) return;
    // An empty area is replaced, not joined, since its zeros would stretch the union to the page's
    // top left corner.
    if (m_dirty.x1 <= m_dirty.x0) {
      m_dirty = a;
      return;
    }
    m_dirty = Area{std::min(m_dirty.x0, a.x0), std::min(m_dirty.y0, a.y0), std::max(m_dirty.x1, a.x1),
                   std::max(m_dirty.y1, a.y1)};
  }
  void DrawFigures(const std::vector<Figure>& figures, bool fill, int fillMode);
  void StrokeFigures(const std::vector<Figure>& figures);
  void Composite(const Source& source, const std::function<bool(uint32_t, uint32_t, uint8_t*)>* pixel = nullptr);
  bool BrushColor(const Source& s, uint32_t x, uint32_t y, uint8_t* rgb) const;
  void ApplyClip(const std::vector<Figure>& figures, int region, bool intersect);
  void DrawImage(const Raster& r);
  bool RasterPixel(const Raster& r, uint32_t sx, uint32_t sy, uint8_t* rgb) const;
  std::string DrawText(const Operator& op);
  bool LoadGlyph(const Font& font, uint16_t index, Glyph* glyph, int depth = 0) const;
  const Font* PrinterFont(const std::string& name);
  Source SourceOf(const Operator& op) const;

  double m_dpi;
  double m_scale = 1;  // device pixels per user unit
  Pt m_origin;
  double m_pageScaleX = 1, m_pageScaleY = 1;
  std::vector<Page>* m_pages = nullptr;
  // Points into the caller's vector and is null between pages, which is how Do tells whether
  // drawing operators apply. It stays valid because Run reserves the space beforehand.
  Page* m_page = nullptr;
  HDC m_dc = nullptr;
  HBITMAP m_dib = nullptr;
  HGDIOBJ m_oldBitmap = nullptr;
  // Memory owned by m_dib, so it goes when the bitmap is deleted. Four bytes a pixel; the first
  // alone is tested.
  uint8_t* m_bits = nullptr;
  Area m_dirty;
  Area m_figureBox;  // device extent of the figures DrawFigures drew last
  // One byte a pixel, laid out like the page; nonzero lets paint through.
  std::vector<uint8_t> m_clip;

  std::vector<Figure> m_path;
  Pt m_cursor;
  bool m_hasCursor = false;
  Source m_brush, m_pen;
  int m_fillMode = 0, m_clipMode = 0, m_cap = 0, m_join = 0;
  double m_penWidth = 1;
  std::vector<double> m_dashes;  // user units; empty: solid
  // 252 is the ROP for brush OR source. A plain shape has source 0, so the result is simply the
  // brush's colour.
  uint8_t m_rop = 252;
  int m_colorSpace = kGraySpace;
  std::vector<uint8_t> m_palette;
  std::map<int, Pattern> m_patterns;
  std::map<std::string, Font> m_fonts;
  std::map<std::string, Font> m_printerFonts;  // stand-ins by name; unitsPerEm 0: none
  std::string m_fontName;
  double m_charSize = 0, m_charScaleX = 1, m_charScaleY = 1, m_charAngle = 0;
  // The font named by the last header or character download operator; the operators that carry the
  // data do not repeat the name.
  std::string m_downloading;
  Raster m_raster;
  bool m_inPattern = false;
};

// The old bitmap goes back first, because GDI does not delete a bitmap that is still selected into
// a device context. Setting the members to null lets EndPage, the next BeginPage and the
// destructor each call this without a double release.
void Renderer::Release() {
  if (m_dc) {
    if (m_oldBitmap) SelectObject(m_dc, m_oldBitmap);
    DeleteDC(m_dc);
  }
  if (m_dib) DeleteObject(m_dib);
  m_dc = nullptr;
  m_dib = nullptr;
  m_oldBitmap = nullptr;
  m_bits = nullptr;
}

// Page sizes in inches by the format's MediaSize enumeration and names.
bool MediaInches(const Operator& op, double* w, double* h) {
  // The size comes as a number (C0) or as a name (C8). One that is not in the table is drawn as
  // Letter; the answer is false only when the attribute is absent, and then the caller's own
  // defaults stand.
  const Value* size = op.Find(37);
  if (!size) return false;
  struct {
    int code;
    const char* name;
    double w, h;
  } table[] = {{0, "LETTER", 8.5, 11},     {1, "LEGAL", 8.5, 14},    {2, "A4", 8.2677, 11.6929},
               {3, "EXEC", 7.25, 10.5},    {4, "LEDGER", 11, 17},    {5, "A3", 11.6929, 16.5354},
               {16, "A5", 5.8268, 8.2677}, {17, "A6", 4.1339, 5.8268}};
  for (const auto& row : table)
    if ((size->tag == 0xC0 && size->At(0) == row.code) || (size->tag == 0xC8 && size->Text() == row.name)) {
      *w = row.w;
      *h = row.h;
      return true;
    }
  *w = 8.5;
  *h = 11;
  return true;
}

void Renderer::BeginPage(const Operator& op) {
  double w = 8.5, h = 11;
  if (const Value* custom = op.Find(47)) {
    // Units are inches, millimetres or tenths of a millimetre: 2100 tenths / 254 gives 8.27
    // inches.
    double units = op.Number(48) == 0 ? 1 : op.Number(48) == 1 ? 25.4 : 254;
    w = custom->At(0) / units;
    h = custom->At(1) / units;
  } else {
    MediaInches(op, &w, &h);
  }
  // The two landscape orientations swap the sides, so Letter becomes 11 x 8.5.
  if (op.Number(40) == 1 || op.Number(40) == 3) std::swap(w, h);
  m_pages->push_back(Page{});
  m_page = &m_pages->back();
  m_page->width = static_cast<uint32_t>(std::lround(w * m_dpi));
  m_page->height = static_cast<uint32_t>(std::lround(h * m_dpi));
  m_page->rgb.assign(size_t{m_page->width} * m_page->height * 3, 255);
  m_clip.assign(size_t{m_page->width} * m_page->height, 1);
  // Frees the former page's objects before their handles are overwritten.
  Release();
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = static_cast<LONG>(m_page->width);
  // A negative height makes the bitmap top-down, so a pixel has the same index in the scratch, the
  // clip mask and the page.
  info.bmiHeader.biHeight = -static_cast<LONG>(m_page->height);
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  // A new device context holds a white brush, which is why FillPath leaves nonzero bytes for
  // Composite without any brush being selected.
  m_dc = CreateCompatibleDC(nullptr);
  void* bits = nullptr;
  m_dib = CreateDIBSection(m_dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  m_bits = static_cast<uint8_t*>(bits);
  // Marks the whole bitmap as used, so the first ClearScratch wipes all of it.
  m_dirty = Area{0, 0, long(m_page->width), long(m_page->height)};
  m_oldBitmap = SelectObject(m_dc, m_dib);
  // Graphics state falls back to its defaults with each page. Patterns and fonts are left alone:
  // they can be defined before the page and serve later ones.
  m_path.clear();
  m_hasCursor = false;
  m_origin = {};
  m_pageScaleX = m_pageScaleY = 1;
  m_brush = Source{};
  m_pen = Source{};
  m_fillMode = m_clipMode = m_cap = m_join = 0;
  m_penWidth = 1;
  m_dashes.clear();
  m_rop = 252;
  m_colorSpace = kGraySpace;
  m_fontName.clear();
  m_charScaleX = m_charScaleY = 1;
  m_charAngle = 0;
}

void Renderer::AddEllipseArc(Pt c, double rx, double ry, double from, double sweep, bool connect) {
  // 64 steps to a full turn and never fewer than 8: a quarter turn gets 0.25 * 64 = 16.
  int steps = std::max(8, static_cast<int>(std::fabs(sweep) / (2 * kPi) * 64));
  for (int i = 0; i <= steps; ++i) {
    double a = from + sweep * i / steps;
    Pt p{c.x + rx * std::cos(a), c.y - ry * std::sin(a)};  // counter-clockwise as seen on the page
    // Without connect the arc starts a figure of its own; with it, a line leads from the current
    // point to the arc, as the pie needs from its centre.
    if (i == 0 && !connect)
      MoveTo(p);
    else
      LineTo(p);
  }
}

void Renderer::DrawFigures(const std::vector<Figure>& figures, bool fill, int fillMode) {
  ClearScratch();
  // Starts inside out, so that x1 < x0 still holds at the end when there were no points.
  double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
  auto extend = [&](Pt p) {
    x0 = std::min(x0, p.x);
    y0 = std::min(y0, p.y);
    x1 = std::max(x1, p.x);
    y1 = std::max(y1, p.y);
  };
  for (const Figure& f : figures) {
    extend(Device(f.start));
    for (const Segment& seg : f.segments) {
      extend(Device(seg.end));
      // A Bezier curve stays within the hull of its end and control points, so including the
      // control points bounds it without finding its extremes.
      if (seg.curve) {
        extend(Device(seg.c1));
        extend(Device(seg.c2));
      }
    }
  }
  if (x1 >= x0) {
    // The margin of 2 pixels covers the rounding of the points.
    Mark(x0 - 2, y0 - 2, x1 + 2, y1 + 2);
    m_figureBox = m_dirty;
  } else {
    m_figureBox = Area{};
  }
  SetPolyFillMode(m_dc, fillMode == 1 ? ALTERNATE : WINDING);
  // Until EndPath the calls only record; no pixel changes before the caller fills or strokes.
  BeginPath(m_dc);
  for (const Figure& f : figures) {
    Pt s = Device(f.start);
    MoveToEx(m_dc, static_cast<int>(std::lround(s.x)), static_cast<int>(std::lround(s.y)), nullptr);
    for (const Segment& seg : f.segments) {
      Pt e = Device(seg.end);
      if (seg.curve) {
        Pt a = Device(seg.c1), b = Device(seg.c2);
        POINT pts[3] = {{static_cast<LONG>(std::lround(a.x)), static_cast<LONG>(std::lround(a.y))},
                        {static_cast<LONG>(std::lround(b.x)), static_cast<LONG>(std::lround(b.y))},
                        {static_cast<LONG>(std::lround(e.x)), static_cast<LONG>(std::lround(e.y))}};
        // Continues from the current position, so only the two control points and the end are
        // passed.
        PolyBezierTo(m_dc, pts, 3);
      } else {
        ::LineTo(m_dc, static_cast<int>(std::lround(e.x)), static_cast<int>(std::lround(e.y)));
      }
    }
    // Filling treats an open figure as closed anyway. For a stroke, closing adds a visible side
    // and a join, so it is done only where the stream closed the figure.
    if (f.closed || fill) CloseFigure(m_dc);
  }
  EndPath(m_dc);
}

void Renderer::StrokeFigures(const std::vector<Figure>& figures) {
  // The path is recorded again even if the same figures were just filled, because FillPath uses up
  // the path in the device context.
  DrawFigures(figures, false, 0);
  static const DWORD caps[] = {PS_ENDCAP_FLAT, PS_ENDCAP_ROUND, PS_ENDCAP_SQUARE, PS_ENDCAP_ROUND};
  static const DWORD joins[] = {PS_JOIN_MITER, PS_JOIN_ROUND, PS_JOIN_BEVEL, PS_JOIN_BEVEL};
  LOGBRUSH lb{BS_SOLID, RGB(255, 255, 255), 0};
  // At least one pixel, so that a hairline survives a low resolution: 1 unit of 600 an inch at 100
  // dpi would round to 0.
  auto width = static_cast<DWORD>(std::max(1.0, std::lround(m_penWidth * m_scale * m_pageScaleX) * 1.0));
  // Dashes from the start of each figure (the dash offset is not applied).
  std::vector<DWORD> style;
  for (double d : m_dashes) style.push_back(static_cast<DWORD>(std::max(1L, std::lround(d * m_scale * m_pageScaleX))));
  const DWORD kind = style.empty() ? PS_SOLID : PS_USERSTYLE;
  HPEN pen = ExtCreatePen(PS_GEOMETRIC | kind | caps[m_cap & 3] | joins[m_join & 3], width, &lb,
                          static_cast<DWORD>(style.size()), style.empty() ? nullptr : style.data());
  // Miter joins may reach far beyond the points: the whole page.
  if (m_figureBox.x1 > m_figureBox.x0) Mark(0, 0, m_page->width, m_page->height);
  HGDIOBJ old = SelectObject(m_dc, pen);
  StrokePath(m_dc);
  // The pen must be out of the device context before it is deleted.
  SelectObject(m_dc, old);
  DeleteObject(pen);
}

// The ROP is a truth table: bit k holds the result for brush = bit 2 of k, source = bit 1 and
// destination = bit 0. For 0x5A the set bits are 1, 3, 4 and 6, which is brush XOR destination, so
// p = 0xF0 over d = 0xFF gives 0x0F.
uint8_t Rop3(uint8_t rop, uint8_t p, uint8_t s, uint8_t d) {
  uint8_t out = 0;
  for (int k = 0; k < 8; ++k) {
    if (!(rop & (1 << k))) continue;
    // Marks the bit positions whose three inputs are exactly combination k; all eight positions
    // are worked out at once.
    uint8_t m = static_cast<uint8_t>(((k & 4) ? p : ~p) & ((k & 2) ? s : ~s) & ((k & 1) ? d : ~d));
    out |= m;
  }
  return out;
}

bool Renderer::BrushColor(const Source& s, uint32_t x, uint32_t y, uint8_t* rgb) const {
  if (s.kind == Source::kNone) return false;
  if (s.kind == Source::kColor) {
    std::memcpy(rgb, s.rgb, 3);
    return true;
  }
  auto it = m_patterns.find(s.patternId);
  // A pattern that is not there or has no width paints nothing.
  if (it == m_patterns.end() || it->second.width == 0) return false;
  const Pattern& p = it->second;
  double cellW = (s.width ? s.width : p.destWidth) * m_scale, cellH = (s.height ? s.height : p.destHeight) * m_scale;
  if (cellW <= 0 || cellH <= 0) return false;
  Pt o = Device(s.origin);
  double fx = std::fmod((x - o.x) / cellW, 1.0), fy = std::fmod((y - o.y) / cellH, 1.0);
  // fmod keeps the sign, so a pixel left of or above the origin has to be wrapped. Three pixels
  // left in a cell of 8 is -0.375, which becomes 0.625 and picks column 5 of 8.
  if (fx < 0) fx += 1;
  if (fy < 0) fy += 1;
  // The limit catches a fraction that rounding has brought up to 1.
  auto px = std::min(p.width - 1, static_cast<uint32_t>(fx * p.width));
  auto py = std::min(p.height - 1, static_cast<uint32_t>(fy * p.height));
  // A pixel that covers several cells of the tile (a page drawn below the printer's
  // resolution) takes their mean, so that a hatch of one-pixel lines keeps its density instead
  // of falling between the pixels.
  const auto nx = static_cast<uint32_t>(std::clamp(std::lround(p.width / cellW), 1L, long(p.width)));
  const auto ny = static_cast<uint32_t>(std::clamp(std::lround(p.height / cellH), 1L, long(p.height)));
  if (nx == 1 && ny == 1) {
    std::memcpy(rgb, &p.rgb[(size_t{py} * p.width + px) * 3], 3);
    return true;
  }
  uint32_t sum[3] = {0, 0, 0};
  for (uint32_t j = 0; j < ny; ++j)
    for (uint32_t i = 0; i < nx; ++i) {
      // The modulo carries the averaging across the tile's edge into its repetition.
      const uint8_t* t = &p.rgb[(size_t{(py + j) % p.height} * p.width + (px + i) % p.width) * 3];
      for (int c = 0; c < 3; ++c) sum[c] += t[c];
    }
  for (int c = 0; c < 3; ++c) rgb[c] = static_cast<uint8_t>(sum[c] / (nx * ny));
  return true;
}

void Renderer::Composite(const Source& source, const std::function<bool(uint32_t, uint32_t, uint8_t*)>* pixel) {
  for (auto y = uint32_t(m_dirty.y0); y < uint32_t(m_dirty.y1); ++y)
    for (auto x = uint32_t(m_dirty.x0); x < uint32_t(m_dirty.x1); ++x) {
      size_t i = size_t{y} * m_page->width + x;
      if (!m_bits[i * 4] || !m_clip[i]) continue;
      uint8_t p[3] = {0, 0, 0}, s[3] = {0, 0, 0};
      // A null brush stops a plain shape but not an image: the image still goes through the ROP,
      // with a brush value of 0.
      if (!BrushColor(source, x, y, p) && !pixel) continue;
      // A pixel the image cannot supply leaves the page as it was.
      if (pixel && !(*pixel)(x, y, s)) continue;
      uint8_t* d = &m_page->rgb[i * 3];
      for (int c = 0; c < 3; ++c) d[c] = Rop3(m_rop, p[c], s[c], d[c]);
    }
}

void Renderer::ApplyClip(const std::vector<Figure>& figures, int region, bool intersect) {
  DrawFigures(figures, true, m_clipMode);
  FillPath(m_dc);
  // Runs over the whole page, not just the drawn area: pixels the shape never reached are zero and
  // so count as outside, which an exterior clip turns into inside.
  for (size_t i = 0; i < m_clip.size(); ++i) {
    bool inside = m_bits[i * 4] != 0;
    if (region == 1) inside = !inside;
    // Intersecting can only narrow the mask; otherwise the new shape replaces whatever clip was in
    // force.
    m_clip[i] = intersect ? (m_clip[i] && inside) : inside;
  }
}

Source Renderer::SourceOf(const Operator& op) const {
  Source s;
  if (op.Find(4) || op.Find(5)) {
    s.kind = Source::kNone;
  } else if (const Value* g = op.Find(9)) {
    // A real level runs from 0 to 1 and is scaled, with the fraction dropped: 0.5 gives 127. A
    // ubyte is taken as it is.
    auto v = static_cast<uint8_t>(g->tag == 0xC5 ? g->At(0) * 255 : g->At(0));
    s.rgb[0] = s.rgb[1] = s.rgb[2] = v;
  } else if (const Value* c = op.Find(11)) {
    for (int k = 0; k < 3; ++k) s.rgb[k] = static_cast<uint8_t>(c->tag == 0xCD ? c->At(k) * 255 : c->At(k));
  } else if (op.Find(8)) {
    s.kind = Source::kPattern;
    s.patternId = static_cast<int>(op.Number(8));
    s.origin = UserPoint(op, 12);
    s.width = op.Number(13, 0);
    s.height = op.Number(13, 1);
  }
  // An operator with none of these attributes yields the default, solid black.
  return s;
}

bool Renderer::RasterPixel(const Raster& r, uint32_t sx, uint32_t sy, uint8_t* rgb) const {
  if (sy >= r.rows.size()) return false;
  const std::vector<uint8_t>& row = r.rows[sy];
  int bits = r.depth == 0 ? 1 : r.depth == 1 ? 4 : 8;
  // Must agree with the row length worked out in Do for the same raster, or samples would be taken
  // from the wrong place.
  int components = (r.mapping == 0 && IsRgbSpace(m_colorSpace)) ? 3 : 1;
  size_t bitAt = size_t{sx} * bits * components;
  auto sample = [&](size_t at) -> uint32_t {
    // Bytes beyond a short row read as 0.
    if (bits == 8) return at / 8 < row.size() ? row[at / 8] : 0;
    size_t byte = at / 8;
    if (byte >= row.size()) return 0;
    // Samples are packed from the high bits down: with 4 bits, pixel 0 has shift 4 and pixel 1
    // shift 0; with 1 bit, pixel 0 has shift 7.
    int shift = 8 - bits - static_cast<int>(at % 8);
    return (row[byte] >> shift) & ((1u << bits) - 1);
  };
  if (r.mapping == 1) {
    uint32_t index = sample(bitAt);
    size_t per = IsRgbSpace(m_colorSpace) ? 3 : 1;
    // An index past the palette's end gives no colour at all.
    if ((index + 1) * per > m_palette.size()) return false;
    for (int c = 0; c < 3; ++c) rgb[c] = m_palette[index * per + (per == 3 ? c : 0)];
    return true;
  }
  uint32_t max = (1u << bits) - 1;
  for (int c = 0; c < 3; ++c) {
    uint32_t v = sample(bitAt + size_t(components == 3 ? c : 0) * bits);
    // Spreads the sample over 0-255: of 4 bits, 15 becomes 255 and 7 becomes 119.
    rgb[c] = static_cast<uint8_t>(v * 255 / max);
  }
  return true;
}

void Renderer::DrawImage(const Raster& r) {
  Pt a = Device(r.at), b = Device(Pt{r.at.x + r.destWidth, r.at.y + r.destHeight});
  ClearScratch();
  auto x0 = static_cast<long>(std::lround(a.x)), y0 = static_cast<long>(std::lround(a.y));
  auto x1 = static_cast<long>(std::lround(b.x)), y1 = static_cast<long>(std::lround(b.y));
  // The area may be a pixel wider than the image; that does no harm, as its extra pixels stay 0
  // and Composite passes over them.
  Mark(double(x0), double(y0), double(x1), double(y1));
  for (long y = std::max(0L, y0); y < std::min<long>(m_page->height, y1); ++y)
    for (long x = std::max(0L, x0); x < std::min<long>(m_page->width, x1); ++x)
      m_bits[(size_t(y) * m_page->width + size_t(x)) * 4] = 255;
  std::function<bool(uint32_t, uint32_t, uint8_t*)> pixel = [&](uint32_t x, uint32_t y, uint8_t* rgb) {
    // Samples at the middle of the page pixel. A 4-column image drawn 8 pixels wide from x = 0
    // gives 3.5 / 8 * 4 = 1.75 for x = 3, so column 1.
    auto sx = static_cast<uint32_t>((x + 0.5 - a.x) / (b.x - a.x) * r.width);
    auto sy = static_cast<uint32_t>((y + 0.5 - a.y) / (b.y - a.y) * r.height);
    return RasterPixel(r, std::min(sx, r.width - 1), std::min(sy, r.height - 1), rgb);
  };
  // The brush goes along with the image because the ROP may combine the two.
  Composite(m_brush, &pixel);
}

// TrueType outline of a glyph (simple or composite) in font units.
bool Renderer::LoadGlyph(const Font& font, uint16_t index, Glyph* g, int depth) const {
  auto it = font.glyphData.find(index);
  // The depth limit ends a composite glyph that contains itself, directly or through others.
  if (it == font.glyphData.end() || depth > 8) return false;
  sfnt::View d(reinterpret_cast<const uint8_t*>(it->second.data()), it->second.size());
  // Answers true so that a glyph without an outline, such as a space, still moves the cursor by
  // its advance.
  if (d.size() < 10) return true;  // an empty glyph
  auto contours = sfnt::ReadS16(d, 0);
  // A negative contour count marks a composite: a list of other glyphs, each with an offset and
  // perhaps a scale. Flag 0x20 says that another component follows.
  if (contours < 0) {
    size_t at = 10;
    uint16_t flags;
    do {
      flags = sfnt::ReadU16(d, at);
      uint16_t component = sfnt::ReadU16(d, at + 2);
      at += 4;
      double dx, dy;
      // Flag 1 makes the two offsets 16-bit words; otherwise they are signed bytes.
      if (flags & 1) {
        dx = sfnt::ReadS16(d, at);
        dy = sfnt::ReadS16(d, at + 2);
        at += 4;
      } else {
        dx = static_cast<int8_t>(d[at]);
        dy = static_cast<int8_t>(d[at + 1]);
        at += 2;
      }
      double m[4] = {1, 0, 0, 1};
      if (flags & 8) {
        // Scales are fixed-point numbers with 14 fraction bits, so 16384 stands for 1.0.
        m[0] = m[3] = sfnt::ReadS16(d, at) / 16384.0;
        at += 2;
      } else if (flags & 0x40) {
        m[0] = sfnt::ReadS16(d, at) / 16384.0;
        m[3] = sfnt::ReadS16(d, at + 2) / 16384.0;
        at += 4;
      } else if (flags & 0x80) {
        for (int k = 0; k < 4; ++k) m[k] = sfnt::ReadS16(d, at + 2 * k) / 16384.0;
        at += 8;
      }
      Glyph part;
      if (!LoadGlyph(font, component, &part, depth + 1)) return false;
      for (size_t c = 0; c < part.contours.size(); ++c) {
        for (Pt& p : part.contours[c]) p = {m[0] * p.x + m[2] * p.y + dx, m[1] * p.x + m[3] * p.y + dy};
        g->contours.push_back(part.contours[c]);
        g->onCurve.push_back(part.onCurve[c]);
      }
    } while (flags & 0x20);
    return true;
  }
  std::vector<uint16_t> ends;
  for (int c = 0; c < contours; ++c) ends.push_back(sfnt::ReadU16(d, 10 + 2 * size_t(c)));
  // The table lists the last point of each contour, so the final entry plus one is the number of
  // points.
  size_t n = contours ? size_t{ends.back()} + 1 : 0;
  size_t at = 10 + 2 * size_t(contours);
  // Steps over the hinting instructions, a 16-bit length and that many bytes, which the outline
  // does not need.
  at += 2 + sfnt::ReadU16(d, at);
  std::vector<uint8_t> flags;
  while (flags.size() < n && at < d.size()) {
    uint8_t f = d[at++];
    flags.push_back(f);
    // Bit 8 says that the next byte counts further points with the same flags.
    if (f & 8 && at < d.size()) {
      uint8_t repeat = d[at++];
      for (int k = 0; k < repeat; ++k) flags.push_back(f);
    }
  }
  if (flags.size() < n) return false;
  std::vector<Pt> pts(n);
  double v = 0;
  for (size_t i = 0; i < n; ++i) {
    // Coordinates are stored as differences. Bit 2 means one byte, with bit 16 as its sign;
    // without bit 2, bit 16 means no change and no bytes, and otherwise a signed word follows.
    if (flags[i] & 2) {
      v += (flags[i] & 16) ? d[at] : -d[at];
      at += 1;
    } else if (!(flags[i] & 16)) {
      v += sfnt::ReadS16(d, at);
      at += 2;
    }
    pts[i].x = v;
  }
  // All x values come before the first y, so the y pass goes on from where the x pass stopped,
  // with flag bits 4 and 32 in the parts of 2 and 16.
  v = 0;
  for (size_t i = 0; i < n; ++i) {
    if (flags[i] & 4) {
      v += (flags[i] & 32) ? d[at] : -d[at];
      at += 1;
    } else if (!(flags[i] & 32)) {
      v += sfnt::ReadS16(d, at);
      at += 2;
    }
    pts[i].y = v;
  }
  size_t first = 0;
  for (uint16_t end : ends) {
    g->contours.emplace_back(pts.begin() + first, pts.begin() + end + 1);
    std::vector<bool> on;
    for (size_t i = first; i <= end; ++i) on.push_back(flags[i] & 1);
    g->onCurve.push_back(on);
    first = end + 1;
  }
  return true;
}

// A printer-resident font, drawn with an installed face of the same metrics: Courier with
// Liberation Mono, Times with Liberation Serif, any other with Liberation Sans. Its characters
// are the face's glyphs of the codes 32-255 taken as Latin-1. Null when the face's file cannot
// be read.
const Font* Renderer::PrinterFont(const std::string& name) {
  // A failure is remembered too, so a font file that cannot be used is not opened again for each
  // text operator.
  if (auto it = m_printerFonts.find(name); it != m_printerFonts.end())
    return it->second.unitsPerEm ? &it->second : nullptr;
  Font& font = m_printerFonts[name];
  // Stays 0 until everything has been read, so each early return below leaves the entry marked as
  // unusable.
  font.unitsPerEm = 0;
  const char16_t* face = name.rfind("Courier", 0) == 0              ? u"Liberation Mono"
                         : name.find("Times") != std::string::npos ? u"Liberation Serif"
                                                                    : u"Liberation Sans";
  FILE* f = std::fopen(platform::FontFileForFace(face).c_str(), "rb");
  if (!f) return nullptr;
  sfnt::Bytes file;
  uint8_t chunk[65536];
  for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, f)) > 0;) file.insert(file.end(), chunk, chunk + n);
  std::fclose(f);
  const sfnt::View v(file.data(), file.size());
  const sfnt::Bytes head = sfnt::CopyTable(v, sfnt::MakeTag("head")), hhea = sfnt::CopyTable(v, sfnt::MakeTag("hhea"));
  const sfnt::Bytes hmtx = sfnt::CopyTable(v, sfnt::MakeTag("hmtx")), maxp = sfnt::CopyTable(v, sfnt::MakeTag("maxp"));
  const sfnt::Bytes loca = sfnt::CopyTable(v, sfnt::MakeTag("loca")), glyf = sfnt::CopyTable(v, sfnt::MakeTag("glyf"));
  const sfnt::Bytes cmap = sfnt::CopyTable(v, sfnt::MakeTag("cmap"));
  if (head.size() < 54 || maxp.size() < 6 || loca.empty() || glyf.empty() || cmap.empty()) return nullptr;
  const bool longOffsets = sfnt::ReadS16(head, 50) != 0;
  auto offset = [&](uint32_t g) -> size_t {
    // Short offsets are stored halved.
    return longOffsets ? sfnt::ReadU32(loca, 4 * size_t{g}) : 2 * size_t{sfnt::ReadU16(loca, 2 * size_t{g})};
  };
  const uint16_t glyphs = sfnt::ReadU16(maxp, 4);
  // The length of a glyph is the distance to the next offset, so entry g + 1 has to lie within the
  // table as well.
  for (uint32_t g = 0; g < glyphs && (longOffsets ? 4 : 2) * (size_t{g} + 2) <= loca.size(); ++g) {
    const size_t from = offset(g), to = offset(g + 1);
    if (from <= to && to <= glyf.size())
      font.glyphData[uint16_t(g)].assign(reinterpret_cast<const char*>(glyf.data()) + from, to - from);
  }
  // Each character is stored in the layout of a downloaded class 0 character, four bytes and then
  // the glyph index high byte first, so DrawText needs no special case. Codes without a glyph are
  // left out.
  for (uint32_t code = 32; code < 256; ++code)
    if (const uint16_t g = sfnt::CmapGlyphOf(cmap, code))
      font.charsByCode[uint16_t(code)] = std::string{0, 0, 0, 0, char(g >> 8), char(g & 0xFF)};
  font.hhea.assign(hhea.begin(), hhea.end());
  font.hmtx.assign(hmtx.begin(), hmtx.end());
  font.unitsPerEm = sfnt::ReadU16(head, 18) ? sfnt::ReadU16(head, 18) : 2048;
  return &font;
}

std::string Renderer::DrawText(const Operator& op) {
  // A downloaded font comes before a printer font of the same name.
  auto f = m_fonts.find(m_fontName);
  const Font* printerFont = f == m_fonts.end() ? PrinterFont(m_fontName) : nullptr;
  if (f == m_fonts.end() && !printerFont) return "";
  const Font& font = printerFont ? *printerFont : f->second;
  const Value* codes = op.Find(171);
  const Value* xs = op.Find(175);
  const Value* ys = op.Find(176);
  double em = m_charSize;
  double cosA = std::cos(m_charAngle * kPi / 180), sinA = std::sin(m_charAngle * kPi / 180);
  for (size_t i = 0; i < codes->numbers.size(); ++i) {
    auto code = static_cast<uint16_t>(codes->At(i));
    auto ch = font.charsByCode.find(code);
    double advance = 0;
    if (ch != font.charsByCode.end()) {
      const std::string& c = ch->second;
      if (font.bitmap && c.size() >= 10) {
        // Numbers inside font data stand high byte first, unlike those of the stream around them.
        auto s16 = [&](size_t at) { return static_cast<int16_t>(static_cast<uint8_t>(c[at]) << 8 | static_cast<uint8_t>(c[at + 1])); };
        int left = s16(2), top = s16(4), w = s16(6), h = s16(8);
        // Rows are padded to whole bytes: 8 columns take 1 byte, 9 take 2.
        size_t rowBytes = (size_t(std::max(w, 0)) + 7) / 8;
        ClearScratch();
        {
          Pt a = Device(Pt{m_cursor.x + left, m_cursor.y - top});
          Pt b = Device(Pt{m_cursor.x + left + w, m_cursor.y - top + h});
          Mark(std::min(a.x, b.x) - 1, std::min(a.y, b.y) - 1, std::max(a.x, b.x) + 1, std::max(a.y, b.y) + 1);
        }
        for (int y = 0; y < h; ++y)
          for (int x = 0; x < w; ++x) {
            size_t at = 10 + size_t(y) * rowBytes + size_t(x) / 8;
            if (at >= c.size() || !(static_cast<uint8_t>(c[at]) & (0x80 >> (x % 8)))) continue;
            // One glyph dot is a square of one user unit. Rounding both of its edges, not its
            // size, makes neighbouring dots share an edge, so there are neither gaps nor overlaps
            // at uneven scales.
            Pt a = Device(Pt{m_cursor.x + left + x, m_cursor.y - top + y});
            Pt b = Device(Pt{m_cursor.x + left + x + 1, m_cursor.y - top + y + 1});
            for (long py = std::lround(a.y); py < std::lround(b.y); ++py)
              for (long px = std::lround(a.x); px < std::lround(b.x); ++px)
                if (px >= 0 && py >= 0 && px < long(m_page->width) && py < long(m_page->height))
                  m_bits[(size_t(py) * m_page->width + size_t(px)) * 4] = 255;
          }
        Composite(m_brush);
      } else if (!font.bitmap && c.size() >= 6) {
        uint16_t index = static_cast<uint16_t>(static_cast<uint8_t>(c[4]) << 8 | static_cast<uint8_t>(c[5]));
        Glyph g;
        if (LoadGlyph(font, index, &g)) {
          double k = em / font.unitsPerEm;
          std::vector<Figure> figures;
          auto place = [&](Pt p) {
            // Font units have y upward and the page has it downward, hence the minus.
            double x = p.x * k * m_charScaleX, y = -p.y * k * m_charScaleY;
            return Pt{m_cursor.x + x * cosA + y * sinA, m_cursor.y - x * sinA + y * cosA};
          };
          for (size_t ci = 0; ci < g.contours.size(); ++ci) {
            const auto& pts = g.contours[ci];
            const auto& on = g.onCurve[ci];
            size_t n = pts.size();
            if (n == 0) continue;
            // Start at an on-curve point (or the midpoint of two off-curve ones).
            size_t s = 0;
            while (s < n && !on[s]) ++s;
            // When no point is on the curve, s equals n, and the loop below then begins at point
            // 1, which is just what follows the midpoint of points 0 and 1.
            Pt start = s < n ? pts[s] : Pt{(pts[0].x + pts[1 % n].x) / 2, (pts[0].y + pts[1 % n].y) / 2};
            Figure fig{place(start), {}, true};
            Pt prev = start;
            for (size_t j = 1; j <= n; ++j) {
              size_t idx = (s + j) % n;
              if (on[idx]) {
                fig.segments.push_back(Segment{false, {}, {}, place(pts[idx])});
                prev = pts[idx];
              } else {
                size_t nx = (idx + 1) % n;
                // Two off-curve points in a row imply an on-curve point halfway between them.
                Pt end = on[nx] ? pts[nx] : Pt{(pts[idx].x + pts[nx].x) / 2, (pts[idx].y + pts[nx].y) / 2};
                Pt q = pts[idx];
                // Turns the quadratic curve into the cubic one GDI draws: each control point lies
                // two thirds of the way from an end to q. With ends at 0 and 6 and q at 3, they
                // are 2 and 4.
                Pt c1{prev.x + 2.0 / 3 * (q.x - prev.x), prev.y + 2.0 / 3 * (q.y - prev.y)};
                Pt c2{end.x + 2.0 / 3 * (q.x - end.x), end.y + 2.0 / 3 * (q.y - end.y)};
                fig.segments.push_back(Segment{true, place(c1), place(c2), place(end)});
                prev = end;
                // The on-curve point has just been used as this curve's end, so it is passed over.
                if (on[nx]) ++j;
              }
            }
            figures.push_back(fig);
          }
          // Glyphs are filled by the winding rule, whatever fill mode the page has set.
          DrawFigures(figures, true, 0);
          FillPath(m_dc);
          Composite(m_brush);
          // The advance from the header's horizontal metrics.
          sfnt::View hhea(reinterpret_cast<const uint8_t*>(font.hhea.data()), font.hhea.size());
          sfnt::View hmtx(reinterpret_cast<const uint8_t*>(font.hmtx.data()), font.hmtx.size());
          uint16_t metrics = sfnt::ReadU16(hhea, 34);
          // Glyphs beyond the last full metrics record share its advance; a record takes 4 bytes.
          if (metrics) advance = sfnt::ReadU16(hmtx, 4 * size_t(std::min<uint16_t>(index, metrics - 1))) * k * m_charScaleX;
        }
      }
    }
    // Spacing in either direction replaces the font's escapement; an array left out then
    // counts as zeros (a writer leaves out an array of zeros). Without spacing the character
    // moves by its advance along its baseline.
    if (xs || ys) {
      m_cursor.x += xs ? xs->At(i) : 0;
      m_cursor.y += ys ? ys->At(i) : 0;
    } else {
      m_cursor.x += advance * cosA;
      m_cursor.y -= advance * sinA;
    }
  }
  return "";
}

// The first switch holds the operators that work without an open page: session, fonts, patterns
// and blocks. The second touches the page or its state and is reached only while one is open.
std::string Renderer::Do(const Operator& op) {
  switch (op.code) {
    case 0x41: {
      double units = op.Number(137);
      // Units per inch: 10 units a millimetre make 254.
      double perInch = op.Number(134) == 0 ? units : op.Number(134) == 1 ? units * 25.4 : units * 254;
      m_scale = m_dpi / (perInch > 0 ? perInch : 600);
      return "";
    }
    case 0x43: BeginPage(op); return "";
    case 0x44: m_page = nullptr; Release(); return "";
    case 0x4F: m_downloading = op.Find(168)->Text(); m_fonts[m_downloading] = Font{}; m_fonts[m_downloading].header.format = 0; return "";
    case 0x50: m_fonts[m_downloading].charsByCode[0xFFFE] += op.data; return "";  // header bytes gathered aside
    case 0x51: {
      Font& font = m_fonts[m_downloading];
      std::string bytes = font.charsByCode[0xFFFE];
      // Taken out again so that the header bytes cannot be drawn as a character of that code.
      font.charsByCode.erase(0xFFFE);
      if (std::string e = ParseFontHeader(bytes, &font.header); !e.empty()) return e;
      font.bitmap = font.header.scaling == 254;
      if (!font.bitmap) {
        const std::string& gt = font.header.segments["GT"];
        sfnt::View v(reinterpret_cast<const uint8_t*>(gt.data()), gt.size());
        sfnt::Bytes head = sfnt::CopyTable(v, sfnt::MakeTag("head"));
        sfnt::Bytes hhea = sfnt::CopyTable(v, sfnt::MakeTag("hhea"));
        sfnt::Bytes hmtx = sfnt::CopyTable(v, sfnt::MakeTag("hmtx"));
        // The em size is a divisor later, so 0 is replaced by 2048.
        font.unitsPerEm = sfnt::ReadU16(head, 18) ? sfnt::ReadU16(head, 18) : 2048;
        font.hhea.assign(hhea.begin(), hhea.end());
        font.hmtx.assign(hmtx.begin(), hmtx.end());
      }
      return "";
    }
    case 0x52: m_downloading = op.Find(168)->Text(); return "";
    case 0x53: {
      Font& font = m_fonts[m_downloading];
      auto code = static_cast<uint16_t>(op.Number(162));
      // Code 0xFFFF marks a glyph without a code of its own: it is stored by index only, for
      // composites to use.
      if (code != 0xFFFF) font.charsByCode[code] = op.data;
      if (!font.bitmap && op.data.size() >= 6) {
        size_t at = op.data[1] == 1 ? 8 : 4;  // class 1 carries the metrics first
        uint16_t index = static_cast<uint16_t>(static_cast<uint8_t>(op.data[at]) << 8 | static_cast<uint8_t>(op.data[at + 1]));
        font.glyphData[index] = op.data.substr(at + 2);
        if (op.data[1] == 1 && code != 0xFFFF) {
          std::string& c = font.charsByCode[code];
          // Drops the metrics between the first four bytes and the index, which moves the index
          // from byte 8 to byte 4, where DrawText looks for it.
          c = op.data.substr(0, 4) + op.data.substr(at, std::string::npos);  // as class 0 for drawing
        }
      }
      return "";
    }
    case 0x55: m_fonts.erase(op.Find(168)->Text()); return "";
    case 0xB3:
      m_raster = Raster{};
      m_raster.depth = static_cast<uint8_t>(op.Number(98));
      m_raster.mapping = static_cast<uint8_t>(op.Number(100));
      m_raster.width = static_cast<uint32_t>(op.Number(108));
      m_raster.height = static_cast<uint32_t>(op.Number(107));
      m_raster.destWidth = op.Number(103, 0);
      m_raster.destHeight = op.Number(103, 1);
      m_raster.patternId = static_cast<int>(op.Number(105));
      m_inPattern = true;
      return "";
    case 0xB1:
    case 0xB4: {
      int bits = m_raster.depth == 0 ? 1 : m_raster.depth == 1 ? 4 : 8;
      int components = m_raster.mapping == 0 && IsRgbSpace(m_colorSpace) ? 3 : 1;
      // Rounded up to whole bytes: 10 pixels of 1 bit take 2.
      uint32_t rowBytes = (m_raster.width * bits * components + 7) / 8;
      return DecodeBlock(static_cast<uint8_t>(op.Number(101)), op.data, rowBytes,
                         static_cast<uint32_t>(op.Number(99)), &m_raster.seed, &m_raster.rows);
    }
    case 0xB5: {
      Pattern p;
      p.width = m_raster.width;
      p.height = m_raster.height;
      p.destWidth = m_raster.destWidth;
      p.destHeight = m_raster.destHeight;
      // Starts white, which stays wherever RasterPixel has no colour to give.
      p.rgb.resize(size_t{p.width} * p.height * 3, 255);
      for (uint32_t y = 0; y < p.height; ++y)
        for (uint32_t x = 0; x < p.width; ++x) RasterPixel(m_raster, x, y, &p.rgb[(size_t{y} * p.width + x) * 3]);
      m_patterns[m_raster.patternId] = std::move(p);
      m_inPattern = false;
      return "";
    }
    default: break;
  }
  if (!m_page) return "";
  switch (op.code) {
    case 0x6A: {
      m_colorSpace = static_cast<int>(op.Number(3));
      // Set and never taken back: one RGB colour space makes it a colour page, even if grey
      // follows.
      if (IsRgbSpace(m_colorSpace)) m_page->colour = true;
      const Value* palette = op.Find(6);
      m_palette = palette ? std::vector<uint8_t>(palette->raw.begin(), palette->raw.end()) : std::vector<uint8_t>{};
      return "";
    }
    case 0x63: m_brush = SourceOf(op); return "";
    case 0x79: m_pen = SourceOf(op); return "";
    case 0x7B: m_rop = static_cast<uint8_t>(op.Number(44)); return "";
    case 0x6E: m_fillMode = static_cast<int>(op.Number(70)); return "";
    case 0x7F: m_clipMode = static_cast<int>(op.Number(84)); return "";
    case 0x71: m_cap = static_cast<int>(op.Number(71)); return "";
    case 0x72: m_join = static_cast<int>(op.Number(72)); return "";
    case 0x7A: m_penWidth = op.Number(75); return "";
    case 0x70:
      // Emptied first, so an operator without a dash array goes back to a solid line.
      m_dashes.clear();
      if (const Value* d = op.Find(74))
        for (size_t i = 0; i < d->numbers.size(); ++i) m_dashes.push_back(d->At(i));
      return "";
    case 0x75: m_origin = {op.Number(42, 0), op.Number(42, 1)}; return "";
    case 0x77: m_pageScaleX = op.Number(43, 0); m_pageScaleY = op.Number(43, 1); return "";
    case 0x74: m_origin = {}; m_pageScaleX = m_pageScaleY = 1; return "";
    case 0x6F: m_fontName = op.Find(168)->Text(); m_charSize = op.Number(166); return "";
    case 0x65: m_charScaleX = op.Number(164, 0); m_charScaleY = op.Number(164, 1); return "";
    case 0x64: m_charAngle = op.Number(161); return "";
    case 0x6B: MoveTo(UserPoint(op, 76)); return "";
    case 0x6C: MoveTo(Pt{m_cursor.x + op.Number(76, 0), m_cursor.y + op.Number(76, 1)}); return "";
    case 0x85: m_path.clear(); return "";
    case 0x84:
      if (!m_path.empty()) {
        m_path.back().closed = true;
        m_cursor = m_path.back().start;
      }
      return "";
    case 0x9B:
    case 0x9D: {
      bool rel = op.code == 0x9D;
      if (op.hasData) {
        size_t n = static_cast<size_t>(op.Number(77));
        // Types 0 and 1 take two bytes a point, the others four.
        bool bytes = op.Number(80) <= 1;
        for (size_t i = 0; i < n; ++i) {
          double x, y;
          if (bytes) {
            x = static_cast<int8_t>(op.data[2 * i]);
            y = static_cast<int8_t>(op.data[2 * i + 1]);
          } else {
            x = static_cast<int16_t>(static_cast<uint8_t>(op.data[4 * i]) | static_cast<uint8_t>(op.data[4 * i + 1]) << 8);
            y = static_cast<int16_t>(static_cast<uint8_t>(op.data[4 * i + 2]) | static_cast<uint8_t>(op.data[4 * i + 3]) << 8);
          }
          // LineTo moves the cursor, so relative points add up: from (100, 100), the bytes 0A F6
          // 7F 00 lead to (110, 90) and then (237, 90).
          LineTo(rel ? Pt{m_cursor.x + x, m_cursor.y + y} : Pt{x, y});
        }
      } else {
        Pt e = UserPoint(op, 69);
        LineTo(rel ? Pt{m_cursor.x + e.x, m_cursor.y + e.y} : e);
      }
      return "";
    }
    case 0x93:
    case 0x95: {
      Pt a = UserPoint(op, 81), b = UserPoint(op, 82), e = UserPoint(op, 69);
      if (op.code == 0x95) {
        // Each point counts from the one before it: from (10, 10), the values (5, 0), (5, 5) and
        // (0, 5) give (15, 10), (20, 15) and (20, 20).
        Pt o = m_cursor;
        a = {o.x + a.x, o.y + a.y};
        b = {a.x + b.x, a.y + b.y};
        e = {b.x + e.x, b.y + e.y};
      }
      CurveTo(a, b, e);
      return "";
    }
    case 0xA0:
    case 0xA1:
    case 0x99:
    case 0x91:
    case 0x97:
    case 0x9F: {
      double l = op.Number(66, 0), t = op.Number(66, 1), r = op.Number(66, 2), b = op.Number(66, 3);
      // This operator paints a rectangle at once and replaces the path; 0xA1 only adds the
      // rectangle to it.
      if (op.code == 0xA0) m_path.clear();
      if (op.code == 0xA0 || op.code == 0xA1) {
        MoveTo({l, t});
        LineTo({r, t});
        LineTo({r, b});
        LineTo({l, b});
        m_path.back().closed = true;
        m_cursor = {l, t};
        if (op.code == 0xA0) {
          // The brush comes first, so that the pen's line lies over the edge of the filling.
          if (m_brush.kind != Source::kNone) {
            DrawFigures(m_path, true, m_fillMode);
            FillPath(m_dc);
            Composite(m_brush);
          }
          if (m_pen.kind != Source::kNone) {
            StrokeFigures(m_path);
            Composite(m_pen);
          }
        }
        return "";
      }
      Pt c{(l + r) / 2, (t + b) / 2};
      double rx = (r - l) / 2, ry = (b - t) / 2;
      if (op.code == 0x99) {
        AddEllipseArc(c, rx, ry, 0, 2 * kPi, false);
        m_path.back().closed = true;
        m_cursor = {l, t};
        return "";
      }
      Pt s = UserPoint(op, 79), e = UserPoint(op, 69);
      // The given points need not lie on the ellipse; they only set directions. Weighting by the
      // other radius turns a direction into the ellipse's own angle: with radii 20 and 10, a point
      // 20 right and 10 up gives atan2(200, 200), 45 degrees.
      double a0 = std::atan2(-(s.y - c.y) * rx, (s.x - c.x) * ry), a1 = std::atan2(-(e.y - c.y) * rx, (e.x - c.x) * ry);
      double sweep = a1 - a0;
      // Arcs run counter-clockwise: from 90 to 0 degrees is a sweep of 270. Equal angles make a
      // full turn.
      if (sweep <= 0) sweep += 2 * kPi;
      if (op.code == 0x9F) {
        MoveTo(c);
        AddEllipseArc(c, rx, ry, a0, sweep, true);
        m_path.back().closed = true;
      } else {
        AddEllipseArc(c, rx, ry, a0, sweep, false);
        // The chord closes its arc with a straight line; a plain arc stays open.
        if (op.code == 0x97) m_path.back().closed = true;
      }
      m_cursor = e;
      return "";
    }
    // Painting leaves m_path in place, so the same path can still serve as a clip or be painted
    // again.
    case 0x86:
      if (m_brush.kind != Source::kNone) {
        DrawFigures(m_path, true, m_fillMode);
        FillPath(m_dc);
        Composite(m_brush);
      }
      if (m_pen.kind != Source::kNone) {
        StrokeFigures(m_path);
        Composite(m_pen);
      }
      return "";
    case 0x68: {
      // Built apart from m_path, so a clip rectangle does not disturb the path under construction.
      std::vector<Figure> box;
      double l = op.Number(66, 0), t = op.Number(66, 1), r = op.Number(66, 2), b = op.Number(66, 3);
      box.push_back(Figure{{l, t}, {{false, {}, {}, {r, t}}, {false, {}, {}, {r, b}}, {false, {}, {}, {l, b}}}, true});
      ApplyClip(box, static_cast<int>(op.Number(83)), false);
      return "";
    }
    case 0x62: ApplyClip(m_path, static_cast<int>(op.Number(83)), false); return "";
    case 0x67: ApplyClip(m_path, static_cast<int>(op.Number(83)), true); return "";
    case 0x69: std::fill(m_clip.begin(), m_clip.end(), 1); return "";
    case 0xB0:
      m_raster = Raster{};
      m_raster.depth = static_cast<uint8_t>(op.Number(98));
      m_raster.mapping = static_cast<uint8_t>(op.Number(100));
      m_raster.width = static_cast<uint32_t>(op.Number(108));
      m_raster.height = static_cast<uint32_t>(op.Number(107));
      m_raster.destWidth = op.Number(103, 0);
      m_raster.destHeight = op.Number(103, 1);
      // Fixes the image's corner now; DrawImage runs only at EndImage, once all blocks have
      // arrived.
      m_raster.at = m_cursor;
      return "";
    case 0xB2: DrawImage(m_raster); return "";
    case 0xA8: return DrawText(op);
    default: return "";
  }
}

std::string Renderer::Run(const std::vector<Operator>& ops, std::vector<Page>* pages) {
  m_pages = pages;
  pages->clear();
  // m_page points into this vector while it grows. An operator adds at most one page, so with this
  // much room the vector never moves its pages.
  pages->reserve(ops.size());
  // Stops at the first fault, with the pages begun so far left in the vector; operators are
  // numbered from 0.
  for (size_t i = 0; i < ops.size(); ++i)
    if (std::string e = Do(ops[i]); !e.empty())
      return "op #" + std::to_string(i) + " " + OperatorName(ops[i].code) + ": " + e;
  return "";
}

}  // namespace

std::string Render(const std::vector<Operator>& ops, double dpi, std::vector<Page>* pages) {
  Renderer renderer(dpi);
  return renderer.Run(ops, pages);
}

}  // namespace pxlread
