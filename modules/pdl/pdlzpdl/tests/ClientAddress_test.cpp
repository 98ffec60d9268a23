// The ZPJRI line: the job reference from the client's address through the IP helper, with
// the clock fixed so that the time part and the seeded pseudo-random numbers repeat.
#include <gtest/gtest.h>

#include <string>

#include "JobControlFixture.h"

namespace {

class AddressControl : public CPDLInit {
 public:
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
