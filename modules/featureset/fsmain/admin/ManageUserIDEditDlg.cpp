// The user list entry dialog (ManageUserIDEditDlg.h).
#include "admin/ManageUserIDEditDlg.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <vector>

#include "controlsets/RuleHelpers.h"
#include "optiondialogs/usersettings/UserDlg.h"
#include "printerdata/ApiPrinterData.h"
#include "umuipt/LoginNameCheck.h"

namespace {

using UserEntry = ManageUserIDEditDlg;

constexpr ControlTextEntry kUserEntryTexts[] = {
    {UserEntry::kUserIdLabel, 3404},
    {UserEntry::kPasswordLabel, 3405},
    {UserEntry::kUserNameLabel, 3406},
};
constexpr ControlTextEntry kUserEntryTextsLong[] = {
    {UserEntry::kUserIdLabel, 3434},
    {UserEntry::kPasswordLabel, 3405},
    {UserEntry::kUserNameLabel, 3435},
};

constexpr uint32_t kUserEntryNumber = 1068;
constexpr COptionDlg::Numbers kUserEntryNumbers{1068, 1070, kUserEntryNumber, kUserEntryNumber, kUserEntryNumber,
                                                UserEntry::kAddTitle};

// The user-ID kind of the long texts, and the Vietnamese widening of the boxes.
constexpr uint16_t kUserEntryLongKind = 1;
constexpr uint32_t kUserEntryVietnamese = 42;
constexpr int kUserEntryVietnameseEditWidening = 80, kUserEntryVietnameseAddWidening = 50;
constexpr uint32_t kUserEntryJapanese = 17;

void WipeText(std::string& text) {
  std::fill(text.begin(), text.end(), '\0');
  text.clear();
}

void CopyUserEntryText(char* out, size_t bytes, const std::string& text) {
  std::memset(out, 0, bytes);
  std::memcpy(out, text.data(), std::min(text.size(), bytes - 1));
}

}  // namespace

ManageUserIDEditDlg::ManageUserIDEditDlg(Mode mode, char* userId, char* password, char* userName)
    : COptionDlg(kUserEntryNumbers, kUserEntryTexts, static_cast<int>(std::size(kUserEntryTexts))),
      m_mode(mode),
      m_userId(userId),
      m_password(password),
      m_userName(userName) {}

ManageUserIDEditDlg::~ManageUserIDEditDlg() {
  WipeText(m_workingPassword);
  WipeText(m_acceptedPassword);
}

INT_PTR ManageUserIDEditDlg::DoModal(HWND parent, DriverSettingsRecord* settings, CApiCtrlSetCollection* collection,
                                     uint8_t callerFlag) {
  m_callerFlag = callerFlag;
  return COptionDlg::DoModal(parent, settings, collection);
}

bool ManageUserIDEditDlg::CheckText(const char* text, uint16_t kind) {
  if (kind > kUserEntryLongKind || !text) return kind <= kUserEntryLongKind;
  for (const char* p = text; *p; ++p) {
    const auto byte = static_cast<unsigned char>(*p);
    if (kind == 0 ? (byte < '0' || byte > '9') : (byte < 0x01 || byte > 0x7E)) return false;
  }
  return true;
}

uint32_t ManageUserIDEditDlg::UserIdWidth(uint16_t widthField, uint16_t kind) {
  if (widthField) return widthField;
  return kind == kUserEntryLongKind ? 64 : 16;
}

uint16_t ManageUserIDEditDlg::Kind() const { return rules::Model(m_pModelRecord, modelrec::Model::LoginTextKind); }
uint16_t ManageUserIDEditDlg::WidthField() const {
  return rules::Model(m_pModelRecord, modelrec::Model::LoginNameLength);
}
bool ManageUserIDEditDlg::LoginCapable() const {
  return rules::Model(m_pModelRecord, modelrec::ModelBit::UserLoginSupported);
}

uint16_t ManageUserIDEditDlg::Title() const {
  if (Kind() == kUserEntryLongKind) return m_mode == kEdit ? kEditTitleLong : kAddTitleLong;
  return m_mode == kEdit ? kEditTitle : kAddTitle;
}

std::string ManageUserIDEditDlg::ReadAnsi(int controlId, size_t chars) const {
  std::vector<char> text(2 * chars + 2, '\0');
  GetDlgItemTextA(Window(), controlId, text.data(), static_cast<int>(chars + 1));
  return std::string(text.data());
}

void ManageUserIDEditDlg::SelectAll(int controlId) {
  HWND box = GetDlgItem(Window(), controlId);
  SetFocus(box);
  SendMessageW(box, EM_SETSEL, 0, -1);
}

void ManageUserIDEditDlg::EnableOkByUserId() {
  EnableWindow(GetDlgItem(Window(), IDOK), GetWindowTextLengthW(GetDlgItem(Window(), kUserIdEdit)) > 0);
}

void ManageUserIDEditDlg::PutBack(int controlId, const std::string& text) {
  HWND box = GetDlgItem(Window(), controlId);
  DWORD start = 0, end = 0;
  SendMessageW(box, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  SetWindowTextA(box, text.c_str());
  const WPARAM caret = start > 0 ? start - 1 : 0;
  SendMessageW(box, EM_SETSEL, caret, static_cast<LPARAM>(caret));
}

bool ManageUserIDEditDlg::OnInitDialog() {
  HWND w = Window();
  if (!m_userId || !m_password || !m_userName) return false;
  const uint16_t kind = Kind();
  const uint16_t widthField = WidthField();
  m_width = UserIdWidth(widthField, kind);

  // Only texts the kind takes become the working copies: a stored text that breaks the rule
  // is emptied by the first change of its box, never put back.
  if (m_mode == kEdit) {
    std::string id(m_userId, strnlen(m_userId, m_width));
    std::string password(m_password, strnlen(m_password, kPasswordBytes));
    m_workingUserId = CheckText(id.c_str(), kind) ? id : std::string();
    m_workingPassword = CheckText(password.c_str(), kind) ? password : std::string();
    WipeText(password);
  }

  if (kind == kUserEntryLongKind)
    SetControlTexts(w, kUserEntryTextsLong, static_cast<int>(std::size(kUserEntryTextsLong)), nullptr, 0);
  WCHAR title[kTextChars] = {};
  char narrow[kNarrowTextBytes] = {};
  LoadString(Title(), title, narrow);
  SetWindowTextW(w, title);

  for (int id : {kUserIdEdit, kPasswordEdit, kUserNameEdit})
    SendDlgItemMessageW(w, id, WM_SETFONT, reinterpret_cast<WPARAM>(TextFontFor(w)), FALSE);
  if ((DialogLanguage() & 0xFF) == kUserEntryJapanese)
    if (HFONT western = CreateDialogFont(w))
      SendDlgItemMessageW(w, kPasswordEdit, WM_SETFONT, reinterpret_cast<WPARAM>(western), FALSE);

  if (widthField || kind <= kUserEntryLongKind) {
    const int passwordChars = kind == 0 ? kShortPasswordChars : static_cast<int>(kPasswordBytes);
    SendDlgItemMessageW(w, kUserIdEdit, EM_LIMITTEXT, m_width, 0);
    SendDlgItemMessageW(w, kPasswordEdit, EM_LIMITTEXT, static_cast<WPARAM>(passwordChars), 0);
    SendDlgItemMessageW(w, kUserNameEdit, EM_LIMITTEXT, kUserNameBytes, 0);
  }

  if (m_mode == kEdit) {
    m_nameTyped = true;
    SetDlgItemTextA(w, kUserIdEdit, std::string(m_userId, strnlen(m_userId, m_width)).c_str());
    SetDlgItemTextA(w, kPasswordEdit, std::string(m_password, strnlen(m_password, kPasswordBytes)).c_str());
    WCHAR name[kUserNameBufferBytes] = {};
    const std::string stored(m_userName, strnlen(m_userName, kUserNameBytes));
    SetDlgItemTextW(w, kUserNameEdit, NarrowToWide(name, std::size(name), stored.c_str(), false));
  }
  EnableOkByUserId();
  SelectAll(kUserIdEdit);

  if ((DialogLanguage() & 0xFF) == kUserEntryVietnamese) {
    const int dx = m_mode == kEdit ? kUserEntryVietnameseEditWidening : kUserEntryVietnameseAddWidening;
    GrowWindow(w, dx, 0);
    for (int id : {kUserIdEdit, kPasswordEdit, kUserNameEdit}) GrowItem(w, id, dx, 0);
    for (int id : {IDOK, IDCANCEL}) MoveItem(w, id, dx, 0);
  }
  return true;
}

void ManageUserIDEditDlg::OnCommand(int controlId, int notification) {
  if (notification != EN_CHANGE) return;
  if (controlId == kUserIdEdit) OnUserIdChange();
  if (controlId == kPasswordEdit) OnPasswordChange();
  if (controlId == kUserNameEdit) OnUserNameChange();
}

void ManageUserIDEditDlg::OnUserIdChange() {
  const std::string text = ReadAnsi(kUserIdEdit, m_width);
  if (!CheckText(text.c_str(), Kind())) {
    // The working copy always passes the rule, so putting it back ends here.
    PutBack(kUserIdEdit, m_workingUserId);
    EnableOkByUserId();
    return;
  }
  EnableOkByUserId();
  m_workingUserId = text;
  if (Kind() == kUserEntryLongKind && !m_nameTyped) {
    // The user name follows the whole user ID (a user name holds up to kUserNameBytes bytes).
    SetDlgItemTextA(Window(), kUserNameEdit, text.substr(0, kUserNameBytes).c_str());
  }
}

void ManageUserIDEditDlg::OnPasswordChange() {
  std::string text = ReadAnsi(kPasswordEdit, kPasswordBytes);
  if (CheckText(text.c_str(), Kind()))
    m_workingPassword = text;
  else
    PutBack(kPasswordEdit, m_workingPassword);
  WipeText(text);
}

void ManageUserIDEditDlg::OnUserNameChange() {
  if (Kind() != kUserEntryLongKind) return;
  WCHAR wide[kUserNameBufferBytes] = {};
  GetDlgItemTextW(Window(), kUserNameEdit, wide, static_cast<int>(std::size(wide)));
  char narrow[kNarrowTextBytes] = {};
  WideToNarrow(narrow, sizeof narrow, wide, false);
  if (m_workingUserId != narrow) m_nameTyped = true;
}

bool ManageUserIDEditDlg::OnOk() {
  if (!LoginCapable()) return false;
  HWND w = Window();
  const uint16_t kind = Kind();
  const uint16_t widthField = WidthField();
  std::string id = ReadAnsi(kUserIdEdit, m_width);
  std::string password = ReadAnsi(kPasswordEdit, kPasswordBytes);
  uint16_t refusal = 0, caption = Title();
  if (widthField) {
    const int r = ValidateCode(id.c_str(), widthField, kind);
    if (r <= 0) {
      caption = m_mode == kEdit ? kEditTitleLong : kAddTitleLong;
      refusal = r == -1 ? kEmptyOrLongMessage : r == -3 ? kAtSignMessage : kind == 0 ? kDigitsMessage : kLongNameMessage;
    }
  } else if (id.empty()) {
    refusal = kind == kUserEntryLongKind ? kLongNameMessage : kDigitsMessage;
  }
  if (refusal) {
    WipeText(password);
    (void)ShowMessage(w, refusal, caption, MB_OK | MB_ICONEXCLAMATION);
    SelectAll(kUserIdEdit);
    return false;
  }
  WCHAR wide[kUserNameBufferBytes] = {};
  GetDlgItemTextW(w, kUserNameEdit, wide, static_cast<int>(std::size(wide)));
  char narrow[kNarrowTextBytes] = {};
  WideToNarrow(narrow, sizeof narrow, wide, false);
  CUserDlg::CutToWholeCharacters(narrow, CodePage(), kUserNameBytes);
  m_acceptedUserName = narrow;
  m_acceptedUserId = id.substr(0, m_width);
  WipeText(m_acceptedPassword);
  m_acceptedPassword = password.substr(0, kPasswordBytes);
  WipeText(password);
  return true;
}

void ManageUserIDEditDlg::WriteBack() {
  CopyUserEntryText(m_userId, m_width + 1, m_acceptedUserId);
  CopyUserEntryText(m_password, kPasswordBufferBytes, m_acceptedPassword);
  CopyUserEntryText(m_userName, kUserNameBufferBytes, m_acceptedUserName);
  WipeText(m_acceptedPassword);
}
