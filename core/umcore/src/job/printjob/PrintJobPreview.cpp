// The job's link to the outside print-preview program (see CPreviewPipeClient): made on the
// first request, kept for the job's lifetime, and started and closed again as asked.
#include <new>

#include "job/PrintJob.h"

uint32_t CPrintJob::OpenPreviewSession() {
  if (m_previewLink) return 0;
  m_previewLink.reset(new (std::nothrow) CPreviewPipeClient);
  if (!m_previewLink) return ERROR_NOT_ENOUGH_MEMORY;
  // A preview program that cannot be reached leaves the link closed; the job prints on.
  m_previewLink->Start();
  return 0;
}

void CPrintJob::ClosePreviewSession() {
  if (m_previewLink) m_previewLink->Close();
}

HANDLE CPrintJob::GetPreviewPipe() { return m_previewLink ? m_previewLink->GetPipe() : nullptr; }
