// Fuzz target of the printer-data readers: a value of any type and bytes (empty strings
// included) is written through SetPrinterDataW and read back through GetPrinterDataW (it
// must be the bytes written), through GetPrinterDataA (asked for its size, then read into a
// buffer of exactly that size, twice with the same answer) and through the data layer's
// GetPrinterDataValue.
// Input: byte 0 chooses the type, then the value's bytes.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "FuzzMachine.h"
#include "printerdata/PrinterData.h"

namespace {

const DWORD kTypes[] = {REG_SZ, REG_EXPAND_SZ, REG_MULTI_SZ, REG_BINARY, REG_DWORD, REG_NONE, REG_QWORD, 0x7F};

std::vector<uint8_t> ReadA(HANDLE printer, char* name, DWORD* type) {
  DWORD needed = 0;
  GetPrinterDataA(printer, name, type, nullptr, 0, &needed);
  std::vector<uint8_t> out(needed);
  if (GetPrinterDataA(printer, name, type, out.data(), needed, &needed) != ERROR_SUCCESS) return {};
  out.resize(std::min<size_t>(out.size(), needed));
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzmachine::MakeWithPrinter();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 0x10000) return 0;
  const DWORD type = kTypes[data[0] % (sizeof kTypes / sizeof kTypes[0])];
  std::vector<uint8_t> value(data + 1, data + size);
  HANDLE printer = fuzzmachine::OpenFuzzPrinter();
  std::u16string wideName = u"FuzzValue";
  char narrowName[] = "FuzzValue";
  if (SetPrinterDataW(printer, wideName.data(), type, value.data(), static_cast<DWORD>(value.size())) == ERROR_SUCCESS) {
    DWORD needed = 0, got = 0;
    GetPrinterDataW(printer, wideName.data(), &got, nullptr, 0, &needed);
    std::vector<uint8_t> back(needed);
    if (GetPrinterDataW(printer, wideName.data(), &got, back.data(), needed, &needed) != ERROR_SUCCESS ||
        got != type || back != value)
      __builtin_trap();
    DWORD typeA = 0, typeAgain = 0;
    std::vector<uint8_t> first = ReadA(printer, narrowName, &typeA);
    if (ReadA(printer, narrowName, &typeAgain) != first || typeA != typeAgain) __builtin_trap();

    CPrinterData pd;
    if (pd.Initialize(printer, fuzzmachine::kPrinterName, kEnvironmentX64, true, true, nullptr)) {
      uint32_t layerSize = 0;
      pd.GetPrinterDataValue("FuzzValue", nullptr, &layerSize);
      std::vector<uint8_t> layer(layerSize);
      pd.GetPrinterDataValue("FuzzValue", layer.data(), &layerSize);
    }
  }
  ClosePrinter(printer);
  return 0;
}
