#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "printerdata/ApiPrinterData.h"
#include "userdriver/StatusPopupLayout.h"
#include "userdriver/UserDriver.h"

namespace {

constexpr std::u16string_view kCsrMarker = u"\\CSR|";
constexpr size_t kCsrPrefixLength = 6;
constexpr size_t kFieldUnits = 260;

std::u16string Text(const WCHAR* text) {
  return text ? std::u16string(reinterpret_cast<const char16_t*>(text)) : std::u16string();
}

// Copies text into a field of the message, cut to leave room for its terminator.
void CopyField(char16_t (&field)[kFieldUnits], const std::u16string& text) {
  const size_t n = std::min(text.size(), kFieldUnits - 1);
  std::copy_n(text.data(), n, field);
  field[n] = 0;
}

// The printer's server as the reply and manager names carry it: empty for a local printer,
// "\\<server>" for a client-side rendering connection, else the server name as it is.
std::u16string ServerPart(CApiPrinterData* data) {
  uint32_t needed = 0;
  data->GetPrinterInfo(2, nullptr, 0, &needed);
  if (needed < sizeof(PRINTER_INFO_2W)) return {};
  std::vector<BYTE> buffer(needed);
  if (!data->GetPrinterInfo(2, buffer.data(), needed, &needed)) return {};
  const auto* info = reinterpret_cast<const PRINTER_INFO_2W*>(buffer.data());
  std::u16string server = Text(info->pServerName);
  if (server.empty()) return {};
  if (server.find(kCsrMarker) != std::u16string::npos) {
    std::vector<WCHAR> name(server.begin(), server.end());
    name.push_back(0);
    CUserDriver::StripCsrPrefix(name.data());
    return u"\\\\" + Text(name.data());
  }
  return server;
}

// A name nobody else can guess or hold: the process, a count and 64 random bits. Two
// pop-ups at once each get their own reply mailslot, and an answer can only come from a
// writer that read the message carrying the name.
std::u16string UniqueSuffix() {
  static std::atomic<DWORD> count{0};
  std::random_device random;
  const uint64_t nonce = (static_cast<uint64_t>(random()) << 32) | random();
  char text[64];
  std::snprintf(text, sizeof text, "%lu-%lu-%016llx", static_cast<unsigned long>(GetCurrentProcessId()),
                static_cast<unsigned long>(++count), static_cast<unsigned long long>(nonce));
  return std::u16string(text, text + std::strlen(text));
}

bool IsButtonId(StatusPopupAnswer answer) { return answer >= IDOK && answer <= IDCONTINUE; }

}  // namespace

void CUserDriver::StripCsrPrefix(WCHAR* name) {
  if (!name) return;
  const std::u16string text = Text(name);
  if (text.find(kCsrMarker) == std::u16string::npos || text.size() < kCsrPrefixLength) return;
  std::memmove(name, name + kCsrPrefixLength, (text.size() - kCsrPrefixLength + 1) * sizeof(WCHAR));
}

int CUserDriver::ShowStatusPopup(CPrintJob* job, const WCHAR* caption, const WCHAR* text, uint32_t style) {
  CApiPrinterData* data = job ? job->GetPrinterData() : nullptr;
  if (!data || !data->GetPrinterName()) return 0;
  const std::u16string printer = Text(data->GetPrinterName());
  const std::u16string server = ServerPart(data);

  StatusPopupMessage message{};
  message.size = sizeof message;
  message.kind = 0;
  message.style = static_cast<int32_t>(style);
  CopyField(message.caption, Text(caption));
  CopyField(message.text, Text(text));
  const std::u16string reply = (server.empty() ? u"\\\\.\\mailslot\\" : u"\\\\.\\mailslot" + server + u"\\") +
                               printer + u"\\" + UniqueSuffix();
  if (reply.size() >= kFieldUnits) return 0;
  CopyField(message.replySlot, reply);
  const std::u16string manager =
      (server.empty() ? u"\\\\.\\mailslot\\zembriaorlo\\vzpopupmanager\\popup\\"
                      : u"\\\\.\\mailslot\\zembriaorlo\\vzpopupmanager\\popup" + server + u"\\") +
      printer;

  HANDLE slot = CreateMailslotW(reinterpret_cast<LPCWSTR>(reply.c_str()), 0, MAILSLOT_WAIT_FOREVER, nullptr);
  if (slot == INVALID_HANDLE_VALUE) return 0;
  const PopupTiming timing = m_popupTiming;

  HANDLE target = INVALID_HANDLE_VALUE;
  for (int i = 0; i < timing.attempts && target == INVALID_HANDLE_VALUE; ++i) {
    target = CreateFileW(reinterpret_cast<LPCWSTR>(manager.c_str()), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    Sleep(timing.pauseMs);
  }
  bool sent = false;
  if (target != INVALID_HANDLE_VALUE) {
    for (int i = 0; i < timing.attempts && !sent; ++i) {
      DWORD written = 0;
      sent = WriteFile(target, &message, sizeof message, &written, nullptr) && written == sizeof message;
      Sleep(timing.pauseMs);
    }
    CloseHandle(target);
  }
  if (!sent) {
    CloseHandle(slot);
    return 0;
  }

  // Only a 4-byte message holding a button id is an answer; anything else is read away
  // and the wait goes on.
  int answer = 0;
  const ULONGLONG start = GetTickCount64();
  while (answer == 0 && GetTickCount64() - start < timing.answerWaitMs) {
    Sleep(timing.pauseMs);
    DWORD nextSize = MAILSLOT_NO_MESSAGE;
    while (answer == 0 && GetMailslotInfo(slot, nullptr, &nextSize, nullptr, nullptr) &&
           nextSize != MAILSLOT_NO_MESSAGE) {
      StatusPopupMessage scratch;
      DWORD read = 0;
      if (!ReadFile(slot, &scratch, sizeof scratch, &read, nullptr)) break;
      StatusPopupAnswer value = 0;
      if (nextSize == sizeof value && read == sizeof value) {
        std::memcpy(&value, &scratch, sizeof value);
        if (IsButtonId(value)) answer = value;
      }
    }
  }
  CloseHandle(slot);
  return answer;
}
