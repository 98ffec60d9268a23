// The user-login page of the administrator settings dialog (AdminPages.h).
#include <algorithm>
#include <cstring>
#include <iterator>
#include <vector>

#include "admin/AdminDlg2.h"
#include "admin/AdminPages.h"
#include "admin/AdminSave.h"
#include "admin/AdminListFiles.h"
#include "admin/ListExchange.h"
#include "admin/ManageUserIDEditDlg.h"
#include "printerdata/DebugMessage.h"
#include "UserIDList.h"
#include "controlsets/RuleHelpers.h"
#include "printerdata/ApiPrinterData.h"
#include "qvpolicymgr/ApiQvPolicyMgrDlg.h"
#include "umuipt/LoginNameCheck.h"
#include "win/commctrl.h"
#include "win/dialog.h"

namespace {

using UL = CUserLoginPage;
namespace MB = modelrec::ModelBit;

constexpr ControlTextEntry kLoginTexts[] = {
    {UL::kOn, 3412},      {UL::kSpecific, 3413}, {UL::kPrompt, 3415},     {UL::kPromptList, 3416},
    {UL::kLookup, 9752},  {UL::kNameLabel, 3414}, {UL::kPasswordLabel, 3405}, {UL::kRefresh, 3418},
    {UL::kListHeading, 3400}, {UL::kAdd, 942},   {UL::kEdit, 9751},       {UL::kDelete, 956},
    {UL::kImport, 1780},  {UL::kExport, 1781},   {UL::kNote, 5805},
};
constexpr ControlTextEntry kLoginTextsLong[] = {
    {UL::kOn, 3412},      {UL::kSpecific, 3441}, {UL::kPrompt, 3443},     {UL::kPromptList, 3444},
    {UL::kLookup, 9753},  {UL::kNameLabel, 3442}, {UL::kPasswordLabel, 3405}, {UL::kRefresh, 3418},
    {UL::kListHeading, 3400}, {UL::kAdd, 942},   {UL::kEdit, 9751},       {UL::kDelete, 956},
    {UL::kImport, 1780},  {UL::kExport, 1781},   {UL::kNote, 5805},
};
constexpr int kLoginShown[] = {UL::kFrame, UL::kOn, UL::kSpecific, UL::kNameLabel, UL::kName, UL::kPasswordLabel,
                               UL::kPassword, UL::kPrompt, UL::kPromptList, UL::kLookup, UL::kRefresh};
constexpr int kLoginDisabled[] = {UL::kFrame, UL::kSpecific, UL::kNameLabel, UL::kName, UL::kPasswordLabel,
                                  UL::kPassword, UL::kPrompt, UL::kPromptList, UL::kLookup, UL::kList,
                                  UL::kAdd, UL::kEdit, UL::kDelete, UL::kExport, UL::kImport};
constexpr int kSpecificFields[] = {UL::kNameLabel, UL::kName, UL::kPasswordLabel, UL::kPassword};
constexpr uint16_t kLongKind = 1;
constexpr size_t kLongestPassword = 64;
constexpr int kLoginReLayout = 312;
constexpr uint32_t kLoginJapanese = 17;
constexpr size_t kShownCount = 100;

void EnableLoginItem(HWND page, int id, bool on) {
  if (HWND control = GetDlgItem(page, id)) EnableWindow(control, on);
}
void CheckLoginItem(HWND page, int id, bool on) { CheckDlgButton(page, id, on ? BST_CHECKED : BST_UNCHECKED); }

std::string FieldString(const SetupData* setup, size_t offset, size_t bytes) {
  const char* p = reinterpret_cast<const char*>(setup) + offset;
  return std::string(p, strnlen(p, bytes - 1));
}
template <size_t N>
std::string Field(const SetupData* setup, TypedField<char[N]> field) {
  return FieldString(setup, field.offset, N);
}
template <size_t N>
void PutLoginField(SetupData* setup, TypedField<char[N]> field, const std::string& text) {
  char* p = reinterpret_cast<char*>(setup) + field.offset;
  std::memset(p, 0, N);
  std::memcpy(p, text.data(), std::min(text.size(), N - 1));
}

// The long login of an earlier layout moves to the current fields once, in the setup data at
// once (the printer-properties sheet stores it, whatever the administrator dialog ends with).
void MoveEarlierLongLogin(SetupData* setup) {
  char* earlierName = FieldText(setup, SetupField::LegacyLoginName);
  char* earlierPassword = FieldText(setup, SetupField::LegacyLoginPassword);
  if (!earlierName[0]) return;
  std::memcpy(FieldText(setup, SetupField::LoginNameLong), earlierName, FieldSize(SetupField::LegacyLoginName));
  std::memcpy(FieldText(setup, SetupField::LoginPasswordLong), earlierPassword, FieldSize(SetupField::LegacyLoginPassword));
  std::memset(earlierName, 0, FieldSize(SetupField::LegacyLoginName));
  std::memset(earlierPassword, 0, FieldSize(SetupField::LegacyLoginPassword));
}

void WipeLogin(std::string& text) {
  std::fill(text.begin(), text.end(), '\0');
  text.clear();
}

// ANSI text to UTF-8 through UTF-16.
std::string AnsiToUtf8(const std::string& ansi) {
  if (ansi.empty()) return {};
  std::vector<WCHAR> wide(ansi.size() + 1, 0);
  const int units = MultiByteToWideChar(CP_ACP, 0, ansi.c_str(), -1, wide.data(), static_cast<int>(wide.size()));
  if (units <= 0) return {};
  std::vector<char> utf8(static_cast<size_t>(units) * 4 + 1, '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), -1, utf8.data(), static_cast<int>(utf8.size()), nullptr, nullptr);
  return utf8.data();
}

}  // namespace

namespace adminlogin {

// The specific login into the setup data's fields as the model names them (the save's part).
void StoreLogin(SetupData* setup, const ModelRecord* model, const CUserLoginPage::State& login) {
  WriteField(setup, SetupField::LoginOn, uint8_t{login.on});
  WriteField(setup, SetupField::LoginCheckList, uint8_t{login.list});
  WriteField(setup, SetupField::LoginAsk, uint8_t{login.prompt});
  if (!login.on || login.prompt || login.list) return;
  const uint16_t kind = rules::Model(model, modelrec::Model::LoginTextKind);
  if (rules::Model(model, modelrec::Model::LoginNameLength)) {
    // The password of a model that names its user-ID width sits in the short field for kind 0
    // and in the long one for every other kind (where the client dialog takes its default).
    PutLoginField(setup, SetupField::LoginNameLongest, login.name);
    if (kind == 0)
      PutLoginField(setup, SetupField::LoginPasswordShort, login.password);
    else
      PutLoginField(setup, SetupField::LoginPasswordLong, login.password);
  } else if (kind == 0) {
    PutLoginField(setup, SetupField::LoginNameShort, login.name);
    PutLoginField(setup, SetupField::LoginPasswordShort, login.password);
  } else if (kind == kLongKind) {
    PutLoginField(setup, SetupField::LoginNameLong, login.name);
    PutLoginField(setup, SetupField::LoginPasswordLong, login.password);
  }
}

}  // namespace adminlogin

bool CUserLoginPage::CheckLoginText(const std::string& utf8, uint16_t kind, uint16_t widthField) {
  if (widthField || kind == kLongKind) {
    for (size_t i = 0; i < utf8.size();) {
      const auto b = static_cast<unsigned char>(utf8[i]);
      if (b >= 0x80 && b <= 0xBF) return true;
      if (b >= 0xFE) return true;
      if (b >= 0xE0) return false;  // three bytes and more: refused
      i += b >= 0xC0 ? 2 : 1;
    }
    return true;
  }
  if (kind == 0) return std::all_of(utf8.begin(), utf8.end(), [](char c) { return c >= '0' && c <= '9'; });
  return false;
}

void CUserLoginPage::SwitchOff() {
  m_state.on = false;
  if (m_page) {
    CheckLoginItem(m_page, kOn, false);
    DisableGroup(m_page);
  }
}

void CUserLoginPage::EnableGroup(HWND page) {
  for (int id : {kTitle, kOn, kFrame, kSpecific, kPrompt, kList}) EnableLoginItem(page, id, true);
  for (int id : kSpecificFields) EnableLoginItem(page, id, !m_state.prompt && !m_state.list);
  EnableLoginItem(page, kPromptList, m_storedCount > 0);
  EnableLoginItem(page, kLookup, m_storedCount > 0);
  EnableLoginItem(page, kAdd, ListCount() < m_capacity);
  const bool one = SelectedUserRows() == 1;
  EnableLoginItem(page, kEdit, one);
  EnableLoginItem(page, kDelete, one);
  if (ListCount() > 0) EnableLoginItem(page, kExport, true);
  EnableLoginItem(page, kImport, true);
}

void CUserLoginPage::DisableGroup(HWND page) {
  for (int id : kLoginDisabled) EnableLoginItem(page, id, false);
}

void CUserLoginPage::RefreshModes(HWND page) {
  if (m_storedCount > 0) {
    EnableLoginItem(page, kPromptList, true);
    EnableLoginItem(page, kLookup, true);
    return;
  }
  m_state.list = false;
  CheckLoginItem(page, kSpecific, !m_state.prompt);
  CheckLoginItem(page, kPrompt, m_state.prompt);
  for (int id : kSpecificFields) EnableLoginItem(page, id, !m_state.prompt);
  for (int id : {kPromptList, kLookup}) {
    EnableLoginItem(page, id, false);
    CheckLoginItem(page, id, false);
  }
}

void CUserLoginPage::LoadLoginMode(CAdminDlg2& frame, HWND page) {
  SetupData* setup = frame.Setup();
  for (int id : {kSpecific, kPrompt, kPromptList, kLookup}) CheckLoginItem(page, id, false);
  if (m_state.prompt && m_state.list) {
    CheckLoginItem(page, kPromptList, true);
    WipeLogin(m_state.name);
    WipeLogin(m_state.password);
  } else if (m_state.prompt) {
    CheckLoginItem(page, kPrompt, true);
    WipeLogin(m_state.name);
    WipeLogin(m_state.password);
  } else if (m_state.list) {
    CheckLoginItem(page, kLookup, true);
  } else {
    CheckLoginItem(page, kSpecific, true);
    if (m_state.on) {
      if (m_widthField) {
        m_state.name = Field(setup, SetupField::LoginNameLongest);
        m_state.password = m_kind == 0 ? Field(setup, SetupField::LoginPasswordShort)
                                       : Field(setup, SetupField::LoginPasswordLong);
      } else if (m_kind == 0) {
        m_state.name = Field(setup, SetupField::LoginNameShort);
        m_state.password = Field(setup, SetupField::LoginPasswordShort);
      } else if (m_kind == kLongKind) {
        MoveEarlierLongLogin(setup);
        m_state.name = Field(setup, SetupField::LoginNameLong);
        m_state.password = Field(setup, SetupField::LoginPasswordLong);
      }
    }
  }
  if (!m_state.on) {
    WipeLogin(m_state.name);
    WipeLogin(m_state.password);
  }
  const bool nameFits = CheckLoginText(m_state.name, m_kind, m_widthField);
  const bool passwordFits = CheckLoginText(m_state.password, m_kind, m_widthField);
  if (!nameFits) WipeLogin(m_state.name);
  if (!passwordFits) WipeLogin(m_state.password);
  if (!nameFits || !passwordFits) {
    m_state.on = false;
    CheckLoginItem(page, kOn, false);
    DisableGroup(page);
  }
  SetDlgItemTextA(page, kName, m_state.name.c_str());
  SetDlgItemTextA(page, kPassword, m_state.password.c_str());
}

void CUserLoginPage::Init(CAdminDlg2& frame, HWND page) {
  m_page = page;
  m_frame = &frame;
  m_made = true;
  frame.SetTargetWindow(page);
  const ModelRecord* model = frame.Model();
  SetupData* setup = frame.Setup();
  m_kind = rules::Model(model, modelrec::Model::LoginTextKind);
  m_widthField = rules::Model(model, modelrec::Model::LoginNameLength);
  m_width = m_widthField ? m_widthField : (m_kind == kLongKind ? 64 : 16);
  m_passwordLength = m_kind == kLongKind ? 64 : 16;
  if (m_kind == kLongKind)
    frame.SetControlTexts(page, kLoginTextsLong, static_cast<int>(std::size(kLoginTextsLong)), nullptr, 0);
  else
    frame.SetControlTexts(page, kLoginTexts, static_cast<int>(std::size(kLoginTexts)), nullptr, 0);
  if (!setup) return;
  for (int id : kLoginShown)
    if (HWND control = GetDlgItem(page, id)) ShowWindow(control, SW_SHOW);

  SendDlgItemMessageW(page, kName, EM_LIMITTEXT, m_width, 0);
  SendDlgItemMessageW(page, kPassword, EM_LIMITTEXT, m_passwordLength, 0);
  for (int id : {kName, kPassword})
    SendDlgItemMessageW(page, id, WM_SETFONT, reinterpret_cast<WPARAM>(frame.TextFont()), FALSE);
  if ((frame.Language() & 0xFF) == kLoginJapanese)
    if (HFONT western = frame.CreateDialogFont(page))
      SendDlgItemMessageW(page, kPassword, WM_SETFONT, reinterpret_cast<WPARAM>(western), FALSE);

  m_state.on = ReadField(setup, SetupField::LoginOn) != 0;
  m_state.list = ReadField(setup, SetupField::LoginCheckList) != 0;
  m_state.prompt = ReadField(setup, SetupField::LoginAsk) != 0;
  uint32_t count = 0, size = sizeof count;
  CApiPrinterData* pd = frame.Printer();
  if (pd && pd->GetPrinterDataValue(kStoredCountValue, &count, &size) && size == sizeof count)
    m_storedCount = static_cast<int>(std::min<size_t>(count, kShownCount));
  if (m_storedCount == 0) m_state.list = false;
  CheckLoginItem(page, kOn, m_state.on);
  if (m_state.on) {
    EnableGroup(page);
    // User login and job accounting exclude each other.
    if (CAdminDlg2::HasJobAccounting(model))
      if (auto* accounting = dynamic_cast<CJobAccountingPage*>(frame.Page(AdminTab::JobAccounting)))
        accounting->SwitchOff();
  } else {
    DisableGroup(page);
  }
  LoadLoginMode(frame, page);
  if (CAdminDlg2::HasJobAccounting(model))
    SendDlgItemMessageW(page, kPassword, EM_LIMITTEXT, m_kind == 0 ? 16 : 64, 0);
  SetUpList(frame, page);
  frame.ReLayOutControls(page, kLoginReLayout);
}

void CUserLoginPage::CheckBox(HWND page, int id, std::string& member, size_t chars, size_t bytes) {
  std::vector<char> text(chars * 2 + 2, '\0');
  GetDlgItemTextA(page, id, text.data(), static_cast<int>(chars + 1));
  std::string utf8 = AnsiToUtf8(text.data());
  if (utf8.size() > bytes) utf8.resize(bytes);
  if (CheckLoginText(utf8, m_kind, m_widthField)) {
    member = utf8;
    return;
  }
  HWND box = GetDlgItem(page, id);
  DWORD start = 0, end = 0;
  SendMessageW(box, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  SetWindowTextA(box, member.c_str());
  const WPARAM caret = start > 0 ? start - 1 : 0;
  SendMessageW(box, EM_SETSEL, caret, static_cast<LPARAM>(caret));
}

void CUserLoginPage::OnCommand(CAdminDlg2& frame, HWND page, int id, int notification) {
  frame.SetTargetWindow(page);
  if (notification == EN_CHANGE) {
    if (id == kName) CheckBox(page, kName, m_state.name, m_width, m_width);
    if (id == kPassword) CheckBox(page, kPassword, m_state.password, kLongestPassword, kLongestPassword);
    return;
  }
  if (notification != BN_CLICKED) return;
  switch (id) {
    case kOn:
      m_state.on = !m_state.on;
      if (m_state.on) {
        EnableGroup(page);
        if (CAdminDlg2::HasJobAccounting(frame.Model()))
          if (auto* accounting = dynamic_cast<CJobAccountingPage*>(frame.Page(AdminTab::JobAccounting)))
            accounting->SwitchOff();
        if (frame.Setup() && ReadField(frame.Setup(), SetupField::PolicyInstalled) && frame.Policy() && frame.PolicyOn()) {
          const uint8_t off = 0;
          frame.Policy()->SetVzpmSetting(CAdminDlg2::kPolicyOnSetting, &off);
        }
      } else {
        DisableGroup(page);
      }
      break;
    case kSpecific:
      m_state.prompt = m_state.list = false;
      for (int f : kSpecificFields) EnableLoginItem(page, f, true);
      break;
    case kPrompt:
    case kPromptList:
    case kLookup:
      m_state.prompt = id != kLookup;
      m_state.list = id != kPrompt;
      for (int f : kSpecificFields) EnableLoginItem(page, f, false);
      break;
    case kRefresh:
      if (IsWindowVisible(GetDlgItem(page, kRefresh))) RefreshModes(page);
      break;
    case kAdd:
      AddUser(frame, page);
      UpdateListButtons(page, false);
      break;
    case kEdit:
      EditUser(frame, page);
      UpdateListButtons(page, true);
      break;
    case kDelete:
      DeleteSelectedUsers(page);
      m_storedCount = ListCount();
      RefreshModes(page);
      UpdateListButtons(page, false);
      EnableLoginItem(page, kExport, ListCount() > 0);
      break;
    case kImport: ImportUsers(frame, page); break;
    case kExport: ExportUsers(frame, page); break;
    default: return;
  }
  // After every command the list modes follow the list.
  m_storedCount = ListCount();
  const bool modes = m_storedCount > 0 && m_state.on;
  EnableLoginItem(page, kPromptList, modes);
  EnableLoginItem(page, kLookup, modes);
}

bool CUserLoginPage::LoginFits(CAdminDlg2& frame, HWND page, bool atOk) {
  std::vector<char> name(m_width * 2 + 2, '\0'), password(kLongestPassword * 2 + 2, '\0');
  GetDlgItemTextA(page, kName, name.data(), static_cast<int>(m_width + 1));
  GetDlgItemTextA(page, kPassword, password.data(), static_cast<int>(kLongestPassword + 1));
  m_state.name = name.data();
  m_state.password = password.data();
  std::fill(password.begin(), password.end(), '\0');
  WCHAR loginLabel[BaseDlg::kTextChars] = {};
  char narrow[BaseDlg::kNarrowTextBytes] = {};
  int refusedBox = 0;
  auto refuse = [&](uint16_t text, uint16_t caption, int box) {
    (void)frame.ShowMessage(page, text, caption, MB_OK | MB_ICONEXCLAMATION);
    refusedBox = box;
  };
  const size_t nameLength = m_state.name.size(), passwordLength = m_state.password.size();
  if (m_widthField) {
    const int r = ValidateCode(m_state.name.c_str(), m_widthField, m_kind);
    if (r <= 0) {
      const uint16_t text = r == -1 ? kEmptyOrLong : r == -3 ? kAtSign : m_kind == 0 ? kDigits : kLongName;
      refuse(text, atOk ? (text == kDigits ? kNameCaption : kOkCaption) : kOkCaption, kName);
    } else if (passwordLength > kLongestPassword) {
      refuse(kPasswordLong, kPasswordCaption, kPassword);
    }
  } else if (m_kind == 0) {
    if (nameLength < 1 || nameLength > 16)
      refuse(kDigits, kNameCaption, kName);
    else if (passwordLength > 16)
      refuse(kPasswordLong, kPasswordCaption, kPassword);
  } else if (m_kind == kLongKind) {
    if (nameLength < 1 || nameLength > 64)
      refuse(kLongName, kOkCaption, kName);
    else if (passwordLength > 64)
      refuse(kPasswordLong, kPasswordCaption, kPassword);
  }
  (void)loginLabel, (void)narrow;
  if (!refusedBox) return true;
  HWND box = GetDlgItem(page, refusedBox);
  SendMessageW(box, EM_SETSEL, 0, -1);
  SetFocus(box);
  WipeLogin(m_state.name);
  WipeLogin(m_state.password);
  return false;
}

bool CUserLoginPage::CanLeave(CAdminDlg2& frame, HWND page) {
  if (!page || !m_state.on || m_state.prompt || m_state.list) return true;
  return LoginFits(frame, page, false);
}

CAdminPage::Vote CUserLoginPage::OnOk(CAdminDlg2& frame, HWND page) {
  if (!page || !m_state.on) return Vote::Pass;
  if (m_state.prompt || m_state.list) return Vote::Close;
  return LoginFits(frame, page, true) ? Vote::Close : Vote::Refuse;
}

bool CUserLoginPage::OnFrameCommand(CAdminDlg2& frame, HWND page, int id) {
  if (!page || (id != kAdd && id != kEdit && id != kDelete && id != kImport && id != kExport)) return false;
  OnCommand(frame, page, id, BN_CLICKED);
  SetFocus(GetDlgItem(page, id));
  return true;
}

INT_PTR CUserLoginPage::OnMessage(CAdminDlg2& frame, HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: Init(frame, page); return TRUE;
    case WM_COMMAND: OnCommand(frame, page, LOWORD(wParam), HIWORD(wParam)); return TRUE;
    case WM_NOTIFY: OnListNotify(frame, page, reinterpret_cast<const NMHDR*>(lParam)); return TRUE;
    case WM_SHOWWINDOW: {
      if (wParam != 1) return TRUE;
      frame.SetTargetWindow(page);
      const bool policy = frame.Setup() && ReadField(frame.Setup(), SetupField::PolicyInstalled) && frame.PolicyOn();
      if (policy) m_state.on = false;
      if (CApiQvPolicyMgrDlg* manager = frame.Policy()) {
        int32_t windows = 0;
        uint32_t length = sizeof windows;
        const bool read = manager->GetVzpmSetting(17, &windows, &length);
        if (policy && read && windows)
          DisableGroup(page);
        else if (m_state.on)
          EnableGroup(page);
      }
      if (!m_state.on) {
        CheckLoginItem(page, kOn, false);
        DisableGroup(page);
      }
      SendMessageW(page, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(page, kOn)), TRUE);
      return TRUE;
    }
    case WM_HELP: (void)frame.CallBigHelp(reinterpret_cast<const HELPINFO*>(lParam), kLoginReLayout); return TRUE;
    default: (void)lParam; return FALSE;
  }
}

CUserLoginPage::CUserLoginPage() : m_users(std::make_unique<CUserIDList>()) {}

CUserLoginPage::~CUserLoginPage() = default;

namespace {

constexpr uint16_t kUserIdColumn = 3404, kUserIdColumnLong = 3434, kUserNameColumn = 3406, kUserNameColumnLong = 3435;
constexpr int kUserIdWidth = 80, kUserIdWidthLong = 150, kUserNameWidth = 200;
// Refusals and the question of the list's conflicts, by kind (0, 1).
constexpr uint16_t kNameTakenNew[2] = {3427, 3474}, kBothTaken[2] = {3426, 3473}, kReplace[2] = {3422, 3470};
constexpr uint16_t kAddCaption[2] = {3407, 3436}, kEditCaption[2] = {3408, 3437};

std::string Texts(const char* field, size_t bytes) { return std::string(field, strnlen(field, bytes)); }

}  // namespace

int CUserLoginPage::ListCount() const { return m_users ? m_users->Count() : 0; }

int CUserLoginPage::SelectedUserRows() const {
  return m_view ? static_cast<int>(SendMessageW(m_view, LVM_GETSELECTEDCOUNT, 0, 0)) : 0;
}

void CUserLoginPage::UpdateListButtons(HWND page, bool editByCount) {
  EnableLoginItem(page, kAdd, ListCount() < m_capacity);
  const bool one = editByCount && SelectedUserRows() == 1;
  EnableLoginItem(page, kEdit, one);
  EnableLoginItem(page, kDelete, one);
  if (ListCount() > 0) EnableLoginItem(page, kExport, true);
}

void CUserLoginPage::SetUpList(CAdminDlg2& frame, HWND page) {
  const uint16_t capacity = rules::Model(frame.Model(), modelrec::Model::ListCapacity);
  m_capacity = capacity ? capacity : 100;
  m_view = GetDlgItem(page, kList);
  if (!m_view) return;
  SendMessageW(m_view, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT);
  SendMessageW(m_view, WM_SETFONT, reinterpret_cast<WPARAM>(frame.TextFont()), FALSE);
  const bool longKind = m_kind == kLongKind;
  const std::pair<uint16_t, int> columns[] = {{longKind ? kUserIdColumnLong : kUserIdColumn, longKind ? kUserIdWidthLong : kUserIdWidth},
                                              {longKind ? kUserNameColumnLong : kUserNameColumn, kUserNameWidth}};
  bool inserted = true;
  for (int c = 0; c < 2; ++c) {
    WCHAR text[BaseDlg::kTextChars] = {};
    char narrow[BaseDlg::kNarrowTextBytes] = {};
    frame.LoadString(columns[c].first, text, narrow);
    frame.StripMnemonic(text);
    // The labels' texts serve as the captions, without their colon.
    const std::u16string caption = CAdminDlg2::WithoutTrailingColon(std::u16string(text), u':', frame.Language());
    std::char_traits<char16_t>::copy(text, caption.c_str(), caption.size() + 1);
    LVCOLUMNW column{};
    column.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
    column.fmt = LVCFMT_LEFT;
    column.cx = columns[c].second;
    column.pszText = text;
    column.iSubItem = c;
    if (SendMessageW(m_view, LVM_INSERTCOLUMNW, static_cast<WPARAM>(c), reinterpret_cast<LPARAM>(&column)) < 0)
      inserted = false;
  }
  // A list that was not read whole (a column missing, a value that cannot be read) is never
  // stored back.
  if (inserted) {
    const bool loaded = m_users->Load(frame.Printer());
    m_listReadWhole = loaded || m_storedCount == 0;
    if (!loaded) m_users->Clear();
  }
  // The stored sort: the view opens in its order, and OK stores it again unless a column is
  // clicked (a dialog that never touched the sort keeps it).
  uint32_t stored = 0;
  if (CUserIDList::LoadSortInfo(frame.Printer(), &stored)) {
    if (stored > 3) stored = 0;
    m_sortSetting = stored;
    if (ListCount() > 1) {
      m_sortColumn = stored >= 2 ? 1 : 0;
      m_direction[m_sortColumn] = stored == 1 || stored == 3 ? 2 : 1;
    }
  }
  FillList(page);
  EnableLoginItem(page, kAdd, m_state.on && ListCount() < m_capacity);
  EnableLoginItem(page, kEdit, false);
  EnableLoginItem(page, kDelete, false);
  EnableLoginItem(page, kExport, m_state.on && ListCount() > 0);
  m_storedCount = ListCount() > 0 ? ListCount() : m_storedCount;
  const bool modes = m_state.on && ListCount() > 0;
  EnableLoginItem(page, kPromptList, modes);
  EnableLoginItem(page, kLookup, modes);
}

void CUserLoginPage::FillList(HWND page) {
  (void)page;
  if (!m_view) return;
  SendMessageW(m_view, LVM_DELETEALLITEMS, 0, 0);
  std::vector<int> order(static_cast<size_t>(ListCount()));
  for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
  if (m_sortColumn >= 0) {
    // Lower-cased texts compared as unsigned bytes, ascending (direction 1) or descending.
    auto key = [&](int i) {
      const CUserIDList::Node* node = m_users->At(i);
      std::string text = m_sortColumn == 0 ? Texts(node->loginName, sizeof node->loginName)
                                           : Texts(node->windowsUser, sizeof node->windowsUser);
      for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
      return text;
    };
    const bool ascending = m_direction[m_sortColumn] == 1;
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
      const std::string ka = key(a), kb = key(b);
      return ascending ? ka < kb : kb < ka;
    });
  }
  int row = 0;
  for (int index : order) {
    const CUserIDList::Node* node = m_users->At(index);
    WCHAR id[700] = {}, name[BaseDlg::kTextChars] = {};
    m_frame->NarrowToWide(id, std::size(id), Texts(node->loginName, sizeof node->loginName).c_str(), false);
    m_frame->NarrowToWide(name, std::size(name), Texts(node->windowsUser, sizeof node->windowsUser).c_str(), false);
    LVITEMW item{};
    item.mask = LVIF_TEXT | LVIF_PARAM;
    item.iItem = row;
    item.pszText = id;
    item.lParam = index;
    SendMessageW(m_view, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
    LVITEMW sub{};
    sub.iSubItem = 1;
    sub.pszText = name;
    SendMessageW(m_view, LVM_SETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&sub));
    ++row;
  }
}

void CUserLoginPage::AddUser(CAdminDlg2& frame, HWND page) {
  const int k = m_kind == kLongKind ? 1 : 0;
  std::vector<char> id(m_width + 1, '\0');
  char password[ManageUserIDEditDlg::kPasswordBufferBytes] = {};
  char name[ManageUserIDEditDlg::kUserNameBufferBytes] = {};
  ManageUserIDEditDlg dialog(ManageUserIDEditDlg::kAdd, id.data(), password, name);
  if (dialog.DoModal(page, frame.PrivateRecord(), frame.Collection(), 1) == 1) {
    const int i = m_users->IndexOf(id.data());
    if (i < 0) {
      if (m_users->ContainsName(name)) {
        (void)frame.ShowMessage(page, kNameTakenNew[k], kAddCaption[k], MB_OK | MB_ICONQUESTION);
      } else if (m_users->Append(id.data(), password, name)) {
        FillList(page);
      }
    } else if (m_users->ContainsName(name)) {
      (void)frame.ShowMessage(page, kBothTaken[k], kAddCaption[k], MB_OK | MB_ICONQUESTION);
      PostMessageW(page, WM_COMMAND, MAKEWPARAM(kAdd, BN_CLICKED), 0);
    } else {
      MessageBeep(static_cast<UINT>(-1));
      if (frame.ShowMessage(page, kReplace[k], kAddCaption[k], MB_YESNO | MB_ICONQUESTION) == IDYES) {
        (void)m_users->IndexOf(id.data());
        (void)m_users->SetCurrentDetails(password, name);
        FillList(page);
      }
    }
  }
  std::fill(std::begin(password), std::end(password), '\0');
  SetFocus(GetDlgItem(page, kAdd));
}

void CUserLoginPage::EditUser(CAdminDlg2& frame, HWND page) {
  if (!m_view || ListCount() == 0) return;
  const int k = m_kind == kLongKind ? 1 : 0;
  const int row = static_cast<int>(SendMessageW(m_view, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
  if (row < 0) return;
  LVITEMW item{};
  item.mask = LVIF_PARAM;
  item.iItem = row;
  SendMessageW(m_view, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
  const CUserIDList::Node* node = m_users->At(static_cast<int>(item.lParam));
  if (!node) return;
  const std::string previousId = Texts(node->loginName, sizeof node->loginName);
  const std::string previousName = Texts(node->windowsUser, sizeof node->windowsUser);
  std::vector<char> id(std::max(m_width, previousId.size()) + 1, '\0');
  char password[ManageUserIDEditDlg::kPasswordBufferBytes] = {};
  char name[ManageUserIDEditDlg::kUserNameBufferBytes] = {};
  previousId.copy(id.data(), id.size() - 1);
  Texts(node->password, sizeof node->password).copy(password, sizeof password - 1);
  previousName.copy(name, sizeof name - 1);
  ManageUserIDEditDlg dialog(ManageUserIDEditDlg::kEdit, id.data(), password, name);
  if (dialog.DoModal(page, frame.PrivateRecord(), frame.Collection(), 0) == 1) {
    const int j = m_users->IndexOf(id.data());
    const bool nameConflict = m_users->ContainsName(name) && previousName != name;
    if (j >= 0 && previousId != id.data()) {
      if (nameConflict) {
        (void)frame.ShowMessage(page, kBothTaken[k], kEditCaption[k], MB_OK | MB_ICONQUESTION);
        FillList(page);
        PostMessageW(page, WM_COMMAND, MAKEWPARAM(kEdit, BN_CLICKED), 0);
      } else if (frame.ShowMessage(page, kReplace[k], kEditCaption[k], MB_YESNO | MB_ICONQUESTION) == IDYES) {
        (void)m_users->IndexOf(id.data());
        (void)m_users->RemoveCurrent();
        (void)m_users->IndexOf(previousId.c_str());
        (void)m_users->SetCurrent(id.data(), password, name);
        FillList(page);
      } else {
        FillList(page);
      }
    } else if (nameConflict) {
      (void)frame.ShowMessage(page, kNameTakenNew[k], kEditCaption[k], MB_OK | MB_ICONQUESTION);
      FillList(page);
    } else {
      (void)m_users->IndexOf(previousId.c_str());
      (void)m_users->SetCurrent(id.data(), password, name);
      FillList(page);
    }
  }
  std::fill(std::begin(password), std::end(password), '\0');
  if (m_view) SetFocus(m_view);
}

void CUserLoginPage::DeleteSelectedUsers(HWND page) {
  if (!m_view) return;
  std::vector<std::string> ids;
  for (int row = -1;
       (row = static_cast<int>(SendMessageW(m_view, LVM_GETNEXTITEM, static_cast<WPARAM>(row), LVNI_SELECTED))) >= 0;) {
    LVITEMW item{};
    item.mask = LVIF_PARAM;
    item.iItem = row;
    SendMessageW(m_view, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
    if (const CUserIDList::Node* node = m_users->At(static_cast<int>(item.lParam)))
      ids.push_back(Texts(node->loginName, sizeof node->loginName));
  }
  for (const std::string& id : ids)
    if (m_users->IndexOf(id.c_str()) >= 0) (void)m_users->RemoveCurrent();
  FillList(page);
}

void CUserLoginPage::OnListNotify(CAdminDlg2& frame, HWND page, const NMHDR* header) {
  if (!header || header->hwndFrom != m_view) return;
  switch (header->code) {
    case NM_CLICK:
    case LVN_ITEMCHANGED: {
      const int selected = SelectedUserRows();
      if (selected == 1) {
        EnableLoginItem(page, kEdit, true);
        EnableLoginItem(page, kDelete, true);
      } else if (selected > 1) {
        EnableLoginItem(page, kEdit, false);
        EnableLoginItem(page, kDelete, true);
      }
      return;
    }
    case LVN_COLUMNCLICK: {
      // Each column keeps its own direction: a column shown ascending (or not sorted yet)
      // turns descending at its click, and back.
      const int c = reinterpret_cast<const NMLISTVIEW*>(header)->iSubItem == 1 ? 1 : 0;
      if (m_direction[c] == 1) {
        m_direction[c] = 2;
        m_sortSetting = static_cast<uint32_t>(2 * c + 1);
      } else {
        m_direction[c] = 1;
        m_sortSetting = static_cast<uint32_t>(2 * c);
      }
      m_sortColumn = c;
      FillList(page);
      return;
    }
    case NM_DBLCLK:
      if (ListCount() == 0) return;
      EditUser(frame, page);
      UpdateListButtons(page, true);
      return;
    case LVN_KEYDOWN: {
      const auto* key = reinterpret_cast<const NMLVKEYDOWN*>(header);
      if (key->wVKey == VK_INSERT && IsWindowEnabled(GetDlgItem(page, kAdd))) {
        AddUser(frame, page);
        UpdateListButtons(page, false);
      } else if (key->wVKey == VK_DELETE && IsWindowEnabled(GetDlgItem(page, kDelete))) {
        DeleteSelectedUsers(page);
        UpdateListButtons(page, false);
        EnableLoginItem(page, kExport, ListCount() > 0);
      }
      return;
    }
    default: return;
  }
}

void CUserLoginPage::ImportUsers(CAdminDlg2& frame, HWND page) {
  SetFocus(GetDlgItem(page, kImport));
  const adminlists::Limits limits = adminlists::LimitsOf(frame.Model());
  const int result = listexchange::Import(
      frame, page, m_kind == kLongKind ? listexchange::kLongUserTexts : listexchange::kUserTexts, false,
      [&](HANDLE file, bool csv) {
        std::vector<adminlists::UserEntry> read;
        const int r = csv ? adminlists::ReadUserListCsv(file, limits, &read) : adminlists::ReadUserListFile(file, limits, &read);
        if (r != adminlists::kReplaced) return r;
        m_users->Clear();
        for (const adminlists::UserEntry& e : read)
          if (!m_users->Append(e.userId.c_str(), e.password.c_str(), e.userName.c_str())) return static_cast<int>(adminlists::kUnusable);
        return r;
      });
  if (result == adminlists::kReplaced) {
    // The imported list shows in its own order; the next click on a column sorts descending.
    m_listReadWhole = true;
    m_sortColumn = -1;
    m_direction[0] = m_direction[1] = 1;
    FillList(page);
  }
  if (ListCount() > 0) EnableLoginItem(page, kExport, true);
  EnableLoginItem(page, kAdd, ListCount() < m_capacity);
}

void CUserLoginPage::ExportUsers(CAdminDlg2& frame, HWND page) {
  SetFocus(GetDlgItem(page, kImport));
  std::vector<adminlists::UserEntry> entries;
  for (int i = 0; i < ListCount(); ++i) {
    const CUserIDList::Node* node = m_users->At(i);
    entries.push_back({Texts(node->loginName, sizeof node->loginName), Texts(node->password, sizeof node->password),
                       Texts(node->windowsUser, sizeof node->windowsUser)});
  }
  const adminlists::Limits limits = adminlists::LimitsOf(frame.Model());
  std::string printer;
  if (CApiPrinterData* pd = frame.Printer(); pd && pd->GetPrinterName())
    for (const WCHAR* p = pd->GetPrinterName(); *p; ++p) printer += static_cast<char>(*p & 0xFF);
  WCHAR title[BaseDlg::kTextChars] = {};
  char narrowTitle[BaseDlg::kNarrowTextBytes] = {};
  frame.LoadString(3412, title, narrowTitle);
  (void)listexchange::Export(frame, page, m_kind == kLongKind ? listexchange::kLongUserTexts : listexchange::kUserTexts,
                             [&](bool csv) {
                               return csv ? adminlists::UserListCsvBytes(entries, printer, narrowTitle)
                                          : adminlists::UserListFileBytes(entries, limits);
                             });
  for (adminlists::UserEntry& e : entries) WipeLogin(e.password);
}

void CUserLoginPage::Save(CAdminDlg2& frame, HWND page, bool accepted) {
  // The flags and the specific login went with the save of the general page; the list is the
  // page's own.
  if (!accepted || !page || !m_listReadWhole) return;
  if (!m_users->Save(frame.Printer(), nullptr))
    debugmsg::Failure("CUserLoginPage::Save", "the user list was not stored");
  if (!CUserIDList::SaveSortInfo(frame.Printer(), m_sortSetting))
    debugmsg::Failure("CUserLoginPage::Save", "the user list's sort setting was not stored");
}
