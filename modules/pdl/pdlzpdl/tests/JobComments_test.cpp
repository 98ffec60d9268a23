// The INFO and ISPM comments and the ZPJRI job reference.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "JobControlFixture.h"
#include "jobcontrol/JobReference.h"

namespace {

class JobComments : public pdltest::JobControlTest {
 protected:
  void SetUp() override {
    JobControlTest::SetUp();
    if (HasFatalFailure()) return;
    WriteField(SetupValues(), SetupField::Flags, 0u);
    WriteField(Settings(), SETTINGS_FIELD(NupPages), uint16_t{1});
    WriteField(Settings(), SETTINGS_FIELD(CopyCount), uint16_t{1});
    WriteField(Settings(), SETTINGS_FIELD(DuplexFlags), uint16_t{0});
    DevMode()->dmCopies = 1;
    DevMode()->dmCollate = DMCOLLATE_FALSE;
  }
  void SetColourClass(uint32_t colourClass) {
    const uint32_t word = ReadField(Model(), modelrec::Model::FlagsB) & ~(0xFu << 26);
    WriteField(Model(), modelrec::Model::FlagsB, word | (colourClass << 26));
  }
  std::string Run(void (CPDLInit::*writer)(CApiPrintJob*)) {
    TakeOutput();
    (pdl.*writer)(job);
    const std::string out = TakeOutput();
    EXPECT_EQ(pdltest::CheckPjlLines(out), "") << out;
    return out;
  }
};

TEST_F(JobComments, InfoComment) {
  SetColourClass(4);
  WriteField(Settings(), SETTINGS_FIELD(NupPages), uint16_t{2});
  WriteField(Settings(), SETTINGS_FIELD(CopyCount), uint16_t{3});
  WriteField(Settings(), SETTINGS_FIELD(ColorMode), uint16_t{0});
  EXPECT_EQ(Run(&CPDLInit::WriteJobInfoComment),
            "@PJL COMMENT=\"INFO:NUP 2; DUPLEX OFF; COPY 3; COLORMODE COLOR;\"\r\n");

  struct {
    uint32_t colourClass;
    uint16_t selection;
    uint16_t options;
    uint16_t duplex;
    const char* tail;
  } cases[] = {
      {4, 2, 0, 9, " DUPLEX ON; COPY 3; COLORMODE MONO;"},
      {4, 3, 1u << 6, 9, " DUPLEX ON; COPY 3; COLORMODE MONO;"},
      {4, 3, 0, 0, " DUPLEX OFF; COPY 3; COLORMODE COLOR;"},
      {6, 9, 0, 0, " DUPLEX OFF; COPY 3; COLORMODE COLOR;"},  // only the low 3 bits: 1
      {3, 0, 0, 0, " DUPLEX OFF; COPY 3; COLORMODE MONO;"},   // below the colour classes
  };
  for (const auto& c : cases) {
    SetColourClass(c.colourClass);
    WriteField(Settings(), SETTINGS_FIELD(ColorMode), c.selection);
    WriteField(Settings(), SETTINGS_FIELD(ColorFlags), c.options);
    WriteField(Settings(), SETTINGS_FIELD(DuplexFlags), c.duplex);
    EXPECT_EQ(Run(&CPDLInit::WriteJobInfoComment), std::string("@PJL COMMENT=\"INFO:NUP 2;") + c.tail + "\"\r\n")
        << c.colourClass << " " << c.selection;
  }
}

// The INFO comment says duplex when the pages carry a duplex attribute (duplex offered, and on
// in the settings or asked by the DEVMODE), or for a manual duplex offered, whose one-sided
// pages the user turns between two passes; a duplex the rules do not offer prints one-sided
// and the comment says so.
TEST_F(JobComments, InfoCommentSaysDuplexAsThePagesDo) {
  using namespace SettingsBit;
  WriteField(Settings(), SETTINGS_FIELD(DuplexBinding), settingsbit::BindingLongEdge);
  struct {
    const char* name;
    uint16_t flags;
    int16_t dmDuplex;
    bool duplexPages, info;
  } cases[] = {
      {"off", 0, DMDUP_SIMPLEX, false, false},
      {"on and offered", uint16_t(DuplexOn | DuplexApplies), DMDUP_SIMPLEX, true, true},
      {"on, not offered", DuplexOn, DMDUP_VERTICAL, false, false},
      {"offered, asked by the DEVMODE", DuplexApplies, DMDUP_HORIZONTAL, true, true},
      {"offered, not asked", DuplexApplies, DMDUP_SIMPLEX, false, false},
      {"manual duplex, offered", uint16_t(ManualDuplex | DuplexApplies), DMDUP_SIMPLEX, false, true},
      {"manual duplex, not offered", ManualDuplex, DMDUP_SIMPLEX, false, false},
  };
  for (const auto& c : cases) {
    WriteField(Settings(), SETTINGS_FIELD(DuplexFlags), c.flags);
    DevMode()->dmDuplex = c.dmDuplex;
    const std::string info = Run(&CPDLInit::WriteJobInfoComment);
    // The sheets' binding the pages' duplex attribute is made from: 0 for one-sided sheets.
    EXPECT_EQ(pdl.GetDuplexBinding(job) != 0, c.duplexPages) << c.name;
    EXPECT_EQ(info.find(" DUPLEX ON;") != std::string::npos, c.info) << c.name << ": " << info;
  }
}

TEST_F(JobComments, CopyKeywordFollowsStorageCollationAndThePrintersCopies) {
  WriteField(Settings(), SETTINGS_FIELD(CopyCount), uint16_t{3});
  struct {
    uint32_t deviceFlags;
    bool devmodeCollate;
    bool settingsCollate;
    int16_t dmCopies;
    const char* item;
  } cases[] = {
      {1u << 1, true, false, 3, " QTY 3;"},
      {1u << 21, false, false, 3, " COPY 3;"},
      {0, false, false, 3, " COPY 3;"},
      {0, true, false, 1, " SQTY 3;"},   // the printer makes one copy of each page
      {0, true, false, 3, " COPY 3;"},   // the printer makes the copies itself
      {1u << 12, true, false, 1, " COPY 3;"},  // a sorter: the settings' collate decides
      {1u << 12, false, true, 1, " SQTY 3;"},
  };
  for (const auto& c : cases) {
    WriteField(SetupValues(), SetupField::Flags, c.deviceFlags);
    DevMode()->dmCollate = c.devmodeCollate ? DMCOLLATE_TRUE : DMCOLLATE_FALSE;
    DevMode()->dmFields |= DM_COLLATE;
    const uint32_t flags = ReadField(Settings(), SETTINGS_FIELD(SettingFlags)) & ~SettingsBit::Collate;
    WriteField(Settings(), SETTINGS_FIELD(SettingFlags), flags | (c.settingsCollate ? 1u << 7 : 0u));
    DevMode()->dmCopies = c.dmCopies;
    EXPECT_EQ(Run(&CPDLInit::WriteIspmComment), std::string("@PJL COMMENT=\"ISPM:UP 1;") + c.item + "\"\r\n")
        << std::hex << c.deviceFlags << " collate " << c.devmodeCollate;
  }
}

TEST_F(JobComments, IspmCoversInsertedPagesAndInterleave) {
  WriteField(Settings(), SETTINGS_FIELD(CoverFlags), 1u | 4u);
  // Insert numbers 1, 2 and 5 in the first three fields; 2 is below 3 and is left out, the
  // first is always written; 256 in the fourth is past 255.
  WriteField(Settings(), SETTINGS_FIELD(PageInsertFlags), 1u | (1u << 3) | (2u << 12) | (5u << 21));
  WriteField(Settings(), SETTINGS_ELEMENT(PageInsertPages, 0), 256u | (9u << 9));
  WriteField(Settings(), SETTINGS_ELEMENT(PageInsertPages, 2), 255u);
  WriteField(Settings(), SETTINGS_FIELD(OhpInsertFlags), 1u);
  EXPECT_EQ(Run(&CPDLInit::WriteIspmComment),
            "@PJL COMMENT=\"ISPM:UP 1; COPY 1; CVR 2; PGIS 1,5,9,255; TSIS 1;\"\r\n");
  // The first group of cover, insert and interleave words switches them on as well.
  WriteField(Settings(), SETTINGS_FIELD(CoverFlags), 0u);
  WriteField(Settings(), SETTINGS_FIELD(PageInsertFlags), 0u);
  WriteField(Settings(), SETTINGS_ELEMENT(PageInsertPages, 0), 0u);
  WriteField(Settings(), SETTINGS_ELEMENT(PageInsertPages, 2), 0u);
  WriteField(Settings(), SETTINGS_FIELD(OhpInsertFlags), 0u);
  WriteField(Settings(), SETTINGS_FIELD(PageListFlags), 1u);
  WriteField(Settings(), SETTINGS_ELEMENT(PageListPages, 0), 1u);
  WriteField(Settings(), SETTINGS_FIELD(PageListOptions2), 1u);
  EXPECT_EQ(Run(&CPDLInit::WriteIspmComment), "@PJL COMMENT=\"ISPM:UP 1; COPY 1; CVR 1; PGIS 0; TSIS 1;\"\r\n");
}

// Digits of a readable test alphabet: digit d is the character 0x21 + d.
std::string TestDigits(uint32_t value, int digits) {
  std::string text(static_cast<size_t>(digits), ' ');
  for (int i = digits - 1; i >= 0; --i, value /= 94) text[static_cast<size_t>(i)] = static_cast<char>(0x21 + value % 94);
  return text;
}

SYSTEMTIME Local(WORD year, WORD month, WORD day, WORD hour, WORD minute, WORD second, WORD ms) {
  SYSTEMTIME t{};
  t.wYear = year;
  t.wMonth = month;
  t.wDay = day;
  t.wHour = hour;
  t.wMinute = minute;
  t.wSecond = second;
  t.wMilliseconds = ms;
  return t;
}

TEST(JobReference, DayOfTheYear) {
  EXPECT_EQ(jobref::DayOfYear(Local(2024, 12, 31, 0, 0, 0, 0)), 366);
  EXPECT_EQ(jobref::DayOfYear(Local(2100, 12, 31, 0, 0, 0, 0)), 365);
  EXPECT_EQ(jobref::DayOfYear(Local(2000, 3, 1, 0, 0, 0, 0)), 61);
  EXPECT_EQ(jobref::DayOfYear(Local(2026, 2, 28, 0, 0, 0, 0)), 59);
}

TEST(JobReference, AddressAndTimeInterleaved) {
  // 192.168.1.10 after the loopback and an empty entry: the address as stored has its
  // octets in memory order.
  const uint32_t stored = 192u | (168u << 8) | (1u << 16) | (10u << 24);
  EXPECT_EQ(jobref::ClientAddress({0x0100007Fu, 0u, stored, 0x0101A8C0u}), stored);
  EXPECT_EQ(jobref::ClientAddress({0x0100007Fu, 0u}), 0u);

  const SYSTEMTIME now = Local(2024, 12, 31, 9, 5, 7, 42);
  const auto never = []() -> uint32_t {
    ADD_FAILURE() << "no random number expected";
    return 0;
  };
  const std::string reference = jobref::Build(stored, now, never, TestDigits);
  ASSERT_EQ(reference.size(), 15u);
  std::string address, time;
  for (size_t i = 0; i < 15; ++i) (i % 2 ? time : address).push_back(reference[i]);
  EXPECT_EQ(address, TestDigits(192, 2) + TestDigits(168, 2) + TestDigits(1, 2) + TestDigits(10, 2));
  const std::string computed = TestDigits(24, 1) + TestDigits(366 * 24, 2) + TestDigits(5 * 60 + 7, 2) + TestDigits(42, 2);
  EXPECT_EQ(time, std::string(computed.rbegin(), computed.rend()));
}

// Address tables as the IP helper answers them: the rows, and the count the table states.
std::vector<uint32_t> g_rows;
DWORD g_statedCount = 0;

DWORD WINAPI FakeGetIpAddrTable(void* buffer, ULONG* size, BOOL) {
  const ULONG needed = static_cast<ULONG>(sizeof(DWORD) + g_rows.size() * sizeof(jobref::IpAddressRow));
  auto* table = static_cast<jobref::IpAddressTable*>(buffer);
  if (!table || *size < needed) {
    *size = needed;
    return 122;
  }
  table->count = g_statedCount;
  for (size_t i = 0; i < g_rows.size(); ++i) table->rows[i] = jobref::IpAddressRow{g_rows[i], 1, 0, 0, 0, 0, 0};
  return 0;
}

DWORD WINAPI FailingGetIpAddrTable(void*, ULONG*, BOOL) { return 50; }

TEST(JobReference, AddressTableIsReadWithinItsBytes) {
  const uint32_t lan = 192u | (168u << 8) | (1u << 16) | (10u << 24);
  g_rows = {0x0100007Fu, 0u, lan};
  g_statedCount = 3;
  EXPECT_EQ(jobref::ReadAddresses(FakeGetIpAddrTable), g_rows);
  EXPECT_EQ(jobref::ClientAddress(jobref::ReadAddresses(FakeGetIpAddrTable)), lan);
  // A table that states more rows than it holds is read only as far as its bytes go.
  g_statedCount = 1000;
  EXPECT_EQ(jobref::ReadAddresses(FakeGetIpAddrTable), g_rows);
  g_rows = {};
  g_statedCount = 0;
  EXPECT_TRUE(jobref::ReadAddresses(FakeGetIpAddrTable).empty());
  EXPECT_TRUE(jobref::ReadAddresses(FailingGetIpAddrTable).empty());
  EXPECT_TRUE(jobref::ReadAddresses(nullptr).empty());
}

// The stand-in of the system's IP helper answers the host's own addresses: the loopback
// address is always among them and is never the one taken.
TEST(JobReference, HostAddressesThroughTheIpHelper) {
  HMODULE helper = LoadLibraryA((std::string(ZO_STANDIN_DIR) + "/iphlpapi.dll").c_str());
  ASSERT_NE(helper, nullptr);
  auto getTable = reinterpret_cast<jobref::GetIpAddrTableFn>(GetProcAddress(helper, "GetIpAddrTable"));
  ASSERT_NE(getTable, nullptr);
  const std::vector<uint32_t> addresses = jobref::ReadAddresses(getTable);
  EXPECT_NE(std::find(addresses.begin(), addresses.end(), 0x0100007Fu), addresses.end());
  EXPECT_NE(jobref::ClientAddress(addresses), 0x0100007Fu);
  FreeLibrary(helper);
}

TEST(JobReference, NoUsableAddressTakesRandomDigits) {
  uint32_t next = 100;
  const auto counting = [&next] { return next++; };
  const std::string reference = jobref::Build(0, Local(2026, 12, 16, 9, 5, 7, 0), counting, TestDigits);
  ASSERT_EQ(reference.size(), 15u);
  std::string address;
  for (size_t i = 0; i < 15; i += 2) address.push_back(reference[i]);
  EXPECT_EQ(address, TestDigits(100, 2) + TestDigits(101, 2) + TestDigits(102, 2) + TestDigits(103, 2));
}

}  // namespace
