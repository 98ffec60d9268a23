// The job's output: every module writes through the job, which buffers the bytes on their
// way to the spooled job (see CJobOutput), keeps the mirror the user driver asks for and
// answers the spooler's job information.
#include <memory>

#include "job/PrintJob.h"

int CPrintJob::Write(const void* data, uint64_t length) {
  if (length && !data) return 0;
  return m_output.Write(data, static_cast<size_t>(length)) ? 1 : 0;
}

int CPrintJob::Flush() { return m_output.Flush() ? 1 : 0; }

int CPrintJob::WriteMirror(const void* data, int length) {
  if (length < 0 || (length && !data)) return 0;
  return m_output.WriteMirror(data, static_cast<size_t>(length)) ? 1 : 0;
}

void CPrintJob::SetMirrorFile(HANDLE file) {
  // The output moves what StartDoc wrote (the memory mirror) into the file before the
  // bytes still buffered, so the file holds the job in the spooler's order.
  m_hMirrorFile = file;
  if (file == INVALID_HANDLE_VALUE || !file) {
    m_output.SetMirrorFile(nullptr);
    m_mirrorSink.reset();
    return;
  }
  auto sink = std::make_unique<CFileSink>(file);
  m_output.SetMirrorFile(sink.get());
  m_mirrorSink = std::move(sink);
}

DWORD CPrintJob::GetOutputError() const {
  if (!m_output.HasFailed()) return 0;
  if (m_dwTransferError) return m_dwTransferError;
  return m_spooler.HasFailed() ? m_spooler.GetError() : ERROR_WRITE_FAULT;
}

JOB_INFO_1W* CPrintJob::GetJobInfo1() { return m_jobInfo ? m_jobInfo->GetJobInfo1() : nullptr; }

JOB_INFO_2W* CPrintJob::GetJobInfo2() { return m_jobInfo ? m_jobInfo->GetJobInfo2() : nullptr; }

void CPrintJob::SetPreviewMode(bool on) {
  m_bPreviewMode = on;
  m_output.SetPreviewMode(on);
}
