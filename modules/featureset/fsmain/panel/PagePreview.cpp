// The page preview's paint entry, preview area, sheet stack and page contents (PagePreview.h).
#include "fsmain/SettingsModel.h"
#include "panel/PagePreview.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "panel/PreviewDrawing.h"
#include "fsmain/DriverSettingsLayout.h"
#include "fsmain/SettingsModelPaper.h"
#include "win/devmode.h"
#include "win/drawing.h"
#include "win/gdi.h"
#include "win/regions.h"

using preview::NupCell;
using preview::Fields;
using preview::Width;
using preview::Height;
using preview::BarThickness;

namespace {

constexpr COLORREF kCellLine = RGB(175, 175, 175);
constexpr COLORREF kShift = RGB(155, 87, 98);
constexpr COLORREF kOrder = RGB(199, 31, 48);
constexpr COLORREF kBadgeText = RGB(0, 0, 255);
constexpr COLORREF kShrink = RGB(140, 169, 198);
// Used to turn ArrowHead's half angle from degrees into the radians that std::cos and std::sin
// take.
constexpr double kPi = 3.14159265358979323846;

RECT Moved(const RECT& r, int dx, int dy) { return {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy}; }
RECT Inset(const RECT& r, int d) { return {r.left + d, r.top + d, r.right - d, r.bottom - d}; }

// An outline of r whose sides at or beyond a clip line are left out and whose sides across
// one end at the clip line less inset.
void ClippedOutline(HDC dc, const RECT& r, int clipX, int clipY, int inset) {
  // With r.right 120, clipX 100 and inset 1, the top and bottom sides end at x 99 and the right
  // side is left out, since 120 is not below 100.
  const int xEnd = std::min<int>(r.right, clipX - inset);
  const int yEnd = std::min<int>(r.bottom, clipY - inset);
  auto line = [dc](int x1, int y1, int x2, int y2) {
    MoveToEx(dc, x1, y1, nullptr);
    LineTo(dc, x2, y2);
  };
  if (r.top < clipY) line(r.left, r.top, xEnd, r.top);
  if (r.right < clipX) line(r.right, r.top, r.right, yEnd);
  if (r.bottom < clipY) line(r.left, r.bottom, xEnd, r.bottom);
  if (r.left < clipX) line(r.left, r.top, r.left, yEnd);
}

// A filled triangle whose tip lies distance before `to` on the line from `from`, its other
// corners length pixels back from the tip at plus and minus the half angle.
void ArrowHead(HDC dc, POINT from, POINT to, double distance, double length, double halfAngle, COLORREF color) {
  const double dx = from.x - to.x, dy = from.y - to.y;
  const double norm = std::sqrt(dx * dx + dy * dy);
  // Two equal points give no direction, and the division below would be by zero.
  if (norm == 0) return;
  // The unit vector points from `to` back towards `from`, so a positive distance pulls the tip
  // short of `to`.
  const double ux = dx / norm, uy = dy / norm;
  const double tx = to.x + ux * distance, ty = to.y + uy * distance;
  const double a = halfAngle * kPi / 180;
  // Turns the unit vector by the angle and goes length pixels from the tip, so length measures the
  // slanted side of the head, not its height.
  auto corner = [&](double angle) {
    const double cx = ux * std::cos(angle) - uy * std::sin(angle);
    const double cy = ux * std::sin(angle) + uy * std::cos(angle);
    return POINT{static_cast<LONG>(tx + cx * length), static_cast<LONG>(ty + cy * length)};
  };
  preview::FillPolygon(dc, {POINT{static_cast<LONG>(tx), static_cast<LONG>(ty)}, corner(a), corner(-a)}, color, true);
}

}  // namespace

// The bitmap outlives each paint. Paint has taken it out of its memory DC by then, and GDI does
// not delete a bitmap that is still selected.
CPagePreview::~CPagePreview() {
  if (m_bitmap) DeleteObject(m_bitmap);
}

// The order of the tests is the precedence: a booklet that also has duplex on is drawn as a
// booklet, and the poster form is reached when neither applies.
CPagePreview::Form CPagePreview::Choose(const PreviewInputs& in) {
  const DriverSettingsFields* s = Fields(in);
  if (s && (s->BookletFlags & SettingsBit::BookletOn)) return Form::Booklet;
  if (s && (s->DuplexFlags & (SettingsBit::DuplexOn | SettingsBit::ManualDuplex))) return Form::Duplex;
  if (in.posterPreview) return Form::Poster;
  return Form::Page;
}

// Keeps the inputs, button height and gutter shift in members, which the drawing methods read,
// then lets one form draw. Booklet, duplex and page get a memory DC whose origin is the area's
// corner, and the finished picture is copied to the window in one step. The poster gets the
// window's DC and the area itself.
void CPagePreview::Paint(const PreviewInputs& in, HDC paintDc, const RECT& area, int buttonHeight) {
  if (!in.settings) return;
  m_in = in;
  m_buttonHeight = buttonHeight;
  const int w = Width(area), h = Height(area);
  HDC memory = CreateCompatibleDC(nullptr);
  if (!memory) return;
  // Null means that no bitmap is selected yet. PrepareArea sets it, and the copy and clean-up
  // below depend on it.
  m_previous = nullptr;
  m_gutter = preview::ComputeGutterShift(in);
  const Form form = Choose(in);
  switch (form) {
    case Form::Booklet: PaintBooklet(memory, paintDc, w, h); break;
    case Form::Duplex: PaintDuplex(memory, paintDc, w, h); break;
    case Form::Poster: PaintPoster(paintDc, area, h - buttonHeight); break;
    case Form::Page: PaintPage(memory, paintDc, w, h); break;
  }
  // If PrepareArea failed, m_previous is still null and the window is left as it was.
  if (form != Form::Poster && m_previous) BitBlt(paintDc, area.left, area.top, w, h, memory, 0, 0, SRCCOPY);
  // The DC's first bitmap goes back before DeleteDC, so that m_bitmap belongs to no DC when the
  // next PrepareArea or the destructor deletes it.
  if (m_previous) SelectObject(memory, m_previous);
  m_previous = nullptr;
  DeleteDC(memory);
}

// Has to succeed before a form draws into the memory DC. It replaces the bitmap of the last paint
// with one of the present size; on false nothing is selected.
bool CPagePreview::PrepareArea(HDC memory, HDC paintDc, int w, int h) {
  if (m_bitmap) DeleteObject(m_bitmap);
  // Made from the window's DC, because a new memory DC holds a monochrome bitmap and one
  // compatible with it would have no colours. An empty area gives no bitmap.
  m_bitmap = w > 0 && h > 0 ? CreateCompatibleBitmap(paintDc, w, h) : nullptr;
  if (!m_bitmap) return false;
  m_previous = SelectObject(memory, m_bitmap);
  PatBlt(memory, 0, 0, w, h, BLACKNESS);
  preview::FillColor(memory, {0, 0, w - 1, h - 1}, m_in.colors.background);
  DriverSettingsFields* s = Fields(m_in);
  // A page count of 0 is changed to 1 in the settings themselves, before the layout reads it.
  if (s->NupPages == 0) settingsmodel::SetNupPages(s, 1);
  return true;
}

// For an area of 300 by 400 with a button height of 30, the sheet is fitted into 260 by 330 and
// then moved 5 pixels down.
RECT CPagePreview::SheetRect(int w, int h, int s) const {
  RECT sheet = preview::ComputeSheetRect(m_in, w - 40, h - m_buttonHeight - 40, s);
  return Moved(sheet, 0, 5);
}

// Paints from the back forwards: the shadow 8 pixels up and right, the lower sheets at 4 and 2,
// then the top sheet over them. With white false the top sheet is not drawn and is left to the
// caller.
void CPagePreview::DrawSheetStack(HDC dc, const RECT& s, bool white) const {
  if (white) PatBlt(dc, s.left, s.top, Width(s), Height(s), WHITENESS);
  preview::FillColor(dc, Moved(s, 8, -8), m_in.colors.shadow);
  for (int d : {4, 2}) {
    preview::FillColor(dc, Moved(s, d, -d), m_in.colors.lower);
    preview::Outline(dc, Moved(s, d, -d));
  }
  if (white) {
    preview::FillColor(dc, s, m_in.colors.face);
    preview::Outline(dc, s);
  }
}

// The binding band, staples and punch holes are drawn on the bare sheet first, so the page content
// comes on top where they meet.
void CPagePreview::PaintPage(HDC dc, HDC paintDc, int w, int h) {
  if (!PrepareArea(dc, paintDc, w, h)) return;
  const int s = preview::SheetOrientation(m_in, true);
  const RECT sheet = SheetRect(w, h, s);
  DrawSheetStack(dc, sheet, true);
  const DriverSettingsFields* f = Fields(m_in);
  if (preview::BindingOn(m_in)) DrawBindingEdgeBand(dc, sheet, s);
  if (f->Staple & SettingsBit::StapleOn) DrawStapleMarks(dc, sheet, s);
  if (f->Punch & SettingsBit::PunchOn) DrawPunchHoles(dc, sheet, s);
  if (preview::PagesPerSheet(m_in) == 1)
    DrawSinglePageContent(dc, sheet);
  else
    DrawNupContent(dc, sheet, true);
}

// Moves the sheet's rectangle by the gutter, given as fractions of its width and height, draws
// arrows from the sheet's edges towards the moved ones, and returns the moved rectangle for the
// content. With no shift it returns s and draws nothing.
RECT CPagePreview::ApplyGutterShift(HDC dc, const RECT& s) {
  if (m_gutter.fx == 0 && m_gutter.fy == 0) return s;
  const bool back = preview::GutterShiftsBack(m_in);
  const double dx = (back ? -1 : 1) * m_gutter.fx * Width(s);
  const double dy = (back ? -1 : 1) * m_gutter.fy * Height(s);
  // The added 0.5 rounds to the nearest pixel, as the cast alone would cut the fraction off.
  RECT c{static_cast<LONG>(s.left + dx + 0.5), static_cast<LONG>(s.top + dy + 0.5), static_cast<LONG>(s.right + dx + 0.5),
         static_cast<LONG>(s.bottom + dy + 0.5)};
  // With GutterNoReduce set the content keeps its size and may reach past the sheet. Otherwise the
  // edges pushed out are brought back to the sheet's.
  if (!(Fields(m_in)->SettingFlags & SettingsBit::GutterNoReduce)) {
    const double cw = Width(c), ch = Height(c);
    if (preview::PagesPerSheet(m_in) == 1 && cw > 0 && ch > 0) {
      if (!back) {
        // The smaller ratio scales both sides, which keeps the page's proportions. A sheet of 200
        // by 280 shifted right by 20 has gx 0.9 and gy 1, so the page becomes 180 by 252.
        const double gx = (s.right - c.left) / cw, gy = (s.bottom - c.top) / ch;
        if (gy <= gx) {
          c.bottom = s.bottom;
          c.right = static_cast<LONG>(c.left + cw * gy);
        } else {
          c.right = s.right;
          c.bottom = static_cast<LONG>(c.top + ch * gx);
        }
      } else {
        // The mirrored case: the right and bottom edges stay where the shift put them, and the
        // left and top are pulled in.
        const double gx = (c.right - s.left) / cw, gy = (c.bottom - s.top) / ch;
        if (gy <= gx) {
          c.top = s.top;
          c.left = static_cast<LONG>(c.right - cw * gy);
        } else {
          c.left = s.left;
          c.top = static_cast<LONG>(c.bottom - ch * gx);
        }
      }
    } else if (!back) {
      // Several pages per sheet, or an empty rectangle, need no common ratio: the far edges are
      // just cut at the sheet, and LayoutNupCells fits the cells into what remains.
      c.right = s.right;
      c.bottom = s.bottom;
    } else {
      c.left = s.left;
      c.top = s.top;
    }
  }
  HPEN pen = CreatePen(PS_SOLID, 1, kShift);
  HGDIOBJ old = SelectObject(dc, pen);
  auto shaft = [dc](int x1, int y1, int x2, int y2, std::vector<POINT> head) {
    MoveToEx(dc, x1, y1, nullptr);
    LineTo(dc, x2, y2);
    preview::Polyline(dc, head);
  };
  if (!back) {
    // The arrow is at least 2 pixels long, even when the shift is in the other direction alone. A
    // shift of 20 gives a shaft of 19 and a head of 19 / 4 = 4.
    const int x1 = s.left + 1, x2 = std::max<int>(c.left, s.left + 3);
    const int a = std::max(2, (x2 - x1) / 4);
    // The end is tested after drawing, so a side shorter than 18 pixels still gets one arrow.
    for (int y = s.top + 1 + 4;; y += 18) {
      shaft(x1, y, x2, y, {{x2 - a + 1, y - a + 1}, {x2, y}, {x2 - a, y + a}});
      if (y + 18 >= s.bottom) break;
    }
    const int y1 = s.top + 1, y2 = std::max<int>(c.top, s.top + 3);
    const int b = std::max(2, (y2 - y1) / 4);
    for (int x = s.left + 1 + 4;; x += 18) {
      shaft(x, y1, x, y2, {{x - b + 1, y2 - b + 1}, {x, y2}, {x + b, y2 - b}});
      if (x + 18 >= s.right) break;
    }
  } else {
    const int x1 = std::min<int>(c.right, s.right - 3), x2 = s.right;
    const int a = std::max(2, (x2 - x1) / 4);
    for (int y = s.top + 1 + 4;; y += 18) {
      shaft(x2, y, x1, y, {{x1 + a - 1, y - a + 1}, {x1, y}, {x1 + a, y + a}});
      if (y + 18 >= s.bottom) break;
    }
    const int y1 = std::min<int>(c.bottom, s.bottom - 3), y2 = s.bottom;
    const int b = std::max(2, (y2 - y1) / 4);
    for (int x = s.right - 4;; x -= 18) {
      shaft(x, y2, x, y1, {{x + b, y1 + b}, {x, y1}, {x - b - 1, y1 + b + 1}});
      if (x - 18 <= s.left + 1) break;
    }
  }
  SelectObject(dc, old);
  DeleteObject(pen);
  return c;
}

// Lays the cells out in the shifted rectangle, then draws lines and borders, order arrows and
// number badges in that order, so later parts lie over earlier ones.
void CPagePreview::DrawNupContent(HDC dc, const RECT& s, bool numbers) {
  const preview::NupGrid grid = preview::GetNupGrid(m_in);
  const RECT c = ApplyGutterShift(dc, s);
  if (m_gutter.fx != 0 || m_gutter.fy != 0) preview::DottedRect(dc, Inset(c, 1), kShift);
  DriverSettingsFields* f = Fields(m_in);
  if (f->NupPages == 0) settingsmodel::SetNupPages(f, 1);
  const int n = preview::PagesPerSheet(m_in);
  std::vector<NupCell> cells = preview::LayoutNupCells(m_in, c, grid.columns, grid.rows, n);
  for (NupCell& cell : cells) {
    // An unreduced gutter shift can push cells over the sheet's edge. With the edge at 200, a page
    // at 150 that is 60 wide is cut to 48 and ends at 198.
    if (s.right < cell.pageLeft + cell.pageWidth) cell.pageWidth = s.right - cell.pageLeft - 2;
    if (cell.pageTop + cell.pageHeight >= s.bottom) cell.pageHeight = s.bottom - cell.pageTop - 2;
    DrawCellTextLines(dc, cell);
    DrawCellBorder(dc, cell, s.right, s.bottom);
  }
  const int m = static_cast<int>(cells.size());
  if (!numbers || n == 1 || m < 2) return;
  const int b = n < 12 ? 14 : 12;
  std::vector<POINT> points(m);
  for (NupCell& cell : cells) {
    // Badges are moved inside the sheet before their points are taken, so the arrows meet them
    // where they are really drawn.
    if (cell.badgeX + b > s.right) cell.badgeX = s.right - b - 1;
    if (cell.badgeY + b > s.bottom) cell.badgeY = s.bottom - b - 1;
    // Indexed by page, not by cell, so the arrows follow the page order however the cells are
    // arranged. Below 12 pages the point is the middle of the badge's box.
    if (cell.pageIndex < m) points[cell.pageIndex] = {cell.badgeX + 2, cell.badgeY + (n < 12 ? 7 : 3)};
  }
  for (int k = 0; k + 1 < m; ++k) DrawOrderArrow(dc, points[k], points[k + 1], n);
  for (const NupCell& cell : cells) DrawPageNumberBadge(dc, cell, n);
}

void CPagePreview::DrawCellTextLines(HDC dc, const NupCell& cell) const {
  HPEN pen = CreatePen(PS_SOLID, 1, kCellLine);
  HGDIOBJ old = SelectObject(dc, pen);
  // A spacing of 0 would keep the loop below from ever ending.
  const int step = std::max(1, cell.lineSpacing);
  for (int y = cell.pageTop; y <= cell.pageTop + cell.pageHeight; y += step) {
    MoveToEx(dc, cell.pageLeft, y, nullptr);
    LineTo(dc, cell.pageLeft + cell.pageWidth, y);
  }
  SelectObject(dc, old);
  DeleteObject(pen);
}

void CPagePreview::DrawCellBorder(HDC dc, const NupCell& cell, int clipX, int clipY) const {
  if (!(Fields(m_in)->NupFlags & SettingsBit::NupBorders) || preview::PagesPerSheet(m_in) == 1) return;
  HPEN pen = CreatePen(PS_SOLID, 1, kCellLine);
  HGDIOBJ old = SelectObject(dc, pen);
  const RECT r{cell.cellLeft, cell.cellTop, cell.cellLeft + cell.cellWidth, cell.cellTop + cell.cellHeight};
  // Both limits 0 stand for no clipping; DrawNupContent passes the sheet's right and bottom edges.
  if (clipX == 0 && clipY == 0)
    preview::Outline(dc, r);
  else
    ClippedOutline(dc, r, clipX, clipY, 1);
  SelectObject(dc, old);
  DeleteObject(pen);
}

void CPagePreview::DrawOrderArrow(HDC dc, POINT a, POINT b, int n) const {
  int width = 1, length = 12, f = 4;
  double angle = 12;
  switch (n) {
    case 2: width = 2, length = 15; break;
    case 4: length = 13; break;
    case 6: case 9: length = 12; break;
    case 12: case 16: length = 10; break;
    case 25: length = 10, angle = 10, f = 3; break;
    default: break;
  }
  preview::Line(dc, a, b, PS_SOLID, width, kOrder);
  const int q = n < 12 ? 7 : 6;
  // The tip stops short of the next badge's point: 7 * 4 / 5 = 5.6 pixels for 4 pages, 6 * 3 / 5 =
  // 3.6 for 25.
  ArrowHead(dc, a, b, q * f / 5.0, length, angle, kOrder);
}

void CPagePreview::DrawPageNumberBadge(HDC dc, const NupCell& cell, int n) const {
  if (n == 1) return;
  // Eight points in device pixels: at 96 dpi this is 10.67, rounded to 11. The minus sign asks for
  // character height rather than cell height.
  HFONT font = preview::MenuFont(dc, nullptr, 0, FW_NORMAL, -MulDiv(8, GetDeviceCaps(dc, LOGPIXELSY), 72));
  // From 12 pages on the font is made again at two thirds of its height, -11 becoming -7. The
  // first font is deleted once its description has been read.
  if (n > 11 && font) {
    LOGFONTW lf{};
    GetObjectW(font, sizeof lf, &lf);
    DeleteObject(font);
    lf.lfHeight = lf.lfHeight * 2 / 3;
    font = CreateFontIndirectW(&lf);
  }
  const int x = cell.badgeX, y = cell.badgeY;
  // The index counts from 0, so 9 is the first that shows two digits, "10". The small badges widen
  // their box and move the text for it.
  const bool two = cell.pageIndex > 8;
  RECT box{x - 7, y - 1, x + 11, y + 15};
  POINT origin{x - 1, y};
  if (n >= 12 && n < 25) {
    box = two ? RECT{x - 4, y - 2, x + 11, y + 12} : RECT{x - 4, y - 2, x + 10, y + 11};
    origin = two ? POINT{x - 1, y} : POINT{x + 1, y};
  } else if (n >= 25) {
    box = two ? RECT{x - 5, y - 2, x + 10, y + 12} : RECT{x - 4, y - 2, x + 10, y + 11};
    origin = two ? POINT{x - 2, y} : POINT{x, y};
  }
  preview::Ellipse(dc, box, m_in.colors.face, nullptr);
  WCHAR text[8];
  char narrow[16];
  std::snprintf(narrow, sizeof narrow, "%d", cell.pageIndex + 1);
  for (int i = 0; i < 8; ++i) text[i] = static_cast<WCHAR>(narrow[i]);
  text[7] = 0;
  preview::Text(dc, origin.x, origin.y, text, kBadgeText, font);
  if (font) DeleteObject(font);
}

// The page is fitted into the shifted rectangle, but clipped at the sheet's own edges, so an
// enlarged page can spread over the rest of the sheet.
void CPagePreview::DrawSinglePageContent(HDC dc, const RECT& s) {
  const RECT c = Inset(ApplyGutterShift(dc, s), 1);
  const RECT p = preview::ComputePageRect(m_in, Width(c), Height(c), c.left, c.top, m_in.pageOrientation);
  preview::DottedRect(dc, p, m_in.colors.content);
  DrawZoomedPage(dc, p, s.right - 1, s.bottom - 1);
}

void CPagePreview::DrawZoomedPage(HDC dc, const RECT& p, int clipX, int clipY) {
  DriverSettingsFields* f = Fields(m_in);
  const int z = f->ScalingPercent;
  const double scale = z / 100.0;
  // Scaled from the top left corner, which stays put: a page from 10,10 to 110,150 at 50 percent
  // ends at 60,80.
  const RECT p2{p.left, p.top, static_cast<LONG>(p.left + Width(p) * scale + 0.5),
                static_cast<LONG>(p.top + Height(p) * scale + 0.5)};
  if (z < 100) {
    preview::Line(dc, {p.right, p.bottom}, {p2.right, p2.bottom}, PS_DOT, 1, kShrink);
    // The arrow points from the full page's corner to the reduced one. Its head shortens as the
    // gap closes: 15 pixels up to 85 percent, 10 at 90.
    ArrowHead(dc, {p.right, p.bottom}, {p2.right, p2.bottom}, 5, z > 84 ? 100 - z : 15, 12, kShrink);
  }
  const bool otherPaper = f->PaperSizeIndex != f->PrintSizeIndex;
  if (z != 100 || otherPaper) {
    HPEN pen = CreatePen(PS_DOT, 1, m_in.colors.content);
    HGDIOBJ old = SelectObject(dc, pen);
    ClippedOutline(dc, p2, clipX, clipY, 0);
    SelectObject(dc, old);
    DeleteObject(pen);
  }
  double mv = std::max(2.0, 10 * scale), mh = std::max(1.0, 8 * scale);
  // A portrait page 160 high at 100 percent has margins of 10, so its bars lie (160 - 20) / 28 = 5
  // apart.
  double spacing = (Height(p2) - 2 * mv) / (m_in.pageOrientation == DMORIENT_PORTRAIT ? 28 : 20);
  if ((f->CentringWord & SettingsBit::Centred) && otherPaper && f->ZoomPercent > 100) {
    // The limit is written back into the settings, and the line below reads the limited value.
    if (f->ZoomPercent > preview::kLayoutPercentMost) settingsmodel::SetZoomPercent(f, preview::kLayoutPercentMost);
    const double k = (f->ZoomPercent - 100) / 100.0;
    // At 150 percent k is 0.5 and both margins are halved; at 200 they are gone.
    mv -= mv * k;
    mh -= mh * k;
    spacing = 4.785;
  }
  const int thickness = BarThickness(z);
  int left = static_cast<int>(p2.left + mh + 0.5);
  // Keeps the bars one pixel off the page's left edge when the margin rounds to nothing.
  if (left == p2.left) left = p2.left + 1;
  const int right = std::min<int>(static_cast<int>(p2.right - mh), clipX);
  bool first = true;
  // y stays fractional and is cut to whole pixels per bar, so rounding errors do not add up down
  // the page.
  for (double y = p2.top + mv; y < clipY; y += spacing) {
    const bool last = y >= p2.bottom - mv;
    // A page too low for its margins is past the end at once, yet still gets its first bar.
    if (last && !first) break;
    const int top = static_cast<int>(y);
    int bottom = std::min<int>(static_cast<int>(y + thickness), clipY);
    if (bottom <= top) bottom = top + 1;
    preview::FillColor(dc, {left, top, right, bottom}, m_in.colors.content);
    // A spacing of 0 or less would never bring y to the clip line.
    if (last || spacing <= 0) break;
    first = false;
  }
}
