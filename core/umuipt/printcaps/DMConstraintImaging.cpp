// The imaging defaults that the plug-in features of records 60000 and 60003 need: the test of
// a DEVMODE against them, the switch-off with the resolution restored from the printer's
// default DEVMODE, and the reset to them.
#include <algorithm>
#include <cstring>

#include "ConstraintCodes.h"
#include "ConstraintRecords.h"
#include "fsmain/SettingsModelColour.h"
#include "printcaps/DMConstraint.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/ModulePrivateRecordsLayout.h"
#include "printerdata/PrivateRecordChain.h"

using namespace constraint;
namespace mb = modelrec::ModelBit;
namespace sb = SettingsBit;
namespace dr = modelrec::DefaultResolution;

namespace {

constexpr uint32_t kDefaultDpi = 600;
constexpr uint16_t kDefaultResolutionCode = 2;  // 600 dpi, not fine
constexpr uint32_t kDimPrintDraft = 1;
// The imaging defaults.
constexpr uint32_t kColourAdjustKindDefault = 3;      // hue, saturation, lightness and contrast
constexpr uint16_t kColourTemperatureDefault = 3;     // 6500 K
// The order must match elements 0 to 5 of ColorProfilePrimaries, which ImagingAtDefaults compares
// one by one. The gamma is kept apart because it sits in element 6.
constexpr int32_t kChromaticityDefault[6] = {640, 330, 300, 600, 150, 60};
constexpr int32_t kGammaDefault = 22;
constexpr uint16_t kInkSimulationDefault = 1;
constexpr uint16_t kMonitorSimulationDefault = 1;
constexpr uint32_t kColourAdjustValues = 12;          // hue red to blue level
// The resolutions of the codes 0-3.
constexpr uint32_t kCodeDpi[] = {1200, 600, 600, 300};
// Runs parallel to kCodeDpi and shares its index. Codes 1 and 2 are both 600 dpi, so the fine flag
// alone tells them apart, and a search by dpi must compare both tables.
constexpr bool kCodeFine[] = {false, true, false, false};

// The level is a small field packed into SettingFlags, hence the shift before the mask.
uint32_t DimPrint(const DriverSettingsRecord* s) {
  return (ReadField(s, SETTINGS_FIELD(SettingFlags)) >> sb::DimPrintShift) & sb::DimPrintMask;
}

// Clears the old level before setting the new one, or the bits of both would mix. Masking the
// level keeps a large value out of the neighbouring flags.
void SetDimPrint(DriverSettingsRecord* s, uint32_t level) {
  uint32_t flags = ReadField(s, SETTINGS_FIELD(SettingFlags)) & ~(sb::DimPrintMask << sb::DimPrintShift);
  WriteField(s, SETTINGS_FIELD(SettingFlags), flags | ((level & sb::DimPrintMask) << sb::DimPrintShift));
}

// A record may be too short to hold the field, so the length is tested before the read. A missing
// or short record counts as off.
bool RecordOn(const DevmodePrivateRecord* r, TypedField<uint32_t> field) {
  return r && r->dwLength >= field.end() && ReadField(r, field) != 0;
}

// Whether every colour and imaging field of the settings has its default.
bool ImagingAtDefaults(const DriverSettingsRecord* s) {
  if (ReadField(s, SETTINGS_FIELD(GrayscaleA)) != 0 || ReadField(s, SETTINGS_FIELD(GrayscaleB)) != 0) return false;
  // The comparisons with 0.0f are exact, so even the smallest stored adjustment counts as a change
  // from the defaults.
  if (ReadField(s, SETTINGS_FIELD(ColorAdjHue)) != 0.0f) return false;
  for (uint32_t i = 0; i < kColourAdjustValues; ++i)
    if (ReadField(s, SETTINGS_ELEMENT(ColorAdjValues, i)) != 0.0f) return false;
  // One word holds two fields here: the kind must be 3 and the detail 0. Comparing the whole word
  // would also bring its other bits into the test.
  const uint32_t adjust = ReadField(s, SETTINGS_FIELD(ColorAdjFlags));
  if ((adjust & sb::ColourAdjustKindMask) != kColourAdjustKindDefault ||
      ((adjust >> sb::ColourAdjustDetailShift) & sb::ColourAdjustDetailMask) != 0)
    return false;
  if (ReadField(s, SETTINGS_FIELD(ColorAdj)) != 0) return false;
  if (((ReadField(s, SETTINGS_FIELD(ColorProfileChoice)) >> sb::ColourTemperatureShift) & sb::ColourTemperatureMask) !=
      kColourTemperatureDefault)
    return false;
  for (size_t i = 0; i < 6; ++i)
    if (ReadField(s, SETTINGS_ELEMENT(ColorProfilePrimaries, i)) != kChromaticityDefault[i]) return false;
  if (ReadField(s, SETTINGS_ELEMENT(ColorProfilePrimaries, 6)) != kGammaDefault) return false;
  // The correction choices are separate bits, so it is not enough that the driver's is set; the
  // three others must be clear as well.
  if (!Has(s, sb::CorrectionDriver) || Has(s, sb::CorrectionOff) || Has(s, sb::CorrectionInkSimulation) ||
      Has(s, sb::CorrectionSystem))
    return false;
  if (Has(s, sb::ColourMatchPreset)) return false;
  // The mask limits the test to the simulation number; the other bits of ColorOption1 have no say.
  // ColorOption2 is treated alike.
  if ((ReadField(s, SETTINGS_FIELD(ColorOption1)) & sb::InkSimulationMask) != kInkSimulationDefault) return false;
  if ((ReadField(s, SETTINGS_FIELD(ColorOption2)) & sb::MonitorSimulationMask) != kMonitorSimulationDefault) return false;
  return true;
}

}  // namespace

// The answer is false only when everything in the chain holds: quality by default resolution or no
// printer language, the model's StrictQuality bit, a setup record, and a default resolution record
// with a Count of 1. The model bit is thus a condition for the relaxed answer, and without setup
// data the answer is strict.
bool CDMConstraint::StrictQuality() {
  const ModelRecord* model = printerData_ ? printerData_->GetModelInfo() : nullptr;
  const SetupData* setup = printerData_ ? printerData_->GetSetupData() : nullptr;
  const bool relaxed =
      (ModelHas(model, mb::QualityByDefaultResolution) ||
       (setup && ReadField(setup, SetupField::PdlId) == PdlLanguage::None)) &&
      ModelHas(model, mb::StrictQuality) && setup &&
      [&] {
        // The lambda stands last in the chain because it reads setup, which the term before it has
        // just tested.
        const ModelCapabilityRecord* r = DefaultResolutionOf(ReadField(setup, SetupField::PdlId));
        return r && modelrec::Value(r, dr::Count) == 1;
      }();
  return !relaxed;
}

// The resolution must be 600 dpi and not fine on every model. Models with ResolutionHigh are then
// judged by their own resolution code and the rest by the DEVMODE. The caller must have tested
// printerData_.
bool CDMConstraint::ResolutionAtDefault(const DEVMODEW* devmode, const DriverSettingsRecord* s, bool bothDpi) {
  const ModelRecord* model = printerData_->GetModelInfo();
  if (ReadField(s, SETTINGS_FIELD(ResolutionX)) != kDefaultDpi || Has(s, sb::ResolutionFine)) return false;
  if (ModelHas(model, mb::ResolutionHigh))
    return ReadField(s, SETTINGS_FIELD(ModelResolutionCode)) ==
           modelrec::Value(model, FieldElement(modelrec::Model::ResolutionCodeItems, kDefaultResolutionCode));
  const bool quality = devmode->dmPrintQuality == static_cast<short>(kDefaultDpi);
  const bool y = devmode->dmYResolution == static_cast<short>(kDefaultDpi);
  // With dmPrintQuality 600 and dmYResolution 1200 the strict form fails and the loose one passes.
  // ImagingFeatureKeepsOn asks for both, RestoreDefaultResolution for either.
  return bothDpi ? (quality && y) : (quality || y);
}

// Shared by ResolveRecord60000 and ResolveRecord60003, which test printerData_ and the model
// before calling. A single setting away from its default gives false, and the caller then switches
// its feature off.
bool CDMConstraint::ImagingFeatureKeepsOn(const DEVMODEW* devmode, const DriverSettingsRecord* s) {
  const ModelRecord* model = printerData_->GetModelInfo();
  // A missing or short watermark record counts as no watermark; only an Enabled value of 1 stands
  // in the way.
  const DevmodePrivateRecord* watermark = FindDevModeRecord(devmode, watermarkblock::kId, 0);
  if (watermark && watermark->dwLength >= watermarkblock::Enabled.end() &&
      ReadField(watermark, watermarkblock::Enabled) == 1)
    return false;
  if (!ResolutionAtDefault(devmode, s, true)) return false;
  const int32_t mode = ReadField(s, SETTINGS_FIELD(DefaultPrintQuality));
  // Custom quality has its own dpi in ResolutionY, which must be 600 too. In the other modes that
  // field is not looked at.
  if (mode == kQualityCustom && ReadField(s, SETTINGS_FIELD(ResolutionY)) != kDefaultDpi) return false;
  if (Has(s, sb::QualityFlag) || DimPrint(s) != 0) return false;
  // Together with the test of ResolutionY, strict quality accepts only custom at 600 dpi, while
  // the relaxed form accepts any mode.
  if (StrictQuality() && mode != kQualityCustom) return false;
  if (!ImagingAtDefaults(s)) return false;
  // Both parts must hold for the feature to go: a colour class and a reproduction code from the
  // two lists. Either one alone does no harm.
  return !(OneOf(modelrec::ColourClass(model), kCorrectionClasses) &&
           OneOf(ReadField(s, SETTINGS_FIELD(ColorReprod)), kCorrectionCodes));
}

// Takes quality, resolution and dim print from the printer's default DEVMODE once a feature is
// off. With byDefaultCodes the model's default resolution record says what a quality mode means,
// otherwise a fixed rule does. Without settings in the default DEVMODE nothing changes.
void CDMConstraint::RestoreDefaultResolution(DEVMODEW* devmode, DriverSettingsRecord* s, bool byDefaultCodes) {
  DEVMODEW* stored = printerData_->GetPrinterDefaultDevMode();
  const DriverSettingsRecord* d = stored ? FindSettingsRecord(PrivatePartOfW(stored)) : nullptr;
  if (!d) return;
  const bool strict = StrictQuality();
  const int32_t mode = ReadField(s, SETTINGS_FIELD(DefaultPrintQuality));
  // Replaces only settings that still stand where the feature needs them. With 1200 dpi in the
  // settings, for instance, the function returns here and leaves that choice alone.
  if (!ResolutionAtDefault(devmode, s, false) || Has(s, sb::QualityFlag) || DimPrint(s) != 0 ||
      !((strict && mode == kQualityCustom && ReadField(s, SETTINGS_FIELD(ResolutionY)) == kDefaultDpi) ||
        (!strict && mode != kQualityCustom)))
    return;
  const SetupData* setup = printerData_->GetSetupData();
  const ModelCapabilityRecord* r = setup ? DefaultResolutionOf(ReadField(setup, SetupField::PdlId)) : nullptr;
  const int32_t storedMode = ReadField(d, SETTINGS_FIELD(DefaultPrintQuality));
  // A stored mode that is unset names no quality, so the model's own default quality takes its
  // place.
  const int32_t next = storedMode == kQualityUnset ? static_cast<int32_t>(modelrec::Value(r, dr::DefaultQuality)) : storedMode;
  WriteField(s, SETTINGS_FIELD(DefaultPrintQuality), next);
  uint32_t dpi = ReadField(s, SETTINGS_FIELD(ResolutionX));
  bool fine = Has(s, sb::ResolutionFine);
  if (byDefaultCodes && next >= kQualityHigh && next <= kQualityDraft) {
    const uint16_t code = modelrec::Value(r, next == kQualityHigh    ? dr::HighQuality
                                             : next == kQualityProof ? dr::Proof
                                                                     : dr::Draft);
    // Codes from 4 up have no entry in the two tables. For them dpi and fine keep the values read
    // from the settings above.
    if (code < 4) {
      dpi = kCodeDpi[code];
      fine = kCodeFine[code];
    }
    Put(s, sb::QualityFlag, ReadBit(d, sb::QualityFlag));
    SetDimPrint(s, DimPrint(d));
  } else if (next == kQualityHigh || next == kQualityProof || next == kQualityDraft) {
    // Without the model's codes high is 1200 dpi, proof 600 fine and draft 600 with dim print at
    // level 1. Proof and draft differ here only in the fine flag and the dim print level.
    dpi = next == kQualityHigh ? 1200 : 600;
    fine = next == kQualityProof;
    Put(s, sb::QualityFlag, true);
    SetDimPrint(s, next == kQualityDraft ? kDimPrintDraft : 0);
  } else if (next == kQualityCustom) {
    // Custom quality carries its own resolution, enhancement and dim print, so all of them come
    // from the custom fields of the default settings.
    dpi = ReadField(d, SETTINGS_FIELD(ResolutionY));
    fine = ReadField(d, SETTINGS_FIELD(CustomResolutionFlag)) != 0;
    Put(s, sb::QualityFlag, ReadField(d, SETTINGS_FIELD(ResolutionEnhancement)) != 0);
    SetDimPrint(s, ReadField(d, SETTINGS_FIELD(DimPrintChoice)));
  }
  WriteField(s, SETTINGS_FIELD(ResolutionX), dpi);
  Put(s, sb::ResolutionFine, fine);
  // The settings and both dpi fields of the DEVMODE get the same value, since ResolutionAtDefault
  // reads all three.
  devmode->dmPrintQuality = static_cast<short>(dpi);
  devmode->dmYResolution = static_cast<short>(dpi);
  // Finds the code for the new pair, so that 600 fine gives 1 and plain 600 gives 2. A dpi outside
  // the table leaves the code as it was.
  for (uint16_t code = 0; code < 4; ++code)
    if (kCodeDpi[code] == dpi && kCodeFine[code] == fine) {
      ApplyResolutionCode(s, code);
      WriteField(s, SETTINGS_FIELD(ResolutionCode), code);
      break;
    }
  // The custom fields are copied whatever mode was chosen. This must stay below the early return,
  // whose test reads ResolutionY from the settings as they were.
  WriteField(s, SETTINGS_FIELD(ResolutionY), ReadField(d, SETTINGS_FIELD(ResolutionY)));
  WriteField(s, SETTINGS_FIELD(CustomResolutionFlag), ReadField(d, SETTINGS_FIELD(CustomResolutionFlag)));
  WriteField(s, SETTINGS_FIELD(ResolutionEnhancement), ReadField(d, SETTINGS_FIELD(ResolutionEnhancement)));
  WriteField(s, SETTINGS_FIELD(DimPrintChoice), ReadField(d, SETTINGS_FIELD(DimPrintChoice)));
  if (ModelHas(printerData_->GetModelInfo(), mb::ResolutionHigh)) AnswerDpi(devmode, s);
}

// The feature of this record needs a plain layout besides the imaging defaults: one page per
// sheet, no scaling, no booklet and no poster. If anything differs, the feature gives way and the
// other settings stay.
void CDMConstraint::ResolveRecord60000(DEVMODEW* devmode) {
  DriverSettingsRecord* s = Settings(devmode);
  DevmodePrivateRecord* record = FindDevModeRecord(devmode, securityselection::kId, 0);
  if (!s || !printerData_ || !printerData_->GetModelInfo() || !RecordOn(record, securityselection::On)) return;
  const uint32_t zoom = ReadField(s, SETTINGS_FIELD(PrintSizeFlags));
  const uint32_t x = (zoom >> sb::PrintSizeXShift) & sb::PrintSizePercentMask;
  const uint32_t y = (zoom >> sb::PrintSizeYShift) & sb::PrintSizePercentMask;
  const DevmodePrivateRecord* poster = FindDevModeRecord(devmode, posterblock::kId, 0);
  // A missing record, or one too short for a layout, counts as no poster.
  const bool posterOff = !poster || poster->dwLength < posterblock::Layout.end() ||
                         ReadField(poster, posterblock::Layout) == posterblock::kOneByOne;
  // When the print size is not simply the paper, the smaller percentage must be exactly 100: 102
  // and 100 pass, 102 and 94 do not.
  const bool keeps = ReadField(s, SETTINGS_FIELD(NupPages)) == 1 && Has(s, sb::GutterNoReduce) &&
                     (Has(s, sb::PrintSizeIsPaper) || std::min(x, y) == 100) &&
                     ReadField(s, SETTINGS_FIELD(ScalingPercent)) == 100 && !Has(s, sb::BookletOn) && posterOff &&
                     ImagingFeatureKeepsOn(devmode, s);
  if (keeps) return;
  WriteField(record, securityselection::On, 0u);
  // Passing false applies the fixed meaning of the quality modes; ResolveRecord60003 passes true
  // and uses the model's codes.
  RestoreDefaultResolution(devmode, s, false);
}

// Unlike the feature of record 60000 this one sets no conditions on the layout, so the imaging
// test alone decides.
void CDMConstraint::ResolveRecord60003(DEVMODEW* devmode) {
  DriverSettingsRecord* s = Settings(devmode);
  DevmodePrivateRecord* record = FindDevModeRecord(devmode, securityblock::kId, 0);
  if (!s || !printerData_ || !printerData_->GetModelInfo() || !RecordOn(record, securityblock::On)) return;
  if (ImagingFeatureKeepsOn(devmode, s)) return;
  WriteField(record, securityblock::On, 0u);
  RestoreDefaultResolution(devmode, s, true);
}

// Goes the opposite way to the two functions above: it changes the settings towards what
// ImagingFeatureKeepsOn asks for, and leaves the feature records alone.
void CDMConstraint::ResetImagingDefaults(DEVMODEW* devmode) {
  DriverSettingsRecord* s = Settings(devmode);
  const ModelRecord* model = printerData_ ? printerData_->GetModelInfo() : nullptr;
  if (!s || !model) return;
  DevmodePrivateRecord* watermark = FindDevModeRecord(devmode, watermarkblock::kId, 0);
  // Writes only where Enabled is 1, the one value that the test in ImagingFeatureKeepsOn objects
  // to.
  if (watermark && watermark->dwLength >= watermarkblock::Enabled.end() &&
      ReadField(watermark, watermarkblock::Enabled) == 1)
    WriteField(watermark, watermarkblock::Enabled, 0);
  Put(s, sb::QualityFlag, false);
  SetDimPrint(s, 0);
  // Code 2 is 600 dpi, not fine, the pair that ResolutionAtDefault looks for.
  ApplyResolutionCode(s, kDefaultResolutionCode);
  WriteField(s, SETTINGS_FIELD(ResolutionCode), kDefaultResolutionCode);
  settingsmodel::ResetImagingColour(s);
  // The system's own colour management is switched off in the DEVMODE, in step with the colour
  // reset just made in the settings.
  devmode->dmICMMethod = DMICMMETHOD_NONE;

  const SetupData* setup = printerData_->GetSetupData();
  if (StrictQuality()) {
    // Strict quality is accepted only as custom at 600 dpi, so the mode and its custom fields are
    // set together.
    WriteField(s, SETTINGS_FIELD(DefaultPrintQuality), kQualityCustom);
    WriteField(s, SETTINGS_FIELD(ResolutionY), kDefaultDpi);
    WriteField(s, SETTINGS_FIELD(CustomResolutionFlag), uint8_t{0});
    WriteField(s, SETTINGS_FIELD(ResolutionEnhancement), uint8_t{0});
    WriteField(s, SETTINGS_FIELD(DimPrintChoice), uint8_t{0});
  } else if (const ModelCapabilityRecord* r = setup ? DefaultResolutionOf(ReadField(setup, SetupField::PdlId)) : nullptr) {
    const int32_t mode = ReadField(s, SETTINGS_FIELD(DefaultPrintQuality));
    // Any mode other than the first three is answered with the custom code, so the range has to be
    // tested before the call, as the condition below does.
    const auto codeOf = [&](int32_t m) {
      return modelrec::Value(r, m == kQualityHigh    ? dr::HighQuality
                                : m == kQualityProof ? dr::Proof
                                : m == kQualityDraft ? dr::Draft
                                                     : dr::Custom);
    };
    // A mode that already means code 2 is kept. Otherwise the first one that does is taken, from
    // high to custom: with codes 0, 1 and 2 for high, proof and draft, proof changes to draft. If
    // none matches, the mode stays.
    if (mode < kQualityHigh || mode > kQualityCustom || codeOf(mode) != kDefaultResolutionCode) {
      for (int32_t m = kQualityHigh; m <= kQualityCustom; ++m)
        if (codeOf(m) == kDefaultResolutionCode) {
          WriteField(s, SETTINGS_FIELD(DefaultPrintQuality), m);
          break;
        }
    }
  } else {
    // With no default resolution record there is nothing to match a mode against, so the quality
    // is left unset.
    WriteField(s, SETTINGS_FIELD(DefaultPrintQuality), kQualityUnset);
  }
  // Comes after the resolution code and the quality mode are final, since it is handed the
  // settings as they now stand.
  AnswerDpi(devmode, s);
  settingsmodel::ResetColourOnlyReproduction(s, modelrec::ColourClass(model));
}
