// The record parts of the Basic tab's restore of the printer's defaults.
#include "fsmain/SettingsModel.h"
#include "fsmain/SettingsModelJobStorage.h"
#include "tabs/basic/BasicDefaults.h"

#include "controlsets/RuleHelpers.h"
#include "fsmain/SettingsModelPaper.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/SetupDataLayout.h"

namespace basicrules {

namespace {

// The universal paper ids: the custom-size slots below this one, Letter and A4.
constexpr uint16_t kFirstPaperId = 21, kLetterId = 380, kA4Id = 385;
// Compared with the language passed to RestorePrintSizeDefault: this one gets Letter when the
// defaults name no paper, and any other gets A4.
constexpr uint16_t kUsEnglish = 1033;
// The part of the booklet word that a restore takes from the defaults, the switch and the binding.
// The remaining bits, such as the fold count, keep their current values.
constexpr uint16_t kBookletRestoredBits =
    static_cast<uint16_t>(SettingsBit::BookletOn.mask | (SettingsBit::BookletBindingMask << SettingsBit::BookletBindingShift));

template <class B>
void CopyBit(const DriverSettingsFields* from, DriverSettingsFields* to, B bit) {
  rules::Put(to, bit, rules::On(from, bit));
}

// Needs both the policy in the setup data and the forced bit in the settings. Without setup data
// nothing counts as forced.
bool ForcedNupHolds(const SetupData* setup, const DriverSettingsFields* current) {
  return setup && ReadField(setup, SetupField::PolicyOn) != 0 && rules::On(current, SettingsBit::PagesPerSheetForced);
}

// The pages-per-sheet value may come back unless the forced value already holds.
bool MayRestoreNup(const SetupData* setup, const DriverSettingsFields* current) {
  // With 4 pages forced, a current value of 4 needs no restore, while a current value of 2 does,
  // and RestoreNup then writes the forced 4.
  return !ForcedNupHolds(setup, current) || current->NupPages != current->PolicyNupPages;
}

// The forced number wins over the default, but borders and page order come from the defaults
// either way. SetNupPages leaves the cells-turned bit alone, so a caller that wants it restored
// copies it separately.
void RestoreNup(const DriverSettingsFields* defaults, DriverSettingsFields* current) {
  settingsmodel::SetNupPages(current, rules::On(current, SettingsBit::PagesPerSheetForced) ? current->PolicyNupPages : defaults->NupPages);
  CopyBit(defaults, current, SettingsBit::NupBorders);
  settingsmodel::SetPageOrder(current, defaults->NupOrder);
}

// The last paper of an id, or -1.
int LastPaperWithId(const std::vector<uint16_t>& ids, uint16_t id) {
  // The decrement sits in the condition so that the unsigned index never passes below 0; an empty
  // list goes straight to -1.
  for (size_t i = ids.size(); i-- > 0;)
    if (ids[i] == id) return static_cast<int>(i);
  return -1;
}

}  // namespace

void RestoreLayoutDefaults(const DriverSettingsFields* d, const uint8_t* finisher, SetupData* setup,
                           DriverSettingsFields* c) {
  if (!d || !c) return;
  settingsmodel::SetPaperListOption(c, rules::On(d, SettingsBit::PaperListOption));
  if (!rules::On(c, SettingsBit::DuplexForced)) WriteField(c, kSettingsDuplexToRestore, ReadField(d, kSettingsDuplexToRestore));
  // Must come before the next test, which reads LongPaperFlag again.
  if (rules::On(c, SettingsBit::PagesPerSheetForced) && c->LongPaperFlag) settingsmodel::SetLongPaper(c, false);
  if (c->LongPaperFlag || d->LongPaperFlag) {
    if (MayRestoreNup(setup, c)) RestoreNup(d, c);
    settingsmodel::RestoreJobStorage(c, rules::On(d, SettingsBit::JobStorageOn), rules::On(d, SettingsBit::JobStorageAltOn),
                                     settingsmodel::JobStorageMode(d));
  }
  if (rules::On(c, SettingsBit::BookletOn) && rules::Copy(finisher, modelrec::Finisher::Saddle)) {
    // The booklet test above has to be made before this call, which may turn the current booklet
    // off; the rest of the block still runs then.
    settingsmodel::SetBookletFlags(c, d->BookletFlags, kBookletRestoredBits);
    if (!rules::On(c, SettingsBit::DuplexForced)) settingsmodel::SetDuplexOn(c, rules::On(d, SettingsBit::DuplexOn));
    // Duplex gives the edge without the binding's high bits and SetDuplexEdge keeps those of the
    // current record, so only the edge itself is restored.
    settingsmodel::SetDuplexEdge(c, settingsmodel::Duplex(d).edge);
    if (MayRestoreNup(setup, c)) {
      RestoreNup(d, c);
      // Follows RestoreNup because it reads the number just written, which may be the forced one:
      // 4 switches the option on and 1 switches it off.
      rules::Put(setup, ZpdlOption::PagesPerSheetOn, c->NupPages != 1);
      CopyBit(d, c, SettingsBit::CellsTurned);
    }
    CopyBit(d, c, SettingsBit::StapleOn);
  }
}

void RestorePrintSizeDefault(bool universal, const std::vector<uint16_t>& paperIds, uint16_t language,
                             const SetupData* setup, DriverSettingsFields* d, DriverSettingsFields* c) {
  if (!d || !c) return;
  if (!universal) {
    // The default size is held back only when pages per sheet is forced and the default is a long
    // paper.
    if (!(ForcedNupHolds(setup, c) && d->LongPaperFlag)) settingsmodel::SetPrintSize(c, d->PrintSizeIndex);
    return;
  }
  // Remembered now, because the next line replaces the code and the last block still has to know.
  const bool none = d->UniversalPaperCode == kNoUniversalPaperId;
  if (none) settingsmodel::SetUniversalPaperCode(d, language == kUsEnglish ? kLetterId : kA4Id);
  // A code below 21 is a custom slot, counted on from the end of the paper list: with 30 papers,
  // code 2 gives index 32. Other codes start at index 0 and rely on the search that follows.
  settingsmodel::SetPrintSize(c, d->UniversalPaperCode < kFirstPaperId
                                     ? static_cast<uint16_t>(paperIds.size() + d->UniversalPaperCode)
                                     : uint16_t{0});
  // A paper in the list with this id overrides the index set above; if the id occurs at 3 and 8,
  // index 8 is taken. Without a match the earlier index stands.
  if (const int named = LastPaperWithId(paperIds, d->UniversalPaperCode); named >= 0)
    settingsmodel::SetPrintSize(c, static_cast<uint16_t>(named));
  settingsmodel::SetUniversalPaperCode(c, d->UniversalPaperCode);
  // The default that named no paper now names the chosen one, with its sizes and media type.
  if (none) {
    // Runs last because it takes the index that has just been settled in the current settings.
    settingsmodel::ChoosePaper(d, c->PrintSizeIndex);
    settingsmodel::SetMediaType(d, c->MediaTypeIndex);
  }
}

}  // namespace basicrules
