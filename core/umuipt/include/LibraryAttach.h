// The process-wide objects of the user-interface library: its module handle, the slot of the
// per-thread printer-data caches and the two locks of the printer events. Made at process
// attach, released at process detach; the entry point calls these by reason.
#pragma once

#include <windows.h>

// Process attach: the loaded-library cache's lock, the module handle, the cache slot, then
// the two locks. FALSE (the library does not load) when no thread-local slot is available.
BOOL LibraryProcessAttach(HINSTANCE module);
// Thread detach: the calling thread's printer-data cache, with every object in it, is deleted.
void LibraryThreadDetach();
// Process detach: the loaded libraries are freed, the calling thread's cache is deleted, the
// slot is freed and the two locks are deleted.
void LibraryProcessDetach();

// The library's own handle, for templates and resources; null before process attach.
HINSTANCE GetLibraryModule();

// Serialises the module-record rebuild of a driver upgrade.
CRITICAL_SECTION* GetUpgradeLock();
// Serialises the user-mode driver registration and the deletion of a printer's values.
// Never held together with the upgrade lock.
CRITICAL_SECTION* GetRegistrationLock();

// Holds a critical section for the life of the scope.
class CriticalSectionScope {
 public:
  explicit CriticalSectionScope(CRITICAL_SECTION* lock) : m_lock(lock) { EnterCriticalSection(m_lock); }
  ~CriticalSectionScope() { LeaveCriticalSection(m_lock); }
  CriticalSectionScope(const CriticalSectionScope&) = delete;
  CriticalSectionScope& operator=(const CriticalSectionScope&) = delete;

 private:
  CRITICAL_SECTION* m_lock;
};
