// The Basic tab's setting rules over the records.
#include "fsmain/SettingsModel.h"
#include "fsmain/SettingsModelColour.h"
#include "fsmain/SettingsModelJobStorage.h"
#include "tabs/basic/BasicRules.h"

#include "win/spooler.h"

#include <algorithm>
#include <string>

#include "tabs/basic/BasicIds.h"

#include "controlsets/RuleHelpers.h"
#include "fsmain/SettingsModelPaper.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/ModulePrivateRecordsLayout.h"
#include "printerdata/SetupDataLayout.h"

namespace basicrules {

using basictab::kColourModeMono;

namespace {

namespace MB = modelrec::ModelBit;

// Media code of transparencies (dmMediaType).
constexpr uint32_t kTransparency = 2;
// Output bin code of the saddle bin of the fold finishers.
constexpr uint16_t kSaddleBinCode = 34;
// Mailbox output bins: the one where the user picks the mailbox, and the mailboxes.
constexpr uint16_t kMailboxChoiceBin = 18;
constexpr uint32_t kMailboxBins[] = {26, 27, 61, 62};
// Job storage modes: collated in storage (1, 3), the two that never force collate (8, 9), the
// mode a long paper cannot keep (10) and the one it takes instead (1).
constexpr uint32_t kLongPaperStorageMode = 10;
constexpr uint32_t kLongPaperStorageReplacement = 1;
// The most copies a DEVMODE holds (dmCopies is a short), where the model states no maximum.
constexpr int kMostCopiesTyped = 0x7FFF;

bool FoldFinisherClass(const ModelRecord* model) {
  return rules::OneOf(rules::Model(model, modelrec::Model::FinisherClass), {3, 4, 5});
}

uint32_t StorageMode(const DriverSettingsFields* s) { return s->JobStorage & kJobStorageModeMask; }

}  // namespace

bool IsCollateForced(const CollateInputs& in) {
  const DriverSettingsFields* s = in.settings;
  if (!s) return false;
  const ModelRecord* model = in.model;
  if (in.driverHandlesPages) return true;
  if (rules::On(s, SettingsBit::StapleOn) || rules::On(s, SettingsBit::SeparationByOffset) ||
      rules::On(s, SettingsBit::SeparationByRotation))
    return true;
  if (!rules::Model(model, MB::DevicePageFeatures) && in.devmode && in.devmode->dmMediaType == kTransparency &&
      rules::On(s, SettingsBit::OhpInsertOn))
    return true;
  const bool poster = rules::On(s, SettingsBit::PosterOn);
  const bool storageOn = rules::On(s, SettingsBit::JobStorageOn);
  if ((rules::Model(model, MB::NormalJobStorage) && rules::On(in.setup, SetupFlag::RamDisk) && storageOn &&
       rules::OneOf(StorageMode(s), {1, 3})) ||
      poster)
    return true;
  if (rules::On(s, SettingsBit::BookletOn) || s->PrintPreview) return true;
  const bool saddle = in.finisher && ReadField(in.finisher, modelrec::Finisher::Saddle);
  if (FoldFinisherClass(model) && saddle && in.binCode == kSaddleBinCode) return true;
  if (!rules::Model(model, MB::JobStorageOffered) ||
      (!rules::Model(model, MB::CollatesItself) && !rules::On(in.setup, SetupFlag::StorageDevice)))
    return false;
  if (FoldFinisherClass(model) && storageOn && !rules::OneOf(StorageMode(s), {8, 9})) return true;
  if (rules::Model(model, MB::StorageCollateOff)) return false;
  return rules::On(in.setup, SetupFlag::PrimaryJobStorage) ? storageOn : rules::On(s, SettingsBit::JobStorageAltOn);
}

MailboxEffect MailboxEffectOf(uint16_t binCode) {
  for (uint32_t code : kMailboxBins)
    if (binCode == code) return MailboxEffect::kOn;
  return binCode == kMailboxChoiceBin ? MailboxEffect::kKeep : MailboxEffect::kOff;
}

bool OffersMailbox(const uint16_t* binCodes, int count) {
  for (int i = 0; i < count; ++i)
    if (MailboxEffectOf(binCodes[i]) != MailboxEffect::kOff) return true;
  return false;
}

bool ForceBlackAndWhite(const ModelRecord* model, const SetupData* setup, DriverSettingsFields* settings) {
  if (!settings || !rules::On(setup, SetupUiFlag::MonochromeLock)) return false;
  const uint16_t mode = settings->ColorMode & SettingsBit::ColourModeMask;
  if (mode == kColourModeMono) return false;
  settingsmodel::ForceMonochrome(settings, model ? modelrec::ColourClass(model) : 0, true);
  return true;
}

bool ResetColourCorrectionForMono(const ModelRecord* model, DriverSettingsFields* settings) {
  // Driver correction only, no colour-matching preset, and on the classes whose reproduction
  // values 21 and 100 are colour ones, the plain reproduction.
  return settings && settingsmodel::LeaveSystemCorrection(settings, model ? modelrec::ColourClass(model) : 0);
}

void ApplyLongPaper(DriverSettingsFields* s, uint32_t* posterGrid, LongPaperMemory* memory) {
  if (!s || !memory) return;
  if (posterGrid) *posterGrid = posterblock::kOneByOne;
  settingsmodel::SetPosterOn(s, false);
  settingsmodel::SetScalingPercent(s, 100);
  if (s->NupPages != 1) {
    WriteField(s, kSettingsSavedNupPages, s->NupPages);
    WriteField(s, kSettingsSavedNupBorders, uint32_t{rules::On(s, SettingsBit::NupBorders)});
    WriteField(s, kSettingsSavedNupOrder, s->NupOrder);
    memory->pagesPerSheetSaved = true;
  }
  settingsmodel::SetNupPages(s, 1);
  rules::Put(s, SettingsBit::BindingInForce, false);
  rules::Put(s, SettingsBit::Rotated, false);
  if (StorageMode(s) == kLongPaperStorageMode) {
    WriteField(s, kSettingsSavedStorageOn, uint32_t{rules::On(s, SettingsBit::JobStorageOn)});
    WriteField(s, kSettingsSavedStorageAltOn, uint32_t{rules::On(s, SettingsBit::JobStorageAltOn)});
    WriteField(s, kSettingsSavedStorageMode, StorageMode(s));
    settingsmodel::SetJobStorageMode(s, kLongPaperStorageReplacement);
    settingsmodel::StopJobStorage(s);
    memory->jobStorageSaved = true;
  }
  settingsmodel::SetLongPaper(s, true);
}

bool LeaveLongPaper(const SetupData* setup, DriverSettingsFields* s, LongPaperMemory* memory) {
  if (!s || !memory) return false;
  const bool restoreNup = rules::On(setup, kLockItemRestoreNup);
  const bool restoreStorage = rules::On(setup, kLockItemRestoreJobStorage);
  if (!restoreNup && !restoreStorage) {
    memory->pagesPerSheetSaved = memory->jobStorageSaved = false;
    return true;
  }
  if (restoreNup && memory->pagesPerSheetSaved) {
    settingsmodel::SetNupPages(s, ReadField(s, kSettingsSavedNupPages));
    settingsmodel::SetNupBorders(s, ReadField(s, kSettingsSavedNupBorders) != 0);
    settingsmodel::SetPageOrder(s, ReadField(s, kSettingsSavedNupOrder));
    memory->pagesPerSheetSaved = false;
  }
  if (restoreStorage && memory->jobStorageSaved) {
    settingsmodel::RestoreJobStorage(s, ReadField(s, kSettingsSavedStorageOn) != 0, ReadField(s, kSettingsSavedStorageAltOn) != 0,
                                     ReadField(s, kSettingsSavedStorageMode));
    memory->jobStorageSaved = false;
  }
  return false;
}

DuplexUnitFacts DuplexFactsOf(const ModelRecord* model, const SetupData* setup) {
  DuplexUnitFacts f;
  f.builtIn = rules::Model(model, MB::DuplexBuiltIn);
  f.installable = rules::Model(model, MB::DuplexOption);
  f.unitPresent = settingsmodel::DuplexUnitInstalled(model, setup);
  f.bookletRule = rules::Model(model, MB::BookletDevice);
  return f;
}

DuplexGroupState UpdateUnitDuplexGroup(const DuplexUnitFacts& f, DriverSettingsFields* s) {
  DuplexGroupState state;
  if (!s) return state;
  const bool present = f.builtIn || f.unitPresent;
  if (!f.builtIn && !f.installable) return state;
  state.shown = true;
  const bool usable = rules::On(s, SettingsBit::DuplexApplies);
  if (f.bookletRule) {
    const bool bookletAvailable = rules::On(s, SettingsBit::BookletBit1);
    if (present && usable && bookletAvailable) {
      state.enabled = true;
      if (rules::On(s, SettingsBit::DuplexOn)) {
        settingsmodel::SetBookletOn(s, false);
        return state;
      }
      if (!rules::On(s, SettingsBit::BookletOn)) return state;
      state.enabled = false;
    } else if (present && usable) {
      state.enabled = true;
      settingsmodel::SetBookletOn(s, false);
      return state;
    } else if (!bookletAvailable) {
      settingsmodel::SetDuplexOn(s, false);
      settingsmodel::SetBookletOn(s, false);
      return state;
    }
  } else if (present && usable) {
    state.enabled = true;
    return state;
  }
  settingsmodel::SetDuplexOn(s, false);
  return state;
}

DuplexKind DuplexKindOf(const ModelRecord* model) {
  if (rules::Model(model, modelrec::ModelBit::ManualDuplex)) return DuplexKind::kManual;
  if (rules::Model(model, modelrec::ModelBit::CustomSizeDuplex)) return DuplexKind::kBooklet;
  return DuplexKind::kUnit;
}

DuplexGroupView UpdateManualDuplexGroup(DriverSettingsFields* s) {
  DuplexGroupView view;
  if (!s) return view;
  view.shown = view.optionShown = true;
  if (!rules::On(s, SettingsBit::DuplexApplies)) {
    settingsmodel::SetManualDuplex(s, false);
    return view;
  }
  view.enabled = true;
  view.checked = rules::On(s, SettingsBit::ManualDuplex);
  view.optionEnabled = view.checked;
  view.optionChecked = view.checked && rules::On(s, SettingsBit::DuplexSeparator);
  return view;
}

DuplexGroupView UpdateBookletDuplexGroup(const DuplexUnitFacts& f, DriverSettingsFields* s) {
  DuplexGroupView view;
  if (!s) return view;
  if (!f.builtIn && !f.installable) {
    settingsmodel::SetDuplexOffered(s, false);
    settingsmodel::SetDuplexOn(s, false);
    return view;
  }
  view.shown = true;
  if (rules::On(s, SettingsBit::BookletOn)) {
    settingsmodel::SetDuplexOn(s, true);
    settingsmodel::SetDuplexEdge(s, settingsbit::BindingShortEdge);
  } else if (rules::On(s, SettingsBit::DuplexApplies)) {
    view.enabled = true;
  } else {
    settingsmodel::SetDuplexOn(s, false);
  }
  view.checked = rules::On(s, SettingsBit::DuplexOn);
  return view;
}

DuplexGroupView UnitDuplexGroupView(const DuplexUnitFacts& f, DriverSettingsFields* s) {
  const DuplexGroupState state = UpdateUnitDuplexGroup(f, s);
  DuplexGroupView view;
  view.shown = state.shown;
  view.enabled = state.enabled;
  view.checked = s && rules::On(s, SettingsBit::DuplexOn);
  return view;
}

uint16_t PaperKindForSource(uint16_t kind, uint8_t envelopes, uint8_t sheets) {
  if (!envelopes && !sheets) return kind;
  if (!envelopes && kind == kPaperKindEnvelopes) kind = kPaperKindSheets;
  if (!sheets && kind == kPaperKindSheets) kind = kPaperKindEnvelopes;
  return kind;
}

int LimitCopies(int copies, int maxCopies) {
  if (copies < 1) return 1;
  return maxCopies > 0 && copies > maxCopies ? maxCopies : copies;
}

int MostCopies(uint16_t modelMaximum) { return modelMaximum ? modelMaximum : kMostCopiesTyped; }

int CopiesFromText(const WCHAR* text, int maxCopies, int* typed) {
  int value = 0;
  for (const WCHAR* c = text; c && *c; ++c)
    if (*c >= u'0' && *c <= u'9' && value < 100000) value = value * 10 + (*c - u'0');
  if (typed) *typed = value;
  return LimitCopies(value, maxCopies);
}

std::u16string Decimal(int n) {
  const std::string digits = std::to_string(n);
  return std::u16string(digits.begin(), digits.end());
}

std::u16string ZoomText(const std::u16string& name, int percent, bool customSize) {
  return name + (customSize ? u" [" : u"  [") + Decimal(percent) + (customSize ? u"%] " : u"%]");
}

std::u16string WithMedia(const std::u16string& source, const std::u16string& media) {
  return source + u" (" + media + u")";
}

void CopyText(WCHAR* out, size_t capacity, const std::u16string& text) {
  if (!out || capacity == 0) return;
  const size_t n = std::min(text.size(), capacity - 1);
  std::copy(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(n), out);
  out[n] = 0;
}

int DimPrintLevel(bool on, int level, const ModelRecord* model, uint16_t* remembered) {
  constexpr int kDefaultLevel = 3;
  if (!on) return 0;
  const bool levelsHidden = rules::Model(model, MB::CodeWordBit15);
  if (levelsHidden || rules::Model(model, modelrec::Model::DimPrintLevels) == 0) {
    if (levelsHidden || !rules::Model(model, MB::MonochromeOption)) return 1;
    return level == 0 ? kDefaultLevel : level;
  }
  if (level != 0) return level;
  const int kept = remembered ? (*remembered & SettingsBit::DimPrintRememberedMask) : 0;
  if (kept != 0) return kept;
  if (remembered) *remembered = static_cast<uint16_t>((*remembered & ~SettingsBit::DimPrintRememberedMask) | kDefaultLevel);
  return kDefaultLevel;
}

KeyLetters ButtonKeyLetters(uint16_t language) {
  switch (language & 0xFF) {
    case 2: return {'K', 'M', 'J'};
    case 5: return {'F', 'S', 'B'};
    case 6: return {'S', 'P', 0};
    case 7: return {'S', 'M', 'W'};
    case 8: return {'G', 'U', 'P'};
    case 10: return {'T', 'B', 'U'};
    case 11: return {'S', 'P', 'U'};
    case 12: return language == 0x0C0C ? KeyLetters{'F', 'S', 'U'} : KeyLetters{'G', 'E', 'U'};
    case 14:
    case 24: return {'D', 'P', 'V'};
    case 16: return {'D', 'M', 'U'};
    case 19: return {'P', 'B', 'H'};
    case 20: return {'S', 'P', 'T'};
    case 21: return {'R', 'S', 'P'};
    case 22: return {'T', 'X', 'U'};
    case 25: return {'A', 'G', 'D'};
    case 29: return {'S', 'B', 'N'};
    case 31: return {'S', 'P', 'V'};
    case 39: return {'D', 'P', 0};
    default: return {'Z', 'M', 'R'};
  }
}

DroppedWidths ListDroppedWidths(uint16_t language) {
  switch (language & 0xFF) {
    case 2: return {0, 0, 235};
    case 8: return {210, 210, 210};
    case 10:
    case 16: return {200, 0, 0};
    case 11: return {0, 230, 0};
    case 19: return {0, 210, 210};
    case 25: return {250, 260, 210};
    default: return {};
  }
}

}  // namespace basicrules
