// Link stand-ins for the chain operations of the main feature set, which another source file
// of the library defines. Only the tests of the object itself link them; each answers 0 and
// does nothing.
#include "MainFeatureSet.h"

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
