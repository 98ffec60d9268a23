// Placeholder bodies: the chain order and the dispatchers come next.
#include "job/PrintJob.h"

const int* CPrintJob::BuildChainOrder() { return GetChainOrder(); }
void CPrintJob::DispatchStartDoc(bool) { m_dwJobFlags |= kJobDocumentStarted; }
void CPrintJob::DispatchStartPage(uint64_t) { ++m_nPageNumber; }
void CPrintJob::DispatchEndPage(uint8_t) { Flush(); }
void CPrintJob::DispatchEndDoc() {
  m_dwJobFlags &= ~kJobDocumentStarted;
  Flush();
}
void CPrintJob::DispatchTextOut(TextOutOp*) {}
void CPrintJob::DispatchStretchBlt(StretchBltOp*) {}
void CPrintJob::DispatchBitBlt(BitBltOp*) {}
void CPrintJob::DispatchPaint(PaintOp*) {}
void CPrintJob::DispatchPolyline(PolylineOp*) {}
void CPrintJob::DispatchFillRects(FillRectsOp*) {}
void CPrintJob::DispatchFillPath(FillPathOp*) {}
void CPrintJob::DispatchStrokePath(StrokePathOp*) {}
void CPrintJob::DispatchStrokeAndFillPath(StrokeAndFillPathOp*) {}
void CPrintJob::DispatchPassThrough(PassThroughOp*) {}
void CPrintJob::DispatchDownloadFont(DownloadFontOp*) {}
void CPrintJob::DispatchFillRegion(FillRegionOp*) {}
int CPrintJob::FlushQueuedDownloads() { return 0; }
bool CPrintJob::CloseCurrentSheet(uint8_t) { return false; }
