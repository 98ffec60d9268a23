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
#include "printerdata/ApiPrinterData.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/ModulePrivateRecordsLayout.h"
#include "printerdata/SetupDataLayout.h"

namespace {

constexpr auto kLockSettingFlags = SETTINGS_FIELD(SettingFlags);
constexpr auto kModelResolution = SETTINGS_FIELD(ModelResolutionCode);
constexpr auto kColourMode = SETTINGS_FIELD(ColorMode);
constexpr auto kColourCorrection = SETTINGS_FIELD(ColorCorrect);
constexpr auto kColourOption1 = SETTINGS_FIELD(ColorOption1);
constexpr auto kColourCorrectionExtra = SETTINGS_FIELD(ColorCorrectExtra);
constexpr auto kColourOption2 = SETTINGS_FIELD(ColorOption2);
constexpr auto kColourDetail = SETTINGS_FIELD(ColorFlags);
constexpr auto kGreyFirst = SETTINGS_FIELD(GrayscaleA);
constexpr auto kGreySecond = SETTINGS_FIELD(GrayscaleB);
constexpr auto kResolutionChoice = SETTINGS_FIELD(ResolutionCode);
constexpr auto kResolutionFlags = SETTINGS_FIELD(ResolutionFlags);
constexpr auto kResolution = SETTINGS_FIELD(ResolutionX);
constexpr auto kQualityResolution = SETTINGS_FIELD(ResolutionY);
constexpr auto kQualityMode = SETTINGS_FIELD(DefaultPrintQuality);
constexpr auto kQualityByte1 = SETTINGS_FIELD(CustomResolutionFlag);
constexpr auto kQualityByte2 = SETTINGS_FIELD(ResolutionEnhancement);
constexpr auto kQualityByte3 = SETTINGS_FIELD(DimPrintChoice);
constexpr auto kAdjustWord = SETTINGS_FIELD(ColorAdjFlags);
constexpr auto kAdjustKind = SETTINGS_FIELD(ColorAdjListId);
constexpr auto kAdjustBlockFirst = SETTINGS_FIELD(ColorAdjHue);
constexpr auto kAdjustBlockRest0 = SETTINGS_ELEMENT(ColorAdjValues, 0);
constexpr size_t kAdjustBlockRestCount = sizeof(DriverSettingsFields::ColorAdjValues) / sizeof(float);
constexpr auto kAdjustChoice = SETTINGS_FIELD(ColorAdj);
constexpr auto kAdjustFlags = SETTINGS_FIELD(ColorProfileChoice);
constexpr auto kAdjustValue0 = SETTINGS_ELEMENT(ColorProfilePrimaries, 0);
constexpr auto kReproduction = SETTINGS_FIELD(ColorReprod);

constexpr uint16_t kMonochrome = 2;
constexpr uint32_t kCorrectionOffAndOthers = 0xE;  // bits 1-3: off, bit 2, system correction
constexpr uint16_t kResolutionChoice600 = 2;
constexpr uint16_t kQualityModeKind600 = 2;
constexpr int32_t kQualityModeCount = 4;
constexpr int32_t kLockedQualityMode = 3;
constexpr uint32_t kLockedDpi = 600;
constexpr int32_t kLockedAdjustValues[7] = {640, 330, 300, 600, 150, 60, 22};

template <class T>
void SetBits(DriverSettingsRecord* r, TypedField<T> field, std::type_identity_t<T> set, std::type_identity_t<T> clear) {
  WriteField(r, field, static_cast<T>((ReadField(r, field) & ~clear) | set));
}

bool ResetsReproduction(const ModelRecord* model) {
  const uint32_t colourClass = modelrec::ColourClass(model);
  return model && colourClass >= 4 && colourClass <= 6;
}

// Colour reproduction 21 (system correction) and 100 (correction off) mean nothing once the
// correction is the driver's own on models of colour classes 4 to 6.
void ResetReproduction(DriverSettingsRecord* r, const ModelRecord* model) {
  const uint16_t reproduction = ReadField(r, kReproduction);
  if (ResetsReproduction(model) && (reproduction == 21 || reproduction == 100)) WriteField(r, kReproduction, 0);
}

// The driver's own colour correction in place of the others.
void UseDriverCorrection(DriverSettingsRecord* r) {
  SetBits(r, kColourCorrection, SettingsBit::CorrectionDriver, kCorrectionOffAndOthers);
  SetBits<uint32_t>(r, kColourCorrectionExtra, 0, 1);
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
  WriteField(r, kColourMode, static_cast<uint16_t>((mode & ~SettingsBit::ColourModeMask) | kMonochrome));

  const ModelRecord* model = data->GetModelInfo();
  const uint32_t colourClass = model ? modelrec::ColourClass(model) : 0;
  constexpr uint16_t bit3 = 1u << 3, bit4 = 1u << 4, bit5 = 1u << 5, bit6 = 1u << 6, bit7 = 1u << 7;
  if (model && (colourClass == 2 || colourClass == 4 || colourClass == 6))
    SetBits<uint16_t>(r, kColourDetail, 0, bit3 | bit4 | bit5);
  else if (model && colourClass == 5)
    SetBits<uint16_t>(r, kColourDetail, bit4, bit3 | bit5);
  else
    SetBits<uint16_t>(r, kColourDetail, 0, bit7);
  SetBits<uint16_t>(r, kColourDetail, bit6, 0);

  if (ReadField(r, kColourCorrection) & SettingsBit::CorrectionSystem) {
    UseDriverCorrection(r);
    ResetReproduction(r, model);
  }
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

  WriteField(r, kGreyFirst, 0);
  WriteField(r, kGreySecond, 0);
  WriteField(r, kAdjustBlockFirst, 0.0f);
  for (size_t i = 0; i < kAdjustBlockRestCount; ++i) WriteField(r, FieldElement(kAdjustBlockRest0, i), 0.0f);
  SetBits<uint32_t>(r, kAdjustWord, 3, 0x1F);
  WriteField(r, kAdjustKind, 2);
  WriteField(r, kAdjustChoice, 0);
  SetBits<uint16_t>(r, kAdjustFlags, 3u << 4, 0xFu << 4);
  for (size_t i = 0; i < sizeof kLockedAdjustValues / sizeof kLockedAdjustValues[0]; ++i)
    WriteField(r, FieldElement(kAdjustValue0, i), kLockedAdjustValues[i]);

  UseDriverCorrection(r);
  dm->dmICMMethod = DMICMMETHOD_NONE;
  SetBits<uint16_t>(r, kColourOption1, 1, 0x7);
  SetBits<uint16_t>(r, kColourOption2, 1, 0xF);
  ResetReproduction(r, model);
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
