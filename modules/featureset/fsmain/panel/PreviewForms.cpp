// The duplex, booklet and poster painters of the page preview (PagePreview.h).
#include <algorithm>
#include <cstdio>
#include <vector>

#include "panel/PagePreview.h"
#include "panel/PreviewDrawing.h"
#include "fsmain/DriverSettingsLayout.h"
#include "platform/png.h"
#include "printerdata/ModelRecordLayout.h"
#include "win/devmode.h"
#include "win/gdi.h"
#include "win/regions.h"
#include "win/resources.h"

using preview::Edge;
using preview::NupCell;
using preview::Fields;
using preview::Width;
using preview::Height;
using preview::BarThickness;

namespace {
// Paints the duplex, booklet and poster previews. The duplex and booklet painters prepare the
// area, compute the sheet rectangle, draw the stack and then layer content and marks over it, so
// the order of calls decides what stays visible. A duplex sheet ends with its turned corner, whose
// lines are the page's own lines mapped and clipped to two small triangles. The booklet splits its
// sheet at the fold and fills both halves. The poster draws straight to the paint DC, cutting one
// picture into numbered tiles.
constexpr COLORREF kFlapLines = RGB(185, 203, 221);
constexpr COLORREF kRevealedLines = RGB(200, 200, 200);
constexpr COLORREF kFold = RGB(199, 31, 48);
constexpr COLORREF kBookletNumber = RGB(33, 62, 92);
// The poster's sample pictures ("PNGS" of the resource module) for colour and monochrome models.
constexpr uint32_t kPosterColourPicture = 2580;
constexpr uint32_t kPosterMonoPicture = 2582;


// The turned-back corner of a duplex sheet: the flap, the corner it reveals and how a point
// of the page lands on the flap.
struct Corner {
  // True turns the top right corner, false the bottom left one.
  bool topRight;
  RECT s;
  // The flap is a right triangle with 40-pixel legs. Its corners t[0] and t[2] lie on the crease
  // and t[1] is the tip, where the folded sheet corner lands.
  void Flap(POINT (&t)[3]) const {
    if (topRight) {
      t[0] = {s.right - 40, s.top}, t[1] = {s.right - 40, s.top + 40}, t[2] = {s.right, s.top + 40};
    } else {
      t[0] = {s.left, s.bottom - 40}, t[1] = {s.left + 40, s.bottom - 40}, t[2] = {s.left + 40, s.bottom};
    }
  }
  // The triangle on the other side of the crease. At the bottom left it sits 2 pixels in from the
  // sheet's left and bottom edges, leaving room for the lines drawn round it.
  void Revealed(POINT (&t)[3]) const {
    if (topRight) {
      t[0] = {s.right - 40, s.top}, t[1] = {s.right, s.top}, t[2] = {s.right, s.top + 40};
    } else {
      t[0] = {s.left + 2, s.bottom - 38}, t[1] = {s.left + 38, s.bottom - 2}, t[2] = {s.left + 2, s.bottom - 2};
    }
  }
  // Turns the page a quarter and puts its top left corner on the flap's tip, t[1]. For the top
  // right corner, a point 10 right of and 5 below the sheet's top left lands at (right - 35, top +
  // 30); for the bottom left corner it lands at (left + 35, bottom - 30). Most points land off the
  // flap, so the results must be clipped to it.
  POINT Map(POINT p) const {
    if (topRight) return {s.right - 40 + (p.y - s.top), s.top + 40 - (p.x - s.left)};
    return {s.left + 40 - (p.y - s.top), s.bottom - 40 + (p.x - s.left)};
  }
};

std::vector<POINT> Points(const POINT (&t)[3]) { return {t[0], t[1], t[2]}; }

// The end points are copies, so clipping them leaves the caller's line unchanged.
void ClippedLine(HDC dc, POINT a, POINT b, const POINT (&triangle)[3]) {
  if (!preview::ClipLineToTriangle(&a, &b, triangle)) return;
  MoveToEx(dc, a.x, a.y, nullptr);
  LineTo(dc, b.x, b.y);
}

// Returns null when the module, the resource or its bytes are not there. The resource bytes stay
// with the module and are not freed; the bitmap is the caller's to delete.
HBITMAP LoadPicture(HMODULE module, uint32_t id) {
  if (!module) return nullptr;
  HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(id), u"PNGS");
  if (!found) return nullptr;
  HGLOBAL loaded = LoadResource(module, found);
  const void* bytes = loaded ? LockResource(loaded) : nullptr;
  return bytes ? platform::CreateBitmapFromPng(bytes, SizeofResource(module, found), RGB(255, 255, 255)) : nullptr;
}

void Digits(WCHAR (&text)[8], int value) {
  char narrow[16];
  std::snprintf(narrow, sizeof narrow, "%d", value);
  for (int i = 0; i < 8; ++i) text[i] = static_cast<WCHAR>(narrow[i]);
  // Limits the text to seven characters and guarantees the terminator that preview::Text counts up
  // to.
  text[7] = 0;
}
}  // namespace

void CPagePreview::PaintDuplex(HDC dc, HDC paintDc, int w, int h) {
  if (!PrepareArea(dc, paintDc, w, h)) return;
  // Passing true also records in the settings whether the cells are turned, so painting has a side
  // effect on the settings record.
  const int s = preview::SheetOrientation(m_in, true);
  const RECT sheet = SheetRect(w, h, s);
  const Edge side = preview::DuplexBindingSide(m_in, s);
  // The corner turned up is one away from the binding: left or bottom binding turns the top right
  // corner, right or top binding the bottom left.
  const bool topRight = side == Edge::Left || side == Edge::Bottom;
  DrawSheetStack(dc, sheet, false);
  const RECT& r = sheet;
  // The sheet without its turned corner: five points, with the 40-pixel triangle cut off along the
  // crease.
  const std::vector<POINT> front =
      topRight ? std::vector<POINT>{{r.left, r.top}, {r.right - 40, r.top}, {r.right, r.top + 40}, {r.right, r.bottom}, {r.left, r.bottom}}
               : std::vector<POINT>{{r.left, r.top}, {r.right, r.top}, {r.right, r.bottom}, {r.left + 40, r.bottom}, {r.left, r.bottom - 40}};
  preview::FillPolygon(dc, front, m_in.colors.face, false);
  std::vector<POINT> closed = front;
  // Polyline does not close a shape, so the first point is repeated to draw the last side.
  closed.push_back(front[0]);
  preview::Polyline(dc, closed);
  const DriverSettingsFields* f = Fields(m_in);
  if (preview::BindingOn(m_in)) DrawBindingEdgeBand(dc, sheet, s);
  DrawDuplexBindingStrip(dc, sheet, s);
  if (f->Staple & SettingsBit::StapleOn) DrawStapleMarks(dc, sheet, s);
  if (f->Punch & SettingsBit::PunchOn) DrawPunchHoles(dc, sheet, s);
  if (f->ScalingPercent == 100) {
    DrawNupContent(dc, sheet, true);
    // Content is laid out over the full sheet and may run into the cut-off triangle; the corner
    // has to come afterwards to cover it.
    DrawTurnedCorner(dc, sheet, false, s);
  } else {
    DrawSinglePageContent(dc, sheet);
    DrawTurnedCorner(dc, sheet, true, s);
  }
}

void CPagePreview::DrawTurnedCorner(HDC dc, const RECT& s, bool zoomed, int o) {
  const preview::NupGrid grid = preview::GetNupGrid(m_in);
  const Edge side = preview::DuplexBindingSide(m_in, zoomed ? o : grid.sheetOrientation);
  const Corner corner{side == Edge::Left || side == Edge::Bottom, s};
  POINT flap[3], revealed[3];
  corner.Flap(flap);
  corner.Revealed(revealed);
  // Both triangles are filled before their lines are drawn, which wipes out page content already
  // there.
  preview::FillPolygon(dc, Points(flap), m_in.colors.face, false);
  preview::FillPolygon(dc, Points(revealed), m_in.colors.lower, false);
  const DriverSettingsFields* f = Fields(m_in);
  if (!zoomed) {
    const int n = preview::PagesPerSheet(m_in);
    // The same sheet and grid as the front give the same cells, so the corner's lines match the
    // page's layout.
    const std::vector<NupCell> cells = preview::LayoutNupCells(m_in, s, grid.columns, grid.rows, n);
    const bool borders = (f->NupFlags & SettingsBit::NupBorders) && n != 1;
    // The lines of each cell: its text lines, and its border when borders are drawn.
    auto lines = [&](const NupCell& c, int dx, int dy, auto&& draw) {
      // A step of zero would never reach the end of the loop.
      const int step = std::max(1, c.lineSpacing);
      for (int y = c.pageTop; y <= c.pageTop + c.pageHeight; y += step)
        draw(POINT{c.pageLeft + dx, y + dy}, POINT{c.pageLeft + c.pageWidth + dx, y + dy});
      if (!borders) return;
      const int l = c.cellLeft + dx, t = c.cellTop + dy, r = l + c.cellWidth, b = t + c.cellHeight;
      draw(POINT{l, t}, POINT{r, t});
      draw(POINT{r, t}, POINT{r, b});
      draw(POINT{r, b}, POINT{l, b});
      draw(POINT{l, b}, POINT{l, t});
    };
    HPEN pen = CreatePen(PS_SOLID, 1, kFlapLines);
    HGDIOBJ old = SelectObject(dc, pen);
    // The order matters: lines are first mapped onto the flap, then clipped to it.
    for (const NupCell& c : cells)
      lines(c, 0, 0, [&](POINT a, POINT b) { ClippedLine(dc, corner.Map(a), corner.Map(b), flap); });
    SelectObject(dc, old);
    DeleteObject(pen);
    pen = CreatePen(PS_SOLID, 1, kRevealedLines);
    old = SelectObject(dc, pen);
    // The sheet below is shown 2 pixels right and 2 up, and its lines are not turned.
    for (const NupCell& c : cells) lines(c, 2, -2, [&](POINT a, POINT b) { ClippedLine(dc, a, b, revealed); });
    SelectObject(dc, old);
    DeleteObject(pen);
  } else {
    const int z = f->ScalingPercent;
    const RECT p = preview::ComputePageRect(m_in, Width(s), Height(s), s.left, s.top, m_in.pageOrientation);
    // Scales the page from its top left corner and rounds: 200 pixels wide at 150 percent becomes
    // 300.
    const RECT p2{p.left, p.top, static_cast<LONG>(p.left + Width(p) * z / 100.0 + 0.5),
                  static_cast<LONG>(p.top + Height(p) * z / 100.0 + 0.5)};
    const int thickness = BarThickness(z);
    const int lines = m_in.pageOrientation == DMORIENT_PORTRAIT ? 28 : 20;
    // Takes off 8 pixels at the top and 8 at the bottom. A height of 296 in portrait gives (296 -
    // 16) / 28 = 10 pixels a line. A page too short for the margins gives no positive spacing, and
    // no bars are drawn.
    const double spacing = (Height(p2) - 16) / static_cast<double>(lines);
    auto bars = [&](int dx, int dy, auto&& fill) {
      for (int k = 0; k < lines && spacing > 0; ++k) {
        const int y = static_cast<int>(p2.top + 8 + k * spacing) + dy;
        const int l = p2.left + 8 + dx, r = p2.right - 8 + dx;
        fill(std::vector<POINT>{{l, y}, {r, y}, {r, y + thickness}, {l, y + thickness}});
      }
    };
    // Takes the bar by value because its corners are replaced with mapped ones. Clipping a
    // four-cornered bar may leave more or fewer points, and FillPolygon ignores fewer than three.
    bars(0, 0, [&](std::vector<POINT> bar) {
      for (POINT& pt : bar) pt = corner.Map(pt);
      preview::FillPolygon(dc, preview::ClipToTriangle(bar, flap), kFlapLines, false);
    });
    bars(2, -2, [&](const std::vector<POINT>& bar) {
      preview::FillPolygon(dc, preview::ClipToTriangle(bar, revealed), m_in.colors.content, false);
    });
  }
  // Drawn after the fills and lines so that they do not cover the flap's outline.
  preview::Polyline(dc, {flap[0], flap[1], flap[2], flap[0]});
  if (corner.topRight) {
    // Clears the one-pixel row just below the flap's lower edge.
    preview::FillColor(dc, {s.right - 39, s.top + 41, s.right, s.top + 42}, m_in.colors.background);
  } else {
    // Draws the two outer edges of the revealed corner; the background-coloured line that follows
    // runs one pixel outside them.
    preview::Polyline(dc, {{s.left + 2, s.bottom - 38}, {s.left + 2, s.bottom - 2}, {s.left + 38, s.bottom - 2}});
    HPEN pen = CreatePen(PS_SOLID, 1, m_in.colors.background);
    HGDIOBJ old = SelectObject(dc, pen);
    preview::Polyline(dc, {{s.left + 1, s.bottom - 38}, {s.left + 1, s.bottom - 1}, {s.left + 39, s.bottom - 1}});
    SelectObject(dc, old);
    DeleteObject(pen);
    // Clears a strip 3 pixels wide just right of the flap.
    preview::FillColor(dc, {s.left + 41, s.bottom - 39, s.left + 44, s.bottom}, m_in.colors.background);
  }
}

void CPagePreview::PaintBooklet(HDC dc, HDC paintDc, int w, int h) {
  if (!PrepareArea(dc, paintDc, w, h)) return;
  const int s = preview::BookletSheetOrientation(m_in);
  const RECT sheet = SheetRect(w, h, s);
  DrawSheetStack(dc, sheet, true);
  if (preview::BindingOn(m_in)) DrawBindingEdgeBand(dc, sheet, s);
  DrawBookletHalves(dc, sheet);
  // Drawn without testing the staple setting, unlike in the duplex painter, and after the halves
  // so that the marks lie on top of the content.
  DrawStapleMarks(dc, sheet, s);
}

void CPagePreview::DrawBookletHalves(HDC dc, const RECT& s) {
  const preview::NupGrid grid = preview::GetNupGrid(m_in);
  const bool imposed = m_in.model && ReadBit(m_in.model, modelrec::ModelBit::DriverImposedBooklet);
  // The grid's orientation is that of a sheet without a booklet. Without driver imposition the
  // booklet sheet is turned against it, so an upright grid sheet (1) means a wide booklet sheet
  // with its halves side by side; with imposition the test is the other way round.
  const bool sideBySide = imposed ? grid.sheetOrientation == 2 : grid.sheetOrientation == 1;
  const int mx = static_cast<int>(s.left + Width(s) / 2.0);
  const int my = static_cast<int>(s.top + Height(s) / 2.0);
  RECT halves[2] = {s, s};
  if (sideBySide) {
    halves[0].right = mx;
    halves[1].left = mx;
  } else {
    halves[0].bottom = my;
    halves[1].top = my;
  }
  const bool zoom100 = Fields(m_in)->ScalingPercent == 100;
  // A zoomed page is drawn as a single page in each half, whatever the pages per sheet.
  if (!zoom100) {
    for (const RECT& half : halves) DrawSinglePageContent(dc, half);
  } else if (imposed) {
    for (const RECT& half : halves) DrawBookletPageLines(dc, half);
  } else {
    const int n = preview::PagesPerSheet(m_in);
    std::vector<NupCell> first = preview::LayoutNupCells(m_in, halves[0], grid.columns, grid.rows, n);
    std::vector<NupCell> second = preview::LayoutNupCells(m_in, halves[1], grid.columns, grid.rows, n);
    // Both lists are walked with one index, so the shorter one sets the limit.
    const size_t m = std::min(first.size(), second.size());
    if (n == 1) {
      for (size_t i = 0; i < m; ++i) {
        DrawCellTextLines(dc, first[i]);
        DrawCellTextLines(dc, second[i]);
      }
    } else {
      std::vector<POINT> points(m);
      for (size_t i = 0; i < m; ++i) {
        // Stored by page index rather than cell position, so that consecutive points follow the
        // reading order. With two columns counted from the right, cell 0 holds page index 1 and
        // fills points[1]. The test keeps an index beyond the list from writing outside it.
        if (first[i].pageIndex < m) points[first[i].pageIndex] = {first[i].badgeX + 2, first[i].badgeY + (n < 12 ? 7 : 3)};
        DrawCellTextLines(dc, first[i]);
        DrawCellBorder(dc, first[i], 0, 0);
        DrawCellTextLines(dc, second[i]);
        DrawCellBorder(dc, second[i], 0, 0);
      }
      // Written as k + 1 < m because m - 1 would wrap round for an empty list. The loop draws one
      // arrow fewer than there are cells, so the last badge follows separately. Arrows and badges
      // go on the first half alone.
      for (size_t k = 0; k + 1 < m; ++k) {
        DrawOrderArrow(dc, points[k], points[k + 1], n);
        DrawPageNumberBadge(dc, first[k], n);
      }
      if (m) DrawPageNumberBadge(dc, first[m - 1], n);
    }
  }
  if (sideBySide)
    preview::Line(dc, {mx, s.top - 5}, {mx, s.bottom + 5}, PS_DOT, 1, kFold);
  else
    preview::Line(dc, {s.left - 5, my}, {s.right + 5, my}, PS_DOT, 1, kFold);
  // The argument comes out as 2 exactly when the halves are side by side, in both the imposed and
  // the other case.
  DrawBookletPageNumbers(dc, s, imposed ? grid.sheetOrientation : (grid.sheetOrientation == 1 ? 2 : 1));
}

void CPagePreview::DrawBookletPageLines(HDC dc, const RECT& half) const {
  RECT p = preview::ComputePageRect(m_in, Width(half), Height(half), half.left, half.top, m_in.pageOrientation);
  p = {p.left + 1, p.top + 1, p.right - 1, p.bottom - 1};
  // The 16 is the two 8-pixel margins. An inset page 296 pixels high gives 10 pixels a line in
  // portrait and 14 otherwise.
  const double g = (Height(p) - 16) / (m_in.pageOrientation == DMORIENT_PORTRAIT ? 28.0 : 20.0);
  if (g <= 0) return;
  HPEN pen = CreatePen(PS_SOLID, 1, m_in.colors.content);
  HGDIOBJ old = SelectObject(dc, pen);
  for (int k = 0;; ++k) {
    // Computed from k rather than by adding to the last y, so the lost fractions do not pile up
    // down the page.
    const int y = static_cast<int>(p.top + 8 + k * g);
    if (y >= p.bottom - 8) break;
    MoveToEx(dc, p.left + 8, y, nullptr);
    LineTo(dc, p.right - 8, y);
  }
  SelectObject(dc, old);
  DeleteObject(pen);
}

void CPagePreview::DrawBookletPageNumbers(HDC dc, const RECT& s, int a) const {
  const DriverSettingsFields* f = Fields(m_in);
  const bool imposed = m_in.model && ReadBit(m_in.model, modelrec::ModelBit::DriverImposedBooklet);
  const int e1 = imposed ? -18 : -16;
  const int e2 = imposed ? -18 : (preview::PagesPerSheet(m_in) < 10 ? -16 : -10);
  const int mx = (s.left + s.right) / 2, my = (s.top + s.bottom) / 2;
  POINT at[4];
  // For side-by-side halves the numbers run left to right: outer left, either side of the fold,
  // outer right. Otherwise they run down the right edge, with the middle two above and below the
  // fold.
  if (a == 2) {
    at[0] = {s.left - 13, s.bottom + e1}, at[1] = {mx - 13, s.bottom + e2};
    at[2] = {mx + 4, s.bottom + e2}, at[3] = {s.right + 10, s.bottom + e1};
  } else {
    at[0] = {s.right + 10, s.top}, at[1] = {s.right - 10, my - 20};
    at[2] = {s.right - 10, my + 4}, at[3] = {s.right + 10, s.bottom - 20};
  }
  const int kind = (f->BookletFlags >> SettingsBit::BookletBindingShift) & SettingsBit::BookletBindingMask;
  HFONT font = preview::MenuFont(dc, u"Arial", 20, 600, 20);
  for (int i = 0; i < 4; ++i) {
    // Binding kind 0 numbers the places 1, 2, 3, 4; the other kinds number them 4, 3, 2, 1.
    WCHAR text[8];
    Digits(text, kind == 0 ? i + 1 : 4 - i);
    preview::Text(dc, at[i].x, at[i].y, text, kBookletNumber, font);
  }
  if (font) DeleteObject(font);
}

void CPagePreview::PaintPoster(HDC paintDc, const RECT& area, int h1) {
  const int w = Width(area), h = Height(area);
  const int x0 = area.left, y0 = area.top;
  HDC memory = CreateCompatibleDC(paintDc);
  if (!memory) return;
  // An empty area gets no bitmap, and the painter then leaves without drawing.
  HBITMAP back = w > 0 && h > 0 ? CreateCompatibleBitmap(paintDc, w, h) : nullptr;
  if (!back) {
    DeleteDC(memory);
    return;
  }
  HGDIOBJ previous = SelectObject(memory, back);
  preview::FillColor(memory, {0, 0, w - 1, h - 1}, m_in.colors.background);
  BitBlt(paintDc, x0, y0, w, h, memory, 0, 0, SRCCOPY);
  // A bitmap cannot be deleted while selected, so the DC's first one goes back before this one is
  // dropped. The background has already reached the screen and stays even if the picture fails to
  // load.
  SelectObject(memory, previous);
  DeleteObject(back);
  const bool colour = m_in.model && ReadBit(m_in.model, modelrec::ModelBit::ColourDevice);
  HBITMAP picture = LoadPicture(m_in.pictureModule, colour ? kPosterColourPicture : kPosterMonoPicture);
  BITMAP info{};
  if (!picture || !GetObjectW(picture, sizeof info, &info) || info.bmWidth <= 0 || info.bmHeight <= 0) {
    // No picture, no size: no tiles are cut.
    if (picture) DeleteObject(picture);
    DeleteDC(memory);
    return;
  }
  previous = SelectObject(memory, picture);
  const int bw = info.bmWidth, bh = info.bmHeight;
  // Keeps 20 pixels free on each side. The height comes from h1, not from the area's own height.
  const preview::Extent e = preview::FitToAspect(m_in, w - 40, h1 - 40, m_in.pageOrientation, false);
  const double pw = e.width, ph = e.height;
  int ox = static_cast<int>((w - pw) / 2), oy = static_cast<int>((h1 - ph) / 2), sx = 0, sy = 0;
  // A picture that would start left of the area starts at its edge instead, and the overhang is
  // skipped in the source.
  if (ox < 0) sx = -ox, ox = 0;
  if (oy < 0) sy = -oy, oy = 0;
  // Columns are in the low word and rows in the high word: 0x00030002 means 2 columns and 3 rows.
  // Zero counts as one, which also protects the divisions below.
  const int c = std::max(1, static_cast<int>(m_in.posterGrid & 0xFFFF));
  const int r = std::max(1, static_cast<int>(m_in.posterGrid >> 16));
  // Tiles stand 4 pixels apart, so the start moves back by half the total gap to stay centred: 3
  // columns have 8 pixels of gaps and move 4.
  const int X = x0 + ox - (2 * c - 2), Y = y0 + oy - (2 * r - 2);
  const int grow = r == 5 ? 2 : 0;
  const int oldMode = r == 5 ? 0 : SetStretchBltMode(paintDc, HALFTONE);
  for (int j = 0; j < r; ++j) {
    int sum = 0;
    for (int k = 0; k < c; ++k) {
      // Adds up the truncated tile widths to keep the columns' gaps even. A 200-pixel picture in 3
      // columns has 66-pixel tiles at offsets 0, 70 and 140.
      const int x = X + 4 * k + sum;
      const int y = static_cast<int>(Y + 4 * j + ph * j / r);
      const int tw = static_cast<int>(pw / c), th = static_cast<int>(ph / r);
      StretchBlt(paintDc, x, y, tw + grow, th + grow, memory, sx + bw * k / c, sy + bh * j / r, bw / c, bh / r, SRCCOPY);
      sum += static_cast<int>(pw / c);
    }
  }
  if (r != 5) SetStretchBltMode(paintDc, oldMode);
  // A grid with a single row or column gets no numbers.
  if (c != 1 && r != 1) {
    // The height of 8 points in pixels, 11 at 96 dpi, is the fallback; normally the menu font
    // keeps its own height.
    HFONT font = preview::MenuFont(paintDc, nullptr, 0, 800, -MulDiv(8, GetDeviceCaps(paintDc, LOGPIXELSY), 72));
    if (font && c <= 3 && r <= 3) {
      LOGFONTW lf{};
      // The description must be read before the font is deleted. Grids up to 3 by 3 have room for
      // larger numbers: a height of -12 becomes -15.
      GetObjectW(font, sizeof lf, &lf);
      DeleteObject(font);
      lf.lfHeight = static_cast<LONG>(lf.lfHeight * 1.25);
      lf.lfItalic = FALSE;
      font = CreateFontIndirectW(&lf);
    }
    for (int j = 0; j < r; ++j) {
      for (int k = 0; k < c; ++k) {
        // Counts along the rows from 1: with 4 columns, the third tile of the second row is 4 + 2
        // + 1 = 7.
        const int number = j * c + k + 1;
        const bool two = number >= 10;
        // Two digits are wider, so they start at 0.3 of the tile instead of 0.4 to look centred.
        int x = static_cast<int>(X + 4 * k + pw * (k + (two ? 0.3 : 0.4)) / c);
        int y = static_cast<int>(Y + 4 * j + ph * (j + 0.4) / r);
        if (r == 5) {
          if (two) x -= 2;
          y -= 2;
        }
        WCHAR text[8];
        Digits(text, number);
        preview::Text(paintDc, x, y, text, RGB(255, 255, 255), font);
      }
    }
    if (font) DeleteObject(font);
  }
  // The picture has to leave the DC before it can be deleted.
  SelectObject(memory, previous);
  DeleteObject(picture);
  DeleteDC(memory);
}
