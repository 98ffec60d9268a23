// The Basic tab's groups: collate, duplex and its binding, orientation, colour and DimPrint,
// the long-paper rule, the poster reset and the restore of the printer's defaults.
#include <vector>

#include "controlsets/BaseDlg.h"
#include "controlsets/RuleHelpers.h"
#include "fsmain/SettingsModel.h"
#include "fsmain/SettingsModelColour.h"
#include "fsmain/SettingsModelPaper.h"
#include "panel/PanelDlg.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/DebugMessage.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/ModulePrivateRecordsLayout.h"
#include "printerdata/SetupDataLayout.h"
#include "tabs/basic/BasicDefaults.h"
#include "tabs/basic/BasicTab.h"

using namespace basictab;

namespace {

namespace MB = modelrec::ModelBit;

const DriverSettingsFields* DefaultFields(const DevmodePrivateRecord* record) {
  return reinterpret_cast<const DriverSettingsFields*>(record);
}


uint16_t ColourMode(const DriverSettingsFields* s) { return s->ColorMode & SettingsBit::ColourModeMask; }
void SetColourMode(DriverSettingsFields* s, uint16_t mode) {
  settingsmodel::SetColourMode(s, mode);
}
uint32_t DimPrintLevel(const DriverSettingsFields* s) {
  return (s->SettingFlags >> SettingsBit::DimPrintShift) & SettingsBit::DimPrintMask;
}

}  // namespace

uint32_t CControlSetBasic::PosterGrid() {
  CApiPrinterData* pd = GetPrinterData();
  const DevmodePrivateRecord* poster = pd ? pd->FindDevModeRecord(posterblock::kId, 0) : nullptr;
  return poster ? ReadField(poster, posterblock::Layout) : posterblock::kOneByOne;
}

void CControlSetBasic::SetPosterGrid(uint32_t layout) {
  CApiPrinterData* pd = GetPrinterData();
  settingsmodel::SetPosterLayoutOnly(pd ? pd->FindDevModeRecord(posterblock::kId, 0) : nullptr, layout);
}

void CControlSetBasic::ResetPoster() {
  CApiPrinterData* pd = GetPrinterData();
  DevmodePrivateRecord* poster = pd ? pd->FindDevModeRecord(posterblock::kId, 0) : nullptr;
  if (!poster || ReadField(poster, posterblock::Layout) == posterblock::kOneByOne) return;
  settingsmodel::SetPosterOn(S(), false);
  if (CPanelDlg* panel = Panel()) panel->SetPosterLine(posterblock::kOneByOne);
  settingsmodel::SetPosterGrid(poster, posterblock::kOneByOne, 1u);
}

void CControlSetBasic::SyncCollate() {
  DriverSettingsFields* s = S();
  if (!s) return;
  rules::Put(s, SettingsBit::SettingFlag15, false);
  basicrules::CollateInputs in;
  in.model = m_pModel;
  in.setup = m_pSetup;
  in.settings = s;
  in.devmode = m_pDevMode;
  in.finisher = CurrentFinisher();
  in.binCode = modelrec::Value(CurrentOutputBin(), modelrec::OutputBin::Value);
  in.driverHandlesPages = NeedsDriverPageHandling(m_pModel, s, m_pSetup);
  m_bCollateForced = basicrules::IsCollateForced(in);
  if (m_bCollateForced) {
    rules::Put(s, SettingsBit::Collate, true);
    rules::Put(s, SettingsBit::SettingFlag15, true);
  }
  CheckItem(kCollate, rules::On(s, SettingsBit::Collate));
  EnableItem(kCollate, !m_bCollateForced);
  if (CPanelDlg* panel = Panel()) {
    panel->SetCollate(rules::On(s, SettingsBit::Collate), nullptr);
    panel->SetReverseOrder(rules::On(s, SettingsBit::ReverseOrder), nullptr);
  }
  UpdateCopiesLimit();
}

int CControlSetBasic::DuplexState() {
  if (!IsChecked(kDuplex)) return 0;
  return IsChecked(kLongEdge) ? settingsbit::BindingLongEdge : settingsbit::BindingShortEdge;
}

void CControlSetBasic::SetBindingButtons() {
  DriverSettingsFields* s = S();
  if (rules::On(s, SettingsBit::DuplexOn) || rules::On(s, SettingsBit::ManualDuplex)) {
    const bool longEdge = (s->DuplexBinding & settingsbit::DuplexBindingEdge) == settingsbit::BindingLongEdge;
    CheckItem(kLongEdge, longEdge);
    CheckItem(kShortEdge, !longEdge);
    CheckItem(kDuplexNone, false);
  } else {
    CheckItem(kDuplexNone, true);
    CheckItem(kLongEdge, false);
    CheckItem(kShortEdge, false);
  }
}

void CControlSetBasic::RefreshDuplexControls() {
  DriverSettingsFields* s = S();
  if (!s) return;
  // The usable bit follows the duplex rule of the paper, media and source.
  settingsmodel::SetDuplexOffered(s, IsDuplexAvailable());
  const basicrules::DuplexUnitFacts facts = basicrules::DuplexFactsOf(m_pModel, m_pSetup);
  basicrules::DuplexGroupView group;
  switch (basicrules::DuplexKindOf(m_pModel)) {
    case basicrules::DuplexKind::kManual:
      group = basicrules::UpdateManualDuplexGroup(s);
      break;
    case basicrules::DuplexKind::kBooklet:
      group = basicrules::UpdateBookletDuplexGroup(facts, s);
      break;
    case basicrules::DuplexKind::kUnit:
      group = basicrules::UnitDuplexGroupView(facts, s);
      break;
  }
  for (int id : {kDuplex, kDuplexNone, kLongEdge, kShortEdge, kDuplexGroup, kDuplexStatic, kDuplexPicture})
    ShowItem(id, group.shown);
  const bool pictureChanges = m_bDuplexGroupDisabled != !group.enabled;
  m_bDuplexGroupDisabled = !group.enabled;
  if (pictureChanges) RedrawDuplexPicture();
  // Without a duplex the colour group takes the duplex group's place.
  if (!group.shown) PlaceColorGroupAt(kDuplexGroup);
  ShowItem(kManualDuplexOption, group.optionShown);
  EnableItem(kManualDuplexOption, group.optionEnabled);
  CheckItem(kManualDuplexOption, group.optionChecked);
  const bool locked = rules::On(m_pSetup, SetupUiFlag::LockDuplex) || rules::On(s, SettingsBit::DuplexForced);
  EnableItem(kDuplex, group.enabled && !locked);
  EnableItem(kDuplexGroup, group.enabled);
  EnableItem(kDuplexStatic, group.enabled);
  EnableItem(kDuplexNone, group.enabled);
  EnableItem(kLongEdge, group.enabled && group.checked);
  EnableItem(kShortEdge, group.enabled && group.checked);
  CheckItem(kDuplex, group.checked);
  SetBindingButtons();
  if (CPanelDlg* panel = Panel(); panel && panel->IsVisible()) {
    // While the page is brought up to date the panel's lines are pushed once at its end.
    if (!m_bFilling) (void)panel->RefreshProfileState();
    panel->SetDuplex(DuplexState(), 0, nullptr);
  }
}

void CControlSetBasic::OnDuplexCheck(int code) {
  if (code != BN_CLICKED) return;
  DriverSettingsFields* s = S();
  if (basicrules::DuplexKindOf(m_pModel) == basicrules::DuplexKind::kManual) {
    // The user turns the sheets over between the passes: no print preview of such a job.
    settingsmodel::SetManualDuplex(s, !rules::On(s, SettingsBit::ManualDuplex));
    const bool manual = rules::On(s, SettingsBit::ManualDuplex);
    if (manual) {
      s->PrintPreview = 0;
      CheckItem(kPreview, false);
    }
    EnableItem(kPreview, !manual && rules::PdlCode(m_pSetup) != PdlLanguage::None);
  } else {
    settingsmodel::SetDuplexOn(s, !rules::On(s, SettingsBit::DuplexOn));
  }
  if (rules::On(s, SettingsBit::DuplexOn)) {
    if (PosterGrid() != posterblock::kOneByOne) {
      SetPosterGrid(posterblock::kOneByOne);
      settingsmodel::SetPosterOn(s, false);
      if (CPanelDlg* panel = Panel()) panel->SetPosterLine(posterblock::kOneByOne);
    }
    const uint16_t edge = s->DuplexBinding & settingsbit::DuplexBindingEdge;
    if (edge != settingsbit::BindingLongEdge && edge != settingsbit::BindingShortEdge)
      settingsmodel::SetDuplexEdge(s, settingsbit::BindingLongEdge);
  }
  MarkChanged();
  ApplyGutterConstraints();
  ApplyConstraints();
  RefreshDuplexControls();
  SyncCollate();
  // Two, six and twelve pages per sheet turn their cells.
  settingsmodel::SetCellsTurned(s, rules::OneOf(s->NupPages, {2, 6, 12}));
}

void CControlSetBasic::OnDuplexBinding(uint16_t binding) {
  DriverSettingsFields* s = S();
  if (basicrules::DuplexKindOf(m_pModel) == basicrules::DuplexKind::kManual)
    settingsmodel::SetManualDuplex(s, true);
  else
    settingsmodel::SetDuplexOn(s, true);
  if ((s->DuplexBinding & settingsbit::DuplexBindingEdge) != binding) {
    MarkChanged();
    settingsmodel::SetDuplexEdge(s, binding);
    ApplyGutterConstraints();
  }
  ApplyConstraints();
  RefreshDuplexControls();
  SyncCollate();
  (void)SyncPanel(binding == settingsbit::BindingLongEdge ? kLongEdge : kShortEdge);
  if (HWND button = Item(binding == settingsbit::BindingLongEdge ? kLongEdge : kShortEdge)) SetFocus(button);
}

void CControlSetBasic::SetOrientationButtons() {
  if (m_pDevMode->dmOrientation != DMORIENT_PORTRAIT && m_pDevMode->dmOrientation != DMORIENT_LANDSCAPE)
    m_pDevMode->dmOrientation = DMORIENT_PORTRAIT;
  CheckItem(kPortrait, m_pDevMode->dmOrientation == DMORIENT_PORTRAIT);
  CheckItem(kLandscape, m_pDevMode->dmOrientation == DMORIENT_LANDSCAPE);
}

void CControlSetBasic::OnOrientation(int16_t orientation) {
  if (m_pDevMode->dmOrientation != orientation) {
    MarkChanged();
    m_pDevMode->dmOrientation = orientation;
    m_pDevMode->dmFields |= DM_ORIENTATION;
    ApplyGutterConstraints();
    RebuildPrintSizeList(false);
  }
  SetOrientationButtons();
  (void)SyncPanel(orientation == DMORIENT_PORTRAIT ? kPortrait : kLandscape);
}

void CControlSetBasic::UpdateColourControls() {
  DriverSettingsFields* s = S();
  const bool monoLock = rules::On(m_pSetup, SetupUiFlag::MonochromeLock);
  // The black-and-white lock item binds the printer's own sheets; an application's document
  // keeps its choice.
  const bool lockItem = !IsApplicationSheet() && rules::On(m_pSetup, kLockItemMonochrome);
  const bool usable = (!rules::Model(m_pModel, MB::MonochromeDeviceRule) || !rules::On(m_pSetup, SetupFlag::MonochromeDevice)) &&
                      !rules::On(s, SettingsBit::MonochromeForced) && (!m_bColourSelectable || !monoLock) && !lockItem;
  if (usable) {
    EnableItem(kColour, m_bColourSelectable);
    EnableItem(kMono, true);
  } else {
    if (ReadField(s, kSettingsColourLockLifted) == 0) SetColourMode(s, kColourModeMono);
    EnableItem(kColour, false);
    EnableItem(kMono, false);
  }
  if (ColourMode(s) != kColourModeColour && ColourMode(s) != kColourModeMono) SetColourMode(s, kColourModeMono);
  if (ColourMode(s) == kColourModeColour && !m_bColourSelectable) SetColourMode(s, kColourModeMono);
  if (ColourMode(s) == kColourModeMono) (void)basicrules::ResetColourCorrectionForMono(m_pModel, s);
  CheckItem(kColour, ColourMode(s) == kColourModeColour);
  CheckItem(kMono, ColourMode(s) == kColourModeMono);
  RedrawColourPicture();
}

void CControlSetBasic::UpdateDimPrintCheck() {
  DriverSettingsFields* s = S();
  // The security rule's DimPrint stays off (the page cleared it when it was filled); the
  // settings lock holds DimPrint where its lock items name it.
  if (rules::On(m_pSetup, SetupUiFlag::LockTonerSave) || rules::On(s, SettingsBit::TonerSaveForced) ||
      rules::On(m_pSetup, SetupUiFlag::LockSecurityEnable) ||
      (rules::On(m_pSetup, kLockItemFurther) && rules::On(m_pSetup, SetupUiFlag::SettingsLockInForce))) {
    EnableItem(kDimPrint, false);
  } else if (IsDimPrintAvailable()) {
    EnableItem(kDimPrint, true);
  } else {
    m_bDimPrintOn = false;
    EnableItem(kDimPrint, false);
  }
  CheckItem(kDimPrint, m_bDimPrintOn);
  if (!m_bColourSelectable) RedrawColourPicture();
}

void CControlSetBasic::ApplyDimPrint() {
  DriverSettingsFields* s = S();
  if (!s) return;
  const int level = basicrules::DimPrintLevel(m_bDimPrintOn, static_cast<int>(DimPrintLevel(s)), m_pModel, &s->Setting1004);
  s->SettingFlags = (s->SettingFlags & ~(SettingsBit::DimPrintMask << SettingsBit::DimPrintShift)) |
                    ((static_cast<uint32_t>(level) & SettingsBit::DimPrintMask) << SettingsBit::DimPrintShift);
  s->DimPrintChoice = static_cast<uint8_t>(level);
  // DimPrint takes the custom print quality and ends what it excludes, as on the Imaging page.
  ApplyDimPrintConstraints(GetPrinterData(), s);
}

void CControlSetBasic::OnColourMode(uint16_t mode) {
  DriverSettingsFields* s = S();
  if (ColourMode(s) != mode) {
    MarkChanged();
    SetColourMode(s, mode);
    UpdateDimPrintCheck();
    // The DimPrint level follows the check box the new mode left.
    ApplyDimPrint();
  }
  UpdateColourControls();
  CPanelDlg* panel = Panel();
  if (!panel) return;
  panel->RedrawColorSample();
  panel->UpdateProfileName(false);
  // Colour brings back the colour correction and adjustment lines; black and white shows the
  // grey setting in their place.
  if (mode == kColourModeColour) {
    panel->SetColorCorrection(rules::On(s, SettingsBit::CorrectionDriver), s->ColorReprod);
    panel->SetColorDetails(m_pSettings, nullptr);
  } else {
    panel->ClearColorAdjustment();
    panel->SetGrayscale(s->GrayscaleA, s->GrayscaleB, nullptr);
  }
  panel->SetImageOption(rules::On(s, SettingsBit::ImageCad), nullptr);
  panel->SetImagingFlagLine(rules::On(s, SettingsBit::PrintGreys), nullptr);
  panel->SetColorMode(mode, nullptr);
}

void CControlSetBasic::ApplyLongPaperRules() {
  DriverSettingsFields* s = S();
  if (IsLongPaper()) {
    // The record's fields are copied out: a record need not be aligned.
    uint32_t grid = PosterGrid();
    basicrules::ApplyLongPaper(s, &grid, &LongPaperState());
    SetPosterGrid(grid);
    CheckItem(kRotate, false);
    EnableItem(kRotate, false);
    if (CPanelDlg* panel = Panel()) {
      panel->SetPosterLine(posterblock::kOneByOne);
      panel->SetScaling("100%");
      panel->SetNup(s->NupPages, nullptr);
      panel->SetBindingEdge(-1);
    }
    return;
  }
  if (basicrules::LeaveLongPaper(m_pSetup, s, &LongPaperState())) {
    EnableItem(kRotate, rules::PdlCode(m_pSetup) != PdlLanguage::Pdf);
  } else if (CPanelDlg* panel = Panel()) {
    panel->SetNup(s->NupPages, nullptr);
  }
}

bool CControlSetBasic::IsSameAsPrinterDefault() {
  CApiPrinterData* pd = GetPrinterData();
  if (!pd || !LoadPrinterDefaultDevMode() || !m_pPrinterDefaultDevMode) return true;
  const DriverSettingsFields* d = DefaultFields(pd->LookupDevModeRecordById(m_pPrinterDefaultDevMode, kDriverSettingsId));
  const DriverSettingsFields* s = S();
  if (!d || !s) return true;
  // The universal driver's default that names a paper of its own (999: none) must be met.
  if (pd->GetUniversalFlag() && d->UniversalPaperCode != basicrules::kNoUniversalPaperId && s->UniversalPaperCode != d->UniversalPaperCode)
    return false;
  if (m_pDevMode->dmOrientation != m_pPrinterDefaultDevMode->dmOrientation) return false;
  if (rules::On(s, SettingsBit::Rotated) != rules::On(d, SettingsBit::Rotated)) return false;
  if (!rules::On(m_pSetup, SetupUiFlag::SourceFixed) && s->InputBinIndex != d->InputBinIndex) return false;
  // A default page size past the end of the list is no choice of the default's: the page's own
  // counts. The default record itself is left as it is.
  uint16_t defaultPageSize = d->PaperSizeIndex;
  const LRESULT listed = SendMessageW(Item(kPrintSize), CB_GETCOUNT, 0, 0);
  if (listed > 0 && defaultPageSize >= listed) defaultPageSize = s->PaperSizeIndex;
  // While a policy's pages per sheet holds back a long paper the print size is the policy's.
  if ((ReadField(m_pSetup, SetupField::PolicyOn) == 0 || !rules::On(s, SettingsBit::PagesPerSheetForced) ||
       s->LongPaperFlag == 0) &&
      s->PrintSizeIndex != d->PrintSizeIndex)
    return false;
  if (s->PaperSizeIndex != defaultPageSize) return false;
  if (rules::Model(m_pModel, MB::MediaTypesOffered)) {
    if (s->MediaTypeIndex != CombinedModeMediaShown(d->MediaTypeIndex)) return false;
  }
  constexpr uint16_t mailboxBits = SettingsBit::MailboxOn.mask | SettingsBit::MailboxNumberMask;
  if ((s->MailBox & mailboxBits) != (d->MailBox & mailboxBits)) return false;
  if (m_pDevMode->dmCopies != m_pPrinterDefaultDevMode->dmCopies) return false;
  if (m_bOutputBinsShown && s->OutputBin != d->OutputBin) return false;
  if (rules::On(s, SettingsBit::Collate) != rules::On(d, SettingsBit::Collate) ||
      rules::On(s, SettingsBit::ReverseOrder) != rules::On(d, SettingsBit::ReverseOrder))
    return false;
  const bool booklet = rules::On(s, SettingsBit::BookletOn);
  if (basicrules::DuplexKindOf(m_pModel) == basicrules::DuplexKind::kManual) {
    if (rules::On(s, SettingsBit::ManualDuplex) != rules::On(d, SettingsBit::ManualDuplex)) return false;
  } else if (!rules::On(s, SettingsBit::DuplexForced) && !booklet &&
             rules::On(s, SettingsBit::DuplexOn) != rules::On(d, SettingsBit::DuplexOn)) {
    return false;
  }
  if (!booklet && (s->DuplexBinding & settingsbit::DuplexBindingEdge) != (d->DuplexBinding & settingsbit::DuplexBindingEdge))
    return false;
  if (rules::Model(m_pModel, MB::PaperListOption) &&
      rules::On(s, SettingsBit::PaperListOption) != rules::On(d, SettingsBit::PaperListOption))
    return false;
  // A default DimPrint level that the rules clear for the default's own settings (its colour
  // mode, the model, the security lock) is no choice the page could restore.
  if (!rules::On(s, SettingsBit::TonerSaveForced) && DimPrintLevel(s) != DimPrintLevel(d) &&
      !(DimPrintLevel(d) != 0 && MustClearDimPrint(pd, const_cast<DriverSettingsFields*>(d))))
    return false;
  if (!rules::On(s, SettingsBit::MonochromeForced) &&
      !(rules::On(m_pSetup, SetupUiFlag::MonochromeLock) && ReadField(s, kSettingsColourLockLifted) == 0) &&
      ColourMode(s) != ColourMode(d))
    return false;
  return s->PrintPreview == d->PrintPreview;
}

void CControlSetBasic::ApplyPrinterDefaults() {
  CApiPrinterData* pd = GetPrinterData();
  if (!pd || !LoadPrinterDefaultDevMode() || !m_pPrinterDefaultDevMode) return;
  // The universal driver writes its chosen paper into the printer's default record too.
  DriverSettingsFields* d =
      reinterpret_cast<DriverSettingsFields*>(pd->LookupDevModeRecordById(m_pPrinterDefaultDevMode, kDriverSettingsId));
  DriverSettingsFields* s = S();
  if (!d || !s) return;
  // The restore reads the default record whole and writes into it: a shorter one is left alone.
  if (d->head.dwLength < sizeof(DriverSettingsFields)) {
    debugmsg::Failure("CControlSetBasic::ApplyPrinterDefaults", "the printer's default settings record is short");
    return;
  }
  basicrules::RestoreLayoutDefaults(d, CurrentFinisher(), m_pSetup, s);
  m_pDevMode->dmOrientation = m_pPrinterDefaultDevMode->dmOrientation;
  rules::Put(s, SettingsBit::Rotated, rules::On(d, SettingsBit::Rotated));
  if (!rules::On(m_pSetup, SetupUiFlag::SourceFixed)) settingsmodel::SetInputBin(s, d->InputBinIndex);
  if (rules::Model(m_pModel, MB::MediaTypesOffered)) settingsmodel::SetMediaType(s, d->MediaTypeIndex);
  const bool universal = pd->GetUniversalFlag();
  std::vector<uint16_t> paperIds;
  if (universal)
    for (uint16_t i = 0; const ModelCapabilityRecord* paper = pd->FindCapability(modelrec::kCatPaper, i); ++i)
      paperIds.push_back(modelrec::Value(paper, modelrec::Paper::StringId));
  basicrules::RestorePrintSizeDefault(universal, paperIds, pd->GetUILanguage(), m_pSetup, d, s);
  settingsmodel::SetPaperSize(s, d->PaperSizeIndex);
  settingsmodel::SetPrintSizeFollowsPaper(s, rules::On(d, SettingsBit::PrintSizeIsPaper));
  // The universal driver's document paper follows a print size that follows it.
  if (universal && rules::On(s, SettingsBit::PrintSizeIsPaper)) settingsmodel::SetPaperSize(s, s->PrintSizeIndex);
  m_pDevMode->dmPaperSize = static_cast<int16_t>(s->PaperSizeIndex < m_wPaperCount
                                                     ? PaperCode(s->PaperSizeIndex)
                                                     : kCustomPaperCodeBase + (s->PaperSizeIndex - m_wPaperCount));
  settingsmodel::SetZoomPercent(s, d->ZoomPercent);
  (void)SelectSource();
  (void)FillMediaTypeList();
  (void)SelectMediaType();
  RebuildPrintSizeList(false);
  SetOrientationButtons();
  CheckItem(kRotate, rules::On(s, SettingsBit::Rotated));
  rules::Put(s, SettingsBit::ReverseOrder, rules::On(d, SettingsBit::ReverseOrder));
  rules::Put(s, SettingsBit::Collate, rules::On(d, SettingsBit::Collate));
  // Stapled sets are collated: without collation the printer's staple settings come back too.
  if (!rules::On(s, SettingsBit::Collate) && rules::On(s, SettingsBit::StapleOn)) {
    constexpr uint16_t stapleBits = SettingsBit::StapleOn.mask | SettingsBit::BinCanStaple.mask |
                                    SettingsBit::StaplePositionMask |
                                    (SettingsBit::StapleCountMask << SettingsBit::StapleCountShift);
    s->Staple = static_cast<uint16_t>((s->Staple & ~stapleBits) | (d->Staple & stapleBits));
    s->StapleCount = static_cast<uint16_t>((s->StapleCount & ~SettingsBit::StapleCountLowMask) |
                                           (d->StapleCount & SettingsBit::StapleCountLowMask));
  }
  s->PrintPreview = d->PrintPreview;
  CheckItem(kPreview, s->PrintPreview != 0);
  s->OutputBin = d->OutputBin;
  if (m_bOutputBinsShown) {
    (void)SelectOutputBin();
    UpdateOutputBinControls();
  }
  ApplyConstraints();
  // Uncollated copies keep a job separation only as the printer's defaults have it.
  if (!rules::On(s, SettingsBit::Collate)) {
    for (const auto& separation : {SettingsBit::SeparationByRotation, SettingsBit::SeparationByOffset}) {
      if (!rules::On(s, separation)) continue;
      rules::Put(s, separation, rules::On(d, separation));
      rules::Put(s, SettingsBit::OutputBinFlag1, rules::On(d, SettingsBit::OutputBinFlag1));
    }
  }
  SyncCollate();
  m_nCopies = basicrules::LimitCopies(m_pPrinterDefaultDevMode->dmCopies, m_nMaxCopies);
  m_pDevMode->dmCopies = static_cast<int16_t>(m_nCopies);
  s->CopyCount = static_cast<uint16_t>(m_nCopies);
  ShowCopies();
  if (basicrules::DuplexKindOf(m_pModel) == basicrules::DuplexKind::kManual) {
    settingsmodel::SetManualDuplex(s, rules::On(d, SettingsBit::ManualDuplex));
    settingsmodel::SetDuplexSeparator(s, rules::On(d, SettingsBit::DuplexSeparator));
    settingsmodel::SetDuplexOn(s, false);
  } else {
    if (!rules::On(s, SettingsBit::DuplexForced)) settingsmodel::SetDuplexOn(s, rules::On(d, SettingsBit::DuplexOn));
    settingsmodel::SetManualDuplex(s, false);
  }
  settingsmodel::SetDuplexEdge(s, settingsmodel::Duplex(d).edge);
  RefreshDuplexControls();
  if (rules::On(s, SettingsBit::DuplexOn) || rules::On(s, SettingsBit::ManualDuplex)) ResetPoster();
  if (rules::Model(m_pModel, MB::FoldByMedia) || rules::Model(m_pModel, MB::FoldByMediaToo)) s->BookletFold = d->BookletFold;
  s->MailBox = d->MailBox;
  // The restored output bin decides the mailbox, as choosing it does.
  UpdateMailbox(true);
  if (ColourMode(s) != ColourMode(d)) {
    SetColourMode(s, ColourMode(d));
    UpdateColourControls();
  }
  // A DimPrint level a policy set stays; otherwise the default's level and its copy come back.
  if (!rules::On(s, SettingsBit::TonerSaveForced) && DimPrintLevel(s) != DimPrintLevel(d)) {
    s->SettingFlags = (s->SettingFlags & ~(SettingsBit::DimPrintMask << SettingsBit::DimPrintShift)) |
                      (d->SettingFlags & (SettingsBit::DimPrintMask << SettingsBit::DimPrintShift));
    s->DimPrintChoice = d->DimPrintChoice;
    ApplyDimPrintConstraints(pd, s);
    m_bDimPrintOn = DimPrintLevel(s) != 0;
    RedrawColourPicture();
  }
  UpdateDimPrintCheck();
  EnableItem(kPreview, !rules::On(s, SettingsBit::ManualDuplex) && rules::PdlCode(m_pSetup) != PdlLanguage::None);
}

void CControlSetBasic::OnRestoreDefaults() {
  if (!m_bRestoreAllowed) return;
  ApplyPrinterDefaults();
  m_bRestoreEnabled = false;
  EnableItem(kRestore, false);
  (void)SyncPanel(kRestore);
  if (HWND list = Item(kPrintSize)) SetFocus(list);
}

uint32_t CControlSetBasic::DuplexPicture() {
  // No picture for a model without any duplex; an installable unit not installed, the group
  // unusable or locked, or a duplex ready to use.
  if (m_pModel && !rules::Model(m_pModel, MB::DuplexOption) && !rules::Model(m_pModel, MB::DuplexBuiltIn) &&
      !rules::Model(m_pModel, MB::ManualDuplex))
    return 0;
  const basicrules::DuplexUnitFacts facts = basicrules::DuplexFactsOf(m_pModel, m_pSetup);
  if (!facts.builtIn && facts.installable && !rules::On(m_pSetup, SetupFlag::DeviceFlag)) return kDuplexNotInstalledPicture;
  if (m_bDuplexGroupDisabled || rules::On(m_pSetup, SetupUiFlag::LockDuplex)) return kDuplexUnusablePicture;
  return kDuplexReadyPicture;
}

uint32_t CControlSetBasic::ColourPicture() {
  if (!m_bColourSelectable) return kNoColourPictureId;
  const DriverSettingsFields* s = S();
  const bool locked = rules::On(s, SettingsBit::MonochromeForced) || rules::On(m_pSetup, SetupUiFlag::MonochromeLock) ||
                      (!IsApplicationSheet() && rules::On(m_pSetup, kLockItemMonochrome));
  if (!locked) return kColourPictureId;
  return ReadField(s, kSettingsColourLockLifted) == 1 && ColourMode(s) == kColourModeColour ? kColourUnlockedPictureId
                                                                                            : kColourLockedPictureId;
}

void CControlSetBasic::RedrawColourPicture() {
  RECT place{};
  if (GetDlgItemClientRect(kColourPicture, &place, Page())) InvalidateRect(Page(), &place, TRUE);
}

// The pictures are painted by the page in their controls' places: the page's area is redrawn.
void CControlSetBasic::RedrawDuplexPicture() {
  RECT place{};
  if (GetDlgItemClientRect(kDuplexPicture, &place, Page())) InvalidateRect(Page(), &place, TRUE);
}

void CControlSetBasic::PaintPictures(HDC dc) {
  PaintPagePicture(dc, kPagePicture, kPagePictureId);
  PaintPagePicture(dc, kOrientationPicture, kOrientationPictureId);
  PaintPagePicture(dc, kOutputPicture, kOutputBinPicture);
  PaintPagePicture(dc, kColourPicture, ColourPicture());
  if (const uint32_t duplex = DuplexPicture()) PaintPagePicture(dc, kDuplexPicture, duplex);
}
