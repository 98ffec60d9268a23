/*
 * Tells whether a model has colour presets, fills a list with the stored or the neutral ones, and
 * keeps a copy of the adjustment settings that can be put back. Load also returns false after
 * adding the neutral presets, so false alone does not mean an empty list.
 */
#include "colour/ColourPresets.h"

#include <cstring>

#include "colour/ColourListStore.h"
#include "printerdata/DebugMessage.h"
#include "printerdata/ModelRecordLayout.h"

namespace colourpresets {

namespace {
constexpr int32_t kPresetNeutralMethod = 3, kPresetNeutralHueTarget = 0, kPresetNeutralSampleKind = 2;
}  // namespace

bool Offered(const ModelRecord* model) {
  switch (modelrec::ColourClass(model)) {
    case 2: case 4: case 5: case 6: case 7: return true;
    default: return false;
  }
}

CColorListEntry Neutral(int32_t id) {
  return CColorListEntry(id, ColorAdjustValues{}, kPresetNeutralMethod, kPresetNeutralHueTarget, kPresetNeutralSampleKind,
                         CColorListEntry().curve);
}

bool Load(CApiPrinterData* printer, CColorList& list) {
  list.Clear();
  if (printer && ReadColorList(*printer, list) && !list.IsEmpty()) return true;
  list.Clear();
  for (int32_t id = 0; id < kPresetCount; ++id) {
    const CColorListEntry n = Neutral(id);
    // Add inserts after the entry it added last, so the ids run 0, 1, 2, 3 and the cursor ends on
    // the last.
    if (!list.Add(id, n.values, n.method, n.hueTarget, n.sampleKind, n.curve))
      debugmsg::Failure("colourpresets::Load", "a neutral preset cannot be added");
  }
  return false;
}

SettingsMirror::SettingsMirror(const DriverSettingsFields* settings) {
  if (!settings) return;
  m_taken = true;
  m_state = settingsmodel::SaveAdjustment(settings);
}

void SettingsMirror::Restore(DriverSettingsFields* settings) const {
  // A mirror made from null settings holds no state, so it restores nothing.
  if (!m_taken || !settings) return;
  settingsmodel::RestoreAdjustment(settings, m_state);
}

}  // namespace colourpresets
