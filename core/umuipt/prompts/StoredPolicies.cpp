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

void SetStoredBit(DriverSettingsRecord* r, FieldBit<uint32_t> bit, bool on) {
  const uint32_t word = ReadField(r, bit.field);
  WriteField(r, bit.field, on ? word | bit.mask : word & ~bit.mask);
}

void SetMarker(DriverSettingsRecord* r, size_t index, bool on) {
  WriteField(r, SETTINGS_ELEMENT(GroupPolicyMarkers, index), static_cast<uint8_t>(on ? 1 : 0));
}

// The places of the group-policy markers (GroupPolicyMarkers).
constexpr size_t kMarkerDuplex = 0, kMarkerTonerSave = 1, kMarkerMonochrome = 2, kMarkerPagesPerSheet = 3,
                 kMarkerPaper = 4, kMarkerMailLimit = 6;

}  // namespace

void CJobPrompt::ApplyStoredPolicies(CApiPrinterData* data) {
  SetupData* setup = data ? data->GetSetupData() : nullptr;
  DriverSettingsRecord* r = data ? data->GetDriverSettings() : nullptr;
  DEVMODEW* devmode = data ? data->GetDevMode() : nullptr;
  const ModelRecord* model = data ? data->GetModelInfo() : nullptr;
  if (!setup || !r || !devmode || !model) return;
  auto* bytes = reinterpret_cast<uint8_t*>(r);
  std::fill(bytes + SETTINGS_FIELD(PolicyUserName).offset, bytes + SETTINGS_FIELD(GroupPolicyMarkers).offset, 0);
  std::fill(bytes + SETTINGS_FIELD(GroupPolicyMarkers).offset, bytes + SETTINGS_FIELD(GroupPolicyMailPageLimit).end(), 0);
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
  SetStoredBit(r, SettingsBit::PaperForced, paper != kAllowed);
  if (paper != kAllowed) {
    SetMarker(r, kMarkerPaper, true);
    WriteField(r, SETTINGS_FIELD(GroupPolicyPaper), static_cast<uint16_t>(paper));
    WriteField(r, SETTINGS_FIELD(PolicyPaper), static_cast<uint16_t>(paper));
  }
  data->ApplyPhotoPaperRule(devmode);

  const DWORD nup = Policy("Policy Nup", 0);
  SetStoredBit(r, SettingsBit::PagesPerSheetForced, nup != 0 && nup != 1);
  if (nup == 0) {
    WriteField(r, SETTINGS_FIELD(GroupPolicyNupPages), static_cast<uint8_t>(1));
    WriteField(r, SETTINGS_FIELD(PolicyNupPages), static_cast<uint8_t>(1));
  } else if (nup != 1) {
    SetMarker(r, kMarkerPagesPerSheet, true);
    WriteField(r, SETTINGS_FIELD(GroupPolicyNupPages), static_cast<uint8_t>(nup));
    WriteField(r, SETTINGS_FIELD(PolicyNupPages), static_cast<uint8_t>(nup));
  }
  data->ApplyPagesPerSheetRule(devmode);

  if (!IsStoredMailProgram()) return;
  const DWORD limit = Policy("Policy Outlook", 0);
  SetStoredBit(r, SettingsBit::MailPageLimit, limit != 0);
  if (limit == 0) return;
  SetMarker(r, kMarkerMailLimit, true);
  WriteField(r, SETTINGS_FIELD(GroupPolicyMailPageLimit), static_cast<uint16_t>(limit));
  uint32_t sheets = limit;
  const uint16_t duplexFlags = ReadField(r, SETTINGS_FIELD(DuplexFlags));
  if ((ReadField(r, SETTINGS_FIELD(PolicyFlags)) & SettingsBit::DuplexForced) ||
      (duplexFlags & (SettingsBit::DuplexOn | SettingsBit::ManualDuplex)) ||
      (ReadField(r, SETTINGS_FIELD(OhpInsertFlags)) & SettingsBit::OhpInsertOn))
    sheets *= 2;
  if ((duplexFlags & SettingsBit::ManualDuplex) && (duplexFlags & SettingsBit::DuplexSeparator)) sheets += 1;
  WriteField(r, SETTINGS_FIELD(PolicyMailPageLimit), static_cast<uint16_t>(sheets));
  WriteField(r, SETTINGS_FIELD(GroupPolicyMailPageLimit), static_cast<uint16_t>(sheets));
  SetStoredBit(r, SettingsBit::MonochromeForced, true);
}
