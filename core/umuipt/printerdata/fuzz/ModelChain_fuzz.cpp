// Fuzz target of the compiled model file reader: the bytes are taken as a compiled model
// file and every lookup of the printer data walks the chain they hold. The first input byte
// chooses the user-interface language (the regional paper rule), the next eight the items
// of the driver settings.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

#include "fsmain/DriverSettingsLayout.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/PrinterData.h"
#include "printerdata/SetupDataLayout.h"
#include "platform/settings.h"
#include "FuzzMachine.h"

namespace {

class FuzzPrinterData : public CPrinterData {
 public:
  DriverSettingsRecord* GetDriverSettings() override { return &settings; }
  SetupData* GetSetupData() override { return &setup; }
  uint16_t GetUILanguage() override { return language; }
  DriverSettingsRecord settings = {};
  SetupData setup = {};
  uint16_t language = 0x409;
};

const uint16_t kLanguages[] = {0x409, 0x80A, 0x200A, 0x416, 0x40A};

}  // namespace

// A machine of its own in a temporary folder: a lookup without a loaded chain asks the
// spooler for the driver, which must never reach the user's store.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzmachine::MakeEmpty();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 9) return 0;
  static FuzzPrinterData* pd = new FuzzPrinterData;
  pd->language = kLanguages[data[0] % 5];
  // Input bytes 1, 3, 5 and 7 choose the four current items, byte 8 the media-count bit.
  const std::pair<TypedField<uint16_t>, size_t> items[] = {{SETTINGS_FIELD(InputBinIndex), 1},
                                                           {SETTINGS_FIELD(MediaTypeIndex), 3},
                                                           {SETTINGS_FIELD(OutputBin), 5},
                                                           {SETTINGS_FIELD(ModelResolutionCode), 7}};
  for (const auto& [field, at] : items) WriteField(&pd->settings, field, static_cast<uint16_t>(data[at] % 12));
  WriteField(&pd->setup, SetupField::UiFlags, data[8] & 0x2u);
  data += 9;
  size -= 9;

  // A buffer of exactly the input's size, so that a read past it is caught.
  uint8_t* file = new uint8_t[size ? size : 1];
  std::memcpy(file, data, size);
  pd->LoadModelImage(file, static_cast<uint32_t>(size));
  delete[] file;

  for (uint16_t category = 0; category < 32; ++category) {
    int count = pd->CountCapabilities(category);
    for (uint16_t item = 0; item < 12 && item <= count + 1; ++item) pd->FindCapability(category, item);
  }
  for (uint16_t item = 12; item-- > 0;) pd->FindCapability(modelrec::kCatPaper, item);
  pd->GetModelInfo();
  pd->GetCurrentMediaType();
  pd->GetCurrentInputBin();
  pd->GetCurrentOutputBin();
  pd->GetCurrentResolution();
  pd->GetMemorySizes();
  pd->GetMaxRamSizes();
  pd->GetCommandOrder();
  pd->FindMediaTypeByValue(284);
  char text[65536];
  uint32_t number = 0;
  for (uint16_t pdl : {0, 2, 3, 7})
    for (uint16_t kind = 0; kind < 3; ++kind)
      for (int32_t command = 0; command < 16; ++command) pd->FindPdlCommand(pdl, kind, command, &number, text);
  return 0;
}
