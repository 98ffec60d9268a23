#include "preview/PrintWindow2.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "preview/PreviewPayloadLayout.h"
#include "printerdata/DebugMessage.h"
#include "umcore/PreviewPipeMessage.h"
#include "win/namedpipe.h"

namespace {

constexpr char16_t kDriverPipeBase[] = u"\\\\.\\pipe\\PrintPreviewDriverPipe";
constexpr char16_t kLocalPipePrefix[] = u"\\\\.\\pipe\\";
constexpr uint32_t kNameLimit = 260;
constexpr int kOpenAttempts = 5;
constexpr DWORD kBusyWait = 20000;
constexpr uint32_t kErrorTimeout = 258;
constexpr uint32_t kErrorNoMemory = 8;
constexpr uint32_t kErrorBadArgument = 87;
constexpr uint32_t kErrorNoHandle = 6;
constexpr uint32_t kErrorBadMagic = 50;
constexpr uint32_t kErrorBadType = 13;

bool IsLocalPipeName(const std::u16string& name) {
  const size_t n = std::char_traits<char16_t>::length(kLocalPipePrefix);
  if (name.size() <= n) return false;
  for (size_t i = 0; i < n; ++i) {
    char16_t a = name[i], b = kLocalPipePrefix[i];
    if (a >= u'A' && a <= u'Z') a = static_cast<char16_t>(a - u'A' + u'a');
    if (a != b) return false;
  }
  return true;
}

}  // namespace

CPrintWindow2::CPrintWindow2(HANDLE previewLink) : m_previewLink(previewLink) {}

CPrintWindow2::~CPrintWindow2() {
  if (m_client) CloseHandle(m_client);
  CloseServer();
}

void CPrintWindow2::CloseServer() {
  if (m_server) CloseHandle(m_server);
  m_server = nullptr;
}

uint32_t CPrintWindow2::CheckMagic(const PreviewPipeMessage* message) {
  if (!message) return kErrorBadArgument;
  return message->magic == kPreviewPipeMagic ? 0 : kErrorBadMagic;
}

uint32_t CPrintWindow2::SendMessage(HANDLE pipe, uint32_t command, uint32_t payloadType, uint32_t length,
                                    const void* payload) {
  if (!pipe || (length && !payload)) return kErrorBadArgument;
  std::unique_ptr<uint8_t[]> block(new (std::nothrow) uint8_t[sizeof(PreviewPipeMessage) + length]);
  if (!block) return kErrorNoMemory;
  const PreviewPipeMessage head{kPreviewPipeMagic, command, payloadType, length};
  std::memcpy(block.get(), &head, sizeof head);
  if (length) std::memcpy(block.get() + sizeof head, payload, length);
  DWORD written = 0;
  if (!WriteFile(pipe, block.get(), static_cast<DWORD>(sizeof head + length), &written, nullptr)) return GetLastError();
  return 0;
}

uint32_t CPrintWindow2::SendCommand(HANDLE pipe, uint32_t command) {
  return SendMessage(pipe, command, previewpipe::kNoPayload, 0, nullptr);
}

uint32_t CPrintWindow2::SendText(uint32_t command, const std::u16string& text) {
  return SendMessage(m_client, command, previewpipe::kText, static_cast<uint32_t>((text.size() + 1) * sizeof(char16_t)),
                     text.c_str());
}

uint32_t CPrintWindow2::SendValue(uint32_t command, uint32_t value) {
  return SendMessage(m_client, command, previewpipe::kValue, sizeof value, &value);
}

uint32_t CPrintWindow2::CreatePipe() {
  if (m_buffer || m_client || m_server) return 1;
  SYSTEMTIME now{};
  GetSystemTime(&now);
  const uint32_t stamp = now.wMinute * 60000u + now.wSecond * 1000u + now.wMilliseconds;
  char16_t name[kNameLimit] = {};
  char text[kNameLimit] = {};
  std::snprintf(text, sizeof text, "%x%x", static_cast<uint32_t>(reinterpret_cast<uintptr_t>(this)), stamp);
  m_name = kDriverPipeBase;
  for (const char* p = text; *p; ++p) m_name.push_back(static_cast<char16_t>(*p));
  m_name.resize(std::min<size_t>(m_name.size(), kNameLimit - 1));
  std::copy(m_name.begin(), m_name.end(), name);

  // The pipe keeps this machine's default security: the program that shares the user's
  // session can open it.
  m_server = CreateNamedPipeW(name, PIPE_ACCESS_DUPLEX, PIPE_TYPE_MESSAGE | PIPE_READMODE_MESSAGE | PIPE_NOWAIT, 1,
                              kBufferSize, kBufferSize, 0, nullptr);
  if (m_server == INVALID_HANDLE_VALUE) {
    m_server = nullptr;
    return GetLastError();
  }
  if (m_previewLink && SendMessage(m_previewLink, previewpipe::kAnnounce, previewpipe::kText,
                                   static_cast<uint32_t>((m_name.size() + 1) * sizeof(char16_t)), m_name.c_str()) != 0)
    debugmsg::Failure("CPrintWindow2::CreatePipe", "the announcement of the driver pipe was not sent");
  if (const uint32_t waited = WaitForClient(); waited != 0) {
    CloseServer();
    return waited;
  }
  m_buffer.reset(new (std::nothrow) uint8_t[kBufferSize]);
  if (!m_buffer) return kErrorNoMemory;
  // The handshake: the program names its own pipe.
  for (;;) {
    DWORD bytes = 0;
    if (ReadMessage(&bytes, false) != 0) break;
    if (bytes < sizeof(PreviewPipeMessage)) continue;
    PreviewPipeMessage head;
    std::memcpy(&head, m_buffer.get(), sizeof head);
    if (CheckMagic(&head) != 0 || head.command != previewpipe::kClientPipeName) continue;
    if (OnClientPipeName(m_buffer.get(), bytes) != 0)
      debugmsg::Failure("CPrintWindow2::CreatePipe", "the preview program's pipe was refused or cannot be opened");
    break;
  }
  return 0;
}

uint32_t CPrintWindow2::WaitForClient() {
  for (DWORD waited = 0;; waited += m_timing.poll) {
    if (ConnectNamedPipe(m_server, nullptr)) return 0;
    const DWORD error = GetLastError();
    if (error == ERROR_PIPE_CONNECTED) return 0;
    if (error != ERROR_PIPE_LISTENING) return error;
    if (waited >= m_timing.connect) return kErrorTimeout;
    Sleep(m_timing.poll);
  }
}

uint32_t CPrintWindow2::ReadMessage(DWORD* bytes, bool keepAlive) {
  std::memset(m_buffer.get(), 0, sizeof(PreviewPipeMessage));
  DWORD silence = m_timing.silence;
  int allowance = m_timing.keepAlives;
  for (;;) {
    if (!m_server) return kErrorNoHandle;
    if (ReadFile(m_server, m_buffer.get(), kBufferSize, bytes, nullptr)) return 0;
    const DWORD error = GetLastError();
    if (error == ERROR_BROKEN_PIPE) {
      if (m_client) CloseHandle(m_client);
      m_client = nullptr;
      CloseServer();
      return error;
    }
    if (error != ERROR_NO_DATA) return error;
    Sleep(m_timing.poll);
    silence = silence > m_timing.poll ? silence - m_timing.poll : 0;
    if (silence > 0) continue;
    if (allowance == 0) return kErrorTimeout;
    if (keepAlive && m_client) (void)SendCommand(m_client, previewpipe::kKeepAliveRequest);  // a lost request counts as sent
    silence = m_timing.silence;
    --allowance;
  }
}

uint32_t CPrintWindow2::OnClientPipeName(const uint8_t* message, DWORD bytes) {
  PreviewPipeMessage head;
  std::memcpy(&head, message, sizeof head);
  size_t units = 0;
  if (head.payloadType == previewpipe::kText) units = head.length / 2;
  else if (head.payloadType == previewpipe::kTextCounted) units = head.length;
  else return kErrorBadType;
  // The characters the message holds: no more than the bytes that arrived.
  units = std::min<size_t>(units, (bytes - sizeof head) / sizeof(char16_t));
  std::u16string name(units, u'\0');
  std::memcpy(name.data(), message + sizeof head, units * sizeof(char16_t));
  const size_t end = name.find(u'\0');
  if (end == std::u16string::npos || end == 0 || end >= kNameLimit) return kErrorBadArgument;
  name.resize(end);
  if (!IsLocalPipeName(name)) return ERROR_INVALID_NAME;
  m_client = OpenClientPipe(name);
  return m_client ? 0 : ERROR_FILE_NOT_FOUND;
}

HANDLE CPrintWindow2::OpenClientPipe(const std::u16string& name) {
  for (int attempt = 0; attempt < kOpenAttempts; ++attempt) {
    HANDLE pipe = CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (pipe != INVALID_HANDLE_VALUE) {
      DWORD mode = PIPE_READMODE_MESSAGE;
      if (SetNamedPipeHandleState(pipe, &mode, nullptr, nullptr)) return pipe;
      CloseHandle(pipe);
      return nullptr;
    }
    if (GetLastError() != ERROR_PIPE_BUSY || !WaitNamedPipeW(name.c_str(), kBusyWait)) return nullptr;
  }
  return nullptr;
}

uint32_t CPrintWindow2::SendPage(uint32_t buttons, const WCHAR* title, const PreviewPageInfo* info,
                                 const uint8_t* bits) {
  if (!title || !info || !bits) return kErrorBadArgument;
  if (!m_client) return kErrorNoHandle;
  uint8_t page[previewpipe::pageinfo::kSize];
  WriteField(page, previewpipe::pageinfo::Width, info->width);
  WriteField(page, previewpipe::pageinfo::Height, info->height);
  WriteField(page, previewpipe::pageinfo::BitsPerPixel, info->bitsPerPixel);
  WriteField(page, previewpipe::pageinfo::RowBytes, info->rowBytes);
  WriteField(page, previewpipe::pageinfo::ImageSize, info->imageSize);
  // A lost message shows as a broken picture in the program and as a failed read of the
  // next command here; the picture goes out whole whatever one write answers.
  (void)SendMessage(m_client, previewpipe::kPageInfoMessage, previewpipe::kPageInfo, sizeof page, page);
  std::u16string status = u"...";
  (void)SendText(previewpipe::kTextMessage, status);
  std::vector<uint8_t> chunk;
  try {
    chunk.resize(previewpipe::chunk::kHeadSize + std::min(kChunkBytes, info->imageSize));
  } catch (const std::bad_alloc&) {
    return kErrorNoMemory;
  }
  uint64_t threshold = kProgressStep;
  for (uint32_t offset = 0; offset < info->imageSize;) {
    const uint32_t length = std::min(kChunkBytes, info->imageSize - offset);
    WriteField(chunk.data(), previewpipe::chunk::Offset, offset);
    WriteField(chunk.data(), previewpipe::chunk::Length, length);
    std::memcpy(chunk.data() + previewpipe::chunk::kHeadSize, bits + offset, length);
    (void)SendMessage(m_client, previewpipe::kPixels, previewpipe::kPixelChunk, length + previewpipe::chunk::kHeadSize,
                      chunk.data());
    offset += length;
    if (offset > threshold) {
      status += u".";
      (void)SendText(previewpipe::kTextMessage, status);
      threshold += kProgressStep;
    }
  }
  (void)SendCommand(m_client, previewpipe::kPixelsEnd);
  (void)SendText(previewpipe::kTextMessage, title);
  (void)SendValue(previewpipe::kValueMessage, buttons);
  (void)SendCommand(m_client, previewpipe::kButtonsSent);
  (void)SendCommand(m_client, previewpipe::kPictureEnd);
  return 0;
}

uint32_t CPrintWindow2::ReadLoop(int* result) {
  if (!result) return kErrorBadArgument;
  if (!m_server || !m_client || !m_buffer) return kErrorNoHandle;
  for (;;) {
    DWORD bytes = 0;
    if (const uint32_t failed = ReadMessage(&bytes, true); failed != 0) return failed;
    if (bytes < sizeof(PreviewPipeMessage)) continue;
    PreviewPipeMessage head;
    std::memcpy(&head, m_buffer.get(), sizeof head);
    if (CheckMagic(&head) != 0) continue;
    switch (head.command) {
      case previewpipe::kFirst:
      case previewpipe::kPrevious:
      case previewpipe::kNext:
      case previewpipe::kLast:
        (void)SendValue(previewpipe::kValueMessage, 0);  // the command counts even when its answer is lost
        *result = static_cast<int>(head.command - previewpipe::kFirst) + kFirst;
        return 0;
      case previewpipe::kPrint:
      case previewpipe::kClose:
        (void)SendValue(previewpipe::kValueMessage, 0);
        (void)SendCommand(m_client, previewpipe::kEndAcknowledged);
        *result = head.command == previewpipe::kPrint ? kPrint : kClose;
        return 0;
      case previewpipe::kKeepAliveRequest:
        (void)SendCommand(m_client, previewpipe::kKeepAliveAnswer);
        break;
      default:
        break;  // keep-alive answers, a late pipe name and unknown commands
    }
  }
}
