// The watermark list store: the built-in list, saving printer-wide and per user, reloading,
// the face and colour repairs, and stored values that do not hold what they claim.
#include "printerdata/WatermarkList.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fsmain/DriverSettingsLayout.h"
#include "printerdata/LoadedLibraryCache.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/PrinterData.h"
#include "printerdata/SetupDataLayout.h"
#include "platform/ui.h"
#include "zotest.h"
#include "testmachine.h"

namespace {

// Stored opens this key directly, so the tests see what reached the registry without going through
// CPrinterData. The printer name in the path must match the one that SetUp adds.
constexpr WCHAR kWatermarkDriverDataKey[] = u"System\\CurrentControlSet\\Control\\Print\\Printers\\Office\\PrinterDriverData";

// Each character is cut to its low byte, so this suits ASCII text only: 0x3042 would come out as
// "B". The capacity bound stops the loop at the end of a field that has no terminator.
std::string WatermarkNarrow(const WCHAR* text, size_t capacity = 400) {
  std::string out;
  for (size_t i = 0; i < capacity && text[i]; ++i) out.push_back(static_cast<char>(text[i]));
  return out;
}

// The printer data with the model record, setup data and language of other stores supplied
// by the test, and writes that can be made to fail.
class WatermarkPrinterData : public CPrinterData {
 public:
  WatermarkPrinterData() { WriteField(model.data(), modelrec::Head::Length, static_cast<uint32_t>(model.size())); }
  // Only the model category with item 0 finds a record. Other lookups return null, so the store
  // sees a model without further capabilities.
  ModelCapabilityRecord* FindCapability(uint16_t category, uint16_t item) override {
    return category == modelrec::kCatModel && item == 0 ? reinterpret_cast<ModelCapabilityRecord*>(model.data()) : nullptr;
  }
  // The store gets a pointer to the member itself, so a flag that a test writes to setup later is
  // visible without building a new store.
  SetupData* GetSetupData() override { return &setup; }
  uint16_t GetUILanguage() override { return language; }
  // When the flag is set, the base class is not called at all, so a failed write leaves the stored
  // value as it was. Printer and user writes have separate flags so that a test can fail one side
  // while the other works.
  bool SetPrinterDataOn(const char* name, uint32_t type, const void* data, uint32_t size, HANDLE printer) override {
    return !failPrinterWrites && CPrinterData::SetPrinterDataOn(name, type, data, size, printer);
  }
  bool SetUserValue(const char* name, const void* data, uint32_t type, uint32_t size) override {
    return !failUserWrites && CPrinterData::SetUserValue(name, data, type, size);
  }
  // This replaces the whole FlagsA field, so other bits a test put there are lost, while FlagsC is
  // left alone.
  void SetColorModel(bool on) {
    WriteField(model.data(), modelrec::Model::FlagsA, on ? modelrec::ModelBit::ColourDevice : 0u);
  }

  std::vector<uint8_t> model = std::vector<uint8_t>(256, 0);
  SetupData setup = {};
  uint16_t language = 0x0409;
  bool failPrinterWrites = false;
  bool failUserWrites = false;
};

// A machine with the driver and the stand-in resource modules installed, and the printer
// "Office".
class WatermarkListTest : public ::testing::Test {
 protected:
  // The lock is created once before the first test of the suite and deleted after the last one, so
  // it outlives the pd of every fixture.
  static void SetUpTestSuite() { InitLibraryCacheLock(); }
  static void TearDownTestSuite() { DeleteLibraryCacheLock(); }
  void SetUp() override {
    std::string dir = testmachine::Make({.extraFiles = {std::string(ZO_STANDIN_DIR) + "/VZRcQX64.dll",
                                         std::string(ZO_STANDIN_DIR) + "/VZEMQX64.dll"}});
    testmachine::AddPrinter(dir, "Office");
    ASSERT_TRUE(pd.Initialize(nullptr, u"Office", kEnvironmentX64, true, true, nullptr));
  }

  // A printer value as stored, read with the registry calls; empty when absent.
  static std::vector<uint8_t> Stored(const WCHAR* name) {
    // An empty result can mean a missing key, a missing value or a value of zero length, so
    // callers cannot tell these apart.
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kWatermarkDriverDataKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return {};
    DWORD size = 0;
    std::vector<uint8_t> data;
    // The first query, without a buffer, just fetches the size; the second fills the vector. The
    // key is closed whether or not the value exists.
    if (RegQueryValueExW(key, name, nullptr, nullptr, nullptr, &size) == ERROR_SUCCESS) {
      data.resize(size);
      RegQueryValueExW(key, name, nullptr, nullptr, data.data(), &size);
    }
    RegCloseKey(key);
    return data;
  }
  // This reads through pd rather than the registry, in the same two steps: ask for the size, then
  // fetch the bytes. A failed size query gives an empty vector.
  std::vector<uint8_t> UserValue(const char* name) {
    uint32_t size = 0;
    if (!pd.GetUserValue(name, nullptr, &size)) return {};
    std::vector<uint8_t> data(size);
    pd.GetUserValue(name, data.data(), &size);
    return data;
  }
  // An ASSERT in a helper leaves only the helper, so after a failed write the calling test carries
  // on with the failure recorded. The write goes through the override, so failPrinterWrites must
  // be false here.
  void PutPrinterValue(const char* name, uint32_t type, const void* data, uint32_t size) {
    ASSERT_TRUE(pd.SetPrinterDataOn(name, type, data, size, pd.GetAdminPrinterHandle()));
  }
  // Count and data are separate values and nothing here ties them together, which lets the tests
  // store a count that does not match the bytes.
  void PutStoredList(const std::vector<uint8_t>& data, DWORD count) {
    PutPrinterValue("JwWMarkData", REG_BINARY, data.data(), static_cast<uint32_t>(data.size()));
    PutPrinterValue("JwWMarkCount", REG_DWORD, &count, sizeof(count));
  }

  // The name is used as the watermark text too. The copies add no terminator and check no length:
  // they rely on the zeroed record, and the name must be shorter than both fields.
  static WatermarkRecord Entry(const char16_t* name, const char* face, COLORREF color, uint32_t colorId) {
    WatermarkRecord r = {};
    std::u16string n(name);
    std::copy(n.begin(), n.end(), r.szName);
    std::copy(n.begin(), n.end(), r.szText);
    // Copying one byte less than the field keeps the last byte at the zero from the
    // initialisation, so the face is terminated even if it is cut.
    std::strncpy(r.szFace, face, sizeof(r.szFace) - 1);
    r.crColor = color;
    r.dwColorId = colorId;
    r.nSize = 72;
    return r;
  }
  // The records are joined as raw memory with nothing between them, the same form as the stored
  // list: two entries give 816 bytes, and the second starts at 408.
  static std::vector<uint8_t> Bytes(std::initializer_list<WatermarkRecord> entries) {
    std::vector<uint8_t> out;
    for (const WatermarkRecord& e : entries) {
      const auto* b = reinterpret_cast<const uint8_t*>(&e);
      out.insert(out.end(), b, b + sizeof(e));
    }
    return out;
  }
  static std::vector<std::string> Names(CWMarkLinkFromToReg& store) {
    std::vector<std::string> out;
    // The loop has no count to rely on. It ends when GetAt returns null for the first index past
    // the end, so an empty list gives an empty vector.
    for (int i = 0; WatermarkListNode* n = store.GetAt(i); ++i) out.push_back(WatermarkNarrow(n->record.szName, 40));
    return out;
  }

  // The stores in the tests keep working with this object after construction. As a fixture member
  // it outlives them, since they are local to the test bodies.
  WatermarkPrinterData pd;
};

uint32_t U32(const std::vector<uint8_t>& bytes, size_t offset) { return FieldAt<uint32_t>(bytes.data(), offset); }
// A REG_DWORD value read back as bytes.
uint32_t Dword(const std::vector<uint8_t>& bytes) { return FieldAt<uint32_t>(bytes.data(), size_t{}); }

// The text of a UTF-16 field of stored bytes.
std::string TextAt(const std::vector<uint8_t>& bytes, size_t offset, size_t chars) {
  // The characters are read one 16-bit unit at a time from the raw bytes, up to the first zero or
  // the field's length. Like WatermarkNarrow, this keeps the low byte only.
  std::string out;
  for (size_t i = 0; i < chars; ++i) {
    uint16_t c = FieldAt<uint16_t>(bytes.data(), offset + 2 * i);
    if (!c) break;
    out.push_back(static_cast<char>(c));
  }
  return out;
}

TEST_F(WatermarkListTest, TheBuiltInListIsSavedOnceAndReloadedFromThePrinter) {
  {
    // This store is built and loaded without lifting the suppression, so it leaves the registry
    // untouched and the next store starts from the same empty state.
    CWMarkLinkFromToReg quiet(&pd, nullptr, nullptr);
    ASSERT_TRUE(quiet.LoadList());
    EXPECT_EQ(quiet.GetCount(), 4);
    EXPECT_TRUE(Stored(u"JwWMarkCount").empty()) << "saving is suppressed after construction";
    EXPECT_TRUE(Stored(u"JwPredefWMarkReverse").empty());
  }

  CWMarkLinkFromToReg store(&pd, nullptr, nullptr);
  // The suppression has to be lifted before LoadList, because the built-in list is saved during
  // the load. There is no separate SaveList call in this test.
  store.SetSaveSuppressed(false);
  ASSERT_TRUE(store.LoadList());
  EXPECT_EQ(Names(store), (std::vector<std::string>{"Confidential 1", "Confidential 2", "Draft", "Sample"}));

  // The stored bytes, read field by field at the record's offsets.
  EXPECT_EQ(Dword(Stored(u"JwWMarkCount")), 4u);
  EXPECT_EQ(Dword(Stored(u"JwPredefWMarkReverse")), 1u);
  const std::vector<uint8_t> data = Stored(u"JwWMarkData");
  // Four entries of 408 bytes. A change in the size of WatermarkRecord would show up here before
  // the field checks below.
  ASSERT_EQ(data.size(), 1632u);
  struct Expect {
    const char* name;
    const char* text;
    uint32_t textId, size, style;
    COLORREF color;
    uint32_t colorId;
    const char* colorName;
  };
  // The two "Confidential" entries share text and text id and differ in name, size and style, so
  // the name identifies an entry while the text may repeat.
  const Expect expect[] = {
      {"Confidential 1", "Confidential", 1910, 120, 0, 0x4D4D4D, 1906, "Gray 70%"},
      {"Confidential 2", "Confidential", 1910, 100, 2, 0x4D4D4D, 1906, "Gray 70%"},
      {"Draft", "Draft", 1911, 150, 4, 0x4D4D4D, 1906, "Gray 70%"},
      {"Sample", "Sample", 1913, 180, 4, 0xB3B3B3, 1902, "Gray 30%"},
  };
  for (size_t i = 0; i < 4; ++i) {
    // Entries lie back to back, so the third one, index 2, starts at byte 816. The field offsets
    // below are added to this.
    const size_t at = i * sizeof(WatermarkRecord);
    const Expect& e = expect[i];
    auto u32 = [&](size_t field) { return U32(data, at + field); };
    EXPECT_EQ(TextAt(data, at + offsetof(WatermarkRecord, szName), 40), e.name);
    EXPECT_EQ(TextAt(data, at + offsetof(WatermarkRecord, szText), 40), e.text);
    EXPECT_EQ(u32(offsetof(WatermarkRecord, dwTextId)), e.textId);
    EXPECT_STREQ(reinterpret_cast<const char*>(data.data() + at + offsetof(WatermarkRecord, szFace)), "Arial");
    EXPECT_EQ(u32(offsetof(WatermarkRecord, crColor)), e.color);
    EXPECT_EQ(TextAt(data, at + offsetof(WatermarkRecord, szColorName), 38), e.colorName);
    EXPECT_EQ(u32(offsetof(WatermarkRecord, dwColorId)), e.colorId);
    EXPECT_EQ(u32(offsetof(WatermarkRecord, nSize)), e.size);
    EXPECT_EQ(u32(offsetof(WatermarkRecord, nStyle)), e.style);
    EXPECT_EQ(u32(offsetof(WatermarkRecord, nEditorOption8)), 2u);
    EXPECT_EQ(u32(offsetof(WatermarkRecord, bCentered)), 1u) << "centred, then three zero bytes";
    EXPECT_EQ(u32(offsetof(WatermarkRecord, bDiagonal)), 1u) << "diagonal";
    EXPECT_EQ(u32(offsetof(WatermarkRecord, bEditorOption15)), 1u);
    EXPECT_EQ(u32(offsetof(WatermarkRecord, nLines)), 1u) << "one line";
    EXPECT_EQ(data[at + offsetof(WatermarkRecord, bEditorOption19)], 1);
    EXPECT_EQ(data[at + offsetof(WatermarkRecord, bBuiltIn)], 1) << "built-in";
    EXPECT_EQ(u32(offsetof(WatermarkRecord, crChooser)), e.color) << "chooser colour";
    for (size_t c = 0; c < 16; ++c) EXPECT_EQ(u32(offsetof(WatermarkRecord, acrCustom) + 4 * c), 0xFFFFFFu);
  }

  // A second store reads the printer's values rather than building the list again.
  PutPrinterValue("JwPredefWMarkReverse", REG_DWORD, "\0\0\0\0", 4);
  CWMarkLinkFromToReg again(&pd, nullptr, nullptr);
  again.SetSaveSuppressed(false);
  ASSERT_TRUE(again.LoadList());
  EXPECT_EQ(Names(again), Names(store));
  EXPECT_EQ(Dword(Stored(u"JwPredefWMarkReverse")), 0u) << "no marker after a load of stored entries";
  // The last entry, at byte 1224, is compared as a whole, so loading must not alter any byte of a
  // record that needs no repair, not even padding.
  EXPECT_EQ(std::memcmp(&again.GetAt(3)->record, data.data() + 3 * sizeof(WatermarkRecord), sizeof(WatermarkRecord)), 0);
}

TEST_F(WatermarkListTest, JapaneseNamesAndFace) {
  // The language is set before the load because the built-in entries are chosen then. With it the
  // names lose their numbers, the second entry gets a text of its own, and the face changes.
  pd.language = 0x0411;
  CWMarkLinkFromToReg store(&pd, nullptr, nullptr);
  ASSERT_TRUE(store.LoadList());
  EXPECT_EQ(Names(store), (std::vector<std::string>{"Confidential", "Top Secret", "Draft", "Sample"}));
  EXPECT_EQ(store.GetAt(1)->record.dwTextId, 1914u);
  EXPECT_STREQ(store.GetAt(0)->record.szFace, "MS PGothic");
}

TEST_F(WatermarkListTest, UserEntriesGoToTheUsersKeyAndComeBackFlagged) {
  CWMarkLinkFromToReg store(&pd, nullptr, nullptr);
  store.SetSaveSuppressed(false);
  ASSERT_TRUE(store.LoadList());
  // This copy is what the later saves are measured against, since saving user entries must not
  // touch the printer-wide bytes.
  const std::vector<uint8_t> printerWide = Stored(u"JwWMarkData");

  WatermarkRecord mine = Entry(u"Mine", "Liberation Sans", 0x4D4D4D, 1906);
  WatermarkRecord clash = Entry(u"DRAFT", "Liberation Sans", 0x4D4D4D, 1906);
  ASSERT_NE(store.AddEntry(&mine, 1), nullptr);
  // Adding does not check for a name already in the list. "DRAFT" is accepted here beside "Draft"
  // and is saved as well; it is dropped only when the list is loaded again.
  ASSERT_NE(store.AddEntry(&clash, 1), nullptr);
  ASSERT_TRUE(store.SaveList());
  EXPECT_EQ(Stored(u"JwWMarkData"), printerWide) << "printer-wide values left as they are";
  EXPECT_EQ(Dword(Stored(u"JwWMarkCount")), 4u);
  // Both user entries are stored, the clashing one included: 2 entries of 408 bytes make 816. The
  // four printer-wide entries are not copied to the user's key.
  EXPECT_EQ(Dword(UserValue("JwWMarkCount")), 2u);
  EXPECT_EQ(UserValue("JwWMarkData").size(), 816u);

  // The suppression is not lifted for this store, yet its SaveList calls below do write. It holds
  // back the save made during a load, not one that is asked for.
  CWMarkLinkFromToReg reloaded(&pd, nullptr, nullptr);
  ASSERT_TRUE(reloaded.LoadList());
  EXPECT_EQ(Names(reloaded), (std::vector<std::string>{"Confidential 1", "Confidential 2", "Draft", "Sample", "Mine"}))
      << "a user entry named like a printer-wide one (in another case) is dropped";
  EXPECT_EQ(reloaded.IsUserEntry(u"mine"), 1);
  EXPECT_EQ(reloaded.IsUserEntry(u"Draft"), 0);
  EXPECT_EQ(reloaded.GetEntryByName(u"MINE")->nSize, 72);

  // With no user entry left but a per-user count, the per-user values are rewritten empty
  // and the printer-wide values still stay.
  ASSERT_TRUE(reloaded.RemoveAt(4));
  ASSERT_TRUE(reloaded.SaveList());
  EXPECT_EQ(Dword(UserValue("JwWMarkCount")), 0u);
  EXPECT_EQ(Stored(u"JwWMarkData"), printerWide);
  // Now the per-user count is 0: a save rewrites the printer-wide list.
  ASSERT_TRUE(reloaded.RemoveAt(0));
  ASSERT_TRUE(reloaded.SaveList());
  EXPECT_EQ(Dword(Stored(u"JwWMarkCount")), 3u);
  EXPECT_EQ(Stored(u"JwWMarkData").size(), 3u * 408);
}

// A printer list of an older, shorter entry layout does not change how the user's own
// entries, always written 408 bytes long, are read back.
TEST_F(WatermarkListTest, UserEntriesSurviveASaveBesideShortPrinterEntries) {
  const std::vector<uint8_t> two = Bytes({Entry(u"Alpha", "Arial", 0, 1870), Entry(u"Beta", "Arial", 0, 1870)});
  constexpr size_t kShortEntry = 300;  // printer-wide entries of the older layout
  constexpr size_t kEntry = sizeof(WatermarkRecord);
  // The first 300 bytes of both entries are joined into 600 bytes. With a count of 2, that makes
  // the loader see 600 / 2 = 300 bytes per entry.
  std::vector<uint8_t> shortEntries(two.begin(), two.begin() + kShortEntry);
  shortEntries.insert(shortEntries.end(), two.begin() + kEntry, two.begin() + kEntry + kShortEntry);
  PutStoredList(shortEntries, 2);

  CWMarkLinkFromToReg store(&pd, nullptr, nullptr);
  ASSERT_TRUE(store.LoadList());
  WatermarkRecord mine = Entry(u"Mine", "Arial", 0, 1870);
  WatermarkRecord ours = Entry(u"Ours", "Arial", 0, 1870);
  // The last custom colour marks whether a user entry came back whole. Read in steps of 300 bytes,
  // the second user entry would be taken from byte 300 instead of 408.
  mine.acrCustom[15] = ours.acrCustom[15] = 0x123456;
  ASSERT_NE(store.AddEntry(&mine, 1), nullptr);
  ASSERT_NE(store.AddEntry(&ours, 1), nullptr);
  ASSERT_TRUE(store.SaveList());
  EXPECT_EQ(Stored(u"JwWMarkData"), shortEntries) << "the printer-wide list is left as it is";

  CWMarkLinkFromToReg reloaded(&pd, nullptr, nullptr);
  ASSERT_TRUE(reloaded.LoadList());
  EXPECT_EQ(Names(reloaded), (std::vector<std::string>{"Alpha", "Beta", "Mine", "Ours"}));
  for (const char16_t* name : {u"Mine", u"Ours"}) {
    ASSERT_NE(reloaded.GetEntryByName(name), nullptr);
    EXPECT_EQ(reloaded.IsUserEntry(name), 1);
    EXPECT_EQ(reloaded.GetEntryByName(name)->acrCustom[15], 0x123456u) << "the whole entry is read";
  }
}

TEST_F(WatermarkListTest, AFailedWriteFailsTheSave) {
  CWMarkLinkFromToReg store(&pd, nullptr, nullptr);
  store.SetSaveSuppressed(false);
  // Printer writes fail from before the load, so the save made during LoadList fails too. The load
  // still succeeds, because the list in memory does not depend on it.
  pd.failPrinterWrites = true;
  ASSERT_TRUE(store.LoadList()) << "the list itself loads";
  EXPECT_FALSE(store.SaveList());
  EXPECT_TRUE(Stored(u"JwPredefWMarkReverse").empty()) << "no marker after a failed save";
  pd.failPrinterWrites = false;

  WatermarkRecord mine = Entry(u"Mine", "Arial", 0, 1870);
  // With a user entry in the list, SaveList writes to the user's key. Printer writes work again by
  // now, so the failure below comes from failUserWrites alone.
  store.AddEntry(&mine, 1);
  pd.failUserWrites = true;
  std::string debug;
  platform::SetDebugOutputSink([&](const std::string& line) { debug += line; });
  EXPECT_FALSE(store.SaveList());
  // The sink refers to the local string, so it has to be removed before the test ends. The check
  // before it is an EXPECT, not an ASSERT, so that this line is reached even when the check fails.
  platform::SetDebugOutputSink(nullptr);
  EXPECT_EQ(debug, "CWMarkLinkFromToReg::SaveUserList: the per-user entries could not be written\n");
  pd.failUserWrites = false;
  // The failed save left the entries in the list, so repeating it is enough once writes work
  // again.
  EXPECT_TRUE(store.SaveList());
}

TEST_F(WatermarkListTest, EditingTheList) {
  CWMarkLinkFromToReg store(&pd, nullptr, nullptr);
  WatermarkRecord blank = {};
  // Entries can be added only after LoadList has created the list. LoadDefaultList is refused for
  // the same reason and does not create one itself.
  EXPECT_EQ(store.AddEntry(&blank, 0), nullptr) << "no list before the first load";
  EXPECT_FALSE(store.LoadDefaultList());
  ASSERT_TRUE(store.LoadList());
  ASSERT_NE(store.AddEntry(&blank, 0), nullptr);
  EXPECT_EQ(store.FindByName(u""), nullptr) << "an empty text matches nothing, not even an empty name";
  EXPECT_EQ(store.FindByName(u"confidential 2"), store.GetAt(1));
  // The four built-in entries and the blank one take indexes 0 to 4, so 5 is the first one past
  // the end. A refused removal leaves the count at 5.
  for (int bad : {-1, 5, 6}) EXPECT_FALSE(store.RemoveAt(bad)) << bad;
  EXPECT_EQ(store.GetCount(), 5);

  CObjArray<WatermarkRecord> records;
  // The array collects pointers to records that belong to the store. Without this, it would count
  // them as its own and release them along with itself.
  records.SetOwnsItems(false);
  store.CollectEntries(&records);
  ASSERT_EQ(records.GetCount(), 5);
  EXPECT_EQ(records.GetAt(2), &store.GetAt(2)->record) << "the list's own records";

  ASSERT_TRUE(store.RemoveAt(0));
  EXPECT_EQ(WatermarkNarrow(store.GetAt(0)->record.szName), "Confidential 2");
  // The built-in entries are appended, not put in place of the list: 5 entries less the removed
  // one leave 4, and 4 more make 8, with names now occurring twice.
  ASSERT_TRUE(store.LoadDefaultList());
  EXPECT_EQ(store.GetCount(), 8);
  // Clearing returns the store to its state before the first load, so AddEntry is refused again
  // until a list is loaded.
  store.ClearList();
  EXPECT_EQ(store.GetCount(), 0);
  EXPECT_EQ(store.GetAt(0), nullptr);
  EXPECT_EQ(store.AddEntry(&blank, 0), nullptr);
}

TEST_F(WatermarkListTest, FacesThatAreNotInstalledBecomeTheDefaultFace) {
  // The two entries differ only in name and face, so the repair has to depend on whether the face
  // is installed. "Liberation Sans" is expected among the fonts of the test machine.
  PutStoredList(Bytes({Entry(u"Gone", "No Such Face", 0x4D4D4D, 1906),
                       Entry(u"Kept", "Liberation Sans", 0x4D4D4D, 1906)}),
                2);
  WatermarkRecord user = Entry(u"Own", "No Such Face", 0x4D4D4D, 1906);
  DWORD one = 1;
  // The user entry is written straight to the user's values, without a store, so its missing face
  // reaches the loader unchanged.
  ASSERT_TRUE(pd.SetUserValue("JwWMarkData", &user, REG_BINARY, sizeof(user)));
  ASSERT_TRUE(pd.SetUserValue("JwWMarkCount", &one, REG_DWORD, sizeof(one)));

  CWMarkLinkFromToReg store(&pd, nullptr, nullptr);
  ASSERT_TRUE(store.LoadList());
  EXPECT_GT(store.GetFontNameCount(), 0);
  EXPECT_STREQ(store.GetEntryByName(u"Gone")->szFace, "Arial");
  EXPECT_STREQ(store.GetEntryByName(u"Kept")->szFace, "Liberation Sans");
  EXPECT_STREQ(store.GetEntryByName(u"Own")->szFace, "No Such Face") << "a per-user entry keeps its face";
}

// Colour repairs by model and colour mode: the entry's colour and id before and after.
TEST_F(WatermarkListTest, ColoursFollowTheModelAndTheColourMode) {
  struct Case {
    bool colorModel;
    uint16_t colorMode;  // driver settings, low three bits of the u16 at 408
    COLORREF color;
    uint32_t colorId;
    const char16_t* colorName;
    COLORREF expectColor;
    uint32_t expectId;
    const char* expectName;
  };
  // A COLORREF holds red in its lowest byte, so 0x0000FF is red. Mode 2 stands for grey output and
  // mode 0 for colour; on the monochrome model, an entry that is already black or a known grey is
  // kept.
  const Case cases[] = {
      {true, 2, 0x0000FF, 1872, u"", 0x4D4D4D, 1906, "Gray 70%"},   // red on a colour model printing grey
      {true, 2, 0x000000, 1870, u"", 0x4D4D4D, 1906, "Gray 70%"},   // black becomes grey too
      {true, 0, 0x808080, 1904, u"", 0x000000, 1870, "Black"},      // grey becomes black in colour
      {true, 0, 0x0000FF, 1872, u"", 0x0000FF, 1872, "Red"},        // colour stays in colour
      {false, 0, 0x0000FF, 1872, u"", 0x4D4D4D, 1906, "Gray 70%"},  // a monochrome model cannot print red
      {false, 0, 0x000000, 1870, u"", 0x000000, 1870, "Black"},     // ... but black stays black
      {false, 0, 0x999999, 7777, u"Gray 40%", 0x999999, 1903, "Gray 40%"},  // id from the name
      {false, 0, 0x999999, 7777, u"Mauve", 0x4D4D4D, 1906, "Gray 70%"},     // neither: the default
  };
  for (const Case& c : cases) {
    // pd is shared by the cases, so the model kind has to be set for each one. The settings record
    // is new in each round, and the stored list overwrites the previous one.
    pd.SetColorModel(c.colorModel);
    DriverSettingsRecord settings = {};
    WriteField(&settings, SETTINGS_FIELD(ColorMode), c.colorMode);
    WatermarkRecord entry = Entry(u"One", "Arial", c.color, c.colorId);
    std::u16string name(c.colorName);
    // For cases with an empty name this copies nothing and the field stays zero, so the name
    // expected after the load must have been filled in by the store.
    std::copy(name.begin(), name.end(), entry.szColorName);
    PutStoredList(Bytes({entry}), 1);
    // The settings are passed as a pointer, and the colour mode is written before the load because
    // the repairs happen while loading.
    CWMarkLinkFromToReg store(&pd, &settings, nullptr);
    ASSERT_TRUE(store.LoadList());
    const WatermarkRecord& r = store.GetAt(0)->record;
    EXPECT_EQ(r.crColor, c.expectColor) << c.colorModel << "/" << c.colorMode << "/" << c.colorId;
    EXPECT_EQ(r.dwColorId, c.expectId) << c.colorModel << "/" << c.colorMode << "/" << c.colorId;
    EXPECT_EQ(WatermarkNarrow(r.szColorName, 38), c.expectName) << c.colorId;
  }
}

TEST_F(WatermarkListTest, ColourOutputTest) {
  // The steps build on each other: each changes one or two fields and leaves the rest, so they
  // cannot be reordered. No list is loaded, since IsColorOutput needs only the model, setup and
  // settings records, which it reads at each call.
  DriverSettingsRecord settings = {};
  CWMarkLinkFromToReg store(&pd, &settings, nullptr);
  EXPECT_FALSE(store.IsColorOutput()) << "monochrome model";
  pd.SetColorModel(true);
  EXPECT_TRUE(store.IsColorOutput());
  // The monochrome option is tested with both parts in place, bit 22 in the model's FlagsC and
  // 0x400 in the setup flags. FlagsC stays set for the rest of the test.
  WriteField(pd.model.data(), modelrec::Model::FlagsC, 1u << 22);
  WriteField(&pd.setup, SetupField::Flags, 0x400);
  EXPECT_FALSE(store.IsColorOutput()) << "the monochrome option is set";
  // Clearing the option first makes sure that the next false comes from UiFlags and not from this
  // bit.
  WriteField(&pd.setup, SetupField::Flags, 0);
  WriteField(&pd.setup, SetupField::UiFlags, 0x80);
  EXPECT_FALSE(store.IsColorOutput()) << "black and white forced";
  WriteField(&settings, kSettingsColourLockLifted, 1);
  EXPECT_TRUE(store.IsColorOutput()) << "... unless the lock is lifted for the document";
  // Mode 3 alone still counts as colour. The step after it adds 0x40, which is bit 6, and only the
  // two together turn colour off.
  WriteField(&settings, SETTINGS_FIELD(ColorMode), 3);
  EXPECT_TRUE(store.IsColorOutput());
  WriteField(&settings, SETTINGS_FIELD(ColorFlags), 0x40);
  EXPECT_FALSE(store.IsColorOutput()) << "colour mode 3 with bit 6";
}

// Stored values that do not hold what their count says: the load never reads past the
// bytes stored and takes only whole per-user entries.
TEST_F(WatermarkListTest, StoredValuesThatDoNotAddUp) {
  const WatermarkRecord a = Entry(u"Alpha", "Arial", 0, 1870);
  const WatermarkRecord b = Entry(u"Beta", "Arial", 0, 1870);
  std::vector<uint8_t> two = Bytes({a, b});
  // two entries of 300 bytes each (an older, shorter layout)
  std::vector<uint8_t> shortEntries(600);
  std::copy(two.begin(), two.begin() + 300, shortEntries.begin());
  // The second entry is taken from byte 408 of the full list, 300 bytes up to 708, and placed at
  // byte 300 of the short one.
  std::copy(two.begin() + 408, two.begin() + 708, shortEntries.begin() + 300);
  // The fill value stays in the 12 bytes after each 408-byte entry, where it stands for fields of
  // a longer layout that must not reach the loaded record.
  std::vector<uint8_t> longEntries(840, 0xEE);  // two entries of 420 bytes each
  std::copy(two.begin(), two.begin() + 408, longEntries.begin());
  std::copy(two.begin() + 408, two.end(), longEntries.begin() + 420);

  struct Case {
    const char* what;
    std::vector<uint8_t> data;
    DWORD count;
    std::vector<uint8_t> user;
    DWORD userCount;
    std::vector<std::string> names;
  };
  const std::vector<std::string> builtIn = {"Confidential 1", "Confidential 2", "Draft", "Sample"};
  // This holds a single entry named "Gamma", 408 bytes. One case stores it with a count of 5 and
  // gets one entry; another cuts it to 407 bytes and gets none.
  const std::vector<uint8_t> userBeta = Bytes({Entry(u"Gamma", "Arial", 0, 1870)});
  // Per-user entries are always stored 408 bytes long, whatever the printer-wide length.
  const std::vector<uint8_t> userTwo = Bytes({Entry(u"Gamma", "Arial", 0, 1870), Entry(u"Delta", "Arial", 0, 1870)});
  // The printer-wide entry length is the data size divided by the count. For 816 bytes and a count
  // of 3 it is 272, so entries two and three start at bytes 272 and 544, where the text is zero,
  // and get empty names. For 3 bytes and a count of 4 it is 0, and the built-in list is used.
  const Case cases[] = {
      {"count 0", two, 0, {}, 0, builtIn},
      {"no data", {}, 2, {}, 0, builtIn},
      {"more entries than bytes", {1, 2, 3}, 4, {}, 0, builtIn},
      {"count past the data", two, 3, {}, 0, {"Alpha", "", ""}},  // entry length 272
      {"short entries", shortEntries, 2, {}, 0, {"Alpha", "Beta"}},
      {"long entries", longEntries, 2, {}, 0, {"Alpha", "Beta"}},
      {"user count past the user data", two, 2, userBeta, 5, {"Alpha", "Beta", "Gamma"}},
      {"user data shorter than an entry", two, 2, std::vector<uint8_t>(userBeta.begin(), userBeta.begin() + 407), 1,
       {"Alpha", "Beta"}},
      {"user entries beside short printer entries", shortEntries, 2, userTwo, 2, {"Alpha", "Beta", "Gamma", "Delta"}},
      {"user entries beside long printer entries", longEntries, 2, userTwo, 2, {"Alpha", "Beta", "Gamma", "Delta"}},
  };
  for (const Case& c : cases) {
    // Values from the previous case are still stored, so they are removed first; otherwise the "no
    // data" case would find old bytes. The printer-wide count needs no deletion because it is
    // written in each round.
    DeletePrinterDataW(pd.GetAdminPrinterHandle(), const_cast<WCHAR*>(u"JwWMarkData"));
    pd.DeleteUserValue("JwWMarkData");
    pd.DeleteUserValue("JwWMarkCount");
    if (!c.data.empty()) PutPrinterValue("JwWMarkData", REG_BINARY, c.data.data(), static_cast<uint32_t>(c.data.size()));
    PutPrinterValue("JwWMarkCount", REG_DWORD, &c.count, sizeof(c.count));
    if (!c.user.empty()) {
      ASSERT_TRUE(pd.SetUserValue("JwWMarkData", c.user.data(), REG_BINARY, static_cast<uint32_t>(c.user.size())));
      ASSERT_TRUE(pd.SetUserValue("JwWMarkCount", &c.userCount, REG_DWORD, sizeof(c.userCount)));
    }
    // Saving stays suppressed, so a case that falls back to the built-in list does not store it
    // and cannot affect the cases after it.
    CWMarkLinkFromToReg store(&pd, nullptr, nullptr);
    ASSERT_TRUE(store.LoadList()) << c.what;
    EXPECT_EQ(Names(store), c.names) << c.what;
    for (int i = 0; WatermarkListNode* n = store.GetAt(i); ++i)
      EXPECT_NE(n->record.acrCustom[15], 0xEEEEEEEEu) << c.what << ": bytes past 408 are cut";
  }
}

}  // namespace
