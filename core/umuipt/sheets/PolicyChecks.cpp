#include "PolicyChecks.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "fsmain/DriverSettingsLayout.h"
#include "fsmain/SettingsModelLocks.h"
#include "printerdata/DevModeLayout.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/ModuleFolder.h"
#include "printerdata/PrinterData.h"
#include "printerdata/SealedSecret.h"
#include "printerdata/SetupDataLayout.h"
#include "qvpolicymgr/ApiQvPolicyMgrDlg.h"
#include "win/window.h"

namespace {

namespace MB = modelrec::ModelBit;

// Elements of the settings record's GroupPolicyMarkers: what the user's policy forces.
constexpr size_t kMarkDuplex = SettingsBit::GroupMarkerDuplex, kMarkTonerSave = SettingsBit::GroupMarkerTonerSave,
                 kMarkMonochrome = SettingsBit::GroupMarkerMonochrome;
constexpr DWORD kAbsent = 2;  // a policy value that is not there

// Policy-manager settings and answers used here.
constexpr int32_t kSettingLanguage = 21;
constexpr int32_t kSettingLoginFields = 22;
constexpr int32_t kSettingSilentPrompt = 13;
constexpr int32_t kPolicyPrint = 1;
constexpr int32_t kPolicyColour = 2;
constexpr int32_t kPolicyTonerSave = 3;
constexpr int32_t kPolicyDuplex = 4;
constexpr int32_t kPolicyPaper = 5;
constexpr int32_t kPolicyQuickPrint = 7;
constexpr int32_t kPolicyPagesPerSheet = 8;
constexpr uint32_t kQuickPrintLockedLayout = 2;


BYTE* SettingsOf(DEVMODEW* dm) { return reinterpret_cast<BYTE*>(dm) + dm->dmSize; }

void SetPolicyBit(BYTE* r, FieldBit<uint32_t> bit, bool on) { settingsmodel::SetPolicyFlag(r, bit, on); }

void SetMarker(BYTE* r, size_t marker, uint8_t value) { settingsmodel::SetGroupPolicyMarker(r, marker, value); }

void SetTabLayout(SetupData* setup, uint32_t layout) {
  const uint32_t v = ReadField(setup, SetupField::UiFlags);
  WriteField(setup, SetupField::UiFlags,
             (v & ~SetupUiFlag::TabLayoutMask) | (layout << SetupUiFlag::TabLayoutShift));
}

bool IsColourModel(const ModelRecord* model) { return model && ReadBit(model, MB::ColourDevice); }

// Toner save cannot be forced on these models (bit 5 and, for the user policy, its marker).
void TonerSaveLimits(CPrinterData* pd, SetupData* setup, BYTE* r, bool userPolicy) {
  const ModelRecord* model = pd->GetModelInfo();
  if (!model) return;
  const uint8_t pdl = ReadField(setup, SetupField::PdlId);
  bool drop = (ReadBit(model, MB::MonochromeOption) && pdl != PdlLanguage::Zpdl && pdl != PdlLanguage::None) ||
              (IsColourModel(model) && modelrec::ColourClass(model) == 4);
  if (drop) SetPolicyBit(r, SettingsBit::TonerSaveForced, false);
  if (drop && userPolicy) SetMarker(r, kMarkTonerSave, 0);
  if (ReadBit(r, SettingsBit::TonerSaveForced)) {
    WriteField(setup, SetupField::UiFlags, ReadField(setup, SetupField::UiFlags) & ~SetupUiFlag::LockSecurityEnable.mask);
    WriteField(setup, SetupField::LockItems, ReadField(setup, SetupField::LockItems) & ~kLockItemSecurity);
  }
}

void DuplexLimits(CPrinterData* pd, SetupData* setup, BYTE* r, bool userPolicy) {
  const ModelRecord* model = pd->GetModelInfo();
  if (!model) return;
  const bool builtIn = ReadBit(model, MB::DuplexBuiltIn), option = ReadBit(model, MB::DuplexOption);
  if ((!builtIn && !option) || (!builtIn && !ReadBit(setup, SetupFlag::DeviceFlag)) || ReadBit(model, MB::ManualDuplex)) {
    SetPolicyBit(r, SettingsBit::DuplexForced, false);
    if (userPolicy) SetMarker(r, kMarkDuplex, 0);
  }
}

DWORD ReadPolicy(CPrinterData* pd, const WCHAR* keyPath, const WCHAR* name, DWORD absent) {
  DWORD value = absent, size = sizeof value;
  if (!keyPath || !*keyPath || !pd->ReadPolicyValue(HKEY_CURRENT_USER, keyPath, name, &value, &size) ||
      size != sizeof value)
    return absent;
  return value;
}

void ApplyPolicyManagerPolicies(CPrinterData* pd, CApiQvPolicyMgrDlg* policy, SetupData* setup, DEVMODEW* pdmIn) {
  BYTE* r = SettingsOf(pdmIn);
  const ModelRecord* model = pd->GetModelInfo();
  auto get = [&](int32_t id) {
    int32_t value = 0, length = sizeof value;
    return policy->GetPolicy(id, &value, &length) ? value : 0;
  };
  int32_t v = get(kPolicyPrint);
  WriteField(setup, SetupField::PolicyValue, v == 1 ? 1 : 0);
  SetPolicyBit(r, SettingsBit::PrintingRefused, v == 1);
  v = get(kPolicyColour);
  SetPolicyBit(r, SettingsBit::MonochromeForced, IsColourModel(model) ? v == 1 : true);
  pd->ApplyMonochromeRule(pdmIn);
  v = get(kPolicyPaper);
  settingsmodel::ApplyPolicyPaper(r, v != 0, static_cast<uint16_t>(v));
  pd->ApplyPhotoPaperRule(pdmIn);
  v = get(kPolicyQuickPrint);
  SetPolicyBit(r, SettingsBit::QuickPrintTabOnly, v == 1);
  if (v == 1) SetTabLayout(setup, kQuickPrintLockedLayout);
  v = get(kPolicyPagesPerSheet);
  settingsmodel::ApplyPolicyNupPages(r, static_cast<uint32_t>(v));
  pd->ApplyPagesPerSheetRule(pdmIn);
  v = get(kPolicyTonerSave);
  SetPolicyBit(r, SettingsBit::TonerSaveForced, v == 1);
  TonerSaveLimits(pd, setup, r, false);
  pd->ApplyColorModeRule(pdmIn);
  v = get(kPolicyDuplex);
  SetPolicyBit(r, SettingsBit::DuplexForced, v == 1);
  DuplexLimits(pd, setup, r, false);
  pd->ApplyDuplexRule(pdmIn);
  WCHAR user[322] = {};
  uint32_t length = sizeof user;
  if (policy->GetVzpmSetting(kPolicySettingUserId, user, &length)) {
    user[321] = 0;
    settingsmodel::SetPolicyUserName(r, user, sizeof user);
  }
  // The stored login password as the policy manager stores it, sealed for the user, or the
  // marker when it is longer than the field (DriverSettingsLayout.h).
  uint8_t* password = FieldBytes(r, SETTINGS_FIELD(PolicyPassword));
  std::memset(password, 0, sizeof(DriverSettingsFields{}.PolicyPassword));
  std::vector<uint8_t> stored(sealedsecret::kLargestStored, 0);
  length = sealedsecret::kLargestStored;
  if (policy->GetVzpmSetting(kPolicySettingStoredPassword, stored.data(), &length))
    sealedsecret::PutOrMark(stored.data(), std::min<size_t>(length, stored.size()), password,
                            sizeof(DriverSettingsFields{}.PolicyPassword));
  sealedsecret::Wipe(stored.data(), stored.size());
}

std::u16string KeyNameOf(const WCHAR* printer) {
  std::u16string name = printer ? printer : u"";
  for (char16_t& c : name)
    if (c == u'\\') c = u',';
  return u"SOFTWARE\\Zembria Orlo\\" + name;
}

}  // namespace

void WritePolicyUserKey(CPrinterData* pd, WCHAR* out, size_t capacity) {
  // The printer's name is kept wide, so that names outside Latin-1 do not share one key.
  std::u16string key = KeyNameOf(pd->GetRegistryPrinterName());
  HKEY h = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &h, nullptr) ==
      ERROR_SUCCESS)
    RegCloseKey(h);
  const std::u16string path = u"HKEY_CURRENT_USER\\" + key + u"\\PolicyManager";
  const size_t n = std::min(path.size(), capacity - 1);
  std::memcpy(out, path.c_str(), n * sizeof(WCHAR));
  out[n] = 0;
}

bool ShowPolicyPrompt(CPrinterData* pd, DEVMODEW* pdmIn) {
  if (!pd || !pdmIn || pdmIn->dmDriverExtra != devmode::kPrivateSize) return false;
  SetupData* setup = pd->GetSetupData();
  if (!setup || !ReadField(setup, SetupField::PolicyInstalled)) return false;
  const std::u16string path = std::u16string(pd->GetDriverDirectory()) + u"VZPCQX64.dll";
  HMODULE library = modulefolder::LoadFromItsFolder(path.c_str(), "ShowPolicyPrompt");
  auto getClass = library ? reinterpret_cast<GetPolicyMgrClassFn>(GetProcAddress(library, "GetClass")) : nullptr;
  CApiQvPolicyMgrDlg* policy = getClass ? getClass() : nullptr;
  bool loggedIn = false;
  if (policy) {
    // The language number is a 32-bit setting.
    const uint32_t language = ReadField(setup, SetupField::LanguageOverrideOn)
                                  ? static_cast<uint16_t>(ReadField(setup, SetupField::LanguageOverride))
                                  : pd->GetUILanguage();
    policy->SetVzpmSetting(kSettingLanguage, &language);
    WCHAR key[MAX_PATH + 64] = {};
    WritePolicyUserKey(pd, key, std::size(key));
    policy->SetVzpmSetting(kPolicySettingKeyPath, key);
    const ModelRecord* model = pd->GetModelInfo();
    PolicyLengthRecord fields{};
    const uint16_t w298 = model ? ReadField(model, modelrec::Model::Word298) : 0;
    const uint16_t w258 = model ? ReadField(model, modelrec::Model::Word258) : 0;
    if (w298 > 0) {
      fields.upnFlag = 1;
      fields.upnMaximum = w298;
      fields.nameMaximum = 64;
    } else {
      fields.upnMaximum = fields.nameMaximum = w258 == 1 ? 64 : 16;
    }
    fields.passwordMaximum = w258 == 1 ? 64 : 16;
    policy->SetVzpmSetting(kSettingLoginFields, &fields);
    uint32_t silent = 0, length = sizeof silent;
    if (!policy->GetVzpmSetting(kSettingSilentPrompt, &silent, &length)) {
      const uint32_t zero = 0;
      policy->SetVzpmSetting(kSettingSilentPrompt, &zero);
    }
    char help[MAX_PATH] = {};
    pd->SelectHelpFiles(help);
    auto text = [&](TypedField<char16_t[322]> f) { return reinterpret_cast<const WCHAR*>(FieldBytes(setup, f)); };
    const auto* server = reinterpret_cast<const WCHAR*>(FieldBytes(setup, SetupField::PolicyServer));
    const auto* port = reinterpret_cast<const WCHAR*>(FieldBytes(setup, SetupField::PolicyPort));
    const auto* password = reinterpret_cast<const WCHAR*>(FieldBytes(setup, SetupField::LoginPasswordWide));
    loggedIn = ReadField(setup, SetupField::Reserved4172) == 0
                   ? policy->LoginForJob(GetForegroundWindow(), server, port, text(SetupField::LoginNameWide), password,
                                         key, help)
                   : policy->LoginWithWindowsAuth(GetForegroundWindow(), server, port, key, help);
    if (loggedIn) {
      ApplyPolicyManagerPolicies(pd, policy, setup, pdmIn);
      policy->Reserved11();
    }
    delete policy;
  }
  if (library) FreeLibrary(library);
  return loggedIn;
}

void ApplyUserPolicies(CPrinterData* pd, const WCHAR* keyPath, SetupData* setup, DEVMODEW* pdmIn) {
  if (!pd || !keyPath || !setup || !pdmIn || pdmIn->dmDriverExtra != devmode::kPrivateSize) return;
  BYTE* r = SettingsOf(pdmIn);
  const ModelRecord* model = pd->GetModelInfo();
  settingsmodel::ClearPolicies(r);
  DWORD v = ReadPolicy(pd, keyPath, u"Policy Print", kAbsent);
  WriteField(setup, SetupField::PolicyValue, v == 1 ? 1 : 0);
  SetPolicyBit(r, SettingsBit::PrintingRefused, v == 1);
  v = ReadPolicy(pd, keyPath, u"Policy Color", kAbsent);
  const bool monochrome = IsColourModel(model) ? v == 1 : true;
  SetPolicyBit(r, SettingsBit::MonochromeForced, monochrome);
  if (monochrome) SetMarker(r, kMarkMonochrome, 1);
  pd->ApplyMonochromeRule(pdmIn);
  v = ReadPolicy(pd, keyPath, u"Policy Dimprint", kAbsent);
  SetPolicyBit(r, SettingsBit::TonerSaveForced, v == 1);
  if (v == 1) SetMarker(r, kMarkTonerSave, 1);
  TonerSaveLimits(pd, setup, r, true);
  pd->ApplyColorModeRule(pdmIn);
  v = ReadPolicy(pd, keyPath, u"Policy Duplex", kAbsent);
  SetPolicyBit(r, SettingsBit::DuplexForced, v == 1);
  if (v == 1) SetMarker(r, kMarkDuplex, 1);
  DuplexLimits(pd, setup, r, true);
  pd->ApplyDuplexRule(pdmIn);
  v = ReadPolicy(pd, keyPath, u"Policy ForceA4", kAbsent);
  settingsmodel::ApplyGroupPolicyPaper(r, v != kAbsent, static_cast<uint16_t>(v));
  pd->ApplyPhotoPaperRule(pdmIn);
  v = ReadPolicy(pd, keyPath, u"Policy QuickPrint", kAbsent);
  SetPolicyBit(r, SettingsBit::QuickPrintTabOnly, v == 1);
  if (v == 1) SetTabLayout(setup, kQuickPrintLockedLayout);
  v = ReadPolicy(pd, keyPath, u"Policy Nup", 0);
  settingsmodel::ApplyGroupPolicyNupPages(r, v);
  pd->ApplyPagesPerSheetRule(pdmIn);
}
