// Loading libraries by file name. A bare name (no separator) is looked for without case in
// the folder given to SetDllDirectory, the folder named by the environment's ZO_DLL_DIR, the
// driver directory and the system directory, in that order; ".dll" is appended to a name
// without extension. A Windows path ("C:\...") is mapped below the Windows root, a host path
// ("/...") is used as it stands. Loading the same file again answers the same HMODULE and
// raises its reference count.
//
// An HMODULE is the base address the library is mapped at, so GetModuleHandleEx with
// GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS answers it for any address inside the library.
// A library's DllMain, when the library itself exports extern "C" DllMain, is called with
// DLL_PROCESS_ATTACH after the first load (FALSE fails the load with ERROR_DLL_INIT_FAILED)
// and with DLL_PROCESS_DETACH before the last FreeLibrary unloads it.
//
// LoadLibraryEx with DONT_RESOLVE_DLL_REFERENCES, LOAD_LIBRARY_AS_DATAFILE or
// LOAD_LIBRARY_AS_IMAGE_RESOURCE runs no code of the file (no constructors, no DllMain): it
// answers a data module whose resources are read from the file. GetProcAddress on a module
// loaded with DONT_RESOLVE_DLL_REFERENCES finds the file's own exports without running
// anything, so a probe can ask whether a module it does not trust yet exports a function;
// the address it answers lies in a read-only view of the file and must never be called (load
// the module with LoadLibrary for that). On the other data modules GetProcAddress fails.
//
// Errors: ERROR_MOD_NOT_FOUND (no such file, or the dynamic loader refused it),
// ERROR_BAD_EXE_FORMAT (the file is not a library for this machine), ERROR_PROC_NOT_FOUND.
#pragma once

#include "win/types.h"
#include "win/error.h"

#define DLL_PROCESS_DETACH 0
#define DLL_PROCESS_ATTACH 1
#define DLL_THREAD_ATTACH 2
#define DLL_THREAD_DETACH 3

#define DONT_RESOLVE_DLL_REFERENCES 0x00000001
#define LOAD_LIBRARY_AS_DATAFILE 0x00000002
#define LOAD_WITH_ALTERED_SEARCH_PATH 0x00000008
#define LOAD_LIBRARY_AS_IMAGE_RESOURCE 0x00000020
#define LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR 0x00000100

#ifndef ERROR_BAD_EXE_FORMAT
#define ERROR_BAD_EXE_FORMAT 193L
#endif
#ifndef ERROR_DLL_INIT_FAILED
#define ERROR_DLL_INIT_FAILED 1114L
#endif

#define GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT 0x00000002
#define GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS 0x00000004

typedef BOOL(WINAPI* PDLLMAIN)(HINSTANCE, DWORD, LPVOID);

extern "C" {
PLATAPI HMODULE WINAPI LoadLibraryA(LPCSTR fileName);
PLATAPI HMODULE WINAPI LoadLibraryW(LPCWSTR fileName);
PLATAPI HMODULE WINAPI LoadLibraryExA(LPCSTR fileName, HANDLE reserved, DWORD flags);
PLATAPI HMODULE WINAPI LoadLibraryExW(LPCWSTR fileName, HANDLE reserved, DWORD flags);
PLATAPI BOOL WINAPI FreeLibrary(HMODULE module);
PLATAPI FARPROC WINAPI GetProcAddress(HMODULE module, LPCSTR procName);
PLATAPI DWORD WINAPI GetModuleFileNameA(HMODULE module, LPSTR fileName, DWORD size);
PLATAPI DWORD WINAPI GetModuleFileNameW(HMODULE module, LPWSTR fileName, DWORD size);
PLATAPI HMODULE WINAPI GetModuleHandleA(LPCSTR moduleName);
PLATAPI HMODULE WINAPI GetModuleHandleW(LPCWSTR moduleName);
PLATAPI BOOL WINAPI GetModuleHandleExW(DWORD flags, LPCWSTR moduleName, HMODULE* module);
PLATAPI BOOL WINAPI SetDllDirectoryW(LPCWSTR pathName);
PLATAPI BOOL WINAPI SetDllDirectoryA(LPCSTR pathName);
}

// A library's own module handle, for code that needs it before DllMain has run.
// Every library of ours gets it from the address of one of its own functions.
#define THIS_MODULE_FROM_ADDRESS(fn)                                                                  \
  ([]() -> HMODULE {                                                                                 \
    HMODULE m = nullptr;                                                                             \
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT, \
                       reinterpret_cast<LPCWSTR>(reinterpret_cast<const void*>(fn)), &m);            \
    return m;                                                                                        \
  }())
