// Fuzz target of the ANSI DEVMODE store: an application's DEVMODEA (any dmSize and
// dmDriverExtra) goes in through StoreDevModeA and comes out through CopyDevModeA into a
// buffer of the size GetDevModeASize answers. After the store, a record deletion and the
// expansion of the private part, the ANSI form must agree with the wide form, and no form
// may claim more bytes than its block holds.
// Input: byte 0 (bit 0 delete, bit 1 expand), u16 id and u16 sub-id of the record to delete,
// then the DEVMODEA.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "FuzzDevMode.h"
#include "FuzzMachine.h"
#include "printerdata/PrinterData.h"

namespace {

void Check(CPrinterData& pd) {
  DEVMODEA* a = pd.GetDevModeA();
  if (a) {
    if (fuzzdevmode::TotalOf(a) != static_cast<size_t>(pd.GetDevModeASize())) __builtin_trap();
    std::vector<uint8_t> out(static_cast<size_t>(pd.GetDevModeASize()));
    pd.CopyDevModeA(out.data());
  }
  DEVMODEW* w = pd.GetDevMode();
  if (w) {
    if (fuzzdevmode::TotalOf(w) != static_cast<size_t>(pd.GetDevModeSize())) __builtin_trap();
    std::vector<uint8_t> out(static_cast<size_t>(pd.GetDevModeSize()));
    pd.CopyDevModeW(out.data());
  }
  if (!fuzzdevmode::SamePrivatePart(pd.GetDevMode(), pd.GetDevModeA())) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzmachine::MakeWithPrinter();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 5 || size > 0x20000) return 0;
  const uint8_t steps = data[0];
  const uint16_t id = static_cast<uint16_t>(data[1] | data[2] << 8);
  const uint16_t subId = static_cast<uint16_t>(data[3] | data[4] << 8);
  std::vector<uint8_t> block = fuzzdevmode::Block(data + 5, size - 5, true);

  CPrinterData pd;
  if (!pd.Initialize(nullptr, fuzzmachine::kPrinterName, kEnvironmentX64, true, true, nullptr)) std::abort();
  // Loading the DEVMODE prepares the modules' records and leaves them locked: unlock after.
  pd.GetDevMode();
  pd.SetPrivateRecordsEditable(true);
  pd.StoreDevModeA(reinterpret_cast<const DEVMODEA*>(block.data()));
  Check(pd);
  if (steps & 1) {
    pd.DeleteDevModeRecord(id, subId);
    Check(pd);
  }
  if (steps & 2) {
    pd.ExpandPrivatePart();
    Check(pd);
  }
  return 0;
}
