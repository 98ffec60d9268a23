/*
 * Builds a private test machine with one printer, runs the registered benchmarks on it and removes
 * its temporary folder. A job object opens a document and page when constructed and closes them
 * when destroyed, which keeps both steps outside a benchmark's loop.
 */
#include "BenchMachine.h"

#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/resource.h>

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "zotest.h"

namespace benchmachine {

OpenJob::OpenJob() : m_pdev(std::make_unique<pdevtest::EnabledPdev>()) {
  m_ok = m_pdev->ok() && m_pdev->StartDoc(u"Benchmark") && DrvStartPage(m_pdev->surface);
}

OpenJob::~OpenJob() {
  if (m_ok) {
    DrvSendPage(m_pdev->surface);
    DrvEndDoc(m_pdev->surface, 0);
    EndDocPrinter(m_pdev->printerHandle);
  }
  // The error code overload keeps a failed removal from throwing out of the destructor.
  std::error_code ec;
  if (!m_pdev->outputFile.empty()) std::filesystem::remove(m_pdev->outputFile, ec);
}

void OpenJob::NextPage() {
  DrvSendPage(m_pdev->surface);
  DrvStartPage(m_pdev->surface);
}

namespace {
double UserSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec) + static_cast<double>(usage.ru_utime.tv_usec) / 1e6;
}
}  // namespace

UserTime::UserTime() : m_start(UserSeconds()) {}

void UserTime::Report(benchmark::State& state) const {
  // kAvgIterations divides the difference by the iteration count: 2 s over 1000 iterations is
  // reported as 0.002.
  state.counters["user"] = benchmark::Counter(UserSeconds() - m_start, benchmark::Counter::kAvgIterations);
}

}  // namespace benchmachine

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  // The last argument, 0, keeps a value already set in the environment.
  setenv("ZO_DRIVER_BUILD_DIR", ZO_DRIVER_DIR, 0);
  zotest::FreshMachine();
  testmachine::Make(pdevtest::PdevPrinter(benchmachine::kModel));
  int rc = 0;
  // The probe job is a temporary, so it is closed before the first benchmark starts.
  if (benchmachine::OpenJob().ok()) {
    benchmark::RunSpecifiedBenchmarks();
  } else {
    std::fprintf(stderr, "no PDEV of a printer of the sample model %s could be enabled\n", benchmachine::kModel);
    rc = 1;
  }
  benchmark::Shutdown();
  std::error_code ec;
  std::filesystem::remove_all(zotest::TempDir(), ec);
  return rc;
}
