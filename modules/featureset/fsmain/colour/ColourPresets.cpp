#include "colour/ColourPresets.h"

#include "colour/ColourListStore.h"
#include "printerdata/DebugMessage.h"
#include "printerdata/ModelRecordLayout.h"

namespace colourpresets {

namespace {
constexpr int32_t kNeutralMethod = 3, kNeutralHueTarget = 0, kNeutralSampleKind = 2;
}  // namespace

bool Offered(const ModelRecord* model) {
  switch (modelrec::ColourClass(model)) {
    case 2: case 4: case 5: case 6: case 7: return true;
    default: return false;
  }
}

CColorListEntry Neutral(int32_t id) {
  return CColorListEntry(id, ColorAdjustValues{}, kNeutralMethod, kNeutralHueTarget, kNeutralSampleKind,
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

}  // namespace colourpresets
