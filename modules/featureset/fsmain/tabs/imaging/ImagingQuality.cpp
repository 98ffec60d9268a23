// The Imaging tab's quality table: the qualities each printer language offers (its
// default-resolution record), how a quality becomes the resolution, print quality and
// toner-save fields of the settings and the public DEVMODE, the quality and toner-save level
// lists, the colour-mode list and the rule that decides which colour controls are usable.
#include <cstring>

#include "controlsets/RuleHelpers.h"
#include "fsmain/SettingsModelColour.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/ModulePrivateRecordsLayout.h"
#include "tabs/imaging/ImagingIds.h"
#include "tabs/imaging/ImagingTab.h"

using IM = ImagingIds;
namespace SB = SettingsBit;
namespace MB = modelrec::ModelBit;
namespace DR = modelrec::DefaultResolution;

namespace {
// In the defaults this value means that no quality was chosen, so SelectDefaultQualityMode takes
// the one named by the printer language's record.
constexpr int32_t kImagingUnsetQuality = -1;
// Levels 0 to 5 are list rows. A stored level of 6 or more matches no row, and SelectDimPrintLevel
// settles it by profile name instead.
constexpr uint16_t kImagingLevelRows = 6;
}  // namespace

// Copies the records into one flat buffer, DR::kSize bytes each, so record i starts at i *
// DR::kSize. A negative count is treated as zero and leaves the buffer empty.
void CControlSetImagingv2::LoadDefaultResolutions() {
  const int count = m_pPrinterData ? m_pPrinterData->CountCapabilities(modelrec::kCatDefaultResolution) : 0;
  m_pdlEntries.assign(static_cast<size_t>(count > 0 ? count : 0) * DR::kSize, 0);
  for (int i = 0; i < count; ++i) {
    const ModelCapabilityRecord* r = m_pPrinterData->FindCapability(modelrec::kCatDefaultResolution, static_cast<uint16_t>(i));
    // A missing or too short record leaves its slot zero-filled rather than being dropped, which
    // keeps later records at their own index. The length test also stops the copy from reading
    // past the record's end.
    if (r && r->dwLength >= DR::kSize) std::memcpy(&m_pdlEntries[static_cast<size_t>(i) * DR::kSize], r, DR::kSize);
  }
}

// The last record of the PDL code, else the first.
void CControlSetImagingv2::SelectPdlEntry() {
  // Index 0 stands even when the buffer is empty; PdlEntry then returns null, so its callers must
  // test for that.
  m_pdlEntryIndex = 0;
  const size_t count = m_pdlEntries.size() / DR::kSize;
  for (size_t i = 0; i < count; ++i)
    if (ReadField(&m_pdlEntries[i * DR::kSize], DR::PdlId) == m_pdlCode) m_pdlEntryIndex = static_cast<int>(i);
  m_qualityMode = S() ? S()->DefaultPrintQuality : 0;
  // An unset or out-of-range mode indexes no entry: the first quality stands in for it.
  if (m_qualityMode < 0 || m_qualityMode > kCustomMode) m_qualityMode = 0;
}

// The pointer goes into m_pdlEntries, so it must not be kept across another
// LoadDefaultResolutions, which reassigns the buffer.
const uint8_t* CControlSetImagingv2::PdlEntry() const {
  const size_t at = static_cast<size_t>(m_pdlEntryIndex) * DR::kSize;
  return at + DR::kSize <= m_pdlEntries.size() ? &m_pdlEntries[at] : nullptr;
}

bool CControlSetImagingv2::SecurityPlugInInForce() const {
  auto* self = const_cast<CControlSetImagingv2*>(this);
  return (self->IsSecurityWatermarkOn() || self->IsSecurityDataOn()) && !m_plugInQualityAllowed;
}

// The type is an index shared by kDpi and m_modelQuality. Types 1 and 2 are both 600 dpi and
// differ only in fine600: type 1 gives 600 with fine600 set and m_modelQuality[1]. A type above 3
// leaves the entry as it was.
void CControlSetImagingv2::SetEntryResolution(int i, uint16_t type) {
  static constexpr int32_t kDpi[4] = {1200, 600, 600, 300};
  if (type > 3) return;
  QualityEntry& e = m_quality[i];
  e.dpi = kDpi[type];
  e.fine600 = type == 1 ? 1 : 0;
  e.resolutionId = m_modelQuality[type];
}

// Goes the other way from SetEntryResolution, from dpi and fine600 back to the model's id. The
// fine 600 test has to come before the plain one, which would match both. A pair with no type,
// such as 1200 with fine600 set, keeps the previous id.
void CControlSetImagingv2::SetCustomResolutionId() {
  QualityEntry& c = m_quality[kCustomMode];
  if (c.dpi == 1200 && !c.fine600) c.resolutionId = m_modelQuality[0];
  else if (c.dpi == 600 && c.fine600) c.resolutionId = m_modelQuality[1];
  else if (c.dpi == 600) c.resolutionId = m_modelQuality[2];
  else if (c.dpi == 300 && !c.fine600) c.resolutionId = m_modelQuality[3];
}

// Loads the custom quality from the settings within what the language's type permits: PDF is fixed
// at plain 600, types 0 and 1 keep the stored fine flag, and types 2 and 3 clear it in the
// settings too. Any other type changes nothing. The settings must exist, which BuildQualityTable
// checks before calling.
void CControlSetImagingv2::SetCustomResolution(uint16_t type) {
  QualityEntry& c = m_quality[kCustomMode];
  DriverSettingsFields* s = S();
  if (m_pdlCode == PdlLanguage::Pdf) {
    c.dpi = 600;
    c.fine600 = 0;
  } else if (type <= 1) {
    c.dpi = static_cast<int32_t>(s->ResolutionY);
    c.fine600 = s->CustomResolutionFlag;
  } else if (type <= 3) {
    c.dpi = static_cast<int32_t>(s->ResolutionY);
    s->CustomResolutionFlag = 0;
    c.fine600 = 0;
  } else {
    return;
  }
  SetCustomResolutionId();
}

// Qualities 0 to 2 come from the language's record and the custom one from the user's settings.
// SelectPdlEntry has to run first, because it picks the record read here. Without settings or a
// record the table stays unchanged.
void CControlSetImagingv2::BuildQualityTable() {
  DriverSettingsFields* s = S();
  const uint8_t* r = PdlEntry();
  if (!s || !r) return;
  const bool security = SecurityPlugInInForce();
  for (int i = 0; i < 3; ++i) {
    QualityEntry& e = m_quality[i];
    e.pdlCode = static_cast<int32_t>(m_pdlCode);
    e.mode = i;
    e.qualityFlag = security ? 0 : 1;
    // Of the three fixed qualities only the last saves toner, at level 1, and a security plug-in
    // in force takes that away.
    e.dimPrintLevel = (i == 2 && !security) ? 1 : 0;
    if (i == 2) e.qualityFlag = security ? 0 : 1;
    SetEntryResolution(i, ReadField(r, DR::QualityModeKind(static_cast<size_t>(i))));
  }
  QualityEntry& c = m_quality[kCustomMode];
  c.mode = kCustomMode;
  SetCustomResolution(ReadField(r, DR::Custom));
  // The security lock overrides the user's custom values: quality flag and toner-save level go to
  // 0 and the resolution to 600.
  const bool lock = rules::On(m_pSetup, SetupUiFlag::LockSecurityEnable);
  c.qualityFlag = lock ? 0 : s->ResolutionEnhancement;
  c.dimPrintLevel = lock ? 0 : s->DimPrintChoice;
  if (lock || (IsSecurityWatermarkOn() && m_plugInQualityAllowed)) c.dpi = 600;
  c.pdlCode = static_cast<int32_t>(m_pdlCode);
  if (c.dpi == 1) c.dpi = 600;
  c.fine600 = s->ResolutionCode == 1 ? 1 : 0;
}

// Writes two entries at once: the selected quality goes to the active fields, and the custom
// quality to its own fields, so the user's custom values survive while a fixed quality is
// selected.
void CControlSetImagingv2::ApplyQualityEntry() {
  DriverSettingsFields* s = S();
  if (!s) return;
  const QualityEntry& e = m_quality[m_qualityMode & 3];
  const QualityEntry& c = m_quality[kCustomMode];
  s->DefaultPrintQuality = e.mode;
  s->ResolutionX = static_cast<uint32_t>(e.dpi);
  rules::Put(s, SB::ResolutionFine, e.fine600 != 0);
  rules::Put(s, SB::QualityFlag, e.qualityFlag != 0);
  // Clears the old level before inserting the new one, as a plain OR would mix the two. Masking
  // the level keeps a large value from spilling into neighbouring flags.
  s->SettingFlags = (s->SettingFlags & ~(SB::DimPrintMask << SB::DimPrintShift)) |
                    ((uint32_t{e.dimPrintLevel} & SB::DimPrintMask) << SB::DimPrintShift);
  // Finds the type again from dpi and fine600. For example, 600 with fine600 set gives type 1, so
  // ResolutionCode becomes 1 and ModelResolutionCode m_modelQuality[1]. With no match, type stays
  // -1 and both codes keep their values.
  int type = -1;
  if (e.dpi == 1200 && !e.fine600) type = 0;
  else if (e.dpi == 600 && e.fine600) type = 1;
  else if (e.dpi == 600) type = 2;
  else if (e.dpi == 300 && !e.fine600) type = 3;
  if (type >= 0) {
    s->ModelResolutionCode = static_cast<uint16_t>(m_modelQuality[type]);
    s->ResolutionCode = static_cast<uint16_t>(type);
  }
  // ResolutionY holds the custom quality's dpi, not a vertical resolution. With a 600 dpi quality
  // selected and a custom one of 300, ResolutionX is 600 and ResolutionY 300.
  s->ResolutionY = static_cast<uint32_t>(c.dpi);
  s->CustomResolutionFlag = c.fine600;
  s->ResolutionEnhancement = c.qualityFlag;
  s->DimPrintChoice = c.dimPrintLevel;
  if (m_pDevMode) {
    // dmPrintQuality takes either a positive dpi or one of the negative DMRES constants. Models
    // without this bit get the dpi; the others get the constant whose place in DmresItems holds
    // the model's resolution code. If no item matches, the previous value stays.
    if (!rules::Model(m_pModel, MB::ResolutionHigh)) {
      m_pDevMode->dmPrintQuality = static_cast<short>(e.dpi);
      m_pDevMode->dmYResolution = static_cast<short>(e.dpi);
    } else {
      const uint16_t id = s->ModelResolutionCode;
      static constexpr short kQualities[4] = {DMRES_HIGH, DMRES_MEDIUM, DMRES_LOW, DMRES_DRAFT};
      for (int k = 0; k < 4; ++k)
        if (id == rules::Model(m_pModel, FieldElement(modelrec::Model::DmresItems, static_cast<size_t>(k))))
          m_pDevMode->dmPrintQuality = kQualities[k];
    }
  }
  if (rules::Model(m_pModel, MB::HalfSpeedMode)) {
    Enable(kHalfSpeed, true);
    Check(kHalfSpeed, m_halfSpeed);
  }
}

// Reloads the custom entry from the fields where ApplyQualityEntry stores it, for use after those
// settings have changed elsewhere.
void CControlSetImagingv2::SyncCustomQuality() {
  DriverSettingsFields* s = S();
  if (!s) return;
  QualityEntry& c = m_quality[kCustomMode];
  c.mode = s->DefaultPrintQuality;
  c.dpi = static_cast<int32_t>(s->ResolutionY);
  c.fine600 = s->CustomResolutionFlag;
  c.qualityFlag = s->ResolutionEnhancement;
  c.dimPrintLevel = s->DimPrintChoice;
  if (c.dimPrintLevel && m_pPrinterData) {
    // Toner saving and the security data plug-in exclude each other.
    DevmodePrivateRecord* r = m_pPrinterData->FindDevModeRecord(securityblock::kId, 0);
    // The length check keeps the write inside records too short to contain the field.
    if (r && r->dwLength >= securityblock::On.end()) WriteField(r, securityblock::On, uint32_t{0});
  }
  SetCustomResolutionId();
}

// Masks 9 to 15: the qualities of the set bits 0-2, then the custom quality.
void CControlSetImagingv2::FillQualityList(uint16_t bits, bool dropCustom) {
  EmptyList(kQualityList);
  // Any other mask leaves the list empty. As an example, 13 is 8 + 4 + 1, so qualities 0 and 2 are
  // added, followed by the custom one.
  if (bits < 9 || bits > 15) return;
  for (int i = 0; i < 3; ++i)
    if (bits & (1u << i)) (void)AddListString(kQualityList, kQualityTexts[i], i, false);
  const int custom = AddListString(kQualityList, kCustomQualityText, kCustomMode, false);
  // CB_DELETESTRING needs the row index, which is what AddListString returned; a negative result
  // means no row was added.
  if (dropCustom && custom >= 0) SendDlgItemMessageW(Page(), kQualityList, CB_DELETESTRING, static_cast<WPARAM>(custom), 0);
}

void CControlSetImagingv2::SelectDefaultQualityMode() {
  DriverSettingsFields* s = S();
  const DriverSettingsFields* d = D();
  const uint8_t* r = PdlEntry();
  if (!s || !d) return;
  // Without a record the unset default falls back to quality 0. While toner saving is forced, a
  // default that is set is ignored and the current mode stays.
  if (d->DefaultPrintQuality == kImagingUnsetQuality)
    m_qualityMode = r ? ReadField(r, DR::DefaultQuality) & 3 : 0;
  else if (!rules::On(s, SB::TonerSaveForced))
    m_qualityMode = d->DefaultPrintQuality & 3;
  const uint16_t lastLevel = ReadField(d, kSettingsLastTonerSaveLevel);
  if (m_qualityMode == kCustomMode) {
    // The custom button stays disabled for PDF, whose custom resolution is fixed.
    Enable(kCustomQuality, Visible(kCustomQuality) && m_pdlCode != PdlLanguage::Pdf);
    if (!rules::On(m_pSetup, SetupUiFlag::LockTonerSave) && !rules::On(s, SB::TonerSaveForced)) {
      Enable(kTonerSave, true);
      EnableDimPrintLevelList();
    } else {
      if (rules::On(s, SB::TonerSaveForced)) SendDlgItemMessageW(Page(), kLevelList, CB_SETCURSEL, 3, 0);
      for (int id : {kTonerSave, kLevelLabel, kLevelList}) Enable(id, false);
      uint16_t level = lastLevel;
      SelectByItemData(kLevelList, level);
    }
  } else {
    Enable(kCustomQuality, false);
    Enable(kTonerSave, false);
    DisableDimPrintLevelList();
    uint16_t level = lastLevel;
    SelectByItemData(kLevelList, level);
    m_gloss = false;
    Enable(kGloss, !rules::Model(m_pModel, MB::GlossHidden) && m_colorAvailable);
  }
  if (m_pdlCode != PdlLanguage::Pdf) {
    // The mode is read back after the call and masked to 0 to 3 before it reaches the settings.
    uint16_t mode = static_cast<uint16_t>(m_qualityMode);
    SelectByItemData(kQualityList, mode);
    m_qualityMode = mode & 3;
  }
  s->DefaultPrintQuality = m_qualityMode;
}

void CControlSetImagingv2::EnableDimPrintLevelList() {
  if (!rules::Model(m_pModel, modelrec::Model::DimPrintLevels)) return;
  Enable(kLevelLabel, true);
  Enable(kLevelList, true);
  FillDimPrintLevelList();
}

// While toner saving is forced the rows are kept, so the disabled list can still show its
// selection. Otherwise it is emptied, and EnableDimPrintLevelList fills it again.
void CControlSetImagingv2::DisableDimPrintLevelList() {
  if (rules::Model(m_pModel, modelrec::Model::DimPrintLevels) && !rules::On(S(), SB::TonerSaveForced)) EmptyList(kLevelList);
  Enable(kLevelLabel, false);
  Enable(kLevelList, false);
}

void CControlSetImagingv2::FillDimPrintLevelList() {
  EmptyList(kLevelList);
  for (uint16_t i = 0; i < kImagingLevelRows; ++i) {
    // The low byte of a Windows language id identifies the language here: Japanese, 0x0411, gives
    // 0x11, which is 17. Only row 3 has a separate text for it.
    const uint32_t id = (i == 3 && (m_uiLanguage & 0xFF) == 17) ? kLevelThreeJapanese : kLevelTexts[i];
    (void)AddListString(kLevelList, id, i, false);
  }
  SelectDimPrintLevel();
}

void CControlSetImagingv2::SelectDimPrintLevel() {
  if (!rules::Model(m_pModel, modelrec::Model::DimPrintLevels)) return;
  uint16_t v = m_quality[kCustomMode].dimPrintLevel;
  if (v < kImagingLevelRows) {
    SelectByItemData(kLevelList, v);
  } else {
    // Row 0 is preselected only until the list has been filled once.
    if (!m_levelListFilled) SendDlgItemMessageW(Page(), kLevelList, CB_SETCURSEL, 0, 0);
    WCHAR wide[260] = {};
    char narrow[520] = {};
    if (m_pPrinterData) m_pPrinterData->LoadString(kLevelProfileName, wide, 260, nullptr, false);
    WideToNarrow(narrow, wide, false);
    // The settings field is 32 bytes and may fill them all without a terminator; the extra zero
    // byte ends the string for strcmp.
    char name[33] = {};
    std::memcpy(name, reinterpret_cast<const uint8_t*>(S()) + kSettingsBoundProfileName.offset, 32);
    if (std::strcmp(name, narrow) == 0) SendDlgItemMessageW(Page(), kLevelList, CB_SETCURSEL, 3, 0);
  }
  m_levelListFilled = true;
}

// Item data, not row position, carries the colour mode. Without the second colour row, mono sits
// in row 1 but still has the value 2.
void CControlSetImagingv2::FillColorModeList() {
  EmptyList(kColourModeList);
  if (AddListString(kColourModeList, kColourText, 0, true) < 0) return;
  if (rules::OneOf(ColourClass(), {1, 3}) && m_pdlCode != PdlLanguage::Zorbitalk &&
      AddListString(kColourModeList, kSecondColourText, 1, false) < 0)
    return;
  (void)AddListString(kColourModeList, kMonoText, 2, false);
}

void CControlSetImagingv2::SelectColorMode() {
  DriverSettingsFields* s = S();
  uint16_t mode = s->ColorMode & SB::ColourModeMask;
  // Each of these conditions forces mode 2, mono, and the forced mode is written to the settings
  // as well as shown. The lock in the last one counts only while colour is available and its
  // lifted field is zero.
  if ((rules::Model(m_pModel, MB::MonochromeDeviceRule) && rules::On(m_pSetup, SetupFlag::MonochromeDevice)) ||
      rules::On(s, SB::MonochromeForced) ||
      (m_colorAvailable && rules::On(m_pSetup, SetupUiFlag::MonochromeLock) && ReadField(s, kSettingsColourLockLifted) == 0))
    mode = 2;
  SelectByItemData(kColourModeList, mode);
  settingsmodel::SetColourMode(s, mode);
}

void CControlSetImagingv2::LoadCheckBoxes() {
  DriverSettingsFields* s = S();
  Check(kTextBlack, rules::On(s, SB::ImageTextBlack));
  Check(kCadBlack, rules::On(s, SB::ImageCad));
  Check(kFourBits, rules::On(s, SB::ColourOptionFourBits));
  Check(kPrintGreys, rules::On(s, SB::PrintGreys));
  Check(kGreyOption, rules::On(s, SB::ColourOptionGrey));
  Check(kSecondMono, rules::On(s, SB::ColourOptionMclr2));
  // Colour class 2 cannot combine gloss with duplex, so the option is cleared in the settings and
  // the member too, not just in the box.
  if (ColourClass() == 2 && rules::On(s, SB::DuplexOn)) {
    settingsmodel::SetColourOption(s, SB::ColourOptionGloss, false);
    Check(kGloss, false);
    m_gloss = false;
  } else {
    Check(kGloss, rules::On(s, SB::ColourOptionGloss));
  }
  Check(kHalfSpeed, HalfSpeedOn(s));
}

// Brings back the choices that mono mode clears in ApplyColorModeRule, which leaves the saved
// copies alone.
void CControlSetImagingv2::RestoreCheckStates() {
  m_greyOption = m_greyOptionSaved;
  m_fourBits = m_fourBitsSaved;
  Check(kGreyOption, m_greyOption);
  Check(kFourBits, m_fourBits);
}

void CControlSetImagingv2::ApplyColorModeRule() {
  DriverSettingsFields* s = S();
  const uint32_t c = ColourClass();
  const bool adjustClass = rules::OneOf(c, {2, 4, 5, 6});
  const bool pdlOff = rules::OneOf(m_pdlCode, {PdlLanguage::Pdf, PdlLanguage::Zorbitalk});
  auto imageModes = [&] {
    const bool on = m_colorAvailable && !pdlOff;
    Enable(kImageModeLabel, on);
    Enable(kImageModeList, on);
    FillImageModeList();
  };
  // Switches both boxes on broadly; the callers then narrow the result by colour class and must
  // therefore do so afterwards. With no printer language the boxes are left alone.
  auto optionBoxes = [&] {
    if (m_pdlCode == PdlLanguage::None) return;
    Enable(kFourBits, c != 5);
    ShowItem(kGreyOption, true);
    Enable(kGreyOption, true);
  };
  switch (s->ColorMode & SB::ColourModeMask) {
    case 0:
      if (adjustClass) {
        Enable(kAdjustLabel, !pdlOff);
        Enable(kAdjustList, !pdlOff);
        FillColorAdjustList();
      }
      imageModes();
      optionBoxes();
      RestoreCheckStates();
      // Only class 2 ends up showing the grey box, undoing what optionBoxes has just shown for the
      // others.
      ShowItem(kGreyOption, c == 2);
      if (c != 2) Enable(kGreyOption, false);
      if (m_colorAvailable)
        ShowItem(kFourBits, true);
      else
        Enable(kFourBits, false);
      if (c == 5) Enable(kFourBits, false);
      break;
    case 1:
      if (rules::OneOf(c, {1, 3})) {
        imageModes();
      } else if (adjustClass) {
        Enable(kImageModeLabel, false);
        Enable(kImageModeList, false);
        ClearImageModeList();
      }
      Enable(kAdjustLabel, false);
      Enable(kAdjustList, false);
      ClearColorAdjustList();
      ResetColorListChoice();
      RestoreCheckStates();
      // Both boxes are hidden, but their check states were restored first, unlike in mono mode,
      // where they are cleared.
      for (int id : {kFourBits, kGreyOption}) {
        Enable(id, false);
        ShowItem(id, false);
      }
      break;
    case 2:
      if (rules::On(s, SB::CorrectionSystem)) RestoreColorReproduction();
      // Either grayscale value being non-zero selects 5; this is set before the adjustment list is
      // refilled.
      m_adjustAlt = (s->GrayscaleA || s->GrayscaleB) ? 5 : 0;
      FillColorAdjustList();
      Enable(kImageModeLabel, false);
      Enable(kImageModeList, false);
      ClearImageModeList();
      m_greyOption = m_fourBits = false;
      for (int id : {kFourBits, kGreyOption}) {
        Check(id, false);
        Enable(id, false);
        ShowItem(id, false);
      }
      break;
    case 3:
      // Mode 3 depends on the mono option: without it the image controls follow the colour rules,
      // with it they are disabled as in mode 2. The option boxes are handled alike in both cases.
      if (!rules::On(s, SB::ColourOptionMono)) {
        imageModes();
        if (adjustClass) {
          Enable(kAdjustLabel, !pdlOff);
          Enable(kAdjustList, !pdlOff);
        }
      } else {
        if (rules::On(s, SB::CorrectionSystem)) RestoreColorReproduction();
        Enable(kImageModeLabel, false);
        Enable(kImageModeList, false);
        ClearImageModeList();
        Enable(kAdjustLabel, false);
        Enable(kAdjustList, false);
      }
      optionBoxes();
      RestoreCheckStates();
      ShowItem(kGreyOption, c == 2);
      if (c != 2) Enable(kGreyOption, false);
      if (m_colorAvailable) ShowItem(kFourBits, true);
      break;
    default:
      break;
  }
}
