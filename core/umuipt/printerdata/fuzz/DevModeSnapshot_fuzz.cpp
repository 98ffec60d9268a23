// Fuzz target of the DEVMODE snapshots: any bytes (the empty value included) stored as a
// snapshot's "Default DevMode" are loaded over the current DEVMODE, which is then copied out
// into buffers of the sizes the printer data answers. No form may claim more bytes than its
// block holds. Input: byte 0 (bit 0 the flat snapshot name, bit 1 the ANSI environment),
// then the stored value.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "FuzzDevMode.h"
#include "FuzzMachine.h"
#include "printerdata/PrinterData.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzmachine::MakeWithPrinter();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 0x20000) return 0;
  const bool flat = data[0] & 1;
  const int kind = (data[0] & 2) ? kEnvironmentWin9x : kEnvironmentX64;
  const std::vector<uint8_t> value(data + 1, data + size);

  CPrinterData pd;
  if (!pd.Initialize(nullptr, fuzzmachine::kPrinterName, kind, true, true, nullptr)) return 0;
  const char* tag = "FuzzTag";
  pd.RegSetDriverDataKey(HKEY_LOCAL_MACHINE, flat ? "" : tag, flat ? "_FuzzTag_Default DevMode" : "Default DevMode",
                         REG_BINARY, value.data(), static_cast<uint32_t>(value.size()), true);
  pd.LoadDevModeSnapshot(HKEY_LOCAL_MACHINE, tag, flat);

  if (DEVMODEW* w = pd.GetDevMode()) {
    if (fuzzdevmode::TotalOf(w) > static_cast<size_t>(pd.GetDevModeSize())) __builtin_trap();
    std::vector<uint8_t> out(static_cast<size_t>(pd.GetDevModeSize()));
    pd.CopyDevModeW(out.data());
  }
  if (DEVMODEA* a = pd.GetDevModeA()) {
    if (fuzzdevmode::TotalOf(a) > static_cast<size_t>(pd.GetDevModeASize())) __builtin_trap();
    std::vector<uint8_t> out(static_cast<size_t>(pd.GetDevModeASize()));
    pd.CopyDevModeA(out.data());
  }
  return 0;
}
