#include "PrivateEscapeBlock.h"

#include <cstring>

#include "fsmain/DriverSettingsLayout.h"

namespace privesc {

namespace {

constexpr uint32_t kPolicyBitsCarried = 0xFF;

// Copies an 8-bit text of at most room bytes with its terminator.
void CopyText(char* to, const char* from, size_t room) {
  size_t n = 0;
  while (n + 1 < room && from[n]) ++n;
  std::memcpy(to, from, n);
  to[n] = 0;
}

// The same for UTF-16 texts, unit by unit; neither side need be aligned.
void CopyWide(uint8_t* to, const uint8_t* from, size_t units) {
  size_t n = 0;
  while (n + 1 < units && (from[2 * n] || from[2 * n + 1])) ++n;
  std::memcpy(to, from, 2 * n);
  to[2 * n] = to[2 * n + 1] = 0;
}

// The job-information fields copied as they are: block field, settings field, bytes.
struct Transfer {
  size_t block;
  size_t settings;
  size_t bytes;
};
constexpr Transfer kJobInfoFields[] = {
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
constexpr size_t kNameUnits = sizeof(JobInfoBlock::PolicyUserName) / 2;

}  // namespace

void WriteHead(uint8_t* block, uint32_t size, uint32_t subCode) {
  WriteField(block, PRIVESC_FIELD(Head, Tag), kTag);
  WriteField(block, PRIVESC_FIELD(Head, Size), size);
  WriteField(block, PRIVESC_FIELD(Head, SubCode), subCode);
}

PromptBuffer PromptFieldsQuery() {
  PromptBuffer block = {};
  WriteHead(block.data(), 0, kPromptSubCode);
  return block;
}

PromptFields ReadPromptFields(const PromptBuffer& answer) {
  PromptFields fields;
  fields.jobStorageOn = ReadField(answer.data(), PRIVESC_FIELD(PromptBlock, JobStorageOn)) != 0;
  fields.jobStorageMode = ReadField(answer.data(), PRIVESC_FIELD(PromptBlock, JobStorageMode));
  fields.userBoxMode = ReadField(answer.data(), PRIVESC_FIELD(PromptBlock, UserBoxMode));
  fields.userBoxNumber = ReadField(answer.data(), PRIVESC_FIELD(PromptBlock, UserBoxNumber));
  CopyText(fields.userBoxPassword, FieldText(answer.data(), PRIVESC_FIELD(PromptBlock, UserBoxPassword)),
           sizeof fields.userBoxPassword);
  return fields;
}

PromptBuffer PromptFieldsFromSettings(const BYTE* settings) {
  PromptBuffer block = PromptFieldsQuery();
  WriteField(block.data(), PRIVESC_FIELD(PromptBlock, UserBoxNumber), ReadField(settings, SETTINGS_FIELD(UserBoxNumber)));
  CopyText(FieldText(block.data(), PRIVESC_FIELD(PromptBlock, UserBoxPassword)),
           FieldText(settings, SETTINGS_FIELD(UserBoxPassword)), sizeof(PromptBlock::UserBoxPassword));
  return block;
}

JobInfoBuffer JobInfoQuery() {
  JobInfoBuffer block = {};
  WriteHead(block.data(), 0, kGetJobInfo);
  return block;
}

JobInfoBuffer JobInfoFromSettings(const BYTE* settings) {
  JobInfoBuffer block = {};
  WriteHead(block.data(), 0, kSetJobInfo);
  CopyWide(FieldBytes(block.data(), PRIVESC_FIELD(JobInfoBlock, PolicyUserName)),
           FieldBytes(settings, SETTINGS_FIELD(PolicyUserName)), kNameUnits);
  for (const Transfer& t : kJobInfoFields) std::memcpy(block.data() + t.block, settings + t.settings, t.bytes);
  WriteField(block.data(), PRIVESC_FIELD(JobInfoBlock, PolicyFlags),
             ReadField(settings, SETTINGS_FIELD(PolicyFlags)) & kPolicyBitsCarried);
  return block;
}

void JobInfoToSettings(const JobInfoBuffer& block, BYTE* settings) {
  CopyWide(FieldBytes(settings, SETTINGS_FIELD(PolicyUserName)),
           FieldBytes(block.data(), PRIVESC_FIELD(JobInfoBlock, PolicyUserName)), kNameUnits);
  for (const Transfer& t : kJobInfoFields) std::memcpy(settings + t.settings, block.data() + t.block, t.bytes);
  const uint32_t kept = ReadField(settings, SETTINGS_FIELD(PolicyFlags)) & ~kPolicyBitsCarried;
  WriteField(settings, SETTINGS_FIELD(PolicyFlags),
             kept | (ReadField(block.data(), PRIVESC_FIELD(JobInfoBlock, PolicyFlags)) & kPolicyBitsCarried));
}

std::vector<uint8_t> TextPathBlock(const POINT* points, const BYTE* types, uint32_t count) {
  const size_t size = sizeof(TextPathOutline) + 9 * static_cast<size_t>(count);
  std::vector<uint8_t> block(size, 0);
  WriteHead(block.data(), static_cast<uint32_t>(size), kTextPathSubCode);
  WriteField(block.data(), PRIVESC_FIELD(TextPathHead, PropertyId), kWatermarkOutlineProperty);
  WriteField(block.data(), PRIVESC_FIELD(TextPathOutline, PointCount), count);
  uint8_t* at = block.data() + sizeof(TextPathOutline);
  for (uint32_t i = 0; i < count; ++i, at += 8) {
    const int32_t xy[2] = {points[i].x, points[i].y};
    std::memcpy(at, xy, 8);
  }
  if (count) std::memcpy(at, types, count);
  return block;
}

}  // namespace privesc
