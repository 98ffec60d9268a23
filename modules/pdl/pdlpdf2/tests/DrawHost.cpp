#include "DrawHost.h"

#include "PdlPdf.h"

namespace drawhost {
CPdfPrinter* nextPrinter = nullptr;
}

CPdlPdf::CPdlPdf() = default;
CPdlPdf::~CPdlPdf() = default;
void CPdlPdf::Attach(CApiPrintJob* job) {
  m_job = job;
  m_printer = drawhost::nextPrinter;
}
void CPdlPdf::PageSettingsChanged() {}
void CPdlPdf::SetPdlNumber(int number) { m_pdlNumber = number; }
int CPdlPdf::GetPdlNumber() { return m_pdlNumber; }
int CPdlPdf::StartDoc(int) { return 0; }
int CPdlPdf::StartPage(int, uint64_t) { return 0; }
int CPdlPdf::EndPage(int, uint8_t) {
  ResetRasterState();
  return 0;
}
int CPdlPdf::EndDoc(int) { return 0; }
int CPdlPdf::PassThrough(int, PassThroughOp*) { return 0; }
int CPdlPdf::DownloadFont(int, DownloadFontOp*) { return 0; }
int CPdlPdf::FillRegion(int, FillRegionOp*) { return 0; }
bool CPdlPdf::NotifyWatermarkPlugIn(int, const RECT*, float, int, const uint64_t*) { return false; }
bool CPdlPdf::IsOptionDialogEnabled() { return false; }
bool CPdlPdf::Reserved23() { return false; }
bool CPdlPdf::BeginPageFrame() { return false; }
void CPdlPdf::EndPageFrame() {}
bool CPdlPdf::BeginWatermark() { return false; }
void CPdlPdf::EndWatermark() {}
void CPdlPdf::InitSecurityPlugIn() {}
bool CPdlPdf::NotifySecurityPlugIn(int, const RECT*, float, int, const uint64_t*) { return false; }
bool CPdlPdf::BeginSecurityOverlay() { return false; }
void CPdlPdf::EndSecurityOverlay() {}
bool CPdlPdf::IsColorPage() { return false; }
