// The help viewers: every request is recorded for tests and tools; nothing is shown.
#include <mutex>
#include <string>
#include <vector>

#include "platform/text.h"
#include "platform/ui.h"
#include "win/help.h"
#include "window/window_internal.h"
#include "win/strings.h"
#include "win/system.h"

namespace {

struct HelpLog {
  std::mutex lock;
  std::vector<platform::HelpCallRecord> calls;
};
HelpLog& Helps() {
  static auto* log = new HelpLog;
  return *log;
}


platform::HelpCallRecord MakeHelpRecord(const char* api, HWND window, std::u16string file, UINT command, uintptr_t data) {
  platform::HelpCallRecord record;
  record.api = api;
  record.window = window;
  record.file = std::move(file);
  record.command = command;
  record.data = data;
  return record;
}

void RecordHelp(platform::HelpCallRecord record) {
  std::string line = record.api + " " + platform::Utf16ToUtf8(record.file) + " command " +
                     std::to_string(record.command) + " data " + std::to_string(record.data);
  OutputDebugStringA(line.c_str());
  std::lock_guard<std::mutex> g(Helps().lock);
  Helps().calls.push_back(std::move(record));
}

HWND ShowHtmlHelp(HWND caller, std::u16string file, UINT command, DWORD_PTR data) {
  platform::HelpCallRecord record = MakeHelpRecord("HtmlHelp", caller, std::move(file), command, data);
  if (command == HH_DISPLAY_TEXT_POPUP && data) {
    const auto* popup = reinterpret_cast<const HH_POPUP*>(data);
    if (popup->cbStruct >= static_cast<int>(sizeof(HH_POPUP))) {
      record.popupText = wnd::Wide(popup->pszText);
      record.popupStringId = popup->idString;
      record.popupPoint = popup->pt;
    }
  }
  RecordHelp(std::move(record));
  return nullptr;
}

}  // namespace

namespace platform {

std::vector<HelpCallRecord> HelpCallLog() {
  std::lock_guard<std::mutex> g(Helps().lock);
  return Helps().calls;
}

void ClearHelpCallLog() {
  std::lock_guard<std::mutex> g(Helps().lock);
  Helps().calls.clear();
}

}  // namespace platform

HWND WINAPI HtmlHelpW(HWND caller, LPCWSTR file, UINT command, DWORD_PTR data) {
  return ShowHtmlHelp(caller, file ? std::u16string(file) : std::u16string(), command, data);
}

HWND WINAPI HtmlHelpA(HWND caller, LPCSTR file, UINT command, DWORD_PTR data) {
  return ShowHtmlHelp(caller, wnd::Wide(file), command, data);
}

BOOL WINAPI WinHelpW(HWND window, LPCWSTR file, UINT command, ULONG_PTR data) {
  RecordHelp(MakeHelpRecord("WinHelp", window, file ? std::u16string(file) : std::u16string(), command, data));
  return TRUE;
}

BOOL WINAPI WinHelpA(HWND window, LPCSTR file, UINT command, ULONG_PTR data) {
  RecordHelp(MakeHelpRecord("WinHelp", window, wnd::Wide(file), command, data));
  return TRUE;
}
