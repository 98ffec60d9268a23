/*
 * Gives a print job its profile list and a sheet its Profile page, which is created on first
 * request and then kept by the collection.
 */
#include "featureset/Profil.h"

#include "printerdata/ApiPrinterData.h"
#include "tab/ProfileTab.h"
#include "umcore/ApiPrintJob.h"

void CProfil::Attach(CApiPrintJob* job) {
  m_job = job;
  if (!job) return;
  CApiPrinterData* pd = job->GetPrinterData();
  // A job without printer data still gets a list, bound to nulls.
  m_list = std::make_unique<CProfilLinkFromToReg>(pd ? pd->GetDriverSettings() : nullptr,
                                                  pd ? pd->GetDevMode() : nullptr, pd, nullptr, 0);
}

CControlSetProfil::CControlSetProfil(HMODULE module) : m_module(module) {}

CControlSetProfil::~CControlSetProfil() = default;

CApiControlSet* CControlSetProfil::GetControlSet(int position, int sheetFlags) {
  if (position != 0 || !(sheetFlags & kSheetProfile)) return nullptr;
  if (!m_page) m_page = std::make_unique<ApiControlSetProfil>(this, m_module);
  return m_page.get();
}

int CControlSetProfil::GetControlSetCount(int sheetFlags) {
  // Tested first, so this flag wins over a device or document flag.
  if (sheetFlags & kSheetProfile) return 1;
  if (sheetFlags & (kSheetDevice | kSheetDocument)) return 0;
  return -1;
}
