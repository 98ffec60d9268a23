// Placeholder bodies: the record dispatcher comes next.
#include "userdriver/UserDriver.h"

// Reports zero bytes consumed together with false, so a caller that moves on by the count stays
// where it was; a null count pointer is accepted.
bool CUserDriver::DispatchRecords(CPrintJob*, const void*, uint32_t, uint32_t* consumed, bool) {
  if (consumed) *consumed = 0;
  return false;
}
// Passes true as the last argument, so its result and count are those of DispatchRecords.
bool CUserDriver::DispatchDocumentRecordOnly(CPrintJob* job, const void* buffer, uint32_t length, uint32_t* consumed) {
  return DispatchRecords(job, buffer, length, consumed, true);
}
uint8_t* CUserDriver::AssembleRecord(CPrintJob*, uint8_t*, uint32_t, uint32_t* consumed, uint32_t) {
  if (consumed) *consumed = 0;
  return nullptr;
}
void CUserDriver::UpdateBitsTransfer(CPrintJob*, BitsTransferState*) {}
RecordHandler CUserDriver::HandlerOf(uint32_t) { return nullptr; }
