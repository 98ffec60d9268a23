// The Imaging tab: the page filling, activation, leaving and refresh, the row layout by model,
// the settings-lock button, the profile-update check, the status pictures and the control
// helpers the other files share.
#include "fsmain/SettingsModel.h"
#include "fsmain/SettingsModelColour.h"
#include "fsmain/SettingsModelColourAdjustment.h"
#include "tabs/imaging/ImagingTab.h"

#include "win/commctrl.h"

#include "controlsets/BaseDlg.h"
#include "controlsets/RuleHelpers.h"
#include "controlsets/SummaryTree.h"
#include "fsmain/ApiCtrlSetCollection.h"
#include "panel/PanelDlg.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/DebugMessage.h"
#include "tabs/imaging/ImagingIds.h"
#include "win/dialog.h"

using IM = ImagingIds;
namespace SB = SettingsBit;
namespace MB = modelrec::ModelBit;

namespace {

constexpr char kImagingPantoneValue[] = "PantoneSupport";
// The status pictures: the quality picture (its PDF form); the colour picture of a printer
// without colour, with colour free to choose, and with colour fixed.
constexpr uint32_t kImagingQualityPicture = 50151, kImagingQualityPicturePdf = 50152;
constexpr uint32_t kImagingMonoPicture = 50110, kImagingColourFreePicture = 50108, kImagingColourFixedPicture = 50111;

// The controls whose texts come from the resource strings, then those that take the font only.
constexpr CAPIMainControlSet::ControlText kImagingTexts[] = {
    {IM::kQualityHeading, 6400}, {IM::kQualityLabel, 6401}, {IM::kCustomQuality, 6402}, {IM::kFonts, 6403}, {IM::kGraphics, 6404},
    {IM::kCmykLabel, 6483},      {IM::kColourModeLabel, 6411}, {IM::kPreviewNote, 6414}, {IM::kTextBlack, 6415}, {IM::kCadBlack, 6416},
    {IM::kPrintGreys, 6405},     {IM::kGloss, 6417},        {IM::kFourBits, 6418},    {IM::kGreyOption, 6419}, {IM::kDefaults, 5903},
    {IM::kImageModeLabel, 6422}, {IM::kAdjustLabel, 6423},  {IM::kTrappingLabel, 6424}, {IM::kTonerSave, 6425}, {IM::kLevelLabel, 6487},
    {IM::kHalfSpeed, 6429},      {IM::kHiddenList, 0},      {IM::kImageModeList, 0},  {IM::kAdjustList, 0},    {IM::kQualityList, 0},
    {IM::kTrappingList, 0},      {IM::kLevelList, 0},       {IM::kColourModeList, 0}, {IM::kCmykList, 0}};

bool ImagingReadDword(CApiPrinterData* pd, const char* name, uint32_t* value) {
  uint32_t size = sizeof *value;
  return pd && pd->GetPrinterDataValue(name, value, &size) && size == sizeof *value;
}

}  // namespace

CControlSetImagingv2::CControlSetImagingv2() = default;

CControlSetImagingv2::~CControlSetImagingv2() {
  if (m_pSummaryTree) {
    if (m_pSummaryTree->first) m_pSummaryTree->first->next = nullptr;  // the panel's chain is not ours
    SummaryTree::Free(m_pSummaryTree);
    delete m_pSummaryTree;
  }
}

int CControlSetImagingv2::PageHelpId() const { return kHelpId; }

// Controls.
void CControlSetImagingv2::ShowItem(int id, bool show) {
  if (HWND control = GetDlgItem(Page(), id)) ShowWindow(control, show ? SW_SHOW : SW_HIDE);
}
void CControlSetImagingv2::Enable(int id, bool enable) {
  if (HWND control = GetDlgItem(Page(), id)) EnableWindow(control, enable ? TRUE : FALSE);
}
void CControlSetImagingv2::Check(int id, bool checked) {
  CheckDlgButton(Page(), id, checked ? BST_CHECKED : BST_UNCHECKED);
}
bool CControlSetImagingv2::Visible(int id) const {
  HWND control = GetDlgItem(Page(), id);
  // The control's own style: the page itself may still be hidden.
  return control && (GetWindowLongW(control, GWL_STYLE) & WS_VISIBLE) != 0;
}
RECT CControlSetImagingv2::ItemRect(int id) {
  RECT r{};
  if (!GetDlgItemClientRect(id, &r, Page())) r = RECT{};
  return r;
}
void CControlSetImagingv2::MoveItem(int id, int dy) {
  if (HWND control = GetDlgItem(Page(), id)) MoveWindowBy(Page(), control, 0, dy);
}
uint32_t CControlSetImagingv2::ColourClass() const { return m_pModel ? modelrec::ColourClass(m_pModel) : 0; }
uint8_t CControlSetImagingv2::Pdl() const { return rules::PdlCode(m_pSetup); }
int CControlSetImagingv2::ItemData(int list) const {
  const LRESULT index = SendDlgItemMessageW(Page(), list, CB_GETCURSEL, 0, 0);
  if (index == CB_ERR) return -1;
  return static_cast<int>(SendDlgItemMessageW(Page(), list, CB_GETITEMDATA, static_cast<WPARAM>(index), 0));
}

INT_PTR CControlSetImagingv2::OnPageMessage(UINT message, WPARAM, LPARAM lParam) {
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT paint{};
      HDC dc = BeginPaint(Page(), &paint);
      if (dc) PaintPictures(dc);
      EndPaint(Page(), &paint);
      m_paintedSinceActive = true;
      return 1;
    }
    case WM_DRAWITEM:
      return DrawLevelListItem(reinterpret_cast<const DRAWITEMSTRUCT*>(lParam)) ? 1 : 0;
    case WM_HELP:
      if (IsVistaOrLater()) m_helpSeen = 1;
      return 0;  // the frame answers the help itself
    default:
      return 0;
  }
}

void CControlSetImagingv2::PaintPictures(HDC dc) {
  HMODULE module = m_hResourceModule ? m_hResourceModule : LoadResourceModule();
  const bool colourFree = !rules::On(S(), SB::MonochromeForced) && !rules::On(m_pSetup, SetupUiFlag::MonochromeLock) &&
                          (m_defaultsShown || !rules::On(m_pSetup, kLockItemMonochrome));
  const uint32_t pictures[2] = {Pdl() == PdlLanguage::Pdf ? kImagingQualityPicturePdf : kImagingQualityPicture,
                                !m_colorAvailable ? kImagingMonoPicture
                                : colourFree      ? kImagingColourFreePicture
                                                  : kImagingColourFixedPicture};
  const int controls[2] = {kPicture1, kPicture2};
  for (int i = 0; i < 2; ++i) {
    RECT place{};
    if (!Visible(controls[i]) || !GetDlgItemClientRect(controls[i], &place, Page())) continue;
    HBITMAP picture = LoadPngResource(module, pictures[i], GetSysColor(COLOR_BTNFACE));
    if (!picture) continue;
    BITMAP info{};
    GetObjectW(picture, sizeof info, &info);
    HDC memory = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(memory, picture);
    BitBlt(dc, place.left + (place.right - place.left - info.bmWidth) / 2,
           place.top + (place.bottom - place.top - info.bmHeight) / 2, info.bmWidth, info.bmHeight, memory, 0, 0, SRCCOPY);
    SelectObject(memory, old);
    DeleteDC(memory);
    DeleteObject(picture);
  }
}

bool CControlSetImagingv2::FillPage() {
  m_pPrinterData = GetPrinterData();
  if (!m_pPrinterData || !GetCommonData()) {
    debugmsg::Failure("CControlSetImagingv2::FillPage", "no printer data or capability lists");
    return false;
  }
  DriverSettingsFields* s = S();
  // "PantoneSupport" is read by each activation, before the lists that offer it are filled.
  m_defaultsDirty = false;
  m_uiLanguage = m_pPrinterData->GetUILanguage();
  if (rules::OneOf(m_uiLanguage & 0xFF, {17, 18, 192, 193, 13}))
    WriteField(m_pSetup, SetupField::LanguageOverrideOn, uint8_t{0});
  else if (ReadField(m_pSetup, SetupField::LanguageOverrideOn))
    m_uiLanguage = static_cast<uint16_t>(ReadField(m_pSetup, SetupField::LanguageOverride));
  SetControlTexts(Page(), kImagingTexts, static_cast<int>(sizeof kImagingTexts / sizeof kImagingTexts[0]), nullptr, 0);
  m_defaultsShown = IsApplicationSheet();
  m_defaultsAllowed = m_defaultsShown || m_pPrinterData->IsWriteAllowed();
  if (!IsRightToLeftLanguage())
    for (int id : {kQualityHeading, kColourNote}) AutoSizeDlgItem(Page(), id, 8);
  m_rcPicture1 = ItemRect(kPicture1);
  m_colorAvailable = rules::Model(m_pModel, MB::ColourDevice) &&
                     !(rules::Model(m_pModel, MB::MonochromeDeviceRule) && rules::On(m_pSetup, SetupFlag::MonochromeDevice));
  m_plugInQualityAllowed = ComputePlugInQualityAllowed();
  if (ColourClass() == 1)
    for (int id : {kAdjustLabel, kAdjustList}) ShowItem(id, false);
  m_pdlCode = Pdl();
  if (s->PdlCode != m_pdlCode) {
    ApplyResolutionConstraints();
    RestoreColorReproduction();
  }
  LoadDefaultResolutions();
  SelectPdlEntry();
  BuildQualityTable();
  m_cmykValue = 0;
  if (m_pdlCode == PdlLanguage::Zpdl && rules::Model(m_pModel, MB::CmykProcessingMode)) {
    m_cmykValue = static_cast<uint16_t>(s->ImageFlags >> SB::CmykModeShift);
    FillList1021();
    SelectList1021Value();
  }
  AdaptPrinterDefaults(m_pdlEntryIndex);
  m_unboundUniversal = m_pPrinterData->GetUniversalFlag() && !m_pPrinterData->IsUniversalZembriaDevice();
  if (m_pdlCode == PdlLanguage::None || m_unboundUniversal) {
    ShowItem(kFonts, false);
    Enable(kFonts, false);
  }
  for (int i = 0; i < 4; ++i)
    m_modelQuality[i] = static_cast<int16_t>(rules::Model(m_pModel, FieldElement(modelrec::Model::ResolutionCodeItems, i)));
  WCHAR text[400] = {};
  m_pPrinterData->LoadString(m_colorAvailable ? kColourNoteText : kMonoNoteText, text, 400, nullptr, false);
  SetDlgItemTextW(Page(), kColourNote, text);
  if (!IsRightToLeftLanguage())
    for (int id : {kQualityHeading, kColourNote}) AutoSizeDlgItem(Page(), id, 8);
  if (!m_colorAvailable) LayoutForMonochrome();
  ShowItem(kHiddenList, false);
  LoadCheckBoxStates();
  FillImageModeList();
  // The dialog buttons take Enter themselves, so that it opens their dialog instead of
  // pressing the sheet's default button.
  for (int id : {kCustomQuality, kTonerSave, kFonts, kGraphics}) (void)SubclassPageEdit(id, false);
  // The Default button keeps Enter from the sheet's default button and restores once; Tab is
  // the dialog manager's, so it moves the focus on once.
  if (m_defaultsShown) (void)SubclassPageButton(GetDlgItem(Page(), kDefaults));
  if (m_defaultsShown) {
    ShowItem(kDefaults, true);
    m_defaultsEnabled = !IsSameAsPrinterDefaults() && (m_defaultsDirty || m_defaultsAllowed);
    Enable(kDefaults, m_defaultsEnabled);
  } else {
    ShowItem(kDefaults, false);
    m_defaultsEnabled = false;
  }
  LayoutRows();
  m_rcPicture2 = ItemRect(kPicture2);
  if (!m_defaultsAllowed) LockAll();
  if (m_pdlCode == PdlLanguage::Zorbitalk) LockForPdl4();
  if (m_pdlCode == PdlLanguage::Pdf) LockForPdl7();
  for (int id : {kDefaults, kMark5124, kMark1941}) MoveItem(id, 2);
  ShowItem(kMark1941, false);
  LanguageTweaks();
  if (rules::On(m_pSetup, SetupUiFlag::LockSecurityEnable)) ResolveSecurityWatermarkConflicts();
  MakeLockButton();
  return true;
}

void CControlSetImagingv2::CommitEdit(int controlId) {
  HWND button = GetDlgItem(Page(), controlId);
  if (!button || !IsWindowEnabled(button)) return;
  OnPageCommand(controlId, BN_CLICKED, button);
}

void CControlSetImagingv2::LoadCheckBoxStates() {
  const DriverSettingsFields* s = S();
  m_textBlack = rules::On(s, SB::ImageTextBlack);
  m_cadBlack = rules::On(s, SB::ImageCad);
  m_printGreys = rules::On(s, SB::PrintGreys);
  Check(kTextBlack, m_textBlack);
  Check(kCadBlack, m_cadBlack);
  Check(kPrintGreys, m_printGreys);
}

// Rows the model does not offer are hidden and the rows below move up into their place.
void CControlSetImagingv2::LayoutRows() {
  const bool levels = rules::Model(m_pModel, modelrec::Model::DimPrintLevels) > 0;
  if (levels) {
    const int dy = ItemRect(kQualityLabel).top - ItemRect(kLevelLabel).top;
    MoveItem(kLevelLabel, dy);
    MoveItem(kLevelList, dy);
    const RECT custom = ItemRect(kCustomQuality);
    const int gap = ItemRect(kTonerSave).top - custom.bottom;
    const int by = ItemRect(kLevelList).bottom + gap - custom.top;
    for (int id : {kCustomQuality, kTonerSave, kFonts, kGraphics}) MoveItem(id, by);
  } else {
    ShowItem(kLevelLabel, false);
    ShowItem(kLevelList, false);
  }
  const bool x = rules::Model(m_pModel, MB::QualityByDefaultResolution) || m_pdlCode == PdlLanguage::None;
  const uint8_t* r = PdlEntry();
  const bool single = r && ReadField(r, modelrec::DefaultResolution::Count) == 1;
  const bool noDim = rules::Model(m_pModel, MB::DimPrintLineOff);
  if (x && single && noDim) {
    for (int id : {kCustomQuality, kTonerSave, kLevelLabel, kLevelList}) ShowItem(id, false);
    const int dy = ItemRect(kCustomQuality).top - ItemRect(kFonts).top;
    MoveItem(kFonts, dy);
    MoveItem(kGraphics, dy);
  } else if (x && single) {
    ShowItem(kCustomQuality, false);
    const int dy = ItemRect(kCustomQuality).top - ItemRect(kTonerSave).top;
    for (int id : {kTonerSave, kFonts, kGraphics}) MoveItem(id, dy);
  } else if (noDim) {
    for (int id : {kTonerSave, kLevelLabel, kLevelList}) ShowItem(id, false);
    const int dy = ItemRect(kTonerSave).top - ItemRect(kFonts).top;
    MoveItem(kFonts, dy);
    MoveItem(kGraphics, dy);
  }
  if (rules::Model(m_pModel, MB::NoFontsRow) || m_pdlCode == PdlLanguage::None || m_unboundUniversal) {
    Enable(kFonts, false);
    ShowItem(kFonts, false);
    MoveItem(kGraphics, ItemRect(kFonts).top - ItemRect(kGraphics).top);
  }
  if (levels) {
    ShowItem(kTonerSave, false);
    const int dy = ItemRect(kTonerSave).top - ItemRect(kFonts).top;
    MoveItem(kFonts, dy);
    MoveItem(kGraphics, dy);
  }
  if (rules::Model(m_pModel, MB::GlossHidden) || !m_colorAvailable || ColourClass() == 7) {
    ShowItem(kGloss, false);
    Enable(kGloss, false);
  }
  if (!(rules::Model(m_pModel, MB::Trapping) &&
        rules::OneOf(m_pdlCode, {PdlLanguage::None, PdlLanguage::PclXl, PdlLanguage::Pdf, PdlLanguage::Zpdl}))) {
    ShowItem(kTrappingList, false);
    ShowItem(kTrappingLabel, false);
  }
  if (!rules::Model(m_pModel, MB::HalfSpeedMode)) ShowItem(kHalfSpeed, false);
  const bool cmyk = rules::Model(m_pModel, MB::CmykProcessingMode);
  if (!cmyk || m_pdlCode == PdlLanguage::None) {
    for (int id : {kCmykList, kCmykLabel}) {
      ShowItem(id, false);
      Enable(id, false);
    }
  } else if (m_pdlCode != PdlLanguage::Zpdl) {
    Enable(kCmykList, false);
    Enable(kCmykLabel, false);
  }
}

// Widths and places of the colour note by UI language, and wider buttons in Vietnamese.
void CControlSetImagingv2::LanguageTweaks() {
  const int language = m_uiLanguage & 0xFF;
  HWND note = GetDlgItem(Page(), kColourNote);
  if (!m_colorAvailable && note) {
    int wider = 0, left = 0;
    switch (language) {
      case 17: wider = GetSystemDefaultLangID() == 0x411 ? -2 : 20; break;
      case 18: wider = GetSystemDefaultLangID() == 0x412 ? 0 : 5; break;
      case 30: wider = GetSystemDefaultLangID() == 0x41E ? 12 : 0; break;
      case 11: wider = -5; break;
      case 41: wider = left = 55; break;
      case 13: wider = left = 75; break;
      case 8: wider = 13; break;
      case 1: wider = left = 45; break;
      default: break;
    }
    if (wider || left) {
      const RECT r = ItemRect(kColourNote);
      MoveWindow(note, r.left - left, r.top, r.right - r.left + wider, r.bottom - r.top, TRUE);
    }
  }
  if (language == 42) {
    for (int id : {kTonerSave, kCustomQuality, kFonts, kGraphics}) {
      const RECT r = ItemRect(id);
      if (HWND button = GetDlgItem(Page(), id)) MoveWindow(button, r.left, r.top, r.right - r.left + 30, r.bottom - r.top, TRUE);
    }
  }
  if (language == 14) SendDlgItemMessageW(Page(), kImageModeList, CB_SETDROPPEDWIDTH, 200, 0);
}

// The settings-lock button beside the Default button, while a password is set and a lock of
// this page is in force.
void CControlSetImagingv2::MakeLockButton() {
  if (!rules::On(m_pSetup, SetupUiFlag::SettingsLockInForce) || !IsStoredPasswordSet(kLockPasswordValue)) return;
  const bool mono = rules::On(m_pSetup, SetupUiFlag::MonochromeLock);
  const bool applies = (mono && rules::Model(m_pModel, MB::ColourDevice)) ||
                       (rules::On(m_pSetup, SetupUiFlag::LockTonerSave) && IsDimPrintAvailable());
  if (!applies || !(!mono || rules::On(m_pSetup, kLockItemFurther) || IsApplicationSheet())) return;
  const uint16_t language = m_pPrinterData->GetUILanguage() & 0xFF;
  (void)CTabPage::MakeUnlockButton(kDefaults, language == 17 ? 29 : 33, language == 18 ? 10 : 0);
}

// The frame opened the locks: the colour and toner-save controls become usable.
void CControlSetImagingv2::OnUnlocked() {
  if (IsApplicationSheet()) WriteField(m_pSettings, kSettingsColourLockLifted, uint8_t{1});
  Enable(kColourModeList, true);
  Enable(kTonerSave, true);
  if (m_qualityMode == kCustomMode) EnableDimPrintLevelList();
  Enable(kQualityList, true);
}

bool CControlSetImagingv2::OnSetActive() {
  if (!IsInitialised() || !HoldRecords(true) || !m_pModel) return false;
  DriverSettingsFields* s = S();
  RecheckDuplex();
  MarkActiveTab();
  InstallSheetProc();
  uint32_t pantone = 0;
  m_pantoneSupport = ImagingReadDword(m_pPrinterData, kImagingPantoneValue, &pantone) && pantone != 0;
  ApplyConstraints();
  ApplyPlugInConstraints();
  const bool securityLock = rules::On(m_pSetup, SetupUiFlag::LockSecurityEnable);
  if (securityLock)
    ResolveSecurityWatermarkConflicts();
  else
    ApplySecurityWatermarkConstraints();
  FollowPdlCode();
  ApplyConstraints();
  m_paintedSinceActive = false;
  m_pdlCode = Pdl();
  if (s->PdlCode != m_pdlCode) {
    ApplyResolutionConstraints();
    RestoreColorReproduction();
  }
  ApplyDefaultResolutionRule(m_pSetup, s);
  SelectPdlEntry();
  BuildQualityTable();
  const uint8_t* r = PdlEntry();
  if (m_pdlCode != PdlLanguage::Pdf) {
    const bool x = rules::Model(m_pModel, MB::QualityByDefaultResolution) || m_pdlCode == PdlLanguage::None;
    const bool drop = x && rules::Model(m_pModel, MB::DimPrintLineOff) && r &&
                      ReadField(r, modelrec::DefaultResolution::Count) == 1;
    FillQualityList(r ? ReadField(r, modelrec::DefaultResolution::QualityMask) : uint16_t{0}, drop);
    uint16_t mode = static_cast<uint16_t>(m_qualityMode);
    SelectByItemData(kQualityList, mode);
    m_qualityMode = static_cast<int16_t>(mode) & 3;
  }
  const bool custom = m_qualityMode == kCustomMode;
  Enable(kCustomQuality, custom);
  Enable(kTonerSave, custom);
  if (custom)
    EnableDimPrintLevelList();
  else
    DisableDimPrintLevelList();
  ApplyQualityEntry();
  FillList1337();
  m_trapping = s->TrappingValue;
  SelectByItemData(kTrappingList, m_trapping);
  m_imageModeChoice = ChoiceOfReproduction(rules::On(s, SB::CorrectionDriver) ? s->ColorReprod : kReproductionOff,
                                           rules::Model(m_pModel, MB::SecondColourVocabulary));
  if (Panel()) Panel()->EnterColorSampleMode();
  m_adjustAlt = (s->GrayscaleA || s->GrayscaleB) ? 5 : 0;
  m_adjustValue = static_cast<uint16_t>(s->ColorAdj);
  FillColorAdjustList();
  if (m_pdlCode == PdlLanguage::Pdf) m_adjustValue = 0;
  FillColorModeList();
  SelectColorMode();
  ApplyColorModeRule();
  SelectByItemData(kImageModeList, m_imageModeChoice);
  const bool monoLock = rules::On(m_pSetup, SetupUiFlag::MonochromeLock);
  const bool modeFixed = rules::On(s, SB::MonochromeForced) || (m_colorAvailable && monoLock) ||
                         (!m_defaultsShown && rules::On(m_pSetup, kLockItemMonochrome));
  Enable(kColourModeList, !modeFixed);
  Enable(kColourModeLabel, !modeFixed);
  if (securityLock) {
    if (rules::Model(m_pModel, MB::SecondColourVocabulary)) {
      Enable(kImageModeList, false);
      Enable(kImageModeLabel, false);
    }
    Enable(kCustomQuality, false);
    Enable(kTonerSave, false);
    DisableDimPrintLevelList();
    for (int id : {kQualityList, kAdjustLabel, kAdjustList}) Enable(id, false);
  } else {
    const bool unadjusted = s->ColorReprod == SB::ColourReproductionUnadjusted;
    Enable(kAdjustLabel, !(ColourClass() == 1 || unadjusted));
    Enable(kAdjustList, !(ColourClass() == 1 || unadjusted));
    if (unadjusted) {
      Enable(kCustomQuality, false);
      Enable(kTonerSave, false);
      DisableDimPrintLevelList();
      for (int id : {kQualityList, kQualityLabel, kColourModeList, kColourModeLabel}) Enable(id, false);
    } else if (m_qualityMode == kCustomMode) {
      Enable(kCustomQuality, true);
      Enable(kTonerSave, true);
      EnableDimPrintLevelList();
      Enable(kQualityList, !rules::On(m_pSetup, SetupUiFlag::LockTonerSave));
      Enable(kQualityLabel, true);
    }
  }
  if (rules::On(m_pSetup, SetupUiFlag::LockTonerSave) || rules::On(m_pSetup, kLockItemSecuritySettings) ||
      rules::On(s, SB::TonerSaveForced)) {
    if (rules::On(s, SB::TonerSaveForced) && ((s->SettingFlags >> SB::DimPrintShift) & SB::DimPrintMask) == 0)
      SendDlgItemMessageW(Page(), kLevelList, CB_SETCURSEL, 3, 0);
    for (int id : {kTonerSave, kLevelLabel, kLevelList, kQualityList, kQualityLabel}) Enable(id, false);
  }
  if (!rules::On(m_pSetup, SetupUiFlag::SettingsLockInForce) && UnlockButton()) {
    DestroyWindow(UnlockButton());
    SetUnlockButton(nullptr);
  }
  const bool single = r && ReadField(r, modelrec::DefaultResolution::Count) == 1;
  if (rules::Model(m_pModel, MB::QualityByDefaultResolution) && single && rules::Model(m_pModel, MB::DimPrintLineOff)) {
    Enable(kCustomQuality, false);
    Enable(kTonerSave, false);
    DisableDimPrintLevelList();
  } else if (rules::Model(m_pModel, MB::QualityByDefaultResolution) && single) {
    Enable(kCustomQuality, false);
  } else if (rules::Model(m_pModel, MB::DimPrintLineOff)) {
    Enable(kTonerSave, false);
    DisableDimPrintLevelList();
  }
  // The colour option check boxes by colour class.
  const uint32_t c = ColourClass();
  if (c != 2) {
    m_greyOption = false;
    ShowItem(kGreyOption, false);
    Enable(kGreyOption, false);
  }
  const uint16_t mode = s->ColorMode & SB::ColourModeMask;
  if (c == 5 && mode == 0) ShowItem(kFourBits, true);
  if (m_pdlCode == PdlLanguage::None) {
    Enable(kGreyOption, false);
    Enable(kFourBits, false);
    settingsmodel::SetColourOption(s, SB::ColourOption12, false);
    settingsmodel::SetColourOption(s, SB::ColourOption11, false);
    if (D()) {
      auto* d = const_cast<DriverSettingsFields*>(D());
      settingsmodel::SetColourOption(d, SB::ColourOptionFourBits, false);
      settingsmodel::SetColourOption(d, SB::ColourOption11, false);
    }
  }
  if (c == 2 && rules::On(s, SB::DuplexOn)) {
    settingsmodel::SetColourOption(s, SB::ColourOptionGloss, false);
    Check(kGloss, false);
    Enable(kGloss, false);
    m_gloss = false;
  }
  if (rules::On(s, SB::ColourOption11)) {
    Check(kGreyOption, true);
    m_greyOption = true;
    Enable(kGreyOption, true);
  }
  if (rules::On(s, SB::ColourOption12)) {
    Check(kFourBits, true);
    m_fourBits = true;
    Enable(kFourBits, true);
  }
  if (c == 5) Enable(kFourBits, false);
  if (rules::On(s, SB::ColourOption13)) {
    Check(kGloss, true);
    m_gloss = true;
    Enable(kGloss, true);
  }
  m_greyOptionSaved = m_greyOption;
  m_fourBitsSaved = m_fourBits;
  if ((mode != 0 && mode != 3) || !rules::Model(m_pModel, MB::ColourDevice)) {
    for (int id : {kGreyOption, kFourBits}) {
      Enable(id, false);
      ShowItem(id, false);
    }
    m_gloss = rules::On(s, SB::ColourOptionGloss);
    Check(kGloss, m_gloss);
  }
  if (!rules::On(s, SB::ColourOptionGrey)) {
    m_greyOption = false;
    Check(kGreyOption, false);
  }
  if (!rules::On(s, SB::ColourOptionGloss)) {
    m_gloss = false;
    Check(kGloss, false);
  }
  if (rules::Model(m_pModel, MB::HalfSpeedMode)) {
    Enable(kHalfSpeed, true);
    m_halfSpeed = HalfSpeedOn(s);
    Check(kHalfSpeed, m_halfSpeed);
  } else {
    m_halfSpeed = false;
    s->HalfSpeedMode = 0;
    Enable(kHalfSpeed, false);
    ShowItem(kHalfSpeed, false);
  }
  if (m_pdlCode == PdlLanguage::None) {
    settingsmodel::SetColourOption(s, SB::ColourOptionGloss, false);
    Check(kGloss, false);
    Enable(kGloss, false);
    m_gloss = false;
  }
  if (c == 7)
    for (int id : {kGreyOption, kFourBits, kGloss}) {
      Enable(id, false);
      ShowItem(id, false);
    }
  Check(kTextBlack, m_textBlack);
  Check(kCadBlack, m_cadBlack);
  Check(kPrintGreys, m_printGreys);
  UpdateCheckBox5142();
  SelectList1021Value();
  if (rules::Model(m_pModel, MB::ColourDevice) && mode != 2)
    HideCheckBox1524();
  else
    ShowCheckBox1524();
  if (!m_pPrinterData->IsWriteAllowed()) LockAll();
  if (IsApplicationSheet()) {
    if (IsSameAsPrinterDefaults()) {
      m_defaultsEnabled = false;
      Enable(kDefaults, false);
    } else if (m_defaultsDirty || m_defaultsAllowed) {
      m_defaultsEnabled = !(securityLock && EqualsRestrictedDefaults());
      Enable(kDefaults, m_defaultsEnabled);
    }
  }
  if (m_pPrinterData->IsPrinterDataWriteProtected()) ShowItem(kWriteNote, false);
  if (m_pdlCode == PdlLanguage::Pdf || m_pdlCode == PdlLanguage::Zorbitalk) {
    if (rules::On(s, SB::CorrectionSystem)) RestoreColorReproduction();
    if (m_pdlCode == PdlLanguage::Pdf)
      LockForPdl7();
    else
      LockForPdl4();
  }
  if (Quality(m_qualityMode).dimPrintLevel || rules::Model(m_pModel, MB::GlossHidden) || !m_colorAvailable) {
    m_gloss = false;
    Check(kGloss, false);
    Enable(kGloss, false);
  } else if (m_pdlCode != PdlLanguage::Pdf && m_pPrinterData->IsWriteAllowed()) {
    Enable(kGloss, true);  // never past the lock of a page the user may not change
  }
  FollowPanel();
  ApplyColorListChoice();
  ConsumeProfileUpdate();
  if (Panel()) Panel()->UpdateAllLines();
  InvalidateRect(Page(), &m_rcPicture1, TRUE);
  InvalidateRect(Page(), &m_rcPicture2, TRUE);
  UpdateWindow(Page());
  return true;
}

bool CControlSetImagingv2::OnKillActive() {
  m_paintedSinceActive = false;
  DriverSettingsFields* s = S();
  if (!IsInitialised() || !s) {
    RemoveSheetProc();
    return true;
  }
  ApplyQualityEntry();
  ClearPdlChangeMarks();
  rules::Put(s, SB::ImageTextBlack, m_textBlack);
  rules::Put(s, SB::ImageCad, m_cadBlack);
  settingsmodel::ChooseGreyOption(s, m_greyOption);
  settingsmodel::SetPrintGreys(s, m_printGreys);
  const bool fourBits = ColourClass() == 5 || m_fourBits;
  settingsmodel::ChooseFourBits(s, fourBits);
  settingsmodel::ChooseGloss(s, m_gloss);
  s->TrappingValue = m_trapping;
  s->HalfSpeedMode = m_halfSpeed ? 1 : 0;
  const bool securityLock = rules::On(m_pSetup, SetupUiFlag::LockSecurityEnable);
  if (m_imageModeChoice == kCorrectionChoice) {
    settingsmodel::SetCorrectionFlags(s, 0, SB::CorrectionDriver.mask);
  } else {
    DriverReproductionOn(s);
    if ((s->ColorMode & SB::ColourModeMask) == 2 && !securityLock) m_imageModeChoice = 0;
    const int value = ReproductionOfChoice(m_imageModeChoice);
    if (value >= 0) settingsmodel::SetReproduction(s, static_cast<uint16_t>(value));
  }
  if (m_adjustAlt == 0) settingsmodel::SetGreyAdjustment(s, 0, 0);
  settingsmodel::ChooseAdjustmentPreset(s, m_adjustValue);
  if (m_adjustValue)
    ApplyColorListEntry();
  else
    ClearColorListValues();
  ApplyPlugInConstraints();
  if (securityLock)
    ResolveSecurityWatermarkConflicts();
  else
    ApplySecurityWatermarkConstraints();
  if (ColourClass() == 2 && (s->ColorMode & SB::ColourModeMask) == 0 && rules::On(s, SB::ColourOptionGloss)) {
    settingsmodel::SetDuplexOn(s, false);
    settingsmodel::SetBookletOn(s, false);
  }
  if (m_pdlCode == PdlLanguage::Zpdl && rules::Model(m_pModel, MB::CmykProcessingMode))
    s->ImageFlags = static_cast<uint16_t>((s->ImageFlags & ~(3u << SB::CmykModeShift)) | ((m_cmykValue & 3u) << SB::CmykModeShift));
  RemoveSheetProc();
  return true;
}

void CControlSetImagingv2::Refresh(CApiPrinterData* printerData) {
  if (!printerData) return;
  m_pSettings = printerData->GetDriverSettings();
  DriverSettingsFields* s = S();
  if (!s) return;
  m_textBlack = rules::On(s, SB::ImageTextBlack);
  m_cadBlack = rules::On(s, SB::ImageCad);
  m_cmykValue = static_cast<uint16_t>(s->ImageFlags >> SB::CmykModeShift);
  m_printGreys = rules::On(s, SB::PrintGreys);
  m_halfSpeed = HalfSpeedOn(s);
  m_fourBits = m_fourBitsSaved = rules::On(s, SB::ColourOptionFourBits);
  m_pSetup = printerData->GetSetupData();
  if (!m_pSetup) return;
  if (Pdl() == PdlLanguage::Pdf) {
    settingsmodel::ChooseGreyOption(s, false);
    rules::Put(s, SB::TrueTypeHandling, false);
    DEVMODEW* devmode = printerData->GetDevMode();
    if (devmode && devmode->dmTTOption == DMTT_DOWNLOAD_OUTLINE) {
      uint16_t language = printerData->GetUILanguage();
      if (!rules::OneOf(language & 0xFF, {17, 18, 192, 193, 13}) && ReadField(m_pSetup, SetupField::LanguageOverrideOn))
        language = static_cast<uint16_t>(ReadField(m_pSetup, SetupField::LanguageOverride));
      devmode->dmTTOption = rules::OneOf(language & 0xFF, {17, 18, 192, 193}) ? DMTT_BITMAP : DMTT_DOWNLOAD;
    }
    if (rules::On(s, SB::CorrectionSystem)) DriverReproductionOnForClass(s);
  }
  if (Pdl() == PdlLanguage::None) {
    settingsmodel::SetColourOption(s, SB::ColourOptionFourBits, false);
    m_fourBits = m_fourBitsSaved = false;
  }
  m_pModel = printerData->GetModelInfo();
  // Only a level to clear asks the rule (which reads the printer's lock password).
  const bool level = ((s->SettingFlags >> SB::DimPrintShift) & SB::DimPrintMask) != 0 || s->DimPrintChoice != 0;
  if (level && !IsDimPrintAvailable()) {
    s->SettingFlags &= ~(SB::DimPrintMask << SB::DimPrintShift);
    s->DimPrintChoice = 0;
  }
}
