// The sealing of a secret the system sends again: a blob put in a zero-filled field opens
// whatever zero bytes its tag ends with, a blob too long for its field leaves the marker, and
// a blob of another user, another name or with a changed byte opens as nothing.
#include "printerdata/SealedSecret.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/settings.h"
#include "zotest.h"

namespace {

class SealedSecret : public ::testing::Test {
 protected:
  void SetUp() override { zotest::FreshMachine(); }
};

TEST_F(SealedSecret, AFieldGivesBackItsBlobWhateverZerosItsTagEndsWith) {
  const char text[] = "Field-Pw-9";
  std::vector<uint8_t> blob;
  // A blob whose last byte is zero: its length cannot be read from the field's last non-zero byte.
  for (int tries = 0; tries < 4000 && (blob.empty() || blob.back() != 0); ++tries)
    ASSERT_TRUE(sealedsecret::Seal(text, sizeof text, sealedsecret::Scope::kUser, u"Name", &blob, "test"));
  ASSERT_EQ(blob.back(), 0) << "no blob ending in zero in 4000 seals";
  uint8_t field[130];
  sealedsecret::PutOrMark(blob.data(), blob.size(), field, sizeof field);
  std::vector<uint8_t> plain;
  ASSERT_TRUE(sealedsecret::OpenInField(field, sizeof field, u"Name", &plain, "test"));
  EXPECT_EQ(std::string(plain.begin(), plain.end()), std::string(text, sizeof text));
  EXPECT_FALSE(sealedsecret::OpenInField(field, sizeof field, u"Other", &plain, "test"));
  EXPECT_TRUE(plain.empty());

  // Too long for the field: the marker, zero-filled; nothing stored: an empty field.
  const std::vector<uint8_t> longer(131, 7);
  sealedsecret::PutOrMark(longer.data(), longer.size(), field, sizeof field);
  EXPECT_TRUE(sealedsecret::IsElsewhereMarker(field, sizeof field));
  EXPECT_FALSE(sealedsecret::IsSealed(field, sizeof field));
  const std::vector<uint8_t> none(130, 0);
  sealedsecret::PutOrMark(none.data(), none.size(), field, sizeof field);
  EXPECT_EQ(std::vector<uint8_t>(field, field + sizeof field), none);
}

TEST_F(SealedSecret, OnlyItsOwnerOpensAUsersBlobAndNoChangedByteOpens) {
  platform::SetCurrentUser(u"clerk", false);
  std::vector<uint8_t> blob, plain;
  ASSERT_TRUE(sealedsecret::Seal("Own-Pw-3", 8, sealedsecret::Scope::kUser, u"Value", &blob, "test"));
  ASSERT_TRUE(sealedsecret::Open(blob.data(), blob.size(), u"Value", &plain, "test"));
  EXPECT_EQ(std::string(plain.begin(), plain.end()), "Own-Pw-3");
  for (size_t at = 0; at < blob.size(); ++at) {
    std::vector<uint8_t> changed = blob;
    changed[at] ^= 0x40;
    EXPECT_FALSE(sealedsecret::Open(changed.data(), changed.size(), u"Value", &plain, "test")) << at;
  }
  platform::SetCurrentUser(u"visitor", false);
  EXPECT_FALSE(sealedsecret::Open(blob.data(), blob.size(), u"Value", &plain, "test"));
  EXPECT_TRUE(plain.empty());
  // A machine's blob opens for every user of the machine, as the printer's lists need.
  ASSERT_TRUE(sealedsecret::Seal("List-Pw", 7, sealedsecret::Scope::kMachine, u"List", &blob, "test"));
  platform::SetCurrentUser(u"clerk", false);
  EXPECT_TRUE(sealedsecret::Open(blob.data(), blob.size(), u"List", &plain, "test"));
}

}  // namespace
