// The Imaging tab's commands: every control's change into the settings record (or the tab
// field the page's leaving writes), the panel's lines, the Default button's state, and the
// dialogs the buttons and lists open.
#include <memory>
#include <new>
#include <vector>

#include "colour/AdjustmentDlg.h"
#include "colour/ColorAdvDlg.h"
#include "controlsets/RuleHelpers.h"
#include "fsmain/SettingsModelColour.h"
#include "fsmain/SettingsModelColourAdjustment.h"
#include "optiondialogs/colourcorrection/CorrectionDlg.h"
#include "optiondialogs/customquality/QualityCustomDlg.h"
#include "optiondialogs/fontsettings/FontDlg.h"
#include "optiondialogs/graphics/GraphicsSettingsDlg.h"
#include "optiondialogs/tonersave/DimPrintDlg.h"
#include "panel/PanelDlg.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/DebugMessage.h"
#include "tabs/imaging/ImagingIds.h"
#include "tabs/imaging/ImagingTab.h"

using IM = ImagingIds;
namespace SB = SettingsBit;
namespace MB = modelrec::ModelBit;

namespace {
constexpr int kImagingSelChange = CBN_SELCHANGE, kImagingSelEndOk = CBN_SELENDOK, kImagingDropDown = CBN_DROPDOWN;
// Both numbers are item data in the adjustment list's tables. They stand for a dialog instead of a
// stored preset, so OnColourAdjustList has to turn them into a real choice before it compares or
// keeps them.
constexpr uint16_t kImagingAdjustColour = 4, kImagingAdjustGrey = 5;
// The item data of the image-mode row that switches adjustment and quality off. It must equal the
// value in kImagingPantoneItem, or OnImageModeList would treat that row as an ordinary mode.
constexpr uint16_t kImagingUnadjusted = 9;
}  // namespace

// Either flag is enough to enable the button. With neither set the call does nothing, and
// m_defaultsEnabled and the button stay as they were.
void CControlSetImagingv2::MarkChanged() {
  if (m_defaultsDirty || m_defaultsAllowed) {
    m_defaultsEnabled = true;
    Enable(kDefaults, true);
  }
}

// Changes that arrive before m_paintedSinceActive is set leave the profile name alone. The CMYK
// case calls UpdateProfileName itself and so passes this gate by.
void CControlSetImagingv2::ProfileLine() {
  if (m_paintedSinceActive && Panel()) Panel()->UpdateProfileName(false);
}

// Greyscale adjustments in place of colour ones: no colour, the black-and-white lock, a policy
// forcing black and white, or black and white chosen.
bool CControlSetImagingv2::GreyscalePath() const {
  // This decides which adjustment dialog opens and whether m_adjustAlt or m_adjustValue holds the
  // choice, while GreyscaleLine decides which values reach the record and the panel. The two
  // differ under MonochromeForced: with colour available, no lock and mode 0, this is true and
  // GreyscaleLine is false.
  const DriverSettingsFields* s = S();
  return GreyscaleLine() || rules::On(s, SB::MonochromeForced);
}
bool CControlSetImagingv2::GreyscaleLine() const {
  const DriverSettingsFields* s = S();
  // The lock counts only while the lifted field reads 0; once it is lifted, the mode bits decide.
  // S() is read without a test here, so callers need a settings record.
  return !m_colorAvailable ||
         (rules::On(m_pSetup, SetupUiFlag::MonochromeLock) && ReadField(s, kSettingsColourLockLifted) == 0) ||
         (s->ColorMode & SB::ColourModeMask) == 2;
}

// Gloss is allowed only without a toner-save level, on a model that does not hide it and with
// colour available. Otherwise the box is unticked as well as disabled, so that m_gloss and the box
// agree. Allowing it again enables the box but does not bring an earlier tick back.
void CControlSetImagingv2::UpdateGlossAfterTonerSave() {
  if (Quality(m_qualityMode).dimPrintLevel || rules::Model(m_pModel, MB::GlossHidden) || !m_colorAvailable) {
    m_gloss = false;
    Check(kGloss, false);
    Enable(kGloss, false);
  } else {
    Enable(kGloss, true);
  }
}

void CControlSetImagingv2::OnPageCommand(int id, int code, HWND) {
  DriverSettingsFields* s = S();
  if (!s) return;
  // Cases that find the page not ready break instead of returning, so the two closing calls after
  // the switch still run for them.
  const bool ready = IsInitialised();
  // One pick can send both codes. Handlers that take either compare with the value they hold, so
  // the second notification finds nothing new; kTrappingList does this with m_trapping.
  const bool pick = code == kImagingSelChange || code == kImagingSelEndOk;
  switch (id) {
    case kCustomQuality:
      if (!ready) break;
      OnCustomQuality();
      ApplyQualityEntry();
      if (Panel()) {
        // The level is taken from the record after the dialog has closed, since the dialog writes
        // it there on OK.
        Panel()->SetDimPrintLevel(static_cast<int>((s->SettingFlags >> SB::DimPrintShift) & SB::DimPrintMask), nullptr);
        Panel()->SetColorModeOption(m_gloss, nullptr);
      }
      break;
    case kTonerSave:
      if (!ready) break;
      OnDimPrint();
      ApplyQualityEntry();
      break;
    case kFonts:
      if (ready) OnFonts();
      break;
    case kGraphics:
      if (ready) OnGraphics();
      break;
    case kDefaults:
      if (ready) OnRestoreDefaults();
      break;
    case kLevelList:
      if (!ready || !pick) break;
      {
        MarkChanged();
        const int level = ItemData(kLevelList);
        if (level < 0) break;
        s->DimPrintChoice = static_cast<uint8_t>(level);
        // Only the level's bits are replaced and the other settings in SettingFlags survive. The
        // panel calls and BuildSummary read the level from here, not from DimPrintChoice.
        s->SettingFlags = (s->SettingFlags & ~(SB::DimPrintMask << SB::DimPrintShift)) |
                          ((static_cast<uint32_t>(level) & SB::DimPrintMask) << SB::DimPrintShift);
        // Level 0 is Off and is not remembered, so the field keeps the last real level. Picking 3
        // and then 0 leaves 3 in it.
        if (level > 0) WriteField(s, kSettingsLastTonerSaveLevel, static_cast<uint16_t>(level));
        // The record must hold the new level before this call, which passes the level on to the
        // panel from SettingFlags.
        OnDimPrint();
        ApplyQualityEntry();
      }
      break;
    case kQualityList:
      if (ready) OnQualityList(code);
      break;
    case kAdjustList:
      if (ready) OnColourAdjustList(code);
      break;
    case kImageModeList:
    case kHiddenList:
      if (ready) OnImageModeList(code);
      break;
    case kColourModeList:
      if (ready && code == kImagingSelChange) OnColourModeList(code);
      break;
    case kTrappingList:
      if (!ready || !pick) break;
      // Picking the current value again ends here, with no mark, no write and no panel update.
      if (const int v = ItemData(kTrappingList); v >= 0 && v != m_trapping) {
        MarkChanged();
        m_trapping = static_cast<uint16_t>(v);
        s->TrappingValue = m_trapping;
        ProfileLine();
        if (Panel()) Panel()->SetColorImagingLine(s->TrappingValue, m_pSummaryNode);
      }
      break;
    case kCmykList:
      if (code != kImagingSelChange) break;
      if (const int v = ItemData(kCmykList); v >= 0) {
        // Compared before m_cmykValue is overwritten; afterwards the two would be equal at every
        // pick. The panel is refreshed even for the same value, and only the Default button
        // depends on the answer.
        const bool same = v == m_cmykValue;
        m_cmykValue = static_cast<uint16_t>(v);
        if (Panel()) {
          Panel()->SetImageOptionLevel(m_cmykValue, m_pSummaryNode);
          Panel()->UpdateProfileName(false);
        }
        if (!same) MarkChanged();
      }
      break;
    case kTextBlack:
      m_textBlack = IsDlgButtonChecked(Page(), kTextBlack) == BST_CHECKED;
      // The text, CAD and print-greys boxes go into the record at once. Gloss, half speed, four
      // bits and the grey option change only tab fields here.
      rules::Put(s, SB::ImageTextBlack, m_textBlack);
      MarkChanged();
      if (Panel()) Panel()->SetImageOptimization(m_textBlack, m_pSummaryNode);
      ProfileLine();
      break;
    case kCadBlack:
      m_cadBlack = IsDlgButtonChecked(Page(), kCadBlack) == BST_CHECKED;
      rules::Put(s, SB::ImageCad, m_cadBlack);
      MarkChanged();
      if (Panel()) Panel()->SetImageOption(m_cadBlack, m_pSummaryNode);
      ProfileLine();
      break;
    case kPrintGreys:
      m_printGreys = IsDlgButtonChecked(Page(), kPrintGreys) == BST_CHECKED;
      settingsmodel::SetPrintGreys(s, m_printGreys);
      MarkChanged();
      if (Panel()) Panel()->SetImagingFlagLine(m_printGreys, m_pSummaryNode);
      ProfileLine();
      break;
    case kGreyOption:
      m_greyOption = m_greyOptionSaved = IsDlgButtonChecked(Page(), kGreyOption) == BST_CHECKED;
      MarkChanged();
      ProfileLine();
      break;
    case kFourBits:
      m_fourBits = m_fourBitsSaved = IsDlgButtonChecked(Page(), kFourBits) == BST_CHECKED;
      MarkChanged();
      ProfileLine();
      break;
    case kGloss:
      m_gloss = IsDlgButtonChecked(Page(), kGloss) == BST_CHECKED;
      MarkChanged();
      ProfileLine();
      if (Panel()) Panel()->SetColorModeOption(m_gloss, m_pSummaryNode);
      break;
    case kHalfSpeed:
      m_halfSpeed = IsDlgButtonChecked(Page(), kHalfSpeed) == BST_CHECKED;
      MarkChanged();
      ProfileLine();
      break;
    default:
      break;
  }
  // Both calls follow every command that gets past the null test, unknown ids included, so the
  // adjustment controls match whatever the case has just changed.
  UpdateColorAdjustEnable();
  ConsumeProfileUpdate();
}

// A pick of the current quality returns early. Codes that are no pick skip the first block but
// still rebuild the table, apply the entry and refresh the panel.
void CControlSetImagingv2::OnQualityList(int code) {
  DriverSettingsFields* s = S();
  if (code == kImagingSelChange || code == kImagingSelEndOk) {
    const int v = ItemData(kQualityList);
    if (v < 0 || v == m_qualityMode) return;
    MarkChanged();
    // The mask keeps the index within the four quality entries; 3 stays 3, which is kCustomMode.
    // It is stored before Quality() is asked, so the gloss test sees the new entry.
    m_qualityMode = v & 3;
    if (Quality(m_qualityMode).dimPrintLevel == 0 && !rules::Model(m_pModel, MB::GlossHidden) && m_colorAvailable) {
      Enable(kGloss, true);
    } else {
      m_gloss = false;
      Check(kGloss, false);
      Enable(kGloss, false);
    }
    const bool custom = m_qualityMode == kCustomMode;
    // The mode alone is not enough: a button that is not visible stays disabled even when the
    // custom quality is chosen.
    Enable(kCustomQuality, custom && Visible(kCustomQuality));
    Enable(kTonerSave, custom);
    if (custom)
      EnableDimPrintLevelList();
    else
      DisableDimPrintLevelList();
    ProfileLine();
  }
  BuildQualityTable();
  ApplyQualityEntry();
  if (Panel()) {
    Panel()->SetDimPrintLevel(static_cast<int>((s->SettingFlags >> SB::DimPrintShift) & SB::DimPrintMask), nullptr);
    Panel()->SetColorModeOption(m_gloss, nullptr);
    if (rules::On(s, SB::JobStorageOn) || rules::On(s, SB::JobStorageAltOn)) {
      const int value = GetJobStorageCode();
      // The job storage line is rewritten only when the code worked out now differs from the mode
      // bits in the record.
      if (value != static_cast<int>(s->JobStorage & SB::JobStorageModeMask)) Panel()->SetJobStorage(value, nullptr);
    }
  }
}

// A pick goes through up to three stages: a dialog row is turned into the choice the record now
// holds, the choice is kept in the greyscale or the colour field, and the panel's sample and lines
// are redrawn from it.
void CControlSetImagingv2::OnColourAdjustList(int code) {
  DriverSettingsFields* s = S();
  if (code == kImagingSelChange || code == kImagingSelEndOk) {
    int v = ItemData(kAdjustList);
    if (v < 0) return;
    if (v == kImagingAdjustColour || v == kImagingAdjustGrey) {
      OnColorAdjustment();
      if (v == kImagingAdjustColour) {
        // After the dialog the preset number in the record is the choice. A ColorAdj of 2 selects
        // row value 2, and one of 7 falls back to 0. Since m_adjustValue takes it here, the
        // comparison further down finds no change on the colour path; OnColorAdjustment has
        // already checked the Default button.
        v = (s->ColorAdj >= 0 && s->ColorAdj <= 3) ? s->ColorAdj : 0;
        m_adjustValue = static_cast<uint16_t>(v);
      } else if (!s->GrayscaleA && !s->GrayscaleB) {
        v = 0;
        m_adjustAlt = 0;
      }
      // SelectByItemData may overwrite its argument with the first row's value, so it gets a copy
      // and v stays as decided.
      uint16_t shown = static_cast<uint16_t>(v);
      SelectByItemData(kAdjustList, shown);
    }
    if (v == 0 && D()) {
      settingsmodel::SetGreyAdjustment(s, D()->GrayscaleA, D()->GrayscaleB);
    }
    bool changed;
    // Greyscale and colour choices live in separate fields, so a pick made in one leaves the
    // other's choice alone.
    if (GreyscalePath()) {
      changed = v != m_adjustAlt;
      if (changed) m_adjustAlt = static_cast<uint16_t>(v);
    } else {
      changed = v != m_adjustValue;
      if (changed) m_adjustValue = static_cast<uint16_t>(v);
    }
    if (Panel()) {
      Panel()->EnterColorSampleMode();
      // ApplyColorListChoice reads m_adjustAlt and m_adjustValue, so both must be up to date by
      // now. It ends by redrawing the sample.
      ApplyColorListChoice();
    }
    if (changed) {
      MarkChanged();
      ProfileLine();
    }
  }
  // This also covers the case without a panel, where ApplyColorListChoice was not called.
  settingsmodel::ChooseAdjustmentPreset(s, m_adjustValue);
  if (!Panel()) return;
  if (GreyscaleLine())
    Panel()->SetGrayscale(s->GrayscaleA, s->GrayscaleB, m_pSummaryNode);
  else
    Panel()->SetColorDetails(m_pSettings, m_pSummaryNode);
}

void CControlSetImagingv2::OnImageModeList(int code) {
  DriverSettingsFields* s = S();
  // Opening the list clears both help flags, so the next correction pick shows its dialog.
  if (code == kImagingDropDown && IsVistaOrLater()) m_helpSeen = m_helpDialogShown = 0;
  if (code != kImagingSelChange && code != kImagingSelEndOk) return;
  const int picked = ItemData(kImageModeList);
  if (picked < 0) return;
  const uint16_t v = static_cast<uint16_t>(picked);
  // This comes before the test for an unchanged choice, so that picking the correction row again
  // opens its dialog again.
  if (v == kCorrectionChoice)
    OnColorCorrection();
  else
    SelectColorReproduction();
  if (v == m_imageModeChoice) return;
  MarkChanged();
  m_imageModeChoice = v;
  if (v == kImagingUnadjusted) {
    // A local is passed because SelectByItemData may write to it. The tab's own field is cleared
    // by ResetColorListChoice below, which also puts the cleared choice into the record.
    uint16_t none = 0;
    SelectByItemData(kAdjustList, none);
    Enable(kAdjustLabel, false);
    Enable(kAdjustList, false);
    uint16_t first = 0;
    SelectByItemData(kQualityList, first);
    Enable(kCustomQuality, false);
    Enable(kTonerSave, false);
    DisableDimPrintLevelList();
    for (int id : {kQualityList, kQualityLabel, kColourModeList, kColourModeLabel}) Enable(id, false);
    ResetColorListChoice();
  } else {
    Enable(kAdjustLabel, true);
    Enable(kAdjustList, true);
    // Leaving the unadjusted mode must not undo a lock: the quality list comes back only if
    // neither setup flag holds it, and the colour mode list below has its own test.
    if (!rules::On(m_pSetup, SetupUiFlag::LockTonerSave) && !rules::On(m_pSetup, kLockItemSecuritySettings)) {
      Enable(kQualityList, true);
      Enable(kQualityLabel, true);
    }
    if (m_colorAvailable && !rules::On(m_pSetup, SetupUiFlag::MonochromeLock)) {
      Enable(kColourModeList, true);
      Enable(kColourModeLabel, true);
    }
    if (Panel()) Panel()->RedrawColorSample();
  }
  UpdateCheckBox5142();
  ApplyColorReproductionChoice();
  ApplySecurityWatermarkConstraints();
  // Read from the record after the choice has been applied, so the panel shows the resulting state
  // and not the one before the pick.
  if (Panel()) Panel()->SetColorCorrection(rules::On(s, SB::CorrectionDriver), s->ColorReprod);
  ProfileLine();
}

void CControlSetImagingv2::OnColourModeList(int) {
  DriverSettingsFields* s = S();
  const int picked = ItemData(kColourModeList);
  if (picked < 0) return;
  const uint16_t v = static_cast<uint16_t>(picked);
  if (v == (s->ColorMode & SB::ColourModeMask)) return;
  // The mode is written first because GreyscaleLine, and through it ApplyColorListChoice, reads it
  // from the record. Later, the sample would be built for the old mode.
  settingsmodel::SetColourMode(s, v);
  for (int id : {kGreyOption, kFourBits}) {
    ShowItem(id, false);
    Enable(id, false);
  }
  if (v == 2) {
    ShowCheckBox1524();
    Check(kCadBlack, rules::On(s, SB::ImageCad));
  } else {
    HideCheckBox1524();
  }
  // With security data on, a model with the second vocabulary is moved to image mode 5, whatever
  // was chosen before.
  if (IsSecurityDataOn() && rules::Model(m_pModel, MB::SecondColourVocabulary)) {
    m_imageModeChoice = 5;
    ApplyColorReproductionChoice();
  }
  if (rules::On(m_pSetup, SetupUiFlag::LockSecurityEnable)) Enable(kImageModeList, true);
  ApplyColorModeRule();
  UpdateCheckBox5142();
  UpdateColorAdjustEnable();
  if (Panel()) {
    Panel()->EnterColorSampleMode();
    ApplyColorListChoice();
    // Only modes 2 and 0 have panel lines to rewrite here. Any other value gets the new sample and
    // nothing more.
    if (v == 2) {
      Panel()->SetGrayscale(s->GrayscaleA, s->GrayscaleB, nullptr);
      Panel()->SetImageOption(rules::On(s, SB::ImageCad), nullptr);
      Panel()->SetImagingFlagLine(rules::On(s, SB::PrintGreys), nullptr);
      Panel()->SetColorMode(2, m_pSummaryNode);
    } else if (v == 0) {
      Panel()->SetColorCorrection(rules::On(s, SB::CorrectionDriver), s->ColorReprod);
      Panel()->SetColorDetails(m_pSettings, nullptr);
      Panel()->SetImageOption(rules::On(s, SB::ImageCad), nullptr);
      Panel()->SetImagingFlagLine(rules::On(s, SB::PrintGreys), nullptr);
      Panel()->SetColorMode(0, m_pSummaryNode);
    }
  }
  InvalidateRect(Page(), &m_rcPicture2, TRUE);
  MarkChanged();
  ProfileLine();
}

// No launcher looks at the dialog's answer: the dialogs write the record themselves on OK, and
// the tab follows the record afterwards either way.
void CControlSetImagingv2::OnCustomQuality() {
  // The dialog starts from the current custom entry and the resolutions listed for the PDL.
  // Without a PDL entry it gets an empty list and a mask of 0.
  const QualityEntry& c = m_quality[kCustomMode];
  QUALITYCUSTOMDLG::Row row;
  row.index = kCustomMode;
  row.resolution = static_cast<uint32_t>(c.dpi);
  row.twoBits = c.fine600 != 0;
  row.smoothing = c.qualityFlag;
  std::vector<uint16_t> modes;
  uint16_t enabled = 0;
  if (const uint8_t* r = PdlEntry()) {
    namespace DR = modelrec::DefaultResolution;
    const uint16_t count = ReadField(r, DR::Count);
    // The loop is bounded by kMaxValues as well as by the stored count, so a larger count cannot
    // read past the array.
    for (uint16_t i = 0; i < count && i < DR::kMaxValues; ++i) modes.push_back(ReadField(r, FieldElement(DR::Values, i)));
    enabled = ReadField(r, DR::ResolutionMask);
  }
  QUALITYCUSTOMDLG dialog(row, modes, enabled);
  (void)dialog.DoModal(Page(), m_pSettings, m_pCollection, Panel());
  CheckDefaultsButton();
  SyncCustomQuality();
}

// On models with DimPrintLevels no dialog opens, and the level already in the record is used. The
// steps after it run either way. Gloss has to be settled before the panel gets m_gloss, because a
// toner-save level clears it.
void CControlSetImagingv2::OnDimPrint() {
  if (!rules::Model(m_pModel, modelrec::Model::DimPrintLevels)) {
    DimPrintDlg dialog(m_quality[kCustomMode].dimPrintLevel);
    (void)dialog.DoModal(Page(), m_pSettings, m_pCollection, Panel());
  }
  CheckDefaultsButton();
  SyncCustomQuality();
  UpdateGlossAfterTonerSave();
  if (Panel()) {
    Panel()->SetDimPrintLevel(static_cast<int>((S()->SettingFlags >> SB::DimPrintShift) & SB::DimPrintMask), m_pSummaryNode);
    Panel()->SetColorModeOption(m_gloss, nullptr);
  }
}

void CControlSetImagingv2::OnFonts() {
  // An allocation that fails gives null instead of an exception. It is logged, and the Default
  // button is still checked.
  std::unique_ptr<FontDlg> dialog(new (std::nothrow) FontDlg());
  if (dialog)
    (void)dialog->DoModal(Page(), m_pSettings, m_pCollection, Panel(), IsApplicationSheet());
  else
    debugmsg::Failure("CControlSetImagingv2::OnFonts", "no memory for the font settings dialog");
  CheckDefaultsButton();
}

void CControlSetImagingv2::OnGraphics() {
  GraphicsSettingsDlg dialog;
  (void)dialog.DoModal(Page(), m_pSettings, m_pCollection, Panel());
  CheckDefaultsButton();
}

void CControlSetImagingv2::OnColorAdjustment() {
  DriverSettingsFields* s = S();
  if (GreyscalePath()) {
    AdjustmentDlg dialog;
    (void)dialog.DoModal(Page(), m_pSettings, m_pCollection, Panel());  // the dialog writes the record itself
  } else {
    CCOLORADVDLG2 dialog(s->ColorAdj, static_cast<int32_t>(s->ColorAdjListId));
    (void)dialog.DoModal(Page(), m_pSettings, m_pCollection, Panel());  // the dialog writes the record itself
  }
  CheckDefaultsButton();
}

void CControlSetImagingv2::OnColorCorrection() {
  // Two flags at 1 on Vista or later suppress the dialog for one call. If m_helpSeen is 1 after a
  // run, m_helpDialogShown becomes 1, the next call skips the dialog and clears both, and the call
  // after that opens it again. With m_helpSeen at 0 the dialog opens each time.
  const bool run = !IsVistaOrLater() || !(m_helpSeen == 1 && m_helpDialogShown == 1);
  if (run) {
    CorrectionDlg dialog;
    (void)dialog.DoModal(Page(), m_pSettings, m_pCollection, Panel());
    // Tested after DoModal, so a value set while the dialog was open counts.
    if (IsVistaOrLater() && m_helpSeen == 1) m_helpDialogShown = 1;
  } else {
    m_helpSeen = m_helpDialogShown = 0;
  }
  CheckDefaultsButton();
}
