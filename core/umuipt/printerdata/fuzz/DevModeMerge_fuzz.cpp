// Fuzz target of the DEVMODE merge: the input (after one byte that picks the model's flags)
// is a DEVMODE from outside, held in a buffer of exactly its size, and goes through the
// copy out, the merge into the driver's form and the replacement of the current DEVMODE.
// A read past the input is caught by AddressSanitizer; an output that claims more than its
// buffer traps.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "DevModeFixtures.h"
#include "ModelFixtures.h"
#include "platform/settings.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/SetupDataLayout.h"
#include "FuzzMachine.h"

namespace {

constexpr int kTotal = 9436;

class FuzzPrinterData : public dmfix::DevModeData {
 public:
  SetupData* GetSetupData() override { return &setup; }
  SetupData setup = {};
};

// Model flags the rules read: colour device, kind and sub-kind (fast colour), model code 16.
struct Flags {
  uint32_t a, b, c, code;
};
const Flags kFlags[] = {{0x108, 0, 0, 0}, {0x109, 1u << 5, 1u << 30, 0}, {0x1, 2u << 5, 1u << 30, 16u << 7},
                        {0x8000008, 3, 1u << 21, 0}};

FuzzPrinterData* MakePrinterData(const Flags& f) {
  auto* pd = new FuzzPrinterData;
  modelfix::Rec model = modelfix::Model({0, 2, 3, 7});
  namespace M = modelrec::Model;
  model.set(M::FlagsA, f.a).set(M::FlagsB, f.b).set(M::FlagsC, f.c).set(M::CodeWord, f.code).set(M::SubKind, 40);
  std::vector<BYTE> file = modelfix::File(modelfix::Chain(
      {model, modelfix::Media(0, 1501, 257), modelfix::Resolution(0, 1801, 300, 300),
       modelfix::Resolution(1, 1802, 600, 600)}));
  pd->LoadModelImage(file.data(), static_cast<uint32_t>(file.size()));
  WriteField(&pd->setup, SetupField::PdlId, 3);
  return pd;
}

void CheckOut(const std::vector<uint8_t>& out) {
  const auto* dm = reinterpret_cast<const DEVMODEW*>(out.data());
  if (dm->dmSize + dm->dmDriverExtra > kTotal) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzmachine::MakeEmpty();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 0x20000) return 0;
  static FuzzPrinterData* printers[4] = {MakePrinterData(kFlags[0]), MakePrinterData(kFlags[1]),
                                         MakePrinterData(kFlags[2]), MakePrinterData(kFlags[3])};
  FuzzPrinterData* pd = printers[data[0] % 4];
  const uint32_t mode = (data[0] & 0x10) ? DM_IN_BUFFER : DM_IN_BUFFER | DM_OUT_BUFFER;
  const bool mergeRecords = data[0] & 0x20;
  ++data;
  --size;

  uint8_t* input = new uint8_t[size ? size : 1];
  std::memcpy(input, data, size);
  const auto* dm = reinterpret_cast<const DEVMODEW*>(input);
  const uint32_t supplied = static_cast<uint32_t>(size);

  pd->FreeDevMode();
  std::vector<uint8_t> out(kTotal, 0);
  pd->ConvertDevMode(dm, supplied, reinterpret_cast<DEVMODEW*>(out.data()), kTotal, mode, mergeRecords);
  CheckOut(out);

  if (DEVMODEW* def = pd->CreateDefaultDevMode()) {
    std::vector<uint8_t> merged(reinterpret_cast<uint8_t*>(def), reinterpret_cast<uint8_t*>(def) + kTotal);
    int mergedSize = kTotal;
    pd->MergeDevMode(dm, supplied, reinterpret_cast<DEVMODEW*>(merged.data()), &mergedSize);
    CheckOut(merged);
  }

  pd->SetDevModeFrom(dm, supplied);
  pd->GetDevModeA();
  pd->FreeDevMode();
  pd->DevModeAToW();
  pd->FreeDevModeA();
  delete[] input;
  return 0;
}
