// The user-box dialog in its three forms driven as a user would, the stored list it reads
// and extends, and what it leaves for the job.
#include <gtest/gtest.h>

#include <functional>

#include <cstdio>
#include <cstring>
#include <string>

#include "PromptMachine.h"
#include "PromptRecordsLayout.h"
#include "StoredSecrets.h"
#include "UserBoxDlg.h"
#include "fsmain/DriverSettingsLayout.h"
#include "platform/settings.h"
#include "platform/ui.h"
#include "printerdata/PrinterData.h"
#include "printerdata/SealedSecret.h"
#include "printerdata/SetupDataLayout.h"
#include "win/commctrl.h"
#include "win/dialog.h"
#include "zotest.h"

namespace {

// Control ids in the dialog's templates. The forms share them: the number field serves forms A and
// C, the password field forms A and B.
constexpr int kShared = 1012;
constexpr int kNumber = 1015;
constexpr int kBoxPassword = 1017;
constexpr int kName = 1019;
constexpr int kBoxList = 1023;

// Builds a list entry from plain texts. The names are copied without a terminator, two bytes to a
// character, so they count on a new BoxListNode being zeroed, and all texts must fit their fields.
// passwordRequired follows from the password: an empty one gives false, "pw7" gives true.
BoxListNode Box(const char* number, const char16_t* name, const char16_t* owner, bool shared, const char* password) {
  BoxListNode b;
  std::strcpy(b.number, number);
  std::memcpy(b.boxName, name, std::char_traits<char16_t>::length(name) * 2);
  std::memcpy(b.ownerName, owner, std::char_traits<char16_t>::length(owner) * 2);
  b.shared = shared;
  std::strcpy(b.password, password);
  b.passwordRequired = password[0] != 0;
  return b;
}

// Holds what a run of the dialog needs: the printer data, its settings record and the module with
// the dialog's template. A test sets the mode first, then runs the dialog, and afterwards reads
// the results from the settings, the registry and the message box log.
class UserBoxDlgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    promptmachine::Make();
    ASSERT_TRUE(data_.Initialize(nullptr, promptmachine::kPrinter, kEnvironmentX64, true, true, nullptr));
    settings_ = data_.GetDriverSettings();
    ASSERT_NE(settings_, nullptr);
    module_ = LoadLibraryW(u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\VZUCQX64.dll");
    platform::ClearMessageBoxLog();
    platform::SetMessageBoxResponder([](const std::u16string&, const std::u16string&, UINT) { return IDOK; });
    // The name matters later: tester owns box 0007 in the form B test and becomes the owner of the
    // box made in form C.
    platform::SetCurrentUser(u"tester", true);
  }
  void TearDown() override {
    // The responder and the dialog steps are process-wide and would reach the next test.
    platform::SetMessageBoxResponder({});
    platform::ClearDialogSteps();
    if (module_) FreeLibrary(module_);
  }
  // Must be called before Run. In the tests below, 0 leads to form A, and with LoginOn set 2 leads
  // to form B and 3 to form C.
  void Mode(uint16_t mode) { WriteField(settings_, SETTINGS_FIELD(UserBoxMode), mode); }
  // The texts of the message boxes in the order they appeared, so one comparison checks both their
  // number and their order.
  static std::vector<std::u16string> Boxes() {
    std::vector<std::u16string> texts;
    for (const auto& box : platform::MessageBoxLog()) texts.push_back(box.text);
    return texts;
  }
  INT_PTR Run(CUserBoxDlg& dialog, const std::function<void(sheetdriver::Driver&)>& user) {
    return promptmachine::RunDialog(dialog, module_, &data_, user);
  }

  CPrinterData data_;
  // Points into data_ and is not freed here; module_ is released in TearDown.
  DriverSettingsRecord* settings_ = nullptr;
  HMODULE module_ = nullptr;
  promptmachine::LibraryCache cache_;
};

TEST_F(UserBoxDlgTest, FormATakesABoxNumberUpTo1000AndItsPassword) {
  Mode(0);
  std::string shot;
  // The field texts are copied while the dialog is open, because its controls are gone once Run
  // returns.
  std::u16string afterLetter, afterBig;
  CUserBoxDlg dialog;
  EXPECT_EQ(Run(dialog,
                [&](sheetdriver::Driver& d) {
                  // An OK that is refused shows the message and leaves the dialog open, so the
                  // script can carry on.
                  d.Ok();  // empty number
                  // The typed 1500 passes the limit, and the field then reads 1000.
                  d.Type(kNumber, u"1500");
                  afterBig = d.Text(kNumber);
                  d.Paste(kNumber, u"12x");
                  afterLetter = d.Text(kNumber);
                  // Four zeros are digits, so the field takes them; it is OK that refuses the
                  // value 0. This accounts for the second of the two equal messages below.
                  d.Paste(kNumber, u"0000");
                  d.Ok();  // zero
                  d.Paste(kNumber, u"12");
                  d.Paste(kBoxPassword, u"s\u00e9cret");  // a pasted password is cut at the accent
                  shot = zotest::CompareWithReference(d.Window(), std::string(PROMPT_REFERENCE_DIR) + "/userbox-a.png");
                  d.Ok();
                }),
            IDOK);
  EXPECT_EQ(dialog.Form(), 'A');
  EXPECT_EQ(shot, "");
  EXPECT_EQ(afterBig, u"1000");
  EXPECT_EQ(afterLetter, u"1000") << "a text with a letter restores the previous one";
  EXPECT_EQ(Boxes(), (std::vector<std::u16string>{u"Enter a box number from 1 to 1000.",
                                                  u"Enter a box number from 1 to 1000."}));
  // The number goes to two places: the job's settings record and the user's registry value.
  EXPECT_EQ(ReadField(settings_, SETTINGS_FIELD(UserBoxNumber)), 12);
  EXPECT_STREQ(FieldText(settings_, SETTINGS_FIELD(UserBoxPassword)), "s");
  const promptmachine::UserValue number = promptmachine::ReadUserValue(u"QvBoxNumber");
  ASSERT_TRUE(number.found);
  EXPECT_EQ(number.type, static_cast<DWORD>(REG_DWORD));
  // 12 as a little-endian DWORD.
  EXPECT_EQ(number.bytes, (std::vector<uint8_t>{12, 0, 0, 0}));
  EXPECT_EQ(promptmachine::SealedText(u"QvBoxPassword"), u"s") << "the one-shot password is sealed for the user";
}

// Another object of the class made and gone while the dialog is open leaves the open dialog
// talking to its own object (a process-wide current instance would lose it, and OK would do
// nothing).
TEST_F(UserBoxDlgTest, AnotherDialogObjectLeavesTheOpenDialogItsOwn) {
  Mode(0);
  CUserBoxDlg dialog;
  EXPECT_EQ(Run(dialog,
                [](sheetdriver::Driver& d) {
                  { CUserBoxDlg other; }
                  d.Paste(kNumber, u"12");
                  d.Paste(kBoxPassword, u"s");
                  d.Ok();
                }),
            IDOK);
  // The number can arrive here only if OK was handled by the object that opened the dialog.
  EXPECT_EQ(ReadField(settings_, SETTINGS_FIELD(UserBoxNumber)), 12);
}

TEST_F(UserBoxDlgTest, FormBPicksAListedBoxAndChecksItsPassword) {
  Mode(2);
  WriteField(data_.GetSetupData(), SetupField::LoginOn, 1);
  // Two boxes that differ in owner, sharing and password, so that row 1 can be told from row 0 in
  // the result.
  ASSERT_TRUE(userboxlist::Save(&data_, {Box("0003", u"Drawings", u"alice", true, ""),
                                         Box("0007", u"Contracts", u"tester", false, "pw7")}));
  // The box with a password holds the marker, the one without none; the list's passwords are
  // sealed for the machine beside it, and no printer value gives the password away.
  const std::vector<uint8_t> stored = promptmachine::PrinterBytes(userboxrec::kDataValue);
  ASSERT_EQ(stored.size(), 2 * userboxrec::kEntrySize);
  EXPECT_EQ(stored[userboxrec::Password], 0);
  // The offset steps over the first entry to the password field of the second, which is 17 bytes
  // long.
  EXPECT_TRUE(sealedsecret::IsElsewhereMarker(stored.data() + userboxrec::kEntrySize + userboxrec::Password, 17));
  const std::vector<uint8_t> sealed = promptmachine::PrinterBytes(userboxrec::kPasswordsValue);
  EXPECT_TRUE(sealedsecret::IsSealed(sealed.data(), sealed.size()));
  // Searches the machine's readable values for any that gives back the text; an empty result means
  // none does.
  EXPECT_EQ(storedsecrets::Recovered(storedsecrets::ReadableValues(HKEY_LOCAL_MACHINE, u""), "pw7"),
            std::vector<std::string>{});
  std::string shot;
  CUserBoxDlg dialog;
  EXPECT_EQ(Run(dialog,
                [&](sheetdriver::Driver& d) {
                  // Rows count from 0, so this is box 0007, the one with a password.
                  d.Select(kBoxList, 1);  // a click on the row
                  d.Type(kBoxPassword, u"wrong");
                  shot = zotest::CompareWithReference(d.Window(), std::string(PROMPT_REFERENCE_DIR) + "/userbox-b.png");
                  d.Ok();
                  // Paste replaces the whole text: had "wrong" stayed in the field, the second OK
                  // would be refused as well.
                  d.Paste(kBoxPassword, u"pw7");
                  d.Ok();
                }),
            IDOK);
  EXPECT_EQ(dialog.Form(), 'B');
  EXPECT_EQ(shot, "");
  EXPECT_EQ(Boxes(), (std::vector<std::u16string>{u"The password is not correct."}));
  // The stored text "0007" reaches the settings as the number 7.
  EXPECT_EQ(ReadField(settings_, SETTINGS_FIELD(UserBoxNumber)), 7);
  EXPECT_STREQ(FieldText(settings_, SETTINGS_FIELD(UserBoxPassword)), "pw7");
}

TEST_F(UserBoxDlgTest, FormCMakesANewBoxAndAddsItToTheStoredList) {
  Mode(3);
  WriteField(data_.GetSetupData(), SetupField::LoginOn, 1);
  ASSERT_TRUE(userboxlist::Save(&data_, {Box("0007", u"Drawings", u"alice", true, "")}));
  std::string shot;
  CUserBoxDlg dialog;
  EXPECT_EQ(Run(dialog,
                [&](sheetdriver::Driver& d) {
                  // The 7 has to be recognised as the stored "0007", although the two texts
                  // differ.
                  d.Type(kNumber, u"7");
                  d.Ok();  // 0007 is taken
                  d.Paste(kNumber, u"12");
                  d.Click(kName);
                  // The name has ordinary spaces in front and an ideographic space, U+3000,
                  // behind; both must go.
                  d.Paste(kName, u"  Plans\u3000");
                  d.Click(kNumber);  // leaving the name trims it
                  d.Click(kShared);
                  shot = zotest::CompareWithReference(d.Window(), std::string(PROMPT_REFERENCE_DIR) + "/userbox-c.png");
                  d.Ok();
                }),
            IDOK);
  EXPECT_EQ(dialog.Form(), 'C');
  EXPECT_EQ(shot, "");
  EXPECT_EQ(Boxes(), (std::vector<std::u16string>{u"This box number is already used."}));
  std::vector<BoxListNode> list;
  ASSERT_TRUE(userboxlist::Load(&data_, &list));
  ASSERT_EQ(list.size(), 2u);
  // The new box goes behind the existing one, and its number 12 is padded to four digits.
  EXPECT_STREQ(list[1].number, "0012");
  EXPECT_EQ(std::u16string(list[1].boxName), u"Plans");
  EXPECT_EQ(std::u16string(list[1].ownerName), u"tester");
  EXPECT_EQ(list[1].addedAtPrintTime, 1);
  EXPECT_EQ(list[1].shared, 1);
  // The lowest byte of the stored count, which must have grown together with the list.
  EXPECT_EQ(promptmachine::PrinterBytes("JwUBOXCount")[0], 2);
}

TEST_F(UserBoxDlgTest, CancelStoresNothing) {
  Mode(0);
  CUserBoxDlg dialog;
  EXPECT_EQ(Run(dialog,
                [](sheetdriver::Driver& d) {
                  d.Type(kNumber, u"5");
                  d.Cancel();
                }),
            IDCANCEL);
  // Neither of the two places that OK fills may change: the user's value stays absent and the
  // settings keep 0.
  EXPECT_FALSE(promptmachine::ReadUserValue(u"QvBoxNumber").found);
  EXPECT_EQ(ReadField(settings_, SETTINGS_FIELD(UserBoxNumber)), 0);
}

// An older list (the passwords scrambled with the stored-string cipher): a standard user reads
// it and writes nothing; the administrator's first read stores it sealed.
TEST(UserBoxList, OlderPasswordFormsAreReadOnceAndReplaced) {
  // Declared first, so the lock outlives the printer data objects made inside read.
  promptmachine::LibraryCache cache;
  promptmachine::Make();
  platform::SetCurrentUser(u"tester", true);
  // Two zeroed entries filled by hand, with just a number and a password each, because Save would
  // write the sealed form.
  std::vector<uint8_t> chunk(2 * userboxrec::kEntrySize, 0);
  std::memcpy(chunk.data() + userboxrec::Number, "0001", 4);
  ASSERT_EQ(CStoredStringCipher().Encode(chunk.data() + userboxrec::Password, "Box-Old-1", 17), 17);
  std::memcpy(chunk.data() + userboxrec::kEntrySize + userboxrec::Number, "0002", 4);
  ASSERT_EQ(CStoredStringCipher().Encode(chunk.data() + userboxrec::kEntrySize + userboxrec::Password, "Box-Old-2", 17), 17);
  promptmachine::SetPrinterBytes("JwUBOXData2A", REG_BINARY, chunk);
  const uint32_t count = 2;
  promptmachine::SetPrinterBytes("JwUBOXCount", REG_DWORD, &count, sizeof count);
  auto recovered = [](const char* text) {
    return storedsecrets::Recovered(storedsecrets::ReadableValues(HKEY_LOCAL_MACHINE, u""), text);
  };
  // Shows that the search does find these passwords in the older form; without this the empty
  // results further down would prove nothing.
  ASSERT_FALSE(recovered("Box-Old-1").empty()) << "the older forms give the passwords away";
  ASSERT_FALSE(recovered("Box-Old-2").empty());
  // Loads the list through a new CPrinterData, so nothing kept by an earlier object can answer for
  // the store. The flag picks the user and is also passed to Initialize as both of its access
  // arguments. Both passwords must come back whichever form is stored.
  auto read = [](bool administrator) {
    platform::SetCurrentUser(administrator ? u"tester" : u"clerk", administrator);
    CPrinterData data;
    ASSERT_TRUE(data.Initialize(nullptr, promptmachine::kPrinter, kEnvironmentX64, administrator, administrator, nullptr));
    std::vector<BoxListNode> list;
    ASSERT_TRUE(userboxlist::Load(&data, &list));
    ASSERT_EQ(list.size(), 2u);
    EXPECT_STREQ(list[0].password, "Box-Old-1");
    EXPECT_STREQ(list[1].password, "Box-Old-2");
    platform::SetCurrentUser(u"tester", true);
  };
  // The order of the three reads matters: the standard user must meet the older form, so this
  // comes before the administrator's read, which replaces it.
  read(false);
  EXPECT_EQ(promptmachine::PrinterBytes("JwUBOXData2A"), chunk) << "a standard user writes nothing";
  read(true);
  EXPECT_EQ(recovered("Box-Old-1"), std::vector<std::string>{});
  EXPECT_EQ(recovered("Box-Old-2"), std::vector<std::string>{});
  // A standard user can still read the passwords after they have been sealed.
  read(false);
}

// A printer data whose one-value write of the whole list fails, as a value too large for the
// store would.
class OneValueRefused : public CPrinterData {
 public:
  // Refuses just the data value, and just when it is larger than one split part. The shorter data
  // value of the second attempt and the overflow values, which have other names, go through to the
  // real store.
  bool SetPrinterDataValue(const char* name, uint32_t type, const void* bytes, uint32_t size) override {
    if (refuse && std::string(name) == userboxrec::kDataValue && size > userboxrec::kSplitEntries * userboxrec::kEntrySize)
      return false;
    return CPrinterData::SetPrinterDataValue(name, type, bytes, size);
  }
  // Off by default, so a test can initialize the object normally and turn the refusal on before it
  // saves.
  bool refuse = false;
};

// Boxes numbered from 0001. Sharing changes from box to box and the password appears at indexes 0,
// 3, 6 and so on, so an entry that lands in the wrong place is likely to show.
std::vector<BoxListNode> Numbered(int count) {
  std::vector<BoxListNode> boxes;
  for (int i = 0; i < count; ++i) {
    char number[16];
    std::snprintf(number, sizeof number, "%04d", i + 1);
    boxes.push_back(Box(number, u"b", u"o", i % 2 == 0, i % 3 == 0 ? "pw" : ""));
  }
  return boxes;
}

// The data value's name with a two-digit number behind it; j = 1 ends in 01. Numbering starts at
// 1, as the data value itself holds the first part.
std::string OverflowName(int j) {
  char name[32];
  std::snprintf(name, sizeof name, "%s%02d", userboxrec::kDataValue, j);
  return name;
}

// The list in one value, or split over overflow values of 25 entries when the host makes narrow
// window calls and holds more than 25 boxes, or when the one-value write fails; read back whole
// either way.
TEST(UserBoxList, SplitListsAreWrittenInTwentyFivesAndReadWhole) {
  struct Row {
    const char* name;
    int count;
    // splitWide goes straight to Save and is true in the rows for a narrow host; refuse makes the
    // one-value write fail.
    bool splitWide, refuse;
    std::vector<size_t> entries;  // of the data value, then of each overflow value
  };
  // 25 boxes still fit the data value, and 26 leave 1 for the first overflow value. When the last
  // part is exactly full, an empty value follows it: 50 gives 25, 25 and 0.
  const Row rows[] = {
      {"25 boxes from a narrow host", 25, true, false, {25}},
      {"26 boxes from a narrow host", 26, true, false, {25, 1}},
      {"50 boxes from a narrow host", 50, true, false, {25, 25, 0}},
      {"26 boxes from a wide host", 26, false, false, {26}},
      {"1000 boxes whose one value is refused", 1000, false, true, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    promptmachine::LibraryCache cache;
    // Makes the machine again for each row, so overflow values of a longer list cannot remain for
    // a shorter one.
    promptmachine::Make();
    OneValueRefused data;
    ASSERT_TRUE(data.Initialize(nullptr, promptmachine::kPrinter, kEnvironmentX64, true, true, nullptr));
    data.refuse = row.refuse;
    const std::vector<BoxListNode> boxes = Numbered(row.count);
    ASSERT_TRUE(userboxlist::Save(&data, boxes, row.splitWide));
    std::vector<size_t> entries = row.entries;
    if (row.refuse) {  // 25 in the data value, 39 full overflow values and an empty 40th
      entries.assign(1, 25);
      // 25 in the data value and 39 times 25 in the overflow values make 975 + 25 = 1000, so the
      // last part is full and the empty value follows.
      entries.insert(entries.end(), 39, 25);
      entries.push_back(0);
    }
    EXPECT_EQ(promptmachine::PrinterBytes(userboxrec::kDataValue).size(), entries[0] * userboxrec::kEntrySize);
    for (size_t j = 1; j < entries.size(); ++j)
      EXPECT_EQ(promptmachine::PrinterBytes(OverflowName(static_cast<int>(j))).size(), entries[j] * userboxrec::kEntrySize)
          << j;
    // entries.size() is the number after the last expected overflow value: with 25 and 1 it is 2,
    // so the value ending in 02 must hold nothing. PrinterBytes gives an empty vector for a
    // missing value too.
    EXPECT_TRUE(promptmachine::PrinterBytes(OverflowName(static_cast<int>(entries.size()))).empty());
    std::vector<BoxListNode> read;
    ASSERT_TRUE(userboxlist::Load(&data, &read));
    ASSERT_EQ(read.size(), boxes.size());
    for (size_t i = 0; i < boxes.size(); ++i) {
      EXPECT_STREQ(read[i].number, boxes[i].number) << i;
      // Passwords are stored apart from the entries, so this shows that each finds its own box
      // again across the split.
      EXPECT_STREQ(read[i].password, boxes[i].password) << i;
      EXPECT_EQ(read[i].shared, boxes[i].shared) << i;
    }
  }
}

// The stored bytes of two boxes, the count and the time stamp, and what a damaged list reads as.
TEST(UserBoxList, StoredBytesAndDamagedLists) {
  promptmachine::LibraryCache cache;
  promptmachine::Make();
  CPrinterData data;
  ASSERT_TRUE(data.Initialize(nullptr, promptmachine::kPrinter, kEnvironmentX64, true, true, nullptr));
  // 2009-03-07 14:05:09 UTC.
  SYSTEMTIME at{2009, 3, 6, 7, 14, 5, 9, 0};
  FILETIME utc{};
  ASSERT_TRUE(SystemTimeToFileTime(&at, &utc));
  // The clock is held still during Save, so the time stamp can be compared byte by byte.
  platform::SetFixedTime(utc);
  ASSERT_TRUE(userboxlist::Save(&data, {Box("0012", u"Plans", u"ann", true, "s\"q"), Box("0007", u"A", u"", false, "")}));
  platform::ClearFixedTime();
  // The bytes are day 7, month 3, the year 0x07D9 = 2009 with its low byte first, a zero, then
  // second 9, minute 5 and hour 14.
  EXPECT_EQ(promptmachine::PrinterBytes(userboxrec::kTimeValue),
            (std::vector<uint8_t>{0x07, 0x03, 0xD9, 0x07, 0x00, 0x09, 0x05, 0x0E}));
  EXPECT_EQ(promptmachine::PrinterBytes(userboxrec::kCountValue), (std::vector<uint8_t>{2, 0, 0, 0}));
  // Starts as zeros, so the comparison also covers the bytes that are not set below, such as the
  // empty owner and password of the second box.
  std::vector<uint8_t> expected(2 * userboxrec::kEntrySize, 0);
  // Writes the low byte of each UTF-16 character and leaves the high byte zero, which is right for
  // ASCII texts.
  auto put16 = [&](size_t at, const char16_t* text) {
    for (size_t i = 0; text[i]; ++i) expected[at + 2 * i] = static_cast<uint8_t>(text[i]);
  };
  put16(userboxrec::BoxName.offset, u"Plans");
  put16(userboxrec::OwnerName.offset, u"ann");
  std::memcpy(expected.data() + userboxrec::Number.offset, "0012", 4);
  // The entry carries the marker where the password would be, and the PasswordRequired flag below
  // says that there is one.
  sealedsecret::WriteElsewhereMarker(expected.data() + userboxrec::Password.offset, userboxrec::kPasswordBytes);
  expected[userboxrec::PasswordRequired.offset] = 1;
  expected[userboxrec::Shared.offset] = 1;
  uint8_t* second = expected.data() + userboxrec::kEntrySize;
  second[userboxrec::BoxName.offset] = 'A';
  std::memcpy(second + userboxrec::Number.offset, "0007", 4);
  EXPECT_EQ(promptmachine::PrinterBytes(userboxrec::kDataValue), expected);

  // A count and a number of stored entries that need not agree, with the list that Load should
  // make of them.
  struct Damage {
    const char* name;
    uint32_t count;
    size_t entries;  // bytes of the data value, in entries
    size_t read;     // entries Load answers (0: no list)
  };
  // The count decides the length up to 1000, and entries beyond the data are filled in empty: a
  // count of 3 over 2 entries reads as 3. A count of 0 or an empty data value gives no list.
  const Damage cases[] = {
      {"a count of 0", 0, 2, 0},
      {"a count above 1000: the first 1000", 1001, 2, 1000},
      {"a count larger than the entries", 3, 2, 3},
      {"an empty data value", 2, 0, 0},
  };
  for (const Damage& c : cases) {
    SCOPED_TRACE(c.name);
    // Written past Save, which would keep count and data in step. The sealed passwords from the
    // Save above stay in place, which is why the first box can still show its password below.
    promptmachine::SetPrinterBytes(userboxrec::kDataValue, REG_BINARY, expected.data(), c.entries * userboxrec::kEntrySize);
    promptmachine::SetPrinterBytes(userboxrec::kCountValue, REG_DWORD, &c.count, sizeof c.count);
    std::vector<BoxListNode> list;
    // Load answers false when there is no list, and the vector must then be empty.
    EXPECT_EQ(userboxlist::Load(&data, &list), c.read != 0);
    ASSERT_EQ(list.size(), c.read);
    if (c.read == 3) {
      EXPECT_STREQ(list[0].password, "s\"q");
      EXPECT_STREQ(list[2].number, "") << "an entry the value does not reach is empty";
    }
  }
}

}  // namespace
