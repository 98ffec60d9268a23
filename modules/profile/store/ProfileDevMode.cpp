#include "store/ProfileDevMode.h"

#include <windows.h>

#include <cstring>
#include <memory>

#include "fsmain/DriverSettingsLayout.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/DataTypes.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/PrinterData.h"
#include "printerdata/PrivateRecordChain.h"
#include "qvp/TaggedDevMode.h"
#include "store/ProfileItems.h"

namespace profiledevmode {

std::vector<uint8_t> Load(JWPROFQVP& store, const char* profileName, int number) {
  const std::vector<uint8_t> stored = store.ReadWholeItem(profileName, number, profileitems::kDefaultDevMode);
  if (stored.size() < sizeof(DEVMODEW)) return {};
  // The merge belongs to a printer data object of this module's own, bound to the printer.
  CPrinterData pd;
  if (!pd.Initialize(nullptr, store.PrinterName().c_str(), kEnvironmentX64, false, false, nullptr)) return {};
  const DEVMODEW* current = pd.GetDevMode();
  if (!current) return {};
  const auto* first = reinterpret_cast<const uint8_t*>(current);
  std::vector<uint8_t> out(first, first + current->dmSize + current->dmDriverExtra);
  int size = static_cast<int>(out.size());
  if (pd.MergeDevMode(reinterpret_cast<const DEVMODEW*>(stored.data()), static_cast<uint32_t>(stored.size()),
                      reinterpret_cast<DEVMODEW*>(out.data()), &size) != 0)
    return {};
  out.resize(static_cast<size_t>(size));
  ResolvePositionCodes(out, &pd);
  return out;
}

void ResolvePositionCodes(std::vector<uint8_t>& devmode, CApiPrinterData* pd) {
  if (!pd || !taggeddevmode::WholeSize(devmode.data(), devmode.size())) return;
  auto* dm = reinterpret_cast<DEVMODEW*>(devmode.data());
  DriverSettingsRecord* settings = FindSettingsRecord(PrivatePartOfW(dm));
  const int papers = pd->CountCapabilities(modelrec::kCatPaper);
  if (settings) {
    const uint16_t printSize = ReadField(settings, SETTINGS_FIELD(PrintSizeIndex));
    if (printSize >= kCustomPaperBase) {
      WriteField(settings, SETTINGS_FIELD(PrintSizeIndex), static_cast<uint16_t>(printSize - kCustomPaperBase + papers));
    } else if (printSize >= kPaperCodeBase) {
      const uint16_t code = static_cast<uint16_t>(printSize - kPaperCodeBase);
      int found = -1, document = 0;
      for (int i = 0; i < papers; ++i)
        if (const ModelCapabilityRecord* c = pd->FindCapability(modelrec::kCatPaper, static_cast<uint16_t>(i))) {
          const uint16_t paperCode = ReadField(c, modelrec::Paper::Code);
          if (paperCode == code && found < 0) found = i;
          if (static_cast<int16_t>(paperCode) == dm->dmPaperSize && document == 0) document = i;
        }
      if (found < 0) {
        // The model lacks the paper: the print size follows the document's paper.
        WriteField(settings, SettingsBit::PrintSizeIsPaper.field,
                   ReadField(settings, SettingsBit::PrintSizeIsPaper.field) | SettingsBit::PrintSizeIsPaper.mask);
        found = document;
      }
      WriteField(settings, SETTINGS_FIELD(PrintSizeIndex), static_cast<uint16_t>(found));
    }
  }
  const int bins = pd->CountCapabilities(modelrec::kCatInputBin);
  bool known = bins == 0;
  int16_t firstBin = dm->dmDefaultSource;
  for (int i = 0; i < bins && !known; ++i)
    if (const ModelCapabilityRecord* c = pd->FindCapability(modelrec::kCatInputBin, static_cast<uint16_t>(i))) {
      const auto value = static_cast<int16_t>(ReadField(c, modelrec::InputBin::Value));
      if (i == 0) firstBin = value;
      known = value == dm->dmDefaultSource;
    }
  if (!known) dm->dmDefaultSource = firstBin;
}

}  // namespace profiledevmode
