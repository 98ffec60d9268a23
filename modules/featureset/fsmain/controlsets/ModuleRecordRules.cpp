// The tab base's rules on other modules' records (poster, watermark, security watermark and
// the selection record 60000), toner save, job storage and the default resolution.
#include <algorithm>
#include <cstring>

#include "controlsets/ApiMainControlSet.h"
#include "controlsets/RuleHelpers.h"
#include "fsmain/ApiCtrlSetCollection.h"
#include "fsmain/SettingsModel.h"
#include "fsmain/SettingsModelColour.h"
#include "fsmain/SettingsModelJobStorage.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/ModulePrivateRecordsLayout.h"
#include "printerdata/PrinterCommonData.h"

using namespace rules;
namespace MB = modelrec::ModelBit;
namespace MF = modelrec::Model;
namespace SB = SettingsBit;
namespace DR = modelrec::DefaultResolution;

namespace {

// A model with the MonochromeOption bit may keep a toner level only under these PDL codes;
// MustClearDimPrint and IsDimPrintAvailable both test against this list and have to agree.
constexpr std::initializer_list<uint32_t> kTonerSavePdls = {3, 7, 11};
constexpr uint32_t kMonochromeClass = 4;
constexpr std::initializer_list<uint32_t> kWideGamutClasses = {4, 5, 6};
constexpr std::initializer_list<uint32_t> kWideGamutReproductions = {21, 100};
constexpr uint16_t kReproductionSecondVocabulary = 11;
constexpr uint16_t kMonochromeMode = 2;
// This mode counts as monochrome only together with the ColourOptionMono bit, while mode 2 counts
// by itself.
constexpr uint16_t kMonoOptionMode = 3;
constexpr uint16_t kTonerSaveCleared = 3;
constexpr int32_t kCustomQuality = 3;
constexpr std::initializer_list<uint32_t> kTonerSaveQualityGroups = {9, 10, 11};
constexpr uint16_t kSecurityColourKind = 1;
constexpr uint32_t kUserBoxMode = 10;
constexpr uint32_t kStorageSubKindVariant = 20;
constexpr uint32_t kUserBoxKind = 2;
constexpr uint32_t kUserBoxSubKind = 39;
constexpr uint32_t kUserBoxSubKindAbove = 41;
constexpr uint16_t kResolutionModeSingle = 1;
constexpr uint32_t k600Dpi = 600;
// Indexed by resolution kind. Kinds 1 and 2 share 600 dpi, so going back from dpi to kind also
// needs the ResolutionFine bit, as the search in RestoreResolution shows.
constexpr uint32_t kDpiOfKind[4] = {1200, 600, 600, 300};
// ImagingDefaultsHold compares these byte for byte with ColorProfilePrimaries, so element type,
// order and count must match that field.
constexpr int32_t kDefaultPrimaries[7] = {640, 330, 300, 600, 150, 60, 22};
constexpr uint32_t kWhitePoint6500 = 3;
constexpr uint32_t kScalingFull = 100;
// Job storage modes.
constexpr uint32_t kModeQuickCopy = 1;
constexpr uint32_t kModeProof = 3;
constexpr uint32_t kModeStored = 4;
constexpr uint32_t kModeOff5 = 5;
constexpr uint32_t kModeSorted = 8;
constexpr uint32_t kModeSorted9 = 9;
constexpr char kSortedCode[] = "001";

// Zero means no toner saving; the level shares SettingFlags with other bits, hence the shift and
// mask.
uint32_t TonerLevel(const DriverSettingsFields* s) { return (s->SettingFlags >> SB::DimPrintShift) & SB::DimPrintMask; }
void ClearTonerLevel(DriverSettingsFields* s) { s->SettingFlags &= ~(SB::DimPrintMask << SB::DimPrintShift); }

uint32_t JobMode(const DriverSettingsFields* s) { return s->JobStorage & SB::JobStorageModeMask; }
void SetJobMode(DriverSettingsFields* s, uint32_t mode) { settingsmodel::SetJobStorageMode(s, mode); }

template <class T>
void SetRecordWord(CApiPrinterData* pd, uint16_t id, TypedField<T> field, T value) {
  if (!pd) return;
  if (DevmodePrivateRecord* r = pd->FindDevModeRecord(id, 0)) WriteFieldIn(r, r->dwLength, field, value);
}

template <class T>
T RecordWord(CApiPrinterData* pd, uint16_t id, TypedField<T> field, bool* present = nullptr) {
  DevmodePrivateRecord* r = pd ? pd->FindDevModeRecord(id, 0) : nullptr;
  if (present) *present = r != nullptr;
  return r ? ReadFieldIn(r, r->dwLength, field) : 0;
}

bool MonochromeColourMode(const DriverSettingsFields* s) {
  const uint16_t mode = s->ColorMode & SB::ColourModeMask;
  return mode == kMonochromeMode || (mode == kMonoOptionMode && On(s, SB::ColourOptionMono));
}

// Only classes 4, 5 and 6 are restricted: class 5 with ColorReprod 100 is refused, while a class
// outside the list may use 100 or 21.
bool ReproductionAllowed(const ModelRecord* model, const DriverSettingsFields* s) {
  return !OneOf(modelrec::ColourClass(model), kWideGamutClasses) || !OneOf(s->ColorReprod, kWideGamutReproductions);
}

bool UserBoxStorage(const ModelRecord* model, const DriverSettingsFields* s) {
  return Model(model, MB::PrimaryJobStorage) && On(s, SB::JobStorageOn) && JobMode(s) == kUserBoxMode;
}

// Within kind 2, sub-kind 39 and everything from 42 up qualify; 40 and 41 do not.
bool UserBoxKeepsWatermark(const ModelRecord* model) {
  const uint32_t subKind = ModelSubKind(model);
  return ModelKind(model) == kUserBoxKind && (subKind == kUserBoxSubKind || subKind > kUserBoxSubKindAbove);
}

// The toner level goes together with the colour values because ImagingDefaultsHold rejects a
// nonzero level too.
void WriteImagingDefaults(DriverSettingsFields* s) {
  ClearTonerLevel(s);
  settingsmodel::ResetImagingColour(s);
}

}  // namespace

// Tells whether toner level, colour adjustment, profile and correction settings all stand at their
// defaults. One deviation is enough for false, and that makes the two security rules below switch
// their record off, save where a user box exception applies.
bool CAPIMainControlSet::ImagingDefaultsHold(const DriverSettingsFields* s) const {
  if (TonerLevel(s) || s->GrayscaleA || s->GrayscaleB || s->ColorAdjHue != 0.0f) return false;
  for (float v : s->ColorAdjValues)
    if (v != 0.0f) return false;
  // Of the low five flag bits, bits 0 and 1 must be set and bits 2 to 4 clear. Higher bits are
  // ignored, so 0x23 passes and 0x07 fails.
  if ((s->ColorAdjFlags & 0x1Fu) != 0x3u || s->ColorAdj != 0) return false;
  // The white point sits in bits 4 to 7: a choice of 0x35 gives 3 and passes, 0x45 gives 4 and
  // fails.
  if (((s->ColorProfileChoice >> 4) & 0xFu) != kWhitePoint6500) return false;
  if (std::memcmp(s->ColorProfilePrimaries, kDefaultPrimaries, sizeof kDefaultPrimaries) != 0) return false;
  if (!On(s, SB::CorrectionDriver) || On(s, SB::CorrectionOff) || On(s, SB::CorrectionInkSimulation) ||
      On(s, SB::CorrectionSystem) || On(s, SB::ColourMatchPreset))
    return false;
  return (s->ColorOption1 & 0x7u) == 1u && (s->ColorOption2 & 0xFu) == 1u;
}

// The answer is false only when the model goes by default resolution (or the PDL is None), has
// CodeWordBit15, and its record has a Count of 1. A missing record therefore means custom mode, in
// which the security rules expect DefaultPrintQuality 3.
bool CAPIMainControlSet::SecurityCustomResolutionMode(const Objects& o) {
  const bool quality = Model(o.model, MB::QualityByDefaultResolution) || PdlCode(o.setup) == PdlLanguage::None;
  if (!quality || !Model(o.model, MB::CodeWordBit15)) return true;
  const ModelCapabilityRecord* record = FindPdlDefaultResolution(o.pd, PdlCode(o.setup), false);
  return !(record && modelrec::Value(record, DR::Count) == kResolutionModeSingle);
}

// ResolutionX alone is not enough: the second witness is the DEVMODE for models without
// ResolutionHigh, where both dpi fields must be 600 and a missing DEVMODE fails, and the model's
// own resolution code for the others.
bool CAPIMainControlSet::ResolutionAt600(const Objects& o) const {
  const DriverSettingsFields* s = o.settings;
  if (s->ResolutionX != k600Dpi || On(s, SB::ResolutionFine)) return false;
  if (!Model(o.model, MB::ResolutionHigh))
    return o.devmode && o.devmode->dmPrintQuality == static_cast<short>(k600Dpi) &&
           o.devmode->dmYResolution == static_cast<short>(k600Dpi);
  return s->ModelResolutionCode == Model(o.model, FieldElement(MF::ResolutionCodeItems, 2));
}

// The poster gives way to the other layout settings, not the reverse. Once the layout is back at
// one by one, a further call returns early, so repeating the rule is harmless.
void CAPIMainControlSet::ApplyPosterConstraints(SetupData* setup, DriverSettingsFields* s) {
  CApiPrinterData* pd = GetPrinterData();
  if (!setup || !s || !pd) return;
  DevmodePrivateRecord* poster = pd->FindDevModeRecord(posterblock::kId, 0);
  if (!poster || ReadFieldIn(poster, poster->dwLength, posterblock::Layout) == posterblock::kOneByOne) return;
  // Duplex counts only while DuplexApplies is set, and booklet only with both of its bits. Two
  // pages per sheet or a scaling of 99 percent is already a conflict.
  const bool conflict = s->NupPages != 1 || s->ScalingPercent != kScalingFull ||
                        (On(s, SB::DuplexApplies) && (On(s, SB::DuplexOn) || On(s, SB::ManualDuplex))) ||
                        (On(s, SB::BookletOn) && On(s, SB::BookletBit1)) || s->GutterA != 0.0 || s->GutterB != 0.0;
  if (!conflict) return;
  settingsmodel::SetPosterOn(s, false);
  WriteFieldIn(poster, poster->dwLength, posterblock::Layout, posterblock::kOneByOne);
}

// Companion of ApplyPosterConstraints with the same outcome but other triggers: a print size that
// differs from the paper size, and inserted pages, covers or OHP sheets.
void CAPIMainControlSet::ResetPosterOnConflict(SetupData* setup, DriverSettingsFields* s) {
  CApiPrinterData* pd = GetPrinterData();
  if (!setup || !s || !pd) return;
  DevmodePrivateRecord* poster = pd->FindDevModeRecord(posterblock::kId, 0);
  if (!poster || ReadFieldIn(poster, poster->dwLength, posterblock::Layout) == posterblock::kOneByOne) return;
  // The flag and the two indexes are tested separately, so a set PrintSizeIsPaper bit does not
  // help when the indexes differ.
  const bool conflict = !On(s, SB::PrintSizeIsPaper) || s->PrintSizeIndex != s->PaperSizeIndex ||
                        On(s, SB::PageInsertsOn) || On(s, SB::CoverOn) || On(s, SB::OhpInsertOn);
  if (!conflict) return;
  settingsmodel::SetPosterOn(s, false);
  WriteFieldIn(poster, poster->dwLength, posterblock::Layout, posterblock::kOneByOne);
}

// Changes nothing itself; ApplyDimPrintConstraints acts on the answer. A null pd is replaced by
// the control set's own printer data, and missing model, setup or settings give false.
bool CAPIMainControlSet::MustClearDimPrint(CApiPrinterData* pd, DriverSettingsFields* s) {
  if (!pd) pd = GetPrinterData();
  const ModelRecord* model = pd ? pd->GetModelInfo() : nullptr;
  const SetupData* setup = pd ? pd->GetSetupData() : nullptr;
  if (!model || !setup || !s) return false;
  // This stands before the level test on purpose of the result: under the lock the answer is true
  // even at level 0, so the caller also resets DimPrintChoice and Setting1004.
  if (On(setup, SetupUiFlag::LockSecurityEnable) && On(setup, SetupUiFlag::DevModeLoaded)) return true;
  if (!TonerLevel(s)) return false;
  if (Model(model, MB::CodeWordBit15)) return true;
  // A pure colour device may save toner only in a monochrome mode, and class 4 not at all: class 5
  // with colour mode 2 keeps its level, class 4 with the same mode loses it.
  if (Model(model, MB::ColourDevice) && !Model(model, MB::MonochromeOption) && !Model(model, MB::MonochromeOnly) &&
      (modelrec::ColourClass(model) == kMonochromeClass || !MonochromeColourMode(s)))
    return true;
  return Model(model, MB::MonochromeOption) && !OneOf(PdlCode(setup), kTonerSavePdls);
}

bool CAPIMainControlSet::IsDimPrintAvailable() {
  IsStoredPasswordSet("IDTPassword");
  Objects o = Gather();
  if (!o.model || !o.settings || !o.setup) return false;
  if (ReadField(o.setup, SetupField::LockItems) & kLockItemSecurity) return false;
  if (Model(o.model, MB::MonochromeOption) && !OneOf(PdlCode(o.setup), kTonerSavePdls)) return false;
  // Past the lock and PDL checks, monochrome devices and those with the option need no further
  // test. What remains are colour devices, which depend on their class and the current colour
  // mode.
  if (!Model(o.model, MB::ColourDevice) || Model(o.model, MB::MonochromeOption) || Model(o.model, MB::MonochromeOnly))
    return true;
  if (modelrec::ColourClass(o.model) == kMonochromeClass) return false;
  return MonochromeColourMode(o.settings);
}

// A null pd still allows the clearing, since MustClearDimPrint finds its own, but then the two
// security records are left as they are.
void CAPIMainControlSet::ApplyDimPrintConstraints(CApiPrinterData* pd, DriverSettingsFields* s) {
  if (!s) return;
  if (MustClearDimPrint(pd, s)) {
    ClearTonerLevel(s);
    s->DimPrintChoice = 0;
    s->Setting1004 = kTonerSaveCleared;
  }
  // The level is read afresh because the block above may just have cleared it.
  if (!TonerLevel(s)) {
    // Quality 2 is not kept without a toner level; it turns into the custom choice 3.
    if (s->DefaultPrintQuality == 2) s->DefaultPrintQuality = kCustomQuality;
    return;
  }
  // With a level set, choices 0 and 1 become custom, while 2 and 3 stay.
  if (s->DefaultPrintQuality == 0 || s->DefaultPrintQuality == 1) s->DefaultPrintQuality = kCustomQuality;
  settingsmodel::ChooseGloss(s, false);
  if (pd) {
    // Both security rules require toner level 0, so an active level switches their records off
    // here.
    SetRecordWord(pd, securityselection::kId, securityselection::On, 0u);
    SetRecordWord(pd, securityblock::kId, securityblock::On, 0u);
  }
}

void CAPIMainControlSet::ApplyDefaultResolutionRule(SetupData* setup, DriverSettingsFields* s) {
  CApiPrinterData* pd = GetPrinterData();
  if (!setup || !s || !pd) return;
  const uint8_t pdl = PdlCode(setup);
  const ModelCapabilityRecord* record = FindPdlDefaultResolution(pd, pdl, true);
  const bool matched = record != nullptr;
  // The fallback record serves the toner test below, but matched stays false, so the PDF rule
  // still knows that the PDL has no record of its own.
  if (!record) record = pd->FindCapability(modelrec::kCatDefaultResolution, 0);
  if (!record) return;
  if (s->DefaultPrintQuality != kCustomQuality && TonerLevel(s) &&
      OneOf(modelrec::Value(record, DR::QualityMask), kTonerSaveQualityGroups))
    s->DefaultPrintQuality = kCustomQuality;
  // PDF keeps a preset quality only if its own record was found and that record is not item 0.
  if (pdl == PdlLanguage::Pdf && (!matched || record->wItem == 0)) s->DefaultPrintQuality = kCustomQuality;
}

// Brings the storage mode in line with the storage devices, the model and the resolution code.
// Models of finisher class 3 or 5 that collate themselves follow the first block and return from
// it; the rest follow the shorter rules at the end.
void CAPIMainControlSet::ApplyJobStorageConstraints() {
  Objects o = Gather();
  if (!o.model || !o.settings || !o.devmode || !o.setup) return;
  DriverSettingsFields* s = o.settings;
  // Taken once, before any change. The tests below judge this incoming mode, and comparing it with
  // JobMode(s) later shows whether the mode was replaced.
  const uint32_t mode = JobMode(s);
  const bool storage1 = On(o.setup, SetupFlag::StorageDevice), storage2 = On(o.setup, SetupFlag::RamDisk);
  const uint32_t finisherClass = Model(o.model, MF::FinisherClass);
  if ((finisherClass == 3 || finisherClass == 5) && Model(o.model, MB::CollatesItself)) {
    const uint16_t code = s->ResolutionCode;
    const bool variant = ModelKind(o.model) == 2 && Model(o.model, MF::SubKind) == kStorageSubKindVariant;
    // Leaves an allowed mode alone and otherwise writes the fallback. With no storage and code 0,
    // mode 4 becomes 8, while mode 9 stays 9.
    auto keepOnly = [&](std::initializer_list<uint32_t> allowed, uint32_t fallback) {
      if (!OneOf(mode, allowed)) SetJobMode(s, fallback);
    };
    if (!storage1 && (!storage2 || !Model(o.model, MB::NormalJobStorage))) {
      // This branch is also reached with a RAM disk on a model lacking NormalJobStorage. Code 3
      // then switches job storage off, even for the variant.
      const bool withVariant = !storage2;  // the code-3 rule only without any storage device
      if (code <= 1)
        keepOnly({kModeSorted, kModeSorted9}, kModeSorted);
      else if (code == 2 || (code == 3 && variant && withVariant))
        keepOnly({kModeSorted}, kModeSorted);
      else
        settingsmodel::SetJobStorageOn(s, false);
    } else if (!storage1) {
      // The RAM disk adds quick copy and proof to the sorted modes. Where sorting is not possible
      // at the resolution, as with code 3 on a model that is not the variant, quick copy is the
      // fallback.
      if (code <= 1)
        keepOnly({kModeSorted, kModeSorted9, kModeQuickCopy, kModeProof}, kModeSorted);
      else if (code == 2 || (code == 3 && variant))
        keepOnly({kModeSorted, kModeQuickCopy, kModeProof}, kModeSorted);
      else
        keepOnly({kModeQuickCopy, kModeProof}, kModeQuickCopy);
    } else if (code == 2 || (code == 3 && variant)) {
      // With a storage device, codes 0 and 1 need no correction. Code 2 loses only mode 9, and
      // code 3 without the variant loses both sorted modes.
      if (mode == kModeSorted9) SetJobMode(s, kModeOff5);
    } else if (code == 3) {
      if (mode == kModeSorted || mode == kModeSorted9) SetJobMode(s, kModeOff5);
    }
    // The code text is written only when this call switched the mode to 8; a job that came in with
    // mode 8 keeps its own text.
    if (mode != kModeSorted && JobMode(s) == kModeSorted) {
      settingsmodel::SetJobStorageText(s, kSortedCode, sizeof kSortedCode);
    }
    return;
  }
  if (!On(o.setup, SetupFlag::SecondStorage)) {
    if (!Model(o.model, MB::NormalJobStorage) || !storage2) {
      // Without usable storage only the sorted modes are handled: the mode is moved to 4 and
      // storage is switched off. Other modes pass through unchanged.
      if (mode == kModeSorted || mode == kModeSorted9) {
        SetJobMode(s, kModeStored);
        settingsmodel::ClearJobStorageCode(s);  // the print box's number is no access code
        settingsmodel::SetJobStorageOn(s, false);
      }
    } else if (mode != kModeQuickCopy && mode != kModeProof) {
      // On a RAM disk only quick copy and proof can stay, so a stored job with mode 4 becomes
      // quick copy.
      SetJobMode(s, kModeQuickCopy);
    }
  } else if (mode == kUserBoxMode) {
    SetJobMode(s, kModeQuickCopy);
  }
}

// Forces the settings into the state the security watermark needs: 600 dpi, no toner saving and
// default imaging. ApplySecurityWatermarkConstraints is the counterpart that checks this state and
// gives up the record when it no longer holds.
void CAPIMainControlSet::ResolveSecurityWatermarkConflicts() {
  Objects o = Gather();
  if (!o.model || !o.settings || !o.setup || !GetCommonData()) return;
  DriverSettingsFields* s = o.settings;
  const bool customMode = SecurityCustomResolutionMode(o);
  // When both records are on, the ordinary watermark yields to the security one.
  if (RecordWord(o.pd, securityblock::kId, securityblock::On) && RecordWord(o.pd, watermarkblock::kId, watermarkblock::Enabled))
    SetRecordWord(o.pd, watermarkblock::kId, watermarkblock::Enabled, 0);
  Put(s, SB::QualityFlag, false);
  ClearTonerLevel(s);
  ApplyResolutionKind(o, static_cast<uint16_t>(ResolutionKind::k600));
  const ModelCapabilityRecord* record = FindPdlDefaultResolution(o.pd, PdlCode(o.setup), false);
  if (customMode) {
    s->DefaultPrintQuality = kCustomQuality;
    s->ResolutionY = k600Dpi;
    s->CustomResolutionFlag = 0;
    s->ResolutionEnhancement = 0;
    s->DimPrintChoice = 0;
  } else if (!record) {
    // -1 marks that no choice could be made; RestoreResolution later reads a saved -1 as the
    // record's own default quality.
    s->DefaultPrintQuality = -1;
  } else {
    const int32_t choice = s->DefaultPrintQuality;
    // The range test comes first because the choice is used as an index into the record's quality
    // modes.
    const bool at600 = choice >= 0 && choice <= 3 &&
                       modelrec::Value(record, DR::QualityModeKind(choice)) == static_cast<uint16_t>(ResolutionKind::k600);
    // A choice that already means 600 dpi is kept. Otherwise the lowest of 0 to 3 that does is
    // taken; if there is none, the old choice stays.
    if (!at600)
      for (int32_t c = 0; c <= 3; ++c)
        if (modelrec::Value(record, DR::QualityModeKind(c)) == static_cast<uint16_t>(ResolutionKind::k600)) {
          s->DefaultPrintQuality = c;
          break;
        }
  }
  // Has to follow the block above, which settles DefaultPrintQuality.
  FollowPrintQuality(o, k600Dpi);
  WriteImagingDefaults(s);
  if (o.devmode) o.devmode->dmICMMethod = DMICMMETHOD_NONE;
  if (OneOf(modelrec::ColourClass(o.model), kWideGamutClasses)) {
    if (Model(o.model, MB::SecondColourVocabulary))
      settingsmodel::SetReproduction(s, kReproductionSecondVocabulary);
    else
      settingsmodel::ResetColourOnlyReproduction(s, modelrec::ColourClass(o.model));
  }
  if (UserBoxStorage(o.model, s) && !UserBoxKeepsWatermark(o.model)) {
    SetJobMode(s, kModeQuickCopy);
    settingsmodel::SetJobStorageOn(s, false);
  }
}

// Puts back the quality and resolution of the printer's default DEVMODE after a security record
// was switched off. It acts only while the settings still look like the enforced 600 dpi state;
// anything else is taken as a newer choice and left alone.
void CAPIMainControlSet::RestoreResolution(const Objects& o, bool copyFlagWord) {
  DriverSettingsFields* s = o.settings;
  if (!LoadPrinterDefaultDevMode()) return;
  // saved points into the default DEVMODE's buffer and owns nothing, so it must not be used after
  // that buffer is replaced.
  auto* saved = reinterpret_cast<DriverSettingsFields*>(
      o.pd->FindDevModeWRecordIn(m_pPrinterDefaultDevMode, kDriverSettingsId, kDriverSettingsSubId));
  if (!saved) return;
  const bool customMode = SecurityCustomResolutionMode(o);
  const bool current600 = s->ResolutionX == k600Dpi && !On(s, SB::QualityFlag) && !On(s, SB::ResolutionFine) && !TonerLevel(s);
  const bool qualityFits = customMode ? (s->DefaultPrintQuality == kCustomQuality && s->ResolutionY == k600Dpi)
                                      : s->DefaultPrintQuality != kCustomQuality;
  bool devmode600;
  // One matching dpi field is enough here, whereas ResolutionAt600 asks for both.
  if (!Model(o.model, MB::ResolutionHigh))
    devmode600 = o.devmode && (o.devmode->dmPrintQuality == static_cast<short>(k600Dpi) ||
                               o.devmode->dmYResolution == static_cast<short>(k600Dpi));
  else
    devmode600 = s->ModelResolutionCode == Model(o.model, FieldElement(MF::ResolutionCodeItems, 2));
  if (!current600 || !qualityFits || !devmode600) return;
  const ModelCapabilityRecord* record = FindPdlDefaultResolution(o.pd, PdlCode(o.setup), false);
  int32_t choice = saved->DefaultPrintQuality;
  if (choice == -1 && record) choice = modelrec::Value(record, DR::DefaultQuality);
  s->DefaultPrintQuality = choice;
  // Presets need the record to turn a choice into a kind. A -1 without a record enters neither
  // branch, and only the four custom fields at the end are copied.
  if (choice >= 0 && choice <= 2 && record) {
    const uint16_t kind = modelrec::Value(record, DR::QualityModeKind(choice));
    // Guards the index into kDpiOfKind, which has four entries.
    if (kind <= 3) {
      s->ResolutionX = kDpiOfKind[kind];
      Put(s, SB::ResolutionFine, kind == static_cast<uint16_t>(ResolutionKind::k600Fine));
      s->ResolutionCode = kind;
      s->ModelResolutionCode = Model(o.model, FieldElement(MF::ResolutionCodeItems, kind));
      if (o.devmode && kind <= 2) {
        o.devmode->dmPrintQuality = static_cast<short>(kDpiOfKind[kind]);
        o.devmode->dmYResolution = static_cast<short>(kDpiOfKind[kind]);
      }
    }
    // Set by ApplyPlugInConstraints and not by ApplySecurityWatermarkConstraints: only then do the
    // quality flag and toner level return with a preset.
    if (copyFlagWord) {
      Put(s, SB::QualityFlag, On(saved, SB::QualityFlag));
      s->SettingFlags = (s->SettingFlags & ~(SB::DimPrintMask << SB::DimPrintShift)) |
                        (saved->SettingFlags & (SB::DimPrintMask << SB::DimPrintShift));
    }
  } else if (choice == 3) {
    // A custom choice keeps its values in ResolutionY, CustomResolutionFlag, ResolutionEnhancement
    // and DimPrintChoice. They are translated here into the fields and flags in effect.
    s->ResolutionX = saved->ResolutionY;
    Put(s, SB::ResolutionFine, saved->CustomResolutionFlag != 0);
    Put(s, SB::QualityFlag, saved->ResolutionEnhancement != 0);
    s->SettingFlags = (s->SettingFlags & ~(SB::DimPrintMask << SB::DimPrintShift)) |
                      ((static_cast<uint32_t>(saved->DimPrintChoice) & SB::DimPrintMask) << SB::DimPrintShift);
    if (o.devmode) {
      o.devmode->dmPrintQuality = static_cast<short>(saved->ResolutionY);
      o.devmode->dmYResolution = static_cast<short>(saved->ResolutionY);
    }
    // Finds the kind for the restored dpi: 1200 without the fine bit gives 0, and 600 is decided
    // between 1 and 2 by that bit. Without a match both codes keep their old values.
    for (uint16_t kind = 0; kind <= 3; ++kind)
      if (kDpiOfKind[kind] == s->ResolutionX &&
          On(s, SB::ResolutionFine) == (kind == static_cast<uint16_t>(ResolutionKind::k600Fine))) {
        s->ModelResolutionCode = Model(o.model, FieldElement(MF::ResolutionCodeItems, kind));
        s->ResolutionCode = kind;
        break;
      }
  }
  s->ResolutionY = saved->ResolutionY;
  s->CustomResolutionFlag = saved->CustomResolutionFlag;
  s->ResolutionEnhancement = saved->ResolutionEnhancement;
  s->DimPrintChoice = saved->DimPrintChoice;
  if (Model(o.model, MB::ResolutionHigh)) FollowPrintQuality(o, s->ResolutionX);
}

void CAPIMainControlSet::ApplySecurityWatermarkConstraints() {
  Objects o = Gather();
  if (!o.model || !o.settings || !o.setup) return;
  if (!RecordWord(o.pd, securityblock::kId, securityblock::On)) return;
  const DriverSettingsFields* s = o.settings;
  const bool customMode = SecurityCustomResolutionMode(o);
  // keep gathers the conditions step by step; the later lines can only turn it false, apart from
  // the user box exception below.
  bool keep = !RecordWord(o.pd, watermarkblock::kId, watermarkblock::Enabled) && !On(s, SB::QualityFlag) &&
              s->ResolutionX == k600Dpi && !On(s, SB::ResolutionFine) &&
              (s->DefaultPrintQuality != kCustomQuality || s->ResolutionY == k600Dpi);
  keep = keep && ResolutionAt600(o);
  keep = keep && ImagingDefaultsHold(s) && (!customMode || s->DefaultPrintQuality == kCustomQuality);
  const uint32_t kind = RecordWord(o.pd, securityblock::kId, securityblock::Kind);
  const bool wideClass = OneOf(modelrec::ColourClass(o.model), kWideGamutClasses);
  if (kind != kSecurityColourKind) {
    keep = keep && ReproductionAllowed(o.model, s);
  } else {
    bool colours = true;
    if (wideClass) {
      const bool second = Model(o.model, MB::SecondColourVocabulary);
      // With the second vocabulary the reproduction must be 11 unless the colour mode is 2;
      // without it, anything but 21 and 100 will do.
      colours = (!second || s->ColorReprod == kReproductionSecondVocabulary || (s->ColorMode & SB::ColourModeMask) == kMonochromeMode) &&
                (second || !OneOf(s->ColorReprod, kWideGamutReproductions));
    }
    const bool userBox = UserBoxStorage(o.model, s);
    const bool passed = keep && colours && !userBox;
    // With user box storage passed is false, so the model test alone decides and the earlier
    // conditions no longer count.
    keep = passed || (userBox && UserBoxKeepsWatermark(o.model));
  }
  if (keep) return;
  SetRecordWord(o.pd, securityblock::kId, securityblock::On, 0u);
  RestoreResolution(o, false);
}

void CAPIMainControlSet::ApplyPlugInConstraints() {
  Objects o = Gather();
  if (!o.model || !o.settings || !o.setup || !GetCommonData()) return;
  bool posterPresent = false, watermarkPresent = false;
  if (!RecordWord(o.pd, securityselection::kId, securityselection::On)) return;
  const uint32_t tiles = RecordWord(o.pd, posterblock::kId, posterblock::Layout, &posterPresent);
  const int32_t watermark = RecordWord(o.pd, watermarkblock::kId, watermarkblock::Enabled, &watermarkPresent);
  // Both records must exist before anything is judged; a missing one leaves the selection record
  // on.
  if (!posterPresent || !watermarkPresent) return;
  const DriverSettingsFields* s = o.settings;
  const uint32_t scaleA = (s->PrintSizeFlags >> SB::PrintSizeXShift) & SB::PrintSizePercentMask;
  const uint32_t scaleB = (s->PrintSizeFlags >> SB::PrintSizeYShift) & SB::PrintSizePercentMask;
  // Both percentages must be at least 100 and one exactly 100: 100 and 120 pass, 90 and 100 do
  // not.
  const bool printSize = On(s, SB::PrintSizeIsPaper) || std::min(scaleA, scaleB) == kScalingFull;
  const bool customMode = SecurityCustomResolutionMode(o);
  const bool keep = s->NupPages == 1 && On(s, SB::GutterNoReduce) && printSize && s->ScalingPercent == kScalingFull &&
                    !On(s, SB::BookletOn) && !watermark && tiles == posterblock::kOneByOne && !On(s, SB::QualityFlag) &&
                    s->ResolutionX == k600Dpi && !On(s, SB::ResolutionFine) &&
                    (s->DefaultPrintQuality != kCustomQuality || s->ResolutionY == k600Dpi) && ResolutionAt600(o) &&
                    !TonerLevel(s) && (!customMode || s->DefaultPrintQuality == kCustomQuality) &&
                    ImagingDefaultsHold(s) && ReproductionAllowed(o.model, s);
  if (keep) return;
  SetRecordWord(o.pd, securityselection::kId, securityselection::On, 0u);
  // Passing true brings the saved toner level and quality flag back as well. Without a DEVMODE the
  // selection is switched off and the resolution stays.
  if (o.devmode) RestoreResolution(o, true);
}
