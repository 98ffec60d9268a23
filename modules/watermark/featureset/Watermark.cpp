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
constexpr double kPi = 3.141592653589793;
constexpr double kMillimetresPerInch = 25.4;
constexpr int32_t kPointsPerInch = 72;
// The grey a colour watermark takes where the printer is locked to black and white.
constexpr COLORREF kLockedGrey = 0xE6E6E6;
// The 8 x 8 screen of a pattern fill: every other dot, or every other column in fine mode.
constexpr uint32_t kScreenEven = 0xAA, kScreenOdd = 0x55;
constexpr int32_t kScreenSize = 8;
constexpr char kBeginFeature[] = "%%BeginFeature: Watermark\n";
constexpr char kEndFeature[] = "%%EndFeature\n";

bool RasterMode(const SetupData* setup) { return ReadBit(setup, SetupPdlMode::RasterMode); }

}  // namespace

bool CWatermark::TakesLanguage(int pdlId) {
  return pdlId == PdlLanguage::PclXl || pdlId == PdlLanguage::Pcl || pdlId == PdlLanguage::Pcl5e ||
         pdlId == PdlLanguage::Zpdl || pdlId == PdlLanguage::Pdf || pdlId == PdlLanguage::Oakt;
}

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
      default:
        return true;
    }
  }
  // A page the page order inserted (a cover or a blank).
  if (flags & kPageOrderInsertTray) return ReadField(record, wb::PrintOnCover) != 0;
  return !(flags & kPageOrderBlankPlayed) && startPage != 0;
}

bool CWatermark::OnPageEvent(int pdlId, CApiPDL* pdl, CApiPrintJob* job, int kind, const RECT* cell, float scale,
                             int pageCounter, const uint64_t* startValue) {
  m_nPdlId = pdlId;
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
  if (!pdl->BeginWatermark()) return true;
  DrawWatermark();
  pdl->EndWatermark();
  return true;
}

void CWatermark::DrawWatermark() {
  if (!m_pPrinterData->GetPhysicalPaperSize(m_paper, 0)) m_paper[0] = m_paper[1] = 0;
  const int32_t length = static_cast<int32_t>(m_pJob->GetDocumentProperty(privesc::kWatermarkOutlineProperty, nullptr));
  if (length <= 0) return;
  m_outline.assign(static_cast<size_t>(length), 0);
  m_pJob->GetDocumentProperty(privesc::kWatermarkOutlineProperty, m_outline.data());
  if (!wmgeometry::ReadOutline(m_outline.data(), m_outline.size()).valid) {
    // Any application can send the outline: one whose count passes its bytes draws nothing.
    debugmsg::Failure("CWatermark::DrawWatermark", "the text outline is shorter than its point count");
    return;
  }

  const bool portrait = m_pDevMode->dmOrientation == DMORIENT_PORTRAIT;
  int32_t angle = ReadField(m_pRecord, wb::Angle);
  if (ReadField(m_pRecord, wb::Diagonal)) {
    const ModelCapabilityRecord* paper = m_pPrinterData->GetCurrentPageSize();
    angle = paper ? wmgeometry::DiagonalAngle(ReadField(paper, modelrec::Paper::Width),
                                              ReadField(paper, modelrec::Paper::Length), m_pDevMode->dmOrientation)
                  : 0;
  }

  const PageTransform* state = m_pJob->GetPageState();
  const bool turned = state && (state->flags & kPageTransformQuarterTurn);
  int32_t w = m_cell.right - m_cell.left, h = m_cell.bottom - m_cell.top;
  POINT origin{m_cell.left, m_cell.top};
  if (turned) {
    std::swap(m_paper[0], m_paper[1]);
    std::swap(w, h);
    if (portrait) {
      angle -= 90;
      if (angle < 0) angle += 360;
      origin = {m_cell.right, m_cell.top};
    } else {
      angle += 90;
      if (angle > 360) angle -= 360;
      origin = {m_cell.left, m_cell.bottom};
    }
  }

  const bool centred = ReadField(m_pRecord, wb::Centred) != 0;
  const double ox = centred ? 0 : ReadField(m_pRecord, wb::PositionX);
  const double oy = centred ? 0 : ReadField(m_pRecord, wb::PositionY);
  int32_t dx = wmgeometry::RoundToInt((ox + 50) * w / 100);
  int32_t dy = wmgeometry::RoundToInt((oy + 50) * h / 100);
  if (turned) {
    std::swap(dx, dy);
    if (portrait) dx = -dx;
    else dy = -dy;
  }
  const POINT centre{origin.x + dx, origin.y + dy};

  int32_t spacing =
      static_cast<int32_t>(ReadField(m_pRecord, wb::TextCountSize) * double(m_pDevMode->dmYResolution) / kMillimetresPerInch);
  if (m_fScale != 0) spacing = static_cast<int32_t>(static_cast<float>(spacing) * m_fScale);

  for (const POINT& line : wmgeometry::LineCentres(ReadField(m_pRecord, wb::TextCount), spacing, centre,
                                                   wmgeometry::IsNearHorizontal(angle)))
    DrawTextLine(line, angle);
}

void CWatermark::DrawTextLine(POINT centre, int32_t angle) {
  SetupData* setup = m_pPrinterData->GetSetupData();
  if (!setup) return;
  const int32_t px = int32_t{ReadField(m_pRecord, wb::FontSize)} * int32_t{int16_t(m_pDevMode->dmYResolution)} / kPointsPerInch;
  const double k = px / double(privesc::outline::kFontHeight) * m_fScale;
  wmgeometry::Matrix3 m, rotation, translation;
  m.SetScale(k);
  rotation.SetRotation(-angle * kPi / 180);
  translation.SetTranslation(centre.x, centre.y);
  m.PreMultiply(rotation);
  m.PreMultiply(translation);
  std::vector<uint8_t> data = wmgeometry::BuildLinePath(wmgeometry::ReadOutline(m_outline.data(), m_outline.size()), m);
  if (data.empty()) return;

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
    op.fillMode = kFillModeAlternate;
    brush->SetPaletteMatch(false);
    brush->SetTargetBitmap(op.target);
    PrepareBrush(&op);
    const bool wrap = m_nPdlId == PdlLanguage::Zpdl && !RasterMode(setup);
    // A failed write is the job output's failure, which the page's end reports.
    if (wrap) (void)m_pJob->Write(kBeginFeature, sizeof kBeginFeature - 1);
    if (RasterMode(setup)) {
      if (CApiRenderFilter* filter = m_pJob->GetRenderFilter()) (void)filter->RenderFillPath(&op);
    } else {
      // The PDL's failures are its job output's, reported by the page's end.
      (void)m_pPdl->FillPath(1, &op);
    }
    if (wrap) (void)m_pJob->Write(kEndFeature, sizeof kEndFeature - 1);
  } else {
    debugmsg::Failure("CWatermark::DrawTextLine", "the render objects of the fill could not be made");
  }
  delete path;
  delete clip;
  delete brush;
}

void CWatermark::PrepareBrush(FillPathOp* op) {
  CApiObjBrush* brush = op->brush;
  const SetupData* setup = m_pPrinterData->GetSetupData();
  COLORREF colour = ReadField(m_pRecord, wb::Colour);
  const bool wrap = m_nPdlId == PdlLanguage::Zpdl && !RasterMode(setup);
  LOGBRUSH* log = brush->GetLogBrush();
  if ((wrap && colour != 0) || m_nPdlId == PdlLanguage::Pdf) {
    if (log) *log = LOGBRUSH{BS_SOLID, colour, 0};
    if (brush->BuildHalftonePattern(kScreenSize, kScreenSize, 1, 1, 0)) {
      const bool fine = m_pSettings && ReadBit(m_pSettings, SettingsBit::ResolutionFine);
      if (BYTE* bits = brush->GetPatternBits())
        for (int32_t row = 0; row < kScreenSize; ++row) {
          const uint32_t word = (fine || row % 2 == 0) ? kScreenEven : kScreenOdd;
          std::memcpy(bits + row * sizeof word, &word, sizeof word);
        }
      if (RGBQUAD* colours = brush->GetPatternColors())
        colours[0] = RGBQUAD{GetBValue(colour), GetGValue(colour), GetRValue(colour), 0};
    }
    op->fillMode |= kFillModeWatermarkPattern;
    op->foregroundMix = op->backgroundMix = R2_COPYPEN;
    return;
  }
  const bool locked = ReadBit(setup, SetupUiFlag::MonochromeLock) && m_pSettings &&
                      ReadField(m_pSettings, kSettingsColourLockLifted) == 0;
  if (locked && !(GetRValue(colour) == GetGValue(colour) && GetGValue(colour) == GetBValue(colour)))
    colour = kLockedGrey;
  if (log) *log = LOGBRUSH{BS_SOLID, colour, 0};
  op->foregroundMix = op->backgroundMix = R2_MASKPEN;
}
