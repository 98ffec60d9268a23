// The ZPJRI line: the job reference from the client's address through the IP helper, with
// the clock fixed so that the time part and the seeded pseudo-random numbers repeat.
#include <gtest/gtest.h>

#include <string>

#include "JobControlFixture.h"

namespace {

class AddressControl : public CPDLInit {
 public:
  AddressControl() : CPDLInit(kPdlPclXl) {}
  using CPDLInit::ipHelperModule;
};

class ClientAddress : public pdltest::JobControlTest {
 protected:
  std::string Run(AddressControl& control) {
    TakeOutput();
    control.WriteClientAddress(job);
    const std::string out = TakeOutput();
    EXPECT_EQ(pdltest::CheckPjlLines(out), "") << out;
    return out;
  }
};

TEST_F(ClientAddress, ReferenceOfFifteenDigitsRepeatsUnderTheFixedClock) {
  AddressControl control;
  control.ipHelperModule = LoadLibraryA((std::string(ZO_STANDIN_DIR) + "/iphlpapi.dll").c_str());
  ASSERT_NE(control.ipHelperModule, nullptr);
  const std::string first = Run(control);
  ASSERT_EQ(first.substr(0, 16), "@PJL SET ZPJRI=\"");
  ASSERT_EQ(first.size(), 16u + 15u + 3u) << first;
  EXPECT_EQ(first.substr(31), "\"\r\n");
  EXPECT_EQ(Run(control), first);
  // The time digits at the odd places, last computed first: 16 December 2026 09:05:07.000 is
  // year 26, day 350 (8400 hours), second 307 of the hour, millisecond 0.
  auto code = [&control](uint32_t value, int digits) {
    char text[8] = {};
    control.WriteJobCode(&value, text, digits);
    return std::string(text);
  };
  const std::string computed = code(26, 1) + code(350 * 24, 2) + code(5 * 60 + 7, 2) + code(0, 2);
  const std::string reference = first.substr(16, 15);
  std::string time;
  for (size_t i = 1; i < 15; i += 2) time.push_back(reference[i]);
  EXPECT_EQ(time, std::string(computed.rbegin(), computed.rend()));
}

TEST_F(ClientAddress, AHelperWithoutTheTableWritesNothingAndIsLetGo) {
  AddressControl control;
  EXPECT_EQ(Run(control), "");
  control.ipHelperModule = LoadLibraryA((std::string(ZO_STANDIN_DIR) + "/VZRcQX64.dll").c_str());
  ASSERT_NE(control.ipHelperModule, nullptr);
  EXPECT_EQ(Run(control), "");
  EXPECT_EQ(control.ipHelperModule, nullptr);
}

}  // namespace
