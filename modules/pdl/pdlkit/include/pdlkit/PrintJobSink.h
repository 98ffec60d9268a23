// CPrintJobSink: the print job's output as the stream a PDL module writes to: every byte goes
// through CApiPrintJob::Write (the job's buffer in front of the spooler). The job is not owned.
// Flush and Finish pass nothing of their own: the job flushes its buffer at the end of the
// document. A write the job refuses fails the sink for good.
#pragma once

#include <cstddef>

#include "umcore/ApiPrintJob.h"
#include "umcore/OutputStream.h"

class CPrintJobSink : public COutputStream {
 public:
  explicit CPrintJobSink(CApiPrintJob* job) : m_job(job) {}

  bool Write(const void* data, size_t length) override {
    if (m_failed || !m_job) return Refuse();
    if (length == 0) return true;
    if (m_job->Write(data, length) == 0) return Refuse();
    return true;
  }
  bool Flush() override { return !m_failed; }
  bool Finish() override { return !m_failed; }

 private:
  bool Refuse() {
    m_failed = true;
    return false;
  }

  CApiPrintJob* m_job;
  bool m_failed = false;
};
