// The save of the administrator settings (AdminSave.h).
#include "admin/AdminSave.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>

#include "admin/AdminDlg2.h"
#include "admin/AdminPages.h"
#include "controlsets/RuleHelpers.h"
#include "fsmain/ApiCtrlSetCollection.h"
#include "fsmain/DriverSettingsLayout.h"
#include "fsmain/SettingsModel.h"
#include "fsmain/SettingsModelColour.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/DebugMessage.h"
#include "printerdata/SetupDataLayout.h"
#include "qvpolicymgr/ApiQvPolicyMgrDlg.h"
#include "umuipt/ApiUIManager.h"
#include "win/system.h"

namespace adminsave {
namespace {

namespace MB = modelrec::ModelBit;
namespace SB = SettingsBit;

// The policy manager's settings the save reads back.
constexpr int32_t kPolicyUserName = 2, kPolicyPassword = 4, kPolicyServer = 6, kPolicyPort = 7,
                  kPolicyStoredName = 11, kPolicyStoredPassword = 12, kPolicyNoNotification = 14,
                  kPolicyConflictAction = 15, kPolicyAuthentication = 17;
constexpr size_t kPolicyNameUnits = 322, kPolicyPasswordUnits = 65, kPolicyServerUnits = 261, kPolicyPortUnits = 17;
constexpr size_t kStoredNameBytes = 644, kStoredPasswordBytes = 130;
// The sheet owner's window-call mode of the ANSI calls: no default settings record is taken.
constexpr uint32_t kAnsiApiMode = 3;
constexpr uint16_t kPagesUnderLock = 2;
constexpr uint32_t kUserNameBytes = 322;

void PutFlag(SetupData* setup, FieldBit<uint32_t> bit, bool on) { rules::Put(setup, bit, on); }

std::u16string PolicyText(CApiQvPolicyMgrDlg* policy, int32_t id, size_t units) {
  std::u16string text(units + 1, u'\0');
  uint32_t length = static_cast<uint32_t>(units * sizeof(char16_t));
  if (!policy->GetVzpmSetting(id, text.data(), &length)) return std::u16string();
  text[units] = u'\0';
  text.resize(std::char_traits<char16_t>::length(text.c_str()));
  return text;
}

template <class T>
T PolicyValue(CApiQvPolicyMgrDlg* policy, int32_t id, T fallback) {
  T value = fallback;
  uint32_t length = sizeof value;
  return policy->GetVzpmSetting(id, &value, &length) ? value : fallback;
}

template <size_t N>
std::u16string FieldText(const char16_t (&field)[N]) {
  size_t n = 0;
  while (n < N && field[n]) ++n;
  return std::u16string(field, n);
}

template <size_t N>
void PutText(SetupData* setup, TypedField<char16_t[N]> field, const std::u16string& text) {
  char16_t* out = reinterpret_cast<char16_t*>(reinterpret_cast<uint8_t*>(setup) + field.offset);
  std::memset(out, 0, N * sizeof(char16_t));
  std::memcpy(out, text.data(), std::min(text.size(), N - 1) * sizeof(char16_t));
}

template <size_t N>
std::u16string ReadText(const SetupData* setup, TypedField<char16_t[N]> field) {
  char16_t copy[N];
  std::memcpy(copy, reinterpret_cast<const uint8_t*>(setup) + field.offset, sizeof copy);
  return FieldText(copy);
}

// Equal texts, in time that does not depend on where they differ.
bool SameSecret(const std::u16string& a, const std::u16string& b) {
  const size_t n = std::max(a.size(), b.size());
  uint32_t diff = static_cast<uint32_t>(a.size() ^ b.size());
  for (size_t i = 0; i < n; ++i) {
    const char16_t x = i < a.size() ? a[i] : 0, y = i < b.size() ? b[i] : 0;
    diff |= static_cast<uint32_t>(x ^ y);
  }
  return diff == 0;
}

void Wipe(std::u16string& text) {
  std::fill(text.begin(), text.end(), u'\0');
  text.clear();
}

// The Windows user name of the caller as the system tells it; empty when it cannot.
std::u16string CallerName() {
  char name[kUserNameBytes] = {};
  DWORD size = sizeof name;
  if (!GetUserNameA(name, &size)) return std::u16string();
  std::u16string wide;
  for (const char* p = name; *p; ++p) wide += static_cast<char16_t>(static_cast<unsigned char>(*p));
  return wide;
}

void SavePolicy(CAdminDlg2& frame, bool changed) {
  CApiQvPolicyMgrDlg* policy = frame.Policy();
  SetupData* setup = frame.Setup();
  if (!policy || !setup) return;
  const uint8_t on = PolicyValue<uint8_t>(policy, CAdminDlg2::kPolicyOnSetting, 0);
  std::u16string name = PolicyText(policy, kPolicyUserName, kPolicyNameUnits);
  std::u16string password = PolicyText(policy, kPolicyPassword, kPolicyPasswordUnits);
  const std::u16string server = PolicyText(policy, kPolicyServer, kPolicyServerUnits);
  const std::u16string port = PolicyText(policy, kPolicyPort, kPolicyPortUnits);
  const uint8_t noNotification = PolicyValue<uint8_t>(policy, kPolicyNoNotification, 0);
  const int32_t action = PolicyValue<int32_t>(policy, kPolicyConflictAction, 0);
  const int32_t authentication = PolicyValue<int32_t>(policy, kPolicyAuthentication, 0);

  std::u16string storedPassword = ReadText(setup, SetupField::LoginPasswordWide);
  changed = changed || name != ReadText(setup, SetupField::LoginNameWide) || !SameSecret(password, storedPassword) ||
            on != ReadField(setup, SetupField::PolicyOn) ||
            static_cast<uint32_t>(authentication) != ReadField(setup, SetupField::PolicyWindowsLogin);
  Wipe(storedPassword);

  WriteField(setup, SetupField::PolicyOn, on);
  PutText(setup, SetupField::LoginNameWide, name);
  PutText(setup, SetupField::LoginPasswordWide, password);
  PutText(setup, SetupField::PolicyServer, server);
  PutText(setup, SetupField::PolicyPort, port);
  WriteField(setup, SetupField::PolicyNotify, noNotification);
  WriteField(setup, SetupField::PolicyNotifyKind, static_cast<uint32_t>(action));
  WriteField(setup, SetupField::PolicyWindowsLogin, static_cast<uint32_t>(authentication));

  std::u16string storedName = PolicyText(policy, kPolicyStoredName, kStoredNameBytes / sizeof(char16_t));
  uint32_t probe = 0;
  const bool remembered = !storedName.empty() || policy->GetVzpmSetting(kPolicyStoredName, nullptr, &probe);
  if (changed && remembered) {
    std::u16string effective = name.empty() ? CallerName() : name;
    std::u16string rememberedPassword =
        PolicyText(policy, kPolicyStoredPassword, kStoredPasswordBytes / sizeof(char16_t));
    // Without the caller's name from the system the remembered login cannot be shown to be
    // the caller's: it is asked again.
    if (effective.empty()) debugmsg::Failure("adminsave::SavePolicy", "the caller's user name is not known");
    if (effective.empty() || storedName != effective || !SameSecret(rememberedPassword, password))
      (void)policy->ResetCredentials();
    Wipe(rememberedPassword);
  }
  Wipe(password);
}

}  // namespace

void ApplyColourModeFlags(DriverSettingsRecord* settings, const ModelRecord* model) {
  if (!settings) return;
  const uint16_t mode = settingsmodel::ColourMode(settings);
  const uint32_t colourClass = modelrec::ColourClass(model);
  const uint16_t grey = SB::ColourOptionGrey.mask, four = SB::ColourOptionFourBits.mask,
                 gloss = SB::ColourOptionGloss.mask, mono = SB::ColourOptionMono.mask,
                 mclr2 = SB::ColourOptionMclr2.mask;
  const bool greyKinds = colourClass == 2 || colourClass == 4 || colourClass == 6;
  if (greyKinds) {
    if (mode == settingsmodel::kColourModeColour) {
      const uint16_t fourBits = rules::Model(model, MB::ColourFlagsRule) ? four : 0;
      settingsmodel::SetColourFlags(settings, fourBits, grey | four | gloss | mono);
    } else if (mode == settingsmodel::kColourModeMonochrome) {
      settingsmodel::SetColourFlags(settings, mono, grey | four | gloss | mono);
    }
  } else if (colourClass == 5) {
    if (mode == settingsmodel::kColourModeColour)
      settingsmodel::SetColourFlags(settings, four, grey | four | gloss | mono);
    else if (mode == settingsmodel::kColourModeMonochrome)
      settingsmodel::SetColourFlags(settings, four | mono, grey | four | gloss | mono);
  } else if (mode == settingsmodel::kColourModeColour || mode == settingsmodel::kColourModeQuickCmy) {
    settingsmodel::SetColourFlags(settings, 0, mono | mclr2);
  } else if (mode == settingsmodel::kColourModeMonochrome) {
    settingsmodel::SetColourFlags(settings, mono, mono | mclr2);
  }
}

void SaveSettingsRecord(CAdminDlg2& frame) {
  CApiPrinterData* pd = frame.Printer();
  SetupData* setup = frame.Setup();
  const ModelRecord* model = frame.Model();
  DriverSettingsRecord* settings = pd ? pd->GetDriverSettings() : nullptr;
  if (!settings || !setup) return;
  if (ReadBit(setup, SetupUiFlag::LockPagesPerSheet)) settingsmodel::SetPagesPerSheet(settings, kPagesUnderLock);
  if (ReadBit(setup, SetupUiFlag::MonochromeLock)) {
    settingsmodel::ForceMonochrome(settings, modelrec::ColourClass(model), false);
    return;
  }
  CApiCtrlSetCollection* collection = frame.Collection();
  CApiUIManager* owner = collection ? collection->GetUIManager() : nullptr;
  if (owner && owner->GetApiMode() == static_cast<int>(kAnsiApiMode)) return;
  DEVMODEW* defaults = pd->GetPrinterDefaultDevMode();
  const auto* from = defaults ? reinterpret_cast<const DriverSettingsRecord*>(
                                    pd->FindDevModeWRecordIn(defaults, kDriverSettingsId, kDriverSettingsSubId))
                              : nullptr;
  if (!from) return;
  settingsmodel::SetColourMode(settings, settingsmodel::ColourMode(from));
  ApplyColourModeFlags(settings, model);
  settingsmodel::SetCorrectionFlags(settings, ReadField(from, SETTINGS_FIELD(ColorCorrect)),
                                    SB::CorrectionBitsMask);
  settingsmodel::SetMonitorSimulationOn(settings, rules::On(from, SB::ColourMatchPreset));
  settingsmodel::SetReproduction(settings, ReadField(from, SETTINGS_FIELD(ColorReprod)));
}

void SaveSettings(CAdminDlg2& frame, const CGeneralPage& general, bool accepted) {
  SetupData* setup = frame.Setup();
  const ModelRecord* model = frame.Model();
  if (!setup) return;
  if (!accepted) {
    // A stored list mode with no code left in the page's list cannot stand.
    auto* accounting = dynamic_cast<CJobAccountingPage*>(frame.Page(AdminTab::JobAccounting));
    if (CAdminDlg2::ChecksCodes(model) && ReadBit(setup, SetupUiFlag::JobAccounting) &&
        ReadField(setup, SetupField::AccountCheckList) && accounting && frame.PageWindow(AdminTab::JobAccounting) &&
        accounting->List().IsEmpty()) {
      PutFlag(setup, SetupUiFlag::JobAccounting, false);
      WriteField(setup, SetupField::AccountCheckList, uint8_t{0});
      WriteField(setup, SetupField::AccountFixedCode, uint8_t{0});
      PutFlag(setup, SetupUiFlag::JobAccountingVariant, false);
    }
    return;
  }
  const CGeneralPage::State& g = general.Members();
  CApiPrinterData* pd = frame.Printer();

  auto* login = dynamic_cast<CUserLoginPage*>(frame.Page(AdminTab::UserLogin));
  const bool loginMade = login && frame.PageWindow(AdminTab::UserLogin);
  bool loginChanged = false;
  if (loginMade && frame.PolicyOn()) {
    const CUserLoginPage::State& l = login->Members();
    loginChanged = ReadField(setup, SetupField::LoginOn) != uint8_t{l.on} ||
                   ReadField(setup, SetupField::LoginCheckList) != uint8_t{l.list} ||
                   ReadField(setup, SetupField::LoginAsk) != uint8_t{l.prompt};
  }
  if (ReadField(setup, SetupField::PolicyInstalled) && frame.PolicyOn() && login) login->SwitchOff();
  if (CAdminDlg2::HasUserLogin(model) && loginMade) adminlogin::StoreLogin(setup, model, login->Members());
  auto* accounting = dynamic_cast<CJobAccountingPage*>(frame.Page(AdminTab::JobAccounting));
  const bool accountingMade = accounting && frame.PageWindow(AdminTab::JobAccounting);
  // The policy manager on excludes job accounting.
  if (ReadField(setup, SetupField::PolicyInstalled) && frame.PolicyOn() && accounting) accounting->SwitchOff();
  auto saveAccounting = [&] {
    if (!accountingMade) return;
    const CJobAccountingPage::State& a = accounting->Members();
    PutFlag(setup, SetupUiFlag::JobAccounting, a.on);
    WriteField(setup, SetupField::AccountFixedCode, uint8_t{a.specific});
    WriteField(setup, SetupField::AccountCheckList, uint8_t{a.listMode});
    PutFlag(setup, SetupUiFlag::JobAccountingVariant, a.display);
    if (!a.on) return;
    std::string code;
    if (a.specific)
      code = a.typedCode;
    else if (!a.display)
      code = !a.selectedCode.empty() && a.selectedCode[0] >= '0' && a.selectedCode[0] <= '9' ? a.selectedCode
                                                                                               : a.firstStoredCode;
    char* field = FieldText(setup, SetupField::AccountCode);
    const size_t bytes = sizeof(decltype(SetupField::AccountCode)::type);
    std::memset(field, 0, bytes);
    std::memcpy(field, code.data(), std::min(code.size(), bytes - 1));
  };
  auto savePanel = [&] {
    PutFlag(setup, SetupUiFlag::SendUserName, g.panelOn);
    WriteField(setup, SetupField::UserNameSource, g.panelChoice);
  };
  if (rules::Model(model, MB::JobAccountingSupported)) {
    saveAccounting();
    savePanel();
  } else if (rules::Model(model, MB::JobAccountingOffered)) {
    PutFlag(setup, SetupUiFlag::SendUserName, false);
    saveAccounting();
  } else {
    PutFlag(setup, SetupUiFlag::JobAccounting, false);
    PutFlag(setup, SetupUiFlag::JobAccountingVariant, false);
    WriteField(setup, SetupField::AccountFixedCode, uint8_t{0});
    WriteField(setup, SetupField::AccountCheckList, uint8_t{0});
    savePanel();
  }
  PutFlag(setup, SetupUiFlag::ColorCounting, g.colourPageCount);
  if (general.MonochromeLockOffered()) PutFlag(setup, SetupUiFlag::MonochromeLock, g.monochromeLock);

  const uint32_t layout = !g.showQuickPrint ? 0u : g.quickPrintAlone ? 2u : 1u;
  uint32_t flags = ReadField(setup, SetupField::UiFlags);
  flags = (flags & ~SetupUiFlag::TabLayoutMask) | (layout << SetupUiFlag::TabLayoutShift);
  WriteField(setup, SetupField::UiFlags, flags);
  PutFlag(setup, SetupUiFlag::QuickPrintStart, g.quickPrintFirst);
  for (const auto& [name, value] : {std::pair{CGeneralPage::kTabOptionsValue, layout},
                                    std::pair{CGeneralPage::kQuickPrintDefaultValue, g.quickPrintFirst ? 1u : 0u}}) {
    uint32_t existing = 0, size = sizeof existing;
    if (!pd || !pd->GetPrinterDataValue(name, &existing, &size)) continue;  // a missing value is not made
    uint32_t v = value;
    if (!pd->SetPrinterDataValue(name, REG_DWORD, &v, sizeof v))
      debugmsg::Failure("adminsave::SaveSettings", "a tab layout value cannot be written", name);
  }
  PutFlag(setup, SetupUiFlag::AssociateProfiles, g.profileAssociation);
  PutFlag(setup, SetupUiFlag::QuickPrintOption, g.quickPrintOption);
  PutFlag(setup, SetupUiFlag::SendAppName, g.sendAppName);

  SavePolicy(frame, loginChanged);

  // The locks the dialog ends with, before the settings record follows them.
  if (auto* lock = dynamic_cast<CLockPage*>(frame.Page(AdminTab::Lock)))
    if (lock->Editor() && frame.PageWindow(AdminTab::Lock)) lock->Editor()->Close(true);
  SaveSettingsRecord(frame);
}

}  // namespace adminsave
