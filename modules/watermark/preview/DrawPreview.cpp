/*
 * Paints a dialog's page preview off-screen, with sheet, sample text, order arrows, page numbers
 * and watermark, then copies the bitmap to the window. PaintControl makes the memory context and
 * runs DrawPreview, which fits the sheet, shifts it for the gutter, lays out the cells and paints
 * the watermark before or after the text. Later steps read members that earlier ones set, such as
 * the gutter fractions of UpdateScale and the text scale of LayoutCells, so their order matters.
 * DrawWatermarkText also shares EditState between paints and can write angle, offsets and spacing
 * back into the watermark entry.
 */
#include "preview/DrawPreview.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <numbers>
#include <string>
#include <vector>

#include "featureset/WatermarkGeometry.h"
#include "fsmain/DriverSettingsLayout.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/CustomPaperList.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/SetupDataLayout.h"
#include "printerdata/WatermarkList.h"
#include "umuipt/ApiUIManager.h"
#include "win/dialog.h"
#include "win/window.h"

// One state serves the whole process, made on the first call. It outlives each CDrawPreview, so
// the last angle, text origin and first-paint mark of one paint are there for the next, whichever
// object makes it.
PreviewEditState& EditState() {
  static PreviewEditState state;
  return state;
}

namespace {

constexpr double kPi = std::numbers::pi;
// The setup's units word: 0 inches.
constexpr uint32_t kUnitsInches = 0;
// The user-interface language whose text the preview draws at five sixths of its height.
constexpr uint16_t kFinnishPrimary = 0x0B;
// The code pages the painter converts narrow text with; any other gives the low bytes.
constexpr unsigned kRegionalCodePages[] = {874, 932, 936, 949, 950, 1250, 1251, 1253, 1254, 1255, 1256};
constexpr unsigned kThaiCodePage = 874;
// The page-order code that draws neither arrows nor page numbers.
constexpr int kOrderUnmarked = 12;
constexpr int kApiModeNarrow = 3;

int Truncate(double v) { return static_cast<int>(v); }
int Round(double v) { return static_cast<int>(v + 0.5); }

void Fill(HDC dc, const RECT& r, COLORREF colour) {
  HBRUSH brush = CreateSolidBrush(colour);
  FillRect(dc, &r, brush);
  DeleteObject(brush);
}

void Line(HDC dc, int x0, int y0, int x1, int y1) {
  MoveToEx(dc, x0, y0, nullptr);
  LineTo(dc, x1, y1);
}

// The menu font of the system's non-client metrics; false when they cannot be read.
bool MenuFont(LOGFONTW* font) {
  // Zeroed first, so that a failed read gives a blank LOGFONTW and no stray stack bytes;
  // DrawWatermarkText relies on that, as it ignores the result.
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  const bool read = SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0) != 0;
  *font = metrics.lfMenuFont;
  return read;
}

void SetFace(LOGFONTW* font, const char* face, size_t capacity) {
  // Clears the whole name, so the loop can stop after the last letter and the terminator is
  // already there. Bytes are widened as unsigned, which keeps those above 127 from turning
  // negative.
  std::fill(std::begin(font->lfFaceName), std::end(font->lfFaceName), WCHAR{0});
  for (size_t i = 0; i < capacity && i + 1 < LF_FACESIZE && face[i]; ++i)
    font->lfFaceName[i] = static_cast<unsigned char>(face[i]);
}

// The right-pointing arrows of a gutter on the left, in the band given.
void HorizontalDimension(HDC dc, int left, int top, int right, int bottom, bool leftwards) {
  const int d = std::max(2, (right - left) / 4);
  int y = top + 4;
  do {
    if (leftwards) {
      Line(dc, right, y, left, y);
      Line(dc, left + d - 1, y - d + 1, left, y);
      Line(dc, left, y, left + d, y + d);
    } else {
      Line(dc, left, y, right, y);
      Line(dc, right - d + 1, y - d + 1, right, y);
      Line(dc, right, y, right - d, y + d);
    }
    y += 12;
  } while (y < bottom);
}

// The downward (or upward) arrows of a gutter on the top (or bottom), in the band given.
void VerticalDimension(HDC dc, int left, int top, int right, int bottom, bool upwards) {
  const int d = std::max(2, (bottom - top) / 4);
  if (upwards) {
    int x = right - 4;
    do {
      Line(dc, x, bottom, x, top);
      Line(dc, x + d, top + d, x, top);
      Line(dc, x, top, x - d - 1, top + d + 1);
      x -= 12;
    } while (x >= left);
  } else {
    int x = left + 4;
    do {
      Line(dc, x, top, x, bottom);
      Line(dc, x - d + 1, bottom - d + 1, x, bottom);
      Line(dc, x, bottom, x + d, bottom - d);
      x += 12;
    } while (x < right);
  }
}

// An ellipse in the bounding box, filled with the current brush (when fill) and outlined
// with the current pen.
void DrawEllipse(HDC dc, int left, int top, int right, int bottom, bool fill) {
  const int y = (top + bottom) / 2;
  // FillPath and StrokePath both use up the path, so it is built again for each pass. Equal start
  // and end points make Arc draw the full ellipse.
  for (int pass = fill ? 0 : 1; pass < 2; ++pass) {
    BeginPath(dc);
    Arc(dc, left, top, right, bottom, right, y, right, y);
    EndPath(dc);
    if (pass == 0) FillPath(dc);
    else StrokePath(dc);
  }
}

// A closed polygon filled with the current brush and outlined with the current pen.
void DrawPolygon(HDC dc, const POINT* points, int count) {
  for (int pass = 0; pass < 2; ++pass) {
    BeginPath(dc);
    MoveToEx(dc, points[0].x, points[0].y, nullptr);
    for (int i = 1; i < count; ++i) LineTo(dc, points[i].x, points[i].y);
    CloseFigure(dc);
    EndPath(dc);
    if (pass == 0) FillPath(dc);
    else StrokePath(dc);
  }
}

// What is drawn into it lands inside the rectangle only: a context of the rectangle's size
// holding a copy of the picture there, its origin moved so that the picture's coordinates hold,
// copied back when it ends.
class Clipped {
 public:
  Clipped(HDC target, const RECT& r) : target_(target), r_(r) {
    const int w = std::max<LONG>(1, r.right - r.left), h = std::max<LONG>(1, r.bottom - r.top);
    dc_ = CreateCompatibleDC(target);
    bitmap_ = CreateCompatibleBitmap(target, w, h);
    old_ = SelectObject(dc_, bitmap_);
    BitBlt(dc_, 0, 0, w, h, target, r.left, r.top, SRCCOPY);
    // With r.left at 30, a call that draws at x 30 lands in the bitmap's column 0, so callers keep
    // using the target's coordinates.
    SetViewportOrgEx(dc_, -r.left, -r.top, nullptr);
  }
  ~Clipped() {
    // BitBlt takes source positions through the origin, so the shift must go before the copy back.
    // The bitmap is then taken out of the context before either is deleted.
    SetViewportOrgEx(dc_, 0, 0, nullptr);
    if (r_.right > r_.left && r_.bottom > r_.top)
      BitBlt(target_, r_.left, r_.top, r_.right - r_.left, r_.bottom - r_.top, dc_, 0, 0, SRCCOPY);
    SelectObject(dc_, old_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
  }
  Clipped(const Clipped&) = delete;
  Clipped& operator=(const Clipped&) = delete;
  HDC dc() const { return dc_; }

 private:
  HDC target_;
  RECT r_;
  HDC dc_;
  HBITMAP bitmap_;
  HGDIOBJ old_;
};

}  // namespace

// Counts 2, 6 and 12 turn the sheet: two portrait pages lie side by side on a landscape sheet, two
// landscape pages one above the other on a portrait one. An unlisted count falls to a single cell,
// and DrawPreview then sets its own n to 1.
CDrawPreview::Grid CDrawPreview::GridFor(int n, bool landscape) {
  switch (n) {
    case 2: return landscape ? Grid{1, 2, true} : Grid{2, 1, true};
    case 4: return {2, 2, false};
    case 6: return landscape ? Grid{2, 3, true} : Grid{3, 2, true};
    case 9: return {3, 3, false};
    case 12: return landscape ? Grid{3, 4, true} : Grid{4, 3, true};
    case 16: return {4, 4, false};
    case 25: return {5, 5, false};
    default: return {1, 1, false};
  }
}

// Works on the ratio as given, so for a landscape page the caller swaps the sides: 2100 by 2970
// gives 55 degrees, 2970 by 2100 gives 35.
int CDrawPreview::DiagonalAngle(double width, double height) {
  if (width <= 0) return 0;
  return wmgeometry::RoundToInt(std::atan(height / width) * 360 / 2 / kPi);
}

COLORREF CDrawPreview::ShownColour(COLORREF colour, bool locked, bool lifted) {
  return wmgeometry::ChooseFill(0, colour, false, locked, lifted, false).colour;
}

int CDrawPreview::OrderOf(int order, int c, int r, int columns, int rows) {
  // rc and rr count from the right and from the bottom. For column 0, row 1 of a grid with 3
  // columns and 2 rows the default gives 3, order 1 gives 3 + 2 = 5 and order 2 gives 1. Each case
  // numbers the cells from 0 without gaps or repeats, which the arrows' label table needs.
  const int rc = columns - 1 - c, rr = rows - 1 - r;
  switch (order) {
    case 1: case 10: return r * columns + rc;   // right to left, then down
    case 2: case 4: return c * rows + r;        // down, then left to right
    case 3: case 7: return rc * rows + rr;      // up, then right to left
    case 5: return rc * rows + r;               // down, then right to left
    case 6: return c * rows + rr;               // up, then left to right
    case 9: return rr * columns + c;            // left to right, then up
    case 11: return rr * columns + rc;          // right to left, then up
    default: return r * columns + c;            // left to right, then down
  }
}

CDrawPreview::CDrawPreview(HWND dialog, DriverSettingsRecord* settings, CApiUIManager* owner,
                           CApiPrinterData* printerData, DEVMODEW* devmode, WatermarkRecord* entry, int drawText)
    : m_hDialog(dialog),
      m_pOwner(owner),
      m_pData(printerData),
      m_pSettings(settings),
      m_pDevMode(devmode),
      m_pEntry(entry),
      m_drawText(drawText) {
  // An ANSI code page outside the list leaves m_codePage as it was initialised. The pointers taken
  // above are borrowed; the destructor frees only the bitmap.
  const unsigned acp = GetACP();
  if (std::find(std::begin(kRegionalCodePages), std::end(kRegionalCodePages), acp) != std::end(kRegionalCodePages))
    m_codePage = acp;
  LoadPaperSizes();
}

CDrawPreview::~CDrawPreview() {
  if (m_hBitmap) DeleteObject(m_hBitmap);
}

// Indexes run through the model's papers first and the custom list after them: with 40 model
// papers, index 42 is custom entry 2. A failed lookup gives a default Paper, which LoadPaperSizes
// replaces if it is empty.
CDrawPreview::Paper CDrawPreview::PaperAt(int index) const {
  Paper p;
  if (!m_pData) return p;
  const int count = m_pData->CountCapabilities(modelrec::kCatPaper);
  if (count <= 0) return p;
  if (index < count) {
    const ModelCapabilityRecord* r = m_pData->FindCapability(modelrec::kCatPaper, static_cast<uint16_t>(index));
    if (r) p = {modelrec::Value(r, modelrec::Paper::Width), modelrec::Value(r, modelrec::Paper::Length)};
    return p;
  }
  custompaperlist::Extent e;
  if (!custompaperlist::ReadExtent(m_pData, index - count, &e)) return p;
  if (e.unit != custompaperlist::kUnitThousandthInch)
    return {static_cast<int>(e.width & 0xFFFF), static_cast<int>(e.length & 0xFFFF)};
  // Thousandths of an inch become tenths of a millimetre, the unit of the DEVMODE sizes: 8500
  // gives 2159.
  return {static_cast<int>(e.width * 25.4 * 0.01), static_cast<int>(e.length * 25.4 * 0.01)};
}

void CDrawPreview::LoadPaperSizes() {
  if (m_pSettings) {
    m_documentPaper = PaperAt(ReadField(m_pSettings, SETTINGS_FIELD(PaperSizeIndex)));
    m_printPaper = PaperAt(ReadField(m_pSettings, SETTINGS_FIELD(PrintSizeIndex)));
  }
  // Without paper records the picture shows the DEVMODE's own paper, else A4 or Letter, so
  // that the fits below never divide by an empty size.
  Paper fallback{2100, 2970};
  if (m_pDevMode) {
    if ((m_pDevMode->dmFields & DM_PAPERWIDTH) && (m_pDevMode->dmFields & DM_PAPERLENGTH) &&
        m_pDevMode->dmPaperWidth > 0 && m_pDevMode->dmPaperLength > 0)
      fallback = {m_pDevMode->dmPaperWidth, m_pDevMode->dmPaperLength};
    else if (m_pDevMode->dmPaperSize == DMPAPER_LETTER)
      fallback = {2159, 2794};
  }
  if (m_documentPaper.width <= 0 || m_documentPaper.height <= 0) m_documentPaper = fallback;
  if (m_printPaper.width <= 0 || m_printPaper.height <= 0) m_printPaper = m_documentPaper;
}

// Fits the paper's shape into the box and returns the paper's horizontal side in millimetres. A
// portrait 2100 x 2970 in a 200 x 200 box has ratio 0.707, so the width shrinks to 141.4, the
// height stays 200 and 210 is returned. A box without height counts as ratio 0, so the height
// follows from the width.
double CDrawPreview::GetPageExtent(int boxW, int boxH, bool landscape, bool printSize, double* w, double* h) const {
  const Paper& p = printSize ? m_printPaper : m_documentPaper;
  const double ratio = landscape ? static_cast<double>(p.height) / p.width : static_cast<double>(p.width) / p.height;
  const double first = landscape ? p.height : p.width;
  const double box = boxH > 0 ? static_cast<double>(boxW) / boxH : 0;
  *w = boxW, *h = boxH;
  if (box > ratio) *w = boxH * ratio;
  else if (box < ratio) *h = boxW / ratio;
  return first * 0.1;
}

void CDrawPreview::FitPageRect(int boxW, int boxH, RECT* sheet, bool landscape) {
  double fw = 0, fh = 0;
  const double mm = GetPageExtent(boxW, boxH, landscape, true, &fw, &fh);
  sheet->left = 20 + Truncate((boxW - fw) / 2);
  sheet->top = 20 + Truncate((boxH - fh) / 2);
  sheet->right = sheet->left + Truncate(fw);
  sheet->bottom = sheet->top + Truncate(fh);
  // Four pixels are taken off the width first, so a sheet no wider than that stores 0 and no
  // division by zero occurs.
  m_mmPerPixel = fw > 4 ? mm / (fw - 4) : 0;
}

void CDrawPreview::UpdateScale(bool landscape, int n) {
  m_gutterX = m_gutterY = 0;
  if (!m_pSettings) return;
  const bool turned = n == 2 || n == 6 || n == 12;
  const bool widthFirst = landscape ? turned : !turned;
  const double first = widthFirst ? m_printPaper.width : m_printPaper.height;
  const double other = widthFirst ? m_printPaper.height : m_printPaper.width;
  const double gx = ReadField(m_pSettings, SETTINGS_FIELD(GutterA));
  const double gy = ReadField(m_pSettings, SETTINGS_FIELD(GutterB));
  // Inches times 254 are tenths of a millimetre, so a gutter of 0.5 on paper 2100 wide is 127 /
  // 2100, about 0.06 of the sheet. The finite test is needed because clamp would pass NaN on; half
  // the sheet is the upper limit.
  if (first > 0 && std::isfinite(gx)) m_gutterX = std::clamp(gx * 254 / first, 0.0, 0.5);
  if (other > 0 && std::isfinite(gy)) m_gutterY = std::clamp(gy * 254 / other, 0.0, 0.5);
}

// Moves the page by the gutter, cuts it back to the sheet unless the settings keep its size, and
// paints the gutter arrows as it goes. Returns the area left for the pages; without a gutter that
// is s itself.
RECT CDrawPreview::ApplyGutterShift(HDC dc, const RECT& s, int n) {
  if (m_gutterX == 0 && m_gutterY == 0) return s;
  bool back = false;  // left and up
  const ModelCapabilityRecord* model = m_pData ? m_pData->GetModelInfo() : nullptr;
  const uint16_t binding = m_pSettings ? ReadField(m_pSettings, SETTINGS_FIELD(BindingEdge)) : 0;
  namespace sb = SettingsBit;
  if (model && ReadBit(model, modelrec::ModelBit::BindingEdges) && (binding & sb::BindingInForce.mask)) {
    // Edges 1 and 3 bind on the right or at the bottom: the gutter pushes the page back.
    const int kind = binding & sb::BindingEdgeMask;
    if (kind == 1 || kind == 3) {
      back = true;
    } else if (kind == sb::BindingAutomatic) {
      const int orientationClass = (binding >> sb::BindingClassShift) & sb::BindingAutoEdgeMask;
      const int edge = (binding >> (orientationClass == 1 ? sb::BindingClass1EdgeShift : sb::BindingClass2EdgeShift)) &
                       sb::BindingAutoEdgeMask;
      back = edge == 1 || edge == 3;
    }
  }
  const double sw = s.right - s.left, sh = s.bottom - s.top;
  const double dx = m_gutterX * sw, dy = m_gutterY * sh;
  RECT r{Round(s.left + (back ? -dx : dx)), Round(s.top + (back ? -dy : dy)), Round(s.right + (back ? -dx : dx)),
         Round(s.bottom + (back ? -dy : dy))};
  const bool keepSize = m_pSettings && ReadBit(m_pSettings, SettingsBit::GutterNoReduce);
  const double rw = std::max<LONG>(1, r.right - r.left), rh = std::max<LONG>(1, r.bottom - r.top);
  HPEN pen = CreatePen(PS_SOLID, 1, kGutterArrow);
  HGDIOBJ oldPen = SelectObject(dc, pen);
  if (!back) {
    if (!keepSize) {
      if (n == 1) {
        // A single page keeps its proportions, so the smaller ratio rules. A 200 x 280 sheet with
        // a gutter of 0.1 across moves to 20..220; rx is 0.9 and ry 1, so the right edge returns
        // to 200 and the height becomes 252. Several pages take the whole remaining area, since
        // LayoutCells fits each page anew.
        const double rx = (s.right - r.left) / rw, ry = (s.bottom - r.top) / rh;
        if (ry > rx) r.right = s.right, r.bottom = r.top + Truncate(rh * rx);
        else r.bottom = s.bottom, r.right = r.left + Truncate(rw * ry);
      } else {
        r.right = s.right, r.bottom = s.bottom;
      }
    }
    HorizontalDimension(dc, s.left + 1, s.top + 1, std::max<int>(r.left, s.left + 3), s.bottom, false);
    VerticalDimension(dc, s.left + 1, s.top + 1, s.right, std::max<int>(r.top, s.top + 3), false);
  } else {
    if (!keepSize) {
      if (n == 1) {
        const double rx = (r.right - s.left) / rw, ry = (r.bottom - s.top) / rh;
        if (ry > rx) r.left = s.left, r.bottom = r.top + Truncate(rh * rx);
        else r.top = s.top, r.right = r.left + Truncate(rw * ry);
      } else {
        r.left = s.left, r.top = s.top;
      }
    }
    HorizontalDimension(dc, std::min<int>(r.right, s.right - 3), s.top + 1, s.right, s.bottom, true);
    VerticalDimension(dc, s.left + 1, std::min<int>(r.bottom, s.bottom - 3), s.right, s.bottom, true);
  }
  SelectObject(dc, oldPen);
  DeleteObject(pen);
  return r;
}

void CDrawPreview::LayoutCells(HDC dc, const RECT& area, int columns, int rows, Cell* cells, bool landscape) {
  const int cw = Truncate((area.right - area.left - 4.0) / columns);
  const int ch = Truncate((area.bottom - area.top - 4.0) / rows);
  const int uw = cw - 4, uh = ch - 4;
  double fw = 0, fh = 0;
  GetPageExtent(uw - 8, uh - 12, landscape, false, &fw, &fh);
  // Never below 2: DrawSampleText steps by this pitch, and a step of 0 would loop for ever.
  const int pitch = std::max(2, Round(fh / (landscape ? 20 : 28)));
  const int order = m_pSettings ? ReadField(m_pSettings, SETTINGS_FIELD(NupOrder)) : 0;
  for (int j = 0; j < rows; ++j)
    for (int i = 0; i < columns; ++i) {
      // The caller's array must hold columns times rows cells; DrawPreview sizes it by n, which
      // equals that product for each count GridFor lists.
      Cell& c = cells[j * columns + i];
      c.pitch = pitch;
      c.cellL = area.left + 4 + i * cw, c.cellT = area.top + 4 + j * ch;
      c.usableW = uw, c.usableH = uh;
      c.pageW = Truncate(fw), c.pageH = Truncate(fh);
      c.pageL = c.cellL + Truncate((uw - fw) / 2), c.pageT = c.cellT + Truncate((uh - fh) / 2);
      c.numberX = c.pageL + c.pageW * 7 / 16, c.numberY = c.pageT + c.pageH * 7 / 16;
      c.order = OrderOf(order, i, j, columns, rows);
      // The uncut page is kept apart because DrawPreview may narrow pageW at the sheet's edge,
      // while the watermark must still be centred on the full page.
      c.fullL = c.pageL, c.fullT = c.pageT, c.fullW = c.pageW, c.fullH = c.pageH;
    }
  m_cellWidth = cw, m_cellHeight = ch;
  // The text keeps the proportion to its page that it has on paper: the page of the cell over
  // the document paper at the printer's resolution, as the screen shows a point.
  const double paperW = m_documentPaper.width, paperH = m_documentPaper.height;
  // Page pixels over the paper's size in screen pixels: paper 2100 wide at 96 dpi is about 794
  // pixels, so a page drawn 150 wide gives 0.19. The smaller of the two directions is used, and a
  // stored fit of 0 counts as 100 percent.
  const double sx = fw * 254 / (GetDeviceCaps(dc, LOGPIXELSX) * paperW);
  const double sy = fh * 254 / (GetDeviceCaps(dc, LOGPIXELSY) * paperH);
  const uint32_t word = m_pSettings ? ReadField(m_pSettings, SETTINGS_FIELD(PrintSizeFlags)) : 0;
  uint32_t fit = (word >> SettingsBit::FitPercentXShift) & SettingsBit::FitPercentMask;
  if (fit == 0) fit = 100;
  m_textScale = std::min(sx, sy) * fit / 100.0;
}

void CDrawPreview::DrawSampleText(HDC dc, const Cell& c, const RECT& sheet, int n) {
  const int right = std::min<int>(c.pageL + c.pageW, sheet.right - 2);
  const int bottom = std::min<int>(c.pageT + c.pageH, sheet.bottom);
  for (int y = c.pageT; y < bottom; y += c.pitch) Fill(dc, {c.pageL, y, right, y + 1}, kSampleText);
  if (n != 1 && m_pSettings && ReadBit(m_pSettings, SettingsBit::NupBorders)) {
    const int l = c.cellL, t = c.cellT;
    const int r = std::min<int>(c.cellL + c.usableW, sheet.right - 1);
    const int b = std::min<int>(c.cellT + c.usableH, sheet.bottom - 1);
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
    HGDIOBJ old = SelectObject(dc, pen);
    Line(dc, l, t, r, t);
    if (c.cellL + c.usableW < sheet.right - 1) Line(dc, r, t, r, b);
    if (c.cellT + c.usableH < sheet.bottom - 1) Line(dc, r, b, l, b);
    Line(dc, l, b, l, t);
    SelectObject(dc, old);
    DeleteObject(pen);
  }
}

void CDrawPreview::DrawScaledPage(HDC dc, const RECT& sheet, int n, bool landscape) {
  const RECT area = ApplyGutterShift(dc, sheet, n);
  const int aw = area.right - area.left, ah = area.bottom - area.top;
  double fw = 0, fh = 0;
  GetPageExtent(aw, ah, landscape, false, &fw, &fh);
  const double left = area.left + (aw - fw) / 2, top = area.top + (ah - fh) / 2;
  RECT p{Round(left), Round(top), Round(left + fw), Round(top + fh)};
  if (p.right <= p.left) p.right = p.left + 1;
  if (p.bottom <= p.top) p.bottom = p.top + 1;
  InflateRect(&p, -1, -1);
  const int xl = sheet.right, yl = sheet.bottom;
  const double s = Scaling();
  const int pw = p.right - p.left, ph = p.bottom - p.top;
  // Scaling keeps the top left corner in place: at 1.5 a page of 100 x 140 becomes 150 x 210, and
  // whatever passes the sheet's right or bottom edge is not drawn.
  p.right = p.left + Round(pw * s), p.bottom = p.top + Round(ph * s);
  LOGBRUSH brush{BS_SOLID, kScaledOutline, 0};
  HPEN pen = ExtCreatePen(PS_COSMETIC | PS_DOT, 1, &brush, 0, nullptr);
  if (!pen) pen = CreatePen(PS_DOT, 1, kScaledOutline);
  HGDIOBJ old = SelectObject(dc, pen);
  const int bottomEdge = std::min<int>(p.bottom, yl);
  Line(dc, p.left, p.top, std::min<int>(p.right, xl), p.top);
  if (p.right < xl) Line(dc, p.right, p.top, p.right, bottomEdge);
  if (p.bottom < yl) Line(dc, p.left, p.bottom, std::min<int>(p.right, xl), p.bottom);
  Line(dc, p.left, p.top, p.left, bottomEdge);
  SelectObject(dc, old);
  DeleteObject(pen);
  // Lines standing for the document's text, scaled with the page.
  const int m = std::max(2, Truncate(10 * s)), f = std::max(1, Truncate(8 * s));
  const int k = landscape ? 20 : 28;
  const double pitch = (p.bottom - p.top - 2.0 * m) / k;
  const int thick = s <= 1.5 ? 1 : s <= 2.5 ? 2 : s <= 3.5 ? 3 : s <= 4.5 ? 4 : 5;
  const int lineLeft = Round(p.left + f), lineRight = std::min<int>(p.right - f, xl);
  double y = p.top + m;
  // The test on pitch matters: on a page too small for its margins the pitch is 0 or negative, and
  // y would never reach yl.
  for (int i = 0; pitch > 0 && y < yl; ++i, y += pitch) {
    int top = Truncate(y);
    if (y + thick >= p.bottom - m) {
      // Only the first line is moved to the bottom margin, so even a tiny page shows one line; a
      // later line that does not fit ends the loop.
      if (i != 0) break;
      top = p.bottom - m;
    }
    const int lineBottom = std::max(top + 1, std::min(top + thick, yl));
    Fill(dc, {lineLeft, top, lineRight, lineBottom}, kSampleText);
    if (top == p.bottom - m) break;
  }
}

void CDrawPreview::DrawOrderArrow(HDC dc, POINT from, POINT to, int n) {
  int width = 1, barb = 12, fifths = 4;
  double half = 12;
  switch (n) {
    case 2: width = 2, barb = 15, half = 12, fifths = 4; break;
    case 4: width = 1, barb = 13, half = 12, fifths = 4; break;
    case 12: case 16: width = 1, barb = 10, half = 12, fifths = 4; break;
    case 25: width = 1, barb = 10, half = 10, fifths = 3; break;
    default: break;
  }
  const double r = n < 12 ? 7 : 6;
  const double lx = to.x - from.x, ly = to.y - from.y, length = std::hypot(lx, ly);
  if (length <= 0) return;
  const double ux = lx / length, uy = ly / length;
  const double short_ = r * fifths / 5;
  const double tipX = to.x - ux * short_, tipY = to.y - uy * short_;
  HPEN pen = CreatePen(PS_SOLID, width, kOrderArrow);
  HBRUSH brush = CreateSolidBrush(kOrderArrow);
  HGDIOBJ oldPen = SelectObject(dc, pen), oldBrush = SelectObject(dc, brush);
  Line(dc, from.x, from.y, Round(tipX), Round(tipY));
  const double g = half * kPi / 180, back = std::atan2(-uy, -ux);
  POINT head[3] = {{Round(tipX), Round(tipY)},
                   {Round(tipX + barb * std::cos(back + g)), Round(tipY + barb * std::sin(back + g))},
                   {Round(tipX + barb * std::cos(back - g)), Round(tipY + barb * std::sin(back - g))}};
  DrawPolygon(dc, head, 3);
  SelectObject(dc, oldBrush), SelectObject(dc, oldPen);
  DeleteObject(brush), DeleteObject(pen);
}

void CDrawPreview::DrawPageNumber(HDC dc, const Cell& c, int n) {
  if (n == 1) return;
  char text[12];
  std::snprintf(text, sizeof text, "%d", c.order + 1);
  const int r = n < 12 ? 7 : 6;
  LOGFONTW lf{};
  if (!MenuFont(&lf)) {
    lf = LOGFONTW{};
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.lfHeight = -MulDiv(8, GetDeviceCaps(dc, LOGPIXELSY), 72);
  }
  if (Narrow()) {
    SetFace(&lf, "Arial", 6);
    if (n >= 12) lf.lfHeight = lf.lfHeight * 4 / 5;
  } else if (n >= 12) {
    lf.lfHeight = lf.lfHeight * 2 / 3;
  }
  HFONT font = CreateFontIndirectW(&lf);
  HGDIOBJ oldFont = SelectObject(dc, font);
  HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(WHITE_BRUSH));
  SetTextColor(dc, kPageNumber);
  SetBkMode(dc, TRANSPARENT);
  const int x = c.numberX, y = c.numberY;
  const bool two = c.order > 8;
  int textX = x - 1;
  if (n < 12) {
    DrawEllipse(dc, x - r, y - r + 6, x + r + 4, y + r + 8, true);
  } else if (n < 25) {
    const int t = two ? 1 : 0;
    DrawEllipse(dc, x - r + 2, y - r + 4, x + r + t + 4, y + r + t + 5, true);
    textX = two ? x - 1 : x + 1;
  } else if (two) {
    DrawEllipse(dc, x - r + 1, y - r + 4, x + r + 4, y + r + 6, true);
    textX = x - 2;
  } else {
    DrawEllipse(dc, x - r + 2, y - r + 4, x + r + 4, y + r + 5, true);
    textX = x;
  }
  TextOutA(dc, textX, y, text, static_cast<int>(std::strlen(text)));
  SetBkMode(dc, OPAQUE);
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldFont);
  DeleteObject(font);
}

bool CDrawPreview::Inches() const {
  const SetupData* setup = m_pData ? m_pData->GetSetupData() : nullptr;
  return setup && ReadField(setup, SetupField::Units) == kUnitsInches;
}

bool CDrawPreview::Narrow() const { return m_pOwner && m_pOwner->GetApiMode() == kApiModeNarrow; }

double CDrawPreview::Scaling() const {
  const int percent = m_pSettings ? ReadField(m_pSettings, SETTINGS_FIELD(ScalingPercent)) : 100;
  return (percent > 0 ? percent : 100) / 100.0;
}

void CDrawPreview::PaintControl(HDC target, int controlId) {
  HWND control = GetDlgItem(m_hDialog, controlId);
  if (!control || !target) return;
  RECT r{};
  GetWindowRect(control, &r);
  MapWindowPoints(nullptr, m_hDialog, reinterpret_cast<POINT*>(&r), 2);
  const int w = r.right - r.left, h = r.bottom - r.top;
  if (w <= 0 || h <= 0) return;
  // Set before the drawing, because DrawWatermarkText writes the angle and the offsets back to the
  // entry only while this is true.
  EditState().editing = controlId != kPageControl;
  HDC memory = CreateCompatibleDC(target);
  DrawPreview(memory, target, w, h);
  // A right-to-left dialog mirrors its drawing calls; the picture keeps its own orientation.
  const DWORD layout = GetLayout(target);
  if (layout & LAYOUT_RTL) SetLayout(target, layout | LAYOUT_BITMAPORIENTATIONPRESERVED);
  if (m_hBitmap) BitBlt(target, r.left, r.top, w, h, memory, 0, 0, SRCCOPY);
  if (layout & LAYOUT_RTL) SetLayout(target, layout);
  // The bitmap has to leave the context before the context goes, so that DrawPreview can delete it
  // on the next paint. m_hReplaced is null when no bitmap was made.
  if (m_hReplaced) SelectObject(memory, m_hReplaced);
  m_hReplaced = nullptr;
  DeleteDC(memory);
}

void CDrawPreview::DrawPreview(HDC memory, HDC target, int width, int height) {
  if (m_hBitmap) DeleteObject(m_hBitmap);
  m_hBitmap = CreateCompatibleBitmap(target, width, height);
  // On failure m_hBitmap is null, so PaintControl copies nothing and the later steps never draw
  // into a context without a bitmap.
  if (!m_hBitmap) return;
  m_hReplaced = SelectObject(memory, m_hBitmap);
  Fill(memory, {0, 0, width, height}, RGB(0, 0, 0));
  Fill(memory, {0, 0, width - 1, height - 1}, kBackground);

  int n = m_pSettings ? ReadField(m_pSettings, SETTINGS_FIELD(NupPages)) : 1;
  const bool landscape = m_pDevMode && m_pDevMode->dmOrientation == DMORIENT_LANDSCAPE;
  const Grid grid = GridFor(n, landscape);
  // An unlisted count, 0 included, becomes 1 here, so the cell vector and the grid agree in size.
  if (grid.columns * grid.rows == 1) n = 1;
  const bool sheetLandscape = grid.turned ? !landscape : landscape;
  RECT sheet{};
  FitPageRect(width - 41, height - 50, &sheet, sheetLandscape);
  Fill(memory, sheet, RGB(255, 255, 255));
  HBRUSH frame = CreateSolidBrush(RGB(0, 0, 0));
  FrameRect(memory, &sheet, frame);
  DeleteObject(frame);
  m_sheet = sheet;

  // Must run before ApplyGutterShift, which reads the gutter fractions it stores.
  UpdateScale(landscape, n);
  RECT area = ApplyGutterShift(memory, sheet, n);
  if (m_gutterX != 0 || m_gutterY != 0) InflateRect(&area, -1, -1);
  std::vector<Cell> cells(static_cast<size_t>(n));
  LayoutCells(memory, area, grid.columns, grid.rows, cells.data(), landscape);
  if (!cells.empty()) {
    const Cell& c0 = cells.front();
    m_firstPage = {c0.fullL, c0.fullT, c0.fullL + c0.fullW, c0.fullT + c0.fullH};
  }

  const bool text = m_pEntry && m_drawText;
  const bool over = m_pEntry && m_pEntry->wLayering == 1;
  // A watermark under the text has to be painted before it, one over the text after it; only the
  // first cell sets m_firstCentre.
  if (text && !over)
    for (size_t i = 0; i < cells.size(); ++i) DrawWatermarkText(memory, cells[i], sheet, n, landscape, i == 0);
  if (Scaling() == 1.0) {
    for (Cell& c : cells) {
      if (c.pageL + c.pageW > sheet.right) c.pageW = sheet.right - c.pageL - 2;
      DrawSampleText(memory, c, sheet, n);
    }
    const int order = m_pSettings ? ReadField(m_pSettings, SETTINGS_FIELD(NupOrder)) : 0;
    if (order != kOrderUnmarked && n > 1) {
      std::vector<POINT> labels(cells.size());
      // Labels are stored by order, so neighbours in the vector are consecutive pages. For fewer
      // than 12 pages the offset 2, 7 is the middle of the ellipse DrawPageNumber draws; the
      // numbers come after the arrows and cover the line ends.
      for (const Cell& c : cells)
        if (c.order >= 0 && c.order < n)
          labels[static_cast<size_t>(c.order)] = {c.numberX + 2, c.numberY + (n >= 12 ? 3 : 7)};
      for (size_t i = 0; i + 1 < labels.size(); ++i) DrawOrderArrow(memory, labels[i], labels[i + 1], n);
      for (const Cell& c : cells) DrawPageNumber(memory, c, n);
    }
  } else {
    DrawScaledPage(memory, sheet, n, landscape);
  }
  if (text && over)
    for (size_t i = 0; i < cells.size(); ++i) DrawWatermarkText(memory, cells[i], sheet, n, landscape, i == 0);
}

int CDrawPreview::GetWatermarkFontHeight(HDC dc) const {
  // 48 points at 96 dpi are 64 pixels; with a text scale of 0.19 and no page scaling the result is
  // -12. The minus sign asks GDI for character height without internal leading, and 0 is avoided
  // because it would select a default height.
  const int points = MulDiv(m_pEntry->nSize, GetDeviceCaps(dc, LOGPIXELSY), 72);
  const int h = -wmgeometry::RoundToInt(Scaling() * m_textScale * points);
  return h == 0 ? -1 : h;
}

void CDrawPreview::DrawWatermarkText(HDC target, const Cell& c, const RECT& sheet, int n, bool landscape, bool first) {
  WatermarkRecord& e = *m_pEntry;
  PreviewEditState& state = EditState();
  const double s = Scaling();
  const double W = c.fullW, H = c.fullH;
  const bool narrow = Narrow();

  // 1. The page and its centre.
  RECT page{};
  double cx = 0, cy = 0;
  const int printIndex = m_pSettings ? ReadField(m_pSettings, SETTINGS_FIELD(PrintSizeIndex)) : 0;
  const int paperIndex = m_pSettings ? ReadField(m_pSettings, SETTINGS_FIELD(PaperSizeIndex)) : 0;
  // With equal paper indexes the cell's page is taken as it stands; otherwise the document paper
  // is fitted into it again and centred. Either way the page grows from its top left corner, so
  // the centre moves with the scaling.
  if (printIndex == paperIndex) {
    page = {c.fullL, c.fullT, Truncate(c.fullL + W * s), Truncate(c.fullT + H * s)};
    cx = Truncate(c.fullL + W * s / 2 + 0.5), cy = Truncate(c.fullT + H * s / 2 + 0.5);
  } else {
    double fw = 0, fh = 0;
    GetPageExtent(c.fullW, c.fullH, landscape, false, &fw, &fh);
    const int left = Truncate(c.fullL + (W - fw) / 2), top = Truncate(c.fullT + (H - fh) / 2);
    page = {left, top, Truncate(left + fw * s + 0.5), Truncate(top + fh * s + 0.5)};
    cx = Truncate(left + fw * s / 2), cy = Truncate(top + fh * s / 2);
  }
  page.right = std::min(page.right, sheet.right);
  page.bottom = std::min(page.bottom, sheet.bottom);
  if (first) m_firstCentre = {static_cast<LONG>(cx), static_cast<LONG>(cy)};

  // 2. Clip to the page and mark its centre.
  Clipped clipped(target, page);
  // From here on drawing goes to the copy; it reaches the target when clipped is destroyed at the
  // end of the method.
  HDC dc = clipped.dc();
  const int icx = static_cast<int>(cx), icy = static_cast<int>(cy);
  DrawEllipse(dc, icx - 2, icy - 2, icx + 2, icy + 2, true);

  // 3. The font.
  LOGFONTW lf{};
  MenuFont(&lf);
  const BYTE menuCharset = lf.lfCharSet;
  SetFace(&lf, e.szFace, sizeof e.szFace);
  lf.lfItalic = (e.nStyle & 2) ? TRUE : FALSE;
  lf.lfWeight = (e.nStyle & 4) ? FW_BOLD : FW_NORMAL;
  lf.lfUnderline = lf.lfStrikeOut = FALSE;
  lf.lfOutPrecision = OUT_TT_ONLY_PRECIS;
  lf.lfCharSet = m_codePage == kThaiCodePage ? menuCharset : static_cast<BYTE>(DEFAULT_CHARSET);
  lf.lfClipPrecision = 0, lf.lfQuality = 0, lf.lfPitchAndFamily = 0;

  // 4. The colour.
  const SetupData* setup = m_pData ? m_pData->GetSetupData() : nullptr;
  const bool locked = setup && ReadBit(setup, SetupUiFlag::MonochromeLock);
  const bool lifted = m_pSettings && ReadField(m_pSettings, kSettingsColourLockLifted) != 0;
  SetTextColor(dc, ShownColour(e.crColor, locked, lifted));

  // 5. The angle.
  int angle = static_cast<int>(static_cast<uint32_t>(e.nAngle));
  // While editing, the computed angle is written back so that the entry holds what is shown; the
  // page preview leaves the entry's own angle alone.
  if (e.bDiagonal) {
    const Paper& p = m_documentPaper;
    if (landscape) angle = p.height ? DiagonalAngle(p.height, p.width) : 0;
    else angle = p.width ? DiagonalAngle(p.width, p.height) : 0;
    if (state.editing) e.nAngle = angle;
  }
  // There is no earlier angle on the first paint, so the current one stands in and pdx and pdy
  // equal dx and dy.
  if (state.firstPaint) state.lastAngle = angle;
  lf.lfEscapement = lf.lfOrientation = angle * 10;

  // 6. The height.
  int height = GetWatermarkFontHeight(dc);
  // Tiny text is held at 3 pixels so that it still shows; the five-sixths cut comes later and can
  // take -3 to -2.
  if (height == -1 || height == -2) height = -3;
  uint16_t language = m_pData ? m_pData->GetUILanguage() : 0;
  if (setup && ReadField(setup, SetupField::LanguageOverrideOn))
    language = static_cast<uint16_t>(ReadField(setup, SetupField::LanguageOverride) & 0xFFFF);
  if ((language & 0xFF) == kFinnishPrimary) height = height * 5 / 6;
  lf.lfHeight = height;

  // 7. Measure.
  HFONT font = CreateFontIndirectW(&lf);
  HGDIOBJ oldFont = SelectObject(dc, font);
  // The search stops one short of the array's end, so a text without a terminator still gives a
  // length inside it.
  const int length = static_cast<int>(std::find(std::begin(e.szText), std::end(e.szText) - 1, WCHAR{0}) - e.szText);
  char narrowText[sizeof e.szText] = {};
  int narrowLength = 0;
  if (narrow) {
    if (m_codePage)
      narrowLength =
          WideCharToMultiByte(m_codePage, 0, e.szText, length, narrowText, sizeof narrowText - 1, nullptr, nullptr);
    else
      for (narrowLength = 0; narrowLength < length; ++narrowLength)
        narrowText[narrowLength] = static_cast<char>(e.szText[narrowLength] & 0xFF);
    narrowLength = std::max(0, narrowLength);
  }
  SIZE extent{};
  if (narrow) GetTextExtentPoint32A(dc, narrowText, narrowLength, &extent);
  else GetTextExtentPoint32W(dc, e.szText, length, &extent);
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  const double tw = extent.cx, th = extent.cy, il = metrics.tmInternalLeading;

  // 8. The turned box and the step from a centre to the text's origin, for this angle and the
  // last one.
  const double t = angle * kPi / 180, pt = state.lastAngle * kPi / 180;
  // Sides of the upright box round the turned text, with the internal leading taken off above and
  // below. For text 100 x 20 with leading 3, 90 degrees gives 14 wide and 100 high.
  const double bw = std::fabs(tw * std::cos(t)) + std::fabs((th - 2 * il) * std::sin(t));
  const double bh = std::fabs(tw * std::sin(t)) + std::fabs((th - 2 * il) * std::cos(t));
  // TextOut places the text's top left corner, so the step goes back by half the width and half
  // the height along the turned axes. At 90 degrees it is half the height to the left and half the
  // width down, as the text runs upward.
  const double dx = -(tw / 2) * std::cos(t) - (th / 2) * std::sin(t) + 0.5;
  const double dy = (tw / 2) * std::sin(t) - (th / 2) * std::cos(t) + 0.5;
  // The same step at the last angle, needed below to recover the origin the text had before the
  // angle changed.
  const double pdx = -(tw / 2) * std::cos(pt) - (th / 2) * std::sin(pt) + 0.5;
  const double pdy = (tw / 2) * std::sin(pt) - (th / 2) * std::cos(pt) + 0.5;

  // 9. The offsets, kept in step with the text's origin while the dialog edits the entry.
  double ox = e.nOffsetX, oy = e.nOffsetY;
  if (state.editing) {
    // This mode keeps the offsets, so the text turns about its middle and the origin follows; the
    // last branch does the reverse.
    if (e.bEditorOption15) {
      if (e.bCentered) e.nOffsetX = e.nOffsetY = 0, ox = oy = 0;
      state.originX = ox * W / 100 + dx, state.originY = oy * H / 100 + dy;
      state.offsetX = static_cast<int>(ox), state.offsetY = static_cast<int>(oy);
    } else if (e.bCentered) {
      e.nOffsetX = e.nOffsetY = 0, ox = oy = 0;
      state.originX = dx, state.originY = dy;
      state.offsetX = state.offsetY = 0;
    } else {
      // The text's origin stays put when only the angle changes, and the offsets are derived from
      // it. An offset the dialog has changed first gives a new origin, at the last angle. With W
      // 200, an offset of 10 and an unchanged angle, the origin is 20 + dx and the result is 10
      // again.
      if (state.firstPaint || e.nOffsetX != state.offsetX || e.nOffsetY != state.offsetY)
        state.originX = e.nOffsetX * W / 100 + pdx, state.originY = e.nOffsetY * H / 100 + pdy;
      ox = W > 0 ? (state.originX - dx) / W * 100 : 0;
      oy = H > 0 ? (state.originY - dy) / H * 100 : 0;
      e.nOffsetX = wmgeometry::RoundToInt(ox), e.nOffsetY = wmgeometry::RoundToInt(oy);
      // Remembered so that the next paint can tell whether the dialog has changed the offsets
      // since.
      state.offsetX = e.nOffsetX, state.offsetY = e.nOffsetY;
    }
  } else if (e.bCentered) {
    // The page draws a centred entry in the middle whatever offsets it keeps.
    ox = oy = 0;
  }

  // 10. The lines and their spacing in pixels of the page: the spacing keeps its proportion
  // to the page that it has on paper, as the text's size does.
  const int k = std::clamp(e.nLines, 1, 20);
  const bool horizontal = wmgeometry::IsNearHorizontal(angle);
  // Picks the paper side that runs along the stacking direction: upright paper of 297 mm on a page
  // 210 pixels high makes 1.41 mm a pixel.
  const double paperMm = (horizontal != landscape ? m_documentPaper.height : m_documentPaper.width) * 0.1;
  const double mmPerPixel = (horizontal ? H : W) > 0 ? paperMm / (horizontal ? H : W) : 0;
  int sp = 0;
  if (e.nSpacingRequest) {
    // The request is answered once and cleared, or each paint would overwrite a spacing set later.
    // Four lines with H 200 and a box 20 high get (200 - 20) / 3 = 60 pixels between them; in
    // inches, a spacing under a tenth of an inch becomes 0.
    e.nSpacingRequest = 0;
    if (k > 1) sp = Truncate(((horizontal ? H - bh : W - bw)) / (k - 1));
    sp = std::clamp(sp, 0, static_cast<int>(horizontal ? H : W));
    double v = sp ? Truncate(sp * mmPerPixel + 0.5) : 0;
    if (Inches() && v < 2.54) v = 0, sp = 0;
    e.nLineSpacing = static_cast<int>(v);
  } else if (e.nLineSpacing > 0 && mmPerPixel > 0) {
    sp = Truncate(e.nLineSpacing / mmPerPixel + 0.5);
  }

  // 11. The middle line's origin.
  const int px = wmgeometry::RoundToInt(ox * W / 100), py = wmgeometry::RoundToInt(oy * H / 100);
  // dx and dy carry the text's measured size, which already includes the page scaling, so only the
  // offset is multiplied by s.
  const double x0 = Truncate(cx + px * s + dx), y0 = Truncate(cy + py * s + dy);

  // 12. The lines: the middle one, then half of them before it and half after it.
  SetBkMode(dc, TRANSPARENT);
  auto draw = [&](double x, double y) {
    if (narrow) TextOutA(dc, Truncate(x), Truncate(y), narrowText, narrowLength);
    else TextOutW(dc, Truncate(x), Truncate(y), e.szText, length);
  };
  const int q = k / 2, odd = k % 2;
  // An even count leaves the middle empty. With no spacing all lines would coincide, so one is
  // drawn for them all.
  if (odd == 1 || sp == 0) draw(x0, y0);
  if (sp != 0) {
    const double step = sp * s;
    for (int direction = -1; direction <= 1; direction += 2) {
      double x = x0, y = y0;
      for (int i = 0; i < q; ++i) {
        // Four lines with step 30 about 100 fall at 85 and 55, then 115 and 145: the first step is
        // halved because the middle is a gap.
        const double d = (i == 0 && odd == 0) ? step / 2 : step;
        double& v = horizontal ? y : x;
        v = direction < 0 ? Truncate(v - d) : Truncate(v + d + 0.5);
        draw(x, y);
      }
    }
  }

  // 13. The point the dialog drags about.
  {
    if (n == 1)
      m_anchor = e.bEditorOption15 ? POINT{icx + px, icy + py} : POINT{Truncate(cx + px + dx), Truncate(cy + py + dy)};
    else
      m_anchor = {Truncate(cx + W / 2), Truncate(cy + H / 2)};
  }

  // 14. Restore.
  SetBkMode(dc, OPAQUE);
  SelectObject(dc, oldFont);
  DeleteObject(font);
  state.firstPaint = false;
  // Kept for the next call, also within one paint: the other cells then find the angle and offsets
  // unchanged and repeat the first cell's result.
  state.lastAngle = angle;
}
