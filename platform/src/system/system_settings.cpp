/*
 * Keeps the process-wide settings that the system functions consult: languages, code pages,
 * computer name, OS version, and the fixed or test clocks. Most getters try the value set by the
 * program, then an environment variable, then a built-in or table default. The settings share one
 * non-recursive mutex, so a getter that falls back on another getter must release it first. The
 * test clock has a lock of its own.
 */
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "platform/settings.h"
#include "strings/text.h"
#include "system/system_locale.h"

namespace platform {
namespace {

// Zero or an empty name means "not set", so setting that value restores the default. The optional
// fields are those where zero is a real value, such as a local offset of 0 minutes.
struct MachineSettings {
  std::mutex lock;
  LANGID userLang = 0;
  LANGID systemLang = 0;
  LANGID uiLang = 0;
  UINT acp = 0;
  UINT oemcp = 0;
  std::u16string computerName;
  std::optional<OsVersion> version;
  std::optional<FILETIME> fixedTime;
  std::optional<int> localOffset;
};

MachineSettings& M() {
  static MachineSettings m;
  return m;
}

UINT EnvNumber(const char* name) {
  const char* v = std::getenv(name);
  if (!v || !*v) return 0;
  char* end = nullptr;
  // Base 0 accepts both "1033" and "0x409". A leading zero means octal, so "0409" stops at the 9
  // and, like other trailing text, yields 0, which callers take as not set.
  unsigned long n = std::strtoul(v, &end, 0);
  return (end && *end == 0 && n <= 0xFFFFFFFFul) ? static_cast<UINT>(n) : 0;
}

LANGID DefaultLang() {
  UINT v = EnvNumber("ZO_LANGID");
  return (v > 0 && v <= 0xFFFF) ? static_cast<LANGID>(v) : LANGID{0x0409};
}

// Never null as long as the table has 0x0409. It takes the settings lock through SystemLangId, so
// it must not be called with that lock held.
const plat::LocaleRow* SystemRow() {
  const plat::LocaleRow* row = plat::FindLocale(SystemLangId());
  return row ? row : plat::FindLocale(0x0409);
}

OsVersion DefaultVersion() {
  OsVersion v;
  const char* env = std::getenv("ZO_OSVERSION");
  unsigned major = 0, minor = 0, build = 0;
  // All three parts are required: "10.0" converts only two and leaves the OsVersion defaults.
  if (env && std::sscanf(env, "%u.%u.%u", &major, &minor, &build) == 3) {
    v.major = major;
    v.minor = minor;
    v.build = build;
  }
  return v;
}

}  // namespace

void SetUserLangId(LANGID language) {
  std::lock_guard<std::mutex> g(M().lock);
  M().userLang = language;
}

LANGID UserLangId() {
  std::lock_guard<std::mutex> g(M().lock);
  return M().userLang ? M().userLang : DefaultLang();
}

void SetSystemLangId(LANGID language) {
  std::lock_guard<std::mutex> g(M().lock);
  M().systemLang = language;
}

LANGID SystemLangId() {
  std::lock_guard<std::mutex> g(M().lock);
  return M().systemLang ? M().systemLang : DefaultLang();
}

void SetUILangId(LANGID language) {
  std::lock_guard<std::mutex> g(M().lock);
  M().uiLang = language;
}

LANGID UILangId() {
  {
    std::lock_guard<std::mutex> g(M().lock);
    if (M().uiLang) return M().uiLang;
  }
  return UserLangId();
}

void SetAnsiCodePage(UINT codePage) {
  std::lock_guard<std::mutex> g(M().lock);
  M().acp = codePage;
}

UINT AnsiCodePage() {
  {
    std::lock_guard<std::mutex> g(M().lock);
    if (M().acp) return M().acp;
  }
  // Read again on each call, and a value of 0 falls through to the system language's row.
  if (UINT env = EnvNumber("ZO_ACP")) return env;
  return SystemRow()->ansiCodePage;
}

void SetOemCodePage(UINT codePage) {
  std::lock_guard<std::mutex> g(M().lock);
  M().oemcp = codePage;
}

UINT OemCodePage() {
  {
    std::lock_guard<std::mutex> g(M().lock);
    if (M().oemcp) return M().oemcp;
  }
  if (UINT env = EnvNumber("ZO_OEMCP")) return env;
  return SystemRow()->oemCodePage;
}

void SetComputerName(const std::u16string& name) {
  std::lock_guard<std::mutex> g(M().lock);
  M().computerName = name;
}

std::u16string ComputerName() {
  {
    std::lock_guard<std::mutex> g(M().lock);
    if (!M().computerName.empty()) return M().computerName;
  }
  const char* env = std::getenv("ZO_COMPUTERNAME");
  return plat::Utf8ToUtf16(env && *env ? env : "ZOHOST");
}

void SetOsVersion(const OsVersion& version) {
  std::lock_guard<std::mutex> g(M().lock);
  M().version = version;
}

OsVersion CurrentOsVersion() {
  {
    std::lock_guard<std::mutex> g(M().lock);
    if (M().version) return *M().version;
  }
  return DefaultVersion();
}

void ResetOsVersion() {
  std::lock_guard<std::mutex> g(M().lock);
  M().version.reset();
}

void SetFixedTime(const FILETIME& utc) {
  std::lock_guard<std::mutex> g(M().lock);
  M().fixedTime = utc;
}

void ClearFixedTime() {
  std::lock_guard<std::mutex> g(M().lock);
  M().fixedTime.reset();
}

std::optional<FILETIME> FixedTime() {
  std::lock_guard<std::mutex> g(M().lock);
  return M().fixedTime;
}

namespace {

struct TestClock {
  std::mutex lock;
  std::optional<ULONGLONG> ticks;
  TickMoved onMove;
};

TestClock& Clock() {
  static TestClock clock;
  return clock;
}

}  // namespace

void SetTestTicks(ULONGLONG start, TickMoved onMove) {
  std::lock_guard<std::mutex> g(Clock().lock);
  Clock().ticks = start;
  Clock().onMove = std::move(onMove);
}

void ClearTestTicks() {
  std::lock_guard<std::mutex> g(Clock().lock);
  Clock().ticks.reset();
  Clock().onMove = nullptr;
}

std::optional<ULONGLONG> TestTicks() {
  std::lock_guard<std::mutex> g(Clock().lock);
  return Clock().ticks;
}

// Returns false when no test clock is set.
bool MoveTestTicks(ULONGLONG ms) {
  TickMoved onMove;
  ULONGLONG now = 0;
  {
    std::lock_guard<std::mutex> g(Clock().lock);
    if (!Clock().ticks) return false;
    // The new time and the hook are copied under the lock, so the hook gets the time of this very
    // move even if another thread moves the clock meanwhile.
    now = *Clock().ticks += ms;
    onMove = Clock().onMove;
  }
  // Called without the lock: the hook may read the clock or move it again.
  if (onMove) onMove(now);
  return true;
}

void SetLocalTimeOffset(std::optional<int> minutesEastOfUtc) {
  std::lock_guard<std::mutex> g(M().lock);
  M().localOffset = minutesEastOfUtc;
}

std::optional<int> LocalTimeOffset() {
  std::lock_guard<std::mutex> g(M().lock);
  return M().localOffset;
}

}  // namespace platform
