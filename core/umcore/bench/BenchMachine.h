// Support of the rendering library's benchmark programs: every program runs on a machine
// of its own (a fresh store and Windows root in a temporary folder, removed at the end)
// with the driver installed and a printer "Office" of a sample model, and a benchmark
// drives a PDEV of that printer inside an open spooled job.
//
// The machine folder is under the temporary directory: TMPDIR=/dev/shm puts the store,
// the spool files and the port's output on a tmpfs.
#pragma once

#include <benchmark/benchmark.h>

#include <memory>

#include "EnabledPdev.h"
#include "ddi/Printer.h"

namespace benchmachine {

// The sample model whose printer the programs drive.
constexpr const char* kModel = "M420DN";

// A PDEV of the printer in an open document and page. The end of the document (DrvEndDoc,
// the spooler's delivery to the port) happens in the destructor, outside the timed loop;
// the delivered output is removed.
class OpenJob {
 public:
  OpenJob();
  ~OpenJob();
  OpenJob(const OpenJob&) = delete;
  OpenJob& operator=(const OpenJob&) = delete;

  bool ok() const { return m_ok; }
  CPrinter* pdev() const { return m_pdev->printer(); }
  SURFOBJ* device() const { return m_pdev->surface; }
  HDEV hdev() const { return m_pdev->hdev; }
  HANDLE printer() const { return m_pdev->printerHandle; }
  // Ends the page and starts the next one.
  void NextPage();

 private:
  std::unique_ptr<pdevtest::EnabledPdev> m_pdev;
  bool m_ok = false;
};

// The process's user-mode CPU time over a benchmark's loop, reported as the counter "user"
// (seconds an iteration): the share of the time spent outside the kernel, whose file
// writes for the spooled job are most of the rest.
class UserTime {
 public:
  UserTime();
  void Report(benchmark::State& state) const;

 private:
  double m_start;
};

}  // namespace benchmachine
