// CMainControlSet: the user-interface collection of the PCL XL module. Until the module has its
// option dialog it adds no tabs; it keeps its module number and, when the printer's language is
// PCL XL through this module, sets the PDL capabilities of the setup data.
#pragma once

#include "pdlkit/PdlControlSet.h"
#include "printerdata/SetupDataLayout.h"

class CMainControlSet : public CPdlControlSet {
 public:
  CMainControlSet() : CPdlControlSet(kSetupPclXlCapabilities) {}
};
