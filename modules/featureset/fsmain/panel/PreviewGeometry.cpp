// The page preview's geometry (PreviewGeometry.h).
#include "fsmain/SettingsModel.h"
#include "panel/PreviewGeometry.h"

#include <cmath>

#include "fsmain/DriverSettingsLayout.h"
#include "fsmain/SettingsModelPaper.h"
#include "printerdata/ModelRecordLayout.h"
#include "win/devmode.h"

namespace preview {
namespace {

// Works out the preview's sizes, cells and binding edges from the inputs without drawing. Paper
// sizes lead to an aspect ratio, FitToAspect fits that into a box, and the sheet, page and cell
// layouts build on the result. The binding functions turn the codes in the settings word into an
// edge for the sheet's orientation, where 1 is upright and 2 is turned. The settings record is
// shared with the caller and is written in two places: SheetOrientation on request, and
// FitToAspect when it lowers a zoom percentage.
DriverSettingsFields* Settings(const PreviewInputs& in) { return reinterpret_cast<DriverSettingsFields*>(in.settings); }

// These counts have one more column than rows (2 by 1, 3 by 2, 4 by 3), so the sheet is turned
// against its pages.
bool TurnsCells(int n) { return n == 2 || n == 6 || n == 12; }

// The width and length of the sheet's (output) or the page's paper, as the model's record or
// the custom size gives them; false when neither is known.
bool PaperExtent(const PreviewInputs& in, bool sheet, double* width, double* height) {
  if (!in.paper || !in.settings) return false;
  const DriverSettingsFields* s = Settings(in);
  const int index = sheet ? s->PrintSizeIndex : s->PaperSizeIndex;
  const uint8_t* record = sheet ? in.paper->outputPaperRecord : in.paper->paperRecord;
  *width = ReadField(record, modelrec::Paper::Width);
  *height = ReadField(record, modelrec::Paper::Length);
  // An index at or past the model's paper count means a custom size. It replaces the record's size
  // when both of its sides are set; otherwise the record's stays.
  if (index >= in.paper->paperCount) {
    const double cw = sheet ? in.paper->customOutputWidth : in.paper->customPaperWidth;
    const double ch = sheet ? in.paper->customOutputHeight : in.paper->customPaperHeight;
    if (cw != 0 && ch != 0) {
      *width = cw;
      *height = ch;
    }
  }
  return *width > 0 && *height > 0;
}

}  // namespace

int PagesPerSheet(const PreviewInputs& in) {
  const int n = in.settings ? Settings(in)->NupPages : 1;
  // A stored 0 counts as one page.
  return n == 0 ? 1 : n;
}

// Four portrait pages keep the sheet upright (1); two portrait pages turn it (2). With write set,
// the turned state is also stored in the settings.
int SheetOrientation(const PreviewInputs& in, bool write) {
  const bool portrait = in.pageOrientation == DMORIENT_PORTRAIT;
  const bool turned = TurnsCells(PagesPerSheet(in));
  if (write && in.settings) {
    DriverSettingsFields* s = Settings(in);
    settingsmodel::SetCellsTurned(s, turned);
  }
  if (portrait) return turned ? 2 : 1;
  return turned ? 1 : 2;
}

// Without driver imposition the answer is the opposite of SheetOrientation, since the sheet folds
// into two halves. With it, the pages per sheet play no part.
int BookletSheetOrientation(const PreviewInputs& in) {
  const bool portrait = in.pageOrientation == DMORIENT_PORTRAIT;
  if (in.model && ReadBit(in.model, modelrec::ModelBit::DriverImposedBooklet)) return portrait ? 2 : 1;
  if (TurnsCells(PagesPerSheet(in))) return portrait ? 1 : 2;
  return portrait ? 2 : 1;
}

Extent FitToAspect(const PreviewInputs& in, double bw, double bh, int o, bool sheet) {
  double width = 1, height = 1;
  // PaperExtent may have stored half-valid values before failing, so both are reset, which gives a
  // square.
  if (!PaperExtent(in, sheet, &width, &height)) width = height = 1;
  const double r = o == 1 ? width / height : height / width;
  if (!sheet && in.settings) {
    DriverSettingsFields* s = Settings(in);
    // A centred page on a different output size skips the aspect ratio: the box is used whole or
    // shrunk by the percentage above 100.
    if ((s->CentringWord & SettingsBit::Centred) && s->PaperSizeIndex != s->PrintSizeIndex) {
      if (s->ZoomPercent >= 101) {
        // The limit is written back to the settings, not just applied here.
        if (s->ZoomPercent > kLayoutPercentMost) settingsmodel::SetZoomPercent(s, kLayoutPercentMost);
        const double k = (s->ZoomPercent - 100) / 100.0;
        // At 125 percent, if the limit allows it, k is 0.25 and a 200 by 100 box becomes 150 by
        // 75.
        return {bw - bw * k, bh - bh * k};
      }
      return {bw, bh};
    }
  }
  // Avoids dividing by zero; a box without height comes back unchanged.
  if (bh <= 0) return {bw, bh};
  const double box = bw / bh;
  if (box == r) return {bw, bh};
  // A box wider than the paper is limited by its height: for a ratio of 0.7, a 200 by 100 box
  // gives 70 by 100.
  if (box > r) return {bh * r, bh};
  return {bw, bw / r};
}

RECT ComputeSheetRect(const PreviewInputs& in, double aw, double ah, int s) {
  const Extent e = FitToAspect(in, aw, ah, s, true);
  RECT r{};
  // Centres the sheet behind a fixed 20-pixel margin: 200 available and a sheet 140 wide give a
  // left edge of 50. Fractions are cut off here, whereas ComputePageRect rounds.
  r.left = static_cast<LONG>(20 + (aw - e.width) / 2);
  r.top = static_cast<LONG>(20 + (ah - e.height) / 2);
  r.right = static_cast<LONG>(r.left + e.width);
  r.bottom = static_cast<LONG>(r.top + e.height);
  return r;
}

RECT ComputePageRect(const PreviewInputs& in, double w, double h, double x, double y, int o) {
  const Extent e = FitToAspect(in, w, h, o, false);
  const double l = x + (w - e.width) / 2;
  const double t = y + (h - e.height) / 2;
  RECT r{static_cast<LONG>(l + 0.5), static_cast<LONG>(t + 0.5), static_cast<LONG>(l + e.width + 0.5),
         static_cast<LONG>(t + e.height + 0.5)};
  // A page that rounds to nothing keeps one pixel, so its width and height are not zero.
  if (r.right == r.left) r.right = r.left + 1;
  if (r.bottom == r.top) r.bottom = r.top + 1;
  return r;
}

NupGrid GetNupGrid(const PreviewInputs& in) {
  const bool portrait = in.pageOrientation == DMORIENT_PORTRAIT;
  int c = 1, r = 1;
  switch (PagesPerSheet(in)) {
    case 2: c = 2, r = 1; break;
    case 4: c = 2, r = 2; break;
    case 6: c = 3, r = 2; break;
    case 9: c = 3, r = 3; break;
    case 12: c = 4, r = 3; break;
    case 16: c = 4, r = 4; break;
    case 25: c = 5, r = 5; break;
    default: break;
  }
  // The table is for portrait pages. Landscape swaps it, so two pages stand one above the other.
  // Counts not in the table stay 1 by 1.
  if (!portrait) std::swap(c, r);
  return {c, r, SheetOrientation(in, false)};
}

std::vector<NupCell> LayoutNupCells(const PreviewInputs& in, const RECT& rect, int c, int r, int count) {
  std::vector<NupCell> cells;
  if (c <= 0 || r <= 0 || count <= 0) return cells;
  const int cw = (rect.right - rect.left - 4) / c;
  const int ch = (rect.bottom - rect.top - 4) / r;
  // Leaves room around the page inside its cell; the fitted size is the same for all the cells.
  const Extent e = FitToAspect(in, cw - 12, ch - 16, in.pageOrientation, false);
  const int pw = static_cast<int>(e.width);
  const int ph = static_cast<int>(e.height);
  const bool portrait = in.pageOrientation == DMORIENT_PORTRAIT;
  int spacing = static_cast<int>(ph / (portrait ? 28.0 : 20.0) + 0.5);
  // Lines closer than 3 pixels are set to 2, so the spacing is never zero. A portrait page 140
  // pixels high gets 5.
  if (spacing < 3) spacing = 2;
  const int ox = (cw - 4 - pw) / 2;
  const int oy = (ch - 4 - ph) / 2;
  const int order = in.settings ? Settings(in)->NupOrder : 0;
  // Stops at the smaller of the page count and the grid's places. The cells come out row by row
  // whatever the page order is; the order changes pageIndex alone.
  for (int k = 0; k < count && k < c * r; ++k) {
    const int i = k % c, j = k / c;
    NupCell cell{};
    cell.cellLeft = rect.left + cw * i + 4;
    cell.cellTop = rect.top + ch * j + 4;
    cell.pageLeft = cell.cellLeft + ox;
    cell.pageTop = cell.cellTop + oy;
    cell.pageWidth = pw;
    cell.pageHeight = ph;
    cell.lineSpacing = spacing;
    cell.cellWidth = cw - 4;
    cell.cellHeight = ch - 4;
    cell.badgeX = cell.pageLeft + pw * 7 / 16;
    cell.badgeY = cell.pageTop + ph * 7 / 16;
    // The zero-based page shown in this cell, by default along the rows from the top left. In a
    // grid of 3 columns and 2 rows, the first cell gets 2 in order 1 (from the right) and 5 in
    // order 3 (from the bottom right, by columns). In order 2 the second cell gets 2, as the count
    // runs down the columns.
    int index = i + c * j;
    switch (order) {
      case 1: case 10: index = (c - 1 - i) + c * j; break;
      case 2: case 4: index = j + r * i; break;
      case 5: index = j + r * (c - 1 - i); break;
      case 6: index = (r - 1 - j) + r * i; break;
      case 9: index = i + c * (r - 1 - j); break;
      case 11: index = (c - 1 - i) + c * (r - 1 - j); break;
      case 3: case 7: index = (r - 1 - j) + r * (c - 1 - i); break;
      default: break;
    }
    cell.pageIndex = static_cast<uint16_t>(index);
    cells.push_back(cell);
  }
  return cells;
}

bool BindingSupported(const PreviewInputs& in) {
  return in.model && ReadBit(in.model, modelrec::ModelBit::BindingEdges);
}

bool BindingOn(const PreviewInputs& in) {
  return in.settings && (Settings(in)->BindingEdge & SettingsBit::BindingInForce);
}

namespace {
// The binding code with an automatic code replaced by the sheet's own.
int ResolvedBindingCode(const PreviewInputs& in, int s) {
  // Needs settings; the callers check for them first. The word holds one automatic edge for
  // upright sheets and another for turned ones, and s picks between them.
  const uint16_t word = Settings(in)->BindingEdge;
  int code = word & SettingsBit::BindingEdgeMask;
  if (code == SettingsBit::BindingAutomatic)
    code = (word >> (s == 1 ? SettingsBit::BindingClass1EdgeShift : SettingsBit::BindingClass2EdgeShift)) &
           SettingsBit::BindingAutoEdgeMask;
  return code;
}
}  // namespace

Edge BindingEdge(const PreviewInputs& in, int s) {
  if (!in.settings) return s == 1 ? Edge::Left : Edge::Top;
  static constexpr Edge kPortrait[] = {Edge::Left, Edge::Right, Edge::Top, Edge::Bottom};
  static constexpr Edge kLandscape[] = {Edge::Top, Edge::Bottom, Edge::Left, Edge::Right};
  const int code = ResolvedBindingCode(in, s);
  // A code beyond the tables falls back to the same edge as a missing settings record.
  if (code > 3) return s == 1 ? Edge::Left : Edge::Top;
  return s == 1 ? kPortrait[code] : kLandscape[code];
}

Edge DuplexBindingSide(const PreviewInputs& in, int s) {
  const DriverSettingsFields* st = Settings(in);
  const int mode = st ? (st->DuplexBinding & settingsbit::DuplexBindingEdge) : 0;
  const int p = st ? (st->Staple & SettingsBit::StaplePositionMask) : 0;
  // True when the sheet turns over about a vertical edge: long-edge binding on an upright sheet,
  // or a binding other than long-edge on a turned one. The result is then left or right, otherwise
  // top or bottom.
  const bool v = (s == 1 && mode == settingsbit::BindingLongEdge) || (s == 2 && mode != settingsbit::BindingLongEdge);
  // Without settings BindingOn is false, so the code below this line can rely on st.
  if (!(BindingSupported(in) && BindingOn(in))) return v ? (p == 4 ? Edge::Right : Edge::Left) : Edge::Top;
  if ((st->BindingEdge & SettingsBit::BindingEdgeMask) > SettingsBit::BindingAutomatic) return v ? Edge::Left : Edge::Top;
  // An edge that agrees with the turning direction is used as it is. Otherwise the staple position
  // picks between the two sides that do agree: an upright long-edge sheet bound at the top gives
  // the right side for position 3 and the left for position 1.
  switch (BindingEdge(in, s)) {
    case Edge::Left:
      if (v) return Edge::Left;
      return ((s == 1 && p == 4) || (s == 2 && (p == 3 || p == 4))) ? Edge::Bottom : Edge::Top;
    case Edge::Right:
      if (v) return Edge::Right;
      return ((s == 1 && p == 2) || (s == 2 && (p == 2 || p == 3))) ? Edge::Top : Edge::Bottom;
    case Edge::Top:
      if (v) return (p == 3 || p == 4) ? Edge::Right : Edge::Left;
      return Edge::Top;
    case Edge::Bottom:
      if (v) return (p == 2 || p == 3) ? Edge::Left : Edge::Right;
      return Edge::Bottom;
  }
  return Edge::Left;
}

GutterShift ComputeGutterShift(const PreviewInputs& in) {
  GutterShift g{0, 0};
  if (!in.settings || !in.paper) return g;
  const DriverSettingsFields* s = Settings(in);
  const int o = SheetOrientation(in, false);
  double width = 0, height = 0;
  if (s->PrintSizeIndex < in.paper->paperCount) {
    width = ReadField(in.paper->outputPaperRecord, modelrec::Paper::Width);
    height = ReadField(in.paper->outputPaperRecord, modelrec::Paper::Length);
  } else {
    width = in.paper->customOutputWidth;
    height = in.paper->customOutputHeight;
    // Custom sizes in inch units are scaled by 0.254 so that both units give comparable shifts:
    // 1100 becomes 279.4.
    if ((s->CustomPaper[0].flags & SettingsBit::CustomPaperUnitsMask) == SettingsBit::CustomPaperUnitInch) {
      width *= 0.254;
      height *= 0.254;
    }
  }
  // Width and height swap on a turned sheet, so GutterA is measured across the sheet as shown and
  // GutterB down it.
  const double across = o == 1 ? width : height;
  const double down = o == 1 ? height : width;
  // A zero gutter or an unknown paper side leaves the shift at 0 and avoids dividing by zero.
  if (s->GutterA != 0 && across > 0) g.fx = s->GutterA * 254 / across;
  if (s->GutterB != 0 && down > 0) g.fy = s->GutterB * 254 / down;
  return g;
}

bool GutterShiftsBack(const PreviewInputs& in) {
  if (!BindingSupported(in) || !BindingOn(in)) return false;
  const uint16_t word = Settings(in)->BindingEdge;
  const int code = word & SettingsBit::BindingEdgeMask;
  // Codes 1 and 3 are the right and bottom edges, in one order or the other depending on the
  // orientation, so the shift runs back towards the left or top.
  if (code == 1 || code == 3) return true;
  if (code != SettingsBit::BindingAutomatic) return false;
  // The orientation class comes from the settings word itself, not from SheetOrientation; a value
  // other than 1 is treated as 2.
  const int sheet = (word >> SettingsBit::BindingClassShift) & SettingsBit::BindingAutoEdgeMask;
  const int automatic = ResolvedBindingCode(in, sheet == 1 ? 1 : 2);
  return automatic == 1 || automatic == 3;
}

}  // namespace preview
