/*
 * Checks the byte layout of the blocks exchanged through the driver's private escapes: the prompt
 * fields, the job information and the text path. Each test builds a block from settings or points
 * and compares it with hex text at fixed offsets, and two of them also read a block back. All
 * numbers are little-endian, and every block starts with the same four bytes. The settings record
 * and the job block place their fields differently, so fields are carried one by one and the gaps
 * between them are checked too.
 */
#include "PrivateEscapeBlock.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "fsmain/DriverSettingsLayout.h"

namespace {

using privesc::JobInfoBuffer;

// Bytes from readable hex text ("51 45 53 43 ...").
std::vector<uint8_t> Hex(const std::string& text) {
  // Whitespace of any length separates the bytes, so the expected texts can be grouped by field.
  std::vector<uint8_t> bytes;
  std::istringstream in(text);
  std::string byte;
  while (in >> byte) bytes.push_back(static_cast<uint8_t>(std::stoul(byte, nullptr, 16)));
  return bytes;
}

// Takes arrays and vectors alike. There is no range check: from + n must not exceed the size.
template <class Bytes>
std::vector<uint8_t> Slice(const Bytes& bytes, size_t from, size_t n) {
  return std::vector<uint8_t>(bytes.begin() + from, bytes.begin() + from + n);
}

TEST(PrivateEscapeBlock, QueriesCarryOnlyTheirHead) {
  const privesc::PromptBuffer prompt = privesc::PromptFieldsQuery();
  EXPECT_EQ(Slice(prompt, 0, 12), Hex("51 45 53 43  00 00 00 00  02 00 00 00"));
  EXPECT_EQ(Slice(prompt, 12, 44), std::vector<uint8_t>(44, 0));

  const JobInfoBuffer job = privesc::JobInfoQuery();
  // The 16-bit number at offset 8 is 7 in a query and 8 in a block filled from settings.
  EXPECT_EQ(Slice(job, 0, 12), Hex("51 45 53 43  00 00 00 00  07 00 08 00"));
  EXPECT_EQ(Slice(job, 12, 808), std::vector<uint8_t>(808, 0));
}

TEST(PrivateEscapeBlock, PromptFieldsBothWays) {
  std::vector<BYTE> settings(kDriverSettingsSize, 0);
  // Set only to show that it is left out: offsets 16-17 of the block stay 0, while the box number
  // 0x0102 lands at 18-19 as 02 01.
  WriteField(settings.data(), SETTINGS_FIELD(UserBoxMode), 3);
  WriteField(settings.data(), SETTINGS_FIELD(UserBoxNumber), 0x0102);
  std::memset(FieldBytes(settings.data(), SETTINGS_FIELD(UserBoxPassword)), 'p', 33);  // not terminated
  const privesc::PromptBuffer block = privesc::PromptFieldsFromSettings(settings.data());
  EXPECT_EQ(Slice(block, 0, 20), Hex("51 45 53 43  00 00 00 00  02 00 00 00  00 00 00 00  00 00 02 01"))
      << "only the number and the password travel";
  EXPECT_EQ(Slice(block, 20, 32), std::vector<uint8_t>(32, 'p'));
  EXPECT_EQ(block[52], 0) << "the password is cut to 32 characters and terminated";
  EXPECT_EQ(Slice(block, 53, 3), Hex("00 00 00"));

  // The zero fill terminates the password, as the copied bytes end with its last letter.
  privesc::PromptBuffer answer = {};
  // From offset 12 on there are four 16-bit fields: storage on (1), storage mode (5), box mode (3)
  // and box number (7); the password starts at 20.
  const std::vector<uint8_t> fields = Hex("51 45 53 43 00 00 00 00 02 00 00 00  01 00 05 00 03 00 07 00  73 65 63 72 65 74");
  std::memcpy(answer.data(), fields.data(), fields.size());
  const privesc::PromptFields read = privesc::ReadPromptFields(answer);
  EXPECT_TRUE(read.jobStorageOn);
  EXPECT_EQ(read.jobStorageMode, 5);
  EXPECT_EQ(read.userBoxMode, 3);
  EXPECT_EQ(read.userBoxNumber, 7);
  EXPECT_STREQ(read.userBoxPassword, "secret");
}

// Each transferred field of the job-information block at its place; bytes that are not
// transferred stay 0 in the block and untouched in the record.
TEST(PrivateEscapeBlock, JobInformationFieldsAndNothingElse) {
  // A filler other than 0 shows up in the block if a byte is copied that should not be.
  std::vector<BYTE> settings(kDriverSettingsSize, 0xEE);
  const char16_t name[] = u"alice";
  std::memcpy(FieldBytes(settings.data(), SETTINGS_FIELD(PolicyUserName)), name, sizeof name);
  std::memset(FieldBytes(settings.data(), SETTINGS_FIELD(PolicyPassword)), 0x5A, 130);
  WriteField(settings.data(), SETTINGS_FIELD(PolicyFlags), 0x12345678u);
  WriteField(settings.data(), SETTINGS_FIELD(PolicyPaper), 0x0909);
  WriteField(settings.data(), SETTINGS_FIELD(PolicyNupPages), 4);
  WriteField(settings.data(), SETTINGS_FIELD(PolicyMailPageLimit), 0x0A0B);
  WriteField(settings.data(), SETTINGS_FIELD(PolicyChanges), 0x01020304u);
  std::memcpy(FieldBytes(settings.data(), SETTINGS_FIELD(GroupPolicyMarkers)), "\x31\x32\x33\x34\x35\x36\x37", 7);
  WriteField(settings.data(), SETTINGS_FIELD(GroupPolicyPaper), 0x0C0D);
  WriteField(settings.data(), SETTINGS_FIELD(GroupPolicyNupPages), 9);
  WriteField(settings.data(), SETTINGS_FIELD(GroupPolicyMailPageLimit), 0x0E0F);

  const JobInfoBuffer block = privesc::JobInfoFromSettings(settings.data());
  EXPECT_EQ(Slice(block, 0, 12), Hex("51 45 53 43  00 00 00 00  08 00 08 00"));
  EXPECT_EQ(Slice(block, 12, 12), Hex("61 00 6C 00 69 00 63 00 65 00 00 00"));
  // The name field takes 644 bytes, from 12 to 655; the five letters and the terminator use 12 of
  // them, which leaves 632.
  EXPECT_EQ(Slice(block, 24, 644 - 12), std::vector<uint8_t>(632, 0)) << "nothing after the name's terminator";
  EXPECT_EQ(Slice(block, 656, 130), std::vector<uint8_t>(130, 0x5A));
  // Of the flags 0x12345678 only the low byte 78 travels, at offset 788. The one- and two-byte
  // gaps at 795, 798, 811, 815 and 818 are 0, not the filler EE.
  EXPECT_EQ(Slice(block, 786, 34), Hex("00 00  78 00 00 00  09 09  04  00  0B 0A  00 00  04 03 02 01 "
                                       "31 32 33 34 35 36 37  00  0D 0C  09  00  0F 0E  00 00"));

  // Back into another record: the same fields, policy flags bits 0-7 only, 1832-1835 kept.
  std::vector<BYTE> target(kDriverSettingsSize, 0x11);
  // The low byte is 0 here, so the 78 that arrives is clearly the block's, while the upper 24 bits
  // must stay AABBCC.
  WriteField(target.data(), SETTINGS_FIELD(PolicyFlags), 0xAABBCC00u);
  privesc::JobInfoToSettings(block, target.data());
  EXPECT_EQ(ReadField(target.data(), SETTINGS_FIELD(PolicyFlags)), 0xAABBCC78u);
  EXPECT_EQ(std::memcmp(FieldBytes(target.data(), SETTINGS_FIELD(PolicyUserName)), name, sizeof name), 0);
  const size_t nameAt = SETTINGS_FIELD(PolicyUserName).offset;
  EXPECT_EQ(Slice(target, nameAt + sizeof name, 2), Hex("11 11")) << "the name is copied up to its terminator";
  const size_t passwordAt = SETTINGS_FIELD(PolicyPassword).offset;
  EXPECT_EQ(Slice(target, passwordAt, 130), Slice(settings, passwordAt, 130));
  // In order: paper, pages per sheet, a gap byte, the mail page limit, two gap bytes, the changes.
  // The gaps keep the target's own 11.
  const size_t paperAt = SETTINGS_FIELD(PolicyPaper).offset;
  EXPECT_EQ(Slice(target, paperAt, 12), Hex("09 09  04  11  0B 0A  11 11  04 03 02 01")) << "gaps untouched";
  const size_t changesEnd = SETTINGS_FIELD(PolicyChanges).end();
  EXPECT_EQ(Slice(target, changesEnd, 4), Hex("11 11 11 11")) << "the four bytes after the changes are not carried";
  const size_t markersAt = SETTINGS_FIELD(GroupPolicyMarkers).offset;
  EXPECT_EQ(Slice(target, markersAt, 14), Hex("31 32 33 34 35 36 37  11  0D 0C  09  11  0F 0E"));
}

TEST(PrivateEscapeBlock, LongPolicyNameIsTerminatedWithinItsField) {
  std::vector<BYTE> settings(kDriverSettingsSize, 0);
  // The whole field is filled, so the source has no terminator. The copy gives up its last UTF-16
  // unit for one, at offsets 654-655, and keeps the 321 units before it.
  std::memset(FieldBytes(settings.data(), SETTINGS_FIELD(PolicyUserName)), 'x', 644);
  const JobInfoBuffer block = privesc::JobInfoFromSettings(settings.data());
  EXPECT_EQ(Slice(block, 12 + 642, 2), Hex("00 00"));
  EXPECT_EQ(block[12 + 640], 'x');
}

TEST(PrivateEscapeBlock, TextPathBlockIsNinePerPointPlusTwenty) {
  // No points is valid, and null arrays are accepted with it; the length at offset 4 is then 20,
  // or 0x14.
  EXPECT_EQ(privesc::TextPathBlock(nullptr, nullptr, 0),
            Hex("51 45 53 43  14 00 00 00  01 00 00 00  02 00 00 00  00 00 00 00"));

  // Two points give 2 * 9 + 20 = 38, or 0x26. All coordinates come first as 32-bit x and y, with
  // -250 as 06 FF FF FF, and the type bytes follow together at the end.
  const POINT points[] = {{-250, 100}, {250, -100}};
  const BYTE types[] = {0x06, 0x03};  // move-to; line-to with close-figure
  EXPECT_EQ(privesc::TextPathBlock(points, types, 2),
            Hex("51 45 53 43  26 00 00 00  01 00 00 00  02 00 00 00  02 00 00 00 "
                "06 FF FF FF  64 00 00 00  FA 00 00 00  9C FF FF FF  06 03"));
}

}  // namespace
