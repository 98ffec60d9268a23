#include "pdlkit/PdlControlSet.h"

#include "printerdata/ApiPrinterData.h"
#include "printerdata/SetupDataLayout.h"

// Only the module of the printer's current language sets the capabilities: the number of the
// active PDL record of that language must be this collection's own, and a collection that was
// never given its number (0) matches no record.
void CPdlControlSet::SetPdlCapabilities(CApiPrinterData* printerData) {
  if (!printerData) return;
  SetupData* setup = printerData->GetSetupData();
  if (!setup) return;
  const uint32_t number = printerData->FindPdlModuleNumber(ReadField(setup, SetupField::PdlId));
  if (number == 0 || number != static_cast<uint32_t>(m_moduleIndex)) return;
  WriteField(setup, SetupField::PdlCapabilities, m_pdlCapabilities);
}
