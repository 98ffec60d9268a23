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

namespace {

struct Starts {
  std::mutex lock;
  std::vector<platform::ProcessStartRecord> log;
  DWORD error = 0;
  DWORD nextId = 0x4000;
};
Starts& S() {
  static auto* s = new Starts;
  return *s;
}

std::u16string Wide(LPCWSTR text) { return text ? std::u16string(text) : std::u16string(); }

std::u16string Widen(LPCSTR text) {
  if (!text) return {};
  int n = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
  if (n <= 1) return {};
  std::u16string out(static_cast<size_t>(n), u'\0');
  MultiByteToWideChar(CP_ACP, 0, text, -1, out.data(), n);
  out.resize(static_cast<size_t>(n - 1));
  return out;
}

// Records the start; answers the error starts fail with (0: none) and the new process id.
DWORD Record(platform::ProcessStartRecord record, DWORD* id) {
  OutputDebugStringA(("start " + record.api + " " + platform::Utf16ToUtf8(record.application) + " " +
                      platform::Utf16ToUtf8(record.commandLine))
                         .c_str());
  std::lock_guard<std::mutex> g(S().lock);
  record.failed = S().error != 0;
  S().log.push_back(std::move(record));
  *id = S().nextId += 4;
  return S().error;
}

BOOL Start(const char* api, std::u16string application, std::u16string commandLine, DWORD flags,
           std::u16string directory, LPPROCESS_INFORMATION information) {
  platform::ProcessStartRecord record;
  record.api = api;
  record.application = std::move(application);
  record.commandLine = std::move(commandLine);
  record.flags = flags;
  record.directory = std::move(directory);
  DWORD id = 0;
  if (DWORD error = Record(std::move(record), &id)) {
    SetLastError(error);
    return FALSE;
  }
  if (information) *information = PROCESS_INFORMATION{nullptr, nullptr, id, id + 1};
  return TRUE;
}

}  // namespace

namespace platform {

std::vector<ProcessStartRecord> ProcessStartLog() {
  std::lock_guard<std::mutex> g(S().lock);
  return S().log;
}

void ClearProcessStartLog() {
  std::lock_guard<std::mutex> g(S().lock);
  S().log.clear();
}

void SetProcessStartError(DWORD error) {
  std::lock_guard<std::mutex> g(S().lock);
  S().error = error;
}

}  // namespace platform

BOOL WINAPI CreateProcessW(LPCWSTR application, LPWSTR commandLine, LPSECURITY_ATTRIBUTES, LPSECURITY_ATTRIBUTES, BOOL,
                           DWORD flags, LPVOID, LPCWSTR currentDirectory, LPSTARTUPINFOW,
                           LPPROCESS_INFORMATION information) {
  if (!application && !commandLine) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return Start("CreateProcess", Wide(application), Wide(commandLine), flags, Wide(currentDirectory), information);
}

BOOL WINAPI CreateProcessA(LPCSTR application, LPSTR commandLine, LPSECURITY_ATTRIBUTES, LPSECURITY_ATTRIBUTES, BOOL,
                           DWORD flags, LPVOID, LPCSTR currentDirectory, LPSTARTUPINFOA,
                           LPPROCESS_INFORMATION information) {
  if (!application && !commandLine) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return Start("CreateProcess", Widen(application), Widen(commandLine), flags, Widen(currentDirectory), information);
}

HINSTANCE WINAPI ShellExecuteW(HWND, LPCWSTR operation, LPCWSTR file, LPCWSTR parameters, LPCWSTR directory, INT show) {
  platform::ProcessStartRecord record;
  record.api = "ShellExecute";
  record.operation = Wide(operation);
  record.application = Wide(file);
  record.commandLine = Wide(parameters);
  record.directory = Wide(directory);
  record.flags = static_cast<DWORD>(show);
  DWORD id = 0;
  const bool failed = Record(std::move(record), &id) != 0;
  return reinterpret_cast<HINSTANCE>(static_cast<uintptr_t>(failed ? 2 : 42));
}
