// The Publishing tab's control states: which of the three groups can be used beside the
// booklet, duplex, pages per sheet and the media type, which of their choices are enabled,
// the values the choices take back when enabled again, and the source lists.
#include "controlsets/RuleHelpers.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/PrinterCommonData.h"
#include "tabs/publishing/PublishingTab.h"
#include "win/commctrl.h"

namespace SB = SettingsBit;
namespace MB = modelrec::ModelBit;

namespace {
// Matched against the low byte of m_wUiLanguage in FillSourceList. In that language a media entry
// shows its plain name, without the automatic-selection text around it.
constexpr uint16_t kLanguageMediaNameAlone = 25;
}  // namespace

// A tray counts as able to take both sides, so only a media source can give true here. The answer
// comes from m_media, so LoadSourceData has to have run before a media source is judged.
bool CControlSetPublishing::SourceNotDuplex(const publishing::Source& source) const {
  return !source.isTray && !publishing::IsMediaDuplexCapable(m_media, source.code);
}

// ---- Covers ----

void CControlSetPublishing::EnableCoverCheck() {
  Enable(kCover, true);
  m_greyed[kCovers] = false;
  Check(kCover, m_st.coverOn);
  // With covers off, only the switch itself is made usable. The controls below it keep the state
  // they already have.
  if (!m_st.coverOn) return;
  EnableCoverControls();
  // Has to follow EnableCoverControls, which brings back the remembered sides and enables their
  // boxes. In the other order a one-sided media would end up with its second sides offered again.
  if (SourceNotDuplex(m_st.coverSource)) ClearCoverSecondSides();
}

// Takes the live cover values back from m_st.remembered and then sets the controls from them.
// DisableCoverControls clears the live values without touching the remembered ones, so the choice
// survives the switch being turned off and on.
void CControlSetPublishing::EnableCoverControls() {
  for (int id : {kCoverPicture, kCoverSourceLabel, kCoverSource}) Enable(id, true);
  const auto& r = m_st.remembered;
  m_st.frontCoverOnly = r.frontCoverOnly;
  m_st.frontAndBackCovers = r.frontAndBackCovers;
  m_st.frontCoverPrintFront = r.frontCoverPrintFront;
  m_st.frontCoverPrintBack = r.frontCoverPrintBack;
  m_st.backCoverPrintBack = r.backCoverPrintBack;
  m_st.backCoverPrintFront = r.backCoverPrintFront;
  // Only the two kind controls are forced for a booklet. m_st.frontAndBackCovers and the
  // remembered kind stay as chosen, so the earlier kind shows again when this runs without a
  // booklet.
  if (rules::On(S(), SB::BookletOn)) {
    // A booklet's cover wraps it: front and back, whatever kind was chosen.
    Enable(kFrontAndBack, true);
    Enable(kFrontCoverOnly, false);
    Check(kFrontCoverOnly, false);
    Check(kFrontAndBack, true);
    Enable(kCoverOptions, true);
    EnableFrontCoverOptions();
    EnableBackCoverOptions();
    return;
  }
  for (int id : {kFrontAndBack, kFrontCoverOnly, kCoverOptions}) Enable(id, true);
  EnableFrontCoverOptions();
  // A front cover alone has no back cover sheet, so its two side boxes are cleared and greyed.
  // Their remembered values stay for a later change to front and back.
  if (m_st.frontAndBackCovers) {
    EnableBackCoverOptions();
  } else {
    DisableBackCoverOptions();
  }
  // Both checks come from the one flag, so exactly one kind is marked even if neither was
  // remembered: with both remembered values false, front cover only is the one shown.
  Check(kFrontAndBack, m_st.frontAndBackCovers);
  Check(kFrontCoverOnly, !m_st.frontAndBackCovers);
}

// Clears the live kind and sides but saves nothing to m_st.remembered, unlike the matching insert
// and transparency methods. Changes to the cover choices therefore have to reach the remembered
// values before this runs.
void CControlSetPublishing::DisableCoverControls() {
  Enable(kCoverPicture, false);
  m_st.frontCoverOnly = m_st.frontAndBackCovers = false;
  Check(kFrontCoverOnly, false);
  Check(kFrontAndBack, false);
  for (int id : {kFrontCoverOnly, kFrontAndBack, kCoverOptions}) Enable(id, false);
  DisableFrontCoverOptions();
  DisableBackCoverOptions();
  Enable(kCoverSourceLabel, false);
  Enable(kCoverSource, false);
}

// Turns covers off as well as greying them. PaintPictures needs both coverOn false and the
// m_greyed mark before it draws the grey picture, so both are set here.
void CControlSetPublishing::DisableCover() {
  m_st.coverOn = false;
  Check(kCover, false);
  Enable(kCover, false);
  m_greyed[kCovers] = true;
  DisableCoverControls();
}

// The sheet's second side is printed only in duplex (a booklet is printed on both sides).
void CControlSetPublishing::EnableFrontCoverOptions() {
  auto& r = m_st.remembered;
  m_st.frontCoverPrintFront = r.frontCoverPrintFront;
  m_st.frontCoverPrintBack = r.frontCoverPrintBack;
  const bool twoSided = rules::On(S(), SB::BookletOn) || rules::On(S(), SB::DuplexOn);
  // Without a second side the remembered value is dropped too. For example, with the back side
  // remembered as printed and duplex off, both values become false, and turning duplex on later
  // shows the box enabled but unchecked.
  if (!twoSided) m_st.frontCoverPrintBack = r.frontCoverPrintBack = false;
  Enable(kFrontCoverFront, true);
  Enable(kFrontCoverBack, twoSided);
  Check(kFrontCoverFront, m_st.frontCoverPrintFront);
  Check(kFrontCoverBack, m_st.frontCoverPrintBack);
}

// Only the live values go. EnableFrontCoverOptions reads the remembered ones when the boxes become
// usable again.
void CControlSetPublishing::DisableFrontCoverOptions() {
  m_st.frontCoverPrintFront = m_st.frontCoverPrintBack = false;
  for (int id : {kFrontCoverFront, kFrontCoverBack}) {
    Enable(id, false);
    Check(id, false);
  }
}

// Mirrors the front cover: here the back of the sheet is the side that needs duplex or a booklet,
// while the front stays usable in one-sided printing.
void CControlSetPublishing::EnableBackCoverOptions() {
  auto& r = m_st.remembered;
  m_st.backCoverPrintBack = r.backCoverPrintBack;
  m_st.backCoverPrintFront = r.backCoverPrintFront;
  const bool twoSided = rules::On(S(), SB::BookletOn) || rules::On(S(), SB::DuplexOn);
  if (!twoSided) m_st.backCoverPrintBack = r.backCoverPrintBack = false;
  Enable(kBackCoverBack, twoSided);
  Enable(kBackCoverFront, true);
  Check(kBackCoverBack, m_st.backCoverPrintBack);
  Check(kBackCoverFront, m_st.backCoverPrintFront);
}

void CControlSetPublishing::DisableBackCoverOptions() {
  m_st.backCoverPrintBack = m_st.backCoverPrintFront = false;
  for (int id : {kBackCoverBack, kBackCoverFront}) {
    Enable(id, false);
    Check(id, false);
  }
}

// A cover media that takes one printed side: the sides inside the job are not printed.
void CControlSetPublishing::ClearCoverSecondSides() {
  // Which back cover side faces inward depends on the booklet. In a booklet the cover is one sheet
  // around the job, so the front cover's back and the back cover's front share its inner side.
  // Otherwise the back cover is its own sheet and loses its back.
  const bool booklet = rules::On(S(), SB::BookletOn);
  // The remembered sides are left alone, so EnableCoverControls can bring them back once a source
  // that takes two sides is chosen.
  m_st.frontCoverPrintBack = false;
  if (booklet)
    m_st.backCoverPrintFront = false;
  else
    m_st.backCoverPrintBack = false;
  for (int id : {kFrontCoverBack, booklet ? kBackCoverFront : kBackCoverBack}) {
    Check(id, false);
    Enable(id, false);
  }
}

// ---- Page inserts ----

void CControlSetPublishing::EnableInsertCheck() {
  Enable(kInsert, true);
  m_greyed[kInserts] = false;
  Check(kInsert, m_st.insertOn);
  if (!m_st.insertOn) return;
  EnableInsertControls();
  // Runs after EnableInsertControls, because in duplex that call enables the back box and restores
  // its check, which a one-sided media must not keep.
  if (SourceNotDuplex(m_st.insertSource)) DisableInsertBackOption();
}

void CControlSetPublishing::EnableInsertControls() {
  for (int id : {kInsertPicture, kPageListLabel, kPageList, kInsertSourceLabel, kInsertSource}) Enable(id, true);
  auto& r = m_st.remembered;
  if (rules::On(S(), SB::BookletOn)) {
    // A booklet clears the remembered sides along with the live ones, so when the booklet is
    // turned off neither side comes back checked.
    m_st.insertPrintFront = m_st.insertPrintBack = r.insertPrintFront = r.insertPrintBack = false;
    for (int id : {kInsertFront, kInsertBack}) {
      Check(id, false);
      Enable(id, false);
    }
  } else if (rules::On(S(), SB::DuplexOn)) {
    m_st.insertPrintFront = r.insertPrintFront;
    m_st.insertPrintBack = r.insertPrintBack;
    Check(kInsertFront, m_st.insertPrintFront);
    Check(kInsertBack, m_st.insertPrintBack);
    Enable(kInsertFront, true);
    Enable(kInsertBack, true);
  } else {
    m_st.insertPrintFront = r.insertPrintFront;
    Check(kInsertFront, m_st.insertPrintFront);
    Enable(kInsertFront, true);
    DisableInsertBackOption();
    // DisableInsertBackOption clears only the live value. Without this line the old check would
    // return as soon as duplex is turned on.
    r.insertPrintBack = false;
  }
}

// Leaves m_st.remembered.insertPrintBack alone, so each caller decides whether the choice is only
// suspended, as for a one-sided media, or dropped, as in one-sided printing.
void CControlSetPublishing::DisableInsertBackOption() {
  m_st.insertPrintBack = false;
  Check(kInsertBack, false);
  Enable(kInsertBack, false);
}

void CControlSetPublishing::DisableInsert() {
  m_st.insertOn = false;
  Check(kInsert, false);
  Enable(kInsert, false);
  m_greyed[kInserts] = true;
  DisableInsertControls();
}

void CControlSetPublishing::DisableInsertControls() {
  Enable(kInsertPicture, false);
  auto& r = m_st.remembered;
  // The sides have to be saved before the next statements clear them, since EnableInsertControls
  // restores from these values.
  r.insertPrintFront = m_st.insertPrintFront;
  r.insertPrintBack = m_st.insertPrintBack;
  m_st.insertPrintFront = m_st.insertPrintBack = false;
  for (int id : {kInsertFront, kInsertBack}) {
    Check(id, false);
    Enable(id, false);
  }
  for (int id : {kPageListLabel, kPageList, kInsertSourceLabel, kInsertSource}) Enable(id, false);
  SetDlgItemTextW(Page(), kPageList, u"");  // its change notification empties the page list
  m_st.pageListText.clear();
}

// ---- Transparency interleaving ----

void CControlSetPublishing::EnableTransparencyCheck() {
  Enable(kTransparency, true);
  m_greyed[kTransparencies] = false;
  if (m_st.transparencyOn) EnableTransparencyControls();
}

void CControlSetPublishing::EnableTransparencyControls() {
  for (int id : {kTransparencyPicture, kBackingSourceLabel, kBackingSource}) Enable(id, true);
  m_st.printBacking = m_st.remembered.printBacking;
  Check(kPrintBacking, m_st.printBacking);
  Enable(kPrintBacking, true);
}

void CControlSetPublishing::DisableTransparency() {
  m_st.transparencyOn = false;
  Check(kTransparency, false);
  Enable(kTransparency, false);
  m_greyed[kTransparencies] = true;
  DisableTransparencyControls();
}

void CControlSetPublishing::DisableTransparencyControls() {
  // Saved before the live value is cleared; EnableTransparencyControls reads it back when
  // interleaving is turned on again.
  m_st.remembered.printBacking = m_st.printBacking;
  m_st.printBacking = false;
  Check(kPrintBacking, false);
  Enable(kPrintBacking, false);
  for (int id : {kTransparencyPicture, kBackingSourceLabel, kBackingSource}) Enable(id, false);
}

// Turns interleaving off before hiding its controls, so a group that can't be seen doesn't stay
// switched on in m_st.
void CControlSetPublishing::HideTransparencyGroup() {
  DisableTransparency();
  for (int id : {kTransparency, kTransparencyFrame, kPrintBacking, kTransparencyPicture, kBackingSourceLabel, kBackingSource})
    ShowItem(id, false);
}

// ---- The groups together ----

// Each group's source is first the one its list shows (a stored source the list lacks becomes
// the list's first entry), so that the sides it can print are judged by that source.
void CControlSetPublishing::CoverGroupStep() {
  FillSourceList(kCovers);
  SelectSource(kCovers);
  Enable(kCover, true);
  m_greyed[kCovers] = false;
  Check(kCover, m_st.coverOn);
  if (m_st.coverOn) {
    EnableCoverControls();
    if (SourceNotDuplex(m_st.coverSource)) ClearCoverSecondSides();
  } else {
    DisableCoverControls();
  }
}

void CControlSetPublishing::InsertGroupStep() {
  FillSourceList(kInserts);
  SelectSource(kInserts);
  Enable(kInsert, true);
  m_greyed[kInserts] = false;
  Check(kInsert, m_st.insertOn);
  // Copied first because DisableInsertControls empties both the edit box and pageListText. With
  // inserts on, this text is written back to the box; with them off, the list ends up empty.
  const std::string text = m_st.pageListText;
  if (m_st.insertOn) {
    EnableInsertControls();
    if (SourceNotDuplex(m_st.insertSource)) DisableInsertBackOption();
  } else {
    DisableInsertControls();
  }
  m_st.pageListText = m_st.insertOn ? text : std::string();
  SetEditText(kPageList, m_st.pageListText);
}

// Brings the three groups in line with m_st and the settings. The order matters: covers and
// inserts are set up first, then interleaving may turn them off, and a held pages-per-sheet value
// is applied last, so no later step enables what an earlier one ruled out.
void CControlSetPublishing::UpdateGroups() {
  const DriverSettingsFields* s = S();
  publishing::GroupFacts facts;
  facts.booklet = rules::On(s, SB::BookletOn);
  facts.duplex = rules::On(s, SB::DuplexOn);
  facts.mediaTypesOffered = rules::Model(m_pModel, MB::MediaTypesOffered);
  facts.transparencyMedia = TransparencyMedia();
  facts.pagesPerSheetHeld = PagesPerSheetHeld();
  facts.pagesPerSheet = s->NupPages;
  facts.policyPagesPerSheet = s->PolicyNupPages;
  // The switches are read before the steps below run, as those steps can turn them off in m_st.
  facts.coverOn = m_st.coverOn;
  facts.insertOn = m_st.insertOn;
  facts.transparencyOn = m_st.transparencyOn;
  const publishing::GroupsUsable usable = publishing::UsableGroups(facts);
  const bool booklet = facts.booklet;
  // True when the user can't change pages per sheet and it isn't 1. A held value of 2 takes covers
  // and inserts away at the end of this method, while a held value of 1 changes nothing.
  const bool heldAboveOne = facts.pagesPerSheetHeld && facts.pagesPerSheet != 1;
  CoverGroupStep();
  if (booklet) {
    DisableInsert();
    SetEditText(kPageList, m_st.pageListText);
    // The list is filled even though a booklet rules inserts out. FillSourceList does nothing once
    // the page is ready, so a page first opened with a booklet would otherwise have an empty
    // insert list after the booklet is turned off.
    FillSourceList(kInserts);
    SelectSource(kInserts);
  } else {
    InsertGroupStep();
  }
  if (!usable.transparency) {
    DisableTransparency();
  } else {
    Enable(kTransparency, true);
    m_greyed[kTransparencies] = false;
    Check(kTransparency, m_st.transparencyOn);
    if (m_st.transparencyOn) {
      EnableTransparencyControls();
      // Interleaving excludes the other two groups. This has to come after their own steps, which
      // would make their switches usable again.
      DisableCover();
      DisableInsert();
    } else {
      DisableTransparencyControls();
    }
  }
  FillSourceList(kTransparencies);
  SelectSource(kTransparencies);
  // With media as sources, the group is shown only if the transparency type is among them. If
  // m_media is empty neither branch runs and the group stays as it is; with trays as sources the
  // flag's present value decides.
  if (m_mediaSourcesUsed && !m_media.empty()) {
    for (const publishing::Media& m : m_media)
      if (m.code == publishing::kTransparencyMediaType) m_transparencyMediaFound = true;
    if (!m_transparencyMediaFound) HideTransparencyGroup();
  } else if (!m_mediaSourcesUsed && !m_transparencyMediaFound) {
    HideTransparencyGroup();
  }
  // Covers are only greyed here and keep coverOn and their checks, while inserts are really turned
  // off. A booklet is exempt.
  if (heldAboveOne && !booklet) {
    Enable(kCover, false);
    m_greyed[kCovers] = true;
    for (int id : {kCoverPicture, kFrontCoverOnly, kFrontAndBack, kCoverOptions, kFrontCoverFront, kFrontCoverBack,
                   kBackCoverBack, kBackCoverFront, kCoverSourceLabel, kCoverSource})
      Enable(id, false);
    DisableInsert();
  }
}

// ---- The source lists ----

void CControlSetPublishing::LoadSourceData() {
  // Loads once and then reuses m_bins and m_media. Refresh resets the flag when the bins have to
  // be read again.
  if (m_sourceDataLoaded) return;
  CPrinterCommonData* common = GetCommonData();
  // Returns before the flag is set, so a later call tries again once the common data is there.
  if (!common) return;
  m_sourceDataLoaded = true;
  // A reload after Refresh would otherwise append a second copy of every entry.
  m_bins.clear();
  m_media.clear();
  InstallItem* bins = nullptr;
  int binCount = 0;
  if (common->GetInputBins(&bins, &binCount) && bins) {
    (void)common->SetMediaSourceInstallFlag(bins, binCount, ReadField(m_pSetup, SetupField::InstalledOptions));
    // The order of the bins is kept, because Refresh uses InputBinIndex and the model's default
    // index as positions in m_bins.
    for (int i = 0; i < binCount; ++i) {
      const ModelCapabilityRecord* r = bins[i].record;
      // A bin that names no media type feeds every one (the model data leaves the mask out
      // where the bin takes them all), as the paper tab reads it.
      uint32_t mask = modelrec::Value(r, modelrec::InputBin::MediaMask);
      if (mask == 0) mask = ~0u;
      m_bins.push_back({modelrec::Value(r, modelrec::InputBin::Value), modelrec::Value(r, modelrec::InputBin::StringId),
                        mask, bins[i].flag != 0});
    }
  }
  MediaTypeCopy* media = nullptr;
  int mediaCount = 0;
  if (common->GetMediaTypes(&media, &mediaCount) && media)
    for (int j = 0; j < mediaCount; ++j) {
      const uint8_t* m = media[j].bytes;
      m_media.push_back({ReadField(m, modelrec::MediaType::Value), ReadField(m, modelrec::MediaType::StringId),
                         ReadField(m, modelrec::MediaType::DuplexAllowed) != 0});
    }
}

// The lists are built once, while the page is filled; later only their selection changes.
void CControlSetPublishing::FillSourceList(GroupIndex group) {
  if (m_panelReady) return;
  // Indexed by GroupIndex, so the order has to be covers, inserts, transparencies, as in
  // SelectSource.
  static constexpr int kListIds[] = {kCoverSource, kInsertSource, kBackingSource};
  LoadSourceData();
  auto& list = m_lists[group];
  list = publishing::BuildSourceList(m_bins, m_media, m_mediaSourcesUsed, rules::PdlCode(m_pSetup), group == kTransparencies);
  HWND combo = Item(kListIds[group]);
  if (!combo) return;
  // UpdateGroups can run more than once before the page is ready; emptying the box first keeps
  // entries from doubling.
  SendMessageW(combo, CB_RESETCONTENT, 0, 0);
  WCHAR autoText[400] = {};
  (void)m_pPrinterData->LoadString(kAutoSelectText, autoText, 400, nullptr, false);
  const bool nameAlone = (m_wUiLanguage & 0xFF) == kLanguageMediaNameAlone;
  for (const publishing::SourceEntry& entry : list) {
    WCHAR name[400] = {};
    (void)m_pPrinterData->LoadString(entry.nameId, name, 400, nullptr, false);
    std::u16string text = name;
    // A media entry means automatic selection by type, so its name goes in parentheses after the
    // automatic-selection text, in the pattern "Auto (Plain)".
    if (entry.isMedia && !nameAlone) text = std::u16string(autoText) + u" (" + name + u")";
    const LRESULT at = SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    // A negative result means the string was not added, so there is no item to mark. The item data
    // holds the source code in the upper 16 bits and the place below it: code 8 at place 3 gives
    // 0x00080003.
    if (at >= 0)
      SendMessageW(combo, CB_SETITEMDATA, static_cast<WPARAM>(at),
                   static_cast<LPARAM>((static_cast<uint32_t>(entry.code) << 16) | entry.place));
  }
}

void CControlSetPublishing::SelectSource(GroupIndex group) {
  static constexpr int kListIds[] = {kCoverSource, kInsertSource, kBackingSource};
  publishing::Source* source[] = {&m_st.coverSource, &m_st.insertSource, &m_st.transparencySource};
  // The source is passed by address so that a stored source missing from the list is also
  // corrected in m_st, not just in the box.
  const int at = publishing::SelectSource(m_lists[group], source[group]);
  // The position in m_lists serves as the combo box index, so the box has to keep the entries in
  // the order FillSourceList adds them.
  if (at >= 0) SendDlgItemMessageW(Page(), kListIds[group], CB_SETCURSEL, static_cast<WPARAM>(at), 0);
}
