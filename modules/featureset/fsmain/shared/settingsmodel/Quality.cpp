/*
 * Restores the print-quality fields of a settings block from a defaults block when they hold the
 * exact 600 dpi pattern that Imposed recognises, and copies the imaging fields whether or not it
 * matched. GiveBackPrintQuality tests first and writes afterwards, since its writes change the
 * very fields the test reads. The quality picks a resolution and fine mode, and those two then
 * pick the model's own resolution code. Where a DEVMODE is given, its resolution members are kept
 * in step with the settings.
 */
#include "fsmain/SettingsModelQuality.h"

#include <cstring>
#include <type_traits>

#include "printerdata/ModelRecordLayout.h"
#include "printerdata/RecordField.h"
#include "win/devmode.h"

namespace settingsmodel {
namespace {

namespace SB = SettingsBit;
namespace MF = modelrec::Model;
namespace DR = modelrec::DefaultResolution;

constexpr uint32_t kImposedDpi = 600;
constexpr int32_t kCustomQuality = 3;
constexpr int32_t kUnsetQuality = -1;
constexpr int32_t kRecordModes = 3;  // quality modes 0-2 take the default-resolution record's codes
// The resolution choices 0-3: their resolution and fine mode.
constexpr uint16_t kChoices = 4;
constexpr uint32_t kDpiOfChoice[kChoices] = {1200, 600, 600, 300};
constexpr bool kFineOfChoice[kChoices] = {false, true, false, false};
constexpr uint16_t kLastDevModeChoice = 2;  // 300 dpi leaves the DEVMODE's resolutions
constexpr uint32_t kDimPrintBits = SB::DimPrintMask << SB::DimPrintShift;
constexpr uint32_t kAdjustFlagsBits = SB::ColourAdjMethodMask | (SB::ColourAdjHueTargetMask << SB::ColourAdjHueTargetShift);
constexpr uint16_t kTemperatureBits = SB::ColourTemperatureMask << SB::ColourTemperatureShift;
// The quality classes of dmPrintQuality, the model's item of each, first match first.
constexpr struct {
  TypedField<uint16_t> item;
  short quality;
} kQualityClasses[] = {{MF::ResolutionHighItem, DMRES_HIGH},
                       {MF::ResolutionMediumItem, DMRES_MEDIUM},
                       {MF::ResolutionLowItem, DMRES_LOW},
                       {MF::ResolutionDraftItem, DMRES_DRAFT}};

// The field descriptor carries offset and type, so the same field is read from one block and
// written at the same place in the other.
template <class T>
void Take(void* to, const void* from, TypedField<T> field) {
  WriteField(to, field, ReadField(from, field));
}
// Merges only the masked bits and leaves the neighbours sharing the word: to 1010, from 0101 and
// mask 0011 give 1001.
template <class T>
void TakeBits(void* to, const void* from, TypedField<T> field, T mask) {
  WriteField(to, field, static_cast<T>((ReadField(to, field) & ~mask) | (ReadField(from, field) & mask)));
}
void PutBit(void* settings, FieldBit<uint32_t> bit, bool on) {
  const uint32_t value = ReadField(settings, bit.field);
  WriteField(settings, bit.field, on ? (value | bit.mask) : (value & ~bit.mask));
}
// Takes the level unshifted and masks it before shifting, so higher bits of the argument can't
// spill into other flags. That lets a caller pass a whole flags word that was merely shifted down.
void PutDimPrint(void* settings, uint32_t level) {
  constexpr auto kFlags = SETTINGS_FIELD(SettingFlags);
  WriteField(settings, kFlags, (ReadField(settings, kFlags) & ~kDimPrintBits) | ((level & SB::DimPrintMask) << SB::DimPrintShift));
}
uint16_t ChoiceItem(const ModelRecord* model, uint16_t choice) {
  return modelrec::Value(model, FieldElement(MF::ResolutionCodeItems, choice));
}

// True only when every sign of the pattern is present: 600 dpi with the quality, fine and
// dim-print bits clear and both lock fields zero. A single difference means the settings keep
// their quality.
bool Imposed(const void* s, const ModelRecord* model, bool customMode, const DEVMODEW* devmode) {
  if (ReadField(s, SETTINGS_FIELD(ResolutionX)) != kImposedDpi || ReadBit(s, SB::QualityFlag) ||
      ReadBit(s, SB::ResolutionFine) || (ReadField(s, SETTINGS_FIELD(SettingFlags)) & kDimPrintBits) != 0 ||
      ReadField(s, kSettingsLockByte900) != 0 || ReadField(s, kSettingsLockOpenedInApplication) != 0)
    return false;
  const int32_t quality = ReadField(s, SETTINGS_FIELD(DefaultPrintQuality));
  // In custom mode the quality must be 3 and ResolutionY must be 600 as well; outside it, any
  // quality but 3 passes.
  if (customMode ? (quality != kCustomQuality || ReadField(s, SETTINGS_FIELD(ResolutionY)) != kImposedDpi)
                 : quality == kCustomQuality)
    return false;
  // With this model bit the stored code must equal the model's item for choice 2, plain 600 dpi.
  // Without it the evidence has to come from the DEVMODE, so a null one means not imposed.
  if (modelrec::Value(model, modelrec::ModelBit::ResolutionHigh.field) & modelrec::ModelBit::ResolutionHigh.mask)
    return ReadField(s, SETTINGS_FIELD(ModelResolutionCode)) == ChoiceItem(model, 2);
  return devmode && (devmode->dmPrintQuality == static_cast<short>(kImposedDpi) ||
                     devmode->dmYResolution == static_cast<short>(kImposedDpi));
}

// The imaging fields of the colour group, each the default's.
void TakeImaging(void* s, const void* d) {
  Take(s, d, SETTINGS_FIELD(GrayscaleA));
  Take(s, d, SETTINGS_FIELD(GrayscaleB));
  constexpr auto kHue = SETTINGS_FIELD(ColorAdjHue);
  constexpr auto kValues = SETTINGS_FIELD(ColorAdjValues);
  // Guarantees that the two fields adjoin, so the single move below covers both without touching
  // anything between them.
  static_assert(kValues.offset == kHue.end());
  std::memmove(FieldBytes(s, kHue), FieldBytes(d, kHue), kValues.end() - kHue.offset);
  TakeBits(s, d, SETTINGS_FIELD(ColorAdjFlags), kAdjustFlagsBits);
  Take(s, d, SETTINGS_FIELD(ColorAdj));
  TakeBits(s, d, SETTINGS_FIELD(ColorProfileChoice), kTemperatureBits);
  for (size_t i = 0; i < std::extent_v<decltype(DriverSettingsFields::ColorProfilePrimaries)>; ++i)
    Take(s, d, SETTINGS_ELEMENT(ColorProfilePrimaries, i));
  TakeBits(s, d, SETTINGS_FIELD(ColorCorrect), SB::CorrectionBitsMask);
  TakeBits(s, d, SB::ColourMatchPreset.field, SB::ColourMatchPreset.mask);
  TakeBits(s, d, SETTINGS_FIELD(ColorOption1), static_cast<uint16_t>(SB::InkSimulationMask));
  TakeBits(s, d, SETTINGS_FIELD(ColorOption2), static_cast<uint16_t>(SB::MonitorSimulationMask));
  Take(s, d, SETTINGS_FIELD(ColorReprod));
}

}  // namespace

// Returns whether the quality was restored, not whether anything was written: imaging fields are
// copied even on false. With null settings, defaults or model, nothing is written;
// defaultResolution and devmode may be null.
bool GiveBackPrintQuality(void* settings, const void* defaults, const ModelRecord* model,
                          const ModelCapabilityRecord* defaultResolution, bool customMode, DEVMODEW* devmode) {
  if (!settings || !defaults || !model) return false;
  const bool imposed = Imposed(settings, model, customMode, devmode);
  if (imposed) {
    void* s = settings;
    const void* d = defaults;
    int32_t quality = ReadField(d, SETTINGS_FIELD(DefaultPrintQuality));
    // An unset default of -1 falls back to the record's quality; without a record it stays -1, and
    // neither branch below applies.
    if (quality == kUnsetQuality && defaultResolution)
      quality = modelrec::Value(defaultResolution, DR::DefaultQuality);
    WriteField(s, SETTINGS_FIELD(DefaultPrintQuality), quality);
    // For quality 0-2 the record supplies a choice. Choice 1 gives 600 dpi with fine on and 600 in
    // both DEVMODE members; choice 3 gives 300 dpi and leaves the DEVMODE alone. A choice of 4 or
    // more would overrun the tables, so it is skipped.
    if (quality >= 0 && quality < kRecordModes && defaultResolution) {
      const uint16_t choice = modelrec::Value(defaultResolution, DR::QualityModeKind(static_cast<size_t>(quality)));
      if (choice < kChoices) {
        WriteField(s, SETTINGS_FIELD(ResolutionX), kDpiOfChoice[choice]);
        PutBit(s, SB::ResolutionFine, kFineOfChoice[choice]);
        if (devmode && choice <= kLastDevModeChoice) {
          devmode->dmPrintQuality = static_cast<short>(kDpiOfChoice[choice]);
          devmode->dmYResolution = static_cast<short>(kDpiOfChoice[choice]);
        }
        PutBit(s, SB::QualityFlag, ReadBit(d, SB::QualityFlag));
        PutDimPrint(s, ReadField(d, SETTINGS_FIELD(SettingFlags)) >> SB::DimPrintShift);
      }
    } else if (quality == kCustomQuality) {
      // The default's ResolutionY holds the custom dpi and becomes the active ResolutionX. The
      // fine, quality and dim-print values likewise come from their custom counterparts, not from
      // the bits used for modes 0-2.
      const uint32_t custom = ReadField(d, SETTINGS_FIELD(ResolutionY));
      WriteField(s, SETTINGS_FIELD(ResolutionX), custom);
      PutBit(s, SB::ResolutionFine, ReadBit(d, SB::CustomResolutionFine));
      PutBit(s, SB::QualityFlag, ReadBit(d, SB::CustomQualityFlag));
      PutDimPrint(s, ReadField(d, SETTINGS_FIELD(DimPrintChoice)));
      if (devmode) {
        devmode->dmPrintQuality = static_cast<short>(custom);
        devmode->dmYResolution = static_cast<short>(custom);
      }
    }
    // Reads back what the branches left, so this works even if neither ran. 600 dpi without fine
    // finds choice 2, with fine choice 1; a pair outside the tables, such as a custom 400 dpi,
    // leaves both codes unchanged.
    const uint32_t dpi = ReadField(s, SETTINGS_FIELD(ResolutionX));
    const bool fine = ReadBit(s, SB::ResolutionFine);
    for (uint16_t choice = 0; choice < kChoices; ++choice) {
      if (kDpiOfChoice[choice] != dpi || kFineOfChoice[choice] != fine) continue;
      WriteField(s, SETTINGS_FIELD(ModelResolutionCode), ChoiceItem(model, choice));
      WriteField(s, SETTINGS_FIELD(ResolutionCode), choice);
      break;
    }
    Take(s, d, SETTINGS_FIELD(ResolutionY));
    Take(s, d, SETTINGS_FIELD(CustomResolutionFlag));
    Take(s, d, SETTINGS_FIELD(ResolutionEnhancement));
    Take(s, d, SETTINGS_FIELD(DimPrintChoice));
    // Must follow the code lookup above, because it compares the new ModelResolutionCode. A match
    // replaces the dpi in dmPrintQuality with a DMRES_ class, while dmYResolution keeps its value.
    if (devmode && (modelrec::Value(model, modelrec::ModelBit::ResolutionHigh.field) &
                    modelrec::ModelBit::ResolutionHigh.mask)) {
      const uint16_t item = ReadField(s, SETTINGS_FIELD(ModelResolutionCode));
      for (const auto& c : kQualityClasses)
        if (item == modelrec::Value(model, c.item)) {
          devmode->dmPrintQuality = c.quality;
          break;
        }
    }
  }
  TakeImaging(settings, defaults);
  return imposed;
}

}  // namespace settingsmodel
