// The Basic tab at the first opening of a user who keeps settings of their own because the
// printer data is write-protected: the printer data makes that user's default-settings
// snapshot, the sheet's settings become the printer's defaults, and what the user's login and
// job accounting put into the settings record stays.
#include <cstring>
#include <vector>

#include "controlsets/RuleHelpers.h"
#include "fsmain/SettingsModelLocks.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/DebugMessage.h"
#include "printerdata/SetupDataLayout.h"
#include "tabs/basic/BasicTab.h"

namespace {

// Per-user values: the first marks the user's first opening as done (one zero byte); the
// second is the user's profile index, none yet.
constexpr char kFirstRunMarkerValue[] = "QvClientProfile";
constexpr char kFirstRunProfileIndexValue[] = "QvProfileData";

// The policy flags the client settings block itself holds (bits 0-7).
constexpr uint32_t kFirstRunKeptPolicyFlags =
    SettingsBit::PrintingRefused.mask | SettingsBit::MonochromeForced.mask | SettingsBit::PaperForced.mask |
    SettingsBit::PagesPerSheetForced.mask | SettingsBit::QuickPrintTabOnly.mask | SettingsBit::TonerSaveForced.mask |
    SettingsBit::DuplexForced.mask | SettingsBit::MailPageLimit.mask;

// The client option bytes, always; the client settings block's fields while the block is in use.
void PutBackClientSettings(const DriverSettingsFields& kept, bool blockInUse, DriverSettingsFields* s) {
  settingsmodel::CopyGroupPolicies(s, &kept);
  if (!blockInUse) return;
  settingsmodel::CopyPolicyValues(s, &kept, kFirstRunKeptPolicyFlags, true);
}

}  // namespace

bool CControlSetBasic::TakeFirstRunSnapshot() {
  CApiPrinterData* pd = GetPrinterData();
  if (!pd || !m_pSetup || !m_pDevMode || !pd->IsPrinterDataWriteProtected()) return true;
  uint32_t size = 0;
  if (pd->GetUserValue(kFirstRunMarkerValue, nullptr, &size)) return true;
  // Without the marker the snapshot would be taken again at every opening, each time putting
  // the user's settings back to the defaults: nothing is done when it cannot be written.
  const uint8_t marker = 0;
  const uint32_t noIndex = 0;
  if (!pd->SetUserValue(kFirstRunMarkerValue, &marker, REG_BINARY, sizeof marker) ||
      !pd->SetUserValue(kFirstRunProfileIndexValue, &noIndex, REG_DWORD, sizeof noIndex)) {
    debugmsg::Failure("CControlSetBasic::TakeFirstRunSnapshot", "the per-user first-run values cannot be written");
    return true;
  }

  const DriverSettingsFields kept = *S();
  const bool blockInUse = ReadField(m_pSetup, SetupField::PolicyOn) != 0;
  // An application's document keeps its own settings: only the snapshot is made for it.
  std::vector<uint8_t> document;
  if (IsApplicationSheet()) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(m_pDevMode);
    document.assign(bytes, bytes + m_pDevMode->dmSize + m_pDevMode->dmDriverExtra);
  }
  // The snapshot is the printer's defaults without the black-and-white lock.
  const bool monoLocked = rules::On(m_pSetup, SetupUiFlag::MonochromeLock);
  rules::Put(m_pSetup, SetupUiFlag::MonochromeLock, false);
  const DEVMODEW* before = m_pDevMode;
  if (!pd->UpgradeDefaultDevModes(1))
    debugmsg::Failure("CControlSetBasic::TakeFirstRunSnapshot", "the default settings snapshot was not refreshed");
  (void)pd->CreateDefaultDevMode();
  rules::Put(m_pSetup, SetupUiFlag::MonochromeLock, monoLocked);
  if (!document.empty() && !pd->StoreDevModeW(reinterpret_cast<const DEVMODEW*>(document.data())))
    debugmsg::Failure("CControlSetBasic::TakeFirstRunSnapshot", "the document's settings could not be put back");
  if (!HoldRecords(true)) {
    debugmsg::Failure("CControlSetBasic::TakeFirstRunSnapshot", "no settings after the snapshot");
    return false;
  }
  if (m_pDevMode != before)
    debugmsg::Failure("CControlSetBasic::TakeFirstRunSnapshot",
                      "the DEVMODE moved: the panel and the collection still point into the one before");
  PutBackClientSettings(kept, blockInUse, S());
  ApplyClientOptionFlags();
  return true;
}
