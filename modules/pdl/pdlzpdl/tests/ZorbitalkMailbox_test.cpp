// The virtual mailbox list of the printer data, the bin lists of its entries and the
// ZORBITALK commands that route a job into the chosen mailboxes.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "ZorbitalkFixture.h"
#include "printerdata/PrinterValuesLayout.h"

namespace {

using pdltest::TestJobControl;
using pdltest::ZorbitalkTest;

// The bins set in a 256-bit mailbox set, ascending.
std::vector<int> BinsOf(const uint32_t* set) {
  std::vector<int> bins;
  for (int bin = 1; bin <= 256; ++bin)
    if ((set[(bin - 1) / 32] >> ((bin - 1) % 32)) & 1u) bins.push_back(bin);
  return bins;
}

std::vector<int> Range(int first, int last) {
  std::vector<int> bins;
  for (int bin = first; bin <= last; ++bin) bins.push_back(bin);
  return bins;
}

TEST(MailboxBins, BinLists) {
  struct {
    const char* list;
    std::vector<int> bins;
  } cases[] = {
      {"1-3, 5", {1, 2, 3, 5}},
      {"7-", Range(7, 255)},
      {"2,x", {}},
      {"-4", {}},
      {"  6  ", {6}},
      {"4 - 6", {4}},  // a lone item ends at its first blank ...
      {"4 - 6,9", {4, 5, 6, 9}},  // ... an item of a list does not
      {"0", {}},
      {"0-2,9", {9}},  // an item from bin 0 sets nothing
      {"1--3", {}},
      {"", {}},
      {"250-300", Range(250, 256)},  // the set ends at bin 256
      {"99999999999", {}},
  };
  for (const auto& c : cases) {
    TestJobControl control;
    control.AddMailboxBins(c.list);
    EXPECT_EQ(BinsOf(control.Bins()), c.bins) << c.list;
  }
}

class Mailboxes : public ZorbitalkTest {
 protected:
  // Stores the entries' bin lists as the printer's virtual mailbox list, split over the two
  // data values when split is set.
  void StoreList(const std::vector<const char*>& lists, bool split) {
    std::vector<uint8_t> entries(lists.size() * mailboxrec::kEntrySize, 0);
    for (size_t i = 0; i < lists.size(); ++i) {
      const char16_t name[] = u"Box";
      std::memcpy(&entries[i * mailboxrec::kEntrySize + mailboxrec::Name], name, sizeof name);
      std::memcpy(&entries[i * mailboxrec::kEntrySize + mailboxrec::TrayList], lists[i], std::strlen(lists[i]));
    }
    const uint32_t count = static_cast<uint32_t>(lists.size());
    const uint32_t first = static_cast<uint32_t>((split ? count / 2 : count) * mailboxrec::kEntrySize);
    Store("JwVMBCount", &count, sizeof count);
    Store("JwVMBData", entries.data(), first);
    if (split) Store("JwVMBData2", entries.data() + first, static_cast<uint32_t>(entries.size()) - first);
  }
  void Store(const char* name, const void* data, uint32_t size) {
    CPrinterData pd;
    ASSERT_TRUE(pd.Initialize(nullptr, u"Office", kEnvironmentX64, true, true, nullptr));
    ASSERT_TRUE(pd.SetPrinterDataValue(name, REG_BINARY, data, size));
  }
  void Select(std::initializer_list<int> entries) {
    uint8_t* selection = FieldBytes(Settings(), SETTINGS_FIELD(VirtualMailboxEntry));
    std::memset(selection, 0, 32);
    for (int i : entries) selection[i / 8] |= static_cast<uint8_t>(1u << (i % 8));
  }
};

TEST_F(Mailboxes, SplitListLoadsWhole) {
  StoreList({"5", "12", "7-9"}, true);
  Select({0, 1});
  DevMode()->dmCopies = 2;
  EXPECT_EQ(Run(&CPDLInit::WriteMailboxJobCommands), "JOBS8,2,5,0,0;JOBP80,5;JOBP80,12;");
  Select({2});
  EXPECT_EQ(Run(&CPDLInit::WriteMailboxJobCommands), "JOBS8,2,7,0,0;JOBP80,7;JOBP80,8;JOBP80,9;");
}

TEST_F(Mailboxes, JobSeparationModeSevenRoutesToTheMailboxes) {
  StoreList({"3,4"}, false);
  Select({0});
  SetDeviceFlags(1u << 1);
  Set(SETTINGS_FIELD(JobStorageAlt), (1u << 30) | 7);
  EXPECT_EQ(Run(&CPDLInit::WriteJobSeparation), "JOBS8,1,3,0,0;JOBP80,3;JOBP80,4;");
}

TEST_F(Mailboxes, ValuesOfTheWrongSizeLeaveTheListUnloaded) {
  // One entry announced, 50 bytes stored: nothing is read past the stored bytes.
  const uint32_t count = 1;
  Store("JwVMBCount", &count, sizeof count);
  const std::vector<uint8_t> shortValue(50, '1');
  Store("JwVMBData", shortValue.data(), 50);
  EXPECT_FALSE(pdl.LoadVirtualMailboxes(job));
  // More entries stored than announced: the list is not taken either.
  StoreList({"1", "2"}, false);
  const uint32_t fewer = 1;
  Store("JwVMBCount", &fewer, sizeof fewer);
  EXPECT_FALSE(pdl.LoadVirtualMailboxes(job));
  Select({0});
  EXPECT_EQ(Run(&CPDLInit::WriteMailboxJobCommands), "");
}

TEST_F(Mailboxes, BinListWithoutTerminatorStaysWithinItsField) {
  StoreList({"11111111111111111111111111111111"}, false);  // 32 digits, no NUL in the field
  Select({0});
  EXPECT_EQ(Run(&CPDLInit::WriteMailboxJobCommands), "");
}

}  // namespace
