// Stand-in of the pop-up manager for tests. Usage:
//   VZPOPUPMGR <printer> <answer> <record file> [--noise]
// Creates the manager's mailslot of the printer, then creates "<record file>.ready".
// Waits (at most 30 seconds) for one message, writes its bytes to the record file and the
// arguments, one a line, to "<record file>.args"; then writes the answer (a decimal button
// id, or "none" for no answer) into the reply mailslot named in the message. With --noise
// it first writes two messages that are not answers: 2 bytes, and a 4-byte 99.
#include <windows.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "userdriver/StatusPopupLayout.h"

namespace {

constexpr size_t kMessageSize = sizeof(StatusPopupMessage);
constexpr size_t kReplyAt = offsetof(StatusPopupMessage, replySlot);
constexpr size_t kReplyUnits = std::size(StatusPopupMessage{}.replySlot);

std::u16string Wide(const std::string& text) { return std::u16string(text.begin(), text.end()); }

bool Send(const std::u16string& slot, const void* data, DWORD size) {
  HANDLE h = CreateFileW(reinterpret_cast<LPCWSTR>(slot.c_str()), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  bool ok = WriteFile(h, data, size, &written, nullptr) && written == size;
  CloseHandle(h);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) return 2;
  const std::string printer = argv[1], answer = argv[2], record = argv[3];
  const bool noise = argc > 4 && std::strcmp(argv[4], "--noise") == 0;
  const std::u16string name = u"\\\\.\\mailslot\\zembriaorlo\\vzpopupmanager\\popup\\" + Wide(printer);
  HANDLE slot = CreateMailslotW(reinterpret_cast<LPCWSTR>(name.c_str()), 0, MAILSLOT_WAIT_FOREVER, nullptr);
  if (slot == INVALID_HANDLE_VALUE) return 3;
  std::ofstream(record + ".ready").put('\n');

  DWORD nextSize = MAILSLOT_NO_MESSAGE;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (GetMailslotInfo(slot, nullptr, &nextSize, nullptr, nullptr) && nextSize == MAILSLOT_NO_MESSAGE) {
    if (std::chrono::steady_clock::now() > deadline) return 4;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  std::vector<uint8_t> message(nextSize > kMessageSize ? nextSize : kMessageSize);
  DWORD read = 0;
  if (!ReadFile(slot, message.data(), static_cast<DWORD>(message.size()), &read, nullptr)) return 5;
  CloseHandle(slot);
  std::ofstream(record + ".args") << printer << '\n' << answer << '\n' << (noise ? "--noise\n" : "");
  std::ofstream(record, std::ios::binary).write(reinterpret_cast<const char*>(message.data()), read);
  if (read != kMessageSize) return 6;

  char16_t reply[kReplyUnits];
  std::memcpy(reply, message.data() + kReplyAt, sizeof reply);
  reply[kReplyUnits - 1] = 0;
  const std::u16string replySlot = reply;
  if (noise) {
    const uint16_t shortMessage = IDOK;
    const int32_t notAButton = 99;
    if (!Send(replySlot, &shortMessage, sizeof shortMessage) || !Send(replySlot, &notAButton, sizeof notAButton))
      return 7;
  }
  if (answer == "none") return 0;
  const int32_t button = std::atoi(answer.c_str());
  return Send(replySlot, &button, sizeof button) ? 0 : 8;
}
