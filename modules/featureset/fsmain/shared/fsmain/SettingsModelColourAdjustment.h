// The settings model's colour adjustment: the preset the user or a PrintTicket chooses, the
// adjustment's method, hue detail and preview sample, and its values, as the adjustment
// dialogs, the colour presets, the Imaging tab, the PrintTicket reader and the record's
// defaults and checks set them. scripts/check-settings-writes.py refuses a write of these
// fields anywhere else. The settings are the driver's private settings record given as its
// bytes; on a null record every operation writes nothing and a check answers false.
//
// ColorAdjFlags +552: bits 0-1 the method (1 the colour balance of the channels, 3 hue,
// lightness, contrast and saturation), bits 2-4 the hue detail, bits 5-31 other settings';
// ColorAdjListId +556: the preview's sample kind; ColorAdjHue +560: the hue rotation in
// degrees; ColorAdjValues +564 to +611: the twelve values (SettingsBit::ColourAdjust*
// indexes); ColorAdj +612: the chosen preset's id (0 none, 1-3 a preset). The imaging
// defaults of these fields are the colour group's (ResetImagingColour).
//
//   operation                    reads                        writes
//   ---------------------------  ---------------------------  --------------------------------------
//   ChooseAdjustmentPreset       -                            ColorAdj
//   TicketAdjustmentMethod       ColorAdj                     ColorAdj (1 where it was 0),
//                                                             ColorAdjFlags bits 0-1
//   SetAdjustmentMethod          -                            ColorAdjFlags bits 0-1
//   ApplyAdjustment              -                            ColorAdjFlags bits 0-4, ColorAdjListId,
//                                                             ColorAdjHue, ColorAdjValues
//   SetAdjustmentHue             -                            ColorAdjHue
//   SetAdjustmentValue           -                            one of ColorAdjValues
//   ClearAdjustmentValues        -                            ColorAdjHue, ColorAdjValues (0)
//   TakeAdjustmentChoice         the other record's ColorAdj, ColorAdj, ColorAdjListId
//                                ColorAdjListId
//   SaveAdjustment               the five fields              -
//   RestoreAdjustment            -                            the five fields (whole)
//   ResetAdjustment              -                            ColorAdjFlags (1), ColorAdjListId (2)
//   RepairAdjustment             ColorAdjListId, ColorAdjHue, ColorAdjListId (0 above 65535),
//                                ColorAdjValues, ColorAdj     ColorAdj (0 outside 0-3)
#pragma once

#include <cstddef>
#include <cstdint>

#include "fsmain/DriverSettingsLayout.h"

namespace settingsmodel {

// The number of the adjustment's values (ColorAdjValues).
constexpr size_t kAdjustmentValues = 12;

// The five fields as they stand, to put back when a dialog is cancelled.
struct AdjustmentState {
  uint32_t flags = 0;
  uint32_t sampleKind = 0;
  float hue = 0;
  float values[kAdjustmentValues] = {};
  int32_t preset = 0;
};

// The preset chosen (0 none); its values are the caller's to apply.
void ChooseAdjustmentPreset(void* settings, int32_t preset);

// A PrintTicket's adjustment method (1 or 3): the first preset where none was chosen, and the
// method in bits 0-1 (the detail and the other bits stay).
void TicketAdjustmentMethod(void* settings, uint32_t method);

// The method in bits 0-1; the detail and the other bits stay.
void SetAdjustmentMethod(void* settings, uint32_t method);

// A preset's adjustment copied in: its method (bits 0-1) and hue detail (bits 2-4) with bits
// 5-31 kept, its sample kind, its hue rotation in whole degrees and its twelve values as they
// are, bit for bit.
void ApplyAdjustment(void* settings, uint32_t method, uint32_t hueDetail, uint32_t sampleKind, int32_t hueDegrees,
                     const float (&values)[kAdjustmentValues]);

// The hue rotation in degrees.
void SetAdjustmentHue(void* settings, float degrees);
// One of the twelve values; another index writes nothing.
void SetAdjustmentValue(void* settings, size_t index, float value);
// No preset's values: the hue rotation and the twelve values 0.
void ClearAdjustmentValues(void* settings);

// The preset and the sample kind of another record (the printer's defaults); a null record
// gives nothing.
void TakeAdjustmentChoice(void* settings, const void* from);

// The five fields, bit for bit; a null record gives the zero state.
AdjustmentState SaveAdjustment(const void* settings);
void RestoreAdjustment(void* settings, const AdjustmentState& state);

// The record's first adjustment: method 1 with no detail and no other bits, sample kind 2. The
// hue, the values and the preset are left to the zeroed record.
void ResetAdjustment(void* settings);

// The record's check of the adjustment: a sample kind above 65535 becomes 0 and fails; a hue
// outside -180 to 180 or a value outside -10 to 10 (or one not a number) fails; a preset
// outside 0 to 3 then becomes 0. Nothing after the first failure is repaired.
bool RepairAdjustment(void* settings);

}  // namespace settingsmodel
