// Collated copies the driver makes itself: the first sheet held back until the document
// proves longer, and copies made by replaying the spooled document.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "SpoolMachine.h"
#include "job/PrintJob.h"
#include "printerdata/PrinterData.h"
#include "printerdata/SetupDataLayout.h"

namespace {

using namespace spooltest;

constexpr uint32_t kReplayFlags = kPageOrderFromSpool | kPageOrderLastOfLastCopy | kPageOrderBlankPlayed;
constexpr uint32_t kFlagsOfPlayedPage = kPageOrderFromSpool;
constexpr uint32_t kFlagsOfLastPage = kPageOrderFromSpool | kPageOrderLastOfLastCopy;

std::string Hex(uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "%x", value);
  return text;
}

std::string PageLine(uint32_t page, uint32_t flags) { return "page " + std::to_string(page) + " flags 0x" + Hex(flags); }

// The listing reduced to document boundaries and pages (page, page-order flags).
std::vector<std::string> Passes(const std::vector<std::string>& lines) {
  std::vector<std::string> out;
  for (const std::string& line : lines) {
    if (line == "StartDoc" || line == "EndDoc") out.push_back(line);
    if (line.rfind("StartPage value=", 0) == 0) {
      const uint64_t value = std::stoull(line.substr(std::string("StartPage value=").size()));
      // The page-order builder's own bits are left out: they depend on the order's layout.
      out.push_back(PageLine(static_cast<uint32_t>(value), static_cast<uint32_t>(value >> 32) & kReplayFlags));
    }
  }
  return out;
}

class SpoolCopies : public SpoolMachine {
 protected:
  void SetUp() override {
    SpoolMachine::SetUp();
    // A printer without storage of its own that takes the application's collation: collated
    // copies are the driver's.
    CPrinterData pd;
    ASSERT_TRUE(pd.Initialize(nullptr, u"Office", kEnvironmentX64, true, true, nullptr));
    SetupData* setup = pd.GetSetupData();
    ASSERT_NE(setup, nullptr);
    WriteField(setup, SetupField::Flags,
               ReadField(setup, SetupField::Flags) &
                   ~(SetupFlag::StorageDevice | SetupFlag::RamDisk | SetupFlag::SecondStorage | SetupFlag::AppCollateIgnored));
    ASSERT_TRUE(pd.SaveSetupData());
  }
  // Copies with collation asked by the application, not set in the driver's settings.
  void CollatedCopies(short copies) {
    PlainSettings();
    DevMode()->dmCopies = copies;
    DevMode()->dmCollate = DMCOLLATE_TRUE;
  }
  std::vector<std::string> Print(int pages, const std::function<void(CPrintJob*, int)>& afterPage = {}) {
    CPrintJob* job = Begin();
    EXPECT_NE(job, nullptr);
    if (!job) return {};
    for (int page = 1; page <= pages; ++page) {
      Page(job, Buffer({Paint({page, page, 40, 40}, 0x00FF00)}));
      if (afterPage) afterPage(job, page);
    }
    driver->EndDoc(job);
    EXPECT_FALSE(driver->IsRegistered(job));
    return Passes(Recorded());
  }
};

// A document longer than one sheet stops spooling at the first page beyond the sheet: the
// held-back page is played in order and the rest goes on directly, its output captured for
// the further copies.
TEST_F(SpoolCopies, ALongerDocumentStopsSpoolingAtTheSecondSheet) {
  CollatedCopies(2);
  std::vector<bool> spooling, capturing;
  const std::vector<std::string> passes = Print(3, [&](CPrintJob* job, int) {
    spooling.push_back(Entry(job)->spooling);
    capturing.push_back(Entry(job)->outputCapture);
  });
  EXPECT_EQ(spooling, (std::vector<bool>{true, false, false}));
  EXPECT_EQ(capturing, (std::vector<bool>{false, true, true}));
  EXPECT_EQ(passes, (std::vector<std::string>{"StartDoc", PageLine(0, 0), PageLine(0, 0), PageLine(0, 0), "EndDoc"}));
}

// A document that fits on one sheet stays spooled to its end; the printer then makes the
// copies of the one pass (the driver makes none, so no page is the last of its last copy).
TEST_F(SpoolCopies, AOneSheetDocumentStaysSpooledAndThePrinterCopiesIt) {
  CollatedCopies(2);
  std::vector<bool> spooling;
  const std::vector<std::string> passes = Print(1, [&](CPrintJob* job, int) { spooling.push_back(Entry(job)->spooling); });
  EXPECT_EQ(spooling, (std::vector<bool>{true}));
  EXPECT_EQ(passes, (std::vector<std::string>{"StartDoc", PageLine(1, kFlagsOfPlayedPage), "EndDoc"}));
}

// Copies the driver makes by replaying (manual duplex keeps the output from being copied
// as bytes): the whole order once per copy, each copy its own document, and only the last
// page of the last copy marked as such.
TEST_F(SpoolCopies, DriverCopiesReplayTheWholeOrderPerCopy) {
  CollatedCopies(3);
  ReverseSettings();
  DevMode()->dmCopies = 3;
  DevMode()->dmCollate = DMCOLLATE_TRUE;
  Settings()->DuplexFlags = SettingsBit::ManualDuplex;
  const std::vector<std::string> passes = Print(2);
  // The computed order of the two pages (reverse), the same in every copy.
  ASSERT_EQ(passes.size(), 12u);
  const std::string first = passes[1], second = passes[2];
  EXPECT_NE(first, second);
  const std::vector<std::string> expected = {
      "StartDoc", first, second, "EndDoc", "StartDoc", first, second, "EndDoc",
      "StartDoc", first, second.substr(0, second.rfind("0x")) + "0x" + Hex(kFlagsOfLastPage), "EndDoc"};
  EXPECT_EQ(passes, expected);
  for (const std::string& page : {first, second}) EXPECT_NE(page.find("flags 0x80"), std::string::npos) << page;
}

}  // namespace
