// The ZPDL settings dialog's choices over the records: the boxes as a model and a setup data
// give them, what OK stores, and the job key's checks and field.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ZpdlDialogSettings.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/SetupDataLayout.h"

namespace {

using namespace zpdldlg;

struct Model {
  alignas(4) uint8_t bytes[512] = {};
  Model(uint32_t flagsA, uint32_t flagsE) {
    auto* head = reinterpret_cast<ModelCapabilityRecord*>(bytes);
    head->dwLength = sizeof bytes;
    WriteField(bytes, modelrec::Model::FlagsA, flagsA);
    WriteField(bytes, modelrec::Model::FlagsE, flagsE);
  }
  const ModelCapabilityRecord* get() const { return reinterpret_cast<const ModelCapabilityRecord*>(bytes); }
};

constexpr uint32_t kDuplexOption = modelrec::ModelBit::DuplexOption.mask;
constexpr uint32_t kDuplexBuiltIn = modelrec::ModelBit::DuplexBuiltIn.mask;
constexpr uint32_t kEncoding = modelrec::ModelBit::ZpdlJobEncoding.mask;
constexpr uint16_t kPassThrough = ZpdlOption::ZpdlOutput.mask;
constexpr uint16_t kEncode = ZpdlOption::JobEncryption.mask;
constexpr uint32_t kDeviceFlag = SetupFlag::DeviceFlag.mask;
constexpr uint32_t kSmart = SetupFlag::ZpdlSmartDuplex.mask;

TEST(ZpdlDialogSettings, BoxesAsTheModelAndTheSetupDataGiveThem) {
  struct Case {
    const char* name;
    uint32_t flagsA, flagsE;
    uint16_t options;
    uint32_t setupFlags;
    bool passThrough, encode, encodeOffered, smartDuplex;
    SmartDuplexBox box;
    uint32_t setupFlagsAfter;
  };
  const Case cases[] = {
      {"plain model", 0, 0, 0, 0, false, false, false, false, SmartDuplexBox::kHidden, 0},
      {"pass-through and encode stored", 0, kEncoding, kPassThrough | kEncode, 0, true, true, true, false,
       SmartDuplexBox::kHidden, 0},
      {"encode stored, not offered", 0, 0, kEncode, 0, false, true, false, false, SmartDuplexBox::kHidden, 0},
      {"no smart duplex: bit kept, box hidden", 0, 0, 0, kSmart, false, false, false, true, SmartDuplexBox::kHidden,
       kSmart},
      {"duplex option, unit marked", kDuplexOption, 0, 0, kDeviceFlag | kSmart, false, false, false, true,
       SmartDuplexBox::kEnabled, kDeviceFlag | kSmart},
      {"built-in duplex, unit not marked: cleared at once", kDuplexBuiltIn, 0, 0, kSmart, false, false, false, false,
       SmartDuplexBox::kDisabled, 0},
  };
  for (const Case& c : cases) {
    SetupData setup{};
    WriteField(&setup, SetupField::ZpdlOptions, c.options);
    WriteField(&setup, SetupField::Flags, c.setupFlags);
    const Model model(c.flagsA, c.flagsE);
    const ZpdlChoices got = LoadChoices(&setup, model.get());
    EXPECT_EQ(got.passThrough, c.passThrough) << c.name;
    EXPECT_EQ(got.encode, c.encode) << c.name;
    EXPECT_EQ(got.encodeOffered, c.encodeOffered) << c.name;
    EXPECT_EQ(got.smartDuplex, c.smartDuplex) << c.name;
    EXPECT_EQ(got.smartDuplexBox, c.box) << c.name;
    EXPECT_EQ(ReadField(&setup, SetupField::Flags), c.setupFlagsAfter) << c.name;
  }
  // Without a model record nothing is read.
  SetupData setup{};
  WriteField(&setup, SetupField::ZpdlOptions, static_cast<uint16_t>(kPassThrough | kEncode));
  const ZpdlChoices none = LoadChoices(&setup, nullptr);
  EXPECT_FALSE(none.passThrough);
  EXPECT_FALSE(none.encode);
}

TEST(ZpdlDialogSettings, OkStoresTheThreeBitsAndClearsTheKeyWithEncodingOff) {
  struct Case {
    bool passThrough, encode, smartDuplex;
    uint16_t options;
    uint32_t flags;
    bool keyKept;
  };
  const uint16_t other = 1u << 15;
  const uint32_t otherFlags = 1u << 3;
  for (const Case& c : {Case{true, true, true, static_cast<uint16_t>(other | kPassThrough | kEncode),
                             otherFlags | kSmart, true},
                        Case{false, false, false, other, otherFlags, false},
                        Case{true, false, true, static_cast<uint16_t>(other | kPassThrough), otherFlags | kSmart, false}}) {
    SetupData setup{};
    WriteField(&setup, SetupField::ZpdlOptions, static_cast<uint16_t>(other | kEncode));
    WriteField(&setup, SetupField::Flags, otherFlags | kSmart);
    ASSERT_TRUE(StoreKey(&setup, "old-key"));
    ZpdlChoices choices;
    choices.passThrough = c.passThrough;
    choices.encode = c.encode;
    choices.smartDuplex = c.smartDuplex;
    StoreChoices(&setup, choices);
    EXPECT_EQ(ReadField(&setup, SetupField::ZpdlOptions), c.options);
    EXPECT_EQ(ReadField(&setup, SetupField::Flags), c.flags);
    const uint8_t* key = FieldBytes(&setup, SetupField::JobKey);
    const std::vector<uint8_t> field(key, key + sizeof(decltype(SetupField::JobKey)::type));
    std::vector<uint8_t> expected(32, 0);
    if (c.keyKept) std::memcpy(expected.data(), "old-key", 7);
    EXPECT_EQ(field, expected) << c.encode;
  }
}

TEST(ZpdlDialogSettings, KeyChecks) {
  const std::string k32(32, 'k');
  struct Case {
    std::string key, confirmation;
    KeyVerdict verdict;
    uint16_t warning;
  };
  const Case cases[] = {
      {"abc", "abc", KeyVerdict::kBadLength, kKeyLengthWarning},
      {"", "", KeyVerdict::kBadLength, kKeyLengthWarning},
      {k32 + "k", k32 + "k", KeyVerdict::kBadLength, kKeyLengthWarning},
      {"abcd", "abcd", KeyVerdict::kAccepted, 0},
      {k32, k32, KeyVerdict::kAccepted, 0},
      {"abcd", "abcD", KeyVerdict::kMismatch, kKeyMismatchWarning},
      {"abcd", "abcde", KeyVerdict::kMismatch, kKeyMismatchWarning},
      {k32, k32 + "x", KeyVerdict::kMismatch, kKeyMismatchWarning},
      // The length is judged before the confirmation.
      {"ab", "xy", KeyVerdict::kBadLength, kKeyLengthWarning},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CheckKey(c.key, c.confirmation), c.verdict) << c.key << " / " << c.confirmation;
    EXPECT_EQ(KeyWarning(CheckKey(c.key, c.confirmation)), c.warning) << c.key;
  }
}

TEST(ZpdlDialogSettings, AKeyOf32BytesFillsTheFieldWithoutATerminator) {
  SetupData setup{};
  std::memset(FieldBytes(&setup, SetupField::JobKey), 'x', 32);
  std::memset(FieldBytes(&setup, SetupField::Reserved408), 0x5A, 4);
  EXPECT_TRUE(StoreKey(&setup, "abcd"));
  EXPECT_EQ(std::string(FieldText(&setup, SetupField::JobKey), 32), std::string("abcd") + std::string(28, '\0'));
  const std::string k32 = "0123456789abcdefghijklmnopqrstuv";
  EXPECT_TRUE(StoreKey(&setup, k32));
  EXPECT_EQ(std::string(FieldText(&setup, SetupField::JobKey), 32), k32);
  EXPECT_EQ(ReadField(&setup, SetupField::Reserved408), 0x5A5A5A5Au) << "the field after the key is untouched";
  EXPECT_TRUE(HasStoredKey(&setup));
  EXPECT_FALSE(StoreKey(&setup, k32 + "w"));
  EXPECT_FALSE(StoreKey(&setup, "abc"));
  EXPECT_EQ(std::string(FieldText(&setup, SetupField::JobKey), 32), k32) << "a refused key writes nothing";
}

TEST(ZpdlDialogSettings, PassThroughWarnings) {
  EXPECT_EQ(PassThroughWarnings(1, false), std::vector<uint16_t>{});
  EXPECT_EQ(PassThroughWarnings(4, false), std::vector<uint16_t>{kPagesPerSheetWarning});
  EXPECT_EQ(PassThroughWarnings(1, true), std::vector<uint16_t>{kSpoolViewPortWarning});
  EXPECT_EQ(PassThroughWarnings(2, true), (std::vector<uint16_t>{kPagesPerSheetWarning, kSpoolViewPortWarning}));
}

}  // namespace
