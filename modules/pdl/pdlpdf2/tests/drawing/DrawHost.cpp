/*
 * Gives CPdlPdf a lifecycle whose start and end calls all report 0; only EndPage does more,
 * resetting the raster state for the next page.
 */
#include "DrawHost.h"

#include "PdlPdf.h"

CPdlPdf::CPdlPdf(CApiPdfDocumentWriter& document, CApiPdfPageWriter& pageWriter)
    : CPdlBase(kPdlPdf), m_document(&document), m_printer(&pageWriter) {}
CPdlPdf::~CPdlPdf() = default;
void CPdlPdf::Attach(CApiPrintJob* job) {
  CPdlBase::Attach(job);
  m_job = job;
}
int CPdlPdf::StartDoc(int) { return 0; }
int CPdlPdf::StartPage(int, uint64_t) { return 0; }
int CPdlPdf::EndPage(int, uint8_t) {
  ResetRasterState();
  return 0;
}
int CPdlPdf::EndDoc(int) { return 0; }
