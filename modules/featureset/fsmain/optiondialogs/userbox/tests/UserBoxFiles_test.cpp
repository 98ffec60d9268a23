// The user-box list's exchange files byte for byte: the list file and the comma-separated file
// that an export writes (passwords left out), what an import of each reads back (an older file's
// passwords among it), and the damaged and hostile files each reader refuses, leaving the list
// it was given as it was.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "optiondialogs/listfiles/ListFileLayout.h"
#include "optiondialogs/userbox/UserBoxFileLayout.h"
#include "optiondialogs/userbox/UserBoxFiles.h"
#include "testmachine.h"
#include "win/files.h"

namespace {

// In this code page é is the single byte 0xE9, which the expected file bytes of the tests rely on.
constexpr uint32_t kWestern = 1252;
constexpr const char16_t* kPath = u"C:\\boxes.csv";

// std::copy writes no terminator and checks no length, so both names must leave room for a zero in
// their arrays and rely on a new BoxListNode starting zeroed. The number and the password go
// through snprintf, which ends them and cuts what does not fit.
BoxListNode Box(const char* number, const char16_t* name, const char16_t* user, bool shared, bool check,
                const char* password = "") {
  BoxListNode b;
  std::snprintf(b.number, sizeof b.number, "%s", number);
  std::u16string n = name, u = user;
  std::copy(n.begin(), n.end(), b.boxName);
  std::copy(u.begin(), u.end(), b.ownerName);
  b.shared = shared;
  b.passwordRequired = check;
  std::snprintf(b.password, sizeof b.password, "%s", password);
  return b;
}

// Turns the list into one string, so a single comparison covers the order, the number of boxes and
// their fields. The two flags stand side by side, shared first: shared on with the password check
// off gives "10". A character from 0x80 up becomes '?', so a test that cares which character it
// was must compare the name itself.
std::string Describe(const std::vector<BoxListNode>& list) {
  std::string all;
  for (const BoxListNode& b : list) {
    std::string name, user;
    for (const char16_t* c = b.boxName; *c; ++c) name += *c < 0x80 ? static_cast<char>(*c) : '?';
    for (const char16_t* c = b.ownerName; *c; ++c) user += *c < 0x80 ? static_cast<char>(*c) : '?';
    all += std::string(b.number) + "|" + name + "|" + user + "|" + std::to_string(b.shared) + std::to_string(b.passwordRequired) +
           "|" + b.password + "; ";
  }
  return all;
}

// A list file entry from its six field texts.
std::string FileEntry(const std::string& number, const std::string& name, const std::string& user, const std::string& shared,
                      const std::string& check, const std::string& password) {
  // The zero filling ends and pads a text shorter than its field. put checks no length, so a text
  // longer than its field runs on into the bytes behind it.
  std::string entry(userboxfileentry::kSize, '\0');
  auto put = [&](size_t at, const std::string& text) { std::copy(text.begin(), text.end(), entry.begin() + static_cast<long>(at)); };
  put(userboxfileentry::Number.offset, number);
  put(userboxfileentry::Name.offset, name);
  put(userboxfileentry::UserName.offset, user);
  put(userboxfileentry::Shared.offset, shared);
  put(userboxfileentry::PasswordCheck.offset, check);
  put(userboxfileentry::Password.offset, password);
  return entry;
}

// The count is copied in the machine's own byte order. Bytes that neither the tag nor the count
// covers stay zero, the one after the eight letters of "UBOXLIST" among them.
std::string FileHead(int32_t count, const std::string& tag = "UBOXLIST") {
  std::string head(listfilehead::kSize, '\0');
  std::copy(tag.begin(), tag.end(), head.begin());
  std::memcpy(head.data() + listfilehead::Count.offset, &count, sizeof count);
  return head;
}

class UserBoxFiles : public ::testing::Test {
 protected:
  void SetUp() override { testmachine::Make(); }

  // The CSV import of the bytes, through a file of the machine.
  static bool ImportCsvBytes(const std::string& bytes, std::vector<BoxListNode>* list) {
    // CREATE_ALWAYS fails on an existing file that is read-only, hidden or system, so the
    // attributes are cleared first. Where there is no file yet this call fails, and its result is
    // ignored.
    SetFileAttributesW(kPath, FILE_ATTRIBUTE_NORMAL);
    HANDLE out = CreateFileW(kPath, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    // An ASSERT macro needs a function that returns void, so this check can note a failure but not
    // stop the helper.
    EXPECT_NE(out, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    WriteFile(out, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    // The file was opened with share mode 0: until this handle is closed, opening the path again
    // for reading would fail with a sharing violation.
    CloseHandle(out);
    HANDLE in = CreateFileW(kPath, GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    const bool read = userboxfiles::ImportCsv(in, kWestern, list);
    // The importer is handed an open file, and the helper closes it whether the import succeeded
    // or was refused.
    CloseHandle(in);
    return read;
  }
};

// Each box brings a difficulty: a quote that CSV must double and a password that an export must
// drop, then a character outside ASCII and an empty user name. The refusal tests start from this
// list too, so its password also shows whether a refused import touched anything.
const std::vector<BoxListNode> kList = {Box("0007", u"A\"B", u"ann", true, false, "secret"),
                                        Box("0012", u"Caf\u00e9", u"", false, false)};

TEST_F(UserBoxFiles, AnExportedListFileHoldsNoPasswordAndReadsBack) {
  const std::string file = userboxfiles::EncodeListFile(kList, kWestern);
  // Box 0007 carries the password "secret", yet its expected entry has an empty password field.
  // Since whole files are compared, a password left anywhere in the export would fail the test.
  const std::string expected = FileHead(2) + FileEntry("0007", "A\"B", "ann", "1", "0", "") +
                               FileEntry("0012", "Caf\xe9", "", "0", "0", "");
  EXPECT_EQ(file, expected);
  std::vector<BoxListNode> read;
  ASSERT_TRUE(userboxfiles::ParseListFile(reinterpret_cast<const uint8_t*>(file.data()), file.size(), kWestern, &read));
  EXPECT_EQ(Describe(read), "0007|A\"B|ann|10|; 0012|Caf?||00|; ");
  // Describe shows é as '?', so the code page conversion back to U+00E9 is checked on the name
  // itself.
  EXPECT_EQ(std::u16string(read[1].boxName), u"Caf\u00e9");
  // An empty list is a head alone, read back as an empty list.
  const std::string empty = userboxfiles::EncodeListFile({}, kWestern);
  EXPECT_EQ(empty, FileHead(0));
  // Starting from two boxes shows that a successful read replaces the list instead of adding to
  // it.
  read = kList;
  ASSERT_TRUE(userboxfiles::ParseListFile(reinterpret_cast<const uint8_t*>(empty.data()), empty.size(), kWestern, &read));
  EXPECT_TRUE(read.empty());
}

// An older list file with its passwords, and flag texts other than "0" and "1".
TEST_F(UserBoxFiles, AnOlderListFilesPasswordsAndFlagsAreTaken) {
  // In a list file a flag counts as set unless its text is "0": the "2" and the empty text of the
  // first entry both read as 1. A password field filled with 17 bytes and no zero gives 16
  // characters, an empty box name is accepted, and bytes behind the counted entries are ignored.
  const std::string file = FileHead(3) + FileEntry("0001", "a", "u", "2", "", "pw1") + FileEntry("0002", "b", "v", "0", "0", "") +
                           FileEntry("9999", "", "", "1", "1", std::string(17, 'x')) + "trailing bytes";
  std::vector<BoxListNode> read;
  ASSERT_TRUE(userboxfiles::ParseListFile(reinterpret_cast<const uint8_t*>(file.data()), file.size(), kWestern, &read));
  EXPECT_EQ(Describe(read), "0001|a|u|11|pw1; 0002|b|v|00|; 9999|||11|" + std::string(16, 'x') + "; ");
}

TEST_F(UserBoxFiles, DamagedListFilesAreRefusedAndLeaveTheList) {
  // Both entries are valid, so a case built on them is refused for its one damaged spot.
  const std::string two = FileEntry("0001", "a", "", "0", "0", "") + FileEntry("0002", "b", "", "0", "0", "");
  // The count and the bytes agree here, which leaves the number of entries as the sole reason to
  // refuse.
  std::string many = FileHead(1001);
  for (int i = 0; i < 1001; ++i) many += FileEntry("0001", "a", "", "0", "0", "");
  // The count may not promise more than the bytes hold: a count of 3 over two entries is refused,
  // and so is a last entry that lacks one byte. The tag must end after its eight letters, so an X
  // in the place of its zero is refused as well.
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"a head of 19 bytes", FileHead(0).substr(0, 19)},
      {"another tag", FileHead(2, "VMBLIST") + two},
      {"a tag without its zero", FileHead(2, "UBOXLISTX") + two},
      {"a negative count", FileHead(-1) + two},
      {"a count above what it holds", FileHead(3) + two},
      {"an entry cut short", FileHead(2) + two.substr(0, two.size() - 1)},
      {"1001 entries", many},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh copy for each case keeps one wrongly changed list from affecting the next case.
    std::vector<BoxListNode> list = kList;
    EXPECT_FALSE(userboxfiles::ParseListFile(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size(), kWestern, &list));
    EXPECT_EQ(Describe(list), Describe(kList));
  }
}

TEST_F(UserBoxFiles, AnExportedCsvHoldsNoPasswordAndReadsBack) {
  // A field is written in quotes with an apostrophe in front, and a quote inside it is doubled:
  // A"B becomes "'A""B". The password column stays in the line but holds the apostrophe alone.
  const std::string csv = userboxfiles::EncodeCsv(kList, kWestern, "Zembria Orlo Driver", "Driver version 4.2.0.0");
  EXPECT_EQ(csv,
            "Zembria Orlo Driver,\r\nDriver version 4.2.0.0,\r\n\r\n\r\nUser Boxes:,2\r\n"
            "Box number,Box Name,Box User name,Box SHARED Check,Box PWD Check,Box PWD\r\n"
            "\"'0007\",\"'A\"\"B\",\"'ann\",\"'1\",\"'0\",\"'\"\r\n"
            "\"'0012\",\"'Caf\xe9\",\"'\",\"'0\",\"'0\",\"'\"\r\n");
  std::vector<BoxListNode> read;
  ASSERT_TRUE(ImportCsvBytes(csv, &read));
  EXPECT_EQ(Describe(read), "0007|A\"B|ann|10|; 0012|Caf?||00|; ");
  // Line ends and other control characters a name took from a list file stay out of the line.
  const std::string hostile =
      userboxfiles::EncodeCsv({Box("0001", u"a\r\nb\tc", u"x\ny", false, false)}, kWestern, "d", "t");
  EXPECT_NE(hostile.find("\"'abc\",\"'xy\""), std::string::npos) << hostile;
  // read still holds the two boxes of the import before, so the single box expected next also
  // shows that a CSV import replaces the list.
  ASSERT_TRUE(ImportCsvBytes(hostile, &read));
  EXPECT_EQ(Describe(read), "0001|abc|xy|00|; ");
}

// Entry lines of a CSV one at a time after a head of count 1: what each reads as, or
// refused (empty) with the list left as it was.
TEST_F(UserBoxFiles, CsvEntryLines) {
  // The count of 1 asks for exactly one entry line: none at all is refused, and so is a second
  // complete line, even an empty one. Leftover bytes without a line end are ignored.
  const std::string head =
      "d,\r\nt,\r\n\r\n\r\nUser Boxes:,1\r\nBox number,Box Name,Box User name,Box SHARED Check,Box PWD Check,Box PWD\r\n";
  auto line = [](const std::string& number, const std::string& name, const std::string& rest) {
    return "\"'" + number + "\",\"'" + name + "\"," + rest + "\r\n";
  };
  // User ann, shared on, password check off, and no sixth field: a line may leave out the
  // password, which then reads as empty, but four fields are too few.
  const std::string flags = "\"'ann\",\"'1\",\"'0\"";
  // An entry line padded with a seventh field to `total` bytes, CR LF included.
  auto padded = [&](size_t total) {
    // Before padding the text is 35 bytes long, so a total of 511 adds 476 letters z in front of
    // the CR LF. A total below 35 would wrap the unsigned subtraction.
    std::string text = line("1", "a", flags + ",\"'pw\",");
    text.insert(text.size() - 2, std::string(total - text.size(), 'z'));
    return text;
  };
  // A number is digits alone, filled with zeros to four or cut to its first four: 7 reads as 0007
  // and 12345 as 1234. A flag must be exactly one byte and is set by "1" alone, so "x" and "2"
  // read as off, unlike in a list file.
  const struct {
    const char* name;
    // Lengths are counted without the apostrophe. A name may have 64 bytes and is refused at 65. A
    // user name of 129 bytes and a password of 17 are accepted but lose their last byte, while one
    // byte more refuses the line.
    std::string entry;
    std::string read;  // empty: refused
  } cases[] = {
      {"one digit", line("7", "a", flags + ",\"'pw\""), "0007|a|ann|10|pw; "},
      {"a single zero", line("0", "a", flags), "0000|a|ann|10|; "},
      {"five digits", line("12345", "a", flags), "1234|a|ann|10|; "},
      {"a letter", line("7a", "a", flags), ""},
      {"a minus sign", line("-7", "a", flags), ""},
      {"a blank", line(" 7", "a", flags), ""},
      {"no number", line("", "a", flags), ""},
      {"a name of 64 bytes", line("1", std::string(64, 'n'), flags), "0001|" + std::string(64, 'n') + "|ann|10|; "},
      {"a name of 65 bytes", line("1", std::string(65, 'n'), flags), ""},
      {"no name", line("1", "", flags), ""},
      {"quotes undoubled", line("1", "a\"\"b", "\"'x\"\"y\",\"'1\",\"'1\",\"'p\"\"w\""), "0001|a\"b|x\"y|11|p\"w; "},
      {"a user name of 129 bytes", line("1", "a", "\"'" + std::string(129, 'u') + "\",\"'0\",\"'0\""),
       "0001|a|" + std::string(128, 'u') + "|00|; "},
      {"a user name of 130 bytes", line("1", "a", "\"'" + std::string(130, 'u') + "\",\"'0\",\"'0\""), ""},
      {"a flag other than 1", line("1", "a", "\"'u\",\"'x\",\"'2\""), "0001|a|u|00|; "},
      {"an empty flag", line("1", "a", "\"'u\",\"'\",\"'0\""), ""},
      {"a flag of two bytes", line("1", "a", "\"'u\",\"'10\",\"'0\""), ""},
      {"a password of 17 bytes", line("1", "a", flags + ",\"'" + std::string(17, 'p') + "\""),
       "0001|a|ann|10|" + std::string(16, 'p') + "; "},
      {"a password of 18 bytes", line("1", "a", flags + ",\"'" + std::string(18, 'p') + "\""), ""},
      {"a password with a byte above 0x7F", line("1", "a", flags + ",\"'p\xe9\""), ""},
      {"four fields", line("1", "a", "\"'u\",\"'1\""), ""},
      {"fields without quotes or apostrophes", "1,a,u,1,0,pw\r\n", "0001|a|u|10|pw; "},
      {"a line of 511 bytes", padded(511), "0001|a|ann|10|pw; "},
      {"a line of 512 bytes", padded(512), ""},
      {"a second line", line("1", "a", flags) + "\r\n", ""},
      {"a line end in a name", line("1", "a\rb", flags), ""},
      {"no entry line", "", ""},
      {"a fragment without its line end after it", line("1", "a", flags) + "\"'2\"", "0001|a|ann|10|; "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<BoxListNode> list = kList;
    const bool read = ImportCsvBytes(head + c.entry, &list);
    EXPECT_EQ(read, !c.read.empty());
    // After a refusal the two boxes of kList must still be there with their password; after a
    // success the one imported box must have replaced them.
    EXPECT_EQ(Describe(list), c.read.empty() ? Describe(kList) : c.read);
  }
}

TEST_F(UserBoxFiles, CsvHeadsAndCounts) {
  const std::string columns = "Box number,Box Name,Box User name,Box SHARED Check,Box PWD Check,Box PWD\r\n";
  auto entries = [](int n) {
    std::string all;
    // The numbers run from 1 to 1000 and then start again at 1, so they never need more than four
    // digits.
    for (int i = 0; i < n; ++i) all += "\"'" + std::to_string(i % 1000 + 1) + "\",\"'b\",\"'u\",\"'0\",\"'0\",\"'\"\r\n";
    return all;
  };
  // Unlike a list file, a CSV with a count of 0 is refused. 1000 boxes are accepted, and 1001 are
  // refused although the file holds as many lines as it counts.
  const struct {
    const char* name;
    std::string file;
    size_t read;  // boxes read; 0: refused
  } cases[] = {
      {"a count of 1000", "d,\r\nt,\r\n\r\n\r\nUser Boxes:,1000\r\n" + columns + entries(1000), 1000},
      {"a count of 0", "d,\r\nt,\r\n\r\n\r\nUser Boxes:,0\r\n" + columns, 0},
      {"a count of 1001", "d,\r\nt,\r\n\r\n\r\nUser Boxes:,1001\r\n" + columns + entries(1001), 0},
      {"a count above the lines", "d,\r\nt,\r\n\r\n\r\nUser Boxes:,3\r\n" + columns + entries(2), 0},
      {"a lone comma on line 3", "d,\r\nt,\r\n,\r\n\r\nUser Boxes:,1\r\n" + columns + entries(1), 0},
      {"another kind word", "d,\r\nt,\r\n\r\n\r\nVirtual MailBoxes:,1\r\n" + columns + entries(1), 0},
      {"other columns", "d,\r\nt,\r\n\r\n\r\nUser Boxes:,1\r\nBox number,Name\r\n" + entries(1), 0},
      {"line ends without CR", "d,\nt,\n\n\nUser Boxes:,1\n" + columns + entries(1), 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<BoxListNode> list = kList;
    EXPECT_EQ(ImportCsvBytes(c.file, &list), c.read != 0);
    EXPECT_EQ(list.size(), c.read ? c.read : kList.size());
  }
}

// The answer comes from the path's text, so no test machine is needed. The comparison is
// case-sensitive, and a ".csv" in a folder name does not count.
TEST(UserBoxFilePaths, OnlyTheExtensionCsvSelectsTheCsvForm) {
  EXPECT_TRUE(userboxfiles::IsCsvPath(u"C:\\a\\boxes.csv"));
  EXPECT_FALSE(userboxfiles::IsCsvPath(u"C:\\a\\boxes.CSV"));
  EXPECT_FALSE(userboxfiles::IsCsvPath(u"C:\\a\\boxes.qvu"));
  EXPECT_FALSE(userboxfiles::IsCsvPath(u"C:\\a.csv\\boxes"));
  EXPECT_FALSE(userboxfiles::IsCsvPath(u"C:\\a\\boxes"));
}

}  // namespace
