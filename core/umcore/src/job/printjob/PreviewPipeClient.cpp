#include "job/PreviewPipeClient.h"

#include <cstdio>
#include <string>

#include "printerdata/DebugMessage.h"
#include "umcore/PreviewPipeMessage.h"

namespace {

constexpr int kStartAttempts = 5;
constexpr int kOpenTries = 5;
constexpr DWORD kAttemptPause = 50;
constexpr size_t kMostNameUnits = 260;

bool IsPreviewSwitchedOff() {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Zembria Orlo\\Shared Files", 0, KEY_READ, &key) != ERROR_SUCCESS)
    return false;
  DWORD value = 0, size = sizeof value, type = 0;
  const bool read = RegQueryValueExW(key, u"PrintPreview", nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) ==
                    ERROR_SUCCESS;
  RegCloseKey(key);
  return read && size == sizeof value && value == 1;
}

std::u16string InstancingPipeName() {
  char suffix[16];
  std::snprintf(suffix, sizeof suffix, "(0x%08x)", kPreviewPipeMagic);
  std::u16string name = kPreviewInstancingPipeBase;
  for (const char* c = suffix; *c; ++c) name += static_cast<char16_t>(*c);
  return name;
}

}  // namespace

uint32_t CPreviewPipeClient::Start() {
  Close();
  if (IsPreviewSwitchedOff()) return 0;
  const std::u16string name = InstancingPipeName();
  // The program may still be creating its pipe when the preview is asked for.
  Sleep(kAttemptPause);
  HANDLE pipe = nullptr;
  DWORD error = 0;
  for (int attempt = 0; attempt < kStartAttempts && !pipe; ++attempt) {
    pipe = OpenPipe(reinterpret_cast<const WCHAR*>(name.c_str()));
    if (!pipe) {
      error = GetLastError();
      Sleep(kAttemptPause);
    }
  }
  if (!pipe) {
    debugmsg::Failure("CPreviewPipeClient::Start", "the preview program's pipe cannot be opened");
    return error ? error : static_cast<uint32_t>(ERROR_PIPE_NOT_CONNECTED);
  }
  m_hPipe = pipe;
  if (!m_hStopEvent) m_hStopEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  // Without its stop event the thread could be neither paced nor stopped: the link then
  // stays without keep-alive messages.
  if (m_hStopEvent && ResetEvent(m_hStopEvent))
    m_hThread = CreateThread(nullptr, 0, KeepAliveThread, this, 0, nullptr);
  if (!m_hThread) debugmsg::Failure("CPreviewPipeClient::Start", "the keep-alive thread cannot be started");
  return 0;
}

void CPreviewPipeClient::Close() {
  if (m_hThread) {
    if (m_hStopEvent) {
      SetEvent(m_hStopEvent);
      WaitForSingleObject(m_hThread, INFINITE);
    }
    CloseHandle(m_hThread);
    m_hThread = nullptr;
  }
  if (m_hStopEvent) {
    CloseHandle(m_hStopEvent);
    m_hStopEvent = nullptr;
  }
  if (m_hPipe && m_hPipe != INVALID_HANDLE_VALUE) CloseHandle(m_hPipe);
  m_hPipe = nullptr;
}

HANDLE CPreviewPipeClient::OpenPipe(const WCHAR* name) {
  if (!name || !name[0]) return nullptr;
  WCHAR copy[kMostNameUnits + 1] = {};
  for (size_t i = 0; i < kMostNameUnits && name[i]; ++i) copy[i] = name[i];
  HANDLE pipe = INVALID_HANDLE_VALUE;
  for (int tries = 0; tries < kOpenTries; ++tries) {
    pipe = CreateFileW(copy, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (pipe != INVALID_HANDLE_VALUE) break;
    if (GetLastError() != ERROR_PIPE_BUSY || !WaitNamedPipeW(copy, m_dwBusyWait)) return nullptr;
  }
  if (pipe == INVALID_HANDLE_VALUE) {
    SetLastError(ERROR_PIPE_BUSY);
    return nullptr;
  }
  DWORD mode = PIPE_READMODE_MESSAGE;
  if (!SetNamedPipeHandleState(pipe, &mode, nullptr, nullptr)) {
    const DWORD error = GetLastError();
    CloseHandle(pipe);
    SetLastError(error);
    return nullptr;
  }
  return pipe;
}

uint32_t CPreviewPipeClient::SendMessage(HANDLE pipe, uint32_t code) {
  if (!pipe || pipe == INVALID_HANDLE_VALUE) return ERROR_INVALID_PARAMETER;
  const PreviewPipeMessage message{kPreviewPipeMagic, code, 0, 0};
  DWORD written = 0;
  if (WriteFile(pipe, &message, sizeof message, &written, nullptr) && written == sizeof message) return 0;
  const DWORD error = GetLastError();
  return error ? error : static_cast<uint32_t>(ERROR_WRITE_FAULT);
}

DWORD WINAPI CPreviewPipeClient::KeepAliveThread(LPVOID parameter) {
  auto* client = static_cast<CPreviewPipeClient*>(parameter);
  if (!client) return ERROR_INVALID_PARAMETER;
  // The pause waits on the stop event, so Close does not wait out a whole interval.
  while (client->m_hPipe && WaitForSingleObject(client->m_hStopEvent, 0) != WAIT_OBJECT_0) {
    if (SendMessage(client->m_hPipe, kPreviewKeepAlive) != 0) break;
    if (WaitForSingleObject(client->m_hStopEvent, kKeepAliveInterval) == WAIT_OBJECT_0) break;
  }
  return 0;
}
