// CPdlZpdlControlSet: the user-interface collection of the ZPDL module. It adds no tabs; it
// keeps its module number and, when the printer's language goes through this module, sets
// the PDL capabilities of the setup data: all six with the ZPDL option, else the first.
#pragma once

#include "pdlkit/PdlControlSet.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/SetupDataLayout.h"

class CPdlZpdlControlSet : public CPdlControlSet {
 public:
  CPdlZpdlControlSet() : CPdlControlSet(kSetupZpdlCapabilities) {}

  void SetPdlCapabilities(CApiPrinterData* printerData) override {
    if (!printerData) return;
    SetupData* setup = printerData->GetSetupData();
    if (!setup) return;
    const uint32_t number = printerData->FindPdlModuleNumber(ReadField(setup, SetupField::PdlId));
    if (number == 0 || number != static_cast<uint32_t>(GetModuleIndex())) return;
    const bool all = (ReadField(setup, ZpdlOption::ZpdlOutput.field) & ZpdlOption::ZpdlOutput.mask) != 0;
    WriteField(setup, SetupField::PdlCapabilities, all ? kSetupZpdlCapabilitiesAll : kSetupZpdlCapabilities);
  }
};
