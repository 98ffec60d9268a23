// The stored user-ID list: its chunks and layouts as printer values, its look-ups, and the
// check of a typed login name.
#include <gtest/gtest.h>
#include <winspool.h>

#include <cstring>
#include <string>
#include <vector>

#include "PromptMachine.h"
#include "PromptRecordsLayout.h"
#include "UserIDList.h"
#include "printerdata/PrinterData.h"
#include "StoredSecrets.h"
#include "platform/settings.h"
#include "printerdata/SealedSecret.h"
#include "printerdata/StoredStringCipher.h"

namespace {

using promptmachine::PrinterBytes;
using promptmachine::SetPrinterBytes;

// Opens a printer for each test and offers helpers that write raw list values under it. A test
// either lays down a stored form by hand and lets CUserIDList load it, or lets the list save
// itself and then looks at the bytes. The count, the support value and the chunks are separate
// printer values, so a test can also make them disagree.
class UserIDListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = promptmachine::Make();
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs on a printer
    // that did not open.
    ASSERT_TRUE(data_.Initialize(nullptr, promptmachine::kPrinter, kEnvironmentX64, true, true, nullptr));
  }
  void SetCount(uint32_t count) { SetPrinterBytes("JwManageUserIDListCount", REG_DWORD, &count, sizeof count); }
  // The presence of this value selects how chunks are read: 50 entries a chunk with it, 100
  // entries of the 64-byte layout without it.
  void SetSupport() {
    const uint32_t one = 1;
    SetPrinterBytes("JwManageUserIDSupport", REG_DWORD, &one, sizeof one);
  }
  // n entries of a layout, entry i named "user<i>" with password "pw<i>" and Windows user "WIN<i>".
  template <class L>
  static std::vector<uint8_t> Entries(uint32_t first, uint32_t n, L) {
    // The zero fill leaves unused bytes null. strcpy checks no bounds, so the numbers must stay
    // short enough for the fields of the smaller layout.
    std::vector<uint8_t> bytes(n * L::kEntrySize, 0);
    for (uint32_t i = 0; i < n; ++i) {
      uint8_t* e = bytes.data() + i * L::kEntrySize;
      // Numbering starts at first, so names run on across chunks: Entries(100, 20, ...) gives
      // "user100" to "user119".
      const std::string id = std::to_string(first + i);
      std::strcpy(reinterpret_cast<char*>(e + L::LoginName), ("user" + id).c_str());
      std::strcpy(reinterpret_cast<char*>(e + L::Password), ("pw" + id).c_str());
      std::strcpy(reinterpret_cast<char*>(e + L::WindowsUser), ("WIN" + id).c_str());
    }
    return bytes;
  }
  // An empty tag passed by value to Entries, only so that the compiler can deduce the layout's
  // offsets and entry size.
  struct L272 {
    static constexpr size_t kEntrySize = useridrec272::kEntrySize;
    static constexpr size_t LoginName = useridrec272::LoginName, Password = useridrec272::Password,
                            WindowsUser = useridrec272::WindowsUser;
  };
  struct L64 {
    static constexpr size_t kEntrySize = useridrec64::kSize;
    static constexpr size_t LoginName = useridrec64::LoginName, Password = useridrec64::Password,
                            WindowsUser = useridrec64::WindowsUser;
  };

  std::string dir_;
  // Opened before a test writes its values, so Load must read them at the time of the call.
  CPrinterData data_;
};

TEST_F(UserIDListTest, ReadsChunksOfFiftyWithTheSupportValueAndOfAHundredWithout) {
  SetCount(120);
  SetSupport();
  SetPrinterBytes("JwManageUserIDListA", REG_BINARY, Entries(0, 50, L272{}));
  SetPrinterBytes("JwManageUserIDListB", REG_BINARY, Entries(50, 50, L272{}));
  SetPrinterBytes("JwManageUserIDListC", REG_BINARY, Entries(100, 20, L272{}));
  CUserIDList list;
  ASSERT_TRUE(list.Load(&data_));
  ASSERT_EQ(list.Count(), 120);
  // Index 119 is entry 19 of chunk C (119 - 2 * 50), and index 77 below is entry 27 of chunk B.
  EXPECT_STREQ(list.At(119)->loginName, "user119");
  EXPECT_STREQ(list.At(77)->password, "pw77");

  // Chunk C keeps its 272-byte entries from above. With 100 entries a chunk, the count of 120 is
  // reached in B, so C must not add to the list.
  promptmachine::DeletePrinterValue("JwManageUserIDSupport");
  SetPrinterBytes("JwManageUserIDListA", REG_BINARY, Entries(0, 100, L64{}));
  SetPrinterBytes("JwManageUserIDListB", REG_BINARY, Entries(100, 20, L64{}));
  // The same object is loaded again: 120 entries and not 240 show that Load replaces what the list
  // held.
  ASSERT_TRUE(list.Load(&data_));
  ASSERT_EQ(list.Count(), 120);
  EXPECT_STREQ(list.At(100)->windowsUser, "WIN100");
}

TEST_F(UserIDListTest, SavesFiftyEntriesAChunkWithSealedPasswordsAndReadsThemBack) {
  CUserIDList list;
  for (int i = 0; i < 120; ++i)
    ASSERT_TRUE(list.Append(("user" + std::to_string(i)).c_str(), "secret", ("WIN" + std::to_string(i)).c_str()));
  SetPrinterBytes("JwManageUserIDListD", REG_BINARY, Entries(0, 1, L64{}));  // left from a longer list
  ASSERT_TRUE(list.Save(&data_, data_.GetPrinterHandle()));

  EXPECT_EQ(PrinterBytes("JwManageUserIDListA").size(), 50 * useridrec::kEntrySize);
  EXPECT_EQ(PrinterBytes("JwManageUserIDListB").size(), 50 * useridrec::kEntrySize);
  const std::vector<uint8_t> c = PrinterBytes("JwManageUserIDListC");
  // 120 entries less two full chunks of 50 leave 20. The assertion also guards the reads through
  // c.data() below.
  ASSERT_EQ(c.size(), 20 * useridrec::kEntrySize);
  EXPECT_TRUE(PrinterBytes("JwManageUserIDListD").empty());
  std::vector<uint8_t> count = PrinterBytes("JwManageUserIDListCount"), support = PrinterBytes("JwManageUserIDSupport");
  ASSERT_EQ(count.size(), 4u);
  // The low byte is enough, as 120 fits in it.
  EXPECT_EQ(count[0], 120);
  EXPECT_EQ(support[0], 1);
  // An entry with a password holds the marker; the chunk's passwords are a value of their own,
  // sealed for the machine. No printer value gives the password away, through the old cipher
  // neither.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(c.data() + useridrec::LoginName)), "user100");
  EXPECT_TRUE(sealedsecret::IsElsewhereMarker(c.data() + useridrec::Password, FieldSize(useridrec::Password)));
  for (const char* name : {"JwManageUserIDPasswordA", "JwManageUserIDPasswordB", "JwManageUserIDPasswordC"}) {
    const std::vector<uint8_t> sealed = PrinterBytes(name);
    EXPECT_TRUE(sealedsecret::IsSealed(sealed.data(), sealed.size())) << name;
  }
  EXPECT_FALSE(promptmachine::PrinterValueExists("JwManageUserIDPasswordD"));
  // Finding nothing means something only because the same scan does find both older password forms
  // in OlderPasswordFormsAreReadOnceAndReplaced.
  EXPECT_EQ(storedsecrets::Recovered(storedsecrets::ReadableValues(HKEY_LOCAL_MACHINE, u""), "secret"),
            std::vector<std::string>{});

  // A new object, so the entries can only come from the printer values and not from the list that
  // saved them.
  CUserIDList again;
  ASSERT_TRUE(again.Load(&data_));
  ASSERT_EQ(again.Count(), 120);
  EXPECT_STREQ(again.At(100)->password, "secret");

  CUserIDList empty;
  // Save takes a null printer handle as well as the printer's own. An empty list keeps chunk A as
  // a value of no bytes, removes B and stores a count of 0.
  ASSERT_TRUE(empty.Save(&data_, nullptr));
  EXPECT_TRUE(promptmachine::PrinterValueExists("JwManageUserIDListA"));
  EXPECT_TRUE(PrinterBytes("JwManageUserIDListA").empty());
  EXPECT_FALSE(promptmachine::PrinterValueExists("JwManageUserIDListB"));
  EXPECT_EQ(PrinterBytes("JwManageUserIDListCount")[0], 0);
  EXPECT_FALSE(again.Load(&data_)) << "a count of 0";
}

// An older list (a password scrambled with the stored-string cipher, another in clear): a
// standard user reads it and writes nothing; the administrator's first read stores it sealed,
// and it reads the same afterwards.
TEST_F(UserIDListTest, OlderPasswordFormsAreReadOnceAndReplaced) {
  std::vector<uint8_t> chunk(2 * useridrec::kEntrySize, 0);
  std::strcpy(reinterpret_cast<char*>(chunk.data() + useridrec::LoginName), "old1");
  ASSERT_EQ(CStoredStringCipher().Encode(chunk.data() + useridrec::Password, "Scram-Pw-1", 65), 65);
  uint8_t* second = chunk.data() + useridrec::kEntrySize;
  std::strcpy(reinterpret_cast<char*>(second + useridrec::LoginName), "old2");
  std::strcpy(reinterpret_cast<char*>(second + useridrec::Password), "Clear-Pw-2");
  SetPrinterBytes("JwManageUserIDListA", REG_BINARY, chunk);
  SetCount(2);
  SetSupport();
  auto recovered = [](const char* text) {
    return storedsecrets::Recovered(storedsecrets::ReadableValues(HKEY_LOCAL_MACHINE, u""), text);
  };
  // Shows first that the scan can find both passwords; otherwise the empty results after the
  // rewrite would prove nothing.
  ASSERT_FALSE(recovered("Scram-Pw-1").empty()) << "the older forms give the passwords away";
  ASSERT_FALSE(recovered("Clear-Pw-2").empty());
  auto read = [](CPrinterData* data) {
    CUserIDList list;
    EXPECT_TRUE(list.Load(data));
    EXPECT_EQ(list.Count(), 2);
    // The early return keeps At from being asked for entries that a short list does not have.
    if (list.Count() != 2) return;
    EXPECT_STREQ(list.At(0)->password, "Scram-Pw-1");
    EXPECT_STREQ(list.At(1)->password, "Clear-Pw-2");
  };
  platform::SetCurrentUser(u"clerk", false);
  {
    CPrinterData standard;
    ASSERT_TRUE(standard.Initialize(nullptr, promptmachine::kPrinter, kEnvironmentX64, false, false, nullptr));
    read(&standard);
  }
  platform::SetCurrentUser(u"tester", true);
  // Compared before the administrator's read below, because that read rewrites the chunk.
  EXPECT_EQ(PrinterBytes("JwManageUserIDListA"), chunk) << "a standard user writes nothing";
  read(&data_);
  EXPECT_EQ(recovered("Scram-Pw-1"), std::vector<std::string>{});
  EXPECT_EQ(recovered("Clear-Pw-2"), std::vector<std::string>{});
  const std::vector<uint8_t> now = PrinterBytes("JwManageUserIDListA");
  ASSERT_EQ(now.size(), chunk.size());
  // This is the second entry, whose password was in clear; the marker takes its place without
  // changing the chunk's size.
  EXPECT_TRUE(sealedsecret::IsElsewhereMarker(now.data() + useridrec::kEntrySize + useridrec::Password, 65));
  platform::SetCurrentUser(u"clerk", false);
  CPrinterData standard;
  ASSERT_TRUE(standard.Initialize(nullptr, promptmachine::kPrinter, kEnvironmentX64, false, false, nullptr));
  // The standard user gets the same passwords from the sealed form, so the rewrite does not lock
  // that user out.
  read(&standard);
  // Sealed passwords that do not open (a blob cut by a byte) are empty, never garbage.
  platform::SetCurrentUser(u"tester", true);
  std::vector<uint8_t> moved = PrinterBytes("JwManageUserIDPasswordA");
  SetPrinterBytes("JwManageUserIDPasswordA", REG_BINARY, std::vector<uint8_t>(moved.begin(), moved.end() - 1));
  CUserIDList damaged;
  // Only the password value is damaged. The entries in chunk A are whole, so the load succeeds
  // with both names and just the passwords come back empty.
  ASSERT_TRUE(damaged.Load(&data_));
  ASSERT_EQ(damaged.Count(), 2);
  EXPECT_STREQ(damaged.At(0)->password, "");
  EXPECT_STREQ(damaged.At(1)->password, "");
}

// A chunk that holds fewer entries than the count names is not a list read whole: the load
// answers false and leaves no entry, in each layout, so that nobody stores the rest back as the
// list.
TEST_F(UserIDListTest, AChunkShortOfItsCountIsNotAWholeList) {
  struct Row {
    const char* what;
    bool support;
    std::vector<uint8_t> chunk;
  } rows[] = {
      {"272-byte entries", true, Entries(0, 3, L272{})},
      {"64-byte entries", false, Entries(0, 3, L64{})},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // The value outlives a turn of the loop, so the row without it has to delete it.
    if (row.support)
      SetSupport();
    else
      promptmachine::DeletePrinterValue("JwManageUserIDSupport");
    SetPrinterBytes("JwManageUserIDListA", REG_BINARY, row.chunk);
    SetCount(3);
    CUserIDList list;
    // The chunk first loads with its true count, so the failure below comes from the count of 4
    // alone.
    ASSERT_TRUE(list.Load(&data_));
    EXPECT_EQ(list.Count(), 3);
    SetCount(4);
    EXPECT_FALSE(list.Load(&data_));
    // The list held three entries from the load before, so a failed load has to clear them.
    EXPECT_EQ(list.Count(), 0);
  }
}

// The support value is 1 for both layouts and cannot tell them apart. One 528-byte entry would be
// one 272-byte entry with 256 bytes left over.
TEST_F(UserIDListTest, A528ByteChunkDoesNotFitThe272ByteLayoutAndIsReadInItsOwn) {
  CUserIDList list;
  ASSERT_TRUE(list.Append("alice", "pw", "Alice"));
  ASSERT_TRUE(list.Save(&data_, nullptr));
  CUserIDList again;
  ASSERT_TRUE(again.Load(&data_));
  ASSERT_EQ(again.Count(), 1);
  EXPECT_STREQ(again.At(0)->loginName, "alice");
  EXPECT_STREQ(again.At(0)->password, "pw");
}

TEST_F(UserIDListTest, LooksUpWindowsUsersWithoutCaseAndEditsAtTheCursor) {
  CUserIDList list;
  ASSERT_TRUE(list.Append("a", "1", "alice"));
  ASSERT_TRUE(list.Append("b", "2", "Bob"));
  ASSERT_TRUE(list.Append("c", "3", "carol"));
  EXPECT_NE(list.FindByWindowsUser(u"ALICE"), nullptr);
  // Matches the Windows user "Bob", not the login name "b"; FindWide below goes by the login name.
  EXPECT_TRUE(list.ContainsName("BOB"));
  EXPECT_FALSE(list.ContainsName(""));
  const CUserIDList::Node* b = list.FindWide(u"b", 1252);
  ASSERT_NE(b, nullptr);
  EXPECT_TRUE(CUserIDList::PasswordMatches(b, u"2", 1252));
  // "22" begins with the stored "2", so the whole password is compared and not just a prefix.
  EXPECT_FALSE(CUserIDList::PasswordMatches(b, u"22", 1252));
  EXPECT_EQ(list.IndexOf("zzz"), -1);
  EXPECT_EQ(list.IndexOf("a"), 0);
  // The current entry here is "a", so its removal moves "b" up to index 0.
  ASSERT_TRUE(list.RemoveCurrent());
  EXPECT_STREQ(list.At(0)->loginName, "b") << "the cursor moves to the new first node";
  // Changes the password and the Windows user of the current entry; the login name is not passed.
  ASSERT_TRUE(list.SetCurrentDetails("9", "BOBBY"));
  EXPECT_STREQ(list.At(0)->password, "9");
  CUserIDList one;
  ASSERT_TRUE(one.Append("x", "", ""));
  ASSERT_TRUE(one.RemoveCurrent());
  EXPECT_TRUE(one.IsEmpty());
  // With the last node gone there is no current entry, and a further removal answers false.
  EXPECT_FALSE(one.RemoveCurrent());
}

TEST(ValidateCode, AnswersAsTheTableSays) {
  // One length on each side of the 16-character limit of the short form.
  const std::u16string sixteen(16, u'a'), seventeen(17, u'a');
  // Results: 1 accepted, -1 empty or over the maximum, -2 too long for the short form, -3 a
  // misplaced "@" or a dot right before it.
  struct Case {
    std::u16string text;
    uint16_t max, longForm;
    int result;
  } cases[] = {
      {u"", 64, 0, -1},
      {u"anything", 0, 0, 1},                     // no maximum: no further checks
      {u"abcde", 4, 0, -1},                        // one character over the maximum
      {u"abcd", 4, 0, 1},
      {seventeen, 64, 0, -2},                      // short form: 16 characters at most
      {seventeen, 64, 1, 1},
      {sixteen + u"@example.com", 64, 0, 1},       // only the part before "@" counts
      {seventeen + u"@example.com", 64, 0, -2},
      {u"@user", 64, 0, -3},
      {u"user@", 64, 0, -3},
      {u"a@b@c", 64, 0, -3},
      {u"user.@host", 64, 0, -3},
      {u"us.er@host", 64, 0, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ValidateCodeWide(c.text.c_str(), c.max, c.longForm), c.result)
        << std::string(c.text.begin(), c.text.end()) << " max " << c.max << " long " << c.longForm;
    // Copying character by character is enough because the table holds only ASCII; both versions
    // must give the same answer.
    const std::string narrow(c.text.begin(), c.text.end());
    EXPECT_EQ(ValidateCode(narrow.c_str(), c.max, c.longForm), c.result) << narrow;
  }
  // A null text gets the same answer as an empty one.
  EXPECT_EQ(ValidateCodeWide(nullptr, 16, 0), -1);
}

}  // namespace
