// The PDL object's lifecycle: the document writer it owns, the page and sheet bracketing of the
// main feature set's logical pages, and the hand-back of the finished file at the end of the
// document. The operations a PDF file has no use for answer without drawing.
#include "PdlPdf.h"

#include <windows.h>

#include "fsmain/ApiWatermark.h"
#include "printerdata/DebugMessage.h"
#include "printerdata/ObjArray.h"
#include "umcore/ApiPrintJob.h"

CPdlPdf::CPdlPdf() {
  pdlKind = kPdlPdf;
  m_printer = new CPdfPrinter();
}

CPdlPdf::~CPdlPdf() { delete m_printer; }

void CPdlPdf::Attach(CApiPrintJob* printJob) {
  job = printJob;
  m_job = printJob;
  m_printer->SetJob(printJob);
  if (printJob) renderFilter = printJob->GetRenderFilter();
}

void CPdlPdf::PageSettingsChanged() {}

void CPdlPdf::SetPdlNumber(int number) { m_pdlNumber = number; }

int CPdlPdf::GetPdlNumber() { return m_pdlNumber; }

// The page settings, the sheet bracketing and the raster state belong to one document: a
// second document of the same job reads its own settings at its first page.
int CPdlPdf::StartDoc(int) {
  if (m_job) renderFilter = m_job->GetRenderFilter();
  m_settingsFlags = 0;
  m_sheetContinues = 0;
  m_rasterState = 0;
  m_printer->ReadJobFlags();
  return m_printer->OpenOutput();
}

// A logical page that continues a sheet is drawn into the PDF page already open.
int CPdlPdf::StartPage(int, uint64_t) {
  if (m_sheetContinues) return 0;
  m_printer->BeginPage();
  m_printer->SetPageMatrix();
  if (!(m_settingsFlags & kPageSettingsRead)) ReadPageSettings();
  return 0;
}

// The main feature set marks in the job's sheet flags whether this logical page completes
// the physical sheet; only then does the PDF page end.
int CPdlPdf::EndPage(int phase, uint8_t) {
  if (phase == 0) return 0;
  const uint32_t* sheet = m_job ? m_job->GetSheetFlags() : nullptr;
  if (sheet && (*sheet & kSheetEnds)) {
    m_sheetContinues = 0;
    m_printer->ClosePageContent();
    m_printer->EndPage();
    m_rasterState = 0;
  } else {
    m_sheetContinues = 1;
  }
  return 0;
}

// Answers 0 when every hand-back that the job mode asks for went through, else the first
// failure: a failed step is never hidden behind a later one that succeeded.
int CPdlPdf::EndDoc(int) {
  if (m_sheetContinues) {
    m_printer->ClosePageContent();
    m_printer->EndPage();
    m_sheetContinues = 0;
  }
  const int finished = m_printer->FinishDocument();
  if (finished != 0) {
    debugmsg::Failure("CPdlPdf::EndDoc", "the PDF file could not be written whole; nothing is sent");
    return finished;
  }
  int failure = 0;
  if (m_printer->IsDirectPrint()) {
    for (int copy = 0; copy < m_resendCount; ++copy) {
      WriteJobHeader();
      const int sent = m_printer->SendFileToJob();
      // The trailer still closes the PJL job the header opened.
      WriteJobTrailer();
      if (sent != 0) {
        debugmsg::Failure("CPdlPdf::EndDoc", "the PDF file could not be sent to the printer");
        failure = sent;
        break;
      }
    }
  }
  if (m_printer->IsFileOutput()) {
    const int handed = m_printer->IsSaveToPath() ? m_printer->SaveFileAs() : m_printer->SendFileToJob();
    if (handed != 0) {
      debugmsg::Failure("CPdlPdf::EndDoc", "the PDF file could not be saved or passed to the port");
      if (failure == 0) failure = handed;
    }
  }
  return failure;
}

// Escape data of the application never reach a PDF file.
int CPdlPdf::PassThrough(int, PassThroughOp*) { return 0; }

int CPdlPdf::DownloadFont(int, DownloadFontOp*) { return 0; }

int CPdlPdf::FillRegion(int, FillRegionOp*) { return 0; }

// With a watermark member in the chain, the page events go to it with the PDF language id, so
// that it draws into the page through this object.
bool CPdlPdf::NotifyWatermarkPlugIn(int kind, const RECT* cell, float scale, int pageCounter,
                                    const uint64_t* startPageValue) {
  CObjArray<CApiCommonFeatureSet>* members = m_job ? m_job->GetFeatureSets() : nullptr;
  if (!members || members->GetCount() <= 1) return true;
  for (int i = 0; i < members->GetCount(); ++i) {
    CApiCommonFeatureSet* member = members->GetAt(i);
    if (!member || !member->IsKind(CApiWatermark::kKind)) continue;
    RECT copy = cell ? *cell : RECT{};
    static_cast<CApiWatermark*>(member)->OnPageEvent(kPdlPdf, this, m_job, kind, &copy, scale, pageCounter,
                                                     startPageValue);
    break;
  }
  return true;
}

bool CPdlPdf::IsOptionDialogEnabled() { return true; }

bool CPdlPdf::Reserved23() { return false; }

bool CPdlPdf::BeginPageFrame() { return true; }

void CPdlPdf::EndPageFrame() {}

bool CPdlPdf::BeginWatermark() { return true; }

void CPdlPdf::EndWatermark() {}

void CPdlPdf::InitSecurityPlugIn() {}

bool CPdlPdf::NotifySecurityPlugIn(int, const RECT*, float, int, const uint64_t*) { return true; }

bool CPdlPdf::BeginSecurityOverlay() { return true; }

void CPdlPdf::EndSecurityOverlay() {}

// Colour pages are counted by the document writer (the colour comments of the direct-print
// trailer), not by the job.
bool CPdlPdf::IsColorPage() { return false; }
