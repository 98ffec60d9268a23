// Fuzz target of the private record walkers: every reader of a DEVMODE's record chain must
// find the same record as the chain walker (PrivateRecordChain.h), for the id pair the input
// names and for the id pair of every record of the chain, in the wide and the ANSI form.
// Records of any length (1 to 15 bytes included) are reached. Input as the chain walker's
// target: byte 0 (bit 0 ANSI), u16 id, u16 sub-id, then the DEVMODE.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "FuzzDevMode.h"
#include "FuzzMachine.h"
#include "printerdata/PrinterData.h"
#include "printerdata/PrivateRecordChain.h"

namespace {

void Agree(CPrinterData& pd, DEVMODEW* w, DEVMODEA* a, uint16_t id, uint16_t subId) {
  if (w) {
    DevmodePrivateRecord* walked = FindPrivateRecord(PrivatePartOfW(w), id, subId).record;
    if (pd.LookupRecordInDevMode(w, id, subId) != walked) __builtin_trap();
    if (pd.LookupDevModeRecord(w, id, subId) != walked) __builtin_trap();
    if (pd.FindDevModeWRecordIn(w, id, subId) != walked) __builtin_trap();
  }
  if (a) {
    DevmodePrivateRecord* walked = FindPrivateRecord(PrivatePartOfA(a), id, subId).record;
    if (pd.FindDevModeARecordIn(a, id, subId) != walked) __builtin_trap();
  }
}

}  // namespace

// The readers of the printer data answer only while the printer has a DEVMODE of its own.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzmachine::MakeWithPrinter();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 5 || size > 0x20000) return 0;
  const bool ansi = data[0] & 1;
  const uint16_t id = static_cast<uint16_t>(data[1] | data[2] << 8);
  const uint16_t subId = static_cast<uint16_t>(data[3] | data[4] << 8);
  std::vector<uint8_t> block = fuzzdevmode::Block(data + 5, size - 5, ansi);
  DEVMODEW* w = ansi ? nullptr : reinterpret_cast<DEVMODEW*>(block.data());
  DEVMODEA* a = ansi ? reinterpret_cast<DEVMODEA*>(block.data()) : nullptr;
  if ((w && w->dmSize < fuzzdevmode::kSizeAtW + 4) || (a && a->dmSize < fuzzdevmode::kSizeAtA + 4)) return 0;

  static CPrinterData* pd = [] {
    auto* made = new CPrinterData;
    if (!made->Initialize(nullptr, fuzzmachine::kPrinterName, kEnvironmentX64, true, true, nullptr)) std::abort();
    return made;
  }();
  Agree(*pd, w, a, id, subId);
  if (w && pd->GetUsedPrivateLength(w) != UsedPrivateLength(PrivatePartOfW(w))) __builtin_trap();
  PrivatePart part = w ? PrivatePartOfW(w) : PrivatePartOfA(a);
  for (uint32_t offset = 0; DevmodePrivateRecord* record = PrivateRecordAt(part, offset);) {
    Agree(*pd, w, a, record->wId, record->wSubId);
    offset += record->dwLength;
  }
  return 0;
}
