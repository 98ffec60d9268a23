// Fuzz target of the PrintTicket-to-DEVMODE converter over an application's DEVMODE with a
// damaged private chain: the input is a PrintTicket, then (after a zero byte) the chain as
// damagedchains::ChainFromBytes reads it (records of every kind at their layout sizes, one
// byte short, head-only or of any length, the printer's own records or the input's bytes, a
// bad record), laid into a copy of the mono sample printer's DEVMODE of exactly its 9436
// bytes. An input without a zero byte is a ticket over the printer's own chain. The output
// must be the base's size; a write past it is a finding of the sanitizers. Run it over the
// tickets of corpus/ and the seeds scripts/fuzz_build_seeds.py writes, as
//   build-fuzz/core/umuipt/printschema/fuzz/TicketDamagedChain_fuzz core/umuipt/printschema/fuzz/corpus
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "DamagedChains.h"
#include "FuzzMachine.h"
#include "FuzzTicket.h"
#include "printerdata/PrinterData.h"
#include "printschema/TicketToDevMode.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzmachine::MakeWithPrinter("M420DN.MDX");
  (void)CoInitialize(nullptr);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 0x40000) return 0;
  static CPrinterData* printer = nullptr;
  if (!printer) {
    printer = new CPrinterData;
    if (!printer->Initialize(nullptr, fuzzmachine::kPrinterName, kEnvironmentX64, true, true, nullptr)) __builtin_trap();
  }
  const auto* zero = static_cast<const uint8_t*>(std::memchr(data, 0, size));
  const size_t ticketSize = zero ? static_cast<size_t>(zero - data) : size;
  IXMLDOMDocument2* ticket = fuzzticket::Load(data, ticketSize);
  if (!ticket) return 0;
  const DEVMODEW* current = printer->GetDevMode();
  const size_t total = static_cast<size_t>(current->dmSize) + current->dmDriverExtra;
  std::vector<uint8_t> base(reinterpret_cast<const uint8_t*>(current), reinterpret_cast<const uint8_t*>(current) + total);
  if (zero) (void)damagedchains::ChainFromBytes(base, zero + 1, size - ticketSize - 1);
  auto* dm = reinterpret_cast<DEVMODEW*>(base.data());
  IQvPT2DM converter(printer);
  uint32_t outSize = 0;
  DEVMODEW* out = nullptr;
  const HRESULT hr = converter.Convert(ticket, static_cast<uint32_t>(total), dm, &outSize, &out);
  ticket->Release();
  if (hr == E_INVALIDARG) __builtin_trap();  // the base's sizes are sound
  if (out) {
    if (outSize != total || static_cast<size_t>(out->dmSize) + out->dmDriverExtra != total) __builtin_trap();
    GlobalFree(out);
  }
  return 0;
}
