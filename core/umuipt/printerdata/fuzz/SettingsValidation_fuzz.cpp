// Fuzz target of the settings record's validation and conversion. The input DEVMODE (a block
// of its own size) is validated; a record that validates must validate again unchanged
// (validation repairs once), and moved to each PDL language by AdjustSettingsToPdl it must
// still validate. The collection then prepares the printer's own record (the ANSI
// environment kind before the printer's first installation, when bit 1 is set) and converts
// the input into a copy of the printer's DEVMODE; a converted record must validate.
// Input: byte 0 (bit 1 the ANSI environment kind, not yet installed; bit 2 patches), then
// the DEVMODEW; with bit 2 instead patches of the printer's own prepared DEVMODE, three bytes
// each: u16 offset into its settings record (taken modulo the record's size), the new byte.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "controlsets/DriverSettings.h"
#include "FuzzDevMode.h"
#include "FuzzMachine.h"
#include "controlsets/MainControlSets.h"
#include "fsmain/DriverSettingsLayout.h"
#include "printerdata/PrinterData.h"
#include "printerdata/SetupDataLayout.h"

namespace {

// PDL language ids of the setup data that the record can be moved to.
const uint8_t kPdls[] = {0, 2, 3, 4, 7};

void CheckMovedRecordsValidate(CPrinterData& pd, const std::vector<uint8_t>& validated) {
  SetupData* current = pd.GetSetupData();
  if (!current) return;
  const SetupData saved = *current;
  for (uint8_t pdl : kPdls) {
    SetupData setup = saved;
    setup.bytes[SetupField::PdlId] = pdl;
    pd.SetSetupData(&setup);
    std::vector<uint8_t> moved = validated;
    auto* dm = reinterpret_cast<DEVMODEW*>(moved.data());
    auto* record = reinterpret_cast<DriverSettingsFields*>(pd.LookupDevModeRecordById(dm, kDriverSettingsId));
    if (!record) __builtin_trap();
    AdjustSettingsToPdl(&pd, record, dm);
    if (!ValidateSettings(&pd, dm)) __builtin_trap();
  }
  pd.SetSetupData(&saved);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzmachine::MakeWithPrinter();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 0x20000) return 0;
  const bool ansiKind = data[0] & 2;
  const bool patches = data[0] & 4;

  CPrinterData pd;
  if (ansiKind) {
    DWORD zero = 0;
    HANDLE printer = fuzzmachine::OpenFuzzPrinter();
    std::u16string name = u"Installed";
    SetPrinterDataW(printer, name.data(), REG_DWORD, reinterpret_cast<BYTE*>(&zero), sizeof zero);
    ClosePrinter(printer);
  }
  if (!pd.Initialize(nullptr, fuzzmachine::kPrinterName, ansiKind ? kEnvironmentWin9x : kEnvironmentX64, true, true,
                     nullptr))
    return 0;
  // Loading the DEVMODE prepares the modules' records and leaves them locked: unlock after.
  pd.GetDevMode();
  pd.SetPrivateRecordsEditable(true);

  CMainControlSets collection(nullptr);
  if (!collection.PreparePrivateBlock(&pd)) return 0;
  DEVMODEW* current = pd.GetDevMode();
  if (!current) return 0;
  const std::vector<uint8_t> prepared(reinterpret_cast<uint8_t*>(current),
                                      reinterpret_cast<uint8_t*>(current) + fuzzdevmode::TotalOf(current));
  std::vector<uint8_t> input = patches ? prepared : fuzzdevmode::Block(data + 1, size - 1, false);
  if (patches) {
    auto* record = reinterpret_cast<uint8_t*>(
        pd.LookupDevModeRecordById(reinterpret_cast<DEVMODEW*>(input.data()), kDriverSettingsId));
    if (!record) return 0;
    for (size_t at = 1; at + 3 <= size; at += 3) {
      const size_t offset = (data[at] | data[at + 1] << 8) % kDriverSettingsSize;
      if (offset >= sizeof(DevmodePrivateRecord)) record[offset] = data[at + 2];
    }
  }

  std::vector<uint8_t> once = input;
  if (ValidateSettings(&pd, reinterpret_cast<DEVMODEW*>(once.data()))) {
    std::vector<uint8_t> twice = once;
    if (!ValidateSettings(&pd, reinterpret_cast<DEVMODEW*>(twice.data())) || twice != once) __builtin_trap();
    CheckMovedRecordsValidate(pd, once);
  }

  std::vector<uint8_t> target = prepared;
  auto* targetDm = reinterpret_cast<DEVMODEW*>(target.data());
  if (collection.ConvertPrivateBlock(&pd, reinterpret_cast<DEVMODEW*>(input.data()), targetDm) &&
      !ValidateSettings(&pd, targetDm))
    __builtin_trap();
  return 0;
}
