// The panel's settings summary: text cleaning, finding and updating a line, the list items,
// expand and collapse, the per-user expand states, the profile-name line and the PDL icon
// (PanelDlg.h).
#include <algorithm>
#include <cstring>
#include <string>

#include "panel/PanelDlg.h"
#include "panel/PanelTexts.h"
#include "fsmain/ApiCtrlSetCollection.h"
#include "fsmain/DriverSettingsLayout.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/DebugMessage.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/ModulePrivateRecordsLayout.h"
#include "printerdata/ObjArray.h"
#include "printerdata/SetupDataLayout.h"
#include "umuipt/ApiUIManager.h"
#include "win/window.h"

namespace {

// The per-user key of the expand states, under the printer's key.
constexpr const char* kDisplayKey = "Display";
// The stored profile name that stands for the factory settings.
constexpr const WCHAR* kFactoryDefault = u"Factory Default";
// Characters of an item text the list is given at most.
constexpr int kItemTextChars = 199;
// Bytes of the stored profile name read at most.
constexpr uint32_t kProfileNameBytes = 520;

// Requires a non-null text. Callers check for null first or pass a local buffer.
size_t Length(const WCHAR* text) {
  size_t n = 0;
  while (text[n]) ++n;
  return n;
}
// Two null texts count as different, so a missing text never matches anything.
bool Equal(const WCHAR* a, const WCHAR* b) {
  if (!a || !b) return false;
  return std::u16string_view(a) == std::u16string_view(b);
}
// Truncates to fit and always terminates: with capacity 4, "Paper" becomes "Pap". A null source
// gives an empty text. The capacity must be at least 1, because the terminator is written in every
// case.
void Copy(WCHAR* to, size_t capacity, const WCHAR* from) {
  size_t i = 0;
  for (; from && from[i] && i + 1 < capacity; ++i) to[i] = from[i];
  to[i] = 0;
}
// The primary languages whose access keys are written "(&X)".
bool ParenthesisedKeys(uint8_t language, bool narrow) {
  switch (language) {
    case 1: case 13: case 17: case 18: case 41: case 192: case 193: return true;
    // Thai belongs to the group only for narrow texts. StripPanelMnemonic passes false, so Thai
    // panel texts take the plain "&" path there.
    case 30: return narrow;
    default: return false;
  }
}

}  // namespace

void CPanelDlg::Load(uint32_t id, WCHAR* out, uint32_t capacity) {
  // Emptied first, so that without printer data the caller gets an empty text and not an
  // uninitialised buffer.
  out[0] = 0;
  if (m_printerData) m_printerData->LoadString(id, out, capacity, nullptr, false);
}

// Removes one colon in place. Vietnamese loses its first colon wherever it stands; the other
// languages lose only a colon at the very end.
void CPanelDlg::StripColon(WCHAR* text) {
  if (!text || !text[0]) return;
  size_t n = Length(text);
  if ((m_uiLanguage & 0xFF) == paneltext::kVietnamese) {
    for (size_t i = 0; i < n; ++i)
      if (text[i] == u':') {
        // Moves the tail together with its terminator: for "A:B", n is 3 and i is 1, so two units
        // move, the "B" and the zero.
        std::memmove(text + i, text + i + 1, (n - i) * sizeof(WCHAR));
        return;
      }
    return;
  }
  if (text[n - 1] == u':') {
    text[n - 1] = 0;
    return;
  }
  // Some languages write another colon character, so the last character is also compared with the
  // one from the resources. An empty resource text matches nothing.
  WCHAR colon[kTextChars];
  Load(paneltext::kColonSign, colon);
  if (colon[0] && text[n - 1] == colon[0]) text[n - 1] = 0;
}

// Removes the access key mark in place, at most one per text. Languages with parenthesised keys
// lose the whole "(&X)"; the others lose only the "&" and keep the letter.
void CPanelDlg::StripPanelMnemonic(WCHAR* text) {
  if (!text) return;
  const size_t n = Length(text);
  if (ParenthesisedKeys(m_uiLanguage & 0xFF, false)) {
    for (size_t i = 0; i + 1 < n; ++i)
      if (text[i] == u'(' && text[i + 1] == u'&') {
        // The cut is limited to what is left of the text, so a truncated "(&" at the end cannot
        // make the move length wrap around. For "Print(&P)", n is 9 and i is 5: four units go and
        // only the terminator moves.
        const size_t cut = std::min<size_t>(4, n - i);
        std::memmove(text + i, text + i + cut, (n - i - cut + 1) * sizeof(WCHAR));
        return;
      }
    return;
  }
  // A doubled "&&" stands for a literal ampersand, so such a text is left whole.
  if (std::u16string_view(text).find(u"&&") != std::u16string_view::npos) return;
  for (size_t i = 0; i < n; ++i)
    if (text[i] == u'&') {
      // An "&" before a space is an ordinary word, as in "A & B", and ends the search. Reading i +
      // 1 is within bounds because the terminator follows the last character.
      if (text[i + 1] == u' ') return;
      std::memmove(text + i, text + i + 1, (n - i) * sizeof(WCHAR));
      return;
    }
}

// Walks siblings in the loop and children by recursion. Labels are later looked up in their
// cleaned form, so the tree must go through here before any line is searched for.
void CPanelDlg::CleanChain(SummaryNode* node) {
  for (; node; node = node->next) {
    if (node->text) {
      StripColon(node->text);
      StripPanelMnemonic(node->text);
    }
    if (node->value) {
      StripColon(node->value);
      StripPanelMnemonic(node->value);
    }
    CleanChain(node->child);
  }
}

// Finds the row by the node pointer stored as its item data. Returns -1 when the node has no row,
// for example inside a closed group.
int CPanelDlg::ItemOf(const SummaryNode* node) const {
  if (!m_listWindow || !node) return -1;
  LVFINDINFOW find{};
  find.flags = LVFI_PARAM;
  find.lParam = reinterpret_cast<LPARAM>(node);
  return static_cast<int>(SendMessageW(m_listWindow, LVM_FINDITEMW, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&find)));
}

SummaryNode* CPanelDlg::NodeOf(int item) const {
  if (!m_listWindow || item < 0) return nullptr;
  LVITEMW io{};
  io.mask = LVIF_PARAM;
  io.iItem = item;
  if (!SendMessageW(m_listWindow, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&io))) return nullptr;
  return reinterpret_cast<SummaryNode*>(io.lParam);
}

// Walks upwards from the item, which may itself be the heading, to the nearest group row. An item
// outside the list gives null.
const SummaryNode* CPanelDlg::HeadingAbove(int item) const {
  const int count = m_listWindow ? static_cast<int>(SendMessageW(m_listWindow, LVM_GETITEMCOUNT, 0, 0)) : 0;
  if (item >= count) return nullptr;
  for (int i = item; i >= 0; --i) {
    const SummaryNode* node = NodeOf(i);
    if (!node) return nullptr;
    if (node->kind == kSummaryGroup) return node;
  }
  return nullptr;
}

void CPanelDlg::SelectListItem(int item) {
  LVITEMW state{};
  state.stateMask = LVIS_SELECTED;
  state.state = 0;
  // Item -1 addresses every row, so the old selection is cleared before the one row is selected.
  SendMessageW(m_listWindow, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&state));
  state.state = LVIS_SELECTED;
  SendMessageW(m_listWindow, LVM_SETITEMSTATE, item, reinterpret_cast<LPARAM>(&state));
  SendMessageW(m_listWindow, LVM_SETHOTITEM, item, 0);
}

// Cleans label and value in the caller's own buffers, so the caller sees the stripped texts
// afterwards. With an owner, a row is selected only if the heading above it has the owner's text,
// which tells apart equal labels in different groups.
void CPanelDlg::SetSummaryLine(WCHAR* label, WCHAR* value, bool select, SummaryNode* owner) {
  if (!label || !value) return;
  StripColon(label);
  StripPanelMnemonic(label);
  StripColon(value);
  StripPanelMnemonic(value);
  // Reads owner without a check, so each use must test owner for null first.
  auto headingIsOwner = [&](int item) {
    const SummaryNode* heading = HeadingAbove(item);
    return heading && Equal(heading->text, owner->text);
  };
  for (SummaryNode* n = m_summaryHead; n; n = n->next) {
    SummaryNode* node = SummaryTree::Find(n, label, false);
    if (!node) continue;
    // An unchanged value needs no redraw. It is selected only when an owner is given; a changed
    // value is selected without one too.
    if (Equal(node->value, value)) {
      if (select && owner) {
        const int item = ItemOf(node);
        if (item >= 0 && headingIsOwner(item)) SelectListItem(item);
      }
      continue;
    }
    Copy(node->value, kSummaryTextUnits, value);
    const int item = ItemOf(node);
    // The node keeps the new value even without a row; the list asks for the text once its group
    // is opened.
    if (item < 0) continue;
    if (select && (!owner || headingIsOwner(item))) SelectListItem(item);
    SendMessageW(m_listWindow, LVM_REDRAWITEMS, item, item);
  }
}

// Returns the updated node, or null if the line is missing or has no value buffer. A null start
// searches from the head of the summary. Unlike SetSummaryLine, it copies the value without
// cleaning it.
SummaryNode* CPanelDlg::SetChildLineValue(SummaryNode* start, uint32_t labelId, const WCHAR* value, bool redraw) {
  WCHAR label[kTextChars];
  Load(labelId, label);
  StripColon(label);
  StripPanelMnemonic(label);
  SummaryNode* node = SummaryTree::Find(start ? start : m_summaryHead, label, true);
  if (!node || !node->value) return nullptr;
  Copy(node->value, kSummaryTextUnits, value);
  if (redraw) {
    const int item = ItemOf(node);
    if (item >= 0) SendMessageW(m_listWindow, LVM_REDRAWITEMS, item, item);
  }
  return node;
}

// Only marks the node; no row is removed. Set the mark while the line has no row, because
// inserting and deleting both skip hidden nodes when they count rows.
void CPanelDlg::HideChildLine(SummaryNode* start, uint32_t labelId) {
  WCHAR label[kTextChars];
  Load(labelId, label);
  StripColon(label);
  StripPanelMnemonic(label);
  if (SummaryNode* node = SummaryTree::Find(start, label, true)) node->hidden = 1;
}

// A negative index appends. The row stores the node pointer, so the node must outlive the row.
void CPanelDlg::InsertNodeItem(SummaryNode* node, int index) {
  const int count = static_cast<int>(SendMessageW(m_listWindow, LVM_GETITEMCOUNT, 0, 0));
  LVITEMW item{};
  item.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM | LVIF_INDENT;
  item.iItem = index < 0 ? count : index;
  // The list keeps no text of its own and asks OnNotify for it, which is why changing a node and
  // redrawing its row is enough.
  item.pszText = LPSTR_TEXTCALLBACKW;
  // The node's state serves directly as the image index, and its kind as the indent.
  item.iImage = node->state;
  item.iIndent = node->kind;
  item.lParam = reinterpret_cast<LPARAM>(node);
  const int at = static_cast<int>(SendMessageW(m_listWindow, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
  if (at < 0) return;
  LVITEMW value{};
  value.iSubItem = 1;
  value.pszText = LPSTR_TEXTCALLBACKW;
  SendMessageW(m_listWindow, LVM_SETITEMTEXTW, at, reinterpret_cast<LPARAM>(&value));
}

// Returns the index after the last inserted row. With index 4, an open child A lands on 4, its own
// child on 5, and the next sibling on 6.
int CPanelDlg::InsertShownChildren(SummaryNode* node, int index) {
  for (SummaryNode* child = node->child; child; child = child->next) {
    if (child->hidden) continue;
    InsertNodeItem(child, index++);
    if (child->state == kSummaryOpen && child->child) index = InsertShownChildren(child, index);
  }
  return index;
}

// The index stays the same throughout, since each deletion moves the next row up into its place.
// The states of inner nodes must still match the rows shown, as they decide how many rows go.
void CPanelDlg::DeleteShownChildren(SummaryNode* node, int index) {
  for (SummaryNode* child = node->child; child; child = child->next) {
    if (child->hidden) continue;
    if (index < static_cast<int>(SendMessageW(m_listWindow, LVM_GETITEMCOUNT, 0, 0)))
      SendMessageW(m_listWindow, LVM_DELETEITEM, index, 0);
    if (child->state == kSummaryOpen && child->child) DeleteShownChildren(child, index);
  }
}

void CPanelDlg::InsertSummaryItems() {
  if (!m_listWindow) return;
  for (SummaryNode* n = m_summaryHead; n; n = n->next) {
    if (n->hidden) continue;
    InsertNodeItem(n, -1);
    // The heading was just appended, so the item count is the index of its first child.
    if (n->state == kSummaryOpen && n->child) InsertShownChildren(n, static_cast<int>(SendMessageW(m_listWindow, LVM_GETITEMCOUNT, 0, 0)));
  }
}

void CPanelDlg::RefreshPosterFromRecord() {
  if (!m_printerData) return;
  const DevmodePrivateRecord* poster = m_printerData->FindDevModeRecord(posterblock::kId, 0);
  if (!poster) return;
  const uint32_t grid = ReadField(poster, posterblock::Layout);
  // A one-by-one grid is no poster and leaves both members as they were.
  if (grid != posterblock::kOneByOne) {
    m_posterPreview = true;
    m_posterGrid = grid;
  }
}

// Joins the summary trees of the sheet's collections into one chain, then cleans it, loads the
// expand states and fills the list. The states must be loaded before the rows are inserted,
// because they decide which children appear.
bool CPanelDlg::RebuildSummary() {
  m_summaryHead = m_summaryTail = nullptr;
  auto take = [this](CApiCtrlSetCollection* collection) {
    SummaryTree* tree = collection ? collection->BuildSummary() : nullptr;
    SummaryNode* root = tree ? tree->first : nullptr;
    if (!root) return;
    if (!m_summaryHead)
      m_summaryHead = root;
    else
      m_summaryTail->next = root;
    // The tail must be the last top-level node, since the next collection's root is linked behind
    // it.
    m_summaryTail = SummaryTree::Last(root);
  };
  CApiUIManager* owner = m_pCollection ? m_pCollection->GetUIManager() : nullptr;
  CObjArray<CApiCtrlSetCollection>* collections = owner ? owner->GetCollections() : nullptr;
  const int count = owner && collections ? owner->GetCollectionCount() : 0;
  if (count > 0) {
    for (int i = 0; i < count; ++i) {
      CApiCtrlSetCollection* collection = collections->GetAt(i);
      // A null entry ends the walk; later collections are not taken.
      if (!collection) break;
      take(collection);
    }
  } else {
    // A sheet owner that lists no collections: the panel's own collection is the sheet's.
    take(m_pCollection);
  }
  CleanChain(m_summaryHead);
  if (m_summaryHead && m_printerData) LoadTreeFromUserKey(m_summaryHead, m_printerData, kDisplayKey);
  InsertSummaryItems();
  RefreshPosterFromRecord();
  return true;
}

void CPanelDlg::ResetSummaryList() {
  if (!m_listWindow) return;
  // The rows go first: they hold pointers to the old nodes, and RebuildSummary only appends.
  SendMessageW(m_listWindow, LVM_DELETEALLITEMS, 0, 0);
  RebuildSummary();
  SendMessageW(m_listWindow, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
  SendMessageW(m_listWindow, LVM_SETBKCOLOR, 0, GetSysColor(COLOR_MENU));
  SendMessageW(m_listWindow, LVM_SETTEXTBKCOLOR, 0, GetSysColor(COLOR_MENU));
}

// Uses the same key as the load in RebuildSummary, so the states are found again there.
void CPanelDlg::SaveDisplaySettings() {
  if (m_summaryHead && m_printerData) SaveTreeToUserKey(m_summaryHead, m_printerData, kDisplayKey);
}

bool CPanelDlg::InsertSummaryColumns() {
  if (!m_listWindow) return false;
  const struct {
    int width;
    uint32_t header;
  } columns[2] = {{90, paneltext::kLabelColumn}, {200, paneltext::kValueColumn}};
  for (int i = 0; i < 2; ++i) {
    WCHAR text[kTextChars];
    Load(columns[i].header, text);
    LVCOLUMNW column{};
    column.mask = LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
    column.cx = columns[i].width;
    column.pszText = text;
    column.iSubItem = i;
    if (SendMessageW(m_listWindow, LVM_INSERTCOLUMNW, i, reinterpret_cast<LPARAM>(&column)) < 0) return false;
  }
  return true;
}

// Returns 0 for other controls and 1 for any notification of the summary list, handled or not.
INT_PTR CPanelDlg::OnNotify(const NMHDR* header) {
  if (!header || header->idFrom != static_cast<UINT_PTR>(kSummaryList)) return 0;
  switch (header->code) {
    case LVN_GETDISPINFOW: {
      // The list reads its answer from this structure, so it has to be written to despite the
      // const parameter.
      auto* info = const_cast<NMLVDISPINFOW*>(reinterpret_cast<const NMLVDISPINFOW*>(header));
      if (!(info->item.mask & LVIF_TEXT) || !info->item.pszText || info->item.cchTextMax <= 0) return 1;
      // The early return below then leaves an empty text.
      info->item.pszText[0] = 0;
      const auto* node = reinterpret_cast<const SummaryNode*>(info->item.lParam);
      if (!node || AnsiMode()) return 1;
      const WCHAR* text = info->item.iSubItem == 0 ? node->text : info->item.iSubItem == 1 ? node->value : nullptr;
      // The limit includes the terminator: a buffer of 260 gives min(260, 200), so 199 characters
      // at most. A column other than 0 or 1 passes null and stays empty.
      Copy(info->item.pszText, std::min(info->item.cchTextMax, kItemTextChars + 1), text);
      return 1;
    }
    case NM_CLICK: OnListClick(reinterpret_cast<const NMITEMACTIVATE*>(header), false); return 1;
    case NM_DBLCLK: OnListClick(reinterpret_cast<const NMITEMACTIVATE*>(header), true); return 1;
    case NM_RETURN: OnListReturn(); return 1;
    default: return 1;
  }
}

// A single click toggles only within the icon's width, while a double click works anywhere on the
// row. A click outside the items has index -1 and is ignored.
void CPanelDlg::OnListClick(const NMITEMACTIVATE* click, bool doubleClick) {
  if (!click || click->iItem < 0) return;
  if (!doubleClick) {
    RECT icon{};
    // The message takes the wanted part of the row in the left field and then overwrites the
    // rectangle with the result.
    icon.left = LVIR_ICON;
    if (!SendMessageW(m_listWindow, LVM_GETITEMRECT, click->iItem, reinterpret_cast<LPARAM>(&icon))) return;
    if (click->ptAction.x < icon.left || click->ptAction.x > icon.right) return;
  }
  ToggleListItem(click->iItem);
}

void CPanelDlg::OnListReturn() {
  const int item = static_cast<int>(
      SendMessageW(m_listWindow, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED | LVNI_SELECTED));
  if (item >= 0) ToggleListItem(item);
}

// Plain nodes have nothing to open. Only this node's state changes; inner nodes keep theirs, so
// reopening a group shows its subgroups as they were.
void CPanelDlg::ToggleListItem(int index) {
  SummaryNode* node = NodeOf(index);
  if (!node || node->state == kSummaryPlain) return;
  LVITEMW image{};
  image.mask = LVIF_IMAGE;
  image.iItem = index;
  if (node->state == kSummaryOpen) {
    node->state = kSummaryClosed;
    image.iImage = kSummaryClosed;
    SendMessageW(m_listWindow, LVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&image));
    SendMessageW(m_listWindow, LVM_REDRAWITEMS, index, index);
    if (index + 1 < static_cast<int>(SendMessageW(m_listWindow, LVM_GETITEMCOUNT, 0, 0)))
      DeleteShownChildren(node, index + 1);
  } else {
    node->state = kSummaryOpen;
    image.iImage = kSummaryOpen;
    SendMessageW(m_listWindow, LVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&image));
    SendMessageW(m_listWindow, LVM_REDRAWITEMS, index, index);
    InsertShownChildren(node, index + 1);
  }
}

// With reload the name comes from the stored value; without it the line is set to the "off" text,
// which is also stored unless an application hosts the panel.
void CPanelDlg::UpdateProfileName(bool reload) {
  if (AnsiMode()) return;
  WCHAR label[kTextChars], shown[kTextChars] = {};
  Load(paneltext::kProfileLabel, label);
  if (!reload) {
    Load(paneltext::kOff, shown);
    StripColon(shown);
    StripPanelMnemonic(shown);
    if (!m_applicationHost) {
      // The size is in bytes and includes the terminator: a three-letter text gives (3 + 1) * 2 =
      // 8.
      const uint32_t bytes = static_cast<uint32_t>((Length(shown) + 1) * sizeof(WCHAR));
      const bool stored = m_perUserStorage && m_printerData
                              ? m_printerData->SetUserValue("Qv_CurrProfileName", shown, REG_SZ, bytes)
                              : m_printerData && m_printerData->SetPrinterDataValue("Qv_CurrProfileName", REG_SZ, shown, bytes);
      if (!stored) debugmsg::Failure("CPanelDlg::UpdateProfileName", "the profile name could not be stored");
    }
  } else {
    // Holds 260 characters for the 520 bytes read, plus one for a terminator, as a registry text
    // may be stored without one.
    WCHAR name[kProfileNameBytes / sizeof(WCHAR) + 1] = {};
    uint32_t size = kProfileNameBytes;
    if (ReadPanelValue(m_applicationHost ? "Qv_CurrProfileNameApp" : "Qv_CurrProfileName", name, &size)) {
      name[kProfileNameBytes / sizeof(WCHAR)] = 0;
      // The stored name is a fixed English text; the line shows its translation instead. If
      // nothing can be read, the line becomes empty.
      if (Equal(name, kFactoryDefault))
        Load(paneltext::kFactoryDefault, shown);
      else
        Copy(shown, kTextChars, name);
    }
  }
  SetSummaryLine(label, shown, reload, nullptr);
  if (m_pPrivateRecord) {
    // Zero-filled and copied at full size, so nothing of a longer earlier name remains in the
    // record. The text is the one SetSummaryLine has already cleaned.
    char narrow[sizeof(decltype(kSettingsBoundProfileName)::type)] = {};
    WideToNarrow(narrow, sizeof narrow, shown, false);
    std::memcpy(FieldBytes(m_pPrivateRecord, kSettingsBoundProfileName), narrow, sizeof narrow);
    FieldText(m_pPrivateRecord, kSettingsBoundProfileName)[sizeof narrow - 1] = 0;
  }
  m_profileLineChanged = reload;
}

void CPanelDlg::DrawPdlIcon(HDC dc) {
  const uint8_t* setup = m_printerData ? reinterpret_cast<const uint8_t*>(m_printerData->GetSetupData()) : nullptr;
  const uint8_t* model = m_printerData ? reinterpret_cast<const uint8_t*>(m_printerData->GetModelInfo()) : nullptr;
  if (!setup || !m_panelWindow) return;
  // The model can forbid the icon; the control is then hidden, not just left undrawn.
  if (model && ReadBit(model, modelrec::ModelBit::NoPdlIcon)) {
    ShowWindow(GetDlgItem(m_panelWindow, kPdlIcon), SW_HIDE);
    m_pdlIconShown = false;
    return;
  }
  const uint32_t picture = paneltext::PdlPicture(ReadField(setup, SetupField::PdlId));
  // A PDL without a picture leaves the control and the shown flag unchanged.
  if (!picture) return;
  // The drawing function takes a paint structure, so the given device context is wrapped in one
  // whose other fields are zero.
  PAINTSTRUCT paint{};
  paint.hdc = dc;
  DrawPngInControl(m_panelWindow, &paint, picture, kPdlIcon);
  m_pdlIconShown = true;
}
