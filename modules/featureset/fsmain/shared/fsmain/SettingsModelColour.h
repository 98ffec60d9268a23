// The settings model's colour mode: the colour mode and what the colour rules set with it, the
// options of ColorFlags, the colour correction and its simulations, the colour reproduction,
// printing greys, the grey adjustment, the custom monitor simulation's profile, and the colour
// adjustment's first values where a rule resets them together with the correction (the
// adjustment's own operations are SettingsModelColourAdjustment.h's).
// scripts/check-settings-writes.py refuses a write of these bits and fields anywhere else. The settings are the driver's private settings record
// given as its bytes; on a null record every operation writes nothing, and a read answers
// colour (0), no system correction left, the primaries in range.
//
// ColorMode +408 bits 0-2: the colour mode (0 colour, 1 quick CMY, 2 monochrome, 3 custom;
// bit 2 set is no accepted mode, ColourModeInvalid); ColorFlags +428: the options (bits 0-2,
// ColourOptionGrey with ColourOption11, ColourOptionFourBits with ColourOption12,
// ColourOptionGloss with ColourOption13, ColourOptionMono, ColourOptionMclr2, ColourOption14);
// ColorCorrect +412 bits 0-3: CorrectionDriver, CorrectionOff, CorrectionInkSimulation,
// CorrectionSystem; ColorCorrectExtra +420 bit 0: ColourMatchPreset, also
// MonitorSimulationOn; ColorOption1 +416 bits 0-2: the ink simulation; ColorOption2 +424 bits
// 0-3: the monitor simulation; ColorReprod +678: the colour reproduction; SettingFlags bit 30:
// PrintGreys; GrayscaleA +486 and GrayscaleB +488: the grey adjustment of a monochrome job (its
// brightness and contrast); ColorProfileChoice +616: the monitor definition (bits 0-3) and the
// colour temperature (bits 4-7) of the custom monitor simulation, with its primaries at +620
// (six chromaticities and the gamma). The colour class is the model's (modelrec::ColourClass).
//
//   operation                  reads                                writes
//   -------------------------  -----------------------------------  -----------------------------------
//   ColourMode                 ColorMode bits 0-2                   -
//   SetColourMode              -                                    ColorMode bits 0-2
//   ClearInvalidColourMode     ColourModeInvalid                    ColorMode bits 0-2 (0)
//   SetColourFlags             -                                    the ColorFlags bits of a mask
//   SetColourOption            -                                    one ColorFlags bit
//   ChooseGreyOption           -                                    ColourOptionGrey, ColourOption11
//   ChooseFourBits             -                                    ColourOptionFourBits, ColourOption12
//   ChooseGloss                -                                    ColourOptionGloss, ColourOption13
//   SetPrintGreys              -                                    PrintGreys
//   ForceMonochrome            the colour class, CorrectionSystem,  ColorMode bits 0-2 (2), ColorFlags
//                              ColorReprod                          by class, ColourOptionMono; as
//                                                                   LeaveSystemCorrection
//   TicketMonochrome           the colour class, ColorReprod        ColorMode bits 0-2 (2),
//                                                                   ColourOptionMono, correction
//                                                                   (driver), ColourMatchPreset (off),
//                                                                   ColorReprod
//   SetCorrectionFlags         -                                    the ColorCorrect bits of a mask
//   SetMonitorSimulationOn     -                                    ColourMatchPreset
//   ChooseCorrection           -                                    ColorCorrect bits 0-3,
//                                                                   ColourMatchPreset
//   UseDriverCorrection        -                                    ColorCorrect bits 0-3 (driver),
//                                                                   ColourMatchPreset (off)
//   ResetColourOnlyReproduction  the colour class, ColorReprod      ColorReprod (0)
//   LeaveSystemCorrection      CorrectionSystem, the colour class,  as UseDriverCorrection and
//                              ColorReprod                          ResetColourOnlyReproduction
//   SetReproduction            -                                    ColorReprod
//   SetInkSimulation           -                                    ColorOption1 bits 0-2
//   SetMonitorSimulation       -                                    ColorOption2 bits 0-3
//   RepairSimulations          ColorOption1, ColorOption2           ColorOption1, ColorOption2 (1)
//   ResetColour                the lock, the colour class, the      ColorMode, ColorCorrect,
//                              model's ColourFlagsRule              ColorOption1, ColorOption2,
//                                                                   ColorFlags (all whole)
//   ResetColourChoices         -                                    ColorMode bits 0-2 (0), ColorCorrect
//                                                                   bits 0-2 (driver), ColourMatchPreset
//                                                                   (off), simulations 1, ColorFlags 0
//   SetGreyAdjustment          -                                    GrayscaleA, GrayscaleB
//   SetGreyBrightness          -                                    GrayscaleA
//   SetGreyContrast            -                                    GrayscaleB
//   SetColourTemperature       -                                    ColorProfileChoice bits 4-7
//   SetColourProfile           -                                    ColorProfileChoice bits 0-7
//   SetColourPrimary           -                                    one of ColorProfilePrimaries
//   ResetColourProfile         -                                    ColorProfileChoice (whole),
//                                                                   ColorProfilePrimaries
//   RepairColourPrimaries      ColorProfilePrimaries                the first one out of range (0)
//   ResetImagingColour         ColorAdjFlags, ColorProfileChoice    GrayscaleA, GrayscaleB, ColorAdjHue,
//                                                                   ColorAdjValues, ColorAdjFlags bits
//                                                                   0-4, ColorAdjListId, ColorAdj,
//                                                                   ColorProfileChoice bits 4-7,
//                                                                   ColorProfilePrimaries; as
//                                                                   UseDriverCorrection; simulations 1
//
// The colour reproductions 21 (the system's correction) and 100 (no correction) are colour ones
// on the models of colour classes 4 to 6: they mean nothing once the driver corrects, and
// ResetColourOnlyReproduction turns them back to 0 there.
#pragma once

#include <cstddef>
#include <cstdint>

#include "fsmain/DriverSettingsLayout.h"

namespace settingsmodel {

// The colour modes of ColorMode bits 0-2.
constexpr uint16_t kColourModeColour = 0;
constexpr uint16_t kColourModeQuickCmy = 1;
constexpr uint16_t kColourModeMonochrome = 2;
constexpr uint16_t kColourModeCustom = 3;

// ---- Reads ----

uint16_t ColourMode(const void* settings);

// ---- The colour mode and its options ----

// The mode in bits 0-2; the other bits stay.
void SetColourMode(void* settings, uint16_t mode);
// A mode with bit 2 set is none the driver accepts: bits 0-2 become 0 (colour).
void ClearInvalidColourMode(void* settings);
// The bits of mask in ColorFlags become those of value; the others stay.
void SetColourFlags(void* settings, uint16_t value, uint16_t mask);
// One bit of ColorFlags; a bit of another field is left alone.
void SetColourOption(void* settings, FieldBit<uint16_t> option, bool on);
// The grey option with its companion bit 11.
void ChooseGreyOption(void* settings, bool on);
// Four bits a pixel (clear: two) with its companion bit 12.
void ChooseFourBits(void* settings, bool on);
// The gloss with its companion bit 13.
void ChooseGloss(void* settings, bool on);
void SetPrintGreys(void* settings, bool on);

// Monochrome forced by a lock or a rule: mode 2; on colour classes 2, 4 and 6 the grey, four-bit
// and gloss options off, on class 5 four bits on and grey and gloss off, on the others Mclr2
// off; ColourOptionMono on; and a system correction left for the driver's
// (LeaveSystemCorrection). withOption12 turns ColourOption12 with the four bits, as the sheets
// and the printer data's rule do; the settings locks leave it.
void ForceMonochrome(void* settings, uint32_t colourClass, bool withOption12);

// The PrintTicket reader's monochrome: mode 2 and ColourOptionMono, the driver's correction
// whatever correction was chosen (UseDriverCorrection), and the colour-only reproductions reset.
void TicketMonochrome(void* settings, uint32_t colourClass);

// ---- The colour correction ----

// The bits of mask in ColorCorrect become those of value; the others stay.
void SetCorrectionFlags(void* settings, uint32_t value, uint32_t mask);
// ColorCorrectExtra bit 0: the monitor simulation (the colour-matching preset) is in force.
void SetMonitorSimulationOn(void* settings, bool on);
// A correction chosen: ColorCorrect bits 0-3 become correction (CorrectionBitsMask), and the
// monitor simulation is on or off.
void ChooseCorrection(void* settings, uint32_t correction, bool monitorSimulation);
// The driver's own correction in place of the others, no colour-matching preset.
void UseDriverCorrection(void* settings);
// On colour classes 4 to 6 the reproductions 21 and 100 become 0.
void ResetColourOnlyReproduction(void* settings, uint32_t colourClass);
// A system correction (CorrectionSystem) becomes the driver's (UseDriverCorrection) with the
// colour-only reproductions reset; true when it was one.
bool LeaveSystemCorrection(void* settings, uint32_t colourClass);
void SetReproduction(void* settings, uint16_t reproduction);
// The ink simulation (ColorOption1 bits 0-2) and the monitor simulation (ColorOption2 bits 0-3);
// the other bits stay.
void SetInkSimulation(void* settings, uint16_t kind);
void SetMonitorSimulation(void* settings, uint16_t kind);
// An ink simulation above 4 or a monitor simulation above 6 (the whole word) becomes 1.
void RepairSimulations(void* settings);

// ---- The grey adjustment and the custom monitor simulation ----

// The index of the gamma among the primaries (after the six chromaticities).
constexpr size_t kColourGamma = 6;

void SetGreyAdjustment(void* settings, int16_t brightness, int16_t contrast);
void SetGreyBrightness(void* settings, int16_t brightness);
void SetGreyContrast(void* settings, int16_t contrast);
// The colour temperature (bits 4-7); the monitor definition and bits 8-15 stay.
void SetColourTemperature(void* settings, uint16_t temperature);
// The colour temperature and the monitor definition; bits 8-15 stay.
void SetColourProfile(void* settings, uint16_t temperature, uint16_t monitorPreset);
// One of the seven primaries (0-5 the chromaticities, kColourGamma the gamma); another index
// writes nothing.
void SetColourPrimary(void* settings, size_t index, int32_t value);
// The record's first profile: 6500 K, no monitor definition, bits 8-15 clear, the standard
// primaries with gamma 2.2.
void ResetColourProfile(void* settings);
// Whether every primary lies in 0 to 65535; the first one that does not becomes 0.
bool RepairColourPrimaries(void* settings);

// ---- The first values ----

// The record's first colour settings: with the monochrome lock mode 2, no correction bits and
// no simulation, and ColourOptionMono (with four bits on colour class 5); without it colour, the
// driver's correction and the first simulations, and four bits where the model's
// ColourFlagsRule asks for them; ColourOption12 whenever it does. Every field is written whole.
void ResetColour(void* settings, bool monochromeLock, uint32_t colourClass, bool colourFlagsRule);

// A language without colour choices: colour mode 0, the driver's correction (bits 0-2), no
// preset, the first simulations, no options.
void ResetColourChoices(void* settings);

// The imaging defaults of the colour: no grey adjustment, the adjustment block zero, the
// adjustment kind hue, saturation, lightness and contrast (3) with no detail, sample list 2, no
// preset, the 6500 K colour temperature with the standard primaries and gamma 2.2, the
// driver's correction and the first simulations.
void ResetImagingColour(void* settings);

}  // namespace settingsmodel
