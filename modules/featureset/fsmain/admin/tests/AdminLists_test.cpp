// The account-code list in the printer's values and both lists in their exchange files: round
// trips with byte fixtures, the stored forms of earlier versions, and damaged and hostile
// values and files (counts that lie, codes too long or against the model's rule, quotes and
// line ends), each refused with nothing taken.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "AdminSheetSupport.h"
#include "BaseDlgFixture.h"
#include "admin/AccountCodeStore.h"
#include "admin/AdminListFiles.h"
#include "admin/ListExchange.h"
#include "controlsets/BaseDlg.h"
#include "platform/settings.h"
#include "platform/text.h"
#include "platform/ui.h"
#include "win/files.h"
#include "win/spooler.h"

namespace {

using accountcodes::Format;
using accountcodes::Loaded;
using adminlists::CodeEntry;
using adminlists::UserEntry;

// Turns bytes into text such as "4D 47 " so that a failed comparison shows where two fixtures
// part. Taking each byte as unsigned char matters: a plain char of F8 could reach the format as a
// negative number and print as FFFFFFF8, cut here to "FFF". The buffer of four holds two digits,
// the space and the terminator.
std::string HexOf(const std::string& bytes) {
  std::string out;
  char two[4];
  for (unsigned char c : bytes) {
    std::snprintf(two, sizeof two, "%02X ", c);
    out += two;
  }
  return out;
}
// Zero bytes have to be built by length, because a literal with zeros in it ends at the first one
// when it becomes a std::string.
std::string Zeros(size_t n) { return std::string(n, '\0'); }

// A printer data whose value writes fail when asked.
class ListPrinterData : public DialogPrinterData {
 public:
  // The refusal comes before the call to the base class, so a write that is told to fail never
  // reaches the printer. Reads and the deletions in Forget do not pass through here and work as
  // before.
  bool SetPrinterDataValue(const char* name, uint32_t type, const void* data, uint32_t size) override {
    if (failWrites) return false;
    return DialogPrinterData::SetPrinterDataValue(name, type, data, size);
  }
  bool failWrites = false;
};

// Runs Store and Load against a real printer handle, with the values of the list removed before
// and after each test. The tests share one set of value names on the printer, so a value left
// behind would be read as part of the next list.
class AccountCodes : public BaseDialog {
 protected:
  void SetUp() override {
    // The base comes first because Printer() is needed to initialize the data, and Forget in turn
    // needs the handle that Initialize opens.
    BaseDialog::SetUp();
    ASSERT_TRUE(data.Initialize(nullptr, Printer(), kEnvironmentX64, true, true, nullptr));
    Forget();
  }
  void TearDown() override {
    // The deletion uses the printer handle, so it runs before the base fixture is taken down.
    Forget();
    BaseDialog::TearDown();
  }
  // Every value of the list, of either format and of earlier versions, removed.
  void Forget() {
    std::vector<std::string> names = {"JwManageListCount", "ManageListCount", "ManageList", "JwManageList",
                                      "JwManageList2"};
    // Ten letters, A to J, in both formats. With 100 codes to a value this is the room for 1000
    // codes, which is why a count of 1001 is refused further down. A new value name in the store
    // has to be added here too.
    for (char c = 'A'; c <= 'J'; ++c) {
      names.push_back(std::string("JwManageList") + c);
      names.push_back(std::string("JwManageList2") + c);
    }
    for (const std::string& name : names) {
      // The names are plain ASCII, so widening them character by character is enough. The string
      // is a local that can be written to because the call takes a non-const pointer. Its result
      // is ignored: most of the names do not exist at a given moment.
      std::u16string wide(name.begin(), name.end());
      DeletePrinterDataW(data.GetPrinterHandle(), wide.data());
    }
  }
  // Writes through the same data object as the store, so it fails while failWrites is set. An
  // ASSERT inside a helper leaves the helper alone; the calling test is marked as failed but runs
  // on.
  void Put(const char* name, const std::string& bytes) {
    ASSERT_TRUE(data.SetPrinterDataValue(name, REG_BINARY, bytes.data(), static_cast<uint32_t>(bytes.size())));
  }
  void PutCount(const char* name, uint32_t count) {
    // The count is stored as four bytes, low byte first: 1 is 01 00 00 00, the form the tests
    // compare with.
    ASSERT_TRUE(data.SetPrinterDataValue(name, REG_DWORD, &count, sizeof count));
  }
  // The value's bytes; "absent" when there is none.
  std::string Value(const char* name) {
    uint32_t size = 0;
    // The first call has no buffer and is there to learn the size; its result does not matter. The
    // second call decides whether the value exists.
    data.GetPrinterDataValue(name, nullptr, &size);
    std::string bytes(size, '\0');
    if (!data.GetPrinterDataValue(name, bytes.data(), &size)) return "absent";
    bytes.resize(size);
    return bytes;
  }
  // Codes count up from first, so ListOf(3) is 1000, 1001, 1002 with the descriptions "code 0" to
  // "code 2". A start of 10000 gives five-digit codes, used here with the nine-digit format. Lists
  // of different lengths begin with the same entries, so it is the number of entries that tells
  // them apart.
  static AccountCodeList ListOf(int n, int first = 1000) {
    AccountCodeList list;
    for (int i = 0; i < n; ++i) list.AppendCode(std::to_string(first + i), "code " + std::to_string(i));
    return list;
  }
  ListPrinterData data;
};

// The worked examples of both formats, byte for byte, and read back.
TEST_F(AccountCodes, EachFormatStoresItsEntries) {
  // Both entries take 56 bytes and differ in where the description starts. Nine-digit: 9 bytes for
  // the code with its zero, then 5 + 28 + 14 = 47 bytes. Seven-digit: 8 bytes for the code, then 5
  // + 28 + 15 = 48 bytes.
  struct Row {
    Format format;
    const char* code;
    const char* value;
    std::string bytes;
  } rows[] = {
      {Format::NineDigit, "12345678", "JwManageList2A", "12345678" + Zeros(1) + "Sales" + Zeros(28) + Zeros(14)},
      {Format::SevenDigit, "1234", "JwManageListA", "1234" + Zeros(4) + "Sales" + Zeros(28) + Zeros(15)},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.value);
    // Both formats use the count JwManageListCount, so the first row's values must be gone before
    // the second row stores its own.
    Forget();
    AccountCodeList list;
    list.AppendCode(row.code, "Sales");
    ASSERT_TRUE(accountcodes::Store(&data, row.format, list));
    // The length of 4 is given because the text would otherwise end after its first byte.
    EXPECT_EQ(Value("JwManageListCount"), std::string("\x01\0\0\0", 4));
    EXPECT_EQ(HexOf(Value(row.value)), HexOf(row.bytes));
    AccountCodeList back;
    EXPECT_EQ(accountcodes::Load(&data, row.format, &back), Loaded::List);
    EXPECT_EQ(back.Entries(), list.Entries());
  }
}

// An empty list, 100 and 101 codes, and a longer list replaced by a shorter one.
TEST_F(AccountCodes, ListsSpreadOverLetteredValues) {
  AccountCodeList empty;
  ASSERT_TRUE(accountcodes::Store(&data, Format::NineDigit, empty));
  EXPECT_EQ(Value("JwManageListCount"), std::string(4, '\0'));
  // Looked up in the printer's stored values so that a value that exists with zero bytes is told
  // from one that is missing. Storing an empty list still writes the value A.
  const auto stored = adminsheet::StoredValues(Printer());
  ASSERT_EQ(stored.count(u"JwManageList2A"), 1u);
  EXPECT_EQ(stored.at(u"JwManageList2A").size(), 0u);
  // Filled beforehand, so the check that it is empty shows that Load clears the caller's list even
  // when it answers None.
  AccountCodeList back = ListOf(1);
  EXPECT_EQ(accountcodes::Load(&data, Format::NineDigit, &back), Loaded::None);
  EXPECT_TRUE(back.IsEmpty());

  // 100 codes of 56 bytes fill value A with 5600 bytes. The 101st goes to B alone, 56 bytes; 250
  // fill A and B and leave 50 for C. The order matters: 100 comes first, while no B exists yet,
  // and 250 comes last so that the shorter list stored next has a B and a C to remove.
  for (int n : {100, 101, 250}) {
    SCOPED_TRACE(n);
    const AccountCodeList list = ListOf(n, 10000);
    ASSERT_TRUE(accountcodes::Store(&data, Format::NineDigit, list));
    EXPECT_EQ(Value("JwManageList2A").size(), 5600u);
    if (n == 100) {
      EXPECT_EQ(Value("JwManageList2B"), "absent");
    } else {
      EXPECT_EQ(Value("JwManageList2B").size(), n == 101 ? 56u : 5600u);
    }
    EXPECT_EQ(accountcodes::Load(&data, Format::NineDigit, &back), Loaded::List);
    EXPECT_EQ(back.Entries(), list.Entries());
  }
  // 250 codes, then 50: the values B and C of the longer list are gone.
  ASSERT_TRUE(accountcodes::Store(&data, Format::NineDigit, ListOf(50, 10000)));
  EXPECT_EQ(Value("JwManageList2B"), "absent");
  EXPECT_EQ(Value("JwManageList2C"), "absent");
  int count = 0;
  std::string first;
  ASSERT_TRUE(accountcodes::Store(&data, Format::NineDigit, ListOf(150, 10000)));
  // With 150 codes stored the count expected is 100, as many as one lettered value holds, and not
  // the length of the whole list. A caller that needs the total has to Load.
  EXPECT_TRUE(accountcodes::HasStoredList(&data, Format::NineDigit, &count, &first));
  EXPECT_EQ(count, 100);
  EXPECT_EQ(first, "10000");
}

// The values of earlier versions are read on either kind of model and gone after the next
// store; the other format's lettered values stay.
TEST_F(AccountCodes, EarlierValuesAreReadAndReplaced) {
  // Both entries are in the seven-digit layout, with the description at byte 8. A nine-digit model
  // has to read them by that layout as well: starting at byte 9 it would take "ales" for "Sales".
  const std::string seven = "1234" + Zeros(4) + "Sales" + Zeros(28) + Zeros(15);
  const std::string sevenToo = "7654321" + Zeros(1) + "Desk" + Zeros(29) + Zeros(15);
  struct Row {
    const char* name;
    Format format;
    const char* count;
    const char* value;
  } rows[] = {
      {"oldest names, seven-digit model", Format::SevenDigit, "ManageListCount", "ManageList"},
      {"oldest names, nine-digit model", Format::NineDigit, "ManageListCount", "ManageList"},
      {"the earlier seven-digit value on a nine-digit model", Format::NineDigit, "JwManageListCount", "JwManageList"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Forget();
    PutCount(row.count, 2);
    Put(row.value, seven + sevenToo);
    // J belongs to the seven-digit format. The seven-digit store removes it as a letter its short
    // list does not use.
    Put("JwManageListJ", seven);  // a lettered value the nine-digit store leaves alone
    AccountCodeList list;
    ASSERT_EQ(accountcodes::Load(&data, row.format, &list), Loaded::List);
    EXPECT_EQ(list.Entries(), (std::vector<CodeEntry>{{"1234", "Sales"}, {"7654321", "Desk"}}));
    ASSERT_TRUE(accountcodes::Store(&data, row.format, list));
    for (const char* gone : {"ManageListCount", "ManageList", "JwManageList"}) EXPECT_EQ(Value(gone), "absent") << gone;
    // Compares two truths: the value is absent exactly when the row stored in the seven-digit
    // format. In the two nine-digit rows both sides are false.
    EXPECT_EQ(Value("JwManageListJ") == "absent", row.format == Format::SevenDigit);
    AccountCodeList again;
    // The old values are gone by now, so this Load can get the entries only from what Store wrote,
    // in the format of the row's model.
    EXPECT_EQ(accountcodes::Load(&data, row.format, &again), Loaded::List);
    EXPECT_EQ(again.Entries(), list.Entries());
  }
}

// Stored values that do not hold together are refused as a whole.
TEST_F(AccountCodes, DamagedValuesAreRefused) {
  const std::string one = "12345678" + Zeros(1) + "Sales" + Zeros(28) + Zeros(14);
  // An empty a means that no lettered value is stored, not that an empty one is. Count and size
  // have to agree in both directions: a count of 2 over 56 bytes is refused, and so is a count of
  // 1 over 168 bytes or over 58, which is one entry and two bytes. The last row is the exception
  // that loads: 9 bytes of code and 47 of description make a full entry, and only the text is
  // shortened.
  struct Row {
    const char* name;
    uint32_t count;
    std::string a;
    Loaded result;
  } rows[] = {
      {"the count says two, the value holds one", 2, one, Loaded::Refused},
      {"the value holds more entries than its share", 1, one + one + one, Loaded::Refused},
      {"a part of an entry", 1, one + "12", Loaded::Refused},
      {"a count past the ten values", 1001, one, Loaded::Refused},
      {"the lettered value and its fallbacks missing", 1, "", Loaded::Refused},
      {"a description without its zero is cut to 31 bytes", 1, "1" + Zeros(8) + std::string(47, 'D'), Loaded::List},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Forget();
    PutCount("JwManageListCount", row.count);
    if (!row.a.empty()) Put("JwManageList2A", row.a);
    // Starts with two entries to show that a refusal empties the list. The file readers further
    // down behave differently: they leave the caller's list as it was.
    AccountCodeList list = ListOf(2);
    EXPECT_EQ(accountcodes::Load(&data, Format::NineDigit, &list), row.result);
    if (row.result == Loaded::Refused) {
      EXPECT_TRUE(list.IsEmpty());
    } else {
      // An ASSERT because the next line indexes entry 0.
      ASSERT_EQ(list.Count(), 1);
      EXPECT_EQ(list.Entries()[0].description, std::string(31, 'D'));
    }
  }
}

// A code the format cannot hold stores nothing; a write that fails is the store's answer.
TEST_F(AccountCodes, StoreFailuresAreReported) {
  AccountCodeList eight;
  eight.AppendCode("12345678", "too long for seven");
  // Eight digits do not fit the seven-digit format. Neither the count nor the value A appears, so
  // the list is checked before the first write.
  EXPECT_FALSE(accountcodes::Store(&data, Format::SevenDigit, eight));
  EXPECT_EQ(Value("JwManageListCount"), "absent");
  EXPECT_EQ(Value("JwManageListA"), "absent");
  // A good list of 3 is stored first, so the failed store of 5 has something it could damage.
  // Reading back 3 entries shows that neither the count nor the value changed.
  ASSERT_TRUE(accountcodes::Store(&data, Format::NineDigit, ListOf(3)));
  data.failWrites = true;
  EXPECT_FALSE(accountcodes::Store(&data, Format::NineDigit, ListOf(5)));
  data.failWrites = false;
  AccountCodeList back;
  EXPECT_EQ(accountcodes::Load(&data, Format::NineDigit, &back), Loaded::List);
  EXPECT_EQ(back.Entries(), ListOf(3).Entries());
  // A user the spooler refuses the change: the store fails and goes around nothing.
  Put("ManageList", std::string(56, '1'));
  const std::u16string owner = platform::CurrentUser();
  const bool ownerIsAdministrator = platform::CurrentUserIsAdministrator();
  // The current user is state outside this fixture, so it is saved first and put back after the
  // block. The change comes before Initialize, so the clerk's printer data opens its handle as the
  // clerk. Its failWrites is false: the refusal comes from below the test class.
  platform::SetCurrentUser(u"clerk", false);
  {
    ListPrinterData clerk;
    ASSERT_TRUE(clerk.Initialize(nullptr, Printer(), kEnvironmentX64, true, true, nullptr));
    EXPECT_FALSE(accountcodes::Store(&clerk, Format::NineDigit, ListOf(7)));
  }
  platform::SetCurrentUser(owner, ownerIsAdministrator);
  EXPECT_EQ(Value("ManageList"), std::string(56, '1'));
  EXPECT_EQ(accountcodes::Load(&data, Format::NineDigit, &back), Loaded::List);
  EXPECT_EQ(back.Entries(), ListOf(3).Entries());
}

// The list operations the page uses.
TEST(AccountCodeListOps, FindReplaceRemove) {
  // Several calls act on a current entry that FindCode sets when it finds a code. On an empty list
  // there is none, and both calls answer false.
  AccountCodeList list;
  EXPECT_FALSE(list.RemoveCurrentCode());
  EXPECT_FALSE(list.SetCurrentDescription("x"));
  list.AppendCode("1111", "a");
  list.AppendCode("2222", "b");
  list.AppendCode("3333", std::string(40, 'c'));
  // AppendCode cuts 40 bytes to 31, the same limit that Load applies to stored descriptions.
  EXPECT_EQ(list.Entries()[2].description.size(), 31u);
  EXPECT_EQ(list.FindCode("2222"), 1);
  // "222" is the start of a stored code and does not match: codes are compared whole. The miss
  // leaves entry 1 current, so the replacement that follows lands on "2222".
  EXPECT_EQ(list.FindCode("222"), -1);
  EXPECT_TRUE(list.SetCurrentCode("4444", "d"));
  EXPECT_EQ(list.FindCode("2222"), -1);
  EXPECT_EQ(list.FindCode("4444"), 1);
  EXPECT_TRUE(list.RemoveCurrentCode());
  EXPECT_TRUE(list.SetCurrentDescription("first"));  // the first entry is current again
  EXPECT_EQ(list.Entries(), (std::vector<CodeEntry>{{"1111", "first"}, {"3333", std::string(31, 'c')}}));
}

// The exchange files, written to and read from the machine's disk.
class ListFiles : public BaseDialog {
 protected:
  // Puts the bytes on disk under one fixed path and returns it; each call replaces the file of the
  // call before.
  std::u16string Write(const std::string& bytes) {
    const std::u16string path = u"C:\\adminlist.dat";
    // CREATE_ALWAYS fails on a file that is read-only, so the attribute is reset first. If there
    // is no file yet this call fails, which does no harm.
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    // EXPECT and not ASSERT, because ASSERT can only be used in functions that return nothing.
    EXPECT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
    return path;
  }
  // Hands the bytes to a reader the way the program does, as an open file, and returns its answer:
  // 0 for a list taken, 1 for a file refused, 2 for a count outside the allowed range. The handle
  // is opened and closed here. What out holds before the call is left alone, so a test can fill it
  // to see whether a refusal touches it.
  template <class Entry, class Reader>
  int Read(const std::string& bytes, Reader reader, const adminlists::Limits& limits, std::vector<Entry>* out) {
    const std::u16string path = Write(bytes);
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    EXPECT_NE(file, INVALID_HANDLE_VALUE);
    const int result = reader(file, limits, out);
    CloseHandle(file);
    return result;
  }
  // The default limits: seven-digit codes, and for users a numeric ID in a field of 16 bytes.
  static adminlists::Limits Seven() { return {}; }
  static adminlists::Limits Nine() {
    adminlists::Limits l;
    l.codes = Format::NineDigit;
    return l;
  }
  // User IDs that may hold letters and other characters, in a field of 64 bytes. The width changes
  // the size of a user record, so a file has to be read with the width it was written with.
  static adminlists::Limits LongIds() {
    adminlists::Limits l;
    l.kind = 1;
    l.width = 64;
    return l;
  }
  // The head is 20 bytes: the 8-byte tag, 8 zeros and the count as 4 bytes. The count is signed,
  // so Head(-1) writes FF FF FF FF.
  static std::string Head(int32_t count) {
    std::string head = "MGMTCODE" + Zeros(8);
    head.append(reinterpret_cast<const char*>(&count), 4);
    return head;
  }
  // A code takes 9 bytes and a description 33, 42 in all and the same for both kinds of model,
  // unlike the 56-byte entries on the printer. Longer arguments must not be passed: the unsigned
  // subtraction would wrap and the string constructor would throw.
  static std::string CodeRecord(const std::string& code, const std::string& description) {
    return code + Zeros(9 - code.size()) + description + Zeros(33 - description.size());
  }
};

TEST_F(ListFiles, TheWorkedExamples) {
  EXPECT_EQ(HexOf(adminlists::CodeListFileBytes({{"1234", "Sales"}})), HexOf(Head(1) + CodeRecord("1234", "Sales")));
  EXPECT_EQ(adminlists::CodeListFileBytes({}).size(), 20u);
  // The user file leaves the password field zero.
  const std::string user = adminlists::UserListFileBytes({{"100", "4711", "alice"}}, Seven());
  EXPECT_EQ(HexOf(user), HexOf(Head(1) + "100" + Zeros(13) + Zeros(64) + "alice" + Zeros(123)));
  // The two texts become the first two lines, each closed by a comma. Values are quoted and start
  // with an apostrophe, which the reader takes off again.
  const std::string csv = adminlists::CodeListCsvBytes({{"1234", "Sales"}}, "Zembria Orlo Printer Driver",
                                                       "Driver version 4.2.0.0");
  EXPECT_EQ(csv,
            "Zembria Orlo Printer Driver,\r\nDriver version 4.2.0.0,\r\n\r\n\r\nManagement Codes:,1\r\n"
            "Description,Code\r\n\"'Sales\",\"'1234\"\r\n");
  // Quotes inside a value are doubled. The password column holds the apostrophe alone.
  const std::string users = adminlists::UserListCsvBytes({{"100", "4711", "alice \"A\""}}, "D", "T");
  EXPECT_EQ(users, "D,\r\nT,\r\n\r\n\r\nUser ID:,1\r\nUserName,UserID,Password\r\n\"'alice \"\"A\"\"\",\"'100\",\"'\"\r\n");
}

// Written lists come back the same through both formats.
// A user's password leaves in neither file: the field and the value are empty.
TEST_F(ListFiles, NoPasswordLeavesInAnExport) {
  const std::vector<UserEntry> users = {{"100", "S3cr3tPw", "alice"}, {"200", "4711", "bob"}};
  // The search covers the whole string, including what lies behind zero bytes. The IDs 100 and 200
  // are chosen so that neither password can turn up as part of other data.
  for (const std::string& bytes : {adminlists::UserListFileBytes(users, LongIds()), adminlists::UserListCsvBytes(users, "D", "T")}) {
    EXPECT_EQ(bytes.find("S3cr3tPw"), std::string::npos);
    EXPECT_EQ(bytes.find("4711"), std::string::npos);
  }
  std::vector<UserEntry> back;
  EXPECT_EQ(Read(adminlists::UserListFileBytes(users, LongIds()), adminlists::ReadUserListFile, LongIds(), &back), 0);
  EXPECT_EQ(back, (std::vector<UserEntry>{{"100", "", "alice"}, {"200", "", "bob"}}));
}

TEST_F(ListFiles, RoundTrips) {
  // The entries press on the format: a comma and quotes that need quoting, an empty description, a
  // code of zeros that must stay text, and a description of the full 31 bytes.
  const std::vector<CodeEntry> codes = {{"1234", "Sales, \"East\""}, {"7654321", ""}, {"0000", std::string(31, 'x')}};
  std::vector<CodeEntry> back;
  EXPECT_EQ(Read(adminlists::CodeListFileBytes(codes), adminlists::ReadCodeListFile, Seven(), &back), 0);
  EXPECT_EQ(back, codes);
  // Cleared so that the second comparison cannot pass on what the first read left behind.
  back.clear();
  EXPECT_EQ(Read(adminlists::CodeListCsvBytes(codes, "D", "T"), adminlists::ReadCodeListCsv, Seven(), &back), 0);
  EXPECT_EQ(back, codes);
  // ID and name fill their fields to the last byte, 64 and 128, with no room for a zero. The
  // passwords are empty because an export drops them; a password here would make the comparison
  // fail.
  const std::vector<UserEntry> users = {{std::string(64, 'u'), "", std::string(128, 'n')}, {"b\"ob", "", ""}};
  std::vector<UserEntry> ub;
  EXPECT_EQ(Read(adminlists::UserListFileBytes(users, LongIds()), adminlists::ReadUserListFile, LongIds(), &ub), 0);
  EXPECT_EQ(ub, users);
  ub.clear();
  EXPECT_EQ(Read(adminlists::UserListCsvBytes(users, "D", "T"), adminlists::ReadUserListCsv, LongIds(), &ub), 0);
  EXPECT_EQ(ub, users);
}

// List files that are damaged or hostile: each refused, the list untouched.
TEST_F(ListFiles, DamagedListFilesAreRefused) {
  // A file of 20 + 42 = 62 bytes that the rows then damage in one place at a time. The wrong tag
  // swaps seven letters for seven, so the length still fits and the tag alone is at fault.
  // Head(101) is followed by a single record yet answers 2 and not 1, so the count is judged
  // before the length of the file.
  const std::string good = Head(1) + CodeRecord("1234", "Sales");
  struct Row {
    const char* name;
    std::string bytes;
    adminlists::Limits limits;
    int result;
  } rows[] = {
      {"empty file", "", Seven(), 1},
      {"short head", good.substr(0, 19), Seven(), 1},
      {"wrong tag", "VMBLIST" + good.substr(7), Seven(), 1},
      {"a byte short", good.substr(0, good.size() - 1), Seven(), 1},
      {"a byte more", good + "x", Seven(), 1},
      {"the count says two", Head(2) + CodeRecord("1234", "Sales"), Seven(), 1},
      {"a negative count", Head(-1), Seven(), 2},
      {"the count past the capacity", Head(101) + CodeRecord("1234", "S"), Seven(), 2},
      {"five digits on a seven-digit model", Head(1) + CodeRecord("12345", "S"), Seven(), 1},
      {"a letter in the code", Head(1) + CodeRecord("12a4", "S"), Nine(), 1},
      {"an empty code", Head(1) + CodeRecord("", "S"), Nine(), 1},
      {"nine digits without their zero", Head(1) + "123456789" + "S" + Zeros(32), Nine(), 1},
      {"a line end in the description", Head(1) + CodeRecord("1234", "a\r\nb"), Seven(), 1},
      {"the same code twice", Head(2) + CodeRecord("1234", "a") + CodeRecord("1234", "b"), Seven(), 1},
      {"a user file on the code list", adminlists::UserListFileBytes({{"100", "", "a"}}, Seven()), Seven(), 1},
      {"a header alone empties the list", Head(0), Seven(), 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::vector<CodeEntry> list = {{"9999", "kept"}};
    const int result = Read(row.bytes, adminlists::ReadCodeListFile, row.limits, &list);
    EXPECT_EQ(result, row.result);
    // The one row that succeeds is the header without records, so success means an empty list
    // here. In the refused rows the entry "kept" is still there.
    EXPECT_EQ(list.size(), result == 0 ? 0u : 1u);
  }
  // User files: a width of its own, and the user ID and password rules.
  struct UserRow {
    const char* name;
    std::string bytes;
    adminlists::Limits limits;
    int result;
  } users[] = {
      {"written where W is 16, read where W is 64", adminlists::UserListFileBytes({{"100", "", "a"}}, Seven()),
       LongIds(), 1},
      {"a code file on the user list", good, Seven(), 1},
      {"a letter in a numeric user ID", adminlists::UserListFileBytes({{"10a", "", "a"}}, Seven()), Seven(), 1},
      {"an empty user ID", adminlists::UserListFileBytes({{"", "", "a"}}, Seven()), Seven(), 1},
      {"a five-byte lead byte", adminlists::UserListFileBytes({{"\xF8\x80\x80\x80\x80", "", "a"}}, LongIds()),
       LongIds(), 1},
      {"two-byte characters pass", adminlists::UserListFileBytes({{"\xC3\xA9t\xC3\xA9", "", "a"}}, LongIds()),
       LongIds(), 0},
  };
  for (const UserRow& row : users) {
    SCOPED_TRACE(row.name);
    std::vector<UserEntry> list = {{"1", "", "kept"}};
    const int result = Read(row.bytes, adminlists::ReadUserListFile, row.limits, &list);
    EXPECT_EQ(result, row.result);
    // One entry is right for both outcomes: the kept one after a refusal, the one from the file
    // after a success.
    EXPECT_EQ(list.size(), 1u);
  }
}

// Comma-separated files that are damaged or hostile.
TEST_F(ListFiles, DamagedCsvFilesAreRefused) {
  // The first two lines are not the ones the export writes, and the files are still accepted. The
  // line with the kind word and the count is checked to the letter: "Management codes:" is
  // refused.
  const std::string head = "Other driver,\r\nanything,\r\n\r\n\r\nManagement Codes:,";
  const std::string columns = "\r\nDescription,Code\r\n";
  auto file = [&](const std::string& count, const std::string& rows) { return head + count + columns + rows; };
  // The field list is the expected content when result is 0; after a refusal the test expects the
  // kept entry instead. Some oversize input is cut and some refused: a 32-byte description loses
  // its last byte, while a row of 305 characters is turned down. A count of 0 answers 2, unlike
  // the other file format, where a head with count 0 is a valid empty list.
  struct Row {
    const char* name;
    std::string bytes;
    adminlists::Limits limits;
    int result;
    std::vector<CodeEntry> list;
  } rows[] = {
      {"values without quotes", file("1", "Sales,1234\r\n"), Seven(), 0, {{"1234", "Sales"}}},
      {"a comma inside quotes", file("1", "\"'a,b\",\"'1234\"\r\n"), Seven(), 0, {{"1234", "a,b"}}},
      {"a doubled quote", file("1", "\"'say \"\"hi\"\"\",\"'1234\"\r\n"), Seven(), 0, {{"1234", "say \"hi\""}}},
      {"two apostrophes keep one", file("1", "\"''a\",\"'1234\"\r\n"), Seven(), 0, {{"1234", "'a"}}},
      {"a count written 1abc", file("1abc", "a,1234\r\n"), Seven(), 0, {{"1234", "a"}}},
      {"a 32-byte description keeps 31", file("1", std::string(32, 'd') + ",1234\r\n"), Seven(), 0,
       {{"1234", std::string(31, 'd')}}},
      {"five digits on a nine-digit model", file("1", "a,12345\r\n"), Nine(), 0, {{"12345", "a"}}},
      {"five digits on a seven-digit model", file("1", "a,12345\r\n"), Seven(), 1, {}},
      {"nine digits", file("1", "a,123456789\r\n"), Nine(), 1, {}},
      {"an extra empty line", file("1", "a,1234\r\n\r\n"), Seven(), 1, {}},
      {"LF line ends", "D,\nT,\n\n\nManagement Codes:,1\nDescription,Code\na,1234\n", Seven(), 1, {}},
      {"a count of 0", file("0", ""), Seven(), 2, {}},
      {"a count past the capacity", file("101", "a,1234\r\n"), Seven(), 2, {}},
      {"a count smaller than the rows", file("1", "a,1234\r\nb,4321\r\n"), Seven(), 1, {}},
      {"a count larger than the rows", file("2", "a,1234\r\n"), Seven(), 1, {}},
      {"the same code twice", file("2", "a,1234\r\nb,1234\r\n"), Seven(), 1, {}},
      {"a changed kind word", "D,\r\nT,\r\n\r\n\r\nManagement codes:,1" + columns + "a,1234\r\n", Seven(), 1, {}},
      {"a user file", adminlists::UserListCsvBytes({{"1234", "", "a"}}, "D", "T"), Seven(), 1, {}},
      {"an empty file", "", Seven(), 1, {}},
      {"a row too long", file("1", std::string(300, 'a') + ",1234\r\n"), Seven(), 1, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::vector<CodeEntry> list = {{"9999", "kept"}};
    const int result = Read(row.bytes, adminlists::ReadCodeListCsv, row.limits, &list);
    EXPECT_EQ(result, row.result);
    // On success the list equals the file's rows alone: "9999" is replaced, not added to.
    EXPECT_EQ(list, (result == 0 ? row.list : std::vector<CodeEntry>{{"9999", "kept"}}));
  }
  // User rows: two values give an empty password; one value an empty user ID.
  const std::string userHead = "D,\r\nT,\r\n\r\n\r\nUser ID:,1\r\nUserName,UserID,Password\r\n";
  std::vector<UserEntry> users;
  // The file's columns are name, ID, password, while UserEntry starts with the ID and ends with
  // the name, so "alice,100" becomes {"100", "", "alice"}.
  EXPECT_EQ(Read(userHead + "alice,100\r\n", adminlists::ReadUserListCsv, Seven(), &users), 0);
  EXPECT_EQ(users, (std::vector<UserEntry>{{"100", "", "alice"}}));
  EXPECT_EQ(Read(userHead + "alice\r\n", adminlists::ReadUserListCsv, Seven(), &users), 1);
  // A password of 17 characters refuses the file, whereas a name of 200 bytes in the next call is
  // cut to 128 and accepted.
  EXPECT_EQ(Read(userHead + "alice,100,12345678901234567\r\n", adminlists::ReadUserListCsv, Seven(), &users), 1);
  EXPECT_EQ(Read(userHead + std::string(200, 'n') + ",100\r\n", adminlists::ReadUserListCsv, Seven(), &users), 0);
  EXPECT_EQ(users[0].userName.size(), 128u);
}

TEST(ListFileNames, OnlyALowerCaseCsvExtensionIsCommaSeparated) {
  EXPECT_TRUE(adminlists::IsCsvName(u"C:\\lists\\codes.csv"));
  // The comparison respects case and looks at the end of the name, so ".csv" in a folder name does
  // not count.
  for (const char16_t* name : {u"codes.CSV", u"codes.qvc", u"codes.txt", u"codes", u"C:\\a.csv\\codes"})
    EXPECT_FALSE(adminlists::IsCsvName(name)) << platform::Utf16ToUtf8(name);
}

}  // namespace

namespace {

// The Import and Export commands with the file dialog and the message boxes answered as a
// user answers them.
class ListCommands : public ListFiles {
 protected:
  void SetUp() override {
    ListFiles::SetUp();
    base.Init(nullptr, &record, &collection);
    platform::ClearMessageBoxLog();
    // Both responders capture the fixture and read boxAnswer and chosen when they are called, so a
    // test can change the answers between two commands.
    platform::SetMessageBoxResponder([this](const std::u16string&, const std::u16string&, UINT) { return boxAnswer; });
    platform::SetFileDialogResponder([this](const platform::FileDialogRequest& request) {
      requests.push_back(request);
      return chosen;
    });
  }
  void TearDown() override {
    // The responders point to this fixture, so they are taken out before it goes away.
    platform::SetMessageBoxResponder(nullptr);
    platform::SetFileDialogResponder(nullptr);
    for (const char16_t* name : {u"C:\\codes.csv", u"C:\\other.CSV"}) {
      // An export leaves its file read-only, and DeleteFileW refuses such files until the
      // attribute is cleared.
      SetFileAttributesW(name, FILE_ATTRIBUTE_NORMAL);
      DeleteFileW(name);
    }
    ListFiles::TearDown();
  }
  // Returns at most 4096 bytes, which is ample for the short lists written here; a longer file
  // would be compared only up to that point.
  std::string FileBytes(const std::u16string& path) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return "absent";
    std::string bytes(4096, '\0');
    DWORD got = 0;
    ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr);
    CloseHandle(file);
    bytes.resize(got);
    return bytes;
  }
  std::vector<std::u16string> Messages() {
    std::vector<std::u16string> texts;
    for (const auto& box : platform::MessageBoxLog()) texts.push_back(box.text);
    return texts;
  }
  // Takes the message from the driver's own resources, so the tests name an ID and do not repeat
  // the wording.
  std::u16string Text(uint16_t id) {
    WCHAR text[400] = {};
    pd.LoadString(id, text, 400, nullptr, false);
    return text;
  }
  // The command picks the format from the chosen name and passes it in as csv; the callback
  // supplies the bytes. It returns false when nothing was written, whether through Cancel or an
  // error.
  bool Export(const std::vector<CodeEntry>& list) {
    return listexchange::Export(base, nullptr, listexchange::kCodeTexts, [&](bool csv) {
      return csv ? adminlists::CodeListCsvBytes(list, "D", "T") : adminlists::CodeListFileBytes(list);
    });
  }
  // The reader's answer comes back as the result, and -1 stands for a file that could not be
  // opened. The limits are the seven-digit ones.
  int Import(std::vector<CodeEntry>* list, bool french = false) {
    return listexchange::Import(base, nullptr, listexchange::kCodeTexts, french, [&](HANDLE file, bool csv) {
      return csv ? adminlists::ReadCodeListCsv(file, Seven(), list) : adminlists::ReadCodeListFile(file, Seven(), list);
    });
  }
  BaseDlg base;
  int boxAnswer = IDOK;
  // The path the file dialog returns; empty stands for Cancel.
  std::u16string chosen;
  std::vector<platform::FileDialogRequest> requests;
};

TEST_F(ListCommands, ExportWritesTheChosenFormatReadOnly) {
  const std::vector<CodeEntry> list = {{"1234", "Sales"}};
  chosen = u"C:\\codes.csv";
  ASSERT_TRUE(Export(list));
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_TRUE(requests[0].save);
  EXPECT_EQ(requests[0].title, Text(1784));
  EXPECT_EQ(requests[0].initialDir, u"");  // no shared public folder
  EXPECT_EQ(requests[0].defaultExtension, u"csv");
  EXPECT_EQ(FileBytes(chosen), adminlists::CodeListCsvBytes(list, "D", "T"));
  EXPECT_NE(GetFileAttributesW(chosen.c_str()) & FILE_ATTRIBUTE_READONLY, 0u);
  // Capitals choose the list file.
  chosen = u"C:\\other.CSV";
  ASSERT_TRUE(Export(list));
  EXPECT_EQ(FileBytes(chosen), adminlists::CodeListFileBytes(list));
  // An existing file: Cancel keeps it, OK replaces it.
  chosen = u"C:\\codes.csv";
  boxAnswer = IDCANCEL;
  // The file on disk is read-only from the first export. After OK the command replaces it all the
  // same.
  EXPECT_FALSE(Export({{"4321", "New"}}));
  EXPECT_EQ(FileBytes(chosen), adminlists::CodeListCsvBytes(list, "D", "T"));
  boxAnswer = IDOK;
  EXPECT_TRUE(Export({{"4321", "New"}}));
  EXPECT_EQ(FileBytes(chosen), adminlists::CodeListCsvBytes({{"4321", "New"}}, "D", "T"));
  // The log has run since SetUp, so two entries mean that the first exports, to names not yet in
  // use, asked nothing.
  EXPECT_EQ(Messages(), (std::vector<std::u16string>{Text(listexchange::kReplace), Text(listexchange::kReplace)}));
  // A folder that does not exist: said, nothing written.
  platform::ClearMessageBoxLog();
  chosen = u"C:\\no such folder\\codes.csv";
  EXPECT_FALSE(Export(list));
  EXPECT_EQ(Messages(), std::vector<std::u16string>{Text(listexchange::kNotWritten)});
  // Cancel in the dialog: nothing said.
  platform::ClearMessageBoxLog();
  chosen.clear();
  EXPECT_FALSE(Export(list));
  EXPECT_EQ(Messages(), std::vector<std::u16string>{});
}

TEST_F(ListCommands, ImportReplacesTheListOnlyWhenTheFileIsGood) {
  // The messages are the IDs expected in order, empty for a good file. The padding is text that
  // follows the message in French. The files with a count of 500 carry no rows: the count alone
  // brings the answer 2.
  struct Row {
    const char* name;
    std::string bytes;  // "none": no file at the path
    bool french;
    int result;
    std::vector<uint16_t> messages;
    std::u16string padding;
  } rows[] = {
      {"a good file", adminlists::CodeListCsvBytes({{"1234", "Sales"}}, "D", "T"), false, 0, {}, u""},
      {"not a list", "hello\r\n", false, 1, {listexchange::kNotAList}, u""},
      {"too many", "D,\r\nT,\r\n\r\n\r\nManagement Codes:,500\r\nDescription,Code\r\n", false, 2, {1791}, u""},
      {"too many, in French", "D,\r\nT,\r\n\r\n\r\nManagement Codes:,500\r\nDescription,Code\r\n", true, 2, {1791},
       u"          "},
      {"no such file", "none", false, -1, {listexchange::kCannotOpen}, u""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    platform::ClearMessageBoxLog();
    chosen = u"C:\\codes.csv";
    // The file of the previous row is removed first, otherwise the row without a file would read
    // the one before it.
    SetFileAttributesW(chosen.c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileW(chosen.c_str());
    if (row.bytes != "none") {
      HANDLE file = CreateFileW(chosen.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
      DWORD written = 0;
      WriteFile(file, row.bytes.data(), static_cast<DWORD>(row.bytes.size()), &written, nullptr);
      CloseHandle(file);
    }
    std::vector<CodeEntry> list = {{"9999", "kept"}};
    EXPECT_EQ(Import(&list, row.french), row.result);
    // The old list survives a refused file, a count that is too large and a file that cannot be
    // opened.
    EXPECT_EQ(list, (row.result == 0 ? std::vector<CodeEntry>{{"1234", "Sales"}} : std::vector<CodeEntry>{{"9999", "kept"}}));
    std::vector<std::u16string> expected;
    for (uint16_t id : row.messages) expected.push_back(Text(id) + row.padding);
    EXPECT_EQ(Messages(), expected);
  }
  EXPECT_FALSE(requests.empty());
  EXPECT_FALSE(requests.back().save);
  EXPECT_EQ(requests.back().title, Text(1783));
}

}  // namespace
