// Spooling for reordering, its replay and the copies the driver makes by replaying come
// later. Until then the document-record handler spools no document, so these are reached
// only through entries whose spooling flag stays clear; they answer as for a direct
// document.
#include "userdriver/UserDriver.h"

HANDLE CUserDriver::CreateSpoolFile(CPrintJob*) {
  SetLastError(ERROR_NOT_SUPPORTED);
  return INVALID_HANDLE_VALUE;
}

void CUserDriver::OnSpoolFailure(CPrintJob*, DWORD) {}

bool CUserDriver::WriteSpoolEntry(CPrintJob*, uint32_t, const void*, uint32_t) { return false; }

bool CUserDriver::CloseLastPageNode(CPrintJob*, CJobEntry*) { return false; }

bool CUserDriver::ReplaySpoolInOrder(CPrintJob*) { return true; }

bool CUserDriver::ReplayPages(CPrintJob*) { return false; }

bool CUserDriver::EndSpooledDocument(CPrintJob*, CJobEntry* entry, bool* capture) {
  entry->spooling = false;
  *capture = false;
  return true;
}

bool CUserDriver::DriverMakesCopies(CPrintJob*, CJobEntry*) { return false; }
