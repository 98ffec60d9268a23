// The module entry layer: the class factory and the module commands of the module manager,
// called as the host calls the exports.
#include <gtest/gtest.h>

#include "controlsets/BaseDlg.h"

#include <map>
#include <string>

#include "engine/MainFeatureSet.h"
#include "testmachine.h"
#include "fsmain/ApiCtrlSetCollection.h"
#include "platform/ui.h"
#include "printerdata/ApiModuleMgr.h"

extern "C" void* GetClass(const char* className, unsigned hostVersion);
extern "C" int InstallModule(CApiModuleMgr* host, int);
extern "C" int RunQVModuleCmd(int command, CApiModuleMgr* host, int argument, ...);

namespace {

// A module manager over an in-memory set of "FeatureSet%d" records.
class FakeModuleMgr : public CApiModuleMgr {
 public:
  void* GetInterface(int) override { return nullptr; }
  uint32_t InstallModule(const WCHAR*, int) override { return 0; }
  uint32_t UninstallModule(const WCHAR*, int) override { return 0; }
  uint32_t ReservedModuleOperation(const WCHAR*, int) override { return 0; }
  uint64_t GetFileVersion(const WCHAR*) override { return 0x0001000200030004ull; }
  bool IsWindows9x() override { return false; }
  bool GetModuleRecord(const char* valueName, ModuleEntryRecord* record) override {
    *record = {};
    auto found = records.find(valueName);
    if (found == records.end()) return false;
    *record = found->second;
    return true;
  }
  bool SetModuleRecord(const char* valueName, const ModuleEntryRecord* record) override {
    ++writes;
    if (failWrites) return false;
    records[valueName] = *record;
    return true;
  }
  bool RemoveModuleRecordAt(const char* family, uint32_t n) override {
    removed = std::string(family) + std::to_string(n);
    return true;
  }
  bool ReservedPathOperation(const WCHAR*, const WCHAR*, int) override { return true; }
  const WCHAR* GetPrinterName() override { return u"Office"; }
  bool SetPrinterDataValue(const char*, uint32_t, const void*, uint32_t) override { return true; }
  bool IsPdlSupportedByModel(uint16_t) override { return true; }
  bool IsPlugInSupportOn() override { return plugInsOn; }
  char* CopyNarrow(char* dst, const char*) override { return dst; }
  WCHAR* CopyWide(WCHAR* dst, const WCHAR*) override { return dst; }
  char* WideToNarrow(char* dst, const WCHAR*, bool) override { return dst; }
  WCHAR* NarrowToWide(WCHAR* dst, const char*, bool) override { return dst; }

  static ModuleEntryRecord Record(uint32_t kind, uint32_t flags, uint64_t version) {
    ModuleEntryRecord record{};
    record.dwSize = sizeof record;
    record.dwKind = kind;
    record.dwFlags = flags;
    record.qwFileVersion = version;
    return record;
  }

  std::map<std::string, ModuleEntryRecord> records;
  bool plugInsOn = true;
  bool failWrites = false;
  int writes = 0;
  std::string removed;
};

class ModuleEntry : public ::testing::Test {
 protected:
  void SetUp() override {
    testmachine::Make();
    platform::ClearMessageBoxLog();
  }
  FakeModuleMgr host;
};

TEST_F(ModuleEntry, GetClassAnswersTheClassesOfThisModule) {
  struct Case {
    const char* name;
    unsigned version;
    const char* answer;  // "main", "collection", "about" or null
  };
  const Case cases[] = {
      {"CMainFeatureSet", 14, "main"},     {"cmainfeatureset", 14, "main"},
      {"CMainControlSets", 14, "collection"}, {"CMAINCONTROLSETS", 14, "collection"},
      {"CAboutDlg", 14, "about"},          {"CSomethingElse", 14, nullptr},
      {nullptr, 14, nullptr},
  };
  for (const Case& c : cases) {
    void* object = GetClass(c.name, c.version);
    const std::string label = c.name ? c.name : "(null)";
    if (!c.answer) {
      EXPECT_EQ(object, nullptr) << label;
    } else if (std::string(c.answer) == "about") {
      ASSERT_NE(object, nullptr) << label;
      delete static_cast<BaseDlg*>(object);
    } else if (std::string(c.answer) == "main") {
      auto* member = static_cast<CApiCommonFeatureSet*>(object);
      ASSERT_NE(member, nullptr) << label;
      EXPECT_TRUE(member->IsKind(kFeatureSetMain));
      EXPECT_NE(member->GetPriorityTable(), nullptr);
      delete member;
    } else {
      auto* collection = static_cast<CApiCtrlSetCollection*>(object);
      ASSERT_NE(collection, nullptr) << label;
      delete collection;
    }
  }
  EXPECT_TRUE(platform::MessageBoxLog().empty()) << "no message for an unknown class";
}

TEST_F(ModuleEntry, AnotherHostVersionIsReportedAndRefused) {
  EXPECT_EQ(GetClass("CMainFeatureSet", 13), nullptr);
  const auto log = platform::MessageBoxLog();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].caption, u"Driver version mismatch!");
  EXPECT_EQ(log[0].text, u"Driver Version:\t0.13\nModule Version:\t0.14");
  EXPECT_EQ(log[0].type & MB_ICONMASK, static_cast<UINT>(MB_ICONERROR));
}

TEST_F(ModuleEntry, InstallWritesItsRecordAfterOtherModulesAndThenInPlace) {
  host.records["FeatureSet1"] = FakeModuleMgr::Record(6, 0x100, 7);
  EXPECT_EQ(RunQVModuleCmd(ModuleCmdInstall, &host, 0), 0);
  ASSERT_EQ(host.records.count("FeatureSet2"), 1u);
  const ModuleEntryRecord& record = host.records["FeatureSet2"];
  EXPECT_EQ(record.dwSize, 160u);
  EXPECT_STREQ(record.szRenderFile, "VZFsQX64.dll");
  EXPECT_STREQ(record.szRenderClass, "CMainFeatureSet");
  EXPECT_STREQ(record.szUIFile, "VZFsQX64.dll");
  EXPECT_STREQ(record.szUIClass, "CMainControlSets");
  EXPECT_EQ(record.dwKind, 1u);
  EXPECT_EQ(record.dwFlags, 0x300u);
  EXPECT_EQ(record.dwReserved1, 0u);
  EXPECT_EQ(record.qwFileVersion, 0x0001000200030004ull);
  EXPECT_EQ(record.wPrivateRecordId, 1);
  EXPECT_EQ(record.wPrivateRecordSubId, 0);
  EXPECT_EQ(record.dwReserved2, 0u);
  // Every byte of a name field after its terminator is zero.
  const std::string file(record.szRenderFile, sizeof record.szRenderFile);
  EXPECT_EQ(file, std::string("VZFsQX64.dll") + std::string(32 - 12, '\0'));

  EXPECT_EQ(InstallModule(&host, 0), 0);
  EXPECT_EQ(host.records.size(), 2u) << "the second install rewrites number 2";
  EXPECT_EQ(host.records["FeatureSet1"].dwKind, 6u);

  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Zembria Orlo\\Shared Files", 0, KEY_READ, &key), ERROR_SUCCESS);
  char value[32] = {};
  DWORD size = sizeof value;
  EXPECT_EQ(RegQueryValueExA(key, "Install Path", nullptr, nullptr, reinterpret_cast<BYTE*>(value), &size), ERROR_SUCCESS);
  EXPECT_EQ(std::string(value, 6), "Office");
  RegCloseKey(key);
}

TEST_F(ModuleEntry, InstallRefusedOrFailed) {
  host.plugInsOn = false;
  EXPECT_EQ(InstallModule(&host, 0), 1);
  EXPECT_EQ(host.writes, 0);
  HKEY key = nullptr;
  EXPECT_NE(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Zembria Orlo\\Shared Files", 0, KEY_READ, &key),
            ERROR_SUCCESS) << "the registry is not touched";

  host.plugInsOn = true;
  host.failWrites = true;
  EXPECT_EQ(InstallModule(&host, 0), 5);
}

TEST_F(ModuleEntry, QueryAnswersTheStateOfItsRecord) {
  struct Case {
    uint32_t flags;  // 0: no record of this module
    uint32_t state;
    uint64_t recordedVersion;
  };
  for (const Case& c : {Case{0, 903, 0}, Case{0x300, 901, 0x55}, Case{0x200, 902, 0x55}}) {
    host.records.clear();
    host.records["FeatureSet1"] = FakeModuleMgr::Record(6, 0x300, 0x99);
    if (c.flags) host.records["FeatureSet2"] = FakeModuleMgr::Record(1, c.flags, 0x55);
    ModuleQueryRecord answer;
    std::memset(&answer, 0xCC, sizeof answer);
    EXPECT_EQ(RunQVModuleCmd(ModuleCmdQuery, &host, 0, &answer), 0);
    EXPECT_EQ(answer.dwState, c.state) << c.flags;
    EXPECT_EQ(answer.qwRecordVersion, c.recordedVersion) << c.flags;
    EXPECT_EQ(answer.dwAutoInstall, 1u);
    EXPECT_EQ(answer.qwFileVersion, 0x0001000200030004ull);
  }
  EXPECT_EQ(RunQVModuleCmd(ModuleCmdQuery, &host, 0, static_cast<ModuleQueryRecord*>(nullptr)), 0xFFFF);
}

TEST_F(ModuleEntry, UninstallAndTheOtherCommands) {
  EXPECT_EQ(RunQVModuleCmd(ModuleCmdUninstall, &host, 0), 11);
  host.records["FeatureSet1"] = FakeModuleMgr::Record(6, 0x300, 0);
  host.records["FeatureSet2"] = FakeModuleMgr::Record(1, 0x300, 0);
  EXPECT_EQ(RunQVModuleCmd(ModuleCmdUninstall, &host, 0), 0);
  EXPECT_EQ(host.removed, "FeatureSet2");

  EXPECT_EQ(RunQVModuleCmd(603, &host, 0), 10);
  EXPECT_EQ(RunQVModuleCmd(700, &host, 0), 10);
  uint32_t size = 0;
  EXPECT_EQ(RunQVModuleCmd(ModuleCmdPrivateSize, &host, 0, &size), 0);
  EXPECT_EQ(size, sizeof(DriverSettingsRecord));
  EXPECT_EQ(RunQVModuleCmd(ModuleCmdPrivateSize, &host, 0, static_cast<uint32_t*>(nullptr)), 0);
}

}  // namespace
