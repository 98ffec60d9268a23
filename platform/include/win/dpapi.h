// Data protection: CryptProtectData and CryptUnprotectData seal a secret that the system must
// be able to give back later (a password it sends again) so that no one but its owner reads it.
//
// A blob is sealed with AES-256-GCM under a key of the current user (readable by that user
// and administrators: the user's own hive) or, with CRYPTPROTECT_LOCAL_MACHINE, under the
// machine's key (kept where only administrators can open it). The keys are made at their first
// use; the system itself reads them for these calls, never a caller through the registry.
// Optional entropy is bound to the blob: the same bytes must be given to unprotect it.
//
// A blob (little-endian): +0 tag "ZDP1" (the form's version), +4 uint32 scope (0 the user's
// key, 1 the machine's), +8 a 12-byte nonce, +20 the sealed bytes, then the 16-byte GCM tag.
// The output's pbData is allocated with LocalAlloc; the caller frees it with LocalFree. A
// blob of another user, a changed byte, other entropy or a damaged blob fail with
// ERROR_INVALID_DATA; bad arguments with ERROR_INVALID_PARAMETER. The description is not kept
// (CryptUnprotectData answers a null one).
#pragma once

#include "win/types.h"

typedef struct _CRYPTOAPI_BLOB {
  DWORD cbData;
  BYTE* pbData;
} DATA_BLOB, *PDATA_BLOB;

// Prompts are not offered: the argument must be null.
typedef struct _CRYPTPROTECT_PROMPTSTRUCT CRYPTPROTECT_PROMPTSTRUCT;

#define CRYPTPROTECT_UI_FORBIDDEN 0x1
#define CRYPTPROTECT_LOCAL_MACHINE 0x4
#define CRYPTPROTECT_AUDIT 0x10

PLATAPI BOOL WINAPI CryptProtectData(DATA_BLOB* dataIn, LPCWSTR description, DATA_BLOB* entropy, void* reserved,
                                     CRYPTPROTECT_PROMPTSTRUCT* prompt, DWORD flags, DATA_BLOB* dataOut);
PLATAPI BOOL WINAPI CryptUnprotectData(DATA_BLOB* dataIn, LPWSTR* description, DATA_BLOB* entropy, void* reserved,
                                       CRYPTPROTECT_PROMPTSTRUCT* prompt, DWORD flags, DATA_BLOB* dataOut);
