// The policy-manager login values (ZLOGINID and ZLOGINPWD of a printer governed by the policy
// manager, VZPMLOGINID), the prepared user login values and the policy manager's key path.
// The policy client "VZPCQX64.dll" is loaded from the driver directory for one call and
// released before the call returns.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "jobcontrol/ClientText.h"
#include "jobcontrol/IdentityText.h"
#include "jobcontrol/JobView.h"
#include "jobcontrol/LoginFields.h"
#include "jobcontrol/PDLInit.h"
#include "jobcontrol/PjlValue.h"
#include "printerdata/ModuleFolder.h"
#include "printerdata/SealedSecret.h"
#include "printerdata/StoredStringCipher.h"
#include "qvpolicymgr/ApiQvPolicyMgrDlg.h"

namespace {

using jobview::Put;

constexpr char16_t kPolicyModule[] = u"VZPCQX64.dll";
constexpr uint32_t kPolicyPasswordBytes = 130;
constexpr size_t kPolicyClientIdBytes = 322;
constexpr size_t kPolicyLoginClientBytes = 655;
constexpr uint32_t kWinlogonTextBytes = 260;
constexpr uint32_t kPolicyFamily = 2;
// The longest stored login password the policy manager gives back, in UTF-16 units.
constexpr size_t kLongestPolicyPassword = 260;

CApiQvPolicyMgrDlg* Manager(void* object) { return static_cast<CApiQvPolicyMgrDlg*>(object); }

// Model family 2 with model number 18 or 21 keeps the password in the policy client.
bool PasswordFromPolicyClient(const jobview::JobView& view) {
  namespace B = modelrec::ModelBit;
  const uint32_t flagsB = view.ModelField(modelrec::Model::FlagsB);
  if (((flagsB >> B::KindShift) & B::KindMask) != kPolicyFamily) return false;
  const uint32_t number = (view.ModelField(modelrec::Model::FlagsC) & B::SubKindAt250) ? modelrec::Value(view.Model(), modelrec::Model::SubKind)
                                                                 : (flagsB >> B::SubKindShift) & B::SubKindMask;
  return number == 18 || number == 21;
}

// A printer name as the last part of a per-user key: resolved to its local name, backslashes
// as commas.
std::u16string UserKeyName(CApiPrinterData* data, const WCHAR* printer) {
  if (!printer || !*printer) return {};
  const size_t units = std::char_traits<char16_t>::length(printer);
  std::string narrow(units * 2 + 1, '\0');
  data->ToNarrow(narrow.data(), printer, false);
  std::u16string wide(narrow.size() + 1, u'\0');
  data->ToWide(wide.data(), data->ToPrinterKeyName(narrow.data()), false);
  wide.resize(std::char_traits<char16_t>::length(wide.c_str()));
  std::replace(wide.begin(), wide.end(), u'\\', u',');
  return wide;
}

bool OpenOrCreateUserKey(const std::u16string& path) {
  HKEY key = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr,
                      &key, nullptr) != ERROR_SUCCESS)
    return false;
  RegCloseKey(key);
  return true;
}

}  // namespace

std::u16string CPDLInit::GetPolicyKeyPath(CApiPrintJob* job) {
  CApiPrinterData* data = job ? job->GetPrinterData() : nullptr;
  if (!data) return {};
  const std::u16string base = u"SOFTWARE\\Zembria Orlo\\";
  std::u16string path = base + UserKeyName(data, data->GetRegistryPrinterName());
  if (!OpenOrCreateUserKey(path)) {
    const WCHAR* connection = data->GetConnectionName();
    const WCHAR* registry = data->GetRegistryPrinterName();
    if (connection && (!registry || std::u16string(connection) != registry)) {
      path = base + UserKeyName(data, connection);
      OpenOrCreateUserKey(path);
    }
  }
  return u"HKEY_CURRENT_USER\\" + path + u"\\PolicyManager";
}

namespace {

// Loads the policy client and makes its object when the printer has it installed. The caller
// releases both with ReleasePolicyClient.
void LoadPolicyClient(const jobview::JobView& view, HMODULE* module, void** manager) {
  if (!view.Setup(SetupField::PolicyInstalled) || !view.Data()) return;
  const WCHAR* directory = view.Data()->GetDriverDirectory();
  if (!directory) return;
  const std::u16string path = std::u16string(directory) + kPolicyModule;
  *module = modulefolder::LoadFromItsFolder(path.c_str(), "LoadPolicyClient");
  if (!*module) return;
  auto getClass = reinterpret_cast<GetPolicyMgrClassFn>(GetProcAddress(*module, "GetClass"));
  if (getClass) *manager = getClass();
}

// The policy manager's login password that the settings carry (DriverSettingsLayout.h): a
// blob sealed for the job's user, the marker of one too long for the field (the user's policy
// key is read), or an older installation's stored-string cipher form. A blob that does not
// open gives the empty text.
std::string StoredPolicyPassword(const uint8_t* field, size_t size, CPDLInit* self, CApiPrintJob* job,
                                 CApiQvPolicyMgrDlg* manager) {
  std::string password;
  if (sealedsecret::IsElsewhereMarker(field, size)) {
    const std::u16string keyPath = self->GetPolicyKeyPath(job);
    manager->SetVzpmSetting(kPolicySettingKeyPath, keyPath.c_str());
    std::vector<WCHAR> wide(kLongestPolicyPassword + 1, 0);
    uint32_t length = static_cast<uint32_t>(kLongestPolicyPassword * sizeof(WCHAR));
    if (manager->GetVzpmSetting(kPolicySettingLoginPassword, wide.data(), &length))
      password = identity::WideToAnsi(wide.data(), kLongestPolicyPassword);
    identity::Wipe(wide.data(), wide.size() * sizeof(WCHAR));
  } else if (sealedsecret::IsSealed(field, size)) {
    // The sealed bytes are the text in the ANSI code page and its terminator.
    std::vector<uint8_t> plain;
    if (sealedsecret::OpenInField(field, size, sealedsecret::Name(kPolicyPasswordValue), &plain,
                                  "CPDLInit::WritePolicyLoginCredentials"))
      password.assign(reinterpret_cast<const char*>(plain.data()), strnlen(reinterpret_cast<const char*>(plain.data()), plain.size()));
    sealedsecret::Wipe(plain.data(), plain.size());
  } else if (CStoredStringCipher::IsSet(field, static_cast<int>(size))) {
    std::vector<char> text(size + 1, 0);
    if (CStoredStringCipher().Decode(text.data(), field, static_cast<int>(size)) < 0) text[0] = 0;
    password = text.data();
    identity::Wipe(text.data(), text.size());
  }
  return password;
}

void ReleasePolicyClient(HMODULE* module, void** manager) {
  delete Manager(*manager);
  *manager = nullptr;
  if (*module) FreeLibrary(*module);
  *module = nullptr;
}

}  // namespace

void CPDLInit::WritePolicyLoginCredentials(CApiPrintJob* job) {
  const jobview::JobView view(job);
  LoadPolicyClient(view, &policyModule, &policyManager);
  if (!policyManager || !view.Setup(SetupField::PolicyOn)) {
    ReleasePolicyClient(&policyModule, &policyManager);
    return;
  }
  char16_t wideId[sizeof(DriverSettingsFields::PolicyUserName) / sizeof(char16_t)] = {};
  if (view.HasSettings()) {
    const DriverSettingsRecord* settings = view.Data()->GetDriverSettings();
    std::memcpy(wideId, FieldText(settings, SETTINGS_FIELD(PolicyUserName)), sizeof wideId);
  }
  std::string id = identity::AnsiToUtf8(identity::WideToAnsi(wideId, std::size(wideId)));

  std::string password;
  if (PasswordFromPolicyClient(view)) {
    const std::u16string keyPath = GetPolicyKeyPath(job);
    Manager(policyManager)->SetVzpmSetting(kPolicySettingKeyPath, keyPath.c_str());
    WCHAR wide[kPolicyPasswordBytes / sizeof(WCHAR) + 1] = {};
    uint32_t length = kPolicyPasswordBytes;
    if (Manager(policyManager)->GetVzpmSetting(kPolicySettingPasswordText, wide, &length))
      password = identity::WideToAnsi(wide, kPolicyPasswordBytes / sizeof(WCHAR));
    identity::Wipe(wide, sizeof wide);
  } else if (view.HasSettings()) {
    uint8_t field[kPolicyPasswordBytes];
    std::memcpy(field, FieldText(view.Data()->GetDriverSettings(), SETTINGS_FIELD(PolicyPassword)), sizeof field);
    password = StoredPolicyPassword(field, sizeof field, this, job, Manager(policyManager));
    identity::Wipe(field, sizeof field);
  }
  pjl::WriteEscapedLine(job, "@PJL SET ZLOGINID=\"", id);
  pjl::WriteEscapedLine(job, "@PJL SET ZLOGINPWD=\"", password, GetACP());
  identity::Wipe(password);
  ReleasePolicyClient(&policyModule, &policyManager);
}

void CPDLInit::WritePolicyManagerLogin(CApiPrintJob* job) {
  const jobview::JobView view(job);
  LoadPolicyClient(view, &policyModule, &policyManager);
  if (!policyManager || !view.Setup(SetupField::PolicyOn)) {
    ReleasePolicyClient(&policyModule, &policyManager);
    return;
  }
  std::string value;
  if (view.Setup(SetupField::LoginOn)) {
    // The prepared id is a whole quoted value with its line end; when none was prepared the
    // line still gets an empty value and its end, never a bare prefix.
    value.assign(loginIdValue, strnlen(loginIdValue, sizeof loginIdValue));
    if (value.empty()) value = "\"\"\r\n";
  } else {
    std::string client;
    std::u16string stored;
    if (TakePolicyClientFlag(job)) {
      identity::ReadClientText(this, "QvVzpmIDClient", kPolicyClientIdBytes, job, &client);
    } else if (view.Data()) {
      const SetupData* setup = view.Data()->GetSetupData();
      if (setup) {
        const auto* name = reinterpret_cast<const char16_t*>(FieldText(setup, SetupField::LoginNameWide));
        stored.assign(name, std::find(name, name + sizeof(char16_t[322]) / sizeof(char16_t), u'\0'));
      }
    }
    std::string text = !client.empty() ? client : identity::WideToAnsi(stored.c_str(), stored.size());
    if (client.empty() && stored.empty() && job) {
      char user[kWinlogonTextBytes + 1] = {};
      char domain[kWinlogonTextBytes + 1] = {};
      uint32_t size = kWinlogonTextBytes;
      const char* winlogon = "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Winlogon";
      job->ReadRegistryValueA(HKEY_LOCAL_MACHINE, winlogon, "DefaultUserName", user, &size);
      size = kWinlogonTextBytes;
      job->ReadRegistryValueA(HKEY_LOCAL_MACHINE, winlogon, "DefaultDomainName", domain, &size);
      text = std::string(user) + "@" + domain;
    }
    value = '"';
    value += pjl::QuotedValueText(text);
    value += "\"\r\n";
  }
  Put(job, "@PJL SET VZPMLOGINID=");
  Put(job, value);
  ReleasePolicyClient(&policyModule, &policyManager);
}

namespace {

// The text as a quoted value ("...", CR LF) in UTF-8 and escaped, when it fits the member of
// `room` bytes with its terminator; a longer one leaves the member empty, since a cut value
// would be a different id or password.
void Prepare(const std::string& text, char* member, size_t room) {
  std::memset(member, 0, room);
  std::string utf8 = identity::AnsiToUtf8(text);
  std::string value = "\"";
  value += pjl::EscapedValueText(utf8);
  value += "\"\r\n";
  if (value.size() < room) std::memcpy(member, value.data(), value.size());
  identity::Wipe(utf8);
  identity::Wipe(value);
}

}  // namespace

void CPDLInit::PrepareUserLoginValues(CApiPrintJob* job) {
  const jobview::JobView view(job);
  if (!view.Setup(SetupField::LoginOn)) return;
  const bool client = TakeUserLoginClientFlag(job);
  std::string id;
  const bool namesId = identity::HasLoginKind(view) || modelrec::Value(view.Model(), modelrec::Model::Word298);
  if (namesId && !(client && identity::ReadClientText(this, "QvUserLoginIDClient", kPolicyLoginClientBytes, job, &id)))
    id = identity::StoredLoginId(view);
  Prepare(id, loginIdValue, sizeof loginIdValue);
  std::string password;
  if (namesId &&
      !(client && identity::ReadClientPassword(this, "QvUserLoginPassClient", kPolicyLoginClientBytes, job, &password)))
    password = identity::StoredLoginPassword(view);
  // A prompt's password serves one job; the client settings' own login (the specific login
  // taken through the client switch) stays.
  if (!client || view.Setup(SetupField::LoginCheckList) || view.Setup(SetupField::LoginAsk))
    DeleteClientValue("QvUserLoginPassClient", job);
  Prepare(password, loginPasswordValue, sizeof loginPasswordValue);
  identity::Wipe(password);
}
