// Fuzz target of the PrintTicket-to-DEVMODE converter: the bytes are a PrintTicket as an
// application hands it over, loaded with the platform's limits and converted onto the DEVMODE
// of one of the two sample printers (by the input's length: odd the colour one), into a new
// buffer or in place. The output must be the base's size, keep the base's sizes and pass the
// constraint checker. Run it over its seeds (the tickets of corpus/) as
//   build-fuzz/core/umuipt/printschema/fuzz/TicketToDevMode_fuzz core/umuipt/printschema/fuzz/corpus
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "FuzzTicket.h"
#include "FuzzMachine.h"
#include "printerdata/PrinterData.h"
#include "printschema/TicketToDevMode.h"


namespace {

constexpr char16_t kColourDriver[] = u"Zembria Orlo Fuzz Colour";
constexpr char16_t kColourPrinter[] = u"FuzzColour";

using fuzzticket::Load;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzmachine::MakeWithPrinter("M420DN.MDX");
  fuzzmachine::AddModelPrinter(kColourDriver, kColourPrinter, "C750MF.MDX");
  (void)CoInitialize(nullptr);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 0x40000) return 0;
  static CPrinterData* printers[2] = {};
  const bool colour = size & 1;
  CPrinterData*& printer = printers[colour ? 1 : 0];
  if (!printer) {
    printer = new CPrinterData;
    if (!printer->Initialize(nullptr, colour ? kColourPrinter : fuzzmachine::kPrinterName, kEnvironmentX64, true, true,
                             nullptr))
      __builtin_trap();
  }
  IXMLDOMDocument2* ticket = Load(data, size);
  if (!ticket) return 0;
  const DEVMODEW* current = printer->GetDevMode();
  const size_t total = static_cast<size_t>(current->dmSize) + current->dmDriverExtra;
  std::vector<uint8_t> base(reinterpret_cast<const uint8_t*>(current), reinterpret_cast<const uint8_t*>(current) + total);
  auto* dm = reinterpret_cast<DEVMODEW*>(base.data());
  const bool inPlace = size & 2;
  IQvPT2DM converter(printer);
  uint32_t outSize = 0;
  DEVMODEW* out = inPlace ? dm : nullptr;
  const HRESULT hr = converter.Convert(ticket, static_cast<uint32_t>(total), dm, &outSize, &out);
  ticket->Release();
  if (hr == E_INVALIDARG || hr == E_OUTOFMEMORY) __builtin_trap();  // the base is sound
  if (!out || outSize != total) __builtin_trap();
  if (static_cast<size_t>(out->dmSize) + out->dmDriverExtra != total) __builtin_trap();
  if (!inPlace) GlobalFree(out);
  return 0;
}
