// The virtual-mailbox list in printer data, its tray-list rule and its two exchange files: the
// stored bytes as fixtures, the split write and its reading, the stamps, round trips through
// both files, old forms read, and damaged or hostile files refused with the list untouched.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "BaseDlgFixture.h"
#include "VmbFixture.h"
#include "optiondialogs/listfiles/ListFileLayout.h"
#include "optiondialogs/vmb/MailboxFiles.h"
#include "optiondialogs/vmb/TrayList.h"
#include "printerdata/MailboxList.h"
#include "printerdata/PrinterValuesLayout.h"
#include "testmachine.h"
#include "win/files.h"

namespace {

namespace list = mailboxlist;
using mailboxfiles::Entry;

// A printer data whose writes of "JwVMBData" above a size are refused, as a store with a value
// limit refuses them.
class LimitedPrinterData : public DialogPrinterData {
 public:
  // Each attempt is logged before it can be refused, so the log shows the order of calls including
  // those that failed. Helpers that call CPrinterData::SetPrinterDataValue by its qualified name
  // bypass both the log and the refusals.
  bool SetPrinterDataValue(const char* name, uint32_t type, const void* data, uint32_t size) override {
    writes.push_back(name);
    if (std::string(name) == list::kDataValue && size > dataLimit) return false;
    if (refuseData && (std::string(name) == list::kDataValue || std::string(name) == list::kSecondDataValue)) return false;
    return DialogPrinterData::SetPrinterDataValue(name, type, data, size);
  }
  // Applies to the first data value only; the default refuses nothing. An empty write passes even
  // a limit of 0.
  uint32_t dataLimit = 0xFFFFFFFF;
  // Refuses both data values, so that the split write fails as well as the whole one. The count
  // and the stamp are still accepted.
  bool refuseData = false;
  std::vector<std::string> writes;
};

// Asks for the size first and then for the bytes. A value without bytes gives an empty vector,
// while a failed second read gives the single byte 0xEE, so that a comparison with an empty value
// cannot pass by mistake.
std::vector<uint8_t> Value(CApiPrinterData* pd, const char* name) {
  uint32_t size = 0;
  pd->GetPrinterDataValue(name, nullptr, &size);
  std::vector<uint8_t> bytes(size);
  if (size && !pd->GetPrinterDataValue(name, bytes.data(), &size)) return {0xEE};
  return bytes;
}

std::u16string BoxName(uint32_t i) {
  std::u16string name = u"Box ";
  for (char c : std::to_string(i)) name += static_cast<char16_t>(c);
  return name;
}

// Records "Box <i>" with tray list "<i + 1>".
std::vector<uint8_t> Records(uint32_t n) {
  // A record takes 98 bytes, so record 2 starts at byte 196 and three records make 294.
  std::vector<uint8_t> bytes(n * mailboxrec::kEntrySize);
  for (uint32_t i = 0; i < n; ++i)
    list::FillRecord(bytes.data() + i * mailboxrec::kEntrySize, BoxName(i), std::to_string(i + 1));
  return bytes;
}

// The tests share one sample printer whose values outlast a single test, so each starts from
// values emptied in SetUp. Tests that loop over cases call SetUp again for the same effect.
class MailboxLists : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { testmachine::Make(testmachine::SamplePrinters()); }
  void SetUp() override {
    ASSERT_TRUE(pd.Initialize(nullptr, testmachine::kMono, kEnvironmentX64, true, true, nullptr));
    // Emptied values stand for a printer without a list. The qualified call gets past a limit or
    // refusal that an earlier case has left on, because SetUp does not reset dataLimit or
    // refuseData.
    for (const char* name : {list::kCountValue, list::kDataValue, list::kSecondDataValue, list::kTimeValue})
      pd.CPrinterData::SetPrinterDataValue(name, REG_BINARY, nullptr, 0);
    // From here on the log holds only what the test itself causes to be written.
    pd.writes.clear();
    // The result is ignored because the folder may be there from an earlier test.
    CreateDirectoryW(u"C:\\vmb", nullptr);
  }
  // Stores bytes exactly as given, past the list code and the refusals, so that a test can set up
  // values that list::Write would not produce.
  void StoreRaw(const char* name, const std::vector<uint8_t>& bytes, uint32_t type = REG_BINARY) {
    ASSERT_TRUE(pd.CPrinterData::SetPrinterDataValue(name, type, bytes.data(), static_cast<uint32_t>(bytes.size())));
  }
  void StoreCount(uint32_t n) {
    ASSERT_TRUE(pd.CPrinterData::SetPrinterDataValue(list::kCountValue, REG_DWORD, &n, sizeof n));
  }
  LimitedPrinterData pd;
};

// The record's bytes: the name in UTF-16 at 0, the tray list at 64, the mark and reserved
// byte 0; the stamp of 2009-03-07 14:05:09 UTC.
TEST_F(MailboxLists, RecordAndStampBytes) {
  // The 0xAA filling shows up any byte that FillRecord leaves unset, since the expected record is
  // zero outside its texts.
  std::vector<uint8_t> record(mailboxrec::kEntrySize, 0xAA);
  list::FillRecord(record.data(), u"Sales", "1,3,5-12");
  std::vector<uint8_t> expected(mailboxrec::kEntrySize, 0);
  const char name[] = {'S', 0, 'a', 0, 'l', 0, 'e', 0, 's', 0};
  std::memcpy(expected.data(), name, sizeof name);
  std::memcpy(expected.data() + 64, "1,3,5-12", 8);
  EXPECT_EQ(record, expected);
  // A name of 40 characters and a tray list of 40 bytes keep their terminators.
  list::FillRecord(record.data(), std::u16string(40, u'n'), std::string(40, '1'));
  // The name field has room for 32 characters in 64 bytes. Character 30 at byte 60 is the last one
  // kept, and bytes 62 and 63 are the terminator. The tray field likewise keeps 31 bytes and ends
  // with a zero at 64 + 31.
  EXPECT_EQ(record[60], 'n');
  EXPECT_EQ(record[62], 0);
  EXPECT_EQ(record[63], 0);
  EXPECT_EQ(record[64 + 30], '1');
  EXPECT_EQ(record[64 + 31], 0);

  // SYSTEMTIME has the day of the week between month and day, so the 6 is Saturday and the 7 is
  // the day.
  const SYSTEMTIME t{2009, 3, 6, 7, 14, 5, 9, 0};
  const list::Stamp stamp = list::StampOf(t);
  // The date packs year, month and day from the top: 0x07D9 is 2009, then 03 and 07. The time
  // packs 14, 5 and 9 as 0E, 05 and 09 above a low byte of 0. Stamps packed this way compare in
  // time order as plain numbers.
  EXPECT_EQ(stamp.date, 0x07D90307u);
  EXPECT_EQ(stamp.time, 0x0E050900u);
  ASSERT_TRUE(list::Write(&pd, Records(1), stamp));
  // The stored value is the date followed by the time, each little-endian, so 0x07D90307 is stored
  // as 07 03 D9 07.
  EXPECT_EQ(Value(&pd, list::kTimeValue), (std::vector<uint8_t>{0x07, 0x03, 0xD9, 0x07, 0x00, 0x09, 0x05, 0x0E}));
}

// The date decides before the time: the next day fits even with time 0. A selection stamped in the
// same second as the list does not fit, as the two stamps cannot tell which came first. A
// selection that was never made has a zero stamp and does not fit either.
TEST_F(MailboxLists, SelectionFitsOnlyAListSavedBefore) {
  const list::Stamp saved{0x07D90307, 0x0E050900};
  struct Case {
    list::Stamp selection;
    bool fits;
  } cases[] = {
      {{0x07D90307, 0x0E050A00}, true},   // a second later
      {{0x07D90308, 0x00000000}, true},   // the next day
      {{0x07D90307, 0x0E050900}, false},  // the same second
      {{0x07D90307, 0x0E050800}, false},
      {{0, 0}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(list::SelectionFits(saved, c.selection), c.fits) << std::hex << c.selection.time;
}

// A list goes into "JwVMBData" whole; refused, its first floor(N / 2) records go there and the
// rest into "JwVMBData2", records before the count. Every reader gets the whole list back.
TEST_F(MailboxLists, SplitWriteAndReadBack) {
  // 255 records take 255 * 98 = 24990 bytes. Split, the first 127 take 12446 and the other 128
  // take 12544. A single record splits into none and one, so the first value is written empty,
  // which even a limit of 0 lets through. Two records are 196 bytes, above the limit of 100, and
  // go one to each value.
  struct Case {
    uint32_t n;
    uint32_t limit;
    size_t first, second;  // bytes stored; second SIZE_MAX: not written
  } cases[] = {
      {255, 0xFFFFFFFF, 24990, SIZE_MAX},
      {255, 20000, 12446, 12544},
      {1, 0, 0, 98},
      {2, 100, 98, 98},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    // Empties the values and the log, so that a second data value from the case before cannot be
    // taken for this one's.
    SetUp();
    pd.dataLimit = c.limit;
    ASSERT_TRUE(list::Write(&pd, Records(c.n), {1, 2}));
    EXPECT_EQ(Value(&pd, list::kDataValue).size(), c.first);
    if (c.second != SIZE_MAX) {
      EXPECT_EQ(Value(&pd, list::kSecondDataValue).size(), c.second);
      // The data value appears twice: first the refused write of the whole list, then its first
      // half. The count and the stamp come last, so a failure in the records leaves both as they
      // were.
      EXPECT_EQ(pd.writes, (std::vector<std::string>{list::kDataValue, list::kDataValue, list::kSecondDataValue,
                                                     list::kCountValue, list::kTimeValue}));
    } else {
      EXPECT_EQ(pd.writes, (std::vector<std::string>{list::kDataValue, list::kCountValue, list::kTimeValue}));
    }
    list::StoredList read;
    ASSERT_TRUE(list::Read(&pd, &read));
    EXPECT_EQ(read.count, c.n);
    EXPECT_TRUE(read.complete);
    EXPECT_EQ(read.records, Records(c.n));
    // The last record is the one to look at, because after a split it comes from the second value.
    // Its tray list equals the number of records.
    EXPECT_EQ(list::NameOf(read, c.n - 1), BoxName(c.n - 1));
    EXPECT_EQ(list::TrayListOf(read, c.n - 1), std::to_string(c.n));
  }
}

// A list of two is stored first, then a list of five is refused. Had the count been written before
// the records, the reader would look for five records in the bytes of two.
TEST_F(MailboxLists, AListThatCannotBeStoredLeavesTheCountAsItWas) {
  ASSERT_TRUE(list::Write(&pd, Records(2), {1, 2}));
  pd.refuseData = true;
  EXPECT_FALSE(list::Write(&pd, Records(5), {3, 4}));
  // WriteRecords takes no stamp but has to report the refusal just as Write does.
  EXPECT_FALSE(list::WriteRecords(&pd, Records(5)));
  pd.refuseData = false;
  list::StoredList read;
  ASSERT_TRUE(list::Read(&pd, &read));
  EXPECT_EQ(read.count, 2u);
  EXPECT_EQ(read.records, Records(2));
  list::Stamp stamp;
  ASSERT_TRUE(list::ReadStamp(&pd, &stamp));
  EXPECT_EQ(stamp, (list::Stamp{1, 2}));
}

// The Job tab's mark: record 0 gets it when no record has it, the count and stamp stay; a list
// that has it is not written again.
TEST_F(MailboxLists, TheFirstMailboxIsMarkedOnce) {
  ASSERT_TRUE(list::Write(&pd, Records(3), {1, 2}));
  // Without this the log would still hold the writes that stored the list.
  pd.writes.clear();
  ASSERT_TRUE(list::MarkFirstMailbox(&pd));
  EXPECT_EQ(pd.writes, std::vector<std::string>{list::kDataValue});
  std::vector<uint8_t> marked = Records(3);
  marked[mailboxrec::Mark] = 1;
  EXPECT_EQ(Value(&pd, list::kDataValue), marked);
  list::Stamp stamp;
  ASSERT_TRUE(list::ReadStamp(&pd, &stamp));
  EXPECT_EQ(stamp, (list::Stamp{1, 2}));
  pd.writes.clear();
  // The second call succeeds without any write, because the mark set by the first call is found in
  // the stored records.
  ASSERT_TRUE(list::MarkFirstMailbox(&pd));
  EXPECT_TRUE(pd.writes.empty());
  // With the values emptied there is no record to mark, and the call answers false.
  SetUp();
  EXPECT_FALSE(list::MarkFirstMailbox(&pd));
}

// The count says how many records there should be, and the data values are judged against it. Too
// few bytes or too many still give a list, but one that is not complete, and the selection dialog
// treats that as no list. A missing, zero or far too large count, or no data at all, gives no
// list.
TEST_F(MailboxLists, WhatReadersFindInStoredValues) {
  const std::vector<uint8_t> three = Records(3);
  struct Case {
    const char* what;
    int count;  // -1: no count value
    std::vector<uint8_t> first, second;
    bool found, complete;
    std::vector<uint8_t> records;
  } cases[] = {
      {"no count", -1, three, {}, false, false, {}},
      {"count 0", 0, three, {}, false, false, {}},
      {"count far too large", 100000, three, {}, false, false, {}},
      {"no data", 3, {}, {}, false, false, {}},
      {"whole", 3, three, {}, true, true, three},
      {"whole beside an older second value", 3, three, Records(1), true, true, three},
      {"split", 3, {three.begin(), three.begin() + 98}, {three.begin() + 98, three.end()}, true, true, three},
      {"first value empty", 3, {}, three, true, true, three},
      {"short: the rest empty", 3, {three.begin(), three.begin() + 150}, {}, true, false,
       [&] {
         // 150 bytes hold record 0 and the first 52 bytes of record 1, which is part of its name
         // field. The zeros up to 294 leave that record without trays and record 2 empty.
         std::vector<uint8_t> r(three.begin(), three.begin() + 150);
         r.resize(three.size(), 0);
         return r;
       }()},
      {"longer than the count", 1, three, {}, true, false, Records(1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    // For -1 nothing is stored, and the count value stays as SetUp emptied it.
    if (c.count >= 0) StoreCount(static_cast<uint32_t>(c.count));
    StoreRaw(list::kDataValue, c.first);
    StoreRaw(list::kSecondDataValue, c.second);
    list::StoredList read;
    EXPECT_EQ(list::Read(&pd, &read), c.found);
    EXPECT_EQ(read.complete, c.complete);
    EXPECT_EQ(read.records, c.records);
  }
}

// The validator may rewrite an accepted text in place, while the refused texts here come back
// unchanged. Numbers run from 1 to 255, a range may be open or run backwards, and one trailing
// comma is removed. Leading blanks go, and a blank in the last item ends the text: " 4 - 6 "
// becomes "4", but "4 - 6,9" stays as it is because its blanks come before the last comma.
TEST_F(MailboxLists, TrayListRule) {
  struct Case {
    const char* text;
    bool valid;
    const char* kept;  // the text afterwards
  } cases[] = {
      {"5", true, "5"},
      {" 7 x", true, "7"},
      {"1,3,5-12", true, "1,3,5-12"},
      {"1,3,", true, "1,3"},
      {"1,3, ", true, "1,3"},
      {"1 2,3", true, "1 2,3"},
      {"12-", true, "12-"},
      {"9-3", true, "9-3"},
      {"255", true, "255"},
      {"007", true, "007"},
      {" 4 - 6 ", true, "4"},
      {"4 - 6,9", true, "4 - 6,9"},
      {",1", false, ",1"},
      {"1,,3", false, "1,,3"},
      {"0", false, "0"},
      {"256", false, "256"},
      {"99999999999", false, "99999999999"},
      {"", false, ""},
      {"   ", false, "   "},
      {"1-2-3", false, "1-2-3"},
      {"-4", false, "-4"},
      {"1,x", false, "1,x"},
      {"1,3,x", false, "1,3,x"},
      {"a", false, "a"},
  };
  for (const Case& c : cases) {
    // The validator needs a writable buffer. The zeroed array and the copy of at most 31 bytes
    // keep the text terminated.
    char text[32] = {};
    std::strncpy(text, c.text, sizeof text - 1);
    EXPECT_EQ(traylist::ValidateTrayList(text), c.valid) << c.text;
    EXPECT_STREQ(text, c.kept) << c.text;
  }
}

// Latin-1 as the dialog code page of the files: characters above it become '?'.
mailboxfiles::Codec Latin1() {
  // Under this codec U+00C9 becomes the byte C9 and comes back unchanged, while U+0416 becomes '?'
  // and cannot be recovered.
  return {[](std::u16string_view w) {
            std::string n;
            for (char16_t c : w) n += c < 0x100 ? static_cast<char>(c) : '?';
            return n;
          },
          [](std::string_view n) {
            std::u16string w;
            // The step through uint8_t is needed where char is signed: the byte C9 would otherwise
            // widen to FFC9 instead of 00C9.
            for (char c : n) w += static_cast<char16_t>(static_cast<uint8_t>(c));
            return w;
          }};
}

// Writes the given bytes unchanged, zero bytes included, and returns the full path for opening.
// The attributes are reset first because CREATE_ALWAYS fails on an existing read-only file.
std::u16string WriteListFile(const std::u16string& name, const std::string& bytes) {
  const std::u16string path = u"C:\\vmb\\" + name;
  SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  EXPECT_NE(file, INVALID_HANDLE_VALUE);
  DWORD written = 0;
  WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(file);
  return path;
}

enum class Form { List, Csv };
// Reads bytes in a form into a list that holds one entry before; the list afterwards.
bool Read(Form form, const std::string& bytes, std::vector<Entry>* out) {
  // Every call reuses the same file name, so the bytes of the previous call are replaced and not
  // appended to.
  const std::u16string path = WriteListFile(u"in.dat", bytes);
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  EXPECT_NE(file, INVALID_HANDLE_VALUE);
  const bool taken = form == Form::Csv ? mailboxfiles::ReadCsv(file, Latin1(), out)
                                       : mailboxfiles::ReadListFile(file, Latin1(), out);
  // The readers work on a handle that the caller opened, and the caller closes it whether the file
  // was taken or not.
  CloseHandle(file);
  return taken;
}

// The names cover a quote mark, a character outside ASCII and an empty text. The tray lists are
// ones the tray-list rule leaves as they are; the CSV reader applies that rule, so a text it
// rewrites would not survive the round trip.
const std::vector<Entry> kSample = {{u"Sales \"East\"", "1,3,5-12"}, {u"\u00c9quipe", "12-"}, {u"", "9-3"}};

// The list file's bytes for one entry, and both files giving the list back.
TEST_F(MailboxLists, FilesRoundTrip) {
  // The head is 20 bytes: the tag with its zero byte at 0 and the little-endian count at 16. Each
  // entry adds 64 bytes, 32 for the name and 32 for the trays, so the first entry's trays start at
  // 20 + 32 = 52.
  std::string expected(20 + 64, '\0');
  std::memcpy(expected.data(), "VMBLIST", 7);
  expected[16] = 1;
  std::memcpy(expected.data() + 20, "Sales", 5);
  std::memcpy(expected.data() + 52, "1-3", 3);
  EXPECT_EQ(mailboxfiles::ListFileBytes({{u"Sales", "1-3"}}, Latin1()), expected);
  // Each field is quoted and starts with an apostrophe, and a quote mark inside it is doubled: the
  // name A"B is written as "'A""B". The count stands on its own line before the column heads.
  EXPECT_EQ(mailboxfiles::CsvBytes({{u"A\"B", "7"}}, "Driver", "Title", Latin1()),
            "Driver,\r\nTitle,\r\n\r\n\r\nVirtual MailBoxes:,1\r\nMailbox Name,Virtual Output Tray\r\n"
            "\"'A\"\"B\",\"'7\"\r\n");
  for (Form form : {Form::List, Form::Csv}) {
    // The entry already in the list shows that a file that is taken replaces the list and does not
    // add to it.
    std::vector<Entry> back = {{u"old", "1"}};
    const std::string bytes = form == Form::Csv ? mailboxfiles::CsvBytes(kSample, "D", "T", Latin1())
                                                : mailboxfiles::ListFileBytes(kSample, Latin1());
    ASSERT_TRUE(Read(form, bytes, &back));
    EXPECT_EQ(back, kSample) << (form == Form::Csv ? "csv" : "list file");
  }
  // A character outside the code page comes back as its default character.
  std::vector<Entry> back;
  ASSERT_TRUE(Read(Form::List, mailboxfiles::ListFileBytes({{u"\u0416x", "1"}}, Latin1()), &back));
  EXPECT_EQ(back, (std::vector<Entry>{{u"?x", "1"}}));
}

// The readers differ in strictness. The list file may announce no entries, and its trays are taken
// even against the rule. The CSV reader applies the rule, so " 7 " becomes "7", ignores a third
// field and a last fragment without a line end, and cuts a name of 40 bytes to 31.
TEST_F(MailboxLists, OldFormsAreRead) {
  std::string head(20, '\0');
  std::memcpy(head.data(), "VMBLIST", 7);
  std::memcpy(head.data() + 8, "ANYTHING", 8);  // bytes 8-15 are not examined
  struct Case {
    const char* what;
    Form form;
    std::string bytes;
    std::vector<Entry> list;
  } cases[] = {
      {"list file: count 0, junk in the tag's tail", Form::List, head, {}},
      {"list file: bytes after the last entry, a field without a zero byte, trays against the rule", Form::List,
       [&] {
         std::string b = head;
         b[16] = 1;
         // The name fills all 32 bytes without a zero, and 31 of them are taken. The tray field is
         // 4 + 28 = 32 bytes, which completes the entry of 64, so "extra" lies after the last
         // entry.
         b += std::string(32, 'N') + std::string("0,,x") + std::string(28, '\0') + "extra";
         return b;
       }(),
       {{std::u16string(31, u'N'), "0,,x"}}},
      {"csv: lone commas, fields without quote marks or apostrophes, a fragment after the end", Form::Csv,
       "D,\r\nT,\r\n,\r\n,\r\nVirtual MailBoxes:,2\r\nMailbox Name,Virtual Output Tray\r\n"
       "Plain,4\r\n\"'Quoted\",'5,ignored\r\nno line end",
       {{u"Plain", "4"}, {u"Quoted", "5"}}},
      {"csv: a name of 40 bytes, a tray list rewritten by the rule", Form::Csv,
       "D,\r\nT,\r\n\r\n\r\nVirtual MailBoxes:,1\r\nMailbox Name,Virtual Output Tray\r\n\"'" + std::string(40, 'L') +
           "\",\"' 7 \"\r\n",
       {{std::u16string(31, u'L'), "7"}}},
  };
  for (const Case& c : cases) {
    std::vector<Entry> out = {{u"old", "1"}};
    EXPECT_TRUE(Read(c.form, c.bytes, &out)) << c.what;
    EXPECT_EQ(out, c.list) << c.what;
  }
}

TEST_F(MailboxLists, DamagedAndHostileFilesAreRefused) {
  const std::string good = mailboxfiles::ListFileBytes(kSample, Latin1());
  // The file really has room for 257 entries, so that the count alone is the reason for the
  // refusal and not missing bytes.
  std::string entries257(20 + 257 * 64, '\0');
  std::memcpy(entries257.data(), "VMBLIST", 7);
  // 257 needs two bytes, 01 01, so the whole 32-bit count is copied instead of a single byte being
  // set.
  const int32_t n257 = 257;
  std::memcpy(entries257.data() + 16, &n257, 4);
  std::string lying = good;
  lying[16] = 4;  // four entries announced, three there
  std::string negative = good;
  // Four bytes of FF make the count -1.
  std::memset(negative.data() + 16, 0xFF, 4);
  std::string tag = good;
  // Byte 7 is the zero that ends the tag, so it belongs to what the reader compares, unlike the
  // bytes after it.
  tag[7] = 'X';
  std::string lineEnd = good;
  // Changes the third character of the first entry's name, which starts right after the head.
  lineEnd[20 + 2] = '\r';
  const std::string top = "D,\r\nT,\r\n\r\n\r\n";
  // A valid tray list of 31 bytes: sixteen trays.
  std::string kTrays31 = "1";
  for (int i = 0; i < 15; ++i) kTrays31 += ",1";
  const std::string columns = "Mailbox Name,Virtual Output Tray\r\n";
  // The count and the lines are given separately, so that a case can announce more or fewer
  // mailboxes than it holds.
  auto csv = [&](int count, const std::string& lines) {
    return top + "Virtual MailBoxes:," + std::to_string(count) + "\r\n" + columns + lines;
  };
  // Each case breaks one rule in an otherwise acceptable file. The tray field of 32 bytes is a
  // blank before 31 valid ones: the rule alone would strip the blank and accept it, so the length
  // is judged on the field as it stands in the file. The line of 256 bytes is 2 + 246 + 6
  // characters and CR LF.
  struct Case {
    const char* what;
    Form form;
    std::string bytes;
  } cases[] = {
      {"list file: empty", Form::List, ""},
      {"list file: head cut short", Form::List, good.substr(0, 19)},
      {"list file: tag's byte 7 not zero", Form::List, tag},
      {"list file: negative count", Form::List, negative},
      {"list file: a count that lies", Form::List, lying},
      {"list file: cut inside the last entry", Form::List, good.substr(0, good.size() - 1)},
      {"list file: 257 entries", Form::List, entries257},
      {"list file: a line end in a name", Form::List, lineEnd},
      {"csv: count 0", Form::Csv, csv(0, "")},
      {"csv: count 256", Form::Csv, csv(256, "\"'a\",\"'1\"\r\n")},
      {"csv: fewer lines than the count", Form::Csv, csv(2, "\"'a\",\"'1\"\r\n")},
      {"csv: a complete line too many", Form::Csv, csv(1, "\"'a\",\"'1\"\r\n\r\n")},
      {"csv: an empty tray field", Form::Csv, csv(1, "\"'a\",\"'\"\r\n")},
      {"csv: no tray field", Form::Csv, csv(1, "\"'a\"\r\n")},
      {"csv: a tray field of 32 bytes", Form::Csv, csv(1, "\"'a\",\"' " + kTrays31 + "\"\r\n")},
      {"csv: a tray field against the rule", Form::Csv, csv(1, "\"'a\",\"'0\"\r\n")},
      {"csv: a line of 256 bytes", Form::Csv, csv(1, "\"'" + std::string(246, 'a') + "\",\"'1\"\r\n")},
      {"csv: a name without its end quote running into the trays", Form::Csv, csv(1, "\"'a,\"'1\"\r\n")},
      {"csv: a line end inside a name", Form::Csv, csv(1, "\"'a\rb\",\"'1\"\r\n")},
      {"csv: LF line ends", Form::Csv, "D,\nT,\n\n\nVirtual MailBoxes:,1\nMailbox Name,Virtual Output Tray\n\"'a\",\"'1\"\n"},
  };
  for (const Case& c : cases) {
    std::vector<Entry> out = {{u"old", "1"}};
    EXPECT_FALSE(Read(c.form, c.bytes, &out)) << c.what;
    // Some of these files fail only at their last entry or line, so the comparison also shows that
    // no entries read before the failure reach the caller's list.
    EXPECT_EQ(out, (std::vector<Entry>{{u"old", "1"}})) << c.what;
  }
  // The longest line is taken: 255 bytes with CR LF, and a tray field of 31 bytes.
  std::vector<Entry> out;
  // 2 + 245 + 6 characters and CR LF make exactly 255 bytes, one less than the line refused above.
  EXPECT_TRUE(Read(Form::Csv, csv(1, "\"'" + std::string(245, 'a') + "\",\"'1\"\r\n"), &out));
  EXPECT_TRUE(Read(Form::Csv, csv(1, "\"'a\",\"'" + kTrays31 + "\"\r\n"), &out));
  // The second file has replaced the list of the first, so front() is its only entry, and all 31
  // bytes of its tray list are kept.
  EXPECT_EQ(out.front().trays.size(), 31u);
}

}  // namespace
