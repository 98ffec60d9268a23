// Stand-ins for the operations of the main feature set that live in the object's construction
// and chain-operation source files, so that the page engine links without them. Polyline
// forwards to the PDL module as the chain operation does outside raster mode and posters.
#include "MainFeatureSet.h"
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
