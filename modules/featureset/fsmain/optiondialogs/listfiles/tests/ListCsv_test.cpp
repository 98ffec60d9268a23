// The comma-separated envelope's line, field and head readers over files of the test machine,
// its head and field writers byte for byte, and the export writer's replacement of an earlier
// export and its refusals.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <string>
#include <vector>

#include "optiondialogs/listfiles/ListCsv.h"
#include "optiondialogs/listfiles/ListExport.h"
#include "testmachine.h"

namespace {

using namespace listcsv;

// Shared by the tests in this file; TearDown empties it but leaves the folder itself.
constexpr const char16_t* kFolder = u"C:\\lists";

std::u16string MachinePath(const std::u16string& name) { return std::u16string(kFolder) + u"\\" + name; }

// CREATE_ALWAYS fails on an existing read-only file, so the attribute is cleared first; for a new
// path that call fails and is ignored. A failed ASSERT leaves just this helper, not the test that
// called it.
void WriteMachineFile(const std::u16string& path, const std::string& bytes) {
  SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  DWORD written = 0;
  ASSERT_TRUE(WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr));
  CloseHandle(file);
}

std::string ReadMachineFile(const std::u16string& path) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  // A marker instead of an empty text, so that a file that cannot be opened is not mistaken for an
  // empty one.
  if (file == INVALID_HANDLE_VALUE) return "<missing>";
  std::string bytes;
  char buffer[4096];
  DWORD got = 0;
  while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got) bytes.append(buffer, got);
  CloseHandle(file);
  return bytes;
}

// The names in the folder other than "." and "..".
std::vector<std::u16string> FolderNames() {
  std::vector<std::u16string> names;
  WIN32_FIND_DATAW found{};
  HANDLE find = FindFirstFileW((std::u16string(kFolder) + u"\\*").c_str(), &found);
  // A folder that cannot be searched gives the same empty list as an empty folder.
  if (find == INVALID_HANDLE_VALUE) return names;
  do {
    const std::u16string name(found.cFileName);
    if (name != u"." && name != u"..") names.push_back(name);
  } while (FindNextFileW(find, &found));
  FindClose(find);
  return names;
}

// Gives the tests a folder to work in and clears it after each one, so that FolderNames lists just
// what the running test left there.
class ListCsv : public ::testing::Test {
 protected:
  void SetUp() override {
    testmachine::Make();
    // The answer is ignored, since the folder may already exist.
    CreateDirectoryW(kFolder, nullptr);
  }
  void TearDown() override {
    for (const std::u16string& name : FolderNames()) {
      // Exports leave their file read-only, and DeleteFileW refuses such a file.
      SetFileAttributesW(MachinePath(name).c_str(), FILE_ATTRIBUTE_NORMAL);
      DeleteFileW(MachinePath(name).c_str());
    }
  }
  // The file opened for reading as the importers open it (shared with nobody).
  HANDLE Open(const std::string& bytes) {
    // The same name is used on each call, and the handle is opened without sharing. A test that
    // opens several files in a loop must therefore close one before asking for the next.
    const std::u16string path = MachinePath(u"in.csv");
    WriteMachineFile(path, bytes);
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    EXPECT_NE(file, INVALID_HANDLE_VALUE);
    return file;
  }
};

// Bytes after the last CR LF are not a line: in the first case "cd" is read, but the answer is 0
// and the loop ends with two lines.
TEST_F(ListCsv, ReadsLinesUpToEachCrLfWithinTheBuffer) {
  struct Case {
    const char* what;
    std::string bytes;
    size_t size;
    std::vector<std::string> lines;  // each line read until the first 0 answer
  };
  // 253 letters and CR LF are 255 bytes, which fill a 256-byte buffer exactly once the zero byte
  // is added. The next text is one byte longer and is refused there, yet fits the 512-byte buffer.
  const std::string line255 = std::string(253, 'a') + "\r\n";
  const std::string line256 = std::string(254, 'a') + "\r\n";
  const Case cases[] = {
      {"two lines", "ab\r\n\r\ncd", 256, {"ab\r\n", "\r\n"}},
      {"a lone CR and a lone LF are text", "a\rb\nc\r\n", 256, {"a\rb\nc\r\n"}},
      {"CR CR LF: the second CR is no line end's", "a\r\r\nb\r\n", 256, {"a\r\r\nb\r\n"}},
      {"a CR at the file's end", "ab\r", 256, {}},
      {"LF-only line ends", "a\nb\n", 256, {}},
      {"255 bytes fit a 256-byte buffer", line255 + "x\r\n", 256, {line255, "x\r\n"}},
      {"256 bytes do not", line256, 256, {}},
      {"the user boxes' 512-byte buffer", line256, 512, {line256}},
      {"an empty file", "", 256, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HANDLE file = Open(c.bytes);
    // Filled with a letter so that a missing zero byte would show.
    std::vector<char> buffer(c.size, 'z');
    std::vector<std::string> lines;
    // The first answer of 0 ends the loop, whether it stands for the file's end or for a line that
    // does not fit.
    for (size_t n; (n = ReadCsvLine(file, buffer.data(), buffer.size())) != 0;) {
      EXPECT_EQ(buffer[n], 0);
      lines.emplace_back(buffer.data(), n);
    }
    EXPECT_EQ(lines, c.lines);
    EXPECT_LT(std::string(buffer.data()).size(), c.size);  // terminated after a refusal as well
    CloseHandle(file);
  }
}

// Four fields are asked of every line, more than most of them hold, to show that the missing ones
// come back empty.
TEST_F(ListCsv, CutsFieldsInPlaceAndNeverReadsPastTheLine) {
  struct Case {
    const char* line;
    std::vector<std::string> fields;  // the first four fields
  };
  // A comma inside quotes is text, as in "'a,b". In the line made of a quote mark, a comma and x,
  // the quotes are never closed, so the comma belongs to the field and ",x" is the whole of it.
  // Doubled marks switch twice and stay in the field for UndoubleQuotes.
  const Case cases[] = {
      {"\"'Sales\",\"'1-3\"\r\n", {"'Sales", "'1-3", "", ""}},
      {"\"'A\"\"B\",\"'7\"\r\n", {"'A\"\"B", "'7", "", ""}},
      {"\"'a,b\",c\r\n", {"'a,b", "c", "", ""}},
      {"plain,,x\r\n", {"plain", "", "x", ""}},
      {"one\r\n", {"one", "", "", ""}},
      {"\"'open quote, no end\r\n", {"'open quote, no end", "", "", ""}},
      {"\"\",x", {"", "x", "", ""}},
      {"\",x", {",x", "", "", ""}},
      {"\"", {"", "", "", ""}},
      {"", {"", "", "", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // Bytes after the terminator stand for an earlier, longer line in the same buffer.
    std::string buffer = std::string(c.line) + '\0' + "\"'stale\",\"'9\"\r\n";
    // The cuts write zero bytes into the line, so the cursor runs over a writable copy rather than
    // the literal.
    char* cursor = buffer.data();
    std::vector<std::string> fields;
    for (int i = 0; i < 4; ++i) fields.emplace_back(NextCsvField(&cursor));
    EXPECT_EQ(fields, c.fields);
    // The cursor may come to rest on the terminating zero but not beyond it, where the stale
    // fields begin.
    EXPECT_LE(cursor, buffer.data() + std::string(c.line).size());
  }
}

// Both functions are applied to the same starting text, not one after the other. Three quote marks
// show the difference: undoubling joins the first two and keeps the third, giving two, while
// doubling gives six.
TEST_F(ListCsv, QuoteMarksAndApostrophes) {
  struct Case {
    std::string text, undoubled, doubled;
  };
  const Case cases[] = {
      {"A\"\"B", "A\"B", "A\"\"\"\"B"},
      {"\"", "\"", "\"\""},
      {"\"\"\"", "\"\"", "\"\"\"\"\"\""},
      {"no marks", "no marks", "no marks"},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(UndoubleQuotes(c.text), c.undoubled);
    EXPECT_EQ(DoubleQuotes(std::string_view(c.text)), c.doubled);
    // Widening byte by byte is enough because the texts are plain ASCII.
    const std::u16string wide(c.text.begin(), c.text.end());
    EXPECT_EQ(DoubleQuotes(std::u16string_view(wide)), std::u16string(c.doubled.begin(), c.doubled.end()));
  }
  // Writable arrays, since SkipApostrophe takes a char pointer. The second one shows that a single
  // apostrophe is removed, not a whole run.
  char once[] = "'x", twice[] = "''x", none[] = "x";
  EXPECT_STREQ(SkipApostrophe(once), "x");
  EXPECT_STREQ(SkipApostrophe(twice), "'x");
  EXPECT_STREQ(SkipApostrophe(none), "x");
}

TEST_F(ListCsv, ChecksTheHeadByEachListsRules) {
  const CsvHeadRules mailboxes{"Virtual MailBoxes:", 1, 255, "Mailbox Name", "Virtual Output Tray", true};
  const CsvHeadRules boxes{"User Boxes:", 1, 1000, "Box number", "Box Name", false};
  const std::string top = "Any driver,\r\nTitle,\r\n";
  const std::string columns = "Mailbox Name,Virtual Output Tray\r\n";
  struct Case {
    const char* what;
    const CsvHeadRules* rules;
    std::string head;
    int result, count;  // count -1: not stored
  };
  const Case cases[] = {
      {"written form", &mailboxes, top + "\r\n\r\nVirtual MailBoxes:,3\r\n" + columns, kCsvHeadGood, 3},
      {"lone commas", &mailboxes, top + ",\r\n,\r\nVirtual MailBoxes:,255\r\n" + columns, kCsvHeadGood, 255},
      {"empty pieces and extra columns", &mailboxes,
       top + "\r\n\r\n,,Virtual MailBoxes:,, 12x\r\nMailbox Name,,Virtual Output Tray,More\r\n", kCsvHeadGood, 12},
      {"lone comma refused for user boxes", &boxes,
       top + ",\r\n\r\nUser Boxes:,3\r\nBox number,Box Name,User Name\r\n", kCsvHeadBad, -1},
      {"user boxes", &boxes, top + "\r\n\r\nUser Boxes:,1000\r\nBox number,Box Name,User Name\r\n", kCsvHeadGood, 1000},
      {"user boxes' count above bound", &boxes, top + "\r\n\r\nUser Boxes:,1001\r\nBox number,Box Name\r\n",
       kCsvCountOutOfRange, 1001},
      {"line 3 with text", &mailboxes, top + "x\r\n\r\nVirtual MailBoxes:,3\r\n" + columns, kCsvHeadBad, -1},
      {"count 0", &mailboxes, top + "\r\n\r\nVirtual MailBoxes:,0\r\n" + columns, kCsvCountOutOfRange, 0},
      {"count 256", &mailboxes, top + "\r\n\r\nVirtual MailBoxes:,256\r\n" + columns, kCsvCountOutOfRange, 256},
      {"count negative", &mailboxes, top + "\r\n\r\nVirtual MailBoxes:,-3\r\n" + columns, kCsvCountOutOfRange, -3},
      {"count of many digits", &mailboxes, top + "\r\n\r\nVirtual MailBoxes:,99999999999999999999\r\n" + columns,
       kCsvCountOutOfRange, 2147483647},
      {"count without digits", &mailboxes, top + "\r\n\r\nVirtual MailBoxes:,x\r\n" + columns, kCsvCountOutOfRange, 0},
      {"count missing", &mailboxes, top + "\r\n\r\nVirtual MailBoxes:\r\n" + columns, kCsvHeadBad, -1},
      {"kind word in capitals", &mailboxes, top + "\r\n\r\nVIRTUAL MAILBOXES:,3\r\n" + columns, kCsvHeadBad, -1},
      {"kind word with a blank", &mailboxes, top + "\r\n\r\n Virtual MailBoxes:,3\r\n" + columns, kCsvHeadBad, -1},
      {"second column differs", &mailboxes, top + "\r\n\r\nVirtual MailBoxes:,3\r\nMailbox Name,Tray\r\n",
       kCsvHeadBad, 3},
      {"line 6 missing", &mailboxes, top + "\r\n\r\nVirtual MailBoxes:,3\r\n", kCsvHeadBad, 3},
      {"a head line of 256 bytes", &mailboxes, std::string(254, 'd') + "\r\nTitle,\r\n\r\n\r\nVirtual MailBoxes:,3\r\n" +
       columns, kCsvHeadBad, -1},
      {"LF-only lines", &mailboxes, "d,\nt,\n\n\nVirtual MailBoxes:,3\nMailbox Name,Virtual Output Tray\n",
       kCsvHeadBad, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HANDLE file = Open(c.head);
    // Stays -1 when nothing is stored; the negative case states -3, so the two cannot be confused.
    int count = -1;
    EXPECT_EQ(CheckCsvHead(file, *c.rules, &count), c.result);
    EXPECT_EQ(count, c.count);
    CloseHandle(file);
  }
}

// The expected texts are spelled out in full, because reading the output back would not notice a
// change made to writer and reader alike.
TEST_F(ListCsv, WritesHeadAndFieldsByteForByte) {
  EXPECT_EQ(CsvHead("Driver", "Title", "Virtual MailBoxes:", 2, {"Mailbox Name", "Virtual Output Tray"}),
            "Driver,\r\nTitle,\r\n\r\n\r\nVirtual MailBoxes:,2\r\nMailbox Name,Virtual Output Tray\r\n");
  // The text comes in with its quote marks already doubled, and the field adds just the outer
  // marks and the apostrophe.
  EXPECT_EQ(CsvField("A\"\"B"), "\"'A\"\"B\"");
  EXPECT_EQ(CsvField(""), "\"'\"");
  // A driver name too long for a head line is cut so that the line keeps to 255 bytes.
  const std::string head = CsvHead(std::string(400, 'n'), "T", "K:", 1, {"a", "b"});
  // The 2 takes in the CR LF, so firstEnd is the length of the whole line: 252 letters, a comma
  // and the line end make 255.
  const size_t firstEnd = head.find("\r\n") + 2;
  EXPECT_EQ(firstEnd, kHeadLineBytes - 1);
  HANDLE file = Open(head);
  const CsvHeadRules rules{"K:", 1, 1, "a", "b", false};
  // Reads the cut head back to show that it still fits the reader's buffer. The count pointer may
  // be null when the caller does not need the number.
  EXPECT_EQ(CheckCsvHead(file, rules, nullptr), kCsvHeadGood);
  CloseHandle(file);
}

// The second export meets the read-only file that the first one left, so it succeeds only if the
// attribute is lifted before the rename. The new file must then be read-only again.
TEST_F(ListCsv, ExportReplacesAnEarlierReadOnlyExport) {
  const std::u16string path = MachinePath(u"list.csv");
  ASSERT_TRUE(listexport::WriteListExport(path.c_str(), "first\r\n"));
  EXPECT_TRUE(GetFileAttributesW(path.c_str()) & FILE_ATTRIBUTE_READONLY);
  ASSERT_TRUE(listexport::WriteListExport(path.c_str(), "second\r\n"));
  EXPECT_EQ(ReadMachineFile(path), "second\r\n");
  EXPECT_TRUE(GetFileAttributesW(path.c_str()) & FILE_ATTRIBUTE_READONLY);
  EXPECT_EQ(FolderNames(), std::vector<std::u16string>{u"list.csv"});  // no temporary file left
}

// The first export is made before the limit is set, so there is an earlier file whose content and
// attribute can be compared afterwards.
TEST_F(ListCsv, ExportThatCannotBeWrittenReportsItAndKeepsTheEarlierFile) {
  const std::u16string path = MachinePath(u"list.qvv");
  ASSERT_TRUE(listexport::WriteListExport(path.c_str(), "kept"));
  // The file-size limit makes the write of the new content fail as a full disk would.
  struct rlimit before {};
  getrlimit(RLIMIT_FSIZE, &before);
  struct rlimit small = before;
  // Just the soft limit is lowered, and the hard limit is kept, so the process may raise it again.
  // The 1000 bytes of the new content go well past 64.
  small.rlim_cur = 64;
  // SIGXFSZ ends the process by default; while it is ignored, a write beyond the limit comes back
  // as an error or a short count, and WriteAll treats both as failure.
  auto* previous = signal(SIGXFSZ, SIG_IGN);
  setrlimit(RLIMIT_FSIZE, &small);
  const bool written = listexport::WriteListExport(path.c_str(), std::string(1000, 'x'));
  // Limit and signal handling belong to the whole process, so they are put back before the checks,
  // where a failed one would write its message.
  setrlimit(RLIMIT_FSIZE, &before);
  signal(SIGXFSZ, previous);
  EXPECT_FALSE(written);
  EXPECT_EQ(ReadMachineFile(path), "kept");
  EXPECT_TRUE(GetFileAttributesW(path.c_str()) & FILE_ATTRIBUTE_READONLY);
  // The temporary file had been created by the time the write failed, so a single name here shows
  // that it was deleted.
  EXPECT_EQ(FolderNames(), std::vector<std::u16string>{u"list.qvv"});
  // A folder that does not exist.
  EXPECT_FALSE(listexport::WriteListExport(u"C:\\no such folder\\list.csv", "x"));
}

}  // namespace
