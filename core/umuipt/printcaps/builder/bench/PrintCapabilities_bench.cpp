// PrintCapabilities of the colour sample printer: the first request of a new builder (base
// file, tables, every writer, removals, the copy) a second against later requests of one
// builder (a copy of the cache) a second, beside a plain DOM parse and serialise of the same
// document, in the same run. Needs the driver build (ZO_DRIVER_BUILD_DIR) for the sample
// machine.
#include <benchmark/benchmark.h>

#include <string>

#include "CapabilitiesFixture.h"

namespace {

using namespace capstest;

SamplePrinter& Printer() {
  static SamplePrinter* printer = [] {
    testmachine::Make(testmachine::SamplePrinters());
    return new SamplePrinter(testmachine::kColour);
  }();
  return *printer;
}

void BM_FirstRequest(benchmark::State& state) {
  (void)CoInitialize(nullptr);
  SamplePrinter& printer = Printer();
  for (auto _ : state) {
    IQvPrintCapabilities builder;
    IXMLDOMDocument2* doc = nullptr;
    if (builder.CreateCapabilities(printer.GetPrinterHandle(), &printer, &doc, nullptr) != S_OK || !doc)
      state.SkipWithError("the build failed");
    if (doc) doc->Release();
  }
  state.counters["builds_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  CoUninitialize();
}
BENCHMARK(BM_FirstRequest);

void BM_LaterRequest(benchmark::State& state) {
  (void)CoInitialize(nullptr);
  SamplePrinter& printer = Printer();
  IQvPrintCapabilities builder;
  IXMLDOMDocument2* first = nullptr;
  if (builder.CreateCapabilities(printer.GetPrinterHandle(), &printer, &first, nullptr) != S_OK || !first)
    state.SkipWithError("the build failed");
  size_t chars = first ? pstest::DocumentText(first).size() : 0;
  if (first) first->Release();
  for (auto _ : state) {
    IXMLDOMDocument2* doc = nullptr;
    if (builder.CreateCapabilities(printer.GetPrinterHandle(), &printer, &doc, nullptr) != S_OK || !doc)
      state.SkipWithError("the copy failed");
    if (doc) doc->Release();
  }
  state.counters["document_chars"] = static_cast<double>(chars);
  state.counters["copies_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  CoUninitialize();
}
BENCHMARK(BM_LaterRequest);

// The built document loaded from its text and serialised, without the builder.
void BM_ParseAndSerialise(benchmark::State& state) {
  (void)CoInitialize(nullptr);
  SamplePrinter& printer = Printer();
  std::u16string text;
  {
    IQvPrintCapabilities builder;
    IXMLDOMDocument2* doc = nullptr;
    if (builder.CreateCapabilities(printer.GetPrinterHandle(), &printer, &doc, nullptr) == S_OK && doc) {
      text = pstest::DocumentText(doc);
      doc->Release();
    }
  }
  for (auto _ : state) {
    IXMLDOMDocument2* doc = pstest::LoadDocument(text);
    if (!doc) {
      state.SkipWithError("no document");
      break;
    }
    benchmark::DoNotOptimize(pstest::DocumentText(doc).size());
    doc->Release();
  }
  state.counters["document_chars"] = static_cast<double>(text.size());
  state.counters["documents_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  CoUninitialize();
}
BENCHMARK(BM_ParseAndSerialise);

}  // namespace

BENCHMARK_MAIN();
