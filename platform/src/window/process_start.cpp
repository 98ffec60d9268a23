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
  platform::ProcessStartScript script;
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
  platform::ProcessStartScript script;
  {
    std::lock_guard<std::mutex> g(StartLog().lock);
    script = StartLog().script;
  }
  const platform::ProcessStartRecord seen = record;
  if (DWORD error = RecordStart(std::move(record), &id)) {
    SetLastError(error);
    return FALSE;
  }
  // The script runs outside the lock: it may start programs or read the log itself.
  if (DWORD error = script ? script(seen) : 0) {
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

void SetProcessStartScript(ProcessStartScript script) {
  std::lock_guard<std::mutex> g(StartLog().lock);
  StartLog().script = std::move(script);
}

std::vector<std::u16string> CommandLineArguments(const std::u16string& line) {
  std::vector<std::u16string> arguments;
  size_t i = 0;
  const size_t n = line.size();
  // The program's name: no escapes.
  std::u16string name;
  if (i < n && line[i] == u'"') {
    for (++i; i < n && line[i] != u'"'; ++i) name += line[i];
    if (i < n) ++i;
  } else {
    for (; i < n && line[i] != u' ' && line[i] != u'\t'; ++i) name += line[i];
  }
  arguments.push_back(std::move(name));
  for (;;) {
    while (i < n && (line[i] == u' ' || line[i] == u'\t')) ++i;
    if (i >= n) break;
    std::u16string argument;
    bool quoted = false;
    while (i < n && (quoted || (line[i] != u' ' && line[i] != u'\t'))) {
      if (line[i] == u'\\') {
        size_t slashes = 0;
        while (i < n && line[i] == u'\\') ++slashes, ++i;
        if (i < n && line[i] == u'"') {
          argument.append(slashes / 2, u'\\');
          if (slashes % 2) {
            argument += u'"';
            ++i;
          }
        } else {
          argument.append(slashes, u'\\');
        }
      } else if (line[i] == u'"') {
        if (quoted && i + 1 < n && line[i + 1] == u'"') {
          argument += u'"';
          i += 2;
        } else {
          quoted = !quoted;
          ++i;
        }
      } else {
        argument += line[i++];
      }
    }
    arguments.push_back(std::move(argument));
  }
  return arguments;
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
