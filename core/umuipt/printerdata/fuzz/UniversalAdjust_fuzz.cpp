// Fuzz target of the universal driver's adjustment of a converted settings record: the
// printer's stored default DEVMODE is any DEVMODE (short records (1, 0) at the end of its
// private part included), the record to adjust is a full one whose paper, media and colour
// fields come from the input, and the universal flag is on. Writes past the default DEVMODE's
// block are caught by AddressSanitizer. The same record also goes through the collection's
// conversion, which adjusts it on its own.
// Input: u16 universal paper code, u16 media type index, u8 print size flags (bit 0 sets
// bit 31), u16 colour flags, then the stored DEVMODE.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "controlsets/DriverSettings.h"
#include "FuzzDevMode.h"
#include "FuzzPrinterDefault.h"
#include "controlsets/MainControlSets.h"
#include "fsmain/DriverSettingsLayout.h"
#include "printerdata/PrinterData.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzmachine::MakeWithPrinter();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 7 || size > 0x20000) return 0;
  auto record = std::make_unique<DriverSettingsFields>();
  record->head = {kDevmodeRecordTag, kDriverSettingsId, kDriverSettingsSubId, kDriverSettingsVersion, 0,
                  kDriverSettingsSize};
  record->UniversalPaperCode = static_cast<uint16_t>(data[0] | data[1] << 8);
  record->MediaTypeIndex = static_cast<uint16_t>(data[2] | data[3] << 8);
  record->PrintSizeFlags = (data[4] & 1) ? 0x80000000u : 0;
  record->ColorFlags = static_cast<uint16_t>(data[5] | data[6] << 8);
  std::vector<uint8_t> stored = fuzzdevmode::Block(data + 7, size - 7, false);

  HANDLE printer = fuzzmachine::OpenFuzzPrinter();
  fuzzdevmode::StorePrinterDefault(printer, stored);
  {
    CPrinterData pd;
    if (pd.Initialize(printer, fuzzmachine::kPrinterName, kEnvironmentX64, true, true, nullptr)) {
      pd.SetUniversalFlag(true);
      AdjustForUniversalDriver(&pd, record.get());
    }
  }
  {
    CPrinterData pd;
    if (pd.Initialize(printer, fuzzmachine::kPrinterName, kEnvironmentX64, true, true, nullptr)) {
      pd.SetUniversalFlag(true);
      // Loading the DEVMODE prepares the modules' records and leaves them locked: unlock after.
      pd.GetDevMode();
      pd.SetPrivateRecordsEditable(true);
      CMainControlSets collection(nullptr);
      if (collection.PreparePrivateBlock(&pd)) {
        DEVMODEW* current = pd.GetDevMode();
        std::vector<uint8_t> target(reinterpret_cast<uint8_t*>(current),
                                    reinterpret_cast<uint8_t*>(current) + fuzzdevmode::TotalOf(current));
        collection.ConvertPrivateBlock(&pd, current, reinterpret_cast<DEVMODEW*>(target.data()));
      }
    }
  }
  ClosePrinter(printer);
  return 0;
}
