// The Quick Print tab's setting rules: the icons' pictures and clicks and the rules they share.
#include "tabs/quickprint/QuickPrintRules.h"

#include <algorithm>
#include <cstring>

#include "controlsets/RuleHelpers.h"
#include "fsmain/SettingsModel.h"
#include "fsmain/SettingsModelColour.h"
#include "fsmain/SettingsModelPaper.h"

namespace quickprint {

namespace SB = SettingsBit;
namespace MB = modelrec::ModelBit;

namespace {

// The icons' pictures (the first of a pair selectable, the second unavailable).
constexpr uint32_t kPortrait = 50100, kLandscape = 50102, kPortraitRotated = 50104, kLandscapeRotated = 50106;
// An unavailable form sits one above its selectable picture, and several picture methods rely on
// that by returning id + 1. Renumbering one of a pair alone would therefore show the wrong icon.
constexpr uint32_t kColour = 50174, kColourGrey = 50175, kMono = 50176, kMonoGrey = 50177;
constexpr uint32_t kCollateOn = 50166, kCollateReverse = 50168, kCollateOff = 50170, kReverseOnly = 50172;
constexpr uint32_t kDuplexOff = 50159, kDuplexGrey = 50160, kDuplexNotInstalled = 50161;
constexpr uint32_t kDuplexShort = 50162, kDuplexLong = 50164;
// NupPicture adds 1 to these while a booklet is on, so 50153 becomes kNupGrey (50154), 50155
// becomes 50156 and 50157 becomes 50158.
constexpr uint32_t kNup1 = 50153, kNupGrey = 50154, kNup2 = 50155, kNup4 = 50157;
constexpr uint32_t kDimPrintOnPicture = 50178, kDimPrintOffPicture = 50180, kDimPrintGrey = 50181;
constexpr uint32_t kPunchOn = 50182, kPunchOff = 50183, kPunchGrey = 50184, kPunchNone = 50185;
constexpr uint32_t kStapleOnPicture = 50186, kStapleSaddle = 50187, kStapleOffPicture = 50188, kStapleGrey = 50189;
constexpr uint32_t kStapleNone = 50190;
constexpr uint16_t kSaddlePosition = 1;
constexpr uint16_t kColourModeMono = 2;

// A null setup record counts as nothing locked, so callers may pass one without checking first.
bool SetupLock(const SetupData* setup, FieldBit<uint32_t> bit) { return setup && ReadBit(setup, bit); }
bool LockInForce(const SetupData* setup) { return SetupLock(setup, SetupUiFlag::SettingsLockInForce); }
// Duplex counts as locked either by the setup record or by the DuplexForced bit in the settings
// themselves.
bool DuplexLocked(const Records& r) {
  return SetupLock(r.setup, SetupUiFlag::LockDuplex) || rules::On(r.s, SB::DuplexForced);
}
uint16_t Binding(const DriverSettingsFields* s) { return s->DuplexBinding & settingsbit::DuplexBindingEdge; }
void SetBinding(DriverSettingsFields* s, uint16_t edge) { settingsmodel::SetDuplexEdge(s, edge); }
uint16_t ColourMode(const DriverSettingsFields* s) { return s->ColorMode & SB::ColourModeMask; }
bool LockLiftedForDocument(const DriverSettingsFields* s) { return ReadField(s, kSettingsColourLockLifted) != 0; }
uint32_t DimPrintLevel(const DriverSettingsFields* s) { return (s->SettingFlags >> SB::DimPrintShift) & SB::DimPrintMask; }
// The level is held twice, in the shifted bits of SettingFlags and in DimPrintChoice. Write it
// through here so that the two stay in step; DimPrintLevel reads the SettingFlags copy.
void SetDimPrintLevel(DriverSettingsFields* s, uint32_t level) {
  s->SettingFlags = (s->SettingFlags & ~(SB::DimPrintMask << SB::DimPrintShift)) | ((level & SB::DimPrintMask) << SB::DimPrintShift);
  s->DimPrintChoice = static_cast<uint8_t>(level);
}
// A missing poster record counts as no poster, which is what lets PosterOff be called
// unconditionally.
bool PosterPrinting(const Records& r) { return r.poster && settingsmodel::PosterLayout(r.poster) != kPosterOff; }
bool ModelDuplexes(const ModelRecord* model) {
  return rules::Model(model, MB::DuplexOption) || rules::Model(model, MB::DuplexBuiltIn) ||
         rules::Model(model, MB::ManualDuplex);
}
// The ManualDuplex bit counts only on models with manual duplex. On other models a leftover bit is
// ignored and DuplexOn alone decides.
bool DuplexSwitchedOn(const Records& r) {
  return rules::On(r.s, SB::DuplexOn) || (rules::Model(r.model, MB::ManualDuplex) && rules::On(r.s, SB::ManualDuplex));
}

}  // namespace

// Works out the starting state from the model, the setup record and the stored settings. It does
// not set collateForced, which UpdateForcedCollate fills in.
Members InitialMembers(const Records& r) {
  Members m;
  m.duplexBuiltIn = rules::Model(r.model, MB::DuplexBuiltIn);
  m.duplexOptional = rules::Model(r.model, MB::DuplexOption);
  // A built-in unit is present whatever the setup record says; an optional one needs DeviceFlag.
  m.duplexPresent = SetupLock(r.setup, SetupFlag::DeviceFlag) || m.duplexBuiltIn;
  const uint16_t kind = rules::Model(r.model, modelrec::Model::FinisherClass);
  m.saddleModel = kind == 3 || kind == 4 || kind == 5;
  m.dimPrintOn = DimPrintLevel(r.s) != 0;
  return m;
}

// The orientation icon is selectable in every state. An orientation other than portrait or
// landscape gives picture 0 but can still be clicked, and the click brings it back to a known
// value.
Picture OrientationPicture(const Records& r) {
  const bool rotated = rules::On(r.s, SB::Rotated);
  switch (r.dm->dmOrientation) {
    case DMORIENT_PORTRAIT: return {rotated ? kPortraitRotated : kPortrait, true};
    case DMORIENT_LANDSCAPE: return {rotated ? kLandscapeRotated : kLandscape, true};
    default: return {0, true};
  }
}

// Without restrictions four clicks go full circle: portrait, landscape, rotated portrait, rotated
// landscape, then plain portrait again. Rotated changes on the step from landscape to portrait, so
// each half of the circle keeps its own value.
void AdvanceOrientation(const Records& r, const Facts& f) {
  DEVMODEW* dm = r.dm;
  // Under any of these three conditions the icon has two states, and Rotated is cleared on each
  // click so that a value set earlier cannot linger.
  const bool flipOnly = rules::PdlCode(r.setup) == kPdlWithoutRotation || f.longPaper || rules::On(r.s, SB::BindingInForce);
  if (flipOnly) {
    rules::Put(r.s, SB::Rotated, false);
    dm->dmOrientation = dm->dmOrientation == DMORIENT_PORTRAIT ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
    return;
  }
  const bool rotated = rules::On(r.s, SB::Rotated);
  if (dm->dmOrientation != DMORIENT_LANDSCAPE) {
    dm->dmOrientation = DMORIENT_LANDSCAPE;  // (1, r) -> (2, r)
  } else {
    dm->dmOrientation = DMORIENT_PORTRAIT;  // (2, r) -> (1, not r)
    rules::Put(r.s, SB::Rotated, !rotated);
  }
}

// Gives the same answer as the selectable flag of QualityPicture, so a change to one set of
// conditions must be made in the other as well. The kLockItemMonochrome lock does not count on an
// application's sheet.
bool CanAdvanceQuality(const Records& r, const Facts& f) {
  const bool monoDevice = rules::Model(r.model, MB::MonochromeDeviceRule) && SetupLock(r.setup, SetupFlag::MonochromeDevice);
  return !monoDevice && !rules::On(r.s, SB::MonochromeForced) && !SetupLock(r.setup, SetupUiFlag::MonochromeLock) &&
         (f.applicationSheet || !SetupLock(r.setup, kLockItemMonochrome));
}

Picture QualityPicture(const Records& r, const Facts& f) {
  const bool monoDevice = rules::Model(r.model, MB::MonochromeDeviceRule) && SetupLock(r.setup, SetupFlag::MonochromeDevice);
  const bool monoLock = SetupLock(r.setup, SetupUiFlag::MonochromeLock);
  // These cases show mono whatever the stored colour mode is. A monochrome lock that has been
  // lifted for the document falls through, so that the document's real mode can be shown.
  if (monoDevice || rules::On(r.s, SB::MonochromeForced) || (monoLock && !LockLiftedForDocument(r.s)) ||
      (!f.applicationSheet && SetupLock(r.setup, kLockItemMonochrome)))
    return {kMonoGrey, false};
  const bool mono = ColourMode(r.s) == kColourModeMono;
  // Reached only when the lock is lifted for the document: the true mode is shown, but still
  // greyed, because CanAdvanceQuality refuses a click under the lock in either case.
  if (monoLock) return {mono ? kMonoGrey : kColourGrey, false};
  return {mono ? kMono : kColour, true};
}

void AdvanceQuality(const Records& r) {
  // Every mode other than mono goes to mono, and mono goes back to 0. A different colour mode
  // stored before the first click is therefore not brought back by the second.
  const uint16_t mode = ColourMode(r.s) == kColourModeMono ? 0 : kColourModeMono;
  settingsmodel::SetColourMode(r.s, mode);
  if (mode == kColourModeMono && rules::On(r.s, SB::CorrectionSystem)) ResetColorOptionsForMono(r);
}

// The reverse order the picture shows: face-up output of kind 2 on a printer whose setup says
// it is not reversed shows the other state.
static bool ShownReverse(const Records& r) {
  const bool reverse = rules::On(r.s, SB::ReverseOrder);
  // The flip affects the picture and leaves the stored bit alone. With FaceUpReverseOff set, a
  // stored ReverseOrder of true is shown as not reversed. A bin without reverse, or a model with
  // DevicePageFeatures or FaceUpAlwaysReversed, shows the stored bit as it is.
  if (!rules::On(r.s, SB::BinWithoutReverse) && !rules::Model(r.model, MB::DevicePageFeatures) &&
      rules::On(r.s, SB::OutputBinFlag5) && !rules::Model(r.model, MB::FaceUpAlwaysReversed))
    return SetupLock(r.setup, SetupFlag::FaceUpReverseOff) ? !reverse : reverse;
  return reverse;
}

// SettingFlag15 is set by UpdateForcedCollate while another setting requires collating, so during
// that time Collate itself cannot be switched off by a click.
bool CanClickCollate(const Records& r) {
  return !rules::On(r.s, SB::SettingFlag15) && rules::PdlCode(r.setup) != PdlLanguage::Zorbitalk;
}

Picture CollatePicture(const Records& r, const Facts& f) {
  // Forced collating alone does not grey the icon: while reverseOrderState is not 0 it stays
  // selectable, since a click may still have the reverse order to change.
  const bool selectable = !(rules::On(r.s, SB::SettingFlag15) && f.reverseOrderState == 0) &&
                          rules::PdlCode(r.setup) != PdlLanguage::Zorbitalk;
  const bool reverse = ShownReverse(r);
  const uint32_t id = rules::On(r.s, SB::Collate) ? (reverse ? kCollateReverse : kCollateOn)
                                                  : (reverse ? kReverseOnly : kCollateOff);
  // For example, collate off with reverse order shown gives 50172, or 50173 when the icon is not
  // selectable.
  return {selectable ? id : id + 1, selectable};
}

// With both choices open, the clicks go from off to reverse order (which forces collate on), then
// to collate alone, then to off. Returns false when neither setting can change, though
// ReverseOrder may already have been corrected by then.
bool AdvanceCollate(const Records& r, const Facts& f, Members* m) {
  DriverSettingsFields* s = r.s;
  const bool canCollate = CanClickCollate(r);
  bool canReverse = false;
  // State 1 leaves reverse order to the user; in any other state the bit is dictated, on for 2 and
  // off otherwise. With an unknown bin the stored bit is left alone and cannot be advanced.
  if (f.outputBinKnown) {
    if (f.reverseOrderState == 1) canReverse = true;
    else rules::Put(s, SB::ReverseOrder, f.reverseOrderState == 2);
  }
  // This overrides the bin state above, so it has to come second: a bin or model without reverse
  // order clears the bit even where state 1 would have allowed a choice.
  if (rules::On(s, SB::BinWithoutReverse) || rules::Model(r.model, MB::DevicePageFeatures)) {
    rules::Put(s, SB::ReverseOrder, false);
    canReverse = false;
  }
  if (!canReverse && !canCollate) return false;
  // Read after the corrections above, so that the step starts from the corrected reverse order and
  // not from the stored one.
  const bool collate = rules::On(s, SB::Collate), reverse = rules::On(s, SB::ReverseOrder);
  bool forced = false;
  if (!collate) {
    if (canReverse) {
      rules::Put(s, SB::ReverseOrder, !reverse);
      forced = true;
    } else {
      // canCollate is certain here, because the method has already returned if neither choice was
      // open.
      rules::Put(s, SB::Collate, true);
    }
  } else if (canCollate) {
    rules::Put(s, SB::Collate, false);
  } else {
    // Collate is on and cannot be switched off, so reverse order is the one thing left to change.
    // Turning it off leaves Collate on, and the recomputation below may release the force so that
    // the next click can clear it.
    rules::Put(s, SB::ReverseOrder, !reverse);
    forced = true;
  }
  // A changed reverse order changes one of the reasons for forced collating, so SettingFlag15 and
  // the Collate bit have to be worked out again.
  if (forced) UpdateForcedCollate(r, m);
  return true;
}

// The lock blocks the step from off to on. With duplex already on, clicks are still allowed so
// that the binding edge can change, and lockOverride skips the lock test altogether.
bool CanAdvanceDuplex(const Records& r, const Facts& f, bool lockOverride) {
  if (SetupLock(r.setup, SetupUiFlag::LockDuplex) && LockInForce(r.setup) && !rules::On(r.s, SB::DuplexOn) && !lockOverride)
    return false;
  return ModelDuplexes(r.model) && !rules::On(r.s, SB::BookletOn) && rules::On(r.s, SB::DuplexApplies) &&
         !(rules::Model(r.model, MB::ManualDuplex) && f.writeProtected);
}

// A model with no kind of duplex gets an empty picture. Otherwise the cases run from unit not
// installed, through not applicable, to the actual state, and the lock is applied last.
Picture DuplexPicture(const Records& r, const Facts& f, const Members& m) {
  if (!ModelDuplexes(r.model)) return {};
  Picture p;
  // Concerns a unit that is merely optional and that the setup record does not report as fitted.
  if (!m.duplexBuiltIn && m.duplexOptional && !SetupLock(r.setup, SetupFlag::DeviceFlag)) {
    p = {kDuplexNotInstalled, false};
  } else if (!rules::On(r.s, SB::DuplexApplies) || (rules::Model(r.model, MB::ManualDuplex) && f.writeProtected)) {
    p = {kDuplexGrey, false};
  } else {
    // A booklet keeps showing the duplex state but greys it: short edge is 50162 normally and
    // 50163 with a booklet on.
    const bool selectable = !rules::On(r.s, SB::BookletOn);
    uint32_t id = kDuplexOff;
    if (DuplexSwitchedOn(r)) id = Binding(r.s) == settingsbit::BindingShortEdge ? kDuplexShort : kDuplexLong;
    p = {selectable ? id : id + 1, selectable};
  }
  // Tested last because it replaces whichever picture was chosen above. It needs duplex off, so a
  // locked duplex that is on still shows its binding edge.
  if (rules::On(r.s, SB::DuplexApplies) && SetupLock(r.setup, SetupUiFlag::LockDuplex) && LockInForce(r.setup) &&
      !rules::On(r.s, SB::DuplexOn))
    p = {kDuplexGrey, false};
  return p;
}

// From short-edge binding the next step of AdvanceDuplex is off, which a lock on duplex must not
// allow. A second step passes through off to long edge, so the click just swaps the edges.
bool DuplexClickRunsTwice(const Records& r) {
  return DuplexLocked(r) && rules::On(r.s, SB::DuplexOn) && Binding(r.s) == settingsbit::BindingShortEdge;
}

// Steps from off to long edge, to short edge and back to off, then brings the settings that depend
// on duplex into line.
void AdvanceDuplex(const Records& r, const Facts& f, Members* m) {
  DriverSettingsFields* s = r.s;
  const bool manual = rules::Model(r.model, MB::ManualDuplex);
  // Manual duplex has its own bit, and both the test and the setter must use the same one or the
  // cycle would never leave its first step.
  const auto bit = manual ? SB::ManualDuplex : SB::DuplexOn;
  const auto set = [&](bool on) { manual ? settingsmodel::SetManualDuplex(s, on) : settingsmodel::SetDuplexOn(s, on); };
  if (!rules::On(s, bit)) {
    set(true);
    SetBinding(s, settingsbit::BindingLongEdge);
  } else if (Binding(s) == settingsbit::BindingLongEdge) {
    SetBinding(s, settingsbit::BindingShortEdge);
  } else {
    set(false);
  }
  // May switch duplex off again, so it has to run before dmDuplex is derived from the result.
  if (!manual && rules::Model(r.model, MB::CustomSizeDuplex)) CheckDuplexUnit(r, *m);
  // The DEVMODE values are named after the flip: short-edge binding is DMDUP_HORIZONTAL and
  // long-edge binding is DMDUP_VERTICAL.
  r.dm->dmDuplex = !DuplexSwitchedOn(r) ? DMDUP_SIMPLEX
                   : Binding(s) == settingsbit::BindingShortEdge ? DMDUP_HORIZONTAL : DMDUP_VERTICAL;
  // Duplex and poster exclude each other. The poster goes first because UpdateForcedCollate counts
  // PosterOn among its reasons.
  if (rules::On(s, SB::DuplexOn)) PosterOff(r);
  UpdateForcedCollate(r, m);
  UpdateNupRotation(r);
  // The duplex memory follows the choice while no settings lock is in force.
  if (!LockInForce(r.setup)) {
    const bool on = rules::On(s, SB::DuplexOn);
    const uint8_t remembered = ReadField(s, kSettingsDuplexToRestore);
    // Only 0 and 1 are exchanged here; any other remembered value is left as it was.
    if (on && remembered == 0) WriteField(s, kSettingsDuplexToRestore, uint8_t{1});
    if (!on && remembered == 1) WriteField(s, kSettingsDuplexToRestore, uint8_t{0});
  }
  (void)f;
}

// The pages-per-sheet lock holds at one page. For the cursor it holds even if lifted for the
// document, while the click itself honours the lifting.
bool CanAdvanceNup(const Records& r, const Facts& f, bool forCursor) {
  const uint16_t pages = r.s->NupPages;
  if (SetupLock(r.setup, SetupUiFlag::LockPagesPerSheet) && LockInForce(r.setup) && pages == 1 &&
      (forCursor || !LockLiftedForDocument(r.s)))
    return false;
  // The icon's own steps are 1, 2 and 4; layouts of five pages or more are left to other controls
  // and cannot be advanced from here.
  return !f.longPaper && pages < 5 && !rules::On(r.s, SB::BookletOn);
}

Picture NupPicture(const Records& r, const Facts& f) {
  const uint16_t pages = r.s->NupPages;
  if (pages >= 5 || f.longPaper) return {kNupGrey, false};
  const bool selectable = !rules::On(r.s, SB::BookletOn);
  // A count with no picture of its own, such as 3, falls back to the one-page picture.
  uint32_t id = pages == 2 ? kNup2 : pages == 4 ? kNup4 : kNup1;
  Picture p{selectable ? id : id + 1, selectable};
  if (pages == 1 && !rules::On(r.s, SB::PagesPerSheetForced) && SetupLock(r.setup, SetupUiFlag::LockPagesPerSheet) &&
      !LockLiftedForDocument(r.s))
    p = {kNupGrey, false};
  return p;
}

// Steps from 1 to 2 to 4 and then back to 1. Where pages per sheet is forced, or locked and not
// lifted, 4 goes to 2 instead, so the user cannot get back to a single page.
void AdvanceNup(const Records& r, Members* m) {
  DriverSettingsFields* s = r.s;
  uint16_t pages = s->NupPages;
  if (pages == 1) pages = 2;
  else if (pages == 2) pages = 4;
  else {
    const bool backToOne = !rules::On(s, SB::PagesPerSheetForced) &&
                           (!SetupLock(r.setup, SetupUiFlag::LockPagesPerSheet) || LockLiftedForDocument(s));
    pages = backToOne ? 1 : 2;
  }
  settingsmodel::SetNupPages(s, pages);
  // A scaling percentage chosen earlier is dropped whenever the layout changes.
  settingsmodel::SetScalingPercent(s, 100);
  // Several pages on a sheet and one page over several sheets cannot go together, so the poster is
  // given up before the dependent settings are recomputed.
  if (pages > 1) PosterOff(r);
  UpdateForcedCollate(r, m);
  UpdateNupRotation(r);
}

// The cursor and the click use different facts once the lock and the forced bit have been ruled
// out: dimPrintSelectable for the cursor, and the colour mode or the security lock for the click.
bool CanAdvanceDimPrint(const Records& r, const Facts& f, bool forCursor) {
  if (SetupLock(r.setup, SetupUiFlag::LockTonerSave) || rules::On(r.s, SB::TonerSaveForced)) return false;
  if (forCursor) return f.dimPrintSelectable;
  return f.colorModeUsable || !SetupLock(r.setup, SetupUiFlag::LockSecurityEnable);
}

Picture DimPrintPicture(const Records& r, const Facts& f) {
  // Asks with the cursor's rule, so the icon is greyed exactly when the cursor reports it as
  // unavailable.
  if (!CanAdvanceDimPrint(r, f, true)) return {kDimPrintGrey, false};
  return {DimPrintLevel(r.s) == 0 ? kDimPrintOffPicture : kDimPrintOnPicture, true};
}

// The step depends on the model, and a level outside that model's own pair of steps is kept. With
// CodeWordBit15 the level never changes, but it is still written back to both copies.
void AdvanceDimPrint(const Records& r, Members* m) {
  const uint32_t level = DimPrintLevel(r.s);
  uint32_t next = level;
  const bool fixed = rules::Model(r.model, MB::CodeWordBit15);
  if (!fixed && rules::Model(r.model, modelrec::Model::DimPrintLevels) != 0) {
    // Switching on brings back the remembered level rather than a fixed one. If the remembered
    // bits are 0, the setting stays off.
    next = level == 0 ? (ReadField(r.s, kSettingsLastTonerSaveLevel) & SB::DimPrintRememberedMask) : 0;
  } else if (!fixed && rules::Model(r.model, MB::MonochromeOption)) {
    // Here 0 goes to 3, and 2 or 3 goes to 0; level 1 stays 1.
    next = level == 0 ? 3 : (level == 2 || level == 3) ? 0 : level;
  } else if (!fixed) {
    // Here the pair is 0 and 1; levels 2 and 3 stay as they are.
    next = level == 0 ? 1 : level == 1 ? 0 : level;
  }
  SetDimPrintLevel(r.s, next);
  m->dimPrintOn = next != 0;
}

static bool StapledOnSaddle(const DriverSettingsFields* s) {
  return rules::On(s, SB::StapleOn) && (s->Staple & SB::StaplePositionMask) == kSaddlePosition;
}

// The order of the tests decides which reason is shown: the Pdf language greys the icon before the
// stapler is looked for, and a saddle staple is shown before the bin and booklet tests can grey
// it.
Picture StaplePicture(const Records& r, const Facts& f) {
  if (rules::PdlCode(r.setup) == PdlLanguage::Pdf) return {kStapleGrey, false};
  if (!f.stapleAvailable) return {kStapleNone, false};
  if (StapledOnSaddle(r.s)) return {kStapleSaddle, false};
  if (!f.stapleAllowedForBin || (rules::On(r.s, SB::BookletOn) && f.bookletStapleBin == 0)) return {kStapleGrey, false};
  return {rules::On(r.s, SB::StapleOn) ? kStapleOnPicture : kStapleOffPicture, true};
}

// Taken from the picture itself, so the click and the icon cannot disagree.
bool CanAdvanceStaple(const Records& r, const Facts& f) { return StaplePicture(r, f).selectable; }

void AdvanceStaple(const Records& r, const Facts& f, Members* m) {
  DriverSettingsFields* s = r.s;
  // Switched first, because the rest applies to the new state: turning stapling off leaves the
  // output bin and the staple position as they are.
  rules::Put(s, SB::StapleOn, !rules::On(s, SB::StapleOn));
  // Bin 0 stands for the automatic bin, so a default of 0 means there is no bin to move to.
  if (rules::On(s, SB::StapleOn) && f.stapleAvailable && f.defaultStapleBin > 0) {
    s->OutputBin = static_cast<uint16_t>(f.defaultStapleBin);
    // This flag describes the bin, so it has to change together with OutputBin; the collate and
    // reverse order rules read it.
    rules::Put(s, SB::BinWithoutReverse, f.defaultStapleBinPlain);
    if (rules::On(s, SB::BookletOn))
      s->Staple = static_cast<uint16_t>((s->Staple & ~SB::StaplePositionMask) | kSaddlePosition);
  }
  UpdateForcedCollate(r, m);
}

// Several independent rules can grey the icon: language, separation, bin, saddle stapling, and the
// punch kind against the paper and binding edge. A missing puncher has its own picture.
Picture PunchPicture(const Records& r, const Facts& f, const Members& m) {
  const DriverSettingsFields* s = r.s;
  if (rules::PdlCode(r.setup) == PdlLanguage::Pdf || rules::On(s, SB::SeparationByRotation)) return {kPunchGrey, false};
  if (!f.punchAvailable) return {kPunchNone, false};
  // The automatic bin has no punch word to check, so binPunchWord matters only once a bin has been
  // chosen.
  if (!f.punchRuleAllows || (s->OutputBin != 0 && f.binPunchWord == 0) || (m.saddleModel && StapledOnSaddle(s)))
    return {kPunchGrey, false};
  const bool bound = rules::On(s, SB::BindingInForce);
  const uint16_t edge = s->BindingEdge & 0xFF;
  // For instance, with paper class 3, binding edges 0 and 1 are refused while 2 and 3 pass. Class
  // 4 is refused on every edge, and without a binding in force none of this applies.
  if (f.binPunchKind == 1 && bound && (f.paperClass == 4 || (f.paperClass == 3 && edge <= 1))) return {kPunchGrey, false};
  // Class 2 is refused on every edge, whereas classes 1 and 3 are refused only on edges 2 and 3,
  // and only while the media rule is satisfied.
  if (f.binPunchKind == 4 && bound &&
      (f.paperClass == 2 || ((f.paperClass == 1 || f.paperClass == 3) && f.mediaRuleSatisfied && (edge == 2 || edge == 3))))
    return {kPunchGrey, false};
  return {rules::On(s, SB::PunchOn) ? kPunchOn : kPunchOff, true};
}

bool CanAdvancePunch(const Records& r, const Facts& f, const Members& m) { return PunchPicture(r, f, m).selectable; }

void AdvancePunch(const Records& r, const Facts& f) {
  DriverSettingsFields* s = r.s;
  rules::Put(s, SB::PunchOn, !rules::On(s, SB::PunchOn));
  // A bin the user has already chosen is kept; only the automatic bin gives way to the default
  // punch bin.
  if (s->OutputBin == 0) s->OutputBin = static_cast<uint16_t>(f.defaultPunchBin);
}

// Recomputes whether some other setting requires collated sets. Call it after changing any of the
// settings it reads, or the collate icon will work from an old SettingFlag15.
void UpdateForcedCollate(const Records& r, Members* m) {
  DriverSettingsFields* s = r.s;
  // Cleared first so that the flag goes away once the last reason is gone. Collate is not cleared
  // with it: after stapling is turned off, collating stays on but can be clicked again.
  rules::Put(s, SB::SettingFlag15, false);
  // Reverse order is collated by the device: the pages come back in order only as whole sets.
  m->collateForced = rules::On(s, SB::ReverseOrder) || rules::On(s, SB::StapleOn) || rules::On(s, SB::SeparationByOffset) ||
                     rules::On(s, SB::SeparationByRotation) || s->PrintPreview != 0 || rules::On(s, SB::PosterOn) ||
                     rules::On(s, SB::BookletOn) || s->NupPages >= 2;
  // Media type 2 is DMMEDIA_TRANSPARENCY in the DEVMODE. With inserts on, transparencies force
  // collating too, unless the device handles the page features itself.
  if (!m->collateForced && !rules::Model(r.model, MB::DevicePageFeatures) && r.dm->dmMediaType == 2 &&
      rules::On(s, SB::OhpInsertOn))
    m->collateForced = true;
  if (m->collateForced) {
    rules::Put(s, SB::Collate, true);
    rules::Put(s, SB::SettingFlag15, true);
  }
}

// With neither a built-in nor an optional unit, duplex is withdrawn as well as switched off. If a
// unit is possible but duplex does not apply, it is just switched off and the offer is left alone.
void CheckDuplexUnit(const Records& r, const Members& m) {
  if (!m.duplexBuiltIn && !m.duplexOptional) {
    settingsmodel::SetDuplexOffered(r.s, false);
    settingsmodel::SetDuplexOn(r.s, false);
  } else if (!rules::On(r.s, SB::DuplexApplies)) {
    settingsmodel::SetDuplexOn(r.s, false);
  }
}

// A folded booklet needs both sides printed and turned on the short edge. Does nothing without a
// booklet.
void DuplexForBooklet(const Records& r) {
  if (!rules::On(r.s, SB::BookletOn)) return;
  settingsmodel::SetDuplexOn(r.s, true);
  SetBinding(r.s, settingsbit::BindingShortEdge);
}

// Whether the cells are turned depends on the page count alone, so call this after every change of
// NupPages.
void UpdateNupRotation(const Records& r) { settingsmodel::SetCellsTurned(r.s, settingsmodel::TurnsCells(r.s->NupPages)); }

void ApplyMonoLockdown(const Records& r) {
  DriverSettingsFields* s = r.s;
  // Stops if the mode is already mono, so the colour options below are changed only on the actual
  // switch from colour to mono.
  if (!SetupLock(r.setup, SetupUiFlag::MonochromeLock) || ColourMode(s) == kColourModeMono) return;
  settingsmodel::SetColourMode(s, kColourModeMono);
  // A missing model record gives class 0 and so takes the last branch.
  const uint32_t colourClass = r.model ? modelrec::ColourClass(r.model) : 0;
  if (colourClass == 2 || colourClass == 4 || colourClass == 6) {
    for (auto bit : {SB::ColourOptionGrey, SB::ColourOptionFourBits, SB::ColourOptionGloss, SB::ColourOption12})
      settingsmodel::SetColourOption(s, bit, false);
  } else if (colourClass == 5) {
    // Class 5 differs from 2, 4 and 6 in that two of the same four options are switched on instead
    // of off.
    settingsmodel::SetColourOption(s, SB::ColourOptionGrey, false);
    settingsmodel::SetColourOption(s, SB::ColourOptionFourBits, true);
    settingsmodel::SetColourOption(s, SB::ColourOption12, true);
    settingsmodel::SetColourOption(s, SB::ColourOptionGloss, false);
  } else {
    settingsmodel::SetColourOption(s, SB::ColourOptionMclr2, false);
  }
  settingsmodel::SetColourOption(s, SB::ColourOptionMono, true);
  if (rules::On(s, SB::CorrectionSystem)) ResetColorOptionsForMono(r);
}

void ResetColorOptionsForMono(const Records& r) {
  DriverSettingsFields* s = r.s;
  settingsmodel::UseDriverCorrection(s);
  const uint32_t colourClass = r.model ? modelrec::ColourClass(r.model) : 0;
  // Reproduction values 21 and 100 are dropped on these classes; any other value is kept, as is
  // every value on the remaining classes.
  if ((colourClass == 4 || colourClass == 5 || colourClass == 6) && (s->ColorReprod == 21 || s->ColorReprod == 100))
    settingsmodel::SetReproduction(s, 0);
}

void PosterOff(const Records& r) {
  if (!PosterPrinting(r)) return;
  settingsmodel::PosterToOnePage(r.s, r.poster);
}

// Reads fixed-size entries, each a name followed by four 32-bit values. Null data gives an empty
// list.
std::vector<CustomPaper> ParseCustomPapers(const uint8_t* data, size_t size, uint32_t count, bool wide) {
  std::vector<CustomPaper> papers;
  const size_t stride = wide ? kCustomPaperWideBytes : kCustomPaperNarrowBytes;
  if (!data) return papers;
  const size_t held = size / stride;
  // The stored count is not relied on alone: with a count of 3 but bytes for two entries and a bit
  // more, two are read and the partial one is dropped.
  const size_t n = std::min<size_t>(count, held);
  const size_t nameBytes = wide ? 64 : 32;
  for (size_t i = 0; i < n; ++i) {
    const uint8_t* e = data + i * stride;
    CustomPaper p;
    if (wide) {
      // The name field has room for 32 characters, but at most 31 are taken, so a field without a
      // terminator still ends inside its own entry.
      for (size_t c = 0; c < 31; ++c) {
        // Put together from bytes, low byte first, because the data need not be aligned: 41 00
        // gives U+0041.
        char16_t ch = static_cast<char16_t>(e[2 * c] | e[2 * c + 1] << 8);
        if (!ch) break;
        p.name.push_back(ch);
      }
    } else {
      // Each byte is widened as it stands with no code page conversion, so E9 becomes U+00E9.
      for (size_t c = 0; c < 31 && e[c]; ++c) p.name.push_back(static_cast<char16_t>(e[c]));
    }
    uint32_t v[4];
    // Copied rather than read through a pointer, since an entry may start at any address.
    std::memcpy(v, e + nameBytes, sizeof v);
    p.width = v[0];
    p.length = v[1];
    p.unit = v[2];
    p.fourth = v[3];
    papers.push_back(p);
  }
  return papers;
}

// Unit 0 means thousandths of an inch; for any other unit the sizes are passed on as tenths of a
// millimetre already. A width of 8500 gives 85 * 25.4 = 2159, and the added 0.5 rounds to the
// nearest tenth.
POINT CustomPaperTenths(const CustomPaper& paper) {
  if (paper.unit != 0) return {static_cast<LONG>(paper.width), static_cast<LONG>(paper.length)};
  const auto tenths = [](uint32_t thou) { return static_cast<LONG>(thou / 100.0 * 25.4 + 0.5); };
  return {tenths(paper.width), tenths(paper.length)};
}

// Returns the smaller of the two percentages, so that the print fits both ways. A print of 2000 by
// 2700 on paper of 2159 by 2794 gives 92 and 96, hence 92. Both output pointers may be null.
int FitScale(POINT print, POINT paper, bool landscape, int* horizontal, int* vertical) {
  if (landscape) {
    // The points are copies, so the caller's sizes stay unswapped. The swap decides which
    // percentage is reported as horizontal; the result is the same either way.
    std::swap(print.x, print.y);
    std::swap(paper.x, paper.y);
  }
  // The cast cuts the fraction off, so the scale is never rounded up past the paper. A side of 0
  // or less gives 0 instead of a division by zero.
  const int h = paper.x > 0 ? static_cast<int>(static_cast<double>(print.x) / paper.x * 100) : 0;
  const int v = paper.y > 0 ? static_cast<int>(static_cast<double>(print.y) / paper.y * 100) : 0;
  if (horizontal) *horizontal = h;
  if (vertical) *vertical = v;
  return std::min(h, v);
}

}  // namespace quickprint

namespace quickprint {

namespace {

bool Differs(const DriverSettingsFields* a, const DriverSettingsFields* b, FieldBit<uint32_t> bit) {
  return rules::On(a, bit) != rules::On(b, bit);
}
bool Differs(const DriverSettingsFields* a, const DriverSettingsFields* b, FieldBit<uint16_t> bit) {
  return rules::On(a, bit) != rules::On(b, bit);
}
template <typename Bits>
void Copy(DriverSettingsFields* to, const DriverSettingsFields* from, Bits bit) {
  rules::Put(to, bit, rules::On(from, bit));
}
constexpr uint16_t kStapleCountBits = static_cast<uint16_t>(SB::StapleCountMask << SB::StapleCountShift);
// The bits of the Staple word that are taken over from the defaults; CopyStapling keeps every bit
// outside this mask.
constexpr uint16_t kStapleWord = SB::StapleOn.mask | SB::StaplePositionMask | kStapleCountBits | SB::BinCanStaple.mask;
constexpr uint16_t kPunchWord = SB::BinCanPunch.mask | SB::PunchKindMask;
constexpr uint16_t kBookletCopied = static_cast<uint16_t>(SB::BookletOn.mask | (SB::BookletBindingMask << SB::BookletBindingShift));
constexpr uint16_t kBookletNupOrder = 12;

// The staple count has two homes, in the Staple word and in StapleCount, and which one matters
// depends on the model (see MatchesDefaults). Both are copied, so the model need not be known
// here.
void CopyStapling(DriverSettingsFields* s, const DriverSettingsFields* d) {
  s->Staple = static_cast<uint16_t>((s->Staple & ~kStapleWord) | (d->Staple & kStapleWord));
  s->StapleCount = static_cast<uint16_t>((s->StapleCount & ~SB::StapleCountLowMask) | (d->StapleCount & SB::StapleCountLowMask));
}
// Keeps the setup record's option in step with the settings, so it must run after the page count
// has been set.
void SetPagesPerSheetOn(const Records& r) {
  if (r.setup) WriteBit(r.setup, ZpdlOption::PagesPerSheetOn, settingsmodel::PagesPerSheet(r.s) != 1);
}
void CopyPageLayout(const Records& r, const DriverSettingsFields* d, uint16_t pages) {
  settingsmodel::SetNupPages(r.s, pages);
  SetPagesPerSheetOn(r);
  settingsmodel::SetPageOrder(r.s, d->NupOrder);
  // The mask limits the copy to the borders and the turned cells; other flag bits keep their
  // current values.
  settingsmodel::SetNupFlags(r.s, d->NupFlags, SB::NupBorders.mask | SB::CellsTurned.mask);
}
void CopyOutputBin(const Records& r, const DriverSettingsFields* d) {
  // When both sides use the automatic bin there is nothing to copy and MailboxOn is left alone.
  // Equal bins other than 0 still have their mailbox bit copied.
  if (r.s->OutputBin == 0 && r.s->OutputBin == d->OutputBin) return;
  r.s->OutputBin = d->OutputBin;
  Copy(r.s, d, SB::MailboxOn);
}

}  // namespace

// Settles duplex and booklet against what the device can do and what is offered. May also set
// duplexPresent, which later calls then see.
void CheckDuplexBooklet(const Records& r, Members* m) {
  DriverSettingsFields* s = r.s;
  if (m->duplexBuiltIn) m->duplexPresent = true;
  const bool bookletModel = rules::Model(r.model, MB::BookletDevice);
  const bool offered = settingsmodel::BookletOffered(s);
  if (!m->duplexBuiltIn && !m->duplexOptional) {
    if (bookletModel && !offered) settingsmodel::SetBookletOn(s, false);
  }
  // A unit that is fitted but does not apply to the current settings counts as absent in the
  // choices below.
  const bool present = m->duplexPresent && rules::On(s, SB::DuplexApplies);
  if (!bookletModel) {
    if (!present) settingsmodel::SetDuplexOn(s, false);
    return;
  }
  if (present && offered) {
    // With both possible, duplex wins: a booklet survives only while plain duplex is off.
    if (rules::On(s, SB::DuplexOn)) settingsmodel::SetBookletOn(s, false);
  } else if (present) {
    settingsmodel::SetBookletOn(s, false);
  } else if (offered) {
    settingsmodel::SetDuplexOn(s, false);
  } else {
    settingsmodel::SetDuplexOn(s, false);
    settingsmodel::SetBookletOn(s, false);
  }
}

// Says whether the settings equal the defaults as far as the icons present can tell. Differences
// the user cannot influence, such as forced or locked values, are not counted. Missing defaults
// count as a match, so there is nothing to restore.
bool MatchesDefaults(const Records& r, const Defaults& d, Presence present, bool dimPrintForbidden) {
  if (!d.s || !d.dm) return true;
  const DriverSettingsFields* s = r.s;
  const DriverSettingsFields* D = d.s;
  const auto has = [present](int slot) { return (present & PresenceOf(slot)) != 0; };
  const bool booklet = rules::On(s, SB::BookletOn);
  if (has(0) && (r.dm->dmOrientation != d.dm->dmOrientation || Differs(s, D, SB::Rotated))) return false;
  // A colour difference under the forced bit or an unlifted lock is ignored, because restoring
  // could not be undone or influenced by the user there.
  if (has(1) && !rules::On(s, SB::MonochromeForced) && ColourMode(s) != ColourMode(D) &&
      (!SetupLock(r.setup, SetupUiFlag::MonochromeLock) || LockLiftedForDocument(s)))
    return false;
  if (has(2) && (Differs(s, D, SB::Collate) || Differs(s, D, SB::ReverseOrder))) return false;
  if (has(3)) {
    if (rules::Model(r.model, MB::ManualDuplex)) {
      if (Differs(s, D, SB::ManualDuplex)) return false;
    } else if ((Differs(s, D, SB::DuplexOn) && !rules::On(s, SB::DuplexForced) && !booklet) ||
               (!booklet && Binding(s) != Binding(D))) {
      return false;
    }
  }
  if (has(4) && !booklet) {
    // A forced count is compared with the policy: with a policy of 2 and a default of 1, a setting
    // of 2 counts as unchanged.
    const uint16_t wanted = rules::On(s, SB::PagesPerSheetForced) ? s->PolicyNupPages : D->NupPages;
    if (s->NupPages != wanted) return false;
  }
  // Where dim print is forbidden, a default level above 0 cannot be reached, so missing it is not
  // a difference. A default of 0 is still compared.
  if (has(5) && !rules::On(s, SB::TonerSaveForced) && DimPrintLevel(s) != DimPrintLevel(D) &&
      (DimPrintLevel(D) == 0 || !dimPrintForbidden))
    return false;
  if (has(6)) {
    // A model without its own count limit keeps the staple count in the Staple word; the others
    // keep it in StapleCount. Only the one in use is compared.
    const bool countInStapleWord = rules::Model(r.model, modelrec::Model::StapleCountLimit) == 0;
    if (Differs(s, D, SB::StapleOn) || (s->Staple & SB::StaplePositionMask) != (D->Staple & SB::StaplePositionMask) ||
        (countInStapleWord && (s->Staple & kStapleCountBits) != (D->Staple & kStapleCountBits)) ||
        (!countInStapleWord &&
         (s->StapleCount & SB::StapleCountLowMask) != (D->StapleCount & SB::StapleCountLowMask)))
      return false;
  }
  // The punch kind matters only if punching is on in both; with punching off in both, different
  // kinds still match.
  if (has(7) && (Differs(s, D, SB::PunchOn) || (rules::On(s, SB::PunchOn) && rules::On(D, SB::PunchOn) &&
                                                 (s->Punch & SB::PunchKindMask) != (D->Punch & SB::PunchKindMask))))
    return false;
  return !rules::Model(r.model, MB::PaperListOption) || !Differs(s, D, SB::PaperListOption);
}

// Copies the defaults back for the icons present and recomputes what depends on them. Without
// defaults it returns false and changes nothing. The order matters, because several steps read
// what earlier ones wrote.
bool RestoreFromDefaults(const Records& r, const Defaults& d, Presence present, const Facts& f, Members* m) {
  if (!d.s || !d.dm) return false;
  DriverSettingsFields* s = r.s;
  const DriverSettingsFields* D = d.s;
  const auto has = [present](int slot) { return (present & PresenceOf(slot)) != 0; };
  settingsmodel::SetPaperListOption(s, rules::On(D, SB::PaperListOption));
  if (!rules::On(s, SB::DuplexForced)) WriteField(s, kSettingsDuplexToRestore, ReadField(D, kSettingsDuplexToRestore));
  if (settingsmodel::LongPaper(s)) settingsmodel::SetPrintSize(s, D->PrintSizeIndex);
  // Booklet and pages per sheet.
  const bool booklet = rules::On(s, SB::BookletOn);
  if (booklet && f.binSaddles) {
    settingsmodel::SetBookletFlags(s, D->BookletFlags, kBookletCopied);
    if (!rules::On(s, SB::DuplexForced)) settingsmodel::SetDuplexOn(s, rules::On(D, SB::DuplexOn));
    SetBinding(s, Binding(D));
    CopyPageLayout(r, D, D->NupPages);
    Copy(s, D, SB::StapleOn);
    CopyOutputBin(r, D);
  } else if (booklet) {
    // A booklet that the bin cannot saddle stays on with its fixed layout: two pages, turned
    // cells, no borders and page order 12, whatever the defaults hold.
    settingsmodel::SetNupPages(s, 2);
    SetPagesPerSheetOn(r);
    settingsmodel::SetNupFlags(s, SB::CellsTurned.mask, SB::NupBorders.mask | SB::CellsTurned.mask);
    settingsmodel::SetPageOrder(s, kBookletNupOrder);
  } else if (has(4)) {
    const bool policy = rules::On(s, SB::PagesPerSheetForced);
    // Under a policy the count comes from PolicyNupPages while the order and flags come from the
    // defaults. If the count already follows the policy, the layout is not touched.
    if (!policy || s->NupPages != s->PolicyNupPages) CopyPageLayout(r, D, policy ? s->PolicyNupPages : D->NupPages);
  }
  if (has(0)) {
    r.dm->dmOrientation = d.dm->dmOrientation;
    Copy(s, D, SB::Rotated);
  }
  if (has(1) && ColourMode(s) != ColourMode(D)) settingsmodel::SetColourMode(s, ColourMode(D));
  if (has(2)) {
    if (Differs(s, D, SB::Collate)) {
      Copy(s, D, SB::Collate);
      // Stapling and both kinds of separation require collating. They are restored along with it,
      // or the recomputation below would find them still on and force Collate back.
      if (!rules::On(s, SB::Collate)) {
        if (rules::On(s, SB::StapleOn)) CopyStapling(s, D);
        if (rules::On(s, SB::SeparationByRotation)) {
          Copy(s, D, SB::SeparationByRotation);
          Copy(s, D, SB::OutputBinFlag1);
        }
        if (rules::On(s, SB::SeparationByOffset)) {
          Copy(s, D, SB::SeparationByOffset);
          Copy(s, D, SB::OutputBinFlag1);
        }
      }
      UpdateForcedCollate(r, m);
    }
    Copy(s, D, SB::ReverseOrder);
  }
  if (has(3)) {
    // Manual and automatic duplex exclude each other, so each branch clears the other's bit before
    // dmDuplex is derived.
    if (rules::Model(r.model, MB::ManualDuplex)) {
      settingsmodel::SetDuplexOffered(s, rules::On(D, SB::DuplexApplies));
      settingsmodel::SetManualDuplex(s, rules::On(D, SB::ManualDuplex));
      settingsmodel::SetDuplexOn(s, false);
      SetBinding(s, Binding(D));
      settingsmodel::SetDuplexSeparator(s, rules::On(D, SB::DuplexSeparator));
    } else {
      if (!rules::On(s, SB::DuplexForced)) settingsmodel::SetDuplexOn(s, rules::On(D, SB::DuplexOn));
      settingsmodel::SetManualDuplex(s, false);
      SetBinding(s, Binding(D));
      if (rules::Model(r.model, MB::CustomSizeDuplex)) {
        CheckDuplexUnit(r, *m);
        // Has to follow CheckDuplexUnit, which may switch duplex off, while a booklet needs it on
        // with short-edge binding.
        DuplexForBooklet(r);
      } else {
        settingsmodel::SetDuplexOffered(s, f.duplexAvailable);
        if (!f.duplexAvailable) settingsmodel::SetDuplexOn(s, false);
        CheckDuplexBooklet(r, m);
      }
    }
    r.dm->dmDuplex = !DuplexSwitchedOn(r) ? DMDUP_SIMPLEX
                     : Binding(s) == settingsbit::BindingShortEdge ? DMDUP_HORIZONTAL : DMDUP_VERTICAL;
    if (DuplexSwitchedOn(r)) PosterOff(r);
  }
  if (has(5) && DimPrintLevel(s) != DimPrintLevel(D)) {
    SetDimPrintLevel(s, DimPrintLevel(D));
    m->dimPrintOn = DimPrintLevel(s) != 0;
  }
  if (has(6)) {
    CopyStapling(s, D);
    // Stapling just restored meets an offset separation from the current settings, so the
    // separation is taken from the defaults as well.
    if (rules::On(s, SB::StapleOn) && rules::On(s, SB::SeparationByOffset)) {
      Copy(s, D, SB::SeparationByOffset);
      Copy(s, D, SB::OutputBinFlag1);
    }
  }
  if (has(7)) {
    // Punching is not switched on without a puncher, even if the defaults have it, but the punch
    // kind is copied all the same.
    rules::Put(s, SB::PunchOn, f.punchAvailable && rules::On(D, SB::PunchOn));
    s->Punch = static_cast<uint16_t>((s->Punch & ~kPunchWord) | (D->Punch & kPunchWord));
  }
  // Skipped only when the current bin and the default bin are both automatic.
  if ((has(6) || has(7)) && (s->OutputBin != 0 || s->OutputBin != D->OutputBin)) {
    if (booklet && f.binSaddles) {
      settingsmodel::SetBookletFlags(s, D->BookletFlags, kBookletCopied);
      settingsmodel::SetDuplexOn(s, rules::On(D, SB::DuplexOn));
      SetBinding(s, Binding(D));
      CopyPageLayout(r, D, D->NupPages);
    }
    CopyOutputBin(r, D);
  }
  // Runs last because the reverse order, staple, separation, booklet and page layout steps above
  // all feed into it.
  UpdateForcedCollate(r, m);
  return true;
}

}  // namespace quickprint

// The finishing bins, the staple rule, the finisher flags and the paper checks.
namespace quickprint {

namespace {

namespace OB = modelrec::OutputBin;
namespace FN = modelrec::Finisher;

// A missing record reads as 0, which the rules below take as not allowed or not available.
uint16_t Word(const uint8_t* record, TypedField<uint16_t> field) { return record ? ReadField(record, field) : 0; }
uint8_t Byte(const uint8_t* record, TypedField<uint8_t> field) { return record ? ReadField(record, field) : 0; }

// The output bins whose pages come out turned: (bin code, bin kind).
constexpr uint16_t kTurnedPageBins[][2] = {{0, 0}, {1, 1}, {20, 1}, {45, 2}, {46, 1}};
// The finisher kind, and the bin kind, of a face-up delivery.
constexpr uint16_t kFaceUpKind = 2;

}  // namespace

// Index 0 in a bin record means no finisher, so the first entry of finishers is never returned. A
// bad bin number, a missing record or an index past the end gives null too.
const uint8_t* BinTable::FinisherOf(int i) const {
  if (i < 0 || static_cast<size_t>(i) >= bins.size() || !bins[static_cast<size_t>(i)].record) return nullptr;
  const uint16_t index = ReadField(bins[static_cast<size_t>(i)].record, OB::Finisher);
  return index != 0 && index < finishers.size() ? finishers[index] : nullptr;
}

// Every condition can refuse on its own. Missing settings, model or setup refuse, and so do
// missing input bin or finisher records, since Byte reads them as 0.
bool StapleAllowed(const Records& r, const StapleRecords& c) {
  const DriverSettingsFields* s = r.s;
  if (!s || !r.model || !r.setup) return false;
  if (!c.paperSizeRule) return false;
  if (rules::Model(r.model, MB::MediaTypesOffered) && Byte(c.mediaType, modelrec::MediaType::StapleAllowed) == 0) return false;
  if (rules::On(s, SB::PageListInterleaveOn)) return false;
  if (Byte(c.inputBin, modelrec::InputBin::StapleAllowed) == 0) return false;
  if (rules::On(s, SB::SeparationByRotation)) return false;
  // The automatic bin skips these checks, because no particular finisher is known yet. A chosen
  // bin must lead to a stapling finisher and not a sorter, and for a booklet that finisher must
  // also have a saddle.
  if (s->OutputBin != 0) {
    if (!c.outputBin || ReadField(c.outputBin, OB::Sorter) != 0 || ReadField(c.outputBin, OB::Finisher) == 0) return false;
    if (Byte(c.finisher, FN::Staple) == 0) return false;
    if (rules::On(s, SB::BookletOn) && Byte(c.finisher, FN::Saddle) == 0) return false;
  }
  return !(rules::On(s, SB::SeparationByOffset) && rules::On(s, SB::OutputBinFlag1));
}

// Returns the chosen bins, but also changes the settings: OutputBin is rewritten along the way and
// PunchOn may be cleared. Candidates are taken in table order, so the first suitable bin wins
// except where a booklet on a saddle model prefers a certain type.
FinishingBins ChooseFinishingBins(const Records& r, const BinTable& t, bool saddleModel, bool punchAvailable,
                                  const FinishingChecks& checks) {
  FinishingBins out;
  DriverSettingsFields* s = r.s;
  if (!s) return out;
  const bool booklet = rules::On(s, SB::BookletOn);
  // Writes the bin into the settings before asking, since a rule such as StapleAllowed judges the
  // bin stored there. The trial bin stays behind, so each caller has to settle OutputBin
  // afterwards. Without a check the answer is no.
  const auto tryBin = [&](int i) {
    s->OutputBin = static_cast<uint16_t>(i);
    return checks.stapleAllowed ? checks.stapleAllowed() : false;
  };
  const auto preferred = [&](int i) { return Word(t.bins[static_cast<size_t>(i)].record, OB::StringId) == kPreferredFinishingBinType; };
  std::vector<int> candidates;
  for (size_t i = 0; i < t.bins.size(); ++i)
    if (t.bins[i].installed && t.FinisherOf(static_cast<int>(i))) candidates.push_back(static_cast<int>(i));
  const auto saddles = [&](int i) { return Byte(t.FinisherOf(i), FN::Saddle) != 0; };
  const auto staples = [&](int i) { return Byte(t.FinisherOf(i), FN::Staple) != 0; };
  const auto punches = [&](int i) { return Word(t.FinisherOf(i), FN::PunchKind) != 0; };
  // The booklet bin.
  for (int i : candidates) {
    if (!saddles(i)) continue;
    if (!booklet && !saddleModel) {
      out.bookletStapleBin = i;
      s->OutputBin = 0;
      break;
    }
    if (booklet && saddleModel) {
      // All saddle bins are tried, so the last allowed one stands unless a preferred one ends the
      // search. OutputBin goes back to automatic after each trial.
      const bool allowed = tryBin(i);
      s->OutputBin = 0;
      if (allowed) {
        out.bookletStapleBin = i;
        if (preferred(i)) break;
      }
    }
  }
  // The staple bin: a booklet keeps the bin that staples it (a bin the staple rule refuses
  // gives way to the last one it allowed, or the automatic bin).
  uint16_t kept = 0;
  for (int i : candidates) {
    if (staples(i) && !booklet) {
      out.defaultStapleBin = i;
      s->OutputBin = 0;
      break;
    }
    if (saddles(i) && booklet && saddleModel) {
      if (tryBin(i)) {
        out.defaultStapleBin = i;
        kept = static_cast<uint16_t>(i);
        if (preferred(i)) break;
      } else {
        // Undoes the refused trial: if bin 2 was allowed and bin 3 refused, OutputBin returns to
        // 2; if none was allowed, it returns to 0.
        s->OutputBin = kept;
      }
      continue;
    }
    if (saddles(i) && booklet && !saddleModel) {
      out.defaultStapleBin = i;
      s->OutputBin = static_cast<uint16_t>(i);
      break;
    }
    out.defaultStapleBin = 0;
  }
  if (out.defaultStapleBin == 0)
    for (int i : candidates)
      if (staples(i)) {
        out.defaultStapleBin = i;
        // A booklet keeps it while the staple rule allows it.
        s->OutputBin = booklet && tryBin(i) ? static_cast<uint16_t>(i) : uint16_t{0};
        break;
      }
  for (int i : candidates)
    if (punches(i)) {
      out.defaultPunchBin = i;
      break;
    }
  // If the staple bin also punches, it takes over from the first punching bin, so that stapled and
  // punched output can share one bin.
  if (Word(t.FinisherOf(out.defaultStapleBin), FN::PunchKind) != 0) out.defaultPunchBin = out.defaultStapleBin;
  if (!punchAvailable) rules::Put(s, SB::PunchOn, false);
  // Comes after all the choices above and overrides their OutputBin: one installed bin from the
  // table is enough to return to the automatic bin. The bins in the result are kept.
  if (rules::Model(r.model, MB::AutoBinForTurnedPages) && checks.rotatePossible)
    for (const BinTable::Bin& bin : t.bins) {
      if (!bin.installed || !bin.record) continue;
      const uint16_t code = ReadField(bin.record, OB::Value), kind = ReadField(bin.record, OB::Direction);
      // Code and kind must both match: code 45 counts with kind 2 but not with kind 1.
      if (std::any_of(std::begin(kTurnedPageBins), std::end(kTurnedPageBins),
                      [&](const uint16_t(&b)[2]) { return b[0] == code && b[1] == kind; })) {
        s->OutputBin = 0;
        break;
      }
    }
  return out;
}

// Refreshes the two bin flags that the collate and reverse order rules read. The result is true
// under the same conditions that make AdvanceCollate clear reverse order. A bad bin number or
// missing record returns false with the flags untouched.
bool UpdateFinisherFlags(const Records& r, const BinTable& t, int currentBin) {
  DriverSettingsFields* s = r.s;
  if (!s || currentBin < 0 || static_cast<size_t>(currentBin) >= t.bins.size()) return false;
  const uint8_t* bin = t.bins[static_cast<size_t>(currentBin)].record;
  if (!bin) return false;
  // A bin without a finisher gives its own direction; with one, the finisher's direction decides,
  // and an unresolved finisher counts as not face-up.
  if (ReadField(bin, OB::Finisher) == 0) {
    rules::Put(s, SB::OutputBinFlag5, ReadField(bin, OB::Direction) == kFaceUpKind);
  } else {
    const uint8_t* finisher = t.FinisherOf(currentBin);
    rules::Put(s, SB::OutputBinFlag5, finisher && ReadField(finisher, FN::Direction) == kFaceUpKind);
  }
  rules::Put(s, SB::BinWithoutReverse, ReadField(bin, OB::Value) == 0 && ReadField(bin, OB::Direction) == 0);
  return rules::Model(r.model, MB::DevicePageFeatures) || rules::On(s, SB::BinWithoutReverse);
}

// Swaps a staple position text for the one that fits the binding, and returns any text it has no
// rule for unchanged. With f = 1, o = 1 and d = 3, text 6306 becomes 6307 and 6307 becomes 443.
uint32_t StapleTextForBinding(uint32_t text, uint16_t binding, int d) {
  constexpr uint32_t kTopLeft = 6306, kTopRight = 6307, kLeftPair = 442, kRightPair = 443;
  // The binding word packs an edge, an orientation class and one more edge for each class. Edge 4
  // defers to the class's own edge, so f = 4, o = 1, g = 0 falls in the same group as f = 0, o =
  // 1.
  const unsigned f = binding & SB::BindingEdgeMask, o = (binding >> SB::BindingClassShift) & SB::BindingAutoEdgeMask,
                 g = (binding >> SB::BindingClass1EdgeShift) & SB::BindingAutoEdgeMask,
                 h = (binding >> SB::BindingClass2EdgeShift) & SB::BindingAutoEdgeMask;
  const auto group = [&](unsigned edge) {
    // Each group: two plain edges in the two orientation classes, then edge 4 by its class fields.
    return (f == edge && o == 1) || (f == edge + 2 && o == 2) || (f == 4 && g == edge && o == 1) || (f == 4 && h == edge + 2 && o == 2);
  };
  const auto groupOther = [&](unsigned edge) {
    return (f == edge && o == 2) || (f == edge + 2 && o == 1) || (f == 4 && h == edge && o == 2) || (f == 4 && g == edge + 2 && o == 1);
  };
  if (group(0)) return d == 3 && text == kTopRight ? kLeftPair : text;
  if (group(1)) {
    if ((d == 1 || d == 2) && text == kTopLeft) return kRightPair;
    if (d == 3 && text == kTopLeft) return kTopRight;
    if (d == 3 && text == kTopRight) return kRightPair;
    return text;
  }
  if (groupOther(0)) return (d == 1 || d == 2) && text == kTopLeft ? kTopRight : text;
  if (groupOther(1)) {
    if (d != 0 && text == kTopLeft) return kLeftPair;
    if (d != 0 && text == kTopRight) return kRightPair;
  }
  return text;
}

// Both ends of each range are allowed. Without an input bin record nothing fits.
bool CustomPaperFits(const CustomPaper& paper, const uint8_t* inputBin) {
  if (!inputBin) return false;
  namespace IB = modelrec::InputBin;
  uint32_t maxLength = ReadField(inputBin, IB::ExtentY), minLength = ReadField(inputBin, IB::MinExtentY),
           maxWidth = ReadField(inputBin, IB::ExtentX), minWidth = ReadField(inputBin, IB::MinExtentX);
  // The limits are converted rather than the paper: 2970 becomes 1169 after the division and then
  // 11690. The fraction is cut off, so a paper 11695 long no longer fits.
  if (paper.unit == 0) {
    // The limits in tenths of a millimetre as thousandths of an inch, to ten thousandths.
    for (uint32_t* limit : {&maxLength, &minLength, &maxWidth, &minWidth})
      *limit = static_cast<uint32_t>(*limit * 10 / 25.4) * 10;
  }
  return minLength <= paper.length && paper.length <= maxLength && minWidth <= paper.width && paper.width <= maxWidth;
}

// Indexes below modelPapers belong to the model and pass unchecked; custom papers follow them.
// With 40 model papers, index 42 is customs[2], and an index past the list is not usable.
bool CurrentPaperUsable(int paperIndex, int modelPapers, const std::vector<CustomPaper>& customs, const uint8_t* inputBin) {
  if (paperIndex < modelPapers) return true;
  const size_t k = static_cast<size_t>(paperIndex - modelPapers);
  return k < customs.size() && CustomPaperFits(customs[k], inputBin);
}

}  // namespace quickprint
