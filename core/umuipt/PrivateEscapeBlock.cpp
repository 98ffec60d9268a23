/*
 * Builds and reads the fixed-layout blocks of the private escapes and moves their fields to and
 * from the driver settings record. The builders start from zeroed memory and write the head first,
 * so whatever they do not fill reads as 0. A query block is nothing but a head, while the blocks
 * made from settings or from an outline carry data behind it.
 */
#include "PrivateEscapeBlock.h"

#include <cstring>

#include "fsmain/DriverSettingsLayout.h"
#include "fsmain/SettingsModelLocks.h"
#include "printerdata/PrivateEscapeTransfer.h"

namespace privesc {

namespace {

// The field's length in 16-bit units, because the wide copy below is given units and not bytes.
constexpr size_t kNameUnits = sizeof(JobInfoBlock::PolicyUserName) / 2;

}  // namespace

void WriteHead(uint8_t* block, uint32_t size, uint32_t subCode) {
  WriteField(block, PRIVESC_FIELD(Head, Tag), kTag);
  WriteField(block, PRIVESC_FIELD(Head, Size), size);
  WriteField(block, PRIVESC_FIELD(Head, SubCode), subCode);
}

PromptBuffer PromptFieldsQuery() {
  PromptBuffer block = {};
  // The head's size stays 0 in the prompt and job information blocks; only the text path block
  // states its length.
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
  // The block keeps the query's sub code. Only the box number and password are filled in, so the
  // job storage and box mode fields stay 0.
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
  // The table gives both offsets and the byte count of each field, so every entry must lie inside
  // the block as well as the settings record.
  for (const Transfer& t : kJobInfoFields) std::memcpy(block.data() + t.block, settings + t.settings, t.bytes);
  // Policy bits outside the mask reach the block as 0.
  WriteField(block.data(), PRIVESC_FIELD(JobInfoBlock, PolicyFlags),
             ReadField(settings, SETTINGS_FIELD(PolicyFlags)) & kPolicyBitsCarried);
  return block;
}

void JobInfoToSettings(const JobInfoBuffer& block, BYTE* settings) {
  settingsmodel::TakeJobInfoPolicy(settings, block.data());
}

std::vector<uint8_t> TextPathBlock(const POINT* points, const BYTE* types, uint32_t count) {
  // A point takes 8 bytes and its type 1, so 3 points add 27 bytes to the outline head. The count
  // is widened before the sum is formed.
  const size_t size = sizeof(TextPathOutline) + 9 * static_cast<size_t>(count);
  std::vector<uint8_t> block(size, 0);
  WriteHead(block.data(), static_cast<uint32_t>(size), kTextPathSubCode);
  WriteField(block.data(), PRIVESC_FIELD(TextPathHead, PropertyId), kWatermarkOutlineProperty);
  WriteField(block.data(), PRIVESC_FIELD(TextPathOutline, PointCount), count);
  uint8_t* at = block.data() + sizeof(TextPathOutline);
  // All points come before the first type byte; after the loop, at stands just behind the last
  // point, where the types begin.
  for (uint32_t i = 0; i < count; ++i, at += 8) {
    const int32_t xy[2] = {points[i].x, points[i].y};
    std::memcpy(at, xy, 8);
  }
  // With no points, types may be null, and memcpy must not be given a null pointer even for 0
  // bytes.
  if (count) std::memcpy(at, types, count);
  return block;
}

}  // namespace privesc
