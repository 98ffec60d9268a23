// Pages per second of the whole path into PDF: the sample document played by the print host
// through the rendering library, the main feature set and the PDF module into a file on the
// printer's file port. Beside it, in the same run, Ghostscript's pdfwrite re-writes the PDF
// the driver made (the same pages and content) into a new PDF file.
//
//   build/tools/printhost/bench/printhost_pdf_bench --benchmark_min_time=2
//
// TMPDIR=/dev/shm puts the machine, the spool files and the outputs on a tmpfs.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "PdfPrint.h"
#include "testmachine.h"
#include "zotest.h"

namespace {

testmachine::Machine g_machine;

void ReportPages(benchmark::State& state, int64_t pages) {
  state.counters["pages/s"] = benchmark::Counter(static_cast<double>(pages), benchmark::Counter::kIsRate);
}

void BM_SampleToPdfThroughTheDriver(benchmark::State& state) {
  const size_t pages = static_cast<size_t>(state.range(0));
  int64_t printed = 0;
  for (auto _ : state) {
    const printhost::PrintResult r = pdfprint::PrintSample(pages);
    if (r.pages != pages) {
      state.SkipWithError("the print host printed fewer pages");
      return;
    }
    printed += static_cast<int64_t>(r.pages);
  }
  ReportPages(state, printed);
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(g_machine.portFile));
}
BENCHMARK(BM_SampleToPdfThroughTheDriver)->Arg(3)->Arg(30)->Unit(benchmark::kMillisecond)->UseRealTime();

// Ghostscript's pdfwrite on the PDF the driver made for the same page count.
void BM_GhostscriptPdfwriteSameContent(benchmark::State& state) {
  const size_t pages = static_cast<size_t>(state.range(0));
  if (pdfprint::PrintSample(pages).pages != pages) {
    state.SkipWithError("no PDF to re-write");
    return;
  }
  const std::string input = zotest::TempDir() + "/input-" + std::to_string(pages) + ".pdf";
  const std::string output = zotest::TempDir() + "/pdfwrite.pdf";
  std::filesystem::copy_file(g_machine.portFile, input, std::filesystem::copy_options::overwrite_existing);
  const std::string command = "gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=pdfwrite -sOutputFile='" + output + "' '" +
                              input + "' >/dev/null 2>&1";
  int64_t written = 0;
  for (auto _ : state) {
    if (std::system(command.c_str()) != 0) {
      state.SkipWithError("gs -sDEVICE=pdfwrite failed");
      return;
    }
    written += static_cast<int64_t>(pages);
  }
  ReportPages(state, written);
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(output));
}
BENCHMARK(BM_GhostscriptPdfwriteSameContent)->Arg(3)->Arg(30)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  setenv("ZO_DRIVER_BUILD_DIR", ZO_DRIVER_DIR, 0);
  std::string why;
  if (!pdfprint::PdfModuleReady(&why)) {
    std::fprintf(stderr, "VZPDQX64.dll makes no \"CPdlPdf\" PDL object yet (%s)\n", why.c_str());
    return 1;
  }
  g_machine = testmachine::Make(testmachine::OfficePrinter(testmachine::FilePort("PDF_FILE:", "bench.pdf")));
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ec;
  std::filesystem::remove_all(zotest::TempDir(), ec);
  return 0;
}
