#include "store/ProfileDevMode.h"

#include <windows.h>

#include <cstring>
#include <memory>

#include "fsmain/DriverSettingsLayout.h"
#include "fsmain/SettingsModelPaper.h"
#include "printerdata/ApiPrinterData.h"
#include "win/devmode.h"
#include "printerdata/DataTypes.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/PrinterData.h"
#include "printerdata/PrivateRecordChain.h"
#include "qvp/TaggedDevMode.h"
#include "store/ProfileItems.h"

namespace profiledevmode {
namespace {

// Whether a stored DEVMODE has the current one's form: the same sizes and driver version and
// the same records (kind, version and length) in the same order.
bool SameForm(const std::vector<uint8_t>& stored, const DEVMODEW* current) {
  const auto* dm = reinterpret_cast<const DEVMODEW*>(stored.data());
  if (taggeddevmode::WholeSize(stored.data(), stored.size()) != uint32_t{current->dmSize} + current->dmDriverExtra ||
      dm->dmSize != current->dmSize || dm->dmDriverVersion != current->dmDriverVersion)
    return false;
  const PrivatePart a = PrivatePartOfW(const_cast<DEVMODEW*>(dm));
  const PrivatePart b = PrivatePartOfW(current);
  uint32_t at = 0;
  for (;;) {
    const DevmodePrivateRecord* x = PrivateRecordAt(a, at);
    const DevmodePrivateRecord* y = PrivateRecordAt(b, at);
    if (!x || !y) return !x && !y;
    if (x->wId != y->wId || x->wSubId != y->wSubId || x->wVersion != y->wVersion || x->dwLength != y->dwLength)
      return false;
    at += x->dwLength;
  }
}

}  // namespace

std::vector<uint8_t> Load(JWPROFQVP& store, const char* profileName, int number) {
  const std::vector<uint8_t> stored = store.ReadWholeItem(profileName, number, profileitems::kDefaultDevMode);
  if (stored.size() < sizeof(DEVMODEW)) return {};
  CApiPrinterData* host = store.PrinterData();
  const DEVMODEW* hostCurrent = host ? host->GetDevMode() : nullptr;
  if (hostCurrent && SameForm(stored, hostCurrent)) {
    std::vector<uint8_t> out(stored.begin(), stored.begin() + hostCurrent->dmSize + hostCurrent->dmDriverExtra);
    ResolvePositionCodes(out, host);
    return out;
  }
  // Another form: the conversion belongs to a printer data object of this module's own, bound
  // to the printer.
  CPrinterData pd;
  if (!pd.Initialize(nullptr, store.PrinterName().c_str(), kEnvironmentX64, false, false, nullptr)) return {};
  const DEVMODEW* current = pd.GetDevMode();
  if (!current) return {};
  const auto* first = reinterpret_cast<const uint8_t*>(current);
  std::vector<uint8_t> out(first, first + current->dmSize + current->dmDriverExtra);
  if (!pd.ConvertDevMode(reinterpret_cast<const DEVMODEW*>(stored.data()), static_cast<uint32_t>(stored.size()),
                         reinterpret_cast<DEVMODEW*>(out.data()), static_cast<int>(out.size()),
                         DM_IN_BUFFER | DM_OUT_BUFFER, true))
    return {};
  ResolvePositionCodes(out, host ? host : &pd);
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
      settingsmodel::SetPrintSize(settings, static_cast<uint16_t>(printSize - kCustomPaperBase + papers));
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
        settingsmodel::SetPrintSizeFollowsPaper(settings, true);
        found = document;
      }
      settingsmodel::SetPrintSize(settings, static_cast<uint16_t>(found));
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
