// Test-only stand-ins for the main feature set's operations outside cell placement, so that
// the cell placement tests link on their own. IsNup and IsReduceMode answer as the page
// engine does; the rest do nothing.
#include "MainFeatureSet.h"
#include "fsmain/DriverSettingsLayout.h"

CMainFeatureSet::CMainFeatureSet() = default;
CMainFeatureSet::~CMainFeatureSet() = default;
void CMainFeatureSet::Attach(CApiPrintJob* attached) { job = attached; }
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
int CMainFeatureSet::Polyline(int, PolylineOp*) { return 0; }
int CMainFeatureSet::FillRects(int, FillRectsOp*) { return 0; }
int CMainFeatureSet::FillPath(int, FillPathOp*) { return 0; }
int CMainFeatureSet::StrokePath(int, StrokePathOp*) { return 0; }
int CMainFeatureSet::StrokeAndFillPath(int, StrokeAndFillPathOp*) { return 0; }
int CMainFeatureSet::PassThrough(int, PassThroughOp*) { return 0; }
int CMainFeatureSet::DownloadFont(int, DownloadFontOp*) { return 0; }
int CMainFeatureSet::FillRegion(int, FillRegionOp*) { return 0; }
bool CMainFeatureSet::FlushSheet(bool) { return false; }

bool CMainFeatureSet::IsNup() { return settings && ReadField(settings, SETTINGS_FIELD(NupPages)) > 1; }
bool CMainFeatureSet::IsReduceMode() {
  return settings && !(ReadField(settings, SETTINGS_FIELD(SettingFlags)) & (1u << 17));
}
