#include "JobPrompt.h"

#include <winspool.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "JobAccountDlg.h"
#include "PromptRecordsLayout.h"
#include "PromptText.h"
#include "UserBoxDlg.h"
#include "UserIDList.h"
#include "fsmain/DriverSettingsLayout.h"
#include "fsmain/SettingsModelJobStorage.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/ModuleFolder.h"
#include "printerdata/SetupDataLayout.h"
#include "printerdata/DebugMessage.h"
#include "printerdata/SealedSecret.h"
#include "win/dialog.h"

namespace jobprompt {

namespace {

constexpr char16_t kRenderingLibrary[] = u"VZUCQX64.dll";
constexpr uint16_t kPromptLoginNumeric = 0;
constexpr uint16_t kPromptLoginText = 1;
constexpr uint32_t kJobStorageUserBox = 10;
constexpr uint16_t kBoxAsk = 0;
constexpr uint16_t kBoxFixed = 1;
constexpr uint16_t kBoxFromList = 2;
constexpr uint16_t kBoxOwn = 3;

}  // namespace

TemplateModule::TemplateModule(CApiPrinterData* data) {
  WCHAR system[MAX_PATH] = {};
  GetSystemDirectoryW(system, MAX_PATH);
  const std::u16string path = std::u16string(system) + u"\\spool\\drivers\\x64\\3\\" + kRenderingLibrary;
  m_module = GetModuleHandleW(path.c_str());
  if (m_module || GetLastError() != ERROR_MOD_NOT_FOUND || !data || !data->GetDriverDirectory()) return;
  const std::u16string local = std::u16string(data->GetDriverDirectory()) + kRenderingLibrary;
  m_module = modulefolder::LoadFromItsFolder(local.c_str(), "jobprompt::TemplateModule");
  m_loaded = m_module != nullptr;
}

TemplateModule::~TemplateModule() {
  if (m_loaded) FreeLibrary(m_module);
}

std::u16string WindowsUserName() {
  WCHAR name[257] = {};
  DWORD size = 257;
  if (!GetUserNameW(name, &size)) return {};
  return name;
}

std::u16string PromptKey(CApiPrinterData* data, bool withoutLeadingBackslashes) {
  std::u16string printer = data && data->GetRegistryPrinterName() ? data->GetRegistryPrinterName() : u"";
  if (withoutLeadingBackslashes && printer.rfind(u"\\\\", 0) == 0) printer.erase(0, 2);
  return u"Software\\Zembria Orlo\\" + printer;
}

bool WriteUserValue(const std::u16string& subKey, const char16_t* name, DWORD type, const void* data, DWORD size) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, subKey.c_str(), 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS &&
      RegCreateKeyExW(HKEY_CURRENT_USER, subKey.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr,
                      &key, nullptr) != ERROR_SUCCESS)
    return false;
  const LONG status = RegSetValueExW(key, name, 0, type, static_cast<const BYTE*>(data), size);
  RegCloseKey(key);
  return status == ERROR_SUCCESS;
}

bool WriteUserText(const std::u16string& subKey, const char16_t* name, const std::u16string& text) {
  return WriteUserValue(subKey, name, REG_BINARY, text.data(), static_cast<DWORD>(text.size() * sizeof(char16_t)));
}

bool WriteUserSecret(const std::u16string& subKey, const char16_t* name, const std::u16string& text) {
  std::vector<uint8_t> sealed;
  const bool written = sealedsecret::Seal(text.data(), text.size() * sizeof(char16_t), sealedsecret::Scope::kUser,
                                          name, &sealed, "jobprompt::WriteUserSecret") &&
                       WriteUserValue(subKey, name, REG_BINARY, sealed.data(), static_cast<DWORD>(sealed.size()));
  if (!written) {
    DeleteUserValue(subKey, name);
    debugmsg::Failure("jobprompt::WriteUserSecret", "a secret for the job could not be stored");
  }
  return written;
}

void DeleteUserValue(const std::u16string& subKey, const char16_t* name) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, subKey.c_str(), 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) return;
  RegDeleteValueW(key, name);
  RegCloseKey(key);
}

bool ReadRegistryValue(HKEY root, const char* subKey, const char* name, void* buffer, DWORD* size) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(root, subKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  const LONG status = RegQueryValueExA(key, name, nullptr, nullptr, static_cast<BYTE*>(buffer), size);
  RegCloseKey(key);
  return status == ERROR_SUCCESS;
}

void StripAccelerator(WCHAR* text) {
  if (!text) return;
  std::u16string s = text;
  if (s.find(u"&&") != std::u16string::npos) return;
  const size_t at = s.find(u'&');
  if (at == std::u16string::npos) return;
  std::memmove(text + at, text + at + 1, (s.size() - at) * sizeof(WCHAR));
}

void UpperCase(WCHAR* text) {
  for (; text && *text; ++text)
    if (*text >= u'a' && *text <= u'z') *text = static_cast<WCHAR>(*text - u'a' + u'A');
}

std::u16string LoadText(CApiPrinterData* data, uint32_t id, uint32_t capacity) {
  if (!data || capacity == 0) return {};
  std::u16string text(capacity, u'\0');
  uint8_t form = 0;
  // A text missing in the user's language comes in English; only an empty text is none.
  (void)data->LoadString(id, text.data(), capacity, &form, false);
  text[capacity - 1] = 0;
  text.resize(std::char_traits<char16_t>::length(text.c_str()));
  return text;
}

bool MayAdministerPrinter(CApiPrinterData* data) {
  if (!data || !data->IsWriteAllowed() || !data->GetRegistryPrinterName()) return false;
  std::u16string name = data->GetRegistryPrinterName();
  HANDLE printer = nullptr;
  PRINTER_DEFAULTSW all = {nullptr, nullptr, PRINTER_ALL_ACCESS};
  if (!OpenPrinterW(name.data(), &printer, &all)) return false;
  ClosePrinter(printer);
  return true;
}

LoginFields LoginFieldsOf(const ModelRecord* model) {
  LoginFields f;
  if (!model) return f;
  const uint16_t format = ReadField(model, modelrec::Model::Word258);
  const bool own = ReadField(model, modelrec::Model::Word298) != 0;
  auto set = [&](auto id, auto password) {
    f.idOffset = id.offset;
    f.idSize = sizeof(typename decltype(id)::type);
    f.passwordOffset = password.offset;
    f.passwordSize = sizeof(typename decltype(password)::type);
    f.valid = true;
  };
  if (format != kPromptLoginNumeric && format != kPromptLoginText) return f;
  if (own && format == kPromptLoginText)
    set(SetupField::LoginNameLongest, SetupField::LoginPasswordLong);
  else if (own)
    set(SetupField::LoginNameLongest, SetupField::LoginPasswordShort);
  else if (format == kPromptLoginNumeric)
    set(SetupField::LoginNameShort, SetupField::LoginPasswordShort);
  else
    set(SetupField::LoginNameLong, SetupField::LoginPasswordLong);
  return f;
}

bool WriteClientLogin(CApiPrinterData* data, const char* id, size_t idSize, const char* password, size_t passwordSize) {
  if (!data || !id || !password || idSize == 0 || passwordSize == 0) return false;
  // The text and its terminator, sealed for the user.
  std::string text(password, strnlen(password, passwordSize - 1));
  std::vector<uint8_t> sealed;
  bool written = sealedsecret::Seal(text.c_str(), text.size() + 1, sealedsecret::Scope::kUser,
                                    sealedsecret::Name(kClientPasswordValue), &sealed, "jobprompt::WriteClientLogin") &&
                 data->SetUserValue(kClientPasswordValue, sealed.data(), REG_BINARY, static_cast<uint32_t>(sealed.size()));
  prompttext::Wipe(text.data(), text.size());
  if (!written) {
    data->DeleteUserValue(kClientPasswordValue);
    OutputDebugStringA("jobprompt::WriteClientLogin: the login password could not be stored for the job\n");
    return false;
  }
  return data->SetUserValue("QvUserLoginIDClient", id, REG_BINARY, static_cast<uint32_t>(idSize));
}

}  // namespace jobprompt

using namespace jobprompt;

namespace {

// The message of a user the user-ID list does not know, and whether that user may go on as
// one who administers the printer.
bool RefusedUnlessAdministrator(CApiPrinterData* data, bool textFormat, uint32_t captionId) {
  std::u16string caption = LoadText(data, captionId);
  StripAccelerator(caption.data());
  caption.resize(std::char_traits<char16_t>::length(caption.c_str()));
  const std::u16string message = LoadText(data, textFormat ? 3472 : 3425);
  if (MayAdministerPrinter(data)) return false;
  MessageBoxW(nullptr, message.c_str(), caption.c_str(), MB_OK);
  return true;
}

// False when the login values could not be stored for the job.
bool WriteLoginValues(CApiPrinterData* data, const LoginFields& fields) {
  SetupData* setup = data->GetSetupData();
  if (!setup || !fields.valid) return true;
  const std::u16string key = PromptKey(data, true);
  const char* bytes = reinterpret_cast<const char*>(setup);
  std::u16string id = prompttext::Widen(bytes + fields.idOffset, 0, fields.idSize);
  std::u16string password = prompttext::Widen(bytes + fields.passwordOffset, 0, fields.passwordSize);
  const bool written = WriteUserText(key, u"QvULUserID", id) && WriteUserSecret(key, u"QvULPassword", password);
  prompttext::Wipe(password.data(), password.size() * sizeof(char16_t));
  return written;
}

// A prompt that cancels the job leaves no login or code waiting for a later job.
void ForgetLoginValues(CApiPrinterData* data) {
  const std::u16string key = PromptKey(data, true);
  for (const char16_t* name : {u"QvULUserID", u"QvULPassword", u"QvManageCode"}) DeleteUserValue(key, name);
}

bool IsPromptNtPlatform() {
  OSVERSIONINFOW version{};
  version.dwOSVersionInfoSize = sizeof version;
  return GetVersionExW(&version) && version.dwPlatformId == VER_PLATFORM_WIN32_NT;
}

// A dialog that could not be shown answers as a cancel: the job does not print without the
// answer it needed.
int DialogResult(INT_PTR result, const char* dialog) {
  if (result == IDOK || result == IDCANCEL) return static_cast<int>(result);
  OutputDebugStringA((std::string(dialog) + ": the dialog could not be shown; the job is cancelled\n").c_str());
  return kCancel;
}

}  // namespace

bool CJobPrompt::AutomaticLogin(CApiPrinterData* data, std::u16string* id, std::u16string* password) {
  SetupData* setup = data->GetSetupData();
  const std::u16string user = WindowsUserName().substr(0, 32);
  if (user.empty()) return false;
  CUserIDList list;
  const CUserIDList::Node* node = list.Load(data) ? list.FindByWindowsUser(user.c_str()) : nullptr;
  if (!node) return false;
  const LoginFields fields = LoginFieldsOf(data->GetModelInfo());
  if (!fields.valid) return true;
  char* bytes = reinterpret_cast<char*>(setup);
  std::memset(bytes + fields.idOffset, 0, fields.idSize);
  std::memset(bytes + fields.passwordOffset, 0, fields.passwordSize);
  std::memcpy(bytes + fields.idOffset, node->loginName, strnlen(node->loginName, fields.idSize - 1));
  std::memcpy(bytes + fields.passwordOffset, node->password, strnlen(node->password, fields.passwordSize - 1));
  *id = prompttext::Widen(bytes + fields.idOffset, 0, fields.idSize);
  *password = prompttext::Widen(bytes + fields.passwordOffset, 0, fields.passwordSize);
  return true;
}

int CJobPrompt::PromptUserLogin(CApiPrinterData* data, const DOCINFOW*) {
  SetupData* setup = data ? data->GetSetupData() : nullptr;
  const ModelRecord* model = data ? data->GetModelInfo() : nullptr;
  if (!setup || !model) return kGoOn;
  const bool login = (ReadField(model, modelrec::Model::FlagsE) & modelrec::ModelBit::UserLoginSupported) != 0;
  const bool on = ReadField(setup, SetupField::LoginOn) != 0;
  const uint8_t check = ReadField(setup, SetupField::LoginCheckList);
  const bool ask = ReadField(setup, SetupField::LoginAsk) != 0;
  const bool policyAvailable = ReadField(setup, SetupField::PolicyInstalled) != 0;
  const bool policyOn = ReadField(setup, SetupField::PolicyOn) != 0;
  const bool windowsLogin = policyOn && ReadField(setup, SetupField::PolicyWindowsLogin) != 0;
  const bool textFormat = ReadField(model, modelrec::Model::Word258) == kPromptLoginText;
  const uint32_t flags = ReadField(setup, SetupField::UiFlags);
  std::u16string keptId, keptPassword;
  bool administrator = false;

  // 1. Automatic login: the Windows user's entry of the user-ID list.
  if (login && on && !ask && check == 1 && !windowsLogin) {
    if (AutomaticLogin(data, &keptId, &keptPassword)) {
      const LoginFields fields = LoginFieldsOf(model);
      if (!WriteLoginValues(data, fields)) {
        prompttext::Wipe(keptPassword.data(), keptPassword.size() * sizeof(char16_t));
        ForgetLoginValues(data);
        return kCancel;
      }
      if (fields.valid) {
        const char* bytes = reinterpret_cast<const char*>(setup);
        (void)WriteClientLogin(data, bytes + fields.idOffset, fields.idSize, bytes + fields.passwordOffset,
                               fields.passwordSize);
      }
      if (!(policyAvailable && policyOn)) {
        prompttext::Wipe(keptPassword.data(), keptPassword.size() * sizeof(char16_t));
        return kGoOn;
      }
    } else {
      if (RefusedUnlessAdministrator(data, textFormat, textFormat ? 3445 : 3417)) {
        ForgetLoginValues(data);
        return kCancel;
      }
      administrator = true;
    }
  }

  // 2. Whether the dialog is shown.
  const bool accounting = (flags & SetupUiFlag::JobAccounting) && !ReadField(setup, SetupField::AccountFixedCode);
  bool wanted = accounting || (login && on && (ask || administrator) && !windowsLogin);
  if (login && on && ask && !check && policyAvailable && policyOn) wanted = false;
  bool cancelled = false;
  if (wanted) {
    if (!IsPromptNtPlatform()) return kGoOn;
    if (!ReadField(setup, SetupField::AccountCheckList) && !(flags & SetupUiFlag::AccountCodeTyped) && !on)
      WriteField(setup, SetupField::UiFlags, flags | SetupUiFlag::AccountCodeTyped);
    TemplateModule module(data);
    INT_PTR result = -1;
    if (module.Handle()) {
      if (ReadField(model, modelrec::Model::FlagsC) & modelrec::ModelBit::SecondAccountDialog) {
        CJobAccountDlg2 dialog;
        result = dialog.DoModal(GetDesktopWindow(), module.Handle(), data);
      } else {
        CJobAccountDlg dialog;
        result = dialog.DoModal(GetDesktopWindow(), module.Handle(), data);
      }
    }
    const int answer = DialogResult(result, "CJobAccountDlg");
    if (answer == kCancel) {
      ForgetLoginValues(data);
      return kCancel;
    }
    std::u16string code = prompttext::Widen(FieldText(setup, SetupField::AccountCode), 0,
                                            FieldSize(SetupField::AccountCode));
    const bool stored = WriteLoginValues(data, LoginFieldsOf(model)) && WriteUserSecret(PromptKey(data, true), u"QvManageCode", code);
    prompttext::Wipe(code.data(), code.size() * sizeof(char16_t));
    if (!stored) {
      ForgetLoginValues(data);
      return kCancel;
    }
    if (!(policyAvailable && policyOn)) return answer;
    cancelled = answer == kCancel;
    const LoginFields fields = LoginFieldsOf(model);
    if (login && on && check && fields.valid) {
      const char* bytes = reinterpret_cast<const char*>(setup);
      keptId = prompttext::Widen(bytes + fields.idOffset, 0, fields.idSize);
      prompttext::Wipe(keptPassword.data(), keptPassword.size() * sizeof(char16_t));
      keptPassword = prompttext::Widen(bytes + fields.passwordOffset, 0, fields.passwordSize);
    }
  }
  if (cancelled) {
    prompttext::Wipe(keptPassword.data(), keptPassword.size() * sizeof(char16_t));
    return kCancel;
  }

  // 4. The print policies: the policy manager's, else the user's stored group policies.
  if (policyAvailable && policyOn) {
    const int policy = PolicyManagerLogin(data, keptId, keptPassword);
    prompttext::Wipe(keptPassword.data(), keptPassword.size() * sizeof(char16_t));
    const UINT style = MB_ICONWARNING | MB_SETFOREGROUND | MB_TASKMODAL;
    if (policy == 6 || policy == 0 || policy == 5) {
      MessageBoxW(nullptr, LoadText(data, policy == 6 ? 8541 : 8542).c_str(), u"Policy Manager", style);
      ForgetLoginValues(data);
      return kCancel;
    }
    if (policy == 2) {
      ForgetLoginValues(data);
      return kCancel;
    }
    return kGoOn;
  }
  return RunStoredPolicies(data);
}

int CJobPrompt::RunStoredPolicies(CApiPrinterData* data) {
  ApplyStoredPolicies(data);
  const DriverSettingsRecord* settings = data->GetDriverSettings();
  if (!settings || !(ReadField(settings, SETTINGS_FIELD(PolicyFlags)) & SettingsBit::PrintingRefused)) return kGoOn;
  MessageBoxW(nullptr, LoadText(data, 8541).c_str(), u"Active Directory", MB_ICONWARNING | MB_SETFOREGROUND);
  ForgetLoginValues(data);
  return kCancel;
}

bool CJobPrompt::LoadBoxList(CApiPrinterData* data, std::vector<BoxListNode>* list) {
  return userboxlist::Load(data, list);
}

const BoxListNode* CJobPrompt::FindOwnBox(CApiPrinterData* data, const std::vector<BoxListNode>& list,
                                          const std::u16string& user) {
  const SetupData* setup = data ? data->GetSetupData() : nullptr;
  const bool login = setup && ReadField(setup, SetupField::LoginOn);
  const std::u16string wanted = prompttext::UpperAz(user);
  for (const BoxListNode& node : list)
    if ((login || node.shared) && prompttext::UpperAz(node.ownerName) == wanted) return &node;
  return nullptr;
}

int CJobPrompt::CountOwnBoxes(CApiPrinterData* data, const std::u16string& user, const std::vector<BoxListNode>& list) {
  const SetupData* setup = data ? data->GetSetupData() : nullptr;
  const bool login = setup && ReadField(setup, SetupField::LoginOn);
  const std::u16string wanted = prompttext::UpperAz(user);
  return static_cast<int>(std::count_if(list.begin(), list.end(), [&](const BoxListNode& node) {
    return (login || node.shared) && prompttext::UpperAz(node.ownerName) == wanted;
  }));
}

bool CJobPrompt::HasSharedBox(CApiPrinterData*, const std::vector<BoxListNode>& list) {
  return std::any_of(list.begin(), list.end(), [](const BoxListNode& node) { return node.shared != 0; });
}

int CJobPrompt::PromptUserBox(CApiPrinterData* data, const DOCINFOW*) {
  SetupData* setup = data ? data->GetSetupData() : nullptr;
  const ModelRecord* model = data ? data->GetModelInfo() : nullptr;
  DriverSettingsRecord* settings = data ? data->GetDriverSettings() : nullptr;
  if (!setup || !model || !settings) return kGoOn;
  const bool storage = (ReadField(setup, SetupField::Flags) & SetupFlag::StorageDevice) ||
                       (ReadField(model, modelrec::Model::FlagsA) & modelrec::ModelBit::UserBoxWithoutOption);
  const uint32_t jobStorage = ReadField(settings, SETTINGS_FIELD(JobStorage));
  if (!storage || !(jobStorage & SettingsBit::JobStorageOn)) return kGoOn;
  const bool userBox = (jobStorage & SettingsBit::JobStorageModeMask) == kJobStorageUserBox;
  const uint16_t mode = ReadField(settings, SETTINGS_FIELD(UserBoxMode));
  const bool login = ReadField(setup, SetupField::LoginOn) != 0;
  const bool textFormat = ReadField(model, modelrec::Model::Word258) == kPromptLoginText;
  const std::u16string key = PromptKey(data);
  bool wanted = false;
  std::vector<BoxListNode> list;

  if (userBox && mode == kBoxOwn) {
    const std::u16string user = WindowsUserName().substr(0, 64);
    const BoxListNode* own = nullptr;
    if (!user.empty()) {
      if (!LoadBoxList(data, &list)) settingsmodel::SetUserBoxMode(settings, kBoxAsk);
      else if (CountOwnBoxes(data, user, list) == 1) own = FindOwnBox(data, list, user);
      if (!login && !HasSharedBox(data, list)) settingsmodel::SetUserBoxMode(settings, kBoxAsk);
      if (own && !own->passwordRequired) {
        settingsmodel::SetUserBoxNumber(settings, static_cast<uint16_t>(std::atoi(own->number)));
        char* password = FieldText(settings, SETTINGS_FIELD(UserBoxPassword));
        std::memset(password, 0, sizeof(DriverSettingsFields::UserBoxPassword));
        std::memcpy(password, own->password, strnlen(own->password, sizeof own->password - 1));
        std::u16string wide = prompttext::Widen(password, 0);
        const bool stored = WriteUserSecret(key, u"QvBoxPassword", wide);
        prompttext::Wipe(wide.data(), wide.size() * sizeof(char16_t));
        if (!stored) return kCancel;
        const DWORD number = ReadField(settings, SETTINGS_FIELD(UserBoxNumber));
        WriteUserValue(key, u"QvBoxNumber", REG_DWORD, &number, sizeof number);
        return kGoOn;
      }
      wanted = own != nullptr;
    }
    if (!own && ReadField(settings, SETTINGS_FIELD(UserBoxMode)) != kBoxAsk) {
      if (RefusedUnlessAdministrator(data, textFormat, 3417)) return kCancel;
      wanted = true;
    }
  } else if (userBox && mode == kBoxFromList) {
    if (!LoadBoxList(data, &list) || (!login && !HasSharedBox(data, list)))
      settingsmodel::SetUserBoxMode(settings, kBoxAsk);
  }
  const uint16_t now = ReadField(settings, SETTINGS_FIELD(UserBoxMode));
  if (!wanted && !(userBox && (now == kBoxAsk || now == kBoxFromList))) return kGoOn;
  if (now == kBoxFixed) return kGoOn;
  if (!IsPromptNtPlatform()) return kGoOn;

  TemplateModule module(data);
  INT_PTR result = -1;
  if (module.Handle()) {
    CUserBoxDlg dialog;
    result = dialog.DoModal(GetDesktopWindow(), module.Handle(), data);
    if (dialog.StoreFailed()) result = IDCANCEL;
  }
  // The dialog stores the box after OK; a cancelled job leaves no box password behind.
  const int answer = DialogResult(result, "CUserBoxDlg");
  if (answer == kCancel) {
    DeleteUserValue(key, u"QvBoxPassword");
    DeleteUserValue(key, u"QvBoxNumber");
  }
  return answer;
}

unsigned CJobPrompt::PromptManageCode(HANDLE, CApiPrinterData* data, char* codeBuffer) {
  SetupData* setup = data ? data->GetSetupData() : nullptr;
  const ModelRecord* model = data ? data->GetModelInfo() : nullptr;
  if (!setup || !model) return kGoOn;
  const bool on = ReadField(setup, SetupField::LoginOn) != 0;
  const bool ask = ReadField(setup, SetupField::LoginAsk) != 0;
  const bool textFormat = ReadField(model, modelrec::Model::Word258) == kPromptLoginText;
  bool administrator = false;
  if (on && !ask && ReadField(setup, SetupField::LoginCheckList) == 1) {
    std::u16string id, password;
    if (AutomaticLogin(data, &id, &password)) {
      const bool stored = WriteLoginValues(data, LoginFieldsOf(model));
      prompttext::Wipe(password.data(), password.size() * sizeof(char16_t));
      if (stored) return kGoOn;
      ForgetLoginValues(data);
      return kCancel;
    }
    if (RefusedUnlessAdministrator(data, textFormat, 3417)) return kCancel;
    administrator = true;
  }
  const uint32_t flags = ReadField(setup, SetupField::UiFlags);
  const bool accounting = (flags & SetupUiFlag::JobAccounting) && !ReadField(setup, SetupField::AccountFixedCode);
  if (!accounting && !(on && (ask || administrator))) return kGoOn;
  if (!IsPromptNtPlatform()) return kGoOn;
  if (!ReadField(setup, SetupField::AccountCheckList) && !(flags & SetupUiFlag::AccountCodeTyped) && !on)
    WriteField(setup, SetupField::UiFlags, flags | SetupUiFlag::AccountCodeTyped);
  TemplateModule module(data);
  if (!module.Handle()) return kCancel;
  INT_PTR result;
  if (ReadField(model, modelrec::Model::FlagsC) & modelrec::ModelBit::SecondAccountDialog) {
    CJobAccountDlg2 dialog;
    result = dialog.DoModal(GetForegroundWindow(), module.Handle(), data);
  } else {
    CJobAccountDlg dialog;
    result = dialog.DoModal(GetForegroundWindow(), module.Handle(), data);
  }
  if (codeBuffer && codeBuffer != FieldText(setup, SetupField::AccountCode))
    std::memcpy(codeBuffer, FieldText(setup, SetupField::AccountCode), FieldSize(SetupField::AccountCode));
  return static_cast<unsigned>(DialogResult(result, "CJobAccountDlg"));
}
