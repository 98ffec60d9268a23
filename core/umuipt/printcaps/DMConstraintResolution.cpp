// Resolution and quality in step with the printer language: the default-resolution record of
// the language, the resolution codes and the DPI answer of the public DEVMODE.
#include "ConstraintCodes.h"
#include "ConstraintRecords.h"
#include "printcaps/DMConstraint.h"
#include "printerdata/ApiPrinterData.h"

using namespace constraint;
namespace mb = modelrec::ModelBit;
namespace sb = SettingsBit;
namespace dr = modelrec::DefaultResolution;

namespace {

// The resolution codes 0-3: 1200 dpi, 600 dpi fine, 600 dpi, 300 dpi.
struct CodeResolution {
  uint32_t dpi;
  bool fine;
};
constexpr CodeResolution kCodes[] = {{1200, false}, {600, true}, {600, false}, {300, false}};
constexpr uint16_t kCodeCount = 4;
// ResolutionX 1: no resolution chosen yet.
constexpr uint32_t kDpiUnset = 1;
// The DMRES codes answered for the model's four DMRES resolution items.
constexpr short kDmres[] = {DMRES_HIGH, DMRES_MEDIUM, DMRES_LOW, DMRES_DRAFT};

}  // namespace

const ModelCapabilityRecord* CDMConstraint::DefaultResolutionOf(uint8_t pdl) {
  CPrinterCommonData* common = GetCommonData();
  return common ? common->FindDefaultResolution(pdl) : nullptr;
}

const ModelCapabilityRecord* CDMConstraint::ExactDefaultResolution(uint8_t pdl) {
  if (!printerData_) return nullptr;
  const int count = printerData_->CountCapabilities(modelrec::kCatDefaultResolution);
  for (int i = 0; i < count; ++i) {
    const ModelCapabilityRecord* r = printerData_->FindCapability(modelrec::kCatDefaultResolution, static_cast<uint16_t>(i));
    if (r && modelrec::Value(r, dr::PdlId) == pdl) return r;
  }
  return nullptr;
}

bool CDMConstraint::ApplyResolutionCode(DriverSettingsRecord* settings, uint16_t code) {
  const ModelRecord* model = printerData_ ? printerData_->GetModelInfo() : nullptr;
  if (!settings || code >= kCodeCount) return false;
  WriteField(settings, SETTINGS_FIELD(ResolutionX), kCodes[code].dpi);
  Put(settings, sb::ResolutionFine, kCodes[code].fine);
  WriteField(settings, SETTINGS_FIELD(ModelResolutionCode),
             modelrec::Value(model, FieldElement(modelrec::Model::ResolutionCodeItems, code)));
  return true;
}

void CDMConstraint::AnswerDpi(DEVMODEW* devmode, DriverSettingsRecord* settings) {
  const ModelRecord* model = printerData_ ? printerData_->GetModelInfo() : nullptr;
  if (!ModelHas(model, mb::ResolutionHigh)) {
    devmode->dmPrintQuality = static_cast<short>(ReadField(settings, SETTINGS_FIELD(ResolutionX)));
    devmode->dmYResolution = static_cast<short>(ReadField(settings, SETTINGS_FIELD(ResolutionX)));
    return;
  }
  const uint16_t resolution = ReadField(settings, SETTINGS_FIELD(ModelResolutionCode));
  for (size_t i = 0; i < std::size(kDmres); ++i)
    if (modelrec::Value(model, FieldElement(modelrec::Model::DmresItems, i)) == resolution)
      devmode->dmPrintQuality = kDmres[i];
}

void CDMConstraint::ResetResolution(DEVMODEW* devmode) {
  DriverSettingsRecord* s = Settings(devmode);
  const SetupData* setup = printerData_ ? printerData_->GetSetupData() : nullptr;
  if (!s || !setup || !printerData_->GetModelInfo()) return;
  const uint8_t pdl = ReadField(setup, SetupField::PdlId);
  const ModelCapabilityRecord* r = DefaultResolutionOf(pdl);
  const uint32_t dpi = ReadField(s, SETTINGS_FIELD(ResolutionX));
  const int32_t mode = (static_cast<uint32_t>(static_cast<uint16_t>(devmode->dmYResolution)) == dpi || dpi == kDpiUnset)
                           ? static_cast<int32_t>(modelrec::Value(r, dr::DefaultQuality))
                           : kQualityCustom;
  WriteField(s, SETTINGS_FIELD(DefaultPrintQuality), mode);
  const uint16_t code = modelrec::Value(r, mode == kQualityProof    ? dr::Proof
                                           : mode == kQualityDraft  ? dr::Draft
                                           : mode == kQualityCustom ? dr::Custom
                                                                    : dr::HighQuality);
  if (ApplyResolutionCode(s, code)) WriteField(s, SETTINGS_FIELD(ResolutionCode), code);
  Put(s, sb::QualityFlag, true);
  WriteField(s, SETTINGS_FIELD(SettingFlags),
             ReadField(s, SETTINGS_FIELD(SettingFlags)) & ~(sb::DimPrintMask << sb::DimPrintShift));
  AnswerDpi(devmode, s);
  WriteField(s, SETTINGS_FIELD(Setting544), static_cast<int32_t>(pdl));
  WriteField(s, SETTINGS_FIELD(ResolutionEnhancement), uint8_t{1});
  WriteField(s, SETTINGS_FIELD(DimPrintChoice), uint8_t{0});
  const uint16_t custom = modelrec::Value(r, dr::Custom);
  if (custom < kCodeCount) {
    WriteField(s, SETTINGS_FIELD(ResolutionY), kCodes[custom].dpi);
    WriteField(s, SETTINGS_FIELD(CustomResolutionFlag), static_cast<uint8_t>(kCodes[custom].fine ? 1 : 0));
  }
}
