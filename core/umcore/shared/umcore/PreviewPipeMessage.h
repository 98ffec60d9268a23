// PreviewPipeMessage: the head of every message on the pipes between the driver and the
// outside print-preview program, one pipe message each, little-endian, followed by length
// bytes of payload. The print job's link to the program's instancing pipe sends only the
// keep-alive command, without payload.
#pragma once

#include <cstddef>
#include <cstdint>

struct PreviewPipeMessage {
  uint32_t magic;        // kPreviewPipeMagic
  uint32_t command;      // PreviewPipeCommand
  uint32_t payloadType;
  uint32_t length;       // payload bytes after the head
};
static_assert(sizeof(PreviewPipeMessage) == 16);
static_assert(offsetof(PreviewPipeMessage, command) == 4 && offsetof(PreviewPipeMessage, payloadType) == 8 &&
              offsetof(PreviewPipeMessage, length) == 12);

inline constexpr uint32_t kPreviewPipeMagic = 0xFF010310;

enum PreviewPipeCommand : uint32_t {
  kPreviewKeepAlive = 302,
};

// The program's instancing pipe: this base name followed by the magic as "(0x%08x)".
inline constexpr char16_t kPreviewInstancingPipeBase[] = u"\\\\.\\pipe\\PrintPreviewInstancingPipe";
