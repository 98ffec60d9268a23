// Paging through a spooled document for the print preview: until documents are spooled
// there is no spooled document to page through.
#include "userdriver/UserDriver.h"

void CUserDriver::ReplayPhysicalPage(int, CApiPrintJob*) {}
void CUserDriver::ReplayPosterView(int, CApiPrintJob*) {}
int CUserDriver::GetPreviewSheets(CApiPrintJob*, CObjArray<PreviewSheetRange>*, bool* last) {
  if (last) *last = true;
  return -1;
}
int CUserDriver::FreePreviewSheets(CObjArray<PreviewSheetRange>* sheets) {
  if (!sheets) return -1;
  sheets->RemoveAll();
  return 0;
}
uint32_t CUserDriver::GetPhysicalPageCount(CApiPrintJob*) { return 0; }
bool CUserDriver::IsMixedPaperAccepted(CApiPrintJob*) { return false; }
