#include "featureset/Profil.h"

#include "printerdata/ApiPrinterData.h"
#include "umcore/ApiPrintJob.h"

void CProfil::Attach(CApiPrintJob* job) {
  m_job = job;
  if (!job) return;
  CApiPrinterData* pd = job->GetPrinterData();
  m_list = std::make_unique<CProfilLinkFromToReg>(pd ? pd->GetDriverSettings() : nullptr,
                                                  pd ? pd->GetDevMode() : nullptr, pd, nullptr, 0);
}

int CControlSetProfil::GetControlSetCount(int sheetFlags) {
  if (sheetFlags & kSheetProfile) return 1;
  if (sheetFlags & (kSheetDevice | kSheetDocument)) return 0;
  return -1;
}
