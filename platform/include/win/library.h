// Loading libraries by file name. A bare name is looked for in the folder of the program's
// libraries (SetDllDirectory), then the driver directory, then the system directory; a
// Windows or host path is used as it stands. The library's DllMain, when it exports one,
// is called with DLL_PROCESS_ATTACH on the first load and DLL_PROCESS_DETACH on the last free.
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
