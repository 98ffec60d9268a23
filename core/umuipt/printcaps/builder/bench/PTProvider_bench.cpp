// The provider as a print-schema application calls it, on both sample printers (argument 0:
// mono, 1: colour): VZUUQX64 loaded by file name, its class factory, BindPrinter, then
//  - the first GetPrintCapabilities of a new provider (the full build) a second,
//  - later GetPrintCapabilities of one bound provider (a copy of its cache) a second, without
//    and with a ticket to narrow them,
//  - validate round trips a second: the printer's own ticket loaded from its text, validated
//    (ticket to DEVMODE, the constraint pass, back to a ticket) and serialised,
// each beside a plain parse and serialise of the same document in the same run. Needs the
// driver build (ZO_DRIVER_BUILD_DIR) for the sample machine.
#include <benchmark/benchmark.h>

#include <string>

#include "ComServer.h"
#include "DevModeToTicketFixture.h"
#include "printschema/TicketToDevMode.h"
#include "win/library.h"
#include "win/printticket.h"
#include "win/spooler.h"

namespace {

using GetClassObjectFn = HRESULT(WINAPI*)(REFCLSID, REFIID, LPVOID*);

const char16_t* Model(const benchmark::State& state) {
  return state.range(0) == 0 ? testmachine::kMono : testmachine::kColour;
}

HMODULE Library() {
  static HMODULE library = [] {
    testmachine::Make(testmachine::SamplePrinters());
    return LoadLibraryW(u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\VZUUQX64.dll");
  }();
  return library;
}

// A provider made through the library's class factory and bound to the printer; null on a
// failure (the benchmark then stops with the step that failed).
struct Bound {
  IPrintTicketProvider* provider = nullptr;
  HANDLE printer = nullptr;
  const char* failure = nullptr;
  explicit Bound(const char16_t* model) {
    HMODULE library = Library();
    auto getClassObject =
        library ? reinterpret_cast<GetClassObjectFn>(GetProcAddress(library, "DllGetClassObject")) : nullptr;
    void* object = nullptr;
    if (!getClassObject || getClassObject(CLSID_QvPTProvider, IID_IClassFactory, &object) != S_OK) {
      failure = "no class factory";
      return;
    }
    auto* factory = static_cast<IClassFactory*>(object);
    void* made = nullptr;
    (void)factory->CreateInstance(nullptr, IID_IPrintTicketProvider, &made);
    factory->Release();
    provider = static_cast<IPrintTicketProvider*>(made);
    std::u16string name(model);
    if (!provider || !OpenPrinterW(name.data(), &printer, nullptr)) {
      failure = "no provider or printer";
      return;
    }
    SHIMOPTS options = PTSHIM_NOSNAPSHOT;
    DWORD fields = 0;
    INT count = 0;
    BSTR* namespaces = nullptr;
    if (provider->BindPrinter(printer, 1, &options, &fields, &count, &namespaces) != S_OK) failure = "BindPrinter failed";
  }
  ~Bound() {
    if (provider) provider->Release();
    if (printer) ClosePrinter(printer);
  }
  Bound(const Bound&) = delete;
  Bound& operator=(const Bound&) = delete;
};

// The printer's own DEVMODE as the provider writes it into a ticket.
std::u16string PrinterTicket(Bound& bound, const char16_t* model) {
  dm2pttest::SamplePrinter source(model);
  IXMLDOMDocument2* doc = pstest::LoadDocument(printschema::kEmptyPrintTicket);
  std::u16string text;
  if (doc && bound.provider->ConvertDevModeToPrintTicket(static_cast<ULONG>(source.devmode.size()), source.Dm(), doc) ==
                 S_OK)
    text = pstest::DocumentText(doc);
  if (doc) doc->Release();
  return text;
}

// The capabilities a bound provider answers, as text.
std::u16string CapabilitiesText(Bound& bound) {
  IXMLDOMDocument2* caps = nullptr;
  std::u16string text;
  if (bound.provider->GetPrintCapabilities(nullptr, &caps) == S_OK && caps) text = pstest::DocumentText(caps);
  if (caps) caps->Release();
  return text;
}

void BM_FirstCapabilities(benchmark::State& state) {
  (void)CoInitialize(nullptr);
  size_t chars = 0;
  for (auto _ : state) {
    Bound bound(Model(state));
    if (bound.failure) {
      state.SkipWithError(bound.failure);
      break;
    }
    chars = CapabilitiesText(bound).size();
    if (chars == 0) {
      state.SkipWithError("GetPrintCapabilities failed");
      break;
    }
  }
  state.counters["document_chars"] = static_cast<double>(chars);
  state.counters["calls_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  CoUninitialize();
}
BENCHMARK(BM_FirstCapabilities)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The bind of a new provider alone: what the first call's figure holds beside the build.
void BM_BindOnly(benchmark::State& state) {
  (void)CoInitialize(nullptr);
  for (auto _ : state) {
    Bound bound(Model(state));
    if (bound.failure) {
      state.SkipWithError(bound.failure);
      break;
    }
  }
  state.counters["calls_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  CoUninitialize();
}
BENCHMARK(BM_BindOnly)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Later calls of one provider; range(1) = 1 narrows them by the printer's own ticket.
void BM_LaterCapabilities(benchmark::State& state) {
  (void)CoInitialize(nullptr);
  {
    Bound bound(Model(state));
    if (bound.failure) state.SkipWithError(bound.failure);
    const size_t chars = bound.failure ? 0 : CapabilitiesText(bound).size();
    IXMLDOMDocument2* ticket = nullptr;
    if (!bound.failure && state.range(1) == 1) ticket = pstest::LoadDocument(PrinterTicket(bound, Model(state)));
    for (auto _ : state) {
      IXMLDOMDocument2* caps = nullptr;
      if (bound.provider->GetPrintCapabilities(ticket, &caps) != S_OK || !caps) {
        state.SkipWithError("GetPrintCapabilities failed");
        break;
      }
      benchmark::DoNotOptimize(pstest::DocumentText(caps).size());
      caps->Release();
    }
    if (ticket) ticket->Release();
    state.counters["document_chars"] = static_cast<double>(chars);
    state.counters["calls_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  }
  CoUninitialize();
}
BENCHMARK(BM_LaterCapabilities)->Args({0, 0})->Args({1, 0})->Args({0, 1})->Args({1, 1})->Unit(benchmark::kMillisecond);

// The peer of the capabilities calls: the same document parsed and serialised.
void BM_ParseCapabilities(benchmark::State& state) {
  (void)CoInitialize(nullptr);
  std::u16string text;
  {
    Bound bound(Model(state));
    if (!bound.failure) text = CapabilitiesText(bound);
  }
  if (text.empty()) state.SkipWithError("no capabilities");
  for (auto _ : state) {
    if (text.empty()) break;
    IXMLDOMDocument2* doc = pstest::LoadDocument(text);
    benchmark::DoNotOptimize(pstest::DocumentText(doc).size());
    doc->Release();
  }
  state.counters["document_chars"] = static_cast<double>(text.size());
  state.counters["calls_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  CoUninitialize();
}
BENCHMARK(BM_ParseCapabilities)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A validate round trip of the printer's own ticket: loaded, validated, serialised.
void BM_ValidateRoundTrip(benchmark::State& state) {
  (void)CoInitialize(nullptr);
  {
    Bound bound(Model(state));
    if (bound.failure) state.SkipWithError(bound.failure);
    const std::u16string text = bound.failure ? u"" : PrinterTicket(bound, Model(state));
    for (auto _ : state) {
      IXMLDOMDocument2* ticket = pstest::LoadDocument(text);
      const HRESULT hr = ticket ? bound.provider->ValidatePrintTicket(ticket) : E_FAIL;
      if (hr != S_PT_NO_CONFLICT && hr != S_PT_CONFLICT_RESOLVED) {
        if (ticket) ticket->Release();
        state.SkipWithError("ValidatePrintTicket failed");
        break;
      }
      benchmark::DoNotOptimize(pstest::DocumentText(ticket).size());
      ticket->Release();
    }
    state.counters["ticket_chars"] = static_cast<double>(text.size());
    state.counters["calls_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  }
  CoUninitialize();
}
BENCHMARK(BM_ValidateRoundTrip)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The peer of the round trip: the same ticket parsed and serialised.
void BM_ParseTicket(benchmark::State& state) {
  (void)CoInitialize(nullptr);
  std::u16string text;
  {
    Bound bound(Model(state));
    if (!bound.failure) text = PrinterTicket(bound, Model(state));
  }
  if (text.empty()) state.SkipWithError("no ticket");
  for (auto _ : state) {
    if (text.empty()) break;
    IXMLDOMDocument2* doc = pstest::LoadDocument(text);
    benchmark::DoNotOptimize(pstest::DocumentText(doc).size());
    doc->Release();
  }
  state.counters["ticket_chars"] = static_cast<double>(text.size());
  state.counters["calls_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  CoUninitialize();
}
BENCHMARK(BM_ParseTicket)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
