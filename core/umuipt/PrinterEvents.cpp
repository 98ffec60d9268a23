// DrvPrinterEvent: what the driver does when the spooler tells it about a printer's life.
#include "UiEntryPoints.h"

#include "autoconfig/AutoConfiguration.h"
#include "DriverRegistration.h"
#include "PrinterDataCache.h"
#include "PrinterSettingsRemoval.h"
#include "printerdata/DebugMessage.h"

namespace {

// The access with which an event binds its printer data; both flags go on to
// CPrinterData::Initialize.
struct EventBinding {
  bool allAccess;
  bool writeAllowed;
};

// False means that the event needs no work, and DrvPrinterEvent then answers TRUE without binding
// the printer. An event added to the switch there needs a case here too, or it never gets that
// far.
bool BindingOf(INT event, EventBinding* binding) {
  switch (event) {
    case PRINTER_EVENT_ADD_CONNECTION: *binding = {false, true}; return true;
    case PRINTER_EVENT_DELETE_CONNECTION: *binding = {false, false}; return true;
    case PRINTER_EVENT_INITIALIZE: *binding = {true, true}; return true;
    case PRINTER_EVENT_DELETE: *binding = {true, false}; return true;
    case PRINTER_EVENT_CACHE_REFRESH: *binding = {true, true}; return true;
    case PRINTER_EVENT_CACHE_DELETE: *binding = {false, false}; return true;
    case PRINTER_EVENT_CONFIGURATION_UPDATE: *binding = {true, true}; return true;
    default: return false;
  }
}

}  // namespace

// Works on a temporary object bound by name, without a handle, and not on a cached one. FALSE
// comes only from a failed binding or an exception.
extern "C" DRVEXPORT BOOL WINAPI DrvPrinterEvent(LPWSTR pPrinterName, INT iDriverEvent, DWORD, LPARAM) {
  try {
    EventBinding binding = {};
    if (!BindingOf(iDriverEvent, &binding)) return TRUE;
    CPrinterData printerData;
    if (!printerData.Initialize(nullptr, pPrinterName, kEnvironmentX64, binding.allAccess, binding.writeAllowed,
                                nullptr))
      return FALSE;
    switch (iDriverEvent) {
      case PRINTER_EVENT_ADD_CONNECTION:
      case PRINTER_EVENT_INITIALIZE:
        EnsureUserModeDriverRegistered(&printerData);
        break;
      case PRINTER_EVENT_CACHE_REFRESH:
        EnsureUserModeDriverRegistered(&printerData);
        // Cached objects may hold data from before the refresh, so the next lookup has to bind
        // anew. Only the calling thread's list is emptied.
        ClearPrinterDataCache();
        break;
      case PRINTER_EVENT_CONFIGURATION_UPDATE:
        EnsureUserModeDriverRegistered(&printerData);
        CheckAutoConfiguration(&printerData);
        break;
      case PRINTER_EVENT_DELETE:
        // Deleting the printer also deletes the values stored with it; the connection events below
        // remove only the current user's keys.
        DeletePrinterSettings(&printerData, SettingsRemoval::kPrinter);
        break;
      case PRINTER_EVENT_DELETE_CONNECTION:
      case PRINTER_EVENT_CACHE_DELETE:
        DeletePrinterSettings(&printerData, SettingsRemoval::kConnection);
        break;
      default:
        break;
    }
    return TRUE;
  } catch (...) {
    debugmsg::CurrentException("DrvPrinterEvent");
    return FALSE;
  }
}
