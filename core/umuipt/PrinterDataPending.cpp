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
DEVMODEW* CPrinterData::GetPrinterDefaultDevMode() { return nullptr; }
DEVMODEA* CPrinterData::GetPrinterDefaultDevModeA() { return nullptr; }
bool CPrinterData::DumpDriverSettings(HKEY /*root*/, const char* /*subKey*/, uint32_t /*number*/, const char* /*text*/, const char* /*filePath*/) { return false; }
bool CPrinterData::UpgradeDefaultDevModes(int /*mode*/) { return false; }
DriverSettingsRecord* CPrinterData::GetDriverSettings() { return nullptr; }
DEVMODEW* CPrinterData::CreateDefaultDevMode() { return nullptr; }
void CPrinterData::FreeDevMode() {}
void CPrinterData::FreeDevModeA() {}
bool CPrinterData::BindUniversalModel(const char* /*model*/) { return false; }
CDeviceFonts* CPrinterData::CreateDeviceFonts() { return nullptr; }
DEVMODEW* CPrinterData::AllocDevMode(int /*size*/) { return nullptr; }
DEVMODEA* CPrinterData::DevModeWToA() { return nullptr; }
