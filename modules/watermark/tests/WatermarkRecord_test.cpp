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
#include "printerdata/ModelRecordLayout.h"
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

// Copies the name field's 40 characters into an aligned local array before measuring it. The
// length is found by looking for the terminator, so the record must hold one within those 40
// characters.
std::u16string Name(const uint8_t* record) {
  char16_t name[40];
  std::memcpy(name, FieldBytes(record, wb::Name), sizeof name);
  return std::u16string(name, std::char_traits<char16_t>::length(name));
}

// A record of the version, its head as an older driver wrote it.
wmrecord::Block OldRecord(uint16_t version, int32_t enabled, int32_t index, uint32_t length = wb::kSize) {
  // Starts from all zeros, so whatever is not written below reads as 0: all pages, no list, no
  // drawing values.
  wmrecord::Block r{};
  WriteField(r.data(), PrivateHead::Tag, kDevmodeRecordTag);
  WriteField(r.data(), PrivateHead::Id, wb::kId);
  WriteField(r.data(), PrivateHead::Version, version);
  // Sets the length field alone; the block keeps its full size. A caller that wants a shorter
  // record has to cut the bytes itself, as the preparation test does for its 296-byte row.
  WriteField(r.data(), PrivateHead::Length, length);
  WriteField(r.data(), wb::Enabled, enabled);
  WriteField(r.data(), wb::EntryIndex, index);
  // sizeof counts the terminator, so 10 bytes are copied: four characters and the closing 0.
  std::memcpy(FieldBytes(r.data(), wb::Name), u"Mine", sizeof u"Mine");
  // A marker in the first byte of the text. A fresh default record has 0 there, so finding 'T' in
  // a target shows that the source's fields were copied.
  WriteField(r.data(), FieldElement(TypedField<uint8_t>{wb::Text.offset}, 0), 'T');
  return r;
}

// A DEVMODE whose private part of the size holds the record first.
std::vector<uint8_t> DevModeWith(const wmrecord::Block& record, uint16_t privateSize = devmode::kPrivateSize) {
  std::vector<uint8_t> bytes(devmode::kPublicSize + privateSize);
  auto* dm = reinterpret_cast<DEVMODEW*>(bytes.data());
  dm->dmSize = devmode::kPublicSize;
  dm->dmDriverExtra = privateSize;
  // A private part too small for the record stays all zeros. The sizes are compared first so that
  // the copy cannot run past the end of the vector.
  if (privateSize >= record.size()) std::memcpy(bytes.data() + devmode::kPublicSize, record.data(), record.size());
  return bytes;
}

// Relies on the layout DevModeWith builds, with the record directly after the public part. The
// pointer goes into the vector and lasts until the vector is resized or destroyed.
const uint8_t* RecordIn(const std::vector<uint8_t>& dm) { return dm.data() + devmode::kPublicSize; }

// The printer data as it is while it has its modules prepare their records: the private
// records may be added and deleted.
class PreparingPrinterData : public CPrinterData {
 public:
  using CPrinterData::SetPrivateRecordsEditable;
};

// Each test gets a fixture of its own and with it newly initialized printer data, so changes to
// the DEVMODE or the setup data do not carry over. The library cache lock is set up once, before
// the first printer data is initialized.
class WatermarkRecord : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { InitLibraryCacheLock(); }
  void SetUp() override {
    // US English, chosen before the printer data is initialized, because the expected name
    // "Confidential 1" is the English string.
    platform::SetUserLangId(0x409);
    testmachine::Make(testmachine::SamplePrinters());
    // A fatal failure here makes gtest skip the test body, so the tests can use pd_ without
    // checking it again.
    ASSERT_TRUE(pd_.Initialize(nullptr, testmachine::kMono, kEnvironmentX64, true, true, nullptr));
  }
  PreparingPrinterData pd_;
};

TEST_F(WatermarkRecord, TheDefaultRecordsBytes) {
  // The 54 bytes compared first are the 16-byte head, 8 bytes for the page selection and the on
  // flag, and 30 bytes of name: 14 characters and a terminator, two bytes each. Numbers are
  // little-endian, so 44 01 is 0x0144, or 324.
  const wmrecord::Block r = wmrecord::DefaultRecord(&pd_);
  // The head ("JwPd", 20000, sub-id 0, version 324, 300 bytes), the page selection and the on
  // flag 0, then the name "Confidential 1" in UTF-16.
  EXPECT_EQ(Hex(r.data(), 54),
            "64 50 77 4a 20 4e 00 00 44 01 00 00 2c 01 00 00 00 00 00 00 00 00 00 00 "
            "43 00 6f 00 6e 00 66 00 69 00 64 00 65 00 6e 00 74 00 69 00 61 00 6c 00 20 00 31 00 00 00");
  // Starts right after the name's terminator, so the unused rest of the 40-character name field
  // has to be 0 as well.
  EXPECT_EQ(std::vector<uint8_t>(r.begin() + 54, r.end()), std::vector<uint8_t>(wb::kSize - 54, 0))
      << "all else 0: all pages, no list, entry 0, no drawing values";
}

TEST_F(WatermarkRecord, AJapaneseInterfaceNamesTheDefaultWithoutItsNumber) {
  SetupData* setup = pd_.GetSetupData();
  ASSERT_NE(setup, nullptr);
  // The override must be in the setup data before the string is loaded and the default record is
  // built, since both take their language from the printer data. 0x411 is Japanese.
  WriteField(setup, SetupField::LanguageOverrideOn, uint8_t{1});
  WriteField(setup, SetupField::LanguageOverride, uint32_t{0x411});
  WCHAR text[260] = {};
  pd_.LoadString(wmrecord::kDefaultNameString, text, 260, nullptr, false);
  const wmrecord::Block r = wmrecord::DefaultRecord(&pd_);
  // The expected name is the loaded string itself, so a number added to it in the record would
  // fail here. The check for an empty string keeps two empty names from passing as equal.
  EXPECT_EQ(Name(r.data()), std::u16string(text));
  EXPECT_FALSE(std::u16string(text).empty());
}

// Every row converts its source into a target that starts as the default record. A refused source
// must leave that target byte for byte as it was; an accepted one replaces the fields but not the
// head.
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
  // 7 is outside the range of page selections; the conversion is expected to turn it into 0, all
  // pages.
  WriteField(badSelection.data(), wb::PageSelection, 7);
  wmrecord::Block fullList = OldRecord(310, 1, 0);
  std::memset(FieldBytes(fullList.data(), wb::PageRange), '1', 40);
  wmrecord::Block unterminated = OldRecord(310, 1, 5);
  // Fills all 40 characters and leaves no terminator. The repair is expected to replace the name
  // with the default one and entry 5 with entry 0, while the text, marked with 'T', is still taken
  // over.
  for (size_t i = 0; i < 40; ++i) WriteField(unterminated.data(), FieldElement(TypedField<char16_t>{wb::Name.offset}, i), u'x');
  // How the index converts depends on the source's version: at 300, entry 1 becomes 2 while user
  // entry 6 stays; at 290, entries 1 and 2 both become 3; at 310 the index is kept. The size of
  // the private part counts too: version 310 is accepted in 2048 bytes, version 324 is not. For
  // rows with changed false, the index and the name are not looked at.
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
    // Copies of both sides from before the call, so that the comparisons below cover whole
    // DEVMODEs and not just the record's fields.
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
    // The source's version, 290 for example, must not reach the target: a record with current
    // fields under an old version would be converted a second time when it is next prepared.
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
    // The length is given as 40 because a full list need not have a terminator among those
    // characters. For the source with the bad selection this compares 40 zero bytes.
    EXPECT_EQ(std::string(FieldText(RecordIn(to), wb::PageRange), 40),
              std::string(FieldText(source.data(), wb::PageRange), 40));
  }
}

// The rows run one after another on the same printer data, each starting from a DEVMODE without a
// watermark record or with one of its own. Whatever was there, preparation must end with a current
// record that lies inside the DEVMODE.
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
  // Version 300 is converted, entry 1 becoming 2, whereas version 200 gives way to the default. A
  // current version is not enough by itself: with a length of 296 instead of 300 the record is
  // replaced too, and its entry 3 becomes 0.
  const Row rows[] = {
      {"none: the default", false, {}, 0, u"Confidential 1"},
      {"version 300: converted", true, OldRecord(300, 1, 1), 2, u"Mine"},
      {"version 200: the default", true, OldRecord(200, 1, 1), 0, u"Confidential 1"},
      {"version 324 of 296 bytes: the default", true, OldRecord(324, 1, 3, 296), 0, u"Confidential 1"},
      {"version 324: kept", true, OldRecord(324, 1, 3), 3, u"Mine"},
  };
  for (const Row& row : rows) {
    // Deletes until nothing is found, which also removes the record the previous row left behind.
    while (pd_.DeleteDevModeRecord(wb::kId, wb::kSubId)) {
    }
    if (row.present) {
      std::vector<uint8_t> bytes(row.record.begin(), row.record.end());
      // Cuts the bytes to the length the head names, so that the record added is really as long as
      // it claims.
      bytes.resize(ReadField(row.record.data(), PrivateHead::Length));
      ASSERT_TRUE(pd_.AddDevModeRecord(reinterpret_cast<const DevmodePrivateRecord*>(bytes.data()))) << row.name;
    }
    auto* record = static_cast<uint8_t*>(collection.PreparePrivateBlock(&pd_));
    ASSERT_NE(record, nullptr) << row.name;
    // The pointer returned must be the record within the DEVMODE and not a copy, since later edits
    // through it have to reach the printer data.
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
  // Replaces any record of the id with a zeroed one that has a current head. The pointer returned
  // holds until the next record is added or deleted.
  auto add = [&](uint16_t id, uint32_t size) {
    while (pd_.DeleteDevModeRecord(id, 0)) {
    }
    std::vector<uint8_t> r(size);
    const DevmodePrivateRecord head{kDevmodeRecordTag, id, 0, wb::kVersion, 0, size};
    std::memcpy(r.data(), &head, sizeof head);
    // EXPECT and not ASSERT, because gtest's ASSERT macros return without a value and this lambda
    // returns a pointer.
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
  // At most one security record is switched off per call: with both on, the first goes off and the
  // older selection stays on; the selection's turn comes when the first is already off. The poster
  // rule is independent of this, so the last row still goes from 2 by 2 to 1 by 1.
  const Row rows[] = {
      {"off: nothing changes", false, true, true, true, true, false, 0x00020002},
      {"on: the security watermark first", true, true, true, false, true, true, 0x00010001},
      {"on: the older selection when the first is off", true, false, true, false, false, true, 0x00010001},
      {"on: neither was on", true, false, false, false, false, false, 0x00010001},
  };
  for (const Row& row : rows) {
    // Makes sure a watermark record exists before its on flag is written through the pointer the
    // lookup returns.
    wmrecord::PrepareRecord(&pd_, nullptr);
    WriteField(pd_.FindDevModeRecord(wb::kId, wb::kSubId), wb::Enabled, row.on ? 1 : 0);
    ASSERT_NE(add(posterblock::kId, posterblock::kSize), nullptr);
    add(securityblock::kId, securityblock::kSize);
    add(securityselection::kId, wb::kSize);
    uint8_t* poster = reinterpret_cast<uint8_t*>(pd_.FindDevModeRecord(posterblock::kId, 0));
    // Two by two, one count in each 16-bit half, which agrees with the tile count of 4 below. With
    // the watermark on, 1 by 1 and a count of 1 are expected.
    WriteField(poster, posterblock::Layout, uint32_t{0x00020002});
    WriteField(poster, posterblock::TileCount, uint32_t{4});
    auto* settings = reinterpret_cast<uint8_t*>(pd_.GetDriverSettings());
    ASSERT_NE(settings, nullptr);
    // Reads the field and adds the one bit, so the other settings that share it keep their values.
    WriteField(settings, SettingsBit::PosterOn.field,
               ReadField(settings, SettingsBit::PosterOn.field) | SettingsBit::PosterOn.mask);
    // Adding and deleting moves the records: each is found again.
    auto* security = reinterpret_cast<uint8_t*>(pd_.FindDevModeRecord(securityblock::kId, 0));
    auto* selection = reinterpret_cast<uint8_t*>(pd_.FindDevModeRecord(securityselection::kId, 0));
    ASSERT_TRUE(security && selection) << row.name;
    WriteField(security, securityblock::On, uint32_t{row.security});
    WriteField(selection, securityselection::On, uint32_t{row.selection});

    // Both rules get nothing but the printer data and find the watermark's on flag in its record,
    // so that record has to be written before this point.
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

// Switching a security watermark off gives the print quality it imposed (600 dpi) back from the
// printer's default DEVMODE; settings that do not look imposed keep their resolution, and the
// imaging settings come back either way. The model's items and the language's default-resolution
// record are set for each row and put back after it.
TEST_F(WatermarkRecord, TheImposedQualityReturnsToThePrintersDefault) {
  namespace DR = modelrec::DefaultResolution;
  namespace MF = modelrec::Model;
  pd_.SetPrivateRecordsEditable(true);
  // Two DEVMODEs are at work here: this one supplies the values to give back, and the one from
  // GetDevMode holds the imposed settings that are to be replaced.
  DEVMODEW* byDefault = pd_.GetPrinterDefaultDevMode();
  ASSERT_NE(byDefault, nullptr);
  auto* model = reinterpret_cast<uint8_t*>(pd_.GetModelInfo());
  const uint8_t pdl = ReadField(pd_.GetSetupData(), SetupField::PdlId);
  uint8_t* resolutions = nullptr;
  // Looks for the default-resolution record whose language matches the setup data's. The search
  // ends at the first match; without one, the assertion below stops the test.
  for (int i = 0; i < pd_.CountCapabilities(modelrec::kCatDefaultResolution) && !resolutions; ++i) {
    auto* r = reinterpret_cast<uint8_t*>(pd_.FindCapability(modelrec::kCatDefaultResolution, static_cast<uint16_t>(i)));
    if (ReadField(r, DR::PdlId) == pdl) resolutions = r;
  }
  ASSERT_TRUE(model && resolutions);
  // The copy reaches to the end of CodeWord. A test row that writes a model field beyond it would
  // need a longer copy, or the change would outlive the row.
  const std::vector<uint8_t> modelBefore(model, model + MF::CodeWord.end());
  const std::vector<uint8_t> resolutionsBefore(resolutions, resolutions + DR::kSize);

  // The member defaults describe a plain imposed case and its outcome, so a row names just what
  // differs. Designated initializers must follow the order of declaration, which matters when a
  // member is added or moved.
  struct Row {
    const char* name;
    bool on = true;           // the watermark
    bool singleMode = false;  // the model's quality follows a single-mode record: quality mode 3 is not imposed
    bool classes = false;     // dmPrintQuality names the quality class (model FlagsC bit 21)
    int32_t quality = 3;      // the current quality mode (custom at 600 dpi unless changed)
    uint32_t dpi = 600, custom = 600;
    bool fine = false;
    uint8_t byte901 = 0;
    short dmQuality = 600, dmY = 600;
    int32_t defaultQuality = 0;  // the default's mode; its custom quality is 300 dpi, quality flag on, DimPrint 2
    // Afterwards.
    bool switched = true, given = true;
    uint32_t dpiAfter = 1200;
    bool fineAfter = false, qualityFlagAfter = false;
    uint32_t dimPrintAfter = 0;
    uint16_t choiceAfter = 0, itemAfter = 40;
    short dmQualityAfter = 1200, dmYAfter = 1200;
  };
  std::vector<Row> rows;
  {
    Row r{.name = "imposed 600 dpi, default mode 0 whose code is 0: back to 1200 dpi"};
    rows.push_back(r);
    // With -1 in the default DEVMODE, the mode comes from the default-resolution record, which is
    // set to 1 below. Choice 1 then has item 40 + 2 * 1 = 42.
    r = {.name = "the default's mode unset: the record's mode 1, 600 dpi fine", .defaultQuality = -1,
         .dpiAfter = 600, .fineAfter = true, .choiceAfter = 1, .itemAfter = 42, .dmQualityAfter = 600, .dmYAfter = 600};
    rows.push_back(r);
    // Mode 3 takes its resolution from the default's own custom value, 300 dpi, and its item is 40
    // + 2 * 3 = 46.
    r = {.name = "the default's custom quality: its 300 dpi with its flags, DEVMODE too", .defaultQuality = 3,
         .dpiAfter = 300, .qualityFlagAfter = true, .dimPrintAfter = 2, .choiceAfter = 3, .itemAfter = 46,
         .dmQualityAfter = 300, .dmYAfter = 300};
    rows.push_back(r);
    r = {.name = "only dmYResolution at 600 is enough", .dmQuality = 300};
    rows.push_back(r);
    r = {.name = "a single-mode record: another mode than custom is the imposed one", .singleMode = true, .quality = 0};
    rows.push_back(r);
    // With quality classes the chosen item decides, not the DEVMODE's numbers: both are 300 here,
    // yet item 44 marks 600 dpi as chosen. The return to item 40 then reports DMRES_LOW, since low
    // is looked at before draft.
    r = {.name = "quality classes: the 600-dpi item chosen, the first class of the item", .classes = true,
         .dmQuality = 300, .dmY = 300, .dmQualityAfter = DMRES_LOW, .dmYAfter = 1200};
    rows.push_back(r);
    // Derives the outcome of a row whose quality is left alone: what is expected afterwards is
    // what was set before, with 7 as the untouched choice. It copies the row's values when called,
    // so they must be final by then. switched stays true, because the security watermark itself
    // still goes off.
    auto alone = [](Row row) {
      row.given = false;
      row.dpiAfter = row.dpi;
      row.fineAfter = row.fine;
      row.choiceAfter = 7;
      row.itemAfter = 7;
      row.dmQualityAfter = row.dmQuality;
      row.dmYAfter = row.dmY;
      return row;
    };
    rows.push_back(alone({.name = "not imposed: 1200 dpi", .dpi = 1200}));
    rows.push_back(alone({.name = "not imposed: the fine mode", .fine = true}));
    rows.push_back(alone({.name = "not imposed: the custom quality at 1200 dpi", .custom = 1200}));
    rows.push_back(alone({.name = "not imposed: another mode than custom", .quality = 0}));
    rows.push_back(alone({.name = "not imposed: a single-mode record and the custom mode", .singleMode = true}));
    rows.push_back(alone({.name = "not imposed: the byte at +901", .byte901 = 1}));
    rows.push_back(alone({.name = "not imposed: the DEVMODE at 300 dpi", .dmQuality = 300, .dmY = 300}));
    rows.push_back(alone({.name = "not imposed: the 600-dpi item not chosen", .classes = true, .dmQuality = 600}));
    Row off = alone({.name = "the watermark off: the security watermark stays on", .on = false});
    // Unlike the other rows left alone, nothing at all may happen here, so the imaging settings
    // must keep their values too.
    off.switched = false;
    rows.push_back(off);
  }
  // Two different values, so the result shows whether the grayscale setting came from the default
  // DEVMODE or stayed the current one.
  constexpr int16_t kDefaultGrey = 5, kGrey = -9;
  for (const Row& row : rows) {
    // Each row starts from the original model data, so bits and items set for one row do not leak
    // into the next.
    std::memcpy(model, modelBefore.data(), modelBefore.size());
    std::memcpy(resolutions, resolutionsBefore.data(), resolutionsBefore.size());
    // Gives choices 0 to 3 the items 40, 42, 44 and 46, so an item found afterwards tells which
    // choice it came from.
    for (uint16_t choice = 0; choice < 4; ++choice)
      WriteField(model, FieldElement(MF::ResolutionCodeItems, choice), static_cast<uint16_t>(40 + 2 * choice));
    // Item 40 (1200 dpi) is the low and the draft class: the first one counts.
    WriteField(model, MF::ResolutionLowItem, uint16_t{40});
    WriteField(model, MF::ResolutionDraftItem, uint16_t{40});
    auto setBit = [&](FieldBit<uint32_t> bit, bool on) {
      const uint32_t v = ReadField(model, bit.field);
      WriteField(model, bit.field, on ? v | bit.mask : v & ~bit.mask);
    };
    setBit(modelrec::ModelBit::ResolutionHigh, row.classes);
    setBit(modelrec::ModelBit::QualityByDefaultResolution, row.singleMode);
    setBit(modelrec::ModelBit::CodeWordBit15, row.singleMode);
    WriteField(resolutions, DR::Count, uint16_t{row.singleMode ? uint16_t{1} : uint16_t{2}});
    WriteField(resolutions, DR::DefaultQuality, uint16_t{1});
    // Mode 0 has code 0, which the rows expect as 1200 dpi; mode 1 has code 1, expected as 600 dpi
    // fine.
    WriteField(resolutions, DR::QualityModeKind(0), uint16_t{0});
    WriteField(resolutions, DR::QualityModeKind(1), uint16_t{1});

    auto* d = reinterpret_cast<DriverSettingsFields*>(pd_.FindDevModeWRecordIn(byDefault, kDriverSettingsId, kDriverSettingsSubId));
    ASSERT_NE(d, nullptr);
    d->DefaultPrintQuality = row.defaultQuality;
    d->ResolutionY = 300;
    d->CustomResolutionFlag = 0;
    d->ResolutionEnhancement = 1;
    d->DimPrintChoice = 2;
    // Clears the flag bits in the default while the separate enhancement and dim-print fields are
    // set. The bits are cleared in the current settings as well, so those expected after a custom
    // quality cannot be leftovers from either.
    d->SettingFlags &= ~(SettingsBit::QualityFlag.mask | (SettingsBit::DimPrintMask << SettingsBit::DimPrintShift));
    d->GrayscaleA = kDefaultGrey;

    wmrecord::PrepareRecord(&pd_, nullptr);
    WriteField(pd_.FindDevModeRecord(wb::kId, wb::kSubId), wb::Enabled, row.on ? 1 : 0);
    pd_.SetPrivateRecordsEditable(true);
    while (pd_.DeleteDevModeRecord(securityblock::kId, 0)) {
    }
    std::vector<uint8_t> security(securityblock::kSize);
    const DevmodePrivateRecord head{kDevmodeRecordTag, securityblock::kId, 0, wb::kVersion, 0, securityblock::kSize};
    std::memcpy(security.data(), &head, sizeof head);
    WriteField(security.data(), securityblock::On, uint32_t{1});
    ASSERT_TRUE(pd_.AddDevModeRecord(reinterpret_cast<const DevmodePrivateRecord*>(security.data())));

    // Fetched after the security record was added, because adding can move the records and leave
    // an earlier pointer stale.
    auto* s = reinterpret_cast<DriverSettingsFields*>(pd_.GetDriverSettings());
    DEVMODEW* dm = pd_.GetDevMode();
    s->ResolutionX = row.dpi;
    s->ResolutionY = row.custom;
    s->DefaultPrintQuality = row.quality;
    s->ResolutionFlags = row.fine ? SettingsBit::ResolutionFine.mask : 0;
    s->SettingFlags &= ~(SettingsBit::QualityFlag.mask | (SettingsBit::DimPrintMask << SettingsBit::DimPrintShift));
    WriteField(s, kSettingsLockByte900, uint8_t{0});
    WriteField(s, kSettingsLockOpenedInApplication, row.byte901);
    // 7 is neither one of the choices 0 to 3 nor one of the items 40 to 46, so a value that was
    // not touched is easy to tell from one given back.
    s->ResolutionCode = 7;
    // dmQuality also acts as a switch here: in a row with classes, any value but 600 selects item
    // 44, the 600-dpi item of choice 2. The row with classes and 600 therefore gets 7 and does not
    // count as imposed.
    s->ModelResolutionCode = row.classes && row.dmQuality != 600 ? 44 : 7;
    s->GrayscaleA = kGrey;
    dm->dmPrintQuality = row.dmQuality;
    dm->dmYResolution = row.dmY;

    EXPECT_EQ(wmrules::SwitchOffSecurityWatermark(&pd_), row.switched) << row.name;
    s = reinterpret_cast<DriverSettingsFields*>(pd_.GetDriverSettings());
    dm = pd_.GetDevMode();
    EXPECT_EQ(ReadField(pd_.FindDevModeRecord(securityblock::kId, 0), securityblock::On) == 0, row.switched) << row.name;
    EXPECT_EQ(s->ResolutionX, row.dpiAfter) << row.name;
    EXPECT_EQ(ReadBit(s, SettingsBit::ResolutionFine), row.fineAfter) << row.name;
    EXPECT_EQ(ReadBit(s, SettingsBit::QualityFlag), row.qualityFlagAfter) << row.name;
    EXPECT_EQ((s->SettingFlags >> SettingsBit::DimPrintShift) & SettingsBit::DimPrintMask, row.dimPrintAfter) << row.name;
    EXPECT_EQ(s->ResolutionCode, row.choiceAfter) << row.name;
    EXPECT_EQ(s->ModelResolutionCode, row.given ? row.itemAfter : (row.classes && row.dmQuality != 600 ? 44 : 7)) << row.name;
    // An unset default mode, -1, must arrive as the record's mode 1 and not as -1. Rows left alone
    // keep their own mode.
    EXPECT_EQ(s->DefaultPrintQuality, row.given ? (row.defaultQuality == -1 ? 1 : row.defaultQuality) : row.quality)
        << row.name;
    // The custom resolution comes back with the rest, 300 from the default, even in rows whose
    // mode is not the custom one.
    EXPECT_EQ(s->ResolutionY, row.given ? 300u : row.custom) << row.name;
    EXPECT_EQ(dm->dmPrintQuality, row.dmQualityAfter) << row.name;
    EXPECT_EQ(dm->dmYResolution, row.dmYAfter) << row.name;
    // Depends on switched and not on given: the imaging settings return whenever the security
    // watermark goes off, even if the resolution is kept.
    EXPECT_EQ(s->GrayscaleA, row.switched ? kDefaultGrey : kGrey) << row.name << ": the imaging settings";
  }
  std::memcpy(model, modelBefore.data(), modelBefore.size());
  std::memcpy(resolutions, resolutionsBefore.data(), resolutionsBefore.size());
}

}  // namespace
