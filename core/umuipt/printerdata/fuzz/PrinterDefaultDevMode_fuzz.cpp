// Fuzz target of the printer's default DEVMODE: any DEVMODE stored as the printer's default,
// read back by GetPrinterDefaultDevMode (and its ANSI form) while the current DEVMODE is one
// an application handed over, up to twice the driver's size. Every record of the answer is
// walked, so a walk past the answer's block is caught by AddressSanitizer.
// Input: u16 size of the application's DEVMODE (taken modulo twice the driver's size), then
// the stored DEVMODE. The application's DEVMODE is the driver's default grown to that size.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "FuzzDevMode.h"
#include "FuzzPrinterDefault.h"
#include "printerdata/DevModeLayout.h"
#include "printerdata/PrinterData.h"
#include "printerdata/PrivateRecordChain.h"

namespace {

volatile uint32_t g_sink;

void Walk(const DEVMODEW* dm) {
  if (!dm) return;
  PrivatePart part = PrivatePartOfW(dm);
  for (uint32_t offset = 0; DevmodePrivateRecord* record = PrivateRecordAt(part, offset);) {
    g_sink = g_sink + ReadField(record, PrivateHead::Tag);
    offset += record->dwLength;
  }
  g_sink = g_sink + dm->dmFields;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzmachine::MakeWithPrinter();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2 || size > 0x20000) return 0;
  const uint32_t appSize = static_cast<uint32_t>(data[0] | data[1] << 8) % (2 * devmode::kTotalSize);
  std::vector<uint8_t> stored = fuzzdevmode::Block(data + 2, size - 2, false);

  HANDLE printer = fuzzmachine::OpenFuzzPrinter();
  fuzzdevmode::StorePrinterDefault(printer, stored);
  CPrinterData pd;
  if (pd.Initialize(printer, fuzzmachine::kPrinterName, kEnvironmentX64, true, true, nullptr)) {
    if (DEVMODEW* current = pd.GetDevMode()) {
      std::vector<uint8_t> app(std::max<size_t>(appSize, fuzzdevmode::TotalOf(current)), 0);
      std::memcpy(app.data(), current, fuzzdevmode::TotalOf(current));
      auto* dm = reinterpret_cast<DEVMODEW*>(app.data());
      dm->dmDriverExtra = static_cast<WORD>(std::min<size_t>(app.size() - dm->dmSize, 0xFFFF));
      pd.SetDevModeFrom(dm, static_cast<uint32_t>(app.size()));
    }
    Walk(pd.GetPrinterDefaultDevMode());
    pd.GetPrinterDefaultDevModeA();
  }
  ClosePrinter(printer);
  return 0;
}
