// The Quick Print tab: the page filling, activation, refresh and leaving, the check boxes and
// the panel lines the icons change.
#include "tabs/quickprint/QuickPrintTab.h"

#include "controlsets/RuleHelpers.h"
#include "fsmain/ApiCtrlSetCollection.h"
#include "fsmain/SettingsModel.h"
#include "fsmain/SettingsModelPaper.h"
#include "panel/PanelDlg.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/ModulePrivateRecordsLayout.h"
#include "profile/ApiProfile.h"
#include "win/commctrl.h"

namespace SB = SettingsBit;
namespace MB = modelrec::ModelBit;

namespace {

// Pairs of a control id and the id of its text, handed to SetControlTexts by FillPage. The count
// is taken from the array's size, so a new pair needs no other change.
constexpr CAPIMainControlSet::ControlText kControlTexts[] = {
    {QuickPrintIds::kEditIconBar, QuickPrintIds::kEditIconBarText}, {QuickPrintIds::kDefaults, QuickPrintIds::kDefaultsText},
    {QuickPrintIds::kEditProfile, QuickPrintIds::kEditProfileText}, {QuickPrintIds::kProfileLabel, QuickPrintIds::kProfileLabelText},
    {QuickPrintIds::kApply, QuickPrintIds::kApplyText},             {QuickPrintIds::kReverseOrder, 6123},
    {QuickPrintIds::kRotate, 6113},                                 {QuickPrintIds::kDimPrintBox, 8951}};

}  // namespace

CControlSetQuickPrint::~CControlSetQuickPrint() {
  if (m_summaryTree) {
    if (m_summaryTree->first) m_summaryTree->first->next = nullptr;  // the next tab's branch is not ours
    SummaryTree::Free(m_summaryTree);
    delete m_summaryTree;
  }
  // The icon bar's windows are the page's children: they go with the page.
  if (m_dragging) EndProfileDrag();
  if (m_listFont) DeleteObject(m_listFont);
  // Deleted before its library is unloaded: in the other order, any call it made into the module
  // while being destroyed would land in unmapped code.
  delete m_profileLink;
  m_profileLink = nullptr;
  if (m_profileModule) FreeLibrary(m_profileModule);
}

// A control that does not exist is passed over, so callers may name ids without checking first.
// ShowItem does the same.
void CControlSetQuickPrint::Enable(int id, bool enable) {
  if (HWND control = Item(id)) EnableWindow(control, enable ? TRUE : FALSE);
}
void CControlSetQuickPrint::ShowItem(int id, bool show) {
  if (HWND control = Item(id)) ShowWindow(control, show ? SW_SHOW : SW_HIDE);
}

// Collects the borrowed pointers anew on each call, so that a rule sees the records as Refresh or
// FillPage last left them. The poster record is looked up each time and is null without printer
// data. The result should be used at once and not kept across a change of records.
quickprint::Records CControlSetQuickPrint::Records() {
  quickprint::Records r;
  r.s = S();
  r.dm = m_pDevMode;
  r.setup = m_pSetup;
  r.model = m_pModel;
  CApiPrinterData* pd = GetPrinterData();
  r.poster = pd ? pd->FindDevModeRecord(posterblock::kId, posterblock::kSubId) : nullptr;
  return r;
}

// Gathers the tab's answers into one value for the rules. The order matters: FinishingFacts fills
// the structure first, then the bins chosen by the page and the reverse-order state overwrite
// their own fields.
quickprint::Facts CControlSetQuickPrint::Facts() {
  quickprint::Facts f;
  f.applicationSheet = IsApplicationSheet();
  f.colorModeUsable = m_colorModeUsable;
  f.longPaper = IsLongPaper();
  f.duplexAvailable = IsDuplexAvailable();
  CApiPrinterData* pd = GetPrinterData();
  f.writeProtected = pd && pd->IsPrinterDataWriteProtected();
  f.dimPrintSelectable = IsDimPrintAvailable();
  FinishingFacts(&f, true);
  // The default finishing bins the page chose while the output bin was automatic.
  if (m_finishingChosen) {
    // While the page holds bins it chose itself, these three replace the ones FinishingFacts
    // found, so that a click uses the bins that were chosen for the document.
    f.defaultStapleBin = m_finishingBins.defaultStapleBin;
    f.bookletStapleBin = m_finishingBins.bookletStapleBin;
    f.defaultPunchBin = m_finishingBins.defaultPunchBin;
    const quickprint::BinTable table = FinishingTable();
    // The cast turns a negative number into a huge one, so the single comparison with the table's
    // size rejects both ends of the range.
    const size_t bin = static_cast<size_t>(f.defaultStapleBin);
    const uint8_t* record = bin < table.bins.size() ? table.bins[bin].record : nullptr;
    // Has to be worked out again for the replaced bin. The bin is plain when its record exists and
    // both its value and its direction are 0.
    f.defaultStapleBinPlain = record && ReadField(record, modelrec::OutputBin::Value) == 0 &&
                              ReadField(record, modelrec::OutputBin::Direction) == 0;
  }
  // The record is asked for only after loading it succeeded. Without a record the reverse order
  // counts as not available.
  f.outputBinKnown = LoadOutputBinRecord() && OutputBinRecord();
  if (f.outputBinKnown) {
    const uint8_t* bin = OutputBinRecord();
    // A bin with value 0 and direction 0 offers no reverse order, and any other known bin leaves
    // it free. Only states 0 and 1 come from here.
    const bool noOption = ReadField(bin, modelrec::OutputBin::Value) == 0 && ReadField(bin, modelrec::OutputBin::Direction) == 0;
    f.reverseOrderState = noOption ? 0 : 1;
  } else {
    f.reverseOrderState = 0;
  }
  return f;
}

// Fills the page once its records are known and answers false, with no control touched yet, if one
// of them is missing. The members and the colour state are computed before the steps that use
// them, and the lock button is made last.
bool CControlSetQuickPrint::FillPage() {
  m_pPrinterData = GetPrinterData();
  if (!m_pPrinterData || !m_pDevMode || !S() || !m_pSetup || !m_pModel) return false;
  // A default source above 9999 names a media type.
  if (m_pDevMode->dmDefaultSource > 9999) {
    // A source of 10258 becomes media type 258 with automatic feeding, and 10000 becomes media
    // type 0. Resetting the source also keeps a later pass from converting the same value again.
    m_pDevMode->dmMediaType = static_cast<DWORD>(m_pDevMode->dmDefaultSource - 10000);
    m_pDevMode->dmDefaultSource = DMBIN_AUTO;
  }
  // RunPageCommand reads this flag to drop clicks on the colour icon.
  m_colorModeUsable = rules::Model(m_pModel, MB::ColourDevice) &&
                      !(rules::Model(m_pModel, MB::MonochromeDeviceRule) && ReadBit(m_pSetup, SetupFlag::MonochromeDevice));
  // Replaces all members at once, so anything the tab kept from an earlier filling, such as forced
  // collation, starts again from the model and the setup data.
  m_members = quickprint::InitialMembers(Records());
  SetControlTexts(Page(), kControlTexts, static_cast<int>(sizeof kControlTexts / sizeof kControlTexts[0]), nullptr, 0);
  // Black and white where the administrator or a policy says so.
  if (rules::On(S(), SB::MonochromeForced) ||
      (ReadBit(m_pSetup, SetupUiFlag::MonochromeLock) && ReadField(S(), kSettingsColourLockLifted) == 0))
    quickprint::ApplyMonoLockdown(Records());
  // The list's font is the one the description's controls share.
  SetUpProfileListView();
  // The default finishing bins while the output bin is automatic.
  m_currentOutputBin = S()->OutputBin;
  // Bin 0 is the automatic one. A bin named by the document is left alone, and the chosen defaults
  // matter only where there is none.
  if (m_currentOutputBin == 0) ChooseFinishingBins();
  LoadDescription();
  AdjustIconLayout();
  // Enter on the focused Apply button applies the selected profile as its click does.
  (void)SubclassPageButton(Item(kApply));
  // The icon-bar editor is not offered on an application's sheet or under its lock.
  const bool editBar = !IsApplicationSheet() && !ReadBit(m_pSetup, SetupUiFlag::QuickPrintOption);
  ShowItem(kEditIconBar, editBar);
  // Hiding is not enough: a hidden button that stays enabled still answers its mnemonic key in a
  // dialog.
  Enable(kEditIconBar, editBar);
  // Enter on the editor's button, while it has the focus, opens the editor (the sheet would take
  // the key as its OK); so it does on the settings-lock button, which asks for the password.
  (void)SubclassPageButton(Item(kEditIconBar));
  // The printer-defaults button belongs to an application's sheet.
  m_mayEditProfiles = IsApplicationSheet() || m_pPrinterData->IsWriteAllowed();
  // The tab passes itself as the subclass's reference data, so the procedure can find its object
  // again.
  if (IsApplicationSheet())
    if (HWND defaults = Item(kDefaults))
      SetWindowSubclass(defaults, &CControlSetQuickPrint::DefaultsButtonProc, 0, reinterpret_cast<DWORD_PTR>(this));
  if (IsApplicationSheet()) TakeFacts();
  UpdateDefaultsButton();
  // The DimPrint box goes on models without colour and on those with code word bit 15. It is
  // disabled as well as hidden, for the same keyboard reason as the icon-bar editor.
  if (!rules::Model(m_pModel, MB::ColourDevice) || rules::Model(m_pModel, MB::CodeWordBit15)) {
    ShowItem(kDimPrintBox, false);
    Enable(kDimPrintBox, false);
  }
  LoadProfiles();
  settingsmodel::SetDuplexOffered(S(), IsDuplexAvailable());
  // Comes after the icon layout because it asks which icons are visible and takes the position of
  // the printer-defaults button.
  MakeLockButton();
  return true;
}

// Answers whether the bar shows an icon whose setting is locked. Each of the four locks counts
// only with its icon visible, and three of them need more: duplex its model option, toner saving
// an available DimPrint, and the monochrome lock a colour model and an application's sheet.
bool CControlSetQuickPrint::LockedIconShown() {
  auto shown = [&](int slot) {
    // Its own style: the page itself is not shown yet when it is filled.
    HWND icon = Item(kPictureIds[slot]);
    return icon && (GetWindowLongW(icon, GWL_STYLE) & WS_VISIBLE) != 0;
  };
  bool any = false;
  for (int slot = 0; slot < kSlotCount; ++slot) any = any || shown(slot);
  if (!any) return false;
  return (ReadBit(m_pSetup, SetupUiFlag::LockDuplex) && rules::Model(m_pModel, MB::DuplexOption) && shown(kDuplex)) ||
         (ReadBit(m_pSetup, SetupUiFlag::MonochromeLock) && rules::Model(m_pModel, MB::ColourDevice) && shown(kQuality) &&
          IsApplicationSheet()) ||
         (ReadBit(m_pSetup, SetupUiFlag::LockTonerSave) && IsDimPrintAvailable() && shown(kDimPrint)) ||
         (ReadBit(m_pSetup, SetupUiFlag::LockPagesPerSheet) && shown(kNup));
}

// Makes the button once: an existing one ends the call, and so does a bar without locked icons or
// a lock without a stored password.
void CControlSetQuickPrint::MakeLockButton() {
  // The password (a stored value) is asked only where a locked setting is on the bar.
  if (UnlockButton() || !LockedIconShown() || !IsStoredPasswordSet(kLockPasswordValue)) return;
  RECT defaults{};
  if (!GetDlgItemClientRect(kDefaults, &defaults, Page())) return;
  // One button width from the right edge where the editor's button is locked away on the
  // user's own sheet, else two.
  const int k = !IsApplicationSheet() && ReadBit(m_pSetup, SetupUiFlag::QuickPrintOption) ? 1 : 2;
  const int frameButtons = IsApplicationSheet() ? 2 : 1;
  // One button's width and a gap of 10. With a button 90 wide this is 100, and the offset below is
  // (1 - 2) * 100 = -100 on the user's own sheet with the icon-bar editor. With the editor locked
  // away it is (1 - 1) * 100 = 0, and on an application's sheet (2 - 2) * 100 = 0.
  const int width = static_cast<int>(defaults.right - defaults.left) + 10;
  const uint16_t language = m_pPrinterData ? m_pPrinterData->GetUILanguage() : 0;
  const int rise = (language & 0xFF) == 17 ? 233 : 249;
  if (HWND button = MakeUnlockButton(kDefaults, rise, (frameButtons - k) * width)) {
    AdjustLayoutForLanguage(language, Page(), button, kLockButtonLayoutKind);
    (void)SubclassPageButton(button);
  }
}

// Brings the document into line with the rules and then shows it. The settings are corrected
// first, in an order where later passes build on earlier ones; the check boxes, the panel and the
// icons follow. Answers false when the page is not initialised or its records or model cannot be
// had.
bool CControlSetQuickPrint::OnSetActive() {
  // Stays false until the page's WM_PAINT arrives, so it tells whether the page has been painted
  // since this activation.
  m_painted = false;
  if (!IsInitialised() || !HoldRecords(true)) return false;
  m_pModel = GetPrinterData() ? GetPrinterData()->GetModelInfo() : nullptr;
  if (!m_pModel) return false;
  // The printer's custom paper sizes, and a custom print size taken into the settings.
  settingsmodel::MarkCustomPaperList(S(), WideCustomPapers(), LoadCustomPapers());
  // Follows the loading of the custom papers, because a custom print size is taken over with that
  // list at hand.
  TakeCustomPrintSize();
  RecheckDuplex();
  FollowPdlCode();
  MarkActiveTab();
  InstallSheetProc();
  ApplyConstraints();
  // Once the settings lock is no longer in force the button has no use. The stored handle is
  // cleared with it, since MakeLockButton takes any handle kept there for a living button.
  if (!ReadBit(m_pSetup, SetupUiFlag::SettingsLockInForce) && UnlockButton()) {
    DestroyWindow(UnlockButton());
    SetUnlockButton(nullptr);
  }
  quickprint::UpdateForcedCollate(Records(), &m_members);
  // Runs after the forced-collate rule, so a poster keeps collation on whatever that rule decided.
  if (rules::On(S(), SB::PosterOn)) {
    rules::Put(S(), SB::Collate, true);
    rules::Put(S(), SB::SettingFlag15, true);
  }
  // The duplex unit's capability: a manual-duplex model keeps duplex off here; otherwise the
  // document's duplex follows whether it is available.
  m_members.duplexPresent = rules::Model(m_pModel, MB::DuplexBuiltIn) || ReadBit(m_pSetup, SetupFlag::DeviceFlag);
  // Three ways, by model. With manual duplex the document's duplex is simply switched off. With
  // custom-size duplex the booklet rule runs first and the unit check then judges its result. The
  // remaining models get one combined check, which may also change the members. duplexPresent is
  // set beforehand because the unit checks receive it.
  if (rules::Model(m_pModel, MB::ManualDuplex)) {
    settingsmodel::SetDuplexOn(S(), false);
  } else {
    settingsmodel::SetManualDuplex(S(), false);
    if (rules::Model(m_pModel, MB::CustomSizeDuplex)) {
      quickprint::DuplexForBooklet(Records());
      quickprint::CheckDuplexUnit(Records(), m_members);
    } else {
      quickprint::CheckDuplexBooklet(Records(), &m_members);
    }
  }
  quickprint::UpdateNupRotation(Records());
  (void)DropUnfeedablePaper();
  // Read only now, after the passes that may have changed the settings, so that the finishing bins
  // are chosen for the bin the document ends up with.
  m_currentOutputBin = S()->OutputBin;
  if (m_currentOutputBin == 0) ChooseFinishingBins();
  // Any level from 1 up counts as on. UpdateChecks shows this member in the DimPrint box, so it
  // has to be current before that call.
  m_members.dimPrintOn = ((S()->SettingFlags >> SB::DimPrintShift) & SB::DimPrintMask) != 0;
  UpdateChecks();
  if (IsApplicationSheet()) UpdateDefaultsButton();
  // Has to follow UpdateChecks, which enables the check boxes by the rules alone and would undo
  // this. Without write access the profile controls are disabled with them.
  if (!m_pPrinterData || !m_pPrinterData->IsWriteAllowed()) {
    for (int id : {kRotate, kDimPrintBox, kReverseOrder, kEditProfile, kApply, kProfileLabel, kProfileList, kProfileFrame})
      Enable(id, false);
  }
  FollowPanel();
  RefreshPreview(S()->NupPages > 1);
  // The enabled state also picks the label's text colour in WM_CTLCOLORSTATIC, so a label left
  // disabled would be drawn grey.
  for (int slot = 0; slot < kSlotCount; ++slot)
    if (HWND label = Item(kLabelIds[slot])) EnableWindow(label, TRUE);
  ShowCurrentSettings();
  InvalidateIcons();
  // The icons were only marked for repainting. This paints them now, before the panel's lines are
  // updated.
  UpdateWindow(Page());
  if (Panel()) Panel()->UpdateAllLines();
  return true;
}

// Takes the records of the given printer data and carries the DEVMODE's values into the driver
// settings, the opposite direction to OnKillActive. No control is touched here.
void CControlSetQuickPrint::Refresh(CApiPrinterData* printerData) {
  m_pPrinterData = printerData;
  if (!printerData) return;
  m_pDevMode = printerData->GetDevMode();
  m_pSettings = printerData->GetDriverSettings();
  m_pModel = printerData->GetModelInfo();
  m_pSetup = printerData->GetSetupData();
  if (!m_pDevMode || !S() || !m_pModel || !m_pSetup) return;
  // The same conversion as in FillPage, needed again because this DEVMODE may hold an encoded
  // source that FillPage never saw.
  if (m_pDevMode->dmDefaultSource > 9999) {
    m_pDevMode->dmMediaType = static_cast<DWORD>(m_pDevMode->dmDefaultSource - 10000);
    m_pDevMode->dmDefaultSource = DMBIN_AUTO;
  }
  // The DEVMODE's duplex value means something only when its field bit is set.
  if (!(m_pDevMode->dmFields & DM_DUPLEX)) return;
  if (m_pDevMode->dmDuplex == DMDUP_VERTICAL || m_pDevMode->dmDuplex == DMDUP_HORIZONTAL) {
    settingsmodel::SetDuplexOn(S(), true);
    settingsmodel::SetDuplexOffered(S(), true);
    // The edge is given in the DEVMODE's own numbers, 2 for vertical and 3 for horizontal. A
    // simplex DEVMODE does not enter this branch and leaves the settings' duplex as it is.
    settingsmodel::SetDuplexEdge(S(), static_cast<uint16_t>(m_pDevMode->dmDuplex));
  }
  if (rules::PdlCode(m_pSetup) == PdlLanguage::Pdf) rules::Put(S(), SB::Rotated, false);
}

// Writes collation and duplex back into the public DEVMODE as the page is left. The constraints
// run first, so that the values copied out are the ones the rules allow. Duplex that is on with
// the short edge gives DMDUP_HORIZONTAL, and with any other edge DMDUP_VERTICAL.
bool CControlSetQuickPrint::OnKillActive() {
  m_painted = false;
  if (!IsInitialised()) return false;
  DriverSettingsFields* s = S();
  if (s && m_pSetup && m_pDevMode) {
    ApplyConstraints();
    m_pDevMode->dmCollate = rules::On(s, SB::Collate) ? DMCOLLATE_TRUE : DMCOLLATE_FALSE;
    m_pDevMode->dmDuplex = !rules::On(s, SB::DuplexOn) ? DMDUP_SIMPLEX
                           : (s->DuplexBinding & settingsbit::DuplexBindingEdge) == settingsbit::BindingShortEdge
                               ? DMDUP_HORIZONTAL
                               : DMDUP_VERTICAL;
  }
  // Undoes InstallSheetProc from the activation, and does so even when the records are missing.
  RemoveSheetProc();
  return true;
}

// Sets the three check boxes from the settings, but also corrects the settings: a choice that is
// not available is cleared before its box is drawn, so box and document agree.
void CControlSetQuickPrint::UpdateChecks() {
  DriverSettingsFields* s = S();
  // The reference below looks into m_facts, so the facts must be taken before it is read.
  TakeFacts();
  const quickprint::Facts& f = m_facts;
  // Reverse order: free, forced on or not available for the current output bin.
  if (f.reverseOrderState == 0) rules::Put(s, SB::ReverseOrder, false);
  // Only a free choice enables the box. In the forced state it is disabled and still shows the
  // setting.
  Enable(kReverseOrder, f.reverseOrderState == 1);
  CheckDlgButton(Page(), kReverseOrder, rules::On(s, SB::ReverseOrder) ? BST_CHECKED : BST_UNCHECKED);
  // Rotation by 180 degrees: not with PDF or a bound edge.
  const bool rotation = rules::PdlCode(m_pSetup) != PdlLanguage::Pdf && !rules::On(s, SB::BindingInForce);
  // Cleared and not just disabled: otherwise the document could stay rotated with no box left to
  // change it.
  if (!rotation) rules::Put(s, SB::Rotated, false);
  Enable(kRotate, rotation);
  CheckDlgButton(Page(), kRotate, rules::On(s, SB::Rotated) ? BST_CHECKED : BST_UNCHECKED);
  // DimPrint.
  const bool dimPrint = f.dimPrintSelectable && quickprint::CanAdvanceDimPrint(Records(), f, false);
  if (!f.dimPrintSelectable) m_members.dimPrintOn = false;
  // Enabling and checking are separate. While DimPrint is selectable but the rule refuses a
  // change, the box is disabled and keeps its check mark.
  Enable(kDimPrintBox, dimPrint);
  CheckDlgButton(Page(), kDimPrintBox, m_members.dimPrintOn ? BST_CHECKED : BST_UNCHECKED);
}

// Takes over a changed check box. The new state is read from the control, written to the settings
// and followed by the rules it touches; then the panel and the affected icon are brought up to
// date.
void CControlSetQuickPrint::OnCheck(int controlId) {
  DriverSettingsFields* s = S();
  const bool on = IsDlgButtonChecked(Page(), controlId) == BST_CHECKED;
  if (controlId == kReverseOrder) {
    rules::Put(s, SB::ReverseOrder, on);
    // Reverse order can force collation, which is why the collate icon is redrawn below although
    // another box was clicked.
    quickprint::UpdateForcedCollate(Records(), &m_members);
    UpdatePanelFor(1008);
    InvalidateRect(Page(), &m_iconRects[kCollate], TRUE);
  } else if (controlId == kRotate) {
    rules::Put(s, SB::Rotated, on);
    InvalidateRect(Page(), &m_iconRects[kOrientation], TRUE);
  } else if (controlId == kDimPrintBox) {
    m_members.dimPrintOn = on;
    const uint32_t level = on ? 1 : 0;
    // Clears the level's bits and puts the new level in their place, leaving the other flags in
    // the word alone. The box knows only levels 0 and 1, so checking it gives level 1 whatever
    // level stood there before.
    s->SettingFlags = (s->SettingFlags & ~(SB::DimPrintMask << SB::DimPrintShift)) | (level << SB::DimPrintShift);
    // The choice is kept beside the flags and must say the same level. Both are written before the
    // DimPrint constraints run on the settings.
    s->DimPrintChoice = static_cast<uint8_t>(level);
    ApplyDimPrintConstraints(m_pPrinterData, s);
    UpdatePanelFor(50000);
    InvalidateRect(Page(), &m_iconRects[kDimPrint], TRUE);
  }
  // The settings have just changed, so the facts kept from before the click may no longer hold.
  TakeFacts();
  UpdateWindow(Page());
}

// Sends the panel the lines that one control can have changed, read from the settings after the
// rules ran. Nothing happens without a created panel. An unknown id changes no line but still
// refreshes the profile state.
void CControlSetQuickPrint::UpdatePanelFor(int controlId) {
  CPanelDlg* panel = Panel();
  if (!panel || !panel->IsCreated()) return;
  DriverSettingsFields* s = S();
  switch (controlId) {
    case 1944: panel->SetOrientation(m_pDevMode->dmOrientation, 1, nullptr); break;
    // Collation and reverse order are sent together, here and for pages per sheet, stapling and
    // punching, since a change of one can bring a change of the other.
    case 1008:
      panel->SetCollate(rules::On(s, SB::Collate), nullptr);
      panel->SetReverseOrder(rules::On(s, SB::ReverseOrder), nullptr);
      break;
    case 1946:
      // The panel takes 2 for the long edge, 3 for any other edge and 0 for duplex off.
      if (rules::On(s, SB::DuplexOn))
        panel->SetDuplex((s->DuplexBinding & settingsbit::DuplexBindingEdge) == settingsbit::BindingLongEdge ? 2 : 3, 1,
                         nullptr);
      else
        panel->SetDuplex(0, 1, nullptr);
      panel->ShowPagePreview(false);
      break;
    case 1963:
      panel->SetCollate(rules::On(s, SB::Collate), nullptr);
      panel->SetReverseOrder(rules::On(s, SB::ReverseOrder), nullptr);
      panel->SetNup(s->NupPages, nullptr);
      panel->ShowPagePreview(false);
      break;
    // Leaves at once, so the profile refresh at the end is not run for restored defaults.
    case kDefaults: ShowRestoredDefaults(); return;
    case 1972: {
      const bool on = rules::On(s, SB::StapleOn);
      if (on) panel->ShowPagePreview(false);
      panel->SetCollate(rules::On(s, SB::Collate), nullptr);
      panel->SetReverseOrder(rules::On(s, SB::ReverseOrder), nullptr);
      // Off is sent as -1 and not as 0. The output bin goes along because switching stapling on
      // can move the document to a bin that staples; punching does the same below.
      panel->SetStaple(on ? s->Staple & SB::StaplePositionMask : -1, nullptr);
      panel->SetOutputBin(s->OutputBin);
      panel->Update3DView();
      break;
    }
    case 1973:
      if (rules::On(s, SB::PunchOn)) {
        panel->SetCollate(rules::On(s, SB::Collate), nullptr);
        panel->SetReverseOrder(rules::On(s, SB::ReverseOrder), nullptr);
        panel->SetPunch(s->Punch & SB::PunchKindMask, nullptr);
        panel->ShowPagePreview(false);
      } else {
        panel->SetPunch(-1, nullptr);
      }
      panel->SetOutputBin(s->OutputBin);
      // Drawn after the bin is set, so that the view shows punching and output bin together.
      panel->Update3DView();
      break;
    case 50000: panel->SetDimPrintLevel(static_cast<int>((s->SettingFlags >> SB::DimPrintShift) & SB::DimPrintMask), nullptr); break;
    default: break;
  }
  panel->RefreshProfileState();
}

void CControlSetQuickPrint::OnPageCommand(int controlId, int notification, HWND control) {
  if (!IsInitialised()) return;
  RunPageCommand(controlId, notification, control);
  // A current profile changed elsewhere (the profile module's dialogs) is shown.
  ConsumeProfileUpdate();
}

// Looks for the control among the icons first; an icon's command ends in this loop. The remaining
// controls are handled by the switch.
void CControlSetQuickPrint::RunPageCommand(int controlId, int notification, HWND) {
  for (int slot = 0; slot < kSlotCount; ++slot) {
    if (controlId != kPictureIds[slot]) continue;
    // Only a plain click has notification code 0; an icon's other notifications are swallowed
    // here.
    if (notification != 0) return;
    // The panel goes back to the document's settings and no profile stays selected.
    ShowCurrentSettings();
    if (HWND list = Item(kProfileList)) {
      // Index -1 addresses every item of the list, and a zero state under this mask clears both
      // focus and selection.
      LVITEMW none{};
      none.stateMask = LVIS_FOCUSED | LVIS_SELECTED;
      SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&none));
    }
    // Comes after the list is cleared: clearing it sends LVN_ITEMCHANGED back to the page, whose
    // handler runs UpdateProfileButtons, and these two calls have the last word.
    Enable(kEditProfile, false);
    Enable(kApply, false);
    // Tested only here, so a click on the unusable colour icon still drops the profile selection
    // but changes no setting.
    if (slot == kQuality && !m_colorModeUsable) return;
    ClickIcon(slot);
    return;
  }
  switch (controlId) {
    case kApply: ApplyProfile(); break;
    case kDefaults:
      OnRestoreDefaults();
      if (HWND list = Item(kProfileList)) SetFocus(list);
      break;
    case kEditProfile:
      if (notification == BN_CLICKED) EditProfile(false);
      break;
    case kEditIconBar:
      if (notification == BN_CLICKED) EditIconBar();
      break;
    case kReverseOrder:
    case kRotate:
    case kDimPrintBox:
      if (notification == BN_CLICKED) OnCheck(controlId);
      break;
    default: break;
  }
  // Outside the switch, as the list has no case of its own: any command from it may mean another
  // selection.
  if (controlId == kProfileList) UpdateProfileButtons();
}

INT_PTR CControlSetQuickPrint::OnPageMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CTLCOLORSTATIC: {
      const HWND control = reinterpret_cast<HWND>(lParam);
      const int id = GetDlgCtrlID(control);
      for (int label : kLabelIds)
        if (id == label) {
          HDC dc = reinterpret_cast<HDC>(wParam);
          // Transparent text and the null brush let the page's background show through the label.
          // Returning 0 for other controls leaves them their default colours.
          SetBkMode(dc, TRANSPARENT);
          SetTextColor(dc, GetSysColor(IsWindowEnabled(control) ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
          return reinterpret_cast<INT_PTR>(GetStockObject(NULL_BRUSH));
        }
      return 0;
    }
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      // The code is checked before the cast, because only some notifications carry the larger
      // list-view structure behind the common header.
      if (header && header->idFrom == static_cast<UINT_PTR>(kProfileList) && header->code == LVN_BEGINDRAG) {
        BeginProfileDrag(reinterpret_cast<const NMLISTVIEW*>(lParam));
        return 0;
      }
      if (header && header->idFrom == static_cast<UINT_PTR>(kProfileList) &&
          (header->code == LVN_ITEMCHANGED || header->code == NM_CLICK)) {
        // An item change covers the keyboard and a new selection, and NM_CLICK covers a click on
        // the profile already selected, where no item changes. Until m_listReady is set only the
        // buttons follow, and no profile's settings are shown.
        UpdateProfileButtons();
        if (m_listReady) (void)ShowProfileSettings();
      }
      // A double click edits only while the edit button is enabled, so it cannot get round the
      // conditions set for that button.
      if (header && header->idFrom == static_cast<UINT_PTR>(kProfileList) && header->code == NM_DBLCLK &&
          Item(kEditProfile) && IsWindowEnabled(Item(kEditProfile)))
        EditProfile(true);
      return 0;
    }
    case WM_MOUSEMOVE:
      // A profile drag follows the mouse; otherwise the icon under it is highlighted.
      if (m_dragging) OnProfileDragMove(POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))});
      else TrackIconHover(POINT{LOWORD(lParam), HIWORD(lParam)});
      // The drag's coordinates are cast to short because the mouse may be left of or above the
      // page: a low word of 65526 then means -10. Without the cast such a point would seem far off
      // to the right.
      return 0;
    case WM_LBUTTONUP:
      if (m_dragging) OnProfileDrop(POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))});
      return 0;
    // The message names the window that gains the capture, and the page itself gaining it must not
    // end the drag it has just begun.
    case WM_CAPTURECHANGED:
      // Another window took the mouse: the drag ends without a move.
      if (m_dragging && reinterpret_cast<HWND>(lParam) != Page()) EndProfileDrag();
      return 0;
    case WM_HOTKEY: {
      // The profile hot key (P where the page speaks English) applies the selected profile.
      if (ProfileHotKey() == 0) return 0;
      const HotKeyButton rows[] = {{ProfileHotKey(), kApply}};
      (void)PressHotKeyButton(lParam, rows, 1);
      return 0;
    }
    // The BeginPaint and EndPaint pair marks the page as painted for Windows; without it WM_PAINT
    // would be sent again and again. Answering 1 tells the caller that the message is dealt with.
    case WM_PAINT: {
      PAINTSTRUCT paint{};
      BeginPaint(Page(), &paint);
      EndPaint(Page(), &paint);
      m_painted = true;
      return 1;
    }
    default: return 0;
  }
}
