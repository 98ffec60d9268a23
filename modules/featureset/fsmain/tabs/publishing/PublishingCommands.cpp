// The Publishing tab's commands: the three switches with what they do to the other groups, to
// pages per sheet and to the poster; the cover kind, the printed sides and the sources; the
// page list's typing filter; and the reset to the printer's defaults.
#include "controlsets/RuleHelpers.h"
#include "fsmain/SettingsModel.h"
#include "panel/PanelDlg.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/ModulePrivateRecordsLayout.h"
#include "tabs/publishing/PublishingTab.h"
#include "win/commctrl.h"

namespace SB = SettingsBit;
namespace MB = modelrec::ModelBit;

namespace {
// ResetToDefaults stores this page order together with a pages-per-sheet count of 1.
constexpr uint16_t kOnePagePerSheetOrder = 12;
}  // namespace

// Does nothing on a sheet without the reset button. Elsewhere each command that alters a setting
// ends up here, and the button stays enabled until ResetToDefaults turns it off again.
void CControlSetPublishing::MarkChanged() {
  if (!m_resetPresent) return;
  m_resetEnabled = true;
  Enable(kReset, true);
}

// Skipped until the panel has been painted once, so early notifications do not touch a profile
// line that is not on screen yet.
void CControlSetPublishing::ProfileLine() {
  if (m_panelPainted && Panel()) Panel()->UpdateProfileName(false);
}

// Pushes the stored layout to the panel; false means there is no created panel to tell. The three
// switch ids are handled alike, which is why callers pass kCover whichever group changed. The
// values come from the settings and m_st, so both must be up to date before the call.
bool CControlSetPublishing::UpdatePanelFor(int controlId) {
  CPanelDlg* panel = Panel();
  if (!panel || !panel->IsCreated()) return false;
  if (controlId == kTransparency || controlId == kCover || controlId == kInsert) {
    const DriverSettingsFields* s = S();
    panel->SetNup(s->NupPages, nullptr);
    panel->SetPosterLine(settingsmodel::PosterLayout(Poster()));
    // One group that is on is enough to show collate on. With inserts on and the Collate bit off,
    // the panel still gets true.
    const bool extraSheets = m_st.coverOn || m_st.insertOn || m_st.transparencyOn;
    panel->SetCollate(extraSheets || rules::On(s, SB::Collate), nullptr);
    (void)panel->RefreshProfileState();
  }
  return true;
}

// A group switched on: one page per sheet and no poster, the panel told.
void CControlSetPublishing::MakeRoom() {
  // The settings are changed first because UpdatePanelFor reads them back. The caller must already
  // have flipped its switch in m_st, or the panel's collate would follow the old state.
  publishing::MakeRoomForSheets(S(), Poster());
  (void)UpdatePanelFor(kCover);
}

// The last group switched off: the pages per sheet and the poster as the activation found
// them (the poster on again when that layout is one).
void CControlSetPublishing::RestoreLayout() { publishing::RestoreLayout(m_saved, S(), Poster()); }

// Puts a group's source back to the default in three steps that depend on their order: the default
// media goes into the settings, the group's state is loaded from them, and the list is made to
// show that state.
void CControlSetPublishing::ResetSource(GroupIndex group) {
  // Indexed by GroupIndex, so the entries must stay in the order of its values.
  static constexpr publishing::Group kGroups[] = {publishing::Group::kCovers, publishing::Group::kInserts,
                                                  publishing::Group::kTransparencies};
  DriverSettingsFields* s = S();
  const uint16_t media = DefaultMediaCode();
  publishing::ResetSource(kGroups[group], media, s);
  const publishing::Source fallback = DefaultSource();
  switch (group) {
    case kCovers:
      publishing::LoadCovers(s, fallback, &m_st);
      break;
    case kInserts:
      publishing::LoadInserts(s, fallback, &m_st);
      // Read after LoadInserts, which is handed the whole state, so that the state ends up with
      // what the edit shows.
      m_st.pageListText = EditText(kPageList, publishing::kPageListLimit);  // the edit was emptied
      break;
    case kTransparencies:
      publishing::LoadTransparencies(s, fallback, &m_st);
      m_st.remembered.printBacking = false;
      break;
  }
  SelectSource(group);
}

// Switching on closes the transparency group and frees the layout. Switching off gives both back
// only as far as the settings and the insert group allow.
void CControlSetPublishing::OnCoverSwitch() {
  DriverSettingsFields* s = S();
  m_st.coverOn = !m_st.coverOn;
  if (m_st.coverOn) {
    EnableCoverControls();
    // Must follow EnableCoverControls, which works on the same controls: a source that cannot be
    // printed on both sides loses the second sides again.
    if (SourceNotDuplex(m_st.coverSource)) ClearCoverSecondSides();
    DisableTransparency();
    MakeRoom();
  } else {
    DisableCoverControls();
    // Transparencies are offered again only with booklet and duplex off, a model that offers media
    // types, transparency media at hand and no inserts. One failed condition keeps the group
    // closed.
    if (rules::On(s, SB::BookletOn) || rules::On(s, SB::DuplexOn) || !rules::Model(m_pModel, MB::MediaTypesOffered) ||
        !TransparencyMedia() || m_st.insertOn)
      DisableTransparency();
    else
      EnableTransparencyCheck();
    // Covers and inserts can be on together and share one saved layout, so only the last of the
    // two to go off restores it. With inserts still on, the sheet stays at one page.
    if (!m_st.insertOn) RestoreLayout();
    (void)UpdatePanelFor(kCover);
    ResetSource(kCovers);
    // ResetSource has just loaded the cover state anew; the switch is set off after it, whatever
    // the load put there.
    m_st.coverOn = false;
  }
  MarkChanged();
  // The other groups may have been opened or closed above, so their pictures are redrawn.
  // UpdateWindow paints them at once, before the profile line is refreshed.
  InvalidateRect(Page(), &m_pictureRects[kInserts], TRUE);
  InvalidateRect(Page(), &m_pictureRects[kTransparencies], TRUE);
  UpdateWindow(Page());
  ProfileLine();
}

// Mirrors OnCoverSwitch, with the roles of covers and inserts exchanged, and writes the switch to
// the settings before anything else reads them.
void CControlSetPublishing::OnInsertSwitch() {
  DriverSettingsFields* s = S();
  m_st.insertOn = !m_st.insertOn;
  publishing::SetInsertsOn(s, m_st.insertOn);
  if (m_st.insertOn) {
    EnableInsertControls();
    if (SourceNotDuplex(m_st.insertSource)) DisableInsertBackOption();
    DisableTransparency();
    MakeRoom();
  } else {
    DisableInsertControls();
    // On an application's sheet the pages go back to the printer default's; without a
    // default the switch still finishes, so that the layout and the source come back.
    if (m_resetPresent)
      if (const DriverSettingsFields* d = DefaultRecord()) {
        // The state and the settings both take the default's pages, so a later store of the state
        // does not bring the old ones back.
        m_st.insertPages = publishing::StoredInsertPages(d);
        publishing::StoreInsertPages(m_st.insertPages, s);
      }
    if (rules::On(s, SB::BookletOn) || rules::On(s, SB::DuplexOn) || !rules::Model(m_pModel, MB::MediaTypesOffered) ||
        !TransparencyMedia() || m_st.coverOn)
      DisableTransparency();
    else
      EnableTransparencyCheck();
    if (!m_st.coverOn) RestoreLayout();
    (void)UpdatePanelFor(kCover);
    ResetSource(kInserts);
  }
  MarkChanged();
  InvalidateRect(Page(), &m_pictureRects[kCovers], TRUE);
  InvalidateRect(Page(), &m_pictureRects[kTransparencies], TRUE);
  UpdateWindow(Page());
  ProfileLine();
}

// Transparencies exclude both other groups: switching on closes covers and inserts, switching off
// opens their checks again. RestoreLayout therefore needs no test of the other groups here.
void CControlSetPublishing::OnTransparencySwitch() {
  DriverSettingsFields* s = S();
  m_st.transparencyOn = !m_st.transparencyOn;
  publishing::SetTransparenciesOn(s, m_st.transparencyOn);
  if (m_st.transparencyOn) {
    EnableTransparencyControls();
    DisableCover();
    DisableInsert();
    MakeRoom();
  } else {
    DisableTransparencyControls();
    EnableCoverCheck();
    EnableInsertCheck();
    RestoreLayout();
    (void)UpdatePanelFor(kCover);
    ResetSource(kTransparencies);
    m_st.transparencyOn = false;
  }
  MarkChanged();
  InvalidateRect(Page(), &m_pictureRects[kCovers], TRUE);
  InvalidateRect(Page(), &m_pictureRects[kInserts], TRUE);
  UpdateWindow(Page());
  ProfileLine();
}

// Handles both radio buttons of the cover kind; the argument tells which one was clicked.
void CControlSetPublishing::OnCoverKind(bool frontAndBack) {
  auto& r = m_st.remembered;
  // Taken before the remembered pair is overwritten below. A click on the kind already chosen thus
  // does not count as a change and leaves the reset button as it is.
  const bool wasChosen = frontAndBack ? r.frontAndBackCovers : r.frontCoverOnly;
  m_st.frontCoverOnly = !frontAndBack;
  m_st.frontAndBackCovers = frontAndBack;
  if (!wasChosen) MarkChanged();
  r.frontCoverOnly = m_st.frontCoverOnly;
  r.frontAndBackCovers = m_st.frontAndBackCovers;
  EnableFrontCoverOptions();
  if (frontAndBack)
    EnableBackCoverOptions();
  else
    DisableBackCoverOptions();
  // Comes after the enabling calls, which could otherwise leave a second side open for a source
  // that cannot take it.
  if (SourceNotDuplex(m_st.coverSource)) ClearCoverSecondSides();
  Check(frontAndBack ? kFrontCoverOnly : kFrontAndBack, false);
  ProfileLine();
}

// Toggles one check box through a table that ties its id to the current and the remembered value.
// With kInsertBack off, a click sets insertPrintBack to true in both places. A new option needs a
// row here and a case in OnPageCommand.
void CControlSetPublishing::OnOption(int controlId) {
  auto& r = m_st.remembered;
  struct Option {
    int id;
    bool* value;
    bool* remembered;
  } const options[] = {
      {kFrontCoverFront, &m_st.frontCoverPrintFront, &r.frontCoverPrintFront},
      {kFrontCoverBack, &m_st.frontCoverPrintBack, &r.frontCoverPrintBack},
      {kBackCoverBack, &m_st.backCoverPrintBack, &r.backCoverPrintBack},
      {kBackCoverFront, &m_st.backCoverPrintFront, &r.backCoverPrintFront},
      {kInsertFront, &m_st.insertPrintFront, &r.insertPrintFront},
      {kInsertBack, &m_st.insertPrintBack, &r.insertPrintBack},
      {kPrintBacking, &m_st.printBacking, &r.printBacking},
  };
  for (const Option& o : options)
    if (o.id == controlId) {
      *o.value = !*o.value;
      *o.remembered = *o.value;
    }
  MarkChanged();
  ProfileLine();
}

void CControlSetPublishing::OnSource(GroupIndex group) {
  // This array and the source array below are indexed by GroupIndex and must keep its order.
  static constexpr int kListIds[] = {kCoverSource, kInsertSource, kBackingSource};
  MarkChanged();
  // CB_GETCURSEL gives CB_ERR, which is -1, when nothing is selected. The range test then keeps
  // the previous source.
  const LRESULT at = SendDlgItemMessageW(Page(), kListIds[group], CB_GETCURSEL, 0, 0);
  const auto& list = m_lists[group];
  if (at >= 0 && static_cast<size_t>(at) < list.size()) {
    const publishing::SourceEntry& entry = list[static_cast<size_t>(at)];
    const publishing::Source chosen{entry.code, !entry.isMedia};
    publishing::Source* source[] = {&m_st.coverSource, &m_st.insertSource, &m_st.transparencySource};
    *source[group] = chosen;
    // Decides whether second sides stay available for covers and inserts. Transparencies have no
    // such option, so their source is only recorded.
    const bool duplexMedia = !SourceNotDuplex(chosen);
    if (group == kCovers) {
      if (duplexMedia)
        EnableCoverControls();
      else
        ClearCoverSecondSides();
    } else if (group == kInserts) {
      if (duplexMedia)
        EnableInsertControls();
      else
        DisableInsertBackOption();
    }
  }
  ProfileLine();
}

// The edit takes digits, "-" and "," only: any other character typed is taken out again, the
// caret left where it was typed.
void CControlSetPublishing::OnPageListChange() {
  // While the page fills its own controls the text still reaches m_st, but it does not count as a
  // user's change.
  if (!m_loading) MarkChanged();
  SendDlgItemMessageW(Page(), kPageList, EM_LIMITTEXT, publishing::kPageListLimit, 0);
  const std::string text = EditText(kPageList, publishing::kPageListLimit);
  if (publishing::IsPageListText(text)) {
    m_st.pageListText = text;
  } else {
    // The caret is read before the text is replaced, since setting the text moves it.
    DWORD start = 0, end = 0;
    SendDlgItemMessageW(Page(), kPageList, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    {
      // Setting the text raises EN_CHANGE and enters this method again. The guard keeps that inner
      // call from marking a change, and the inner call ends there because the restored text passes
      // the filter.
      const Loading loading(this);
      SetEditText(kPageList, m_st.pageListText);
    }
    // With "x" typed into "1-3" after the dash, the edit holds "1-x3" and start is 3; the text
    // returns to "1-3" and the caret goes to 2, again after the dash. Zero is kept as it is,
    // because the unsigned value would wrap.
    const WPARAM caret = start > 0 ? start - 1 : 0;
    SendDlgItemMessageW(Page(), kPageList, EM_SETSEL, caret, static_cast<LPARAM>(caret));
  }
  ProfileLine();
}

// Page list changes are handled even during loading, so that the state follows the edit. The other
// controls wait until the panel is ready and loading is over, since filling them sends
// notifications too.
void CControlSetPublishing::OnPageCommand(int controlId, int notification, HWND) {
  if (controlId == kPageList) {
    if (notification == EN_CHANGE) OnPageListChange();
  } else if (m_panelReady && !m_loading) {
    switch (controlId) {
      case kCover: OnCoverSwitch(); break;
      case kInsert: OnInsertSwitch(); break;
      case kTransparency: OnTransparencySwitch(); break;
      case kFrontCoverOnly: OnCoverKind(false); break;
      case kFrontAndBack: OnCoverKind(true); break;
      case kFrontCoverFront: case kFrontCoverBack: case kBackCoverBack: case kBackCoverFront:
      case kInsertFront: case kInsertBack: case kPrintBacking:
        OnOption(controlId);
        break;
      // A combo box also reports opening, closing and focus; only a new selection counts.
      case kCoverSource: if (notification == CBN_SELCHANGE) OnSource(kCovers); break;
      case kInsertSource: if (notification == CBN_SELCHANGE) OnSource(kInserts); break;
      case kBackingSource: if (notification == CBN_SELCHANGE) OnSource(kTransparencies); break;
      case kReset: ResetToDefaults(); break;
      default: break;
    }
  }
  if (!m_loading) ConsumeProfileUpdate();
}

// ---- The printer's defaults ----

DriverSettingsFields* CControlSetPublishing::DefaultRecord() {
  // Each step may come back empty, and the result is then null. Callers have to test for it.
  CApiPrinterData* pd = GetPrinterData();
  DEVMODEW* devmode = pd ? pd->GetPrinterDefaultDevMode() : nullptr;
  if (!devmode) return nullptr;
  auto* record = reinterpret_cast<DriverSettingsFields*>(pd->FindDevModeWRecordIn(devmode, kDriverSettingsId, kDriverSettingsSubId));
  // A record too short to hold the settings is none: the comparison reads it whole.
  return record && record->head.dwLength >= sizeof(DriverSettingsFields) ? record : nullptr;
}

// Both sides are compared as the page would store them: their sources as the lists show
// them (a source a list lacks becomes its first entry), so that a page left unchanged is no
// difference from the defaults.
bool CControlSetPublishing::IsSameAsDefaults() {
  // With nothing to compare, the answer is "same".
  const DriverSettingsFields* d = DefaultRecord();
  if (!d || !S()) return true;
  const publishing::Source fallback = DefaultSource();
  const auto shown = [&](const DriverSettingsFields* record) {
    // Works on a copy, so that comparing changes neither the page's settings nor the printer's
    // default.
    DriverSettingsFields out = *record;
    publishing::State st;
    publishing::LoadCovers(record, fallback, &st);
    publishing::LoadInserts(record, fallback, &st);
    publishing::LoadTransparencies(record, fallback, &st);
    st.insertPages = publishing::StoredInsertPages(record);
    (void)publishing::SelectSource(m_lists[kCovers], &st.coverSource);
    (void)publishing::SelectSource(m_lists[kInserts], &st.insertSource);
    (void)publishing::SelectSource(m_lists[kTransparencies], &st.transparencySource);
    publishing::StoreGroups(st, &out);
    return out;
  };
  const DriverSettingsFields current = shown(S()), defaults = shown(d);
  return publishing::SameAsDefaults(&current, &defaults, ReadBit(m_pSetup, SetupUiFlag::SourceFixed), TransparencyMedia());
}

// Returns false with nothing changed when either record is absent. Otherwise the settings are
// written first and the controls are then loaded from them.
bool CControlSetPublishing::CopyDefaults() {
  const DriverSettingsFields* d = DefaultRecord();
  DriverSettingsFields* s = S();
  if (!d || !s) return false;
  const bool duplexOff = publishing::CopyDefaults(d, ReadBit(m_pSetup, SetupUiFlag::SourceFixed), TransparencyMedia(), s);
  // Copying may have turned duplex off in the settings; the panel shows it too and has to be told.
  if (duplexOff && Panel()) Panel()->SetDuplex(0, 0, nullptr);
  m_st.insertPages = publishing::StoredInsertPages(s);
  if (rules::Model(m_pModel, MB::SecondLayoutTexts)) {
    rules::Put(s, SB::MarkOptionOn, rules::On(d, SB::MarkOptionOn));
    const uint16_t kindMask = static_cast<uint16_t>(SB::MarkKindMask << SB::MarkKindShift);
    // Only the mark kind bits come from the default; the rest of the word keeps its present value.
    s->CentringWord = static_cast<uint16_t>((s->CentringWord & ~kindMask) | (d->CentringWord & kindMask));
  }
  {
    // Without this, the notifications raised by filling the controls would run the switch handlers
    // and toggle what was just loaded.
    const Loading loading(this);
    LoadGroups();
    UpdateGroups();
  }
  InvalidatePictures();
  UpdateWindow(Page());
  return true;
}

// Copies the defaults, then settles what they may have brought along: a group that is on does not
// go with a poster or with several pages per sheet.
void CControlSetPublishing::ResetToDefaults() {
  if (!m_resetPresent) return;
  DriverSettingsFields* s = S();
  (void)CopyDefaults();
  m_resetEnabled = false;
  Enable(kReset, false);
  // The reset button has just been disabled and cannot keep the keyboard focus. It moves to the
  // first group that is on, in the order covers, inserts, transparencies, or to the cover switch
  // when none is.
  int focus = kCover;
  if (rules::On(s, SB::CoverOn))
    focus = kCover;
  else if (rules::On(s, SB::PageInsertsOn))
    focus = kInsert;
  else if (rules::On(s, SB::OhpInsertOn) && m_st.transparencyOn)
    focus = kTransparency;
  if (HWND control = Item(focus)) SetFocus(control);
  const bool anyOn = rules::On(s, SB::CoverOn) || rules::On(s, SB::PageInsertsOn) || rules::On(s, SB::OhpInsertOn);
  DevmodePrivateRecord* poster = Poster();
  // A one-by-one layout is no poster, so there is nothing to undo.
  if (anyOn && poster && settingsmodel::PosterLayout(poster) != posterblock::kOneByOne) {
    publishing::ResetPoster(s, poster);
    (void)UpdatePanelFor(kCover);
  }
  // A forced pages-per-sheet setting under an active policy outranks the groups and is left alone,
  // as is the layout of a booklet.
  const bool policyHolds = ReadField(m_pSetup, SetupField::PolicyOn) && rules::On(s, SB::PagesPerSheetForced);
  if (anyOn && !rules::On(s, SB::BookletOn) && !policyHolds) {
    // Count, order and cell flags change together, so no border or turned cell is left over from a
    // layout with several pages. The panel is told last.
    settingsmodel::SetNupPages(s, 1);
    settingsmodel::SetPageOrder(s, kOnePagePerSheetOrder);
    settingsmodel::SetNupFlags(s, 0, SB::NupBorders.mask | SB::CellsTurned.mask);
    if (CPanelDlg* panel = Panel()) {
      panel->SetNup(1, nullptr);
      (void)panel->RefreshProfileState();
    }
  }
}
