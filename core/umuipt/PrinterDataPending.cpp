// Operations of the printer data whose stores are not carried by this build yet (the DEVMODE,
// paper sizes, module binding, universal driver state, device rules, device fonts ...): each
// answers the failure result of its contract (false, null or 0), so that callers take their
// documented failure paths.
#include "PrinterData.h"

bool CPrinterData::ConvertDevMode(const DEVMODEW* /*source*/, DEVMODEW* /*target*/) { return false; }
DEVMODEW* CPrinterData::GetDevMode() { return nullptr; }
DEVMODEA* CPrinterData::GetDevModeA() { return nullptr; }
int CPrinterData::GetDevModeSize() { return 0; }
int CPrinterData::GetDevModeASize() { return 0; }
void CPrinterData::RefreshModules() {}
void CPrinterData::MarkModifiedAndRefreshModules() {
  SetFlag(kStateModified, true);
  RefreshModules();
}
DEVMODEW* CPrinterData::GetPrinterDefaultDevMode() { return nullptr; }
DEVMODEA* CPrinterData::GetPrinterDefaultDevModeA() { return nullptr; }
bool CPrinterData::DumpDriverSettings(HKEY /*root*/, const char* /*subKey*/, uint32_t /*number*/, const char* /*text*/, const char* /*filePath*/) { return false; }
bool CPrinterData::UpgradeDefaultDevModes(int /*mode*/) { return false; }
bool CPrinterData::GetModuleRecord(const char* /*valueName*/, ModuleEntryRecord* /*out*/) { return false; }
bool CPrinterData::SetModuleRecord(const char* /*valueName*/, const ModuleEntryRecord* /*record*/) { return false; }
bool CPrinterData::PrepareModulePrivateBlocks() { return false; }
bool CPrinterData::GetPrintableSize(int32_t /*out*/[2], int32_t /*orientation*/) { return false; }
bool CPrinterData::GetPhysicalPaperSize(int32_t /*out*/[2], int32_t /*orientation*/) { return false; }
bool CPrinterData::GetPrintableOffset(int32_t /*out*/[2], int32_t /*orientation*/) { return false; }
int32_t CPrinterData::GetOrientation(int32_t /*orientation*/) { return 0; }
DriverSettingsRecord* CPrinterData::GetDriverSettings() { return nullptr; }
ModelCapabilityRecord* CPrinterData::GetCurrentPaperSize() { return nullptr; }
ModelCapabilityRecord* CPrinterData::GetCurrentPageSize() { return nullptr; }
DevmodePrivateRecord* CPrinterData::LookupDevModeRecord(const DEVMODEW* /*devmode*/, uint16_t /*id*/, uint16_t /*subId*/) { return nullptr; }
DevmodePrivateRecord* CPrinterData::LookupDevModeRecordById(const DEVMODEW* /*devmode*/, uint16_t /*id*/) { return nullptr; }
SystemInfoRecord* CPrinterData::CollectSystemInfo() { return nullptr; }
DEVMODEW* CPrinterData::CreateDefaultDevMode() { return nullptr; }
void CPrinterData::FreeDevMode() {}
void CPrinterData::FreeDevModeA() {}
uint8_t CPrinterData::GetDefaultPdl(uint8_t* /*moduleNumber*/) { return 0; }
uint32_t CPrinterData::FindPdlModuleNumber(uint16_t /*pdl*/) { return 0; }
void* CPrinterData::CreateModuleObject(PFN_GetClass /*getClass*/, const char* /*className*/) { return nullptr; }
bool CPrinterData::IsLocalPrinterPort() { return false; }
bool CPrinterData::BindUniversalModel(const char* /*model*/) { return false; }
bool CPrinterData::IsUniversalDriverInstalled() { return false; }
CPrinterData* CPrinterData::SetUniversalDriverInstalled(int /*flag*/) { return this; }
bool CPrinterData::IsNotLocalPrinterPort() { return false; }
bool CPrinterData::IsRemotePrinter() { return false; }
bool CPrinterData::SetLastKnownPrinterName(const char* /*name*/) { return false; }
bool CPrinterData::SetLastKnownPrinterPort(const char* /*port*/) { return false; }
char* CPrinterData::GetLastKnownPrinterName(char* /*out*/) { return nullptr; }
char* CPrinterData::GetLastKnownPrinterPort(char* /*out*/) { return nullptr; }
bool CPrinterData::IsCalledOnceByApp() { return false; }
bool CPrinterData::SetCalledOnceByApp(int /*value*/) { return false; }
bool CPrinterData::IsCalledOnceByPrintProp() { return false; }
bool CPrinterData::SetCalledOnceByPrintProp(int /*value*/) { return false; }
bool CPrinterData::SetDeviceConfigOnce(int /*value*/) { return false; }
bool CPrinterData::IsDeviceConfigOnce() { return false; }
bool CPrinterData::IsOptionsPromptOff() { return false; }
bool CPrinterData::SetUniversalColorMode(int /*value*/) { return false; }
bool CPrinterData::GetUniversalColorMode() { return false; }
bool CPrinterData::SetUniversalZembriaDevice(int /*value*/) { return false; }
bool CPrinterData::IsUniversalZembriaDevice() { return false; }
bool CPrinterData::DetectDuplexer(char* /*address*/) { return false; }
bool CPrinterData::DetectHardDisk(char* /*address*/) { return false; }
bool CPrinterData::DetectRAMDisk(char* /*address*/) { return false; }
bool CPrinterData::SetDuplexerDetected(int /*value*/) { return false; }
bool CPrinterData::IsDuplexerDetected() { return false; }
bool CPrinterData::SetHardDiskDetected(int /*value*/) { return false; }
bool CPrinterData::IsHardDiskDetected() { return false; }
bool CPrinterData::SetRAMDiskDetected(int /*value*/) { return false; }
bool CPrinterData::IsRAMDiskDetected() { return false; }
bool CPrinterData::IsModelFileUsable() { return false; }
bool CPrinterData::IsUniversalDriverOff() { return false; }
bool CPrinterData::IsValidIPv4Address(const char* /*text*/) { return false; }
char* CPrinterData::ReadUniversalModelName(char* /*out*/) { return nullptr; }
const char* CPrinterData::FindModelInList(const char* /*model*/) { return nullptr; }
const char* CPrinterData::StripModelMakerPrefix(const char* /*model*/) { return nullptr; }
bool CPrinterData::SetUniversalOEMID(int /*id*/) { return false; }
int CPrinterData::GetUniversalOEMID() { return 0; }
const WCHAR* CPrinterData::SetDefaultUniversalModelFile() { return nullptr; }
bool CPrinterData::WritePrinterNameToUserKey(const char* /*keyPath*/, const char* /*valueName*/) { return false; }
uint32_t CPrinterData::SaveDevModeCopy() { return 0; }
const DEVMODEW* CPrinterData::GetDevModeCopy() { return nullptr; }
bool CPrinterData::SetUniversalSupportedDevice(int /*value*/) { return false; }
bool CPrinterData::IsUniversalSupportedDevice() { return false; }
void CPrinterData::ApplyDeviceRules(DEVMODEW* /*devmode*/) {}
void CPrinterData::PrepareDeviceRules(DEVMODEW* /*devmode*/) {}
void CPrinterData::ApplyMonochromeRule(DEVMODEW* /*devmode*/) {}
void CPrinterData::ApplyPhotoPaperRule(DEVMODEW* /*devmode*/) {}
void CPrinterData::ApplyPagesPerSheetRule(DEVMODEW* /*devmode*/) {}
void CPrinterData::ApplyColorModeRule(DEVMODEW* /*devmode*/) {}
void CPrinterData::ApplyDuplexRule(DEVMODEW* /*devmode*/) {}
bool CPrinterData::IsGenericDriver() { return false; }
bool CPrinterData::IsMonochromeForced(DEVMODEW* /*devmode*/) { return false; }
bool CPrinterData::BindModules() { return false; }
bool CPrinterData::EnablePlugInSupport() { return false; }
bool CPrinterData::GetClaimedRecordIds(uint32_t* /*ids*/, uint32_t* count) {
  if (count) *count = 0;
  return false;
}
DEVMODEW* CPrinterData::AllocDevMode(int /*size*/) { return nullptr; }
DEVMODEA* CPrinterData::DevModeWToA() { return nullptr; }
