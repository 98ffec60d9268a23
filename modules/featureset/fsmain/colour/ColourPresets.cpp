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
    if (!list.Add(id, n.values, n.method, n.hueTarget, n.sampleKind, n.curve))
      debugmsg::Failure("colourpresets::Load", "a neutral preset cannot be added");
  }
  return false;
}

SettingsMirror::SettingsMirror(const DriverSettingsFields* settings) {
  if (!settings) return;
  m_taken = true;
  m_flags = settings->ColorAdjFlags;
  m_sampleKind = settings->ColorAdjListId;
  m_hue = settings->ColorAdjHue;
  std::memcpy(m_values, settings->ColorAdjValues, sizeof m_values);
  m_id = settings->ColorAdj;
}

void SettingsMirror::Restore(DriverSettingsFields* settings) const {
  if (!m_taken || !settings) return;
  settings->ColorAdjFlags = m_flags;
  settings->ColorAdjListId = m_sampleKind;
  settings->ColorAdjHue = m_hue;
  std::memcpy(settings->ColorAdjValues, m_values, sizeof m_values);
  settings->ColorAdj = m_id;
}

}  // namespace colourpresets
