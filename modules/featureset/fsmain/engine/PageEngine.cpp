// The main feature set: page sequencing. At the start of every logical page the engine counts
// the sheet side the page lands on, keeps the state of the current N-up sheet, fits the
// document paper to the output paper, writes zoom, image shift and gutter offsets into the
// job's page transform and hands the page to the cell placement. At the end of a page it
// draws cell borders, crop marks and poster tile marks and honours a requested sheet break.
#include <algorithm>
#include <bit>
#include <cstdlib>
#include <utility>

#include "engine/MainFeatureSet.h"
#include "fsmain/DriverSettingsLayout.h"
#include "fsmain/SettingsModel.h"
#include "fsmain/SettingsModelCovers.h"
#include "fsmain/SettingsModelPaper.h"
#include "fsposter/ApiPoster.h"
#include "fssecurity/ApiSecurityPkg.h"
#include "pdlkit/ApiPDL.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/SetupDataLayout.h"
#include "umcore/ApiObjBitmap.h"
#include "umcore/ApiObjBrush.h"

namespace {

constexpr auto kEngineSettingFlags = SETTINGS_FIELD(SettingFlags);
constexpr auto kEngineDuplexFlags = SETTINGS_FIELD(DuplexFlags);
constexpr auto kEngineBookletFlags = SETTINGS_FIELD(BookletFlags);
constexpr auto kCoverFlags = SETTINGS_FIELD(CoverFlags);
constexpr auto kEngineDocumentPaperIndex = SETTINGS_FIELD(PaperSizeIndex);
constexpr auto kEnginePrintSizeWord = SETTINGS_FIELD(PrintSizeFlags);
constexpr auto kEngineScalingPercent = SETTINGS_FIELD(ScalingPercent);
constexpr auto kEnginePagesPerSheet = SETTINGS_FIELD(NupPages);
constexpr auto kEngineCellSpacing = SETTINGS_FIELD(CellSpacing);
constexpr auto kEngineNupFlags = SETTINGS_FIELD(NupFlags);
constexpr auto kEngineZoomFactor = SETTINGS_FIELD(ScalingFactor);
constexpr auto kImageShiftX = SETTINGS_FIELD(Float516);
constexpr auto kImageShiftY = SETTINGS_FIELD(Float520);
constexpr auto kEngineGutterX = SETTINGS_FIELD(GutterA);
constexpr auto kEngineGutterY = SETTINGS_FIELD(GutterB);
constexpr auto kEngineBindingWord = SETTINGS_FIELD(BindingEdge);
constexpr auto kEngineLongPaper = SETTINGS_FIELD(LongPaperFlag);
constexpr auto kCentringWord = SETTINGS_FIELD(CentringWord);

// Crop marks of kind 1 are 100 pixels long and start 20 pixels outside the corner.
constexpr int32_t kMarkGap = 20;
constexpr int32_t kMarkReach = 120;
constexpr uint32_t kEngineMixCopyPen = 13;

// The scale the long-paper flip writes where the page is not scaled otherwise: just below
// 1.0, so that the PDL module applies the transform (and its flip) at all.
constexpr float kLongPaperScale = std::bit_cast<float>(0x3F7FFFDEu);

void SetFlag(uint32_t* flags, uint32_t bit, bool on) { *flags = on ? (*flags | bit) : (*flags & ~bit); }

// The image shift of shift percent of a printable length, in whole pixels (single precision,
// rounded half up). A damaged spool file's settings may hold any float there: the shift is
// held to +-kShiftLimit pixels, far beyond any page yet leaving the gutters and flips added
// later within the int32 range; NaN shifts nothing.
constexpr float kShiftLimit = 16777216.0f;
int32_t ShiftPixels(float shift, int32_t length) {
  const float v = shift * static_cast<float>(length) * 0.01f + 0.5f;
  if (!(v == v)) return 0;
  return static_cast<int32_t>(std::clamp(v, -kShiftLimit, kShiftLimit));
}

struct EngineLine {
  POINTL from;
  POINTL to;
};

}  // namespace

bool CMainFeatureSet::IsNup() { return settings && ReadField(settings, kEnginePagesPerSheet) > 1; }

bool CMainFeatureSet::IsFirstCellOfSheet() {
  return settings && ReadField(settings, kEnginePagesPerSheet) >= 2 && cellIndex == 0;
}

bool CMainFeatureSet::IsLaterCellOfSheet() {
  return settings && ReadField(settings, kEnginePagesPerSheet) >= 2 && cellIndex > 0;
}

bool CMainFeatureSet::IsReduceMode() { return settings && !(ReadField(settings, kEngineSettingFlags) & SettingsBit::GutterNoReduce); }

int CMainFeatureSet::RunPageEngine(uint64_t pageDescriptor) {
  CApiPrinterData* data = job ? job->GetPrinterData() : nullptr;
  const uint32_t descriptorFlags = PageFlagsOf(pageDescriptor);

  // Refresh: the DEVMODE may have been replaced, and the cover flag follows the printer data.
  if (data) {
    devMode = data->GetDevMode();
    DriverSettingsRecord* record = data->GetDriverSettings();
    if (record && (ReadField(record, kCoverFlags) & SettingsBit::CoverOn)) {
      const ModelCapabilityRecord* model = data->FindCapability(modelrec::kCatModel, 0);
      const bool coverQuery = modelrec::Value(model, modelrec::Model::FlagsF) & modelrec::ModelBit::BookletFoldUnit;
      if (coverQuery && (ReadField(record, kEngineBookletFlags) & SettingsBit::BookletOn)) {
        settingsmodel::SetCoverInsidePrinted(record, data->IsCoverInsidePrinted());
      }
    }
  }
  // Without a settings record the page is still counted as one side of a simplex document;
  // nothing of the record is read or written.
  const uint32_t settingFlags = settings ? ReadField(settings, kEngineSettingFlags) : 0;
  const bool duplex = settings && (ReadField(settings, kEngineDuplexFlags) & SettingsBit::DuplexOn);
  const bool backFirst = (settingFlags & SettingsBit::ReverseOrder) != 0;
  if (settings) WriteField(settings, kEngineCellSpacing, 0);

  // A cover page on the first side leaves the side after it blank.
  const int32_t coverSide = ((descriptorFlags & kPageCover) && !(descriptorFlags & kPageCoverBack)) ? 1 : 0;

  // Paper and media runs: a new paper or media starts a new sheet.
  const SetupData* setup = data ? data->GetSetupData() : nullptr;
  const uint8_t pdlCode = setup ? ReadField(setup, SetupField::PdlId) : 0;
  if (settings && devMode) {
    if (!IsNup() && pdlCode != PdlLanguage::Pdf) {
      if (!mediaSeen) {
        lastMediaType = static_cast<int32_t>(devMode->dmMediaType);
        lastPaperSize = devMode->dmPaperSize;
        mediaSeen = true;
      } else if (static_cast<int32_t>(devMode->dmMediaType) != lastMediaType || devMode->dmPaperSize != lastPaperSize) {
        lastMediaType = static_cast<int32_t>(devMode->dmMediaType);
        lastPaperSize = devMode->dmPaperSize;
        if (backFirst && duplex) {
          if (sideCounter % 2 == 0) ++sideCounter;
        } else if (sideCounter % 2 != 0) {
          ++sideCounter;
        }
      }
    } else if (IsFirstCellOfSheet()) {
      if (!mediaSeen) {
        lastPaperSize = devMode->dmPaperSize;
        mediaSeen = true;
      } else if (devMode->dmPaperSize != lastPaperSize) {
        lastPaperSize = devMode->dmPaperSize;
        if (duplex) {
          const int32_t pagesPerSheet = ReadField(settings, kEnginePagesPerSheet);
          const int32_t sheetsOfRun = (pageCounter - paperChangePage - 1) / pagesPerSheet + 1;
          // The new paper's first sheet is numbered from here on, so that it is a front side.
          if (sheetsOfRun % 2 == 0) paperChangePage = pageCounter - 1;
        }
      }
    }
  }

  // Count the side.
  ++sideCounter;
  if (skipSidePending) {
    ++sideCounter;
    skipSidePending = false;
  }
  if (((descriptorFlags & kPageAloneOnSide) && (descriptorFlags & kPageSideAfterBlank)) || sideCounter == coverSide)
    skipSidePending = true;
  if (sideCounter == 1 && backFirst && duplex) ++sideCounter;

  if (!settings || !devMode || !data) return 0;

  // Binding edge: a new paper moves the page to the first side of a new sheet.
  const ModelRecord* model = data->GetModelInfo();
  gutterSwapped = false;
  if (bindingPaperSize == 0) bindingPaperSize = devMode->dmPaperSize;
  const bool bindingApplies = (modelrec::Value(model, modelrec::Model::FlagsF) & modelrec::ModelBit::BindingEdges) &&
                              (ReadField(settings, kEngineBindingWord) & SettingsBit::BindingInForce);
  bool paperChanged = false;
  if (bindingApplies) {
    paperChanged = bindingPaperSize != devMode->dmPaperSize;
    if (duplex) {
      if (paperChanged) {
        if (!backFirst && sideCounter % 2 == 0) ++sideCounter;
        if (backFirst && sideCounter % 2 != 0) ++sideCounter;
      }
      bindingPaperSize = devMode->dmPaperSize;
    }
  }

  // N-up sheet: the first cell fixes the sheet's orientation and paper.
  uint32_t* sheetFlags = job->GetSheetFlags();
  bool sheetChanged = false;
  if (IsFirstCellOfSheet()) {
    if (firstCellOrientation && firstCellPaper &&
        (firstCellOrientation != devMode->dmOrientation || firstCellPaper != devMode->dmPaperSize))
      sheetChanged = true;
    firstCellOrientation = devMode->dmOrientation;
    firstCellPaper = devMode->dmPaperSize;
    if (sheetFlags && (pageCounter == 1 || sheetFlushed))
      *sheetFlags = (*sheetFlags & ~kSheetOrientationMask) |
                    ((static_cast<uint32_t>(devMode->dmOrientation) & 0xF) << kSheetOrientationShift);
  }
  if (IsNup() && keepPaperSize) {
    settingsmodel::SetPrintSizeFollowsPaper(settings, true);
    WriteField(settings, kEngineZoomFactor, zoomFactor);
  }
  if (IsLaterCellOfSheet() && devMode->dmPaperSize != firstCellPaper) MatchSheetPaper();

  PageTransform* transform = job->GetPageState();
  if (!transform) return 0;
  const uint16_t centring = ReadField(settings, kCentringWord);
  if (centring & SettingsBit::Centred) {
    ModelCapabilityRecord* documentPaper = data->GetCurrentPageSize();
    ModelCapabilityRecord* outputPaper = data->GetCurrentPaperSize();
    if (!documentPaper || !outputPaper) return 0;
    namespace Paper = modelrec::Paper;
    const int dpi = devMode->dmPrintQuality;
    double pageWidth = ReadField(documentPaper, Paper::Width) * static_cast<double>(dpi) / 254;
    double pageHeight = ReadField(documentPaper, Paper::Length) * static_cast<double>(dpi) / 254;
    const bool landscape = devMode->dmOrientation == 2;
    if (landscape) std::swap(pageWidth, pageHeight);
    const int32_t halfWidth = (ReadField(outputPaper, Paper::Width) - ReadField(documentPaper, Paper::Width)) / 2;
    const int32_t halfLength = (ReadField(outputPaper, Paper::Length) - ReadField(documentPaper, Paper::Length)) / 2;
    int32_t x = static_cast<int32_t>(static_cast<double>(halfWidth * dpi) / 254 -
                                     ReadField(outputPaper, Paper::PortraitLeft) * static_cast<double>(dpi) / 254);
    int32_t y = static_cast<int32_t>(static_cast<double>(halfLength * dpi) / 254 -
                                     ReadField(outputPaper, Paper::PortraitTop) * static_cast<double>(dpi) / 254);
    if (landscape) std::swap(x, y);
    transform->scale = 1.0f;
    transform->offsetX = x;
    transform->offsetY = y;
    transform->flags |= kPageTransformScale | kPageTransformOffset;
    cellRect = {x, y, static_cast<LONG>(x + pageWidth), static_cast<LONG>(y + pageHeight)};
    placedRect = cellRect;
    return 0;
  }

  ComputeFitScale();

  // Page turn: a page whose orientation differs from its N-up sheet's is laid out turned.
  int32_t orientation = 0;
  bool turned = false;
  bool restoreGridTurned = false;
  if (IsNup()) {
    orientation = devMode->dmOrientation;
    const int32_t sheetOrientation =
        sheetFlags ? static_cast<int32_t>((*sheetFlags & kSheetOrientationMask) >> kSheetOrientationShift) : 0;
    turned = sheetOrientation != devMode->dmOrientation;
    if (turned) {
      // The phase-1 end of page clears the mark again.
      transform->flags |= kPageTransformQuarterTurn;
      const uint32_t nupFlags = ReadField(settings, kEngineNupFlags);
      if (!(nupFlags & SettingsBit::CellsTurned)) {
        devMode->dmOrientation = static_cast<SHORT>(sheetOrientation);
      } else {
        restoreGridTurned = true;
        settingsmodel::SetCellsTurned(settings, false);
      }
    }
  }

  // Sheet sizes; the long paper is measured turned to portrait.
  const bool longPaper = ReadField(settings, kEngineLongPaper) != 0;
  const int takenOrientation = longPaper ? job->TakeOrientation() : 0;
  int32_t paper[2] = {};
  int32_t printable[2] = {};
  data->GetPhysicalPaperSize(paper, 0);
  data->GetPrintableSize(printable, 0);
  if (CApiObjBitmap* surface = job->GetPageSurface(); surface && IsNup()) {
    BITMAPINFOHEADER* header = surface->GetInfoHeader();
    if (header && (printable[0] < printable[1]) != (header->biWidth < header->biHeight))
      surface->Reset(printable[0], printable[1], header->biBitCount, header->biPlanes);
  }
  if (longPaper) job->SetOrientation(takenOrientation);
  if (pageSurface && IsNup() && IsFirstCellOfSheet() && sheetChanged) {
    BITMAPINFOHEADER* header = pageSurface->GetInfoHeader();
    if (header && (header->biWidth != printable[0] || header->biHeight != printable[1]))
      pageSurface->Reset(printable[0], printable[1], header->biBitCount, header->biPlanes);
    job->ApplyDevMode();
  }

  // Zoom, image shift and gutter widths.
  transform->reserved1[0] = transform->offsetX;
  transform->reserved1[1] = transform->offsetY;
  const int32_t columns = std::max(GetGridColumns(), 1);
  const int32_t rows = std::max(GetGridRows(), 1);
  transform->scale = ReadField(settings, kEngineZoomFactor);
  // Image shift: percent of the printable size per grid column (row), in single precision.
  const float shiftX = ReadField(settings, kImageShiftX) / static_cast<float>(columns);
  const float shiftY = ReadField(settings, kImageShiftY) / static_cast<float>(rows);
  transform->offsetX = ShiftPixels(shiftX, printable[0]);
  transform->offsetY = ShiftPixels(shiftY, printable[1]);
  int32_t gutterX = 0;
  int32_t gutterY = 0;
  if (!(ReadField(settings, kEngineBookletFlags) & SettingsBit::BookletOn)) {
    gutterX = GutterPixels(ReadField(settings, kEngineGutterX), devMode->dmPrintQuality);
    gutterY = GutterPixels(ReadField(settings, kEngineGutterY), devMode->dmPrintQuality);
  }

  const SIZE sheetSize{paper[0], paper[1]};
  const SIZE printableSize{printable[0], printable[1]};
  if (columns == 1 && rows == 1) {
    ApplySinglePageGutter(job->GetSheetCounter(), &transform->offsetX, &transform->offsetY, &gutterX, &gutterY);
    SetFlag(&transform->flags, kPageTransformScale, transform->scale != 1.0f);
    SetFlag(&transform->flags, kPageTransformOffset, transform->offsetX != 0 || transform->offsetY != 0);
    if (bindingApplies && gutterSwapped) {
      std::swap(gutterX, gutterY);
      ComputeFitScale();
      transform->scale = ReadField(settings, kEngineZoomFactor);
    }
    PlaceCell(sheetSize, IsNup(), turned, restoreGridTurned, gutterX, gutterY, orientation, transform, printableSize,
              columns, rows, &cellRect);
    // Long paper in landscape is printed on a portrait sheet: the page is flipped over.
    if (longPaper && devMode->dmOrientation == 2) {
      transform->offsetY = printable[1] - transform->offsetY;
      transform->flags ^= kPageTransformQuarterTurn;
      transform->flags |= kPageTransformOffset;
      if (transform->scale == 1.0f) {
        transform->flags |= kPageTransformScale;
        transform->scale = kLongPaperScale;
      }
    }
    return 0;
  }

  if (pageCounter == 1 || (paperChanged && IsFirstCellOfSheet())) ComputeNupGutterSwapped();
  if (nupGutterSwapped) {
    std::swap(gutterX, gutterY);
    ComputeFitScale();
    transform->scale = ReadField(settings, kEngineZoomFactor);
  }
  PlaceCell(sheetSize, IsNup(), turned, restoreGridTurned, gutterX, gutterY, orientation, transform, printableSize,
            columns, rows, &cellRect);
  return 0;
}

void CMainFeatureSet::ComputeFitScale() {
  CApiPrinterData* data = job ? job->GetPrinterData() : nullptr;
  if (!data || !settings || !devMode) return;
  const uint32_t printSize = ReadField(settings, kEnginePrintSizeWord);
  if (printSize & SettingsBit::PrintSizeIsPaper) {
    settingsmodel::SetPrintSize(settings, ReadField(settings, kEngineDocumentPaperIndex));
    const bool gutter = ReadField(settings, kEngineGutterX) != 0 || ReadField(settings, kEngineGutterY) != 0;
    if (!gutter || IsNup()) return;
  }
  ModelCapabilityRecord* output = data->GetCurrentPaperSize();
  ModelCapabilityRecord* document = data->GetCurrentPageSize();
  if (!output || !document) return;

  // The printable sizes of the paper records are in the model's dot unit, so the gutter is
  // measured in that unit too: at a print quality other than the dot unit, device pixels
  // taken off model dots would make the page too small or too large.
  int32_t gutterX = 0;
  int32_t gutterY = 0;
  if (!IsNup() && IsReduceMode()) {
    const ModelRecord* model = data->GetModelInfo();
    const int dotsX = modelrec::Value(model, modelrec::Model::DpiX);
    const int dotsY = modelrec::Value(model, modelrec::Model::DpiY);
    gutterX = GutterPixels(ReadField(settings, kEngineGutterX), dotsX ? dotsX : devMode->dmPrintQuality);
    gutterY = GutterPixels(ReadField(settings, kEngineGutterY), dotsY ? dotsY : devMode->dmPrintQuality);
    if (gutterSwapped) std::swap(gutterX, gutterY);
  }
  namespace Paper = modelrec::Paper;
  const bool portrait = devMode->dmOrientation == 1;
  const auto width = portrait ? Paper::PortraitWidth : Paper::LandscapeWidth;
  const auto length = portrait ? Paper::PortraitLength : Paper::LandscapeLength;
  const uint16_t documentWidth = ReadField(document, width);
  const uint16_t documentLength = ReadField(document, length);
  // A paper record without a printable area gives no fit; the settings stay as they are.
  if (documentWidth == 0 || documentLength == 0) return;
  const float fitX = static_cast<float>(ReadField(output, width) - gutterX) / static_cast<float>(documentWidth);
  const float fitY = static_cast<float>(ReadField(output, length) - gutterY) / static_cast<float>(documentLength);
  const int32_t percentX = static_cast<int32_t>(fitX * 100.0f);
  const int32_t percentY = static_cast<int32_t>(fitY * 100.0f);
  settingsmodel::SetFitPercents(settings, static_cast<uint32_t>(percentX), static_cast<uint32_t>(percentY));
  const float zoom = static_cast<float>(std::min(percentX, percentY) * ReadField(settings, kEngineScalingPercent)) / 10000.0f;
  WriteField(settings, kEngineZoomFactor, zoom);
  WriteField(settings, kImageShiftX, 0.0f);
  WriteField(settings, kImageShiftY, 0.0f);
}

void CMainFeatureSet::MatchSheetPaper() {
  CApiPrinterData* data = job ? job->GetPrinterData() : nullptr;
  if (!data || !settings) return;
  const uint32_t printSize = ReadField(settings, kEnginePrintSizeWord);
  if (!(printSize & SettingsBit::PrintSizeIsPaper)) return;
  const int count = data->CountCapabilities(modelrec::kCatPaper);
  for (int i = 0; i < count; ++i) {
    const ModelCapabilityRecord* paper = data->FindCapability(modelrec::kCatPaper, static_cast<uint16_t>(i));
    if (paper && ReadField(paper, modelrec::Paper::Code) == firstCellPaper) {
      settingsmodel::PrintOnOtherPaper(settings, static_cast<uint16_t>(i));
      return;
    }
  }
}

int CMainFeatureSet::EndPagePhase0(uint8_t endOfPageFlag) {
  if (!settings || !job) return 0;
  if (endOfPageFlag == 0 && IsNup() && (ReadField(settings, kEngineNupFlags) & SettingsBit::NupBorders)) DrawCellBorder();
  const uint16_t centring = ReadField(settings, kCentringWord);
  if ((centring & SettingsBit::Centred) && ((centring >> 1) & 0xF) != 0) DrawCropMarks();

  if ((ReadField(settings, kEngineSettingFlags) & SettingsBit::PosterOn) && poster && poster->IsPosterOn()) {
    auto drawTileFrame = [this] {
      RECT frame{};
      poster->GetTileFrame(&frame);
      if (securityPkg) securityPkg->ScaleRect(&frame);
      RECT copy = frame;
      poster->DrawTileMarks(&copy);
    };
    if (!IsNup()) {
      if (poster->PrintsCropMarks()) drawTileFrame();
      if (poster->PrintsAssemblyMarks()) poster->DrawTileLabels();
    } else {
      RECT cell = cellRect;
      poster->DrawTileMarks(&cell);
      drawTileFrame();
    }
  }

  uint32_t* sheetFlags = job->GetSheetFlags();
  if (sheetFlags && (*sheetFlags & kSheetBreak)) {
    *sheetFlags = (*sheetFlags | kSheetEnds | kSheetStarts) & ~kSheetBreak;
    cellIndex = 0;
    return 0;
  }
  return !previewWindow && pdl ? pdl->EndPage(0, endOfPageFlag) : 0;
}

int CMainFeatureSet::EndDocPhase0() {
  if (uint32_t* sheetFlags = job ? job->GetSheetFlags() : nullptr)
    *sheetFlags = (*sheetFlags | kSheetEnds | kSheetStarts) & ~kSheetBreak;
  return 0;
}

namespace {

// Sends each line as a two-point Polyline of a solid black pen through the object's own
// Polyline operation, so that frame lines take the same road (poster clip, raster mode) as
// the page's drawing.
void SendFrameLines(CMainFeatureSet* self, const RECTL& bounds, const EngineLine* lines, size_t count) {
  CApiObjBitmap* target = self->job->GetDrawingSurface();
  CApiObjBrush* brush = self->job->CreateBrush(false);
  if (!brush) return;
  *brush->GetLogBrush() = LOGBRUSH{BS_SOLID, 0, 0};
  brush->SetForeColor(0);
  brush->SetTargetBitmap(target);
  for (size_t i = 0; i < count; ++i) {
    POINTL points[2] = {lines[i].from, lines[i].to};
    PolylineOp op{};
    op.target = target;
    op.brush = brush;
    op.bounds = bounds;
    op.pointCount = 2;
    op.points = points;
    op.mix = kEngineMixCopyPen;
    self->Polyline(1, &op);
  }
  delete brush;
}

RECTL Bounds(const RECT& r, int32_t grow) {
  return RECTL{r.left - grow, r.top - grow, r.right + grow, r.bottom + grow};
}

void FrameLines(const RECT& r, EngineLine out[4]) {
  out[0] = {{r.left, r.top}, {r.right, r.top}};
  out[1] = {{r.right, r.bottom}, {r.right, r.top}};
  out[2] = {{r.right, r.bottom}, {r.left, r.bottom}};
  out[3] = {{r.left, r.top}, {r.left, r.bottom}};
}

}  // namespace

bool CMainFeatureSet::DrawCellBorder() {
  if (!job) return true;
  const bool bracket = pdl && !previewWindow;
  if (bracket && !pdl->BeginPageFrame()) return true;
  EngineLine lines[4];
  FrameLines(cellRect, lines);
  SendFrameLines(this, Bounds(cellRect, 0), lines, 4);
  if (bracket) pdl->EndPageFrame();
  return true;
}

bool CMainFeatureSet::DrawCropMarks() {
  if (!job || !settings) return true;
  const uint16_t kind = (ReadField(settings, kCentringWord) >> 1) & 0xF;
  if (kind != 1 && kind != 2) return true;
  if (pdl && !pdl->BeginPageFrame()) return true;
  const RECT& r = cellRect;
  if (kind == 2) {
    EngineLine lines[4];
    FrameLines(r, lines);
    SendFrameLines(this, Bounds(r, 0), lines, 4);
  } else {
    const EngineLine lines[8] = {
        {{r.left - kMarkReach, r.top}, {r.left - kMarkGap, r.top}},
        {{r.left - kMarkReach, r.bottom}, {r.left - kMarkGap, r.bottom}},
        {{r.right + kMarkGap, r.top}, {r.right + kMarkReach, r.top}},
        {{r.right + kMarkGap, r.bottom}, {r.right + kMarkReach, r.bottom}},
        {{r.left, r.top - kMarkReach}, {r.left, r.top - kMarkGap}},
        {{r.right, r.top - kMarkReach}, {r.right, r.top - kMarkGap}},
        {{r.left, r.bottom + kMarkGap}, {r.left, r.bottom + kMarkReach}},
        {{r.right, r.bottom + kMarkGap}, {r.right, r.bottom + kMarkReach}},
    };
    SendFrameLines(this, Bounds(r, kMarkReach), lines, 8);
  }
  if (pdl) pdl->EndPageFrame();
  return true;
}

bool CMainFeatureSet::NotifyWatermark(int event, const uint64_t* pageDescriptor) {
  if (pdl && job && !job->GetSkipOutput()) {
    RECT placed = placedRect;
    pdl->NotifyWatermarkPlugIn(event, &placed, cellScale, pageCounter, pageDescriptor);
  }
  return true;
}

bool CMainFeatureSet::NotifySecurity(int event, const uint64_t* pageDescriptor) {
  if (pdl && job && !job->GetSkipOutput()) {
    RECT placed = placedRect;
    pdl->NotifySecurityPlugIn(event, &placed, cellScale, pageCounter, pageDescriptor);
  }
  return true;
}

void CMainFeatureSet::InitSecurity() {
  if (pdl && job && !job->GetSkipOutput()) pdl->InitSecurityPlugIn();
}
