// The chooser's stored forms on a sample printer: favourite records, the recent list in the
// printer values (byte fixtures of both entry forms), the favourites store in the user's
// hive, the supported-model lists and the binding of the printer to a device.
#include <gtest/gtest.h>
#include <windows.h>


#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "chooser/ChooserLayout.h"
#include "chooser/ChooserUtil.h"
#include "chooser/FavoriteRecord.h"
#include "chooser/FavoritesStore.h"
#include "chooser/ModelLists.h"
#include "chooser/PrinterBinding.h"
#include "chooser/RecentList.h"
#include "platform/admin.h"
#include "platform/settings.h"

#include "printerdata/PrinterData.h"
#include "DriverFile.h"
#include "LoopbackListener.h"
#include "testmachine.h"
#include "zotest.h"

namespace {

using favrecord::Device;

// Drops the high byte of each UTF-16 unit, so the result is readable for ASCII text alone; it
// serves the failure messages of the address table and no comparison.
std::string U8(const std::u16string& s) { return std::string(s.begin(), s.end()); }

// A printer's value as stored (empty when missing).
std::vector<uint8_t> StoredValue(CPrinterData& pd, const char* name) {
  // The first call passes no buffer and asks for the size. A size of 0 skips the second call and
  // gives an empty vector, and a failed read clears the bytes, so a caller cannot mistake the
  // zero-filled buffer for stored data.
  uint32_t size = 0;
  pd.GetPrinterDataValue(name, nullptr, &size);
  std::vector<uint8_t> bytes(size);
  if (size && !pd.GetPrinterDataValue(name, bytes.data(), &size)) bytes.clear();
  return bytes;
}

// Copies the text as UTF-16 without a terminator and without a bounds check. The callers pass
// zero-filled buffers, so the bytes after the text end it, and the text has to be shorter than its
// slot or it would run into the next one.
void PutSlot(std::vector<uint8_t>& bytes, size_t entryAt, size_t slotOffset, const std::u16string& text) {
  std::memcpy(bytes.data() + entryAt + slotOffset, text.data(), text.size() * 2);
}

// Gives each test a freshly made sample machine, with pd open on its mono printer and with neither
// a recent list nor favourites stored. Tests that count entries or expect folder numbers to start
// at 001 depend on that empty start.
class ChooserStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The sample printers have to exist before Initialize opens one of them by name.
    testmachine::Make(testmachine::SamplePrinters());
    ASSERT_TRUE(pd.Initialize(nullptr, testmachine::kMono, kEnvironmentX64, true, true, nullptr));
    // DeletePrinterDataW takes a writable wide string, hence the widened copy of the ASCII name.
    // The result is ignored because a value that is not there is already what the test needs.
    for (const char* v : {recentlist::kCountValue, recentlist::kDataValue}) {
      std::u16string wide(v, v + std::strlen(v));
      DeletePrinterDataW(pd.GetAdminPrinterHandle(), wide.data());
    }
    // This key is the parent of the "Favorite Printers" key the tests below use, so folders, root
    // printers and the drop box under it go together.
    RegDeleteTreeW(HKEY_CURRENT_USER, u"SOFTWARE\\Zembria Orlo\\M420DN");
  }
  CPrinterData pd;
};

// Composes each device, parses the record and compares the whole Device. In the markup case the
// contact closes its own element and opens a PORT element; were it stored unescaped, the contact
// would end after "x" and a port FILE: could be read from device text.
TEST(FavoriteRecord, ComposedContentsCannotLeaveTheirElements) {
  struct Case {
    const char* what;
    Device device;
  } cases[] = {
      {"plain", {u"Desk", u"C750MF", u"192.0.2.7", u"desk", u"ann", u"floor 2", u"S1", u"Color", u"192.0.2.7", true}},
      {"markup in device texts",
       {u"", u"M420DN", u"printer.example.com", u"", u"x</Contact><PORT>FILE:</PORT>", u"<Location>&amp;", u"S2", u"",
        u"printer.example.com", true}},
  };
  for (const Case& c : cases) {
    const std::u16string record = favrecord::Compose(c.device);
    ASSERT_FALSE(record.empty()) << c.what;
    Device back;
    ASSERT_TRUE(favrecord::Parse(record, &back)) << c.what;
    EXPECT_EQ(back, c.device) << c.what;
  }
  // Pins the exact stored text: the order of the elements, the escapes for the ampersand and both
  // angle brackets, and that empty texts still get their element. With hasPort set, an empty PORT
  // element is written too, which is what tells this record from one without a port.
  EXPECT_EQ(favrecord::Compose({u"", u"M", u"a&b<c>", {}, {}, {}, {}, {}, {}, true}),
            u"<NickName></NickName><Model>M</Model><IP>a&amp;b&lt;c&gt;</IP><Host></Host><Contact></Contact>"
            u"<Location></Location><Serial></Serial><Type></Type><PORT></PORT>");
  // One character over the limit gives an empty record rather than a shortened one, so callers
  // have to treat an empty result of Compose as a failure.
  Device tooLong;
  tooLong.contact.assign(favrecord::kMostContentChars + 1, u'x');
  EXPECT_TRUE(favrecord::Compose(tooLong).empty());
}

// The elements are taken one after the other, each text running to its own closing tag. A search
// of the whole record for the first PORT tag would find LPT1: inside the contact and turn device
// text into a port.
TEST(FavoriteRecord, ElementsAreReadInTheirOrder) {
  // Written unescaped by an older version: the contact a device reported carries a port
  // element, which stays the contact's text.
  const std::u16string older =
      u"<NickName>Lobby</NickName><Model>M420DN</Model><IP>192.0.2.9</IP><Host>lobby</Host>"
      u"<Contact><PORT>LPT1:</PORT></Contact><Location>hall</Location><Serial>9</Serial><Type>Mono</Type>";
  Device d;
  ASSERT_TRUE(favrecord::Parse(older, &d));
  EXPECT_EQ(d.contact, u"<PORT>LPT1:</PORT>");
  EXPECT_FALSE(d.hasPort) << "a record of an older version has no port of its own";
  EXPECT_EQ(d.type, u"Mono");
  EXPECT_FALSE(favrecord::Parse(u"<Model>M</Model><NickName>n</NickName>", &d)) << "elements out of order";
}

TEST(FavoriteRecord, AddressesAndPortNames) {
  struct Case {
    const char16_t* text;
    bool address, port;
  } cases[] = {{u"192.0.2.10", true, true},       {u"IP_192.0.2.10", false, true},  {u"printer.example.com", true, true},
               {u"lobby-1", true, true},          {u"fe80::1", true, true},         {u"2001:db8::5:1", true, true},
               {u"FILE:", false, false},          {u"a,b", false, false},           {u"192.0.2.300", false, false},
               {u"1.2.3", false, false},          {u"-lead", false, false},         {u"C:\\out\\x", false, false},
               {u"", false, false},               {u"two words", false, false},     {u"IP_host", false, false}};
  for (const Case& c : cases) {
    EXPECT_EQ(favrecord::IsAddressText(c.text), c.address) << U8(c.text);
    EXPECT_EQ(favrecord::IsPortNameText(c.text), c.port) << U8(c.text);
  }
}

// Builds the same two devices in both entry forms and decodes them with counts that fit, exceed or
// fall short of the bytes. The smaller of the count, the entries the bytes hold and 15 decides: a
// count of 1000000 over two entries gives 2, and a count of 1 over the same bytes gives 1.
TEST(RecentList, BothEntryFormsAndCountsTheBytesCannotHold) {
  std::vector<uint8_t> current(2 * recentrec::kSize, 0), older(2 * recentrec::kOlderSize, 0);
  for (size_t i = 0; i < 2; ++i) {
    const std::u16string n = i ? u"2" : u"1";
    PutSlot(current, i * recentrec::kSize, recentrec::Address, u"192.0.2." + n);
    PutSlot(current, i * recentrec::kSize, recentrec::Serial, u"S" + n);
    // The status text is planted so that the check at the end can show it is not carried through
    // reading and writing.
    PutSlot(current, i * recentrec::kSize, recentrec::Status, u"busy");
    PutSlot(current, i * recentrec::kSize, recentrec::Port, u"port" + n);
    PutSlot(older, i * recentrec::kOlderSize, recentrec::Address, u"192.0.2." + n);
    PutSlot(older, i * recentrec::kOlderSize, recentrec::Serial, u"S" + n);
  }
  // Sixteen entries of which the first alone has texts. The other fourteen that are read come out
  // as empty entries and still count, so the expected size is 15 and not 1.
  std::vector<uint8_t> sixteen(16 * recentrec::kSize, 0);
  PutSlot(sixteen, 0, recentrec::Address, u"192.0.2.1");
  PutSlot(sixteen, 0, recentrec::Serial, u"S1");
  PutSlot(sixteen, 0, recentrec::Port, u"port1");
  struct Case {
    const char* what;
    uint32_t count;
    const std::vector<uint8_t>* bytes;
    size_t entries;
    bool older;
  } cases[] = {{"current form", 2, &current, 2, false},
               {"older form", 2, &older, 2, true},
               {"count beyond the bytes", 1000000, &current, 2, false},
               {"count below the bytes", 1, &current, 1, false},
               {"more than fifteen stored", 16, &sixteen, 15, false},
               {"zero count", 0, &current, 0, false}};
  for (const Case& c : cases) {
    bool olderRead = false;
    const std::vector<recentlist::Entry> e = recentlist::Decode(c.count, *c.bytes, &olderRead);
    ASSERT_EQ(e.size(), c.entries) << c.what;
    EXPECT_EQ(olderRead, c.older && c.entries) << c.what;
    if (!c.entries) continue;
    EXPECT_EQ(e[0].address, u"192.0.2.1") << c.what;
    EXPECT_EQ(e[0].serial, u"S1") << c.what;
    // An older entry has no port slot; its port stays empty and is not filled in from the address.
    EXPECT_EQ(e[0].port, c.older ? u"" : u"port1") << c.what;
  }
  // Written back: the status slot is zeros, every other slot as read.
  bool olderRead = false;
  // Comparing whole buffers checks more than the texts: the size has to be two current entries and
  // the bytes behind each text have to be zeros, as they are in the fixture.
  std::vector<uint8_t> expected = current;
  std::memset(expected.data() + recentrec::Status, 0, sizeof(recentrec::Slot));
  std::memset(expected.data() + recentrec::kSize + recentrec::Status, 0, sizeof(recentrec::Slot));
  EXPECT_EQ(recentlist::Encode(recentlist::Decode(2, current, &olderRead)), expected);
}

// The loop pushes hosts "ha" to "ho" with one serial, so "ho" is at the head and "ha" at the end.
// The new host "hz" finds 15 entries and pushes "ha" out, leaving "hb" last.
TEST(RecentList, PushMovesTheSameDeviceAndKeepsFifteen) {
  std::vector<recentlist::Entry> list;
  for (int i = 0; i < 15; ++i)
    recentlist::Push(list, {.address = u"a", .host = u"h" + std::u16string(1, u'a' + i), .serial = u"s"});
  ASSERT_EQ(list.size(), 15u);
  recentlist::Push(list, {.address = u"new", .host = u"hz", .serial = u"s"});
  EXPECT_EQ(list.size(), 15u);
  EXPECT_EQ(list.front().host, u"hz");
  EXPECT_EQ(list.back().host, u"hb") << "the oldest device went";
  // "hf" is already listed with the same serial, so its old entry is removed first and 14 remain;
  // the insertion brings the list back to 15 and "hb" keeps its place. The address plays no part
  // in the match: the entry at the head carries the new one.
  recentlist::Push(list, {.address = u"moved", .host = u"hf", .serial = u"s"});
  EXPECT_EQ(list.size(), 15u);
  EXPECT_EQ(list.front().address, u"moved");
  EXPECT_EQ(list.back().host, u"hb") << "the same host and serial was moved, nothing dropped";
  std::vector<recentlist::Entry> empties = {{.address = u"one"}};
  recentlist::Push(empties, {.address = u"two"});
  EXPECT_EQ(empties.size(), 1u) << "empty hosts and serials are the same device";
}

// Just the third entry has a text, at 2 * 4160 bytes plus the host slot. It is found only when the
// entries are stepped through by the older size, so a wrong step shows up as an empty host.
TEST_F(ChooserStoreTest, AnOlderListIsStoredAgainInTheCurrentForm) {
  std::vector<uint8_t> older(3 * recentrec::kOlderSize, 0);
  PutSlot(older, 2 * recentrec::kOlderSize, recentrec::Host, u"third");
  const DWORD count = 3;
  ASSERT_TRUE(pd.SetPrinterDataValue(recentlist::kDataValue, REG_BINARY, older.data(), static_cast<uint32_t>(older.size())));
  ASSERT_TRUE(pd.SetPrinterDataValue(recentlist::kCountValue, REG_DWORD, &count, sizeof count));
  const std::vector<recentlist::Entry> list = recentlist::Read(&pd);
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[2].host, u"third");
  // The first Read has replaced the stored bytes, so the value now holds three entries of the
  // current size. The second Read then goes through the current form and has to give the same
  // list.
  EXPECT_EQ(StoredValue(pd, recentlist::kDataValue).size(), 3 * recentrec::kSize);
  EXPECT_EQ(recentlist::Read(&pd), list);
}

// Saves a tree, looks at the raw registry keys and values, then loads it with another store. The
// raw checks pin the stored layout, which a round trip alone would not: a change made alike to
// saving and loading would still pass that.
TEST_F(ChooserStoreTest, FavouritesRoundTripAndStoredLayout) {
  favstore::Store store(u"M420DN");
  EXPECT_EQ(store.KeyPath(), u"SOFTWARE\\Zembria Orlo\\M420DN\\Favorite Printers");
  // With port true the address doubles as the port name; with false the record is composed as one
  // that has no port.
  auto rec = [](const char16_t* nick, const char16_t* model, const char16_t* ip, bool port = true) {
    return favrecord::Compose({nick, model, ip, u"", u"", u"", u"", u"", port ? ip : u"", port});
  };
  favstore::Tree tree;
  tree.rootPrinters = {{u"Root one", rec(u"", u"M420DN", u"192.0.2.1")}};
  // The folder is called "Default" on purpose: the key of that name holds the printers outside any
  // folder. The folder has to go to 001_FavFolder with its name kept as a value, or the two would
  // mix.
  tree.folders = {{u"Default", {{u"Shelf", rec(u"Shelf", u"C750MF", u"192.0.2.2")}}}, {u"Empty", {}}};
  ASSERT_TRUE(store.Save(tree));

  std::map<std::u16string, std::u16string> names;
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, store.KeyPath().c_str(), 0, KEY_READ, &key), ERROR_SUCCESS);
  std::vector<std::u16string> keys;
  for (DWORD i = 0;; ++i) {
    WCHAR name[64] = {};
    DWORD n = 64;
    if (RegEnumKeyExW(key, i, name, &n, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    keys.emplace_back(name);
  }
  RegCloseKey(key);
  // The order in which the registry lists subkeys is not something to rely on. After sorting, the
  // numbered keys come before "Default" because digits sort before letters.
  std::sort(keys.begin(), keys.end());
  EXPECT_EQ(keys, (std::vector<std::u16string>{u"001_FavFolder", u"002_FavFolder", u"Default"}));
  WCHAR text[600] = {};
  // RegGetValueW counts in bytes, not characters, and overwrites the variable with the size it
  // found, so size is set again before the next query.
  DWORD size = sizeof text;
  ASSERT_EQ(RegGetValueW(HKEY_CURRENT_USER, (store.KeyPath() + u"\\Default").c_str(), u"001_Printer", RRF_RT_REG_SZ,
                         nullptr, text, &size),
            ERROR_SUCCESS);
  // The root printer's record was composed with an empty nick name and the label "Root one";
  // saving puts the label into the record.
  EXPECT_EQ(std::u16string(text), rec(u"Root one", u"M420DN", u"192.0.2.1")) << "the label is the stored nick name";
  DWORD total = 0;
  size = sizeof total;
  EXPECT_EQ(RegGetValueW(HKEY_CURRENT_USER, (store.KeyPath() + u"\\002_FavFolder").c_str(), u"Total", RRF_RT_REG_DWORD,
                         nullptr, &total, &size),
            ERROR_FILE_NOT_FOUND)
      << "an empty folder has no count";

  // A second store starts with nothing from the first, so what is checked here came from the
  // registry.
  favstore::Store again(u"M420DN");
  const favstore::Tree back = again.Load();
  ASSERT_EQ(back.folders.size(), 2u);
  EXPECT_EQ(back.folders[0].name, u"Default") << "a folder named Default stays a folder";
  ASSERT_EQ(back.folders[0].printers.size(), 1u);
  EXPECT_EQ(back.folders[0].printers[0].label, u"Shelf");
  EXPECT_EQ(back.folders[1].name, u"Empty");
  ASSERT_EQ(back.rootPrinters.size(), 1u);
  EXPECT_EQ(back.rootPrinters[0].label, u"Root one");

  // A record of an older version without a port is stored with its address as the port.
  favstore::Printer noPort{u"Old", rec(u"Old", u"M", u"192.0.2.3", false)};
  favrecord::Device d;
  ASSERT_TRUE(favrecord::Parse(favstore::ComposeForSave(noPort), &d));
  EXPECT_EQ(d.port, u"192.0.2.3");
}

// Plays two choosers on the same favourites: one loads, the registry changes behind it, then it
// saves. Saving has to write just the differences from what was loaded; writing its whole tree
// would empty folder Two again and drop the printer added meanwhile.
TEST_F(ChooserStoreTest, SavingKeepsWhatItCouldNotReadAndWhatDidNotChange) {
  favstore::Store first(u"M420DN");
  const std::u16string rec = favrecord::Compose({u"A", u"M", u"192.0.2.1", {}, {}, {}, {}, {}, u"192.0.2.1", true});
  // The initializer lists the folders first and the root printers second, so One and Two become
  // folders 001 and 002 and there are no root printers.
  ASSERT_TRUE(first.Save({{{u"One", {{u"A", rec}}}, {u"Two", {}}}, {}}));
  // A key this version cannot read (no folder name), and a printer another chooser added to
  // folder Two after this one loaded.
  HKEY k = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, (first.KeyPath() + u"\\003_FavFolder").c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                            nullptr, &k, nullptr),
            ERROR_SUCCESS);
  RegCloseKey(k);
  // The load has to come before the printer is written to 002_FavFolder below; loaded later, the
  // tree would already hold that printer and the test would prove nothing.
  favstore::Store chooser(u"M420DN");
  favstore::Tree tree = chooser.Load();
  // The key 003_FavFolder exists but has no FolderName value, so it is left out of the loaded
  // tree.
  ASSERT_EQ(tree.folders.size(), 2u);
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, (first.KeyPath() + u"\\002_FavFolder").c_str(), 0, nullptr, 0,
                            KEY_ALL_ACCESS, nullptr, &k, nullptr),
            ERROR_SUCCESS);
  // Writes a printer by hand in the stored form: the count in Total and the record in a numbered
  // value. The byte size of the string includes its terminating zero, hence size() + 1.
  const DWORD one = 1;
  RegSetValueExW(k, u"Total", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), sizeof one);
  RegSetValueExW(k, u"001_Printer", 0, REG_SZ, reinterpret_cast<const BYTE*>(rec.c_str()),
                 static_cast<DWORD>((rec.size() + 1) * 2));
  RegCloseKey(k);

  tree.folders[0].printers.clear();  // folder One changes, and a third one is added
  tree.folders.push_back({u"Three", {}});
  ASSERT_TRUE(chooser.Save(tree));
  favstore::Store reader(u"M420DN");
  const favstore::Tree after = reader.Load();
  ASSERT_EQ(after.folders.size(), 3u);
  EXPECT_TRUE(after.folders[0].printers.empty());
  EXPECT_EQ(after.folders[1].printers.size(), 1u) << "a folder this chooser did not change is not written";
  EXPECT_EQ(after.folders[2].name, u"Three");
  WCHAR name[64] = {};
  DWORD size = sizeof name;
  EXPECT_EQ(RegGetValueW(HKEY_CURRENT_USER, (first.KeyPath() + u"\\003_FavFolder").c_str(), u"FolderName",
                         RRF_RT_REG_SZ, nullptr, name, &size),
            ERROR_FILE_NOT_FOUND)
      << "a key that could not be read is kept as it was: the new folder takes the next number";
  size = sizeof name;
  EXPECT_EQ(RegGetValueW(HKEY_CURRENT_USER, (first.KeyPath() + u"\\004_FavFolder").c_str(), u"FolderName",
                         RRF_RT_REG_SZ, nullptr, name, &size),
            ERROR_SUCCESS);
}

// The drop box is a key below Default. Importing hands over its printers and deletes the key, so a
// second import cannot bring the same printers again.
TEST_F(ChooserStoreTest, TheDropBoxIsTakenOnceWhenItHoldsPrinters) {
  favstore::Store store(u"M420DN");
  const std::u16string path = store.KeyPath() + u"\\Default\\Unorganized";
  HKEY k = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr),
            ERROR_SUCCESS);
  std::vector<favstore::Printer> printers;
  EXPECT_FALSE(store.ImportDropBox(&printers)) << "no Total: left as it is";
  const std::u16string rec = favrecord::Compose({u"", u"C750MF", u"192.0.2.4", {}, {}, {}, {}, {}, {}, false});
  // Total is the highest number to look for, not the number of printers found: with 3, the values
  // 001, 002 and 003 are tried, and the absent 002 does not end the import.
  const DWORD three = 3;
  RegSetValueExW(k, u"Total", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&three), sizeof three);
  RegSetValueExW(k, u"001_Printer", 0, REG_SZ, reinterpret_cast<const BYTE*>(rec.c_str()), static_cast<DWORD>((rec.size() + 1) * 2));
  RegSetValueExW(k, u"003_Printer", 0, REG_SZ, reinterpret_cast<const BYTE*>(rec.c_str()), static_cast<DWORD>((rec.size() + 1) * 2));
  RegCloseKey(k);
  EXPECT_TRUE(store.ImportDropBox(&printers));
  ASSERT_EQ(printers.size(), 2u) << "the missing second value is a gap";
  // The record has an empty nick name, so the model serves as the label.
  EXPECT_EQ(printers[0].label, u"C750MF");
  EXPECT_NE(RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &k), ERROR_SUCCESS);
}

// Runs one list file through the support check, the colour class and the choice of model file. The
// well-formed line for "Zembria After" follows a line of more than 260 characters and is expected
// not to be found, so nothing behind an overlong line may be counted on.
TEST_F(ChooserStoreTest, SupportedModelsTheirColoursAndModelFiles) {
  const std::string longLine = "S,Late " + std::string(260, 'x') + ",Mono,Z,a,ZEZUR10.MDX\r\n";
  DriverFile list(pd, "VZUPDQX64.DAT",
                  "S,Zembria C1,Color,Z,key,ZEZUR20.MDX\r\n"
                  "S,Zembria M2,Mono,VZ,key,MISSING.MDX\r\n"
                  "S,Zembria J3,Mono,Z,key,ZEZUR10.MDX,jkey,ZEZUR20.MDX\r\n"
                  "S,Zembria P4,Mono,Z,key,..\\..\\evil.MDX\r\n"
                  "X,Zembria X5,Color,Z,key,ZEZUR20.MDX\r\n"
                  "S,Zembria G6,Grey,Z,key,ZEZUR20.MDX\r\n" +
                      longLine + "S,Zembria After,Mono,Z,key,ZEZUR20.MDX\r\n");
  // The two model files named in the list have to exist, since a name is used only when its file
  // is there. MISSING.MDX is not made, so "Zembria M2" falls back to ZEZUR10.MDX.
  DriverFile colour(pd, "ZEZUR20.MDX", "model");
  DriverFile mono(pd, "ZEZUR10.MDX", "model");
  // The list above carries the name used for class 0; class 1 has a different list file, as the
  // last check shows.
  EXPECT_EQ(modellists::ModelClass(&pd), 0);
  struct Case {
    const char* model;
    bool supported;
    int colour;
    const char* file;
  } cases[] = {{"Zembria C1", true, 1, "ZEZUR20.MDX"},  {"zembria c1", false, 0, nullptr},
               {"Zembria M2", true, 2, "ZEZUR10.MDX"},  {"Zembria J3", true, 2, "ZEZUR10.MDX"},
               {"Zembria P4", true, 2, "ZEZUR10.MDX"},  {"Zembria X5", false, 0, nullptr},
               {"Zembria G6", true, 3, "ZEZUR20.MDX"},  {"Zembria After", false, 0, nullptr}};
  const std::vector<modellists::ListedModel> listed = modellists::LoadListedModels(&pd);
  for (const Case& c : cases) {
    EXPECT_EQ(modellists::IsModelSupported(&pd, c.model), c.supported) << c.model;
    EXPECT_EQ(modellists::ColourClassOf(listed, c.model), c.colour) << c.model;
    if (c.file) {
      EXPECT_EQ(modellists::ModelFileFor(&pd, c.model), c.file) << c.model;
    }
  }
  EXPECT_EQ(modellists::DefaultModelFile(2, true), "ZEZUR40.MDX");
  EXPECT_EQ(modellists::FilesOf(1).list, std::string("ZEZUR50QX64.DAT"));
}

// A raw job of bytes printed to the printer.
bool PrintBytes(const char16_t* printer, const std::string& bytes) {
  // OpenPrinterW and DOC_INFO_1W take writable strings, hence the local copies. The type RAW lets
  // the bytes through unchanged, which the comparison at the listener depends on.
  HANDLE h = nullptr;
  std::u16string name = printer;
  if (!OpenPrinterW(name.data(), &h, nullptr)) return false;
  std::u16string doc = u"sample", type = u"RAW";
  DOC_INFO_1W info{doc.data(), nullptr, type.data()};
  DWORD written = 0;
  const bool ok = StartDocPrinterW(h, 1, reinterpret_cast<LPBYTE>(&info)) &&
                  WritePrinter(h, const_cast<char*>(bytes.data()), static_cast<DWORD>(bytes.size()), &written) &&
                  EndDocPrinter(h);
  ClosePrinter(h);
  return ok;
}

// Asks for the needed size first, then reads into a vector of 64-bit words, which gives the
// structure's pointers their alignment. The division rounds down, so one word is added: 20 bytes
// take 3 words. The port name points into that buffer and is copied into the returned string
// before the buffer goes.
std::u16string PortOf(CPrinterData& pd) {
  uint32_t needed = 0;
  pd.GetPrinterInfo(2, nullptr, 0, &needed);
  std::vector<uint64_t> info(needed / 8 + 1);
  if (!pd.GetPrinterInfo(2, info.data(), needed, &needed)) return {};
  return reinterpret_cast<PRINTER_INFO_2W*>(info.data())->pPortName;
}

// Follows one binding through its effects: the printer's port, the recent list, the last known
// port, and a real job that has to arrive at the listener. The job shows that the port is used for
// printing and not just recorded.
TEST_F(ChooserStoreTest, BindingSwitchesThePortAndTheNextJobGoesThere) {
  // A printer on loopback behind an existing port of the device's name.
  LoopbackListener printer;
  ASSERT_NE(printer.Port(), 0);
  ASSERT_EQ(platform::AddPort(u"lobby-printer", platform::PortKind::Tcp, u"127.0.0.1", printer.Port()), DWORD(ERROR_SUCCESS));

  // Counts the calls of the callback given to Bind. The first binding changes the port and calls
  // it once; the second finds the printer already on that port, so the count stays 1.
  int warned = 0;
  const binding::Device device{u"127.0.0.1", u"lobby", u"M420DN", u"", u"", u"S9", u"Mono", u"lobby-printer"};
  const binding::Outcome o = binding::Bind(&pd, device, u"public", [&] { ++warned; });
  EXPECT_EQ(o.result, binding::Result::kBound);
  EXPECT_FALSE(o.portCreated) << "an existing port is used as it is";
  EXPECT_EQ(warned, 1);
  EXPECT_EQ(PortOf(pd), u"lobby-printer");
  const std::vector<recentlist::Entry> recent = recentlist::Read(&pd);
  ASSERT_EQ(recent.size(), 1u);
  EXPECT_EQ(recent[0].port, u"lobby-printer");
  char last[300] = {};
  EXPECT_STREQ(pd.GetLastKnownPrinterPort(last), "lobby-printer");

  ASSERT_TRUE(PrintBytes(testmachine::kMono, "sample job"));
  EXPECT_EQ(printer.Received(), "sample job");

  // Bound again: nothing to tell, nothing to change, the device stays the newest.
  EXPECT_EQ(binding::Bind(&pd, device, u"public", [&] { ++warned; }).result, binding::Result::kBound);
  EXPECT_EQ(warned, 1);
  // The host and serial number are the same as before, so the entry is replaced and not added a
  // second time.
  EXPECT_EQ(recentlist::Read(&pd).size(), 1u);
}

// Starts with a device that names no port, then puts the printer back on its old port and tries
// devices that must be refused. Each refusal is checked with the port the printer is on, since a
// refused binding must not leave it half switched.
TEST_F(ChooserStoreTest, AMissingPortIsMadeAndABadOneBindsNothing) {
  const std::u16string before = PortOf(pd);
  binding::Device device{.address = u"192.0.2.44", .host = u"far", .model = u"M420DN", .serial = u"S4"};
  const binding::Outcome made = binding::Bind(&pd, device, u"private", nullptr);
  EXPECT_EQ(made.result, binding::Result::kBound);
  EXPECT_TRUE(made.portCreated);
  EXPECT_EQ(PortOf(pd), u"192.0.2.44") << "no port of its own: named after the address";
  WCHAR host[64] = {};
  DWORD size = sizeof host;
  EXPECT_EQ(RegGetValueW(HKEY_LOCAL_MACHINE,
                         u"SYSTEM\\CurrentControlSet\\Control\\Print\\Monitors\\Standard TCP/IP Port\\Ports\\192.0.2.44",
                         u"IPAddress", RRF_RT_REG_SZ, nullptr, host, &size),
            ERROR_SUCCESS);
  EXPECT_EQ(std::u16string(host), u"192.0.2.44");

  // The successful binding above moved the printer. Without going back, the comparisons with the
  // old port in the loop would fail for a reason of their own.
  ASSERT_TRUE(testmachine::MovePrinterToPort(testmachine::kMono, before.c_str()));
  // Made for the last case, whose port name differs from this one in its first letter's case
  // alone.
  ASSERT_EQ(platform::AddPort(u"lobby-printer", platform::PortKind::Tcp, u"127.0.0.1"), DWORD(ERROR_SUCCESS));
  struct Case {
    const char* what;
    binding::Device device;
    binding::Result result;
  } cases[] = {
      {"port list", {.address = u"192.0.2.5", .port = u"192.0.2.5,LPT1:"}, binding::Result::kBadAddress},
      {"file port", {.address = u"192.0.2.5", .port = u"FILE:"}, binding::Result::kBadAddress},
      {"address with a path", {.address = u"\\\\server\\share"}, binding::Result::kBadAddress},
      {"port longer than the monitor's field", {.address = u"192.0.2.5", .port = std::u16string(64, u'p')},
       binding::Result::kBadAddress},
      // A port only the letter case tells from an existing one: the monitor refuses to make it.
      {"a port the monitor refuses", {.address = u"192.0.2.6", .port = u"Lobby-printer"}, binding::Result::kPortNotMade},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(binding::Bind(&pd, c.device, u"public", nullptr).result, c.result) << c.what;
    EXPECT_EQ(PortOf(pd), before) << c.what << ": the old port is kept";
  }
  // With false, the name follows the form used before Windows Vista: a dotted IPv4 address gets
  // the prefix IP_ and a host name stays as it is. With true, the address itself is the name.
  EXPECT_EQ(binding::PortNameOf({.address = u"192.0.2.5"}, false), u"IP_192.0.2.5");
  EXPECT_EQ(binding::PortNameOf({.address = u"host.example"}, false), u"host.example");
  EXPECT_EQ(binding::PortNameOf({.address = u"192.0.2.5"}, true), u"192.0.2.5");
}

// Adding printers: always possible from Windows Vista on; before it the monitor is probed with
// administer rights once and the user's answer kept, so a later change of rights is not seen.
// A user the spooler refuses the port to binds nothing.
TEST_F(ChooserStoreTest, WhoMayAddPortsAndPrinters) {
  // Gives 0 when no answer is kept, the same as a stored 0, so "never asked" and "unknown" look
  // alike here.
  const auto stored = [&] {
    DWORD value = 0;
    uint32_t size = sizeof value;
    return pd.GetUserValue(binding::kAddPrinterPossibleValue, &value, &size) ? value : DWORD(0);
  };
  // Sets the simulated system version and the user's rights before asking. The user name stays the
  // same on purpose: the answer is kept as a user value, and the steps depend on finding it again.
  const auto run = [&](DWORD major, bool administrator) {
    platform::SetOsVersion({major, 1, 2600, 2, 1});
    platform::SetCurrentUser(platform::CurrentUser(), administrator);
    return binding::IsAddPrinterPossible(&pd);
  };
  const std::u16string user = platform::CurrentUser();
  // The steps build on each other and cannot be reordered. The second keeps "not possible" for a
  // user without rights, the third gets that answer although the user is now an administrator, and
  // the fourth is told yes under version 10 while the kept value stays untouched.
  const struct {
    DWORD major;
    bool administrator;
    bool possible;
    DWORD kept;
  } steps[] = {{10, false, true, 0},  // no probe, nothing kept
               {5, false, false, binding::kAddPrinterNotPossible},
               {5, true, false, binding::kAddPrinterNotPossible},  // the kept answer
               {10, false, true, binding::kAddPrinterNotPossible}};
  for (const auto& step : steps) {
    EXPECT_EQ(run(step.major, step.administrator), step.possible) << step.major << " " << step.administrator;
    EXPECT_EQ(stored(), step.kept) << step.major << " " << step.administrator;
  }
  const DWORD unknown = 0;
  // Writing 0 puts the kept answer back to unknown, so the next question probes again, this time
  // with administrator rights, and keeps "possible".
  ASSERT_TRUE(pd.SetUserValue(binding::kAddPrinterPossibleValue, &unknown, REG_DWORD, sizeof unknown));
  EXPECT_TRUE(run(5, true));
  EXPECT_EQ(stored(), binding::kAddPrinterPossible);

  // The version goes back to the real one, but the user has no administrator rights, so the failed
  // binding below comes from the refused port and leaves the printer where it was.
  platform::SetCurrentUser(user, false);
  platform::ResetOsVersion();
  const std::u16string before = PortOf(pd);
  EXPECT_EQ(binding::Bind(&pd, {.address = u"192.0.2.45"}, u"public", nullptr).result, binding::Result::kPortNotMade);
  EXPECT_FALSE(binding::PortExists(&pd, u"192.0.2.45"));
  EXPECT_EQ(PortOf(pd), before);
  // The user is set for the whole process, so the rights are given back for the tests that follow.
  platform::SetCurrentUser(user, true);
}

// Each community falls back to "public" on its own: in the first case r1 is read while the empty
// write community becomes "public". A version other than v1v2c discards both, even a readable r1,
// and a protected text that cannot be decoded is not used as a community itself.
TEST(ChooserUtil, SnmpCommunitiesAndConversions) {
  const std::u16string good =
      u"<SNMPVersion>v1v2c</SNMPVersion><ReadCommunity>r1</ReadCommunity><WriteCommunity></WriteCommunity>";
  struct Case {
    const char* what;
    std::u16string setting;
    const char16_t *read, *write;
  } cases[] = {{"v1v2c", good, u"r1", u"public"},
               {"other version", u"<SNMPVersion>v3</SNMPVersion><ReadCommunity>r1</ReadCommunity>", u"public", u"public"},
               {"no tags", u"r1", u"public", u"public"},
               {"protected write community",
                u"<SNMPVersion>v1v2c</SNMPVersion><WriteCommunity>" + chooser::ProtectCommunity(u"secret") +
                    u"</WriteCommunity>",
                u"public", u"secret"},
               {"damaged protection", u"<SNMPVersion>v1v2c</SNMPVersion><WriteCommunity>dpapi:zz</WriteCommunity>",
                u"public", u"public"}};
  for (const Case& c : cases) {
    const chooser::Communities got = chooser::ParseSnmpSetting(c.setting);
    EXPECT_EQ(got.read, c.read) << c.what;
    EXPECT_EQ(got.write, c.write) << c.what;
  }
  // With code page 0 every byte but zero has to survive the way to wide text and back. Byte E9
  // becomes U+FFE9, the sign-extended char and not the Latin letter U+00E9; dropping the high byte
  // on the way back restores it.
  std::string all;
  for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
  EXPECT_EQ(chooser::WideToNarrow(chooser::NarrowToWide(all, 0), 0), all);
  EXPECT_EQ(chooser::NarrowToWide("\xE9", 0), std::u16string(1, u'\xFFE9'));
  EXPECT_EQ(chooser::HelpFileName(0x407, false), "VZGKDE29.CHM");
  EXPECT_EQ(chooser::HelpFileName(0x409, true), "VZGOEN29.CHM");
  EXPECT_EQ(chooser::HelpTopic(IDOK, 0, false), "");
  EXPECT_EQ(chooser::HelpTopic(1077, 2, false), "74496.html");
  EXPECT_EQ(chooser::HelpTopic(1942, 5, true), "81605.html");
  struct Font {
    LANGID language;
    bool vista;
    const char16_t *first, *face;
    int charset, points;
  } fonts[] = {{0x40C, true, u"Segoe UI", u"Segoe UI", 1, 8},
               {0xC0C, true, u"Sans Serif", u"Microsoft Sans Serif", 1, 8},
               {0x409, false, u"Sans Serif", u"Microsoft Sans Serif", 1, 8},
               {0x411, true, u"Ms UI Gothic", u"Ms UI Gothic", 128, 9},
               {0x40D, true, u"Sans Serif", u"Microsoft Sans Serif", 177, 9},
               {0x816, true, u"Sans Serif", u"Microsoft Sans Serif", 1, 8}};
  for (const Font& f : fonts) {
    const chooser::FontChoice c = chooser::SelectUIFont(f.language, f.vista);
    EXPECT_EQ(c.first, f.first) << std::hex << f.language;
    EXPECT_EQ(c.face, f.face) << std::hex << f.language;
    EXPECT_EQ(c.charset, f.charset) << std::hex << f.language;
    EXPECT_EQ(c.points, f.points) << std::hex << f.language;
  }
  // A single ampersand is removed and a doubled one becomes one. In the second text the
  // accelerator stands in parentheses of its own, which have to go with it, or "Folder(F)" would
  // remain.
  EXPECT_EQ(chooser::StripAccelerator(u"New &Folder && more", 0x409), u"New Folder & more");
  EXPECT_EQ(chooser::StripAccelerator(u"Folder(&F)", 0x411), u"Folder");
}

}  // namespace
