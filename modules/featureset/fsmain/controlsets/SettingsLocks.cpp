// The main feature set: the administrator's locks on the job's settings.
//
// The locks live in the printer's setup data, which only the administrator writes; they are
// enforced here on the job's current DEVMODE whatever the application put into it. No
// operation consults the settings-lock release byte of the driver settings: that byte comes
// with the application's DEVMODE, and no print-time prompt records a release anywhere the
// application cannot write, so it cannot lift an administrator's lock. Callers decide only
// on the setup data's lock bits.
#include "engine/MainFeatureSet.h"

#include "fsmain/DriverSettingsLayout.h"
#include "fsmain/SettingsModel.h"
#include "fsmain/SettingsModelColour.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/ModulePrivateRecordsLayout.h"
#include "printerdata/SetupDataLayout.h"

namespace {

constexpr auto kLockSettingFlags = SETTINGS_FIELD(SettingFlags);
constexpr auto kModelResolution = SETTINGS_FIELD(ModelResolutionCode);
constexpr auto kColourMode = SETTINGS_FIELD(ColorMode);
constexpr auto kResolutionChoice = SETTINGS_FIELD(ResolutionCode);
constexpr auto kResolutionFlags = SETTINGS_FIELD(ResolutionFlags);
constexpr auto kResolution = SETTINGS_FIELD(ResolutionX);
constexpr auto kQualityResolution = SETTINGS_FIELD(ResolutionY);
constexpr auto kQualityMode = SETTINGS_FIELD(DefaultPrintQuality);
constexpr auto kQualityByte1 = SETTINGS_FIELD(CustomResolutionFlag);
constexpr auto kQualityByte2 = SETTINGS_FIELD(ResolutionEnhancement);
constexpr auto kQualityByte3 = SETTINGS_FIELD(DimPrintChoice);

constexpr uint16_t kMonochrome = 2;
constexpr uint16_t kResolutionChoice600 = 2;
constexpr uint16_t kQualityModeKind600 = 2;
constexpr int32_t kQualityModeCount = 4;
constexpr int32_t kLockedQualityMode = 3;
constexpr uint32_t kLockedDpi = 600;

template <class T>
void SetBits(DriverSettingsRecord* r, TypedField<T> field, std::type_identity_t<T> set, std::type_identity_t<T> clear) {
  WriteField(r, field, static_cast<T>((ReadField(r, field) & ~clear) | set));
}

// The first default-resolution record of the setup's PDL, else record 0 of the category.
const ModelCapabilityRecord* DefaultResolutionFor(CApiPrinterData* data, uint8_t pdlId) {
  const int count = data->CountCapabilities(modelrec::kCatDefaultResolution);
  for (int i = 0; i < count; ++i) {
    const ModelCapabilityRecord* record =
        data->FindCapability(modelrec::kCatDefaultResolution, static_cast<uint16_t>(i));
    if (record && modelrec::Value(record, modelrec::DefaultResolution::PdlId) == pdlId) return record;
  }
  return data->FindCapability(modelrec::kCatDefaultResolution, 0);
}

// A private record's on flag, read only within the record's own length.
template <class T>
bool IsOn(const DevmodePrivateRecord* record, TypedField<T> flag) {
  return record && ReadFieldIn(record, record->dwLength, flag) != 0;
}

}  // namespace

void CMainFeatureSet::ForceMonochrome() {
  CApiPrinterData* data = job ? job->GetPrinterData() : nullptr;
  const SetupData* setup = data ? data->GetSetupData() : nullptr;
  DriverSettingsRecord* r = data ? data->GetDriverSettings() : nullptr;
  if (!setup || !r || !(ReadField(setup, SetupField::UiFlags) & SetupUiFlag::MonochromeLock)) return;
  const uint16_t mode = ReadField(r, kColourMode);
  if ((mode & SettingsBit::ColourModeMask) == kMonochrome) return;

  // The locks' monochrome leaves ColourOption12 as it is.
  const ModelRecord* model = data->GetModelInfo();
  settingsmodel::ForceMonochrome(r, model ? modelrec::ColourClass(model) : 0, false);
}

void CMainFeatureSet::ApplySecurityLockSettings() {
  CApiPrinterData* data = job ? job->GetPrinterData() : nullptr;
  const SetupData* setup = data ? data->GetSetupData() : nullptr;
  DEVMODEW* dm = data ? data->GetDevMode() : nullptr;
  DriverSettingsRecord* r = dm ? data->GetDriverSettings() : nullptr;
  if (!setup || !r || !(ReadField(setup, SetupField::UiFlags) & SetupUiFlag::LockSecurityEnable)) return;
  const ModelRecord* model = data->GetModelInfo();
  namespace Model = modelrec::Model;
  namespace Bit = modelrec::ModelBit;
  namespace DefaultResolution = modelrec::DefaultResolution;

  const uint8_t pdlId = ReadField(setup, SetupField::PdlId);
  const ModelCapabilityRecord* defaults = DefaultResolutionFor(data, pdlId);
  const bool recordApplies = ((modelrec::Value(model, Model::FlagsB) & Bit::QualityByDefaultResolution) ||
                              pdlId == PdlLanguage::None) &&
                             (modelrec::Value(model, Model::CodeWord) & Bit::CodeWordBit15) && defaults &&
                             modelrec::Value(defaults, DefaultResolution::Count) == 1;

  // The watermark goes off unless a security watermark record that is off says otherwise.
  DevmodePrivateRecord* watermark = data->FindDevModeRecord(watermarkblock::kId, 0);
  const DevmodePrivateRecord* security = data->FindDevModeRecord(securityblock::kId, 0);
  if (IsOn(watermark, watermarkblock::Enabled) && (!security || IsOn(security, securityblock::On)))
    WriteFieldIn(watermark, watermark->dwLength, watermarkblock::Enabled, 0);

  SetBits<uint32_t>(r, kLockSettingFlags, 0, SettingsBit::QualityFlag | (SettingsBit::DimPrintMask << SettingsBit::DimPrintShift));
  WriteField(r, kResolution, kLockedDpi);
  SetBits<uint32_t>(r, kResolutionFlags, 0, SettingsBit::ResolutionFine);
  const uint16_t index600 = modelrec::Value(model, FieldElement(Model::ResolutionCodeItems, kResolutionChoice600));
  WriteField(r, kModelResolution, index600);
  WriteField(r, kResolutionChoice, kResolutionChoice600);

  if (!recordApplies) {
    WriteField(r, kQualityMode, kLockedQualityMode);
    WriteField(r, kQualityResolution, kLockedDpi);
    WriteField(r, kQualityByte1, 0);
    WriteField(r, kQualityByte2, 0);
    WriteField(r, kQualityByte3, 0);
  } else {
    auto kindOf = [&](int32_t mode) {
      return modelrec::Value(defaults, DefaultResolution::QualityModeKind(static_cast<size_t>(mode)));
    };
    const int32_t mode = ReadField(r, kQualityMode);
    if (mode < 0 || mode >= kQualityModeCount || kindOf(mode) != kQualityModeKind600) {
      for (int32_t m = 0; m < kQualityModeCount; ++m)
        if (kindOf(m) == kQualityModeKind600) {
          WriteField(r, kQualityMode, m);
          break;
        }
    }
  }

  if (modelrec::Value(model, Model::FlagsC) & Bit::ResolutionHigh) {
    if (index600 == modelrec::Value(model, Model::ResolutionHighItem))
      dm->dmPrintQuality = DMRES_HIGH;
    else if (index600 == modelrec::Value(model, Model::ResolutionMediumItem))
      dm->dmPrintQuality = DMRES_MEDIUM;
    else if (index600 == modelrec::Value(model, Model::ResolutionLowItem))
      dm->dmPrintQuality = DMRES_LOW;
    if (index600 == modelrec::Value(model, Model::ResolutionDraftItem)) dm->dmPrintQuality = DMRES_DRAFT;
  } else {
    dm->dmPrintQuality = static_cast<SHORT>(kLockedDpi);
    dm->dmYResolution = static_cast<SHORT>(kLockedDpi);
  }

  settingsmodel::ResetImagingColour(r);

  dm->dmICMMethod = DMICMMETHOD_NONE;
  settingsmodel::ResetColourOnlyReproduction(r, model ? modelrec::ColourClass(model) : 0);
}

// The duplex lock holds duplex on, as the sheet holds it: wherever the printer can print the
// job's paper on both sides, whatever the DEVMODE asked. The binding stays the DEVMODE's when it
// names an edge, else the one the sheet remembered, else the long edge. The device rule of the
// paper, media and source decides whether both sides can be printed; a manual duplex is the
// user's to choose and is not forced.
void CMainFeatureSet::HoldDuplexLock() {
  CApiPrinterData* data = job ? job->GetPrinterData() : nullptr;
  const SetupData* setup = data ? data->GetSetupData() : nullptr;
  DEVMODEW* dm = data ? data->GetDevMode() : nullptr;
  DriverSettingsRecord* r = dm ? data->GetDriverSettings() : nullptr;
  const ModelRecord* model = r ? data->GetModelInfo() : nullptr;
  if (!setup || !model || !(ReadField(setup, SetupField::UiFlags) & SetupUiFlag::LockDuplex)) return;
  // A manual-duplex model's duplex is no unit's: the lock holds only a unit's.
  if (!settingsmodel::DuplexUnitInstalled(model, setup) ||
      (modelrec::Value(model, modelrec::Model::FlagsC) & modelrec::ModelBit::ManualDuplex) ||
      ReadField(setup, SetupField::PdlId) == PdlLanguage::Zorbitalk)
    return;
  uint16_t held = settingsmodel::Duplex(r).edge;
  if (held != settingsbit::BindingLongEdge && held != settingsbit::BindingShortEdge) {
    const uint16_t saved = settingsmodel::SavedDuplexEdge(r);
    held = saved == settingsbit::BindingShortEdge ? settingsbit::BindingShortEdge : settingsbit::BindingLongEdge;
  }
  settingsmodel::ForceDuplex(r);
  settingsmodel::SetDuplexEdge(r, held);
  dm->dmDuplex = held == settingsbit::BindingShortEdge ? DMDUP_HORIZONTAL : DMDUP_VERTICAL;
  // The paper, media or source that cannot take two sides turns both off again.
  data->ApplyDuplexRule(dm);
}
