// The Publishing tab: the page filling, activation, refresh and leaving with the page list's
// check and the write-back, the rule that withholds the whole page, the pictures and the
// control helpers the other files share.
#include "tabs/publishing/PublishingTab.h"

#include "controlsets/RuleHelpers.h"
#include "fsmain/ApiCtrlSetCollection.h"
#include "fsmain/SettingsModel.h"
#include "fsmain/SettingsModelCovers.h"
#include "fsmain/SettingsModelPaper.h"
#include "panel/PanelDlg.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/ModulePrivateRecordsLayout.h"
#include "printerdata/PrinterCommonData.h"
#include "umuipt/ApiUIManager.h"
#include "win/commctrl.h"

namespace SB = SettingsBit;
namespace MB = modelrec::ModelBit;

namespace {

// Pairs of control id and text number for SetControlTexts. FillPage takes the row count from the
// array's size, so a row can be added here alone.
constexpr CAPIMainControlSet::ControlText kPublishingControlTexts[] = {
    {PublishingIds::kCover, 500},           {PublishingIds::kFrontCoverOnly, 501},
    {PublishingIds::kFrontAndBack, 502},    {PublishingIds::kCoverOptions, 1766},
    {PublishingIds::kFrontCoverFront, 1767}, {PublishingIds::kFrontCoverBack, 1768},
    {PublishingIds::kBackCoverBack, 1769},  {PublishingIds::kBackCoverFront, 1770},
    {PublishingIds::kCoverSourceLabel, 580}, {PublishingIds::kInsert, 505},
    {PublishingIds::kInsertFront, 518},     {PublishingIds::kInsertBack, 517},
    {PublishingIds::kPageListLabel, 507},   {PublishingIds::kInsertSourceLabel, 581},
    {PublishingIds::kTransparency, 509},    {PublishingIds::kPrintBacking, 510},
    {PublishingIds::kBackingSourceLabel, 582}, {PublishingIds::kReset, 5903}};

// The printer languages that print neither covers nor inserts (unless the model says they do).
bool LanguageWithoutSheets(uint8_t pdl) {
  namespace PL = PdlLanguage;
  // The exception for models that print these sheets isn't tested here. Refresh and
  // CheckAvailability each combine this answer with the PublishingLimited bit.
  return rules::OneOf(pdl, {PL::Pcl, PL::Pcl5e, PL::Zorbitalk, PL::Pdf});
}

// The drop-down width of the source lists by the primary language.
int DroppedWidth(uint16_t primary) {
  // Widths in pixels for CB_SETDROPPEDWIDTH, chosen by the low byte of the UI language. For 0x0C0A
  // that byte is 10, giving 190; for 0x0409 it is 9, which has no case and gives 110.
  switch (primary) {
    case 2: return 250;
    case 5: case 10: case 16: case 22: return 190;
    case 6: case 11: case 20: case 21: return 200;
    case 8: case 39: return 225;
    case 19: case 27: return 180;
    default: return 110;
  }
}

}  // namespace

// Controls.
void CControlSetPublishing::ShowItem(int id, bool show) {
  // A control that the page doesn't have is skipped, here and in Enable, so callers can walk their
  // id lists without checking each one.
  if (HWND control = Item(id)) ShowWindow(control, show ? SW_SHOW : SW_HIDE);
}
void CControlSetPublishing::Enable(int id, bool enable) {
  if (HWND control = Item(id)) EnableWindow(control, enable ? TRUE : FALSE);
}
void CControlSetPublishing::Check(int id, bool checked) {
  CheckDlgButton(Page(), id, checked ? BST_CHECKED : BST_UNCHECKED);
}
void CControlSetPublishing::SetEditText(int id, const std::string& text) {
  // Widens character by character, which is right for ASCII only. EditText returns nothing else.
  const std::u16string wide(text.begin(), text.end());
  SetDlgItemTextW(Page(), id, wide.c_str());
}
std::string CControlSetPublishing::EditText(int id, size_t limit) {
  std::u16string text(limit + 1, u'\0');
  // The count passed includes the terminating null, so at most limit characters are read and the
  // buffer needs limit + 1 places.
  const UINT n = GetDlgItemTextW(Page(), id, text.data(), static_cast<int>(limit + 1));
  std::string out;
  // The list is ASCII; any other character stays one that the filter and the parser refuse.
  for (UINT i = 0; i < n && i < limit; ++i) out.push_back(text[i] < 0x80 ? static_cast<char>(text[i]) : '?');
  return out;
}

DevmodePrivateRecord* CControlSetPublishing::Poster() {
  CApiPrinterData* pd = GetPrinterData();
  // Null when there is no printer data or no such record; SaveLayout hands the result on as it is.
  return pd ? pd->FindDevModeRecord(posterblock::kId, 0) : nullptr;
}

uint16_t CControlSetPublishing::DefaultMediaCode() const {
  // Asks for the media default whatever m_mediaSourcesUsed says, so no bin is needed and 0 is
  // passed.
  return publishing::DefaultSource(true, m_pModel, rules::PdlCode(m_pSetup), 0).code;
}

publishing::Source CControlSetPublishing::DefaultSource() {
  // LoadGroups comes here before UpdateGroups has filled the lists, so the bins have to be loaded
  // now.
  LoadSourceData();
  uint16_t firstBin = 0;  // no bin but the automatic selection: bin code 0
  // Takes the first bin in list order that isn't automatic selection: automatic, 3, 5 gives 3.
  for (const publishing::Bin& bin : m_bins)
    if (bin.code != publishing::kAutoSelectBin) {
      firstBin = bin.code;
      break;
    }
  return publishing::DefaultSource(m_mediaSourcesUsed, m_pModel, rules::PdlCode(m_pSetup), firstBin);
}

// Pages per sheet fixed by policy, or by the pages-per-sheet lock while the settings lock is
// in force.
bool CControlSetPublishing::PagesPerSheetHeld() const {
  return rules::On(S(), SB::PagesPerSheetForced) ||
         (ReadBit(m_pSetup, SetupUiFlag::LockPagesPerSheet) && ReadBit(m_pSetup, SetupUiFlag::SettingsLockInForce));
}

bool CControlSetPublishing::TransparencyMedia() const {
  return m_pDevMode && m_pDevMode->dmMediaType == publishing::kTransparencyMediaType;
}

// Overwrites the groups in m_st with what the settings hold, using the default source as the
// fallback passed to each load. UpdateGroups then works from m_st, so this has to run first;
// StoreGroups in OnKillActive goes the other way.
void CControlSetPublishing::LoadGroups() {
  const publishing::Source source = DefaultSource();
  publishing::LoadCovers(S(), source, &m_st);
  publishing::LoadInserts(S(), source, &m_st);
  publishing::LoadTransparencies(S(), source, &m_st);
}

void CControlSetPublishing::SaveLayout() { m_saved = publishing::SaveLayout(S(), Poster()); }

bool CControlSetPublishing::FillPage() {
  m_pPrinterData = GetPrinterData();
  if (!m_pPrinterData || !GetCommonData()) return false;
  // Lives until the method returns, so the control changes made while filling the page all fall
  // within it.
  const Loading loading(this);
  SaveLayout();
  SetControlTexts(Page(), kPublishingControlTexts,
                  static_cast<int>(sizeof kPublishingControlTexts / sizeof kPublishingControlTexts[0]), nullptr, 0);
  // An application's sheet has the reset button and may always use it. Elsewhere the button is
  // hidden further down.
  m_resetPresent = IsApplicationSheet();
  m_resetAllowed = m_resetPresent || m_pPrinterData->IsWriteAllowed();
  if (m_resetPresent) (void)SubclassPageButton(Item(kReset));
  if (!IsRightToLeftLanguage())
    for (int id : {kCover, kInsert, kTransparency}) AutoSizeDlgItem(Page(), id, 28);
  // Must be known before LoadGroups, which picks the default source by it, and before
  // UpdateGroups, which builds the lists from it.
  m_mediaSourcesUsed = publishing::MediaSourcesUsed(m_pModel, rules::PdlCode(m_pSetup));
  const int pictures[] = {kCoverPicture, kInsertPicture, kTransparencyPicture};
  // The areas are kept in page coordinates for InvalidatePictures. A picture that can't be
  // measured gets an empty rectangle, so nothing is repainted for it.
  for (size_t i = 0; i < m_pictureRects.size(); ++i)
    if (!GetDlgItemClientRect(pictures[i], &m_pictureRects[i], Page())) m_pictureRects[i] = RECT{};
  LoadGroups();
  UpdateGroups();
  for (int id : {kResetNote, kReset, kResetFrame})
    if (HWND control = Item(id)) MoveWindowBy(Page(), control, 0, 2);
  ShowItem(kResetFrame, false);
  if (m_resetPresent) {
    ShowItem(kReset, true);
    RefreshResetButton();
  } else {
    m_resetEnabled = false;
    ShowItem(kReset, false);
  }
  (void)CheckAvailability();
  // Comes after the steps that enable controls, since UpdateGroups and RefreshResetButton would
  // undo it.
  if (!m_pPrinterData->IsWriteAllowed()) DisableAllControls();
  // From here on FillSourceList returns at once, so this can't be set before UpdateGroups has
  // built the three lists.
  m_panelReady = true;
  SetListWidths();
  return true;
}

void CControlSetPublishing::SetListWidths() {
  const int width = DroppedWidth(m_wUiLanguage & 0xFF);
  for (int id : {kInsertSource, kCoverSource, kBackingSource})
    SendDlgItemMessageW(Page(), id, CB_SETDROPPEDWIDTH, static_cast<WPARAM>(width), 0);
}

// The button is usable only while the settings differ from the defaults; m_resetEnabled follows
// the control's state.
void CControlSetPublishing::RefreshResetButton() {
  if (!m_resetPresent) {
    ShowItem(kReset, false);
  } else if (IsSameAsDefaults()) {
    m_resetEnabled = false;
    Enable(kReset, false);
  } else if (m_resetAllowed) {
    m_resetEnabled = true;
    Enable(kReset, true);
  }
}

bool CControlSetPublishing::OnSetActive() {
  m_panelPainted = false;
  if (!IsInitialised() || !HoldRecords(true)) return false;
  m_pModel = m_pPrinterData->GetModelInfo();
  if (!m_pModel) return false;
  RecheckDuplex();
  MarkActiveTab();
  InstallSheetProc();
  {
    // This object covers only the inner block, so it is gone before the panel and the preview are
    // brought up to date.
    const Loading loading(this);
    // The settings may have changed while another page was active, so the groups are read afresh
    // and the controls set again from them.
    LoadGroups();
    UpdateGroups();
    RefreshResetButton();
    (void)CheckAvailability();
    if (!m_pPrinterData->IsWriteAllowed()) DisableAllControls();
    // Greys the three groups but leaves the reset button as RefreshResetButton set it, unlike
    // DisableAllControls. It has to follow UpdateGroups, which enables the group switches.
    if (rules::Model(m_pModel, MB::SecondLayoutTexts) && rules::On(S(), SB::MarkOptionOn)) DisableGroupControls();
    // Taken last, so the saved layout matches what the page shows on activation.
    SaveLayout();
  }
  FollowPanel();
  RefreshPreview(m_refreshPreview);
  InvalidatePictures();
  UpdateWindow(Page());
  if (Panel()) Panel()->UpdateAllLines();
  return true;
}

// Takes the record pointers again from the given printer data, then repairs settings that no
// longer fit the installed trays or the printer language. It works on the settings, not on
// controls; the page shows the result when OnSetActive loads the groups.
void CControlSetPublishing::Refresh(CApiPrinterData* printerData) {
  m_pPrinterData = printerData;
  if (!printerData) return;
  m_pDevMode = printerData->GetDevMode();
  m_pSettings = printerData->GetDriverSettings();
  m_pModel = printerData->GetModelInfo();
  m_pSetup = printerData->GetSetupData();
  CPrinterCommonData* common = GetCommonData();
  if (!common) return;
  DriverSettingsFields* s = S();
  if (!m_pDevMode || !s || !m_pModel || !m_pSetup) return;
  m_sourceDataLoaded = false;  // the installed trays may have changed
  LoadSourceData();
  if (!m_bins.empty()) {
    const uint16_t defaultIndex = ReadField(m_pModel, modelrec::Model::DefaultInputBinItem);
    // A default index beyond the list falls back to the first bin: with three bins and an index of
    // 5, m_bins[0].code is used.
    const uint16_t defaultBin = defaultIndex < m_bins.size() ? m_bins[defaultIndex].code : m_bins[0].code;
    // InputBinIndex is a position in m_bins, so it is checked against the size before the
    // installed mark is read.
    if (s->InputBinIndex >= m_bins.size() || !m_bins[s->InputBinIndex].installed) {
      settingsmodel::SetInputBin(s, defaultIndex);
      int16_t code = static_cast<int16_t>(defaultBin);
      const uint32_t* table = nullptr;
      // With reassignment on, the code for the devmode comes from the upper 16 bits of the table
      // entry: 0x01050002 gives 0x0105, which is 261. Without a table or a valid index the bin's
      // own code stays.
      if (ReadBit(m_pSetup, SetupFlag::BinReassignment) && common->GetBinReassignTable(&table) && table &&
          defaultIndex < m_bins.size())
        code = static_cast<int16_t>(table[defaultIndex] >> 16);
      // The devmode names the tray by code while the driver settings hold its index, so both are
      // changed together.
      m_pDevMode->dmDefaultSource = code;
    }
    // A tray that is no longer installed gives the groups' sheets from the model's default
    // tray; its code, not its place in the list, as the groups store trays by code.
    publishing::ReplaceUninstalledTrays(m_bins, defaultBin, s);
  }
  const uint8_t pdl = rules::PdlCode(m_pSetup);
  const bool sheetsPrinted = rules::Model(m_pModel, MB::PublishingLimited);
  // Pdf drops the inserts on every model. The other languages, and manual duplex on models that
  // have it, drop them only when the model bit is off.
  if (pdl == PdlLanguage::Pdf ||
      (!sheetsPrinted && (LanguageWithoutSheets(pdl) ||
                          (rules::Model(m_pModel, MB::ManualDuplex) && rules::On(s, SB::ManualDuplex)))))
    settingsmodel::DropInserts(s);
  // OnSetActive passes this on to RefreshPreview the next time the page is shown.
  m_refreshPreview = true;
}

// Covers, inserts and interleaving need the pages in their natural order and a printer
// language that prints them.
bool CControlSetPublishing::CheckAvailability() {
  // Returns false after disabling the page itself, so FillPage and OnSetActive can ignore the
  // result. It only greys controls and has to run after UpdateGroups, which would enable them
  // again.
  const DriverSettingsFields* s = S();
  if (!rules::On(s, SB::BinWithoutReverse)) {
    bool reversed = rules::On(s, SB::ReverseOrder);
    // For this output bin flag FaceUpReverseOff inverts the order. With ReverseOrder on and the
    // bit set, reversed becomes false and the page stays usable; with ReverseOrder off and the bit
    // set, it becomes true and the page is disabled.
    if (rules::On(s, SB::OutputBinFlag5) && !rules::Model(m_pModel, MB::FaceUpAlwaysReversed))
      reversed = reversed != ReadBit(m_pSetup, SetupFlag::FaceUpReverseOff);
    if (reversed) {
      DisableAllControls();
      return false;
    }
  }
  // The model bit lifts the language and manual duplex limits below, but not the page order test
  // above.
  if (rules::Model(m_pModel, MB::PublishingLimited)) return true;
  if (LanguageWithoutSheets(rules::PdlCode(m_pSetup)) ||
      (rules::Model(m_pModel, MB::ManualDuplex) && rules::On(s, SB::ManualDuplex))) {
    DisableAllControls();
    return false;
  }
  return true;
}

// Greys the groups without changing m_st or the checks, so the stored choices stay visible.
// DisableCover, DisableInsert and DisableTransparency turn their groups off instead.
void CControlSetPublishing::DisableGroupControls() {
  Enable(kCover, false);
  m_greyed[kCovers] = true;
  for (int id : {kFrontCoverOnly, kFrontAndBack, kCoverOptions, kFrontCoverFront, kFrontCoverBack, kBackCoverFront,
                 kBackCoverBack, kCoverSourceLabel, kCoverSource, kCoverFrame})
    Enable(id, false);
  Enable(kInsert, false);
  m_greyed[kInserts] = true;
  for (int id : {kInsertFront, kInsertBack, kPageListLabel, kPageList, kInsertSourceLabel, kInsertSource, kInsertFrame})
    Enable(id, false);
  Enable(kTransparency, false);
  m_greyed[kTransparencies] = true;
  for (int id : {kPrintBacking, kBackingSourceLabel, kBackingSource, kTransparencyFrame, kResetFrame}) Enable(id, false);
}

void CControlSetPublishing::DisableAllControls() {
  m_resetEnabled = false;
  DisableGroupControls();
  if (m_resetPresent)
    Enable(kReset, false);
  else
    ShowItem(kReset, false);
}

void CControlSetPublishing::PaintPictures(HDC dc) {
  // The grey picture needs a group that is both off and greyed. Covers that are on but locked keep
  // the normal picture.
  PaintPagePicture(dc, kCoverPicture, !m_st.coverOn && m_greyed[kCovers] ? kCoverPictureGrey : kCoverPictureOn);
  PaintPagePicture(dc, kInsertPicture, !m_st.insertOn && m_greyed[kInserts] ? kInsertPictureGrey : kInsertPictureOn);
  // Without the transparency media UpdateGroups hides the group's controls, so its picture isn't
  // drawn either.
  if (m_transparencyMediaFound)
    PaintPagePicture(dc, kTransparencyPicture,
                     !m_st.transparencyOn && m_greyed[kTransparencies] ? kTransparencyPictureGrey : kTransparencyPictureOn);
}

void CControlSetPublishing::InvalidatePictures() {
  for (const RECT& r : m_pictureRects) InvalidateRect(Page(), &r, TRUE);
}

INT_PTR CControlSetPublishing::OnPageMessage(UINT message, WPARAM, LPARAM) {
  if (message != WM_PAINT) return 0;
  PAINTSTRUCT paint{};
  // BeginPaint and EndPaint have to be paired. BeginPaint also validates the update region;
  // without it Windows would keep sending WM_PAINT.
  HDC dc = BeginPaint(Page(), &paint);
  if (dc) PaintPictures(dc);
  EndPaint(Page(), &paint);
  m_panelPainted = true;
  return 1;
}

// The page list's check as the page is left: a list that selects no page or names a wrong
// entry shows its warning, naming the entry, and keeps no pages.
bool CControlSetPublishing::ValidatePageInsert() {
  // The switch is taken from the settings again, and a page list left while inserts are off is not
  // checked.
  m_st.insertOn = rules::On(S(), SB::PageInsertsOn);
  if (!m_st.insertOn) return true;
  const bool bothSides = m_st.frontCoverPrintFront && m_st.frontCoverPrintBack;
  const publishing::PageListResult parsed = publishing::ParsePageList(EditText(kPageList, publishing::kPageListLimit), bothSides);
  // Emptied before the result is looked at, so a refused list leaves no pages from an earlier good
  // one.
  m_st.insertPages = {};
  if (parsed.code == publishing::PageListCode::kGood) {
    m_st.insertPages = parsed.pages;
    return true;
  }
  WCHAR text[400] = {}, caption[400] = {};
  (void)m_pPrinterData->LoadString(publishing::WarningString(parsed.code), text, 400, nullptr, false);
  (void)m_pPrinterData->LoadString(kTitle, caption, 400, nullptr, false);
  const std::u16string shown = publishing::WarningText(std::u16string(text), parsed.entry);
  (void)MessageBoxW(Page(), shown.c_str(), caption, MB_OK | MB_ICONEXCLAMATION);
  return false;
}

// Returning false keeps the page open. The list is checked before StoreGroups, so a refused list
// writes none of the groups to the settings.
bool CControlSetPublishing::OnKillActive() {
  m_panelPainted = false;
  DriverSettingsFields* s = S();
  if (!IsInitialised() || !s || !m_pSetup) {
    // Undoes InstallSheetProc from OnSetActive even when there is nothing to store. When the list
    // is refused it stays in place, because the page remains active.
    RemoveSheetProc();
    return true;
  }
  CApiUIManager* owner = GetCollection() ? GetCollection()->GetUIManager() : nullptr;
  if (!ValidatePageInsert()) {
    if (HWND edit = Item(kPageList)) SetFocus(edit);
    // The range 0 to -1 selects the whole text, so typing replaces the refused list.
    SendDlgItemMessageW(Page(), kPageList, EM_SETSEL, 0, -1);
    if (owner) owner->SetSheetFlag(1);
    return false;
  }
  // The groups are stored first, because the two calls after this work on the settings and have to
  // see the new choices.
  publishing::StoreGroups(m_st, s);
  ApplyConstraints();
  AdjustInsertFlags(m_pSetup, s, false);
  // Resets the flag that a refused list sets to 1.
  if (owner) owner->SetSheetFlag(0);
  RemoveSheetProc();
  return true;
}
