// CPrinter: the document and page sequence (DrvStartDoc ... DrvEndDoc) and the PDEV move
// of DrvResetPDEV.
#include "ddi/Printer.h"
#include "ddi/StringHelpers.h"
#include "printerdata/DebugMessage.h"
#include "userdriver/UserDriver.h"

BOOL CPrinter::OnStartDoc(LPCWSTR documentName, DWORD jobId) {
  m_nextClipId = -1;
  if (!StartDoc(jobId)) {
    debugmsg::Failure("DrvStartDoc", "the user driver has no job for the document");
    SetLastError(ERROR_CANCELLED);
    return FALSE;
  }
  WriteDocumentRecord(documentName);
  // The document record loads the job's modules and starts its document: a job that failed
  // there (its PDL module cannot be had) fails here rather than print an empty document.
  if (!HasDocumentStarted()) {
    const DWORD error = GetLastError();
    m_bDocumentOpen = false;
    debugmsg::Failure("DrvStartDoc", "the document cannot start; the job fails");
    SetLastError(error);
    return FALSE;
  }
  m_injections.documentOpen = true;
  m_injections.pageOpen = false;
  m_injections.Replay(this, true);
  return TRUE;
}

BOOL CPrinter::OnStartPage() {
  // A page the user driver refuses (a failed or cancelled job, a refused policy login) is
  // not drawn: the caller learns it here.
  if (!StartPage()) {
    const DWORD error = GetLastError();
    debugmsg::Failure("DrvStartPage", "the page cannot start");
    SetLastError(error);
    return FALSE;
  }
  WritePageRecord();
  m_injections.pageOpen = true;
  m_injections.Replay(this, true);
  return TRUE;
}

BOOL CPrinter::OnSendPage() {
  m_cache.ResetBitmaps();
  FlushRecords();
  m_injections.pageOpen = false;
  ReleaseVolatileBitmap();
  m_cache.Reset();
  return EndPage();
}

BOOL CPrinter::OnEndDoc() {
  m_injections.documentOpen = false;
  m_injections.pageOpen = false;
  m_injections.Replay(this, false);
  FlushRecords();
  m_bDocumentOpen = false;
  ReleaseVolatileBitmap();
  m_cache.Reset();
  // The document's result reaches GDI: a document that did not reach its output whole (a
  // failed PDL module, a failed output) is not reported as printed.
  if (!EndDoc()) {
    debugmsg::Failure("DrvEndDoc", "the document was not completed");
    return FALSE;
  }
  return TRUE;
}

BOOL CPrinter::Reset(CPrinter* oldPdev) {
  strh::CopyWide(m_szPort, sizeof m_szPort / sizeof m_szPort[0], oldPdev->m_szPort);
  m_pJob = oldPdev->m_pJob;
  // The old PDEV's last records reach the job while its own user driver still holds it
  // (after the move that driver would refuse them as a job it does not know).
  oldPdev->FlushRecords();
  if (oldPdev->m_pUserDriver && m_pJob) {
    if (CUserDriver* ud = GetUserDriver()) ud->TakeJobs(m_pJob, oldPdev->m_pUserDriver);
  }
  oldPdev->m_pJob = nullptr;
  FlushRecords();
  m_cache.Reset();
  return TRUE;
}
