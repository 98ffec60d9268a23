// The Finishing tab: its templates, the page filling, activation, leaving and refresh, the
// profile-update check and the control helpers the rule files share.
#include "fsmain/SettingsModel.h"
#include "tabs/finishing/FinishingTab.h"

#include <cstdio>

#include "controlsets/BaseDlg.h"
#include "controlsets/RuleHelpers.h"
#include "controlsets/SummaryTree.h"
#include "fsmain/ApiCtrlSetCollection.h"
#include "panel/PanelDlg.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/DebugMessage.h"
#include "printerdata/PrinterCommonData.h"
#include "tabs/finishing/FinishingControls.h"
#include "win/dialog.h"

using namespace finishing;
namespace SB = SettingsBit;
namespace MB = modelrec::ModelBit;

namespace {

// The help and re-layout numbers of the two page kinds.
constexpr int kFoldHelp = 11200, kPlainHelp = 11152;

// The controls whose texts come from the resource strings, in the order they are set.
constexpr CAPIMainControlSet::ControlText kTexts[] = {
    {kStaple, 6300},      {kStaplePositionLabel, 6301}, {kStapleCountLabel, 6302}, {kAnyCount, 6303},
    {kExactCount, 6304},  {kCountUnit, 6305},           {kPunch, 6320},            {kPunchTypeLabel, 6321},
    {kPunchPosition, 6022}, {kSeparation, 6330},        {kSeparationTypeLabel, 6331}, {kDefaults, 5903},
    {kBinding, 6340},     {kBindingEdgeLabel, 6341},    {kFinishingEdge, 6022},    {kAdvancedLayout, 6232},
    {kBiFold, 6359},      {kTriFold, 6360},             {kBiFoldLabel2, 6361},     {kBiFoldLabel, 6361},
    {kTriFoldLabel, 6362}, {kFaceInside, 6363},            {kFaceOutside, 6364},           {kFoldOrderLabel, 6365},
    {kBindingEdges, 0}};

// The status pictures ("PNGS" resources) by group and state.
constexpr uint32_t kStapleFree = 50145, kStapleSaddle = 50146, kStapleDisabledPicture = 50147;
constexpr uint32_t kPunchFree = 50148, kPunchPdf = 50149, kPunchDisabledPicture = 50150;
constexpr uint32_t kSeparationFree = 50143, kSeparationDisabledPicture = 50144;
constexpr uint32_t kBiFoldPictures[] = {2596, 2605}, kTriFoldPictures[] = {2597, 2606};  // usable, disabled
// The binding group's picture: the job can be bound, or its other finishing leaves no binding.
constexpr uint32_t kBindingFree = 50128, kBindingExcluded = 50129;

}  // namespace

CControlSetFinishing::CControlSetFinishing() = default;

INT_PTR CControlSetFinishing::OnPageMessage(UINT message, WPARAM, LPARAM lParam) {
  if (message == WM_HOTKEY) {
    OnHotKey(lParam);
    return 0;
  }
  if (message != WM_PAINT) return 0;
  PAINTSTRUCT paint{};
  // BeginPaint and EndPaint mark the area as painted; without the pair Windows would keep sending
  // WM_PAINT. EndPaint is therefore called even when no device context was obtained.
  HDC dc = BeginPaint(Page(), &paint);
  if (dc) PaintPictures(dc);
  EndPaint(Page(), &paint);
  // OnSetActive and OnKillActive clear this flag, so it tells whether the page has been painted
  // since it was last shown.
  m_paintedSinceActive = true;
  return 1;
}

uint32_t CControlSetFinishing::BindingPicture() const {
  const DriverSettingsFields* s = S();
  // Stapling excludes binding at the saddle only; with any other position the picture stays free
  // unless separation, the mark option or a fold excludes it.
  const bool excluded = m_separationChecked || (rules::On(s, SB::StapleOn) && StaplePosition() == kSaddle) ||
                        (rules::Model(m_pModel, MB::SecondLayoutTexts) && rules::On(s, SB::MarkOptionOn)) ||
                        (rules::Model(m_pModel, MB::BiFoldUnit) && rules::On(s, SB::BiFold)) ||
                        (rules::Model(m_pModel, MB::TriFoldUnit) && rules::On(s, SB::TriFold));
  return excluded ? kBindingExcluded : kBindingFree;
}

void CControlSetFinishing::PaintPictures(HDC dc) {
  DriverSettingsFields* s = S();
  if (!s) return;
  const bool pdf = rules::PdlCode(m_pSetup) == PdlLanguage::Pdf;
  // A PDF job carries no binding: the page shows no binding group then.
  if (rules::Model(m_pModel, MB::BindingEdges) && !pdf) PaintPagePicture(dc, kBindingPicture, BindingPicture());
  // ShowStapleControls and TurnStapleOffAndHide keep this flag, so the picture follows the group's
  // visibility.
  if (m_stapleGroupShown) {
    // PDF wins over the disabled state. After that the saddle picture needs stapling on at the
    // saddle, and either a booklet or no free finishing choice; everything else draws the free
    // picture.
    uint32_t staple = kStapleSaddle;
    if (pdf)
      staple = kStapleSaddle;
    else if (m_stapleDisabled)
      staple = kStapleDisabledPicture;
    else if (!rules::On(s, SB::StapleOn) || StaplePosition() != kSaddle ||
             (IsFinishingChoiceAvailable() && !rules::On(s, SB::BookletOn)))
      staple = kStapleFree;
    PaintPagePicture(dc, kStaplePicture, staple);
  }
  if (m_punchShown) PaintPagePicture(dc, kPunchPicture, pdf ? kPunchPdf : m_punchDisabled ? kPunchDisabledPicture : kPunchFree);
  // A disabled separation group is drawn even when the shown flag is not set.
  if (m_separationDisabled || m_separationShown)
    PaintPagePicture(dc, kSeparationPicture, m_separationDisabled ? kSeparationDisabledPicture : kSeparationFree);
  if (FoldUnit()) {
    PaintPagePicture(dc, kBiFoldPicture, kBiFoldPictures[m_option1Disabled ? 1 : 0]);
    PaintPagePicture(dc, kTriFoldPicture, kTriFoldPictures[m_option2Disabled ? 1 : 0]);
  }
}

CControlSetFinishing::~CControlSetFinishing() {
  // The tree is owned by this page: Free releases its contents and delete the structure itself,
  // after the link to the other tabs has been cut.
  if (m_pSummaryTree) {
    if (m_pSummaryTree->first) m_pSummaryTree->first->next = nullptr;  // the panel's chain is not ours
    SummaryTree::Free(m_pSummaryTree);
    delete m_pSummaryTree;
  }
}

bool CControlSetFinishing::FoldUnit() const {
  // One fold kind is enough here, while Templates and PageHelpId ask for both. A model with a
  // single kind therefore counts as a fold unit on the plain template.
  return rules::Model(m_pModel, MB::FoldByMedia) || rules::Model(m_pModel, MB::FoldByMediaToo);
}

// Both fold kinds: the template with the fold controls.
TabTemplates CControlSetFinishing::Templates() {
  // The model is read from the printer data and not from m_pModel, so the choice of template does
  // not depend on the page having been initialised.
  CApiPrinterData* pd = GetPrinterData();
  const ModelRecord* model = pd ? pd->GetModelInfo() : nullptr;
  const bool both = rules::Model(model, MB::FoldByMedia) && rules::Model(model, MB::FoldByMediaToo);
  return both ? kFoldTemplates : kPlainTemplates;
}

int CControlSetFinishing::PageHelpId() const {
  // The same condition as in Templates; change both together or the help will describe the other
  // page kind.
  return rules::Model(m_pModel, MB::FoldByMedia) && rules::Model(m_pModel, MB::FoldByMediaToo) ? kFoldHelp
                                                                                              : kPlainHelp;
}

void CControlSetFinishing::ShowItem(int id, bool show) {
  // Absent controls are skipped, which lets the rules name fold controls on a template that does
  // not have them. Enable works the same way.
  if (HWND control = GetDlgItem(Page(), id)) ShowWindow(control, show ? SW_SHOW : SW_HIDE);
}
void CControlSetFinishing::Enable(int id, bool enable) {
  if (HWND control = GetDlgItem(Page(), id)) EnableWindow(control, enable ? TRUE : FALSE);
}
void CControlSetFinishing::Check(int id, bool checked) {
  CheckDlgButton(Page(), id, checked ? BST_CHECKED : BST_UNCHECKED);
}
bool CControlSetFinishing::Checked(int id) const { return IsDlgButtonChecked(Page(), id) == BST_CHECKED; }
int CControlSetFinishing::ItemData(int list) const {
  const LRESULT index = SendDlgItemMessageW(Page(), list, CB_GETCURSEL, 0, 0);
  // Without a selection the answer is -1, so callers have to check for it before using the result
  // as item data or an index.
  if (index == CB_ERR) return -1;
  return static_cast<int>(SendDlgItemMessageW(Page(), list, CB_GETITEMDATA, static_cast<WPARAM>(index), 0));
}

bool CControlSetFinishing::FillPage() {
  CApiPrinterData* pd = GetPrinterData();
  m_pCommon = GetCommonData();
  if (!pd || !m_pCommon) {
    debugmsg::Failure("CControlSetFinishing::FillPage", "no printer data or capability lists");
    return false;
  }
  // The signed class and m_isClass3to5 are set before anything builds a list, because the staple
  // list branches on both.
  m_finisherClass = static_cast<int16_t>(rules::Model(m_pModel, modelrec::Model::FinisherClass));
  m_isClass3to5 = rules::OneOf(static_cast<uint16_t>(m_finisherClass), {3, 4, 5});
  SetControlTexts(Page(), kTexts, static_cast<int>(sizeof kTexts / sizeof kTexts[0]), nullptr, 0);
  m_defaultsShown = IsApplicationSheet();
  // Set before the groups are filled: FillStaplePositionList does nothing while this is false.
  m_defaultsAllowed = m_defaultsShown || pd->IsWriteAllowed();
  DriverSettingsFields* s = S();
  settingsmodel::SetDuplexOffered(s, IsDuplexAvailable());
  settingsmodel::SetBookletOffered(s, CheckPaperSizeRule());
  m_modelKind = rules::ModelKind(m_pModel);
  m_modelSubKind = rules::ModelSubKind(m_pModel);
  // The buttons are not resized for right-to-left languages.
  if (!IsRightToLeftLanguage())
    for (int id : {kStaple, kPunch, kSeparation, kBinding}) AutoSizeDlgItem(Page(), id, 28);
  // The fold lists: sheet counts 1 to 5 and the two fold orders.
  for (int list : {kBiFoldSheets, kTriFoldSheets}) {
    // The item data is one less than the number shown: the entry "3" carries 2. Building the text
    // from one digit works up to 9, so a longer list would need real number formatting.
    for (int v = 1; v <= 5; ++v) {
      char16_t text[8];
      for (int i = 0; i < 8; ++i) text[i] = 0;
      text[0] = static_cast<char16_t>(u'0' + v);
      const LRESULT index = SendDlgItemMessageW(Page(), list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
      if (index >= 0) SendDlgItemMessageW(Page(), list, CB_SETITEMDATA, static_cast<WPARAM>(index), v - 1);
    }
    SendDlgItemMessageW(Page(), list, CB_SETCURSEL, 0, 0);
  }
  // The first order is selected only if both entries went in.
  if (AddListItem(kFoldOrder, kFoldOrderTexts[0], 0) >= 0 && AddListItem(kFoldOrder, kFoldOrderTexts[1], 1) >= 0)
    SendDlgItemMessageW(Page(), kFoldOrder, CB_SETCURSEL, 0, 0);
  // The bin is read before the option scan and the bin lists, since the branches below and
  // FinisherOfBin callers go by m_currentBin.
  m_currentBin = ReadField(s, SETTINGS_FIELD(OutputBin));
  ScanInstalledOptions();
  m_hasOutputBins = pd->FindCapability(modelrec::kCatOutputBin, 0) != nullptr;
  // Three cases: no usable bin list resets the finishing state, a chosen bin loads its groups, and
  // bin 0 takes the standard bin's path.
  if (!m_hasOutputBins || !LoadBinLists())
    ResetFinishingState();
  else if (m_currentBin) {
    RefreshFinishingGroups();
    OnOutputBinChanged();
  } else {
    UpdateFinishingForStandardBin();
  }
  ShowItem(kHiddenMark, false);
  ShowItem(kDefaults, m_defaultsShown);
  if (!m_defaultsShown) Enable(kDefaults, false);
  m_defaultsEnabled = m_defaultsShown && m_defaultsAllowed && !IsSameAsPrinterDefaults();
  if (m_defaultsShown) Enable(kDefaults, m_defaultsEnabled);
  // Comes after all the group rules, because those enable controls again; done earlier, a
  // read-only page would end up editable.
  if (!pd->IsWriteAllowed()) DisableAllFinishing();
  LayoutForLanguage();
  SubclassButtons();
  (void)CreatePictureTips();
  SyncPictureTips();
  return true;
}

void CControlSetFinishing::LayoutForLanguage() {
  const uint16_t primary = static_cast<uint16_t>(m_wUiLanguage & 0xFF);
  // The primary language numbers 8 and 12 are Greek and French.
  if (primary == 8 || primary == 12) {
    // The longer French and Greek texts of the sheet-count radios take a second line.
    const int bin = FindFirstStapleBin();
    // GetMaxStapleSheets works from m_currentBin, so the first staple bin is put there for the one
    // call and the real bin restored right after.
    const int current = m_currentBin;
    m_currentBin = bin;
    m_maxStapleSheets = GetMaxStapleSheets();
    m_currentBin = current;
    if (rules::Model(m_pModel, MB::FinisherCapacities) && (m_maxStapleSheets != 0 || bin != 0)) {
      SetStapleSheetLabel();
      BaseDlg::GrowItem(Page(), kBinding, 10, 0);
      // The exact-count row moves down by 12, the height kAnyCount gains for its second line; the
      // two numbers have to match.
      for (int id : {kExactCount, kCountEdit, kCountSpin, kCountUnit}) MoveWindowBy(Page(), GetDlgItem(Page(), id), 0, 12);
      BaseDlg::GrowItem(Page(), kAnyCount, -30, 12);
      BaseDlg::GrowItem(Page(), kExactCount, 10, 0);
    }
  }
  // The fold orders' texts by the language the setup data names, or the user's.
  const uint16_t language = ReadField(m_pSetup, SetupField::LanguageOverrideOn)
                                ? static_cast<uint16_t>(ReadField(m_pSetup, SetupField::LanguageOverride) & 0xFF)
                                : primary;
  // Zero means that the drop-down keeps its template width. German, number 7, gets 250.
  int width = 0;
  switch (language) {
    case 3: case 6: case 11: case 12: case 24: case 29: width = 200; break;
    case 7: width = 250; break;
    case 8: width = 300; break;
    case 10: case 16: case 19: case 22: width = 230; break;
    default: break;
  }
  if (width) SendDlgItemMessageW(Page(), kFoldOrder, CB_SETDROPPEDWIDTH, static_cast<WPARAM>(width), 0);
}

// The groups for the bin the settings hold, as activation and the Default button load them.
void CControlSetFinishing::ReloadBinGroups() {
  // Without output bins nothing below has a finisher to work with, so the groups are reset and
  // binding and punch are left alone too.
  if (!m_hasOutputBins) {
    ResetFinishingState();
    return;
  }
  if (m_currentBin == 0) {
    UpdateFinishingForStandardBin();
  } else {
    // Cleared before the refresh, because FillStaplePositionList takes a value above zero as a
    // booklet bin and would build the list for the previous bin.
    m_bookletBinIndex = 0;
    RefreshFinishingGroups();
    OnOutputBinChanged();
  }
  if (rules::Model(m_pModel, MB::BindingEdges) && rules::PdlCode(m_pSetup) != PdlLanguage::Pdf) {
    ApplyGutterConstraints();
    ShowBindingGroup();
    ShowItem(kBindingSpacer, false);
    ShowItem(kBindingExtra1, false);
    ApplyBindingRules();
  } else {
    // Without a binding group the punch group is moved to the place of kBinding, and the binding
    // controls are hidden.
    MovePunchGroup(kBinding);
    HideBindingGroup();
    ShowItem(kBindingSpacer, false);
  }
  // The rules run last, when the lists and the binding state they read are in place, and just for
  // the groups both shown and available. The test reads the bin in the settings, not m_currentBin.
  if (ReadField(S(), SETTINGS_FIELD(OutputBin)) != 0) {
    if (m_stapleShown && m_stapleAvailable) ApplyStapleRule();
    if (m_punchShown && m_punchAvailable) ApplyPunchRule();
    if (m_separationShown && m_separationAvailable) RefreshSeparationGroup();
  }
}

bool CControlSetFinishing::OnSetActive() {
  // Nothing is touched until the page is initialised and its records are held; the code below uses
  // the settings without further null checks.
  if (!IsInitialised() || !HoldRecords(true)) return false;
  RecheckDuplex();
  FollowPdlCode();
  MarkActiveTab();
  InstallSheetProc();
  ApplyConstraints();
  m_paintedSinceActive = false;
  DriverSettingsFields* s = S();
  m_currentBin = ReadField(s, SETTINGS_FIELD(OutputBin));
  // m_stapleSheets is the page's working copy of the count. It is taken from the settings here and
  // written back in OnKillActive.
  m_stapleSheets = StoredStapleSheets();
  settingsmodel::SetDuplexOffered(s, IsDuplexAvailable());
  settingsmodel::SetBookletOffered(s, CheckPaperSizeRule());
  // If the bin lists cannot be loaded, the tab still opens, but the groups, the panel and the
  // folds are not refreshed.
  if (m_hasOutputBins && !LoadBinLists()) return true;
  ReloadBinGroups();
  // Has to follow ReloadBinGroups, whose rules would otherwise enable the controls again.
  if (rules::OneOf(rules::PdlCode(m_pSetup), {PdlLanguage::Zorbitalk, PdlLanguage::Pdf})) DisableAllFinishing();
  if (m_defaultsShown) {
    m_defaultsEnabled = m_defaultsAllowed && !IsSameAsPrinterDefaults();
    Enable(kDefaults, m_defaultsEnabled);
  }
  FollowPanel();
  CApiPrinterData* pd = GetPrinterData();
  // Repeated from FillPage, because the groups were reloaded above and their rules may have
  // enabled controls.
  if (pd && !pd->IsWriteAllowed()) DisableAllFinishing();
  CheckProfileUpdate();
  if (FoldUnit()) LoadFolds();
  // Raised after CheckProfileUpdate and lowered after the last panel line, so that the panel
  // updates in between do not handle the signal a second time.
  m_profileSignalTaken = true;
  PanelLine(kStaple);
  PanelLine(kPunch);
  // Every line of the panel from the settings as the page now holds them (another page or a
  // dialog may have changed them); the page has looked at the profile signal already.
  if (CPanelDlg* panel = Panel(); panel && panel->IsCreated()) panel->UpdateAllLines(false);
  PanelLine(kBinding);
  m_profileSignalTaken = false;
  SyncPictureTips();
  // The status pictures are drawn in WM_PAINT from the flags set above, so they would keep their
  // old state without a repaint.
  InvalidateRect(Page(), nullptr, TRUE);
  return true;
}

bool CControlSetFinishing::OnKillActive() {
  m_paintedSinceActive = false;
  if (!IsInitialised()) return false;
  DriverSettingsFields* s = S();
  if (s && m_pDevMode) {
    // Settings that need collated copies collate them; leaving never clears collation. The job
    // is buffered for collated copies the device cannot sort (the constraint pass below drops
    // the mark once nothing collates).
    if (CollateRequired()) rules::Put(s, SB::Collate, true);
    // The public DEVMODE field is set from the private bit, so the two agree after leaving the
    // page.
    m_pDevMode->dmCollate = rules::On(s, SB::Collate) ? DMCOLLATE_TRUE : DMCOLLATE_FALSE;
    // Any one of the three storage kinds is enough. The job is buffered if it collates, none of
    // them is present and no media can be rotated.
    const bool storage = ReadBit(m_pSetup, SetupFlag::StorageDevice) || ReadBit(m_pSetup, SetupFlag::RamDisk) ||
                         ReadBit(m_pSetup, SetupFlag::SecondStorage);
    if (m_pDevMode->dmCollate && !storage && !CanRotateAnyMedia()) rules::Put(s, SB::JobBuffered, true);
    FollowPdlCode();
    // The working count is stored before the constraint passes, so that they see the final value.
    StoreStapleSheets(m_stapleSheets);
    ApplyPlugInConstraints();
    ApplyConstraints();
    AdjustInsertFlags(m_pSetup, s, false);
  }
  // EnableStapleGroup reads this flag, so a stale value must not last into the next activation.
  m_rotateBinExists = false;
  // Undoes InstallSheetProc from OnSetActive, and runs even when no settings are held.
  RemoveSheetProc();
  return true;
}

void CControlSetFinishing::Refresh(CApiPrinterData* printerData) {
  if (!printerData) return;
  // Only the settings pointer and the panel's binding edge are renewed; the page's controls are
  // not reloaded here. If the printer data has no settings, the pointer stays null and m_refreshed
  // is not set.
  m_pSettings = printerData->GetDriverSettings();
  if (!m_pSettings) return;
  if (Panel()) Panel()->SetBindingEdge(ReadField(S(), SETTINGS_FIELD(BindingEdge)) & SB::BindingEdgeMask);
  m_refreshed = true;
}

// "Qv_UpdateProfile" 1 is consumed: 0 goes back where it was read and the panel reloads the
// profile name. Any other value is left alone.
void CControlSetFinishing::CheckProfileUpdate() { ConsumeProfileUpdate(); }
