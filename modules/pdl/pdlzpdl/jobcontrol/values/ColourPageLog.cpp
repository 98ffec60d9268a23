// The colour page counter log "VZACNT.log": one line per document with its colour and
// monochrome page counts, lines older than 30 days dropped. The log is never changed in
// place: a job takes the lock file beside it, reads the log, writes the new text to a
// temporary file of the same folder and renames that over the log. A reader sees the old or
// the new log whole, and a job waiting for the lock appends to the log the other job left, so
// no job's line is lost.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "jobcontrol/PDLInit.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/PrinterData.h"
#include "umcore/ApiPrintJob.h"
#include "fsmain/DriverSettingsLayout.h"

namespace {

constexpr char kLogFolder[] = "\\spool\\drivers\\w32x86";
constexpr char kLogName[] = "\\VZACNT.log";
constexpr char kLockName[] = "\\VZACNT.lck";
constexpr int kRecentDays = 30;
constexpr size_t kNameField = 80;
// A log grows by one short line per job and is pruned to 30 days: anything larger is damaged
// and left alone rather than read whole.
constexpr DWORD kLogLimit = 64u << 20;
constexpr DWORD kLockWaitMs = 10000;
constexpr DWORD kLockPollMs = 5;
// A lock older than this was left by a process that ended without closing it.
constexpr ULONGLONG kStaleLock100ns = 120ull * 10000000ull;

bool IsLogLeapYear(int year) { return year % 400 == 0 || (year % 4 == 0 && year % 100 != 0); }

// atoi of count characters of the text from at (fewer when the text is shorter).
int NumberAt(const std::string& text, size_t at, size_t count) {
  if (at >= text.size()) return 0;
  return std::atoi(text.substr(at, count).c_str());
}

bool IsRecent(const std::string& line, const SYSTEMTIME& today) {
  const int year = NumberAt(line, 0, 4);
  const int month = NumberAt(line, 5, 2);
  const int day = NumberAt(line, 8, 2);
  if (today.wYear - year >= 2) return false;
  int todayNumber = CPDLInit::DayOfYear(today.wYear, today.wMonth, today.wDay);
  if (year == today.wYear - 1) todayNumber += IsLogLeapYear(year) ? 366 : 365;
  return todayNumber - CPDLInit::DayOfYear(year, month, day) <= kRecentDays;
}

ULONGLONG FileTimeValue(const FILETIME& t) { return (ULONGLONG{t.dwHighDateTime} << 32) | t.dwLowDateTime; }

// Removes a lock file that no job has touched for a long time.
void BreakStaleLock(const std::string& lockPath) {
  WIN32_FILE_ATTRIBUTE_DATA info{};
  if (!GetFileAttributesExA(lockPath.c_str(), GetFileExInfoStandard, &info)) return;
  SYSTEMTIME now{};
  GetSystemTime(&now);
  FILETIME nowFile{};
  if (!SystemTimeToFileTime(&now, &nowFile)) return;
  const ULONGLONG written = FileTimeValue(info.ftLastWriteTime);
  if (FileTimeValue(nowFile) > written + kStaleLock100ns) DeleteFileA(lockPath.c_str());
}

// The lock: a file created exclusively beside the log and removed when its handle closes.
class LogLock {
 public:
  explicit LogLock(const std::string& lockPath) {
    for (DWORD waited = 0; waited <= kLockWaitMs; waited += kLockPollMs) {
      handle_ = CreateFileA(lockPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                            FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
      if (handle_ != INVALID_HANDLE_VALUE) return;
      const DWORD error = GetLastError();
      if (error != ERROR_FILE_EXISTS && error != ERROR_SHARING_VIOLATION && error != ERROR_ACCESS_DENIED) return;
      BreakStaleLock(lockPath);
      Sleep(kLockPollMs);
    }
  }
  ~LogLock() {
    if (Held()) CloseHandle(handle_);
  }
  LogLock(const LogLock&) = delete;
  LogLock& operator=(const LogLock&) = delete;
  bool Held() const { return handle_ != INVALID_HANDLE_VALUE; }

 private:
  HANDLE handle_ = INVALID_HANDLE_VALUE;
};

// The whole log; false when it exists but cannot be read. A missing log reads as empty.
bool ReadLog(const std::string& path, std::string& text) {
  text.clear();
  HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return GetLastError() == ERROR_FILE_NOT_FOUND;
  DWORD high = 0;
  const DWORD size = GetFileSize(file, &high);
  bool ok = size != INVALID_FILE_SIZE && high == 0 && size <= kLogLimit;
  if (ok) {
    text.resize(size);
    DWORD got = 0;
    ok = size == 0 || (ReadFile(file, text.data(), size, &got, nullptr) && got == size);
  }
  CloseHandle(file);
  return ok;
}

// Writes the text to a new temporary file of the log's folder and renames it over the log.
bool ReplaceLog(const std::string& path, const std::string& text) {
  const std::string folder = path.substr(0, path.rfind('\\'));
  char temporary[MAX_PATH] = {};
  if (!GetTempFileNameA(folder.c_str(), "VZA", 0, temporary)) return false;
  HANDLE file = CreateFileA(temporary, GENERIC_WRITE, 0, nullptr, TRUNCATE_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  bool ok = file != INVALID_HANDLE_VALUE;
  if (ok) {
    DWORD written = 0;
    ok = WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) && written == text.size() &&
         FlushFileBuffers(file);
    ok = CloseHandle(file) && ok;
  }
  ok = ok && MoveFileExA(temporary, path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
  if (!ok) DeleteFileA(temporary);
  return ok;
}

// The document name in the ANSI code page, without control bytes (which would break the
// log's lines); empty when it does not fit the name field.
std::string LogDocumentName(CApiPrintJob* job) {
  const WCHAR* wide = job->GetDocumentName();
  if (!wide || !wide[0]) return "";
  const int units = static_cast<int>(wcsnlen(wide, 128));
  char converted[kNameField] = {};
  const int n = WideCharToMultiByte(CP_ACP, 0, wide, units, converted, sizeof converted - 1, nullptr, nullptr);
  if (n <= 0) return "";
  std::string name;
  for (int i = 0; i < n; ++i) {
    const unsigned char c = static_cast<unsigned char>(converted[i]);
    if (c >= 0x20 && c != 0x7F) name += static_cast<char>(c);
  }
  return name;
}

// The local time of the job's submission; the local time now when the spooler does not
// report it.
SYSTEMTIME LogSubmissionTime(CApiPrintJob* job) {
  SYSTEMTIME local{};
  if (const JOB_INFO_1W* info = job->GetJobInfo1()) {
    FILETIME utc{}, localFile{};
    if (SystemTimeToFileTime(&info->Submitted, &utc) && FileTimeToLocalFileTime(&utc, &localFile) &&
        FileTimeToSystemTime(&localFile, &local))
      return local;
  }
  GetLocalTime(&local);
  return local;
}

std::string LogPath(CApiPrintJob* job, const char* name) {
  char system[MAX_PATH] = {};
  const UINT n = GetSystemDirectoryA(system, sizeof system);
  if (n == 0 || n >= sizeof system) return "";
  const bool win9x = job->GetEnvironmentKind() == kEnvironmentWin9x;
  return std::string(system) + (win9x ? "" : kLogFolder) + name;
}

}  // namespace

int CPDLInit::DayOfYear(int year, int month, int day) {
  static const int kDaysBefore[] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
  const int before = month >= 1 && month <= 12 ? kDaysBefore[month - 1] : 0;
  return day + before + (month > 2 && IsLogLeapYear(year) ? 1 : 0);
}

void CPDLInit::AppendColorPageLogHeader(std::string& log) {
  log += "[Date, Job Name, Color Page Count, Monochrome Page Count]\r\n";
}

std::string CPDLInit::PruneColorPageLog(const std::string& log, const SYSTEMTIME& today) {
  const size_t firstEnd = log.find("\r\n");
  if (firstEnd == std::string::npos) return log;
  const size_t body = firstEnd + 2;
  for (size_t at = body; at < log.size();) {
    const size_t end = log.find("\r\n", at);
    const std::string line = log.substr(at, end == std::string::npos ? std::string::npos : end - at);
    if (IsRecent(line, today)) return log.substr(0, body) + log.substr(at);
    if (end == std::string::npos) break;
    at = end + 2;
  }
  return log.substr(0, body);
}

bool CPDLInit::AppendToColorPageLog(const std::string& path, const std::string& line, const SYSTEMTIME& today) {
  const size_t folderEnd = path.rfind('\\');
  if (folderEnd == std::string::npos) return false;
  const LogLock lock(path.substr(0, folderEnd) + kLockName);
  if (!lock.Held()) return false;
  std::string text;
  if (!ReadLog(path, text)) return false;
  if (text.empty()) {
    AppendColorPageLogHeader(text);
  } else {
    text = PruneColorPageLog(text, today);
    // Lines are separated by CR LF; the header line brings its own.
    if (text.size() < 2 || text.compare(text.size() - 2, 2, "\r\n") != 0) text += "\r\n";
  }
  text += line;
  return ReplaceLog(path, text);
}

bool CPDLInit::IsColorPageCounterLog(CApiPrintJob* job) { return job && ReadMachineSwitches(job).colorPageLog; }

int CPDLInit::WriteColorPageLog(CApiPrintJob* job, uint32_t colorPages, uint32_t monoPages) {
  if (!job) return 1;
  CApiPrinterData* data = job->GetPrinterData();
  int16_t copies = 1;
  if (job->GetEnvironmentKind() == kEnvironmentWin9x) {
    const DEVMODEW* devmode = data ? data->GetDevMode() : nullptr;
    copies = devmode ? devmode->dmCopies : 1;
  } else if (const DriverSettingsRecord* settings = data ? data->GetDriverSettings() : nullptr) {
    copies = static_cast<int16_t>(ReadField(settings, SETTINGS_FIELD(CopyCount)));
  }
  if (colorLogStarted) return 1;
  if (copies > 1) colorLogStarted = 1;
  if (!IsColorPageCounterLog(job)) return 1;

  const std::string path = LogPath(job, kLogName);
  if (path.empty()) return 0;
  const SYSTEMTIME submitted = LogSubmissionTime(job);
  char stamp[64];
  std::snprintf(stamp, sizeof stamp, "%u/%02u/%02u %02u:%02u:%02u", submitted.wYear, submitted.wMonth, submitted.wDay,
                submitted.wHour, submitted.wMinute, submitted.wSecond);
  char counts[96];
  std::snprintf(counts, sizeof counts, "Color = %lld, Mono = %lld", static_cast<long long>(colorPages) * copies,
                static_cast<long long>(monoPages) * copies);
  const std::string line = std::string(stamp) + ", " + LogDocumentName(job) + ", " + counts;
  SYSTEMTIME today{};
  GetLocalTime(&today);
  return AppendToColorPageLog(path, line, today) ? 1 : 0;
}
