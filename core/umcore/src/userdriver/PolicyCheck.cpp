#include <windows.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "fsmain/DriverSettingsLayout.h"
#include "fsmain/SettingsModelLocks.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/ModuleFolder.h"
#include "printerdata/SealedSecret.h"
#include "printerdata/SetupDataLayout.h"
#include "qvpolicymgr/ApiQvPolicyMgrDlg.h"
#include "userdriver/UserDriver.h"

namespace {

#define SETTINGS_FIELD(Member) RECORD_FIELD(DriverSettingsFields, Member)

constexpr size_t kUserIdBytes = sizeof(DriverSettingsFields::PolicyUserName);
constexpr size_t kPasswordBytes = sizeof(DriverSettingsFields::PolicyPassword);

// The stored login password into the settings as the policy manager stores it (sealed for
// the user: DriverSettingsLayout.h), or the marker when it is longer than the field.
bool TakeStoredPassword(CApiQvPolicyMgrDlg* manager, DriverSettingsRecord* settings) {
  std::vector<uint8_t> stored(sealedsecret::kLargestStored, 0);
  uint32_t length = sealedsecret::kLargestStored;
  const bool got = manager->GetVzpmSetting(kPolicySettingStoredPassword, stored.data(), &length);
  if (got)
    sealedsecret::PutOrMark(stored.data(), std::min<size_t>(length, stored.size()),
                            reinterpret_cast<uint8_t*>(settings) + SETTINGS_FIELD(PolicyPassword).offset, kPasswordBytes);
  sealedsecret::Wipe(stored.data(), stored.size());
  return got;
}

std::u16string PolicyText(const WCHAR* text) {
  return text ? std::u16string(reinterpret_cast<const char16_t*>(text)) : std::u16string();
}

// Text of a fixed setup field, up to its terminator or its end.
template <class T>
std::u16string SetupText(const SetupData* setup, TypedField<T> field) {
  const auto* text = reinterpret_cast<const char16_t*>(reinterpret_cast<const uint8_t*>(setup) + field.offset);
  const size_t units = sizeof(T) / sizeof(char16_t);
  return std::u16string(text, std::find(text, text + units, u'\0'));
}

bool IsMailClient() {
  WCHAR path[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  path[MAX_PATH - 1] = 0;
  std::u16string name = PolicyText(path);
  for (char16_t& c : name)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
  return name.find(u"outlook.exe") != std::u16string::npos || name.find(u"msimn.exe") != std::u16string::npos;
}

// The policy-manager module, loaded from the driver directory for one check.
class PolicyModule {
 public:
  explicit PolicyModule(CApiPrinterData* data) {
    const WCHAR* directory = data->GetDriverDirectory();
    if (!directory) return;
    const std::u16string path = PolicyText(directory) + u"VZPCQX64.dll";
    m_module = modulefolder::LoadFromItsFolder(reinterpret_cast<LPCWSTR>(path.c_str()), "PolicyModule");
    if (!m_module) return;
    auto getClass = reinterpret_cast<GetPolicyMgrClassFn>(GetProcAddress(m_module, "GetClass"));
    if (getClass) m_object = getClass();
  }
  ~PolicyModule() {
    delete m_object;
    if (m_module) FreeLibrary(m_module);
  }
  PolicyModule(const PolicyModule&) = delete;
  PolicyModule& operator=(const PolicyModule&) = delete;
  CApiQvPolicyMgrDlg* get() const { return m_object; }

 private:
  HMODULE m_module = nullptr;
  CApiQvPolicyMgrDlg* m_object = nullptr;
};

int32_t Policy(CApiQvPolicyMgrDlg* manager, int32_t id) {
  int32_t value = 0;
  if (!manager->GetPolicy(id, &value, nullptr)) value = 0;
  return value;
}

}  // namespace

bool CUserDriver::RunPolicyCheck(CPrintJob* job) {
  CApiPrinterData* data = job ? job->GetPrinterData() : nullptr;
  DriverSettingsRecord* settings = data ? data->GetDriverSettings() : nullptr;
  if (!settings) return true;
  // The job's own check decides once; a login user ID in the DEVMODE does not, since any
  // application can put one there (in the DEVMODE or through a private escape).
  CJobEntry* entry = FindJobEntry(job);
  if (entry && entry->policyChecked) return !entry->policyRefused;
  SetupData* setup = data->GetSetupData();
  if (!setup || !ReadField(setup, SetupField::PolicyInstalled) || !ReadField(setup, SetupField::PolicyOn))
    return true;

  PolicyModule module(data);
  CApiQvPolicyMgrDlg* manager = module.get();
  if (!manager) return true;

  WCHAR keyPath[512] = {};
  DetectRenderingSide(job, keyPath, 512);
  manager->SetVzpmSetting(kPolicySettingKeyPath, keyPath);
  const uint8_t silent = 1;
  manager->SetVzpmSetting(kPolicySettingSilent, &silent);

  // Stored credentials; the password text stays in this frame and is wiped with it.
  char16_t userId[kUserIdBytes / sizeof(char16_t)] = {};
  uint32_t length = kUserIdBytes;
  manager->GetVzpmSetting(kPolicySettingUserId, userId, &length);
  userId[std::size(userId) - 1] = 0;
  settingsmodel::SetPolicyUserName(settings, userId, sizeof userId);
  char16_t password[kPasswordBytes / sizeof(char16_t)] = {};
  length = kPasswordBytes;
  manager->GetVzpmSetting(kPolicySettingPasswordText, password, &length);
  password[std::size(password) - 1] = 0;
  settingsmodel::ClearPolicyPassword(settings);
  (void)TakeStoredPassword(manager, settings);  // none stored leaves the field empty

  const std::u16string server = SetupText(setup, SetupField::PolicyServer);
  const std::u16string port = SetupText(setup, SetupField::PolicyPort);
  bool loggedIn = false;
  if (ReadField(setup, SetupField::Reserved4172) == 0)
    loggedIn = manager->LoginForJob(GetDesktopWindow(), reinterpret_cast<const WCHAR*>(server.c_str()),
                                    reinterpret_cast<const WCHAR*>(port.c_str()),
                                    reinterpret_cast<const WCHAR*>(userId),
                                    reinterpret_cast<const WCHAR*>(password), keyPath, nullptr);
  else
    loggedIn = manager->LoginWithWindowsAuth(GetDesktopWindow(), reinterpret_cast<const WCHAR*>(server.c_str()),
                                             reinterpret_cast<const WCHAR*>(port.c_str()), keyPath, nullptr);
  volatile char16_t* wipe = password;
  for (size_t i = 0; i < std::size(password); ++i) wipe[i] = 0;
  // The login stores whom it logged in, who may not be the stored user read above (another
  // name typed in the module's dialog, or the first login of the printer): the job carries
  // the user who logged in for it.
  if (loggedIn) {
    std::fill(std::begin(userId), std::end(userId), char16_t{0});
    length = kUserIdBytes;
    if (manager->GetVzpmSetting(kPolicySettingUserId, userId, &length)) {
      userId[std::size(userId) - 1] = 0;
      settingsmodel::SetPolicyUserName(settings, userId, sizeof userId);
    }
    (void)TakeStoredPassword(manager, settings);  // a failed read keeps the field read before the login
  }
  if (entry) {
    entry->policyChecked = true;
    entry->policyRefused = !loggedIn;
  }
  // With the policy manager on, a refused or cancelled login does not print.
  if (!loggedIn) return false;
  ApplyPolicies(job, manager);
  return true;
}

void CUserDriver::ApplyPolicies(CPrintJob* job, CApiQvPolicyMgrDlg* manager) {
  CApiPrinterData* data = job->GetPrinterData();
  DriverSettingsRecord* s = data->GetDriverSettings();
  SetupData* setup = data->GetSetupData();
  const ModelRecord* model = data->GetModelInfo();
  const uint32_t flagsA = modelrec::Value(model, modelrec::Model::FlagsA);
  const uint32_t flagsC = modelrec::Value(model, modelrec::Model::FlagsC);
  const uint32_t codeWord = modelrec::Value(model, modelrec::Model::CodeWord);
  const bool colourModel = flagsA & modelrec::ModelBit::ColourDevice;
  const bool mailClient = IsMailClient();

  // Policy 1 (the manager's "JE.MonoPrint") answering 1 refuses printing; black and white is
  // policy 2's bit below.
  settingsmodel::SetPolicyFlag(s, SettingsBit::PrintingRefused, Policy(manager, kPolicyMonoPrint) == 1);
  int32_t limit = 0;
  if (mailClient) {
    limit = Policy(manager, kPolicyNumberOfPagesAndBWPrinting);
    settingsmodel::SetPolicyFlag(s, SettingsBit::MailPageLimit, limit != 0);
  }
  const int32_t fullColour = Policy(manager, kPolicyFullColorPrint);
  settingsmodel::SetPolicyFlag(s, SettingsBit::MonochromeForced,
                               !colourModel || ReadBit(s, SettingsBit::MailPageLimit) || fullColour == 1);
  ApplyPolicyToDevMode(data, SettingsBit::MonochromeForced);

  const int32_t paper = Policy(manager, kPolicySetA3ToA4Printing);
  settingsmodel::ApplyPolicyPaper(s, paper != 0, static_cast<uint16_t>(paper));
  ApplyPolicyToDevMode(data, SettingsBit::PaperForced);

  settingsmodel::ApplyPolicyNupPages(s, static_cast<uint32_t>(Policy(manager, kPolicyMultiplePagePerSheetRestriction)));
  ApplyPolicyToDevMode(data, SettingsBit::PagesPerSheetForced);

  const uint8_t language = ReadField(setup, SetupField::PdlId);
  bool tonerSave = Policy(manager, kPolicyDimPrintRestriction) == 1;
  if ((codeWord & modelrec::ModelBit::MonochromeOption) && language != PdlLanguage::Zpdl && language != PdlLanguage::None) tonerSave = false;
  if (colourModel && modelrec::ColourClass(model) == 4) tonerSave = false;
  if (data->IsGenericDriver() && colourModel && !CanApplyTonerSave(data)) tonerSave = false;
  settingsmodel::SetPolicyFlag(s, SettingsBit::TonerSaveForced, tonerSave);
  ApplyPolicyToDevMode(data, SettingsBit::TonerSaveForced);

  bool duplex = Policy(manager, kPolicyDuplexRestriction) == 1;
  const bool duplexInstalled = (flagsA & modelrec::ModelBit::DuplexBuiltIn) ||
                               ((flagsA & modelrec::ModelBit::DuplexOption) && (ReadField(setup, SetupField::Flags) & SetupFlag::DeviceFlag));
  if (!duplexInstalled || (flagsC & modelrec::ModelBit::ManualDuplex)) duplex = false;
  settingsmodel::SetPolicyFlag(s, SettingsBit::DuplexForced, duplex);
  ApplyPolicyToDevMode(data, SettingsBit::DuplexForced);

  if (mailClient && ReadBit(s, SettingsBit::MailPageLimit)) {
    settingsmodel::SetPolicyFlag(s, SettingsBit::MailPageLimitApplied, true);
    settingsmodel::ApplyMailPageLimit(s, static_cast<uint16_t>(limit));
  }
  manager->Reserved11();
}

// Each policy imposes itself on the job's current DEVMODE through the printer data's rule of
// the same meaning; a rule acts only when its bit of the policy flag word is set.
void CUserDriver::ApplyPolicyToDevMode(CApiPrinterData* data, uint32_t policyBit) {
  DEVMODEW* devmode = data->GetDevMode();
  if (!devmode) return;
  switch (policyBit) {
    case SettingsBit::MonochromeForced: data->ApplyMonochromeRule(devmode); break;
    case SettingsBit::PaperForced: data->ApplyPhotoPaperRule(devmode); break;
    case SettingsBit::PagesPerSheetForced: data->ApplyPagesPerSheetRule(devmode); break;
    case SettingsBit::TonerSaveForced: data->ApplyColorModeRule(devmode); break;
    case SettingsBit::DuplexForced: data->ApplyDuplexRule(devmode); break;
    default: break;
  }
}

// Toner saving reaches a colour model's output only where the model describes toner-save
// levels; monochrome output can always be dimmed.
bool CUserDriver::CanApplyTonerSave(CApiPrinterData* data) {
  const DriverSettingsRecord* s = data->GetDriverSettings();
  const ModelRecord* model = data->GetModelInfo();
  if (!s || !model) return false;
  constexpr uint16_t kMonochrome = 2;
  return (ReadField(s, SETTINGS_FIELD(ColorMode)) & 0x7) == kMonochrome ||
         modelrec::Value(model, modelrec::Model::DimPrintLevels) != 0;
}

bool CUserDriver::DetectRenderingSide(CPrintJob* job, WCHAR* keyPath, uint32_t size) {
  if (!keyPath || size == 0) return false;
  keyPath[0] = 0;
  CApiPrinterData* data = job ? job->GetPrinterData() : nullptr;
  if (!data || !data->GetRegistryPrinterName()) return false;
  const std::u16string name = PolicyText(data->GetRegistryPrinterName());
  std::u16string connection = name;

  const bool csr = name.find(u"\\\\CSR|") != std::u16string::npos;
  if (csr || name.find(u"\\\\SSR|") != std::u16string::npos) {
    uint32_t needed = 0;
    data->GetPrinterInfo(2, nullptr, 0, &needed);
    if (needed < sizeof(PRINTER_INFO_2W)) return false;
    std::vector<BYTE> buffer(needed);
    if (!data->GetPrinterInfo(2, buffer.data(), needed, &needed)) return false;
    const std::u16string server = PolicyText(reinterpret_cast<const PRINTER_INFO_2W*>(buffer.data())->pServerName);
    const size_t brace = name.find(u'{');
    if (server.size() > 6 && brace != std::u16string::npos) {
      const std::u16string provider =
          csr ? u"Client Side Rendering Print Provider" : u"Server Side Rendering Print Provider";
      const std::u16string host = server.substr(6);
      const std::u16string key = u"Software\\Microsoft\\Windows NT\\CurrentVersion\\Print\\Providers\\" + provider +
                                 u"\\Servers\\" + host + u"\\Printers\\" + name.substr(brace) + u"\\DsSpooler";
      HKEY opened = nullptr;
      if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, reinterpret_cast<LPCWSTR>(key.c_str()), 0, KEY_QUERY_VALUE, &opened) ==
          ERROR_SUCCESS) {
        char16_t printer[260] = {};
        DWORD bytes = sizeof printer - sizeof(char16_t);
        if (RegQueryValueExW(opened, u"printerName", nullptr, nullptr, reinterpret_cast<BYTE*>(printer), &bytes) ==
            ERROR_SUCCESS) {
          printer[std::min<size_t>(bytes / sizeof(char16_t), 259)] = 0;
          const std::u16string text = u"\\\\" + host + u"\\" + printer;
          if (text.size() < 260) connection = text;
        }
        RegCloseKey(opened);
      }
    }
  }

  std::u16string local = ResolveLocalPrinterName(data, connection);
  std::replace(local.begin(), local.end(), u'\\', u',');
  const std::u16string key = u"SOFTWARE\\Zembria Orlo\\" + local;
  HKEY created = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, reinterpret_cast<LPCWSTR>(key.c_str()), 0, nullptr, REG_OPTION_NON_VOLATILE,
                      KEY_ALL_ACCESS, nullptr, &created, nullptr) == ERROR_SUCCESS)
    RegCloseKey(created);
  const std::u16string path = u"HKEY_CURRENT_USER\\" + key + u"\\PolicyManager";
  if (path.size() >= size) return false;
  std::copy_n(path.c_str(), path.size() + 1, reinterpret_cast<char16_t*>(keyPath));
  return true;
}

// The local name of a connection, as the printer data finds it through the printer's port
// (a connection reached over a network port becomes its key name on this computer).
std::u16string CUserDriver::ResolveLocalPrinterName(CApiPrinterData* data, const std::u16string& name) {
  char narrow[2 * MAX_PATH] = {};
  WCHAR wide[2 * MAX_PATH] = {};
  if (name.size() >= MAX_PATH) return name;
  data->ToNarrow(narrow, reinterpret_cast<const WCHAR*>(name.c_str()), false);
  data->ToWide(wide, data->ToPrinterKeyName(narrow), false);
  return PolicyText(wide);
}
