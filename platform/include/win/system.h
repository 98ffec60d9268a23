// System information: user and computer names, the Windows version, languages and locale
// data, time, global and local memory, environment variables, MulDiv, message boxes and
// debug output. The values that describe the machine are settings (platform/settings.h);
// message boxes are answered by a responder (platform/ui.h), as there is no screen.
#pragma once

#include "win/types.h"
#include "win/error.h"

typedef DWORD LCTYPE;

#define MAX_COMPUTERNAME_LENGTH 15
#define UNLEN 256

#define VER_PLATFORM_WIN32s 0
#define VER_PLATFORM_WIN32_WINDOWS 1
#define VER_PLATFORM_WIN32_NT 2
#define VER_NT_WORKSTATION 0x0000001
#define VER_NT_DOMAIN_CONTROLLER 0x0000002
#define VER_NT_SERVER 0x0000003

typedef struct _OSVERSIONINFOW {
  DWORD dwOSVersionInfoSize;
  DWORD dwMajorVersion;
  DWORD dwMinorVersion;
  DWORD dwBuildNumber;
  DWORD dwPlatformId;
  WCHAR szCSDVersion[128];
} OSVERSIONINFOW, *POSVERSIONINFOW, *LPOSVERSIONINFOW;

typedef struct _OSVERSIONINFOA {
  DWORD dwOSVersionInfoSize;
  DWORD dwMajorVersion;
  DWORD dwMinorVersion;
  DWORD dwBuildNumber;
  DWORD dwPlatformId;
  CHAR szCSDVersion[128];
} OSVERSIONINFOA, *POSVERSIONINFOA, *LPOSVERSIONINFOA;

typedef struct _OSVERSIONINFOEXW {
  DWORD dwOSVersionInfoSize;
  DWORD dwMajorVersion;
  DWORD dwMinorVersion;
  DWORD dwBuildNumber;
  DWORD dwPlatformId;
  WCHAR szCSDVersion[128];
  WORD wServicePackMajor;
  WORD wServicePackMinor;
  WORD wSuiteMask;
  BYTE wProductType;
  BYTE wReserved;
} OSVERSIONINFOEXW, *POSVERSIONINFOEXW, *LPOSVERSIONINFOEXW;

typedef struct _OSVERSIONINFOEXA {
  DWORD dwOSVersionInfoSize;
  DWORD dwMajorVersion;
  DWORD dwMinorVersion;
  DWORD dwBuildNumber;
  DWORD dwPlatformId;
  CHAR szCSDVersion[128];
  WORD wServicePackMajor;
  WORD wServicePackMinor;
  WORD wSuiteMask;
  BYTE wProductType;
  BYTE wReserved;
} OSVERSIONINFOEXA, *POSVERSIONINFOEXA, *LPOSVERSIONINFOEXA;

static_assert(sizeof(OSVERSIONINFOW) == 276 && sizeof(OSVERSIONINFOEXW) == 284);
static_assert(sizeof(OSVERSIONINFOA) == 148 && sizeof(OSVERSIONINFOEXA) == 156);

// Languages and locales.
#define LANG_NEUTRAL 0x00
#define LANG_INVARIANT 0x7f
#define LANG_ARABIC 0x01
#define LANG_CHINESE 0x04
#define LANG_CZECH 0x05
#define LANG_DANISH 0x06
#define LANG_GERMAN 0x07
#define LANG_GREEK 0x08
#define LANG_ENGLISH 0x09
#define LANG_SPANISH 0x0a
#define LANG_FINNISH 0x0b
#define LANG_FRENCH 0x0c
#define LANG_HEBREW 0x0d
#define LANG_HUNGARIAN 0x0e
#define LANG_ITALIAN 0x10
#define LANG_JAPANESE 0x11
#define LANG_KOREAN 0x12
#define LANG_DUTCH 0x13
#define LANG_NORWEGIAN 0x14
#define LANG_POLISH 0x15
#define LANG_PORTUGUESE 0x16
#define LANG_RUSSIAN 0x19
#define LANG_SWEDISH 0x1d
#define LANG_THAI 0x1e
#define LANG_TURKISH 0x1f
#define LANG_FARSI 0x29
#define SUBLANG_NEUTRAL 0x00
#define SUBLANG_DEFAULT 0x01
#define SUBLANG_SYS_DEFAULT 0x02
#define SUBLANG_ENGLISH_US 0x01
#define SUBLANG_ENGLISH_UK 0x02
#define SUBLANG_CHINESE_TRADITIONAL 0x01
#define SUBLANG_CHINESE_SIMPLIFIED 0x02
#define SORT_DEFAULT 0x0
#define MAKELCID(lgid, srtid) ((DWORD)((((DWORD)((WORD)(srtid))) << 16) | ((DWORD)((WORD)(lgid)))))
#define LANGIDFROMLCID(lcid) ((WORD)(lcid))
#define LOCALE_NEUTRAL 0x0000
#define LOCALE_INVARIANT 0x007f
#define LOCALE_USER_DEFAULT 0x0400
#define LOCALE_SYSTEM_DEFAULT 0x0800
#define LCID_INSTALLED 0x00000001
#define LCID_SUPPORTED 0x00000002

#define LOCALE_NOUSEROVERRIDE 0x80000000
#define LOCALE_USE_CP_ACP 0x40000000
#define LOCALE_RETURN_NUMBER 0x20000000
#define LOCALE_ILANGUAGE 0x00000001
#define LOCALE_SLANGUAGE 0x00000002
#define LOCALE_SENGLANGUAGE 0x00001001
#define LOCALE_SENGLISHLANGUAGENAME 0x00001001
#define LOCALE_SABBREVLANGNAME 0x00000003
#define LOCALE_ICOUNTRY 0x00000005
#define LOCALE_SCOUNTRY 0x00000006
#define LOCALE_SENGCOUNTRY 0x00001002
#define LOCALE_SENGLISHCOUNTRYNAME 0x00001002
#define LOCALE_SABBREVCTRYNAME 0x00000007
#define LOCALE_IDEFAULTLANGUAGE 0x00000009
#define LOCALE_IDEFAULTCOUNTRY 0x0000000A
#define LOCALE_IDEFAULTCODEPAGE 0x0000000B
#define LOCALE_IDEFAULTANSICODEPAGE 0x00001004
#define LOCALE_SLIST 0x0000000C
#define LOCALE_IMEASURE 0x0000000D
#define LOCALE_SDECIMAL 0x0000000E
#define LOCALE_STHOUSAND 0x0000000F
#define LOCALE_SISO639LANGNAME 0x00000059
#define LOCALE_SISO3166CTRYNAME 0x0000005A
#define LOCALE_SNAME 0x0000005c
#define LOCALE_IPAPERSIZE 0x0000100A
#define LOCALE_SSHORTDATE 0x0000001F
#define LOCALE_STIMEFORMAT 0x00001003
#define LOCALE_S1159 0x00000028
#define LOCALE_S2359 0x00000029

// Dates and times as a locale writes them. GetDateFormat pictures: d dd (day), ddd dddd
// (weekday name), M MM (month), MMM MMMM (month name), y yy yyyy (year), gg (era, "A.D."),
// 'quoted' text as it is ('' a quote); names are English in every locale (said once through
// the debug output for another one). GetTimeFormat pictures: h hh (12-hour), H HH (24-hour),
// m mm, s ss, t tt (the locale's time marker, one letter or whole). Without a picture the
// locale's own is used: LOCALE_SSHORTDATE under DATE_SHORTDATE (the default),
// LOCALE_STIMEFORMAT for times; a picture together with DATE_SHORTDATE, DATE_LONGDATE or
// LOCALE_NOUSEROVERRIDE is ERROR_INVALID_FLAGS, and so is DATE_LONGDATE or DATE_YEARMONTH
// (no long or year-month pictures are kept). TIME_NOSECONDS, TIME_NOMINUTESORSECONDS and
// TIME_NOTIMEMARKER leave the element out with the separator before it;
// TIME_FORCE24HOURFORMAT writes h and hh as 24-hour values. A null date or time is the local
// time now; an invalid one is ERROR_INVALID_PARAMETER. The answer is the length written with
// its terminator, or with size 0 the size needed; too small is ERROR_INSUFFICIENT_BUFFER. The
// A forms convert with the locale's ANSI code page (the process's under LOCALE_USE_CP_ACP).
#define DATE_SHORTDATE 0x00000001
#define DATE_LONGDATE 0x00000002
#define DATE_YEARMONTH 0x00000008
#define DATE_LTRREADING 0x00000010
#define DATE_RTLREADING 0x00000020
#define TIME_NOMINUTESORSECONDS 0x00000001
#define TIME_NOSECONDS 0x00000002
#define TIME_NOTIMEMARKER 0x00000004
#define TIME_FORCE24HOURFORMAT 0x00000008

// Global and local memory. A fixed block's handle is its address; a moveable block's
// handle is not, and GlobalLock answers its address (a lock count up to 255).
#define GMEM_FIXED 0x0000
#define GMEM_MOVEABLE 0x0002
#define GMEM_NOCOMPACT 0x0010
#define GMEM_NODISCARD 0x0020
#define GMEM_ZEROINIT 0x0040
#define GMEM_MODIFY 0x0080
#define GMEM_DISCARDABLE 0x0100
#define GMEM_SHARE 0x2000
#define GMEM_DDESHARE 0x2000
#define GHND (GMEM_MOVEABLE | GMEM_ZEROINIT)
#define GPTR (GMEM_FIXED | GMEM_ZEROINIT)
#define LMEM_FIXED 0x0000
#define LMEM_MOVEABLE 0x0002
#define LMEM_ZEROINIT 0x0040
#define LMEM_MODIFY 0x0080
#define LHND (LMEM_MOVEABLE | LMEM_ZEROINIT)
#define LPTR (LMEM_FIXED | LMEM_ZEROINIT)

typedef struct _MEMORYSTATUS {
  DWORD dwLength;
  DWORD dwMemoryLoad;
  SIZE_T dwTotalPhys;
  SIZE_T dwAvailPhys;
  SIZE_T dwTotalPageFile;
  SIZE_T dwAvailPageFile;
  SIZE_T dwTotalVirtual;
  SIZE_T dwAvailVirtual;
} MEMORYSTATUS, *LPMEMORYSTATUS;

typedef struct _MEMORYSTATUSEX {
  DWORD dwLength;
  DWORD dwMemoryLoad;
  ULONGLONG ullTotalPhys;
  ULONGLONG ullAvailPhys;
  ULONGLONG ullTotalPageFile;
  ULONGLONG ullAvailPageFile;
  ULONGLONG ullTotalVirtual;
  ULONGLONG ullAvailVirtual;
  ULONGLONG ullAvailExtendedVirtual;
} MEMORYSTATUSEX, *LPMEMORYSTATUSEX;

static_assert(sizeof(MEMORYSTATUS) == 56 && sizeof(MEMORYSTATUSEX) == 64);

// Message boxes.
#ifndef MB_OK
#define MB_OK 0x00000000L
#define MB_OKCANCEL 0x00000001L
#define MB_ABORTRETRYIGNORE 0x00000002L
#define MB_YESNOCANCEL 0x00000003L
#define MB_YESNO 0x00000004L
#define MB_RETRYCANCEL 0x00000005L
#define MB_CANCELTRYCONTINUE 0x00000006L
#define MB_ICONHAND 0x00000010L
#define MB_ICONQUESTION 0x00000020L
#define MB_ICONEXCLAMATION 0x00000030L
#define MB_ICONASTERISK 0x00000040L
#define MB_USERICON 0x00000080L
#define MB_ICONWARNING MB_ICONEXCLAMATION
#define MB_ICONERROR MB_ICONHAND
#define MB_ICONINFORMATION MB_ICONASTERISK
#define MB_ICONSTOP MB_ICONHAND
#define MB_DEFBUTTON1 0x00000000L
#define MB_DEFBUTTON2 0x00000100L
#define MB_DEFBUTTON3 0x00000200L
#define MB_DEFBUTTON4 0x00000300L
#define MB_APPLMODAL 0x00000000L
#define MB_SYSTEMMODAL 0x00001000L
#define MB_TASKMODAL 0x00002000L
#define MB_HELP 0x00004000L
#define MB_NOFOCUS 0x00008000L
#define MB_SETFOREGROUND 0x00010000L
#define MB_DEFAULT_DESKTOP_ONLY 0x00020000L
#define MB_TOPMOST 0x00040000L
#define MB_RIGHT 0x00080000L
#define MB_RTLREADING 0x00100000L
#define MB_SERVICE_NOTIFICATION 0x00200000L
#define MB_TYPEMASK 0x0000000FL
#define MB_ICONMASK 0x000000F0L
#define MB_DEFMASK 0x00000F00L
#endif
#ifndef IDOK
#define IDOK 1
#define IDCANCEL 2
#define IDABORT 3
#define IDRETRY 4
#define IDIGNORE 5
#define IDYES 6
#define IDNO 7
#define IDCLOSE 8
#define IDHELP 9
#define IDTRYAGAIN 10
#define IDCONTINUE 11
#endif

extern "C" {
// Names. The size is in units (W) or bytes (A) and counts the terminator on the way in.
// GetUserName: on success *size is the length with the terminator; too small is
// ERROR_INSUFFICIENT_BUFFER with the needed size. GetComputerName: on success *size is
// the length without the terminator; too small is ERROR_BUFFER_OVERFLOW with the needed
// size (terminator included).
PLATAPI BOOL WINAPI GetUserNameW(LPWSTR buffer, LPDWORD size);
PLATAPI BOOL WINAPI GetUserNameA(LPSTR buffer, LPDWORD size);
PLATAPI BOOL WINAPI GetComputerNameW(LPWSTR buffer, LPDWORD size);
PLATAPI BOOL WINAPI GetComputerNameA(LPSTR buffer, LPDWORD size);

// dwOSVersionInfoSize must be the size of one of the four structures (else
// ERROR_INSUFFICIENT_BUFFER); the EX forms also get the product type.
PLATAPI BOOL WINAPI GetVersionExW(LPOSVERSIONINFOW info);
PLATAPI BOOL WINAPI GetVersionExA(LPOSVERSIONINFOA info);
// Major version in the low byte, minor in the next, build number in the high word.
PLATAPI DWORD WINAPI GetVersion();

PLATAPI LANGID WINAPI GetUserDefaultLangID();
PLATAPI LANGID WINAPI GetSystemDefaultLangID();
PLATAPI LANGID WINAPI GetUserDefaultUILanguage();
PLATAPI LANGID WINAPI GetSystemDefaultUILanguage();
PLATAPI LCID WINAPI GetUserDefaultLCID();
PLATAPI LCID WINAPI GetSystemDefaultLCID();
// The calling thread's locale: the user default until SetThreadLocale changes it.
PLATAPI LCID WINAPI GetThreadLocale();
PLATAPI BOOL WINAPI SetThreadLocale(LCID locale);
// One value of a locale from the platform's table. size 0 answers the size needed
// (terminator included); too small is ERROR_INSUFFICIENT_BUFFER; an unknown locale is
// ERROR_INVALID_PARAMETER and an unknown type ERROR_INVALID_FLAGS. With
// LOCALE_RETURN_NUMBER a numeric value is stored as a DWORD (answer 2 for W, 4 for A).
PLATAPI int WINAPI GetLocaleInfoW(LCID locale, LCTYPE type, LPWSTR data, int size);
// Whether the locale is one of the platform's table, by its whole LANGID and the default sort
// (no primary-language fallback): every locale there counts as installed and as supported.
// Flags other than LCID_INSTALLED or LCID_SUPPORTED answer FALSE.
PLATAPI BOOL WINAPI IsValidLocale(LCID locale, DWORD flags);
PLATAPI int WINAPI GetLocaleInfoA(LCID locale, LCTYPE type, LPSTR data, int size);
// Dates and times in a locale's form (the pictures and flags are told above).
PLATAPI int WINAPI GetDateFormatW(LCID locale, DWORD flags, const SYSTEMTIME* date, LPCWSTR format, LPWSTR out,
                                  int size);
PLATAPI int WINAPI GetDateFormatA(LCID locale, DWORD flags, const SYSTEMTIME* date, LPCSTR format, LPSTR out,
                                  int size);
PLATAPI int WINAPI GetTimeFormatW(LCID locale, DWORD flags, const SYSTEMTIME* time, LPCWSTR format, LPWSTR out,
                                  int size);
PLATAPI int WINAPI GetTimeFormatA(LCID locale, DWORD flags, const SYSTEMTIME* time, LPCSTR format, LPSTR out,
                                  int size);

// a*b/c rounded half away from zero; -1 when c is 0 or the result does not fit.
PLATAPI int WINAPI MulDiv(int number, int numerator, int denominator);

// Milliseconds of the host's monotonic clock.
PLATAPI DWORD WINAPI GetTickCount();
PLATAPI ULONGLONG WINAPI GetTickCount64();
PLATAPI void WINAPI GetSystemTime(LPSYSTEMTIME time);
PLATAPI void WINAPI GetLocalTime(LPSYSTEMTIME time);
PLATAPI void WINAPI GetSystemTimeAsFileTime(LPFILETIME time);
// FileTimeToSystemTime refuses times from 30828 on; SystemTimeToFileTime refuses fields
// out of range (the day of the week is ignored). Both: ERROR_INVALID_PARAMETER.
PLATAPI BOOL WINAPI FileTimeToSystemTime(const FILETIME* fileTime, LPSYSTEMTIME systemTime);
PLATAPI BOOL WINAPI SystemTimeToFileTime(const SYSTEMTIME* systemTime, LPFILETIME fileTime);
PLATAPI BOOL WINAPI FileTimeToLocalFileTime(const FILETIME* utc, LPFILETIME local);
PLATAPI BOOL WINAPI LocalFileTimeToFileTime(const FILETIME* local, LPFILETIME utc);
PLATAPI LONG WINAPI CompareFileTime(const FILETIME* a, const FILETIME* b);

// Global and local memory. Alloc answers null (ERROR_NOT_ENOUGH_MEMORY) on failure;
// Free answers null on success and the handle on failure (ERROR_INVALID_HANDLE).
// GlobalUnlock answers TRUE while the block stays locked, else FALSE with NO_ERROR
// (ERROR_NOT_LOCKED when it was not locked). GlobalReAlloc may move a moveable block that
// is not locked, and moves a locked one or a fixed one only with GMEM_MOVEABLE.
PLATAPI HGLOBAL WINAPI GlobalAlloc(UINT flags, SIZE_T bytes);
PLATAPI HGLOBAL WINAPI GlobalReAlloc(HGLOBAL memory, SIZE_T bytes, UINT flags);
PLATAPI LPVOID WINAPI GlobalLock(HGLOBAL memory);
PLATAPI BOOL WINAPI GlobalUnlock(HGLOBAL memory);
PLATAPI SIZE_T WINAPI GlobalSize(HGLOBAL memory);
PLATAPI HGLOBAL WINAPI GlobalFree(HGLOBAL memory);
PLATAPI HGLOBAL WINAPI GlobalHandle(LPCVOID pointer);
PLATAPI HLOCAL WINAPI LocalAlloc(UINT flags, SIZE_T bytes);
PLATAPI HLOCAL WINAPI LocalReAlloc(HLOCAL memory, SIZE_T bytes, UINT flags);
PLATAPI LPVOID WINAPI LocalLock(HLOCAL memory);
PLATAPI BOOL WINAPI LocalUnlock(HLOCAL memory);
PLATAPI SIZE_T WINAPI LocalSize(HLOCAL memory);
PLATAPI HLOCAL WINAPI LocalFree(HLOCAL memory);
// Physical memory from the host; the page file is physical memory plus swap; the virtual
// space is the 128 TiB user space of x64. GlobalMemoryStatusEx requires dwLength.
PLATAPI void WINAPI GlobalMemoryStatus(LPMEMORYSTATUS status);
PLATAPI BOOL WINAPI GlobalMemoryStatusEx(LPMEMORYSTATUSEX status);

// The process environment (UTF-8 on the host). Names match without case. windir,
// SystemRoot, SystemDrive, COMPUTERNAME and USERNAME have Windows values when the host
// does not define them. GetEnvironmentVariable answers the length without the terminator,
// or the size needed with it when the buffer is too small; 0 with ERROR_ENVVAR_NOT_FOUND.
PLATAPI DWORD WINAPI GetEnvironmentVariableW(LPCWSTR name, LPWSTR buffer, DWORD size);
PLATAPI DWORD WINAPI GetEnvironmentVariableA(LPCSTR name, LPSTR buffer, DWORD size);
// A null value removes the variable.
PLATAPI BOOL WINAPI SetEnvironmentVariableW(LPCWSTR name, LPCWSTR value);
PLATAPI BOOL WINAPI SetEnvironmentVariableA(LPCSTR name, LPCSTR value);
// Replaces each %NAME% whose variable exists; others stay as written. Answers the size of
// the result with its terminator; the result is written only when it fits.
PLATAPI DWORD WINAPI ExpandEnvironmentStringsW(LPCWSTR source, LPWSTR destination, DWORD size);
PLATAPI DWORD WINAPI ExpandEnvironmentStringsA(LPCSTR source, LPSTR destination, DWORD size);

// Answered by the responder of platform/ui.h (else the script in $ZO_MSGBOX_ANSWERS, else
// the default button); the owner window and language are not used. A null caption is
// "Error". Every box is logged, and written to standard error when $ZO_DEBUG is set.
PLATAPI int WINAPI MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type);
PLATAPI int WINAPI MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type);
PLATAPI int WINAPI MessageBoxExW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type, WORD language);
PLATAPI int WINAPI MessageBoxExA(HWND owner, LPCSTR text, LPCSTR caption, UINT type, WORD language);

// Top-level windows of the headless window table (platform/ui.h). GetActiveWindow answers the
// window made active there (null when none); GetParent answers a window's parent (null for
// a top-level window or an unknown handle). GetWindowTextW copies at most size - 1 units of
// the title and a terminator and answers the units copied (0 for an unknown window).
PLATAPI HWND WINAPI GetActiveWindow(void);
// The desktop: a fixed handle, the same in every process, that is no window of the table.
PLATAPI HWND WINAPI GetDesktopWindow(void);
PLATAPI HWND WINAPI GetParent(HWND window);
PLATAPI int WINAPI GetWindowTextW(HWND window, LPWSTR text, int size);

// One line on standard error (UTF-8) when $ZO_DEBUG is set, and to the test sink of
// platform/ui.h when one is set; otherwise nothing.
PLATAPI void WINAPI OutputDebugStringW(LPCWSTR text);
PLATAPI void WINAPI OutputDebugStringA(LPCSTR text);
}
