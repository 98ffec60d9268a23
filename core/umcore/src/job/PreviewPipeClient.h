// CPreviewPipeClient: the print job's link to the outside print-preview program. Start opens
// the program's instancing pipe and starts a thread that sends a keep-alive message every
// half second until Close (or until a send fails). The machine switch "PrintPreview" = 1
// (HKLM "SOFTWARE\Zembria Orlo\Shared Files") turns the preview, and so the link, off.
//
// Threads: the keep-alive thread shares only the pipe handle and the stop event with the
// owner's thread. Close signals the event and waits for the thread before it closes the
// pipe, so the thread never writes to a closed handle. Start and Close are called on the
// owner's thread only.
#pragma once

#include <windows.h>

#include <cstdint>

class CPreviewPipeClient {
 public:
  // How long one attempt to open a busy pipe waits for a free instance.
  static constexpr DWORD kBusyWait = 20000;
  static constexpr DWORD kKeepAliveInterval = 500;

  CPreviewPipeClient() = default;
  ~CPreviewPipeClient() { Close(); }
  CPreviewPipeClient(const CPreviewPipeClient&) = delete;
  CPreviewPipeClient& operator=(const CPreviewPipeClient&) = delete;

  // 0 when the preview is switched off or the link runs; otherwise the system error of the
  // failed open. A link that ran before is closed first.
  uint32_t Start();
  // Stops the thread and closes every handle; all become null.
  void Close();
  // The pipe of name opened for reading and writing in message read mode; null on failure
  // (also for a null or empty name).
  HANDLE OpenPipe(const WCHAR* name);
  // Writes one message head with command code: 0, or the system error;
  // ERROR_INVALID_PARAMETER for a null or invalid handle.
  static uint32_t SendMessage(HANDLE pipe, uint32_t code);
  // Thread procedure; parameter is the client. ERROR_INVALID_PARAMETER for null, else 0.
  static DWORD WINAPI KeepAliveThread(LPVOID client);

  HANDLE GetPipe() const { return m_hPipe; }
  bool IsThreadRunning() const { return m_hThread != nullptr; }
  // For tests: a shorter wait for a busy pipe.
  void SetBusyWait(DWORD milliseconds) { m_dwBusyWait = milliseconds; }

 private:
  HANDLE m_hPipe = nullptr;
  HANDLE m_hThread = nullptr;
  HANDLE m_hStopEvent = nullptr;  // manual reset
  DWORD m_dwBusyWait = kBusyWait;
};
