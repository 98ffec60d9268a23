// Preparation and conversion of the driver's settings record by the collection.
#include "controlsets/MainControlSets.h"

#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "controlsets/DriverSettings.h"
#include "fsmain/SettingsModel.h"
#include "printerdata/DebugMessage.h"
#include "printerdata/ModulePrivateRecordsLayout.h"

namespace {

constexpr uint16_t kPosterId = posterblock::kId;
constexpr uint32_t kPosterSize = posterblock::kSize;

DriverSettingsFields* Settings(DevmodePrivateRecord* record) { return reinterpret_cast<DriverSettingsFields*>(record); }

}  // namespace

void CMainControlSets::DeleteSettingsRecord(CApiPrinterData* pd) {
  m_bDeleting = true;
  m_pSettings = nullptr;
  pd->DeleteDevModeRecord(kDriverSettingsId, kDriverSettingsSubId);
  m_bDeleting = false;
}

void* CMainControlSets::PreparePrivateBlock(CApiPrinterData* pd) {
  if (!pd) return nullptr;
  m_pSettings = Settings(pd->FindDevModeRecord(kDriverSettingsId, kDriverSettingsSubId));
  DevmodePrivateRecord* head = m_pSettings ? &m_pSettings->head : nullptr;
  if (head && head->dwTag == kDevmodeRecordTag && head->wVersion >= kDriverSettingsOldestVersion &&
      head->wVersion < kDriverSettingsVersion) {
    const DEVMODEW* current = pd->GetDevMode();
    const size_t bytes = current ? current->dmSize + current->dmDriverExtra : 0;
    std::unique_ptr<uint8_t[]> copy(bytes ? new (std::nothrow) uint8_t[bytes] : nullptr);
    if (!copy) return nullptr;
    std::memcpy(copy.get(), current, bytes);
    auto* target = reinterpret_cast<DEVMODEW*>(copy.get());
    ConvertPrivateBlock(pd, pd->GetDevMode(), target);
    DevmodePrivateRecord* converted = pd->LookupDevModeRecordById(target, kDriverSettingsId);
    DeleteSettingsRecord(pd);
    if (converted) {
      converted->wVersion = kDriverSettingsVersion;
      pd->AddDevModeRecord(converted);
    }
    m_pSettings = Settings(pd->FindDevModeRecord(kDriverSettingsId, kDriverSettingsSubId));
  }
  if (m_pSettings && (m_pSettings->head.dwTag != kDevmodeRecordTag ||
                      m_pSettings->head.wVersion != kDriverSettingsVersion ||
                      m_pSettings->head.dwLength != kDriverSettingsSize))
    DeleteSettingsRecord(pd);
  AdjustSettingsToPdl(pd, m_pSettings, nullptr);
  if (!m_pSettings) {
    auto fresh = std::make_unique<DriverSettingsFields>();
    BuildDefaultSettings(pd, pd->GetDevMode(), fresh.get());
    pd->AddDevModeRecord(&fresh->head);
    m_pSettings = Settings(pd->FindDevModeRecord(kDriverSettingsId, kDriverSettingsSubId));
  }
  if (m_pSettings) PrepareStatusMonitor(pd);
  if (!pd->FindDevModeRecord(kPosterId, 0)) {
    uint8_t poster[kPosterSize] = {};
    const DevmodePrivateRecord posterHead = {kDevmodeRecordTag, kPosterId, 0, kDriverSettingsVersion, 0, kPosterSize};
    std::memcpy(poster, &posterHead, sizeof posterHead);
    settingsmodel::SetPosterGrid(poster, posterblock::kOneByOne, 1);
    pd->AddDevModeRecord(reinterpret_cast<DevmodePrivateRecord*>(poster));
  }
  return pd->FindDevModeRecord(kPosterId, 0) ? this : nullptr;
}

void CMainControlSets::PrepareStatusMonitor(CApiPrinterData* pd) {
  if (m_pSettings->StatusMonitor == 2) {
    uint32_t value = 0, size = sizeof value;
    if (pd->GetPrinterDataValue("StatusMonitor", &value, &size) && size == sizeof value)
      m_pSettings->StatusMonitor = static_cast<uint16_t>(value & 3);
    return;
  }
  const WCHAR* name = pd->GetRegistryPrinterName();
  if (!name) return;
  std::u16string key = u"System\\CurrentControlSet\\Control\\Print\\Printers\\";
  key += name;
  key += u"\\PrinterDriverData";
  HKEY handle = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_SET_VALUE, &handle) == ERROR_SUCCESS) {
    RegDeleteValueW(handle, u"StatusMonitor");
    RegCloseKey(handle);
  }
}

bool CMainControlSets::ConvertPrivateBlock(CApiPrinterData* pd, const _devicemodeW* source, _devicemodeW* target) {
  try {
    return Convert(pd, source, target);
  } catch (...) {
    debugmsg::CurrentException("CMainControlSets::ConvertPrivateBlock");
    return false;
  }
}

bool CMainControlSets::Convert(CApiPrinterData* pd, const _devicemodeW* source, _devicemodeW* target) {
  if (!pd || !source || !target) return false;
  // Validation repairs the source in place, as the callers expect of their own DEVMODE.
  auto* editable = const_cast<DEVMODEW*>(source);
  if (!ValidateSettings(pd, editable)) return false;
  DevmodePrivateRecord* from = pd->LookupDevModeRecordById(source, kDriverSettingsId);
  DevmodePrivateRecord* to = pd->LookupDevModeRecordById(target, kDriverSettingsId);
  if (!from || !to) return false;
  const auto* targetEnd = reinterpret_cast<const uint8_t*>(target) + target->dmSize + target->dmDriverExtra;
  const auto* sourceEnd = reinterpret_cast<const uint8_t*>(source) + source->dmSize + source->dmDriverExtra;
  if (reinterpret_cast<const uint8_t*>(from) + from->dwLength > sourceEnd) return false;
  if (to->dwLength >= from->dwLength && from->wVersion >= kDriverSettingsOldestVersion &&
      reinterpret_cast<uint8_t*>(to) + to->dwLength <= targetEnd && to->dwLength >= kDriverSettingsSize) {
    std::memmove(reinterpret_cast<uint8_t*>(to) + sizeof(DevmodePrivateRecord),
                 reinterpret_cast<const uint8_t*>(from) + sizeof(DevmodePrivateRecord),
                 from->dwLength - sizeof(DevmodePrivateRecord));
    UpgradeSettings(pd, from->wVersion, Settings(to), target);
  }
  if (to->dwLength >= kDriverSettingsSize) {
    AdjustSettingsToPdl(pd, Settings(to), target);
    if (pd->GetUniversalFlag()) AdjustForUniversalDriver(pd, Settings(to));
  }
  return true;
}
