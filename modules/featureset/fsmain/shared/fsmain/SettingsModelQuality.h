// The settings model's print quality given back: a security watermark that is switched off
// leaves behind the 600-dpi quality it imposed, and the printer's default settings record
// holds what the user had before. scripts/check-settings-writes.py refuses a write of the
// colour group's fields this operation restores anywhere else. The settings are the driver's
// private settings record given as its bytes; on a null record, default or model it writes
// nothing.
//
// SettingFlags +16: QualityFlag (bit 4) and the DimPrint level (bits 20-23); ModelResolutionCode
// +406: the model's resolution item; ResolutionCode +524: the resolution choice 0-3;
// ResolutionFlags +528: ResolutionFine; ResolutionX +532: the resolution in dots per inch;
// ResolutionY +536: the custom quality's resolution; DefaultPrintQuality +540: the quality mode
// (0-2 the default-resolution record's modes, 3 custom, -1 unset); CustomResolutionFlag +548,
// ResolutionEnhancement +549, DimPrintChoice +550: the custom quality's fine mode, quality flag
// and DimPrint level; the bytes at +900 and +901 (kSettingsLockByte900,
// kSettingsLockOpenedInApplication). The imaging fields are SettingsModelColour.h's and
// SettingsModelColourAdjustment.h's: GrayscaleA, GrayscaleB, ColorAdjFlags bits 0-4, ColorAdjHue
// with ColorAdjValues, ColorAdj, ColorProfileChoice bits 4-7, ColorProfilePrimaries, ColorCorrect
// bits 0-3, ColorCorrectExtra bit 0, ColorOption1 bits 0-2, ColorOption2 bits 0-3, ColorReprod.
//
//   operation              reads                                        writes
//   ---------------------  -------------------------------------------  -------------------------------
//   GiveBackPrintQuality   the resolution fields above, the bytes at    when they are the imposed 600 dpi:
//                          +900 and +901, dmPrintQuality,               DefaultPrintQuality, ResolutionX,
//                          dmYResolution; model FlagsC ResolutionHigh   ResolutionFine, QualityFlag, the
//                          and its resolution items (+32 to +46); the   DimPrint level, ModelResolutionCode,
//                          default-resolution record's mode (+36) and   ResolutionCode, ResolutionY, +548 to
//                          codes (+38 to +42); the default's            +550, dmPrintQuality, dmYResolution;
//                          resolution and imaging fields                always the imaging fields
#pragma once

#include <cstdint>

#include "fsmain/DriverSettingsLayout.h"
#include "printerdata/DataTypes.h"

namespace settingsmodel {

// The print quality a security watermark imposed given back from the printer's default
// settings record (defaults). The settings count as imposed when they are 600 dpi without the
// fine mode, the quality flag, a DimPrint level or the bytes at +900 and +901, with the custom
// quality at 600 dpi when customMode (the custom quality mode is how the watermark imposes it)
// or any other quality mode when not, and, on a model whose dmPrintQuality names a quality
// class, the 600-dpi item chosen, on the others dmPrintQuality or dmYResolution 600. Then the
// default's quality mode returns (its unset -1 the default-resolution record's mode), with the
// record's resolution code for modes 0-2 (a code above 3 leaves the resolution) or the default's
// custom quality for mode 3, and the model's item and the choice that go with the resolution.
// Whether or not they were imposed, the imaging fields take the default's values. Answers
// whether the resolution was given back. defaultResolution may be null (no record).
bool GiveBackPrintQuality(void* settings, const void* defaults, const ModelRecord* model,
                          const ModelCapabilityRecord* defaultResolution, bool customMode, DEVMODEW* devmode);

}  // namespace settingsmodel
