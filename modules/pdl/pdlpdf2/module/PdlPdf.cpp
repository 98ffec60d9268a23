// The PDL object's lifecycle: the document writer it asks, the page and sheet bracketing of the
// main feature set's logical pages, and the hand-back of the finished file at the end of the
// document.
#include "PdlPdf.h"

#include <windows.h>

#include "printerdata/DebugMessage.h"
#include "umcore/ApiPrintJob.h"

// The page events reach the watermark member with the PDF language id.
CPdlPdf::CPdlPdf(CApiPdfDocumentWriter& document, CApiPdfPageWriter& pageWriter)
    : CPdlBase(kPdlPdf), m_document(&document), m_printer(&pageWriter) {
}

CPdlPdf::CPdlPdf(std::unique_ptr<CPdfPrinter> writer) : CPdlPdf(*writer, *writer) {
  m_ownedWriter = std::move(writer);
}

CPdlPdf::~CPdlPdf() = default;

void CPdlPdf::Attach(CApiPrintJob* printJob) {
  CPdlBase::Attach(printJob);
  m_job = printJob;
  m_jobControl.ForgetMachineSwitches();
  m_document->SetJob(printJob);
  if (printJob) renderFilter = printJob->GetRenderFilter();
}

// The page settings, the sheet bracketing and the raster state belong to one document: a
// second document of the same job reads its own settings at its first page.
int CPdlPdf::StartDoc(int) {
  if (m_job) renderFilter = m_job->GetRenderFilter();
  m_jobControl.ForgetMachineSwitches();
  m_settingsFlags = 0;
  m_sheetContinues = 0;
  m_rasterState = 0;
  m_composed.clear();
  m_document->ReadJobFlags();
  return m_document->OpenOutput();
}

// A logical page that continues a sheet is drawn into the PDF page already open.
// Answers 1 once the document has failed, so that the job stops at this page.
int CPdlPdf::StartPage(int, uint64_t) {
  if (m_document->HasFailed()) return 1;
  if (m_sheetContinues) return 0;
  m_printer->BeginPage();
  m_printer->SetPageMatrix();
  if (!(m_settingsFlags & kPageSettingsRead)) ReadPageSettings();
  return m_document->HasFailed() ? 1 : 0;
}

// The main feature set marks in the job's sheet flags whether this logical page completes
// the physical sheet; only then does the PDF page end. Answers 1 once the document has failed
// (a write of this page or an earlier one), so that the page's end reports it.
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
  return m_document->HasFailed() ? 1 : 0;
}

// Answers 0 when every hand-back that the job mode asks for went through, else the first
// failure: a failed step is never hidden behind a later one that succeeded.
int CPdlPdf::EndDoc(int) {
  if (m_sheetContinues) {
    m_printer->ClosePageContent();
    m_printer->EndPage();
    m_sheetContinues = 0;
  }
  const int finished = m_document->FinishDocument();
  if (finished != 0) {
    debugmsg::Failure("CPdlPdf::EndDoc", "the PDF file could not be written whole; nothing is sent");
    return finished;
  }
  int failure = 0;
  if (m_document->IsDirectPrint()) {
    for (int copy = 0; copy < m_resendCount; ++copy) {
      // The envelope goes through the job's output, whose failure fails the job by itself.
      static_cast<void>(WriteJobHeader());
      const int sent = m_document->SendFileToJob();
      // The trailer still closes the PJL job the header opened.
      static_cast<void>(WriteJobTrailer());
      if (sent != 0) {
        debugmsg::Failure("CPdlPdf::EndDoc", "the PDF file could not be sent to the printer");
        failure = sent;
        break;
      }
    }
  }
  if (m_document->IsFileOutput()) {
    const int handed = m_document->IsSaveToPath() ? m_document->SaveFileAs() : m_document->SendFileToJob();
    if (handed != 0) {
      debugmsg::Failure("CPdlPdf::EndDoc", "the PDF file could not be saved or passed to the port");
      if (failure == 0) failure = handed;
    }
  }
  return failure;
}
