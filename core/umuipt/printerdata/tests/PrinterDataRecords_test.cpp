// The private record chain of the current DEVMODE: lookups, append, delete, expansion and
// purge, on DEVMODEs the tests own (exactly dmSize + dmDriverExtra bytes each).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <vector>

#include "printerdata/DevModeLayout.h"
#include "printerdata/ModulePrivateRecordsLayout.h"
#include "printerdata/PrinterData.h"
#include "printerdata/PrivateRecordChain.h"

namespace {

constexpr uint32_t kTag = kDevmodeRecordTag;
constexpr size_t kSizeW = offsetof(DEVMODEW, dmSize), kExtraW = offsetof(DEVMODEW, dmDriverExtra);
constexpr size_t kSizeA = offsetof(DEVMODEA, dmSize), kExtraA = offsetof(DEVMODEA, dmDriverExtra);

// A DEVMODE of dmSize + dmDriverExtra bytes whose dmSize and dmDriverExtra sit at the wide
// places (68, 70) or the ANSI places (36, 38).
std::vector<uint8_t> MakeDevMode(uint16_t publicSize, uint16_t privateSize, bool ansi = false) {
  std::vector<uint8_t> dm(static_cast<size_t>(publicSize) + privateSize, 0);
  const TypedField<WORD> size{ansi ? kSizeA : kSizeW};
  const TypedField<WORD> extra{ansi ? kExtraA : kExtraW};
  WriteField(dm.data(), size, publicSize);
  WriteField(dm.data(), extra, privateSize);
  return dm;
}

// Writes a record head (and fills its data with the id's low byte) at a private-part offset.
void PutRecord(std::vector<uint8_t>& dm, uint16_t publicSize, uint32_t offset, uint16_t id, uint16_t subId,
               uint32_t length, uint32_t tag = kTag) {
  uint8_t* at = dm.data() + publicSize + offset;
  WriteField(at, PrivateHead::Tag, tag);
  WriteField(at, PrivateHead::Id, id);
  WriteField(at, PrivateHead::SubId, subId);
  WriteField(at, PrivateHead::Version, devmode::kRecordVersion);
  WriteField(at, PrivateHead::Length, length);
  for (uint32_t p = PrivateHead::kSize; p < length && publicSize + offset + p < dm.size(); ++p) at[p] = static_cast<uint8_t>(id);
}

std::vector<uint8_t> Record(uint16_t id, uint16_t subId, uint32_t length) {
  std::vector<uint8_t> r(length, static_cast<uint8_t>(id));
  WriteField(r.data(), PrivateHead::Tag, kTag);
  WriteField(r.data(), PrivateHead::Id, id);
  WriteField(r.data(), PrivateHead::SubId, subId);
  WriteField(r.data(), PrivateHead::Version, devmode::kRecordVersion);
  WriteField(r.data(), RECORD_FIELD(DevmodePrivateRecord, wReserved), 0);
  WriteField(r.data(), PrivateHead::Length, length);
  return r;
}

const DevmodePrivateRecord* Head(const std::vector<uint8_t>& r) {
  return reinterpret_cast<const DevmodePrivateRecord*>(r.data());
}

// The printer data with a DEVMODE store of the test's own and a module manager's claims.
class RecordsPrinterData : public CPrinterData {
 public:
  RecordsPrinterData() { current = MakeDevMode(220, 9216); }
  DEVMODEW* GetDevMode() override {
    return current.empty() ? nullptr : reinterpret_cast<DEVMODEW*>(current.data());
  }
  void FreeDevMode() override { current.clear(); }
  DEVMODEW* AllocDevMode(int size) override {
    current.assign(static_cast<size_t>(size), 0);
    ++allocations;
    return reinterpret_cast<DEVMODEW*>(current.data());
  }
  bool GetClaimedRecordIds(uint32_t* ids, uint32_t* count) override {
    if (!ids) {
      *count = static_cast<uint32_t>(claims.size());
      return false;
    }
    uint32_t n = std::min<uint32_t>(*count, static_cast<uint32_t>(claims.size()));
    std::copy_n(claims.begin(), n, ids);
    *count = n;
    return n > 0;
  }

  uint8_t* PrivatePartBytes() { return current.data() + ReadField(current.data(), TypedField<WORD>{kSizeW}); }
  // Offsets of the visible records, in chain order, with their id pairs.
  std::vector<std::pair<uint32_t, uint32_t>> Chain() {
    std::vector<std::pair<uint32_t, uint32_t>> out;
    DEVMODEW* dm = GetDevMode();
    uint8_t* base = PrivatePartBytes();
    for (uint32_t offset = 0; offset < GetUsedPrivateLength(dm);) {
      out.push_back({offset, static_cast<uint32_t>(ReadField(base + offset, PrivateHead::Id)) << 16 |
                                 ReadField(base + offset, PrivateHead::SubId)});
      offset += ReadField(base + offset, PrivateHead::Length);
    }
    return out;
  }

  std::vector<uint8_t> current;
  std::vector<uint32_t> claims;
  int allocations = 0;
};

uint32_t Pair(uint16_t id, uint16_t subId) { return static_cast<uint32_t>(id) << 16 | subId; }

TEST(PrivateRecords, AppendFindAndDeleteKeepTheChainPacked) {
  RecordsPrinterData pd;
  auto settings = Record(1, 0, sizeof(DriverSettingsRecord)), watermark = Record(20000, 0, 300), second = Record(20000, 0, 320);
  EXPECT_FALSE(pd.AddDevModeRecord(Head(settings))) << "not editable";
  EXPECT_FALSE(pd.IsModified());
  pd.SetPrivateRecordsEditable(true);
  ASSERT_TRUE(pd.AddDevModeRecord(Head(settings)));
  ASSERT_TRUE(pd.AddDevModeRecord(Head(watermark)));
  ASSERT_TRUE(pd.AddDevModeRecord(Head(second))) << "a second record of the same pair is appended too";
  EXPECT_TRUE(pd.IsModified());
  EXPECT_EQ(pd.GetUsedPrivateLength(pd.GetDevMode()), sizeof(DriverSettingsRecord) + 300 + 320);
  EXPECT_EQ(reinterpret_cast<uint8_t*>(pd.FindDevModeRecord(1, 0)), pd.PrivatePartBytes());
  EXPECT_EQ(reinterpret_cast<uint8_t*>(pd.FindDevModeRecord(20000, 0)), pd.PrivatePartBytes() + sizeof(DriverSettingsRecord))
      << "the first of the two";
  EXPECT_EQ(pd.FindDevModeRecord(20000, 1), nullptr);
  EXPECT_EQ(pd.FindDevModeRecord(0, 0), nullptr);

  // Delete moves every later byte down, the marker byte at the end included.
  pd.PrivatePartBytes()[9215] = 1;
  ASSERT_TRUE(pd.DeleteDevModeRecord(20000, 0));
  DevmodePrivateRecord* now = pd.FindDevModeRecord(20000, 0);
  ASSERT_NE(now, nullptr);
  EXPECT_EQ(reinterpret_cast<uint8_t*>(now), pd.PrivatePartBytes() + sizeof(DriverSettingsRecord));
  EXPECT_EQ(now->dwLength, 320u) << "the second record became visible";
  EXPECT_EQ(pd.PrivatePartBytes()[9215], 0);
  EXPECT_EQ(pd.PrivatePartBytes()[9215 - 300], 1) << "the marker moved down by the deleted length";
  EXPECT_FALSE(pd.DeleteDevModeRecord(50000, 0)) << "absent pair";
  pd.SetPrivateRecordsEditable(false);
  EXPECT_FALSE(pd.DeleteDevModeRecord(1, 0));
  EXPECT_NE(pd.FindDevModeRecord(1, 0), nullptr);
}

// A record of the driver's kinds is handed out only when it holds its kind's whole layout; a
// kind without a layout is taken at any length. A short record is refused by every lookup,
// deleted by the delete of its pair, replaced by an append of its pair, and removed with the
// records behind it moved down by the preparation's removal.
TEST(PrivateRecords, ShortRecordsOfEveryKindAreRefusedAndReplaced) {
  struct Kind {
    uint16_t id, subId;
    uint32_t layout;
  };
  const Kind kinds[] = {{1, 0, sizeof(DriverSettingsRecord)},
                        {watermarkblock::kId, 0, watermarkblock::kSize},
                        {posterblock::kId, 0, posterblock::kSize},
                        {securityblock::kId, 0, securityblock::kSize}};
  for (const Kind& k : kinds) {
    SCOPED_TRACE(k.id);
    EXPECT_EQ(PrivateRecordLayoutSize(k.id, k.subId), k.layout);
    for (uint32_t length : {k.layout - 1, uint32_t{32}, uint32_t{16}}) {
      SCOPED_TRACE(length);
      RecordsPrinterData pd;
      pd.SetPrivateRecordsEditable(true);
      ASSERT_TRUE(pd.AddDevModeRecord(Head(Record(40000, 0, 24))));
      ASSERT_TRUE(pd.AddDevModeRecord(Head(Record(k.id, k.subId, length))));
      ASSERT_TRUE(pd.AddDevModeRecord(Head(Record(40001, 0, 40))));
      DEVMODEW* dm = pd.GetDevMode();
      EXPECT_EQ(pd.FindDevModeRecord(k.id, k.subId), nullptr);
      EXPECT_EQ(pd.LookupRecordInDevMode(dm, k.id, k.subId), nullptr);
      EXPECT_EQ(pd.LookupDevModeRecord(dm, k.id, k.subId), nullptr);
      EXPECT_EQ(pd.LookupDevModeRecordById(dm, k.id), nullptr);
      EXPECT_EQ(pd.FindDevModeWRecordIn(dm, k.id, k.subId), nullptr);
      EXPECT_EQ(pd.GetDevMode()->dmDriverExtra, 9216) << "a short record is no bad record: nothing is cut";
      EXPECT_NE(pd.FindDevModeRecord(40001, 0), nullptr) << "the walk goes on behind it";

      std::vector<uint8_t> copy = pd.current;
      ASSERT_TRUE(pd.DeleteDevModeRecord(k.id, k.subId));
      EXPECT_EQ(pd.Chain(), (std::vector<std::pair<uint32_t, uint32_t>>{{0, Pair(40000, 0)}, {24, Pair(40001, 0)}}));

      pd.current = copy;
      ASSERT_TRUE(pd.AddDevModeRecord(Head(Record(k.id, k.subId, k.layout))));
      const DevmodePrivateRecord* whole = pd.FindDevModeRecord(k.id, k.subId);
      ASSERT_NE(whole, nullptr) << "the append took the short record's place in the lookups";
      EXPECT_EQ(whole->dwLength, k.layout);
      EXPECT_EQ(pd.Chain().size(), 3u);

      pd.current = copy;
      EXPECT_EQ(pd.RemoveShortDevModeRecords(), 1u);
      EXPECT_EQ(pd.Chain(), (std::vector<std::pair<uint32_t, uint32_t>>{{0, Pair(40000, 0)}, {24, Pair(40001, 0)}}));
      EXPECT_EQ(pd.GetUsedPrivateLength(pd.GetDevMode()), 64u);
      EXPECT_TRUE(std::all_of(pd.PrivatePartBytes() + 64, pd.PrivatePartBytes() + 9216, [](uint8_t b) { return b == 0; }))
          << "the freed bytes are zero";
    }
    // At its layout's size, or longer, it is a record of its kind.
    for (uint32_t length : {k.layout, k.layout + 8}) {
      RecordsPrinterData pd;
      pd.SetPrivateRecordsEditable(true);
      ASSERT_TRUE(pd.AddDevModeRecord(Head(Record(k.id, k.subId, length))));
      EXPECT_NE(pd.FindDevModeRecord(k.id, k.subId), nullptr);
      EXPECT_NE(pd.LookupDevModeRecordById(pd.GetDevMode(), k.id), nullptr);
      EXPECT_EQ(pd.RemoveShortDevModeRecords(), 0u);
    }
  }
  // Another sub-id of a kind, and kinds without a layout, are taken at any length.
  RecordsPrinterData pd;
  pd.SetPrivateRecordsEditable(true);
  ASSERT_TRUE(pd.AddDevModeRecord(Head(Record(posterblock::kId, 1, 20))));
  ASSERT_TRUE(pd.AddDevModeRecord(Head(Record(60001, 4, 17))));
  EXPECT_NE(pd.FindDevModeRecord(posterblock::kId, 1), nullptr);
  EXPECT_NE(pd.FindDevModeRecord(60001, 4), nullptr);
  EXPECT_EQ(pd.RemoveShortDevModeRecords(), 0u);
}

// A record that does not fit is dropped, and the append answers true as for any other.
TEST(PrivateRecords, AnAppendThatDoesNotFitIsDropped) {
  RecordsPrinterData pd;
  pd.SetPrivateRecordsEditable(true);
  auto big = Record(1, 0, 9000);
  ASSERT_TRUE(pd.AddDevModeRecord(Head(big)));
  // 216 bytes are left; the last of them is the marker byte, which no record may cover.
  auto exact = Record(2, 0, 216), fits = Record(3, 0, 215), tiny = Record(4, 0, 16);
  WriteField(tiny.data(), PrivateHead::Length, 8);
  const std::vector<uint8_t> before = pd.current;
  EXPECT_TRUE(pd.AddDevModeRecord(Head(exact)));
  EXPECT_TRUE(pd.AddDevModeRecord(Head(tiny))) << "a length shorter than the head";
  EXPECT_EQ(pd.current, before) << "nothing copied";
  EXPECT_EQ(pd.GetUsedPrivateLength(pd.GetDevMode()), 9000u);
  EXPECT_TRUE(pd.AddDevModeRecord(Head(fits)));
  EXPECT_EQ(pd.GetUsedPrivateLength(pd.GetDevMode()), 9215u);
  EXPECT_FALSE(pd.AddDevModeRecord(nullptr));
}

TEST(PrivateRecords, NeedACurrentDevMode) {
  RecordsPrinterData pd;
  pd.SetPrivateRecordsEditable(true);
  auto given = MakeDevMode(220, 64);
  PutRecord(given, 220, 0, 1, 0, 32);
  auto record = Record(1, 0, 32);
  pd.current.clear();
  EXPECT_EQ(pd.FindDevModeRecord(1, 0), nullptr);
  EXPECT_EQ(pd.FindDevModeWRecordIn(reinterpret_cast<DEVMODEW*>(given.data()), 1, 0), nullptr);
  EXPECT_FALSE(pd.AddDevModeRecord(Head(record)));
  EXPECT_FALSE(pd.DeleteDevModeRecord(1, 0));
  EXPECT_FALSE(pd.PurgeUnclaimedRecords());
  EXPECT_EQ(pd.GetUsedPrivateLength(nullptr), 0u);
  EXPECT_EQ(pd.GetUsedPrivateLength(reinterpret_cast<DEVMODEW*>(given.data())), 32u);
}

// A caller's DEVMODE whose chain is followed by zeros is cut back to the chain by the
// lookups in a given DEVMODE; the lookup in the current DEVMODE changes nothing.
TEST(PrivateRecords, LookupInAGivenDevModeCutsItToTheValidChain) {
  RecordsPrinterData pd;
  pd.SetPrivateRecordsEditable(true);
  auto first = Record(1, 0, 100);
  ASSERT_TRUE(pd.AddDevModeRecord(Head(first)));
  EXPECT_EQ(pd.FindDevModeRecord(9, 9), nullptr);
  EXPECT_EQ(pd.GetDevMode()->dmDriverExtra, 9216);

  auto wide = MakeDevMode(220, 9216);
  PutRecord(wide, 220, 0, 1, 0, 100);
  PutRecord(wide, 220, 100, 7, 3, 40);
  auto* w = reinterpret_cast<DEVMODEW*>(wide.data());
  EXPECT_EQ(reinterpret_cast<uint8_t*>(pd.FindDevModeWRecordIn(w, 7, 3)), wide.data() + 320);
  EXPECT_EQ(w->dmDriverExtra, 9216) << "found: nothing changes";
  EXPECT_EQ(pd.FindDevModeWRecordIn(w, 9, 9), nullptr);
  EXPECT_EQ(w->dmDriverExtra, 140);
  EXPECT_EQ(pd.FindDevModeWRecordIn(w, 9, 9), nullptr);
  EXPECT_EQ(w->dmDriverExtra, 140) << "a walk that reaches the end changes nothing";

  auto ansi = MakeDevMode(156, 9216, true);
  PutRecord(ansi, 156, 0, 20000, 0, 300);
  auto* a = reinterpret_cast<DEVMODEA*>(ansi.data());
  EXPECT_EQ(reinterpret_cast<uint8_t*>(pd.FindDevModeARecordIn(a, 20000, 0)), ansi.data() + 156);
  EXPECT_EQ(pd.FindDevModeARecordIn(a, 1, 0), nullptr);
  EXPECT_EQ(ReadField(ansi.data(), TypedField<WORD>{kExtraA}), 300);
  EXPECT_EQ(pd.FindDevModeARecordIn(nullptr, 1, 0), nullptr);
}

// A DEVMODE with a smaller private part, and an older public part, is expanded before an
// append: the public part and the chain each keep their place.
TEST(PrivateRecords, ExpansionKeepsThePublicPartAndTheChain) {
  RecordsPrinterData pd;
  pd.SetPrivateRecordsEditable(true);
  pd.current = MakeDevMode(188, 2048);
  reinterpret_cast<DEVMODEW*>(pd.current.data())->dmCopies = 3;
  PutRecord(pd.current, 188, 0, 1, 0, sizeof(DriverSettingsRecord));
  auto watermark = Record(20000, 0, 300);
  ASSERT_TRUE(pd.AddDevModeRecord(Head(watermark)));
  EXPECT_EQ(pd.allocations, 1);
  ASSERT_EQ(pd.current.size(), 9436u);
  DEVMODEW* dm = pd.GetDevMode();
  EXPECT_EQ(dm->dmSize, 220);
  EXPECT_EQ(dm->dmDriverExtra, 9216);
  EXPECT_EQ(dm->dmCopies, 3);
  EXPECT_EQ(reinterpret_cast<uint8_t*>(pd.FindDevModeRecord(1, 0)), pd.current.data() + 220);
  EXPECT_EQ(reinterpret_cast<uint8_t*>(pd.FindDevModeRecord(20000, 0)), pd.current.data() + 220 + sizeof(DriverSettingsRecord));
  EXPECT_EQ(reinterpret_cast<const uint8_t*>(pd.FindDevModeRecord(watermarkblock::kId, 0))[PrivateHead::kSize], 0x20) << "the record's data came along";
}

TEST(PrivateRecords, PurgeKeepsOnlyClaimedRecords) {
  RecordsPrinterData pd;
  pd.SetPrivateRecordsEditable(true);
  for (auto [id, sub] : {std::pair<uint16_t, uint16_t>{1, 0}, {7, 0}, {7, 0}, {20000, 0}, {60001, 5}, {60001, 6}})
    ASSERT_TRUE(pd.AddDevModeRecord(Head(Record(id, sub, 40))));
  EXPECT_FALSE(pd.PurgeUnclaimedRecords()) << "no module claims anything";
  EXPECT_EQ(pd.Chain().size(), 6u);

  // More claims than the 32 a fixed list holds: the last one counts as well.
  for (uint16_t i = 0; i < 40; ++i) pd.claims.push_back(Pair(30000 + i, 0));
  pd.claims.push_back(Pair(1, 0));
  pd.claims.push_back(Pair(60001, 6));
  pd.claims.insert(pd.claims.begin(), Pair(20000, 0));
  ASSERT_TRUE(pd.PurgeUnclaimedRecords());
  std::vector<std::pair<uint32_t, uint32_t>> expect = {{0, Pair(1, 0)}, {40, Pair(20000, 0)}, {80, Pair(60001, 6)}};
  EXPECT_EQ(pd.Chain(), expect);
}

// Corrupt chains in a DEVMODE of exactly dmSize + dmDriverExtra bytes: every walker stops at
// the first bad record and never reads or writes past the private part.
TEST(PrivateRecords, CorruptChainsEndTheWalk) {
  // Two kinds without a layout of their own, which are taken at any length their head gives.
  constexpr uint16_t kFirst = 40000, kSecond = 40001;
  struct Case {
    const char* what;
    uint16_t privateSize;
    uint32_t secondLength;  // length of the record at offset 32
    uint32_t secondTag;
    uint32_t expectUsed;
  };
  const Case cases[] = {
      {"valid", 96, 64, kTag, 96},
      {"wrong tag", 96, 64, 0x4A775065, 32},
      {"zero length", 96, 0, kTag, 32},
      {"length inside the head", 96, 15, kTag, 32},
      {"length one past the end", 96, 65, kTag, 32},
      {"length that wraps the offset", 96, 0xFFFFFFF0u, kTag, 32},
      {"largest length", 96, 0xFFFFFFFFu, kTag, 32},
      {"head cut by the end", 40, 16, kTag, 32},
      {"private part smaller than a head", 10, 16, kTag, 0},
      {"empty private part", 0, 16, kTag, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RecordsPrinterData pd;
    pd.current = MakeDevMode(220, c.privateSize);
    if (c.privateSize >= 32) PutRecord(pd.current, 220, 0, kFirst, 0, 32);
    // The second head is written only as far as the buffer goes.
    std::vector<uint8_t> head = Record(kSecond, 0, 16);
    WriteField(head.data(), PrivateHead::Tag, c.secondTag);
    WriteField(head.data(), PrivateHead::Length, c.secondLength);
    for (size_t p = 0; p < 16 && 220 + 32 + p < pd.current.size(); ++p) pd.current[220 + 32 + p] = head[p];
    if (c.privateSize < 32) {
      for (size_t p = 0; p < 16 && 220 + p < pd.current.size(); ++p) pd.current[220 + p] = head[p];
    }
    std::vector<uint8_t> before = pd.current;

    DEVMODEW* dm = pd.GetDevMode();
    EXPECT_EQ(pd.GetUsedPrivateLength(dm), c.expectUsed);
    bool secondVisible = c.expectUsed > 32;
    EXPECT_EQ(pd.FindDevModeRecord(kSecond, 0) != nullptr, secondVisible);
    EXPECT_EQ(pd.FindDevModeRecord(kFirst, 0) != nullptr, c.privateSize >= 32);
    EXPECT_EQ(pd.current, before) << "lookups in the current DEVMODE change nothing";

    std::vector<uint8_t> given = before;
    auto* g = reinterpret_cast<DEVMODEW*>(given.data());
    EXPECT_EQ(pd.FindDevModeWRecordIn(g, kSecond, 0) != nullptr, secondVisible);
    if (!secondVisible) {
      EXPECT_EQ(g->dmDriverExtra, c.expectUsed) << "cut back to the valid chain";
    }

    // Appends and deletes expand a short DEVMODE and then work on its valid chain.
    pd.SetPrivateRecordsEditable(true);
    ASSERT_TRUE(pd.AddDevModeRecord(Head(Record(50000, 0, 304))));
    const uint32_t used = std::min<uint32_t>(c.expectUsed, 9215);
    DevmodePrivateRecord* added = pd.FindDevModeRecord(50000, 0);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(reinterpret_cast<uint8_t*>(added) - pd.PrivatePartBytes(), used) << "written over the bad record";
    EXPECT_TRUE(pd.DeleteDevModeRecord(50000, 0));
    pd.claims = {Pair(kFirst, 0)};
    EXPECT_TRUE(pd.PurgeUnclaimedRecords());
    EXPECT_EQ(pd.GetUsedPrivateLength(pd.GetDevMode()), c.privateSize >= 32 ? 32u : 0u);
  }
}

}  // namespace
