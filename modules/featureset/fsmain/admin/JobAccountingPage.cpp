// The job-accounting page of the administrator settings dialog (AdminPages.h).
#include <algorithm>
#include <cstring>
#include <iterator>

#include "admin/AdminDlg2.h"
#include "admin/AdminListFiles.h"
#include "admin/ListExchange.h"
#include "admin/AdminPages.h"
#include "admin/ManageCodeEditDlg.h"
#include "controlsets/RuleHelpers.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/DebugMessage.h"
#include "qvpolicymgr/ApiQvPolicyMgrDlg.h"
#include "win/commctrl.h"
#include "win/dialog.h"

namespace {

using JA = CJobAccountingPage;
namespace MB = modelrec::ModelBit;

// Pairs of control and string number, handed to SetControlTexts in Init.
constexpr ControlTextEntry kJobAccountingTexts[] = {
    {JA::kOn, 969},       {JA::kSpecific, 930}, {JA::kPrompt, 938}, {JA::kCodeList, 939}, {JA::kValidated, 940},
    {JA::kListLabel, 922}, {JA::kAdd, 942},      {JA::kEdit, 9751},  {JA::kDelete, 956},   {JA::kImport, 1780},
    {JA::kExport, 1781},
};
constexpr uint16_t kJobAccountingTitle = 921, kCodeColumn = 927, kDescriptionColumn = 928;
constexpr int kCodeColumnWidth = 80, kDescriptionColumnWidth = 200;
constexpr int kJobAccountingReLayout = 312;
constexpr uint32_t kAccountingKorean = 18;
// The primary language whose import messages are shown with ten spaces after their text.
constexpr uint32_t kAccountingFrench = 12;
// Korean button texts need more room; the buttons keep their right edges, OK and Cancel
// (where the page has them) step further left.
constexpr int kKoreanWider = 5, kKoreanLeft = 5, kKoreanOkLeft = 8;
// Init shows these only when there is setup data; without it the page stops after its texts.
constexpr int kAccountingShown[] = {JA::kFrame, JA::kOn, JA::kSpecific, JA::kCode, JA::kValidated, 1768, JA::kPrompt,
                                    JA::kCodeList};
// The whole group that DisableGroup greys out. JA::kOn is left out on purpose: it is the switch
// that brings the group back.
constexpr int kAccountingDisabled[] = {JA::kSpecific, JA::kCode, JA::kValidated, JA::kAdd, JA::kEdit, JA::kDelete,
                                       JA::kExport, JA::kImport, JA::kList, JA::kPrompt, JA::kCodeList, JA::kFrame};

// A control the dialog template lacks is passed over, so callers can list ids without asking which
// of them the page has.
void EnableAccountingItem(HWND page, int id, bool on) {
  if (HWND control = GetDlgItem(page, id)) EnableWindow(control, on);
}
void CheckAccountingItem(HWND page, int id, bool on) { CheckDlgButton(page, id, on ? BST_CHECKED : BST_UNCHECKED); }

// An empty text passes, so callers must judge the length on their own. The range test also keeps
// out bytes above 0x7F, whatever the sign of char.
bool AllDigits(const std::string& text) {
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

// The stored field may fill its whole size without a closing zero, so strnlen is bounded by the
// field's declared size.
std::string StoredCode(const SetupData* setup) {
  const char* field = FieldText(setup, SetupField::AccountCode);
  return std::string(field, strnlen(field, sizeof(decltype(SetupField::AccountCode)::type)));
}

// Longer text is cut to kCodeReadChars characters, with one byte kept for the closing zero. If
// nothing can be read the result is an empty string.
std::string ReadCodeBox(HWND page) {
  char text[JA::kCodeReadChars + 1] = {};
  GetDlgItemTextA(page, JA::kCode, text, static_cast<int>(sizeof text));
  return text;
}

}  // namespace

// Changes only the state, because the page may not be the one on screen. The check box and the
// group catch up in the WM_SHOWWINDOW branch of OnMessage.
void CJobAccountingPage::SwitchOff() {
  m_state.on = false;
}

void CJobAccountingPage::EnableGroup(HWND page) {
  // While LoadMode runs, m_view is still null and m_list not yet read, so the count the printer
  // reported stands in. Once the list control exists, m_list is the measure, including changes not
  // yet stored.
  const int count = m_initialised && m_view ? m_list.Count() : m_storedCount;
  for (int id : {kSpecific, kPrompt, kList, kImport, kFrame}) EnableAccountingItem(page, id, true);
  EnableAccountingItem(page, kAdd, count < m_capacity);
  // Editing and deleting start from exactly one selected row here; OnNotify later allows deleting
  // with several rows selected.
  const bool one = SelectedRows(page) == 1;
  EnableAccountingItem(page, kEdit, one);
  EnableAccountingItem(page, kDelete, one);
  // Only ever enables. Turning export off is left to DisableGroup, Init and the delete paths.
  if (count > 0) EnableAccountingItem(page, kExport, true);
  EnableAccountingItem(page, kCode, m_state.specific);
  EnableAccountingItem(page, kValidated, count > 0);
  EnableAccountingItem(page, kCodeList, count > 0);
}

void CJobAccountingPage::DisableGroup(HWND page) {
  for (int id : kAccountingDisabled) EnableAccountingItem(page, id, false);
}

// The number comes from the list control, not from m_list, and is 0 as long as there is no
// control.
int CJobAccountingPage::SelectedRows(HWND) const {
  return m_view ? static_cast<int>(SendMessageW(m_view, LVM_GETSELECTEDCOUNT, 0, 0)) : 0;
}

// Turns the three mode flags into one checked button: specific wins, then listMode, and everything
// else is the prompt. For example specific=0, listMode=1, display=1 checks kCodeList, while the
// same with display=0 checks kValidated.
void CJobAccountingPage::ShowMode(HWND page) {
  for (int id : {kSpecific, kCodeList, kValidated, kPrompt}) CheckAccountingItem(page, id, false);
  if (m_state.specific) {
    CheckAccountingItem(page, kSpecific, true);
    // The stored code is shown only while accounting is on; otherwise the box starts empty.
    // Assigning m_state.typedCode first lets CodeFits put this code back after a bad entry.
    m_state.typedCode = m_state.on ? StoredCode(m_setup) : std::string();
    SetDlgItemTextA(page, kCode, m_state.typedCode.c_str());
  } else if (m_state.listMode && m_state.display) {
    CheckAccountingItem(page, kCodeList, true);
    m_state.typedCode.clear();
  } else if (m_state.listMode) {
    CheckAccountingItem(page, kValidated, true);
    // The stored code becomes the selected one, which EditCode falls back on when no row is
    // selected.
    if (m_state.on) m_state.selectedCode = StoredCode(m_setup);
    if (!m_state.on) m_state.typedCode.clear();
  } else {
    CheckAccountingItem(page, kPrompt, true);
    m_state.typedCode.clear();
  }
}

// Reads the stored mode into m_state and then sets the controls from it. The order matters:
// m_storedCount has to be filled before EnableGroup uses it, and m_state.on has to be known before
// ShowMode.
void CJobAccountingPage::LoadMode(CAdminDlg2& frame, HWND page) {
  SendDlgItemMessageW(page, kCode, EM_LIMITTEXT, m_nine ? 8 : 7, 0);
  SendDlgItemMessageW(page, kCode, WM_SETFONT, reinterpret_cast<WPARAM>(frame.TextFont()), FALSE);
  m_state.specific = ReadField(m_setup, SetupField::AccountFixedCode) != 0;
  m_state.listMode = ReadField(m_setup, SetupField::AccountCheckList) != 0;
  m_state.display = ReadBit(m_setup, SetupUiFlag::JobAccountingVariant);
  const accountcodes::Format format = accountcodes::FormatOf(frame.Model());
  // A list mode needs codes to check against. If the printer has no stored list, or one with no
  // entries, the mode is dropped even though the setup data asks for it.
  if (!accountcodes::HasStoredList(frame.Printer(), format, &m_storedCount, &m_state.firstStoredCode) ||
      m_storedCount == 0)
    m_state.listMode = false;
  m_state.on = ReadBit(m_setup, SetupUiFlag::JobAccounting);
  // Accounting that is on without a recorded mode counts as the prompt mode. Setting display gives
  // the same flags that a click on kPrompt would set.
  if (m_state.on && !m_state.specific && !m_state.listMode && !m_state.display) m_state.display = true;
  CheckAccountingItem(page, kOn, m_state.on);
  if (m_state.on) {
    EnableGroup(page);
    TurnUserLoginOff(frame);
  } else {
    DisableGroup(page);
  }
  ShowMode(page);
}

void CJobAccountingPage::TurnUserLoginOff(CAdminDlg2& frame) {
  // Job accounting and user login exclude each other where the model has both.
  if (!CAdminDlg2::HasUserLogin(frame.Model())) return;
  // The cast gives null when that tab has no page of this type, and then there is nothing to
  // switch off.
  if (auto* login = dynamic_cast<CUserLoginPage*>(frame.Page(AdminTab::UserLogin))) login->SwitchOff();
}

// Prepares the page in a fixed order: setup, capacity and code length first, since LoadMode and
// EnableGroup use them, then the mode, then the list control and its entries. The list buttons are
// set again at the end, because only then is the real count known.
void CJobAccountingPage::Init(CAdminDlg2& frame, HWND page) {
  frame.SetTargetWindow(page);
  m_created = true;
  m_owner = &frame;
  m_setup = frame.Setup();
  const ModelRecord* model = frame.Model();
  m_initialised = true;
  const uint16_t capacity = rules::Model(model, modelrec::Model::ListCapacity);
  // A model record without a capacity gets 100 entries; a record with 250 keeps 250.
  m_capacity = capacity ? capacity : 100;
  m_nine = CAdminDlg2::HasNineDigitCodes(model);
  WCHAR title[BaseDlg::kCaptionTextChars] = {};
  const CaptionTextEntry caption[] = {{kJobAccountingTitle, title}};
  frame.SetControlTexts(page, kJobAccountingTexts, static_cast<int>(std::size(kJobAccountingTexts)), caption, 1);
  if (!m_setup) return;
  for (int id : kAccountingShown)
    if (HWND control = GetDlgItem(page, id)) ShowWindow(control, SW_SHOW);
  if (HWND hidden = GetDlgItem(page, kHidden)) ShowWindow(hidden, SW_HIDE);
  // Must be null during LoadMode, so that EnableGroup takes its count from m_storedCount and not
  // from the still unread m_list.
  m_view = nullptr;
  LoadMode(frame, page);

  m_view = GetDlgItem(page, kList);
  if (m_view) {
    SendMessageW(m_view, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT);
    SendMessageW(m_view, WM_SETFONT, reinterpret_cast<WPARAM>(frame.TextFont()), FALSE);
    bool inserted = true;
    const std::pair<uint16_t, int> columns[] = {{kCodeColumn, kCodeColumnWidth}, {kDescriptionColumn, kDescriptionColumnWidth}};
    // Column 0 holds the code and column 1 the description; Fill writes its texts by the same
    // numbers. LVM_INSERTCOLUMNW answers -1 on failure, and a single failed column keeps the list
    // from being loaded.
    for (int c = 0; c < 2; ++c) {
      WCHAR text[BaseDlg::kTextChars] = {};
      char narrow[BaseDlg::kNarrowTextBytes] = {};
      frame.LoadString(columns[c].first, text, narrow);
      LVCOLUMNW column{};
      column.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
      column.fmt = LVCFMT_LEFT;
      column.cx = columns[c].second;
      column.pszText = text;
      column.iSubItem = c;
      if (SendMessageW(m_view, LVM_INSERTCOLUMNW, static_cast<WPARAM>(c), reinterpret_cast<LPARAM>(&column)) < 0)
        inserted = false;
    }
    // A list that was not read whole is never stored back.
    if (inserted) {
      // Three cases matter: Refused leaves m_readWhole false, so Save will not store; List fills
      // the rows; any other result leaves the rows empty but still lets a list built here be
      // stored.
      const accountcodes::Loaded loaded = accountcodes::Load(frame.Printer(), accountcodes::FormatOf(model), &m_list);
      m_readWhole = loaded != accountcodes::Loaded::Refused;
      if (loaded == accountcodes::Loaded::List) Fill(page);
    }
  }
  // Replaces what EnableGroup set from the reported count with the count of the entries really
  // read.
  EnableAccountingItem(page, kAdd, m_state.on && m_list.Count() < m_capacity);
  EnableAccountingItem(page, kEdit, false);
  EnableAccountingItem(page, kDelete, false);
  EnableAccountingItem(page, kExport, m_state.on && !m_list.IsEmpty());
  // The low byte of a Windows language id holds the primary language, so 0x0412 gives 0x12, which
  // is 18.
  if ((frame.Language() & 0xFF) == kAccountingKorean) {
    for (int id : {kAdd, kDelete, kEdit, kImport, kExport, IDCANCEL}) {
      BaseDlg::GrowItem(page, id, kKoreanWider, 0);
      BaseDlg::MoveItem(page, id, -kKoreanLeft, 0);
    }
    BaseDlg::GrowItem(page, IDOK, kKoreanWider, 0);
    BaseDlg::MoveItem(page, IDOK, -kKoreanOkLeft, 0);
  }
  frame.ReLayOutControls(page, kJobAccountingReLayout);
}

// Rebuilds all rows from m_list and so drops the selection. Row n always shows entry n; EditCode,
// DeleteSelected and OnNotify index m_list by row number, so the control must not be sorted or
// changed by itself.
void CJobAccountingPage::Fill(HWND page) {
  (void)page;
  if (!m_view) return;
  SendMessageW(m_view, LVM_DELETEALLITEMS, 0, 0);
  int row = 0;
  for (const AccountCodeList::Entry& entry : m_list.Entries()) {
    // Copying char by char is enough for digits. The description may hold other characters and
    // goes through NarrowToWide instead.
    std::u16string code(entry.code.begin(), entry.code.end());
    WCHAR description[BaseDlg::kTextChars] = {};
    LVITEMW item{};
    item.mask = LVIF_TEXT;
    item.iItem = row;
    item.pszText = code.data();
    SendMessageW(m_view, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
    LVITEMW sub{};
    sub.iSubItem = 1;
    m_owner->NarrowToWide(description, std::size(description), entry.description.c_str(), false);
    sub.pszText = description;
    SendMessageW(m_view, LVM_SETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&sub));
    ++row;
  }
  // Gives the first row the focus but does not select it, so the keyboard has a starting point
  // while the selected count stays 0.
  if (row > 0) {
    LVITEMW state{};
    state.stateMask = LVIS_FOCUSED;
    state.state = LVIS_FOCUSED;
    SendMessageW(m_view, LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(&state));
  }
}

// With editByCount false, edit and delete go off whatever is selected; with true they follow the
// selection and need exactly one row. Call it after m_list has changed, since add depends on the
// new count.
void CJobAccountingPage::UpdateListButtons(HWND page, bool editByCount) {
  EnableAccountingItem(page, kAdd, m_list.Count() < m_capacity);
  const bool one = editByCount && SelectedRows(page) == 1;
  EnableAccountingItem(page, kEdit, one);
  EnableAccountingItem(page, kDelete, one);
}

// Keeps the modes in step with the list. With entries, both list modes may be chosen; without any,
// they are cleared and disabled and the page moves to a mode that needs no list.
void CJobAccountingPage::RefreshCodeModes(HWND page) {
  if (m_list.Count() > 0) {
    EnableAccountingItem(page, kValidated, true);
    EnableAccountingItem(page, kCodeList, true);
    return;
  }
  if (m_nine) {
    // Here display decides what is left. From kCodeList, with listMode=1 and display=1, clearing
    // listMode leaves exactly the flags of kPrompt.
    m_state.listMode = false;
    CheckAccountingItem(page, kSpecific, !m_state.display);
    CheckAccountingItem(page, kPrompt, m_state.display);
  } else {
    m_state.specific = true;
    m_state.listMode = false;
    m_state.display = false;
    CheckAccountingItem(page, kSpecific, true);
    CheckAccountingItem(page, kPrompt, false);
  }
  for (int id : {kValidated, kCodeList}) {
    CheckAccountingItem(page, id, false);
    EnableAccountingItem(page, id, false);
  }
  for (int id : {kSpecific, kPrompt, kCode}) EnableAccountingItem(page, id, true);
}

void CJobAccountingPage::CheckTypedCode(HWND page) {
  const std::string text = ReadCodeBox(page);
  if (!AllDigits(text)) {
    HWND box = GetDlgItem(page, kCode);
    DWORD start = 0, end = 0;
    // The caret has to be read before the text is replaced, since setting the text resets it.
    SendMessageW(box, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    SetWindowTextW(box, u"");
    // Steps back over the character just typed: a caret at 3 goes to 2. The test for 0 is needed
    // because start is unsigned and 0 - 1 would wrap to a huge position.
    const WPARAM caret = start > 0 ? start - 1 : 0;
    SendMessageW(box, EM_SETSEL, caret, static_cast<LPARAM>(caret));
    SetFocus(box);
    return;
  }
  // Models without m_nine keep only complete codes of 4 or 7 digits. Typing 1234567 stores 1234,
  // leaves it alone at 5 and 6 digits, and then stores all seven. With m_nine each digit text is
  // kept as typed.
  if (m_nine || text.size() == 4 || text.size() == 7) m_state.typedCode = text;
}

// The final check before leaving the page or closing the dialog. A text with other characters is
// replaced by the last kept code, and a length that does not fit brings a message and puts the
// user back in the box.
bool CJobAccountingPage::CodeFits(CAdminDlg2& frame, HWND page) {
  HWND box = GetDlgItem(page, kCode);
  std::string text = ReadCodeBox(page);
  if (!AllDigits(text)) {
    DWORD start = 0, end = 0;
    SendMessageW(box, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    SetWindowTextA(box, m_state.typedCode.c_str());
    const WPARAM caret = start > 0 ? start - 1 : 0;
    SendMessageW(box, EM_SETSEL, caret, static_cast<LPARAM>(caret));
    // The length check below then gets 0 and not the length of the rejected text.
    text.clear();
  }
  if (ManageCodeEditDlg::CodeLengthFits(text.size(), m_nine)) return true;
  (void)frame.ShowMessage(page, m_nine ? kNineDigitMessage : kSevenDigitMessage, kCodeCaption,
                          MB_OK | MB_ICONEXCLAMATION);
  // Selects the whole text, so the next key typed replaces it.
  SendMessageW(box, EM_SETSEL, 0, -1);
  SetFocus(box);
  return false;
}

// Only a code typed for the specific mode can hold the user here; with accounting off, another
// mode or no page window there is nothing to check.
bool CJobAccountingPage::CanLeave(CAdminDlg2& frame, HWND page) {
  if (!page || !CAdminDlg2::ChecksCodes(frame.Model()) || !m_state.on || !m_state.specific) return true;
  return CodeFits(frame, page);
}

// Votes Pass when this page has no say in the matter. With accounting on, only the specific mode
// can refuse, and by then CodeFits has already shown its message and moved the focus.
CAdminPage::Vote CJobAccountingPage::OnOk(CAdminDlg2& frame, HWND page) {
  if (!page || !CAdminDlg2::ChecksCodes(frame.Model()) || !m_state.on) return Vote::Pass;
  if (!m_state.specific) return Vote::Close;
  return CodeFits(frame, page) ? Vote::Close : Vote::Refuse;
}

void CJobAccountingPage::AddCode(CAdminDlg2& frame, HWND page) {
  char code[ManageCodeEditDlg::kCodeBytes] = {};
  char description[ManageCodeEditDlg::kDescriptionBytes] = {};
  ManageCodeEditDlg dialog(ManageCodeEditDlg::kAdd, code, description);
  if (dialog.DoModal(page, frame.PrivateRecord(), frame.Collection()) == 1) {
    // A code may be in the list only once. If it is there already, the user is asked, and OK
    // replaces just the description of the entry that FindCode found.
    const int i = m_list.FindCode(code);
    if (i >= 0) {
      MessageBeep(static_cast<UINT>(-1));
      if (frame.ShowMessage(page, kDuplicateMessage, ManageCodeEditDlg::kAddTitle, MB_OKCANCEL | MB_ICONEXCLAMATION) ==
          IDOK) {
        (void)m_list.SetCurrentDescription(description);
        Fill(page);
      }
    } else if (m_list.AppendCode(code, description)) {
      Fill(page);
      m_state.selectedCode = code;
      EnableAccountingItem(page, kEdit, true);
    }
  }
  SetFocus(GetDlgItem(page, kAdd));
}

void CJobAccountingPage::EditCode(CAdminDlg2& frame, HWND page) {
  if (m_list.IsEmpty()) return;
  // The entry of the selected row, else the current one.
  int row = m_view ? static_cast<int>(SendMessageW(m_view, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED)) : -1;
  // Without a usable row the last selected code is looked up. If that is gone too, FindCode gives
  // -1 and max turns it into 0, the first entry, which exists because an empty list returned
  // above.
  if (row < 0 || row >= m_list.Count()) row = std::max(0, m_list.FindCode(m_state.selectedCode));
  // A copy, not a reference: m_list may lose an entry below, and the old code is still needed
  // afterwards to find the entry being edited.
  const AccountCodeList::Entry entry = m_list.Entries()[static_cast<size_t>(row)];
  char code[ManageCodeEditDlg::kCodeBytes] = {};
  char description[ManageCodeEditDlg::kDescriptionBytes] = {};
  // std::string::copy writes no closing zero; the zeroed buffer and the one byte held back supply
  // it.
  entry.code.copy(code, sizeof code - 1);
  entry.description.copy(description, sizeof description - 1);
  ManageCodeEditDlg dialog(ManageCodeEditDlg::kEdit, code, description);
  if (dialog.DoModal(page, frame.PrivateRecord(), frame.Collection()) == 1) {
    const int j = m_list.FindCode(code);
    // Finding the code is a clash only if it was changed. Changing 1111 to 2222 while 2222 exists
    // asks first: OK removes the old 2222 entry and then rewrites 1111 as 2222, Cancel leaves both
    // as they were.
    if (j >= 0 && entry.code != code) {
      if (frame.ShowMessage(page, kDuplicateMessage, ManageCodeEditDlg::kEditTitle, MB_OKCANCEL | MB_ICONQUESTION) !=
          IDOK) {
        Fill(page);
        SetFocus(GetDlgItem(page, kAdd));
        return;
      }
      (void)m_list.RemoveCurrentCode();
    }
    (void)m_list.FindCode(entry.code);
    (void)m_list.SetCurrentCode(code, description);
    Fill(page);
  }
  if (m_view) SetFocus(m_view);
}

void CJobAccountingPage::DeleteSelected(HWND page) {
  if (!m_view) return;
  // The codes are collected before anything is removed, because each removal shifts the entries
  // behind it and row numbers would no longer match m_list.
  std::vector<std::string> codes;
  // Starting at -1 finds the first selected row; each found row is then the start for the next
  // search, until -1 ends the loop.
  for (int row = -1;
       (row = static_cast<int>(SendMessageW(m_view, LVM_GETNEXTITEM, static_cast<WPARAM>(row), LVNI_SELECTED))) >= 0;)
    if (row < m_list.Count()) codes.push_back(m_list.Entries()[static_cast<size_t>(row)].code);
  for (const std::string& code : codes) {
    m_state.selectedCode = code;
    if (m_list.FindCode(code) >= 0) (void)m_list.RemoveCurrentCode();
  }
  Fill(page);
}

void CJobAccountingPage::OnCommand(CAdminDlg2& frame, HWND page, int id, int notification) {
  frame.SetTargetWindow(page);
  if (id == kCode) {
    // Edit controls report changes made by the program too, so texts set before Init has run are
    // ignored.
    if (notification == EN_CHANGE && m_initialised) CheckTypedCode(page);
    return;
  }
  if (notification != BN_CLICKED) return;
  switch (id) {
    case kOn:
      // The state is flipped and not read from the check box, so the two must agree. That is why
      // the WM_SHOWWINDOW branch clears the box whenever the state is off.
      m_state.on = !m_state.on;
      if (m_state.on) {
        EnableGroup(page);
        TurnUserLoginOff(frame);
        // Accounting and an active policy do not stay on together: switching accounting on here
        // switches the policy off, and showing the page with the policy on switches accounting
        // off.
        if (frame.Setup() && ReadField(frame.Setup(), SetupField::PolicyInstalled) && frame.Policy() && frame.PolicyOn()) {
          const uint8_t off = 0;
          frame.Policy()->SetVzpmSetting(CAdminDlg2::kPolicyOnSetting, &off);
        }
      } else {
        DisableGroup(page);
      }
      break;
    case kSpecific:
      // The whole state is replaced, so the on flag and the three codes are carried over by hand.
      // The flags in the middle are specific, listMode and display, in the combinations that
      // ShowMode reads.
      m_state = {m_state.on, true, false, false, m_state.typedCode, m_state.selectedCode, m_state.firstStoredCode};
      EnableAccountingItem(page, kCode, true);
      break;
    case kValidated:
      m_state = {m_state.on, false, true, false, m_state.typedCode, m_state.selectedCode, m_state.firstStoredCode};
      EnableAccountingItem(page, kCode, false);
      break;
    case kPrompt:
      m_state = {m_state.on, false, false, true, m_state.typedCode, m_state.selectedCode, m_state.firstStoredCode};
      EnableAccountingItem(page, kCode, false);
      break;
    case kCodeList:
      m_state = {m_state.on, false, true, true, m_state.typedCode, m_state.selectedCode, m_state.firstStoredCode};
      EnableAccountingItem(page, kCode, false);
      break;
    case kAdd:
      AddCode(frame, page);
      // Needed after the list has changed: the first code added makes the list modes available,
      // and deleting the last one takes them away.
      RefreshCodeModes(page);
      UpdateListButtons(page, false);
      if (!m_list.IsEmpty()) EnableAccountingItem(page, kExport, true);
      break;
    case kEdit:
      EditCode(frame, page);
      RefreshCodeModes(page);
      UpdateListButtons(page, true);
      break;
    case kImport: ImportList(frame, page); break;
    case kExport: ExportList(frame, page); break;
    case kDelete:
      DeleteSelected(page);
      RefreshCodeModes(page);
      UpdateListButtons(page, false);
      EnableAccountingItem(page, kExport, !m_list.IsEmpty());
      // The delete button has just been disabled, and a disabled control that keeps the focus
      // would leave the keyboard without a target. TRUE says that wParam is a window handle.
      SendMessageW(page, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(page, IDOK)), TRUE);
      break;
    default: return;
  }
  // Has the last word over RefreshCodeModes, which looks only at the count: the list modes also
  // need accounting to be on.
  const bool modes = m_list.Count() > 0 && m_state.on;
  EnableAccountingItem(page, kValidated, modes);
  EnableAccountingItem(page, kCodeList, modes);
}

void CJobAccountingPage::OnNotify(CAdminDlg2& frame, HWND page, const NMHDR* header) {
  // Also drops anything that arrives while m_view is still null.
  if (!header || header->hwndFrom != m_view) return;
  switch (header->code) {
    case NM_CLICK:
    case LVN_ITEMCHANGED: {
      // The first selected row gives the current code; the list's own position is moved along with
      // it.
      const int row = static_cast<int>(SendMessageW(m_view, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
      if (row >= 0 && row < m_list.Count()) {
        m_state.selectedCode = m_list.Entries()[static_cast<size_t>(row)].code;
        (void)m_list.FindCode(m_state.selectedCode);
      }
      const int selected = SelectedRows(page);
      // With no row selected neither branch applies and both buttons stay as they are. EditCode
      // copes with that by falling back on the selected code.
      if (selected == 1) {
        EnableAccountingItem(page, kEdit, true);
        EnableAccountingItem(page, kDelete, true);
      } else if (selected > 1) {
        EnableAccountingItem(page, kEdit, false);
        EnableAccountingItem(page, kDelete, true);
      }
      return;
    }
    case NM_DBLCLK:
      if (m_list.IsEmpty()) return;
      EditCode(frame, page);
      UpdateListButtons(page, true);
      return;
    case LVN_KEYDOWN: {
      const auto* key = reinterpret_cast<const NMLVKEYDOWN*>(header);
      // The key goes to the list and not to the button, so the button's enabled state is asked
      // here. A full list therefore refuses Insert just as it refuses a click.
      if (key->wVKey == VK_INSERT && IsWindowEnabled(GetDlgItem(page, kAdd))) {
        AddCode(frame, page);
        UpdateListButtons(page, false);
        if (!m_list.IsEmpty()) EnableAccountingItem(page, kExport, true);
      } else if (key->wVKey == VK_DELETE && IsWindowEnabled(GetDlgItem(page, kDelete))) {
        DeleteSelected(page);
        UpdateListButtons(page, false);
        EnableAccountingItem(page, kExport, !m_list.IsEmpty());
      }
      return;
    }
    default: return;
  }
}

INT_PTR CJobAccountingPage::OnMessage(CAdminDlg2& frame, HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    // FALSE tells the dialog manager not to set the default focus.
    case WM_INITDIALOG: Init(frame, page); return FALSE;
    case WM_COMMAND: OnCommand(frame, page, LOWORD(wParam), HIWORD(wParam)); return FALSE;
    case WM_NOTIFY: OnNotify(frame, page, reinterpret_cast<const NMHDR*>(lParam)); return FALSE;
    case WM_SHOWWINDOW:
      if (wParam != 1) return FALSE;
      frame.SetTargetWindow(page);
      // Another page may have switched the policy on, or this page off through SwitchOff, while it
      // was hidden. Each showing therefore settles the state first and then brings the controls
      // into line.
      if (frame.Setup() && ReadField(frame.Setup(), SetupField::PolicyInstalled) && frame.PolicyOn()) m_state.on = false;
      if (!m_state.on) {
        CheckAccountingItem(page, kOn, false);
        DisableGroup(page);
      }
      SendMessageW(page, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(page, kOn)), TRUE);
      return FALSE;
    default: return FALSE;
  }
}

// Takes commands that reach the frame and returns true for those it has dealt with. The user-name
// choice needs only the setup data and is handled before the test for a page window.
bool CJobAccountingPage::OnFrameCommand(CAdminDlg2& frame, HWND page, int id) {
  constexpr int kRefreshModes = 1768, kPanelChoiceThree = 1238;
  constexpr uint16_t kThirdChoice = 3;
  if (id == kPanelChoiceThree) {
    // As the frame's table has it: the choice is written at once.
    if (frame.Setup()) WriteField(frame.Setup(), SetupField::UserNameSource, kThirdChoice);
    return true;
  }
  if (!page) return false;
  if (id == kRefreshModes) {
    RefreshCodeModes(page);
    return true;
  }
  if (id != kAdd && id != kEdit && id != kDelete && id != kImport && id != kExport) return false;
  // Runs the same path as a click on the page's own button, so both keep the same rules.
  OnCommand(frame, page, id, BN_CLICKED);
  SetFocus(GetDlgItem(page, id));
  return true;
}

void CJobAccountingPage::ImportList(CAdminDlg2& frame, HWND page) {
  const adminlists::Limits limits = adminlists::LimitsOf(frame.Model());
  // Stays false if Import ends without calling the reader; the modes and buttons are then left
  // alone.
  bool ran = false;
  const int result = listexchange::Import(frame, page, listexchange::kCodeTexts,
                                          (frame.Language() & 0xFF) == kAccountingFrench, [&](HANDLE file, bool csv) {
    ran = true;
    std::vector<adminlists::CodeEntry> read;
    const int r = csv ? adminlists::ReadCodeListCsv(file, limits, &read) : adminlists::ReadCodeListFile(file, limits, &read);
    // The entries are read into a separate vector and moved over only on success, so a failed read
    // leaves the present list whole.
    if (r == adminlists::kReplaced) m_list.Replace(std::move(read));
    return r;
  });
  if (result == adminlists::kReplaced) {
    // The list is the file's now, whole: it is stored after OK.
    m_readWhole = true;
    Fill(page);
  }
  if (!ran) return;
  // The file's list may be empty, in which case the list modes have to be given up.
  RefreshCodeModes(page);
  if (!m_list.IsEmpty()) EnableAccountingItem(page, kExport, true);
  EnableAccountingItem(page, kAdd, m_list.Count() < m_capacity);
}

void CJobAccountingPage::ExportList(CAdminDlg2& frame, HWND page) {
  CApiPrinterData* pd = frame.Printer();
  // Stays empty without printer data or a printer name. Only the CSV form uses it, along with the
  // narrow title.
  std::string printer;
  if (pd && pd->GetPrinterName())
    for (const WCHAR* p = pd->GetPrinterName(); *p; ++p) printer += static_cast<char>(*p & 0xFF);
  WCHAR title[BaseDlg::kTextChars] = {};
  char narrowTitle[BaseDlg::kNarrowTextBytes] = {};
  frame.LoadString(921, title, narrowTitle);
  const bool written = listexchange::Export(frame, page, listexchange::kCodeTexts, [&](bool csv) {
    return csv ? adminlists::CodeListCsvBytes(m_list.Entries(), printer, narrowTitle)
               : adminlists::CodeListFileBytes(m_list.Entries());
  });
  if (written) RefreshCodeModes(page);
}

// Storing replaces the printer's codes with m_list, so a list that was refused on reading must not
// get that far, or codes the page never saw would be lost. A list the user has emptied is passed
// on like any other.
void CJobAccountingPage::Save(CAdminDlg2& frame, HWND page, bool accepted) {
  // The mode and the code went with the save of the general page; the list is the page's own.
  if (!accepted || !page || !m_readWhole) return;
  // A failed store is only logged; the caller gets no result.
  if (!accountcodes::Store(frame.Printer(), accountcodes::FormatOf(frame.Model()), m_list))
    debugmsg::Failure("CJobAccountingPage::Save", "the account-code list was not stored");
}
