/*
 * Edits the colour fields of the driver's settings record in place, through typed field
 * descriptors, and keeps no state outside that record. Partial changes go through SetColourMasked,
 * which preserves the neighbouring bits, while several resets write whole fields and so drop them.
 * The small setters are combined into larger operations: forcing monochrome, leaving the system's
 * colour correction, repairing stored values and restoring defaults. A null record is accepted
 * throughout: nothing is written, and the functions that answer return a fixed value.
 */
#include "fsmain/SettingsModelColour.h"

#include <iterator>
#include <type_traits>

#include "printerdata/RecordField.h"

namespace settingsmodel {
namespace {

namespace SB = SettingsBit;

constexpr auto kColourModeField = SETTINGS_FIELD(ColorMode);
constexpr auto kColourFlagsField = SETTINGS_FIELD(ColorFlags);
constexpr auto kCorrectField = SETTINGS_FIELD(ColorCorrect);
constexpr auto kCorrectExtraField = SETTINGS_FIELD(ColorCorrectExtra);
constexpr auto kInkField = SETTINGS_FIELD(ColorOption1);
constexpr auto kMonitorField = SETTINGS_FIELD(ColorOption2);
constexpr auto kReproductionField = SETTINGS_FIELD(ColorReprod);
constexpr auto kProfileField = SETTINGS_FIELD(ColorProfileChoice);

// The first values of the imaging defaults.
constexpr uint32_t kAdjustKindDefault = SB::ColourAdjustHueSaturation;
// ResetAdjustment in ColourAdjustment.cpp also puts this field to 2 but picks colour balance as
// the method, whereas the defaults here pick hue and saturation.
constexpr uint32_t kAdjustListDefault = 2;
constexpr uint16_t kTemperatureDefault = 3;  // 6500 K
constexpr int32_t kPrimariesDefault[7] = {640, 330, 300, 600, 150, 60, 22};  // six chromaticities, gamma 2.2
constexpr uint16_t kSimulationDefault = 1;
constexpr int32_t kPrimaryLast = 65535;
// The highest simulation kinds RepairSimulations leaves alone, both inclusive.
constexpr uint16_t kInkSimulationLast = 4, kMonitorSimulationLast = 6;
// ResetColourOnlyReproduction puts these reproduction values back to 0 for colour classes 4 to 6;
// other classes keep them.
constexpr uint16_t kColourOnlyReproductions[] = {21, 100};

// Replaces only the bits in mask; value bits outside it are dropped, so callers need not trim.
// With a stored 0x0035, value 0x0012 and mask 0x000F the result is 0x0032. The cast is needed
// because 16-bit operands are promoted to int.
template <class T>
void SetColourMasked(void* settings, TypedField<T> field, T value, T mask) {
  if (!settings) return;
  WriteField(settings, field, static_cast<T>((ReadField(settings, field) & ~mask) | (value & mask)));
}

// The field comes from the bit descriptor itself, so this writes to whichever 16-bit field the bit
// belongs to; SetColourOption checks that before calling.
void PutColourFlag(void* settings, FieldBit<uint16_t> bit, bool on) {
  SetColourMasked<uint16_t>(settings, bit.field, on ? bit.mask : 0, bit.mask);
}

bool ColourOnlyClass(uint32_t colourClass) { return colourClass >= 4 && colourClass <= 6; }

}  // namespace

// A null record reads as mode 0, which a caller cannot tell from a stored 0.
uint16_t ColourMode(const void* settings) {
  return settings ? static_cast<uint16_t>(ReadField(settings, kColourModeField) & SB::ColourModeMask) : 0;
}

void SetColourMode(void* settings, uint16_t mode) { SetColourMasked<uint16_t>(settings, kColourModeField, mode, SB::ColourModeMask); }

void ClearInvalidColourMode(void* settings) {
  if (settings && ReadBit(settings, SB::ColourModeInvalid)) SetColourMode(settings, 0);
}

void SetColourFlags(void* settings, uint16_t value, uint16_t mask) { SetColourMasked(settings, kColourFlagsField, value, mask); }

// An option that lives in a field other than ColorFlags is ignored without notice, which keeps
// this entry point from changing unrelated settings.
void SetColourOption(void* settings, FieldBit<uint16_t> option, bool on) {
  if (option.field.offset == kColourFlagsField.offset) PutColourFlag(settings, option, on);
}

// The two flags are set and cleared together here, as are the pairs in ChooseFourBits and
// ChooseGloss. SetColourOption can change one flag of a pair alone, so use these functions where
// the pair has to agree.
void ChooseGreyOption(void* settings, bool on) {
  PutColourFlag(settings, SB::ColourOptionGrey, on);
  PutColourFlag(settings, SB::ColourOption11, on);
}

void ChooseFourBits(void* settings, bool on) {
  PutColourFlag(settings, SB::ColourOptionFourBits, on);
  PutColourFlag(settings, SB::ColourOption12, on);
}

void ChooseGloss(void* settings, bool on) {
  PutColourFlag(settings, SB::ColourOptionGloss, on);
  PutColourFlag(settings, SB::ColourOption13, on);
}

void SetPrintGreys(void* settings, bool on) {
  SetColourMasked<uint32_t>(settings, SB::PrintGreys.field, on ? SB::PrintGreys.mask : 0, SB::PrintGreys.mask);
}

// Sets monochrome mode, then adjusts the option flags by colour class, and last drops the system's
// correction if it was chosen. For class 5 without option 12, for example, grey and gloss go off,
// four bits and mono go on, and the stored option 12 stays as it was.
void ForceMonochrome(void* settings, uint32_t colourClass, bool withOption12) {
  if (!settings) return;
  SetColourMode(settings, kColourModeMonochrome);
  // A zero here takes option 12 out of both the value and the mask below, so the stored bit
  // survives.
  const uint16_t option12 = withOption12 ? SB::ColourOption12.mask : 0;
  const uint16_t grey = SB::ColourOptionGrey.mask, four = SB::ColourOptionFourBits.mask, gloss = SB::ColourOptionGloss.mask;
  // Classes 2, 4 and 6 lose all the listed options, class 5 keeps four bits on, and any other
  // class only loses Mclr2.
  if (colourClass == 2 || colourClass == 4 || colourClass == 6)
    SetColourFlags(settings, 0, static_cast<uint16_t>(grey | four | option12 | gloss));
  else if (colourClass == 5)
    SetColourFlags(settings, static_cast<uint16_t>(four | option12), static_cast<uint16_t>(grey | four | option12 | gloss));
  else
    PutColourFlag(settings, SB::ColourOptionMclr2, false);
  PutColourFlag(settings, SB::ColourOptionMono, true);
  LeaveSystemCorrection(settings, colourClass);
}

// Unlike ForceMonochrome, this leaves the grey, four-bit and gloss options as they are and
// switches to the driver's correction whatever was chosen before.
void TicketMonochrome(void* settings, uint32_t colourClass) {
  if (!settings) return;
  SetColourMode(settings, kColourModeMonochrome);
  PutColourFlag(settings, SB::ColourOptionMono, true);
  UseDriverCorrection(settings);
  ResetColourOnlyReproduction(settings, colourClass);
}

void SetCorrectionFlags(void* settings, uint32_t value, uint32_t mask) { SetColourMasked(settings, kCorrectField, value, mask); }

void SetMonitorSimulationOn(void* settings, bool on) {
  SetColourMasked<uint32_t>(settings, kCorrectExtraField, on ? SB::MonitorSimulationOn.mask : 0, SB::MonitorSimulationOn.mask);
}

// The correction replaces the whole group of correction bits, so an earlier choice cannot remain
// set beside the new one. The monitor simulation switch is in a separate field and needs its own
// write.
void ChooseCorrection(void* settings, uint32_t correction, bool monitorSimulation) {
  if (!settings) return;
  SetCorrectionFlags(settings, correction, SB::CorrectionBitsMask);
  SetMonitorSimulationOn(settings, monitorSimulation);
}

void UseDriverCorrection(void* settings) { ChooseCorrection(settings, SB::CorrectionDriver.mask, false); }

// The stored value is read once, before the loop, so writing 0 does not affect the later
// comparison. Reproductions other than 21 and 100 are kept.
void ResetColourOnlyReproduction(void* settings, uint32_t colourClass) {
  if (!settings || !ColourOnlyClass(colourClass)) return;
  const uint16_t reproduction = ReadField(settings, kReproductionField);
  for (uint16_t r : kColourOnlyReproductions)
    if (reproduction == r) WriteField(settings, kReproductionField, uint16_t{0});
}

// Answers true only when the system's correction was chosen and has been replaced; otherwise the
// record is untouched, including a reproduction of 21 or 100.
bool LeaveSystemCorrection(void* settings, uint32_t colourClass) {
  if (!settings || !ReadBit(settings, SB::CorrectionSystem)) return false;
  UseDriverCorrection(settings);
  ResetColourOnlyReproduction(settings, colourClass);
  return true;
}

void SetReproduction(void* settings, uint16_t reproduction) {
  if (settings) WriteField(settings, kReproductionField, reproduction);
}

void SetInkSimulation(void* settings, uint16_t kind) {
  SetColourMasked<uint16_t>(settings, kInkField, kind, static_cast<uint16_t>(SB::InkSimulationMask));
}

void SetMonitorSimulation(void* settings, uint16_t kind) {
  SetColourMasked<uint16_t>(settings, kMonitorField, kind, static_cast<uint16_t>(SB::MonitorSimulationMask));
}

// Compares and replaces the whole fields, not just their simulation bits. An ink value of 4 stays
// and 5 becomes 1; a monitor value of 6 stays and 7 becomes 1.
void RepairSimulations(void* settings) {
  if (!settings) return;
  if (ReadField(settings, kInkField) > kInkSimulationLast) WriteField(settings, kInkField, kSimulationDefault);
  if (ReadField(settings, kMonitorField) > kMonitorSimulationLast) WriteField(settings, kMonitorField, kSimulationDefault);
}

void SetGreyAdjustment(void* settings, int16_t brightness, int16_t contrast) {
  SetGreyBrightness(settings, brightness);
  SetGreyContrast(settings, contrast);
}

void SetGreyBrightness(void* settings, int16_t brightness) {
  if (settings) WriteField(settings, SETTINGS_FIELD(GrayscaleA), brightness);
}

void SetGreyContrast(void* settings, int16_t contrast) {
  if (settings) WriteField(settings, SETTINGS_FIELD(GrayscaleB), contrast);
}

// The mask is shifted along with the value, so a temperature too large for its bits is cut off
// instead of spilling into its neighbours.
void SetColourTemperature(void* settings, uint16_t temperature) {
  SetColourMasked<uint16_t>(settings, kProfileField, static_cast<uint16_t>(temperature << SB::ColourTemperatureShift),
                            static_cast<uint16_t>(SB::ColourTemperatureMask << SB::ColourTemperatureShift));
}

void SetColourProfile(void* settings, uint16_t temperature, uint16_t monitorPreset) {
  SetColourTemperature(settings, temperature);
  SetColourMasked<uint16_t>(settings, kProfileField, monitorPreset, static_cast<uint16_t>(SB::MonitorPresetMask));
}

// Indexes 0 to 5 are the chromaticities and 6 is the gamma; a larger index is ignored. The value
// is not range-checked here, which is left to RepairColourPrimaries.
void SetColourPrimary(void* settings, size_t index, int32_t value) {
  if (settings && index < std::size(kPrimariesDefault)) WriteField(settings, SETTINGS_ELEMENT(ColorProfilePrimaries, index), value);
}

// Writes the whole profile field, so the monitor preset is cleared too. ResetImagingColour changes
// only the temperature and keeps the preset.
void ResetColourProfile(void* settings) {
  if (!settings) return;
  WriteField(settings, kProfileField, static_cast<uint16_t>(kTemperatureDefault << SB::ColourTemperatureShift));
  for (size_t i = 0; i < std::size(kPrimariesDefault); ++i) SetColourPrimary(settings, i, kPrimariesDefault[i]);
}

// Stops at the first value outside 0 to 65535, sets it to 0 (not to its default) and answers
// false. With -5 at index 1 and 70000 at index 2, the first call repairs index 1, the second index
// 2, and the third answers true if the rest are in range.
bool RepairColourPrimaries(void* settings) {
  if (!settings) return true;
  for (size_t i = 0; i < std::size(kPrimariesDefault); ++i) {
    const int32_t value = ReadField(settings, SETTINGS_ELEMENT(ColorProfilePrimaries, i));
    if (value < 0 || value > kPrimaryLast) {
      SetColourPrimary(settings, i, 0);
      return false;
    }
  }
  return true;
}

// Overwrites whole fields, so bits outside the chosen values are lost. The monochrome lock also
// leaves no correction bit set and both simulations at 0. The monitor simulation switch in
// ColorCorrectExtra is not touched.
void ResetColour(void* settings, bool monochromeLock, uint32_t colourClass, bool colourFlagsRule) {
  if (!settings) return;
  WriteField(settings, kColourModeField, monochromeLock ? kColourModeMonochrome : kColourModeColour);
  WriteField(settings, kCorrectField, monochromeLock ? 0u : SB::CorrectionDriver.mask);
  const uint16_t simulation = monochromeLock ? 0 : kSimulationDefault;
  WriteField(settings, kInkField, simulation);
  WriteField(settings, kMonitorField, simulation);
  uint16_t flags = 0;
  if (monochromeLock)
    flags = colourClass == 5 ? static_cast<uint16_t>(SB::ColourOptionFourBits.mask | SB::ColourOptionMono.mask)
                             : SB::ColourOptionMono.mask;
  else if (colourFlagsRule)
    flags = SB::ColourOptionFourBits.mask;
  // Added with or without the lock: class 5 under the lock with this rule ends with four bits,
  // mono and option 12 set.
  if (colourFlagsRule) flags |= SB::ColourOption12.mask;
  WriteField(settings, kColourFlagsField, flags);
}

// Only the driver, off and ink simulation bits of the correction are replaced, so its other bits
// survive, whereas every colour flag is cleared.
void ResetColourChoices(void* settings) {
  if (!settings) return;
  SetColourMode(settings, kColourModeColour);
  SetCorrectionFlags(settings, SB::CorrectionDriver.mask,
                     SB::CorrectionDriver.mask | SB::CorrectionOff.mask | SB::CorrectionInkSimulation.mask);
  SetMonitorSimulationOn(settings, false);
  SetInkSimulation(settings, kSimulationDefault);
  SetMonitorSimulation(settings, kSimulationDefault);
  WriteField(settings, kColourFlagsField, uint16_t{0});
}

// Resets the imaging adjustments but leaves the colour mode and the option flags alone, so a
// monochrome choice survives.
void ResetImagingColour(void* settings) {
  if (!settings) return;
  SetGreyAdjustment(settings, 0, 0);
  WriteField(settings, SETTINGS_FIELD(ColorAdjHue), 0.0f);
  // The count is taken from the record's own array type, so the loop follows a change of its
  // length.
  for (size_t i = 0; i < std::extent_v<decltype(DriverSettingsFields::ColorAdjValues)>; ++i)
    WriteField(settings, SETTINGS_ELEMENT(ColorAdjValues, i), 0.0f);
  SetColourMasked<uint32_t>(settings, SETTINGS_FIELD(ColorAdjFlags), kAdjustKindDefault,
                      SB::ColourAdjustKindMask | (SB::ColourAdjustDetailMask << SB::ColourAdjustDetailShift));
  WriteField(settings, SETTINGS_FIELD(ColorAdjListId), kAdjustListDefault);
  WriteField(settings, SETTINGS_FIELD(ColorAdj), 0);
  SetColourTemperature(settings, kTemperatureDefault);
  for (size_t i = 0; i < std::size(kPrimariesDefault); ++i) SetColourPrimary(settings, i, kPrimariesDefault[i]);
  UseDriverCorrection(settings);
  SetInkSimulation(settings, kSimulationDefault);
  SetMonitorSimulation(settings, kSimulationDefault);
}

}  // namespace settingsmodel
