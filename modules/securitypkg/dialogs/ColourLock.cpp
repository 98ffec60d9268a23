/*
 * Decides from the model, the Setup data and the document whether the lock applies, and rewrites
 * the document's colour settings when asked; the caller joins the two steps.
 */
#include "dialogs/ColourLock.h"

#include "fsmain/DriverSettingsLayout.h"
#include "fsmain/SettingsModelColour.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/SetupDataLayout.h"

namespace securitycolour {

// A null argument means the lock does not bind.
bool LockBinds(const ModelRecord* model, const SetupData* setup, const DriverSettingsRecord* settings) {
  return model && ReadBit(model, modelrec::ModelBit::ColourDevice) && setup &&
         ReadBit(setup, SetupUiFlag::MonochromeLock) && settings && ReadField(settings, kSettingsColourLockLifted) == 0;
}

void ForceBlackAndWhite(DriverSettingsRecord* settings, const ModelRecord* model) {
  if (!settings) return;
  const uint32_t colourClass = model ? modelrec::ColourClass(model) : 0;
  settingsmodel::SetColourMode(settings, settingsmodel::kColourModeMonochrome);
  (void)settingsmodel::LeaveSystemCorrection(settings, colourClass);  // nothing to leave is fine
  uint16_t off = SettingsBit::ColourOptionGrey.mask | SettingsBit::ColourOption11.mask;
  // Class 5 keeps these two settings. A null model counts as class 0, so there they are switched
  // off.
  if (colourClass != 5) off |= SettingsBit::ColourOptionFourBits.mask | SettingsBit::ColourOption12.mask;
  settingsmodel::SetColourFlags(settings, 0, off);
}

}  // namespace securitycolour
