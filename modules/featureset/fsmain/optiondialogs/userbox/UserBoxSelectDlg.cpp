// The user-box selection dialog and the read-only box list (UserBoxSelectDlg.h).
#include "optiondialogs/userbox/UserBoxSelectDlg.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "win/commctrl.h"

#include "fsmain/DriverSettingsLayout.h"
#include "fsmain/SettingsModelJobStorage.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/DebugMessage.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/SealedSecret.h"
#include "printerdata/SetupDataLayout.h"

namespace {

// Pairs a control with the number of its text for the frame. The number and password edits are
// absent because ShowMode fills them from the settings record.
constexpr ControlTextEntry kSelSelectTexts[] = {
    {CUserBoxSelectDlg::kCaption, 7001},       {CUserBoxSelectDlg::kModeNone, 7013},
    {CUserBoxSelectDlg::kModeNumber, 7012},    {CUserBoxSelectDlg::kModeAtPrint, 7014},
    {CUserBoxSelectDlg::kModeOwn, 7015},       {CUserBoxSelectDlg::kNumberLabel, 7004},
    {CUserBoxSelectDlg::kPasswordLabel, 7005}, {CUserBoxSelectDlg::kListButton, 7016},
};
constexpr ControlTextEntry kSelListTexts[] = {{CUserBoxListDlg::kLabel, 7017}};

constexpr int kSelCaptionMargin = 8;
// Four characters can spell 1001 to 9999, so the length limit alone does not keep this bound;
// OnNumberChange brings larger values down to it.
constexpr uint16_t kSelMostNumber = 1000;
constexpr int kSelNumberChars = 4, kSelPasswordChars = 16;
// The Japanese language class: its password edit takes the Latin dialog font.
constexpr uint32_t kSelJapanese = 17;
// The list dialog's columns: width and header string.
constexpr COptionDlg::ListColumn kListColumns[] = {{80, 7018}, {100, 7019}, {100, 7020}};

// A null record gives a null pointer here, which OnInitDialog tests before anything reads through
// it.
DriverSettingsFields* Fields(DriverSettingsRecord* record) { return reinterpret_cast<DriverSettingsFields*>(record); }

// Takes the leading digits and stops at the first other character or after four: "0012" gives 12,
// "12a" gives 12, "x" and an empty text give 0. Four digits reach at most 9999, so the narrowing
// to 16 bits loses nothing.
uint16_t DecimalValue(const char* text) {
  uint32_t value = 0;
  for (size_t i = 0; i < kSelNumberChars && text[i] >= '0' && text[i] <= '9'; ++i) value = value * 10 + (text[i] - '0');
  return static_cast<uint16_t>(value);
}

}  // namespace

CUserBoxSelectDlg::CUserBoxSelectDlg()
    : COptionDlg(kNumbers, kSelSelectTexts, static_cast<int>(std::size(kSelSelectTexts))) {}

CUserBoxSelectDlg::~CUserBoxSelectDlg() {
  for (BoxListNode& node : m_list) sealedsecret::Wipe(node.password, sizeof node.password);
  sealedsecret::Wipe(m_password, sizeof m_password);
}

// Runs after OnInitDialog has taken the stored mode, because it may replace that mode with mode 0.
// It reads through the settings record without a test of its own and relies on the caller's.
void CUserBoxSelectDlg::LoadList() {
  CApiPrinterData* pd = PrinterData();
  m_listRead = userboxlist::Load(pd, &m_list);
  // The list keeps no password the dialog needs.
  for (BoxListNode& node : m_list) sealedsecret::Wipe(node.password, sizeof node.password);
  userboxlist::Stamp printer;
  const DriverSettingsFields* s = Fields(PrivateRecord());
  const userboxlist::Stamp own{s->UserBoxListDate, s->UserBoxListTime};
  // Both halves of the record's stamp must be set before it is compared, so a record with a zero
  // date or time keeps its stored mode. Equal stamps count as not older and lead to mode 0.
  if (userboxlist::ReadStamp(pd, &printer) && own.date != 0 && own.time != 0 && userboxlist::NotOlder(printer, own))
    m_mode = kModeNoneValue;
}

bool CUserBoxSelectDlg::OnInitDialog() {
  DriverSettingsFields* s = Fields(PrivateRecord());
  if (!s) {
    debugmsg::Failure("CUserBoxSelectDlg::OnInitDialog", "no settings record; the dialog ends with 0");
    return false;
  }
  HWND w = Window();
  if (TextFont()) {
    SendDlgItemMessageW(w, kNumber, WM_SETFONT, reinterpret_cast<WPARAM>(TextFont()), FALSE);
    SendDlgItemMessageW(w, kPassword, WM_SETFONT, reinterpret_cast<WPARAM>(TextFont()), FALSE);
  }
  // The low byte of the language is the language class without its region: 0x0411 gives 0x11,
  // which is 17.
  if ((DialogLanguage() & 0xFF) == kSelJapanese)
    if (HFONT latin = CreateDialogFont(w)) SendDlgItemMessageW(w, kPassword, WM_SETFONT, reinterpret_cast<WPARAM>(latin), FALSE);
  HideItem(w, kListButton);
  // EM_LIMITTEXT bounds what the user enters, not text set by the program, so a longer text can
  // still stand in an edit.
  SendDlgItemMessageW(w, kNumber, EM_LIMITTEXT, kSelNumberChars, 0);
  SendDlgItemMessageW(w, kPassword, EM_LIMITTEXT, kSelPasswordChars, 0);
  m_mode = s->UserBoxMode;
  m_number = s->UserBoxNumber;
  // Copies 16 bytes; the 17th stays zero from the member's initializer and ends the string even
  // when the field is full.
  std::memcpy(m_password, s->UserBoxPassword, sizeof m_password - 1);
  LoadList();

  CApiPrinterData* pd = PrinterData();
  const ModelRecord* model = pd->GetModelInfo();
  // Without a readable list modes 2 and 3 cannot be chosen anew, but a stored mode 2 or 3 keeps
  // its radio checked, though disabled.
  if (!m_listRead) {
    DisableItem(w, kModeAtPrint);
    DisableItem(w, kModeOwn);
    DisableItem(w, kListButton);
  } else if ((modelrec::Value(model, modelrec::ModelBit::UserLoginSupported.field) & modelrec::ModelBit::UserLoginSupported) != 0 &&
             !ReadField(pd->GetSetupData(), SetupField::LoginOn)) {
    const bool shared = std::any_of(m_list.begin(), m_list.end(), [](const BoxListNode& n) { return n.shared != 0; });
    if (shared) {
      EnableItem(w, kModeAtPrint);
      EnableItem(w, kModeOwn);
    } else {
      DisableItem(w, kModeAtPrint);
      DisableItem(w, kModeOwn);
      // m_number still holds the stored number because ShowMode, which clears it outside mode 1,
      // runs later. Stored mode 2 with number 0 opens as mode 0; with number 5 it stays mode 2
      // under a disabled radio.
      if (m_number == 0) m_mode = kModeNoneValue;
    }
    EnableItem(w, kListButton);
  } else {
    EnableItem(w, kModeAtPrint);
    EnableItem(w, kListButton);
  }
  ShowMode();
  EnableFields();
  AutoSizeDlgItem(w, kCaption, kSelCaptionMargin);
  InvalidateRect(w, nullptr, TRUE);
  return true;
}

// Puts m_mode on the radios and, in mode 1, the stored number and password into the edits. A
// stored mode above 3 checks the number radio and returns before the edits are touched;
// EnableFields then leaves them disabled.
void CUserBoxSelectDlg::ShowMode() {
  HWND w = Window();
  const int radio = m_mode == kModeNoneValue      ? kModeNone
                    : m_mode == kModeAtPrintValue ? kModeAtPrint
                    : m_mode == kModeOwnValue     ? kModeOwn
                                                  : kModeNumber;
  for (int id : {kModeNone, kModeNumber, kModeAtPrint, kModeOwn}) CheckDlgButton(w, id, id == radio ? BST_CHECKED : BST_UNCHECKED);
  if (m_mode > kModeOwnValue) return;
  // Setting an edit's text sends EN_CHANGE at once, while this method is still running. The flag
  // makes OnCommand ignore it, so the text is not taken for the user's typing.
  m_settingText = true;
  if (m_mode == kModeNumberValue) {
    const DriverSettingsFields* s = Fields(PrivateRecord());
    m_number = s->UserBoxNumber;
    std::memset(m_password, 0, sizeof m_password);
    std::memcpy(m_password, s->UserBoxPassword, sizeof m_password - 1);
    if (m_number != 0) {
      char text[16] = {};
      // Pads to four digits, so 7 shows as "0007"; the cap at 9999 keeps the text within the four
      // characters copied below.
      std::snprintf(text, sizeof text, "%04u", static_cast<unsigned>(std::min<uint16_t>(m_number, 9999)));
      SetDlgItemTextA(w, kNumber, text);
      std::memcpy(m_acceptedNumber, text, kSelNumberChars);
    }
    if (m_password[0]) SetDlgItemTextA(w, kPassword, m_password);
  } else {
    m_number = 0;
    sealedsecret::Wipe(m_password, sizeof m_password);
  }
  m_settingText = false;
}

void CUserBoxSelectDlg::EnableFields() {
  HWND w = Window();
  const bool on = m_mode == kModeNumberValue;
  for (int id : {kNumber, kPassword, kNumberLabel, kPasswordLabel}) on ? EnableItem(w, id) : DisableItem(w, id);
}

// Takes each edit of the number as it happens. ASCII letters pass and count as 0, which OnOk
// refuses; a character outside ASCII puts back the last accepted text. The result is held in
// m_number and m_acceptedNumber.
void CUserBoxSelectDlg::OnNumberChange() {
  HWND w = Window();
  char text[kSelNumberChars + 1] = {};
  GetDlgItemTextA(w, kNumber, text, sizeof text);
  const bool plain = std::all_of(text, text + std::strlen(text), [](char c) {
    const auto b = static_cast<unsigned char>(c);
    return b < 0x80 && b != 0x7F;
  });
  if (plain) {
    std::memcpy(m_acceptedNumber, text, sizeof m_acceptedNumber);
  } else {
    // The caret is read first because setting the text moves it, and it is put back afterwards.
    DWORD start = 0;
    SendDlgItemMessageW(w, kNumber, EM_GETSEL, reinterpret_cast<WPARAM>(&start), 0);
    m_settingText = true;
    SetDlgItemTextA(w, kNumber, m_acceptedNumber);
    m_settingText = false;
    SendDlgItemMessageW(w, kNumber, EM_SETSEL, start, start);
  }
  uint16_t value = DecimalValue(m_acceptedNumber);
  // Typing 1500 passes 1, 15 and 150 unchanged; the fourth digit makes 1500, and the edit turns to
  // 1000.
  if (value > kSelMostNumber) {
    DWORD start = 0;
    SendDlgItemMessageW(w, kNumber, EM_GETSEL, reinterpret_cast<WPARAM>(&start), 0);
    m_settingText = true;
    SetDlgItemTextA(w, kNumber, "1000");
    m_settingText = false;
    std::memcpy(m_acceptedNumber, "1000", sizeof m_acceptedNumber);
    SendDlgItemMessageW(w, kNumber, EM_SETSEL, start, start);
    value = kSelMostNumber;
  }
  m_number = value;
}

void CUserBoxSelectDlg::OnPasswordChange() {
  HWND w = Window();
  char text[kSelPasswordChars + 1] = {};
  GetDlgItemTextA(w, kPassword, text, sizeof text);
  const size_t length = std::strlen(text);
  // Everything from the first byte outside ASCII is dropped, not that character alone. As é is
  // typed after "n", the text is "n" again and the caret goes from 2 back to 1, so typing goes on
  // behind the "n".
  const size_t cut = static_cast<size_t>(
      std::find_if(text, text + length, [](char c) { return static_cast<unsigned char>(c) >= 0x80; }) - text);
  if (cut < length) {
    DWORD start = 0;
    SendDlgItemMessageW(w, kPassword, EM_GETSEL, reinterpret_cast<WPARAM>(&start), 0);
    text[cut] = 0;
    m_settingText = true;
    SetDlgItemTextA(w, kPassword, text);
    m_settingText = false;
    const DWORD caret = start > 0 ? start - 1 : 0;
    SendDlgItemMessageW(w, kPassword, EM_SETSEL, caret, caret);
  }
  // The wipe clears the whole member first, so a shorter password leaves no tail of a longer one
  // and the copy needs no terminator of its own.
  sealedsecret::Wipe(m_password, sizeof m_password);
  std::memcpy(m_password, text, std::strlen(text));
  sealedsecret::Wipe(text, sizeof text);
}

void CUserBoxSelectDlg::OnCommand(int controlId, int notification) {
  HWND w = Window();
  switch (controlId) {
    case kModeNone:
    case kModeNumber:
    case kModeAtPrint:
    case kModeOwn:
      if (notification != BN_CLICKED) return;
      // A click changes the mode but leaves the texts in the edits, so going back to mode 1 finds
      // them again and WriteBack can still read the number.
      m_mode = controlId == kModeNone     ? kModeNoneValue
               : controlId == kModeNumber ? kModeNumberValue
               : controlId == kModeAtPrint ? kModeAtPrintValue
                                          : kModeOwnValue;
      for (int id : {kModeNone, kModeNumber, kModeAtPrint, kModeOwn}) CheckDlgButton(w, id, id == controlId ? BST_CHECKED : BST_UNCHECKED);
      EnableFields();
      return;
    case kListButton:
      if (notification == BN_CLICKED) {
        CUserBoxListDlg list;
        (void)list.DoModal(w, PrivateRecord(), Collection());  // its answer is not used
      }
      return;
    case kNumber:
      if (notification == EN_CHANGE && !m_settingText) OnNumberChange();
      return;
    case kPassword:
      if (notification == EN_CHANGE && !m_settingText) OnPasswordChange();
      return;
    default:
      return;
  }
}

// Selects the whole field so that the next typing replaces it. The members are cleared but the
// edits keep their texts, and OnOk reads both edits again, so a password typed before a refused
// number is not lost.
void CUserBoxSelectDlg::Refuse(uint16_t text, uint16_t caption, int field) {
  HWND w = Window();
  ShowMessageW(w, text, caption, MB_OK | MB_ICONEXCLAMATION);
  SetFocus(GetDlgItem(w, field));
  SendDlgItemMessageW(w, field, EM_SETSEL, 0, -1);
  m_number = 0;
  sealedsecret::Wipe(m_password, sizeof m_password);
}

// Modes other than 1 have nothing to check. In mode 1 the edits are read afresh, since Refuse may
// have cleared the members; false keeps the entries from being accepted.
bool CUserBoxSelectDlg::OnOk() {
  if (m_mode != kModeNumberValue) return true;
  HWND w = Window();
  char number[kSelNumberChars + 1] = {};
  GetDlgItemTextA(w, kNumber, number, sizeof number);
  // One byte more than a password may hold tells a longer one.
  char password[kSelPasswordChars + 2] = {};
  GetDlgItemTextA(w, kPassword, password, sizeof password);
  m_number = DecimalValue(number);
  sealedsecret::Wipe(m_password, sizeof m_password);
  // Copies at most 16 characters. A longer password is refused below by its full length, measured
  // before the buffer is wiped.
  std::memcpy(m_password, password, std::min(std::strlen(password), sizeof m_password - 1));
  const size_t passwordLength = std::strlen(password);
  sealedsecret::Wipe(password, sizeof password);
  if (number[0] == 0 || m_number == 0) {
    Refuse(kNoNumberText, kNoNumberCaption, kNumber);
    return false;
  }
  if (passwordLength > kSelPasswordChars) {
    Refuse(kLongPasswordText, kLongPasswordCaption, kPassword);
    return false;
  }
  return true;
}

// The number comes from the edit, not from m_number, which ShowMode and Refuse clear. An empty
// edit leaves the record's number as it is, and a job changed from mode 1 with box 9 to mode 0
// keeps the 9.
void CUserBoxSelectDlg::WriteBack() {
  DriverSettingsRecord* record = PrivateRecord();
  if (!record) return;
  settingsmodel::SetUserBoxMode(record, m_mode);
  char number[kSelNumberChars + 1] = {};
  GetDlgItemTextA(Window(), kNumber, number, sizeof number);
  if (number[0]) settingsmodel::SetUserBoxNumber(record, DecimalValue(number));
  // Only mode 1 sends the password; in the other modes none stays in the record.
  char password[sizeof(DriverSettingsFields::UserBoxPassword)] = {};
  if (m_mode == kModeNumberValue) std::memcpy(password, m_password, std::strlen(m_password));
  settingsmodel::SetUserBoxPassword(record, password, sizeof password);
  sealedsecret::Wipe(password, sizeof password);
}

CUserBoxListDlg::CUserBoxListDlg() : COptionDlg(kNumbers, kSelListTexts, static_cast<int>(std::size(kSelListTexts))) {}

CUserBoxListDlg::~CUserBoxListDlg() {
  for (BoxListNode& node : m_list) sealedsecret::Wipe(node.password, sizeof node.password);
}

bool CUserBoxListDlg::OnInitDialog() {
  HWND w = Window();
  (void)userboxlist::Load(PrinterData(), &m_list);  // an unreadable list shows no rows
  // The rows show the number and two names, so the passwords are wiped before any window work
  // begins.
  for (BoxListNode& node : m_list) sealedsecret::Wipe(node.password, sizeof node.password);
  HWND list = GetDlgItem(w, kList);
  if (!list) return true;
  SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
  const bool columns = InsertListColumns(list, kListColumns, std::size(kListColumns));
  if (!columns) return true;
  for (size_t i = 0; i < m_list.size(); ++i) {
    const BoxListNode& node = m_list[i];
    WCHAR number[8] = {};
    NarrowToWide(number, std::size(number), node.number, false);
    LVITEMW item{};
    item.mask = LVIF_TEXT;
    item.iItem = static_cast<int>(i);
    item.pszText = number;
    // The index the list view answers, not the loop's, addresses the row when its other columns
    // are set.
    const LRESULT at = SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
    // The names go through the dialog code page, as the list is shown in it.
    char narrow[2 * std::size(BoxListNode{}.ownerName) + 1] = {};
    WCHAR wide[std::size(BoxListNode{}.ownerName)] = {};
    for (int sub = 1; sub <= 2; ++sub) {
      WideToNarrow(narrow, sizeof narrow, sub == 1 ? node.boxName : node.ownerName, false);
      NarrowToWide(wide, std::size(wide), narrow, false);
      LVITEMW text{};
      text.iSubItem = sub;
      text.pszText = wide;
      SendMessageW(list, LVM_SETITEMTEXTW, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(&text));
    }
  }
  return true;
}
