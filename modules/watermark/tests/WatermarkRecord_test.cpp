// The watermark's DEVMODE record: its bytes, its default, the check that repairs it, the
// conversion of an older DEVMODE's record and the preparation of the printer data's DEVMODE,
// on the sample printer's own printer data.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "controlset/ControlSetWatermark.h"
#include "platform/settings.h"
#include "printerdata/DataTypes.h"
#include "printerdata/DevModeLayout.h"
#include "printerdata/ModulePrivateRecordsLayout.h"
#include "printerdata/LoadedLibraryCache.h"
#include "printerdata/PrinterData.h"
#include "printerdata/SetupDataLayout.h"
#include "record/WatermarkBlock.h"
#include "rules/PageListRules.h"
#include "fsmain/DriverSettingsLayout.h"
#include "testmachine.h"

namespace wb = watermarkblock;

namespace {

std::string Hex(const uint8_t* bytes, size_t n) {
  static const char digits[] = "0123456789abcdef";
  std::string text;
  for (size_t i = 0; i < n; ++i) {
    if (i) text += ' ';
    text += digits[bytes[i] >> 4];
    text += digits[bytes[i] & 15];
  }
  return text;
}

std::u16string Name(const uint8_t* record) {
  char16_t name[40];
  std::memcpy(name, FieldBytes(record, wb::Name), sizeof name);
  return std::u16string(name, std::char_traits<char16_t>::length(name));
}

// A record of the version, its head as an older driver wrote it.
wmrecord::Block OldRecord(uint16_t version, int32_t enabled, int32_t index, uint32_t length = wb::kSize) {
  wmrecord::Block r{};
  WriteField(r.data(), PrivateHead::Tag, kDevmodeRecordTag);
  WriteField(r.data(), PrivateHead::Id, wb::kId);
  WriteField(r.data(), PrivateHead::Version, version);
  WriteField(r.data(), PrivateHead::Length, length);
  WriteField(r.data(), wb::Enabled, enabled);
  WriteField(r.data(), wb::EntryIndex, index);
  std::memcpy(FieldBytes(r.data(), wb::Name), u"Mine", sizeof u"Mine");
  WriteField(r.data(), FieldElement(TypedField<uint8_t>{wb::Text.offset}, 0), 'T');
  return r;
}

// A DEVMODE whose private part of the size holds the record first.
std::vector<uint8_t> DevModeWith(const wmrecord::Block& record, uint16_t privateSize = devmode::kPrivateSize) {
  std::vector<uint8_t> bytes(devmode::kPublicSize + privateSize);
  auto* dm = reinterpret_cast<DEVMODEW*>(bytes.data());
  dm->dmSize = devmode::kPublicSize;
  dm->dmDriverExtra = privateSize;
  if (privateSize >= record.size()) std::memcpy(bytes.data() + devmode::kPublicSize, record.data(), record.size());
  return bytes;
}

const uint8_t* RecordIn(const std::vector<uint8_t>& dm) { return dm.data() + devmode::kPublicSize; }

// The printer data as it is while it has its modules prepare their records: the private
// records may be added and deleted.
class PreparingPrinterData : public CPrinterData {
 public:
  using CPrinterData::SetPrivateRecordsEditable;
};

class WatermarkRecord : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { InitLibraryCacheLock(); }
  void SetUp() override {
    platform::SetUserLangId(0x409);
    testmachine::Make(testmachine::SamplePrinters());
    ASSERT_TRUE(pd_.Initialize(nullptr, testmachine::kMono, kEnvironmentX64, true, true, nullptr));
  }
  PreparingPrinterData pd_;
};

TEST_F(WatermarkRecord, TheDefaultRecordsBytes) {
  const wmrecord::Block r = wmrecord::DefaultRecord(&pd_);
  // The head ("JwPd", 20000, sub-id 0, version 324, 300 bytes), the page selection and the on
  // flag 0, then the name "Confidential 1" in UTF-16.
  EXPECT_EQ(Hex(r.data(), 54),
            "64 50 77 4a 20 4e 00 00 44 01 00 00 2c 01 00 00 00 00 00 00 00 00 00 00 "
            "43 00 6f 00 6e 00 66 00 69 00 64 00 65 00 6e 00 74 00 69 00 61 00 6c 00 20 00 31 00 00 00");
  EXPECT_EQ(std::vector<uint8_t>(r.begin() + 54, r.end()), std::vector<uint8_t>(wb::kSize - 54, 0))
      << "all else 0: all pages, no list, entry 0, no drawing values";
}

TEST_F(WatermarkRecord, AJapaneseInterfaceNamesTheDefaultWithoutItsNumber) {
  SetupData* setup = pd_.GetSetupData();
  ASSERT_NE(setup, nullptr);
  WriteField(setup, SetupField::LanguageOverrideOn, uint8_t{1});
  WriteField(setup, SetupField::LanguageOverride, uint32_t{0x411});
  WCHAR text[260] = {};
  pd_.LoadString(wmrecord::kDefaultNameString, text, 260, nullptr, false);
  const wmrecord::Block r = wmrecord::DefaultRecord(&pd_);
  EXPECT_EQ(Name(r.data()), std::u16string(text));
  EXPECT_FALSE(std::u16string(text).empty());
}

TEST_F(WatermarkRecord, OlderRecordsAreConvertedAndDamagedOnesRepaired) {
  struct Row {
    const char* name;
    wmrecord::Block source;
    uint16_t sourcePrivate;
    bool answer;
    bool changed;  // the target took the source's fields
    int32_t index;
    std::u16string entry;
  };
  wmrecord::Block badSelection = OldRecord(310, 1, 2);
  WriteField(badSelection.data(), wb::PageSelection, 7);
  wmrecord::Block fullList = OldRecord(310, 1, 0);
  std::memset(FieldBytes(fullList.data(), wb::PageRange), '1', 40);
  wmrecord::Block unterminated = OldRecord(310, 1, 5);
  for (size_t i = 0; i < 40; ++i) WriteField(unterminated.data(), FieldElement(TypedField<char16_t>{wb::Name.offset}, i), u'x');
  const Row rows[] = {
      {"version 300: the index mirrored", OldRecord(300, 1, 1), devmode::kPrivateSize, true, true, 2, u"Mine"},
      {"version 290, off: the name cleared", OldRecord(290, 0, 1), devmode::kPrivateSize, true, true, 3, u""},
      {"version 290, on: the name kept", OldRecord(290, 1, 2), devmode::kPrivateSize, true, true, 3, u"Mine"},
      {"version 310: the index kept", OldRecord(310, 1, 1), devmode::kPrivateSize, true, true, 1, u"Mine"},
      {"version 300, a user entry", OldRecord(300, 1, 6), devmode::kPrivateSize, true, true, 6, u"Mine"},
      {"version 200: too old", OldRecord(200, 1, 1), devmode::kPrivateSize, false, false, 0, u""},
      {"version 324 in a 2048-byte DEVMODE", OldRecord(324, 1, 1), devmode::kOlderPrivateSize, false, false, 0, u""},
      {"version 310 in a 2048-byte DEVMODE", OldRecord(310, 1, 1), devmode::kOlderPrivateSize, true, true, 1, u"Mine"},
      {"a 4096-byte DEVMODE", OldRecord(310, 1, 1), 4096, false, false, 0, u""},
      {"a name without its end", unterminated, devmode::kPrivateSize, true, true, 0, u"Confidential 1"},
  };
  for (const Row& row : rows) {
    std::vector<uint8_t> source = DevModeWith(row.source, row.sourcePrivate);
    const std::vector<uint8_t> before = source;
    std::vector<uint8_t> target = DevModeWith(wmrecord::DefaultRecord(&pd_));
    const std::vector<uint8_t> fresh = target;
    EXPECT_EQ(wmrecord::ConvertPrivateData(&pd_, reinterpret_cast<DEVMODEW*>(source.data()),
                                           reinterpret_cast<DEVMODEW*>(target.data())),
              row.answer)
        << row.name;
    EXPECT_EQ(source, before) << row.name << ": the source stays as it came";
    if (!row.changed) {
      EXPECT_EQ(target, fresh) << row.name;
      continue;
    }
    const uint8_t* r = RecordIn(target);
    EXPECT_EQ(ReadField(r, PrivateHead::Version), wb::kVersion) << row.name << ": the target's head stays";
    EXPECT_EQ(ReadField(r, wb::EntryIndex), row.index) << row.name;
    EXPECT_EQ(Name(r), row.entry) << row.name;
    EXPECT_EQ(ReadField(r, FieldElement(TypedField<uint8_t>{wb::Text.offset}, 0)), 'T') << row.name;
  }
  // The repairs: a page selection out of range, and a list of the 40 characters the tab allows.
  for (const wmrecord::Block& source : {badSelection, fullList}) {
    std::vector<uint8_t> from = DevModeWith(source);
    std::vector<uint8_t> to = DevModeWith(wmrecord::DefaultRecord(&pd_));
    ASSERT_TRUE(wmrecord::ConvertPrivateData(&pd_, reinterpret_cast<DEVMODEW*>(from.data()),
                                             reinterpret_cast<DEVMODEW*>(to.data())));
    EXPECT_EQ(ReadField(RecordIn(to), wb::PageSelection), 0);
    EXPECT_EQ(std::string(FieldText(RecordIn(to), wb::PageRange), 40),
              std::string(FieldText(source.data(), wb::PageRange), 40));
  }
}

TEST_F(WatermarkRecord, PreparationLeavesAValidCurrentRecord) {
  CControlSetWatermark collection(nullptr);
  collection.SetPrinterData(&pd_);
  ASSERT_NE(pd_.GetDevMode(), nullptr);
  pd_.SetPrivateRecordsEditable(true);
  struct Row {
    const char* name;
    bool present;
    wmrecord::Block record;
    int32_t index;
    std::u16string entry;
  };
  const Row rows[] = {
      {"none: the default", false, {}, 0, u"Confidential 1"},
      {"version 300: converted", true, OldRecord(300, 1, 1), 2, u"Mine"},
      {"version 200: the default", true, OldRecord(200, 1, 1), 0, u"Confidential 1"},
      {"version 324 of 296 bytes: the default", true, OldRecord(324, 1, 3, 296), 0, u"Confidential 1"},
      {"version 324: kept", true, OldRecord(324, 1, 3), 3, u"Mine"},
  };
  for (const Row& row : rows) {
    while (pd_.DeleteDevModeRecord(wb::kId, wb::kSubId)) {
    }
    if (row.present) {
      std::vector<uint8_t> bytes(row.record.begin(), row.record.end());
      bytes.resize(ReadField(row.record.data(), PrivateHead::Length));
      ASSERT_TRUE(pd_.AddDevModeRecord(reinterpret_cast<const DevmodePrivateRecord*>(bytes.data()))) << row.name;
    }
    auto* record = static_cast<uint8_t*>(collection.PreparePrivateBlock(&pd_));
    ASSERT_NE(record, nullptr) << row.name;
    EXPECT_EQ(record, reinterpret_cast<uint8_t*>(pd_.FindDevModeRecord(wb::kId, wb::kSubId))) << row.name;
    EXPECT_EQ(ReadField(record, PrivateHead::Version), wb::kVersion) << row.name;
    EXPECT_EQ(ReadField(record, wb::EntryIndex), row.index) << row.name;
    EXPECT_EQ(Name(record), row.entry) << row.name;
    EXPECT_EQ(collection.ReloadModelInfo(), record) << row.name;
    EXPECT_EQ(pd_.LookupDevModeRecordById(pd_.GetDevMode(), wb::kId), reinterpret_cast<DevmodePrivateRecord*>(record))
        << row.name << ": one record of the id";
  }
}

// Turning the watermark on makes a poster one page and switches a security watermark off;
// with the watermark off both stay as they are.
TEST_F(WatermarkRecord, AWatermarkOnEndsThePosterAndTheSecurityWatermark) {
  ASSERT_NE(pd_.GetDevMode(), nullptr);
  pd_.SetPrivateRecordsEditable(true);
  auto add = [&](uint16_t id, uint32_t size) {
    while (pd_.DeleteDevModeRecord(id, 0)) {
    }
    std::vector<uint8_t> r(size);
    const DevmodePrivateRecord head{kDevmodeRecordTag, id, 0, wb::kVersion, 0, size};
    std::memcpy(r.data(), &head, sizeof head);
    EXPECT_TRUE(pd_.AddDevModeRecord(reinterpret_cast<const DevmodePrivateRecord*>(r.data())));
    return static_cast<uint8_t*>(static_cast<void*>(pd_.FindDevModeRecord(id, 0)));
  };
  struct Row {
    const char* name;
    bool on;
    bool security, selection;  // which security records are on
    bool securityAfter, selectionAfter, switched;
    uint32_t layout;
  };
  const Row rows[] = {
      {"off: nothing changes", false, true, true, true, true, false, 0x00020002},
      {"on: the security watermark first", true, true, true, false, true, true, 0x00010001},
      {"on: the older selection when the first is off", true, false, true, false, false, true, 0x00010001},
      {"on: neither was on", true, false, false, false, false, false, 0x00010001},
  };
  for (const Row& row : rows) {
    wmrecord::PrepareRecord(&pd_, nullptr);
    WriteField(pd_.FindDevModeRecord(wb::kId, wb::kSubId), wb::Enabled, row.on ? 1 : 0);
    ASSERT_NE(add(posterblock::kId, posterblock::kSize), nullptr);
    add(securityblock::kId, securityblock::kSize);
    add(securityselection::kId, wb::kSize);
    uint8_t* poster = reinterpret_cast<uint8_t*>(pd_.FindDevModeRecord(posterblock::kId, 0));
    WriteField(poster, posterblock::Layout, uint32_t{0x00020002});
    WriteField(poster, posterblock::TileCount, uint32_t{4});
    auto* settings = reinterpret_cast<uint8_t*>(pd_.GetDriverSettings());
    ASSERT_NE(settings, nullptr);
    WriteField(settings, SettingsBit::PosterOn.field,
               ReadField(settings, SettingsBit::PosterOn.field) | SettingsBit::PosterOn.mask);
    // Adding and deleting moves the records: each is found again.
    auto* security = reinterpret_cast<uint8_t*>(pd_.FindDevModeRecord(securityblock::kId, 0));
    auto* selection = reinterpret_cast<uint8_t*>(pd_.FindDevModeRecord(securityselection::kId, 0));
    ASSERT_TRUE(security && selection) << row.name;
    WriteField(security, securityblock::On, uint32_t{row.security});
    WriteField(selection, securityselection::On, uint32_t{row.selection});

    wmrules::ApplyPosterRule(&pd_);
    EXPECT_EQ(wmrules::SwitchOffSecurityWatermark(&pd_), row.switched) << row.name;
    poster = reinterpret_cast<uint8_t*>(pd_.FindDevModeRecord(posterblock::kId, 0));
    settings = reinterpret_cast<uint8_t*>(pd_.GetDriverSettings());
    EXPECT_EQ(ReadField(poster, posterblock::Layout), row.layout) << row.name;
    EXPECT_EQ(ReadField(poster, posterblock::TileCount), row.on ? 1u : 4u) << row.name;
    EXPECT_EQ(ReadBit(settings, SettingsBit::PosterOn), !row.on) << row.name;
    EXPECT_EQ(ReadField(pd_.FindDevModeRecord(securityblock::kId, 0), securityblock::On) != 0, row.securityAfter)
        << row.name;
    EXPECT_EQ(ReadField(pd_.FindDevModeRecord(securityselection::kId, 0), securityselection::On) != 0,
              row.selectionAfter)
        << row.name;
  }
}

}  // namespace
