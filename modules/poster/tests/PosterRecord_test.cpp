// The poster's DEVMODE record: its bytes, its default, the check that decides whether an older
// DEVMODE's record is carried over, the conversion and the preparation of the printer data's
// DEVMODE, on the sample printer's own printer data.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "controlset/ControlSetPoster.h"
#include "platform/settings.h"
#include "printerdata/DataTypes.h"
#include "printerdata/DevModeLayout.h"
#include "printerdata/LoadedLibraryCache.h"
#include "printerdata/ModulePrivateRecordsLayout.h"
#include "printerdata/PrinterData.h"
#include "record/PosterBlock.h"
#include "testmachine.h"

namespace pb = posterblock;

namespace {

// Each byte gives two lowercase digits, high half first, with one blank between bytes and none at
// the end, so 0x4a becomes "4a" and the result compares directly with the literals in the tests.
// The caller keeps n within the buffer.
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

// A 3 x 3 poster record of the version with both marks, an overlap of 0.25 inch and a list.
posterrecord::Block Poster(uint16_t version = pb::kVersion) {
  // Starting from the default keeps the head's other fields valid. Just the fields written below,
  // and the version, differ from a fresh record.
  posterrecord::Block r = posterrecord::DefaultRecord();
  WriteField(r.data(), PrivateHead::Version, version);
  WriteField(r.data(), pb::OverlapEdges, 1u);
  WriteField(r.data(), pb::CropMarks, 1u);
  WriteField(r.data(), pb::AssemblyMarks, 1u);
  WriteField(r.data(), pb::Layout, 0x00030003u);
  WriteField(r.data(), pb::PrintFormat, pb::kPosterAndProof);
  WriteField(r.data(), pb::PrintRange, pb::kListedTiles);
  // Nine bytes are the eight characters and the terminating zero.
  std::memcpy(FieldBytes(r.data(), pb::PageList), "1,3,5-12", 9);
  WriteField(r.data(), pb::OverlapSize, 250u);
  // The count is written by hand to agree with the 3 x 3 layout. A test that changes one of the
  // two leaves the other as it is.
  WriteField(r.data(), pb::TileCount, 9u);
  return r;
}

std::vector<uint8_t> DevModeWith(const posterrecord::Block& record, uint16_t privateSize = devmode::kPrivateSize) {
  // The vector starts zeroed, so whatever is not set below reads as 0. The record goes at the very
  // start of the private part.
  std::vector<uint8_t> bytes(devmode::kPublicSize + privateSize);
  auto* dm = reinterpret_cast<DEVMODEW*>(bytes.data());
  dm->dmSize = devmode::kPublicSize;
  dm->dmDriverExtra = privateSize;
  // A private part too small for the record stays all zeros instead of being written past its end.
  if (privateSize >= record.size()) std::memcpy(bytes.data() + devmode::kPublicSize, record.data(), record.size());
  return bytes;
}

// Points into the vector, so it holds only while that vector lives and keeps its buffer. It relies
// on the public part being devmode::kPublicSize long, as DevModeWith makes it.
const uint8_t* RecordIn(const std::vector<uint8_t>& dm) { return dm.data() + devmode::kPublicSize; }

// Adds no state or behaviour: the using-declaration lets a test call the setter from outside the
// class.
class PreparingPrinterData : public CPrinterData {
 public:
  using CPrinterData::SetPrivateRecordsEditable;
};

class PosterRecord : public ::testing::Test {
 protected:
  // Runs once, before the first fixture object and its pd_ are constructed, while SetUp runs again
  // for each test.
  static void SetUpTestSuite() { InitLibraryCacheLock(); }
  void SetUp() override {
    platform::SetUserLangId(0x409);
    testmachine::Make(testmachine::SamplePrinters());
    // A fatal failure here makes gtest skip the test's body, so the tests can take pd_ as
    // initialized.
    ASSERT_TRUE(pd_.Initialize(nullptr, testmachine::kMono, kEnvironmentX64, true, true, nullptr));
  }
  // gtest builds a new fixture object for each test, so records added or deleted in one test do
  // not reach the next.
  PreparingPrinterData pd_;
};

TEST_F(PosterRecord, TheRecordsBytes) {
  const posterrecord::Block d = posterrecord::DefaultRecord();
  // The head ("JwPd", 50000, sub-id 0, version 324, 304 bytes), no marks, layout 1 x 1,
  // poster pages, every tile, an empty list, no overlap, one tile.
  EXPECT_EQ(Hex(d.data(), 36),
            "64 50 77 4a 50 c3 00 00 44 01 00 00 30 01 00 00 00 00 00 00 00 00 00 00 00 00 00 00 "
            "01 00 01 00 00 00 00 00");
  // The page list takes bytes 36 to 295 and the overlap 296 to 299, together the 264 zeros. With
  // the first 36 bytes and the tile count at 300, all 304 bytes are compared.
  EXPECT_EQ(std::vector<uint8_t>(d.begin() + 36, d.begin() + 300), std::vector<uint8_t>(264, 0));
  EXPECT_EQ(Hex(d.data() + 300, 4), "01 00 00 00");
  const posterrecord::Block p = Poster();
  EXPECT_EQ(Hex(p.data() + 16, 28), "01 00 00 00 01 00 00 00 01 00 00 00 03 00 03 00 02 00 01 00 31 2c 33 2c 35 2d 31 32");
  // Little-endian again: 0xfa is the overlap of 250, followed by the 9 tiles.
  EXPECT_EQ(Hex(p.data() + 296, 8), "fa 00 00 00 09 00 00 00");
}

TEST_F(PosterRecord, OlderRecordsAreCarriedOverOnlyWhenSound) {
  struct Row {
    const char* name;
    posterrecord::Block source;
    uint16_t sourcePrivate;
    bool answer;  // of the check, which also says whether the target took the fields
    // The layout expected in the checked copy itself, since the check may repair its input. 0
    // means the layout is not compared.
    uint32_t layoutAfterCheck;
  };
  // Takes the record by value, so each row gets its own altered copy and Poster()'s other fields
  // stay sound.
  auto with = [](posterrecord::Block r, auto field, auto value) {
    WriteField(r.data(), field, value);
    return r;
  };
  posterrecord::Block unterminated = Poster();
  // Fills the whole list field and stops right before the overlap, so the missing terminator is
  // the one thing wrong with this record.
  std::memset(FieldBytes(unterminated.data(), pb::PageList), '1', 260);
  // The version and the size of the private part are judged together: 300 passes in the older
  // part, where 324 is refused. The overlap rows fix the limit from both sides, 1200 and 1201.
  const Row rows[] = {
      {"a current record", Poster(), devmode::kPrivateSize, true, 0x30003},
      {"layout 6 x 6: repaired, not carried", with(Poster(), pb::Layout, 0x60006u), devmode::kPrivateSize, false,
       0x10001},
      {"negative marks: cleared and carried", with(Poster(), pb::CropMarks, 0xFFFFFFFFu), devmode::kPrivateSize, true,
       0x30003},
      {"overlap 1201", with(Poster(), pb::OverlapSize, 1201u), devmode::kPrivateSize, false, 0x30003},
      {"overlap 1200", with(Poster(), pb::OverlapSize, 1200u), devmode::kPrivateSize, true, 0x30003},
      {"print format 3", with(Poster(), pb::PrintFormat, uint16_t{3}), devmode::kPrivateSize, false, 0x30003},
      {"print range 2", with(Poster(), pb::PrintRange, uint16_t{2}), devmode::kPrivateSize, false, 0x30003},
      {"26 tiles", with(Poster(), pb::TileCount, 26u), devmode::kPrivateSize, false, 0x30003},
      {"a list without its end", unterminated, devmode::kPrivateSize, false, 0x30003},
      {"version 300 in a 2048-byte part", Poster(300), devmode::kOlderPrivateSize, true, 0x30003},
      {"version 324 in a 2048-byte part", Poster(), devmode::kOlderPrivateSize, false, 0x30003},
      {"a 4096-byte part", Poster(300), 4096, false, 0},
      {"version 283", Poster(283), devmode::kPrivateSize, false, 0x30003},
      {"version 325", Poster(325), devmode::kPrivateSize, false, 0x30003},
      {"sub-id 1", with(Poster(), PrivateHead::SubId, uint16_t{1}), devmode::kPrivateSize, false, 0x30003},
  };
  for (const Row& row : rows) {
    std::vector<uint8_t> source = DevModeWith(row.source, row.sourcePrivate);
    // The check gets a copy because it writes to what it is given: 6 x 6 becomes 1 x 1 and
    // negative marks become 0. The conversion below must start from the unrepaired source.
    std::vector<uint8_t> checked = source;
    EXPECT_EQ(posterrecord::ValidateSourceRecord(&pd_, reinterpret_cast<DEVMODEW*>(checked.data())), row.answer)
        << row.name;
    if (row.layoutAfterCheck) {
      EXPECT_EQ(ReadField(RecordIn(checked), pb::Layout), row.layoutAfterCheck) << row.name;
    }
    // The target starts at 1 x 1 and the accepted rows are all 3 x 3, so its layout alone shows
    // whether the fields were taken.
    std::vector<uint8_t> target = DevModeWith(posterrecord::DefaultRecord());
    const std::vector<uint8_t> sourceBefore = source;
    EXPECT_EQ(posterrecord::ConvertPrivateData(&pd_, reinterpret_cast<DEVMODEW*>(source.data()),
                                               reinterpret_cast<DEVMODEW*>(target.data())),
              row.answer)
        << row.name;
    EXPECT_EQ(source, sourceBefore) << row.name << ": the application's DEVMODE is not written";
    const uint8_t* to = RecordIn(target);
    EXPECT_EQ(ReadField(to, pb::Layout), row.answer ? 0x30003u : pb::kOneByOne) << row.name;
    // For the accepted version 300 row this shows that the fields move while the target keeps
    // version 324.
    EXPECT_EQ(ReadField(to, PrivateHead::Version), pb::kVersion) << row.name << ": the target's head stays";
    if (row.answer) {
      // Byte 20 is the low byte of the crop marks. A source value of 1 is expected as 1, and
      // 0xFFFFFFFF, whose low byte is 0xFF, as 0. Adding to 0u makes the comparison unsigned.
      EXPECT_EQ(ReadField(to, pb::CropMarks), 0u + (row.source[20] == 1)) << row.name;
    }
  }
  std::vector<uint8_t> target = DevModeWith(posterrecord::DefaultRecord());
  // The private part has its full size but holds zeros, without even a record head. The check
  // accepts that, and refuses the same DEVMODE when the printer data is null.
  std::vector<uint8_t> none(devmode::kPublicSize + devmode::kPrivateSize);
  reinterpret_cast<DEVMODEW*>(none.data())->dmSize = devmode::kPublicSize;
  reinterpret_cast<DEVMODEW*>(none.data())->dmDriverExtra = devmode::kPrivateSize;
  EXPECT_TRUE(posterrecord::ValidateSourceRecord(&pd_, reinterpret_cast<DEVMODEW*>(none.data())))
      << "nothing to carry";
  EXPECT_FALSE(posterrecord::ValidateSourceRecord(nullptr, reinterpret_cast<DEVMODEW*>(none.data())));
}

TEST_F(PosterRecord, TheCollectionLeavesTheDevModeWithACurrentRecord) {
  ASSERT_NE(pd_.GetDevMode(), nullptr);
  pd_.SetPrivateRecordsEditable(true);
  CControlSetPoster collection(nullptr);
  collection.SetPrinterData(&pd_);
  // Deletes until nothing is left to delete, duplicates included, then adds at most one record, so
  // no row sees what the previous one left. A failed ASSERT returns from the lambda only, not from
  // the test.
  auto place = [&](const posterrecord::Block* record) {
    while (pd_.DeleteDevModeRecord(pb::kId, pb::kSubId)) {
    }
    if (record) {
      ASSERT_TRUE(pd_.AddDevModeRecord(reinterpret_cast<const DevmodePrivateRecord*>(record->data())));
    }
  };
  const posterrecord::Block fresh = posterrecord::DefaultRecord();
  struct Row {
    const char* name;
    const posterrecord::Block* record;
    uint32_t layout;
  };
  // The rows point at these locals, which therefore have to outlive them. Version 323 is just one
  // below the current one, yet is not upgraded here, unlike version 300 in the conversion test.
  const posterrecord::Block current = Poster(), older = Poster(323);
  const Row rows[] = {
      {"none", nullptr, pb::kOneByOne},
      {"a current record is kept", &current, 0x30003},
      {"version 323 is replaced, not upgraded", &older, pb::kOneByOne},
  };
  for (const Row& row : rows) {
    place(row.record);
    auto* record = static_cast<uint8_t*>(collection.PreparePrivateBlock(&pd_));
    ASSERT_NE(record, nullptr) << row.name;
    EXPECT_EQ(ReadField(record, PrivateHead::Version), pb::kVersion) << row.name;
    EXPECT_EQ(ReadField(record, pb::Layout), row.layout) << row.name;
    // A 1 x 1 layout marks the rows that must end with a default record. Comparing every byte
    // shows that no mark, list or overlap of the version 323 record survives.
    if (row.layout == pb::kOneByOne) {
      EXPECT_EQ(std::vector<uint8_t>(record, record + pb::kSize), std::vector<uint8_t>(fresh.begin(), fresh.end()))
          << row.name;
    }
    // Compares addresses, not contents: the collection must hand out the very record that was just
    // prepared.
    EXPECT_EQ(collection.ReloadModelInfo(), record) << row.name;
  }
}

}  // namespace
