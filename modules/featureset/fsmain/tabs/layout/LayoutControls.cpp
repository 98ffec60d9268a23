// The Layout tab's groups: pages per sheet and page order, booklet, scaling, poster, the gutter
// button, the reset to the defaults, and the routing of the page's commands to them.
#include "fsmain/SettingsModel.h"
#include "fsmain/SettingsModelCovers.h"
#include "win/commctrl.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "controlsets/RuleHelpers.h"
#include "fsmain/ApiCtrlSetCollection.h"
#include "fsmain/DriverSettingsLayout.h"
#include "fsmain/SettingsModelPaper.h"
#include "optiondialogs/advancedlayout/AdvLayoutDlg.h"
#include "optiondialogs/poster/AdvPosterDlg.h"
#include "panel/PanelDlg.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/CustomPaperList.h"
#include "printerdata/DebugMessage.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/ModulePrivateRecordsLayout.h"
#include "printerdata/SetupDataLayout.h"
#include "tabs/layout/LayoutRules.h"
#include "tabs/layout/LayoutTab.h"
#include "win/dialog.h"

namespace {

namespace MB = modelrec::ModelBit;

// The page-order table: list string (first and second family) and order code.
struct LayoutPageOrder {
  // first and second are string ids, picked by SecondFamily(); code is the value that NupOrder
  // stores.
  uint16_t first, second, code;
};
// The row number is not the code: code 12 stands in row 0 and codes 0 to 11 follow in rows 1 to
// 12. FillPageOrderList searches without an end test, so each code that OfferedPageOrders can
// return needs a row here.
constexpr LayoutPageOrder kPageOrders[] = {{600, 600, 12},  {601, 601, 0},   {602, 602, 1},   {603, 603, 2},
                                          {604, 604, 3},   {605, 8500, 4},  {606, 8501, 5},  {607, 8502, 6},
                                          {608, 8503, 7},  {609, 8505, 8},  {610, 8504, 9},  {611, 8506, 10},
                                          {612, 8507, 11}};
// The poster print formats: value and list string; the first is the default.
constexpr uint16_t kPosterFormatStrings[] = {3303, 3304, 3305};
// String ids of the unit words. Inches have a word of their own for the second family; millimetres
// share one.
constexpr uint16_t kPosterInchWord = 1377, kPosterInchWordSecond = 8511, kPosterMillimetreWord = 1376;
// Buffer length in characters, not bytes. The poster format texts are loaded with the same limit.
constexpr uint16_t kOrderTextChars = 400;

}  // namespace

// The title's next link is cut before the tree is cleared, so a walk along the links ends at the
// title and does not run on into nodes chained behind it.
CControlSetLayout2::~CControlSetLayout2() {
  if (m_summary) {
    if (m_summaryTitle) m_summaryTitle->next = nullptr;
    SummaryTree::Clear(m_summary);
    delete m_summary;
  }
}

// Offers the reset button after a change. While m_resetAllowed is false nothing happens, so code
// that runs under that state can call this freely without the button lighting up.
void CControlSetLayout2::Changed() {
  if (!m_resetAllowed) return;
  m_resetEnabled = true;
  EnableControl(kReset, true);
}

// Pages per sheet and page order.

void CControlSetLayout2::SetPagesPerSheet(uint16_t pages) {
  // Keeps the count and the PagesPerSheetOn option in step: a count of 4 switches the option on, a
  // count of 1 switches it off.
  settingsmodel::SetNupPages(S(), pages);
  rules::Put(m_pSetup, ZpdlOption::PagesPerSheetOn, pages != 1);
}

// Fills the list from kNupValues. The entries show the page count, but their item data is the
// index into the table, which the handlers use to look the count up again.
void CControlSetLayout2::FillNupList() {
  HWND list = GetDlgItem(Page(), kNupList);
  SendMessageW(list, CB_RESETCONTENT, 0, 0);
  for (size_t i = 0; i < sizeof kNupValues / sizeof kNupValues[0]; ++i) {
    const std::string text = std::to_string(kNupValues[i]);
    WCHAR wide[400] = {};
    NarrowToWide(wide, text.c_str(), false);
    const LRESULT at = SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(wide));
    SendMessageW(list, CB_SETITEMDATA, static_cast<WPARAM>(at), static_cast<LPARAM>(i));
  }
}

// Shows the stored count in the list and repairs it where needed. A count below 2, zero included,
// becomes 1 and counts as found; a count that is not in the table also becomes 1, but the result
// is false. Both cases select the first item, which is the one OnNupCheck takes when the box is
// ticked next.
bool CControlSetLayout2::SelectNupItem() {
  DriverSettingsFields* s = S();
  int item = 0;
  bool found = true;
  if (s->NupPages < 2) {
    settingsmodel::SetNupPages(s, 1);
  } else {
    found = false;
    for (size_t i = 0; i < sizeof kNupValues / sizeof kNupValues[0]; ++i)
      if (kNupValues[i] == s->NupPages) {
        item = static_cast<int>(i);
        found = true;
      }
    if (!found) SetPagesPerSheet(1);
  }
  // item is an index into kNupValues used as a list position, so the list has to keep the order of
  // the table.
  SendDlgItemMessageW(Page(), kNupList, CB_SETCURSEL, static_cast<WPARAM>(item), 0);
  return found;
}

// Builds the list from the orders that fit the current count and orientation; without a DEVMODE
// the page counts as portrait. False means an entry was refused: the list is then incomplete and
// RefillPageOrder selects nothing in it.
bool CControlSetLayout2::FillPageOrderList() {
  HWND list = GetDlgItem(Page(), kOrderList);
  SendMessageW(list, CB_RESETCONTENT, 0, 0);
  const bool portrait = !m_pDevMode || m_pDevMode->dmOrientation == DMORIENT_PORTRAIT;
  CApiPrinterData* pd = GetPrinterData();
  for (uint16_t code : layoutrules::OfferedPageOrders(S()->NupPages, portrait)) {
    int index = 0;
    while (kPageOrders[index].code != code) ++index;
    // Without printer data the text stays empty, but the entry is still added, so its code can be
    // selected.
    WCHAR text[kOrderTextChars] = {};
    if (pd) pd->LoadString(SecondFamily() ? kPageOrders[index].second : kPageOrders[index].first, text, kOrderTextChars, nullptr, false);
    const LRESULT at = SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    // The combo box reports both of its errors, CB_ERR and CB_ERRSPACE, as negative numbers.
    if (at < 0) {
      debugmsg::Failure("CControlSetLayout2::FillPageOrderList", "the list refused an entry");
      return false;
    }
    // The high word carries the order code, the low word the table row. Code 3 stands in row 4 and
    // gives 0x30004; the readers shift right by 16 and get 3 back.
    SendMessageW(list, CB_SETITEMDATA, static_cast<WPARAM>(at), static_cast<LPARAM>((code << 16) | index));
  }
  // Longer texts of some languages need wider drop-downs.
  const layoutrules::DropWidths widths = layoutrules::ListDropWidths(m_wUiLanguage, SecondFamily(), IsVistaOrLater());
  // A width of 0 leaves the drop-down as it is. The poster format list gets its width here too,
  // although its entries are filled elsewhere.
  if (widths.order) SendMessageW(list, CB_SETDROPPEDWIDTH, static_cast<WPARAM>(widths.order), 0);
  if (widths.format) SendDlgItemMessageW(Page(), kPosterFormats, CB_SETDROPPEDWIDTH, static_cast<WPARAM>(widths.format), 0);
  return true;
}

// Selects the stored order. If the list does not offer it, for example after the page count
// changed, the first entry is selected and its code is written to the settings, so the list and
// the setting agree. An empty list leaves both alone.
void CControlSetLayout2::SelectPageOrderItem() {
  HWND list = GetDlgItem(Page(), kOrderList);
  const LRESULT count = SendMessageW(list, CB_GETCOUNT, 0, 0);
  if (count <= 0) return;
  for (LRESULT i = 0; i < count; ++i)
    if (static_cast<uint16_t>(SendMessageW(list, CB_GETITEMDATA, static_cast<WPARAM>(i), 0) >> 16) == S()->NupOrder) {
      SendMessageW(list, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
      return;
    }
  SendMessageW(list, CB_SETCURSEL, 0, 0);
  settingsmodel::SetPageOrder(S(), static_cast<uint16_t>(SendMessageW(list, CB_GETITEMDATA, 0, 0) >> 16));
}

// Call this after the count or the orientation has been stored, because the offered orders are
// worked out from the settings and not from the controls.
void CControlSetLayout2::RefillPageOrder() {
  if (FillPageOrderList()) SelectPageOrderItem();
}

// Under the lock nothing is enabled here; EnableNupGroup has its own treatment of the locked
// state.
void CControlSetLayout2::EnableNupChoices() {
  if (NupLocked()) return;
  for (int id : {kNupLabel, kNupList, kBorders, kOrderLabel, kOrderList}) EnableControl(id, true);
}

void CControlSetLayout2::DisableNupChoices() {
  EnableControl(kNupLabel, false);
  // With the pages locked to a count above one and no booklet, the list keeps the state it has.
  // With a booklet it is disabled even under the lock, because the booklet sets the count itself.
  const bool keepList = ReadBit(m_pSetup, SetupUiFlag::LockPagesPerSheet) && !rules::On(S(), SettingsBit::BookletOn) &&
                        S()->NupPages != 1;
  if (!keepList) EnableControl(kNupList, false);
  for (int id : {kBorders, kOrderLabel, kOrderList}) EnableControl(id, false);
}

void CControlSetLayout2::EnableNupGroup() {
  // Under the lock the check box and the picture are not enabled, so the layout cannot be switched
  // off here. The list and its label become usable if more than one page is set.
  if (NupLocked()) {
    if (S()->NupPages != 1) {
      EnableControl(kNupLabel, true);
      EnableControl(kNupList, true);
    }
    return;
  }
  for (int id : {kNup, kNupCaption, kNupPicture}) EnableControl(id, true);
  if (S()->NupPages == 1)
    DisableNupChoices();
  else
    EnableNupChoices();
}

void CControlSetLayout2::DisableNupGroup() {
  for (int id : {kNup, kNupPicture, kNupCaption}) EnableControl(id, false);
  DisableNupChoices();
}

// The check boxes and groups as the pages per sheet say: one page leaves scaling free, more
// take it (100 %).
void CControlSetLayout2::ShowNupState(bool enableGroup) {
  // enableGroup set to false updates the check marks but leaves the group disabled.
  // ResetToDefaults passes false while the booklet is on, since the booklet owns the group then.
  if (S()->NupPages == 1) {
    CheckControl(kNup, false);
    // Borders have no meaning with one page, so the setting is cleared along with the check mark.
    settingsmodel::SetNupBorders(S(), false);
    CheckControl(kBorders, false);
    DisableNupChoices();
    EnableScaling();
  } else {
    CheckControl(kNup, true);
    CheckControl(kBorders, rules::On(S(), SettingsBit::NupBorders));
    if (enableGroup) {
      EnableNupGroup();
      EnableNupChoices();
    }
    DisableScaling();
  }
}

// The direction of the click is read from the stored count, not from the check box: 1 means the
// layout is being switched on with the list's selected count, anything else means back to 1.
void CControlSetLayout2::OnNupCheck() {
  DriverSettingsFields* s = S();
  if (s->NupPages == 1) {
    const LRESULT item = SendDlgItemMessageW(Page(), kNupList, CB_GETCURSEL, 0, 0);
    if (item == CB_ERR) return;
    const uint16_t pages = kNupValues[SendDlgItemMessageW(Page(), kNupList, CB_GETITEMDATA, static_cast<WPARAM>(item), 0)];
    // The list may point at the count already in force; then there is nothing to switch on.
    if (pages == s->NupPages) return;
    // The count is stored first because the steps below read it: RefillPageOrder picks the orders
    // for it, and DisablePoster runs the constraints.
    SetPagesPerSheet(pages);
    EnableNupChoices();
    DisableScaling();
    RefillPageOrder();
    DisablePoster();
    // The mark option needs a single page, so it is refused with several pages and offered again
    // in the other branch.
    if (!MarkHidden()) EnableMarkOption(false);
    Changed();
  } else {
    settingsmodel::SetNupBorders(s, false);
    CheckControl(kBorders, false);
    SetPagesPerSheet(1);
    SendDlgItemMessageW(Page(), kNupList, CB_SETCURSEL, 0, 0);
    DisableNupChoices();
    EnableScaling();
    RefillPageOrder();
    // A fixed duplex setting rules the poster out, so going back to one page does not bring the
    // poster group back then.
    if (!DuplexFixed()) EnablePoster();
    if (!MarkHidden()) EnableMarkOption(true);
  }
  UpdateNupRotation();
}

void CControlSetLayout2::OnNupSelChange() {
  const LRESULT item = SendDlgItemMessageW(Page(), kNupList, CB_GETCURSEL, 0, 0);
  if (item == CB_ERR) return;
  const uint16_t pages = kNupValues[SendDlgItemMessageW(Page(), kNupList, CB_GETITEMDATA, static_cast<WPARAM>(item), 0)];
  // Choosing the same entry again must not count as a change, and must not clear the gutter.
  if (pages == S()->NupPages) return;
  Changed();
  // The new count has to be stored before the three calls below, since the page orders, the gutter
  // to clear and the rotation all derive from it.
  SetPagesPerSheet(pages);
  RefillPageOrder();
  ClearCrossGutter();
  UpdateNupRotation();
}

void CControlSetLayout2::OnPageOrderSelChange() {
  const LRESULT item = SendDlgItemMessageW(Page(), kOrderList, CB_GETCURSEL, 0, 0);
  if (item == CB_ERR) return;
  // The order code is the high word of the item data, as packed by FillPageOrderList.
  const auto code = static_cast<uint16_t>(SendDlgItemMessageW(Page(), kOrderList, CB_GETITEMDATA, static_cast<WPARAM>(item), 0) >> 16);
  if (code == S()->NupOrder) return;
  settingsmodel::SetPageOrder(S(), code);
  Changed();
}

// A new pages-per-sheet count turns the cells: the gutter across the binding edge goes.
void CControlSetLayout2::ClearCrossGutter() {
  // Applies to two-sided printing only, automatic or manual; a one-sided job keeps both gutters.
  DriverSettingsFields* s = S();
  if (!rules::On(s, SettingsBit::DuplexOn) && !rules::On(s, SettingsBit::ManualDuplex)) return;
  double* first = &s->GutterA;
  double* second = &s->GutterB;
  // The pointers are swapped, not the values, and two swaps cancel out. Portrait with unturned
  // cells: first points to GutterB, so long-edge binding clears GutterB. Portrait with turned
  // cells: first points back to GutterA, and that one is cleared. Landscape gives the opposite
  // result in both cases.
  if (!m_pDevMode || m_pDevMode->dmOrientation == DMORIENT_PORTRAIT) std::swap(first, second);
  if (layoutrules::NupRotated(s->NupPages)) std::swap(first, second);
  if ((s->DuplexBinding & settingsbit::DuplexBindingEdge) == settingsbit::BindingLongEdge)
    *first = 0;
  else
    *second = 0;
}

// Booklet.

void CControlSetLayout2::ApplyBookletGroup() {
  // Picks the treatment by model. NoBookletGroup is tested first, so it wins if the model also has
  // BookletByAvailability. It also switches the booklet off in the settings, so that a stored
  // booklet cannot stay in force with no control to end it.
  if (rules::Model(m_pModel, MB::NoBookletGroup)) {
    settingsmodel::SetBookletOn(S(), false);
    HideBookletGroup();
  } else if (rules::Model(m_pModel, MB::BookletByAvailability)) {
    UpdateBookletGroup();
  } else {
    UpdateBookletAvailability();
  }
}

void CControlSetLayout2::ShowBookletBinding() {
  DriverSettingsFields* s = S();
  uint16_t binding = (s->BookletFlags >> SettingsBit::BookletBindingShift) & SettingsBit::BookletBindingMask;
  // There are radio buttons for 0 and 1 alone. A larger stored value would leave both unticked, so
  // it is put back to 0 in the settings as well.
  if (binding > 1) {
    binding = 0;
    settingsmodel::SetBookletBinding(s, 0);
  }
  CheckControl(kBindingLeft, binding == 0);
  CheckControl(kBindingRight, binding == 1);
}

void CControlSetLayout2::EnableBookletBinding(bool on) {
  for (int id : {kBindingCaption, kBindingLeft, kBindingRight}) EnableControl(id, on);
}

void CControlSetLayout2::DisableBookletGroup() {
  EnableControl(kBooklet, false);
  EnableControl(kBookletCaption, false);
  EnableBookletBinding(false);
}

void CControlSetLayout2::HideBookletGroup() {
  DisableBookletGroup();
  for (int id : {kBooklet, kBindingLeft, kBindingRight, kBookletCaption, kBookletPicture, kBindingCaption}) ShowControl(id, false);
  if (m_bookletGroupHidden) return;
  // The poster group is moved once. The mark is set before the rectangles are read, so a failed
  // read is not tried again on the next call.
  m_bookletGroupHidden = true;
  // The poster group takes the booklet's column, aligned on the reading side's edge. The
  // pictures are painted where their controls stand, so the poster picture follows.
  RECT booklet{}, poster{};
  if (!GetDlgItemClientRect(kBooklet, &booklet, Page()) || !GetDlgItemClientRect(kPoster, &poster, Page())) return;
  // In a left-to-right language the left edges are matched: a booklet at 10 and a poster at 210
  // give a shift of -200. In a right-to-left language the right edges are matched instead.
  const int shift = IsRightToLeftLanguage() ? booklet.right - poster.right : booklet.left - poster.left;
  for (int id : {kPoster, kPosterSizeLabel, kPosterSizes, kPosterFormatLabel, kPosterFormats, kPosterOptions, kPosterPicture})
    if (HWND control = GetDlgItem(Page(), id)) MoveWindowBy(Page(), control, shift, 0);
  InvalidateRect(Page(), nullptr, TRUE);
}

// Brings duplex, pages per sheet and poster into line with the booklet for models where the
// booklet drives them. It writes settings as well as controls, so callers must refresh the pages
// list, the order list and the borders box afterwards.
void CControlSetLayout2::UpdateBookletGroup() {
  DriverSettingsFields* s = S();
  if (!rules::On(s, SettingsBit::BookletAvailable)) {
    settingsmodel::SetBookletOn(s, false);
    DisableBookletGroup();
    CheckControl(kBooklet, false);
    EnableNupGroup();
    return;
  }
  // A booklet needs two pages per sheet and duplex. A lock that holds the count at 1, or holds
  // duplex off, therefore keeps the check box from being enabled.
  const bool locked = LockInForce() && ((ReadBit(m_pSetup, SetupUiFlag::LockPagesPerSheet) && s->NupPages == 1) ||
                                        (ReadBit(m_pSetup, SetupUiFlag::LockDuplex) && !rules::On(s, SettingsBit::DuplexOn)));
  if (!locked) {
    EnableControl(kBooklet, true);
    EnableControl(kBookletCaption, true);
  }
  CheckControl(kBooklet, rules::On(s, SettingsBit::BookletOn));
  if (rules::On(s, SettingsBit::BookletOn)) {
    EnableBookletBinding(true);
    ShowBookletBinding();
    // The booklet dictates the settings it is made of: duplex on the short edge, two turned pages
    // per sheet, no borders and page order 12.
    settingsmodel::SetDuplexOn(s, true);
    settingsmodel::SetDuplexEdge(s, settingsbit::BindingShortEdge);
    SetPagesPerSheet(2);
    settingsmodel::SetCellsTurned(s, true);
    settingsmodel::SetNupBorders(s, false);
    settingsmodel::SetPageOrder(s, 12);
    CheckControl(kNup, true);
    // Runs after BookletOn is set: DisableNupChoices tests that bit and then disables the list
    // even under the pages lock.
    DisableNupGroup();
    DisablePoster();
  } else {
    CheckControl(kBooklet, false);
    EnableBookletBinding(false);
    // Duplex and the page count are undone just where the booklet caused them: the user has this
    // moment switched it off, or it was on before without a multi-page layout of its own. In other
    // cases a plain refresh would wipe duplex or a two-page layout that was chosen separately.
    if (m_bookletToggled || (m_bookletWasOn && !m_nupWasMulti)) {
      // Duplex and the page count are undone separately, each behind its own lock, so one may go
      // back while the other stays.
      if (!ReadBit(m_pSetup, SetupUiFlag::LockDuplex) && !rules::On(s, SettingsBit::DuplexForced)) {
        settingsmodel::SetDuplexOn(s, false);
        settingsmodel::SetDuplexEdge(s, settingsbit::BindingLongEdge);
      }
      if (!NupLocked()) {
        SetPagesPerSheet(1);
        settingsmodel::SetPageOrder(s, 12);
        CheckControl(kNup, false);
        settingsmodel::SetNupBorders(s, false);
        settingsmodel::SetCellsTurned(s, false);
      }
    }
    EnableNupGroup();
    // The poster returns only with a single page and with duplex neither forced nor fixed, as it
    // cannot be combined with those.
    if (!rules::On(s, SettingsBit::DuplexForced) && s->NupPages == 1 && !DuplexFixed()) EnablePoster();
  }
  // The flag serves one click. Left set, a later refresh would undo duplex and the page count
  // again.
  m_bookletToggled = false;
}

// The counterpart of UpdateBookletGroup for the remaining models. Here the booklet does not switch
// duplex on; duplex and the booklet exclude each other, and the result depends on whether a duplex
// unit can exist, whether it is ready and whether the booklet is available.
void CControlSetLayout2::UpdateBookletAvailability() {
  DriverSettingsFields* s = S();
  // A built-in unit needs no installation, so it counts as installed from here on.
  if (m_duplexBuiltIn) m_duplexUnitInstalled = true;
  const bool bookletModel = rules::Model(m_pModel, MB::BookletDevice);
  if (!bookletModel) {
    HideBookletGroup();
    return;
  }
  for (int id : {kBookletCaption, kBooklet, kBookletPicture, kBindingLeft, kBindingRight}) ShowControl(id, true);
  const bool available = rules::On(s, SettingsBit::BookletAvailable);
  const bool canDuplex = m_duplexInstallable || m_duplexBuiltIn;
  const bool duplexReady = m_duplexUnitInstalled && rules::On(s, SettingsBit::DuplexApplies);
  // Offers the booklet with its stored state. writeDuplex also switches duplex off, for a model
  // that could have a unit but has none ready.
  auto offerBooklet = [&](bool writeDuplex) {
    EnableControl(kBooklet, true);
    EnableControl(kBookletCaption, true);
    CheckControl(kBooklet, rules::On(s, SettingsBit::BookletOn));
    ShowBookletBinding();
    EnableBookletBinding(rules::On(s, SettingsBit::BookletOn));
    if (writeDuplex) settingsmodel::SetDuplexOn(s, false);
  };
  // Clears the setting as well as the check mark, so that no booklet stays in force behind a
  // disabled box.
  auto refuseBooklet = [&] {
    settingsmodel::SetBookletOn(s, false);
    CheckControl(kBooklet, false);
    DisableBookletGroup();
  };
  // Without any possible duplex unit, the availability bit decides alone and the duplex setting is
  // not touched.
  if (!canDuplex) {
    if (available)
      offerBooklet(false);
    else
      refuseBooklet();
    return;
  }
  if (duplexReady && available) {
    EnableControl(kBooklet, true);
    EnableControl(kBookletCaption, true);
    // Duplex wins over the booklet: while it is on, the booklet is cleared and its group disabled.
    // The binding is still shown, which also repairs a stored value above 1.
    if (rules::On(s, SettingsBit::DuplexOn)) {
      settingsmodel::SetBookletOn(s, false);
      CheckControl(kBooklet, false);
      ShowBookletBinding();
      DisableBookletGroup();
    } else {
      CheckControl(kBooklet, rules::On(s, SettingsBit::BookletOn));
      ShowBookletBinding();
      EnableBookletBinding(rules::On(s, SettingsBit::BookletOn));
    }
  } else if (duplexReady) {
    // The unit is ready and just the booklet is unavailable, so the duplex setting stays as it is,
    // unlike in the next case.
    refuseBooklet();
    ShowBookletBinding();
  } else if (!available) {
    // With neither a ready unit nor an available booklet, both settings are switched off.
    settingsmodel::SetDuplexOn(s, false);
    refuseBooklet();
  } else {
    offerBooklet(true);
  }
}

void CControlSetLayout2::OnBookletCheck() {
  DriverSettingsFields* s = S();
  settingsmodel::SetBookletOn(s, !rules::On(s, SettingsBit::BookletOn));
  // Must be set before UpdateBookletGroup, which uses it to tell a click from a refresh when it
  // decides whether to undo duplex and the page count.
  m_bookletToggled = true;
  Changed();
  if (rules::Model(m_pModel, MB::NoBookletGroup) || rules::Model(m_pModel, MB::BookletByAvailability)) {
    UpdateBookletGroup();
    (void)SelectNupItem();
    // UpdateBookletGroup may have changed the count to 2 or back to 1, so the lists, the borders
    // box and the scaling are brought up to date after it.
    RefillPageOrder();
    CheckControl(kBorders, rules::On(s, SettingsBit::NupBorders));
    if (s->NupPages == 1)
      EnableScaling();
    else
      DisableScaling();
    if (!MarkHidden()) EnableMarkOption(s->NupPages == 1);
  } else {
    ShowBookletBinding();
    EnableBookletBinding(rules::On(s, SettingsBit::BookletOn));
  }
  FollowBookletBin();
  // On models that take the second branch above, the poster has not been dealt with yet; a booklet
  // with several pages rules it out there too.
  if (rules::On(s, SettingsBit::BookletOn) && s->NupPages != 1) DisablePoster();
  if (!rules::Model(m_pModel, MB::GutterWithoutBinding)) UpdateGutterButton();
  UpdateNupRotation();
  // The constraints run last so that they see the final booklet, page count and poster state.
  ApplyConstraints();
}

void CControlSetLayout2::OnBookletBinding(uint16_t binding) {
  DriverSettingsFields* s = S();
  const uint16_t mask = static_cast<uint16_t>(SettingsBit::BookletBindingMask << SettingsBit::BookletBindingShift);
  // A click on the button already chosen is no change and must not light up the reset button.
  if (((s->BookletFlags & mask) >> SettingsBit::BookletBindingShift) == binding) return;
  Changed();
  settingsmodel::SetBookletFlags(s, static_cast<uint16_t>(binding << SettingsBit::BookletBindingShift), mask);
}

void CControlSetLayout2::UpdateGutterButton() {
  DriverSettingsFields* s = S();
  // The booklet does more than disable the button: both gutters are set to 0 in the settings.
  // Switching the booklet off again does not bring the old values back.
  if (rules::On(s, SettingsBit::BookletOn)) {
    m_gutterButtonEnabled = false;
    EnableControl(kAdvanced, false);
    s->GutterA = 0;
    s->GutterB = 0;
    return;
  }
  // The flag says that no booklet bars the button. The control itself is enabled on fewer models:
  // those with neither GutterWithoutBinding nor BindingEdges, or for PDF.
  m_gutterButtonEnabled = true;
  if ((!rules::Model(m_pModel, MB::GutterWithoutBinding) && !rules::Model(m_pModel, MB::BindingEdges)) || Pdf())
    EnableControl(kAdvanced, true);
}

void CControlSetLayout2::OnAdvancedLayout() {
  AdvLayoutDlg2 dialog(Units() != 0);
  const INT_PTR answer = dialog.DoModal(Page(), m_pSettings, m_pCollection);
  // The reset is offered by comparison with the defaults, so accepting the dialog with default
  // values does not light it up. The profile name is updated here because RunPageCommand leaves it
  // out for this button.
  if (answer == 1 && !IsSameAsDefaults() && m_resetAllowed) {
    m_resetEnabled = true;
    EnableControl(kReset, true);
    if (Panel()) Panel()->UpdateProfileName(false);
  }
}

// Scaling.

void CControlSetLayout2::SetScalingText(int value) {
  // Takes any number and stores it within kScalingMin and kScalingMax, so step and default values
  // need no check by the caller. The member, the setting and the edit text get the same value.
  if (value < kScalingMin) value = kScalingMin;
  if (value > kScalingMax) value = kScalingMax;
  m_currentScaling = value;
  settingsmodel::SetScalingPercent(S(), static_cast<uint16_t>(value));
  // The edit's notification of the tab's own text is no user's command.
  const bool setting = m_settingScaling;
  m_settingScaling = true;
  SetDlgItemTextA(Page(), kScaling, (std::to_string(value) + "%").c_str());
  m_settingScaling = setting;
}

// Handles typing and the loss of focus together. FilterScalingText returns the value to store and,
// if the typed text has to be altered, the replacement text and caret. Text the tab writes itself
// is ignored through m_settingScaling.
void CControlSetLayout2::OnScalingEdit(int notification) {
  if (m_settingScaling || (notification != EN_CHANGE && notification != EN_KILLFOCUS)) return;
  const uint16_t before = S()->ScalingPercent;
  // Room for five characters and the terminator; GetDlgItemTextA cuts off a longer text.
  char text[6] = {};
  GetDlgItemTextA(Page(), kScaling, text, sizeof text);
  const layoutrules::ScalingEdit r =
      layoutrules::FilterScalingText(text, notification == EN_KILLFOCUS, S()->ScalingPercent, kScalingMin, kScalingMax);
  settingsmodel::SetScalingPercent(S(), static_cast<uint16_t>(r.scaling));
  if (r.textSet) {
    // Writing the text raises EN_CHANGE at once, inside this call. The flag makes that nested call
    // return. It can be cleared to false afterwards, since this method is not entered with the
    // flag set.
    m_settingScaling = true;
    SetDlgItemTextA(Page(), kScaling, r.text.c_str());
    if (r.caret >= 0) SendDlgItemMessageW(Page(), kScaling, EM_SETSEL, static_cast<WPARAM>(r.caret), r.caret);
    m_settingScaling = false;
  }
  // While the user has emptied the field and is still typing, the spin button and m_currentScaling
  // keep their last value. Leaving the field brings them up to date in any case.
  if (notification == EN_KILLFOCUS || !r.text.empty()) {
    m_currentScaling = S()->ScalingPercent;
    SendDlgItemMessageW(Page(), kScalingSpin, UDM_SETPOS, 0, MAKELPARAM(S()->ScalingPercent, 0));
  }
  // Compared with the value from before the edit, so typing that ends in the same percentage does
  // not count as a change.
  if (notification == EN_CHANGE && m_resetAllowed && S()->ScalingPercent != before) Changed();
  if (!MarkHidden())
    EnableMarkOption(!(m_currentScaling != 100 || rules::On(S(), SettingsBit::BookletOn) || S()->NupPages != 1 ||
                       m_posterLayout != posterblock::kOneByOne));
}

void CControlSetLayout2::OnScalingStep(const NMUPDOWN* step) {
  if (Panel() && Panel()->IsCreated()) {
    char text[6] = {};
    GetDlgItemTextA(Page(), kScaling, text, sizeof text);
    Panel()->SetScaling(text);
  }
  if (step->hdr.code != UDN_DELTAPOS) return;
  if (m_resetAllowed) Changed();
  // The step starts from m_currentScaling, not from the spin button's own position, so code that
  // changes the scaling has to keep that member current. SetScalingText then limits the result.
  SetScalingText(layoutrules::StepValue(m_currentScaling, step->iDelta));
  UpdatePanelFor(kScalingSpin);
}

void CControlSetLayout2::DisableScaling() {
  // Disabling also resets the value: 100 % goes to the spin button, the edit and the settings.
  // EnableScaling does not restore the earlier percentage.
  SendDlgItemMessageW(Page(), kScalingSpin, UDM_SETPOS, 0, MAKELPARAM(100, 0));
  m_settingScaling = true;
  SetScalingText(100);
  m_settingScaling = false;
  for (int id : {kScalingLabel, kScalingLabel2, kScaling, kScalingSpin, kScalingRange, kScalingPicture, kScalingNote})
    EnableControl(id, false);
}

void CControlSetLayout2::EnableScaling() {
  for (int id : {kScalingLabel, kScalingLabel2, kScaling, kScalingSpin, kScalingRange, kScalingPicture, kScalingNote})
    EnableControl(id, true);
}

void CControlSetLayout2::CommitEdit(int controlId) {
  // Treats the edit as if it had lost the focus, so a half-typed value is completed and stored
  // even though the focus has not moved.
  if (controlId == kScaling) OnScalingEdit(EN_KILLFOCUS);
}

// Poster.

void CControlSetLayout2::LoadPosterSettings() {
  // Takes the poster's layout and format from its record into the members and brings the whole
  // group in line. Without a record nothing is touched.
  DevmodePrivateRecord* poster = Poster();
  if (!poster) return;
  m_posterLayout = ReadField(poster, posterblock::Layout);
  m_posterFormat = ReadField(poster, posterblock::PrintFormat);
  const DriverSettingsFields* s = S();
  // Several pages, a booklet, long paper or a fixed duplex setting exclude the poster.
  // DisablePoster then also writes one by one to the record, so a stored poster is given up and
  // not merely hidden.
  if (s->NupPages != 1 || rules::On(s, SettingsBit::BookletOn) || IsLongPaper() || DuplexFixed())
    DisablePoster();
  else
    EnablePoster();
  (void)FillPosterSizeList();
  (void)FillPosterFormatList();
  // Repeated after the lists are filled, because FillPosterSizeList may have put a listed size in
  // m_posterLayout while the box was ticked.
  UpdatePosterGroup();
  RecheckLayoutGroups();
}

bool CControlSetLayout2::FillPosterSizeList() {
  CApiPrinterData* pd = GetPrinterData();
  if (!pd || !m_pModel) return false;
  HWND list = GetDlgItem(Page(), kPosterSizes);
  SendMessageW(list, CB_RESETCONTENT, 0, 0);
  // The unit words go through the tab's code page and the entries back, so that a unit
  // written in the language's letters reaches the list as it was written.
  std::vector<char> bytes(16384);
  auto narrow = [&](uint32_t id) {
    WCHAR text[64] = {};
    pd->LoadString(id, text, 64, nullptr, false);
    WideToNarrow(bytes.data(), text, false);
    return std::string(bytes.data());
  };
  const bool second = SecondFamily();
  // The value 2 means millimetres; any other value is shown in inches.
  const std::string unit = ReadField(m_pSetup, SetupField::Units) == 2 ? narrow(kPosterMillimetreWord)
                                                                        : narrow(second ? kPosterInchWordSecond : kPosterInchWord);
  // The first entry, two by two, is the fallback if m_posterLayout matches none, as with one by
  // one.
  LRESULT selected = 0;
  for (int n = 2; n <= 5; ++n) {
    const std::string text = layoutrules::PosterSizeText(n, PosterExtent(n, true), PosterExtent(n, false), unit,
                                                         custompaperlist::UsesDecimalComma(m_wUiLanguage), second);
    WCHAR wide[400] = {};
    NarrowToWide(wide, text.c_str(), false);
    const LRESULT at = SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(wide));
    if (at < 0) {
      debugmsg::Failure("CControlSetLayout2::FillPosterSizeList", "the list refused an entry");
      return false;
    }
    // Columns and rows are equal and share one number, one in each word: n = 3 gives 0x30003. This
    // has the same form as m_posterLayout and can be compared with it directly.
    const uint32_t layout = (static_cast<uint32_t>(n) << 16) | static_cast<uint32_t>(n);
    SendMessageW(list, CB_SETITEMDATA, static_cast<WPARAM>(at), static_cast<LPARAM>(layout));
    if (layout == m_posterLayout) selected = at;
  }
  SendMessageW(list, CB_SETCURSEL, static_cast<WPARAM>(selected), 0);
  // The selection becomes the layout only while the box is ticked. Otherwise filling the list
  // would turn one by one, which stands for no poster, into a two by two poster.
  if (IsDlgButtonChecked(Page(), kPoster) == BST_CHECKED)
    m_posterLayout = static_cast<uint32_t>(SendMessageW(list, CB_GETITEMDATA, static_cast<WPARAM>(selected), 0));
  return true;
}

void CControlSetLayout2::ReadPosterSizeList() {
  HWND list = GetDlgItem(Page(), kPosterSizes);
  LRESULT at = SendMessageW(list, CB_GETCURSEL, 0, 0);
  // With nothing selected the first size is taken, so a valid layout is stored in any case where
  // the list has entries.
  if (at == CB_ERR) {
    at = 0;
    SendMessageW(list, CB_SETCURSEL, 0, 0);
  }
  m_posterLayout = static_cast<uint32_t>(SendMessageW(list, CB_GETITEMDATA, static_cast<WPARAM>(at), 0));
  if (DevmodePrivateRecord* poster = Poster()) {
    // The third argument is the product of both words: 0x30003 gives 3 * 3 = 9.
    settingsmodel::SetPosterGrid(poster, m_posterLayout, (m_posterLayout >> 16) * (m_posterLayout & 0xFFFF));
  }
}

bool CControlSetLayout2::FillPosterFormatList() {
  HWND list = GetDlgItem(Page(), kPosterFormats);
  SendMessageW(list, CB_RESETCONTENT, 0, 0);
  CApiPrinterData* pd = GetPrinterData();
  LRESULT selected = 0;
  // The value is also the index into kPosterFormatStrings, so the limit of 3 has to match the
  // length of that table.
  for (uint16_t value = 0; value < 3; ++value) {
    WCHAR text[kOrderTextChars] = {};
    if (pd) pd->LoadString(kPosterFormatStrings[value], text, kOrderTextChars, nullptr, false);
    const LRESULT at = SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    if (at < 0) {
      debugmsg::Failure("CControlSetLayout2::FillPosterFormatList", "the list refused an entry");
      return false;
    }
    SendMessageW(list, CB_SETITEMDATA, static_cast<WPARAM>(at), value);
    if (value == m_posterFormat) selected = at;
  }
  SendMessageW(list, CB_SETCURSEL, static_cast<WPARAM>(selected), 0);
  return true;
}

void CControlSetLayout2::ReadPosterFormatList() {
  HWND list = GetDlgItem(Page(), kPosterFormats);
  LRESULT at = SendMessageW(list, CB_GETCURSEL, 0, 0);
  if (at == CB_ERR) {
    at = 0;
    SendMessageW(list, CB_SETCURSEL, 0, 0);
  }
  // The item data is the format value itself. The member and the record are set together, as later
  // refills select by the member.
  m_posterFormat = static_cast<uint16_t>(SendMessageW(list, CB_GETITEMDATA, static_cast<WPARAM>(at), 0));
  if (DevmodePrivateRecord* poster = Poster()) settingsmodel::SetPosterFormat(poster, m_posterFormat);
}

void CControlSetLayout2::EnablePosterControls(bool on) {
  for (int id : {kPosterSizeLabel, kPosterFormatLabel, kPosterSizes, kPosterFormats, kPosterOptions}) EnableControl(id, on);
}

void CControlSetLayout2::UpdatePosterGroup() {
  DevmodePrivateRecord* poster = Poster();
  // m_posterLayout alone decides whether a poster is on. Without one, just the poster's own
  // controls are switched off; giving the other groups back is left to RecheckLayoutGroups.
  if (m_posterLayout == posterblock::kOneByOne) {
    if (poster) {
      settingsmodel::SetPosterGrid(poster, posterblock::kOneByOne, 1u);
    }
    CheckControl(kPoster, false);
    EnablePosterControls(false);
    UpdateGutterButton();
  } else {
    CheckControl(kPoster, true);
    EnablePosterControls(true);
    // A poster uses the whole page layout, so booklet, pages per sheet, scaling and gutter are
    // closed to the user while it is on.
    DisableBookletGroup();
    DisableNupGroup();
    DisableScaling();
    EnableControl(kAdvanced, false);
  }
  UpdatePanelFor(kPoster);
  ApplyConstraints();
}

void CControlSetLayout2::DisablePoster() {
  // Must come before UpdatePosterGroup, which then writes one by one to the record, unticks the
  // box and runs the constraints. Disabling the box alone would leave the poster in force.
  m_posterLayout = posterblock::kOneByOne;
  UpdatePosterGroup();
  EnableControl(kPoster, false);
  EnableControl(kPosterCaption, false);
  RedrawPicture(kPosterPicture);
}

void CControlSetLayout2::EnablePoster() {
  // Makes the box usable but keeps the layout as it is, so this does not switch a poster on.
  EnableControl(kPoster, true);
  EnableControl(kPosterCaption, true);
  UpdatePosterGroup();
  RedrawPicture(kPosterPicture);
}

void CControlSetLayout2::OnPosterCheck() {
  DriverSettingsFields* s = S();
  CApiPrinterData* pd = GetPrinterData();
  DevmodePrivateRecord* poster = Poster();
  // m_posterLayout still holds the state from before the click: one by one means the poster is
  // being switched on.
  if (m_posterLayout == posterblock::kOneByOne) {
    // A poster cannot go with this record's option or with duplex, so both are switched off. The
    // DEVMODE's dmDuplex is changed with the settings so that the two do not disagree.
    if (DevmodePrivateRecord* mark = pd ? pd->FindDevModeRecord(watermarkblock::kId, 0) : nullptr)
      if (ReadField(mark, watermarkblock::Enabled)) WriteField(mark, watermarkblock::Enabled, 0);
    if (rules::On(s, SettingsBit::DuplexOn)) {
      settingsmodel::SetDuplexOn(s, false);
      settingsmodel::SetManualDuplex(s, false);
      if (m_pDevMode) m_pDevMode->dmDuplex = DMDUP_SIMPLEX;
    }
    // The box is ticked before the list is filled, because FillPosterSizeList takes over the
    // selection only then. ReadPosterSizeList afterwards writes the size to the record.
    CheckControl(kPoster, true);
    (void)FillPosterSizeList();
    ReadPosterSizeList();
  } else {
    m_posterLayout = posterblock::kOneByOne;
    if (poster) {
      settingsmodel::SetPosterGrid(poster, posterblock::kOneByOne, 1u);
    }
    CheckControl(kPoster, false);
    (void)FillPosterSizeList();
    // Either of the two records is enough: if its On field is set, GutterNoReduce is switched on
    // when the poster ends.
    for (uint16_t id : {securityselection::kId, securityblock::kId}) {
      DevmodePrivateRecord* security = pd ? pd->FindDevModeRecord(id, 0) : nullptr;
      if (security && ReadField(security, securityselection::On)) rules::Put(s, SettingsBit::GutterNoReduce, true);
    }
  }
  Changed();
  if (rules::On(s, SettingsBit::BindingInForce)) rules::Put(s, SettingsBit::BindingInForce, false);
  DriverSettingsFields* d = nullptr;
  DevmodePrivateRecord* dp = nullptr;
  if (FindDefaults(&d, &dp)) {
    // Despite the name, these are the bits taken from the defaults; the remaining bits of the word
    // stay. With a word of 1010, a mask of 0011 and a default of 0101 the result is 1001.
    const uint16_t kept = static_cast<uint16_t>(SettingsBit::BindingInForce.mask | SettingsBit::BindingEdgeMask |
                                                (SettingsBit::BindingAutoEdgeMask << SettingsBit::BindingClass1EdgeShift) |
                                                (SettingsBit::BindingAutoEdgeMask << SettingsBit::BindingClass2EdgeShift));
    s->BindingEdge = static_cast<uint16_t>((s->BindingEdge & ~kept) | (d->BindingEdge & kept));
    s->BindingWord2 = static_cast<uint16_t>((s->BindingWord2 & ~SettingsBit::LargePaperEdgesMask) |
                                            (d->BindingWord2 & SettingsBit::LargePaperEdgesMask));
  }
  // The poster's own state is settled first; the other groups are then worked out from it.
  UpdatePosterGroup();
  RecheckLayoutGroups();
}

// Clears the side that is not in use. Without a poster the poster's overlap, marks and format
// return to 0; with one, the page count and the settings that depend on it are reset.
void CControlSetLayout2::ApplyPosterExclusions() {
  DriverSettingsFields* s = S();
  DevmodePrivateRecord* poster = Poster();
  if (m_posterLayout == posterblock::kOneByOne) {
    if (poster) {
      settingsmodel::SetPosterOverlapSize(poster, 0u);
      for (auto field : {posterblock::OverlapEdges, posterblock::CropMarks, posterblock::AssemblyMarks})
        WriteField(poster, field, 0u);
    }
    // The member is reset together with the record, before the list is refilled, so that the list
    // shows the first format again.
    m_posterFormat = 0;
    if (poster) settingsmodel::SetPosterFormat(poster, m_posterFormat);
    (void)FillPosterFormatList();
    return;
  }
  settingsmodel::SetNupPages(s, 1);
  ClearForOnePage();
  settingsmodel::PrintSizeToPaper(s);
}

void CControlSetLayout2::ClearForOnePage() {
  // Writes settings and touches no controls; RecheckLayoutGroups shows the result afterwards. Page
  // order 12 is the first row of kPageOrders.
  DriverSettingsFields* s = S();
  settingsmodel::SetNupFlags(s, 0, SettingsBit::NupLayoutBits);
  settingsmodel::SetPageOrder(s, 12);
  s->CellSpacing = 30;
  s->GutterA = 0;
  s->GutterB = 0;
  rules::Put(s, SettingsBit::GutterNoReduce, false);
  settingsmodel::ResetScaling(s);
  settingsmodel::SetBookletOn(s, false);
}

void CControlSetLayout2::RecheckLayoutGroups() {
  DriverSettingsFields* s = S();
  // The settings are cleaned up first, since the rest of this method sets the controls from them.
  ApplyPosterExclusions();
  if (m_posterLayout == posterblock::kOneByOne) {
    if (!rules::Model(m_pModel, MB::NoBookletGroup)) {
      if (rules::Model(m_pModel, MB::BookletByAvailability))
        UpdateBookletGroup();
      else
        UpdateBookletAvailability();
    }
    (void)SelectNupItem();
    // The booklet update above may have changed the count, so the orders are chosen after it.
    RefillPageOrder();
    if (s->NupPages == 1) {
      CheckControl(kNup, false);
      settingsmodel::SetNupBorders(s, false);
      CheckControl(kBorders, false);
      EnableNupGroup();
      DisableNupChoices();
      EnableScaling();
      // With one page the scaling may still differ from 100 %, and then the mark option stays
      // closed.
      if (!MarkHidden() && s->ScalingPercent == 100) EnableMarkOption(true);
    } else {
      CheckControl(kNup, true);
      CheckControl(kBorders, rules::On(s, SettingsBit::NupBorders));
      // While the booklet is on, the group stays disabled as the booklet update left it.
      if (!rules::On(s, SettingsBit::BookletOn)) {
        EnableNupGroup();
        EnableNupChoices();
      }
      DisableScaling();
    }
    if (Pdf()) {
      // The test reads BookletOn, so it stands before the line that clears it. The count goes back
      // to 1 unless a policy is on that forces the pages per sheet.
      if (rules::On(s, SettingsBit::BookletOn) &&
          (ReadField(m_pSetup, SetupField::PolicyOn) == 0 || !rules::On(s, SettingsBit::PagesPerSheetForced)))
        SetPagesPerSheet(1);
      settingsmodel::SetBookletOn(s, false);
      DisableBookletGroup();
    }
    if (!rules::Model(m_pModel, MB::GutterWithoutBinding)) UpdateGutterButton();
    // Done only while the box is still enabled, because DisablePoster redraws the picture and runs
    // the constraints each time.
    if ((rules::On(s, SettingsBit::BookletOn) || s->NupPages != 1) && IsWindowEnabled(GetDlgItem(Page(), kPoster)))
      DisablePoster();
  } else {
    (void)SelectNupItem();
    RefillPageOrder();
    CheckControl(kNup, false);
    // With a poster the other layouts are cleared in the settings too, not just disabled on the
    // page.
    settingsmodel::SetNupBorders(s, false);
    CheckControl(kBorders, false);
    DisableNupGroup();
    settingsmodel::SetBookletOn(s, false);
    CheckControl(kBooklet, false);
    DisableBookletGroup();
    DisableScaling();
    if (!MarkHidden()) EnableMarkOption(false);
  }
  UpdateNupRotation();
}

void CControlSetLayout2::ApplyPosterRestrictions() {
  DriverSettingsFields* s = S();
  // Does nothing without a poster in force, so it can be called whatever the state of the tab.
  if (!Poster() || !s || m_posterLayout == posterblock::kOneByOne) return;
  settingsmodel::SetDuplexOn(s, false);
  settingsmodel::SetManualDuplex(s, false);
  settingsmodel::SetDuplexEdge(s, settingsbit::BindingLongEdge);
  // The DEVMODE has its own duplex field, which has to follow the settings.
  if (m_pDevMode) m_pDevMode->dmDuplex = DMDUP_SIMPLEX;
  settingsmodel::DropInserts(s);
  rules::Put(s, SettingsBit::BindingInForce, false);
  CApiPrinterData* pd = GetPrinterData();
  if (DevmodePrivateRecord* mark = pd ? pd->FindDevModeRecord(watermarkblock::kId, 0) : nullptr)
    if (ReadField(mark, watermarkblock::Enabled)) WriteField(mark, watermarkblock::Enabled, 0);
}

void CControlSetLayout2::OnPosterOptions() {
  DevmodePrivateRecord* poster = Poster();
  if (!poster) return;
  CAdvPosterDlg dialog(poster);
  (void)dialog.DoModal(Page(), m_pSettings, m_pCollection, Panel());  // a change shows in the comparison below
  // The dialog works on the record itself, so its answer is not needed: if the settings now differ
  // from the defaults, the reset is offered.
  if (!IsSameAsDefaults()) Changed();
}

// The reset to the printer's defaults and the page without write access.

void CControlSetLayout2::ResetToDefaults() {
  DriverSettingsFields* d = nullptr;
  DevmodePrivateRecord* dp = nullptr;
  // Without defaults nothing is changed, so the settings are not left half reset.
  if (!FindDefaults(&d, &dp)) return;
  DriverSettingsFields* s = S();
  // Both flags are cleared before the groups are updated. Otherwise UpdateBookletGroup would take
  // the reset for a booklet being switched off and undo the default duplex and page count.
  m_bookletToggled = false;
  m_bookletWasOn = false;
  if (s->LongPaperFlag) settingsmodel::SetPrintSize(s, d->PrintSizeIndex);
  // If a policy forces the count and it is already in force, the count, order and borders are left
  // alone. If it is forced but differs, the policy's count is set below in place of the default.
  const bool policyHolds = ReadField(m_pSetup, SetupField::PolicyOn) && rules::On(s, SettingsBit::PagesPerSheetForced) &&
                           s->NupPages == s->PolicyNupPages;
  if (!policyHolds) {
    SetPagesPerSheet(rules::On(s, SettingsBit::PagesPerSheetForced) ? s->PolicyNupPages : d->NupPages);
    (void)SelectNupItem();
    settingsmodel::SetPageOrder(s, d->NupOrder);
    RefillPageOrder();
    const uint32_t kept = SettingsBit::NupBorders.mask | SettingsBit::CellsTurned.mask;
    settingsmodel::SetNupFlags(s, d->NupFlags, kept);
    CheckControl(kBorders, rules::On(s, SettingsBit::NupBorders));
  }
  // Tests the booklet as it was before the reset, so it must run before the default booklet bits
  // are copied further down.
  if (rules::On(s, SettingsBit::BookletOn)) {
    const uint16_t kept = static_cast<uint16_t>(SettingsBit::StapleOn.mask | SettingsBit::StaplePositionMask);
    s->Staple = static_cast<uint16_t>((s->Staple & ~kept) | (d->Staple & kept));
    if (CPanelDlg* panel = Panel()) panel->SetStaple(s->Staple & SettingsBit::StaplePositionMask, nullptr);
  }
  ShowNupState(!rules::On(s, SettingsBit::BookletOn));
  if (!rules::Model(m_pModel, MB::GutterWithoutBinding)) UpdateGutterButton();
  if ((!rules::Model(m_pModel, MB::GutterWithoutBinding) && !rules::Model(m_pModel, MB::BindingEdges)) || Pdf()) {
    // Comes after UpdateGutterButton, which sets both gutters to 0 under a booklet and would
    // otherwise wipe the defaults stored here.
    s->GutterA = d->GutterA;
    s->GutterB = d->GutterB;
    rules::Put(s, SettingsBit::GutterNoReduce, rules::On(d, SettingsBit::GutterNoReduce));
    s->Setting672 = (s->Setting672 & ~SettingsBit::GutterGroupBitsMask) | (d->Setting672 & SettingsBit::GutterGroupBitsMask);
  }
  if (rules::Model(m_pModel, MB::NoBookletGroup)) {
    settingsmodel::SetBookletOffered(s, rules::On(d, SettingsBit::BookletAvailable));
    settingsmodel::SetBookletOn(s, false);
    HideBookletGroup();
  } else {
    // Compares the old booklet state with the default, which works only until the booklet bits are
    // copied below. Duplex follows the defaults when the booklet state changes, unless duplex is
    // forced.
    if (rules::On(s, SettingsBit::BookletOn) != rules::On(d, SettingsBit::BookletOn) &&
        !rules::On(s, SettingsBit::DuplexForced)) {
      settingsmodel::SetDuplexOn(s, rules::On(d, SettingsBit::DuplexOn));
      settingsmodel::CopyDuplexBinding(s, d);
      settingsmodel::SetManualDuplex(s, false);
      if (!rules::On(d, SettingsBit::BookletOn) && CheckOutputBinRule()) s->OutputBin = 0;
    }
    const uint16_t kept = static_cast<uint16_t>(SettingsBit::BookletOn.mask |
                                                (SettingsBit::BookletBindingMask << SettingsBit::BookletBindingShift));
    settingsmodel::SetBookletFlags(s, d->BookletFlags, kept);
    CheckControl(kBooklet, rules::On(s, SettingsBit::BookletOn));
    if (rules::Model(m_pModel, MB::BookletByAvailability)) {
      UpdateBookletGroup();
      (void)SelectNupItem();
      RefillPageOrder();
      CheckControl(kBorders, rules::On(s, SettingsBit::NupBorders));
    } else {
      UpdateBookletAvailability();
    }
  }
  // The whole record is overwritten with the default one, so that LoadPosterSettings reads the
  // defaults and sets members, lists and groups from them.
  if (DevmodePrivateRecord* poster = Poster()) std::memcpy(poster, dp, posterblock::kSize);
  LoadPosterSettings();
  m_resetEnabled = false;
  UpdateNupRotation();
  // The scaling is set after the poster is loaded, because disabling the scaling or clearing the
  // page layout on the way would have replaced the default percentage.
  settingsmodel::SetScalingPercent(s, d->ScalingPercent);
  SetScalingText(s->ScalingPercent);
  SendDlgItemMessageW(Page(), kScalingSpin, UDM_SETPOS, 0, MAKELPARAM(s->ScalingPercent, 0));
  if (!MarkHidden()) {
    m_markOptionOn = rules::On(d, SettingsBit::MarkOptionOn);
    rules::Put(s, SettingsBit::MarkOptionOn, m_markOptionOn);
    CheckControl(kMark, m_markOptionOn);
    m_markKind = static_cast<uint16_t>((d->CentringWord >> SettingsBit::MarkKindShift) & SettingsBit::MarkKindMask);
    FillMarkList();
    ApplyMarkOption();
  }
  RedrawPicture(kBookletPicture);
  UpdatePanelFor(kResetNotice);
  // The focus moves to the OK button before the reset button is disabled. A disabled button that
  // still holds the focus would leave the dialog deaf to the keyboard.
  if (HWND sheet = SheetWindow())
    if (HWND ok = GetDlgItem(sheet, IDOK)) SetFocus(ok);
  EnableControl(kReset, false);
}

void CControlSetLayout2::DisableAllControls() {
  // The flags are cleared along with the controls, so they do not claim that a button is still
  // usable.
  m_gutterButtonEnabled = false;
  m_resetEnabled = false;
  for (int id : {kBooklet, kBookletCaption, kBindingLeft, kBindingRight, kBindingCaption}) EnableControl(id, false);
  DisableNupGroup();
  for (int id : {kPoster, kPosterCaption, kPosterPicture, kPosterSizeLabel, kPosterSizes, kPosterOptions,
                 kPosterFormatLabel, kPosterFormats})
    EnableControl(id, false);
  for (int id : {kScalingLabel, kScalingLabel2, kScaling, kScalingSpin, kScalingRange, kAdvanced, kScalingPicture,
                 kScalingNote, kReset})
    EnableControl(id, false);
}

// The panel follows each change.

void CControlSetLayout2::UpdatePanelFor(int controlId, bool activating) {
  CPanelDlg* panel = Panel();
  // While the page loads its controls the panel is told once, at the end.
  if (!panel || !panel->IsCreated() || m_loading) return;
  const DriverSettingsFields* s = S();
  const bool collate = rules::On(s, SettingsBit::Collate);
  // The preview's argument says whether a poster is on.
  auto tail = [&] { panel->ShowPagePreview(m_posterLayout != posterblock::kOneByOne); };
  switch (controlId) {
    case kPoster:
      panel->SetNup(s->NupPages, nullptr);
      // A poster shows collate as on whatever the setting says; the setting itself is not changed.
      panel->SetCollate(m_posterLayout != posterblock::kOneByOne || collate, nullptr);
      panel->SetReverseOrder(rules::On(s, SettingsBit::ReverseOrder), nullptr);
      panel->SetPosterLine(m_posterLayout);
      panel->LoadCustomPaperSizes();
      if (m_posterLayout == posterblock::kOneByOne) {
        panel->SetPosterPreview(false);
        (void)panel->RefreshProfileState();
      } else {
        panel->SetBindingEdge(s->BindingEdge & SettingsBit::BindingEdgeMask);
        panel->ShowPagePreview(true);
        panel->SetDuplex(0, 0, nullptr);
      }
      return;
    case kOrderList:
    case kAdvanced:
    case kBorders:
    case kBindingLeft:
    case kBindingRight:
      (void)panel->RefreshProfileState();
      tail();
      return;
    // Comes from within ResetToDefaults; the kReset case follows from the page command and
    // refreshes the preview as well.
    case kResetNotice:
      (void)panel->RefreshProfileState();
      panel->SaveDisplaySettings();
      panel->ResetSummaryList();
      return;
    case kReset:
      panel->SaveDisplaySettings();
      panel->ResetSummaryList();
      tail();
      return;
    case kPosterSizes:
      panel->SetPosterLine(m_posterLayout);
      panel->ShowPagePreview(true);
      return;
    case kPosterFormats:
    case kPosterOptions:
      panel->ShowPagePreview(true);
      return;
    case kBooklet: {
      panel->SetStaple(s->Staple & SettingsBit::StaplePositionMask, nullptr);
      panel->SetPunch(s->Punch & SettingsBit::PunchKindMask, nullptr);
      (void)panel->RefreshProfileState();
      panel->SetNup(s->NupPages, nullptr);
      const bool on = rules::On(s, SettingsBit::BookletOn);
      panel->SetCollate(on || collate, nullptr);
      // The booklet is reported as 3. Without one, the binding edge bit is passed if duplex is
      // fixed, otherwise 0.
      const int duplex = on ? 3 : (DuplexFixed() ? (s->DuplexBinding & settingsbit::DuplexBindingEdge) : 0);
      panel->SetDuplex(duplex, 0, nullptr);
      FinishingLines(panel);
      tail();
      return;
    }
    case kNupList:
      (void)panel->RefreshProfileState();
      panel->SetNup(s->NupPages, m_summaryTitle);
      tail();
      return;
    case kNup:
      // Several pages per sheet show collate as on; with one page the stored setting is shown.
      panel->SetCollate(s->NupPages < 2 ? collate : true, nullptr);
      panel->SetNup(s->NupPages, m_summaryTitle);
      (void)panel->RefreshProfileState();
      tail();
      return;
    case kScaling:
    case kScalingSpin: {
      char text[6] = {};
      GetDlgItemTextA(Page(), kScaling, text, sizeof text);
      // An empty edit, as in the middle of typing, leaves the panel's scaling line as it was.
      if (text[0]) panel->SetScaling(text);
      if (m_posterLayout == posterblock::kOneByOne) {
        panel->SetPosterPreview(false);
        (void)panel->RefreshProfileState();
      } else {
        panel->ShowPagePreview(true);
      }
      return;
    }
    case kMark: {
      char text[6] = {};
      GetDlgItemTextA(Page(), kScaling, text, sizeof text);
      panel->SetScaling(text);
      FinishingLines(panel);
      panel->SetLayoutOptionLine(m_markOptionOn, m_summaryTitle);
      panel->SetPosterLine(m_posterLayout);
      // Switching the option on clears the finishing choices: their lines follow at once. The
      // paper data is read again after a click only: while the page is being shown the panel
      // holds it already (the Basic tab reloads it with each paper change).
      if (!activating) panel->LoadCustomPaperSizes();
      panel->SetBindingEdge(s->BindingEdge & SettingsBit::BindingEdgeMask);
      panel->SetStaple(s->Staple & SettingsBit::StaplePositionMask, nullptr);
      panel->SetPunch(s->Punch & SettingsBit::PunchKindMask, nullptr);
      (void)panel->RefreshProfileState();
      tail();
      return;
    }
    default:
      return;
  }
}

// The panel's fold lines: the bi-fold as the finishing option, the tri-fold and its face as
// the finishing mode.
void CControlSetLayout2::FinishingLines(CPanelDlg* panel) {
  const DriverSettingsFields* s = S();
  panel->SetFinishingOptionLine(rules::On(s, SettingsBit::BiFold), nullptr);
  panel->SetFinishingModeLine(rules::On(s, SettingsBit::TriFold), rules::On(s, SettingsBit::TriFoldOutside), nullptr);
}

// After each command the profile functions may ask for the panel's profile line again.
void CControlSetLayout2::ApplyProfileFlag() {
  CApiPrinterData* pd = GetPrinterData();
  if (!pd) return;
  uint32_t flag = 0, size = sizeof flag;
  // If the printer's data cannot be written, the flag is both read and cleared among the user's
  // values, so that the two steps meet the same copy.
  const bool user = pd->IsPrinterDataWriteProtected();
  const bool read = user ? pd->GetUserValue(kUpdateProfileValue, &flag, &size) : pd->GetPrinterDataValue(kUpdateProfileValue, &flag, &size);
  // Only a full 32-bit value of 1 is a request; a missing value, another size or another number is
  // passed over.
  if (!read || size != sizeof flag || flag != 1) return;
  // The flag is cleared before the line is updated, so one request is served once. If clearing
  // fails this is reported, the line is still updated, and the next command finds the request
  // again.
  const uint32_t zero = 0;
  const bool written = user ? pd->SetUserValue(kUpdateProfileValue, &zero, REG_DWORD, sizeof zero)
                            : pd->SetPrinterDataValue(kUpdateProfileValue, REG_DWORD, &zero, sizeof zero);
  if (!written) debugmsg::Failure("CControlSetLayout2::ApplyProfileFlag", "the profile flag cannot be cleared");
  if (Panel()) Panel()->UpdateProfileName(true);
}

void CControlSetLayout2::OnPageCommand(int controlId, int notification, HWND) {
  // Filling and selecting while the page loads must not run as user commands, since they would
  // change settings and light up the reset button.
  if (!IsInitialised() || !m_pSettings || m_loading) return;
  RunPageCommand(controlId, notification);
  // The profile functions may have asked for the profile line during any command, one the page
  // passes over included.
  ApplyProfileFlag();
}

void CControlSetLayout2::RunPageCommand(int controlId, int notification) {
  if (controlId == kScaling && m_settingScaling) return;
  // A case that ends with break goes on to update the profile name; one that returns does not. The
  // two dialog buttons break but switch the update off.
  bool profileLine = true;
  switch (controlId) {
    case kBooklet:
      if (notification != BN_CLICKED) return;
      OnBookletCheck();
      UpdatePanelFor(kBooklet);
      break;
    case kBindingLeft:
    case kBindingRight:
      // Any notification from the buttons is passed on; OnBookletBinding ignores a binding that is
      // already set.
      OnBookletBinding(controlId == kBindingLeft ? 0 : 1);
      UpdatePanelFor(controlId);
      break;
    case kNup:
      OnNupCheck();
      // OnNupCheck reports the change only when it switches the layout on; this call covers
      // switching it off.
      Changed();
      UpdatePanelFor(kNup);
      break;
    case kNupList:
      if (notification != CBN_SELCHANGE) return;
      OnNupSelChange();
      UpdatePanelFor(kNupList);
      break;
    case kBorders:
      settingsmodel::SetNupBorders(S(), !rules::On(S(), SettingsBit::NupBorders));
      Changed();
      UpdatePanelFor(kBorders);
      break;
    case kOrderList:
      if (notification != CBN_SELCHANGE) return;
      OnPageOrderSelChange();
      UpdatePanelFor(kOrderList);
      break;
    case kScaling:
      OnScalingEdit(notification);
      if (notification == EN_CHANGE) UpdatePanelFor(kScaling);
      if (notification == EN_SETFOCUS && m_panelPainted && Panel()) Panel()->UpdateProfileName(false);
      return;
    case kAdvanced:
      OnAdvancedLayout();
      UpdatePanelFor(kAdvanced);
      profileLine = false;
      break;
    case kPosterOptions:
      OnPosterOptions();
      UpdatePanelFor(kPosterOptions);
      profileLine = false;
      break;
    case kPoster:
      OnPosterCheck();
      UpdatePanelFor(kPoster);
      break;
    case kPosterSizes:
      if (notification != CBN_SELCHANGE) return;
      ReadPosterSizeList();
      UpdatePanelFor(kPosterSizes);
      Changed();
      break;
    case kPosterFormats:
      // Both notifications store the format, but the change is reported for CBN_SELCHANGE alone.
      if (notification == CBN_SELENDOK) ReadPosterFormatList();
      if (notification != CBN_SELCHANGE) return;
      ReadPosterFormatList();
      Changed();
      UpdatePanelFor(kPosterFormats);
      break;
    case kMarkList:
      if (notification == CBN_SELENDOK || notification == CBN_SELCHANGE) {
        const LRESULT at = SendDlgItemMessageW(Page(), kMarkList, CB_GETCURSEL, 0, 0);
        // If nothing is selected, the first entry's value is used.
        m_markKind = static_cast<uint16_t>(SendDlgItemMessageW(Page(), kMarkList, CB_GETITEMDATA, at == CB_ERR ? 0 : at, 0));
        S()->CentringWord = static_cast<uint16_t>((S()->CentringWord & ~(SettingsBit::MarkKindMask << SettingsBit::MarkKindShift)) |
                                                  (m_markKind << SettingsBit::MarkKindShift));
      }
      if (notification != CBN_SELCHANGE) return;
      Changed();
      break;
    case kMark:
      OnMarkCheck();
      UpdatePanelFor(kMark);
      break;
    case kReset:
      // A command for the hidden button is ignored, so the reset cannot be run where it is not
      // shown.
      if (!IsWindowVisible(GetDlgItem(Page(), kReset))) return;
      ResetToDefaults();
      UpdatePanelFor(kReset);
      break;
    default:
      return;
  }
  // Waits for the page's first painting, where m_panelPainted is set.
  if (profileLine && m_panelPainted && Panel()) Panel()->UpdateProfileName(false);
}

// The pictures are painted by the page in their controls' places: the page's area is redrawn.
void CControlSetLayout2::RedrawPicture(int controlId) {
  RECT place{};
  if (GetDlgItemClientRect(controlId, &place, Page())) InvalidateRect(Page(), &place, TRUE);
}

void CControlSetLayout2::PaintGroupPictures(HDC dc) {
  // Each group's picture, grey while the group cannot be used; the second set of a model with
  // the second texts.
  const bool second = rules::Model(m_pModel, MB::SecondLayoutTexts);
  const auto grey = [this](int control) { return !IsWindowEnabled(GetDlgItem(Page(), control)); };
  // The lock and the forced count grey the picture although the list may still be usable.
  const bool nupLocked = rules::On(m_pSetup, SetupUiFlag::LockPagesPerSheet) || rules::On(S(), SettingsBit::PagesPerSheetForced);
  const struct {
    int control;
    uint32_t first, second;
    bool grey;
  } pictures[] = {
      {kBookletPicture, 50133, 50133, grey(kBooklet)},
      {kNupPicture, 50135, 50273, grey(kNup) || nupLocked},
      {kPosterPicture, 50139, 50277, grey(kPoster)},
      {kScalingPicture, 50141, 50275, grey(kScaling)},
  };
  // The grey picture has the next id after the normal one: 50135 becomes 50136, and 50273 becomes
  // 50274.
  for (const auto& p : pictures) PaintPagePicture(dc, p.control, (second ? p.second : p.first) + (p.grey ? 1 : 0));
  if (second && !MarkHidden()) PaintPagePicture(dc, kMarkPicture, grey(kMark) ? 50272 : 50271);
}

INT_PTR CControlSetLayout2::OnPageMessage(UINT message, WPARAM, LPARAM lParam) {
  if (message == WM_PAINT) {
    PAINTSTRUCT paint{};
    // BeginPaint and EndPaint also mark the area as painted. EndPaint is called even without a
    // device context, since Windows would otherwise keep sending WM_PAINT.
    HDC dc = BeginPaint(Page(), &paint);
    if (dc) PaintGroupPictures(dc);
    EndPaint(Page(), &paint);
    m_panelPainted = true;
    return 1;
  }
  if (message == WM_HOTKEY) {
    OnHotKey(lParam);
    return 0;
  }
  if (message == WM_NOTIFY) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    // Other notifications from the page fall through. The 0 returned below lets the spin button
    // carry out its own step.
    if (header && static_cast<int>(header->idFrom) == kScalingSpin && header->code == UDN_DELTAPOS)
      OnScalingStep(reinterpret_cast<const NMUPDOWN*>(lParam));
  }
  return 0;
}
