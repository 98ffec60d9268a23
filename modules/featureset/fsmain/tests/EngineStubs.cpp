// Stand-ins for the operations of the main feature set that live in the other source files of
// the object, so that the page engine links alone. They do what the engine's tests rely on:
// Polyline forwards to the PDL module, the grid follows the pages per sheet, and PlaceCell
// gives back the orientation and grid turn the engine changed for a turned page.
#include "MainFeatureSet.h"
#include "fsmain/DriverSettingsLayout.h"
#include "pdlzpdl/ApiPDL.h"

CMainFeatureSet::CMainFeatureSet() {}
CMainFeatureSet::~CMainFeatureSet() {}
void CMainFeatureSet::Attach(CApiPrintJob* j) {
  job = j;
  pdl = j ? j->GetPdl() : nullptr;
  renderFilter = j ? j->GetRenderFilter() : nullptr;
}
void CMainFeatureSet::PageSettingsChanged() {}
const PriorityTable* CMainFeatureSet::GetPriorityTable() { return &priorityTable; }
int CMainFeatureSet::StartDoc(int) { return 0; }
int CMainFeatureSet::StartPage(int, uint64_t) { return 0; }
int CMainFeatureSet::EndPage(int, uint8_t) { return 0; }
int CMainFeatureSet::EndDoc(int) { return 0; }
int CMainFeatureSet::TextOut(int, TextOutOp*) { return 0; }
int CMainFeatureSet::StretchBlt(int, StretchBltOp*) { return 0; }
int CMainFeatureSet::BitBlt(int, BitBltOp*) { return 0; }
int CMainFeatureSet::Paint(int, PaintOp*) { return 0; }
int CMainFeatureSet::Polyline(int phase, PolylineOp* op) { return pdl ? pdl->Polyline(phase, op) : 0; }
int CMainFeatureSet::FillRects(int, FillRectsOp*) { return 0; }
int CMainFeatureSet::FillPath(int, FillPathOp*) { return 0; }
int CMainFeatureSet::StrokePath(int, StrokePathOp*) { return 0; }
int CMainFeatureSet::StrokeAndFillPath(int, StrokeAndFillPathOp*) { return 0; }
int CMainFeatureSet::PassThrough(int, PassThroughOp*) { return 0; }
int CMainFeatureSet::DownloadFont(int, DownloadFontOp*) { return 0; }
int CMainFeatureSet::FillRegion(int, FillRegionOp*) { return 0; }
bool CMainFeatureSet::FlushSheet(bool) { return false; }

int32_t CMainFeatureSet::GetGridColumns() {
  const uint16_t pages = settings ? ReadField(settings, SETTINGS_FIELD(NupPages)) : 1;
  return pages == 2 || pages == 4 ? 2 : 1;
}
int32_t CMainFeatureSet::GetGridRows() {
  const uint16_t pages = settings ? ReadField(settings, SETTINGS_FIELD(NupPages)) : 1;
  return pages == 4 ? 2 : 1;
}

void CMainFeatureSet::PlaceCell(SIZE sheetSize, bool nup, bool turned, bool restoreGridTurned, int32_t, int32_t,
                                int32_t orientation, PageTransform* transform, SIZE, int32_t, int32_t, RECT* cell) {
  if (nup && turned) {
    devMode->dmOrientation = static_cast<SHORT>(orientation);
    if (restoreGridTurned)
      WriteField(settings, SETTINGS_FIELD(NupFlags), ReadField(settings, SETTINGS_FIELD(NupFlags)) | 0x8u);
  }
  const int32_t x = transform->offsetX;
  const int32_t y = transform->offsetY;
  *cell = RECT{x, y, x + static_cast<int32_t>(sheetSize.cx * transform->scale + 0.5f),
               y + static_cast<int32_t>(sheetSize.cy * transform->scale + 0.5f)};
}
