/*
 * Edits one ID-tracking entry on a working object and touches the caller's entry only when the
 * dialog closes. Editing works on a copy of that entry, adding on a new object whose ownership
 * passes to the caller on OK. Control messages change the working record at once, and each change
 * marks the dialog modified and repaints the preview from that same record. The list's texts live
 * in a row table that the list queries through callbacks, so table, record slots and check boxes
 * have to change together. Opening the dialog sets up the list first and then the other controls,
 * with changes not counted until both are done.
 */
#include "dialogs/IDTrackPropertiesDlg.h"

#include "win/commctrl.h"
#include "win/dialog.h"
#include "win/gdi.h"
#include "win/system.h"

#include <algorithm>

#include "dialogs/ColourLock.h"
#include "fsmain/DriverSettingsLayout.h"
#include "preview/SecurityPreview.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/SetupDataLayout.h"
#include "uikit/Binding.h"

namespace sr = securityrecords;
using I = CSecurityIDTrackPropertiesDlg;

namespace {

constexpr char kTrackingChangedValue[] = "Qv_IsPluginChanged";
// Indexed by list row together with kRowKinds, so the two must stay in the same order: user text,
// job name, IP address.
constexpr uint16_t kRowNames[I::kRows] = {8279, 8274, 8276};
constexpr uint32_t kRowKinds[I::kRows] = {sr::kSlotText, sr::kSlotJobName, sr::kSlotIPAddress};
constexpr size_t kValueChars = 40;  // the list shows at most 40 characters of a value

// An empty text counts as blank. Only the space character is skipped, so a tab makes the name
// count as filled.
bool BlankName(const char16_t* text) {
  for (; *text; ++text)
    if (*text != u' ') return false;
  return true;
}

// Null gives an empty text. For "  ab " the first non-space is at 2 and the last at 3, so two
// characters from 2 are kept: "ab".
std::u16string Trimmed(const char16_t* text) {
  std::u16string t = text ? text : u"";
  const size_t first = t.find_first_not_of(u' ');
  if (first == std::u16string::npos) return {};
  return t.substr(first, t.find_last_not_of(u' ') - first + 1);
}

std::u16string Cut(const std::u16string& text, size_t chars) { return text.size() > chars ? text.substr(0, chars) : text; }

}  // namespace

// Takes two copies of the caller's entry: m_copy to work on and m_backup to restore from. When
// adding, m_work is pointed at a fresh object with default settings instead, and m_copy stays an
// unedited copy. The entry pointer is only read here, so *entry keeps its value until Close.
I::CSecurityIDTrackPropertiesDlg(CApiPrinterData* printerData, CApiCtrlSetCollection* collection, HWND owner,
                                 HINSTANCE module, int mode, CApiUIManager* sheetOwner, DEVMODEW* devmode,
                                 DriverSettingsRecord* settings, CSPKGSettings** entry)
    : m_pData(printerData),
      m_pOwner(sheetOwner),
      m_pDevMode(devmode),
      m_owner(owner),
      m_entry(entry),
      m_callerAtStart(entry ? *entry : nullptr),
      m_work(&m_copy),
      m_mode(mode) {
  m_pCollection = collection;
  m_pSettings = settings;
  m_hInstance = module;
  if (m_callerAtStart) {
    CSPKGSettings::Assign(&m_backup, m_callerAtStart);
    CSPKGSettings::Assign(&m_copy, m_callerAtStart);
  }
  m_copy.SetHost(printerData);
  if (m_mode == kModeAdd) {
    m_new = std::make_unique<CSPKGSettings>(printerData, CSPKGSettings::kKindIDTracking);
    m_new->SetIDTrackingDefaults(printerData);
    m_work = m_new.get();
  }
}

I::~CSecurityIDTrackPropertiesDlg() {
  if (m_stateImages) ImageList_Destroy(m_stateImages);
}

uint16_t I::GetTemplateID() const {
  const int primary = Language() & 0xFF;
  // The low byte holds the primary language, so 0x0401 gives 1 and picks the right-to-left
  // template.
  return primary == 1 || primary == 13 || primary == 41 ? kTemplateRightToLeft : kTemplate;
}

bool I::DoModal() {
  Init(m_owner, m_pSettings, m_pCollection, m_hInstance);
  const INT_PTR answer = DialogBoxParamW(Instance(), MAKEINTRESOURCEW(GetTemplateID()), m_owner,
                                         &uikit::DialogProc<I, &I::OnMessage>, reinterpret_cast<LPARAM>(this));
  // A cancel and a dialog that could not be created both give false.
  return answer == IDOK;
}

std::u16string I::Text(uint16_t id) {
  std::u16string text;
  LoadString(id, &text);
  return text;
}

// The flag counts only when an existing entry is edited; an entry being added can be changed
// whatever its record says.
bool I::ReadOnly() const { return m_mode == kModeEdit && m_work->IDTracking().readOnly != 0; }

INT_PTR I::OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      // Stored first, since both calls below find their controls through it.
      m_window = window;
      OnInitDialog();
      LoadControls();
      return TRUE;
    case WM_COMMAND: OnCommand(LOWORD(wParam), HIWORD(wParam)); return TRUE;
    case WM_NOTIFY: {
      const INT_PTR answer = OnNotify(reinterpret_cast<const NMHDR*>(lParam));
      // A dialog procedure cannot simply return a notification's result. It has to be stored here
      // and TRUE returned, or the list would never see the refusal of a label edit.
      SetWindowLongPtrW(window, DWLP_MSGRESULT, answer);
      return TRUE;
    }
    case WM_PAINT: OnPaint(); return TRUE;
    case WM_CLOSE: Close(false); return TRUE;
    case WM_DRAWITEM: OnDrawItem(reinterpret_cast<const DRAWITEMSTRUCT*>(lParam)); return TRUE;
    // May arrive before WM_INITDIALOG, so it relies on nothing that initialisation sets up.
    case WM_MEASUREITEM: reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)->itemHeight = kIconSize; return TRUE;
    case WM_HELP: return CallBigHelp(reinterpret_cast<const HELPINFO*>(lParam), kTemplate);
    case WM_CONTEXTMENU: return CallSmallHelp(reinterpret_cast<HWND>(wParam), kTemplate);
    default: return FALSE;
  }
}

// Asks the model first, then the Setup data, then the document's settings. A missing model means
// black only, while missing settings leave colour available. LoadControls uses the answer to
// decide whether cyan and magenta are offered.
bool I::BlackOnly() const {
  if (!m_pModel || !ReadBit(m_pModel, modelrec::ModelBit::ColourDevice)) return true;
  if (m_pSetup && ReadBit(m_pSetup, SetupUiFlag::MonochromeLock)) return true;
  if (m_pSetup && ReadBit(m_pModel, modelrec::ModelBit::MonochromeDeviceRule) &&
      ReadBit(m_pSetup, SetupFlag::MonochromeDevice))
    return true;
  if (!m_pSettings) return false;
  return (ReadField(m_pSettings, SETTINGS_FIELD(ColorMode)) & SettingsBit::ColourModeMask) == 2 ||
         ReadBit(m_pSettings, SettingsBit::ColourOptionMono);
}

// Sets m_initialising, which LoadControls clears at its end, so filling the controls does not
// count as a change by the user. The black-and-white step has to come before LoadControls, because
// BlackOnly reads the colour mode it sets. The early returns skip only the list; LoadControls
// still runs after them.
void I::OnInitDialog() {
  m_initialising = true;
  const ControlText pairs[] = {{kNameLabel, 8252}, {kListLabel, 8253}, {kListNote, 8207}, {kSizeLabel, 8258},
                               {kColourLabel, 8259}, {kModeLabel, 8260}, {kOk, 915}, {IDCANCEL, 916}};
  SetControlTexts(m_window, pairs, std::size(pairs), m_mode == kModeAdd ? kAddCaption : kEditCaption);
  // Limits what the user types or pastes, but not text set by the program, which is why OnCommand
  // checks the length again.
  SendDlgItemMessageW(m_window, kName, EM_LIMITTEXT, kNameLimit, 0);
  if (DialogFont())
    for (int id : {kName, kSizeLabel, kColourLabel, kModeLabel, kSize, kColour, kMode})
      SendDlgItemMessageW(m_window, id, WM_SETFONT, reinterpret_cast<WPARAM>(DialogFont()), FALSE);
  // Under a binding black-and-white lock the document's settings print black and white.
  if (securitycolour::LockBinds(m_pModel, m_pSetup, m_pSettings)) securitycolour::ForceBlackAndWhite(m_pSettings, m_pModel);
  HWND list = GetDlgItem(m_window, kList);
  if (!list) return;
  if (DialogFont()) SendMessageW(list, WM_SETFONT, reinterpret_cast<WPARAM>(DialogFont()), TRUE);
  SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
  // Without its check-box pictures the list stays empty; the rest of the dialog works.
  if (!CreateStateImages()) return;
  // The prompt is only a start value. Filling the list replaces it when the record already has a
  // user text, so this has to come first.
  m_userText = Text(kPromptString);
  const uint16_t headers[2] = {8254, 8255};
  for (int c = 0; c < 2; ++c) {
    std::u16string title = Text(headers[c]);
    LVCOLUMNW column{};
    column.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
    column.fmt = LVCFMT_LEFT;
    // A provisional width, replaced once the rows are there to be measured.
    column.cx = 100;
    column.pszText = reinterpret_cast<LPWSTR>(title.data());
    column.iSubItem = c;
    SendMessageW(list, LVM_INSERTCOLUMNW, static_cast<WPARAM>(c), reinterpret_cast<LPARAM>(&column));
  }
  // The rows must exist before the widths are set, since autosizing measures their texts.
  FillEmbeddedInfoList();
  // Each column as wide as its header or its widest text, whichever is wider.
  for (int c = 0; c < 2; ++c) {
    SendMessageW(list, LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(c), LVSCW_AUTOSIZE);
    const LRESULT contents = SendMessageW(list, LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(c), 0);
    // For the last column this mode takes the rest of the list's width, not just the header's. If
    // the contents need 120 and this gives 80, the column goes back to 120.
    SendMessageW(list, LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(c), LVSCW_AUTOSIZE_USEHEADER);
    const LRESULT header = SendMessageW(list, LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(c), 0);
    if (contents > header) SendMessageW(list, LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(c), contents);
  }
}

// Loads the four check-box pictures, all or none: a single failure destroys the image list and
// leaves the member null, and the caller then skips filling the list.
bool I::CreateStateImages() {
  m_stateImages = ImageList_Create(kCheckSize, kCheckSize, ILC_COLOR24 | ILC_MASK, 3, 1);
  if (!m_stateImages) return false;
  HBITMAP mask = LoadBitmapW(Instance(), MAKEINTRESOURCEW(2746));
  bool all = mask != nullptr;
  // Paired by position with the picture ids below: unchecked 2747, checked 2750, unchecked grey
  // 2748, checked grey 2749.
  int* indexes[4] = {&m_unchecked, &m_checked, &m_uncheckedGrey, &m_checkedGrey};
  const uint16_t pictures[4] = {2747, 2750, 2748, 2749};
  for (int k = 0; k < 4 && all; ++k) {
    HBITMAP picture = LoadBitmapW(Instance(), MAKEINTRESOURCEW(pictures[k]));
    // ImageList_Add counts from 0, while a list view's state images count from 1 with 0 meaning
    // none. Hence the first picture is stored as index 1 and the fourth as 4.
    const int at = picture ? ImageList_Add(m_stateImages, picture, mask) : -1;
    // The image list has made its own copy, so the bitmap can go at once; the mask is kept until
    // all four are added.
    if (picture) DeleteObject(picture);
    all = at >= 0;
    *indexes[k] = at + 1;
  }
  if (mask) DeleteObject(mask);
  if (!all) {
    ImageList_Destroy(m_stateImages);
    m_stateImages = nullptr;
    return false;
  }
  // The list keeps the pictures for its life; the dialog frees them when it goes.
  SendDlgItemMessageW(m_window, kList, LVM_SETIMAGELIST, LVSIL_STATE, reinterpret_cast<LPARAM>(m_stateImages));
  return true;
}

// Rebuilds the row table and the list from the record. Line texts are numbered with 0 for the
// name, and row n uses line kFirstOptionalSlot + n. The array of kinds has no place for the name,
// so its index is one less than the line number.
void I::FillEmbeddedInfoList() {
  sr::IDTrackingRecord& r = m_work->IDTracking();
  HWND list = GetDlgItem(m_window, kList);
  SendMessageW(list, LVM_DELETEALLITEMS, 0, 0);
  for (int row = 0; row < kRows; ++row) {
    const int slot = kFirstOptionalSlot + row;
    Row& e = m_rows[row];
    e.name = Text(kRowNames[row]);
    // A slot that holds some other kind shows as unchecked.
    e.checked = r.slotKinds[slot - 1] == kRowKinds[row];
    e.value.clear();
    if (e.checked) {
      if (row == kRowUserText) {
        e.value = Cut(m_work->GetLineText(slot), kValueChars);
        m_userText = e.value;
      } else if (row == kRowJobName) {
        e.value = m_work->GetLineText(slot);
        m_jobNameText = e.value;
      } else {
        // The address embedded is this computer's, as the print path fills it in.
        char16_t address[260] = {};
        CSPKGSettings::GetIPAddress(address, 260);
        m_addressText = address;
        // Opening the dialog thus replaces the stored address with the current one, but only in
        // the working record. It does not count as a change, and when editing it reaches the
        // caller only through OK.
        m_work->SetLineText(slot, address);
        e.value = Cut(m_addressText, kValueChars);
      }
    }
    LVITEMW item{};
    item.mask = LVIF_TEXT | LVIF_STATE;
    item.iItem = row;
    // The list stores no text and asks for it through LVN_GETDISPINFO, which reads m_rows. The
    // table entry is therefore complete before the item is inserted.
    item.pszText = LPSTR_TEXTCALLBACKW;
    item.stateMask = LVIS_STATEIMAGEMASK;
    SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
    LVITEMW value{};
    value.iSubItem = 1;
    value.pszText = LPSTR_TEXTCALLBACKW;
    SendMessageW(list, LVM_SETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&value));
    ShowRow(row);
  }
}

// Brings the check box and texts of one row in line with m_rows. Callers update the table first.
void I::ShowRow(int row) {
  const bool grey = ReadOnly();
  const int image = m_rows[row].checked ? (grey ? m_checkedGrey : m_checked) : (grey ? m_uncheckedGrey : m_unchecked);
  LVITEMW item{};
  item.stateMask = LVIS_STATEIMAGEMASK;
  // The state image index sits in bits 12 to 15 of the state, so index 2 becomes 0x2000.
  item.state = INDEXTOSTATEIMAGEMASK(static_cast<UINT>(image));
  SendDlgItemMessageW(m_window, kList, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
  // The texts are asked for again (LVN_GETDISPINFO).
  SendDlgItemMessageW(m_window, kList, LVM_REDRAWITEMS, static_cast<WPARAM>(row), static_cast<LPARAM>(row));
}

// Switches a row on or off in the table and the record together: line text and slot kind are both
// set or both cleared. Rows out of range and read-only entries are ignored.
void I::ToggleRow(int row) {
  if (row < 0 || row >= kRows || ReadOnly()) return;
  const int slot = kFirstOptionalSlot + row;
  sr::IDTrackingRecord& r = m_work->IDTracking();
  Row& e = m_rows[row];
  if (e.checked) {
    e.checked = false;
    e.value.clear();
    m_work->SetLineText(slot, u"");
    r.slotKinds[slot - 1] = sr::kSlotNone;
    // Back to the prompt, so that ticking the row again starts afresh and not from the text just
    // removed.
    if (row == kRowUserText) m_userText = Text(kPromptString);
    else if (row == kRowJobName) m_jobNameText.clear();
    else m_addressText.clear();
  } else {
    e.checked = true;
    if (row == kRowJobName) {
      m_jobNameText = Text(kJobNameString);
    } else if (row == kRowIPAddress) {
      // Looked up again at each tick, so the row shows the address as it is now.
      char16_t address[260] = {};
      CSPKGSettings::GetIPAddress(address, 260);
      m_addressText = address;
    }
    const std::u16string& text = row == kRowUserText ? m_userText : row == kRowJobName ? m_jobNameText : m_addressText;
    // Only the list's value is shortened: of a 60-character job name it shows 40, while the record
    // is given all 60.
    e.value = Cut(text, kValueChars);
    m_work->SetLineText(slot, text.c_str());
    r.slotKinds[slot - 1] = kRowKinds[row];
  }
  ShowRow(row);
  Changed();
  // Opens the edit field on the first row, which is the user text. It comes last because the
  // handler for the start of the edit copies m_userText into the field. Pressing Escape there
  // leaves the row ticked, with the text already stored.
  if (row == kRowUserText && e.checked) SendDlgItemMessageW(m_window, kList, LVM_EDITLABELW, 0, 0);
}

void I::EndLabelEdit(const char16_t* text) {
  // Escape (no text) keeps what was there; so does a text of spaces.
  if (!text) return;
  // Trimmed before it is cut, so leading spaces do not use up the limit.
  const std::u16string typed = Cut(Trimmed(text), static_cast<size_t>(kNameLimit));
  if (typed.empty()) return;
  m_userText = typed;
  Row& e = m_rows[kRowUserText];
  // An edit can also begin on an unticked row, so finishing it ticks the row and sets the slot's
  // kind along with the text.
  e.checked = true;
  e.value = typed;
  m_work->SetLineText(kFirstOptionalSlot, typed.c_str());
  m_work->IDTracking().slotKinds[kFirstOptionalSlot - 1] = sr::kSlotText;
  ShowRow(kRowUserText);
  Changed();
}

// Answers the list's notifications; OnMessage passes the result on. Notifications from other
// controls get 0.
INT_PTR I::OnNotify(const NMHDR* header) {
  if (!header || header->idFrom != static_cast<UINT_PTR>(kList)) return 0;
  switch (header->code) {
    case LVN_GETDISPINFOW: {
      auto* info = const_cast<NMLVDISPINFOW*>(reinterpret_cast<const NMLVDISPINFOW*>(header));
      if (!(info->item.mask & LVIF_TEXT) || !info->item.pszText || info->item.cchTextMax <= 0) return 0;
      const int row = info->item.iItem;
      const std::u16string text = row < 0 || row >= kRows ? u""
                                  : info->item.iSubItem == 0 ? m_rows[row].name
                                                             : m_rows[row].value;
      // cchTextMax includes the terminator: with room for 5, four characters are copied and the
      // null goes to index 4.
      const size_t n = std::min(text.size(), static_cast<size_t>(info->item.cchTextMax - 1));
      std::copy_n(text.begin(), n, reinterpret_cast<char16_t*>(info->item.pszText));
      info->item.pszText[n] = 0;
      return 0;
    }
    case NM_CLICK: {
      const auto* click = reinterpret_cast<const NMITEMACTIVATE*>(header);
      LVHITTESTINFO hit{};
      hit.pt = click->ptAction;
      const LRESULT row = SendDlgItemMessageW(m_window, kList, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit));
      // Only a click on the check box toggles the row. A click on the text is left to the list.
      if (row >= 0 && (hit.flags & LVHT_ONITEMSTATEICON)) ToggleRow(static_cast<int>(row));
      return 0;
    }
    case LVN_BEGINLABELEDITW: {
      const auto* info = reinterpret_cast<const NMLVDISPINFOW*>(header);
      // Only the user text can be edited; the other two rows get their values from the program.
      if (info->item.iItem != kRowUserText || ReadOnly()) return TRUE;  // refused
      // The list opens the field with the row's label, which is its name. What the user edits is
      // the value, so the field's text is replaced and fully selected.
      if (HWND edit = reinterpret_cast<HWND>(SendDlgItemMessageW(m_window, kList, LVM_GETEDITCONTROL, 0, 0))) {
        SendMessageW(edit, EM_LIMITTEXT, kNameLimit, 0);
        SetWindowTextW(edit, reinterpret_cast<LPCWSTR>(m_userText.c_str()));
        SendMessageW(edit, EM_SETSEL, 0, -1);
      }
      return FALSE;
    }
    case LVN_ENDLABELEDITW: {
      const auto* info = reinterpret_cast<const NMLVDISPINFOW*>(header);
      // The text is null when the edit was cancelled, and EndLabelEdit then changes nothing.
      if (info->item.iItem == kRowUserText) EndLabelEdit(reinterpret_cast<const char16_t*>(info->item.pszText));
      return FALSE;  // the row's label stays its name
    }
    default: return 0;
  }
}

// Fills a combo box and selects the first choice whose value equals current, or the first item
// when none does. Items carry an index into choices, so the vector has to be the member that
// OnCommand and OnDrawItem look into, and it must not change while the box shows it.
void I::Fill(int list, const std::vector<Choice>& choices, uint32_t current) {
  HWND box = GetDlgItem(m_window, list);
  SendMessageW(box, CB_RESETCONTENT, 0, 0);
  int selected = -1;
  for (size_t i = 0; i < choices.size(); ++i) {
    const LRESULT at = SendMessageW(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(choices[i].text.c_str()));
    if (at < 0) break;
    // The position of the choice goes with the item at the index the list answered.
    SendMessageW(box, CB_SETITEMDATA, static_cast<WPARAM>(at), static_cast<LPARAM>(i));
    if (selected < 0 && choices[i].value == current) selected = static_cast<int>(at);
  }
  SendMessageW(box, CB_SETCURSEL, static_cast<WPARAM>(selected >= 0 ? selected : 0), 0);
}

// Loads the record into the controls other than the list. It runs after OnInitDialog, whose
// black-and-white step affects the colours offered here.
void I::LoadControls() {
  sr::IDTrackingRecord& r = m_work->IDTracking();
  // Only the list and the name are locked; colour, size and mode can still be changed.
  if (ReadOnly()) {
    EnableWindow(GetDlgItem(m_window, kList), FALSE);
    EnableWindow(GetDlgItem(m_window, kName), FALSE);
  }
  SetDlgItemTextW(m_window, kName, reinterpret_cast<LPCWSTR>(r.name));

  // Black is offered first in all cases, so it is also the fallback when the stored colour is not
  // among the choices.
  m_colours = {{Text(sr::kBlackNameId), sr::kBlackNameId, 0x000000}};
  if (!BlackOnly()) {
    m_colours.push_back({Text(sr::kCyanNameId), sr::kCyanNameId, 0xFFFF00});
    m_colours.push_back({Text(sr::kMagentaNameId), sr::kMagentaNameId, 0xFF00FF});
  }
  HWND colours = GetDlgItem(m_window, kColour);
  SendMessageW(colours, CB_RESETCONTENT, 0, 0);
  const std::u16string stored = r.colourName;
  int selected = -1;
  for (size_t i = 0; i < m_colours.size(); ++i) {
    const LRESULT at = SendMessageW(colours, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(m_colours[i].text.c_str()));
    if (at < 0) break;
    SendMessageW(colours, CB_SETITEMDATA, static_cast<WPARAM>(at), static_cast<LPARAM>(i));
    // OnCommand may have cut the colour's name to fit the record, so only the stored length is
    // compared: a stored "Magen" still finds "Magenta". An empty stored name would match any text
    // and is ruled out first.
    if (selected < 0 && !stored.empty() && m_colours[i].text.compare(0, stored.size(), stored) == 0)
      selected = static_cast<int>(at);
  }
  SendMessageW(colours, CB_SETCURSEL, static_cast<WPARAM>(selected >= 0 ? selected : 0), 0);

  // The verify mode is offered only when the Setup data has RasterMode on. Otherwise a record that
  // asks for it is changed to the fast mode, so that record and box agree.
  const bool verifyOffered = m_pSetup && ReadBit(m_pSetup, SetupPdlMode::RasterMode);
  m_modes = {{Text(8313), sr::kModeFast, 0}, {Text(8310), sr::kModeUpperRight, 0}, {Text(8311), sr::kModePresentation, 0}};
  if (verifyOffered) m_modes.push_back({Text(8312), sr::kModeVerify, 0});
  else if (r.mode == sr::kModeVerify) r.mode = sr::kModeFast;
  Fill(kMode, m_modes, r.mode);
  m_sizes = {{Text(8292), 0, 0}, {Text(8294), 1, 0}};
  Fill(kSize, m_sizes, r.patternSize);
  // Cleared last, because setting the name above sends EN_CHANGE and so reaches Changed().
  m_initialising = false;
}

void I::Changed() {
  // m_modified decides in Close whether the change is reported to the printer data.
  if (!m_initialising) m_modified = true;
  RepaintPreview();
}

void I::RepaintPreview() {
  PreviewChangedFlag = 1;
  // After a cancel m_new is gone, and when adding m_work pointed to it, so no further repaint may
  // be requested.
  if (m_closing || !m_window) return;
  RepaintInsideFrame(m_window, kPreview);
}

void I::OnPaint() {
  PAINTSTRUCT paint{};
  HDC dc = BeginPaint(m_window, &paint);
  {
    // Built anew for each paint from the working record, so the preview shows edits not yet
    // confirmed. The inner block ends the painter's life while the DC is still valid.
    CIDTPreview painter(m_window, m_pSettings, m_pOwner, m_pData, m_pDevMode, m_work, 1);
    painter.PaintControl(dc, kPreview);
  }
  EndPaint(m_window, &paint);
}

void I::OnCommand(int id, int code) {
  sr::IDTrackingRecord& r = m_work->IDTracking();
  auto chosen = [&](int list, const std::vector<Choice>& choices) -> const Choice* {
    const LRESULT at = SendDlgItemMessageW(m_window, list, CB_GETCURSEL, 0, 0);
    if (at < 0) return nullptr;
    // An error answer of -1 turns into a huge index here, and the bounds test below rejects it.
    const auto i = static_cast<size_t>(SendDlgItemMessageW(m_window, list, CB_GETITEMDATA, static_cast<WPARAM>(at), 0));
    return i < choices.size() ? &choices[i] : nullptr;
  };
  switch (id) {
    case kName: {
      if (code != EN_CHANGE) return;
      // Holds 80 characters and the terminator; a longer text is cut by the call.
      char16_t text[81] = {};
      GetDlgItemTextW(m_window, kName, reinterpret_cast<LPWSTR>(text), 81);
      const std::u16string typed = text;
      if (typed.size() > static_cast<size_t>(kNameLimit)) {
        DWORD start = 0;
        // The caret is read before the old name is put back, since replacing the text moves it to
        // the start.
        SendDlgItemMessageW(m_window, kName, EM_GETSEL, reinterpret_cast<WPARAM>(&start), 0);
        MessageBeep(0xFFFFFFFF);
        SetDlgItemTextW(m_window, kName, reinterpret_cast<LPCWSTR>(r.name));
        SendDlgItemMessageW(m_window, kName, EM_SETSEL, start, start);
        return;
      }
      if (typed != r.name) m_work->SetLineText(0, text);
      Changed();
      return;
    }
    case kMode:
    case kSize:
    case kColour: {
      if (code != CBN_SELCHANGE) return;
      if (id == kMode) {
        if (const Choice* c = chosen(kMode, m_modes)) r.mode = static_cast<uint16_t>(c->value);
      } else if (id == kSize) {
        if (const Choice* c = chosen(kSize, m_sizes)) r.patternSize = static_cast<uint16_t>(c->value);
      } else if (const Choice* c = chosen(kColour, m_colours)) {
        // Colour value, name and string id describe one choice and are replaced together.
        r.colour = c->colour;
        // Cleared in full first. The copy stops one short of the array's length, so a terminator
        // remains and nothing of a longer old name is left behind.
        std::fill(std::begin(r.colourName), std::end(r.colourName), u'\0');
        std::copy_n(c->text.begin(), std::min(c->text.size(), sr::kColourNameChars - 1), r.colourName);
        r.colourNameId = c->value;
      }
      Changed();
      return;
    }
    case kOk: Close(true); return;
    case IDCANCEL: Close(false); return;
    default: return;
  }
}

// Draws an item of the colour, size or mode box as a picture followed by its text. The DC's
// colours are put back at the end.
void I::OnDrawItem(const DRAWITEMSTRUCT* item) {
  if (!item || item->itemID == static_cast<UINT>(-1)) return;
  if (item->CtlID != static_cast<UINT>(kColour) && item->CtlID != static_cast<UINT>(kSize) &&
      item->CtlID != static_cast<UINT>(kMode))
    return;
  if (!(item->itemAction & (ODA_DRAWENTIRE | ODA_SELECT))) return;
  const bool selected = (item->itemState & ODS_SELECTED) != 0;
  HDC dc = item->hDC;
  const COLORREF oldText = SetTextColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
  const COLORREF oldBack = SetBkColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
  char16_t text[64] = {};
  SendMessageW(item->hwndItem, CB_GETLBTEXT, item->itemID, reinterpret_cast<LPARAM>(text));
  const int length = static_cast<int>(std::char_traits<char16_t>::length(text));
  // A base width of 8 gives 8 / 4 + 1 = 3: the picture starts 3 pixels from the item's left edge
  // and the text 6 plus the picture's width.
  const int unit = LOWORD(GetDialogBaseUnits()) / 4 + 1;
  SIZE extent{};
  GetTextExtentPoint32W(dc, reinterpret_cast<LPCWSTR>(text), length, &extent);
  const RECT& r = item->rcItem;
  ExtTextOutW(dc, r.left + 2 * unit + kIconSize, (r.top + r.bottom - extent.cy) / 2,
              ETO_OPAQUE | ETO_CLIPPED | (RightToLeft() ? ETO_RTLREADING : 0u), &r, reinterpret_cast<LPCWSTR>(text),
              static_cast<UINT>(length), nullptr);
  // The item's picture by the entry it stands for: the colour's swatch, the dots' size, the mode.
  const auto i = static_cast<size_t>(SendMessageW(item->hwndItem, CB_GETITEMDATA, item->itemID, 0));
  uint16_t picture = 2504;
  if (item->CtlID == static_cast<UINT>(kColour)) {
    const uint32_t id = i < m_colours.size() ? m_colours[i].value : sr::kBlackNameId;
    picture = id == sr::kCyanNameId ? 2505 : id == sr::kMagentaNameId ? 2506 : id == sr::kYellowNameId ? 2705 : 2504;
  } else if (item->CtlID == static_cast<UINT>(kSize)) {
    picture = i < m_sizes.size() && m_sizes[i].value == 1 ? 2756 : 2757;
  } else {
    const uint32_t mode = i < m_modes.size() ? m_modes[i].value : 0;
    picture = mode == 1 ? 2711 : mode == 2 ? 2712 : mode == 3 ? 2713 : 2755;
  }
  if (HBITMAP bitmap = LoadBitmapW(Instance(), MAKEINTRESOURCEW(picture))) {
    if (HDC memory = CreateCompatibleDC(dc)) {
      HGDIOBJ old = SelectObject(memory, bitmap);
      // Copied after the text was drawn, because the opaque text output fills the whole item.
      BitBlt(dc, r.left + unit, r.top + 1, kIconSize, kIconSize, memory, 0, 0, SRCCOPY);
      SelectObject(memory, old);
      DeleteDC(memory);
    }
    DeleteObject(bitmap);
  }
  if (item->itemState & ODS_FOCUS) DrawFocusRect(dc, &r);
  SetTextColor(dc, oldText);
  SetBkColor(dc, oldBack);
}

// Ends the dialog. A cancel drops a new entry and gives the caller back both the pointer and, when
// editing, the content it had at the start. OK hands over the result, unless the name is blank;
// then a message appears and the dialog stays open.
void I::Close(bool ok) {
  if (!ok) {
    // Set before the new object goes, so that RepaintPreview stops asking for paints.
    m_closing = true;
    m_new.reset();
    if (m_entry) *m_entry = m_callerAtStart;
    if (m_mode == kModeEdit && m_callerAtStart) CSPKGSettings::Assign(m_callerAtStart, &m_backup);
    EndDialog(m_window, 0);
    return;
  }
  if (BlankName(m_work->IDTracking().name)) {
    const std::u16string text = Text(kNameMessage), caption = Text(kCaptionString);
    MessageBoxW(m_window, reinterpret_cast<LPCWSTR>(text.c_str()), reinterpret_cast<LPCWSTR>(caption.c_str()),
                MB_OK | MB_ICONWARNING);
    return;
  }
  // When editing this carries the changes over. When adding, m_copy is as it was taken, so an
  // existing entry keeps its content.
  if (m_callerAtStart) CSPKGSettings::Assign(m_callerAtStart, &m_copy);
  // Ownership passes to the caller. Without an entry pointer the new object stays with the dialog
  // and is deleted with it.
  if (m_mode == kModeAdd && m_entry) *m_entry = m_new.release();
  // Reported only after a change made once the controls were loaded. Write-protected printer data
  // gets the flag as a user value instead.
  if (m_modified && m_pData) {
    const DWORD one = 1;
    if (m_pData->IsPrinterDataWriteProtected()) m_pData->SetUserValue(kTrackingChangedValue, &one, REG_DWORD, sizeof one);
    else m_pData->SetPrinterDataValue(kTrackingChangedValue, REG_DWORD, &one, sizeof one);
  }
  EndDialog(m_window, IDOK);
}
