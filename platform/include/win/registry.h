// The registry: hives of keys holding typed values, kept in the platform store.
//
// Predefined keys: HKEY_LOCAL_MACHINE (the machine hive), HKEY_CLASSES_ROOT (the machine's
// Software\Classes), HKEY_CURRENT_USER (the hive of the current user name, one per name) and
// HKEY_USERS, below which a user's name opens that user's hive. Predefined keys need no close;
// every other HKEY comes from an open or create and is released with RegCloseKey.
//
// Results are Win32 error codes (ERROR_SUCCESS when the call succeeds). Names of keys and
// values compare without case; a null or empty value name is the key's default value.
// Data sizes are in bytes and include string terminators as stored by the writer. A call
// given a data size pointer and a null data buffer answers the size; a buffer too small
// answers ERROR_MORE_DATA with the needed size written back. Key names passed to the
// enumeration calls are counted in characters.
//
// Access: the rights asked for at open are checked on every call made with the handle
// (ERROR_ACCESS_DENIED otherwise). Writes to the machine hive and to another user's hive
// (creating keys, setting and deleting values, deleting keys) need an administrator
// (platform::CurrentUserIsAdministrator()); a non-administrator asking for any write right
// on such a key is refused at open. Reads are open to everyone. A handle to a key that was
// deleted answers ERROR_KEY_DELETED. Every write is one transaction of the store.
//
// The A forms take names and string data (REG_SZ, REG_EXPAND_SZ, REG_MULTI_SZ) in the
// ANSI code page (1252); their sizes and lengths count ANSI bytes.
#pragma once

#include "win/types.h"
#include "win/error.h"

#define HKEY_CLASSES_ROOT ((HKEY)(ULONG_PTR)((LONG)0x80000000))
#define HKEY_CURRENT_USER ((HKEY)(ULONG_PTR)((LONG)0x80000001))
#define HKEY_LOCAL_MACHINE ((HKEY)(ULONG_PTR)((LONG)0x80000002))
#define HKEY_USERS ((HKEY)(ULONG_PTR)((LONG)0x80000003))

#define REG_NONE 0
#define REG_SZ 1
#define REG_EXPAND_SZ 2
#define REG_BINARY 3
#define REG_DWORD 4
#define REG_DWORD_LITTLE_ENDIAN 4
#define REG_DWORD_BIG_ENDIAN 5
#define REG_LINK 6
#define REG_MULTI_SZ 7
#define REG_QWORD 11
#define REG_QWORD_LITTLE_ENDIAN 11

#define KEY_QUERY_VALUE 0x0001
#define KEY_SET_VALUE 0x0002
#define KEY_CREATE_SUB_KEY 0x0004
#define KEY_ENUMERATE_SUB_KEYS 0x0008
#define KEY_NOTIFY 0x0010
#define KEY_CREATE_LINK 0x0020
#define KEY_WOW64_64KEY 0x0100
#define KEY_WOW64_32KEY 0x0200
#define KEY_WOW64_RES 0x0300
#define KEY_READ 0x20019
#define KEY_EXECUTE 0x20019
#define KEY_WRITE 0x20006
#define KEY_ALL_ACCESS 0xF003F

#define REG_OPTION_RESERVED 0x00000000
#define REG_OPTION_NON_VOLATILE 0x00000000
#define REG_OPTION_VOLATILE 0x00000001
#define REG_OPTION_CREATE_LINK 0x00000002
#define REG_OPTION_BACKUP_RESTORE 0x00000004
#define REG_OPTION_OPEN_LINK 0x00000008

#define REG_CREATED_NEW_KEY 0x00000001
#define REG_OPENED_EXISTING_KEY 0x00000002

// RegGetValue: which stored types are accepted, and how the answer is shaped.
#define RRF_RT_REG_NONE 0x00000001
#define RRF_RT_REG_SZ 0x00000002
#define RRF_RT_REG_EXPAND_SZ 0x00000004
#define RRF_RT_REG_BINARY 0x00000008
#define RRF_RT_REG_DWORD 0x00000010
#define RRF_RT_REG_MULTI_SZ 0x00000020
#define RRF_RT_REG_QWORD 0x00000040
#define RRF_RT_DWORD (RRF_RT_REG_BINARY | RRF_RT_REG_DWORD)
#define RRF_RT_QWORD (RRF_RT_REG_BINARY | RRF_RT_REG_QWORD)
#define RRF_RT_ANY 0x0000FFFF
#define RRF_SUBKEY_WOW6464KEY 0x00010000
#define RRF_SUBKEY_WOW6432KEY 0x00020000
#define RRF_NOEXPAND 0x10000000
#define RRF_ZEROONFAILURE 0x20000000

#ifndef ERROR_DATATYPE_MISMATCH
#define ERROR_DATATYPE_MISMATCH 1629L
#endif
#ifndef ERROR_UNSUPPORTED_TYPE
#define ERROR_UNSUPPORTED_TYPE 1630L
#endif

extern "C" {
// Opens subKey below key (null or empty: key itself; a predefined key is answered as it is).
// options is 0; sam is the rights the handle gets. *result is null on failure.
PLATAPI LSTATUS WINAPI RegOpenKeyExW(HKEY key, LPCWSTR subKey, DWORD options, REGSAM sam, PHKEY result);
PLATAPI LSTATUS WINAPI RegOpenKeyExA(HKEY key, LPCSTR subKey, DWORD options, REGSAM sam, PHKEY result);
// As RegOpenKeyEx with the most rights the caller may have.
PLATAPI LSTATUS WINAPI RegOpenKeyW(HKEY key, LPCWSTR subKey, PHKEY result);
PLATAPI LSTATUS WINAPI RegOpenKeyA(HKEY key, LPCSTR subKey, PHKEY result);

// Opens subKey, creating every missing component. Creating needs KEY_CREATE_SUB_KEY on key.
// disposition (optional) receives REG_CREATED_NEW_KEY or REG_OPENED_EXISTING_KEY. Classes,
// security attributes and REG_OPTION_VOLATILE are accepted and not kept: every key persists.
PLATAPI LSTATUS WINAPI RegCreateKeyExW(HKEY key, LPCWSTR subKey, DWORD reserved, LPWSTR keyClass, DWORD options,
                                       REGSAM sam, const SECURITY_ATTRIBUTES* security, PHKEY result,
                                       LPDWORD disposition);
PLATAPI LSTATUS WINAPI RegCreateKeyExA(HKEY key, LPCSTR subKey, DWORD reserved, LPSTR keyClass, DWORD options,
                                       REGSAM sam, const SECURITY_ATTRIBUTES* security, PHKEY result,
                                       LPDWORD disposition);
PLATAPI LSTATUS WINAPI RegCreateKeyW(HKEY key, LPCWSTR subKey, PHKEY result);
PLATAPI LSTATUS WINAPI RegCreateKeyA(HKEY key, LPCSTR subKey, PHKEY result);

// Closes a handle from an open or create; predefined keys answer ERROR_SUCCESS.
PLATAPI LSTATUS WINAPI RegCloseKey(HKEY key);
// Makes the key's committed changes durable on disk.
PLATAPI LSTATUS WINAPI RegFlushKey(HKEY key);

// Reads a value (needs KEY_QUERY_VALUE). reserved must be null. type, data and size are
// optional, but data needs size. ERROR_FILE_NOT_FOUND when the value does not exist.
PLATAPI LSTATUS WINAPI RegQueryValueExW(HKEY key, LPCWSTR valueName, LPDWORD reserved, LPDWORD type, LPBYTE data,
                                        LPDWORD size);
PLATAPI LSTATUS WINAPI RegQueryValueExA(HKEY key, LPCSTR valueName, LPDWORD reserved, LPDWORD type, LPBYTE data,
                                        LPDWORD size);
// Writes a value of size bytes as given (needs KEY_SET_VALUE); a value keeps its place in
// the enumeration order when it is written again.
PLATAPI LSTATUS WINAPI RegSetValueExW(HKEY key, LPCWSTR valueName, DWORD reserved, DWORD type, const BYTE* data,
                                      DWORD size);
PLATAPI LSTATUS WINAPI RegSetValueExA(HKEY key, LPCSTR valueName, DWORD reserved, DWORD type, const BYTE* data,
                                      DWORD size);
// Needs KEY_SET_VALUE. ERROR_FILE_NOT_FOUND when the value does not exist.
PLATAPI LSTATUS WINAPI RegDeleteValueW(HKEY key, LPCWSTR valueName);
PLATAPI LSTATUS WINAPI RegDeleteValueA(HKEY key, LPCSTR valueName);

// Reads value of subKey (null: key itself) when its type is one flags accept
// (ERROR_UNSUPPORTED_TYPE otherwise). Strings are answered with their terminator; REG_EXPAND_SZ
// is answered expanded, as REG_SZ, unless RRF_NOEXPAND is given. RRF_RT_DWORD and RRF_RT_QWORD
// accept REG_BINARY only of 4 and 8 bytes (ERROR_DATATYPE_MISMATCH otherwise).
PLATAPI LSTATUS WINAPI RegGetValueW(HKEY key, LPCWSTR subKey, LPCWSTR valueName, DWORD flags, LPDWORD type,
                                    PVOID data, LPDWORD size);
PLATAPI LSTATUS WINAPI RegGetValueA(HKEY key, LPCSTR subKey, LPCSTR valueName, DWORD flags, LPDWORD type,
                                    PVOID data, LPDWORD size);

// Deletes subKey (empty: key itself) when it has no sub-keys (ERROR_ACCESS_DENIED otherwise,
// and for a predefined key or hive root). Open handles to it then answer ERROR_KEY_DELETED.
PLATAPI LSTATUS WINAPI RegDeleteKeyW(HKEY key, LPCWSTR subKey);
PLATAPI LSTATUS WINAPI RegDeleteKeyA(HKEY key, LPCSTR subKey);
// Deletes subKey with everything below it; a null or empty subKey empties key of its
// sub-keys and values and keeps it (the handle needs KEY_QUERY_VALUE, KEY_ENUMERATE_SUB_KEYS
// and KEY_SET_VALUE for that). Deleting needs no right on key's handle.
PLATAPI LSTATUS WINAPI RegDeleteTreeW(HKEY key, LPCWSTR subKey);
PLATAPI LSTATUS WINAPI RegDeleteTreeA(HKEY key, LPCSTR subKey);

// Values by index in the order they were first written (needs KEY_QUERY_VALUE). nameLength
// holds the name buffer's size in characters with its terminator and receives the name's
// length without it; a name that does not fit answers ERROR_MORE_DATA. ERROR_NO_MORE_ITEMS
// past the last value.
PLATAPI LSTATUS WINAPI RegEnumValueW(HKEY key, DWORD index, LPWSTR name, LPDWORD nameLength, LPDWORD reserved,
                                     LPDWORD type, LPBYTE data, LPDWORD size);
PLATAPI LSTATUS WINAPI RegEnumValueA(HKEY key, DWORD index, LPSTR name, LPDWORD nameLength, LPDWORD reserved,
                                     LPDWORD type, LPBYTE data, LPDWORD size);
// Sub-keys by index in name order, without case (needs KEY_ENUMERATE_SUB_KEYS). Lengths as
// for RegEnumValue; keys have no class (an empty one is answered).
PLATAPI LSTATUS WINAPI RegEnumKeyExW(HKEY key, DWORD index, LPWSTR name, LPDWORD nameLength, LPDWORD reserved,
                                     LPWSTR keyClass, LPDWORD classLength, PFILETIME lastWrite);
PLATAPI LSTATUS WINAPI RegEnumKeyExA(HKEY key, DWORD index, LPSTR name, LPDWORD nameLength, LPDWORD reserved,
                                     LPSTR keyClass, LPDWORD classLength, PFILETIME lastWrite);
// nameSize: the buffer's size in characters.
PLATAPI LSTATUS WINAPI RegEnumKeyW(HKEY key, DWORD index, LPWSTR name, DWORD nameSize);
PLATAPI LSTATUS WINAPI RegEnumKeyA(HKEY key, DWORD index, LPSTR name, DWORD nameSize);

// Counts and longest names (characters, without terminator) and data (bytes) of a key
// (needs KEY_QUERY_VALUE). Every output is optional.
PLATAPI LSTATUS WINAPI RegQueryInfoKeyW(HKEY key, LPWSTR keyClass, LPDWORD classLength, LPDWORD reserved,
                                        LPDWORD subKeys, LPDWORD maxSubKeyLength, LPDWORD maxClassLength,
                                        LPDWORD values, LPDWORD maxValueNameLength, LPDWORD maxValueLength,
                                        LPDWORD securityDescriptorSize, PFILETIME lastWrite);
PLATAPI LSTATUS WINAPI RegQueryInfoKeyA(HKEY key, LPSTR keyClass, LPDWORD classLength, LPDWORD reserved,
                                        LPDWORD subKeys, LPDWORD maxSubKeyLength, LPDWORD maxClassLength,
                                        LPDWORD values, LPDWORD maxValueNameLength, LPDWORD maxValueLength,
                                        LPDWORD securityDescriptorSize, PFILETIME lastWrite);
}

#define RegOpenKeyEx RegOpenKeyExW
#define RegOpenKey RegOpenKeyW
#define RegCreateKeyEx RegCreateKeyExW
#define RegCreateKey RegCreateKeyW
#define RegQueryValueEx RegQueryValueExW
#define RegSetValueEx RegSetValueExW
#define RegDeleteValue RegDeleteValueW
#define RegGetValue RegGetValueW
#define RegDeleteKey RegDeleteKeyW
#define RegDeleteTree RegDeleteTreeW
#define RegEnumValue RegEnumValueW
#define RegEnumKeyEx RegEnumKeyExW
#define RegEnumKey RegEnumKeyW
#define RegQueryInfoKey RegQueryInfoKeyW
