// Placeholder bodies: PDF file output and the status pop-ups come next.
#include "userdriver/UserDriver.h"

bool CUserDriver::ReadPdfOutputSettings(CPrintJob*) { return false; }
int CUserDriver::ShowStatusPopup(CPrintJob*, const WCHAR*, const WCHAR*, uint32_t) { return IDOK; }
