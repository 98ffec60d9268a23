// Placeholder bodies: the document information file comes next.
#include "userdriver/UserDriver.h"

bool CUserDriver::ReadDocumentInfoFile(uint8_t*, const WCHAR*, uint32_t) { return false; }
bool CUserDriver::ApplyDocumentInfo(DriverSettingsRecord*, const uint8_t*) { return false; }
