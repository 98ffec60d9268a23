// The colour presets in memory (cursor, removal and replacement order) and their stored form
// in the printer's data and in the user's per-printer values.
#include "colour/ColourList.h"
#include "colour/ColourListStore.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "FsMainFixture.h"
#include "platform/settings.h"

namespace {

// Checks the list of colour presets first in memory, then as stored values. The list has one
// cursor that adding, removing, finding and walking all move, so the tests read the current entry
// before collecting ids and call Find again afterwards. The store tests write a list with
// WriteColorList, or place raw bytes themselves, and read it back through ReadColorList, for an
// administrator and for a user who may not change the printer. A stored list is three values that
// must agree: a check, a count and the block of entries. Presets made by the helpers carry a
// rotation that tells them apart.
ColorAdjustValues ValuesWithRotation(int32_t rotation) {
  ColorAdjustValues v;
  v.hueRotation = rotation;
  return v;
}

// The walk uses the list's own cursor, which is why the list is not const. The caller's position
// is lost, so Find must come again before GetCurrent or Remove.
std::vector<int32_t> Ids(CColorList& list) {
  std::vector<int32_t> ids;
  list.Rewind();
  CColorListEntry e;
  for (bool more = !list.IsEmpty(); more; more = list.MoveNext())
    if (list.GetCurrent(e)) ids.push_back(e.id);
  return ids;
}

int32_t CurrentId(const CColorList& list) {
  CColorListEntry e;
  // Add refuses negative ids, so -99 cannot be mistaken for a preset and means that there is no
  // current entry.
  return list.GetCurrent(e) ? e.id : -99;
}

CColorList ListOf(std::initializer_list<int32_t> ids) {
  CColorList list;
  // Rotation is ten times the id, so preset 2 holds 20. The check is an EXPECT because an ASSERT
  // cannot be used in a function that returns a value.
  for (int32_t id : ids) EXPECT_TRUE(list.Add(id, ValuesWithRotation(id * 10), 3, 1, 0, ColorCurvePoints{}));
  return list;
}

// Bytes written as hexadecimal pairs, spaces ignored.
std::vector<uint8_t> Hex(const std::string& text) {
  std::vector<uint8_t> out;
  std::string digits;
  for (char c : text)
    if (c != ' ') digits += c;
  // Digits are taken two at a time, so "02000000" gives 02 00 00 00. A single digit left at the
  // end is dropped.
  for (size_t i = 0; i + 1 < digits.size(); i += 2) out.push_back(static_cast<uint8_t>(std::stoul(digits.substr(i, 2), nullptr, 16)));
  return out;
}

}  // namespace

TEST(ColourList, CursorFollowsAddRemoveAndFind) {
  // On an empty list removing, reading and finding fail without harm to it, and the cursor counts
  // as being at the end.
  CColorList list;
  CColorListEntry none;
  EXPECT_FALSE(list.Remove());
  EXPECT_FALSE(list.GetCurrent(none));
  EXPECT_FALSE(list.Find(0));
  EXPECT_TRUE(list.IsAtEnd());
  EXPECT_FALSE(list.Add(-1, {}, 3, 0, 0, {})) << "negative ids are refused";
  EXPECT_TRUE(list.IsEmpty());

  CColorList three = ListOf({1, 2, 3});
  EXPECT_EQ(CurrentId(three), 3) << "a run of adds keeps its order and ends on the last";
  three.Rewind();
  // A new entry goes in behind the current one and becomes current itself. After Rewind the cursor
  // is on 1, so 9 lands between 1 and 2; in a run of adds the same rule gives plain appending.
  ASSERT_TRUE(three.Add(9, {}, 3, 0, 0, {}));
  EXPECT_EQ(Ids(three), (std::vector<int32_t>{1, 9, 2, 3})) << "an add after Rewind inserts second";

  CColorList list3 = ListOf({1, 2, 3});
  EXPECT_FALSE(list3.Find(7));
  EXPECT_EQ(CurrentId(list3), 1) << "a missed Find leaves the cursor on the first entry";
  ASSERT_TRUE(list3.Find(3));
  ASSERT_TRUE(list3.Remove());
  EXPECT_EQ(CurrentId(list3), 2) << "removing the last moves to its predecessor";
  ASSERT_TRUE(list3.Find(1));
  ASSERT_TRUE(list3.Remove());
  EXPECT_EQ(CurrentId(list3), 2) << "removing the first moves to the new first";
  EXPECT_EQ(list3.GetCount(), 1);
  ASSERT_TRUE(list3.Remove());
  EXPECT_TRUE(list3.IsEmpty());
  EXPECT_EQ(list3.GetCount(), 0);

  CColorList middle = ListOf({1, 2, 3});
  ASSERT_TRUE(middle.Find(2));
  ASSERT_TRUE(middle.Remove());
  // The cursor is read before Ids is called, since the walk would move it.
  EXPECT_EQ(CurrentId(middle), 3) << "removing a middle entry moves to its successor";
  EXPECT_EQ(Ids(middle), (std::vector<int32_t>{1, 3}));

  CColorList copy;
  // The assigned list is a temporary that is gone after this statement, so the Find below works on
  // entries that the target holds itself.
  copy = ListOf({4, 5, 6});
  ASSERT_TRUE(copy.Find(5));
  CColorList other;
  other = copy;
  EXPECT_EQ(CurrentId(other), 5) << "assignment takes the cursor's position";
  EXPECT_EQ(Ids(other), (std::vector<int32_t>{4, 5, 6}));
}

TEST(ColourList, ReplaceOrder) {
  struct Case {
    std::initializer_list<int32_t> before;
    int32_t id;
    std::vector<int32_t> after;
  } cases[] = {
      {{1, 2, 3}, 1, {2, 1, 3}},
      {{1, 2, 3}, 2, {1, 3, 2}},
      {{1, 2, 3}, 3, {1, 2, 3}},
      {{5}, 5, {5}},
      // An id the list does not hold is added at the end; no other preset is lost.
      {{1, 2, 3}, 4, {1, 2, 3, 4}},
      {{}, 4, {4}},
  };
  // The expected orders are those of a removal followed by an add behind the cursor. Replacing 1
  // in {1, 2, 3} leaves the cursor on 2, giving {2, 1, 3}; replacing 3 leaves it on 2 as well,
  // giving {1, 2, 3}.
  for (const Case& c : cases) {
    CColorList list = ListOf(c.before);
    // Rotation -45 and method 1 differ from what ListOf gives, so finding them proves that the
    // entry's content was replaced and not just its place.
    ASSERT_TRUE(list.Replace(c.id, ValuesWithRotation(-45), 1, 7, 2, {}));
    EXPECT_EQ(Ids(list), c.after) << c.id;
    ASSERT_TRUE(list.Find(c.id));
    CColorListEntry e;
    ASSERT_TRUE(list.GetCurrent(e));
    EXPECT_EQ(e.values.hueRotation, -45);
    EXPECT_EQ(e.method, 1);
    // The count shows that a replaced id is not held twice and that an unknown id adds exactly one
    // entry.
    EXPECT_EQ(list.GetCount(), static_cast<int32_t>(c.after.size()));
  }
}

TEST(ColourList, DefaultEntryAndSettingsMirror) {
  const CColorListEntry e;
  // The points rise in equal steps of 48.6667 from 0, so the last is 5 x 48.6667 = 243.3335.
  const float expected[6] = {0.0f, 48.6667f, 97.3334f, 146.0001f, 194.6668f, 243.3335f};
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(e.curve.point[i], expected[i], 0.0001f) << i;
  EXPECT_EQ(e.id, 0);
  EXPECT_EQ(e.next, nullptr);

  DriverSettingsFields settings{};
  // The upper 24 bits are set beforehand so that a write beyond the method and target fields would
  // show.
  settings.ColorAdjFlags = 0xFFFFFF00u;
  // 42 differs from the entry's id 3, so an overwritten selection would be noticed.
  settings.ColorAdj = 42;
  ColorAdjustValues v;
  v.hueRotation = -120;
  v.sectorHue[5] = 2.5f;
  v.blue = -10.0f;
  // Method 0x7 and target 0xE are each one bit too wide for their fields. Masked they are 3 and 6,
  // and 3 + 6 x 4 = 0x1B is the expected low byte.
  ApplyColorEntry(CColorListEntry(3, v, 0x7, 0xE, 2, {}), &settings);
  EXPECT_EQ(settings.ColorAdjFlags, 0xFFFFFF1Bu) << "method 3 in bits 0-1, target 6 in bits 2-4, the rest kept";
  EXPECT_EQ(settings.ColorAdjListId, 2u);
  EXPECT_EQ(settings.ColorAdj, 42) << "the selected id is the caller's";
  EXPECT_EQ(settings.ColorAdjHue, -120.0f) << "the settings hold the rotation as the float the job reads";
  const ColorAdjustValues back = ColorValuesOf(&settings);
  EXPECT_EQ(back.hueRotation, -120);
  EXPECT_EQ(back.sectorHue[5], 2.5f);
  EXPECT_EQ(back.blue, -10.0f);
  // Reading the block by index pins the layout: six sector hues take 0 to 5, and blue closes the
  // twelve values at 11.
  EXPECT_EQ(settings.ColorAdjValues[11], -10.0f) << "blue is the last word of the block";
}

// Adds raw access to the stored values and switching of the current user. That user is state
// outside the fixture, so it is recorded at the start and put back in TearDown, even when an
// ASSERT has ended the test early; otherwise later tests would run as the clerk.
class ColourListStore : public FsMainPrinter {
 protected:
  void SetUp() override {
    FsMainPrinter::SetUp();
    owner = platform::CurrentUser();
    ownerIsAdministrator = platform::CurrentUserIsAdministrator();
  }
  void TearDown() override { AsOwner(); }
  void AsOwner() { platform::SetCurrentUser(owner, ownerIsAdministrator); }

  std::u16string owner;
  bool ownerIsAdministrator = true;

  void PutDword(const char* name, uint32_t value) { ASSERT_TRUE(pd.SetPrinterDataValue(name, REG_DWORD, &value, 4)); }
  void PutBytes(const char* name, const std::vector<uint8_t>& bytes) {
    ASSERT_TRUE(pd.SetPrinterDataValue(name, REG_BINARY, bytes.data(), static_cast<uint32_t>(bytes.size())));
  }
  std::vector<uint8_t> PrinterValue(const char* name) {
    uint32_t size = 0;
    // The first call passes no buffer and asks for the size. A missing value leaves the size at 0
    // and gives an empty vector, which the tests use as the sign of absence.
    pd.GetPrinterDataValue(name, nullptr, &size);
    std::vector<uint8_t> out(size);
    if (size && !pd.GetPrinterDataValue(name, out.data(), &size)) out.clear();
    return out;
  }
  // Stored entries: each the id, then a method of 3, and the rest zero.
  static std::vector<uint8_t> StoredEntries(std::initializer_list<int32_t> ids, size_t stride = 104) {
    std::vector<uint8_t> out;
    for (int32_t id : ids) {
      // Bytes past the fields set below stay zero, so a stride of 120 gives the same entry with 16
      // more zero bytes behind it.
      std::vector<uint8_t> entry(stride, 0);
      // The id is laid down lowest byte first: 5 becomes 05 00 00 00 and -1 becomes FF FF FF FF.
      // It is made unsigned before the shift so that negative ids split into plain bytes.
      for (int b = 0; b < 4; ++b) entry[b] = static_cast<uint8_t>(static_cast<uint32_t>(id) >> (8 * b));
      entry[4] = 3;
      out.insert(out.end(), entry.begin(), entry.end());
    }
    return out;
  }
};

// One entry as the stored form lays it out, written out byte by byte: id 1, method 3, hue
// target 2, sample kind 1, rotation -30, red sector 1.5, magenta sector -2, lightness 10,
// blue -0.5 and the curve 0, 64, 128, 192, 255, 1; then padding and the reserved link.
constexpr char kEntryOne[] =
    "01000000 03000000 02000000 01000000 E2FFFFFF"
    "0000C03F 00000000 00000000 00000000 00000000 000000C0"
    "00002041 00000000 00000000 00000000 00000000 000000BF"
    "00000000 00008042 00000043 00004043 00007F43 0000803F"
    "00000000 0000000000000000";

TEST_F(ColourListStore, WritesTheStoredFormAndReadsItBack) {
  CColorList list;
  ColorAdjustValues v;
  v.hueRotation = -30;
  v.sectorHue[0] = 1.5f;
  v.sectorHue[5] = -2.0f;
  v.lightness = 10.0f;
  v.blue = -0.5f;
  ASSERT_TRUE(list.Add(1, v, 3, 2, 1, ColorCurvePoints{{0, 64, 128, 192, 255, 1}}));
  ASSERT_TRUE(list.Add(2, ValuesWithRotation(90), 1, 7, 0, {}));
  ASSERT_TRUE(WriteColorList(pd, list));

  EXPECT_EQ(PrinterValue("JwColorListLength"), Hex("02000000"));
  EXPECT_EQ(PrinterValue("JwColorListCheck"), Hex("01000000"));
  const std::vector<uint8_t> stored = PrinterValue("JwColorList");
  // Two entries of 104 bytes each; the first is then compared byte by byte, which fixes field
  // order, float form and padding.
  ASSERT_EQ(stored.size(), 208u);
  EXPECT_EQ(std::vector<uint8_t>(stored.begin(), stored.begin() + 104), Hex(kEntryOne));

  CColorList back;
  ASSERT_TRUE(ReadColorList(pd, back));
  ASSERT_EQ(Ids(back), (std::vector<int32_t>{1, 2}));
  ASSERT_TRUE(back.Find(1));
  CColorListEntry e;
  ASSERT_TRUE(back.GetCurrent(e));
  EXPECT_EQ(e.values.hueRotation, -30);
  EXPECT_EQ(e.values.sectorHue[5], -2.0f);
  EXPECT_EQ(e.hueTarget, 2);
  EXPECT_EQ(e.sampleKind, 1);
  EXPECT_EQ(e.curve.point[4], 255.0f);

  CColorListEntry preset;
  // The id 77 is in neither stored preset. Below, the same mark shows whether a failed lookup has
  // touched the caller's entry.
  preset.id = 77;
  ASSERT_TRUE(ReadColorPreset(pd, 2, preset));
  EXPECT_EQ(preset.values.hueRotation, 90);
  EXPECT_EQ(preset.hueTarget, 7);
  CColorListEntry untouched;
  untouched.id = 77;
  EXPECT_FALSE(ReadColorPreset(pd, 5, untouched));
  EXPECT_EQ(untouched.id, 77) << "a missed id leaves the caller's entry";

  EXPECT_FALSE(WriteColorList(pd, CColorList{})) << "an empty list stores nothing";
  // The count from the earlier write is still 2, so the refused write has not reset it.
  EXPECT_EQ(PrinterValue("JwColorListLength"), Hex("02000000"));
}

TEST_F(ColourListStore, ReadingRules) {
  struct Case {
    const char* what;
    const char* prefix;  // "Jw" or the older unprefixed names
    int check;           // -1: absent
    int count;           // -1: absent
    std::vector<uint8_t> list;
    bool found;
    std::vector<int32_t> ids;
  } cases[] = {
      {"four presets in stored order", "Jw", 1, 4, StoredEntries({0, 1, 2, 3}), true, {0, 1, 2, 3}},
      {"only the older names", "", 1, 2, StoredEntries({5, 6}), true, {5, 6}},
      {"a check of 0 hides the list", "Jw", 0, 2, StoredEntries({5, 6}), false, {}},
      {"no check", "Jw", -1, 2, StoredEntries({5, 6}), false, {}},
      {"no count", "Jw", 1, -1, StoredEntries({5, 6}), false, {}},
      {"a count of 0", "Jw", 1, 0, StoredEntries({5, 6}), false, {}},
      {"a negative id is skipped", "Jw", 1, 3, StoredEntries({7, -1, 8}), true, {7, 8}},
      {"a longer stride", "Jw", 1, 2, StoredEntries({3, 4}, 120), true, {3, 4}},
      {"a count beyond the bytes reads the whole entries", "Jw", 1, 5, StoredEntries({3, 4}), true, {3, 4}},
      {"every entry skipped", "Jw", 1, 1, StoredEntries({-5}), true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The values outlive a row, so all six names are deleted first. Without this the "no check"
    // row would find the check left by the row before it. Names that are absent do not matter, so
    // the result is ignored.
    for (const char* name : {"JwColorListCheck", "JwColorListLength", "JwColorList", "ColorListCheck",
                             "ColorListLength", "ColorList"})
      DeletePrinterDataW(pd.GetAdminPrinterHandle(), std::u16string(name, name + std::char_traits<char>::length(name)).data());
    const std::string p = c.prefix;
    // A -1 in the table skips the write, which keeps "absent" distinct from a stored 0.
    if (c.check >= 0) PutDword((p + "ColorListCheck").c_str(), static_cast<uint32_t>(c.check));
    if (c.count >= 0) PutDword((p + "ColorListLength").c_str(), static_cast<uint32_t>(c.count));
    PutBytes((p + "ColorList").c_str(), c.list);
    // Starting with 99 separates two outcomes: a list not found keeps 99, while a list found with
    // all entries skipped ends up empty.
    CColorList list = ListOf({99});
    EXPECT_EQ(ReadColorList(pd, list), c.found);
    EXPECT_EQ(Ids(list), c.found ? c.ids : std::vector<int32_t>{99}) << "a list not found stays as it was";
  }
}

// A user who may not change the printer keeps presets of their own in the per-user values;
// the printer's list stays what the administrator stored.
TEST_F(ColourListStore, PerUserFormStoresRenamesAndDeletes) {
  CColorList shared = ListOf({1, 2});
  ASSERT_TRUE(WriteColorList(pd, shared));

  platform::SetCurrentUser(u"clerk", false);
  CPrinterData user;
  // This object is initialised after the switch to the clerk, and the next assertion confirms the
  // condition the test depends on: the printer's data is write protected for it.
  ASSERT_TRUE(user.Initialize(nullptr, u"Mono", kEnvironmentX64, true, true, nullptr));
  ASSERT_TRUE(user.IsPrinterDataWriteProtected());
  CColorList list;
  ASSERT_TRUE(ReadColorList(user, list)) << "without values of their own the user reads the printer's";
  EXPECT_EQ(Ids(list), (std::vector<int32_t>{1, 2}));

  // Stored, then the first preset replaced and the second deleted, each stored again.
  ASSERT_TRUE(list.Add(3, ValuesWithRotation(33), 3, 0, 0, {}));
  ASSERT_TRUE(WriteColorList(user, list));
  // The list goes from {1, 2, 3} to {2, 1, 3}, and removing 2 leaves {1, 3}. Find is needed before
  // Remove because Remove acts on the current entry.
  ASSERT_TRUE(list.Replace(1, ValuesWithRotation(-11), 3, 0, 0, {}));
  ASSERT_TRUE(list.Find(2));
  ASSERT_TRUE(list.Remove());
  ASSERT_TRUE(WriteColorList(user, list));

  CColorList back;
  ASSERT_TRUE(ReadColorList(user, back));
  EXPECT_EQ(Ids(back), (std::vector<int32_t>{1, 3})) << "1 came back after 2, then 2 went";
  ASSERT_TRUE(back.Find(1));
  CColorListEntry e;
  ASSERT_TRUE(back.GetCurrent(e));
  EXPECT_EQ(e.values.hueRotation, -11);
  uint32_t count = 0;
  uint32_t size = sizeof(count);
  // The count is read directly from the user's values: the second write must have lowered it from
  // 3 to 2.
  ASSERT_TRUE(user.GetUserValue("JwColorListLength", &count, &size));
  EXPECT_EQ(count, 2u);

  AsOwner();
  CColorList printers;
  ASSERT_TRUE(ReadColorList(pd, printers));
  EXPECT_EQ(Ids(printers), (std::vector<int32_t>{1, 2})) << "the user's writes stay in the user's values";

  // A user check of 0 means no list, even where the printer has one.
  platform::SetCurrentUser(u"clerk", false);
  // Only the check changes; the user's count and entries are still stored. The read must fail on
  // the check alone and must not fall back to the printer's {1, 2}.
  const uint32_t zero = 0;
  ASSERT_TRUE(user.SetUserValue("JwColorListCheck", &zero, REG_DWORD, 4));
  CColorList none = ListOf({99});
  EXPECT_FALSE(ReadColorList(user, none));
  EXPECT_EQ(Ids(none), (std::vector<int32_t>{99}));
}

// Writing removes the older unprefixed values, so that they no longer stand beside the list.
TEST_F(ColourListStore, WritingRemovesTheOlderValues) {
  // These three values form a complete older list that would be readable by itself, so their
  // absence afterwards is the work of the write.
  PutDword("ColorListCheck", 1);
  PutDword("ColorListLength", 1);
  PutBytes("ColorList", StoredEntries({4}));
  ASSERT_TRUE(WriteColorList(pd, ListOf({8})));
  EXPECT_TRUE(PrinterValue("ColorList").empty());
  EXPECT_TRUE(PrinterValue("ColorListCheck").empty());
  EXPECT_TRUE(PrinterValue("ColorListLength").empty());
  CColorList back;
  ASSERT_TRUE(ReadColorList(pd, back));
  // Id 8 alone comes back; the older preset 4 is not merged into the new list.
  EXPECT_EQ(Ids(back), (std::vector<int32_t>{8}));
}
