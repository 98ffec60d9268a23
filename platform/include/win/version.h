// Version resources of files: GetFileVersionInfo reads a library's version resource from its
// file without loading it, VerQueryValue finds values in the block it filled.
//
// The block GetFileVersionInfo writes is self-contained (values point into it), is only
// meaningful to VerQueryValue, and may be copied or moved as a whole. Sub-blocks:
//   "\"                                      VS_FIXEDFILEINFO, len 52 (bytes)
//   "\VarFileInfo\Translation"               DWORD pairs: LOWORD language, HIWORD code page;
//                                            len in bytes
//   "\StringFileInfo\<lang><cp>\<Name>"      text, eight hex digits naming the table as
//                                            "040904b0"; len in characters with the NUL
// Names compare without case. The A forms answer the same texts in UTF-8.
#pragma once

#include "win/types.h"
#include "win/error.h"

#define VS_FFI_SIGNATURE 0xFEEF04BDL
#define VS_FFI_STRUCVERSION 0x00010000L
#define VS_FFI_FILEFLAGSMASK 0x0000003FL

#define VS_FF_DEBUG 0x00000001L
#define VS_FF_PRERELEASE 0x00000002L
#define VS_FF_PATCHED 0x00000004L
#define VS_FF_PRIVATEBUILD 0x00000008L
#define VS_FF_INFOINFERRED 0x00000010L
#define VS_FF_SPECIALBUILD 0x00000020L

#define VOS_UNKNOWN 0x00000000L
#define VOS_NT 0x00040000L
#define VOS__WINDOWS32 0x00000004L
#define VOS_NT_WINDOWS32 0x00040004L

#define VFT_UNKNOWN 0x00000000L
#define VFT_APP 0x00000001L
#define VFT_DLL 0x00000002L
#define VFT_DRV 0x00000003L
#define VFT_FONT 0x00000004L
#define VFT_STATIC_LIB 0x00000007L
#define VFT2_UNKNOWN 0x00000000L
#define VFT2_DRV_PRINTER 0x00000001L

typedef struct tagVS_FIXEDFILEINFO {
  DWORD dwSignature;  // VS_FFI_SIGNATURE
  DWORD dwStrucVersion;
  DWORD dwFileVersionMS;  // HIWORD major, LOWORD minor
  DWORD dwFileVersionLS;  // HIWORD build, LOWORD revision
  DWORD dwProductVersionMS;
  DWORD dwProductVersionLS;
  DWORD dwFileFlagsMask;
  DWORD dwFileFlags;
  DWORD dwFileOS;
  DWORD dwFileType;
  DWORD dwFileSubtype;
  DWORD dwFileDateMS;
  DWORD dwFileDateLS;
} VS_FIXEDFILEINFO;
static_assert(sizeof(VS_FIXEDFILEINFO) == 52);

extern "C" {
// Size in bytes of the block GetFileVersionInfo fills for fileName (a Windows or host path,
// or a bare library name searched as LoadLibrary does); *handle is set to 0. 0 on failure:
// ERROR_FILE_NOT_FOUND, ERROR_BAD_FORMAT (not an ELF file), ERROR_RESOURCE_TYPE_NOT_FOUND
// (no version resource), ERROR_RESOURCE_DATA_NOT_FOUND (damaged resources).
PLATAPI DWORD WINAPI GetFileVersionInfoSizeW(LPCWSTR fileName, LPDWORD handle);
PLATAPI DWORD WINAPI GetFileVersionInfoSizeA(LPCSTR fileName, LPDWORD handle);
// Fills data (size bytes, at least what GetFileVersionInfoSize answered, else
// ERROR_INSUFFICIENT_BUFFER). handle is ignored.
PLATAPI BOOL WINAPI GetFileVersionInfoW(LPCWSTR fileName, DWORD handle, DWORD size, LPVOID data);
PLATAPI BOOL WINAPI GetFileVersionInfoA(LPCSTR fileName, DWORD handle, DWORD size, LPVOID data);
// Points *buffer into block at the value of subBlock and sets *len (see above). FALSE with
// *len 0 when the value does not exist (ERROR_RESOURCE_NAME_NOT_FOUND) or the block is not
// one that GetFileVersionInfo filled (ERROR_INVALID_DATA).
PLATAPI BOOL WINAPI VerQueryValueW(LPCVOID block, LPCWSTR subBlock, LPVOID* buffer, PUINT len);
PLATAPI BOOL WINAPI VerQueryValueA(LPCVOID block, LPCSTR subBlock, LPVOID* buffer, PUINT len);
}
