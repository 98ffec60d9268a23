// Conversions of the colour sample printer's DEVMODE into a PrintTicket a second, over
// capabilities holding every feature and every parameter the converter writes, beside
// a plain DOM parse and serialise of the ticket one conversion gives, in the same run. Each
// conversion loads its capabilities afresh (the converter edits options of its scratch copy).
// Needs the driver build (ZO_DRIVER_BUILD_DIR, as CTest sets it) for the sample machine.
#include <benchmark/benchmark.h>

#include <string>

#include "DevModeToTicketFixture.h"

namespace {

using namespace dm2pttest;

const std::string& AllCapabilities() {
  static const std::string text = [] {
    auto body = [](const std::string& document) {
      const size_t open = document.find('>', document.find("version=\"1\"")) + 1;
      return document.substr(open, document.rfind("</psf:PrintCapabilities>") - open);
    };
    // Every parameter of the vocabulary, the snapshot's among them.
    std::string parameters;
    for (const auto& [list, prefix] : {std::pair{&printschema::kKeywordParameters, "psk:"},
                                       std::pair{&printschema::kPrivateParameters, "zo:"}})
      for (uint32_t i = 0; i < list->count; ++i)
        parameters += "<psf:ParameterDef name=\"" + std::string(prefix) + platform::Utf16ToUtf8(list->names[i]) + "\"/>";
    return Capabilities(body(PageSetupCapabilities()) + body(ColourCapabilities()) + body(FinishingCapabilities()) +
                        JobOptionFeatures() + parameters);
  }();
  return text;
}

SamplePrinter& Printer() {
  static SamplePrinter* printer = [] {
    testmachine::Make(testmachine::SamplePrinters());
    return new SamplePrinter(testmachine::kColour);
  }();
  return *printer;
}

void BM_ConvertDevModeToTicket(benchmark::State& state) {
  (void)CoInitialize(nullptr);
  SamplePrinter& printer = Printer();
  const std::u16string capabilities = platform::Utf8ToUtf16(AllCapabilities());
  const std::u16string empty = printschema::kEmptyPrintTicket;
  size_t ticketChars = 0;
  for (auto _ : state) {
    IXMLDOMDocument2* caps = pstest::LoadDocument(capabilities);
    IXMLDOMDocument2* ticket = pstest::LoadDocument(empty);
    IQvDM2PT converter(&printer);
    if (converter.Convert(static_cast<uint32_t>(printer.devmode.size()), printer.Dm(), ticket, caps) != S_OK)
      state.SkipWithError("the conversion failed");
    ticketChars = pstest::DocumentText(ticket).size();
    ticket->Release();
    caps->Release();
  }
  state.counters["ticket_chars"] = static_cast<double>(ticketChars);
  state.counters["conversions_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  CoUninitialize();
}
BENCHMARK(BM_ConvertDevModeToTicket);

// The same ticket parsed and serialised, without conversion.
void BM_ParseAndSerialiseTicket(benchmark::State& state) {
  (void)CoInitialize(nullptr);
  SamplePrinter& printer = Printer();
  std::u16string ticketText;
  {
    IXMLDOMDocument2* caps = pstest::LoadDocument(platform::Utf8ToUtf16(AllCapabilities()));
    IXMLDOMDocument2* ticket = pstest::LoadDocument(printschema::kEmptyPrintTicket);
    IQvDM2PT converter(&printer);
    (void)converter.Convert(static_cast<uint32_t>(printer.devmode.size()), printer.Dm(), ticket, caps);
    ticketText = pstest::DocumentText(ticket);
    ticket->Release();
    caps->Release();
  }
  for (auto _ : state) {
    IXMLDOMDocument2* ticket = pstest::LoadDocument(ticketText);
    benchmark::DoNotOptimize(pstest::DocumentText(ticket).size());
    ticket->Release();
  }
  state.counters["ticket_chars"] = static_cast<double>(ticketText.size());
  state.counters["documents_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  CoUninitialize();
}
BENCHMARK(BM_ParseAndSerialiseTicket);

}  // namespace

BENCHMARK_MAIN();
