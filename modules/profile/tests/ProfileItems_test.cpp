// The profile store's helpers on the sample printers: the export header's language, the key
// name of local and remote printers, the factory default DEVMODE's size and its tries, the
// profile names read once, the stored list, the entries of an export file, the driver name and
// file names made from profile names.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "featureset/Profil.h"
#include "platform/settings.h"
#include "printerdata/LoadedLibraryCache.h"
#include "printerdata/PrinterData.h"
#include "printerdata/ProfileRecordsLayout.h"
#include "profile/ProfileLayout.h"
#include "qvp/ExportFile.h"
#include "store/ProfileItems.h"
#include "ProfileMachine.h"

namespace profileitemstest {
namespace {

// A printer whose data the user may not write.
class ProtectedPrinterData : public CPrinterData {
 public:
  // Write protection is one half of what makes a store take the user's own list; the other half is
  // the kClientProfile value, which the test sets to 0 and then to 1.
  bool IsPrinterDataWriteProtected() override { return true; }
};

// A printer that tells no DEVMODE of its own.
class NoDevModePrinterData : public CPrinterData {
 public:
  // With this source gone and the "QVP_0000_Default DevMode" item deleted, a store has nothing to
  // size the DEVMODE from, which forces the waiting path.
  DEVMODEW* GetPrinterDefaultDevMode() override { return nullptr; }
};

// The vector starts as zeros, so a name under 32 bytes or a comment under 512 ends with a zero. A
// text that fills its field leaves no terminator, and a longer one is cut at the field's size.
std::vector<uint8_t> Record(const std::string& name, int number, const std::string& comment = "") {
  std::vector<uint8_t> r(profilerecord::kSize);
  std::memcpy(FieldBytes(r.data(), profilerecord::Name), name.data(), std::min<size_t>(name.size(), 32));
  std::memcpy(FieldBytes(r.data(), profilerecord::Comment), comment.data(), std::min<size_t>(comment.size(), 512));
  WriteField(r.data(), profilerecord::Number, number);
  return r;
}

// ASCII text of a wide string (for messages and ASCII names).
std::string Ascii(const std::u16string& text) {
  // Keeps the low byte of each unit, so text outside ASCII would come out altered.
  std::string out;
  for (char16_t c : text) out.push_back(static_cast<char>(c));
  return out;
}

// Joins the records without gaps in the order given. The order matters where a name occurs twice,
// as the lookup answers with the last one.
std::vector<uint8_t> Records(std::initializer_list<std::vector<uint8_t>> records) {
  std::vector<uint8_t> all;
  for (const auto& r : records) all.insert(all.end(), r.begin(), r.end());
  return all;
}

// Each test gets a machine made in SetUp and a collection bound to pd_. Stores reach the printer's
// data through the collection handed to Init, so a test that needs other printer data makes its
// own collection.
class ProfileItems : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { InitLibraryCacheLock(); }
  void SetUp() override {
    platform::SetUserLangId(0x409);
    testmachine::Make(profiletest::ProfileMachine());
    ASSERT_TRUE(pd_.Initialize(nullptr, testmachine::kMono, kEnvironmentX64, true, true, nullptr));
    collection_.SetPrinterData(&pd_);
  }
  // The test clock and the user's language belong to the process, not to the fixture, so a test
  // that changed them would otherwise pass them on to the next.
  void TearDown() override {
    platform::ClearTestTicks();
    platform::SetUserLangId(0x409);
  }
  // A failed ASSERT here leaves this helper but not the calling test, which is marked as failed
  // and runs on.
  void Put(CPrinterData& pd, const char* name, const std::vector<uint8_t>& bytes, uint32_t type = REG_BINARY) {
    ASSERT_TRUE(pd.SetPrinterDataValue(name, type, bytes.data(), static_cast<uint32_t>(bytes.size())));
  }
  // The count is passed apart from the data so that a test can make the two disagree. It is stored
  // as four bytes with the lowest first, 7 as 07 00 00 00, so counts up to 255 fit.
  void PutList(CPrinterData& pd, uint32_t count, const std::vector<uint8_t>& data) {
    Put(pd, profilevalues::kProfileCount, {uint8_t(count), 0, 0, 0}, REG_DWORD);
    Put(pd, profilevalues::kProfileData, data);
  }

  CPrinterData pd_;
  // Declared after pd_, so it is destroyed before the printer data it points to.
  CControlSetProfil collection_{nullptr};
};

// The plain cases give the primary language, the low ten bits of the id: 0x0411 gives 0x11, which
// is 17. The Chinese ids all have primary language 4, so the whole id must decide: Taiwan, Hong
// Kong and Macau give 193, mainland China and Singapore 192.
TEST_F(ProfileItems, TheUsersLanguageIsTheExportHeadersCode) {
  const struct {
    uint32_t langId, code;
  } cases[] = {{0x0404, 193}, {0x0C04, 193}, {0x1404, 193}, {0x0804, 192}, {0x1004, 192},
               {0x0409, 9},   {0x0411, 17},  {0x040D, 13},  {0x0407, 7}};
  for (const auto& c : cases) EXPECT_EQ(JWPROFQVP::LanguageIdFor(c.langId), c.code) << std::hex << c.langId;

  // The language is set before Init, and the store is then compared with the static conversion
  // checked above: 17 for 0x0411 and 192 for 0x0804.
  for (LANGID user : {LANGID{0x0411}, LANGID{0x0804}}) {
    platform::SetUserLangId(user);
    JWPROFQVP store;
    store.Init(nullptr, testmachine::kMono, INVALID_HANDLE_VALUE, &collection_);
    EXPECT_EQ(store.LanguageId(), JWPROFQVP::LanguageIdFor(user)) << std::hex << user;
  }
}

TEST_F(ProfileItems, KeyNamesOfLocalAndRemotePrinters) {
  const struct {
    const char16_t* port;
    bool remote;
  } ports[] = {{u"\\\\server\\share", true}, {u"http://server/printers/queue", true}, {u"ipp://server/queue", true},
               {u"LPT1:", false},           {u"IP_10.0.0.5", false},               {u"\\server", false},
               {u"", false}};
  for (const auto& p : ports)
    EXPECT_EQ(JWPROFQVP::IsRemotePort(p.port), p.remote) << Ascii(p.port);

  // A registry key name cannot hold a backslash. A local printer's key keeps what follows the last
  // one, while a remote printer's key keeps the server and turns each backslash into a comma, so
  // \\server\queue becomes ,,server,queue. A name without backslashes is the same both ways.
  const struct {
    const char16_t* printer;
    bool remote;
    const char16_t* key;
  } names[] = {{u"\\\\server\\queue", false, u"queue"},
               {u"\\\\server\\queue", true, u",,server,queue"},
               {u"Office M420DN", false, u"Office M420DN"},
               {u"Office M420DN", true, u"Office M420DN"}};
  for (const auto& n : names) EXPECT_EQ(JWPROFQVP::KeyNameFor(n.printer, n.remote), n.key);
  // 259 characters and the terminator make up the 260, so the 400 letters are cut and not refused.
  EXPECT_EQ(JWPROFQVP::KeyNameFor(std::u16string(400, u'a'), false).size(), 259u) << "the key keeps its 260 characters";

  JWPROFQVP store;
  store.Init(nullptr, testmachine::kMono, INVALID_HANDLE_VALUE, &collection_);
  EXPECT_FALSE(store.Remote()) << "the sample printer's port is local";
  EXPECT_EQ(store.KeyName(), std::u16string(testmachine::kMono));
}

TEST_F(ProfileItems, TheDefaultDevModeSizeIsTriedFiveTimesASecondApart) {
  ProfileValues values(&pd_);
  // The stored item has to go first, or it could answer in place of the sources under test.
  ASSERT_TRUE(values.Delete("QVP_0000_Default DevMode"));
  {
    // Absent item: the printer's own DEVMODE answers at once.
    platform::SetTestTicks(1000);
    JWPROFQVP store;
    store.Init(nullptr, testmachine::kMono, INVALID_HANDLE_VALUE, &collection_);
    const DEVMODEW* own = pd_.GetPrinterDefaultDevMode();
    ASSERT_NE(own, nullptr);
    // The size covers the public part and the driver's private data behind it, not dmSize alone.
    EXPECT_EQ(store.GetDefaultDevModeSize(), uint32_t{own->dmSize} + own->dmDriverExtra);
    EXPECT_EQ(*platform::TestTicks(), 1000u) << "no wait";
  }
  // This object opens the same printer as pd_ but offers no DEVMODE, and the store sees it through
  // its own collection.
  NoDevModePrinterData bare;
  ASSERT_TRUE(bare.Initialize(nullptr, testmachine::kMono, kEnvironmentX64, true, true, nullptr));
  CControlSetProfil host(nullptr);
  host.SetPrinterData(&bare);
  {
    // Neither: five tries, four waits of a second, then the fallback size.
    platform::SetTestTicks(1000);
    JWPROFQVP store;
    store.Init(nullptr, testmachine::kMono, INVALID_HANDLE_VALUE, &host);
    // The clock goes from 1000 to 5000 in four waits, so no wait follows the fifth try. The
    // fallback is a size only: DefaultDevMode stays empty, and a caller must not take the size as
    // proof that there is a DEVMODE.
    EXPECT_EQ(store.GetDefaultDevModeSize(), profileitems::kFallbackDevModeSize);
    EXPECT_EQ(*platform::TestTicks(), 5000u);
    EXPECT_TRUE(store.DefaultDevMode().empty());
  }
  {
    // The item written while the store waits is found at the next try.
    std::vector<uint8_t> devmode(sizeof(DEVMODEW) + 40, 0);
    auto* dm = reinterpret_cast<DEVMODEW*>(devmode.data());
    dm->dmSize = sizeof(DEVMODEW);
    dm->dmDriverExtra = 40;
    int moves = 0;
    // The callback runs whenever the clock moves. The tries fall at 1000, 2000 and 3000, and the
    // second move, to 3000, writes the item just before the third try. It is written through pd_
    // and read through bare, which works because both stand for one printer.
    platform::SetTestTicks(1000, [&](ULONGLONG) {
      if (++moves == 2) Put(pd_, "QVP_0000_Default DevMode", devmode);
    });
    JWPROFQVP store;
    store.Init(nullptr, testmachine::kMono, INVALID_HANDLE_VALUE, &host);
    EXPECT_EQ(store.GetDefaultDevModeSize(), devmode.size());
    EXPECT_EQ(store.DefaultDevMode(), devmode);
    EXPECT_EQ(*platform::TestTicks(), 3000u) << "found at the third try";
  }
}

TEST_F(ProfileItems, ProfileNamesAreReadOnceAndCopiedWithinTheirSlots) {
  const std::string full32(32, 'N');  // a name field without its terminator
  // The list holds the hard cases together: a comment that fills its 512 bytes, the name Draft
  // twice with numbers 1 and 9, and a name of 32 bytes without a terminator.
  PutList(pd_, 4, Records({Record("Draft", 1, "first draft"), Record("Photo", 3, std::string(512, 'c')),
                          Record("Draft", 9, "second draft"), Record(full32, 4)}));
  JWPROFQVP store;
  store.Init(nullptr, testmachine::kMono, INVALID_HANDLE_VALUE, &collection_);
  char names[5][32];
  char comments[5][512];
  // The filler shows which slots were written: a '#' left at the start of a slot means it was not
  // touched.
  std::memset(names, '#', sizeof names);
  std::memset(comments, '#', sizeof comments);
  // The last argument limits the slots that are filled, not the answer, so a caller can learn from
  // the result that its arrays were too small.
  EXPECT_EQ(store.GetProfileNames(&names[0][0], &comments[0][0], 3), 4) << "the count of all, three copied";
  EXPECT_STREQ(names[0], "Draft");
  EXPECT_STREQ(comments[0], "first draft");
  EXPECT_STREQ(names[1], "Photo");
  EXPECT_EQ(std::strlen(comments[1]), 511u) << "a full comment field ends within its slot";
  EXPECT_EQ(names[3][0], '#') << "no slot beyond the caller's";
  // Either array may be null and is then skipped. With five slots for four records the fifth keeps
  // its filler, and the 32-byte name is cut to 31 characters to make room for the terminator.
  EXPECT_EQ(store.GetProfileNames(&names[0][0], nullptr, 5), 4);
  EXPECT_EQ(std::string(names[3]), std::string(31, 'N'));
  EXPECT_EQ(names[4][0], '#');

  const uint8_t* last = store.FindCachedProfile("Draft");
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(ReadField(last, profilerecord::Number), 9) << "the last record of the name";
  // The whole name has to match, not its beginning, and a null name finds nothing.
  EXPECT_EQ(store.FindCachedProfile("Draf"), nullptr);
  EXPECT_EQ(store.FindCachedProfile(nullptr), nullptr);

  // Read once: a later change of the stored list is not seen by this object.
  PutList(pd_, 1, Record("Other", 2));
  EXPECT_EQ(store.GetProfileNames(nullptr, nullptr, 0), 4);
  EXPECT_EQ(store.FindCachedProfile("Other"), nullptr);

  // A count larger than the data: only the whole records stored are used.
  std::vector<uint8_t> partial = Records({Record("A", 1), Record("B", 2)});
  // Two whole records and 100 more bytes stand against a stored count of 7, so the answer has to
  // come from the data's length: 2.
  partial.resize(partial.size() + 100);
  PutList(pd_, 7, partial);
  JWPROFQVP fresh;
  fresh.Init(nullptr, testmachine::kMono, INVALID_HANDLE_VALUE, &collection_);
  EXPECT_EQ(fresh.GetProfileNames(nullptr, nullptr, 0), 2);
  // The free number over {0, 1, 3}; no stored list answers 1 and no names.
  PutList(pd_, 3, Records({Record("Factory", 0), Record("A", 1), Record("C", 3)}));
  // The free number comes from the list as it is stored now, not from the names this object has
  // already read. That is why the same object answers 2 for the numbers 0, 1 and 3, and 1 once the
  // list is deleted.
  EXPECT_EQ(fresh.GetFreeProfileNumber(), 2);
  ASSERT_TRUE(ProfileValues(&pd_).Delete(profilevalues::kProfileData));
  EXPECT_EQ(fresh.GetFreeProfileNumber(), 1);
}

TEST_F(ProfileItems, TheListOfAUserOfAWriteProtectedPrinterIsTheUsers) {
  ProtectedPrinterData protectedPd;
  ASSERT_TRUE(protectedPd.Initialize(nullptr, testmachine::kMono, kEnvironmentX64, true, true, nullptr));
  CControlSetProfil host(nullptr);
  host.SetPrinterData(&protectedPd);
  // The shared list and the user's list differ in length and names, so both the count and the
  // first name show which of them was read.
  PutList(pd_, 1, Record("Shared", 2));
  const std::vector<uint8_t> mine = Records({Record("Mine", 3), Record("Also mine", 4)});
  const uint32_t two = 2;
  ASSERT_TRUE(protectedPd.SetUserValue(profilevalues::kProfileCount, &two, REG_DWORD, 4));
  ASSERT_TRUE(protectedPd.SetUserValue(profilevalues::kProfileData, mine.data(), REG_BINARY,
                                       static_cast<uint32_t>(mine.size())));
  // Protection alone does not switch lists: with the byte at 0 the shared list is still read, with
  // 1 the user's. A new store is made for each value because names are read once per object.
  // ReadProfileList has to follow the same choice as GetProfileNames.
  for (uint8_t client : {uint8_t{0}, uint8_t{1}}) {
    ASSERT_TRUE(protectedPd.SetUserValue(profilevalues::kClientProfile, &client, REG_BINARY, 1));
    JWPROFQVP store;
    store.Init(nullptr, testmachine::kMono, INVALID_HANDLE_VALUE, &host);
    EXPECT_EQ(store.PerUserList(), client == 1);
    char names[2][32] = {};
    EXPECT_EQ(store.GetProfileNames(&names[0][0], nullptr, 2), client ? 2 : 1);
    EXPECT_STREQ(names[0], client ? "Mine" : "Shared");
    uint32_t count = 0;
    EXPECT_TRUE(store.ReadProfileList(nullptr, 0, &count));
    EXPECT_EQ(count, client ? 2u : 1u);
  }
}

TEST_F(ProfileItems, TheStoredListIsReadIntoABufferOfItsSize) {
  std::vector<uint8_t> data = Records({Record("A", 1, "one"), Record("B", 2)});
  data.resize(data.size() + 10);  // and part of a third
  PutList(pd_, 2, data);
  JWPROFQVP store;
  store.Init(nullptr, testmachine::kMono, INVALID_HANDLE_VALUE, &collection_);
  // The odd start value shows that the count was really written. A null buffer with a count
  // pointer is a question about the count and succeeds.
  uint32_t count = 99;
  EXPECT_TRUE(store.ReadProfileList(nullptr, 0, &count));
  EXPECT_EQ(count, 2u) << "whole records";
  // The copy needs room for all stored bytes, the ten of the partial record included, although the
  // count leaves them out. One byte less is refused and the buffer stays as it was.
  std::vector<uint8_t> small(data.size() - 1, 0xEE), whole(data.size());
  EXPECT_FALSE(store.ReadProfileList(small.data(), static_cast<uint32_t>(small.size()), nullptr));
  EXPECT_EQ(small, std::vector<uint8_t>(data.size() - 1, 0xEE)) << "nothing past the capacity";
  EXPECT_TRUE(store.ReadProfileList(whole.data(), static_cast<uint32_t>(whole.size()), nullptr));
  EXPECT_EQ(whole, data);
  // With neither a buffer nor a count there is nothing to answer, which is reported as failure,
  // like a list that is not stored.
  EXPECT_FALSE(store.ReadProfileList(nullptr, 0, nullptr));
  ASSERT_TRUE(ProfileValues(&pd_).Delete(profilevalues::kProfileData));
  EXPECT_FALSE(store.ReadProfileList(whole.data(), static_cast<uint32_t>(whole.size()), nullptr));
}

TEST_F(ProfileItems, AnExportFilesEntriesAreListedWithinTheFile) {
  qvpfile::File file;
  file.model = "M420DN";
  // The three data parts have different lengths, 16, 24 and 12 bytes, so the second entry is found
  // only if all the lengths of the first are added up correctly.
  for (const char* name : {"Draft", "Photo"}) {
    qvpfile::Entry e;
    e.name = name;
    e.comment = std::string(name) + " settings";
    e.scalars.assign(16, 1);
    e.blobs.assign(24, 2);
    e.setup.assign(12, 3);
    file.entries.push_back(e);
  }
  const std::vector<uint8_t> bytes = qvpfile::Write(file);
  char names[2][32];
  char comments[2][512];
  // A missing file answers -1, which a caller can tell from a damaged or foreign file, for which
  // the cases below expect 0.
  EXPECT_EQ(JWPROFQVP::ListFileEntries(nullptr, &names[0][0], &comments[0][0], 2), -1) << "no file open";
  ASSERT_EQ(JWPROFQVP::ListFileEntries(&bytes, &names[0][0], &comments[0][0], 2), 2);
  EXPECT_STREQ(names[0], "Draft");
  EXPECT_STREQ(names[1], "Photo");
  EXPECT_STREQ(comments[1], "Photo settings");

  std::vector<uint8_t> fourthByte = bytes;
  fourthByte[3] = 'z';
  EXPECT_EQ(JWPROFQVP::ListFileEntries(&fourthByte, nullptr, nullptr, 0), 2) << "the fourth byte is not compared";

  // Overwrites the item length of the first entry, which lies directly behind the file header. As
  // that entry fails, nothing is listed, not even the intact second one.
  const auto withEntryLength = [&](uint32_t length) {
    std::vector<uint8_t> b = bytes;
    WriteField(b.data() + qvpheader::kSize, qvpentry::ItemLength, length);
    return b;
  };
  // Each damaged file starts as a copy of the good one, so it differs in one respect only. Cutting
  // a single byte hurts the last entry and leaves the first, hence 1 below.
  std::vector<uint8_t> notQvp = bytes, negative = bytes, truncated = bytes;
  notQvp[1] = 'X';
  WriteField(negative.data(), qvpheader::EntryCount, int16_t{-2});
  truncated.resize(truncated.size() - 1);
  // Entries are counted up to the first that does not fit. The length 0xFFFFFFFF tests the sum:
  // added to an offset in 32 bits it wraps to one less than that offset, which would look as if it
  // lay inside the file.
  const struct {
    const char* what;
    std::vector<uint8_t> file;
    int count;
  } cases[] = {{"another header", notQvp, 0},
               {"shorter than a header", std::vector<uint8_t>(bytes.begin(), bytes.begin() + 100), 0},
               {"a negative count", negative, 0},
               {"the last entry cut short", truncated, 1},
               {"an entry's data past the end", withEntryLength(0x7FFFFFFF), 0},
               {"lengths that overflow 32 bits", withEntryLength(0xFFFFFFFF), 0}};
  for (const auto& c : cases) EXPECT_EQ(JWPROFQVP::ListFileEntries(&c.file, nullptr, nullptr, 0), c.count) << c.what;
}

TEST_F(ProfileItems, TheDriverNameIsThePrintersOwn) {
  JWPROFQVP store;
  store.Init(nullptr, testmachine::kMono, INVALID_HANDLE_VALUE, &collection_);
  EXPECT_TRUE(store.DriverName().empty()) << "empty until loaded";
  store.LoadDriverName();
  DWORD needed = 0;
  // The first call has no buffer and serves to learn the size needed; the second fills the buffer.
  // pDriverName points into info, so info must stay alive until the name is copied.
  GetPrinterW(pd_.GetPrinterHandle(), 2, nullptr, 0, &needed);
  std::vector<uint8_t> info(needed);
  ASSERT_TRUE(GetPrinterW(pd_.GetPrinterHandle(), 2, info.data(), needed, &needed));
  const WCHAR* driver = reinterpret_cast<const PRINTER_INFO_2W*>(info.data())->pDriverName;
  ASSERT_NE(driver, nullptr);
  const std::u16string wide(driver);
  ASSERT_FALSE(wide.empty());
  EXPECT_EQ(store.DriverName(), Ascii(wide));
}

TEST_F(ProfileItems, AProfileNameBecomesOneFileName) {
  // Separators, reserved characters and control characters each become one underscore. Dots are
  // replaced only where they make up a whole path part: "..\..\Windows\win.ini" gives two and one
  // underscores twice, six in all, then Windows_win.ini with its dot kept. A leading dot as in
  // ".hidden" stays.
  const struct {
    const char* text;
    const char* name;
  } cases[] = {{"Draft/Final|2", "Draft_Final_2"},
               {"..\\..\\Windows\\win.ini", "______Windows_win.ini"},
               {"../../etc/passwd", "______etc_passwd"},
               {"C:\\Users\\x", "C__Users_x"},
               {"..", "__"},
               {"...", "___"},
               {"a\"b<c>d*e?f", "a_b_c_d_e_f"},
               {"tab\there", "tab_here"},
               {"My.Profile v1.2", "My.Profile v1.2"},
               {".hidden", ".hidden"}};
  for (const auto& c : cases) {
    // The buffer is zeroed and at most 63 characters are copied, so the text is terminated before
    // the call.
    char text[64] = {};
    std::strncpy(text, c.text, sizeof text - 1);
    JWPROFQVP::ReplaceInvalidFileNameChars(text, sizeof text);
    EXPECT_STREQ(text, c.name) << c.text;
  }
  // Eight bytes without a terminator: the slash at index 2 is replaced and the last byte gives way
  // to the terminator, which leaves seven characters.
  char unterminated[8];
  std::memset(unterminated, 'a', sizeof unterminated);
  unterminated[2] = '/';
  JWPROFQVP::ReplaceInvalidFileNameChars(unterminated, sizeof unterminated);
  EXPECT_STREQ(unterminated, "aa_aaaa") << "ended within its capacity";
  // Null text has to be ignored even with a capacity above zero; the check is that the call
  // returns.
  JWPROFQVP::ReplaceInvalidFileNameChars(nullptr, 4);
}

}  // namespace
}  // namespace profileitemstest
