// Fuzz target of the DEVMODE-to-PrintTicket direction as a print-schema application reaches it:
// the provider of the user-interface library, loaded by file name and bound to one of the two
// sample printers, converts a DEVMODE handed over with a size of the input's choosing. The
// input is [flags][given size, 16 bits][edits: offset (16 bits) and byte, any number]: the
// edits change the printer's own DEVMODE, and its first "given" bytes (zeros past its end) go
// to the provider in a heap block of exactly that size, so that a read past the bytes the
// caller gave is caught by AddressSanitizer. Bit 0 of the flags picks the colour printer.
// An input that starts with '<' is a ticket instead, handed to GetPrintCapabilities and
// ValidatePrintTicket of the monochrome printer's provider.
// Seeds: corpus/devmode-* (make_devmode_corpus.py) and the tickets of corpus/. Run it as
//   build-fuzz/core/umuipt/printschema/fuzz/DevModeToTicket_fuzz core/umuipt/printschema/fuzz/corpus
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "ComServer.h"
#include "FuzzMachine.h"
#include "FuzzTicket.h"
#include "printerdata/PrinterData.h"
#include "printschema/PrintSchemaKeywords.h"
#include "win/library.h"
#include "win/printticket.h"
#include "win/spooler.h"

namespace {

constexpr char16_t kColourDriver[] = u"Zembria Orlo Fuzz Colour";
constexpr char16_t kColourPrinter[] = u"FuzzColour";
// A DEVMODE larger than the driver's may be handed over; a little more than its size is
// enough to pass every size the DEVMODE can claim of itself.
constexpr size_t kLargestGiven = 0x2800;

using GetClassObjectFn = HRESULT(WINAPI*)(REFCLSID, REFIID, LPVOID*);

struct Bound {
  IPrintTicketProvider* provider = nullptr;
  std::vector<uint8_t> devmode;  // the printer's own
};

Bound Bind(const char16_t* printerName) {
  Bound b;
  HMODULE library = LoadLibraryW(u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\VZUUQX64.dll");
  auto getClassObject = library ? reinterpret_cast<GetClassObjectFn>(GetProcAddress(library, "DllGetClassObject")) : nullptr;
  void* object = nullptr;
  if (!getClassObject || getClassObject(CLSID_QvPTProvider, IID_IClassFactory, &object) != S_OK) __builtin_trap();
  auto* factory = static_cast<IClassFactory*>(object);
  void* made = nullptr;
  if (factory->CreateInstance(nullptr, IID_IPrintTicketProvider, &made) != S_OK) __builtin_trap();
  factory->Release();
  b.provider = static_cast<IPrintTicketProvider*>(made);
  std::u16string name(printerName);
  HANDLE printer = nullptr;
  if (!OpenPrinterW(name.data(), &printer, nullptr)) __builtin_trap();
  SHIMOPTS options = PTSHIM_DEFAULT;
  DWORD fields = 0;
  INT count = 0;
  BSTR* namespaces = nullptr;
  if (b.provider->BindPrinter(printer, 1, &options, &fields, &count, &namespaces) != S_OK) __builtin_trap();
  // The printer's own DEVMODE, as the printer data makes it.
  CPrinterData data;
  if (!data.Initialize(nullptr, printerName, kEnvironmentX64, true, true, nullptr) || !data.GetDevMode()) __builtin_trap();
  const DEVMODEW* dm = data.GetDevMode();
  const auto* bytes = reinterpret_cast<const uint8_t*>(dm);
  b.devmode.assign(bytes, bytes + dm->dmSize + dm->dmDriverExtra);
  return b;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzmachine::MakeWithPrinter("M420DN.MDX");
  fuzzmachine::AddModelPrinter(kColourDriver, kColourPrinter, "C750MF.MDX");
  (void)CoInitialize(nullptr);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3 || size > 0x40000) return 0;
  static Bound printers[2];
  if (data[0] == '<') {
    Bound& mono = printers[0];
    if (!mono.provider) mono = Bind(fuzzmachine::kPrinterName);
    IXMLDOMDocument2* ticket = fuzzticket::Load(data, size);
    if (!ticket) return 0;
    IXMLDOMDocument2* capabilities = nullptr;
    if (mono.provider->GetPrintCapabilities(ticket, &capabilities) == S_OK && capabilities) capabilities->Release();
    (void)mono.provider->ValidatePrintTicket(ticket);
    ticket->Release();
    return 0;
  }
  const bool colour = data[0] & 1;
  Bound& bound = printers[colour ? 1 : 0];
  if (!bound.provider) bound = Bind(colour ? kColourPrinter : fuzzmachine::kPrinterName);
  const size_t given = std::min<size_t>(static_cast<size_t>(data[1]) | static_cast<size_t>(data[2]) << 8, kLargestGiven);
  if (given == 0) return 0;
  std::vector<uint8_t> devmode(std::max(given, bound.devmode.size()), 0);
  std::copy(bound.devmode.begin(), bound.devmode.end(), devmode.begin());
  for (size_t at = 3; at + 3 <= size; at += 3) {
    const size_t offset = static_cast<size_t>(data[at]) | static_cast<size_t>(data[at + 1]) << 8;
    if (offset < devmode.size()) devmode[offset] = data[at + 2];
  }
  auto block = std::make_unique<uint8_t[]>(given);
  std::memcpy(block.get(), devmode.data(), given);

  const char16_t* text = printschema::kEmptyPrintTicket;
  std::vector<uint8_t> utf16(reinterpret_cast<const uint8_t*>(text),
                             reinterpret_cast<const uint8_t*>(text + std::char_traits<char16_t>::length(text)));
  IXMLDOMDocument2* ticket = fuzzticket::Load(utf16.data(), utf16.size());
  if (!ticket) __builtin_trap();
  (void)bound.provider->ConvertDevModeToPrintTicket(static_cast<ULONG>(given), reinterpret_cast<DEVMODEW*>(block.get()),
                                                    ticket);
  ticket->Release();
  return 0;
}
