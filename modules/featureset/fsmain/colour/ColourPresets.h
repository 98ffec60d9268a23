// The colour presets the adjustment dialog and the panel's sample work with: whether the model
// offers presets, and the printer's stored presets or, when none are stored (or every stored
// entry was refused), the four neutral ones.
#pragma once

#include <cstdint>

#include "colour/ColourList.h"
#include "fsmain/DriverSettingsLayout.h"
#include "fsmain/SettingsModelColourAdjustment.h"
#include "printerdata/DataTypes.h"

class CApiPrinterData;

namespace colourpresets {

constexpr int32_t kPresetCount = 4;  // ids 0-3

// True for the colour classes 2, 4, 5, 6 and 7 of the model record.
bool Offered(const ModelRecord* model);
// A preset of that id with no adjustment: the HLS method, no hue moved, the third sample
// picture and the default curve.
CColorListEntry Neutral(int32_t id);
// Clears the list and loads the stored presets; without any, the neutral presets 0-3. True
// when the stored ones were loaded.
bool Load(CApiPrinterData* printer, CColorList& list);

// The preset mirror of a settings record (ColorAdjFlags to ColorAdj) as it was when taken, for
// a dialog that is not confirmed to put back.
class SettingsMirror {
 public:
  explicit SettingsMirror(const DriverSettingsFields* settings);
  void Restore(DriverSettingsFields* settings) const;

 private:
  bool m_taken = false;
  settingsmodel::AdjustmentState m_state;
};

}  // namespace colourpresets
