// The reader's renderer: a small interpreter of the PCL5e and HP-GL/2 commands the writer
// uses, drawing each page into a 32-bit DIB section through the platform's GDI: HP-GL/2
// polylines, polygons and their fills (solid, shading, cross-hatch, user pattern), rectangles,
// circles and wedges; PCL rectangle fills, raster graphics and the glyphs of bitmap soft fonts.
// Labels in the printer's own fonts are not drawn (the reader has no device fonts).
#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "GrayPng.h"
#include "Pcl5ePrintModel.h"
#include "Pcl5eReader.h"

namespace p5read {

bool SavePng(const Page& page, const std::string& path) {
  graypng::Image image;
  image.width = page.width;
  image.height = page.height;
  image.pixels = page.gray;
  return graypng::Write(path, image);
}

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kPlotterUnitsPerInch = 1016.0;
constexpr double kDefaultTopMargin = 0.5;
constexpr double kDefaultVmi = 8;

struct Pt {
  double x = 0, y = 0;
};

struct UserPattern {
  uint32_t width = 0, height = 0;
  double resolution = 300;  // pattern pixels an inch
  std::vector<uint8_t> bits;  // one byte a pixel
};

// A texture: 0 black, 1 white, 2 shading (id the percentage), 3 cross-hatch (id 1-6), 4 user
// pattern (id its number).
struct Texture {
  int type = 0, id = 0;
};

// One line type: its dashes and gaps in page pixels, beginning with a dash; empty for a solid
// line.
struct Dashes {
  std::vector<double> lengths;
  double total = 0;
};

// A scratch 32-bit DIB section of its own DC, top row first, every byte 0 (black); ready()
// false when GDI gives none.
class Scratch {
 public:
  Scratch(int width, int height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    m_dc = CreateCompatibleDC(nullptr);
    void* bits = nullptr;
    m_dib = CreateDIBSection(m_dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    m_bits = static_cast<uint8_t*>(bits);
    if (m_dib && m_bits) {
      m_old = SelectObject(m_dc, m_dib);
      std::memset(m_bits, 0, size_t(width) * size_t(height) * 4);
    }
  }
  ~Scratch() {
    if (m_old) SelectObject(m_dc, m_old);
    if (m_dib) DeleteObject(m_dib);
    if (m_dc) DeleteDC(m_dc);
  }
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;
  bool ready() const { return m_old != nullptr; }
  HDC dc() const { return m_dc; }
  uint8_t* bits() const { return m_bits; }

 private:
  HDC m_dc = nullptr;
  HBITMAP m_dib = nullptr;
  HGDIOBJ m_old = nullptr;
  uint8_t* m_bits = nullptr;
};

class Renderer {
 public:
  Renderer(double dpi, int duplex) : m_dpi(dpi), m_jobDuplex(duplex), m_duplex(duplex) {}
  ~Renderer() { Release(); }
  std::string Run(const std::vector<Item>& items, std::vector<Page>* pages);

 private:
  std::string Command(const Item& item);
  std::string Hpgl(const Item& item);
  void Text(const std::string& bytes);
  void EnsurePage();
  void FinishPage();
  // A form feed: the page is printed and the next one is on the sheet's other side in duplex.
  void EjectPage() {
    FinishPage();
    if (m_duplex != 0) TurnTo(!m_back);
  }
  void Release();
  // PCL units and HP-GL/2 user units to page pixels.
  Pt FromPcl(double x, double y) const {
    return {(m_page.left + x / m_units) * m_dpi, (m_page.top + m_topMargin + y / m_units) * m_dpi};
  }
  Pt ToPcl(Pt pixels) const {
    return {(pixels.x / m_dpi - m_page.left) * m_units, (pixels.y / m_dpi - m_page.top - m_topMargin) * m_units};
  }
  // The page as the page size, orientation and registrations place it; the top margin back at
  // its default.
  void PlaceThePage() {
    m_page = PlaceSide();
    m_topMargin = kDefaultTopMargin;
    ResetPatternReference();
  }
  // The logical page of the side being printed. On the back of a duplex sheet the registration
  // across the binding is mirrored: a positive left offset moves the page left on the back of a
  // long-edge sheet, a positive top offset moves it up on the back of a short-edge one.
  LogicalPage PlaceSide() const {
    const bool mirrorU = m_back && m_duplex == 1, mirrorZ = m_back && m_duplex == 2;
    return PlacePage(m_pageSize, m_orientation, mirrorU ? -m_leftRegistration : m_leftRegistration,
                     mirrorZ ? -m_topRegistration : m_topRegistration);
  }
  // The next page goes on the given side: the logical page moves to that side's place, and the
  // points set on the logical page (the picture frame's anchor, the pattern reference) with it.
  void TurnTo(bool back) {
    m_back = back;
    const LogicalPage next = PlaceSide();
    const double dx = (next.left - m_page.left) * m_dpi, dy = (next.top - m_page.top) * m_dpi;
    m_anchorX += dx, m_anchorY += dy;
    m_patternX += dx, m_patternY += dy;
    m_page = next;
  }
  // The pattern reference point: the cursor's origin (0, 0) until ESC*p#R moves it to the
  // cursor.
  void ResetPatternReference() {
    const Pt origin = FromPcl(0, 0);
    m_patternX = origin.x;
    m_patternY = origin.y;
  }
  double m_patternX = 0, m_patternY = 0;  // pixels
  Pt FromUser(Pt u) const;
  Pt ToUser(Pt pixels) const;
  void FillPixels(int x0, int y0, int x1, int y1, int fillType, int id);
  // The share of a page pixel that a texture makes black.
  double BlackShare(const Texture& t, int x, int y) const;
  // Whether a page pixel is on the logical page (and the paper): PCL5 prints nothing outside
  // the logical page, whatever draws there.
  bool OnLogicalPage(int x, int y) const;
  // A page pixel laid through the print model: sourceBlack the share of it the source inks.
  void Lay(int x, int y, double sourceBlack, const Texture& t, bool patternOpaque);
  void Lay(int x, int y, double sourceBlack) { Lay(x, y, sourceBlack, m_current, m_patternOpaque); }
  Texture HpglFill() const;
  Dashes LineDashes() const;
  void StrokeLine(Pt a, Pt b);
  void StrokeSegment(Pt a, Pt b);
  void FillPolygons(const std::vector<std::vector<Pt>>& polygons, bool winding);
  void StrokePolygons(const std::vector<std::vector<Pt>>& polygons);
  void MoveTo(Pt user, bool penDown);
  void DrawRaster();
  void Raster(int x, int y, uint8_t level);
  // The HP-GL/2 input window in page pixels (IW); vectors and fills stay inside it.
  bool m_windowOn = false;
  double m_wx0 = 0, m_wy0 = 0, m_wx1 = 0, m_wy1 = 0;
  bool InWindow(double x, double y) const {
    return !m_windowOn || (x >= m_wx0 && x <= m_wx1 && y >= m_wy0 && y <= m_wy1);
  }
  bool ClipToWindow(Pt* a, Pt* b) const;
  int m_rop = 252;
  // The print model: transparency modes (ESC*v#N, ESC*v#O: 0 transparent, 1 opaque), the
  // current pattern (ESC*v#T with the area fill id then in force), HP-GL/2's transparency
  // mode (TR1 transparent) and screened vectors (SV).
  bool m_sourceOpaque = false, m_patternOpaque = false, m_hpglTransparent = true;
  Texture m_current;
  int m_screenType = 0, m_screenParam = 0;
  // Line types: the user-defined gaps by index (UL), the selected type (LT; 0 solid), its
  // pattern length and mode (0 percent of the P1-P2 diagonal, 1 millimetres), and how far
  // into its pattern the pen is.
  std::map<int, std::vector<double>> m_userLineTypes;
  int m_lineType = 0, m_lineMode = 0;
  double m_lineLength = 4, m_linePhase = 0;

  double m_dpi;
  std::vector<Page>* m_pages = nullptr;
  std::unique_ptr<Scratch> m_sheet;  // the page being drawn
  uint8_t* m_bits = nullptr;        // its pixels
  uint32_t m_width = 0, m_height = 0;
  bool m_drawn = false;

  // PCL state.
  int m_pageSize = 0, m_orientation = 0;
  double m_leftRegistration = 0, m_topRegistration = 0;  // decipoints
  // Simplex (0) or duplex with long-edge (1) or short-edge (2) binding (ESC&l#S; after a reset
  // the job's PJL setting), and whether the coming page is a sheet's back side.
  int m_jobDuplex = 0, m_duplex = 0;
  bool m_back = false;
  LogicalPage m_page = PlacePage(0, 0, 0, 0);
  double m_topMargin = kDefaultTopMargin;  // inches below the logical page's top
  double m_vmi = kDefaultVmi;              // 1/48 inch
  double m_units = 300;
  double m_curX = 0, m_curY = 0;
  double m_frameW = 0, m_frameH = 0;  // decipoints
  double m_anchorX = 0, m_anchorY = 0;  // pixels
  double m_rectW = 0, m_rectH = 0;      // units
  int m_areaFill = 0;
  int m_patternId = 0;
  std::map<int, UserPattern> m_patterns;
  // Raster.
  int m_rasterRes = 75, m_compression = 0;
  int m_rasterWidth = 0;
  bool m_rasterOn = false;
  double m_rasterX = 0, m_rasterY = 0;
  std::vector<uint8_t> m_seed;
  std::vector<std::vector<uint8_t>> m_rows;
  // Fonts.
  uint32_t m_fontId = 0, m_selected = 0, m_code = 0;
  int m_parsing = 0;
  std::map<uint32_t, std::map<uint32_t, Glyph>> m_glyphs;
  // Font headers by id, and of TrueType fonts the outlines by glyph index, the glyph index of
  // each character code, the rebuilt file and the glyphs drawn at a size.
  std::map<uint32_t, std::string> m_headers;
  CharacterBlocks m_blocks;  // the TrueType character being downloaded
  std::map<uint32_t, std::map<uint16_t, std::string>> m_outlines;
  std::map<uint32_t, std::map<uint32_t, uint16_t>> m_ttCodes;
  std::map<uint32_t, std::string> m_ttFiles;
  std::map<std::tuple<uint32_t, uint16_t, int>, Glyph> m_ttDrawn;
  double m_pointSize = 12;
  double FontResolution(uint32_t id) const;
  void TrueTypeText(const std::string& bytes);
  // HP-GL/2 state.
  Pt m_p1, m_p2;  // plotter units, y up from the frame's bottom
  bool m_scaled = false;
  double m_sx = 1, m_sy = 1, m_xmin = 0, m_ymin = 0;
  Pt m_pen;  // user units
  bool m_penDown = false, m_relative = false, m_savedPenDown = false;
  double m_penWidthMm = 0.35;
  int m_selectedPen = 1;
  int m_fillType = 1, m_fillParam = 0;
  bool m_polygonMode = false;
  std::vector<std::vector<Pt>> m_polygon;  // user units
};

void Renderer::Release() {
  m_sheet.reset();
  m_bits = nullptr;
}

void Renderer::EnsurePage() {
  if (m_sheet) return;
  m_width = static_cast<uint32_t>(std::lround(m_page.width * m_dpi));
  m_height = static_cast<uint32_t>(std::lround(m_page.length * m_dpi));
  m_sheet = std::make_unique<Scratch>(static_cast<int>(m_width), static_cast<int>(m_height));
  // The page is white paper; without a DIB section nothing draws on it.
  m_bits = m_sheet->ready() ? m_sheet->bits() : nullptr;
  if (m_bits) std::memset(m_bits, 255, size_t{m_width} * m_height * 4);
}

void Renderer::FinishPage() {
  EnsurePage();
  Page page;
  page.width = m_width;
  page.height = m_height;
  page.gray.resize(size_t{m_width} * m_height);
  for (size_t i = 0; i < page.gray.size(); ++i) {
    const uint8_t* p = m_bits ? m_bits + i * 4 : nullptr;
    page.gray[i] = p ? static_cast<uint8_t>((p[0] * 2 + p[1] * 9 + p[2] * 5) >> 4) : 255;
  }
  m_pages->push_back(std::move(page));
  Release();
}

Pt Renderer::FromUser(Pt u) const {
  Pt plotter = u;
  if (m_scaled) plotter = {m_p1.x + (u.x - m_xmin) * m_sx, m_p1.y + (u.y - m_ymin) * m_sy};
  const double frameH = m_frameH / 720.0 * m_dpi;
  return {m_anchorX + plotter.x / kPlotterUnitsPerInch * m_dpi, m_anchorY + frameH - plotter.y / kPlotterUnitsPerInch * m_dpi};
}

Pt Renderer::ToUser(Pt pixels) const {
  const double frameH = m_frameH / 720.0 * m_dpi;
  Pt plotter{(pixels.x - m_anchorX) / m_dpi * kPlotterUnitsPerInch,
             (m_anchorY + frameH - pixels.y) / m_dpi * kPlotterUnitsPerInch};
  if (!m_scaled) return plotter;
  return {(plotter.x - m_p1.x) / m_sx + m_xmin, (plotter.y - m_p1.y) / m_sy + m_ymin};
}

// The share of black of a texture at a page pixel: black, white, shading by its percentage,
// the six cross-hatches on a 1/25-inch grid, a user pattern at its own resolution (the pattern
// pixels a page pixel covers, averaged); patterns and hatches tiled from the pattern reference
// point.
double Renderer::BlackShare(const Texture& t, int x, int y) const {
  x -= static_cast<int>(std::lround(m_patternX));
  y -= static_cast<int>(std::lround(m_patternY));
  switch (t.type) {
    case 0: return 1;
    case 1: return 0;
    case 2: return std::clamp(t.id, 0, 100) / 100.0;
    case 3: {
      const int step = std::max(2, static_cast<int>(m_dpi / 25));
      const int px = (x % step + step) % step, py = (y % step + step) % step;
      const bool h = py == 0, v = px == 0, d1 = (px + py) % step == 0, d2 = (px - py + step) % step == 0;
      const int id = t.id;
      const bool on = id == 1 ? h : id == 2 ? v : id == 3 ? d1 : id == 4 ? d2 : id == 5 ? (h || v) : (d1 || d2);
      return on ? 1 : 0;
    }
    case 4: {
      auto it = m_patterns.find(t.id);
      if (it == m_patterns.end() || !it->second.width || !it->second.height) return 0.5;
      const UserPattern& p = it->second;
      const double s = p.resolution / m_dpi;
      const auto x0 = static_cast<int64_t>(std::floor(x * s)), y0 = static_cast<int64_t>(std::floor(y * s));
      const int64_t x1 = std::max(x0 + 1, static_cast<int64_t>(std::floor((x + 1) * s)));
      const int64_t y1 = std::max(y0 + 1, static_cast<int64_t>(std::floor((y + 1) * s)));
      const int64_t w = p.width, h = p.height;
      int black = 0, all = 0;
      for (int64_t py = y0; py < y1; ++py)
        for (int64_t px = x0; px < x1; ++px, ++all)
          black += p.bits[size_t((py % h + h) % h) * p.width + size_t((px % w + w) % w)];
      return double(black) / all;
    }
    default: return 1;
  }
}

bool Renderer::OnLogicalPage(int x, int y) const {
  const auto edge = [this](double inches) { return static_cast<int>(std::lround(inches * m_dpi)); };
  const int right = std::min(static_cast<int>(m_width), edge(m_page.left + m_page.logicalWidth));
  const int bottom = std::min(static_cast<int>(m_height), edge(m_page.top + m_page.length));
  return x >= std::max(0, edge(m_page.left)) && x < right && y >= std::max(0, edge(m_page.top)) && y < bottom;
}

void Renderer::Lay(int x, int y, double sourceBlack, const Texture& t, bool patternOpaque) {
  if (!m_bits || !OnLogicalPage(x, y)) return;
  uint8_t* p = m_bits + (size_t(y) * m_width + size_t(x)) * 4;
  p[0] = p[1] = p[2] = LayPixel(static_cast<uint8_t>(m_rop), m_sourceOpaque, patternOpaque, sourceBlack,
                                BlackShare(t, x, y), p[0]);
  m_drawn = true;
}

// The texture of HP-GL/2 polygon fills (FT): solid (1, 2), shading (10), cross-hatch (21),
// user pattern (22).
Texture Renderer::HpglFill() const {
  switch (m_fillType) {
    case 10: return Texture{2, m_fillParam};
    case 21: return Texture{3, m_fillParam};
    case 22: return Texture{4, m_fillParam};
    default: return Texture{0, 0};
  }
}

// A rectangle fill (a rule, all ink) through its fill type: 0 black, 1 white (the area is
// erased), 2 shading, 3 cross-hatch, 4 user pattern, 5 the current pattern.
void Renderer::FillPixels(int x0, int y0, int x1, int y1, int type, int id) {
  EnsurePage();
  const Texture t = type == 5 ? m_current : Texture{type, id};
  for (int y = std::max(0, y0); y < std::min<int>(y1, static_cast<int>(m_height)); ++y)
    for (int x = std::max(0, x0); x < std::min<int>(x1, static_cast<int>(m_width)); ++x) {
      if (type == 1 && m_bits) {
        if (!OnLogicalPage(x, y)) continue;
        uint8_t* p = m_bits + (size_t(y) * m_width + size_t(x)) * 4;
        p[0] = p[1] = p[2] = 255;
      } else if (type != 1) {
        Lay(x, y, 1, t, m_patternOpaque);
      }
    }
  m_drawn = true;
}

// The part of the segment inside the input window (Liang-Barsky); false when none is.
bool Renderer::ClipToWindow(Pt* a, Pt* b) const {
  if (!m_windowOn) return true;
  double t0 = 0, t1 = 1;
  const double dx = b->x - a->x, dy = b->y - a->y;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {a->x - m_wx0, m_wx1 - a->x, a->y - m_wy0, m_wy1 - a->y};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0) {
      if (q[i] < 0) return false;
      continue;
    }
    const double r = q[i] / p[i];
    if (p[i] < 0) t0 = std::max(t0, r);
    else t1 = std::min(t1, r);
    if (t0 > t1) return false;
  }
  const Pt from = *a;
  *a = Pt{from.x + t0 * dx, from.y + t0 * dy};
  *b = Pt{from.x + t1 * dx, from.y + t1 * dy};
  return true;
}

// The dashes of the selected line type in page pixels: the gaps of its UL definition as
// shares of the pattern length (millimetres, or percent of the P1-P2 diagonal).
Dashes Renderer::LineDashes() const {
  Dashes d;
  auto it = m_userLineTypes.find(std::abs(m_lineType));
  if (m_lineType == 0 || it == m_userLineTypes.end() || m_lineLength <= 0) return d;
  double sum = 0;
  for (double g : it->second) sum += g;
  if (sum <= 0) return d;
  const double diagonal = std::hypot(m_p2.x - m_p1.x, m_p2.y - m_p1.y) / kPlotterUnitsPerInch * 25.4;
  const double millimetres = m_lineMode == 1 ? m_lineLength : m_lineLength / 100 * diagonal;
  const double pixels = millimetres / 25.4 * m_dpi;
  for (double g : it->second) d.lengths.push_back(g / sum * pixels);
  d.total = pixels;
  return d;
}

// A line in the pen's width, cut into the dashes of the line type in force (the pattern runs
// on across the vertices of a line and starts again at a pen-up move).
void Renderer::StrokeLine(Pt a, Pt b) {
  if (m_selectedPen == 0) return;
  const Dashes dashes = LineDashes();
  const double length = std::hypot(b.x - a.x, b.y - a.y);
  if (dashes.lengths.empty() || length <= 0) {
    StrokeSegment(a, b);
    return;
  }
  double at = 0;
  while (at < length) {
    double phase = std::fmod(m_linePhase, dashes.total), start = 0;
    size_t k = 0;
    for (; k + 1 < dashes.lengths.size() && phase >= start + dashes.lengths[k]; ++k) start += dashes.lengths[k];
    const double step = std::max(1e-6, std::min(start + dashes.lengths[k] - phase, length - at));
    if (k % 2 == 0) {
      const double t0 = at / length, t1 = (at + step) / length;
      StrokeSegment(Pt{a.x + (b.x - a.x) * t0, a.y + (b.y - a.y) * t0}, Pt{a.x + (b.x - a.x) * t1, a.y + (b.y - a.y) * t1});
    }
    at += step;
    m_linePhase += step;
  }
}

// One straight piece drawn by GDI into a mask of its own box, then laid on the page through
// the screened-vector texture.
void Renderer::StrokeSegment(Pt a, Pt b) {
  if (!ClipToWindow(&a, &b)) return;
  EnsurePage();
  const int width = std::max(1, static_cast<int>(std::lround(m_penWidthMm / 25.4 * m_dpi)));
  const int margin = width + 2;
  const int left = static_cast<int>(std::floor(std::min(a.x, b.x))) - margin;
  const int top = static_cast<int>(std::floor(std::min(a.y, b.y))) - margin;
  const int w = static_cast<int>(std::ceil(std::max(a.x, b.x))) + margin - left;
  const int h = static_cast<int>(std::ceil(std::max(a.y, b.y))) + margin - top;
  if (w <= 0 || h <= 0 || int64_t{w} * h > (int64_t{1} << 26)) return;
  Scratch mask(w, h);
  if (!mask.ready()) return;
  LOGBRUSH lb{BS_SOLID, RGB(255, 255, 255), 0};
  HPEN pen = ExtCreatePen(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_ROUND | PS_JOIN_ROUND, static_cast<DWORD>(width), &lb, 0, nullptr);
  HGDIOBJ old = SelectObject(mask.dc(), pen);
  MoveToEx(mask.dc(), static_cast<int>(std::lround(a.x)) - left, static_cast<int>(std::lround(a.y)) - top, nullptr);
  LineTo(mask.dc(), static_cast<int>(std::lround(b.x)) - left, static_cast<int>(std::lround(b.y)) - top);
  SelectObject(mask.dc(), old);
  DeleteObject(pen);
  const Texture t = m_screenType == 1 ? Texture{2, m_screenParam}
                    : m_screenType == 21 ? Texture{3, m_screenParam}
                    : m_screenType == 22 ? Texture{4, m_screenParam}
                                         : Texture{0, 0};
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (mask.bits()[(size_t(y) * size_t(w) + size_t(x)) * 4]) Lay(left + x, top + y, 1, t, !m_hpglTransparent);
}

void Renderer::StrokePolygons(const std::vector<std::vector<Pt>>& polygons) {
  for (const auto& poly : polygons)
    for (size_t i = 0; i + 1 < poly.size() + 1 && poly.size() > 1; ++i)
      StrokeLine(FromUser(poly[i]), FromUser(poly[(i + 1) % poly.size()]));
}

// The polygons are filled white on black in a scratch DIB through GDI; every covered pixel
// then takes the fill's grey.
void Renderer::FillPolygons(const std::vector<std::vector<Pt>>& polygons, bool winding) {
  EnsurePage();
  std::vector<POINT> points;
  std::vector<INT> counts;
  for (const auto& poly : polygons) {
    if (poly.size() < 3) continue;
    for (const Pt& u : poly) {
      const Pt d = FromUser(u);
      points.push_back({static_cast<LONG>(std::lround(d.x)), static_cast<LONG>(std::lround(d.y))});
    }
    counts.push_back(static_cast<INT>(poly.size()));
  }
  if (counts.empty()) return;
  Scratch scratch(static_cast<int>(m_width), static_cast<int>(m_height));
  if (!scratch.ready()) return;
  HDC dc = scratch.dc();
  HBRUSH brush = CreateSolidBrush(RGB(255, 255, 255));
  HGDIOBJ oldBrush = SelectObject(dc, brush);
  HGDIOBJ oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
  SetPolyFillMode(dc, winding ? WINDING : ALTERNATE);
  BeginPath(dc);
  size_t at = 0;
  for (INT n : counts) {
    MoveToEx(dc, points[at].x, points[at].y, nullptr);
    for (INT k = 1; k < n; ++k) LineTo(dc, points[at + size_t(k)].x, points[at + size_t(k)].y);
    CloseFigure(dc);
    at += size_t(n);
  }
  EndPath(dc);
  FillPath(dc);
  SelectObject(dc, oldPen);
  SelectObject(dc, oldBrush);
  DeleteObject(brush);
  const uint8_t* mask = scratch.bits();
  const Texture t = HpglFill();
  for (uint32_t y = 0; y < m_height; ++y)
    for (uint32_t x = 0; x < m_width; ++x)
      if (mask[(size_t{y} * m_width + x) * 4] && InWindow(x, y))
        Lay(static_cast<int>(x), static_cast<int>(y), 1, t, !m_hpglTransparent);
}

void Renderer::MoveTo(Pt user, bool down) {
  if (!down) m_linePhase = 0;
  if (m_polygonMode) {
    if (!down || m_polygon.empty()) m_polygon.push_back({down ? m_pen : user});
    if (down) m_polygon.back().push_back(user);
  } else if (down) {
    StrokeLine(FromUser(m_pen), FromUser(user));
  }
  m_pen = user;
}

// A raster pixel laid on the page through the print model: level the grey of the raster
// pixels the page pixel covers.
void Renderer::Raster(int x, int y, uint8_t level) { Lay(x, y, (255 - level) / 255.0); }

void Renderer::DrawRaster() {
  const double scale = m_dpi / m_rasterRes;
  const size_t width = m_rasterWidth ? size_t(m_rasterWidth) : (m_rows.empty() ? 0 : m_rows[0].size() * 8);
  // The image's corner to a millionth of a pixel: the page placement's inches and the units'
  // fractions must not move a whole pixel row or column.
  m_rasterX = std::round(m_rasterX * 1e6) / 1e6;
  m_rasterY = std::round(m_rasterY * 1e6) / 1e6;
  // The page pixels [first, last) raster column x (row y) covers: at least one.
  struct Span {
    int first, last;
  };
  auto spanOf = [scale](double origin, size_t i) {
    const int first = static_cast<int>(std::floor(origin + static_cast<double>(i) * scale));
    return Span{first, std::max(first + 1, static_cast<int>(std::floor(origin + static_cast<double>(i + 1) * scale)))};
  };
  std::vector<Span> columns(width), rows(m_rows.size());
  for (size_t x = 0; x < width; ++x) columns[x] = spanOf(m_rasterX, x);
  for (size_t y = 0; y < m_rows.size(); ++y) rows[y] = spanOf(m_rasterY, y);
  // Each page pixel takes the share of its raster pixels that are black as its grey (a
  // dithered area keeps its mean grey); pixels off the page take nothing. The counts are kept
  // for the part of the page the raster covers.
  int left = static_cast<int>(m_width), right = 0, top = static_cast<int>(m_height), bottom = 0;
  for (const Span& c : columns) left = std::min(left, std::max(c.first, 0)), right = std::max(right, c.last);
  for (const Span& r : rows) top = std::min(top, std::max(r.first, 0)), bottom = std::max(bottom, r.last);
  right = std::min(right, static_cast<int>(m_width));
  bottom = std::min(bottom, static_cast<int>(m_height));
  if (left >= right || top >= bottom) {
    m_rows.clear();
    return;
  }
  const auto across = static_cast<size_t>(right - left);
  std::vector<int> black(across * static_cast<size_t>(bottom - top)), all(black.size());
  for (size_t y = 0; y < m_rows.size(); ++y) {
    const int py0 = std::max(rows[y].first, top), py1 = std::min(rows[y].last, bottom);
    for (size_t x = 0; x < width && x < m_rows[y].size() * 8; ++x) {
      const int on = (m_rows[y][x / 8] >> (7 - x % 8)) & 1;
      const int px0 = std::max(columns[x].first, left), px1 = std::min(columns[x].last, right);
      for (int py = py0; py < py1; ++py)
        for (int px = px0; px < px1; ++px) {
          const size_t at = size_t(py - top) * across + size_t(px - left);
          black[at] += on;
          all[at] += 1;
        }
    }
  }
  for (int py = top; py < bottom; ++py)
    for (int px = left; px < right; ++px) {
      const size_t at = size_t(py - top) * across + size_t(px - left);
      if (all[at]) Raster(px, py, static_cast<uint8_t>(255 - 255 * black[at] / all[at]));
    }
  m_rows.clear();
}

// Text bytes in a bitmap soft font: each glyph at the cursor, its reference point on the
// baseline, advanced by its delta (quarter dots of the font's 300 dpi).
// The resolution of a bitmap font: its "BR" segment, else 300 dots per inch.
double Renderer::FontResolution(uint32_t id) const {
  auto h = m_headers.find(id);
  FontHeader header;
  if (h == m_headers.end() || !ReadFontHeader(h->second, &header).empty()) return 300;
  const std::string* br = header.Segment("BR");
  return br && br->size() >= 4 ? (uint8_t((*br)[0]) << 8 | uint8_t((*br)[1])) : 300;
}

// Text in a TrueType soft font: each code's glyph drawn by FreeType at the selected height.
void Renderer::TrueTypeText(const std::string& bytes) {
  auto codes = m_ttCodes.find(m_selected);
  if (codes == m_ttCodes.end()) return;
  std::string& file = m_ttFiles[m_selected];
  if (file.empty() && !BuildTrueTypeFile(m_headers[m_selected], m_outlines[m_selected], &file).empty()) return;
  EnsurePage();
  const double ppem = m_pointSize * m_dpi / 72.0;
  for (size_t i = 0; i < bytes.size(); ++i) {
    uint32_t c = static_cast<uint8_t>(bytes[i]);
    if (m_parsing != 0 && c >= 0x80 && i + 1 < bytes.size()) c = c << 8 | static_cast<uint8_t>(bytes[++i]);
    auto index = codes->second.find(c);
    if (index == codes->second.end()) continue;
    const auto key = std::make_tuple(m_selected, index->second, static_cast<int>(ppem * 16));
    auto drawn = m_ttDrawn.find(key);
    if (drawn == m_ttDrawn.end()) {
      Glyph g;
      if (!RenderTrueTypeGlyph(file, index->second, ppem, &g).empty()) continue;
      drawn = m_ttDrawn.emplace(key, std::move(g)).first;
    }
    const Glyph& glyph = drawn->second;
    const Pt at = FromPcl(m_curX, m_curY);
    for (size_t y = 0; y < glyph.rows.size(); ++y)
      for (size_t x = 0; x < glyph.rows[y].size(); ++x)
        if (glyph.rows[y][x] || m_sourceOpaque)
          Lay(static_cast<int>(std::floor(at.x + glyph.left + double(x))),
              static_cast<int>(std::floor(at.y + double(y) - glyph.top)), glyph.rows[y][x] ? 1 : 0);
    m_curX += glyph.deltaX / 4.0 / m_dpi * m_units;
  }
}

void Renderer::Text(const std::string& bytes) {
  if (m_ttCodes.count(m_selected)) {
    TrueTypeText(bytes);
    return;
  }
  auto font = m_glyphs.find(m_selected);
  if (font == m_glyphs.end()) return;
  EnsurePage();
  const double resolution = FontResolution(m_selected);
  const double scale = m_dpi / resolution;
  for (size_t i = 0; i < bytes.size(); ++i) {
    // Two-byte text: a byte from 0x80 on leads a pair under the two-byte parsing methods.
    uint32_t c = static_cast<uint8_t>(bytes[i]);
    if (m_parsing != 0 && c >= 0x80 && i + 1 < bytes.size()) c = c << 8 | static_cast<uint8_t>(bytes[++i]);
    auto g = font->second.find(c);
    if (g == font->second.end()) continue;
    const Glyph& glyph = g->second;
    const Pt at = FromPcl(m_curX, m_curY);
    for (size_t y = 0; y < glyph.rows.size(); ++y)
      for (size_t x = 0; x < glyph.rows[y].size(); ++x)
        if (glyph.rows[y][x] || m_sourceOpaque) {
          const int px = static_cast<int>(std::floor(at.x + (glyph.left + double(x)) * scale));
          const int py = static_cast<int>(std::floor(at.y + (double(y) - glyph.top) * scale));
          Lay(px, py, glyph.rows[y][x] ? 1 : 0);
        }
    m_curX += glyph.deltaX / 4.0 / resolution * m_units;
  }
}

std::string Renderer::Command(const Item& item) {
  const std::string n = item.Name();
  const double v = item.Number();
  if (n == "ESC&u#D") m_units = v;
  else if (n == "ESC&l#A" || n == "ESC&l#O" || n == "ESC&l#U" || n == "ESC&l#Z") {
    if (n == "ESC&l#A") m_pageSize = static_cast<int>(v);
    if (n == "ESC&l#O") m_orientation = static_cast<int>(v);
    if (n == "ESC&l#U") m_leftRegistration = v;
    if (n == "ESC&l#Z") m_topRegistration = v;
    // A page already drawn keeps its size; the next one takes the new one.
    if (n == "ESC&l#A" || n == "ESC&l#O") PlaceThePage();
    else m_page = PlaceSide();
    ResetPatternReference();
  } else if (n == "ESC&l#S") {
    // The mode prints the page in progress; the next one is a sheet's front.
    if (m_sheet && m_drawn) FinishPage();
    m_duplex = static_cast<int>(v);
    TurnTo(false);
  } else if (n == "ESC&a#G") {
    // A page in progress is printed as by a form feed; then the side asked for: the next (0,
    // the one after the printed page, else the one after the current), the front (1) or the
    // back (2). A side passed over stays blank and is not a page here. Simplex has only fronts.
    const int side = static_cast<int>(v);
    const bool printed = m_sheet && m_drawn;
    if (printed) EjectPage();
    if (m_duplex != 0 && side != 0) TurnTo(side == 2);
    else if (m_duplex != 0 && !printed) TurnTo(!m_back);
  } else if (n == "ESC&l#E") {
    m_topMargin = v * m_vmi / 48.0;
    ResetPatternReference();
  }
  else if (n == "ESC&l#C") m_vmi = v;
  else if (n == "ESC&l#D") m_vmi = v > 0 ? 48.0 / v : 0;
  else if (n == "ESC*l#O") m_rop = static_cast<int>(v);
  else if (n == "ESC*v#N") m_sourceOpaque = v == 1;
  else if (n == "ESC*v#O") m_patternOpaque = v == 1;
  else if (n == "ESC*v#T") m_current = Texture{static_cast<int>(v), m_areaFill};
  else if (n == "ESC*p#X") m_curX = v;
  else if (n == "ESC*p#Y") m_curY = v;
  else if (n == "ESC*p#R") {
    const Pt at = FromPcl(m_curX, m_curY);
    m_patternX = at.x;
    m_patternY = at.y;
  }
  else if (n == "ESC*c#X") m_frameW = v;
  else if (n == "ESC*c#Y") m_frameH = v;
  else if (n == "ESC*c#T") {
    const Pt a = FromPcl(m_curX, m_curY);
    m_anchorX = a.x;
    m_anchorY = a.y;
  } else if (n == "ESC*c#A") m_rectW = v;
  else if (n == "ESC*c#B") m_rectH = v;
  else if (n == "ESC*c#H") m_rectW = v / 720.0 * m_units;
  else if (n == "ESC*c#V") m_rectH = v / 720.0 * m_units;
  else if (n == "ESC*c#G") m_areaFill = static_cast<int>(v), m_patternId = static_cast<int>(v);
  else if (n == "ESC*c#P") {
    const Pt a = FromPcl(m_curX, m_curY), b = FromPcl(m_curX + m_rectW, m_curY + m_rectH);
    const int type = static_cast<int>(v);
    FillPixels(static_cast<int>(std::lround(a.x)), static_cast<int>(std::lround(a.y)), static_cast<int>(std::lround(b.x)),
               static_cast<int>(std::lround(b.y)), type == 5 ? 4 : type, m_areaFill);
  } else if (n == "ESC*c#W") {
    const std::string& d = item.data;
    if (d.size() < 8) return "pattern data shorter than its header";
    const uint8_t format = static_cast<uint8_t>(d[0]);
    if (format != 0 && format != 20) return "pattern format " + std::to_string(format);
    const size_t head = format == 20 ? 12 : 8;
    UserPattern p;
    if (format == 20 && d.size() >= 12) p.resolution = std::max(1, uint8_t(d[8]) << 8 | uint8_t(d[9]));
    p.height = uint32_t(uint8_t(d[4])) << 8 | uint8_t(d[5]);
    p.width = uint32_t(uint8_t(d[6])) << 8 | uint8_t(d[7]);
    const size_t rowBytes = (p.width + 7) / 8;
    if (d.size() < head + rowBytes * p.height) return "pattern bitmap cut short";
    p.bits.resize(size_t{p.width} * p.height);
    for (uint32_t y = 0; y < p.height; ++y)
      for (uint32_t x = 0; x < p.width; ++x)
        p.bits[size_t{y} * p.width + x] = (uint8_t(d[head + y * rowBytes + x / 8]) >> (7 - x % 8)) & 1;
    m_patterns[m_patternId] = std::move(p);
  } else if (n == "ESC*t#R") m_rasterRes = static_cast<int>(v);
  else if (n == "ESC*r#S") m_rasterWidth = static_cast<int>(v);
  else if (n == "ESC*r#A") {
    const Pt a = FromPcl(v == 1 || v == 3 ? m_curX : 0, m_curY);
    m_rasterX = a.x;
    m_rasterY = a.y;
    m_rasterOn = true;
    m_seed.clear();
  } else if (n == "ESC*b#M") m_compression = static_cast<int>(v);
  else if (n == "ESC*b#Y") {
    for (int k = 0; k < static_cast<int>(v); ++k) m_rows.push_back(std::vector<uint8_t>((m_rasterWidth + 7) / 8, 0));
    m_seed.assign((m_rasterWidth + 7) / 8, 0);
  } else if (n == "ESC*b#W") {
    EnsurePage();
    if (!m_rasterOn) {
      const Pt a = FromPcl(0, m_curY);
      m_rasterX = a.x;
      m_rasterY = a.y;
      m_rasterOn = true;
    }
    const size_t rowBytes = m_rasterWidth ? size_t(m_rasterWidth + 7) / 8 : std::max<size_t>(item.data.size(), m_seed.size());
    if (m_compression == 5) {
      if (std::string f = DecodeAdaptive(item.data, rowBytes, &m_seed, &m_rows); !f.empty()) return f;
    } else {
      if (std::string f = DecodeRow(m_compression, item.data, rowBytes, &m_seed); !f.empty()) return f;
      m_rows.push_back(m_seed);
    }
  } else if (n == "ESC*r#C" || n == "ESC*r#B") {
    EnsurePage();
    DrawRaster();
    m_rasterOn = false;
    m_compression = 0;
  } else if (n == "ESC*c#D") m_fontId = static_cast<uint32_t>(v);
  else if (n == "ESC*c#E") m_code = static_cast<uint32_t>(v);
  else if (n == "ESC)s#W") {
    FontHeader header;
    if (std::string f = ReadFontHeader(item.data, &header); !f.empty()) return "font header: " + f;
    m_headers[m_fontId] = item.data;
  } else if (n == "ESC(s#V") m_pointSize = v;
  else if (n == "ESC(s#W" && !item.data.empty() && uint8_t(item.data[0]) == 15) {
    // A TrueType character, once its blocks are all there: its glyph index and outline; the
    // code 65535 marks a component.
    if (std::string f = m_blocks.Add(m_code, item.data); !f.empty()) return "TrueType character: " + f;
    TrueTypeCharacter c;
    if (std::string f = ReadTrueTypeCharacter(m_blocks.definition, &c); !f.empty()) return "TrueType character: " + f;
    if (c.continued) return "";
    m_outlines[m_fontId][c.glyphIndex] = c.outline;
    if (m_code != 0xFFFF) m_ttCodes[m_fontId][m_code] = c.glyphIndex;
    m_ttFiles.erase(m_fontId);
  } else if (n == "ESC(s#W") {
    Glyph g;
    if (std::string f = ParseGlyph(item.data, &g); !f.empty()) return f;
    m_glyphs[m_fontId][m_code] = std::move(g);
  } else if (n == "ESC(#X") {
    m_selected = static_cast<uint32_t>(v);
  } else if (n == "ESC&t#P") {
    m_parsing = static_cast<int>(v);
  } else if (n == "ESC%#B") {
    // The pen takes the PCL cursor.
    m_pen = ToUser(FromPcl(m_curX, m_curY));
    m_penDown = false;
  } else if (n == "ESC%#A") {
    const Pt p = ToPcl(FromUser(m_pen));
    m_curX = p.x;
    m_curY = p.y;
  }
  return "";
}

std::string Renderer::Hpgl(const Item& item) {
  const std::string& m = item.mnemonic;
  const std::vector<double>& p = item.params;
  if (m == "IW") {
    m_windowOn = p.size() >= 4;
    if (m_windowOn) {
      const Pt a = FromUser(Pt{p[0], p[1]}), b = FromUser(Pt{p[2], p[3]});
      m_wx0 = std::min(a.x, b.x), m_wx1 = std::max(a.x, b.x);
      m_wy0 = std::min(a.y, b.y), m_wy1 = std::max(a.y, b.y);
    }
  } else if (m == "IN") {
    m_windowOn = false;
    m_scaled = false;
    m_p1 = {0, 0};
    m_p2 = {m_frameW / 720.0 * kPlotterUnitsPerInch, m_frameH / 720.0 * kPlotterUnitsPerInch};
    m_penDown = m_relative = m_polygonMode = false;
    m_penWidthMm = 0.35;
    m_fillType = 1;
    m_hpglTransparent = true;
    m_screenType = m_screenParam = 0;
    m_lineType = m_lineMode = 0;
    m_lineLength = 4;
    m_userLineTypes.clear();
    m_polygon.clear();
    m_pen = {0, 0};
  } else if (m == "SP") {
    m_selectedPen = p.empty() ? 0 : static_cast<int>(p[0]);
  } else if (m == "SC") {
    if (p.size() >= 5 && p[4] == 2) {
      m_scaled = true;
      m_xmin = p[0];
      m_sx = p[1];
      m_ymin = p[2];
      m_sy = p[3];
    } else {
      m_scaled = false;
    }
  } else if (m == "IR") {
    const double w = m_frameW / 720.0 * kPlotterUnitsPerInch, h = m_frameH / 720.0 * kPlotterUnitsPerInch;
    if (p.size() >= 2) m_p1 = {p[0] / 100 * w, p[1] / 100 * h};
    if (p.size() >= 4) m_p2 = {p[2] / 100 * w, p[3] / 100 * h};
  } else if (m == "IP") {
    if (p.size() >= 2) m_p1 = {p[0], p[1]};
    if (p.size() >= 4) m_p2 = {p[2], p[3]};
  } else if (m == "PW") {
    if (!p.empty()) m_penWidthMm = p[0];
  } else if (m == "TR") {
    m_hpglTransparent = p.empty() || p[0] != 0;
  } else if (m == "MC") {
    m_rop = !p.empty() && p[0] != 0 ? (p.size() > 1 ? static_cast<int>(p[1]) : 168) : 252;
  } else if (m == "SV") {
    m_screenType = p.empty() ? 0 : static_cast<int>(p[0]);
    m_screenParam = p.size() > 1 ? static_cast<int>(p[1]) : 0;
  } else if (m == "UL") {
    if (p.empty()) m_userLineTypes.clear();
    else if (p.size() == 1) m_userLineTypes.erase(std::abs(static_cast<int>(p[0])));
    else m_userLineTypes[std::abs(static_cast<int>(p[0]))] = std::vector<double>(p.begin() + 1, p.end());
  } else if (m == "LT") {
    m_lineType = p.empty() ? 0 : static_cast<int>(p[0]);
    if (p.size() > 1 && p[1] > 0) m_lineLength = p[1];
    if (p.size() > 2 && (p[2] == 0 || p[2] == 1)) m_lineMode = static_cast<int>(p[2]);
    m_linePhase = 0;
  } else if (m == "FT") {
    m_fillType = p.empty() ? 1 : static_cast<int>(p[0]);
    m_fillParam = p.size() > 1 ? static_cast<int>(p[1]) : 0;
  } else if (m == "PA" || m == "PR" || m == "PD" || m == "PU") {
    if (m == "PA") m_relative = false;
    if (m == "PR") m_relative = true;
    if (m == "PD") m_penDown = true;
    if (m == "PU") m_penDown = false;
    for (size_t i = 0; i + 1 < p.size(); i += 2) {
      const Pt to = m_relative ? Pt{m_pen.x + p[i], m_pen.y + p[i + 1]} : Pt{p[i], p[i + 1]};
      MoveTo(to, m_penDown);
    }
  } else if (m == "PE") {
    for (const Item::PePoint& q : item.points) {
      const Pt to = q.absolute ? Pt{double(q.x), double(q.y)} : Pt{m_pen.x + double(q.x), m_pen.y + double(q.y)};
      MoveTo(to, !q.penUp);
      m_penDown = !q.penUp;
    }
  } else if (m == "PM") {
    const int type = p.empty() ? 0 : static_cast<int>(p[0]);
    // Closing a subpolygon returns the pen to its first point; leaving polygon mode also
    // returns the pen state from before PM0.
    if (type == 0) {
      m_polygonMode = true;
      m_savedPenDown = m_penDown;
      m_polygon.clear();
      m_polygon.push_back({m_pen});
    } else {
      if (!m_polygon.empty() && !m_polygon.back().empty()) m_pen = m_polygon.back().front();
      if (type == 1) {
        m_polygon.push_back({m_pen});
      } else {
        m_polygonMode = false;
        m_penDown = m_savedPenDown;
      }
    }
  } else if (m == "FP") {
    FillPolygons(m_polygon, !p.empty() && p[0] == 1);
  } else if (m == "EP") {
    StrokePolygons(m_polygon);
  } else if (m == "RR" || m == "RA" || m == "ER" || m == "EA") {
    if (p.size() < 2) return "HP-GL/2 " + m + " without its corner";
    const bool rel = m[1] == 'R';
    const Pt c = rel ? Pt{m_pen.x + p[0], m_pen.y + p[1]} : Pt{p[0], p[1]};
    std::vector<std::vector<Pt>> box = {{m_pen, {c.x, m_pen.y}, c, {m_pen.x, c.y}}};
    if (m[0] == 'R') FillPolygons(box, false);
    else StrokePolygons(box);
  } else if (m == "CI" || m == "WG" || m == "EW") {
    if (p.empty()) return "HP-GL/2 " + m + " without its radius";
    const double r = p[0];
    const double start = m == "CI" ? 0 : (p.size() > 1 ? p[1] : 0);
    const double sweep = m == "CI" ? 360 : (p.size() > 2 ? p[2] : 360);
    std::vector<Pt> poly;
    if (m != "CI") poly.push_back(m_pen);
    for (int i = 0; i <= 72; ++i) {
      const double a = (start + sweep * i / 72) * kPi / 180;
      poly.push_back({m_pen.x + r * std::cos(a), m_pen.y + r * std::sin(a)});
    }
    if (m == "WG") FillPolygons({poly}, false);
    else StrokePolygons({poly});
  } else if (m == "AA") {
    if (p.size() < 3) return "HP-GL/2 AA without its three values";
    const Pt c{p[0], p[1]};
    const double r = std::hypot(m_pen.x - c.x, m_pen.y - c.y);
    const double a0 = std::atan2(m_pen.y - c.y, m_pen.x - c.x);
    Pt last = m_pen;
    for (int i = 1; i <= 72; ++i) {
      const double a = a0 + p[2] * kPi / 180 * i / 72;
      const Pt next{c.x + r * std::cos(a), c.y + r * std::sin(a)};
      if (m_penDown) StrokeLine(FromUser(last), FromUser(next));
      last = next;
    }
  } else if (m == "BZ") {
    for (size_t i = 0; i + 5 < p.size(); i += 6) {
      const Pt a = m_pen, b{p[i], p[i + 1]}, c{p[i + 2], p[i + 3]}, d{p[i + 4], p[i + 5]};
      for (int k = 1; k <= 16; ++k) {
        const double t = k / 16.0, s = 1 - t;
        const Pt q{s * s * s * a.x + 3 * s * s * t * b.x + 3 * s * t * t * c.x + t * t * t * d.x,
                   s * s * s * a.y + 3 * s * s * t * b.y + 3 * s * t * t * c.y + t * t * t * d.y};
        MoveTo(q, m_penDown);
      }
    }
  }
  // LA, WU, AC, CF, SD, DI, DT, LB: state the drawing here does not use, or text in the
  // printer's own fonts.
  return "";
}

std::string Renderer::Run(const std::vector<Item>& items, std::vector<Page>* pages) {
  m_pages = pages;
  PlaceThePage();
  for (const Item& item : items) {
    std::string fault;
    switch (item.kind) {
      case Item::kCommand: fault = Command(item); break;
      case Item::kHpgl: fault = Hpgl(item); break;
      case Item::kText:
        // ZORBITALK command lines ("!R! ... EXIT;") are the printer's commands, not text.
        if (item.data.rfind("!R!", 0) != 0) Text(item.data);
        break;
      case Item::kTwoChar:
        if (item.group == "E") {
          // The reset prints a page in progress and returns to the job's settings: the next
          // page is a sheet's front.
          if (m_sheet && m_drawn) FinishPage();
          m_units = 300;
          m_vmi = kDefaultVmi;
          m_leftRegistration = m_topRegistration = 0;
          m_orientation = m_pageSize = 0;
          m_duplex = m_jobDuplex;
          m_back = false;
          PlaceThePage();
        }
        break;
      case Item::kControl:
        if (item.data[0] == 12) EjectPage();
        break;
    }
    if (!fault.empty()) return "at " + std::to_string(item.offset) + " " + item.Name() + ": " + fault;
  }
  if (m_sheet && m_drawn) FinishPage();
  Release();
  return "";
}

}  // namespace

std::string Render(const std::vector<Item>& items, double dpi, std::vector<Page>* pages, int duplex) {
  pages->clear();
  Renderer renderer(dpi, duplex);
  return renderer.Run(items, pages);
}

}  // namespace p5read
