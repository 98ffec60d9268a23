// Hatched and DIB pattern brushes as tiling patterns of the base procset: the pattern of a
// brush is defined once as /PatProc and made into /ImagePattern by CP, kept while the next
// brush is the same, and set for fill, even-odd fill or stroke. Also Paint, which fills a
// rectangle with any brush.
//
// A pattern's bits are read only as far as its header says they reach and only when the brush
// holds that many: a brush whose bits or colour table are missing, or whose header names a
// size the language cannot take, defines no pattern and its fill is left out.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "PdlZpdl.h"
#include "umcore/ApiObjBrush.h"
#include "umcore/ApiObjRegion.h"
#include "umcore/ChainOpRecords.h"

namespace {

// Pattern kinds: the PaintType of the pattern defined.
constexpr int kPatternNone = 0;
constexpr int kPatternColoured = 1;
constexpr int kPatternUncoloured = 2;
// A hatch cell is 8 x 8 pixels before scaling.
constexpr int kHatchCell = 8;
// The pattern bits and colours remembered for the reuse test.
constexpr size_t kRememberedBits = 1024;
constexpr uint32_t kRememberedColours = 256;
// Hex text is written once the line reaches this many characters.
constexpr size_t kHexLine = 240;
// A pattern cell larger than this on either side is not sent as a tiling pattern.
constexpr int32_t kLargestPattern = 4096;

const char* const kHatchDrawers[] = {"HH", "VH", "FH", "BH", "CH", "DH"};

uint32_t StyleOf(CApiObjBrush* brush) {
  const LOGBRUSH* log = brush ? brush->GetLogBrush() : nullptr;
  return log ? log->lbStyle : BS_NULL;
}

bool IsDibStyle(uint32_t style) { return style == BS_DIBPATTERN || style == BS_DIBPATTERNPT || style == BS_PATTERN; }

// The remainder in 0 .. modulus - 1. A hatch's phase is written so: the procset draws the
// horizontal and vertical lines at the phase itself, and a negative one would put them
// outside the cell.
int Wrap(int value, int modulus) { return modulus > 0 ? ((value % modulus) + modulus) % modulus : 0; }

uint8_t Grey(uint8_t r, uint8_t g, uint8_t b) { return static_cast<uint8_t>(0.3 * r + 0.59 * g + 0.11 * b); }

size_t Stride(int32_t width, int bpp) { return ((static_cast<size_t>(width) * bpp + 31) / 32) * 4; }

// A pattern brush's DIB as far as it can be read: header, bits and colour table.
struct PatternDib {
  BITMAPINFOHEADER header{};
  const uint8_t* bits = nullptr;
  const RGBQUAD* colours = nullptr;
  uint32_t colourCount = 0;
  size_t stride = 0;
  int32_t height = 0;
};

bool ReadPatternDib(CApiObjBrush* brush, PatternDib* out) {
  const BITMAPINFO* dib = brush->GetPatternDib();
  const uint8_t* bits = brush->GetPatternBits();
  if (!dib || !bits) return false;
  const BITMAPINFOHEADER& h = dib->bmiHeader;
  const int bpp = h.biBitCount;
  if (h.biWidth <= 0 || h.biHeight == 0 || h.biWidth > kLargestPattern || std::abs(h.biHeight) > kLargestPattern)
    return false;
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return false;
  out->header = h;
  out->bits = bits;
  out->height = std::abs(h.biHeight);
  out->stride = Stride(h.biWidth, bpp);
  if (h.biSizeImage != 0 && h.biSizeImage < out->stride * static_cast<size_t>(out->height)) return false;
  if (bpp <= 8) {
    const uint32_t most = 1u << bpp;
    out->colourCount = (h.biClrUsed == 0 || h.biClrUsed > most) ? most : h.biClrUsed;
    // The brush's own table holds the entries as the record carried them (red in the low
    // byte); GetPatternColors answers them as blue-first RGBQUAD entries.
    out->colours = brush->GetPatternColors();
    if (!out->colours) return false;
  }
  return true;
}

// A diagonal hatch's cell as the hex rows, top first, of an image mask of 8 x 8 pixels, a set
// bit on the line: GDI's cell of one-pixel diagonals (the forward one falling to the right,
// the backward one rising), shifted by the brush origin. Stroked at the pattern scale, a
// diagonal one cell pixel wide covers more than that of each row (every device pixel the
// stroke touches is painted) and prints about twice as dark as its cell; the mask's pixels
// are its cell's.
std::string DiagonalHatchCell(uint32_t hatch, POINT origin) {
  std::string hex;
  char byte[4];
  for (int y = 0; y < kHatchCell; ++y) {
    unsigned bits = 0;
    for (int x = 0; x < kHatchCell; ++x) {
      const int u = Wrap(x - origin.x, kHatchCell), v = Wrap(y - origin.y, kHatchCell);
      const bool forward = u == v, backward = u + v == kHatchCell - 1;
      const bool on = hatch == HS_FDIAGONAL ? forward : hatch == HS_BDIAGONAL ? backward : forward || backward;
      if (on) bits |= 0x80u >> x;
    }
    std::snprintf(byte, sizeof byte, "%02X", bits);
    hex += byte;
  }
  return hex;
}

}  // namespace


void CPdlZpdl::ForgetBrush() { m_lastPattern.kind = 1; }

bool CPdlZpdl::IsSameBrush(CApiObjBrush* brush, int a, int b) {
  RememberedPattern& last = m_lastPattern;
  const uint32_t style = StyleOf(brush);
  const LOGBRUSH* log = brush ? brush->GetLogBrush() : nullptr;
  const POINT* origin = brush ? brush->GetOrigin() : nullptr;
  const POINT o = origin ? *origin : POINT{0, 0};
  bool same = log && static_cast<int>(style) == last.kind && a == last.a && b == last.b &&
              m_resolutionX == last.resolution;
  if (same && style == BS_HATCHED) {
    same = log->lbHatch == last.hatch && Wrap(o.x, kHatchCell) == last.originX && Wrap(o.y, kHatchCell) == last.originY;
  } else if (same && IsDibStyle(style)) {
    PatternDib dib;
    same = ReadPatternDib(brush, &dib);
    if (same) {
      const BITMAPINFOHEADER& h = dib.header;
      const size_t bytes = dib.stride * static_cast<size_t>(dib.height);
      same = h.biWidth == last.width && dib.height == last.height && h.biBitCount == last.bitCount &&
             dib.colourCount == last.colourCount && Wrap(o.x, h.biWidth) == last.originX &&
             Wrap(o.y, dib.height) == last.originY && bytes == last.bits.size() &&
             std::memcmp(dib.bits, last.bits.data(), bytes) == 0;
      if (same && dib.colourCount) {
        const uint32_t n = dib.colourCount < kRememberedColours ? dib.colourCount : kRememberedColours;
        same = last.colours.size() == n && std::memcmp(dib.colours, last.colours.data(), n * sizeof(RGBQUAD)) == 0;
      }
    }
  } else if (same) {
    same = false;
  }
  if (!same) RememberBrush(brush, a, b);
  return same;
}

void CPdlZpdl::RememberBrush(CApiObjBrush* brush, int a, int b) {
  RememberedPattern& last = m_lastPattern;
  last = RememberedPattern{};
  const uint32_t style = StyleOf(brush);
  const LOGBRUSH* log = brush ? brush->GetLogBrush() : nullptr;
  if (!log) return;
  last.kind = static_cast<int>(style);
  last.a = a;
  last.b = b;
  last.resolution = m_resolutionX;
  const POINT* origin = brush->GetOrigin();
  const POINT o = origin ? *origin : POINT{0, 0};
  if (style == BS_HATCHED) {
    last.hatch = log->lbHatch;
    last.originX = Wrap(o.x, kHatchCell);
    last.originY = Wrap(o.y, kHatchCell);
    return;
  }
  PatternDib dib;
  const size_t bytes = ReadPatternDib(brush, &dib) ? dib.stride * static_cast<size_t>(dib.height) : 0;
  // Nothing is remembered of a pattern that cannot be read or is too large to compare.
  if (!IsDibStyle(style) || bytes == 0 || bytes > kRememberedBits) {
    last.kind = 0;
    return;
  }
  last.width = dib.header.biWidth;
  last.height = dib.height;
  last.bitCount = dib.header.biBitCount;
  last.colourCount = dib.colourCount;
  last.originX = Wrap(o.x, dib.header.biWidth);
  last.originY = Wrap(o.y, dib.height);
  last.bits.assign(dib.bits, dib.bits + bytes);
  const uint32_t n = dib.colourCount < kRememberedColours ? dib.colourCount : kRememberedColours;
  if (n) last.colours.assign(dib.colours, dib.colours + n);
}

int CPdlZpdl::DefinePattern(CApiObjBrush* brush, float scale, bool transparent, bool resolutionScale) {
  const uint32_t style = StyleOf(brush);
  const int kind = style == BS_HATCHED ? kPatternUncoloured : IsDibStyle(style) ? kPatternColoured : kPatternNone;
  if (kind == kPatternNone) return kPatternNone;
  if (IsSameBrush(brush, transparent ? 1 : 0, resolutionScale ? 1 : 0)) return m_lastPatternKind;
  m_lastPatternKind = kPatternNone;
  if (resolutionScale) scale = static_cast<float>(m_resolutionX) / 150.0f;
  const POINT* origin = brush->GetOrigin();
  const POINT o = origin ? *origin : POINT{0, 0};
  int width = kHatchCell, height = kHatchCell;
  if (kind == kPatternUncoloured) {
    const ULONG_PTR hatch = brush->GetLogBrush()->lbHatch;
    if (hatch == HS_FDIAGONAL || hatch == HS_BDIAGONAL || hatch == HS_DIAGCROSS)
      PutF("/PatProc{%d %d true [1 0 0 1 0 0] <%s> imagemask}d\n", kHatchCell, kHatchCell,
           DiagonalHatchCell(static_cast<uint32_t>(hatch), o).c_str());
    else
      PutF("/PatProc{%d %d %s}d\n", Wrap(o.x, kHatchCell), Wrap(o.y, kHatchCell),
           hatch < sizeof kHatchDrawers / sizeof kHatchDrawers[0] ? kHatchDrawers[hatch] : "");
  } else {
    PatternDib dib;
    if (!ReadPatternDib(brush, &dib)) {
      ForgetBrush();
      return kPatternNone;
    }
    width = dib.header.biWidth;
    height = dib.height;
    Put("/PatProc {\n");
    WritePatternImage(dib.header, dib.bits, dib.colours, dib.colourCount, o, transparent);
    Put("} def\n");
  }
  PutF("%d %d %d %.1f %.1f %c CP\n", width, height, kind, scale, scale, scale != 1.0f ? 't' : 'f');
  m_lastPatternKind = kind;
  return kind;
}

void CPdlZpdl::FillWithPattern(int kind, int op, CApiObjBrush* brush) {
  const char* action = op == 0 ? "fill" : op == 1 ? "eofill" : op == 2 ? "stroke" : "";
  if (kind == kPatternNone) return;
  if (kind == kPatternColoured) {
    PutF("ImagePattern setpattern %s\n", action);
    m_patternSpaceSet = 1;
  } else {
    const COLORREF c = brush ? brush->GetForeColor() : 0;
    const double r = GetRValue(c), g = GetGValue(c), b = GetBValue(c);
    if (m_colorMode == kColour) {
      PutF("[/Pattern /DeviceRGB] setcolorspace\n%.2f %.2f %.2f ImagePattern setpattern %s\n", r / 256, g / 256, b / 256,
           action);
      if (IsColorValue(c)) MarkColorPage();
    } else {
      // An uncoloured pattern takes its colour in the space under the pattern: after a
      // coloured pattern the current space has none, so the grey space is set first.
      if (m_patternSpaceSet) Put("SCG\n");
      PutF("%.2f ImagePattern setpattern %s\n", (0.3 * r + 0.59 * g + 0.11 * b) / 256, action);
    }
    m_patternSpaceSet = 0;
  }
  m_printer->InvalidatePoint();
}

void CPdlZpdl::WritePatternImage(const BITMAPINFOHEADER& header, const uint8_t* bits, const RGBQUAD* colours,
                                 uint32_t colourCount, POINT origin, bool transparent) {
  const int width = header.biWidth, height = std::abs(header.biHeight);
  PutF("%d %d T %d %d S\n", 0, 0, width, height);
  // 24-bit pattern pixels are red first, as the record stream turns them like a bitmap's rows;
  // 32-bit ones keep GDI's blue-green-red order (the brush's DIBs carry no channel masks).
  const int bpp = header.biBitCount;
  m_state &= ~(kPixelsRedFirst | kPixels565);
  if (bpp == 24) m_state |= kPixelsRedFirst;
  const bool grey = m_colorMode != kColour;
  PatternBody body{width, height, bpp > 8 ? 8 : bpp, bpp, false, false};
  if (bpp == 1) {
    // Unpadded index rows; each entry's pixels drawn as an image mask in its colour.
    const std::vector<uint8_t> rows = ConvertImage(header, bits, Stride(width, 1) * height, grey, nullptr, false);
    if (rows.empty()) return;
    Put(FormatColor(RGB(colours[0].rgbRed, colours[0].rgbGreen, colours[0].rgbBlue), true));
    body.mask = true;
    WritePatternImageBody(body, rows.data(), origin);
    if (!transparent) {
      // A table of one entry paints the other pixels in that colour too, as an index past a
      // table does.
      const RGBQUAD& q = colourCount >= 2 ? colours[1] : colours[0];
      const COLORREF second = m_maskColor >= 0 ? static_cast<COLORREF>(m_maskColor) : RGB(q.rgbRed, q.rgbGreen, q.rgbBlue);
      Put(FormatColor(second, true));
      body.invert = true;
      WritePatternImageBody(body, rows.data(), origin);
    }
    return;
  }
  std::vector<uint8_t> samples = ConvertImage(header, bits, Stride(width, bpp) * height, grey, nullptr, false);
  if (samples.empty()) return;
  if (bpp > 8 && !grey) MarkColourSamples(samples);
  if (bpp == 4 || bpp == 8) {
    // Indices through the colour table: one grey byte or red, green and blue a pixel.
    const size_t rowBytes = (static_cast<size_t>(width) * bpp + 7) / 8;
    std::vector<uint8_t> expanded;
    expanded.reserve(static_cast<size_t>(width) * height * (grey ? 1 : 3));
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        const uint8_t byte = samples[static_cast<size_t>(y) * rowBytes + (bpp == 8 ? x : x / 2)];
        uint32_t index = bpp == 8 ? byte : (x % 2 ? byte & 0xF : byte >> 4);
        if (index >= colourCount) index = 0;
        const RGBQUAD& q = colours[index];
        if (grey) {
          expanded.push_back(Grey(q.rgbRed, q.rgbGreen, q.rgbBlue));
        } else {
          expanded.push_back(q.rgbRed);
          expanded.push_back(q.rgbGreen);
          expanded.push_back(q.rgbBlue);
          if (IsColorValue(RGB(q.rgbRed, q.rgbGreen, q.rgbBlue))) MarkColorPage();
        }
      }
    samples.swap(expanded);
    body.depth = grey ? 8 : 24;
    body.bitsPerComponent = 8;
  }
  WritePatternImageBody(body, samples.data(), origin);
}

void CPdlZpdl::WritePatternImageBody(const PatternBody& body, const uint8_t* samples, POINT origin) {
  const int w = body.width, h = body.height;
  if (body.mask)
    PutF("%d %d %s [%d 0 0 %d 0 %d]\n", w, h, body.invert ? "true" : "false", w, -h, h);
  else
    PutF("%d %d %d [%d 0 0 %d 0 %d]\n", w, h, body.bitsPerComponent, w, -h, h);
  const bool rgb = m_colorMode == kColour && body.depth > 8;
  const size_t rowBytes = body.depth == 1 ? (static_cast<size_t>(w) + 7) / 8
                                          : static_cast<size_t>(w) * (rgb ? 3 : 1);
  const int firstRow = Wrap(origin.y, h);
  const int phase = Wrap(origin.x, w);
  std::string line = "<";
  for (int i = 0; i < h; ++i) {
    const int row = (firstRow + i) % h;
    const uint8_t* data = samples + static_cast<size_t>(row) * rowBytes;
    if (body.depth == 1)
      WritePatternRow1(&line, data, w, phase);
    else
      WritePatternRowBytes(&line, data, w, phase, rgb ? 3 : 1);
    line += "\n";
    Put(line);
    line = " ";
  }
  Put(line + (body.mask ? "> imagemask\n" : rgb ? "> false 3 colorimage\n" : "> image\n"));
}

// One row of 1-bit samples from column `phase` round to the column before it, eight pixels a
// byte, each byte sent as it is made.
void CPdlZpdl::WritePatternRow1(std::string* line, const uint8_t* row, int width, int phase) {
  char hex[4];
  uint8_t byte = 0;
  int filled = 0;
  for (int i = 0; i < width; ++i) {
    const int x = (phase + i) % width;
    const int bit = (row[x / 8] >> (7 - x % 8)) & 1;
    byte = static_cast<uint8_t>(byte | (bit << (7 - filled)));
    if (++filled == 8 || i == width - 1) {
      std::snprintf(hex, sizeof hex, "%02X", byte);
      *line += hex;
      if (line->size() >= kHexLine) *line += "\n";
      Put(*line);
      *line = "  ";
      byte = 0;
      filled = 0;
    }
  }
}

void CPdlZpdl::WritePatternRowBytes(std::string* line, const uint8_t* row, int width, int phase, int bytesPerPixel) {
  char hex[8];
  for (int i = 0; i < width; ++i) {
    const uint8_t* p = row + static_cast<size_t>((phase + i) % width) * bytesPerPixel;
    if (bytesPerPixel == 3)
      std::snprintf(hex, sizeof hex, "%02X%02X%02X", p[0], p[1], p[2]);
    else
      std::snprintf(hex, sizeof hex, "%02X", p[0]);
    *line += hex;
    if (line->size() >= kHexLine) {
      Put(*line + "\n");
      *line = "  ";
    }
  }
}

// Paint fills the rectangle with the brush: a solid colour, or a hatch over its background
// colour, or a DIB pattern, always by the even-odd rule.
int CPdlZpdl::Paint(int, PaintOp* op) {
  if (!op || !m_printer || !m_job) return Outcome();
  DrawHeldPatInvert();
  FlushTransform();
  const bool level = OpenDrawingLevel();
  SelectClip(op->clip);
  const uint32_t style = StyleOf(op->brush);
  int kind = kPatternNone;
  if (style == BS_HATCHED || IsDibStyle(style)) kind = DefinePattern(op->brush, m_patternScale, false, false);
  WriteRects(&op->bounds, 1);
  if (style == BS_SOLID) {
    FillSolid(true, op->brush->GetForeColor());
  } else if (kind != kPatternNone) {
    const COLORREF back = op->brush->GetBackColor() & 0xFFFFFF;
    if (style == BS_HATCHED && back != 0xFFFFFF) {
      Put("G\n");
      FillSolid(true, back);
      Put("H\n");
    }
    FillWithPattern(kind, 1, op->brush);
  }
  CloseDrawingLevel(level);
  AddPageBounds(op->bounds);
  if (style == BS_SOLID && (op->foregroundMix & 0xFF) == kMixCopyPen)
    MarkSolidFill(op->clip, RECT{op->bounds.left, op->bounds.top, op->bounds.right, op->bounds.bottom},
                  op->brush->GetForeColor());
  return Outcome();
}
