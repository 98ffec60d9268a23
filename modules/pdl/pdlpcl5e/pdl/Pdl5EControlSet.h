// CPdl5EControlSet: the user-interface collection of the PCL5e module. It adds no tabs; it
// keeps its module number and, when the printer's language is PCL5e through this module, sets
// the PDL capabilities of the setup data.
#pragma once

#include "pdlkit/PdlControlSet.h"
#include "printerdata/SetupDataLayout.h"

class CPdl5EControlSet : public CPdlControlSet {
 public:
  CPdl5EControlSet() : CPdlControlSet(kSetupPcl5eCapabilities) {}
};
