// CPrintWindow2: the print preview's link to the outside preview program. It makes a named
// pipe of its own ("\\.\pipe\PrintPreviewDriverPipe" + two hexadecimal numbers), announces
// it to the program over the pipe the job's preview link holds open, waits for the program
// to connect and name its own pipe, and from then on reads the program's commands from its
// pipe and writes pictures, texts and answers to the program's. Every message is a
// PreviewPipeMessage head and its payload (PreviewPayloadLayout.h). Waiting polls the
// non-blocking pipe; silence is broken by keep-alive requests.
//
// The program's pipe name comes from a peer: only a pipe of this machine ("\\.\pipe\...") is
// opened. Everything runs on the preview's thread; the link makes no thread.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>

struct PreviewPipeMessage;

// The picture that follows a page information message.
struct PreviewPageInfo {
  uint32_t width = 0, height = 0, bitsPerPixel = 0, rowBytes = 0, imageSize = 0;
};

class CPrintWindow2 {
 public:
  static constexpr uint32_t kBufferSize = 10240000;
  static constexpr uint32_t kChunkBytes = kBufferSize - 24;      // the pixel bytes of one chunk
  static constexpr uint32_t kProgressStep = 2355200;
  // Results of ReadLoop.
  enum Command : int { kFirst = 1, kPrevious = 2, kNext = 3, kLast = 4, kPrint = 5, kClose = 6 };
  // How long the link waits; tests shorten the times.
  struct Timing {
    DWORD poll = 50;          // sleep between two attempts
    DWORD connect = 5000;     // for the program to connect
    DWORD silence = 5000;     // without a message before a keep-alive request
    int keepAlives = 5;       // requests before a silent program counts as gone
  };

  // previewLink: the pipe of the job's preview link (not owned; may be null).
  explicit CPrintWindow2(HANDLE previewLink);
  virtual ~CPrintWindow2();
  CPrintWindow2(const CPrintWindow2&) = delete;
  CPrintWindow2& operator=(const CPrintWindow2&) = delete;

  // Makes and announces the driver pipe, waits for the program and shakes hands. 0 also when
  // the handshake did not complete (SendPage and ReadLoop then fail with 6); 1 when it ran
  // before; 258 when the program did not connect in time; 8 without memory; else the
  // system error.
  [[nodiscard]] uint32_t CreatePipe();
  // One picture: page information, progress texts, pixel chunks, title, button mask. 0, 87
  // for a missing argument, 6 without the program's pipe.
  [[nodiscard]] uint32_t SendPage(uint32_t buttons, const WCHAR* title, const PreviewPageInfo* info, const uint8_t* bits);
  // Waits for the program's next command (1 first ... 6 close), acknowledging it. 0 with
  // *result set, 87 without result, 6 without the pipes, else the error that ended the wait.
  [[nodiscard]] uint32_t ReadLoop(int* result);

  [[nodiscard]] static uint32_t SendMessage(HANDLE pipe, uint32_t command, uint32_t payloadType, uint32_t length,
                                            const void* payload);
  [[nodiscard]] static uint32_t SendCommand(HANDLE pipe, uint32_t command);
  // 0 for the magic, 50 for another value, 87 without a message.
  static uint32_t CheckMagic(const PreviewPipeMessage* message);

  // The job's preview link closes after the handshake; the link forgets its pipe.
  void ForgetPreviewLink() { m_previewLink = nullptr; }
  const std::u16string& PipeName() const { return m_name; }
  bool HasClient() const { return m_client != nullptr; }
  void SetTiming(const Timing& timing) { m_timing = timing; }

 private:
  uint32_t WaitForClient();
  // Reads the next message into the buffer: 0 with *bytes, else the error.
  uint32_t ReadMessage(DWORD* bytes, bool keepAlive);
  uint32_t OnClientPipeName(const uint8_t* message, DWORD bytes);
  HANDLE OpenClientPipe(const std::u16string& name);
  uint32_t SendText(uint32_t command, const std::u16string& text);
  uint32_t SendValue(uint32_t command, uint32_t value);
  void CloseServer();

  std::unique_ptr<uint8_t[]> m_buffer;
  HANDLE m_previewLink = nullptr;
  HANDLE m_client = nullptr;
  HANDLE m_server = nullptr;
  std::u16string m_name;
  Timing m_timing;
};
