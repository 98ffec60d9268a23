#include "fsmain/SettingsModel.h"
#include "job/PlugInFSHelper.h"

#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "fsmain/DriverSettingsLayout.h"
#include "fsmain/SettingsModelPaper.h"
#include "job/PlugInWrapFS.h"
#include "pdlkit/ApiPDL.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/SetupDataLayout.h"
#include "umcore/ApiObjBitmap.h"
#include "umcore/ApiPrintJob.h"

namespace {

constexpr int kPhase1 = 1;

// Coordinates and sizes come from the plug-in: results that leave the 32-bit range stop at
// its ends instead of overflowing.
int32_t Saturated(double v) {
  if (std::isnan(v)) return 0;
  if (v <= static_cast<double>(INT32_MIN)) return INT32_MIN;
  if (v >= static_cast<double>(INT32_MAX)) return INT32_MAX;
  return static_cast<int32_t>(v);
}

// v x scale, rounded half away from zero.
double Scaled(int32_t v, float scale) { return std::round(static_cast<double>(v) * scale); }

}  // namespace

CApiPlugInUtil_122* CPlugInFSHelper::GetPlugInUtil() { return m_wrapper->GetPlugInUtil(); }

const char* CPlugInFSHelper::GetDocumentNameA() { return m_wrapper->GetDocumentNameA(); }

const uint32_t* CPlugInFSHelper::GetPageInfo() { return m_wrapper->GetPageInfo(); }

void CPlugInFSHelper::ApplySettings() {
  CApiPrintJob* job = m_wrapper->GetJob();
  if (!job) return;
  if (CApiPrinterData* printerData = job->GetPrinterData()) printerData->RefreshModules();
  job->ApplyDevMode();
}

bool CPlugInFSHelper::IsGdiMode() const {
  CApiPrintJob* job = m_wrapper->GetJob();
  CApiPrinterData* printerData = job ? job->GetPrinterData() : nullptr;
  const SetupData* setup = printerData ? printerData->GetSetupData() : nullptr;
  return setup && (ReadField(setup, SetupField::PdlMode) & SetupPdlMode::RasterMode);
}

int32_t CPlugInFSHelper::Orientation() const {
  CApiPrintJob* job = m_wrapper->GetJob();
  CApiPrinterData* printerData = job ? job->GetPrinterData() : nullptr;
  const DEVMODEW* devmode = printerData ? printerData->GetDevMode() : nullptr;
  return devmode ? devmode->dmOrientation : 0;
}

int32_t CPlugInFSHelper::TurnedAngle(int32_t angle) const { return int64_t{Orientation()} + angle == 1 ? -90 : 90; }

// The page is one of the plug-in's own: one page per sheet, no booklet, no turned cells, the
// paper asked for; the chain's other members do not see it. The DEVMODE comes back with
// EndExtraPage.
bool CPlugInFSHelper::BeginExtraPage(bool mark, int32_t paperSize) {
  CApiPrintJob* job = m_wrapper->GetJob();
  DevModeSnapshot* snapshot = m_wrapper->GetExtraPageSnapshot();
  if (!job || !m_wrapper->IsBetweenPages() || snapshot->IsTaken()) return false;
  CApiPrinterData* printerData = job->GetPrinterData();
  DriverSettingsRecord* settings = printerData ? printerData->GetDriverSettings() : nullptr;
  DEVMODEW* devmode = printerData ? printerData->GetDevMode() : nullptr;
  if (!settings || !devmode || !snapshot->Take(job)) return false;

  settingsmodel::SetNupPages(settings, uint16_t{1});
  settingsmodel::SetCellsTurned(settings, false);
  settingsmodel::SetBookletOn(settings, false);
  settingsmodel::SetDuplexOn(settings, false);
  if (mark) settingsmodel::SetPrintSizeFollowsPaper(settings, true);
  if (paperSize != -1) devmode->dmPaperSize = static_cast<short>(paperSize);
  printerData->RefreshModules();
  job->ApplyDevMode();

  // The PDL keeps a failure of the page and answers it again when the job ends the page.
  if (CApiPDL* pdl = job->GetPdl()) static_cast<void>(pdl->StartPage(kPhase1, 0));
  // A page rendered on the host starts blank: white in the bit depths whose white is all
  // ones, the 16-colour palette's white index otherwise.
  if (IsGdiMode())
    if (CApiObjBitmap* surface = job->GetDrawingSurface()) {
      surface->GetHandle();
      const BITMAPINFOHEADER* header = surface->GetInfoHeader();
      BYTE* bits = surface->GetBits();
      if (header && bits) {
        if (header->biBitCount == 1 || header->biBitCount == 8 || header->biBitCount == 24)
          std::memset(bits, 0xFF, header->biSizeImage);
        else if (header->biBitCount == 4)
          std::memset(bits, 0x77, header->biSizeImage);
      }
    }
  m_wrapper->SetPageFlags(m_wrapper->IsBetweenPages(), true);
  return true;
}

bool CPlugInFSHelper::EndExtraPage() {
  CApiPrintJob* job = m_wrapper->GetJob();
  DevModeSnapshot* snapshot = m_wrapper->GetExtraPageSnapshot();
  if (!job || !snapshot->IsTaken()) return false;
  CApiPDL* pdl = job->GetPdl();
  if (pdl && IsGdiMode()) {
    // The page drawn on the host goes to the PDL module as one copy onto the page surface.
    CApiObjBitmap* drawing = job->GetDrawingSurface();
    const BITMAPINFOHEADER* header = drawing ? drawing->GetInfoHeader() : nullptr;
    BitBltOp op{};
    op.target = job->GetPageSurface();
    op.source = drawing;
    op.targetWidth = header ? header->biWidth : 0;
    op.targetHeight = header ? std::abs(header->biHeight) : 0;
    op.foregroundRop = SRCCOPY;
    static_cast<void>(pdl->BitBlt(kPhase1, &op));
  }
  // The plug-in's page is drawn into the job's page; a failure stays with the PDL, which answers
  // it again at the job's own end of the page.
  if (pdl) static_cast<void>(pdl->EndPage(kPhase1, 0));
  snapshot->WriteBack(job);
  m_wrapper->SetPageFlags(true, false);
  return true;
}

// Portrait pages turn (x, y) into (-y, x), landscape pages into (y, -x); then the layout's
// scale and offset apply.
void CPlugInFSHelper::MapPoints(const POINT* in, POINT* out, uint32_t count) {
  CApiPrintJob* job = m_wrapper->GetJob();
  if (!in || !out || !job) return;
  const PageTransform* transform = job->GetPageState();
  const bool landscape = Orientation() == DMORIENT_LANDSCAPE;
  for (uint32_t i = 0; i < count; ++i) {
    POINT p = in[i];
    if (transform->flags & kPageTransformQuarterTurn) {
      std::swap(p.x, p.y);
      if (landscape)
        p.y = -p.y;
      else
        p.x = -p.x;
    }
    if (transform->flags & kPageTransformScale) {
      p.x = Saturated(transform->offsetX + Scaled(p.x, transform->scale));
      p.y = Saturated(transform->offsetY + Scaled(p.y, transform->scale));
    } else if (transform->flags & kPageTransformOffset) {
      p.x = Saturated(static_cast<double>(p.x) + transform->offsetX);
      p.y = Saturated(static_cast<double>(p.y) + transform->offsetY);
    }
    out[i] = p;
  }
}

bool CPlugInFSHelper::MapTextRequest(const PlugInTextRequest* in, PlugInTextRequest* out) {
  CApiPrintJob* job = m_wrapper->GetJob();
  if (!in || !out) return false;
  *out = *in;
  if (!job) return false;
  POINT origin{in->x, in->y};
  MapPoints(&origin, &origin, 1);
  out->x = origin.x;
  out->y = origin.y;
  const PageTransform* transform = job->GetPageState();
  out->pointSize = in->pointSize * transform->scale;
  if (!(transform->flags & kPageTransformQuarterTurn)) return false;
  out->angle = TurnedAngle(in->angle);
  return true;
}

bool CPlugInFSHelper::MapBitmapRequest(const PlugInBitmapRequest* in, PlugInBitmapRequest* out) {
  CApiPrintJob* job = m_wrapper->GetJob();
  if (!in || !out) return false;
  *out = *in;
  if (!job) return false;
  POINT origin{in->x, in->y};
  MapPoints(&origin, &origin, 1);
  out->x = origin.x;
  out->y = origin.y;
  const PageTransform* transform = job->GetPageState();
  out->width = Saturated(static_cast<float>(in->width) * transform->scale);
  out->height = Saturated(static_cast<float>(in->height) * transform->scale);
  if (!(transform->flags & kPageTransformQuarterTurn)) return false;
  std::swap(out->width, out->height);
  out->angle = TurnedAngle(in->angle);
  return true;
}

bool CPlugInFSHelper::WriteRaw(const void* data, uint32_t length) {
  CApiPrintJob* job = m_wrapper->GetJob();
  if (!job || (!data && length != 0)) return false;
  return job->Write(data, length) != 0;
}

uint32_t CPlugInFSHelper::QueryJobValue(uint32_t kind, uint32_t* out) {
  if (kind != kPlugInJobValueColorPage && kind != kPlugInJobValueJobId) return 0;
  CApiPrintJob* job = m_wrapper->GetJob();
  if (!out) return 0;
  if (kind == kPlugInJobValueColorPage) {
    if (CApiPDL* pdl = job ? job->GetPdl() : nullptr) *out = pdl->IsColorPage() ? 1u : 0u;
  } else if (const JobIdentity* identity = job ? job->GetJobIdentity() : nullptr) {
    *out = static_cast<uint32_t>(identity->jobId);
  }
  return sizeof(uint32_t);
}
