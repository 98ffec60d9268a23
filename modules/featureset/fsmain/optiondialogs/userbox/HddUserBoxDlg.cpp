// The hard-disk user-box dialog (HddUserBoxDlg.h).
#include "optiondialogs/userbox/HddUserBoxDlg.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "win/commctrl.h"
#include "win/commdlg.h"
#include "win/files.h"
#include "win/resources.h"
#include "win/spooler.h"

#include "fsmain/ApiCtrlSetCollection.h"
#include "fsmain/DriverSettingsLayout.h"
#include "fsmain/SettingsModelJobStorage.h"
#include "optiondialogs/listfiles/ListExport.h"
#include "optiondialogs/listfiles/ListFileLayout.h"
#include "optiondialogs/userbox/UserBoxFileLayout.h"
#include "optiondialogs/userbox/UserBoxSelectDlg.h"
#include "optiondialogs/userbox/UserBoxFiles.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/DebugMessage.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/SealedSecret.h"
#include "printerdata/SetupDataLayout.h"
#include "umuipt/ApiUIManager.h"

namespace {

using Dlg = CHDDUBOXDlg;

constexpr ControlTextEntry kHddHddTexts[] = {
    {Dlg::kShared, 7021},         {Dlg::kPasswordCheck, 7006}, {Dlg::kAdd, 914},           {Dlg::kDelete, 7022},
    {Dlg::kImport, 1780},         {Dlg::kExport, 1781},        {Dlg::kCaption, 7001},      {Dlg::kListCaption, 7001},
    {Dlg::kNumberLabel, 7004},    {Dlg::kNameLabel, 7002},     {Dlg::kUserNameLabel, 7003}, {Dlg::kPasswordLabel, 7005},
    {Dlg::kNote, 7007},
};

// The list view's columns: width and header string.
constexpr COptionDlg::ListColumn kColumns[] = {{70, 7018}, {100, 7019}, {110, 7020}};
// Icons of the rows: not shared, shared.
constexpr uint16_t kHddNotSharedBitmap = 5101, kHddSharedBitmap = 5100;
constexpr int kHddIconSize = 16;
constexpr int kHddNameChars = 32, kHddNumberChars = 4, kHddUserNameChars = 20, kHddPasswordChars = 16;
// The widths the caption and the shared box get beyond their texts.
constexpr int kHddCaptionMargin = 8, kHddSharedMargin = 28;
// Languages: right-to-left classes keep their caption widths; Vietnamese shows names in UTF-16;
// Japanese gives the password field the Latin dialog font; window-API mode 3 is a host of
// narrow calls.
// The Bulgarian widening of Import and Export: the OK button's width its scale is taken
// against, and the margin the text gets.
constexpr uint32_t kHddBulgarian = 2;
constexpr double kHddButtonUnits = 75.0;
constexpr int kHddButtonMargin = 18;
constexpr uint32_t kHddArabic = 1, kHddHebrew = 13, kHddFarsi = 41, kHddVietnamese = 42, kHddJapanese = 17;
constexpr int kHddNarrowHost = 3;
// The private message that applies the stored sort once the dialog shows.
constexpr UINT kHddApplySortMessage = WM_USER + 1;
// Texts a list-view cell hands back.
constexpr int kHddCellChars = 260;
// The file dialogs' name buffer.
constexpr size_t kHddPathChars = 260;

// Clears the whole field first, so a shorter text leaves no tail of the longer one, and cuts at N
// - 1 to keep the terminator. The text must not point into the field itself, because it would be
// cleared before it is copied.
template <size_t N>
void PutWide(char16_t (&field)[N], std::u16string_view text) {
  std::fill(std::begin(field), std::end(field), u'\0');
  std::copy_n(text.begin(), std::min(text.size(), N - 1), field);
}

// Pads to four digits, so 7 becomes "0007". Boxes are compared as text throughout, and the padding
// makes text order equal to numeric order up to 9999.
std::string NumberText(unsigned value) {
  char text[16] = {};
  std::snprintf(text, sizeof text, "%04u", value);
  return text;
}

// Takes at most four characters and leaves the fifth as the terminator. As with PutWide, the text
// must not lie in the field.
void PutNumber(char (&field)[5], std::string_view text) {
  std::fill(std::begin(field), std::end(field), '\0');
  std::copy_n(text.begin(), std::min<size_t>(text.size(), 4), field);
}

std::u16string Widen(std::string_view ascii) { return std::u16string(ascii.begin(), ascii.end()); }

// Strips both ends and leaves blanks inside the text alone. A text of blanks only becomes empty.
// U+3000, the wide space of East Asian text, counts only when asked for.
std::u16string Trimmed(std::u16string text, bool ideographic) {
  auto blank = [&](char16_t c) { return c == u' ' || (ideographic && c == u'\x3000'); };
  size_t first = 0, last = text.size();
  while (first < last && blank(text[first])) ++first;
  while (last > first && blank(text[last - 1])) --last;
  return text.substr(first, last - first);
}

}  // namespace

CHDDUBOXDlg::CHDDUBOXDlg() : COptionDlg(kNumbers, kHddHddTexts, static_cast<int>(std::size(kHddHddTexts))) {}

CHDDUBOXDlg::~CHDDUBOXDlg() {
  // The nodes and the copy in m_shown hold passwords in plain text, so they are wiped before their
  // memory is given back.
  for (BoxListNode& node : m_list) sealedsecret::Wipe(node.password, sizeof node.password);
  sealedsecret::Wipe(m_shown.password, sizeof m_shown.password);
  if (m_icons) ImageList_Destroy(m_icons);
}

INT_PTR CHDDUBOXDlg::DoModal(HWND parent, DriverSettingsRecord* settings, CApiCtrlSetCollection* collection,
                             uint32_t mode) {
  // Only the low 16 bits count. They are stored before the modal loop starts, because OnInitDialog
  // chooses the title by them and Closing the message.
  m_mode = static_cast<uint16_t>(mode & 0xFFFF);
  return COptionDlg::DoModal(parent, settings, collection);
}

HWND CHDDUBOXDlg::ListView() const { return GetDlgItem(Window(), kList); }

int CHDDUBOXDlg::RowCount() const { return static_cast<int>(SendMessageW(ListView(), LVM_GETITEMCOUNT, 0, 0)); }

// The search starts before the first row and gives -1 when nothing is selected. RowNumber and
// SelectRow accept that value.
int CHDDUBOXDlg::SelectedRow() const {
  return static_cast<int>(SendMessageW(ListView(), LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
}

// The number in the first column is the link between a row and its node. A negative row gives an
// empty string, and a character outside ASCII becomes a question mark.
std::string CHDDUBOXDlg::RowNumber(int row) const {
  if (row < 0) return {};
  WCHAR text[kHddCellChars] = {};
  LVITEMW item{};
  item.iSubItem = 0;
  item.pszText = text;
  item.cchTextMax = kHddCellChars;
  SendMessageW(ListView(), LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
  std::string number;
  for (const WCHAR* c = text; *c && number.size() < kHddNumberChars; ++c) number += static_cast<char>(*c < 0x80 ? *c : '?');
  return number;
}

// Compares what the rows show, not what the nodes hold. While a box is being renumbered the two
// differ, and the old number has to be used here.
int CHDDUBOXDlg::FindRow(const char* number) const {
  const int rows = RowCount();
  for (int row = 0; row < rows; ++row)
    if (RowNumber(row) == number) return row;
  return -1;
}

// The pointer leads into m_list, so inserting or erasing a box makes it stale. Look the node up
// again after either.
BoxListNode* CHDDUBOXDlg::FindNode(const char* number) {
  for (BoxListNode& node : m_list)
    if (std::strncmp(node.number, number, sizeof node.number) == 0) return &node;
  return nullptr;
}

// Goes through the displayed number instead of using the row as an index, because sorting the view
// reorders the rows but not m_list.
BoxListNode* CHDDUBOXDlg::SelectedNode() {
  const std::string number = RowNumber(SelectedRow());
  return number.empty() ? nullptr : FindNode(number.c_str());
}

bool CHDDUBOXDlg::Vietnamese() const { return (DialogLanguage() & 0xFF) == kHddVietnamese; }

bool CHDDUBOXDlg::ForcedShared() const {
  const ModelRecord* model = PrinterData() ? PrinterData()->GetModelInfo() : nullptr;
  return model && (modelrec::Value(model, modelrec::ModelBit::BoxesAlwaysShared.field) & modelrec::ModelBit::BoxesAlwaysShared);
}

// A name as the list shows it: UTF-16 in the Vietnamese user interface, else through the
// dialog code page.
std::u16string CHDDUBOXDlg::RowName(const char16_t* text) const {
  if (Vietnamese()) return text;
  char narrow[2 * 130 + 1] = {};
  WCHAR wide[130] = {};
  const_cast<CHDDUBOXDlg*>(this)->WideToNarrow(narrow, sizeof narrow, reinterpret_cast<const WCHAR*>(text), false);
  const_cast<CHDDUBOXDlg*>(this)->NarrowToWide(wide, std::size(wide), narrow, false);
  return reinterpret_cast<const char16_t*>(wide);
}

void CHDDUBOXDlg::SetRowTexts(int row, const BoxListNode& node) {
  std::u16string name = RowName(node.boxName), user = RowName(node.ownerName);
  LVITEMW text{};
  text.iSubItem = 1;
  text.pszText = reinterpret_cast<LPWSTR>(name.data());
  SendMessageW(ListView(), LVM_SETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&text));
  text.iSubItem = 2;
  text.pszText = reinterpret_cast<LPWSTR>(user.data());
  SendMessageW(ListView(), LVM_SETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&text));
}

// The key only has to tell rows apart for the sort, and SortBy replaces it before sorting. The
// image index, 0 or 1, relies on the order in which OnInitDialog loads the two icons.
void CHDDUBOXDlg::InsertRow(int at, const BoxListNode& node, LPARAM key) {
  std::u16string number = Widen(std::string_view(node.number, strnlen(node.number, sizeof node.number)));
  LVITEMW item{};
  item.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM;
  item.iItem = at;
  item.pszText = reinterpret_cast<LPWSTR>(number.data());
  item.iImage = node.shared ? 1 : 0;
  item.lParam = key;
  const int row = static_cast<int>(SendMessageW(ListView(), LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
  if (row >= 0) SetRowTexts(row, node);
}

// Selecting a row makes the list view send LVN_ITEMCHANGED, which leads to ShowSelectedBox. The
// node must therefore already be in m_list when this is called, and m_filling must be off if the
// fields are to follow.
void CHDDUBOXDlg::SelectRow(int row) {
  if (row < 0) return;
  LVITEMW state{};
  state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  state.state = LVIS_SELECTED | LVIS_FOCUSED;
  SendMessageW(ListView(), LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&state));
  SendMessageW(ListView(), LVM_ENSUREVISIBLE, static_cast<WPARAM>(row), FALSE);
}

// Rebuilds the view in the order of m_list, which drops the sorted order. m_filling holds back the
// notifications that the deletions and insertions cause.
void CHDDUBOXDlg::FillFromNodes() {
  m_filling = true;
  SendMessageW(ListView(), LVM_DELETEALLITEMS, 0, 0);
  for (size_t i = 0; i < m_list.size(); ++i) {
    if (ForcedShared()) m_list[i].shared = 1;
    InsertRow(static_cast<int>(i), m_list[i], static_cast<LPARAM>(i));
  }
  m_filling = false;
}

// Setting the text sends EN_CHANGE before the call returns, and m_filling keeps OnCommand from
// taking it for typing. The flag is cleared at the end, not restored, so a call inside a longer
// m_filling section would end that section early.
void CHDDUBOXDlg::SetField(int id, const std::u16string& text) {
  m_filling = true;
  SetDlgItemTextW(Window(), id, reinterpret_cast<LPCWSTR>(text.c_str()));
  m_filling = false;
}

// Serves the password field too, so the local buffer is wiped before returning. The returned
// string is another copy, which OnPasswordChange wipes itself.
std::u16string CHDDUBOXDlg::FieldText(int id) const {
  WCHAR text[kHddCellChars] = {};
  GetDlgItemTextW(Window(), id, text, kHddCellChars);
  std::u16string out = reinterpret_cast<const char16_t*>(text);
  sealedsecret::Wipe(text, sizeof text);
  return out;
}

void CHDDUBOXDlg::EnableOk(bool on) { EnableWindow(GetDlgItem(Window(), IDOK), on); }

bool CHDDUBOXDlg::OnInitDialog() {
  if (!PrivateRecord()) {
    debugmsg::Failure("CHDDUBOXDlg::OnInitDialog", "no settings record; the dialog ends with 0");
    return false;
  }
  HWND w = Window();
  if (m_mode == kSecondMode) {
    WCHAR title[kTextChars] = {};
    char narrow[kNarrowTextBytes] = {};
    LoadString(kSecondTitle, title, narrow);
    SetWindowTextW(w, title);
  }
  const uint32_t language = DialogLanguage() & 0xFF;
  if (language != kHddArabic && language != kHddHebrew && language != kHddFarsi) {
    AutoSizeDlgItem(w, kCaption, kHddCaptionMargin);
    AutoSizeDlgItem(w, kShared, kHddSharedMargin);
  }
  if (TextFont())
    for (int id : {kNumber, kName, kUserName, kPassword})
      SendDlgItemMessageW(w, id, WM_SETFONT, reinterpret_cast<WPARAM>(TextFont()), FALSE);
  if (language == kHddJapanese)
    if (HFONT latin = CreateDialogFont(w)) SendDlgItemMessageW(w, kPassword, WM_SETFONT, reinterpret_cast<WPARAM>(latin), FALSE);
  SendDlgItemMessageW(w, kName, EM_LIMITTEXT, kHddNameChars, 0);
  SubclassEdit(kNumber, kHddNumberChars);
  SubclassEdit(kUserName, kHddUserNameChars);
  SubclassEdit(kPassword, kHddPasswordChars);
  SetEnterTarget(kList);
  SubclassCancel();

  // Two copies are needed: the rows first appear in stored order from loaded, while m_list is
  // sorted by number. m_list must be ready before the first row is selected, because the selection
  // looks its node up there.
  std::vector<BoxListNode> loaded;
  (void)userboxlist::Load(PrinterData(), &loaded);  // without a list the dialog starts empty
  m_list = loaded;
  std::stable_sort(m_list.begin(), m_list.end(),
                   [](const BoxListNode& a, const BoxListNode& b) { return std::strncmp(a.number, b.number, sizeof a.number) < 0; });
  if (ForcedShared())
    for (BoxListNode& node : m_list) node.shared = 1;

  HWND list = ListView();
  SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT,
               LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
  if (TextFont()) SendMessageW(list, WM_SETFONT, reinterpret_cast<WPARAM>(TextFont()), FALSE);
  m_icons = ImageList_Create(kHddIconSize, kHddIconSize, ILC_COLOR24 | ILC_MASK, 2, 0);
  // The order fixes the image indexes used for the rows: 0 not shared, 1 shared. Magenta is the
  // colour masked out as transparent.
  for (uint16_t bitmap : {kHddNotSharedBitmap, kHddSharedBitmap}) {
    HBITMAP picture = LoadBitmapW(ResourceModule(), MAKEINTRESOURCEW(bitmap));
    if (!picture) debugmsg::Failure("CHDDUBOXDlg::OnInitDialog", "a row icon is missing", std::to_string(bitmap).c_str());
    ImageList_AddMasked(m_icons, picture, RGB(255, 0, 255));
    if (picture) DeleteObject(picture);
  }
  SendMessageW(list, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(m_icons));
  const bool columns = InsertListColumns(list, kColumns, std::size(kColumns));
  if (columns && !loaded.empty()) {
    // The rows in stored order, as the list was read; the stored sort follows once shown.
    m_filling = true;
    for (size_t i = 0; i < loaded.size(); ++i) InsertRow(static_cast<int>(i), loaded[i], static_cast<LPARAM>(i));
    m_filling = false;
    SelectRow(0);
  }
  // The temporary copies carry the passwords as well and would otherwise leave them in freed
  // memory. m_list keeps its own.
  for (BoxListNode& node : loaded) sealedsecret::Wipe(node.password, sizeof node.password);
  // Posted, not sent, so the sort runs from the message loop after this method has returned. With
  // fewer than two boxes there is nothing to sort.
  if (m_list.size() > 1) PostMessageW(w, kHddApplySortMessage, 0, 0);
  ShowSelectedBox();
  UpdateButtons();
  // Comes after the fields have been filled, so the dialog opens with OK disabled until something
  // is changed.
  EnableOk(false);
  UpdateFields();

  const ModelRecord* model = PrinterData()->GetModelInfo();
  m_boxCapability = model && (modelrec::Value(model, modelrec::ModelBit::UserBoxCapability.field) & modelrec::ModelBit::UserBoxCapability);
  SetupData* setup = PrinterData()->GetSetupData();
  // A model without the user-box capability loses the flag as soon as the dialog opens, so Cancel
  // does not bring it back. WriteBack sets or clears it again after OK.
  if (!m_boxCapability && setup)
    WriteField(setup, SetupField::Flags, ReadField(setup, SetupField::Flags) & ~uint32_t{SetupFlag::PrimaryJobStorage});
  // These hot keys are registered with the system and not just with the dialog, so OnDestroy has
  // to release both.
  RegisterHotKey(w, kAddHotKey, MOD_ALT, 'N');
  RegisterHotKey(w, kDeleteHotKey, MOD_ALT, 'D');
  if (language == kHddBulgarian) WidenFileButtons();
  if (ForcedShared()) CheckDlgButton(w, kShared, BST_CHECKED);
  SetFocus(GetDlgItem(w, IDOK));
  return true;
}

// The Bulgarian texts of Import and Export are longer than their buttons: both grow by what
// the import text needs beyond its button, and what stands right of them moves by as much.
void CHDDUBOXDlg::WidenFileButtons() {
  HWND w = Window();
  RECT ok{}, import{};
  if (!GetDlgItemClientRect(IDOK, &ok, w) || !GetDlgItemClientRect(kImport, &import, w)) return;
  char text[kNarrowTextBytes] = {};
  GetDlgItemTextA(w, kImport, text, sizeof text);
  const double scale = (ok.right - ok.left) / kHddButtonUnits;
  // The OK button's real width against its 75 units gives the scale. With OK 75 wide the scale is
  // 1; a text estimated at 90 on a button 70 wide then gives 90 + 0.5 + 18 - 70 = 38.5, cut to 38.
  const int growth = static_cast<int>(EstimateTextWidth(text, std::strlen(text)) * scale + 0.5 + kHddButtonMargin -
                                      (import.right - import.left));
  GrowItem(w, kImport, growth, 0);
  GrowItem(w, kExport, growth, 0);
  for (int id : {kExport, IDOK, IDCANCEL}) MoveItem(w, id, growth, 0);
  GrowItem(w, kFileFrame, growth, 0);
  GrowWindow(w, growth, 0);
}

// Copies the selected node into m_shown, which the change handlers compare against, and then fills
// the fields from it. Without a selected row or a matching node it returns false and leaves the
// fields and the remembered rows as they were.
bool CHDDUBOXDlg::ShowSelectedBox() {
  const int row = SelectedRow();
  if (row < 0) return false;
  BoxListNode* node = SelectedNode();
  if (!node) return false;
  m_shown = *node;
  HWND w = Window();
  SetField(kName, node->boxName);
  // Keeps the row and the number text that were current until now. If the selection moves before
  // the number field loses focus, ApplyBoxNumber still finds there which box was edited and what
  // was typed.
  m_previousRow = m_currentRow;
  m_currentRow = row;
  std::memcpy(m_previousNumber, m_currentNumber, sizeof m_currentNumber);
  std::memcpy(m_currentNumber, node->number, sizeof m_currentNumber);
  SetField(kNumber, Widen(std::string_view(node->number, strnlen(node->number, sizeof node->number))));
  SendDlgItemMessageW(w, kNumber, EM_SETSEL, 0, -1);
  SetField(kUserName, RowName(node->ownerName));
  SetField(kPassword, Widen(std::string_view(node->password, strnlen(node->password, sizeof node->password))));
  CheckDlgButton(w, kPasswordCheck, node->passwordRequired ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(w, kShared, node->shared ? BST_CHECKED : BST_UNCHECKED);
  // A password belongs to shared boxes only, so its controls follow the shared state. UpdateFields
  // leaves them alone while there are boxes and relies on this line.
  for (int id : {kPassword, kPasswordCheck, kPasswordLabel}) node->shared ? EnableItem(w, id) : DisableItem(w, id);
  return true;
}

void CHDDUBOXDlg::UpdateButtons() {
  HWND w = Window();
  const bool any = !m_list.empty();
  EnableWindow(GetDlgItem(w, kAdd), m_list.size() < kMostBoxes);
  EnableItem(w, kImport);
  EnableWindow(GetDlgItem(w, kDelete), any);
  EnableWindow(GetDlgItem(w, kExport), any);
  // Gives the buttons the plain style back, since a button that had the focus may still be drawn
  // as the default one.
  for (int id : {kAdd, kDelete, kImport, kExport}) SendDlgItemMessageW(w, id, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
}

// With boxes present it enables the general fields and leaves the password controls to
// ShowSelectedBox. With an empty list it disables and blanks everything, using SetField so that
// the blanking is not taken for an edit.
void CHDDUBOXDlg::UpdateFields() {
  HWND w = Window();
  if (!m_list.empty()) {
    for (int id : {kName, kNumber, kUserName, kNameLabel, kNumberLabel, kUserNameLabel, kFieldLine, kFieldMark})
      EnableItem(w, id);
    // On a model whose boxes are always shared the check box is locked, because clearing it would
    // contradict the model.
    ForcedShared() ? DisableItem(w, kShared) : EnableItem(w, kShared);
    return;
  }
  for (int id : {kName, kNumber, kUserName, kPassword, kNameLabel, kNumberLabel, kUserNameLabel, kPasswordLabel,
                 kFieldLine, kFieldMark, kShared, kPasswordCheck})
    DisableItem(w, id);
  for (int id : {kName, kNumber, kUserName, kPassword}) SetField(id, u"");
  CheckDlgButton(w, kPasswordCheck, BST_UNCHECKED);
  if (!ForcedShared()) CheckDlgButton(w, kShared, BST_UNCHECKED);
}

// The insertion may move the vector's storage, so node pointers obtained before this call must not
// be used after it.
void CHDDUBOXDlg::LinkInOrder(const BoxListNode& node) {
  auto at = std::upper_bound(m_list.begin(), m_list.end(), node, [](const BoxListNode& a, const BoxListNode& b) {
    return std::strncmp(a.number, b.number, sizeof a.number) < 0;
  });
  m_list.insert(at, node);
}

void CHDDUBOXDlg::AddBox() {
  if (m_list.size() >= kMostBoxes) return;
  HWND w = Window();
  BoxListNode node;
  // Takes the lowest free number: with 0001, 0002 and 0004 in use the new box gets 0003. The check
  // at the top guarantees a hit, because fewer than kMostBoxes boxes cannot occupy all of these
  // numbers.
  for (unsigned n = 1; n <= kMostBoxes; ++n) {
    const std::string text = NumberText(n);
    if (!FindNode(text.c_str())) {
      PutNumber(node.number, text);
      break;
    }
  }
  WCHAR base[kTextChars] = {};
  char narrow[kNarrowTextBytes] = {};
  LoadString(kBoxCaption, base, narrow);
  const std::u16string prefix = reinterpret_cast<const char16_t*>(base);
  // Counts up from _0001 until no box has the name. The list is finite, so the loop ends. Names
  // are compared exactly, including upper and lower case.
  for (unsigned m = 1;; ++m) {
    const std::u16string name = prefix + u"_" + Widen(NumberText(m));
    const bool taken = std::any_of(m_list.begin(), m_list.end(), [&](const BoxListNode& b) { return name == b.boxName; });
    if (!taken) {
      PutWide(node.boxName, name);
      break;
    }
  }
  node.shared = ForcedShared() ? 1 : 0;
  CheckDlgButton(w, kPasswordCheck, BST_UNCHECKED);
  if (!ForcedShared()) CheckDlgButton(w, kShared, BST_UNCHECKED);
  // The new row goes to the end whatever the current sort is. The node must be linked before the
  // row is selected, because showing the selection looks it up by number.
  const int row = RowCount();
  m_filling = true;
  InsertRow(row, node, static_cast<LPARAM>(m_list.size()));
  m_filling = false;
  LinkInOrder(node);
  SelectRow(row);
  SetFocus(ListView());
  ShowSelectedBox();
  UpdateButtons();
  UpdateFields();
  EnableOk(true);
}

void CHDDUBOXDlg::DeleteSelectedBox() {
  const int row = SelectedRow();
  if (row < 0) return;
  // The number is read while the row still exists, since it is the only way from the row to its
  // node.
  const std::string number = RowNumber(row);
  auto at = std::find_if(m_list.begin(), m_list.end(),
                         [&](const BoxListNode& b) { return std::strncmp(b.number, number.c_str(), sizeof b.number) == 0; });
  if (at != m_list.end()) {
    // Erasing would only shift or release the memory, so the password is wiped first.
    sealedsecret::Wipe(at->password, sizeof at->password);
    m_list.erase(at);
  }
  SendMessageW(ListView(), LVM_DELETEITEM, static_cast<WPARAM>(row), 0);
  const int rows = RowCount();
  // The row that moved up is selected, or the new last one. After deleting row 4 of rows 0 to 4,
  // four rows remain and min(4, 3) selects row 3.
  if (rows > 0) SelectRow(std::min(row, rows - 1));
  SendDlgItemMessageW(Window(), kDelete, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
  ShowSelectedBox();
  UpdateButtons();
  UpdateFields();
  EnableOk(true);
  // With no rows left the focus goes to Add, which is enabled again by then because UpdateButtons
  // has run.
  SetFocus(GetDlgItem(Window(), rows > 0 ? kList : kAdd));
}

// Each change goes straight into the node and its row, so leaving the field needs no separate
// commit. m_shown still holds the name as it was when the box was last shown, and OK is enabled
// only when the text differs from that.
void CHDDUBOXDlg::OnNameChange() {
  BoxListNode* node = SelectedNode();
  if (!node || !node->number[0]) return;
  std::u16string text = FieldText(kName);
  // Cuts to 32 characters and puts the caret at the end, because setting the text would otherwise
  // move it to the start.
  if (text.size() > kHddNameChars) {
    text.resize(kHddNameChars);
    SetField(kName, text);
    SendDlgItemMessageW(Window(), kName, EM_SETSEL, kHddNameChars, kHddNameChars);
  }
  PutWide(node->boxName, text);
  SetRowTexts(SelectedRow(), *node);
  if (text != m_shown.boxName) EnableOk(true);
}

void CHDDUBOXDlg::OnNameLeave() {
  BoxListNode* node = SelectedNode();
  if (!node || !node->number[0]) return;
  const std::u16string name = node->boxName;
  const std::u16string trimmed = Trimmed(name, true);
  if (trimmed == name) return;
  // SetField suppresses the change notification, so OnNameChange is called by hand to bring the
  // trimmed name into the node and the row.
  SetField(kName, trimmed);
  OnNameChange();
}

void CHDDUBOXDlg::OnUserNameChange() {
  BoxListNode* node = SelectedNode();
  if (!node || !node->number[0]) return;
  std::u16string text = FieldText(kUserName);
  CApiUIManager* host = Collection() ? Collection()->GetUIManager() : nullptr;
  // In API mode 3 the field is not cut to 20 characters. PutWide still limits what the node
  // receives to the size of its field.
  if (text.size() > kHddUserNameChars && !(host && host->GetApiMode() == kHddNarrowHost)) {
    text.resize(kHddUserNameChars);
    SetField(kUserName, text);
    SendDlgItemMessageW(Window(), kUserName, EM_SETSEL, kHddUserNameChars, kHddUserNameChars);
  }
  PutWide(node->ownerName, text);
  SetRowTexts(SelectedRow(), *node);
  if (text != m_shown.ownerName) EnableOk(true);
}

void CHDDUBOXDlg::OnUserNameLeave() {
  BoxListNode* node = SelectedNode();
  if (!node || !node->number[0]) return;
  const std::u16string name = node->ownerName;
  // Unlike the box name, the user name loses only ordinary spaces at its ends; U+3000 stays.
  const std::u16string trimmed = Trimmed(name, false);
  if (trimmed == name) return;
  SetField(kUserName, trimmed);
  OnUserNameChange();
}

void CHDDUBOXDlg::OnPasswordChange() {
  BoxListNode* node = SelectedNode();
  if (!node || !node->number[0]) return;
  std::u16string text = FieldText(kPassword);
  const auto high = std::find_if(text.begin(), text.end(), [](char16_t c) { return c >= 0x80; });
  // The first character outside ASCII and everything after it are dropped, so "ab", an accented
  // letter and "cd" leave "ab". The caret moves back by one to make up for the character that was
  // refused.
  if (high != text.end()) {
    DWORD start = 0;
    SendDlgItemMessageW(Window(), kPassword, EM_GETSEL, reinterpret_cast<WPARAM>(&start), 0);
    text.erase(high, text.end());
    SetField(kPassword, text);
    const DWORD caret = start > 0 ? start - 1 : 0;
    SendDlgItemMessageW(Window(), kPassword, EM_SETSEL, caret, caret);
  }
  // Wiped before copying so that a shorter password keeps no tail of the longer one. The loop
  // stops one short of the field's size, which leaves room for the terminator.
  sealedsecret::Wipe(node->password, sizeof node->password);
  for (size_t i = 0; i < text.size() && i + 1 < sizeof node->password; ++i) node->password[i] = static_cast<char>(text[i]);
  if (std::strncmp(node->password, m_shown.password, sizeof node->password) != 0) EnableOk(true);
  // The local string is a plain-text copy too, so it is wiped once the node has it.
  sealedsecret::Wipe(text.data(), text.size() * sizeof(char16_t));
}

// Writes the state to the node and to the row's icon. Switching sharing off also removes the
// password and its check mark, from the fields and from the node, so switching it on again starts
// without a password.
void CHDDUBOXDlg::OnSharedClick() {
  HWND w = Window();
  const int row = SelectedRow();
  BoxListNode* node = SelectedNode();
  if (!node) return;
  const bool on = IsDlgButtonChecked(w, kShared) == BST_CHECKED;
  node->shared = on ? 1 : 0;
  LVITEMW item{};
  item.mask = LVIF_IMAGE | LVIF_PARAM;
  item.iItem = row;
  item.iImage = on ? 1 : 0;
  item.lParam = row;
  SendMessageW(ListView(), LVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&item));
  for (int id : {kPassword, kPasswordCheck, kPasswordLabel}) on ? EnableItem(w, id) : DisableItem(w, id);
  if (!on) {
    SetField(kPassword, u"");
    sealedsecret::Wipe(node->password, sizeof node->password);
    CheckDlgButton(w, kPasswordCheck, BST_UNCHECKED);
    node->passwordRequired = 0;
  }
  EnableOk(true);
}

void CHDDUBOXDlg::OnPasswordCheckClick() {
  BoxListNode* node = SelectedNode();
  if (!node) return;
  node->passwordRequired = IsDlgButtonChecked(Window(), kPasswordCheck) == BST_CHECKED ? 1 : 0;
  // Only enables the field and never disables it: a shared box may keep its password field open
  // while the check box is off.
  if (node->passwordRequired) EnableItem(Window(), kPassword);
  EnableOk(true);
}

// Only records the typed text in m_currentNumber and leaves the node alone. A half-typed number
// such as 1 on the way to 12 could belong to another box, so the number is applied when the field
// loses focus.
void CHDDUBOXDlg::OnNumberChange() {
  m_previousRow = m_currentRow;
  m_currentRow = SelectedRow();
  std::memcpy(m_previousNumber, m_currentNumber, sizeof m_currentNumber);
  const std::u16string text = FieldText(kNumber);
  std::string narrow;
  for (char16_t c : text) narrow += static_cast<char>(c < 0x80 ? c : '?');
  PutNumber(m_currentNumber, narrow);
  unsigned value = 0;
  // Reads the leading digits and stops at the first other character: "12a" counts as 12, and an
  // empty field as 0.
  for (size_t i = 0; i < narrow.size() && narrow[i] >= '0' && narrow[i] <= '9'; ++i) value = value * 10 + (narrow[i] - '0');
  if (value > kMostBoxes) {
    DWORD start = 0;
    SendDlgItemMessageW(Window(), kNumber, EM_GETSEL, reinterpret_cast<WPARAM>(&start), 0);
    SetField(kNumber, u"1000");
    PutNumber(m_currentNumber, "1000");
    // Replacing the text moves the caret, so it is put back where the user was typing.
    SendDlgItemMessageW(Window(), kNumber, EM_SETSEL, start, start);
  }
  if (std::strncmp(m_currentNumber, m_shown.number, sizeof m_currentNumber) != 0) EnableOk(true);
}

// Replaces the row instead of changing its text. The old row is found by oldNumber, because the
// node already carries the new number, and the position counts the rows that remain once the old
// one is gone.
void CHDDUBOXDlg::RebuildRow(const char* oldNumber, int at, const BoxListNode& node) {
  const int old = FindRow(oldNumber);
  m_filling = true;
  if (old >= 0) SendMessageW(ListView(), LVM_DELETEITEM, static_cast<WPARAM>(old), 0);
  InsertRow(at, node, static_cast<LPARAM>(at));
  m_filling = false;
  SelectRow(at);
}

// Gives the edited box the typed number. It returns true only after taking the number from another
// box, and OnCommand then moves the focus to the list. A plain renumbering returns false as well,
// so false does not mean that nothing changed.
bool CHDDUBOXDlg::ApplyBoxNumber() {
  HWND w = Window();
  // Different rows mean that the selection has moved on since the typing. The box to change is
  // then the one in the previous row, and its text comes from m_previousNumber, because the field
  // already shows the new selection.
  const bool same = m_previousRow == m_currentRow;
  const int row = same ? SelectedRow() : m_previousRow;
  if (row < 0) return false;
  const std::string rowNumber = RowNumber(row);
  BoxListNode* edited = rowNumber.empty() ? nullptr : FindNode(rowNumber.c_str());
  if (!edited) return false;
  std::string typed;
  if (same) {
    for (char16_t c : FieldText(kNumber)) typed += static_cast<char>(c < 0x80 ? c : '?');
  } else {
    typed.assign(m_previousNumber, strnlen(m_previousNumber, sizeof m_previousNumber));
    // m_shown describes the newly selected box by now. Its number is set back to that of the
    // edited box, so that the test for an unchanged number below compares with the right one.
    std::memcpy(m_shown.number, edited->number, sizeof m_shown.number);
  }
  unsigned value = 0;
  for (size_t i = 0; i < typed.size() && typed[i] >= '0' && typed[i] <= '9'; ++i) value = value * 10 + (typed[i] - '0');
  // Brings the text into the stored form, so "7" is looked up as "0007", and limits it to
  // kMostBoxes.
  const std::string number = NumberText(std::min<unsigned>(value, kMostBoxes));
  // Copied before the node is renumbered, because both putting the field back and finding the old
  // row need it.
  const char oldNumber[5] = {edited->number[0], edited->number[1], edited->number[2], edited->number[3], 0};
  auto putBack = [&] {
    SetField(kNumber, Widen(oldNumber));
    SetFocus(GetDlgItem(w, kNumber));
    SendDlgItemMessageW(w, kNumber, EM_SETSEL, 0, -1);
  };
  BoxListNode* other = FindNode(number.c_str());
  if (other) {
    // The number found is the box's own, so there is nothing to apply and nothing to ask.
    if (number == std::string(m_shown.number, strnlen(m_shown.number, sizeof m_shown.number))) return false;
    if (ShowMessageW(w, kTakeNumberText, kBoxCaption, MB_OKCANCEL | MB_ICONQUESTION) != IDOK) {
      putBack();
      return false;
    }
    const int otherRow = FindRow(number.c_str());
    // The other box goes; the edited box takes its number and keeps its place.
    const size_t editedIndex = static_cast<size_t>(edited - m_list.data());
    const size_t otherIndex = static_cast<size_t>(other - m_list.data());
    sealedsecret::Wipe(other->password, sizeof other->password);
    m_list.erase(m_list.begin() + static_cast<std::ptrdiff_t>(otherIndex));
    // Erasing moves the later nodes down by one, so the pointer is taken again by index. With the
    // edited box at 5 and the other at 2, the edited one is at 4 afterwards.
    edited = &m_list[editedIndex > otherIndex ? editedIndex - 1 : editedIndex];
    int at = row;
    if (otherRow >= 0) {
      m_filling = true;
      SendMessageW(ListView(), LVM_DELETEITEM, static_cast<WPARAM>(otherRow), 0);
      m_filling = false;
      // The same correction for the view, whose order may differ from m_list: with the edited box
      // in row 3 and the other in row 1, the new row goes to 2.
      if (otherRow < row) --at;
    }
    PutNumber(edited->number, number);
    std::memcpy(m_shown.number, edited->number, sizeof m_shown.number);
    SetField(kNumber, Widen(number));
    RebuildRow(oldNumber, at, *edited);
    if (m_list.size() < kMostBoxes) EnableItem(w, kAdd);
    return true;
  }
  // An empty field or one without leading digits also counts as 0. The old number returns and the
  // focus goes back to the field.
  if (value == 0) {
    putBack();
    return false;
  }
  PutNumber(edited->number, number);
  std::memcpy(m_shown.number, edited->number, sizeof m_shown.number);
  SetField(kNumber, Widen(number));
  RebuildRow(oldNumber, row, *edited);
  return false;
}

// The keys are turned back into rows on each comparison, because the rows move during the sort.
// The comparison uses the displayed text in the dialog's code page and ignores case for A to Z
// only. Direction 1 is ascending, other values reverse the order.
int CHDDUBOXDlg::CompareRows(LPARAM a, LPARAM b, int column) const {
  auto text = [&](LPARAM key) {
    LVFINDINFOW find{};
    find.flags = LVFI_PARAM;
    find.lParam = key;
    const int row = static_cast<int>(SendMessageW(ListView(), LVM_FINDITEMW, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&find)));
    WCHAR cell[kHddCellChars] = {};
    LVITEMW item{};
    item.iSubItem = column;
    item.pszText = cell;
    item.cchTextMax = kHddCellChars;
    if (row >= 0) SendMessageW(ListView(), LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
    for (WCHAR* c = cell; *c; ++c)
      if (*c >= u'A' && *c <= u'Z') *c = static_cast<WCHAR>(*c - u'A' + u'a');
    char narrow[2 * kHddCellChars + 1] = {};
    const_cast<CHDDUBOXDlg*>(this)->WideToNarrow(narrow, sizeof narrow, cell, false);
    return std::string(narrow);
  };
  const std::string x = text(a), y = text(b);
  const int order = x < y ? -1 : x > y ? 1 : 0;  // std::string compares its bytes as unsigned
  return m_direction[column] == 1 ? order : -order;
}

// The list view calls a plain function, so the dialog comes in as the context that SortBy passes.
int CALLBACK CHDDUBOXDlg::CompareProc(LPARAM a, LPARAM b, LPARAM context) {
  const auto* self = reinterpret_cast<const CHDDUBOXDlg*>(context);
  return self->CompareRows(a, b, self->m_sortColumn);
}

void CHDDUBOXDlg::SortBy(int column) {
  // Rows are found by their keys while they move: each gets its own.
  const int rows = RowCount();
  for (int row = 0; row < rows; ++row) {
    LVITEMW item{};
    item.mask = LVIF_PARAM;
    item.iItem = row;
    item.lParam = row;
    SendMessageW(ListView(), LVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&item));
  }
  // Set before the sort starts, because CompareProc reads it during the call.
  m_sortColumn = column;
  SendMessageW(ListView(), LVM_SORTITEMS, reinterpret_cast<WPARAM>(this), reinterpret_cast<LPARAM>(&CompareProc));
}

void CHDDUBOXDlg::ApplyStoredSort() {
  uint32_t value = 0;
  if (!userboxlist::ReadSortInfo(PrinterData(), &value)) return;
  // The stored value is twice the column, plus 1 for descending: 3 is column 1 descending and 4 is
  // column 2 ascending. 0 and anything above 5 fall back to column 0 ascending.
  const int column = value >= 1 && value <= 5 ? static_cast<int>(value / 2) : 0;
  const bool descending = value >= 1 && value <= 5 && (value & 1);
  m_direction[column] = descending ? 2 : 1;
  m_sortValue = value >= 1 && value <= 5 ? value : 0;
  SortBy(column);
}

// Returns false and leaves the path alone when the user cancels or the dialog fails. The extension
// of the chosen path later decides the format, so the filter entry only helps to pick it.
bool CHDDUBOXDlg::AskFile(bool save, std::u16string* path) {
  WCHAR listFiles[kTextChars] = {}, allFiles[kTextChars] = {}, title[kTextChars] = {};
  char narrow[kNarrowTextBytes] = {};
  LoadString(kListFilesName, listFiles, narrow);
  LoadString(kAllFilesName, allFiles, narrow);
  LoadString(save ? kExportTitle : kImportTitle, title, narrow);
  std::u16string filter = u"Comma Delimited files (*.csv)";
  // The filter is a list of name and pattern pairs, separated by zero characters. They are
  // appended one by one because a literal with a zero inside would be cut there.
  filter += u'\0';
  filter += u"*.csv";
  filter += u'\0';
  filter += std::u16string(reinterpret_cast<const char16_t*>(listFiles)) + u" (*.qvu)";
  filter += u'\0';
  filter += u"*.qvu";
  filter += u'\0';
  filter += std::u16string(reinterpret_cast<const char16_t*>(allFiles)) + u" (*.*)";
  filter += u'\0';
  filter += u"*.*";
  filter += u'\0';
  // The extra zero marks the end of the list for the file dialog.
  filter += u'\0';
  WCHAR file[kHddPathChars] = {};
  OPENFILENAMEW ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = Window();
  ofn.lpstrFilter = reinterpret_cast<LPCWSTR>(filter.c_str());
  ofn.nFilterIndex = 1;
  ofn.lpstrFile = file;
  ofn.nMaxFile = kHddPathChars;
  ofn.lpstrTitle = title;
  ofn.lpstrDefExt = u"csv";
  ofn.Flags = save ? OFN_PATHMUSTEXIST | OFN_NOREADONLYRETURN | OFN_LONGNAMES
                   : OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST | OFN_LONGNAMES;
  m_fileDialogOpen = true;
  const BOOL chosen = save ? GetSaveFileNameW(&ofn) : GetOpenFileNameW(&ofn);
  m_fileDialogOpen = false;
  if (!chosen) return false;
  *path = reinterpret_cast<const char16_t*>(file);
  return true;
}

// Reads a .csv through its own parser and any other file as a list file, both into m_list. On
// success the view is rebuilt from the nodes; otherwise a message follows. The fields and buttons
// are brought up to date in either case.
void CHDDUBOXDlg::Import() {
  HWND w = Window();
  std::u16string path;
  if (!AskFile(false, &path)) return;
  HANDLE file = CreateFileW(reinterpret_cast<LPCWSTR>(path.c_str()), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    ShowMessageW(w, kCannotOpenText, kImportTitle, MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  bool read = false;
  if (userboxfiles::IsCsvPath(path)) {
    read = userboxfiles::ImportCsv(file, CodePage(), &m_list);
  } else {
    std::string bytes;
    char chunk[4096];
    DWORD got = 0;
    // No list file this dialog takes is larger than its most boxes.
    const size_t largest = listfilehead::kSize + userboxfileentry::kSize * static_cast<size_t>(kMostBoxes) + sizeof chunk;
    while (bytes.size() <= largest && ReadFile(file, chunk, sizeof chunk, &got, nullptr) && got > 0) bytes.append(chunk, got);
    read = userboxfiles::ParseListFile(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), CodePage(), &m_list);
    // The raw file content can hold the boxes' passwords, so it is wiped after parsing.
    sealedsecret::Wipe(bytes.data(), bytes.size());
  }
  CloseHandle(file);
  if (read) {
    FillFromNodes();
    SelectRow(0);
  } else {
    ShowMessageW(w, kUnreadableText, kImportTitle, MB_OK | MB_ICONEXCLAMATION);
  }
  ShowSelectedBox();
  UpdateButtons();
  UpdateFields();
  EnableOk(true);
}

void CHDDUBOXDlg::Export() {
  HWND w = Window();
  std::u16string path;
  if (!AskFile(true, &path)) return;
  // Opened only to find out whether the file exists. The save dialog is not asked to confirm
  // overwriting, so the question is put here, and anything but OK leaves the file untouched.
  HANDLE existing = CreateFileW(reinterpret_cast<LPCWSTR>(path.c_str()), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (existing != INVALID_HANDLE_VALUE) {
    CloseHandle(existing);
    if (ShowMessageW(w, kReplaceText, kExportTitle, MB_OKCANCEL) != IDOK) return;
  }
  std::string bytes;
  if (userboxfiles::IsCsvPath(path)) {
    std::string driverName, title;
    CApiPrinterData* pd = PrinterData();
    uint32_t needed = 0;
    (void)pd->GetPrinterDriverInfo(2, nullptr, 0, &needed);  // asks the size only
    // The buffer holds the structure and the strings it points to, so the driver name must be
    // converted while the buffer still lives.
    std::vector<uint8_t> info(needed);
    if (needed && pd->GetPrinterDriverInfo(2, info.data(), needed, &needed)) {
      const auto* driver = reinterpret_cast<const DRIVER_INFO_2W*>(info.data());
      char narrow[kNarrowTextBytes] = {};
      if (driver->pName) driverName = WideToNarrow(narrow, sizeof narrow, driver->pName, false);
    }
    WCHAR text[kTextChars] = {};
    char narrow[kNarrowTextBytes] = {};
    LoadString(2001, text, narrow);
    title = narrow;
    bytes = userboxfiles::EncodeCsv(m_list, CodePage(), driverName, title);
  } else {
    bytes = userboxfiles::EncodeListFile(m_list, CodePage());
  }
  if (!listexport::WriteListExport(reinterpret_cast<LPCWSTR>(path.c_str()), bytes))
    ShowMessageW(w, kExportFailedText, kExportTitle, MB_OK | MB_ICONEXCLAMATION);
  ShowSelectedBox();
  UpdateButtons();
  UpdateFields();
}

void CHDDUBOXDlg::OnCommand(int controlId, int notification) {
  switch (controlId) {
    case kAdd:
      if (notification == BN_CLICKED) AddBox();
      return;
    case kDelete:
      if (notification == BN_CLICKED) DeleteSelectedBox();
      return;
    case kImport:
      if (notification == BN_CLICKED) Import();
      return;
    case kExport:
      if (notification == BN_CLICKED) Export();
      return;
    case kShared:
      if (notification == BN_CLICKED) OnSharedClick();
      return;
    case kPasswordCheck:
      if (notification == BN_CLICKED) OnPasswordCheckClick();
      return;
    // Leaving the field is ignored during filling as well as changes, so text set by the dialog
    // itself is neither stored nor trimmed.
    case kName:
      if (m_filling) return;
      if (notification == EN_CHANGE) OnNameChange();
      if (notification == EN_KILLFOCUS) OnNameLeave();
      return;
    case kUserName:
      if (m_filling) return;
      if (notification == EN_CHANGE) OnUserNameChange();
      if (notification == EN_KILLFOCUS) OnUserNameLeave();
      return;
    case kPassword:
      if (notification == EN_CHANGE && !m_filling) OnPasswordChange();
      return;
    case kNumber:
      if (notification == EN_CHANGE && !m_filling) OnNumberChange();
      // Leaving the field by a click on Cancel applies nothing: the pointer went there first.
      if (notification == EN_KILLFOCUS && m_validateNumber && !CancelPointedAt() && ApplyBoxNumber())
        SetFocus(ListView());
      return;
    default:
      return;
  }
}

void CHDDUBOXDlg::OnNotify(const NMHDR* header) {
  // Rows inserted or deleted by the dialog itself would otherwise fill the fields from a
  // half-built list.
  if (header->idFrom != static_cast<UINT_PTR>(kList) || m_filling) return;
  switch (header->code) {
    case LVN_KEYDOWN:
      if (reinterpret_cast<const NMLVKEYDOWN*>(header)->wVKey == VK_DELETE) DeleteSelectedBox();
      return;
    case LVN_COLUMNCLICK: {
      const int column = reinterpret_cast<const NMLISTVIEW*>(header)->iSubItem;
      if (column < 0 || column > 2) return;
      // A column that was ascending turns descending, and any other state becomes ascending. The
      // value kept for WriteBack is the one ApplyStoredSort reads: column 2 descending gives 2 * 2
      // + 1 = 5.
      m_direction[column] = m_direction[column] == 1 ? 2 : 1;
      m_sortValue = static_cast<uint32_t>(2 * column + (m_direction[column] == 2 ? 1 : 0));
      EnableOk(true);
      SortBy(column);
      return;
    }
    case LVN_ITEMCHANGED:
      ShowSelectedBox();
      return;
    case NM_CLICK:
    case NM_DBLCLK:
    case NM_RCLICK:
      // A click beside the rows clears the selection. The box shown last is then selected again,
      // so the fields never belong to no row while that box still exists.
      if (!ShowSelectedBox()) {
        const int row = FindRow(m_shown.number);
        if (row >= 0) {
          SelectRow(row);
          SetFocus(ListView());
          ShowSelectedBox();
        }
      }
      return;
    default:
      return;
  }
}

INT_PTR CHDDUBOXDlg::OnOtherMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case kHddApplySortMessage:
      ApplyStoredSort();
      return 1;
    case WM_CLOSE:
      // Switched off before the cancel command is posted, so a number still being typed raises no
      // question when the field loses focus. The close box then takes the same way as Cancel.
      m_validateNumber = false;
      PostMessageW(Window(), WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
      return 1;
    case WM_NCHITTEST:
      // A hit test means that the pointer is over the window and the dialog still in use, so
      // leaving the number field applies the number again. The 0 leaves the message to be handled
      // further.
      m_validateNumber = true;
      ForgetCancelPointer();
      return 0;
    // The high word of lParam is the key of the hot key. A disabled button ignores it, just as it
    // would ignore a click.
    case WM_HOTKEY: {
      const int id = HIWORD(lParam) == 'N' ? kAdd : HIWORD(lParam) == 'D' ? kDelete : 0;
      HWND button = id ? GetDlgItem(Window(), id) : nullptr;
      if (button && IsWindowEnabled(button)) {
        // Moving the focus first makes the number field apply what was typed. The posted click is
        // handled afterwards and works on the renumbered list.
        SetFocus(button);
        PostMessageW(Window(), WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button));
      }
      (void)wParam;
      return 1;
    }
    default:
      return 0;
  }
}

// Shown on OK and on Cancel alike; only the mode chooses the text and the title.
void CHDDUBOXDlg::Closing() {
  ShowMessageW(Window(), m_mode == kSecondMode ? kSecondClosingText : kClosingText,
               m_mode == kSecondMode ? kSecondTitle : kNumbers.titleStringId, MB_OK | MB_ICONINFORMATION);
}

void CHDDUBOXDlg::OnClosing() { Closing(); }
void CHDDUBOXDlg::OnCancelling() { Closing(); }

void CHDDUBOXDlg::WriteBack() {
  DriverSettingsRecord* record = PrivateRecord();
  auto* s = reinterpret_cast<DriverSettingsFields*>(record);
  CApiPrinterData* pd = PrinterData();
  if (!s || !pd) return;
  s->UserBoxListPresent = 0;
  // Without boxes, the two modes that refer to a box have nothing left to refer to. The mode, the
  // number and the password in the settings are cleared together so that no old password stays
  // behind.
  if (m_list.empty() && (s->UserBoxMode == CUserBoxSelectDlg::kModeAtPrintValue || s->UserBoxMode == CUserBoxSelectDlg::kModeOwnValue)) {
    settingsmodel::SetUserBoxMode(record, 0);
    settingsmodel::SetUserBoxNumber(record, 0);
    const char empty[sizeof(DriverSettingsFields::UserBoxPassword)] = {};
    settingsmodel::SetUserBoxPassword(record, empty, sizeof empty);
  }
  CApiUIManager* host = Collection() ? Collection()->GetUIManager() : nullptr;
  // A failed save is only logged and the remaining steps still run, so the sort order and the
  // storage flag are written regardless.
  if (!userboxlist::Save(pd, m_list, host && host->GetApiMode() == kHddNarrowHost))
    debugmsg::Failure("CHDDUBOXDlg::WriteBack", "the user-box list is not stored");
  if (!m_list.empty()) s->UserBoxListPresent = 1;
  if (!userboxlist::SaveSortInfo(pd, m_sortValue)) debugmsg::Failure("CHDDUBOXDlg::WriteBack", "the sort order is not stored");
  if (SetupData* setup = pd->GetSetupData()) {
    // The flag is cleared first and then set from the model's capability, so an old value in the
    // setup data cannot survive.
    const uint32_t flags = ReadField(setup, SetupField::Flags) & ~uint32_t{SetupFlag::PrimaryJobStorage};
    WriteField(setup, SetupField::Flags, flags | (m_boxCapability ? uint32_t{SetupFlag::PrimaryJobStorage} : 0u));
  }
}

void CHDDUBOXDlg::OnDestroy() {
  // Must match the two registrations in OnInitDialog. The identifiers belong to this window, so
  // they are released while it still exists.
  UnregisterHotKey(Window(), kAddHotKey);
  UnregisterHotKey(Window(), kDeleteHotKey);
}
