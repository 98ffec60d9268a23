// The main feature set: cell placement and scaling. For every logical page the page engine
// hands PlaceCell the sheet and printable sizes (device pixels), the grid and the gutter; this
// file decides where and how large the page is drawn in its cell and writes that into the
// job's page transform, cellRect, placedRect and cellScale. Scale factors are single-precision
// floats and the aspect fit is double precision; the truncations and +0.5 roundings decide
// the pixel positions, so they are kept exactly as written here.
#include <algorithm>

#include "engine/MainFeatureSet.h"
#include "fsmain/DriverSettingsLayout.h"
#include "fsmain/SettingsModel.h"
#include "fsposter/ApiPoster.h"
#include "fssecurity/ApiSecurityPkg.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/ModelRecordLayout.h"
#include "umcore/ApiObjRegion.h"

namespace {

constexpr auto kCellSettingFlags = SETTINGS_FIELD(SettingFlags);
constexpr auto kCellDuplexFlags = SETTINGS_FIELD(DuplexFlags);
constexpr auto kCellDuplexDirection = SETTINGS_FIELD(DuplexBinding);
constexpr auto kCellBookletFlags = SETTINGS_FIELD(BookletFlags);
constexpr auto kCustomDocumentWidth = CUSTOM_PAPER_FIELD(0, width);
constexpr auto kCustomDocumentHeight = CUSTOM_PAPER_FIELD(0, length);
constexpr auto kCellDocumentPaperIndex = SETTINGS_FIELD(PaperSizeIndex);
constexpr auto kCellOutputPaperIndex = SETTINGS_FIELD(PrintSizeIndex);
constexpr auto kCellPrintSizeWord = SETTINGS_FIELD(PrintSizeFlags);
constexpr auto kCellScalingPercent = SETTINGS_FIELD(ScalingPercent);
constexpr auto kCellPagesPerSheet = SETTINGS_FIELD(NupPages);
constexpr auto kCellSpacingField = SETTINGS_FIELD(CellSpacing);  // thousandths of the page size
constexpr auto kCellNupFlags = SETTINGS_FIELD(NupFlags);
constexpr auto kPageOrder = SETTINGS_FIELD(NupOrder);
constexpr auto kCellZoomFactor = SETTINGS_FIELD(ScalingFactor);
constexpr auto kCellGutterX = SETTINGS_FIELD(GutterA);  // inches
constexpr auto kCellGutterY = SETTINGS_FIELD(GutterB);
constexpr auto kCellBindingWord = SETTINGS_FIELD(BindingEdge);
constexpr auto kCellBindingWord2 = SETTINGS_FIELD(BindingWord2);  // bits 0-1 edge code C, 2-3 edge code D
constexpr auto kLongPaperFlag = SETTINGS_FIELD(LongPaperFlag);

constexpr uint16_t kCellLongEdge = 2;
constexpr int32_t kCellPitch = 25;                // device pixels between the cells' rectangles

// Reduce mode: the pages are made smaller to leave room for the gutter (shift mode only moves them).
bool IsReduceModeIn(const DriverSettingsRecord* settings) {
  return settings && !(ReadField(settings, kCellSettingFlags) & SettingsBit::GutterNoReduce);
}

void SetTransformFlag(PageTransform* transform, uint32_t flag, bool on) {
  if (on)
    transform->flags |= flag;
  else
    transform->flags &= ~flag;
}

void UpdateOffsetFlag(PageTransform* transform) {
  SetTransformFlag(transform, kPageTransformOffset, transform->offsetX != 0 || transform->offsetY != 0);
}

// GDI's intersection: an empty result is all zeros.
bool IntersectInPlace(RECT* rect, const RECT& frame) {
  RECT r = {std::max(rect->left, frame.left), std::max(rect->top, frame.top), std::min(rect->right, frame.right),
            std::min(rect->bottom, frame.bottom)};
  if (r.left >= r.right || r.top >= r.bottom) r = {};
  *rect = r;
  return r.left < r.right;
}

// Column and row of position i on a c x r grid for a page-order code. The codes run row by
// row (0, 1, 8-12) or column by column (4-7); codes 2 and 3 are the top-to-bottom and
// bottom-to-top orders offered for a grid of one column, and on wider grids run column by
// column like codes 4 and 6, so that every position of the sheet gets its own cell.
void CellOfPosition(uint16_t code, int32_t i, int32_t c, int32_t r, int32_t* col, int32_t* row) {
  const int32_t byRowCol = i % c, byRowRow = (i / c) % r;
  const int32_t byColCol = (i / r) % c, byColRow = i % r;
  switch (code) {
    case 0: case 8: case 12: *col = byRowCol; *row = byRowRow; return;
    case 1: case 10: *col = c - 1 - byRowCol; *row = byRowRow; return;
    case 2: case 4: *col = byColCol; *row = byColRow; return;
    case 3: case 6: *col = byColCol; *row = r - 1 - byColRow; return;
    case 5: *col = c - 1 - byColCol; *row = byColRow; return;
    case 7: *col = c - 1 - byColCol; *row = r - 1 - byColRow; return;
    case 9: *col = byRowCol; *row = r - 1 - byRowRow; return;
    case 11: *col = c - 1 - byRowCol; *row = r - 1 - byRowRow; return;
    default: *col = 0; *row = 0; return;
  }
}

struct Grid {
  int32_t columns;
  int32_t rows;
};

// Columns and rows for an effectively portrait page (the other orientation exchanges them).
Grid GridOf(uint16_t pagesPerSheet) {
  switch (pagesPerSheet) {
    case 2: return {2, 1};
    case 4: return {2, 2};
    case 6: return {3, 2};
    case 9: return {3, 3};
    case 12: return {4, 3};
    case 16: return {4, 4};
    case 25: return {5, 5};
    default: return {1, 1};
  }
}

// The grid of the current page: portrait pages (a portrait DEVMODE, or a landscape one turned
// against the sheet) take the table's columns and rows, others the exchange. Without settings
// or DEVMODE the grid is 1 x 1.
Grid PageGrid(CMainFeatureSet& fs) {
  if (!fs.settings || !fs.devMode) return {1, 1};
  const PageTransform* transform = fs.job ? fs.job->GetPageState() : nullptr;
  const bool turned = transform && (transform->flags & kPageTransformQuarterTurn);
  const bool portrait = (fs.devMode->dmOrientation == 1) != turned;
  const Grid g = GridOf(ReadField(fs.settings, kCellPagesPerSheet));
  return portrait ? g : Grid{g.rows, g.columns};
}

}  // namespace

int32_t CMainFeatureSet::GetGridColumns() { return PageGrid(*this).columns; }

int32_t CMainFeatureSet::GetGridRows() { return PageGrid(*this).rows; }

int32_t CMainFeatureSet::GetCellColumn() {
  if (!settings) return 0;
  int32_t col = 0, row = 0;
  CellOfPosition(ReadField(settings, kPageOrder), cellIndex, GetGridColumns(), GetGridRows(), &col, &row);
  return col;
}

int32_t CMainFeatureSet::GetCellRow() {
  if (!settings) return 0;
  int32_t col = 0, row = 0;
  CellOfPosition(ReadField(settings, kPageOrder), cellIndex, GetGridColumns(), GetGridRows(), &col, &row);
  return row;
}

void CMainFeatureSet::GetDocumentPaperSizes(SIZE* paper, SIZE* printable) {
  if (paper) *paper = {};
  if (printable) *printable = {};
  CApiPrinterData* data = job ? job->GetPrinterData() : nullptr;
  if (!data || !devMode) return;
  ModelCapabilityRecord* record = data->GetCurrentPageSize();
  ModelRecord* model = data->GetModelInfo();
  if (!record) return;
  const int quality = devMode->dmPrintQuality;
  const bool portrait = devMode->dmOrientation == 1;
  if (paper) {
    int32_t w = MulDiv(ReadField(record, modelrec::Paper::Width), quality, 254);
    int32_t h = MulDiv(ReadField(record, modelrec::Paper::Length), quality, 254);
    *paper = portrait ? SIZE{w, h} : SIZE{h, w};
  }
  const int dotUnit = model ? ReadField(model, modelrec::Model::DpiX) : 0;
  if (printable && dotUnit > 0) {
    const auto width = portrait ? modelrec::Paper::PortraitWidth : modelrec::Paper::LandscapeWidth;
    const auto height = portrait ? modelrec::Paper::PortraitLength : modelrec::Paper::LandscapeLength;
    *printable = {MulDiv(ReadField(record, width), quality, dotUnit),
                  MulDiv(ReadField(record, height), quality, dotUnit)};
  }
}

// Without a usable aspect (no document paper record, or a zero extent) the box is answered
// unchanged rather than a rectangle of infinite or undefined size.
void CMainFeatureSet::FitToDocumentAspect(double boxWidth, double boxHeight, double* width, double* height) {
  *width = boxWidth;
  *height = boxHeight;
  CApiPrinterData* data = job ? job->GetPrinterData() : nullptr;
  if (!data || !devMode || !settings || boxHeight == 0) return;
  const PageTransform* transform = job->GetPageState();
  const bool turned = transform && (transform->flags & kPageTransformQuarterTurn);
  const bool portrait = devMode->dmOrientation == 1;
  double num = 0, den = 0;
  const uint32_t customWidth = ReadField(settings, kCustomDocumentWidth);
  const uint32_t customHeight = ReadField(settings, kCustomDocumentHeight);
  const bool custom = ReadField(settings, kCellDocumentPaperIndex) >= data->CountCapabilities(modelrec::kCatPaper) &&
                      customWidth != 0 && customHeight != 0;
  if (custom) {
    // Width over height for an unturned portrait page and a turned landscape one.
    const bool upright = turned ? !portrait : (portrait || ReadField(settings, kLongPaperFlag));
    num = upright ? customWidth : customHeight;
    den = upright ? customHeight : customWidth;
  } else {
    ModelCapabilityRecord* record = data->GetCurrentPageSize();
    if (!record) return;
    const bool portraitPair = turned ? portrait : (portrait || ReadField(settings, kLongPaperFlag));
    const auto widthField = portraitPair ? modelrec::Paper::PortraitWidth : modelrec::Paper::LandscapeWidth;
    const auto heightField = portraitPair ? modelrec::Paper::PortraitLength : modelrec::Paper::LandscapeLength;
    const double w = ReadField(record, widthField), h = ReadField(record, heightField);
    num = turned ? h : w;
    den = turned ? w : h;
  }
  if (num == 0 || den == 0) return;
  const double aspect = num / den;
  const double boxAspect = boxWidth / boxHeight;
  if (boxAspect == aspect) return;
  if (boxAspect > aspect)
    *width = boxHeight * aspect;
  else
    *height = boxWidth / aspect;
}

// A zero printable extent leaves its axis unreduced instead of dividing by it.
void CMainFeatureSet::GetGutterReduction(double* factor) {
  *factor = 1.0;
  CApiPrinterData* data = job ? job->GetPrinterData() : nullptr;
  if (!data || !settings || !devMode) return;
  const double gutterX = ReadField(settings, kCellGutterX);
  const double gutterY = ReadField(settings, kCellGutterY);
  if (gutterX == 0 && gutterY == 0) return;
  int32_t gx = 0, gy = 0;
  if (ReadField(settings, kCellPagesPerSheet) <= 1 && IsReduceModeIn(settings)) {
    gx = GutterPixels(gutterX, devMode->dmPrintQuality);
    gy = GutterPixels(gutterY, devMode->dmPrintQuality);
  }
  SIZE paper, printable;
  GetDocumentPaperSizes(&paper, &printable);
  const double fx = printable.cx ? 1.0 - static_cast<double>(gx) / printable.cx : 1.0;
  const double fy = printable.cy ? 1.0 - static_cast<double>(gy) / printable.cy : 1.0;
  *factor = std::min(fx, fy);
}

// Centres the page fitted to the document's aspect inside the printable area, unless the
// output paper is the document paper.
void CMainFeatureSet::CenterFitOffset(PageTransform* transform, SIZE printableSize) {
  if (!settings || (ReadField(settings, kCellPrintSizeWord) & SettingsBit::PrintSizeIsPaper)) return;
  double fw = 0, fh = 0;
  FitToDocumentAspect(printableSize.cx, printableSize.cy, &fw, &fh);
  transform->offsetX = static_cast<int32_t>(transform->offsetX + (printableSize.cx - fw) / 2);
  transform->offsetY = static_cast<int32_t>(transform->offsetY + (printableSize.cy - fh) / 2);
  UpdateOffsetFlag(transform);
}

namespace {

// The gutter side rule of a cell: true for the plus shift (toward the binding), false for
// the minus shift.
struct SideRuleInput {
  bool bindingApplies;
  uint8_t choice;
  bool front, back;  // neither: simplex
  bool listed, gridTurned, longEdge;
  uint32_t edgeCode;
};

bool PlusShift(const SideRuleInput& in) {
  const bool lt = in.listed || in.gridTurned;
  if (!in.bindingApplies || in.choice >= 5) return !in.back;
  switch (in.choice) {
    case 0:
      if (in.front) return lt;
      if (in.back) return in.longEdge ? !lt : lt;
      return true;
    case 1:
      if (in.front) return !lt;
      if (in.back) return in.longEdge ? lt : !lt;
      return false;
    case 2:
      if (in.back) return in.longEdge;
      return true;
    case 3:
      if (in.back) return !in.longEdge;
      return false;
    default:
      if (in.listed) {
        if (in.back)
          return in.longEdge ? (in.edgeCode == 1 || in.edgeCode == 2) : (in.edgeCode == 0 || in.edgeCode == 3);
        return in.edgeCode == 0 || in.edgeCode == 2;
      }
      if (in.back) return in.longEdge ? in.edgeCode == 2 : in.edgeCode != 2;
      return in.edgeCode == 2;
  }
}

// The side rule of the N-up gutter: whether this cell's page moves toward the binding.
bool NupGutterPlus(CMainFeatureSet& fs) {
  const uint16_t pagesPerSheet = std::max<uint16_t>(ReadField(fs.settings, kCellPagesPerSheet), 1);
  const int32_t side = (fs.pageCounter - fs.paperChangePage - 1) / pagesPerSheet + 1;
  const uint16_t duplex = ReadField(fs.settings, kCellDuplexFlags);
  const bool duplexOn = duplex & SettingsBit::DuplexOn, manual = duplex & SettingsBit::ManualDuplex;
  CApiPrinterData* data = fs.job ? fs.job->GetPrinterData() : nullptr;
  ModelRecord* model = data ? data->GetModelInfo() : nullptr;
  const uint16_t binding = ReadField(fs.settings, kCellBindingWord);
  const uint16_t binding2 = ReadField(fs.settings, kCellBindingWord2);

  SideRuleInput in{};
  in.bindingApplies =
      model && (ReadField(model, modelrec::Model::FlagsF) & modelrec::ModelBit::BindingEdges) && (binding & SettingsBit::BindingInForce);
  in.choice = static_cast<uint8_t>(binding & 0xFF);
  in.front = (duplexOn && (side % 2 != 0)) || (manual && fs.job && fs.job->GetSheetCounter() < fs.pageCounter);
  in.back = (duplexOn || manual) && !in.front;
  in.listed = fs.job && fs.job->IsSelectedPaperInModelSet();
  in.gridTurned = ReadField(fs.settings, kCellNupFlags) & SettingsBit::CellsTurned;
  in.longEdge = (ReadField(fs.settings, kCellDuplexDirection) & 0x3FFF) == kCellLongEdge;
  const uint32_t frame = (binding >> 10) & 0x3;
  const bool firstPair = (frame == 2) == fs.nupGutterSwapped;
  if (in.listed)
    in.edgeCode = firstPair ? (binding >> 12) & 0x3 : (binding >> 14) & 0x3;
  else
    in.edgeCode = firstPair ? binding2 & 0x3 : (binding2 >> 2) & 0x3;
  return PlusShift(in);
}

void PlaceSingleCell(CMainFeatureSet& fs, SIZE sheetSize, PageTransform* transform, SIZE printableSize, RECT* cell) {
  fs.CenterFitOffset(transform, printableSize);
  const int32_t x = transform->offsetX, y = transform->offsetY;
  *cell = {x, y, x + static_cast<int32_t>(sheetSize.cx * transform->scale + 0.5),
           y + static_cast<int32_t>(sheetSize.cy * transform->scale + 0.5)};
  double g = 1.0;
  fs.GetGutterReduction(&g);
  double w = printableSize.cx, h = printableSize.cy;
  if (ReadField(fs.settings, kCellOutputPaperIndex) != ReadField(fs.settings, kCellDocumentPaperIndex))
    fs.FitToDocumentAspect(printableSize.cx, printableSize.cy, &w, &h);
  const double percent = ReadField(fs.settings, kCellScalingPercent);
  fs.placedRect = {x, y, static_cast<int32_t>(x + w * percent * g * 0.01),
                   static_cast<int32_t>(y + h * percent * g * 0.01)};
  fs.cellScale = ReadField(fs.settings, kCellZoomFactor);
}

// Two half-sheet cells on either side of the fold; the document's printable area is scaled
// into its cell and centred on the axis that does not limit the scale.
void PlaceBookletCell(CMainFeatureSet& fs, SIZE sheetSize, bool turned, PageTransform* transform, SIZE printableSize,
                      int32_t columns, int32_t rows, RECT* cell) {
  SIZE paper, printable;
  fs.GetDocumentPaperSizes(&paper, &printable);
  const int32_t mx = (sheetSize.cx - printableSize.cx) / 2;
  const int32_t my = (sheetSize.cy - printableSize.cy) / 2;
  const uint32_t* sheetFlags = fs.job ? fs.job->GetSheetFlags() : nullptr;
  const uint32_t sheetOrientation = sheetFlags ? (*sheetFlags & kSheetOrientationMask) >> kSheetOrientationShift : 0;
  int32_t cellWidth, cellHeight;
  if (sheetOrientation == 1) {
    cellWidth = printableSize.cx / 2 - mx;
    cellHeight = printableSize.cy;
  } else {
    cellWidth = printableSize.cx;
    cellHeight = printableSize.cy / 2 - my;
  }
  const int32_t docWidth = turned ? printable.cy : printable.cx;
  const int32_t docHeight = turned ? printable.cx : printable.cy;
  const float sx = docWidth ? static_cast<float>(cellWidth) / docWidth : 0.0f;
  const float sy = docHeight ? static_cast<float>(cellHeight) / docHeight : 0.0f;
  const float s = std::min(sx, sy);
  const bool yLimits = sy < sx;
  transform->scale = s;
  SetTransformFlag(transform, kPageTransformScale, s != 1.0f);

  const int32_t paperWidth = static_cast<int32_t>((turned ? paper.cy : paper.cx) * s + 0.5);
  const int32_t paperHeight = static_cast<int32_t>((turned ? paper.cx : paper.cy) * s + 0.5);
  const int32_t tw = static_cast<int32_t>(docWidth * s + 0.5);
  const int32_t th = static_cast<int32_t>(docHeight * s + 0.5);

  int32_t col = 0, row = 0;
  CellOfPosition(ReadField(fs.settings, kPageOrder), fs.cellIndex, columns, rows, &col, &row);
  int32_t x = sheetSize.cx * col / 2;
  int32_t y = sheetSize.cy * row / 2;
  if (turned) {
    if (fs.devMode->dmOrientation == 1)
      x += tw;
    else
      y += th;
  }
  if (yLimits)
    x += (cellWidth - tw) / 2;
  else
    y += (cellHeight - th) / 2;
  transform->offsetX = x;
  transform->offsetY = y;
  UpdateOffsetFlag(transform);

  *cell = {x, y, x + paperWidth, y + paperHeight};
  fs.cellScale = s;

  double fw = 0, fh = 0;
  fs.FitToDocumentAspect(cellWidth, cellHeight, &fw, &fh);
  int32_t left = x, top = y;
  if (turned) {
    if (fs.devMode->dmOrientation == 2)
      top -= th;
    else
      left -= tw;
  }
  const double percent = ReadField(fs.settings, kCellScalingPercent);
  fs.placedRect = {left, top, static_cast<int32_t>(left + fw * percent * 0.01),
                   static_cast<int32_t>(top + fh * percent * 0.01)};
}

// The grid cell: the page is scaled so that the sheet (page) size fits c x r times into the
// printable area less the gutter reserve, centred in its share of the slack, spaced and
// shifted by the gutter; the cell rectangle divides the printable area 25 pixels apart.
void PlaceGridCell(CMainFeatureSet& fs, SIZE sheetSize, bool turned, int32_t gutterX, int32_t gutterY,
                   PageTransform* transform, SIZE printableSize, int32_t columns, int32_t rows, RECT* cell) {
  const int32_t W = sheetSize.cx, H = sheetSize.cy;
  const int32_t w = printableSize.cx, h = printableSize.cy;
  const int32_t c = columns > 0 ? columns : 1, r = rows > 0 ? rows : 1;
  if (W <= 0 || H <= 0) return;
  int32_t col = 0, row = 0;
  CellOfPosition(ReadField(fs.settings, kPageOrder), fs.cellIndex, c, r, &col, &row);
  const int32_t m = ReadField(fs.settings, kCellSpacingField);
  const bool reduce = IsReduceModeIn(fs.settings);
  const bool gridTurned = ReadField(fs.settings, kCellNupFlags) & SettingsBit::CellsTurned;

  int32_t origin[2] = {0, 0};
  if (CApiPrinterData* data = fs.job ? fs.job->GetPrinterData() : nullptr) data->GetPrintableOffset(origin, 0);

  const int32_t gx = reduce ? gutterX : 0, gy = reduce ? gutterY : 0;
  const float sy = static_cast<float>(h - gy) / H / r;
  const float sx = static_cast<float>(w - gx) / W / c;
  const bool xLimits = sx <= sy;
  const float s = xLimits ? sx : sy;

  int32_t leadX = static_cast<int32_t>(origin[0] * s + 0.5);
  int32_t leadY = static_cast<int32_t>(origin[1] * s + 0.5);
  if (xLimits) {
    const float slackY = (h - gy) - s * H * r;
    leadY = static_cast<int32_t>(leadY + slackY * (row + 0.5) / r);
  } else {
    const float slackX = (w - gx) - s * W * c;
    leadX = static_cast<int32_t>(leadX + slackX * (col + 0.5) / c);
  }

  const int32_t gapX = static_cast<int32_t>(s * w * m * 0.001 + 0.5);
  const int32_t gapY = static_cast<int32_t>(s * h * m * 0.001 + 0.5);
  leadX += gapX / 2;
  leadY += gapY / 2;
  const float spaced = static_cast<float>(s * (1000 - m) * 0.001);
  const int32_t cw = static_cast<int32_t>(W * spaced + 0.5);
  const int32_t ch = static_cast<int32_t>(H * spaced + 0.5);

  int32_t x = transform->offsetX, y = transform->offsetY;
  if (!(ReadField(fs.settings, kCellPrintSizeWord) & SettingsBit::PrintSizeIsPaper)) {
    const double bw = gridTurned ? h : w, bh = gridTurned ? w : h;
    double fw = 0, fh = 0;
    fs.FitToDocumentAspect(bw, bh, &fw, &fh);
    x = static_cast<int32_t>((x + (bw - fw) / 2) * spaced);
    y = static_cast<int32_t>((y + (bh - fh) / 2) * spaced);
  }

  x = static_cast<int32_t>(x + col * (gapX + cw) + leadX + 0.5);
  y = static_cast<int32_t>(y + (gapY + ch) * row + leadY + 0.5);
  if (turned) {
    SIZE paper, printable;
    fs.GetDocumentPaperSizes(&paper, &printable);
    const auto scaled = [&](int32_t v) {
      const int32_t once = static_cast<int32_t>(v * spaced + 0.5);
      return static_cast<int32_t>(once * transform->scale + 0.5);
    };
    if (fs.devMode->dmOrientation == 1)
      x += scaled(printable.cy);
    else
      y += scaled(printable.cx);
  }

  int32_t ax = 0, ay = 0;
  if (gutterX != 0 || gutterY != 0) {
    if (NupGutterPlus(fs)) {
      ax = gutterX;
      ay = gutterY;
    } else if (!reduce) {
      ax = -gutterX;
      ay = -gutterY;
    }
  }
  x += ax;
  y += ay;

  transform->offsetX = x;
  transform->offsetY = y;
  transform->scale *= spaced;
  SetTransformFlag(transform, kPageTransformScale, transform->scale != 1.0f);
  UpdateOffsetFlag(transform);

  const int32_t aw = w - kCellPitch * (c - 1) - 2 - gx;
  const int32_t ah = h - kCellPitch * (r - 1) - 2 - gy;
  const int32_t cellWidth = aw / c, cellHeight = ah / r;
  const int32_t left = col * (cellWidth + kCellPitch) + ax;
  const int32_t top = ay + row * (cellHeight + kCellPitch);
  *cell = {left, top, left + cellWidth, top + cellHeight};
  fs.cellScale = transform->scale;

  int32_t px = x, py = y;
  if (turned) {
    if (fs.devMode->dmOrientation == 2)
      py -= ch;
    else
      px -= cw;
  }
  fs.placedRect = {px, py, cell->left + cell->right - px, cell->top + cell->bottom - py};
}

}  // namespace

// The page's cell is taken on the grid the page engine passes (columns x rows), so that it
// always lies on the grid the sheet is laid out with.
void CMainFeatureSet::PlaceCell(SIZE sheetSize, bool nup, bool turned, bool restoreGridTurned, int32_t gutterX,
                                int32_t gutterY, int32_t orientation, PageTransform* transform, SIZE printableSize,
                                int32_t columns, int32_t rows, RECT* cell) {
  if (!settings || !devMode || !transform || !cell) return;
  const bool singleCell = columns == 1 && rows == 1;
  const uint16_t pagesPerSheet = ReadField(settings, kCellPagesPerSheet);
  uint32_t* sheetFlags = job ? job->GetSheetFlags() : nullptr;

  if (!singleCell && nup && sheetFlags && pagesPerSheet > 0) {
    const int32_t k = cellIndex % pagesPerSheet;
    *sheetFlags &= ~(kSheetStarts | kSheetEnds);
    if (k == 0)
      *sheetFlags |= kSheetStarts;
    else if (k == pagesPerSheet - 1)
      *sheetFlags |= kSheetEnds;
  }
  // The page engine laid a turned page out in the sheet's orientation, or took GridTurned
  // away for it; the page's own orientation and the grid flag come back here.
  if (turned) {
    devMode->dmOrientation = static_cast<SHORT>(orientation);
    if (restoreGridTurned) settingsmodel::SetCellsTurned(settings, true);
  }

  if (singleCell) {
    PlaceSingleCell(*this, sheetSize, transform, printableSize, cell);
    return;
  }
  if (ReadField(settings, kCellBookletFlags) & SettingsBit::BookletOn) {
    PlaceBookletCell(*this, sheetSize, turned, transform, printableSize, std::max(columns, 1), std::max(rows, 1), cell);
    return;
  }
  if (ReadField(settings, kCellNupFlags) & SettingsBit::CellsTurned) std::swap(sheetSize.cx, sheetSize.cy);
  PlaceGridCell(*this, sheetSize, turned, gutterX, gutterY, transform, printableSize, columns, rows, cell);
}

// A rectangle is cut to the tile frame in place; a path is replaced by its bounding box cut to
// the frame; every rectangle of a list is cut in place, the list's bounds and count kept.
void CMainFeatureSet::ClipToPosterTile(CApiObjRegion* clip) {
  if (!clip || !poster) return;
  RECT frame = {};
  poster->GetTileFrame(&frame);
  if (securityPkg) securityPkg->ScaleRect(&frame);
  if (clip->IsRectangle()) {
    RECT* rect = clip->GetRectangle();
    if (!rect) return;
    if (IntersectInPlace(rect, frame)) {
      const RECT bounds = *rect;
      clip->SetRects(&bounds, 0, nullptr);
      clip->GetHandle();
    }
    return;
  }
  if (clip->IsPath()) {
    RECT box = {}, cut = {};
    clip->GetBox(&box);
    poster->IntersectRects(&cut, &box, &frame);
    clip->SetRects(&cut, 0, nullptr);
    clip->GetHandle();
    return;
  }
  RGNDATA* list = clip->GetRegionData();
  if (!list) return;
  RECT* rects = reinterpret_cast<RECT*>(list->Buffer);
  for (DWORD i = 0; i < list->rdh.nCount; ++i) IntersectInPlace(&rects[i], frame);
}
