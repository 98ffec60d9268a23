// The user's stored group policies (DWORD values of the user's key
// "SOFTWARE\Policies\Zembria Orlo\Print Settings"), applied at the end of the user-login
// prompt when the policy manager is not in use: they set the policy block of the settings
// record and the printer data's rules change the DEVMODE accordingly. A value that cannot be read leaves its
// restriction off.
#include <algorithm>
#include <cctype>
#include <string>

#include "JobPrompt.h"
#include "fsmain/DriverSettingsLayout.h"
#include "fsmain/SettingsModelLocks.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/SetupDataLayout.h"

namespace {

constexpr char kPolicyKey[] = "SOFTWARE\\Policies\\Zembria Orlo\\Print Settings";
constexpr DWORD kAllowed = 2;
constexpr uint32_t kStoredColourClassNoTonerSave = 4;

DWORD Policy(const char* name, DWORD fallback) {
  DWORD value = 0;
  DWORD size = sizeof value;
  return jobprompt::ReadRegistryValue(HKEY_CURRENT_USER, kPolicyKey, name, &value, &size) && size == sizeof value
             ? value
             : fallback;
}

// The printing process is a mail program.
bool IsStoredMailProgram() {
  char path[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string lower(path);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  return lower.find("outlook.exe") != std::string::npos || lower.find("msimn.exe") != std::string::npos;
}

void SetStoredBit(DriverSettingsRecord* r, FieldBit<uint32_t> bit, bool on) { settingsmodel::SetPolicyFlag(r, bit, on); }

void SetMarker(DriverSettingsRecord* r, size_t index, bool on) {
  settingsmodel::SetGroupPolicyMarker(r, index, static_cast<uint8_t>(on ? 1 : 0));
}

// The places of the group-policy markers this file sets itself.
constexpr size_t kMarkerDuplex = SettingsBit::GroupMarkerDuplex, kMarkerTonerSave = SettingsBit::GroupMarkerTonerSave,
                 kMarkerMonochrome = SettingsBit::GroupMarkerMonochrome;

}  // namespace

void CJobPrompt::ApplyStoredPolicies(CApiPrinterData* data) {
  SetupData* setup = data ? data->GetSetupData() : nullptr;
  DriverSettingsRecord* r = data ? data->GetDriverSettings() : nullptr;
  DEVMODEW* devmode = data ? data->GetDevMode() : nullptr;
  const ModelRecord* model = data ? data->GetModelInfo() : nullptr;
  if (!setup || !r || !devmode || !model) return;
  settingsmodel::ClearPolicies(r);
  const bool colourModel = (ReadField(model, modelrec::Model::FlagsA) & modelrec::ModelBit::ColourDevice) != 0;

  const bool refused = Policy("Policy Print", kAllowed) == 1;
  WriteField(setup, SetupField::PolicyValue, refused ? 1 : 0);
  SetStoredBit(r, SettingsBit::PrintingRefused, refused);

  const bool mono = !colourModel || Policy("Policy Color", kAllowed) == 1;
  SetStoredBit(r, SettingsBit::MonochromeForced, mono);
  SetMarker(r, kMarkerMonochrome, mono);
  data->ApplyMonochromeRule(devmode);

  bool toner = Policy("Policy DimPrint", kAllowed) == 1;
  SetMarker(r, kMarkerTonerSave, toner);
  const uint8_t pdl = ReadField(setup, SetupField::PdlId);
  const bool modelExcludes = ((ReadField(model, modelrec::Model::CodeWord) & modelrec::ModelBit::MonochromeOption) &&
                              pdl != PdlLanguage::Zpdl && pdl != PdlLanguage::None) ||
                             (colourModel && modelrec::ColourClass(model) == kStoredColourClassNoTonerSave);
  if (modelExcludes) {
    toner = false;
    SetMarker(r, kMarkerTonerSave, false);
  }
  SetStoredBit(r, SettingsBit::TonerSaveForced, toner);
  if (toner) {
    WriteField(setup, SetupField::UiFlags, ReadField(setup, SetupField::UiFlags) & ~uint32_t{SetupUiFlag::LockSecurityEnable});
    WriteField(setup, SetupField::LockItems, ReadField(setup, SetupField::LockItems) & ~kLockItemSecurity);
  }
  data->ApplyColorModeRule(devmode);

  const uint32_t flagsA = ReadField(model, modelrec::Model::FlagsA);
  const bool noDuplexUnit = !(flagsA & modelrec::ModelBit::DuplexBuiltIn) &&
                            (!(flagsA & modelrec::ModelBit::DuplexOption) ||
                             !(ReadField(setup, SetupField::Flags) & SetupFlag::DeviceFlag));
  const bool duplex = Policy("Policy Duplex", kAllowed) == 1 && !noDuplexUnit &&
                      !(ReadField(model, modelrec::Model::FlagsC) & modelrec::ModelBit::ManualDuplex);
  SetStoredBit(r, SettingsBit::DuplexForced, duplex);
  SetMarker(r, kMarkerDuplex, duplex);
  data->ApplyDuplexRule(devmode);

  const DWORD paper = Policy("Policy ForceA4", kAllowed);
  settingsmodel::ApplyGroupPolicyPaper(r, paper != kAllowed, static_cast<uint16_t>(paper));
  data->ApplyPhotoPaperRule(devmode);

  const DWORD nup = Policy("Policy Nup", 0);
  settingsmodel::ApplyGroupPolicyNupPages(r, nup);
  data->ApplyPagesPerSheetRule(devmode);

  if (!IsStoredMailProgram()) return;
  const DWORD limit = Policy("Policy Outlook", 0);
  SetStoredBit(r, SettingsBit::MailPageLimit, limit != 0);
  if (limit == 0) return;
  settingsmodel::ApplyGroupMailPageLimit(r, limit);
  SetStoredBit(r, SettingsBit::MonochromeForced, true);
}
