// Critical sections, thread-local storage, named mutexes, waits and interlocked operations.
// A critical section is recursive for its owning thread, as on Windows; one that was only
// zero-filled gets its lock on first use. TLS has 1088 slots; a freed slot reads as null in
// every thread. Mutexes are owned by one thread and recursive for it (ReleaseMutex by another
// thread: ERROR_NOT_OWNER). A named mutex is one object for every handle of its name in the
// process and is shared with the other processes of the machine through lock files in the
// "run" folder beside the store; CreateMutex of an existing name answers it with
// ERROR_ALREADY_EXISTS and does not take it. Named events are shared within the process.
// Object names compare exactly; a name used by an object of another kind gives
// ERROR_INVALID_HANDLE. WaitForSingleObject answers WAIT_OBJECT_0, WAIT_TIMEOUT, or
// WAIT_FAILED (ERROR_INVALID_HANDLE).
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
#define STILL_ACTIVE 259L

typedef DWORD(WINAPI* LPTHREAD_START_ROUTINE)(LPVOID parameter);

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

// A thread of the process running start(parameter); its handle is signalled when it ends,
// and GetExitCodeThread answers its result then (STILL_ACTIVE before). Stack size and
// security are not used; flags must be 0 (no suspended start).
PLATAPI HANDLE WINAPI CreateThread(LPSECURITY_ATTRIBUTES security, SIZE_T stackSize, LPTHREAD_START_ROUTINE start,
                                   LPVOID parameter, DWORD flags, LPDWORD threadId);
PLATAPI BOOL WINAPI GetExitCodeThread(HANDLE thread, LPDWORD exitCode);

PLATAPI void WINAPI Sleep(DWORD milliseconds);
PLATAPI DWORD WINAPI GetCurrentThreadId();
PLATAPI DWORD WINAPI GetCurrentProcessId();
}
