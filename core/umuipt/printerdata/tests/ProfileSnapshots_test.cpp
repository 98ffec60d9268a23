// Application profile bindings (the match against the running process, the bound snapshot
// laid over the default, the stored output bin), the default-DEVMODE snapshot upgrade, the
// driver bitmap removal and the settings dump.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "DevModeFixtures.h"
#include "fsmain/DriverSettingsLayout.h"
#include "printerdata/DevModeLayout.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/ModulePrivateRecordsLayout.h"
#include "printerdata/ProfileRecordsLayout.h"
#include "printerdata/SetupDataLayout.h"
#include "platform/settings.h"
#include "platform/ui.h"
#include "zotest.h"

namespace {

using dmfix::DevModeData;
using dmfix::Record;

// The sum of the two sizes the upgrade test checks: dmSize 220 plus dmDriverExtra 9216 gives 9436.
// A change to either part has to change this total too.
constexpr uint32_t kSnapshotTotal = 9436;

// Copies the public part and the private part behind it as one run, taking both lengths from the
// head. The head must therefore be true: a dmDriverExtra larger than the block would read past its
// end.
std::vector<uint8_t> SnapshotBytes(const DEVMODEW* dm) {
  const auto* p = reinterpret_cast<const uint8_t*>(dm);
  return std::vector<uint8_t>(p, p + dm->dmSize + dm->dmDriverExtra);
}

// Returns a pointer into the buffer passed in, so writing through it changes the snapshot itself,
// and growing a vector behind that buffer leaves the pointer dangling. Null means the chain holds
// no record with this id and sub-id, which the tests use to show that a record was dropped.
DevmodePrivateRecord* SnapshotRecordIn(void* dm, uint16_t id, uint16_t subId) {
  return FindPrivateRecord(PrivatePartOfW(static_cast<DEVMODEW*>(dm)), id, subId).record;
}

// Files written and read through the platform's file calls, by Windows path.
bool WriteWindowsFile(const std::string& path, const std::string& text) {
  HANDLE f = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (f == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const bool ok = WriteFile(f, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  CloseHandle(f);
  return ok;
}

// A file that cannot be opened reads as "<missing>" and an empty one as "", so a comparison tells
// the two apart. The loop ends when ReadFile fails or succeeds with 0 bytes, which is how end of
// file shows.
std::string ReadSnapshotFile(const std::string& path) {
  HANDLE f = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (f == INVALID_HANDLE_VALUE) return "<missing>";
  std::string out;
  char chunk[4096];
  DWORD got = 0;
  while (ReadFile(f, chunk, sizeof chunk, &got, nullptr) && got) out.append(chunk, got);
  CloseHandle(f);
  return out;
}

// A byte of the settings record's data that the tests mark to see it carried over.
constexpr TypedField<uint8_t> kMarkedByte{offsetof(DriverSettingsFields, reserved1000)};

// Widens char by char, which gives correct UTF-16 for ASCII text only. The path it is used on is
// plain ASCII.
std::u16string SnapshotWide(const std::string& s) { return std::u16string(s.begin(), s.end()); }

// The DEVMODE stand-in with setup data of our own (bindings switch) and a second module
// record: a watermark record (20000, 0) of an older version holding the value 1 at 152.
class ProfileData : public DevModeData {
 public:
  // Turns profile bindings on before Initialize runs; a test that wants them off clears the flags
  // between construction and Bind. The body may use setup although it is declared last, because
  // members are initialised before a constructor body runs.
  ProfileData() { SetFieldAt<uint32_t>(setup.data(), SetupField::UiFlags, SetupUiFlag::AssociateProfiles); }
  SetupData* GetSetupData() override { return reinterpret_cast<SetupData*>(setup.data()); }
  // The base class builds its blocks first, and the record is added only when the lookup fails, so
  // a second call does not add it twice. The add stands between the two SetPrivateRecordsEditable
  // calls, and editing is switched off again straight after it.
  bool PrepareModulePrivateBlocks() override {
    if (!DevModeData::PrepareModulePrivateBlocks()) return false;
    if (!FindDevModeRecord(20000, 0)) {
      std::vector<uint8_t> r = Record(watermarkblock::kId, 0, 300, watermarkblock::kSize);
      WriteField(r.data(), watermarkblock::EntryIndex, 1);
      SetPrivateRecordsEditable(true);
      AddDevModeRecord(reinterpret_cast<DevmodePrivateRecord*>(r.data()));
      SetPrivateRecordsEditable(false);
    }
    return true;
  }
  // Answers a size query and a fetch alike: with a null array or room for fewer than two ids it
  // writes no id and only reports the count 2. An id holds the record id in its upper 16 bits, so
  // record 20000 becomes 20000 * 65536 = 1310720000.
  bool GetClaimedRecordIds(uint32_t* ids, uint32_t* count) override {
    if (ids && *count >= 2) {
      ids[0] = 1u << 16;
      ids[1] = 20000u << 16;
    }
    *count = 2;
    return true;
  }
  std::vector<uint8_t> setup = std::vector<uint8_t>(4176, 0);
};

// Builds one entry of the binding list. The entry starts as zeros and the copies leave out the
// terminator, so a name ends at the first untouched zero and must be shorter than its field; no
// length is checked here. An empty app copies nothing and leaves an empty name, which matches
// every process.
std::vector<uint8_t> Binding(const char* profile, const char* app, uint32_t number, uint32_t flags) {
  std::vector<uint8_t> b(profilebinding::kSize, 0);
  std::memcpy(FieldBytes(b.data(), profilebinding::ProfileName), profile, std::strlen(profile));
  std::memcpy(FieldBytes(b.data(), profilebinding::AppFile), app, std::strlen(app));
  WriteField(b.data(), profilebinding::Number, number);
  WriteField(b.data(), profilebinding::Flags, flags);
  return b;
}

// The file name of this test program, lower-cased, as the binding list names applications.
std::string OwnFileName() {
  char path[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string name = path;
  // With no separator in the path, find_last_of gives npos, and npos + 1 wraps to 0, so the whole
  // string is kept.
  name = name.substr(name.find_last_of("\\/") + 1);
  // The result is in upper case. A binding made from it matches only because the stored name is
  // lower-cased before it is searched for in the process path.
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return name;
}

// Gives each test a new machine with one driver, one port and the printer "Office". The static
// helpers open a CPrinterData of their own for each call, so what a test stores reaches the object
// under test through the printer's stored data and not through shared memory.
class ProfileTest : public ::testing::Test {
 protected:
  // The order matters: dir must exist before any admin command runs, and add-printer names both
  // the driver and the port, so these are set up first. A fatal failure in here keeps the test
  // body from running.
  void SetUp() override {
    dir = zotest::FreshMachine();
    InstallDriver("Zembria Orlo Test", "orlo");
    Admin({"add-port", "OUT:", "file", "C:\\out\\job.prn"});
    Admin({"add-printer", "Office", "--driver", "Zembria Orlo Test", "--port", "OUT:", "--data-file",
           std::string(ZO_SAMPLE_MODELS_DIR) + "/M420DN.MDX"});
    platform::SetSystemLangId(0x409);
  }
  // Each driver needs a folder of its own: copy_file without options reports an error when the
  // target already exists, so a second install into the same folder would throw.
  void InstallDriver(const std::string& name, const std::string& folder) {
    std::string files = dir + "/" + folder;
    std::filesystem::create_directories(files);
    std::filesystem::copy_file(zotest::DriverBuildDir() + "/VZUUQX64.dll", files + "/VZUUQX64.dll");
    std::ofstream(files + "/VZUCQX64.dll") << "placeholder";
    Admin({"install-driver", files, "--name", name});
  }
  // ASSERT_EQ returns from this helper only, so after a failed command the caller still goes on to
  // its next line, with the test already marked as failed.
  void Admin(std::vector<std::string> args) {
    zotest::Result r = zotest::RunZoadmin(dir, args);
    ASSERT_EQ(r.code, 0) << args[0] << ": " << r.err;
  }
  static void Bind(CPrinterData& pd, const WCHAR* name = u"Office") {
    ASSERT_TRUE(pd.Initialize(nullptr, name, kEnvironmentX64, true, true, nullptr));
  }
  static void Put(const char* name, const std::vector<uint8_t>& data) {
    CPrinterData pd;
    Bind(pd);
    ASSERT_TRUE(pd.SetPrinterDataValue(name, REG_BINARY, data.data(), static_cast<uint32_t>(data.size())));
  }
  static void PutCount(uint32_t count) {
    CPrinterData pd;
    Bind(pd);
    ASSERT_TRUE(pd.SetPrinterDataValue("QvProfileAppCount", REG_DWORD, &count, 4));
  }
  // Asks for the size first, then fetches. The size starts at 0, so a query that leaves it alone
  // gives an empty vector, and so does a failed fetch; callers see a missing value as size 0.
  static std::vector<uint8_t> Get(const char* name) {
    CPrinterData pd;
    Bind(pd);
    uint32_t size = 0;
    pd.GetPrinterDataValue(name, nullptr, &size);
    std::vector<uint8_t> out(size);
    if (size && !pd.GetPrinterDataValue(name, out.data(), &size)) out.clear();
    return out;
  }
  // Stores the entries back to back in one value and the count in another. The count is not
  // derived from the list, so a test can make the two disagree, such as a count of 4 over a single
  // entry.
  static void PutBindings(const std::vector<std::vector<uint8_t>>& entries, uint32_t count) {
    std::vector<uint8_t> list;
    for (const auto& e : entries) list.insert(list.end(), e.begin(), e.end());
    Put("QvProfileAppData", list);
    PutCount(count);
  }
  // A profile snapshot: the default DEVMODE with 7 copies, the output bin stored as 1007, the
  // print-size item as 1002, and without the watermark record.
  static std::vector<uint8_t> Snapshot() {
    // A plain DevModeData is used here, not ProfileData, since the latter would add the watermark
    // record that the snapshot has to lack.
    DevModeData pd;
    Bind(pd);
    std::vector<uint8_t> s = SnapshotBytes(pd.CreateDefaultDevMode());
    auto* dm = reinterpret_cast<DEVMODEW*>(s.data());
    dm->dmCopies = 7;
    DevmodePrivateRecord* settings = SnapshotRecordIn(dm, 1, 0);
    // Both items are stored with 1000 added: 1007 means the bin whose value is 7, which must be
    // looked up among the model's bins, while 1002 comes back simply as 2.
    WriteField(settings, SETTINGS_FIELD(OutputBin), 1007);
    WriteField(settings, SETTINGS_FIELD(PrintSizeIndex), 1002);
    WriteField(settings, kMarkedByte, 0x5A);
    return s;
  }

  std::string dir;
};

TEST_F(ProfileTest, MatchingBindingLoadsItsSnapshotOverTheDefault) {
  // The first entry names another program and the third, with its empty name, would match any
  // process. Getting number 5 therefore shows that the list is searched in order and that the
  // first match wins. Number 5 also selects the snapshot, as the four digits in "QVP_0005".
  PutBindings({Binding("Letters", "winword.exe", 3, 0), Binding("Travel", OwnFileName().c_str(), 5, 1),
               Binding("Later", "", 6, 0)},
              3);
  Put("QVP_0005_Default DevMode", Snapshot());

  ProfileData pd;
  Bind(pd);
  DEVMODEW* dm = pd.GetDevMode();
  ASSERT_NE(dm, nullptr);
  EXPECT_TRUE(pd.IsBoundToProfile());
  EXPECT_EQ(pd.GetBoundProfileNumber(), 5u);
  EXPECT_STREQ(pd.GetBoundProfileName(), "Travel");
  const uint32_t ui = FieldAt<uint32_t>(pd.setup.data(), SetupField::UiFlags);
  EXPECT_TRUE(ui & SetupUiFlag::ProfileBound) << "the binding's flag bit reaches the setup data";
  EXPECT_TRUE(ui & SetupUiFlag::DevModeLoaded);

  // The total is the same 9436 bytes as for an upgraded snapshot without a watermark record, so an
  // extra record does not make the DEVMODE longer.
  EXPECT_EQ(pd.GetDevModeSize(), static_cast<int>(kSnapshotTotal));
  EXPECT_EQ(dm->dmCopies, 7);
  DevmodePrivateRecord* settings = SnapshotRecordIn(dm, 1, 0);
  ASSERT_NE(settings, nullptr);
  EXPECT_EQ(ReadField(settings, kMarkedByte), 0x5A) << "the snapshot's record contents";
  EXPECT_EQ(ReadField(settings, SETTINGS_FIELD(PrintSizeIndex)), 2);
  EXPECT_STREQ(FieldText(settings, kSettingsBoundProfileName), "Travel");
  // The sample model has no output bin of value 7: item 0.
  EXPECT_EQ(ReadField(settings, SETTINGS_FIELD(OutputBin)), 0);
  DevmodePrivateRecord* watermark = SnapshotRecordIn(dm, watermarkblock::kId, 0);
  ASSERT_NE(watermark, nullptr) << "a record the snapshot lacks comes from the default";
  // The default supplies this record with version 300 and value 1, as ProfileData made it. Reading
  // 2 shows that records taken from the default also go through their module's conversion.
  EXPECT_EQ(ReadField(watermark, watermarkblock::EntryIndex), 2) << "older watermark value reversed";
}

// Profile 5 has a stored snapshot with 7 copies throughout, and every entry carries number 5. If a
// binding were wrongly taken, its snapshot would load and dmCopies would read 7, so each case
// tests one reason for not matching.
TEST_F(ProfileTest, NoBindingLeavesTheStoredDevMode) {
  Put("QVP_0005_Default DevMode", Snapshot());
  struct Case {
    const char* what;
    std::vector<std::vector<uint8_t>> entries;
    uint32_t count;
    bool bindingsOn;
  };
  const Case cases[] = {
      {"bindings off", {Binding("Travel", OwnFileName().c_str(), 5, 1)}, 1, false},
      {"other application", {Binding("Letters", "winword.exe", 5, 0)}, 1, true},
      {"count 0", {Binding("Travel", OwnFileName().c_str(), 5, 1)}, 0, true},
      // Entries the count names but the value does not hold are never read as empty names
      // (which would match every process).
      {"count past the value", {Binding("Letters", "winword.exe", 5, 0)}, 4, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PutBindings(c.entries, c.count);
    ProfileData pd;
    // This has to happen before Bind, because the constructor has already switched the bindings
    // on.
    if (!c.bindingsOn) SetFieldAt<uint32_t>(pd.setup.data(), SetupField::UiFlags, 0);
    Bind(pd);
    DEVMODEW* dm = pd.GetDevMode();
    ASSERT_NE(dm, nullptr);
    EXPECT_FALSE(pd.IsBoundToProfile());
    EXPECT_NE(dm->dmCopies, 7);
    EXPECT_FALSE(FieldAt<uint32_t>(pd.setup.data(), SetupField::UiFlags) & SetupUiFlag::ProfileBound);
  }
}

TEST_F(ProfileTest, MatchIsASubstringOfTheLowerCasedPath) {
  PutBindings({Binding("Mixed", "DATALAYER", 2, 0), Binding("Any", "", 3, 1)}, 2);
  ProfileData pd;
  Bind(pd);
  char path[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string lower = path;
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  // The test relies on its own program path containing "datalayer". Without this check, a renamed
  // test program would fall through to the empty second entry and fail on the number 2 with no
  // hint of the cause.
  ASSERT_NE(lower.find("datalayer"), std::string::npos);
  EXPECT_TRUE(pd.FindAppBinding(lower.c_str()));
  EXPECT_EQ(pd.GetBoundProfileNumber(), 2u) << "first entry, upper-case name lower-cased";
  // This path does not contain "datalayer", so the search goes on to the second entry. The call
  // also shows that a new search replaces the earlier result: the number goes from 2 to 3, and the
  // flag value 1 of the second entry reaches the setup data.
  EXPECT_TRUE(pd.FindAppBinding("c:\\tools\\other.exe"));
  EXPECT_EQ(pd.GetBoundProfileNumber(), 3u) << "an empty name matches every process";
  EXPECT_TRUE(FieldAt<uint32_t>(pd.setup.data(), SetupField::UiFlags) & SetupUiFlag::ProfileBound);
}

// Output-bin and bin-set records of our own, over a DEVMODE buffer with a settings record.
class BinData : public CPrinterData {
 public:
  // Serves two capability lists, bins under category 6 and bin sets under category 8; other
  // categories are empty. An item number is the index into its list, so records must be pushed in
  // item order, and an item past the end gives null.
  int CountCapabilities(uint16_t category) override {
    return category == 6 ? static_cast<int>(bins.size()) : category == 8 ? static_cast<int>(sets.size()) : 0;
  }
  ModelCapabilityRecord* FindCapability(uint16_t category, uint16_t item) override {
    auto& list = category == 6 ? bins : sets;
    if ((category != 6 && category != 8) || item >= list.size()) return nullptr;
    return reinterpret_cast<ModelCapabilityRecord*>(list[item].data());
  }
  SetupData* GetSetupData() override { return reinterpret_cast<SetupData*>(setup.data()); }
  std::vector<std::vector<uint8_t>> bins, sets;
  std::vector<uint8_t> setup = std::vector<uint8_t>(4176, 0);
};

// The record starts as zeros and its head carries the same length as the vector, so the stated
// size and the real one agree.
std::vector<uint8_t> CapRecord(uint16_t category, uint16_t item, uint32_t length) {
  std::vector<uint8_t> r(length, 0);
  WriteField(r.data(), modelrec::Head::Category, category);
  WriteField(r.data(), modelrec::Head::Item, item);
  WriteField(r.data(), modelrec::Head::Length, length);
  WriteField(r.data(), modelrec::Head::Tag, kModelRecordTag);
  return r;
}

// Needs no machine or printer: BinData is never initialised and answers the capability and setup
// calls from its own vectors. The result depends on three things set below: the value of each bin,
// the set whose key matches the setup data, and the installed bits of that set.
TEST(ProfileOutputBin, StoredBinValueBecomesAnInstalledItem) {
  struct Case {
    uint16_t stored;
    uint32_t setKey;      // the setup data's key; the second bin set (key 9) installs bits 0b011
    uint16_t expectItem;
    bool cleared;
  };
  const Case cases[] = {
      {1007, 0, 2, false},     // set 0 installs items 0 and 2: the installed bin of value 7
      {1007, 9, 1, false},     // set 9 installs items 0 and 1: the first bin of value 7
      {1007, 5, 2, false},     // no set has the key: set 0
      {1003, 0, 0, false},     // value 3 is item 0 (an installed index 0 is not taken)
      {1009, 0, 0, true},      // no bin of value 9: item 0, finishing bits cleared
      {12, 0, 12, false},      // not a stored value: untouched
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    BinData pd;
    for (uint16_t i = 0; i < 3; ++i) {
      pd.bins.push_back(CapRecord(modelrec::kCatOutputBin, i, modelrec::OutputBin::kSize));
      // Item 0 gets value 3 and items 1 and 2 both get value 7. Value 7 alone is thus ambiguous,
      // and the installed bits have to decide between the two items.
      WriteField(pd.bins.back().data(), modelrec::OutputBin::Value, i == 0 ? 3 : 7);
    }
    namespace OptionState = modelrec::OptionState;
    pd.sets.push_back(CapRecord(modelrec::kCatOptionState, 0, OptionState::kSize));
    WriteField(pd.sets[0].data(), OptionState::Key, 1);
    // Bit n stands for item n, so 0b101 installs items 0 and 2. For stored 1007 that leaves item
    // 2, while 0b011 in the other set leaves item 1.
    WriteField(pd.sets[0].data(), OptionState::OutputBins, 0b101);
    pd.sets.push_back(CapRecord(modelrec::kCatOptionState, 1, OptionState::kSize));
    WriteField(pd.sets[1].data(), OptionState::Key, 9);
    WriteField(pd.sets[1].data(), OptionState::OutputBins, 0b011);
    // A setKey of 0 stands for the first set's key and is written as 1. Keys 9 and 5 are written
    // as they are; 9 finds the second set and 5 finds none.
    WriteField(pd.setup.data(), SetupField::InstalledOptions, c.setKey == 0 ? 1 : c.setKey);

    std::vector<uint8_t> dm(220, 0);
    std::vector<uint8_t> settings = Record(1, 0, 324, sizeof(DriverSettingsRecord));
    WriteField(settings.data(), SETTINGS_FIELD(OutputBin), c.stored);
    // All bits are set in these three fields beforehand, so any bit that the call clears shows up,
    // and so does one cleared in a case that should leave the fields alone.
    WriteField(settings.data(), SETTINGS_FIELD(SettingFlags), 0xFFFFFFFF);
    WriteField(settings.data(), SETTINGS_FIELD(Staple), 0xFFFF);
    WriteField(settings.data(), SETTINGS_FIELD(Punch), 0xFFFF);
    dm.insert(dm.end(), settings.begin(), settings.end());
    // The pointer is taken only after the insert, since growing the vector can move its buffer.
    auto* devmode = reinterpret_cast<DEVMODEW*>(dm.data());
    devmode->dmSize = 220;
    devmode->dmDriverExtra = sizeof(DriverSettingsRecord);
    pd.RestoreOutputBin(devmode);
    pd.FreeOutputBinTable();
    const uint8_t* s = dm.data() + 220;
    EXPECT_EQ(ReadField(s, SETTINGS_FIELD(OutputBin)), c.expectItem);
    // When no bin has the value, bits 3 and 10 of the flags are cleared, which leaves 0xFFFFFBF7.
    // Staple loses bit 9 (0xFDFF) and Punch loses bit 15 (0x7FFF); the other bits must survive.
    EXPECT_EQ(ReadField(s, SETTINGS_FIELD(SettingFlags)), c.cleared ? ~((1u << 3) | (1u << 10)) : 0xFFFFFFFF);
    EXPECT_EQ(ReadField(s, SETTINGS_FIELD(Staple)), c.cleared ? 0xFDFF : 0xFFFF);
    EXPECT_EQ(ReadField(s, SETTINGS_FIELD(Punch)), c.cleared ? 0x7FFF : 0xFFFF);
  }
}

TEST_F(ProfileTest, UpgradeRewritesOutdatedSnapshotsToTheCurrentLayout) {
  // An old profile snapshot: 4 copies, a settings record of an old version with a marked byte,
  // and a record the current layout lacks.
  std::vector<uint8_t> old(220, 0);
  auto* head = reinterpret_cast<DEVMODEW*>(old.data());
  head->dmSize = 220;
  head->dmCopies = 4;
  head->dmDriverVersion = 0x100;
  std::vector<uint8_t> settings = Record(1, 0, 300, sizeof(DriverSettingsRecord));
  settings[700] = 0x55;
  std::vector<uint8_t> gone = Record(77, 0, 300, 64);
  old.insert(old.end(), settings.begin(), settings.end());
  old.insert(old.end(), gone.begin(), gone.end());
  // The head is fetched again because the inserts may have moved the buffer, which leaves the
  // earlier pointer dangling. dmDriverExtra is a 16-bit field, so the private part must stay below
  // 65536 bytes.
  reinterpret_cast<DEVMODEW*>(old.data())->dmDriverExtra = static_cast<WORD>(old.size() - 220);
  Put("QVP_0001_Default DevMode", old);
  // The same bytes as profile 1, so only the profile number can explain why one is upgraded and
  // the other is not.
  Put("QVP_0025_Default DevMode", old);
  // All zeros, so even dmSize reads 0 and there are no settings to carry over. The upgrade still
  // has to turn it into a full snapshot of 9436 bytes.
  Put("QVP_0000_Default DevMode", std::vector<uint8_t>(9372, 0));

  {
    char w[MAX_PATH] = {};
    ASSERT_GT(GetWindowsDirectoryA(w, MAX_PATH), 0u);
    for (const char* leftover : {"JwInst32.dll", "Setup.ini"}) {
      // Both files are created read-only. DeleteFile refuses such a file on Windows, so the
      // removal of JwInst32.dll has to cope with the attribute and not just call delete.
      HANDLE f = CreateFileA((std::string(w) + "\\" + leftover).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                             FILE_ATTRIBUTE_READONLY, nullptr);
      ASSERT_NE(f, INVALID_HANDLE_VALUE);
      CloseHandle(f);
    }
  }

  DevModeData pd;
  Bind(pd);
  ASSERT_TRUE(pd.UpgradeDefaultDevModes(0));

  std::vector<uint8_t> upgraded = Get("QVP_0001_Default DevMode");
  ASSERT_EQ(upgraded.size(), kSnapshotTotal);
  auto* dm = reinterpret_cast<DEVMODEW*>(upgraded.data());
  EXPECT_EQ(dm->dmCopies, 4);
  EXPECT_EQ(dm->dmSize, 220);
  EXPECT_EQ(dm->dmDriverExtra, 9216);
  EXPECT_EQ(dm->dmDriverVersion, 0x103);
  DevmodePrivateRecord* s = SnapshotRecordIn(dm, 1, 0);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->dwLength, sizeof(DriverSettingsRecord)) << "the current record length";
  EXPECT_EQ(reinterpret_cast<uint8_t*>(s)[700], 0x55) << "the module converted its record";
  EXPECT_EQ(SnapshotRecordIn(dm, 77, 0), nullptr) << "a record of no current module is dropped";
  EXPECT_EQ(Get("QVP_0025_Default DevMode"), old) << "profiles past 24 are not touched";
  EXPECT_EQ(Get("QVP_0000_Default DevMode").size(), kSnapshotTotal);
  // The upgrade also writes an index value beside the snapshot. Its name, type and size must
  // describe the value just stored, so the size here is the new 9436 and not the old 9372.
  std::vector<uint8_t> index = Get("QVP_0000");
  ASSERT_EQ(index.size(), 268u);
  EXPECT_STREQ(reinterpret_cast<const char*>(index.data()), "Default DevMode");
  EXPECT_EQ(ReadField(index.data(), profileindex::Type), static_cast<uint32_t>(REG_BINARY));
  EXPECT_EQ(ReadField(index.data(), profileindex::Size), kSnapshotTotal);

  char w[MAX_PATH] = {};
  GetWindowsDirectoryA(w, MAX_PATH);
  EXPECT_EQ(GetFileAttributesA((std::string(w) + "\\JwInst32.dll").c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_NE(GetFileAttributesA((std::string(w) + "\\Setup.ini").c_str()), INVALID_FILE_ATTRIBUTES)
      << "a generic name is left alone";

  // Mode 0 with every snapshot of the current size rewrites nothing.
  Put("QVP_0001_Default DevMode", old);
  // Profile 1 holds its old bytes again while profile 0 keeps the upgraded 9436 bytes from the
  // first run. From this same state mode 0 leaves profile 1 as it is, and mode 2 brings it to the
  // current size.
  DevModeData again;
  Bind(again);
  ASSERT_TRUE(again.UpgradeDefaultDevModes(0));
  EXPECT_EQ(Get("QVP_0001_Default DevMode"), old);
  // Mode 2 rewrites every snapshot.
  DevModeData forced;
  Bind(forced);
  ASSERT_TRUE(forced.UpgradeDefaultDevModes(2));
  EXPECT_EQ(Get("QVP_0001_Default DevMode").size(), kSnapshotTotal);
}

// Mode 1 rebuilds the default into the DEVMODE in use, which stays the current one: what a
// sheet holds (the DEVMODE, its settings record) still leads to it and now reads the default.
// A default that cannot be built leaves the DEVMODE as it was.
TEST_F(ProfileTest, ModeOneRebuildsTheDefaultInTheDevModeInUse) {
  class ModelLost : public DevModeData {
   public:
    ~ModelLost() override {
      // The parked blocks belong to this class alone and are freed only when the object dies, so
      // they keep their addresses taken for the whole test.
      for (HGLOBAL block : parked) GlobalFree(block);
    }
    ModelRecord* GetModelInfo() override { return lost ? nullptr : DevModeData::GetModelInfo(); }
    // The heap hands a block just freed straight back to the next request of its size, which
    // would hide a DEVMODE freed and made anew: a block of that size is taken first.
    DEVMODEW* AllocDevMode(int size) override {
      // The order is what makes this work: the old block is freed first, the parked block can then
      // take its place, and only after that does the base class allocate. Parking before the free
      // would leave the old address open for reuse.
      FreeDevMode();
      parked.push_back(GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, static_cast<SIZE_T>(size)));
      return DevModeData::AllocDevMode(size);
    }
    bool lost = false;
    std::vector<HGLOBAL> parked;
  };
  DevModeData reference;
  Bind(reference);
  // The expected bytes come from a separate object, so they cannot be affected by what the test
  // does to the DEVMODE in use.
  const std::vector<uint8_t> defaults = SnapshotBytes(reference.CreateDefaultDevMode());

  ModelLost pd;
  Bind(pd);
  DEVMODEW* dm = pd.GetDevMode();
  ASSERT_NE(dm, nullptr);
  DriverSettingsRecord* settings = pd.GetDriverSettings();
  ASSERT_NE(settings, nullptr);
  // The 7 is a marker: it must be gone after the successful rebuild. Set again before the failing
  // one, it must still be there, which shows that nothing is overwritten before the build is known
  // to work.
  dm->dmCopies = 7;
  ASSERT_TRUE(pd.UpgradeDefaultDevModes(1));
  ASSERT_EQ(pd.CreateDefaultDevMode(), dm);
  EXPECT_EQ(pd.GetDriverSettings(), settings);
  EXPECT_EQ(SnapshotBytes(dm), defaults);

  dm->dmCopies = 7;
  pd.lost = true;
  EXPECT_FALSE(pd.UpgradeDefaultDevModes(1));
  ASSERT_EQ(pd.GetDevMode(), dm);
  EXPECT_EQ(dm->dmCopies, 7);
}

// The stored length, not the head, has to limit what is read. The first value claims 220 + 60000
// bytes but holds 300, so 80 private bytes are really there. The second claims a public part of
// 4000 bytes in a value of 100, so not even that part is complete.
TEST_F(ProfileTest, UpgradeSkipsSnapshotsWhoseHeadsLie) {
  std::vector<uint8_t> bad(300, 0);
  reinterpret_cast<DEVMODEW*>(bad.data())->dmSize = 220;
  reinterpret_cast<DEVMODEW*>(bad.data())->dmDriverExtra = 60000;  // far past the value
  Put("QVP_0002_Default DevMode", bad);
  std::vector<uint8_t> worse(100, 0);
  reinterpret_cast<DEVMODEW*>(worse.data())->dmSize = 4000;
  Put("QVP_0003_Default DevMode", worse);
  DevModeData pd;
  Bind(pd);
  ASSERT_TRUE(pd.UpgradeDefaultDevModes(2));
  EXPECT_EQ(Get("QVP_0002_Default DevMode").size(), kSnapshotTotal) << "cut to the bytes stored, then upgraded";
  EXPECT_EQ(Get("QVP_0003_Default DevMode"), worse) << "public part past the value: skipped";
}

TEST_F(ProfileTest, DriverBitmapsAreDeletedOnlyByTheirExactCode) {
  InstallDriver("Shortnm", "short");
  Admin({"add-printer", "Small", "--driver", "Shortnm", "--port", "OUT:", "--data-file",
         std::string(ZO_SAMPLE_MODELS_DIR) + "/M420DN.MDX"});
  CPrinterData pd;
  Bind(pd);
  char folder[kNameLength * 3] = {};
  // File names are appended to this directory without a separator, so the result is taken to end
  // in one.
  pd.ToNarrow(folder, pd.GetDriverDirectory(), false);
  // "Zembria Orlo Test": the code is "Orlo T".
  const std::vector<std::string> doomed = {"Orlo T1.bmp", "orlo tx.BMP"};
  // Each name misses the pattern in one way: no code at all, only part of the code, a longer
  // extension, another extension, and the code not at the start. The deleted names show that
  // letter case does not matter. The code itself is what follows the first eight characters of the
  // driver name, cut to six.
  const std::vector<std::string> kept = {"Other.bmp", "Orlo.bmp", "Orlo T1.bmpx", "Orlo T.txt", "XOrlo T.bmp"};
  for (const auto& name : doomed) ASSERT_NE(WriteWindowsFile(std::string(folder) + name, "x"), false);
  for (const auto& name : kept) ASSERT_NE(WriteWindowsFile(std::string(folder) + name, "x"), false);

  // The short-named driver goes first, while the bitmaps still exist; after the other call there
  // would be nothing left to show that it deletes nothing.
  CPrinterData small;
  Bind(small, u"Small");
  small.DeleteDriverBitmaps();  // eight characters or fewer: no code, nothing deleted
  for (const auto& name : doomed) EXPECT_NE(GetFileAttributesA((std::string(folder) + name).c_str()), INVALID_FILE_ATTRIBUTES);

  pd.DeleteDriverBitmaps();
  for (const auto& name : doomed)
    EXPECT_EQ(GetFileAttributesA((std::string(folder) + name).c_str()), INVALID_FILE_ATTRIBUTES) << name;
  for (const auto& name : kept)
    EXPECT_NE(GetFileAttributesA((std::string(folder) + name).c_str()), INVALID_FILE_ATTRIBUTES) << name;
}

TEST_F(ProfileTest, SettingsDumpWritesTheFormatWithoutSecrets) {
  const std::u16string key = u"System\\CurrentControlSet\\Control\\Print\\Printers\\Office\\PrinterDriverData\\Saved";
  HKEY k = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr),
            ERROR_SUCCESS);
  // Each byte differs, so the dump shows the byte order: the value is written as it lies in
  // memory, low byte first, giving 0D0C0B0A.
  const DWORD number = 0x0A0B0C0D;
  const char16_t expand[] = u"%T";
  const uint8_t secret[] = {'h', 'u', 'n', 't', 'e', 'r', '2'};
  std::vector<uint8_t> setup(4176, 0x11);
  // The password fields are filled with 0xAB and the rest with 0x11, so a leaked password byte
  // would appear in the hex as AB, which occurs nowhere else in the expected text.
  for (const SetupPasswordField& f : kSetupPasswordFields) std::memset(setup.data() + f.offset, 0xAB, f.width);
  RegSetValueExW(k, u"Count", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), 4);
  // sizeof counts the terminator, so three UTF-16 units are stored: 25 00, 54 00 and 00 00, which
  // the dump shows as 250054000000.
  RegSetValueExW(k, u"Path", 0, REG_EXPAND_SZ, reinterpret_cast<const BYTE*>(expand), sizeof expand);
  RegSetValueExW(k, u"IDTPassword", 0, REG_BINARY, secret, sizeof secret);
  RegSetValueExW(k, u"Setup", 0, REG_BINARY, setup.data(), static_cast<DWORD>(setup.size()));
  RegCloseKey(k);

  CPrinterData pd;
  Bind(pd);
  const std::string file = "C:\\dump.txt";
  ASSERT_TRUE(pd.DumpDriverSettings(HKEY_LOCAL_MACHINE, "Saved", 42, "Saved by test", file.c_str()));
  std::string text = ReadSnapshotFile(file);

  std::string expectSetup;
  // The expected hex is built from the same field table: bytes inside a password field become 00
  // and the others stay 11. The length does not change, so the fields behind a password keep their
  // offsets.
  for (size_t i = 0; i < setup.size(); ++i) {
    bool secretByte = false;
    for (const SetupPasswordField& f : kSetupPasswordFields)
      secretByte |= i >= f.offset && i < f.offset + static_cast<size_t>(f.width);
    expectSetup += secretByte ? "00" : "11";
  }
  const std::string header = "QVDriver\r\nSaved\r\n42\r\nSaved by test\r\n\f";
  ASSERT_EQ(text.substr(0, header.size()), header);
  std::istringstream lines(text.substr(header.size()));
  std::vector<std::string> got;
  for (std::string line; std::getline(lines, line);) {
    ASSERT_FALSE(line.empty() || line.back() != '\r') << "CR LF line ends";
    got.push_back(line.substr(0, line.size() - 1));
  }
  std::map<std::string, std::vector<std::string>> byName;
  for (size_t i = 0; i < got.size();) {
    const std::string name = got[i++];
    // A value takes three lines (name, type, hex), but the REG_EXPAND_SZ one has no type line and
    // takes two. Reading the wrong number here would make every later name fall on the wrong line.
    const bool typed = name != "Path";
    const size_t n = typed ? 2 : 1;
    ASSERT_LE(i + n, got.size()) << name;
    byName[name] = std::vector<std::string>(got.begin() + static_cast<std::ptrdiff_t>(i),
                                            got.begin() + static_cast<std::ptrdiff_t>(i + n));
    i += n;
  }
  EXPECT_EQ(byName["Count"], (std::vector<std::string>{"REG_DWORD", "0D0C0B0A"}));
  EXPECT_EQ(byName["Path"], (std::vector<std::string>{"250054000000"})) << "no type line";
  EXPECT_EQ(byName["Setup"], (std::vector<std::string>{"REG_BINARY", expectSetup}));
  // A value that is itself a password is left out entirely, name included, unlike the fields
  // inside Setup, which are zeroed in place. The last search looks for the hex form of its seven
  // characters.
  EXPECT_EQ(byName.count("IDTPassword"), 0u);
  EXPECT_EQ(text.find("IDTPassword"), std::string::npos);
  EXPECT_EQ(text.find("AB"), std::string::npos);
  EXPECT_EQ(text.find("68756E74657232"), std::string::npos);

  // A file that cannot be created: a message box captioned with its name.
  platform::ClearMessageBoxLog();
  const std::string missing = "C:\\no such folder\\dump.txt";
  EXPECT_FALSE(pd.DumpDriverSettings(HKEY_LOCAL_MACHINE, "Saved", 1, "", missing.c_str()));
  auto log = platform::MessageBoxLog();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].caption, SnapshotWide(missing));
  EXPECT_EQ(log[0].text, u"Error Opening File for Writing");
  // A sub-key that does not exist: the header only.
  ASSERT_TRUE(pd.DumpDriverSettings(HKEY_LOCAL_MACHINE, "Nothing", 7, "x", file.c_str()));
  // The comparison covers the whole file, so it also shows that a new dump replaces the earlier,
  // longer one instead of adding to it.
  EXPECT_EQ(ReadSnapshotFile(file), "QVDriver\r\nNothing\r\n7\r\nx\r\n\f");
}

// A saved DEVMODE in the dump, wide or ANSI: the secret fields of its settings record are
// written as zeros, wherever the record stands in the chain, and every other byte as stored.
TEST_F(ProfileTest, SettingsDumpBlanksTheSecretsOfTheSettingsRecord) {
  struct Secret {
    size_t offset, width;
  };
  const Secret secrets[] = {
      {offsetof(DriverSettingsFields, JobStorageCode), sizeof(DriverSettingsFields::JobStorageCode)},
      {offsetof(DriverSettingsFields, SecondAccessCode), sizeof(DriverSettingsFields::SecondAccessCode)},
      {offsetof(DriverSettingsFields, UserBoxPassword), sizeof(DriverSettingsFields::UserBoxPassword)},
      {offsetof(DriverSettingsFields, PolicyPassword), sizeof(DriverSettingsFields::PolicyPassword)},
  };
  struct Form {
    const char* what;
    uint16_t publicSize;
    size_t sizeField;
  };
  const Form forms[] = {{"wide", devmode::kPublicSize, offsetof(DEVMODEW, dmSize)},
                        {"ANSI", devmode::kPublicSizeA, offsetof(DEVMODEA, dmSize)}};
  for (const Form& form : forms) {
    SCOPED_TRACE(form.what);
    std::vector<uint8_t> devmode(form.publicSize, 0x22);
    // This record stands before the settings record, so the settings are found only by walking the
    // chain, not by looking right behind the public part.
    std::vector<uint8_t> poster = Record(20001, 0, kDriverSettingsVersion, 40);
    std::fill(poster.begin() + sizeof(DevmodePrivateRecord), poster.end(), 0x33);
    std::vector<uint8_t> settings =
        Record(kDriverSettingsId, kDriverSettingsSubId, kDriverSettingsVersion, kDriverSettingsSize);
    // The fill begins behind the record head, whose id and length must stay intact for the walk
    // along the chain.
    std::fill(settings.begin() + sizeof(DevmodePrivateRecord), settings.end(), 0x44);
    for (const Secret& f : secrets)
      std::fill_n(settings.begin() + static_cast<std::ptrdiff_t>(f.offset), f.width, 0xAB);
    devmode.insert(devmode.end(), poster.begin(), poster.end());
    devmode.insert(devmode.end(), settings.begin(), settings.end());
    SetFieldAt<uint16_t>(devmode.data(), form.sizeField, form.publicSize);
    const auto privateSize = static_cast<uint16_t>(poster.size() + settings.size());
    // In both the wide and the ANSI structure dmDriverExtra directly follows the 16-bit dmSize, so
    // one offset per form serves both fields. They are written after the fill and the inserts,
    // which would otherwise leave 0x22 bytes in the sizes.
    SetFieldAt<uint16_t>(devmode.data(), form.sizeField + sizeof(uint16_t), privateSize);

    const std::u16string key =
        u"System\\CurrentControlSet\\Control\\Print\\Printers\\Office\\PrinterDriverData\\Kept";
    HKEY k = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr),
              ERROR_SUCCESS);
    RegSetValueExW(k, u"Default DevMode", 0, REG_BINARY, devmode.data(), static_cast<DWORD>(devmode.size()));
    RegCloseKey(k);

    CPrinterData pd;
    Bind(pd);
    const std::string file = "C:\\dump.txt";
    ASSERT_TRUE(pd.DumpDriverSettings(HKEY_LOCAL_MACHINE, "Kept", 1, "", file.c_str()));
    std::vector<uint8_t> expect = devmode;
    // Field offsets count from the start of the record, head included. The settings record begins
    // behind the public part and the first record, so a secret lies at that sum plus its own
    // offset.
    const size_t record = form.publicSize + poster.size();
    for (const Secret& f : secrets)
      std::fill_n(expect.begin() + static_cast<std::ptrdiff_t>(record + f.offset), f.width, 0);
    std::string hex;
    for (uint8_t b : expect) {
      char digits[3];
      std::snprintf(digits, sizeof digits, "%02X", b);
      hex += digits;
    }
    EXPECT_NE(ReadSnapshotFile(file).find("Default DevMode\r\nREG_BINARY\r\n" + hex + "\r\n"), std::string::npos);
  }
}

}  // namespace

namespace {

// Follows a DEVMODE through the printer's stored default: a short one must be brought to the
// driver's size with its settings kept, and one already of that size must come back byte for byte.
// Separate objects do the upgrade and the reading, so the checks see what was stored and not what
// an object still holds.
TEST_F(ProfileTest, SpoolerDevModeOfAnotherSizeIsMergedAndWrittenBack) {
  std::vector<uint8_t> small(220, 0);
  auto* head = reinterpret_cast<DEVMODEW*>(small.data());
  head->dmSize = 220;
  head->dmCopies = 3;
  head->dmFields = DM_COPIES;
  std::vector<uint8_t> settings = Record(1, 0, 324, sizeof(DriverSettingsRecord));
  small.insert(small.end(), settings.begin(), settings.end());
  // The cast is repeated because the insert may have moved the buffer that head points into.
  reinterpret_cast<DEVMODEW*>(small.data())->dmDriverExtra = sizeof(DriverSettingsRecord);
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"System\\CurrentControlSet\\Control\\Print\\Printers\\Office", 0,
                          KEY_ALL_ACCESS, &key),
            ERROR_SUCCESS);
  // Written straight to the registry, so the short form is really what the upgrade finds. It holds
  // the public part and a settings record only, far from the full 9436 bytes.
  RegSetValueExW(key, u"Default DevMode", 0, REG_BINARY, small.data(), static_cast<DWORD>(small.size()));
  RegCloseKey(key);

  DevModeData pd;
  Bind(pd);
  ASSERT_TRUE(pd.UpgradeFromSpooler());
  DevModeData reader;
  Bind(reader);
  uint32_t needed = 0;
  // The first call has no buffer and only learns the size needed. The DEVMODE pointer read from
  // the result points into info, so it is good only until that buffer is filled again.
  reader.GetPrinterInfo(2, nullptr, 0, &needed);
  std::vector<uint8_t> info(needed);
  ASSERT_TRUE(reader.GetPrinterInfo(2, info.data(), needed, &needed));
  const DEVMODEW* stored = reinterpret_cast<PRINTER_INFO_2W*>(info.data())->pDevMode;
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(stored->dmSize + stored->dmDriverExtra, 9436);
  EXPECT_EQ(stored->dmCopies, 3) << "the stored settings are merged in";
  // A DEVMODE of the driver's size is left alone.
  std::vector<uint8_t> before(reinterpret_cast<const uint8_t*>(stored), reinterpret_cast<const uint8_t*>(stored) + devmode::kTotalSize);
  DevModeData again;
  Bind(again);
  ASSERT_TRUE(again.UpgradeFromSpooler());
  DevModeData check;
  Bind(check);
  ASSERT_TRUE(check.GetPrinterInfo(2, info.data(), needed, &needed));
  // The pointer is read anew because the second call has refilled info. The bytes to compare with
  // were copied out beforehand; comparing through the old pointer would compare the buffer with
  // itself.
  stored = reinterpret_cast<PRINTER_INFO_2W*>(info.data())->pDevMode;
  EXPECT_EQ(std::vector<uint8_t>(reinterpret_cast<const uint8_t*>(stored), reinterpret_cast<const uint8_t*>(stored) + devmode::kTotalSize),
            before);
}

}  // namespace
