// Settings of the platform layer that stand in for the machine it would run on:
// where the store lives, which folder is the Windows root "C:\", who the current user is
// and whether that user administers the machine and its printers. Tests and the
// administration tool switch them; everything else reads them through the Windows APIs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "win/types.h"

namespace platform {

// Path of the store database (registry, spooler). Default: $ZO_STORE, else
// $XDG_STATE_HOME/zoprint/store.db, else ~/.local/state/zoprint/store.db.
// Changing it closes the open connection; the next call reopens at the new place.
PLATAPI void SetStorePath(const std::string& path);
PLATAPI std::string StorePath();

// Linux folder that stands for "C:\". Default: $ZO_ROOT, else "root" beside the store.
PLATAPI void SetWindowsRoot(const std::string& path);
PLATAPI std::string WindowsRoot();

// The user the process runs as. Default: $ZO_USER or the login name, administrator
// unless $ZO_ADMIN is "0". Per thread overrides are not kept: the setting is process-wide.
PLATAPI void SetCurrentUser(const std::u16string& name, bool administrator);
PLATAPI std::u16string CurrentUser();
PLATAPI bool CurrentUserIsAdministrator();

// Language and code pages of the machine. Default: $ZO_LANGID (C integer syntax, so "0x411"),
// else 0x409 English (United States); it stands for the user and system default language,
// the user and system UI languages and the default locales. The ANSI code page defaults to
// $ZO_ACP, else the ANSI code page of that language; the OEM code page to $ZO_OEMCP, else
// the language's OEM code page. Setting a value of 0 returns it to its default.
PLATAPI void SetUserLangId(LANGID language);
PLATAPI LANGID UserLangId();
PLATAPI void SetSystemLangId(LANGID language);
PLATAPI LANGID SystemLangId();
// The UI language; default: the user language.
PLATAPI void SetUILangId(LANGID language);
PLATAPI LANGID UILangId();
PLATAPI void SetAnsiCodePage(UINT codePage);
PLATAPI UINT AnsiCodePage();
PLATAPI void SetOemCodePage(UINT codePage);
PLATAPI UINT OemCodePage();

// The name GetComputerName answers. Default: $ZO_COMPUTERNAME, else "ZOHOST".
// An empty name returns it to its default.
PLATAPI void SetComputerName(const std::u16string& name);
PLATAPI std::u16string ComputerName();

// The Windows version GetVersionEx answers. Default: $ZO_OSVERSION ("major.minor.build"),
// else 10.0.19045 on platform 2 (VER_PLATFORM_WIN32_NT), a workstation (product type 1).
struct OsVersion {
  DWORD major = 10;
  DWORD minor = 0;
  DWORD build = 19045;
  DWORD platformId = 2;
  BYTE productType = 1;
};
PLATAPI void SetOsVersion(const OsVersion& version);
PLATAPI OsVersion CurrentOsVersion();
// Back to the default of $ZO_OSVERSION.
PLATAPI void ResetOsVersion();

// The clock: with a fixed time set, GetSystemTime, GetLocalTime and GetSystemTimeAsFileTime
// answer that UTC instant (100 ns units since 1601-01-01) until it is cleared. Tick counts
// keep running on the host's monotonic clock. Without one, $ZO_FIXED_TIME
// ("YYYY-MM-DDTHH:MM:SSZ", UTC) fixes the same calls for a whole process; malformed text is
// ignored with a debug line. Local time still follows the offset below or the host's TZ.
PLATAPI void SetFixedTime(const FILETIME& utc);
PLATAPI void ClearFixedTime();
PLATAPI std::optional<FILETIME> FixedTime();
// A tick clock a test moves: while it is set, GetTickCount and GetTickCount64 answer it, and
// a wait with a time-out that nothing else ends (Sleep, and MsgWaitForMultipleObjects with no
// object signalled and no message queued) moves it on by the time-out at once instead of
// waiting. After each move onMove is called on the waiting thread with the new count, so that
// a test can let something happen "later" (a program's answer, a user's click) without a
// thread of its own. Timers keep the host's clock.
using TickMoved = std::function<void(ULONGLONG ticks)>;
PLATAPI void SetTestTicks(ULONGLONG start, TickMoved onMove = {});
PLATAPI void ClearTestTicks();
// The test clock's count, or nothing while it is not set.
PLATAPI std::optional<ULONGLONG> TestTicks();
// Moves the test clock on by ms (nothing while it is not set) and calls its onMove; true when
// it was moved.
PLATAPI bool MoveTestTicks(ULONGLONG ms);
// Offset of local time from UTC in minutes (east positive) used by the local-time calls;
// without one, the host's time zone rules apply.
PLATAPI void SetLocalTimeOffset(std::optional<int> minutesEastOfUtc);
PLATAPI std::optional<int> LocalTimeOffset();

// Random bytes of the cryptographic stand-ins (BCryptGenRandom): the host's CSPRNG, or, with
// a seed set, a reproducible stream that starts afresh from that seed, so that golden files
// of encrypted documents come out the same on every run. A seeded stream is for tests only.
PLATAPI void SetRandomSeed(std::optional<uint64_t> seed);
// Fills count bytes; false when the host generator fails (the bytes are then no secret).
PLATAPI bool RandomBytes(void* buffer, size_t count);

}  // namespace platform
