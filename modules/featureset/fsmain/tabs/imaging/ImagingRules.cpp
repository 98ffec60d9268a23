// The Imaging tab's rules: colour reproduction, the lock sets (PDF, ZORBITALK, read-only
// printer data), the monochrome layout, the check boxes that come and go, the security lock's
// restricted restore, the job-storage code the panel shows, and the comparison with and
// restore of the printer's default settings.
#include <cstring>

#include "controlsets/RuleHelpers.h"
#include "fsmain/ApiCtrlSetCollection.h"
#include "fsmain/SettingsModelColour.h"
#include "fsmain/SettingsModelColourAdjustment.h"
#include "fsmain/SettingsModelJobStorage.h"
#include "panel/PanelDlg.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/DebugMessage.h"
#include "printerdata/ModulePrivateRecordsLayout.h"
#include "tabs/imaging/ImagingIds.h"
#include "tabs/imaging/ImagingTab.h"

using IM = ImagingIds;
namespace SB = SettingsBit;
namespace MB = modelrec::ModelBit;
namespace DR = modelrec::DefaultResolution;

namespace {

// 0 stands for the level list (its label and list, emptied when the model offers levels).
constexpr int kImagingLevelMark = 0;
constexpr int kImagingPdl4Set[] = {IM::kQualityHeading, IM::kQualityLabel, IM::kQualityList, IM::kCustomQuality, IM::kTonerSave, kImagingLevelMark,
                            IM::kGraphics, IM::kCmykLabel, IM::kCmykList, IM::kDefaults, IM::kTextBlack, IM::kCadBlack, IM::kImageModeLabel,
                            IM::kImageModeList, IM::kAdjustLabel, IM::kAdjustList};
constexpr int kImagingPdl7Set[] = {IM::kQualityLabel, IM::kQualityList, IM::kCustomQuality, IM::kGraphics, IM::kCmykLabel, IM::kCmykList, IM::kFonts,
                            IM::kLockExtra1976, IM::kGreyOption, IM::kLockExtra1980, IM::kMark1941, IM::kImageModeLabel, IM::kImageModeList,
                            IM::kAdjustLabel, IM::kAdjustList};
constexpr int kImagingAllSet[] = {IM::kQualityHeading, IM::kQualityLabel, IM::kQualityList, IM::kCustomQuality, IM::kGraphics, IM::kCmykLabel, IM::kCmykList,
                           IM::kFonts, IM::kLockExtra1976, IM::kColourNote, IM::kColourModeLabel, IM::kColourModeList, IM::kPreviewNote,
                           IM::kTextBlack, IM::kCadBlack, IM::kPrintGreys, IM::kGloss, IM::kFourBits, IM::kGreyOption, IM::kLockExtra1980, IM::kMark1941,
                           IM::kTrappingLabel, IM::kTrappingList, IM::kTonerSave, kImagingLevelMark, IM::kImageModeLabel, IM::kImageModeList,
                           IM::kAdjustLabel, IM::kAdjustList, IM::kHalfSpeed, IM::kDefaults};

// The image options the defaults compare and copy besides the check boxes: text in black,
// reverse, mirror, the output optimisation, the pattern scale and the CMYK processing mode.
constexpr uint16_t kImagingImageBits = static_cast<uint16_t>(
    SB::ImageTextBlack.mask | SB::ImageReverse.mask | SB::ImageMirror.mask |
    (SB::OutputOptimizationMask << SB::OutputOptimizationShift) | (SB::HatchScaleMask << SB::HatchScaleShift) |
    (3u << SB::CmykModeShift));

void CopyPclXlOption(DriverSettingsFields* s, const DriverSettingsFields* d) {
  const uint16_t kept = ReadField(s, kSettingsPclXlOption) & static_cast<uint16_t>(~kSettingsPclXlOptionMask);
  WriteField(s, kSettingsPclXlOption, static_cast<uint16_t>(kept | (ReadField(d, kSettingsPclXlOption) & kSettingsPclXlOptionMask)));
}

template <class T>
bool ImagingSameBits(T a, T b, uint32_t mask) {
  return (static_cast<uint32_t>(a) & mask) == (static_cast<uint32_t>(b) & mask);
}

}  // namespace

uint16_t CControlSetImagingv2::ChoiceOfReproduction(uint16_t reproduction, bool secondVocabulary) {
  switch (reproduction) {
    case kReproductionOff: return kCorrectionChoice;
    case 1: return 1;
    case 2: return 2;
    case 3: return 3;
    case 10: return 4;
    case 11: return 5;
    case 12: return secondVocabulary ? 0 : 7;
    case 13: return 8;
    case 14: return 9;
    default: return 0;
  }
}

int CControlSetImagingv2::ReproductionOfChoice(uint16_t choice) {
  static constexpr int kValues[10] = {0, 1, 2, 3, 10, 11, -1, 12, 13, 14};
  return choice < 10 ? kValues[choice] : -1;
}

void CControlSetImagingv2::DriverReproductionOn(DriverSettingsFields* s) {
  settingsmodel::UseDriverCorrection(s);
}

void CControlSetImagingv2::DriverReproductionOnForClass(DriverSettingsFields* s) {
  DriverReproductionOn(s);
  // The system's matching values mean nothing to the driver's reproduction of these classes.
  settingsmodel::ResetColourOnlyReproduction(s, ColourClass());
}

void CControlSetImagingv2::RestoreColorReproduction() {
  DriverSettingsFields* s = S();
  if (!s) return;
  DriverReproductionOnForClass(s);
  if (m_imageModeChoice == kCorrectionChoice && IsInitialised()) {
    m_imageModeChoice = 0;
    SelectByItemData(kImageModeList, m_imageModeChoice);
  }
}

void CControlSetImagingv2::SelectColorReproduction() {
  DriverReproductionOn(S());
  if (m_pDevMode) m_pDevMode->dmICMIntent = DMICM_COLORIMETRIC;
}

void CControlSetImagingv2::ApplyColorReproductionChoice() {
  const int value = ReproductionOfChoice(m_imageModeChoice);
  if (value >= 0) settingsmodel::SetReproduction(S(), static_cast<uint16_t>(value));
}

void CControlSetImagingv2::LockSet(const int* ids, int count) {
  m_defaultsEnabled = false;
  for (int i = 0; i < count; ++i) {
    if (ids[i] == kImagingLevelMark)
      DisableDimPrintLevelList();
    else
      Enable(ids[i], false);
  }
}

void CControlSetImagingv2::LockForPdl4() {
  int ids[sizeof kImagingPdl4Set / sizeof kImagingPdl4Set[0]];
  std::memcpy(ids, kImagingPdl4Set, sizeof ids);
  if (m_pdlCode == PdlLanguage::Pdf)
    for (int& id : ids) {
      if (id == kTextBlack) id = kFonts;
      if (id == kCadBlack) id = kGloss;
    }
  LockSet(ids, static_cast<int>(sizeof ids / sizeof ids[0]));
}
void CControlSetImagingv2::LockForPdl7() { LockSet(kImagingPdl7Set, static_cast<int>(sizeof kImagingPdl7Set / sizeof kImagingPdl7Set[0])); }
void CControlSetImagingv2::LockAll() { LockSet(kImagingAllSet, static_cast<int>(sizeof kImagingAllSet / sizeof kImagingAllSet[0])); }

// The colour-adjustment row takes the colour-mode row's place.
void CControlSetImagingv2::LayoutForMonochrome() {
  for (int id : {kColourModeLabel, kColourModeList, kImageModeLabel, kImageModeList, kGloss, kFourBits, kGreyOption})
    ShowItem(id, false);
  for (int id : {kGloss, kFourBits, kGreyOption, kImageModeLabel, kImageModeList}) Enable(id, false);
  const int dy = ItemRect(kColourModeList).top - ItemRect(kAdjustList).top;
  MoveItem(kAdjustLabel, dy);
  MoveItem(kAdjustList, dy);
}

void CControlSetImagingv2::HideCheckBox1524() {
  ShowItem(kCadBlack, false);
  Enable(kCadBlack, false);
  const RECT box = ItemRect(kCadBlack);
  const int h = box.bottom - box.top, d = box.top - ItemRect(kFourBits).top;
  if (h < (d < 0 ? -d : d)) {
    MoveItem(kFourBits, d);
    MoveItem(kGreyOption, d);
  }
}

void CControlSetImagingv2::ShowCheckBox1524() {
  ShowItem(kCadBlack, true);
  Enable(kCadBlack, true);
  const RECT box = ItemRect(kCadBlack);
  const int h = box.bottom - box.top, d = box.top - ItemRect(kFourBits).top;
  if ((d < 0 ? -d : d) < h) {
    MoveItem(kFourBits, h + 4);
    MoveItem(kGreyOption, h + 4);
  }
}

void CControlSetImagingv2::UpdateCheckBox5142() {
  DriverSettingsFields* s = S();
  if (!m_colorAvailable || !rules::Model(m_pModel, MB::PrintGreys)) {
    ShowItem(kPrintGreys, false);
    Enable(kPrintGreys, false);
    const RECT box = ItemRect(kPrintGreys);
    const int h = box.bottom - box.top, d = box.top - ItemRect(kCadBlack).top;
    if (h < (d < 0 ? -d : d)) {
      for (int id : {kCadBlack, kFourBits, kGreyOption}) MoveItem(id, d);
    }
    settingsmodel::SetPrintGreys(s, false);
  } else if ((s->ColorMode & SB::ColourModeMask) == 2 || m_imageModeChoice == 9) {
    Enable(kPrintGreys, false);
    settingsmodel::SetPrintGreys(s, false);
  } else {
    Enable(kPrintGreys, true);
    settingsmodel::SetPrintGreys(s, m_printGreys);
  }
  Check(kPrintGreys, rules::On(s, SB::PrintGreys));
}

void CControlSetImagingv2::UpdateColorAdjustEnable() {
  const bool b21 = rules::Model(m_pModel, MB::SecondColourVocabulary);
  if (rules::On(m_pSetup, SetupUiFlag::LockSecurityEnable)) {
    ResolveSecurityWatermarkConflicts();
    if (b21) {
      Enable(kImageModeList, false);
      Enable(kImageModeLabel, false);
    }
    Enable(kCustomQuality, false);
    Enable(kTonerSave, false);
    DisableDimPrintLevelList();
    for (int id : {kQualityList, kAdjustLabel, kAdjustList}) Enable(id, false);
  } else if (ColourClass() == 1 || m_pdlCode == PdlLanguage::Pdf) {
    Enable(kAdjustLabel, false);
    Enable(kAdjustList, false);
  } else if (b21 && m_pdlCode == PdlLanguage::Zpdl && m_pantoneSupport && ItemData(kImageModeList) == 9) {
  } else {
    Enable(kAdjustLabel, true);
    Enable(kAdjustList, true);
  }
}

bool CControlSetImagingv2::IsSecurityWatermarkOn() {
  CApiPrinterData* pd = GetPrinterData();
  const DevmodePrivateRecord* r = pd ? pd->FindDevModeRecord(securityselection::kId, 0) : nullptr;
  return r && r->dwLength >= securityselection::On.end() && ReadField(r, securityselection::On) != 0;
}

bool CControlSetImagingv2::IsSecurityDataOn() {
  CApiPrinterData* pd = GetPrinterData();
  const DevmodePrivateRecord* r = pd ? pd->FindDevModeRecord(securityblock::kId, 0) : nullptr;
  return r && r->dwLength >= securityblock::On.end() && ReadField(r, securityblock::On) != 0;
}

// A one-resolution record of a model whose quality follows the default resolution keeps the
// plug-ins from choosing their own quality.
bool CControlSetImagingv2::ComputePlugInQualityAllowed() {
  CApiPrinterData* pd = GetPrinterData();
  if (!pd) return true;
  const uint8_t pdl = rules::PdlCode(m_pSetup);
  const ModelCapabilityRecord* r = nullptr;
  const int count = pd->CountCapabilities(modelrec::kCatDefaultResolution);
  for (int i = 0; i < count && !r; ++i) {
    const ModelCapabilityRecord* c = pd->FindCapability(modelrec::kCatDefaultResolution, static_cast<uint16_t>(i));
    if (c && c->dwLength >= DR::kSize && modelrec::Value(c, DR::PdlId) == pdl) r = c;
  }
  if (!r) r = pd->FindCapability(modelrec::kCatDefaultResolution, 0);
  if ((rules::Model(m_pModel, MB::QualityByDefaultResolution) || pdl == PdlLanguage::None) &&
      rules::Model(m_pModel, MB::DimPrintLineOff) && r)
    return modelrec::Value(r, DR::Count) != 1;
  return true;
}

int CControlSetImagingv2::GetJobStorageCode() {
  DriverSettingsFields* s = S();
  if (!m_pModel || !m_pSetup || !s) return -1;
  const int c = static_cast<int>(s->JobStorage & SB::JobStorageModeMask);
  const uint16_t k = rules::Model(m_pModel, modelrec::Model::FinisherClass);
  const bool x = rules::Model(m_pModel, MB::CollatesItself);
  const bool s1 = rules::On(m_pSetup, SetupFlag::StorageDevice), s2 = rules::On(m_pSetup, SetupFlag::RamDisk);
  const bool s21 = rules::On(m_pSetup, SetupFlag::SecondStorage);
  const bool m25 = rules::Model(m_pModel, MB::NormalJobStorage);
  const uint16_t p = s->ResolutionCode;
  const bool q = rules::ModelKind(m_pModel) == 2 && rules::Model(m_pModel, modelrec::Model::SubKind) == 20;
  auto keepIf = [c](std::initializer_list<int> keep, int otherwise) {
    for (int v : keep)
      if (v == c) return c;
    return otherwise;
  };
  if ((k == 3 || k == 5) && x) {
    if (s1) {
      if (p == 2) return c == 9 ? 5 : c;
      if (p == 3) return (c == 9 || (!q && c == 8)) ? 5 : c;
      return c;
    }
    if (s2 && m25) {
      if (p <= 1) return keepIf({8, 9, 1, 3}, 8);
      if (p == 2 || (p == 3 && q)) return keepIf({8, 1, 3}, 8);
      return keepIf({1, 3}, 1);
    }
    if (p <= 1) return keepIf({8, 9}, 8);
    if (p == 2 || (p == 3 && q)) return keepIf({8}, 8);
    return -1;
  }
  if (s21) {
    if (c == 10) settingsmodel::SetJobStorageMode(s, 1u);
    return static_cast<int>(s->JobStorage & SB::JobStorageModeMask);
  }
  if (m25 && s2) return keepIf({1, 3}, 1);
  return (c == 8 || c == 9) ? -1 : c;
}

bool CControlSetImagingv2::FetchDefaultSettings() {
  CApiPrinterData* pd = GetPrinterData();
  if (!pd) return false;
  if (!m_pPrinterDefaultDevMode && !LoadPrinterDefaultDevMode()) return false;
  m_pDefaultSettings = m_pPrinterDefaultDevMode ? reinterpret_cast<DriverSettingsRecord*>(pd->LookupRecordInDevMode(
                                               m_pPrinterDefaultDevMode, kDriverSettingsId, kDriverSettingsSubId))
                                         : nullptr;
  return m_pDefaultSettings != nullptr;
}

bool CControlSetImagingv2::EqualsRestrictedDefaults() {
  const DriverSettingsFields* s = S();
  const DriverSettingsFields* d = D();
  if (!d || !s || !m_pDevMode || !m_pPrinterDefaultDevMode) return false;
  return m_pDevMode->dmTTOption == m_pPrinterDefaultDevMode->dmTTOption &&
         rules::On(s, SB::TrueTypeHandling) == rules::On(d, SB::TrueTypeHandling) &&
         rules::On(s, SB::ColourOptionGloss) == rules::On(d, SB::ColourOptionGloss) && s->HalfSpeedMode == d->HalfSpeedMode &&
         rules::On(s, SB::ImageTextBlack) == rules::On(d, SB::ImageTextBlack) &&
         rules::On(s, SB::ImageCad) == rules::On(d, SB::ImageCad) && rules::On(s, SB::PrintGreys) == rules::On(d, SB::PrintGreys) &&
         ImagingSameBits(s->ColorMode, d->ColorMode, SB::ColourModeMask) && s->TrappingValue == d->TrappingValue &&
         ImagingSameBits(s->ImageFlags, d->ImageFlags, SB::HatchScaleMask << SB::HatchScaleShift) &&
         ImagingSameBits(ReadField(s, kSettingsPclXlOption), ReadField(d, kSettingsPclXlOption), kSettingsPclXlOptionMask);
}

bool CControlSetImagingv2::RestoreRestricted() {
  DriverSettingsFields* s = S();
  const DriverSettingsFields* d = D();
  if (!d || !s) return false;
  if (m_pDevMode && m_pPrinterDefaultDevMode) m_pDevMode->dmTTOption = m_pPrinterDefaultDevMode->dmTTOption;
  rules::Put(s, SB::TrueTypeHandling, rules::On(d, SB::TrueTypeHandling));
  settingsmodel::SetColourOption(s, SB::ColourOptionGloss, m_gloss = rules::On(d, SB::ColourOptionGloss));
  s->HalfSpeedMode = d->HalfSpeedMode;
  m_halfSpeed = d->HalfSpeedMode != 0;
  rules::Put(s, SB::ImageTextBlack, m_textBlack = rules::On(d, SB::ImageTextBlack));
  rules::Put(s, SB::ImageCad, m_cadBlack = rules::On(d, SB::ImageCad));
  settingsmodel::SetPrintGreys(s, m_printGreys = rules::On(d, SB::PrintGreys));
  settingsmodel::SetColourOption(s, SB::ColourOptionMono, rules::On(d, SB::ColourOptionMono));
  settingsmodel::SetColourMode(s, d->ColorMode);
  s->TrappingValue = m_trapping = d->TrappingValue;
  const uint16_t hatch = static_cast<uint16_t>(SB::HatchScaleMask << SB::HatchScaleShift);
  s->ImageFlags = static_cast<uint16_t>((s->ImageFlags & ~hatch) | (d->ImageFlags & hatch));
  CopyPclXlOption(s, d);
  SelectByItemData(kTrappingList, m_trapping);
  SelectColorMode();
  LoadCheckBoxes();
  InvalidateRect(Page(), nullptr, TRUE);
  return true;
}

bool CControlSetImagingv2::IsSameAsPrinterDefaults() {
  if (!FetchDefaultSettings()) return true;
  const DriverSettingsFields* s = S();
  const DriverSettingsFields* d = D();
  if (!s || !d || s->DefaultPrintQuality == -1) return true;
  const bool lock = rules::On(m_pSetup, SetupUiFlag::LockSecurityEnable);
  const bool held = rules::On(s, SB::TonerSaveForced);
  const uint8_t* r = PdlEntry();
  if (d->DefaultPrintQuality == -1) {
    if (r && s->DefaultPrintQuality != ReadField(r, DR::DefaultQuality)) return false;
  } else if (!held && !lock && s->DefaultPrintQuality != d->DefaultPrintQuality) {
    return false;
  }
  if (s->ResolutionY != d->ResolutionY) return false;
  if (!lock && s->CustomResolutionFlag != d->CustomResolutionFlag) return false;
  if (!rules::Model(m_pModel, MB::QualityByDefaultResolution) && !lock && s->ResolutionEnhancement != d->ResolutionEnhancement)
    return false;
  if (!held && !lock && s->DimPrintChoice != d->DimPrintChoice &&
      !(d->DimPrintChoice && MustClearDimPrint(GetPrinterData(), const_cast<DriverSettingsFields*>(d))))
    return false;
  if (!ImagingSameBits(s->ImageFlags, d->ImageFlags, kImagingImageBits) ||
      rules::On(s, SB::RejectCieColour) != rules::On(d, SB::RejectCieColour) ||
      s->Setting996 != d->Setting996 ||
      !ImagingSameBits(ReadField(s, kSettingsPclXlOption), ReadField(d, kSettingsPclXlOption), kSettingsPclXlOptionMask) ||
      !ImagingSameBits(s->HalftoneFlags, d->HalftoneFlags, SB::HalftoneBitsMask) ||
      std::memcmp(s->ScreenSettings, d->ScreenSettings, sizeof s->ScreenSettings) != 0)
    return false;
  const bool pdf = rules::PdlCode(m_pSetup) == PdlLanguage::Pdf;
  if (!pdf && ((m_pDevMode && m_pPrinterDefaultDevMode && m_pDevMode->dmTTOption != m_pPrinterDefaultDevMode->dmTTOption) ||
               rules::On(s, SB::TrueTypeHandling) != rules::On(d, SB::TrueTypeHandling)))
    return false;
  if (rules::On(s, SB::ImageCad) != rules::On(d, SB::ImageCad) || rules::On(s, SB::PrintGreys) != rules::On(d, SB::PrintGreys) ||
      rules::On(s, SB::ColourOptionGloss) != rules::On(d, SB::ColourOptionGloss) || s->HalfSpeedMode != d->HalfSpeedMode ||
      s->GrayscaleA != d->GrayscaleA || s->GrayscaleB != d->GrayscaleB)
    return false;
  if (!pdf) {
    if (s->ColorAdj != d->ColorAdj || s->ColorAdjHue != d->ColorAdjHue) return false;
    for (int i = 0; i < 12; ++i)
      if (!(s->ColorAdjValues[i] == d->ColorAdjValues[i])) return false;  // a NaN never equals
    if (std::memcmp(s->ColorProfilePrimaries, d->ColorProfilePrimaries, sizeof s->ColorProfilePrimaries) != 0 ||
        !ImagingSameBits(s->ColorProfileChoice, d->ColorProfileChoice, static_cast<uint16_t>(~SB::ColourProfileOtherBits)))
      return false;
    if (!rules::On(m_pSetup, SetupUiFlag::MonochromeLock) && !rules::On(s, SB::MonochromeForced) &&
        (!ImagingSameBits(s->ColorCorrect, d->ColorCorrect, SB::CorrectionBitsMask) || !ImagingSameBits(s->ColorCorrectExtra, d->ColorCorrectExtra, SB::ColourMatchPreset.mask) ||
         !ImagingSameBits(s->ColorOption1, d->ColorOption1, SB::InkSimulationMask) ||
         !ImagingSameBits(s->ColorOption2, d->ColorOption2, SB::MonitorSimulationMask)))
      return false;
    if ((m_pDevMode && m_pPrinterDefaultDevMode && m_pDevMode->dmICMIntent != m_pPrinterDefaultDevMode->dmICMIntent) ||
        s->ColorReprod != d->ColorReprod)
      return false;
  }
  const bool monoLocked = rules::On(m_pSetup, SetupUiFlag::MonochromeLock) && ReadField(s, kSettingsColourLockLifted) == 0;
  if (!rules::On(s, SB::MonochromeForced) && !monoLocked && !ImagingSameBits(s->ColorMode, d->ColorMode, SB::ColourModeMask))
    return false;
  return s->TrappingValue == d->TrappingValue;
}

void CControlSetImagingv2::CheckDefaultsButton() {
  if (!IsSameAsPrinterDefaults() && (m_defaultsDirty || m_defaultsAllowed)) {
    m_defaultsEnabled = true;
    Enable(kDefaults, true);
  }
}

void CControlSetImagingv2::OnRestoreDefaults() {
  if (!IsInitialised() || !m_defaultsShown) return;
  HWND focus = nullptr;
  if (rules::On(m_pSetup, SetupUiFlag::LockSecurityEnable)) {
    if (!RestoreRestricted()) debugmsg::Failure("CControlSetImagingv2::OnRestoreDefaults", "no default settings record");
    focus = GetDlgItem(Page(), kTextBlack);
  } else {
    if (!CopyPrinterDefaults()) debugmsg::Failure("CControlSetImagingv2::OnRestoreDefaults", "no default settings record");
    focus = GetDlgItem(Page(), kQualityList);
  }
  Enable(kDefaults, false);
  m_defaultsEnabled = false;
  if (focus) SetFocus(focus);
  ProfileLine();
  if (Panel()) {
    Panel()->SaveDisplaySettings();
    Panel()->ResetSummaryList();
  }
}

bool CControlSetImagingv2::CopyPrinterDefaults() {
  if (!FetchDefaultSettings()) return false;
  DriverSettingsFields* s = S();
  const DriverSettingsFields* d = D();
  if (!s || !d) return false;
  if (m_pDevMode && m_pPrinterDefaultDevMode) m_pDevMode->dmTTOption = m_pPrinterDefaultDevMode->dmTTOption;
  s->ResolutionY = d->ResolutionY;
  s->CustomResolutionFlag = d->CustomResolutionFlag;
  s->ResolutionEnhancement = d->ResolutionEnhancement;
  if (!rules::On(s, SB::TonerSaveForced)) {
    s->DimPrintChoice = d->DimPrintChoice;
    const uint32_t level = SB::DimPrintMask << SB::DimPrintShift;
    s->SettingFlags = (s->SettingFlags & ~level) | (d->SettingFlags & level);
  }
  ApplyDimPrintConstraints(GetPrinterData(), s);
  SyncCustomQuality();
  const uint16_t imageBits = kImagingImageBits & ~static_cast<uint16_t>(SB::ImageTextBlack.mask);
  s->ImageFlags = static_cast<uint16_t>((s->ImageFlags & ~imageBits) | (d->ImageFlags & imageBits));
  m_cmykValue = static_cast<uint16_t>(s->ImageFlags >> SB::CmykModeShift);
  SelectList1021Value();
  rules::Put(s, SB::RejectCieColour, rules::On(d, SB::RejectCieColour));
  s->Setting996 = d->Setting996;
  CopyPclXlOption(s, d);
  s->HalftoneFlags = (s->HalftoneFlags & ~SB::HalftoneBitsMask) | (d->HalftoneFlags & SB::HalftoneBitsMask);
  std::memcpy(s->ScreenSettings, d->ScreenSettings, sizeof s->ScreenSettings);
  rules::Put(s, SB::TrueTypeHandling, rules::On(d, SB::TrueTypeHandling));
  rules::Put(s, SB::ImageTextBlack, m_textBlack = rules::On(d, SB::ImageTextBlack));
  rules::Put(s, SB::ImageCad, m_cadBlack = rules::On(d, SB::ImageCad));
  settingsmodel::SetPrintGreys(s, m_printGreys = rules::On(d, SB::PrintGreys));
  settingsmodel::SetGreyAdjustment(s, d->GrayscaleA, d->GrayscaleB);
  settingsmodel::SetColourMode(s, d->ColorMode);
  const uint16_t options = SB::ColourFlagsLowMask | SB::ColourOptionGrey.mask | SB::ColourOptionFourBits.mask;
  settingsmodel::SetColourFlags(s, d->ColorFlags, options);
  m_greyOptionSaved = rules::On(s, SB::ColourOptionGrey);
  m_fourBits = m_fourBitsSaved = rules::On(s, SB::ColourOptionFourBits);
  settingsmodel::SetColourOption(s, SB::ColourOptionGloss, m_gloss = rules::On(d, SB::ColourOptionGloss));
  s->HalfSpeedMode = d->HalfSpeedMode;
  m_halfSpeed = d->HalfSpeedMode != 0;
  SelectDefaultQualityMode();
  settingsmodel::SetColourOption(s, SB::ColourOptionMono, rules::On(d, SB::ColourOptionMono));
  settingsmodel::SetColourOption(s, SB::ColourOptionMclr2, rules::On(d, SB::ColourOptionMclr2));
  SelectColorMode();
  LoadCheckBoxes();
  settingsmodel::SetCorrectionFlags(s, d->ColorCorrect, SB::CorrectionBitsMask);
  settingsmodel::SetMonitorSimulationOn(s, rules::On(d, SB::ColourMatchPreset));
  if (m_pDevMode && m_pPrinterDefaultDevMode) m_pDevMode->dmICMIntent = m_pPrinterDefaultDevMode->dmICMIntent;
  ApplyColorModeRule();
  settingsmodel::SetMonitorSimulation(s, d->ColorOption2);
  settingsmodel::SetInkSimulation(s, d->ColorOption1);
  if (rules::OneOf(ColourClass(), {2, 4, 5, 6})) {
    settingsmodel::TakeAdjustmentChoice(s, d);
  }
  settingsmodel::SetReproduction(s, d->ColorReprod);
  m_imageModeChoice = ChoiceOfReproduction(rules::On(s, SB::CorrectionDriver) ? s->ColorReprod : kReproductionOff,
                                           rules::Model(m_pModel, MB::SecondColourVocabulary));
  SelectByItemData(kImageModeList, m_imageModeChoice);
  m_adjustAlt = (s->GrayscaleA || s->GrayscaleB) ? 5 : 0;
  m_adjustValue = static_cast<uint16_t>(s->ColorAdj);
  uint16_t shown = GreyscalePath() ? m_adjustAlt : m_adjustValue;
  SelectByItemData(kAdjustList, shown);
  if (m_pdlCode == PdlLanguage::Pdf) m_adjustValue = 0;
  ApplyColorListChoice();
  if (s->DimPrintChoice)
    Enable(kGloss, false);
  else if (!rules::Model(m_pModel, MB::GlossHidden) && m_colorAvailable && m_pdlCode != PdlLanguage::None)
    Enable(kGloss, true);
  if (rules::Model(m_pModel, MB::ColourDevice) && (s->ColorMode & SB::ColourModeMask) != 2)
    HideCheckBox1524();
  else
    ShowCheckBox1524();
  UpdateCheckBox5142();
  s->TrappingValue = m_trapping = d->TrappingValue;
  SelectByItemData(kTrappingList, m_trapping);
  InvalidateRect(Page(), &m_rcPicture1, TRUE);
  InvalidateRect(Page(), &m_rcPicture2, TRUE);
  if (Panel()) Panel()->UpdateAllLines();
  return true;
}

// The cached defaults follow what the current language offers, so a quality or resolution
// the language cannot give does not keep the Default button usable.
void CControlSetImagingv2::AdaptPrinterDefaults(int entry) {
  (void)FetchDefaultSettings();
  auto* d = reinterpret_cast<DriverSettingsFields*>(m_pDefaultSettings);
  DriverSettingsFields* s = S();
  const size_t at = static_cast<size_t>(entry) * DR::kSize;
  if (!d || !s || at + DR::kSize > m_pdlEntries.size()) return;
  const uint8_t* e = &m_pdlEntries[at];
  const uint16_t modes = ReadField(e, DR::QualityMask), resolutions = ReadField(e, DR::ResolutionMask);
  const uint8_t pdl = rules::PdlCode(m_pSetup);
  if (pdl == PdlLanguage::Pcl5e && d->DefaultPrintQuality == 1) d->DefaultPrintQuality = 0;
  if (pdl == PdlLanguage::Pdf && d->DefaultPrintQuality != kCustomMode) {
    d->DefaultPrintQuality = kCustomMode;
    d->CustomResolutionFlag = 0;
  }
  if (d->DefaultPrintQuality != s->DefaultPrintQuality)
    for (int m = 0; m < 4; ++m)
      if (!(modes & (1u << m)) && d->DefaultPrintQuality == m && s->DefaultPrintQuality != m)
        d->DefaultPrintQuality = s->DefaultPrintQuality;
  if (d->ResolutionY != s->ResolutionY) {
    static constexpr uint32_t kDpi[4] = {1200, 600, 600, 300};
    for (int b = 0; b < 4; ++b)
      if (!(resolutions & (1u << b)) && d->ResolutionY == kDpi[b] && s->ResolutionY != kDpi[b]) d->ResolutionY = s->ResolutionY;
  }
  if (d->CustomResolutionFlag != s->CustomResolutionFlag && !(resolutions & 2u) && d->CustomResolutionFlag == 1)
    d->CustomResolutionFlag = 0;
}
