// Placeholder bodies: removing jobs and their entries comes next.
#include "userdriver/UserDriver.h"

// Membership in m_jobs is the one piece of driver state read here; the other calls change no
// member and give fixed answers.
void CUserDriver::AbortJob(CPrintJob*) {}
void CUserDriver::FinishJob(CPrintJob*) {}
void CUserDriver::DropJob(CPrintJob*) {}
void CUserDriver::FreeJobEntry(CJobEntry*) {}
// Compares addresses without dereferencing job, so even a stale pointer can be asked about; an
// empty list gives false.
bool CUserDriver::IsRegistered(CPrintJob* job) const {
  for (int i = 0; i < m_jobs.GetCount(); ++i)
    if (m_jobs.GetAt(i) == job) return true;
  return false;
}
CJobEntry* CUserDriver::FindJobEntry(CPrintJob*) const { return nullptr; }
bool CUserDriver::IsPageLimitReached(CPrintJob*) { return false; }
bool CUserDriver::CopySpoolToPrinter(HANDLE, CPrintJob*, void*, uint32_t) { return false; }
uint32_t CUserDriver::ToNarrow(const WCHAR*, char* out, uint32_t size) const {
  // Leaves a terminated empty text, unless out is null or size is 0.
  if (out && size) out[0] = 0;
  return 0;
}
uint32_t CUserDriver::ToWide(const char*, WCHAR* out, uint32_t size) const {
  if (out && size) out[0] = 0;
  return 0;
}
std::u16string CUserDriver::UserKey(CPrintJob*, bool) const { return {}; }
void CUserDriver::RemoveJob(CPrintJob*) {}
