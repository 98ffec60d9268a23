#include "apply/ProfileApply.h"

#include <windows.h>

#include <cstring>

#include "fsmain/DriverSettingsLayout.h"
#include "fsmain/SettingsModelColour.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/CustomPaperList.h"
#include "printerdata/CustomPaperListLayout.h"
#include "printerdata/DataTypes.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/PrivateRecordChain.h"
#include "printerdata/SetupDataLayout.h"
#include "profile/ProfileLayout.h"
#include "qvp/ExportFile.h"
#include "qvp/TaggedDevMode.h"
#include "store/ProfileDevMode.h"
#include "store/ProfileItems.h"
#include "win/devmode.h"

namespace profileapply {
namespace applyrows {

DriverSettingsFields* SettingsOf(std::vector<uint8_t>& devmode) {
  if (!taggeddevmode::WholeSize(devmode.data(), devmode.size())) return nullptr;
  return reinterpret_cast<DriverSettingsFields*>(
      FindSettingsRecord(PrivatePartOfW(reinterpret_cast<DEVMODEW*>(devmode.data()))));
}

std::vector<uint8_t> PrinterValue(CApiPrinterData* pd, const char* name) {
  uint32_t size = 0;
  pd->GetPrinterDataValue(name, nullptr, &size);
  std::vector<uint8_t> data(size);
  if (!size || !pd->GetPrinterDataValue(name, data.data(), &size)) return {};
  data.resize(size);
  return data;
}

bool HasProfile(const JWPROFQVP& store, const char* name) {
  for (const auto& record : store.ReadProfileRecords())
    if (std::strncmp(reinterpret_cast<const char*>(FieldBytes(record.data(), profilerecord::Name)), name,
                     sizeof(decltype(profilerecord::Name)::type)) == 0)
      return true;
  return false;
}

// The custom paper the stored DEVMODE prints on (its print size 2000 + k names entry k of the
// list saved with the profile), joined to the printer's list: its position there, -1 when the
// DEVMODE names no custom paper or the profile does not carry it.
int JoinStoredCustomPaper(JWPROFQVP& store, CApiPrinterData* pd, const char* name) {
  std::vector<uint8_t> stored = store.ReadWholeItem(name, -1, profileitems::kDefaultDevMode);
  const DriverSettingsFields* settings = SettingsOf(stored);
  if (!settings || settings->PrintSizeIndex < profiledevmode::kCustomPaperBase) return -1;
  const size_t k = settings->PrintSizeIndex - profiledevmode::kCustomPaperBase;
  const std::vector<uint8_t> carried = store.ReadWholeItem(name, -1, custompaperlist::kDataValue);
  if (carried.size() < (k + 1) * custompaperlist::kEntrySize) return -1;
  std::vector<uint8_t> list = PrinterValue(pd, custompaperlist::kDataValue);
  uint32_t count = 0, size = sizeof count;
  if (!pd->GetPrinterDataValue(custompaperlist::kCountValue, &count, &size) || size != sizeof count) count = 0;
  const uint32_t before = count;
  const auto first = carried.begin() + static_cast<std::ptrdiff_t>(k * custompaperlist::kEntrySize);
  const int at = qvpfile::JoinCustomPaper(list, count,
                                          std::vector<uint8_t>(first, first + custompaperlist::kEntrySize));
  if (at < 0) return -1;
  if (count != before &&
      (!pd->SetPrinterDataValue(custompaperlist::kDataValue, REG_BINARY, list.data(), static_cast<uint32_t>(list.size())) ||
       !pd->SetPrinterDataValue(custompaperlist::kCountValue, REG_DWORD, &count, sizeof count)))
    return -1;
  return at;
}

template <class T>
void KeepBits(T& now, T kept, T mask) {
  now = static_cast<T>((now & ~mask) | (kept & mask));
}

}  // namespace applyrows

using namespace applyrows;

std::vector<uint8_t> DevModeToStore(CApiPrinterData* pd) {
  const DEVMODEW* current = pd ? pd->GetDevMode() : nullptr;
  if (!current) return {};
  const auto* first = reinterpret_cast<const uint8_t*>(current);
  std::vector<uint8_t> out(first, first + current->dmSize + current->dmDriverExtra);
  profiledevmode::EncodePositionCodes(out, pd);
  return out;
}

bool SaveCurrentSettings(JWPROFQVP& store, CApiPrinterData* pd, const char* name) {
  const std::vector<uint8_t> devmode = DevModeToStore(pd);
  if (devmode.empty() || !store.WriteItem(name, -1, profileitems::kDefaultDevMode, devmode.data(),
                                          static_cast<uint32_t>(devmode.size()), REG_BINARY))
    return false;
  for (const std::string& value : qvpfile::PortableItemNames()) {
    const std::vector<uint8_t> data = PrinterValue(pd, value.c_str());
    if (!data.empty())
      store.WriteItem(name, -1, value.c_str(), data.data(), static_cast<uint32_t>(data.size()), REG_BINARY);
  }
  return true;
}

bool ApplyProfile(JWPROFQVP& store, CApiPrinterData* pd, const char* name, CApiUIManager* owner) {
  if (!pd || !name || !HasProfile(store, name)) return false;
  auto* current = reinterpret_cast<DriverSettingsFields*>(pd->GetDriverSettings());
  if (!current || !pd->GetDevMode()) return false;
  std::vector<uint8_t> devmode = profiledevmode::Load(store, name, -1, owner);
  profiledevmode::ResolveOutputBin(devmode, pd);
  DriverSettingsFields* settings = SettingsOf(devmode);
  if (!settings) return false;
  const ModelRecord* model = pd->GetModelInfo();
  if (model && !(modelrec::Value(model, modelrec::ModelBit::ColourDevice.field) & modelrec::ModelBit::ColourDevice.mask) &&
      (settings->ColorMode & SettingsBit::ColourModeMask) != settingsmodel::kColourModeMonochrome)
    // A profile made on a colour model prints grey on a model without colour.
    settingsmodel::ForceMonochrome(settings, modelrec::ColourClass(model), false);
  const int paper = JoinStoredCustomPaper(store, pd, name);
  if (paper >= 0)
    settings->PrintSizeIndex = static_cast<uint16_t>(pd->CountCapabilities(modelrec::kCatPaper) + paper);
  // What the current settings hold for this session only stays.
  WriteField(settings, kSettingsLockOpenedInApplication, ReadField(current, kSettingsLockOpenedInApplication));
  uint8_t session[sizeof current->Bytes956];
  std::memcpy(session, current->Bytes956, sizeof session);
  if (!pd->StoreDevModeW(reinterpret_cast<const DEVMODEW*>(devmode.data()))) return false;
  if (auto* now = reinterpret_cast<DriverSettingsFields*>(pd->GetDriverSettings()))
    std::memcpy(now->Bytes956, session, sizeof session);
  return true;
}

void LockedSettings::Take(CApiPrinterData* pd) {
  const SetupData* setup = pd ? pd->GetSetupData() : nullptr;
  const auto* current = pd ? reinterpret_cast<const uint8_t*>(pd->GetDriverSettings()) : nullptr;
  locks_ = setup ? ReadField(setup, SetupField::UiFlags) : 0;
  if (current) settings_.assign(current, current + sizeof(DriverSettingsFields));
}

void LockedSettings::Restore(CApiPrinterData* pd) const {
  auto* now = pd ? reinterpret_cast<DriverSettingsFields*>(pd->GetDriverSettings()) : nullptr;
  if (!now || settings_.size() != sizeof(DriverSettingsFields)) return;
  const auto* kept = reinterpret_cast<const DriverSettingsFields*>(settings_.data());
  using namespace SetupUiFlag;
  // Always: the locks' own state and the group policy's markers.
  std::memcpy(now->reserved1000, kept->reserved1000, 2);
  if (now->reserved1000[1]) now->reserved1000[1] = 1;
  std::memcpy(now->GroupPolicyMarkers, kept->GroupPolicyMarkers, sizeof now->GroupPolicyMarkers);
  now->GroupPolicyPaper = kept->GroupPolicyPaper;
  now->GroupPolicyNupPages = kept->GroupPolicyNupPages;
  now->GroupPolicyMailPageLimit = kept->GroupPolicyMailPageLimit;
  if (locks_ & MonochromeLock.mask) KeepBits<uint16_t>(now->ColorMode, kept->ColorMode, 0x7);
  if (locks_ & LockDuplex.mask) {
    KeepBits<uint16_t>(now->DuplexFlags, kept->DuplexFlags, 0xF);
    KeepBits<uint16_t>(now->DuplexBinding, kept->DuplexBinding, 0x3FFF);
    if (!(kept->DuplexFlags & SettingsBit::DuplexOn.mask)) {
      KeepBits<uint16_t>(now->BookletFlags, kept->BookletFlags, 0xFFF);
      now->Setting72 = kept->Setting72;
    }
  }
  if (locks_ & LockTonerSave.mask) {
    KeepBits<uint32_t>(now->SettingFlags, kept->SettingFlags, 0xFu << 20);
    now->DimPrintChoice = kept->DimPrintChoice;
  }
  if (locks_ & LockPagesPerSheet.mask) {
    KeepBits<uint32_t>(now->NupFlags, kept->NupFlags, 0xF);
    now->CellSpacing = kept->CellSpacing;
    now->NupOrder = kept->NupOrder;
    now->NupPages = kept->NupPages;
    KeepBits<uint32_t>(now->SettingFlags, kept->SettingFlags, 1u << 7);
  }
}

}  // namespace profileapply
