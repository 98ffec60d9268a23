// The policy manager at the end of the user-login prompt: the policy-manager library
// (VZPCQX64.dll of the driver directory, loaded for this one step) logs the user in for the
// job, its server's policies go into the settings record's policy block, the printer data's
// rules change the DEVMODE, and the user is asked to accept what they changed.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "JobPrompt.h"
#include "PromptRecordsLayout.h"
#include "PromptText.h"
#include "fsmain/DriverSettingsLayout.h"
#include "fsmain/SettingsModelLocks.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/ModuleFolder.h"
#include "printerdata/SealedSecret.h"
#include "printerdata/SetupDataLayout.h"
#include "qvpolicymgr/ApiQvPolicyMgrDlg.h"
#include "win/dialog.h"

using namespace jobprompt;

namespace {

constexpr char16_t kPolicyLibrary[] = u"VZPCQX64.dll";
constexpr char16_t kLoginCaption[] = u"Policy Manager";
// Setting numbers of the policy library. PolicyManagerLogin writes 21, 8 and 22 before the login
// and writes 13 only when it cannot be read; ApplyServerPolicies reads 11 and 16 after the login.
constexpr int32_t kSettingLanguage = 21;
constexpr int32_t kSettingKeyPath = 8;
constexpr int32_t kSettingFieldLengths = 22;
constexpr int32_t kSettingDontAsk = 13;
constexpr int32_t kSettingUserName = 11;
constexpr int32_t kSettingStoredPassword = 16;
constexpr uint16_t kPolicyLoginText = 1;
constexpr uint32_t kLoginColourClassNoTonerSave = 4;
// Primary language numbers, the low ten bits of a Windows language identifier.
constexpr uint16_t kArabic = 1, kHebrew = 13;

// A policy that cannot be read gives 0, the same as one set to 0. The callers test for 1 or for
// non-zero, except for the pages per sheet, whose value is passed on as it is.
int32_t PolicyValue(CApiQvPolicyMgrDlg* policy, int32_t id) {
  int32_t value = 0, length = sizeof value;
  return policy->GetPolicy(id, &value, &length) ? value : 0;
}

// Looks at the program of the current process, which is the one that loaded this library. If the
// path cannot be had, the buffer stays empty and the answer is false.
bool IsLoginMailProgram() {
  char path[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string lower(path);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  return lower.find("outlook.exe") != std::string::npos || lower.find("msimn.exe") != std::string::npos;
}

UINT MessageStyle(CApiPrinterData* data) {
  // The mask drops the sublanguage: 0x0401 gives 1 (Arabic) and 0x040D gives 13 (Hebrew). Both get
  // right-to-left reading and right alignment.
  const uint16_t primary = data->GetUILanguage() & 0x3FF;
  UINT style = MB_SETFOREGROUND | MB_TASKMODAL;
  if (primary == kArabic || primary == kHebrew) style |= MB_RTLREADING | MB_RIGHT;
  return style;
}

}  // namespace

std::u16string CJobPrompt::GetPolicyKeyPath(CApiPrinterData* data) {
  std::u16string local = data->GetRegistryPrinterName() ? data->GetRegistryPrinterName() : u"";
  // A backslash would split the printer name into several key levels, so "\\srv\Laser" becomes
  // ",,srv,Laser".
  std::replace(local.begin(), local.end(), u'\\', u',');
  const std::u16string key = u"SOFTWARE\\Zembria Orlo\\" + local;
  HKEY opened = nullptr;
  // Besides testing the path, this creates the printer's key when it is absent. If that fails, the
  // connection name is used instead, without such a test.
  if (RegCreateKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &opened, nullptr) ==
      ERROR_SUCCESS) {
    RegCloseKey(opened);
    return u"HKEY_CURRENT_USER\\" + key + u"\\PolicyManager";
  }
  std::u16string connection = data->GetConnectionName() ? data->GetConnectionName() : u"";
  std::replace(connection.begin(), connection.end(), u'\\', u',');
  return u"HKEY_CURRENT_USER\\SOFTWARE\\Zembria Orlo\\" + connection + u"\\PolicyManager";
}

// Each policy goes into the settings record first, and the matching rule then runs on the DEVMODE.
// The rules are handed the DEVMODE alone, so a policy value has to be in the record before its
// rule is called. If one of the four records is missing, nothing is applied.
void CJobPrompt::ApplyServerPolicies(CApiPrinterData* data, CApiQvPolicyMgrDlg* policy) {
  DriverSettingsRecord* r = data->GetDriverSettings();
  SetupData* setup = data->GetSetupData();
  DEVMODEW* devmode = data->GetDevMode();
  const ModelRecord* model = data->GetModelInfo();
  if (!r || !setup || !devmode || !model) return;
  settingsmodel::SetPolicyFlag(r, SettingsBit::PrintingRefused, PolicyValue(policy, 1) == 1);
  const bool mail = IsLoginMailProgram();
  // Outside the two mail programs the limit stays 0, which also switches off the mail conditions
  // further down.
  const int32_t mailLimit = mail ? PolicyValue(policy, 6) : 0;
  settingsmodel::SetPolicyFlag(r, SettingsBit::MailPageLimit, mail && mailLimit != 0);
  const bool colourModel = (ReadField(model, modelrec::Model::FlagsA) & modelrec::ModelBit::ColourDevice) != 0;
  const int32_t colour = PolicyValue(policy, 2);
  // Three separate grounds force monochrome: a device without colour, a mail program with a page
  // limit, or policy 2 equal to 1. A colour device printing from a mail program with limit 5 is
  // therefore forced to monochrome even when policy 2 is 0.
  settingsmodel::SetPolicyFlag(r, SettingsBit::MonochromeForced, !colourModel || (mail && mailLimit != 0) || colour == 1);
  data->ApplyMonochromeRule(devmode);
  const int32_t paper = PolicyValue(policy, 5);
  settingsmodel::ApplyPolicyPaper(r, paper != 0, static_cast<uint16_t>(paper));
  data->ApplyPhotoPaperRule(devmode);
  const int32_t nup = PolicyValue(policy, 8);
  settingsmodel::ApplyPolicyNupPages(r, static_cast<uint32_t>(nup));
  data->ApplyPagesPerSheetRule(devmode);
  const uint8_t pdl = ReadField(setup, SetupField::PdlId);
  bool toner = PolicyValue(policy, 3) == 1;
  // Forced toner save is dropped for a model with the monochrome option unless the PDL is Zpdl or
  // None, and for a colour model of colour class 4, whatever the server says.
  if (((ReadField(model, modelrec::Model::CodeWord) & modelrec::ModelBit::MonochromeOption) && pdl != PdlLanguage::Zpdl &&
       pdl != PdlLanguage::None) ||
      (colourModel && modelrec::ColourClass(model) == kLoginColourClassNoTonerSave))
    toner = false;
  settingsmodel::SetPolicyFlag(r, SettingsBit::TonerSaveForced, toner);
  data->ApplyColorModeRule(devmode);
  const uint32_t flagsA = ReadField(model, modelrec::Model::FlagsA);
  // A built-in unit always counts. An optional one counts only while DeviceFlag is set in
  // SetupData, so a model with the option but a clear flag is treated as having no duplex unit.
  const bool noDuplexUnit = !(flagsA & modelrec::ModelBit::DuplexBuiltIn) &&
                            (!(flagsA & modelrec::ModelBit::DuplexOption) ||
                             !(ReadField(setup, SetupField::Flags) & SetupFlag::DeviceFlag));
  settingsmodel::SetPolicyFlag(r, SettingsBit::DuplexForced, PolicyValue(policy, 4) == 1 && !noDuplexUnit &&
                                                             !(ReadField(model, modelrec::Model::FlagsC) & modelrec::ModelBit::ManualDuplex));
  data->ApplyDuplexRule(devmode);
  if (mail && mailLimit != 0) {
    settingsmodel::SetPolicyFlag(r, SettingsBit::MailPageLimitApplied, true);
    settingsmodel::ApplyMailPageLimit(r, static_cast<uint32_t>(mailLimit));
  }
  // The buffer is as large as the record's field, and the length passed in is in bytes, not
  // characters.
  char16_t user[FieldSize(SETTINGS_FIELD(PolicyUserName)) / sizeof(char16_t)] = {};
  uint32_t length = sizeof user;
  if (policy->GetVzpmSetting(kSettingUserName, user, &length)) {
    // Ends the text even if the library filled the whole buffer.
    user[std::size(user) - 1] = 0;
    settingsmodel::SetPolicyUserName(r, user, sizeof user);
  }
  // As stored (sealed for the user), or the marker when longer than the field
  // (DriverSettingsLayout.h); no stored password leaves the field empty.
  uint8_t* kept = reinterpret_cast<uint8_t*>(FieldText(r, SETTINGS_FIELD(PolicyPassword)));
  // Cleared first, so that a password from an earlier login does not remain when the library has
  // none to give.
  std::memset(kept, 0, FieldSize(SETTINGS_FIELD(PolicyPassword)));
  // Takes the largest stored form and not just the field's size, so that PutOrMark sees the true
  // length and can tell a value that does not fit.
  std::vector<uint8_t> stored(sealedsecret::kLargestStored, 0);
  length = sealedsecret::kLargestStored;
  // The length is set by the library, so it is held to the buffer's size before it is used for
  // reading.
  if (policy->GetVzpmSetting(kSettingStoredPassword, stored.data(), &length))
    sealedsecret::PutOrMark(stored.data(), std::min<size_t>(length, stored.size()), kept,
                            FieldSize(SETTINGS_FIELD(PolicyPassword)));
  sealedsecret::Wipe(stored.data(), stored.size());
}

// Tells the user what the policies changed and settles the answer. These are not prompt answers: 0
// means refused here, while kGoOn is 0 as well, so the value must not be returned as a prompt's
// result without mapping.
int CJobPrompt::ConfirmPolicyChanges(CApiPrinterData* data) {
  const DriverSettingsRecord* r = data->GetDriverSettings();
  const SetupData* setup = data->GetSetupData();
  if (!r || !setup) return 4;
  const uint32_t changes = ReadField(r, SETTINGS_FIELD(PolicyChanges));
  if (changes == 0) return 4;
  std::u16string message = LoadText(data, 8543) + u"\n";
  const struct {
    FieldBit<uint32_t> bit;
    uint32_t string;
  } lines[] = {{SettingsBit::PolicyChangedColour, 8545},
               {SettingsBit::PolicyChangedTonerSave, 8546},
               {SettingsBit::PolicyChangedDuplex, 8547},
               {SettingsBit::PolicyChangedPaper, 8548}};
  for (const auto& line : lines)
    if (changes & line.bit) message += LoadText(data, line.string) + u"\n";
  const uint16_t duplexFlags = ReadField(r, SETTINGS_FIELD(DuplexFlags));
  if (changes & SettingsBit::MailPageLimitApplied) {
    // Works out the limit shown to the user, starting from the low byte of the stored one. With
    // manual duplex and a separator, 11 first becomes 10 and is then halved to 5. The test for a
    // non-zero limit keeps the unsigned value from wrapping below 0.
    uint32_t limit = ReadField(r, SETTINGS_FIELD(PolicyMailPageLimit)) & 0xFF;
    if ((duplexFlags & SettingsBit::ManualDuplex) && (duplexFlags & SettingsBit::DuplexSeparator) && limit) --limit;
    // Halved once, however many of these conditions hold, and rounded down: 7 becomes 3.
    if ((ReadField(r, SETTINGS_FIELD(PolicyFlags)) & SettingsBit::DuplexForced) ||
        (duplexFlags & (SettingsBit::DuplexOn | SettingsBit::ManualDuplex)) ||
        (ReadField(r, SETTINGS_FIELD(OhpInsertFlags)) & SettingsBit::OhpInsertOn))
      limit /= 2;
    message += LoadText(data, 8549) + prompttext::Widen(std::to_string(limit).c_str(), 0) + u"\n";
  }
  if (changes & SettingsBit::PolicyChangedPagesPerSheet)
    message += u"- " + prompttext::Widen(std::to_string(ReadField(r, SETTINGS_FIELD(PolicyNupPages))).c_str(), 0) +
               LoadText(data, 8550) + u"\n";
  message += u"\n";
  // With PolicyNotify set there is no question. Kind 0 takes the changes silently and drops the
  // text built so far; another kind shows it as a notice and then refuses.
  if (ReadField(setup, SetupField::PolicyNotify)) {
    if (ReadField(setup, SetupField::PolicyNotifyKind) == 0) return 3;
    message += LoadText(data, 8542) + u"\n";
    MessageBoxW(nullptr, message.c_str(), kLoginCaption, MB_ICONWARNING | MessageStyle(data));
    return 2;
  }
  message += LoadText(data, 8544) + u"\n";
  return MessageBoxW(nullptr, message.c_str(), kLoginCaption, MB_ICONQUESTION | MB_YESNO | MessageStyle(data)) == IDNO ? 0
                                                                                                                   : 1;
}

// Loads the library, passes its settings, logs in, applies the policies and asks about the
// changes, in that order. The answer stays 5 until a login succeeds, so a missing library, a
// missing GetClass and a failed login all end the same way.
int CJobPrompt::PolicyManagerLogin(CApiPrinterData* data, const std::u16string& id, const std::u16string& password) {
  SetupData* setup = data->GetSetupData();
  const ModelRecord* model = data->GetModelInfo();
  if (!setup || !model) return 5;
  HMODULE library = nullptr;
  CApiQvPolicyMgrDlg* policy = nullptr;
  // The library comes from the driver directory by its own name only.
  if (ReadField(setup, SetupField::PolicyInstalled) && data->GetDriverDirectory()) {
    // The file name is appended without a separator, so the driver directory has to end in a
    // backslash.
    library = modulefolder::LoadFromItsFolder((std::u16string(data->GetDriverDirectory()) + kPolicyLibrary).c_str(),
                                              "PolicyManagerLogin");
    // A library without GetClass leaves policy null; the steps below are skipped, but the library
    // is still freed at the end.
    if (auto getClass = library ? reinterpret_cast<GetPolicyMgrClassFn>(GetProcAddress(library, "GetClass")) : nullptr)
      policy = getClass();
  }
  int answer = 5;
  if (policy) {
    // The language number is a 32-bit setting.
    uint32_t language = data->GetUILanguage();
    // An override in SetupData takes the place of the user-interface language, cut to its low 16
    // bits.
    if (ReadField(setup, SetupField::LanguageOverrideOn))
      language = static_cast<uint16_t>(ReadField(setup, SetupField::LanguageOverride) & 0xFFFF);
    policy->SetVzpmSetting(kSettingLanguage, &language);
    const std::u16string key = GetPolicyKeyPath(data);
    policy->SetVzpmSetting(kSettingKeyPath, key.c_str());
    const uint16_t own = ReadField(model, modelrec::Model::Word298);
    const bool text = ReadField(model, modelrec::Model::Word258) == kPolicyLoginText;
    // The block holds a flag in byte 0 and 16-bit lengths at offsets 2, 4 and 6; the other bytes
    // stay 0. Without a length of the model's own, a text login gives 0, 64, 64, 64. With an own
    // length of 20 and a numeric login it gives 1, 20, 64, 16.
    uint8_t lengths[16] = {};
    lengths[0] = own ? 1 : 0;
    const uint16_t userLength = own ? own : (text ? 64 : 16), secondLength = own ? 64 : userLength,
                   passwordLength = text ? 64 : 16;
    std::memcpy(lengths + 2, &userLength, 2);
    std::memcpy(lengths + 4, &secondLength, 2);
    std::memcpy(lengths + 6, &passwordLength, 2);
    policy->SetVzpmSetting(kSettingFieldLengths, lengths);
    // "DoNotAskAgain" is a 32-bit value both ways.
    uint32_t dontAsk = 0;
    uint32_t size = sizeof dontAsk;
    // A value that is already stored is kept. The default is 1 only when the login is on and
    // neither the list check nor asking is set.
    if (!policy->GetVzpmSetting(kSettingDontAsk, &dontAsk, &size)) {
      const uint32_t value = ReadField(setup, SetupField::LoginOn) && !ReadField(setup, SetupField::LoginCheckList) &&
                                    !ReadField(setup, SetupField::LoginAsk)
                                ? 1
                                : 0;
      policy->SetVzpmSetting(kSettingDontAsk, &value);
    }
    const std::string help = prompttext::Narrow(data->GetHelpFileName() ? data->GetHelpFileName() : u"", 0);
    const char16_t* server = reinterpret_cast<const char16_t*>(FieldText(setup, SetupField::PolicyServer));
    const char16_t* port = reinterpret_cast<const char16_t*>(FieldText(setup, SetupField::PolicyPort));
    bool loggedIn = false;
    if (ReadField(setup, SetupField::PolicyWindowsLogin)) {
      loggedIn = policy->LoginWithWindowsAuth(GetDesktopWindow(), server, port, key.c_str(), help.c_str());
    } else {
      // The login passed in by the caller is used only when the model supports it and both the
      // login and its list check are on. Otherwise the login stored in SetupData is sent.
      const bool typed = (ReadField(model, modelrec::Model::FlagsE) & modelrec::ModelBit::UserLoginSupported) &&
                         ReadField(setup, SetupField::LoginOn) && ReadField(setup, SetupField::LoginCheckList);
      const std::u16string user = typed ? id : reinterpret_cast<const char16_t*>(FieldText(setup, SetupField::LoginNameWide));
      // A copy of its own, which can be wiped after the call; the caller's password is constant
      // and remains the caller's to clear.
      std::u16string secret =
          typed ? password : reinterpret_cast<const char16_t*>(FieldText(setup, SetupField::LoginPasswordWide));
      loggedIn = policy->LoginForJob(GetDesktopWindow(), server, port, user.c_str(), secret.c_str(), key.c_str(), help.c_str());
      prompttext::Wipe(secret.data(), secret.size() * sizeof(char16_t));
    }
    if (loggedIn) {
      ApplyServerPolicies(data, policy);
      const DriverSettingsRecord* r = data->GetDriverSettings();
      // Reads the flag that ApplyServerPolicies has just set, so the order matters. A refusal
      // comes before the changes, and the user is then not asked about them.
      answer = r && (ReadField(r, SETTINGS_FIELD(PolicyFlags)) & SettingsBit::PrintingRefused) ? 6 : ConfirmPolicyChanges(data);
      policy->Reserved11();
    }
    // The object comes from the library's GetClass and its code lies there, so it must be deleted
    // before FreeLibrary unloads that code.
    delete policy;
  }
  if (library) FreeLibrary(library);
  return answer;
}
