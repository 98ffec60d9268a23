// The client settings dialog (AdminClientDlg.h).
#include "admin/AdminClientDlg.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <vector>

#include "admin/AdminDlg2.h"
#include "controlsets/RuleHelpers.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/ModuleFolder.h"
#include "qvpolicymgr/ApiQvPolicyMgrDlg.h"
#include "printerdata/SetupDataLayout.h"
#include "printerdata/SealedSecret.h"
#include "printerdata/StoredStringCipher.h"
#include "umuipt/LoginNameCheck.h"
#include "fsmain/ApiCtrlSetCollection.h"

namespace {

using ClientDlg = CAdminClientDlg;
namespace CM = modelrec::Model;

constexpr uint16_t kClientLongKind = 1;
constexpr uint16_t kClientPrimaryArabic = 1, kClientPrimaryHebrew = 13;

constexpr ControlTextEntry kAccountingTexts[] = {
    {ClientDlg::kAccountingHeading, ClientDlg::kAccountingString}, {ClientDlg::kCodeLabel, ClientDlg::kCodeLabelString}, {ClientDlg::kDefaults, ClientDlg::kDefaultsString}};
constexpr ControlTextEntry kLoginTextsShort[] = {{ClientDlg::kLoginHeading, ClientDlg::kLoginString}, {ClientDlg::kSpecificLabel, ClientDlg::kSpecificShort},
                                                 {ClientDlg::kNameLabel, ClientDlg::kNameShort}, {ClientDlg::kPasswordLabel, ClientDlg::kPasswordString},
                                                 {ClientDlg::kDefaults, ClientDlg::kDefaultsString}};
constexpr ControlTextEntry kLoginTextsLong[] = {{ClientDlg::kLoginHeading, ClientDlg::kLoginString}, {ClientDlg::kSpecificLabel, ClientDlg::kSpecificLong},
                                                {ClientDlg::kNameLabel, ClientDlg::kNameLong}, {ClientDlg::kPasswordLabel, ClientDlg::kPasswordString},
                                                {ClientDlg::kDefaults, ClientDlg::kDefaultsString}};

COptionDlg::Numbers NumbersOf(ClientDlg::Form form) {
  switch (form) {
    case ClientDlg::Form::Accounting:
      return {ClientDlg::kAccountingTemplate, ClientDlg::kAccountingRightToLeft, ClientDlg::kAccountingHelp, ClientDlg::kPolicyHelp, ClientDlg::kAccountingLayout, ClientDlg::kTitle};
    case ClientDlg::Form::Login:
      return {ClientDlg::kLoginTemplate, ClientDlg::kLoginRightToLeft, ClientDlg::kLoginHelp, ClientDlg::kPolicyHelp, ClientDlg::kLoginLayout, ClientDlg::kTitle};
    case ClientDlg::Form::Policy: break;
  }
  return {ClientDlg::kPolicyTemplate, ClientDlg::kPolicyRightToLeft, ClientDlg::kPolicyHelp, ClientDlg::kPolicyHelp, ClientDlg::kPolicyHelp, ClientDlg::kTitle};
}

const ControlTextEntry* TextsOf(ClientDlg::Form form, bool shortLogin, int* count) {
  if (form == ClientDlg::Form::Accounting) {
    *count = static_cast<int>(std::size(kAccountingTexts));
    return kAccountingTexts;
  }
  if (form == ClientDlg::Form::Login) {
    *count = static_cast<int>(std::size(kLoginTextsShort));
    return shortLogin ? kLoginTextsShort : kLoginTextsLong;
  }
  *count = 0;
  return nullptr;
}

template <class Field>
std::string ClientFieldString(const SetupData* setup, Field field) {
  if (!setup) return {};
  const char* text = reinterpret_cast<const char*>(setup) + field.offset;
  return std::string(text, strnlen(text, sizeof(typename Field::type)));
}

void WipeClientText(std::string& text) {
  std::fill(text.begin(), text.end(), '\0');
  text.clear();
}

// ANSI text to UTF-8 through UTF-16.
std::string ClientAnsiToUtf8(const std::string& ansi) {
  if (ansi.empty()) return {};
  std::vector<WCHAR> wide(ansi.size() + 1, 0);
  const int units = MultiByteToWideChar(CP_ACP, 0, ansi.c_str(), -1, wide.data(), static_cast<int>(wide.size()));
  if (units <= 0) return {};
  std::vector<char> utf8(static_cast<size_t>(units) * 4 + 1, '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), -1, utf8.data(), static_cast<int>(utf8.size()), nullptr, nullptr);
  return utf8.data();
}

constexpr char16_t kClientPolicyModule[] = u"VZPCQX64.dll";
// The policy manager's settings the dialog exchanges.
constexpr int32_t kPageName = 2, kStoredName = 3, kPagePassword = 4, kStoredPassword = 5, kServer = 6, kPort = 7,
                  kKeyPath = 8, kClientName = 9, kClientPassword = 10, kLoginName = 11, kLoginPassword = 12,
                  kLanguage = 21, kLengths = 22, kNoWindowsLogin = 30;
constexpr size_t kPageNameUnits = 322, kPagePasswordUnits = 65, kLoginNameBytes = 644, kLoginPasswordBytes = 130;
constexpr uint32_t kCallerNameBytes = 322;

std::u16string ClientPolicyText(CApiQvPolicyMgrDlg* policy, int32_t id, size_t units, bool* read = nullptr) {
  std::u16string text(units + 1, u'\0');
  uint32_t length = static_cast<uint32_t>(units * sizeof(char16_t));
  const bool got = policy->GetVzpmSetting(id, text.data(), &length);
  if (read) *read = got;
  if (!got) return {};
  text[units] = u'\0';
  text.resize(std::char_traits<char16_t>::length(text.c_str()));
  return text;
}

// Equal texts, in time that does not depend on where they differ.
bool ClientSameSecret(const std::u16string& a, const std::u16string& b) {
  const size_t n = std::max(a.size(), b.size());
  uint32_t diff = static_cast<uint32_t>(a.size() ^ b.size());
  for (size_t i = 0; i < n; ++i) diff |= static_cast<uint32_t>((i < a.size() ? a[i] : 0) ^ (i < b.size() ? b[i] : 0));
  return diff == 0;
}

bool ClientSameName(const std::u16string& a, const std::u16string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

void ClientWipeWide(std::u16string& text) {
  std::fill(text.begin(), text.end(), u'\0');
  text.clear();
}

template <size_t N>
std::u16string ClientWideField(const SetupData* setup, TypedField<char16_t[N]> field) {
  char16_t copy[N];
  std::memcpy(copy, reinterpret_cast<const uint8_t*>(setup) + field.offset, sizeof copy);
  size_t n = 0;
  while (n < N && copy[n]) ++n;
  return std::u16string(copy, n);
}

bool ShortLoginLabels(const ModelRecord* model) {
  return CAdminDlg2::UserIdKind(model) == 0 && !rules::Model(model, CM::LoginNameLength);
}

}  // namespace

ClientDlg::Form CAdminClientDlg::FormFor(const SetupData* setup, const ModelRecord* model) {
  if (!setup) return Form::Policy;
  if (CAdminDlg2::HasJobAccounting(model) && ReadBit(setup, SetupUiFlag::JobAccounting) &&
      !ReadField(setup, SetupField::AccountCheckList) && !ReadBit(setup, SetupUiFlag::JobAccountingVariant))
    return Form::Accounting;
  if (CAdminDlg2::HasUserLogin(model) && ReadField(setup, SetupField::LoginOn) &&
      !ReadField(setup, SetupField::LoginCheckList) && !ReadField(setup, SetupField::LoginAsk))
    return Form::Login;
  return Form::Policy;
}

uint16_t CAdminClientDlg::TemplateFor(Form form, const SetupData* setup, uint32_t language) {
  const uint32_t primary = language & 0x3FF;
  const bool rtl = primary == kClientPrimaryArabic || primary == kClientPrimaryHebrew;
  const bool policyPage = setup && ReadField(setup, SetupField::PolicyInstalled) && ReadField(setup, SetupField::PolicyOn);
  switch (form) {
    case Form::Accounting:
      return policyPage ? (rtl ? kAccountingPolicyRightToLeft : kAccountingPolicyTemplate)
                        : (rtl ? kAccountingRightToLeft : kAccountingTemplate);
    case Form::Login:
      return policyPage ? (rtl ? kLoginPolicyRightToLeft : kLoginPolicyTemplate) : (rtl ? kLoginRightToLeft : kLoginTemplate);
    case Form::Policy: break;
  }
  return rtl ? kPolicyRightToLeft : kPolicyTemplate;
}

bool CAdminClientDlg::IsDigitsOnly(const char* text) {
  if (!text) return true;
  for (; *text; ++text)
    if (*text < '0' || *text > '9') return false;
  return true;
}

bool CAdminClientDlg::IsValidLoginText(const char* utf8, uint16_t kind) {
  if (!utf8 || !*utf8) return true;
  if (kind == 0) return IsDigitsOnly(utf8);
  if (kind != kClientLongKind) return false;
  for (const auto* p = reinterpret_cast<const unsigned char*>(utf8); *p;) {
    if (*p >= 0xE0 && *p <= 0xFD) return false;
    if (*p >= 0x80 && *p <= 0xBF) return true;  // not a lead byte: the walk stops
    if (*p >= 0xFE) return true;
    if (*p >= 0xC0) {
      if (!p[1]) return true;
      p += 2;
    } else {
      ++p;
    }
  }
  return true;
}

CAdminClientDlg::CAdminClientDlg(Form form)
    : COptionDlg(NumbersOf(form), nullptr, 0), m_form(form) {}

CAdminClientDlg::~CAdminClientDlg() {
  WipeClientText(m_password);
}

uint16_t CAdminClientDlg::GetTemplateID() {
  if (CApiPrinterData* pd = PrinterData()) m_pSetupData = pd->GetSetupData();
  return TemplateFor(m_form, m_pSetupData, LanguageInForce(0x0409));
}

bool CAdminClientDlg::HasDefaults() const { return m_width || m_kind == 0 || m_kind == kClientLongKind; }

std::string CAdminClientDlg::DefaultName() const {
  if (m_width) return ClientFieldString(m_pSetupData, SetupField::LoginNameLongest);
  if (m_kind == 0) return ClientFieldString(m_pSetupData, SetupField::LoginNameShort);
  if (m_kind == kClientLongKind) return ClientFieldString(m_pSetupData, SetupField::LoginNameLong);
  return {};
}

std::string CAdminClientDlg::DefaultPassword() const {
  if (m_kind == 0) return ClientFieldString(m_pSetupData, SetupField::LoginPasswordShort);
  if (m_width || m_kind == kClientLongKind) return ClientFieldString(m_pSetupData, SetupField::LoginPasswordLong);
  return {};
}

std::string CAdminClientDlg::PrinterCode() const { return ClientFieldString(m_pSetupData, SetupField::AccountCode); }

bool CAdminClientDlg::OnInitDialog() {
  HWND w = Window();
  CApiPrinterData* pd = PrinterData();
  const ModelRecord* model = pd ? pd->GetModelInfo() : nullptr;
  if (!m_pSetupData) return false;
  m_accounting = m_form == Form::Accounting && ReadField(m_pSetupData, SetupField::AccountFixedCode) &&
                 CAdminDlg2::HasJobAccounting(model);
  m_login = m_form == Form::Login && CAdminDlg2::HasUserLogin(model);
  m_kind = CAdminDlg2::UserIdKind(model);
  m_width = static_cast<uint16_t>(rules::Model(model, CM::LoginNameLength));
  m_policyMode = ReadField(m_pSetupData, SetupField::PolicyOn) != 0;
  LoadPolicy();
  if (m_policy && m_policyMode) {
    const uint32_t language = LanguageInForce(0x0409);
    m_policy->SetVzpmSetting(kLanguage, &language);
    PreparePolicyPage();
    PolicyPageOffset offset{0, m_form == Form::Accounting ? 115 : m_form == Form::Login ? 135 : 0};
    (void)m_policy->ShowPageLocked(w, &offset);
  }
  int count = 0;
  const ControlTextEntry* texts = TextsOf(m_form, ShortLoginLabels(model), &count);
  if (texts) SetControlTexts(w, texts, count, nullptr, 0);
  if (m_accounting) {
    m_nineDigits = CAdminDlg2::HasNineDigitCodes(model);
    InitAccountCode();
  } else if (m_login) {
    m_nameLength = m_width ? m_width : (m_kind == 0 ? 16 : 64);
    InitUserLogin();
  }
  // The headings carry no key letter.
  for (int id : {kAccountingHeading, kSpecificLabel, kLoginHeading}) {
    HWND label = GetDlgItem(w, id);
    if (!label) continue;
    WCHAR text[kTextChars] = {};
    GetWindowTextW(label, text, static_cast<int>(std::size(text)));
    StripMnemonic(text);
    SetWindowTextW(label, text);
  }
  UpdateDefaultsButton();
  m_initialised = true;
  return true;
}

void CAdminClientDlg::InitAccountCode() {
  HWND w = Window();
  SendDlgItemMessageW(w, kCode, EM_LIMITTEXT, m_nineDigits ? 8 : 7, 0);
  SendDlgItemMessageW(w, kCode, WM_SETFONT, reinterpret_cast<WPARAM>(TextFontFor(w)), FALSE);
  m_code = PrinterCode();
  CApiPrinterData* pd = PrinterData();
  // One read: a value longer than the field is no code of this dialog's.
  char stored[kAccountBytes + 1] = {};
  uint32_t bytes = kAccountBytes;
  if (pd && pd->GetUserValue(kAccountValue, stored, &bytes) && bytes > 0) {
    const std::string code(stored, strnlen(stored, kAccountBytes));
    // A stored code that is not one the box takes is left for the printer-wide one.
    if (!code.empty() && IsDigitsOnly(code.c_str())) m_code = code;
  }
  SetDlgItemTextA(w, kCode, m_code.c_str());
}

void CAdminClientDlg::InitUserLogin() {
  HWND w = Window();
  const int nameLimit = m_width ? m_width : (m_kind == 0 ? 16 : m_kind == kClientLongKind ? 64 : 0);
  const int passwordLimit = m_width ? (m_kind == 0 ? 16 : 64) : (m_kind == 0 ? 16 : m_kind == kClientLongKind ? 64 : 0);
  if (nameLimit) SendDlgItemMessageW(w, kName, EM_LIMITTEXT, static_cast<WPARAM>(nameLimit), 0);
  if (passwordLimit) SendDlgItemMessageW(w, kPassword, EM_LIMITTEXT, static_cast<WPARAM>(passwordLimit), 0);
  for (int id : {kName, kPassword})
    SendDlgItemMessageW(w, id, WM_SETFONT, reinterpret_cast<WPARAM>(TextFontFor(w)), FALSE);
  if (!HasDefaults()) return;
  m_name = DefaultName();
  m_password = DefaultPassword();
  CApiPrinterData* pd = PrinterData();
  // One read, with room for the widest login field a writer stores (a longer value is none of
  // theirs and is left unread); the name is cut to the user-name length.
  std::vector<char> name(std::max<size_t>(kUserFieldBytes, m_nameLength + 1) + 1, '\0');
  uint32_t bytes = static_cast<uint32_t>(name.size() - 1);
  const bool read = pd && pd->GetUserValue(kUserValue, name.data(), &bytes);
  if (read && bytes > 0) {
    const std::string stored(name.data(), strnlen(name.data(), m_nameLength));
    if (!stored.empty()) {
      m_name = stored;
      m_password.clear();
      uint8_t field[kPasswordBytes + sealedsecret::kOverhead] = {};
      uint32_t fieldBytes = sizeof field;
      if (pd->GetUserValue(kPasswordValue, field, &fieldBytes)) {
        char text[kPasswordBytes + 1] = {};
        std::vector<uint8_t> plain;
        if (sealedsecret::IsSealed(field, fieldBytes)) {
          // The stored form: the text and its terminator sealed for the user.
          if (sealedsecret::Open(field, fieldBytes, sealedsecret::Name(kPasswordValue), &plain, "CAdminClientDlg::Load"))
            m_password.assign(reinterpret_cast<const char*>(plain.data()),
                              strnlen(reinterpret_cast<const char*>(plain.data()), std::min(plain.size(), kPasswordChars)));
          sealedsecret::Wipe(plain.data(), plain.size());
        } else if (fieldBytes == kPasswordBytes && CStoredStringCipher().Decode(text, field, kPasswordBytes) >= 0) {
          // An older version's scrambled field, sealed at the next save.
          m_password.assign(text, strnlen(text, kPasswordChars));
        } else {
          // An older version's plain zero-terminated text.
          m_password.assign(reinterpret_cast<const char*>(field), strnlen(reinterpret_cast<const char*>(field), std::min<size_t>(fieldBytes, kPasswordChars)));
        }
        sealedsecret::Wipe(text, sizeof text);
      }
      sealedsecret::Wipe(field, sizeof field);
    }
  }
  m_guard = true;
  SetDlgItemTextA(w, kName, m_name.c_str());
  m_guard = true;
  SetDlgItemTextA(w, kPassword, m_password.c_str());
  m_guard = false;
}

void CAdminClientDlg::UpdateDefaultsButton() {
  HWND button = GetDlgItem(Window(), kDefaults);
  if (!button) return;
  bool differs = false;
  if (m_accounting)
    differs = m_code != PrinterCode();
  else if (m_login && HasDefaults())
    differs = m_name != DefaultName() || (!m_width && m_password != DefaultPassword());
  EnableWindow(button, differs);
}

std::string CAdminClientDlg::ReadBox(int id, size_t chars) const {
  std::vector<char> text(chars * 2 + 2, '\0');
  GetDlgItemTextA(Window(), id, text.data(), static_cast<int>(text.size()));
  std::string read(text.data());
  return read;
}

void CAdminClientDlg::PutBack(int id, const std::string& text, DWORD selectionStart) {
  HWND box = GetDlgItem(Window(), id);
  m_guard = true;
  SetWindowTextA(box, text.c_str());
  m_guard = false;
  const WPARAM caret = selectionStart > 0 ? selectionStart - 1 : 0;
  SendMessageW(box, EM_SETSEL, caret, static_cast<LPARAM>(caret));
}

void CAdminClientDlg::OnCommand(int controlId, int notification) {
  if (controlId == kDefaults && notification == BN_CLICKED) {
    OnDefaults();
    return;
  }
  if (notification != EN_CHANGE || m_guard) return;
  if (controlId == kCode && m_accounting && m_initialised) OnCodeChange();
  if ((controlId == kName || controlId == kPassword) && m_login) OnLoginChange(controlId);
}

void CAdminClientDlg::OnCodeChange() {
  HWND w = Window();
  const std::string text = ReadBox(kCode, kCodeReadChars);
  if (!IsDigitsOnly(text.c_str())) {
    DWORD start = 0, end = 0;
    SendDlgItemMessageW(w, kCode, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    // The emptied box is a change of its own: it empties the code with nine-digit codes.
    SetDlgItemTextA(w, kCode, "");
    const WPARAM caret = start > 0 ? start - 1 : 0;
    SendDlgItemMessageW(w, kCode, EM_SETSEL, caret, static_cast<LPARAM>(caret));
    SetFocus(GetDlgItem(w, kCode));
    return;
  }
  if (m_nineDigits || text.size() == 4 || text.size() == 7) m_code = text;
  if (m_code != PrinterCode()) EnableWindow(GetDlgItem(w, kDefaults), TRUE);
}

void CAdminClientDlg::OnLoginChange(int id) {
  HWND w = Window();
  const bool name = id == kName;
  std::string text = ReadBox(id, name ? m_nameLength : kPasswordChars);
  if (name && text.size() > m_nameLength) text.resize(m_nameLength);
  std::string utf8 = ClientAnsiToUtf8(text);
  if (!name && utf8.size() > kPasswordChars) utf8.resize(kPasswordChars);
  std::string& member = name ? m_name : m_password;
  if (IsValidLoginText(utf8.c_str(), m_width ? kClientLongKind : m_kind)) {
    member = text;
    // The policy manager's page shows the same login.
    if (m_policy && m_policyMode) SendPolicyText(name ? kPageName : kPagePassword, member);
  } else {
    DWORD start = 0, end = 0;
    SendDlgItemMessageW(w, id, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    PutBack(id, member, start);
  }
  WipeClientText(utf8);
  if (!m_initialised || !HasDefaults()) return;
  const bool differs = name ? m_name != DefaultName() : (m_kind <= kClientLongKind && m_password != DefaultPassword());
  if (differs) EnableWindow(GetDlgItem(w, kDefaults), TRUE);
}

void CAdminClientDlg::OnDefaults() {
  HWND w = Window();
  if (m_accounting) {
    m_code = PrinterCode();
    m_guard = true;
    SetDlgItemTextA(w, kCode, m_code.c_str());
    m_guard = false;
  } else if (m_login && HasDefaults()) {
    m_name = DefaultName();
    m_password = DefaultPassword();
    m_guard = true;
    SetDlgItemTextA(w, kName, m_name.c_str());
    m_guard = true;
    SetDlgItemTextA(w, kPassword, m_password.c_str());
    m_guard = false;
  }
  HWND button = GetDlgItem(w, kDefaults);
  // The focus must not stay on a button that goes off.
  if (GetFocus() == button) SetFocus(GetDlgItem(w, m_accounting ? kCode : kName));
  EnableWindow(button, FALSE);
}

void CAdminClientDlg::Refuse(int box, uint16_t text, uint16_t caption) {
  HWND w = Window();
  if (text) (void)ShowMessage(w, text, caption, MB_OK | MB_ICONEXCLAMATION);
  HWND control = GetDlgItem(w, box);
  SendMessageW(control, EM_SETSEL, 0, -1);
  SetFocus(control);
}

bool CAdminClientDlg::CheckCode() {
  HWND w = Window();
  std::string text = ReadBox(kCode, kCodeReadChars);
  if (!IsDigitsOnly(text.c_str())) {
    DWORD start = 0, end = 0;
    SendDlgItemMessageW(w, kCode, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    PutBack(kCode, m_code, start);
    text.clear();
  }
  const bool fits = m_nineDigits ? (!text.empty() && text.size() <= 8) : (text.size() == 4 || text.size() == 7);
  if (!fits) {
    Refuse(kCode, m_nineDigits ? kNineDigitMessage : kSevenDigitMessage, kCodeCaption);
    return false;
  }
  m_code = text;
  return true;
}

bool CAdminClientDlg::CheckLogin() {
  m_name = ReadBox(kName, m_nameLength);
  if (m_name.size() > m_nameLength) m_name.resize(m_nameLength);
  m_password = ReadBox(kPassword, kPasswordChars);
  bool refused = false;
  if (m_width) {
    const int result = ValidateCode(m_name.c_str(), m_width, m_kind);
    if (result <= 0) {
      const uint16_t text = result == -1 ? kEmptyOrLong : result == -2 ? (m_kind == 0 ? kDigits : kLongName)
                                                        : result == -3 ? kAtSign : 0;
      Refuse(kName, text, text == kDigits ? kNameCaption : kOkCaption);
      refused = true;
    }
    if (m_password.size() > (m_kind == 0 ? 16u : 64u)) {
      Refuse(kPassword, m_kind == 0 ? kPasswordShortMessage : kPasswordLongMessage, kPasswordCaption);
      refused = true;
    }
  } else if (m_kind == 0 || m_kind == kClientLongKind) {
    const size_t limit = m_kind == 0 ? 16 : 64;
    if (m_name.empty() || m_name.size() > limit) {
      Refuse(kName, m_kind == 0 ? kDigits : kLongName, m_kind == 0 ? kNameCaption : kOkCaption);
      refused = true;
    } else if (m_password.size() > limit) {
      Refuse(kPassword, kPasswordShortMessage, kPasswordCaption);
      refused = true;
    }
  }
  if (refused) {
    WipeClientText(m_name);
    WipeClientText(m_password);
  }
  return !refused;
}

bool CAdminClientDlg::OnOk() {
  const PolicyLengthRecord lengths = FieldLengths();
  if (m_accounting) return CheckCode() && (!m_policy || m_policy->Apply(&lengths));
  if (m_login) return CheckLogin();
  // The policy form closes only through the policy manager's page.
  return m_policy && m_policy->Apply(&lengths);
}

void CAdminClientDlg::WriteBack() {
  CApiPrinterData* pd = PrinterData();
  if (!pd) return;
  struct PolicyLast {
    CAdminClientDlg* dialog;
    ~PolicyLast() { dialog->SavePolicy(); }
  } policyLast{this};
  if (m_accounting) {
    if (m_code == PrinterCode()) {
      (void)pd->DeleteUserValue(kAccountValue);
      return;
    }
    char code[kAccountBytes] = {};
    std::memcpy(code, m_code.data(), std::min(m_code.size(), kAccountBytes - 1));
    (void)pd->SetUserValue(kAccountValue, code, REG_BINARY, kAccountBytes);
    return;
  }
  if (!m_login || !HasDefaults()) return;
  if (m_name == DefaultName() && m_password == DefaultPassword()) {
    (void)pd->DeleteUserValue(kUserValue);
    (void)pd->DeleteUserValue(kPasswordValue);
    return;
  }
  std::vector<char> name(m_nameLength + 1, '\0');
  std::memcpy(name.data(), m_name.data(), std::min(m_name.size(), m_nameLength));
  (void)pd->SetUserValue(kUserValue, name.data(), REG_BINARY, static_cast<uint32_t>(name.size()));
  // The password the job sends again: the text and its terminator sealed for the user, bound
  // to the value's name (the print-time prompt's form, which the job control opens).
  const std::string text = m_password.substr(0, kPasswordChars);
  std::vector<uint8_t> sealed;
  if (!sealedsecret::Seal(text.c_str(), text.size() + 1, sealedsecret::Scope::kUser, sealedsecret::Name(kPasswordValue),
                          &sealed, "CAdminClientDlg::Store") ||
      !pd->SetUserValue(kPasswordValue, sealed.data(), REG_BINARY, static_cast<uint32_t>(sealed.size()))) {
    (void)pd->DeleteUserValue(kPasswordValue);
    OutputDebugStringA("CAdminClientDlg::Store: the login password could not be stored\n");
  }
}

void CAdminClientDlg::OnDestroy() {
  delete m_policy;
  m_policy = nullptr;
  if (m_policyModule) FreeLibrary(m_policyModule);
  m_policyModule = nullptr;
}

void CAdminClientDlg::LoadPolicy() {
  CApiPrinterData* pd = PrinterData();
  if (!pd || !ReadField(m_pSetupData, SetupField::PolicyInstalled)) return;
  const WCHAR* directory = pd->GetDriverDirectory();
  if (!directory) return;
  const std::u16string path = std::u16string(directory) + kClientPolicyModule;
  m_policyModule = modulefolder::LoadFromItsFolder(path.c_str(), "CAdminClientDlg::LoadPolicy");
  if (!m_policyModule) return;
  auto getClass = reinterpret_cast<GetPolicyMgrClassFn>(GetProcAddress(m_policyModule, "GetClass"));
  if (getClass) m_policy = getClass();
}

PolicyLengthRecord CAdminClientDlg::FieldLengths() const {
  PolicyLengthRecord lengths{};
  lengths.upnFlag = m_width ? 1 : 0;
  lengths.upnMaximum = m_width ? m_width : (m_kind == kClientLongKind ? 64 : 16);
  lengths.nameMaximum = m_width ? 64 : lengths.upnMaximum;
  lengths.passwordMaximum = m_kind == kClientLongKind ? 64 : 16;
  return lengths;
}

std::u16string CAdminClientDlg::PolicyKeyPath() {
  CApiPrinterData* pd = PrinterData();
  auto keyPath = [](const WCHAR* printer) {
    std::u16string path = u"SOFTWARE\\Zembria Orlo\\";
    for (const WCHAR* p = printer; p && *p; ++p) {
      const auto c = static_cast<char16_t>(*p & 0xFF);
      path += c == u'\\' ? u',' : c;
    }
    return path;
  };
  const WCHAR* registryName = pd ? pd->GetRegistryPrinterName() : nullptr;
  std::u16string path = keyPath(registryName);
  HKEY key = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key,
                      nullptr) == ERROR_SUCCESS) {
    RegCloseKey(key);
  } else if (const WCHAR* connection = pd ? pd->GetConnectionName() : nullptr;
             connection && registryName && std::u16string(connection) != std::u16string(registryName)) {
    path = keyPath(connection);
  }
  return u"HKEY_CURRENT_USER\\" + path + u"\\PolicyManager";
}

void CAdminClientDlg::SendPolicyText(int32_t id, const std::string& text) {
  std::vector<WCHAR> wide(std::max<size_t>(text.size() + 1, kPagePasswordUnits), 0);
  NarrowToWide(wide.data(), wide.size(), text.c_str(), false);
  m_policy->SetVzpmSetting(id, wide.data());
  std::fill(wide.begin(), wide.end(), 0);
}

void CAdminClientDlg::PreparePolicyPage() {
  const std::u16string path = PolicyKeyPath();
  m_policy->SetVzpmSetting(kKeyPath, path.c_str());
  const PolicyLengthRecord lengths = FieldLengths();
  m_policy->SetVzpmSetting(kLengths, &lengths);
  std::u16string name = ClientWideField(m_pSetupData, SetupField::LoginNameWide);
  std::u16string password = ClientWideField(m_pSetupData, SetupField::LoginPasswordWide);
  for (int32_t id : {kPageName, kStoredName}) m_policy->SetVzpmSetting(id, name.c_str());
  for (int32_t id : {kPagePassword, kStoredPassword}) m_policy->SetVzpmSetting(id, password.c_str());
  ClientWipeWide(password);
  const std::u16string server = ClientWideField(m_pSetupData, SetupField::PolicyServer);
  const std::u16string port = ClientWideField(m_pSetupData, SetupField::PolicyPort);
  m_policy->SetVzpmSetting(kServer, server.c_str());
  m_policy->SetVzpmSetting(kPort, port.c_str());
  CApiPrinterData* pd = PrinterData();
  const ModelRecord* model = pd ? pd->GetModelInfo() : nullptr;
  const uint32_t modelKind = rules::ModelKind(model), subKind = rules::ModelSubKind(model);
  const uint8_t noWindowsLogin = modelKind == 2 && (subKind == 18 || subKind == 21) ? 1 : 0;
  (void)m_policy->SetVzpmSetting(kNoWindowsLogin, &noWindowsLogin);
}

// The login the page ends with becomes the client's stored policy login. A remembered
// print-time login is asked again unless it is the caller's (names without regard to case,
// passwords exactly); the caller's name comes from the system only, and when it cannot be told
// the remembered login is asked again.
void CAdminClientDlg::SavePolicy() {
  if (!m_policy || !m_policyMode || OkFlag() != 1) return;
  const std::u16string pageName = ClientPolicyText(m_policy, kPageName, kPageNameUnits);
  std::u16string pagePassword = ClientPolicyText(m_policy, kPagePassword, kPagePasswordUnits);
  std::u16string effective = pageName;
  if (effective.empty()) {
    char caller[kCallerNameBytes] = {};
    DWORD size = sizeof caller;
    if (GetUserNameA(caller, &size)) {
      caller[kCallerNameBytes - 1] = '\0';
      WCHAR wide[kCallerNameBytes] = {};
      effective = NarrowToWide(wide, kCallerNameBytes, caller, false);
    }
  }
  bool remembered = false;
  const std::u16string loginName = ClientPolicyText(m_policy, kLoginName, kLoginNameBytes / sizeof(char16_t), &remembered);
  if (remembered) {
    std::u16string loginPassword = ClientPolicyText(m_policy, kLoginPassword, kLoginPasswordBytes / sizeof(char16_t));
    if (effective.empty() || !ClientSameName(loginName, effective) || !ClientSameSecret(loginPassword, pagePassword))
      (void)m_policy->ResetCredentials();
    ClientWipeWide(loginPassword);
  }
  m_policy->SetVzpmSetting(kClientName, pageName.c_str());
  m_policy->SetVzpmSetting(kClientPassword, pagePassword.c_str());
  ClientWipeWide(pagePassword);
}

INT_PTR RunClientSettings(HWND owner, DriverSettingsRecord* settings, CApiCtrlSetCollection* collection) {
  CApiPrinterData* pd = collection ? collection->GetPrinterData() : nullptr;
  const CAdminClientDlg::Form form =
      CAdminClientDlg::FormFor(pd ? pd->GetSetupData() : nullptr, pd ? pd->GetModelInfo() : nullptr);
  CAdminClientDlg dialog(form);
  return dialog.DoModal(owner, settings, collection);
}
