// The settings model's job storage operations: what each reads and what each writes, on
// settings records made by hand.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "fsmain/SettingsModelJobStorage.h"

namespace storagetest {
namespace {

namespace sm = settingsmodel;
using namespace SettingsBit;

// Seeds settings records by hand, calls the job storage operations on them and compares whole
// words, so a change to a neighbouring switch or mode shows as well as the intended one.
// JobStorage holds a mode in its low bits with switches above it, and JobStorageAlt pairs a second
// mode with its own switch. The masks here compose the expected words. Some tests carry one record
// through a run of calls, so each step there starts from what the step before left, while the
// table tests build a fresh record for each row.
constexpr uint32_t kOn = JobStorageOn.mask, kPrivate = JobStoragePrivate.mask, kAltUser = JobStorageAltUser.mask;
constexpr uint32_t kAltOn = JobStorageAltOn.mask;

// The explicit size keeps zero bytes in the comparison; built from the pointer alone, the string
// would end at the first zero and hide what follows it.
std::string Bytes(const char* field, size_t size) { return std::string(field, size); }

TEST(JobStorage, ModeAndSwitchesKeepEachOther) {
  DriverSettingsFields s{};
  s.JobStorage = kOn | kAltUser | 3;
  // 0xFFF00008 loses its top twelve bits and stores 8, so a caller's stray high bits can't turn
  // switches on or off.
  sm::SetJobStorageMode(&s, 0xFFF00008);  // bits above the mode's are not the mode
  EXPECT_EQ(s.JobStorage, kOn | kAltUser | 8);
  EXPECT_EQ(sm::JobStorageMode(&s), 8u);
  EXPECT_TRUE(sm::JobStorageOn(&s));

  s.JobStorageAlt = kAltOn | 7;
  // Only the two on switches go: kOn leaves JobStorage, kAltOn leaves JobStorageAlt, and the modes
  // 8 and 7 stay.
  sm::StopJobStorage(&s);
  EXPECT_EQ(s.JobStorage, kAltUser | 8);  // the modes stay for when storage returns
  EXPECT_EQ(s.JobStorageAlt, 7u);

  // The new mode 5 goes to the first word alone. The second word gets its switch back and keeps
  // the 7 it had before the stop.
  sm::RestoreJobStorage(&s, true, true, 5);
  EXPECT_EQ(s.JobStorage, kOn | kAltUser | 5);
  EXPECT_EQ(s.JobStorageAlt, kAltOn | 7);
  // The mode is written even when storage comes back switched off, so 5 becomes 1 while kOn is
  // dropped.
  sm::RestoreJobStorage(&s, false, true, 1);
  EXPECT_EQ(s.JobStorage, kAltUser | 1);

  // 0x123456 has a bit above the mode's range; it is cut to 0x23456, and the on switch comes from
  // the last argument, not from that value.
  sm::TakeRenderedStorage(&s, 0x123456, true);
  EXPECT_EQ(s.JobStorage, kOn | kAltUser | 0x23456);

  s = {};
  // From an empty record the four setters land in three different words; TandemPrint and
  // JobReserveOff share JobStorageOptions, so each must leave the other's bit.
  sm::SetJobStoragePrivate(&s, true);
  sm::SetJobProcessOn(&s, true);
  sm::SetTandemPrint(&s, true);
  sm::SetJobReserveOff(&s, true);
  EXPECT_EQ(s.JobStorage, kPrivate);
  EXPECT_EQ(s.JobStorageAlt2, JobProcessOn.mask);
  EXPECT_EQ(s.JobStorageOptions, TandemPrint.mask | JobReserveOff.mask);
  sm::SetTandemPrint(&s, false);
  EXPECT_EQ(s.JobStorageOptions, JobReserveOff.mask);
  sm::SetJobStorageAltUser(&s, true);
  EXPECT_EQ(s.JobStorage, kPrivate | kAltUser);
  sm::SetJobStorageAltUser(&s, false);
  EXPECT_EQ(s.JobStorage, kPrivate);
}

TEST(JobStorage, ResetSetsTheFirstValuesAndKeepsTheCodesSixthByte) {
  DriverSettingsFields s{};
  s.JobStorage = kOn | kPrivate | 9;
  s.JobStorageAlt = kAltOn | 7;
  std::memcpy(s.JobStorageCode, "999999", 6);
  std::memcpy(s.SecondAccessCode, "88888", 5);
  // The argument becomes the whole JobStorage word, so the on and private switches go with the old
  // mode 9. The second mode becomes 5 with its switch off.
  sm::ResetJobStorage(&s, 8);
  EXPECT_EQ(s.JobStorage, 8u);
  EXPECT_EQ(s.JobStorageAlt, 5u);
  EXPECT_EQ(Bytes(s.JobStorageCode, 6), std::string("\0\0\0\0\0" "9", 6)) << "no access code comes with the record";
  EXPECT_EQ(Bytes(s.SecondAccessCode, 5), std::string("4716\0", 5));
}

TEST(JobStorage, VirtualMailboxStorageBecomesAStoredJob) {
  struct {
    uint32_t storage, second, storageAfter, secondAfter;
  } cases[] = {
      {kOn | 7, kAltOn | 7, kOn | 5, kAltOn | 5},
      {7, 7, 7, 7},                    // switched off: left as chosen
      {kOn | kPrivate | 7, 3, kOn | kPrivate | 5, 3},
      {kOn | 8, kAltOn | 6, kOn | 8, kAltOn | 6},
  };
  // A word that is on with mode 7 gets mode 5 and keeps its other switches: kOn | kPrivate | 7
  // becomes kOn | kPrivate | 5. Other modes pass through, as 8 and 6 do in the last row.
  for (const auto& c : cases) {
    DriverSettingsFields s{};
    s.JobStorage = c.storage;
    s.JobStorageAlt = c.second;
    sm::MoveStorageOffVirtualMailbox(&s);
    EXPECT_EQ(s.JobStorage, c.storageAfter) << c.storage;
    EXPECT_EQ(s.JobStorageAlt, c.secondAfter) << c.second;
  }
}

TEST(JobStorage, AKindChosenByNameSetsTheModesItOwns) {
  struct {
    uint32_t kind, storageAfter, secondAfter;
  } cases[] = {
      {0, kPrivate | kAltUser | 0, 3},          // quick copy: the mode 0 itself
      {2, kAltUser | 2, 3},                     // the access code's kind drops the private switch
      {5, kPrivate | kAltUser | 5, 5},          // stored kinds name the second mode too
      {6, kPrivate | kAltUser | 6, 6},
      {7, kPrivate | kAltUser | 7, 7},
      {8, kPrivate | kAltUser | 8, 3},
  };
  // Both starting modes, 9 and 3, are no kind in the table, so a mode that was not written can't
  // pass for one that was. Kinds 5, 6 and 7 write both words; 0, 2 and 8 leave the second at 3.
  for (const auto& c : cases) {
    DriverSettingsFields s{};
    s.JobStorage = kPrivate | kAltUser | 9;
    s.JobStorageAlt = 3;
    sm::ChooseJobStorageKind(&s, c.kind);
    EXPECT_EQ(s.JobStorage, c.storageAfter) << c.kind;
    EXPECT_EQ(s.JobStorageAlt, c.secondAfter) << c.kind;
  }

  struct {
    bool on, primary;
    uint32_t storageAfter, secondAfter;
  } switches[] = {
      {true, true, kOn | 4, 6},
      {true, false, 4, kAltOn | 6},
      {false, true, 4, 6},
      {false, false, 4, 6},
  };
  // Both switches start on, which makes the exclusive choice visible: turning one on turns the
  // other off, and turning storage off clears both whatever the primary argument says. The modes 4
  // and 6 survive all four rows.
  for (const auto& c : switches) {
    DriverSettingsFields s{};
    s.JobStorage = kOn | 4;
    s.JobStorageAlt = kAltOn | 6;
    sm::SwitchJobStorage(&s, c.on, c.primary);
    EXPECT_EQ(s.JobStorage, c.storageAfter) << c.on << c.primary;
    EXPECT_EQ(s.JobStorageAlt, c.secondAfter) << c.on << c.primary;
  }
}

TEST(JobStorage, TextsAreClearedWholeAndCutToTheirFields) {
  DriverSettingsFields s{};
  std::memcpy(s.JobStorageCode, "987654", 6);
  // The count of 4 takes in the terminator, and the rest of the six bytes is cleared, so nothing
  // of the longer 987654 remains behind the new text.
  sm::SetJobStorageText(&s, "001", 4);
  EXPECT_EQ(Bytes(s.JobStorageCode, 6), std::string("001\0\0\0", 6));
  // Eight characters are cut to six and fill the field with no terminator, so a reader must bound
  // its read by the field's size.
  sm::SetJobStorageText(&s, "12345678", 8);
  EXPECT_EQ(Bytes(s.JobStorageCode, 6), "123456");
  EXPECT_EQ(s.JobStorageAlt, 0u);  // nothing beyond the field
  // The clearing covers five bytes and leaves the sixth. The expected literal is split because \06
  // would be read as one octal escape.
  sm::ClearJobStorageCode(&s);
  EXPECT_EQ(Bytes(s.JobStorageCode, 6), std::string("\0\0\0\0\0" "6", 6));

  // Filling with x first shows that the short name's remaining bytes are cleared up to the last
  // one, index 79.
  std::memset(s.JobNameText, 'x', sizeof s.JobNameText);
  sm::SetJobNameText(&s, "Report", 6);
  EXPECT_EQ(Bytes(s.JobNameText, 7), std::string("Report\0", 7));
  EXPECT_EQ(s.JobNameText[79], 0);
  const std::string longName(100, 'n');
  sm::SetJobNameText(&s, longName.data(), longName.size());
  EXPECT_EQ(Bytes(s.JobNameText, 79), longName.substr(0, 79));
  EXPECT_EQ(s.JobNameText[79], 0);  // the terminator stays
  EXPECT_EQ(s.JobStorage, 0u);
}

TEST(JobStorage, AnOldAccessCodeBecomesDigitValuesAndStoredTextsEndInTheirFields) {
  struct {
    uint32_t mode;
    const char* code;  // six bytes
    const char* after;
  } cases[] = {
      {2, "12a4\0" "7", "\1\2\0\4\0" "7"},  // a letter is no digit; the sixth byte is not the code's
      {3, "9\3" "8\0" "5" "x", "\11\3\10\0\0" "x"},  // a value already kept stays; the code ends at its zero
      {0x100003, "12345x", "\1\2\3\4\5" "x"},  // the mode alone decides, not the switches above it
      {5, "12345x", "12345x"},  // not the access code's mode: characters stay
  };
  // In the second row '9' becomes 9 and the value 3 stays, '8' becomes 8, the zero ends the code,
  // and the '5' behind it is wiped to zero. The sixth byte, x, is kept.
  for (const auto& c : cases) {
    DriverSettingsFields s{};
    s.JobStorage = c.mode;
    std::memcpy(s.JobStorageCode, c.code, 6);
    sm::UpgradeAccessCodeToDigitValues(&s);
    EXPECT_EQ(Bytes(s.JobStorageCode, 6), std::string(c.after, 6)) << c.mode << " " << c.code;
  }

  struct {
    uint32_t mode;
    size_t codeEnd;
  } ends[] = {{2, 5}, {3, 5}, {1, 4}, {8, 4}};
  // Modes 2 and 3 keep five code characters and end at index 5; the others keep four and end at
  // index 4. For mode 1 the field reads 7777, a zero, then the sixth byte's 7 untouched.
  for (const auto& c : ends) {
    DriverSettingsFields s{};
    s.JobStorage = c.mode;
    std::memset(s.JobNameText, 'n', sizeof s.JobNameText);
    std::memset(s.JobStorageCode, '7', sizeof s.JobStorageCode);
    std::memset(s.SecondAccessCode, '8', sizeof s.SecondAccessCode);
    std::memset(s.UserBoxPassword, 'p', sizeof s.UserBoxPassword);
    sm::TerminateJobStorageTexts(&s);
    EXPECT_EQ(s.JobNameText[79], 0);
    EXPECT_EQ(s.JobNameText[78], 'n');
    EXPECT_EQ(Bytes(s.JobStorageCode, 6), std::string("777777").replace(c.codeEnd, 1, 1, '\0')) << c.mode;
    EXPECT_EQ(Bytes(s.SecondAccessCode, 5), std::string("8888\0", 5));
    EXPECT_EQ(s.UserBoxPassword[32], 'p');  // the password has its own repair
    sm::TerminateUserBoxPassword(&s);
    EXPECT_EQ(Bytes(s.UserBoxPassword, 33), std::string(32, 'p') + std::string(1, '\0'));
  }
}

TEST(JobStorage, JobNameAndUserBox) {
  DriverSettingsFields s{};
  // Every bit but the lowest is set, so a reset that only changed its own flag would leave the
  // rest behind and fail.
  s.JobNameAppFlags = 0xFFFE;
  sm::ResetJobName(&s, true, false);
  EXPECT_EQ(s.JobNameAppFlags, JobNameFromApplication.mask);  // the field set whole
  EXPECT_EQ(s.JobNameOverwrite, 0);
  sm::ResetJobName(&s, false, true);
  EXPECT_EQ(s.JobNameAppFlags, 0);
  EXPECT_EQ(s.JobNameOverwrite, 1);

  // A custom name names the job without the application's name; without one it stays.
  s.JobNameAppFlags = JobNameFromApplication.mask;
  // With the custom name switch still off this does nothing; the same call after SetCustomJobName
  // clears the application flag. The order of the two calls therefore matters.
  sm::ApplyCustomJobName(&s);
  EXPECT_EQ(s.JobNameAppFlags, JobNameFromApplication.mask);
  sm::SetCustomJobName(&s, true);
  sm::ApplyCustomJobName(&s);
  EXPECT_EQ(s.JobNameAppFlags, 0);
  EXPECT_EQ(s.JobNameFlags, CustomJobName.mask);

  sm::SetUserBoxMode(&s, 2);
  sm::SetUserBoxNumber(&s, 999);
  EXPECT_EQ(s.UserBoxMode, 2);
  EXPECT_EQ(s.UserBoxNumber, 999);

  // A null record is left alone.
  sm::SetJobStorageMode(nullptr, 1);
  sm::ResetJobStorage(nullptr, 1);
  sm::SetJobStorageText(nullptr, "1", 1);
  sm::SetJobNameText(nullptr, "1", 1);
  sm::ChooseJobStorageKind(nullptr, 2);
  // The readers answer a null record with mode 0 and storage off, so a caller can't tell it from
  // an empty record.
  EXPECT_EQ(sm::JobStorageMode(nullptr), 0u);
  EXPECT_FALSE(sm::JobStorageOn(nullptr));
}

}  // namespace
}  // namespace storagetest
