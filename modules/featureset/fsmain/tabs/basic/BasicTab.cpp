// The Basic tab: its page, the activation and the write-back, the command dispatch and the
// copies edit.
#include "fsmain/SettingsModel.h"
#include "fsmain/SettingsModelColour.h"
#include "tabs/basic/BasicTab.h"

#include <cstdio>
#include <string>

#include "controlsets/RuleHelpers.h"
#include "fsmain/ApiCtrlSetCollection.h"
#include "fsmain/SettingsModelPaper.h"
#include "panel/PanelDlg.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/DebugMessage.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/ModulePrivateRecordsLayout.h"
#include "printerdata/SetupDataLayout.h"
#include "win/commctrl.h"
#include "win/dialog.h"

using namespace basictab;

namespace {

namespace MB = modelrec::ModelBit;


// The texts of the page's controls.
constexpr CAPIMainControlSet::ControlText kBasicTexts[] = {
    {kSourceLabel, kSourceText},   {kMediaLabel, kMediaText},         {kPrintSizeLabel, kPrintSizeText},
    {kCustomSize, kCustomSizeText}, {kOutputBinLabel, kOutputBinText}, {kMailbox, kMailboxText},
    {kCopiesLabel, kCopiesText},   {kCollate, kCollateText},          {kReverseOrder, kReverseText},
    {kOrientationTitle, kOrientationText}, {kPortrait, kPortraitText}, {kLandscape, kLandscapeText},
    {kRotate, kRotateText},        {kDuplexGroup, kDuplexGroupText},  {kDuplex, kDuplexText},
    {kDuplexNone, kNoneText},      {kLongEdge, kLongEdgeText},        {kShortEdge, kShortEdgeText},
    {kColourGroup, kColourGroupText}, {kColour, kColourText},         {kMono, kMonoText},
    {kDimPrint, kDimPrintText},    {kPreview, kPreviewText},          {kRestore, kRestoreText},
    {kManualDuplexOption, kSeparatorText},
};

// Longest copies text the edit shows.
constexpr int kCopiesChars = 5;
// The colour class whose gloss option goes with one-sided pages only.
constexpr uint32_t kGlossWithoutDuplexClass = 2;

}  // namespace

CControlSetBasic::CControlSetBasic() = default;

CControlSetBasic::~CControlSetBasic() {
  // The root is deleted here after Free has run, so Free must leave the root object itself alive.
  if (m_pSummary) {
    SummaryTree::Free(m_pSummary);
    delete m_pSummary;
    m_pSummary = nullptr;
  }
}

// The memory is a function-local static returned by reference, so what one tab puts aside for a
// long paper is still there for a tab opened later in the same process.
basicrules::LongPaperMemory& CControlSetBasic::LongPaperState() {
  static basicrules::LongPaperMemory memory;
  return memory;
}

TabTemplates CControlSetBasic::Templates() {
  // Entries are matched to the fields of TabTemplates by position, so their order has to follow
  // that type.
  return {kTemplateRightToLeft, kTemplateVista,       kTemplateJapanese, kTemplateKorean,
          kTemplateChinese192,  kTemplateChinese193, kTemplateWestern,  kTemplateOld};
}

// Gives null before the page exists and for a control the loaded template lacks. EnableItem and
// ShowItem rest on this: they skip a null control, so callers need not know which template is in
// use.
HWND CControlSetBasic::Item(int id) { return Page() ? GetDlgItem(Page(), id) : nullptr; }
void CControlSetBasic::EnableItem(int id, bool on) {
  if (HWND c = Item(id)) EnableWindow(c, on ? TRUE : FALSE);
}
void CControlSetBasic::ShowItem(int id, bool on) {
  if (HWND c = Item(id)) ShowWindow(c, on ? SW_SHOW : SW_HIDE);
}
void CControlSetBasic::CheckItem(int id, bool on) {
  if (Page()) CheckDlgButton(Page(), id, on ? BST_CHECKED : BST_UNCHECKED);
}
// A box in the indeterminate state counts as not checked, and so does a box on a page that does
// not exist yet.
bool CControlSetBasic::IsChecked(int id) { return Page() && IsDlgButtonChecked(Page(), id) == BST_CHECKED; }

void CControlSetBasic::LoadText(uint32_t id, WCHAR* out, uint32_t capacity) {
  // The buffer is emptied before anything can fail, so without printer data the caller gets an
  // empty text and not stray characters. It needs room for at least one character.
  out[0] = 0;
  if (CApiPrinterData* pd = GetPrinterData()) (void)pd->LoadString(id, out, capacity, nullptr, false);
}

bool CControlSetBasic::FillPage() {
  // The texts and values set here notify the page; they are no user's commands.
  m_bFilling = true;
  // The work sits in a function of its own because it has early failure returns; whichever one is
  // taken, the filling mark is dropped here. Left up, it would make OnPageCommand ignore the
  // user's commands.
  const bool filled = FillControls();
  m_bFilling = false;
  return filled;
}

bool CControlSetBasic::FillControls() {
  // Before anything reads the settings, so the page shows those the snapshot leaves.
  if (!TakeFirstRunSnapshot()) return false;
  SetControlTexts(Page(), kBasicTexts, static_cast<int>(sizeof kBasicTexts / sizeof kBasicTexts[0]), nullptr, 0);
  if (!LoadLists()) return false;
  DriverSettingsFields* s = S();
  // A paper source the administrator fixed is not offered at all.
  if (rules::On(m_pSetup, SetupUiFlag::SourceFixed))
    for (int id : {kSource, kSourceLabel}) ShowItem(id, false);
  PlaceMediaTypeList();
  // Two marks start out equal: the first says whether this sheet offers the restore button at all,
  // the second whether a change may enable it. MarkChanged does nothing while the second is off.
  m_bRestoreAllowed = IsApplicationSheet();
  m_bRestoreMode = m_bRestoreAllowed;
  // Losing the colour choice on a colour model takes both the model's monochrome rule and the
  // setup flag. With the rule but no flag the two colour buttons stay.
  m_bColourSelectable = rules::Model(m_pModel, MB::ColourDevice) &&
                        !(rules::Model(m_pModel, MB::MonochromeDeviceRule) && rules::On(m_pSetup, SetupFlag::MonochromeDevice));
  if (!m_bColourSelectable) {
    for (int id : {kColour, kMono}) {
      ShowItem(id, false);
      EnableItem(id, false);
    }
    AlignDimPrintCheck();
  }
  WithholdDimPrint();
  (void)basicrules::ForceBlackAndWhite(m_pModel, m_pSetup, s);
  // The limit has to be known before the copies are cut to it. A model that states 0 gets 32767
  // here.
  m_nMaxCopies = basicrules::MostCopies(rules::Model(m_pModel, modelrec::Model::MaxCopyCount));
  // Reading the stored count as signed turns a value such as 65535 into -1, which the limit raises
  // to 1; read as unsigned it would become the largest count allowed.
  m_nCopies = basicrules::LimitCopies(static_cast<int16_t>(s->CopyCount), m_nMaxCopies);
  // Five characters hold the largest possible limit, 32767, and match the buffer OnCopiesEdit
  // reads into.
  SendMessageW(Item(kCopies), EM_LIMITTEXT, kCopiesChars, 0);
  SendMessageW(Item(kCopiesSpin), UDM_SETBUDDY, reinterpret_cast<WPARAM>(Item(kCopies)), 0);
  // Only application sheets restore the printer's defaults.
  ShowItem(kRestore, m_bRestoreAllowed);
  // Starts disabled; OnSetActive enables it when the settings differ from the printer's defaults,
  // and MarkChanged does after a change.
  EnableItem(kRestore, false);
  ShowItem(kManualDuplexOption, false);
  LayOutForModelAndLanguage();
  // Runs after SetControlTexts, which has already given the duplex box its ordinary text; the
  // other way round the manual-duplex text would be overwritten.
  if (basicrules::DuplexKindOf(m_pModel) == basicrules::DuplexKind::kManual) {
    WCHAR text[64] = {};
    LoadText(kManualDuplexText, text, 64);
    SetDlgItemTextW(Page(), kDuplex, text);
  }
  // The lock alone is not enough: with no password stored there is no unlock button.
  if (rules::On(m_pSetup, SetupUiFlag::SettingsLockInForce) && IsStoredPasswordSet(kLockPasswordValue))
    MakeUnlockButton();
  WithholdWithoutChangeRight();
  ClearManualDuplexOnProtectedData();
  SubclassButtons();
  SetDroppedWidths();
  return true;
}

// Brings the page in line with records that other pages may have changed since it was last shown.
// Settings are corrected first and controls set from them afterwards, so moving a step can leave a
// control showing a value that was just dropped. Failure is reported before any control is
// touched.
bool CControlSetBasic::OnSetActive() {
  if (!IsInitialised() || !HoldRecords(true)) return false;
  CApiPrinterData* pd = GetPrinterData();
  m_pModel = pd ? pd->GetModelInfo() : nullptr;
  DriverSettingsFields* s = S();
  // Stays up until the controls are done, as filling lists and edits raises notifications that
  // OnPageCommand would take for the user's. No return lies between here and the place it is
  // dropped; one added there must drop it too.
  m_bFilling = true;
  RecheckDuplex();
  FollowPdlCode();
  MarkActiveTab();
  InstallSheetProc();
  // Applied here before the lists are filled and once more further down, because the steps in
  // between edit rotation, stapling, output bin and poster settings.
  ApplyConstraints();
  // The settings lock opened on another page of the sheet takes this page's button away too.
  if (!rules::On(m_pSetup, SetupUiFlag::SettingsLockInForce) && UnlockButton()) {
    DestroyWindow(UnlockButton());
    // The handle is cleared with the window, so the next activation does not try to destroy it
    // again.
    SetUnlockButton(nullptr);
  }

  // The custom sizes as the printer keeps them now (another sheet may have changed them).
  CApiPrinterData* data = GetPrinterData();
  const bool customRead = m_customSizes.Load(data);
  if (!customRead) debugmsg::Failure("CControlSetBasic::OnSetActive", "the custom paper sizes cannot be read");
  // A failed read counts as having no custom sizes, even if the list object still holds some.
  settingsmodel::MarkCustomPaperList(s, false, customRead && m_customSizes.Count());
  // Indexes from m_wPaperCount upward stand for custom sizes. With 20 model papers, 0 to 19 are
  // the model's and 20 is the first custom one.
  if (s->PrintSizeIndex >= m_wPaperCount) ApplyCustomPrintSize();
  EnableItem(kCustomSize, rules::Model(m_pModel, MB::CustomPaperSizes) && rules::PdlCode(m_pSetup) != PdlLanguage::Pdf);

  const bool sourceFixed = rules::On(m_pSetup, SetupUiFlag::SourceFixed);
  EnableItem(kSource, !sourceFixed);
  EnableItem(kSourceLabel, !sourceFixed);
  if (m_pSources && m_pCommon)
    (void)m_pCommon->SetMediaSourceInstallFlag(m_pSources, m_nSources, ReadField(m_pSetup, SetupField::InstalledOptions));
  (void)FillSourceList();
  (void)SelectSource();
  // The chosen source can change the paper kind, so this comes after the source is selected and
  // before the print sizes are listed.
  FollowSourcePaperKind();
  RebuildPrintSizeList(false);
  const bool mediaTypes = rules::Model(m_pModel, MB::MediaTypesOffered);
  // In the combined mode the source list offers the media types.
  ShowItem(kMedia, mediaTypes && !IsCombinedMode());
  ShowItem(kMediaLabel, mediaTypes && !IsCombinedMode());
  if (mediaTypes) {
    (void)FillMediaTypeList();
    (void)SelectMediaType();
  }

  // Rotation.
  const uint8_t pdl = rules::PdlCode(m_pSetup);
  // PDF output, a binding in force and a long paper each rule out rotation. Each clears the
  // setting as well as the box's usability, so no rotation stays on behind a disabled box.
  bool rotateUsable = true;
  if (pdl == PdlLanguage::Pdf) {
    // A PDF job turns no page and names no output bin.
    rules::Put(s, SettingsBit::Rotated, false);
    rotateUsable = false;
    // Reset before the output bin list is filled and selected, so that the selection starts from
    // the cleared bin.
    s->OutputBin = 0;
  } else if (rules::On(s, SettingsBit::BindingInForce)) {
    rules::Put(s, SettingsBit::Rotated, false);
    rotateUsable = false;
  }
  // Only a manual-duplex model has the manual duplex, and it has no other.
  settingsmodel::KeepModelsDuplexKind(s, m_pModel);
  if (IsLongPaper()) {
    rules::Put(s, SettingsBit::Rotated, false);
    rotateUsable = false;
  }
  EnableItem(kRotate, rotateUsable);
  CheckItem(kRotate, rules::On(s, SettingsBit::Rotated));
  SetOrientationButtons();

  ShowCopies();
  const uint8_t* finisher = CurrentFinisher();
  if (!finisher || !ReadField(finisher, modelrec::Finisher::Staple)) rules::Put(s, SettingsBit::StapleOn, false);

  FillOutputBinList();
  (void)SelectOutputBin();
  UpdateOutputBinControls();
  UpdateMailbox(false);

  // A poster forces collated copies.
  if (PosterGrid() != posterblock::kOneByOne) settingsmodel::SetPosterOn(s, true);
  // Follows the poster mark because a poster is one of the things that force collation; run
  // earlier, it would miss a poster set just above.
  SyncCollate();
  ApplyConstraints();
  RefreshDuplexControls();
  EnableItem(kPreview, !rules::On(s, SettingsBit::ManualDuplex) && pdl != PdlLanguage::None);

  // The level is a small field inside SettingFlags, moved down by the shift and cut out by the
  // mask. Any level other than 0 shows the box as on.
  m_bDimPrintOn = ((s->SettingFlags >> SettingsBit::DimPrintShift) & SettingsBit::DimPrintMask) != 0;
  UpdateDimPrintCheck();
  // With the colour buttons hidden the user could not leave a colour mode, so black and white is
  // written before the colour controls are updated.
  if (!m_bColourSelectable) settingsmodel::SetColourMode(s, settingsmodel::kColourModeMonochrome);
  UpdateColourControls();

  // Placed after RefreshDuplexControls so that the lock or the forced duplex has the last word on
  // the check box.
  if (ReadBit(m_pSetup, SetupUiFlag::LockDuplex) || rules::On(s, SettingsBit::DuplexForced)) EnableItem(kDuplex, false);
  if (pdl == PdlLanguage::Zorbitalk) {
    EnableItem(kOutputBin, false);
    EnableItem(kOutputBinLabel, false);
    // The copies live in the DEVMODE, the settings and m_nCopies, and all three have to agree.
    // OnKillActive writes m_nCopies back over the other two, so leaving it at 5 here would bring 5
    // copies back.
    m_pDevMode->dmCopies = 1;
    s->CopyCount = 1;
    m_nCopies = 1;
    ShowCopies();
    for (int id : {kCopiesLabel, kCopies, kCopiesSpin, kCollate, kReverseOrder}) EnableItem(id, false);
  }
  if (s->PdlCode != pdl) s->PdlCode = pdl;
  if (m_bRestoreAllowed) {
    // Compares the actual settings instead of trusting an earlier mark, so a page whose settings
    // match the defaults again shows the button disabled.
    m_bRestoreEnabled = m_bRestoreMode && !IsSameAsPrinterDefault();
    EnableItem(kRestore, m_bRestoreEnabled);
  }
  // After the restore button, which nothing enables again on a page withheld.
  WithholdWithoutChangeRight();
  ClearManualDuplexOnProtectedData();
  // A printer without a printer language has no preview to offer: the box goes.
  if (pdl == PdlLanguage::None) {
    ShowItem(kPreview, false);
    EnableItem(kPreview, false);
  } else {
    CheckItem(kPreview, s->PrintPreview != 0);
  }
  FollowPanel();
  RefreshPreview(true);
  if (CPanelDlg* panel = Panel()) panel->UpdateAllLines();
  m_bFilling = false;
  // Invalidating first gives UpdateWindow something to paint; WM_PAINT then reaches OnPageMessage
  // at once, which draws the pictures. The activation counts as failed if that update fails.
  InvalidateRect(Page(), nullptr, TRUE);
  return UpdateWindow(Page()) != FALSE;
}

// Settles the page's choices into the settings and the public DEVMODE when the user leaves it.
// Both ways out return true, so this page does not hold the user back.
bool CControlSetBasic::OnKillActive() {
  // A page that could not be filled holds no choice to write back; keeping the user on it
  // would leave the sheet without a way out.
  if (!IsInitialised() || !HoldRecords(true)) return true;
  DriverSettingsFields* s = S();
  // The zoom is refreshed first because the scaling factor and the two margins below are worked
  // out from m_nFitZoom.
  UpdateZoom();
  // Equal paper and print sizes alone are not enough: a centred page keeps its own print size
  // mark.
  const bool follows = s->PaperSizeIndex == s->PrintSizeIndex && !rules::On(s, SettingsBit::Centred);
  settingsmodel::SetPrintSizeFollowsPaper(s, follows);
  // Multiplies two percentages, hence the division by 10000: a fit zoom of 71 with a scaling of
  // 100 gives 0.71.
  s->ScalingFactor = static_cast<float>(m_nFitZoom) * static_cast<float>(s->ScalingPercent) / 10000.0f;
  const uint32_t zx = (s->PrintSizeFlags >> SettingsBit::PrintSizeXShift) & SettingsBit::PrintSizePercentMask;
  const uint32_t zy = (s->PrintSizeFlags >> SettingsBit::PrintSizeYShift) & SettingsBit::PrintSizePercentMask;
  // At most one of the two values ends up other than 0, for the direction with the larger
  // percentage; equal percentages leave both at 0. With a fit zoom of 50, 50 across and 100 down,
  // Float520 becomes (1 - 50/100) * 50 = 25, half of the unused share in percent.
  s->Float516 = s->Float520 = 0.0f;
  if (zx < zy && zy) s->Float520 = (1.0f - static_cast<float>(m_nFitZoom) / static_cast<float>(zy)) * 50.0f;
  if (zx > zy && zx) s->Float516 = (1.0f - static_cast<float>(m_nFitZoom) / static_cast<float>(zx)) * 50.0f;
  WritePaperDimensions();
  ApplyConstraints();
  AdjustInsertFlags(m_pSetup, s, false);
  ResetPosterOnConflict(m_pSetup, s);
  ApplyPosterConstraints(m_pSetup, s);
  DropTransparencyInterleave();
  s->PdlCode = rules::PdlCode(m_pSetup);
  s->CopyCount = static_cast<uint16_t>(m_nCopies);
  m_pDevMode->dmCopies = static_cast<int16_t>(m_nCopies);
  m_pDevMode->dmCollate = rules::On(s, SettingsBit::Collate) ? DMCOLLATE_TRUE : DMCOLLATE_FALSE;
  // The field bits tell a reader of the DEVMODE that these members hold values; without them an
  // application or the spooler may disregard both.
  m_pDevMode->dmFields |= DM_COPIES | DM_COLLATE;
  if (m_pDevMode->dmCollate == DMCOLLATE_TRUE) {
    // Collated output is marked as buffered when none of the three storage flags is set and the
    // media can be rotated. With storage the bit is left as it was. Uncollated output loses it
    // unless the driver itself has to handle the pages.
    const uint32_t storage = SetupFlag::StorageDevice.mask | SetupFlag::RamDisk.mask | SetupFlag::SecondStorage.mask;
    if (!(rules::DeviceFlags(m_pSetup) & storage) && CanRotateAnyMedia()) rules::Put(s, SettingsBit::JobBuffered, true);
  } else if (!NeedsDriverPageHandling(m_pModel, s, m_pSetup)) {
    rules::Put(s, SettingsBit::JobBuffered, false);
  }
  // A colour class 2 model prints no gloss on both sides.
  if (m_pModel && modelrec::ColourClass(m_pModel) == kGlossWithoutDuplexClass && rules::On(s, SettingsBit::DuplexOn))
    settingsmodel::SetColourOption(s, SettingsBit::ColourOptionGloss, false);
  // Finishing the output bin cannot do is dropped.
  const uint8_t* finisher = CurrentFinisher();
  // OnSetActive drops stapling by the same test, but the bin can have changed since. Here
  // BinCanStaple goes too, though only if stapling was on.
  if (rules::On(s, SettingsBit::StapleOn) && (!finisher || !ReadField(finisher, modelrec::Finisher::Staple))) {
    rules::Put(s, SettingsBit::StapleOn, false);
    rules::Put(s, SettingsBit::BinCanStaple, false);
  }
  if (!finisher || !ReadField(finisher, modelrec::Finisher::PunchKind)) rules::Put(s, SettingsBit::PunchOn, false);
  if (!finisher || !ReadField(finisher, modelrec::Finisher::OffsetStacks))
    rules::Put(s, SettingsBit::SeparationByOffset, false);
  // The public duplex follows the settings, so an application reading the DEVMODE sees it.
  // The tab's own rule: the choice shown, whoever turns the sheets.
  m_pDevMode->dmDuplex = settingsmodel::DevModeDuplexOf(s, false);
  // Marks dmDuplex as set, for the same reason as the copies and collate bits above.
  m_pDevMode->dmFields |= DM_DUPLEX;
  ApplyPlugInConstraints();
  if (rules::On(m_pSetup, SetupUiFlag::LockSecurityEnable))
    ResolveSecurityWatermarkConflicts();
  else
    ApplySecurityWatermarkConstraints();
  // Undoes the InstallSheetProc of OnSetActive, so the sheet's procedure is hooked only while this
  // page is active.
  RemoveSheetProc();
  return true;
}

void CControlSetBasic::MarkChanged() {
  // Makes no comparison with the defaults: any change enables the button, even one that happens to
  // restore a default value.
  if (!m_bRestoreMode) return;
  m_bRestoreEnabled = true;
  EnableItem(kRestore, true);
}

// Most check boxes here flip the stored setting and do not read the box, so box and setting must
// agree beforehand, which the activation sees to. Commands that need the records wait for ready;
// the duplex ones check just the settings and the DEVMODE.
void CControlSetBasic::OnPageCommand(int id, int code, HWND) {
  if (m_bFilling) return;
  // The preview box leaves the last command as it was, so m_nLastCommand keeps naming the control
  // used before it.
  if (id != kPreview) m_nLastCommand = id;
  DriverSettingsFields* s = S();
  const bool ready = IsInitialised() && s && m_pDevMode;
  switch (id) {
    case kPrintSize:
      if (!ready || code != CBN_SELCHANGE) break;
      OnPrintSizeChange();
      // The poster is reset before collation is worked out, since a poster still set would keep
      // collation forced.
      ResetPoster();
      SyncCollate();
      (void)SyncPanel(kPrintSize);
      SyncPaperLines(false);
      break;
    case kSource:
      if (!ready || code != CBN_SELCHANGE) break;
      OnSourceChange();
      (void)SyncPanel(kSource);
      break;
    case kMedia:
      if (!ready || code != CBN_SELCHANGE) break;
      OnMediaTypeChange();
      SyncPaperLines(true);
      break;
    case kOutputBin:
      if (!ready) break;
      // Other notifications of the list, such as it opening or closing, choose no bin and merely
      // have the constraints applied again.
      if (code == CBN_SELCHANGE)
        OnOutputBinChange();
      else
        ApplyConstraints();
      break;
    case kCustomSize:
      if (!ready) break;
      OnCustomSize();
      (void)SyncPanel(kCustomSize);
      break;
    case kMailbox:
      if (!ready) break;
      OnMailbox();
      // Compares with the defaults instead of just marking a change, because the mailbox choice
      // may have brought the settings back to them; the button then goes off again.
      if (m_bRestoreAllowed) {
        if (IsSameAsPrinterDefault()) {
          m_bRestoreEnabled = false;
          EnableItem(kRestore, false);
        } else {
          MarkChanged();
        }
      }
      (void)SyncPanel(kMailbox);
      break;
    case kRestore:
      // The button is hidden on sheets that do not restore defaults, and a command that arrives
      // for it all the same is ignored.
      if (ready && IsWindowVisible(Item(kRestore))) OnRestoreDefaults();
      break;
    case kPortrait:
      if (ready) OnOrientation(DMORIENT_PORTRAIT);
      break;
    case kLandscape:
      if (ready) OnOrientation(DMORIENT_LANDSCAPE);
      break;
    case kRotate:
      if (!ready) break;
      rules::Put(s, SettingsBit::Rotated, !rules::On(s, SettingsBit::Rotated));
      MarkChanged();
      (void)SyncPanel(kRotate);
      break;
    case kCollate:
      if (!ready) break;
      MarkChanged();
      rules::Put(s, SettingsBit::Collate, !rules::On(s, SettingsBit::Collate));
      UpdateCopiesLimit();
      (void)SyncPanel(kSyncCollate);
      break;
    case kReverseOrder:
      if (!ready) break;
      MarkChanged();
      rules::Put(s, SettingsBit::ReverseOrder, !rules::On(s, SettingsBit::ReverseOrder));
      SyncCollate();
      (void)SyncPanel(kReverseOrder);
      break;
    case kCopies:
      if (ready) OnCopiesEdit(code);
      break;
    case kDuplex:
      if (!s || !m_pDevMode) break;
      OnDuplexCheck(code);
      if (code == BN_CLICKED) (void)SyncPanel(kDuplex);
      // While the DEVMODE is not marked as loaded, the remembered byte follows the box between 0
      // and 1: switching on turns 0 into 1, switching off turns 1 into 0. Another value, say 2, is
      // kept in both cases.
      if (m_pSetup && !rules::On(m_pSetup, SetupUiFlag::DevModeLoaded)) {
        const bool on = rules::On(s, SettingsBit::DuplexOn);
        const uint8_t remembered = ReadField(s, kSettingsDuplexToRestore);
        if (on && !remembered) WriteField(s, kSettingsDuplexToRestore, uint8_t{1});
        if (!on && remembered == 1) WriteField(s, kSettingsDuplexToRestore, uint8_t{0});
      }
      break;
    case kManualDuplexOption:
      if (!ready) break;
      settingsmodel::SetDuplexSeparator(s, !rules::On(s, SettingsBit::DuplexSeparator));
      MarkChanged();
      if (CPanelDlg* panel = Panel()) panel->UpdateProfileName(false);
      break;
    case kLongEdge:
      if (s && m_pDevMode) OnDuplexBinding(settingsbit::BindingLongEdge);
      break;
    case kShortEdge:
      if (s && m_pDevMode) OnDuplexBinding(settingsbit::BindingShortEdge);
      break;
    case kColour:
      if (ready) OnColourMode(0);
      break;
    case kMono:
      if (ready) OnColourMode(2);
      break;
    case kDimPrint:
      if (!ready) break;
      m_bDimPrintOn = !m_bDimPrintOn;
      ApplyDimPrint();
      MarkChanged();
      (void)SyncPanel(kDimPrint);
      break;
    case kPreview:
      if (!s) break;
      s->PrintPreview = s->PrintPreview ? 0 : 1;
      // The preview is one of the reasons for forced collation, so the collate setting is worked
      // out again after each switch.
      SyncCollate();
      MarkChanged();
      break;
    default:
      break;
  }
  // Reached by every command that gets past the filling test, including unknown ones and those
  // skipped for want of records, because all cases leave by break.
  ConsumeProfileSignal();
}

INT_PTR CControlSetBasic::OnPageMessage(UINT message, WPARAM, LPARAM lParam) {
  if (message == WM_HOTKEY) {
    OnHotKey(lParam);
    return 0;
  }
  if (message == WM_PAINT) {
    PAINTSTRUCT paint{};
    // BeginPaint also clears the area waiting to be painted; without the call Windows would go on
    // sending WM_PAINT. EndPaint has to follow it even when nothing was drawn.
    HDC dc = BeginPaint(Page(), &paint);
    if (dc) PaintPictures(dc);
    EndPaint(Page(), &paint);
    return 1;
  }
  if (message != WM_NOTIFY) return 0;
  const auto* header = reinterpret_cast<const NMHDR*>(lParam);
  if (!header || header->idFrom != static_cast<UINT_PTR>(kCopiesSpin)) return 0;
  // UDN_DELTAPOS comes before the control moves, so the handler works from the old position and
  // the step. Returning 0 lets the move go ahead.
  if (header->code == UDN_DELTAPOS) OnCopiesSpin(reinterpret_cast<const NMUPDOWN*>(lParam));
  if (CPanelDlg* panel = Panel()) panel->UpdateProfileName(false);
  return 0;  // the up-down moves its own position too
}

void CControlSetBasic::ConsumeProfileSignal() { ConsumeProfileUpdate(); }

void CControlSetBasic::SyncPaperLines(bool mediaChanged) {
  // The staple line is brought up to date only for a new media type; a new print size leaves it
  // alone.
  if (mediaChanged) (void)SyncPanel(kSyncStaple);
  (void)SyncPanel(kSyncPagesPerSheet);
  if (!rules::Model(m_pModel, MB::FinishingOptionLine) && !rules::Model(m_pModel, MB::FinishingModeLine)) return;
  (void)SyncPanel(kSyncFinishingOption);
  (void)SyncPanel(kSyncFinishingMode);
}

void CControlSetBasic::OnSheetCommandId(int id) {
  // Other ids of the sheet are dropped, as just these two touch lines that this page passes on to
  // the panel.
  if (id == kSyncAdvancedLayout || id == kMailbox) (void)SyncPanel(id);
}

void CControlSetBasic::ShowCopies() {
  char text[16];
  std::snprintf(text, sizeof text, "%d", m_nCopies);
  WCHAR wide[16];
  for (int i = 0; i < 16; ++i) wide[i] = static_cast<WCHAR>(text[i]);
  // The earlier state is put back and not simply set to false: OnSetActive calls this in the
  // middle of its own filling, and clearing the mark would let the rest of its notifications
  // through as user commands.
  const bool filling = m_bFilling;
  m_bFilling = true;
  SetDlgItemTextW(Page(), kCopies, wide);
  m_bFilling = filling;
  // The range goes first because the up-down cuts a new position to the range it has at that
  // moment.
  SendMessageW(Item(kCopiesSpin), UDM_SETRANGE32, 1, m_nMaxCopies);
  SendMessageW(Item(kCopiesSpin), UDM_SETPOS32, 0, m_nCopies);
}

// Keeps m_nCopies, the settings and the DEVMODE in step with what is typed. One keystroke raises
// both EN_UPDATE and EN_CHANGE; the second finds the same numbers and returns.
void CControlSetBasic::OnCopiesEdit(int code) {
  DriverSettingsFields* s = S();
  if (code == EN_UPDATE || code == EN_CHANGE) {
    WCHAR text[kCopiesChars + 1] = {};
    GetDlgItemTextW(Page(), kCopies, text, kCopiesChars + 1);
    const int v = basicrules::CopiesFromText(text, m_nMaxCopies, &m_nCopiesTyped);
    if (v == m_nCopies && v == m_nCopiesTyped) return;
    if (v != m_nCopies) MarkChanged();
    m_nCopies = v;
    s->CopyCount = static_cast<uint16_t>(v);
    m_pDevMode->dmCopies = static_cast<int16_t>(v);
    // A number over the limit is replaced in the edit: with a limit of 99, typing 999 gives v = 99
    // and the text is rewritten. An emptied edit counts as 1 copy but stays empty, so the user can
    // type a new number; writing 1 at once would get in the way.
    if (v != m_nCopiesTyped && text[0]) {
      ShowCopies();
      SendMessageW(Item(kCopies), EM_SETSEL, 4, 4);
    } else {
      SendMessageW(Item(kCopiesSpin), UDM_SETPOS32, 0, v);
    }
    (void)SyncPanel(kCopies);
    SyncCollate();
  } else if (code == EN_KILLFOCUS) {
    // Text that is still there was already dealt with while typing, so leaving the edit matters
    // only when it is empty: the 1 already in force is then shown.
    if (GetWindowTextLengthW(Item(kCopies)) != 0) return;
    m_nCopies = 1;
    s->CopyCount = 1;
    m_pDevMode->dmCopies = 1;
    ShowCopies();
    SendMessageW(Item(kCopies), EM_SETSEL, 4, 4);
  } else if (code == EN_SETFOCUS) {
    if (CPanelDlg* panel = Panel()) panel->UpdateProfileName(false);
  }
}

void CControlSetBasic::OnCopiesSpin(const NMUPDOWN* change) {
  if (!change || !m_pSettings || !m_pDevMode) return;
  // Tried from the page's own count first, so a step down at 1 or up at the limit returns without
  // marking a change.
  int n = basicrules::LimitCopies(m_nCopies + change->iDelta, m_nMaxCopies);
  if (n == m_nCopies) return;
  // Where the up-down's position has drifted from the page's count, the control's position wins:
  // with 5 copies, a position of 8 and a step of 1 the result is 9, again limited.
  if (change->iPos != m_nCopies) n = basicrules::LimitCopies(change->iPos + change->iDelta, m_nMaxCopies);
  m_nCopies = n;
  S()->CopyCount = static_cast<uint16_t>(n);
  m_pDevMode->dmCopies = static_cast<int16_t>(n);
  MarkChanged();
  char text[16];
  std::snprintf(text, sizeof text, "%d", n);
  WCHAR wide[16];
  for (int i = 0; i < 16; ++i) wide[i] = static_cast<WCHAR>(text[i]);
  // Without the mark, the new text would come back through OnCopiesEdit as if it had been typed.
  m_bFilling = true;
  SetDlgItemTextW(Page(), kCopies, wide);
  m_bFilling = false;
  (void)SyncPanel(kCopiesSpin);
}

void CControlSetBasic::UpdateCopiesLimit() {
  m_nMaxCopies = basicrules::MostCopies(rules::Model(m_pModel, modelrec::Model::MaxCopyCount));
  SendMessageW(Item(kCopiesSpin), UDM_SETRANGE32, 1, m_nMaxCopies);
  // Only ever lowers the count: with a new limit of 99, 120 copies become 99 in all three places,
  // while a higher limit leaves the count alone.
  if (m_nCopies > m_nMaxCopies) {
    m_nCopies = m_nMaxCopies;
    S()->CopyCount = static_cast<uint16_t>(m_nCopies);
    m_pDevMode->dmCopies = static_cast<int16_t>(m_nCopies);
    ShowCopies();
  }
}
