/*
 * Draws the text watermark of a page once the page has ended. OnPageEvent keeps the start value
 * from the page's start, stores the job's pointers in members and tests language, record and page
 * selection; at the page's end it runs DrawWatermark between the PDL module's begin and end calls.
 * DrawWatermark fetches the text outline and plans the lines, and DrawTextLine fills that outline
 * once for each planned line, with ApplyFill setting up the brush. The drawing methods read the
 * members without testing most of them, so they depend on OnPageEvent having run first.
 */
#include "featureset/Watermark.h"

#include "win/winddi.h"

#include <cmath>
#include <cstring>
#include <utility>

#include "featureset/WatermarkGeometry.h"
#include "fsmain/DriverSettingsLayout.h"
#include "pdlkit/ApiPDL.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/DebugMessage.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/ModulePrivateRecordsLayout.h"
#include "printerdata/PrivateEscapeLayout.h"
#include "printerdata/SetupDataLayout.h"
#include "umcore/ApiObjBrush.h"
#include "umcore/ApiObjPath.h"
#include "umcore/ApiObjRegion.h"
#include "umcore/ApiPrintJob.h"
#include "umcore/ApiRenderFilter.h"
#include "umcore/ApiUserDriver.h"
#include "umcore/ChainOpRecords.h"

namespace wb = watermarkblock;

namespace {

constexpr int kPageStart = 1;
constexpr int kPageEnd = 2;
constexpr int32_t kScreenSize = 8;
// Both markers are written with their size less one, so the terminating zero stays out of the job.
constexpr char kBeginFeature[] = "%%BeginFeature: Watermark\n";
constexpr char kEndFeature[] = "%%EndFeature\n";

}  // namespace

bool CWatermark::TakesLanguage(int pdlId) {
  return pdlId == PdlLanguage::PclXl || pdlId == PdlLanguage::Pcl || pdlId == PdlLanguage::Pcl5e ||
         pdlId == PdlLanguage::Zpdl || pdlId == PdlLanguage::Pdf || pdlId == PdlLanguage::Oakt;
}

// The low half of startValue is a page number, the high half holds flags. With 3 in the low half
// and a counter of 5, the page tested is 3 if the replayed flag is set, otherwise 5.
bool CWatermark::IsPageSelected(const void* record, int pageCounter, uint64_t startValue) {
  const uint32_t startPage = static_cast<uint32_t>(startValue);
  const uint32_t flags = static_cast<uint32_t>(startValue >> 32);
  const uint32_t page = (flags & kStartPageReplayedFlag) ? startPage : static_cast<uint32_t>(pageCounter);
  if (page != 0) {
    switch (ReadField(record, wb::PageSelection)) {
      case wb::kFirstPageOnly:
        return page == 1;
      case wb::kAllButFirstPage:
        return page != 1;
      case wb::kOnSpecifiedPages:
        return wmgeometry::IsPageInList(page, FieldText(record, wb::PageRange), sizeof(decltype(wb::PageRange)::type));
      // An unknown selection value counts as all pages.
      default:
        return true;
    }
  }
  // A page the page order inserted (a cover or a blank).
  if (flags & kPageOrderInsertTray) return ReadField(record, wb::PrintOnCover) != 0;
  // A nonzero startPage gets here only with a counter of 0 and the replayed flag off, since a
  // replayed page takes its number from startPage.
  return !(flags & kPageOrderBlankPlayed) && startPage != 0;
}

// Returns true on every path, so a skipped watermark looks the same to the caller as a drawn one.
bool CWatermark::OnPageEvent(int pdlId, CApiPDL* pdl, CApiPrintJob* job, int kind, const RECT* cell, float scale,
                             int pageCounter, const uint64_t* startValue) {
  m_nPdlId = pdlId;
  // Kept in a member because the decision to draw falls at the page's end; a null pointer leaves
  // the previous value in place.
  if (kind == kPageStart && startValue) m_startValue = *startValue;
  if (!TakesLanguage(pdlId) || !job) return true;
  CApiPrinterData* printerData = job->GetPrinterData();
  if (!printerData) return true;
  m_pSettings = reinterpret_cast<const uint8_t*>(printerData->GetDriverSettings());
  m_fScale = scale;
  m_pRecord = reinterpret_cast<const uint8_t*>(printerData->FindDevModeRecord(wb::kId, wb::kSubId));
  if (!m_pRecord) return true;
  m_pPrinterData = printerData;
  m_pJob = job;
  m_pDevMode = printerData->GetDevMode();
  m_cell = cell ? *cell : RECT{};
  m_pPdl = pdl;
  if (ReadField(m_pRecord, wb::Enabled) == 0) return true;
  if (!IsPageSelected(m_pRecord, pageCounter, m_startValue)) return true;
  if (kind != kPageEnd || !pdl || !m_pDevMode) return true;
  // A refused begin gets no matching end. After a successful one the end call follows even when
  // DrawWatermark returns early.
  if (!pdl->BeginWatermark()) return true;
  DrawWatermark();
  pdl->EndWatermark();
  return true;
}

void CWatermark::DrawWatermark() {
  if (!m_pPrinterData->GetPhysicalPaperSize(m_paper, 0)) m_paper[0] = m_paper[1] = 0;
  // The call without a buffer gives the outline's length in bytes, the second one fills a buffer
  // of that length. Zero or less means there is nothing to draw.
  const int32_t length = static_cast<int32_t>(m_pJob->GetDocumentProperty(privesc::kWatermarkOutlineProperty, nullptr));
  if (length <= 0) return;
  m_outline.assign(static_cast<size_t>(length), 0);
  m_pJob->GetDocumentProperty(privesc::kWatermarkOutlineProperty, m_outline.data());
  if (!wmgeometry::ReadOutline(m_outline.data(), m_outline.size()).valid) {
    // Any application can send the outline: one whose count passes its bytes draws nothing.
    debugmsg::Failure("CWatermark::DrawWatermark", "the text outline is shorter than its point count");
    return;
  }
  wmgeometry::PageFrame frame;
  frame.cell = m_cell;
  const PageTransform* state = m_pJob->GetPageState();
  frame.turned = state && (state->flags & kPageTransformQuarterTurn);
  frame.portrait = m_pDevMode->dmOrientation == DMORIENT_PORTRAIT;
  if (const ModelCapabilityRecord* paper = m_pPrinterData->GetCurrentPageSize()) {
    frame.paperWidth = ReadField(paper, modelrec::Paper::Width);
    frame.paperLength = ReadField(paper, modelrec::Paper::Length);
  }
  frame.yResolution = m_pDevMode->dmYResolution;
  frame.scale = m_fScale;
  // On a quarter-turned page a paper of 2100 x 2970 becomes 2970 x 2100. The sizes are read again
  // for each page, so the swap does not carry over.
  if (frame.turned) std::swap(m_paper[0], m_paper[1]);
  const wmgeometry::PagePlan plan = wmgeometry::PlanPage(m_pRecord, frame);
  for (const POINT& line : plan.lines) DrawTextLine(line, plan.angle);
}

void CWatermark::DrawTextLine(POINT centre, int32_t angle) {
  SetupData* setup = m_pPrinterData->GetSetupData();
  if (!setup) return;
  const wmgeometry::Matrix3 m = wmgeometry::LineTransform(ReadField(m_pRecord, wb::FontSize),
                                                          static_cast<int16_t>(m_pDevMode->dmYResolution), m_fScale,
                                                          angle, centre);
  std::vector<uint8_t> data = wmgeometry::BuildLinePath(wmgeometry::ReadOutline(m_outline.data(), m_outline.size()), m);
  if (data.empty()) return;

  const bool rasterMode = ReadBit(setup, SetupPdlMode::RasterMode);
  // Without settings, both values taken from them count as false.
  const wmgeometry::FillStyle style = wmgeometry::ChooseFill(
      m_nPdlId, ReadField(m_pRecord, wb::Colour), rasterMode, ReadBit(setup, SetupUiFlag::MonochromeLock),
      m_pSettings && ReadField(m_pSettings, kSettingsColourLockLifted) != 0,
      m_pSettings && ReadBit(m_pSettings, SettingsBit::ResolutionFine));
  CApiObjPath* path = m_pJob->CreatePath(false);
  CApiObjRegion* clip = m_pJob->CreateRegion(false);
  CApiObjBrush* brush = m_pJob->CreateBrush(false);
  FillPathOp op{};
  if (path && clip && brush && path->SetPoints(static_cast<uint32_t>(data.size()), 0, 0, data.data(), false) &&
      clip->SetRects(&m_cell, 0, nullptr)) {
    op.target = m_pJob->GetDrawingSurface();
    op.path = path;
    op.clip = clip;
    op.brush = brush;
    op.bounds = RECTL{0, 0, m_paper[0], m_paper[1]};
    // Alternate filling leaves the inside of an O open whichever way its contours run. It must be
    // set before ApplyFill, which adds a flag to it.
    op.fillMode = kFillModeAlternate;
    op.foregroundMix = op.backgroundMix = style.mix;
    brush->SetPaletteMatch(false);
    brush->SetTargetBitmap(op.target);
    ApplyFill(style, brush, &op);
    // A failed write or fill is the job output's failure, which the page's end reports.
    if (style.wrapped) (void)m_pJob->Write(kBeginFeature, sizeof kBeginFeature - 1);
    // In raster mode the render filter paints the path in place of the PDL module; with no filter
    // nothing is painted.
    if (rasterMode) {
      if (CApiRenderFilter* filter = m_pJob->GetRenderFilter()) (void)filter->RenderFillPath(&op);
    } else {
      (void)m_pPdl->FillPath(1, &op);
    }
    if (style.wrapped) (void)m_pJob->Write(kEndFeature, sizeof kEndFeature - 1);
  } else {
    debugmsg::Failure("CWatermark::DrawTextLine", "the render objects of the fill could not be made");
  }
  // The op only borrows these three objects, so they are freed after the fill. Deleting a null
  // pointer does nothing, which covers a partly failed creation.
  delete path;
  delete clip;
  delete brush;
}

void CWatermark::ApplyFill(const wmgeometry::FillStyle& style, CApiObjBrush* brush, FillPathOp* op) {
  // The solid brush is the final state for a style without a pattern.
  if (LOGBRUSH* log = brush->GetLogBrush()) *log = LOGBRUSH{BS_SOLID, style.colour, 0};
  if (!style.pattern) return;
  if (brush->BuildHalftonePattern(kScreenSize, kScreenSize, 1, 1, 0)) {
    // Row r is copied to r times the size of one element of rows, so that element must be as wide
    // as a row of the pattern bitmap.
    if (BYTE* bits = brush->GetPatternBits())
      for (int32_t row = 0; row < kScreenSize; ++row)
        std::memcpy(bits + row * sizeof style.rows[row], &style.rows[row], sizeof style.rows[row]);
    // The screen's dots take the colour, the others stay white paper. The job keeps the table
    // in the device palette's order: each entry holds a COLORREF's bytes.
    if (RGBQUAD* colours = brush->GetPatternColors()) {
      // A COLORREF starts with red, an RGBQUAD with blue, hence the plain byte copy: RGB(255, 0,
      // 0) is stored as FF 00 00 00, which the RGBQUAD fields would name blue. Entry 0 is the
      // style's colour, entry 1 white.
      const COLORREF entries[2] = {style.colour, RGB(255, 255, 255)};
      std::memcpy(colours, entries, sizeof entries);
    }
    // The pattern DIB makes the brush a pattern brush, which the PDL modules fill with.
    if (LOGBRUSH* log = brush->GetLogBrush()) log->lbStyle = BS_DIBPATTERNPT;
  }
  op->fillMode |= kFillModeWatermarkPattern;
}
