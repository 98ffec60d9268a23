// Critical sections, thread-local storage, named mutexes, waits and interlocked operations.
// A critical section is recursive for its owning thread, as on Windows. Named mutexes are
// shared between processes (a lock file under the runtime folder) and within one process.
#pragma once

#include "win/types.h"
#include "win/error.h"

typedef struct _CRITICAL_SECTION {
  void* impl;  // the platform's lock object, made by InitializeCriticalSection
  LONG reserved[4];
} CRITICAL_SECTION, *PCRITICAL_SECTION, *LPCRITICAL_SECTION;

#define TLS_OUT_OF_INDEXES ((DWORD)0xFFFFFFFF)
#define INFINITE 0xFFFFFFFF
#define WAIT_OBJECT_0 0x00000000L
#define WAIT_ABANDONED 0x00000080L
#define WAIT_FAILED ((DWORD)0xFFFFFFFF)
#define SYNCHRONIZE 0x00100000L
#define MUTEX_ALL_ACCESS 0x001F0001
#define EVENT_ALL_ACCESS 0x001F0003

extern "C" {
PLATAPI void WINAPI InitializeCriticalSection(LPCRITICAL_SECTION cs);
PLATAPI BOOL WINAPI InitializeCriticalSectionAndSpinCount(LPCRITICAL_SECTION cs, DWORD spinCount);
PLATAPI void WINAPI EnterCriticalSection(LPCRITICAL_SECTION cs);
PLATAPI BOOL WINAPI TryEnterCriticalSection(LPCRITICAL_SECTION cs);
PLATAPI void WINAPI LeaveCriticalSection(LPCRITICAL_SECTION cs);
PLATAPI void WINAPI DeleteCriticalSection(LPCRITICAL_SECTION cs);

PLATAPI DWORD WINAPI TlsAlloc();
PLATAPI BOOL WINAPI TlsFree(DWORD index);
PLATAPI LPVOID WINAPI TlsGetValue(DWORD index);
PLATAPI BOOL WINAPI TlsSetValue(DWORD index, LPVOID value);

PLATAPI HANDLE WINAPI CreateMutexW(LPSECURITY_ATTRIBUTES attributes, BOOL initialOwner, LPCWSTR name);
PLATAPI HANDLE WINAPI CreateMutexA(LPSECURITY_ATTRIBUTES attributes, BOOL initialOwner, LPCSTR name);
PLATAPI HANDLE WINAPI OpenMutexW(DWORD access, BOOL inherit, LPCWSTR name);
PLATAPI BOOL WINAPI ReleaseMutex(HANDLE mutex);
PLATAPI HANDLE WINAPI CreateEventW(LPSECURITY_ATTRIBUTES attributes, BOOL manualReset, BOOL initialState, LPCWSTR name);
PLATAPI BOOL WINAPI SetEvent(HANDLE event);
PLATAPI BOOL WINAPI ResetEvent(HANDLE event);
PLATAPI DWORD WINAPI WaitForSingleObject(HANDLE handle, DWORD milliseconds);
PLATAPI BOOL WINAPI CloseHandle(HANDLE handle);

PLATAPI LONG WINAPI InterlockedIncrement(LONG volatile* value);
PLATAPI LONG WINAPI InterlockedDecrement(LONG volatile* value);
PLATAPI LONG WINAPI InterlockedExchange(LONG volatile* target, LONG value);
PLATAPI LONG WINAPI InterlockedCompareExchange(LONG volatile* target, LONG exchange, LONG comparand);

PLATAPI void WINAPI Sleep(DWORD milliseconds);
PLATAPI DWORD WINAPI GetCurrentThreadId();
PLATAPI DWORD WINAPI GetCurrentProcessId();
}
