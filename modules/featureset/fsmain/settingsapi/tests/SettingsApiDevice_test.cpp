// The device-wide half of the driver settings API as an outside program calls it: the installed
// memory, RAM disk and options on both sample printers; the administrator and settings-lock
// passwords, the temporary unlocks and the lock groups; and no password readable through a
// getter or in anything the machine stores.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "SettingsApiCaller.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/SetupDataLayout.h"
#include "printerdata/UserBoxList.h"
#include "testmachine.h"

namespace devicetest {
namespace {

using apicaller::Api;
using apicaller::ExpectNoFileHolds;
using apicaller::Holds;
using apicaller::Name;
using apicaller::Words;
namespace id = settingsapi::id;
namespace err = settingsapi::err;

constexpr uint32_t kMarker = 0xA5A5A5A5;  // a last error no operation records

class SettingsApiDevice : public ::testing::Test {
 protected:
  void SetUp() override {
    machine = testmachine::Make(testmachine::SamplePrinters());
    ASSERT_TRUE(api.Load());
  }
  // The last error before a call: one that tells "unchanged" apart (the refused job storage).
  void MarkError(HANDLE h) {
    Words bad{11};
    api.set(h, id::kJobStorage, bad.data());
  }
  testmachine::Machine machine;
  Api api;
};

struct Row {
  const char* what;
  int32_t id;
  bool set;  // set, else get
  Words record;
  uint32_t result;
  uint32_t error;             // kMarker: the last error stays
  std::vector<uint32_t> out;  // the record's first words after the call (empty: not looked at)
};

void RunRows(Api& api, HANDLE h, const std::vector<Row>& rows) {
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    Words bad{11};
    api.set(h, id::kJobStorage, bad.data());
    Words record = r.record;
    EXPECT_EQ((r.set ? api.set : api.get)(h, r.id, record.data()), r.result);
    EXPECT_EQ(api.lastError(h), r.error == kMarker ? err::kEnumeration : r.error);
    if (!r.out.empty()) {
      EXPECT_EQ(record.First(r.out.size()), r.out);
    }
  }
}
uint32_t Get(Api& api, HANDLE h, int32_t dataId, Words record = {}) {
  return api.get(h, dataId, record.data()) ? record.w[0] : kMarker;
}

constexpr bool S = true, G = false;

// The mono model: memory sizes 64-512, its options the duplex unit and a tray; no RAM disk.
TEST_F(SettingsApiDevice, MemoryAndOptionsOfTheMonoModel) {
  HANDLE h = api.Open(testmachine::kMono);
  ASSERT_NE(h, nullptr);
  const uint32_t kDuplexUnit = 5, kDuplexUnitId = 1921, kTray = 1, kTrayId = 1922;
  RunRows(api, h,
          {
              {"the memory sizes, asked with no room", id::kMemoryList, G, {0}, 0, err::kArgument, {4}},
              {"the memory sizes", id::kMemoryList, G, {4}, 1, kMarker, {4, 64 | 128u << 16, 256 | 512u << 16}},
              {"no RAM-disk sizes without a RAM disk", id::kRamList, G, {4}, 1, kMarker, {0}},
              {"memory between two sizes takes the lower", id::kMemory, S, {300}, 1, err::kNoRamDisk, {}},
              {"and is stored", id::kMemory, G, {}, 1, kMarker, {256}},
              {"memory below the smallest size takes it", id::kMemory, S, {0xFFFFFFFB}, 1, err::kNoRamDisk, {}},
              {"the smallest", id::kMemory, G, {}, 1, kMarker, {64}},
              {"memory above the largest", id::kMemory, S, {4096}, 1, err::kNoRamDisk, {}},
              {"the largest", id::kMemory, G, {}, 1, kMarker, {512}},
              {"a RAM disk that is not installed", id::kRam, S, {16}, 0, err::kNoRamDisk, {}},
              {"the option count is read-only", id::kDeviceCount, S, {1}, 0, err::kDirection, {}},
              {"the option count: written, the call answering 1", id::kDeviceCount, G, {}, 1, kMarker, {2}},
              {"the first option", id::kDeviceInfo, G, {0}, 1, kMarker, {0, kDuplexUnit, kDuplexUnitId}},
              {"index 65536 reads index 0", id::kDeviceInfo, G, {65536}, 1, kMarker, {65536, kDuplexUnit}},
              {"past the last option", id::kDeviceInfo, G, {2}, 0, err::kPastEnd, {}},
              {"the table with room for one", id::kDeviceInfoTable, G, {0, 1}, 0, err::kArgument, {}},
              {"the table", id::kDeviceInfoTable, G, {0, 2}, 1, kMarker, {0, 2, kDuplexUnit, kDuplexUnitId, 2, 0, 0, kTray}},
              {"the duplex unit installed by its kind and id", id::kDeviceCheckbox, S, {kDuplexUnit, kDuplexUnitId, 1}, 1, kMarker, {}},
              {"it reads installed", id::kDeviceCheckbox, G, {kDuplexUnit, kDuplexUnitId}, 1, kMarker, {kDuplexUnit, kDuplexUnitId, 1}},
              {"the tray is not", id::kDeviceCheckbox, G, {kTray, kTrayId}, 1, kMarker, {kTray, kTrayId, 0}},
              {"the enable list", id::kDeviceEnableList, G, {}, 1, kMarker, {0x1}},
              {"its status: installed, nothing required", id::kDeviceUiStatus, G, {kDuplexUnit, kDuplexUnitId}, 1, kMarker, {kDuplexUnit, kDuplexUnitId, 0x11}},
              {"an option the model lacks", id::kDeviceCheckbox, S, {kDuplexUnit, 1922, 1}, 0, err::kArgument, {}},
              {"a state of 0 removes the option", id::kDeviceCheckbox, S, {kDuplexUnit, kDuplexUnitId, 0}, 1, kMarker, {}},
              {"so the list is empty", id::kDeviceEnableList, G, {}, 1, kMarker, {0}},
              {"both by the list", id::kDeviceEnableList, S, {0x3}, 1, kMarker, {}},
              {"the tray reads installed", id::kDeviceCheckbox, G, {kTray, kTrayId}, 1, kMarker, {kTray, kTrayId, 1}},
          });
  EXPECT_EQ(api.save(h), 1u);
  api.close(h);
  // What was saved: the memory, the list, and the duplex unit's device flag that the Basic tab
  // and the job read.
  CPrinterData pd;
  ASSERT_TRUE(pd.Initialize(nullptr, testmachine::kMono, kEnvironmentX64, true, false, nullptr));
  const SetupData* s = pd.GetSetupData();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(ReadField(s, SetupField::MemorySize), 512u);
  EXPECT_EQ(ReadField(s, SetupField::InstalledOptions), 0x3u);
  EXPECT_TRUE(ReadBit(s, SetupFlag::DeviceFlag));
}

// A model without installable options: the count of 0 is a success, not a failure, and the
// options asked for by kind and id answer success with nothing to change.
TEST_F(SettingsApiDevice, AModelWithoutOptions) {
  // The mono model's two option records (back to back) turned into records of a category the
  // reader passes over.
  const std::string head1("\x02\x00\x00\x00\x1a\x00\x00\x00", 8), head2("\x02\x00\x01\x00\x1a\x00\x00\x00", 8);
  const std::string tag("\x64\x4d\x77\x4a", 4);
  const std::string first("\x05\x00\x81\x07\x02\x00\x00\x00\x00\x00\x00\x00\x00\x00", 14);
  const std::string second("\x01\x00\x82\x07\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00", 14);
  std::string was = head1 + tag + first + head2 + tag + second, now = was;
  now[0] = now[26] = '\x09';
  ASSERT_EQ(testmachine::EditModelBytes(machine, testmachine::kMono, was, now), "");
  HANDLE h = api.Open(testmachine::kMono);
  ASSERT_NE(h, nullptr);
  const uint32_t list = Get(api, h, id::kDeviceEnableList);
  RunRows(api, h,
          {
              {"no options", id::kDeviceCount, G, {7}, 1, kMarker, {0}},
              {"no first option", id::kDeviceInfo, G, {0}, 0, err::kPastEnd, {}},
              {"an empty table", id::kDeviceInfoTable, G, {0, 0}, 1, kMarker, {0}},
              {"an option by kind and id: nothing to install", id::kDeviceCheckbox, S, {5, 1921, 1}, 1, kMarker, {}},
          });
  EXPECT_EQ(Get(api, h, id::kDeviceEnableList), list);
  api.close(h);
}

// The colour model: options that need others, a storage device, and the RAM disk's clamp.
TEST_F(SettingsApiDevice, OptionRulesAndTheRamDiskOfTheColourModel) {
  // A RAM disk installed, as an option of its kind would install it.
  apicaller::ChangeSetup(testmachine::kColour, [](SetupData* s) {
    WriteField(s, SetupField::Flags, ReadField(s, SetupField::Flags) | SetupFlag::RamDisk.mask);
  });
  HANDLE h = api.Open(testmachine::kColour);
  ASSERT_NE(h, nullptr);
  const uint32_t kTray = 1, kSecondTray = 1924, kStorage = 3, kStorageId = 1927;
  RunRows(api, h,
          {
              {"a tray that needs the first, neither installed", id::kDeviceUiStatus, G, {kTray, kSecondTray}, 1, kMarker, {kTray, kSecondTray, 0}},
              {"it alone", id::kDeviceEnableList, S, {0x2}, 1, kMarker, {}},
              {"installed, its need unmet", id::kDeviceUiStatus, G, {kTray, kSecondTray}, 1, kMarker, {kTray, kSecondTray, 0x10}},
              {"with the first", id::kDeviceEnableList, S, {0x3}, 1, kMarker, {}},
              {"installed, its need met", id::kDeviceUiStatus, G, {kTray, kSecondTray}, 1, kMarker, {kTray, kSecondTray, 0x11}},
              {"the storage device", id::kDeviceCheckbox, S, {kStorage, kStorageId, 1}, 1, kMarker, {}},
              {"memory 1024", id::kMemory, S, {1024}, 1, kMarker, {}},
              {"a RAM disk of 0 stores 1", id::kRam, S, {0}, 1, kMarker, {}},
              {"1", id::kRam, G, {}, 1, kMarker, {1}},
              {"a RAM disk past the memory stores the largest", id::kRam, S, {100000}, 1, err::kNotNow, {}},
              {"the memory less the reserve", id::kRam, G, {}, 1, kMarker, {1024 - 9}},
              {"memory 4096", id::kMemory, S, {4096}, 1, kMarker, {}},
              {"a RAM disk of 3000", id::kRam, S, {3000}, 1, kMarker, {}},
              {"less memory clamps it", id::kMemory, S, {0}, 1, err::kNotNow, {}},
              {"to the new memory", id::kRam, G, {}, 1, kMarker, {1024 - 9}},
          });
  // The storage device's flag followed its option; the RAM disk's flag, with no option of its
  // kind in the list, was cleared only by the list of options of its kind (none here).
  EXPECT_EQ(Get(api, h, id::kDeviceEnableList), 0x13u);
  EXPECT_EQ(api.save(h), 1u);
  api.close(h);
  CPrinterData pd;
  ASSERT_TRUE(pd.Initialize(nullptr, testmachine::kColour, kEnvironmentX64, true, false, nullptr));
  EXPECT_TRUE(ReadBit(pd.GetSetupData(), SetupFlag::StorageDevice));
  EXPECT_TRUE(ReadBit(pd.GetSetupData(), SetupFlag::RamDisk));
}

// The answer of a password check.
uint32_t Check(Api& api, HANDLE h, int32_t dataId, const char* text) {
  Words record;
  std::strncpy(reinterpret_cast<char*>(record.data()), text, settingsapi::kPasswordBytes);
  return api.get(h, dataId, record.data());
}

// A password change record: the password in force and the new one.
Words Change(const char* current, const char* next) {
  Words w;
  std::strncpy(reinterpret_cast<char*>(w.data()), current, settingsapi::kPasswordBytes);
  std::strncpy(reinterpret_cast<char*>(w.data()) + settingsapi::kPasswordBytes, next, settingsapi::kPasswordBytes);
  return w;
}
Words Text(const char* text) {
  Words w;
  std::strncpy(reinterpret_cast<char*>(w.data()), text, settingsapi::kPasswordBytes);
  return w;
}

struct Guarded {
  const char* what;
  int32_t id;
  Words record;
};
// The setters the administrator lock guards, each with a record that changes something.
std::vector<Guarded> GuardedSetters() {
  return {
      {"the Quick Print tab", id::kQuickPrintTab, {0x7}},
      {"colour page counting", id::kColorPageCount, {1}},
      {"the mono lockdown", id::kMonoUiLockdown, {1}},
      {"the lock groups", id::kLockSecuritySettings, {0x8}},
      {"profile association", id::kAssociateProfile, {1}},
      {"the black-and-white lock", id::kLockBlackNWhite, {1}},
      {"the toner-saving lock", id::kLockDimPrint, {1}},
      {"the duplex lock", id::kLockDuplex, {1}},
      {"the pages-per-sheet lock", id::kLockNup, {1}},
      {"the profile lock", id::kLockAssociateProfile, {1}},
      {"the Job tab lock", id::kLockJobTab, {1}},
      {"the security lock", id::kLockSecurity, {1}},
      {"the settings-lock password", id::kGuiLockPassword, Change("", "Lock1")},
  };
}

// Each guarded setter is refused while the administrator password is set, until this control
// object is unlocked with it; a wrong password unlocks nothing, and the unlock ends with the
// object. The password is changed only explicitly with the one in force.
// (One printer: the lock does not depend on the model, and each password costs a derivation.)
TEST_F(SettingsApiDevice, TheAdministratorLockHoldsUntilItsPasswordIsGiven) {
  {
    const char16_t* printer = testmachine::kColour;
    const bool colour = true;
    HANDLE h = api.Open(printer);
    ASSERT_NE(h, nullptr);
    Words set = Change("", "Adm1n!");
    ASSERT_EQ(api.set(h, id::kAdminPassword, set.data()), 1u) << api.lastError(h);
    auto runAll = [&](bool locked) {
      for (const Guarded& g : GuardedSetters()) {
        SCOPED_TRACE(g.what);
        MarkError(h);
        Words record = g.record;
        // The mono model has no mono lockdown: refused without a code.
        const bool offered = colour || g.id != id::kMonoUiLockdown;
        EXPECT_EQ(api.set(h, g.id, record.data()), !locked && offered ? 1u : 0u);
        EXPECT_EQ(api.lastError(h), locked ? err::kAdminLocked : err::kEnumeration);
      }
    };
    runAll(true);
    EXPECT_EQ(Get(api, h, id::kLockSecuritySettings), 0u) << "a refused setter changed the locks";
    Words wrong = Text("adm1n!");
    EXPECT_EQ(api.set(h, id::kTempUnlockAdmin, wrong.data()), 0u);
    runAll(true);
    Words right = Text("Adm1n!");
    EXPECT_EQ(api.set(h, id::kTempUnlockAdmin, right.data()), 1u);
    runAll(false);
    api.close(h);

    h = api.Open(printer);
    Words security{1};
    EXPECT_EQ(api.set(h, id::kLockSecurity, security.data()), 0u) << "the unlock outlived its object";
    EXPECT_EQ(api.lastError(h), err::kAdminLocked);
    // No toggle: the same text again without the one in force is a wrong password.
    Words again = Change("", "Adm1n!"), badCurrent = Change("nope", "other");
    EXPECT_EQ(api.set(h, id::kAdminPassword, again.data()), 0u);
    EXPECT_EQ(api.set(h, id::kAdminPassword, badCurrent.data()), 0u);
    EXPECT_EQ(Check(api, h, id::kAdminPassword, "Adm1n!"), 1u) << "the password changed";
    Words unterminated;
    std::memset(unterminated.data(), 'x', 2 * settingsapi::kPasswordBytes);
    EXPECT_EQ(api.set(h, id::kAdminPassword, unterminated.data()), 0u);
    EXPECT_EQ(api.lastError(h), err::kArgument);
    Words clear = Change("Adm1n!", "");
    EXPECT_EQ(api.set(h, id::kAdminPassword, clear.data()), 1u);
    Words empty = Text("");
    EXPECT_EQ(api.get(h, id::kAdminPassword, empty.data()), 1u) << "an empty text matches no password";
    EXPECT_EQ(api.set(h, id::kLockSecurity, security.data()), 1u);
    api.close(h);
  }
}

// Wrong passwords are compared a few times per control object, then none is compared.
TEST_F(SettingsApiDevice, WrongPasswordsAreLimited) {
  HANDLE h = api.Open(testmachine::kColour);
  Words set = Change("", "Adm1n!");
  ASSERT_EQ(api.set(h, id::kAdminPassword, set.data()), 1u);
  api.close(h);
  h = api.Open(testmachine::kColour);
  MarkError(h);
  for (int i = 0; i < 5; ++i) {
    Words wrong = Text(("guess" + std::to_string(i)).c_str());
    EXPECT_EQ(api.get(h, id::kAdminPassword, wrong.data()), 0u);
    EXPECT_EQ(api.lastError(h), err::kEnumeration) << "a wrong password records nothing";
  }
  Words right = Text("Adm1n!");
  EXPECT_EQ(api.get(h, id::kAdminPassword, right.data()), 0u);
  EXPECT_EQ(api.lastError(h), err::kPasswordTries);
  EXPECT_EQ(api.set(h, id::kTempUnlockAdmin, right.data()), 0u);
  EXPECT_EQ(api.set(h, id::kTempUnlockGui, right.data()), 0u);
  api.close(h);
  h = api.Open(testmachine::kColour);
  EXPECT_EQ(api.set(h, id::kTempUnlockAdmin, right.data()), 1u);
  api.close(h);
}

// A lock group refuses its setting until this object is unlocked with the settings-lock
// password, and is lifted only then; setting that password locks the security group, and the
// groups are both halves.
TEST_F(SettingsApiDevice, TheSettingsLockHoldsUntilItsPasswordIsGiven) {
  const char16_t* printer = testmachine::kColour;
  apicaller::InstallDuplexUnit(printer);
  HANDLE h = api.Open(printer);
  ASSERT_NE(h, nullptr);
  Words on{1}, twoSided{2};
  EXPECT_EQ(api.set(h, id::kLockDuplex, on.data()), 1u);
  EXPECT_EQ(Get(api, h, id::kLockSecuritySettings), 0x8u);
  EXPECT_EQ(api.set(h, id::kDuplex, twoSided.data()), 0u);
  EXPECT_EQ(api.lastError(h), err::kGuiLocked);
  Words set = Change("", "Lock1");
  EXPECT_EQ(api.set(h, id::kGuiLockPassword, set.data()), 1u) << api.lastError(h);
  EXPECT_EQ(Get(api, h, id::kLockSecurity), 1u);
  EXPECT_EQ(Get(api, h, id::kLockSecuritySettings), 0x88u);
  struct Try {
    const char* text;
    uint32_t answer;
  } tries[] = {{"lock1", 0}, {"Lock1", 1}, {"", 0}};
  for (const Try& t : tries) {
    SCOPED_TRACE(t.text);
    Words text = Text(t.text);
    EXPECT_EQ(api.set(h, id::kTempUnlockGui, text.data()), t.answer);
    EXPECT_EQ(api.get(h, id::kGuiLockPassword, text.data()), t.answer);
    EXPECT_EQ(api.set(h, id::kDuplex, twoSided.data()), t.answer) << "a wrong password puts the lock back";
  }
  // A lock is lifted only with its password: after the wrong text no group comes off, one by
  // one or all at once, while a further lock needs no password.
  Words none{0};
  for (int32_t dataId : {id::kLockSecuritySettings, id::kLockDuplex, id::kLockSecurity}) {
    SCOPED_TRACE(dataId);
    EXPECT_EQ(api.set(h, dataId, none.data()), 0u);
    EXPECT_EQ(api.lastError(h), err::kGuiLocked);
  }
  EXPECT_EQ(api.set(h, id::kLockNup, on.data()), 1u);
  EXPECT_EQ(Get(api, h, id::kLockSecuritySettings), 0x98u);
  Words right = Text("Lock1");
  ASSERT_EQ(api.set(h, id::kTempUnlockGui, right.data()), 1u);
  // All groups off, the security group too, while its password stays.
  EXPECT_EQ(api.set(h, id::kLockSecuritySettings, none.data()), 1u);
  EXPECT_EQ(Get(api, h, id::kLockSecurity), 0u);
  EXPECT_EQ(Check(api, h, id::kGuiLockPassword, "Lock1"), 1u);
  // One half alone is no lock.
  Words dimOnly{0x4};
  EXPECT_EQ(api.set(h, id::kLockSecuritySettings, dimOnly.data()), 1u);
  EXPECT_EQ(Get(api, h, id::kLockDimPrint), 1u);
  EXPECT_EQ(Get(api, h, id::kLockBlackNWhite), 0u);
  Words lockdown{1};
  EXPECT_EQ(api.set(h, id::kMonoUiLockdown, lockdown.data()), 1u);
  EXPECT_EQ(Get(api, h, id::kMonoUiLockdown), 1u);
  EXPECT_EQ(Get(api, h, id::kLockBlackNWhite), 0u) << "the lockdown is one half of the black-and-white lock";
  EXPECT_EQ(api.set(h, id::kLockDuplex, on.data()), 1u);
  EXPECT_EQ(api.save(h), 1u);
  api.close(h);

  // The administrator's unlock lifts a lock too, where the settings-lock password is not given.
  h = api.Open(printer);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(api.set(h, id::kLockDuplex, none.data()), 0u);
  EXPECT_EQ(api.lastError(h), err::kGuiLocked);
  Words admin = Change("", "Adm1n!");
  ASSERT_EQ(api.set(h, id::kAdminPassword, admin.data()), 1u);
  Words adminText = Text("Adm1n!");
  ASSERT_EQ(api.set(h, id::kTempUnlockAdmin, adminText.data()), 1u);
  EXPECT_EQ(api.set(h, id::kLockDuplex, none.data()), 1u) << api.lastError(h);
  Words clear = Change("Lock1", "");
  EXPECT_EQ(api.set(h, id::kGuiLockPassword, clear.data()), 1u);
  EXPECT_EQ(Check(api, h, id::kGuiLockPassword, ""), 1u);
  EXPECT_EQ(api.save(h), 1u);
  api.close(h);
}

// Changing the settings-lock password writes the stored setup data's copy of it; a change after
// a save keeps what that save stored.
TEST_F(SettingsApiDevice, AChangedLockPasswordKeepsWhatWasSaved) {
  HANDLE h = api.Open(testmachine::kColour);
  Words first = Change("", "Lock1"), on{1}, second = Change("Lock1", "Lock2");
  ASSERT_EQ(api.set(h, id::kGuiLockPassword, first.data()), 1u);
  ASSERT_EQ(api.set(h, id::kLockDuplex, on.data()), 1u);
  ASSERT_EQ(api.save(h), 1u);
  ASSERT_EQ(api.set(h, id::kGuiLockPassword, second.data()), 1u);
  api.close(h);
  h = api.Open(testmachine::kColour);
  EXPECT_EQ(Get(api, h, id::kLockDuplex), 1u) << "the saved duplex lock was lost";
  EXPECT_EQ(Check(api, h, id::kGuiLockPassword, "Lock2"), 1u);
  api.close(h);
}

// The restriction flags on both printers: the Quick Print layout, colour page counting, profile
// association and the mono lockdown, which only a colour model has.
TEST_F(SettingsApiDevice, TheRestrictionFlags) {
  for (const char16_t* printer : {testmachine::kMono, testmachine::kColour}) {
    SCOPED_TRACE(Name(printer));
    const uint32_t lockdown = printer == testmachine::kColour ? 1 : 0;
    HANDLE h = api.Open(printer);
    ASSERT_NE(h, nullptr);
    RunRows(api, h,
            {
                {"the plain tabs drop the default", id::kQuickPrintTab, S, {0x5}, 1, kMarker, {}},
                {"read back", id::kQuickPrintTab, G, {}, 1, kMarker, {0x1}},
                {"Quick Print first, by default", id::kQuickPrintTab, S, {0x7}, 1, kMarker, {}},
                {"read back", id::kQuickPrintTab, G, {}, 1, kMarker, {0x7}},
                {"Quick Print alone with the further option", id::kQuickPrintTab, S, {0xA}, 1, kMarker, {}},
                {"read back", id::kQuickPrintTab, G, {}, 1, kMarker, {0xA}},
                {"colour pages counted", id::kColorPageCount, S, {7}, 1, kMarker, {}},
                {"read back", id::kColorPageCount, G, {}, 1, kMarker, {1}},
                {"profiles associated", id::kAssociateProfile, S, {1}, 1, kMarker, {}},
                {"read back", id::kAssociateProfile, G, {}, 1, kMarker, {1}},
                {"the mono lockdown", id::kMonoUiLockdown, S, {1}, lockdown, kMarker, {}},
                {"read back", id::kMonoUiLockdown, G, {}, 1, kMarker, {lockdown}},
                {"no record", id::kColorPageCount, G, {}, 1, kMarker, {}},
            });
    EXPECT_EQ(api.get(h, id::kQuickPrintTab, nullptr), 0u);
    EXPECT_EQ(api.lastError(h), err::kArgument);
    api.close(h);
  }
}



// No getter answers a password, and nothing the machine stores holds one, once both were set
// through the API and saved.
TEST_F(SettingsApiDevice, NoPasswordIsReadableOrStored) {
  const std::string admin = "Adm1nSecret", lock = "L0ckSecret";
  HANDLE h = api.Open(testmachine::kColour);
  Words setAdmin = Change("", admin.c_str()), setLock = Change("", lock.c_str()), unlock = Text(admin.c_str());
  ASSERT_EQ(api.set(h, id::kGuiLockPassword, setLock.data()), 1u);
  ASSERT_EQ(api.set(h, id::kAdminPassword, setAdmin.data()), 1u);
  ASSERT_EQ(api.set(h, id::kTempUnlockAdmin, unlock.data()), 1u);
  ASSERT_EQ(api.save(h), 1u);
  api.close(h);
  h = api.Open(testmachine::kColour);
  std::vector<int32_t> ids;
  for (int32_t i = 0; i <= 3200; ++i) ids.push_back(i);
  for (int32_t i = 10000; i <= 10010; ++i) ids.push_back(i);
  for (const int32_t dataId : ids) {
    std::string record(16384, '\0');
    api.get(h, dataId, record.data());
    EXPECT_FALSE(Holds(record, admin) || Holds(record, lock)) << "data id " << dataId;
  }
  api.close(h);
  ExpectNoFileHolds(machine, {admin, lock});
}

Words Accounting(uint32_t mode, const char* code) {
  Words w{mode};
  std::strncpy(reinterpret_cast<char*>(w.data()) + 4, code, settingsapi::kAccountCodeBytes);
  return w;
}

// The job-accounting modes and the specific code, set and read back, behind the administrator
// lock; a model without job accounting refuses them.
TEST_F(SettingsApiDevice, JobAccountingModes) {
  HANDLE mono = api.Open(testmachine::kMono);
  RunRows(api, mono, {{"a model without job accounting", id::kJobAccounting, S, {2}, 0, err::kNotSupported, {}}});
  api.close(mono);
  apicaller::OfferJobAccounting(api, machine);
  HANDLE h = api.Open(testmachine::kColour);
  ASSERT_NE(h, nullptr);
  RunRows(api, h,
          {
              {"a specific code", id::kJobAccounting, S, Accounting(1, "12345678"), 1, kMarker, {}},
              {"read back", id::kJobAccounting, G, {}, 1, kMarker, {1}},
              {"a code of nine digits", id::kJobAccounting, S, Accounting(1, "123456789"), 0, err::kArgument, {}},
              {"a code that is not digits", id::kJobAccounting, S, Accounting(1, "12a"), 0, err::kArgument, {}},
              {"a prompt", id::kJobAccounting, S, {2}, 1, kMarker, {}},
              {"read back", id::kJobAccounting, G, {}, 1, kMarker, {2}},
              {"a validated prompt", id::kJobAccounting, S, {3}, 1, kMarker, {}},
              {"read back", id::kJobAccounting, G, {}, 1, kMarker, {3}},
              {"the code list", id::kJobAccounting, S, {4}, 1, kMarker, {}},
              {"read back", id::kJobAccounting, G, {}, 1, kMarker, {4}},
              {"mode 5", id::kJobAccounting, S, {5}, 0, err::kArgument, {}},
              {"off", id::kJobAccounting, S, {0}, 1, kMarker, {}},
              {"read back", id::kJobAccounting, G, {}, 1, kMarker, {0}},
          });
  Words set = Change("", "Adm1n!"), specific = Accounting(1, "42");
  ASSERT_EQ(api.set(h, id::kAdminPassword, set.data()), 1u);
  EXPECT_EQ(api.set(h, id::kJobAccounting, specific.data()), 0u);
  EXPECT_EQ(api.lastError(h), err::kAdminLocked);
  api.close(h);
}

// A user box in the caller's form.
std::vector<uint8_t> Box(const char* number, const char16_t* name, const char* password) {
  std::vector<uint8_t> e(userboxrec::kEntrySize, 0);
  std::memcpy(e.data() + userboxrec::BoxName.offset, name, std::char_traits<char16_t>::length(name) * 2);
  std::memcpy(e.data() + userboxrec::Number.offset, number, std::strlen(number));
  std::memcpy(e.data() + userboxrec::Password.offset, password, std::strlen(password));
  e[userboxrec::PasswordRequired.offset] = 1;
  e[userboxrec::Shared.offset] = 1;
  return e;
}
// A record: the first field, then the entries.
std::vector<uint8_t> BoxRecord(uint32_t first, const std::vector<std::vector<uint8_t>>& entries, size_t room = 0) {
  std::vector<uint8_t> r(4 + std::max(room, entries.size()) * userboxrec::kEntrySize, 0);
  std::memcpy(r.data(), &first, 4);
  for (size_t i = 0; i < entries.size(); ++i) std::memcpy(r.data() + 4 + i * userboxrec::kEntrySize, entries[i].data(), entries[i].size());
  return r;
}
// The numbers of the list as the print-time prompt reads it, with whether each password came through.
std::string PromptList(const char16_t* printer) {
  CPrinterData pd;
  if (!pd.Initialize(nullptr, printer, kEnvironmentX64, true, false, nullptr)) return "no printer";
  std::vector<BoxListNode> list;
  if (!userboxlist::Load(&pd, &list)) return "no list";
  std::string out;
  for (const BoxListNode& n : list) out += std::string(n.number) + ":" + n.password + " ";
  return out;
}

// The user-box list replaced, extended, read and shortened through the API is the list the
// print-time prompt reads, its passwords sealed; no getter hands a password out.
TEST_F(SettingsApiDevice, TheUserBoxList) {
  const char16_t* printer = testmachine::kColour;
  HANDLE h = api.Open(printer);
  ASSERT_NE(h, nullptr);
  std::vector<uint8_t> r = BoxRecord(5, {}, 5);
  MarkError(h);
  EXPECT_EQ(api.get(h, id::kCustomBoxList, r.data()), 1u);
  EXPECT_EQ(r[0], 0u);
  EXPECT_EQ(api.lastError(h), err::kNoBoxList);
  r = BoxRecord(3, {Box("0001", u"One", "pw1Secret"), Box("0002", u"Two", "pw2Secret"), Box("0003", u"Three", "")});
  ASSERT_EQ(api.set(h, id::kCustomBoxList, r.data()), 1u) << api.lastError(h);
  EXPECT_EQ(PromptList(printer), "0001:pw1Secret 0002:pw2Secret 0003: ");
  struct Step {
    const char* what;
    bool set;
    int32_t dataId;
    std::vector<uint8_t> record;
    uint32_t result, error;
    std::string list;  // as the prompt reads it afterwards (empty: not looked at)
  } steps[] = {
      {"a box at position 1 goes second", S, id::kCustomBoxItemAdd, BoxRecord(1, {Box("0009", u"Nine", "")}), 1, kMarker, "0001:pw1Secret 0009: 0002:pw2Secret 0003: "},
      {"a known number is updated in place", S, id::kCustomBoxItemAdd, BoxRecord(0, {Box("0002", u"Deux", "new")}), 1, kMarker, "0001:pw1Secret 0009: 0002:new 0003: "},
      {"position 0 appends", S, id::kCustomBoxItemAdd, BoxRecord(0, {Box("0010", u"Ten", "")}), 1, kMarker, "0001:pw1Secret 0009: 0002:new 0003: 0010: "},
      {"a number that is no box number", S, id::kCustomBoxItemAdd, BoxRecord(0, {Box("00x1", u"Bad", "")}), 0, err::kArgument, ""},
      {"deleted by number", S, id::kCustomBoxItemDel, BoxRecord(0, {Box("0009", u"", "")}), 1, kMarker, "0001:pw1Secret 0002:new 0003: 0010: "},
      {"deleted by index", S, id::kCustomBoxItemDel, BoxRecord(0, {}, 1), 1, kMarker, "0002:new 0003: 0010: "},
      {"an index past the end", S, id::kCustomBoxItemDel, BoxRecord(3, {}, 1), 0, err::kNoBox, ""},
      {"a number not listed", G, id::kCustomBoxItemAdd, BoxRecord(0, {Box("0500", u"", "")}), 0, err::kNoBox, ""},
      {"the delete id cannot be read", G, id::kCustomBoxItemDel, BoxRecord(0, {}, 1), 0, err::kDirection, ""},
      {"a list too long for the room", G, id::kCustomBoxList, BoxRecord(2, {}, 3), 0, err::kArgument, ""},
  };
  for (Step& step : steps) {
    SCOPED_TRACE(step.what);
    MarkError(h);
    EXPECT_EQ((step.set ? api.set : api.get)(h, step.dataId, step.record.data()), step.result);
    EXPECT_EQ(api.lastError(h), step.error == kMarker ? err::kEnumeration : step.error);
    if (!step.list.empty()) {
      EXPECT_EQ(PromptList(printer), step.list);
    }
  }
  // Read back: names and numbers, never a password.
  r = BoxRecord(3, {}, 3);
  ASSERT_EQ(api.get(h, id::kCustomBoxList, r.data()), 1u);
  EXPECT_EQ(r[0], 3u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(r.data()) + 4 + userboxrec::Number.offset), "0002");
  std::vector<uint8_t> byNumber = BoxRecord(0, {Box("0002", u"", "")});
  ASSERT_EQ(api.get(h, id::kCustomBoxItemAdd, byNumber.data()), 1u);
  EXPECT_EQ(byNumber[4 + userboxrec::BoxName.offset], 'D');
  for (const auto* block : {&r, &byNumber}) {
    const std::string bytes(block->begin(), block->end());
    EXPECT_FALSE(Holds(bytes, "new") || Holds(bytes, "pw2Secret"));
  }
  // Behind the administrator lock.
  Words set = Change("", "Adm1n!");
  ASSERT_EQ(api.set(h, id::kAdminPassword, set.data()), 1u);
  std::vector<uint8_t> add = BoxRecord(0, {Box("0020", u"Twenty", "")});
  EXPECT_EQ(api.set(h, id::kCustomBoxItemAdd, add.data()), 0u);
  EXPECT_EQ(api.lastError(h), err::kAdminLocked);
  api.close(h);
  ExpectNoFileHolds(machine, {"pw1Secret"});
}

}  // namespace
}  // namespace devicetest
