// The blocks that the user-interface library sends with its private escapes to the
// rendering library's escape entry, and the reading of the answers. Every block starts with
// the 12-byte head {tag "QESC", size, sub-code}; the layout of heads, payloads and outputs is
// printerdata/PrivateEscapeLayout.h, shared with the receiver. Settings records are the
// 2016-byte DriverSettingsRecord, head included.
#pragma once

#include <windows.h>

#include <array>
#include <cstdint>
#include <vector>

#include "printerdata/PrivateEscapeLayout.h"

namespace privesc {

// The prompt-field blocks travel as 56 bytes (the 53 bytes of fields and 3 bytes of padding).
constexpr size_t kPromptBlockBytes = 56;
constexpr size_t kJobInfoBlockBytes = sizeof(JobInfoBlock);
static_assert(kPromptBlockBytes >= sizeof(PromptBlock));

using PromptBuffer = std::array<uint8_t, kPromptBlockBytes>;
using JobInfoBuffer = std::array<uint8_t, kJobInfoBlockBytes>;

// The head: tag, size, sub-code.
void WriteHead(uint8_t* block, uint32_t size, uint32_t subCode);

// The input of GET_PROMPT_FIELDS: a zeroed block with the head (size 0, sub-code 2). The
// answer arrives in a second buffer of the same size.
PromptBuffer PromptFieldsQuery();

// The fields of a GET_PROMPT_FIELDS answer; the password is always terminated.
struct PromptFields {
  bool jobStorageOn = false;
  uint16_t jobStorageMode = 0;
  uint16_t userBoxMode = 0;
  uint16_t userBoxNumber = 0;
  char userBoxPassword[33] = {};
};
PromptFields ReadPromptFields(const PromptBuffer& answer);

// The input of SET_PROMPT_FIELDS: the user-box number and password of the settings record
// (the password cut to 32 characters and terminated); the other payload bytes are 0.
PromptBuffer PromptFieldsFromSettings(const BYTE* settings);

// The input of GET_JOB_INFO: a zeroed block with the head (size 0, sub-code 0x80007); the
// receiver writes its answer over the same buffer.
JobInfoBuffer JobInfoQuery();

// The input of SET_JOB_INFO (sub-code 0x80008) from the settings record: the policy login
// name (terminated within its 322 units) and password as stored, bits 0-7 of the policy
// flags and the policy values; every byte not transferred is 0.
JobInfoBuffer JobInfoFromSettings(const BYTE* settings);

// Takes the fields of a job-information block into the settings record: the same fields,
// the policy flags' bits 0-7 only; the record's other bytes (1832-1835 among them) stay.
void JobInfoToSettings(const JobInfoBuffer& block, BYTE* settings);

// The input of TEXT_PATH: head (size 9n + 20, sub-code 1), property key 2, n, the n points
// (x, y as signed 32-bit values) and the n point-type bytes.
std::vector<uint8_t> TextPathBlock(const POINT* points, const BYTE* types, uint32_t count);

}  // namespace privesc
