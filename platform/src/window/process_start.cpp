// Program starts: recorded for tests and tools, never run.
#include <mutex>
#include <string>
#include <vector>

#include "platform/text.h"
#include "platform/ui.h"
#include "win/error.h"
#include "win/process.h"
#include "win/strings.h"
#include "win/system.h"
#include "window/window_internal.h"

namespace {

struct Starts {
  std::mutex lock;
  std::vector<platform::ProcessStartRecord> log;
  DWORD error = 0;
  DWORD nextId = 0x4000;
};
Starts& StartLog() {
  static auto* s = new Starts;
  return *s;
}

std::u16string CopyOf(LPCWSTR text) { return text ? std::u16string(text) : std::u16string(); }


// Records the start; answers the error starts fail with (0: none) and the new process id.
DWORD RecordStart(platform::ProcessStartRecord record, DWORD* id) {
  OutputDebugStringA(("start " + record.api + " " + platform::Utf16ToUtf8(record.application) + " " +
                      platform::Utf16ToUtf8(record.commandLine))
                         .c_str());
  std::lock_guard<std::mutex> g(StartLog().lock);
  record.failed = StartLog().error != 0;
  StartLog().log.push_back(std::move(record));
  *id = StartLog().nextId += 4;
  return StartLog().error;
}

BOOL StartProcess(const char* api, std::u16string application, std::u16string commandLine, DWORD flags,
           std::u16string directory, LPPROCESS_INFORMATION information) {
  platform::ProcessStartRecord record;
  record.api = api;
  record.application = std::move(application);
  record.commandLine = std::move(commandLine);
  record.flags = flags;
  record.directory = std::move(directory);
  DWORD id = 0;
  if (DWORD error = RecordStart(std::move(record), &id)) {
    SetLastError(error);
    return FALSE;
  }
  if (information) *information = PROCESS_INFORMATION{nullptr, nullptr, id, id + 1};
  return TRUE;
}

}  // namespace

namespace platform {

std::vector<ProcessStartRecord> ProcessStartLog() {
  std::lock_guard<std::mutex> g(StartLog().lock);
  return StartLog().log;
}

void ClearProcessStartLog() {
  std::lock_guard<std::mutex> g(StartLog().lock);
  StartLog().log.clear();
}

void SetProcessStartError(DWORD error) {
  std::lock_guard<std::mutex> g(StartLog().lock);
  StartLog().error = error;
}

}  // namespace platform

BOOL WINAPI CreateProcessW(LPCWSTR application, LPWSTR commandLine, LPSECURITY_ATTRIBUTES, LPSECURITY_ATTRIBUTES, BOOL,
                           DWORD flags, LPVOID, LPCWSTR currentDirectory, LPSTARTUPINFOW,
                           LPPROCESS_INFORMATION information) {
  if (!application && !commandLine) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return StartProcess("CreateProcess", CopyOf(application), CopyOf(commandLine), flags, CopyOf(currentDirectory), information);
}

BOOL WINAPI CreateProcessA(LPCSTR application, LPSTR commandLine, LPSECURITY_ATTRIBUTES, LPSECURITY_ATTRIBUTES, BOOL,
                           DWORD flags, LPVOID, LPCSTR currentDirectory, LPSTARTUPINFOA,
                           LPPROCESS_INFORMATION information) {
  if (!application && !commandLine) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return StartProcess("CreateProcess", wnd::Wide(application), wnd::Wide(commandLine), flags, wnd::Wide(currentDirectory), information);
}

HINSTANCE WINAPI ShellExecuteW(HWND, LPCWSTR operation, LPCWSTR file, LPCWSTR parameters, LPCWSTR directory, INT show) {
  platform::ProcessStartRecord record;
  record.api = "ShellExecute";
  record.operation = CopyOf(operation);
  record.application = CopyOf(file);
  record.commandLine = CopyOf(parameters);
  record.directory = CopyOf(directory);
  record.flags = static_cast<DWORD>(show);
  DWORD id = 0;
  const bool failed = RecordStart(std::move(record), &id) != 0;
  return reinterpret_cast<HINSTANCE>(static_cast<uintptr_t>(failed ? 2 : 42));
}
