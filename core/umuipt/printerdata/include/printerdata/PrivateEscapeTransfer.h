// What both libraries copy when a private escape block carries print-time settings: the
// job-information fields between a block and the driver settings record, and the bounded
// text copies of the prompt and job-information blocks. The sending and the receiving side
// share this one list, so they cannot drift apart.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "fsmain/DriverSettingsLayout.h"
#include "printerdata/PrivateEscapeLayout.h"

namespace privesc {

// Only bits 0-7 of the policy flags travel in a job-information block.
constexpr uint32_t kPolicyBitsCarried = 0xFF;

// Copies an 8-bit text of at most room bytes with its terminator; the target is always
// terminated.
inline void CopyText(char* to, const char* from, size_t room) {
  size_t n = 0;
  while (n + 1 < room && from[n]) ++n;
  std::memmove(to, from, n);
  to[n] = 0;
}

// The same for UTF-16 texts, unit by unit (neither side need be aligned).
inline void CopyWide(uint8_t* to, const uint8_t* from, size_t units) {
  size_t n = 0;
  while (n + 1 < units && (from[2 * n] || from[2 * n + 1])) ++n;
  std::memmove(to, from, 2 * n);
  to[2 * n] = to[2 * n + 1] = 0;
}

// The job-information fields copied as they are: block field, settings field, byte count.
struct Transfer {
  size_t block;
  size_t settings;
  size_t bytes;
};
inline constexpr Transfer kJobInfoFields[] = {
    {PRIVESC_FIELD(JobInfoBlock, PolicyPassword), SETTINGS_FIELD(PolicyPassword), sizeof(JobInfoBlock::PolicyPassword)},
    {PRIVESC_FIELD(JobInfoBlock, PolicyPaper), SETTINGS_FIELD(PolicyPaper), 2},
    {PRIVESC_FIELD(JobInfoBlock, PolicyNupPages), SETTINGS_FIELD(PolicyNupPages), 1},
    {PRIVESC_FIELD(JobInfoBlock, PolicyMailPageLimit), SETTINGS_FIELD(PolicyMailPageLimit), 2},
    {PRIVESC_FIELD(JobInfoBlock, PolicyChanges), SETTINGS_FIELD(PolicyChanges), 4},
    {PRIVESC_FIELD(JobInfoBlock, GroupPolicyMarkers), SETTINGS_FIELD(GroupPolicyMarkers),
     sizeof(JobInfoBlock::GroupPolicyMarkers)},
    {PRIVESC_FIELD(JobInfoBlock, GroupPolicyPaper), SETTINGS_FIELD(GroupPolicyPaper), 2},
    {PRIVESC_FIELD(JobInfoBlock, GroupPolicyNupPages), SETTINGS_FIELD(GroupPolicyNupPages), 1},
    {PRIVESC_FIELD(JobInfoBlock, GroupPolicyMailPageLimit), SETTINGS_FIELD(GroupPolicyMailPageLimit), 2},
};

}  // namespace privesc
