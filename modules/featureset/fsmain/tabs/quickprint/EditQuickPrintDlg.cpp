// The icon-bar editor: its lists, its arrow buttons and their pictures, Reset, and what OK
// writes back.
#include "tabs/quickprint/EditQuickPrintDlg.h"

#include <algorithm>

#include "fsmain/DriverSettingsLayout.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/DebugMessage.h"
#include "printerdata/RecordField.h"
#include "printerdata/SetupDataLayout.h"
#include "printerdata/TransparentBitmap.h"
#include "win/commctrl.h"

namespace {

// OnOk writes this into each order field before storing the shown items, so the fields after the
// last shown item hold it.
constexpr uint16_t kOrderEnd = 0xFFFF;

// Only the low byte of the language value decides: 0x0401 gives 1 and is right to left, 0x0409
// gives 9 and is not.
bool RightToLeftClass(uint32_t language) {
  const uint32_t c = language & 0xFF;
  return c == 1 || c == 13 || c == 41;
}

// The list item's data: the item's StringID in the high half, a number of the list in the low.
LPARAM ItemData(int32_t stringID, uint16_t low) {
  // String 0x1234 with low number 3 becomes 0x12340003. Only the low 16 bits of the string ID
  // survive the shift, which is why EntryOfItem compares just those bits.
  return static_cast<LPARAM>((static_cast<uint32_t>(stringID) << 16) | low);
}

}  // namespace

// Edits happen on copies in m_entries, and only OnOk writes to the items, so Cancel leaves them as
// they were. The tree is held by pointer and must stay alive until the dialog closes. Returns 1
// for OK, 0 for Cancel, and a negative value when there is nothing to edit or the dialog cannot be
// made.
INT_PTR CEditQuickPrintDlg::DoModal(HWND parent, DriverSettingsRecord* settings, CApiCtrlSetCollection* collection,
                                    GuiTree* items) {
  Init(parent, settings, collection);
  m_items = items;
  if (!items || items->empty()) return -1;
  m_entries.clear();
  m_entries.reserve(items->size());
  for (const auto& item : *items) {
    if (!item) continue;
    QuickPrintItemRecord e;
    e.shown = item->shownOnBar ? 1 : 0;
    // An item off the bar has no place on it: a place it kept (the sixth of a saved order the
    // page could not show) would come back on the bar after OK.
    e.position = e.shown ? item->position : -1;
    e.defaultPosition = item->defaultPosition;
    e.stringID = static_cast<int32_t>(item->stringID);
    e.kind = static_cast<int32_t>(item->kind);
    e.available = item->available ? 1 : 0;
    e.style = static_cast<int32_t>(item->style);
    m_entries.push_back(e);
  }
  if (m_entries.empty()) return -1;
  const INT_PTR answer = RunModal(ResourceModule(), MAKEINTRESOURCEW(SelectTemplate()), parent);
  if (answer < 0) debugmsg::Failure("CEditQuickPrintDlg::DoModal", "the dialog cannot be made");
  return answer;
}

// Also sets m_language, as a side effect. The override's low 16 bits win when the setup data
// switches it on; otherwise the UI language counts, and kEnglish when there is no printer data.
uint16_t CEditQuickPrintDlg::SelectTemplate() {
  CApiPrinterData* pd = PrinterData();
  SetupData* setup = pd ? pd->GetSetupData() : nullptr;
  m_language = setup && ReadField(setup, SetupField::LanguageOverrideOn) ? (ReadField(setup, SetupField::LanguageOverride) & 0xFFFF)
                                                                          : (pd ? pd->GetUILanguage() : kEnglish);
  return RightToLeftClass(m_language) ? kTemplateRightToLeft : kTemplate;
}

INT_PTR CEditQuickPrintDlg::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: OnInitDialog(); return TRUE;
    case WM_COMMAND: OnCommand(LOWORD(wParam), HIWORD(wParam)); return TRUE;
    case WM_HELP: CallBigHelp(reinterpret_cast<const HELPINFO*>(lParam), kTemplate); return TRUE;
    // The buttons are children and still exist when the dialog gets WM_DESTROY, so their pictures
    // can still be fetched and deleted here.
    case WM_DESTROY: ReleaseButtonPictures(); return FALSE;
    default: return FALSE;
  }
}

void CEditQuickPrintDlg::OnInitDialog() {
  HWND dialog = Window();
  static constexpr ControlTextEntry kTexts[] = {{kReset, kResetText},
                                                {IDOK, kOkText},
                                                {IDCANCEL, kCancelText},
                                                {kAvailableLabel, kAvailableLabelText},
                                                {kBarLabel, kBarLabelText}};
  const CaptionTextEntry captions[] = {{kCaptionText, m_caption.data()}};
  SetControlTexts(dialog, kTexts, static_cast<int>(std::size(kTexts)), captions, 1);
  ReLayOutControls(dialog, kTemplate);
  m_availableList = GetDlgItem(dialog, kAvailableList);
  m_barList = GetDlgItem(dialog, kBarList);
  const HFONT font = CreateDialogFont(dialog);
  for (HWND list : {m_availableList, m_barList})
    if (list && font) SendMessageW(list, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  // Both lists are filled before the Reset check below, because FillShownList closes gaps in the
  // places and IsDefaultOrder must compare the closed-up ones.
  FillAvailableList();
  FillShownList();
  // A first order field of 0 counts as no saved order. An empty bar saved by OnOk starts with
  // kOrderEnd instead, so it does count as saved.
  const bool saved = PrivateRecord() && ReadField(PrivateRecord(), SettingsIconBarOrder(0)) != 0;
  EnableWindow(GetDlgItem(dialog, kReset), saved && !IsDefaultOrder() ? TRUE : FALSE);
  for (int a = 0; a < kArrowCount; ++a) SetArrow(static_cast<Arrow>(a), false);
  ShowWindow(dialog, SW_SHOW);
  UpdateWindow(dialog);
}

// The notification code is not looked at, so whatever a list reports leads to OnListUsed. That
// method must therefore stay harmless when it runs repeatedly for the same selection.
void CEditQuickPrintDlg::OnCommand(int id, int notification) {
  (void)notification;
  switch (id) {
    case kAvailableList:
    case kBarList: OnListUsed(id); break;
    case kAdd: OnAdd(); break;
    case kRemove: OnRemove(); break;
    case kUp: MoveSelected(true); break;
    case kDown: MoveSelected(false); break;
    case kReset: OnReset(); break;
    case IDOK:
      // The items and the record are written before EndDialog, so they are up to date when DoModal
      // returns 1.
      OnOk();
      EndDialog(Window(), 1);
      break;
    case IDCANCEL: EndDialog(Window(), 0); break;
    default: break;
  }
}

// A negative place appends the row; otherwise it is inserted at that place. An entry without a
// positive string ID gets an empty row that still carries its data. False means the list box
// refused the row.
bool CEditQuickPrintDlg::AddItem(HWND list, int entry, int at, uint16_t low) {
  WCHAR text[kTextChars] = {};
  const QuickPrintItemRecord& e = m_entries[static_cast<size_t>(entry)];
  if (e.stringID > 0) {
    char narrow[kNarrowTextBytes] = {};
    (void)LoadString(static_cast<uint32_t>(e.stringID), text, narrow);
    // A list box draws an ampersand as a plain character, so the menu-style mark has to go.
    StripMnemonic(text);
  }
  const LRESULT index = SendMessageW(list, at < 0 ? LB_ADDSTRING : LB_INSERTSTRING, at < 0 ? 0 : static_cast<WPARAM>(at),
                                     reinterpret_cast<LPARAM>(text));
  if (index == LB_ERR || index == LB_ERRSPACE) return false;
  // The data goes to the index the list box returned, which is where the row really ended up.
  SendMessageW(list, LB_SETITEMDATA, static_cast<WPARAM>(index), ItemData(e.stringID, low));
  return true;
}

// Rebuilds the list from m_entries, which also drops its selection. Entries that are neither shown
// nor available appear in neither list. The low half of the data is the entry's index here,
// whereas in the bar list it is the row's place.
void CEditQuickPrintDlg::FillAvailableList() {
  if (!m_availableList) return;
  SendMessageW(m_availableList, LB_RESETCONTENT, 0, 0);
  for (size_t i = 0; i < m_entries.size(); ++i) {
    const QuickPrintItemRecord& e = m_entries[i];
    if (e.shown || !e.available) continue;
    if (!AddItem(m_availableList, static_cast<int>(i), -1, static_cast<uint16_t>(i))) break;
  }
}

// Rebuilds the bar list in order of place and makes m_entries agree with it. Shown entries at
// places 0, 2 and 3 become rows 0, 1 and 2 and take those places. m_shownCount is recounted from
// the rows added.
void CEditQuickPrintDlg::FillShownList() {
  if (!m_barList) return;
  SendMessageW(m_barList, LB_RESETCONTENT, 0, 0);
  std::vector<bool> placed(m_entries.size(), false);
  int added = 0;
  bool failed = false;
  // Places beyond the number of entries occur where a saved order leaves gaps.
  const int places = std::max<int>(static_cast<int>(m_entries.size()), kIconBarOrderEntries);
  for (int p = 0; p < places && !failed; ++p) {
    // The first entry found for a place takes it and ends this search; a second one with the same
    // place stays unplaced and is taken off the bar below.
    for (size_t i = 0; i < m_entries.size(); ++i) {
      const QuickPrintItemRecord& e = m_entries[i];
      if (!e.shown || e.position != p) continue;
      if (added < kIconBarItems) {
        if (!AddItem(m_barList, static_cast<int>(i), -1, static_cast<uint16_t>(added))) {
          failed = true;
          break;
        }
        placed[i] = true;
        // The bar's places close up (a saved order may leave gaps), so Add appends after them.
        m_entries[i].position = added++;
      }
      break;
    }
  }
  // When the list box refused a row, a missing row does not mean the item is off the bar. Leaving
  // here keeps the remaining entries shown and m_shownCount as it was.
  if (failed) return;
  // What the list does not show is not on the bar: beyond the fifth, a second entry of one
  // place, or a place no list row stands for.
  for (size_t i = 0; i < m_entries.size(); ++i) {
    if (m_entries[i].shown && !placed[i]) {
      m_entries[i].shown = 0;
      m_entries[i].position = -1;
    }
  }
  m_shownCount = added;
}

// Takes the places from the current row order, so it must run after rows have moved; until then
// m_entries still holds the old order.
void CEditQuickPrintDlg::RenumberShown() {
  if (!m_barList) return;
  const int count = static_cast<int>(SendMessageW(m_barList, LB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    const int entry = EntryOfItem(m_barList, i);
    if (entry >= 0) m_entries[static_cast<size_t>(entry)].position = i;
  }
}

// Finds the entry through the string ID in the high half of the row's data. The low half is
// ignored, so it does no harm that MoveSelected leaves old place numbers in the neighbouring rows.
// If two entries shared a string ID, the first would be returned.
int CEditQuickPrintDlg::EntryOfItem(HWND list, int item) const {
  const LRESULT data = SendMessageW(list, LB_GETITEMDATA, static_cast<WPARAM>(item), 0);
  if (data == LB_ERR) return -1;
  const uint16_t id = static_cast<uint16_t>((static_cast<uint32_t>(data) >> 16) & 0xFFFF);
  for (size_t i = 0; i < m_entries.size(); ++i)
    if (static_cast<uint16_t>(m_entries[i].stringID & 0xFFFF) == id) return static_cast<int>(i);
  return -1;
}

int CEditQuickPrintDlg::ItemOfEntry(HWND list, int entry) const {
  const int count = static_cast<int>(SendMessageW(list, LB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i)
    if (EntryOfItem(list, i) == entry) return i;
  return -1;
}

// Returns row indexes, which are valid only until the list is refilled or a row moves. A missing
// list, an empty selection and a list box error all give an empty vector.
std::vector<int> CEditQuickPrintDlg::SelectedItems(HWND list) const {
  std::vector<int> items;
  if (!list) return items;
  const LRESULT n = SendMessageW(list, LB_GETSELCOUNT, 0, 0);
  if (n <= 0) return items;
  items.resize(static_cast<size_t>(n));
  const LRESULT got = SendMessageW(list, LB_GETSELITEMS, static_cast<WPARAM>(n), reinterpret_cast<LPARAM>(items.data()));
  // Cut to the number actually copied, so no zero left from the first resize passes for row 0.
  items.resize(got > 0 ? static_cast<size_t>(got) : 0);
  return items;
}

// The button's enabled state is set on every call, but the picture is loaded again only when it
// differs from the one remembered in m_pictures.
void CEditQuickPrintDlg::SetArrow(Arrow arrow, bool enabled) {
  const size_t a = static_cast<size_t>(arrow);
  const int picture = enabled ? kEnabledPictures[a] : kDisabledPictures[a];
  if (HWND button = GetDlgItem(Window(), kArrowIds[a])) EnableWindow(button, enabled ? TRUE : FALSE);
  if (m_pictures[a] == picture) return;
  m_pictures[a] = picture;
  ShowButtonPicture(arrow);
}

void CEditQuickPrintDlg::FocusOk() {
  // WM_NEXTDLGCTL is used rather than SetFocus because it also moves the default button's border.
  // TRUE says that wParam is a window handle.
  if (HWND ok = GetDlgItem(Window(), IDOK)) SendMessageW(Window(), WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(ok), TRUE);
}

// Keeps a selection in one list at a time and derives all four arrows from it. Clearing the other
// list with LB_SETSEL sends no LBN_SELCHANGE, so the two lists do not set each other off.
void CEditQuickPrintDlg::OnListUsed(int id) {
  if (id == kBarList) {
    if (m_availableList) SendMessageW(m_availableList, LB_SETSEL, FALSE, -1);
    const std::vector<int> selected = SelectedItems(m_barList);
    const int n = static_cast<int>(selected.size());
    const int count = m_barList ? static_cast<int>(SendMessageW(m_barList, LB_GETCOUNT, 0, 0)) : 0;
    SetArrow(kArrowAdd, false);
    SetArrow(kArrowRemove, n > 0);
    // Moving works on a single row, so with several selected both Up and Down are off. In a bar of
    // three, row 0 can only go down and row 2 only up.
    SetArrow(kArrowUp, n == 1 && selected[0] > 0);
    SetArrow(kArrowDown, n == 1 && selected[0] < count - 1);
  } else {
    if (m_barList) SendMessageW(m_barList, LB_SETSEL, FALSE, -1);
    SetArrow(kArrowUp, false);
    SetArrow(kArrowDown, false);
    SetArrow(kArrowRemove, false);
    const int n = static_cast<int>(SelectedItems(m_availableList).size());
    // The whole selection must fit: with five places and three taken, two selected items enable
    // Add and three do not.
    SetArrow(kArrowAdd, n >= 1 && n + m_shownCount <= kIconBarItems);
  }
  UpdateWindow(Window());
}

void CEditQuickPrintDlg::OnAdd() {
  const std::vector<int> selected = SelectedItems(m_availableList);
  if (selected.empty()) return;
  const int count = static_cast<int>(SendMessageW(m_availableList, LB_GETCOUNT, 0, 0));
  for (int item : selected) {
    // Never more than the bar holds.
    if (m_shownCount >= kIconBarItems) break;
    const int entry = EntryOfItem(m_availableList, item);
    if (entry < 0) continue;
    QuickPrintItemRecord& e = m_entries[static_cast<size_t>(entry)];
    if (e.shown) continue;
    e.shown = 1;
    // New items go behind the last place, in the order of the selection. This relies on the shown
    // places running from 0 without gaps, as FillShownList leaves them.
    e.position = m_shownCount++;
  }
  const int last = selected.back();
  // Remembered as an entry, not as a row, because the refill shifts the rows. With row 1 of four
  // added, the entry from row 2 is found again at row 1 and selected. If the last row was
  // selected, the new last row is taken.
  const int following = last + 1 < count ? EntryOfItem(m_availableList, last + 1) : -1;
  FillAvailableList();
  FillShownList();
  const int remaining = static_cast<int>(SendMessageW(m_availableList, LB_GETCOUNT, 0, 0));
  if (remaining > 0) {
    int pick = following >= 0 ? ItemOfEntry(m_availableList, following) : -1;
    if (pick < 0) pick = remaining - 1;
    SendMessageW(m_availableList, LB_SETSEL, TRUE, pick);
  }
  // The arrows follow the new selection (as a use of the list sets them).
  OnListUsed(kAvailableList);
  if (m_shownCount >= kIconBarItems) {
    SetArrow(kArrowAdd, false);
    FocusOk();
  }
  EnableWindow(GetDlgItem(Window(), kReset), TRUE);
}

// Mirrors OnAdd: the entries are changed first while the old rows still identify them, and then
// both lists are rebuilt. Removing place 1 of 0 to 3 leaves 0, 2 and 3, which FillShownList closes
// to 0, 1 and 2.
void CEditQuickPrintDlg::OnRemove() {
  const std::vector<int> selected = SelectedItems(m_barList);
  if (selected.empty()) return;
  const int count = static_cast<int>(SendMessageW(m_barList, LB_GETCOUNT, 0, 0));
  for (int item : selected) {
    const int entry = EntryOfItem(m_barList, item);
    if (entry < 0) continue;
    QuickPrintItemRecord& e = m_entries[static_cast<size_t>(entry)];
    if (!e.shown) continue;
    e.shown = 0;
    e.position = -1;
    if (m_shownCount > 0) --m_shownCount;
  }
  const int last = selected.back();
  const int following = last + 1 < count ? EntryOfItem(m_barList, last + 1) : -1;
  FillAvailableList();
  FillShownList();
  RenumberShown();
  const int remaining = static_cast<int>(SendMessageW(m_barList, LB_GETCOUNT, 0, 0));
  if (remaining > 0) {
    int pick = following >= 0 ? ItemOfEntry(m_barList, following) : -1;
    if (pick < 0) pick = remaining - 1;
    SendMessageW(m_barList, LB_SETSEL, TRUE, pick);
    OnListUsed(kBarList);
  } else {
    // With no row left, OnListUsed is not called, so the bar's arrows are switched off here. Focus
    // goes to OK because a disabled button can no longer take keys.
    SetArrow(kArrowUp, false);
    SetArrow(kArrowDown, false);
    SetArrow(kArrowRemove, false);
    FocusOk();
  }
  EnableWindow(GetDlgItem(Window(), kReset), TRUE);
}

// Moves the first selected row one place by deleting and reinserting it. The places in m_entries
// change only at the end, through RenumberShown.
void CEditQuickPrintDlg::MoveSelected(bool up) {
  const std::vector<int> selected = SelectedItems(m_barList);
  if (selected.empty()) return;
  const int from = selected[0];
  const int entry = EntryOfItem(m_barList, from);
  if (entry < 0) return;
  const int count = static_cast<int>(SendMessageW(m_barList, LB_GETCOUNT, 0, 0));
  const int to = up ? from - 1 : from + 1;
  // Nothing moves past either end of the bar.
  if (to < 0 || to >= count) return;
  // The target needs no correction after the deletion. Moving A down in A, B, C leaves B, C, and
  // inserting at 1 gives B, A, C.
  SendMessageW(m_barList, LB_DELETESTRING, static_cast<WPARAM>(from), 0);
  if (!AddItem(m_barList, entry, to, static_cast<uint16_t>(to))) {
    // The row stays where it was: the bar keeps every item it shows.
    (void)AddItem(m_barList, entry, from, static_cast<uint16_t>(from));
    return;
  }
  SendMessageW(m_barList, LB_SETSEL, FALSE, -1);
  SendMessageW(m_barList, LB_SETSEL, TRUE, to);
  // Only Up and Down need setting, as the moved row stays selected and Remove stays as it was. At
  // either end the arrow just used goes off, so focus moves to OK.
  if (to == 0) {
    SetArrow(kArrowUp, false);
    SetArrow(kArrowDown, true);
    FocusOk();
  } else if (to == count - 1) {
    SetArrow(kArrowUp, true);
    SetArrow(kArrowDown, false);
    FocusOk();
  } else {
    SetArrow(kArrowUp, true);
    SetArrow(kArrowDown, true);
  }
  RenumberShown();
  EnableWindow(GetDlgItem(Window(), kReset), TRUE);
  UpdateWindow(Window());
}

// Restores the default places in the copies only; the saved order changes when OK is pressed, and
// Cancel still discards the reset. A default place of -1 means the item is not on the bar.
void CEditQuickPrintDlg::OnReset() {
  for (QuickPrintItemRecord& e : m_entries) {
    e.position = e.defaultPosition;
    e.shown = e.defaultPosition != -1 ? 1 : 0;
  }
  FillAvailableList();
  FillShownList();
  SetArrow(kArrowAdd, false);
  SetArrow(kArrowRemove, false);
  SetArrow(kArrowUp, false);
  SetArrow(kArrowDown, false);
  FocusOk();
  EnableWindow(GetDlgItem(Window(), kReset), FALSE);
}

// Covers membership as well as order, because an entry off the bar has position -1 and matches
// only a default of -1.
bool CEditQuickPrintDlg::IsDefaultOrder() const {
  return std::all_of(m_entries.begin(), m_entries.end(),
                     [](const QuickPrintItemRecord& e) { return e.position == e.defaultPosition; });
}

// Writes the copies back to the items, sorts the tree so the bar's items lead, and stores their
// string IDs in the record. Without a record the items are still updated and sorted.
void CEditQuickPrintDlg::OnOk() {
  DriverSettingsRecord* settings = PrivateRecord();
  if (!m_items) return;
  if (settings)
    for (int i = 0; i < kIconBarOrderEntries; ++i) WriteField(settings, SettingsIconBarOrder(i), kOrderEnd);
  // The entries back into their items (the description's place stays the item's own).
  for (size_t i = 0; i < m_entries.size() && i < m_items->size(); ++i) {
    GUIControlRecord* item = (*m_items)[i].get();
    const QuickPrintItemRecord& e = m_entries[i];
    item->position = e.shown ? e.position : -1;
    item->shownOnBar = e.shown != 0;
    item->stringID = static_cast<uint32_t>(e.stringID);
    item->kind = static_cast<GuiKind>(e.kind);
    item->available = e.available != 0;
    item->style = static_cast<uint32_t>(e.style);
  }
  // The shown items first, in their bar order; the others keep theirs behind them.
  GuiTree& items = *m_items;
  // An insertion sort: each shown item is rotated in front of the first earlier item that is off
  // the bar or has a higher place. Places -1, 1, 0 become 1, -1, 0 and then 0, 1, -1. The rotation
  // keeps the relative order of the items it passes.
  for (size_t i = 0; i < items.size(); ++i) {
    if (!items[i]->shownOnBar) continue;
    for (size_t j = 0; j < i; ++j) {
      if (items[j]->position == -1 || items[j]->position > items[i]->position) {
        std::rotate(items.begin() + static_cast<std::ptrdiff_t>(j), items.begin() + static_cast<std::ptrdiff_t>(i),
                    items.begin() + static_cast<std::ptrdiff_t>(i) + 1);
        break;
      }
    }
  }
  if (!settings) return;
  for (size_t i = 0; i < static_cast<size_t>(kIconBarOrderEntries) && i < items.size(); ++i) {
    // The shown items lead after the sort, so the first one off the bar ends the order, and the
    // fields from there on keep kOrderEnd.
    if (!items[i]->shownOnBar || items[i]->position == -1) break;
    WriteField(settings, SettingsIconBarOrder(static_cast<int>(i)), static_cast<uint16_t>(items[i]->stringID & 0xFFFF));
  }
}

// Returns a new bitmap that the caller owns, or null when the picture cannot be loaded or drawn.
HBITMAP CEditQuickPrintDlg::ButtonPicture(int id) {
  if (id < 0 || !ResourceModule()) return nullptr;
  CTransparentBitmap picture;
  if (!picture.LoadFromResource(ResourceModule(), static_cast<uint16_t>(id))) return nullptr;
  BITMAP info{};
  if (!picture.GetImage() || !GetObjectW(picture.GetImage(), sizeof info, &info)) return nullptr;
  // The picture over the button's face colour, as the button shows a bitmap as it is.
  HDC screen = GetDC(nullptr);
  // Made from the screen's device context, because a new memory context holds a monochrome bitmap
  // and would give a picture without colour.
  HBITMAP out = CreateCompatibleBitmap(screen, info.bmWidth, info.bmHeight);
  HDC dc = CreateCompatibleDC(screen);
  ReleaseDC(nullptr, screen);
  if (!out || !dc) {
    if (out) DeleteObject(out);
    if (dc) DeleteDC(dc);
    return nullptr;
  }
  HGDIOBJ old = SelectObject(dc, out);
  const RECT face{0, 0, info.bmWidth, info.bmHeight};
  FillRect(dc, &face, GetSysColorBrush(COLOR_BTNFACE));
  picture.Draw(dc, POINT{0, 0});
  // The bitmap must be out of the context before it is handed on, since a bitmap cannot be
  // selected into two contexts at once.
  SelectObject(dc, old);
  DeleteDC(dc);
  return out;
}

void CEditQuickPrintDlg::ShowButtonPicture(Arrow arrow) {
  const size_t a = static_cast<size_t>(arrow);
  HWND button = GetDlgItem(Window(), kArrowIds[a]);
  if (!button) return;
  // A picture that cannot be loaded leaves the standard button.
  HBITMAP picture = ButtonPicture(m_pictures[a]);
  // BM_SETIMAGE returns the picture the button had before. The button does not delete it, so it is
  // deleted here once it has been replaced.
  if (HGDIOBJ previous = reinterpret_cast<HGDIOBJ>(
          SendMessageW(button, BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(picture))))
    DeleteObject(previous);
}

// Setting a null image detaches each picture before it is deleted, so no button is left with a
// deleted handle.
void CEditQuickPrintDlg::ReleaseButtonPictures() {
  for (int id : kArrowIds)
    if (HWND button = GetDlgItem(Window(), id))
      if (HGDIOBJ previous = reinterpret_cast<HGDIOBJ>(SendMessageW(button, BM_SETIMAGE, IMAGE_BITMAP, 0)))
        DeleteObject(previous);
}
