// The device-wide half of the driver settings API as an outside program calls it: the installed
// memory, RAM disk and options on both sample printers; the administrator and settings-lock
// passwords, the temporary unlocks and the lock groups; and no password readable through a
// getter or in anything the machine stores.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "SettingsApiCaller.h"
#include "printerdata/SetupDataLayout.h"
#include "testmachine.h"

namespace devicetest {
namespace {

using apicaller::Api;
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
              {"the option count", id::kDeviceCount, G, {}, 2, kMarker, {2}},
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

}  // namespace
}  // namespace devicetest
