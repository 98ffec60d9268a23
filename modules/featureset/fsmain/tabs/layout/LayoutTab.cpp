// The Layout tab's life cycle: filling the page, activation, leaving, refresh, the defaults
// comparison and the settings summary.
#include "fsmain/SettingsModel.h"
#include "tabs/layout/LayoutTab.h"

#include "win/commctrl.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "controlsets/RuleHelpers.h"
#include "fsmain/ApiCtrlSetCollection.h"
#include "fsmain/DriverSettingsLayout.h"
#include "optiondialogs/advancedlayout/AdvLayoutDlg.h"
#include "panel/PanelDlg.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/DebugMessage.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/ModulePrivateRecordsLayout.h"
#include "printerdata/SetupDataLayout.h"
#include "tabs/layout/LayoutRules.h"
#include "win/dialog.h"

namespace {

namespace MB = modelrec::ModelBit;

// The label texts of the first and of the second control-text family.
constexpr CAPIMainControlSet::ControlText kFirstTexts[] = {
    {1010, 6200}, {1386, 6201}, {1387, 6202}, {1338, 6210}, {1342, 6211}, {1255, 6212}, {1951, 6213},
    {21507, 6220}, {1953, 6221}, {1339, 6223}, {1956, 6222}, {1526, 410}, {1959, 6231}, {1693, 6234},
    {4101, 6230}, {5123, 5903}};
// Only one of the two tables is applied, so a control common to both needs its entry in both. This
// one covers the same sixteen controls, with other strings for 1386, 1387, 1953, 1959 and 1693,
// and adds 1960, 21508, 1957 and 1961.
constexpr CAPIMainControlSet::ControlText kSecondTexts[] = {
    {1010, 6200}, {1386, 8513}, {1387, 8514}, {1338, 6210}, {1342, 6211}, {1255, 6212}, {1951, 6213},
    {21507, 6220}, {1953, 8515}, {1339, 6223}, {1956, 6222}, {1526, 410}, {1959, 8512}, {1693, 6232},
    {4101, 6230}, {5123, 5903}, {1960, 8518}, {21508, 8516}, {1957, 8517}, {1961, 8519}};

// The summary's strings.
constexpr uint32_t kNoneText = 2702, kScalingName = 4316, kPosterName = 6220, kMarkName = 8516;
constexpr uint32_t kPagesName = 6211, kPagesNameJapanese = 6210, kOnText = 561, kOffText = 562;
constexpr uint32_t kSummaryInchWord = 1377, kSummaryMillimetreWord = 1376;

// The record the tab adds when the DEVMODE has no poster record: 1 x 1, one sheet a page.
void MakeDefaultPoster(uint8_t (&bytes)[posterblock::kSize]) {
  // Fields that are not set below, such as the print format and the overlap, stay zero. The
  // parameter is a reference to the whole array, so sizeof gives the record's full size and not
  // that of a pointer.
  std::memset(bytes, 0, sizeof bytes);
  auto* head = reinterpret_cast<DevmodePrivateRecord*>(bytes);
  head->dwTag = kDevmodeRecordTag;
  head->wId = posterblock::kId;
  head->wSubId = 0;
  head->wVersion = 324;
  head->dwLength = posterblock::kSize;
  settingsmodel::SetPosterGrid(bytes, posterblock::kOneByOne, 1u);
}

}  // namespace

TabTemplates CControlSetLayout2::Templates() { return SecondFamily() ? kSecondTemplates : kTemplates; }

// A missing model counts as the first family, so callers such as BuildSummary need not have a
// model record.
bool CControlSetLayout2::SecondFamily() const { return m_pModel && rules::Model(m_pModel, MB::SecondLayoutTexts); }
bool CControlSetLayout2::Pdf() const { return rules::PdlCode(m_pSetup) == PdlLanguage::Pdf; }
// The mark option belongs to the second control-text family; PDF and XPS jobs have none.
bool CControlSetLayout2::MarkHidden() const {
  // Loading, storing and comparing the mark option all ask this first. While it is true the mark
  // members are neither filled nor written back, and the bits in CentringWord stay as they were.
  const uint8_t pdl = rules::PdlCode(m_pSetup);
  return !SecondFamily() || pdl == PdlLanguage::Pdf || pdl == PdlLanguage::None;
}
// Either source is enough. The setup data's lock bit counts here even when LockInForce is false,
// unlike the duplex lock in DuplexFixed.
bool CControlSetLayout2::NupLocked() const {
  return (m_pSetup && ReadBit(m_pSetup, SetupUiFlag::LockPagesPerSheet)) ||
         (S() && rules::On(S(), SettingsBit::PagesPerSheetForced));
}
bool CControlSetLayout2::DuplexFixed() const {
  // A forced duplex setting decides alone. Otherwise the lock must be in force, cover duplex and
  // find duplex switched on; a lock that holds duplex off gives false. LockInForce comes first
  // because it tests m_pSetup before ReadBit uses it.
  if (S() && rules::On(S(), SettingsBit::DuplexForced)) return true;
  return LockInForce() && ReadBit(m_pSetup, SetupUiFlag::LockDuplex) && rules::On(S(), SettingsBit::DuplexOn);
}
bool CControlSetLayout2::LockInForce() const { return m_pSetup && ReadBit(m_pSetup, SetupUiFlag::SettingsLockInForce); }

// Looked up afresh at each call and null when there is no printer data or no such record, so
// callers test the result before they read or write a field.
DevmodePrivateRecord* CControlSetLayout2::Poster() {
  CApiPrinterData* pd = GetPrinterData();
  return pd ? pd->FindDevModeRecord(posterblock::kId, 0) : nullptr;
}

void CControlSetLayout2::EnableControl(int id, bool on) {
  // A control that the current template lacks is passed over silently, which lets callers name
  // controls of either template.
  if (HWND control = GetDlgItem(Page(), id)) EnableWindow(control, on ? TRUE : FALSE);
}
void CControlSetLayout2::ShowControl(int id, bool on) {
  if (HWND control = GetDlgItem(Page(), id)) ShowWindow(control, on ? SW_SHOW : SW_HIDE);
}
void CControlSetLayout2::CheckControl(int id, bool on) { CheckDlgButton(Page(), id, on ? BST_CHECKED : BST_UNCHECKED); }

uint16_t CControlSetLayout2::Units() { return AdvLayoutDlg2::UnitsFor(GetPrinterData(), m_pSetup); }

void CControlSetLayout2::UpdateNupRotation() {
  // The flag is derived from NupPages and does not follow it by itself, so this has to run after a
  // change of the page count. With 2, 6 or 12 pages it is set; with 4 it is cleared.
  if (S()) settingsmodel::SetCellsTurned(S(), layoutrules::NupRotated(S()->NupPages));
}

bool CControlSetLayout2::FillPage() {
  CApiPrinterData* pd = GetPrinterData();
  if (!pd || !GetCommonData()) {
    debugmsg::Failure("CControlSetLayout2::FillPage", "no printer data or common data");
    return false;
  }
  // Filling the controls by code raises the same notifications as the user's typing, for example
  // EN_CHANGE. The flag stays up until the controls are filled, to mark that span.
  m_loading = true;
  if (SecondFamily())
    SetControlTexts(Page(), kSecondTexts, static_cast<int>(sizeof kSecondTexts / sizeof kSecondTexts[0]), nullptr, 0);
  else
    SetControlTexts(Page(), kFirstTexts, static_cast<int>(sizeof kFirstTexts / sizeof kFirstTexts[0]), nullptr, 0);
  m_resetAllowed = IsApplicationSheet() || pd->IsWriteAllowed();
  const layoutrules::CaptionPlacement placement = layoutrules::CaptionPlacementFor(GetLanguage());
  if (placement.fitCheckBoxes)
    for (int id : {kBooklet, kNup, kPoster}) AutoSizeDlgItem(Page(), id, 28);
  if (placement.fitScalingLabel) AutoSizeDlgItem(Page(), kScalingLabel, 8);
  if (MarkHidden())
    for (int id : {kMark, kMarkPicture, kMarkLabel, kMarkList}) {
      // Hiding alone is not enough: a hidden control that is still enabled can react to its access
      // key.
      EnableControl(id, false);
      ShowControl(id, false);
    }
  // Without the user's own choice the units follow the language: inches for US English.
  uint32_t chosen = 0, size = sizeof chosen;
  // A failed read, a value of another size and a zero all count as no choice. The unit is then 0
  // for language 1033 and 2 for the others, so British English (2057) gets millimetres.
  if (!pd->GetPrinterDataValue(AdvLayoutDlg2::kUnitsChosenValue, &chosen, &size) || size != sizeof chosen ||
      chosen == 0)
    WriteField(m_pSetup, SetupField::Units, static_cast<uint16_t>(pd->GetUILanguage() == 1033 ? 0 : 2));
  LoadPaperEntries();
  if (DevmodePrivateRecord* poster = Poster()) {
    // The tab works on these two copies while it is open, and OnKillActive writes them back to the
    // record. The layout packs the grid into two 16-bit halves, so 2 x 2 is 0x00020002.
    m_posterLayout = ReadField(poster, posterblock::Layout);
    m_posterFormat = ReadField(poster, posterblock::PrintFormat);
  }
  // Scaling: the edit holds four characters and is the up-down's buddy.
  SendDlgItemMessageW(Page(), kScalingSpin, UDM_SETBUDDY, reinterpret_cast<WPARAM>(GetDlgItem(Page(), kScaling)), 0);
  // Four characters leave room for three digits and the percent sign. The limit holds for typing
  // and pasting only, not for text set by code.
  SendDlgItemMessageW(Page(), kScaling, EM_LIMITTEXT, 4, 0);
  // UDM_SETRANGE takes the maximum in the low word and the minimum in the high word, hence the
  // order of the arguments.
  SendDlgItemMessageW(Page(), kScalingSpin, UDM_SETRANGE, 0, MAKELPARAM(kScalingMax, kScalingMin));
  SendDlgItemMessageW(Page(), kScalingSpin, UDM_SETPOS, 0, MAKELPARAM(S()->ScalingPercent, 0));
  SetScalingText(S()->ScalingPercent);
  (void)SubclassPageEdit(kScaling, true);
  // The advanced layout button: models that set the gutters with the binding edge have none.
  ShowControl(kAdvanced, false);
  const bool noGutter = rules::Model(m_pModel, MB::GutterWithoutBinding) || rules::Model(m_pModel, MB::BindingEdges);
  // PDF output keeps the advanced layout button even on models that otherwise have none.
  m_gutterButtonEnabled = !noGutter || Pdf();
  if (m_gutterButtonEnabled) {
    ShowControl(kAdvanced, true);
    UpdateGutterButton();
  } else {
    EnableControl(kAdvanced, false);
  }
  m_duplexBuiltIn = rules::Model(m_pModel, MB::DuplexBuiltIn);
  m_duplexInstallable = rules::Model(m_pModel, MB::DuplexOption);
  m_duplexUnitInstalled = m_duplexBuiltIn || ReadBit(m_pSetup, SetupFlag::DeviceFlag);
  ApplyConstraints();
  ApplyBookletGroup();
  FillNupList();
  (void)SelectNupItem();
  RefillPageOrder();
  ShowNupState(true);
  // This comes after ShowNupState so that the lock has the last word on the pages-per-sheet
  // controls.
  if (NupLocked()) {
    EnableControl(kNup, false);
    DisableNupChoices();
  }
  LoadPosterSettings();
  if (!MarkHidden()) {
    m_markOptionOn = rules::On(S(), SettingsBit::MarkOptionOn);
    // The mark kind shares CentringWord with other bits, so it is shifted down and masked here and
    // put back the same way in OnKillActive.
    m_markKind = static_cast<uint16_t>((S()->CentringWord >> SettingsBit::MarkKindShift) & SettingsBit::MarkKindMask);
    CheckControl(kMark, m_markOptionOn);
    FillMarkList();
    ApplyMarkOption();
  }
  // The reset row sits two pixels lower than the template puts it.
  for (int id : {kReset, kResetNotice, kResetFrame})
    if (HWND control = GetDlgItem(Page(), id)) MoveWindowBy(Page(), control, 0, 2);
  ShowControl(kResetFrame, false);
  ShowControl(kReset, IsApplicationSheet());
  UpdateResetButton();
  // Placed after the steps that enable single controls, since one of them running later could undo
  // it. The unlock button is made further down and is therefore not covered by this call.
  if (!pd->IsWriteAllowed()) DisableAllControls();
  // The dialog buttons take Enter themselves. The key letters are not registered as hot keys
  // (OnHotKey answers a registered one).
  for (int id : {kAdvanced, kPosterOptions, kReset})
    if (id != kReset || IsApplicationSheet()) (void)SubclassPageButton(GetDlgItem(Page(), id));
  m_loading = false;
  // The first page of the sheet shows the panel: the call stands for the panel toggle while the
  // sheet has none yet.
  if (HWND sheet = SheetWindow()) (void)OnSheetCommand(sheet, 0, nullptr);
  UpdateNupRotation();
  // The unlock button needs both a stored password and a lock on the pages per sheet; with only
  // one of them there is nothing for it to do on this tab.
  if (IsStoredPasswordSet(kLockPasswordValue) && ReadBit(m_pSetup, SetupUiFlag::LockPagesPerSheet)) {
    const uint16_t language = pd->GetUILanguage();
    if (HWND button = MakeUnlockButton(kReset, layoutrules::CaptionPlacementFor(language).unlockRise)) {
      (void)SubclassPageButton(button);
      AdjustLayoutForLanguage(language, Page(), button, kHelpPage);
    }
  }
  return true;
}

bool CControlSetLayout2::OnSetActive() {
  m_panelPainted = false;
  if (!IsInitialised()) return false;
  // The code below uses the settings without testing them for null, so this check has to stay
  // ahead of it.
  if (!HoldRecords(true)) return false;
  m_loading = true;
  RecheckDuplex();
  FollowPdlCode();
  MarkActiveTab();
  InstallSheetProc();
  // The list of custom sizes and its read flag are reset together, before LoadPaperEntries, so
  // that sizes from an earlier visit to the tab are not taken for current ones.
  m_customSizes.clear();
  m_customSizesRead = false;
  LoadPaperEntries();
  m_currentScaling = S()->ScalingPercent;
  // SetDlgItemText sends EN_CHANGE before it returns. The flag is up for just that call, to tell
  // this text from one the user typed.
  m_settingScaling = true;
  SetDlgItemTextA(Page(), kScaling, (std::to_string(S()->ScalingPercent) + "%").c_str());
  m_settingScaling = false;
  m_duplexUnitInstalled = m_duplexBuiltIn || ReadBit(m_pSetup, SetupFlag::DeviceFlag);
  ApplyConstraints();
  ApplyBookletGroup();
  (void)SelectNupItem();
  RefillPageOrder();
  ShowNupState(!rules::On(S(), SettingsBit::BookletOn));
  if (!rules::Model(m_pModel, MB::GutterWithoutBinding)) UpdateGutterButton();
  CApiPrinterData* pd = GetPrinterData();
  if (pd && !pd->IsWriteAllowed()) DisableAllControls();
  if (Pdf()) {
    // The page count goes back to 1 only when a booklet had set it; a count chosen without a
    // booklet is kept. The test must come before the booklet flag is cleared on the next line.
    if (rules::On(S(), SettingsBit::BookletOn)) SetPagesPerSheet(1);
    settingsmodel::SetBookletOn(S(), false);
    CheckControl(kBooklet, false);
    DisableBookletGroup();
  }
  LoadPosterSettings();
  if (IsLongPaper()) {
    DisableScaling();
    EnableControl(kNup, false);
    DisableNupChoices();
  }
  // Asked again because the poster and booklet steps since the first call work on controls of the
  // page, and without write access they must end up disabled.
  if (pd && !pd->IsWriteAllowed()) DisableAllControls();
  if (!MarkHidden()) {
    m_markOptionOn = rules::On(S(), SettingsBit::MarkOptionOn);
    m_markKind = static_cast<uint16_t>((S()->CentringWord >> SettingsBit::MarkKindShift) & SettingsBit::MarkKindMask);
    CheckControl(kMark, m_markOptionOn);
    FillMarkList();
    // The mark option is open only for a plain page: one page per sheet, no booklet, a 1 x 1
    // poster and exactly 100 percent, so 99 percent already disables it. It reads m_posterLayout
    // and so has to follow LoadPosterSettings.
    EnableMarkOption(!(S()->NupPages > 1 || rules::On(S(), SettingsBit::BookletOn) ||
                       m_posterLayout != posterblock::kOneByOne || S()->ScalingPercent != 100));
    ApplyMarkOption();
  }
  if (IsApplicationSheet()) UpdateResetButton();
  m_loading = false;
  ClampFitScale(GetFitPercent(S()->PrintSizeIndex, nullptr, nullptr));
  if (Panel()) {
    // A poster larger than 1 x 1 takes the page preview off the panel, as does a panel that has no
    // window yet.
    Panel()->ShowPagePreview(Panel()->IsCreated() && m_posterLayout == posterblock::kOneByOne);
    FollowPanel();
    UpdatePanelFor(kMark, true);
  }
  // The lock can have been lifted since the button was made. The stored handle is cleared along
  // with the window, so that later code does not use a dead one.
  if (!LockInForce() && UnlockButton()) {
    DestroyWindow(UnlockButton());
    SetUnlockButton(nullptr);
  }
  // A booklet needs two pages per sheet and both sides of the paper. A lock that holds the count
  // at 1 or duplex off makes it unreachable, so its controls are disabled.
  if (LockInForce() && ((ReadBit(m_pSetup, SetupUiFlag::LockPagesPerSheet) && S()->NupPages == 1) ||
                        (ReadBit(m_pSetup, SetupUiFlag::LockDuplex) && !rules::On(S(), SettingsBit::DuplexOn))))
    DisableBookletGroup();
  UpdateNupRotation();
  // Every line of the panel from the settings as the page now holds them (another page or a
  // dialog may have changed them); the page has looked at the profile signal already.
  if (CPanelDlg* panel = Panel(); panel && panel->IsCreated()) panel->UpdateAllLines(false);
  return rules::On(S(), SettingsBit::CellsTurned);
}

bool CControlSetLayout2::OnKillActive() {
  m_panelPainted = false;
  // A page that could not be filled holds no choice; it does not keep the user on it.
  if (!IsInitialised()) return true;
  if (!HoldRecords(true)) return true;
  DriverSettingsFields* s = S();
  // The fit percents from the paper to the print size centre the page.
  StoreFitPercents();
  // Both percents are packed into PrintSizeFlags, and StoreFitPercents has to run first so that
  // they match the current paper and print size.
  const int h = static_cast<int>((s->PrintSizeFlags >> SettingsBit::PrintSizeXShift) & SettingsBit::PrintSizePercentMask);
  const int v = static_cast<int>((s->PrintSizeFlags >> SettingsBit::PrintSizeYShift) & SettingsBit::PrintSizePercentMask);
  const int g = GetFitPercent(s->PrintSizeIndex, nullptr, nullptr);
  // Two percents are multiplied, so the division by 10000 yields a plain factor: a zoom of 50 and
  // a scaling of 200 give 1.0.
  s->ScalingFactor = static_cast<float>(s->ZoomPercent) * static_cast<float>(s->ScalingPercent) / 10000.0f;
  const layoutrules::Centring centre = layoutrules::CentringOffsets(h, v, g);
  s->Float516 = centre.x;
  s->Float520 = centre.y;
  // The booklet bin is chosen only when OutputBin is 0; a bin that is already set is left alone.
  if (rules::On(s, SettingsBit::BookletOn) && s->OutputBin == 0 && HasBookletOutputBin())
    s->OutputBin = static_cast<uint16_t>(FindBookletOutputBin());
  ApplyConstraints();
  AdjustInsertFlags(m_pSetup, s, true);
  ApplyPosterConstraints(m_pSetup, s);
  const uint8_t pdl = rules::PdlCode(m_pSetup);
  if (s->PdlCode != pdl) s->PdlCode = pdl;
  if (DevmodePrivateRecord* poster = Poster()) {
    // The number of sheets is the product of the layout's two halves, so 0x00030003 stores 9.
    // Grid, format and the poster flag are written together, since the flag must be off exactly
    // when the layout is 1 x 1.
    settingsmodel::SetPosterGrid(poster, m_posterLayout, (m_posterLayout >> 16) * (m_posterLayout & 0xFFFF));
    settingsmodel::SetPosterFormat(poster, m_posterFormat);
    settingsmodel::SetPosterOn(s, m_posterLayout != posterblock::kOneByOne);
    // Print format 1 overrides the user's marks: crop marks are forced on and assembly marks off.
    if (m_posterFormat == 1) {
      settingsmodel::SetPosterCropMarks(poster, 1u);
      settingsmodel::SetPosterAssemblyMarks(poster, 0u);
    }
  }
  if (!MarkHidden()) {
    rules::Put(s, SettingsBit::MarkOptionOn, m_markOptionOn);
    // The old kind is cleared before the new one is merged in, which leaves the other bits of
    // CentringWord untouched.
    s->CentringWord = static_cast<uint16_t>((s->CentringWord & ~(SettingsBit::MarkKindMask << SettingsBit::MarkKindShift)) |
                                            ((m_markKind & SettingsBit::MarkKindMask) << SettingsBit::MarkKindShift));
  }
  ApplyPosterRestrictions();
  m_bookletWasOn = rules::On(s, SettingsBit::BookletOn);
  ApplyPlugInConstraints();
  if (ReadBit(m_pSetup, SetupUiFlag::LockSecurityEnable))
    ResolveSecurityWatermarkConflicts();
  else
    ApplySecurityWatermarkConstraints();
  CApiPrinterData* pd = GetPrinterData();
  if (s->NupPages >= 2 && pd)
    if (DevmodePrivateRecord* security = pd->FindDevModeRecord(securityblock::kId, 0))
      WriteField(security, securityblock::On, 0u);  // its on flag: the switch word is another setting
  // Pages that are imposed must reach the device in order.
  if (NeedsJobBuffering() || rules::On(s, SettingsBit::BookletOn) || s->NupPages >= 2 ||
      rules::On(s, SettingsBit::PosterOn)) {
    // Collation is held both in the driver's settings and in the public DEVMODE field, and the two
    // must agree. Nothing here switches it off again when the conditions no longer hold.
    rules::Put(s, SettingsBit::Collate, true);
    rules::Put(s, SettingsBit::SettingFlag15, true);
    if (m_pDevMode) m_pDevMode->dmCollate = 1;
  }
  // Takes back what InstallSheetProc did in OnSetActive.
  RemoveSheetProc();
  return true;
}

void CControlSetLayout2::Refresh(CApiPrinterData* printerData) {
  if (!printerData) return;
  m_pSettings = printerData->GetDriverSettings();
  if (!m_pSettings) return;
  // Later code, such as the comparison with the defaults, expects a poster record, so a missing
  // one is added as 1 x 1. The poster flag is cleared to match, even if the add fails.
  if (!printerData->FindDevModeRecord(posterblock::kId, 0)) {
    uint8_t bytes[posterblock::kSize];
    MakeDefaultPoster(bytes);
    if (!printerData->AddDevModeRecord(reinterpret_cast<const DevmodePrivateRecord*>(bytes)))
      debugmsg::Failure("CControlSetLayout2::Refresh", "the poster record cannot be added");
    settingsmodel::SetPosterOn(S(), false);
  }
  m_pSetup = printerData->GetSetupData();
  if (!m_pSetup) return;
  DriverSettingsFields* s = S();
  // The tab offers no booklet for PDF; a job's own settings (a refresh outside the sheet, when
  // the page was never made) keep the booklet the PDF module imposes.
  if (IsInitialised() && rules::PdlCode(m_pSetup) == PdlLanguage::Pdf) {
    // The booklet's page count is undone together with the order, borders and turning that hang on
    // it. The count stays when a policy is on and forces it; the booklet itself is switched off
    // either way.
    if (rules::On(s, SettingsBit::BookletOn) &&
        (ReadField(m_pSetup, SetupField::PolicyOn) == 0 || !rules::On(s, SettingsBit::PagesPerSheetForced))) {
      settingsmodel::SetNupPages(s, 1);
      rules::Put(m_pSetup, ZpdlOption::PagesPerSheetOn, false);
      settingsmodel::SetPageOrder(s, 12);
      settingsmodel::SetNupBorders(s, false);
      settingsmodel::SetCellsTurned(s, false);
    }
    settingsmodel::SetBookletOn(s, false);
    settingsmodel::SetBookletOffered(s, false);
  }
  m_nupWasMulti = s->NupPages >= 2;
}

bool CControlSetLayout2::FindDefaults(DriverSettingsFields** settings, DevmodePrivateRecord** poster) {
  // Succeeds only with both records. They lie inside the default DEVMODE, so the caller must not
  // free them, and after a false result neither pointer may be used.
  CApiPrinterData* pd = GetPrinterData();
  DEVMODEW* defaults = pd ? pd->GetPrinterDefaultDevMode() : nullptr;
  if (!defaults) return false;
  *settings = reinterpret_cast<DriverSettingsFields*>(pd->FindDevModeWRecordIn(defaults, kDriverSettingsId, kDriverSettingsSubId));
  *poster = pd->FindDevModeWRecordIn(defaults, posterblock::kId, 0);
  return *settings && *poster;
}

bool CControlSetLayout2::IsSameAsDefaults() {
  DriverSettingsFields* d = nullptr;
  DevmodePrivateRecord* dp = nullptr;
  // Without defaults there is nothing to go back to, so the answer is true and the reset button
  // stays disabled. Missing records of the job itself count as a difference.
  if (!FindDefaults(&d, &dp)) return true;
  DevmodePrivateRecord* poster = Poster();
  DriverSettingsFields* s = S();
  if (!poster || !s) return false;
  const uint16_t bindingMask = static_cast<uint16_t>(SettingsBit::BookletBindingMask << SettingsBit::BookletBindingShift);
  if ((s->BookletFlags & bindingMask) != (d->BookletFlags & bindingMask)) return false;
  if (rules::On(s, SettingsBit::BookletOn) != rules::On(d, SettingsBit::BookletOn)) return false;
  // A forced count is measured against the policy's own number. With a default of 1 and a policy
  // of 2, a job with 2 pages still counts as unchanged.
  const uint16_t pages = rules::On(s, SettingsBit::PagesPerSheetForced) ? s->PolicyNupPages : d->NupPages;
  if (s->NupPages != pages) return false;
  if (s->NupOrder != d->NupOrder) return false;
  if (rules::On(s, SettingsBit::NupBorders) != rules::On(d, SettingsBit::NupBorders)) return false;
  if (s->ScalingPercent != d->ScalingPercent) return false;
  if (!rules::Model(m_pModel, MB::BindingEdges) || Pdf()) {
    if (!(s->GutterA == d->GutterA) || !(s->GutterB == d->GutterB)) return false;
    if (rules::On(s, SettingsBit::GutterNoReduce) != rules::On(d, SettingsBit::GutterNoReduce)) return false;
  }
  if (!rules::On(s, SettingsBit::DuplexForced)) {
    // Layout and format come from the members because the record receives them only in
    // OnKillActive; the fields compared below are read from the record itself.
    if (m_posterLayout != ReadField(dp, posterblock::Layout)) return false;
    if (ReadField(poster, posterblock::TileCount) != ReadField(dp, posterblock::TileCount)) return false;
    if (m_posterFormat != ReadField(dp, posterblock::PrintFormat)) return false;
    for (auto field : {posterblock::OverlapSize, posterblock::OverlapEdges, posterblock::CropMarks})
      if (ReadField(poster, field) != ReadField(dp, field)) return false;
    if (!ReadBit(m_pSetup, SetupPdlMode::RenderOption) &&
        ReadField(poster, posterblock::AssemblyMarks) != ReadField(dp, posterblock::AssemblyMarks))
      return false;
  }
  if (MarkHidden()) return true;
  // The on flag and the kind are put into one masked word on each side, so a single comparison
  // covers both and the other bits of CentringWord play no part.
  const uint16_t markMask = static_cast<uint16_t>(SettingsBit::MarkOptionOn.mask |
                                                  (SettingsBit::MarkKindMask << SettingsBit::MarkKindShift));
  const uint16_t mine = static_cast<uint16_t>((m_markOptionOn ? SettingsBit::MarkOptionOn.mask : 0) |
                                              ((m_markKind & SettingsBit::MarkKindMask) << SettingsBit::MarkKindShift));
  return mine == (d->CentringWord & markMask);
}

void CControlSetLayout2::UpdateResetButton() {
  if (!IsApplicationSheet()) {
    m_resetEnabled = false;
    ShowControl(kReset, false);
    EnableControl(kReset, false);
    return;
  }
  if (IsSameAsDefaults()) {
    m_resetEnabled = false;
    EnableControl(kReset, false);
  } else if (m_resetAllowed) {
    m_resetEnabled = true;
    EnableControl(kReset, true);
  }
}

double CControlSetLayout2::PosterExtent(int n, bool width) {
  CApiPrinterData* pd = GetPrinterData();
  const DriverSettingsFields* s = S();
  if (!pd || !s) return 0;
  const bool portrait = !m_pDevMode || m_pDevMode->dmOrientation == DMORIENT_PORTRAIT;
  // In landscape the paper's sides change places. For A4 (2100 x 2970 tenths of a millimetre) and
  // n = 2 the width is 420 mm in portrait and 594 mm in landscape.
  const bool takeWidth = portrait == width;
  const bool mm = ReadField(m_pSetup, SetupField::Units) == 2;
  double value = 0;
  // An index below the number of paper records names a paper of the model; any other means the
  // first custom size, whose unit is given by its own flags.
  if (s->PaperSizeIndex < pd->CountCapabilities(modelrec::kCatPaper)) {
    const ModelCapabilityRecord* paper = pd->FindCapability(modelrec::kCatPaper, s->PaperSizeIndex);
    if (!paper) return 0;
    const uint16_t tenths = takeWidth ? ReadField(paper, modelrec::Paper::Width) : ReadField(paper, modelrec::Paper::Length);
    value = mm ? tenths / 10.0 : tenths / 254.0;
  } else {
    const uint32_t raw = takeWidth ? s->CustomPaper[0].width : s->CustomPaper[0].length;
    const bool tenthsMm = (s->CustomPaper[0].flags & SettingsBit::CustomPaperUnitsMask) == SettingsBit::CustomPaperUnitMillimetre;
    // Custom extents are tenths of a millimetre or thousandths of an inch. 8500 thousandths give
    // 8.5 inches, or 8500 / 100 * 2.54 = 215.9 mm.
    value = tenthsMm ? (mm ? raw / 10.0 : raw / 254.0) : (mm ? raw / 100.0 * 2.54 : raw / 1000.0);
  }
  return value * n;
}

SummaryTree* CControlSetLayout2::BuildSummary() {
  if (m_summaryTitle) m_summaryTitle->next = nullptr;
  CApiPrinterData* pd = GetPrinterData();
  if (!pd) return nullptr;
  // The summary can be asked for before the page exists, so pointers that are still null are
  // fetched here. The model is not required below, because SecondFamily copes without one.
  if (!m_pSettings) m_pSettings = pd->GetDriverSettings();
  if (!m_pSetup) m_pSetup = pd->GetSetupData();
  if (!m_pModel) m_pModel = pd->GetModelInfo();
  if (!m_pDevMode) m_pDevMode = pd->GetDevMode();
  if (!m_pSettings || !m_pSetup || !m_pDevMode) return nullptr;
  if (!SummaryTree::Renew(m_summary)) return nullptr;
  m_summaryTitle = nullptr;
  auto text = [pd](uint32_t id) {
    // The buffer starts zeroed and is cut at the first null, so a string that does not load
    // becomes an empty text.
    std::u16string out(kSummaryTextUnits, u'\0');
    pd->LoadString(id, out.data(), kSummaryTextUnits, nullptr, false);
    out.resize(std::char_traits<char16_t>::length(out.c_str()));
    return out;
  };
  auto wide = [](const std::string& narrow) { return std::u16string(narrow.begin(), narrow.end()); };
  m_summaryTitle = SummaryTree::AddNode(m_summary, nullptr, text(kTitleId).c_str(), nullptr, kSummaryOpen, kSummaryGroup);
  if (!m_summaryTitle) return nullptr;
  const DriverSettingsFields* s = S();
  const uint16_t language = pd->GetUILanguage();
  auto line = [&](const std::u16string& name, const std::u16string& value) {
    (void)SummaryTree::AddNode(m_summary, m_summaryTitle, name.c_str(), value.c_str(), kSummaryPlain, kSummaryLine);
  };
  // The low byte of the language id holds the primary language: 1041 is 0x411, which gives 17,
  // Japanese.
  line(text((language & 0xFF) == 17 ? kPagesNameJapanese : kPagesName),
       s->NupPages == 1 ? text(kNoneText) : wide(std::to_string(s->NupPages)));
  line(text(kScalingName), wide(std::to_string(s->ScalingPercent) + "%"));
  if (SecondFamily() && rules::PdlCode(m_pSetup) != PdlLanguage::None)
    line(text(kMarkName), text(rules::On(s, SettingsBit::MarkOptionOn) ? kOnText : kOffText));
  DevmodePrivateRecord* poster = Poster();
  if (!poster) {
    uint8_t bytes[posterblock::kSize];
    MakeDefaultPoster(bytes);
    if (!pd->AddDevModeRecord(reinterpret_cast<const DevmodePrivateRecord*>(bytes)))
      debugmsg::Failure("CControlSetLayout2::BuildSummary", "the poster record cannot be added");
    // The local bytes end with this block, so the record is looked up again in the DEVMODE rather
    // than used from the array.
    poster = Poster();
  }
  const uint32_t layout = poster ? ReadField(poster, posterblock::Layout) : posterblock::kOneByOne;
  if (layout == posterblock::kOneByOne) {
    line(text(kPosterName), text(kNoneText));
  } else {
    int n = 0;
    // Only square grids from 2 x 2 to 5 x 5 are recognised: 0x00030003 gives 3. For another layout
    // n stays 0, and the sizes are then printed as 0.00 without calling PosterExtent.
    for (int k = 2; k <= 5; ++k)
      if (layout == ((static_cast<uint32_t>(k) << 16) | static_cast<uint32_t>(k))) n = k;
    std::u16string unitWord = ReadField(m_pSetup, SetupField::Units) == 0 ? text(kSummaryInchWord)
                              : (language & 0xFF) == 0x1E             ? text(kSummaryMillimetreWord)
                                                                      : u"mm.";
    char value[128];
    const std::string unit(unitWord.begin(), unitWord.end());
    std::snprintf(value, sizeof value, "%d x %d (%.2f x %.2f %s)", n, n, n ? PosterExtent(n, true) : 0.0,
                  n ? PosterExtent(n, false) : 0.0, unit.c_str());
    line(text(kPosterName), wide(value));
  }
  return m_summary;
}
