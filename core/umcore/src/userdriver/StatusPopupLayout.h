// The message that asks the pop-up manager to show a message box on the user's desktop,
// sent as one mailslot message of 1660 bytes (little-endian). The manager answers with one
// 4-byte little-endian integer, the id of the button pressed, written into the reply
// mailslot the message names.
#pragma once

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
struct StatusPopupMessage {
  uint32_t size;             // 0: always sizeof(StatusPopupMessage)
  int32_t kind;              // 4: 0
  int32_t style;             // 8: MessageBoxW style flags
  uint8_t reserved12[8];     // 12
  char16_t caption[260];     // 20: NUL-terminated, zero after
  char16_t text[260];        // 540: lines separated by "\n"
  uint8_t reserved1060[80];  // 1060
  char16_t replySlot[260];   // 1140: the mailslot the answer goes to
};
#pragma pack(pop)

static_assert(sizeof(StatusPopupMessage) == 1660);
static_assert(offsetof(StatusPopupMessage, style) == 8);
static_assert(offsetof(StatusPopupMessage, caption) == 20);
static_assert(offsetof(StatusPopupMessage, text) == 540);
static_assert(offsetof(StatusPopupMessage, reserved1060) == 1060);
static_assert(offsetof(StatusPopupMessage, replySlot) == 1140);

using StatusPopupAnswer = int32_t;
