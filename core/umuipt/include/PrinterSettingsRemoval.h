// Removal of what this driver keeps for a printer when the printer or a connection to it
// goes away.
#pragma once

#include "printerdata/PrinterData.h"

enum class SettingsRemoval {
  // The printer itself is deleted: its printer values go, then the user's keys.
  kPrinter,
  // A connection is removed or its cache deleted: the printer's values belong to the server
  // and stay; only the user's keys of this printer go.
  kConnection,
};

// Under the registration lock: for kPrinter the printer's values, enumerated once and then
// deleted one by one, stopping at the first delete that fails; then the per-user key
// "SOFTWARE\Zembria Orlo\<printer>" (registry name, one byte per character, backslashes as
// commas) with its sub-keys, and, when the driver name equals that name, the printer's
// "BIDI Support" key. A printer whose name is empty keeps the user's keys (the path would
// name the vendor's whole key). True.
bool DeletePrinterSettings(CPrinterData* printerData, SettingsRemoval removal);
