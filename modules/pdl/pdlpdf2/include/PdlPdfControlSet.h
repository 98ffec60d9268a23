// CPdlPdfControlSet: the user-interface collection of the PDF module. The module has no tabs
// and no private DEVMODE record; the collection only keeps its module number and, when the
// printer's language is PDF through this module, sets the PDL capabilities of the setup data.
#pragma once

#include "pdlkit/PdlControlSet.h"
#include "printerdata/SetupDataLayout.h"

class CPdlPdfControlSet : public CPdlControlSet {
 public:
  CPdlPdfControlSet() : CPdlControlSet(kSetupPdfCapabilities.mask) {}
};
