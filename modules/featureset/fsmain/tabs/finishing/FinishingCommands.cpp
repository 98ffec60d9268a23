// The Finishing tab's commands: what each control does to the settings record, the bin it
// routes the job to, the panel lines it updates, the Default button and its comparison.
#include <string>
#include <vector>

#include "controlsets/RuleHelpers.h"
#include "fsmain/SettingsModel.h"
#include "fsmain/SettingsModelPaper.h"
#include "optiondialogs/advancedlayout/AdvLayoutDlg.h"
#include "optiondialogs/stapleposition/StaplePosDlg.h"
#include "panel/PanelDlg.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/ModulePrivateRecordsLayout.h"
#include "printerdata/PrinterCommonData.h"
#include "tabs/finishing/FinishingControls.h"
#include "tabs/finishing/FinishingEdgeDlg.h"
#include "tabs/finishing/FinishingTab.h"
#include "win/commctrl.h"
#include "win/dialog.h"

using namespace finishing;
namespace SB = SettingsBit;
namespace MB = modelrec::ModelBit;
namespace FR = modelrec::Finisher;

namespace {

// The booklet a saddle staple makes: two pages per sheet on both sides, in booklet order.
constexpr uint16_t kBookletDuplexMode = 3, kBookletPages = 2, kBookletOrder = 12, kFullScale = 100;
// The most the tab base's WideToNarrow writes, and the longest punch type text the panel is
// given (a longer one, which no list holds, shows as no selection would).
constexpr size_t kNarrowTextBytes = 16384;
constexpr LRESULT kPunchTextChars = 260;

}  // namespace

// Enables the Default button without comparing anything, so handlers call it once they know a user
// has altered a setting. While m_defaultsAllowed is false it does nothing, which leaves both the
// flag and the button as they were.
void CControlSetFinishing::MarkChanged() {
  if (!m_defaultsAllowed) return;
  m_defaultsEnabled = true;
  Enable(kDefaults, true);
}
// For paths where the record may or may not have changed, such as a dialog that can be cancelled.
// It compares first and can only turn the Default button on: a user who puts a setting back by
// hand still finds the button enabled.
void CControlSetFinishing::CheckChanged() {
  if (m_defaultsAllowed && !IsSameAsPrinterDefaults()) MarkChanged();
}
// Until m_paintedSinceActive is set, a command leaves the profile name in the panel alone.
void CControlSetFinishing::ProfileTouch() {
  if (m_paintedSinceActive && Panel()) Panel()->UpdateProfileName(false);
}
// The bin is read back from the settings record, not from m_currentBin, so a caller must have
// written OutputBin before calling this or the panel and its 3D view show the previous bin.
void CControlSetFinishing::BinToPanel() {
  if (!Panel()) return;
  Panel()->SetOutputBin(ReadField(S(), SETTINGS_FIELD(OutputBin)));
  Panel()->Update3DView();
}

// Returns the text of the selected punch type, or the kNoHoles string when the list is absent, has
// no selection or holds a text that is too long. The length is asked for before the text because
// CB_GETLBTEXT takes no buffer size: 260 characters plus the terminator just fill the array, while
// 261 go to the fallback.
std::string CControlSetFinishing::PunchListText() {
  WCHAR wide[kPunchTextChars + 1] = {};
  HWND list = GetDlgItem(Page(), kPunchTypes);
  const LRESULT index = list ? SendMessageW(list, CB_GETCURSEL, 0, 0) : CB_ERR;
  const LRESULT length = index == CB_ERR ? CB_ERR : SendMessageW(list, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
  if (length != CB_ERR && length <= kPunchTextChars) {
    SendMessageW(list, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(wide));
  } else if (CApiPrinterData* pd = GetPrinterData()) {
    (void)pd->LoadString(kNoHoles, wide, kPunchTextChars + 1, nullptr, false);
  }
  // The buffer is as large as the most WideToNarrow writes, since that call is given no size. The
  // vector starts zeroed, and the returned string ends at the first zero.
  std::vector<char> narrow(kNarrowTextBytes);
  WideToNarrow(narrow.data(), wide, false);
  return std::string(narrow.data());
}

// What the panel shows for a control's setting. A list's line shows the item selected in it:
// while a user moves through a closed list with the keys, only CBN_SELCHANGE comes, and the
// setting is still the one before.
void CControlSetFinishing::PanelLine(int controlId) {
  // With no panel created there is nothing to update, and the settings record is not touched here
  // in any case: this method only carries control state to the panel.
  CPanelDlg* panel = Panel();
  if (!panel || !panel->IsCreated()) return;
  DriverSettingsFields* s = S();
  // Both states come from the check boxes, not from the record's StapleOn and PunchOn bits, so a
  // handler must have brought its box up to date before it asks for a panel line.
  const bool stapled = Checked(kStaple), punched = Checked(kPunch);
  // The staple and punch lines a change of the binding or of the gutters may alter.
  auto stapleAndPunch = [&] {
    if (stapled) panel->SetStaple(ItemData(kStaplePositions), nullptr);
    if (punched) panel->SetPunchText(PunchListText().c_str(), nullptr);
  };
  switch (controlId) {
    case kStaple:
      if (stapled) {
        panel->ShowPagePreview(false);
        panel->SetStaple(ItemData(kStaplePositions), m_pSummaryNode);
      } else {
        panel->SetStaple(-1, m_pSummaryNode);
      }
      // Stapled output is shown as collated even when the record's Collate bit is off. Once the
      // staple box is cleared, the line falls back to that bit alone.
      panel->SetCollate(stapled || rules::On(s, SB::Collate), m_pSummaryNode);
      (void)panel->RefreshProfileState(!m_profileSignalTaken);
      break;
    case kStaplePositions:
      panel->SetStaple(ItemData(kStaplePositions), m_pSummaryNode);
      (void)panel->RefreshProfileState(!m_profileSignalTaken);
      panel->ShowPagePreview(false);
      break;
    case kPunch:
      if (punched) {
        panel->SetPunchText(PunchListText().c_str(), m_pSummaryNode);
        (void)panel->RefreshProfileState(!m_profileSignalTaken);
        panel->ShowPagePreview(false);
      } else {
        panel->SetPunch(-1, m_pSummaryNode);
        (void)panel->RefreshProfileState(!m_profileSignalTaken);
      }
      break;
    case kPunchTypes:
      panel->SetPunchText(PunchListText().c_str(), nullptr);
      (void)panel->RefreshProfileState(!m_profileSignalTaken);
      panel->ShowPagePreview(false);
      break;
    case kBindingEdges:
      panel->SetBindingEdge(ItemData(kBindingEdges));
      stapleAndPunch();
      (void)panel->RefreshProfileState(!m_profileSignalTaken);
      panel->ShowPagePreview(false);
      break;
    case kBinding:
      if (Checked(kBinding)) {
        // With nothing selected, ItemData gives a negative value; the panel then gets edge 0,
        // because -1 is what the unchecked branch below sends to clear the line. The poster record
        // is looked up only for a real selection.
        const int edge = ItemData(kBindingEdges);
        panel->SetBindingEdge(edge >= 0 ? edge : 0);
        CApiPrinterData* pd = GetPrinterData();
        if (const DevmodePrivateRecord* poster = (edge >= 0 && pd) ? pd->FindDevModeRecord(posterblock::kId, 0) : nullptr)
          panel->SetPosterLine(ReadField(poster, posterblock::Layout));
        panel->ShowPagePreview(false);
      } else {
        panel->SetBindingEdge(-1);
      }
      if (stapled) panel->SetStaple(ItemData(kStaplePositions), m_pSummaryNode);
      // The punch line is cleared only when the box and the PunchOn bit are both off. If the box
      // is unchecked while the bit is still on, the line is left as it stands.
      if (punched)
        panel->SetPunchText(PunchListText().c_str(), nullptr);
      else if (!rules::On(s, SB::PunchOn))
        panel->SetPunch(-1, nullptr);
      (void)panel->RefreshProfileState(!m_profileSignalTaken);
      break;
    case kFinishingEdge:
    case kAdvancedLayout:
      stapleAndPunch();
      (void)panel->RefreshProfileState(!m_profileSignalTaken);
      panel->ShowPagePreview(false);
      break;
    case kDefaultsMark:
      (void)panel->RefreshProfileState(!m_profileSignalTaken);
      panel->SaveDisplaySettings();
      panel->ResetSummaryList();
      break;
    default:
      break;
  }
}

// The keyboard focus to a control a user can reach; a hidden or disabled one keeps none.
void CControlSetFinishing::FocusControl(int controlId) {
  HWND control = GetDlgItem(Page(), controlId);
  if (control && IsWindowVisible(control) && IsWindowEnabled(control))
    SendMessageW(Page(), WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(control), TRUE);
}

// Turns the job into a booklet when a saddle staple can be made, and returns true if it did. On
// false nothing has been written, and the caller must choose the output bin itself, as RouteStaple
// does. Callers pass touchScaling as true for a position picked in the list and false for a click
// on the staple box, which keeps the user's scaling.
bool CControlSetFinishing::ForceBookletFor(uint16_t position, bool touchScaling) {
  DriverSettingsFields* s = S();
  const int bin = ReadField(s, SETTINGS_FIELD(OutputBin));
  // True when no separate booklet bin is known (index 0) but the bin already chosen has a finisher
  // with the saddle capability; the job then stays in that bin. The test against m_binCount comes
  // before FinisherOfBin, so an index past the end is not looked up.
  const bool b = FoldUnit() && position == kSaddle && m_bookletBinIndex == 0 && bin < m_binCount &&
                 rules::Copy(FinisherOfBin(bin), FR::Saddle);
  if (!b && !(position == kSaddle && m_bookletBinIndex > 0)) return false;
  if (!b) {
    // The record and m_currentBin move together, because later rules read either one. With
    // m_bookletBinIndex at 3, both become 3.
    WriteField(s, SETTINGS_FIELD(OutputBin), static_cast<uint16_t>(m_bookletBinIndex));
    m_currentBin = m_bookletBinIndex;
  }
  settingsmodel::SetBookletOn(s, true);
  settingsmodel::SetBookletBinding(s, 0);
  settingsmodel::SetDuplexOn(s, true);
  settingsmodel::SetDuplexEdge(s, kBookletDuplexMode);
  Check(kAnyCount, true);
  Check(kExactCount, false);
  // Moving the spin can change the text of an attached edit box, whose EN_CHANGE makes OnCountEdit
  // store 2 in m_stapleSheets. The zero that stands for any count is therefore assigned after this
  // line, not before.
  SendDlgItemMessageW(Page(), kCountSpin, UDM_SETPOS32, 0, 2);
  m_stapleSheets = 0;
  settingsmodel::SetNupPages(s, kBookletPages);
  settingsmodel::SetPageOrder(s, kBookletOrder);
  if (touchScaling) settingsmodel::SetScalingPercent(s, kFullScale);
  ApplyConstraints();
  if (CPanelDlg* panel = Panel()) {
    panel->RefreshProfileState(!m_profileSignalTaken);
    panel->SetNup(kBookletPages, nullptr);
    panel->SetDuplex(kBookletDuplexMode, 0, nullptr);
    if (touchScaling) panel->SetScaling("100%");
    panel->ShowPagePreview(false);
  }
  return true;
}

// Stapling at position p: a saddle staple makes the job a booklet in the booklet bin, any other
// position sends it to the current bin or, from the standard bin, to the staple bin; the staple
// rule then runs for that bin, and separation gives way.
void CControlSetFinishing::RouteStaple(uint16_t p, bool touchScaling) {
  // The position is stored first so that the bin and staple rules below see the new one.
  // ForceBookletFor gets the first say on the bin; only when it declines is the job routed here.
  // From the standard bin, with m_stapleBinIndex at 2, both m_currentBin and OutputBin become 2,
  // whereas a current bin of 4 is kept.
  SetStaplePosition(p);
  if (!ForceBookletFor(p, touchScaling)) {
    if (m_currentBin == 0) m_currentBin = m_stapleBinIndex;
    WriteField(S(), SETTINGS_FIELD(OutputBin), static_cast<uint16_t>(m_currentBin));
  }
  BinToPanel();
  OnOutputBinChanged();
  ApplyStapleRule();
  if (m_offsetBinExists || m_rotateBinExists) DisableSeparationGroup();
}

// Where the staple of a one-staple position goes on the paper and in the orientation chosen.
void CControlSetFinishing::ShowStaplePositionNotice(uint16_t position) {
  CApiPrinterData* pd = GetPrinterData();
  const ModelCapabilityRecord* paper = pd ? pd->GetCurrentPaperSize() : nullptr;
  const uint16_t code = modelrec::Value(paper, modelrec::Paper::Code);
  const bool portrait = !m_pDevMode || m_pDevMode->dmOrientation != DMORIENT_LANDSCAPE;
  // Each test of two == portrait below holds for position two in portrait and equally for the
  // other position in landscape, since turning the page swaps the sides. For code 9, position two
  // in portrait gives the left notice and position two in landscape the right one. A paper code
  // not listed keeps kNoticeCheck.
  const bool two = position == kPositionTwo;
  uint32_t text = kNoticeCheck;
  if (code == 1 || code == 9)
    text = two == portrait ? kNoticeLeft : kNoticeRight;
  else if (code == 13)
    text = two == portrait ? kNoticeLeft : kNoticeCheck;
  else if (rules::OneOf(code, {3, 4, 5, 8, 12, 14}))
    text = two == portrait ? kNoticeCheck : kNoticeRight;
  (void)ShowMessage(Page(), text, kNoticeCaption, MB_OK);
}

// The staple line follows the list; a saddle staple leaves the Default button as the next thing a
// user is likely to want, the rest of the page being the booklet's now.
void CControlSetFinishing::StaplePositionToPanel() {
  PanelLine(kStaplePositions);
  if (ItemData(kStaplePositions) == kSaddle) FocusControl(kDefaults);
}

// CBN_SELCHANGE only refreshes the panel, while CBN_SELENDOK commits the choice to the record and
// runs the rules. A negative item value means no selection and changes nothing.
void CControlSetFinishing::OnStaplePosition(int notification) {
  if (notification == CBN_SELCHANGE) {
    StaplePositionToPanel();
    return;
  }
  if (notification != CBN_SELENDOK) return;
  const int data = ItemData(kStaplePositions);
  if (data < 0) return;
  const uint16_t p = static_cast<uint16_t>(data);
  MarkChanged();
  RouteStaple(p, true);
  // The notice is limited to positions two and four on models outside class 3 to 5, and then only
  // for one finisher class. It comes after RouteStaple, so the settings are already stored while
  // the message box waits.
  if ((p == kPositionTwo || p == kPositionFour) && !m_isClass3to5 &&
      rules::Model(m_pModel, modelrec::Model::FinisherClass) != 4 && m_finisherClass == 2)
    ShowStaplePositionNotice(p);
  if (!m_isClass3to5 && p == kPositionThree) ApplyBindingRules();
  if (m_isClass3to5) {
    ApplyPunchRule();
    if (rules::Model(m_pModel, MB::FinisherCapacities) && p != kSaddle) EnableStapleSheetControls();
  }
  StaplePositionToPanel();
  ProfileTouch();
}

void CControlSetFinishing::OnStapleClicked() {
  DriverSettingsFields* s = S();
  MarkChanged();
  // The record's bit is flipped instead of being read from the box, so box and bit must agree
  // before the click; otherwise they stay opposite from then on.
  rules::Put(s, SB::StapleOn, !rules::On(s, SB::StapleOn));
  if (rules::On(s, SB::StapleOn)) {
    // The list has to be filled before its selection is read. If it still has no selection, the
    // position already stored in the record is used.
    FillStaplePositionList();
    const int data = ItemData(kStaplePositions);
    RouteStaple(data >= 0 ? static_cast<uint16_t>(data) : StaplePosition(), false);
    if (FoldUnit()) {
      ResetBiFold();
      ResetTriFold();
    }
  } else {
    DisableStaplePositionControls();
    // Stapling and binding each shut out the separation group. It comes back only when the other
    // one is off too; OnBindingClicked makes the matching test on StapleOn.
    if ((m_offsetBinExists || m_rotateBinExists) && !rules::On(s, SB::BindingInForce)) EnableSeparationGroup();
    if (FoldUnit()) RecheckFolds();
    if (m_separationShown && m_separationAvailable) RefreshSeparationGroup();
    SetStaplePosition(kPositionTwo);
    // Setting this text raises EN_CHANGE at once, and OnCountEdit turns the 0 into its minimum of
    // 2 and stores that. The two zero assignments that follow undo it, so they must stay below
    // this line.
    SetDlgItemTextW(Page(), kCountEdit, u"0");
    StoreStapleSheets(0);
    m_stapleSheets = 0;
    Check(kAnyCount, true);
    Check(kExactCount, false);
    ApplyStapleRule();
  }
  PanelLine(kStaple);
  ApplyForceCollate();
  ProfileTouch();
}

void CControlSetFinishing::OnPunchClicked() {
  DriverSettingsFields* s = S();
  MarkChanged();
  rules::Put(s, SB::PunchOn, !rules::On(s, SB::PunchOn));
  if (rules::On(s, SB::PunchOn)) {
    // Only a job in the standard bin is sent to the punch bin; one already routed elsewhere stays
    // there. OutputBin is written before the refresh calls so that they work from the new bin.
    if (m_currentBin == 0) {
      WriteField(s, SETTINGS_FIELD(OutputBin), static_cast<uint16_t>(m_punchBinIndex));
      BinToPanel();
      RefreshFinishingGroups();
      OnOutputBinChanged();
    }
    ApplyFinisherCapabilities();
    if (m_separationShown && m_separationAvailable) RefreshSeparationGroup();
    if (FoldUnit()) {
      ResetBiFold();
      ResetTriFold();
    }
  } else {
    const uint16_t word = ReadField(s, SETTINGS_FIELD(Punch));
    // Only the punch kind bits are replaced, and the rest of the word survives. The kind returns
    // to kPositionTwo so that the next time punching is turned on it starts from that type, and
    // SelectPunchType then brings the list into line.
    WriteField(s, SETTINGS_FIELD(Punch), static_cast<uint16_t>((word & ~SB::PunchKindMask) | kPositionTwo));
    SelectPunchType();
    DisablePunchTypeControls();
    if (FoldUnit()) RecheckFolds();
  }
  PanelLine(kPunch);
  // The rules above may have moved the focus (a group enabled or disabled); it stays on the box.
  FocusControl(kPunch);
  ProfileTouch();
}

void CControlSetFinishing::OnSeparationClicked() {
  DriverSettingsFields* s = S();
  MarkChanged();
  // The toggle is kept in m_separationChecked, while the record holds two bits for the kind of
  // separation. Exactly one of those is set when separation goes on: rotation if that item is
  // selected, otherwise offset, which also covers an empty selection.
  m_separationChecked = !m_separationChecked;
  if (m_separationChecked) {
    const int data = ItemData(kSeparationTypes);
    const bool rotate = data == kSeparateByRotation;
    rules::Put(s, SB::SeparationByRotation, rotate);
    rules::Put(s, SB::SeparationByOffset, !rotate);
    // A current bin other than 0 wins over the separation bin. With m_currentBin 0 and
    // m_offsetBinIndex 2, offset separation sets OutputBin and m_currentBin to 2. With
    // m_currentBin 4 and m_rotateBinIndex 0, OutputBin is first overwritten and then put back to
    // 4.
    if (m_currentBin == 0 || m_rotateBinIndex == 0) {
      WriteField(s, SETTINGS_FIELD(OutputBin), static_cast<uint16_t>(rotate ? m_rotateBinIndex : m_offsetBinIndex));
      if (m_currentBin != 0)
        WriteField(s, SETTINGS_FIELD(OutputBin), static_cast<uint16_t>(m_currentBin));
      else
        m_currentBin = ReadField(s, SETTINGS_FIELD(OutputBin));
      if (SendDlgItemMessageW(Page(), kSeparationTypes, CB_GETCOUNT, 0, 0) == 1) {
        RefreshFinishingGroups();
        OnOutputBinChanged();
      }
    }
    // Separation by rotation rules out stapling and punching, so both are marked disabled before
    // OnOutputBinChanged and the binding rules run further down.
    if (rotate) m_stapleDisabled = m_punchDisabled = true;
    BinToPanel();
    EnableSeparationList();
    SelectSeparationItem();
  } else {
    SeparationOff();
  }
  OnOutputBinChanged();
  ApplyBindingRules();
  if (FoldUnit()) RecheckFolds();
  // This runs last, and only after separation was turned off with the job in the standard bin, so
  // that it works on the state SeparationOff and the rules above have left.
  if (!m_separationChecked && m_currentBin == 0) UpdateFinishingForStandardBin();
  SetFocus(GetDlgItem(Page(), kSeparation));
  if (Panel())
    Panel()->SetCollate(rules::On(s, SB::SeparationByOffset) || rules::On(s, SB::SeparationByRotation) ||
                            rules::On(s, SB::Collate),
                        m_pSummaryNode);
  ProfileTouch();
}

// Switches between the two kinds while keeping their bits exclusive. The current bin is kept when
// it is not 0: at 3 the job stays in 3, and at 0 it goes to the bin of the chosen kind. With no
// item selected, bits and bin are left alone, but the refreshes still run.
void CControlSetFinishing::OnSeparationType() {
  DriverSettingsFields* s = S();
  const int data = ItemData(kSeparationTypes);
  if (data == kSeparateByOffset) {
    rules::Put(s, SB::SeparationByOffset, true);
    rules::Put(s, SB::SeparationByRotation, false);
    WriteField(s, SETTINGS_FIELD(OutputBin), static_cast<uint16_t>(m_currentBin ? m_currentBin : m_offsetBinIndex));
  } else if (data == kSeparateByRotation) {
    rules::Put(s, SB::SeparationByOffset, false);
    rules::Put(s, SB::SeparationByRotation, true);
    WriteField(s, SETTINGS_FIELD(OutputBin), static_cast<uint16_t>(m_currentBin ? m_currentBin : m_rotateBinIndex));
  }
  BinToPanel();
  RefreshFinishingGroups();
  OnOutputBinChanged();
  ApplyBindingRules();
  MarkChanged();
  ProfileTouch();
}

void CControlSetFinishing::OnBindingClicked() {
  DriverSettingsFields* s = S();
  MarkChanged();
  rules::Put(s, SB::BindingInForce, !rules::On(s, SB::BindingInForce));
  // The rules run straight after the bit is flipped, before the groups are switched. When binding
  // goes off they run again below, because clearing the edge bits changes what they work from.
  ApplyBindingRules();
  if (rules::On(s, SB::BindingInForce)) {
    EnableBindingGroup();
    if (m_offsetBinExists || m_rotateBinExists) DisableSeparationGroup();
    // Binding and poster printing are not kept together: turning binding on switches the poster
    // off in the record, and turning it off does not bring the poster back.
    settingsmodel::SetPosterOn(s, false);
    if (FoldUnit()) {
      ResetBiFold();
      ResetTriFold();
    }
  } else {
    if ((m_offsetBinExists || m_rotateBinExists) && !rules::On(s, SB::StapleOn)) EnableSeparationGroup();
    WriteField(s, SETTINGS_FIELD(BindingEdge),
               static_cast<uint16_t>(ReadField(s, SETTINGS_FIELD(BindingEdge)) & ~SB::BindingEdgeMask));
    ApplyBindingRules();
  }
  // In the standard bin, index 0, the staple and punch rules are skipped; a binding edge matters
  // to them only once the job goes to another bin. The same test guards the other places where the
  // edge changes.
  if (ReadField(s, SETTINGS_FIELD(OutputBin)) != 0) {
    ApplyStapleRule();
    ApplyPunchRule();
  }
  ApplyGutterConstraints();
  ProfileTouch();
  PanelLine(kBinding);
  if (FoldUnit()) RecheckFolds();
}

// Reads the exact sheet count as it is typed. The buffer holds seven characters, so the largest
// number, 9999999, fits an int. Leaving the box empty or below 2 puts 2 back in the box, the spin
// and m_stapleSheets.
void CControlSetFinishing::OnCountEdit(int notification) {
  WCHAR text[8] = {};
  GetDlgItemTextW(Page(), kCountEdit, text, 8);
  int n = 0;
  bool digits = true;
  for (int i = 0; text[i]; ++i) {
    if (text[i] < u'0' || text[i] > u'9') digits = false;
    else n = n * 10 + (text[i] - u'0');
  }
  if (notification == EN_KILLFOCUS) {
    if (text[0] == 0 || n < 2) {
      SendDlgItemMessageW(Page(), kCountSpin, UDM_SETPOS32, 0, 2);
      SetDlgItemTextW(Page(), kCountEdit, u"2");
      m_stapleSheets = 2;
    }
    return;
  }
  // An empty box during typing keeps the earlier count, so a user can clear it and type anew.
  // Otherwise a text with a non-digit, such as 1a, counts as 2, and with a limit of 50 a typed 75
  // is stored as 50 while the box still shows 75. A limit of 0 means no cap. A lone 1 is stored as
  // 1 until focus leaves.
  if (notification != EN_CHANGE || text[0] == 0) return;
  if (!digits) n = 0;
  if (n <= 0) n = 2;
  if (m_maxStapleSheets > 0 && n > m_maxStapleSheets) n = m_maxStapleSheets;
  m_stapleSheets = n;
  MarkChanged();
  ProfileTouch();
}

void CControlSetFinishing::OnPageCommand(int controlId, int notification, HWND) {
  // Setting up the page can itself raise control notifications; before initialisation is done, or
  // without a settings record, they are dropped so that they cannot alter settings or enable the
  // Default button.
  if (!IsInitialised() || !m_pSettings) return;
  DriverSettingsFields* s = S();
  switch (controlId) {
    case kStaple:
      OnStapleClicked();
      break;
    case kStaplePositions:
      OnStaplePosition(notification);
      break;
    case kPunch:
      OnPunchClicked();
      break;
    case kPunchTypes:
      if (notification == CBN_SELCHANGE) PanelLine(kPunchTypes);
      if (notification == CBN_SELENDOK) {
        const int data = ItemData(kPunchTypes);
        const uint16_t word = ReadField(s, SETTINGS_FIELD(Punch));
        // Picking the item already in force must not count as a change, so the kind bits are
        // compared before anything is marked or written. The binding edge list below follows the
        // same pattern.
        if (data >= 0 && data != (word & SB::PunchKindMask)) {
          MarkChanged();
          WriteField(s, SETTINGS_FIELD(Punch), static_cast<uint16_t>((word & ~SB::PunchKindMask) | (data & SB::PunchKindMask)));
          PanelLine(kPunchTypes);
          ProfileTouch();
        }
      }
      break;
    case kSeparation:
      OnSeparationClicked();
      break;
    case kSeparationTypes:
      if (notification == CBN_SELENDOK) OnSeparationType();
      break;
    case kBinding:
      if (rules::Model(m_pModel, MB::BindingEdges)) OnBindingClicked();
      break;
    case kBindingEdges:
      if (notification == CBN_SELCHANGE) PanelLine(kBindingEdges);
      if (notification == CBN_SELENDOK) {
        const int data = ItemData(kBindingEdges);
        const uint16_t word = ReadField(s, SETTINGS_FIELD(BindingEdge));
        if (data >= 0 && data != (word & SB::BindingEdgeMask)) {
          MarkChanged();
          WriteField(s, SETTINGS_FIELD(BindingEdge),
                     static_cast<uint16_t>((word & ~SB::BindingEdgeMask) | (data & SB::BindingEdgeMask)));
          ApplyBindingRules();
          if (ReadField(s, SETTINGS_FIELD(OutputBin)) != 0) {
            ApplyStapleRule();
            ApplyPunchRule();
          }
          ApplyGutterConstraints();
          ProfileTouch();
        }
      }
      break;
    case kBiFold:
    case kTriFold: {
      const bool bi = controlId == kBiFold;
      // The clicked fold is toggled and the other always cleared, so the two cannot both be on.
      // This is done before OnFoldClicked, which then finds the new bits in the record, and before
      // the panel lines read them.
      rules::Put(s, bi ? SB::BiFold : SB::TriFold, !rules::On(s, bi ? SB::BiFold : SB::TriFold));
      rules::Put(s, bi ? SB::TriFold : SB::BiFold, false);
      OnFoldClicked(bi);
      if (Panel()) {
        Panel()->SetFinishingOptionLine(rules::On(s, SB::BiFold), bi ? m_pSummaryNode : nullptr);
        Panel()->SetFinishingModeLine(rules::On(s, SB::TriFold), rules::On(s, SB::TriFoldOutside),
                                      bi ? nullptr : m_pSummaryNode);
        Panel()->SetOutputBin(ReadField(s, SETTINGS_FIELD(OutputBin)));
      }
      MarkChanged();
      ProfileTouch();
      break;
    }
    case kBiFoldSheets:
    case kTriFoldSheets:
      if (notification == CBN_SELCHANGE) {
        const int index = static_cast<int>(SendDlgItemMessageW(Page(), controlId, CB_GETCURSEL, 0, 0));
        if (index >= 0) {
          const uint32_t shift = controlId == kBiFoldSheets ? SB::BiFoldCountShift : SB::TriFoldCountShift;
          const uint32_t word = ReadField(s, SETTINGS_FIELD(BookletFold));
          const uint32_t mask = SB::FoldSheetCountMask << shift;
          // The field holds a sheet count, one more than the list index: index 0 stores 1 and
          // index 2 stores 3. Masking after the shift keeps the count from spilling into the
          // neighbouring bits, and the other fold's count is preserved.
          WriteField(s, SETTINGS_FIELD(BookletFold), (word & ~mask) | ((static_cast<uint32_t>(index + 1) << shift) & mask));
          if (controlId == kTriFoldSheets) CheckChanged();
        }
      }
      if (notification == CBN_SELENDOK) ProfileTouch();
      break;
    case kFoldOrder:
      if (notification == CBN_SELCHANGE) {
        rules::Put(s, SB::TriFoldLeftUp, (SendDlgItemMessageW(Page(), kFoldOrder, CB_GETCURSEL, 0, 0) & 1) != 0);
        CheckChanged();
      }
      if (notification == CBN_SELENDOK) ProfileTouch();
      break;
    case kFaceOutside:
    case kFaceInside:
      rules::Put(s, SB::TriFoldOutside, controlId == kFaceOutside);
      if (Panel())
        Panel()->SetFinishingModeLine(rules::On(s, SB::TriFold), rules::On(s, SB::TriFoldOutside), m_pSummaryNode);
      ProfileTouch();
      CheckChanged();
      break;
    case kAnyCount:
      Enable(kCountEdit, false);
      Enable(kCountSpin, false);
      // Zero in m_stapleSheets stands for any number of sheets, which is why the edit box and spin
      // are disabled along with it.
      m_stapleSheets = 0;
      MarkChanged();
      ProfileTouch();
      break;
    case kExactCount: {
      Enable(kCountEdit, true);
      Enable(kCountSpin, true);
      // The spin goes to 2 first, and the count is then read back from the edit box, so that
      // m_stapleSheets matches what the user sees.
      SendDlgItemMessageW(Page(), kCountSpin, UDM_SETPOS32, 0, 2);
      m_stapleSheets = static_cast<int>(GetDlgItemInt(Page(), kCountEdit, nullptr, FALSE));
      MarkChanged();
      ProfileTouch();
      break;
    }
    case kCountEdit:
      OnCountEdit(notification);
      break;
    case kCountList:
      if (notification == CBN_SELCHANGE) PanelLine(kCountList);
      if (notification == CBN_SELENDOK) {
        const int data = ItemData(kCountList);
        if (data >= 0) {
          // The list has no entry for a single sheet: item value 0 means any count, and the others
          // are stored one higher, so 1 becomes 2 and 4 becomes 5.
          m_stapleSheets = data == 0 ? 0 : data + 1;
          MarkChanged();
        }
      }
      break;
    case kDefaults:
      OnRestoreDefaults();
      break;
    case kFinishingEdge: {
      // The dialog writes the custom edges after OK; the rules follow what it left either way.
      FinishingEdgeDlg dialog;
      (void)dialog.DoModal(Page(), m_pSettings, m_pCollection, Panel());
      // DoModal's result is ignored, so the record is compared with the printer's defaults instead
      // of being marked as changed.
      CheckChanged();
      if (ReadField(s, SETTINGS_FIELD(OutputBin)) != 0) {
        ApplyStapleRule();
        ApplyPunchRule();
      }
      ApplyGutterConstraints();
      PanelLine(kFinishingEdge);
      InvalidateRect(Page(), nullptr, TRUE);
      break;
    }
    case kAdvancedLayout: {
      // The gutters, in the unit the Layout tab shows them; the Default button follows what
      // the dialog left.
      CApiPrinterData* pd = GetPrinterData();
      AdvLayoutDlg2 dialog(AdvLayoutDlg2::UnitsFor(pd, pd ? pd->GetSetupData() : nullptr) != 0);
      (void)dialog.DoModal(Page(), m_pSettings, m_pCollection);
      CheckChanged();
      PanelLine(kAdvancedLayout);
      break;
    }
    case kPunchPosition: {
      if (!m_isClass3to5) break;
      StaplePosDlg dialog(ReadField(s, SETTINGS_FIELD(Punch)) & SB::PunchKindMask);
      // Only a result of 1 reapplies the finisher capabilities and repaints the punch picture.
      // UpdateWindow makes that repaint happen at once, before the panel line is refreshed.
      if (dialog.DoModal(Page(), m_pSettings, m_pCollection, Panel()) == 1) {
        ApplyFinisherCapabilities();
        if (m_separationShown && m_separationAvailable) RefreshSeparationGroup();
        RECT punch{};
        if (GetDlgItemClientRect(kPunchPicture, &punch, Page())) InvalidateRect(Page(), &punch, TRUE);
        UpdateWindow(Page());
        PanelLine(kPunchTypes);
      }
      // Cancel too: the settings may have differed from the printer's before the dialog.
      CheckChanged();
      break;
    }
    default:
      break;
  }
  // Stapling, separation, folds and the Default button all decide whether the job can still be
  // bound; the binding picture follows whichever command changed them.
  RECT binding{};
  if (GetDlgItemClientRect(kBindingPicture, &binding, Page())) InvalidateRect(Page(), &binding, TRUE);
  SyncPictureTips();
  CheckProfileUpdate();
}
