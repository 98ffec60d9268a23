/*
 * Exercises the decision whether an automatic configuration run starts for a printer, using a fake
 * machine, a fixed clock and per-user registry values. The tests put a last-start time in the
 * registry, call the check directly or through the printer event, then compare the result, the
 * number of callback runs and the time left in the registry. User, clock and time offset are
 * process-wide, so the fixture sets them before each test and resets them afterwards.
 */
#include "autoconfig/AutoConfiguration.h"
#include "UiEntryPoints.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "EntryMachine.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/SetupDataLayout.h"
#include "platform/settings.h"

namespace {

using entrymachine::ReadUserDword;

constexpr uint64_t kSecond = 10000000;  // FILETIME units
constexpr uint64_t kNow = 133000000000000000ull;
// The last start is kept per printer, under a subkey with the printer's name, while "QvInterval"
// is read from the parent key.
constexpr char16_t kTimerKey[] = u"Software\\Zembria Orlo\\ZACTimer\\Office";

class AutoConfigurationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetCurrentUser(u"tester", true);
    dir = testmachine::Make();
    entrymachine::AddModelPrinter(dir, "Office");
    // With a zero offset local time equals the fixed clock, so a stored start can be compared with
    // kNow directly.
    platform::SetLocalTimeOffset(0);
    SetClock(kNow);
  }
  void TearDown() override {
    platform::ClearFixedTime();
    platform::SetLocalTimeOffset(std::nullopt);
    platform::SetCurrentUser(u"tester", true);
  }
  static void SetClock(uint64_t t) {
    FILETIME ft = {static_cast<DWORD>(t), static_cast<DWORD>(t >> 32)};
    platform::SetFixedTime(ft);
  }
  // The 64-bit time is split into two DWORD values; LastStart joins them again and reports nothing
  // if either half is missing.
  static void StoreLastStart(uint64_t t) {
    entrymachine::MakeUserValue(kTimerKey, u"TimeH", static_cast<DWORD>(t >> 32));
    entrymachine::MakeUserValue(kTimerKey, u"TimeL", static_cast<DWORD>(t));
  }
  static std::optional<uint64_t> LastStart() {
    DWORD high = 0, low = 0;
    if (!ReadUserDword(kTimerKey, u"TimeH", &high) || !ReadUserDword(kTimerKey, u"TimeL", &low)) return std::nullopt;
    return (static_cast<uint64_t>(high) << 32) | low;
  }

  // Runs the check on a printer data whose setup bit 17 and model bit 20 are as asked.
  bool Check(bool autoConfigurationOn, bool modelChecksName, int* starts) {
    // Each call loads fresh printer data and changes the flags only in memory, so nothing carries
    // over between calls except what the check writes to the registry.
    CPrinterData pd;
    EXPECT_TRUE(pd.Initialize(nullptr, u"Office", kEnvironmentX64, true, true, nullptr));
    SetupData* setup = pd.GetSetupData();
    ModelRecord* model = pd.GetModelInfo();
    EXPECT_TRUE(setup && model);
    // EXPECT_TRUE records a failure but carries on, so this return keeps the null pointers from
    // being used below.
    if (!setup || !model) return false;
    // The bit is cleared first so that the argument alone decides it, whatever the loaded data
    // held; the other flags stay as they are.
    uint32_t flags = ReadField(setup->bytes, SetupField::Flags) & ~SetupFlag::AutoConfiguration;
    WriteField(setup->bytes, SetupField::Flags, flags | (autoConfigurationOn ? SetupFlag::AutoConfiguration : 0));
    uint32_t modelFlags = ReadField(model, modelrec::Model::FlagsF) & ~modelrec::ModelBit::BidiModelCheck;
    WriteField(model, modelrec::Model::FlagsF, modelFlags | (modelChecksName ? modelrec::ModelBit::BidiModelCheck : 0));
    return CheckAutoConfiguration(&pd, [starts](CPrinterData*) { ++*starts; });
  }

  std::string dir;
};

// The timer: a start stores the local time; the next one waits for the interval to pass.
TEST_F(AutoConfigurationTest, TimerStartsAtMostOncePerInterval) {
  struct Case {
    const char* what;
    std::optional<uint64_t> last;      // stored time of the last start
    // In FILETIME units, like the times: 10 s is stored as 100000000. A DWORD holds at most about
    // 429 s.
    std::optional<DWORD> interval;     // "QvInterval"
    bool started;
  };
  // The default interval is 20 s and must be exceeded: exactly 20 s is refused, 25 s starts. A
  // last start in the future also starts, so a clock set back cannot block the check for an hour.
  const Case cases[] = {
      {"never started", std::nullopt, std::nullopt, true},
      {"5 s ago, default interval", kNow - 5 * kSecond, std::nullopt, false},
      {"exactly 20 s ago", kNow - 20 * kSecond, std::nullopt, false},
      {"25 s ago", kNow - 25 * kSecond, std::nullopt, true},
      {"clock went back an hour", kNow + 3600 * kSecond, std::nullopt, true},
      {"15 s ago, 10 s interval", kNow - 15 * kSecond, 10 * kSecond, true},
      {"15 s ago, 30 s interval", kNow - 15 * kSecond, 30 * kSecond, false},
  };
  for (const Case& c : cases) {
    // Deleting the parent key removes both the last start and the interval, so no case inherits
    // values from the one before.
    RegDeleteTreeW(HKEY_CURRENT_USER, u"Software\\Zembria Orlo\\ZACTimer");
    if (c.last) StoreLastStart(*c.last);
    if (c.interval) entrymachine::MakeUserValue(u"Software\\Zembria Orlo\\ZACTimer", u"QvInterval", *c.interval);
    int starts = 0;
    EXPECT_EQ(Check(true, false, &starts), c.started) << c.what;
    EXPECT_EQ(starts, c.started ? 1 : 0) << c.what;
    // A start overwrites the stored time with the current one; a refusal must leave it alone, or
    // frequent calls would keep pushing the next start back.
    EXPECT_EQ(LastStart(), c.started ? std::optional<uint64_t>(kNow) : c.last) << c.what;
  }
}

TEST_F(AutoConfigurationTest, TwoUpdatesFiveSecondsApartStartOnceTwentyFiveApartTwice) {
  for (uint64_t gap : {5 * kSecond, 25 * kSecond}) {
    RegDeleteTreeW(HKEY_CURRENT_USER, u"Software\\Zembria Orlo\\ZACTimer");
    int starts = 0;
    // The previous round left the clock at kNow + gap, so it is set back before the first check.
    SetClock(kNow);
    Check(true, false, &starts);
    SetClock(kNow + gap);
    Check(true, false, &starts);
    // The first check always starts, as no time is stored. The second sees 5 s, within the default
    // 20 s, or 25 s, beyond it.
    EXPECT_EQ(starts, gap == 5 * kSecond ? 1 : 2);
  }
}

// A model that checks the recorded model name asks the timer only once a name is recorded.
TEST_F(AutoConfigurationTest, RecordedModelNameDecidesWhetherTheTimerIsAsked) {
  // Five seconds is inside the default interval, so the timer would refuse; any start below
  // therefore shows that it was not asked.
  StoreLastStart(kNow - 5 * kSecond);
  int starts = 0;
  EXPECT_TRUE(Check(true, true, &starts)) << "no name recorded: start";
  EXPECT_TRUE(Check(true, true, &starts));
  EXPECT_EQ(starts, 2);
  EXPECT_EQ(LastStart(), kNow - 5 * kSecond) << "the timer is left as it was";

  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\Zembria Orlo\\BIDI Support\\Office", 0, nullptr, 0,
                            KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  RegSetValueExW(key, u"ModelName", 0, REG_SZ, reinterpret_cast<const BYTE*>(u""), 2);
  EXPECT_TRUE(Check(true, true, &starts)) << "an empty name counts as none";
  // The size is in bytes and includes the terminator: (6 + 1) characters of 2 bytes make 14.
  RegSetValueExW(key, u"ModelName", 0, REG_SZ, reinterpret_cast<const BYTE*>(u"M420DN"), 14);
  RegCloseKey(key);
  EXPECT_FALSE(Check(true, true, &starts)) << "a recorded name: the timer decides";
  EXPECT_EQ(starts, 3);
}

TEST_F(AutoConfigurationTest, NeverStartsWhenSwitchedOffOrWriteProtected) {
  int starts = 0;
  EXPECT_FALSE(Check(false, false, &starts));
  EXPECT_FALSE(Check(false, true, &starts));
  // Setup and model flags are both on and no name is recorded, so write access is the only thing
  // left to prevent a start.
  platform::SetCurrentUser(u"visitor", false);
  EXPECT_FALSE(Check(true, true, &starts)) << "a printer this user cannot write";
  EXPECT_EQ(starts, 0);
  EXPECT_FALSE(LastStart().has_value());
}

// Through the printer event: the stored setup data decides; a start keeps the timer.
TEST_F(AutoConfigurationTest, ConfigurationUpdateEventRunsTheCheck) {
  std::u16string name = u"Office";
  EXPECT_TRUE(DrvPrinterEvent(name.data(), PRINTER_EVENT_CONFIGURATION_UPDATE, 0, 0));
  {
    CPrinterData pd;
    ASSERT_TRUE(pd.Initialize(nullptr, u"Office", kEnvironmentX64, true, true, nullptr));
    // The flag's stored default is read rather than assumed: the first event must have left a time
    // exactly when it was on.
    const bool on = ReadField(pd.GetSetupData()->bytes, SetupField::Flags) & SetupFlag::AutoConfiguration;
    EXPECT_EQ(LastStart().has_value(), on);
    SetupData* setup = pd.GetSetupData();
    WriteField(setup->bytes, SetupField::Flags, ReadField(setup->bytes, SetupField::Flags) | SetupFlag::AutoConfiguration);
    // The event gets only the printer name, so the changed flag has to be saved to reach it.
    ASSERT_TRUE(pd.SaveSetupData());
  }
  // The clock stands still, so a time left by the first event would make the timer refuse the
  // second.
  RegDeleteTreeW(HKEY_CURRENT_USER, u"Software\\Zembria Orlo\\ZACTimer");
  EXPECT_TRUE(DrvPrinterEvent(name.data(), PRINTER_EVENT_CONFIGURATION_UPDATE, 0, 0));
  EXPECT_EQ(LastStart(), kNow);
}

}  // namespace
