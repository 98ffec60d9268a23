// Operations of the printer data whose stores are not carried by this build yet (the DEVMODE,
// paper sizes, module binding, universal driver state, device rules, device fonts ...): each
// answers the failure result of its contract (false, null or 0), so that callers take their
// documented failure paths.
#include "PrinterData.h"

bool CPrinterData::DumpDriverSettings(HKEY /*root*/, const char* /*subKey*/, uint32_t /*number*/, const char* /*text*/, const char* /*filePath*/) { return false; }
bool CPrinterData::UpgradeDefaultDevModes(int /*mode*/) { return false; }
